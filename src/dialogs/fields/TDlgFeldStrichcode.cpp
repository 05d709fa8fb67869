/*
 * Edits one barcode field through a set of pages whose controls are tied straight to members of
 * that field. Input runs from a control's handler through Code() into the member and ends in
 * Edited(), which reports the change; the code text instead waits for a pause in typing before it
 * repaints. FillControls goes the other way and copies the field into the controls, and the
 * handlers test Loading() so that this copying is not taken for input. Lengths are tenths of a
 * millimetre in the field and millimetres on screen, so both directions scale by ten.
 */
#include "dialogs/fields/TDlgFeldStrichcode.h"

#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "controls/TLongLineEdit.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldStrichcode.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One object for the whole program run, handed to the base class by each dialog created here, so
// what the base keeps in it outlives a single dialog.
TFeldDialogMemory StrichcodeMemory;

// Makes a list whose item order carries meaning, since the handlers store the chosen index itself
// as a number. The items are added before a handler is connected, so the first index change
// reaches nobody.
QComboBox* MakeList(QWidget* Parent, const char* Name, const QStringList& Items)
{
    auto* Box = new QComboBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->addItems(Items);
    return Box;
}

// Decides between the two pages of Notebook1; a kind other than these two gets the plain-text
// page.
bool IsEan(int Kind)
{
    return Kind == scEAN13 || Kind == scEAN8;
}

} // namespace

