// Pictures in the program's files: the picture record inside the typed value
// stream, the records of point and colour lists, the picture encoders with
// their settings, and conversions between pictures, bitmaps and streams.
#pragma once
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPEncoders.h"
#include "platform/gdiplus/TGPImage.h"

#include <QIODevice>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

class TGPGraphics;
class TGPMetafile;
class TGPGraphicsPath;
class TGPPen;

// Encoder codes of picture records.
enum TPictureEncoderCode : int {
    pecNone = 0, // nothing is written, not even the marker
    pecBmp = 1,
    pecJpeg = 2, // with a caller-given quality
    pecGif = 3,
    pecTiff = 4,
    pecPng = 5,
};

// First byte of a picture record; the value type of a binary block, so a record reads as one block.
constexpr quint8 PictureRecordMarker = 10;

// The encoder identities, looked up once by MIME type.
extern const TGPEncoderId BmpEncoder;
extern const TGPEncoderId JpegEncoder;
extern const TGPEncoderId GifEncoder;
extern const TGPEncoderId TiffEncoder;
extern const TGPEncoderId PngEncoder;

// Index of the first encoder with that MIME type (ignoring case); -1 and Id left invalid otherwise.
int GetEncoderClsid(const QString& MimeType, TGPEncoderId* Id = nullptr);

// Save the picture file into the device (EGPEncoderError when it cannot be encoded or written).
void SaveGPImageAsBMP(const TGPImage& Image, QIODevice& Stream);
void SaveGPImageAsGIF(const TGPImage& Image, QIODevice& Stream);
void SaveGPImageAsTIFF(const TGPImage& Image, QIODevice& Stream);
void SaveGPImageAsPNG(const TGPImage& Image, QIODevice& Stream);
// Quality 0..100.
void SaveGPImageAsJPEG(const TGPImage& Image, QIODevice& Stream, int Quality);
// In the format the picture came from: PNG, JPEG (at quality 100), TIFF and GIF keep theirs, every
// other picture (bitmaps, icons, metafiles, pictures made in memory) becomes BMP.
void SaveGPImageToStream(const TGPImage& Image, QIODevice& Stream);

// Picture record: marker 10, the Int32 byte count N, then the N bytes of the picture file. Code 0
// writes nothing; Quality is used by code 2 only. A missing picture or a code outside 0..5 raises
// EGPEncoderError before anything is written.
void WriteGPBitmap(TWriter& Writer, const TGPImage* Bitmap, int Code, int Quality = 100);
// A picture record in PNG.
void WriteGPImage(TWriter& Writer, const TGPImage& Image);
// Reads one byte; nullptr when it is not the marker (nothing else is read). Otherwise reads the
// record; a byte count beyond the data left raises EReadError. Bytes that are no picture give an
// image whose last status is an error.
std::unique_ptr<TGPImage> ReadGPImage(TReader& Reader);
std::unique_ptr<TGPBitmap> ReadGPBitmap(TReader& Reader);

// Point list: Integer count, then X and Y of each point as extended floats.
void WritePointFArray(TWriter& Writer, const std::vector<TGPPointF>& Points);
std::vector<TGPPointF> ReadPointFArray(TReader& Reader);
// Colour list: Integer count, then each ARGB value through the 64-bit integer writer (unsigned).
void WriteGPColorArray(TWriter& Writer, const std::vector<ARGB>& Colors);
std::vector<ARGB> ReadGPColorArray(TReader& Reader);

// A bitmap read from the rest of a stream.
std::unique_ptr<TGPBitmap> GPBitmapFromStream(QIODevice& Stream);
std::unique_ptr<TGPImage> GPImageFromStream(QIODevice& Stream);
// A metafile of the whole stream (it is rewound first); its status tells
// whether the bytes are an EMF or WMF it can draw.
std::unique_ptr<TGPMetafile> GPMetafileFromStream(QIODevice& Stream);
// A bitmap from the program's built-in pictures: the Qt resource ":/<ResourceType>/<Name>" (for
// example ":/BITMAP/BM_DEFBUTTONS_E" or ":/PNG/STDIMAGE22E00"), read through the one picture
// decoder whatever its type; nullptr when there is no such resource or it is no picture.
std::unique_ptr<TGPBitmap> LoadGPBitmapFromResource(const QString& Name, const QString& ResourceType);

// Pixel formats of the platform's bitmaps, in their order there.
enum class TVclPixelFormat { Device, Bit1, Bit4, Bit8, Bit15, Bit16, Bit24, Bit32, Custom };
TVclPixelFormat GPPixelFormatToVcl(TGPPixelFormat Format);
// The picture drawn at (0, 0) in its own size into Bitmap, which takes the picture's size and the
// pixel format (Custom: the one the picture has). 32-bit bitmaps start transparent, others white.
void GPImageToBitmap(QImage& Bitmap, const TGPImage& Image, TVclPixelFormat Format);
// A new 32-bit ARGB bitmap of that size, transparent white, with the picture fitted proportionally
// and centred in it, anti-aliased.
std::unique_ptr<TGPBitmap> CreateFittedBitmap(const TGPImage& Image, int Width, int Height);
// Draws a bitmap stretched into a rectangle; with a transparent colour, pixels of exactly that colour
// stay out.
void DrawBitmapInRect(TGPGraphics& Graphics, const QImage& Bitmap, const TGPRectF& Rect,
                      std::optional<ARGB> TransparentColor = std::nullopt);
// Strokes a path into a bitmap in pixel units, anti-aliased.
void DrawPathOnBitmap(TGPBitmap& Bitmap, const TGPPen& Pen, const TGPGraphicsPath& Path);

// A persistent picture holder: one owned picture with its size in pixels. Its data is the picture
// file written by SaveGPImageToStream; it is stored only when a picture is held.
class TMyPicture
{
public:
    TMyPicture() = default;
    TMyPicture(const TMyPicture& Other) { Assign(&Other); }
    TMyPicture& operator=(const TMyPicture& Other)
    {
        Assign(&Other);
        return *this;
    }

    // Whether the "Data" property is stored at all.
    bool HasData() const { return FImage != nullptr; }
    void WriteData(QIODevice& Stream) const;
    // Replaces the picture by the one in the rest of Stream.
    void ReadData(QIODevice& Stream);

    // Holds a copy of Image (nothing happens when it is the picture held already; nullptr clears).
    void SetImage(const TGPImage* Image);
    const TGPImage* GetImage() const { return FImage.get(); }
    // nullptr clears; another holder's picture is copied.
    void Assign(const TMyPicture* Source);
    void Clear();
    bool IsEmpty() const { return FImage == nullptr; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

private:
    std::unique_ptr<TGPImage> FImage;
    int FWidth = 0;
    int FHeight = 0;
};
