// The text effects frame: a three-dimensional or glowing effect behind the
// letters, their outline, their fill, a background behind the text and
// dancing characters, on five pages. Every change goes straight into the
// field's TSchriftInfo and is reported through OnChange.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TCharTableEditor;
class TColorListEditor;
class TDataComboBox;
class TFillInfo;
class TFloatInput;
class TImgSpeedBtn;
class TPaintBox;
class TSchriftInfo;
class TVarnColorBox;

class TFraSchriftEffekte : public QWidget
{
    Q_OBJECT

public:
    explicit TFraSchriftEffekte(QWidget* Parent = nullptr);

    void LoadEffects(TSchriftInfo* Effects);

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnTextInput;
    // The number of characters the per-character lists are to have (4
    // without it).
    std::function<int(QObject* Sender)> OnCharCount;
    // Opens the fill dialog on the letter fill; true on OK. The program sets
    // it once the fill dialog exists.
    static std::function<bool(TFillInfo& Fill, QWidget* Parent)> EditFill;

    QTabWidget* PCSchriftEffekte = nullptr;
    // Page "Effekte".
    std::array<QRadioButton*, 6> RBEffekt{}; // RBOhneEffekt .. RBGluehen
    QWidget* PnSchatten = nullptr;
    QWidget* PnRelief = nullptr;
    QWidget* PnExtruiert = nullptr;
    QWidget* PnGluehen = nullptr;
    QWidget* GBEffekte = nullptr;
    TFloatInput* FISchatten = nullptr;
    TFloatInput* FIRelief = nullptr;
    TFloatInput* FIExtruiert = nullptr;
    TFloatInput* FIGluehen = nullptr;
    TVarnColorBox* CBSchatten = nullptr;
    TVarnColorBox* CBReliefHell = nullptr;
    TVarnColorBox* CBReliefDunkel = nullptr;
    TVarnColorBox* CBExtruiert = nullptr;
    TVarnColorBox* CBGluehen = nullptr;
    std::array<TImgSpeedBtn*, 4> BtnRichtung{};
    QCheckBox* CBHarterRand = nullptr;
    // Page "Umrisslinien".
    std::array<QRadioButton*, 5> RBUmriss{}; // RBOhneUmriss .. RBMehrfLinie
    QCheckBox* CBAbgerundet = nullptr;
    QWidget* PnLinie1 = nullptr;
    QWidget* PnLinie2 = nullptr;
    QWidget* PnGluehLinie = nullptr;
    TFloatInput* FIBreiteUL1 = nullptr;
    TFloatInput* FIBreiteUL2 = nullptr;
    TFloatInput* FIBreiteGL1 = nullptr;
    TFloatInput* FIBreiteGL2 = nullptr;
    TVarnColorBox* CBFarbeUl1 = nullptr;
    TVarnColorBox* CBFarbeUL2 = nullptr;
    TVarnColorBox* CBFarbeGL1 = nullptr;
    TVarnColorBox* CBFarbeGL2 = nullptr;
    TColorListEditor* PnMehrfLinie = nullptr;
    // Page "Füllung".
    std::array<QRadioButton*, 6> RBFuellungArt{}; // RBMaske .. RBMehrfarbig
    QWidget* PnFuellung = nullptr;
    TPaintBox* PBPreview = nullptr;
    TImgSpeedBtn* BtnFuellung = nullptr;
    TDataComboBox* CBRotFuellung = nullptr;
    TColorListEditor* PnMehrfFuellung = nullptr;
    // Page "Texthintergrund".
    std::array<QRadioButton*, 4> RBHintergrund{}; // RBHGOhne .. RBHGPolygon
    QWidget* PnHGGluehen = nullptr;
    QWidget* PnHGOversized = nullptr;
    QWidget* PnHGPolygon = nullptr;
    TFloatInput* FIHGGluehen = nullptr;
    TFloatInput* FIHGOversized = nullptr;
    TVarnColorBox* CBHGGluehen = nullptr;
    TVarnColorBox* CBHGOversized = nullptr;
    TVarnColorBox* CBHGPolygon = nullptr;
    TDataComboBox* CBHGPolygonForm = nullptr;
    TFloatInput* FIHGPolySizeX = nullptr;
    TFloatInput* FIHGPolySizeY = nullptr;
    TFloatInput* FIHGPolyVerlauf = nullptr;
    QCheckBox* CBHGPolyKomplett = nullptr;
    QStackedWidget* PCFormSize = nullptr;
    TFloatInput* FIHGRoundSize = nullptr;
    TFloatInput* FIHGLevelSize = nullptr;
    TFloatInput* FIHGHexaSize = nullptr;
    TFloatInput* FIHGBulgeSize = nullptr;
    // Page "Tanzende Zeichen".
    TCharTableEditor* Rotations = nullptr;
    TCharTableEditor* Offsets = nullptr;

private:
    void UpdateEffectPanels();
    void UpdateOutlinePanels();
    void UpdateFillPanels();
    void UpdateBackgroundPanels();
    void ShowShapeSizePage();
    void DoChange();
    int CharCount();
    // A millimetre input bound to a length in 0.1 mm of the effects.
    TFloatInput* MillimetreInput(QWidget* Parent, const char* Name, float TSchriftInfo::*Field);
    // A percent input bound to a fraction of the effects.
    TFloatInput* PercentInput(QWidget* Parent, const char* Name, int Min, float TSchriftInfo::*Field);
    TVarnColorBox* ColourInput(QWidget* Parent, const char* Name, quint32 TSchriftInfo::*Field);
    void LoadInputs();

    struct TBinding
    {
        TFloatInput* Input;
        float TSchriftInfo::*Field;
        double Factor; // shown value = stored × Factor
    };
    struct TColourBinding
    {
        TVarnColorBox* Box;
        quint32 TSchriftInfo::*Field;
    };
    std::vector<TBinding> FInputs;
    std::vector<TColourBinding> FColours;
    TSchriftInfo* FInfo = nullptr;
    bool FLoading = false;
};