// The pages are built first and the handlers connected last. The order of the AddPage calls has to
// match the enum pgStrichcodeInfos, pgSchrift, pgLageGroesse, because ConnectFrames finds the
// position tab by that number.
TDlgFeldStrichcode::TDlgFeldStrichcode(QWidget* Parent) : TFeldDialog(StrichcodeMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldStrichcode"));
    setWindowTitle(QStringLiteral("Eigenschaften des Strichcode-Feldes:"));
    SetHelpContext(this, 200);

    TSStrichcodeInfos = new QWidget;
    TSStrichcodeInfos->setObjectName(QStringLiteral("TSStrichcodeInfos"));
    auto* GBText = new QGroupBox(QStringLiteral("Text:"), TSStrichcodeInfos);
    EdtText = new TLongLineEdit(GBText);
    EdtText->setObjectName(QStringLiteral("EdtText"));
    (new QVBoxLayout(GBText))->addWidget(EdtText);

    CBBarcodeType = MakeList(TSStrichcodeInfos, "CBBarcodeType", StrichcodeArtNames());
    FIHorzAbstand = MakeFloatInput(TSStrichcodeInfos, "FIHorzAbstand", 0, 100, 0.1, 1);
    FIVertAbstand = MakeFloatInput(TSStrichcodeInfos, "FIVertAbstand", 0, 100, 0.1, 1);
    CBOhneBlanks = new QCheckBox(QStringLiteral("Ohne Leerzeichen"), TSStrichcodeInfos);
    CBOhneBlanks->setObjectName(QStringLiteral("CBOhneBlanks"));
    EdtOhneTrenner = new QLineEdit(TSStrichcodeInfos);
    EdtOhneTrenner->setObjectName(QStringLiteral("EdtOhneTrenner"));

    // The settings of the plain-text line, or of an EAN code's figures.
    Notebook1 = new QStackedWidget(TSStrichcodeInfos);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    auto* Normal = new QWidget;
    Normal->setObjectName(QStringLiteral("Normal"));
    auto* GBKlartext = new QGroupBox(QStringLiteral("Klartext-Zeile:"), Normal);
    CBTextAusgeben = new QCheckBox(QStringLiteral("ausgeben:"), GBKlartext);
    CBTextAusgeben->setObjectName(QStringLiteral("CBTextAusgeben"));
    PnKlartext = new QWidget(GBKlartext);
    PnKlartext->setObjectName(QStringLiteral("PnKlartext"));
    RBTextOben = new QRadioButton(QStringLiteral("oberhalb"), PnKlartext);
    RBTextOben->setObjectName(QStringLiteral("RBTextOben"));
    RBTextUnten = new QRadioButton(QStringLiteral("unterhalb"), PnKlartext);
    RBTextUnten->setObjectName(QStringLiteral("RBTextUnten"));
    FIVertTextAbst = MakeFloatInput(PnKlartext, "FIVertTextAbst", 0, 100, 0.1, 1);
    // The row number is what TextAlign stores: 0 for the beginning, 1 for the end, 2 for the
    // middle. Reordering the entries would change the meaning of stored fields.
    CBTextHorzAusr = MakeList(PnKlartext, "CBTextHorzAusr",
                              {QStringLiteral("Am Beginn des Strichcodes"), QStringLiteral("Am Ende des Strichcodes"),
                               QStringLiteral("In der Mitte des Strichcodes")});
    auto* TextGrid = new QGridLayout(PnKlartext);
    TextGrid->setContentsMargins(0, 0, 0, 0);
    TextGrid->addWidget(RBTextOben, 0, 0);
    TextGrid->addWidget(RBTextUnten, 0, 1);
    TextGrid->addWidget(Caption(QStringLiteral("Vert. Abstand:"), PnKlartext), 1, 0);
    auto* DistanceRow = new QHBoxLayout;
    DistanceRow->addWidget(FIVertTextAbst);
    DistanceRow->addWidget(Caption(QStringLiteral("mm"), PnKlartext));
    DistanceRow->addStretch(1);
    TextGrid->addLayout(DistanceRow, 1, 1);
    TextGrid->addWidget(Caption(QStringLiteral("Horiz. Ausrichtung:"), PnKlartext), 2, 0);
    TextGrid->addWidget(CBTextHorzAusr, 2, 1);
    auto* KlartextColumn = new QVBoxLayout(GBKlartext);
    KlartextColumn->addWidget(CBTextAusgeben, 0, Qt::AlignLeft);
    KlartextColumn->addWidget(PnKlartext);
    auto* NormalColumn = new QVBoxLayout(Normal);
    NormalColumn->setContentsMargins(0, 0, 0, 0);
    NormalColumn->addWidget(GBKlartext);
    NormalColumn->addStretch(1);
    auto* Ean = new QWidget;
    Ean->setObjectName(QStringLiteral("EAN"));
    CBEANNormHoehe = new QCheckBox(QStringLiteral("Normhöhe"), Ean);
    CBEANNormHoehe->setObjectName(QStringLiteral("CBEANNormHoehe"));
    PnEANVertLage = new QWidget(Ean);
    PnEANVertLage->setObjectName(QStringLiteral("PnEANVertLage"));
    // Here the middle is 1, not 2 as in the list of the plain-text line; EANVertAlign stores this
    // row number.
    CBEANVertLage = MakeList(PnEANVertLage, "CBEANVertLage",
                             {QStringLiteral("Oben"), QStringLiteral("Mittig"), QStringLiteral("Unten")});
    auto* PlacementRow = new QHBoxLayout(PnEANVertLage);
    PlacementRow->setContentsMargins(20, 0, 0, 0);
    PlacementRow->addWidget(Caption(QStringLiteral("Vert. Ausrichtung:"), PnEANVertLage));
    PlacementRow->addWidget(CBEANVertLage);
    PlacementRow->addStretch(1);
    auto* EanColumn = new QVBoxLayout(Ean);
    EanColumn->setContentsMargins(0, 0, 0, 0);
    EanColumn->addWidget(CBEANNormHoehe, 0, Qt::AlignLeft);
    EanColumn->addWidget(PnEANVertLage);
    EanColumn->addStretch(1);
    // Added in the order of nbNormal and nbEAN, which ShowKindPage uses as page numbers.
    Notebook1->addWidget(Normal);
    Notebook1->addWidget(Ean);

    auto* GBFarben = new QGroupBox(QStringLiteral("Farben:"), TSStrichcodeInfos);
    // Builds the change handler of a colour box from two member pointers. The box is looked up
    // through this only when the handler runs: CBBarColor and CBBackColor are still null while the
    // handler is being passed to the call that creates them.
    const auto Colour = [this](TVarnColorBox* TDlgFeldStrichcode::*Box, quint32 TFeldStrichcode::*Member) {
        return [this, Box, Member] {
            if (Loading() || !Feld())
                return;
            Code()->*Member = (this->*Box)->GetARGB();
            Edited();
        };
    };
    CBBarColor = MakePlainColourBox(GBFarben, "CBBarColor", false,
                                    Colour(&TDlgFeldStrichcode::CBBarColor, &TFeldStrichcode::BarColour));
    CBBackColor = MakePlainColourBox(GBFarben, "CBBackColor", false,
                                     Colour(&TDlgFeldStrichcode::CBBackColor, &TFeldStrichcode::BackColour));
    auto* ColourGrid = new QGridLayout(GBFarben);
    ColourGrid->addWidget(Caption(QStringLiteral("Strichcode:"), GBFarben), 0, 0);
    ColourGrid->addWidget(CBBarColor, 0, 1);
    ColourGrid->addWidget(Caption(QStringLiteral("Hintergrund:"), GBFarben), 1, 0);
    ColourGrid->addWidget(CBBackColor, 1, 1);
    ColourGrid->setColumnStretch(2, 1);

    auto* Grid = new QGridLayout;
    Grid->addWidget(Caption(QStringLiteral("Strichcode-Art:"), TSStrichcodeInfos), 0, 0);
    Grid->addWidget(CBBarcodeType, 0, 1, 1, 4);
    Grid->addWidget(Caption(QStringLiteral("Abstand zum Feld-Rand, horiz.:"), TSStrichcodeInfos), 1, 0);
    Grid->addWidget(FIHorzAbstand, 1, 1);
    Grid->addWidget(Caption(QStringLiteral("mm  vert.:"), TSStrichcodeInfos), 1, 2);
    Grid->addWidget(FIVertAbstand, 1, 3);
    Grid->addWidget(Caption(QStringLiteral("mm"), TSStrichcodeInfos), 1, 4);
    Grid->addWidget(CBOhneBlanks, 2, 0, 1, 5, Qt::AlignLeft);
    Grid->addWidget(Caption(QStringLiteral("Ohne die folgenden Zeichen:"), TSStrichcodeInfos), 3, 0);
    Grid->addWidget(EdtOhneTrenner, 3, 1, 1, 4);
    Grid->setColumnStretch(5, 1);
    auto* First = new QVBoxLayout(TSStrichcodeInfos);
    First->addWidget(GBText);
    First->addLayout(Grid);
    auto* Lower = new QHBoxLayout;
    Lower->addWidget(Notebook1, 3);
    Lower->addWidget(GBFarben, 2, Qt::AlignTop);
    First->addLayout(Lower);
    First->addStretch(1);
    AddPage(TSStrichcodeInfos, QStringLiteral("Eigenschaften des Strichcodes"), 200);

    FraSchrift = new TFraSchrift;
    TSSchrift = MakeFramePage("TSSchrift", FraSchrift);
    // The cast relies on MakeFramePage giving its page a QVBoxLayout. The stretch takes the spare
    // height, so the frame stays at the top.
    static_cast<QVBoxLayout*>(TSSchrift->layout())->addStretch(1);
    AddPage(TSSchrift, QStringLiteral("Schrift"), 8);
    FraLageGroesse = new TFraLageGroesse;
    TSLageGroesse = MakeFramePage("TSLageGroesse", FraLageGroesse);
    // The barcode keeps its distance to the edge in its own margins; the
    // field's record has no place for an inner margin, which would be lost
    // at the next save.
    FraLageGroesse->PnAbstand->setVisible(false);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    // The pages offer no popup of their own: the tab popup stays empty.
    resize(720, 520);

    // The code text repaints once typing pauses.
    connect(EdtText, &TLongLineEdit::textChanged, this, [this](const QString& Text) {
        if (Loading() || !Feld())
            return;
        // The field gets the text at every change and only the repaint waits. Stopping the timer
        // first makes the pause count from the latest keystroke. As Edited() is not called here,
        // the buttons are told of the change directly.
        Timer1->stop();
        Code()->CodeText = Text;
        FraDlgButtons->SetState(true);
        StartDelayedPreview();
    });
    connect(CBBarcodeType, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (Loading() || !Feld() || Index < 0)
            return;
        // The list row is the symbology number itself, so StrichcodeArtNames() has to list the
        // names in the order of the sc constants that IsEan compares with.
        Code()->Symbology = Index;
        ShowKindPage(Index);
        Edited();
    });
    // Gives a length input its two handlers: a change of the text only marks the dialog as
    // changed, a change of the value is stored in the field.
    const auto Length = [this](TFloatInput* Input, float TFeldStrichcode::*Member) {
        ReportRange(Input, &MsgRangeError());
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
        Input->OnChangeValue = [this, Input, Member](QObject*) {
            if (Loading() || !Feld())
                return;
            // Stored as whole tenths of a millimetre: 2.5 mm becomes 25, which FillControls
            // divides by ten again.
            Code()->*Member = float(Round(Input->Value() * 10));
            Edited();
        };
    };
    Length(FIHorzAbstand, &TFeldStrichcode::MarginH);
    Length(FIVertAbstand, &TFeldStrichcode::MarginV);
    Length(FIVertTextAbst, &TFeldStrichcode::TextDistance);
    // Uses clicked and not toggled, because setChecked in FillControls does not emit clicked; only
    // an operation of the button stores something.
    const auto Flag = [this](QAbstractButton* Button, const std::function<void(bool)>& Store) {
        connect(Button, &QAbstractButton::clicked, this, [this, Store](bool Checked) {
            if (Loading() || !Feld())
                return;
            Store(Checked);
            Edited();
        });
    };
    Flag(CBOhneBlanks, [this](bool On) { Code()->RemoveSpaces = On; });
    Flag(CBEANNormHoehe, [this](bool On) {
        Code()->EANStandardHeight = On;
        PnEANVertLage->setEnabled(On);
    });
    Flag(CBTextAusgeben, [this](bool On) {
        Code()->ShowText = On;
        PnKlartext->setEnabled(On);
    });
    // The pair shares the parent PnKlartext and so excludes one another. A click on either states
    // the outcome by itself, which is why the checked state is ignored.
    Flag(RBTextOben, [this](bool) { Code()->TextAbove = true; });
    Flag(RBTextUnten, [this](bool) { Code()->TextAbove = false; });
    const auto Choice = [this](QComboBox* Box, int TFeldStrichcode::*Member) {
        connect(Box, &QComboBox::currentIndexChanged, this, [this, Member](int Index) {
            if (Loading() || !Feld() || Index < 0)
                return;
            Code()->*Member = Index;
            Edited();
        });
    };
    Choice(CBEANVertLage, &TFeldStrichcode::EANVertAlign);
    Choice(CBTextHorzAusr, &TFeldStrichcode::TextAlign);
    connect(EdtOhneTrenner, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (Loading() || !Feld())
            return;
        // Blanks at both ends are dropped from the stored characters, blanks between them stay.
        // The line edit keeps showing the text as typed.
        Code()->StripChars = Text.trimmed();
        Edited();
    });
}

