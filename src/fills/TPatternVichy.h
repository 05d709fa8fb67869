// The woven-cloth patterns: the gingham (TPatternVichy) of horizontal and
// vertical stripes and the tartan (TPatternTartan) of overlapping bands
// with thin stripes inside. Both build one tile at one pixel per model
// unit, in which crossing stripes take complementary pixels of one hatch
// style so that they look interlaced, and fill the rectangle with it,
// turned by Angle. They paint with their own colours only.
//
// Records after UseSecondLayer (colours as Int64, the hatch style from its
// low byte, sign-extended):
// - gingham: Integer Mode, HatchStyle; Integer count of horizontal stripes,
//   each Int64 Colour, Extended Width, Extended Gap; the same for the
//   vertical stripes; Extended Angle; Boolean HSameWidth, VSameWidth;
//   Extended HCommonWidth, VCommonWidth; Boolean HSameGap, VSameGap;
//   Extended HCommonGap, VCommonGap; Boolean HStartWithGap, VStartWithGap,
//   Opaque.
// - tartan: Integer HatchStyle; Extended Angle; Boolean Opaque; Integer band
//   count; per band Int64 Colour, Extended Width, Extended Overlap, Integer
//   stripe count, per stripe Int64 Colour, Extended Width, Extended
//   Position.
#pragma once
#include "fills/TPatternBasic.h"

#include <memory>
#include <vector>

class TGPBrush;
class TGPTextureBrush;

// What both woven patterns share: the tile and how it is laid.
class TPatternWoven : public TPatternBasic
{
public:
    using TPatternBasic::TPatternBasic;
    ~TPatternWoven() override;

    // Builds the tile anew (none when the settings give an empty tile or
    // one larger than MaxPatternTileSide or MaxPatternTilePixels).
    void PrepareTexture();
    const TGPTextureBrush* Texture() const { return FTexture.get(); }
    // The tile's width and height in model units.
    virtual void TileSize(double& Width, double& Height) const = 0;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;


    int HatchStyle = 53;
    float Angle = 0;
    bool Opaque = false;

protected:
    // Composes the tile into Rect.
    virtual void Compose(TGPGraphics& Graphics, const TGPRectF& Rect) const = 0;
    // A stripe or band rectangle in colour C: orientation 0 paints the
    // hatch's foreground pixels, 1 the complementary ones.
    void PaintWoven(TGPGraphics& Graphics, const TGPRectF& Rect, ARGB C, int Orientation) const;
    // The brush PaintWoven paints colour C with.
    std::unique_ptr<TGPBrush> WovenBrush(ARGB C, int Orientation) const;
    static int ReadHatchStyle(TReader& Reader);
    static void WriteHatchStyle(TWriter& Writer, int Style);

private:
    std::unique_ptr<TGPTextureBrush> FTexture;
};

class TPatternWebStripe
{
public:
    explicit TPatternWebStripe(ARGB Colour = 0x80008000) : Colour(Colour) {}
    static std::unique_ptr<TPatternWebStripe> CreateFromReader(TReader& Reader);
    static std::unique_ptr<TPatternWebStripe> CreateCopy(const TPatternWebStripe& Source)
    {
        return std::make_unique<TPatternWebStripe>(Source);
    }
    void WriteTo(TWriter& Writer) const;

    ARGB Colour;
    float Width = 50;
    float Gap = 50;
};

using TWebStripeList = std::vector<std::unique_ptr<TPatternWebStripe>>;

class TPatternVichy : public TPatternWoven
{
public:
    TPatternVichy();
    ~TPatternVichy() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    int HStripeCount() const { return int(HStripes.size()); }
    int VStripeCount() const { return int(VStripes.size()); }
    TPatternWebStripe* GetHStripe(int Index) const;
    TPatternWebStripe* GetVStripe(int Index) const;
    void AddHStripe(std::unique_ptr<TPatternWebStripe> Stripe);
    void AddVStripe(std::unique_ptr<TPatternWebStripe> Stripe);
    void DeleteHStripe(int Index);
    void DeleteVStripe(int Index);
    void ExchangeHStripes(int Index1, int Index2);
    void ExchangeVStripes(int Index1, int Index2);

    // The width of one repetition of a list: widths plus gaps.
    double Extent(bool Horizontal) const;
    void TileSize(double& Width, double& Height) const override;

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;

    quint8 Mode = 4;
    TWebStripeList HStripes;
    TWebStripeList VStripes;
    bool HSameWidth = false, VSameWidth = false;
    float HCommonWidth = 10, VCommonWidth = 10;
    bool HSameGap = false, VSameGap = false;
    float HCommonGap = 10, VCommonGap = 10;
    bool HStartWithGap = false, VStartWithGap = false;

protected:
    void Compose(TGPGraphics& Graphics, const TGPRectF& Rect) const override;

private:
    // Stripes of one list (its own flags and common values) across the
    // tile's extended bounds.
    void ComposeStripes(TGPGraphics& Graphics, const TGPRectF& Bounds, bool FromH, bool Vertical) const;
};

class TPatternTartanStripe
{
public:
    explicit TPatternTartanStripe(ARGB Colour = 0x90FFFFFF) : Colour(Colour) {}
    static std::unique_ptr<TPatternTartanStripe> CreateFromReader(TReader& Reader);
    static std::unique_ptr<TPatternTartanStripe> CreateCopy(const TPatternTartanStripe& Source)
    {
        return std::make_unique<TPatternTartanStripe>(Source);
    }
    void WriteTo(TWriter& Writer) const;

    ARGB Colour;
    float Width = 1.0f;
    float Position = 0;
};

class TPatternTartanBand
{
public:
    // Width 100, overlap 0.1 and two white stripes (alpha 0x90) of width 1
    // at 0.4 and 0.6.
    explicit TPatternTartanBand(ARGB Colour);
    static std::unique_ptr<TPatternTartanBand> CreateFromReader(TReader& Reader);
    static std::unique_ptr<TPatternTartanBand> CreateCopy(const TPatternTartanBand& Source);
    static std::unique_ptr<TPatternTartanBand> CreateCopyWithColor(const TPatternTartanBand& Source, ARGB Colour);
    void WriteTo(TWriter& Writer) const;

    int StripeCount() const { return int(Stripes.size()); }
    TPatternTartanStripe* GetStripe(int Index) const;
    void AddStripe(std::unique_ptr<TPatternTartanStripe> Stripe);
    void DeleteStripe(int Index);
    void ExchangeStripes(int Index1, int Index2);
    void ClearStripes() { Stripes.clear(); }
    // From this band's leading edge to the next band's.
    double Advance() const { return double(Width) - double(Width) * Overlap; }

    ARGB Colour;
    float Width = 100;
    float Overlap = 0.1f;
    std::vector<std::unique_ptr<TPatternTartanStripe>> Stripes;
};

class TPatternTartan : public TPatternWoven
{
public:
    // A green and a blue band, each with alpha 0x90.
    TPatternTartan();
    ~TPatternTartan() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    int BandCount() const { return int(Bands.size()); }
    TPatternTartanBand* GetBand(int Index) const;
    TPatternTartanBand* LastBand() const { return Bands.empty() ? nullptr : Bands.back().get(); }
    void AddBand(std::unique_ptr<TPatternTartanBand> Band);
    void DeleteBand(int Index);
    void ExchangeBands(int Index1, int Index2);

    void TileSize(double& Width, double& Height) const override;
    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;

    std::vector<std::unique_ptr<TPatternTartanBand>> Bands;

protected:
    void Compose(TGPGraphics& Graphics, const TGPRectF& Rect) const override;
};
