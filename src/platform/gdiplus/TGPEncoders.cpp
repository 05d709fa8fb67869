#include "platform/gdiplus/TGPEncoders.h"

#include "platform/base/WorkControl.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

const char* const NoPicture = "Das Bild konnte nicht gespeichert werden.";

struct TEncoderEntry
{
    TGPImageFormat Format;
    const char* MimeType;
};

// In the order GDI+ lists its encoders.
const TEncoderEntry Encoders[] = {
    {TGPImageFormat::Bmp, "image/bmp"},   {TGPImageFormat::Jpeg, "image/jpeg"},
    {TGPImageFormat::Gif, "image/gif"},   {TGPImageFormat::Tiff, "image/tiff"},
    {TGPImageFormat::Png, "image/png"},
};

// The bytes as a writer gives them, piece by piece: a job asked to stop
// (TWorkScope) ends its encode at the next piece the writer gives.
class TStoppableWriteBuffer : public QBuffer
{
public:
    explicit TStoppableWriteBuffer(QByteArray* Bytes) : QBuffer(Bytes) {}

protected:
    qint64 writeData(const char* Data, qint64 Length) override
    {
        if (TWorkScope::StopAsked())
            return -1;
        return QBuffer::writeData(Data, Length);
    }
};

QByteArray EncodeWithQt(const QImage& Image, const char* Format)
{
    QByteArray Bytes;
    TStoppableWriteBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (!Writer.write(Image))
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
    return Bytes;
}

// ------------------------------------------------------------------ JPEG

struct TJpegError
{
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void JpegErrorExit(j_common_ptr Info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1);
}

void JpegSilent(j_common_ptr, int) {}

// Destination that collects the compressed bytes in a growing vector.
struct TJpegDestination
{
    jpeg_destination_mgr Manager;
    std::vector<JOCTET>* Bytes;
    size_t Used;
};

constexpr size_t JpegChunk = 65536;

void JpegInitDestination(j_compress_ptr Info)
{
    auto* D = reinterpret_cast<TJpegDestination*>(Info->dest);
    D->Bytes->resize(JpegChunk);
    D->Used = 0;
    D->Manager.next_output_byte = D->Bytes->data();
    D->Manager.free_in_buffer = D->Bytes->size();
}

boolean JpegEmptyBuffer(j_compress_ptr Info)
{
    auto* D = reinterpret_cast<TJpegDestination*>(Info->dest);
    D->Used = D->Bytes->size();
    D->Bytes->resize(D->Used + JpegChunk);
    D->Manager.next_output_byte = D->Bytes->data() + D->Used;
    D->Manager.free_in_buffer = JpegChunk;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr Info)
{
    auto* D = reinterpret_cast<TJpegDestination*>(Info->dest);
    D->Used = D->Bytes->size() - D->Manager.free_in_buffer;
}

// The libjpeg calls; returns false when libjpeg reported an error. Holds no object with a destructor
// across the calls that may jump back.
bool CompressJpeg(const QImage& Rgb, int Quality, std::vector<JOCTET>& Bytes, size_t& Used)
{
    jpeg_compress_struct Info;
    TJpegError Error;
    TJpegDestination Destination;
    Info.err = jpeg_std_error(&Error.Manager);
    Error.Manager.error_exit = JpegErrorExit;
    Error.Manager.emit_message = JpegSilent;
    if (setjmp(Error.Jump)) {
        jpeg_destroy_compress(&Info);
        return false;
    }
    jpeg_create_compress(&Info);
    Destination.Manager.init_destination = JpegInitDestination;
    Destination.Manager.empty_output_buffer = JpegEmptyBuffer;
    Destination.Manager.term_destination = JpegTermDestination;
    Destination.Bytes = &Bytes;
    Destination.Used = 0;
    Info.dest = &Destination.Manager;
    Info.image_width = static_cast<JDIMENSION>(Rgb.width());
    Info.image_height = static_cast<JDIMENSION>(Rgb.height());
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Quality, TRUE);
    Info.density_unit = 1; // dots per inch
    Info.X_density = static_cast<UINT16>(std::clamp(qRound(Rgb.dotsPerMeterX() * 0.0254), 1, 65535));
    Info.Y_density = static_cast<UINT16>(std::clamp(qRound(Rgb.dotsPerMeterY() * 0.0254), 1, 65535));
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height) {
        JSAMPROW Row = const_cast<JSAMPROW>(Rgb.constScanLine(static_cast<int>(Info.next_scanline)));
        jpeg_write_scanlines(&Info, &Row, 1);
    }
    jpeg_finish_compress(&Info);
    Used = Destination.Used;
    jpeg_destroy_compress(&Info);
    return true;
}

