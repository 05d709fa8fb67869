/*
 * Adds behaviour to Qt's check boxes, radio buttons, edits and memos by overriding their events
 * and painting. Tool tip events pass through ShowHintThrough first, and what it does not handle
 * goes to the Qt base class. The multi-line buttons measure with WrappedHeight and draw with
 * PaintWrapped, which share metrics and text flags so that the reserved height fits the drawn
 * caption. The prompt fields let Qt paint first and then lay the prompt over an empty field.
 * SetFormShowing fills a set shared by the whole program, which TMyRadioButton::SetChecked
 * consults before it changes anything.
 */
#include "controls/ButtonControls.h"

#include "foundation/runtime/OutsideText.h"

#include <QButtonGroup>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The windows now being shown, built on first use. The pointers serve for comparison and are not
// followed; SetFormShowing with false is what takes one out. There is no lock, so it belongs to
// the GUI thread.
QSet<const QWidget*>& ShowingForms()
{
    static QSet<const QWidget*> Forms;
    return Forms;
}

// Used for measuring and for drawing alike: with different flags the text could wrap at other
// places than the height was computed for.
const int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;

// Indicator size and the gap to the caption of a check box or radio button.
QSize IndicatorSize(const QWidget* W, bool Radio)
{
    const QStyle* S = W->style();
    return Radio ? QSize(S->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, W),
                         S->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, W))
                 : QSize(S->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, W),
                         S->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, W));
}

// Where the caption starts: an indicator 16 wide with a spacing of 6 gives 22.
int TextLeft(const QWidget* W, bool Radio)
{
    const int Spacing = W->style()->pixelMetric(
        Radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, W);
    return IndicatorSize(W, Radio).width() + Spacing;
}

// Height needed at a given width. With Width 120 and a caption starting at 22, the text wraps
// within 98; three lines of 16 make 48, which beats an indicator of 16, so the result is 50 with
// the 2 pixels of slack.
int WrappedHeight(const QAbstractButton* W, bool Radio, int Width)
{
    // A width smaller than the indicator would leave nothing or a negative value for the text, so
    // at least 1 is used.
    const int Available = qMax(1, Width - TextLeft(W, Radio));
    // The height of 65536 stands for "no limit", so that only the width makes the text wrap.
    const QRect R = W->fontMetrics().boundingRect(QRect(0, 0, Available, 1 << 16), TextFlags, W->text());
    return qMax(R.height(), IndicatorSize(W, Radio).height()) + 2;
}

// Draws indicator and wrapped caption of a check box or radio button.
void PaintWrapped(QAbstractButton* W, bool Radio, const QStyleOptionButton& Option)
{
    QStylePainter Painter(W);
    const QSize Indicator = IndicatorSize(W, Radio);
    QStyleOptionButton Box = Option;
    // Centres the indicator on the whole height, however many lines the caption has: in a height
    // of 50, one of 16 starts at 17.
    Box.rect = QRect(0, (W->height() - Indicator.height()) / 2, Indicator.width(), Indicator.height());
    // The primitive draws the indicator alone, in the state Option carries, which leaves the
    // caption to be drawn wrapped below.
    Painter.drawPrimitive(Radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, Box);
    const QRect TextRect(TextLeft(W, Radio), 0, W->width() - TextLeft(W, Radio), W->height());
    W->style()->drawItemText(&Painter, TextRect, TextFlags, W->palette(), W->isEnabled(), W->text(), QPalette::WindowText);
    if (W->hasFocus()) {
        QStyleOptionFocusRect Focus;
        Focus.initFrom(W);
        // initFrom has set the rectangle to the whole widget; it is replaced by the bounds of the
        // wrapped text, one pixel wider on either side.
        Focus.rect = W->fontMetrics().boundingRect(TextRect, TextFlags, W->text()).adjusted(-1, 0, 1, 0);
        Painter.drawPrimitive(QStyle::PE_FrameFocusRect, Focus);
    }
}

} // namespace

QColor PromptColor()
{
    return QColor(0x80, 0x80, 0x80);
}

