/*
 * Edits a frame pattern made of two excursions from a base line, each with a way out, a plateau
 * and a way back. Execute loads the caller's pattern into the working copy FWork, runs the dialog
 * and writes the result back only on acceptance. Each control's handler changes FWork and requests
 * repaints, and the schematic, the preview and the drop-down lists are drawn from FWork. FLoading
 * silences the handlers while the program itself sets control values. ExcursionUp and
 * AddTransition supply the direction and the shape of the excursions for the drawings here.
 */
#include "dialogs/fields/TDlgRahmenMuster.h"

#include "controls/ComboBoxes.h"
#include "controls/NumInputs.h"
#include "controls/TImgButton.h"
#include "dialogs/fields/RecordDialogButtons.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/frames/FrameControls.h"
#include "document/FramePatterns.h"
#include "foundation/drawing/NamedColors.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

// One cubic piece of a transition in the unit square, y upward.
struct TPiece
{
    // C1 and C2 are the control points, P is the end. The start is not stored: it is the end of
    // the piece before, or (0, 0) for the first.
    QPointF C1, C2, P;
};

// The path of a transition leaving the base line upward, from (0, 0) to
// (1, 1); a straight piece has its control points at its ends.
std::vector<TPiece> LeavingPieces(int Kind)
{
    // With control points at From and To the cubic is a straight line, so straight and curved
    // pieces go through the same cubicTo calls.
    const auto Line = [](QPointF From, QPointF To) { return TPiece{From, To, To}; };
    switch (Kind) {
    case 1: return {Line({0, 0}, {0, 0.5}), Line({0, 0.5}, {0.5, 1}), Line({0.5, 1}, {1, 1})};
    // A staircase of two steps: up to half height, across to the middle, up to full height, across
    // to the end.
    case 2:
        return {Line({0, 0}, {0, 0.5}), Line({0, 0.5}, {0.5, 0.5}), Line({0.5, 0.5}, {0.5, 1}),
                Line({0.5, 1}, {1, 1})};
    // A control point straight above the start makes the curve leave vertically, one level with
    // the end makes it arrive horizontally. Kind 4 does the reverse, and kinds 5 and 6 are the
    // same two shapes with a tighter bend.
    case 3: return {{{0, 0.5}, {0.5, 1}, {1, 1}}};
    case 4: return {{{0.5, 0}, {1, 0.5}, {1, 1}}};
    case 5: return {{{0, 1}, {0, 1}, {1, 1}}};
    case 6: return {{{1, 0}, {1, 0}, {1, 1}}};
    case 7: return {{{0, 1}, {1, 0}, {1, 1}}};
    case 8: return {{{1, 0}, {0, 1}, {1, 1}}};
    // Control points outside the unit square make the curve swing back: its height climbs to about
    // 0.72, falls to about 0.28 and then reaches 1. Kind 10 does the same sideways.
    case 9: return {{{0, 2}, {1, -1}, {1, 1}}};
    case 10: return {{{2, 0}, {-1, 1}, {1, 1}}};
    default: return {Line({0, 0}, {1, 1})};
    }
}

// Limits in percent for the parts A to H. B, D, F and H are the transitions; C, E and G lie
// between them, and A leads in. A part other than A may be negative, which lets the pattern run
// backwards there. PartAllowed narrows these limits further through the sum.
const int PartMin[8] = {0, -90, -50, -90, -50, -90, -50, -90};
const int PartMax[8] = {50, 150, 70, 150, 70, 150, 70, 150};
const char* const PartNames[8] = {"IntInputA", "IntInputB", "IntInputC", "IntInputD",
                                  "IntInputE", "IntInputF", "IntInputG", "IntInputH"};
const char* const RiseNames[4] = {"CBSteigB", "CBSteigD", "CBSteigF", "CBSteigH"};

