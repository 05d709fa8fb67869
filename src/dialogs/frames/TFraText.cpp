/*
 * Edits a field's text in a memo and its font through a row of tool buttons. Typed text goes into
 * the field at once, while the report through DoChange waits for a pause in typing, timed by
 * Timer1. Font commands mostly pass through ChangeFont, which chooses between the field's own font
 * and the area font, then refreshes the font frame, the listeners and the buttons. LoadText must
 * bind a field first; without one, or after Unbind, the editing handlers return early. FLoading
 * keeps the memo's own loading from counting as typing.
 */
#include "dialogs/frames/TFraText.h"

#include "controls/ButtonPictures.h"
#include "controls/ImageButtons.h"
#include "dialogs/frames/TDlgSchriften.h"
#include "dialogs/frames/TDlgSonderzeichen.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldTextBasis.h"
#include "foundation/messages/ButtonKinds.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "text/TFontInfo.h"
#include "text/TTextInfo.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A button of the tool row showing a letter or sign in its own style.
TImgSpeedBtn* TextToolButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint,
                         int Group = 0, std::function<void(QFont&)> Style = {})
{
    auto* Button = new TImgSpeedBtn(Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->SetCaption(Caption);
    Button->setToolTip(Hint);
    Button->setFixedSize(26, 24);
    // The style buttons use groups 1 to 4, one button each, so bold and italic can be down
    // together; AllowAllUp lets a lone button of a group be released again.
    if (Group) {
        Button->SetGroupIndex(Group);
        Button->SetAllowAllUp(true);
    }
    if (Style) {
        QFont Font = Button->font();
        Style(Font);
        Button->setFont(Font);
    }
    return Button;
}

} // namespace

TFraText::TFraText(QWidget* Parent) : QGroupBox(Parent)
{
    setObjectName(QStringLiteral("FraText"));
    setTitle(QStringLiteral(" Text: "));

    PnSchrift = new QWidget(this);
    PnSchrift->setObjectName(QStringLiteral("PnSchrift"));
    BtnFSSchrift = new TImgSpeedBtn(PnSchrift);
    BtnFSSchrift->setObjectName(QStringLiteral("BtnFSSchrift"));
    BtnFSSchrift->SetEnabledImages(&DefaultImages18(true));
    BtnFSSchrift->SetEnabledIndex(bkFont - 1);
    BtnFSSchrift->setFixedSize(26, 24);
    BtnFSSchrift->setToolTip(QStringLiteral("Andere Schrift"));
    BtnFSNormal = TextToolButton(PnSchrift, "BtnFSNormal", QStringLiteral("N"), QStringLiteral("Normal"));
    BtnFSFett = TextToolButton(PnSchrift, "BtnFSFett", QStringLiteral("F"), QStringLiteral("Fett"), 1,
                           [](QFont& F) { F.setBold(true); });
    BtnFSKursiv = TextToolButton(PnSchrift, "BtnFSKursiv", QStringLiteral("K"), QStringLiteral("Kursiv"), 2,
                             [](QFont& F) { F.setItalic(true); });
    BtnFSUnterstrichen = TextToolButton(PnSchrift, "BtnFSUnterstrichen", QStringLiteral("U"),
                                    QStringLiteral("Unterstrichen"), 3, [](QFont& F) { F.setUnderline(true); });
    BtnFSDurchgestrichen = TextToolButton(PnSchrift, "BtnFSDurchgestrichen", QStringLiteral("D"),
                                      QStringLiteral("Durchgestrichen"), 4, [](QFont& F) { F.setStrikeOut(true); });
    // Hidden, but still connected and kept up to date by UpdateStyleButtons.
    BtnFSUnterstrichen->setVisible(false);
    BtnFSDurchgestrichen->setVisible(false);
    BtnFSSonderzeichen = TextToolButton(PnSchrift, "BtnFSSonderzeichen", QStringLiteral("Ω"),
                                    QStringLiteral("Sonderzeichen auswählen ..."));
    BtnFSSymbole = TextToolButton(PnSchrift, "BtnFSSymbole", QStringLiteral("☺"), QStringLiteral("Symbol auswählen ..."));
    BtnFSBereichSchrift = TextToolButton(PnSchrift, "BtnFSBereichSchrift", QStringLiteral("B"),
                                     QStringLiteral("Auf Bereichsschrift zurücksetzten"));
    BtnTrennstelle = TextToolButton(PnSchrift, "BtnTrennstelle", QStringLiteral("-¦"),
                                QStringLiteral("Fügt einen bedingten Trennstrich ein\n(Strg-Bindestrich)"));

    auto* Tools = new QHBoxLayout(PnSchrift);
    Tools->setContentsMargins(0, 0, 0, 0);
    Tools->setSpacing(2);
    Tools->addWidget(BtnFSSchrift);
    Tools->addSpacing(6);
    for (TImgSpeedBtn* B : {BtnFSNormal, BtnFSFett, BtnFSKursiv, BtnFSUnterstrichen, BtnFSDurchgestrichen})
        Tools->addWidget(B);
    Tools->addSpacing(6);
    Tools->addWidget(BtnFSSonderzeichen);
    Tools->addWidget(BtnFSSymbole);
    Tools->addWidget(BtnTrennstelle);
    Tools->addSpacing(6);
    Tools->addWidget(BtnFSBereichSchrift);
    Tools->addStretch(1);

    MmText = new TTextMemo(this);
    MmText->SetPrompt(QStringLiteral("Geben Sie hier den Text ein,\nder innerhalb der Form erscheinen soll."));
    MmText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MmText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Single shot with 500 ms: TextEdited restarts it on each edit, so a burst of typing leads to
    // one report after the last key.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);

    auto* Column = new QVBoxLayout(this);
    Column->addWidget(PnSchrift);
    Column->addWidget(MmText, 1);

    connect(MmText, &TLongTextEdit::textChanged, this, &TFraText::TextEdited);
    connect(Timer1, &QTimer::timeout, this, &TFraText::TimerFired);
    connect(BtnFSSchrift, &TCustomSpeedBtn::Clicked, this, &TFraText::ChooseFont);
    connect(BtnFSNormal, &TCustomSpeedBtn::Clicked, this, [this] {
        ChangeFont(
            false,
            [this] {
                TFontInfo& Own = *FFeld->Font;
                // Bold is left alone when its button is disabled, which is the case for a font
                // lacking either a regular or a bold face. Clearing it could ask for a face the
                // font does not have.
                if (BtnFSFett->isEnabled())
                    Own.SetBold(false);
                Own.SetItalic(false);
                Own.SetUnderline(false);
                Own.SetStrikeout(false);
            },
            false);
    });
    for (TImgSpeedBtn* B : {BtnFSFett, BtnFSKursiv, BtnFSUnterstrichen, BtnFSDurchgestrichen})
        connect(B, &TCustomSpeedBtn::Clicked, this, [this, B] { StyleClicked(B); });
    // An empty change leaves the field's own font untouched and only switches to the area font.
    // The memo font is refreshed too, since the family may differ.
    connect(BtnFSBereichSchrift, &TCustomSpeedBtn::Clicked, this, [this] { ChangeFont(true, {}, true); });
    connect(BtnFSSonderzeichen, &TCustomSpeedBtn::Clicked, this, [this] { InsertSpecialChar(false); });
    connect(BtnFSSymbole, &TCustomSpeedBtn::Clicked, this, [this] { InsertSpecialChar(true); });
    connect(BtnTrennstelle, &TCustomSpeedBtn::Clicked, this, [this] {
        MmText->InsertSoftHyphen();
        // The click may have moved the focus; this lets typing go on in the memo.
        MmText->setFocus();
    });
}

