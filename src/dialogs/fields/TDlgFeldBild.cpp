/*
 * Edits a picture field on four pages: picture, alignment, shadow, and position with size. The
 * constructor builds the pages once, ConnectFrames and FillControls fit them to the field at hand,
 * and Execute runs the dialog for it. Handlers write into the field itself and report through
 * Changed. Where the picture or its alignment changes, UpdateBildRect runs first, so that the
 * field's picture rectangle is current when the change is reported.
 */
#include "dialogs/fields/TDlgFeldBild.h"

#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraBild.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldBild.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/TBild.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One object serves every instance of this dialog and outlives each of them, as the base class is
// given a reference to it.
TFeldDialogMemory BildMemory;

TFeldBild* Bild(TFeldBasis* Feld)
{
    // The cast is unchecked, so this dialog may only be given fields of type TFeldBild. A null
    // pointer stays null.
    return static_cast<TFeldBild*>(Feld);
}

// These are tab indexes and follow the order of the AddPage calls in the constructor, counted from
// 0: TSBildInfos, TSBildLage, TSSchatten, TSLageGroesse. A page put in before them shifts both
// numbers.
constexpr int PageSchatten = 2;
constexpr int PageLageGroesse = 3;

} // namespace

TDlgFeldBild::TDlgFeldBild(QWidget* Parent) : TFeldDialog(BildMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldBild"));
    setWindowTitle(QStringLiteral("Eigenschaften des Bildfeldes:"));
    SetHelpContext(this, 101);

    TSBildInfos = new QWidget;
    TSBildInfos->setObjectName(QStringLiteral("TSBildInfos"));
    FraBild = new TFraBild(TSBildInfos);
    auto* First = new QVBoxLayout(TSBildInfos);
    First->addWidget(FraBild);
    AddPage(TSBildInfos, QStringLiteral("Eigenschaften des Bildes"), 101);

    TSBildLage = new QWidget;
    TSBildLage->setObjectName(QStringLiteral("TSBildLage"));
    auto* Hint = new QLabel(QStringLiteral("Falls das ausgegebene Bild die Feldfläche nicht komplett ausfüllt,\n"
                                           "dann wird das Bild im Bezug auf das Feld wie folgt ausgerichtet:"),
                            TSBildLage);
    auto* GBHAlign = new QGroupBox(QStringLiteral("Horizontale Ausrichtung:"), TSBildLage);
    auto* GBVAlign = new QGroupBox(QStringLiteral("Vertikale Ausrichtung:"), TSBildLage);
    const char* HNames[] = {"RBHAlignNear", "RBHAlignCenter", "RBHAlignFar"};
    const char* HCaptions[] = {"am linken Rand", "zentriert", "am rechten Rand"};
    const char* VNames[] = {"RBVAlignNear", "RBVAlignCenter", "RBVAlignFar"};
    const char* VCaptions[] = {"am oberen Rand", "zentriert", "am unteren Rand"};
    auto* HColumn = new QVBoxLayout(GBHAlign);
    auto* VColumn = new QVBoxLayout(GBVAlign);
    for (int I = 0; I < 3; ++I) {
        RBHAlign[I] = new QRadioButton(QString::fromUtf8(HCaptions[I]), GBHAlign);
        RBHAlign[I]->setObjectName(QString::fromLatin1(HNames[I]));
        HColumn->addWidget(RBHAlign[I], 0, Qt::AlignLeft);
        RBVAlign[I] = new QRadioButton(QString::fromUtf8(VCaptions[I]), GBVAlign);
        RBVAlign[I]->setObjectName(QString::fromLatin1(VNames[I]));
        VColumn->addWidget(RBVAlign[I], 0, Qt::AlignLeft);
        connect(RBHAlign[I], &QRadioButton::clicked, this, [this, I] { AlignClicked(true, I); });
        connect(RBVAlign[I], &QRadioButton::clicked, this, [this, I] { AlignClicked(false, I); });
    }
    CBAlignPic = new QCheckBox(TSBildLage);
    CBAlignPic->setObjectName(QStringLiteral("CBAlignPic"));
    // The check box's own caption would not wrap: a label beside it does.
    auto* AlignPicText = new QLabel(QStringLiteral("Alle Aktionen im Hauptfenster bei \"Position\" und "
                                                   "\"Ausrichten / Größe\" beziehen sich auf das dargestellte Bild "
                                                   "und nicht auf das umgebende Feld."),
                                    TSBildLage);
    AlignPicText->setWordWrap(true);
    AlignPicText->setBuddy(CBAlignPic);
    // The box has no text of its own, so a screen reader needs this name to announce it.
    CBAlignPic->setAccessibleName(AlignPicText->text());
    auto* Groups = new QHBoxLayout;
    Groups->addWidget(GBHAlign);
    Groups->addWidget(GBVAlign);
    auto* AlignPicRow = new QHBoxLayout;
    AlignPicRow->addWidget(CBAlignPic, 0, Qt::AlignTop | Qt::AlignLeft);
    AlignPicRow->addWidget(AlignPicText, 1);
    auto* Second = new QVBoxLayout(TSBildLage);
    Second->addWidget(Hint);
    Second->addLayout(Groups);
    Second->addSpacing(12);
    Second->addLayout(AlignPicRow);
    Second->addStretch(1);
    AddPage(TSBildLage, QStringLiteral("Ausrichtung"), 213);

    TSSchatten = new QWidget;
    TSSchatten->setObjectName(QStringLiteral("TSSchatten"));
    FraSchatten = new TFraSchatten(TSSchatten);
    auto* Third = new QVBoxLayout(TSSchatten);
    Third->addWidget(FraSchatten);
    AddPage(TSSchatten, QStringLiteral("Bildschatten"), 254);

    TSLageGroesse = new QWidget;
    TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));
    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    // A picture field keeps no text from its border.
    FraLageGroesse->PnAbstand->setVisible(false);
    auto* Fourth = new QVBoxLayout(TSLageGroesse);
    Fourth->addWidget(FraLageGroesse);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    BuildTabMenu();
    resize(620, 560);

    // The mend of the old form: the flag reaches the field at the click, so
    // the page view and "Verwerfen" treat it like every other setting.
    connect(CBAlignPic, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        Bild(Feld())->AlignPic = Checked;
        Changed(ProgramSettings.DlgAutoUpdate);
    });
    FraBild->OnBildDialog = [this](QObject*) { return ChooseBild(); };
    FraBild->OnTextInput = [this](QObject*) { FraDlgButtons->SetState(true); };
    // A page hidden for a field without an area is never shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        // Page 0 is the one to fall back on and is left out of the test, so the signal caused by
        // switching to it ends here.
        if (Index > 0 && !PageControl1->isTabVisible(Index))
            SelectPage(0);
    });
}

