/*
 * Edits one sheet layout in a modal dialog, working on a copy until the user applies it. Run
 * copies the caller's sheet to FCopy, picks the page of its kind and fills the inputs; while
 * FLoading is set, the input handlers store nothing. An edited measure then passes through
 * MeasureEdited and Field into the copy, and the preview draws from that copy, with DrawMeasure
 * adding the dimension line of the input in use. Inputs show millimetres, the sheet holds tenths
 * of a millimetre. A measure's tag links its table entry, its row, Field and DrawMeasure, so these
 * must agree.
 */
#include "shell/TDlgBlattTypen.h"
#include "shell/PrinterCheck.h"

#include "controls/ButtonControls.h"
#include "controls/ComboBoxes.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/layout/TDlgKlonen.h"
#include "document/TBlattInfo.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/SettingsStore.h"
#include "platform/gdiplus/TGPPen.h"
#include "shell/ApplyButtons.h"
#include "shell/DiscPrinterDialog.h"
#include "shell/TPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The measure inputs: tag, name, range in millimetres.
struct TMeasureDef
{
    int Tag;
    const char* Name;
    double Min, Max;
};

// The tag is the key of FInputs and the case label in Field and DrawMeasure. DrawMeasure treats
// tags from 36 on as measures of the disc tray, so a measure for another kind of sheet cannot
// simply be appended. The upper limit of tag 40 changes at run time with the disc size.
const TMeasureDef MeasureDefs[] = {
    {1, "FILabelAussen", 30, 125},   {2, "FILabelInnen", 15, 50},     {3, "FILabel1Links", 0, 200},
    {4, "FILabel1Oben", 0, 200},     {5, "FILabel2Links", 0, 200},    {6, "FILabel2Oben", 0, 200},
    {7, "FILabel3Links", 0, 200},    {8, "FILabel3Oben", 0, 200},     {9, "FIInlayBreite", 5, 297},
    {10, "FIInlayHoehe", 5, 297},    {11, "FIInlaySchmalL", 0, 50},   {12, "FIInlaySchmalR", 0, 50},
    {13, "FIInlay1Links", 0, 200},   {14, "FIInlay1Oben", 0, 200},    {15, "FIInlay2Links", 0, 200},
    {16, "FIInlay2Oben", 0, 200},    {17, "FICCardBreite", 5, 297},   {18, "FICCardHoehe", 5, 297},
    {19, "FICCard1Links", 0, 200},   {20, "FICCard1Oben", 0, 200},    {21, "FICCard2Links", 0, 200},
    {22, "FICCard2Oben", 0, 200},    {23, "FIKombiCCLinks", 0, 200},  {24, "FIKombiCCOben", 0, 200},
    {25, "FIKombiICLinks", 0, 200},  {26, "FIKombiICOben", 0, 200},   {27, "FIBookletBreite", 5, 297},
    {28, "FIBookletHoehe", 5, 297},  {29, "FIBookletLinks", 0, 200},  {30, "FIBookletOben", 0, 200},
    {31, "FIPHuelleBreite", 5, 297}, {32, "FIPHuelleHoehe", 5, 297},  {33, "FIPHuelleLasche", 10, 40},
    {34, "FIPHuelleLinks", 0, 200},  {35, "FIPHuelleOben", 0, 200},   {36, "FICDBreite", 130, 210},
    {37, "FICDHoehe", 130, 297},     {38, "FICDMitteX", 0, 200},      {39, "FICDMitteY", 0, 200},
    {40, "FICDAussen", 30, 119},     {41, "FICDInnen", 20, 60},
};

// The red pens of the dimension lines: arrow lines, ticks, and the short
// lines with one arrow.
const TGPPen& ArrowPen()
{
    // Built on first use and then shared by all dimension lines. The colour is ARGB: full opacity,
    // full red.
    static const TGPPen Pen = [] {
        TGPPen P(0xFFFF0000u, 2);
        P.SetStartCap(TGPLineCap::ArrowAnchor);
        P.SetEndCap(TGPLineCap::ArrowAnchor);
        return P;
    }();
    return Pen;
}

const TGPPen& TickPen()
{
    static const TGPPen Pen(0xFFFF0000u, 1);
    return Pen;
}

const TGPPen& OneArrowPen()
{
    static const TGPPen Pen = [] {
        TGPPen P(0xFFFF0000u, 2);
        P.SetEndCap(TGPLineCap::ArrowAnchor);
        return P;
    }();
    return Pen;
}

void ArrowLine(TGPGraphics& G, float X1, float Y1, float X2, float Y2)
{
    // A line without length has no direction in which its arrow heads could point.
    if (X1 == X2 && Y1 == Y2)
        return;
    G.DrawLine(ArrowPen(), X1, Y1, X2, Y2);
}

// A span between two extension ticks across the direction of the span.
void Span(TGPGraphics& G, float X1, float Y1, float X2, float Y2)
{
    // Works for any direction through the unit vector U and the vector A across it. For a
    // horizontal span of 60, U is (1, 0) and A is (0, 50), so both ticks stand upright and are 100
    // long, or 10 mm on the sheet.
    const float Dx = X2 - X1, Dy = Y2 - Y1;
    const float Length = std::sqrt(Dx * Dx + Dy * Dy);
    if (Length <= 0)
        return;
    const float Ux = Dx / Length, Uy = Dy / Length;
    // Across: 50 on each side.
    const float Ax = -Uy * 50, Ay = Ux * 50;
    G.DrawLine(TickPen(), X1 - Ax, Y1 - Ay, X1 + Ax, Y1 + Ay);
    G.DrawLine(TickPen(), X2 - Ax, Y2 - Ay, X2 + Ax, Y2 + Ay);
    // From 12 mm on the two arrow heads fit between the ticks. A narrower span, such as a spine of
    // 6 mm (60), gets two arrows of 10 mm each that start outside and end at the ticks.
    if (Length >= 120) {
        ArrowLine(G, X1, Y1, X2, Y2);
    } else {
        // Two short arrows pointing inwards from outside.
        G.DrawLine(OneArrowPen(), X1 - Ux * 100, Y1 - Uy * 100, X1, Y1);
        G.DrawLine(OneArrowPen(), X2 + Ux * 100, Y2 + Uy * 100, X2, Y2);
    }
}

