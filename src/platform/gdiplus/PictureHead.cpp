#include "platform/gdiplus/PictureHead.h"

#include "platform/gdiplus/JpegHead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace PictureHead {

namespace {

// Damaged data may fall short of the declared picture: up to this many
// pixels a decoder shows what the data hold at no great cost; a larger
// picture must have the data its format needs at the least.
constexpr qint64 FreePixels = qint64(1) << 22;

// What deflate packs into one byte at the most.
constexpr qint64 DeflateRatio = 1032;

// What a GIF's LZW codes give per byte at the most: a code of 12 bits
// stands for a string of at most 4096 pixels.
constexpr qint64 LzwRatio = 4096 * 8 / 12 + 1;

// Length bytes from Bytes on; every read is checked against them and gives
// 0 outside them.
struct TBytes
{
    const uchar* Bytes = nullptr;
    qint64 Length = 0;
    bool Little = true;

    bool Holds(qint64 Offset, qint64 Count) const
    {
        return Offset >= 0 && Count >= 0 && Offset <= Length && Count <= Length - Offset;
    }
    quint32 U8(qint64 Offset) const { return Holds(Offset, 1) ? Bytes[Offset] : 0; }
    quint32 U16(qint64 Offset) const
    {
        if (!Holds(Offset, 2))
            return 0;
        return Little ? U8(Offset) | U8(Offset + 1) << 8 : U8(Offset) << 8 | U8(Offset + 1);
    }
    quint32 U32(qint64 Offset) const
    {
        if (!Holds(Offset, 4))
            return 0;
        return Little ? U16(Offset) | U16(Offset + 2) << 16 : U16(Offset) << 16 | U16(Offset + 2);
    }
    qint32 I32(qint64 Offset) const { return qint32(U32(Offset)); }
    bool StartsWith(qint64 Offset, const char* Text, qint64 Count) const
    {
        return Holds(Offset, Count) && std::memcmp(Bytes + Offset, Text, size_t(Count)) == 0;
    }
    TBytes Part(qint64 Offset, qint64 Count) const
    {
        if (!Holds(Offset, 0))
            return {};
        return {Bytes + Offset, std::min(Count, Length - Offset), Little};
    }
};

constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

// Whether a picture of that many pixels is too large for data that fall
// short of what it needs.
bool ShortOfData(qint64 Pixels, double Needed, double Present)
{
    return Pixels > FreePixels && Present < Needed;
}

// A BMP's info header at Info (after the file header, or in an icon); Data
// the bytes of its rows. Icons hold the picture and its mask one above the
// other.
THead ReadBitmapInfo(const TBytes& B, qint64 Info, const TBytes& Rows, bool Icon)
{
    THead Head;
    const quint32 Size = B.U32(Info);
    qint64 Width = 0, Height = 0;
    quint32 Bits = 0, Compression = 0;
    if (Size == 12) {
        Width = B.U16(Info + 4);
        Height = B.U16(Info + 6);
        Bits = B.U16(Info + 10);
    } else if (Size == 16 || Size == 40 || Size == 52 || Size == 56 || Size == 64 || Size == 108 || Size == 124) {
        Width = B.I32(Info + 4);
        Height = B.I32(Info + 8);
        Bits = B.U16(Info + 14);
        Compression = Size >= 20 ? B.U32(Info + 16) : 0;
    } else {
        return Head;
    }
    if (!B.Holds(Info, Size))
        return Head;
    // A negative height is a picture stored top row first.
    Height = std::abs(Height);
    if (Icon)
        Height /= 2;
    Head.Width = Width;
    Head.Height = Height;
    Head.WorkBytesPerPixel = Bits <= 8 ? 1 : 0;
    const bool KnownBits = Bits == 1 || Bits == 4 || Bits == 8 || Bits == 16 || Bits == 24 || Bits == 32;
    const bool Runs = Compression == 1 || Compression == 2;
    if (Width < 1 || Height < 1 || !KnownBits || (Compression != 0 && Compression != 3 && Compression != 6 && !Runs)
        || (Compression == 1 && Bits != 8) || (Compression == 2 && Bits != 4))
        return Head;
    // Rows without compression are all there; run-length rows may stop
    // early at their end mark.
    if (!Runs) {
        const double Row = double(Width) * Bits;
        const double Needed = std::ceil(Row / 32) * 4 * double(Height - 1) + std::ceil(Row / 8);
        if (ShortOfData(Width * Height, Needed, double(Rows.Length)))
            return Head;
    }
    Head.Sound = true;
    return Head;
}

THead ReadBmp(const TBytes& B)
{
    THead Head;
    const qint64 RowsAt = B.U32(10);
    if (!B.Holds(RowsAt, 0))
        return Head;
    Head = ReadBitmapInfo(B, 14, B.Part(RowsAt, B.Length), false);
    return Head;
}

THead ReadPng(const TBytes& B)
{
    THead Head;
    TBytes Be = B;
    Be.Little = false;
    if (Be.U32(8) != 13 || !Be.StartsWith(12, "IHDR", 4))
        return Head;
    Head.Width = Be.U32(16);
    Head.Height = Be.U32(20);
    const int Depth = int(Be.U8(24));
    const int ColourType = int(Be.U8(25));
    Head.WorkBytesPerPixel = PngWorkBytesPerPixel(Depth);
    // Every chunk lies within the bytes: a chunk that claims more (two
    // gigabytes in a file of 44 bytes) is damage.
    qint64 At = 8, ImageData = 0;
    while (Be.Holds(At, 8)) {
        const quint32 Length = Be.U32(At);
        if (Length > 0x7FFFFFFFu || !Be.Holds(At + 8, qint64(Length) + 4))
            return Head;
        if (Be.StartsWith(At + 4, "IDAT", 4))
            ImageData += Length;
        if (Be.StartsWith(At + 4, "IEND", 4))
            break;
        At += 12 + qint64(Length);
    }
    int Channels = 0;
    switch (ColourType) {
    case 0:
    case 3: Channels = 1; break;
    case 2: Channels = 3; break;
    case 4: Channels = 2; break;
    case 6: Channels = 4; break;
    default: return Head;
    }
    if (Head.Width < 1 || Head.Height < 1 || Depth < 1 || Depth > 16 || ImageData == 0)
        return Head;
    // The image data must hold the rows the header promises, each with its
    // filter byte, at deflate's best.
    const double Rows = double(Head.Height) * (std::ceil(double(Depth) * Channels * double(Head.Width) / 8) + 1);
    if (Rows > double(ImageData) * DeflateRatio + 1024)
        return Head;
    Head.Sound = true;
    return Head;
}

THead ReadJpeg(const QByteArray& Data)
{
    THead Head;
    const JpegHead::TFrame Frame = JpegHead::ReadFrame(Data, MaxJpegScans);
    Head.Width = Frame.Width;
    Head.Height = Frame.Height;
    // A grey picture is decoded into a bitmap of its own depth; a
    // progressive one holds the coefficients of all of its components.
    Head.WorkBytesPerPixel = (Frame.Components == 1 ? 1 : 0) + (Frame.Progressive ? 2 * Frame.Components : 0);
    if (Head.Width < 1 || Head.Height < 1 || Frame.Components < 1 || Frame.Scans < 1 || Frame.Scans > MaxJpegScans)
        return Head;
    // Each block of 8 x 8 pixels takes a bit at the least.
    const double Blocks = std::ceil(double(Head.Width) / 8) * std::ceil(double(Head.Height) / 8);
    if (ShortOfData(Head.Width * Head.Height, Blocks / 8, double(Frame.EntropyBytes)))
        return Head;
    Head.Sound = true;
    return Head;
}

// Sub-blocks of a GIF from At on, up to their terminator; false when the
// bytes end first. Data counts the bytes they hold (that lie in the file).
bool SkipSubBlocks(const TBytes& B, qint64& At, qint64* Data = nullptr)
{
    while (B.Holds(At, 1)) {
        const quint32 Length = B.U8(At);
        if (Data)
            *Data += std::min<qint64>(Length, std::max<qint64>(0, B.Length - At - 1));
        At += 1 + Length;
        if (Length == 0)
            return true;
    }
    return false;
}

THead ReadGif(const TBytes& B)
{
    THead Head;
    // The logical screen, and every frame within it or beyond it: the
    // decoder makes a picture that holds them all.
    Head.Width = B.U16(6);
    Head.Height = B.U16(8);
    Head.WorkBytesPerPixel = 4;
    const quint32 Flags = B.U8(10);
    qint64 At = 13 + ((Flags & 0x80) ? 3 * (qint64(2) << (Flags & 7)) : 0);
    int Frames = 0;
    qint64 Coded = 0;
    while (B.Holds(At, 1)) {
        const quint32 Kind = B.U8(At);
        bool Frame = false;
        if (Kind == 0x2C) {
            if (!B.Holds(At, 10))
                break;
            Head.Width = std::max<qint64>(Head.Width, qint64(B.U16(At + 1)) + B.U16(At + 5));
            Head.Height = std::max<qint64>(Head.Height, qint64(B.U16(At + 3)) + B.U16(At + 7));
            ++Frames;
            Frame = true;
            const quint32 Local = B.U8(At + 9);
            At += 10 + ((Local & 0x80) ? 3 * (qint64(2) << (Local & 7)) : 0) + 1;
        } else if (Kind == 0x21) {
            At += 2;
        } else {
            break;
        }
        if (!SkipSubBlocks(B, At, Frame ? &Coded : nullptr))
            break;
    }
    // The decoder clears and fills the whole picture: a large one must have
    // the coded pixels to fill it, at LZW's best (a few bytes declaring a
    // screen of millions of pixels cost seconds for nothing).
    if (Frames == 0 || Head.Width < 1 || Head.Height < 1
        || ShortOfData(Head.Width * Head.Height, double(Head.Width) * double(Head.Height), double(Coded) * LzwRatio))
        return Head;
    Head.Sound = true;
    return Head;
}

THead ReadTiff(const TBytes& Tiff)
{
    THead Head;
    TBytes B = Tiff;
    B.Little = B.StartsWith(0, "II", 2);
    if (B.U16(2) != 42) // a BigTIFF (43) is not read
        return Head;
    const qint64 Ifd = B.U32(4);
    const qint64 Count = B.U16(Ifd);
    if (Ifd < 8 || !B.Holds(Ifd + 2, Count * 12))
        return Head;
    quint32 Bits = 1;
    // A SHORT or LONG value of an entry, in place or, for several, the
    // first at the offset it gives.
    const auto Value = [&B](qint64 Entry) -> qint64 {
        const quint32 Type = B.U16(Entry + 2), N = B.U32(Entry + 4);
        if (Type == 3)
            return N <= 2 ? B.U16(Entry + 8) : B.U16(B.U32(Entry + 8));
        if (Type == 4)
            return N <= 1 ? B.U32(Entry + 8) : B.U32(B.U32(Entry + 8));
        return 0;
    };
    for (qint64 I = 0; I < Count; ++I) {
        const qint64 Entry = Ifd + 2 + I * 12;
        switch (B.U16(Entry)) {
        case 256: Head.Width = Value(Entry); break;
        case 257: Head.Height = Value(Entry); break;
        case 258: Bits = quint32(Value(Entry)); break;
        default: break;
        }
    }
    // The decoder makes a picture of 64 or 128 bits a pixel of deeper
    // samples, and works through bitmaps of its own.
    Head.WorkBytesPerPixel = Bits <= 8 ? 4 : Bits <= 16 ? 8 : 16;
    Head.Sound = Head.Width > 0 && Head.Height > 0;
    return Head;
}

THead ReadIcon(const TBytes& B)
{
    // The decoder reads the directory's first picture: a PNG or a BMP
    // without its file header.
    THead Head;
    if (!B.Holds(6, 16))
        return Head;
    const qint64 Size = B.U32(14), At = B.U32(18);
    const TBytes Picture = B.Part(At, Size);
    if (Picture.Length < 16)
        return Head;
    if (Picture.StartsWith(0, PngSignature, 8)) {
        Head = ReadPng(Picture);
    } else {
        const qint64 Info = Picture.U32(0);
        Head = ReadBitmapInfo(Picture, 0, Picture.Part(Info, Picture.Length), true);
    }
    Head.WorkBytesPerPixel = std::max(Head.WorkBytesPerPixel, 4);
    return Head;
}

} // namespace

