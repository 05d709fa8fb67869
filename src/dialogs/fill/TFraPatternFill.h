// The pattern-fill frame: edits one paint of a pattern part (a centre, a
// petal, a stripe, a tile ...) as nothing, a gradient, a texture, a hatch or
// a list of colours taken in turn or at random. It does not own the paint;
// every change is written into it at once and reported through OnChange.
#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TColorBlend;
class TDrawGrid;
class TGPHatchStyleBox;
class TGPMusterBox;
class TImgButton;
class TPatternFill;
class TVarnColorBox;

class TFraPatternFill : public QWidget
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

    QGroupBox* GBFuellung = nullptr;
    QRadioButton* RBKeine = nullptr;
    QRadioButton* RBFarbe = nullptr;
    TColorBlend* CBFarbe = nullptr;
    QRadioButton* RBMuster = nullptr;
    TGPMusterBox* MBMuster = nullptr;
    QRadioButton* RBSchraffur = nullptr;
    QWidget* PnSchraffur = nullptr;
    TVarnColorBox* CBVGFarbe = nullptr;
    TGPHatchStyleBox* CBSchraffur = nullptr;
    TVarnColorBox* CBHGFarbe = nullptr;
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
    // A paint has no picture kind: both stay hidden.
    QRadioButton* RBBild = nullptr;
    TImgButton* BtnBild = nullptr;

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
