// Metafiles whose drawing records hold one value at an extreme a damaged
// or hand-made file may carry: pen widths and styles, coordinates, the
// counts of points and figures in poly records (also beyond the points the
// record holds), arc radii and angles, rounded corners, font heights, widths,
// turns and weights, text places and advances, the sizes of stretched
// bitmaps, world transforms, window and viewport extents and their scaling,
// the mitre limit. Written with libuemf; each record draws beside a red
// polygon that shows. The values come as doubles and go into integer
// fields at the integer limits.
#pragma once
#include "FarMetafiles.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace ExtremeMetafiles {

using FarMetafiles::Red;
using FarMetafiles::Blue;
using FarMetafiles::TEmf;

// Builds a table of metafile recipes, each of which puts one value into one field, or a few fields
// of a kind, of otherwise ordinary records. Rows lists the recipes and Extremes the values to feed
// them: a caller passes a value to a row's Make, which draws a red polygon through WithNear, adds
// its own records and returns the finished bytes. Integer fields take the double through AsInt, so
// 1e30 arrives as INT_MAX and the tiniest float as 0. Float fields take it as float(V), so
// infinities and no number reach them.
inline qint32 AsInt(double V)
{
    // The limits are tested before the cast because converting a double outside the range of int
    // is undefined in C++. No number fails both comparisons and then V == V, so it ends as 0.
    return V >= double(INT_MAX) ? INT_MAX : V <= double(INT_MIN) ? INT_MIN : V == V ? qint32(V) : 0;
}

// Record with the 32-bit field at Offset set to Value.
inline char* Patched(char* Record, size_t Offset, qint32 Value)
{
    // Overwrites four bytes in place, in the machine's byte order. Offset counts from the start of
    // the record, its type and size fields included, and Offset + 4 must not pass the record's
    // end: nothing here checks it.
    std::memcpy(Record + Offset, &Value, sizeof(Value));
    // The same pointer comes back so that the call can stand inside E.Add, which takes over the
    // record and frees it.
    return Record;
}

// No number, the infinities, huge, none, negative, the smallest positive
// float and the integer limits.
inline const std::vector<double>& Extremes()
{
    // In an integer field these ten collapse to four: 0 (from no number, 0 and the tiny float),
    // -1, INT_MAX and INT_MIN. Only the float fields tell all the others apart, and there INT_MAX
    // rounds up to 2147483648.
    static const std::vector<double> Values = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e30, -1e30, 0, -1,
                                               double(std::numeric_limits<float>::denorm_min()), double(INT_MAX),
                                               double(INT_MIN)};
    // Built once on the first call; callers share the one vector by reference.
    return Values;
}

// One row of the table: a label and the recipe that goes with it.
struct TRow
{
    // Names the field under test, in German, so that a failing row can be told from the others.
    std::string Name;
    // Builds a whole new metafile at each call, with the given value in the row's field. Nothing
    // is built while the table is filled.
    std::function<QByteArray(double)> Make;
};

// Starts each metafile with a red rectangle from (20, 20) to (200, 280) and then lets Records add
// its own. The rectangle comes first so that transforms, map modes and pens set by Records cannot
// move or recolour it. Records runs before this returns, which is why the rows may hand in lambdas
// that capture by reference.
inline QByteArray WithNear(const std::function<void(TEmf&)>& Records)
{
    return FarMetafiles::Emf([&](TEmf& E) {
        // No outline, red filling. Records starts with these two still selected and has to select
        // its own pen and brush to draw in another colour.
        E.Select(U_PS_NULL, 0, Red(), Red());
        const U_POINTL Near[] = {pointl_set(20, 20), pointl_set(200, 20), pointl_set(200, 280), pointl_set(20, 280)};
        E.Add(U_EMRPOLYGON_set(FarMetafiles::Everywhere(), 4, Near));
        Records(E);
    });
}

