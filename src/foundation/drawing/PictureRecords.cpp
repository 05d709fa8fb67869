/*
 * Turns pictures into encoded bytes and back, for plain devices and for the typed value stream.
 * Saving runs through EncodeByCode, which picks the encoder, and then either WriteAll for a device
 * or WriteGPBitmap for a marked, length-prefixed record. Reading checks the marker, takes the
 * counted bytes and hands them to the decoder. The list readers check their counts against the
 * data left before they allocate. TMyPicture sits on top of the device functions and owns one
 * decoded or cloned picture, whose size fields change together with it.
 */
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/GeometryHelpers.h"

#include "platform/gdiplus/TGPMetafile.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImageAttributes.h"
#include "platform/gdiplus/TGPPen.h"

#include <QBuffer>
#include <QFile>

namespace {

// One message serves unknown codes, missing pictures and short writes alike.
QString EncodeFailure()
{
    return QStringLiteral("Das Bild konnte nicht gespeichert werden.");
}

TGPEncoderId LookUp(const char* MimeType)
{
    TGPEncoderId Id;
    GetEncoderClsid(QString::fromLatin1(MimeType), &Id);
    return Id;
}

// Quality reaches the JPEG encoder only. Code pecNone has no case and ends in the exception, so a
// caller that allows "no picture" must deal with it first, as WriteGPBitmap does.
QByteArray EncodeByCode(const TGPImage& Image, int Code, int Quality)
{
    switch (Code) {
    case pecBmp:
        return TGPEncoders::Encode(Image.GetQImage(), BmpEncoder);
    case pecJpeg:
        return TGPEncoders::Encode(Image.GetQImage(), JpegEncoder, Quality);
    case pecGif:
        return TGPEncoders::Encode(Image.GetQImage(), GifEncoder);
    case pecTiff:
        return TGPEncoders::Encode(Image.GetQImage(), TiffEncoder);
    case pecPng:
        return TGPEncoders::Encode(Image.GetQImage(), PngEncoder);
    default:
        throw EGPEncoderError(EncodeFailure());
    }
}

void WriteAll(QIODevice& Stream, const QByteArray& Bytes)
{
    // Both a short write and the -1 of a failed write differ from the size, so both raise. Part of
    // the bytes may already be in the device by then.
    if (Stream.write(Bytes) != Bytes.size())
        throw EGPEncoderError(EncodeFailure());
}

// The record's byte count, checked against the data left.
QByteArray ReadRecordBytes(TReader& Reader)
{
    unsigned char Size[4];
    Reader.Read(Size, 4);
    // The count is little-endian whatever the machine: bytes 16, 1, 0, 0 give 16 + 256 = 272. A
    // top byte of 128 or more turns the value negative and is refused below, before any memory is
    // reserved.
    const qint32 Count = qint32(quint32(Size[0]) | quint32(Size[1]) << 8 | quint32(Size[2]) << 16 | quint32(Size[3]) << 24);
    if (Count < 0 || Count > Reader.Remaining())
        throw EReadError();
    return Reader.ReadBytes(Count);
}

} // namespace

// These five are filled in by calls at program start, not by constants, so a static initialiser in
// another source file can't rely on them being set yet.
const TGPEncoderId BmpEncoder = LookUp("image/bmp");
const TGPEncoderId JpegEncoder = LookUp("image/jpeg");
const TGPEncoderId GifEncoder = LookUp("image/gif");
const TGPEncoderId TiffEncoder = LookUp("image/tiff");
const TGPEncoderId PngEncoder = LookUp("image/png");

int GetEncoderClsid(const QString& MimeType, TGPEncoderId* Id)
{
    return TGPEncoders::GetEncoderClsid(MimeType, Id);
}

void SaveGPImageAsBMP(const TGPImage& Image, QIODevice& Stream)
{
    WriteAll(Stream, EncodeByCode(Image, pecBmp, 100));
}

void SaveGPImageAsGIF(const TGPImage& Image, QIODevice& Stream)
{
    WriteAll(Stream, EncodeByCode(Image, pecGif, 100));
}

void SaveGPImageAsTIFF(const TGPImage& Image, QIODevice& Stream)
{
    WriteAll(Stream, EncodeByCode(Image, pecTiff, 100));
}

void SaveGPImageAsPNG(const TGPImage& Image, QIODevice& Stream)
{
    WriteAll(Stream, EncodeByCode(Image, pecPng, 100));
}

