/*
 * Frames a drawing surface with bevels, two rulers and two scroll bars, and passes the surface's
 * events on with the window as sender. LayoutControls derives the rectangles from the window size
 * and the frame settings, places the children and ends in UpdateScrollBars, which reads the page
 * size back from the surface and hands it the scroll positions. When the surface recalculates its
 * own geometry, for a zoom or another paper, its callback leads to UpdateScrollBars again. The
 * rulers and mouse markers are painted by the window itself, so a change that moves them needs an
 * update of the window and not just of the surface.
 */
#include "shell/TLayoutWindow.h"

#include "foundation/runtime/RtlFunctions.h"
#include "shell/TScrollBar95.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// The ruler bands are 2 pixels thinner than this value, so the lower limit leaves a band of at
// least 10 pixels.
int ClampRuler(int Value)
{
    return std::clamp(Value, 12, 64);
}

} // namespace

TLayoutWindow::TLayoutWindow(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("LayoutWindow"));
    FColor = palette().color(QPalette::Button);
    // The small font of the ruler labels.
    QFont Small = font();
    Small.setPixelSize(11);
    setFont(Small);
    FPreview = new TPreview(this);
    // The name set above was given before the connection below exists, so it is copied once by
    // hand; later changes arrive through the signal.
    FPreview->setObjectName(objectName());
    // The surface carries the window's name.
    connect(this, &QObject::objectNameChanged, FPreview, [this](const QString& Name) { FPreview->setObjectName(Name); });
    FHorz = new TScrollBar95(Qt::Horizontal, this);
    FVert = new TScrollBar95(Qt::Vertical, this);
    FHorz->OnScroll = [this](QObject*, TScrollCode Code, int& Pos) { Scrolled(true, Code, Pos); };
    FVert->OnScroll = [this](QObject*, TScrollCode Code, int& Pos) { Scrolled(false, Code, Pos); };

    // The surface's events become the window's.
    FPreview->OnPaint = [this](TPreview*, QPainter& Canvas) {
        if (OnPaint)
            OnPaint(this, Canvas);
    };
    FPreview->OnMouseDown = [this](TPreview*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
        if (OnLayoutMouseDown)
            OnLayoutMouseDown(this, Button, Shift, X, Y);
    };
    FPreview->OnMouseUp = [this](TPreview*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y) {
        if (OnLayoutMouseUp)
            OnLayoutMouseUp(this, Button, Shift, X, Y);
    };
    FPreview->OnMouseMove = [this](TPreview*, Qt::KeyboardModifiers Shift, int X, int Y) {
        PreviewMouseMove(X, Y, Shift);
    };
    FPreview->OnMouseLeaving = [this](TPreview*) { PreviewMouseLeaving(); };
    FPreview->OnClick = [this](TPreview*) {
        if (OnClick)
            OnClick(this);
    };
    FPreview->OnDblClick = [this](TPreview*) {
        if (OnLayoutDblClick)
            OnLayoutDblClick(this);
    };
    // Without a handler here Accept keeps the value the surface gave it, which is true, so the
    // drop goes through.
    FPreview->OnAcceptFiles = [this](TPreview*, const QStringList& Files, bool& Accept) {
        if (OnAcceptFiles)
            OnAcceptFiles(this, Files, Accept);
    };
    FPreview->OnDropFiles = [this](TPreview*, const QStringList& Files, QPoint Pos) {
        if (OnDropFiles)
            OnDropFiles(this, Files, Pos);
    };
    // The surface calls this at the end of its recalculation. UpdateScrollBars answers with
    // SetScrollX and SetScrollY, which redraw the page but do not recalculate, so the two do not
    // call each other in a circle.
    FPreview->OnGeometryChanged = [this](TPreview*) {
        UpdateScrollBars();
        update();
    };
    resize(100, 100);
    // A widget that is not shown yet gets its resize event later, so the first layout is made
    // directly. It needs the surface and both bars to exist.
    LayoutControls();
}

