// Picture encoders: BMP, JPEG with a quality, GIF, TIFF and PNG, chosen by
// MIME type like GDI+'s image encoders.
#pragma once
#include "platform/base/Exception.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>

MV_DECLARE_EXCEPTION(EGPEncoderError, Exception)

enum class TGPImageFormat { Bmp = 0, Jpeg = 1, Gif = 2, Tiff = 3, Png = 4 };

// Identity of one encoder, as GDI+ lists them.
struct TGPEncoderId
{
    TGPImageFormat Format = TGPImageFormat::Png;
    const char* MimeType = "";
    // Whether this identity names an encoder at all.
    bool Valid = false;
};

class TGPEncoders
{
public:
    // Index of the first encoder whose MIME type equals MimeType ignoring case ("image/bmp",
    // "image/jpeg", "image/gif", "image/tiff", "image/png"); -1, and Id left invalid, when there is none.
    static int GetEncoderClsid(const QString& MimeType, TGPEncoderId* Id = nullptr);
    static TGPEncoderId EncoderFor(TGPImageFormat Format);

    // The complete picture file. JpegQuality (0..100, clamped) applies to JPEG only. Throws
    // EGPEncoderError when the picture cannot be encoded (an empty picture, for one).
    static QByteArray Encode(const QImage& Image, TGPImageFormat Format, int JpegQuality = 100);
    static QByteArray Encode(const QImage& Image, const TGPEncoderId& Encoder, int JpegQuality = 100);
    // Writes the picture file to Device; throws EGPEncoderError also when the device refuses the bytes.
    static void Save(const QImage& Image, QIODevice& Device, TGPImageFormat Format, int JpegQuality = 100);

    // JPEG through libjpeg, baseline, 4:2:0, at the given quality; alpha is dropped.
    static QByteArray EncodeJpeg(const QImage& Image, int Quality);
    // GIF89a with one 8-bit palette: the exact colours when there are at most 256 (a transparent
    // entry counted for pixels with alpha below 128), otherwise a 6 x 6 x 6 colour cube with dithering.
    static QByteArray EncodeGif(const QImage& Image);
};
