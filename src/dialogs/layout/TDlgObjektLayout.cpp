/*
 * Edits one area's background fill and font on copies. Execute loads the copies into the two
 * frames and waits for the dialog to close; then it either discards the fill copy or writes fill,
 * font and follow flag to the area and calls the document's modified hook. The buttons close with
 * 6 and 7 instead of QDialog's own codes, and a derived class that overrides done relies on these
 * numbers.
 */
#include "dialogs/layout/TDlgObjektLayout.h"

#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/TFeldBasis.h"
#include "document/TLayoutBasis.h"
#include "fills/TFillInfo.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/OutsideText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TDlgObjektLayout::TDlgObjektLayout(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgObjektLayout"));
    setModal(true);
    SetHelpContext(this, 129);
    FraFuellung = new TFraFuellung3(this);
    FraFuellung->SetCaption(QStringLiteral(" Hintergrund-Füllung: "));
    FraSchrift = new TFraSchrift(this);
    CBAlleSeiten = new QCheckBox(QStringLiteral("Alle Angaben auch auf die anderen Seiten übertragen."), this);
    CBAlleSeiten->setObjectName(QStringLiteral("CBAlleSeiten"));
    CBAlleSeiten->setVisible(false);
    BtnUebernehmen = new QPushButton(QStringLiteral("&Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnUebernehmen->setDefault(true);
    BtnVerwerfen = new QPushButton(QStringLiteral("&Verwerfen"), this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    BtnHilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    Buttons->addWidget(BtnHilfe);
    auto* Outer = new QVBoxLayout(this);
    Outer->addWidget(FraFuellung, 1);
    Outer->addWidget(FraSchrift);
    Outer->addWidget(CBAlleSeiten);
    Outer->addLayout(Buttons);
    resize(430, 440);

    // done is virtual, so a derived dialog can check its inputs here and refuse to close. accept
    // would deliver 1, which Execute treats as a cancel.
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { done(6); });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { done(7); });
    ConnectHelpButton(BtnHilfe);
}

TDlgObjektLayout::~TDlgObjektLayout() = default;

bool TDlgObjektLayout::Execute(TLayoutBereich& Bereich, bool ShowAlleSeiten, const TAdjust& Adjust, void* Data)
{
    CBAlleSeiten->setVisible(ShowAlleSeiten);
    // Adjust replaces both the title and the parent captions, so it has to set whatever it needs
    // of them itself. It runs before the frames are loaded.
    if (Adjust) {
        Adjust(*this, Bereich, Data);
    } else {
        setWindowTitle(QStringLiteral("Eigenschaften: ") + TitleText(Bereich.Name));
        FraSchrift->SetParentCaptions(QStringLiteral("wie Blatt"), QStringLiteral("Übernehme Blattschrift"));
    }
    // The frame works on a clone, so the area's fill stays untouched during editing. Each way out
    // of Execute ends the loaded copy, with DiscardFill or with StoreFill.
    FraFuellung->LoadFillCopy(CloneFillInfo(Bereich.GetFill()), &Bereich);
    FFont = Bereich.Font;
    // The frame receives the address of the member FFont, whose value after exec is what the area
    // gets.
    FraSchrift->LoadFont(&FFont, &Bereich.GetParentFont(), Bereich.FollowsParentFont, Bereich.Name,
                         QStringLiteral("Bereichsschrift auswählen:"));
    // Any code but 6 cancels, including the 0 from Escape. The font copy needs no cleanup, since
    // the next run overwrites it.
    if (exec() != 6) {
        FraFuellung->DiscardFill();
        return false;
    }
    FraFuellung->StoreFill(Bereich);
    Bereich.Font = FFont;
    Bereich.FollowsParentFont = FraSchrift->UseAreaFont;
    // The hook may be unset, and calling an empty one would fail.
    if (FeldHooks.DocumentModified)
        FeldHooks.DocumentModified();
    return true;
}
