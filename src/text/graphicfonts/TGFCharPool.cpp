/*
 * Decodes glyph pictures and limits how many stay in memory. The list runs from newest to oldest,
 * and an entry stands for a glyph whose FImage is set; FBytes is the sum of the entries' sizes.
 * The entries point at glyphs they do not own, so a glyph must be released before it is destroyed.
 */
#include "text/graphicfonts/TGFCharPool.h"

#include "platform/gdiplus/TGPImage.h"
#include "text/graphicfonts/TGFCharInfo.h"

#include <algorithm>

TGFCharPool::~TGFCharPool()
{
    Clear();
}

const TGPImage* TGFCharPool::Acquire(TGFCharInfo& Glyph)
{
    auto It = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& E) { return E.Glyph == &Glyph; });
    if (It != FEntries.end()) {
        // Splicing moves the entry to the front without copying it or changing FBytes.
        FEntries.splice(FEntries.begin(), FEntries, It);
        return Glyph.FImage.get();
    }
    if (Glyph.FData.isEmpty())
        return nullptr;
    std::unique_ptr<TGPImage> Image = TGPImage::FromData(Glyph.FData);
    if (!Image || Image->GetLastStatus() != TGPStatus::Ok || Image->GetWidth() <= 0 || Image->GetHeight() <= 0)
        return nullptr;
    const qint64 Bytes = qint64(Image->GetQImage().sizeInBytes());
    Glyph.FPixelWidth = float(Image->GetWidth());
    Glyph.FPixelHeight = float(Image->GetHeight());
    Glyph.FImage = std::move(Image);
    // The new entry goes to the front before Trim runs; Trim takes from the back and leaves one
    // entry, so the picture returned here survives.
    FEntries.push_front(TEntry{&Glyph, Bytes});
    FBytes += Bytes;
    Trim();
    return Glyph.FImage.get();
}

void TGFCharPool::Trim()
{
    // The newest entry always stays, however large it is.
    while (FEntries.size() > 1 && (int(FEntries.size()) > MaxEntries || FBytes > MaxBytes)) {
        const TEntry Last = FEntries.back();
        FEntries.pop_back();
        FBytes -= Last.Bytes;
        // The glyph keeps its bytes and pixel size, so it can be decoded again later.
        Last.Glyph->FImage.reset();
    }
}

void TGFCharPool::Release(TGFCharInfo& Glyph)
{
    auto It = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& E) { return E.Glyph == &Glyph; });
    if (It != FEntries.end()) {
        FBytes -= It->Bytes;
        FEntries.erase(It);
    }
    Glyph.FImage.reset();
}

int TGFCharPool::IndexOf(const TGFCharInfo& Glyph) const
{
    int I = 0;
    for (const TEntry& E : FEntries) {
        if (E.Glyph == &Glyph)
            return I;
        ++I;
    }
    return -1;
}

void TGFCharPool::Clear()
{
    for (const TEntry& E : FEntries)
        E.Glyph->FImage.reset();
    FEntries.clear();
    FBytes = 0;
}

TGFCharPool& GlyphPictureCache()
{
    static TGFCharPool Cache;
    return Cache;
}
