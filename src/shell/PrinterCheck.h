// The one check of the printer a print goes to, for every path that prints
// (the print command and its printer items, the sheet-type test print), and
// the choice of the document's preferred printer.
#pragma once
#include <QString>
#include <memory>

class QWidget;
class TExtDialog;

// Whether a printer can take a print now: installed, with device settings
// (papers the program can lay a page on) and taking jobs.
enum class TPrinterReadiness { Ready, Missing, NoSettings, Refusing };
// Of the printer Name of the shared printer's list.
TPrinterReadiness PrinterReadiness(const QString& Name);
// Of the shared printer's selected printer (Missing without any printer).
TPrinterReadiness SelectedPrinterReadiness();

// The message "Hinweis!" on a selected printer that cannot print, worded by
// why: a printer that is gone or refuses jobs "ist derzeit nicht verfügbar";
// a running queue that reports no papers and settings is not called so.
std::unique_ptr<TExtDialog> PrinterErrorMessage(QWidget* Owner, TPrinterReadiness Why);

// Before a print of sheet kind Kind. Printable discs: the disc printer must
// be chosen and able to print, otherwise the disc-printer settings open
// (false when they are left without "Übernehmen"). Other kinds: when the
// selected printer cannot print, "Hinweis!" names it and another printer
// that can is selected (false when there is none).
bool CheckPrintPrinter(int Kind, QWidget* Parent);

// Selects the document's preferred printer Name where it is installed and
// can print; otherwise the selection stays.
void SelectPreferredPrinter(const QString& Name);