TFloatInput* MakeMeasure(QWidget* Parent, const TMeasureDef& Def)
{
    auto* Input = new TFloatInput(Parent);
    Input->setObjectName(QString::fromLatin1(Def.Name));
    Input->setProperty("tag", Def.Tag);
    // One decimal and steps of 0.1 mm match the sheet's unit of a tenth of a millimetre, so a
    // value entered here converts without a remainder.
    Input->SetPrecision(1);
    Input->SetIncrement(0.1);
    Input->SetMin(Def.Min);
    Input->SetMax(Def.Max);
    Input->SetShowScrollbar(false);
    Input->setFixedSize(70, 22);
    return Input;
}

TIntInput* MakeCount(QWidget* Parent, const char* Name, int Max)
{
    auto* Input = new TIntInput(Parent);
    Input->setObjectName(QString::fromLatin1(Name));
    // The limits and the start value are set before the constructor attaches OnChangeValue, so
    // they do not count as edits.
    Input->SetMin(1);
    Input->SetMax(Max);
    Input->SetValue(1);
    Input->SetShowScrollbar(false);
    Input->setFixedSize(52, 22);
    return Input;
}

} // namespace

// FCopy gets an empty sheet at once, because PaintPreview and Field dereference it; Run replaces
// it with the copy of the real one. The inputs must exist before BuildPages places them, and
// BuildPages must run before the handlers are attached, since it creates the remaining controls.
TDlgBlattTypen::TDlgBlattTypen(QWidget* Parent) : QDialog(Parent), FCopy(std::make_unique<TBlattInfo>())
{
    setObjectName(QStringLiteral("DlgBlattTypen"));
    SetHelpContext(this, 201);
    setModal(true);
    FMsgRangeError = MakeRangeErrorMessage(this);

    EdtBezeichnung = new QLineEdit(this);
    EdtBezeichnung->setObjectName(QStringLiteral("EdtBezeichnung"));
    TxtBlattTyp = new QLabel(this);
    TxtBlattTyp->setObjectName(QStringLiteral("TxtBlattTyp"));
    Preview = new TPreview(this);
    Preview->SetPrinterPage(false);
    Preview->SetShowPrintRect(false);
    // Ten units per millimetre let the sheet's fields serve as drawing coordinates without
    // conversion.
    Preview->LogicalUnitsPerMM = 10;
    // Height comes before width here, as in the other calls: 297 by 210 is an upright A4 page.
    Preview->SetUserPage(297, 210, 0, 0);
    Preview->SetZoom(100);
    Preview->setFixedSize(260, 330);
    Preview->OnPaint = [this](TPreview*, QPainter& Canvas) { PaintPreview(Canvas); };
    PCBlattTyp = new QStackedWidget(this);
    PCBlattTyp->setObjectName(QStringLiteral("PCBlattTyp"));
    PnSeitenFormat = new QGroupBox(QStringLiteral("Seitenformat:"), this);
    PnSeitenFormat->setObjectName(QStringLiteral("PnSeitenFormat"));
    RB_DINA4 = new QRadioButton(QStringLiteral("DIN A4"), PnSeitenFormat);
    RB_DINA4->setObjectName(QStringLiteral("RB_DINA4"));
    RB_DINA5 = new QRadioButton(QStringLiteral("DIN A5"), PnSeitenFormat);
    RB_DINA5->setObjectName(QStringLiteral("RB_DINA5"));
    {
        auto* Row = new QHBoxLayout(PnSeitenFormat);
        Row->addWidget(RB_DINA4);
        Row->addWidget(RB_DINA5);
        Row->addStretch(1);
    }
    BtnTestdruck = new QPushButton(QStringLiteral("&Testdruck"), this);
    BtnTestdruck->setObjectName(QStringLiteral("BtnTestdruck"));
    BtnTestdruck->setToolTip(QStringLiteral("Gibt ein Testseite auf den gewählten Drucker aus."));
    const TApplyButtons Closing = MakeApplyButtons(this);
    BtnUebernehmen = Closing.Apply;
    BtnVerwerfen = Closing.Discard;
    BtnHilfe = Closing.Help;

    for (const TMeasureDef& Def : MeasureDefs)
        FInputs[Def.Tag] = MakeMeasure(this, Def);
    BuildPages();

    auto* Head = new QGridLayout;
    Head->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this), 0, 0);
    Head->addWidget(EdtBezeichnung, 0, 1);
    Head->addWidget(new QLabel(QStringLiteral("Blatttyp:"), this), 1, 0);
    Head->addWidget(TxtBlattTyp, 1, 1);
    auto* Left = new QVBoxLayout;
    Left->addLayout(Head);
    Left->addWidget(PCBlattTyp);
    Left->addWidget(PnSeitenFormat);
    Left->addStretch(1);
    auto* Body = new QHBoxLayout;
    Body->addLayout(Left, 1);
    Body->addWidget(Preview, 0, Qt::AlignTop);
    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(BtnTestdruck);
    Buttons->addStretch(1);
    Buttons->addWidget(BtnUebernehmen);
    Buttons->addWidget(BtnVerwerfen);
    Buttons->addWidget(BtnHilfe);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(Body);
    Outer->addLayout(Buttons);

    // Every measure: its value into the copy, its dimension in the preview.
    for (auto& [Tag, Input] : FInputs) {
        // Plain copies for the handlers to capture by value, since Tag and Input are names bound
        // to the map entry of this loop pass.
        const int T = Tag;
        TFloatInput* In = Input;
        In->SetCancelButton(BtnVerwerfen);
        In->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
            FMsgRangeError->ExecuteFmtArgs(Min, Max);
        };
        In->OnChangeValue = [this, T, In](QObject*) { MeasureEdited(T, In->Value()); };
        // Focus decides which dimension line is visible: entering an input shows its measure,
        // leaving it sets tag 0, which draws none.
        In->OnEnter = [this, T](QObject*) { SetMeasureTag(T); };
        In->OnExit = [this](QObject*) { SetMeasureTag(0); };
    }
    for (TIntInput* Count : {IILabelAnzahl, IIInlayAnzahl, IICCardAnzahl}) {
        Count->SetCancelButton(BtnVerwerfen);
        Count->OnRangeError = [this](QObject*, const QString& Min, const QString& Max, const QString&) {
            FMsgRangeError->ExecuteFmtArgs(Min, Max);
        };
        // The new count is not stored here; UpdateEnabling reads it from the input into the copy,
        // so it has to run before the preview is repainted.
        Count->OnChangeValue = [this](QObject*) {
            if (FLoading)
                return;
            FChanged = true;
            UpdateEnabling();
            Preview->InvalidatePage();
        };
    }
    connect(CBInlayInnen, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Clearing the box in LoadKindPage can report index -1, which is no mode and must not be
        // stored.
        if (FLoading || Index < 0)
            return;
        FCopy->Inlay.InnerSideMode = Index;
        FChanged = true;
        UpdateEnabling();
        Preview->InvalidatePage();
    });
    // Connects one button of a pair to the code that stores its choice. Both buttons send toggled
    // when the choice changes, one for on and one for off; ignoring the off signal makes Store run
    // once. The button released earlier is already off by then, so Store may ask which one is
    // checked.
    auto Choice = [this](QRadioButton* Button, auto Store) {
        connect(Button, &QRadioButton::toggled, this, [this, Store](bool On) {
            if (FLoading || !On)
                return;
            Store();
            FChanged = true;
            Preview->InvalidatePage();
        });
    };
    Choice(RBCCardRueckNein, [this] { FCopy->Cover.BackSide = false; });
    Choice(RBCCardRueckJa, [this] { FCopy->Cover.BackSide = true; });
    Choice(RBBookletInnenNein, [this] { FCopy->Booklet.InnerPages = false; });
    Choice(RBBookletInnenJa, [this] { FCopy->Booklet.InnerPages = true; });
    Choice(RB_DINA4, [this] { SyncPreviewPaper(); });
    Choice(RB_DINA5, [this] { SyncPreviewPaper(); });
    // The disc size limits the printable diameter.
    Choice(RBCDNormal, [this] {
        FCopy->Disc.DiscType = 0;
        FInputs[40]->SetMax(119);
    });
    // The limit goes down to 79 mm, and a larger diameter is cut to it in the copy and in the
    // input: 1170 becomes 790, shown as 79. Going back to the normal size raises the limit again
    // but leaves the diameter as it is.
    Choice(RBCDMiniDisk, [this] {
        FCopy->Disc.DiscType = 1;
        FInputs[40]->SetMax(79);
        if (FCopy->Disc.OuterDiameter > 790) {
            FCopy->Disc.OuterDiameter = 790;
            FInputs[40]->SetValue(79);
        }
    });
    // The list index is the stored value: 0 left, 1 top, 2 right. The paper is worked out again as
    // well, because StoreNameAndPaper asks the copy anew whether it lies in landscape.
    connect(CBOeffnung, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FLoading || Index < 0)
            return;
        FCopy->Sleeve.OpeningSide = quint8(Index);
        FChanged = true;
        SyncPreviewPaper();
    });
    connect(CBLaschenForm, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FLoading || Index < 0)
            return;
        FCopy->Sleeve.FlapCorners = quint8(Index);
        FChanged = true;
        Preview->InvalidatePage();
    });
    // textEdited reports typing only, so the name set by Run does not mark the sheet as changed. A
    // name of blanks alone disables the apply button.
    connect(EdtBezeichnung, &QLineEdit::textEdited, this, [this](const QString& Text) {
        FChanged = true;
        BtnUebernehmen->setEnabled(!Text.trimmed().isEmpty());
    });
    connect(BtnTestdruck, &QPushButton::clicked, this, &TDlgBlattTypen::TestPrint);
    connect(BtnUebernehmen, &QPushButton::clicked, this, &TDlgBlattTypen::Accept);
    connect(BtnVerwerfen, &QPushButton::clicked, this, &QDialog::reject);
    ConnectHelpButton(BtnHilfe);
}

