// Small routines the field kinds and the page view share: the element
// shapes of patterned line bands as paths and as regions, a solid path fill,
// the picture-fill test, the quarter of an angle and the conversion of OLE
// sizes to screen pixels.
#pragma once
#include "foundation/runtime/TRect.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPRegion.h"

#include <vector>

class TFeldBasis;
class TGPGraphics;
class TGPGraphicsPath;

// Element shapes for the rectangle (X, Y, W, H), each added as one closed
// polygon. The slanted shapes reach beyond the rectangle by its height
// (horizontal) or width (vertical).
void AddRhombusPath(TGPGraphicsPath& path, float x, float y, float w, float h);
void AddHexagonHPath(TGPGraphicsPath& path, float x, float y, float w, float h);
void AddHexagonVPath(TGPGraphicsPath& path, float x, float y, float w, float h);
void AddSlantRightPath(TGPGraphicsPath& path, float x, float y, float w, float h);
void AddSlantLeftPath(TGPGraphicsPath& path, float x, float y, float w, float h);
void AddSlantDownPath(TGPGraphicsPath& path, float x, float y, float w, float h);
void AddSlantUpPath(TGPGraphicsPath& path, float x, float y, float w, float h);

// Corner points (logical units) of the element regions of an integer
// rectangle, as the dialog samples turn them into regions; integer halves
// are rounded towards zero.
std::vector<TPoint> RhombusRegionPoints(const TRect& r);
std::vector<TPoint> HexagonRegionPoints(const TRect& r);
std::vector<TPoint> SlantRightRegionPoints(const TRect& r);
std::vector<TPoint> SlantLeftRegionPoints(const TRect& r);

// The element regions of an integer rectangle in device units: the corner
// points (or the rectangle and the ellipse) are mapped from logical to device
// units with LogicalToDevice, the mapping of the canvas they are drawn on.
TGPRegion RectRegion(const TRect& r, const TGPMatrix& LogicalToDevice = TGPMatrix());
TGPRegion EllipseRegion(const TRect& r, const TGPMatrix& LogicalToDevice = TGPMatrix());
TGPRegion RhombusRegion(const TRect& r, const TGPMatrix& LogicalToDevice = TGPMatrix());
TGPRegion HexagonRegion(const TRect& r, const TGPMatrix& LogicalToDevice = TGPMatrix());
TGPRegion SlantRightRegion(const TRect& r, const TGPMatrix& LogicalToDevice = TGPMatrix());
TGPRegion SlantLeftRegion(const TRect& r, const TGPMatrix& LogicalToDevice = TGPMatrix());
// A closed polygon of logical points as a region in device units.
TGPRegion PolygonRegion(const std::vector<TPoint>& Points, const TGPMatrix& LogicalToDevice = TGPMatrix());

// Fills Path with a solid brush of the colour.
void FillPathSolid(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB Color);

// Hundredths of a millimetre to screen pixels (rounded), at the screen
// resolution of the foundation (ScreenPixelsPerInch).
TPoint HiMetricToPixels(const TPoint& himetric);

// Quarter of an angle in whole degrees: 1 for 46..135, 2 for 136..225 and
// -180..-136, 3 for 226..315 and -135..-46, else 0.
int AngleQuadrant(int degrees);

// True for the field kinds whose fill a dropped picture file may replace.
bool AcceptsPictureFill(const TFeldBasis& feld);
