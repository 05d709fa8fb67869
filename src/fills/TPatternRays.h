// The ray pattern: a sunburst over the whole fill rectangle, an optional
// centre disc and RayCount rays around a centre point, either circular
// sectors (wedges or ring sectors) or bars of constant width. Sizes are
// fractions of the rectangle, so the pattern scales with the object.
//
// Record after UseSecondLayer: Extended CentreSize, CentreX, CentreY;
// Integer RayCount; Extended LineWidth, RayWidth, RayStart, RayEnd; Boolean
// AutoLength, Peaked, AsLines; centre paint, ray paint, centre line style,
// ray line style.
#pragma once
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"
#include "foundation/drawing/TLineStyle.h"

#include <memory>

class TPatternRays : public TPatternBasic
{
public:
    TPatternRays();
    ~TPatternRays() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;
    void DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill) override;

    // The centre point in Rect.
    TGPPointF Centre(const TGPRectF& Rect) const;
    // Distance from the centre to the rectangle's corner farthest from it.
    float FarCornerDistance(const TGPRectF& Rect) const;
    // Where the half-line from the centre at Angle degrees (clockwise from
    // +x) leaves the rectangle.
    TGPPointF ExitPoint(const TGPRectF& Rect, double Angle) const;
    // Rays that are drawn: none below 1, at most MaxRingMembers.
    int DrawnRays() const;
    // Whether the settings give a figure in Rect.
    bool Drawable(const TGPRectF& Rect) const;
    // The angle in degrees a ray spans, of the rays' Step apart: at most a
    // full turn either way.
    double RaySweep(double Step) const;

    float CentreSize = 0;
    std::unique_ptr<TPatternFill> CentrePaint;
    TLineStyle CentreLine{0xFFFFA500, 1.0f, 0, true};
    float CentreX = 0.5f;
    float CentreY = 0.5f;
    int RayCount = 20;
    float LineWidth = 10;
    float RayWidth = 0.75f;
    float RayStart = 0.1f;
    float RayEnd = 1.0f;
    bool AutoLength = true;
    bool Peaked = false;
    bool AsLines = false;
    std::unique_ptr<TPatternFill> RayPaint;
    TLineStyle RayLine{0xFFFFA500, 1.0f, 0, true};

private:
    struct TGeometry;
    TGeometry Geometry(const TGPRectF& Rect) const;
    void AddSector(TGPGraphicsPath& Path, const TGeometry& Geo, double Start, double Sweep, double TipAngle, float Ro,
                   float Ri) const;
    void AddClippedWedge(TGPGraphicsPath& Path, const TGeometry& Geo, double U, double V, double TipAngle) const;
    void AddClippedBand(TGPGraphicsPath& Path, const TGeometry& Geo, double U, double V) const;
    TGPPointF BarCorner(const TGeometry& Geo, int Index) const;
};
