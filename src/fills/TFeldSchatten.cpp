/*
 * Keeps a field's outline effect as seven plain values and paints it with GDI+. The record has no
 * tags, so ReadFrom and WriteTo must name the values in the same order. DrawShadow branches on
 * Kind: the offset shadow goes to one path helper, while glow and fade share DrawGlow and differ
 * in colour and core ratio.
 */
#include "fills/TFeldSchatten.h"

#include "fills/FillSupport.h"
#include "foundation/drawing/PathEffects.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

void TFeldSchatten::ReadFrom(TReader& Reader)
{
    // Cut to the low byte, so 258 reads as 2. A value above 3 is kept and written back, though it
    // paints nothing.
    Kind = quint8(Reader.ReadInteger());
    Direction = quint8(Reader.ReadInteger());
    // A width that is no finite number (as a float) draws nothing at all;
    // it reads as the default. Finite widths beyond the dialog's are kept.
    Size = ShadowRanges::Size.Finite(float(Reader.ReadFloat()));
    ShadowColor = Reader.ReadColor();
    GlowColor = Reader.ReadColor();
    FadeColor = Reader.ReadColor();
    HardShadow = Reader.ReadBoolean();
}

void TFeldSchatten::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(Kind);
    Writer.WriteInteger(Direction);
    Writer.WriteFloat(Size);
    Writer.WriteColor(ShadowColor);
    Writer.WriteColor(GlowColor);
    Writer.WriteColor(FadeColor);
    Writer.WriteBoolean(HardShadow);
}

void TFeldSchatten::DrawShadow(TGPGraphics& G, const TGPGraphicsPath& Path, float Angle) const
{
    TGraphicsStateSaver State(G);
    switch (Kind) {
    case fsShadow: DrawOffsetShadow(G, Path, Angle); break;
    case fsGlow: DrawGlow(G, Path, Angle, GlowColor, 0.0f); break;
    case fsFade: DrawGlow(G, Path, Angle, FadeColor, 0.2f); break;
    default: break;
    }
}

void TFeldSchatten::DrawOffsetShadow(TGPGraphics& G, const TGPGraphicsPath& Path, float Angle) const
{
    DrawPathShadow(G, Path, ShadowColor, !HardShadow, Direction, Size, Angle);
}

void TFeldSchatten::DrawGlow(TGPGraphics& G, const TGPGraphicsPath& Path, float Angle, ARGB Color,
                             float CoreRatio) const
{
    TGraphicsStateSaver State(G);
    // The turn must precede SetClip, which maps the path through the transform in force at that
    // moment.
    if (Angle != 0)
        G.RotateTransform(-Angle, TGPMatrixOrder::Prepend);
    // Only the outside of the outline is painted.
    G.SetClip(Path, TGPCombineMode::Exclude);
    DrawPathSoftEdge(G, Path, Color, true, CoreRatio, Size);
}
