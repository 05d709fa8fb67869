// JPEG files as cameras write them: right after the start marker an APP1
// "Exif" block whose TIFF structure has a first IFD (with the orientation
// tag) and a second IFD that points at a small preview JPEG inside the
// block. The offsets of the fields are fixed, so tests can damage them.
#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace ExifFixtures {

// Where the TIFF structure starts in a file made by WithExif: SOI, APP1
// marker and length, "Exif\0\0".
inline constexpr int TiffStart = 12;
// Offsets within the TIFF structure.
inline constexpr int FirstIfd = 8;
inline constexpr int SecondIfdLink = FirstIfd + 2 + 12;      // the first IFD's link to the second
inline constexpr int SecondIfd = SecondIfdLink + 4;          // 26
inline constexpr int CompressionEntry = SecondIfd + 2;       // tag, type, count, value
inline constexpr int PreviewOffsetEntry = CompressionEntry + 12;
inline constexpr int PreviewLengthEntry = PreviewOffsetEntry + 12;
inline constexpr int PreviewStart = PreviewLengthEntry + 12 + 4; // after the second IFD's link

inline QByteArray Jpeg(const QImage& Picture, int Quality = 90)
{
    QByteArray Bytes;
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Picture.save(&Buffer, "JPEG", Quality);
    return Bytes;
}

inline QImage Solid(int W, int H, QRgb Color)
{
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(Color);
    return Image;
}

// A camera's preview of Picture: Width x Height, the picture fitted in and
// centred, the rest black.
inline QImage CameraPreview(const QImage& Picture, int Width = 160, int Height = 120)
{
    QImage Preview(Width, Height, QImage::Format_RGB32);
    Preview.fill(Qt::black);
    const QSize S = Picture.size().scaled(Width, Height, Qt::KeepAspectRatio);
    QPainter P(&Preview);
    P.setRenderHint(QPainter::SmoothPixmapTransform);
    P.drawImage(QRect(QPoint((Width - S.width()) / 2, (Height - S.height()) / 2), S), Picture);
    return Preview;
}

// Writes a 16- or 32-bit value in the TIFF structure's byte order.
inline void Put16(QByteArray& Tiff, int Offset, quint32 Value, bool Little)
{
    char* At = Tiff.data() + Offset;
    if (Little)
        qToLittleEndian(quint16(Value), At);
    else
        qToBigEndian(quint16(Value), At);
}
inline void Put32(QByteArray& Tiff, int Offset, quint32 Value, bool Little)
{
    char* At = Tiff.data() + Offset;
    if (Little)
        qToLittleEndian(Value, At);
    else
        qToBigEndian(Value, At);
}

// One IFD entry with a single SHORT (type 3) or LONG (type 4) value.
inline void PutEntry(QByteArray& Tiff, int Offset, quint32 Tag, quint32 Type, quint32 Value, bool Little)
{
    Put16(Tiff, Offset, Tag, Little);
    Put16(Tiff, Offset + 2, Type, Little);
    Put32(Tiff, Offset + 4, 1, Little);
    if (Type == 3)
        Put16(Tiff, Offset + 8, Value, Little);
    else
        Put32(Tiff, Offset + 8, Value, Little);
}

// The TIFF structure of an Exif block with PreviewJpeg as its preview.
inline QByteArray ExifTiff(const QByteArray& PreviewJpeg, bool Little = true, quint32 Orientation = 1)
{
    QByteArray Tiff(PreviewStart, '\0');
    Tiff[0] = Tiff[1] = Little ? 'I' : 'M';
    Put16(Tiff, 2, 42, Little);
    Put32(Tiff, 4, FirstIfd, Little);
    Put16(Tiff, FirstIfd, 1, Little);
    PutEntry(Tiff, FirstIfd + 2, 0x0112, 3, Orientation, Little);
    Put32(Tiff, SecondIfdLink, SecondIfd, Little);
    Put16(Tiff, SecondIfd, 3, Little);
    PutEntry(Tiff, CompressionEntry, 0x0103, 3, 6, Little);
    PutEntry(Tiff, PreviewOffsetEntry, 0x0201, 4, PreviewStart, Little);
    PutEntry(Tiff, PreviewLengthEntry, 0x0202, 4, quint32(PreviewJpeg.size()), Little);
    Put32(Tiff, PreviewLengthEntry + 12, 0, Little);
    return Tiff + PreviewJpeg;
}

// Jpeg with an APP1 "Exif" block holding Tiff right after its start
// marker.
inline QByteArray WithExif(const QByteArray& Jpeg, const QByteArray& Tiff)
{
    QByteArray App1("\xFF\xE1\0\0Exif\0\0", 10);
    qToBigEndian(quint16(2 + 6 + Tiff.size()), App1.data() + 2);
    return Jpeg.left(2) + App1 + Tiff + Jpeg.mid(2);
}

// Picture as a camera photo: JPEG with a 160 x 120 preview of it.
inline QByteArray CameraPhoto(const QImage& Picture, int Quality = 90)
{
    return WithExif(Jpeg(Picture, Quality), ExifTiff(Jpeg(CameraPreview(Picture), 85)));
}

} // namespace ExifFixtures
