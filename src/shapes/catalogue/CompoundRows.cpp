#include "shapes/catalogue/CatalogueRows.h"

#include <vector>

namespace {

// Type, outlines in build order separated by "|", text rectangle of the
// first outline ("x,y,w,h", "" for the zero rectangle), check words
// (ShapeCatalogue.h describes the fields).
const std::vector<TCompoundEntry> Rows = {
};

} // namespace

std::span<const TCompoundEntry> RowsOfCompoundTypes()
{
    return Rows;
}
