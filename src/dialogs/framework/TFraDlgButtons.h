// The button bar of the field property dialogs: a column 33 pixels wide at
// the dialog's right edge with four corner buttons (the dialog jumps into a
// corner of the screen's work area), then preview, apply and reset, after a
// gap accept and discard, and help at the bottom. The buttons report action
// codes through OnAction; accept and discard also end the dialog with the
// modal result 6 or 7.
#pragma once

#include <QWidget>

#include <functional>

class TImgSpeedBtn;

// The action codes of the bar.
enum TDlgButtonAction : int
{
    daVorschau = 0,
    daZuweisen = 1,
    daReset = 2,
    daUebernehmen = 3,
    daVerwerfen = 4,
    daHilfe = 5,
};

class TFraDlgButtons : public QWidget
{
    Q_OBJECT

public:
    explicit TFraDlgButtons(QWidget* Parent = nullptr);

    // Apply, reset and accept follow Enabled; preview is enabled only while
    // the dialogs do not repaint on their own (DlgAutoUpdate off).
    void SetState(bool Enabled);

    QWidget* PnButtons = nullptr;
    TImgSpeedBtn* BtnTopLeft = nullptr;
    TImgSpeedBtn* BtnTopRight = nullptr;
    TImgSpeedBtn* BtnButtomLeft = nullptr;
    TImgSpeedBtn* BtnButtonRight = nullptr;
    TImgSpeedBtn* BtnVorschau = nullptr;
    TImgSpeedBtn* BtnZuweisen = nullptr;
    TImgSpeedBtn* BtnReset = nullptr;
    TImgSpeedBtn* BtnUebernehmen = nullptr;
    TImgSpeedBtn* BtnVerwerfen = nullptr;
    TImgSpeedBtn* BtnHilfe = nullptr;

    // (sender, code); accept and discard have set the modal result already.
    std::function<void(QObject* Sender, int Code)> OnAction;
    // Ends the dialog with a modal result (6 accept, 7 discard).
    std::function<void(int Result)> OnModalResult;

private:
    void MoveToCorner(bool Right, bool Bottom);
    void Action(int Code);
};
