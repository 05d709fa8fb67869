/*
 * Loads, copies, turns and scales raster pictures and gives access to their pixels. The TGPImage
 * loaders test for a metafile signature first and pass everything else to the decoder, whose
 * result FromDecoded turns into a bitmap; a failed load is told by the status, not by a null
 * pointer. A graphics may be drawing into a picture on a canvas of its own, so pixel changes run
 * in a fixed order: SyncFromGraphics, MarkChangedForGraphics, MakeARGB32, then the write. The
 * resolution is held both in FDpiX/FDpiY and in the QImage, and AdoptResolution keeps the two in
 * step.
 */
#include "platform/gdiplus/TGPImage.h"

#include <cstdlib>
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPMetafile.h"
#include <QFile>
#include <QBuffer>
#include <QTransform>
#include <cstring>

namespace {

constexpr int kMaxSide = TGPImageDecoder::MaxSide;

// QImage counts dots per metre and an inch is 0.0254 m: 3780 gives about 96.01, 11811 about 300.
// Zero or less means no resolution is known and gives 96.
float DpiOf(int dotsPerMeter)
{
    return dotsPerMeter > 0 ? float(dotsPerMeter * 0.0254) : 96.0f;
}

} // namespace

TGPPixelFormat TGPImage::PixelFormatOf(const QImage& Image)
{
    switch (Image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return TGPPixelFormat::Format1bppIndexed;
    case QImage::Format_Indexed8:
        // The palette's size decides, not the bits stored: 16 colours or fewer in an 8-bit image
        // are reported as 4 bits a pixel.
        return Image.colorCount() <= 16 ? TGPPixelFormat::Format4bppIndexed : TGPPixelFormat::Format8bppIndexed;
    case QImage::Format_Grayscale8: return TGPPixelFormat::Format8bppIndexed;
    case QImage::Format_RGB555: return TGPPixelFormat::Format16bppRGB555;
    case QImage::Format_RGB16: return TGPPixelFormat::Format16bppRGB565;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888: return TGPPixelFormat::Format24bppRGB;
    case QImage::Format_RGBX64:
    case QImage::Format_Grayscale16: return TGPPixelFormat::Format48bppRGB;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: return TGPPixelFormat::Format64bppARGB;
    case QImage::Format_ARGB32_Premultiplied: return TGPPixelFormat::Format32bppPARGB;
    default: return TGPPixelFormat::Format32bppARGB;
    }
}

TGPImage::TGPImage(const QImage& Image, float DpiX, float DpiY)
{
    // Taken from the source before SetQImage converts it: an RGB16 picture goes on reporting
    // Format16bppRGB565 although its pixels are then held as ARGB32.
    FFormat = Image.isNull() ? TGPPixelFormat::Format32bppARGB : PixelFormatOf(Image);
    // The resolution first, so that a picture that already carries it keeps
    // sharing its pixels with Image.
    FDpiX = DpiX > 0 ? DpiX : DpiOf(Image.dotsPerMeterX());
    FDpiY = DpiY > 0 ? DpiY : DpiOf(Image.dotsPerMeterY());
    SetQImage(Image);
}

// The graphics is told to let go of the picture while the members still exist.
TGPImage::~TGPImage()
{
    if (FPainting)
        FPainting->DetachImage();
}

// Other.GetQImage() brings in what a graphics has drawn so far. FPainting is not copied: the copy
// starts with no graphics attached.
TGPImage::TGPImage(const TGPImage& Other)
    : FImage(Other.GetQImage()), FDpiX(Other.FDpiX), FDpiY(Other.FDpiY), FFormat(Other.FFormat),
      FRawFormat(Other.FRawFormat), FStatus(Other.FStatus)
{
}

