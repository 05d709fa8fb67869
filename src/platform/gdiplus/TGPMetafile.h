// Metafile pictures of the GDI+ layer: an EMF (with or without EMF+
// records) or a WMF (with or without the placeable header) kept as its
// bytes and drawn as vectors whenever a graphics draws it, so it stays sharp
// on paper and at any zoom. It measures like other pictures: its size in
// pixels is its frame at its own resolution.
#pragma once
#include "platform/gdiplus/MetafileRecord.h"
#include "platform/gdiplus/TGPImage.h"

#include <QByteArray>
#include <QIODevice>
#include <QPainter>
#include <memory>

class TGPMetafile : public TGPImage
{
public:
    // Status Ok for a readable metafile, UnknownImageFormat otherwise (an
    // empty picture that draws nothing).
    explicit TGPMetafile(const QByteArray& Data);

    // True when Data starts with the signature of an EMF, a placeable WMF or
    // a WMF header.
    static bool HasMetafileSignature(const QByteArray& Data);

    std::unique_ptr<TGPImage> Clone() const override;
    std::unique_ptr<TGPImage> GetThumbnailImage(int Width, int Height) const override;

    const QByteArray& Data() const { return FData; }
    const TMetafileHeader& Header() const { return FHeader; }
    bool IsEmf() const { return FHeader.Kind == TMetafileHeader::Emf; }

    // Plays the records into Target (painter coordinates).
    void Play(QPainter& Painter, const QRectF& Target) const;
    // Whether the last playing combined a bitmap with what lay under it,
    // so that what it drew depends on the pixels it was drawn over.
    bool PlayedOnBackground() const { return FPlayedOnBackground; }
    // The picture drawn on a transparent bitmap of Width x Height; a null image when the size is beyond the decoder's limits.
    QImage Render(int Width, int Height) const;

private:
    QByteArray FData;
    TMetafileHeader FHeader;
    mutable bool FPlayedOnBackground = false;
};

// A thumbnail of encoded picture bytes or a metafile, fitted into Width x
// Height and decoded (or drawn) at that size, never at the picture's own,
// within the decoder's allocation limit; an empty bitmap when the bytes are
// no picture.
std::unique_ptr<TGPImage> GPThumbnailFromData(const QByteArray& Data, int Width, int Height);
