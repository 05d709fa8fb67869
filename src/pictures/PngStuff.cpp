/*
 * Reads and writes PNG pictures as a list of chunks that work on one shared bitmap. Loading checks
 * the signature, lets the list read and verify chunk after chunk, and only then calls Loaded on
 * them in list order; there the image data chunk inflates, unfilters and converts its rows into
 * the bitmap. It looks up header, palette and gamma in the list, so the gamma chunk must stand
 * before it to have its table ready. Saving completes the list first and then lets the chunks
 * write themselves in order, the header ahead of those that depend on it. Damage is thrown as
 * EPNGImageException with a German text, an oversized picture as the decoder's own exception.
 */
#include "pictures/PngStuff.h"
#include "pictures/PictureFormats.h"
#include "platform/gdiplus/PictureHead.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/base/WorkControl.h"

#include <QBuffer>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// Eight bytes without a closing zero, so they are compared and written with an explicit length.
const char kSignature[8] = {char(137), 'P', 'N', 'G', '\r', '\n', char(26), '\n'};

// Whether the codec may make a bitmap of that size: the picture decoder's
// one allocation limit and its reckoning of a PNG of that depth, the same
// whether the picture comes from a file or from a document.
bool BitmapAllowed(quint32 Width, quint32 Height, int Depth)
{
    return TGPImageDecoder::SizeAllowed(Width, Height, PictureHead::PngWorkBytesPerPixel(Depth));
}

[[noreturn]] void Fail(const QString& Text)
{
    // Puts the specific text under the common heading. This function does not return, so code
    // after a failed check may rely on what was checked.
    throw EPNGImageException(TPNGImage::ErrorMessage(Text));
}

QString MsgHeader() { return QStringLiteral("Die PNG-Datei hat einen fehlerhaften \"Header\"."); }
QString MsgNoIhdr()
{
    return QStringLiteral("Das PNG-Bild ist bescädigt, das \"IHDR chunk\" ist entwender nicht vorhanden oder "
                          "befindet sich an einer falschen Stelle.");
}
QString MsgNoIdat()
{
    return QStringLiteral("Die aktuelle Datei hat keine Daten und das Bild kann daher nicht geladen werden.");
}
QString MsgUnknownCritical() { return QStringLiteral("Die Datei beinhaltet beinhaltet unbekannte \"Chunks\"."); }
QString MsgCrc() { return QStringLiteral("Die PNG-Datei kann nicht gelesen werden, da sie fehlerhafte Daten enthält."); }
QString MsgInterlace() { return QStringLiteral("Das Bild hat einen unbekannten \"Interlace\"-Modus."); }
QString MsgFilter()
{
    return QStringLiteral("Die Datei kann nicht geladen werden, die sie unbekannte \"Filter-Typen\" verwendet.");
}
QString MsgNoPalette()
{
    return QStringLiteral("Das geladene Bild benötigt eine Farb-Platte, die nicht vorhanden ist.");
}
QString MsgBadPalette() { return QStringLiteral("Die aktuelle Datei hat eine fehlerhafte Farb-Palette."); }
QString MsgColorType()
{
    return QStringLiteral("Die Datei kann nicht geladen werden, da sie einen fehlerhaften \"Farben-Typ\" hat.");
}

quint32 BE32(const char* p)
{
    // Each byte goes through quint8 first: a plain char may be signed, and a byte of 0x80 or more
    // would then spread its sign over the higher bits.
    return quint32(quint8(p[0])) << 24 | quint32(quint8(p[1])) << 16 | quint32(quint8(p[2])) << 8 | quint8(p[3]);
}

void PutBE32(QByteArray& b, quint32 v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void PutBE16(QByteArray& b, quint16 v)
{
    b.append(char(v >> 8)).append(char(v));
}

// The chunk-class registry: the types that have a class of their own.
const std::array<const char*, 7>& ChunkClassTypes()
{
    // ReadChunk refuses critical types that are not in this list. CreateChunk has its own chain of
    // the same names, so a new chunk class must be entered in both places.
    static const std::array<const char*, 7> types = {"IEND", "IHDR", "gAMA", "IDAT", "PLTE", "tEXt", "tRNS"};
    return types;
}

quint8 PaethPredictor(int a, int b, int c)
{
    // The neighbour (left a, above b, upper left c) closest to a + b - c is the prediction; ties
    // go to a, then to b, and reader and writer must agree on that. With a = 10, b = 20 and c =
    // 12, p is 18, the distances are 8, 2 and 6, and 20 is returned.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return quint8(a);
    return pb <= pc ? quint8(b) : quint8(c);
}

// Undoes a row filter in place against the previous (unfiltered) row.
void Unfilter(int Filter, quint8* Row, const quint8* Prior, qsizetype Length, int Bpp)
{
    // Rows are restored from left to right, because the left neighbour must already hold its final
    // value when it is used. The sums wrap modulo 256, which undoes the wrapped differences of the
    // writer.
    switch (Filter) {
    case 0:
        break;
    case 1:
        // The first pixel has no left neighbour, which counts as zero, so its bytes are already
        // final.
        for (qsizetype i = Bpp; i < Length; ++i)
            Row[i] = quint8(Row[i] + Row[i - Bpp]);
        break;
    case 2:
        for (qsizetype i = 0; i < Length; ++i)
            Row[i] = quint8(Row[i] + Prior[i]);
        break;
    case 3:
        for (qsizetype i = 0; i < Length; ++i) {
            const int left = i >= Bpp ? Row[i - Bpp] : 0;
            // The sum is formed as int, so it cannot wrap before it is halved: left 200 and above
            // 101 add 150.
            Row[i] = quint8(Row[i] + ((left + Prior[i]) >> 1));
        }
        break;
    case 4:
        for (qsizetype i = 0; i < Length; ++i) {
            const int left = i >= Bpp ? Row[i - Bpp] : 0;
            const int upLeft = i >= Bpp ? Prior[i - Bpp] : 0;
            Row[i] = quint8(Row[i] + PaethPredictor(left, Prior[i], upLeft));
        }
        break;
    default:
        Fail(MsgFilter());
    }
}

// Inflates the image data piece by piece as rows are asked for.
class TInflater
{
public:
    explicit TInflater(const QByteArray& Data)
    {
        std::memset(&FStream, 0, sizeof FStream);
        // zlib reads straight from the array's buffer, so Data must outlive this object and stay
        // unchanged. The const_cast only serves zlib's pointer type.
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.constData()));
        FStream.avail_in = uInt(Data.size());
        if (inflateInit(&FStream) != Z_OK)
            Fail(MsgCrc());
    }
    ~TInflater() { inflateEnd(&FStream); }
    // A copy would share zlib's inner state and release it a second time.
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    // Fills Length bytes; damaged or too short data fail.
    void Read(quint8* Out, qsizetype Length)
    {
        FStream.next_out = Out;
        FStream.avail_out = uInt(Length);
        // One call may deliver fewer bytes than asked for, so inflate is called until the output
        // is full. The stream keeps its place between calls, so the next Read goes on where this
        // one stopped.
        while (FStream.avail_out > 0) {
            const int rc = inflate(&FStream, Z_NO_FLUSH);
            // A stream that ends exactly as the output fills is complete; one that ends earlier
            // holds fewer rows than the header promised.
            if (rc == Z_STREAM_END && FStream.avail_out > 0)
                Fail(MsgCrc());
            if (rc != Z_OK && rc != Z_STREAM_END)
                Fail(MsgCrc());
            // All input was handed over in the constructor, so once it is used up the bytes still
            // owed can never arrive.
            if (rc == Z_OK && FStream.avail_in == 0 && FStream.avail_out > 0)
                Fail(MsgCrc());
        }
    }