TGPImage& TGPImage::operator=(const TGPImage& Other)
{
    // Assigning a picture to itself must do nothing. Otherwise this picture keeps its own
    // FPainting, so its graphics is synced and then told that the canvas is out of date before the
    // pixels are exchanged.
    if (this != &Other) {
        SyncFromGraphics();
        MarkChangedForGraphics();
        FImage = Other.GetQImage();
        FDpiX = Other.FDpiX;
        FDpiY = Other.FDpiY;
        FFormat = Other.FFormat;
        FRawFormat = Other.FRawFormat;
        FStatus = Other.FStatus;
    }
    return *this;
}

// Const, yet FImage may be brought up to date here: the change is made by the graphics, which is a
// friend, not through this pointer. Without a graphics it costs one test.
void TGPImage::SyncFromGraphics() const
{
    if (FPainting)
        FPainting->WriteBackCanvas();
}

// Comes after SyncFromGraphics wherever both are called, so drawing not yet written back is taken
// in before the canvas is declared stale.
void TGPImage::MarkChangedForGraphics()
{
    if (FPainting)
        FPainting->CanvasIsStale();
}

void TGPImage::SetQImage(const QImage& Image)
{
    SyncFromGraphics();
    MarkChangedForGraphics();
    // Opaque 24-bit pixels stay as they are (three bytes a pixel instead of
    // four) until something works on single pixels.
    const bool keep = Image.format() == QImage::Format_ARGB32 || Image.format() == QImage::Format_RGB888;
    FImage = keep ? Image : Image.convertToFormat(QImage::Format_ARGB32);
    // The picture's present resolution wins over the one Image carries. FFormat, FRawFormat and
    // FStatus stay as they were.
    AdoptResolution(FDpiX, FDpiY);
}

void TGPImage::MakeARGB32()
{
    // Pixel code casts rows to 32-bit values, which would run past the end of a 24-bit row. A null
    // image stays null, and one already in ARGB32 is not touched.
    if (!FImage.isNull() && FImage.format() != QImage::Format_ARGB32)
        FImage = FImage.convertToFormat(QImage::Format_ARGB32);
}

void TGPImage::AdoptResolution(float DpiX, float DpiY)
{
    FDpiX = DpiX > 0 ? DpiX : 96;
    FDpiY = DpiY > 0 ? DpiY : 96;
    // A resolution that says the same within the rounding of a file format
    // (96 dpi is read as 3779 or 3780 dots per metre) is left as it is:
    // changing it would copy shared pixels into a new picture, and a printer
    // or PDF would then take the same picture drawn again as another one.
    if (!FImage.isNull()) {
        // 96 / 0.0254 = 3779.5 rounds to 3780, so an image with 3779 differs by 1 and stays
        // shared; one with 2835 (72 dpi) differs by 945 and is changed.
        const int x = qRound(FDpiX / 0.0254), y = qRound(FDpiY / 0.0254);
        if (std::abs(FImage.dotsPerMeterX() - x) > 1)
            FImage.setDotsPerMeterX(x);
        if (std::abs(FImage.dotsPerMeterY() - y) > 1)
            FImage.setDotsPerMeterY(y);
    }
}

// Metafiles are recognised by their signature and kept as vectors, like
// GDI+ makes a metafile of them; everything else goes to the one decoder.
namespace {

std::unique_ptr<TGPImage> MetafileFrom(QIODevice& Stream)
{
    // A peek leaves the stream's position alone, so after a nullptr the decoder still finds the
    // picture from its first byte.
    if (!TGPMetafile::HasMetafileSignature(Stream.peek(44)))
        return nullptr;
    // Widened to qint64 before multiplying, since 2048 MB would already overflow an int. A
    // metafile over the limit falls through to the decoder, which refuses it by the same limit.
    if (Stream.size() - Stream.pos() > qint64(TGPImageDecoder::AllocationLimitMB()) * 1024 * 1024)
        return nullptr;
    return std::make_unique<TGPMetafile>(Stream.readAll());
}

} // namespace

std::unique_ptr<TGPImage> TGPImage::FromFile(const QString& FileName)
{
    // Read as every picture file is: a regular file, within the limit.
    QByteArray Bytes;
    // Every reason for refusal, also a directory or a file over the limit, ends as FileNotFound on
    // an empty bitmap.
    if (!TGPImageDecoder::ReadFileBytes(FileName, Bytes)) {
        auto Failed = std::make_unique<TGPBitmap>();
        static_cast<TGPImage&>(*Failed).FStatus = TGPStatus::FileNotFound;
        return Failed;
    }
    return FromData(Bytes);
}