// Defined here, where TBlattInfo is a complete type, as the smart pointer FCopy needs in order to
// delete its object.
TDlgBlattTypen::~TDlgBlattTypen() = default;

// Adds the pages in the order of the sheet kinds, because Run uses the kind as the index into the
// stack. A page inserted elsewhere would shift the ones behind it. The helpers at the top build
// rows and groups from tags, so that a page is mostly a list of captions and tags.
void TDlgBlattTypen::BuildPages()
{
    // A measure row of a grid: caption, input and unit; the input, made
    // beforehand, moves onto the grid's widget.
    auto Measure = [this](QGridLayout* Grid, int Row, const char* Label, int Tag) {
        QWidget* Parent = Grid->parentWidget();
        Grid->addWidget(new QLabel(QString::fromUtf8(Label), Parent), Row, 0);
        // The input was created as a child of the dialog and changes its parent here, so it is
        // shown, hidden and disabled together with its page or group.
        FInputs[Tag]->setParent(Parent);
        Grid->addWidget(FInputs[Tag], Row, 1);
        Grid->addWidget(new QLabel(QStringLiteral("mm"), Parent), Row, 2);
    };
    // A grid without margins on Host, for the rows of a page or a panel.
    auto FlatGrid = [](QWidget* Host) {
        auto* Grid = new QGridLayout(Host);
        Grid->setContentsMargins(0, 0, 0, 0);
        return Grid;
    };
    // The measure rows from the top of a grid.
    auto Measures = [&](QGridLayout* Grid, std::initializer_list<std::pair<const char*, int>> Rows) {
        int Row = 0;
        for (const auto& [Label, Tag] : Rows)
            Measure(Grid, Row++, Label, Tag);
    };
    // Measure rows on a host of their own, to be placed in a page or a group.
    auto MeasureGrid = [&](QWidget* Parent, std::initializer_list<std::pair<const char*, int>> Rows) {
        // The grid is returned and not its host, so that callers can add rows below the measures.
        // They reach the host through parentWidget() and must place it in a layout themselves.
        QGridLayout* Grid = FlatGrid(new QWidget(Parent));
        Measures(Grid, Rows);
        return Grid;
    };
    const char* const FromLeft = "Abstand vom linken Blattrand:";
    const char* const FromTop = "Abstand vom oberen Blattrand:";
    // A group of two measures.
    auto Pair = [&](QWidget* Parent, const char* Caption, const char* L1, int T1, const char* L2, int T2) {
        auto* Group = new QGroupBox(QString::fromUtf8(Caption), Parent);
        Measures(new QGridLayout(Group), {{L1, T1}, {L2, T2}});
        return Group;
    };
    // A group of an item position: distance from the left and the top edge.
    auto Position = [&](QWidget* Parent, const char* Caption, int TagX, int TagY) {
        return Pair(Parent, Caption, FromLeft, TagX, FromTop, TagY);
    };
    // The position groups "1. Item:", "2. Item:", ... of a page, their
    // tags in pairs from FirstTag on.
    auto Positions = [&](QVBoxLayout* Box, QWidget* Parent, const char* Item, int Count, int FirstTag) {
        std::vector<QGroupBox*> Groups;
        for (int I = 0; I < Count; ++I) {
            const std::string Caption = std::to_string(I + 1) + ". " + Item + ":";
            Groups.push_back(Position(Parent, Caption.c_str(), FirstTag + 2 * I, FirstTag + 2 * I + 1));
            Box->addWidget(Groups.back());
        }
        return Groups;
    };
    // A row of an item count with its caption.
    auto CountRow = [](QVBoxLayout* Box, QWidget* Parent, const char* Caption, TIntInput*& Count, const char* Name,
                       int Max) {
        auto* Row = new QHBoxLayout;
        auto* Label = new QLabel(QString::fromUtf8(Caption), Parent);
        // Count is a reference to the caller's pointer, so this line also sets the dialog's
        // member.
        Count = MakeCount(Parent, Name, Max);
        Row->addWidget(Label);
        Row->addWidget(Count);
        Row->addStretch(1);
        Box->addLayout(Row);
        return Label;
    };
    auto Page = [this](int Kind) {
        auto* W = new QWidget(PCBlattTyp);
        W->setObjectName(QStringLiteral("TSBlattTyp%1").arg(Kind));
        PCBlattTyp->addWidget(W);
        return W;
    };
    auto YesNo = [](QWidget* Parent, const char* Caption, QRadioButton*& No, QRadioButton*& Yes, const char* Name) {
        // Radio buttons with the same parent exclude one another. The pair therefore needs a
        // parent that holds no other radio buttons, or the two questions would cancel each other's
        // answers.
        auto* Row = new QHBoxLayout;
        Row->addWidget(new QLabel(QString::fromUtf8(Caption), Parent));
        No = new QRadioButton(QStringLiteral("Nein"), Parent);
        No->setObjectName(QString::fromLatin1(Name) + QStringLiteral("Nein"));
        Yes = new QRadioButton(QStringLiteral("Ja"), Parent);
        Yes->setObjectName(QString::fromLatin1(Name) + QStringLiteral("Ja"));
        Row->addWidget(No);
        Row->addWidget(Yes);
        Row->addStretch(1);
        return Row;
    };

    // 0: disc labels.
    {
        QWidget* W = Page(skLabel);
        auto* Box = new QVBoxLayout(W);
        QGridLayout* Grid = MeasureGrid(W, {{"Außen-Durchmesser:", 1}, {"Innen-Durchmesser:", 2}});
        QWidget* SizeHost = Grid->parentWidget();
        // Rows 0 and 1 hold the two diameters, so the count goes into row 2.
        IILabelAnzahl = MakeCount(SizeHost, "IILabelAnzahl", 3);
        Grid->addWidget(new QLabel(QStringLiteral("Anzahl der Etiketten:"), SizeHost), 2, 0);
        Grid->addWidget(IILabelAnzahl, 2, 1);
        Box->addWidget(SizeHost);
        const auto Groups = Positions(Box, W, "Etikett", 3, 3);
        // The first group is not kept, since a sheet has at least one label and its position stays
        // enabled.
        GBLabel2 = Groups[1];
        GBLabel3 = Groups[2];
        Box->addStretch(1);
    }
    // 1: inlay cards; the inlay panel also serves the combination page.
    {
        QWidget* W = Page(skInlay);
        auto* Box = new QVBoxLayout(W);
        // Kept as a member with its own layout, so that LoadKindPage can move the whole panel,
        // inputs included.
        PnInlay = new QWidget(W);
        PnInlay->setObjectName(QStringLiteral("PnInlay"));
        QGridLayout* Grid = FlatGrid(PnInlay);
        Measures(Grid, {{"Gesamt-Breite:", 9},
                        {"Gesamt-Höhe:", 10},
                        {"Breite der Schmalseite - links:", 11},
                        {"Breite der Schmalseite - rechts:", 12}});
        // The entries are added in LoadKindPage, because the choice depends on the kind of sheet.
        CBInlayInnen = new QComboBox(PnInlay);
        CBInlayInnen->setObjectName(QStringLiteral("CBInlayInnen"));
        Grid->addWidget(new QLabel(QStringLiteral("Innenseite:"), PnInlay), 4, 0);
        Grid->addWidget(CBInlayInnen, 4, 1, 1, 2);
        Box->addWidget(PnInlay);
        LblInlayAnzahl = CountRow(Box, W, "Anzahl der Inlaycards:", IIInlayAnzahl, "IIInlayAnzahl", 2);
        // Builds both position groups with tags 13 to 16 and keeps the second, which
        // UpdateEnabling switches with the count.
        GBInlay2 = Positions(Box, W, "Inlaycard", 2, 13)[1];
        Box->addStretch(1);
    }
    // 2: cover cards; the cover panel also serves the combination page.
    {
        QWidget* W = Page(skCover);
        auto* Box = new QVBoxLayout(W);
        PnCCard = new QWidget(W);
        PnCCard->setObjectName(QStringLiteral("PnCCard"));
        auto* Panel = new QVBoxLayout(PnCCard);
        Panel->setContentsMargins(0, 0, 0, 0);
        Panel->addWidget(MeasureGrid(PnCCard, {{"Gesamt-Breite:", 17}, {"Gesamt-Höhe:", 18}})->parentWidget());
        Panel->addLayout(YesNo(PnCCard, "Hat Rückseite:", RBCCardRueckNein, RBCCardRueckJa, "RBCCardRueck"));
        Box->addWidget(PnCCard);
        CountRow(Box, W, "Anzahl der Covercards:", IICCardAnzahl, "IICCardAnzahl", 2);
        GBCCard2 = Positions(Box, W, "Covercard", 2, 19)[1];
        Box->addStretch(1);
    }
    // 3: inlay and cover card together; the two panels move in on loading.
    {
        QWidget* W = Page(skKombi);
        auto* Box = new QVBoxLayout(W);
        // A group of an item: its panel moves in above the position.
        auto Item = [&](const char* Caption, int TagX, int TagY) {
            auto* Group = new QGroupBox(QString::fromUtf8(Caption), W);
            // LoadKindPage casts this group's layout to QVBoxLayout to insert the panel at the
            // top, so the type must stay as it is.
            auto* GroupBox = new QVBoxLayout(Group);
            GroupBox->addWidget(MeasureGrid(Group, {{FromLeft, TagX}, {FromTop, TagY}})->parentWidget());
            Box->addWidget(Group);
            return Group;
        };
        // The inlay uses tags 25 and 26, the cover 23 and 24. Field maps them to positions 0 and 1
        // in that order, and DrawMeasure relies on the same assignment.
        GBKombiInlay = Item("Inlaycard:", 25, 26);
        GBKombiCCard = Item("Covercard:", 23, 24);
        Box->addStretch(1);
    }
    // 4: booklets.
    {
        QWidget* W = Page(skBooklet);
        auto* Box = new QVBoxLayout(W);
        Box->addWidget(MeasureGrid(W, {{"Seiten-Breite:", 27}, {"Seiten-Höhe:", 28}})->parentWidget());
        Box->addLayout(YesNo(W, "Hat Innenseiten:", RBBookletInnenNein, RBBookletInnenJa, "RBBookletInnen"));
        Box->addWidget(Position(W, "", 29, 30));
        Box->addStretch(1);
    }
    // 5: cardboard sleeves.
    {
        QWidget* W = Page(skSleeve);
        auto* Box = new QVBoxLayout(W);
        QGridLayout* Grid =
            MeasureGrid(W, {{"Hüllen-Breite:", 31}, {"Hüllen-Höhe:", 32}, {"Breite der Klebelaschen", 33}});
        QWidget* SizeHost = Grid->parentWidget();
        CBOeffnung = new QComboBox(SizeHost);
        CBOeffnung->setObjectName(QStringLiteral("CBOeffnung"));
        CBOeffnung->addItems({QStringLiteral("Links"), QStringLiteral("Oben"), QStringLiteral("Rechts")});
        Grid->addWidget(new QLabel(QStringLiteral("Öffnung der Hülle:"), SizeHost), 3, 0);
        Grid->addWidget(CBOeffnung, 3, 1, 1, 2);
        CBLaschenForm = new TMyComboBox(SizeHost);
        CBLaschenForm->setObjectName(QStringLiteral("CBLaschenForm"));
        // The items have empty texts and are drawn by OnDrawItem, where the index alone selects
        // the shape. It must match the value of Sleeve.FlapCorners.
        CBLaschenForm->SetStyle(csOwnerDrawFixed);
        CBLaschenForm->SetItemHeight(20);
        for (int I = 0; I < 3; ++I)
            CBLaschenForm->AddItem(QString(), I);
        // The shape of the flaps as a small picture: straight, diagonal or
        // rounded ends.
        CBLaschenForm->OnDrawItem = [](TMyComboBox* Box, QPainter& P, int Index, const QRect& Item,
                                       TOwnerDrawState State) {
            P.fillRect(Item, (State & odSelected) ? Box->palette().highlight() : Box->palette().base());
            const QRect R = Item.adjusted(6, 2, -6, -2);
            P.setPen(QPen((State & odSelected) ? Box->palette().highlightedText().color()
                                               : Box->palette().text().color(),
                          1));
            P.setBrush(Qt::NoBrush);
            // The flap is drawn 9 pixels high, open at the bottom. The slanted form moves its
            // upper corners in by the same 9 pixels.
            const int Y1 = R.bottom() - 9;
            if (Index == 0) {
                const QPoint Pts[] = {R.bottomLeft(), {R.left(), Y1}, {R.right(), Y1}, R.bottomRight()};
                P.drawPolyline(Pts, 4);
            } else if (Index == 1) {
                const QPoint Pts[] = {R.bottomLeft(), {R.left() + 9, Y1}, {R.right() - 9, Y1}, R.bottomRight()};
                P.drawPolyline(Pts, 4);
            } else {
                // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock. Start 90 * 16 with a span of 90 * 16 is the upper left quarter of an 18
                // pixel circle; the next line draws the upper right one, and a straight line joins
                // them.
                P.drawArc(QRect(R.left(), Y1, 18, 18), 90 * 16, 90 * 16);
                P.drawArc(QRect(R.right() - 18, Y1, 18, 18), 0, 90 * 16);
                P.drawLine(R.left() + 9, Y1, R.right() - 9, Y1);
            }
        };
        Grid->addWidget(new QLabel(QStringLiteral("Form der Klebelaschen:"), SizeHost), 4, 0);
        Grid->addWidget(CBLaschenForm, 4, 1, 1, 2);
        Box->addWidget(SizeHost);
        Box->addWidget(Position(W, "", 34, 35));
        Box->addStretch(1);
    }
    // 6: printable discs in a printer's tray.
    {
        QWidget* W = Page(skDisc);
        auto* Box = new QVBoxLayout(W);
        auto* Media = new QGroupBox(QStringLiteral("Medientyp/-größe:"), W);
        auto* MediaRow = new QHBoxLayout(Media);
        RBCDNormal = new QRadioButton(QStringLiteral("Normal (Ø 120mm)"), Media);
        RBCDNormal->setObjectName(QStringLiteral("RBCDNormal"));
        RBCDMiniDisk = new QRadioButton(QStringLiteral("Mini-Disk (Ø 80 mm)"), Media);
        RBCDMiniDisk->setObjectName(QStringLiteral("RBCDMiniDisk"));
        MediaRow->addWidget(RBCDNormal);
        MediaRow->addWidget(RBCDMiniDisk);
        Box->addWidget(Media);
        Box->addWidget(Pair(W, "Größe des CD-Fachs (CD-Tray):", "Breite:", 36, "Höhe:", 37));
        Box->addWidget(Pair(W, "Lage der CD(-Mitte) auf dem CD-Fach:", "Abstand vom rechten Fachrand:", 38,
                            "Abstand vom unteren Fachrand:", 39));
        Box->addWidget(Pair(W, "Bedruckbarer Bereich:", "Außen-Durchmesser:", 40, "Innen-Durchmesser:", 41));
        Box->addStretch(1);
    }
}

