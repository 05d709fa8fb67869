/*
 * Builds and runs the property dialog of a frame field, with pages for the frame kind, the fill
 * and inner picture, and position and size. Control handlers write straight into the field that
 * Feld() returns and then call Edited(), which passes the change on to the base class. In the
 * other direction FillControls() copies the field into the controls, and the handlers use
 * Loading() to tell such filling from user input. The index of the inner tab doubles as the
 * field's FrameKind, so tab order, help contexts and stored value must agree. The symbol page also
 * keeps its own copies of the two metafiles, from which the previews are painted and a removed
 * vertical symbol can be restored.
 */
#include "dialogs/fields/TDlgFeldRahmen.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/DialogWidgets.h"
#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/fields/FrameRowPages.h"
#include "dialogs/fields/TDlgRahmenZeichen.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldRahmen.h"
#include "fills/TGPMusterBox.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPMetafile.h"
#include "platform/gdiplus/TGPImageDecoder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One object for the whole program: each dialog of this class hands the same one to its base, so
// what the base keeps in it outlives a single dialog.
TFeldDialogMemory RahmenMemory;

// The help contexts of the inner pages in page order (the ornament page has
// none of its own).
const int InnerHelp[5] = {86, 106, 171, 180, 86};

QPushButton* Button(const QString& Text, const char* Name, QWidget* Parent)
{
    return Named(new QPushButton(Text, Parent), Name);
}

// The squares of one size variant: the sizes of the seven squares for a
// full size S.
std::array<int, 7> VariantSizes(int Variant, int S)
{
    // With S = 20 variant 1 gives 20 18 16 14 16 18 20, variant 2 gives 14 16 18 20 18 16 14,
    // variants 3 and 5 fall from 20 to 8, and variants 4 and 6 rise from 8 to 20. Any other
    // variant gives seven equal squares. The falling and rising rows reach S - 12, so S must
    // exceed 12 for the smallest square to have a size left.
    std::array<int, 7> Sizes{};
    for (int I = 0; I < 7; ++I) {
        switch (Variant) {
        case 1: Sizes[size_t(I)] = S - 2 * (3 - std::abs(3 - I)); break;
        case 2: Sizes[size_t(I)] = S - 2 * std::abs(3 - I); break;
        case 3:
        case 5: Sizes[size_t(I)] = S - 2 * I; break;
        case 4:
        case 6: Sizes[size_t(I)] = S - 12 + 2 * I; break;
        default: Sizes[size_t(I)] = S; break;
        }
    }
    return Sizes;
}

void DrawVariantItem(QPainter& P, const QRect& Item, int Variant, const QColor& Colour)
{
    // Four pixels stay free above and below. An item height of 22 gives S = 14, so the smallest
    // square of a falling row is 2 pixels wide.
    const int S = Item.height() - 8;
    if (S <= 0)
        return;
    const std::array<int, 7> Sizes = VariantSizes(Variant, S);
    for (int I = 0; I < 7; ++I) {
        // S and each size differ by an even number, so the halving is exact and the square sits
        // centred in its slot.
        const int Inset = (S - Sizes[size_t(I)]) / 2;
        // Slots are S wide with a gap of 2. For S = 14 the seventh starts at 2 + 6 * 16 = 98 and
        // ends at 112, within the 140 pixels the combo box has at least.
        const QRect Slot(Item.left() + 2 + I * (S + 2), Item.top() + 4, S, S);
        P.fillRect(Slot.adjusted(Inset, Inset, -Inset, -Inset), Colour);
    }
}

// A metafile stretched over a white box.
void PaintMetafile(QPainter& P, const QRect& R, const QByteArray& Data)
{
    // The white comes first because a metafile need not cover its whole area, and because without
    // data the white box is all there is to show.
    P.fillRect(R, Qt::white);
    if (Data.isEmpty())
        return;
    // The data is parsed anew at each paint. Nothing is cached, so a caller only has to replace
    // the bytes and repaint.
    const TGPMetafile Meta(Data);
    Meta.Play(P, QRectF(R));
}

} // namespace

