/*
 * Puts four margin inputs above the fill and font controls of the base dialog. Execute shows the
 * area's margins in millimetres, lets the base class run the dialog and store fill and font, and
 * writes the margins back only when that returned true. While the dialog is open, done can refuse
 * to close it because of the input being typed in.
 */
#include "dialogs/layout/TDlgBereichLayout.h"

#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/frames/FrameControls.h"
#include "document/TLayoutBasis.h"
#include "foundation/messages/TExtDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TDlgBereichLayout::TDlgBereichLayout(QWidget* Parent) : TDlgObjektLayout(Parent)
{
    setObjectName(QStringLiteral("DlgBereichLayout"));
    SetHelpContext(this, 142);
    // This dialog spells the first line "eingegebene".
    FMsgRangeError = MakeRangeErrorMessage(this, LayoutRangeFirstLine);
    GBRaender = new QGroupBox(QStringLiteral(" Ränder: "), this);
    GBRaender->setObjectName(QStringLiteral("GBRaender"));
    auto* Grid = new QGridLayout(GBRaender);
    const char* Names[] = {"FILinks", "FIRechts", "FIOben", "FIUnten"};
    const char* Captions[] = {"Links:", "Rechts:", "Oben:", "Unten:"};
    TFloatInput** Inputs[] = {&FILinks, &FIRechts, &FIOben, &FIUnten};
    for (int I = 0; I < 4; ++I) {
        TFloatInput* Input = MakeFloatInput(GBRaender, Names[I], 0, 30, 1, 1);
        Input->SetCancelButton(BtnVerwerfen);
        ReportRange(Input, FMsgRangeError.get());
        *Inputs[I] = Input;
        // Each input takes three columns, for label, field and unit: index 3 (\"Unten:\") gives
        // row 1 and columns 3 to 5. Column 6 stays empty and takes up the spare width.
        const int Row = I / 2, Column = (I % 2) * 3;
        Grid->addWidget(new QLabel(QString::fromLatin1(Captions[I]), GBRaender), Row, Column);
        Grid->addWidget(Input, Row, Column + 1);
        Grid->addWidget(new QLabel(QStringLiteral("mm"), GBRaender), Row, Column + 2);
    }
    Grid->setColumnStretch(6, 1);
    // The base constructor has already filled this layout, so index 0 places the margins above the
    // fill frame.
    if (auto* Column = qobject_cast<QVBoxLayout*>(layout()))
        Column->insertWidget(0, GBRaender);
    resize(408, 454);
}

TDlgBereichLayout::~TDlgBereichLayout() = default;

bool TDlgBereichLayout::Execute(TLayoutBereich& Bereich)
{
    // The area holds tenths of a millimetre: 125 is shown as 12.5 and goes back as 125.
    FILinks->SetValue(Bereich.MarginLeft / 10);
    FIRechts->SetValue(Bereich.MarginRight / 10);
    FIOben->SetValue(Bereich.MarginTop / 10);
    FIUnten->SetValue(Bereich.MarginBottom / 10);
    // Centred on the desktop.
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    if (!TDlgObjektLayout::Execute(Bereich, false))
        return false;
    Bereich.MarginLeft = float(FILinks->Value() * 10);
    Bereich.MarginRight = float(FIRechts->Value() * 10);
    Bereich.MarginTop = float(FIOben->Value() * 10);
    Bereich.MarginBottom = float(FIUnten->Value() * 10);
    return true;
}

void TDlgBereichLayout::done(int Result)
{
    // 7 is the code of BtnVerwerfen, which skips the check. Escape and the window's close button
    // arrive as QDialog's 0, so they are checked like BtnUebernehmen's 6.
    if (Result != 7 && isVisible() && !CommitActiveInput(focusWidget()))
        return;
    TDlgObjektLayout::done(Result);
}
