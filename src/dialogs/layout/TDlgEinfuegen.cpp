/*
 * Asks which sub-area is to receive the pasted fields. Prepare rebuilds the combo box for each
 * run, with every entry carrying the pointer to its area, and Execute runs the dialog and reads
 * the chosen pointer back. The entries refer to the areas themselves, so these must stay alive
 * while the dialog is open.
 */
#include "dialogs/layout/TDlgEinfuegen.h"

#include "document/TLayoutBasis.h"
#include "foundation/runtime/HelpContexts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

TDlgEinfuegen::TDlgEinfuegen(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgEinfuegen"));
    setWindowTitle(QStringLiteral("Einfügen ..."));
    SetHelpContext(this, 609);
    setModal(true);
    LbZiel = new QLabel(this);
    LbZiel->setObjectName(QStringLiteral("LbZiel"));
    CBZiel = new QComboBox(this);
    CBZiel->setObjectName(QStringLiteral("CBZiel"));
    CBZiel->setMinimumWidth(260);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnAbbruch = new QPushButton(QStringLiteral("Abbrechen"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnOK);
    Buttons->addWidget(BtnAbbruch);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(LbZiel);
    Outer->addWidget(CBZiel);
    Outer->addSpacing(6);
    Outer->addLayout(Buttons);
    // Choosing an area enables OK.
    connect(CBZiel, &QComboBox::currentIndexChanged, this, [this](int Index) { BtnOK->setEnabled(Index >= 0); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgEinfuegen::Prepare(TLayoutBereich& Bereich, TLayoutBereich* Preselect, bool OneField)
{
    LbZiel->setText(QStringLiteral("%1 in den folgenden Bereich kopieren:")
                        .arg(OneField ? QStringLiteral("Das Feld") : QStringLiteral("Die Felder")));
    // Adding the first entry to an empty combo box selects it, which would fire the handler that
    // enables OK. The signals stay blocked until the final index is set, and OK is then set by
    // hand below.
    CBZiel->blockSignals(true);
    CBZiel->clear();
    std::vector<TBereichListItem> Items;
    Bereich.ListSubBereiche(Items);
    // The pointer travels as void*, so Execute has to cast it back to exactly TLayoutBereich*.
    for (const TBereichListItem& Item : Items)
        CBZiel->addItem(Item.Name, QVariant::fromValue(static_cast<void*>(Item.Bereich)));
    // Index stays -1 when Preselect is null or not among the entries. Setting -1 also removes the
    // automatic selection of the first entry, so the user has to choose before OK is enabled.
    int Index = -1;
    for (int I = 0; I < CBZiel->count(); ++I)
        if (Preselect && CBZiel->itemData(I).value<void*>() == Preselect)
            Index = I;
    CBZiel->setCurrentIndex(Index);
    CBZiel->blockSignals(false);
    BtnOK->setEnabled(Index >= 0);
    adjustSize();
}

bool TDlgEinfuegen::Execute(TLayoutBereich& Bereich, TLayoutBereich* Preselect, bool OneField,
                            TLayoutBereich*& Chosen)
{
    Prepare(Bereich, Preselect, OneField);
    // Chosen is left as the caller had it when the dialog is cancelled or nothing is selected.
    if (exec() != QDialog::Accepted || CBZiel->currentIndex() < 0)
        return false;
    Chosen = static_cast<TLayoutBereich*>(CBZiel->currentData().value<void*>());
    return Chosen != nullptr;
}