// The pages are built before anything is loaded; Feld() may still be null here, which is why the
// handlers test it. The range message is adjusted first because the pages receive its address.
TDlgFeldRahmen::TDlgFeldRahmen(QWidget* Parent) : TFeldDialog(RahmenMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldRahmen"));
    setWindowTitle(QStringLiteral("Eigenschaften des Rahmen-Feldes:"));
    SetHelpContext(this, 86);
    // This dialog's range message spells its first line in full.
    MsgRangeError().Info[0] = QString::fromUtf8(LayoutRangeFirstLine);

    // Created without a parent, as are the inner pages below; addTab() makes the tab widget the
    // owner of those.
    TSRahmenInfos = new QWidget;
    TSRahmenInfos->setObjectName(QStringLiteral("TSRahmenInfos"));
    PCRahmen = new QTabWidget(TSRahmenInfos);
    PCRahmen->setObjectName(QStringLiteral("PCRahmen"));
    TSRaLinien = new TFrameLinesPage(&MsgRangeError());
    TSRaBild = MakePictureFramePage();
    TSSymbol = MakeSymbolPage();
    TSRaMuster = new TFramePatternsPage(&MsgRangeError());
    TSRaSchmuck = new QWidget;
    TSRaSchmuck->setObjectName(QStringLiteral("TSRaSchmuck"));
    // The position of a tab is the FrameKind value: InnerPageChanged() stores the index and
    // FillControls() selects by it. Reordering or inserting tabs would turn existing fields into
    // another kind of frame, and InnerHelp would no longer match.
    PCRahmen->addTab(TSRaLinien, QStringLiteral("Linien-Rahmen"));
    PCRahmen->addTab(TSRaBild, QStringLiteral("Bilder-Rahmen"));
    PCRahmen->addTab(TSSymbol, QStringLiteral("Symbol-Rahmen"));
    PCRahmen->addTab(TSRaMuster, QStringLiteral("Muster-Rahmen"));
    PCRahmen->addTab(TSRaSchmuck, QStringLiteral("Schmuck-Rahmen"));
    // The ornament frame cannot be chosen; a field of that kind shows its
    // empty page.
    PCRahmen->setTabVisible(4, false);
    auto* InfosLayout = new QVBoxLayout(TSRahmenInfos);
    InfosLayout->addWidget(PCRahmen);
    // The first page shows the topic of its inner page.
    for (int Kind = 0; Kind < PCRahmen->count(); ++Kind)
        SetHelpContext(PCRahmen->widget(Kind), InnerHelp[Kind]);
    AddPage(TSRahmenInfos, QStringLiteral("Eigenschaften des Rahmens"), 86);

    TSFuellung = MakeFillPage();
    AddPage(TSFuellung, QStringLiteral("Füllung des inneren Bereiches"), 96);

    FraLageGroesse = new TFraLageGroesse;
    TSLageGroesse = MakeFramePage("TSLageGroesse", FraLageGroesse);
    // The frame's record has no place for an inner margin, so a margin
    // would be lost at the next save: it is not offered.
    FraLageGroesse->PnAbstand->setVisible(false);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    BuildTabMenu();
    resize(760, 560);

    FMsgLoadError = MakeLoadErrorMessage(this);

    TSRaLinien->OnChange = [this] { Edited(); };
    TSRaMuster->OnChange = [this] { Edited(); };
    // Typing alone writes nothing to the field, since the text may still be incomplete. It only
    // switches the button bar's state; the value follows through the change handlers.
    const auto TextInput = [this] {
        if (!Loading())
            FraDlgButtons->SetState(true);
    };
    TSRaLinien->OnTextInput = TextInput;
    TSRaMuster->OnTextInput = TextInput;
    // Connected last, so the currentChanged signal that the first addTab() sends does not reach
    // the slot.
    connect(PCRahmen, &QTabWidget::currentChanged, this, &TDlgFeldRahmen::InnerPageChanged);
}

// The child widgets are deleted only in the QWidget destructor, when the members of this class are
// already gone. Clearing the focus here lets the focused control's focus-out handling run while
// everything its callbacks use still exists.
TDlgFeldRahmen::~TDlgFeldRahmen()
{
    if (QWidget* Focused = focusWidget())
        Focused->clearFocus();
}

// An unchecked cast: the dialog must be given only TFeldRahmen fields. A null field stays null, so
// callers test Feld() before they use the result.
TFeldRahmen* TDlgFeldRahmen::Rahmen() const
{
    return static_cast<TFeldRahmen*>(Feld());
}

// To be called after the field has been written, never before, because Changed() may pass the new
// state on at once depending on the DlgAutoUpdate setting. Without a field or during loading it
// does nothing.
void TDlgFeldRahmen::Edited()
{
    if (Feld() && !Loading())
        Changed(ProgramSettings.DlgAutoUpdate);
}

// Yields a blank field of the type this dialog edits, without area or contents; nothing is copied
// from Feld() here. The caller owns it.
std::unique_ptr<TFeldBasis> TDlgFeldRahmen::CreateBackup() const
{
    return std::make_unique<TFeldRahmen>(nullptr, nullptr, 0, 0);
}

// --- picture frame page --------------------------------------------------------------------------

