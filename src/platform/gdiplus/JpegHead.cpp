#include "platform/gdiplus/JpegHead.h"

#include <cstring>

namespace JpegHead {

namespace {

// Length bytes from Bytes on; every read is checked against them and gives
// 0 outside them.
struct TSpan
{
    const uchar* Bytes = nullptr;
    qint64 Length = 0;

    bool Holds(qint64 Offset, qint64 Count) const
    {
        return Offset >= 0 && Count >= 0 && Offset <= Length && Count <= Length - Offset;
    }
    quint32 U8(qint64 Offset) const { return Holds(Offset, 1) ? Bytes[Offset] : 0; }
    quint32 Be16(qint64 Offset) const { return Holds(Offset, 2) ? (U8(Offset) << 8) | U8(Offset + 1) : 0; }
};

// The TIFF structure inside the Exif block, in its own byte order.
struct TTiff : TSpan
{
    bool Little = false;

    quint32 U16(qint64 Offset) const
    {
        if (!Holds(Offset, 2))
            return 0;
        return Little ? U8(Offset) | (U8(Offset + 1) << 8) : Be16(Offset);
    }
    quint32 U32(qint64 Offset) const
    {
        if (!Holds(Offset, 4))
            return 0;
        return Little ? U16(Offset) | (U16(Offset + 2) << 16) : (U16(Offset) << 16) | U16(Offset + 2);
    }
};

constexpr int EntrySize = 12;
constexpr quint32 TypeShort = 3;
constexpr quint32 TypeLong = 4;
constexpr quint32 TagCompression = 0x0103;
constexpr quint32 TagPreviewOffset = 0x0201;
constexpr quint32 TagPreviewLength = 0x0202;
constexpr quint32 CompressionJpeg = 6;

// The IFD at Offset when its entries and the link to the next IFD lie
// within the block; its entry count, or -1.
int IfdEntries(const TTiff& Tiff, qint64 Offset)
{
    if (Offset < 8 || !Tiff.Holds(Offset, 2))
        return -1;
    const int Count = int(Tiff.U16(Offset));
    if (!Tiff.Holds(Offset + 2, qint64(Count) * EntrySize + 4))
        return -1;
    return Count;
}

// A single SHORT or LONG value of an entry; false for other types or
// counts.
bool EntryValue(const TTiff& Tiff, qint64 Entry, quint32& Value)
{
    const quint32 Type = Tiff.U16(Entry + 2);
    if (Tiff.U32(Entry + 4) != 1)
        return false;
    if (Type == TypeShort)
        Value = Tiff.U16(Entry + 8);
    else if (Type == TypeLong)
        Value = Tiff.U32(Entry + 8);
    else
        return false;
    return true;
}

// The embedded preview of the Exif block's TIFF structure, as offset and
// length within it; false when there is none or it does not lie within.
bool FindPreview(TTiff& Tiff, qint64& Offset, qint64& Length)
{
    if (Tiff.Length < 8)
        return false;
    if (std::memcmp(Tiff.Bytes, "II", 2) == 0)
        Tiff.Little = true;
    else if (std::memcmp(Tiff.Bytes, "MM", 2) != 0)
        return false;
    if (Tiff.U16(2) != 42)
        return false;
    const qint64 First = Tiff.U32(4);
    const int FirstCount = IfdEntries(Tiff, First);
    if (FirstCount < 0)
        return false;
    // The second IFD describes the preview.
    const qint64 Second = Tiff.U32(First + 2 + qint64(FirstCount) * EntrySize);
    if (Second == 0 || Second == First)
        return false;
    const int SecondCount = IfdEntries(Tiff, Second);
    if (SecondCount < 0)
        return false;
    quint32 Compression = CompressionJpeg, Start = 0, Size = 0;
    bool HasStart = false, HasSize = false;
    for (int I = 0; I < SecondCount; ++I) {
        const qint64 Entry = Second + 2 + qint64(I) * EntrySize;
        switch (Tiff.U16(Entry)) {
        case TagCompression:
            if (!EntryValue(Tiff, Entry, Compression))
                return false;
            break;
        case TagPreviewOffset:
            HasStart = EntryValue(Tiff, Entry, Start);
            break;
        case TagPreviewLength:
            HasSize = EntryValue(Tiff, Entry, Size);
            break;
        default:
            break;
        }
    }
    // The preview must lie within the block, start as a JPEG does and end
    // with its end marker (padded with zeros at most): a cut preview would
    // decode with a grey rest.
    if (Compression != CompressionJpeg || !HasStart || !HasSize || Size < 4 || !Tiff.Holds(Start, Size)
        || Tiff.U8(Start) != 0xFF || Tiff.U8(Start + 1) != 0xD8)
        return false;
    qint64 End = qint64(Start) + Size;
    while (End > qint64(Start) + 4 && Tiff.U8(End - 1) == 0)
        --End;
    if (Tiff.U8(End - 2) != 0xFF || Tiff.U8(End - 1) != 0xD9)
        return false;
    Offset = Start;
    Length = Size;
    return true;
}

bool IsFrameHeader(quint32 Marker)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return Marker >= 0xC0 && Marker <= 0xCF && Marker != 0xC4 && Marker != 0xC8 && Marker != 0xCC;
}

// Markers without a length: TEM and the restart markers.
bool Standalone(quint32 Marker)
{
    return Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7);
}

