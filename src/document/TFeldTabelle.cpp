#include "document/TFeldTabelle.h"

#include "document/TFeldTextBasis.h"
#include "document/TTabSpalte.h"
#include "fills/FillSupport.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TPatternBasic.h"
#include "fills/TLineInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TList.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPRegion.h"
#include "text/TFontInfo.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

TGPPen LinePen(const TTabLinie& line)
{
    TGPPen pen(line.Colour, line.Width);
    pen.SetDashStyle(TGPDashStyle(std::clamp(int(line.DashStyle), 0, 4)));
    return pen;
}

void WriteLine(TWriter& writer, const TTabLinie& line)
{
    writer.WriteBoolean(line.On);
    writer.WriteFloat(line.Width);
    writer.WriteColor(line.Colour);
    writer.WriteInteger(line.DashStyle);
}

void ReadLine(TReader& reader, TTabLinie& line, bool older)
{
    line.On = reader.ReadBoolean();
    // up to 2 mm; thinner than the dialog's 0.1 mm is kept (the new
    // table's own lines are thinner)
    line.Width = TableLength(reader.ReadFloat(), 0, 20, 0.1f);
    line.Colour = older ? ColorToARGB(quint32(reader.ReadInteger())) : reader.ReadColor();
    line.DashStyle = quint8(reader.ReadInteger());
}

// Smallest column record: sixteen values of at least one byte.
constexpr qint64 MinColumnBytes = 16;

} // namespace

QRectF TTabLayout::HeadRect(int i, float colSpacing) const
{
    float x = float(T.x());
    for (int k = 0; k < i; ++k)
        x += ColW[size_t(k)] + colSpacing;
    return QRectF(x, T.y(), ColW[size_t(i)], HeadH);
}

QRectF TTabLayout::CellRect(int i, int j, float colSpacing, float rowSpacing, bool heads) const
{
    const QRectF head = HeadRect(i, colSpacing);
    float y = float(T.y()) + (heads ? HeadH + rowSpacing : 0);
    for (int k = 0; k < j; ++k)
        y += RowH[size_t(k)] + rowSpacing;
    return QRectF(head.x(), y, head.width(), RowH[size_t(j)]);
}

TFeldTabelle::TFeldTabelle(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, false), TableFont(std::make_unique<TFontInfo>(BereichFontOf(bereich))),
      GapFill(TFillInfo::CreateBlend(0, 0xFFF5F5F5u, 0xFFFFFFFFu, true, 1)),
      HeadFill(TFillInfo::CreateBlend(21, 0xFF808080u, 0xFFC0C0C0u, true, 1))
{
    Typ = ftTabelle;
    HorzSepLines.Colour = VertSepLines.Colour = 0xFFC0C0C0u;
    HorzSepLines.DashStyle = VertSepLines.DashStyle = 1;
}

TFeldTabelle::~TFeldTabelle() = default;

QString TFeldTabelle::GetTypName() const
{
    return QStringLiteral("Tabellenfeld");
}

void TFeldTabelle::SetHeight(float value)
{
    TFeldFlaeche::SetHeight(std::max(value, 100.0f));
}

void TFeldTabelle::SetWidth(float value)
{
    TFeldFlaeche::SetWidth(std::max(value, 100.0f));
}

const TFontInfo& TFeldTabelle::GetBereichFont() const
{
    return BereichFontOf(Bereich);
}

const TFontInfo& TFeldTabelle::GetFont() const
{
    return UseAreaFont ? GetBereichFont() : *TableFont;
}

void TFeldTabelle::CollectFonts(QStringList& fonts) const
{
    const auto add = [&](const QString& name) {
        if (!fonts.contains(name))
            fonts.append(name);
    };
    const TFontInfo& table = GetFont();
    add(table.GetName());
    for (const auto& column : Columns) {
        add(TFontInfo::CreateMerged(*column->HeadFont, table)->GetName());
        add(TFontInfo::CreateMerged(*column->CellFont, table)->GetName());
    }
}

int TFeldTabelle::GetZeilenCount() const
{
    return 0;
}

int TFeldTabelle::RowsShown() const
{
    return FixedContent ? RowCount : GetZeilenCount();
}

// --- columns ------------------------------------------------------------------------

void TFeldTabelle::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        throw EListError(QString::fromUtf8("Der Index %1 liegt außerhalb der Grenzen").arg(index));
}

void TFeldTabelle::AddSpalte()
{
    QStringList cells;
    for (int j = 0; j < RowCount; ++j)
        cells.append(QString());
    Cells.push_back(cells);
}

void TFeldTabelle::InsertSpalte(int index)
{
    CheckIndex(index, int(Cells.size()) + 1);
    QStringList cells;
    for (int j = 0; j < RowCount; ++j)
        cells.append(QString());
    Cells.insert(Cells.begin() + index, cells);
}

void TFeldTabelle::DeleteSpalte(int index)
{
    CheckIndex(index, GetSpaltenCount());
    Columns.erase(Columns.begin() + index);
    if (size_t(index) < Cells.size())
        Cells.erase(Cells.begin() + index);
}