QWidget* TDlgFeldRahmen::MakePictureFramePage()
{
    // Creates the controls, lays them out and only then connects them, as the handlers and the
    // tables of buttons below need the finished pointers.
    QWidget* Page = Panel(nullptr, "TSRaBild");
    // Radio buttons exclude each other among children of the same parent. The look and the fill
    // are separate choices, so each set needs its own group box.
    auto* GBDarstellung = new QGroupBox(QStringLiteral("Darstellung:"), Page);
    RBBRaFlach = Radio(QStringLiteral("flach"), GBDarstellung, "RBBRaFlach");
    RBBRaErhoben = Radio(QStringLiteral("erhoben"), GBDarstellung, "RBBRaErhoben");
    RBBRaVertieft = Radio(QStringLiteral("vertieft"), GBDarstellung, "RBBRaVertieft");
    auto* Look = new QVBoxLayout(GBDarstellung);
    Look->addWidget(RBBRaFlach);
    Look->addWidget(RBBRaErhoben);
    Look->addWidget(RBBRaVertieft);
    // Shown in millimetres from 0 to 99 with one decimal; the field keeps whole tenths of a
    // millimetre.
    FIBRaBreite = MakeFloatInput(Page, "FIBRaBreite", 0.0, 99.0, 0.1, 1);
    auto* GBFuellung = new QGroupBox(QStringLiteral("Füllung des Rahmens:"), Page);
    RBBRaKeine = Radio(QStringLiteral("Keine"), GBFuellung, "RBBRaKeine");
    RBBRaFarbe = Radio(QStringLiteral("Farbe:"), GBFuellung, "RBBRaFarbe");
    RBBRaMuster = Radio(QStringLiteral("Muster:"), GBFuellung, "RBBRaMuster");
    CBBRaFarbe = new TVarnColorBox(GBFuellung);
    CBBRaFarbe->setObjectName(QStringLiteral("CBBRaFarbe"));
    CBBRaFarbe->setMinimumSize(120, 24);
    MBBRaMuster = new TGPMusterBox(GBFuellung);
    MBBRaMuster->setObjectName(QStringLiteral("MBBRaMuster"));
    MBBRaMuster->setMinimumSize(320, 33);
    // Stays hidden until LoadPictureFrame() meets a texture name that the box does not list;
    // choosing a texture hides it again.
    LbBRaMusterFehlt = NewPlainLabel(QString(), GBFuellung);
    LbBRaMusterFehlt->setObjectName(QStringLiteral("LbBRaMusterFehlt"));
    LbBRaMusterFehlt->setStyleSheet(QStringLiteral("color: #C00000"));
    LbBRaMusterFehlt->setVisible(false);
    auto* FillGrid = new QGridLayout(GBFuellung);
    FillGrid->addWidget(RBBRaKeine, 0, 0);
    FillGrid->addWidget(RBBRaFarbe, 1, 0);
    FillGrid->addWidget(CBBRaFarbe, 1, 1, Qt::AlignLeft);
    FillGrid->addWidget(RBBRaMuster, 2, 0);
    FillGrid->addWidget(MBBRaMuster, 2, 1);
    FillGrid->addWidget(LbBRaMusterFehlt, 3, 1);
    FillGrid->setColumnStretch(1, 1);
    auto* WidthRow = new QHBoxLayout;
    WidthRow->addWidget(Caption(QStringLiteral("Rahmen-Breite:"), Page));
    WidthRow->addWidget(FIBRaBreite);
    WidthRow->addWidget(Caption(QStringLiteral("mm"), Page));
    WidthRow->addStretch(1);
    auto* Top = new QHBoxLayout;
    Top->addWidget(GBDarstellung);
    Top->addLayout(WidthRow, 1);
    auto* Outer = new QVBoxLayout(Page);
    Outer->addLayout(Top);
    Outer->addWidget(GBFuellung);
    Outer->addStretch(1);

    // The numbers are the BevelKind values kept in the field. The handlers hang on clicked, which
    // setChecked() does not send, so loading does not trigger them. The capture "Kind = Kind"
    // makes a real copy, since a structured binding cannot be captured by name in C++17.
    const std::pair<QRadioButton*, quint8> Looks[] = {{RBBRaFlach, 0}, {RBBRaErhoben, 1}, {RBBRaVertieft, 2}};
    for (const auto& [B, Kind] : Looks)
        connect(B, &QRadioButton::clicked, this, [this, Kind = Kind] {
            if (Loading() || !Feld())
                return;
            Rahmen()->BevelKind = Kind;
            Edited();
        });
    const std::pair<QRadioButton*, quint8> Fills[] = {{RBBRaKeine, 0}, {RBBRaFarbe, 1}, {RBBRaMuster, 2}};
    for (const auto& [B, Kind] : Fills)
        connect(B, &QRadioButton::clicked, this, [this, Kind = Kind] {
            // The two boxes follow the chosen button even when the guard below ends the handler,
            // so the page stays consistent without a field.
            CBBRaFarbe->SetEnabled(Kind == 1);
            MBBRaMuster->setEnabled(Kind == 2);
            if (Loading() || !Feld())
                return;
            Rahmen()->BandFillKind = Kind;
            Edited();
        });
    ReportRange(FIBRaBreite, &MsgRangeError());
    FIBRaBreite->OnChangeText = [this](QObject*) {
        if (!Loading())
            FraDlgButtons->SetState(true);
    };
    FIBRaBreite->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // Millimetres become tenths: 2.5 is stored as 25. Rounding matters because a product that
        // lands just below a whole number would otherwise lose a tenth in the cast.
        Rahmen()->BandWidth = qint32(Round(FIBRaBreite->Value() * 10));
        Edited();
    };
    // Only tells the box whether a colour was chosen. The field is written in OnChanged, where the
    // box already holds the new colour.
    CBBRaFarbe->OnBtnClick = [this](QObject*, quint32& Color, quint8&, bool& Chosen) {
        Chosen = TDlgColors::Execute(Color, false, this);
    };
    CBBRaFarbe->OnChanged = [this](TVarnColorBox* Box) {
        if (Loading() || !Feld())
            return;
        Rahmen()->BandColour = Box->InnerColor();
        Edited();
    };
    MBBRaMuster->OnChange = [this](TGPMusterBox* Box) {
        if (Loading() || !Feld())
            return;
        // This replaces a missing texture's name in the field, so the notice about it no longer
        // applies and is hidden.
        Rahmen()->SetBildDatei(Box->GetTextureName());
        LbBRaMusterFehlt->setVisible(false);
        Edited();
    };
    return Page;
}

