// The simple outline of pattern elements: visible, colour, width (model
// units) and line style. Record: Boolean Visible, Int64 colour (unsigned
// ARGB), Extended width, Integer line style.
#pragma once
#include "foundation/drawing/TGPExtPen.h"

#include <memory>

class TReader;
class TWriter;

class TLineStyle
{
public:
    TLineStyle() = default;
    TLineStyle(ARGB Color, float Width, quint8 LineStyle, bool Visible)
        : Visible(Visible), Color(Color), Width(Width), LineStyle(LineStyle)
    {
    }
    static std::unique_ptr<TLineStyle> CreateFromReader(TReader& Reader);
    static std::unique_ptr<TLineStyle> CreateCopy(const TLineStyle& Other)
    {
        return std::make_unique<TLineStyle>(Other);
    }
    void Assign(const TLineStyle& Other) { *this = Other; }

    // A new pen of the colour and width with the line style applied;
    // Visible is not looked at.
    std::unique_ptr<TGPExtPen> MakePen() const;
    void ApplyToPen(TGPExtPen& Pen) const;

    void ReadFrom(TReader& Reader);
    void WriteTo(TWriter& Writer) const;

    bool operator==(const TLineStyle&) const = default;

    bool Visible = false;
    ARGB Color = aclBlack;
    float Width = 1.0f;
    quint8 LineStyle = 0;
};
