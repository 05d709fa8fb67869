/*
 * Builds the two pages on which a frame's lines and its pattern bands are edited, each with a grid
 * of rows, inputs for the selected row and buttons for the list. Load hands a page its
 * TFeldRahmen, and from then on edits go straight into that object's Lines or Patterns. FSelected
 * is the list index of the selected element and its grid row is one higher, because row 0 is the
 * header. A changed input writes through Current(), repaints the grid and calls OnChange; a list
 * operation runs ListChanged and selects a row again. FLoading is set while a selection fills the
 * inputs, so that their callbacks do not write back.
 */
#include "dialogs/fields/FrameRowPages.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "controls/TDrawGrid.h"
#include "dialogs/fields/TDlgFarbenMuster.h"
#include "dialogs/fields/TDlgRahmenMuster.h"
#include "dialogs/frames/FrameControls.h"
#include "document/FrameCornerSketches.h"
#include "document/FramePatterns.h"
#include "foundation/drawing/NamedColors.h"
#include "foundation/drawing/PlatformColors.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

// Order in which the corner kinds appear in the combo box; each kind from 0 to 16 occurs once.
// Position and kind differ, for example position 4 holds kind 8, so code must go through the
// item's stored object and not its index.
const int CornerKindOrder[17] = {0, 1, 2, 3, 8, 6, 4, 9, 5, 7, 15, 16, 11, 10, 12, 13, 14};

// The values are positional and follow the member order of TRLinienInfo, so a change of that order
// changes what a new line looks like.
TRLinienInfo DefaultLinie()
{
    return TRLinienInfo{0x000000, 255, 2, 4, 0, 20};
}

// Lengths are in tenths of a millimetre: Thickness 2 is 0.2 mm, Distance 50 is 5 mm. Parts and
// PartRest together fill Length: 12 + 25 + 25 + 25 is 87, and the rest of 13 makes 100, so these
// values must be changed together.
TRMusterInfo DefaultMuster()
{
    TRMusterInfo M;
    M.PatternType = 0;
    M.Colour = 0x000000;
    M.Thickness = 2;
    M.Distance = 50;
    M.Dynamic = false;
    M.HeightOut = 25;
    M.HeightIn = 25;
    M.Length = 100;
    M.Parts = {12, 0, 25, 0, 25, 0, 25, 0};
    M.PartRest = 13;
    M.Rises = {0, 0, 0, 0};
    // The band starts in its single Colour; the three Colours below are what the colour sequence
    // dialog is given first.
    M.UseColourSequence = false;
    M.Oscillating = true;
    M.Colours = {0x0000FF, 0x00FFFF, 0x008000};
    M.ColourSpacing = 100;
    return M;
}

// The caller chooses the background through the canvas brush, which must be set before the call;
// without a brush it is white. A kind outside 0 to 16 leaves just the background, which the combo
// box uses with -1 when there is no item.
void DrawCornerSample(QPainter& Canvas, const QRect& Rect, int Kind, const QColor& Pen)
{
    Canvas.fillRect(Rect, Canvas.brush().style() == Qt::NoBrush ? QBrush(Qt::white) : Canvas.brush());
    if (Kind < 0 || Kind > 16)
        return;
    // The sketch is square and centred, with the height as its side: in a rectangle 50 wide and 21
    // high it starts (50 - 21) / 2 = 14 pixels from the left.
    const int Side = Rect.height();
    const QRect Square(Rect.left() + (Rect.width() - Side) / 2, Rect.top(), Side, Side);
    Canvas.save();
    Canvas.setPen(QPen(Pen, 1));
    DrawCornerSketch(Canvas, Square.adjusted(1, 1, -1, -1), Kind);
    Canvas.restore();
}

void DrawRaisedCell(QPainter& Canvas, const QColor& Colour, const QRect& Rect)
{
    // The fill has to be done here, since qDrawShadePanel without a fill brush draws just the
    // edge.
    Canvas.fillRect(Rect, Colour);
    QPalette Palette;
    Palette.setColor(QPalette::Button, Colour);
    qDrawShadePanel(&Canvas, Rect, Palette, false, 1);
}

