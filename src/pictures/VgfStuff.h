// The program's own picture file format VGF ("*.vgf"): a bitmap stored as a
// zlib-compressed BMP with a header text, header and picture data combined
// with a keystream seeded from a number in the file. The keystream only
// scrambles the bytes; the format carries no key and protects nothing.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

// The keystream of the format: variant 1 for version 1 files, variant 2 for
// every other version. Combining is its own inverse.
class TVgfKeystream
{
public:
    TVgfKeystream(int Variant, quint16 Seed);
    quint8 Next();
    void Combine(QByteArray& Bytes);

private:
    int FVariant;
    long double FState1 = 0;
    double FState2 = 0;
};

class TVGFImage
{
public:
    TVGFImage();

    // The header text; a new picture carries the program's notice.
    QString Text;
    // The format version: 2 for new pictures, the file's when read.
    quint8 Version = 2;

    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& Image) { FBitmap = Image; }

    // Reads a VGF picture. A version above 2 raises EStreamError ("Eine
    // VGF-Datei der Version %d kann nicht gelesen werden!"), damaged picture
    // data the decompression error; nothing is taken then.
    void LoadFromStream(QIODevice& Stream);
    void LoadFromData(const QByteArray& Bytes);
    // Writes the picture with the object's version. A text that does not fit
    // the header's 16-bit lengths raises EStreamError.
    void SaveToStream(QIODevice& Stream) const;
    QByteArray SaveToData() const;

private:
    QImage FBitmap;
};

// Registers the format under "VGF" in the picture-format registry.
void RegisterVgfFormat();
