// Metafiles whose records reach far beyond any page, written with libuemf:
// a figure, a line, a curve, a path, a shape, a text or a pen with
// coordinates or sizes near the limits of their 32-bit (EMF) or 16-bit
// scaled (WMF) fields, each drawn beside a near part that shows. The
// drawing is 400 x 300 pixels at 96 dpi on white; Inside names a pixel of
// it the near part covers in Colour, Outside one it leaves white.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

#include <uemf.h>
#include <uwmf.h>

#include <climits>
#include <functional>
#include <vector>

namespace FarMetafiles {

// Builds metafiles as byte arrays for drawing tests. libuemf writes to files, so each one is
// written into a temporary directory and read back before that directory vanishes. Emf does this
// for EMF files: it hands a TEmf to a callback that adds records, then finishes it and returns the
// bytes. WmfPolygonScaledFar goes through the same steps for WMF by hand. Cases pairs such files
// with a pixel to find coloured and a pixel to find white, so a change to a figure may call for
// new pixels.
inline constexpr int Width = 400;
inline constexpr int Height = 300;
// The largest 32-bit coordinate. -Far still fits, being one above INT_MIN, but a distance from
// -Far to Far is 4294967294 and no longer does.
inline constexpr qint32 Far = INT_MAX;

// The rectangle of the whole drawing, given to records as their bounds. Its right and bottom edges
// belong to it, hence 399 and 299.
inline U_RECTL Everywhere()
{
    return rectl_set(pointl_set(0, 0), pointl_set(Width - 1, Height - 1));
}

inline U_COLORREF Red()
{
    return colorref3_set(255, 0, 0);
}

inline U_COLORREF Blue()
{
    return colorref3_set(0, 0, 255);
}

// Collects the records of one EMF file. The constructor writes the header, the methods append in
// the order of their calls, and Finish ends the file and frees the track and the handle table, so
// it is called once and nothing may be added after it.
class TEmf
{
public:
    TEmf()
    {
        // The path is kept as encoded bytes because libuemf takes a plain char string.
        FFile = QFile::encodeName(FDir.filePath(QStringLiteral("fern.emf")));
        emf_start(FFile.constData(), 65536, 16384, &FTrack);
        emf_htable_create(128, 128, &FHandles);
        // The bounds count in pixels, the frame in hundredths of a millimetre. Multiplying before
        // dividing keeps the integer arithmetic close: 400 * 2540 / 96 gives 10583, that is 105.83
        // mm, and 300 gives 7937.
        const U_RECTL Bounds = rectl_set(pointl_set(0, 0), pointl_set(Width - 1, Height - 1));
        // 0.01 mm at 96 dpi
        const U_RECTL Frame = rectl_set(pointl_set(0, 0), pointl_set(Width * 2540 / 96, Height * 2540 / 96));
        // The header has to be the first record of the file. A device of 3780 pixels over 1000 mm
        // has 3.78 pixels a millimetre, which is 96 dpi and agrees with the frame.
        Add(U_EMRHEADER_set(Bounds, Frame, nullptr, 0, nullptr, sizel_set(3780, 3780), sizel_set(1000, 1000), 0));
    }
    // Takes ownership: U_REC_FREE has the library free the record once it is appended, so the
    // caller must neither free nor reuse it.
    void Add(char* Record) { emf_append(reinterpret_cast<U_ENHMETARECORD*>(Record), FTrack, U_REC_FREE); }
    // Reserves the next free number in the handle table. The caller puts it into the record that
    // creates the object and into the one that selects it.
    uint32_t Handle()
    {
        uint32_t H = 0;
        emf_htable_insert(&H, FHandles);
        return H;
    }
    // Text in a 40-pixel Arial at P, each character advancing by Advance.
    void Text(U_POINTL P, const char16_t* Chars, qint32 Advance)
    {
        // Creating the font does not make it current; the selection below does, and text drawn
        // later keeps this font until another is selected.
        const uint32_t Font = Handle();
        uint16_t Face[] = {'A', 'r', 'i', 'a', 'l', 0};
        const U_LOGFONT Lf = logfont_set(-40, 0, 0, 0, 400, 0, 0, 0, U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS,
                                         U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE,
                                         Face);
        Add(U_EMREXTCREATEFONTINDIRECTW_set(Font, reinterpret_cast<const char*>(&Lf), nullptr));
        Add(U_EMRSELECTOBJECT_set(Font));
        Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
        Add(U_EMRSETTEXTCOLOR_set(Blue()));
        std::vector<uint16_t> Text;
        // Stops at the terminating zero, so Chars must have one. Characters beyond 16 bits go in
        // as their two halves, each with an advance of its own.
        for (const char16_t* C = Chars; *C; ++C)
            Text.push_back(uint16_t(*C));
        // The record needs one advance for each 16-bit unit, so this must stay as long as Text.
        std::vector<uint32_t> Dx(Text.size(), uint32_t(Advance));
        // This block is separate memory that the text record takes in by content. Add frees the
        // record alone, so the block is freed here afterwards.
        char* Emrtext = emrtext_set(P, uint32_t(Text.size()), 2, Text.data(), U_ETO_NONE, Everywhere(), Dx.data());
        Add(U_EMREXTTEXTOUTW_set(Everywhere(), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(Emrtext)));
        free(Emrtext);
    }
    // A pen of that style and width and a solid brush, selected.
    void Select(quint32 PenStyle, qint32 PenWidth, U_COLORREF PenColour, U_COLORREF BrushColour)
    {
        // Both objects get fresh numbers at each call and stay selected until the next call
        // replaces them; the earlier ones are not deleted from the file.
        uint32_t Pen = 0, Brush = 0;
        emf_htable_insert(&Pen, FHandles);
        // A pen record stores its width as a point of which only x counts.
        U_POINT W;
        W.x = PenWidth;
        W.y = 0;
        Add(U_EMRCREATEPEN_set(Pen, logpen_set(PenStyle, W, PenColour)));
        Add(U_EMRSELECTOBJECT_set(Pen));
        emf_htable_insert(&Brush, FHandles);
        Add(U_EMRCREATEBRUSHINDIRECT_set(Brush, logbrush_set(U_BS_SOLID, BrushColour, 0)));
        Add(U_EMRSELECTOBJECT_set(Brush));
    }
    // The packed bitmap Dib (its head of HeadBytes, then its pixels),
    // stretched over the whole drawing.
    void Bitmap(const QByteArray& Dib, qsizetype HeadBytes, qint32 DibWidth, qint32 DibHeight)
    {
        // The record takes head and pixels as two blocks, so Dib is cut at HeadBytes, which must
        // lie between 0 and its size. For a 24-bit bitmap of 2 x 1 pixels the head is 40 bytes and
        // the remaining 8 are its one padded row.
        std::vector<char> Info(Dib.begin(), Dib.begin() + HeadBytes);
        std::vector<char> Pixels(Dib.begin() + HeadBytes, Dib.end());
        Add(U_EMRSTRETCHDIBITS_set(Everywhere(), pointl_set(0, 0), pointl_set(Width, Height), pointl_set(0, 0),
                                   pointl_set(DibWidth, DibHeight), U_DIB_RGB_COLORS, U_SRCCOPY,
                                   reinterpret_cast<PU_BITMAPINFO>(Info.data()), uint32_t(Pixels.size()),
                                   Pixels.data()));
    }
    // Returns the bytes of the finished file, or an empty array when it cannot be opened. The end
    // record must come last, and emf_finish must write the file before it is read here; the object
    // still has to be alive then, since its directory goes with it.
    QByteArray Finish()
    {
        Add(U_EMREOF_set(0, nullptr, FTrack));
        emf_finish(FTrack, FHandles);
        emf_free(&FTrack);
        emf_htable_free(&FHandles);
        QFile In(QString::fromLocal8Bit(FFile));
        return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
    }

private:
    // Deletes itself and the file in it when the object is destroyed.
    QTemporaryDir FDir;
    QByteArray FFile;
    // Made by emf_start in the constructor and released in Finish, as is the handle table below.
    EMFTRACK* FTrack = nullptr;
    EMFHANDLES* FHandles = nullptr;
};


// A metafile with what its picture must show. Where a figure covers the whole drawing there is no
// white pixel to name, and Outside is (-1, -1), a point off the picture.
struct TCase
{
    const char* Name;
    QByteArray Bytes;
    QPoint Inside;
    QColor Colour;
    QPoint Outside;
};

// Runs Records before it returns, so a lambda may capture the caller's variables by reference.
inline QByteArray Emf(const std::function<void(TEmf&)>& Records)
{
    TEmf E;
    Records(E);
    return E.Finish();
}

// A polygon whose third point lies far to the right, filled red: the
// left part of the picture is red, its bottom right corner white.
inline QByteArray PolygonWithOneFarPoint(qint32 FarX = Far, qint32 FarY = 150)
{
    // The outline runs from the left block out to the far point and back. With the default the
    // lower edge leaves (200, 280) almost level, so at x = 380 it is still at y = 280 and the
    // pixel (380, 290) stays white.
    return Emf([&](TEmf& E) {
        E.Select(U_PS_NULL, 0, Red(), Red());
        const U_POINTL Points[] = {pointl_set(20, 20), pointl_set(200, 20), pointl_set(FarX, FarY),
                                   pointl_set(200, 280), pointl_set(20, 280)};
        E.Add(U_EMRPOLYGON_set(Everywhere(), 5, Points));
    });
}

// A WMF of a polygon in 16-bit coordinates whose window of 20 units (20
// pixels a unit) carries its far point 655,340 pixels far, then of one that
// a window of one unit (400 pixels a unit) carries 13 million pixels far.
inline QByteArray WmfPolygonScaledFar()
{
    // Must live until the file has been read at the end, because it removes the file with itself.
    QTemporaryDir Dir;
    const QByteArray File = QFile::encodeName(Dir.filePath(QStringLiteral("fern.wmf")));
    WMFTRACK* Track = nullptr;
    WMFHANDLES* Handles = nullptr;
    wmf_start(File.constData(), 65536, 16384, &Track);
    wmf_htable_create(128, 128, &Handles);
    U_PAIRF Size{float(Width) / 96, float(Height) / 96}; // inches
    const auto Add = [&](char* Record) { wmf_append(reinterpret_cast<U_METARECORD*>(Record), Track, U_REC_FREE); };
    // The header goes through a function of its own and has to come before all records.
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(&Size, 96)), Track, U_REC_FREE);
    Add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    Add(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    // Over 400 x 300 pixels, 20 units make 20 pixels each across but 15 down. The far x of 32767
    // thus lands at 655,340.
    Add(U_WMRSETWINDOWEXT_set(point16_set(20, 20)));
    uint32_t Brush = 0, Pen = 0;
    // A WMF record that creates an object carries no number; a reader gives it the lowest free
    // place. So the handles must be drawn in the same order as the objects are created: brush 1 is
    // selected as 0, pen 2 as 1.
    wmf_htable_insert(&Brush, Handles);
    Add(U_WMRCREATEBRUSHINDIRECT_set(U_WLOGBRUSH_set(U_BS_SOLID, Red(), 0)));
    Add(U_WMRSELECTOBJECT_set(uint16_t(Brush - 1))); // the table counts from 0, the handles from 1
    wmf_htable_insert(&Pen, Handles);
    Add(U_WMRCREATEPENINDIRECT_set(U_PEN_set(U_PS_NULL, 0, Red())));
    Add(U_WMRSELECTOBJECT_set(uint16_t(Pen - 1)));
    // In pixels the near part spans x from 20 to 200 and y from 15 to 210, so (60, 150) lies in it
    // and (380, 280) below it.
    const U_POINT16 Points[] = {point16_set(1, 1), point16_set(10, 1), point16_set(32767, 7), point16_set(10, 14),
                                point16_set(1, 14)};
    Add(U_WMRPOLYGON_set(5, Points));
    Add(U_WMRSETWINDOWEXT_set(point16_set(1, 1)));
    // With one unit for the whole window, even the smallest y here, 32000, is 9.6 million pixels
    // down, so this polygon leaves no mark on the drawing.
    const U_POINT16 FarPoints[] = {point16_set(32767, 32767), point16_set(-32767, 32767), point16_set(0, 32000)};
    Add(U_WMRPOLYGON_set(3, FarPoints));
    Add(U_WMREOF_set());
    // Writes the file; the track and the handles can be freed after that, and only then is the
    // file read. A file that will not open gives an empty array.
    wmf_finish(Track);
    wmf_free(&Track);
    wmf_htable_free(&Handles);
    QFile In(QString::fromLocal8Bit(File));
    return In.open(QIODevice::ReadOnly) ? In.readAll() : QByteArray();
}

