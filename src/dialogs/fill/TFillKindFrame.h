// The " Füllung: " group that the fill-kind selector and the pattern-fill
// frame share: one radio button per kind beside its controls (a picture
// button, a colour gradient, a texture box, a hatch with its two colours)
// in the first four rows of the group's grid. The frames connect the
// controls to what they edit and add their own rows below.
#pragma once

#include <QWidget>

class QGridLayout;
class QGroupBox;
class QRadioButton;
class TColorBlend;
class TGPHatchStyleBox;
class TGPMusterBox;
class TImgButton;
class TVarnColorBox;

class TFillKindFrame : public QWidget
{
public:
    TFillKindFrame(QWidget* Parent, const QString& Name, QSize Size);

    QGroupBox* GBFuellung = nullptr;
    QRadioButton* RBKeine = nullptr;
    QRadioButton* RBBild = nullptr;
    TImgButton* BtnBild = nullptr;
    QRadioButton* RBFarbe = nullptr;
    TColorBlend* CBFarbe = nullptr;
    QRadioButton* RBMuster = nullptr;
    TGPMusterBox* MBMuster = nullptr;
    QRadioButton* RBSchraffur = nullptr;
    QWidget* PnSchraffur = nullptr;
    TVarnColorBox* CBVGFarbe = nullptr;
    TGPHatchStyleBox* CBSchraffur = nullptr;
    TVarnColorBox* CBHGFarbe = nullptr;

    // A colour box whose button opens the colour chooser with opacity.
    static TVarnColorBox* MakeColourBox(QWidget* Parent, const char* Name);

protected:
    QRadioButton* MakeRadio(const QString& Caption, const char* Name);
    // The group's grid, its rows 0 to 3 taken by the kinds above.
    QGridLayout* KindGrid() const { return FGrid; }

private:
    QGridLayout* FGrid = nullptr;
};
