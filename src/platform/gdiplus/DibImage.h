// Device-independent bitmaps as metafiles and stored objects carry them: a
// BITMAPINFOHEADER (or the older BITMAPCOREHEADER, or the V4/V5 forms), a
// colour table and the rows of pixels, bottom row first unless the height
// is negative; indexed rows may be run-length compressed (4 and 8 bits an
// index), where pixels no run reaches stay transparent and runs past the
// edges are cut off; runs too few to paint a large picture they declare
// are refused. Every size is checked against the bytes present and
// the picture against the decoder's allocation limit before pixels are
// made.
#pragma once
#include <QByteArray>
#include <QImage>

namespace DibImage {

// Info: the header and colour table; Bits: the pixel rows. Alpha: the
// fourth byte of 32-bit pixels is premultiplied alpha (AlphaBlend), not
// unused. A null image for anything that cannot be read.
QImage Decode(const uchar* Info, qsizetype InfoLen, const uchar* Bits, qsizetype BitsLen, bool Alpha = false);
// A packed bitmap: header, colour table and pixels in one block (the
// clipboard's CF_DIB form).
QImage DecodePacked(const QByteArray& Dib);

} // namespace DibImage