void SaveGPImageAsJPEG(const TGPImage& Image, QIODevice& Stream, int Quality)
{
    WriteAll(Stream, EncodeByCode(Image, pecJpeg, Quality));
}

void SaveGPImageToStream(const TGPImage& Image, QIODevice& Stream)
{
    // Lower case first, because the comparisons below are case-sensitive.
    const QByteArray Raw = Image.GetRawFormat().toLower();
    if (Raw == "png")
        SaveGPImageAsPNG(Image, Stream);
    else if (Raw == "jpeg" || Raw == "jpg")
        SaveGPImageAsJPEG(Image, Stream, 100);
    else if (Raw == "tiff" || Raw == "tif")
        SaveGPImageAsTIFF(Image, Stream);
    else if (Raw == "gif")
        SaveGPImageAsGIF(Image, Stream);
    else
        SaveGPImageAsBMP(Image, Stream);
}

void WriteGPBitmap(TWriter& Writer, const TGPImage* Bitmap, int Code, int Quality)
{
    if (Code == pecNone)
        return;
    if (Bitmap == nullptr)
        throw EGPEncoderError(EncodeFailure());
    // Encoded completely before the first byte goes out, so a failure leaves no half record.
    const QByteArray Bytes = EncodeByCode(*Bitmap, Code, Quality);
    // Lowest byte first, to match ReadRecordBytes: a picture of 300 bytes gets the head 10, 44, 1,
    // 0, 0.
    const quint32 Size = quint32(Bytes.size());
    const unsigned char Head[5] = {PictureRecordMarker, quint8(Size), quint8(Size >> 8), quint8(Size >> 16),
                                   quint8(Size >> 24)};
    Writer.Write(Head, 5);
    Writer.Write(Bytes);
}

void WriteGPImage(TWriter& Writer, const TGPImage& Image)
{
    WriteGPBitmap(Writer, &Image, pecPng);
}

// The marker byte is used up even when it doesn't match. A record written with code pecNone has no
// bytes at all, so the caller must know from elsewhere that a picture follows; otherwise this
// takes the first byte of the next value.
std::unique_ptr<TGPImage> ReadGPImage(TReader& Reader)
{
    if (Reader.ReadValue() != PictureRecordMarker)
        return nullptr;
    return TGPImage::FromData(ReadRecordBytes(Reader));
}

std::unique_ptr<TGPBitmap> ReadGPBitmap(TReader& Reader)
{
    if (Reader.ReadValue() != PictureRecordMarker)
        return nullptr;
    return TGPBitmap::FromData(ReadRecordBytes(Reader));
}

// X goes before Y, and the count comes first; ReadPointFArray depends on this order.
void WritePointFArray(TWriter& Writer, const std::vector<TGPPointF>& Points)
{
    Writer.WriteInteger(qint32(Points.size()));
    for (const TGPPointF& P : Points) {
        Writer.WriteFloat(P.X);
        Writer.WriteFloat(P.Y);
    }
}

std::vector<TGPPointF> ReadPointFArray(TReader& Reader)
{
    const qint32 Count = Reader.ReadInteger();
    // Each coordinate takes at least two bytes (a type byte and an 8-bit integer).
    if (Count < 0 || qint64(Count) * 4 > Reader.Remaining())
        throw EReadError();
    // Allocated only after the count has passed the check: 100 points need at least 400 bytes
    // left. The product is formed in 64 bits because a large count times 4 would overflow 32 bits
    // and could slip through.
    std::vector<TGPPointF> Points(static_cast<size_t>(Count));
    for (TGPPointF& P : Points) {
        P.X = float(Reader.ReadFloat());
        P.Y = float(Reader.ReadFloat());
    }
    return Points;
}

void WriteGPColorArray(TWriter& Writer, const std::vector<ARGB>& Colors)
{
    Writer.WriteInteger(qint32(Colors.size()));
    for (const ARGB C : Colors)
        Writer.WriteColor(C);
}

std::vector<ARGB> ReadGPColorArray(TReader& Reader)
{
    const qint32 Count = Reader.ReadInteger();
    // The same kind of lower bound as for points, with one value for each entry: at least a type
    // byte and one byte of data, so 50 colours need 100 bytes left.
    if (Count < 0 || qint64(Count) * 2 > Reader.Remaining())
        throw EReadError();
    std::vector<ARGB> Colors(static_cast<size_t>(Count));
    for (ARGB& C : Colors)
        C = Reader.ReadColor();
    return Colors;
}

