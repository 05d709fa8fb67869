#include "controls/TLongLineEdit.h"

#include "controls/LineEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// Characters laid out from the first one that shows: more than any cell
// shows, few enough to lay out in a fraction of a millisecond.
constexpr qsizetype LayoutChars = 4000;
// Characters before and after the caret an input method is shown.
constexpr qsizetype SurroundingChars = 500;
// The space between the contents rectangle and the text, as a line edit has.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;

} // namespace

TLongLineEdit::TLongLineEdit(QWidget* Parent) : QWidget(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression, false);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Base);
}

void TLongLineEdit::setText(const QString& Text)
{
    ResetText(Text, Text.size());
    FViewStart = 0;
    FPreedit.clear();
    FPreeditAttributes.clear();
    Changed(true);
}

void TLongLineEdit::setCursorPosition(qsizetype Position)
{
    MoveCursor(Position, false);
}

qsizetype TLongLineEdit::selectionStart() const
{
    return hasSelectedText() ? std::min(FCursor, FAnchor) : -1;
}

void TLongLineEdit::setSelection(qsizetype Start, qsizetype Length)
{
    FAnchor = Whole(Start);
    MoveCursor(Start + Length, true);
}

void TLongLineEdit::selectAll()
{
    SelectEverything();
}

void TLongLineEdit::deselect()
{
    MoveCursor(FCursor, false);
}

void TLongLineEdit::setFrame(bool Frame)
{
    FFrame = Frame;
    updateGeometry();
    Changed(false);
}

void TLongLineEdit::InitFrameOption(QStyleOptionFrame& Option) const
{
    Option.initFrom(this);
    Option.rect = contentsRect();
    Option.lineWidth = FFrame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Option, this) : 0;
    Option.midLineWidth = 0;
    Option.state |= QStyle::State_Sunken;
    Option.features = QStyleOptionFrame::None;
}

QRect TLongLineEdit::TextRect() const
{
    QStyleOptionFrame Option;
    InitFrameOption(Option);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &Option, this)
        .adjusted(HorizontalMargin, VerticalMargin, -HorizontalMargin, -VerticalMargin);
}

QString TLongLineEdit::Shown(qsizetype From, qsizetype Length) const
{
    QString Part = FText.mid(From, Length);
    for (QChar& C : Part)
        if (C == QLatin1Char('\n') || C == QLatin1Char('\r') || C == QChar::LineSeparator ||
            C == QChar::ParagraphSeparator)
            C = QLatin1Char(' ');
    return Part;
}

qreal TLongLineEdit::LineWidthTo(qsizetype From, qsizetype To) const
{
    QTextLayout Part;
    LayOutSingleLine(Part, Shown(From, To - From), font(), layoutDirection());
    return Part.lineAt(0).cursorToX(int(To - From));
}

void TLongLineEdit::EnsureCaretVisible()
{
    const qsizetype Before = FViewStart;
    const qreal Width = std::max(1, TextRect().width() - 1);
    FViewStart = Whole(std::min(FViewStart, FText.size()));
    if (FCursor < FViewStart)
        FViewStart = FCursor;
    // The caret at the right edge: the first character from which the text
    // up to the caret fits, looked for in the characters before the caret.
    const auto CaretAtRight = [this, Width](qsizetype To) {
        const qsizetype Start = Whole(To - LayoutChars / 2);
        QTextLayout Part;
        LayOutSingleLine(Part, Shown(Start, To - Start), font(), layoutDirection());
        const QTextLine Line = Part.lineAt(0);
        const qreal Cut = Line.cursorToX(int(To - Start)) - Width;
        if (Cut <= 0)
            return Start;
        int First = Line.xToCursor(Cut, QTextLine::CursorBetweenCharacters);
        if (Line.cursorToX(First) < Cut)
            First = Part.nextCursorPosition(First);
        return Whole(Start + First);
    };
    if (FCursor - FViewStart > LayoutChars / 2 || LineWidthTo(FViewStart, FCursor) > Width)
        FViewStart = CaretAtRight(FCursor);
    // No empty space at the right while text is hidden at the left.
    if (FViewStart > 0 && FText.size() - FViewStart < LayoutChars / 2 &&
        LineWidthTo(FViewStart, FText.size()) < Width)
        FViewStart = std::min(FViewStart, CaretAtRight(FText.size()));
    if (FViewStart != Before)
        FLayoutDirty = true;
}

void TLongLineEdit::Relayout() const
{
    if (!FLayoutDirty)
        return;
    FLayoutDirty = false;
    FLayoutStart = FViewStart;
    FLayoutLength = Whole(FLayoutStart + LayoutChars) - FLayoutStart;
    const int PreeditAt = FPreedit.isEmpty() ? -1 : int(FCursor - FLayoutStart);
    QList<QTextLayout::FormatRange> Formats;
    for (const QInputMethodEvent::Attribute& A : FPreeditAttributes) {
        if (A.type != QInputMethodEvent::TextFormat || FPreedit.isEmpty())
            continue;
        const QTextCharFormat Format = qvariant_cast<QTextFormat>(A.value).toCharFormat();
        if (Format.isValid())
            Formats.append({PreeditAt + A.start, A.length, Format});
    }
    LayOutSingleLine(FLayout, Shown(FLayoutStart, FLayoutLength), font(), layoutDirection(), PreeditAt, FPreedit, Formats);
}

