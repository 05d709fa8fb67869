// Long courses. A course that runs back and forth along itself a thousand
// times (a pattern frame's band) makes a stroke whose outline the painter
// builds and fills slowly, corner by corner. Here the outline is built
// directly (each segment's two side lines, each corner's join) and its
// coverage found from its lines alone, summed along rows, as the winding
// rule fills it; the brush is laid through that coverage once, so a
// translucent brush blends once.
#pragma once

class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPPen;

// Draws the stroke of Path with the pen's width, joins and miter limit, but
// filled with Brush. Solid, centred pens of one line (but for pointed
// mitres) are stroked here from the flattened course, with flat ends; other
// pens give their own stroke outline, which is filled the same way. With AtLeastOnePixel the pen is at
// least one device pixel wide, as TGPGraphics::DrawPath draws pens. Under
// the copying composition the stroke is filled as one outline. Curves are
// flattened within a tenth of a device pixel, or within FlatPixels device
// pixels when that is given (a course whose detail is finer than a pixel).
void DrawCourse(TGPGraphics& Graphics, const TGPPen& Pen, const TGPBrush& Brush, const TGPGraphicsPath& Path,
                bool AtLeastOnePixel, double FlatPixels = 0);
