// The quantity-text field's property dialog ("Eigenschaften des
// Mengentextes:"): running text typed and formatted in a rich edit with its
// tool bar (styles, colours, alignment, lists, font dialog, size, special
// characters) and its paragraph ruler (indents, tab stops with leaders),
// the vertical alignment of the text in the field; then outline and fill,
// shadow, and position and size, in the framework of TFramePagesDialog. Typing
// repaints the page view once, 500 ms after the last keystroke.
#pragma once

#include "dialogs/fields/FramePagesDialog.h"

class QComboBox;
class QScrollArea;
class QToolBar;
class QToolButton;
class TDataComboBox;
class TFeldMengenText;
class TMyRichEdit;
class TRichParaFormat;

class TDlgFeldMengenText : public TFramePagesDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldMengenText(QWidget* Parent = nullptr);
    ~TDlgFeldMengenText() override;

    // Pages of PageControl1.
    enum { pgTextInfos, pgRahmenFuellung, pgSchatten, pgLageGroesse };

    QWidget* TSTextInfos = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* TBFett = nullptr;
    QToolButton* TBKursiv = nullptr;
    QToolButton* TBUnterstr = nullptr;
    QToolButton* TBFarbe = nullptr;
    QToolButton* TBHgFarbe = nullptr;
    QToolButton* TBLinks = nullptr;
    QToolButton* TBZentriert = nullptr;
    QToolButton* TBRechts = nullptr;
    QToolButton* TBBlock = nullptr;
    QToolButton* TBBullet = nullptr;
    QToolButton* TBNummern = nullptr;
    QToolButton* TBSchrift = nullptr;
    QComboBox* CBSize = nullptr;
    QToolButton* TBSonderzeichen = nullptr;
    QToolButton* TBSymbol = nullptr;
    TRichParaFormat* RPFText = nullptr;
    QScrollArea* SBMengenText = nullptr;
    TMyRichEdit* REText = nullptr;
    TDataComboBox* CBVertAusrichtung = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    void TakeDelayedEdit() override;
    bool InputFitsField() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TFeldMengenText* Mengen() const;
    // The editor's text goes into the field.
    void StoreText();
    // A tool-bar command changed the selection's format: the field takes
    // the text and the page view shows it.
    void Formatted();
    void UpdateCharButtons();
    void UpdateParaButtons();
    void KeepCaretInView();
    // The editor breaks its lines at the width of the field's content.
    void UpdateTextWidth();
    // The selection takes the size Text names (8 when it names none).
    void SizeChosen(const QString& Text);
    void StyleClicked(QToolButton* Button, int Style);
    void AlignmentClicked(QToolButton* Button);
    void NumberingClicked(QToolButton* Button);
    void ChooseColour(bool Background);
    void OpenFontDialog();
    void InsertCharacter(bool Symbols);

    // True while the buttons are set from the editor.
    bool FUpdating = false;
    // The field's text is beyond what the reader takes: the editor shows why
    // and the field keeps its text.
    bool FTextTooLarge = false;
    // The editor's text changed since the field took it last.
    bool FTextPending = false;
    // The size box's text was typed since the last size was set.
    bool FSizeTyped = false;
    QString FSizeText;

    TAreaTextPages FAreaPages;
};
