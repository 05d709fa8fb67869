// The shape-type dispatch of the shape model. The shape model knows the
// type numbers but not the catalogue: the catalogue registers one builder
// per type here (when the program starts, or at the first lookup), before
// the shape model builds its picker previews. A type without a registered builder is built as the
// dispatch says: a single-outline number as the unit square of type 1, a
// compound number through the single-outline dispatch, which also gives
// the unit square, made a compound outline (no text edges, no warp, the
// zero text rectangle) by the shape object.
#pragma once

class TGPExtPolygon;
class TGPExtPolygons;

// Highest catalogue type number.
inline constexpr int ShapeTypeCount = 411;

// Fills a fresh outline (owner and adjust fractions set, text rectangle
// (0, 0, 1, 1), no parts); Data is handed back unchanged.
struct TOutlineBuilder
{
    void (*Build)(TGPExtPolygon& Outline, const void* Data) = nullptr;
    const void* Data = nullptr;
};

// Appends the outlines of a compound type to a shape object.
struct TCompoundBuilder
{
    void (*Build)(TGPExtPolygons& Shape, const void* Data) = nullptr;
    const void* Data = nullptr;
};

// The 54 numbers of the compound types: 126, 163, 164, 165, 169, 175, 187,
// 188, 195, 196 and 338 to 381.
bool IsCompoundShapeType(int ShapeType);

// Registration; a later registration of a type replaces the earlier one.
// Types outside 1 to 411, compound numbers given to RegisterOutlineBuilder
// and single-outline numbers given to RegisterCompoundBuilder are ignored.
void RegisterOutlineBuilder(int ShapeType, TOutlineBuilder Builder);
void RegisterCompoundBuilder(int ShapeType, TCompoundBuilder Builder);

// Register runs once, at the first lookup below, and registers the builders
// then: the program reads its catalogue when it first builds a shape, not
// while it starts.
void RegisterBuildersOnFirstUse(void (*Register)());
// The registered builder of a type, or null.
const TOutlineBuilder* FindOutlineBuilder(int ShapeType);
const TCompoundBuilder* FindCompoundBuilder(int ShapeType);
// Whether the type has a builder of its own (single or compound).
bool HasShapeBuilder(int ShapeType);