std::unique_ptr<TGPImage> TGPImage::FromStream(QIODevice& Stream)
{
    if (auto Meta = MetafileFrom(Stream))
        return Meta;
    return TGPBitmap::FromStream(Stream);
}

std::unique_ptr<TGPImage> TGPImage::FromData(const QByteArray& Data)
{
    if (TGPMetafile::HasMetafileSignature(Data))
        return std::make_unique<TGPMetafile>(Data);
    return TGPBitmap::FromData(Data);
}

// Gives a plain TGPImage; derived classes override it so that a copy made through the base keeps
// its type.
std::unique_ptr<TGPImage> TGPImage::Clone() const
{
    return std::make_unique<TGPImage>(*this);
}

void TGPImage::RotateFlip(TGPRotateFlipType Type)
{
    const int t = int(Type);
    // The low two bits count quarter turns clockwise, and values from 4 on add a horizontal
    // mirroring after the turn: 5 is 90 degrees, then mirrored. The order matters, as mirroring
    // first would give another picture.
    const int rot = (t & 3) * 90;
    const bool flipX = t >= 4;
    SyncFromGraphics();
    MarkChangedForGraphics();
    MakeARGB32();
    QImage img = FImage;
    if (rot != 0)
        img = img.transformed(QTransform().rotate(rot));
    if (flipX)
        img = img.mirrored(true, false);
    const bool swap = rot == 90 || rot == 270;
    // Restores the 32-bit form whatever format the transformation returned.
    FImage = img.convertToFormat(QImage::Format_ARGB32);
    // A quarter turn exchanges the axes: 200 x 100 pixels at 300 x 150 dpi become 100 x 200 at 150
    // x 300, so the printed size turns along. AdoptResolution then writes this into the new image.
    if (swap)
        std::swap(FDpiX, FDpiY);
    AdoptResolution(FDpiX, FDpiY);
}