private:
    z_stream FStream;
};

// Collects the zlib stream of the image data.
class TDeflater
{
public:
    TDeflater()
    {
        std::memset(&FStream, 0, sizeof FStream);
        if (deflateInit(&FStream, Z_DEFAULT_COMPRESSION) != Z_OK)
            Fail(MsgCrc());
    }
    ~TDeflater() { deflateEnd(&FStream); }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    void Write(const quint8* In, qsizetype Length, bool Finish = false)
    {
        // The input is used up before Write returns, so the caller may reuse its row buffer. zlib
        // may still hold back compressed bytes, and Out is complete only after a call with Finish.
        FStream.next_in = const_cast<Bytef*>(In);
        FStream.avail_in = uInt(Length);
        for (;;) {
            quint8 buffer[65536];
            FStream.next_out = buffer;
            FStream.avail_out = sizeof buffer;
            const int rc = deflate(&FStream, Finish ? Z_FINISH : Z_NO_FLUSH);
            Out.append(reinterpret_cast<const char*>(buffer), qsizetype(sizeof buffer - FStream.avail_out));
            // A completely filled buffer can mean that more output is waiting, so without Finish
            // the loop ends only when the input is taken and room was left. With Finish it runs on
            // to the end of the stream.
            if (rc == Z_STREAM_END || (!Finish && FStream.avail_in == 0 && FStream.avail_out > 0))
                break;
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                Fail(MsgCrc());
        }
    }
    QByteArray Out;

private:
    z_stream FStream;
};

struct TPass
{
    // Where a pass begins and how far apart its pixels lie, in rows and columns of the whole
    // picture.
    int Row0, Col0, RowStep, ColStep;
};

// The second entry, for example, fills columns 4, 12, 20 and so on of rows 0, 8, 16 and so on.
const TPass kAdam7[7] = {{0, 0, 8, 8}, {0, 4, 8, 8}, {4, 0, 8, 4}, {0, 2, 4, 4},
                         {2, 0, 4, 2}, {0, 1, 2, 2}, {1, 0, 2, 1}};

} // namespace

// ---- chunks -----------------------------------------------------------------