void TFeldTabelle::MoveSpalte(int from, int to)
{
    CheckIndex(from, GetSpaltenCount());
    CheckIndex(to, GetSpaltenCount());
    const auto shift = [&](auto& list) {
        auto item = std::move(list[size_t(from)]);
        list.erase(list.begin() + from);
        list.insert(list.begin() + to, std::move(item));
    };
    shift(Columns);
    shift(Cells);
}

TTabSpalte& TFeldTabelle::GetSpalte(int index) const
{
    CheckIndex(index, GetSpaltenCount());
    return *Columns[size_t(index)];
}

int TFeldTabelle::GetSpaltenCount() const
{
    return int(Columns.size());
}

void TFeldTabelle::SaveToGrid(TTabGrid& grid) const
{
    grid.RowCount = RowCount + 1;
    grid.Cells.assign(Columns.size() + 1, QStringList());
    grid.ColWidths.assign(Columns.size() + 1, 64);
    for (size_t c = 0; c < Columns.size(); ++c) {
        grid.ColWidths[c + 1] = Columns[c]->GridColWidth;
        grid.Cells[c + 1] = QStringList{Columns[c]->Caption} + Cells[c];
    }
}

void TFeldTabelle::LoadFromGrid(const TTabGrid& grid)
{
    RowCount = std::max(grid.RowCount - 1, 0);
    for (size_t c = 1; c < grid.Cells.size() && c - 1 < Columns.size(); ++c) {
        QStringList& cells = Cells[c - 1];
        cells.clear();
        for (int j = 1; j <= RowCount; ++j)
            cells.append(j < grid.Cells[c].size() ? grid.Cells[c][j] : QString());
        if (c < grid.ColWidths.size())
            Columns[c - 1]->GridColWidth = grid.ColWidths[c];
    }
    // columns the grid does not reach keep RowCount strings
    for (size_t c = grid.Cells.empty() ? 0 : grid.Cells.size() - 1; c < Cells.size(); ++c)
        while (Cells[c].size() != RowCount)
            Cells[c].size() < RowCount ? Cells[c].append(QString()) : Cells[c].removeLast();
}

void TFeldTabelle::Assign(const TFeldBasis& other)
{
    TFeldFlaeche::Assign(other);
    const auto* o = dynamic_cast<const TFeldTabelle*>(&other);
    if (!o || o == this)
        return;
    TableFont->Assign(*o->TableFont);
    UseAreaFont = o->UseAreaFont;
    ColSpacing = o->ColSpacing;
    RowSpacing = o->RowSpacing;
    HorzOuterLines = o->HorzOuterLines;
    HorzSepLines = o->HorzSepLines;
    VertOuterLines = o->VertOuterLines;
    VertSepLines = o->VertSepLines;
    SepLinesWithHeads = o->SepLinesWithHeads;
    GapFill->Assign(o->GapFill.get());
    HeadFill->Assign(o->HeadFill.get());
    GapFillWithHeads = o->GapFillWithHeads;
    ShowHeads = o->ShowHeads;
    HeadFillWholeRow = o->HeadFillWholeRow;
    HeadHeightAuto = o->HeadHeightAuto;
    HeadHeight = o->HeadHeight;
    RowHeightAuto = o->RowHeightAuto;
    RowHeightMin = o->RowHeightMin;
    RowHeightMax = o->RowHeightMax;
    RowHeightFixed = o->RowHeightFixed;
    TextDistH = o->TextDistH;
    TextDistV = o->TextDistV;
    CellShadow = o->CellShadow;
    ShadowStrength = o->ShadowStrength;
    ShadowOffset = o->ShadowOffset;
    CellFrame = o->CellFrame;
    CellFrameWidth = o->CellFrameWidth;
    CellFrameColour = o->CellFrameColour;
    CellFrameDash = o->CellFrameDash;
    CellFrameWithHeads = o->CellFrameWithHeads;
    Reserve = o->Reserve;
    FitFrameWidth = o->FitFrameWidth;
    FitFrameHeight = o->FitFrameHeight;
    MinMarginH = o->MinMarginH;
    MinMarginV = o->MinMarginV;
    TableAlignH = o->TableAlignH;
    TableAlignV = o->TableAlignV;
    FixedContent = o->FixedContent;
    RowCount = o->RowCount;
    Cells = o->Cells;
}

// --- record ------------------------------------------------------------------------