TFloatInput* TDlgBlattTypen::MeasureInput(int Tag) const
{
    // Uses find, since a plain index access would add an empty entry for an unknown tag. Callers
    // get null for such a tag.
    const auto It = FInputs.find(Tag);
    return It == FInputs.end() ? nullptr : It->second;
}

// Returns a writable reference into FCopy, in tenths of a millimetre, for both loading and
// storing. Several tags share one field because only one page is in use at a time: tags 3, 13 and
// 38 are all Positions[0].X.
float& TDlgBlattTypen::Field(int Tag) const
{
    TBlattInfo& S = *FCopy;
    switch (Tag) {
    case 1:
        return S.Label.OuterDiameter;
    case 2:
        return S.Label.HoleDiameter;
    case 3: case 13: case 19: case 25: case 29: case 34: case 38:
        return S.Positions[0].X;
    case 4: case 14: case 20: case 26: case 30: case 35: case 39:
        return S.Positions[0].Y;
    case 5: case 15: case 21: case 23:
        return S.Positions[1].X;
    case 6: case 16: case 22: case 24:
        return S.Positions[1].Y;
    case 7:
        return S.Positions[2].X;
    case 8:
        return S.Positions[2].Y;
    case 9:
        return S.Inlay.Width;
    case 10:
        return S.Inlay.Height;
    case 11:
        return S.Inlay.SpineLeft;
    case 12:
        return S.Inlay.SpineRight;
    case 17:
        return S.Cover.Width;
    case 18:
        return S.Cover.Height;
    case 27:
        return S.Booklet.PageWidth;
    case 28:
        return S.Booklet.PageHeight;
    case 31:
        return S.Sleeve.Width;
    case 32:
        return S.Sleeve.Height;
    case 33:
        return S.Sleeve.GlueFlapWidth;
    case 36:
        return S.Width;
    case 37:
        return S.Height;
    case 40:
        return S.Disc.OuterDiameter;
    // Tag 41 lands here, and so would any tag without a case, so a new measure needs its own case
    // above.
    default:
        return S.Disc.InnerDiameter;
    }
}