quint32 PngCrc(const char* Bytes, qsizetype Length, quint32 Crc)
{
    static std::array<quint32, 256> table;
    // Builds the table on first use, and only once even when several threads get here together.
    static std::once_flag once;
    std::call_once(once, [] {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    });
    // This inversion undoes the one at the end, so a finished checksum can be passed in as Crc and
    // continued over more bytes. ReadChunk does so to cover type and data, which lie in separate
    // arrays.
    quint32 c = Crc ^ 0xFFFFFFFFu;
    for (qsizetype i = 0; i < Length; ++i)
        c = table[(c ^ quint8(Bytes[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

TChunk::TChunk(TChunkList* List) : List(List) {}

void TChunk::Assign(const TChunk& Source)
{
    // List is not copied: a chunk stays with the list that made it and looks up its header and
    // gamma there.
    Data = Source.Data;
    ChunkType = Source.ChunkType;
}

void TChunk::WriteChunk(QIODevice& Stream, const QByteArray& Bytes) const
{
    QByteArray out;
    // Length, type and checksum take four bytes each beside the data.
    out.reserve(Bytes.size() + 12);
    PutBE32(out, quint32(Bytes.size()));
    out.append(ChunkType.data(), 4);
    out.append(Bytes);
    // The checksum covers the type and the data but not the length field, hence the start at byte
    // 4 and the four bytes more than the data.
    PutBE32(out, PngCrc(out.constData() + 4, Bytes.size() + 4));
    if (Stream.write(out) != out.size())
        Fail(MsgCrc());
}

void TChunk::SaveToStream(QIODevice& Stream)
{
    // Only chunks whose fourth letter is upper case are copied on.
    const char last = ChunkType[3];
    if (last >= 'A' && last <= 'Z')
        WriteChunk(Stream, Data);
}

TChunkIHDR::TChunkIHDR(TChunkList* List) : TChunk(List)
{
    // The accessors read and replace fixed offsets and rely on these 13 bytes. LoadFromStream
    // checks the same size for a header it has read.
    Data = QByteArray(13, '\0');
}

quint32 TChunkIHDR::Width() const { return BE32(Data.constData()); }
quint32 TChunkIHDR::Height() const { return BE32(Data.constData() + 4); }

void TChunkIHDR::SetWidth(quint32 Value)
{
    QByteArray b;
    PutBE32(b, Value);
    Data.replace(0, 4, b);
    TPNGImage* image = List ? List->Image() : nullptr;
    // The bitmap follows the header: it is cropped on the right or padded with zero pixels. When
    // the width is already the same, as in SaveToStream, which passes the bitmap's own, nothing is
    // copied.
    if (image && quint32(image->FBitmap.width()) != Value
        && BitmapAllowed(Value, quint32(std::max(image->FBitmap.height(), 1)), 3))
        image->FBitmap = image->FBitmap.copy(0, 0, int(Value), std::max(image->FBitmap.height(), 0));
}

void TChunkIHDR::SetHeight(quint32 Value)
{
    QByteArray b;
    PutBE32(b, Value);
    Data.replace(4, 4, b);
    TPNGImage* image = List ? List->Image() : nullptr;
    // As in SetWidth, but at the bottom edge.
    if (image && quint32(image->FBitmap.height()) != Value
        && BitmapAllowed(quint32(std::max(image->FBitmap.width(), 1)), Value, 3))
        image->FBitmap = image->FBitmap.copy(0, 0, std::max(image->FBitmap.width(), 0), int(Value));
}

void TChunkIHDR::SaveToStream(QIODevice& Stream)
{
    TPNGImage& image = *List->Image();
    // The image data chunk writes 24-bit rows or palette indexes only, so any other depth, such as
    // the 32 bits AssignImage sets, is converted here. This is one reason why the header must be
    // saved before the image data.
    if (image.FPixelBits != 1 && image.FPixelBits != 4 && image.FPixelBits != 8 && !image.FBitmap.isNull()
        && image.FPixelBits != 24)
        image.SetBitmap(image.FBitmap.convertToFormat(QImage::Format_RGB888), 24);
    // The size is taken from the bitmap, whatever the header said before; a null bitmap gives
    // zero.
    SetWidth(quint32(std::max(0, image.FBitmap.width())));
    SetHeight(quint32(std::max(0, image.FBitmap.height())));
    // Whatever colour type was read, the picture goes out as palette (3) or as true colour with 8
    // bits a channel (2). A grey picture was given a grey colour table on loading and is therefore
    // written as a palette picture.
    if (image.FPixelBits == 1 || image.FPixelBits == 4 || image.FPixelBits == 8) {
        SetColorType(3);
        SetBitDepth(quint8(image.FPixelBits));
    } else {
        SetColorType(2);
        SetBitDepth(8);
    }
    Data[10] = 0;
    Data[11] = 0;
    // The image data goes out row after row, so the header promises no
    // Adam7 passes, whatever the picture was read with.
    image.Interlacing = 0;
    SetInterlaceMethod(0);
    WriteChunk(Stream, Data);
}

TChunkGAMA::TChunkGAMA(TChunkList* List) : TChunk(List)
{
    Data = QByteArray(4, '\0');
    // The chunk stores the gamma times 100000, so a new one starts at 1.0.
    SetGamma(100000);
}

// Too few bytes count as gamma zero, for which Loaded leaves the samples unchanged.
quint32 TChunkGAMA::Gamma() const { return Data.size() >= 4 ? BE32(Data.constData()) : 0; }

void TChunkGAMA::SetGamma(quint32 Value)
{
    QByteArray b;
    PutBE32(b, Value);
    Data = b;
}

void TChunkGAMA::Loaded()
{
    // Only the first gamma chunk counts: the tables are made for it alone.
    if (List && List->FirstOfType("gAMA") != this)
        return;
    const double g = Gamma() / 100000.0;
    ReadTable.fill(0);
    WriteTable.fill(0);
    for (int i = 0; i < 256; ++i) {
        // a zero or absurd gamma leaves the samples as they are
        const double v = g > 0 && std::isfinite(g) ? 255.0 * std::pow(i / 255.0, 1.0 / (g * 2.2)) : double(i);
        // With a stored gamma of 100000 the exponent is 1 / 2.2, and sample 64 becomes 136. With
        // 45455 the exponent is almost exactly 1 and the samples stay as they are.
        ReadTable[size_t(i)] = quint8(std::clamp(std::lround(v), 0L, 255L));
    }
    // The way back for saving: where several samples were read as the same value, the largest of
    // them is written.
    for (int i = 0; i < 256; ++i)
        WriteTable[ReadTable[size_t(i)]] = quint8(i);
}

void TChunkGAMA::Assign(const TChunk& Source)
{
    TChunk::Assign(Source);
    // TPNGImage::Assign does not call Loaded on the copied chunks, so the tables must come along
    // with the data.
    if (const auto* g = dynamic_cast<const TChunkGAMA*>(&Source)) {
        ReadTable = g->ReadTable;
        WriteTable = g->WriteTable;
    }
}

TChunkTEXT::TChunkTEXT(TChunkList* List) : TChunk(List)
{
    Data = QByteArray(2, '\0');
}

void TChunkPLTE::SaveToStream(QIODevice& Stream)
{
    const TPNGImage& image = *List->Image();
    // The palette is rebuilt from the bitmap's colour table and not from the bytes once read. A
    // bitmap without a colour table writes no chunk at all.
    const QList<QRgb> colors = image.Bitmap().colorTable();
    if (colors.isEmpty())
        return;
    const TChunkGAMA* gamma = List->First<TChunkGAMA>();
    QByteArray bytes;
    for (QRgb c : colors) {
        // The colours went through ReadTable when they were loaded, so they go back through
        // WriteTable here.
        for (int v : {qRed(c), qGreen(c), qBlue(c)})
            bytes.append(char(gamma ? gamma->WriteTable[size_t(v)] : quint8(v)));
    }
    Data = bytes;
    WriteChunk(Stream, Data);
}

void TChunkTRNS::SaveToStream(QIODevice& Stream)
{
    const TPNGImage& image = *List->Image();
    const TChunkIHDR* header = List->First<TChunkIHDR>();
    // The colour type seen here is the one being saved, because the header chunk stands first in
    // the list and has already set it. Palette pictures write no such chunk.
    if (!header || header->ColorType() != 2)
        return;
    QByteArray bytes;
    // Each sample takes two bytes with the value in the low one: 255 is written as 00 FF.
    // LoadFromStream reads it back from the low byte when the depth is 8.
    PutBE16(bytes, quint16(qRed(image.TransparentColor)));
    PutBE16(bytes, quint16(qGreen(image.TransparentColor)));
    PutBE16(bytes, quint16(qBlue(image.TransparentColor)));
    Data = bytes;
    WriteChunk(Stream, Data);
}

// ---- decoding ---------------------------------------------------------------

void TChunkIDAT::Loaded()
{
    // This runs after the whole stream has been read, so Data already holds the pieces of all
    // image data chunks joined together.
    TPNGImage& image = *List->Image();
    const TChunkIHDR* header = List->First<TChunkIHDR>();
    if (!header)
        Fail(MsgNoIhdr());
    const TChunkGAMA* gamma = List->First<TChunkGAMA>();
    const int type = header->ColorType(), depth = header->BitDepth();
    // Colour samples and palette entries pass through the gamma table. Pixels kept as indexes must
    // not, since the colours they point to have already been through it.
    auto g = [&](int v) { return gamma ? gamma->ReadTable[size_t(v)] : quint8(v); };

    // Pixel format of the bitmap; combinations the format does not know are
    // refused as a wrong colour type.
    int channels = 0, pixelBits = 0;
    switch (type) {
    case 0:
        channels = 1;
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
            Fail(MsgColorType());
        break;
    case 3:
        channels = 1;
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
            Fail(MsgColorType());
        break;
    case 4:
        // The alpha sample counts towards the length of a row, but putRow keeps only the grey; the
        // same holds for the fourth channel of type 6.
        channels = 2;
        if (depth != 8 && depth != 16)
            Fail(MsgColorType());
        break;
    case 2:
        channels = 3;
        if (depth != 8 && depth != 16)
            Fail(MsgColorType());
        break;
    case 6:
        channels = 4;
        if (depth != 8 && depth != 16)
            Fail(MsgColorType());
        break;
    default:
        Fail(MsgColorType());
    }
    // Depths without a bitmap form of their own are moved to the next one: 2 bits are widened to
    // 4, and of 16 bits only the high byte is kept.
    if (type == 2 || type == 6)
        pixelBits = 24;
    else
        pixelBits = depth == 1 ? 1 : (depth <= 4 ? 4 : 8);

    // The palette: a grey ramp for grey pictures, PLTE for palette pictures.
    QList<QRgb> palette;
    if (type == 0 || type == 4) {
        // Only the high byte of a 16-bit grey is used, so 256 entries serve it too. At depth 4 the
        // ramp has 16 entries in steps of 17: 0, 17, 34 and on to 255.
        const int n = depth == 16 ? 256 : 1 << depth;
        for (int i = 0; i < n; ++i) {
            const int v = g(i * 255 / (n - 1));
            palette.append(qRgb(v, v, v));
        }
    } else if (type == 3) {
        const int plte = List->IndexOfType("PLTE");
        if (plte < 0)
            Fail(MsgNoPalette());
        const QByteArray& p = List->Item(plte)->Data;
        if (p.size() % 3 != 0)
            Fail(MsgBadPalette());
        // Entries after the 256th are ignored, as no index byte can reach them. A palette that is
        // too short is filled up with black below, so that an index beyond its end still finds a
        // colour.
        for (qsizetype i = 0; i + 2 < p.size() && palette.size() < 256; i += 3)
            palette.append(qRgb(g(quint8(p[i])), g(quint8(p[i + 1])), g(quint8(p[i + 2]))));
    }
    if (depth == 2) {
        // the 2-bit values are stretched to 4 bits (0, 5, 10, 15): the first
        // four entries repeat so that every stretched value finds its colour,
        // however many entries the palette has
        while (palette.size() < 4)
            palette.append(qRgb(0, 0, 0));
        palette.resize(4);
        // The stored value 2 becomes index 10, and 10 % 4 leads back to entry 2.
        for (int i = 4; i < 16; ++i)
            palette.append(palette[i % 4]);
    }

    const quint32 width = header->Width(), height = header->Height();
    if (width == 0 || height == 0)
        Fail(MsgCrc());
    // Refused at once, before the data is inflated or anything allocated.
    if (!BitmapAllowed(width, height, depth))
        throw TGPImageDecoder::EPictureTooLarge(TGPImageDecoder::MsgTooLarge(width, height));
    // zlib packs at most about 1032 bytes into one: image data that cannot
    // hold the rows the header promises is damaged, and nothing is allocated
    // for it.
    const quint64 rowLength = (quint64(depth) * width * quint64(channels) + 7) / 8 + 1;
    // An 8-bit grey picture of 1000 x 1000 needs 1001 bytes a row with the filter byte, 1001000 in
    // all. With 900 bytes of data the limit is 929824, so it is refused.
    if (rowLength * height > quint64(Data.size()) * 1032 + 1024)
        Fail(MsgCrc());
    const int interlace = header->InterlaceMethod();
    if (interlace != 0 && interlace != 1)
        Fail(MsgInterlace());
    // Fitted into a smaller bound, the rows of a picture stored row by row
    // are decoded one at a time into a bitmap of one row and averaged into
    // the fitted picture: the whole bitmap is never made.
    const QSize whole{int(width), int(height)};
    const QSize bound = image.ScaledBound;
    // Adam7 passes do not deliver the rows from top to bottom, so an interlaced picture is decoded
    // whole, as is one that already fits the bound.
    const bool scaled = interlace == 0 && bound.isValid() && !bound.isEmpty()
        && (whole.width() > bound.width() || whole.height() > bound.height());
    // A picture of 4000 x 10 fitted into 100 x 100 would come out 0 rows high; expandedTo keeps at
    // least one pixel each way.
    const QSize fitted = scaled ? whole.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : whole;
    QImage bitmap(int(width), scaled ? 1 : int(height),
                  pixelBits == 24 ? QImage::Format_RGB888 : QImage::Format_Indexed8);
    if (bitmap.isNull())
        Fail(MsgCrc());
    // A new QImage has undefined pixels, and the picture owns this bitmap before the rows are
    // read, so a failure halfway must not leave random content in it.
    bitmap.fill(0);
    if (pixelBits != 24) {
        // every index a row can hold has a colour
        while (palette.size() < (1 << std::min(pixelBits, 8)))
            palette.append(qRgb(0, 0, 0));
        bitmap.setColorTable(palette);
    }
    // the bitmap is handed over, not shared, so that writing its rows never
    // copies it
    image.FBitmap = std::move(bitmap);
    image.FPixelBits = pixelBits;
    QImage& out = image.FBitmap;

    // The sums of the colours of the source pixels that fall into each
    // pixel of the fitted picture's current row.
    QImage fittedPicture;
    std::vector<quint64> sums;
    std::vector<quint32> counts, column;
    int fittedRow = 0;
    if (scaled) {
        fittedPicture = QImage(fitted, QImage::Format_RGB32);
        if (fittedPicture.isNull())
            Fail(MsgCrc());
        sums.assign(size_t(fitted.width()) * 3, 0);
        counts.assign(size_t(fitted.width()), 0);
        column.resize(width);
        // Which fitted column each source column falls into, worked out once for all rows. With 10
        // columns fitted into 4, columns 0 to 2 go to 0, 3 and 4 to 1, 5 to 7 to 2, and 8 and 9 to
        // 3.
        for (quint32 x = 0; x < width; ++x)
            column[x] = quint32(quint64(x) * quint64(fitted.width()) / width);
    }
    // Writes the averages of the finished row and clears the sums for the next one. The divisor is
    // at least 1, so a column without pixels gives black and no division by zero.
    auto flushFitted = [&] {
        auto* line = reinterpret_cast<QRgb*>(fittedPicture.scanLine(fittedRow));
        for (int x = 0; x < fitted.width(); ++x) {
            const quint64 n = std::max<quint32>(counts[size_t(x)], 1);
            const quint64* sum = &sums[size_t(x) * 3];
            line[x] = qRgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
        }
        std::fill(sums.begin(), sums.end(), 0);
        std::fill(counts.begin(), counts.end(), 0);
    };
    auto foldRow = [&](quint32 y) {
        const int row = int(quint64(y) * quint64(fitted.height()) / height);
        // Source rows come from top to bottom, so a new target row means that the one before has
        // all its pixels. The last one has no successor and is flushed after the loop over the
        // rows.
        if (row != fittedRow) {
            flushFitted();
            fittedRow = row;
        }
        const uchar* line = out.constScanLine(0);
        const QList<QRgb> table = out.colorTable();
        for (quint32 x = 0; x < width; ++x) {
            quint64* sum = &sums[size_t(column[x]) * 3];
            if (pixelBits == 24) {
                sum[0] += line[x * 3];
                sum[1] += line[x * 3 + 1];
                sum[2] += line[x * 3 + 2];
            } else {
                // The average is taken over colours, because the mean of two palette indexes says
                // nothing about the colour between them.
                const QRgb c = table[line[x]];
                sum[0] += quint64(qRed(c));
                sum[1] += quint64(qGreen(c));
                sum[2] += quint64(qBlue(c));
            }
            ++counts[column[x]];
        }
    };

    // How many bytes back the filters find the same byte of the pixel to the left: 6 for 16-bit
    // true colour, and 1 where several pixels share a byte.
    const int bpp = std::max(1, depth * channels / 8);
    TInflater inflater(Data);
    std::vector<quint8> current, previous;

    // Converts row bytes into pixels of the bitmap at (X0 + i * Step, Y).
    auto putRow = [&](const quint8* row, quint32 count, int y, int x0, int step) {
        uchar* line = out.scanLine(y);
        for (quint32 i = 0; i < count; ++i) {
            const qsizetype x = x0 + qsizetype(i) * step;
            if (type == 2 || type == 6) {
                const qsizetype at = qsizetype(i) * channels * (depth / 8);
                const int k = depth / 8; // high byte first
                line[x * 3] = g(row[at]);
                line[x * 3 + 1] = g(row[at + k]);
                line[x * 3 + 2] = g(row[at + 2 * k]);
            } else if (type == 4) {
                line[x] = row[qsizetype(i) * 2 * (depth / 8)];
            } else if (depth == 16) {
                line[x] = row[qsizetype(i) * 2];
            } else if (depth == 8) {
                line[x] = row[i];
            } else {
                const quint32 bit = i * quint32(depth);
                // The leftmost pixel sits in the highest bits. At depth 2 pixel 5 starts at bit
                // 10, so byte 1 is shifted right by 4 and masked with 3.
                const int v = (row[bit / 8] >> (8 - depth - int(bit % 8))) & ((1 << depth) - 1);
                line[x] = quint8(depth == 2 ? v * 5 : v);
            }
        }
    };

    auto rowBytes = [&](quint32 w) -> qsizetype {
        // Rounded up to whole bytes and without the filter byte: 10 pixels of 1 bit take 2 bytes.
        const quint64 bits = quint64(depth) * w * quint64(channels);
        return qsizetype((bits + 7) / 8);
    };

    if (interlace == 0) {
        const qsizetype length = rowBytes(width);
        current.assign(size_t(length), 0);
        // The filters treat the row above the first one as all zeros.
        previous.assign(size_t(length), 0);
        for (quint32 y = 0; y < height; ++y) {
            quint8 filter = 0;
            inflater.Read(&filter, 1);
            inflater.Read(current.data(), length);
            Unfilter(filter, current.data(), previous.data(), length, bpp);
            if ((y & 63) == 0) {
                TWorkScope::StopHere();
                TWorkScope::Tell(y, height);
            }
            // When fitting, each row overwrites the only row of the bitmap, from which foldRow
            // adds it up before the next one comes.
            putRow(current.data(), width, scaled ? 0 : int(y), 0, 1);
            if (scaled)
                foldRow(y);
            // The restored row becomes the prior row of the next; only the buffers change places,
            // no bytes are copied.
            std::swap(current, previous);
            // Decoding reports the second half of the progress, 50 to 99; LoadFromStream has used
            // the first half for reading the chunks.
            if (image.OnProgress)
                image.OnProgress(1, QStringLiteral("Drawing..."), int(50 + qint64(y) * 100 / height / 2));
        }
        if (scaled) {
            flushFitted();
            // The fitted picture takes the place of the one-row working bitmap. Its pixels are
            // averaged colours, so no colour table is needed any more.
            image.FBitmap = std::move(fittedPicture);
            image.FPixelBits = 24;
        }
    } else {
        for (int p = 0; p < 7; ++p) {
            const TPass& pass = kAdam7[p];
            // A small picture has no pixels in some passes. Such a pass has no bytes in the
            // stream, not even filter bytes, so reading a row for it would put all later passes
            // out of step.
            if (quint32(pass.Col0) >= width || quint32(pass.Row0) >= height)
                continue;
            // The pixels this pass has in a row, rounded up: a width of 10 with first column 4 and
            // step 8 gives (10 - 4 + 7) / 8 = 1, the pixel in column 4.
            const quint32 pw = (width - quint32(pass.Col0) + quint32(pass.ColStep) - 1) / quint32(pass.ColStep);
            const qsizetype length = rowBytes(pw);
            current.assign(size_t(length), 0);
            // Each pass is filtered like a picture of its own, so its first row again has zeros
            // above it.
            previous.assign(size_t(length), 0);
            for (quint32 y = quint32(pass.Row0); y < height; y += quint32(pass.RowStep)) {
                quint8 filter = 0;
                inflater.Read(&filter, 1);
                inflater.Read(current.data(), length);
                Unfilter(filter, current.data(), previous.data(), length, bpp);
                if ((y & 63) == 0)
                    TWorkScope::StopHere();
                putRow(current.data(), pw, int(y), pass.Col0, pass.ColStep);
                std::swap(current, previous);
            }
            if (image.OnProgress)
                image.OnProgress(1, QStringLiteral("Drawing..."), 50 + (100 * p / 6) / 2);
        }
    }
}

// ---- encoding ---------------------------------------------------------------

void TChunkIDAT::SaveToStream(QIODevice& Stream)
{
    TPNGImage& image = *List->Image();
    image.Interlacing = 0;
    const TChunkGAMA* gamma = List->First<TChunkGAMA>();
    // The header chunk must have been saved before: this code expects three bytes per pixel at 24
    // bits and otherwise one index byte per pixel, whatever the depth to be written.
    const QImage& bitmap = image.FBitmap;
    const int bits = image.FPixelBits;
    const int width = std::max(0, bitmap.width()), height = std::max(0, bitmap.height());
    const int bpp = bits == 24 ? 3 : 1;
    // Indexes are packed for the stream: 10 pixels of 4 bits take 5 bytes.
    const qsizetype length = bits == 24 ? qsizetype(width) * 3 : (qsizetype(width) * bits + 7) / 8;

    std::vector<quint8> raw(static_cast<size_t>(length)), prior(static_cast<size_t>(length), 0);
    std::array<std::vector<quint8>, 5> filtered;
    // One byte longer than the row, because the number of the filter goes in front of it.
    for (auto& f : filtered)
        f.assign(size_t(length) + 1, 0);
    // Bit f of the set allows filter type f.
    const quint8 set = image.EncodeFilter();
    TDeflater deflater;

    // Positions from the fifth byte on that end a run of five equal bytes.
    auto runs = [&](const std::vector<quint8>& row) {
        int count = 0;
        // Position 0 is the filter number and must not count as part of a run, so the first full
        // run covers positions 1 to 5. Six equal bytes at positions 1 to 6 count as 2.
        for (qsizetype i = 5; i <= length; ++i) {
            const quint8 b = row[size_t(i)];
            if (row[size_t(i) - 1] == b && row[size_t(i) - 2] == b && row[size_t(i) - 3] == b && row[size_t(i) - 4] == b)
                ++count;
        }
        return count;
    };

    for (int y = 0; y < height; ++y) {
        if ((y & 63) == 0) {
            TWorkScope::StopHere();
            TWorkScope::Tell(y, height);
        }
        const uchar* line = bitmap.constScanLine(y);
        if (bits == 24) {
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k) {
                    const quint8 v = line[x * 3 + k];
                    raw[size_t(x) * 3 + size_t(k)] = gamma ? gamma->WriteTable[v] : v;
                }
        } else if (bits == 8) {
            std::memcpy(raw.data(), line, size_t(length));
        } else {
            // The pixels are added with OR, and after the swap the buffer still holds an older
            // row, so it must be cleared first.
            std::fill(raw.begin(), raw.end(), 0);
            for (int x = 0; x < width; ++x) {
                // The mask keeps a larger index from spilling into the bits of the neighbouring
                // pixel.
                const int v = line[x] & ((1 << bits) - 1);
                const int bit = x * bits;
                // At 4 bits pixel 3 starts at bit 12 and lands unshifted in the low half of byte
                // 1; pixel 2 is shifted by 4 into the high half.
                raw[size_t(bit / 8)] |= quint8(v << (8 - bits - bit % 8));
            }
        }
        for (int f = 0; f < 5; ++f) {
            if (!(set & (1 << f)))
                continue;
            std::vector<quint8>& o = filtered[size_t(f)];
            o[0] = quint8(f);
            // The predictions use the unfiltered bytes of this row and the one above, because
            // Unfilter has those back when it needs them.
            for (qsizetype i = 0; i < length; ++i) {
                const int left = i >= bpp ? raw[size_t(i - bpp)] : 0;
                const int up = prior[size_t(i)];
                const int upLeft = i >= bpp ? prior[size_t(i - bpp)] : 0;
                int predicted = 0;
                switch (f) {
                case 1: predicted = left; break;
                case 2: predicted = up; break;
                case 3: predicted = (left + up) / 2; break;
                case 4: predicted = PaethPredictor(left, up, upLeft); break;
                default: break;
                }
                // The difference wraps modulo 256 and so does the sum in Unfilter: 5 predicted as
                // 250 is stored as 11, and 250 + 11 gives 5 again.
                o[size_t(i) + 1] = quint8(raw[size_t(i)] - predicted);
            }
        }
        int choice = 0;
        if (set != 1) {
            int best = 0;
            for (int f = 0; f < 5; ++f) {
                if (!(set & (1 << f)))
                    continue;
                const int count = runs(filtered[size_t(f)]);
                // The row with the most runs of equal bytes wins, as runs compress well; on a tie
                // the filter tried first stays.
                if (count > best) {
                    best = count;
                    choice = f;
                }
            }
        }
        deflater.Write(filtered[size_t(choice)].data(), length + 1);
        // The raw row, not the filtered one, is what the next row is predicted from.
        std::swap(raw, prior);
        if (image.OnProgress)
            image.OnProgress(2, QString(), height ? int(qint64(y) * 100 / height) : 100);
    }
    // Closes the zlib stream and brings out what the compressor still holds. Only then can the
    // data be written as one single chunk, with its length in front.
    deflater.Write(nullptr, 0, true);
    Data = deflater.Out;
    WriteChunk(Stream, Data);
}

// ---- registry and list ------------------------------------------------------

bool IsRegisteredChunkType(const QByteArray& Type)
{
    for (const char* t : ChunkClassTypes())
        if (Type == t)
            return true;
    return false;
}

QByteArray RegisteredChunkType(int Index)
{
    if (Index < 0 || Index >= int(ChunkClassTypes().size()))
        Fail(QStringLiteral("Der \"chunk class index\" liegt außerhalb des erlaubeten Bereiches."));
    return QByteArray(ChunkClassTypes()[size_t(Index)]);
}

std::unique_ptr<TChunk> CreateChunk(const QByteArray& Type, TChunkList* List)
{
    std::unique_ptr<TChunk> chunk;
    if (Type == "IHDR")
        chunk = std::make_unique<TChunkIHDR>(List);
    else if (Type == "IEND")
        chunk = std::make_unique<TChunkIEND>(List);
    else if (Type == "gAMA")
        chunk = std::make_unique<TChunkGAMA>(List);
    else if (Type == "IDAT")
        chunk = std::make_unique<TChunkIDAT>(List);
    else if (Type == "PLTE")
        chunk = std::make_unique<TChunkPLTE>(List);
    else if (Type == "tEXt")
        chunk = std::make_unique<TChunkTEXT>(List);
    else if (Type == "tRNS")
        chunk = std::make_unique<TChunkTRNS>(List);
    else
        chunk = std::make_unique<TChunk>(List);
    // The type is set after construction, so the constructors cannot rely on it. No more than four
    // bytes are taken, and a shorter name is not read beyond its end.
    std::memcpy(chunk->ChunkType.data(), Type.constData(), std::min<qsizetype>(4, Type.size()));
    return chunk;
}

TChunk* TChunkList::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        Fail(QStringLiteral("Der \"chunk index\" liegt außerhalb des erlaubeten Bereiches."));
    // The list keeps ownership; the pointer is valid only as long as the chunk stays in the list.
    return FItems[size_t(Index)].get();
}

namespace {

quint32 TypeKey(const char* Type)
{
    // The four letters packed into one number, the key of FFirst.
    return BE32(Type);
}

} // namespace

TChunk* TChunkList::FirstOfType(const QByteArray& Type) const
{
    if (Type.size() != 4)
        return nullptr;
    // FFirst spares a walk through the list. It holds plain pointers, so whatever changes FItems
    // must bring it up to date.
    const auto it = FFirst.find(TypeKey(Type.constData()));
    return it == FFirst.end() ? nullptr : it->second;
}

void TChunkList::Reindex()
{
    FFirst.clear();
    // try_emplace leaves an existing entry alone, so walking from the front keeps the first chunk
    // of each type.
    for (const auto& c : FItems)
        FFirst.try_emplace(TypeKey(c->ChunkType.data()), c.get());
}

int TChunkList::IndexOfType(const QByteArray& Type) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->Type() == Type)
            return i;
    return -1;
}

TChunk* TChunkList::Add(const QByteArray& Type)
{
    FItems.push_back(CreateChunk(Type, this));
    TChunk* chunk = FItems.back().get();
    // A chunk at the end cannot come before another of its type, so one attempt to enter it is
    // enough and no rebuild is needed.
    FFirst.try_emplace(TypeKey(chunk->ChunkType.data()), chunk);
    return chunk;
}

TChunk* TChunkList::Insert(int Index, const QByteArray& Type)
{
    // An index outside the list is moved to the nearest end, where Item would throw.
    Index = std::clamp(Index, 0, Count());
    TChunk* chunk = FItems.insert(FItems.begin() + Index, CreateChunk(Type, this))->get();
    Reindex();
    return chunk;
}

void TChunkList::Move(int From, int To)
{
    // Called only for their range checks: both indexes are proved before anything is taken out, so
    // a bad one leaves the list unchanged.
    Item(From);
    Item(To);
    auto chunk = std::move(FItems[size_t(From)]);
    FItems.erase(FItems.begin() + From);
    // To is the position in the finished list: moving 1 to 3 in A B C D gives A C D B.
    FItems.insert(FItems.begin() + To, std::move(chunk));
    Reindex();
}

void TChunkList::Remove(TChunk* Chunk)
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& c) { return c.get() == Chunk; });
    if (it == FItems.end())
        Fail(QStringLiteral("Die Funktion kann nicht ausgeführt werden, da das angegebene \"Chunk\" unbekannt ist."));
    // This destroys the chunk, so the index is rebuilt at once; FFirst could otherwise still point
    // to it.
    FItems.erase(it);
    Reindex();
}

