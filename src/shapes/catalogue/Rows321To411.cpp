#include "shapes/catalogue/CatalogueRows.h"

#include <vector>

namespace {

// Type, outline, top, right, bottom, left, warp, text rectangle, stated text
// rectangle (default adjust values), check words, stated part kinds
// (ShapeCatalogue.h describes the fields).
const std::vector<TCatalogueEntry> Rows = {
    // Five-bladed pinwheel; its curves are quadratic curves in cubic form.
    {323,
     "quadratic; start 0.793,0.581; L 0.979,0.829; C 0.92,0.839 0.853,0.841 0.78,0.835; "
     "C 0.707,0.83 0.63,0.802 0.549,0.751; L 0.359,1; C 0.331,0.95 0.308,0.89 0.292,0.821; "
     "C 0.275,0.752 0.278,0.672 0.303,0.581; L 0,0.477; C 0.042,0.437 0.094,0.4 0.156,0.364; "
     "C 0.219,0.329 0.298,0.309 0.394,0.303; L 0.394,0; C 0.449,0.025 0.504,0.061 0.56,0.106; "
     "C 0.616,0.152 0.663,0.218 0.699,0.303; L 1,0.218; C 0.993,0.274 0.975,0.335 0.947,0.399; "
     "C 0.919,0.462 0.867,0.523 0.793,0.581",
     "-", "-", "-", "-", 0, "rect 0.3,0.307,0.496,0.452", "0.3,0.307 0.796,0.759", "fills", "5 L, 10 C"},
    // Its mirror image, parts in the same order, so it runs anticlockwise.
    {324, "use 323; map 1-x,y", "-", "-", "-", "-", 0, "rect 0.202,0.303,0.494,0.452", "0.202,0.303 0.696,0.755",
     "ccw fills", "5 L, 10 C"},
    // Scalloped badge: valleys and apexes are stated, the quadratic curves
    // between them are drawn.
    {337,
     "quadratic; start 0.615,0.069; C 0.75,0.068; C 0.819,0.185; C 0.935,0.25; C 0.933,0.384; C 1,0.5; "
     "C 0.933,0.616; C 0.935,0.75; C 0.819,0.813; C 0.752,0.933; C 0.615,0.933; C 0.499,1; C 0.384,0.933; "
     "C 0.25,0.934; C 0.187,0.817; C 0.068,0.75; C 0.069,0.616; C 0,0.5; C 0.069,0.384; C 0.068,0.25; "
     "C 0.185,0.185; C 0.249,0.068; C 0.384,0.069; C 0.499,0; C 0.615,0.069",
     "-", "-", "-", "-", 0, "rect 0.099,0.194,0.803,0.612", "0.099,0.194 0.902,0.806", "fills", "24 C"},
};

} // namespace

std::span<const TCatalogueEntry> RowsOfTypes321To411()
{
    return Rows;
}