// The surface is a child widget and is deleted by the base destructor, when members of this class
// such as OnPaint are already gone. Its callbacks for geometry and painting reach into those
// members and are therefore cut first.
TLayoutWindow::~TLayoutWindow()
{
    // The surface reports nothing to a window being torn down.
    FPreview->OnGeometryChanged = nullptr;
    FPreview->OnPaint = nullptr;
}

// ---------------------------------------------------------------------------
// Forwarded properties

bool TLayoutWindow::AcceptFiles() const { return FPreview->AcceptFiles(); }
void TLayoutWindow::SetAcceptFiles(bool Value) { FPreview->SetAcceptFiles(Value); }
bool TLayoutWindow::Centered() const { return FPreview->Centered(); }
void TLayoutWindow::SetCentered(bool Value) { FPreview->SetCentered(Value); }
bool TLayoutWindow::PrinterPage() const { return FPreview->PrinterPage(); }
void TLayoutWindow::SetPrinterPage(bool Value) { FPreview->SetPrinterPage(Value); }
QColor TLayoutWindow::SheetColor() const { return FPreview->SheetColor(); }
void TLayoutWindow::SetSheetColor(const QColor& Value) { FPreview->SetSheetColor(Value); }
bool TLayoutWindow::ShowPrintRect() const { return FPreview->ShowPrintRect(); }
void TLayoutWindow::SetShowPrintRect(bool Value) { FPreview->SetShowPrintRect(Value); }
bool TLayoutWindow::Transparent() const { return FPreview->Transparent(); }
void TLayoutWindow::SetTransparent(bool Value) { FPreview->SetTransparent(Value); }
int TLayoutWindow::UserWidth() const { return FPreview->UserWidth(); }
int TLayoutWindow::UserHeight() const { return FPreview->UserHeight(); }
int TLayoutWindow::UserBorderX() const { return FPreview->UserBorderX(); }
int TLayoutWindow::UserBorderY() const { return FPreview->UserBorderY(); }

// The surface stores the width in any case but recalculates only while it shows the user page.
// With the printer's page in use the value waits until that page is switched off.
void TLayoutWindow::SetUserWidth(int Value)
{
    FPreview->SetUserWidth(Value);
    update();
}

void TLayoutWindow::SetUserHeight(int Value)
{
    FPreview->SetUserHeight(Value);
    update();
}

void TLayoutWindow::SetUserBorderX(int Value)
{
    FPreview->SetUserBorderX(Value);
    update();
}

void TLayoutWindow::SetUserBorderY(int Value)
{
    FPreview->SetUserBorderY(Value);
    update();
}

// One call recalculates the page once, where the four single setters could do so four times and
// pass through mixed sizes on the way.
void TLayoutWindow::SetUserPage(int Height, int Width, int BorderX, int BorderY)
{
    FPreview->SetUserPage(Height, Width, BorderX, BorderY);
    UpdateScrollBars();
    update();
}

void TLayoutWindow::SetLogicalUnitsPerMM(int Value)
{
    // The units per millimetre are a divisor in the surface's conversions and in PreviewMouseMove,
    // so zero must not get through. The paper keeps its pixel size; only the mapping of the
    // content changes, hence a redraw without a new layout.
    FPreview->LogicalUnitsPerMM = std::max(1, Value);
    FPreview->InvalidatePage();
}

void TLayoutWindow::SetBevelInner(TPanelBevel Value)
{
    FBevelInner = Value;
    LayoutControls();
}

void TLayoutWindow::SetBevelOuter(TPanelBevel Value)
{
    FBevelOuter = Value;
    LayoutControls();
}

void TLayoutWindow::SetBevelWidth(int Value)
{
    // The rulers subtract this width from the origin when they place their ticks, even with both
    // bevels off, so it counts for more than the frame.
    FBevelWidth = std::max(1, Value);
    LayoutControls();
}

void TLayoutWindow::SetBorderWidth(int Value)
{
    FBorderWidth = std::max(0, Value);
    LayoutControls();
}

