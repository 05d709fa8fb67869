// The GDI+ drawing surface on a QPaintDevice (a bitmap, a widget, a
// printer) or on a painter that is already active on one.
//
// Coordinates: world units go through the world transform to page units,
// page units through the page unit and page scale to device pixels, and
// those through the base transform the surface found on a borrowed painter
// (its mapping). Everything is drawn by mapping it to device pixels here:
// fills hand the mapped area to the brush, pens are widened in world units
// (so the world transform shapes them) and filled with the pen's brush.
//
// The clip is kept as an area in device pixels and combined with the GDI+
// modes (replace, intersect, union, xor, exclude, complement).
//
// Pixel centres lie at half-integer device coordinates as in Qt (GDI+'s
// Half pixel offset mode) whatever the pixel offset mode says: a fill of
// whole pixels covers exactly those pixels.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageAttributes.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPRegion.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

using TGPGraphicsState = quint32;

class TGPTextPieces;

// What MeasureString reports besides the box.
struct TGPStringMeasure
{
    TGPRectF Bounds;
    int CodepointsFitted = 0;
    int LinesFilled = 0;
};

class TGPGraphics
{
public:
    // Draws on Device with a painter of its own (begun here, ended in the
    // destructor).
    explicit TGPGraphics(QPaintDevice* Device);
    // Draws with a painter that is already active; the painter's current
    // transform becomes the base mapping and its clip the outer limit. The
    // painter's state is restored in the destructor.
    explicit TGPGraphics(QPainter* Painter);
    // Draws into a picture (its resolution is the surface's).
    explicit TGPGraphics(TGPImage* Image);
    virtual ~TGPGraphics();
    TGPGraphics(const TGPGraphics&) = delete;
    TGPGraphics& operator=(const TGPGraphics&) = delete;

    TGPStatus GetLastStatus() const { return FLastStatus; }
    float GetDpiX() const { return FDpiX; }
    float GetDpiY() const { return FDpiY; }
    // The resolution that physical units (page units, fonts, picture sizes)
    // refer to; by default the paint device's. A borrowed painter whose
    // transform already maps logical units to the device sets the
    // resolution of the device it stands for (a printer's pixels per inch).
    void SetDeviceResolution(float DpiX, float DpiY)
    {
        if (DpiX > 0)
            FDpiX = DpiX;
        if (DpiY > 0)
            FDpiY = DpiY;
    }
    QPainter* GetPainter() const { return FPainter; }
    bool IsPrinter() const { return FIsPrinter; }
    // A printer or PDF page: what is drawn is kept as vectors.
    bool KeepsVectors() const { return FVectorText; }
    // Through Put a picture of at least PutBesidePixels pixels is put on
    // the painter (the painter's own work on it: a printer's job packs its
    // pixels); Put runs the step and returns once it has ended, elsewhere if
    // it likes, while nothing else uses this painter. None: here.
    using TPutPicture = std::function<void(const std::function<void()>& Step)>;
    static constexpr qint64 PutBesidePixels = qint64(1) << 16;
    void SetPutPicture(TPutPicture Put) { FPutPicture = std::move(Put); }

