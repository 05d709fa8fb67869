/*
 * Draws, measures and stores table columns whose cells come from a recording data field, one
 * recording per row. DrawDataCell and the two data measuring methods tell the same cases apart,
 * symbol, rating and text, so a change to how one case is drawn needs its counterpart in the
 * measuring. DataText supplies the text for both sides. In the file, column and table each append
 * one integer to the record of their base class, and reading must keep that order.
 */
#include "document/TMVL_FeldTabelle.h"

#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/TDataID.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPFont.h"
#include "text/TFontInfo.h"

#include <algorithm>

namespace {

constexpr int TableRatingCode = 0xF232;

} // namespace

// --- column --------------------------------------------------------------------------

void TMVL_TabSpalte::ReadFrom(TReader& reader)
{
    TTabSpalte::ReadFrom(reader);
    // An older file has no integer here; reading one anyway would consume the value that follows
    // and shift the rest of the record.
    SetDataCode(LoadedFormatVersion >= 11 ? reader.ReadInteger() : -1);
}

void TMVL_TabSpalte::WriteTo(TWriter& writer) const
{
    TTabSpalte::WriteTo(writer);
    writer.WriteInteger(DataCode());
}

std::unique_ptr<TTabSpalte> TMVL_TabSpalte::Clone() const
{
    // Made as this class and not as the base, so that the columns copied by
    // TMVL_FeldTabelle::Assign keep these overrides.
    auto copy = std::make_unique<TMVL_TabSpalte>(nullptr);
    copy->Assign(*this);
    return copy;
}

QString TMVL_TabSpalte::DataText(int row) const
{
    // A code of 0 or above without a DataField is a lost binding and shows the note; a negative
    // one gives an empty cell.
    if (!DataField)
        return FUnknownCode >= 0 ? QStringLiteral("<? Datenfeld fehlt ?>") : QString();
    return GetAufnInfoStr(DataField->Code, row, DataField->Code == TableRatingCode ? false : WordWrap);
}

void TMVL_TabSpalte::DrawDataCell(TMyGraphics& graphics, const TGPStringFormat& format, int row, const TGPRectF& rect,
                                  const TGPSolidBrush& brush, const TGPFont& symbolFont, const TGPFont& cellFont) const
{
    if (DataField && DataField->IsSymbol) {
        QImage picture;
        if (!GetAufnahmeSymbol(DataField->Code, row, &picture) || picture.isNull())
            return;
        // The symbol is a square that fits the cell and is no taller than a text line. The
        // alignment codes differ by axis: 1 is right but vertically the middle, 2 is centred but
        // vertically the bottom. With a line height of 4 in a cell 30 wide and 10 high, code 1 for
        // both gives x = X + 26 and y = Y + 3.
        const float s = std::min({graphics.MeasureTextSize(QStringLiteral("Xy"), cellFont).Height, rect.Height,
                                  rect.Width});
        const float x = CellAlignH == 1 ? rect.X + rect.Width - s : CellAlignH == 2 ? rect.X + (rect.Width - s) / 2 : rect.X;
        const float y = CellAlignV == 1 ? rect.Y + (rect.Height - s) / 2 : CellAlignV == 2 ? rect.Y + rect.Height - s : rect.Y;
        DrawBitmapInRect(graphics, picture, TGPRectF(x, y, s, s));
        return;
    }
    const bool rating = DataField && DataField->Code == TableRatingCode;
    // DrawTextCell ignores its symbol font parameter, so the rating gets the symbol font through
    // the cell font.
    DrawTextCell(graphics, format, DataText(row), rect, brush, symbolFont, rating ? symbolFont : cellFont);
}

void TMVL_TabSpalte::DrawTextCell(TMyGraphics& graphics, const TGPStringFormat& format, const QString& text,
                                  const TGPRectF& rect, const TGPSolidBrush& brush, const TGPFont&,
                                  const TGPFont& cellFont) const
{
    graphics.DrawString(text, cellFont, rect, &format, brush);
}

