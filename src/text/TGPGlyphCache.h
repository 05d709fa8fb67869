// The converted outlines of one font, one entry per character, kept sorted by
// character code so that each glyph is converted once and found by binary
// search.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <memory>
#include <vector>

// One cached character.
struct TGlyphData
{
    quint16 Char = 0;            // character code (a UTF-16 code unit)
    TGPGraphicsPath Outline;     // empty for characters without contours
    TGPPointF BlackBox;          // ink width and height
    TGPPointF Advance;           // cell increment in x and y
};

class TGPGlyphCache
{
public:
    // The cached glyph of a character, or nullptr.
    const TGlyphData* Find(quint16 Char) const;
    // Takes a glyph into the cache (replacing one of the same character).
    const TGlyphData* Add(std::unique_ptr<TGlyphData> Glyph);
    void Clear() { FGlyphs.clear(); }
    int Count() const { return int(FGlyphs.size()); }

private:
    std::vector<std::unique_ptr<TGlyphData>> FGlyphs;
};
