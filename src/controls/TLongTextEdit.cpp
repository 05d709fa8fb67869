/*
 * Edits and draws a text of any length by keeping just the start of each display line in FLines,
 * with a width beside it in FWidths, and laying out single lines when they are drawn, measured or
 * clicked. Edited shifts the starts behind a change and has Rebreak break the few lines around it;
 * Changed then scrolls to the caret and sends the signals. Work too long for one go stays behind
 * as guessed lines between FRoughFrom and FRoughTo or as joins in FPending, and the FSettle timer
 * works it off in slices. New text, a new width or a new font makes the breaks invalid, and
 * EnsureBroken renews them before line numbers are read.
 */
#include "controls/TLongTextEdit.h"

#include "controls/LineEditing.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// Characters laid out at once while all lines are broken, and while the
// lines an edit moved are broken again (a few lines' worth: an edit mostly
// moves one or two).
constexpr qsizetype BreakAllChars = 8192;
// Also sets how far past a change Rebreak looks for an old line start to meet: twice this, 2048
// characters.
constexpr qsizetype BreakEditChars = 1024;
// Characters broken when a text is opened, at each turn of the event loop
// after it, and of a pasted text: the rest of the lines is guessed at
// first, those in view broken where they show.
constexpr qsizetype BreakOpenChars = 32768;
// The count is compared between stretches, not inside them, so a turn may lay out somewhat more
// than this.
constexpr qsizetype BreakSettleChars = 8192;
// Counts only while Rebreak is still inside the inserted text; past this the rest of the insertion
// gets guessed lines.
constexpr qsizetype BreakPasteChars = 32768;
// Characters before and after the caret an input method is shown.
constexpr qsizetype InputMethodChars = 500;
// Lines kept laid out for drawing.
constexpr std::size_t ShownStore = 160;

// The keys of moves over lines, pages and the whole text, which the editor
// takes before any shortcut of its window.
bool IsMemoKey(QKeyEvent* Event)
{
    // Matched by standard key, so the platform's own bindings decide which key presses count.
    static const QKeySequence::StandardKey Keys[] = {
        QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument, QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,   QKeySequence::MoveToNextLine,      QKeySequence::MoveToPreviousLine,
        QKeySequence::SelectNextLine,        QKeySequence::SelectPreviousLine,  QKeySequence::MoveToNextPage,
        QKeySequence::MoveToPreviousPage,    QKeySequence::SelectNextPage,      QKeySequence::SelectPreviousPage,
    };
    for (QKeySequence::StandardKey Key : Keys)
        if (Event->matches(Key))
            return true;
    return false;
}

// Line breaks of every kind become the editor's one paragraph end, in one
// pass over the text (replacing them one after another moves the rest of a
// text of megabytes again and again).
QString Normalized(const QString& Text)
{
    // A plain '\n' is left out of the test because it already is the wanted form.
    const auto IsBreak = [](QChar C) {
        return C == QLatin1Char('\r') || C == QChar::ParagraphSeparator || C == QChar::LineSeparator;
    };
    // Text that needs no change is handed back as the same shared string, without copying its
    // characters.
    if (std::none_of(Text.cbegin(), Text.cend(), IsBreak))
        return Text;
    // Each character read writes at most one, so the size of the input is always enough room.
    QString Result(Text.size(), Qt::Uninitialized);
    QChar* Out = Result.data();
    const QChar* In = Text.constData();
    const QChar* End = In + Text.size();
    for (; In != End; ++In) {
        if (!IsBreak(*In)) {
            *Out++ = *In;
            continue;
        }
        *Out++ = QLatin1Char('\n');
        // A "\r\n" pair is one break: "a\r\nb" with 4 characters becomes "a\nb" with 3, while
        // "\r\r" gives two paragraph ends.
        if (*In == QLatin1Char('\r') && In + 1 != End && In[1] == QLatin1Char('\n'))
            ++In;
    }
    // Cuts off the tail that was never written, one character for each "\r\n" pair.
    Result.truncate(Out - Result.constData());
    return Result;
}

} // namespace

