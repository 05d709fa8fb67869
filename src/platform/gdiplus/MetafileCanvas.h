// The device context that Windows metafiles (EMF and WMF) are played into,
// drawn through a QPainter as vectors: the object table of pens, brushes,
// fonts and regions, the mapping from logical units to the metafile's
// reference device (mapping mode, window, viewport, world transform), the
// saved states, the path bracket, the clip region and the drawing calls of
// GDI. The record players (EmfPlayer, WmfPlayer) turn records into calls of
// this class; it never reads outside bytes itself.
#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <memory>
#include <vector>

struct TMfPen
{
    quint32 Style = 0; // PS_* with cap, join and type bits
    double Width = 0;  // logical units; 0 is one device pixel
    QColor Color = Qt::black;
    std::vector<qreal> Dashes; // user style, in pen widths
};

struct TMfBrush
{
    int Style = 0; // 0 solid, 1 null, 2 hatched, 3 pattern
    QColor Color = Qt::white;
    int Hatch = 0;
    QImage Pattern;

    // A LOGBRUSH: solid, null or hatched; other styles draw solid.
    static TMfBrush Logical(quint32 Style, QColor Color, int Hatch)
    {
        TMfBrush B;
        B.Style = Style <= 2 ? int(Style) : 0;
        B.Color = Color;
        B.Hatch = Hatch;
        return B;
    }
};

struct TMfFont
{
    double Height = 0; // logical units; negative: em height, positive: cell height
    double Escapement = 0; // tenths of a degree, counter-clockwise
    int Weight = 400;
    bool Italic = false, Underline = false, StrikeOut = false;
    QString Face;
};

class TMetafileCanvas
{
public:
    // Draws into Painter; the reference device's Frame (in its pixels) is
    // mapped onto Target (in the painter's current coordinates).
    TMetafileCanvas(QPainter& Painter, const QRectF& Frame, const QRectF& Target);
    ~TMetafileCanvas();
    TMetafileCanvas(const TMetafileCanvas&) = delete;
    TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;

    // The millimetres per reference device pixel (the fixed mapping modes).
    void SetDeviceResolution(double PixelsPerMMX, double PixelsPerMMY);

    // --- objects ----------------------------------------------------------
    // Size of the object table (EMF header / WMF header); indexes beyond it
    // are ignored.
    void SetObjectCount(quint32 Count);
    void CreatePen(quint32 Index, const TMfPen& Pen);
    void CreateBrush(quint32 Index, const TMfBrush& Brush);
    void CreateFont(quint32 Index, const TMfFont& Font);
    // A palette or another object that only takes its slot.
    void CreatePlaceholder(quint32 Index);
    // A region in device units (WMF regions are in logical units and are
    // mapped by the caller).
    void CreateRegion(quint32 Index, const QPainterPath& Region);
    // WMF objects take the lowest free slot.
    quint32 FirstFreeSlot() const;
    void SelectObject(quint32 Index);
    void DeleteObject(quint32 Index);

    // --- state ------------------------------------------------------------
    void SaveDC();
    // Relative (negative) or absolute (positive, 1 is the first saved).
    void RestoreDC(int Which);
    void SetMapMode(int Mode);
    void SetWindowOrg(double X, double Y);
    void SetWindowExt(double X, double Y);
    void SetViewportOrg(double X, double Y);
    void SetViewportExt(double X, double Y);
    void ScaleWindowExt(double XNum, double XDen, double YNum, double YDen);
    void ScaleViewportExt(double XNum, double XDen, double YNum, double YDen);
    void SetWorldTransform(const QTransform& T);
    // 1 identity, 2 left multiply, 3 right multiply, 4 set.
    void ModifyWorldTransform(const QTransform& T, int Mode);
    void SetBkMode(int Mode) { S.BkMode = Mode; }
    void SetBkColor(QColor C) { S.BkColor = C; }
    void SetTextColor(QColor C) { S.TextColor = C; }
    void SetTextAlign(quint32 A) { S.TextAlign = A; }
    void SetPolyFillMode(int Mode) { S.FillMode = Mode; }
    void SetRop2(int Rop) { S.Rop2 = Rop; }
    void SetArcDirection(int Dir) { S.ArcClockwise = Dir == 2; }
    void SetMiterLimit(double Limit) { S.MiterLimit = Limit; }
    void SetTextCharacterExtra(double Extra) { S.CharExtra = Extra; }

    // --- clip ----------------------------------------------------------------
    void IntersectClipRect(const QRectF& Logical);
    void ExcludeClipRect(const QRectF& Logical);
    void OffsetClip(double Dx, double Dy);
    // Mode: 1 and, 2 or, 3 xor, 4 diff, 5 copy. Region in device units; an
    // empty region with mode 5 removes the clip.
    void SelectClipRegion(const QPainterPath& DeviceRegion, int Mode, bool IsNull = false);
    void SelectClipPath(int Mode);
    void SelectClipObject(quint32 Index);

