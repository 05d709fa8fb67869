/*
 * A rich text editor on QTextEdit that answers in the units and records of a Windows rich edit,
 * while the QTextDocument holds the text. Keys, input methods, pastes and drops each work out the
 * range they would change and ask ProtectedChangeAllowed before Qt's handler runs; typed and
 * pasted text is also measured against RoomFor. Character and paragraph views work on a snapshot
 * taken by Refresh, write through the edit and need a new Refresh to see the result. A line view
 * maps paragraphs to numbered strings, and a shared hidden edit parses RTF that is painted on
 * other canvases.
 */
#include "controls/TMyRichEdit.h"
#include "controls/TRichEditLayout.h"
#include "controls/TextEngineAccess.h"
#include "platform/richedit/RichFaces.h"
#include "controls/TRichParaFormat.h"
#include "foundation/runtime/Basics.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "platform/base/Graphemes.h"
#include "platform/richedit/HtmlSubset.h"
#include "platform/richedit/RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QFile>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QPaintEvent>
#include <QPainter>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// The order matters: the default text option and the edit's own layout are in place before the
// highlighter is made and before the signals are connected, because documentSizeChanged is taken
// from the layout object the document has at that moment. A layout set later would not be
// connected to CheckContentSize.
TMyRichEdit::TMyRichEdit(QWidget* Parent) : QTextEdit(Parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    resize(185, 89);
    // Paragraphs run left to right, as the page draws them. Left open, every
    // layout after a key looks through the text of each paragraph for its
    // direction, which costs time that grows with the text.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    // a tab without a stop of its own goes on to the next half inch, as on
    // the page
    option.setTabStopDistance(720 / TwipsPerPixel);
    document()->setDefaultTextOption(option);
    // The edit's own layout: after a key it lays out the paragraphs that
    // changed and leaves the ones below where they are, so that a key costs
    // the same in a short and in a long text. It takes the screen's
    // resolution the program reads at start (no paint device).
    document()->setDocumentLayout(new TRichEditLayout(document()));
    // the text shows in the faces the page draws it with
    FFaces = new TRichFaceHighlighter(document());
    // Kept at 1 or more because PixelsToTwips divides by it.
    FScreenLogPixels = std::max(1, int(std::lround(ScreenPixelsPerInchY())));

    // The popup is a child of the edit and goes with it; its actions are kept in members so that
    // UpdateDefaultPopup can switch them on and off each time it opens.
    FDefaultPopup = new QMenu(this);
    FDefaultPopup->setObjectName(QStringLiteral("RichEditDefaultPopup"));
    FUndo = FDefaultPopup->addAction(QStringLiteral("&Rückgängig"), this, [this] { undo(); });
    FDefaultPopup->addSeparator();
    // The menu does not pass through keyPressEvent, where the cut key is checked, so the protected
    // range is asked for here before cutting.
    FCut = FDefaultPopup->addAction(QStringLiteral("&Auschneiden"), this, [this] {
        const QTextCursor c = textCursor();
        if (ProtectedChangeAllowed(c.selectionStart(), c.selectionEnd()))
            cut();
    });
    FCopy = FDefaultPopup->addAction(QStringLiteral("&Kopieren"), this, [this] { copy(); });
    // Needs no check of its own: paste() ends in insertFromMimeData, which asks for protection,
    // read-only state and room.
    FPaste = FDefaultPopup->addAction(QStringLiteral("&Einfügen"), this, [this] { paste(); });
    FDelete = FDefaultPopup->addAction(QStringLiteral("&Löschen"), this, [this] { DeleteSelectionGuarded(); });
    FDefaultPopup->addSeparator();
    FSelectAll = FDefaultPopup->addAction(QStringLiteral("Alles &markieren"), this, [this] { selectAll(); });

    // one notification per change of the selection or the caret
    connect(this, &QTextEdit::cursorPositionChanged, this, &TMyRichEdit::KeepCaretParagraphShaped);
    // A caret move with a selection can raise both signals; CheckSelectionChange compares anchor
    // and position with the last pair, so the second signal finds nothing new and the handler runs
    // once.
    connect(this, &QTextEdit::cursorPositionChanged, this, &TMyRichEdit::CheckSelectionChange);
    connect(this, &QTextEdit::selectionChanged, this, &TMyRichEdit::CheckSelectionChange);
    // FChangeOff is raised by TRichEditStrings::SetText while it replaces the whole text, which
    // keeps OnChange silent for that time.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (FChangeOff == 0 && OnChange)
            OnChange(this);
    });
    // the needed size is checked at every change, laid out or not yet
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &TMyRichEdit::CheckContentSize);
    connect(document(), &QTextDocument::contentsChanged, this, &TMyRichEdit::CheckContentSize);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TMyRichEdit::UpdateScrollBars);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TMyRichEdit::UpdateScrollBars);
    // Qt's text control shows and repaints the caret where the lines it laid
    // out say; the layout keeps a long paragraph's lines itself and tells
    // where the caret is there
    for (QObject* child : children())
        if (child->inherits("QWidgetTextControl")) {
            // The replacement is connected only where Qt's own connection was found and removed.
            // With both in place the view would be scrolled twice, once to the corner of a long
            // paragraph and once to the caret. ShowInView calls the removed slot itself with the
            // corrected rectangle.
            if (disconnect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(_q_ensureVisible(QRectF))))
                connect(child, SIGNAL(visibilityRequest(QRectF)), this, SLOT(ShowInView(QRectF)));
            connect(child, SIGNAL(updateRequest(QRectF)), this, SLOT(RepaintLines()));
        }
}

TMyRichEdit::~TMyRichEdit()
{
    // The ruler refers to this edit, so it is told to let go before the edit is gone.
    if (ParaRuler)
        ParaRuler->SetAssociate(nullptr);
    // what this edit copied is still on the clipboard: it stays there unless
    // the handler declines
    QClipboard* clipboard = QApplication::clipboard();
    // The data objects are compared by address: after another copy, here or in another program,
    // the clipboard holds a different object and the handler is not asked.
    if (FClipboardData && clipboard && clipboard->mimeData() == FClipboardData.data()) {
        bool save = true;
        if (OnSaveClipboard)
            OnSaveClipboard(this, FClipboardObjects, int(FClipboardData->text().size()), save);
        if (!save)
            clipboard->clear();
    }
}

// ---------------------------------------------------------------- views

TTextAttributes2& TMyRichEdit::SelAttributes()
{
    // The same member is filled anew and returned at each call, so a reference kept from an
    // earlier call shows the newer snapshot after the next one.
    FSelAttributes.Refresh();
    return FSelAttributes;
}

TTextAttributes2& TMyRichEdit::DefAttributes()
{
    FDefAttributes.Refresh();
    return FDefAttributes;
}

TParaAttributes2& TMyRichEdit::Paragraph()
{
    FParagraph.Refresh();
    return FParagraph;
}

// For the selection the record is gathered from the text; for the default text it is put together
// from FDefaultFormat and the document's font, since SetCharFormat divides the default attributes
// between those two.
TRichCharFormat TMyRichEdit::GetCharFormat(TRichAttributeKind Kind) const
{
    if (Kind == TRichAttributeKind::rakSelection)
        return RichSelectionCharFormat(textCursor(), currentCharFormat(), document()->defaultFont());
    // the default text: the document's font, the window's text colour and
    // what was set besides
    QTextCharFormat f = FDefaultFormat;
    // A plain underline may live in the default font alone. It is copied into the format only when
    // FDefaultFormat has no underline style of its own, so that a dotted one set there wins.
    if (!f.hasProperty(QTextFormat::TextUnderlineStyle) && document()->defaultFont().underline())
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    return RichCharFormatOf(f, document()->defaultFont());
}

// Applies the members named in Format.Mask, either to the selection or to the default text. The
// default text has three homes: the document's font for face, size and plain styles, the palette
// for the colour, and FDefaultFormat for what neither can hold.
void TMyRichEdit::SetCharFormat(TRichAttributeKind Kind, const TRichCharFormat& Format)
{
    if (Kind == TRichAttributeKind::rakSelection) {
        ChangeSelectionFormat([&](QTextCharFormat& f) { RichApplyCharFormat(Format, f); });
        return;
    }
    // Applied to FDefaultFormat first, because the underline and the colour further down are read
    // back from it in their resolved form. The font's members are cleared from it again once the
    // font is set.
    RichApplyCharFormat(Format, FDefaultFormat);
    // the font's members go to the document's default font, the colour to
    // the window's text colour; text of its own format keeps it
    QFont font = document()->defaultFont();
    // Face names are cut to 31 characters, as in SetSelFontName and TTextAttributes2::SetName.
    if (Format.Mask & CFM_FACE)
        font.setFamilies(QStringList{Format.FaceName.left(31)});
    // Height counts twentieths of a point and is held between 1 and 1638 points: 240 gives 12
    // points, 0 gives 1 point.
    if (Format.Mask & CFM_SIZE)
        font.setPointSizeF(std::clamp(Format.Height, 20, 1638 * 20) / 20.0);
    if (Format.Mask & CFM_BOLD)
        font.setBold(Format.Effects & CFE_BOLD);
    if (Format.Mask & CFM_ITALIC)
        font.setItalic(Format.Effects & CFE_ITALIC);
    if (Format.Mask & CFM_STRIKEOUT)
        font.setStrikeOut(Format.Effects & CFE_STRIKEOUT);
    // A font knows only underlined or not. The single underline goes into it; any other kind
    // switches the font's underline off and stays in FDefaultFormat, where GetCharFormat finds it.
    if (Format.Mask & (CFM_UNDERLINE | CFM_UNDERLINETYPE))
        font.setUnderline(FDefaultFormat.underlineStyle() == QTextCharFormat::SingleUnderline);
    document()->setDefaultFont(AtExactSize(font));
    // Runs after the new default font is set, so that the faces are chosen again for the text
    // already there.
    FFaces->rehighlight();
    // the font's members live in the default font only
    for (int property : {int(QTextFormat::FontFamilies), int(QTextFormat::FontPointSize), int(QTextFormat::FontWeight),
                         int(QTextFormat::FontItalic), int(QTextFormat::FontStrikeOut)})
        FDefaultFormat.clearProperty(property);
    // The automatic colour leaves no foreground brush in FDefaultFormat; the application's palette
    // for this widget then supplies the text colour. Only the active and inactive groups are set,
    // so a disabled edit keeps its own grey.
    if (Format.Mask & CFM_COLOR) {
        QPalette pal = palette();
        const QColor text = FDefaultFormat.foreground().style() == Qt::NoBrush
                                ? QApplication::palette(this).color(QPalette::Text)
                                : FDefaultFormat.foreground().color();
        pal.setColor(QPalette::Active, QPalette::Text, text);
        pal.setColor(QPalette::Inactive, QPalette::Text, text);
        setPalette(pal);
    }
    // what a font cannot hold reaches text typed into an empty edit
    if (document()->isEmpty() && (Format.Mask & (CFM_BACKCOLOR | CFM_SUBSCRIPT | CFM_UNDERLINETYPE | CFM_PROTECTED | CFM_CHARSET))) {
        QTextCharFormat caret = currentCharFormat();
        TRichCharFormat rest = Format;
        // Face, size, weight and colour are masked out: the caret takes them from the default font
        // and palette, and pinned to the caret's format they would no longer follow a later change
        // of the defaults.
        rest.Mask &= CFM_BACKCOLOR | CFM_SUBSCRIPT | CFM_UNDERLINETYPE | CFM_UNDERLINE | CFM_PROTECTED | CFM_CHARSET;
        RichApplyCharFormat(rest, caret);
        setCurrentCharFormat(caret);
    }
}

