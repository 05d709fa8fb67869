// The head of a JPEG file read without decoding it: the frame's size from
// its SOF marker and where the preview picture sits that cameras embed in
// the Exif block (APP1 "Exif", the JPEG of its second IFD). The bytes are
// outside input and often only the file's first bytes: every offset and
// length is checked against them, nothing is read beyond them, and whatever
// is damaged or missing simply leaves that part of the head unknown.
#pragma once
#include <QByteArray>
#include <QSize>

namespace JpegHead {

struct THead
{
    // The frame's size; invalid when no frame header lies within the bytes.
    QSize Size;
    // The embedded preview JPEG within the bytes (it starts with its SOI
    // marker); Length 0 when there is none within them.
    qsizetype PreviewOffset = 0;
    qsizetype PreviewLength = 0;

    bool HasPreview() const { return PreviewLength > 0; }
};

// Reads the head of the JPEG in Data, which may be only the file's start.
THead Read(const QByteArray& Data);

} // namespace JpegHead