// Without a handler this returns false, and the caller's base class shows the ordinary tool tip.
// With one, the event counts as handled even if the hint comes back empty; a tip still on screen
// is then hidden.
bool ShowHintThrough(QWidget* Control, const TOnGetHintStr& Handler, QEvent* Event)
{
    if (Event->type() != QEvent::ToolTip || !Handler)
        return false;
    // The handler works on a copy, so its changes last for this one display and the control's own
    // tool tip stays as it was.
    QString Hint = Control->toolTip();
    Handler(Control, Hint);
    // The cast relies on the type test above: Qt delivers ToolTip events as QHelpEvent.
    const auto* Help = static_cast<QHelpEvent*>(Event);
    if (Hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(Help->globalPos(), ShownToolTip(Hint), Control);
    return true;
}

QFont PromptFont()
{
    QFont Font(QStringLiteral("Arial"));
    Font.setPointSize(9);
    Font.setItalic(true);
    return Font;
}

// ---------------------------------------------------------------------------

bool TMyCheckBox::event(QEvent* Event)
{
    // The base class gets the event only when the hint was not handled here, so a tool tip is not
    // shown a second time by Qt.
    return ShowHintThrough(this, OnGetHintStr, Event) || QCheckBox::event(Event);
}

// Membership is not counted: after two calls with true, one call with false ends the state.
void SetFormShowing(QWidget* Form, bool Showing)
{
    if (Showing)
        ShowingForms().insert(Form);
    else
        ShowingForms().remove(Form);
}

void TMyRadioButton::SetChecked(bool Value)
{
    // window() gives the top-level window of the button, so the form passed to SetFormShowing must
    // be that window and not a panel inside it. Qt's own setChecked and the user's clicks do not
    // come through here and still work.
    if (ShowingForms().contains(window()))
        return;
    setChecked(Value);
}

bool TMyRadioButton::event(QEvent* Event)
{
    return ShowHintThrough(this, OnGetHintStr, Event) || QRadioButton::event(Event);
}

// ---------------------------------------------------------------------------

TMyRadioGroup::TMyRadioGroup(QWidget* Parent) : QGroupBox(Parent)
{
    // The layout installs itself on the group box, which owns it. SetItems relies on it when it
    // adds buttons.
    new QVBoxLayout(this);
}

// Rebuilds the buttons and keeps the checked position, not the checked text. With index 2 checked
// and only two new items, the index is out of range and no button ends up checked.
void TMyRadioGroup::SetItems(const QStringList& Items)
{
    // Must be read before the buttons are deleted, as their state is the only record of the
    // choice.
    const int Index = ItemIndex();
    qDeleteAll(FButtons);
    FButtons.clear();
    FItems = Items;
    for (const QString& Item : Items) {
        auto* Button = new QRadioButton(Item, this);
        layout()->addWidget(Button);
        // Qt emits clicked for the user's clicks but not for setChecked, so SetItemIndex causes no
        // Clicked signal.
        QObject::connect(Button, &QRadioButton::clicked, this, &TMyRadioGroup::Clicked);
        FButtons.append(Button);
    }
    SetItemIndex(Index);
}

int TMyRadioGroup::ItemIndex() const
{
    for (int I = 0; I < FButtons.size(); ++I)
        if (FButtons.at(I)->isChecked())
            return I;
    return -1;
}

// A valid index checks its button, and Qt's auto-exclusion unchecks the sibling that was checked.
// Any other value, such as -1, clears the choice.
void TMyRadioGroup::SetItemIndex(int Value)
{
    if (Value >= 0 && Value < FButtons.size()) {
        FButtons.at(Value)->setChecked(true);
        return;
    }
    for (QRadioButton* B : FButtons)
        if (B->isChecked())
            UncheckRadioButton(B);
}

// Qt ignores setChecked(false) on the checked button of an exclusive set, so exclusion is lifted
// for a moment and then put back. A null or unchecked button is left alone.
void UncheckRadioButton(QAbstractButton* Button)
{
    if (!Button || !Button->isChecked())
        return;
    QButtonGroup* Group = Button->group();
    // Remembers the setting, so that a group that was not exclusive before does not become
    // exclusive on the way out.
    const bool Exclusive = Group ? Group->exclusive() : Button->autoExclusive();
    if (Group)
        Group->setExclusive(false);
    else
        Button->setAutoExclusive(false);
    Button->setChecked(false);
    if (Group)
        Group->setExclusive(Exclusive);
    else
        Button->setAutoExclusive(Exclusive);
}

// Goes through Root and the widgets below it and groups the direct radio buttons of a parent that
// also has some deeper down. For a panel with A and B and an inner panel with C and D, A and B get
// a group; C and D need none, as nothing is nested below them.
void GroupNestedRadioButtons(QWidget* Root)
{
    if (!Root)
        return;
    // Buttons that already have a group, or whose auto-exclusion is off, are left as they are.
    // This is also why a second call finds nothing to do for buttons grouped by the first.
    const auto Free = [](const QRadioButton* B) { return B->autoExclusive() && !B->group(); };
    QList<QWidget*> Parents = Root->findChildren<QWidget*>();
    Parents.prepend(Root);
    for (QWidget* Parent : Parents) {
        QList<QRadioButton*> Direct;
        bool Nested = false;
        for (QRadioButton* B : Parent->findChildren<QRadioButton*>()) {
            if (!Free(B))
                continue;
            if (B->parentWidget() == Parent)
                Direct << B;
            else
                Nested = true;
        }
        if (Direct.isEmpty() || !Nested)
            continue;
        // The parent widget owns the group and deletes it along with itself.
        auto* Group = new QButtonGroup(Parent);
        Group->setExclusive(true);
        for (QRadioButton* B : Direct)
            Group->addButton(B);
    }
}

// ---------------------------------------------------------------------------

TMultilineCheckBox::TMultilineCheckBox(QWidget* Parent) : QCheckBox(Parent)
{
    // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
    QSizePolicy Policy = sizePolicy();
    Policy.setHeightForWidth(true);
    setSizePolicy(Policy);
}

void TMultilineCheckBox::SetChecked(bool Value)
{
    // A state set by code is no click: only the user's clicks fire one.
    setChecked(Value);
    update();
}

// Qt asks this before a mouse press takes hold, so returning false makes the box ignore the mouse.
// Otherwise the whole rectangle counts, including the further lines of a wrapped caption.
bool TMultilineCheckBox::hitButton(const QPoint& Pos) const
{
    return !FDontUncheck && rect().contains(Pos);
}

// Space is swallowed while the box refuses changes, and accepting it keeps it from travelling on
// to the parent. Other keys, such as Tab, go to Qt as usual.
void TMultilineCheckBox::keyPressEvent(QKeyEvent* Event)
{
    if (FDontUncheck && Event->key() == Qt::Key_Space) {
        Event->accept();
        return;
    }
    QCheckBox::keyPressEvent(Event);
}

// Qt toggles the box when Space is released, so the release has to be stopped as well as the
// press.
void TMultilineCheckBox::keyReleaseEvent(QKeyEvent* Event)
{
    if (FDontUncheck && Event->key() == Qt::Key_Space) {
        Event->accept();
        return;
    }
    QCheckBox::keyReleaseEvent(Event);
}

// Takes the present width, but at least 40 pixels of caption, and derives the height from it. With
// the caption starting at 22, the smallest width proposed is 62.
QSize TMultilineCheckBox::sizeHint() const
{
    const int Width = qMax(width(), TextLeft(this, false) + 40);
    return QSize(Width, heightForWidth(Width));
}

int TMultilineCheckBox::heightForWidth(int Width) const
{
    return WrappedHeight(this, false, Width);
}

bool TMultilineCheckBox::event(QEvent* Event)
{
    return ShowHintThrough(this, OnGetHintStr, Event) || QCheckBox::event(Event);
}

// Replaces Qt's drawing of the box completely; initStyleOption supplies the checked, enabled and
// hover state.
void TMultilineCheckBox::paintEvent(QPaintEvent*)
{
    QStyleOptionButton Option;
    initStyleOption(&Option);
    PaintWrapped(this, false, Option);
}

TMultilineRadioButton::TMultilineRadioButton(QWidget* Parent) : QRadioButton(Parent)
{
    QSizePolicy Policy = sizePolicy();
    Policy.setHeightForWidth(true);
    setSizePolicy(Policy);
}

QSize TMultilineRadioButton::sizeHint() const
{
    const int Width = qMax(width(), TextLeft(this, true) + 40);
    return QSize(Width, heightForWidth(Width));
}

int TMultilineRadioButton::heightForWidth(int Width) const
{
    return WrappedHeight(this, true, Width);
}

bool TMultilineRadioButton::event(QEvent* Event)
{
    return ShowHintThrough(this, OnGetHintStr, Event) || QRadioButton::event(Event);
}

void TMultilineRadioButton::paintEvent(QPaintEvent*)
{
    QStyleOptionButton Option;
    initStyleOption(&Option);
    PaintWrapped(this, true, Option);
}

// ---------------------------------------------------------------------------

TPromptEdit::TPromptEdit(QWidget* Parent) : QLineEdit(Parent)
{
    // Repaints the whole edit on a text change, because the prompt can cover more than the
    // characters that changed.
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { update(); });
}

