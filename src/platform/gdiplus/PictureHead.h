// The head of an encoded picture, read without decoding it, for the gate
// every decoder of the program passes: which of the formats the program
// reads the bytes hold (BMP, PNG, JPEG, GIF, TIFF, ICO), the size their
// header declares, the memory their decoder holds beside the picture's
// 32-bit pixels, and whether their structure lets a decoder finish within
// bounds. The bytes are outside input: every offset and length is checked
// against them, nothing is read beyond them, and the walk through them is
// linear in their length.
#pragma once
#include <QByteArray>
#include <QtGlobal>

namespace PictureHead {

struct THead
{
    // The format as the image readers name it ("bmp", "png", "jpeg", "gif",
    // "tiff", "ico"); empty when the bytes are none of them (or a format the
    // program does not read, such as MNG, whose size shows only while it is
    // decoded).
    QByteArray Format;
    // The size the decoder makes, as the header declares it (a BMP's height
    // without its sign); 0 when the header gives none.
    qint64 Width = 0;
    qint64 Height = 0;
    // Bytes per pixel the decoder holds beside the 32-bit picture: its own
    // bitmap of another depth, a JPEG's coefficients of every scan, a
    // 16-bit picture before it is made 32-bit.
    int WorkBytesPerPixel = 0;
    // Whether a decoder can finish the picture within bounds: a size in the
    // header, every chunk within the bytes, the data present enough to make
    // the declared picture at the format's best compression (every frame of
    // a GIF, every strip or tile of a TIFF, the runs of a bitmap), every part
    // that shows nothing (texts, profiles, application blocks) within its
    // bound, a JPEG of at most MaxJpegScans scans. False for damaged bytes.
    bool Sound = false;
};

// The most scans a JPEG may have: encoders write about ten; each scan
// makes the decoder pass over all of the picture once more.
inline constexpr int MaxJpegScans = 100;

// The most chunks besides its image data a PNG may have: beyond them a
// reader spends seconds and gigabytes on parts that show nothing.
inline constexpr int MaxPngChunks = 65536;

// Reads the head of the picture in Data. Without Judge only what the head
// declares is read, at less cost: the texts and profiles of a PNG are not
// inflated, and Sound does not count them.
THead Read(const QByteArray& Data, bool Judge = true);

// The working bytes per pixel of a PNG of that bit depth, for the program's
// own PNG codec as for the platform's reader.
int PngWorkBytesPerPixel(int BitDepth);

// The pixels of a Width x Height bitmap that the run-length compressed
// indices (Bits 8 or 4) in the Length bytes at Data paint: runs and indices
// given as they are, within their rows; ends of rows, moves and the end mark
// paint none.
qint64 RunLengthPixels(const uchar* Data, qint64 Length, int Bits, qint64 Width, qint64 Height);

// The most bytes LZW codes in CodedBytes bytes give: codes FirstWidth bits
// wide at first, the table's first free entry FirstFree.
qint64 LzwMostBytes(qint64 CodedBytes, int FirstWidth, qint64 FirstFree);

} // namespace PictureHead
