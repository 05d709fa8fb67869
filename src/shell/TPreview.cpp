/*
 * Shows one sheet of paper, scaled to fit its widget at a zoom of 100, and converts between
 * pixels, logical units and millimetres. UpdateGeometry turns paper size, widget size and zoom
 * into the scales and rectangles on which the conversions and the painting rest. The page content
 * is rendered into a cached bitmap, which InvalidatePage marks as stale and the next paint renews
 * through OnPaint. Inverted marks are laid over a copy of that bitmap, so they can change without
 * the content being drawn again. Mouse and drop events are handed out in logical units unless
 * RawMousePos is set.
 */
#include "shell/TPreview.h"

#include "foundation/runtime/RtlFunctions.h"
#include "foundation/printer/TPrinter.h"
#include "pictures/OffThread.h"
#include <QPointer>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QRegion>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <exception>

// Selects the surroundings in PaintPaper: a fixed pale blue when true, otherwise the control's own
// colour with hatched margins.
bool PreviewVisualThemes = true;

namespace {

int RoundInt(double V)
{
    return Round(V);
}

// A printer that cannot be queried counts as one without settings, so building the view or
// switching the page does not fail for that reason.
bool SelectedPrinterHasDevMode()
{
    try {
        return PrinterHasDevMode();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TPreview::TPreview(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("Preview"));
    // Promises Qt that paintEvent covers the area itself, so Qt does not erase it first and the
    // picture does not flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events would arrive only while a button is held, and the position
    // could not be followed in between.
    setMouseTracking(true);
    FColor = palette().color(QPalette::Window);
    FPrinterPage = SelectedPrinterHasDevMode();
    resize(105, 105);
    // The resize event of a widget not yet shown comes later, so the fields are calculated here to
    // be usable at once.
    UpdateGeometry();
}

TPreview::~TPreview() = default;

// ---------------------------------------------------------------------------
// Properties

void TPreview::SetAcceptFiles(bool Value)
{
    FAcceptFiles = Value;
    setAcceptDrops(Value);
}

void TPreview::SetCentered(bool Value)
{
    if (FCentered == Value)
        return;
    FCentered = Value;
    UpdateGeometry();
}

void TPreview::SetPrinterPage(bool Value)
{
    // A request for the printer's page without printer settings is turned into the user page. This
    // also switches the mode off if it was on.
    if (Value && !SelectedPrinterHasDevMode())
        Value = false;
    if (FPrinterPage == Value)
        return;
    FPrinterPage = Value;
    UpdateGeometry();
}

void TPreview::SetSheetColor(const QColor& Value)
{
    FSheetColor = Value;
    InvalidatePage();
}

void TPreview::SetShowPrintRect(bool Value)
{
    FShowPrintRect = Value;
    InvalidatePage();
}

void TPreview::SetTransparent(bool Value)
{
    FTransparent = Value;
    InvalidatePage();
}

void TPreview::SetColor(const QColor& Value)
{
    FColor = Value;
    InvalidatePage();
}

void TPreview::SetUserWidth(int Value)
{
    // The paper size is a divisor in UpdateGeometry, hence at least 1. The value is kept even
    // while the printer's page is shown, because UpdateGeometry falls back on it when the printer
    // gives no usable size.
    FUserWidth = std::max(1, Value);
    if (!FPrinterPage)
        UpdateGeometry();
}

void TPreview::SetUserHeight(int Value)
{
    FUserHeight = std::max(1, Value);
    if (!FPrinterPage)
        UpdateGeometry();
}

void TPreview::SetUserBorderX(int Value)
{
    FUserBorderX = Value;
    if (!FPrinterPage)
        UpdateGeometry();
}

void TPreview::SetUserBorderY(int Value)
{
    FUserBorderY = Value;
    if (!FPrinterPage)
        UpdateGeometry();
}

void TPreview::SetUserPage(int Height, int Width, int BorderX, int BorderY)
{
    FUserHeight = std::max(1, Height);
    FUserWidth = std::max(1, Width);
    FUserBorderX = BorderX;
    FUserBorderY = BorderY;
    if (!FPrinterPage)
        UpdateGeometry();
}

void TPreview::SetZoom(int Value)
{
    // The zoom factor is a divisor in the pixel conversions; the limit keeps it at 0.5 or more.
    Value = std::max(50, Value);
    if (FZoom == Value)
        return;
    FZoom = Value;
    UpdateGeometry();
}

void TPreview::SetScrollX(int Value)
{
    if (FScrollX == Value)
        return;
    // Scrolling moves the mapping, not the geometry. The content is rendered again, but
    // OnGeometryChanged is not called, so a listener may set the scroll offsets from inside that
    // callback.
    FScrollX = Value;
    InvalidatePage();
}

void TPreview::SetScrollY(int Value)
{
    if (FScrollY == Value)
        return;
    FScrollY = Value;
    InvalidatePage();
}

// ---------------------------------------------------------------------------
// Geometry

void TPreview::UpdateGeometry()
{
    bool FromPrinter = false;
    if (FPrinterPage) {
        try {
            TPrinter& Printer = SharedPrinter();
            if (!Printer.GetPrinters().isEmpty() && Printer.HasDevMode() && Printer.PixelsPerInchX() > 0 &&
                Printer.PixelsPerInchY() > 0) {
                const double Px = Printer.PixelsPerInchX(), Py = Printer.PixelsPerInchY();
                // Device pixels become millimetres through the resolution: 4960 pixels at 600 per
                // inch are 209.97 mm, rounded to 210. The printable size below is cut off instead,
                // so 4760 pixels, 201.5 mm, count as 201.
                FPaperWidth = RoundInt(Printer.PhysicalWidthPx() * 25.4 / Px);
                FPaperHeight = RoundInt(Printer.PhysicalHeightPx() * 25.4 / Py);
                FPrintOffsetX = RoundInt(Printer.UnprintableLeftPx() * 25.4 / Px);
                FPrintOffsetY = RoundInt(Printer.UnprintableTopPx() * 25.4 / Py);
                // The printable size in whole millimetres, as the device
                // reports it.
                FPrintWidth = int(Printer.HorzResPx() * 25.4 / Px);
                FPrintHeight = int(Printer.VertResPx() * 25.4 / Py);
                FromPrinter = FPaperWidth > 0 && FPaperHeight > 0;
            }
        } catch (const std::exception&) {
            // The exception may come after some of the fields were already overwritten. The user
            // page below sets all six again, so no mixture of both is left.
            FromPrinter = false;
        }
    }
    // The border is taken off on both sides: 210 by 297 mm with borders of 10 leaves 190 by 277.
    if (!FromPrinter) {
        FPaperWidth = FUserWidth;
        FPaperHeight = FUserHeight;
        FPrintOffsetX = FUserBorderX;
        FPrintOffsetY = FUserBorderY;
        FPrintWidth = FUserWidth - 2 * FUserBorderX;
        FPrintHeight = FUserHeight - 2 * FUserBorderY;
    }

    const int W = width(), H = height();
    // 8 pixels are kept free around the paper, so a smaller widget has no room for a page. The
    // scales and rectangles then keep their former values, and neither a redraw nor the callback
    // follows.
    if (H <= 8 || FPaperHeight == 0 || W <= 8)
        return;

    const double A = double(FPaperWidth) / FPaperHeight;
    // The side that runs out first decides. In a widget of 508 by 608, A4 paper of 210 by 297 mm
    // has 500 by 600 pixels to fill; that is wider than the paper's ratio of 0.707, so the height
    // becomes 600 and the width about 424.
    if (double(W - 8) / double(H - 8) >= A) {
        FPageHeight100 = H - 8;
        FPageWidth100 = A * FPageHeight100;
    } else {
        FPageWidth100 = W - 8;
        FPageHeight100 = FPageWidth100 / A;
    }
    FZoomFactor = FZoom / 100.0;
    FScale = FPageHeight100 / FPaperHeight * FZoomFactor;
    if (FCentered) {
        // Negative once the enlarged paper is larger than the widget. For the 424 pixels above at
        // a zoom of 200 the offset is -170.
        FOffX = RoundInt((W - FZoomFactor * FPageWidth100) / 2);
        FOffY = RoundInt((H - FZoomFactor * FPageHeight100) / 2);
    } else {
        FOffX = 0;
        FOffY = 0;
    }
    // FPageRect is the paper as far as the widget can show it, cut to start at 0 and to be no
    // larger than the widget. FPrintRect below is left uncut, because its full size gives the
    // range of the scroll bars.
    FPageRect = QRect(std::max(0, FOffX), std::max(0, FOffY), std::min(W, RoundInt(FPageWidth100 * FZoomFactor)),
                      std::min(H, RoundInt(FPageHeight100 * FZoomFactor)));
    // These scales hold for a zoom of 100; the conversions multiply or divide by the zoom
    // themselves. FScale already contains it.
    FPxPerMmX = FPageWidth100 / FPaperWidth;
    FPxPerMmY = FPageHeight100 / FPaperHeight;
    FPrintRect = QRect(FOffX + RoundInt(FPrintOffsetX * FScale), FOffY + RoundInt(FScale * FPrintOffsetY),
                       RoundInt(FScale * FPrintWidth), RoundInt(FScale * FPrintHeight));
    if (FBitmap.size() != size())
        FBitmap = QImage(size(), QImage::Format_RGB32);
    InvalidatePage();
    // The callback comes last, when the fields agree with each other, since listeners read them
    // straight away.
    if (OnGeometryChanged)
        OnGeometryChanged(this);
}

// Undoes paper position, scrolling and zoom in turn. With 10 units per millimetre, 2 pixels per
// millimetre, a zoom of 200, a scroll offset of 40 and the paper at 0, pixel 60 gives 100 * 10 / 2
// / 2 = 250 units, or 25 mm.
int TPreview::PixelToLogicalX(int X) const
{
    return RoundInt((X + FScrollX - FPageRect.left()) * double(LogicalUnitsPerMM) / FPxPerMmX / FZoomFactor);
}

int TPreview::PixelToLogicalY(int Y) const
{
    return RoundInt((Y + FScrollY - FPageRect.top()) * double(LogicalUnitsPerMM) / FPxPerMmY / FZoomFactor);
}

// Gives the distance from the paper corner and leaves out scrolling and the paper's position. In
// the example of PixelToLogicalX, 250 units give 100 here, not 60. PageMapping is the conversion
// that includes both.
QPoint TPreview::LogicalToPixels(QPoint P) const
{
    return QPoint(RoundInt(P.x() * FPxPerMmX / LogicalUnitsPerMM * FZoomFactor),
                  RoundInt(P.y() * FPxPerMmY / LogicalUnitsPerMM * FZoomFactor));
}

QRect TPreview::LogicalRectToPixels(const QRect& R) const
{
    const QPoint A = LogicalToPixels(R.topLeft());
    // The corner past the end is converted rather than the width, so two rectangles that touch in
    // logical units also touch in pixels after rounding.
    const QPoint B = LogicalToPixels(QPoint(R.left() + R.width(), R.top() + R.height()));
    return QRect(A, QSize(B.x() - A.x(), B.y() - A.y()));
}

// The scroll offset is included but not the paper's position, which the caller has to add: 25 mm
// at 2 pixels per millimetre, a zoom of 200 and an offset of 40 give 60.
int TPreview::RulerX(double Mm) const
{
    return RoundInt(Mm * FPxPerMmX * FZoom / 100.0) - FScrollX;
}

int TPreview::RulerY(double Mm) const
{
    return RoundInt(Mm * FPxPerMmY * FZoom / 100.0) - FScrollY;
}

QRect TPreview::GetVisibleLogicalRect() const
{
    const int L = PixelToLogicalX(FPageRect.left()), T = PixelToLogicalY(FPageRect.top());
    const int R = PixelToLogicalX(FPageRect.left() + FPageRect.width());
    const int B = PixelToLogicalY(FPageRect.top() + FPageRect.height());
    return QRect(L, T, R - L, B - T);
}

QRect TPreview::GetPrintLogicalRect() const
{
    const int L = PixelToLogicalX(FPrintRect.left()), T = PixelToLogicalY(FPrintRect.top());
    const int R = PixelToLogicalX(FPrintRect.left() + FPrintRect.width());
    const int B = PixelToLogicalY(FPrintRect.top() + FPrintRect.height());
    return QRect(L, T, R - L, B - T);
}

QRect TPreview::GetPageLogicalRect() const
{
    // The visible paper relative to the mapping's origin (the paper corner
    // moved by the scroll offsets), scaled to logical units.
    const double Fx = double(LogicalUnitsPerMM) / FPxPerMmX / FZoomFactor;
    const double Fy = double(LogicalUnitsPerMM) / FPxPerMmY / FZoomFactor;
    const int L = RoundInt(FScrollX * Fx), T = RoundInt(FScrollY * Fy);
    const int R = RoundInt((FScrollX + FPageRect.width()) * Fx);
    const int B = RoundInt((FScrollY + FPageRect.height()) * Fy);
    return QRect(L, T, R - L, B - T);
}

QTransform TPreview::PageMapping() const
{
    const double U = LogicalUnitsPerMM;
    // The scale is taken from the paper's size rounded to whole pixels, so the far edge of the
    // paper falls on a pixel boundary. A paper of 210 mm shown 420 pixels wide gives 0.2 pixels
    // per unit at 10 units per millimetre.
    const double Sx = RoundInt(FZoom * FPageWidth100 / 100.0) / (U * FPaperWidth);
    const double Sy = RoundInt(FZoom * FPageHeight100 / 100.0) / (U * FPaperHeight);
    return QTransform(Sx, 0, 0, Sy, FPageRect.left() - FScrollX, FPageRect.top() - FScrollY);
}

void TPreview::ApplyMappingTo(QPainter& Canvas) const
{
    // The clip is meant in widget pixels, so it is set with the transformation cleared and before
    // the mapping. It reaches one pixel further right and down, so that lines on the paper's edge
    // remain visible.
    Canvas.setTransform(QTransform());
    Canvas.setClipRect(FPageRect.adjusted(0, 0, 1, 1));
    Canvas.setTransform(PageMapping());
}

void TPreview::ResetMappingOf(QPainter& Canvas)
{
    Canvas.setTransform(QTransform());
    Canvas.setClipping(false);
}

// ---------------------------------------------------------------------------
// Painting

void TPreview::InvalidatePage()
{
    // Nothing is drawn here. Several changes before the next paint event therefore cost a single
    // rendering, while a plain update() shows the present bitmap again.
    FPageValid = false;
    update();
}

void TPreview::PaintPaper(QPainter& P)
{
    // With the print area shown, the sheet colour fills just that area, and the margins of the
    // paper keep what is painted beneath it.
    const QRect Paper = FShowPrintRect ? FPrintRect : FPageRect;
    if (PreviewVisualThemes) {
        P.fillRect(FBitmap.rect(), QColor(225, 242, 255));
    } else {
        // The parts around the paper in the control's colour.
        const QRegion Around = QRegion(FBitmap.rect()).subtracted(QRegion(Paper));
        for (const QRect& R : Around)
            P.fillRect(R, FColor);
        if (FShowPrintRect) {
            P.fillRect(FPageRect, Qt::white);
            P.fillRect(FPageRect, QBrush(Qt::red, Qt::BDiagPattern));
        }
    }
    if (!FTransparent)
        P.fillRect(Paper, FSheetColor);
}

void TPreview::RenderPage()
{
    // The bitmap can lag behind the widget when UpdateGeometry returned early. At least one pixel
    // is kept because a painter cannot be opened on an empty image.
    if (FBitmap.size() != size())
        FBitmap = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Marked valid before the content is drawn. An InvalidatePage from inside OnPaint then stays
    // in force, and a handler that throws is not run again at each paint until something
    // invalidates the page.
    FPageValid = true;
    QPainter P(&FBitmap);
    PaintPaper(P);
    P.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    P.setBrush(Qt::SolidPattern);
    P.save();
    ApplyMappingTo(P);
    // Undoes the mapping also when OnPaint throws. It is declared after the painter and so is
    // destroyed before it, while the painter is still open.
    struct TRestore
    {
        QPainter& P;
        ~TRestore()
        {
            P.restore();
            ResetMappingOf(P);
        }
    } Restore{P};
    if (OnPaint)
        OnPaint(this, P);
}

void TPreview::PaintMarks(QPainter& P, const std::vector<TOverlayMark>& Marks)
{
    for (const TOverlayMark& M : Marks) {
        // The first mode flips the pixels whatever the colour. The second combines them with it:
        // black inverts the picture, and blue appears blue on white paper but yellow on black.
        P.setCompositionMode(M.InvertOnly ? QPainter::RasterOp_NotDestination
                                          : QPainter::RasterOp_NotSourceXorDestination);
        if (M.Kind == TOverlayMark::mkBox) {
            P.setPen(Qt::NoPen);
            P.setBrush(M.InvertOnly ? QColor(Qt::white) : M.Color);
            P.drawRect(M.Rect);
            continue;
        }
        // Qt counts arc angles in sixteenths of a degree, so an arc here covers a quarter circle
        // from Angle on. An outlined rectangle is drawn one pixel larger than its size, which is
        // why it is reduced, after its corners have been put in order.
        QPen Pen(M.InvertOnly ? QColor(Qt::white) : M.Color, 1, M.Solid ? Qt::SolidLine : Qt::DotLine);
        P.setPen(Pen);
        P.setBrush(Qt::NoBrush);
        if (M.Kind == TOverlayMark::mkLine)
            P.drawLine(M.Rect.topLeft(), M.Rect.bottomRight());
        else if (M.Kind == TOverlayMark::mkArc)
            P.drawArc(M.Rect, M.Angle * 16, 90 * 16);
        else
            P.drawRect(M.Rect.normalized().adjusted(0, 0, -1, -1));
    }
    P.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TPreview::paintEvent(QPaintEvent* Event)
{
    // A failure in a handler is kept until the widget has been painted and the painter closed,
    // then thrown on to the application's notify. When both handlers fail, the first exception is
    // the one passed on.
    std::exception_ptr Failure;
    if (!FPageValid || FBitmap.size() != size()) {
        // A large picture not decoded yet is decoded on a worker; the page
        // is drawn again when it is ready.
        const TDeferLargePictures Defer(this, [View = QPointer<TPreview>(this)] {
            // The worker may finish after the view is gone; the guarded pointer is null then.
            if (View)
                View->InvalidatePage();
        });
        try {
            RenderPage();
        } catch (...) {
            Failure = std::current_exception();
        }
    }
    // These marks are asked for at each paint, even when the page is still valid. Those in
    // FOverlay stay until they are toggled or cleared.
    FMarks.clear();
    if (OnMarks) {
        try {
            OnMarks(this, FMarks);
        } catch (...) {
            // A list filled halfway is dropped, so no partial set of marks appears.
            FMarks.clear();
            if (!Failure)
                Failure = std::current_exception();
        }
    }
    QPainter Screen(this);
    const QRect Dirty = Event ? Event->rect() : rect();
    if (FOverlay.empty() && FMarks.empty()) {
        Screen.drawImage(Dirty, FBitmap, Dirty);
    } else {
        // The marks are inverted on a copy of the part to show, so that the
        // picture itself stays as the content left it.
        const QRect Part = Dirty & FBitmap.rect();
        // The copy is kept between paints and allocated anew when the size of the part to show
        // changes.
        if (FFrame.size() != Part.size() || FFrame.format() != FBitmap.format())
            FFrame = QImage(Part.size(), FBitmap.format());
        {
            QPainter P(&FFrame);
            P.setCompositionMode(QPainter::CompositionMode_Source);
            P.drawImage(QPoint(0, 0), FBitmap, Part);
            P.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // Marks are given in widget pixels while the copy begins at the part's corner. For a
            // part at (100, 50), a mark at (120, 60) lands on (20, 10). The shift must follow the
            // copying above, which uses the unshifted origin.
            P.translate(-Part.topLeft());
            PaintMarks(P, FMarks);
            PaintMarks(P, FOverlay);
        }
        Screen.drawImage(Part.topLeft(), FFrame);
    }
    Screen.end();
    if (Failure)
        std::rethrow_exception(Failure);
}

void TPreview::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    UpdateGeometry();
}

// ---------------------------------------------------------------------------
// Inverted marks

void TPreview::ToggleOverlay(const TOverlayMark& Mark)
{
    // Handing in an equal mark again removes it, as drawing it twice in an inverting mode would.
    // Only the screen is refreshed; the page is not rendered again.
    const auto It = std::find(FOverlay.begin(), FOverlay.end(), Mark);
    if (It != FOverlay.end())
        FOverlay.erase(It);
    else
        FOverlay.push_back(Mark);
    update();
}

void TPreview::ClearOverlay()
{
    if (FOverlay.empty())
        return;
    FOverlay.clear();
    update();
}

void TPreview::DrawRubberBand(const QRect& Logical)
{
    TOverlayMark M;
    // The rectangle is fixed in pixels at the time of the call. Later zooming or scrolling does
    // not move it, so a band should be taken away before either.
    M.Rect = PageMapping().mapRect(Logical);
    M.Color = Qt::blue;
    ToggleOverlay(M);
}

void TPreview::DrawRubberBandBlack(const QRect& Logical)
{
    TOverlayMark M;
    M.Rect = PageMapping().mapRect(Logical);
    M.Color = Qt::black;
    ToggleOverlay(M);
}

// ---------------------------------------------------------------------------
// Mouse and drops

void TPreview::mousePressEvent(QMouseEvent* Event)
{
    FPressed = true;
    const QPoint P = Event->position().toPoint();
    const int X = RawMousePos ? P.x() : PixelToLogicalX(P.x());
    const int Y = RawMousePos ? P.y() : PixelToLogicalY(P.y());
    if (OnMouseDown)
        OnMouseDown(this, Event->button(), Event->modifiers(), X, Y);
}

void TPreview::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint P = Event->position().toPoint();
    const int X = RawMousePos ? P.x() : PixelToLogicalX(P.x());
    const int Y = RawMousePos ? P.y() : PixelToLogicalY(P.y());
    if (OnMouseMove)
        OnMouseMove(this, Event->modifiers(), X, Y);
    // While a button is held Qt keeps sending moves from outside the widget. Leaving is reported
    // once, after the move itself, so a handler that took the capture during that move still
    // learns of it.
    if (FCaptured && !rect().contains(P)) {
        FCaptured = false;
        if (OnMouseLeaving)
            OnMouseLeaving(this);
    }
}

void TPreview::mouseReleaseEvent(QMouseEvent* Event)
{
    const QPoint P = Event->position().toPoint();
    const int X = RawMousePos ? P.x() : PixelToLogicalX(P.x());
    const int Y = RawMousePos ? P.y() : PixelToLogicalY(P.y());
    // A click needs the press and the release inside this widget, with the left button released.
    // It is reported before the release event.
    const bool Click = FPressed && rect().contains(P) && Event->button() == Qt::LeftButton;
    FPressed = false;
    if (Click && OnClick)
        OnClick(this);
    if (OnMouseUp)
        OnMouseUp(this, Event->button(), Event->modifiers(), X, Y);
}

void TPreview::mouseDoubleClickEvent(QMouseEvent* /*Event*/)
{
    // Qt sends this event in place of the second press. Setting the flag lets the following
    // release count as a click as well.
    FPressed = true;
    if (OnDblClick)
        OnDblClick(this);
}

void TPreview::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    // With a button held the moves go on and mouseMoveEvent reports the leaving. Otherwise no
    // further move comes, so it is reported here.
    if (FCaptured && !FPressed) {
        FCaptured = false;
        if (OnMouseLeaving)
            OnMouseLeaving(this);
    }
}

void TPreview::dragEnterEvent(QDragEnterEvent* Event)
{
    if (FAcceptFiles && OnDropFiles && Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TPreview::dropEvent(QDropEvent* Event)
{
    QStringList Files;
    // Addresses that are not local files are left out of the list.
    for (const QUrl& U : Event->mimeData()->urls())
        if (U.isLocalFile())
            Files.append(U.toLocalFile());
    DeliverDrop(Files, Event->position().toPoint());
    Event->acceptProposedAction();
}

void TPreview::DeliverDrop(const QStringList& Files, QPoint ClientPos)
{
    if (!OnDropFiles)
        return;
    // Starts as true, so without OnAcceptFiles the drop is taken; a handler has to refuse it.
    bool Accept = true;
    if (OnAcceptFiles)
        OnAcceptFiles(this, Files, Accept);
    if (!Accept)
        return;
    const QPoint Pos = RawMousePos ? ClientPos
                                   : QPoint(PixelToLogicalX(ClientPos.x()), PixelToLogicalY(ClientPos.y()));
    OnDropFiles(this, Files, Pos);
}