// A font of that height, width, turn and weight, selected, and a text in it.
inline void FontText(TEmf& E, qint32 Height, qint32 Width, qint32 Turn, qint32 Weight, U_POINTL At, qint32 Advance)
{
    // The number must come from the file's handle table before the font record is made, since that
    // record and the selection after it both carry it.
    const uint32_t Font = E.Handle();
    uint16_t Face[] = {'A', 'r', 'i', 'a', 'l', 0};
    // Turn is given twice, as the slant of the line of text and as that of each character; a font
    // record counts both in tenths of a degree. A negative Height asks for a character height
    // rather than a cell height, so -40 means letters of 40 units.
    const U_LOGFONT Lf = logfont_set(Height, Width, Turn, Turn, Weight, 0, 0, 0, U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS,
                                     U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, Face);
    E.Add(U_EMREXTCREATEFONTINDIRECTW_set(Font, reinterpret_cast<const char*>(&Lf), nullptr));
    E.Add(U_EMRSELECTOBJECT_set(Font));
    E.Add(U_EMRSETTEXTCOLOR_set(Blue()));
    // Without this the text would lay a box in the background colour behind the letters.
    E.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
    uint16_t Text[] = {'F', 'e', 'r', 'n'};
    // One advance for each of the four characters. The field is unsigned, so an Advance of -1 is
    // stored as 4294967295.
    uint32_t Dx[] = {uint32_t(Advance), uint32_t(Advance), uint32_t(Advance), uint32_t(Advance)};
    // The text block is a piece of memory of its own that goes into the text record by content.
    // E.Add frees only the record, so the block is freed here, and not before the record has been
    // made.
    char* Emrtext = emrtext_set(At, 4, 2, Text, U_ETO_NONE, FarMetafiles::Everywhere(), Dx);
    E.Add(U_EMREXTTEXTOUTW_set(FarMetafiles::Everywhere(), U_GM_COMPATIBLE, 1, 1, reinterpret_cast<PU_EMRTEXT>(Emrtext)));
    free(Emrtext);
}

// A bitmap of 2 x 1 pixels whose head says Width x Height, stretched from
// a source of SW x SH to a place of DW x DH.
inline void Stretched(TEmf& E, qint32 Width, qint32 Height, qint32 SW, qint32 SH, qint32 DW, qint32 DH)
{
    // 40 bytes is the size of a BITMAPINFOHEADER; with 24 bits a pixel no colour table follows it.
    char Info[40] = {};
    // The head carries whatever Width and Height the caller gives, while the size of the pixel
    // data stays at 8 bytes. A Width of INT_MAX therefore describes far more pixels than the
    // record holds.
    const U_BITMAPINFOHEADER Head = bitmapinfoheader_set(Width, Height, 1, 24, U_BI_RGB, 8, 0, 0, 0, 0);
    std::memcpy(Info, &Head, sizeof(Head));
    // Two red pixels in the order blue, green, red. They take 6 bytes, and two more fill the row
    // up to a multiple of four.
    char Px[8] = {0, 0, char(255), 0, 0, char(255), 0, 0};
    // The place starts at (220, 20), to the right of the red rectangle that ends at x = 200, so
    // the bitmap covers none of it while its width is positive.
    E.Add(U_EMRSTRETCHDIBITS_set(FarMetafiles::Everywhere(), pointl_set(220, 20), pointl_set(DW, DH), pointl_set(0, 0),
                                 pointl_set(SW, SH), U_DIB_RGB_COLORS, U_SRCCOPY,
                                 reinterpret_cast<PU_BITMAPINFO>(Info), 8, Px));
}