// An ellipse of curves stroked with a pen 1e9 logical units wide in Style:
// the pen covers the whole drawing.
inline QByteArray WidePenEllipse(quint32 Style)
{
    // The ellipse is only 160 x 120, but half of the pen reaches 500 million units to either side
    // of its outline, far past every edge of the drawing.
    return Emf([Style](TEmf& E) {
        E.Select(Style | U_PS_GEOMETRIC | U_PS_JOIN_ROUND, 1000000000, Red(), Red());
        E.Add(U_EMRELLIPSE_set(rectl_set(pointl_set(120, 90), pointl_set(280, 210))));
    });
}

// Every record that fills or strokes, reaching far: a red near part at
// Inside, white at Outside.
inline std::vector<TCase> Cases()
{
    // The pixels most cases share: In lies inside the near part from (20, 20) to (200, 280), Out
    // below it near the bottom right corner.
    const QPoint In(60, 150), Out(380, 290);
    std::vector<TCase> List;
    List.push_back({"polygon with one far point", PolygonWithOneFarPoint(), In, Qt::red, Out});
    // From (200, 280) the lower edge now runs up and left at 45 degrees. At y = 150 it passes x =
    // 70, so In at x = 60 is inside by only 10 pixels.
    List.push_back({"polygon with one far point to the left and up", PolygonWithOneFarPoint(-Far, INT_MIN), In,
                    Qt::red, Out});
    // The pen of 9 covers y from about 145 to 155. The second segment drops by 10 over its whole
    // far length, so it stays level within the drawing.
    List.push_back({"polyline of a wide pen to a far point", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID | U_PS_GEOMETRIC, 9, Red(), Red());
                        const U_POINTL Points[] = {pointl_set(20, 150), pointl_set(100, 150), pointl_set(Far, 160)};
                        E.Add(U_EMRPOLYLINE_set(Everywhere(), 3, Points));
                    }),
                    QPoint(60, 150), Qt::red, Out});
    // The checked pixel is 10 units after the start so that it falls into the first dash. The
    // whole line is some 8.6 billion units long, so walking it dash by dash to its end would take
    // a huge number of steps.
    List.push_back({"dashed polyline to a far point", Emf([](TEmf& E) {
                        E.Select(U_PS_DASH | U_PS_GEOMETRIC, 9, Red(), Red());
                        const U_POINTL Points[] = {pointl_set(20, 150), pointl_set(Far, 150), pointl_set(Far, Far),
                                                   pointl_set(-Far, Far)};
                        E.Add(U_EMRPOLYLINE_set(Everywhere(), 4, Points));
                    }),
                    QPoint(30, 150), Qt::red, Out});
    // The curve leaves its start at once towards the upper right, so the checked pixel is just one
    // unit away from (20, 150), well within half of the pen's 9.
    List.push_back({"curve through far control points", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID | U_PS_GEOMETRIC, 9, Red(), Red());
                        const U_POINTL Points[] = {pointl_set(20, 150), pointl_set(Far, -Far), pointl_set(-Far, Far),
                                                   pointl_set(100, 150)};
                        E.Add(U_EMRPOLYBEZIER_set(Everywhere(), 4, Points));
                    }),
                    QPoint(21, 150), Qt::red, Out});
    // Points between the begin and end records only build the path; nothing is drawn until the
    // last record strokes and fills it. The figure must be closed before the path ends, or its
    // left edge would get no stroke.
    List.push_back({"path to a far point, filled and stroked", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID, 1, Red(), Red());
                        E.Add(U_EMRBEGINPATH_set());
                        E.Add(U_EMRMOVETOEX_set(pointl_set(20, 20)));
                        E.Add(U_EMRLINETO_set(pointl_set(Far, 150)));
                        E.Add(U_EMRLINETO_set(pointl_set(20, 280)));
                        E.Add(U_EMRCLOSEFIGURE_set());
                        E.Add(U_EMRENDPATH_set());
                        E.Add(U_EMRSTROKEANDFILLPATH_set(Everywhere()));
                    }),
                    In, Qt::red, Out});
    // The box is so tall that within the drawing the ellipse's left side is practically the
    // straight line x = 20. Everything right of it is red, so the white pixel has to be at x = 5.
    List.push_back({"ellipse reaching far", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID, 1, Red(), Red());
                        E.Add(U_EMRELLIPSE_set(rectl_set(pointl_set(20, -Far), pointl_set(Far, Far))));
                    }),
                    In, Qt::red, QPoint(5, 150)});
    // Each edge fits its field, but the width, 4294967294, does not fit a signed 32-bit number.
    List.push_back({"rectangle reaching far", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID, 1, Red(), Red());
                        E.Add(U_EMRRECTANGLE_set(rectl_set(pointl_set(-Far, 100), pointl_set(Far, 200))));
                    }),
                    In, Qt::red, Out});
    // Corners larger than the 360 x 260 rectangle leave an ellipse filling it, so its middle is
    // red while (22, 22), just inside the box's corner, stays white.
    List.push_back({"rounded rectangle with far corners", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID, 1, Red(), Red());
                        U_SIZEL Corner;
                        Corner.cx = Far;
                        Corner.cy = Far;
                        E.Add(U_EMRROUNDRECT_set(rectl_set(pointl_set(20, 20), pointl_set(380, 280)), Corner));
                    }),
                    QPoint(200, 150), Qt::red, QPoint(22, 22)});
    // The ellipse is centred on (0, 0) and the pie runs counterclockwise from straight down to
    // straight right. That quarter holds the whole drawing, so no white pixel is left.
    List.push_back({"pie of a far ellipse", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID, 1, Red(), Red());
                        E.Add(U_EMRPIE_set(rectl_set(pointl_set(-Far, -Far), pointl_set(Far, Far)),
                                           pointl_set(0, Far), pointl_set(Far, 0)));
                    }),
                    QPoint(60, 60), Qt::red, QPoint(-1, -1)});
    // The pixel at x = 60 lies outside the ellipse, which starts at x = 120, so only the pen can
    // colour it.
    List.push_back({"ellipse of a pen a thousand kilometres wide", WidePenEllipse(U_PS_SOLID), In, Qt::red,
                    QPoint(-1, -1)});
    // Checked at the centre instead, which the red brush fills too, so the result does not hang on
    // where a gap between dashes falls.
    List.push_back({"dashed ellipse of a pen a thousand kilometres wide", WidePenEllipse(U_PS_DASH), QPoint(200, 150),
                    Qt::red, QPoint(-1, -1)});
    // The checked pixel lies between the line's ends at 20 and 100, so it is covered whatever caps
    // the pen has.
    List.push_back({"pen of the widest width", Emf([](TEmf& E) {
                        E.Select(U_PS_SOLID | U_PS_GEOMETRIC, Far, Red(), Red());
                        const U_POINTL Points[] = {pointl_set(20, 150), pointl_set(100, 150)};
                        E.Add(U_EMRPOLYLINE_set(Everywhere(), 2, Points));
                    }),
                    In, Qt::red, QPoint(-1, -1)});
    // A red rectangle with blue text after it; the text starts at x = 220 or farther right, clear
    // of the rectangle and of In.
    const auto NearAndText = [](U_POINTL At, qint32 Advance) {
        return Emf([=](TEmf& E) {
            E.Select(U_PS_NULL, 0, Red(), Red());
            const U_POINTL Near[] = {pointl_set(20, 20), pointl_set(200, 20), pointl_set(200, 280),
                                     pointl_set(20, 280)};
            E.Add(U_EMRPOLYGON_set(Everywhere(), 4, Near));
            E.Text(At, u"Fernweh", Advance);
        });
    };
    // After the first character the place is exactly INT_MAX; the second advance already goes past
    // it. In the next case the first advance does so, from 220.
    List.push_back({"text far to the right", NearAndText(pointl_set(Far - 30, 150), 30), In, Qt::red, Out});
    List.push_back({"text of far advances", NearAndText(pointl_set(220, 150), Far), In, Qt::red, Out});
    // Left edge and width both fit, but their sum, 20 + INT_MAX, does not. The white pixel is
    // taken left of the bitmap, at x = 10.
    List.push_back({"bitmap stretched far", Emf([](TEmf& E) {
                        // 2 x 1 red pixels, 24 bits each, over (20, 20) to the far right.
                        char Info[40] = {};
                        const U_BITMAPINFOHEADER Head = bitmapinfoheader_set(2, 1, 1, 24, U_BI_RGB, 8, 0, 0, 0, 0);
                        std::memcpy(Info, &Head, sizeof(Head));
                        char Px[8] = {0, 0, char(255), 0, 0, char(255), 0, 0};
                        E.Add(U_EMRSTRETCHDIBITS_set(Everywhere(), pointl_set(20, 20), pointl_set(Far, 260),
                                                     pointl_set(0, 0), pointl_set(2, 1), U_DIB_RGB_COLORS, U_SRCCOPY,
                                                     reinterpret_cast<PU_BITMAPINFO>(Info), 8, Px));
                    }),
                    In, Qt::red, QPoint(10, 150)});
    // The near polygon comes before the transform, which holds for later records only. The scaled
    // triangle reaches 2e18 units and covers the part of the drawing above the diagonal y = x. In,
    // at (60, 150), is below it and shows the near polygon alone; Out would be above it and red,
    // so (210, 290) is used.
    List.push_back({"world transform that carries a polygon far", Emf([](TEmf& E) {
                        E.Select(U_PS_NULL, 0, Red(), Red());
                        const U_POINTL Near[] = {pointl_set(20, 20), pointl_set(200, 20), pointl_set(200, 280),
                                                 pointl_set(20, 280)};
                        E.Add(U_EMRPOLYGON_set(Everywhere(), 4, Near));
                        E.Add(U_EMRSETWORLDTRANSFORM_set(xform_set(1e9f, 0, 0, 1e9f, 0, 0)));
                        const U_POINTL Points[] = {pointl_set(0, 0), pointl_set(Far, 0), pointl_set(Far, Far)};
                        E.Add(U_EMRPOLYGON_set(Everywhere(), 3, Points));
                    }),
                    In, Qt::red, QPoint(210, 290)});
    // Checked at (380, 280), since the near part of this file ends at y = 210.
    List.push_back({"WMF polygon that its window carries far", WmfPolygonScaledFar(), QPoint(60, 150), Qt::red,
                    QPoint(380, 280)});
    return List;
}

} // namespace FarMetafiles