bool TDlgBlattTypen::Execute(TBlattInfo& Sheet, QWidget* Parent)
{
    TDlgBlattTypen Dialog(Parent);
    return Dialog.Run(Sheet);
}

bool TDlgBlattTypen::Run(TBlattInfo& Sheet)
{
    // Kept for the comparison in Accept. The caller's sheet stays untouched until the dialog has
    // been accepted.
    FOriginal = &Sheet;
    FCopy = TBlattInfo::CreateCopy(&Sheet);
    // Filling the controls fires their change handlers. Without this flag they would write into
    // the copy through shared fields and mark it as changed.
    FLoading = true;
    EdtBezeichnung->setText(Sheet.Name);
    RB_DINA4->setChecked(Sheet.PaperFormat != 2);
    RB_DINA5->setChecked(Sheet.PaperFormat == 2);
    // Qt does not let setChecked(false) clear the checked button of an exclusive pair, hence the
    // helper. StoreNameAndPaper takes the state with neither button checked as the sign to keep
    // the sheet's own size.
    if (Sheet.PaperFormat == 0 && Sheet.Kind != skDisc) {
        // Stock of another paper (US Letter): neither button, so that the
        // paper stays until the user picks one.
        for (QRadioButton* B : {RB_DINA4, RB_DINA5})
            UncheckRadioButton(B);
    }
    setWindowTitle(Sheet.Id == -1 ? QStringLiteral("Blatt-Aufteilung definieren:")
                                  : QStringLiteral("Blatt-Aufteilung ändern:"));
    TxtBlattTyp->setText(BlattKindName(Sheet.Kind));
    // The kind is limited to the existing pages, so an unexpected value still shows one of them.
    PCBlattTyp->setCurrentIndex(std::clamp(Sheet.Kind, 0, BlattKindCount - 1));
    PnSeitenFormat->setVisible(Sheet.Kind != skDisc);
    LoadKindPage();
    FLoading = false;
    // Runs after loading, when the kind's values are settled, and brings orientation and paper
    // size of the copy and the preview page into line.
    SyncPreviewPaper();
    BtnUebernehmen->setEnabled(!Sheet.Name.trimmed().isEmpty());
    // Reset last, since the steps before may have touched the measure tag or the change mark.
    FMeasureTag = 0;
    FChanged = false;
    if (exec() != QDialog::Accepted)
        return false;
    Sheet.Assign(*FCopy);
    return true;
}

