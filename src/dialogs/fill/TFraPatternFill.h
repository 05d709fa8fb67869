// The pattern-fill frame: edits one paint of a pattern part (a centre, a
// petal, a stripe, a tile ...) as nothing, a gradient, a texture, a hatch or
// a list of colours taken in turn or at random. It does not own the paint;
// every change is written into it at once and reported through OnChange.
#pragma once

#include "dialogs/fill/TFillKindFrame.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDrawGrid;
class TPatternFill;
class TVarnColorBox;

class TFraPatternFill : public TFillKindFrame
{
    Q_OBJECT

public:
    explicit TFraPatternFill(QWidget* Parent = nullptr);

    // Binds the frame to Paint and shows it; no OnChange.
    void LoadPatternFill(TPatternFill* Paint);
    TPatternFill* Paint() const { return FPaint; }
    // Enables the group and, within it, only the controls of the checked
    // kind.
    void UpdateEnabled(bool Enabled);
    // Set while a host fills in the extra options, so that doing so
    // reports nothing.
    void SetLoading(bool Value) { FLoading = Value; }
    bool Loading() const { return FLoading; }
    // The height of the colour grid's rows: 16 for the numbers, 32 for the
    // colours, less a scroll bar when not every column fits.
    void AdjustColorRows();

    QRadioButton* RBMehrfarbig = nullptr;
    QWidget* PnMehrfarbig = nullptr;
    QPushButton* BtnColorAppend = nullptr;
    QPushButton* BtnColorInsert = nullptr;
    QPushButton* BtnColorDelete = nullptr;
    TVarnColorBox* CBCurrentColor = nullptr;
    TDrawGrid* DGColors = nullptr;
    QCheckBox* CBRandom = nullptr;
    QCheckBox* CBExtInfo1 = nullptr;
    QCheckBox* CBExtInfo2 = nullptr;
    QWidget* PnExtColor = nullptr;
    QLabel* LbExtColor = nullptr;
    TVarnColorBox* CBExtColor = nullptr;

    std::function<void(TFraPatternFill* Sender)> OnChange;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void KindClicked(int Kind);
    void DrawColorCell(QPainter& Canvas, int Col, int Row, const QRect& Rect, unsigned State);
    // Shows the colour list with Current as the current column.
    void ShowColors(int Current);
    // Asks for a colour, starting at black; true with the choice.
    bool AskColor(quint32& Color);
    void ColorListChanged(int Current);
    void DoChange();

    TPatternFill* FPaint = nullptr;
    bool FLoading = false;
};
