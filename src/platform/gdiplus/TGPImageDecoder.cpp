#include "platform/gdiplus/TGPImageDecoder.h"

#include "platform/gdiplus/JpegHead.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace TGPImageDecoder {

namespace {

void SetLimitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(PictureLimits::AllocationLimitMB()); });
}

TGPDecodeResult Failure(TGPStatus Status, const QString& Message)
{
    TGPDecodeResult r;
    r.Status = Status;
    r.Message = Message;
    return r;
}

// Whether every chunk of a PNG fits in the bytes the device holds after
// it: a damaged file whose chunk claims more (two gigabytes in a file of 44
// bytes) makes the platform's reader take that much memory and time before
// it fails. The chunks are walked from the signature at the device's
// position up to the end chunk, by their headers; the position is kept. A
// device that cannot be searched is taken as it is.
bool PngChunksFit(QIODevice& Device)
{
    if (Device.isSequential())
        return true;
    const qint64 Start = Device.pos(), Size = Device.size();
    qint64 At = Start + 8;
    bool Fits = true;
    while (At + 8 <= Size) {
        if (!Device.seek(At))
            break;
        uchar Head[8];
        if (Device.read(reinterpret_cast<char*>(Head), 8) != 8)
            break;
        const quint32 Length = quint32(Head[0]) << 24 | quint32(Head[1]) << 16 | quint32(Head[2]) << 8 | Head[3];
        // length, type, data and check sum
        if (Length > 0x7FFFFFFFu || At + 12 + qint64(Length) > Size) {
            Fits = false;
            break;
        }
        if (std::memcmp(Head + 4, "IEND", 4) == 0)
            break;
        At += 12 + qint64(Length);
    }
    Device.seek(Start);
    return Fits;
}

TGPDecodeResult Read(QImageReader& Reader, QSize Bound = QSize())
{
    SetLimitOnce();
    Reader.setDecideFormatFromContent(true);
    Reader.setAutoTransform(false);
    const QByteArray format = Reader.format();
    if (format.isEmpty())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    if (format == "png" && Reader.device() && !PngChunksFit(*Reader.device()))
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    // The header's size decides before any pixel memory is taken.
    const QSize size = Reader.size();
    if (size.isValid() && !SizeAllowed(size.width(), size.height()))
        return Failure(TGPStatus::OutOfMemory, MsgTooLarge(size.width(), size.height()));
    // A thumbnail is decoded at its own size where the reader can (JPEG
    // decodes at a fraction of its size), never larger than the picture.
    if (Bound.isValid() && size.isValid() && (size.width() > Bound.width() || size.height() > Bound.height()))
        Reader.setScaledSize(size.scaled(Bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!Reader.read(&image) || image.isNull()) {
        // The reader refuses pictures beyond the allocation limit as well.
        if (Reader.error() == QImageReader::InvalidDataError && size.isValid()
            && !SizeAllowed(size.width(), size.height()))
            return Failure(TGPStatus::OutOfMemory, MsgTooLarge(size.width(), size.height()));
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    }
    if (!SizeAllowed(image.width(), image.height()))
        return Failure(TGPStatus::OutOfMemory, MsgTooLarge(image.width(), image.height()));
    TGPDecodeResult r;
    r.Image = std::move(image);
    r.Format = format;
    r.Status = TGPStatus::Ok;
    return r;
}

// Rows or columns of a preview that belong to a black bar: every pixel
// dark, with room for the JPEG's noise.
bool DarkLines(const QImage& Image, const QRect& Lines)
{
    const QRect Line = Lines & Image.rect();
    for (int Y = Line.top(); Y <= Line.bottom(); ++Y)
        for (int X = Line.left(); X <= Line.right(); ++X) {
            const QRgb P = Image.pixel(X, Y);
            if (std::max({qRed(P), qGreen(P), qBlue(P)}) > 48)
                return false;
        }
    return true;
}

// The part of a preview that shows the picture of PictureSize: the whole
// preview when its aspect is the picture's (within a pixel), else the
// middle part of that aspect when the rest is black bars; empty otherwise.
// The line next to the picture's part is left out of the check, as the
// JPEG blurs the edge.
QRect PreviewContent(const QImage& Preview, QSize PictureSize)
{
    const int W = Preview.width(), H = Preview.height();
    const qint64 PW = PictureSize.width(), PH = PictureSize.height();
    const int ContentH = int((W * PH + PW / 2) / PW);
    const int ContentW = int((H * PW + PH / 2) / PH);
    if (std::abs(ContentH - H) <= 1 || std::abs(ContentW - W) <= 1)
        return Preview.rect();
    // A camera may round the picture's part a line the other way: a dark
    // line at its edge goes to the bar.
    if (ContentH > 0 && ContentH < H) {
        const int Top = (H - ContentH) / 2;
        QRect Content(0, Top, W, ContentH);
        if (!DarkLines(Preview, QRect(QPoint(0, 0), QPoint(W - 1, Top - 2)))
            || !DarkLines(Preview, QRect(QPoint(0, Content.bottom() + 2), QPoint(W - 1, H - 1))))
            return QRect();
        if (DarkLines(Preview, QRect(0, Content.top(), W, 1)))
            Content.setTop(Content.top() + 1);
        if (DarkLines(Preview, QRect(0, Content.bottom(), W, 1)))
            Content.setBottom(Content.bottom() - 1);
        return Content;
    }
    if (ContentW > 0 && ContentW < W) {
        const int Left = (W - ContentW) / 2;
        QRect Content(Left, 0, ContentW, H);
        if (!DarkLines(Preview, QRect(QPoint(0, 0), QPoint(Left - 2, H - 1)))
            || !DarkLines(Preview, QRect(QPoint(Content.right() + 2, 0), QPoint(W - 1, H - 1))))
            return QRect();
        if (DarkLines(Preview, QRect(Content.left(), 0, 1, H)))
            Content.setLeft(Content.left() + 1);
        if (DarkLines(Preview, QRect(Content.right(), 0, 1, H)))
            Content.setRight(Content.right() - 1);
        return Content;
    }
    return QRect();
}

} // namespace