    // --- drawing (logical units) ------------------------------------------
    void MoveTo(QPointF P);
    void LineTo(QPointF P);
    void Polyline(const std::vector<QPointF>& Pts);
    void PolylineTo(const std::vector<QPointF>& Pts);
    void Polygon(const std::vector<QPointF>& Pts);
    void PolyPolygon(const std::vector<std::vector<QPointF>>& Polys);
    void PolyPolyline(const std::vector<std::vector<QPointF>>& Polys);
    void PolyBezier(const std::vector<QPointF>& Pts);
    void PolyBezierTo(const std::vector<QPointF>& Pts);
    void Rectangle(const QRectF& R);
    void RoundRect(const QRectF& R, double W, double H);
    void Ellipse(const QRectF& R);
    // Kind: 0 arc, 1 arc-to, 2 chord, 3 pie.
    void Arc(const QRectF& R, QPointF Start, QPointF End, int Kind);
    void AngleArc(QPointF Centre, double Radius, double Start, double Sweep);
    void FillRegion(const QPainterPath& DeviceRegion, quint32 BrushIndex);
    void FillRegionWithCurrentBrush(const QPainterPath& DeviceRegion);
    void SetPixel(QPointF P, QColor C);
    // Text at P; Dx the advance after each character (logical units, may be
    // empty); Options bit 2 (ETO_OPAQUE) fills Rect with the background,
    // bit 4 (ETO_CLIPPED) clips to Rect.
    void TextOut(QPointF P, const QString& Text, const std::vector<double>& Dx, quint32 Options,
                 const QRectF& Rect);
    // A bitmap stretched into the logical rectangle; Rop a ternary raster
    // operation (PATCOPY and the like draw the brush without a bitmap).
    void StretchBitmap(const QRectF& Dest, const QImage& Image, const QRectF& Source, quint32 Rop);
    // Whether a bitmap was combined with what lay under it (SRCAND,
    // SRCPAINT), so the drawing depends on the device's pixels.
    bool BlendedWithBackground() const { return FBlended; }
    void AlphaBlend(const QRectF& Dest, const QImage& Image, const QRectF& Source, int ConstantAlpha);
    // Rectangles or triangles of a gradient; vertices in logical units.
    void GradientRect(const QRectF& R, QColor From, QColor To, bool Vertical);
    void GradientTriangle(const QPointF P[3], const QColor C[3]);

    // --- path bracket ------------------------------------------------------
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void FlattenPath() {}
    void WidenPath();

    // Logical to reference-device mapping (for callers that convert
    // regions and tests).
    QTransform LogicalToDevice() const;
    QPointF CurrentPosition() const { return S.Cur; }

private:
    struct TObject
    {
        enum Kind { None, Pen, Brush, Font, Region, Other } K = None;
        TMfPen P;
        TMfBrush B;
        TMfFont F;
        QPainterPath R;
    };
    struct TState
    {
        TMfPen Pen;
        TMfBrush Brush;
        TMfFont Font;
        QColor TextColor = Qt::black, BkColor = Qt::white;
        int BkMode = 2; // 1 transparent, 2 opaque
        int FillMode = 1; // 1 alternate, 2 winding
        int Rop2 = 13;
        quint32 TextAlign = 0;
        int MapMode = 1;
        QPointF WinOrg, VpOrg;
        QSizeF WinExt{1, 1}, VpExt{1, 1};
        QTransform World;
        bool HasClip = false;
        QPainterPath Clip; // device units
        QPointF Cur;
        bool ArcClockwise = false;
        double MiterLimit = 10;
        double CharExtra = 0;
    };

    QPainter& FPainter;
    bool FBlended = false;
    // The painter device's part that can show (within the clip), with a
    // margin: paths reaching far beyond it are cut to it first.
    QRectF FShows;
    QTransform FDeviceToPainter; // reference device -> painter device
    QPainterPath FBaseClip;      // painter device units
    bool FHasBaseClip = false;
    double FPxPerMMX = 3.78, FPxPerMMY = 3.78;
    std::vector<TObject> FObjects;
    TState S;
    std::vector<TState> FSaved;
    bool FInPath = false;
    QPainterPath FPath; // logical units

    void ApplyClip();
    void UsePainterTransform();
    QPen MakePen() const;
    // The pen's width in logical units as it is drawn: at least a pixel of
    // the reference device, at most MaxDeviceLength of its pixels.
    double PenWidth() const;
    // Fills or strokes a path in the painter's current coordinates, cut to
    // what can show when it reaches far beyond it.
    void FillCut(const QPainterPath& Path, const QBrush& Brush);
    void StrokeCut(const QPainterPath& Path);
    // The part of Rect (in the painter's current coordinates) that can
    // show, when Rect reaches far beyond it; Source, the part of a bitmap
    // drawn into Rect, becomes the part drawn into the result. Empty when
    // nothing of Rect shows.
    QRectF ShownPart(const QRectF& Rect, QRectF* Source = nullptr) const;
    // Draws the Source part of Image into Dest (both normalized), only what
    // can show of it.
    void DrawImagePart(const QRectF& Dest, const QImage& Image, const QRectF& Source);
    QBrush MakeBrush(const TMfBrush& B) const;
    bool PenVisible() const;
    bool BrushVisible(const TMfBrush& B) const;
    // Fills and strokes a shape in logical units (or adds it to the path).
    void Draw(const QPainterPath& Path, bool Fill, bool Stroke);
    double LogicalToDeviceScaleY() const;
    QPainterPath ArcPath(const QRectF& R, QPointF Start, QPointF End, int Kind, QPointF* EndPoint) const;
    static QTransform MakeSafe(const QTransform& T);
};
