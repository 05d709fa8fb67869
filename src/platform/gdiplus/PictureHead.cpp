#include "platform/gdiplus/PictureHead.h"

#include "platform/gdiplus/JpegHead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <zlib.h>

namespace PictureHead {

namespace {

// Damaged data may fall short of the declared picture: up to this many
// pixels a decoder shows what the data hold at no great cost; a larger
// picture must have the data its format needs at the least.
constexpr qint64 FreePixels = qint64(1) << 22;

// What deflate packs into one byte at the most (a match of 258 bytes in two
// bits), and what a stream's own trees and header may add to that.
constexpr qint64 DeflateRatio = 1032;
constexpr qint64 DeflateSlack = 1024;

// PackBits: a run of 128 bytes in two.
constexpr qint64 PackBitsRatio = 64;

// The most bytes of a PNG's texts, colour profile and other parts its reader
// keeps (compressed ones as they inflate), and the most chunks besides its
// image data: beyond them a reader spends seconds and gigabytes on parts
// that show nothing.
constexpr qint64 MaxPngAncillaryBytes = qint64(4) << 20;

// The most segments besides its scans a JPEG may have (encoders write a few
// dozen tables and blocks), and the most bytes of its application blocks
// and comments (an Exif block, a colour profile, XMP: a few MB at the most).
constexpr int MaxJpegSegments = 10000;
constexpr qint64 MaxJpegMetadataBytes = qint64(8) << 20;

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

// The bytes the zlib stream in Data inflates to, counted up to Most + 1 at
// the most; nothing is kept. A stream that breaks off counts what it gave.
qint64 InflatedBytes(const TBytes& Data, qint64 Most)
{
    z_stream Stream{};
    if (inflateInit(&Stream) != Z_OK)
        return 0;
    Stream.next_in = const_cast<Bytef*>(Data.Bytes);
    Stream.avail_in = uInt(std::min<qint64>(Data.Length, std::numeric_limits<uInt>::max()));
    qint64 Total = 0;
    Bytef Out[16384];
    for (;;) {
        Stream.next_out = Out;
        Stream.avail_out = sizeof Out;
        const int Result = inflate(&Stream, Z_NO_FLUSH);
        Total += qint64(sizeof Out - Stream.avail_out);
        if (Total > Most || Result != Z_OK || (Stream.avail_out > 0 && Stream.avail_in == 0))
            break;
    }
    inflateEnd(&Stream);
    return Total;
}

// The offset behind the first zero byte from At on, or -1.
qint64 BehindZero(const TBytes& B, qint64 At)
{
    if (!B.Holds(At, 0))
        return -1;
    const void* Zero = std::memchr(B.Bytes + At, 0, size_t(B.Length - At));
    return Zero ? static_cast<const uchar*>(Zero) - B.Bytes + 1 : -1;
}

// The sum over the codes from First up to Last (excluded) of what each
// gives at the most: code K after a clear one more byte than code K - 1,
// none more than Longest.
qint64 LzwCodeBytes(qint64 First, qint64 Last, qint64 Longest)
{
    const auto Rising = [](qint64 N) { return N * (N + 1) / 2; }; // codes 0..N-1
    qint64 Sum = 0;
    if (First < Longest)
        Sum += Rising(std::min(Last, Longest)) - Rising(First);
    if (Last > Longest)
        Sum += (Last - std::max(First, Longest)) * Longest;
    return Sum;
}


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
    // The readers take no JPEG or PNG inside a bitmap (4, 5).
    if (Width < 1 || Height < 1 || !KnownBits || (Compression != 0 && Compression != 3 && Compression != 6 && !Runs)
        || (Compression == 1 && Bits != 8) || (Compression == 2 && Bits != 4))
        return Head;
    if (Runs) {
        // Runs paint at most 255 pixels in two bytes; an end of a row, a
        // move and the end mark paint none (the reader leaves those pixels
        // at zero): the pixels the runs paint must fill the picture.
        if (Width * Height > FreePixels
            && RunLengthPixels(Rows.Bytes, Rows.Length, int(Bits), Width, Height) < Width * Height)
            return Head;
    } else {
        // Rows without compression are all there.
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

// What the reader keeps of an ancillary chunk of a PNG: the bytes of its
// text or profile as they inflate, counted up to Most + 1 at the most.
qint64 PngKeptBytes(const TBytes& Chunk, const uchar* Type, qint64 Most)
{
    const auto Is = [Type](const char* Name) { return std::memcmp(Type, Name, 4) == 0; };
    if (Is("zTXt") || Is("iCCP")) {
        // A name, its zero, the method, the compressed text or profile.
        const qint64 At = BehindZero(Chunk, 0);
        return At < 0 ? 0 : InflatedBytes(Chunk.Part(At + 1, Chunk.Length), Most);
    }
    if (Is("iTXt")) {
        // A keyword and its zero, whether compressed, the method, a
        // language and a translated keyword with their zeros, the text.
        const qint64 Flag = BehindZero(Chunk, 0);
        const qint64 Language = Flag < 0 ? -1 : BehindZero(Chunk, Flag + 2);
        const qint64 Text = Language < 0 ? -1 : BehindZero(Chunk, Language);
        if (Text < 0)
            return Chunk.Length;
        const TBytes Body = Chunk.Part(Text, Chunk.Length);
        return Text - Flag + (Chunk.U8(Flag) == 1 ? InflatedBytes(Body, Most) : Body.Length);
    }
    if (Is("tEXt") || Is("eXIf") || Is("sPLT"))
        return Chunk.Length;
    return 0;
}

THead ReadPng(const TBytes& B, bool Judge)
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
    // gigabytes in a file of 44 bytes) is damage. What the reader keeps of
    // texts and profiles and the number of other chunks stay within their
    // bounds however small the file.
    qint64 At = 8, ImageData = 0, Kept = 0;
    int Chunks = 0;
    while (Be.Holds(At, 8)) {
        const quint32 Length = Be.U32(At);
        if (Length > 0x7FFFFFFFu || !Be.Holds(At + 8, qint64(Length) + 4))
            return Head;
        if (Be.StartsWith(At + 4, "IDAT", 4)) {
            ImageData += Length;
        } else {
            if (++Chunks > MaxPngChunks)
                return Head;
            if (Judge)
                Kept += PngKeptBytes(Be.Part(At + 8, Length), Be.Bytes + At + 4, MaxPngAncillaryBytes - Kept);
            if (Kept > MaxPngAncillaryBytes)
                return Head;
        }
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
    if (Rows > double(ImageData) * DeflateRatio + DeflateSlack)
        return Head;
    Head.Sound = true;
    return Head;
}

THead ReadJpeg(const QByteArray& Data)
{
    THead Head;
    const JpegHead::TFrame Frame =
        JpegHead::ReadFrame(Data, {MaxJpegScans, MaxJpegSegments, MaxJpegMetadataBytes});
    Head.Width = Frame.Width;
    Head.Height = Frame.Height;
    // A grey picture is decoded into a bitmap of its own depth; a
    // progressive one holds the coefficients of all of its components.
    Head.WorkBytesPerPixel = (Frame.Components == 1 ? 1 : 0) + (Frame.Progressive ? 2 * Frame.Components : 0);
    if (Head.Width < 1 || Head.Height < 1 || Frame.Components < 1 || Frame.Scans < 1 || Frame.Scans > MaxJpegScans
        || Frame.Segments > MaxJpegSegments || Frame.MetadataBytes > MaxJpegMetadataBytes)
        return Head;
    // Each block of 8 x 8 pixels takes a bit at the least (its first scan's
    // code for it).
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
    bool Filled = true;
    while (B.Holds(At, 1)) {
        const quint32 Kind = B.U8(At);
        if (Kind == 0x2C) {
            if (!B.Holds(At, 10))
                break;
            const qint64 FrameWidth = B.U16(At + 5), FrameHeight = B.U16(At + 7);
            Head.Width = std::max<qint64>(Head.Width, qint64(B.U16(At + 1)) + FrameWidth);
            Head.Height = std::max<qint64>(Head.Height, qint64(B.U16(At + 3)) + FrameHeight);
            ++Frames;
            const quint32 Local = B.U8(At + 9);
            At += 10 + ((Local & 0x80) ? 3 * (qint64(2) << (Local & 7)) : 0);
            // The codes start one bit wider than the frame's smallest code.
            const int MinCode = std::clamp(int(B.U8(At)), 2, 11);
            ++At;
            qint64 Coded = 0;
            if (!SkipSubBlocks(B, At, &Coded))
                At = B.Length;
            // The decoder fills each frame from its codes: a large frame
            // must have the codes to fill it, at LZW's best (a few bytes
            // declaring millions of pixels cost seconds for nothing). The
            // screen around a smaller frame is only cleared.
            const qint64 Pixels = FrameWidth * FrameHeight;
            if (Pixels > FreePixels && LzwMostBytes(Coded, MinCode + 1, (qint64(1) << MinCode) + 2) < Pixels)
                Filled = false;
            continue;
        }
        if (Kind != 0x21)
            break;
        At += 2;
        if (!SkipSubBlocks(B, At))
            break;
    }
    if (Frames == 0 || !Filled || Head.Width < 1 || Head.Height < 1)
        return Head;
    Head.Sound = true;
    return Head;
}

// The directory of a TIFF: its entries as the decoder reads them.
struct TTiffDirectory
{
    TBytes B;
    qint64 Entries = 0; // offset of the first entry
    qint64 Count = 0;

    // The entry of that tag, or -1.
    qint64 Find(quint32 Tag) const
    {
        for (qint64 I = 0; I < Count; ++I)
            if (B.U16(Entries + I * 12) == Tag)
                return Entries + I * 12;
        return -1;
    }
    // How many values the entry of that tag holds (0 without it).
    qint64 Values(quint32 Tag) const
    {
        const qint64 Entry = Find(Tag);
        return Entry < 0 ? 0 : qint64(B.U32(Entry + 4));
    }
    // Value Index of a SHORT or LONG entry, in place or at the offset it
    // gives; Default without the entry or beyond its values.
    qint64 Value(quint32 Tag, qint64 Index = 0, qint64 Default = 0) const
    {
        return EntryValue(Find(Tag), Index, Default);
    }
    // The same of the entry at Entry (from Find), for walks over many
    // values that look the entry up once.
    qint64 EntryValue(qint64 Entry, qint64 Index, qint64 Default = 0) const
    {
        if (Entry < 0 || Index < 0 || Index >= qint64(B.U32(Entry + 4)))
            return Default;
        const quint32 Type = B.U16(Entry + 2);
        const qint64 Size = Type == 3 ? 2 : Type == 4 ? 4 : 0;
        if (Size == 0)
            return Default;
        const qint64 At = Size * qint64(B.U32(Entry + 4)) <= 4 ? Entry + 8 : qint64(B.U32(Entry + 8));
        if (!B.Holds(At + Index * Size, Size))
            return Default;
        return Size == 2 ? B.U16(At + Index * Size) : B.U32(At + Index * Size);
    }
    // How many of the entry's values lie within the file: a count of 2^32
    // in a file of a hundred bytes names no more pieces than the file holds.
    qint64 ValuesInFile(quint32 Tag) const
    {
        const qint64 Entry = Find(Tag);
        if (Entry < 0)
            return 0;
        const quint32 Type = B.U16(Entry + 2);
        const qint64 Size = Type == 3 ? 2 : Type == 4 ? 4 : 0;
        const qint64 Count = B.U32(Entry + 4);
        if (Size == 0)
            return 0;
        const qint64 At = Size * Count <= 4 ? Entry + 8 : qint64(B.U32(Entry + 8));
        if (!B.Holds(At, 0))
            return 0;
        return std::min(Count, (B.Length - At) / Size);
    }
};

// The most bytes of samples Present bytes of a strip or tile give in that
// TIFF compression, at its best; -1 for a compression whose data can make
// any size (or that the decoder does not read). Counted in double: a
// declared piece can hold more rows and bits than a 64-bit count.
double TiffMostBytes(qint64 Compression, qint64 Present, qint64 Rows, qint64 RowBits, bool TwoDimensional)
{
    switch (Compression) {
    case 1: return Present;                                                 // none
    case 5: return LzwMostBytes(Present, 9, 258);                           // LZW
    case 8:
    case 32946: return Present * DeflateRatio + DeflateSlack;               // Deflate
    case 32909: return Present * DeflateRatio + DeflateSlack;               // PixarLog (deflated)
    case 32773: return Present * PackBitsRatio;                             // PackBits
    case 32809: return Present * 63 / 2 + 1;                                // ThunderScan: 63 samples of 4 bits a byte
    case 34676: return Present * PackBitsRatio;                             // SGILog: runs of bytes
    case 34677: return Present;                                             // SGILog24: 24 bits a pixel
    case 32766: return double(std::min(Present, Rows)) * double((RowBits + 7) / 8); // NeXT: a byte for a white row
    case 6:
    case 7: return Present * 8 * 64 * 8;                                    // JPEG: a bit for a block of 8-byte pixels
    case 2:
    case 3:
    case 4: {
        // Fax codes: a row at one bit where it repeats the row above
        // (two-dimensional), else its runs' codes, a makeup code of 12 bits
        // for each 2560 pixels and a code of 4 bits at the least.
        const qint64 BitsPerRow = TwoDimensional ? 1 : 4 + 12 * (RowBits / 2560);
        const double RowBytes = double((RowBits + 7) / 8);
        return double(Present) * 8 >= double(Rows) * double(BitsPerRow) ? double(Rows) * RowBytes
                                                                         : double(Present * 8 / BitsPerRow) * RowBytes;
    }
    default: return -1;
    }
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
    const TTiffDirectory Dir{B, Ifd + 2, Count};
    Head.Width = Dir.Value(256);
    Head.Height = Dir.Value(257);
    const qint64 Bits = Dir.Value(258, 0, 1);
    // The decoder makes a picture of 64 or 128 bits a pixel of deeper
    // samples, and works through bitmaps of its own.
    Head.WorkBytesPerPixel = Bits <= 8 ? 4 : Bits <= 16 ? 8 : 16;
    if (Head.Width < 1 || Head.Height < 1 || Bits < 1 || Bits > 64)
        return Head;
    const qint64 Compression = Dir.Value(259, 0, 1);
    const qint64 Samples = std::max<qint64>(1, Dir.Value(277, 0, 1));
    const bool Planes = Dir.Value(284, 0, 1) == 2 && Samples > 1;
    const bool Tiled = Dir.Find(322) >= 0 || Dir.Find(324) >= 0;
    const qint64 Width = Head.Width, Height = Head.Height;
    // The pieces the data lie in: strips of whole rows or tiles, for all
    // samples or, in planes, for each.
    qint64 PieceWidth = Width, PieceRows = 0, Pieces = 0;
    quint32 OffsetTag = 273, CountTag = 279;
    if (Tiled) {
        PieceWidth = Dir.Value(322);
        PieceRows = Dir.Value(323);
        if (PieceWidth < 1 || PieceRows < 1 || PieceWidth > 65536 || PieceRows > 65536)
            return Head;
        // At most as many as a directory can give offsets for (its count is
        // 32 bits): a tile of one pixel in a picture of 2^32 × 2^32 would
        // pass any 64-bit count.
        const double Tiles = double((Width + PieceWidth - 1) / PieceWidth) * double((Height + PieceRows - 1) / PieceRows);
        Pieces = qint64(std::min(Tiles, double(std::numeric_limits<quint32>::max())));
        OffsetTag = 324;
        CountTag = 325;
    } else {
        PieceRows = std::clamp<qint64>(Dir.Value(278, 0, Height), 1, Height);
        Pieces = (Height + PieceRows - 1) / PieceRows;
    }
    if (Planes)
        Pieces *= Samples;
    if (Dir.Values(OffsetTag) < 1)
        return Head;
    // A piece whose offset is not in the file presents no data.
    const qint64 Offsets = Dir.ValuesInFile(OffsetTag);
    // The bits of a piece's row, and the rows of samples the picture needs.
    // Subsampled colour differences (YCbCr other than in JPEG) take less.
    // Counted in double: a declared size can pass a 64-bit count.
    double Needed = 0;
    const qint64 PieceSamples = Planes ? 1 : Samples;
    const qint64 RowBits = PieceWidth * PieceSamples * Bits;
    if (Dir.Value(262) == 6 && Compression != 7 && Samples == 3 && !Planes) {
        const qint64 H = std::max<qint64>(1, Dir.Value(530, 0, 2)), V = std::max<qint64>(1, Dir.Value(530, 1, 2));
        Needed = double((Width + H - 1) / H) * double((Height + V - 1) / V) * double(H * V + 2) * double(Bits) / 8;
    } else {
        Needed = double(Planes ? Samples : 1) * double(Height) * double((Width * PieceSamples * Bits + 7) / 8);
    }
    // The bytes present in each piece (within the file, never counted
    // twice beyond the file's length), and what they give at the
    // compression's best.
    const bool TwoDimensional = Compression == 4 || (Compression == 3 && (Dir.Value(292) & 1));
    const qint64 Counts = Dir.Values(CountTag);
    qint64 Present = 0;
    double Most = 0;
    const qint64 OffsetEntry = Dir.Find(OffsetTag), CountEntry = Dir.Find(CountTag);
    for (qint64 I = 0; I < std::min(Offsets, Pieces); ++I) {
        const qint64 At = Dir.EntryValue(OffsetEntry, I);
        if (!B.Holds(At, 0))
            continue;
        // Without counts the decoder reads on to the end of the file.
        const qint64 Length = std::min(Counts > I ? Dir.EntryValue(CountEntry, I) : B.Length, B.Length - At);
        const qint64 Bytes = std::min(Length, std::max<qint64>(0, B.Length - Present));
        Present += Bytes;
        const double Piece = TiffMostBytes(Compression, Bytes, PieceRows, RowBits, TwoDimensional);
        if (Piece < 0) {
            Most = -1;
            break;
        }
        Most += Piece;
    }
    // A compression whose data can make any size: a large picture in it
    // cannot show that its data make it.
    const qint64 Pixels = Width > std::numeric_limits<qint64>::max() / Height ? std::numeric_limits<qint64>::max()
                                                                              : Width * Height;
    if (ShortOfData(Pixels, Needed, Most))
        return Head;
    Head.Sound = true;
    return Head;
}

THead ReadIcon(const TBytes& B, bool Judge)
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
        Head = ReadPng(Picture, Judge);
    } else {
        // The rows follow the info header, the colour masks of a header of
        // 40 bytes and the colour table.
        const qint64 Info = Picture.U32(0), Bits = Picture.U16(14), Compression = Picture.U32(16);
        const qint64 Colours = Picture.U32(32) > 0 ? qint64(Picture.U32(32)) : Bits <= 8 ? qint64(1) << Bits : 0;
        const qint64 RowsAt = Info + (Info == 40 && Compression == 3 ? 12 : 0) + std::min<qint64>(Colours, 256) * 4;
        Head = ReadBitmapInfo(Picture, 0, Picture.Part(RowsAt, Picture.Length), true);
    }
    Head.WorkBytesPerPixel = std::max(Head.WorkBytesPerPixel, 4);
    return Head;
}

} // namespace

