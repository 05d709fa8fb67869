// The flower and circle patterns: grid patterns whose element is a centre
// circle ringed by equal petals (TPatternFlower) or circles
// (TPatternCircles). Centre and ring have a paint and an outline each.
//
// Records after the grid record:
// - flower: Extended CentreRadius, RingDistance, PetalLength, PetalWidth;
//   Integer RingCount; Extended StartAngle; Boolean EachOwnColour; centre
//   paint, ring paint, centre line style, ring line style.
// - circles: Extended CentreRadius; Integer RingCount; Extended
//   RingDistance, SatelliteRadius, StartAngle; Boolean EachOwnColour; the
//   paints and line styles as above.
#pragma once
#include "fills/PatternSupport.h"
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"
#include "foundation/drawing/TLineStyle.h"

#include <memory>

class TGPExtPen;

// What the two ring patterns share: the centre, the ring of RingCount
// members and their paints and outlines.
class TPatternRing : public TPatternRepeat
{
public:
    TPatternRing(quint8 Type, ARGB LineColor);
    ~TPatternRing() override;

    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;
    void DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill) override;
    void DrawElement(TGPGraphics& Graphics, TGPGraphicsPath& Path, const TGPPointF& Point) override;

    // The angle in degrees of ring member K of the DrawnMembers() members.
    float MemberAngle(int K) const;
    // Ring members that are drawn: RingCount, none below 1, at most
    // MaxRingMembers, and while a draw runs at most as many as the device
    // shows apart.
    int DrawnMembers() const;

    float CentreRadius = 20;
    float RingDistance = 2;
    int RingCount = 8;
    float StartAngle = 0;
    bool EachOwnColour = false;
    std::unique_ptr<TPatternFill> CentrePaint;
    std::unique_ptr<TPatternFill> RingPaint;
    TLineStyle CentreLine;
    TLineStyle RingLine;

protected:
    void AssignRing(const TPatternRing& Source);
    void ReadPaintsAndLines(TReader& Reader);
    void WritePaintsAndLines(TWriter& Writer) const;
    // The unrotated ring member of an element centred at C into Path, and
    // the rectangle its gradient spans.
    virtual void AddRingShape(const TGPPointF& C, TGPGraphicsPath& Path, TGPRectF& GradientRect) const = 0;
    // The gradient rectangle of the centre.
    virtual TGPRectF CentreGradientRect(const TGPRectF& CentreRect) const = 0;

    void ReachLengths(std::vector<float*>& Lengths) override;
    int ElementColourCycle() const override;
    std::vector<TPatternFill*> ElementPaints() const override { return {RingPaint.get(), CentrePaint.get()}; }
    double OutlineWidth() const override;
    long long ElementFigures() const override { return (long long)DrawnMembers() + 1; }
    double ElementFiguresArea() const override;

private:
    std::unique_ptr<TGPExtPen> FCentrePen;
    std::unique_ptr<TGPExtPen> FRingPen;
    // While a draw runs: the ring member and the centre of an element at
    // the origin, built at the first element and moved to every other.
    bool FDrawing = false;
    std::unique_ptr<TGPGraphicsPath> FMemberAtOrigin;
    std::unique_ptr<TGPGraphicsPath> FCentreAtOrigin;
    TGPRectF FMemberGradientAtOrigin;
    // While a draw runs: no member is drawn, as none shows on the device.
    bool FHideMembers = false;
    bool MembersShow(const TGPGraphics& G) const;
    // The least thickness of a member the pattern dialog makes, in model
    // units.
    static constexpr double MinMemberSize = 1;
    // The outlines of every member and centre, one band each moved.
    TOutlineAtOrigin FMemberOutline, FCentreOutline;
};

class TPatternFlower : public TPatternRing
{
public:
    TPatternFlower();
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void AddElement(const TGPPointF& Point, TGPGraphicsPath& Path) override;
    TGPRectF GetElementSize() const override;

    float PetalLength = 40;
    float PetalWidth = 20;

protected:
    void AddRingShape(const TGPPointF& C, TGPGraphicsPath& Path, TGPRectF& GradientRect) const override;
    TGPRectF CentreGradientRect(const TGPRectF& CentreRect) const override { return CentreRect; }
    void ReachLengths(std::vector<float*>& Lengths) override;
    void ElementLengths(std::vector<float*>& Lengths) override { Lengths.push_back(&PetalWidth); }
};

class TPatternCircles : public TPatternRing
{
public:
    TPatternCircles();
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void AddElement(const TGPPointF& Point, TGPGraphicsPath& Path) override;
    TGPRectF GetElementSize() const override;

    float SatelliteRadius = 10;

protected:
    void AddRingShape(const TGPPointF& C, TGPGraphicsPath& Path, TGPRectF& GradientRect) const override;
    TGPRectF CentreGradientRect(const TGPRectF& CentreRect) const override;
    void ReachLengths(std::vector<float*>& Lengths) override;
};
