// The small pictures of the 17 corner kinds of line frames that the frame
// dialog shows in its lists: the top-left corner figure of each kind, the
// frame coming up from the cell's bottom centre and leaving to its right
// centre, drawn with the canvas's current pen in device pixels.
#pragma once
#include <QRect>

class QPainter;

// Draws the sketch of corner kind `kind` into the cell; kinds 8 and 9 fill
// their marks in the pen's colour, kind 12 fills its circle with the
// canvas's brush. Other kinds draw nothing.
void DrawCornerSketch(QPainter& canvas, const QRect& cell, int kind);