TChunk* TChunkList::ReadChunk(QIODevice& Stream)
{
    char head[8];
    if (Stream.read(head, 8) != 8)
        Fail(MsgCrc());
    const quint32 length = BE32(head);
    const QByteArray type(head + 4, 4);
    // A length beyond what the stream still holds is damage: nothing is
    // allocated for it.
    const qint64 left = Stream.isSequential() ? qint64(1) << 31 : Stream.size() - Stream.pos();
    // The 4 bytes more are the checksum behind the data. A sequential device cannot tell what is
    // left, so 2 GB are assumed, and the comparison after reading catches data that end too soon.
    if (length > 0x7FFFFFFFu || qint64(length) + 4 > left)
        Fail(MsgCrc());
    // Bit 0x20 separates lower from upper case letters, and an upper case first letter marks a
    // chunk the reader must understand. Unknown chunks with a lower case one are kept as plain
    // TChunk.
    const bool critical = (quint8(type[0]) & 0x20) == 0;
    if (critical && !IsRegisteredChunkType(type))
        Fail(MsgUnknownCritical());
    // Pieces of image data do not count towards the limit, since they add no chunk to the list
    // after the first.
    if (type != "IDAT" && ++FRead > PictureHead::MaxPngChunks)
        Fail(MsgCrc());
    const QByteArray data = Stream.read(length);
    char crcBytes[4];
    if (data.size() != qsizetype(length) || Stream.read(crcBytes, 4) != 4)
        Fail(MsgCrc());
    const quint32 crc = PngCrc(data.constData(), data.size(), PngCrc(type.constData(), 4));
    if (crc != BE32(crcBytes))
        Fail(MsgCrc());
    if (type == "IDAT") {
        // Further image data is appended to the first such chunk in the order read, because all
        // pieces form one zlib stream. The caller then gets that chunk back and not a new one.
        if (TChunk* idat = FirstOfType("IDAT")) {
            idat->Data.append(data);
            return idat;
        }
    }
    TChunk* chunk = Add(type);
    chunk->Data = data;
    return chunk;
}

