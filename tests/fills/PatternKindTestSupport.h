// Helpers of the pattern kind tests: patterns of every kind with settings
// away from their defaults, a plain-colour paint, and drawing a pattern
// into a 60 x 40 mm field at one pixel per model unit.
#pragma once
#include "FillTestSupport.h"
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"

#include <QImage>

#include <memory>

// The field: 60 x 40 mm in tenths of a millimetre.
inline constexpr int FieldW = 600, FieldH = 400;

inline std::unique_ptr<TPatternFill> Solid(ARGB Color)
{
    return TPatternFill::CreateColor(Color);
}

// A colour-list paint of the colours, cycling.
inline std::unique_ptr<TPatternFill> Cycle(std::initializer_list<ARGB> Colors)
{
    auto P = std::make_unique<TPatternFill>();
    P->Kind = pfColors;
    P->Colors = Colors;
    P->RebuildBrushes();
    return P;
}

inline QImage DrawField(TPatternBasic& Pattern, int W = FieldW, int H = FieldH)
{
    return Render(W, H, [&](TGPGraphics& G) { Pattern.Draw(G, TGPRectF(0, 0, float(W), float(H))); });
}

// Bytes of a pattern's record.
inline QByteArray RecordOf(const TPatternBasic& Pattern)
{
    return WriteBytes([&](TWriter& W) { Pattern.WriteTo(W); });
}

// The pattern read back from its record by the class-level reader.
inline TPatternPtr ReadBack(const QByteArray& Bytes)
{
    TPatternPtr P;
    ReadBytes(Bytes, [&](TReader& R) { P = TPatternBasic::ReadPattern(R); });
    return P;
}