// Without a selection the change goes to the caret's format, which the next typed text takes. With
// one, Change runs once for each piece of uniform format, so that members it leaves alone keep
// their different values across a mixed selection.
void TMyRichEdit::ChangeSelectionFormat(const std::function<void(QTextCharFormat&)>& Change)
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        QTextCharFormat caret = currentCharFormat();
        Change(caret);
        setCurrentCharFormat(caret);
        return;
    }
    // The pieces are gathered before anything is written: setCharFormat splits and joins
    // fragments, which would pull the ground from under the iterators that walk them.
    struct TPiece
    {
        int From, To;
        QTextCharFormat Format;
    };
    std::vector<TPiece> pieces;
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // The fragment is cut to the selection: a fragment at 10 of length 8 under a selection
            // from 12 to 15 gives the piece 12 to 15. One that lies wholly outside gives from >=
            // to and is dropped.
            const int from = std::max(fr.position(), start), to = std::min(fr.position() + fr.length(), end);
            if (from < to) {
                QTextCharFormat f = fr.charFormat();
                Change(f);
                pieces.push_back({from, to, f});
            }
        }
    QTextCursor walk(document());
    // One edit block makes the whole change a single undo step, however many pieces it has.
    walk.beginEditBlock();
    for (const TPiece& p : pieces) {
        walk.setPosition(p.From);
        walk.setPosition(p.To, QTextCursor::KeepAnchor);
        walk.setCharFormat(p.Format);
    }
    walk.endEditBlock();
}

// ---------------------------------------------------------------- selection and text

int TMyRichEdit::SelStart() const
{
    return textCursor().selectionStart();
}

// Moves the anchor along with the caret, so any selection is dropped. Callers that want a range
// set SelStart first and SelLength after it.
void TMyRichEdit::SetSelStart(int Value)
{
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(Value, 0, TextLength()));
    setTextCursor(c);
}

int TMyRichEdit::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

// Keeps the start and moves the end, cut to the text: with 10 characters, a start of 7 and a Value
// of 5, the selection runs from 7 to 10. A negative Value reaches back from the start instead.
void TMyRichEdit::SetSelLength(int Value)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(std::clamp(start + Value, 0, TextLength()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

QString TMyRichEdit::SelText() const
{
    return RichControlText(textCursor().selectedText());
}

void TMyRichEdit::SetSelText(const QString& Value)
{
    QTextCursor c = textCursor();
    if (!ProtectedChangeAllowed(c.selectionStart(), c.selectionEnd()))
        return;
    QString text = NormalizeLineBreaks(Value);
    // The cursor starts a new paragraph at each line feed, so a pair must become one character
    // first. A vertical tab becomes a line break inside the paragraph.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\v'), QChar::LineSeparator);
    c.insertText(text);
    setTextCursor(c);
}

// Size counts the closing zero: a buffer of 5 takes at most 4 characters. The result is the number
// copied without that zero, and a null buffer or a Size of 0 gives 0 and writes nothing.
int TMyRichEdit::GetSelTextBuf(QChar* Buffer, int Size) const
{
    if (!Buffer || Size <= 0)
        return 0;
    const QString text = SelText();
    const int n = std::min<int>(int(text.size()), Size - 1);
    std::copy_n(text.constData(), n, Buffer);
    Buffer[n] = QChar(0);
    return n;
}

// In ordinary paragraphs Qt's own rectangle is right. In a long one Qt has no lines, so the layout
// is asked; its answer is in document coordinates and is moved by the scroll bars into the
// viewport's, which is what cursorRect returns too.
QRect TMyRichEdit::CaretRect(const QTextCursor& Cursor) const
{
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    if (!layout || Cursor.isNull() || Cursor.document() != document() || !layout->IsLong(Cursor.block()))
        return cursorRect(Cursor);
    // Text being composed stands only at the edit's own caret, so the offset into it is added for
    // that position and no other.
    const int preedit = Cursor.position() == textCursor().position() ? FPreeditCursor : 0;
    const QScrollBar* h = horizontalScrollBar();
    // A right-to-left edit counts its horizontal scrolling from the other end.
    const int x = isRightToLeft() ? h->maximum() - h->value() : h->value();
    return layout->CaretRect(Cursor.position(), preedit).toRect().translated(-x, -verticalScrollBar()->value());
}

QPoint TMyRichEdit::CaretPos() const
{
    return CaretRect().topLeft();
}

void TMyRichEdit::SetCaretPos(const QPoint& Value)
{
    setTextCursor(cursorForPosition(Value));
}

// 0 means no limit, and negative values become 0. Text already in the edit is not cut; the limit
// is looked at when more is typed, composed or pasted.
void TMyRichEdit::SetMaxLength(int Value)
{
    FMaxLength = std::max(0, Value);
}

// The document counts the end of its last paragraph as a character, so an empty one has 1 and
// gives 0 here. Each break between paragraphs counts as one.
int TMyRichEdit::TextLength() const
{
    return document()->characterCount() - 1;
}

// The characters that may still come in when Replaced ones go out. With a limit of 100, a text of
// 98 and 5 selected characters that is 100 - (98 - 5) = 7. A text already over the limit gives 0,
// never a negative number.
int TMyRichEdit::RoomFor(int Replaced) const
{
    if (FMaxLength <= 0)
        return std::numeric_limits<int>::max();
    return std::max(0, FMaxLength - (TextLength() - Replaced));
}

void TMyRichEdit::Clear()
{
    clear();
    document()->setModified(false);
}

bool TMyRichEdit::Modified() const
{
    return document()->isModified();
}

void TMyRichEdit::SetModified(bool Value)
{
    document()->setModified(Value);
}

void TMyRichEdit::SetHideSelection(bool Value)
{
    FHideSelection = Value;
    viewport()->update();
}

// A new press ends the word-by-word mode of an earlier double click before Qt handles it, so that
// a plain drag selects by characters.
void TMyRichEdit::mousePressEvent(QMouseEvent* Event)
{
    FWordStart = FWordEnd = -1;
    QTextEdit::mousePressEvent(Event);
}

// Remembers the word that was double-clicked; mouseMoveEvent extends the selection from it while
// the button stays down. It stays at -1 when no word was taken, which turns that extension off.
void TMyRichEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    QTextEdit::mouseDoubleClickEvent(Event);
    FWordStart = FWordEnd = -1;
    if (Event->button() != Qt::LeftButton || !(textInteractionFlags() & Qt::TextSelectableByMouse))
        return;
    QTextCursor c = textCursor();
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    if (layout && layout->IsLong(c.block()) && !c.hasSelection()) {
        // Qt's control found no line of its own under the click
        c.select(QTextCursor::WordUnderCursor);
        setTextCursor(c);
    }
    if (c.hasSelection()) {
        FWordStart = c.selectionStart();
        FWordEnd = c.selectionEnd();
    }
}

// Qt's control handles the move first, and its result is replaced only in long paragraphs after a
// double click. The cursor from before the move is needed because the control may already have
// changed the selection there.
void TMyRichEdit::mouseMoveEvent(QMouseEvent* Event)
{
    const QTextCursor before = textCursor();
    QTextEdit::mouseMoveEvent(Event);
    if (FWordStart < 0 || !(Event->buttons() & Qt::LeftButton))
        return;
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    const int at = cursorForPosition(Event->position().toPoint()).position();
    if (!layout || !layout->IsLong(document()->findBlock(at)))
        return; // Qt's control selected word by word on its own lines
    // where no word can be taken the selection stays as the last move left it
    setTextCursor(before);
    SelectWordsTo(at);
}

// Extends the selection from the double-clicked word to the word at Position. With the word at 10
// to 15, a move into a word at 20 to 24 selects 10 to 24, and a move back into one at 3 to 7 puts
// the anchor at 15 and the caret at 3.
void TMyRichEdit::SelectWordsTo(int Position)
{
    QTextCursor c = textCursor();
    // Back over the word itself, the selection shrinks to just that word.
    if (Position >= FWordStart && Position <= FWordEnd) {
        c.setPosition(FWordStart);
        c.setPosition(FWordEnd, QTextCursor::KeepAnchor);
        setTextCursor(c);
        return;
    }
    QTextCursor word(document());
    word.setPosition(Position);
    if (!word.movePosition(QTextCursor::StartOfWord))
        return;
    const int start = word.position();
    if (!word.movePosition(QTextCursor::EndOfWord))
        return;
    const int end = word.position();
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    // as Qt's control: a word the line's end divides is not taken
    if (end == start || !layout || layout->LineEdge(start, false) != layout->LineEdge(end, false))
        return;
    // The anchor is the far end of the double-clicked word, so the word itself stays selected
    // whichever way the mouse goes. Positions inside it were dealt with above, so this branch
    // means before its start.
    if (Position < FWordEnd) {
        c.setPosition(FWordEnd);
        c.setPosition(start, QTextCursor::KeepAnchor);
    } else {
        c.setPosition(FWordStart);
        c.setPosition(end, QTextCursor::KeepAnchor);
    }
    setTextCursor(c);
}

void TMyRichEdit::paintEvent(QPaintEvent* Event)
{
    if (!FHideSelection || hasFocus() || !textCursor().hasSelection()) {
        QTextEdit::paintEvent(Event);
        return;
    }
    // without focus a hidden selection is painted as plain text: the
    // document is drawn without selection and caret
    QPainter p(viewport());
    // The layout draws in document coordinates: the painter is moved back by the scroll values and
    // the area to paint is moved forward by them, so that both speak of the same place.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect r = Event->rect().translated(offset);
    p.translate(-offset);
    p.setClipRect(r);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    ctx.cursorPosition = -1;
    ctx.clip = r;
    document()->documentLayout()->draw(&p, ctx);
}

void TMyRichEdit::SetHideScrollBars(bool Value)
{
    FHideScrollBars = Value;
    UpdateScrollBars();
}

// Runs when a range changes and when SetHideScrollBars is called. A bar set to be always off is
// left out, which is how an edit stays without it.
void TMyRichEdit::UpdateScrollBars()
{
    // a scroll bar that may show is always shown, disabled while there is
    // nothing to scroll, unless scroll bars hide
    auto follow = [&](QScrollBar* Bar, Qt::ScrollBarPolicy Policy, auto SetPolicy) {
        if (Policy == Qt::ScrollBarAlwaysOff)
            return;
        (this->*SetPolicy)(FHideScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
        // A range such as 0 to 0 disables a bar that always shows. When bars may hide, the bar is
        // left enabled, since Qt takes it away when there is nothing to scroll.
        Bar->setEnabled(FHideScrollBars || Bar->maximum() > Bar->minimum());
    };
    follow(verticalScrollBar(), verticalScrollBarPolicy(), &QAbstractScrollArea::setVerticalScrollBarPolicy);
    follow(horizontalScrollBar(), horizontalScrollBarPolicy(), &QAbstractScrollArea::setHorizontalScrollBarPolicy);
}

void TMyRichEdit::SetTransparent(bool On)
{
    // Without its own background the viewport lets what lies behind the edit show through.
    viewport()->setAutoFillBackground(!On);
    viewport()->update();
}

void TMyRichEdit::focusInEvent(QFocusEvent* Event)
{
    QTextEdit::focusInEvent(Event);
    // A hidden selection shows only with the focus, so paintEvent's choice changes here.
    viewport()->update();
}

void TMyRichEdit::focusOutEvent(QFocusEvent* Event)
{
    QTextEdit::focusOutEvent(Event);
    viewport()->update();
}

// ---------------------------------------------------------------- events

void TMyRichEdit::CheckSelectionChange()
{
    const QTextCursor c = textCursor();
    if (c.anchor() == FLastAnchor && c.position() == FLastPosition)
        return;
    // Stored before the handler is called: a handler that sets the selection leads back here, and
    // the nested call then compares with the present values and not with outdated ones.
    FLastAnchor = c.anchor();
    FLastPosition = c.position();
    SelectionChanged();
}

void TMyRichEdit::KeepCaretParagraphShaped()
{
    // Qt drops a paragraph's shaped text after each layout and paint, and
    // each paint of the caret, each caret position and each layout after a
    // key shapes the whole paragraph anew: in a long paragraph a key then
    // costs several times what the paragraph's layout costs. The caret's
    // paragraph keeps it; the one it left lets it go. A paragraph split or
    // joined at the kept one leaves it or its parts beside the mark.
    const QTextBlock caret = textCursor().block();
    if (!FShapedAt.isNull() && FShapedAt.document() == document()) {
        const QTextBlock kept = FShapedAt.block();
        // The usual case while typing inside one paragraph: the mark and the cache are already
        // right.
        if (kept == caret && caret.layout() && caret.layout()->cacheEnabled())
            return;
        for (const QTextBlock& b : {kept.previous(), kept, kept.next()})
            if (b.isValid() && b != caret && b.layout() && b.layout()->cacheEnabled())
                b.layout()->setCacheEnabled(false);
    }
    if (!caret.isValid() || !caret.layout())
        return;
    caret.layout()->setCacheEnabled(true);
    // marks the paragraph at its start, where a split after it leaves it
    FShapedAt = QTextCursor(caret);
}

// The handler comes first, then the signal for the ruler. Besides CheckSelectionChange,
// ApplyNumbering calls this, because a change of numbering need not move the caret.
void TMyRichEdit::SelectionChanged()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
    emit SelectionChangedForRuler();
}

// Asks for a resize only when the needed size differs from the last one asked for. The new size is
// stored before the handler runs, so a handler that resizes the edit and thereby causes another
// check does not start an endless exchange.
void TMyRichEdit::CheckContentSize()
{
    const QSize needed(viewport()->width(), int(std::ceil(document()->size().height())));
    if (needed == FLastRequested)
        return;
    FLastRequested = needed;
    RequestResize(QRect(QPoint(0, 0), needed));
}

void TMyRichEdit::RequestResize(const QRect& Rect)
{
    if (OnResizeRequest)
        OnResizeRequest(this, Rect);
}

// A range is protected as soon as one piece in it is. An empty range, the place where text would
// go in, is protected only between two protected characters, so typing directly before or after a
// protected stretch is allowed.
bool TMyRichEdit::RangeProtected(int Start, int End) const
{
    // whether a piece of text that meets [From, To) is protected; the
    // pieces of a paragraph follow each other, so only the first one's
    // place is looked up and none after the range is read
    auto meets = [&](int From, int To) {
        for (QTextBlock b = document()->findBlock(From); b.isValid() && b.position() < To; b = b.next()) {
            int end = -1;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                // A fragment's start is taken from the end of the one before it, which spares a
                // look-up for each piece.
                const int start = end < 0 ? fr.position() : end;
                end = start + fr.length();
                if (start >= To)
                    break;
                if (end > From && fr.charFormat().boolProperty(RichProtectedProperty))
                    return true;
            }
        }
        return false;
    };
    if (Start == End) {
        // The limits make the start and the end of the text unprotected. Paragraph breaks belong
        // to no fragment, so a place next to one does not count as enclosed either.
        auto protectedAt = [&](int Pos) { return Pos >= 0 && Pos < TextLength() && meets(Pos, Pos + 1); };
        return protectedAt(Start - 1) && protectedAt(Start);
    }
    return meets(Start, End);
}

