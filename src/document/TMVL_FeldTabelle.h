// TMVL_FeldTabelle and TMVL_TabSpalte: the table field and table column the
// program creates. A column can be bound to a recording data field; when the
// table does not show fixed contents its rows are the recordings of the
// current medium (all, or the first MaxRecordings), so that series printing
// fills the table per medium.
#pragma once
#include "document/TFeldTabelle.h"
#include "document/TTabSpalte.h"

class TMVL_TabSpalte : public TTabSpalte
{
public:
    using TTabSpalte::TTabSpalte;

    // The column record, then the data-field code (-1 for none; documents
    // of format 10 and older have none).
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) const override;
    std::unique_ptr<TTabSpalte> Clone() const override;
    void DrawDataCell(TMyGraphics& graphics, const TGPStringFormat& format, int row, const TGPRectF& rect,
                      const TGPSolidBrush& brush, const TGPFont& symbolFont, const TGPFont& cellFont) const override;
    void DrawTextCell(TMyGraphics& graphics, const TGPStringFormat& format, const QString& text, const TGPRectF& rect,
                      const TGPSolidBrush& brush, const TGPFont& symbolFont, const TGPFont& cellFont) const override;
    float MeasureDataWidth(TMyGraphics& graphics, int rowCount, const TGPFont& symbolFont,
                           const TGPFont& cellFont) const override;
    void MeasureDataHeights(TMyGraphics& graphics, std::vector<float>& heights, float width, int rowCount,
                            const TGPFont& symbolFont, const TGPFont& cellFont, int first,
                            float limit) const override;

    // The text of a data cell: the recording's value, or the note that the
    // column's data field is not known in this program run.
    QString DataText(int row) const;
};

class TMVL_FeldTabelle : public TFeldTabelle
{
public:
    // A table with one column and no rows.
    TMVL_FeldTabelle(TFeldBereich* bereich, TPreview* view, float x, float y);

    int GetZeilenCount() const override;
    void ReadFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void AddSpalte() override;
    void InsertSpalte(int index) override;
    void Assign(const TFeldBasis& other) override;
    bool UsesDatenFelder() const override;
    bool IsVariable() const override;

    qint32 MaxRecordings = 0;
};

// Makes the field kind known to the field factory.
void RegisterTabellenFeld();
