/*
 * Turns the byte records of a Windows metafile into drawing calls on a TMetafileCanvas. ReadHeader
 * comes first: it fills in the frame, the object count and the offset of the first record, and
 * Play refuses a header that is not valid or not of the Wmf kind. Play then steps from record to
 * record by RecordSize and hands each one to TWmfPlay::Record, which decodes it by its function
 * number. Offsets count from the start of a record, so the first parameter is at byte 6, behind a
 * 4-byte size and the 2-byte function number. Drawing state and the object table are kept in the
 * canvas.
 */
#include "platform/gdiplus/WmfPlayer.h"

#include "platform/base/WorkControl.h"

#include "platform/base/Cp1252.h"
#include "platform/gdiplus/DibImage.h"
#include "platform/gdiplus/MetafileCanvas.h"

#include <uwmf.h>

#include <vector>

namespace {

constexpr quint32 PlaceableKey = 0x9AC6CDD7;

// Rectangles are stored bottom, right, top, left.
QRectF RectS(const TMfRecord& R, qint64 Off)
{
    // The words 50, 100, 10, 20 at Off give left 20, top 10, right 100 and bottom 50.
    return QRectF(QPointF(R.I16(Off + 6), R.I16(Off + 4)), QPointF(R.I16(Off + 2), R.I16(Off)));
}

// Points are stored y before x.
QPointF PointS(const TMfRecord& R, qint64 Off)
{
    return QPointF(R.I16(Off + 2), R.I16(Off));
}

// Point arrays are stored x before y, unlike the single points that PointS reads. An array that
// does not fit into the record gives an empty result, never a shortened one, so callers can
// compare the size with Count.
std::vector<QPointF> WmfPoints(const TMfRecord& R, qint64 Off, quint32 Count)
{
    std::vector<QPointF> Pts;
    if (!R.Has(Off, qint64(Count) * 4))
        return Pts;
    Pts.reserve(Count);
    for (quint32 I = 0; I < Count; ++I)
        Pts.emplace_back(R.I16(Off + 4 * qint64(I)), R.I16(Off + 4 * qint64(I) + 2));
    return Pts;
}

// A record's size in bytes as libuemf checks it against the bytes left; 0
// for a damaged record.
qsizetype RecordSize(const QByteArray& Data, qsizetype Off)
{
    const char* Begin = Data.constData() + Off;
    const char* Limit = Data.constData() + Data.size();
    if (Limit - Begin < 6)
        return 0;
    return qsizetype(U_WMRRECSAFE_get(Begin, Limit));
}

class TWmfPlay
{
public:
    TWmfPlay(TMetafileCanvas& C) : Canvas(C) {}
    bool Record(quint16 Function, const TMfRecord& R);

private:
    TMetafileCanvas& Canvas;
    void Text(const TMfRecord& R, bool Ext);
    void Bitmap(const TMfRecord& R, quint16 Function);
};

void TWmfPlay::Text(const TMfRecord& R, bool Ext)
{
    QPointF P;
    quint32 Count = 0, Options = 0;
    qint64 StrAt = 0;
    QRectF Rect;
    if (Ext) {
        P = PointS(R, 6);
        Count = R.U16(10);
        Options = R.U16(12);
        StrAt = 14;
        if (Options & 6) { // ETO_OPAQUE or ETO_CLIPPED: a rectangle left, top, right, bottom
            Rect = QRectF(QPointF(R.I16(14), R.I16(16)), QPointF(R.I16(18), R.I16(20)));
            StrAt = 22;
        }
    } else {
        Count = R.U16(6);
        StrAt = 8;
        // Without Ext the position follows the string, which is padded to an even number of bytes.
        // A count of 5 takes 6 bytes and puts the point at 14; a count of 4 takes 4 and puts it at
        // 12.
        P = PointS(R, 8 + ((Count + 1) & ~1u));
    }
    if (!R.Has(StrAt, Count))
        return;
    const QString Text = DecodeCp1252(QByteArrayView(R.P + StrAt, qsizetype(Count)));
    std::vector<double> Dx;
    const qint64 DxAt = StrAt + ((Count + 1) & ~1u);
    // The character advances are optional: unless one word for each character fits behind the
    // padded string, Dx stays empty and the text is still drawn.
    if (Ext && R.Has(DxAt, qint64(Count) * 2))
        for (quint32 I = 0; I < Count; ++I)
            Dx.push_back(R.I16(DxAt + 2 * qint64(I)));
    Canvas.TextOut(P, Text, Dx, Options, Rect);
}

void TWmfPlay::Bitmap(const TMfRecord& R, quint16 Function)
{
    // The bitmap's packed form follows the fixed fields.
    qint64 DibAt = 0;
    QRectF Dest, Src;
    quint32 Rop = R.U32(6);
    switch (Function) {
    case 0x0F43: // STRETCHDIB
        Src = QRectF(R.I16(18), R.I16(16), R.I16(14), R.I16(12));
        Dest = QRectF(R.I16(26), R.I16(24), R.I16(22), R.I16(20));
        DibAt = 28;
        break;
    case 0x0B41: // DIBSTRETCHBLT
        if (R.N <= 26) { // without a bitmap a reserved word comes first
            Dest = QRectF(R.I16(24), R.I16(22), R.I16(20), R.I16(18));
        } else {
            Src = QRectF(R.I16(16), R.I16(14), R.I16(12), R.I16(10));
            Dest = QRectF(R.I16(24), R.I16(22), R.I16(20), R.I16(18));
            DibAt = 26;
        }
        break;
    case 0x0940: // DIBBITBLT
        if (R.N <= 22) {
            Dest = QRectF(R.I16(20), R.I16(18), R.I16(16), R.I16(14));
        } else {
            Dest = QRectF(R.I16(20), R.I16(18), R.I16(16), R.I16(14));
            // This record copies without scaling and has no source size of its own, so the source
            // takes the destination's.
            Src = QRectF(R.I16(12), R.I16(10), Dest.width(), Dest.height());
            DibAt = 22;
        }
        break;
    default: // PATBLT
        Dest = QRectF(R.I16(16), R.I16(14), R.I16(12), R.I16(10));
        break;
    }
    QImage Img;
    // DibAt is still 0 when the record brought no bitmap; Img then stays null and the canvas gets
    // just the rectangle and the raster operation.
    if (DibAt > 0 && R.Has(DibAt, 1))
        Img = DibImage::DecodePacked(QByteArray(reinterpret_cast<const char*>(R.P + DibAt), R.N - DibAt));
    Canvas.StretchBitmap(Dest, Img, Src, Rop);
}

// Returns false only for function 0, the end record. Unknown functions and records with unusable
// contents return true, so playing goes on with the next one.
bool TWmfPlay::Record(quint16 Function, const TMfRecord& R)
{
    switch (Function) {
    case 0x0000: return false;
    case 0x0201: Canvas.SetBkColor(R.Color(6)); break;
    case 0x0102: Canvas.SetBkMode(R.U16(6)); break;
    case 0x0103: {
        // The picture keeps the anisotropic mapping that fits it into its
        // frame; fixed-scale modes would place it elsewhere.
        const int Mode = R.U16(6);
        if (Mode == 7 || Mode == 8)
            Canvas.SetMapMode(Mode);
        break;
    }
    case 0x0104: Canvas.SetRop2(R.U16(6)); break;
    case 0x0106: Canvas.SetPolyFillMode(R.U16(6)); break;
    case 0x0108: Canvas.SetTextCharacterExtra(R.I16(6)); break;
    case 0x0209: Canvas.SetTextColor(R.Color(6)); break;
    case 0x012E: Canvas.SetTextAlign(R.U16(6)); break;
    case 0x020B: Canvas.SetWindowOrg(R.I16(8), R.I16(6)); break;
    case 0x020C: Canvas.SetWindowExt(R.I16(8), R.I16(6)); break;
    case 0x020F: {
        const QPointF O = Canvas.LogicalToDevice().inverted().map(QPointF(0, 0));
        Canvas.SetWindowOrg(O.x() + R.I16(8), O.y() + R.I16(6));
        break;
    }
    case 0x0410: Canvas.ScaleWindowExt(R.I16(12), R.I16(10), R.I16(8), R.I16(6)); break;
    case 0x0213: Canvas.LineTo(PointS(R, 6)); break;
    case 0x0214: Canvas.MoveTo(PointS(R, 6)); break;
    case 0x0220: Canvas.OffsetClip(R.I16(8), R.I16(6)); break;
    case 0x0415: Canvas.ExcludeClipRect(RectS(R, 6)); break;
    case 0x0416: Canvas.IntersectClipRect(RectS(R, 6)); break;
    case 0x0418: Canvas.Ellipse(RectS(R, 6)); break;
    case 0x041B: Canvas.Rectangle(RectS(R, 6)); break;
    case 0x061C: Canvas.RoundRect(RectS(R, 10), R.I16(8), R.I16(6)); break;
    // These three records share one layout: end point at 6, start point at 10, rectangle at 14.
    // The last argument tells the canvas which shape to draw.
    case 0x0817: Canvas.Arc(RectS(R, 14), PointS(R, 10), PointS(R, 6), 0); break;
    case 0x0830: Canvas.Arc(RectS(R, 14), PointS(R, 10), PointS(R, 6), 2); break;
    case 0x081A: Canvas.Arc(RectS(R, 14), PointS(R, 10), PointS(R, 6), 3); break;
    case 0x0324: Canvas.Polygon(WmfPoints(R, 8, R.U16(6))); break;
    case 0x0325: Canvas.Polyline(WmfPoints(R, 8, R.U16(6))); break;
    case 0x0538: {
        const quint32 N = R.U16(6);
        if (!R.Has(8, qint64(N) * 2))
            break;
        std::vector<std::vector<QPointF>> Polys;
        // The counts of all polygons come first, then all points in one run. With N = 2 and counts
        // 3 and 4, the points start at 12, the second polygon at 12 + 3 * 4 = 24, and the data
        // ends at 40.
        qint64 At = 8 + qint64(N) * 2;
        for (quint32 I = 0; I < N; ++I) {
            const quint32 C = R.U16(8 + 2 * qint64(I));
            std::vector<QPointF> Pts = WmfPoints(R, At, C);
            // One polygon running past the record drops the whole record, since the polygons are
            // drawn together.
            if (Pts.size() != C)
                return true;
            Polys.push_back(std::move(Pts));
            At += qint64(C) * 4;
        }
        Canvas.PolyPolygon(Polys);
        break;
    }
    case 0x001E: Canvas.SaveDC(); break;
    case 0x0127: Canvas.RestoreDC(R.I16(6)); break;
    // Objects are named by slot number alone. Create records carry no number, so the object goes
    // into the first free slot, and the numbers here fit only if creating and deleting happen in
    // the file's order.
    case 0x012D: Canvas.SelectObject(R.U16(6)); break;
    case 0x01F0: Canvas.DeleteObject(R.U16(6)); break;
    case 0x02FA: {
        TMfPen P;
        P.Style = R.U16(6);
        P.Width = R.I16(8);
        P.Color = R.Color(12);
        Canvas.CreatePen(Canvas.FirstFreeSlot(), P);
        break;
    }
    case 0x02FC:
        Canvas.CreateBrush(Canvas.FirstFreeSlot(), TMfBrush::Logical(R.U16(6), R.Color(8), R.U16(12)));
        break;
    case 0x0142: { // DIBCREATEPATTERNBRUSH
        TMfBrush B;
        B.Style = 3;
        if (R.N > 10)
            B.Pattern = DibImage::DecodePacked(QByteArray(reinterpret_cast<const char*>(R.P + 10), R.N - 10));
        B.Color = Qt::gray;
        Canvas.CreateBrush(Canvas.FirstFreeSlot(), B);
        break;
    }
    case 0x02FB: {
        TMfFont F;
        F.Height = R.I16(6);
        F.Escapement = R.I16(10);
        F.Weight = R.I16(14);
        F.Italic = R.U8(16) != 0;
        F.Underline = R.U8(17) != 0;
        F.StrikeOut = R.U8(18) != 0;
        QByteArray Face;
        // The face name ends at a zero byte, after 32 bytes or with the record, whichever comes
        // first.
        for (qint64 I = 24; I < 24 + 32 && R.Has(I, 1) && R.U8(I) != 0; ++I)
            Face.append(char(R.U8(I)));
        F.Face = DecodeCp1252(Face);
        Canvas.CreateFont(Canvas.FirstFreeSlot(), F);
        break;
    }
    case 0x00F7: // CREATEPALETTE
    case 0x06FF: // CREATEREGION
    case 0x01F9: // CREATEPATTERNBRUSH
        // These objects are not drawn with, but they must still take a slot; otherwise later
        // objects would move down one and be selected by the wrong number.
        Canvas.CreatePlaceholder(Canvas.FirstFreeSlot());
        break;
    case 0x0521: Text(R, false); break;
    case 0x0A32: Text(R, true); break;
    case 0x0F43: case 0x0B41: case 0x0940: case 0x061D: Bitmap(R, Function); break;
    case 0x041F: Canvas.SetPixel(PointS(R, 10), R.Color(6)); break;
    default: break;
    }
    return true;
}

} // namespace