int TLongLineEdit::LayoutPosition(qsizetype Position) const
{
    Relayout();
    int At = int(std::clamp<qsizetype>(Position - FLayoutStart, 0, FLayoutLength));
    if (!FPreedit.isEmpty() && Position > FCursor)
        At += int(FPreedit.size());
    return At;
}

qreal TLongLineEdit::CaretX() const
{
    int At = LayoutPosition(FCursor);
    if (!FPreedit.isEmpty())
        At += FPreeditCursor;
    return FLayout.lineAt(0).cursorToX(At);
}

qsizetype TLongLineEdit::PositionAt(int X) const
{
    Relayout();
    int At = FLayout.lineAt(0).xToCursor(X - TextRect().left(), QTextLine::CursorBetweenCharacters);
    if (!FPreedit.isEmpty() && At > FCursor - FLayoutStart)
        At = std::max<int>(int(FCursor - FLayoutStart), At - int(FPreedit.size()));
    return Whole(FLayoutStart + At);
}

void TLongLineEdit::Changed(bool TextChanged)
{
    if (TextChanged)
        FLayoutDirty = true;
    EnsureCaretVisible();
    RestartBlink();
    update();
    updateMicroFocus();
    if (TextChanged)
        emit textChanged(FText);
}

void TLongLineEdit::RestartBlink()
{
    FCaretOn = true;
    const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && Flash > 1)
        FBlink.start(Flash / 2, this);
    else
        FBlink.stop();
}

void TLongLineEdit::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() != FBlink.timerId()) {
        QWidget::timerEvent(Event);
        return;
    }
    FCaretOn = !FCaretOn;
    update();
}

bool TLongLineEdit::event(QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (IsEditingKey(Key)) {
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TLongLineEdit::keyPressEvent(QKeyEvent* Event)
{
    if (Event->matches(QKeySequence::MoveToStartOfLine) || Event->matches(QKeySequence::MoveToStartOfBlock))
        MoveCursor(0, false);
    else if (Event->matches(QKeySequence::SelectStartOfLine) || Event->matches(QKeySequence::SelectStartOfBlock))
        MoveCursor(0, true);
    else if (Event->matches(QKeySequence::MoveToEndOfLine) || Event->matches(QKeySequence::MoveToEndOfBlock))
        MoveCursor(FText.size(), false);
    else if (Event->matches(QKeySequence::SelectEndOfLine) || Event->matches(QKeySequence::SelectEndOfBlock))
        MoveCursor(FText.size(), true);
    else if (!HandleEditingKey(Event)) {
        // Enter, Escape, Tab, Up, Down and the rest are the grid's or the
        // dialog's.
        Event->ignore();
        return;
    }
    Event->accept();
}

qsizetype TLongLineEdit::SurroundingStart() const
{
    return Whole(std::min(FCursor, FAnchor) - SurroundingChars);
}

void TLongLineEdit::inputMethodEvent(QInputMethodEvent* Event)
{
    CommitInput(Event);
    FPreedit = Event->preeditString();
    FPreeditAttributes = Event->attributes();
    FPreeditCursor = int(FPreedit.size());
    FPreeditCursorVisible = true;
    for (const QInputMethodEvent::Attribute& A : Event->attributes()) {
        if (A.type == QInputMethodEvent::Cursor) {
            FPreeditCursor = std::clamp(A.start, 0, int(FPreedit.size()));
            FPreeditCursorVisible = A.length != 0;
        } else if (A.type == QInputMethodEvent::Selection) {
            // Positions in the text the input method was shown.
            FAnchor = Whole(FSurroundingStart + A.start);
            FCursor = Whole(FSurroundingStart + A.start + A.length);
            FOpenTyping = false;
        }
    }
    Changed(true);
    Event->accept();
}

QVariant TLongLineEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    switch (Query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle: {
        const QRect R = TextRect();
        const QFontMetrics Metrics(font());
        const int Top = R.top() + (R.height() - Metrics.height() + 1) / 2;
        return QRect(R.left() + int(CaretX()), Top, 1, Metrics.height());
    }
    case Qt::ImAnchorRectangle:
        return inputMethodQuery(Qt::ImCursorRectangle);
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImSurroundingText: {
        FSurroundingStart = SurroundingStart();
        const qsizetype End = Whole(std::max(FCursor, FAnchor) + SurroundingChars);
        return FText.mid(FSurroundingStart, End - FSurroundingStart);
    }
    case Qt::ImCursorPosition:
        return int(FCursor - SurroundingStart());
    case Qt::ImAnchorPosition:
        return int(FAnchor - SurroundingStart());
    case Qt::ImAbsolutePosition:
        return FCursor;
    case Qt::ImCurrentSelection: {
        // The selection as far as the surrounding text reaches.
        const qsizetype From = std::min(FCursor, FAnchor);
        return FText.mid(From, std::min<qsizetype>(selectionLength(), 2 * SurroundingChars));
    }
    case Qt::ImTextBeforeCursor: {
        const qsizetype From = Whole(FCursor - SurroundingChars);
        return FText.mid(From, FCursor - From);
    }
    case Qt::ImTextAfterCursor:
        return FText.mid(FCursor, Whole(FCursor + SurroundingChars) - FCursor);
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImReadOnly:
        return false;
    default:
        return QWidget::inputMethodQuery(Query);
    }
}

void TLongLineEdit::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        // a middle click pastes the mouse's selection when it is released
        Event->setAccepted(Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection());
        return;
    }
    MoveCursor(PositionAt(int(Event->position().x())), Event->modifiers() & Qt::ShiftModifier);
}

void TLongLineEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!PasteSelectionAt(Event, PositionAt(int(Event->position().x()))))
        Event->ignore();
}

void TLongLineEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    ShowEditMenu(this, Event->globalPos());
}

void TLongLineEdit::mouseMoveEvent(QMouseEvent* Event)
{
    if (!(Event->buttons() & Qt::LeftButton))
        return;
    const int X = int(Event->position().x());
    // Left of the text the selection grows a character at a time into the
    // hidden start.
    if (X < TextRect().left() && FViewStart > 0)
        MoveCursor(PreviousPosition(FViewStart, QTextLayout::SkipCharacters), true);
    else
        MoveCursor(PositionAt(X), true);
}

void TLongLineEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    // The word under the mouse, without the spaces after it.
    const qsizetype At = PositionAt(int(Event->position().x()));
    const qsizetype Start = PreviousPosition(std::min(At + 1, FText.size()), QTextLayout::SkipWords);
    qsizetype End = NextPosition(Start, QTextLayout::SkipWords);
    while (End > At && End > Start && FText.at(End - 1).isSpace())
        --End;
    FAnchor = Start;
    MoveCursor(End, true);
}

void TLongLineEdit::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    QStyleOptionFrame Option;
    InitFrameOption(Option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &Option, &P, this);
    const QRect R = TextRect();
    P.setClipRect(R);
    Relayout();
    const QFontMetrics Metrics(font());
    const QPointF TopLeft(R.left(), R.top() + (R.height() - Metrics.height() + 1) / 2);
    const QPalette::ColorGroup Group = !isEnabled() ? QPalette::Disabled
                                       : hasFocus() ? QPalette::Active
                                                    : QPalette::Inactive;
    QList<QTextLayout::FormatRange> Selections;
    if (hasSelectedText()) {
        const int From = LayoutPosition(std::min(FCursor, FAnchor));
        const int To = LayoutPosition(std::max(FCursor, FAnchor));
        if (To > From) {
            QTextLayout::FormatRange Range;
            Range.start = From;
            Range.length = To - From;
            Range.format.setBackground(palette().brush(Group, QPalette::Highlight));
            Range.format.setForeground(palette().brush(Group, QPalette::HighlightedText));
            Selections.append(Range);
        }
    }
    P.setPen(palette().color(Group, QPalette::Text));
    FLayout.draw(&P, TopLeft, Selections, QRectF(R));
    if (hasFocus() && FCaretOn && (FPreedit.isEmpty() || FPreeditCursorVisible)) {
        int At = LayoutPosition(FCursor);
        if (!FPreedit.isEmpty())
            At += FPreeditCursor;
        FLayout.drawCursor(&P, TopLeft, At, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    }
}

void TLongLineEdit::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    RestartBlink();
    update();
}

void TLongLineEdit::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    if (Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason)
        FAnchor = FCursor;
    FBlink.stop();
    FCaretOn = false;
    update();
}

void TLongLineEdit::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    EnsureCaretVisible();
}

void TLongLineEdit::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange ||
        Event->type() == QEvent::LayoutDirectionChange) {
        FLayoutDirty = true;
        updateGeometry();
        EnsureCaretVisible();
        update();
    }
}

QSize TLongLineEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics Metrics(font());
    const int H = std::max(Metrics.height(), 14) + 2 * VerticalMargin;
    const int W = Metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * HorizontalMargin;
    QStyleOptionFrame Option;
    InitFrameOption(Option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &Option, QSize(W, H), this);
}

QSize TLongLineEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics Metrics(font());
    const int H = Metrics.height() + 2 * VerticalMargin;
    const int W = Metrics.maxWidth() + 2 * HorizontalMargin;
    QStyleOptionFrame Option;
    InitFrameOption(Option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &Option, QSize(W, H), this);
}