// Schematic geometry: the cells of the nine parts start at x 12 + 48 k.
constexpr int CellLeft = 12;
// The last cell, that of part I, ends at 12 + 9 * 48 = 444, the x at which PaintSchematic closes
// its line.
constexpr int CellWidth = 48;
constexpr int TopLine = 37;
// The excursion levels lie 23 pixels above and below the base line.
constexpr int BaseLine = 60;
constexpr int BottomLine = 83;

// Draws pattern type Type as the list shows it.
void DrawTypeItem(QPainter& P, const QRect& Item, int Type)
{
    const QRect R = Item.adjusted(3, 3, -3, -3);
    const int L = R.left(), M = R.center().y();
    // p is the level of the first excursion, q that of the second. For type 0 the first goes to
    // the top and the second to the bottom of the item.
    const int p = ExcursionUp(Type, false) ? R.top() : R.bottom();
    const int q = ExcursionUp(Type, true) ? R.top() : R.bottom();
    const QPoint Points[] = {{L, M}, {L + 10, M}, {L + 20, p}, {L + 30, p}, {L + 40, M},
                             {L + 50, M}, {L + 60, q}, {L + 70, q}, {L + 80, M}, {R.right(), M}};
    P.drawPolyline(Points, 10);
}

} // namespace

bool ExcursionUp(int Type, bool Second)
{
    // Type 0 goes up then down, type 1 down then up, type 2 up twice. Type 3 and any other number
    // give down twice.
    return Second ? (Type == 1 || Type == 2) : (Type == 0 || Type == 2);
}

// Appends one transition to Path, whose current point must already be its start: (X0, Base) when
// leaving, (X0, Peak) when returning. The path ends at X1 on the other level.
void AddTransition(QPainterPath& Path, int Kind, bool Leaving, double X0, double X1, double Base, double Peak)
{
    std::vector<TPiece> Pieces = LeavingPieces(Kind);
    // In unit coordinates from (0, 0) to (1, 1); a return is the leaving
    // path mirrored from left to right, run from (0, 1) to (1, 0).
    const auto Map = [&](QPointF U) {
        // Peak may lie above or below Base, as the sign of their difference turns the shape over.
        // With Base 60, half height maps to 48.5 for a Peak of 37 and to 71.5 for a Peak of 83.
        if (!Leaving)
            U.setX(1 - U.x());
        return QPointF(X0 + U.x() * (X1 - X0), Base - U.y() * (Base - Peak));
    };
    if (Leaving) {
        for (const TPiece& Piece : Pieces)
            Path.cubicTo(Map(Piece.C1), Map(Piece.C2), Map(Piece.P));
        return;
    }
    // Run backwards: each piece from its end to its start.
    QPointF Start(0, 0);
    // Running backwards needs the start of each piece, which is just the end of the one before, so
    // the starts are collected first.
    std::vector<QPointF> Starts;
    for (const TPiece& Piece : Pieces) {
        Starts.push_back(Start);
        Start = Piece.P;
    }
    // A cubic run from its end to its start is the same curve with its control points swapped. The
    // index is unsigned, so the test and the decrement share one expression and the loop stops
    // after piece 0.
    for (size_t I = Pieces.size(); I-- > 0;)
        Path.cubicTo(Map(Pieces[I].C2), Map(Pieces[I].C1), Map(Starts[I]));
}