float TMVL_TabSpalte::MeasureDataWidth(TMyGraphics& graphics, int rowCount, const TGPFont& symbolFont,
                                       const TGPFont& cellFont) const
{
    float w = 0;
    if (DataField && DataField->IsSymbol) {
        // The line height is the upper limit of the square's side in DrawDataCell, so no row has
        // to be looked at.
        w = graphics.MeasureTextSize(QStringLiteral("Xy"), cellFont).Height;
    } else if (DataField && DataField->Code == TableRatingCode) {
        w = graphics.MeasureTextSize(QStringLiteral("J"), symbolFont).Width;
    } else if (DataField || FUnknownCode >= 0) {
        // Each row's text is fetched and measured, so the cost grows with rowCount; with no rows
        // the width stays 0.
        for (int i = 0; i < rowCount; ++i)
            w = std::max(w, graphics.MeasureTextSize(DataText(i), cellFont).Width);
    } else {
        w = 1;
    }
    return std::min(w, MaxWidth);
}

void TMVL_TabSpalte::MeasureDataHeights(TMyGraphics& graphics, std::vector<float>& heights, float width, int rowCount,
                                        const TGPFont& symbolFont, const TGPFont& cellFont, int first,
                                        float limit) const
{
    const TGPStringFormat format = CellFormat();
    const float xy = graphics.MeasureTextSize(QStringLiteral("Xy"), cellFont).Height;
    const int from = std::max(first, 0);
    // heights[i] belongs to row from + i. With first 5, rowCount 8 and ten entries, n is 3 and
    // rows 5 to 7 are measured, the other entries staying as they are. The inner max keeps a
    // negative difference from turning into a huge size_t.
    const size_t n = std::min(heights.size(), size_t(std::max(rowCount - from, 0)));
    for (size_t i = 0; i < n; ++i) {
        // Symbol columns and unbound columns without a lost code keep this one line height.
        float h = xy;
        if (DataField && DataField->Code == TableRatingCode)
            h = graphics.MeasureTextSize(QStringLiteral("J"), symbolFont).Height;
        else if ((DataField && !DataField->IsSymbol) || (!DataField && FUnknownCode >= 0))
            h = MeasureTextHeightUpTo(graphics, DataText(from + int(i)), cellFont, &format, width, limit);
        // Entries only grow, so calling this for one column after another leaves the height of the
        // tallest cell in each row.
        heights[i] = std::max(heights[i], h);
    }
}

// --- table ---------------------------------------------------------------------------

TMVL_FeldTabelle::TMVL_FeldTabelle(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldTabelle(bereich, view, x, y)
{
    // The call reaches this class's AddSpalte because the base is already constructed; from the
    // base constructor it would run the base version.
    AddSpalte();
}

int TMVL_FeldTabelle::GetZeilenCount() const
{
    const int r = std::clamp(CurrentMedium.AufnAnzahl, 0, MaxAufnahmen);
    // 0 means no limit. With 12 recordings, a limit of 5 gives 5 rows, 20 gives 12 and -3 gives 0.
    return MaxRecordings == 0 ? r : std::clamp(MaxRecordings, 0, r);
}

void TMVL_FeldTabelle::ReadFrom(TReader& reader)
{
    TFeldTabelle::ReadFrom(reader);
    MaxRecordings = reader.ReadInteger();
}

void TMVL_FeldTabelle::WriteTo(TWriter& writer)
{
    TFeldTabelle::WriteTo(writer);
    writer.WriteInteger(MaxRecordings);
}

void TMVL_FeldTabelle::AddSpalte()
{
    TFeldTabelle::AddSpalte();
    Columns.push_back(std::make_unique<TMVL_TabSpalte>(TableFont.get()));
}

void TMVL_FeldTabelle::InsertSpalte(int index)
{
    TFeldTabelle::InsertSpalte(index);
    // The index must lie between 0 and Columns.size(), the latter appending; beyond that the
    // iterator is invalid.
    Columns.insert(Columns.begin() + index, std::make_unique<TMVL_TabSpalte>(TableFont.get()));
}

void TMVL_FeldTabelle::Assign(const TFeldBasis& other)
{
    TFeldTabelle::Assign(other);
    const auto* o = dynamic_cast<const TMVL_FeldTabelle*>(&other);
    // Another kind of field hands over only what the base class copies. For the table itself, the
    // clear below would destroy the columns about to be cloned.
    if (!o || o == this)
        return;
    MaxRecordings = o->MaxRecordings;
    Columns.clear();
    for (const auto& column : o->Columns)
        Columns.push_back(column->Clone());
}

bool TMVL_FeldTabelle::UsesDatenFelder() const
{
    // Holds even when no column is bound to a data field.
    return true;
}

bool TMVL_FeldTabelle::IsVariable() const
{
    return true;
}

void RegisterTabellenFeld()
{
    RegisterFeldKind(ftTabelle, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TMVL_FeldTabelle>(bereich, view, x, y);
    });
}
