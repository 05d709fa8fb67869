#include "platform/gdiplus/TGPImageDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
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

TGPDecodeResult Read(QImageReader& Reader, QSize Bound = QSize())
{
    SetLimitOnce();
    Reader.setDecideFormatFromContent(true);
    Reader.setAutoTransform(false);
    const QByteArray format = Reader.format();
    if (format.isEmpty())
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

TGPDecodeResult DecodeThumbnail(const QByteArray& Data, QSize Bound)
{
    if (Data.isEmpty() || !Bound.isValid() || Bound.isEmpty())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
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
