// The one decoder of encoded picture bytes (JPEG, PNG, BMP, GIF, TIFF, ICO)
// that every part of the program uses, and the one gate every decoder of
// the program passes, its own codecs as the platform's readers. It sets the
// image readers' allocation limit once, sized from the machine's memory with
// a fixed ceiling; before anything is decoded it reads the picture's format
// and size from its head (PictureHead), never through a reader, and refuses
// bytes of another format, damaged bytes that a reader would spend memory
// or time on, and pictures beyond the limits, with a German text that says
// why. Bytes of a format the gate has judged go to that format's reader
// only.
#pragma once
#include "platform/base/Exception.h"
#include "platform/base/PictureLimits.h"
#include "platform/gdiplus/GPTypes.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace PictureHead {
struct THead;
}

struct TGPDecodeResult
{
    // The picture as the reader gives it (any QImage format); null on failure.
    QImage Image;
    // The reader's format name ("png", "jpeg", ...); empty on failure.
    QByteArray Format;
    // Ok; UnknownImageFormat for bytes that are no readable picture;
    // OutOfMemory for a picture beyond the limits.
    TGPStatus Status = TGPStatus::UnknownImageFormat;
    // Why it failed, for the user; empty on success.
    QString Message;

    bool Ok() const { return Status == TGPStatus::Ok; }
};

namespace TGPImageDecoder {

// The limits of PictureLimits.h, which the readers work with.
inline constexpr int MaxSide = PictureLimits::MaxSide;
inline constexpr int MaxAllocationMB = PictureLimits::MaxAllocationMB;

// The allocation limit in MB (PictureLimits::AllocationLimitMB). Set on the
// readers by the first decode (or by this call).
int AllocationLimitMB();
// Sets the allocation limit on the platform's image readers, once: the
// program calls it at its start, before any picture is read.
void SetReaderLimit();

// True when a picture of Width x Height pixels can be decoded within the
// limits: its 32-bit pixels and WorkBytesPerPixel more for each pixel that a
// decoder or a scanner holds besides them (its own bitmap or rows), within
// the allocation limit. Every decoder of the program asks this before it
// allocates anything for a picture.
bool SizeAllowed(qint64 Width, qint64 Height, int WorkBytesPerPixel = 0);

// The gate: whether the bytes are a picture of a format the decoder reads,
// sound and within the limits (its pixels and the memory its decoder holds
// beside them). Ok with the format's name, or the failure Decode would give
// (UnknownImageFormat, OutOfMemory) with its text; nothing is decoded. Head
// gets what was read from the head.
TGPDecodeResult Check(const QByteArray& Data, PictureHead::THead* Head = nullptr);

// Decodes bytes, a device (from its position on) or a file. The format is recognised from the
// content, and the picture is not turned by any orientation tag.
TGPDecodeResult Decode(const QByteArray& Data);
TGPDecodeResult Decode(QIODevice& Device);
TGPDecodeResult DecodeFile(const QString& FileName);

// The bytes of a picture file, the one way the program reads a picture from
// a file: only a regular file is read (a pipe, socket, folder or device
// named like a picture is refused at once, never waited on), and no more
// than a picture may have (MaxFileBytes). False with the German text why
// otherwise.
bool ReadFileBytes(const QString& FileName, QByteArray& Bytes, QString* Error = nullptr);
// Opens a picture file for reading as ReadFileBytes does (a regular file,
// at most MaxFileBytes long), for a reader that takes only a part of it.
bool OpenFile(const QString& FileName, QFile& File, QString* Error = nullptr);
// The most bytes a picture file may have: no more than its decoded pixels
// may take (the allocation limit).
qint64 MaxFileBytes();

// The picture fitted into Bound (keeping its aspect, never enlarged),
// decoded at that size where the reader can, within the same limits; a
// camera's embedded preview stands in for it where it will do (below).
TGPDecodeResult DecodeThumbnail(const QByteArray& Data, QSize Bound);

// The preview a camera embeds in a JPEG's Exif block, fitted into Bound as
// DecodeThumbnail fits the picture, when Data (the file's first
// EmbeddedThumbnailHeadBytes are enough) holds one at least as large as the
// fitted picture and of the picture's aspect; black bars that fill a preview
// up to its own aspect are cut off. Otherwise a failure, and the picture
// itself is to be decoded. As the picture, the preview is not turned by any
// orientation tag.
TGPDecodeResult DecodeEmbeddedThumbnail(const QByteArray& Data, QSize Bound);

// How many of a file's first bytes DecodeEmbeddedThumbnail needs: the Exif
// block (at most 64 KB) and the small blocks up to the frame header behind
// it, with room to spare.
inline constexpr int EmbeddedThumbnailHeadBytes = 128 * 1024;

// The turn a camera's orientation tag asks for (the Exif block of a JPEG,
// a TIFF's own tag), read from the head of bytes the gate lets through, by
// the reader of their format, without decoding the picture; none for bytes
// without a tag or that the gate refuses.
QImageIOHandler::Transformations Orientation(const QByteArray& Data);
// The picture turned as Orientation says, the way photo viewers show it.
QImage Turned(QImage Picture, QImageIOHandler::Transformations Turn);

// The size a picture's head declares, read without decoding it (the gate's
// own reading, never a reader's); an invalid size when the bytes are of no
// format the decoder reads or declare none. Whether the picture can be
// decoded is Check's answer.
QSize PeekSize(const QByteArray& Data);

// The file extensions (lower case, without the dot) of the formats the
// decoder reads.
QStringList FileExtensions();

// A decoder's refusal of a picture beyond the limits; the message is
// MsgTooLarge.
MV_DECLARE_EXCEPTION(EPictureTooLarge, Exception)

// The German texts of the failures.
QString MsgNoPicture();
QString MsgTooLarge(qint64 Width, qint64 Height);

} // namespace TGPImageDecoder
