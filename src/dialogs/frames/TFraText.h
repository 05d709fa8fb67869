// The text entry frame: the memo in which a text-bearing field's text is
// typed, with a row of buttons for another font, the plain, bold and italic
// styles, special characters and symbols, the conditional hyphen and the
// return to the area's font. Typing goes into the field at once; a one-shot
// timer reports the change 500 ms after the last keystroke. Every font
// change reloads the font frame of the same dialog, and the text layout
// frame is told the text so that its single-line choices follow it.
#pragma once

#include <QGroupBox>

#include <functional>

class QTimer;
class TFeldTextBasis;
class TFraSchrift;
class TFraTextInfos;
class TImgSpeedBtn;
class TTextMemo;

class TFraText : public QGroupBox
{
    Q_OBJECT

public:
    explicit TFraText(QWidget* Parent = nullptr);

    // Binds the frame to the field and the two frames it keeps in step (not
    // owned; either frame may be missing) and shows the field's text and
    // alignment, the style buttons and the memo font. Reports no change.
    void LoadText(TFeldTextBasis* Feld, TFraSchrift* FontFrame, TFraTextInfos* LayoutFrame);
    // Forgets the field (the host's opening ended); a pending report is
    // dropped.
    void Unbind();
    // The field's text layout changed: the memo follows its horizontal
    // alignment.
    void UpdateAlignment();

    // The field's cached text outlines go, then OnChange.
    void DoChange();
    // Bold is offered when the family of the font in effect has a regular
    // and a bold face, italic when it has an italic or bold italic face; the
    // buttons show the style bits of the font in effect.
    void UpdateStyleButtons();
    // The memo shows a symbol font in that font, everything else in Arial.
    void UpdateMemoFont();
    // The special-character picker on the font in effect; Symbols starts it
    // on the symbol fonts.
    void InsertSpecialChar(bool Symbols);
    // Runs a change report still waiting for its timer now.
    void FlushChange();

    QWidget* PnSchrift = nullptr;
    TImgSpeedBtn* BtnFSSchrift = nullptr;
    TImgSpeedBtn* BtnFSNormal = nullptr;
    TImgSpeedBtn* BtnFSFett = nullptr;
    TImgSpeedBtn* BtnFSKursiv = nullptr;
    TImgSpeedBtn* BtnFSUnterstrichen = nullptr;
    TImgSpeedBtn* BtnFSDurchgestrichen = nullptr;
    TImgSpeedBtn* BtnFSSonderzeichen = nullptr;
    TImgSpeedBtn* BtnFSSymbole = nullptr;
    TImgSpeedBtn* BtnFSBereichSchrift = nullptr;
    TImgSpeedBtn* BtnTrennstelle = nullptr;
    TTextMemo* MmText = nullptr;
    QTimer* Timer1 = nullptr;

    // After every change of the field made through the frame; typing
    // reports once, when the timer fires.
    std::function<void(QObject* Sender)> OnChange;
    // A key changed the text (already in the field; OnChange follows).
    std::function<void(QObject* Sender)> OnTextInput;

    TFeldTextBasis* Feld() const { return FFeld; }
    const QString& MemoFontName() const { return FMemoFontName; }

private:
    // The font-change pattern: the field follows the area (AreaFont) or its
    // own font, which Change edits; the font frame is reloaded, the change
    // reported and the buttons (and with MemoFont the memo font) refreshed.
    void ChangeFont(bool AreaFont, const std::function<void()>& Change, bool MemoFont);
    void ChooseFont();
    void StyleClicked(TImgSpeedBtn* Button);
    void ReloadFontFrame();
    void TextEdited();
    void TimerFired();

    TFeldTextBasis* FFeld = nullptr;
    TFraSchrift* FFontFrame = nullptr;
    TFraTextInfos* FLayoutFrame = nullptr;
    QString FMemoFontName;
    bool FLoading = false;
};
