#include "document/TBlattLinien.h"

#include "foundation/ContentVersion.h"
#include "foundation/GdiPStuff.h"
#include "foundation/TypedStream.h"

TBlattLinien::TBlattLinien(int kind)
{
    SetDefaults();
    switch (kind) {
    case 1:
    case 3:
        CutMarksOn = true;
        FoldLinesOn = true;
        break;
    case 2:
    case 4:
        CutMarksOn = true;
        break;
    case 5:
        CutLinesOn = true;
        FoldLinesOn = true;
        break;
    default:
        break;
    }
}

void TBlattLinien::SetDefaults()
{
    CutLineColor = 0xFF808080u;
    CutLineStyle = 2;
    CutMarkColor = 0xFF000000u;
    CutMarkStyle = 0;
    CutMarkLength = 100;
    CutMarkKind = 0;
    FoldLineColor = 0xFFFF0000u;
    FoldLineStyle = 1;
    FoldLineLength = 100;
    FoldLineKind = 0;
    UpdatePens();
}

void TBlattLinien::UpdatePens()
{
    CutLinePen.SetColor(CutLineColor);
    CutLinePen.SetDashStyle(PenStyleToDashStyle(CutLineStyle));
    CutMarkPen.SetColor(CutMarkColor);
    CutMarkPen.SetDashStyle(PenStyleToDashStyle(CutMarkStyle));
    FoldLinePen.SetColor(FoldLineColor);
    FoldLinePen.SetDashStyle(PenStyleToDashStyle(FoldLineStyle));
}

void TBlattLinien::Assign(const TBlattLinien& other)
{
    CutLinesOn = other.CutLinesOn;
    CutLineColor = other.CutLineColor;
    CutLineStyle = other.CutLineStyle;
    CutMarksOn = other.CutMarksOn;
    CutMarkColor = other.CutMarkColor;
    CutMarkStyle = other.CutMarkStyle;
    CutMarkLength = other.CutMarkLength;
    CutMarkKind = other.CutMarkKind;
    FoldLinesOn = other.FoldLinesOn;
    FoldLineColor = other.FoldLineColor;
    FoldLineStyle = other.FoldLineStyle;
    FoldLineLength = other.FoldLineLength;
    FoldLineKind = other.FoldLineKind;
    UpdatePens();
}

void TBlattLinien::ReadFrom(TReader& reader)
{
    const bool current = LoadedFormatVersion >= 13;
    auto colour = [&] { return current ? ARGB(reader.ReadColor()) : ColorToARGB(quint32(reader.ReadInteger())); };
    auto length = [&] { return current ? float(reader.ReadFloat()) : float(reader.ReadInteger()); };
    CutLinesOn = reader.ReadBoolean();
    CutLineColor = colour();
    CutLineStyle = quint8(reader.ReadInteger());
    CutMarksOn = reader.ReadBoolean();
    CutMarkColor = colour();
    CutMarkStyle = quint8(reader.ReadInteger());
    CutMarkLength = length();
    CutMarkKind = quint8(reader.ReadInteger());
    FoldLinesOn = reader.ReadBoolean();
    FoldLineColor = colour();
    FoldLineStyle = quint8(reader.ReadInteger());
    FoldLineLength = length();
    FoldLineKind = quint8(reader.ReadInteger());
    UpdatePens();
}

void TBlattLinien::WriteTo(TWriter& writer) const
{
    writer.WriteBoolean(CutLinesOn);
    writer.WriteColor(CutLineColor);
    writer.WriteInteger(CutLineStyle);
    writer.WriteBoolean(CutMarksOn);
    writer.WriteColor(CutMarkColor);
    writer.WriteInteger(CutMarkStyle);
    writer.WriteFloat(CutMarkLength);
    writer.WriteInteger(CutMarkKind);
    writer.WriteBoolean(FoldLinesOn);
    writer.WriteColor(FoldLineColor);
    writer.WriteInteger(FoldLineStyle);
    writer.WriteFloat(FoldLineLength);
    writer.WriteInteger(FoldLineKind);
}