void TFeldTabelle::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftTabelle));
    TFeldFlaeche::WriteTo(writer);
    TableFont->WriteTo(writer);
    writer.WriteBoolean(UseAreaFont);
    writer.WriteFloat(ColSpacing);
    writer.WriteFloat(RowSpacing);
    for (const TTabLinie* line : {&HorzOuterLines, &HorzSepLines, &VertOuterLines, &VertSepLines})
        WriteLine(writer, *line);
    writer.WriteBoolean(SepLinesWithHeads);
    GapFill->WriteTo(writer);
    writer.WriteBoolean(GapFillWithHeads);
    writer.WriteBoolean(ShowHeads);
    HeadFill->WriteTo(writer);
    writer.WriteBoolean(HeadFillWholeRow);
    writer.WriteBoolean(HeadHeightAuto);
    writer.WriteFloat(HeadHeight);
    writer.WriteBoolean(RowHeightAuto);
    for (float value : {RowHeightMin, RowHeightMax, RowHeightFixed, TextDistH, TextDistV})
        writer.WriteFloat(value);
    writer.WriteBoolean(CellShadow);
    writer.WriteFloat(ShadowStrength);
    writer.WriteFloat(ShadowOffset);
    writer.WriteInteger(CellFrame);
    writer.WriteFloat(CellFrameWidth);
    writer.WriteColor(CellFrameColour);
    writer.WriteInteger(CellFrameDash);
    writer.WriteBoolean(CellFrameWithHeads);
    writer.WriteInteger(Reserve);
    writer.WriteBoolean(FitFrameWidth);
    writer.WriteBoolean(FitFrameHeight);
    writer.WriteFloat(MinMarginH);
    writer.WriteFloat(MinMarginV);
    writer.WriteInteger(TableAlignH);
    writer.WriteInteger(TableAlignV);
    writer.WriteInteger(GetSpaltenCount());
    for (const auto& column : Columns)
        column->WriteTo(writer);
    writer.WriteBoolean(FixedContent);
    // Exactly RowCount strings for each column, as the reader takes them:
    // a cell list shorter than the rows gives empty cells, one longer is
    // cut, and a list without a column is not written.
    const qint32 rows = std::max(RowCount, 0);
    writer.WriteInteger(rows);
    for (size_t c = 0; c < Columns.size(); ++c)
        for (qint32 j = 0; j < rows; ++j)
            writer.WriteString(c < Cells.size() ? Cells[c].value(j) : QString());
}

void TFeldTabelle::ReadFrom(TReader& reader)
{
    TFeldFlaeche::ReadFrom(reader);
    const bool older = LoadedContentVersion <= 25;
    const auto length = [&] { return older ? double(reader.ReadInteger()) : reader.ReadFloat(); };
    if (older)
        TableFont->ReadFromOld(reader);
    else
        TableFont->ReadFrom(reader);
    UseAreaFont = reader.ReadBoolean();
    // Lengths are kept within the dialog's ranges (model units): spacings,
    // text distances and the shadow offset 0 to 10 mm, the head height 0 to
    // 10 mm, row heights 0 to 50 mm (least), 1 to 100 mm (most, fixed), the
    // cell frame 0 to 5 mm, the margins 0 to 50 mm.
    ColSpacing = TableLength(length(), 0, 100, 10);
    RowSpacing = TableLength(length(), 0, 100, 10);
    for (TTabLinie* line : {&HorzOuterLines, &HorzSepLines, &VertOuterLines, &VertSepLines})
        ReadLine(reader, *line, older);
    SepLinesWithHeads = reader.ReadBoolean();
    const auto readFill = [&](TFillInfo& fill) {
        if (older)
            fill.ReadOldValues(reader);
        else
            fill.ReadFrom(reader);
    };
    readFill(*GapFill);
    GapFillWithHeads = reader.ReadBoolean();
    ShowHeads = reader.ReadBoolean();
    readFill(*HeadFill);
    HeadFillWholeRow = reader.ReadBoolean();
    HeadHeightAuto = reader.ReadBoolean();
    HeadHeight = TableLength(reader.ReadFloat(), 0, 100, 50);
    RowHeightAuto = reader.ReadBoolean();
    RowHeightMin = TableLength(reader.ReadFloat(), 0, 500, 30);
    RowHeightMax = TableLength(reader.ReadFloat(), 10, 1000, 200);
    RowHeightFixed = TableLength(reader.ReadFloat(), 10, 1000, 30);
    TextDistH = TableLength(reader.ReadFloat(), 0, 100, 1);
    TextDistV = TableLength(reader.ReadFloat(), 0, 100, 1);
    CellShadow = reader.ReadBoolean();
    ShadowStrength = TableLength(reader.ReadFloat(), 0, 1, 0.5f);
    ShadowOffset = TableLength(reader.ReadFloat(), 0, 100, 30);
    CellFrame = quint8(reader.ReadInteger());
    CellFrameWidth = TableLength(reader.ReadFloat(), 0, 50, 10);
    CellFrameColour = older ? ColorToARGB(quint32(reader.ReadInteger())) : reader.ReadColor();
    CellFrameDash = quint8(reader.ReadInteger());
    CellFrameWithHeads = reader.ReadBoolean();
    Reserve = reader.ReadInteger();
    FitFrameWidth = reader.ReadBoolean();
    FitFrameHeight = reader.ReadBoolean();
    MinMarginH = TableLength(reader.ReadFloat(), 0, 500, 5);
    MinMarginV = TableLength(reader.ReadFloat(), 0, 500, 5);
    TableAlignH = quint8(reader.ReadInteger());
    TableAlignV = quint8(reader.ReadInteger());
    const qint32 columns = reader.ReadListCount(MinColumnBytes);
    Columns.clear();
    Cells.clear();
    RowCount = 0;
    for (qint32 i = 0; i < columns; ++i) {
        AddSpalte();
        Columns.back()->ReadFrom(reader);
    }
    FixedContent = reader.ReadBoolean();
    // every stored cell string takes at least two bytes; a negative count
    // is damage
    RowCount = reader.ReadListCount(columns > 0 ? 2 * qint64(columns) : 1);
    // Older documents may hold fewer or more strings than RowCount per
    // column (one per cell their table had): the strings there are taken in
    // order, missing cells stay empty and strings beyond the table's cells
    // are passed over, so the values after them are read in their place.
    const auto stringNext = [&] {
        if (reader.Remaining() <= 0)
            return false;
        const TValueType type = reader.NextValue();
        return type == vaString || type == vaLString || type == vaWString || type == vaUTF8String;
    };
    for (QStringList& cells : Cells) {
        cells.clear();
        for (qint32 j = 0; j < RowCount; ++j)
            cells.append(stringNext() ? reader.ReadString() : QString());
    }
    while (stringNext())
        reader.SkipValue();
}

