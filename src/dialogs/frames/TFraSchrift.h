// The font frame: whether an object follows the font of the level above it
// ("wie Bereich") or has its own ("wie angegeben:"), and the own font's
// family, style, size in points, colour, underline and strike-out, with a
// sample of the font in effect. The frame edits the object's font in place
// and reports every change through OnChange.
#pragma once

#include "text/TFontInfo.h"

#include <QGroupBox>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class TFloatInput;
class TVarnColorBox;

class TFraSchrift : public QGroupBox
{
    Q_OBJECT

public:
    explicit TFraSchrift(QWidget* Parent = nullptr);

    // Binds the frame to the object's font (edited in place) and the font of
    // the level above (only read), and shows the one in effect. An empty
    // caption keeps the previous one.
    void LoadFont(TFontInfo* FeldFont, const TFontInfo* BereichFont, bool UseAreaFont, const QString& Sample,
                  const QString& Caption = QString());
    // Captions of the follow choice and of the take-over button.
    void SetParentCaptions(const QString& Follow, const QString& TakeOver);

    // True while the font of the level above is followed.
    bool UseAreaFont = true;

    QRadioButton* RBFontParent = nullptr;
    QRadioButton* RBFontDefined = nullptr;
    QPushButton* BtnBereich = nullptr;
    QWidget* PnFontInfos = nullptr;
    QComboBox* CBFontName = nullptr;
    QComboBox* CBFontStyle = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TVarnColorBox* CBFontColor = nullptr;
    QCheckBox* CBUnderline = nullptr;
    QCheckBox* CBStrikeOut = nullptr;
    QWidget* PBVorschau = nullptr;

    std::function<void(QObject* Sender)> OnChange;

    // The font in effect as the sample shows it.
    const TFontInfo& PreviewFont() const { return FPreview; }
    QString Prompt() const { return FCaption; }

private:
    void ShowFont(const TFontInfo& Font);
    void ModeClicked();
    void TakeOverParent();
    void ControlsChanged();
    void DoChange();

    TFontInfo* FFeldFont = nullptr;
    const TFontInfo* FBereichFont = nullptr;
    TFontInfo FPreview;
    QString FSample;
    QString FCaption;
    bool FLoading = false;
};
