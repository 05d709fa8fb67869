// The printer system on CUPS: printers and the default printer from the CUPS
// destinations, capabilities from the printer's PPD (page sizes with their
// imageable areas, InputSlot, MediaType, Resolution, Duplex and the landscape
// turn) or, for queues without a PPD, from the IPP attributes (media
// database, media-source, media-type), and jobs spooled as one document each.
#pragma once
#include "platform/printing/TPrintDevice.h"

class TCupsPrintDevice : public TPrintDevice
{
public:
    QStringList PrinterNames() override;
    // The CUPS default destination (lpoptions, LPDEST, PRINTER); when CUPS
    // names none, the first printer, as a system with printers always has a
    // default printer.
    QString DefaultPrinterName() override;
    bool ReadCaps(const QString& Printer, TDeviceCaps& Caps) override;
    // The queue's "printer-is-accepting-jobs", "printer-state" (5: stopped)
    // and "printer-state-message"; not known for a queue CUPS does not know.
    TQueueState QueueState(const QString& Printer) override;
    // The IPP side alone (what ReadCaps falls back on for queues without a PPD).
    bool ReadIppCaps(const QString& Printer, TDeviceCaps& Caps);
    int SubmitJob(const QString& Printer, const QString& PdfFile, const QString& Title, const TDeviceCaps& Caps,
                  const TJobSettings& Settings) override;
    // The file goes to the scheduler in blocks; a stop between two blocks
    // cancels the job, of which nothing then prints.
    int SubmitJobUnlessStopped(const QString& Printer, const QString& PdfFile, const QString& Title,
                               const TDeviceCaps& Caps, const TJobSettings& Settings,
                               const std::atomic<bool>& Stop) override;

private:
    int Spool(const QString& Printer, const QString& PdfFile, const QString& Title, const TDeviceCaps& Caps,
              const TJobSettings& Settings, const std::atomic<bool>* Stop);
};