// --- layout ---------------------------------------------------------------------------

QRectF TFeldTabelle::TableArea() const
{
    return AdjustContentRect(DrawRect).adjusted(MinMarginH, MinMarginV, -MinMarginH, -MinMarginV);
}

TTabLayout TFeldTabelle::Layout(TMyGraphics& graphics, const QRectF& area, float reach) const
{
    TTabLayout l;
    const int a = GetSpaltenCount();
    const int n = std::max(RowsShown(), 0);
    const float padH = 2 * TextDistH, padV = 2 * TextDistV;
    const TFontInfo& font = GetFont();
    QRectF r = area;
    if (HorzOuterLines.On)
        r.adjust(0, HorzOuterLines.Width, 0, -HorzOuterLines.Width);
    if (VertOuterLines.On)
        r.adjust(VertOuterLines.Width, 0, -VertOuterLines.Width, 0);
    l.Area = r;
    const float rw = float(r.width()), rh = float(r.height());
    const float shadow = CellShadow ? ShadowOffset / 10 : 0;
    l.HeadH = HeadHeightAuto ? 0 : HeadHeight;
    l.ColW.assign(size_t(a), 0);
    l.TotalW = float(a - 1) * ColSpacing + shadow;
    std::unique_ptr<TGPFont> cellFont, symbolFont, headFont;
    for (int i = 0; i < a; ++i) {
        const TTabSpalte& column = *Columns[size_t(i)];
        if (ShowHeads && HeadHeightAuto) {
            column.MakeHeadFont(graphics, headFont, nullptr, font);
            l.HeadH = std::max(l.HeadH, graphics.MeasureTextSize(QStringLiteral("Xy"), *headFont).Height + padV);
        }
        float w = 0;
        if (column.WidthMode == twmAuto) {
            column.MakeSymbolFont(graphics, symbolFont, font);
            column.MakeCellFont(graphics, cellFont, nullptr, font);
            w = (FixedContent ? column.MeasureTextWidth(graphics, Cells[size_t(i)], *symbolFont, *cellFont)
                              : column.MeasureDataWidth(graphics, n, *symbolFont, *cellFont)) +
                padH;
        } else if (column.WidthMode == twmFixed) {
            w = column.FixedWidth;
        }
        l.ColW[size_t(i)] = w;
        l.TotalW += w;
    }
    if (l.TotalW < rw) {
        const float rest = rw - l.TotalW;
        float sum = 0;
        int zero = 0;
        for (const auto& column : Columns)
            if (column->WidthMode == twmRelative)
                column->RelativeWidth > 0 ? void(sum += column->RelativeWidth) : void(++zero);
        for (int i = 0; i < a; ++i) {
            const TTabSpalte& column = *Columns[size_t(i)];
            if (column.WidthMode == twmRelative && column.RelativeWidth > 0) {
                l.ColW[size_t(i)] = rest * column.RelativeWidth / (sum > 100 ? sum : 100);
                l.TotalW += l.ColW[size_t(i)];
            }
        }
        if (zero > 0 && l.TotalW < rw) {
            const float share = (rw - l.TotalW) / float(zero);
            for (int i = 0; i < a; ++i)
                if (Columns[size_t(i)]->WidthMode == twmRelative && Columns[size_t(i)]->RelativeWidth <= 0) {
                    l.ColW[size_t(i)] = share;
                    l.TotalW += share;
                }
        }
    }
    if (RowHeightAuto) {
        // Rows are measured from the top, a few at a time, until their
        // running height passes Reach and the area: the rows below cannot
        // show, nor move what lies above them (the table is then higher than
        // its area and starts at its top). They keep the least height a row
        // has; their texts are not measured. A text at least as high as the
        // highest row is laid out only that far.
        const float least = std::min(RowHeightMin + padV, RowHeightMax);
        const double room = std::max(double(reach), area.height());
        l.RowH.assign(size_t(n), least);
        std::vector<std::unique_ptr<TGPFont>> symbolFonts{size_t(a)}, cellFonts{size_t(a)};
        for (int i = 0; i < a; ++i) {
            Columns[size_t(i)]->MakeSymbolFont(graphics, symbolFonts[size_t(i)], font);
            Columns[size_t(i)]->MakeCellFont(graphics, cellFonts[size_t(i)], nullptr, font);
        }
        double running = ShowHeads ? double(l.HeadH) + RowSpacing : 0;
        const double highest = std::max(double(RowHeightMax), 0.0) + std::max(double(RowSpacing), 0.0);
        int first = 0;
        std::vector<float> heights;
        while (first < n && !(running > room)) {
            // As many rows as could fill the rest if each were the highest
            // row, at least one.
            const double rest = room - running;
            const double fill = highest > 0 && std::isfinite(rest) ? std::ceil(rest / highest) : double(n);
            const int count = int(std::clamp(fill, 1.0, double(n - first)));
            heights.assign(size_t(count), RowHeightMin);
            for (int i = 0; i < a; ++i) {
                const TTabSpalte& column = *Columns[size_t(i)];
                if (FixedContent)
                    column.MeasureTextHeights(graphics, heights, l.ColW[size_t(i)], Cells[size_t(i)],
                                              *symbolFonts[size_t(i)], *cellFonts[size_t(i)], first, RowHeightMax);
                else
                    column.MeasureDataHeights(graphics, heights, l.ColW[size_t(i)], n, *symbolFonts[size_t(i)],
                                              *cellFonts[size_t(i)], first, RowHeightMax);
            }
            for (int j = 0; j < count; ++j) {
                const float h = std::min(heights[size_t(j)] + padV, RowHeightMax);
                l.RowH[size_t(first + j)] = h;
                running += double(h) + RowSpacing;
            }
            first += count;
        }
        l.RowsCut = first < n;
    } else {
        l.RowH.assign(size_t(n), RowHeightFixed);
    }
    l.TotalH = (ShowHeads ? l.HeadH + RowSpacing : 0) + std::accumulate(l.RowH.begin(), l.RowH.end(), 0.0f) +
               float(n - 1) * RowSpacing + shadow;
    const auto offset = [](float room, float total, int align) {
        if (total >= room)
            return 0.0f;
        return align == 1 ? (room - total) / 2 : align == 2 ? room - total : 0.0f;
    };
    l.T = QRectF(r.x() + offset(rw, l.TotalW, TableAlignH), r.y() + offset(rh, l.TotalH, TableAlignV),
                 std::min(rw, l.TotalW), std::min(rh, l.TotalH));
    return l;
}

