// An enhanced metafile of many records, as a drawing program writes a
// detailed plan: Records short polylines of three points (40 bytes each),
// in a frame of 100 x 100 mm, with the header and end records around them;
// 1,000,000 records make some 40 MB.
#pragma once
#include <QByteArray>
#include <QtEndian>

#include <cstring>

namespace LargeMetafile {

inline void Put32(char*& At, quint32 Value)
{
    qToLittleEndian<quint32>(Value, At);
    At += 4;
}

inline void Put16(char*& At, quint16 Value)
{
    qToLittleEndian<quint16>(Value, At);
    At += 2;
}

inline QByteArray Emf(int Records)
{
    constexpr quint32 HeaderBytes = 88, LineBytes = 40, EndBytes = 20;
    const qsizetype Total = HeaderBytes + qsizetype(Records) * LineBytes + EndBytes;
    QByteArray Bytes(Total, '\0');
    char* At = Bytes.data();
    // The header: bounds in device pixels, the frame in 0.01 mm, the
    // signature " EMF", version, size, record count, one handle, a device
    // of 1000 x 1000 pixels on 100 x 100 mm.
    Put32(At, 1);
    Put32(At, HeaderBytes);
    for (quint32 V : {0u, 0u, 999u, 999u, 0u, 0u, 10000u, 10000u})
        Put32(At, V);
    Put32(At, 0x464D4520u);
    Put32(At, 0x10000u);
    Put32(At, quint32(Total));
    Put32(At, quint32(Records + 2));
    Put16(At, 1);
    Put16(At, 0);
    Put32(At, 0);
    Put32(At, 0);
    Put32(At, 0);
    for (quint32 V : {1000u, 1000u, 100u, 100u})
        Put32(At, V);
    // Polylines of three points (EMR_POLYLINE16) that wander over the page.
    quint32 Seed = 12345;
    const auto Next = [&Seed] {
        Seed = Seed * 1103515245u + 12345u;
        return quint16((Seed >> 16) % 1000);
    };
    for (int I = 0; I < Records; ++I) {
        Put32(At, 87);
        Put32(At, LineBytes);
        const quint16 X = Next(), Y = Next();
        for (quint32 V : {quint32(X), quint32(Y), quint32(X) + 20, quint32(Y) + 20})
            Put32(At, V);
        Put32(At, 3);
        for (int P = 0; P < 3; ++P) {
            Put16(At, quint16(X + (P == 1 ? 20 : 0)));
            Put16(At, quint16(Y + (P == 2 ? 20 : P * 10)));
        }
    }
    // EMR_EOF without a palette.
    Put32(At, 14);
    Put32(At, EndBytes);
    Put32(At, 0);
    Put32(At, 16);
    Put32(At, EndBytes);
    return Bytes;
}

} // namespace LargeMetafile