// Child widgets are deleted only in the QWidget destructor, after this class's part of the object
// is gone. Taking the focus away here lets a handler that reacts to the loss of focus run while
// the dialog is still whole.
TDlgFeldStrichcode::~TDlgFeldStrichcode()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

// An unchecked cast: the dialog has to be opened on a barcode field. Without a field the result is
// null, so the handlers test Feld() before they use it.
TFeldStrichcode* TDlgFeldStrichcode::Code() const
{
    return static_cast<TFeldStrichcode*>(Feld());
}

void TDlgFeldStrichcode::Edited()
{
    Changed(ProgramSettings.DlgAutoUpdate);
}

// The base class cannot know which kind of field it is dealing with; this gives it a blank one of
// the right class, without an owner.
std::unique_ptr<TFeldBasis> TDlgFeldStrichcode::CreateBackup() const
{
    return std::make_unique<TFeldStrichcode>(nullptr, nullptr, 0, 0);
}

void TDlgFeldStrichcode::ShowKindPage(int Kind)
{
    Notebook1->setCurrentIndex(IsEan(Kind) ? nbEAN : nbNormal);
}

void TDlgFeldStrichcode::ConnectFrames()
{
    // A field outside an area has no position to edit. Its tab is hidden and not removed, so the
    // page numbers stay valid, and the position frame is neither connected here nor loaded in
    // FillControls.
    const bool InArea = Feld() && Feld()->Bereich;
    PageControl1->setTabVisible(pgLageGroesse, InArea);
    if (InArea)
        ConnectFontPositionFrame(*this, *FraLageGroesse, false, *FraSchrift,
                                 [this]() -> const TFontInfo& { return Code()->GetBereichFont(); });
    FraSchrift->OnChange = [this](QObject*) {
        if (!Feld())
            return;
        // Only the choice of the area's font is copied. The font itself was given to the frame by
        // address in FillControls.
        Code()->UseAreaFont = FraSchrift->UseAreaFont;
        Edited();
    };
    FraSchrift->OnTextInput = [this](QObject*) { FraDlgButtons->SetState(true); };
}