void TLayoutWindow::SetRulerHeight(int Value)
{
    FRulerHeight = ClampRuler(Value);
    LayoutControls();
}

void TLayoutWindow::SetRulerWidth(int Value)
{
    FRulerWidth = ClampRuler(Value);
    LayoutControls();
}

void TLayoutWindow::SetShowRuler(bool Value)
{
    if (FShowRuler == Value)
        return;
    FShowRuler = Value;
    LayoutControls();
}

void TLayoutWindow::SetShowScrollBars(bool Value)
{
    FShowScrollBars = Value;
    LayoutControls();
}

void TLayoutWindow::SetUnitText(const QString& Value)
{
    FUnitText = Value;
    update();
}

void TLayoutWindow::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

int TLayoutWindow::Zoom() const
{
    return FPreview->Zoom();
}

void TLayoutWindow::SetZoom(int Value)
{
    // The surface applies the same lower limit. Clamping here first lets the comparison work on
    // the value that would really be set: 30 at a zoom of 50 becomes 50 and returns at once.
    Value = std::max(50, Value);
    if (Value == FPreview->Zoom())
        return;
    update();
    FPreview->SetZoom(Value);
    // The surface's callback normally does this already, but it is not called when the surface is
    // 8 pixels or less in width or height.
    UpdateScrollBars();
}

QImage& TLayoutWindow::GetPageCanvas()
{
    return FPreview->GetPageCanvas();
}

void TLayoutWindow::InvalidatePage()
{
    FPreview->InvalidatePage();
}

// The band is a toggle: a second call with the same rectangle takes it away again, provided zoom
// and scrolling have not changed in between, because the surface compares pixel positions.
void TLayoutWindow::DrawRubberBand(const QRect& Logical)
{
    FPreview->DrawRubberBandBlack(Logical);
}

// The smaller of the two ratios is taken so that both sides fit. With a printable area of 190 by
// 277 mm, a rectangle of 95 by 100 mm gives 200 and 277, so the result is 200. An empty or
// negative size gives 100. The result is not limited; SetZoom raises anything below 50.
int TLayoutWindow::FitZoom(double WidthMM, double HeightMM) const
{
    if (WidthMM <= 0 || HeightMM <= 0)
        return 100;
    return std::min(Round(FPreview->PrintWidth() / WidthMM * 100), Round(FPreview->PrintHeight() / HeightMM * 100));
}

void TLayoutWindow::ScrollForward(Qt::KeyboardModifiers Shift)
{
    TScrollBar95* Bar = (Shift & Qt::ShiftModifier) ? FHorz : FVert;
    // The small change is the tenth of the visible width or height that UpdateScrollBars last gave
    // the bar.
    Bar->ScrollBy(Bar->SmallChange());
}

void TLayoutWindow::ScrollBackward(Qt::KeyboardModifiers Shift)
{
    TScrollBar95* Bar = (Shift & Qt::ShiftModifier) ? FHorz : FVert;
    Bar->ScrollBy(-Bar->SmallChange());
}

// ---------------------------------------------------------------------------
// Layout and scrolling

