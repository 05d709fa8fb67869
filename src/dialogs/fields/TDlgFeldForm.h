// The form field's property dialog ("Eigenschaften des Formfeldes:"): the
// kind of the form with the parameters of its kind (corners and their
// rounding or flattening, corner count, turn and sharpness, the crosses'
// indentation, the side lengths of parallelogram and trapezoid, the panels'
// frame and lines, the diagonal stripe), the text inside the form with its
// layout, effects and font, outline and fill, the shadow, and position and
// size, in the framework of TFramePagesDialog. Every change reaches the page
// view at once. Without an area the field has no position page.
#pragma once

#include "dialogs/fields/FramePagesDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class TFeldForm;
class TFloatInput;
class TIntInput;
class TVarnColorBox;

class TDlgFeldForm : public TFramePagesDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldForm(QWidget* Parent = nullptr);
    ~TDlgFeldForm() override;

    enum { pgFormInfos, pgTextFormat, pgEffekte, pgSchrift, pgRahmenFuellung, pgSchatten, pgLageGroesse };
    // Pages of NBArt.
    enum { nbSimply, nbPolygon, nbKreuz, nbParalell, nbRahmen, nbStreifen };

    QWidget* TSFormInfos = nullptr;
    QComboBox* CBFormType = nullptr;
    QStackedWidget* NBArt = nullptr;
    // "SimplyForm"
    QCheckBox* CBGleichseitig = nullptr;
    QWidget* PnRundung = nullptr;
    QLabel* LbRundung = nullptr;
    QRadioButton* RBRundungG = nullptr;
    TFloatInput* FIRundungG = nullptr;
    QRadioButton* RBRundungU = nullptr;
    QWidget* PnRundungU = nullptr;
    TFloatInput* FIRundungH = nullptr;
    TFloatInput* FIRundungV = nullptr;
    QGroupBox* GBEcken = nullptr;
    QCheckBox* CBEckeOL = nullptr;
    QCheckBox* CBEckeOR = nullptr;
    QCheckBox* CBEckeUL = nullptr;
    QCheckBox* CBEckeUR = nullptr;
    // "PolygonForm"
    QLabel* LbEcken = nullptr;
    TIntInput* IIEcken = nullptr;
    TIntInput* IIDrehung = nullptr;
    QWidget* PnSchaerfe = nullptr;
    TIntInput* IISchaerfe = nullptr;
    // "KreuzForm"
    QRadioButton* RBKrRelativ = nullptr;
    QWidget* PnKrRelativ = nullptr;
    TIntInput* IIKrRelativ = nullptr;
    QRadioButton* RBKrFest = nullptr;
    QWidget* PnKrFest = nullptr;
    TFloatInput* FIKrFest = nullptr;
    // "ParalellForm"
    QLabel* LbRelBasis1 = nullptr;
    QLabel* LbRelBasis2 = nullptr;
    TIntInput* IIRelBasis = nullptr;
    QRadioButton* RBDeg0 = nullptr;
    QRadioButton* RBDeg90 = nullptr;
    QRadioButton* RBDeg180 = nullptr;
    QRadioButton* RBDeg270 = nullptr;
    // "RahmenForm"
    TFloatInput* FIRahmenBreite = nullptr;
    QRadioButton* RBRaAuto = nullptr;
    QRadioButton* RBRaAngabe = nullptr;
    QWidget* PnRahmenFarben = nullptr;
    TVarnColorBox* CBRahmenHell = nullptr;
    TVarnColorBox* CBRahmenDunkel = nullptr;
    QCheckBox* CPTafelLinien = nullptr;
    QWidget* PnTafelLinien = nullptr;
    TFloatInput* FITLDicke = nullptr;
    TVarnColorBox* CBTLFarbe = nullptr;
    QComboBox* CBTLStil = nullptr;
    // "StreifenForm"
    TIntInput* IIDStrHoehe = nullptr;
    QRadioButton* RBDStrObenLinks = nullptr;
    QRadioButton* RBDStrObenRechts = nullptr;
    QRadioButton* RBDStrUntenLinks = nullptr;
    QRadioButton* RBDStrUntenRechts = nullptr;

    TFraText* FraText = nullptr;
    QWidget* TSTextFormat = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    QWidget* TSEffekte = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    QWidget* TSSchrift = nullptr;
    TFraSchrift* FraSchrift = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    int OpeningPage(int Page) const override;
    void FlushDelayedPreview() override;

private:
    TFeldForm* Form() const;
    // Shows the parameter page of the field's kind with its captions,
    // limits and help context.
    void ShowKindPage();
    // The height of the position page is locked while all sides are equal
    // (and free for the kinds without that choice).
    void UpdateHeightLock();
    // Writes a change, lets the field build its outlines again (unless
    // Outlines is false) and reports it.
    void Edit(const std::function<void(TFeldForm&)>& Change, bool Outlines = true);

    TOutlineFillPage FOutline;
    TTextFrames FText;
};