void TDlgFeldRahmen::LoadPictureFrame()
{
    // Values outside the known range still get a checked button: a BevelKind other than 0 and 2
    // shows as raised, a BandFillKind other than 0 and 2 as colour. The field itself keeps its
    // number until the user clicks.
    TFeldRahmen* F = Rahmen();
    (F->BevelKind == 0 ? RBBRaFlach : F->BevelKind == 2 ? RBBRaVertieft : RBBRaErhoben)->setChecked(true);
    FIBRaBreite->SetValue(F->BandWidth / 10.0);
    (F->BandFillKind == 0 ? RBBRaKeine : F->BandFillKind == 2 ? RBBRaMuster : RBBRaFarbe)->setChecked(true);
    CBBRaFarbe->SetInnerColor(F->BandColour);
    CBBRaFarbe->SetEnabled(F->BandFillKind == 1);
    MBBRaMuster->setEnabled(F->BandFillKind == 2);
    // The folder has to be set before the reload, and the reload has to come before the search
    // below, which would otherwise look through an outdated list.
    MBBRaMuster->SetTargetFolder(PatternFolder);
    MBBRaMuster->ReloadItems();
    // The name must match entirely, including upper and lower case; a name differing only in case
    // counts as missing. The result is -1 when nothing matches.
    const int Index = MBBRaMuster->List()->findText(F->TextureName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Three outcomes follow. A name that is not listed is missing and stays in the field, a listed
    // one is selected, and an empty one is replaced by the box's current texture. That last case
    // writes to the field during loading and does not go through Edited().
    const bool Missing = !F->TextureName.isEmpty() && Index < 0;
    if (Missing) {
        // A texture this computer lacks keeps its name in the field, so the
        // frame finds it again where it is installed; the box shows no
        // texture and the name is shown as missing.
        MBBRaMuster->SelectNone();
        LbBRaMusterFehlt->setText(
            QStringLiteral("Das Muster \"%1\" ist auf diesem Computer nicht vorhanden.").arg(F->TextureName));
    } else if (Index >= 0) {
        MBBRaMuster->SelectTextureName(F->TextureName);
    } else {
        // A frame without a texture takes the one the box shows.
        F->SetBildDatei(MBBRaMuster->GetTextureName());
    }
    // Set in all three cases, so a notice left from a previously loaded field disappears.
    LbBRaMusterFehlt->setVisible(Missing);
}

// --- symbol frame page ---------------------------------------------------------------------------

QWidget* TDlgFeldRahmen::MakeSymbolPage()
{
    QWidget* Page = Panel(nullptr, "TSSymbol");
    auto* GBSymbol = new QGroupBox(QStringLiteral("Symbol:"), Page);
    RBSRZeichen = Radio(QStringLiteral("Zeichen:"), GBSymbol, "RBSRZeichen");
    RBSRGrafik = Radio(QStringLiteral("Grafik:"), GBSymbol, "RBSRGrafik");
    PnSRZeichen = Panel(GBSymbol, "PnSRZeichen");
    TxtSRZeichen = new TPaintBox(PnSRZeichen, "TxtSRZeichen");
    // The sign is read from the field at each paint, so after a change update() is enough. Without
    // a field the box stays white.
    TxtSRZeichen->OnPaint = [this](TPaintBox*, QPainter& P) {
        const QRect R = TxtSRZeichen->rect();
        P.fillRect(R, Qt::white);
        if (Feld()) {
            // The sign takes 80 percent of the box height, 38.4 of the 48 pixels set below.
            const TRZeichenInfo& Z = Rahmen()->SymbolChar;
            DrawSymbolSign(P, R, Z.FontName, Z.Character, float(R.height()) * 0.8f, ColorToARGB(Z.Colour));
        }
    };
    TxtSRZeichen->setFixedSize(48, 48);
    BtnRSZeichen = Button(QStringLiteral("Auswählen .."), "BtnRSZeichen", PnSRZeichen);
    auto* CharRow = new QHBoxLayout(PnSRZeichen);
    CharRow->setContentsMargins(0, 0, 0, 0);
    CharRow->addWidget(TxtSRZeichen);
    CharRow->addWidget(BtnRSZeichen);
    CharRow->addStretch(1);

    PnSRGrafik = Panel(GBSymbol, "PnSRGrafik");
    // Builds one side's button, preview and size inputs. The members are passed as references to
    // pointers and are filled in here, so both sides share this code; the layout below may use
    // them only after the two calls.
    const auto Side = [this](const char* BtnName, const char* PreviewName, const char* PanelName, const char* WName,
                             const char* HName, QPushButton*& Btn, TPaintBox*& Preview, QWidget*& Size,
                             TFloatInput*& W, TFloatInput*& H, const QByteArray* Meta) {
        Btn = Button(QStringLiteral("Auswählen .."), BtnName, PnSRGrafik);
        Preview = new TPaintBox(PnSRGrafik, PreviewName);
        // Holds the address of the member, not its bytes. A copy would freeze the preview at the
        // empty data present while the page is being built.
        Preview->OnPaint = [Meta](TPaintBox* Box, QPainter& P) { PaintMetafile(P, Box->rect(), *Meta); };
        Preview->setFixedSize(48, 48);
        Size = Panel(PnSRGrafik, PanelName);
        // Symbol sizes run from 2 to 30 mm and are stored in tenths, so from 20 to 300.
        W = MakeFloatInput(Size, WName, 2.0, 30.0, 0.1, 1);
        H = MakeFloatInput(Size, HName, 2.0, 30.0, 0.1, 1);
        auto* Grid = new QGridLayout(Size);
        Grid->setContentsMargins(0, 0, 0, 0);
        Grid->addWidget(Caption(QStringLiteral("B:"), Size), 0, 0);
        Grid->addWidget(W, 0, 1);
        Grid->addWidget(Caption(QStringLiteral("H:"), Size), 1, 0);
        Grid->addWidget(H, 1, 1);
    };
    Side("BtnSRGrafikH", "PBSRGrafikH", "PnSRGrafikH", "FISRBreiteH", "FISRHoeheH", BtnSRGrafikH, PBSRGrafikH,
         PnSRGrafikH, FISRBreiteH, FISRHoeheH, &FMetaH);
    CBSRVertikal = Check(QStringLiteral("vertikal anders:"), PnSRGrafik, "CBSRVertikal");
    Side("BtnSRGrafikV", "PBSRGrafikV", "PnSRGrafikV", "FISRBreiteV", "FISRHoeheV", BtnSRGrafikV, PBSRGrafikV,
         PnSRGrafikV, FISRBreiteV, FISRHoeheV, &FMetaV);
    auto* GraphicGrid = new QGridLayout(PnSRGrafik);
    GraphicGrid->setContentsMargins(0, 0, 0, 0);
    GraphicGrid->addWidget(BtnSRGrafikH, 0, 0);
    GraphicGrid->addWidget(PBSRGrafikH, 0, 1);
    GraphicGrid->addWidget(PnSRGrafikH, 0, 2);
    GraphicGrid->addWidget(CBSRVertikal, 1, 0, 1, 3, Qt::AlignLeft);
    GraphicGrid->addWidget(BtnSRGrafikV, 2, 0);
    GraphicGrid->addWidget(PBSRGrafikV, 2, 1);
    GraphicGrid->addWidget(PnSRGrafikV, 2, 2);
    GraphicGrid->setColumnStretch(3, 1);

    auto* SymbolGrid = new QGridLayout(GBSymbol);
    SymbolGrid->addWidget(RBSRZeichen, 0, 0, Qt::AlignTop);
    SymbolGrid->addWidget(PnSRZeichen, 0, 1);
    SymbolGrid->addWidget(RBSRGrafik, 1, 0, Qt::AlignTop);
    SymbolGrid->addWidget(PnSRGrafik, 1, 1);
    SymbolGrid->setColumnStretch(1, 1);

    CBSRSpiegeln = Check(QStringLiteral("Symbole drehen"), Page, "CBSRSpiegeln");
    FISRMinAbstand = MakeFloatInput(Page, "FISRMinAbstand", 0.0, 10.0, 0.1, 1);
    auto* GBAbstand = new QGroupBox(QStringLiteral("Damit nur ganze Symbole ausgegeben werden ..."), Page);
    RBVarAbstand = Radio(QStringLiteral("... die Abstände der Symbole ggf. vergrößern."), GBAbstand, "RBVarAbstand");
    RBFixAbstand =
        Radio(QStringLiteral("... die Breite bzw. die Höhe des Rahmens verkleinern."), GBAbstand, "RBFixAbstand");
    auto* DistanceKinds = new QVBoxLayout(GBAbstand);
    DistanceKinds->addWidget(RBVarAbstand);
    DistanceKinds->addWidget(RBFixAbstand);
    CBSRVarGroesse = new TMyComboBox(Page);
    CBSRVarGroesse->setObjectName(QStringLiteral("CBSRVarGroesse"));
    CBSRVarGroesse->SetStyle(csOwnerDrawFixed);
    // DrawVariantItem() takes 8 pixels off the item height; a much lower item would leave no room
    // for the smallest squares.
    CBSRVarGroesse->SetItemHeight(22);
    CBSRVarGroesse->setMinimumWidth(140);
    // The item texts name the variants; the list shows only their squares.
    for (const char* Name : {"rsvGleich", "rsvIKleiner", "rsvIGroesser", "rsvWKleiner", "rsvWGroesser", "rsvKleiner",
                             "rsvGroesser"})
        CBSRVarGroesse->AddItem(QString::fromLatin1(Name));
    CBSRVarGroesse->OnDrawItem = [](TMyComboBox* Box, QPainter& P, int Index, const QRect& R, TOwnerDrawState State) {
        // The closed part of the combo box is drawn unselected even while it has the focus; only
        // entries of the open list are highlighted.
        const bool Selected = (State & odSelected) && !(State & odComboBoxEdit);
        P.fillRect(R, Box->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
        if (Index >= 0)
            DrawVariantItem(P, R, Index, Box->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text));
    };
    PnSRMinGroesse = Panel(Page, "PnSRMinGroesse");
    // The input shows by how much symbols shrink, while the field keeps the size that remains. Its
    // range of 20 to 80 therefore maps to 80 down to 20 in SymbolMinPercent.
    IISRMinGroesse = MakeIntInput(PnSRMinGroesse, "IISRMinGroesse", 20, 80, 1);
    auto* MinRow = new QHBoxLayout(PnSRMinGroesse);
    MinRow->setContentsMargins(0, 0, 0, 0);
    MinRow->addWidget(Caption(QStringLiteral("Verkleinerung:"), PnSRMinGroesse));
    MinRow->addWidget(IISRMinGroesse);
    MinRow->addWidget(Caption(QStringLiteral("%"), PnSRMinGroesse));
    MinRow->addStretch(1);

    auto* Lower = new QGridLayout;
    Lower->addWidget(CBSRSpiegeln, 0, 0, 1, 2, Qt::AlignLeft);
    auto* DistanceRow = new QHBoxLayout;
    DistanceRow->addWidget(Caption(QStringLiteral("Abstand der Symbole: "), Page));
    DistanceRow->addWidget(FISRMinAbstand);
    DistanceRow->addWidget(Caption(QStringLiteral("mm"), Page));
    DistanceRow->addStretch(1);
    Lower->addLayout(DistanceRow, 1, 0, 1, 2);
    Lower->addWidget(GBAbstand, 2, 0, 1, 2);
    Lower->addWidget(Caption(QStringLiteral("Symbol-Größe:"), Page), 3, 0);
    Lower->addWidget(CBSRVarGroesse, 3, 1, Qt::AlignLeft);
    Lower->addWidget(PnSRMinGroesse, 4, 1);
    Lower->setColumnStretch(1, 1);
    auto* Outer = new QVBoxLayout(Page);
    Outer->addWidget(GBSymbol);
    Outer->addLayout(Lower);
    Outer->addStretch(1);

    const auto Kind = [this](quint8 Source) {
        if (Loading() || !Feld())
            return;
        // Must be set before UpdateSymbolEnabling(), which reads the source back from the field.
        Rahmen()->SymbolSource = Source;
        UpdateSymbolEnabling();
        Edited();
    };
    connect(RBSRZeichen, &QRadioButton::clicked, this, [Kind] { Kind(0); });
    connect(RBSRGrafik, &QRadioButton::clicked, this, [Kind] { Kind(1); });
    connect(BtnRSZeichen, &QPushButton::clicked, this, [this] {
        if (!Feld())
            return;
        TDlgRahmenZeichen::Execute(Rahmen()->SymbolChar, this);
        TxtSRZeichen->update();
        Edited();
    });
    connect(BtnSRGrafikH, &QPushButton::clicked, this, [this] { ChooseSymbolGrafik(false); });
    connect(BtnSRGrafikV, &QPushButton::clicked, this, [this] { ChooseSymbolGrafik(true); });
    connect(CBSRVertikal, &QCheckBox::clicked, this, &TDlgFeldRahmen::VerticalClicked);
    // One handler for four inputs: the flag picks the side and the member pointer picks width or
    // height.
    const auto Size = [this](TFloatInput* Input, bool Vertical, qint32 TRSMetaInfo::*Member) {
        Input->OnChangeValue = [this, Input, Vertical, Member](QObject*) {
            if (Loading() || !Feld())
                return;
            // Looked up at each change and not captured, because the vertical symbol can be
            // removed and created again while the dialog is open.
            TRSMetaInfo* Meta = (Vertical ? Rahmen()->SymbolVert : Rahmen()->SymbolHorz).get();
            // Written only while the side has its symbol.
            if (!Meta)
                return;
            // 12.5 mm is stored as 125.
            Meta->*Member = qint32(Round(Input->Value() * 10));
            Edited();
        };
    };
    Size(FISRBreiteH, false, &TRSMetaInfo::Width);
    Size(FISRHoeheH, false, &TRSMetaInfo::Height);
    Size(FISRBreiteV, true, &TRSMetaInfo::Width);
    Size(FISRHoeheV, true, &TRSMetaInfo::Height);
    connect(CBSRSpiegeln, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        Rahmen()->SymbolTurn = Checked;
        Edited();
    });
    FISRMinAbstand->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        Rahmen()->SymbolDistance = qint32(Round(FISRMinAbstand->Value() * 10));
        Edited();
    };
    for (auto [B, Fixed] : {std::pair{RBVarAbstand, false}, std::pair{RBFixAbstand, true}})
        connect(B, &QRadioButton::clicked, this, [this, Fixed = Fixed] {
            if (Loading() || !Feld())
                return;
            Rahmen()->SymbolFixedDistance = Fixed;
            Edited();
        });
    // Connected after the entries have been added. Unlike clicked, this signal also comes when
    // LoadSymbolPage() sets the index, so the Loading() test is needed here.
    connect(CBSRVarGroesse, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Entry 0 means equal sizes, for which a shrink percentage has no use. This runs before
        // the guard so that it also holds during loading.
        PnSRMinGroesse->setEnabled(Index > 0);
        if (Loading() || !Feld() || Index < 0)
            return;
        // The index -1 for no selection was turned away above; cast to quint8 it would become 255.
        Rahmen()->SymbolVariation = quint8(Index);
        Edited();
    });
    IISRMinGroesse->OnChangeValue = [this](QObject*) {
        if (Loading() || !Feld())
            return;
        // An entry of 30 percent shrinkage is stored as 70; LoadSymbolPage() reverses it with the
        // same subtraction.
        Rahmen()->SymbolMinPercent = 100 - IISRMinGroesse->Value();
        Edited();
    };
    // Gives the page's numeric inputs the shared range message and lets typing switch the button
    // bar before a value is taken over.
    for (TCustomInput* Input : std::initializer_list<TCustomInput*>{FISRBreiteH, FISRHoeheH, FISRBreiteV, FISRHoeheV,
                                                                    FISRMinAbstand, IISRMinGroesse}) {
        ReportRange(Input, &MsgRangeError());
        Input->OnChangeText = [this](QObject*) {
            if (!Loading())
                FraDlgButtons->SetState(true);
        };
    }
    return Page;
}