std::unique_ptr<TGPBitmap> GPBitmapFromStream(QIODevice& Stream)
{
    return TGPBitmap::FromStream(Stream);
}

std::unique_ptr<TGPImage> GPImageFromStream(QIODevice& Stream)
{
    return TGPImage::FromStream(Stream);
}

std::unique_ptr<TGPMetafile> GPMetafileFromStream(QIODevice& Stream)
{
    // Unlike the two functions above, which start at the current position, this one takes the
    // stream from its beginning, so earlier reads don't matter.
    Stream.seek(0);
    return std::make_unique<TGPMetafile>(Stream.readAll());
}

std::unique_ptr<TGPBitmap> LoadGPBitmapFromResource(const QString& Name, const QString& ResourceType)
{
    // A slash in the name would lead into another resource folder, so such a name counts as not
    // found.
    if (Name.isEmpty() || ResourceType.isEmpty() || Name.contains(QLatin1Char('/')))
        return nullptr;
    // Resource paths are case-sensitive and the type folders are upper case, so "png" with
    // "STDIMAGE22E00" opens ":/PNG/STDIMAGE22E00".
    QFile File(QStringLiteral(":/") + ResourceType.toUpper() + QLatin1Char('/') + Name);
    if (!File.open(QIODevice::ReadOnly))
        return nullptr;
    std::unique_ptr<TGPBitmap> Bitmap = GPBitmapFromStream(File);
    // A picture that failed to decode is dropped here, so callers have to test for nullptr only.
    if (!Bitmap || Bitmap->GetQImage().isNull())
        return nullptr;
    return Bitmap;
}

TVclPixelFormat GPPixelFormatToVcl(TGPPixelFormat Format)
{
    // Switching on the number lets the plain 16-bit codes stand beside the named formats. RGB555
    // gives Bit16 as well, so Bit15 is never returned. Formats not listed become Custom, which
    // GPImageToBitmap handles as 32-bit.
    switch (int(Format)) {
    case 0x00021005: // 16-bit RGB555
    case 0x00021006: // 16-bit RGB565
    case 0x00061007: // 16-bit ARGB1555
        return TVclPixelFormat::Bit16;
    case int(TGPPixelFormat::Format24bppRGB):
        return TVclPixelFormat::Bit24;
    case int(TGPPixelFormat::Format1bppIndexed):
        return TVclPixelFormat::Bit1;
    case int(TGPPixelFormat::Format4bppIndexed):
        return TVclPixelFormat::Bit4;
    case int(TGPPixelFormat::Format8bppIndexed):
        return TVclPixelFormat::Bit8;
    case int(TGPPixelFormat::Format32bppARGB):
        return TVclPixelFormat::Bit32;
    default:
        return TVclPixelFormat::Custom;
    }
}

void GPImageToBitmap(QImage& Bitmap, const TGPImage& Image, TVclPixelFormat Format)
{
    if (Format == TVclPixelFormat::Custom)
        Format = GPPixelFormatToVcl(Image.GetPixelFormat());
    // Format can still be Custom here, when the picture's own format has no match. These three end
    // up as ARGB32 and can keep transparency; the narrower ones have no alpha channel, so the
    // picture is drawn over white instead.
    const bool Wide = Format == TVclPixelFormat::Bit32 || Format == TVclPixelFormat::Custom
        || Format == TVclPixelFormat::Device;
    // At least 1 by 1, so there is something to draw on for a picture without size; the result of
    // that case is replaced by a null image at the end.
    TGPBitmap Canvas(std::max(1, Image.GetWidth()), std::max(1, Image.GetHeight()));
    {
        // The inner block ends the drawing before the canvas's pixels are read below.
        TGPGraphics Graphics(&Canvas);
        Graphics.SetPageUnit(TGPUnit::Pixel);
        Graphics.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        Graphics.Clear(Wide ? 0x00000000 : 0xFFFFFFFF);
        Graphics.DrawImage(Image, TGPRectF(0, 0, float(Image.GetWidth()), float(Image.GetHeight())));
    }
    const QImage& Drawn = Canvas.GetQImage();
    switch (Format) {
    case TVclPixelFormat::Bit1:
        Bitmap = Drawn.convertToFormat(QImage::Format_Mono);
        break;
    // QImage has no 4-bit format, so 4-bit bitmaps are held with 8 bits per pixel.
    case TVclPixelFormat::Bit4:
    case TVclPixelFormat::Bit8:
        Bitmap = Drawn.convertToFormat(QImage::Format_Indexed8);
        break;
    case TVclPixelFormat::Bit15:
        Bitmap = Drawn.convertToFormat(QImage::Format_RGB555);
        break;
    case TVclPixelFormat::Bit16:
        Bitmap = Drawn.convertToFormat(QImage::Format_RGB16);
        break;
    case TVclPixelFormat::Bit24:
        Bitmap = Drawn.convertToFormat(QImage::Format_RGB888);
        break;
    default:
        Bitmap = Drawn.convertToFormat(QImage::Format_ARGB32);
        break;
    }
    if (Image.GetWidth() <= 0 || Image.GetHeight() <= 0)
        Bitmap = QImage();
}

