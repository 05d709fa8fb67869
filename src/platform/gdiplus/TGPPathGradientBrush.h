// Path gradient brush: colours change from a centre point to the boundary
// of a closed path; rasterised by our own code.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGradientBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <vector>

class TGPPathGradientBrush : public TGPGradientBrush
{
public:
    // The boundary is the closed polygon through the points.
    TGPPathGradientBrush(const TGPPointF* Points, int Count, TGPWrapMode Wrap = TGPWrapMode::Clamp);
    // The boundary is the path, every figure closed; its points (Bézier control points included)
    // carry the surround colours.
    explicit TGPPathGradientBrush(const TGPGraphicsPath& Path);

    TGPBrushType GetType() const override { return TGPBrushType::PathGradient; }
    std::unique_ptr<TGPBrush> Clone() const override;
    // Pixels outside the boundary stay untouched.
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

    void SetCenterColor(ARGB Color) { FCenterColor = Color; }
    ARGB GetCenterColor() const { return FCenterColor; }
    // Default: the area centroid of the boundary (the mean of its points when it has no area).
    void SetCenterPoint(const TGPPointF& Point) { FCenter = QPointF(Point.X, Point.Y); }
    TGPPointF GetCenterPoint() const { return TGPPointF(FCenter); }

    // One colour per boundary point; with fewer colours than points the last one repeats.
    // False and no change when Count is below 1 or above the number of points.
    bool SetSurroundColors(const ARGB* Colors, int Count);
    const std::vector<ARGB>& GetSurroundColors() const { return FSurround; }
    int GetPointCount() const { return static_cast<int>(FPoints.size()); }

    // The centre colour fills the boundary scaled by these factors about the centre point.
    void SetFocusScales(float XScale, float YScale);
    float GetFocusScaleX() const { return FFocusX; }
    float GetFocusScaleY() const { return FFocusY; }

    // Blend and preset positions run from 0 on the boundary to 1 at the centre; blend factors are
    // the centre colour's share; preset colours replace the centre and surround colours and the blend.

    // Outside the boundary nothing is drawn, whatever the mode; the mode is kept as a setting.
    void SetWrapMode(TGPWrapMode Mode) { FWrap = Mode; }
    TGPWrapMode GetWrapMode() const { return FWrap; }

    // Bounds of the boundary in its own coordinates.
    TGPRectF GetRectangle() const;

private:
    // Point kinds of the boundary: a figure's first point, a line end, a Bézier point (in threes).
    enum : quint8 { KindStart = 0, KindLine = 1, KindBezier = 3 };

    void ComputeCentroid();
    QRectF Bounds() const;

    std::vector<QPointF> FPoints;
    std::vector<quint8> FKinds;
    bool FOddEven = true;
    QPointF FCenter;
    ARGB FCenterColor = 0xFFFFFFFF;
    std::vector<ARGB> FSurround{0xFFFFFFFF};
    float FFocusX = 0.0f, FFocusY = 0.0f;
    TGPWrapMode FWrap = TGPWrapMode::Clamp;
};