void TPromptEdit::SetPrompt(const QString& Value)
{
    if (Value != FPrompt) {
        FPrompt = Value;
        update();
    }
}

void TPromptEdit::SetPromptFocused(bool Value)
{
    if (Value != FPromptFocused) {
        FPromptFocused = Value;
        update();
    }
}

// Tells whether the state of the field allows a prompt; that the prompt itself may be empty is
// tested in paintEvent. A single space already counts as text.
bool TPromptEdit::ShowPrompt() const
{
    return text().isEmpty() && (!hasFocus() || FPromptFocused);
}

void TPromptEdit::paintEvent(QPaintEvent* Event)
{
    // The edit paints its background and frame first; in the other order it would cover the
    // prompt.
    QLineEdit::paintEvent(Event);
    if (!ShowPrompt() || FPrompt.isEmpty())
        return;
    QPainter Painter(this);
    Painter.setFont(PromptFont());
    Painter.setPen(PromptColor());
    QStyleOptionFrame Option;
    initStyleOption(&Option);
    const QRect R = style()->subElementRect(QStyle::SE_LineEditContents, &Option, this).adjusted(2, 0, -2, 0);
    // The metrics come from the painter after setFont, so the width is measured in the prompt's
    // font and not in the edit's. A prompt that is too long ends in an ellipsis.
    const QString Elided = Painter.fontMetrics().elidedText(FPrompt, Qt::ElideRight, R.width());
    Painter.drawText(R, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Elided);
}

