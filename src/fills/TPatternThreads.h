// The thread pattern: randomly placed, randomly coloured threads, straight
// or bent, scattered into a square work bitmap four times the tile size,
// reduced to the tile (which softens the single-pixel threads) and laid
// over the rectangle as a repeating texture anchored at the page origin.
// The texture is made when the pattern is built and when Regenerate is
// called, so repaints show the same picture.
//
// Record after UseSecondLayer: Boolean Bent; Integer Size, Count,
// MaxLength; Extended Rotation (all ten bytes kept); Integer Deviation,
// Curvature, Thickness; Boolean Spread, Cross; Integer colour count n and
// n colours as Int64.
#pragma once
#include "fills/TPatternBasic.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class TGPTextureBrush;

class TPatternThreads : public TPatternBasic
{
public:
    TPatternThreads();
    ~TPatternThreads() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);

    // Builds a new texture from the settings (none when the tile size is
    // below 1 or above MaxTileSize, or the colour list is empty).
    void Regenerate();
    const TGPTextureBrush* Texture() const { return FTexture.get(); }

    int ColorCount() const { return int(Colours.size()); }
    ARGB GetColor(int Index) const;
    void SetColor(int Index, ARGB Colour);
    void AddColor(ARGB Colour);
    void DeleteColor(int Index);
    void MoveColor(int FromIndex, int ToIndex);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;

    // The largest tile side built: its work bitmap is 4096 pixels square.
    static constexpr int MaxTileSize = 1024;
    // The most line or curve steps one texture takes, whatever the counts
    // and lengths ask for.
    static constexpr long long MaxSteps = 10000000;

    // Every pixel of the line from (X1, Y1) to (X2, Y2) in the order of a
    // digital line walk, the end point left out.
    static void LineWalk(int X1, int Y1, int X2, int Y2, const std::function<void(int, int)>& Plot);

    bool Bent = false;
    int Size = 256;
    int Count = 300;
    int MaxLength = 300;
    long double Rotation = 0;
    int Deviation = 0;
    int Curvature = 180;
    int Thickness = 1;
    bool Spread = false;
    bool Cross = false;
    std::vector<ARGB> Colours{0xFF008000};

private:
    std::unique_ptr<TGPTextureBrush> FTexture;
};
