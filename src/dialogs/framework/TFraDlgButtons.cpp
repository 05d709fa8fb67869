/*
 * Builds the narrow button column of a dialog and reports its clicks to the host through two
 * callbacks. The command buttons send a code through Action to OnAction; the two that close the
 * dialog then also send a modal result to OnModalResult. The corner buttons work without the host
 * and move the window that contains the bar. The host in turn calls SetState to tell whether there
 * is something to apply or reset.
 */
#include "dialogs/framework/TFraDlgButtons.h"

#include "controls/ImageButtons.h"
#include "foundation/settings/SettingsStore.h"
#include "platform/fonts/SymbolSigns.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString CornerHint = QStringLiteral("Verschiebt das Fenster\r\nin die entsprechende Ecke");

// The corner arrows are signs of the Wingdings font. Where that font is not
// installed, or an installed font of that name lacks the arrows, the same
// arrows are drawn from an installed font that has them, so the buttons never
// show Latin letters or empty boxes.
void SetCornerSign(TImgSpeedBtn* B, uint8_t Byte)
{
    const QString Wingdings = QStringLiteral("Wingdings");
    QFont Font(Wingdings);
    Font.setPixelSize(10);
    QString Text = QChar(Byte);
    // Both tests are needed. Qt silently substitutes another font for a missing family, and the
    // metrics of that font could well report 0xEB as present, because there it is the letter ë.
    if (!QFontDatabase::families().contains(Wingdings, Qt::CaseInsensitive) || !QFontMetrics(Font).inFontUcs4(Byte)) {
        const gdi::TSymbolStandIn StandIn = gdi::SymbolSignStandIn(Wingdings, Byte);
        if (!StandIn.Family.isEmpty()) {
            Font = QFont(StandIn.Family);
            Font.setPixelSize(10);
            Text = QString::fromUcs4(&StandIn.Code, 1);
        }
    }
    B->SetCaption(Text);
    B->setFont(Font);
}

TImgSpeedBtn* CornerButton(QWidget* Parent, const char* Name, uint8_t Byte)
{
    auto* B = new TImgSpeedBtn(Parent);
    B->setObjectName(QString::fromLatin1(Name));
    SetCornerSign(B, Byte);
    B->SetMargin(0);
    B->SetFlat(true);
    B->setFixedSize(12, 12);
    B->setToolTip(CornerHint);
    return B;
}

TImgSpeedBtn* ImageButton(QWidget* Parent, const char* Name, int Image, const QString& Hint)
{
    auto* B = new TImgSpeedBtn(Parent);
    B->setObjectName(QString::fromLatin1(Name));
    B->SetDefaultImages(true);
    B->SetDefaultSize(dsImages18);
    B->SetEnabledIndex(Image);
    // The disabled state uses the same image index as the enabled one.
    B->SetDisabledIndex(Image);
    B->setFixedSize(25, 25);
    B->setToolTip(Hint);
    return B;
}

} // namespace

