// The stripe pattern: parallel stripes at any angle over the fill
// rectangle, from an ordered list of stripes (each with its paint, width
// and the gap after it) that repeats across the rectangle. Common values
// can replace every stripe's own width or gap.
//
// Record after UseSecondLayer: Integer stripe count n; n times Extended
// Width, Extended Gap, paint; Extended Angle; Boolean SameWidth; Extended
// CommonWidth; Boolean SameGap; Extended CommonGap.
#pragma once
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"

#include <memory>
#include <vector>

class TPatternStripe
{
public:
    TPatternStripe();
    static std::unique_ptr<TPatternStripe> CreateFromReader(TReader& Reader);
    static std::unique_ptr<TPatternStripe> CreateCopy(const TPatternStripe& Source);
    void WriteTo(TWriter& Writer) const;

    std::unique_ptr<TPatternFill> Paint;
    float Width = 10;
    float Gap = 10;
};

class TPatternStripes : public TPatternBasic
{
public:
    // One default stripe.
    TPatternStripes();
    ~TPatternStripes() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    int StripeCount() const { return int(Stripes.size()); }
    // nullptr outside the list.
    TPatternStripe* GetStripe(int Index) const;
    void AddStripe(std::unique_ptr<TPatternStripe> Stripe);
    void DeleteStripe(int Index);
    void ExchangeStripes(int Index1, int Index2);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    // Stripes in the list's order; an empty list, an empty rectangle or
    // stripes that never move on draw nothing.
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;

    float StripeWidth(const TPatternStripe& Stripe) const { return SameWidth ? CommonWidth : Stripe.Width; }
    float StripeGap(const TPatternStripe& Stripe) const { return SameGap ? CommonGap : Stripe.Gap; }

    std::vector<std::unique_ptr<TPatternStripe>> Stripes;
    float Angle = 45;
    bool SameWidth = false;
    float CommonWidth = 10;
    bool SameGap = false;
    float CommonGap = 10;

private:
    // Whether one repetition of the list moves the walk forward.
    bool Advances() const;
    // Draws the stripes as one texture of a run of the list, turned by the
    // angle about Origin (where the walk starts) and Length long across
    // the rectangle, of which only what can show is made; false when the
    // list cannot be drawn that way (colour cycles, a run too large for a
    // tile).
    bool DrawRunTexture(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPPointF& Origin, double Length,
                        double Period);
};