std::unique_ptr<TGPImage> TGPImage::GetThumbnailImage(int Width, int Height) const
{
    // A refused size or a picture without pixels gives an empty bitmap whose status is still Ok;
    // callers must look at its size.
    if (Width < 1 || Height < 1 || Width > kMaxSide || Height > kMaxSide || GetQImage().isNull())
        return std::make_unique<TGPBitmap>();
    // Stretches to exactly Width x Height; keeping the proportions is up to the caller.
    const QImage small = GetQImage().scaled(Width, Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return std::make_unique<TGPBitmap>(small, FDpiX, FDpiY);
}

// ---------------------------------------------------------------- TGPBitmap

TGPBitmap::TGPBitmap(int Width, int Height, TGPPixelFormat Format)
{
    FFormat = Format;
    if (Width < 1 || Height < 1 || Width > kMaxSide || Height > kMaxSide) {
        FStatus = TGPStatus::InvalidParameter;
        return;
    }
    // Held in 32 bits whatever Format says; Format only decides the first fill and what
    // GetPixelFormat reports.
    FImage = QImage(Width, Height, QImage::Format_ARGB32);
    if (FImage.isNull()) {
        FStatus = TGPStatus::OutOfMemory;
        return;
    }
    // Bitmaps without alpha start opaque black, those with alpha transparent.
    const bool alpha = Format == TGPPixelFormat::Format32bppARGB || Format == TGPPixelFormat::Format32bppPARGB;
    FImage.fill(alpha ? Qt::transparent : Qt::black);
    AdoptResolution(96, 96);
}

TGPBitmap::TGPBitmap(const QImage& Image, float DpiX, float DpiY) : TGPImage(Image, DpiX, DpiY) {}

std::unique_ptr<TGPBitmap> TGPBitmap::FromDecoded(TGPDecodeResult Decoded)
{
    auto b = std::make_unique<TGPBitmap>();
    if (!Decoded.Ok()) {
        // A picture refused for its size arrives as OutOfMemory and is reported as
        // UnknownImageFormat too.
        b->FStatus = Decoded.Status == TGPStatus::FileNotFound ? TGPStatus::FileNotFound
                                                                : TGPStatus::UnknownImageFormat;
        return b;
    }
    *b = TGPBitmap(Decoded.Image);
    // Set after the assignment above, which overwrites FRawFormat with the empty one of the
    // temporary.
    b->FRawFormat = Decoded.Format;
    return b;
}

// Goes straight to the decoder, without the metafile test of TGPImage::FromFile.
std::unique_ptr<TGPBitmap> TGPBitmap::FromFile(const QString& FileName)
{
    return FromDecoded(TGPImageDecoder::DecodeFile(FileName));
}

std::unique_ptr<TGPBitmap> TGPBitmap::FromStream(QIODevice& Stream)
{
    return FromDecoded(TGPImageDecoder::Decode(Stream));
}

std::unique_ptr<TGPBitmap> TGPBitmap::FromData(const QByteArray& Data)
{
    // QBuffer wants a pointer to a non-const array. The copy only shares the bytes, as nothing
    // writes to a read-only buffer.
    QByteArray copy = Data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return FromStream(buffer);
}

std::unique_ptr<TGPImage> TGPBitmap::Clone() const
{
    return std::make_unique<TGPBitmap>(*this);
}

namespace {

// The pixels as a bitmap of the given format holds them (back in 32-bit ARGB): alpha dropped by
// the formats without it, channels cut to the format's bits, indexed formats reduced to their
// palettes (black and white; the sixteen standard colours; up to 256 colours).
QImage ConvertPixels(const QImage& Image, TGPPixelFormat Format)
{
    switch (Format) {
    case TGPPixelFormat::Format1bppIndexed:
        return Image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    case TGPPixelFormat::Format4bppIndexed: {
        static const QList<QRgb> Standard16 = {
            0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFF808080,
            0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
        // Alpha is dropped first, so only the colour decides which palette entry is nearest.
        // ThresholdDither takes that entry without spreading the error to neighbouring pixels.
        return Image.convertToFormat(QImage::Format_RGB32)
            .convertToFormat(QImage::Format_Indexed8, Standard16, Qt::ThresholdDither);
    }
    case TGPPixelFormat::Format8bppIndexed:
        return Image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case TGPPixelFormat::Format16bppRGB555: return Image.convertToFormat(QImage::Format_RGB555);
    case TGPPixelFormat::Format16bppRGB565: return Image.convertToFormat(QImage::Format_RGB16);
    case TGPPixelFormat::Format16bppARGB1555: {
        QImage Out = Image.convertToFormat(QImage::Format_ARGB32);
        for (int Y = 0; Y < Out.height(); ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Out.scanLine(Y));
            for (int X = 0; X < Out.width(); ++X) {
                // Keeps the top five bits and fills the low three with the top three, so that full
                // scale stays full: 255 gives 248 | 7 = 255, and 200 gives 200 | 6 = 206.
                const auto Five = [](int V) { return (V >> 3 << 3) | (V >> 5); };
                const QRgb P = Line[X];
                // One bit of alpha remains: 128 and above turns opaque, 127 and below fully
                // transparent.
                Line[X] = qRgba(Five(qRed(P)), Five(qGreen(P)), Five(qBlue(P)), qAlpha(P) >= 128 ? 255 : 0);
            }
        }
        return Out;
    }
    case TGPPixelFormat::Format24bppRGB: return Image.convertToFormat(QImage::Format_RGB888);
    case TGPPixelFormat::Format32bppRGB: return Image.convertToFormat(QImage::Format_RGB32);
    // Converting back from premultiplied form rounds the colours of translucent pixels and loses
    // those of fully transparent ones.
    case TGPPixelFormat::Format32bppPARGB: return Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    case TGPPixelFormat::Format48bppRGB: return Image.convertToFormat(QImage::Format_RGBX64);
    case TGPPixelFormat::Format64bppARGB: return Image.convertToFormat(QImage::Format_RGBA64);
    default: return Image;
    }
}

} // namespace

std::unique_ptr<TGPBitmap> TGPBitmap::Clone(const TGPRect& Rect, TGPPixelFormat Format) const
{
    if (Rect.X < 0 || Rect.Y < 0 || Rect.Width < 1 || Rect.Height < 1 || Rect.GetRight() > GetWidth()
        || Rect.GetBottom() > GetHeight())
        return nullptr;
    // Only the part is converted, and the constructor brings the result back to a form FImage may
    // have.
    auto b = std::make_unique<TGPBitmap>(ConvertPixels(GetQImage().copy(Rect.ToQRect()), Format), FDpiX, FDpiY);
    // The constructor derives the format from the QImage, which cannot tell every case: 16-bit
    // ARGB1555 arrives as plain ARGB32. The requested one is therefore set afterwards.
    b->FFormat = Format == TGPPixelFormat::Undefined ? TGPPixelFormat::Format32bppARGB : Format;
    return b;
}

TGPStatus TGPBitmap::GetPixel(int X, int Y, ARGB& Color) const
{
    if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight())
        return TGPStatus::InvalidParameter;
    SyncFromGraphics();
    // Reading does not convert, so a 24-bit picture keeps its smaller form; pixel() reports its
    // alpha as 255.
    if (FImage.format() == QImage::Format_ARGB32)
        Color = reinterpret_cast<const quint32*>(FImage.constScanLine(Y))[X];
    else
        Color = FImage.pixel(X, Y);
    return TGPStatus::Ok;
}