TLongTextEdit::TLongTextEdit(QWidget* Parent) : QAbstractScrollArea(Parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends the widget no input method events, and composed text could
    // not be entered.
    setAttribute(Qt::WA_InputMethodEnabled);
    // Each key press arrives as its own event instead of several being merged into one.
    setAttribute(Qt::WA_KeyCompression, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The lines are drawn from the values of the scroll bars, so any change of a value needs a
    // repaint of the viewport.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

TLongTextEdit::~TLongTextEdit() = default;

// The line code knows '\n' as the one paragraph end; this brings other kinds of break into that
// form.
QString TLongTextEdit::Prepared(const QString& Text) const
{
    return Normalized(Text);
}

// Puts the caret at 0 and drops any text being composed. A visible editor breaks the first stretch
// at once through Changed; a hidden one leaves the scrolling to its first paint.
void TLongTextEdit::SetText(const QString& Text)
{
    ResetText(Text, 0);
    FPreedit.clear();
    FPreeditAttributes.clear();
    // The old starts cannot be shifted to fit an unrelated text, so the breaking begins anew.
    FBreaksValid = false;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    Changed(true);
}

// Setting the value it already has costs nothing; a real change breaks the text again. Paragraphs
// longer than LongParagraph stay wrapped even with wrapping off.
void TLongTextEdit::SetWrapping(bool Wrap)
{
    if (Wrap == FWrap)
        return;
    FWrap = Wrap;
    FBreaksValid = false;
    Changed(false);
}

// A position on a '\n' belongs to the paragraph that this '\n' ends: in "ab\ncd" position 2 gives
// 0 and position 3 gives 3. Position 0 is answered apart, because lastIndexOf takes a start of -1
// as the last character of the text.
qsizetype TLongTextEdit::ParagraphStart(qsizetype Position) const
{
    return Position <= 0 ? 0 : FText.lastIndexOf(QLatin1Char('\n'), Position - 1) + 1;
}

// The end is the place of the '\n' itself, not the one after it; the last paragraph ends at the
// text's size.
qsizetype TLongTextEdit::ParagraphEnd(qsizetype Position) const
{
    const qsizetype End = FText.indexOf(QLatin1Char('\n'), Position);
    return End < 0 ? FText.size() : End;
}

// ---------------------------------------------------------------- lines

qreal TLongTextEdit::BreakWidth() const
{
    // At least 8, so a viewport narrower than its margins still gives the lines a width to fill.
    // When this value differs from FBrokenWidth, the line starts no longer count as valid.
    return std::max(8, viewport()->width() - 2 * Margin - 2);
}

// Start may be a line start in the middle of a paragraph, while End must be the paragraph's end or
// the place where the search for it stopped.
bool TLongTextEdit::WrapsParagraph(qsizetype Start, qsizetype End) const
{
    if (FWrap || End - Start > LongParagraph)
        return true;
    // a line start inside a paragraph: the paragraph is wrapped where it is
    // longer than the limit, looked for no further than the limit
    qsizetype Back = Start;
    // The tail of a long paragraph is short by itself, so the characters before it have to be
    // counted too. Were the limit 1000, a start 300 characters before the end would go back 701
    // characters and then answer true.
    while (Back > 0 && FText.at(Back - 1) != QLatin1Char('\n')) {
        --Back;
        if (End - Back > LongParagraph)
            return true;
    }
    return false;
}

// Lays out up to Chars characters from Start, wrapped, and appends the lines that are sure. With
// Last false, one more start is appended after them: the place to go on from, which the caller has
// to take off again.
void TLongTextEdit::BreakStretch(qsizetype Start, qsizetype End, qsizetype Chars, std::vector<qsizetype>& Starts,
                                 std::vector<float>& Widths, bool& Last) const
{
    // End: the paragraph's end, or where the search for it stopped
    for (;;) {
        const qsizetype Cut = std::min(End, Start + Chars);
        // End may be only the point where the search stopped, so the character there decides
        // whether the paragraph really finishes.
        Last = Cut == End && (End == FText.size() || FText.at(End) == QLatin1Char('\n'));
        QTextLayout Layout(FText.mid(Start, Cut - Start), font());
        QTextOption Option;
        // A word wider than the line is split inside, so even a text without blanks breaks into
        // lines.
        Option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        Option.setTextDirection(Qt::LeftToRight);
        Layout.setTextOption(Option);
        // The running count of laid out characters is what BreakFrom and Rebreak measure their
        // work by.
        FLaidOutChars += Cut - Start;
        const qreal Width = BreakWidth();
        std::vector<std::pair<int, float>> Lines;
        Layout.beginLayout();
        for (;;) {
            QTextLine Line = Layout.createLine();
            if (!Line.isValid())
                break;
            Line.setLineWidth(Width);
            Lines.emplace_back(Line.textStart(), float(Line.naturalTextWidth()));
        }
        Layout.endLayout();
        // An empty paragraph still needs a line of its own, for the caret and for the count of
        // lines.
        if (Lines.empty())
            Lines.emplace_back(0, 0.0f);
        // With Chars at 1024 and lines starting at 0, 100, up to 1000, the starts above 768 are
        // dropped first. The last one left is 700: the lines from 0 to 600 are kept, and 700 is
        // where the next stretch begins.
        std::size_t Keep = Lines.size();
        if (!Last) {
            // the lines near the cut may end otherwise with the words after
            // it: they are broken again from the last line a quarter of the
            // stretch before it
            while (Keep > 1 && Lines[Keep - 1].first > (Cut - Start) - Chars / 4)
                --Keep;
            // The first line alone reaches into the doubtful quarter, so there is no sure second
            // start yet. A stretch twice as long is tried, until one is found or the stretch
            // reaches End.
            if (Keep <= 1 && Cut < End) {
                Chars *= 2;
                continue;
            }
            // (a stretch that cannot grow keeps all its lines but the last)
            Keep = Keep <= 1 ? std::max<std::size_t>(1, Lines.size() - 1) : Keep - 1;
            if (Keep >= Lines.size()) {
                // one line over the whole stretch: the next starts at its end
                Starts.push_back(Start);
                Widths.push_back(0);
                Starts.push_back(Cut);
                Widths.push_back(-1);
                return;
            }
        }
        // wrapped lines fit the width: they never call for scrolling sideways
        for (std::size_t I = 0; I < Keep; ++I) {
            Starts.push_back(Start + Lines[I].first);
            Widths.push_back(0);
        }
        if (!Last) {
            // where the next stretch begins: handed back as the next start
            Starts.push_back(Start + Lines[Keep].first);
            // The width is a mere filler that keeps both vectors equally long; it is taken off
            // together with the start.
            Widths.push_back(-1);
        }
        return;
    }
}

namespace {

// The paragraph's end from From, looked for no further than Limit.
qsizetype EndWithin(const QString& Text, qsizetype From, qsizetype Limit)
{
    // The limit keeps a paragraph of megabytes from being searched to its end for each stretch. A
    // result without a '\n' there, short of the text's end, means the paragraph goes on.
    const qsizetype To = std::min(Text.size(), Limit);
    for (qsizetype I = From; I < To; ++I)
        if (Text.at(I) == QLatin1Char('\n'))
            return I;
    return To;
}

} // namespace

// Appends line starts and widths from Start until Stop is reached or about Chars characters are
// laid out, and returns where to go on. The budget is looked at before each round, so a call with
// Start below Stop gets at least one paragraph or stretch further.
qsizetype TLongTextEdit::BreakFrom(qsizetype Start, qsizetype Stop, qsizetype Chars, std::vector<qsizetype>& Starts,
                                   std::vector<float>& Widths) const
{
    const qsizetype Laid = FLaidOutChars;
    // Start may equal the text's size, which gives the empty line after a final '\n': in "ab\n"
    // lines start at 0 and at 3. Callers therefore pass the size plus 1 as Stop for the whole
    // text.
    while (Start < Stop && Start <= FText.size() && FLaidOutChars - Laid < Chars) {
        // The search goes past LongParagraph, so a paragraph cut off by the limit is long enough
        // to be wrapped in any case; one that stays on a single line is always found whole.
        const qsizetype Limit = Start + std::max(BreakAllChars, LongParagraph + 1);
        const qsizetype End = EndWithin(FText, Start, Limit);
        const bool ParagraphEnds = End == FText.size() || FText.at(End) == QLatin1Char('\n');
        if (ParagraphEnds && !WrapsParagraph(Start, End)) {
            QTextLayout Layout;
            LayOutSingleLine(Layout, FText.mid(Start, End - Start), font(), Qt::LeftToRight);
            FLaidOutChars += End - Start;
            Starts.push_back(Start);
            // Unwrapped lines record their real width, from which the horizontal scroll range is
            // worked out.
            Widths.push_back(float(Layout.lineAt(0).naturalTextWidth()));
            Start = End + 1;
            continue;
        }
        bool Last = false;
        BreakStretch(Start, End, BreakAllChars, Starts, Widths, Last);
        if (Last) {
            Start = End + 1;
        } else {
            // The next round appends this start itself, so it is taken off here to avoid having it
            // twice.
            Start = Starts.back();
            Starts.pop_back();
            Widths.pop_back();
        }
    }
    // After the last paragraph Start is one past its '\n' or past the text; callers use the result
    // as the end of the range they replace, so it is held at Stop.
    return std::min(Start, Stop);
}

// Drops every start, guess and waiting join, then breaks the beginning of the text at once, so
// that even a huge text shows quickly.
void TLongTextEdit::BreakAll()
{
    FLines.clear();
    FWidths.clear();
    FPending.clear();
    FRoughFrom = FRoughTo = 0;
    FSettle.stop();
    const qsizetype Next = BreakFrom(0, FText.size() + 1, BreakOpenChars, FLines, FWidths);
    FBreaksValid = true;
    // Kept to notice later that the viewport became wider or narrower, without any event having to
    // say so.
    FBrokenWidth = BreakWidth();
    // the rest is broken a stretch at a time while the interface waits for
    // input; until then its lines are guessed
    if (Next <= FText.size())
        MakeRough(Next, FText.size() + 1);
}

// A width of 800 with characters 7 wide on average gives 114. The floor of 8 makes sure that
// MakeRough moves forward with each line it guesses.
qsizetype TLongTextEdit::RoughLineChars() const
{
    return std::max<qsizetype>(8, qsizetype(BreakWidth() / std::max(1, QFontMetrics(font()).averageCharWidth())));
}

// Replaces the lines that start in [From, To) by the given ones. FLines must be sorted, and both
// vectors are changed alike, so that an index means the same line in each.
void TLongTextEdit::Splice(qsizetype From, qsizetype To, const std::vector<qsizetype>& Starts,
                           const std::vector<float>& Widths)
{
    const auto First = std::lower_bound(FLines.begin(), FLines.end(), From);
    const auto Last = std::lower_bound(First, FLines.end(), To);
    const std::ptrdiff_t At = First - FLines.begin();
    const std::ptrdiff_t Count = Last - First;
    FLines.erase(First, Last);
    FWidths.erase(FWidths.begin() + At, FWidths.begin() + At + Count);
    FLines.insert(FLines.begin() + At, Starts.begin(), Starts.end());
    FWidths.insert(FWidths.begin() + At, Widths.begin(), Widths.end());
    // the line that follows starts where the new ones end
    if (To <= FText.size()) {
        // With lines at 0, 40 and 80, replacing [0, 60) by 0 and 30 leaves 0, 30 and 80. A line at
        // 60 is then added as a guess, or the text from 60 on would count to the line at 30.
        const auto Next = std::lower_bound(FLines.begin(), FLines.end(), To);
        if (Next == FLines.end() || *Next != To) {
            // The width goes in first: inserting into FLines invalidates Next, from which the
            // index is counted.
            FWidths.insert(FWidths.begin() + (Next - FLines.begin()), RoughWidth);
            FLines.insert(Next, To);
        }
    }
}

void TLongTextEdit::MakeRough(qsizetype From, qsizetype To, qsizetype RegionTo)
{
    // Guessed lines: one at every paragraph start, and in a paragraph one
    // every line's worth of average characters, after a blank where one
    // is near.
    std::vector<qsizetype> Starts;
    // Lines are guessed from the average character width alone, without any layout, which makes
    // this cheap enough for the whole rest of a text.
    const qsizetype Chars = RoughLineChars();
    qsizetype Pos = From;
    const qsizetype Stop = std::min(To, FText.size() + 1);
    qsizetype End = -1;
    bool Wraps = true;
    while (Pos < Stop) {
        Starts.push_back(Pos);
        // The paragraph's end and its wrapping are looked up once per paragraph; searching again
        // for each guessed line would scan a long paragraph over and over.
        if (End < Pos) {
            End = ParagraphEnd(Pos);
            Wraps = WrapsParagraph(Pos, End);
        }
        // What is left fits one guessed line, or the paragraph is not wrapped: either way the next
        // line starts after the '\n'.
        if (End - Pos <= Chars || !Wraps) {
            Pos = End + 1;
            continue;
        }
        // With 114 characters to a line, a blank is looked for from there back to the middle of
        // the line, and the next line starts right behind it. Without a blank the line is cut at
        // the full length.
        qsizetype Next = Pos + Chars;
        for (qsizetype Back = Next; Back > Pos + Chars / 2; --Back)
            if (FText.at(Back - 1) == QLatin1Char(' ')) {
                Next = Back;
                break;
            }
        Pos = Whole(Next);
    }
    // RoughWidth marks these lines as guesses; ShapeShown finds them by it when they come into
    // view.
    Splice(From, To, Starts, std::vector<float>(Starts.size(), RoughWidth));
    RegionTo = std::max(RegionTo, To);
    // There is one guessed region only. A second one is merged with it, and sure lines lying
    // between the two are simply broken again later.
    if (FRoughFrom < FRoughTo) {
        FRoughFrom = std::min(FRoughFrom, From);
        FRoughTo = std::max(FRoughTo, RegionTo);
    } else {
        FRoughFrom = From;
        FRoughTo = RegionTo;
    }
    // A timer of 0 milliseconds fires once the waiting events are handled, so typing and painting
    // go before the breaking.
    FSettle.start(0, this);
}

// Breaks one slice at the front of the guessed region and moves the front up to where it stopped;
// the lines before FRoughFrom are the sure ones.
void TLongTextEdit::SettleRough()
{
    std::vector<qsizetype> Starts;
    std::vector<float> Widths;
    const qsizetype Next = BreakFrom(FRoughFrom, FRoughTo, BreakSettleChars, Starts, Widths);
    // The real lines seldom number as many as the guessed ones, so the swap is made under
    // KeepView, or the text would jump on the screen.
    KeepView([&] { Splice(FRoughFrom, Next, Starts, Widths); });
    // Moved only after the splice, which still needs the old front as the start of the range it
    // replaces.
    FRoughFrom = Next;
    if (FRoughFrom >= FRoughTo)
        FRoughFrom = FRoughTo = 0;
}

void TLongTextEdit::KeepView(const std::function<void()>& Change)
{
    // the line at the top of the view and the caret's line stay in view
    const int First = FirstShownLine();
    // Remembered as a text position, because line numbers mean something else after the change.
    const qsizetype Top = std::size_t(First) < FLines.size() ? FLines[std::size_t(First)] : 0;
    const bool CaretShown = [&] {
        const int Line = int(std::min<std::size_t>(LineOf(FCursor), INT_MAX));
        return Line >= First && Line < First + ShownLines();
    }();
    const int Row = int(std::min<std::size_t>(LineOf(FCursor), INT_MAX)) - First;
    Change();
    // The scroll range has to be renewed before the value is set, since a scroll bar cuts a value
    // down to its range.
    FShown.clear();
    UpdateScrollBars();
    if (CaretShown)
        verticalScrollBar()->setValue(int(std::min<std::size_t>(LineOf(FCursor), INT_MAX)) - Row);
    else
        verticalScrollBar()->setValue(int(std::min<std::size_t>(LineOf(Top), INT_MAX)));
    ShapeShown();
    viewport()->update();
}

// Replaces lines from the first shown one on, so the lines above keep their numbers. The guessed
// region is left as it is, and SettleRough goes over these lines once more when it gets there.
void TLongTextEdit::ShapeShown()
{
    // Guessed lines in view are broken from where the first of them starts:
    // they look as they will, though where they end may still change when
    // the lines before them are broken.
    const std::size_t First = std::size_t(FirstShownLine());
    // One row more than fits whole, for the line cut off at the bottom edge, as paintEvent draws
    // it too.
    const std::size_t Rows = std::size_t(ShownLines()) + 1;
    bool Broken = false;
    for (std::size_t Line = First; Line < First + Rows && Line < FLines.size(); ++Line) {
        if (FWidths[Line] != RoughWidth)
            continue;
        const qsizetype Start = FLines[Line];
        const qsizetype Stop = InRough(Start) ? FRoughTo : FText.size() + 1;
        std::vector<qsizetype> Starts;
        std::vector<float> Widths;
        // Enough for the rows still to fill plus two, doubled because lines of narrow characters
        // hold more than the average. With 31 rows left and 114 characters to a line this is 33 *
        // 114 * 2 = 7524.
        const qsizetype Chars = qsizetype(First + Rows - Line + 2) * RoughLineChars() * 2;
        const qsizetype Next = BreakFrom(Start, Stop, Chars, Starts, Widths);
        Splice(Start, Next, Starts, Widths);
        // Goes on behind the lines just put in; they are no longer guesses.
        Line += Starts.size() - 1;
        Broken = true;
    }
    if (Broken) {
        FShown.clear();
        UpdateScrollBars();
    }
}

// Does nothing while the breaks are valid for the present width, so readers can call it freely.
// Two passes are the limit, since a scroll bar that comes and goes could otherwise change the
// width without end.
void TLongTextEdit::EnsureBroken() const
{
    // the scroll bar the lines call for may narrow the lines: they are then
    // broken once more
    for (int Pass = 0; Pass < 2 && (!FBreaksValid || FBrokenWidth != BreakWidth()); ++Pass) {
        // The line starts only cache what the text, font and width imply, which is why const
        // readers may have them renewed.
        const_cast<TLongTextEdit*>(this)->BreakAll();
        const_cast<TLongTextEdit*>(this)->UpdateScrollBars();
    }
}

// FText must already hold the new text, while FLines still describes the old one. Replacing 3
// characters at 10 by 5 gives a Delta of 2: starts from 11 to 13 go, and a start at 15 becomes 17.
void TLongTextEdit::Edited(qsizetype From, qsizetype Removed, qsizetype Added)
{
    // The column kept for moves up and down belongs to the caret's place before the edit.
    FVerticalX = -1;
    FShown.clear();
    FCaretLayout.reset();
    // There are no valid starts to shift; the next reader breaks the text anew.
    if (!FBreaksValid || FBrokenWidth != BreakWidth()) {
        FBreaksValid = false;
        return;
    }
    // The lines after the change move with it; those that started inside
    // the text it replaced are gone.
    const qsizetype Delta = Added - Removed;
    const qsizetype OldEnd = From + Removed;
    // A start equal to From stays, as the line still begins there; one equal to OldEnd is dropped,
    // since whether a line starts behind the new text has to be found out again.
    const auto Move = [From, OldEnd, Delta](std::vector<qsizetype>& Starts, std::vector<float>* Widths) {
        const std::size_t First = std::size_t(std::upper_bound(Starts.begin(), Starts.end(), From) - Starts.begin());
        const std::size_t Last = std::size_t(std::upper_bound(Starts.begin(), Starts.end(), OldEnd) - Starts.begin());
        Starts.erase(Starts.begin() + std::ptrdiff_t(First), Starts.begin() + std::ptrdiff_t(Last));
        if (Widths)
            Widths->erase(Widths->begin() + std::ptrdiff_t(First), Widths->begin() + std::ptrdiff_t(Last));
        for (std::size_t I = First; I < Starts.size(); ++I)
            Starts[I] += Delta;
    };
    Move(FLines, &FWidths);
    Move(FPending, nullptr);
    const std::size_t Line = LineOf(From);
    const std::size_t Index = Line > 0 ? Line - 1 : 0;
    const qsizetype NewEnd = From + Added;
    if (Rough()) {
        // the guessed lines move with the text; the end of those the change
        // reached is the start of the paragraph after it
        const qsizetype Tail = NextParagraph(NewEnd);
        // An end behind the replaced text moves along with it. An end inside that text has no
        // place of its own any more and goes to the next paragraph's start.
        if (FRoughTo > OldEnd)
            FRoughTo += Delta;
        else if (FRoughTo > From)
            FRoughTo = Tail;
        // In the same way, a front inside the replaced text falls back to where the change begins.
        if (FRoughFrom > OldEnd)
            FRoughFrom += Delta;
        else if (FRoughFrom > From)
            FRoughFrom = From;
        if (InRough(FLines[Index])) {
            // a change among guessed lines is guessed again; it is broken
            // when it shows and when the breaking reaches it
            MakeRough(FLines[Index], FirstLineAfter(NewEnd), Tail);
            return;
        }
    }
    // They are broken again from the line before the one the change begins
    // in (a word may now fit there).
    Rebreak(Index, NewEnd, NewEnd + 2 * BreakEditChars);
}

// Without a further paragraph the result is the size plus 1, the same end of all lines that
// FirstLineAfter gives.
qsizetype TLongTextEdit::NextParagraph(qsizetype Position) const
{
    const qsizetype End = FText.indexOf(QLatin1Char('\n'), Position);
    return End < 0 ? FText.size() + 1 : End + 1;
}

// Strictly after: a line starting exactly at Position is passed over.
qsizetype TLongTextEdit::FirstLineAfter(qsizetype Position) const
{
    const auto It = std::upper_bound(FLines.begin(), FLines.end(), Position);
    return It == FLines.end() ? FText.size() + 1 : *It;
}

// Index must be a line whose own start still holds. Breaking from the same start over the same
// following text gives the same lines, so one shared start is enough to take over all old lines
// behind it. With old starts 0, 40, 80 and 120, a change ending at 50 and new lines at 0, 38 and
// 80, the old lines are taken over from 80.
void TLongTextEdit::Rebreak(std::size_t Index, qsizetype MinMeet, qsizetype Budget)
{
    // The lines from Index on are broken again until a line starts, at or
    // after MinMeet, where one of them started: the lines after it hold. Past
    // Budget the new lines are joined to the old ones at the first new line
    // that holds the start of an old one (the line before the join then
    // ends there, a little short), and the breaking goes on from there
    // later, a stretch at a time, while the interface waits for input.
    const std::vector<qsizetype> Tail(FLines.begin() + std::ptrdiff_t(Index), FLines.end());
    const std::vector<float> TailWidths(FWidths.begin() + std::ptrdiff_t(Index), FWidths.end());
    // The old lines are set aside first, so FLines holds only the lines before Index and grows by
    // the new ones.
    FLines.resize(Index);
    FWidths.resize(Index);
    const qsizetype First = Tail.empty() ? 0 : Tail.front();
    // the pending joins the new lines pass are settled by them
    const auto Settled = [this, First](qsizetype Upto) {
        FPending.erase(std::remove_if(FPending.begin(), FPending.end(),
                                      [First, Upto](qsizetype P) { return P >= First && P < Upto; }),
                       FPending.end());
    };
    // Cuts the new lines down to Line of them and puts the old ones from Old on behind, with the
    // widths they had.
    const auto Join = [&](std::size_t Line, std::vector<qsizetype>::const_iterator Old) {
        FLines.resize(Line);
        FWidths.resize(Line);
        for (auto K = Old; K != Tail.end(); ++K) {
            FLines.push_back(*K);
            FWidths.push_back(TailWidths[std::size_t(K - Tail.begin())]);
        }
    };
    qsizetype Start = First;
    const qsizetype Laid = FLaidOutChars;
    while (Start <= FText.size()) {
        // Only while still inside the inserted text: a large paste is broken for its first 32768
        // characters, then guessed.
        const bool LongNew = Start < MinMeet && FLaidOutChars - Laid > BreakPasteChars;
        if (InRough(Start) || LongNew) {
            // The lines broken so far hold; from Start on they are guessed
            // and broken a stretch at a time while the interface waits (the
            // breaking goes on at Start, the lines before it being sure).
            while (!FLines.empty() && FLines.back() >= Start) {
                FLines.pop_back();
                FWidths.pop_back();
            }
            // MakeRough splices into a whole list of lines, so the old ones from Start on are put
            // back before it is called.
            Join(FLines.size(), std::lower_bound(Tail.begin(), Tail.end(), Start));
            Settled(FText.size() + 1);
            const qsizetype RegionTo = std::max(Rough() ? FRoughTo : 0, NextParagraph(MinMeet));
            // guessed lines reached from sure ones are sure up to Start;
            // guessed lines elsewhere stay guessed
            if (InRough(Start))
                FRoughFrom = FRoughTo = 0;
            // A region that held Start was emptied just above, so the new one begins exactly at
            // Start; merged with the old one it would reach back over lines that are already sure.
            // Start + 1 is the least end, so the line at Start is replaced in any case.
            MakeRough(Start, std::max(Start + 1, FirstLineAfter(MinMeet)), RegionTo);
            return;
        }
        const std::size_t Before = FLines.size();
        const qsizetype Limit = Start + std::max(BreakEditChars, LongParagraph + 1);
        const qsizetype End = EndWithin(FText, Start, Limit);
        const bool ParagraphEnds = End == FText.size() || FText.at(End) == QLatin1Char('\n');
        qsizetype Next = End + 1;
        if (ParagraphEnds && !WrapsParagraph(Start, End)) {
            QTextLayout Layout;
            LayOutSingleLine(Layout, FText.mid(Start, End - Start), font(), Qt::LeftToRight);
            FLaidOutChars += End - Start;
            FLines.push_back(Start);
            FWidths.push_back(float(Layout.lineAt(0).naturalTextWidth()));
        } else {
            bool Last = false;
            BreakStretch(Start, End, BreakEditChars, FLines, FWidths, Last);
            if (!Last) {
                // The paragraph goes on: the start handed back by BreakStretch is taken off and
                // becomes the start of the next round.
                Next = FLines.back();
                FLines.pop_back();
                FWidths.pop_back();
            }
        }
        for (std::size_t I = Before; I < FLines.size(); ++I) {
            const qsizetype At = FLines[I];
            // Before MinMeet the text ahead still differs from the old, so an equal start proves
            // nothing there; the first line starts where it did in any case.
            if (At < MinMeet || At <= First || InRough(At))
                continue;
            const auto Same = std::lower_bound(Tail.begin(), Tail.end(), At);
            if (Same != Tail.end() && *Same == At) {
                Join(I, Same);
                // Joins waiting before the meeting point lay in lines that have just been broken
                // again; later ones still wait.
                Settled(At);
                return;
            }
        }
        // No common start was found within the budget, as can happen when each line of a long
        // paragraph shifts by a word.
        if (Next > Budget && Next > MinMeet) {
            // joined where an old line starts within a new line
            for (std::size_t I = Before; I < FLines.size(); ++I) {
                const qsizetype At = FLines[I];
                const qsizetype LineEnd = I + 1 < FLines.size() ? FLines[I + 1] : Next;
                if (At < MinMeet || At <= First || InRough(At))
                    continue;
                const auto Inside = std::upper_bound(Tail.begin(), Tail.end(), At);
                // With a new line from 300 to 345 and old starts at 290, 330 and 370, the join is
                // at 330. The line at 300 then ends at 330, a little early, and 300 goes into
                // FPending.
                if (Inside != Tail.end() && *Inside <= LineEnd) {
                    Join(I + 1, Inside);
                    Settled(At + 1);
                    // FPending stays sorted, so that SettleLines can take its first entry; an
                    // entry for the same place was removed just before.
                    FPending.insert(std::lower_bound(FPending.begin(), FPending.end(), At), At);
                    FSettle.start(0, this);
                    return;
                }
            }
        }
        Start = Next;
    }
    // The text's end was reached, so no join behind First is left to settle.
    Settled(FText.size() + 1);
}

// Takes the first waiting join and breaks on from there. Each turn may leave a new join further
// down, so the correction travels through the paragraph until the lines meet.
void TLongTextEdit::SettleLines()
{
    if (FPending.empty() || !FBreaksValid)
        return;
    const qsizetype At = FPending.front();
    const auto Line = std::lower_bound(FLines.begin(), FLines.end(), At);
    // The line may have moved away or become a guess since; there is then nothing to join here,
    // and the entry is dropped.
    if (Line == FLines.end() || *Line != At || InRough(At)) {
        FPending.erase(FPending.begin());
    } else {
        FShown.clear();
        const std::size_t Index = std::size_t(Line - FLines.begin());
        // Meeting at the line's own start would end the work before it began, hence At + 1 as the
        // least meeting point.
        Rebreak(Index, At + 1, At + BreakAllChars);
        // the line broken again first no longer waits
        if (!FPending.empty() && FPending.front() == At)
            FPending.erase(FPending.begin());
        UpdateScrollBars();
        viewport()->update();
    }
    if (!FPending.empty())
        FSettle.start(0, this);
}

// Does at once what the timer does in slices, which on a long text lays out all that is left.
void TLongTextEdit::SettleAll() const
{
    EnsureBroken();
    auto* Self = const_cast<TLongTextEdit*>(this);
    while (!LinesSettled()) {
        if (!FPending.empty())
            Self->SettleLines();
        else
            Self->SettleRough();
    }
}

// An exact count needs each line broken. The scroll bar makes do with the present size of FLines,
// guesses included.
qsizetype TLongTextEdit::LineCount() const
{
    SettleAll();
    return qsizetype(FLines.size());
}

const std::vector<qsizetype>& TLongTextEdit::LineStarts() const
{
    SettleAll();
    return FLines;
}

std::size_t TLongTextEdit::LineOf(qsizetype Position) const
{
    EnsureBroken();
    const auto It = std::upper_bound(FLines.begin(), FLines.end(), Position);
    return It == FLines.begin() ? 0 : std::size_t(It - FLines.begin()) - 1;
}

qsizetype TLongTextEdit::LineEnd(std::size_t Line) const
{
    EnsureBroken();
    if (Line + 1 >= FLines.size())
        return FText.size();
    const qsizetype Next = FLines[Line + 1];
    return Next > 0 && FText.at(Next - 1) == QLatin1Char('\n') ? Next - 1 : Next;
}

// The reference holds only until the store is trimmed or cleared or the caret's layout is
// replaced, so callers should use it at once and not keep it.
const QTextLayout& TLongTextEdit::LineLayout(std::size_t Line) const
{
    const qsizetype Start = LineStart(Line);
    const qsizetype End = LineEnd(Line);
    if (!FPreedit.isEmpty() && FCursor >= Start && FCursor <= End) {
        // The attributes count from the start of the composed text; adding At makes them count
        // from the start of the line.
        const int At = int(FCursor - Start);
        QList<QTextLayout::FormatRange> Formats;
        for (const QInputMethodEvent::Attribute& A : FPreeditAttributes) {
            if (A.type != QInputMethodEvent::TextFormat)
                continue;
            const QTextCharFormat Format = qvariant_cast<QTextFormat>(A.value).toCharFormat();
            if (Format.isValid())
                Formats.append({At + A.start, A.length, Format});
        }
        // Kept apart from FShown, whose entries are found by the line's text alone and would not
        // show the composed part.
        FCaretLayout = std::make_shared<QTextLayout>();
        LayOutSingleLine(*FCaretLayout, FText.mid(Start, End - Start), font(), Qt::LeftToRight, At, FPreedit, Formats);
        FLaidOutChars += End - Start;
        return *FCaretLayout;
    }
    // Lines are looked up by their text, not their number, so scrolling and edits elsewhere reuse
    // layouts, and equal lines share one.
    const QString Text = FText.mid(Start, End - Start);
    for (const TShownLine& Shown : FShown)
        if (Shown.Text.size() == Text.size() && Shown.Text == Text)
            return *Shown.Layout;
    // Drops the older half, 80 of 160, and so keeps the lines laid out last.
    if (FShown.size() >= ShownStore)
        FShown.erase(FShown.begin(), FShown.begin() + std::ptrdiff_t(ShownStore / 2));
    auto Layout = std::make_shared<QTextLayout>();
    LayOutSingleLine(*Layout, Text, font(), Qt::LeftToRight);
    FLaidOutChars += Text.size();
    FShown.push_back({Text, Layout});
    return *Layout;
}

// Never 0, as ShownLines and PositionAt divide by it.
int TLongTextEdit::LineHeight() const
{
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

// The vertical scroll bar counts lines, not pixels, and its value is the one record of where the
// view is.
int TLongTextEdit::FirstShownLine() const
{
    return verticalScrollBar()->value();
}

// Counts the lines that fit whole, but at least 1, so a page move in a tiny view still moves.
int TLongTextEdit::ShownLines() const
{
    return std::max(1, (viewport()->height() - 2 * Margin) / LineHeight());
}

// Measured from the left edge of the line, without margin or sideways scrolling. The layout
// contains the composed text at the caret, so the caret's place within that text is added.
qreal TLongTextEdit::CaretX() const
{
    const std::size_t Line = LineOf(FCursor);
    int At = int(FCursor - LineStart(Line));
    if (!FPreedit.isEmpty())
        At += FPreeditCursor;
    return LineLayout(Line).lineAt(0).cursorToX(At);
}

qsizetype TLongTextEdit::PositionAt(const QPoint& Point) const
{
    EnsureBroken();
    // Division rounds towards zero, so a point 5 above the text would land in row 0; it is set to
    // -1 by hand to reach the line before the view.
    const int Row = (Point.y() - Margin) < 0 ? -1 : (Point.y() - Margin) / LineHeight();
    const qsizetype Line =
        std::clamp<qsizetype>(qsizetype(FirstShownLine()) + Row, 0, qsizetype(FLines.size()) - 1);
    const qreal X = Point.x() - Margin + horizontalScrollBar()->value();
    int At = LineLayout(std::size_t(Line)).lineAt(0).xToCursor(X, QTextLine::CursorBetweenCharacters);
    const qsizetype Start = LineStart(std::size_t(Line));
    // The layout counts the composed text, FText does not. With the caret at 10 and 4 composed
    // characters, layout position 20 means 16, and 12, inside the composed part, means 10.
    if (!FPreedit.isEmpty() && FCursor >= Start && At > FCursor - Start)
        At = std::max<int>(int(FCursor - Start), At - int(FPreedit.size()));
    return Whole(std::min(Start + At, LineEnd(std::size_t(Line))));
}

// Without valid breaks the old ranges stay; EnsureBroken calls this again after breaking.
void TLongTextEdit::UpdateScrollBars()
{
    if (!FBreaksValid)
        return;
    const int Shown = ShownLines();
    QScrollBar* V = verticalScrollBar();
    // The last value puts the last line at the bottom: 1000 lines with 40 shown give 0 to 960.
    V->setRange(0, std::max(0, int(std::min<qsizetype>(qsizetype(FLines.size()) - Shown, INT_MAX))));
    V->setPageStep(Shown);
    V->setSingleStep(1);
    // With wrapping on the lines fit the view, so the widths need not be looked through.
    float Widest = 0;
    if (!FWrap)
        for (float W : FWidths)
            Widest = std::max(Widest, W);
    const int Width = std::max(1, viewport()->width() - 2 * Margin);
    QScrollBar* H = horizontalScrollBar();
    // A widest line of 900.3 in a view of 800 gives 901 + 2 - 800 = 103.
    H->setRange(0, std::max(0, int(std::ceil(Widest)) + 2 - Width));
    H->setPageStep(Width);
    H->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
}

// The order matters: breaks first, then the scroll ranges, then the values, which those ranges
// limit.
void TLongTextEdit::EnsureCaretVisible()
{
    EnsureBroken();
    FCaretPending = false;
    UpdateScrollBars();
    // (twice: guessed lines in view broken where they show may move the
    // caret's line)
    for (int Pass = 0; Pass < 2; ++Pass) {
        const int Line = int(std::min<std::size_t>(LineOf(FCursor), INT_MAX));
        const int First = FirstShownLine();
        const int Shown = ShownLines();
        if (Line < First)
            verticalScrollBar()->setValue(Line);
        else if (Line >= First + Shown)
            verticalScrollBar()->setValue(Line - Shown + 1);
        ShapeShown();
    }
    const int X = int(std::lround(CaretX()));
    const int Width = std::max(1, viewport()->width() - 2 * Margin - 2);
    QScrollBar* H = horizontalScrollBar();
    // Scrolling sideways leaves a quarter of the width beyond the caret, so typing on does not
    // scroll at each key. In a view of 800 at value 0, a caret at 1000 sets the value to 400.
    if (X < H->value())
        H->setValue(std::max(0, X - Width / 4));
    else if (X > H->value() + Width)
        H->setValue(X - Width + Width / 4);
}

// The view and the input method are brought up to date before the signals go out, so a slot sees
// the new state. cursorPositionChanged is sent on each call, also when only wrapping or the
// composed text changed.
void TLongTextEdit::Changed(bool TextChanged)
{
    if (isVisible())
        EnsureCaretVisible();
    else
        FCaretPending = true;
    RestartBlink();
    viewport()->update();
    updateMicroFocus();
    if (TextChanged)
        emit textChanged();
    emit cursorPositionChanged();
}

// The caret shows at once after each change. The flash time is a whole cycle, so the timer runs at
// half of it; with blinking turned off in the platform the caret just stays on.
void TLongTextEdit::RestartBlink()
{
    FCaretOn = true;
    const int Flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && Flash > 1)
        FBlink.start(Flash / 2, this);
    else
        FBlink.stop();
}

// One slice is done per turn, waiting joins before guessed lines, and the timer is started again
// only while something is left.
void TLongTextEdit::timerEvent(QTimerEvent* Event)
{
    if (Event->timerId() == FSettle.timerId()) {
        FSettle.stop();
        if (!FPending.empty())
            SettleLines();
        else if (Rough() && FBreaksValid)
            SettleRough();
        if (!LinesSettled() && FBreaksValid)
            FSettle.start(0, this);
        return;
    }
    if (Event->timerId() != FBlink.timerId()) {
        QAbstractScrollArea::timerEvent(Event);
        return;
    }
    FCaretOn = !FCaretOn;
    viewport()->update();
}

// ---------------------------------------------------------------- input

bool TLongTextEdit::event(QEvent* Event)
{
    // Accepting the override makes Qt deliver the key here as a key press instead of running a
    // shortcut of the window.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* Key = static_cast<QKeyEvent*>(Event);
        if (IsEditingKey(Key) || IsMemoKey(Key)) {
            Event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(Event);
}

void TLongTextEdit::keyPressEvent(QKeyEvent* Event)
{
    // a line up or down (Lines lines), at the column vertical moves keep
    const auto Vertical = [this](qsizetype Lines, bool Select) {
        // The column of the first move is kept through a row of moves: from x 300 over a line only
        // 80 wide, the next step down aims at 300 again.
        const qreal X = FVerticalX >= 0 ? FVerticalX : CaretX();
        const qsizetype Line = qsizetype(LineOf(FCursor));
        const qsizetype Target = std::clamp<qsizetype>(Line + Lines, 0, qsizetype(FLines.size()) - 1);
        // Where no further line exists, up goes to the start of the text and down to its end.
        qsizetype To = FCursor;
        if (Target != Line) {
            const QTextLine Shown = LineLayout(std::size_t(Target)).lineAt(0);
            To = std::min(LineStart(std::size_t(Target)) + Shown.xToCursor(X, QTextLine::CursorBetweenCharacters),
                          LineEnd(std::size_t(Target)));
        } else if (Lines < 0 && Line == 0) {
            To = 0;
        } else if (Lines > 0 && Line + 1 == qsizetype(FLines.size())) {
            To = FText.size();
        }
        MoveCursor(To, Select);
        // Kept for the next move up or down; other keys and a mouse press set it back to -1.
        FVerticalX = X;
    };
    const auto LineEdge = [this](bool EndOfLine) {
        const std::size_t Line = LineOf(FCursor);
        if (!EndOfLine)
            return LineStart(Line);
        // With lines at 0 and 40 the first ends at 40, which LineOf counts to the second line.
        // When character 39 is a blank, the End key goes to 39 instead.
        qsizetype At = LineEnd(Line);
        // a wrapped line's end before its last blank, as the caret then
        // stays on it
        if (Line + 1 < FLines.size() && At == FLines[Line + 1] && At > LineStart(Line) && FText.at(At - 1).isSpace())
            --At;
        return At;
    };
    const auto Page = [this, &Vertical](bool Down, bool Select) {
        // The view and the caret move by the same number of lines, so away from the ends of the
        // text the caret keeps its row.
        const int Shown = ShownLines();
        const qreal X = FVerticalX >= 0 ? FVerticalX : CaretX();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (Down ? Shown : -Shown));
        FVerticalX = X;
        Vertical(Down ? Shown : -Shown, Select);
    };
    const bool KeepsColumn = Event->matches(QKeySequence::MoveToNextLine) ||
                             Event->matches(QKeySequence::MoveToPreviousLine) ||
                             Event->matches(QKeySequence::SelectNextLine) ||
                             Event->matches(QKeySequence::SelectPreviousLine) ||
                             Event->matches(QKeySequence::MoveToNextPage) ||
                             Event->matches(QKeySequence::MoveToPreviousPage) ||
                             Event->matches(QKeySequence::SelectNextPage) || Event->matches(QKeySequence::SelectPreviousPage);
    if (!KeepsColumn)
        FVerticalX = -1;
    // The first test that matches takes the key; HandleEditingKey gets only what none of the moves
    // above claimed.
    if (Event->matches(QKeySequence::MoveToStartOfDocument))
        MoveCursor(0, false);
    else if (Event->matches(QKeySequence::SelectStartOfDocument))
        MoveCursor(0, true);
    else if (Event->matches(QKeySequence::MoveToEndOfDocument))
        MoveCursor(FText.size(), false);
    else if (Event->matches(QKeySequence::SelectEndOfDocument))
        MoveCursor(FText.size(), true);
    else if (Event->matches(QKeySequence::MoveToStartOfLine))
        MoveCursor(LineEdge(false), false);
    else if (Event->matches(QKeySequence::SelectStartOfLine))
        MoveCursor(LineEdge(false), true);
    else if (Event->matches(QKeySequence::MoveToEndOfLine))
        MoveCursor(LineEdge(true), false);
    else if (Event->matches(QKeySequence::SelectEndOfLine))
        MoveCursor(LineEdge(true), true);
    else if (Event->matches(QKeySequence::MoveToStartOfBlock))
        MoveCursor(ParagraphStart(FCursor), false);
    else if (Event->matches(QKeySequence::SelectStartOfBlock))
        MoveCursor(ParagraphStart(FCursor), true);
    else if (Event->matches(QKeySequence::MoveToEndOfBlock))
        MoveCursor(ParagraphEnd(FCursor), false);
    else if (Event->matches(QKeySequence::SelectEndOfBlock))
        MoveCursor(ParagraphEnd(FCursor), true);
    else if (Event->matches(QKeySequence::MoveToNextLine))
        Vertical(1, false);
    else if (Event->matches(QKeySequence::MoveToPreviousLine))
        Vertical(-1, false);
    else if (Event->matches(QKeySequence::SelectNextLine))
        Vertical(1, true);
    else if (Event->matches(QKeySequence::SelectPreviousLine))
        Vertical(-1, true);
    else if (Event->matches(QKeySequence::MoveToNextPage))
        Page(true, false);
    else if (Event->matches(QKeySequence::MoveToPreviousPage))
        Page(false, false);
    else if (Event->matches(QKeySequence::SelectNextPage))
        Page(true, true);
    else if (Event->matches(QKeySequence::SelectPreviousPage))
        Page(false, true);
    else if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
             !(Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        ReplaceSelection(QStringLiteral("\n"));
    else if (!HandleEditingKey(Event)) {
        // Escape, Tab and the rest are the dialog's
        Event->ignore();
        // An ignored key event goes on to the parent widget.
        return;
    }
    Event->accept();
}

void TLongTextEdit::inputMethodEvent(QInputMethodEvent* Event)
{
    // The committed text goes into FText before the new composed text is taken over, which is
    // shown at the caret but is not part of FText.
    CommitInput(Event);
    FPreedit = Event->preeditString();
    FPreeditAttributes = Event->attributes();
    // The caret stands behind the composed text unless the event names another place in it.
    FPreeditCursor = int(FPreedit.size());
    for (const QInputMethodEvent::Attribute& A : Event->attributes())
        if (A.type == QInputMethodEvent::Cursor)
            FPreeditCursor = std::clamp(A.start, 0, int(FPreedit.size()));
    FCaretLayout.reset();
    Changed(false);
    Event->accept();
}

QVariant TLongTextEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
    // The start of the text the input method sees: at most about 500 characters before the
    // selection and not before the caret's paragraph. For a caret at 3000 in a paragraph starting
    // at 2800 it is 2800, and the cursor is reported at 200.
    const qsizetype Around = std::max(ParagraphStart(FCursor), Whole(std::min(FCursor, FAnchor) - InputMethodChars));
    switch (Query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
        const int Row = int(LineOf(FCursor)) - FirstShownLine();
        const QRect R(int(CaretX()) + Margin - horizontalScrollBar()->value(), Margin + Row * LineHeight(), 1,
                      LineHeight());
        // Drawing counts from the viewport's corner, but the query is about the whole widget.
        return R.translated(viewport()->pos());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return int(inputMethodHints());
    case Qt::ImSurroundingText: {
        const qsizetype End = std::min(ParagraphEnd(FCursor), Whole(std::max(FCursor, FAnchor) + InputMethodChars));
        return FText.mid(Around, End - Around);
    }
    case Qt::ImCursorPosition:
        return int(FCursor - Around);
    case Qt::ImAnchorPosition:
        // An anchor in an earlier paragraph lies before the text handed out and is reported as 0.
        return int(std::max(FAnchor, Around) - Around);
    case Qt::ImAbsolutePosition:
        return FCursor;
    case Qt::ImCurrentSelection:
        // At most 1000 characters, so a selection of megabytes is not copied for a query.
        return FText.mid(std::min(FCursor, FAnchor), std::min<qsizetype>(std::abs(FCursor - FAnchor), 2 * InputMethodChars));
    case Qt::ImTextBeforeCursor: {
        const qsizetype From = Whole(FCursor - InputMethodChars);
        return FText.mid(From, FCursor - From);
    }
    case Qt::ImTextAfterCursor:
        return FText.mid(FCursor, Whole(FCursor + InputMethodChars) - FCursor);
    case Qt::ImMaximumTextLength:
        return QVariant();
    case Qt::ImReadOnly:
        return false;
    default:
        return QAbstractScrollArea::inputMethodQuery(Query);
    }
}

void TLongTextEdit::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton) {
        // a middle click pastes the mouse's selection when it is released
        Event->setAccepted(Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection());
        return;
    }
    // A click chooses a new column for later moves up and down; with Shift held it extends the
    // selection instead of starting afresh.
    FVerticalX = -1;
    MoveCursor(PositionAt(Event->position().toPoint()), Event->modifiers() & Qt::ShiftModifier);
}

void TLongTextEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!PasteSelectionAt(Event, PositionAt(Event->position().toPoint())))
        Event->ignore();
}

void TLongTextEdit::mouseMoveEvent(QMouseEvent* Event)
{
    if (!(Event->buttons() & Qt::LeftButton))
        return;
    // The view scrolls only as mouse moves arrive, and before PositionAt is asked, so the
    // selection reaches into the line just uncovered.
    const QPoint At = Event->position().toPoint();
    // above or below the text the view follows a line at a time
    if (At.y() < 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    else if (At.y() > viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    MoveCursor(PositionAt(At), true);
}

void TLongTextEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    const qsizetype At = PositionAt(Event->position().toPoint());
    // Steps back from one past the click, so that a click right before a word's first letter still
    // finds that word: in "one two" a click at 4 looks back from 5.
    const qsizetype Start = PreviousPosition(std::min(At + 1, FText.size()), QTextLayout::SkipWords);
    qsizetype End = NextPosition(Start, QTextLayout::SkipWords);
    // The blanks after the word are left out, but not those before the click, so a double click
    // among blanks still selects something.
    while (End > At && End > Start && FText.at(End - 1).isSpace())
        --End;
    // The anchor is set directly, since the following move extends the selection from wherever it
    // stands.
    FAnchor = Start;
    MoveCursor(End, true);
}

void TLongTextEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    ShowEditMenu(this, Event->globalPos());
}

