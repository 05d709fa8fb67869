// The compact fill frame: a live preview of one fill, switched on and off
// by the check box in the frame's caption. The fill is chosen here as a
// colour or a two-colour gradient of the fill's first layer; a first layer
// of another kind (picture, texture, hatch) is kept until the user chooses a
// colour or gradient. The frame edits the fill it is given in place; a host
// that can cancel hands it a copy and then stores or discards it.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class TColorBlend;
class TFillInfo;
class TLayoutBereich;
class TVarnCheckPanel;

class TFraFuellung3 : public QWidget
{
    Q_OBJECT

public:
    explicit TFraFuellung3(QWidget* Parent = nullptr);
    ~TFraFuellung3() override;

    // Binds the frame to Fill (not owned) and shows it; no OnChange.
    void LoadFill(TFillInfo* Fill, bool Flag, void* Owner = nullptr);
    // Binds the frame to a fill it owns (a copy the host may store or
    // discard).
    void LoadFillCopy(std::unique_ptr<TFillInfo> Fill, void* Owner = nullptr);
    // The owned fill goes to the area, which frees its previous fill.
    void StoreFill(TLayoutBereich& Bereich);
    // Frees the owned fill and forgets it.
    void DiscardFill();
    void SetFrameEnabled(bool Enabled);
    void SetCaption(const QString& Caption);

    TFillInfo* Fill() const { return FFill; }
    TVarnCheckPanel* CPFuellung = nullptr;
    QWidget* PBPreview = nullptr;
    TColorBlend* CBFarben = nullptr;

    // After every change of the fill made through the frame.
    std::function<void(QObject* Sender)> OnChange;

private:
    void ShowFill();
    void CheckedChanged();
    void BlendChanged();
    void DoChange();

    TFillInfo* FFill = nullptr;
    std::unique_ptr<TFillInfo> FOwned;
    void* FOwner = nullptr;
    bool FFlag = true;
    bool FLoading = false;
};
