// The compact fill frame: a live preview of one fill, switched on and off
// by the check box in the frame's caption, with a button (or a double click
// on the preview) that opens the fill dialog on it. The frame edits the
// fill it is given in place; a host that can cancel hands it a copy and
// then stores or discards it.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class TFillInfo;
class TImgSpeedBtn;
class TLayoutBereich;
class TVarnCheckPanel;

class TFraFuellung3 : public QWidget
{
    Q_OBJECT

public:
    // The fill dialog: edits Fill in place and answers whether the user
    // confirmed; Owner is handed on from LoadFill.
    using TFillDialog = std::function<bool(TFillInfo& Fill, void* Owner, QWidget* Parent)>;
    // The program's fill dialog registers itself here; until it does, the
    // frame offers the colours and the gradient of the fill's first layer.
    static TFillDialog& FillDialog();

    explicit TFraFuellung3(QWidget* Parent = nullptr);
    ~TFraFuellung3() override;

    // Binds the frame to Fill (not owned) and shows it; no OnChange. Flag
    // is kept for the host.
    void LoadFill(TFillInfo* Fill, bool Flag, void* Owner = nullptr);
    // Binds the frame to a fill it owns (a copy the host may store or
    // discard).
    void LoadFillCopy(std::unique_ptr<TFillInfo> Fill, void* Owner = nullptr);
    // The owned fill goes to the area, which frees its previous fill.
    void StoreFill(TLayoutBereich& Bereich);
    // Frees the owned fill and forgets it.
    void DiscardFill();
    void SetEnabled(bool Enabled);
    void SetCaption(const QString& Caption);
    // Opens the fill dialog on the bound fill, as the button does.
    void EditFill();

    TFillInfo* Fill() const { return FFill; }
    bool Flag() const { return FFlag; }
    TVarnCheckPanel* CPFuellung = nullptr;
    QWidget* PBPreview = nullptr;
    TImgSpeedBtn* BtnFuellung = nullptr;

    // After every change of the fill made through the frame.
    std::function<void(QObject* Sender)> OnChange;

private:
    void ShowFill();
    void CheckedChanged();
    void DoChange();

    TFillInfo* FFill = nullptr;
    std::unique_ptr<TFillInfo> FOwned;
    void* FOwner = nullptr;
    bool FFlag = true;
    bool FLoading = false;
};