    // ---- page and world
    TGPUnit GetPageUnit() const { return FState.PageUnit; }
    TGPStatus SetPageUnit(TGPUnit Unit);
    float GetPageScale() const { return FState.PageScale; }
    TGPStatus SetPageScale(float Scale);
    TGPMatrix GetTransform() const { return FState.World; }
    TGPStatus SetTransform(const TGPMatrix& Matrix);
    void ResetTransform() { FState.World.Reset(); }
    void MultiplyTransform(const TGPMatrix& Matrix, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void TranslateTransform(float DX, float DY, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void ScaleTransform(float SX, float SY, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void RotateTransform(float Angle, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    // Device pixels per unit (horizontal resolution) for a unit on this surface.
    double PixelsPerUnit(TGPUnit Unit) const;
    // World units -> device pixels of the painter (world, page and base).
    QTransform WorldToDevice() const;
    // World units -> page units -> pixels before the base transform.
    QTransform WorldToPixels() const;
    // Maps points between world and device space.
    void TransformPointsWorldToDevice(std::span<TGPPointF> Points) const;

    // ---- quality
    TGPSmoothingMode GetSmoothingMode() const { return FState.Smoothing; }
    void SetSmoothingMode(TGPSmoothingMode Mode);
    TGPTextRenderingHint GetTextRenderingHint() const { return FState.TextHint; }
    void SetTextRenderingHint(TGPTextRenderingHint Hint) { FState.TextHint = Hint; }
    TGPInterpolationMode GetInterpolationMode() const { return FState.Interpolation; }
    void SetInterpolationMode(TGPInterpolationMode Mode);
    TGPCompositingMode GetCompositingMode() const { return FState.Compositing; }
    void SetCompositingMode(TGPCompositingMode Mode) { FState.Compositing = Mode; }
    TGPCompositingQuality GetCompositingQuality() const { return FState.CompositingQuality; }
    void SetCompositingQuality(TGPCompositingQuality Q) { FState.CompositingQuality = Q; }
    TGPPixelOffsetMode GetPixelOffsetMode() const { return FState.PixelOffset; }
    void SetPixelOffsetMode(TGPPixelOffsetMode Mode) { FState.PixelOffset = Mode; }

    // ---- state
    TGPGraphicsState Save();
    // Returns to a saved state; states saved after it are dropped.
    TGPStatus Restore(TGPGraphicsState State);
    // Containers behave as saved states here.
    TGPGraphicsState BeginContainer() { return Save(); }
    TGPStatus EndContainer(TGPGraphicsState State) { return Restore(State); }
    // Drawing is immediate; nothing to flush.
    void Flush() {}

    // ---- clip
    void SetClip(const TGPRectF& Rect, TGPCombineMode Mode = TGPCombineMode::Replace);
    void SetClip(const TGPGraphicsPath& Path, TGPCombineMode Mode = TGPCombineMode::Replace);
    void SetClip(const TGPRegion& Region, TGPCombineMode Mode = TGPCombineMode::Replace);
    void SetClip(const TGPGraphics& Other, TGPCombineMode Mode = TGPCombineMode::Replace);
    void IntersectClip(const TGPRectF& Rect) { SetClip(Rect, TGPCombineMode::Intersect); }
    void IntersectClip(const TGPRegion& Region) { SetClip(Region, TGPCombineMode::Intersect); }
    void ExcludeClip(const TGPRectF& Rect) { SetClip(Rect, TGPCombineMode::Exclude); }
    void ExcludeClip(const TGPRegion& Region) { SetClip(Region, TGPCombineMode::Exclude); }
    void ResetClip();
    // Moves the clip by world offsets.
    void TranslateClip(float DX, float DY);
    // The clip in world units (infinite when there is none).
    TGPRegion GetClip() const;
    TGPRectF GetClipBounds() const;
    // The clip bounds limited to the device.
    TGPRectF GetVisibleClipBounds() const;
    bool IsClipEmpty() const;
    bool IsVisible(const TGPPointF& P) const;
    bool IsVisible(float X, float Y) const { return IsVisible(TGPPointF(X, Y)); }
    bool IsVisible(const TGPRectF& R) const;

    // ---- filling
    void Clear(ARGB Color);
    void FillPath(const TGPBrush& Brush, const TGPGraphicsPath& Path);
    // Fills the letters of a text: on a printer or PDF a text path that
    // still holds its glyphs goes in one opaque colour as those glyphs (text
    // with its characters); otherwise as FillPath. Copies of the letters
    // (shadows, extrusions) use FillPath, so the text is there once.
    void FillTextPath(const TGPBrush& Brush, const TGPGraphicsPath& Path);
    void FillRectangle(const TGPBrush& Brush, const TGPRectF& Rect);
    void FillRectangle(const TGPBrush& Brush, float X, float Y, float W, float H) { FillRectangle(Brush, TGPRectF(X, Y, W, H)); }
    void FillRectangles(const TGPBrush& Brush, std::span<const TGPRectF> Rects);
    void FillEllipse(const TGPBrush& Brush, const TGPRectF& Rect);
    void FillEllipse(const TGPBrush& Brush, float X, float Y, float W, float H) { FillEllipse(Brush, TGPRectF(X, Y, W, H)); }
    void FillPie(const TGPBrush& Brush, const TGPRectF& Rect, float StartAngle, float SweepAngle);
    void FillPolygon(const TGPBrush& Brush, std::span<const TGPPointF> Points, TGPFillMode Mode = TGPFillMode::Alternate);
    void FillClosedCurve(const TGPBrush& Brush, std::span<const TGPPointF> Points, TGPFillMode Mode = TGPFillMode::Alternate, float Tension = 0.5f);
    void FillRegion(const TGPBrush& Brush, const TGPRegion& Region);

    // ---- lines
    void DrawPath(const TGPPen& Pen, const TGPGraphicsPath& Path);
    void DrawLine(const TGPPen& Pen, const TGPPointF& P1, const TGPPointF& P2);
    void DrawLine(const TGPPen& Pen, float X1, float Y1, float X2, float Y2) { DrawLine(Pen, TGPPointF(X1, Y1), TGPPointF(X2, Y2)); }
    void DrawLines(const TGPPen& Pen, std::span<const TGPPointF> Points);
    void DrawRectangle(const TGPPen& Pen, const TGPRectF& Rect);
    void DrawRectangle(const TGPPen& Pen, float X, float Y, float W, float H) { DrawRectangle(Pen, TGPRectF(X, Y, W, H)); }
    void DrawRectangles(const TGPPen& Pen, std::span<const TGPRectF> Rects);
    void DrawEllipse(const TGPPen& Pen, const TGPRectF& Rect);
    void DrawEllipse(const TGPPen& Pen, float X, float Y, float W, float H) { DrawEllipse(Pen, TGPRectF(X, Y, W, H)); }
    void DrawArc(const TGPPen& Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle);
    void DrawPie(const TGPPen& Pen, const TGPRectF& Rect, float StartAngle, float SweepAngle);
    void DrawBezier(const TGPPen& Pen, const TGPPointF& P1, const TGPPointF& P2, const TGPPointF& P3, const TGPPointF& P4);
    void DrawBeziers(const TGPPen& Pen, std::span<const TGPPointF> Points);
    void DrawCurve(const TGPPen& Pen, std::span<const TGPPointF> Points, float Tension = 0.5f);
    void DrawClosedCurve(const TGPPen& Pen, std::span<const TGPPointF> Points, float Tension = 0.5f);
    void DrawPolygon(const TGPPen& Pen, std::span<const TGPPointF> Points);

    // ---- pictures
    // At the picture's physical size (its resolution against the page unit).
    void DrawImage(const TGPImage& Image, float X, float Y);
    void DrawImage(const TGPImage& Image, const TGPPointF& P) { DrawImage(Image, P.X, P.Y); }
    void DrawImage(const TGPImage& Image, const TGPRectF& Dest);
    void DrawImage(const TGPImage& Image, float X, float Y, float W, float H) { DrawImage(Image, TGPRectF(X, Y, W, H)); }
    // Source rectangle in pixels of the picture.
    void DrawImage(const TGPImage& Image, const TGPRectF& Dest, const TGPRectF& Source,
        const TGPImageAttributes* Attributes = nullptr);
    // Into the parallelogram of upper-left, upper-right and lower-left corners.
    void DrawImage(const TGPImage& Image, const TGPPointF Dest[3], const TGPRectF& Source,
        const TGPImageAttributes* Attributes = nullptr);
    // An image made in device pixels (premultiplied ARGB) into the device
    // rectangle Device under the current clip, without the world transform:
    // an image of the rectangle's size is copied pixel for pixel.
    void DrawDeviceImage(const QImage& Image, const QRectF& Device);

    // ---- text
    // Draws into the layout rectangle (a rectangle of width or height 0 is
    // unbounded that way and anchors the text at its edge by the alignment).
    void DrawString(const QString& Text, const TGPFont& Font, const TGPRectF& Layout, const TGPStringFormat* Format,
        const TGPBrush& Brush);
    void DrawString(const QString& Text, const TGPFont& Font, const TGPPointF& Origin, const TGPStringFormat* Format,
        const TGPBrush& Brush);
    // Draws the pieces added to Pieces in Brush as DrawString draws each of
    // them at its origin, in one glyph run where it can (see
    // TGPTextPieces), and empties Pieces.
    void DrawTextPieces(TGPTextPieces& Pieces, const TGPBrush& Brush);
    TGPRectF MeasureString(const QString& Text, const TGPFont& Font, const TGPRectF& Layout,
        const TGPStringFormat* Format = nullptr, int* CodepointsFitted = nullptr, int* LinesFilled = nullptr) const;
    // The height MeasureString gives in Layout, found without laying the
    // text out where its lines surely fill the layout's height.
    float MeasureStringHeight(const QString& Text, const TGPFont& Font, const TGPRectF& Layout,
        const TGPStringFormat* Format = nullptr) const;
    TGPRectF MeasureString(const QString& Text, const TGPFont& Font, const TGPPointF& Origin,
        const TGPStringFormat* Format = nullptr) const;
    // One region per measurable character range of the format: the cells of
    // those characters (advance width by line height) in world units.
    std::vector<TGPRegion> MeasureCharacterRanges(const QString& Text, const TGPFont& Font, const TGPRectF& Layout,
        const TGPStringFormat& Format) const;

    // ---- internals shared with brushes and tests
    // Applies clip, render hints and compositing to the painter, identity
    // transform; used before handing the painter to a brush. A drawing that
    // gives its device bounds is not clipped where it lies well inside the
    // clip.
    // Unclipped: the drawing lies inside the clip, which is not set up.
    void PreparePainter(bool ForText = false, const QRectF* DeviceBounds = nullptr, bool Unclipped = false) const;
    // Fills an area given in world units.
    void FillWorldArea(const TGPBrush& Brush, const QPainterPath& World, bool ForText = false);
    // Draws a text path's glyphs on a printer or PDF; false when the path or
    // the brush needs the outline fill.
    bool DrawPathGlyphs(const TGPBrush& Brush, const TGPGraphicsPath& Path);
    // Whether DrawPath draws Pen along Path as the device's own stroke: on
    // a printer or PDF page, for a plain solid pen in a world that keeps
    // circles round, where the device's joins are those of the pen (or,
    // for an opaque mitred pen, its bevels with the mitres filled on).
    bool StrokesNatively(const TGPPen& Pen, const TGPGraphicsPath& Path) const;
    // The flatness in world units that gives 1/10 pixel on the device.
    double WorldFlatness() const;

    // Called by the picture this graphics draws into (see TGPImage).
    void WriteBackCanvas();
    void CanvasIsStale() { FCanvasStale = true; }
    void DetachImage();

private:
    struct TState
    {
        TGPUnit PageUnit = TGPUnit::Display;
        float PageScale = 1.0f;
        TGPMatrix World;
        std::optional<QPainterPath> Clip; // device pixels; none = infinite
        TGPSmoothingMode Smoothing = TGPSmoothingMode::None;
        TGPTextRenderingHint TextHint = TGPTextRenderingHint::SystemDefault;
        TGPInterpolationMode Interpolation = TGPInterpolationMode::Bilinear;
        TGPCompositingMode Compositing = TGPCompositingMode::SourceOver;
        TGPCompositingQuality CompositingQuality = TGPCompositingQuality::Default;
        TGPPixelOffsetMode PixelOffset = TGPPixelOffsetMode::Default;
    };

    QPainter* FPainter = nullptr;
    std::unique_ptr<QPainter> FOwnPainter;
    bool FBorrowed = false;
    // A picture is drawn through a premultiplied copy (Qt paints those far
    // faster); pixels that changed are written back to the picture when
    // anyone looks at it and when the graphics ends.
    TGPImage* FImage = nullptr;
    QImage FCanvas; // premultiplied, painted on
    bool FCanvasDirty = false;
    bool FCanvasStale = false;
    float FDpiX = 96;
    float FDpiY = 96;
    bool FIsPrinter = false;
    bool FVectorText = false; // a printer or PDF: plain text goes as glyph runs
    QTransform FBase;
    std::optional<QPainterPath> FBaseClip; // device pixels
    TState FState;
    std::vector<std::pair<TGPGraphicsState, TState>> FSaved;
    TGPGraphicsState FNextState = 1;
    TGPStatus FLastStatus = TGPStatus::Ok;
    TPutPicture FPutPicture;

    void InitFromDevice(QPaintDevice* Device);
    // Before each drawing step: takes up pictures changed from outside and
    // marks the canvas as drawn on.
    void BeginDrawing();
    void CombineClip(const QPainterPath& Device, TGPCombineMode Mode);
    void FillDevice(const TGPBrush& Brush, const QPainterPath& Device, bool ForText);
    void DrawImageMapped(const TGPImage& Image, const QTransform& SourceToWorld, const TGPRectF& Source,
        const TGPImageAttributes* Attributes);
};