void TLongTextEdit::paintEvent(QPaintEvent* Event)
{
    // Breaking, scrolling to the caret and shaping may each change line numbers or scroll values,
    // so all three come before the first line number is read.
    EnsureBroken();
    if (FCaretPending)
        EnsureCaretVisible();
    ShapeShown();
    QPainter P(viewport());
    P.setClipRect(Event->rect());
    const QPalette::ColorGroup Group = !isEnabled() ? QPalette::Disabled
                                       : hasFocus() ? QPalette::Active
                                                    : QPalette::Inactive;
    P.setPen(palette().color(Group, QPalette::Text));
    const int Height = LineHeight();
    const int First = FirstShownLine();
    const int Shown = ShownLines() + 1;
    const int X = Margin - horizontalScrollBar()->value();
    const qsizetype SelStart = std::min(FCursor, FAnchor), SelEnd = std::max(FCursor, FAnchor);
    const std::size_t CaretLine = LineOf(FCursor);
    for (int Row = 0; Row < Shown && std::size_t(First + Row) < FLines.size(); ++Row) {
        const std::size_t Line = std::size_t(First + Row);
        const qsizetype Start = LineStart(Line);
        const qsizetype End = LineEnd(Line);
        const QTextLayout& Layout = LineLayout(Line);
        QList<QTextLayout::FormatRange> Selections;
        // For a line from 40 to 80 and a selection from 30 to 55, the range starts at 0 with
        // length 15. A line touched only at its '\n' or an empty one gives length 0 and gets no
        // highlight.
        if (SelEnd > SelStart && SelStart <= End && SelEnd > Start) {
            QTextLayout::FormatRange Range;
            Range.start = int(std::max(SelStart, Start) - Start);
            Range.length = int(std::min(SelEnd, End) - Start) - Range.start;
            Range.format.setBackground(palette().brush(Group, QPalette::Highlight));
            Range.format.setForeground(palette().brush(Group, QPalette::HighlightedText));
            if (Range.length > 0)
                Selections.append(Range);
        }
        const QPointF At(X, Margin + Row * Height);
        Layout.draw(&P, At, Selections);
        // The caret's line comes from LineOf, so at a place where a line wraps the caret is drawn
        // once, at the start of the later line.
        if (Line == CaretLine && hasFocus() && FCaretOn) {
            int Pos = int(FCursor - Start);
            if (!FPreedit.isEmpty())
                Pos += FPreeditCursor;
            Layout.drawCursor(&P, At, Pos, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
        }
    }
}

void TLongTextEdit::focusInEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    RestartBlink();
    viewport()->update();
}

void TLongTextEdit::focusOutEvent(QFocusEvent* Event)
{
    QAbstractScrollArea::focusOutEvent(Event);
    FBlink.stop();
    FCaretOn = false;
    viewport()->update();
}

// Nothing is broken here: the next paint notices the new width through EnsureBroken, so several
// resizes before a paint cost one breaking. The caret is scrolled to after that, when its line is
// known.
void TLongTextEdit::resizeEvent(QResizeEvent* Event)
{
    QAbstractScrollArea::resizeEvent(Event);
    FShown.clear();
    UpdateScrollBars();
    FCaretPending = true;
    viewport()->update();
}

// The vertical value counts lines, so there are no pixels to shift by; the whole view is drawn
// again instead.
void TLongTextEdit::scrollContentsBy(int, int)
{
    viewport()->update();
}

void TLongTextEdit::changeEvent(QEvent* Event)
{
    QAbstractScrollArea::changeEvent(Event);
    // A new font changes where lines break without changing the width of the view, so the test on
    // FBrokenWidth would miss it and the breaks are made invalid by hand.
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        FShown.clear();
        FCaretLayout.reset();
        FBreaksValid = false;
        FCaretPending = true;
        viewport()->update();
    }
}
