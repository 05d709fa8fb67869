// Banded gradients on a canvas: a gradient as a sequence of solid bands
// (stripes, nested rectangles, ellipses or rounded rectangles, triangles,
// parallelograms), each in one colour of a table from the first colour to
// the second. The line field fills its gradient with it and the frame
// dialogs paint their colour-sequence previews with its colour runs.
//
// Colours are platform colours (0x00BBGGRR); 0x10FFFFFF means transparent,
// and a gradient from or to it is composed through a mask. Rectangles are
// integer left, top, right, bottom (right and bottom exclusive) in the
// canvas's coordinates; regions are in device coordinates. Every painter
// clips to its region in addition to the canvas's own clip and restores
// the canvas afterwards.
#pragma once
#include "foundation/runtime/TRect.h"

#include <QList>
#include <QRegion>

#include <vector>

class QPainter;

// The number of colour steps, at least 3.
int ClampBandSteps(int Steps);
// Steps + 1 entries from Start to End, each channel start + i (end -
// start) / Steps rounded; the last entry is End.
std::vector<quint32> MakeGdiColorTable(quint32 Start, quint32 End, int Steps);
// Whether mode, colours would show anything at all.
bool GdiBlendVisible(int Mode, quint32 Color1, quint32 Color2);

// The entry point: ClipRect (canvas coordinates) becomes the region.
void GdiBlendFillRect(QPainter& Device, const TRect& ClipRect, const TRect& Rect, quint32 Color1, quint32 Color2,
                      int Mode, int Steps, int Factor);
// Dispatches by mode; an empty Rect stands for the region's bounds.
void GdiBlendFillRgn(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 Color1, quint32 Color2,
                     int Mode, int Steps, int Factor);

// The band painters.
void GdiSolidFillRgn(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 Color);
void GdiLinearBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                    quint32 EndColor, int Type, int Steps);
void GdiRectBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor, quint32 EndColor,
                  int Shape, int Steps, int Factor);
void GdiEllipseBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                     quint32 EndColor, int Shape, int Steps, int Factor);
void GdiRoundRectBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                       quint32 EndColor, int Shape, int Steps, int Factor);
void GdiConicalBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                     quint32 EndColor, int Steps);
void GdiAngleBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor, quint32 EndColor,
                   double Angle, int Steps);

// Colour runs: one segment from FromColor to ToColor (128 steps from 128
// pixels on, else one step per pixel, at least 3), and Count segments
// along the colour list, Index continuing from run to run.
void GdiSegmentLeftToRight(QPainter& Device, const TRect& Rect, quint32 FromColor, quint32 ToColor);
void GdiBlendRunLeftToRight(QPainter& Device, const TRect& Rect, const QList<quint32>& Colors, float SegmentLength,
                            int Count, int& Index);
// The step count of a segment Width pixels wide.
int GdiSegmentSteps(int Width);
