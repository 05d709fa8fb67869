/*
 * Reads the header of an enhanced metafile and plays its records onto a TMetafileCanvas.
 * ReadHeader comes first: it works out the frame in device pixels, the resolution and where the
 * first record starts, and Play refuses a header that is not valid or not of the EMF kind. Play
 * walks the records in file order and hands each to TEmfPlay::Record, which decodes the fields and
 * calls the canvas; pens, brushes, clip and transforms live there, so the order matters. Offsets
 * count from the record's start, where type and size take the first 8 bytes. Lists that do not fit
 * their record come back empty from the helpers.
 */
#include "platform/gdiplus/EmfPlayer.h"

#include "platform/base/WorkControl.h"

#include "platform/gdiplus/DibImage.h"
#include "platform/gdiplus/MetafileCanvas.h"

#include <uemf_safe.h>

#include <vector>

namespace {

constexpr quint32 EmfSignature = 0x464D4520; // " EMF"
constexpr quint32 EmfPlusSignature = 0x2B464D45; // "EMF+"
// The most points, polygons or characters one record may hand to the
// canvas; the record's size bounds them anyway.
constexpr quint32 MaxItems = 4 * 1024 * 1024;

// The four numbers are left, top, right and bottom, not a width and height. Corners stored in
// reverse order give a negative width or height, which is passed on as it is; Region normalizes
// its own rectangles.
QRectF RectL(const TMfRecord& R, qint64 Off)
{
    return QRectF(QPointF(R.I32(Off), R.I32(Off + 4)), QPointF(R.I32(Off + 8), R.I32(Off + 12)));
}

QPointF PointL(const TMfRecord& R, qint64 Off)
{
    return QPointF(R.I32(Off), R.I32(Off + 4));
}

// Count points at Off, 8 bytes (POINTL) or 4 bytes (POINTS) each; empty
// when they do not fit the record.
std::vector<QPointF> Points(const TMfRecord& R, qint64 Off, quint32 Count, bool Short)
{
    std::vector<QPointF> Pts;
    const qint64 Size = Short ? 4 : 8;
    // Count is checked before anything is reserved, and the product is taken in 64 bits, so a huge
    // count cannot wrap round to a size that seems to fit. A caller tells failure from success by
    // comparing the size with the count it asked for.
    if (Count > MaxItems || !R.Has(Off, qint64(Count) * Size))
        return Pts;
    Pts.reserve(Count);
    for (quint32 I = 0; I < Count; ++I) {
        const qint64 O = Off + qint64(I) * Size;
        Pts.emplace_back(Short ? QPointF(R.I16(O), R.I16(O + 2)) : QPointF(R.I32(O), R.I32(O + 4)));
    }
    return Pts;
}

// POLYPOLYGON and POLYPOLYLINE: counts of points per figure, then points.
std::vector<std::vector<QPointF>> PolyPoints(const TMfRecord& R, bool Short)
{
    std::vector<std::vector<QPointF>> Polys;
    // The counts start at byte 32 and the points follow the last of them: with 2 figures the
    // points begin at 32 + 2 * 4 = 40.
    const quint32 NPolys = R.U32(24), Total = R.U32(28);
    if (NPolys > MaxItems || !R.Has(32, qint64(NPolys) * 4))
        return Polys;
    const std::vector<QPointF> All = Points(R, 32 + qint64(NPolys) * 4, Total, Short);
    // Points gives all of them or none, so a different size means that they did not fit the
    // record.
    if (All.size() != Total)
        return Polys;
    size_t At = 0;
    for (quint32 I = 0; I < NPolys; ++I) {
        const quint32 C = R.U32(32 + qint64(I) * 4);
        // At never passes All.size(), so the subtraction cannot wrap, while a sum of At and C
        // compared with the size would depend on its width. One count too large drops the figures
        // already gathered too, not only its own. Counts that add up to less than Total are
        // accepted and the points left over are ignored.
        if (C > All.size() - At)
            return {};
        Polys.emplace_back(All.begin() + qint64(At), All.begin() + qint64(At + C));
        At += C;
    }
    return Polys;
}

// A region (RGNDATA) in device units at Off, Len bytes long.
QPainterPath Region(const TMfRecord& R, qint64 Off, qint64 Len)
{
    QPainterPath P;
    // The region's own header takes 32 bytes, with the number of rectangles at its byte 8, and
    // each rectangle 16 bytes. Three rectangles therefore need a Len of at least 32 + 48 = 80. An
    // empty path is returned for data that do not fit, as for a region of no rectangles.
    if (Len < 32 || !R.Has(Off, Len))
        return P;
    const quint32 Count = R.U32(Off + 8);
    if (Count > MaxItems || qint64(Count) * 16 > Len - 32)
        return P;
    for (quint32 I = 0; I < Count; ++I)
        P.addRect(RectL(R, Off + 32 + qint64(I) * 16).normalized());
    return P.simplified();
}

// The bitmap of a record: header at OffBmi (CbBmi bytes), pixels at
// OffBits (CbBits bytes), both from the record's start.
QImage Bitmap(const TMfRecord& R, qint64 OffBmi, qint64 CbBmi, qint64 OffBits, qint64 CbBits, bool Alpha)
{
    // A record may come without a bitmap, as a blit that only uses the brush does; its header size
    // is then 0 and the result is a null image. Callers pass that null image on to the canvas
    // instead of skipping the record.
    if (CbBmi == 0 || !R.Has(OffBmi, CbBmi) || !R.Has(OffBits, CbBits))
        return {};
    return DibImage::Decode(R.P + OffBmi, CbBmi, R.P + OffBits, CbBits, Alpha);
}

QString Utf16(const TMfRecord& R, qint64 Off, quint32 Chars)
{
    // An empty string stands for text that does not fit, so a caller that must tell it from a text
    // of no characters compares the length with Chars.
    if (Chars > MaxItems || !R.Has(Off, qint64(Chars) * 2))
        return {};
    QString S(qsizetype(Chars), Qt::Uninitialized);
    for (quint32 I = 0; I < Chars; ++I)
        S[qsizetype(I)] = QChar(R.U16(Off + 2 * qint64(I)));
    return S;
}

// Turns one record at a time into canvas calls. It keeps nothing between records itself, so all
// that lasts from one to the next is in the canvas.
class TEmfPlay
{
public:
    TEmfPlay(TMetafileCanvas& C) : Canvas(C) {}
    // False to stop playing.
    bool Record(quint32 Type, const TMfRecord& R);

private:
    // Not owned; it must outlive the player, as it does in Play, where the canvas is made first.
    TMetafileCanvas& Canvas;

