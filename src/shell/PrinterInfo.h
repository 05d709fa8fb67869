// The printer information window: kind, landscape turn angle, paper size,
// printable size, resolution and unprintable margins of a printer in
// portrait and in landscape. Choosing another printer in the window selects
// it for the program.
#pragma once
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class TPrinter;

// The texts of one orientation, as the window shows them.
struct TPrinterInfoTexts
{
    QString Breite, DruckBreite, Hoehe, DruckHoehe, HAufloesung, VAufloesung;
    QString RandOben, RandLinks, RandUnten, RandRechts;
};

// The texts for the printer's current orientation. Each length uses the
// resolution of its own axis.
TPrinterInfoTexts ReadPrinterInfo(TPrinter& Printer);
// The printer kind by the device technology value 0..6.
QString PrinterKindText(int Technology);

class TDlgPrinterInfo : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgPrinterInfo(QWidget* Parent = nullptr);
    static bool Execute(QWidget* Parent = nullptr);
    // Shows the information of the shared printer's selected printer.
    void ShowInfo();

    QComboBox* CBDrucker;
    QLabel *TxtType, *TxtDrehung;
    QGroupBox *GBHochformat, *GBQuerformat;
    // [0] portrait (H), [1] landscape (Q), in the order of TPrinterInfoTexts
    QLabel* Fields[2][10];
};
