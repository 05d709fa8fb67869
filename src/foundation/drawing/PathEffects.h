// Path effects: ways of drawing a GDI+ path (letters, a field outline, a
// pattern element) with outlines, halos, glows, extrusions, shadows and
// backgrounds. All lengths are world units of the graphics. Every function
// that changes the graphics' settings saves its state first and restores it
// at the end, also when drawing fails.
//
// Direction codes of shadows and extrusions (y grows downwards): 0 right and
// down, 1 left and down, 2 left and up, 3 right and up. Any other code acts
// as 1 in the shadows and as 0 in the extrusion.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QString>

#include <vector>

class TGPGraphics;
class TGPGraphicsPath;
class TGPFontFamily;
class TGPStringFormat;
class TMyGraphics;

// ---- the numbers of the stepped effects

// Rings of DrawPathGlow: ceil(width) strokes of widths 1, 2, ... whose alpha
// is 255 div that count. No strokes for a width of 0 or less.
struct TGlowSteps
{
    int Count = 0;
    quint8 Alpha = 0;
};
TGlowSteps GlowSteps(float Width);

// One fill of a stepped offset shadow or an extrusion.
struct TShadowStep
{
    float DX = 0;
    float DY = 0;
    quint8 Alpha = 0;
};
// The fills of FillPathShadowOffset: one at (dx, dy) with alpha 96 when not
// stepped; stepped, n = round(min(|dx|, |dy|)) fills with growing alpha.
std::vector<TShadowStep> ShadowOffsetSteps(bool Stepped, float DX, float DY);
// The alphas of the fills of a faded extrusion of that depth, farthest
// first: round(255 / depth) as a byte, growing by that step, capped at 255.
std::vector<quint8> ExtrusionAlphas(int Depth);
// The offset of a direction code scaled by Distance, for shadows (unknown
// codes act as 1) or for the extrusion (unknown codes act as 0).
TGPPointF ShadowDirectionOffset(int Code, float Distance);
TGPPointF ExtrusionDirectionOffset(int Code, float Distance);

// ---- the effects

// Strokes Path with Pen; a pen so wide that its stroke reaches beyond all
// that shows from every point of the path (a damaged document's outline of
// millions of units, whose stroke takes minutes) fills what shows instead.
void StrokeCovering(TGPGraphics& Graphics, const TGPPen& Pen, const TGPGraphicsPath& Path);

void DrawPathDoubleOutline(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB InnerColor, bool RoundJoins,
                           float OuterBand, float InnerHalfWidth, ARGB OuterColor);
// The same double outline where it lies inside Path (the letters' inner
// line): clipped to the path.
void DrawPathDoubleOutlineInside(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB InnerColor, bool RoundJoins,
                                 float OuterBand, float InnerHalfWidth, ARGB OuterColor);
// The farthest a point inside Path can lie from its outline, at most: a
// point inside lies inside one of its figures, and a line across from it
// meets that figure's edge within half the narrower side of its box.
double DeepestInside(const TGPGraphicsPath& Path);
void DrawPathHaloOutline(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB OutlineColor, bool RoundJoins,
                         float HaloSize, float OutlineWidth, ARGB HaloColor);
// Rings fading outwards over Width - Width * SolidRatio, then a solid band of
// Width * SolidRatio on each side of the path.
void DrawPathSoftEdge(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB Color, bool RoundJoins,
                      float SolidRatio, float Width);
void DrawPathGlow(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB Color, float Width);
void DrawGlowText(TGPGraphics& Graphics, const QString& Text, const TGPFontFamily& Family, int Style, float EmSize,
                  const TGPStringFormat& Format, const TGPRectF& Layout, ARGB GlowColor, float GlowWidth,
                  ARGB TextColor);
void DrawPathThickened(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB Color, bool MergeFirst,
                       bool RoundJoins, float PenWidth);
void FillPathExtrusion(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB Color, int Direction, bool Fade,
                       int Depth);
void FillPathShadowOffset(TGPGraphics& Graphics, const TGPGraphicsPath& Path, bool Stepped, ARGB Color, float DX,
                          float DY);
// The shadow of Path moved by Distance in the direction of Code, the path
// turned by -Angle degrees about the world origin first; Soft blurs it. The
// shadow never shows through the object itself.
void DrawPathShadow(TGPGraphics& Graphics, const TGPGraphicsPath& Path, ARGB Color, bool Soft, int Direction,
                    float Distance, float Angle);
// A background shape of kind 0 to 5 (rectangle, rounded rectangle, octagon,
// pointed hexagon, capsule, barrel) around TextRect (centred on the origin),
// drawn stretched into Dest; other kinds draw nothing visible.
void DrawTextBackground(TMyGraphics& Surface, const TGPRectF& Dest, const TGPRectF& TextRect, float ShapeFactor,
                        int ShapeKind, float SoftSize, float VMargin, float HMargin, ARGB Color);
// The shape of DrawTextBackground in R (already grown by the margins) and
// how much Dest grows horizontally beyond the horizontal margin. R is grown
// as the kind asks. Returns false for unknown kinds.
bool MakeTextBackgroundShape(int ShapeKind, float ShapeFactor, TGPRectF& R, TGPGraphicsPath& Shape,
                             float& ExtraH);
// The petal figure in the rectangle, every point turned about Centre by
// Angle radians first.
void AddPetalFigure(const TGPRectF& Rect, const TGPPointF& Centre, TGPGraphicsPath& Path, float Angle);
void FillPathSoftGradient(TGPGraphics& Graphics, const TGPGraphicsPath& Path, float SoftSize, ARGB Color);
// Dest gets the subpaths of Source section by section, leaving out each
// subpath that lies wholly inside the one before it.
void RemoveInnerSubpaths(TGPGraphics& Graphics, const TGPGraphicsPath& Source, TGPGraphicsPath& Dest);
