// Walks a path figure by figure (NextSubpath) or section by section
// between path markers (NextMarker). Indices are inclusive.
#pragma once
#include "platform/gdiplus/TGPGraphicsPath.h"

class TGPGraphicsPathIterator
{
public:
    explicit TGPGraphicsPathIterator(const TGPGraphicsPath& Path) : FPath(Path) {}

    // Point count of the next figure (0 at the end), its index range and
    // whether it is closed.
    int NextSubpath(int& StartIndex, int& EndIndex, bool& IsClosed);
    // The next figure as a path of its own; false at the end.
    bool NextSubpath(TGPGraphicsPath& Figure, bool& IsClosed);
    // Point count of the next section (0 at the end): up to and including
    // the next point that carries a marker, or to the end.
    int NextMarker(int& StartIndex, int& EndIndex);
    bool NextMarker(TGPGraphicsPath& Section);
    int GetSubpathCount() const { return FPath.GetFigureCount(); }
    void Rewind() { FSubpath = 0; FMarker = 0; FGlyphNext = 0; }

    // A path of the points StartIndex..EndIndex (a section begins a figure).
    static TGPGraphicsPath CopyRange(const TGPGraphicsPath& Path, int StartIndex, int EndIndex);

private:
    const TGPGraphicsPath& FPath;
    // The path's glyphs, looked up once for the sections (nullptr: none).
    const std::vector<TGPPathGlyph>* FGlyphs = nullptr;
    bool FGlyphsRead = false;
    // Glyphs in the order of their points: the sections take them up in
    // turn from FGlyphNext instead of searching all.
    bool FGlyphsInOrder = false;
    size_t FGlyphNext = 0;
    int FSubpath = 0;
    int FMarker = 0;
};
