// Path gradient brush: colours change from a centre point to the boundary
// of a closed path; rasterised by our own code.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGradientTable.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"

#include <vector>

class TGPPathGradientBrush : public TGPBrush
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

    // Positions run from 0 on the boundary to 1 at the centre; factors are the centre colour's share.
    bool SetBlend(const float* Factors, const float* Positions, int Count);
    const TGPBlend& GetBlend() const { return FBlend; }
    void SetBlendBellShape(float Focus, float Scale = 1.0f);
    void SetBlendTriangularShape(float Focus, float Scale = 1.0f);
    // Preset colours from the boundary (position 0) to the centre (position 1); they replace the
    // centre and surround colours and the blend.
    bool SetInterpolationColors(const ARGB* Colors, const float* Positions, int Count);
    const TGPPresetColors& GetInterpolationColors() const { return FPresets; }

    // Outside the boundary nothing is drawn, whatever the mode; the mode is kept as a setting.
    void SetWrapMode(TGPWrapMode Mode) { FWrap = Mode; }
    TGPWrapMode GetWrapMode() const { return FWrap; }

    // Brush transform: maps the boundary's coordinates to world coordinates.
    void SetTransform(const TGPMatrix& Matrix) { FTransform = Matrix; }
    TGPMatrix GetTransform() const { return FTransform; }
    void ResetTransform() { FTransform.Reset(); }
    void MultiplyTransform(const TGPMatrix& Matrix, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void TranslateTransform(float Dx, float Dy, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void ScaleTransform(float Sx, float Sy, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);
    void RotateTransform(float AngleDegrees, TGPMatrixOrder Order = TGPMatrixOrder::Prepend);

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
    TGPBlend FBlend;
    TGPPresetColors FPresets;
    TGPWrapMode FWrap = TGPWrapMode::Clamp;
    TGPMatrix FTransform;
};