TDlgRahmenMuster::TDlgRahmenMuster(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("DlgRahmenMuster"));
    setWindowTitle(QStringLiteral("Rahmen-Muster bearbeiten ..."));
    FMsgRangeError = MakeRangeErrorMessage(this);
    FMsgRangeError->Position = poActiveCenter;

    DBType = new TMyComboBox(this);
    DBType->setObjectName(QStringLiteral("DBType"));
    DBType->SetStyle(csOwnerDrawFixed);
    DBType->SetItemHeight(26);
    DBType->setMinimumWidth(140);
    for (int Type = 0; Type < 4; ++Type)
        DBType->AddItem(QString::number(Type), Type);
    DBType->OnDrawItem = [](TMyComboBox* Box, QPainter& P, int Index, const QRect& R, TOwnerDrawState State) {
        // The closed box shows its entry in normal colours; the highlight is for the open list.
        // The background is filled before the index test, so an empty box is painted over too.
        const bool Selected = (State & odSelected) && !(State & odComboBoxEdit);
        P.fillRect(R, Box->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
        if (Index < 0)
            return;
        P.setPen(QPen(Box->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text), 2));
        DrawTypeItem(P, R, Index);
    };
    FILaenge = MakeFloatInput(this, "FILaenge", 1.0, 50.0, 1.0, 1);
    CBDynamisch = new QCheckBox(QStringLiteral("Muster-Länge dynamisch ausgleichen"), this);
    CBDynamisch->setObjectName(QStringLiteral("CBDynamisch"));

    PnMTypeA = new TPaintBox(this, "PnMTypeA");
    PnMTypeA->OnPaint = [this](TPaintBox*, QPainter& P) { PaintSchematic(P); };
    PnMTypeA->setFixedSize(540, 150);
    for (int Part = 0; Part < 8; ++Part) {
        TIntInput* Input = MakeIntInput(PnMTypeA, PartNames[Part], PartMin[Part], PartMax[Part], 1);
        Input->setFixedSize(46, 20);
        // Each input fits between the red lines of its cell: part C starts at x 109 and is 46
        // wide, between the lines at 108 and 156.
        Input->move(CellLeft + 1 + CellWidth * Part, 6);
        IntInput[size_t(Part)] = Input;
    }
    Txt1I = new QLabel(PnMTypeA);
    Txt1I->setObjectName(QStringLiteral("Txt1I"));
    Txt1I->setAlignment(Qt::AlignCenter);
    Txt1I->setGeometry(CellLeft + 1 + CellWidth * 8, 6, 46, 20);
    auto* Percent = new QLabel(QStringLiteral("in % der Muster-Länge"), PnMTypeA);
    Percent->setGeometry(CellLeft + CellWidth * 6, 128, 190, 18);
    Percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FIHoeheO = MakeFloatInput(PnMTypeA, "FIHoeheO", 0.0, 10.0, 0.1, 1);
    FIHoeheO->setFixedSize(54, 20);
    FIHoeheO->move(458, TopLine - 10);
    FIHoeheU = MakeFloatInput(PnMTypeA, "FIHoeheU", 0.0, 10.0, 0.1, 1);
    FIHoeheU->setFixedSize(54, 20);
    FIHoeheU->move(458, BaseLine - 10 + 12);
    // The heights 27 and 62 equal those of the two inputs, so each unit stands beside its number.
    for (auto [Input, Y] : {std::pair{FIHoeheO, TopLine - 10}, std::pair{FIHoeheU, BaseLine + 2}}) {
        auto* Unit = new QLabel(QStringLiteral("mm"), PnMTypeA);
        Unit->setGeometry(514, Y, 26, 20);
    }
    for (int Rise = 0; Rise < 4; ++Rise) {
        auto* Box = new TMyComboBox(PnMTypeA);
        Box->setObjectName(QString::fromLatin1(RiseNames[Rise]));
        Box->SetStyle(csOwnerDrawFixed);
        Box->SetItemHeight(21);
        for (int Kind = 0; Kind <= 10; ++Kind)
            Box->AddItem(QString(QChar('A' + Kind)), Kind);
        // The four boxes stand under cells 1, 3, 5 and 7, that is under B, D, F and H, at x 60,
        // 156, 252 and 348.
        Box->setGeometry(CellLeft + CellWidth * (1 + 2 * Rise), 96, CellWidth, 26);
        Box->SetDropDownWidth(60);
        Box->OnDrawItem = [this, Rise](TMyComboBox* B, QPainter& P, int Index, const QRect& Item, TOwnerDrawState State) {
            const bool Selected = (State & odSelected) && !(State & odComboBoxEdit);
            P.fillRect(Item, B->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
            if (Index < 0)
                return;
            QRect R = Item.adjusted(2, 2, -2, -2);
            // Cuts both sides to get a nearly square drawing area: an item of 60 by 21 leaves 56
            // by 17, the cut is 19, and the width becomes 18.
            const int Cut = (R.width() - R.height()) / 2;
            R.adjust(Cut, 0, -Cut, 0);
            // B and F leave the base line, D and H return to it.
            const bool Leaving = Rise % 2 == 0;
            // The entries show the transition in its real direction, so they depend on the pattern
            // type and on which excursion the box belongs to.
            const bool Up = ExcursionUp(FWork.PatternType, Rise >= 2);
            const double Base = Up ? R.bottom() : R.top();
            const double Peak = Up ? R.top() : R.bottom();
            // The path starts where AddTransition expects it, on the base line for a way out and
            // at the peak for a way back.
            QPainterPath Path(QPointF(R.left(), Leaving ? Base : Peak));
            AddTransition(Path, Index, Leaving, R.left(), R.right(), Base, Peak);
            P.setRenderHint(QPainter::Antialiasing);
            P.setPen(QPen(B->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text), 2));
            P.setBrush(Qt::NoBrush);
            P.drawPath(Path);
        };
        CBSteig[size_t(Rise)] = Box;
    }
    PaintBox1 = new TPaintBox(this, "PaintBox1");
    PaintBox1->OnPaint = [this](TPaintBox*, QPainter& P) { PaintPreview(P); };
    PaintBox1->setFixedSize(540, 90);

    const TRecordDialogButtons Buttons = MakeRecordDialogButtons(this, 174);
    BtnUebernehmen = Buttons.BtnUebernehmen;
    BtnVerwerfen = Buttons.BtnVerwerfen;
    BtnHilfe = Buttons.BtnHilfe;

    auto* Top = new QGridLayout;
    Top->addWidget(new QLabel(QStringLiteral("Muster-Typ:"), this), 0, 0);
    Top->addWidget(DBType, 0, 1);
    Top->addWidget(new QLabel(QStringLiteral("Muster-Länge (in mm):"), this), 0, 2, Qt::AlignRight);
    Top->addWidget(FILaenge, 0, 3);
    Top->addWidget(CBDynamisch, 1, 2, 1, 2);
    Top->setColumnStretch(1, 1);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(Top);
    Outer->addWidget(PnMTypeA);
    Outer->addWidget(PaintBox1);
    Outer->addLayout(Buttons.Row);

    std::vector<TCustomInput*> Inputs{FILaenge, FIHoeheO, FIHoeheU};
    for (TIntInput* Input : IntInput)
        Inputs.push_back(Input);
    for (TCustomInput* Input : Inputs) {
        ReportRange(Input, FMsgRangeError.get());
        Input->SetCancelButton(BtnVerwerfen);
        Input->SetAcceptReturn(false);
    }

    connect(DBType, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (FLoading || Index < 0)
            return;
        FWork.PatternType = quint8(Index);
        RepaintAll();
        // RepaintAll leaves these boxes out, yet their drawings turn over with the pattern type.
        for (TMyComboBox* Box : CBSteig)
            Box->update();
    });
    connect(CBDynamisch, &QCheckBox::clicked, this, [this](bool Checked) {
        if (FLoading)
            return;
        FWork.Dynamic = Checked;
        PaintBox1->update();
    });
    // Ties an input in millimetres to a member of FWork in tenths: 12.5 mm is stored as 125. The
    // member pointer lets one handler serve the length and both heights.
    const auto Length = [this](TFloatInput* Input, qint32 TRMusterInfo::*Member) {
        Input->OnChangeValue = [this, Input, Member](QObject*) {
            if (FLoading)
                return;
            FWork.*Member = qint32(Round(Input->Value() * 10));
            PaintBox1->update();
        };
    };
    Length(FILaenge, &TRMusterInfo::Length);
    Length(FIHoeheO, &TRMusterInfo::HeightOut);
    Length(FIHoeheU, &TRMusterInfo::HeightIn);
    for (int Part = 0; Part < 8; ++Part) {
        TIntInput* Input = IntInput[size_t(Part)];
        // Asks the sum rule before a value changes and can refuse it. PartChanged tests the rule
        // again for values that arrive by typing.
        Input->OnBeforeChanging = [this, Part](QObject*, bool& Allow, int Value) {
            Allow = PartAllowed(Part, Value);
        };
        Input->OnChangeValue = [this, Part](QObject*) { PartChanged(Part); };
    }
    for (int Rise = 0; Rise < 4; ++Rise)
        connect(CBSteig[size_t(Rise)], &QComboBox::currentIndexChanged, this, [this, Rise](int Index) {
            if (FLoading || Index < 0)
                return;
            FWork.Rises[size_t(Rise)] = quint8(Index);
            RepaintAll();
        });
}

