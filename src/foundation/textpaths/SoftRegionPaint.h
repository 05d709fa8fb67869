// Paints the region of a soft background (many closed polygons that overlap
// each other, all turning the same way) on its bitmap in one colour.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <vector>

class QImage;

using TSoftPolygon = std::vector<TGPPointF>;

// The pixels the painter would visit filling every polygon of Region on its
// own: the sum of their bounds, Scale world units to a pixel.
double SoftRegionFillWork(const std::vector<TSoftPolygon>& Region, double Scale);

// Paints the union of Region in Color on Bitmap (32-bit ARGB, not
// premultiplied), whose pixel (0, 0) has its corner at world (Left, Top),
// Scale world units to a pixel; pixels outside the union keep their value.
// Each pixel is written once, however many polygons cover it: axis-parallel
// rectangles cover the pixels whose centres they hold (counted row by row),
// other polygons are filled smoothly.
void PaintSoftRegionOnce(QImage& Bitmap, const std::vector<TSoftPolygon>& Region, double Left, double Top,
                         double Scale, ARGB Color);
