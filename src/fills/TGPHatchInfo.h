// Hatches: one of the 53 hatch styles in a foreground and a background
// colour, or style 53, a plain colour. Painted as a hatch brush pinned to
// device pixels or as a texture brush of one 8 x 8 cell (which can be turned
// by 90 degrees and follows the world transform).
#pragma once
#include "foundation/runtime/TRect.h"
#include "platform/gdiplus/GPTypes.h"

#include <memory>

class QPainter;
class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;
class TGPTextureBrush;

// The extra style value: no hatch, a plain colour.
inline constexpr int HatchStyleSolid = 53;

// Hatch record of the older formats (all Integers; platform colours).
struct THatchRec
{
    qint32 HatchStyle = 0;
    quint32 Color1 = 0;
    qint32 Alpha1 = 255;
    quint32 Color2 = 0;
    qint32 Alpha2 = 255;
};

// Style, colour 1, alpha 1, colour 2, alpha 2.
void ReadHatchRec(TReader& Reader, THatchRec& Rec);

class TGPHatchInfo
{
public:
    TGPHatchInfo() = default;
    TGPHatchInfo(int Style, ARGB Fore, ARGB Back) : HatchStyle(Style), ForeColor(Fore), BackColor(Back) {}
    static TGPHatchInfo FromRec(const THatchRec& Rec);

    void Assign(const TGPHatchInfo& Source) { *this = Source; }
    bool IsOpaque() const { return GetAlpha(ForeColor) == 255 && GetAlpha(BackColor) == 255; }

    // Integer style, Int64 fore colour, Int64 back colour.
    void ReadFrom(TReader& Reader);
    // The style's low byte as a signed value, then the two colours.
    void WriteTo(TWriter& Writer) const;
    // Integer style, colour 1, alpha 1, colour 2, alpha 2.
    void ReadFromOld(TReader& Reader);

    friend bool operator==(const TGPHatchInfo&, const TGPHatchInfo&) = default;

    int HatchStyle = 3;
    ARGB ForeColor = 0xFFBFBF00;
    ARGB BackColor = 0xFFF0E68C;
};

// A tiled texture brush of one 8 x 8 cell of the style, turned by 90
// degrees when Turned.
std::unique_ptr<TGPTextureBrush> MakeHatchTextureBrush(int Style, ARGB Fore, ARGB Back, bool Turned);
// Style 53 fills Fore (Back when Fore is transparent white); otherwise a
// texture brush of the cell (AsTexture) or a plain hatch brush pinned to
// device pixels, on which Turned has no effect.
void FillRectHatch(TGPGraphics& Graphics, const TGPRectF& Rect, int Style, bool AsTexture, bool Turned, ARGB Fore,
                   ARGB Back);
// As FillRectHatch, but style 53 always fills Fore.
void FillPathHatch(TGPGraphics& Graphics, const TGPGraphicsPath& Path, int Style, bool AsTexture, bool Turned,
                   ARGB Fore, ARGB Back);
void FillRectHatchInfo(TGPGraphics& Graphics, const TGPRectF& Rect, const TGPHatchInfo& Hatch, bool AsTexture,
                       bool Turned);
void FillPathHatchInfo(TGPGraphics& Graphics, const TGPGraphicsPath& Path, const TGPHatchInfo& Hatch, bool AsTexture,
                       bool Turned);
// A plain hatch in pixel units on a canvas (the items of the style chooser).
void DrawHatchOnCanvas(QPainter* Canvas, const TRect& Rect, int Style, ARGB Fore, ARGB Back);