TGPStatus TGPBitmap::SetPixel(int X, int Y, ARGB Color)
{
    if (X < 0 || Y < 0 || X >= GetWidth() || Y >= GetHeight())
        return TGPStatus::InvalidParameter;
    SyncFromGraphics();
    MarkChangedForGraphics();
    MakeARGB32();
    // scanLine detaches shared pixels first, so copies of this picture keep their old colour.
    reinterpret_cast<quint32*>(FImage.scanLine(Y))[X] = Color;
    return TGPStatus::Ok;
}

void TGPBitmap::SetResolution(float DpiX, float DpiY)
{
    AdoptResolution(DpiX, DpiY);
}

TGPStatus TGPBitmap::LockBits(const TGPRect& Rect, int Flags, TGPPixelFormat Format, TGPBitmapData& Data)
{
    if (FImage.isNull() || Rect.X < 0 || Rect.Y < 0 || Rect.Width < 1 || Rect.Height < 1
        || Rect.GetRight() > GetWidth() || Rect.GetBottom() > GetHeight())
        return TGPStatus::InvalidParameter;
    SyncFromGraphics();
    if (Flags & ImageLockModeWrite)
        MarkChangedForGraphics();
    MakeARGB32();
    // Scan0 stays null until a format is accepted, so after a refused format UnlockBits answers
    // WrongState.
    Data = TGPBitmapData();
    Data.Width = Rect.Width;
    Data.Height = Rect.Height;
    Data.PixelFormat = Format;
    Data.Rect = Rect;
    Data.Flags = Flags;
    if (Format == TGPPixelFormat::Format32bppARGB) {
        // The stride is that of the whole image, not of Rect. In an image 100 wide it is 400, and
        // Rect.X 10, Rect.Y 2 starts at byte 840. Scan0 holds only as long as FImage keeps this
        // memory: replacing or detaching the pixels during the lock leaves it pointing elsewhere.
        Data.Stride = int(FImage.bytesPerLine());
        Data.Scan0 = FImage.scanLine(Rect.Y) + Rect.X * 4;
        return TGPStatus::Ok;
    }
    int bpp;
    if (Format == TGPPixelFormat::Format32bppPARGB || Format == TGPPixelFormat::Format32bppRGB)
        bpp = 4;
    else if (Format == TGPPixelFormat::Format24bppRGB)
        bpp = 3;
    else
        return TGPStatus::InvalidParameter;
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes take 15, rounded up to 16.
    Data.Stride = (Rect.Width * bpp + 3) & ~3;
    Data.Buffer.assign(size_t(Data.Stride) * size_t(Rect.Height), 0);
    // Points into Data's own buffer, so a copied TGPBitmapData would still point at the first
    // one's rows.
    Data.Scan0 = Data.Buffer.data();
    for (int y = 0; y < Rect.Height; ++y) {
        const quint32* src = reinterpret_cast<const quint32*>(FImage.constScanLine(Rect.Y + y)) + Rect.X;
        uchar* dst = Data.Scan0 + size_t(y) * size_t(Data.Stride);
        for (int x = 0; x < Rect.Width; ++x) {
            const quint32 c = src[x];
            if (bpp == 3) {
                dst[x * 3] = GetBlue(c);
                dst[x * 3 + 1] = GetGreen(c);
                dst[x * 3 + 2] = GetRed(c);
            } else if (Format == TGPPixelFormat::Format32bppRGB) {
                reinterpret_cast<quint32*>(dst)[x] = c | 0xFF000000u;
            } else {
                // Each colour is scaled by alpha and rounded: 200 at alpha 128 gives (25600 + 127)
                // / 255 = 100.
                const quint32 a = GetAlpha(c);
                reinterpret_cast<quint32*>(dst)[x] = MakeARGB(quint8(a), quint8((GetRed(c) * a + 127) / 255),
                    quint8((GetGreen(c) * a + 127) / 255), quint8((GetBlue(c) * a + 127) / 255));
            }
        }
    }
    return TGPStatus::Ok;
}

