// Linear gradient brush: colours change along a line, constant across it.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGradientBrush.h"

enum class TGPLinearGradientMode { Horizontal = 0, Vertical = 1, ForwardDiagonal = 2, BackwardDiagonal = 3 };

class TGPLinearGradientBrush : public TGPGradientBrush
{
public:
    // Color1 at Point1, Color2 at Point2; the colour lines stand perpendicular to the line between them.
    TGPLinearGradientBrush(const TGPPointF& Point1, const TGPPointF& Point2, ARGB Color1, ARGB Color2);
    // Over a rectangle: horizontal left to right, vertical top to bottom, forward diagonal from the
    // top-left to the bottom-right corner, backward diagonal from the top-right to the bottom-left corner.
    // The diagonals follow the rectangle's own diagonals.
    TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2, TGPLinearGradientMode Mode);
    // Over a rectangle at an angle in degrees, clockwise from the x axis. Not scalable: the direction is
    // the angle itself; Color1 starts on the colour line through the first corner the direction meets and
    // Color2 ends on the line through the opposite corner. Scalable: the angle is taken in the rectangle
    // shrunk to a unit square and stretched back with it.
    TGPLinearGradientBrush(const TGPRectF& Rect, ARGB Color1, ARGB Color2, float AngleDegrees,
                           bool IsAngleScalable = false);

    TGPBrushType GetType() const override { return TGPBrushType::LinearGradient; }
    std::unique_ptr<TGPBrush> Clone() const override;
    void FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea, const QTransform& WorldToDevice) const override;

    void SetLinearColors(ARGB Color1, ARGB Color2);
    ARGB GetColor1() const { return FColor1; }
    ARGB GetColor2() const { return FColor2; }
    TGPRectF GetRectangle() const { return FRect; }

    // Blend factors are the share of Color2; preset colours replace the two colours and the blend
    // (SetBlend, SetInterpolationColors of TGPGradientBrush).

    // Tile (default) repeats the gradient beyond the two colour lines, TileFlipX and TileFlipXY
    // mirror every other repetition, TileFlipY repeats like Tile, Clamp continues the end colours.
    void SetWrapMode(TGPWrapMode Mode) { FWrap = Mode; }
    TGPWrapMode GetWrapMode() const { return FWrap; }

    // Gamma correction is kept as a setting; the colours are always interpolated without it.
    void SetGammaCorrection(bool Value) { FGamma = Value; }
    bool GetGammaCorrection() const { return FGamma; }

    // Gradient parameter at a point of the gradient's own coordinates, before wrapping:
    // 0 on Color1's line, 1 on Color2's line.
    double ParameterAt(const TGPPointF& Point) const { return FGx * Point.X + FGy * Point.Y + FG0; }

    // False for a brush refused when it was made: two equal points, a rectangle of no width or no
    // height, or a point, side or angle that is no finite number. Such a brush has no axis and fills
    // nothing.
    bool IsValid() const { return FValid; }

    // The least length of the axis, in device pixels, that a fill draws a gradient along.
    static constexpr double MinAxisPixels = 0.5;

private:
    // The mean of the colours along one period, straight alpha.
    QRgb MeanColor() const;
    QRgb ComputeMeanColor() const;
    void FillWithQtGradient(QPainter& Painter, const QPainterPath& DeviceArea, double Tx, double Ty, double T0) const;

    ARGB FColor1;
    ARGB FColor2;
    TGPRectF FRect;
    // The parameter as an affine function of the gradient's coordinates.
    double FGx = 1.0, FGy = 0.0, FG0 = 0.0;
    TGPWrapMode FWrap = TGPWrapMode::Tile;
    bool FGamma = false;
    bool FValid = true;
};