void TDlgFeldRahmen::LoadSymbolPage()
{
    // Expects a field to be present. The controls come first and UpdateSymbolEnabling() last,
    // because it reads the state of the check box and the combo box as well as the field.
    TFeldRahmen* F = Rahmen();
    (F->SymbolSource == 1 ? RBSRGrafik : RBSRZeichen)->setChecked(true);
    // Copies one side into its working data and inputs. Without a symbol the working copy is
    // emptied, so a graphic from a previous field is neither shown nor brought back by
    // VerticalClicked(). The sizes then show 10.0 mm, the size a new symbol gets in
    // ChooseSymbolGrafik().
    const auto Side = [](const std::unique_ptr<TRSMetaInfo>& Meta, QByteArray& Work, TFloatInput* W, TFloatInput* H) {
        Work = Meta ? Meta->Metafile : QByteArray();
        W->SetValue(Meta ? Meta->Width / 10.0 : 10.0);
        H->SetValue(Meta ? Meta->Height / 10.0 : 10.0);
    };
    Side(F->SymbolHorz, FMetaH, FISRBreiteH, FISRHoeheH);
    Side(F->SymbolVert, FMetaV, FISRBreiteV, FISRHoeheV);
    // The field has no flag of its own for this: a vertical symbol differs exactly when one is
    // stored.
    CBSRVertikal->setChecked(F->SymbolVert != nullptr);
    CBSRSpiegeln->setChecked(F->SymbolTurn);
    FISRMinAbstand->SetValue(F->SymbolDistance / 10.0);
    (F->SymbolFixedDistance ? RBFixAbstand : RBVarAbstand)->setChecked(true);
    // There are seven entries, 0 to 6. A larger number in the field is shown as equal sizes.
    CBSRVarGroesse->setCurrentIndex(F->SymbolVariation <= 6 ? F->SymbolVariation : 0);
    IISRMinGroesse->SetValue(100 - F->SymbolMinPercent);
    TxtSRZeichen->update();
    PBSRGrafikH->update();
    PBSRGrafikV->update();
    UpdateSymbolEnabling();
}

