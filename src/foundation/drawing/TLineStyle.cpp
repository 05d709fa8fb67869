/*
 * Loads, stores and applies a simple outline. ReadFrom and WriteTo must handle the four values in
 * the same order, as the stream holds them one after another.
 */
#include "foundation/drawing/TLineStyle.h"

#include "foundation/stream/TypedStream.h"

std::unique_ptr<TLineStyle> TLineStyle::CreateFromReader(TReader& Reader)
{
    auto S = std::make_unique<TLineStyle>();
    S->ReadFrom(Reader);
    return S;
}

std::unique_ptr<TGPExtPen> TLineStyle::MakePen() const
{
    auto Pen = std::make_unique<TGPExtPen>(Color, Width);
    Pen->SetLineStyle(LineStyle);
    return Pen;
}

// Gap mode and dash caps stay as the pen has them.
void TLineStyle::ApplyToPen(TGPExtPen& Pen) const
{
    Pen.SetColor(Color);
    Pen.SetWidth(Width);
    Pen.SetLineStyle(LineStyle);
}

void TLineStyle::ReadFrom(TReader& Reader)
{
    Visible = Reader.ReadBoolean();
    Color = Reader.ReadColor();
    Width = float(Reader.ReadFloat());
    // Only the low byte is kept: 261 becomes style 5.
    LineStyle = quint8(Reader.ReadInteger());
}

void TLineStyle::WriteTo(TWriter& Writer) const
{
    Writer.WriteBoolean(Visible);
    Writer.WriteColor(Color);
    Writer.WriteFloat(Width);
    Writer.WriteInteger(LineStyle);
}
