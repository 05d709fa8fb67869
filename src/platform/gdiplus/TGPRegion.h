// An area of the plane in world units: infinite, empty, or the inside of a
// path. Combinations are set operations on the areas. A region made only of
// rectangles along the axes (built from rectangles, joined, cut or reduced
// by other such regions, moved, scaled) keeps them as a list and makes its
// outline once, when it is asked for: joining thousands of cells one at a
// time costs no path merges.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"
#include <QPainterPath>
#include <memory>
#include <vector>

class TGPGraphics;

class TGPRegion
{
public:
    // An infinite region.
    TGPRegion();
    explicit TGPRegion(const TGPRectF& Rect);
    explicit TGPRegion(const TGPGraphicsPath& Path);
    static TGPRegion FromQPainterPath(const QPainterPath& Area);

    std::unique_ptr<TGPRegion> Clone() const { return std::make_unique<TGPRegion>(*this); }
    void MakeInfinite();
    void MakeEmpty();

    void Intersect(const TGPRegion& R);
    void Union(const TGPRegion& R);
    void Xor(const TGPRegion& R);
    // Removes R from this region.
    void Exclude(const TGPRegion& R);
    // Becomes the part of R outside this region.
    void Complement(const TGPRegion& R);
    void Intersect(const TGPRectF& R) { Intersect(TGPRegion(R)); }
    void Union(const TGPRectF& R) { Union(TGPRegion(R)); }
    void Exclude(const TGPRectF& R) { Exclude(TGPRegion(R)); }
    void Intersect(const TGPGraphicsPath& P) { Intersect(TGPRegion(P)); }
    void Union(const TGPGraphicsPath& P) { Union(TGPRegion(P)); }
    void Xor(const TGPGraphicsPath& P) { Xor(TGPRegion(P)); }
    void Exclude(const TGPGraphicsPath& P) { Exclude(TGPRegion(P)); }
    void Combine(const TGPRegion& R, TGPCombineMode Mode);

    void Transform(const TGPMatrix& Matrix);
    void Translate(float DX, float DY);

    bool IsInfinite() const { return FInfinite; }
    // GDI+ asks these on a graphics; the area is in world units already.
    bool IsInfinite(const TGPGraphics&) const { return FInfinite; }
    bool IsEmpty(const TGPGraphics&) const { return IsEmpty(); }
    TGPRectF GetBounds(const TGPGraphics&) const { return GetBounds(); }
    bool IsVisible(const TGPPointF& P, const TGPGraphics&) const { return IsVisible(P); }
    bool IsEmpty() const;
    bool IsVisible(const TGPPointF& P) const;
    bool IsVisible(const TGPRectF& R) const;
    // Bounds in world units; an infinite region reports a very large square.
    TGPRectF GetBounds() const;
    // The area as whole-pixel rectangles after Matrix (pixels whose centre
    // lies inside).
    std::vector<TGPRect> GetRegionScans(const TGPMatrix& Matrix = TGPMatrix()) const;
    bool Equals(const TGPRegion& Other) const;

    // The area (meaningless for an infinite region).
    const QPainterPath& GetArea() const;
    // Whether the region is a list of rectangles, and their number: a
    // region of rectangles stays one until a combination needs its outline.
    bool IsRectangles() const { return !FInfinite && FRectangles; }
    int RectangleCount() const { return FRectangles ? int(FRects.size()) : 0; }

private:
    // Makes FArea the outline of the rectangles and leaves the list.
    void MakePath();
    bool FInfinite = true;
    // True: the area is the union of FRects (finite, not empty each), and
    // FArea is its outline only once FAreaMade.
    bool FRectangles = false;
    mutable bool FAreaMade = true;
    std::vector<TGPRectF> FRects;
    mutable QPainterPath FArea;
};
