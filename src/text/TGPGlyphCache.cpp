/*
 * Keeps glyphs in a vector sorted by character code and finds them by binary search.
 */
#include "text/TGPGlyphCache.h"

#include <algorithm>

namespace {
bool CharLess(const std::unique_ptr<TGlyphData>& g, quint16 ch)
{
    return g->Char < ch;
}
} // namespace

const TGlyphData* TGPGlyphCache::Find(quint16 Char) const
{
    const auto it = std::lower_bound(FGlyphs.begin(), FGlyphs.end(), Char, CharLess);
    return it != FGlyphs.end() && (*it)->Char == Char ? it->get() : nullptr;
}

const TGlyphData* TGPGlyphCache::Add(std::unique_ptr<TGlyphData> Glyph)
{
    const auto it = std::lower_bound(FGlyphs.begin(), FGlyphs.end(), Glyph->Char, CharLess);
    if (it != FGlyphs.end() && (*it)->Char == Glyph->Char) {
        *it = std::move(Glyph);
        return it->get();
    }
    // Inserting shifts the owning pointers, not the glyphs, so the addresses of the other glyphs
    // handed out earlier stay valid.
    return FGlyphs.insert(it, std::move(Glyph))->get();
}
