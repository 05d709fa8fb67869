// Where a field's selection handles lie on the page. The page view draws
// them; the field keeps their rectangles (HandleRects) so that GetHandleAt
// answers which handle lies under the mouse. Handles keep a constant size on
// the screen: the view passes how many page units one screen pixel covers.
#pragma once

#include <QLineF>

#include <vector>

class TFeldBasis;

// Places the eight handle rectangles (1 top-left, clockwise to 8 left) and
// clears HotHandle:
// - rotate mode: squares of 28 pixels on the corners moved outwards, turned
//   with the field; the edge handles have none;
// - not turned: squares of 14 pixels just outside the rectangle;
// - turned and fixed: squares of 14 pixels on the corners and edge middles
//   moved outwards, turned with the field;
// - turned: squares of 28 pixels centred on the turned corners and edge
//   middles.
void PlaceHandles(TFeldBasis& feld, double unitsPerPixel);

// The ResizeBy edge set (1 left, 2 top, 4 right, 8 bottom) of a handle hit
// code (1-9 without 5); 0 for any other code.
int ResizeCodeOfHit(int hit);

// The handle (1-8) whose glyph a hit code highlights on a turned field, or 0.
int HandleOfHit(int hit);

// The mark of the handle under the mouse on a turned field: a double arrow
// across the handle's square, turned with the field and pointing the way the
// handle sizes it (diagonal at the corners, across the edge at the edge
// middles). Five lines in page units: the shaft and the two heads. None for
// handle 0 or a handle that is not placed.
std::vector<QLineF> HoverArrowLines(const TFeldBasis& feld, int handle);
