// Path gradient brush: colours change from a centre point to the boundary
// of a closed path; rasterised by our own code.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGradientTable.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <vector>

class TGPPathGradientBrush : public TGPBrush
{
public:
    // The boundary is the closed polygon through the points.
    TGPPathGradientBrush(const QPointF* Points, int Count, TGPWrapMode Wrap = TGPWrapMode::Clamp);
    // The boundary is the path, every figure closed; its points (Bézier control points included)
    // carry the surround colours.
    explicit TGPPathGradientBrush(const QPainterPath& Path);

    TGPBrushType GetType() const override { return TGPBrushType::PathGradient; }
    std::unique_ptr<TGPBrush> Clone() const override;
    // Pixels outside the boundary stay untouched.
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

    void SetCenterColor(quint32 Color) { FCenterColor = Color; }
    quint32 GetCenterColor() const { return FCenterColor; }
    // Default: the area centroid of the boundary (the mean of its points when it has no area).
    void SetCenterPoint(const QPointF& Point) { FCenter = Point; }
    QPointF GetCenterPoint() const { return FCenter; }

    // One colour per boundary point; with fewer colours than points the last one repeats.
    // False and no change when Count is below 1 or above the number of points.
    bool SetSurroundColors(const quint32* Colors, int Count);
    const std::vector<quint32>& GetSurroundColors() const { return FSurround; }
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
    bool SetInterpolationColors(const quint32* Colors, const float* Positions, int Count);
    const TGPPresetColors& GetInterpolationColors() const { return FPresets; }

    // Outside the boundary nothing is drawn, whatever the mode; the mode is kept as a setting.
    void SetWrapMode(TGPWrapMode Mode) { FWrap = Mode; }
    TGPWrapMode GetWrapMode() const { return FWrap; }

    // Brush transform: maps the boundary's coordinates to world coordinates.
    void SetTransform(const QTransform& Matrix) { FTransform = Matrix; }
    QTransform GetTransform() const { return FTransform; }
    void ResetTransform() { FTransform = QTransform(); }
    void MultiplyTransform(const QTransform& Matrix, bool Append = false);
    void TranslateTransform(float Dx, float Dy, bool Append = false);
    void ScaleTransform(float Sx, float Sy, bool Append = false);
    void RotateTransform(float AngleDegrees, bool Append = false);

    // Bounds of the boundary in its own coordinates.
    QRectF GetRectangle() const;

private:
    // Point kinds of the boundary: a figure's first point, a line end, a Bézier point (in threes).
    enum : quint8 { KindStart = 0, KindLine = 1, KindBezier = 3 };

    void ComputeCentroid();

    std::vector<QPointF> FPoints;
    std::vector<quint8> FKinds;
    bool FOddEven = true;
    QPointF FCenter;
    quint32 FCenterColor = 0xFFFFFFFF;
    std::vector<quint32> FSurround{0xFFFFFFFF};
    float FFocusX = 0.0f, FFocusY = 0.0f;
    TGPBlend FBlend;
    TGPPresetColors FPresets;
    TGPWrapMode FWrap = TGPWrapMode::Clamp;
    QTransform FTransform;
};