void TLayoutWindow::LayoutControls()
{
    // The rectangles are worked out from the outside inwards. A window of 100 by 100 with the
    // default settings has an outer frame of 1, so FInner is 98 by 98 at (1, 1), the origin behind
    // the rulers is (25, 25), and the surface ends up 55 by 55 at (26, 26).
    const int Outer = FBorderWidth + (FBevelOuter != bvNone ? FBevelWidth : 0);
    FInner = rect().adjusted(Outer, Outer, -Outer, -Outer);
    const int IL = FInner.left(), IT = FInner.top();
    // These edges are exclusive, one past the last pixel. QRect::right() and bottom() would give
    // the last pixel itself and make the widths below one too small.
    const int IR = FInner.left() + FInner.width(), IB = FInner.top() + FInner.height();
    const int InnerBevel = FBevelInner != bvNone ? FBevelWidth : 0;

    FOrigin = QPoint(IL, IT);
    if (FShowRuler)
        FOrigin += QPoint(FRulerWidth, FRulerHeight);
    FOrigin += QPoint(InnerBevel, InnerBevel);

    FHorzBand = QRect(FOrigin.x(), IT + 1, std::max(0, IR - FOrigin.x()), FRulerHeight - 2);
    FVertBand = QRect(IL + 1, FOrigin.y(), FRulerWidth - 2, std::max(0, IB - FOrigin.y()));

    // A bar is 13 pixels thick and starts 15 before the inner edge, which leaves 2 pixels outside
    // it. Reserving 17 leaves another 2 between the bar and the content.
    const int Bars = FShowScrollBars ? 17 : 0;
    FHorz->setGeometry(FOrigin.x(), IB - 15, std::max(0, IR - FOrigin.x() - 2), 13);
    FVert->setGeometry(IR - 15, FOrigin.y(), 13, std::max(0, IB - FOrigin.y() - 15));
    FHorz->setVisible(FShowScrollBars);
    FVert->setVisible(FShowScrollBars);

    QRect Content(FInner);
    if (FShowRuler)
        Content.adjust(FRulerWidth, FRulerHeight, 0, 0);
    Content.adjust(0, 0, -Bars, -Bars);
    Content.adjust(InnerBevel, InnerBevel, -InnerBevel, -InnerBevel);
    // FContent keeps the rectangle before the surface is inset by one pixel; paintEvent places the
    // inner bevel around it.
    FContent = Content;
    FPreview->setGeometry(Content.adjusted(1, 1, -1, -1));
    // Needed although a resized surface reports back by itself: a hidden surface gets its resize
    // event later, and one that was only moved gets none.
    UpdateScrollBars();
    update();
}

// The range of a bar is the printable area in pixels at the present zoom, its page the size of the
// surface. With 800 pixels of print width and a surface of 500 the horizontal bar is enabled and
// moves by 50 or 250; if the area fits, the bar is disabled.
void TLayoutWindow::UpdateScrollBars()
{
    const QRect Print = FPreview->PrintRect();
    FHorz->SetMax(Print.width());
    FHorz->SetPageSize(FPreview->width());
    FHorz->setEnabled(FHorz->PageSize() < FHorz->Max());
    FHorz->SetSmallChange(FHorz->PageSize() / 10);
    FHorz->SetLargeChange(FHorz->PageSize() / 2);
    FVert->SetMax(Print.height());
    FVert->SetPageSize(FPreview->height());
    FVert->setEnabled(FVert->PageSize() < FVert->Max());
    FVert->SetSmallChange(FVert->PageSize() / 10);
    FVert->SetLargeChange(FVert->PageSize() / 2);
    // The positions are set again once the new limits are in place, and what the bars then report
    // goes to the surface. The bars thus lead and the surface follows; reading the positions
    // before the limits could hand over stale ones.
    FHorz->SetPosition(FHorz->Position());
    FVert->SetPosition(FVert->Position());
    FPreview->SetScrollX(FHorz->Position());
    FPreview->SetScrollY(FVert->Position());
}

void TLayoutWindow::Scrolled(bool Horizontal, TScrollCode Code, int Pos)
{
    // UpdateRuler governs the picture as well as the ruler. While it is false both stand still
    // during the scroll and jump at scEndScroll, but the window's own scroll event below is sent
    // at each step.
    if (UpdateRuler || Code == scEndScroll) {
        if (Horizontal)
            FPreview->SetScrollX(Pos);
        else
            FPreview->SetScrollY(Pos);
        // The surface redraws itself after SetScrollX or SetScrollY; the ruler belongs to the
        // window and has to be asked for separately. Only the band along the scrolled direction
        // changes.
        if (FShowRuler)
            update(Horizontal ? FHorzBand : FVertBand);
    }
    TScrollEvent& Handler = Horizontal ? OnHorzScroll : OnVertScroll;
    if (Handler)
        Handler(Horizontal ? FHorz : FVert, Code, Pos);
}

