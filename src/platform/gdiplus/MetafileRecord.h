// A bounds-checked view of one metafile record and the facts the players
// find in a metafile's header. Every read outside the record gives 0, so a
// damaged record can never make a player read beyond its bytes.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QtEndian>
#include <cstring>

struct TMetafileHeader
{
    enum TKind { None, Emf, Wmf } Kind = None;
    // EMF+ records present (comments); Dual: the GDI records draw the same.
    bool EmfPlus = false;
    bool EmfPlusDual = false;
    // The picture's frame in the units its records are mapped to: reference
    // device pixels for EMF, logical units for WMF.
    QRectF Frame;
    // Frame units per inch, so that Frame / Dpi is the physical size.
    double DpiX = 96, DpiY = 96;
    // The reference device's pixels per millimetre (EMF).
    double PxPerMMX = 96 / 25.4, PxPerMMY = 96 / 25.4;
    quint32 Objects = 0;
    // Where the first record after the header starts.
    qsizetype FirstRecord = 0;

    bool Valid() const { return Kind != None && Frame.width() > 0 && Frame.height() > 0; }
};

struct TMfRecord
{
    const uchar* P = nullptr;
    qsizetype N = 0;

    bool Has(qint64 Off, qint64 Len) const { return Off >= 0 && Len >= 0 && Off <= N && Len <= N - Off; }
    quint8 U8(qint64 Off) const { return Has(Off, 1) ? P[Off] : 0; }
    quint16 U16(qint64 Off) const { return Has(Off, 2) ? qFromLittleEndian<quint16>(P + Off) : 0; }
    qint16 I16(qint64 Off) const { return qint16(U16(Off)); }
    quint32 U32(qint64 Off) const { return Has(Off, 4) ? qFromLittleEndian<quint32>(P + Off) : 0; }
    qint32 I32(qint64 Off) const { return qint32(U32(Off)); }
    float F32(qint64 Off) const
    {
        const quint32 V = U32(Off);
        float F;
        static_assert(sizeof F == sizeof V);
        memcpy(&F, &V, sizeof F);
        return F;
    }
    // A COLORREF: red, green, blue bytes.
    QColor Color(qint64 Off) const { return QColor(U8(Off), U8(Off + 1), U8(Off + 2)); }
    const uchar* Ptr(qint64 Off, qint64 Len) const { return Has(Off, Len) ? P + Off : nullptr; }
};