// --- drawing ---------------------------------------------------------------------------

struct TFeldTabelle::TPaint
{
    TPaint(TMyGraphics& g, TTabLayout l, const TFontInfo& font) : G(g), L(std::move(l)), Font(font) {}
    TMyGraphics& G;
    TTabLayout L;
    const TFontInfo& Font;
    int A = 0, N = 0;
    TGPRegion DrawnCells;
    std::unique_ptr<TGPPen> Light, Dark;
    std::unique_ptr<TGPFont> CellFont, SymbolFont, HeadFont;
    TGPSolidBrush TextBrush{0xFF000000u};
    float BodyTop = 0;
    // The part of the world that can show: cells, lines and shadows beyond
    // it (of a table far wider or longer than its field) are not drawn.
    QRectF Visible;
    bool Shows(const TGPRectF& r) const { return Visible.isNull() || r.ToQRectF().intersects(Visible); }
};

void TFeldTabelle::Draw(TMyGraphics& graphics)
{
    if (FeldDraftMode || (!FitFrameWidth && !FitFrameHeight))
        TFeldFlaeche::Draw(graphics);
    if (FeldDraftMode)
        return;
    TGraphicsStateSaver restore(graphics, BeginDraw(graphics));
    DrawTable(graphics, TableArea());
}

