#include "document/TTabSpalte.h"

#include "fills/TBlendInfo.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/TDataID.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "text/TFontInfo.h"

#include <algorithm>

TGPStringAlignment TabAlignH(int code)
{
    return code == 1 ? TGPStringAlignment::Far : code == 2 ? TGPStringAlignment::Center : TGPStringAlignment::Near;
}

TGPStringAlignment TabAlignV(int code)
{
    return code == 1 ? TGPStringAlignment::Center : code == 2 ? TGPStringAlignment::Far : TGPStringAlignment::Near;
}

TTabSpalte::TTabSpalte(const TFontInfo* tableFont)
    : HeadFont(tableFont ? std::make_unique<TFontInfo>(*tableFont) : std::make_unique<TFontInfo>()),
      CellFont(tableFont ? std::make_unique<TFontInfo>(*tableFont) : std::make_unique<TFontInfo>()),
      ColumnFill(TFillInfo::CreateBlend(21, 0xFFC0C0C0u, 0xFF808080u, true, 1))
{
}

TTabSpalte::~TTabSpalte() = default;

void TTabSpalte::Assign(const TTabSpalte& source)
{
    if (&source == this)
        return;
    HeadFont->Assign(*source.HeadFont);
    CellFont->Assign(*source.CellFont);
    Caption = source.Caption;
    DataField = source.DataField;
    FUnknownCode = source.FUnknownCode;
    HeadAlignH = source.HeadAlignH;
    HeadAlignV = source.HeadAlignV;
    CellAlignH = source.CellAlignH;
    CellAlignV = source.CellAlignV;
    WordWrap = source.WordWrap;
    WidthMode = source.WidthMode;
    FixedWidth = source.FixedWidth;
    RelativeWidth = source.RelativeWidth;
    MaxWidth = source.MaxWidth;
    ColumnFill->Assign(source.ColumnFill.get());
    FillWholeColumn = source.FillWholeColumn;
    FillHead = source.FillHead;
    GridColWidth = source.GridColWidth;
}

std::unique_ptr<TTabSpalte> TTabSpalte::Clone() const
{
    auto copy = std::make_unique<TTabSpalte>(nullptr);
    copy->Assign(*this);
    return copy;
}

int TTabSpalte::DataCode() const
{
    return DataField ? DataField->Code : FUnknownCode;
}

void TTabSpalte::SetDataCode(int code)
{
    DataField = code < 0 ? nullptr : FindDataField(code);
    FUnknownCode = DataField || code < 0 ? -1 : code;
}

void TTabSpalte::WriteTo(TWriter& writer) const
{
    writer.WriteString(Caption);
    HeadFont->WriteTo(writer);
    writer.WriteInteger(HeadAlignH);
    writer.WriteInteger(HeadAlignV);
    CellFont->WriteTo(writer);
    writer.WriteInteger(CellAlignH);
    writer.WriteInteger(CellAlignV);
    writer.WriteBoolean(WordWrap);
    writer.WriteInteger(WidthMode);
    writer.WriteFloat(FixedWidth);
    writer.WriteFloat(RelativeWidth);
    writer.WriteFloat(MaxWidth);
    ColumnFill->WriteTo(writer);
    writer.WriteBoolean(FillWholeColumn);
    writer.WriteBoolean(FillHead);
    writer.WriteInteger(GridColWidth);
}

void TTabSpalte::ReadFrom(TReader& reader)
{
    const bool older = LoadedContentVersion <= 25;
    // Widths are Integers in the older record.
    const auto length = [&] { return older ? double(reader.ReadInteger()) : reader.ReadFloat(); };
    Caption = reader.ReadString();
    HeadFont->ReadFrom(reader);
    HeadAlignH = quint8(reader.ReadInteger());
    HeadAlignV = quint8(reader.ReadInteger());
    CellFont->ReadFrom(reader);
    CellAlignH = quint8(reader.ReadInteger());
    CellAlignV = quint8(reader.ReadInteger());
    WordWrap = reader.ReadBoolean();
    WidthMode = quint8(reader.ReadInteger());
    // 1 to 100 mm fixed, 0 to 100 percent, 1 to 200 mm at most
    FixedWidth = TableLength(length(), 10, 1000, 200);
    RelativeWidth = TableLength(length(), 0, 100, 50);
    MaxWidth = TableLength(length(), 10, 2000, 1000);
    if (older)
        ColumnFill->ReadOldValues(reader);
    else
        ColumnFill->ReadFrom(reader);
    FillWholeColumn = reader.ReadBoolean();
    FillHead = reader.ReadBoolean();
    GridColWidth = reader.ReadInteger();
}

void TTabSpalte::DrawDataCell(TMyGraphics&, const TGPStringFormat&, int, const TGPRectF&, const TGPSolidBrush&,
                              const TGPFont&, const TGPFont&) const
{
}