TDlgRahmenMuster::~TDlgRahmenMuster() = default;

// Returns true and changes Pattern only if the dialog ends with result 6. Any other end leaves the
// caller's pattern as it was.
bool TDlgRahmenMuster::Execute(TRMusterInfo& Pattern, QWidget* Parent)
{
    TDlgRahmenMuster Dialog(Parent);
    Dialog.Load(Pattern);
    if (Dialog.exec() != 6)
        return false;
    Pattern = Dialog.Result();
    return true;
}

void TDlgRahmenMuster::Load(const TRMusterInfo& Pattern)
{
    // FWork is complete before the first control is set, because the drawings and ShowRest read it
    // and not the controls.
    FWork = Pattern;
    FLoading = true;
    // A type outside 0 to 3 is shown as entry 0. FWork keeps the stored number, since the handler
    // does nothing during loading; the rises below work alike with their limit of 10.
    DBType->setCurrentIndex(FWork.PatternType < 4 ? FWork.PatternType : 0);
    CBDynamisch->setChecked(FWork.Dynamic);
    FILaenge->SetValue(FWork.Length / 10.0);
    for (int Part = 0; Part < 8; ++Part)
        IntInput[size_t(Part)]->SetValue(FWork.Parts[size_t(Part)]);
    FIHoeheO->SetValue(FWork.HeightOut / 10.0);
    FIHoeheU->SetValue(FWork.HeightIn / 10.0);
    for (int Rise = 0; Rise < 4; ++Rise)
        CBSteig[size_t(Rise)]->setCurrentIndex(FWork.Rises[size_t(Rise)] <= 10 ? FWork.Rises[size_t(Rise)] : 0);
    // PartChanged returns early during loading, so the rest and the drawings have to be brought up
    // to date here.
    ShowRest();
    FLoading = false;
    RepaintAll();
}

