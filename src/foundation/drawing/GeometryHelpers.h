// Float geometry of the model (points and rectangles of single floats in
// model units) and helpers on GDI+ paths and regions. Rectangles are
// position and size; angles are radians turning from +X towards +Y
// (clockwise on a y-down screen); edges count as inside in hit tests.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPRegion.h"

// ---- rectangle arithmetic
TGPRectF DeflateRectF(const TGPRectF& R, float DX, float DY);
TGPRectF DeflateRectFInt(const TGPRectF& R, int DX, int DY);
TGPRectF& InflateRectF(TGPRectF& R, float DX, float DY);
TGPRectF& InflateRectFInt(TGPRectF& R, int DX, int DY);
TGPRectF CopyInflateRectF(const TGPRectF& R, float DX, float DY);
TGPRectF CopyInflateRectFInt(const TGPRectF& R, int DX, int DY);
TGPRectF& OffsetRectF(TGPRectF& R, float DX, float DY);
// Moves one edge, keeping the opposite one.
TGPRectF& SetRectFLeft(TGPRectF& R, float X);
TGPRectF& SetRectFTop(TGPRectF& R, float Y);
TGPRectF& SetRectFRight(TGPRectF& R, float X);
TGPRectF& SetRectFBottom(TGPRectF& R, float Y);
TGPRectF& CenterRectFOn(TGPRectF& R, const TGPPointF& P);
// X, Y, right and bottom in the four fields of a rectangle record.
TGPRectF RectFToLTRB(const TGPRectF& R);
TGPPointF RectFCenter(const TGPRectF& R);
void SetPointF(TGPPointF& P, float X, float Y);
TGPPointF AddPointsF(const TGPPointF& A, const TGPPointF& B);

// ---- placement
// HCode 0 left, 1 centre, 2 right; VCode 0 top, 1 centre, 2 bottom; other
// codes count as 0.
TGPRectF AlignRectFIn(const TGPRectF& Container, const TGPRectF& R, int HCode, int VCode);
// The largest rectangle of Source's aspect ratio centred in Container.
TGPRectF FitRectFProportional(const TGPRectF& Source, const TGPRectF& Container);
// As FitRectFProportional for a picture in a frame; a picture without area,
// or a frame without height, takes the whole frame.
TGPRectF FitPictureProportional(const TGPRectF& Source, const TGPRectF& Container);
// The same on integer rectangles, sizes and offsets rounded (halves to even).
TGPRect FitGPRectProportional(const TGPRect& Source, const TGPRect& Container);

// ---- hit tests (edges inside)
bool PtInRectF(const TGPRectF& R, const TGPPointF& P);
bool IntPtInRectF(const TGPRectF& R, const TGPPoint& P);
bool RectFInRectF(const TGPRectF& Inner, const TGPRectF& Outer);
bool PointsNear(const TGPPointF& A, const TGPPointF& B, float D);

// ---- points and angles
float PointDistance(const TGPPointF& A, const TGPPointF& B);
// atan2 of P - Centre; straight up or down (+-pi/2) when dx is 0, -pi/2
// also for P = Centre.
float PointAngle(const TGPPointF& Centre, const TGPPointF& P);
TGPPointF RotatePointF(const TGPPointF& Centre, const TGPPointF& P, float Angle);
// Radians per degree, for the angles (in radians) above.
inline constexpr double RadPerDegree = 0.017453292519943295769;
TGPRectF RotateRectFAbout(const TGPPointF& Centre, const TGPRectF& R, float Angle);
TGPRectF RotateRectF(const TGPRectF& R, float Angle);

// ---- paths and regions
// Bounds of the winding-mode outline of a copy (flatness 0.25).
TGPRectF GetPathBounds(const TGPGraphicsPath& Path);
// Scales Path about its centre so that its bounds grow by D on every side.
void GrowPathBy(TGPGraphicsPath& Path, float D);
// A copy widened with SharedPen at Width (flatness 0.25) and outlined in
// winding mode; Dest gets the first figure with First, else the second
// (an empty path when there is no second). The outline orders its figures
// by decreasing area, so for a closed figure the first is the contour
// outside (at half the width), the second the one inside.
void GetWidenedContour(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, bool First, float Width);
void GetWidenedContourFlipped(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, bool Second, float Width);
// Whether the intersection has at least one scan rectangle (identity).
bool RegionsOverlap(const TGPRegion& A, const TGPRegion& B);
// Whether the intersection is not empty on Graphics.
bool RegionsOverlapOn(const TGPGraphics& Graphics, const TGPRegion& A, const TGPRegion& B);
// The path as a device path for line drawing on a canvas (the overlay
// painter's path): start points move, line points draw lines, Bézier
// triples draw cubics, the close flag closes the figure; coordinates are
// rounded to integers (halves to even).
QPainterPath GPPathToDCPath(const TGPGraphicsPath& Path);