void TDlgFeldRahmen::UpdateSymbolEnabling()
{
    // Derives what can be operated from the field and two controls. It has to run after any change
    // to the symbol source, to either symbol or to the vertical check box.
    const TFeldRahmen* F = Rahmen();
    const bool Graphic = F->SymbolSource == 1;
    PnSRZeichen->setEnabled(!Graphic);
    PnSRGrafik->setEnabled(Graphic);
    // Sizes can be entered only where a symbol exists, as the size handlers have nowhere else to
    // store them.
    PnSRGrafikH->setEnabled(F->SymbolHorz != nullptr);
    PnSRGrafikV->setEnabled(F->SymbolVert != nullptr);
    // Goes by the check box and not by the stored symbol: after the first tick there is no
    // vertical symbol yet, and this button is the way to choose one.
    BtnSRGrafikV->setEnabled(CBSRVertikal->isChecked());
    CBSRSpiegeln->setText(Graphic ? QStringLiteral("Symbole spiegeln") : QStringLiteral("Symbole drehen"));
    PnSRMinGroesse->setEnabled(CBSRVarGroesse->currentIndex() > 0);
}

bool TDlgFeldRahmen::ChooseSymbolGrafik(bool Vertical)
{
    // Returns true only when a graphic has been taken into the field. Without a field, on cancel
    // or with an unreadable file it returns false and both field and preview stay as they were.
    if (!Feld())
        return false;
    QFileDialog Dialog(this, QStringLiteral("Grafik für Symbol-Rahmen auswählen ..."));
    Dialog.setObjectName(QStringLiteral("DlgSymbolGrafik"));
    PrepareMetafileDialog(Dialog);
    // If the folder is not set or does not exist, the file dialog keeps its own starting folder.
    if (!FrameSymbolFolder.isEmpty() && QFileInfo(FrameSymbolFolder).isDir())
        Dialog.setDirectory(FrameSymbolFolder);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    const QString Path = Dialog.selectedFiles().constFirst();
    // Read as every picture file is (a regular file, within the limit), and
    // taken only when its head reads as a metafile's.
    QByteArray Bytes;
    // The tests run from cheap to costly and stop at the first failure, so only data with a
    // metafile's signature is parsed. The bytes are read into a local variable, which keeps the
    // working copy intact when a test fails.
    if (!TGPImageDecoder::ReadFileBytes(Path, Bytes) || !TGPMetafile::HasMetafileSignature(Bytes)
        || TGPMetafile(Bytes).GetLastStatus() != TGPStatus::Ok) {
        // Anything but a readable metafile leaves the symbol as it was.
        FMsgLoadError->Info = {QStringLiteral("Die Datei \"%1\" ist keine lesbare Metadatei (WMF/EMF).")
                                   .arg(QFileInfo(Path).fileName())};
        FMsgLoadError->Execute();
        return false;
    }
    TFeldRahmen* F = Rahmen();
    // The working copy feeds the preview and outlives the field's symbol, so it is updated along
    // with the field.
    QByteArray& Work = Vertical ? FMetaV : FMetaH;
    Work = Bytes;
    std::unique_ptr<TRSMetaInfo>& Meta = Vertical ? F->SymbolVert : F->SymbolHorz;
    // An existing symbol keeps its sizes and only changes its picture. A new one starts with 100
    // by 100 tenths, and the inputs are then set to the matching 10.0 mm. The symbol is created
    // before the inputs are set, so a change handler running then finds it and stores the same
    // 100.
    if (Meta) {
        Meta->Metafile = Work;
    } else {
        (F->*(Vertical ? &TFeldRahmen::SetSymbolVert : &TFeldRahmen::SetSymbolHorz))(Work, 100, 100);
        (Vertical ? FISRBreiteV : FISRBreiteH)->SetValue(10.0);
        (Vertical ? FISRHoeheV : FISRHoeheH)->SetValue(10.0);
    }
    // Needed after a first choice: the size panel was disabled until the symbol existed.
    UpdateSymbolEnabling();
    (Vertical ? PBSRGrafikV : PBSRGrafikH)->update();
    Edited();
    return true;
}

