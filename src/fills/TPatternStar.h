// The star and polygon pattern: a grid pattern whose element is a regular
// polygon or star of Corners corners on a circle of Radius, its sides bent
// in or out by Concavity percent. A colour-list paint can be laid into the
// shape as a path gradient, one colour per corner or in rings from the
// centre.
//
// Record after the grid record: Integer Corners; Extended Concavity,
// Radius, Rotation; Boolean GradientInShape, FromInside; Int64
// InnerColour; paint; line style.
#pragma once
#include "fills/PatternSupport.h"
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"
#include "foundation/drawing/TLineStyle.h"

#include <QPainterPath>

#include <memory>
#include <optional>

class TGPExtPen;

class TPatternStar : public TPatternRepeat
{
public:
    TPatternStar();
    ~TPatternStar() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    // Store the value and recompute Size, only when it changes.
    void SetCorners(int Value);
    void SetConcavity(float Value);
    void SetRadius(float Value);
    void UpdateSize();

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;
    void AddElement(const TGPPointF& Point, TGPGraphicsPath& Path) override;
    void DrawElement(TGPGraphics& Graphics, TGPGraphicsPath& Path, const TGPPointF& Point) override;
    TGPRectF GetElementSize() const override { return TGPRectF(0, 0, Size, Size); }
    // The corners drawn: Corners, and while a draw runs at most as many as
    // the device shows apart.
    int DrawnCorners() const;

    int Corners = 6;
    float Concavity = 40;
    float Radius = 100;
    float Rotation = 0;
    bool GradientInShape = false;
    bool FromInside = false;
    ARGB InnerColour = 0xFFFFFFFF;
    std::unique_ptr<TPatternFill> Paint;
    TLineStyle Line{0xFF0000FF, 2.0f, 0, true};
    // The side of the element's bounding square (not stored).
    float Size = 200;

protected:
    void ReachLengths(std::vector<float*>& Lengths) override;
    int ElementColourCycle() const override;
    std::vector<TPatternFill*> ElementPaints() const override { return {Paint.get()}; }
    double OutlineWidth() const override;

private:
    std::unique_ptr<TGPExtPen> FPen;
    // While a draw runs: the outline of every element, one band moved.
    TOutlineAtOrigin FOutline;
};