bool TDlgRahmenMuster::PartAllowed(int Part, int Value) const
{
    // The rest I never becomes negative, and at least 6 percent are spread
    // over A to H.
    int Others = 0;
    // The stored value of the part itself is left out, as Value is to replace it.
    for (int P = 0; P < 8; ++P)
        if (P != Part)
            Others += FWork.Parts[size_t(P)];
    // With 80 percent in the other parts, values from -74 to 20 pass; 21 would make the sum 101
    // and leave -1 for part I.
    return 5 < Value + Others && Value + Others <= 100;
}

void TDlgRahmenMuster::PartChanged(int Part)
{
    if (FLoading)
        return;
    TIntInput* Input = IntInput[size_t(Part)];
    // A typed value that breaks the sum rule is refused silently.
    if (!PartAllowed(Part, Input->Value())) {
        // Puts the last accepted value back. The flag keeps this SetValue from entering the
        // handler again as a new input.
        FLoading = true;
        Input->SetValue(FWork.Parts[size_t(Part)]);
        FLoading = false;
        return;
    }
    FWork.Parts[size_t(Part)] = Input->Value();
    ShowRest();
    RepaintAll();
}

void TDlgRahmenMuster::ShowRest()
{
    int Sum = 0;
    for (qint32 Part : FWork.Parts)
        Sum += Part;
    // Parts that add up to 88 leave 12 for I.
    Txt1I->setText(QString::number(100 - Sum));
}

