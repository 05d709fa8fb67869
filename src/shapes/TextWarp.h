// Warping a text outline into a shape: the text's position relative to the
// shape's rectangle is mapped onto the area between two guide lines taken
// from the shape's text edges. The fraction across the rectangle becomes the
// fraction along the guides, the fraction down the rectangle the fraction
// from one guide to the other.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <span>
#include <vector>

// Flatness with which text and guides are flattened, in page units.
inline constexpr float WarpFlatness = 0.05f;

// Dest := Source with straight segments cut into steps of one unit along
// their longer axis (x where both are equally long), so that they bend when
// warped; curves stay curves, figures and markers are kept.
void PrepareWarpPath(const TGPGraphicsPath& Source, TGPGraphicsPath& Dest);

// The stepped points of the segment From -> To: the start point and every
// whole step along the longer axis towards the end; the end point only when
// it falls on a step.
std::vector<TGPPointF> SteppedSegment(const TGPPointF& From, const TGPPointF& To);

// Dest := Source mapped between the top guide T and the bottom guide B (both
// running left to right): a point's fractions across and down Frame become
// its fraction along the guides and from the top guide to the bottom one.
// Guide positions are found by binary search, so long guides cost little.
// Points beyond the guides' ends follow the guides' end segments; with
// Clamp set they take the guides' end values instead.
void WarpTopBottom(const TGPRectF& Frame, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                   std::span<const TGPPointF> T, std::span<const TGPPointF> B, bool Clamp = false);
// Dest := Source mapped between the left guide L and the right guide R (both
// running top to bottom): the fraction down Frame becomes the fraction along
// the guides, the fraction across the fraction from left to right.
void WarpLeftRight(const TGPRectF& Frame, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                   std::span<const TGPPointF> L, std::span<const TGPPointF> R, bool Clamp = false);

// The second pass of the two-way warp: as WarpTopBottom, but where a
// point lies across within the guides' extent its fraction down is taken
// within the span that the area between the side guides L and R (the first
// pass's result, bounded by L, R and the lines joining their ends) covers
// in the point's column, not within Frame. Text the first pass already bent
// to the shape's sides is then not pinched a second time.
void WarpTopBottomInColumns(const TGPRectF& Frame, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest,
                            std::span<const TGPPointF> T, std::span<const TGPPointF> B,
                            std::span<const TGPPointF> L, std::span<const TGPPointF> R);

// One point mapped between the top and bottom guide, and between the left and
// right guide (the mappings the two warps apply to every point).
TGPPointF WarpPointTopBottom(const TGPRectF& Frame, const TGPPointF& P, std::span<const TGPPointF> T,
                             std::span<const TGPPointF> B, bool Clamp = false);
TGPPointF WarpPointLeftRight(const TGPRectF& Frame, const TGPPointF& P, std::span<const TGPPointF> L,
                             std::span<const TGPPointF> R, bool Clamp = false);
