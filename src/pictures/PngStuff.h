// The program's own PNG codec. TPNGImage reads every PNG into a bitmap of
// 1, 4, 8 or 24 bits per pixel (alpha channels are dropped, 16-bit samples
// reduced to their high byte) and writes palette bitmaps as palette PNGs and
// everything else as 8-bit RGB. The file's chunks are kept in a chunk list,
// so that ancillary chunks the codec does not interpret survive a load and
// save. It serves loads of "*.png" files by extension (the picture-format
// registry's "PNG" entry); pictures of documents are decoded by the
// platform's reader.
#pragma once
#include "platform/base/Exception.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class TChunkList;
class TPNGImage;

MV_DECLARE_EXCEPTION(EPNGImageException, Exception)

// One chunk: its four-letter type as it stands in the file and its data.
class TChunk
{
public:
    explicit TChunk(TChunkList* List);
    virtual ~TChunk() = default;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    // Called for every chunk once the whole file is read.
    virtual void Loaded() {}
    // Copies data and type.
    virtual void Assign(const TChunk& Source);
    // Writes the chunk; plain chunks whose type's fourth letter is not an
    // upper-case letter are dropped.
    virtual void SaveToStream(QIODevice& Stream);

    QByteArray Type() const { return QByteArray(ChunkType.data(), 4); }

    TChunkList* List;
    QByteArray Data;
    std::array<char, 4> ChunkType{};

protected:
    // Writes length, type, Bytes and CRC.
    void WriteChunk(QIODevice& Stream, const QByteArray& Bytes) const;
};

class TChunkIEND : public TChunk
{
public:
    using TChunk::TChunk;
};

// The header: width, height, bit depth, colour type, compression, filter
// and interlace method.
class TChunkIHDR : public TChunk
{
public:
    explicit TChunkIHDR(TChunkList* List);
    void SaveToStream(QIODevice& Stream) override;

    quint32 Width() const;
    quint32 Height() const;
    quint8 BitDepth() const { return quint8(Data.at(8)); }
    quint8 ColorType() const { return quint8(Data.at(9)); }
    quint8 CompressionMethod() const { return quint8(Data.at(10)); }
    quint8 FilterMethod() const { return quint8(Data.at(11)); }
    quint8 InterlaceMethod() const { return quint8(Data.at(12)); }
    // Setting width or height also resizes the bitmap when it differs.
    void SetWidth(quint32 Value);
    void SetHeight(quint32 Value);
    void SetBitDepth(quint8 Value) { Data[8] = char(Value); }
    void SetColorType(quint8 Value) { Data[9] = char(Value); }
    void SetInterlaceMethod(quint8 Value) { Data[12] = char(Value); }
};

// Gamma x 100000, with the tables that map samples when reading and writing.
class TChunkGAMA : public TChunk
{
public:
    explicit TChunkGAMA(TChunkList* List);
    void Loaded() override;
    void Assign(const TChunk& Source) override;

    quint32 Gamma() const;
    void SetGamma(quint32 Value);
    std::array<quint8, 256> ReadTable{};
    std::array<quint8, 256> WriteTable{};
};

// The compressed image data: decoded when loaded, encoded when saved.
class TChunkIDAT : public TChunk
{
public:
    using TChunk::TChunk;
    void Loaded() override;
    void SaveToStream(QIODevice& Stream) override;
};

class TChunkPLTE : public TChunk
{
public:
    using TChunk::TChunk;
    void SaveToStream(QIODevice& Stream) override;
};

class TChunkTEXT : public TChunk
{
public:
    explicit TChunkTEXT(TChunkList* List);
};

// The transparent colour of RGB pictures.
class TChunkTRNS : public TChunk
{
public:
    using TChunk::TChunk;
    void SaveToStream(QIODevice& Stream) override;
};

// The chunks of a picture in file order.
class TChunkList
{
public:
    explicit TChunkList(TPNGImage* Image) : FImage(Image) {}
    TPNGImage* Image() const { return FImage; }