// The marker at Pos: 0xFF (with any fill bytes 0xFF) and its code; Pos
// moves behind the code. False when no marker starts at Pos or the bytes
// end within it; a segment's big-endian length, which counts itself,
// follows unless the marker stands alone.
bool NextMarker(const TSpan& File, qint64& Pos, quint32& Marker)
{
    if (!File.Holds(Pos, 4) || File.U8(Pos) != 0xFF)
        return false;
    ++Pos;
    while (File.U8(Pos) == 0xFF)
        ++Pos;
    if (!File.Holds(Pos, 1))
        return false;
    Marker = File.U8(Pos);
    ++Pos;
    return true;
}

// The segments of a JPEG from its start marker on, up to its end or a
// segment whose length field does not lie within the bytes: OnSegment gets
// each segment's marker and the place and length of its body and gives
// where the next marker stands (behind the body, or behind the coded data
// of a scan), or -1 to stop.
template <typename TOnSegment>
void WalkSegments(const TSpan& File, TOnSegment OnSegment)
{
    if (File.U8(0) != 0xFF || File.U8(1) != 0xD8)
        return;
    qint64 Pos = 2;
    quint32 Marker = 0;
    while (NextMarker(File, Pos, Marker)) {
        if (Standalone(Marker))
            continue;
        if (Marker == 0xD8 || Marker == 0xD9 || Marker == 0x00)
            return;
        const qint64 Length = File.Be16(Pos);
        if (Length < 2 || !File.Holds(Pos, 2))
            return;
        Pos = OnSegment(Marker, Pos + 2, Length - 2);
        if (Pos < 0)
            return;
    }
}

} // namespace

THead Read(const QByteArray& Data)
{
    THead Head;
    const TSpan File{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    bool ExifSeen = false;
    // The segments up to the frame header.
    WalkSegments(File, [&](quint32 Marker, qint64 Body, qint64 BodyLength) -> qint64 {
        if (Marker == 0xDA)
            return -1;
        const bool Whole = File.Holds(Body, BodyLength);
        if (Marker == 0xE1 && !ExifSeen && Whole && BodyLength >= 6
            && std::memcmp(File.Bytes + Body, "Exif\0\0", 6) == 0) {
            ExifSeen = true;
            TTiff Tiff;
            Tiff.Bytes = File.Bytes + Body + 6;
            Tiff.Length = BodyLength - 6;
            qint64 Offset = 0, Size = 0;
            if (FindPreview(Tiff, Offset, Size)) {
                Head.PreviewOffset = qsizetype(Body + 6 + Offset);
                Head.PreviewLength = qsizetype(Size);
            }
        } else if (IsFrameHeader(Marker)) {
            // Precision, height, width: a height of 0 (given later by a DNL
            // marker) leaves the size unknown.
            if (File.Holds(Body, 5) && BodyLength >= 6) {
                const int Height = int(File.Be16(Body + 1));
                const int Width = int(File.Be16(Body + 3));
                if (Width > 0 && Height > 0)
                    Head.Size = QSize(Width, Height);
            }
            return -1;
        }
        return Whole ? Body + BodyLength : -1;
    });
    return Head;
}

TFrame ReadFrame(const QByteArray& Data, const TFrameLimits& Limits)
{
    TFrame Frame;
    const TSpan File{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    bool FrameSeen = false;
    WalkSegments(File, [&](quint32 Marker, qint64 Body, qint64 BodyLength) -> qint64 {
        if (Marker != 0xDA) {
            if (++Frame.Segments > Limits.MaxSegments)
                return -1;
            if ((Marker >= 0xE0 && Marker <= 0xEF) || Marker == 0xFE) {
                Frame.MetadataBytes += BodyLength;
                if (Frame.MetadataBytes > Limits.MaxMetadataBytes)
                    return -1;
            }
        }
        if (IsFrameHeader(Marker) && !FrameSeen && File.Holds(Body, 6)) {
            FrameSeen = true;
            Frame.Height = int(File.Be16(Body + 1));
            Frame.Width = int(File.Be16(Body + 3));
            Frame.Components = int(File.U8(Body + 5));
            Frame.Progressive = Marker == 0xC2 || Marker == 0xC6 || Marker == 0xCA || Marker == 0xCE;
        }
        if (!File.Holds(Body, BodyLength))
            return -1;
        qint64 Pos = Body + BodyLength;
        if (Marker != 0xDA)
            return Pos;
        if (++Frame.Scans > Limits.MaxScans)
            return -1;
        // The scan's coded data run up to the next marker: a 0xFF byte
        // followed by neither a stuffed 0 nor a restart marker nor more
        // fill bytes.
        const qint64 Start = Pos;
        while (Pos + 1 < File.Length) {
            if (File.Bytes[Pos] == 0xFF) {
                const uchar Next = File.Bytes[Pos + 1];
                if (Next != 0x00 && Next != 0xFF && (Next < 0xD0 || Next > 0xD7))
                    break;
            }
            ++Pos;
        }
        if (Pos + 1 >= File.Length)
            Pos = File.Length;
        Frame.EntropyBytes += Pos - Start;
        return Pos;
    });
    return Frame;
}

} // namespace JpegHead
