// A picture format for tests that counts how often pictures are decoded.
// Its bytes start with "MVZ1" and name the size and colour of a picture
// filled with one colour; they are taken by their content whatever the
// file's name, as stored picture bytes are. Beside it, the program's own
// PNG codec counted while a test lives.
#pragma once
#include "pictures/PictureFormats.h"

#include <QDataStream>
#include <QIODevice>

#include <stdexcept>

namespace CountingFormat {

inline int& Decodes()
{
    static int count = 0;
    return count;
}

// The bytes of a W x H picture of Colour; Tag makes them unique.
inline QByteArray Bytes(int w, int h, QRgb colour, quint32 tag)
{
    QByteArray bytes("MVZ1");
    QDataStream out(&bytes, QIODevice::Append);
    out << qint32(w) << qint32(h) << quint32(colour) << tag;
    bytes.append(QByteArray(200, '\0')); // beyond the store's fingerprint
    bytes.append(QByteArray::number(tag));
    return bytes;
}

inline QImage Decode(const QByteArray& bytes)
{
    ++Decodes();
    QDataStream in(bytes.mid(4));
    qint32 w = 0;
    qint32 h = 0;
    quint32 colour = 0;
    in >> w >> h >> colour;
    if (w <= 0 || h <= 0 || w > 4000 || h > 4000)
        return {};
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Registered once per test program.
inline void Register()
{
    static const bool done = [] {
        TPictureFormat format;
        format.Name = QStringLiteral("MVZ-Testformat");
        format.Description = QStringLiteral("Zählendes Testformat");
        format.Extensions = {QStringLiteral(".mvz")};
        format.Accepts = [](const QByteArray& data) { return data.startsWith("MVZ1"); };
        format.Decode = &Decode;
        RegisterPictureFormat(format);
        return true;
    }();
    (void)done;
}

} // namespace CountingFormat

// The program's own PNG codec, wrapped so that the test sees each time it
// is asked to read bytes; the codec as it was comes back at the end.
struct TCountedPngCodec
{
    TPictureFormat Original;
    int Reads = 0;

    TCountedPngCodec()
    {
        const TPictureFormat* Png = FindPictureFormat(QStringLiteral("PNG"));
        if (!Png)
            throw std::logic_error("no PNG codec");
        Original = *Png;
        TPictureFormat Counted = Original;
        Counted.Decode = [this](const QByteArray& Bytes) {
            ++Reads;
            return Original.Decode(Bytes);
        };
        Counted.DecodeFitted = [this](const QByteArray& Bytes, QSize Bound) {
            ++Reads;
            return Original.DecodeFitted(Bytes, Bound);
        };
        RegisterPictureFormat(Counted);
    }
    ~TCountedPngCodec() { RegisterPictureFormat(Original); }
};