std::unique_ptr<TGPBitmap> CreateFittedBitmap(const TGPImage& Image, int Width, int Height)
{
    auto Bitmap = std::make_unique<TGPBitmap>(Width, Height);
    // A size the bitmap can't be made in gives back the undrawn bitmap with its error status, not
    // nullptr; callers check GetLastStatus.
    if (Bitmap->GetLastStatus() != TGPStatus::Ok)
        return Bitmap;
    TGPGraphics Graphics(Bitmap.get());
    Graphics.SetPageUnit(TGPUnit::Pixel);
    Graphics.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    Graphics.Clear(0x00FFFFFF);
    const TGPRectF Target = FitPictureProportional(Image.GetBounds(), TGPRectF(0, 0, float(Width), float(Height)));
    Graphics.DrawImage(Image, Target);
    return Bitmap;
}

void DrawBitmapInRect(TGPGraphics& Graphics, const QImage& Bitmap, const TGPRectF& Rect,
                      std::optional<ARGB> TransparentColor)
{
    if (Bitmap.isNull())
        return;
    const TGPBitmap Picture(Bitmap);
    if (!TransparentColor) {
        Graphics.DrawImage(Picture, Rect, Picture.GetBounds(), nullptr);
        return;
    }
    TGPImageAttributes Attributes;
    // Low and high end of the key are the same colour, which limits it to exact matches.
    Attributes.SetColorKey(*TransparentColor, *TransparentColor);
    Graphics.DrawImage(Picture, Rect, Picture.GetBounds(), &Attributes);
}

void DrawPathOnBitmap(TGPBitmap& Bitmap, const TGPPen& Pen, const TGPGraphicsPath& Path)
{
    TGPGraphics Graphics(&Bitmap);
    Graphics.SetPageUnit(TGPUnit::Pixel);
    Graphics.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    Graphics.DrawPath(Pen, Path);
}

// An empty holder writes nothing, in line with HasData.
void TMyPicture::WriteData(QIODevice& Stream) const
{
    if (FImage)
        SaveGPImageToStream(*FImage, Stream);
}

void TMyPicture::ReadData(QIODevice& Stream)
{
    // The old picture goes first, so it is lost even if the new bytes turn out not to be a
    // picture.
    Clear();
    // Copied into a buffer of its own, so the decoder finds the picture at position 0 wherever
    // Stream stood.
    QByteArray Bytes = Stream.readAll();
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::ReadOnly);
    FImage = GPBitmapFromStream(Buffer);
    FWidth = FImage->GetWidth();
    FHeight = FImage->GetHeight();
}

void TMyPicture::SetImage(const TGPImage* Image)
{
    // Must come before Clear, which would destroy the very picture that is about to be cloned.
    if (Image != nullptr && Image == FImage.get())
        return;
    Clear();
    if (Image == nullptr)
        return;
    FImage = Image->Clone();
    FWidth = FImage->GetWidth();
    FHeight = FImage->GetHeight();
}

void TMyPicture::Assign(const TMyPicture* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        Clear();
        return;
    }
    // Copies the picture, so the two holders never share one. A source without a picture passes
    // nullptr and empties this holder too.
    SetImage(Source->GetImage());
}

// Size and picture are reset together: without a picture, Width and Height are 0.
void TMyPicture::Clear()
{
    FImage.reset();
    FWidth = 0;
    FHeight = 0;
}