int AllocationLimitMB()
{
    SetLimitOnce();
    return PictureLimits::AllocationLimitMB();
}

bool SizeAllowed(qint64 Width, qint64 Height, int WorkBytesPerPixel)
{
    return PictureLimits::SizeAllowed(Width, Height, WorkBytesPerPixel);
}

TGPDecodeResult DecodeEmbeddedThumbnail(const QByteArray& Data, QSize Bound)
{
    const TGPDecodeResult None = Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    if (!Bound.isValid() || Bound.isEmpty())
        return None;
    const JpegHead::THead Head = JpegHead::Read(Data);
    // A picture the decoder would refuse gets no preview either; one within
    // the bound is decoded itself, at little cost.
    if (!Head.HasPreview() || !Head.Size.isValid() || !SizeAllowed(Head.Size.width(), Head.Size.height())
        || (Head.Size.width() <= Bound.width() && Head.Size.height() <= Bound.height()))
        return None;
    const QSize Target = Head.Size.scaled(Bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QBuffer Buffer;
    Buffer.setData(Data.mid(Head.PreviewOffset, Head.PreviewLength));
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    // Decoded at no more than a few times the target, whatever the preview
    // claims, and within the same limits as any picture.
    const TGPDecodeResult Preview = Read(Reader, Target * 4);
    if (!Preview.Ok() || Preview.Format != "jpeg")
        return None;
    const QRect Content = PreviewContent(Preview.Image, Head.Size);
    if (Content.width() < Target.width() || Content.height() < Target.height())
        return None;
    TGPDecodeResult r;
    r.Image = Preview.Image.copy(Content).scaled(Target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (r.Image.isNull())
        return None;
    r.Format = Preview.Format;
    r.Status = TGPStatus::Ok;
    return r;
}

TGPDecodeResult DecodeThumbnail(const QByteArray& Data, QSize Bound)
{
    if (Data.isEmpty() || !Bound.isValid() || Bound.isEmpty())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    TGPDecodeResult Embedded = DecodeEmbeddedThumbnail(Data, Bound);
    if (Embedded.Ok())
        return Embedded;
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return Read(reader, Bound);
}

TGPDecodeResult Decode(const QByteArray& Data)
{
    if (Data.isEmpty())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer);
}

TGPDecodeResult Decode(QIODevice& Device)
{
    QImageReader reader(&Device);
    return Read(reader);
}

TGPDecodeResult DecodeFile(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile())
        return Failure(TGPStatus::FileNotFound, MsgNoPicture());
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return Failure(TGPStatus::FileNotFound, MsgNoPicture());
    QImageReader reader(&file);
    return Read(reader);
}

QSize PeekSize(const QByteArray& Data)
{
    if (Data.isEmpty())
        return QSize();
    SetLimitOnce();
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty())
        return QSize();
    return reader.size();
}

QString MsgNoPicture()
{
    return QStringLiteral("Die Datei enthält kein lesbares Bild.");
}

QString MsgTooLarge(qint64 Width, qint64 Height)
{
    return PictureLimits::MsgTooLarge(Width, Height);
}

} // namespace TGPImageDecoder
