// The outline notation of the shape catalogue and the helpers that derive
// outlines from others (mirror, turn, reverse, symmetry completion, quarter
// ellipses). The catalogue keeps every outline as text in this notation and
// parses it once at start-up into a TOutlineSpec; building an outline then
// only evaluates the parsed points and appends the parts.
//
// Notation, parts separated by semicolons:
//   start x,y            first point; inside an outline it starts a new run
//   M x,y                the same as a later start
//   L x,y                line part to x,y
//   Q cx,cy x,y          one-control part with its control
//   C c1x,c1y c2x,c2y x,y   cubic part
//   C x,y                cubic part given by its end point alone (an anchor
//                        list): its controls follow the neighbouring anchors
//                        (a Catmull-Rom curve through the anchors)
//   E cx,cy rx,ry        quarter ellipse about (cx,cy) from the current point,
//                        which lies on one of the ellipse's axes, clockwise
//   ellipse cx,cy rx,ry n cw|ccw
//                        n equal cubic arcs from the current point, a point
//                        of the ellipse, in quadratic form: each control on the
//                        tangent at its arc's end, 2/3 tan(180/n) of the
//                        radius from it; coordinates to three decimals
//   mirror               completes the outline by its mirror image about x = 0.5:
//                        the parts so far, mirrored and in reverse order
// Parentheses around points are allowed: "L (0.5,1)". A coordinate is a
// decimal or a linear expression of the adjust values A1 to A4, for example
// "1-A2/2" or "A4/2".
#pragma once
#include "platform/base/Exception.h"
#include "platform/gdiplus/GPTypes.h"

#include <array>
#include <string_view>
#include <vector>

// Text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view Text);

// A fault in the catalogue's own outline texts.
MV_DECLARE_EXCEPTION(EOutlineNotation, Exception)

// c + a1*A1 + a2*A2 + a3*A3 + a4*A4; plain decimals have no adjust terms and
// evaluate to the single float nearest to the decimal.
struct TLinearValue
{
    float C = 0;
    std::array<float, 4> A{0, 0, 0, 0};

    bool IsConstant() const { return A[0] == 0 && A[1] == 0 && A[2] == 0 && A[3] == 0; }
    float Eval(const std::array<float, 4>& Adjust) const;
};

struct TPointSpec
{
    TLinearValue X, Y;
    TGPPointF Eval(const std::array<float, 4>& Adjust) const { return {X.Eval(Adjust), Y.Eval(Adjust)}; }
};

// One part: Kind 0 line, 1 one-control, 2 cubic (as the outline parts).
struct TPartSpec
{
    quint8 Kind = 0;
    bool NewRun = false; // the part begins a run of its own (after "start"/"M")
    bool AnchorOnly = false; // a cubic part whose controls follow its neighbours
    TPointSpec Start, Control1, Control2, End;
};

using TOutlineSpec = std::vector<TPartSpec>;

// Parses one outline; raises EOutlineNotation with the position on a fault.
TOutlineSpec ParseOutline(std::string_view Text);
// Parses "x,y" (with or without parentheses).
TPointSpec ParsePoint(std::string_view Text);
// Parses a comma- or blank-separated list of integers; "-" or "" is empty.
std::vector<int> ParseIndexList(std::string_view Text);

// Helpers on parsed outlines (constant points only where they turn).
// x -> 1 - x, parts in reverse order, so that a clockwise outline stays clockwise.
TOutlineSpec MirrorX(const TOutlineSpec& Spec);
// y -> 1 - y, parts in reverse order.
TOutlineSpec MirrorY(const TOutlineSpec& Spec);
// Turned clockwise on screen by Quarters * 90 degrees about (0.5, 0.5).
TOutlineSpec TurnQuarters(const TOutlineSpec& Spec, int Quarters);
// The same parts run backwards.
TOutlineSpec ReverseOutline(const TOutlineSpec& Spec);
// Spec followed by its mirror about x = 0.5 in reverse order.
TOutlineSpec CompleteMirrorX(const TOutlineSpec& Spec);
// The cubic quarter of the ellipse about C with radii Rx, Ry that starts at
// From (a point on one of the axes) and runs clockwise on screen.
TPartSpec QuarterEllipse(TPointSpec Centre, TLinearValue Rx, TLinearValue Ry, TPointSpec From);
// N equal cubic arcs of the ellipse about Centre with radii Rx, Ry, from
// the point at angle StartDeg (degrees, clockwise on screen when Clockwise),
// each a quadratic curve in cubic form, coordinates rounded to three decimals.
TOutlineSpec EllipseArcs(TGPPointF Centre, float Rx, float Ry, int N, double StartDeg, bool Clockwise);