TDlgFeldBild::~TDlgFeldBild()
{
    // An input that still holds the focus leaves it while the dialog is
    // whole, not while its children are being taken down.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

bool TDlgFeldBild::Execute(TFeldBasis* Feld, TFeldDialogView* View, int StartPage)
{
    // Comes first because ChooseBild works on the field that Feld() returns.
    Prepare(Feld, View, StartPage);
    // A field just drawn has no picture yet: it is asked for first.
    if (Feld->IsNew) {
        // The result is not looked at: if the user cancels the choice, the change is still
        // reported and the dialog opens all the same.
        ChooseBild();
        Changed(ProgramSettings.DlgAutoUpdate);
    }
    return Finish(exec());
}

bool TDlgFeldBild::ChooseBild()
{
    TFeldBild* F = Feld() ? Bild(Feld()) : nullptr;
    // Without a field the picture dialog does not open. It works directly on the field's own
    // picture object, so nothing has to be copied back afterwards.
    if (!F || !TDlgBilder::Execute(F->Bild.get(), true))
        return false;
    // Only the rectangle is renewed here. Reporting the change is left to the caller, as Execute
    // does.
    F->UpdateBildRect(F->EditRect);
    return true;
}

std::unique_ptr<TFeldBasis> TDlgFeldBild::CreateBackup() const
{
    // An empty picture field, not a copy of the current one, owned by the caller. It has to be a
    // TFeldBild to match the cast in Bild.
    return std::make_unique<TFeldBild>(nullptr, nullptr, 0, 0);
}

void TDlgFeldBild::ConnectFrames()
{
    FraBild->OnChange = [this](QObject*) {
        if (!Feld())
            return;
        Bild(Feld())->UpdateBildRect(Feld()->EditRect);
        Changed(ProgramSettings.DlgAutoUpdate);
    };
    // A shadow leaves the picture rectangle as it is, so the change is only reported.
    FraSchatten->OnChange = [this](QObject*) {
        if (Feld())
            Changed(ProgramSettings.DlgAutoUpdate);
    };
    // Shadow and position belong to a field in an area only.
    const bool InArea = Feld() && Feld()->Bereich;
    if (InArea)
        ConnectPositionFrame(*this, *FraLageGroesse);
    // Visibility is set in both directions, so a page hidden for one field comes back for the next
    // one that has an area.
    PageControl1->setTabVisible(PageSchatten, InArea);
    PageControl1->setTabVisible(PageLageGroesse, InArea);
    // The constructor built the menu before any page was hidden, so it is built again for the
    // pages now visible.
    BuildTabMenu();
}

void TDlgFeldBild::FillControls()
{
    TFeldBild* F = Bild(Feld());
    FraBild->LoadPicture(F->Bild.get());
    // The same condition as in ConnectFrames: without an area the position page is hidden and
    // stays unfilled.
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);
    // A stored value outside 0 to 2 shows as centred, so -1 and 5 both check button 1. The field
    // keeps its value until a button is clicked.
    RBHAlign[F->HAlign >= 0 && F->HAlign < 3 ? F->HAlign : 1]->setChecked(true);
    RBVAlign[F->VAlign >= 0 && F->VAlign < 3 ? F->VAlign : 1]->setChecked(true);
    CBAlignPic->setChecked(F->AlignPic);
    // The frame receives the address of the field's own shadow, which is why its OnChange handler
    // has nothing to copy.
    FraSchatten->LoadShadow(&F->Schatten);
    FraBild->BtnBild->setFocus();
}

void TDlgFeldBild::AlignClicked(bool Horizontal, int Value)
{
    // While the controls are being loaded nothing may be written back or reported as a change by
    // the user.
    if (Loading() || !Feld())
        return;
    TFeldBild* F = Bild(Feld());
    (Horizontal ? F->HAlign : F->VAlign) = Value;
    // The alignment decides where the picture lies in the field, so its rectangle is worked out
    // anew before the change is reported.
    F->UpdateBildRect(F->EditRect);
    Changed(ProgramSettings.DlgAutoUpdate);
}
