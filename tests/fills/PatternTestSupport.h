// A small grid pattern for the tests: a square element of side Side in one
// colour, registered under the code of the first grid kind. Record after
// the grid record: Extended Side, Int64 colour.
#pragma once
#include "fills/TPatternBasic.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

// Both stream methods call the base class first, so the square's own fields follow the grid's.
// Side and Color are public so that tests can set them directly.
class TSquarePattern : public TPatternRepeat
{
public:
    TSquarePattern() : TPatternRepeat(ptFlower, true) {}

    static void Register()
    {
        // The first function builds a pattern from a record, the second from an existing pattern.
        // Each releases its typed pointer into the TPatternPtr it returns, which passes ownership
        // on.
        RegisterPatternKind(
            ptFlower,
            [](TReader& R) {
                auto P = std::make_unique<TSquarePattern>();
                P->ReadFrom(R);
                return TPatternPtr(P.release());
            },
            [](const TPatternBasic& Source) {
                auto P = std::make_unique<TSquarePattern>();
                // A source of another class yields a square with the default Side and Color, and
                // its common values are not taken over either.
                if (const auto* S = dynamic_cast<const TSquarePattern*>(&Source)) {
                    P->AssignCommon(*S);
                    P->Side = S->Side;
                    P->Color = S->Color;
                }
                return TPatternPtr(P.release());
            });
    }

    void ReadFrom(TReader& Reader) override
    {
        TPatternRepeat::ReadFrom(Reader);
        Side = float(Reader.ReadFloat());
        Color = Reader.ReadColor();
    }
    void WriteTo(TWriter& Writer) const override
    {
        TPatternRepeat::WriteTo(Writer);
        Writer.WriteFloat(Side);
        Writer.WriteColor(Color);
    }
    void AddElement(const TGPPointF& P, TGPGraphicsPath& Path) override
    {
        // P is the centre: with Side 20 and P at (50, 50) the square runs from 40 to 60 on both
        // axes. DrawElement must use the same rectangle.
        Path.AddRectangle(TGPRectF(P.X - Side / 2, P.Y - Side / 2, Side, Side));
    }
    void DrawElement(TGPGraphics& G, TGPGraphicsPath&, const TGPPointF& P) override
    {
        G.FillRectangle(TGPSolidBrush(Color), TGPRectF(P.X - Side / 2, P.Y - Side / 2, Side, Side));
    }
    TGPRectF GetElementSize() const override { return TGPRectF(0, 0, Side, Side); }

    float Side = 20;
    ARGB Color = 0xFFFF0000;
};