qint64 RunLengthPixels(const uchar* Data, qint64 Length, int Bits, qint64 Width, qint64 Height)
{
    // Pairs of a count and an index (or two indices taking turns), or a 0
    // and an escape: 0 the end of a row, 1 the end of the bitmap, 2 a move
    // by the two bytes after it, more that many indices as they are, filled
    // up to whole words. Runs past the row's end paint nothing there.
    qint64 Painted = 0, X = 0, Y = 0, I = 0;
    const auto Paint = [&](qint64 N) {
        Painted += std::clamp<qint64>(Width - X, 0, N);
        X += N;
    };
    while (Data && I + 1 < Length && Y < Height) {
        const quint32 Count = Data[I], Value = Data[I + 1];
        I += 2;
        if (Count > 0) {
            Paint(Count);
            continue;
        }
        if (Value == 0) {
            X = 0;
            ++Y;
        } else if (Value == 1) {
            break;
        } else if (Value == 2) {
            if (I + 1 >= Length)
                break;
            X += Data[I];
            Y += Data[I + 1];
            I += 2;
        } else {
            const qint64 Bytes = Bits == 8 ? Value : (Value + 1) / 2;
            if (Bytes > Length - I)
                break;
            Paint(Value);
            I += Bytes + (Bytes % 2);
        }
    }
    return Painted;
}