void TDlgFeldRahmen::VerticalClicked(bool Checked)
{
    // Clearing the tick drops the field's symbol, but FMetaV and the size inputs keep their
    // contents. Ticking again rebuilds the symbol from them, with 12.5 mm becoming 125. If no
    // graphic has been chosen yet, ticking creates nothing and merely enables the selection
    // button.
    if (Loading() || !Feld())
        return;
    TFeldRahmen* F = Rahmen();
    if (F->SymbolVert) {
        if (Checked)
            F->SymbolVert->Metafile = FMetaV;
        else
            F->ClearSymbolVert();
    } else if (Checked && !FMetaV.isEmpty()) {
        // Checking again brings the last chosen graphic back with the sizes
        // shown.
        F->SetSymbolVert(FMetaV, qint32(Round(FISRBreiteV->Value() * 10)), qint32(Round(FISRHoeheV->Value() * 10)));
    }
    // Comes after the symbol was set or cleared, since the size panel depends on whether it
    // exists.
    UpdateSymbolEnabling();
    Edited();
}

// --- fill page -----------------------------------------------------------------------------------

QWidget* TDlgFeldRahmen::MakeFillPage()
{
    QWidget* Page = Panel(nullptr, "TSFuellung");
    FraFuellung = new TFraFuellung3(Page);
    FraFuellung->setObjectName(QStringLiteral("FraFuellung"));
    CBFuellInnen = Check(QStringLiteral("Nur den inneren Bereich des Rahmens füllen"), Page, "CBFuellInnen");
    CBBildZeigen = Check(QStringLiteral("Zusätzlich ein Bild im Rahmen anzeigen:"), Page, "CBBildZeigen");
    PnBild = Panel(Page, "PnBild");
    BtnBild = Button(QStringLiteral("Bild-Infos"), "BtnBild", PnBild);
    CBRahmenAnBild =
        Check(QStringLiteral("Rahmen an Bildgröße anpassen und Bild dabei ..."), PnBild, "CBRahmenAnBild");
    PnBildAusr = Panel(PnBild, "PnBildAusr");
    // In this list and the next the position is the stored alignment: 0 is left or top, 1 centred,
    // 2 right or bottom. The entries must keep this order.
    CBBildHAusr = new QComboBox(PnBildAusr);
    CBBildHAusr->setObjectName(QStringLiteral("CBBildHAusr"));
    CBBildHAusr->addItems({QStringLiteral("nach links verschieben"), QStringLiteral("zentrieren"),
                           QStringLiteral("nach rechts verschieben")});
    CBBildVAusr = new QComboBox(PnBildAusr);
    CBBildVAusr->setObjectName(QStringLiteral("CBBildVAusr"));
    CBBildVAusr->addItems({QStringLiteral("nach oben verschieben"), QStringLiteral("zentrieren"),
                           QStringLiteral("nach unten verschieben")});
    auto* AlignGrid = new QGridLayout(PnBildAusr);
    AlignGrid->setContentsMargins(20, 0, 0, 0);
    AlignGrid->addWidget(Caption(QStringLiteral("... im Feld horizontal"), PnBildAusr), 0, 0);
    AlignGrid->addWidget(CBBildHAusr, 0, 1);
    AlignGrid->addWidget(Caption(QStringLiteral("... im Feld vertikal"), PnBildAusr), 1, 0);
    AlignGrid->addWidget(CBBildVAusr, 1, 1);
    AlignGrid->setColumnStretch(2, 1);
    auto* PictureLayout = new QVBoxLayout(PnBild);
    PictureLayout->setContentsMargins(20, 0, 0, 0);
    PictureLayout->addWidget(BtnBild, 0, Qt::AlignLeft);
    PictureLayout->addWidget(CBRahmenAnBild, 0, Qt::AlignLeft);
    PictureLayout->addWidget(PnBildAusr);
    auto* Outer = new QVBoxLayout(Page);
    Outer->addWidget(FraFuellung);
    Outer->addWidget(CBFuellInnen, 0, Qt::AlignLeft);
    Outer->addWidget(CBBildZeigen, 0, Qt::AlignLeft);
    Outer->addWidget(PnBild);
    Outer->addStretch(1);

    FraFuellung->OnChange = [this](QObject*) { Edited(); };
    connect(CBFuellInnen, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        Rahmen()->FillInnerOnly = Checked;
        Edited();
    });
    connect(CBBildZeigen, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        // PnBildChange() reads the flag from the field, so it is stored first. Edited() waits
        // until a picture may have been chosen, so that a single report covers both changes. If
        // none is chosen, the flag stays set.
        Rahmen()->PictureShown = Checked;
        PnBildChange();
        // A picture to show is asked for at once.
        if (Checked && Rahmen()->Picture->IsEmpty())
            ChooseBild();
        Edited();
    });
    connect(BtnBild, &QPushButton::clicked, this, [this] {
        if (!Feld())
            return;
        ChooseBild();
        Edited();
    });
    connect(CBRahmenAnBild, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        // Stored before PnBildChange(), which enables the alignment lists according to this value.
        Rahmen()->FitToPicture = Checked;
        PnBildChange();
        Edited();
    });
    // The activated signal comes only from the user, not from setCurrentIndex(). Both alignment
    // members have the same type, so the conditional expression in the handler names the member
    // itself and can be assigned to.
    for (auto [Box, Horizontal] : {std::pair{CBBildHAusr, true}, std::pair{CBBildVAusr, false}})
        connect(Box, &QComboBox::activated, this, [this, Horizontal = Horizontal](int Index) {
            if (Loading() || !Feld() || Index < 0)
                return;
            (Horizontal ? Rahmen()->PictureAlignH : Rahmen()->PictureAlignV) = quint8(Index);
            Edited();
        });
    return Page;
}

