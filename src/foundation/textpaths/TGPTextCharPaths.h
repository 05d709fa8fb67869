// A text outline handled character by character: each character's own path
// with its box, turn angle and position in the straight text. The list is
// made by splitting a text outline at its per-character markers, by laying a
// text along a guide path (each character pushed on until it no longer
// touches the one before), or character by character by the caller. On it
// work dancing letters, line rectangles, colour cycling and the soft
// background. Coordinates are world units of the caller's surface, angles
// degrees (positive turns clockwise on the page).
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TGPGraphics;

class TGPTextCharInfo
{
public:
    // Box := bounds of Path; turned about the box centre by -Angle, then moved
    // by Offset (the box with it). Path itself is changed the same way.
    static std::unique_ptr<TGPTextCharInfo> CreateTransformed(TGPGraphicsPath& Path, const TGPPointF& Offset, float Angle);
    // A path drawn around the origin, its box top and height from Rect,
    // placed at Point with Angle.
    static std::unique_ptr<TGPTextCharInfo> CreateAt(const TGPGraphicsPath& Path, const TGPRectF& Rect, float Angle,
                                                     const TGPPointF& Point);
    // A character of the straight text: Center := centre of Box.
    static std::unique_ptr<TGPTextCharInfo> CreateFromBox(const TGPGraphicsPath& Path, const TGPRectF& Box);

    // Moves the path by Point - Center, turns it about Point by -Angle and
    // centres the box on Point.
    void PlaceAt(const TGPPointF& Point, float Angle);
    float LeftToCenter() const { return Center.X - Box.X; }

    TGPGraphicsPath Path;
    float Angle = 0;
    TGPRectF Box;
    TGPPointF Center;
    bool NewLine = false;
};

// One closed polygon of the soft background's region.
using TSoftPolygon = std::vector<TGPPointF>;

class TGPTextCharPaths
{
public:
    TGPTextCharPaths() = default;
    TGPTextCharPaths(const TGPTextCharPaths&) = delete;
    TGPTextCharPaths& operator=(const TGPTextCharPaths&) = delete;

    // Splits TextPath (see SplitTextPath).
    static std::unique_ptr<TGPTextCharPaths> CreateFromTextPath(const TGPGraphicsPath& TextPath, TGPGraphicsPath& OutputPath,
        const std::vector<TGPPointF>& Offsets, const std::vector<float>& Angles, bool UseOffsets, bool UseAngles);
    // Lays Text along GuidePath (see LayOnPath).
    static std::unique_ptr<TGPTextCharPaths> CreateOnPath(int Alignment, bool FollowDirection, int FontStyle, float Size,
        const QString& FontFamily, const QString& Text, const TGPGraphicsPath& GuidePath);

    int Count() const { return int(FChars.size()); }
    TGPTextCharInfo& GetCharInfo(int Index) { return *FChars.at(size_t(Index)); }
    const TGPTextCharInfo& GetCharInfo(int Index) const { return *FChars.at(size_t(Index)); }

    void AddChar(const TGPGraphicsPath& Path, const TGPPointF& Point, const TGPRectF& Rect, float Angle);

    // One entry per character of a text outline (the sections between its
    // markers), each turned and shifted by the next value of the cycling
    // angle and offset lists when they are used; the turned characters are
    // also appended to OutputPath (which is reset first).
    void SplitTextPath(const TGPGraphicsPath& TextPath, TGPGraphicsPath& OutputPath, const std::vector<TGPPointF>& Offsets,
                       const std::vector<float>& Angles, bool UseOffsets, bool UseAngles);

    // Lays the text along the guide path: alignment 0 from the start, 1 from
    // the end, 2 centred; with FollowDirection each character is turned to
    // the direction of the path under it. Characters that do not fit are
    // removed.
    void LayOnPath(int Alignment, bool FollowDirection, int FontStyle, float Size, const QString& FontFamily,
                   const QString& Text, const TGPGraphicsPath& GuidePath);

    // Resets Path and appends every character's path as figures of its own.
    void BuildPath(TGPGraphicsPath& Path) const;

    // Dancing letters: each character turned about its box centre and moved
    // by the next values of the cycling lists.
    void TransformChars(bool UseAngles, bool UseOffsets, const std::vector<TGPPointF>& Offsets, const std::vector<float>& Angles);

    // The bounds of each line of characters (or, with Merge, one rectangle
    // around all); false when there are none.
    bool GetLineRects(std::vector<TGPRectF>& Rects, bool Merge) const;

    // Removes the entries from Count on (a negative count removes all).
    void Truncate(int Count);

    // The region of the soft background with Margin, built on the first call
    // and kept (later calls return it whatever margin they pass). Every
    // polygon turns the same way, so that they fill as one area. With Clip,
    // only the part of each character inside it is scanned.
    const std::vector<TSoftPolygon>& SoftRegion(float Margin, const TGPRectF* Clip = nullptr);

    // Paints the soft background: the soft region filled in Color on a
    // bitmap of Rect grown by 5 × Margin, blurred (Margin rounded + 2 passes)
    // and drawn into the grown rectangle moved right by Shift.
    void DrawSoftBackground(TGPGraphics& Graphics, const TGPRectF& Rect, float Shift, float Margin, ARGB Color);

private:
    std::vector<std::unique_ptr<TGPTextCharInfo>> FChars;
    bool FSoftBuilt = false;
    std::vector<TSoftPolygon> FSoftRegion;
};

// Fills the characters of Path (its sections between markers) one after
// another with the colours of the list in the order of ColorCycleIndices.
// Nothing is drawn without colours.
void FillPathColorCycle(TGPGraphics& Graphics, const TGPGraphicsPath& Path, bool BackAndForth, const std::vector<ARGB>& Colors);

// Index into the colour list of each of Count characters: from 0, one on
// and back to 0 after the last; with BackAndForth up to the last and back down
// without repeating either end (0, 1, 2, 1, 0, 1, ...). Empty without colours.
std::vector<int> ColorCycleIndices(int Count, int ColorCount, bool BackAndForth);

// The sections of a path between its markers, in order.
std::vector<TGPGraphicsPath> SplitAtMarkers(const TGPGraphicsPath& Path);

// The text with CR LF between every two characters.
QString MakeStackedText(const QString& Text);

// Smallest and largest crossing of a flattened outline with the horizontal
// line y = V (HorizontalExtentAt) or the vertical line x = V
// (VerticalExtentAt), closing segments of closed figures included; false
// when the line does not cross it.
bool HorizontalExtentAt(const TGPGraphicsPath& Flat, float V, float& Min, float& Max);
bool VerticalExtentAt(const TGPGraphicsPath& Flat, float V, float& Min, float& Max);

// The scan region of one character's path grown by Margin: rectangles of the
// column bands (grown) and of the row bands, and the four extreme points of
// the column bands (top-left, top-right, bottom-left, bottom-right).
struct TGlyphScan
{
    std::vector<TGPRectF> Rects;
    TGPPointF TopLeft, TopRight, BottomLeft, BottomRight;
    bool Empty = true;
};
// The scan steps one unit at a time over the character's bounds, or over the
// part of them inside Clip; a character outside Clip gives an empty scan.
TGlyphScan GlyphScanRegion(const TGPGraphicsPath& Path, float Margin, const TGPRectF* Clip = nullptr);