    void Text(const TMfRecord& R, bool Wide);
    void SmallText(const TMfRecord& R);
    void Pen(const TMfRecord& R);
    void ExtPen(const TMfRecord& R);
    void Font(const TMfRecord& R);
    void Gradient(const TMfRecord& R);
    void PolyDraw(const TMfRecord& R, bool Short);
};

void TEmfPlay::Pen(const TMfRecord& R)
{
    TMfPen P;
    P.Style = R.U32(12);
    // The width is stored as a point, of which only x counts; that is why the colour is read at 24
    // and not at 20.
    P.Width = R.I32(16);
    P.Color = R.Color(24);
    Canvas.CreatePen(R.U32(8), P);
}

void TEmfPlay::ExtPen(const TMfRecord& R)
{
    TMfPen P;
    P.Style = R.U32(28);
    // Cosmetic pens are one pixel wide whatever their width says.
    P.Width = (P.Style & 0xF0000) == 0 ? 0 : double(R.U32(32));
    // A pen whose brush is null draws nothing, so the line style in the low four bits is replaced
    // by 5, the null pen, while the other style bits stay.
    if (R.U32(36) == 1) // BS_NULL
        P.Style = (P.Style & ~0x0Fu) | 5;
    P.Color = R.Color(40);
    const quint32 Entries = R.U32(48);
    // Style 7 carries its own dash lengths. They are turned into multiples of the pen's width: an
    // entry of 12 with a width of 4 becomes 3. A width of 0 divides by 1 instead, and a length of
    // 0 is raised to 0.01. With more than 64 entries, or entries beyond the record, Dashes stays
    // empty but the pen is still created.
    if ((P.Style & 0x0F) == 7 && Entries <= 64 && R.Has(52, qint64(Entries) * 4)) {
        const double W = P.Width > 0 ? P.Width : 1;
        for (quint32 I = 0; I < Entries; ++I)
            P.Dashes.push_back(std::max(R.U32(52 + 4 * qint64(I)) / W, 0.01));
    }
    Canvas.CreatePen(R.U32(8), P);
}

void TEmfPlay::Font(const TMfRecord& R)
{
    TMfFont F;
    F.Height = R.I32(12);
    F.Escapement = R.I32(20);
    F.Weight = R.I32(28);
    F.Italic = R.U8(32) != 0;
    F.Underline = R.U8(33) != 0;
    F.StrikeOut = R.U8(34) != 0;
    // The face name is a fixed field of 32 characters, ended by a zero when shorter. What follows
    // the zero is not part of the name and is cut off; a name that fills the field has no zero and
    // is kept whole.
    QString Face = Utf16(R, 40, 32);
    const qsizetype End = Face.indexOf(QChar(0));
    if (End >= 0)
        Face.truncate(End);
    F.Face = Face;
    Canvas.CreateFont(R.U32(8), F);
}

void TEmfPlay::Text(const TMfRecord& R, bool Wide)
{
    const QPointF P = PointL(R, 36);
    const quint32 Chars = R.U32(44);
    const quint32 OffString = R.U32(48);
    const quint32 Options = R.U32(52);
    // With this option the record holds no rectangle, so the offset of the advances moves up by
    // its 16 bytes, from 72 to 56.
    const bool NoRect = (Options & 0x100) != 0;
    const QRectF Rect = NoRect ? QRectF() : RectL(R, 56);
    const quint32 OffDx = R.U32(NoRect ? 56 : 72);
    QString Text;
    if (Wide) {
        Text = Utf16(R, OffString, Chars);
    } else if (Chars <= MaxItems && R.Has(OffString, Chars)) {
        Text = QString::fromLatin1(reinterpret_cast<const char*>(R.P + OffString), qsizetype(Chars));
    }
    // Text that did not fit is empty and fails this test unless Chars is 0. A record of 0
    // characters passes, so its options and rectangle still reach the canvas.
    if (Text.size() != qsizetype(Chars))
        return;
    std::vector<double> Dx;
    // With ETO_PDY only the x of each pair is read: the third character's advance is then at OffDx
    // + 16 instead of OffDx + 8. Advances that are missing or do not fit leave Dx empty, and the
    // text is still drawn.
    const qint64 Step = (Options & 0x2000) ? 8 : 4; // ETO_PDY: x and y per character
    if (OffDx != 0 && R.Has(OffDx, qint64(Chars) * Step))
        for (quint32 I = 0; I < Chars; ++I)
            Dx.push_back(R.I32(OffDx + qint64(I) * Step));
    Canvas.TextOut(P, Text, Dx, Options, Rect);
}

void TEmfPlay::SmallText(const TMfRecord& R)
{
    const QPointF P(R.I32(8), R.I32(12));
    const quint32 Chars = R.U32(16);
    const quint32 Options = R.U32(20);
    const bool NoRect = (Options & 0x100) != 0;
    const QRectF Rect = NoRect ? QRectF() : RectL(R, 36);
    // The characters follow the fixed fields directly, without an offset in the record: at 36, or
    // at 52 when the 16 bytes of a rectangle come first.
    const qint64 Off = NoRect ? 36 : 52;
    QString Text;
    // This option marks text of one byte a character, read as Latin-1; otherwise each character
    // takes two bytes.
    if (Options & 0x200) {
        if (Chars <= MaxItems && R.Has(Off, Chars))
            Text = QString::fromLatin1(reinterpret_cast<const char*>(R.P + Off), qsizetype(Chars));
    } else {
        Text = Utf16(R, Off, Chars);
    }
    Canvas.TextOut(P, Text, {}, Options & ~0x100u, Rect);
}

void TEmfPlay::Gradient(const TMfRecord& R)
{
    // The vertices start at 36, 16 bytes each, and the index lists follow them. Mode 2 takes three
    // indices a triangle, modes 0 and 1 two indices a rectangle, and Mode 1 runs the colours from
    // top to bottom.
    const quint32 NVer = R.U32(24), NTri = R.U32(28), Mode = R.U32(32);
    if (NVer > MaxItems || NTri > MaxItems || !R.Has(36, qint64(NVer) * 16))
        return;
    // Fails for an index beyond the vertices, which drops only the triangle or rectangle that uses
    // it; the others are still drawn.
    auto Vertex = [&](quint32 I, QPointF& P, QColor& C) {
        if (I >= NVer)
            return false;
        const qint64 O = 36 + qint64(I) * 16;
        P = QPointF(R.I32(O), R.I32(O + 4));
        // Channels are stored in 16 bits and the high byte is kept, so 0xFF00 gives 255 and 0x8000
        // gives 128. The vertex's fourth channel, alpha, is not read.
        C = QColor(R.U16(O + 8) >> 8, R.U16(O + 10) >> 8, R.U16(O + 12) >> 8);
        return true;
    };
    const qint64 Base = 36 + qint64(NVer) * 16;
    if (Mode == 2) {
        if (!R.Has(Base, qint64(NTri) * 12))
            return;
        for (quint32 I = 0; I < NTri; ++I) {
            QPointF P[3];
            QColor C[3];
            bool Ok = true;
            for (int K = 0; K < 3; ++K)
                Ok = Vertex(R.U32(Base + qint64(I) * 12 + 4 * K), P[K], C[K]) && Ok;
            if (Ok)
                Canvas.GradientTriangle(P, C);
        }
    } else if (Mode == 0 || Mode == 1) {
        if (!R.Has(Base, qint64(NTri) * 8))
            return;
        for (quint32 I = 0; I < NTri; ++I) {
            QPointF P0, P1;
            QColor C0, C1;
            if (Vertex(R.U32(Base + qint64(I) * 8), P0, C0) && Vertex(R.U32(Base + qint64(I) * 8 + 4), P1, C1))
                Canvas.GradientRect(QRectF(P0, P1), C0, C1, Mode == 1);
        }
    }
}

void TEmfPlay::PolyDraw(const TMfRecord& R, bool Short)
{
    const quint32 Count = R.U32(24);
    const std::vector<QPointF> Pts = Points(R, 28, Count, Short);
    // One type byte per point follows the whole list of points, so where the types start depends
    // on the size of a point: 10 short points put them at 28 + 40 = 68.
    const qint64 TypesAt = 28 + qint64(Count) * (Short ? 4 : 8);
    if (Pts.size() != Count || !R.Has(TypesAt, Count))
        return;
    for (quint32 I = 0; I < Count; ++I) {
        const quint8 T = R.U8(TypesAt + I);
        switch (T & ~1u) {
        case 6: Canvas.MoveTo(Pts[I]); break;
        case 2: Canvas.LineTo(Pts[I]); break;
        case 4:
            // A curve takes three points in one step, hence the extra move of I. A curve with
            // fewer than three points left is not drawn.
            if (I + 2 < Count) {
                Canvas.PolyBezierTo({Pts[I], Pts[I + 1], Pts[I + 2]});
                I += 2;
            }
            break;
        default: break;
        }
        if (T & 1)
            Canvas.CloseFigure();
    }
}

bool TEmfPlay::Record(quint32 Type, const TMfRecord& R)
{
    switch (Type) {
    case 2: case 3: case 4: case 5: case 6: // 32-bit polylines and curves
    case 85: case 86: case 87: case 88: case 89: { // their 16-bit forms
        const bool Short = Type >= 85;
        const std::vector<QPointF> Pts = Points(R, 28, R.U32(24), Short);
        // The 16-bit forms are numbered 83 above the 32-bit ones, so 87 becomes 4 and both draw a
        // polyline.
        switch (Short ? Type - 83 : Type) {
        case 2: Canvas.PolyBezier(Pts); break;
        case 3: Canvas.Polygon(Pts); break;
        case 4: Canvas.Polyline(Pts); break;
        case 5: Canvas.PolyBezierTo(Pts); break;
        case 6: Canvas.PolylineTo(Pts); break;
        default: break;
        }
        break;
    }
    case 7: case 90: Canvas.PolyPolyline(PolyPoints(R, Type == 90)); break;
    case 8: case 91: Canvas.PolyPolygon(PolyPoints(R, Type == 91)); break;
    case 56: case 92: PolyDraw(R, Type == 92); break;
    case 9: Canvas.SetWindowExt(R.I32(8), R.I32(12)); break;
    case 10: Canvas.SetWindowOrg(R.I32(8), R.I32(12)); break;
    case 11: Canvas.SetViewportExt(R.I32(8), R.I32(12)); break;
    case 12: Canvas.SetViewportOrg(R.I32(8), R.I32(12)); break;
    // The only record that ends the playing from here; a type not handled below is skipped and
    // playing goes on.
    case 14: return false; // end of file
    case 15: Canvas.SetPixel(PointL(R, 8), R.Color(16)); break;
    case 17: Canvas.SetMapMode(int(R.U32(8))); break;
    case 18: Canvas.SetBkMode(int(R.U32(8))); break;
    case 19: Canvas.SetPolyFillMode(int(R.U32(8))); break;
    case 20: Canvas.SetRop2(int(R.U32(8))); break;
    case 22: Canvas.SetTextAlign(R.U32(8)); break;
    case 24: Canvas.SetTextColor(R.Color(8)); break;
    case 25: Canvas.SetBkColor(R.Color(8)); break;
    case 26: Canvas.OffsetClip(R.I32(8), R.I32(12)); break;
    case 27: Canvas.MoveTo(PointL(R, 8)); break;
    case 29: Canvas.ExcludeClipRect(RectL(R, 8)); break;
    case 30: Canvas.IntersectClipRect(RectL(R, 8)); break;
    case 31: Canvas.ScaleViewportExt(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
    case 32: Canvas.ScaleWindowExt(R.I32(8), R.I32(12), R.I32(16), R.I32(20)); break;
    case 33: Canvas.SaveDC(); break;
    case 34: Canvas.RestoreDC(R.I32(8)); break;
    case 35:
    case 36: {
        // The six floats are stored in the order QTransform takes them: the 2 by 2 matrix row by
        // row, then the shift in x and y.
        const QTransform T(R.F32(8), R.F32(12), R.F32(16), R.F32(20), R.F32(24), R.F32(28));
        if (Type == 35)
            Canvas.SetWorldTransform(T);
        else
            Canvas.ModifyWorldTransform(T, int(R.U32(32)));
        break;
    }
    case 37: Canvas.SelectObject(R.U32(8)); break;
    case 38: Pen(R); break;
    case 39: Canvas.CreateBrush(R.U32(8), TMfBrush::Logical(R.U32(12), R.Color(16), int(R.U32(20)))); break;
    case 40: Canvas.DeleteObject(R.U32(8)); break;
    case 41: Canvas.AngleArc(PointL(R, 8), R.U32(16), R.F32(20), R.F32(24)); break;
    case 42: Canvas.Ellipse(RectL(R, 8)); break;
    case 43: Canvas.Rectangle(RectL(R, 8)); break;
    case 44: Canvas.RoundRect(RectL(R, 8), R.I32(24), R.I32(28)); break;
    // The last argument tells the four apart: 0 an arc, 1 an arc joined to the current position, 2
    // a chord, 3 a pie.
    case 45: Canvas.Arc(RectL(R, 8), PointL(R, 24), PointL(R, 32), 0); break;
    case 46: Canvas.Arc(RectL(R, 8), PointL(R, 24), PointL(R, 32), 2); break;
    case 47: Canvas.Arc(RectL(R, 8), PointL(R, 24), PointL(R, 32), 3); break;
    case 55: Canvas.Arc(RectL(R, 8), PointL(R, 24), PointL(R, 32), 1); break;
    // A palette's contents are not used, but the index it takes in the object table is still given
    // to the canvas, since later records may name it.
    case 49: Canvas.CreatePlaceholder(R.U32(8)); break;
    case 54: Canvas.LineTo(PointL(R, 8)); break;
    case 57: Canvas.SetArcDirection(int(R.U32(8))); break;
    case 58: Canvas.SetMiterLimit(R.U32(8)); break;
    case 59: Canvas.BeginPath(); break;
    case 60: Canvas.EndPath(); break;
    case 61: Canvas.CloseFigure(); break;
    case 62: Canvas.FillPath(); break;
    case 63: Canvas.StrokeAndFillPath(); break;
    case 64: Canvas.StrokePath(); break;
    case 65: Canvas.FlattenPath(); break;
    case 66: Canvas.WidenPath(); break;
    case 67: Canvas.SelectClipPath(int(R.U32(8))); break;
    case 68: Canvas.AbortPath(); break;
    case 71: Canvas.FillRegion(Region(R, 32, R.U32(24)), R.U32(28)); break;
    case 74: Canvas.FillRegionWithCurrentBrush(Region(R, 28, R.U32(24))); break;
    case 75: {
        const quint32 Cb = R.U32(8);
        // An empty path alone could also come from a region without rectangles or one that does
        // not fit. The last argument tells the canvas that the record gave no region at all.
        Canvas.SelectClipRegion(Region(R, 16, Cb), int(R.U32(12)), Cb == 0);
        break;
    }
    case 76: case 77: { // BITBLT, STRETCHBLT
        const QRectF Dest(R.I32(24), R.I32(28), R.I32(32), R.I32(36));
        const quint32 Rop = R.U32(40);
        const QImage Img = Bitmap(R, R.U32(84), R.U32(88), R.U32(92), R.U32(96), false);
        // Only STRETCHBLT stores a size for the source, at 100 and 104. BITBLT does not scale, so
        // the source takes the size of the destination.
        const QRectF Src = Type == 77 ? QRectF(R.I32(44), R.I32(48), R.I32(100), R.I32(104))
                                      : QRectF(R.I32(44), R.I32(48), Dest.width(), Dest.height());
        Canvas.StretchBitmap(Dest, Img, Src, Rop);
        break;
    }
    case 80: { // SETDIBITSTODEVICE
        const QImage Img = Bitmap(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), false);
        const QRectF Src(R.I32(32), R.I32(36), R.I32(40), R.I32(44));
        // This record has no destination size and no raster operation: the pixels are copied
        // unscaled, so the size comes from the source and the operation is SRCCOPY.
        Canvas.StretchBitmap(QRectF(R.I32(24), R.I32(28), Src.width(), Src.height()), Img, Src, 0x00CC0020);
        break;
    }
    case 81: { // STRETCHDIBITS
        const QImage Img = Bitmap(R, R.U32(48), R.U32(52), R.U32(56), R.U32(60), false);
        const QRectF Src(R.I32(32), R.I32(36), R.I32(40), R.I32(44));
        Canvas.StretchBitmap(QRectF(R.I32(24), R.I32(28), R.I32(72), R.I32(76)), Img, Src, R.U32(68));
        break;
    }
    case 114: case 116: { // ALPHABLEND, TRANSPARENTBLT
        const QRectF Dest(R.I32(24), R.I32(28), R.I32(32), R.I32(36));
        // The same four bytes mean different things. For ALPHABLEND the third byte is an alpha for
        // the whole picture and bit 0 of the fourth tells whether pixels have their own:
        // 0x01800000 gives 128 and per-pixel alpha. For TRANSPARENTBLT they are the colour to
        // leave out, red in the lowest byte.
        const quint32 Blend = R.U32(40);
        const bool Alpha = Type == 114 && ((Blend >> 24) & 1) != 0;
        QImage Img = Bitmap(R, R.U32(84), R.U32(88), R.U32(92), R.U32(96), Alpha);
        if (Type == 116 && !Img.isNull()) {
            // The loop needs 32-bit pixels that can hold alpha, and a decoded bitmap may have
            // neither. Pixels of the key colour become 0, fully transparent; alpha is masked out
            // of the comparison.
            Img = Img.convertToFormat(QImage::Format_ARGB32);
            const QRgb Key = qRgb(Blend & 0xFF, (Blend >> 8) & 0xFF, (Blend >> 16) & 0xFF);
            for (int Y = 0; Y < Img.height(); ++Y) {
                QRgb* Row = reinterpret_cast<QRgb*>(Img.scanLine(Y));
                for (int X = 0; X < Img.width(); ++X)
                    if ((Row[X] & 0xFFFFFF) == (Key & 0xFFFFFF))
                        Row[X] = 0;
            }
        }
        const QRectF Src(R.I32(44), R.I32(48), R.I32(100), R.I32(104));
        Canvas.AlphaBlend(Dest, Img, Src, Type == 114 ? int((Blend >> 16) & 0xFF) : 255);
        break;
    }
    case 82: Font(R); break;
    case 83: Text(R, false); break;
    case 84: Text(R, true); break;
    case 108: SmallText(R); break;
    case 93: case 94: { // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
        TMfBrush B;
        B.Style = 3;
        B.Pattern = Bitmap(R, R.U32(16), R.U32(20), R.U32(24), R.U32(28), false);
        // The brush is created even when its bitmap cannot be read, with gray as its colour, so
        // that records which select the index later do not miss it.
        if (B.Pattern.isNull())
            B.Color = Qt::gray;
        Canvas.CreateBrush(R.U32(8), B);
        break;
    }
    case 95: ExtPen(R); break;
    case 118: Gradient(R); break;
    default: break; // palettes, colour spaces, settings without effect here
    }
    return true;
}

} // namespace