// Builds the table, one row for each field under test, with the rest of the record at harmless
// values inside the 400 x 300 drawing. The outer lambda of each row captures by value because it
// outlives this function; the inner one captures by reference because WithNear runs it at once. A
// new row needs the same split, or its Make would read variables that are gone.
inline std::vector<TRow> Rows()
{
    std::vector<TRow> L;
    // Four points in the right half of the drawing, one coordinate of which is replaced: Poly(V,
    // 2, true) changes the 300 of (300, 200) and leaves the other seven numbers alone.
    const auto Poly = [](double V, int Index, bool X) {
        std::array<U_POINTL, 4> P = {pointl_set(220, 40), pointl_set(380, 60), pointl_set(300, 200),
                                     pointl_set(240, 260)};
        (X ? P[size_t(Index)].x : P[size_t(Index)].y) = AsInt(V);
        return P;
    };
    // Selects a blue pen with a blue brush, so what a row draws can be told from the red
    // rectangle. The default style is a geometric one, whose width counts in logical units.
    const auto Pen = [](TEmf& E, qint32 Width, quint32 Style = U_PS_SOLID | U_PS_GEOMETRIC | U_PS_JOIN_ROUND) {
        E.Select(Style, Width, Blue(), Blue());
    };
    // Two segments with a corner between them, so the width under test reaches a join as well as
    // the ends.
    L.push_back({"Stiftbreite, Linienzug", [=](double V) {
                     return WithNear([&](TEmf& E) {
                         Pen(E, AsInt(V));
                         const U_POINTL P[] = {pointl_set(220, 40), pointl_set(380, 150), pointl_set(240, 260)};
                         E.Add(U_EMRPOLYLINE_set(FarMetafiles::Everywhere(), 3, P));
                     });
                 }});
    // A dashed pen takes its pattern from its width as well, so the extreme width also governs the
    // lengths of dashes and gaps along a curve.
    L.push_back({"Stiftbreite, gestrichelte Ellipse", [=](double V) {
                     return WithNear([&](TEmf& E) {
                         Pen(E, AsInt(V), U_PS_DASHDOT | U_PS_GEOMETRIC | U_PS_ENDCAP_SQUARE | U_PS_JOIN_MITER);
                         E.Add(U_EMRELLIPSE_set(rectl_set(pointl_set(220, 40), pointl_set(380, 260))));
                     });
                 }});
    // The whole style word is the value, not just one of its parts: -1 sets every bit of it,
    // INT_MIN the highest bit alone.
    L.push_back({"Stiftart", [=](double V) {
                     return WithNear([&](TEmf& E) {
                         Pen(E, 5, quint32(AsInt(V)));
                         E.Add(U_EMRRECTANGLE_set(rectl_set(pointl_set(220, 40), pointl_set(380, 260))));
                     });
                 }});
    // The two segments nearly fold back on each other at (380, 50): the angle there is about 7
    // degrees, so a full mitre would be some 16 pen widths long, about 320 units for this pen of
    // 20. That makes the limit decide how the corner is drawn.
    L.push_back({"Gehrungsgrenze", [=](double V) {
                     return WithNear([&](TEmf& E) {
                         Pen(E, 20, U_PS_SOLID | U_PS_GEOMETRIC | U_PS_JOIN_MITER);
                         E.Add(U_EMRSETMITERLIMIT_set(uint32_t(AsInt(V))));
                         const U_POINTL P[] = {pointl_set(220, 40), pointl_set(380, 50), pointl_set(220, 60)};
                         E.Add(U_EMRPOLYLINE_set(FarMetafiles::Everywhere(), 3, P));
                     });
                 }});
    // Four rows: the x and the y of points 0 and 2. In the polygon both are corners; in the Bézier
    // curve drawn from the same points, 0 is the start and 2 the second control point.
    for (const int Index : {0, 2})
        for (const bool X : {true, false})
            L.push_back({std::string("Vieleckpunkt ") + std::to_string(Index) + (X ? " x" : " y"), [=](double V) {
                             return WithNear([&](TEmf& E) {
                                 Pen(E, 3);
                                 const std::array<U_POINTL, 4> P = Poly(V, Index, X);
                                 E.Add(U_EMRPOLYGON_set(FarMetafiles::Everywhere(), 4, P.data()));
                                 E.Add(U_EMRPOLYBEZIER_set(FarMetafiles::Everywhere(), 4, P.data()));
                             });
                         }});
    // Counts: the record holds four points and says V.
    const struct
    {
        // The label of the row.
        const char* Name;
        // The libuemf function that makes the record. The five share one signature and one layout
        // of bounds, count and points, which is why a single offset serves them all below.
        char* (*Set)(const U_RECTL, const uint32_t, const U_POINTL*);
    } Polys[] = {{"Punktzahl Linienzug", U_EMRPOLYLINE_set},
                 {"Punktzahl Vieleck", U_EMRPOLYGON_set},
                 {"Punktzahl Bézierkurve", U_EMRPOLYBEZIER_set},
                 {"Punktzahl Bézier fortgesetzt", U_EMRPOLYBEZIERTO_set},
                 {"Punktzahl Linien fortgesetzt", U_EMRPOLYLINETO_set}};
    for (const auto& P : Polys) {
        // Copied out of the local array, since the row's lambda is called after that array is
        // gone.
        const auto Set = P.Set;
        L.push_back({P.Name, [=](double V) {
                         return WithNear([&](TEmf& E) {
                             Pen(E, 3);
                             const U_POINTL Points[] = {pointl_set(220, 40), pointl_set(380, 60), pointl_set(300, 200),
                                                        pointl_set(240, 260)};
                             // The two continued records begin at the current point, so one is
                             // set; the other three ignore it.
                             E.Add(U_EMRMOVETOEX_set(pointl_set(230, 30)));
                             // The record is made correctly for four points and only then changed,
                             // so its size still fits four. The count stands at byte 24, after 8
                             // bytes of type and size and 16 of bounds. As the field is unsigned,
                             // -1 claims 4294967295 points.
                             E.Add(Patched(Set(FarMetafiles::Everywhere(), 4, Points), 24, AsInt(V)));
                         });
                     }});
    }
    // Three fields follow each other after the 8 bytes of type and size and the 16 of bounds: the
    // number of figures at 24, the total of points at 28 and the count of the first figure at 32.
    // Correct values would be 2, 6 and 3; each row replaces one, so that they contradict each
    // other.
    for (const size_t Offset : {24, 28, 32})
        L.push_back({"Vielecke: " + std::string(Offset == 24 ? "Zahl" : Offset == 28 ? "Punkte" : "erstes Vieleck"),
                     [=](double V) {
                         return WithNear([&](TEmf& E) {
                             Pen(E, 3);
                             const U_POINTL Points[] = {pointl_set(220, 40), pointl_set(380, 60), pointl_set(300, 200),
                                                        pointl_set(240, 260), pointl_set(300, 250), pointl_set(380, 270)};
                             const uint32_t Counts[] = {3, 3};
                             // Polygons and polylines share the layout, so the same offset serves
                             // both records.
                             E.Add(Patched(U_EMRPOLYPOLYGON_set(FarMetafiles::Everywhere(), 2, Counts, 6, Points), Offset,
                                           AsInt(V)));
                             E.Add(Patched(U_EMRPOLYPOLYLINE_set(FarMetafiles::Everywhere(), 2, Counts, 6, Points), Offset,
                                           AsInt(V)));
                         });
                     }});
    // The radius is unsigned in the record, so -1 becomes 4294967295. The arc starts with a line
    // from the current point, here its centre, to the place where it begins.
    L.push_back({"Bogen: Halbmesser", [=](double V) {
                     return WithNear([&](TEmf& E) {
                         Pen(E, 3);
                         E.Add(U_EMRMOVETOEX_set(pointl_set(300, 150)));
                         E.Add(U_EMRANGLEARC_set(pointl_set(300, 150), uint32_t(AsInt(V)), 30, 270));
                     });
                 }});
    // Angles are floats in the record, so V skips AsInt and no number, the infinities and 1e30
    // arrive as they are. The angle not under test keeps its usual value, 30 for the start or 270
    // for the sweep.
    for (const bool Sweep : {false, true})
        L.push_back({Sweep ? "Bogen: Winkelspanne" : "Bogen: Startwinkel", [=](double V) {
                         return WithNear([&](TEmf& E) {
                             Pen(E, 3);
                             E.Add(U_EMRMOVETOEX_set(pointl_set(300, 150)));
                             E.Add(U_EMRANGLEARC_set(pointl_set(300, 150), 60, Sweep ? 30 : float(V), Sweep ? float(V) : 270));
                         });
                     }});
    // Either the box's right and bottom edges or the x of one radial point take the value. With
    // INT_MIN the box is inside out, its right edge far left of 220. The chord takes the point A
    // as its second radial, the pie and the arc as their first.
    for (const bool Corner : {false, true})
        L.push_back({Corner ? "Tortenstück: Strahlpunkt" : "Tortenstück: Rahmen", [=](double V) {
                         return WithNear([&](TEmf& E) {
                             Pen(E, 3);
                             const qint32 I = AsInt(V);
                             const U_RECTL Box = Corner ? rectl_set(pointl_set(220, 40), pointl_set(380, 260))
                                                        : rectl_set(pointl_set(220, 40), pointl_set(I, I));
                             const U_POINTL A = Corner ? pointl_set(I, 150) : pointl_set(380, 150);
                             E.Add(U_EMRPIE_set(Box, A, pointl_set(300, 40)));
                             E.Add(U_EMRARC_set(Box, A, pointl_set(300, 40)));
                             E.Add(U_EMRCHORD_set(Box, pointl_set(300, 260), A));
                         });
                     }});
    // The height of the corner ellipse is half its width, so the two differ: INT_MAX goes with
    // 1073741823, and -1 with 0, since integer division drops the half.
    L.push_back({"Abgerundete Ecken", [=](double V) {
                     return WithNear([&](TEmf& E) {
                         Pen(E, 3);
                         U_SIZEL Corner;
                         Corner.cx = AsInt(V);
                         Corner.cy = AsInt(V) / 2;
                         E.Add(U_EMRROUNDRECT_set(rectl_set(pointl_set(220, 40), pointl_set(380, 260)), Corner));
                     });
                 }});
    // This row and the five after it each replace one argument of FontText; the usual ones are a
    // height of -40, no width or turn, weight 400, the place (220, 150) and an advance of 30.
    L.push_back({"Schrifthöhe", [=](double V) {
                     return WithNear([&](TEmf& E) { FontText(E, AsInt(V), 0, 0, 400, pointl_set(220, 150), 30); });
                 }});
    L.push_back({"Schriftbreite", [=](double V) {
                     return WithNear([&](TEmf& E) { FontText(E, -40, AsInt(V), 0, 400, pointl_set(220, 150), 30); });
                 }});
    L.push_back({"Schriftdrehung", [=](double V) {
                     return WithNear([&](TEmf& E) { FontText(E, -40, 0, AsInt(V), 400, pointl_set(220, 150), 30); });
                 }});
    L.push_back({"Schriftstärke", [=](double V) {
                     return WithNear([&](TEmf& E) { FontText(E, -40, 0, 0, AsInt(V), pointl_set(220, 150), 30); });
                 }});
    L.push_back({"Textabstände", [=](double V) {
                     return WithNear([&](TEmf& E) { FontText(E, -40, 0, 0, 400, pointl_set(220, 150), AsInt(V)); });
                 }});
    // Both coordinates take the value, so the text leaves along the diagonal.
    L.push_back({"Textort", [=](double V) {
                     return WithNear([&](TEmf& E) { FontText(E, -40, 0, 0, 400, pointl_set(AsInt(V), AsInt(V)), 30); });
                 }});
    // Which is the index into the six sizes handed to Stretched: 0 and 1 the size in the bitmap's
    // head, 2 and 3 that of the source, 4 and 5 that of the place.
    const struct
    {
        const char* Name;
        int Which;
    } Bitmaps[] = {{"Bitmap: Breite", 0}, {"Bitmap: Höhe", 1}, {"Bitmap: Quellbreite", 2},
                   {"Bitmap: Quellhöhe", 3}, {"Bitmap: Zielbreite", 4}, {"Bitmap: Zielhöhe", 5}};
    for (const auto& B : Bitmaps) {
        const int Which = B.Which;
        L.push_back({B.Name, [=](double V) {
                         return WithNear([&](TEmf& E) {
                             // A bitmap whose sizes agree, 2 x 1 pixels taken whole and stretched
                             // to 160 x 240. Replacing one number leaves the other five valid.
                             qint32 S[6] = {2, 1, 2, 1, 160, 240};
                             S[Which] = AsInt(V);
                             Stretched(E, S[0], S[1], S[2], S[3], S[4], S[5]);
                         });
                     }});
    }
    // One row for each number of the transform: four for scaling and shearing, then two for the
    // shift.
    for (int Element = 0; Element < 6; ++Element)
        L.push_back({"Weltabbildung " + std::to_string(Element), [=](double V) {
                         return WithNear([&](TEmf& E) {
                             // The identity, with one element replaced. A 0 at element 0 flattens
                             // everything drawn afterwards to a vertical line, a -1 mirrors it to
                             // the left. These are floats, so V is not held at the integer limits.
                             float M[6] = {1, 0, 0, 1, 0, 0};
                             M[Element] = float(V);
                             E.Add(U_EMRMODIFYWORLDTRANSFORM_set(xform_set(M[0], M[1], M[2], M[3], M[4], M[5]),
                                                                 U_MWT_LEFTMULTIPLY));
                             Pen(E, 3);
                             const U_POINTL P[] = {pointl_set(220, 40), pointl_set(380, 150), pointl_set(240, 260)};
                             E.Add(U_EMRPOLYGON_set(FarMetafiles::Everywhere(), 3, P));
                             FontText(E, -40, 0, 0, 400, pointl_set(220, 150), 30);
                         });
                     }});
    // Four rows: extent or origin, of the window or of the viewport. While the origin is tested
    // the extent is a plain 400 x 300, and while the extent is tested no origin is set.
    for (const bool Viewport : {false, true})
        for (const bool Origin : {false, true})
            L.push_back({std::string(Viewport ? "Darstellungsfeld" : "Fenster") + (Origin ? ": Ursprung" : ": Ausdehnung"),
                         [=](double V) {
                             return WithNear([&](TEmf& E) {
                                 // Extents count only in a map mode that lets them be chosen;
                                 // under the default mode the records that follow would have no
                                 // effect.
                                 E.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
                                 U_SIZEL Ext;
                                 Ext.cx = Origin ? 400 : AsInt(V);
                                 Ext.cy = Origin ? 300 : AsInt(V);
                                 E.Add(Viewport ? U_EMRSETVIEWPORTEXTEX_set(Ext) : U_EMRSETWINDOWEXTEX_set(Ext));
                                 // The viewport moves along x and the window along y, the other
                                 // coordinate staying 0.
                                 if (Origin)
                                     E.Add(Viewport ? U_EMRSETVIEWPORTORGEX_set(pointl_set(AsInt(V), 0))
                                                    : U_EMRSETWINDOWORGEX_set(pointl_set(0, AsInt(V))));
                                 Pen(E, 3);
                                 const U_POINTL P[] = {pointl_set(220, 40), pointl_set(380, 150), pointl_set(240, 260)};
                                 E.Add(U_EMRPOLYGON_set(FarMetafiles::Everywhere(), 3, P));
                                 Stretched(E, 2, 1, 2, 1, 100, 100);
                             });
                         }});
    // Window and viewport are both 400 x 300 before the scaling, which is one to one. The
    // numerator then multiplies the window's extents, the denominator divides the viewport's:
    // INT_MAX as numerator asks for a width of about 859 billion units, more than 32 bits hold,
    // and 0 as denominator asks for a division by zero.
    for (const bool Denominator : {false, true})
        L.push_back({Denominator ? "Skalierung: Nenner" : "Skalierung: Zähler", [=](double V) {
                         return WithNear([&](TEmf& E) {
                             E.Add(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
                             U_SIZEL Ext;
                             Ext.cx = 400;
                             Ext.cy = 300;
                             E.Add(U_EMRSETWINDOWEXTEX_set(Ext));
                             E.Add(U_EMRSETVIEWPORTEXTEX_set(Ext));
                             const qint32 I = AsInt(V);
                             E.Add(Denominator ? U_EMRSCALEVIEWPORTEXTEX_set(1, I, 1, I)
                                               : U_EMRSCALEWINDOWEXTEX_set(I, 1, I, 1));
                             Pen(E, 3);
                             const U_POINTL P[] = {pointl_set(220, 40), pointl_set(380, 150), pointl_set(240, 260)};
                             E.Add(U_EMRPOLYGON_set(FarMetafiles::Everywhere(), 3, P));
                         });
                     }});
    return L;
}

} // namespace ExtremeMetafiles