    int Count() const { return int(FItems.size()); }
    // Raises the chunk-index error outside the list.
    TChunk* Item(int Index) const;
    // The first chunk of a type, -1 for none.
    int IndexOfType(const QByteArray& Type) const;
    // The first chunk of a type, nullptr for none; looked up in the list's
    // index, not by walking the chunks.
    TChunk* FirstOfType(const QByteArray& Type) const;
    template <class T> T* First() const
    {
        for (const auto& c : FItems)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    // A new chunk of a type (through its registered class) at the end.
    TChunk* Add(const QByteArray& Type);
    // The same, placed at Index.
    TChunk* Insert(int Index, const QByteArray& Type);
    void Move(int From, int To);
    // Removes and frees a chunk of this list; another list's chunk raises
    // the unknown-chunk error.
    void Remove(TChunk* Chunk);
    void Clear()
    {
        FItems.clear();
        FFirst.clear();
        FRead = 0;
    }

    // Reads one chunk (length, type, data, CRC) and adds it; a further IDAT
    // is appended to the first one. Returns the chunk that holds the data.
    // More chunks besides the image data than a PNG may have
    // (PictureHead::MaxPngChunks) are damage.
    TChunk* ReadChunk(QIODevice& Stream);

private:
    // Makes the index of the first chunk of each type anew.
    void Reindex();

    TPNGImage* FImage;
    std::vector<std::unique_ptr<TChunk>> FItems;
    // The first chunk of each type (by its four letters as one number).
    std::unordered_map<quint32, TChunk*> FFirst;
    // Chunks besides the image data read since the list was cleared.
    int FRead = 0;
};

// A chunk of a registered type, else a plain chunk.
std::unique_ptr<TChunk> CreateChunk(const QByteArray& Type, TChunkList* List);
// Whether a chunk type has a class of its own; -1 for an index outside the
// registry raises the class-index error.
bool IsRegisteredChunkType(const QByteArray& Type);
QByteArray RegisteredChunkType(int Index);

// The CRC-32 of the PNG standard over Bytes, continuing Crc.
quint32 PngCrc(const char* Bytes, qsizetype Length, quint32 Crc = 0);

class TPNGImage
{
public:
    TPNGImage();
    ~TPNGImage();
    TPNGImage(const TPNGImage&) = delete;
    TPNGImage& operator=(const TPNGImage&) = delete;

    // Row filters the writer may choose: bit 0 None, 1 Sub, 2 Up, 3 Average,
    // 4 Paeth; None is always included.
    quint8 EncodeFilter() const { return FEncodeFilter; }
    void SetEncodeFilter(quint8 Set) { FEncodeFilter = quint8(Set | 1); }
    quint8 Interlacing = 0;

    TChunkList& Chunks() { return FChunks; }
    const TChunkList& Chunks() const { return FChunks; }
    // Clears the list and adds the default header, an IDAT and an IEND.
    void ResetChunks();

    // Reads a PNG; raises EPNGImageException with the failure's text, or
    // TGPImageDecoder::EPictureTooLarge for a picture beyond the decoder's
    // allocation limit (before its data is inflated). The bitmap keeps
    // whatever was set up when reading stops.
    void LoadFromStream(QIODevice& Stream);
    void LoadFromData(const QByteArray& Bytes);
    void SaveToStream(QIODevice& Stream);
    QByteArray SaveToData();

    // Copies chunks, filters and interlacing of another PNG and its bitmap.
    void Assign(const TPNGImage& Source);
    // Takes a bitmap: 1-bit and 8-bit indexed pictures keep their palette,
    // everything else becomes a 32-bit bitmap (written as 24-bit RGB).
    void AssignImage(const QImage& Image);

    // The bitmap: Format_Indexed8 with its colour table for 1, 4 and 8 bits
    // per pixel, Format_RGB888 for 24 bits, Format_RGB32 for an assigned
    // 32-bit picture.
    const QImage& Bitmap() const { return FBitmap; }
    QImage& Bitmap() { return FBitmap; }
    int PixelBits() const { return FPixelBits; }
    void SetBitmap(const QImage& Bitmap, int PixelBits);
    // The picture for showing: 32-bit RGB; a transparent bitmap's
    // transparent colour gets alpha 0.
    QImage ToImage() const;

    bool Transparent = false;
    QRgb TransparentColor = 0;

    // When valid: a picture larger than this bound and stored row by row is
    // read fitted into it (keeping its aspect), its rows averaged as they are
    // decoded, without the whole bitmap; the bitmap is then the fitted
    // picture of 32 bits a pixel. Interlaced pictures are read whole.
    QSize ScaledBound;

    // Called with the stage, a text and a percentage while reading and
    // writing.
    std::function<void(int Stage, const QString& Text, int Percent)> OnProgress;

    // The message of the codec's failures: the frame text around Specific.
    static QString ErrorMessage(const QString& Specific);

private:
    friend class TChunkIHDR;
    friend class TChunkIDAT;
    TChunkList FChunks;
    QImage FBitmap;
    int FPixelBits = 0;
    quint8 FEncodeFilter = 27;
};

// Registers the codec under "PNG" in the picture-format registry.
void RegisterPngFormat();