// Needs a field, which both callers have tested for. The picture remains the field's property; the
// dialog receives only a pointer to it.
void TDlgFeldRahmen::ChooseBild()
{
    // The frame's picture has no frame line of its own.
    TDlgBilder::Execute(Rahmen()->Picture.get(), false);
}

// Brings the picture controls in line with the field. It must run after a change to FrameKind,
// PictureShown or FitToPicture, and it writes nothing to the field.
void TDlgFeldRahmen::PnBildChange()
{
    const TFeldRahmen* F = Rahmen();
    // The picture frame always fills only its inside.
    const bool Band = F->FrameKind == rkBilder;
    const QSignalBlocker Quiet(CBFuellInnen);
    // For a picture frame the tick is only displayed; FillInnerOnly keeps its value. A field with
    // false there shows a fixed tick under the picture frame and an empty box again after
    // switching to the line frame.
    CBFuellInnen->setChecked(Band || F->FillInnerOnly);
    CBFuellInnen->setEnabled(!Band);
    // The order of these three lines matters. A widget counts as disabled while its parent is, so
    // the panel must be set before its check box, and the check box before its state is queried
    // for the alignment lists.
    PnBild->setEnabled(F->PictureShown);
    // A symbol frame cannot be fitted to its picture, so the option and its alignment lists are
    // disabled there.
    CBRahmenAnBild->setEnabled(F->PictureShown && F->FrameKind != rkSymbol);
    PnBildAusr->setEnabled(CBRahmenAnBild->isEnabled() && F->FitToPicture);
}

// --- the dialog ----------------------------------------------------------------------------------

void TDlgFeldRahmen::ConnectFrames()
{
    ConnectPositionFrame(*this, *FraLageGroesse);
}

void TDlgFeldRahmen::FillControls()
{
    // Loads all inner pages, not just the one for the current kind, so that switching tabs shows
    // the field's values at once. Expects a field to be present.
    TFeldRahmen* F = Rahmen();
    // A field without an area has no position to show, so the position page is left unloaded.
    if (F->Bereich)
        FraLageGroesse->LoadFromField(F, false);
    FraFuellung->LoadFill(F->Fill.get(), true);
    CBBildZeigen->setChecked(F->PictureShown);
    CBRahmenAnBild->setChecked(F->FitToPicture);
    // An alignment above 2 is shown as centred, here and in the next line; the field keeps its
    // number.
    CBBildHAusr->setCurrentIndex(F->PictureAlignH <= 2 ? F->PictureAlignH : 1);
    CBBildVAusr->setCurrentIndex(F->PictureAlignV <= 2 ? F->PictureAlignV : 1);
    // An unknown kind shows the line frame page. Changing the index calls InnerPageChanged(),
    // whose Loading() test prevents this fallback from being written to the field.
    PCRahmen->setCurrentIndex(F->FrameKind <= rkSchmuck ? int(F->FrameKind) : int(rkLinien));
    PnBildChange();
    TSRaLinien->Load(F);
    TSRaMuster->Load(F);
    LoadPictureFrame();
    LoadSymbolPage();
}

void TDlgFeldRahmen::InnerPageChanged(int Index)
{
    // The tab widget reports -1 when it has no current page; cast to quint8 that would be stored
    // as 255.
    if (Index < 0 || Index > rkSchmuck)
        return;
    if (Loading() || !Feld())
        return;
    // Choosing a tab is itself the choice of frame kind. The settings of the other kinds stay in
    // the field, and PnBildChange() follows because the fill page depends on the kind.
    Rahmen()->FrameKind = quint8(Index);
    PnBildChange();
    Edited();
}