// ------------------------------------------------------------------ GIF

class TGifLzw
{
public:
    TGifLzw(int MinCodeSize, QByteArray& Out) : FMin(MinCodeSize), FOut(Out) {}

    void Encode(const std::vector<quint8>& Indices)
    {
        FOut.append(char(FMin));
        const int Clear = 1 << FMin;
        const int End = Clear + 1;
        Reset(Clear);
        Emit(Clear);
        if (Indices.empty()) {
            Emit(End);
            Flush();
            return;
        }
        int Prefix = Indices[0];
        for (size_t I = 1; I < Indices.size(); ++I) {
            const int K = Indices[I];
            const int Key = (Prefix << 8) | K;
            const auto It = FTable.constFind(Key);
            if (It != FTable.constEnd()) {
                Prefix = It.value();
                continue;
            }
            Emit(Prefix);
            if (FNext < 4096) {
                FTable.insert(Key, FNext++);
                if (FNext > (1 << FWidth) && FWidth < 12)
                    ++FWidth;
            } else {
                Emit(Clear);
                Reset(Clear);
            }
            Prefix = K;
        }
        Emit(Prefix);
        Emit(End);
        Flush();
    }

private:
    void Reset(int Clear)
    {
        FTable.clear();
        FNext = Clear + 2;
        FWidth = FMin + 1;
    }

    void Emit(int Code)
    {
        FBits |= static_cast<quint32>(Code) << FCount;
        FCount += FWidth;
        while (FCount >= 8) {
            Byte(static_cast<quint8>(FBits & 0xFF));
            FBits >>= 8;
            FCount -= 8;
        }
    }

    void Byte(quint8 B)
    {
        FBlock.append(char(B));
        if (FBlock.size() == 255)
            WriteBlock();
    }

    void WriteBlock()
    {
        if (FBlock.isEmpty())
            return;
        FOut.append(char(FBlock.size()));
        FOut.append(FBlock);
        FBlock.clear();
    }

    void Flush()
    {
        if (FCount > 0)
            Byte(static_cast<quint8>(FBits & 0xFF));
        FBits = 0;
        FCount = 0;
        WriteBlock();
        FOut.append('\0');
    }

    int FMin;
    QByteArray& FOut;
    QHash<int, int> FTable;
    int FNext = 0;
    int FWidth = 0;
    quint32 FBits = 0;
    int FCount = 0;
    QByteArray FBlock;
};

void PutWord(QByteArray& Out, int V)
{
    Out.append(char(V & 0xFF));
    Out.append(char((V >> 8) & 0xFF));
}

} // namespace

int TGPEncoders::GetEncoderClsid(const QString& MimeType, TGPEncoderId* Id)
{
    for (int I = 0; I < static_cast<int>(std::size(Encoders)); ++I)
        if (MimeType.compare(QLatin1String(Encoders[I].MimeType), Qt::CaseInsensitive) == 0) {
            if (Id != nullptr)
                *Id = {Encoders[I].Format, Encoders[I].MimeType, true};
            return I;
        }
    return -1;
}

TGPEncoderId TGPEncoders::EncoderFor(TGPImageFormat Format)
{
    for (const TEncoderEntry& E : Encoders)
        if (E.Format == Format)
            return {E.Format, E.MimeType, true};
    return {};
}

QByteArray TGPEncoders::Encode(const QImage& Image, const TGPEncoderId& Encoder, int JpegQuality)
{
    if (!Encoder.Valid)
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
    return Encode(Image, Encoder.Format, JpegQuality);
}

QByteArray TGPEncoders::Encode(const QImage& Image, TGPImageFormat Format, int JpegQuality)
{
    if (Image.isNull())
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
    switch (Format) {
    case TGPImageFormat::Bmp:
        return EncodeWithQt(Image, "bmp");
    case TGPImageFormat::Jpeg:
        return EncodeJpeg(Image, JpegQuality);
    case TGPImageFormat::Gif:
        return EncodeGif(Image);
    case TGPImageFormat::Tiff:
        return EncodeWithQt(Image, "tiff");
    case TGPImageFormat::Png:
        return EncodeWithQt(Image, "png");
    }
    throw EGPEncoderError(QString::fromUtf8(NoPicture));
}

void TGPEncoders::Save(const QImage& Image, QIODevice& Device, TGPImageFormat Format, int JpegQuality)
{
    const QByteArray Bytes = Encode(Image, Format, JpegQuality);
    if (Device.write(Bytes) != Bytes.size())
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
}

