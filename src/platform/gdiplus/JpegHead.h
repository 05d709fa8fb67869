// The head of a JPEG file read without decoding it: the frame's size from
// its SOF marker and where the preview picture sits that cameras embed in
// the Exif block (APP1 "Exif", the JPEG of its second IFD); and the frame
// with the count of scans that decoding the whole file would run. The bytes are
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

// What decoding a JPEG costs: its frame and its scans.
struct TFrame
{
    // The frame's size and components, as its header declares them; 0 when
    // there is no frame header.
    int Width = 0;
    int Height = 0;
    int Components = 0;
    // Whether the picture is built up over several scans.
    bool Progressive = false;
    // The scans, counted up to one beyond the most asked for.
    int Scans = 0;
    // The bytes of the scans' coded data.
    qint64 EntropyBytes = 0;
    // The segments other than scans (tables, application blocks, comments),
    // counted up to one beyond the most asked for.
    int Segments = 0;
    // The bytes of the application blocks (APP0..APP15) and comments: a
    // reader keeps some of them whole.
    qint64 MetadataBytes = 0;
};

// What ReadFrame walks at the most: it stops at the first scan, segment or
// byte of metadata beyond these.
struct TFrameLimits
{
    int MaxScans = 0;
    int MaxSegments = 0;
    qint64 MaxMetadataBytes = 0;
};

// Walks the whole JPEG in Data, segment by segment and through the coded
// data of each scan, until its end or beyond one of the limits.
TFrame ReadFrame(const QByteArray& Data, const TFrameLimits& Limits);

} // namespace JpegHead
