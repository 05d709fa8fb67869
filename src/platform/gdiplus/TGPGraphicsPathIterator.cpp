/*
 * Splits a path into figures or marker sections by scanning its type bytes, and copies an index
 * range out as a path of its own. The index overloads do the scanning and advance a cursor; the
 * path overloads call them and pass the range to CopyRange. Figures and sections have separate
 * cursors, so the two walks do not disturb each other. For sections, the source path's glyph list
 * is also split, with indices shifted to the section.
 */
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "platform/gdiplus/GPErrors.h"

#include <algorithm>
#include <cmath>

int TGPGraphicsPathIterator::NextSubpath(int& StartIndex, int& EndIndex, bool& IsClosed)
{
    const auto& types = FPath.GetPathTypes();
    const int n = int(types.size());
    if (FSubpath >= n)
        return 0;
    StartIndex = FSubpath;
    // Starts one past the figure's own Start, which would otherwise end the scan at once. Types
    // Start, Line, Line, Start, Line give 0..2, then 3..4.
    int i = FSubpath + 1;
    while (i < n && (types[size_t(i)] & PathPointTypePathTypeMask) != PathPointTypeStart)
        ++i;
    EndIndex = i - 1;
    IsClosed = (types[size_t(EndIndex)] & PathPointTypeCloseSubpath) != 0;
    FSubpath = i;
    return EndIndex - StartIndex + 1;
}

bool TGPGraphicsPathIterator::NextSubpath(TGPGraphicsPath& Figure, bool& IsClosed)
{
    int a, b;
    if (NextSubpath(a, b, IsClosed) == 0)
        return false;
    Figure = CopyRange(FPath, a, b);
    return true;
}

int TGPGraphicsPathIterator::NextMarker(int& StartIndex, int& EndIndex)
{
    const auto& types = FPath.GetPathTypes();
    const int n = int(types.size());
    if (FMarker >= n)
        return 0;
    StartIndex = FMarker;
    int i = FMarker;
    // Stopping at n - 1 makes the last point end a section with or without a marker. With five
    // points and a marker on point 1, the sections are 0..1 and 2..4.
    while (i < n - 1 && (types[size_t(i)] & PathPointTypePathMarker) == 0)
        ++i;
    EndIndex = i;
    FMarker = i + 1;
    return EndIndex - StartIndex + 1;
}

bool TGPGraphicsPathIterator::NextMarker(TGPGraphicsPath& Section)
{
    int a, b;
    if (NextMarker(a, b) == 0)
        return false;
    Section = CopyRange(FPath, a, b);
    // A section that is whole glyphs of a text path stays text.
    if (!FGlyphsRead) {
        // Looked up once and kept across Rewind, so later changes to the path's glyphs are not
        // noticed here.
        FGlyphs = FPath.GetGlyphs();
        FGlyphsRead = true;
        FGlyphsInOrder = FGlyphs && std::is_sorted(FGlyphs->begin(), FGlyphs->end(),
            [](const TGPPathGlyph& x, const TGPPathGlyph& y) { return x.First < y.First; });
    }
    if (FGlyphs) {
        std::vector<TGPPathGlyph> glyphs;
        int covered = 0;
        size_t k = FGlyphsInOrder ? FGlyphNext : 0;
        for (; k < FGlyphs->size(); ++k) {
            const TGPPathGlyph& g = (*FGlyphs)[k];
            // Leaves k at the first glyph beyond this section, where the next one resumes.
            if (FGlyphsInOrder && g.First > b)
                break;
            if (g.Count > 0 && g.First >= a && g.First + g.Count - 1 <= b) {
                glyphs.push_back(g);
                glyphs.back().First -= a;
                covered += g.Count;
            }
        }
        if (FGlyphsInOrder)
            FGlyphNext = k;
        // A glyph cut by the section border, or a point outside the glyphs, leaves covered short.
        // The point count is compared too because CopyRange may drop points, which would shift the
        // glyph ranges.
        if (covered == b - a + 1 && Section.GetPointCount() == covered)
            Section.SetGlyphs(std::move(glyphs));
    }
    return true;
}

TGPGraphicsPath TGPGraphicsPathIterator::CopyRange(const TGPGraphicsPath& Path, int StartIndex, int EndIndex)
{
    const auto& pts = Path.GetPathPoints();
    const auto& types = Path.GetPathTypes();
    const int n = int(pts.size());
    StartIndex = std::max(StartIndex, 0);
    EndIndex = std::min(EndIndex, n - 1);
    if (EndIndex < StartIndex)
        return TGPGraphicsPath(Path.GetFillMode());
    std::vector<TGPPointF> p(pts.begin() + StartIndex, pts.begin() + EndIndex + 1);
    std::vector<quint8> t(types.begin() + StartIndex, types.begin() + EndIndex + 1);
    // The range may begin inside a figure; only the type bits change, so close and marker flags
    // survive.
    t[0] = quint8((t[0] & ~PathPointTypePathTypeMask) | PathPointTypeStart);
    // A cut inside a Bézier run keeps only whole segments.
    try {
        return TGPGraphicsPath(p, t, Path.GetFillMode());
    } catch (const Exception&) {
    }
    // Points that are not finite numbers (from damaged sizes) are left out,
    // as the painter leaves them out; a figure whose start is left out
    // starts at its next point, one whose closing point is left out closes
    // at the point before.
    std::vector<TGPPointF> kept;
    std::vector<quint8> keptTypes;
    bool figureStart = true;
    for (size_t i = 0; i < p.size(); ++i) {
        quint8 v = t[i];
        if ((v & PathPointTypePathTypeMask) == PathPointTypeStart)
            figureStart = true;
        // Leaving out points could break the groups of three, while line points are valid in any
        // number.
        if ((v & PathPointTypePathTypeMask) == PathPointTypeBezier)
            v = quint8((v & ~PathPointTypePathTypeMask) | PathPointTypeLine);
        if (!std::isfinite(p[i].X) || !std::isfinite(p[i].Y)) {
            // Without a kept point in this figure, the flag would close the previous one.
            if ((v & PathPointTypeCloseSubpath) && !figureStart && !keptTypes.empty())
                keptTypes.back() |= PathPointTypeCloseSubpath;
            continue;
        }
        if (figureStart)
            v = quint8((v & ~PathPointTypePathTypeMask) | PathPointTypeStart);
        figureStart = (v & PathPointTypeCloseSubpath) != 0;
        kept.push_back(p[i]);
        keptTypes.push_back(v);
    }
    return TGPGraphicsPath(kept, keptTypes, Path.GetFillMode());
}