void TDlgBlattTypen::LoadKindPage()
{
    const TBlattInfo& S = *FCopy;
    // Fills all inputs, including those of pages that are not shown: 1170 in the sheet appears as
    // 117.0. Inputs that share a field get the same value.
    for (auto& [Tag, Input] : FInputs)
        Input->SetValue(Field(Tag) / 10.0);
    CBInlayInnen->clear();
    CBInlayInnen->addItems({QStringLiteral("Nein"), QStringLiteral("auf Rückseite")});
    switch (S.Kind) {
    case skLabel:
        IILabelAnzahl->SetValue(std::clamp(S.Count, 1, 3));
        break;
    case skInlay:
        // Index 2, folding over, exists for inlay sheets alone, which is why the combination below
        // limits the mode to 0 and 1.
        CBInlayInnen->addItem(QStringLiteral("durch umfalten"));
        CBInlayInnen->setCurrentIndex(std::clamp(S.Inlay.InnerSideMode, 0, 2));
        IIInlayAnzahl->SetValue(std::clamp(S.Count, 1, 2));
        break;
    case skCover:
        (S.Cover.BackSide ? RBCCardRueckJa : RBCCardRueckNein)->setChecked(true);
        IICCardAnzahl->SetValue(std::clamp(S.Count, 1, 2));
        break;
    case skKombi:
        // The inlay and the cover panel move into the combination's groups;
        // folding over is not offered there.
        static_cast<QVBoxLayout*>(GBKombiInlay->layout())->insertWidget(0, PnInlay);
        static_cast<QVBoxLayout*>(GBKombiCCard->layout())->insertWidget(0, PnCCard);
        CBInlayInnen->setCurrentIndex(std::clamp(S.Inlay.InnerSideMode, 0, 1));
        (S.Cover.BackSide ? RBCCardRueckJa : RBCCardRueckNein)->setChecked(true);
        break;
    case skBooklet:
        (S.Booklet.InnerPages ? RBBookletInnenJa : RBBookletInnenNein)->setChecked(true);
        break;
    case skSleeve:
        CBOeffnung->setCurrentIndex(std::min<int>(S.Sleeve.OpeningSide, 2));
        CBLaschenForm->setCurrentIndex(std::min<int>(S.Sleeve.FlapCorners, 2));
        break;
    case skDisc:
        (S.Disc.DiscType == 1 ? RBCDMiniDisk : RBCDNormal)->setChecked(true);
        // Set directly, because the handler of the radio buttons does nothing while FLoading is
        // set.
        FInputs[40]->SetMax(S.Disc.DiscType == 1 ? 79 : 119);
        break;
    default:
        break;
    }
    UpdateEnabling();
}

