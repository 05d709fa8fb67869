// The text field's property dialog ("Eigenschaften des Text-Feldes:"): on
// its first page the source of the text (a fixed text typed into the text
// entry frame, the values of the recordings or a value of the medium) with
// the recording settings, then the text layout, the text effects, the font,
// outline and fill, the shadow, and position and size, in the framework of
// TFramePagesDialog. Typing repaints the page view once, 500 ms after the last
// keystroke.
#pragma once

#include "dialogs/fields/FramePagesDialog.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class TDataComboBox;
class TFloatInput;
class TFraSchrift;
class TFraSchriftEffekte;
class TFraText;
class TFraTextInfos;
class TFeldText;
class TIntInput;
class TVarnColorBox;

class TDlgFeldText : public TFramePagesDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldText(QWidget* Parent = nullptr);
    ~TDlgFeldText() override;

    // Pages of PageControl1.
    enum { pgTextInfos, pgText, pgEffekte, pgSchrift, pgRahmenFuellung, pgSchatten, pgLageGroesse };
    // Tabs of PCTextQuelle.
    enum { tabFixText, tabTitelInfos, tabMedInfos };

    QWidget* TSTextInfos = nullptr;
    QTabWidget* PCTextQuelle = nullptr;
    QWidget* TSFixText = nullptr;
    QWidget* TSTitelInfos = nullptr;
    QWidget* TSMedInfos = nullptr;
    TFraText* FraText = nullptr;
    QWidget* PnDatenFeld = nullptr;
    TDataComboBox* CBDatenQuelle = nullptr;
    QWidget* PnAnzAufn = nullptr;
    TIntInput* IIAufnAnz = nullptr;
    QWidget* PnAbstand = nullptr;
    TFloatInput* FIAufnAbst = nullptr;
    QWidget* PnTrenner = nullptr;
    QCheckBox* CBTrenner = nullptr;
    QWidget* PnTrennerInfos = nullptr;
    TFloatInput* FITrennerDicke = nullptr;
    TVarnColorBox* CBTrennerFarbe = nullptr;
    TFloatInput* FITrennerLaenge = nullptr;
    QComboBox* CBTrennerStil = nullptr;

    QWidget* TSText = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    QWidget* TSEffekte = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    QWidget* TSSchrift = nullptr;
    TFraSchrift* FraSchrift = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    void FlushDelayedPreview() override;

private:
    TFeldText* Text() const;
    // The tab of PCTextQuelle became Index: the data-field list and the
    // recording panel follow; a user's choice writes the source and the
    // data field.
    void SourceTabChanged(int Index);
    void FillDataFieldList(int Tab);
    // Recording rules: the distance panel follows the count, the separator
    // panels the distance (above 0.3 mm) and the check box; the field's
    // separator flag follows them unless loading.
    void ApplyCountRule();
    void ApplySeparatorRule(double DistanceMm);
    void SetRecordingPanels(bool Enabled);
    void Edited();

    int FSourceTab = -1;
    int FRememberedIndex[3] = {-2, -2, -2};
    bool FDistanceEnabled = true;
};