// Needs a field, as Code() is used without a test. Panels are enabled here as well as in the click
// handlers, because setChecked does not run those handlers.
void TDlgFeldStrichcode::FillControls()
{
    TFeldStrichcode* F = Code();
    EdtText->setText(F->CodeText);
    // A symbology beyond the list shows as the first entry, but the field keeps its number until
    // another entry is chosen. ShowKindPage gets the stored number, not the row shown.
    CBBarcodeType->setCurrentIndex(F->Symbology >= 0 && F->Symbology < CBBarcodeType->count() ? F->Symbology : 0);
    ShowKindPage(F->Symbology);
    FIHorzAbstand->SetValue(F->MarginH / 10);
    FIVertAbstand->SetValue(F->MarginV / 10);
    CBOhneBlanks->setChecked(F->RemoveSpaces);
    EdtOhneTrenner->setText(F->StripChars);
    CBEANNormHoehe->setChecked(F->EANStandardHeight);
    PnEANVertLage->setEnabled(F->EANStandardHeight);
    // A placement outside 0 to 2 shows as "Mittig". The alignment of the plain-text line below
    // falls back to 2, which is the middle in that list.
    CBEANVertLage->setCurrentIndex(F->EANVertAlign >= 0 && F->EANVertAlign < 3 ? F->EANVertAlign : 1);
    CBTextAusgeben->setChecked(F->ShowText);
    PnKlartext->setEnabled(F->ShowText);
    (F->TextAbove ? RBTextOben : RBTextUnten)->setChecked(true);
    FIVertTextAbst->SetValue(F->TextDistance / 10);
    CBTextHorzAusr->setCurrentIndex(F->TextAlign >= 0 && F->TextAlign < 3 ? F->TextAlign : 2);
    CBBarColor->SetARGB(F->BarColour);
    CBBackColor->SetARGB(F->BackColour);
    FraSchrift->LoadFont(&F->BarcodeFont, &F->GetBereichFont(), F->UseAreaFont, F->CodeText);
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);
}

// The position page may be hidden for this field, so the wanted page goes through
// VisibleOpeningPage first.
int TDlgFeldStrichcode::OpeningPage(int Page) const
{
    return VisibleOpeningPage(*this, Page);
}
