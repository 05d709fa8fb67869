// The outline of area, shape, form and frame fields: width (model units),
// line style, dash caps, where the inside begins relative to the edge, a
// fill for the line, a second fill for the gaps of a dashed line and
// optional compound stripes.
//
// The outline is stroked with a centred pen: the position moves the inside
// of the field (ShrinkForPosition), not the pen, so compound stripes and
// triangle dash caps are drawn as they are set.
//
// Current record: Extended Width, Integer LineStyle, Integer DashCap,
// Integer LinePosition, Boolean Compound, the line fill's record, the gap
// fill's record (TFillLine), the stripe list (Integer count, then per
// stripe Int64 colour, Extended position, Extended stripe width).
#pragma once
#include "fills/TFillBasic.h"
#include "foundation/drawing/TGPExtPen.h"

#include <memory>
#include <vector>

class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;

// One compound stripe: Position and StripeWidth are fractions 0..1 of the
// line's width; its pen's compound array is [Position, min(Position +
// StripeWidth, 1)].
class TMultiLineInfo
{
public:
    TMultiLineInfo(ARGB Color, float Position, float StripeWidth);
    static std::unique_ptr<TMultiLineInfo> CreateCopy(const TMultiLineInfo& Other);
    // Colours of content versions below 13 are platform colours.
    static std::unique_ptr<TMultiLineInfo> CreateFromReader(TReader& Reader);

    ARGB GetColor() const { return FColor; }
    float GetPosition() const { return FPosition; }
    float GetWidth() const { return FStripeWidth; }
    void SetColor(ARGB Color);
    void SetPosition(float Position);
    void SetWidth(float StripeWidth);
    void UpdatePen();
    const TGPExtPen& Pen() const { return FPen; }

    // The stripe's pen takes the width and line style of LinePen.
    void Draw(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPExtPen& LinePen);
    void WriteTo(TWriter& Writer) const;

private:
    ARGB FColor;
    float FPosition;
    float FStripeWidth;
    TGPExtPen FPen;
};

class TMultiLineInfos
{
public:
    // One blue stripe in the middle: 0xFF0000FF, position 0.4, width 0.2.
    TMultiLineInfos();
    // Empty, then the stored stripes.
    static std::unique_ptr<TMultiLineInfos> CreateFromReader(TReader& Reader);

    int Count() const { return int(FItems.size()); }
    TMultiLineInfo* GetItem(int Index) const;
    int Add(std::unique_ptr<TMultiLineInfo> Stripe);
    void Delete(int Index);
    void Exchange(int I, int J);
    void Clear() { FItems.clear(); }
    void Assign(const TMultiLineInfos& Other);
    void Draw(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPExtPen& LinePen);
    // Appends the stored stripes.
    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

private:
    std::vector<std::unique_ptr<TMultiLineInfo>> FItems;
};

enum : quint8 {
    lpCentred = 0, // the inside begins half a width in
    lpOutside = 1, // the inside begins at the edge
    lpInside = 2,  // the inside begins a full width in
};

class TLineInfo
{
public:
    // The line fill a gradient of the mode and colours, filled; the gap fill
    // a red-to-yellow gradient, not filled; one default stripe.
    TLineInfo(quint8 GradientMode, ARGB Color1, ARGB Color2, float Width);
    ~TLineInfo();
    TLineInfo(const TLineInfo&) = delete;
    TLineInfo& operator=(const TLineInfo&) = delete;

    void Assign(const TLineInfo& Other);

    // Gaps with the gap fill (dashed styles only), then the line with the
    // line fill, then the stripes.
    void Draw(TGPGraphics& Graphics, const TGPGraphicsPath& Path);

    void ShrinkForPosition(TGPRectF& R) const;
    TGPRectF GetRectInsetForPosition(const TGPRectF& R) const;
    void ShrinkByWidth(TGPRectF& R) const;
    TGPRectF GetRectInsetByWidth(const TGPRectF& R) const;
    TGPRectF GetRectInsetByHalfWidth(const TGPRectF& R) const;

    void ReadFrom(TReader& Reader);
    // Oldest form (the caller has read the width): an oldest-format
    // gradient record into the line fill, made a gradient.
    void ReadOldFormat1(TReader& Reader);
    // Older form: old fill kind, Integer width, gradient record, texture
    // name, hatch record from content version 10 on.
    void ReadOldFormat2(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

    float Width = 0;
    quint8 LineStyle = 0;
    quint8 DashCap = 0;
    quint8 LinePosition = lpCentred;
    bool Compound = false;
    std::unique_ptr<TFillLine> LineFill;
    std::unique_ptr<TFillLine> GapFill;
    std::unique_ptr<TMultiLineInfos> Stripes;

private:
    void StrokeWith(TGPGraphics& Graphics, const TGPGraphicsPath& Path, TGPExtPen& Pen, TFillLine& Fill);
};