// Unprotected ranges pass without a question. For protected ones the answer starts as no, so
// without a handler, or with one that leaves it alone, the change is refused.
bool TMyRichEdit::ProtectedChangeAllowed(int Start, int End)
{
    if (!RangeProtected(Start, End))
        return true;
    bool allow = false;
    if (OnProtectChange)
        OnProtectChange(this, Start, End, allow);
    return allow;
}

// For the menu's delete, which does not come through the key handler and its check.
void TMyRichEdit::DeleteSelectionGuarded()
{
    QTextCursor c = textCursor();
    if (c.hasSelection() && ProtectedChangeAllowed(c.selectionStart(), c.selectionEnd()))
        c.removeSelectedText();
}

QString TMyRichEdit::RtfText() const
{
    return RichDocumentToRtf(*document(), &FDefaultFormat);
}

// Loaded text starts a new history: it cannot be undone and counts as unmodified. The reader can
// throw ERtfTooLarge, as DrawRichEditText expects, and then those two steps do not run.
void TMyRichEdit::SetRtfText(const QString& Text)
{
    RichDocumentFromRtf(*document(), Text);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
}

void TMyRichEdit::SetTextWidth(double Millimetres)
{
    // The lines are laid out exactly as wide as the text's place on the page
    // (no document margin, no rounding to whole millimetres or pixels); the
    // control holds them with 2 pixels to spare. The size comes from the
    // frame, not from the text area, which is laid out only once shown.
    const double exact = std::max(0.0, Millimetres) * FScreenLogPixels / 25.4;
    document()->setDocumentMargin(0);
    if (auto* layout = qobject_cast<TRichEditLayout*>(document()->documentLayout()))
        layout->SetTextWidth(exact);
    // The small amount taken off keeps a rounding error from costing a pixel: 254 mm at 96 per
    // inch is exactly 960, and a result a hair above it must not become 961. 165 mm give 623.6,
    // hence 624 and with the spare 626.
    const int pixels = int(std::ceil(exact - 1e-6)) + 2;
    int scrollBar = 0;
    // A bar that is always shown takes its width from the text area, so the edit is made wider by
    // it. The size hint is used because the bar may not have been laid out yet.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        scrollBar = verticalScrollBar()->sizeHint().width();
    resize(pixels + 2 * frameWidth() + scrollBar, height());
    if (ParaRuler)
        ParaRuler->SetTextWidth(pixels);
}

// A twip is 1/1440 inch: at 96 pixels per inch 360 twips are 24 pixels, and PixelsToTwips turns 24
// back into 360. Rounding means that not every twip value survives the way there and back, since a
// pixel is 15 twips there.
int TMyRichEdit::TwipsToPixels(int Twips) const
{
    return int(std::nearbyint(Twips / 1440.0 * FScreenLogPixels));
}

int TMyRichEdit::PixelsToTwips(int Pixels) const
{
    return int(std::nearbyint(Pixels / double(FScreenLogPixels) * 1440));
}

// ---------------------------------------------------------------- characters

int TMyRichEdit::SelStyle() const
{
    // The format at the caret alone decides, so over a mixed selection the answer describes only
    // that one place.
    const QTextCharFormat f = currentCharFormat();
    int s = 0;
    if (f.fontWeight() >= QFont::Bold)
        s |= rsBold;
    if (f.fontItalic())
        s |= rsItalic;
    if (f.fontStrikeOut())
        s |= rsStrikeOut;
    if (f.underlineStyle() == QTextCharFormat::DotLine)
        s |= rsDottedUnderline;
    else if (f.underlineStyle() == QTextCharFormat::SingleUnderline)
        s |= rsUnderline;
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s |= rsSubscript;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s |= rsSuperscript;
    return s;
}

