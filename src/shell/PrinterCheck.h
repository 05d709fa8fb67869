// The one check of the printer a print goes to, for every path that prints
// (the print command and its printer items, the sheet-type test print), the
// disc printer chosen in its settings, and the choice of the document's
// preferred printer.
#pragma once
#include "platform/printing/TPrintDevice.h"

#include <QString>
#include <memory>

class QWidget;
class TExtDialog;

// Whether a printer can take a print now: installed, with device settings
// (papers the program can lay a page on), taking jobs and not stopped (a
// stopped queue would keep the job without a word).
enum class TPrinterReadiness { Ready, Missing, NoSettings, Refusing, Stopped };
// The readiness with the state of the printer's queue (its own message).
struct TPrinterState
{
    TPrinterReadiness Why = TPrinterReadiness::Ready;
    TQueueState Queue;
};
// Of the printer Name of the shared printer's list.
TPrinterState PrinterState(const QString& Name);
TPrinterReadiness PrinterReadiness(const QString& Name);
// Of the shared printer's selected printer (Missing without any printer).
TPrinterState SelectedPrinterState();
TPrinterReadiness SelectedPrinterReadiness();

// The message "Hinweis!" on a printer that cannot print, worded by why: a
// printer that is gone, refuses jobs or is stopped "ist derzeit nicht
// verfügbar", the last two with the queue's own message; a running queue
// that reports no papers and settings is not called so. Its arguments are
// the printer's name and what happens now.
std::unique_ptr<TExtDialog> PrinterErrorMessage(QWidget* Owner, const TPrinterState& State);

// Before a print of sheet kind Kind. Printable discs: the disc printer must
// be chosen and able to print; one that is installed but cannot print is
// named with the reason, then the disc-printer settings open (false when
// they are left without "Übernehmen"). Other kinds: when the selected
// printer cannot print, "Hinweis!" names it and why, and another printer
// that can is selected (false when there is none).
bool CheckPrintPrinter(int Kind, QWidget* Parent);

// Selects the document's preferred printer Name where it is installed and
// can print; otherwise the selection stays.
void SelectPreferredPrinter(const QString& Name);
