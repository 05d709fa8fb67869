// The colour dialog "Farben": a grid of 143 preset colours on its first page
// ("Standard") and, on its second ("Erweitert"), a colour space with a strip
// slider and red, green, blue and hue, saturation, value inputs. Depending on
// the caller the first page also offers a "Transparent" choice or an opacity
// slider. Colours are platform colours (0x00BBGGRR); 0x10FFFFFF means
// transparent, 0x1FFFFFFF no colour.
#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QStackedWidget;
class QTabWidget;
class TImgButton;
class TMyCheckBox;
class TNumUpDown;
class TZoomTrackBar;

class TDlgColors : public QDialog
{
    Q_OBJECT

public:
    static constexpr quint32 TransparentColor = 0x10FFFFFFu;
    static constexpr quint32 NoColor = 0x1FFFFFFFu;

    // A colour that may be transparent; true on OK.
    static bool Execute(quint32& Colour, bool AllowTransparent, QWidget* Parent = nullptr);
    // A colour with an opacity byte; true on OK.
    static bool ExecuteWithAlpha(quint32& Colour, quint8& Alpha, QWidget* Parent = nullptr);

    explicit TDlgColors(QWidget* Parent = nullptr);

    // What the entry points do before showing and after OK.
    void PrepareTransparent(quint32 Colour, bool AllowTransparent);
    void PrepareAlpha(quint32 Colour, quint8 Alpha);
    quint32 ResultTransparent() const;
    void ResultAlpha(quint32& Colour, quint8& Alpha) const;

    // The new colour from red, green and blue.
    quint32 NewColor() const;
    int Hue() const { return FHue; }
    int Saturation() const { return FSat; }
    int Value() const { return FVal; }
    int PresetColumn() const { return FPresetCol; }
    int PresetRow() const { return FPresetRow; }
    quint32 CurrentColor() const { return FCurrent; }
    QString ColorNameText() const;

    void SetInitialColor(quint32 Colour);
    void SetColor(quint32 Colour);
    void SetFromPoint(int X, int Y);
    void FindPreset();
    void UpdateTransparent();
    // The inputs' handlers (button clicks and leaving an input).
    void HueInput();
    void SaturationInput();
    void ValueInput();
    void RGBInput();
    // A mouse press on the preset grid at a cell (column, row of the 27 × 23 layout).
    void GridCellPressed(int Column, int Row);

    QTabWidget* Pages() const { return FPages; }
    QWidget* Grid() const { return FGrid; }
    QWidget* ColorSpace() const { return FSpace; }
    QWidget* Slider() const { return FSlider; }
    TMyCheckBox* TransparentBox() const { return FCBTransparent; }
    TZoomTrackBar* OpacityBar() const { return FTBDeckung; }
    TNumUpDown* InputH() const { return FNUDH; }
    TNumUpDown* InputS() const { return FNUDS; }
    TNumUpDown* InputV() const { return FNUDV; }
    TNumUpDown* InputR() const { return FNUDR; }
    TNumUpDown* InputG() const { return FNUDG; }
    TNumUpDown* InputB() const { return FNUDB; }
    TImgButton* OKButton() const { return FBtnOK; }
    TImgButton* CancelButton() const { return FBtnCancel; }

    // The 256 × 256 colour space: white to full colour above, full colour to black below.
    static const QImage& ColorSpaceBitmap();
    // Preset row 0..10, column 0..12.
    static quint32 PresetColor(int Row, int Column);
    // The vertical position of a saturation/value pair.
    static int VerticalPosition(int Saturation, int Value);

    bool Dragging() const { return FDragging; }
    void SetDragging(bool Value) { FDragging = Value; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void UpdateHSVInputs();
    void UpdateRGBInputs();
    void RefreshViews();
    void SelectPreset(int Column, int Row);

    quint32 FCurrent = 0;
    quint8 FRed = 0, FGreen = 0, FBlue = 0;
    int FHue = 0, FSat = 0, FVal = 0;
    int FPresetCol = -1, FPresetRow = -1;
    bool FDragging = false;

    QTabWidget* FPages = nullptr;
    QWidget* FStandard = nullptr;
    QWidget* FExtended = nullptr;
    QWidget* FGrid = nullptr;
    QLabel* FTxtFarbe = nullptr;
    QStackedWidget* FNBZusatz = nullptr;
    TMyCheckBox* FCBTransparent = nullptr;
    TZoomTrackBar* FTBDeckung = nullptr;
    QWidget* FSpace = nullptr;
    QWidget* FSlider = nullptr;
    TNumUpDown* FNUDH = nullptr;
    TNumUpDown* FNUDS = nullptr;
    TNumUpDown* FNUDV = nullptr;
    TNumUpDown* FNUDR = nullptr;
    TNumUpDown* FNUDG = nullptr;
    TNumUpDown* FNUDB = nullptr;
    QLabel* FShNeu = nullptr;
    QLabel* FShAkt = nullptr;
    TImgButton* FBtnOK = nullptr;
    TImgButton* FBtnCancel = nullptr;
};