// Each style is written out, also when it is off, because merging changes only the properties that
// are present; one left out would stay as it was in the text.
void TMyRichEdit::SetSelStyle(int Styles)
{
    QTextCharFormat f;
    f.setFontWeight((Styles & rsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic((Styles & rsItalic) != 0);
    f.setFontStrikeOut((Styles & rsStrikeOut) != 0);
    // both underlines asked for give the single one
    f.setUnderlineStyle((Styles & rsUnderline) ? QTextCharFormat::SingleUnderline
                        : (Styles & rsDottedUnderline) ? QTextCharFormat::DotLine
                                                       : QTextCharFormat::NoUnderline);
    // When both are asked for, subscript wins over superscript.
    f.setVerticalAlignment((Styles & rsSubscript) ? QTextCharFormat::AlignSubScript
                           : (Styles & rsSuperscript) ? QTextCharFormat::AlignSuperScript
                                                      : QTextCharFormat::AlignNormal);
    mergeCurrentCharFormat(f);
}

quint32 TMyRichEdit::SelColor() const
{
    const QTextCharFormat f = currentCharFormat();
    if (f.foreground().style() == Qt::NoBrush)
        return RichAutoTextColor;
    // The colour is given back opaque whatever alpha the brush has, so that it cannot be taken for
    // a missing one.
    return 0xFF000000u | (f.foreground().color().rgb() & 0xFFFFFFu);
}

namespace {

// The text (or with Back the background) colour of the edit's selection as
// ARGB; the automatic colour removes the selection's own.
void SetSelectionColor(TMyRichEdit& Edit, bool Back, quint32 Color)
{
    // Only the one colour is named in the mask, which leaves the other members of the selection as
    // they are. The automatic colour travels as an effect flag with no colour value.
    TRichCharFormat f;
    f.Mask = Back ? CFM_BACKCOLOR : CFM_COLOR;
    if (Color == (Back ? RichAutoBackColor : RichAutoTextColor))
        f.Effects = Back ? CFE_AUTOBACKCOLOR : CFE_AUTOCOLOR;
    else
        (Back ? f.BackColor : f.TextColor) = ARGBToColor(Color);
    Edit.SetCharFormat(TRichAttributeKind::rakSelection, f);
}

} // namespace

void TMyRichEdit::SetSelColor(quint32 Color)
{
    SetSelectionColor(*this, false, Color);
}

quint32 TMyRichEdit::SelBackColor() const
{
    const QTextCharFormat f = currentCharFormat();
    if (f.background().style() == Qt::NoBrush)
        return RichAutoBackColor;
    return 0xFF000000u | (f.background().color().rgb() & 0xFFFFFFu);
}

void TMyRichEdit::SetSelBackColor(quint32 Color)
{
    SetSelectionColor(*this, true, Color);
}

QString TMyRichEdit::SelFontName() const
{
    const QStringList families = currentCharFormat().fontFamilies().toStringList();
    // The first family is the one asked for; text without a family of its own shows in the
    // document's font.
    return families.isEmpty() ? document()->defaultFont().family() : families.front();
}

void TMyRichEdit::SetSelFontName(const QString& Name)
{
    QTextCharFormat f;
    f.setFontFamilies({Name.left(31)});
    mergeCurrentCharFormat(f);
}

// Text without a size of its own has 0 and takes the default font's. Fractions are cut off, so
// 10.5 points read as 10.
int TMyRichEdit::SelFontSize() const
{
    const double s = currentCharFormat().fontPointSize();
    return int(s > 0 ? s : document()->defaultFont().pointSizeF());
}

void TMyRichEdit::SetSelFontSize(int Points)
{
    QTextCharFormat f;
    f.setFontPointSize(std::clamp(Points, 1, 1638));
    mergeCurrentCharFormat(f);
}

int TMyRichEdit::SelConsistentAttributes() const
{
    // The cast is needed because SelAttributes refreshes its stored record; the text is not
    // touched.
    return const_cast<TMyRichEdit*>(this)->SelAttributes().ConsistentAttributes();
}

int TMyRichEdit::LineCount() const
{
    return FLines.Count();
}

// ---------------------------------------------------------------- paragraphs

void TMyRichEdit::MergeBlockFormat(const std::function<void(QTextBlockFormat&)>& Change)
{
    // Change runs on a copy of each paragraph's format, so what it leaves alone stays different
    // from paragraph to paragraph. The edit block makes it one undo step.
    QTextCursor c = textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    QTextCursor walk(document());
    walk.beginEditBlock();
    // The comparison includes the end: with the caret at the start of a paragraph, start, end and
    // the paragraph's position are all equal, and a strict one would change nothing.
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() <= end; b = b.next()) {
        walk.setPosition(b.position());
        QTextBlockFormat f = b.blockFormat();
        Change(f);
        walk.setBlockFormat(f);
    }
    walk.endEditBlock();
    // A changed indent moves neither caret nor anchor, so CheckSelectionChange would stay silent
    // and the ruler would keep showing the old values.
    emit SelectionChangedForRuler();
}

TRichAlignment TMyRichEdit::Alignment() const
{
    const Qt::Alignment a = textCursor().blockFormat().alignment();
    if (a & Qt::AlignJustify)
        return TRichAlignment::raJustify;
    if (a & Qt::AlignHCenter)
        return TRichAlignment::raCenter;
    if (a & Qt::AlignRight)
        return TRichAlignment::raRight;
    return TRichAlignment::raLeft;
}

void TMyRichEdit::SetAlignment(TRichAlignment Value)
{
    // Value is used as the index, so the order here must follow the numbers of TRichAlignment.
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
    MergeBlockFormat([&](QTextBlockFormat& f) { f.setAlignment(aligns[int(Value)]); });
}

TRichNumbering TMyRichEdit::Numbering() const
{
    const QTextList* list = textCursor().currentList();
    if (!list)
        return TRichNumbering::rnNone;
    return list->format().style() == QTextListFormat::ListDecimal ? TRichNumbering::rnNumber : TRichNumbering::rnBullet;
}

void TMyRichEdit::SetNumbering(TRichNumbering Value)
{
    SetNumbering(Value, LeftIndent());
}

// Makes room for the number or bullet: at least 360 twips, a quarter inch, which is 24 pixels at
// 96 per inch. A wider indent is kept, and taking the numbering away sets it to 0. The indent is
// set first because ApplyNumbering carries over the margins it finds.
void TMyRichEdit::SetNumbering(TRichNumbering Value, int CurrentLeftIndent)
{
    const int Room = TwipsToPixels(360);
    if (Value == TRichNumbering::rnNone)
        SetLeftIndent(0);
    else if (CurrentLeftIndent < Room)
        SetLeftIndent(Room);
    ApplyNumbering(Value);
}

void TMyRichEdit::ApplyNumbering(TRichNumbering Value)
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    if (Value == TRichNumbering::rnNone) {
        // Each paragraph leaves the list it is in; those without one are passed over.
        for (QTextBlock b = document()->findBlock(c.selectionStart()); b.isValid() && b.position() <= c.selectionEnd();
             b = b.next())
            if (QTextList* list = b.textList())
                list->remove(b);
    } else {
        QTextListFormat lf;
        lf.setStyle(Value == TRichNumbering::rnNumber ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        if (Value == TRichNumbering::rnNumber)
            lf.setNumberSuffix(QStringLiteral("."));
        // Read before createList, so that the margins can be put back after it.
        const QTextBlockFormat keep = c.blockFormat();
        c.createList(lf);
        // the paragraph keeps its own indents
        QTextBlockFormat again = c.blockFormat();
        // Without this the list level would add its own indent to the left margin.
        again.setIndent(0);
        again.setLeftMargin(keep.leftMargin());
        again.setTextIndent(keep.textIndent());
        c.setBlockFormat(again);
    }
    c.endEditBlock();
    SelectionChanged();
}

// The document holds lengths in pixels of 1/96 inch; the edit gives indents
// in screen pixels, through twips.
namespace {

// 96 document pixels and 1440 twips are both an inch, so a document pixel is 15 twips.
int DocToTwips(double Length)
{
    return int(std::lround(Length * TwipsPerPixel));
}

} // namespace

// The document keeps the margin of the following lines and, relative to it, the first line's
// indent. With a margin of 48 and a text indent of -24, the first line starts at 24 and the
// following lines hang 24 further in.
int TMyRichEdit::FirstIndent() const
{
    const QTextBlockFormat f = textCursor().blockFormat();
    return TwipsToPixels(DocToTwips(f.leftMargin() + f.textIndent()));
}

// Moves the whole paragraph and keeps the distance between first and following lines. At 96 pixels
// per inch, a margin of 48 with a text indent of -24 becomes a margin of 34 with -24 for a first
// indent of 10.
void TMyRichEdit::SetFirstIndent(int Pixels)
{
    const double first = PixelsToTwips(Pixels) / TwipsPerPixel;
    MergeBlockFormat([&](QTextBlockFormat& f) {
        const double offset = -f.textIndent();
        f.setLeftMargin(first + offset);
        f.setTextIndent(-offset);
    });
}

// The distance of the following lines from the first line, not from the edge of the text: it is
// the text indent with its sign turned. A first line that starts further right than the others
// gives a negative value.
int TMyRichEdit::LeftIndent() const
{
    return TwipsToPixels(DocToTwips(-textCursor().blockFormat().textIndent()));
}

// Leaves the first line where it is and moves the following ones. At 96 pixels per inch, with the
// first line at 10, a value of 30 gives a margin of 40 and a text indent of -30.
void TMyRichEdit::SetLeftIndent(int Pixels)
{
    const double offset = PixelsToTwips(Pixels) / TwipsPerPixel;
    MergeBlockFormat([&](QTextBlockFormat& f) {
        const double first = f.leftMargin() + f.textIndent();
        f.setLeftMargin(first + offset);
        f.setTextIndent(-offset);
    });
}

int TMyRichEdit::RightIndent() const
{
    return TwipsToPixels(DocToTwips(textCursor().blockFormat().rightMargin()));
}

void TMyRichEdit::SetRightIndent(int Pixels)
{
    const double right = PixelsToTwips(Pixels) / TwipsPerPixel;
    MergeBlockFormat([&](QTextBlockFormat& f) { f.setRightMargin(right); });
}

std::vector<TRtfTabStop> TMyRichEdit::TabStops() const
{
    const QTextBlockFormat f = textCursor().blockFormat();
    // Qt's tab stops have no place for a leader, so the leaders are kept in a property of their
    // own and matched by index. Where that list is shorter, the leader is 0.
    const QList<QVariant> leaders = f.property(RichTabLeadersProperty).toList();
    std::vector<TRtfTabStop> out;
    const QList<QTextOption::Tab> tabs = f.tabPositions();
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        TRtfTabStop t;
        // Document pixels to twips: a stop at 48 becomes 720.
        t.Position = qint32(std::lround(tabs[i].position * TwipsPerPixel));
        t.Kind = tabs[i].type == QTextOption::CenterTab ? 1
                 : tabs[i].type == QTextOption::RightTab ? 2
                 : tabs[i].type == QTextOption::DelimiterTab ? 3
                                                             : 0;
        t.Leader = quint8(i < leaders.size() ? std::clamp(leaders[i].toInt(), 0, 5) : 0);
        out.push_back(t);
    }
    return out;
}

