// Small helpers shared by the pattern kinds: single floats in the typed
// value stream, the pens of visible line styles, counts read from a record
// and the bound on every walk over cells, rows and stripes.
#pragma once
#include "foundation/drawing/TLineStyle.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/GPTypes.h"

#include <algorithm>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The largest tile side and area a pattern builds its texture tile with (in
// pixels of the tile, one per model unit); a larger tile is not built.
inline constexpr int MaxPatternTileSide = 8192;
inline constexpr long long MaxPatternTilePixels = 16LL * 1024 * 1024;
// The most stripes or bands one pass over a tile paints: more than a tile
// of the largest side shows at one per half unit.
inline constexpr long long MaxTileStripes = 2LL * MaxPatternTileSide;

// Tiles on a small area may always be walked one by one up to this many.
inline constexpr long long MinTileCells = 20000;

// The most members a ring, star or ray fan is drawn with.
inline constexpr int MaxRingMembers = 360;
// The most members of a ring or corners of a star the pattern dialog lets a
// user set.
inline constexpr int DialogRingMembers = 40;

class TGPGraphics;

// ---- bounds by the device
//
// The work of one draw follows the device, not the numbers of a record: a
// repeat (a cell of a bond, an element of a grid, one run of a stripe list)
// smaller than about a device pixel is not walked cell by cell, and every
// walk over larger repeats visits at most one cell per device pixel of the
// area (and its border), so the whole area is always covered.

// Device pixels per world unit of the graphics (the mean of both axes).
double DevicePixelsPerUnit(const TGPGraphics& Graphics);
// The most members a ring (or corners a star) of an element Size world
// units across shows apart on the device: one per eight device pixels of its
// circumference, and never fewer than the dialog lets a user set; a damaged
// record's count beyond it is drawn with that many.
int RingMembersShown(const TGPGraphics& Graphics, double Size);
// Whether a repeat DX by DY world units is at least about a device pixel
// in both directions.
bool RepeatResolves(const TGPGraphics& Graphics, double DX, double DY);
// The most cells a walk over Rect may visit: one per device pixel of Rect
// grown by a margin, and never fewer than a few thousand.
long long DeviceCellBound(const TGPGraphics& Graphics, const TGPRectF& Rect);

class TPatternFill;
// Fills Area evenly in place of repeats too small to show: a colour-list
// paint with its colours mixed, other paints as they are; Share (0 to 1)
// is the part of the area the repeats cover, which scales the mixed
// colour's alpha.
void FillEvenly(TGPGraphics& Graphics, const TGPRectF& Area, TPatternFill& Paint, double Share = 1);
// The colours Paint steps through from one element to the next: those of a
// colour list, a few for one in random order, else 1.
int ColourCycle(const TPatternFill& Paint);

// ---- lengths within reach of the rectangle
//
// No part of a pattern drawn into Rect can show more than a few of its
// diagonals away from it: lengths and radii of a record (which a damaged or
// hand-made record may make as large as a float goes) are clamped to that
// reach before anything is built from them, so huge values draw in the
// same time as ordinary ones.

// The reach of Rect: four times its diagonal and at least one unit.
double ReachOf(const TGPRectF& Rect);
// Length clamped to -Reach..Reach; a value that is no number gives 0.
float WithinReach(double Length, double Reach);

// Clamps the lengths behind the pointers with WithinReach for the scope of
// one draw and gives them back their own values at its end, also when the
// draw fails: the record keeps what it holds.
class TLengthsWithinReach
{
public:
    TLengthsWithinReach(const std::vector<float*>& Lengths, double Reach);
    ~TLengthsWithinReach();
    TLengthsWithinReach(const TLengthsWithinReach&) = delete;
    TLengthsWithinReach& operator=(const TLengthsWithinReach&) = delete;

private:
    std::vector<std::pair<float*, float>> FSaved;
};

// A single float kept in the record as Extended.
inline float ReadSingle(TReader& Reader)
{
    return float(Reader.ReadFloat());
}

inline void WriteSingle(TWriter& Writer, float Value)
{
    Writer.WriteFloat(double(Value));
}

// A count of items that follow in the record, each taking at least
// MinBytes: raises EReadError when it is negative or more than the bytes
// left can hold.
inline qint32 ReadItemCount(TReader& Reader, qint64 MinBytes)
{
    const qint32 N = Reader.ReadInteger();
    if (N < 0 || qint64(N) * MinBytes > Reader.Remaining())
        throw EReadError();
    return N;
}

// The outline widths the pattern dialog lets a user set, in model units
// (0.1 to 5 mm).
inline constexpr float MinPatternLineWidth = 1;
inline constexpr float MaxPatternLineWidth = 50;

// The pen of a line style, or none when the style is invisible. Its width
// is drawn within the dialog's range (a width that is no number as the
// narrowest): a damaged record's outline a hundred metres wide would be
// stroked at that width around every element. The style keeps its width.
inline std::unique_ptr<TGPExtPen> MakeVisiblePen(const TLineStyle& Line)
{
    if (!Line.Visible)
        return nullptr;
    TLineStyle Drawn = Line;
    Drawn.Width = std::isnan(Line.Width) ? MinPatternLineWidth
                                         : std::clamp(Line.Width, MinPatternLineWidth, MaxPatternLineWidth);
    return Drawn.MakePen();
}

class TGPGraphicsPath;
class TGPPen;

// The outline of one shape that a pattern draws around many elements, each
// the same shape moved (and turned by the world): an outline wider than two
// device pixels is stroked once, at the origin, and that band is moved to
// every element; thinner ones, and those a printer or PDF page strokes
// itself, are drawn along the path. Reset when a draw ends.
class TOutlineAtOrigin
{
public:
    // Draws Pen along Path, which is the shape of BuildAtOrigin moved to
    // At.
    void Draw(TGPGraphics& Graphics, const TGPPen& Pen, const TGPGraphicsPath& Path, const TGPPointF& At,
              const std::function<void(TGPGraphicsPath&)>& BuildAtOrigin);
    void Reset() { FBand.reset(); }

private:
    std::optional<QPainterPath> FBand;
};

// True for a finite number above 0.
inline bool IsPositive(double Value)
{
    return std::isfinite(Value) && Value > 0;
}
