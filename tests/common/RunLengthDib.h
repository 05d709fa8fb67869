// Run-length compressed bitmaps as metafiles and stored objects hold them,
// for tests of their decoding.
#pragma once
#include <QByteArray>

// The bytes of RunLengthDib's head: its info header and four colours.
inline constexpr qsizetype RunLengthDibHeadBytes = 40 + 4 * 4;

// A packed bitmap of Width x Height indices of Bits bits (8 or 4), run-length
// compressed into Runs, with the colours white, red, green and blue.
inline QByteArray RunLengthDib(int Bits, int Width, int Height, const QByteArray& Runs)
{
    QByteArray Dib;
    const auto U32 = [&Dib](quint32 V) {
        for (int I = 0; I < 4; ++I)
            Dib.append(char((V >> (8 * I)) & 0xFF));
    };
    const auto U16 = [&Dib](quint32 V) { Dib.append(char(V & 0xFF)).append(char((V >> 8) & 0xFF)); };
    U32(40);
    U32(quint32(Width));
    U32(quint32(Height));
    U16(1);
    U16(quint32(Bits));
    U32(Bits == 8 ? 1 : 2); // BI_RLE8, BI_RLE4
    U32(quint32(Runs.size()));
    U32(0);
    U32(0);
    U32(4);
    U32(0);
    for (const quint32 Colour : {0xFFFFFFu, 0xFF0000u, 0x00FF00u, 0x0000FFu})
        U32(Colour); // blue, green, red, reserved in the file's byte order
    return Dib + Runs;
}

