// The graphic-text field's property dialog ("Eigenschaften des
// Grafiktextes:"): the text typed into a memo, the graphic font (chosen from
// the pool, made anew or edited), character height and line spacing; the
// direction (also along a curve) and the alignment; dancing characters
// (turns and moves per character); outline and fill, shadow, and position
// and size, in the framework of TFramePagesDialog. Typing lays the text out again
// and repaints the page view once, 500 ms after the last keystroke.
#pragma once

#include "dialogs/fields/FramePagesDialog.h"

class QComboBox;
class QPushButton;
class TCharTableEditor;
class TFeldGrafikText;
class TFloatInput;
class TFraTextInfos;
class TTextMemo;

class TDlgFeldGrafikText : public TFramePagesDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldGrafikText(QWidget* Parent = nullptr);
    ~TDlgFeldGrafikText() override;

    // Pages of PageControl1.
    enum { pgTextInfos, pgText, pgTanzen, pgRahmenFuellung, pgSchatten, pgLageGroesse };

    QWidget* TSTextInfos = nullptr;
    TTextMemo* MmText = nullptr;
    QComboBox* CBSchrift = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TFloatInput* FILineSpace = nullptr;
    QPushButton* BtnSchriftNew = nullptr;
    QPushButton* BtnSchriftEdit = nullptr;
    QWidget* TSText = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    QWidget* TSTanzen = nullptr;
    TCharTableEditor* Rotations = nullptr;
    TCharTableEditor* Offsets = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    void TakeDelayedEdit() override;

private:
    TFeldGrafikText* Grafik() const;
    // Lists the pool's fonts and selects the field's.
    void FillFontList();
    void FontChosen();
    void NewFont();
    void EditFont();
    // The memo shows the text aligned as the field draws it.
    void UpdateMemoAlignment();
    // The text was laid out anew: the field draws it, the dialog reports.
    void Relaid();
    int CharCount() const;

    TAreaTextPages FAreaPages;
};
