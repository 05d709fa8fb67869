// The line field's property dialog ("Eigenschaften des Linie-Feldes:"): the
// kind of the line (frame, horizontal, vertical), its thickness and colours,
// its background, and a pattern of small shapes inside the band with their
// own colours and proportions, previewed in the pattern list; then position
// and size. In the framework of TFeldDialog, with the close guard.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class TColorBlend;
class TFeldLinie;
class TFloatInput;
class TFraLageGroesse;
class TIntInput;

class TDlgFeldLinie : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldLinie(QWidget* Parent = nullptr);
    ~TDlgFeldLinie() override;

    enum { pgLinienInfos, pgLageGroesse };

    QWidget* TSLinienInfos = nullptr;
    QRadioButton* RBRahmen = nullptr;
    QRadioButton* RBHorizontal = nullptr;
    QRadioButton* RBVertikal = nullptr;
    TFloatInput* FIDicke = nullptr;
    TColorBlend* CBFarbe = nullptr;
    QCheckBox* CBOhneHintergrund = nullptr;
    QCheckBox* CBMuster = nullptr;
    QWidget* PnMuster = nullptr;
    QComboBox* CBMusterType = nullptr;
    TColorBlend* CBMusterFarbe = nullptr;
    TIntInput* IIMusterDicke = nullptr;
    QWidget* PnMuster2 = nullptr;
    TIntInput* IIMusterLaenge = nullptr;
    TIntInput* IIMusterAbstand = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // The sample of a pattern kind as the list shows it: the field's band
    // with its current colours, background and proportions.
    QImage PatternSample(int Kind, QSize Size) const;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;

private:
    TFeldLinie* Linie() const;
    void KindClicked(quint8 Kind);
    // Redraws the samples of the pattern list.
    void RepaintPatterns();
    void Edited();
};
