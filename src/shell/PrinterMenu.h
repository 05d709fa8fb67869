// The printer drop-down of the print button: one item "Drucken auf " +
// printer name for every installed printer except the selected one, then
// the fixed line and "Drucker einrichten ...". Printing on another printer
// selects it for that print only.
#pragma once

class QMenu;
class QToolBar;
class QWidget;
class TFrmMain;

// Gives the print button of Bar its drop-down menu (filled by RebuildPrinterMenu).
void InstallPrinterMenu(TFrmMain& Main, QToolBar* Bar);
// Refills the printer items of the drop-down (at start, after the printer
// set-up); nothing before InstallPrinterMenu.
void RebuildPrinterMenu();
// The drop-down; null before InstallPrinterMenu.
QMenu* PrinterMenu();
// The printer set-up: a usable printer is selected first, the set-up
// dialog, then the drop-down is refilled.
void SetUpPrinter(QWidget* Parent);
