// What the program's printer object needs of a printer system: the printer
// list, the default printer, each printer's papers, bins, media types,
// resolution and landscape turn, and handing a finished job (a PDF file) to
// the spooler. TCupsPrintDevice is the one for CUPS; tests put in their own.
#pragma once

#include <atomic>
#include "platform/base/Exception.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A failure of the printer system itself (spooler unreachable, job refused).
MV_DECLARE_EXCEPTION(EPrintDevice, Exception)

// One paper of a printer. Sizes in PostScript points (1/72 inch), upright
// (width across, height down); margins are the unprintable strips.
struct TDevicePaper
{
    int Number = 0;      // stable paper number (PrintNumbers)
    QString Key;         // the name CUPS knows it by ("A4", "iso_a4_210x297mm")
    QString Name;        // display name
    double Width = 0;
    double Height = 0;
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
};

// A paper bin or a media type.
struct TDeviceChoice
{
    int Number = 0;
    QString Key;
    QString Name;
};

struct TDeviceCaps
{
    QList<TDevicePaper> Papers;
    QList<TDeviceChoice> Bins;
    QList<TDeviceChoice> MediaTypes;
    int LandscapeAngle = 90; // 90 or 270: how portrait turns into landscape
    int DpiX = 300;
    int DpiY = 300;
    // The driver's defaults (0 where the printer has no such choice).
    int DefaultPaper = 0;
    int DefaultBin = 0;
    int DefaultMediaType = 0;
    bool DefaultLandscape = false;
    int DefaultDuplex = 1; // 1 one-sided, 2 long edge, 3 short edge
    bool CanDuplex = false;
    bool CanCollate = true;
    bool CanCopy = true;
    // Bin and media-type keys are PPD choices (InputSlot, MediaType) rather
    // than IPP keywords (media-source, media-type).
    bool PpdOptions = false;
    // The renderer the printer description chooses for turning PDF into
    // PostScript (cups-filters' "pdftops-renderer"); empty when it names none.
    QString PdfRenderer;

    const TDevicePaper* FindPaper(int Number) const;
    const TDeviceChoice* FindBin(int Number) const;
    const TDeviceChoice* FindMediaType(int Number) const;
};

// What a printer driver reports for one paper and orientation, in device
// pixels: the page size, the printable size and the offset of the printable
// area. In landscape the page is turned by LandscapeAngle; with an angle of
// 270 the vertical offset is measured from the bottom edge, as the drivers
// that the printer object was written for report it.
struct TDeviceMetrics
{
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
    int HorzRes = 0;
    int VertRes = 0;
    int OffsetX = 0;
    int OffsetY = 0;
};
TDeviceMetrics DeviceMetrics(const TDevicePaper& Paper, bool Landscape, int LandscapeAngle, int DpiX, int DpiY);

// Whether a queue prints now: it is known, takes jobs (a queue set to
// refuse them does not) and is not stopped (a stopped queue keeps what it
// gets). Message is the queue's own word on its state, as its
// administrator or driver gave it (empty when there is none).
struct TQueueState
{
    bool Known = true;
    bool Accepting = true;
    bool Stopped = false;
    QString Message;
    bool PrintsNow() const { return Known && Accepting && !Stopped; }
};

// The settings of one job, in the numbers of the caps.
struct TJobSettings
{
    int Paper = 0;
    int Bin = 0;
    int MediaType = 0;
    bool Landscape = false;
    int Copies = 1;
    bool Collate = false;
    int Duplex = 1;
};

class TPrintDevice
{
public:
    virtual ~TPrintDevice() = default;

    // Names of all printers the system offers.
    virtual QStringList PrinterNames() = 0;
    // The default printer; empty when there is none.
    virtual QString DefaultPrinterName() = 0;
    // The printer's capabilities; false when the printer cannot be queried.
    virtual bool ReadCaps(const QString& Printer, TDeviceCaps& Caps) = 0;
    // The state of the printer's queue; a queue that prints where the
    // system does not say.
    virtual TQueueState QueueState(const QString& Printer)
    {
        (void)Printer;
        return TQueueState();
    }
    // Whether the printer takes and prints jobs now (QueueState).
    bool PrintsNow(const QString& Printer) { return QueueState(Printer).PrintsNow(); }
    // Spools PdfFile as one job; returns the job id or throws EPrintDevice.
    virtual int SubmitJob(const QString& Printer, const QString& PdfFile, const QString& Title,
                          const TDeviceCaps& Caps, const TJobSettings& Settings) = 0;
    // SubmitJob that may run on any thread and ends early once Stop is set:
    // then nothing of the job prints and it returns 0. A system that cannot
    // stop a job on its way takes it whole.
    virtual int SubmitJobUnlessStopped(const QString& Printer, const QString& PdfFile, const QString& Title,
                                       const TDeviceCaps& Caps, const TJobSettings& Settings,
                                       const std::atomic<bool>& Stop)
    {
        (void)Stop;
        return SubmitJob(Printer, PdfFile, Title, Caps, Settings);
    }
};

// The printer system the program uses: CUPS unless a test put in another.
TPrintDevice& PrintDevice();
// Puts in another printer system (nullptr: back to CUPS); the caller keeps ownership.
void SetPrintDevice(TPrintDevice* Device);