void TLayoutWindow::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutControls();
    // Called after the layout, so a handler reads the new rectangles.
    if (OnResize)
        OnResize(this);
}

// ---------------------------------------------------------------------------
// Mouse markers

int TLayoutWindow::HorzRulerOffset() const
{
    // The window pixel of the paper's left edge, without the scroll offset. RulerX has already
    // subtracted that offset, so adding it here would count it twice.
    return FPreview->x() + std::max(0, FPreview->PageRect().left());
}

int TLayoutWindow::VertRulerOffset() const
{
    return FPreview->y() + std::max(0, FPreview->PageRect().top());
}

void TLayoutWindow::HideMarkers()
{
    // The strips are requested from the old positions, so this must happen before the fields are
    // reset. A value of -1 means hidden and leaves nothing to erase.
    if (FMarkerX >= 0)
        update(QRect(FMarkerX, FHorzBand.top(), 1, FHorzBand.height()));
    if (FMarkerY >= 0)
        update(QRect(FVertBand.left(), FMarkerY, FVertBand.width(), 1));
    FMarkerX = -1;
    FMarkerY = -1;
}

// The position arrives in logical units measured from the paper corner. With 10 units per
// millimetre an X of 250 is 25 mm, which RulerX turns into pixels and HorzRulerOffset moves into
// window coordinates. Outside the printable size the old markers are erased and no new ones set,
// yet the window's own move event is still sent.
void TLayoutWindow::PreviewMouseMove(int X, int Y, Qt::KeyboardModifiers Shift)
{
    HideMarkers();
    const int U = FPreview->LogicalUnitsPerMM;
    if (X >= 0 && X <= U * FPreview->PrintWidth() && Y >= 0 && Y <= U * FPreview->PrintHeight()) {
        FMarkerX = FPreview->RulerX(double(X) / U) + HorzRulerOffset();
        FMarkerY = FPreview->RulerY(double(Y) / U) + VertRulerOffset();
        if (FShowRuler) {
            update(QRect(FMarkerX, FHorzBand.top(), 1, FHorzBand.height()));
            update(QRect(FVertBand.left(), FMarkerY, FVertBand.width(), 1));
        }
        // The surface reports the mouse leaving only while it holds the capture, and that report
        // is what hides the markers at the edge.
        FPreview->SetMouseCapture(true);
    }
    if (OnLayoutMouseMove)
        OnLayoutMouseMove(this, Shift, X, Y);
}

void TLayoutWindow::PreviewMouseLeaving()
{
    HideMarkers();
    if (OnLayoutMouseLeaving)
        OnLayoutMouseLeaving(this);
}

// ---------------------------------------------------------------------------
// Painting

void TLayoutWindow::DrawBevel(QPainter& P, QRect& R, TPanelBevel Cut)
{
    // R is shrunk by one pixel for each ring drawn, so the caller's rectangle afterwards describes
    // the area inside the bevel. For bvNone it stays as it was.
    if (Cut == bvNone)
        return;
    const QColor Light = palette().color(QPalette::Light);
    const QColor Dark = palette().color(QPalette::Dark);
    // A raised edge is lit from the top left; another cut swaps the two colours and looks sunken.
    const QColor& TopLeft = Cut == bvRaised ? Light : Dark;
    const QColor& BottomRight = Cut == bvRaised ? Dark : Light;
    for (int I = 0; I < FBevelWidth; ++I) {
        P.setPen(TopLeft);
        P.drawLine(R.left(), R.top(), R.right(), R.top());
        P.drawLine(R.left(), R.top(), R.left(), R.bottom());
        P.setPen(BottomRight);
        P.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
        P.drawLine(R.right(), R.top(), R.right(), R.bottom());
        R.adjust(1, 1, -1, -1);
    }
}