// Enables what the current count and mode allow, and also copies the count from its input into the
// sheet. It must therefore run after each change of a count or of the inner side mode. Kinds
// without a count input keep the count they have.
void TDlgBlattTypen::UpdateEnabling()
{
    TBlattInfo& S = *FCopy;
    switch (S.Kind) {
    case skLabel:
        S.Count = IILabelAnzahl->Value();
        GBLabel2->setEnabled(S.Count > 1);
        GBLabel3->setEnabled(S.Count == 3);
        break;
    case skInlay: {
        // Folding over makes one item of the sheet.
        const bool Folded = S.Inlay.InnerSideMode == 2;
        // The input keeps its number while folding over forces one item. With 2 entered, folding
        // stores 1, and choosing another mode brings the 2 back.
        S.Count = Folded ? 1 : IIInlayAnzahl->Value();
        LblInlayAnzahl->setEnabled(!Folded);
        IIInlayAnzahl->setEnabled(!Folded);
        GBInlay2->setEnabled(!Folded && S.Count == 2);
        break;
    }
    case skCover:
        S.Count = IICCardAnzahl->Value();
        GBCCard2->setEnabled(S.Count == 2);
        break;
    default:
        break;
    }
}

// Stores the value and refreshes what depends on it: tags 36 and 37 resize the preview page, and a
// new cover width may change the orientation. For the latter the stored Landscape is compared with
// a fresh IsLandscape(), and the paper is worked out again only if they differ.
void TDlgBlattTypen::MeasureEdited(int Tag, double Value)
{
    if (FLoading)
        return;
    // From millimetres to the sheet's tenths: 12.5 becomes 125.
    Field(Tag) = float(Value * 10);
    // Makes the edited measure the visible one even if its input did not report the focus before.
    FMeasureTag = Tag;
    FChanged = true;
    // The tray is the preview's page.
    if (Tag == 36 || Tag == 37)
        Preview->SetUserPage(Round(FCopy->Height / 10.0), Round(FCopy->Width / 10.0), 0, 0);
    // A cover card too wide for the upright sheet turns the paper.
    if (Tag == 17 && FCopy->Kind == skCover && (FCopy->Landscape != 0) != FCopy->IsLandscape())
        SyncPreviewPaper();
    Preview->InvalidatePage();
}

void TDlgBlattTypen::SetMeasureTag(int Tag)
{
    FMeasureTag = Tag;
    Preview->InvalidatePage();
}

void TDlgBlattTypen::StoreNameAndPaper()
{
    TBlattInfo& S = *FCopy;
    S.Name = EdtBezeichnung->text();
    // Decided before the size, since both branches below turn width and height by it.
    S.Landscape = S.IsLandscape() ? 1 : 0;
    // For a printable disc, width and height are the tray's own measures from tags 36 and 37 and
    // must not be replaced by a paper size.
    if (S.Kind == skDisc)
        return;
    if (!RB_DINA4->isChecked() && !RB_DINA5->isChecked()) {
        // A paper of its own keeps its size, turned with the sheet.
        const float Short = std::min(S.Width, S.Height), Long = std::max(S.Width, S.Height);
        S.Width = S.Landscape ? Long : Short;
        S.Height = S.Landscape ? Short : Long;
        return;
    }
    // Format 1 is A4 and 2 is A5, the same values Run reads to check the buttons.
    S.PaperFormat = RB_DINA5->isChecked() ? 2 : 1;
    const TGPSizeF Size = PaperFormatSize(S.PaperFormat, S.Landscape != 0);
    S.Width = Size.Width;
    S.Height = Size.Height;
}

void TDlgBlattTypen::SyncPreviewPaper()
{
    StoreNameAndPaper();
    // The preview's page is the paper, or the tray of printable discs.
    Preview->SetUserPage(Round(FCopy->Height / 10.0), Round(FCopy->Width / 10.0), 0, 0);
    Preview->InvalidatePage();
}

void TDlgBlattTypen::PaintPreview(QPainter& Canvas)
{
    TMyGraphics G(&Canvas, false, false);
    FCopy->DrawPreview(G);
    if (FMeasureTag == 0)
        return;
    // DrawMeasure works out a sleeve's lines for an opening at the top. For an opening on the left
    // or right the drawing is turned by 90 degrees about the sheet's centre, and the saved state
    // is restored so that the turn does not outlast this call.
    const TGPGraphicsState State = G.Save();
    if (FCopy->Kind == skSleeve) {
        if (FCopy->Sleeve.OpeningSide == 0)
            FCopy->RotateAboutSheetCentre(G, -90);
        else if (FCopy->Sleeve.OpeningSide == 2)
            FCopy->RotateAboutSheetCentre(G, 90);
    }
    DrawMeasure(G, FMeasureTag);
    G.Restore(State);
}

