// The frame field's property dialog ("Eigenschaften des Rahmen-Feldes:"):
// the frame itself on one inner page per frame kind (choosing the page
// chooses the kind): nested lines with corner figures, a bevelled picture
// frame band, repeated symbols (a font character or a metafile graphic)
// and pattern bands; then the fill of the inner area with an optional
// extra picture, and position and size. In the framework of TFeldDialog.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

#include <QByteArray>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TExtDialog;
class TFeldRahmen;
class TFloatInput;
class TFraFuellung3;
class TFraLageGroesse;
class TFrameLinesPage;
class TFramePatternsPage;
class TGPMusterBox;
class TIntInput;
class TMyComboBox;
class TPaintBox;
class TVarnColorBox;

class TDlgFeldRahmen : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldRahmen(QWidget* Parent = nullptr);
    ~TDlgFeldRahmen() override;

    enum { pgRahmenInfos, pgFuellung, pgLageGroesse };

    // "Auswählen ..": an open dialog in the frame-symbol folder; the chosen
    // metafile becomes the symbol of the horizontal or vertical sides. A
    // file that is no metafile is reported and changes nothing.
    bool ChooseSymbolGrafik(bool Vertical);

    QWidget* TSRahmenInfos = nullptr;
    QTabWidget* PCRahmen = nullptr;
    TFrameLinesPage* TSRaLinien = nullptr;
    QWidget* TSRaBild = nullptr;
    QWidget* TSSymbol = nullptr;
    TFramePatternsPage* TSRaMuster = nullptr;
    QWidget* TSRaSchmuck = nullptr;
    QWidget* TSFuellung = nullptr;
    QWidget* TSLageGroesse = nullptr;

    // Picture frame.
    QRadioButton* RBBRaFlach = nullptr;
    QRadioButton* RBBRaErhoben = nullptr;
    QRadioButton* RBBRaVertieft = nullptr;
    TFloatInput* FIBRaBreite = nullptr;
    QRadioButton* RBBRaKeine = nullptr;
    QRadioButton* RBBRaFarbe = nullptr;
    QRadioButton* RBBRaMuster = nullptr;
    TVarnColorBox* CBBRaFarbe = nullptr;
    TGPMusterBox* MBBRaMuster = nullptr;
    // Shown while the field names a texture that is not installed.
    QLabel* LbBRaMusterFehlt = nullptr;

    // Symbol frame.
    QRadioButton* RBSRZeichen = nullptr;
    QRadioButton* RBSRGrafik = nullptr;
    QWidget* PnSRZeichen = nullptr;
    TPaintBox* TxtSRZeichen = nullptr;
    QPushButton* BtnRSZeichen = nullptr;
    QWidget* PnSRGrafik = nullptr;
    QPushButton* BtnSRGrafikH = nullptr;
    TPaintBox* PBSRGrafikH = nullptr;
    QWidget* PnSRGrafikH = nullptr;
    TFloatInput* FISRBreiteH = nullptr;
    TFloatInput* FISRHoeheH = nullptr;
    QCheckBox* CBSRVertikal = nullptr;
    QPushButton* BtnSRGrafikV = nullptr;
    TPaintBox* PBSRGrafikV = nullptr;
    QWidget* PnSRGrafikV = nullptr;
    TFloatInput* FISRBreiteV = nullptr;
    TFloatInput* FISRHoeheV = nullptr;
    QCheckBox* CBSRSpiegeln = nullptr;
    TFloatInput* FISRMinAbstand = nullptr;
    QRadioButton* RBVarAbstand = nullptr;
    QRadioButton* RBFixAbstand = nullptr;
    TMyComboBox* CBSRVarGroesse = nullptr;
    QWidget* PnSRMinGroesse = nullptr;
    TIntInput* IISRMinGroesse = nullptr;

    // Fill page.
    TFraFuellung3* FraFuellung = nullptr;
    QCheckBox* CBFuellInnen = nullptr;
    QCheckBox* CBBildZeigen = nullptr;
    QWidget* PnBild = nullptr;
    QPushButton* BtnBild = nullptr;
    QCheckBox* CBRahmenAnBild = nullptr;
    QWidget* PnBildAusr = nullptr;
    QComboBox* CBBildHAusr = nullptr;
    QComboBox* CBBildVAusr = nullptr;

    TFraLageGroesse* FraLageGroesse = nullptr;

    TExtDialog& MsgLoadError() const { return *FMsgLoadError; }

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;

private:
    TFeldRahmen* Rahmen() const;
    void Edited();
    QWidget* MakePictureFramePage();
    QWidget* MakeSymbolPage();
    QWidget* MakeFillPage();
    void LoadPictureFrame();
    void LoadSymbolPage();
    void UpdateSymbolEnabling();
    // The inner-area options by the frame kind and the picture settings.
    void PnBildChange();
    void InnerPageChanged(int Index);
    void ChooseBild();
    void VerticalClicked(bool Checked);

    QByteArray FMetaH;
    QByteArray FMetaV;
    std::unique_ptr<TExtDialog> FMsgLoadError;
};
