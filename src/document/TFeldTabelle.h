// TFeldTabelle: the table field, an area field (fill, outline, shadow) that
// draws a grid of columns and rows inside itself: column heads, cell texts,
// grid lines, a fill of the gaps, head and column fills, cells with a frame
// or a raised or sunken look and a cell shadow. The cell texts are kept
// column by column, each column holding RowCount strings. The layout (column
// widths, row heights, the table's place in the field) is found anew on
// every drawing, the same on screen and paper. The program creates the
// data-bound subclass, whose rows can be the recordings of the medium.
#pragma once
#include "document/TFeldFlaeche.h"

#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

class TFontInfo;
class TGPRegion;
class TTabSpalte;

// One kind of grid line.
struct TTabLinie
{
    bool On = true;
    float Width = 0.1f;
    quint32 Colour = 0xFF808080u; // ARGB
    quint8 DashStyle = 0;         // GDI+ dash style 0..4
    bool operator==(const TTabLinie&) const = default;
};

// Cell frame and effect kinds.
enum : quint8 {
    tcfNone = 0,
    tcfColoured = 1,
    tcfRaised = 2,
    tcfSunken = 3,
    tcfRaisedSurface = 4,
    tcfSunkenSurface = 5,
};

// The cells of an editing grid: grid column 0 is the caller's, grid row 0
// holds the heads; Cells[column][row].
struct TTabGrid
{
    std::vector<QStringList> Cells;
    std::vector<int> ColWidths;
    int RowCount = 0;
};

// The layout of one drawing.
struct TTabLayout
{
    std::vector<float> ColW, RowH;
    float HeadH = 0;
    float TotalW = 0, TotalH = 0;
    QRectF Area; // the area the table is placed in
    QRectF T;    // the table rectangle
    // Rows below what can show were not measured: they have the least
    // height, the table's height is not known.
    bool RowsCut = false;
    // The rectangles of the head of column I and of the cell of column I,
    // row J.
    QRectF HeadRect(int i, float colSpacing) const;
    QRectF CellRect(int i, int j, float colSpacing, float rowSpacing, bool heads) const;
};

class TFeldTabelle : public TFeldFlaeche
{
public:
    ~TFeldTabelle() override;

    QString GetTypName() const override;
    // Sizes below 10 mm become 10 mm.
    void SetHeight(float value) override;
    void SetWidth(float value) override;
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void Draw(TMyGraphics& graphics) override;
    void Assign(const TFeldBasis& other) override;
    void CollectFonts(QStringList& fonts) const override;

    virtual void DrawTable(TMyGraphics& graphics, const QRectF& area);
    // Rows of the table when it does not show fixed contents.
    virtual int GetZeilenCount() const;
    // A new cell list of RowCount empty strings at the end or at Index.
    virtual void AddSpalte();
    virtual void InsertSpalte(int index);
    void DeleteSpalte(int index);
    void MoveSpalte(int from, int to);
    TTabSpalte& GetSpalte(int index) const;
    int GetSpaltenCount() const;
    // The rows drawn: RowCount with fixed contents, else GetZeilenCount.
    int RowsShown() const;

    const TFontInfo& GetFont() const;
    const TFontInfo& GetBereichFont() const;

    void SaveToGrid(TTabGrid& grid) const;
    void LoadFromGrid(const TTabGrid& grid);

    // The area the table is laid out in: DrawRect inside the outline and
    // the minimum margins.
    QRectF TableArea() const;
    // The layout in Area (centred drawing frame). Rows that start more than
    // Reach below the area's top (and below the area) cannot show: their
    // texts are not measured, they keep the least height a row has.
    TTabLayout Layout(TMyGraphics& graphics, const QRectF& area,
                      float reach = std::numeric_limits<float>::infinity()) const;

    std::unique_ptr<TFontInfo> TableFont;
    bool UseAreaFont = true;
    float ColSpacing = 10;
    float RowSpacing = 10;
    TTabLinie HorzOuterLines, HorzSepLines, VertOuterLines, VertSepLines;
    bool SepLinesWithHeads = true;
    std::unique_ptr<TFillInfo> GapFill;
    bool GapFillWithHeads = true;
    bool ShowHeads = true;
    std::unique_ptr<TFillInfo> HeadFill;
    bool HeadFillWholeRow = false;
    bool HeadHeightAuto = true;
    float HeadHeight = 50;
    float HeadHeightUsed = 0;
    bool RowHeightAuto = true;
    float RowHeightMin = 30;
    float RowHeightMax = 200;
    float RowHeightFixed = 30;
    float TextDistH = 1;
    float TextDistV = 1;
    bool CellShadow = false;
    float ShadowStrength = 0.5f;
    float ShadowOffset = 30;
    quint8 CellFrame = tcfNone;
    float CellFrameWidth = 10;
    quint32 CellFrameColour = 0xFFFFFF00u;
    quint8 CellFrameDash = 0;
    bool CellFrameWithHeads = true;
    qint32 Reserve = 0;
    bool FitFrameWidth = false;
    bool FitFrameHeight = false;
    float MinMarginH = 5;
    float MinMarginV = 5;
    quint8 TableAlignH = 1;
    quint8 TableAlignV = 0;
    std::vector<std::unique_ptr<TTabSpalte>> Columns;
    bool FixedContent = false;
    qint32 RowCount = 0;
    std::vector<QStringList> Cells;

protected:
    // The area field's constructor and the defaults; no columns yet (the
    // data-bound table adds its first one).
    TFeldTabelle(TFeldBereich* bereich, TPreview* view, float x, float y);

private:
    struct TPaint;
    void DrawCells(TPaint& p);
    void DrawHeads(TPaint& p);
    void DrawCellEffect(TPaint& p, const TGPRectF& cell);
    // The rectangle the gap fill spans, and the gaps in it.
    QRectF GapBounds(const TPaint& p) const;
    TGPRegion Gaps(const TPaint& p) const;
    // Whether the gaps are filled as an area of one colour, and in which.
    bool GapsFilledAsArea(const TPaint& p, ARGB& colour) const;
    void DrawGapFill(TPaint& p);
    void DrawGridLines(TPaint& p);
    void DrawCellShadow(TPaint& p);
    void CheckIndex(int index, int count) const;
};
