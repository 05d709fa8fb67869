// The barcode field's property dialog ("Eigenschaften des Strichcode-
// Feldes:"): the code text and its symbology, the margins, blanks and other
// characters left out of the code, the standard height and placement of EAN
// codes or the plain-text line of the others, the bar and background
// colours, then the font and the field's position and size, in the
// framework of TFeldDialog. Typing the code repaints the page view once,
// 500 ms after the last keystroke. Without an area the field has no
// position page.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TLongLineEdit;
class QRadioButton;
class QStackedWidget;
class TFeldStrichcode;
class TFloatInput;
class TFraLageGroesse;
class TFraSchrift;
class TVarnColorBox;

class TDlgFeldStrichcode : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldStrichcode(QWidget* Parent = nullptr);
    ~TDlgFeldStrichcode() override;

    enum { pgStrichcodeInfos, pgSchrift, pgLageGroesse };
    // Pages of Notebook1.
    enum { nbNormal, nbEAN };

    QWidget* TSStrichcodeInfos = nullptr;
    // The code text: a line of any length, of which a key lays out only
    // what shows.
    TLongLineEdit* EdtText = nullptr;
    QComboBox* CBBarcodeType = nullptr;
    TFloatInput* FIHorzAbstand = nullptr;
    TFloatInput* FIVertAbstand = nullptr;
    QCheckBox* CBOhneBlanks = nullptr;
    QLineEdit* EdtOhneTrenner = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    QCheckBox* CBEANNormHoehe = nullptr;
    QWidget* PnEANVertLage = nullptr;
    QComboBox* CBEANVertLage = nullptr;
    QCheckBox* CBTextAusgeben = nullptr;
    QWidget* PnKlartext = nullptr;
    QRadioButton* RBTextOben = nullptr;
    QRadioButton* RBTextUnten = nullptr;
    TFloatInput* FIVertTextAbst = nullptr;
    QComboBox* CBTextHorzAusr = nullptr;
    TVarnColorBox* CBBarColor = nullptr;
    TVarnColorBox* CBBackColor = nullptr;
    QWidget* TSSchrift = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    int OpeningPage(int Page) const override;

private:
    TFeldStrichcode* Code() const;
    void ShowKindPage(int Kind);
    void Edited();
};