void TMyRichEdit::SetTabStops(const std::vector<TRtfTabStop>& Stops)
{
    QList<QTextOption::Tab> tabs;
    QList<QVariant> leaders;
    for (const TRtfTabStop& t : Stops) {
        // The order matches the numbers TabStops gives back: 0 left, 1 centre, 2 right, 3
        // delimiter. A higher kind is treated as 3 for the type, while the comma is set only for
        // exactly 3.
        static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::CenterTab, QTextOption::RightTab,
                                                     QTextOption::DelimiterTab};
        tabs << QTextOption::Tab(t.Position / TwipsPerPixel, types[std::min<int>(t.Kind, 3)],
                                 t.Kind == 3 ? QChar(QLatin1Char(',')) : QChar());
        leaders << int(t.Leader);
    }
    // Stops and leaders are written together, since they belong to each other only by their index.
    MergeBlockFormat([&](QTextBlockFormat& f) {
        f.setTabPositions(tabs);
        f.setProperty(RichTabLeadersProperty, leaders);
    });
}

// ---------------------------------------------------------------- input

namespace {

// The position one character the user sees before or after Position, read
// from a stretch of the text around it: Qt's cursor works out the character
// boundaries of the whole paragraph for it, after every key anew.
int GraphemeStep(const QTextDocument* Doc, int Position, bool Forward)
{
    constexpr int Reach = 32;
    const int last = Doc->characterCount() - 1;
    // At the end of the text going forward, or at its start going back, there is no character left
    // and the position comes back unchanged.
    if (Forward ? Position >= last : Position <= 0)
        return std::clamp(Position, 0, std::max(0, last));
    // The stretch reaches 32 characters to each side. For position 100 in a long text it runs from
    // 68 to 132, and a step back asks for the character at 99, which has index 31 in it.
    const int from = std::max(0, Position - Reach), to = std::min(last + 1, Position + Reach);
    QString around;
    around.reserve(to - from);
    for (int i = from; i < to; ++i)
        around += Doc->characterAt(i);
    // The result is a view into the stretch, so the distance of its data from the stretch's start
    // gives its place in the document. A letter at 98 with a combining accent at 99 is covered as
    // one: stepping back from 100 gives 98.
    const QStringView covered = GraphemeAt(around, Forward ? Position - from : Position - 1 - from);
    if (covered.isEmpty())
        return Forward ? Position + 1 : Position - 1;
    const int start = from + int(covered.data() - around.constData());
    return Forward ? start + int(covered.size()) : start;
}

} // namespace

// Foresees what Qt's control would do with the key: which range goes away and how many characters
// come in. Only when protection and length limit agree is the event passed on; otherwise it ends
// here and the text stays as it is. Navigation is dealt with first, so it also works in a
// read-only edit.
void TMyRichEdit::keyPressEvent(QKeyEvent* Event)
{
    // An editor that keeps Tab for its text is left with Ctrl+Tab and
    // Ctrl+Shift+Tab.
    if (!tabChangesFocus() && (Event->modifiers() & Qt::ControlModifier) &&
        (Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab)) {
        // QWidget's version is called directly, because QTextEdit's own refuses to move the focus
        // while Tab is kept for the text.
        QWidget::focusNextPrevChild(Event->key() == Qt::Key_Tab && !(Event->modifiers() & Qt::ShiftModifier));
        Event->accept();
        return;
    }
    // Shift selects and the keypad flag does not count; with Ctrl or Alt the key goes on to the
    // handling below.
    if ((Event->key() == Qt::Key_PageUp || Event->key() == Qt::Key_PageDown) &&
        !(Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        MovePage(Event->key() == Qt::Key_PageDown, Event->modifiers() & Qt::ShiftModifier);
        Event->accept();
        return;
    }
    if (MoveOverLines(Event)) {
        Event->accept();
        return;
    }
    QTextCursor c = textCursor();
    int start = c.selectionStart(), end = c.selectionEnd();
    // Ctrl+Minus: a soft hyphen in place of the selection
    if ((Event->modifiers() & Qt::ControlModifier) && Event->key() == Qt::Key_Minus) {
        // The key ends here even when the hyphen is refused, so it never reaches Qt's handler.
        if (!isReadOnly() && RoomFor(end - start) >= 1 && ProtectedChangeAllowed(start, end))
            c.insertText(QString(QChar(0xAD)));
        return;
    }
    if (isReadOnly()) {
        QTextEdit::keyPressEvent(Event);
        return;
    }
    // the range the key would change, and the characters it would add
    bool edits = false;
    int adds = 0;
    // Widens the range by the move the key would make. With a selection the key removes just that,
    // so the range stays. The move is made on a copy and the visible caret does not stir.
    auto extend = [&](QTextCursor::MoveOperation Move) {
        if (start != end)
            return;
        QTextCursor m = c;
        m.clearSelection();
        m.movePosition(Move, QTextCursor::KeepAnchor);
        start = std::min(start, m.position());
        end = std::max(end, m.position());
    };
    if (Event->matches(QKeySequence::Cut)) {
        // Cutting without a selection changes nothing and needs no permission.
        edits = start != end;
    } else if (Event->matches(QKeySequence::Paste)) {
        edits = true; // checked where the clipboard's text goes in
    } else if (Event->matches(QKeySequence::DeleteStartOfWord)) {
        edits = true;
        extend(QTextCursor::PreviousWord);
    } else if (Event->matches(QKeySequence::DeleteEndOfWord)) {
        edits = true;
        extend(QTextCursor::NextWord);
    } else if (Event->matches(QKeySequence::DeleteEndOfLine)) {
        edits = true;
        extend(QTextCursor::EndOfBlock);
    } else if (Event->key() == Qt::Key_Backspace || Event->key() == Qt::Key_Delete) {
        edits = true;
        if (start == end) {
            // With the caret at 5, Backspace gives the range 4 to 5, or more where several code
            // units form one visible character. At the start of the text the range stays empty.
            const int step = GraphemeStep(document(), start, Event->key() == Qt::Key_Delete);
            start = std::min(start, step);
            end = std::max(end, step);
        }
    } else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        edits = true;
        // A paragraph break counts as one character, as in TextLength.
        adds = 1;
    } else if (!Event->text().isEmpty() && Event->text().front().isPrint()
               && !(Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        edits = true;
        adds = int(Event->text().size());
    }
    if (edits && !Event->matches(QKeySequence::Paste)) {
        // The replaced characters make room first: in a full text, typing over a selected
        // character still works, while typing at the caret beeps.
        if (adds > 0 && RoomFor(end - start) < adds) {
            QApplication::beep();
            return;
        }
        if (!ProtectedChangeAllowed(start, end))
            return;
    }
    QTextEdit::keyPressEvent(Event);
}

// The nearest scroll area whose viewport contains this edit. An area that holds it elsewhere,
// beside its viewport, is passed over, since scrolling it would not move the edit.
QAbstractScrollArea* TMyRichEdit::EnclosingScrollBox() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* box = qobject_cast<QAbstractScrollArea*>(w); box && box->viewport()->isAncestorOf(this))
            return box;
    return nullptr;
}

// Returns true when it has moved the caret itself. False hands the key back to Qt's control, which
// is right wherever no long paragraph is involved.
bool TMyRichEdit::MoveOverLines(QKeyEvent* Event)
{
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    if (!layout || !layout->HasLongParagraphs() ||
        !(textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard)))
        return false;
    enum { None, Up, Down, Home, End } move = None;
    bool select = false;
    const std::pair<QKeySequence::StandardKey, decltype(move)> keys[] = {
        {QKeySequence::MoveToPreviousLine, Up}, {QKeySequence::MoveToNextLine, Down},
        {QKeySequence::MoveToStartOfLine, Home}, {QKeySequence::MoveToEndOfLine, End}};
    const std::pair<QKeySequence::StandardKey, decltype(move)> selecting[] = {
        {QKeySequence::SelectPreviousLine, Up}, {QKeySequence::SelectNextLine, Down},
        {QKeySequence::SelectStartOfLine, Home}, {QKeySequence::SelectEndOfLine, End}};
    for (const auto& [key, m] : keys)
        if (Event->matches(key))
            move = m;
    // The selecting keys have bindings of their own; they share the moves and differ only in
    // keeping the anchor.
    for (const auto& [key, m] : selecting)
        if (Event->matches(key))
            move = m, select = true;
    if (move == None)
        return false;
    QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    // Qt's control moves over the lines it laid out: into, out of and
    // within a paragraph the layout keeps line by line the layout moves
    const bool involved = layout->IsLong(block) || (move == Up && layout->IsLong(block.previous())) ||
                          (move == Down && layout->IsLong(block.next()));
    if (!involved)
        return false;
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if (move == Up || move == Down) {
        // the column the caret keeps over vertical moves, to the fraction as
        // Qt's own moves keep it
        qreal x = CursorColumn(c);
        // A negative column means that no vertical move came before, so the caret's present place
        // becomes the column.
        if (x < 0)
            x = layout->CaretX(c.position());
        const int target = layout->LineAboveOrBelow(c.position(), x, move == Down);
        // No line above or below leaves the caret where it is.
        if (target >= 0)
            c.setPosition(std::clamp(target, 0, TextLength()), mode);
        // Written back after setPosition, which does not keep it. Without this a trip over a short
        // line would pull the caret to that line's end for all lines after it.
        SetCursorColumn(c, x);
    } else {
        c.setPosition(layout->LineEdge(c.position(), move == End), mode);
    }
    setTextCursor(c);
    return true;
}