// Feld must not be null, as its text is read here. A pending report for the previous field is
// dropped, though its text is already stored there; call FlushChange first if that report is still
// needed.
void TFraText::LoadText(TFeldTextBasis* Feld, TFraSchrift* FontFrame, TFraTextInfos* LayoutFrame)
{
    Timer1->stop();
    FFeld = Feld;
    FFontFrame = FontFrame;
    FLayoutFrame = LayoutFrame;
    // Filling the memo can emit textChanged, and TextEdited would then write the text back and
    // start the timer.
    FLoading = true;
    MmText->SetFieldText(Feld->Text);
    FLoading = false;
    UpdateAlignment();
    UpdateStyleButtons();
    UpdateMemoFont();
}

// Also drops a pending report, so the timer cannot fire for a field that is no longer bound.
void TFraText::Unbind()
{
    Timer1->stop();
    FFeld = nullptr;
}

void TFraText::UpdateAlignment()
{
    // The layout's alignment counts 0 left, 1 right, 2 centre, as the
    // memo's does.
    if (FFeld && FFeld->TextInfo)
        MmText->SetAlignment(TAlignment(FFeld->TextInfo->GetStringAlignment()));
}

void TFraText::DoChange()
{
    if (!FFeld)
        return;
    // The field hears of the change before the listeners do, so OnChange runs after the field's
    // own handling.
    FFeld->TextChanged();
    if (OnChange)
        OnChange(this);
}

// Delivers a waiting report now instead of after the pause. With no timer running nothing is
// pending and nothing is reported.
void TFraText::FlushChange()
{
    if (Timer1->isActive())
        TimerFired();
}

void TFraText::UpdateStyleButtons()
{
    if (!FFeld)
        return;
    const TFontInfo& Font = FFeld->GetFont();
    // Bold can only be toggled if the font has both faces to switch between, while for italic
    // either an italic or a bold italic face is enough.
    BtnFSFett->setEnabled(Font.HasRegular() && Font.HasBold());
    BtnFSKursiv->setEnabled(Font.HasItalic() || Font.HasBoldItalic());
    BtnFSFett->SetDown(Font.GetBold());
    BtnFSKursiv->SetDown(Font.GetItalic());
    BtnFSUnterstrichen->SetDown(Font.GetUnderline());
    BtnFSDurchgestrichen->SetDown(Font.GetStrikeout());
}