int PngWorkBytesPerPixel(int BitDepth)
{
    // 16-bit samples are decoded into 64 bits a pixel; the program's own
    // codec holds a bitmap of up to 24 bits beside the picture.
    return BitDepth > 8 ? 8 : 3;
}

THead Read(const QByteArray& Data)
{
    const TBytes B{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    THead Head;
    QByteArray Format;
    if (B.StartsWith(0, "BM", 2)) {
        Head = ReadBmp(B);
        Format = "bmp";
    } else if (B.StartsWith(0, PngSignature, 8)) {
        Head = ReadPng(B);
        Format = "png";
    } else if (B.StartsWith(0, "\xFF\xD8\xFF", 3)) {
        Head = ReadJpeg(Data);
        Format = "jpeg";
    } else if (B.StartsWith(0, "GIF87a", 6) || B.StartsWith(0, "GIF89a", 6)) {
        Head = ReadGif(B);
        Format = "gif";
    } else if (B.StartsWith(0, "II*\0", 4) || B.StartsWith(0, "MM\0*", 4)) {
        Head = ReadTiff(B);
        Format = "tiff";
    } else if (B.U16(0) == 0 && (B.U16(2) == 1 || B.U16(2) == 2) && B.U16(4) > 0) {
        Head = ReadIcon(B);
        Format = "ico";
    } else {
        return Head;
    }
    Head.Format = Format;
    return Head;
}

} // namespace PictureHead
