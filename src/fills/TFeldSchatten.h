// The shadow of a field: an effect drawn behind or around the field's
// outline before the field draws itself. Kinds: 0 none, 1 an offset shadow,
// 2 a glow around the outline, 3 a fade from a colour to transparent around
// the outline. Size is the shadow's offset or the effect's width in model
// units (0.1 mm).
//
// Record: Integer Kind, Integer Direction, Extended Size, Int64
// ShadowColor, Int64 GlowColor, Int64 FadeColor (unsigned 32-bit ARGB),
// Boolean HardShadow.
#pragma once
#include "platform/gdiplus/GPTypes.h"

class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;

enum : quint8 {
    fsNone = 0,
    fsShadow = 1,
    fsGlow = 2,
    fsFade = 3,
};

class TFeldSchatten
{
public:
    void Assign(const TFeldSchatten& Source) { *this = Source; }
    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

    // Draws the effect for the outline Path of a field turned by Angle
    // degrees; nothing for kind 0 or an unknown kind. The graphics state is
    // restored afterwards, also after a failure.
    void DrawShadow(TGPGraphics& Graphics, const TGPGraphicsPath& Path, float Angle) const;

    bool operator==(const TFeldSchatten&) const = default;

    quint8 Kind = fsNone;
    // 0 down-right, 1 down-left, 2 up-left, 3 up-right.
    quint8 Direction = 0;
    float Size = 20.0f;
    ARGB ShadowColor = 0xCC808080;
    ARGB GlowColor = 0xCCC0C0C0;
    ARGB FadeColor = 0xFF0000FF;
    bool HardShadow = false;

private:
    void DrawOffsetShadow(TGPGraphics& Graphics, const TGPGraphicsPath& Path, float Angle) const;
    void DrawGlow(TGPGraphics& Graphics, const TGPGraphicsPath& Path, float Angle, ARGB Color, float CoreRatio) const;
};