void TPromptEdit::focusInEvent(QFocusEvent* Event)
{
    // ShowPrompt depends on the focus, so gaining or losing it calls for a repaint.
    QLineEdit::focusInEvent(Event);
    update();
}

void TPromptEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    update();
}

void TPromptEdit::keyReleaseEvent(QKeyEvent* Event)
{
    // The base class goes first, so that receivers of SelChanged find the field as the key left
    // it. The signal comes with each key release, even if the selection is the same.
    QLineEdit::keyReleaseEvent(Event);
    emit SelChanged();
}

void TPromptEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    QLineEdit::mouseReleaseEvent(Event);
    emit SelChanged();
}

// ---------------------------------------------------------------------------

TPromptMemo::TPromptMemo(QWidget* Parent) : QPlainTextEdit(Parent)
{
    // Tab and Shift+Tab move the focus on, as in the dialog's other controls:
    // a keyboard user passing through never puts a tab into the text.
    setTabChangesFocus(true);
    // The text of a QPlainTextEdit is drawn on its viewport, so that is the widget to repaint,
    // here and in the setters.
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] { viewport()->update(); });
}

void TPromptMemo::SetPrompt(const QString& Value)
{
    if (Value != FPrompt) {
        FPrompt = Value;
        viewport()->update();
    }
}

void TPromptMemo::SetPromptFocused(bool Value)
{
    if (Value != FPromptFocused) {
        FPromptFocused = Value;
        viewport()->update();
    }
}

void TPromptMemo::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    viewport()->update();
}

bool TPromptMemo::ShowPrompt() const
{
    return document()->isEmpty() && (!hasFocus() || FPromptFocused);
}

void TPromptMemo::paintEvent(QPaintEvent* Event)
{
    QPlainTextEdit::paintEvent(Event);
    if (!ShowPrompt() || FPrompt.isEmpty())
        return;
    // In a scroll area the paint event belongs to the viewport; a painter opened on the memo
    // itself would not draw there.
    QPainter Painter(viewport());
    Painter.setFont(PromptFont());
    Painter.setPen(PromptColor());
    // An alignment other than right or centre falls back to left.
    const int Align = FAlignment == taRightJustify ? Qt::AlignRight : FAlignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    // Insetting by the document's margin lines the prompt up with where typed text begins. Unlike
    // in TPromptEdit, a long prompt wraps and is not shortened.
    const int Margin = int(document()->documentMargin());
    Painter.drawText(viewport()->rect().adjusted(Margin, Margin, -Margin, -Margin), Align | Qt::AlignTop | Qt::TextWordWrap, FPrompt);
}

void TPromptMemo::focusInEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusInEvent(Event);
    viewport()->update();
}

void TPromptMemo::focusOutEvent(QFocusEvent* Event)
{
    QPlainTextEdit::focusOutEvent(Event);
    viewport()->update();
}

void TPromptMemo::keyReleaseEvent(QKeyEvent* Event)
{
    QPlainTextEdit::keyReleaseEvent(Event);
    emit SelChanged();
}

void TPromptMemo::mouseReleaseEvent(QMouseEvent* Event)
{
    QPlainTextEdit::mouseReleaseEvent(Event);
    emit SelChanged();
}
