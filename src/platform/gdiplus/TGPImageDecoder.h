// The one decoder of encoded picture bytes (JPEG, PNG, BMP, GIF, TIFF) that
// every part of the program uses. It sets the image readers' allocation
// limit once, sized from the machine's memory with a fixed ceiling, looks at
// a picture's size before anything is allocated and refuses what it cannot
// hold, with a German text that says why.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QByteArray>
#include <QImage>
#include <QIODevice>
#include <QString>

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

// Longest side a picture may have.
inline constexpr int MaxSide = 65535;
// The ceiling of the allocation limit, whatever the machine's memory.
inline constexpr int MaxAllocationMB = 1024;

// The allocation limit in MB the readers work with: a quarter of the
// physical memory, at least 256 MB and at most MaxAllocationMB. Set on the
// readers by the first decode (or by this call).
int AllocationLimitMB();

// True when a picture of Width x Height pixels can be decoded within the
// limits (32 bits per pixel).
bool SizeAllowed(qint64 Width, qint64 Height);

// Decodes bytes, a device or a file. The format is recognised from the
// content, and the picture is not turned by any orientation tag.
TGPDecodeResult Decode(const QByteArray& Data);
TGPDecodeResult Decode(QIODevice& Device);
TGPDecodeResult DecodeFile(const QString& FileName);

// The picture's size from its header without decoding it; an invalid size
// when the bytes are no readable picture.
QSize PeekSize(const QByteArray& Data);

// The German texts of the failures.
QString MsgNoPicture();
QString MsgTooLarge(qint64 Width, qint64 Height);

} // namespace TGPImageDecoder
