// The text layout frame: the direction or layout mode of a field's text
// (normal, turned, rotated, stacked, circular, along a curve, filling or
// deforming into the shape), the horizontal and vertical alignment in the
// new and the old scheme, word wrap, and the extra settings of circular
// text, path text and repeated text. It edits the field's TTextInfo in place
// and reports every change through OnChange.
#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class TDataComboBox;
class TFloatInput;
class TImgSpeedBtn;
class TTextInfo;
class TVarnCheckPanel;

// Option bits of LoadTextInfo and DisableModes.
enum : int {
    tioArc = 0x20,       // circular text is offered
    tioPath = 0x40,      // path text is offered
    tioFillShape = 0x80, // filling the shape is offered
    tioTall = 0x100,     // tall layout: "Text wird der Form angepasst" is seen
    tioPlainAlign = 0x200, // only the horizontal and vertical alignment: no
                           // choice of scheme, no word wrap
};

class TFraTextInfos : public QWidget
{
    Q_OBJECT

public:
    explicit TFraTextInfos(QWidget* Parent = nullptr);

    void LoadTextInfo(TTextInfo* TextInfo, int Options);
    // The field's current text: the choices that need a single line follow it.
    void SetText(const QString& Text);
    // Disables circular (0x20), path (0x40) and shape-filling (0x80) text;
    // enables each whose bit is not set.
    void DisableModes(int Options);

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnTextInput;
    std::function<void(QObject* Sender, QWidget* Control, QString& Hint)> OnHintText;
    // Replaces the special-character picker of the separator edit: answers
    // the character to insert (empty when cancelled).
    std::function<QString(const QString& FontName)> OnPickCharacter;

    QGroupBox* GBRichtung = nullptr;
    // RBRichtNormal .. RBRichtDeformieren, by layout mode 0..8.
    std::array<QRadioButton*, 9> RBRichtung{};
    QWidget* PnGedreht = nullptr;
    TFloatInput* FIGedreht = nullptr;
    QTabWidget* PCAusrichtung = nullptr;
    TDataComboBox* CBNHorzAusrichtung = nullptr;
    TDataComboBox* CBNVertAusrichtung = nullptr;
    QCheckBox* CBVarCharWidth = nullptr;
    QCheckBox* CBTextFill = nullptr;
    QCheckBox* CBAddDescent = nullptr;
    TDataComboBox* CBAHorzAusrichtung = nullptr;
    QLabel* LbVertAusrichtung = nullptr;
    TDataComboBox* CBAVertAusrichtung = nullptr;
    QRadioButton* RBAbschneiden = nullptr;
    QRadioButton* RBUmbrechen = nullptr;
    QStackedWidget* PCTextRichtung = nullptr;
    QGroupBox* GBKreis = nullptr;
    QRadioButton* RBHalbOben = nullptr;
    QRadioButton* RBHalbUnten = nullptr;
    QRadioButton* RBVollkreis = nullptr;
    QWidget* PnVollkreis = nullptr;
    TFloatInput* FIVonWinkel = nullptr;
    TFloatInput* FIBisWinkel = nullptr;
    QRadioButton* RBNormal = nullptr;
    QRadioButton* RBUmgekehrt = nullptr;
    TDataComboBox* CBTextPfadTyp = nullptr;
    QCheckBox* CBRotateChars = nullptr;
    TVarnCheckPanel* CPTextFuellung = nullptr;
    QLineEdit* EdtLFChars = nullptr;
    TImgSpeedBtn* BtnSonderzeichen = nullptr;

    // Pages of PCTextRichtung.
    enum { pgEmpty = 0, pgArc = 1, pgPath = 2, pgRepeat = 3 };

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UpdateModePages();
    void UpdateSingleLineModes();
    void ModeClicked(int Mode);
    void DoChange();
    // Runs Change on the text layout and reports it, unless loading.
    void Edit(const std::function<void(TTextInfo&)>& Change);

    TTextInfo* FInfo = nullptr;
    QGroupBox* FOldAlignGroup = nullptr;
    QGroupBox* FWrapGroup = nullptr;
    bool FPlainAlign = false;
    QString FText;
    bool FLoading = false;
};
