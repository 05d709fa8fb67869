/*
 * Asks for the number of copies, their direction and their spacing. OK leads to OkClicked, which
 * accepts the dialog only when both inputs hold valid values. Execute then copies the controls
 * into Count, Horizontal and Distance; after a cancel these keep their earlier values. Execute
 * does not reset the controls, so a dialog object that is run again opens with the entries it was
 * left with.
 */
#include "dialogs/layout/TDlgKlonen.h"

#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/messages/TExtDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TDlgKlonen::TDlgKlonen(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgKlonen"));
    setWindowTitle(QStringLiteral("Klonen ..."));
    SetHelpContext(this, 608);
    setModal(true);
    FMsgRangeError = MakeRangeErrorMessage(this);

    IIKopien = new TIntInput(this);
    IIKopien->setObjectName(QStringLiteral("IIKopien"));
    IIKopien->SetMin(1);
    IIKopien->SetMax(9);
    IIKopien->SetValue(1);
    IIKopien->SetShowScrollbar(false);
    IIKopien->setFixedSize(52, 22);
    FIAbstand = new TFloatInput(this);
    FIAbstand->setObjectName(QStringLiteral("FIAbstand"));
    FIAbstand->SetPrecision(1);
    FIAbstand->SetMin(0);
    FIAbstand->SetMax(50);
    FIAbstand->SetIncrement(1);
    FIAbstand->SetValue(0);
    FIAbstand->SetShowScrollbar(false);
    FIAbstand->setFixedSize(62, 22);
    RBHorizontal = new QRadioButton(QStringLiteral("horizontaler Richtung"), this);
    RBHorizontal->setObjectName(QStringLiteral("RBHorizontal"));
    // Radio buttons with the same parent exclude each other, so one of the two is always checked
    // and Execute needs to ask just this one.
    RBHorizontal->setChecked(true);
    RBVertikal = new QRadioButton(QStringLiteral("vertikaler Richtung"), this);
    RBVertikal->setObjectName(QStringLiteral("RBVertikal"));
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    // Cancelling does not check the inputs.
    IIKopien->SetCancelButton(BtnAbbruch);
    FIAbstand->SetCancelButton(BtnAbbruch);

    // A value outside its range is reported when the input is left.
    const auto RangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
        FMsgRangeError->ExecuteFmtArgs(Min, Max);
    };
    // One handler serves both inputs because the limits come in as arguments: 1 and 9 for the
    // copies, 0 and 50 for the spacing.
    IIKopien->OnRangeError = RangeError;
    FIAbstand->OnRangeError = RangeError;

    auto* Grid = new QGridLayout;
    Grid->addWidget(IIKopien, 0, 0, Qt::AlignTop);
    Grid->addWidget(new QLabel(QStringLiteral("Kopien in"), this), 0, 1, Qt::AlignTop);
    auto* Directions = new QVBoxLayout;
    Directions->setSpacing(2);
    Directions->addWidget(RBHorizontal);
    Directions->addWidget(RBVertikal);
    Grid->addLayout(Directions, 0, 2);
    Grid->addWidget(new QLabel(QStringLiteral("erstellen."), this), 0, 3, Qt::AlignTop);
    auto* Spacing = new QHBoxLayout;
    Spacing->addWidget(new QLabel(QStringLiteral("Dabei einen Abstand von jeweils "), this));
    Spacing->addWidget(FIAbstand);
    Spacing->addWidget(new QLabel(QStringLiteral("mm einhalten."), this));
    Spacing->addStretch(1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnOK);
    Buttons->addWidget(BtnAbbruch);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(Grid);
    Outer->addLayout(Spacing);
    Outer->addSpacing(6);
    Outer->addLayout(Buttons);
    // The size hint is complete only once the layouts are filled, so this has to follow them.
    setFixedSize(sizeHint());

    // Connecting straight to accept, as the cancel button is to reject, would bypass the checks in
    // OkClicked.
    connect(BtnOK, &QPushButton::clicked, this, &TDlgKlonen::OkClicked);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where TExtDialog is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TDlgKlonen::~TDlgKlonen() = default;

void TDlgKlonen::OkClicked()
{
    // The input being typed in is checked first; a refused value keeps the
    // dialog open (its exit check shows the message).
    if (!CommitActiveInput(focusWidget()))
        return;
    // CommitActiveInput is given just the focused widget, so both inputs are checked again here.
    // The first invalid one gets the focus and the dialog stays open. The casts give the list a
    // single element type.
    for (TCustomInput* Input : {static_cast<TCustomInput*>(IIKopien), static_cast<TCustomInput*>(FIAbstand)}) {
        if (!Input->IsSpinValueValid()) {
            Input->setFocus();
            return;
        }
    }
    accept();
}

bool TDlgKlonen::Execute()
{
    IIKopien->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    // Millimetres become whole tenths: 2.5 gives 25, and the limit of 50 gives 500. Rounding
    // matters because the floating-point product may lie slightly below the whole number, and
    // truncating would then lose a tenth.
    Distance = Round(FIAbstand->Value() * 10);
    Count = IIKopien->Value();
    Horizontal = RBHorizontal->isChecked();
    return true;
}
