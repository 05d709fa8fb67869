/*
 * Shows the page measures of the shared printer for portrait and landscape side by side. The
 * dialog works on the shared printer itself: choosing an entry selects that printer at once, not
 * on OK, and the texts are then read anew. For measuring, the unit and the orientation are
 * switched for a moment and put back afterwards.
 */
#include "shell/PrinterInfo.h"

#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/HelpContexts.h"
#include "foundation/runtime/OutsideText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// Kinds outside 0 to 6 give an empty text; 2 gives "Raster-Drucker". The bound has to follow the
// length of the table.
QString PrinterKindText(int Technology)
{
    static const char* const Kinds[] = {"Plotter",       "Raster-Anzeige", "Raster-Drucker", "Raster-Camera",
                                        "Character Stream", "Metafile",    "Display File"};
    return Technology >= 0 && Technology < 7 ? QString::fromLatin1(Kinds[Technology]) : QString();
}

// Measures the printer in its current orientation, so the caller sets that before the call.
TPrinterInfoTexts ReadPrinterInfo(TPrinter& Printer)
{
    // Device pixels for a moment; the caller's unit comes back afterwards.
    const int Units = Printer.Units();
    Printer.SetUnits(puDevicePixels);
    // At least 1, as the resolutions are divisors below.
    const double Dx = std::max(1, Printer.PixelsPerInchX());
    const double Dy = std::max(1, Printer.PixelsPerInchY());
    const int PhysW = Printer.GetPageWidth();
    const int PhysH = Printer.GetPageHeight();
    const int Left = Printer.UnprintableLeftPx(), Top = Printer.UnprintableTopPx();
    const int Right = Printer.UnprintableRightPx(), Bottom = Printer.UnprintableBottomPx();
    Printer.SetUnits(Units);

    // Pixels to millimetres by way of inches: 4960 px at 600 DPI are 8.267 inches or 209.97 mm,
    // which Whole shows as "210 mm".
    auto MmX = [Dx](double Px) { return Px / Dx * 25.4; };
    auto MmY = [Dy](double Px) { return Px / Dy * 25.4; };
    auto Whole = [](double Mm) { return QStringLiteral("%1 mm").arg(qRound(Mm)); };
    // Two decimals, padded to five characters: 100 px at 600 DPI give " 4.23 mm" with a leading
    // space.
    auto Fraction = [](double Mm) { return QStringLiteral("%1 mm").arg(Mm, 5, 'f', 2); };
    auto Resolution = [](double Dpi) {
        // 600 DPI are shown as "600 DPI / 23.62 Px/mm".
        return QStringLiteral("%1 DPI / %2 Px/mm").arg(qRound(Dpi)).arg(Dpi / 25.4, 5, 'f', 2);
    };
    TPrinterInfoTexts T;
    T.Breite = Whole(MmX(PhysW));
    T.Hoehe = Whole(MmY(PhysH));
    // The margins are taken off in pixels, so rounding happens once, on the result.
    T.DruckBreite = Whole(MmX(PhysW - Left - Right));
    T.DruckHoehe = Whole(MmY(PhysH - Top - Bottom));
    T.HAufloesung = Resolution(Dx);
    T.VAufloesung = Resolution(Dy);
    T.RandOben = Fraction(MmY(Top));
    T.RandLinks = Fraction(MmX(Left));
    T.RandUnten = Fraction(MmY(Bottom));
    T.RandRechts = Fraction(MmX(Right));
    return T;
}

TDlgPrinterInfo::TDlgPrinterInfo(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Informationen des aktuellen Druckers"));
    SetHelpContext(this, 600);
    auto* Main = new QVBoxLayout(this);
    auto* Top = new QFormLayout;
    CBDrucker = new QComboBox(this);
    CBDrucker->setObjectName(QStringLiteral("CBDrucker"));
    Top->addRow(QStringLiteral("Drucker:"), CBDrucker);
    TxtType = new QLabel(this);
    Top->addRow(QStringLiteral("Drucker-Typ:"), TxtType);
    TxtDrehung = new QLabel(this);
    Top->addRow(QStringLiteral("Drehung bei \"Querformat\":"), TxtDrehung);
    Main->addLayout(Top);

    auto* Groups = new QHBoxLayout;
    const char* const Captions[10] = {"Blatt-Breite:", "bedruckbar:", "Blatt-Höhe:", "bedruckbar:",
                                      "Horiz. Auflösung:", "Vert. Auflösung:", "Oben:", "Links:", "Unten:",
                                      "Rechts:"};
    for (int Side = 0; Side < 2; ++Side) {
        auto* Box = new QGroupBox(Side == 0 ? QStringLiteral(" Hochformat: ") : QStringLiteral(" Querformat: "), this);
        auto* Form = new QFormLayout(Box);
        auto* Margins = new QGroupBox(QStringLiteral("\"nichtbedruckbare\" Bereiche:"), Box);
        auto* MarginForm = new QFormLayout(Margins);
        for (int I = 0; I < 10; ++I) {
            Fields[Side][I] = NewPlainLabel(QString(), Box);
            (I < 6 ? Form : MarginForm)->addRow(QString::fromUtf8(Captions[I]), Fields[Side][I]);
        }
        Form->addRow(Margins);
        Groups->addWidget(Box);
        (Side == 0 ? GBHochformat : GBQuerformat) = Box;
    }
    Main->addLayout(Groups);
    auto* Buttons = new QDialogButtonBox(this);
    Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    Main->addWidget(Buttons);

    TPrinter& Printer = SharedPrinter();
    CBDrucker->addItems(Printer.GetPrinters());
    // Set before the signal is connected: filling the box already makes its first entry current,
    // which would otherwise select printer 0. For the same reason the first ShowInfo is called by
    // hand below.
    CBDrucker->setCurrentIndex(Printer.GetPrinterIndex());
    connect(CBDrucker, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // The index is -1 when the box has no current entry.
        if (Index >= 0) {
            SharedPrinter().SetPrinterIndex(Index);
            ShowInfo();
        }
    });
    ShowInfo();
}

void TDlgPrinterInfo::ShowInfo()
{
    TPrinter& Printer = SharedPrinter();
    TxtDrehung->setText(QStringLiteral("%1°").arg(Printer.LandscapeAngle()));
    // Every printer of the printer system renders raster pages.
    TxtType->setText(PrinterKindText(2));
    // The orientation belongs to the shared printer, so the one found here is set again after both
    // sides are measured.
    const TPrinterOrientation Remembered = Printer.GetOrientation();
    for (int Side = 0; Side < 2; ++Side) {
        Printer.SetOrientation(Side == 0 ? TPrinterOrientation::Portrait : TPrinterOrientation::Landscape);
        const TPrinterInfoTexts T = ReadPrinterInfo(Printer);
        // Same order as Captions in the constructor; a change in one needs the same change in the
        // other.
        const QString* Texts[10] = {&T.Breite,    &T.DruckBreite, &T.Hoehe,     &T.DruckHoehe, &T.HAufloesung,
                                    &T.VAufloesung, &T.RandOben,  &T.RandLinks, &T.RandUnten,  &T.RandRechts};
        for (int I = 0; I < 10; ++I)
            Fields[Side][I]->setText(*Texts[I]);
    }
    Printer.SetOrientation(Remembered);
}

// True when left with OK. A printer chosen in the dialog stays selected either way.
bool TDlgPrinterInfo::Execute(QWidget* Parent)
{
    TDlgPrinterInfo Dialog(Parent);
    return Dialog.exec() == QDialog::Accepted;
}