void TDlgRahmenMuster::RepaintAll()
{
    // The calls only request a repaint; Qt paints later, with whatever FWork holds by then.
    PnMTypeA->update();
    PaintBox1->update();
}

void TDlgRahmenMuster::PaintSchematic(QPainter& P)
{
    // Every part gets a cell of equal width here, whatever its percentage. Only the pattern type
    // and the four rises change this drawing; the true proportions belong to the preview.
    const QRect R = PnMTypeA->rect();
    P.fillRect(R, PnMTypeA->palette().color(QPalette::Window));
    qDrawShadePanel(&P, R, PnMTypeA->palette(), false, 1);
    P.fillRect(QRect(QPoint(8, 30), QPoint(450, 90)), Qt::white);
    P.setPen(Qt::blue);
    for (int Y : {TopLine, BaseLine, BottomLine})
        P.drawLine(10, Y, 456, Y);
    P.setPen(Qt::red);
    // Nine lines mark the left edges of the cells A to I, and the one at 444 closes the last.
    for (int K = 0; K <= 8; ++K)
        P.drawLine(CellLeft + CellWidth * K, 8, CellLeft + CellWidth * K, 123);
    P.drawLine(444, 29, 444, 123);

    QPainterPath Line(QPointF(CellLeft, BaseLine));
    // X is the left edge of the next cell to draw. Part A, the base line up to x 60, comes before
    // the loop.
    double X = CellLeft + CellWidth;
    Line.lineTo(X, BaseLine);
    for (int Excursion = 0; Excursion < 2; ++Excursion) {
        const double Peak = ExcursionUp(FWork.PatternType, Excursion == 1) ? TopLine : BottomLine;
        // Rises holds the way out and the way back in turn, so the first excursion uses entries 0
        // and 1 and the second 2 and 3.
        AddTransition(Line, FWork.Rises[size_t(2 * Excursion)], true, X, X + CellWidth, BaseLine, Peak);
        X += CellWidth;
        Line.lineTo(X + CellWidth, Peak);
        X += CellWidth;
        AddTransition(Line, FWork.Rises[size_t(2 * Excursion + 1)], false, X, X + CellWidth, BaseLine, Peak);
        X += CellWidth;
        Line.lineTo(Excursion == 0 ? X + CellWidth : 444, BaseLine);
        X += CellWidth;
    }
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(Qt::black, 2));
    P.setBrush(Qt::NoBrush);
    P.drawPath(Line);
}

void TDlgRahmenMuster::PaintPreview(QPainter& P)
{
    const QRect R = PaintBox1->rect();
    qDrawShadePanel(&P, R, PaintBox1->palette(), true, 1);
    const QRect Inner = R.adjusted(2, 2, -2, -2);
    // A light band shows on grey.
    P.fillRect(Inner, ColorBrightness(FWork.Colour) >= 224 ? QColor(Qt::gray) : QColor(Qt::white));
    // The model area 60 x 10 mm stretched over the box, the band from 1 mm
    // to 9 mm.
    P.save();
    // One unit is a tenth of a millimetre, the unit of the lengths in FWork. The inner area of 536
    // by 86 pixels gives factors of about 0.89 across and 0.86 down, so the axes are scaled a
    // little differently.
    P.translate(Inner.topLeft());
    P.scale(Inner.width() / 600.0, Inner.height() / 100.0);
    // The band is 80 units high and starts at 10, which leaves room above and below it. The
    // painter is restored afterwards because the shift and scale are meant for this call alone.
    DrawMusterRahmen(P, QRect(0, 10, 600, 80), FWork, 1.0);
    P.restore();
}