// Draws the dimension line of one measure in sheet coordinates, tenths of a millimetre from the
// top left corner. The tray measures are handled first and return; for the others the first switch
// finds the item's position and size, and the second places the line on it.
void TDlgBlattTypen::DrawMeasure(TGPGraphics& G, int Tag) const
{
    const TBlattInfo& S = *FCopy;
    if (Tag >= 36) {
        // The tray, and the disc in the tray turned by 180 degrees.
        if (Tag == 36) {
            // Runs 5 mm inside the tray's upper edge over the full width; the height line below
            // does the same at the left edge.
            ArrowLine(G, 0, 50, S.Width, 50);
            return;
        }
        if (Tag == 37) {
            ArrowLine(G, 50, 0, 50, S.Height);
            return;
        }
        const TGPGraphicsState State = G.Save();
        // Moves the origin to the lower right corner and turns both axes, so x and y count from
        // the right and bottom edges, as the captions of the inputs say. On a tray 1400 wide, a
        // centre at 650 lies 750 from the left.
        G.TranslateTransform(S.Width, S.Height);
        G.RotateTransform(180);
        const float Cx = S.Positions[0].X, Cy = S.Positions[0].Y;
        if (Tag == 38)
            ArrowLine(G, 0, Cy, Cx, Cy);
        else if (Tag == 39)
            ArrowLine(G, Cx, 0, Cx, Cy);
        else {
            // Tag 40 is the outer diameter and the remaining tag 41 the inner one; the line runs
            // through the disc's centre.
            const float D = Tag == 40 ? S.Disc.OuterDiameter : S.Disc.InnerDiameter;
            ArrowLine(G, Cx - D / 2, Cy, Cx + D / 2, Cy);
        }
        G.Restore(State);
        return;
    }

    // The item the input belongs to.
    int Position = 0;
    float W = 0, H = 0;
    switch (Tag) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
        // Tags 1 to 4, both diameters included, are shown on the first label, 5 and 6 on the
        // second, 7 and 8 on the third.
        Position = Tag <= 4 ? 0 : (Tag <= 6 ? 1 : 2);
        W = H = S.Label.OuterDiameter;
        break;
    case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 25: case 26:
        Position = Tag == 15 || Tag == 16 ? 1 : 0;
        W = S.Inlay.Width;
        H = S.Inlay.Height;
        break;
    case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24:
        // On a combination sheet the cover is item 1, so its width and height, tags 17 and 18, are
        // drawn there. On a pure cover sheet they are drawn on item 0.
        Position = Tag >= 21 || ((Tag == 17 || Tag == 18) && S.Kind == skKombi) ? 1 : 0;
        W = S.Cover.Width;
        H = S.Cover.Height;
        break;
    case 27: case 28: case 29: case 30:
        // An open booklet is two pages side by side: a page width of 1200 gives an item 2400 wide.
        // The width line for tag 27 still covers one page.
        W = 2 * S.Booklet.PageWidth;
        H = S.Booklet.PageHeight;
        break;
    default:
        W = S.Sleeve.Width;
        H = S.Sleeve.Height;
        break;
    }
    const float L = S.Positions[size_t(Position)].X, T = S.Positions[size_t(Position)].Y;
    switch (Tag) {
    case 3: case 5: case 7: case 13: case 15: case 19: case 21: case 23: case 25: case 29: case 34:
        // The left distance runs from the sheet's edge to the item at half the item's height.
        ArrowLine(G, 0, T + H / 2, L, T + H / 2);
        break;
    case 24:
        // Drawn as a span, which stays readable for a short distance because its arrows then move
        // outside.
        Span(G, L + W / 2, 0, L + W / 2, T);
        break;
    case 4: case 6: case 8: case 14: case 16: case 20: case 22: case 26: case 30: case 35:
        ArrowLine(G, L + W / 2, 0, L + W / 2, T);
        break;
    case 9: case 17: case 31:
        // Overall widths lie at a quarter of the height and heights at a quarter of the width,
        // away from the centre lines used for the distances.
        ArrowLine(G, L, T + H / 4, L + W, T + H / 4);
        break;
    case 27:
        ArrowLine(G, L, T + H / 4, L + S.Booklet.PageWidth, T + H / 4);
        break;
    case 10: case 18: case 28: case 32:
        ArrowLine(G, L + W / 4, T, L + W / 4, T + H);
        break;
    case 1:
        ArrowLine(G, L, T + H / 2, L + W, T + H / 2);
        break;
    case 2: {
        // The hole is centred in the label: with 1170 outside and 410 inside, the line runs from
        // 380 to 790 behind the label's left edge.
        const float Hole = S.Label.HoleDiameter;
        ArrowLine(G, L + (W - Hole) / 2, T + H / 2, L + (W - Hole) / 2 + Hole, T + H / 2);
        break;
    }
    case 11:
        Span(G, L, T + H / 4, L + S.Inlay.SpineLeft, T + H / 4);
        break;
    case 12:
        Span(G, L + W - S.Inlay.SpineRight, T + H / 4, L + W, T + H / 4);
        break;
    case 33:
        // The glue flap lies outside the sleeve, so the span ends at the sleeve's left edge and
        // begins one flap width before it.
        Span(G, L - S.Sleeve.GlueFlapWidth, T + H / 4, L, T + H / 4);
        break;
    default:
        break;
    }
}

void TDlgBlattTypen::TestPrint()
{
    const bool Disc = FCopy->Kind == skDisc;
    // The same check of the printer as before every print: the disc printer
    // is chosen first when it is not set up or gone.
    if (!CheckPrintPrinter(FCopy->Kind, this))
        return;
    TPrinter& Printer = SharedPrinter();
    // Read before the disc branch selects another printer, so that TRestore can bring this one
    // back.
    const int Remembered = Printer.GetPrinterIndex();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // The printer selection, the dialog and the cursor come back on every
    // way out.
    struct TRestore
    {
        TDlgBlattTypen* Dialog;
        TPrinter& Printer;
        int Index;
        ~TRestore()
        {
            // Still printing at this point means that an exception ended the job before EndDoc, so
            // the job is dropped.
            if (Printer.Printing())
                Printer.Abort();
            // The destructor may run while an exception is passing through, and a second one
            // leaving it would end the program. A printer that cannot be selected again is
            // therefore ignored, and the dialog and the cursor still come back.
            try {
                if (Index >= 0 && Printer.GetPrinterIndex() != Index)
                    Printer.SetPrinterIndex(Index);
            } catch (...) {
            }
            Dialog->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } Restore{this, Printer, Remembered};

    Printer.Title = QStringLiteral("Testdruck - Mervalo");
    if (Disc) {
        // The printer is selected first, so that orientation, bin, medium and paper size apply to
        // it and not to the one chosen before.
        Printer.SetPrinterName(ProgramSettings.DiscPrinter);
        Printer.SetOrientation(TPrinterOrientation::Portrait);
        Printer.SetPaperBin(ProgramSettings.DiscSource);
        Printer.SetMediaType(ProgramSettings.DiscMedium);
        Printer.SetPaperSize(ProgramSettings.DiscFormat);
    } else {
        Printer.SetOrientation(FCopy->IsLandscape() ? TPrinterOrientation::Landscape
                                                    : TPrinterOrientation::Portrait);
    }
    // Tenths of a millimetre again, so the sheet draws on the printer with the same numbers as in
    // the preview.
    Printer.SetUnits(puTenthMM);
    Printer.BeginDoc();
    {
        // The drawing object lives in this block alone and is gone before EndDoc closes the
        // document.
        auto G = TMyGraphics::CreateForPrinter(Printer, false);
        if (Disc)
            FCopy->DrawDiscTestPattern(*G);
        else
            FCopy->DrawPreview(*G);
    }
    Printer.EndDoc();
}

void TDlgBlattTypen::Accept()
{
    // The input with the focus may hold text that has not been stored yet. If it cannot be taken
    // over, the dialog stays open.
    if (!CommitActiveInput(focusWidget()))
        return;
    if (EdtBezeichnung->text().trimmed().isEmpty())
        return;
    // Name and paper enter the copy before the comparison below, or a changed name alone would go
    // unnoticed.
    StoreNameAndPaper();
    // Only a sheet type that differs from the one at opening counts as
    // changed; the caller then writes nothing.
    FChanged = !(*FCopy == *FOriginal);
    if (FChanged)
        accept();
    else
        reject();
}
