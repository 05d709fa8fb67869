// The outline notation of the shape catalogue, its reader, and the helpers
// that derive outlines from others (mirror, turn, reverse, symmetry
// completion, quarter ellipses). The catalogue keeps every outline as text
// in this notation and parses it once at start-up into a TOutlineSpec;
// building an outline then only evaluates the parsed points and appends
// the parts.
//
// An outline is a list of items separated by semicolons:
//   start x,y            first point; inside an outline it starts a new run
//                        (the figure reaches it by a connecting line that
//                        is no part)
//   M x,y                the same as a later start
//   L x,y                line part to x,y
//   Q cx,cy x,y          one-control part with its control
//   C c1x,c1y c2x,c2y x,y   cubic part
//   C qx,qy x,y          cubic part in quadratic form: a quadratic curve
//                        with the control q written as a cubic, its
//                        controls two thirds of the way from the start and
//                        from the end towards q (rounded to three decimals)
//   C x,y                cubic part given by its end point alone (an anchor
//                        list): the implementer draws it. Its tangents follow
//                        the neighbouring anchors (a Catmull-Rom curve through
//                        the anchors); after "quadratic" it is drawn in
//                        quadratic form instead, its control where those
//                        tangents meet. Where the anchors turn one way at
//                        one end of a quadratic part and the other way at
//                        the other, the part is drawn straight, so that
//                        both its joins stay smooth. At an anchor on a side
//                        of the unit square the tangent runs along that
//                        side. Where quadratic parts zigzag through their
//                        anchors, the anchors that turn against both their
//                        neighbours are corners. The curve never leaves the
//                        box of the unit square and its two anchors, so an
//                        anchor list inside the unit square stays inside it.
//   quadratic            every cubic part from here on is a quadratic curve
//                        in cubic form; the catalogue check verifies it
//   smooth               every anchor-only part from here on runs on
//                        smoothly at both its ends, into line parts and
//                        curves with stated controls too, except where a
//                        corner is written
//   corner [deg]         the end point of the part just written is a
//                        corner; with deg, the direction turns there by
//                        that many degrees (the drawn parts meeting there
//                        lean to either side of the line through their
//                        neighbouring anchors). A closed run's start is
//                        marked after its last part.
//   E cx,cy rx,ry        quarter ellipse about (cx,cy) from the current point,
//                        which lies on one of the ellipse's axes, clockwise
//   ellipse cx,cy rx,ry n cw|ccw
//                        n equal cubic arcs from the current point, a point
//                        of the ellipse, in quadratic form: each control on the
//                        tangent at its arc's end, 2/3 tan(180/n) of the
//                        radius from it; coordinates to three decimals
//   mirror               completes the outline by its mirror image about x = 0.5:
//                        the parts so far, mirrored and in reverse order
//   reverse              the parts so far in reverse order, each run
//                        backwards (a mirror image written with "map" then
//                        runs the same way round as its model)
//   use N                appends the parts of catalogue type N's outline
//   use N/k              appends the parts of outline k (from 1) of compound
//                        type N
//   first N              turns the closed outline so far to begin with its
//                        part N, counted from 1 as the descriptions of
//                        derived outlines count them; the parts before it
//                        follow at the end
//   map fx,fy            maps every point of the parts so far, keeping their
//                        order and kinds; fx and fy are each one of x, 1-x,
//                        y, 1-y and take one axis each: "map 1-x,y" is the
//                        mirror about x = 0.5 that keeps the part order (the
//                        outline then runs the other way round), "map 1-y,x"
//                        a quarter turn clockwise, "map y,x" the exchange
//                        of the axes
// Parentheses around points are allowed: "L (0.5,1)". A coordinate is a
// decimal or a linear expression of the adjust values A1 to A4, for example
// "1-A2/2" or "A4/2".
//
// Part index lists (edge lists, text-rectangle forms): part numbers separated
// by commas or blanks, ranges written "a to b" (both ends included, a <= b),
// "-" or nothing for an empty list: "0 to 10", "11, 12, 13, 26 to 28".
#pragma once
#include "platform/base/Exception.h"
#include "platform/gdiplus/GPTypes.h"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

// Text without leading and trailing blanks.
std::string_view TrimBlanks(std::string_view Text);

// The one tokenizer of the catalogue's texts, for outlines and rows alike:
// splits Text at Sep where it is not inside parentheses and trims the
// pieces; with DropEmpty empty pieces are left out. Blank-separated words
// are SplitNotation(Text, ' ', true).
std::vector<std::string_view> SplitNotation(std::string_view Text, char Sep, bool DropEmpty);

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
    bool AnchorOnly = false; // a cubic part whose controls the reader has yet to draw
    bool Drawn = false; // a cubic part whose controls the reader drew
    bool Smooth = false; // written after "smooth"
    bool CornerAtEnd = false; // its end point is a stated corner
    bool DrawnCorner = false; // the reader drew a corner at its end point
    float CornerDegrees = 0; // the turn stated there, 0 for none
    bool Quadratic = false; // a cubic part that must be a quadratic curve
    TPointSpec Start, Control1, Control2, End;
};

using TOutlineSpec = std::vector<TPartSpec>;

// Finds the parsed outline that "use" names: outline Outline (0 for a
// single-outline type, 1 and up for the outlines of a compound type) of
// catalogue type Type; raises EOutlineNotation when there is none.
using TOutlineResolver = std::function<TOutlineSpec(int Type, int Outline)>;

// Parses one outline; raises EOutlineNotation with the position on a fault.
// "use" needs Resolve.
TOutlineSpec ParseOutline(std::string_view Text, const TOutlineResolver& Resolve = {});
// Parses "x,y" (with or without parentheses).
TPointSpec ParsePoint(std::string_view Text);
// Parses a constant decimal expression ("0.25", "1/3").
float ParseNumber(std::string_view Text);
// Parses a part index list (see above).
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
// Whether a cubic part is a quadratic curve in cubic form: 3 C1 - Start and
// 3 C2 - End agree within Tolerance in each coordinate.
bool IsQuadraticForm(const TGPPointF& Start, const TGPPointF& C1, const TGPPointF& C2, const TGPPointF& End,
                     float Tolerance = 0.003f);
