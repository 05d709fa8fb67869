// Long courses drawn in pieces. A course that runs back and forth along
// itself a thousand times (a pattern frame's band) makes one outline whose
// fill costs far more than the pixels it covers; cut into short pieces, each
// piece's outline fills quickly. The pieces go into a coverage mask, where
// their overlaps saturate as one outline's would, and the brush is laid
// through the mask once, so a translucent brush blends once.
#pragma once

class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPPen;

// Draws the stroke of Path with the pen's width, joins and miter limit, but
// filled with Brush: the course is flattened and cut into pieces of a few
// dozen segments that overlap by two, so every join is drawn and no cut
// shows; the pixels differ from one outline's only in the antialiasing of
// crossing edges. For solid pens with flat caps (a cap at every cut would
// show otherwise). With AtLeastOnePixel the pen is at least one device
// pixel wide, as TGPGraphics::DrawPath draws pens. Under the copying
// composition the stroke is filled as one outline.
void DrawCourse(TGPGraphics& Graphics, const TGPPen& Pen, const TGPBrush& Brush, const TGPGraphicsPath& Path,
                bool AtLeastOnePixel);
