// Pictures of the GDI+ layer: a raster image held as a QImage in 32-bit
// ARGB with straight alpha (bytes blue, green, red, alpha in memory), with
// its resolution in dots per inch. A picture made from opaque 24-bit pixels
// (QImage::Format_RGB888) keeps them in that smaller form until something
// works on single pixels or draws into it. TGPBitmap adds pixel access.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class TGPGraphics;
struct TGPDecodeResult;

class TGPImage
{
public:
    TGPImage() = default;
    TGPImage(const TGPImage& Other);
    TGPImage& operator=(const TGPImage& Other);
    // A copy of Image in straight ARGB; Dpi 0 takes the image's own
    // resolution (96 when it has none). The pixel format reports what the
    // source had (indexed, 16-bit, 24-bit for colour without alpha, ...).
    explicit TGPImage(const QImage& Image, float DpiX = 0, float DpiY = 0);
    virtual ~TGPImage();

    // The GDI+ pixel format that matches a QImage format.
    static TGPPixelFormat PixelFormatOf(const QImage& Image);

    // Reads a picture through the program's one decoder (TGPImageDecoder);
    // status UnknownImageFormat/FileNotFound and an empty image when it
    // cannot be read or is beyond the decoder's limits.
    static std::unique_ptr<TGPImage> FromFile(const QString& FileName);
    static std::unique_ptr<TGPImage> FromStream(QIODevice& Stream);
    static std::unique_ptr<TGPImage> FromData(const QByteArray& Data);

    virtual std::unique_ptr<TGPImage> Clone() const;
    TGPStatus GetLastStatus() const { return FStatus; }

    // Metafiles have no pixels: their size is their frame at their resolution.
    int GetWidth() const { return FImage.isNull() ? FVectorSize.width() : FImage.width(); }
    int GetHeight() const { return FImage.isNull() ? FVectorSize.height() : FImage.height(); }
    float GetHorizontalResolution() const { return FDpiX; }
    float GetVerticalResolution() const { return FDpiY; }
    TGPPixelFormat GetPixelFormat() const { return FFormat; }
    // Size in pixels as floats (the bounds in pixel units).
    TGPRectF GetBounds() const { return TGPRectF(0, 0, float(GetWidth()), float(GetHeight())); }
    // The format the picture was read from ("png", "jpeg", ...); empty for
    // pictures made in memory.
    QByteArray GetRawFormat() const { return FRawFormat; }

    void RotateFlip(TGPRotateFlipType Type);
    // The picture reduced (or enlarged) to Width x Height, smoothly; sizes
    // below 1 give an empty bitmap.
    virtual std::unique_ptr<TGPImage> GetThumbnailImage(int Width, int Height) const;

    // The pixels (QImage::Format_ARGB32, or Format_RGB888 for a picture
    // still held in 24 bits). While a graphics draws into the picture these
    // bring its drawing in first; the reference for writing is always 32-bit
    // ARGB and also tells the graphics to take the changed pixels up again.
    const QImage& GetQImage() const
    {
        SyncFromGraphics();
        return FImage;
    }
    QImage& GetQImageRef()
    {
        SyncFromGraphics();
        MarkChangedForGraphics();
        MakeARGB32();
        return FImage;
    }
    void SetQImage(const QImage& Image);

protected:
    friend class TGPGraphics;
    QImage FImage;
    // The size of a picture without pixels (a metafile).
    QSize FVectorSize{0, 0};
    // The graphics that draws into this picture through a canvas of its own.
    TGPGraphics* FPainting = nullptr;

    void SyncFromGraphics() const;
    void MarkChangedForGraphics();
    // Brings 24-bit pixels to 32-bit ARGB before pixels are changed.
    void MakeARGB32();
    float FDpiX = 96;
    float FDpiY = 96;
    TGPPixelFormat FFormat = TGPPixelFormat::Format32bppARGB;
    QByteArray FRawFormat;
    TGPStatus FStatus = TGPStatus::Ok;

    void AdoptResolution(float DpiX, float DpiY);
};

// What LockBits hands out: a buffer of rows of pixels. For 32-bit ARGB the
// rows are the bitmap's own memory; other formats work on a copy that
// UnlockBits writes back when the lock allows writing.
struct TGPBitmapData
{
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    TGPPixelFormat PixelFormat = TGPPixelFormat::Format32bppARGB;
    uchar* Scan0 = nullptr;
    // Private to the bitmap.
    TGPRect Rect;
    int Flags = 0;
    std::vector<uchar> Buffer;
};

class TGPBitmap : public TGPImage
{
public:
    TGPBitmap() = default;
    // A transparent bitmap of the size; sizes outside 1..65535 or too large
    // for memory give an empty bitmap with status InvalidParameter/OutOfMemory.
    TGPBitmap(int Width, int Height, TGPPixelFormat Format = TGPPixelFormat::Format32bppARGB);
    explicit TGPBitmap(const QImage& Image, float DpiX = 0, float DpiY = 0);

    static std::unique_ptr<TGPBitmap> FromFile(const QString& FileName);
    static std::unique_ptr<TGPBitmap> FromStream(QIODevice& Stream);
    static std::unique_ptr<TGPBitmap> FromData(const QByteArray& Data);

    std::unique_ptr<TGPImage> Clone() const override;
    // A copy of a part; InvalidParameter (nullptr) when Rect leaves the bitmap.
    std::unique_ptr<TGPBitmap> Clone(const TGPRect& Rect, TGPPixelFormat Format = TGPPixelFormat::Format32bppARGB) const;

    TGPStatus GetPixel(int X, int Y, ARGB& Color) const;
    TGPStatus SetPixel(int X, int Y, ARGB Color);
    void SetResolution(float DpiX, float DpiY);

    // Flags: ImageLockModeRead / ImageLockModeWrite. Formats: 32bppARGB,
    // 32bppPARGB, 32bppRGB, 24bppRGB.
    TGPStatus LockBits(const TGPRect& Rect, int Flags, TGPPixelFormat Format, TGPBitmapData& Data);
    TGPStatus UnlockBits(TGPBitmapData& Data);

private:
    // The bitmap of a decoder's result; UnknownImageFormat (or FileNotFound)
    // and an empty bitmap when it failed.
    static std::unique_ptr<TGPBitmap> FromDecoded(TGPDecodeResult Decoded);
};
