// The font chooser: family (filtered by family kinds), one of four styles
// with a sample of each, size in points, colour, and a preview of a free
// text. It edits a font description and changes it only when the user
// accepts with "Übernehmen". One instance is kept for the program's run, so
// the kind filter stays from one opening to the next.
#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QPainter;
class QRadioButton;
class QScrollArea;
class TFloatInput;
class TFontFamilyBox;
class TFontKindFilter;
class TGPFontFamily;
class TGPFontInfo;
class TImgButton;
class TPaintBox;
class TPromptEdit;
class TVarnColorBox;

class TDlgSchriften : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgSchriften(QWidget* Parent = nullptr);
    ~TDlgSchriften() override;

    // The program's instance, made on first use.
    static TDlgSchriften& Instance();
    // Shows the dialog for Font; on "Übernehmen" writes style, colour, size,
    // family, underline and strike-out into Font and returns true; otherwise
    // Font stays untouched.
    static bool Execute(const QString& Caption, TGPFontInfo& Font, const QString& Sample);

    // The same on this instance.
    bool Run(const QString& Caption, TGPFontInfo& Font, const QString& Sample);

    // Kinds listed (bit n = kind n); empty until the first opening.
    quint8 KindFilter = 0;
    const QString& CurrentFamily() const { return FFamily; }
    bool StyleMissing() const { return FStyleMissing; }
    const QString& PreviewText() const { return FPreviewText; }

    TFontFamilyBox* CBFontname = nullptr;
    TFontKindFilter* GBFontFamilies = nullptr;
    QRadioButton* RBNormal = nullptr;
    QRadioButton* RBKursiv = nullptr;
    QRadioButton* RBFett = nullptr;
    QRadioButton* RBFettKursiv = nullptr;
    std::array<TPaintBox*, 4> StyleBoxes{}; // PBNormal, PbKursiv, PBFett, PBFettKursiv
    TFloatInput* FIFontSize = nullptr;
    TVarnColorBox* CBFontColor = nullptr;
    TPromptEdit* PEVorschau = nullptr;
    TPaintBox* PBVorschau = nullptr;
    QCheckBox* CBUnderline = nullptr;
    QCheckBox* CBStrikeOut = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* ImgButton1 = nullptr;

private:
    bool ShowDialog(const QString& Family, const QString& Sample);
    void SelectFamily(const QString& Family);
    void FillFontList();
    void UpdatePreviewText();
    void LayoutPreview();
    void PreviewChanged();
    void PaintStyleSample(TPaintBox* Box, QPainter& Painter, int Style);
    void PaintPreview(TPaintBox* Box, QPainter& Painter);
    // The style of the checked radio button (0 regular, 1 bold, 2 italic,
    // 3 bold italic).
    int CheckedStyle() const;

    QString FFamily;
    std::unique_ptr<TGPFontFamily> FFamilyObject;
    std::array<bool, 4> FHasStyle{};
    std::array<QScrollArea*, 4> FStyleScrolls{};
    QScrollArea* FPreviewScroll = nullptr;
    bool FStyleMissing = false;
    QString FPreviewText;
    float FPreviewSize = 10;
    int FPreviewStyle = 0;
};
