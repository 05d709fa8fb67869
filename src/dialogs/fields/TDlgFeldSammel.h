// The collection field's property dialog ("Eigenschaften des
// Sammelfeldes:"): how many recordings the field lists and how far apart,
// the separator line between them, frames and fills of the recordings or of
// the whole text, the font, the shadow, and position and size; the items
// themselves are edited in the contents dialog opened from the first page.
// In the framework of TFeldDialog. Both colours are written into the field
// as opaque ARGB, the form the field keeps.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TFeldSammel;
class TFloatInput;
class TFraLageGroesse;
class TFraSchatten;
class TFraSchrift;
class TIntInput;
class TVarnColorBox;

class TDlgFeldSammel : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldSammel(QWidget* Parent = nullptr);
    ~TDlgFeldSammel() override;

    enum { pgSammelInfos, pgSchrift, pgRahmenFuellung, pgSchatten, pgLageGroesse };

    QWidget* TSSammelInfos = nullptr;
    TIntInput* IIAufnAnz = nullptr;
    TFloatInput* FIAufnAbst = nullptr;
    QCheckBox* CBTrennLinie = nullptr;
    QWidget* PnTrennerInfos = nullptr;
    TFloatInput* FITrennerDicke = nullptr;
    TFloatInput* FITrennerLaenge = nullptr;
    TVarnColorBox* CBTrennerFarbe = nullptr;
    QComboBox* CBTrennerStil = nullptr;
    QWidget* PnTrennerAusr = nullptr;
    QComboBox* CBTrennerAusr = nullptr;
    QPushButton* BtnInhalte = nullptr;

    QWidget* TSSchrift = nullptr;
    TFraSchrift* FraSchrift = nullptr;

    QWidget* TSRahmenFuellung = nullptr;
    QGroupBox* GBRahmen = nullptr;
    QRadioButton* RBRahmen[4] = {};
    QWidget* PnRahmen = nullptr;
    TFloatInput* FIRahmenDicke = nullptr;
    TVarnColorBox* CBRahmenFarbe = nullptr;
    QGroupBox* GBFuellung = nullptr;
    QRadioButton* RBFuellung[4] = {};
    QWidget* PnFuellung = nullptr;
    QWidget* PBPreview = nullptr;
    QPushButton* BtnFuellung = nullptr;
    QWidget* PnFuellungAufn = nullptr;
    QRadioButton* RBJedeEinzeln = nullptr;
    QRadioButton* RBDurchgehend = nullptr;

    QWidget* TSSchatten = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    int OpeningPage(int Page) const override;

private:
    TFeldSammel* Sammel() const;
    void UpdateSeparatorAlignment();
    void FrameKindClicked(quint8 Kind);
    void FillKindClicked(quint8 Kind);
    void ChooseFill();
    void OpenContents();
    void Edited();
};
