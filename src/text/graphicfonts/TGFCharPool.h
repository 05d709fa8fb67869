// TGFCharPool: the cache of decoded glyph pictures. Glyphs keep their
// pictures as encoded bytes; a glyph's decoded picture is made here on first
// use, and the cache frees the picture decoded longest ago while it holds
// more than MaxEntries pictures or more than MaxBytes of pixels.
#pragma once
#include <QtGlobal>

#include <list>

class TGFCharInfo;
class TGPImage;

class TGFCharPool
{
public:
    static constexpr int MaxEntries = 100;
    static constexpr qint64 MaxBytes = 64ll * 1024 * 1024;

    TGFCharPool() = default;
    ~TGFCharPool();
    TGFCharPool(const TGFCharPool&) = delete;
    TGFCharPool& operator=(const TGFCharPool&) = delete;

    // The glyph's decoded picture, decoding it when needed; null when its
    // bytes are no readable picture.
    const TGPImage* Acquire(TGFCharInfo& Glyph);
    // Frees the glyph's decoded picture and forgets the glyph.
    void Release(TGFCharInfo& Glyph);
    // The glyph's position, newest first, or -1.
    int IndexOf(const TGFCharInfo& Glyph) const;
    int Count() const { return int(FEntries.size()); }
    // Frees every decoded picture.
    void Clear();

private:
    struct TEntry
    {
        TGFCharInfo* Glyph;
        qint64 Bytes;
    };
    void Trim();
    std::list<TEntry> FEntries;
    qint64 FBytes = 0;
};

// The program-wide cache.
TGFCharPool& GlyphPictureCache();
