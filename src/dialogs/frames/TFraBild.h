// The picture frame of the picture field dialog: the button that opens the
// picture choice and the vignette of the field's picture (a soft fade of its
// edges towards white, black, a colour or the background): on or off,
// transparency and opacity, the fade colour, the vignette's shape and the
// width of the fade. The frame edits the picture in place and reports every
// stored change through OnChange; typed values reach the picture only once
// they lie in their range, and the page view follows 500 ms after the last
// keystroke.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTimer;
class TBildBasis;
class TExtDialog;
class TIntInput;
class TVarnColorBox;

class TFraBild : public QWidget
{
    Q_OBJECT

public:
    explicit TFraBild(QWidget* Parent = nullptr);
    ~TFraBild() override;

    // Binds the frame to the picture (not owned) and fills the controls.
    void LoadPicture(TBildBasis* Picture);
    // With Rebuild the picture's processed bitmap is made again; then
    // OnChange.
    void PictureChanged(bool Rebuild);

    TBildBasis* Picture() const { return FPicture; }

    // The vignette shapes in list order (gradient kinds).
    static const QList<int>& VignetteShapes();

    QPushButton* BtnBild = nullptr;
    QCheckBox* CBVignette = nullptr;
    QWidget* PnVignette = nullptr;
    TIntInput* IITransparenz = nullptr;
    TIntInput* IIDeckung = nullptr;
    QRadioButton* RBWeiss = nullptr;
    QRadioButton* RBSchwarz = nullptr;
    QRadioButton* RBFarbe = nullptr;
    QRadioButton* RBHintergrund = nullptr;
    TVarnColorBox* CBFarbe = nullptr;
    QComboBox* CBVerlauf = nullptr;
    QGroupBox* GBVerlauf = nullptr;
    QRadioButton* RBVerlGleich = nullptr;
    QRadioButton* RBVerlAnders = nullptr;
    QWidget* PnVerlGleich = nullptr;
    QWidget* PnVerlAnders = nullptr;
    TIntInput* IIVerlGleich = nullptr;
    TIntInput* IIVerlHorz = nullptr;
    TIntInput* IIVerlVert = nullptr;
    QTimer* Timer1 = nullptr;

    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }

    // The picture choice behind "Bild-Infos": true when the picture changed.
    // A picture it takes is loaded with its effects applied (as every
    // picture load ends), so the frame does not rebuild it once more.
    std::function<bool(QObject* Sender)> OnBildDialog;
    // After every stored change of the picture.
    std::function<void(QObject* Sender)> OnChange;
    // While a value is being typed.
    std::function<void(QObject* Sender)> OnTextInput;

private:
    // What each number input stores.
    void StoreInput(TIntInput* Input);
    void FadeKindClicked(int Kind);
    void PnVignetteChange();
    void GBVerlaufChange();
    void UpdateWidthGroup();
    void TimerFired();

    TBildBasis* FPicture = nullptr;
    TIntInput* FTyped = nullptr;
    bool FLoading = false;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};