void TLayoutWindow::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter P(this);
    P.fillRect(rect(), FColor);
    QRect Outer = rect().adjusted(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    DrawBevel(P, Outer, FBevelOuter);
    if (FBevelInner != bvNone) {
        QRect Inner = FContent.adjusted(-FBevelWidth, -FBevelWidth, FBevelWidth - 1, FBevelWidth - 1);
        DrawBevel(P, Inner, FBevelInner);
    }
    // The tick lists describe the paint in progress. They are emptied even when the rulers are
    // off, so no positions of an earlier paint remain.
    FHorzTicks.clear();
    FVertTicks.clear();
    if (FShowRuler) {
        P.setFont(font());
        P.setPen(palette().color(QPalette::WindowText));
        // drawText takes the baseline, hence the ascent added to place the top of the text one
        // pixel inside the corner.
        P.drawText(QPoint(FInner.left() + 1, FInner.top() + 1 + P.fontMetrics().ascent()), FUnitText);
        DrawHorzRuler(P);
        DrawVertRuler(P);
        // The mouse markers, inverted over the rulers, last.
        P.setClipping(false);
        P.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // This mode flips the pixels below whatever the pen's colour; the pen only decides which
        // dots are touched. It works because the background and rulers have just been painted
        // afresh, so a marker is not inverted twice.
        P.setCompositionMode(QPainter::RasterOp_NotDestination);
        if (FMarkerX >= 0)
            P.drawLine(FMarkerX, FHorzBand.top(), FMarkerX, FHorzBand.bottom());
        if (FMarkerY >= 0)
            P.drawLine(FVertBand.left(), FMarkerY, FVertBand.right(), FMarkerY);
        P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void TLayoutWindow::DrawHorzRuler(QPainter& P)
{
    // The band may begin up to 5 pixels left of the surface, to give the first label some room,
    // and ends at the surface's right edge, so nothing runs on above the vertical bar.
    const QRect Band(std::max(FHorzBand.left(), FPreview->x() - 5), FHorzBand.top(),
                     FPreview->x() + FPreview->width() - std::max(FHorzBand.left(), FPreview->x() - 5),
                     FHorzBand.height());
    if (Band.width() <= 0)
        return;
    P.setClipRect(Band);
    P.setPen(QPen(Qt::black, 1));
    const QFontMetrics Fm(font());
    const int W5 = Fm.horizontalAdvance(QStringLiteral("00000"));
    const int W3 = Fm.horizontalAdvance(QStringLiteral("000"));
    auto Px = [this](int Mm) { return FPreview->RulerX(Mm); };
    const int PW = FPreview->PrintWidth();
    int Step = 1, Medium = 5, Long = 10, Label = 10;
    // Small paper, or enough room for five digits in 20 mm, gets a tick per millimetre. Labels
    // then stand as close as three digits allow. At 2 pixels per millimetre and a three-digit
    // width of 18, 10 mm take 20 pixels and get a label each; at 1 pixel per millimetre the
    // distance becomes 20 mm. Differences of Px are used because the scroll offset cancels out in
    // them.
    if (PW <= 500 || Px(30) - Px(10) >= W5) {
        if (Px(20) - Px(10) >= W3)
            Label = 10;
        else if (Px(30) - Px(10) >= W3)
            Label = 20;
        else
            Label = 50;
    } else {
        Step = 10;
        Medium = 50;
        Long = 100;
        Label = 200;
        if (Px(200) - Px(100) >= W5) {
            if (Px(100) - Px(50) < W5) {
                Label = 100;
            } else {
                // A label is considered only at a long tick, so Label has to be a multiple of
                // Long. Labels every 50 mm therefore need long ticks every 50 mm too.
                Label = 50;
                Long = 50;
            }
        }
    }
    const int StepPx = Px(Step) - Px(0);
    const int Offset = HorzRulerOffset();
    const int B = FOrigin.y() - FBevelWidth;
    const int Right = FPreview->x() + FPreview->width();
    // The loop starts at zero even when the page is scrolled; ticks left of the band are cut off
    // by the clip, and the first one beyond the right edge ends it.
    for (int M = 0; M <= PW; M += Step) {
        const int X = Px(M) + Offset;
        if (X > Right)
            break;
        if (M % Long == 0) {
            P.drawLine(X, B - 8, X, B - 2);
            bool Labelled = false;
            if (M % Label == 0) {
                // M counts millimetres and the label shows centimetres: 120 is written as 12.
                const QString Text = QString::number(M / 10);
                const int Tw = Fm.horizontalAdvance(Text);
                const QRect R(X - Tw / 2, B - 9 - Fm.height(), Tw, Fm.height());
                // A number that would be cut at the band's edge is left out whole. Its tick is
                // still drawn and recorded, with Labelled false.
                if (R.left() >= Band.left() && R.right() <= Band.right()) {
                    P.drawText(R, Qt::AlignHCenter | Qt::AlignBottom, Text);
                    Labelled = true;
                }
            }
            FHorzTicks.push_back({X, M, Labelled});
        } else if (M % Medium == 0) {
            // Below 4 pixels per step the finest ticks are dropped and the medium ones take over
            // their short length; from 4 pixels on the medium ones are as long as the long ones.
            P.drawLine(X, StepPx < 4 ? B - 5 : B - 8, X, B - 2);
        } else if (StepPx > 3) {
            P.drawLine(X, B - 5, X, B - 2);
        }
    }
    P.setClipping(false);
}

// Works like the horizontal ruler, but the room for a label is a line height instead of a number's
// width, and the coarse scale has no 50 mm labels. There is no early end at the bottom; the clip
// cuts what lies beyond.
void TLayoutWindow::DrawVertRuler(QPainter& P)
{
    const int Top = std::max(FVertBand.top(), FPreview->y() - 10);
    const QRect Band(FVertBand.left(), Top, FVertBand.width(), FPreview->y() + FPreview->height() - Top);
    if (Band.height() <= 0)
        return;
    P.setClipRect(Band);
    P.setPen(QPen(Qt::black, 1));
    const QFontMetrics Fm(font());
    const int Room = Fm.boundingRect(QStringLiteral("X")).height() + 4;
    auto Px = [this](int Mm) { return FPreview->RulerY(Mm); };
    const int PH = FPreview->PrintHeight();
    int Step = 1, Medium = 5, Long = 10, Label = 10;
    if (PH <= 500 || Px(30) - Px(10) >= Room) {
        if (Px(20) - Px(10) >= Room)
            Label = 10;
        else if (Px(30) - Px(10) >= Room)
            Label = 20;
        else
            Label = 50;
    } else {
        Step = 10;
        Medium = 50;
        Long = 100;
        Label = Px(200) - Px(100) >= Room ? 100 : 200;
    }
    const int StepPx = Px(Step) - Px(0);
    const int Offset = VertRulerOffset();
    const int R = FOrigin.x() - FBevelWidth;
    for (int M = 0; M <= PH; M += Step) {
        const int Y = Px(M) + Offset;
        if (M % Long == 0) {
            P.drawLine(R - 8, Y, R - 2, Y);
            bool Labelled = false;
            if (M % Label == 0) {
                const QString Text = QString::number(M / 10);
                // The label's box is centred on the tick and ends 10 pixels before the edge, clear
                // of the longest ticks, which begin at 8.
                const QRect T(FVertBand.left(), Y - 10, R - 10 - FVertBand.left(), 20);
                // The box is 20 pixels high whatever the font, so the fit is tested with the
                // extent the text really takes.
                const QRect Used = Fm.boundingRect(T, Qt::AlignRight | Qt::AlignVCenter, Text);
                if (Used.top() >= Band.top() && Used.bottom() <= Band.bottom()) {
                    P.drawText(T, Qt::AlignRight | Qt::AlignVCenter, Text);
                    Labelled = true;
                }
            }
            FVertTicks.push_back({Y, M, Labelled});
        } else if (M % Medium == 0) {
            P.drawLine(StepPx < 4 ? R - 5 : R - 8, Y, R - 2, Y);
        } else if (StepPx > 3) {
            P.drawLine(R - 5, Y, R - 2, Y);
        }
    }
    P.setClipping(false);
}
