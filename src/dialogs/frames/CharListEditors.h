// The editors of the per-character lists of text effects and graphic texts:
// a list of colours the letters take in turn (outline and fill), a table of
// turns in degrees and a table of moves (horizontal and vertical), one per
// character, used in turn. Each shows its list in a grid, one column per
// entry, edits the current entry, inserts, appends, deletes and reorders
// entries (drag a column onto another), makes the list as long as the text
// has characters and fills it with random values. The lists live in the
// edited model object; an editor only points at them.
#pragma once

#include "controls/TEditGrid.h"
#include "platform/gdiplus/GPTypes.h"

#include <QTableWidget>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPointF;
class QPushButton;
class TDataComboBox;
class TFloatInput;
class TImgSpeedBtn;
class TVarnCheckPanel;
class TVarnColorBox;

// Random(Round(X × 20)) ÷ 10 − X: −X to X − 0.1 in steps of 0.1.
float RandomSpread(float X);

// The grid of an editor: one row (two for moves), one column per entry;
// the cells are drawn by the editor.
class TEntryGrid : public TEditGrid
{
    Q_OBJECT

public:
    TEntryGrid(QWidget* Parent, const char* Name, int Rows);

    int Current() const { return std::max(0, currentColumn()); }
    void SetCurrent(int Column);
    // Sets the column count and the row heights: RowSpace pixels for all
    // rows, less the scroll bar's height when Always or when not all
    // columns are visible.
    void SetColumns(int Count, int RowSpace, bool AlwaysScrollBar);

    std::function<void(QPainter& Painter, const QRect& Cell, int Row, int Column, bool Selected)> OnDrawCell;
    // A column dropped onto another: the entry moves from From to To.
    std::function<void(int From, int To)> OnMoveEntry;

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    int FDragFrom = -1;
};

// The colour list: grid, current colour, insert, append, delete,
// oscillating, the random brightness class and grey flag, "count =
// characters" and "random colours". Prefix names the controls ("MUL" for
// the outline, "MFF" for the fill).
class TColorListEditor : public QWidget
{
    Q_OBJECT

public:
    TColorListEditor(QWidget* Parent, const char* PanelName, const QString& Prefix);

    void Load(std::vector<ARGB>* List, bool* Oscillate, quint8* Range, bool* Grey);

    std::function<void()> OnChange;
    std::function<int()> OnCharCount;
    // The colour a new entry gets, given a proposal; false when cancelled.
    // Without it the colour dialog with opacity is asked.
    std::function<bool(ARGB& Colour)> OnChooseColour;

    TEntryGrid* Grid = nullptr;
    TVarnColorBox* CBCurrentColor = nullptr;
    TImgSpeedBtn* BtnInsert = nullptr;
    TImgSpeedBtn* BtnAppend = nullptr;
    TImgSpeedBtn* BtnDelete = nullptr;
    QCheckBox* CBOszilieren = nullptr;
    TDataComboBox* CBColorRange = nullptr;
    QCheckBox* CBGrayAllowed = nullptr;
    QPushButton* BtnAnzahl = nullptr;
    QPushButton* BtnZufall = nullptr;

protected:
    void changeEvent(QEvent* Event) override;

private:
    ARGB RandomOpaque() const;
    void ShowCurrent();
    void AfterCountChange();
    void Changed();
    void AddEntry(bool Insert);

    std::vector<ARGB>* FList = nullptr;
    bool* FOscillate = nullptr;
    quint8* FRange = nullptr;
    bool* FGrey = nullptr;
    bool FLoading = false;
};

// A table of per-character values (turns: one value; moves: two values)
// inside its check panel, with the maxima of the random values.
class TCharTableEditor : public QWidget
{
    Q_OBJECT

public:
    // Offsets: two rows and two maxima; else one row (degrees).
    TCharTableEditor(QWidget* Parent, bool Offsets, int CurrentDecimals, const QString& CurrentLabel);

    void LoadRotations(std::vector<float>* List, bool* Use, float* Max);
    void LoadOffsets(std::vector<TGPPointF>* List, bool* Use, float* MaxX, float* MaxY);
    // The same for a list of Qt points (the graphic-text field's).
    void LoadOffsets(std::vector<QPointF>* List, bool* Use, float* MaxX, float* MaxY);

    std::function<void()> OnChange;
    // A maximum changed (no change of the drawing).
    std::function<void()> OnMaxChange;
    std::function<void()> OnTextInput;
    std::function<int()> OnCharCount;

    TVarnCheckPanel* Panel = nullptr;
    TEntryGrid* Grid = nullptr;
    TFloatInput* FIMax = nullptr;  // FIMaxRotate or FIMaxOffsetX
    TFloatInput* FIMaxY = nullptr; // FIMaxOffsetY
    TFloatInput* FIAkt = nullptr;  // FIAktRotate or FIAktOffsetX
    TFloatInput* FIAktY = nullptr; // FIAktOffsetY
    TImgSpeedBtn* BtnInsert = nullptr;
    TImgSpeedBtn* BtnAdd = nullptr;
    TImgSpeedBtn* BtnDelete = nullptr;
    QPushButton* BtnAnzahl = nullptr;
    QPushButton* BtnZufall = nullptr;

private:
    int Count() const;
    TGPPointF RandomEntry() const;
    void SetEntry(int Index, const TGPPointF& V);
    TGPPointF Entry(int Index) const;
    void ShowCurrent();
    void AfterCountChange();
    void Changed();
    void AddEntry(bool Insert);
    void LoadOffsetSettings(bool* Use, float* MaxX, float* MaxY);
    bool HasPoints() const { return FPoints || FQPoints; }
    // Runs Do on the list of moves, whichever kind of points it holds.
    template <class F> auto WithPoints(F&& Do) const;

    bool FOffsets;
    std::vector<float>* FAngles = nullptr;
    std::vector<TGPPointF>* FPoints = nullptr;
    std::vector<QPointF>* FQPoints = nullptr;
    bool* FUse = nullptr;
    float* FMax = nullptr;
    float* FMaxY = nullptr;
    bool FLoading = false;
};
