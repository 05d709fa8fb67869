// The shape catalogue: every catalogue type as data. A single-outline type
// is one row, a TCatalogueEntry: its outline in the catalogue's outline
// notation (OutlineNotation.h) or one call of a generator of the shape
// model, its four text-edge lists, its warp kind and its text-rectangle
// form, plus what the catalogue check must verify or allow for it. A
// compound type is one TCompoundEntry: its outlines in build order.
//
// The rows live in one file per range of types (CatalogueRows.h names
// them); RegisterShapeCatalogue reads every row once at start-up, reading
// rows that "use" other rows first, and registers one builder per type
// with the shape model's dispatch. The catalogue check (ShapeCatalogueCheck.h)
// verifies every registered type from its row.
//
// Row fields, in this order (the last three may be left out):
//   Type      the type number, 1 to 411; each number has one row
//   Outline   outline notation, or one generator call:
//               "polygon N Rotation [Factor]"   regular polygon of N straight
//                                               one-control sides; Factor is
//                                               stored as the star factor
//               "star N Rotation Factor", "star1 N Rotation Factor",
//               "star2 N Rotation Factor"       the star generators
//               "corners rounded|tlbr|trbl|concave"  the corner builders
//   Top, Right, Bottom, Left
//             text-edge lists, part numbers in list order with ranges
//             ("7, 0, 1", "0 to 10", "11 to 13, 26 to 28"); "-" for none
//   Warp      warp kind 0 to 3
//   TextRect  "unit" (the preset (0, 0, 1, 1) stays), "edges", "generator",
//             "points x0,y0 x1,y1", "rect x,y,w,h", "parts I, J" (midpoints
//             of two parts), "starts I, J" (start points of two parts),
//             "turn cx,cy px,py A1 A2" (the point turned about the centre
//             by A1 and by A2 degrees)
//   Expect    the text rectangle the catalogue states, "x0,y0 x1,y1" at the
//             default adjust values; "" when it states none
//   Allow     check words: "ccw" (runs anticlockwise), "open" (not closed),
//             "bounds x0,y0 x1,y1" (the outline may reach that box),
//             "lists-without-warp" (edge lists with warp kind 0), "fills"
//             (the bounds must be the whole unit square)
//   Parts     the part kinds the catalogue states, checked: kind groups
//             "L2 C14 L1" (in order), part ranges "38: L 0-1, C 2-15, L 16"
//             (in order), or counts "5 L, 10 C" (any order); L line, Q
//             one-control, C cubic; "" for no check
#pragma once
#include "shapes/catalogue/OutlineNotation.h"

#include <span>
#include <vector>

struct TCatalogueEntry
{
    int Type;
    const char* Outline;
    const char* Top;
    const char* Right;
    const char* Bottom;
    const char* Left;
    int Warp;
    const char* TextRect;
    const char* Expect = "";
    const char* Allow = "";
    const char* Parts = "";
};

struct TCompoundEntry
{
    int Type;
    // The outlines in build order, each in outline notation, separated by "|".
    const char* Outlines;
    // Text rectangle of the first outline, "x,y,w,h", or "" for none (the
    // zero rectangle).
    const char* TextRect = "";
    // As TCatalogueEntry::Allow, for all outlines.
    const char* Allow = "";
};

// Stated part kinds of a type: either the kinds in order or only the count
// of each kind.
struct TKindsStated
{
    bool Ordered = false;
    bool Counted = false;
    std::vector<quint8> Kinds; // in order
    std::array<int, 3> Counts{0, 0, 0}; // lines, one-control, cubic
};

// A parsed single-outline type.
struct TCatalogueType
{
    enum TGenerator { gNone, gPolygon, gStar, gStar1, gStar2, gRounded, gRoundedTLBR, gRoundedTRBL, gConcave };
    enum TTextForm { tfUnit, tfEdges, tfGenerator, tfPoints, tfRect, tfParts, tfStarts, tfTurn };

    int Type = 0;
    TGenerator Generator = gNone;
    int N = 0;
    float Rotation = 0;
    float StarFactor = 0;
    TOutlineSpec Spec;
    std::vector<qint32> Top, Right, Bottom, Left;
    quint8 Warp = 0;
    TTextForm TextForm = tfUnit;
    TPointSpec P1, P2; // points / parts / centre and point of the form
    float W = 0, H = 0, Angle1 = 0, Angle2 = 0;
    bool HasExpect = false;
    TGPRectF Expect;
    bool AllowCcw = false;
    bool AllowOpen = false;
    bool AllowListsWithoutWarp = false;
    bool MustFill = false;
    TGPRectF AllowedBounds{0, 0, 1, 1};
    TKindsStated StatedKinds;
};

struct TCompoundType
{
    int Type = 0;
    std::vector<TOutlineSpec> Outlines;
    bool HasTextRect = false;
    TGPRectF TextRect;
    bool AllowCcw = false; // holes run anticlockwise anyway; kept for symmetry
    bool AllowOpen = false;
    bool MustFill = false;
    TGPRectF AllowedBounds{0, 0, 1, 1};
};

// Parses one row; raises EOutlineNotation on a fault in the data. Resolve
// finds the outlines that "use" names.
TCatalogueType ParseCatalogueEntry(const TCatalogueEntry& Entry, const TOutlineResolver& Resolve = {});
TCompoundType ParseCompoundEntry(const TCompoundEntry& Entry, const TOutlineResolver& Resolve = {});
// Parses a stated part-kind list (the Parts field).
TKindsStated ParseKindsStated(std::string_view Text);

// Parses every row and registers the builders with the shape-type
// dispatch. Runs once; later calls do nothing. Raises EOutlineNotation on a
// fault in the rows (also on two rows of one type).
void RegisterShapeCatalogue();
// The same, done at the first lookup of a builder: the program starts
// without reading the rows.
void RegisterShapeCatalogueOnFirstUse();

// The parsed types, available after RegisterShapeCatalogue.
const TCatalogueType* FindCatalogueType(int Type);
const TCompoundType* FindCompoundType(int Type);
