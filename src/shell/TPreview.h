// The drawing surface of the page views: it works out where the paper lies
// in the control at the chosen zoom, paints the paper and its margins into
// an off-screen picture, lets its owner draw the content in logical units
// (1/LogicalUnitsPerMM millimetre from the paper's top-left corner), turns
// mouse and drop positions into logical units and keeps the marks that are
// drawn "inverted" (rubber bands and the like) as overlay state painted on
// top of the picture: showing a mark a second time takes it away again.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

// Whether the platform draws with visual themes: the surroundings of the
// paper are then filled with one light blue, otherwise with the control's
// colour (and the unprintable margin hatched when asked).
extern bool PreviewVisualThemes;

// One inverted mark of the overlay, in device pixels of the control.
struct TOverlayMark
{
    // A frame, a line, a filled box, or a quarter arc inside Rect starting
    // at Angle degrees (counter-clockwise from three o'clock).
    enum TKind { mkRect, mkLine, mkBox, mkArc };
    TKind Kind = mkRect;
    QRect Rect;         // rectangle, or the line from top-left to bottom-right
    int Angle = 0;
    QColor Color;       // pen colour before inversion
    // Inverts the pixels under the dotted line whatever the colour; else
    // the pen colour is combined with them and the result inverted.
    bool InvertOnly = false;
    // A solid line instead of the dotted one (the marks of handles).
    bool Solid = false;
    bool operator==(const TOverlayMark&) const = default;
};

class TPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TPreview(QWidget* Parent = nullptr);
    ~TPreview() override;

    // --- properties
    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool Value);
    bool Centered() const { return FCentered; }
    void SetCentered(bool Value);
    bool PrinterPage() const { return FPrinterPage; }
    // On only when the selected printer has device settings.
    void SetPrinterPage(bool Value);
    bool RawMousePos = false;
    QColor SheetColor() const { return FSheetColor; }
    void SetSheetColor(const QColor& Value);
    bool ShowPrintRect() const { return FShowPrintRect; }
    void SetShowPrintRect(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    int UserWidth() const { return FUserWidth; }
    int UserHeight() const { return FUserHeight; }
    int UserBorderX() const { return FUserBorderX; }
    int UserBorderY() const { return FUserBorderY; }
    // Sizes of 0 or less become 1.
    void SetUserWidth(int Value);
    void SetUserHeight(int Value);
    void SetUserBorderX(int Value);
    void SetUserBorderY(int Value);
    // The four user values at once (height first).
    void SetUserPage(int Height, int Width, int BorderX, int BorderY);
    int Zoom() const { return FZoom; }
    // Values below 50 become 50.
    void SetZoom(int Value);
    // The colour around the paper when themes are off.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);

    int LogicalUnitsPerMM = 100;
    int ScrollX() const { return FScrollX; }
    int ScrollY() const { return FScrollY; }
    void SetScrollX(int Value);
    void SetScrollY(int Value);

    // --- geometry (recomputed by the resize step)
    int PaperWidth() const { return FPaperWidth; }
    int PaperHeight() const { return FPaperHeight; }
    double PrintOffsetX() const { return FPrintOffsetX; }
    double PrintOffsetY() const { return FPrintOffsetY; }
    int PrintWidth() const { return FPrintWidth; }
    int PrintHeight() const { return FPrintHeight; }
    double PageWidth100() const { return FPageWidth100; }
    double PageHeight100() const { return FPageHeight100; }
    double PxPerMmX() const { return FPxPerMmX; }
    double PxPerMmY() const { return FPxPerMmY; }
    double ZoomFactor() const { return FZoomFactor; }
    // Pixels per millimetre at the current zoom (vertical).
    double Scale() const { return FScale; }
    // The visible part of the paper in the control.
    QRect PageRect() const { return FPageRect; }
    // The printable area at the current zoom, not clipped to the control.
    QRect PrintRect() const { return FPrintRect; }

    // --- conversions
    int PixelToLogicalX(int X) const;
    int PixelToLogicalY(int Y) const;
    // Logical units to pixel offsets from the paper corner (no scrolling).
    QPoint LogicalToPixels(QPoint P) const;
    QRect LogicalRectToPixels(const QRect& R) const;
    // A ruler position of a millimetre value (scrolling applied).
    int RulerX(double Mm) const;
    int RulerY(double Mm) const;
    QRect GetVisibleLogicalRect() const;
    QRect GetPrintLogicalRect() const;
    // The visible paper in logical units relative to the mapping's origin
    // while the page mapping is set.
    QRect GetPageLogicalRect() const;
    // The page mapping: logical units to control pixels.
    QTransform PageMapping() const;
    // Sets the page mapping (and the clip to the paper) on a painter, and
    // takes it away again.
    void ApplyMappingTo(QPainter& Canvas) const;
    static void ResetMappingOf(QPainter& Canvas);

    // --- the picture
    // The off-screen picture that OnPaint draws on.
    QImage& GetPageCanvas() { return FBitmap; }
    // Draws the picture again at the next paint (the content changed).
    void InvalidatePage();
    // Renders the picture now when it is out of date.
    void RenderPage();

    // --- inverted marks (rectangles in logical units)
    void DrawRubberBand(const QRect& Logical);
    void DrawRubberBandBlack(const QRect& Logical);
    // Adds a mark in device pixels, or removes it when it is shown.
    void ToggleOverlay(const TOverlayMark& Mark);
    void ClearOverlay();
    const std::vector<TOverlayMark>& Overlay() const { return FOverlay; }
    // The marks that follow the content, such as the handles of selected
    // fields: asked for at every paint and inverted over the picture, so a
    // change of them repaints the control (update) but not the picture.
    std::function<void(TPreview* Sender, std::vector<TOverlayMark>& Marks)> OnMarks;
    // The marks of the last paint.
    const std::vector<TOverlayMark>& Marks() const { return FMarks; }

    // The mouse capture of the ruler markers: while it is held, a move
    // outside the control reports OnMouseLeaving.
    void SetMouseCapture(bool Value) { FCaptured = Value; }
    bool MouseCaptured() const { return FCaptured; }

    // Hands a drop to the owner as the platform's drop message would.
    void DeliverDrop(const QStringList& Files, QPoint ClientPos);

    // --- events (positions in logical units unless RawMousePos)
    std::function<void(TPreview* Sender, QPainter& Canvas)> OnPaint;
    std::function<void(TPreview* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>
        OnMouseDown, OnMouseUp;
    std::function<void(TPreview* Sender, Qt::KeyboardModifiers Shift, int X, int Y)> OnMouseMove;
    std::function<void(TPreview* Sender)> OnClick, OnDblClick, OnMouseLeaving;
    std::function<void(TPreview* Sender, const QStringList& Files, bool& Accept)> OnAcceptFiles;
    std::function<void(TPreview* Sender, const QStringList& Files, QPoint DropPos)> OnDropFiles;
    // After every run of the resize step.
    std::function<void(TPreview* Sender)> OnGeometryChanged;

    // The resize step: paper geometry, picture size; invalidates.
    void UpdateGeometry();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void PaintPaper(QPainter& P);
    static void PaintMarks(QPainter& P, const std::vector<TOverlayMark>& Marks);

    bool FAcceptFiles = false;
    bool FCentered = true;
    bool FPrinterPage = false;
    QColor FSheetColor = Qt::white;
    bool FShowPrintRect = false;
    bool FTransparent = false;
    int FUserWidth = 100, FUserHeight = 100, FUserBorderX = 0, FUserBorderY = 0;
    int FZoom = 100;
    QColor FColor;
    int FScrollX = 0, FScrollY = 0;

    int FPaperWidth = 100, FPaperHeight = 100;
    double FPrintOffsetX = 0, FPrintOffsetY = 0;
    int FPrintWidth = 100, FPrintHeight = 100;
    double FPageWidth100 = 0, FPageHeight100 = 0;
    double FPxPerMmX = 1, FPxPerMmY = 1;
    double FZoomFactor = 1, FScale = 1;
    int FOffX = 0, FOffY = 0;
    QRect FPageRect, FPrintRect;

    QImage FBitmap;
    bool FPageValid = false;
    bool FPressed = false;
    bool FCaptured = false;
    std::vector<TOverlayMark> FOverlay;
    std::vector<TOverlayMark> FMarks;
    QImage FFrame;
};