void TFeldTabelle::DrawTable(TMyGraphics& graphics, const QRectF& area)
{
    TGraphicsStateSaver state(graphics);
    if (AngleDeg != 0)
        graphics.RotateTransform(-AngleDeg);
    // What can show (in the turned world): cells, lines and shadows beyond
    // it are not drawn, rows below it are not measured.
    QRectF visible;
    {
        // What can reach into it: a cell's shadow, its frame, the widest
        // grid line, a device pixel.
        const QTransform t = graphics.WorldToDevice();
        const double pixel = 1 / std::max(std::sqrt(std::abs(t.determinant())), 1e-9);
        const double reach = ShadowOffset / 10 + CellFrameWidth / 10 + 2 * pixel +
                             std::max({HorzOuterLines.Width, HorzSepLines.Width, VertOuterLines.Width, VertSepLines.Width});
        const TGPRectF v = graphics.GetVisibleClipBounds();
        if (!v.IsEmptyArea() && std::isfinite(reach))
            visible = v.ToQRectF().adjusted(-reach, -reach, reach, reach);
    }
    const float below = visible.isNull() ? std::numeric_limits<float>::infinity() : float(visible.bottom() - area.top());
    TPaint p(graphics, Layout(graphics, area, below), GetFont());
    p.Visible = visible;
    p.A = GetSpaltenCount();
    p.N = int(p.L.RowH.size());
    p.DrawnCells.MakeEmpty();
    p.BodyTop = float(p.L.T.y()) + (ShowHeads ? p.L.HeadH + RowSpacing : 0);
    HeadHeightUsed = p.L.HeadH;
    const QRectF& t = p.L.T;
    if (FitFrameWidth || FitFrameHeight) {
        const QRectF& r = p.L.Area;
        QRectF f(FitFrameWidth ? t.x() : r.x(), FitFrameHeight ? t.y() : r.y(), FitFrameWidth ? t.width() : r.width(),
                 FitFrameHeight ? t.height() : r.height());
        const float h = HorzOuterLines.On ? HorzOuterLines.Width : 0;
        const float v = VertOuterLines.On ? VertOuterLines.Width : 0;
        f.adjust(-v - MinMarginH, -h - MinMarginV, v + MinMarginH, h + MinMarginV);
        f = AdjustContentRect(f);
        DrawRectShadow(graphics, f);
        DrawArea(graphics, f, 0);
    }
    const float penWidth = CellFrameWidth / 10;
    switch (CellFrame) {
    case tcfColoured:
        p.Light = std::make_unique<TGPPen>(CellFrameColour, penWidth);
        p.Light->SetDashStyle(TGPDashStyle(std::clamp(int(CellFrameDash), 0, 4)));
        break;
    case tcfRaised:
    case tcfRaisedSurface:
        p.Light = std::make_unique<TGPPen>(0x40FFFFFFu, penWidth);
        p.Dark = std::make_unique<TGPPen>(0x60000000u, penWidth);
        break;
    case tcfSunken:
    case tcfSunkenSurface:
        p.Light = std::make_unique<TGPPen>(0x40000000u, penWidth);
        p.Dark = std::make_unique<TGPPen>(0x60FFFFFFu, penWidth);
        break;
    default:
        break;
    }
    ARGB gapColour = 0;
    const bool gapArea = GapFill->Filled && GapsFilledAsArea(p, gapColour);
    {
        TGraphicsStateSaver clip(graphics);
        graphics.IntersectClip(TGPRectF(p.L.Area));
        DrawCells(p);
        if (ShowHeads)
            DrawHeads(p);
        if (GapFill->Filled && !gapArea)
            DrawGapFill(p);
    }
    // The gaps filled as an area lie within the table's area already. Under
    // the turned clip of that area the painter would fill their thousands
    // of figures its slowest way (seconds for a large table on a page) and
    // smooth their outer edges twice.
    if (gapArea)
        graphics.FillRegion(TGPSolidBrush(gapColour), Gaps(p));
    DrawGridLines(p);
    if (CellShadow)
        DrawCellShadow(p);
}

void TFeldTabelle::DrawCells(TPaint& p)
{
    const TTabLayout& l = p.L;
    float x = float(l.T.x());
    const float bodyH = std::accumulate(l.RowH.begin(), l.RowH.end(), 0.0f) + float(p.N - 1) * RowSpacing;
    for (int i = 0; i < p.A; ++i) {
        TTabSpalte& column = *Columns[size_t(i)];
        const float w = l.ColW[size_t(i)];
        column.MakeSymbolFont(p.G, p.SymbolFont, p.Font);
        column.MakeCellFont(p.G, p.CellFont, &p.TextBrush, p.Font);
        const TGPStringFormat format = column.CellFormat();
        if (column.FillWholeColumn) {
            TGraphicsStateSaver state(p.G);
            TGPRegion region;
            region.MakeEmpty();
            const bool head = ShowHeads && column.FillHead;
            if (head && p.Shows(TGPRectF(x, float(l.T.y()), w, l.HeadH)))
                region.Union(TGPRectF(x, float(l.T.y()), w, l.HeadH));
            float y = p.BodyTop;
            for (int j = 0; j < p.N; ++j) {
                const TGPRectF c(x, y, w, l.RowH[size_t(j)]);
                if (p.Shows(c))
                    region.Union(c);
                y += l.RowH[size_t(j)] + RowSpacing;
            }
            p.G.IntersectClip(region);
            const float top = head ? float(l.T.y()) : p.BodyTop;
            column.ColumnFill->Draw(p.G, TGPRectF(x, top, w, (head ? l.HeadH + RowSpacing : 0) + bodyH), 0);
        }
        float y = p.BodyTop;
        for (int j = 0; j < p.N; ++j) {
            const TGPRectF c(x, y, w, l.RowH[size_t(j)]);
            if (!p.Shows(c)) {
                y += l.RowH[size_t(j)] + RowSpacing;
                continue;
            }
            if (!column.FillWholeColumn)
                column.ColumnFill->Draw(p.G, c, 0);
            const TGPRectF text(c.X + TextDistH, c.Y + TextDistV, c.Width - 2 * TextDistH, c.Height - 2 * TextDistV);
            if (FixedContent)
                column.DrawTextCell(p.G, format, column.ShownText(p.G, Cells[size_t(i)].value(j), *p.CellFont, text.Width),
                                    text, p.TextBrush, *p.SymbolFont, *p.CellFont);
            else
                column.DrawDataCell(p.G, format, j, text, p.TextBrush, *p.SymbolFont, *p.CellFont);
            if (CellFrame != tcfNone)
                DrawCellEffect(p, c);
            p.DrawnCells.Union(c);
            y += l.RowH[size_t(j)] + RowSpacing;
        }
        x += w + ColSpacing;
    }
}