void TFraText::UpdateMemoFont()
{
    if (!FFeld)
        return;
    const TFontInfo& Font = FFeld->GetFont();
    // Symbol fonts are shown in their own face, because their characters would look like unrelated
    // letters in Arial. Other fonts are shown in Arial, so the memo does not preview them.
    FMemoFontName = Font.GetFamilyClass() == FontClassSymbol ? Font.GetName() : QStringLiteral("Arial");
    QFont Shown = MmText->font();
    Shown.setFamily(FMemoFontName);
    MmText->setFont(Shown);
}

// Hands over the field's own font, the area font and the flag telling which applies. FFeld must be
// set; the callers check it.
void TFraText::ReloadFontFrame()
{
    if (FFontFrame)
        FFontFrame->LoadFont(FFeld->Font.get(), &FFeld->GetBereichFont(), FFeld->BereichsSchrift, QString());
}

// The flag is set and Change applied before anything is refreshed, because the font frame, the
// listeners and UpdateStyleButtons all read the resulting state. Change may be empty. MemoFont is
// needed only where the family can change, not for a mere style.
void TFraText::ChangeFont(bool AreaFont, const std::function<void()>& Change, bool MemoFont)
{
    if (!FFeld)
        return;
    FFeld->BereichsSchrift = AreaFont;
    if (Change)
        Change();
    ReloadFontFrame();
    DoChange();
    UpdateStyleButtons();
    if (MemoFont)
        UpdateMemoFont();
}

void TFraText::ChooseFont()
{
    if (!FFeld)
        return;
    QString Sample = MmText->SelectedText();
    // Without a selection the first line serves as sample: "Rot\nWein" gives "Rot". With no line
    // break indexOf returns -1, and left(-1) returns the whole text.
    if (Sample.isEmpty())
        Sample = MmText->Text().left(MmText->Text().indexOf(QLatin1Char('\n')));
    Sample.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The dialog works on a copy of the font in effect, so leaving it without a choice does not
    // touch the field. On acceptance the copy becomes the field's own font, even if the area font
    // applied before.
    TFontInfo Copy(FFeld->GetFont());
    if (!TDlgSchriften::Execute(QStringLiteral("Feldschrift auswählen:"), Copy, Sample))
        return;
    ChangeFont(false, [this, &Copy] { FFeld->Font->Assign(Copy); }, true);
}

// Shared by the four style buttons; the last branch stands for BtnFSDurchgestrichen. Passing false
// for the area font means that a style click also switches the field to its own font.
void TFraText::StyleClicked(TImgSpeedBtn* Button)
{
    const bool Down = Button->Down();
    ChangeFont(
        false,
        [this, Button, Down] {
            TFontInfo& Own = *FFeld->Font;
            if (Button == BtnFSFett)
                Own.SetBold(Down);
            else if (Button == BtnFSKursiv)
                Own.SetItalic(Down);
            else if (Button == BtnFSUnterstrichen)
                Own.SetUnderline(Down);
            else
                Own.SetStrikeout(Down);
        },
        false);
}

void TFraText::InsertSpecialChar(bool Symbols)
{
    if (!FFeld)
        return;
    QString FontName = FFeld->GetFont().GetName();
    QString Character;
    // There are three outcomes: mrCancel changes nothing, mrYes inserts the character and also
    // adopts the font name, and any other result only inserts.
    const int Result = TDlgSonderzeichen::Execute(FontName, Character, Symbols, true);
    if (Result == mrCancel)
        return;
    // The memo's change handler writes the text into the field.
    MmText->InsertText(Character);
    if (Result == mrYes) {
        // Done by hand rather than through ChangeFont, which would report here and then again in
        // TimerFired below.
        FFeld->BereichsSchrift = false;
        FFeld->Font->SetName(FontName);
        ReloadFontFrame();
        UpdateStyleButtons();
        UpdateMemoFont();
    }
    // The insertion has started the timer through TextEdited. Firing directly stops it and gives
    // one immediate report covering both character and font.
    TimerFired();
}

void TFraText::TextEdited()
{
    if (FLoading || !FFeld)
        return;
    Timer1->stop();
    // The field is written without delay and only the report waits, so whoever reads the field
    // during the pause already gets the new text.
    FFeld->SetText(MmText->FieldText());
    Timer1->start();
    if (OnTextInput)
        OnTextInput(this);
}

void TFraText::TimerFired()
{
    // Needed for the direct calls from FlushChange and InsertSpecialChar, where the timer may
    // still be running and would report a second time.
    Timer1->stop();
    DoChange();
    // The layout frame gets the text only now, not on each key. FFeld is tested after DoChange
    // because that returns quietly without a field, and an OnChange handler may have called
    // Unbind.
    if (FLayoutFrame && FFeld)
        FLayoutFrame->SetText(FFeld->Text);
}
