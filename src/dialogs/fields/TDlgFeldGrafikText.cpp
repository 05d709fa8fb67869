/*
 * Edits a graphic text on six pages, writing the inputs straight into the bound field. Changes
 * that affect the layout go through Relaid, which lays the text out before reporting the change;
 * typing stores the text at once but leaves the layout to TakeDelayedEdit. FillControls loads the
 * widgets from the field, and the Loading checks in the handlers keep that from counting as an
 * edit. Fonts come from the shared pool and are matched to the list by name.
 */
#include "dialogs/fields/TDlgFeldGrafikText.h"

#include "controls/NumInputs.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/CharListEditors.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "dialogs/graphicfonts/GraphicFontItems.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "document/TFeldGrafikText.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TFeldDialogMemory GrafikTextMemory;

} // namespace

TDlgFeldGrafikText::TDlgFeldGrafikText(QWidget* Parent) : TFramePagesDialog(GrafikTextMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldGrafikText"));
    setWindowTitle(QStringLiteral("Eigenschaften des Grafiktextes:"));
    SetHelpContext(this, 88);

    // Page 0: text, font, height and spacing.
    TSTextInfos = new QWidget;
    TSTextInfos->setObjectName(QStringLiteral("TSTextInfos"));
    MmText = new TTextMemo(TSTextInfos);
    MmText->setObjectName(QStringLiteral("MmText"));
    MmText->SetPrompt(QStringLiteral("Geben Sie hier den Text ein."));
    MmText->SetPromptFocused(true);
    CBSchrift = new QComboBox(TSTextInfos);
    CBSchrift->setObjectName(QStringLiteral("CBSchrift"));
    // setItemDelegate does not take ownership, so the combo box is made the delegate's parent and
    // deletes it.
    CBSchrift->setItemDelegate(new TGraphicFontItemDelegate(CBSchrift));
    CBSchrift->setMinimumHeight(44);
    FIFontSize = MakeFloatInput(TSTextInfos, "FIFontSize", 5, 100, 1, 1);
    FILineSpace = MakeFloatInput(TSTextInfos, "FILineSpace", 0, 100, 1, 1);
    BtnSchriftNew = new QPushButton(QStringLiteral("Neue Grafik-Schrift ..."), TSTextInfos);
    BtnSchriftNew->setObjectName(QStringLiteral("BtnSchriftNew"));
    BtnSchriftEdit = new QPushButton(QStringLiteral("Grafik-Schrift bearbeiten ..."), TSTextInfos);
    BtnSchriftEdit->setObjectName(QStringLiteral("BtnSchriftEdit"));
    auto* Settings = new QGridLayout;
    Settings->addWidget(new QLabel(QStringLiteral("Grafik-Schrift:"), TSTextInfos), 0, 0);
    Settings->addWidget(CBSchrift, 0, 1, 1, 3);
    Settings->addWidget(new QLabel(QStringLiteral("Zeichenhöhe:"), TSTextInfos), 1, 0);
    Settings->addWidget(FIFontSize, 1, 1);
    Settings->addWidget(new QLabel(QStringLiteral("in mm"), TSTextInfos), 1, 2);
    Settings->addWidget(new QLabel(QStringLiteral("Zeilenabstand:"), TSTextInfos), 2, 0);
    Settings->addWidget(FILineSpace, 2, 1);
    Settings->addWidget(new QLabel(QStringLiteral("in % der Zeichenhöhe"), TSTextInfos), 2, 2);
    Settings->setColumnStretch(3, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnSchriftNew);
    Buttons->addWidget(BtnSchriftEdit);
    Buttons->addStretch(1);
    auto* First = new QVBoxLayout(TSTextInfos);
    First->addWidget(MmText, 1);
    First->addLayout(Settings);
    First->addLayout(Buttons);
    // The pages are added in the order of the enum in the class declaration; moving one means
    // moving its constant too.
    AddPage(TSTextInfos, QStringLiteral("Eigenschaften des Grafiktextes"), 41);

    FraTextInfos = new TFraTextInfos;
    TSText = MakeFramePage("TSText", FraTextInfos);
    AddPage(TSText, QStringLiteral("Textformatierung"), 62);

    TSTanzen = new QWidget;
    TSTanzen->setObjectName(QStringLiteral("TSTanzen"));
    Rotations = new TCharTableEditor(TSTanzen, false, 0, QStringLiteral("Aktuell;"));
    Offsets = new TCharTableEditor(TSTanzen, true, 1, QStringLiteral("Aktuell;"));
    // A graphic text always moves its letters a little up or down.
    Offsets->FIMaxY->SetMin(0.1);
    auto* Dance = new QVBoxLayout(TSTanzen);
    Dance->addWidget(Rotations);
    Dance->addWidget(Offsets);
    Dance->addStretch(1);
    AddPage(TSTanzen, QStringLiteral("Tanzende Zeichen"), 49);

    // Has to run before the lines below, which take the outline, shadow and position frames out of
    // FAreaPages.
    FAreaPages = MakeAreaTextPages(*this);
    AddFramePages(FAreaPages.Outline,
                  {FAreaPages.TSSchatten, FAreaPages.TSLageGroesse, FAreaPages.FraSchatten, FAreaPages.FraLageGroesse});
    // The graphic-text record has no place for an inner margin, so the
    // margin would be lost at the next save: it is not offered, as in the
    // area and line dialogs.
    FAreaPages.FraLageGroesse->PnAbstand->setVisible(false);
    BuildTabMenu();
    resize(900, 560);

    // Handlers of the first page.
    connect(MmText, &TLongTextEdit::textChanged, this, [this] {
        // SetFieldText in FillControls changes the memo as well; without this test, opening the
        // dialog would look like typing.
        if (Loading() || !Feld())
            return;
        Grafik()->Text = MmText->FieldText();
        FraDlgButtons->SetState(true);
        // The field already holds the new text here, but its layout is still the old one until
        // TakeDelayedEdit runs.
        StartDelayedPreview();
    });
    connect(CBSchrift, &QComboBox::currentIndexChanged, this, [this] {
        if (!Loading())
            FontChosen();
    });
    // Two stages: a change of the typed text only informs the buttons, while the number reaches
    // the field in OnChangeValue further down.
    for (TFloatInput* Input : {FIFontSize, FILineSpace}) {
        ReportRange(Input, &MsgRangeError());
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    FIFontSize->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // The input shows millimetres and the field keeps tenths: 12.5 becomes 125. FillControls
        // divides by 10 again, so both places must change together.
        Grafik()->TextHeight = float(FIFontSize->Value() * 10);
        Relaid();
    };
    FILineSpace->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // Kept as the percentage shown, without a factor.
        Grafik()->LineGap = float(FILineSpace->Value());
        Relaid();
    };
    connect(BtnSchriftNew, &QPushButton::clicked, this, &TDlgFeldGrafikText::NewFont);
    connect(BtnSchriftEdit, &QPushButton::clicked, this, &TDlgFeldGrafikText::EditFont);

    for (TCharTableEditor* E : {Rotations, Offsets}) {
        // Some of these pointers may be null, as an editor need not have the second input of a
        // pair; hence the test before ReportRange.
        for (TFloatInput* Input : {E->FIMax, E->FIMaxY, E->FIAkt, E->FIAktY})
            if (Input)
                ReportRange(Input, &MsgRangeError());
        // Nothing is stored here: the editor works on the field's tables, whose addresses
        // FillControls gave it, so a new layout is all that is left to do.
        E->OnChange = [this] {
            if (Feld())
                Relaid();
        };
        // The maxima only steer the random values to come.
        E->OnMaxChange = [this] {
            if (Feld())
                Changed(ProgramSettings.DlgAutoUpdate);
        };
        E->OnTextInput = [this] { FraDlgButtons->SetState(true); };
        // The editor asks for the count when it needs it, so it follows the memo's current text.
        E->OnCharCount = [this] { return CharCount(); };
    }
}