void TFeldTabelle::DrawHeads(TPaint& p)
{
    const TTabLayout& l = p.L;
    const float top = float(l.T.y());
    if (HeadFillWholeRow) {
        TGPRegion heads;
        heads.MakeEmpty();
        float x = float(l.T.x());
        for (int i = 0; i < p.A; ++i) {
            if (!Columns[size_t(i)]->FillHead && p.Shows(TGPRectF(x, top, l.ColW[size_t(i)], l.HeadH)))
                heads.Union(TGPRectF(x, top, l.ColW[size_t(i)], l.HeadH));
            x += l.ColW[size_t(i)] + ColSpacing;
        }
        p.DrawnCells.Union(heads);
        TGraphicsStateSaver state(p.G);
        p.G.IntersectClip(heads);
        const float width = std::accumulate(l.ColW.begin(), l.ColW.end(), 0.0f) + float(p.A - 1) * ColSpacing;
        HeadFill->Draw(p.G, TGPRectF(float(l.T.x()), top, width, l.HeadH), 0);
    }
    float x = float(l.T.x());
    for (int i = 0; i < p.A; ++i) {
        TTabSpalte& column = *Columns[size_t(i)];
        const TGPRectF h(x, top, l.ColW[size_t(i)], l.HeadH);
        if (!p.Shows(h)) {
            x += l.ColW[size_t(i)] + ColSpacing;
            continue;
        }
        if (!HeadFillWholeRow || (column.FillHead && !column.FillWholeColumn)) {
            p.DrawnCells.Union(h);
            if (!column.FillHead)
                HeadFill->Draw(p.G, h, 0);
            else if (!column.FillWholeColumn)
                column.ColumnFill->Draw(p.G, h, 0);
        }
        TGPStringFormat format = TGPStringFormat::GenericTypographic();
        format.SetFormatFlags(format.GetFormatFlags() | StringFormatFlagsNoWrap);
        format.SetTrimming(TGPStringTrimming::EllipsisCharacter);
        format.SetAlignment(TabAlignH(column.HeadAlignH));
        format.SetLineAlignment(TabAlignV(column.HeadAlignV));
        column.MakeHeadFont(p.G, p.HeadFont, &p.TextBrush, p.Font);
        p.G.DrawString(column.Caption, *p.HeadFont,
                       TGPRectF(h.X + TextDistH, h.Y + TextDistV, h.Width - 2 * TextDistH, h.Height - 2 * TextDistV),
                       &format, p.TextBrush);
        if (CellFrameWithHeads && CellFrame != tcfNone)
            DrawCellEffect(p, h);
        x += l.ColW[size_t(i)] + ColSpacing;
    }
}

void TFeldTabelle::DrawCellEffect(TPaint& p, const TGPRectF& cell)
{
    TGraphicsStateSaver state(p.G);
    p.G.SetSmoothingMode(TGPSmoothingMode::None);
    const float w = CellFrameWidth / 10, h = w / 2;
    TGPRectF c(cell.X + h, cell.Y + h, cell.Width - w, cell.Height - w);
    switch (CellFrame) {
    case tcfColoured:
        p.G.DrawRectangle(*p.Light, c);
        break;
    case tcfRaised:
    case tcfSunken:
        c.Width -= w;
        c.Height -= w;
        p.G.DrawRectangle(*p.Dark, TGPRectF(c.X + w, c.Y + w, c.Width, c.Height));
        p.G.DrawRectangle(*p.Light, c);
        break;
    case tcfRaisedSurface:
    case tcfSunkenSurface: {
        const float right = c.X + c.Width, bottom = c.Y + c.Height;
        const TGPPointF light[] = {{c.X, bottom}, {c.X, c.Y}, {right, c.Y}};
        const TGPPointF dark[] = {{right, c.Y - h}, {right, bottom}, {c.X - h, bottom}};
        p.G.DrawLines(*p.Light, light);
        p.G.DrawLines(*p.Dark, dark);
        break;
    }
    default:
        break;
    }
}

QRectF TFeldTabelle::GapBounds(const TPaint& p) const
{
    QRectF g = p.L.T;
    if (!GapFillWithHeads && ShowHeads)
        g.setTop(g.top() + p.L.HeadH + RowSpacing);
    return g;
}

TGPRegion TFeldTabelle::Gaps(const TPaint& p) const
{
    // The gaps as rectangles of the table's own world (the rectangle within
    // the area less the drawn cells): clipping to them needs no arithmetic
    // on turned outlines.
    TGPRegion gaps{TGPRectF(GapBounds(p))};
    gaps.Intersect(TGPRectF(p.L.Area));
    gaps.Exclude(p.DrawnCells);
    return gaps;
}

