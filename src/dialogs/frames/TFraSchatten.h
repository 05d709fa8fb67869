// The shadow frame, the page "Feldschatten" of the field dialogs: the kind
// of a field's shadow or outline effect (none, shadow, glow, fade to
// transparent), its width, direction and colours. Every change is written
// straight into the bound shadow and then reported through OnChange.
#pragma once

#include "platform/gdiplus/GPTypes.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class TExtDialog;
class TFeldSchatten;
class TFloatInput;
class TImgSpeedBtn;
class TMyImageList;
class TVarnColorBox;

class TFraSchatten : public QWidget
{
    Q_OBJECT

public:
    explicit TFraSchatten(QWidget* Parent = nullptr);
    ~TFraSchatten() override;

    // Binds the frame to Shadow (not owned) and shows it; no OnChange.
    void LoadShadow(TFeldSchatten* Shadow);

    QComboBox* CBSchattenArt = nullptr;
    QLabel* LbArt = nullptr;
    QGroupBox* GBSchattenArt = nullptr;
    TFloatInput* FIBreite = nullptr;
    QGroupBox* GBSchatten = nullptr;
    TImgSpeedBtn* BtnSchattenUR = nullptr;
    TImgSpeedBtn* BtnSchattenUL = nullptr;
    TImgSpeedBtn* BtnSchattenOL = nullptr;
    TImgSpeedBtn* BtnSchattenOR = nullptr;
    TVarnColorBox* CBSchattenFarbe = nullptr;
    QCheckBox* CBHarterSchatten = nullptr;
    QGroupBox* GBGluehen = nullptr;
    TVarnColorBox* CBGluehFarbe = nullptr;
    QGroupBox* GBVerlauf = nullptr;
    TVarnColorBox* CBVerlaufFarbe = nullptr;
    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }

    // After every change written into the shadow (sender = the frame).
    std::function<void(QObject* Sender)> OnChange;

private:
    void EnableByKind();
    void ColourChanged(TVarnColorBox* Box, ARGB TFeldSchatten::*Member);
    void DoChange();
    TImgSpeedBtn* DirectionButton(int Direction) const;

    TFeldSchatten* FShadow = nullptr;
    TMyImageList* ILSchatten = nullptr;
    std::unique_ptr<TExtDialog> FMsgRangeError;
    bool FLoading = false;
};