QByteArray TGPEncoders::EncodeJpeg(const QImage& Image, int Quality)
{
    if (Image.isNull())
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
    // Translucent pixels are laid over white first, as a picture without alpha shows them.
    QImage Rgb = Image;
    if (Image.hasAlphaChannel()) {
        Rgb = QImage(Image.size(), QImage::Format_RGB32);
        Rgb.setDotsPerMeterX(Image.dotsPerMeterX());
        Rgb.setDotsPerMeterY(Image.dotsPerMeterY());
        Rgb.fill(Qt::white);
        QPainter P(&Rgb);
        P.drawImage(0, 0, Image);
    }
    Rgb = Rgb.convertToFormat(QImage::Format_RGB888);
    std::vector<JOCTET> Bytes;
    size_t Used = 0;
    if (!CompressJpeg(Rgb, std::clamp(Quality, 0, 100), Bytes, Used))
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
    return QByteArray(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Used));
}

QByteArray TGPEncoders::EncodeGif(const QImage& Image)
{
    if (Image.isNull() || Image.width() > 65535 || Image.height() > 65535)
        throw EGPEncoderError(QString::fromUtf8(NoPicture));
    const QImage Argb = Image.convertToFormat(QImage::Format_ARGB32);
    const int W = Argb.width(), H = Argb.height();

    // Exact palette when the picture has few colours.
    std::vector<QRgb> Palette;
    QHash<QRgb, int> IndexOf;
    int Transparent = -1;
    bool Exact = true;
    std::vector<quint8> Indices(static_cast<size_t>(W) * H);
    for (int Y = 0; Y < H && Exact; ++Y) {
        const QRgb* Line = reinterpret_cast<const QRgb*>(Argb.constScanLine(Y));
        for (int X = 0; X < W; ++X) {
            const bool Clear = qAlpha(Line[X]) < 128;
            const QRgb Key = Clear ? 0u : (Line[X] | 0xFF000000u);
            auto It = IndexOf.constFind(Key);
            if (It == IndexOf.constEnd()) {
                if (Palette.size() == 256) {
                    Exact = false;
                    break;
                }
                It = IndexOf.insert(Key, static_cast<int>(Palette.size()));
                Palette.push_back(Key);
                if (Clear)
                    Transparent = It.value();
            }
            Indices[static_cast<size_t>(Y) * W + X] = static_cast<quint8>(It.value());
        }
    }
    if (!Exact) {
        // Colour cube with dithering; entry 216 stands for the transparent pixels.
        QList<QRgb> Cube;
        for (int R = 0; R < 6; ++R)
            for (int G = 0; G < 6; ++G)
                for (int B = 0; B < 6; ++B)
                    Cube.append(qRgb(R * 51, G * 51, B * 51));
        const QImage Indexed = Argb.convertToFormat(QImage::Format_RGB32).convertToFormat(
            QImage::Format_Indexed8, Cube, Qt::DiffuseDither);
        Palette.assign(Cube.begin(), Cube.end());
        Palette.push_back(0);
        Transparent = -1;
        for (int Y = 0; Y < H; ++Y) {
            const QRgb* Line = reinterpret_cast<const QRgb*>(Argb.constScanLine(Y));
            const uchar* Ind = Indexed.constScanLine(Y);
            for (int X = 0; X < W; ++X) {
                const bool Clear = qAlpha(Line[X]) < 128;
                if (Clear)
                    Transparent = 216;
                Indices[static_cast<size_t>(Y) * W + X] = Clear ? 216 : Ind[X];
            }
        }
    }
    int Bits = 1;
    while ((1 << Bits) < static_cast<int>(Palette.size()))
        ++Bits;
    QByteArray Out("GIF89a");
    PutWord(Out, W);
    PutWord(Out, H);
    Out.append(char(0x80 | 0x70 | (Bits - 1)));
    Out.append('\0');
    Out.append('\0');
    for (int I = 0; I < (1 << Bits); ++I) {
        const QRgb C = I < static_cast<int>(Palette.size()) ? Palette[static_cast<size_t>(I)] : 0u;
        Out.append(char(qRed(C)));
        Out.append(char(qGreen(C)));
        Out.append(char(qBlue(C)));
    }
    if (Transparent >= 0) {
        Out.append("\x21\xF9\x04\x01\x00\x00", 6);
        Out.append(char(Transparent));
        Out.append('\0');
    }
    Out.append(char(0x2C));
    PutWord(Out, 0);
    PutWord(Out, 0);
    PutWord(Out, W);
    PutWord(Out, H);
    Out.append('\0');
    TGifLzw(std::max(2, Bits), Out).Encode(Indices);
    Out.append(char(0x3B));
    return Out;
}