bool TFeldTabelle::GapsFilledAsArea(const TPaint& p, ARGB& colour) const
{
    // In a turned world the gaps of one colour are filled as an area: a
    // clip of thousands of turned gaps costs the painter far more.
    const QTransform t = p.G.WorldToDevice();
    const bool turned = std::abs(t.m11()) > 1e-9 * std::abs(t.m12()) && std::abs(t.m12()) > 1e-9 * std::abs(t.m11());
    const auto* blend = dynamic_cast<const TFillBlending*>(GapFill->FirstLayer());
    if (!turned || !blend || !blend->IsSingleColor() || GapFill->StructureOn || GapFill->Pattern()->Type != ptNone)
        return false;
    colour = blend->Blend.Mode == bfColor2 ? blend->Blend.Color2 : blend->Blend.Color1;
    return true;
}

void TFeldTabelle::DrawGapFill(TPaint& p)
{
    TGraphicsStateSaver state(p.G);
    p.G.IntersectClip(Gaps(p));
    GapFill->Draw(p.G, TGPRectF(GapBounds(p)), 0);
}

void TFeldTabelle::DrawGridLines(TPaint& p)
{
    const TTabLayout& l = p.L;
    float left = float(l.T.x());
    float right = left + std::accumulate(l.ColW.begin(), l.ColW.end(), 0.0f) + float(p.A - 1) * ColSpacing;
    float top = float(l.T.y());
    const bool headsInside = ShowHeads && SepLinesWithHeads;
    if (ShowHeads && !SepLinesWithHeads)
        top += l.HeadH + RowSpacing;
    const float body = p.BodyTop;
    float bottom = body + std::accumulate(l.RowH.begin(), l.RowH.end(), 0.0f) + float(p.N - 1) * RowSpacing;
    // Lines run left to right or top to bottom from the table's corner in
    // the field: a line that cannot show is left out, one that runs beyond
    // what can show ends there (its dashes keep their places).
    const auto line = [&](const TGPPen& pen, float x1, float y1, float x2, float y2) {
        if (!p.Visible.isNull()) {
            if (!QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized().adjusted(-1, -1, 1, 1).intersects(p.Visible))
                return;
            x2 = std::min(x2, float(p.Visible.right()));
            y2 = std::min(y2, float(p.Visible.bottom()));
        }
        p.G.DrawLine(pen, x1, y1, x2, y2);
    };
    if (HorzSepLines.On && (headsInside || p.N > 1)) {
        const TGPPen pen = LinePen(HorzSepLines);
        if (headsInside) {
            const float y = float(l.T.y()) + l.HeadH + RowSpacing / 2;
            line(pen, left, y, right, y);
        }
        float y = body;
        for (int j = 0; j + 1 < p.N; ++j) {
            y += l.RowH[size_t(j)];
            line(pen, left, y + RowSpacing / 2, right, y + RowSpacing / 2);
            y += RowSpacing;
        }
    }
    if (VertSepLines.On && p.A > 1) {
        const TGPPen pen = LinePen(VertSepLines);
        float x = left;
        for (int i = 0; i + 1 < p.A; ++i) {
            x += l.ColW[size_t(i)];
            line(pen, x + ColSpacing / 2, top, x + ColSpacing / 2, bottom);
            x += ColSpacing;
        }
    }
    const float hw = HorzOuterLines.On ? HorzOuterLines.Width / 2 : 0;
    const float vw = VertOuterLines.On ? VertOuterLines.Width / 2 : 0;
    top -= hw;
    bottom += hw;
    left -= vw;
    right += vw;
    // The frame is one rectangle unless it reaches far beyond what can show
    // or the table's height is not known (rows below what shows were not
    // measured): then its sides are lines from the top corners that end
    // where nothing shows, drawn the same whatever the rows below hold.
    const QRectF frame(QPointF(left, top), QPointF(right, bottom));
    const QRectF& v = p.Visible;
    if (HorzOuterLines.On && VertOuterLines.On && HorzOuterLines == VertOuterLines && !l.RowsCut &&
        (v.isNull() || v.adjusted(-2 * v.width(), -2 * v.height(), 2 * v.width(), 2 * v.height()).contains(frame))) {
        p.G.DrawRectangle(LinePen(HorzOuterLines), TGPRectF(frame));
        return;
    }
    if (HorzOuterLines.On) {
        const TGPPen pen = LinePen(HorzOuterLines);
        line(pen, left - vw, top, right + vw, top);
        line(pen, left - vw, bottom, right + vw, bottom);
    }
    if (VertOuterLines.On) {
        const TGPPen pen = LinePen(VertOuterLines);
        line(pen, left, top - hw, left, bottom + hw);
        line(pen, right, top - hw, right, bottom + hw);
    }
}

void TFeldTabelle::DrawCellShadow(TPaint& p)
{
    const TGPSolidBrush brush(quint32(std::clamp(Round(ShadowStrength * 255), 0, 255)) << 24);
    TGPRegion cells = p.DrawnCells;
    if (!CellFrameWithHeads && ShowHeads)
        cells.Exclude(TGPRectF(float(p.L.T.x()), float(p.L.T.y()), float(p.L.T.width()), p.L.HeadH + RowSpacing));
    // The shadow shows only outside the cells: the moved cells less the
    // cells, filled as one area.
    TGPRegion shadow = cells;
    shadow.Translate(ShadowOffset / 10, ShadowOffset / 10);
    shadow.Exclude(cells);
    p.G.FillRegion(brush, shadow);
}
