// The pages of the woven-cloth patterns: the gingham page edits the
// working TPatternVichy (kind, weave, turn and its two stripe lists), the
// tartan page the working TPatternTartan (turn, weave and one tab per band).
#pragma once

#include "dialogs/fill/TPatternRowsPage.h"

#include <memory>
#include <vector>

class QComboBox;
class QPushButton;
class QTabWidget;
class TExtDialog;
class TFraFuellungTartanBand;
class TPatternTartan;
class TPatternVichy;
class TStripeRows;

class TVichyPage : public TPatternRowsPage
{
public:
    explicit TVichyPage(QWidget* Parent = nullptr);

    void LoadPattern(TPatternBasic& Pattern) override;

    QComboBox* CBVichyMuster = nullptr;
    TFloatInput* FIVichyDrehung = nullptr;
    QTabWidget* PCVichyStripes = nullptr;
    QWidget* TSVichyHStreifen = nullptr;
    QWidget* TSVichyVStreifen = nullptr;
    TStripeRows* SBVichyStripesH = nullptr;
    TStripeRows* SBVichyStripesV = nullptr;
    QPushButton* BtnVichyHAdd = nullptr;
    QPushButton* BtnVichyAddV = nullptr;

private:
    TPatternVichy* Vichy() const;
    // The stripe tabs the kind uses.
    void ShowStripeTabs();
};

class TTartanPage : public TPatternRowsPage
{
public:
    explicit TTartanPage(QWidget* Parent = nullptr);
    ~TTartanPage() override;

    void LoadPattern(TPatternBasic& Pattern) override;

    TFloatInput* FITartanAngle = nullptr;
    QTabWidget* PCTartanBands = nullptr;
    QWidget* TSTartanBandNew = nullptr;
    const std::vector<TFraFuellungTartanBand*>& Bands() const { return FBands; }

private:
    TPatternTartan* Tartan() const;
    void RebuildBands();
    TFraFuellungTartanBand* AddBandPage(int Index);
    void ReloadBands();
    void AskForNewBand();
    void DeleteBand(int Index);

    std::unique_ptr<TExtDialog> FDlgDeleteTartanBand;
    std::vector<TFraFuellungTartanBand*> FBands;
    int FLastBandPage = 0;
    bool FBuilding = false;
};
