#include "platform/gdiplus/TGPImageDecoder.h"

#include "platform/gdiplus/JpegHead.h"
#include "platform/gdiplus/PictureHead.h"

#include "platform/base/WorkControl.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace TGPImageDecoder {

namespace {

// The platform's readers refuse a picture beyond the same budget
// themselves (a picture an icon holds, which they decode on their own).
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

// The most bytes a picture's encoded form may have: no more than its
// decoded pixels may take.
qint64 MaxEncodedBytes()
{
    return qint64(PictureLimits::AllocationLimitMB()) * 1024 * 1024;
}

// The bytes as a reader takes them, piece by piece: a job asked to stop
// (TWorkScope) ends its decode at the next piece the reader asks for.
class TStoppableReadBuffer : public QBuffer
{
protected:
    qint64 readData(char* Data, qint64 Max) override
    {
        if (TWorkScope::StopAsked())
            return -1;
        return QBuffer::readData(Data, Max);
    }
};

TGPDecodeResult Read(const QByteArray& Data, QSize Bound = QSize())
{
    PictureHead::THead Head;
    const TGPDecodeResult Gate = Check(Data, &Head);
    if (!Gate.Ok())
        return Gate;
    TStoppableReadBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    // The reader of the format the head was read for, and no other: bytes
    // of another format never reach a reader the gate has not judged.
    QImageReader Reader(&Buffer, Head.Format);
    Reader.setAutoDetectImageFormat(false);
    Reader.setAutoTransform(false);
    const QSize Size(int(Head.Width), int(Head.Height));
    // A thumbnail is decoded at its own size where the reader can (JPEG
    // decodes at a fraction of its size), never larger than the picture.
    if (Bound.isValid() && (Size.width() > Bound.width() || Size.height() > Bound.height()))
        Reader.setScaledSize(Size.scaled(Bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage Image;
    if (!Reader.read(&Image) || Image.isNull() || TWorkScope::StopAsked())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    if (!SizeAllowed(Image.width(), Image.height()))
        return Failure(TGPStatus::OutOfMemory, MsgTooLarge(Image.width(), Image.height()));
    TGPDecodeResult r;
    r.Image = std::move(Image);
    r.Format = Head.Format;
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

void SetReaderLimit()
{
    SetLimitOnce();
}

int AllocationLimitMB()
{
    SetLimitOnce();
    return PictureLimits::AllocationLimitMB();
}

TGPDecodeResult Check(const QByteArray& Data, PictureHead::THead* Head)
{
    SetLimitOnce();
    const PictureHead::THead H = PictureHead::Read(Data);
    if (Head)
        *Head = H;
    if (H.Format.isEmpty())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    // A size the header declares beyond the limits is what the user hears
    // of, damaged or not.
    if (H.Width > 0 && H.Height > 0 && !SizeAllowed(H.Width, H.Height, H.WorkBytesPerPixel))
        return Failure(TGPStatus::OutOfMemory, MsgTooLarge(H.Width, H.Height));
    if (!H.Sound || !SizeAllowed(H.Width, H.Height, H.WorkBytesPerPixel))
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    TGPDecodeResult r;
    r.Format = H.Format;
    r.Status = TGPStatus::Ok;
    return r;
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
    // Decoded at no more than a few times the target, whatever the preview
    // claims, and within the same limits as any picture.
    const TGPDecodeResult Preview = Read(Data.mid(Head.PreviewOffset, Head.PreviewLength), Target * 4);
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
    return Read(Data, Bound);
}

TGPDecodeResult Decode(const QByteArray& Data)
{
    if (Data.isEmpty())
        return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
    return Read(Data);
}

TGPDecodeResult Decode(QIODevice& Device)
{
    // The bytes from the device's position on, no more than a picture may
    // have. They are read as they are, never into a buffer of the most a
    // picture may have: a device's read sets aside all it is asked for, a
    // gigabyte for every small picture of a document or a font.
    const qint64 Most = MaxEncodedBytes();
    QByteArray Data;
    if (!Device.isSequential()) {
        const qint64 Left = Device.size() - Device.pos();
        if (Left > Most)
            return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
        if (Left > 0)
            Data = Device.read(Left);
    } else {
        constexpr qint64 Chunk = 64 * 1024;
        for (;;) {
            const QByteArray Part = Device.read(Chunk);
            if (Part.isEmpty())
                break;
            Data.append(Part);
            if (Data.size() > Most)
                return Failure(TGPStatus::UnknownImageFormat, MsgNoPicture());
        }
    }
    return Decode(Data);
}

TGPDecodeResult DecodeFile(const QString& FileName)
{
    QByteArray Bytes;
    QString Why;
    if (!ReadFileBytes(FileName, Bytes, &Why))
        return Failure(TGPStatus::FileNotFound, Why);
    return Decode(Bytes);
}

qint64 MaxFileBytes()
{
    return MaxEncodedBytes();
}

bool OpenFile(const QString& FileName, QFile& File, QString* Error)
{
    auto Refuse = [&](const QString& Why) {
        if (Error)
            *Error = Why;
        return false;
    };
    const QString Unreadable = QStringLiteral("Die Datei kann nicht gelesen werden.");
    const auto Judge = [&](const struct stat& Info) {
        if (S_ISDIR(Info.st_mode))
            return QStringLiteral("Das ist ein Verzeichnis, keine Datei.");
        if (!S_ISREG(Info.st_mode) || Info.st_size > MaxFileBytes())
            return MsgNoPicture();
        return QString();
    };
    const QByteArray Native = QFile::encodeName(FileName);
    if (Native.isEmpty())
        return Refuse(Unreadable);
    // What the name stands for is judged before it is opened (a pipe,
    // socket or device is never opened), and what was opened once more: a
    // file put in the name's place in between is judged as it is. The open
    // does not wait (a pipe's open waits for a writer).
    struct stat Info{};
    if (::stat(Native.constData(), &Info) != 0)
        return Refuse(errno == ENOENT ? QStringLiteral("Die Datei wurde nicht gefunden.") : Unreadable);
    if (const QString Why = Judge(Info); !Why.isEmpty())
        return Refuse(Why);
    const int Fd = ::open(Native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
        return Refuse(errno == ENOENT ? QStringLiteral("Die Datei wurde nicht gefunden.") : Unreadable);
    QString Why = ::fstat(Fd, &Info) != 0 ? Unreadable : Judge(Info);
    if (!Why.isEmpty()) {
        ::close(Fd);
        return Refuse(Why);
    }
    // A regular file's reads do not wait: reads block from here on.
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    if (!File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(Fd);
        return Refuse(Unreadable);
    }
    return true;
}

bool ReadFileBytes(const QString& FileName, QByteArray& Bytes, QString* Error)
{
    Bytes.clear();
    QFile File;
    if (!OpenFile(FileName, File, Error))
        return false;
    // The file may grow while it is read: no more than the most is taken.
    const qint64 Most = MaxFileBytes();
    QByteArray Data;
    Data.reserve(qsizetype(File.size()));
    constexpr qint64 Piece = 1 << 20;
    for (;;) {
        const QByteArray Part = File.read(std::min<qint64>(Piece, Most + 1 - Data.size()));
        if (Part.isEmpty())
            break;
        Data.append(Part);
        if (Data.size() > Most) {
            if (Error)
                *Error = MsgNoPicture();
            return false;
        }
    }
    if (File.error() != QFileDevice::NoError) {
        if (Error)
            *Error = QStringLiteral("Die Datei kann nicht gelesen werden.");
        return false;
    }
    Bytes = std::move(Data);
    return true;
}

QImageIOHandler::Transformations Orientation(const QByteArray& Data)
{
    PictureHead::THead Head;
    // Only the formats whose readers know such a tag; their heads only.
    if (!Data.startsWith("\xFF\xD8\xFF") && !Data.startsWith(QByteArray("II*\0", 4))
        && !Data.startsWith(QByteArray("MM\0*", 4)))
        return QImageIOHandler::TransformationNone;
    if (!Check(Data, &Head).Ok())
        return QImageIOHandler::TransformationNone;
    QBuffer Buffer;
    Buffer.setData(Data);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, Head.Format);
    Reader.setAutoDetectImageFormat(false);
    return Reader.transformation();
}

QImage Turned(QImage Picture, QImageIOHandler::Transformations Turn)
{
    if (Picture.isNull() || Turn == QImageIOHandler::TransformationNone)
        return Picture;
    // Mirrored or flipped first, then turned a quarter clockwise; a turn
    // the other way is the three of them at once.
    if (Turn == QImageIOHandler::TransformationRotate270)
        return Picture.transformed(QTransform().rotate(270));
    Picture = std::move(Picture).mirrored(Turn.testFlag(QImageIOHandler::TransformationMirror),
                                          Turn.testFlag(QImageIOHandler::TransformationFlip));
    if (Turn.testFlag(QImageIOHandler::TransformationRotate90))
        Picture = Picture.transformed(QTransform().rotate(90));
    return Picture;
}

QSize PeekSize(const QByteArray& Data)
{
    const PictureHead::THead Head = PictureHead::Read(Data, false);
    if (Head.Format.isEmpty() || Head.Width < 1 || Head.Height < 1 || Head.Width > INT_MAX || Head.Height > INT_MAX)
        return QSize();
    return QSize(int(Head.Width), int(Head.Height));
}

QStringList FileExtensions()
{
    return {QStringLiteral("bmp"), QStringLiteral("dib"), QStringLiteral("png"), QStringLiteral("jpg"),
            QStringLiteral("jpeg"), QStringLiteral("jpe"), QStringLiteral("jfif"), QStringLiteral("gif"),
            QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("ico"), QStringLiteral("cur")};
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