TGPStatus TGPBitmap::UnlockBits(TGPBitmapData& Data)
{
    if (Data.Scan0 == nullptr)
        return TGPStatus::WrongState;
    // Marked again at the end, since the caller writes through Scan0 unnoticed and the graphics
    // may have taken up the pixels since the lock.
    if ((Data.Flags & ImageLockModeWrite) != 0)
        MarkChangedForGraphics();
    // An ARGB lock wrote into the image itself, and a read lock's copy is simply dropped.
    if (Data.PixelFormat != TGPPixelFormat::Format32bppARGB && (Data.Flags & ImageLockModeWrite) != 0) {
        MakeARGB32();
        const TGPRect& r = Data.Rect;
        for (int y = 0; y < r.Height; ++y) {
            quint32* dst = reinterpret_cast<quint32*>(FImage.scanLine(r.Y + y)) + r.X;
            const uchar* src = Data.Scan0 + size_t(y) * size_t(Data.Stride);
            for (int x = 0; x < r.Width; ++x) {
                if (Data.PixelFormat == TGPPixelFormat::Format24bppRGB) {
                    // The format carries no alpha, so the whole locked part comes back opaque,
                    // even pixels the caller never changed.
                    dst[x] = MakeARGB(255, src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                } else if (Data.PixelFormat == TGPPixelFormat::Format32bppRGB) {
                    dst[x] = reinterpret_cast<const quint32*>(src)[x] | 0xFF000000u;
                } else {
                    const quint32 c = reinterpret_cast<const quint32*>(src)[x];
                    const quint32 a = GetAlpha(c);
                    // Undoes the premultiplying with rounding: 100 at alpha 128 gives (25500 + 64)
                    // / 128 = 199, so a round trip may lose a step. Alpha 0 would divide by zero
                    // and gives 0; a colour above its alpha is capped at 255.
                    auto un = [a](quint32 v) { return quint8(a ? std::min<quint32>(255, (v * 255 + a / 2) / a) : 0); };
                    dst[x] = MakeARGB(quint8(a), un(GetRed(c)), un(GetGreen(c)), un(GetBlue(c)));
                }
            }
        }
    }
    // Frees the buffer and clears Scan0, so a second unlock answers WrongState.
    Data = TGPBitmapData();
    return TGPStatus::Ok;
}
