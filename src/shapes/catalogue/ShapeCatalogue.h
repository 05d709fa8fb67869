// The shape catalogue: every catalogue type as data. A single-outline type
// is one TCatalogueEntry: its outline in the catalogue's outline notation
// (or one call of a generator of the shape model), its four text-edge lists,
// its warp kind and its text-rectangle form, plus what the catalogue check
// must allow for it. A compound type is one TCompoundEntry: its outlines in
// build order. The tables are parsed once by RegisterShapeCatalogue, which
// registers one builder per type with the shape model's dispatch.
#pragma once
#include "shapes/catalogue/OutlineNotation.h"

#include <span>
#include <vector>

struct TCatalogueEntry
{
    int Type;
    // Outline notation, or one generator call:
    //   "polygon N Rotation", "star N Rotation Factor", "star1 N Rotation Factor",
    //   "star2 N Rotation Factor", "corners rounded|tlbr|trbl|concave".
    const char* Outline;
    // Text-edge lists, part numbers in list order; "-" for none.
    const char* Top;
    const char* Right;
    const char* Bottom;
    const char* Left;
    int Warp;
    // Text-rectangle form: "unit" (the preset stays), "edges", "generator",
    // "points x0,y0 x1,y1", "rect x,y,w,h", "parts I, J" (midpoints of two parts),
    // "starts I, J" (start points of two parts), "turn cx,cy px,py A1 A2" (the
    // point turned about the centre by A1 and by A2 degrees).
    const char* TextRect;
    // The text rectangle the catalogue states, "x0,y0 x1,y1" at the default
    // adjust values; "" when it states none. The check compares with it.
    const char* Expect = "";
    // What the check allows: "ccw" (runs anticlockwise), "open" (not closed),
    // "bounds x0,y0 x1,y1" (the outline may reach that box),
    // "lists-without-warp" (edge lists with warp kind 0).
    const char* Allow = "";
};

struct TCompoundEntry
{
    int Type;
    // The outlines in build order, each in outline notation, separated by "|".
    const char* Outlines;
    // Text rectangle of the first outline, "x,y,w,h", or "" for none.
    const char* TextRect = "";
    // As TCatalogueEntry::Allow, for all outlines.
    const char* Allow = "";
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
    TGPRectF AllowedBounds{0, 0, 1, 1};
};

struct TCompoundType
{
    int Type = 0;
    std::vector<TOutlineSpec> Outlines;
    bool HasTextRect = false;
    TGPRectF TextRect;
    bool AllowCcw = false; // holes run anticlockwise anyway; kept for symmetry
    bool AllowOpen = false;
    TGPRectF AllowedBounds{0, 0, 1, 1};
};

// Parses one entry; raises EOutlineNotation on a fault in the data.
TCatalogueType ParseCatalogueEntry(const TCatalogueEntry& Entry);
TCompoundType ParseCompoundEntry(const TCompoundEntry& Entry);

// Parses every table and registers the builders with the shape-type
// dispatch. Runs once; later calls do nothing.
void RegisterShapeCatalogue();

// The parsed types, available after RegisterShapeCatalogue.
const TCatalogueType* FindCatalogueType(int Type);
const TCompoundType* FindCompoundType(int Type);
