// One row of the outline frame's "Überlagerte Linien" page: the colour,
// position and width of one compound stripe, with buttons that move it up
// or down in the list or delete it. The row writes colour, position and
// width into its stripe; moving and deleting are done by the host.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class TExtDialog;
class TImgSpeedBtn;
class TIntInput;
class TMultiLineInfo;
class TVarnColorBox;

class TFraMultiLine : public QWidget
{
    Q_OBJECT

public:
    explicit TFraMultiLine(QWidget* Parent = nullptr);
    ~TFraMultiLine() override;

    // Binds the row to Stripe, the Index-th of Count stripes.
    void LoadLine(TMultiLineInfo* Stripe, int Index, int Count);
    // Enables the row; up, down and delete only where they can act.
    void SetEnabled(bool Enabled);
    int Index() const { return FIndex; }

    QWidget* PnMultiLine = nullptr;
    TVarnColorBox* CBLineColor = nullptr;
    TIntInput* IILinePos = nullptr;
    TIntInput* IILineWidth = nullptr;
    TImgSpeedBtn* BtnMoveUp = nullptr;
    TImgSpeedBtn* BtnMoveDown = nullptr;
    TImgSpeedBtn* BtnDelete = nullptr;

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender, int Index)> OnDelete;
    std::function<void(QObject* Sender, int Index)> OnMoveUp;
    std::function<void(QObject* Sender, int Index)> OnMoveDown;

private:
    void UpdateButtons();
    void DoChange();

    TMultiLineInfo* FStripe = nullptr;
    int FIndex = 0;
    int FCount = 1;
    bool FLoading = false;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};
