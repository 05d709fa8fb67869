// The position and size frame, the page "Lage + Größe des Feldes" of almost
// every field dialog: anchor kind and offset both ways, the field's area,
// automatic or fixed width and height, rotation, the text's distance from
// the border and the fixed flag. Lengths are shown in millimetres with one
// decimal and handed on in tenths of a millimetre. The frame reports each
// change through its events; the host writes into the field with the store
// operations.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TExtDialog;
class TFeldBasis;
class TFeldBereich;
class TFloatInput;

class TFraLageGroesse : public QWidget
{
    Q_OBJECT

public:
    explicit TFraLageGroesse(QWidget* Parent = nullptr);
    ~TFraLageGroesse() override;

    // Fills the frame from the field; LockSize disables the four
    // automatic/fixed buttons.
    void LoadFromField(TFeldBasis* Feld, bool LockSize);
    // Writes everything into the field.
    void StoreToField(TFeldBasis* Feld) const;
    // Width, height and the two automatic flags only.
    void StoreSize(TFeldBasis* Feld) const;
    // The two anchor kinds and the offsets only.
    void StorePosition(TFeldBasis* Feld) const;
    // The host enables or disables the height (fields whose height follows
    // their width).
    void SetHeightEnabled(bool Enabled);

    void ComputeAutoSize();
    void UpdateAutoSize();
    float AutoWidth() const { return FAutoWidth; }
    float AutoHeight() const { return FAutoHeight; }
    int HorzKind() const { return FHKind; }
    int VertKind() const { return FVKind; }

    QGroupBox* GBPosition = nullptr;
    QGroupBox* GBGroesse = nullptr;
    QComboBox* CBRelHPos = nullptr;
    QComboBox* CBRelVPos = nullptr;
    TFloatInput* FIPosX = nullptr;
    TFloatInput* FIPosY = nullptr;
    QComboBox* CBBereich = nullptr;
    QWidget* PnDrehung = nullptr;
    TFloatInput* FIDrehung = nullptr;
    QPushButton* BtnGrad[6] = {};
    QWidget* PnBreite = nullptr;
    QRadioButton* RBAutoBreite = nullptr;
    QRadioButton* RBFesteBreite = nullptr;
    QWidget* PnWidth = nullptr;
    TFloatInput* FIWidth = nullptr;
    QWidget* PnHoehe = nullptr;
    QRadioButton* RBAutoHoehe = nullptr;
    QRadioButton* RBFesteHoehe = nullptr;
    QWidget* PnHeight = nullptr;
    TFloatInput* FIHeight = nullptr;
    QWidget* PnAbstand = nullptr;
    TFloatInput* FIAbstand = nullptr;
    QCheckBox* CBFixiert = nullptr;
    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }

    std::function<void(QObject* Sender)> OnTextInput;
    std::function<void(QObject* Sender, TFeldBereich* Bereich)> OnBereichChange;
    std::function<void(QObject* Sender, float Abstand)> OnAbstandChange;
    std::function<void(QObject* Sender, float Angle)> OnAngleChange;
    std::function<void(QObject* Sender)> OnSizeChange;
    std::function<void(QObject* Sender)> OnPositionChange;

private:
    void SetXRange();
    void SetYRange();
    void HorzKindChosen();
    void VertKindChosen();
    void AutoWidthClicked();
    void AutoHeightClicked();
    void FixedWidthClicked();
    void FixedHeightClicked();
    void BereichChosen();
    void TextInput();
    void Fire(const std::function<void(QObject*)>& Event);

    TFeldBasis* FFeld = nullptr;
    QPointF FOrigin;
    QRectF FContent;
    float FAreaWidth = 0;
    float FAreaHeight = 0;
    int FHKind = 0;
    int FVKind = 0;
    float FAutoWidth = 0;
    float FAutoHeight = 0;
    bool FLoading = false;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};