namespace EmfPlayer {

bool ReadHeader(const QByteArray& Data, TMetafileHeader& Header)
{
    // Reset first, so a caller that reuses a header finds nothing of an earlier file in it when
    // this fails.
    Header = TMetafileHeader();
    const TMfRecord R{reinterpret_cast<const uchar*>(Data.constData()), Data.size()};
    if (R.U32(0) != 1 || R.U32(40) != EmfSignature)
        return false;
    const quint32 Size = R.U32(4);
    // 88 bytes is the shortest header, without the later additions, and records are multiples of 4
    // bytes long. The size also tells where the first record after the header starts.
    if (Size < 88 || Size > quint32(Data.size()) || Size % 4 != 0)
        return false;
    const QRectF Bounds = RectL(R, 8);
    const QRectF Frame = RectL(R, 24); // hundredths of a millimetre
    double DevX = R.I32(72), DevY = R.I32(76);
    double MMX = R.I32(80), MMY = R.I32(84);
    // The reference device's size in millimetres as GDI takes it; the finer
    // micrometres only when the millimetres are missing.
    if ((MMX <= 0 || MMY <= 0) && Size >= 108 && R.I32(100) > 0 && R.I32(104) > 0) {
        MMX = R.I32(100) / 1000.0;
        MMY = R.I32(104) / 1000.0;
    }
    Header.Kind = TMetafileHeader::Emf;
    // Pixels per millimetre: a device 1920 pixels and 508 mm wide gives about 3.78, which times
    // 25.4 is 96 DPI. If a size is missing, the values a new TMetafileHeader starts with stay in
    // force.
    if (DevX > 0 && DevY > 0 && MMX > 0 && MMY > 0) {
        Header.PxPerMMX = DevX / MMX;
        Header.PxPerMMY = DevY / MMY;
    }
    Header.DpiX = Header.PxPerMMX * 25.4;
    Header.DpiY = Header.PxPerMMY * 25.4;
    // Hundredths of a millimetre to pixels: a frame 2540 wide, one inch, becomes 96 pixels at 96
    // DPI.
    const QRectF FrameDev(Frame.left() * Header.PxPerMMX / 100, Frame.top() * Header.PxPerMMY / 100,
                          Frame.width() * Header.PxPerMMX / 100, Frame.height() * Header.PxPerMMY / 100);
    // Without a usable frame the bounds serve instead. Their right and bottom pixels belong to the
    // picture, hence the 1 added: from 0 to 99 is 100 pixels.
    Header.Frame = FrameDev.width() > 0 && FrameDev.height() > 0
        ? FrameDev
        : QRectF(Bounds.left(), Bounds.top(), Bounds.width() + 1, Bounds.height() + 1);
    Header.Objects = R.U16(56);
    Header.FirstRecord = Size;

    // EMF+ records sit in comments near the start; their header says
    // whether the GDI records draw the picture as well.
    qsizetype Off = Size;
    // Looks at no more than the first 16 records, so opening a large file without EMF+ stays
    // cheap.
    for (int I = 0; I < 16 && Off + 8 <= Data.size(); ++I) {
        const TMfRecord C{R.P + Off, Data.size() - Off};
        const quint32 CSize = C.U32(4);
        // A size under 8 would not even cover type and size, and a size of 0 would keep Off where
        // it is. The scan ends here without failing the header.
        if (CSize < 8 || CSize > quint32(C.N))
            break;
        // A comment record has its data's length at 8 and its signature at 12; the first EMF+
        // record starts at 16 with its type, 0x4001 for the EMF+ header, and its flags at 18. Bit
        // 0 of the flags marks a dual file, whose GDI records draw the whole picture too.
        if (C.U32(0) == 70 && C.U32(12) == EmfPlusSignature && C.U16(16) == 0x4001) {
            Header.EmfPlus = true;
            Header.EmfPlusDual = (C.U16(18) & 1) != 0;
            break;
        }
        Off += CSize;
    }
    return Header.Valid();
}

// The result is what the canvas reports about blending with the background, not whether all
// records were played: a damaged record or a stop ends the loop, what was drawn until then stays,
// and the result is still the canvas's. False is also returned when the header is refused and
// nothing is drawn.
bool Play(const QByteArray& Data, const TMetafileHeader& Header, QPainter& Painter, const QRectF& Target)
{
    if (!Header.Valid() || Header.Kind != TMetafileHeader::Emf)
        return false;
    TMetafileCanvas Canvas(Painter, Header.Frame, Target);
    // Resolution and object count are set before the first record, since records that map
    // coordinates or create objects may come at once.
    Canvas.SetDeviceResolution(Header.PxPerMMX, Header.PxPerMMY);
    Canvas.SetObjectCount(Header.Objects);
    TEmfPlay Play(Canvas);
    qsizetype Off = Header.FirstRecord;
    // Counts records so that the stop request and the progress are handled at each 1024th only,
    // where the low ten bits are 0, and not at the cost of every record.
    quint32 Played = 0;
    while (Off + 8 <= Data.size()) {
        // A player on a worker stops when its owner lets the picture go.
        if ((++Played & 1023) == 0) {
            if (TWorkScope::StopAsked())
                break;
            TWorkScope::Tell(Off, Data.size());
        }
        // Reaches to the end of the data, as the record's size is not known until it is read from
        // here.
        const TMfRecord R{reinterpret_cast<const uchar*>(Data.constData()) + Off, Data.size() - Off};
        const quint32 Type = R.U32(0), Size = R.U32(4);
        if (Size < 8 || Size % 4 != 0 || Size > quint32(R.N))
            break;
        // libuemf checks the record's inner counts and offsets against its size.
        if (Type != 70 && !U_emf_record_safe(reinterpret_cast<const char*>(R.P)))
            break;
        // The record is now narrowed to its own size, so the bounds checks in the helpers stop at
        // its end and not at the end of the file.
        if (!Play.Record(Type, TMfRecord{R.P, qsizetype(Size)}))
            break;
        Off += Size;
    }
    return Canvas.BlendedWithBackground();
}

} // namespace EmfPlayer
