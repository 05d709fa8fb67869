// The rows of the shape catalogue, one file per range of types, so that
// each range is edited on its own. Every function returns the rows of its
// file; RegisterShapeCatalogue reads them all (ShapeCatalogue.cpp lists the
// functions in one place). Rows may stand in any order inside a file; a row
// may "use" the outline of a row in any file.
#pragma once
#include "shapes/catalogue/ShapeCatalogue.h"

#include <span>

// Types 1 to 20: the rectangle, the rectangles with adjustable corners
// (2 to 5) and sides (6 to 11), the polygons (12 to 18), the ellipse (19)
// and the lying capsule (20).
std::span<const TCatalogueEntry> RowsOfTypes001To020();
// Single-outline types 21 to 142: waved, slanted, zigzag and notched
// rectangles, curved-side rectangles, half discs, arches, crosses, stars,
// bursts, cogwheels and saw blades.
std::span<const TCatalogueEntry> RowsOfTypes021To142();
// Single-outline types 143 to 219: triangles, block arrows, card suits,
// hearts, flowers, labels, drops, bubbles, explosions, crests, eggs,
// crescents, shell and cactus.
std::span<const TCatalogueEntry> RowsOfTypes143To219();
// Single-outline types 220 to 320.
std::span<const TCatalogueEntry> RowsOfTypes220To320();
// Single-outline types 321 to 411 (the compound numbers 338 to 381 excepted).
std::span<const TCatalogueEntry> RowsOfTypes321To411();
// The compound types: 126, 163, 164, 165, 169, 175, 187, 188, 195, 196 and
// 338 to 381.
std::span<const TCompoundEntry> RowsOfCompoundTypes();