qint64 LzwMostBytes(qint64 CodedBytes, int FirstWidth, qint64 FirstFree)
{
    // Codes widen by a bit each time the table reaches the next power of
    // two, up to 12 bits and 4096 entries; each code after the first adds
    // an entry one byte longer at the most, and no entry is longer than the
    // table's last. A clear code only starts the growth again.
    const qint64 Longest = 4096 - FirstFree + 1;
    qint64 Bits = std::max<qint64>(CodedBytes, 0) * 8, Code = 0, Most = 0;
    for (int Width = std::max(FirstWidth, 1); Width <= 12 && Bits >= Width; ++Width) {
        // The codes read at this width: until the table has 2^Width entries.
        const qint64 End = Width < 12 ? std::max(Code, (qint64(1) << Width) - FirstFree + 1)
                                      : std::numeric_limits<qint64>::max() / 8;
        const qint64 Codes = std::min(End - Code, Bits / Width);
        Most += LzwCodeBytes(Code, Code + Codes, Longest);
        Code += Codes;
        Bits -= Codes * Width;
    }
    return Most;
}

int PngWorkBytesPerPixel(int BitDepth)
{
    // 16-bit samples are decoded into 64 bits a pixel; the program's own
    // codec holds a bitmap of up to 24 bits beside the picture.
    return BitDepth > 8 ? 8 : 3;
}

THead Read(const QByteArray& Data, bool Judge)
{
    const TBytes B{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    THead Head;
    QByteArray Format;
    if (B.StartsWith(0, "BM", 2)) {
        Head = ReadBmp(B);
        Format = "bmp";
    } else if (B.StartsWith(0, PngSignature, 8)) {
        Head = ReadPng(B, Judge);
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
        Head = ReadIcon(B, Judge);
        Format = "ico";
    } else {
        return Head;
    }
    Head.Format = Format;
    return Head;
}

} // namespace PictureHead