TFraDlgButtons::TFraDlgButtons(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraDlgButtons"));
    // The 25 pixels of an image button plus the column's margins of 4 on either side.
    setFixedWidth(33);
    auto* Outer = new QVBoxLayout(this);
    Outer->setContentsMargins(0, 0, 0, 0);
    PnButtons = new QWidget(this);
    PnButtons->setObjectName(QStringLiteral("PnButtons"));
    Outer->addWidget(PnButtons);

    BtnTopLeft = CornerButton(PnButtons, "BtnTopLeft", 0xEB);
    BtnTopRight = CornerButton(PnButtons, "BtnTopRight", 0xEC);
    BtnButtomLeft = CornerButton(PnButtons, "BtnButtomLeft", 0xED);
    BtnButtonRight = CornerButton(PnButtons, "BtnButtonRight", 0xEE);
    BtnVorschau = ImageButton(PnButtons, "BtnVorschau", 8, QStringLiteral("Vorschau"));
    BtnZuweisen = ImageButton(PnButtons, "BtnZuweisen", 3, QStringLiteral("Zuweisen"));
    BtnReset = ImageButton(PnButtons, "BtnReset", 38, QStringLiteral("Zurücksetzen"));
    BtnUebernehmen =
        ImageButton(PnButtons, "BtnUebernehmen", 9, QStringLiteral("Übernehmen und\r\nFenster schließen"));
    BtnVerwerfen = ImageButton(PnButtons, "BtnVerwerfen", 4, QStringLiteral("Verwerfen und\r\nFenster schließen"));
    BtnHilfe = ImageButton(PnButtons, "BtnHilfe", 2, QStringLiteral("Hilfe"));

    auto* Column = new QVBoxLayout(PnButtons);
    Column->setContentsMargins(4, 4, 4, 4);
    Column->setSpacing(4);
    auto* Corners = new QGridLayout;
    // Two corner buttons of 12 pixels and this gap of 1 make 25, as wide as the image buttons
    // below them.
    Corners->setSpacing(1);
    Corners->addWidget(BtnTopLeft, 0, 0);
    Corners->addWidget(BtnTopRight, 0, 1);
    Corners->addWidget(BtnButtomLeft, 1, 0);
    Corners->addWidget(BtnButtonRight, 1, 1);
    Column->addLayout(Corners);
    Column->addSpacing(8);
    Column->addWidget(BtnVorschau);
    Column->addWidget(BtnZuweisen);
    Column->addWidget(BtnReset);
    Column->addSpacing(16);
    Column->addWidget(BtnUebernehmen);
    Column->addWidget(BtnVerwerfen);
    // Takes up the spare height, which keeps the help button at the bottom edge however tall the
    // dialog is.
    Column->addStretch(1);
    Column->addWidget(BtnHilfe);

    connect(BtnTopLeft, &TCustomSpeedBtn::Clicked, this, [this] { MoveToCorner(false, false); });
    connect(BtnTopRight, &TCustomSpeedBtn::Clicked, this, [this] { MoveToCorner(true, false); });
    connect(BtnButtomLeft, &TCustomSpeedBtn::Clicked, this, [this] { MoveToCorner(false, true); });
    connect(BtnButtonRight, &TCustomSpeedBtn::Clicked, this, [this] { MoveToCorner(true, true); });
    connect(BtnVorschau, &TCustomSpeedBtn::Clicked, this, [this] { Action(daVorschau); });
    connect(BtnZuweisen, &TCustomSpeedBtn::Clicked, this, [this] { Action(daZuweisen); });
    connect(BtnReset, &TCustomSpeedBtn::Clicked, this, [this] { Action(daReset); });
    connect(BtnUebernehmen, &TCustomSpeedBtn::Clicked, this, [this] {
        // The modal result ends the dialog after the handler, through the
        // dialog's close guard, which commits the input being typed in.
        Action(daUebernehmen);
        // TFeldDialog::Finish keeps the edited field for 6 and restores the backup for any other
        // result.
        if (OnModalResult)
            OnModalResult(6);
    });
    connect(BtnVerwerfen, &TCustomSpeedBtn::Clicked, this, [this] {
        Action(daVerwerfen);
        // TFeldDialog::ButtonAction does nothing for the code sent before; the 7 does the work.
        // TFeldDialog::done lets it pass without committing the input being typed in, so an
        // invalid value can't hold the dialog open.
        if (OnModalResult)
            OnModalResult(7);
    });
    connect(BtnHilfe, &TCustomSpeedBtn::Clicked, this, [this] { Action(daHilfe); });
}

// TFeldDialog passes true after a change and false after applying or resetting. Discard, help and
// the corner buttons are left out, so they stay usable in both states.
void TFraDlgButtons::SetState(bool Enabled)
{
    BtnZuweisen->setEnabled(Enabled);
    BtnReset->setEnabled(Enabled);
    BtnUebernehmen->setEnabled(Enabled);
    // With automatic update on, the preview button stays disabled even when Enabled is true. The
    // setting is read only here, so switching it shows at the next call.
    BtnVorschau->setEnabled(Enabled && !ProgramSettings.DlgAutoUpdate);
}

void TFraDlgButtons::Action(int Code)
{
    if (OnAction)
        OnAction(this, Code);
}

void TFraDlgButtons::MoveToCorner(bool Right, bool Bottom)
{
    // The bar is a child widget; window() gives the top-level window around it, which is what has
    // to move.
    QWidget* Dialog = window();
    const QScreen* Screen = Dialog->screen();
    if (!Screen)
        return;
    const QRect Work = Screen->availableGeometry();
    // move() places the window including its frame, so the size must include title bar and borders
    // too, or the far edges would end up outside the work area.
    const QRect Frame = Dialog->frameGeometry();
    // Uses left + width because QRect::right() is one pixel less. On a second screen starting at
    // 1920 and 1280 wide, a frame of 300 goes to 1920 + 1280 - 300 = 2900.
    const int Left = Right ? Work.left() + Work.width() - Frame.width() : Work.left();
    const int Top = Bottom ? Work.top() + Work.height() - Frame.height() : Work.top();
    Dialog->move(Left, Top);
}
