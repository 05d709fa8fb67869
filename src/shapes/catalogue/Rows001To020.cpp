#include "shapes/catalogue/CatalogueRows.h"

namespace {

// Type, outline, top, right, bottom, left, warp, text rectangle, stated text
// rectangle (default adjust values), check words, stated part kinds
// (ShapeCatalogue.h describes the fields).
const TCatalogueEntry Types001To020[] = {
    {1, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "0", "1", "2", "3", 0, "unit", "0,0 1,1", "lists-without-warp"},
    // Corners follow the adjust values: A1 top-left, A2 top-right, A3
    // bottom-right, A4 bottom-left, each at radius A/2.
    {2, "corners rounded", "7, 0, 1", "1, 2, 3", "3, 4, 5", "5, 6, 7", 3, "generator",
     "0.029289,0.029289 0.970711,0.970711"},
    {3, "corners tlbr", "5, 0", "1, 2", "2, 3", "4, 5", 3, "generator", "0.029289,0.029289 0.970711,0.970711"},
    {4, "corners trbl", "0, 1", "1, 2", "3, 4", "4, 5", 3, "generator", "0.029289,0.029289 0.970711,0.970711"},
    {5, "corners concave", "7, 0, 1", "1, 2, 3", "3, 4, 5", "5, 6, 7", 3, "generator",
     "0.070711,0.070711 0.929289,0.929289"},
    // Sides follow the adjust values: A1 top, A2 right, A3 bottom, A4 left.
    {6, "start 0,0; L 1,0; Q 1-A2/2,0.5 1,1; L 0,1; Q A4/2,0.5 0,0", "-", "1", "-", "3", 2, "edges"},
    {7, "start 0,0; Q 0.5,A1/2 1,0; L 1,1; Q 0.5,1-A3/2 0,1; L 0,0", "0", "-", "2", "-", 1, "edges"},
    {8, "start 0,0; Q 0.5,A1/2 1,0; Q 1-A2/2,0.5 1,1; Q 0.5,1-A3/2 0,1; Q A4/2,0.5 0,0", "0", "1", "2", "3", 3,
     "edges"},
    {9, "start A4/2,0; L 1-A2/2,0; Q 1,0.5 1-A2/2,1; L A4/2,1; Q 0,0.5 A4/2,0", "-", "1", "-", "3", 2, "edges"},
    {10, "start 0,A1/2; Q 0.5,0 1,A1/2; L 1,1-A3/2; Q 0.5,1 0,1-A3/2; L 0,A1/2", "0", "-", "2", "-", 1, "edges"},
    {11,
     "start A4/2,A1/2; Q 0.5,0 1-A2/2,A1/2; Q 1,0.5 1-A2/2,1-A3/2; Q 0.5,1 A4/2,1-A3/2; Q 0,0.5 A4/2,A1/2", "0",
     "1", "2", "3", 3, "edges"},
    // Polygons: straight one-control sides, vertex k at rotation + 90 + k * 360 / n.
    {12, "polygon 4 0", "1, 2", "-", "3, 0", "-", 1, "parts 1, 3", "0.25,0.25 0.75,0.75"},
    {13, "polygon 6 90", "-", "2, 3", "-", "5, 0", 2, "starts 1, 4", "0.25,0.066987 0.75,0.933013"},
    {14, "polygon 6 0", "2, 3", "-", "5, 0", "-", 1, "starts 2, 5", "0.066987,0.25 0.933013,0.75"},
    {15, "polygon 8 22.5", "2, 3, 4", "-", "6, 7, 0", "-", 1, "parts 2, 6", "0.173359,0.173359 0.826641,0.826641"},
    {16,
     "start 0.2,0; Q 0.5,0 0.8,0; Q 0.9,0.1 1,0.2; Q 1,0.5 1,0.8; Q 0.9,0.9 0.8,1; Q 0.5,1 0.2,1; Q 0.1,0.9 0,0.8; "
     "Q 0,0.5 0,0.2; Q 0.1,0.1 0.2,0",
     "7, 0, 1", "-", "3, 4, 5", "-", 1, "parts 7, 3", "0.1,0.1 0.9,0.9"},
    {17, "polygon 10 0", "3, 4, 5, 6", "-", "8, 9, 0, 1", "-", 1, "starts 4, 9", "0.206107,0.095492 0.793893,0.904508"},
    {18, "polygon 12 0", "3, 4, 5, 6, 7, 8", "-", "9, 10, 11, 0, 1, 2", "-", 1, "parts 4, 10",
     "0.158494,0.158494 0.841506,0.841506"},
    // The ellipse every new shape field carries; its text rectangle is the
    // square inscribed in the circle.
    {19,
     "start 0.5,0; C 0.776142,0 1,0.223858 1,0.5; C 1,0.776142 0.776142,1 0.5,1; C 0.223858,1 0,0.776142 0,0.5; "
     "C 0,0.223858 0.223858,0 0.5,0",
     "3, 0", "-", "1, 2", "-", 1, "turn 0.5,0.5 0.5,0 -45 135", "0.146447,0.146447 0.853553,0.853553"},
    {20,
     "start 0.25,0; Q 0.5,0 0.75,0; C 0.888071,0 1,0.223858 1,0.5; C 1,0.776142 0.888071,1 0.75,1; Q 0.5,1 0.25,1; "
     "C 0.111929,1 0,0.776142 0,0.5; C 0,0.223858 0.111929,0 0.25,0",
     "0", "1, 2", "3", "4, 5", 3, "edges", "0.25,0 0.75,1"},
};

} // namespace

std::span<const TCatalogueEntry> RowsOfTypes001To020()
{
    return Types001To020;
}