void TTabSpalte::DrawTextCell(TMyGraphics&, const TGPStringFormat&, const QString&, const TGPRectF&,
                              const TGPSolidBrush&, const TGPFont&, const TGPFont&) const
{
}

float TTabSpalte::MeasureDataWidth(TMyGraphics&, int, const TGPFont&, const TGPFont&) const
{
    return 0;
}

namespace {

// A column is at most MaxWidth wide and a row at most its height limit
// high: what a cell shows of a long text lies within its first few
// thousand characters.
constexpr qsizetype MeasuredChars = 4096;

} // namespace

QString TTabSpalte::ShownText(const TMyGraphics& graphics, const QString& text, const TGPFont& cellFont,
                              float width) const
{
    if (WordWrap || text.size() <= MeasuredChars)
        return text;
    QString shown;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        QStringView line = QStringView(text).mid(start, end - start);
        if (line.size() > MeasuredChars) {
            QStringView first = line.left(MeasuredChars);
            if (first.back().isHighSurrogate())
                first.chop(1);
            // Trimmed within its first characters, the line shows no more
            // of them than of itself.
            if (graphics.MeasureTextSize(first.toString(), cellFont).Width > width)
                line = first;
        }
        shown += line;
        if (end < text.size())
            shown += text[end];
        start = end + 1;
    }
    return shown;
}

float TTabSpalte::MeasureTextWidth(TMyGraphics& graphics, const QStringList& cells, const TGPFont&,
                                   const TGPFont& cellFont) const
{
    // Only the first characters of a long text are measured (a text of
    // megabytes would be laid out whole for nothing). Once one cell is as
    // wide as the column may be, the others need no measuring.
    float w = 0;
    for (const QString& s : cells) {
        w = std::max(w, graphics.MeasureTextSize(s.size() > MeasuredChars ? s.left(MeasuredChars) : s, cellFont).Width);
        if (w >= MaxWidth)
            break;
    }
    return std::min(w, MaxWidth);
}

void TTabSpalte::MeasureDataHeights(TMyGraphics&, std::vector<float>&, float, int, const TGPFont&, const TGPFont&,
                                    int, float) const
{
}

void TTabSpalte::MeasureTextHeights(TMyGraphics& graphics, std::vector<float>& heights, float width,
                                    const QStringList& cells, const TGPFont&, const TGPFont& cellFont, int first,
                                    float limit) const
{
    const TGPStringFormat format = CellFormat();
    const qsizetype from = std::max(first, 0);
    const size_t n = std::min(heights.size(), size_t(std::max<qsizetype>(cells.size() - from, 0)));
    for (size_t i = 0; i < n; ++i)
        heights[i] = std::max(heights[i], MeasureTextHeightUpTo(graphics,
                                                                ShownText(graphics, cells[from + qsizetype(i)],
                                                                          cellFont, width),
                                                                cellFont, &format, width, limit));
}

namespace {

// The table font with what Overrides sets itself, into the holder; a given
// brush takes its colour.
void MakeMergedFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder, TGPSolidBrush* brush,
                    const TFontInfo& overrides, const TFontInfo& tableFont)
{
    const std::unique_ptr<TFontInfo> merged = TFontInfo::CreateMerged(overrides, tableFont);
    holder = merged->MakeGPFont(graphics);
    if (brush)
        brush->SetColor(merged->GetColor());
}

} // namespace

void TTabSpalte::MakeCellFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder, TGPSolidBrush* brush,
                              const TFontInfo& tableFont) const
{
    MakeMergedFont(graphics, holder, brush, *CellFont, tableFont);
}

void TTabSpalte::MakeHeadFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder, TGPSolidBrush* brush,
                              const TFontInfo& tableFont) const
{
    MakeMergedFont(graphics, holder, brush, *HeadFont, tableFont);
}

void TTabSpalte::MakeSymbolFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder,
                                const TFontInfo& tableFont) const
{
    const std::unique_ptr<TFontInfo> merged = TFontInfo::CreateMerged(*CellFont, tableFont);
    ReplaceGPFontFamily(graphics, holder, *merged, QStringLiteral("Wingdings"));
}

TGPStringFormat TTabSpalte::CellFormat() const
{
    // Typographic, as the automatic widths and heights are measured: the
    // cell's text distances are its only margins.
    TGPStringFormat format = TGPStringFormat::GenericTypographic();
    format.SetAlignment(TabAlignH(CellAlignH));
    format.SetLineAlignment(TabAlignV(CellAlignV));
    if (WordWrap) {
        format.SetTrimming(TGPStringTrimming::Word);
        format.SetFormatFlags(format.GetFormatFlags() & ~StringFormatFlagsNoWrap);
    } else {
        format.SetTrimming(TGPStringTrimming::EllipsisCharacter);
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsNoWrap);
    }
    return format;
}
