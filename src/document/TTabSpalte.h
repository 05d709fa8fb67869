// TTabSpalte: one column of a table field: its head text and font, the font
// and alignment of its cells, word wrap, how its width is found (fixed,
// relative to the field, automatic up to a limit), its own fill and the
// width of its column in the editing grid. The data-bound column derives
// from it and fills the cells from the recordings of the current medium.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

class TFillInfo;
class TFontInfo;
class TGPFont;
class TGPSolidBrush;
class TMyGraphics;
class TReader;
class TWriter;
struct TDataID;

// A length read from a table record within what the table dialog lets a
// user set (model units): a damaged record draws a sane table in the time
// an ordinary one takes. A value that is no number is the default.
inline float TableLength(double value, float low, float high, float fallback)
{
    return std::isfinite(value) ? float(std::clamp(value, double(low), double(high))) : fallback;
}

// Width modes of a column.
enum : quint8 {
    twmFixed = 0,
    twmRelative = 1,
    twmAuto = 2,
};

class TTabSpalte
{
public:
    // Both fonts copies of the table font, or default fonts without one.
    explicit TTabSpalte(const TFontInfo* tableFont);
    virtual ~TTabSpalte();
    TTabSpalte(const TTabSpalte&) = delete;
    TTabSpalte& operator=(const TTabSpalte&) = delete;

    // Fonts, caption, data field, alignments, wrap, widths, fill and grid
    // width of Source.
    void Assign(const TTabSpalte& source);

    // The column record; ReadFrom also reads the records of older content
    // versions.
    virtual void ReadFrom(TReader& reader);
    virtual void WriteTo(TWriter& writer) const;
    virtual std::unique_ptr<TTabSpalte> Clone() const;
    // The cell contents; the plain column draws and measures no data.
    virtual void DrawDataCell(TMyGraphics& graphics, const TGPStringFormat& format, int row, const TGPRectF& rect,
                              const TGPSolidBrush& brush, const TGPFont& symbolFont, const TGPFont& cellFont) const;
    virtual void DrawTextCell(TMyGraphics& graphics, const TGPStringFormat& format, const QString& text,
                              const TGPRectF& rect, const TGPSolidBrush& brush, const TGPFont& symbolFont,
                              const TGPFont& cellFont) const;
    virtual float MeasureDataWidth(TMyGraphics& graphics, int rowCount, const TGPFont& symbolFont,
                                   const TGPFont& cellFont) const;
    // The widest of the strings in the cell font, at most MaxWidth.
    virtual float MeasureTextWidth(TMyGraphics& graphics, const QStringList& cells, const TGPFont& symbolFont,
                                   const TGPFont& cellFont) const;
    // Raise heights[i] to the height of row First + i laid out in Width (a
    // content at least Limit high counts as Limit high, what lies below it
    // is not laid out): of the data rows (of RowCount) or of the strings.
    virtual void MeasureDataHeights(TMyGraphics& graphics, std::vector<float>& heights, float width, int rowCount,
                                    const TGPFont& symbolFont, const TGPFont& cellFont, int first,
                                    float limit) const;
    virtual void MeasureTextHeights(TMyGraphics& graphics, std::vector<float>& heights, float width,
                                    const QStringList& cells, const TGPFont& symbolFont, const TGPFont& cellFont,
                                    int first, float limit) const;

    // The table font in effect with what the column's fonts set themselves;
    // the holder gets the GDI+ font of it, a given brush its colour.
    void MakeCellFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder, TGPSolidBrush* brush,
                      const TFontInfo& tableFont) const;
    void MakeHeadFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder, TGPSolidBrush* brush,
                      const TFontInfo& tableFont) const;
    // The merged cell font in the symbol family "Wingdings".
    void MakeSymbolFont(TMyGraphics& graphics, std::unique_ptr<TGPFont>& holder, const TFontInfo& tableFont) const;
    // Cell alignment and the wrap format: word trimming with wrapping, or
    // ellipsis trimming on one line.
    TGPStringFormat CellFormat() const;
    // What a cell of Width shows of Text, laid out as the cell lays it out:
    // without wrapping each line ends with an ellipsis where the width ends,
    // and a line whose first few thousand characters already pass the width
    // is cut to them (the same picture; the rest of a long text was laid
    // out for nothing at every measure and draw).
    QString ShownText(const TMyGraphics& graphics, const QString& text, const TGPFont& cellFont, float width) const;

    // The data-field code stored for the column (-1 for none).
    int DataCode() const;
    // Binds the column to the catalogue entry of Code; an unknown code is
    // kept (and saved again) while the column shows it as missing.
    void SetDataCode(int code);

    QString Caption;
    std::unique_ptr<TFontInfo> HeadFont;
    quint8 HeadAlignH = 0;
    quint8 HeadAlignV = 1;
    std::unique_ptr<TFontInfo> CellFont;
    quint8 CellAlignH = 0;
    quint8 CellAlignV = 1;
    bool WordWrap = false;
    quint8 WidthMode = twmFixed;
    float FixedWidth = 200;
    float RelativeWidth = 50;
    float MaxWidth = 1000;
    std::unique_ptr<TFillInfo> ColumnFill;
    bool FillWholeColumn = false;
    bool FillHead = false;
    qint32 GridColWidth = 64;
    TDataID* DataField = nullptr; // catalogue entry, not owned

protected:
    int FUnknownCode = -1; // a stored code the catalogue does not offer
};

// The GDI+ alignment of an alignment code: horizontal 0 near, 1 far,
// 2 centre; vertical 0 near, 1 centre, 2 far.
TGPStringAlignment TabAlignH(int code);
TGPStringAlignment TabAlignV(int code);