// ---- the picture ------------------------------------------------------------

TPNGImage::TPNGImage() : FChunks(this)
{
    ResetChunks();
}

TPNGImage::~TPNGImage() = default;

QString TPNGImage::ErrorMessage(const QString& Specific)
{
    return QStringLiteral("Portable Network Graphics format handler error") + QStringLiteral("\r\n\r\n") + Specific;
}

void TPNGImage::ResetChunks()
{
    FChunks.Clear();
    // The cast holds because CreateChunk makes a TChunkIHDR for this name. Depth and colour type
    // are only starting values, which the header replaces from the bitmap when it is saved.
    auto* header = static_cast<TChunkIHDR*>(FChunks.Add("IHDR"));
    header->SetBitDepth(2);
    header->SetColorType(3);
    FBitmap.setColorTable({});
    FChunks.Add("IDAT");
    FChunks.Add("IEND");
}

void TPNGImage::SetBitmap(const QImage& Bitmap, int PixelBits)
{
    // The two belong together: PixelBits is the depth to be saved, not the bitmap's own. A 1-bit
    // picture still holds one index byte per pixel.
    FBitmap = Bitmap;
    FPixelBits = PixelBits;
}

void TPNGImage::AssignImage(const QImage& Image)
{
    // One-bit bitmaps are unpacked, because the encoder reads one byte for each index.
    if (Image.format() == QImage::Format_Mono || Image.format() == QImage::Format_MonoLSB) {
        SetBitmap(Image.convertToFormat(QImage::Format_Indexed8), 1);
    } else if (Image.format() == QImage::Format_Indexed8) {
        // The smallest depth that holds the colour table: 2 colours take 1 bit, 5 take 4 bits, 17
        // take 8.
        SetBitmap(Image, Image.colorCount() <= 2 ? 1 : (Image.colorCount() <= 16 ? 4 : 8));
    } else if (Image.format() == QImage::Format_RGB888) {
        SetBitmap(Image, 24);
    } else {
        // Any alpha channel is dropped here; the header chunk turns the 32 bits into 24 when the
        // picture is saved.
        SetBitmap(Image.convertToFormat(QImage::Format_RGB32), 32);
    }
}