namespace {

constexpr int RowLabelInset = 5;

// The length texts of the grids: "%.1f mm" right-aligned 5 pixels in.
void DrawLength(QPainter& P, const QRect& R, qint32 Tenths)
{
    P.drawText(R.adjusted(0, 0, -RowLabelInset, 0), Qt::AlignRight | Qt::AlignVCenter,
               FormatFloat(QStringLiteral("0.0"), Tenths / 10.0) + QStringLiteral(" mm"));
}

// The colour cell of one colour: grey behind a light colour, else white,
// and a 5-pixel line across the middle.
void DrawColourLine(QPainter& P, const QRect& Cell, quint32 Colour)
{
    const QRect R = Cell.adjusted(2, 2, -2, -2);
    P.fillRect(R, ColorBrightness(Colour) >= 224 ? QColor(Qt::gray) : QColor(Qt::white));
    const int Y = R.center().y();
    // A QRect made from two points includes both, so Y - 2 to Y + 2 gives the five pixels.
    P.fillRect(QRect(QPoint(R.left() + 3, Y - 2), QPoint(R.right() - 4, Y + 2)), PlatformQColor(Colour));
}

// The fixed cells: the header captions and "Linie %d" in the first column.
bool DrawFixedCell(TDrawGrid* G, QPainter& P, int Col, int Row, const QRect& R, const QStringList& Captions)
{
    // False tells the caller that this is a data cell it still has to draw; true means the cell is
    // finished.
    if (Row > 0 && Col > 0)
        return false;
    DrawRaisedCell(P, G->palette().color(QPalette::Button), R);
    P.setPen(G->palette().color(QPalette::ButtonText));
    if (Row == 0)
        P.drawText(R, Qt::AlignCenter, Captions.value(Col));
    else
        P.drawText(R.adjusted(RowLabelInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Linie %1").arg(Row));
    return true;
}

// The background of a data cell; the pen is set for its text.
void DrawDataBackground(TDrawGrid* G, QPainter& P, const QRect& R, unsigned State)
{
    // Runs before the cell's content, as it paints over the whole cell. The corner column also
    // takes its sketch colour from the pen set here.
    const bool Selected = State & dgSelected;
    P.fillRect(R, G->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
    P.setPen(G->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text));
}

// Makes a grid with one fixed header row, one fixed label column and one column per width. It
// starts with a single data row, which the pages' Load replaces by the real number.
TDrawGrid* MakeRowsGrid(QWidget* Parent, const char* Name, const QList<int>& Widths, int HeaderHeight, int RowHeight)
{
    auto* Grid = new TDrawGrid(Parent);
    Grid->setObjectName(QString::fromLatin1(Name));
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    Grid->SetColCount(int(Widths.size()));
    for (int C = 0; C < Widths.size(); ++C)
        Grid->SetColWidth(C, Widths[C]);
    Grid->SetDefaultRowHeight(RowHeight);
    Grid->SetRowCount(2);
    // Set after the default height, so that the header can differ from the data rows, as in the
    // pattern grid with 21 against 31.
    Grid->SetRowHeight(0, HeaderHeight);
    Grid->RowSelect = true;
    Grid->RowMoving = true;
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal scroll bar off, the columns must fit. Each takes its width plus one
    // pixel, and 20 pixels are spare: the line grid needs 344 + 6 + 20 = 370 plus the frame on
    // both sides.
    int Width = 2 * Grid->frameWidth() + 20;
    for (int W : Widths)
        Width += W + 1;
    Grid->setMinimumWidth(Width);
    return Grid;
}

QPushButton* MakeRowButton(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* Button = new QPushButton(Caption, Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    return Button;
}

// Whether a frame of Count lines or bands takes one more (Most at most); at
// the most a frame holds the user is told so and nothing is added.
bool RoomForRow(size_t Count, int Most, QWidget* Owner)
{
    if (Count < size_t(Most))
        return true;
    TExtDialog Message(Owner);
    Message.Title = QStringLiteral("Keine weitere Linie!");
    Message.DialogType = mtInformation;
    Message.Position = poActiveCenter;
    Message.Info = {QStringLiteral("Ein Rahmen kann höchstens %1 Linien haben.").arg(Most)};
    Message.Execute();
    return false;
}

// The list operations of both pages. Insert puts the new element at the
// selected place; remove keeps at least one element and selects the one
// that moved into the place, or the one before a removed last one.
template <class T>
void InsertRow(std::vector<T>& List, int& Selected, const T& Value)
{
    // The clamp makes an empty list or an index out of range usable: with no elements Selected
    // becomes 0 and the value is the first. Selected is the page's own index, and it points to the
    // new element afterwards.
    Selected = std::clamp(Selected, 0, int(List.size()));
    List.insert(List.begin() + Selected, Value);
}

template <class T>
bool RemoveRow(std::vector<T>& List, int& Selected)
{
    // Keeping the last element is enforced here as well as by the disabled button. False means
    // that nothing changed, and the callers then skip the refresh.
    if (List.size() <= 1 || Selected < 0 || Selected >= int(List.size()))
        return false;
    List.erase(List.begin() + Selected);
    // With three elements and Selected 2, two remain and Selected becomes 1; with Selected 0 it
    // stays 0 and now means the former second one.
    Selected = std::min(Selected, int(List.size()) - 1);
    return true;
}

// To is the place in the finished list. Moving A in A B C D from 0 to 2 first leaves B C D and
// then gives B C A D. As To is below the old size, it is at most the end of the shortened list, so
// the insertion is valid in both directions.
template <class T>
bool MoveRow(std::vector<T>& List, int From, int To)
{
    if (From < 0 || To < 0 || From >= int(List.size()) || To >= int(List.size()) || From == To)
        return false;
    T Moved = std::move(List[size_t(From)]);
    List.erase(List.begin() + From);
    List.insert(List.begin() + To, std::move(Moved));
    return true;
}

// Binds an input: range message, typing reported, a committed value x 10
// written into the selected row's member.
template <class T>
void BindLength(TFloatInput* Input, TExtDialog* RangeMessage, const bool& Loading, std::function<T*()> Row,
                qint32 T::*Member, std::function<void()> Done, std::function<void()>* TextInput)
{
    // Loading is captured by reference and TextInput as a pointer, so both must outlive the input.
    // In return the callbacks see the current state of the page and a handler that is assigned
    // after the page was built.
    ReportRange(Input, RangeMessage);
    Input->OnChangeText = [TextInput, &Loading](QObject*) {
        if (!Loading && *TextInput)
            (*TextInput)();
    };
    Input->OnChangeValue = [Input, &Loading, Row, Member, Done](QObject*) {
        // The row is looked up at each commit and not kept, since the selection changes and list
        // operations can move the elements in memory.
        T* R = Loading ? nullptr : Row();
        if (!R)
            return;
        // 2.3 mm becomes 23. Rounding matters because a product slightly below the whole number
        // would lose a tenth in a plain cast.
        R->*Member = qint32(Round(Input->Value() * 10));
        Done();
    };
}

} // namespace

// --- line frame ----------------------------------------------------------------------------------

TFrameLinesPage::TFrameLinesPage(TExtDialog* RangeMessage, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TSRaLinien"));
    DGLinien = MakeRowsGrid(this, "DGLinien", {50, 58, 70, 58, 50, 58}, 21, 21);
    CBLiFarbe = new TVarnColorBox(this);
    CBLiFarbe->setObjectName(QStringLiteral("CBLiFarbe"));
    CBLiFarbe->setMinimumSize(90, 24);
    // The dialog changes Color and Alpha in place, and its result goes back to the box through
    // Chosen.
    CBLiFarbe->OnBtnClick = [this](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
        Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, window());
    };
    FILiDicke = MakeFloatInput(this, "FILiDicke", 0.1, 5.0, 0.1, 1);
    FILiAbstand = MakeFloatInput(this, "FILiAbstand", 0.0, 10.0, 0.1, 1);
    FILiGroesse = MakeFloatInput(this, "FILiGroesse", 1.0, 50.0, 0.1, 1);
    CBLiEcken = new TDataComboBox(this);
    CBLiEcken->setObjectName(QStringLiteral("CBLiEcken"));
    CBLiEcken->SetStyle(csOwnerDrawFixed);
    CBLiEcken->SetItemHeight(23);
    CBLiEcken->setMinimumWidth(60);
    // The text is only the number; the kind travels as the item's object, which drawing, selecting
    // and storing rely on.
    for (int Kind : CornerKindOrder)
        CBLiEcken->AddItem(QString::number(Kind), Kind);
    CBLiEcken->OnDrawItem = [](TMyComboBox* Box, QPainter& P, int Index, const QRect& R, TOwnerDrawState State) {
        // The closed box is drawn with odComboBoxEdit and stays in normal colours, even when it is
        // marked as selected.
        const bool Selected = (State & odSelected) && !(State & odComboBoxEdit);
        P.setBrush(Box->palette().color(Selected ? QPalette::Highlight : QPalette::Base));
        DrawCornerSample(P, R, Index < 0 ? -1 : int(Box->Object(Index)),
                         Box->palette().color(Selected ? QPalette::HighlightedText : QPalette::Text));
    };
    BtnLRHinzufuegen = MakeRowButton(this, "BtnLRHinzufuegen", QStringLiteral("Linie hinzufügen"));
    BtnLREinfuegen = MakeRowButton(this, "BtnLREinfuegen", QStringLiteral("Linie einfügen"));
    BtnLREntfernen = MakeRowButton(this, "BtnLREntfernen", QStringLiteral("Linie entfernen"));

    auto* Inputs = new QGridLayout;
    Inputs->addWidget(new QLabel(QStringLiteral("Dicke:"), this), 0, 0);
    Inputs->addWidget(FILiDicke, 0, 1);
    Inputs->addWidget(new QLabel(QStringLiteral("Farbe:"), this), 0, 2);
    Inputs->addWidget(CBLiFarbe, 0, 3);
    Inputs->addWidget(new QLabel(QStringLiteral("Abstand:"), this), 0, 4);
    Inputs->addWidget(FILiAbstand, 0, 5);
    Inputs->addWidget(new QLabel(QStringLiteral("Ecken:"), this), 1, 0);
    Inputs->addWidget(CBLiEcken, 1, 1);
    Inputs->addWidget(new QLabel(QStringLiteral("Größe:"), this), 1, 4);
    Inputs->addWidget(FILiGroesse, 1, 5);
    Inputs->setColumnStretch(6, 1);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(BtnLRHinzufuegen);
    Buttons->addWidget(BtnLREinfuegen);
    Buttons->addWidget(BtnLREntfernen);
    Buttons->addStretch(1);
    auto* Lower = new QHBoxLayout;
    Lower->addWidget(DGLinien, 1);
    Lower->addLayout(Buttons);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(Inputs);
    Outer->addLayout(Lower, 1);

    DGLinien->OnDrawCell = [this](TDrawGrid*, QPainter& P, int Col, int Row, const QRect& R, unsigned State) {
        DrawCell(P, Col, Row, R, State);
    };
    // The header row cannot be selected. FLoading breaks the loop in which SelectLinie sets the
    // grid's current cell and the grid would call SelectLinie again.
    DGLinien->OnSelectCell = [this](TDrawGrid*, int, int Row, bool&) {
        if (Row > 0 && !FLoading)
            SelectLinie(Row - 1);
    };
    // The grid reports its own row numbers, so both are reduced by one for the list. The moved
    // line stays the selected one.
    DGLinien->OnRowMoved = [this](TDrawGrid*, int From, int To) {
        if (FFeld && MoveRow(FFeld->Lines, From - 1, To - 1)) {
            SelectLinie(To - 1);
            ListChanged();
        }
    };
    // Shared by the three length inputs. Row goes through Current() on each call, and Done
    // repaints the grid before it tells the owner.
    const auto Row = std::function<TRLinienInfo*()>([this] { return Current(); });
    const auto Done = [this] {
        DGLinien->Invalidate();
        if (OnChange)
            OnChange();
    };
    BindLength<TRLinienInfo>(FILiDicke, RangeMessage, FLoading, Row, &TRLinienInfo::Thickness, Done, &OnTextInput);
    BindLength<TRLinienInfo>(FILiAbstand, RangeMessage, FLoading, Row, &TRLinienInfo::Distance, Done, &OnTextInput);
    BindLength<TRLinienInfo>(FILiGroesse, RangeMessage, FLoading, Row, &TRLinienInfo::CornerSize, Done, &OnTextInput);
    // Index is -1 when the box has no current item. The kind comes from the item's object, so
    // choosing position 4 stores 8.
    connect(CBLiEcken, &QComboBox::currentIndexChanged, this, [this, Done](int Index) {
        TRLinienInfo* L = FLoading || Index < 0 ? nullptr : Current();
        if (!L)
            return;
        L->CornerKind = quint8(CBLiEcken->Object(Index));
        Done();
    });
    CBLiFarbe->OnChanged = [this, Done](TVarnColorBox* Box) {
        TRLinienInfo* L = FLoading ? nullptr : Current();
        if (!L)
            return;
        L->Colour = Box->InnerColor();
        L->Alpha = Box->InnerAlpha();
        Done();
    };
    connect(BtnLRHinzufuegen, &QPushButton::clicked, this, [this] {
        if (!FFeld || !RoomForRow(FFeld->Lines.size(), MaxFrameLines, window()))
            return;
        // The field makes room for the line itself, and the new last element is then overwritten
        // with the page's default values.
        FFeld->AddLinienInfos(1);
        FFeld->Lines.back() = DefaultLinie();
        // The grid must have the new row before it can be made current: with three lines before,
        // the row count becomes 5 and SelectLinie(3) goes to row 4.
        ListChanged();
        SelectLinie(int(FFeld->Lines.size()) - 1);
    });
    connect(BtnLREinfuegen, &QPushButton::clicked, this, [this] {
        if (!FFeld || !RoomForRow(FFeld->Lines.size(), MaxFrameLines, window()))
            return;
        // The new line takes the place of the selected one, which moves down. FSelected keeps its
        // value and therefore selects the new line.
        InsertRow(FFeld->Lines, FSelected, DefaultLinie());
        ListChanged();
        SelectLinie(FSelected);
    });
    connect(BtnLREntfernen, &QPushButton::clicked, this, [this] {
        // RemoveRow has already corrected FSelected when the selection is shown again.
        if (FFeld && RemoveRow(FFeld->Lines, FSelected)) {
            ListChanged();
            SelectLinie(FSelected);
        }
    });
}

// Returns a pointer into the field's vector, or null without a field, with an empty list or with
// an index out of range. Adding, removing or moving lines can make it invalid, so it is fetched
// anew for each use.
TRLinienInfo* TFrameLinesPage::Current() const
{
    if (!FFeld || FSelected < 0 || FSelected >= int(FFeld->Lines.size()))
        return nullptr;
    return &FFeld->Lines[size_t(FSelected)];
}

// Feld must not be null and must live as long as the page works with it, because only the pointer
// is kept. OnChange is not called from here, as loading is no edit.
void TFrameLinesPage::Load(TFeldRahmen* Feld)
{
    FFeld = Feld;
    DGLinien->SetRowCount(int(Feld->Lines.size()) + 1);
    DGLinien->SetRowHeight(0, 21);
    // More than two grid rows means at least two lines, which matches the rule in RemoveRow that
    // one must remain.
    BtnLREntfernen->setEnabled(DGLinien->RowCount() > 2);
    SelectLinie(0);
}

// Brings the grid in step after the number or order of lines has changed. It uses FFeld unchecked,
// so callers test it first. The inputs are not refreshed here; that is left to SelectLinie.
void TFrameLinesPage::ListChanged()
{
    DGLinien->SetRowCount(int(FFeld->Lines.size()) + 1);
    DGLinien->SetRowHeight(0, 21);
    BtnLREntfernen->setEnabled(DGLinien->RowCount() > 2);
    DGLinien->Invalidate();
    if (OnChange)
        OnChange();
}

void TFrameLinesPage::SelectLinie(int Index)
{
    // The index is stored even if no such line exists; Current() then gives null and the inputs
    // keep what they showed.
    FSelected = Index;
    const TRLinienInfo* L = Current();
    if (!L)
        return;
    // From here to the reset, callbacks from the inputs and the grid are ignored. Without this,
    // values set for display could be written back and reported as edits.
    FLoading = true;
    FILiDicke->SetValue(L->Thickness / 10.0);
    FILiAbstand->SetValue(L->Distance / 10.0);
    CBLiFarbe->SetInnerColor(L->Colour);
    CBLiFarbe->SetInnerAlpha(L->Alpha);
    CBLiEcken->SelectObject(L->CornerKind);
    FILiGroesse->SetValue(L->CornerSize / 10.0);
    // Column 0 is the fixed label column, so the current column is at least 1; otherwise the
    // user's column is kept.
    DGLinien->SetCurrent(std::max(DGLinien->Col(), 1), Index + 1);
    FLoading = false;
    DGLinien->Invalidate();
}

void TFrameLinesPage::DrawCell(QPainter& P, int Col, int Row, const QRect& R, unsigned State)
{
    static const QStringList Captions = {QString(), QStringLiteral("Dicke"), QStringLiteral("Farbe"),
                                         QStringLiteral("Abstand"), QStringLiteral("Ecken"), QStringLiteral("Größe")};
    if (DrawFixedCell(DGLinien, P, Col, Row, R, Captions))
        return;
    // The grid can have a data row with nothing behind it, as it starts with one before Load has
    // given a field. Row is at least 1 here, since the header was handled above.
    if (!FFeld || Row - 1 >= int(FFeld->Lines.size()))
        return;
    const TRLinienInfo& L = FFeld->Lines[size_t(Row - 1)];
    DrawDataBackground(DGLinien, P, R, State);
    switch (Col) {
    case 1: DrawLength(P, R, L.Thickness); break;
    case 2:
        DrawColourLine(P, R, L.Colour);
        // DrawColourLine shows no transparency, so the opacity is written over it as a percentage
        // in whole numbers: 128 * 100 / 255 gives 50. A fully opaque line gets no text.
        if (L.Alpha != 255) {
            P.setPen(Qt::black);
            P.drawText(R, Qt::AlignCenter, QStringLiteral("%1%").arg(L.Alpha * 100 / 255));
        }
        break;
    case 3: DrawLength(P, R, L.Distance); break;
    case 4:
        // DrawCornerSample takes its background from the brush, so this must match the one the
        // cell was filled with.
        P.setBrush(DGLinien->palette().color((State & dgSelected) ? QPalette::Highlight : QPalette::Base));
        DrawCornerSample(P, R, L.CornerKind, P.pen().color());
        break;
    case 5: DrawLength(P, R, L.CornerSize); break;
    default: break;
    }
}

// --- pattern frame -------------------------------------------------------------------------------

TFramePatternsPage::TFramePatternsPage(TExtDialog* RangeMessage, QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("TSRaMuster"));
    DGMuster = MakeRowsGrid(this, "DGMuster", {50, 58, 70, 58, 100}, 21, 31);
    CBMuFarbe = new TVarnColorBox(this);
    CBMuFarbe->setObjectName(QStringLiteral("CBMuFarbe"));
    CBMuFarbe->setMinimumSize(90, 24);
    // The alpha value is left unused, because this page neither shows nor stores one for a band.
    CBMuFarbe->OnBtnClick = [this](QObject*, quint32& Color, quint8&, bool& Chosen) {
        Chosen = TDlgColors::Execute(Color, false, window());
    };
    FIMuDicke = MakeFloatInput(this, "FIMuDicke", 0.1, 2.0, 0.1, 1);
    FIMuAbstand = MakeFloatInput(this, "FIMuAbstand", 0.0, 10.0, 0.1, 1);
    BtnMRHinzufuegen = MakeRowButton(this, "BtnMRHinzufuegen", QStringLiteral("Linie hinzufügen"));
    BtnMREinfuegen = MakeRowButton(this, "BtnMREinfuegen", QStringLiteral("Linie einfügen"));
    BtnMREntfernen = MakeRowButton(this, "BtnMREntfernen", QStringLiteral("Linie entfernen"));
    BtnMRMuster = MakeRowButton(this, "BtnMRMuster", QStringLiteral("Muster ändern"));
    BtnMRFarbe = MakeRowButton(this, "BtnMRFarbe", QStringLiteral("Farbverlauf"));

    auto* Inputs = new QGridLayout;
    Inputs->addWidget(new QLabel(QStringLiteral("Dicke:"), this), 0, 0);
    Inputs->addWidget(FIMuDicke, 0, 1);
    Inputs->addWidget(new QLabel(QStringLiteral("Farbe:"), this), 0, 2);
    Inputs->addWidget(CBMuFarbe, 0, 3);
    Inputs->addWidget(BtnMRFarbe, 0, 4);
    Inputs->addWidget(new QLabel(QStringLiteral("Abstand:"), this), 1, 0);
    Inputs->addWidget(FIMuAbstand, 1, 1);
    Inputs->addWidget(BtnMRMuster, 1, 4);
    Inputs->setColumnStretch(5, 1);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(BtnMRHinzufuegen);
    Buttons->addWidget(BtnMREinfuegen);
    Buttons->addWidget(BtnMREntfernen);
    Buttons->addStretch(1);
    auto* Lower = new QHBoxLayout;
    Lower->addWidget(DGMuster, 1);
    Lower->addLayout(Buttons);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(Inputs);
    Outer->addLayout(Lower, 1);

    DGMuster->OnDrawCell = [this](TDrawGrid*, QPainter& P, int Col, int Row, const QRect& R, unsigned State) {
        DrawCell(P, Col, Row, R, State);
    };
    // Works like the line grid: row 1 is element 0, and FLoading keeps SelectMuster from being
    // entered again through its own SetCurrent.
    DGMuster->OnSelectCell = [this](TDrawGrid*, int, int Row, bool&) {
        if (Row > 0 && !FLoading)
            SelectMuster(Row - 1);
    };
    DGMuster->OnRowMoved = [this](TDrawGrid*, int From, int To) {
        if (FFeld && MoveRow(FFeld->Patterns, From - 1, To - 1)) {
            SelectMuster(To - 1);
            ListChanged();
        }
    };
    const auto Row = std::function<TRMusterInfo*()>([this] { return Current(); });
    const auto Done = [this] {
        DGMuster->Invalidate();
        if (OnChange)
            OnChange();
    };
    BindLength<TRMusterInfo>(FIMuDicke, RangeMessage, FLoading, Row, &TRMusterInfo::Thickness, Done, &OnTextInput);
    BindLength<TRMusterInfo>(FIMuAbstand, RangeMessage, FLoading, Row, &TRMusterInfo::Distance, Done, &OnTextInput);
    CBMuFarbe->OnChanged = [this, Done](TVarnColorBox* Box) {
        TRMusterInfo* M = FLoading ? nullptr : Current();
        if (!M)
            return;
        // A plain colour paints the band in one colour again.
        M->Colour = Box->InnerColor();
        M->UseColourSequence = false;
        Done();
    };
    connect(BtnMRFarbe, &QPushButton::clicked, this, [this, Done] {
        // The pointer stays in use while the dialog is open, so Patterns must not change in size
        // or order during that time. The sequence is switched on only when the dialog returns
        // true; the single Colour is kept.
        TRMusterInfo* M = Current();
        if (!M || !TDlgFarbenMuster::Execute(M->Colours, M->ColourSpacing, M->Oscillating, window()))
            return;
        M->UseColourSequence = true;
        Done();
    });
    // The dialog works on the band in the list itself, and the change is reported only when it
    // returns true.
    connect(BtnMRMuster, &QPushButton::clicked, this, [this, Done] {
        TRMusterInfo* M = Current();
        if (M && TDlgRahmenMuster::Execute(*M, window()))
            Done();
    });
    connect(BtnMRHinzufuegen, &QPushButton::clicked, this, [this] {
        if (!FFeld || !RoomForRow(FFeld->Patterns.size(), MaxFrameBands, window()))
            return;
        // Same course as for lines, but with the limit MaxFrameBands: append, overwrite with the
        // defaults, extend the grid, then select.
        FFeld->AddMusterInfos(1);
        FFeld->Patterns.back() = DefaultMuster();
        ListChanged();
        SelectMuster(int(FFeld->Patterns.size()) - 1);
    });
    connect(BtnMREinfuegen, &QPushButton::clicked, this, [this] {
        if (!FFeld || !RoomForRow(FFeld->Patterns.size(), MaxFrameBands, window()))
            return;
        InsertRow(FFeld->Patterns, FSelected, DefaultMuster());
        ListChanged();
        SelectMuster(FSelected);
    });
    connect(BtnMREntfernen, &QPushButton::clicked, this, [this] {
        if (FFeld && RemoveRow(FFeld->Patterns, FSelected)) {
            ListChanged();
            SelectMuster(FSelected);
        }
    });
}

// The same rule as for lines: the pointer is good only until the list changes, and null stands for
// no usable selection.
TRMusterInfo* TFramePatternsPage::Current() const
{
    if (!FFeld || FSelected < 0 || FSelected >= int(FFeld->Patterns.size()))
        return nullptr;
    return &FFeld->Patterns[size_t(FSelected)];
}

// Keeps the pointer to Feld, which must not be null, and starts with the first band selected.
void TFramePatternsPage::Load(TFeldRahmen* Feld)
{
    FFeld = Feld;
    DGMuster->SetRowCount(int(Feld->Patterns.size()) + 1);
    DGMuster->SetRowHeight(0, 21);
    BtnMREntfernen->setEnabled(DGMuster->RowCount() > 2);
    SelectMuster(0);
}

// Needs a field, which the callers have checked. Row count and remove button follow the list
// before OnChange tells the owner.
void TFramePatternsPage::ListChanged()
{
    DGMuster->SetRowCount(int(FFeld->Patterns.size()) + 1);
    DGMuster->SetRowHeight(0, 21);
    BtnMREntfernen->setEnabled(DGMuster->RowCount() > 2);
    DGMuster->Invalidate();
    if (OnChange)
        OnChange();
}

void TFramePatternsPage::SelectMuster(int Index)
{
    FSelected = Index;
    const TRMusterInfo* M = Current();
    if (!M)
        return;
    // This matters most for the colour box: its handler clears UseColourSequence, so if it ran
    // here, merely selecting a band could switch off its colour sequence.
    FLoading = true;
    FIMuDicke->SetValue(M->Thickness / 10.0);
    FIMuAbstand->SetValue(M->Distance / 10.0);
    CBMuFarbe->SetInnerColor(M->Colour);
    DGMuster->SetCurrent(std::max(DGMuster->Col(), 1), Index + 1);
    FLoading = false;
    DGMuster->Invalidate();
}

void TFramePatternsPage::DrawCell(QPainter& P, int Col, int Row, const QRect& R, unsigned State)
{
    static const QStringList Captions = {QString(), QStringLiteral("Dicke"), QStringLiteral("Farbe"),
                                         QStringLiteral("Abstand"), QStringLiteral("Muster")};
    if (DrawFixedCell(DGMuster, P, Col, Row, R, Captions))
        return;
    if (!FFeld || Row - 1 >= int(FFeld->Patterns.size()))
        return;
    const TRMusterInfo& M = FFeld->Patterns[size_t(Row - 1)];
    DrawDataBackground(DGMuster, P, R, State);
    switch (Col) {
    case 1: DrawLength(P, R, M.Thickness); break;
    case 2:
        // A band with a sequence shows the run of its colours instead of the single colour line,
        // drawn inside a white margin.
        if (M.UseColourSequence) {
            const QRect Inner = R.adjusted(2, 2, -2, -2);
            P.fillRect(Inner, Qt::white);
            PaintColourRun(P, Inner.adjusted(2, 2, -2, -2), ColourRun(M.Colours, M.Oscillating), 1);
        } else {
            DrawColourLine(P, R, M.Colour);
        }
        break;
    case 3: DrawLength(P, R, M.Distance); break;
    case 4: {
        QRect Inner = R.adjusted(2, 2, -2, -2);
        P.fillRect(Inner, Qt::white);
        Inner.adjust(2, 2, -2, -2);
        // One period and a bit of the band's top edge, stretched into the
        // cell.
        const int Width = M.Length + 2 * M.HeightOut;
        // The default band gives a width of 100 + 2 * 25 = 150 and a height of 25 + 25 + 3 * 2 =
        // 56 in pattern units.
        const int Height = M.HeightOut + M.HeightIn + 3 * M.Thickness;
        // Both values are divisors below, so zero must not get through. The exit comes before
        // P.save(), so no restore is missed.
        if (Width <= 0 || Height <= 0 || Inner.isEmpty())
            break;
        P.fillRect(Inner, ColorBrightness(M.Colour) >= 224 ? QColor(Qt::gray) : QColor(Qt::white));
        P.save();
        // The clip is set in cell pixels, before the origin and scale change. It is needed because
        // the frame drawn below is wider than the cell.
        P.setClipRect(Inner);
        P.translate(Inner.topLeft());
        // The two directions are scaled separately: an inner area of 92 by 23 pixels shows the
        // default band at about 0.61 across and 0.41 down.
        P.scale(double(Inner.width()) / Width, double(Inner.height()) / Height);
        // The rectangle reaches past both sides of the visible part, so its left and right edges
        // are cut off: for the default band it runs from -25 to 175, while 0 to 150 is shown.
        DrawMusterRahmen(P, QRect(-M.HeightOut, 0, M.Length + 4 * M.HeightOut, Height), M, 1.0);
        P.restore();
        break;
    }
    default: break;
    }
}