void TMyRichEdit::ShowInView(const QRectF& Rect)
{
    QRectF rect = Rect;
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    const QTextCursor c = textCursor();
    if (layout && layout->IsLong(c.block())) {
        // Qt's control, without the caret's line, asks for the paragraph's
        // top left corner: the caret's own rectangle is shown instead
        const QPointF corner = layout->blockBoundingRect(c.block()).topLeft();
        // Built just as Qt's control builds its request, 10 high and with 5 to spare on both
        // sides, because the comparison is exact. A request for another place does not match and
        // is passed on unchanged.
        const QRectF cornerRect = QRectF(corner.x(), corner.y(), layout->CursorWidth(), 10).adjusted(-5, 0, 5, 0);
        if (Rect == cornerRect)
            rect = layout->CaretRect(c.position(), FPreeditCursor).adjusted(-5, 0, 5, 0);
    }
    // Qt's slot is private and can be reached only by its name; the direct call scrolls before
    // this method returns.
    QMetaObject::invokeMethod(this, "_q_ensureVisible", Qt::DirectConnection, Q_ARG(QRectF, rect));
}

void TMyRichEdit::RepaintLines()
{
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    // The rectangle Qt asks to repaint rests on lines it did not lay out, so with long paragraphs
    // the whole visible area is repainted.
    if (layout && layout->HasLongParagraphs())
        viewport()->update();
}

QVariant TMyRichEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    const QVariant v = QTextEdit::inputMethodQuery(Query);
    const auto* layout = qobject_cast<const TRichEditLayout*>(document()->documentLayout());
    // Only the two rectangles depend on the caret's line; other answers, and answers of another
    // type, go out as Qt gave them.
    if ((Query != Qt::ImCursorRectangle && Query != Qt::ImAnchorRectangle) || !layout ||
        (v.userType() != QMetaType::QRectF && v.userType() != QMetaType::QRect))
        return v;
    QTextCursor at = textCursor();
    if (Query == Qt::ImAnchorRectangle)
        at.setPosition(at.anchor());
    if (!layout->IsLong(at.block()))
        return v;
    // Qt's rectangle is its own caret rectangle (without the line: the
    // paragraph's top left corner) moved into the widget: the layout's one
    // is moved the same way
    const QPointF corner = layout->blockBoundingRect(at.block()).topLeft();
    const int preedit = Query == Qt::ImCursorRectangle ? FPreeditCursor : 0;
    // The difference between Qt's answer and the corner is its shift into the widget. With the
    // corner at (0, 300) and an answer at (4, 20), the layout's rectangle is moved by (4, -280).
    // It is returned in the same type as Qt's.
    const QRectF rect = layout->CaretRect(at.position(), preedit).translated(v.toRectF().topLeft() - corner);
    return v.userType() == QMetaType::QRect ? QVariant(rect.toRect()) : QVariant(rect);
}

void TMyRichEdit::MovePage(bool Down, bool Select)
{
    // The page is the part of the text that shows: the edit's own area, or
    // less where the edit stands in a scroll box that shows only part of it
    // (Qt's own step would be the edit's whole height there). The caret
    // goes a page up or down at the column it keeps for vertical moves, and
    // the view follows by the same distance, so that the caret stays where
    // it showed.
    QAbstractScrollArea* box = EnclosingScrollBox();
    // An edit 2000 pixels high in a box that shows 600 moves by 600. The value stays at 1 or more,
    // so that the step is never empty.
    int page = viewport()->height();
    if (box)
        page = std::min(page, box->viewport()->height());
    page = std::max(page, 1);
    QTextCursor c = textCursor();
    const QRect caret = CaretRect(c);
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The column remembered from earlier vertical moves comes first; without one it is the caret's
    // left edge.
    const int x = c.verticalMovementX() >= 0 ? c.verticalMovementX() : caret.left();
    const qreal height = document()->size().height();
    // In document coordinates, so what is scrolled away is added. The clamp lets a page beyond
    // either end land on the first or last line, where the fuzzy hit test finds the nearest
    // character.
    const qreal y = std::clamp<qreal>(caret.center().y() + scrolled.y() + (Down ? page : -page), 0,
                                      std::max<qreal>(0, height - 1));
    const int target = document()->documentLayout()->hitTest(QPointF(x + scrolled.x(), y), Qt::FuzzyHit);
    if (target >= 0)
        c.setPosition(std::clamp(target, 0, TextLength()), Select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    // Set again after the position, so that the next page move uses the same column.
    c.setVerticalMovementX(x);

    const int step = Down ? page : -page;
    // Both views take the step. A scroll bar stops at its limits, so the one with nothing to
    // scroll stays put.
    if (box)
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->value() + step);
    verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
    setTextCursor(c);
    // the caret in view, where the step could not take the view along
    ensureCursorVisible();
    if (auto* area = qobject_cast<QScrollArea*>(box); area && area->widget()) {
        // Read again, as the scrolling and the new position have changed it. The margins are half
        // the caret's height and its width, each with a pixel added, so that the whole caret shows
        // and not only its centre.
        const QRect shown = CaretRect(c);
        const QPoint at = viewport()->mapTo(area->widget(), shown.center());
        area->ensureVisible(at.x(), at.y(), shown.width() + 1, shown.height() / 2 + 1);
    }
}

// Only committed text changes the document, so text still being composed passes without a
// question. A commit replaces the selection, whose length therefore counts as free room.
void TMyRichEdit::inputMethodEvent(QInputMethodEvent* Event)
{
    const QTextCursor c = textCursor();
    if (!Event->commitString().isEmpty()
        && (RoomFor(c.selectionEnd() - c.selectionStart()) < Event->commitString().size()
            || !ProtectedChangeAllowed(c.selectionStart(), c.selectionEnd()))) {
        Event->ignore();
        return;
    }
    QTextEdit::inputMethodEvent(Event);
    // where Qt's control puts the caret in the text being composed
    FPreeditCursor = int(Event->preeditString().size());
    for (const QInputMethodEvent::Attribute& a : Event->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            FPreeditCursor = a.start;
}

// Pasted and dropped data both arrive here. In order: refuse for read-only or protected text, cut
// to plain text where the length limit would be passed, take rich text through the bounded import,
// and leave the rest to Qt.
void TMyRichEdit::insertFromMimeData(const QMimeData* Source)
{
    if (!Source || isReadOnly())
        return;
    const QTextCursor c = textCursor();
    if (!ProtectedChangeAllowed(c.selectionStart(), c.selectionEnd()))
        return;
    const int room = RoomFor(c.selectionEnd() - c.selectionStart());
    if (room < std::numeric_limits<int>::max() && Source->text().size() > room) {
        // what does not fit under the limit is left out, as plain text,
        // never half a character
        QTextCursor t = c;
        t.insertText(LeftWhole(Source->text(), room));
        setTextCursor(t);
        return;
    }
    // Qt's own rich format is preferred to HTML when both are offered. The meta tag put in front
    // tells Qt's HTML reader that the text was written by Qt.
    const bool qtRich = Source->hasFormat(QStringLiteral("application/x-qrichtext"));
    if (acceptRichText() && (qtRich || Source->hasHtml())) {
        // HTML from outside goes through the bounded import: beyond its
        // size and nesting it is pasted as plain text, and nothing it names
        // is loaded.
        const QString html = qtRich ? QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />")
                                          + QString::fromUtf8(Source->data(QStringLiteral("application/x-qrichtext")))
                                    : Source->html();
        QTextCursor t = c;
        // No fragment means that the import refused the HTML, and the plain text goes in instead.
        if (const auto fragment = PastedHtmlFragment(html))
            t.insertFragment(*fragment);
        else
            t.insertText(Source->text());
        setTextCursor(t);
        ensureCursorVisible();
        return;
    }
    QTextEdit::insertFromMimeData(Source);
}

QVariant TMyRichEdit::loadResource(int Type, const QUrl& /*Name*/)
{
    // The edit shows no pictures and loads nothing a text names. An empty
    // answer of the resource's kind: on no answer at all the document would
    // read a local file of that name itself.
    if (Type == QTextDocument::ImageResource)
        return QImage();
    return QString();
}

// Two places can change: where the text is taken from, when it is moved within this edit, and
// where it lands. Either one being refused stops the drop as a whole.
void TMyRichEdit::dropEvent(QDropEvent* Event)
{
    // a move out of this edit takes the selection away
    if (Event->source() == this && Event->dropAction() == Qt::MoveAction) {
        const QTextCursor c = textCursor();
        if (!ProtectedChangeAllowed(c.selectionStart(), c.selectionEnd())) {
            Event->ignore();
            return;
        }
    }
    const int at = cursorForPosition(Event->position().toPoint()).position();
    // An empty range: dropping at the edge of a protected stretch is allowed, dropping inside it
    // is asked for.
    if (!ProtectedChangeAllowed(at, at)) {
        Event->ignore();
        return;
    }
    QTextEdit::dropEvent(Event);
}

QMimeData* TMyRichEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    // remembered so that the edit knows its data when it is destroyed
    FClipboardData = data;
    // Embedded objects stand in the text as this one character, so counting it gives the number
    // that the destructor passes to OnSaveClipboard.
    FClipboardObjects = int(textCursor().selectedText().count(QChar::ObjectReplacementCharacter));
    return data;
}

// Called just before the menu opens and not on changes, since other programs can change the
// clipboard at any time.
void TMyRichEdit::UpdateDefaultPopup()
{
    const bool selected = textCursor().hasSelection();
    FUndo->setEnabled(document()->isUndoAvailable());
    FCut->setEnabled(selected && !isReadOnly());
    FCopy->setEnabled(selected);
    FDelete->setEnabled(selected && !isReadOnly());
    const QMimeData* data = QApplication::clipboard()->mimeData();
    FPaste->setEnabled(data && data->hasText() && !isReadOnly());
    FSelectAll->setEnabled(!document()->isEmpty());
}

void TMyRichEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    // With another policy the edit's own menu stays closed.
    if (contextMenuPolicy() != Qt::DefaultContextMenu) {
        QTextEdit::contextMenuEvent(Event);
        return;
    }
    UpdateDefaultPopup();
    FDefaultPopup->popup(Event->globalPos());
}

// ---------------------------------------------------------------- drawing

TMyRichEdit* GetSharedRichEdit()
{
    // The guarded pointer becomes null when the edit is deleted, and the next call makes a new
    // one.
    static QPointer<TMyRichEdit> shared;
    if (!shared) {
        shared = new TMyRichEdit;
        shared->setAttribute(Qt::WA_DontShowOnScreen);
        shared->SetTransparent(true);
        shared->hide();
        // Deleted as the application quits, because a widget must not outlive the application
        // object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared.data(), &QObject::deleteLater);
    }
    return shared;
}

// Draws RTF into Rect and returns the height of the whole text in the canvas's units, also when
// part of it is cut off. 0 means that nothing was drawn: no canvas, no width, or a text over the
// reader's limits.
int DrawRichEditText(QPainter* Canvas, const QString& Rtf, const QRect& Rect, int Resolution, int VerticalAlignment)
{
    if (!Canvas || !Canvas->device() || Rect.width() <= 0)
        return 0;
    TMyRichEdit* edit = GetSharedRichEdit();
    try {
        edit->SetRtfText(Rtf);
    } catch (const ERtfTooLarge&) {
        return 0; // nothing to show of a text beyond the reader's limits
    }
    // A copy is laid out and drawn, so that the margin and width set below do not reach the shared
    // edit, which is emptied at once for the next caller.
    std::unique_ptr<QTextDocument> doc(edit->document()->clone());
    edit->clear();
    // the document's pixels are 1/96 inch; Rect counts 1/Resolution inch
    const double unitsPerInch = Resolution > 0 ? Resolution : Canvas->device()->logicalDpiY();
    // At a Resolution of 600 the scale is 6.25: a Rect 3000 wide gives the text 480 document
    // pixels, and a text 100 high returns 625.
    const double scale = unitsPerInch / 96.0;
    doc->setDocumentMargin(0);
    doc->setTextWidth(Rect.width() / scale);
    const double height = doc->size().height() * scale;
    double top = Rect.top();
    // 1 centres the text, 2 puts it at the bottom, other values leave it at the top. QRect's
    // bottom is the last row inside, hence the 1 added. For a Rect from 100 with height 50 and a
    // text of 30, the text starts at 110 or at 120.
    if (VerticalAlignment == 1)
        top = Rect.top() + (Rect.height() - height) / 2;
    else if (VerticalAlignment == 2)
        top = Rect.bottom() + 1 - height;
    Canvas->save();
    // Set before the painter is moved and scaled, since Rect is in the canvas's own units.
    // Intersecting keeps a clip the caller has set.
    Canvas->setClipRect(Rect, Qt::IntersectClip);
    Canvas->translate(Rect.left(), top);
    Canvas->scale(scale, scale);
    doc->drawContents(Canvas);
    Canvas->restore();
    return int(std::lround(height));
}

// ---------------------------------------------------------------- character format view

void TTextAttributes2::Refresh()
{
    // Takes the snapshot that the getters of this view read. A later change of the selection or
    // the text shows only after the next call.
    FRecord = FEdit.GetCharFormat(FKind);
}

// The setters end here. The edit is changed but the record is not, so a getter still gives the old
// value until the view is refreshed.
void TTextAttributes2::Send(TRichCharFormat Format)
{
    FEdit.SetCharFormat(FKind, Format);
}

// RichWindowTextColor stands for the automatic colour in both directions: the flag is read as this
// value, and SetColor turns the value back into the flag.
quint32 TTextAttributes2::Color() const
{
    return (FRecord.Effects & CFE_AUTOCOLOR) ? RichWindowTextColor : FRecord.TextColor;
}

void TTextAttributes2::SetColor(quint32 Value)
{
    TRichCharFormat f;
    f.Mask = CFM_COLOR;
    if (Value == RichWindowTextColor)
        f.Effects = CFE_AUTOCOLOR;
    else
        f.TextColor = ARGBToColor(ColorToARGB(Value));
    Send(f);
}

quint32 TTextAttributes2::BackColor() const
{
    return (FRecord.Effects & CFE_AUTOBACKCOLOR) ? RichAutoBackColor : FRecord.BackColor;
}

void TTextAttributes2::SetBackColor(quint32 Value)
{
    TRichCharFormat f;
    f.Mask = CFM_BACKCOLOR;
    if (Value == RichAutoBackColor)
        f.Effects = CFE_AUTOBACKCOLOR;
    else
        f.BackColor = ARGBToColor(ColorToARGB(Value));
    Send(f);
}

// Must come after SetName when both are set, because SetName writes a character set of its own.
void TTextAttributes2::SetCharset(int Value)
{
    TRichCharFormat f;
    f.Mask = CFM_CHARSET;
    f.Charset = quint8(Value);
    Send(f);
}

void TTextAttributes2::SetName(const QString& Value)
{
    TRichCharFormat f;
    f.Mask = CFM_FACE | CFM_CHARSET;
    f.FaceName = Value.left(31);
    f.Charset = 2;
    Send(f);
}

void TTextAttributes2::SetSize(int Points)
{
    TRichCharFormat f;
    f.Mask = CFM_SIZE;
    // The record counts twentieths of a point: 12 points are 240.
    f.Height = Points * 20;
    Send(f);
}

int TTextAttributes2::Style() const
{
    const quint32 e = FRecord.Effects;
    int s = 0;
    if (e & CFE_BOLD)
        s |= rsBold;
    if (e & CFE_ITALIC)
        s |= rsItalic;
    if (e & CFE_STRIKEOUT)
        s |= rsStrikeOut;
    if (e & CFE_SUBSCRIPT)
        s |= rsSubscript;
    if (e & CFE_SUPERSCRIPT)
        s |= rsSuperscript;
    if (e & CFE_UNDERLINE) {
        // Only the types 1 and 4 have a style here; text with another underline type reads as not
        // underlined.
        if (FRecord.UnderlineType == 1)
            s |= rsUnderline;
        else if (FRecord.UnderlineType == 4)
            s |= rsDottedUnderline;
    }
    return s;
}

void TTextAttributes2::SetStyle(int Styles)
{
    TRichCharFormat f;
    // The mask names each style, so those missing from Styles are switched off and not left as
    // they were.
    f.Mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SUBSCRIPT | CFM_UNDERLINETYPE;
    if (Styles & rsBold)
        f.Effects |= CFE_BOLD;
    if (Styles & rsItalic)
        f.Effects |= CFE_ITALIC;
    if (Styles & rsStrikeOut)
        f.Effects |= CFE_STRIKEOUT;
    if (Styles & rsSubscript)
        f.Effects |= CFE_SUBSCRIPT;
    if (Styles & rsSuperscript)
        f.Effects |= CFE_SUPERSCRIPT;
    // both underlines give the single one
    if (Styles & rsUnderline) {
        f.UnderlineType = 1;
        f.Effects |= CFE_UNDERLINE;
    } else if (Styles & rsDottedUnderline) {
        f.UnderlineType = 4;
        f.Effects |= CFE_UNDERLINE;
    }
    Send(f);
}

TFontPitch TTextAttributes2::Pitch() const
{
    // Only the two lowest bits hold the pitch; the rest of the value is cut away.
    switch (FRecord.PitchAndFamily & 3) {
    case 1: return TFontPitch::fpFixed;
    case 2: return TFontPitch::fpVariable;
    default: return TFontPitch::fpDefault;
    }
}

void TTextAttributes2::SetProtected(bool Value)
{
    TRichCharFormat f;
    f.Mask = CFM_PROTECTED;
    f.Effects = Value ? quint32(CFE_PROTECTED) : 0u;
    Send(f);
}

// Tells which attributes the record's mask marks as present. The default text gives 0 whatever its
// mask says. For the underline either of its two mask bits is enough.
int TTextAttributes2::ConsistentAttributes() const
{
    if (FKind == TRichAttributeKind::rakDefaultText)
        return 0;
    const quint32 m = FRecord.Mask;
    int s = 0;
    if (m & CFM_BOLD)
        s |= rcaBold;
    if (m & CFM_BACKCOLOR)
        s |= rcaBackColor;
    if (m & CFM_COLOR)
        s |= rcaColor;
    if (m & CFM_FACE)
        s |= rcaFace;
    if (m & CFM_ITALIC)
        s |= rcaItalic;
    if (m & CFM_SIZE)
        s |= rcaSize;
    if (m & CFM_STRIKEOUT)
        s |= rcaStrikeOut;
    if (m & 0x10000)
        s |= rcaSubscript;
    if (m & 0x20000)
        s |= rcaSuperscript;
    if (m & (CFM_UNDERLINE | CFM_UNDERLINETYPE))
        s |= rcaUnderline;
    if (m & CFM_PROTECTED)
        s |= rcaProtected;
    return s;
}

void TTextAttributes2::Assign(const QFont& Font, quint32 FontColor)
{
    SetColor(FontColor);
    // The name goes before the character set, which SetName would otherwise overwrite.
    SetName(Font.family());
    SetCharset(1); // a font names no character set: the default one
    SetSize(Font.pointSize() > 0 ? Font.pointSize() : int(std::lround(Font.pointSizeF())));
    // the style in one step, so that each member the font has is kept
    int styles = 0;
    if (Font.bold())
        styles |= rsBold;
    if (Font.italic())
        styles |= rsItalic;
    if (Font.strikeOut())
        styles |= rsStrikeOut;
    if (Font.underline())
        styles |= rsUnderline;
    SetStyle(styles);
}

void TTextAttributes2::Assign(const TTextAttributes2& Source)
{
    // read first: the source may be this view
    const quint32 color = Source.Color();
    const QString name = Source.Name();
    const int charset = Source.Charset(), style = Source.Style(), size = Source.Size();
    SetColor(color);
    SetName(name);
    // After SetName for the same reason as in the version that takes a font.
    SetCharset(charset);
    SetStyle(style);
    SetSize(size);
}