void TPNGImage::Assign(const TPNGImage& Source)
{
    // Assigning a picture to itself would clear the very chunks that are to be copied.
    if (&Source == this)
        return;
    FChunks.Clear();
    for (int i = 0; i < Source.FChunks.Count(); ++i) {
        const TChunk* from = Source.FChunks.Item(i);
        // New chunks are made instead of taking over the old ones, since each must belong to this
        // list and find this picture through it.
        TChunk* to = FChunks.Add(from->Type());
        to->Assign(*from);
    }
    FEncodeFilter = Source.FEncodeFilter;
    Interlacing = Source.Interlacing;
    FBitmap = Source.FBitmap;
    FPixelBits = Source.FPixelBits;
    Transparent = Source.Transparent;
    TransparentColor = Source.TransparentColor;
}

QImage TPNGImage::ToImage() const
{
    QImage result = FBitmap.convertToFormat(Transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (Transparent && !result.isNull()) {
        // The key has alpha 0. Converted pixels are opaque, so only the colour is compared, and
        // storing the key in a match keeps its colour but makes it fully transparent.
        const QRgb key = TransparentColor & 0xFFFFFFu;
        for (int y = 0; y < result.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x)
                if ((line[x] & 0xFFFFFFu) == key)
                    line[x] = key;
        }
    }
    return result;
}

