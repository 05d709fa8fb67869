#include "shapes/catalogue/CatalogueRows.h"

#include <vector>

namespace {

// Type, outline, top, right, bottom, left, warp, text rectangle, stated text
// rectangle (default adjust values), check words, stated part kinds
// (ShapeCatalogue.h describes the fields).
const std::vector<TCatalogueEntry> Rows = {
};

} // namespace

std::span<const TCatalogueEntry> RowsOfTypes021To142()
{
    return Rows;
}