namespace WmfPlayer {

bool ReadHeader(const QByteArray& Data, TMetafileHeader& Header)
{
    Header = TMetafileHeader();
    const TMfRecord R{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    U_WMRPLACEABLE Placeable{};
    U_WMRHEADER Head{};
    if (Data.size() < 18)
        return false;
    const int HeaderSize = wmfheader_get(Data.constData(), Data.constData() + Data.size(), &Placeable, &Head);
    if (HeaderSize <= 0 || HeaderSize > Data.size())
        return false;
    const bool HasPlaceable = R.U32(0) == PlaceableKey;
    const qint64 MetaAt = HasPlaceable ? 22 : 0;
    const quint16 Type = R.U16(MetaAt);
    // The header's own size is given in 16-bit words: 9 words are the 18 bytes skipped below to
    // reach the first record.
    if ((Type != 1 && Type != 2) || R.U16(MetaAt + 2) != 9)
        return false;
    Header.Kind = TMetafileHeader::Wmf;
    Header.Objects = R.U16(MetaAt + 10);
    Header.FirstRecord = qsizetype(MetaAt + 18);
    if (HasPlaceable) {
        // This box is stored left, top, right, bottom, unlike the rectangles in records. Its
        // corners may come swapped, hence normalized().
        const QRectF Box(QPointF(R.I16(6), R.I16(8)), QPointF(R.I16(10), R.I16(12)));
        Header.Frame = Box.normalized();
        const double Inch = R.U16(14) > 0 ? R.U16(14) : 1440;
        Header.DpiX = Header.DpiY = Inch;
    } else {
        // The first window the records set frames the picture.
        QPointF Org;
        QSizeF Ext;
        qsizetype Off = Header.FirstRecord;
        // A default QSizeF is invalid, so the search ends at the first window extent; an origin
        // counts only if it stands before that. Extents may be negative to flip an axis, and the
        // frame needs their absolute size. An extent with a zero side ends the search too, but
        // sets no frame.
        while (Off < Data.size() && !Ext.isValid()) {
            const qsizetype Size = RecordSize(Data, Off);
            if (Size <= 0)
                break;
            const TMfRecord Rec{R.P + Off, Size};
            if (Rec.U16(4) == 0x020B)
                Org = PointS(Rec, 6);
            else if (Rec.U16(4) == 0x020C)
                Ext = QSizeF(std::abs(Rec.I16(8)), std::abs(Rec.I16(6)));
            else if (Rec.U16(4) == 0)
                break;
            Off += Size;
        }
        if (Ext.isValid() && !Ext.isEmpty())
            Header.Frame = QRectF(Org, Ext);
        Header.DpiX = Header.DpiY = 96;
    }
    return Header.Valid();
}

bool Play(const QByteArray& Data, const TMetafileHeader& Header, QPainter& Painter, const QRectF& Target)
{
    if (!Header.Valid() || Header.Kind != TMetafileHeader::Wmf)
        return false;
    TMetafileCanvas Canvas(Painter, Header.Frame, Target);
    Canvas.SetObjectCount(Header.Objects);
    // The frame maps onto itself until the records set their window.
    Canvas.SetMapMode(8);
    // The viewport keeps this size while records change the window, which is what scales the
    // picture into its frame. With a frame of 1000 by 500 at 0, 0 and a window set to 2000 by
    // 1000, the logical point (500, 200) lands on (250, 100).
    Canvas.SetWindowOrg(Header.Frame.left(), Header.Frame.top());
    Canvas.SetWindowExt(Header.Frame.width(), Header.Frame.height());
    Canvas.SetViewportOrg(Header.Frame.left(), Header.Frame.top());
    Canvas.SetViewportExt(Header.Frame.width(), Header.Frame.height());
    TWmfPlay Play(Canvas);
    qsizetype Off = Header.FirstRecord;
    quint32 Played = 0;
    while (Off < Data.size()) {
        // A player on a worker stops when its owner lets the picture go.
        if ((++Played & 1023) == 0) {
            if (TWorkScope::StopAsked())
                break;
            TWorkScope::Tell(Off, Data.size());
        }
        const qsizetype Size = RecordSize(Data, Off);
        // A smaller size could not hold the function number read below, and a size of 0 would keep
        // the loop on the same record forever.
        if (Size < 6)
            break;
        const TMfRecord R{reinterpret_cast<const uchar*>(Data.constData()) + Off, Size};
        if (!Play.Record(R.U16(4), R))
            break;
        Off += Size;
    }
    // This is no sign of success: false also comes back for a refused header, and a damaged record
    // or a stop request ends up here with the part drawn so far.
    return Canvas.BlendedWithBackground();
}

} // namespace WmfPlayer