void TPNGImage::LoadFromStream(QIODevice& Stream)
{
    ResetChunks();
    FChunks.Clear();
    // A picture loaded earlier into this object must not leave its transparency behind.
    Transparent = false;
    char signature[8];
    if (Stream.read(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0)
        Fail(MsgHeader());
    // A device may report size 0, and the progress below divides by it.
    const qint64 size = std::max<qint64>(1, Stream.size());
    for (;;) {
        // A stream that stops after a whole chunk without IEND is still taken if header and image
        // data are there. Bytes after IEND are not read.
        if (Stream.atEnd())
            break;
        const TChunk* chunk = FChunks.ReadChunk(Stream);
        if (OnProgress)
            OnProgress(0, QStringLiteral("Loading..."), int(Stream.pos() * 100 / size / 2));
        if (chunk->Type() == "IEND")
            break;
    }
    // Must come before the Loaded calls, which read the header at fixed offsets.
    if (FChunks.Count() == 0 || FChunks.Item(0)->Type() != "IHDR" || FChunks.Item(0)->Data.size() != 13)
        Fail(MsgNoIhdr());
    if (FChunks.IndexOfType("IDAT") < 0)
        Fail(MsgNoIdat());
    // A second round, so that a chunk can use any other one, wherever it stood in the stream.
    for (int i = 0; i < FChunks.Count(); ++i)
        FChunks.Item(i)->Loaded();
    const int trns = FChunks.IndexOfType("tRNS");
    const auto* header = FChunks.First<TChunkIHDR>();
    // Only true colour pictures get a transparent colour; for palette and grey pictures the chunk
    // has no effect on the bitmap.
    if (trns >= 0 && header->ColorType() == 2) {
        const QByteArray& d = FChunks.Item(trns)->Data;
        if (d.size() >= 6) {
            auto sample = [&](int i) {
                // Each sample takes two bytes. At depth 16 the high one is used, as putRow does
                // for the pixels; otherwise the value is in the low one, so blue comes from byte
                // 5.
                return header->BitDepth() == 16 ? quint8(d[2 * i]) : quint8(d[2 * i + 1]);
            };
            TransparentColor = qRgb(sample(0), sample(1), sample(2));
            Transparent = true;
        }
    }
}

void TPNGImage::LoadFromData(const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

void TPNGImage::SaveToStream(QIODevice& Stream)
{
    if (Stream.write(kSignature, 8) != 8)
        Fail(MsgCrc());
    if (FChunks.Count() == 0)
        ResetChunks();
    // The header must be first: readers demand it, and saving it prepares the bitmap and colour
    // type for the chunks behind it.
    if (FChunks.Item(0)->Type() != "IHDR")
        FChunks.Insert(0, "IHDR");
    const bool palette = FPixelBits == 1 || FPixelBits == 4 || FPixelBits == 8;
    if (palette && FChunks.IndexOfType("PLTE") < 0)
        FChunks.Insert(1, "PLTE");
    if (Transparent) {
        if (FChunks.IndexOfType("tRNS") < 0)
            FChunks.Insert(1, "tRNS");
    } else {
        // Removing a chunk shifts those after it and there may be several, so the index is looked
        // up afresh each time.
        for (int i = FChunks.IndexOfType("tRNS"); i >= 0; i = FChunks.IndexOfType("tRNS"))
            FChunks.Remove(FChunks.Item(i));
    }
    if (FChunks.IndexOfType("IEND") < 0)
        FChunks.Add("IEND");
    if (FChunks.IndexOfType("IDAT") < 0)
        FChunks.Insert(1, "IDAT");
    for (int i = 0; i < FChunks.Count(); ++i)
        FChunks.Item(i)->SaveToStream(Stream);
}

QByteArray TPNGImage::SaveToData()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return buffer.data();
}

void RegisterPngFormat()
{
    TPictureFormat format;
    format.Name = QStringLiteral("PNG");
    format.Description = QStringLiteral("Portable Network Graphics");
    format.Extensions = {QStringLiteral(".png")};
    format.Decode = [](const QByteArray& bytes) {
        // Failures leave as exceptions carrying the German text, which the registry allows for
        // Decode.
        TPNGImage png;
        png.LoadFromData(bytes);
        return png.ToImage();
    };
    format.DecodeFitted = [](const QByteArray& bytes, QSize bound) {
        TPNGImage png;
        // Must be set before loading, because the fitting happens while the rows are decoded. An
        // interlaced picture, or one that already fits, comes back in its own size.
        png.ScaledBound = bound;
        png.LoadFromData(bytes);
        return png.ToImage();
    };
    format.Recognises = [](const QByteArray& bytes) {
        return bytes.size() >= 8 && std::memcmp(bytes.constData(), kSignature, 8) == 0;
    };
    format.DamagedText = TPNGImage::ErrorMessage(MsgCrc());
    // No signature test and no encoder here: pictures of documents keep their
    // alpha channel and go through the platform's reader and writer; this
    // entry serves loads of "*.png" files by their extension.
    RegisterPictureFormat(format);
}