TDlgFeldGrafikText::~TDlgFeldGrafikText()
{
    // Takes the focus away while the members used by the handlers are still alive; the child
    // widgets are deleted later, in the base destructor.
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

TFeldGrafikText* TDlgFeldGrafikText::Grafik() const
{
    // Null while no field is bound, so handlers test Feld() before using the result.
    return static_cast<TFeldGrafikText*>(Feld());
}

std::unique_ptr<TFeldBasis> TDlgFeldGrafikText::CreateBackup() const
{
    return std::make_unique<TFeldGrafikText>(nullptr, nullptr, 0, 0);
}

void TDlgFeldGrafikText::Relaid()
{
    // The layout comes before the report, so that a preview set off by Changed draws the new one.
    // A field must be bound.
    Feld()->TextChanged();
    Changed(ProgramSettings.DlgAutoUpdate);
}

int TDlgFeldGrafikText::CharCount() const
{
    int Count = 0;
    // Counts UTF-16 units above the space character, so blanks and line breaks drop out: "Hallo
    // Welt" gives 9.
    for (const QChar C : MmText->FieldText().trimmed())
        if (C.unicode() > 32)
            ++Count;
    // Short texts still count as four: "Ab" gives 4, and so does an empty memo.
    return std::max(Count, 4);
}

void TDlgFeldGrafikText::TakeDelayedEdit()
{
    // Catches up on the layout that the memo's handler put off.
    Feld()->TextChanged();
    // "Senkrecht" and "Geschwungen" need a text of one line.
    FraTextInfos->SetText(Grafik()->Text);
}

void TDlgFeldGrafikText::UpdateMemoAlignment()
{
    // The field aligns by the old scheme's horizontal value (0 left,
    // 1 centred, 2 right); the memo counts 0 left, 1 right, 2 centred.
    const int A = Grafik()->TextInfo->OldHorzAlign;
    // Values 1 and 2 change places, so a centred field (1) sets the memo to 2; anything else falls
    // back to 0, left.
    MmText->SetAlignment(TAlignment(A == 1 ? 2 : (A == 2 ? 1 : 0)));
}

void TDlgFeldGrafikText::ConnectFrames()
{
    // The shared frames take a margin handler although the margin input is hidden in this dialog.
    ConnectAreaTextPages(*this, FAreaPages, [this](float Margin) {
        Feld()->Abstand = Margin;
        Relaid();
    });
    FraTextInfos->OnTextInput = [this](QObject*) { FraDlgButtons->SetState(true); };
    FraTextInfos->OnChange = [this](QObject*) {
        if (!Feld())
            return;
        // The alignment may be what changed, so the memo is brought into line before the field is
        // laid out again.
        UpdateMemoAlignment();
        Relaid();
    };
}

void TDlgFeldGrafikText::FillFontList()
{
    // Filling the list is no choice of the user.
    const QSignalBlocker Quiet(CBSchrift);
    // Clearing the list and adding the first item both move the current index. Unblocked, that
    // would run FontChosen after NewFont and give the field the first font of the pool.
    CBSchrift->clear();
    for (TGraphicFont* Font : GraphicFontPool().Fonts())
        CBSchrift->addItem(Font->Name, GraphicFontItemData(Font));
    const TGraphicFont* Current = Feld() ? Grafik()->GetFont() : nullptr;
    // A field without a font selects nothing (-1) instead of the first entry.
    CBSchrift->setCurrentIndex(Current ? CBSchrift->findText(Current->Name) : -1);
    BtnSchriftEdit->setEnabled(Current != nullptr);
}

void TDlgFeldGrafikText::FillControls()
{
    TFeldGrafikText* F = Grafik();
    MmText->SetFieldText(F->Text);
    FillFontList();
    // Tenths back to millimetres: 125 shows as 12.5.
    FIFontSize->SetValue(F->TextHeight / 10);
    FILineSpace->SetValue(F->LineGap);
    UpdateMemoAlignment();
    FraTextInfos->LoadTextInfo(F->TextInfo.get(), tioPath | tioPlainAlign);
    FraTextInfos->SetText(F->Text);
    // The editors receive the addresses of the field's own tables, switches and maxima, so they
    // must be loaded again whenever another field is bound.
    Rotations->LoadRotations(&F->Rotations, &F->RotationsOn, &F->MaxRotation);
    Offsets->LoadOffsets(&F->Offsets, &F->OffsetsOn, &F->MaxOffsetX, &F->MaxOffsetY);
    LoadAreaTextPages(FAreaPages, *F);
    // A new field waits for its text: the memo takes the keys at once.
    if (F->IsNew)
        MmText->setFocus();
}

void TDlgFeldGrafikText::FontChosen()
{
    if (!Feld())
        return;
    const int I = CBSchrift->currentIndex();
    // An index of -1, or a name the pool does not know, ends in a null font and leaves the field's
    // font untouched.
    TGraphicFont* Font = I >= 0 ? GraphicFontPool().Find(CBSchrift->itemText(I)) : nullptr;
    if (!Font)
        return;
    Grafik()->SetFont(Font);
    BtnSchriftEdit->setEnabled(true);
    Relaid();
}

void TDlgFeldGrafikText::NewFont()
{
    if (!Feld())
        return;
    auto Font = std::make_unique<TGraphicFont>();
    // On cancel the unique_ptr deletes the unfinished font, and the pool never sees it.
    if (!TDlgGraphicFonts::Execute(*Font, this))
        return;
    // Font is empty after the move, so the name is read from the object that Add returns.
    const QString Name = GraphicFontPool().Add(std::move(Font))->Name;
    // Selects the field's present font first; the lines below then move the selection to the new
    // one.
    FillFontList();
    CBSchrift->setCurrentIndex(CBSchrift->findText(Name));
    // setCurrentIndex sends no signal if the index already stands there, so the choice is also
    // made directly.
    FontChosen();
}

void TDlgFeldGrafikText::EditFont()
{
    if (!Feld())
        return;
    TGraphicFont* Font = Grafik()->GetFont();
    // The field's existing font is edited itself, so no pool entry is added and the list needs no
    // refilling.
    if (!Font || !TDlgGraphicFonts::Execute(*Font, this))
        return;
    // The list's pictures follow the edited glyphs.
    CBSchrift->update();
    // The field still has the same font, but changed glyphs can alter the layout.
    Relaid();
}
