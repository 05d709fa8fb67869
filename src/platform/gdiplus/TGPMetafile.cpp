/*
 * Recognises EMF and WMF bytes, measures them and draws them through the player for their kind.
 * The constructor fills FHeader, whose Kind later steers Play; Render wraps Play in a bitmap, and
 * GetThumbnailImage wraps Render. GPThumbnailFromData chooses between this route and the raster
 * decoder by signature, and reports failure as an empty bitmap rather than a null pointer.
 */
#include "platform/gdiplus/TGPMetafile.h"

#include "platform/gdiplus/EmfPlayer.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/WmfPlayer.h"

#include <cmath>

TGPMetafile::TGPMetafile(const QByteArray& Data) : FData(Data)
{
    if (!EmfPlayer::ReadHeader(FData, FHeader) && !WmfPlayer::ReadHeader(FData, FHeader)) {
        // Discards whatever a failed reader may have left in the header.
        FHeader = TMetafileHeader();
        FStatus = TGPStatus::UnknownImageFormat;
        return;
    }
    FDpiX = float(FHeader.DpiX);
    FDpiY = float(FHeader.DpiY);
    // The cap at 1e9 keeps the rounded value within int, and the floor of 1 keeps a side from
    // vanishing: 0.3 rounds to 0 and becomes 1.
    FVectorSize = QSize(std::max(1, int(std::lround(std::min(FHeader.Frame.width(), 1e9)))),
                        std::max(1, int(std::lround(std::min(FHeader.Frame.height(), 1e9)))));
    FRawFormat = IsEmf() ? QByteArrayLiteral("emf") : QByteArrayLiteral("wmf");
}

// Offsets are in bytes. A match only selects the metafile route; the constructor can still refuse
// the header.
bool TGPMetafile::HasMetafileSignature(const QByteArray& Data)
{
    const TMfRecord R{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    if (R.U32(0) == 1 && R.U32(40) == 0x464D4520) // EMF header record with " EMF"
        return true;
    if (R.U32(0) == 0x9AC6CDD7) // placeable WMF
        return true;
    // A WMF header: type 1 (memory) or 2 (disk), nine words long, version
    // 0x0100 or 0x0300.
    return (R.U16(0) == 1 || R.U16(0) == 2) && R.U16(2) == 9 && (R.U16(4) == 0x0100 || R.U16(4) == 0x0300);
}

std::unique_ptr<TGPImage> TGPMetafile::Clone() const
{
    // Parses the shared bytes again, so header, size and status are derived anew.
    return std::make_unique<TGPMetafile>(FData);
}

void TGPMetafile::Play(QPainter& Painter, const QRectF& Target) const
{
    // Cleared first, so a picture of neither kind doesn't report the result of an earlier playing.
    FPlayedOnBackground = false;
    if (FHeader.Kind == TMetafileHeader::Emf)
        FPlayedOnBackground = EmfPlayer::Play(FData, FHeader, Painter, Target);
    else if (FHeader.Kind == TMetafileHeader::Wmf)
        FPlayedOnBackground = WmfPlayer::Play(FData, FHeader, Painter, Target);
}

QImage TGPMetafile::Render(int Width, int Height) const
{
    // Checked before the image is allocated.
    if (Width < 1 || Height < 1 || !TGPImageDecoder::SizeAllowed(Width, Height))
        return {};
    QImage Image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    if (Image.isNull())
        return {};
    Image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted to straight alpha.
        QPainter P(&Image);
        Play(P, QRectF(0, 0, Width, Height));
    }
    return Image.convertToFormat(QImage::Format_ARGB32);
}

// Fills exactly Width x Height without keeping proportions; GPThumbnailFromData fits the size
// beforehand.
std::unique_ptr<TGPImage> TGPMetafile::GetThumbnailImage(int Width, int Height) const
{
    // Drawn at the thumbnail's size, never at the picture's own.
    const QImage Small = Render(Width, Height);
    if (Small.isNull())
        return std::make_unique<TGPBitmap>();
    return std::make_unique<TGPBitmap>(Small, FDpiX, FDpiY);
}

std::unique_ptr<TGPImage> GPThumbnailFromData(const QByteArray& Data, int Width, int Height)
{
    if (TGPMetafile::HasMetafileSignature(Data)) {
        const TGPMetafile Meta(Data);
        if (Meta.GetLastStatus() != TGPStatus::Ok)
            return std::make_unique<TGPBitmap>();
        // A 400 x 100 picture fitted into 100 x 100 becomes 100 x 25. A 1000 x 1 one would get
        // height 0, which the next line raises to 1 because Render refuses smaller sides.
        const QSize Size = QSize(Meta.GetWidth(), Meta.GetHeight()).scaled(Width, Height, Qt::KeepAspectRatio);
        return Meta.GetThumbnailImage(std::max(Size.width(), 1), std::max(Size.height(), 1));
    }
    TGPDecodeResult Decoded = TGPImageDecoder::DecodeThumbnail(Data, QSize(Width, Height));
    if (!Decoded.Ok())
        return std::make_unique<TGPBitmap>();
    return std::make_unique<TGPBitmap>(Decoded.Image);
}
