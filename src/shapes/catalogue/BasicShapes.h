// Catalogue types 1 to 20: the rectangle, the rectangles with adjustable
// corners (2 to 5) and sides (6 to 11), the polygons (12 to 18), the
// ellipse (19) and the lying capsule (20).
#pragma once
#include "shapes/catalogue/ShapeCatalogue.h"

std::span<const TCatalogueEntry> BasicShapeEntries();