// Members without a clear value leave the font as it was: a size of 0 or less, and a default
// pitch. A dotted underline has no counterpart in a font and comes out as not underlined.
// FontColor may be null.
void TTextAttributes2::AssignTo(QFont& Font, quint32* FontColor) const
{
    if (FontColor)
        *FontColor = Color();
    Font.setFamilies(QStringList{Name()});
    if (Size() > 0)
        Font.setPointSize(Size());
    if (Pitch() == TFontPitch::fpFixed)
        Font.setFixedPitch(true);
    else if (Pitch() == TFontPitch::fpVariable)
        Font.setFixedPitch(false);
    const int s = Style();
    Font.setBold(s & rsBold);
    Font.setItalic(s & rsItalic);
    Font.setStrikeOut(s & rsStrikeOut);
    Font.setUnderline(s & rsUnderline);
}

// ---------------------------------------------------------------- paragraph format view

void TParaAttributes2::Refresh()
{
    // The paragraph getters below read this record; the setters go straight to the edit and leave
    // it as it is.
    FRecord = RichSelectionParaFormat(FEdit.textCursor());
}

TRichAlignment TParaAttributes2::Alignment() const
{
    // The record counts alignments from 1 and the enum from 0: 1 becomes 0, 4 becomes 3. A record
    // without an alignment, at 0, is held at the first value.
    return TRichAlignment(std::clamp<int>(FRecord.Alignment - 1, 0, 3));
}

void TParaAttributes2::SetAlignment(TRichAlignment Value)
{
    FEdit.SetAlignment(Value);
}

TRichNumbering TParaAttributes2::Numbering() const
{
    // Numbering kinds above 2 read as 2, the last one this view knows.
    return TRichNumbering(std::min<int>(FRecord.Numbering, 2));
}

void TParaAttributes2::SetNumbering(TRichNumbering Value)
{
    // the left indent compared is the snapshot's
    FEdit.SetNumbering(Value, LeftIndent());
}

int TParaAttributes2::FirstIndent() const
{
    return FEdit.TwipsToPixels(FRecord.StartIndent);
}

void TParaAttributes2::SetFirstIndent(int Pixels)
{
    FEdit.SetFirstIndent(Pixels);
}

// As in the edit, this is the distance of the following lines from the first line, here converted
// from twips.
int TParaAttributes2::LeftIndent() const
{
    return FEdit.TwipsToPixels(FRecord.Offset);
}

void TParaAttributes2::SetLeftIndent(int Pixels)
{
    FEdit.SetLeftIndent(Pixels);
}

int TParaAttributes2::RightIndent() const
{
    return FEdit.TwipsToPixels(FRecord.RightIndent);
}

void TParaAttributes2::SetRightIndent(int Pixels)
{
    FEdit.SetRightIndent(Pixels);
}

int TParaAttributes2::ConsistentAttributes() const
{
    const quint32 m = FRecord.Mask;
    int s = 0;
    if (m & PFM_ALIGNMENT)
        s |= pcaAlignment;
    if (m & PFM_STARTINDENT)
        s |= pcaFirstIndent;
    // Either of the two mask bits for the offset marks the left indent as consistent.
    if (m & (PFM_OFFSET | PFM_OFFSETINDENT))
        s |= pcaLeftIndent;
    if (m & PFM_RIGHTINDENT)
        s |= pcaRightIndent;
    if (m & PFM_NUMBERING)
        s |= pcaNumbering;
    if (m & PFM_TABSTOPS)
        s |= pcaTabs;
    return s;
}

// ---------------------------------------------------------------- lines

int TRichEditStrings::Count() const
{
    // An empty last paragraph is not a line: "a", "b" and an empty one give 2, and an empty
    // document gives 0. A block's length includes its end, so 1 means empty.
    const QTextDocument* doc = RichEdit.document();
    const int count = doc->blockCount();
    return doc->lastBlock().length() <= 1 ? count - 1 : count;
}

QString TRichEditStrings::Strings(int Index) const
{
    const QTextBlock b = RichEdit.document()->findBlockByNumber(Index);
    if (Index < 0 || !b.isValid())
        return QString();
    // Longer lines are cut to 4096 characters.
    return RichControlText(b.text()).left(4096);
}

void TRichEditStrings::SetStrings(int Index, const QString& Value)
{
    const QTextBlock b = RichEdit.document()->findBlockByNumber(Index);
    if (Index < 0 || !b.isValid())
        return;
    QTextCursor c(RichEdit.document());
    c.setPosition(b.position());
    // The paragraph's end stays outside the range, so the line is replaced without being joined to
    // the next one.
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(Value);
}

// Puts a new line in front of line Index, or behind the last one when Index equals Count. Negative
// indexes and ones beyond Count insert nothing.
void TRichEditStrings::Insert(int Index, const QString& S)
{
    QTextDocument* doc = RichEdit.document();
    if (Index < 0)
        return;
    const QTextBlock b = doc->findBlockByNumber(Index);
    QTextCursor c(doc);
    if (b.isValid()) {
        c.setPosition(b.position());
        c.beginEditBlock();
        // The text goes in at the old line's start and the break after it pushes the old line
        // down. On the empty last paragraph this leaves a new empty one behind it, which Count
        // leaves out.
        c.insertText(S);
        c.insertBlock();
        c.endEditBlock();
        return;
    }
    const QTextBlock before = doc->findBlockByNumber(Index - 1);
    // Reached when no paragraph has this number, so the line is added behind the one before. An
    // empty or missing one there means that Index lies beyond Count.
    if (!before.isValid() || before.length() <= 1)
        return;
    c.setPosition(before.position() + before.length() - 1);
    c.beginEditBlock();
    c.insertBlock();
    c.insertText(S);
    c.endEditBlock();
}

int TRichEditStrings::Add(const QString& S)
{
    // Taken before the insertion, when it is the index the new line will get.
    const int index = Count();
    Insert(index, S);
    return index;
}

void TRichEditStrings::Delete(int Index)
{
    QTextDocument* doc = RichEdit.document();
    const QTextBlock b = doc->findBlockByNumber(Index);
    if (Index < 0 || !b.isValid())
        return;
    QTextCursor c(doc);
    c.setPosition(b.position());
    const QTextBlock next = b.next();
    // Reaching to the next paragraph's start removes the break as well. The last line has none to
    // remove; only its text goes, and the empty paragraph left behind is not counted.
    c.setPosition(next.isValid() ? next.position() : b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void TRichEditStrings::Clear()
{
    RichEdit.Clear();
}

void TRichEditStrings::AddStrings(const QStringList& List)
{
    // The handler is taken out while the lines go in, as each one moves cursors and could call it.
    // It is put back on both ways out, also when adding a line throws.
    auto saved = std::move(RichEdit.OnSelectionChange);
    RichEdit.OnSelectionChange = nullptr;
    try {
        BeginUpdate();
        for (const QString& s : List)
            Add(s);
        EndUpdate();
    } catch (...) {
        RichEdit.OnSelectionChange = std::move(saved);
        throw;
    }
    RichEdit.OnSelectionChange = std::move(saved);
}

// Each line ends with a line break, the last one too: the lines "a" and "b" give "a\r\nb\r\n", and
// an empty text gives an empty string.
QString TRichEditStrings::Text() const
{
    QString out;
    const int n = Count();
    for (int i = 0; i < n; ++i)
        out += Strings(i) + QLatin1String("\r\n");
    return out;
}

void TRichEditStrings::SetText(const QString& Value)
{
    // RTF is read as RTF; in plain text every CR, LF and CR LF ends a line
    QString text = Value;
    // Leading blanks are skipped only for this test; the text passed on keeps them.
    if (!text.trimmed().startsWith(QLatin1String("{\\rtf")))
        text = NormalizeLineBreaks(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A counter rather than a flag, lowered again also when the reader throws. Left raised, it
    // would silence OnChange from then on.
    ++RichEdit.FChangeOff;
    try {
        RichDocumentFromRtf(*RichEdit.document(), text);
    } catch (...) {
        --RichEdit.FChangeOff;
        throw;
    }
    --RichEdit.FChangeOff;
}

// Calls may be nested: only the outermost one stops the painting. The count goes up even for an
// edit that is not visible, so that each call has its EndUpdate.
void TRichEditStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0 && RichEdit.isVisible())
        RichEdit.viewport()->setUpdatesEnabled(false);
}

// Only the call that matches the outermost BeginUpdate turns painting on again and reports one
// change. A call without a matching begin does nothing.
void TRichEditStrings::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0)
        return;
    RichEdit.viewport()->setUpdatesEnabled(true);
    RichEdit.viewport()->update();
    if (RichEdit.OnChange)
        RichEdit.OnChange(&RichEdit);
}

void TRichEditStrings::LoadFromStream(QIODevice& Stream)
{
    QTextDocument* doc = RichEdit.document();
    const qint64 start = Stream.pos();
    bool ok = RichStreamIn(*doc, Stream, !PlainText);
    // Text that cannot be read as RTF is tried again as plain text. This needs a stream that can
    // go back to where reading began, because the first attempt has moved it on.
    if (!ok && !PlainText && !Stream.isSequential() && Stream.seek(start))
        ok = RichStreamIn(*doc, Stream, false);
    if (!ok)
        throw EOutOfResources(QString::fromUtf8(RichLoadFailedText));
    // Reached only after a successful read: the loaded text cannot be undone and counts as
    // unmodified.
    doc->clearUndoRedoStacks();
    doc->setModified(false);
}

// The default format goes along because part of the default attributes lives outside the document.
void TRichEditStrings::SaveToStream(QIODevice& Stream)
{
    if (!RichStreamOut(*RichEdit.document(), Stream, !PlainText, &RichEdit.FDefaultFormat))
        throw EOutOfResources(QString::fromUtf8(RichSaveFailedText));
}

void TRichEditStrings::LoadFromFile(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(Format("Datei %s kann nicht geöffnet werden", FileName));
    LoadFromStream(file);
    // Replaces a limit set before, so that a long file can still be edited. It happens only once
    // the file has been loaded.
    RichEdit.SetMaxLength(0x7FFFFFF0);
}

void TRichEditStrings::SaveToFile(const QString& FileName)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden", FileName));
    SaveToStream(file); // an exception leaves the old file as it was
    // Only this puts the new file in the old one's place; write errors that were held back until
    // now show here as well.
    if (!file.commit())
        throw EFCreateError(Format("Datei %s kann nicht erstellt werden", FileName));
}
