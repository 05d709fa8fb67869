#include "controls/TRichEditLayout.h"
#include "controls/TextEngineAccess.h"
#include "platform/richedit/RichTextDocument.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The resolution the text's pixels are counted in; a paint device of
// another resolution scales margins and indents.
constexpr qreal TextDpi = 96;

TRichEditLayout::TLineStarts PageLineStarts = nullptr;

// The length from which a paragraph keeps its shaped text (one of Qt's
// script items at most).
constexpr int LongParagraph = 4096;

// About how many characters after a change in a long paragraph are broken
// again at once (and shaped where they moved).
constexpr int BreakBudget = 8192;

void FillBackground(QPainter* Painter, const QRectF& Rect, const QBrush& Brush, const QPointF& Origin)
{
    Painter->save();
    Painter->setBrushOrigin(Origin);
    Painter->fillRect(Rect, Brush);
    Painter->restore();
}

} // namespace

TRichEditLayout::TRichEditLayout(QTextDocument* Document) : QAbstractTextDocumentLayout(Document) {}

void TRichEditLayout::SetLineStarts(TLineStarts Starts)
{
    PageLineStarts = Starts;
}

void TRichEditLayout::SetTextWidth(qreal Pixels)
{
    const qreal width = Pixels > 0 ? Pixels : 0;
    if (width == FTextWidth)
        return;
    FTextWidth = width;
    // every paragraph is broken again, as for a new page width
    if (FLaidOut)
        documentChanged(0, 0, document()->characterCount());
}

TRichEditLayout::TFixed TRichEditLayout::Fixed(qreal Value)
{
    // truncated toward zero, as the text layout keeps its lengths; what is
    // not a number or lies beyond any text counts as nothing or the limit
    if (!(Value == Value))
        return 0;
    constexpr qreal Limit = qreal(INT_MAX);
    return TFixed(std::clamp(Value, -Limit, Limit) * 64);
}

qreal TRichEditLayout::Scaling() const
{
    const QPaintDevice* device = paintDevice();
    return device && device->logicalDpiY() != TextDpi ? device->logicalDpiY() / TextDpi : 1;
}

TRichEditLayout::TFrame TRichEditLayout::ReadFrame() const
{
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const TFixed top = Fixed(format.topMargin());
    const TFixed bottom = Fixed(format.bottomMargin());
    const TFixed left = Fixed(format.leftMargin());
    const TFixed right = Fixed(format.rightMargin());
    const TFixed edge = Fixed(format.border()) + Fixed(format.padding());
    const qreal maximumWidth = FTextWidth > 0 ? FTextWidth : std::max<qreal>(0, document()->pageSize().width());
    qreal width = format.width().value(maximumWidth);
    if (format.width().type() == QTextLength::FixedLength && paintDevice())
        width = width * paintDevice()->logicalDpiY() / TextDpi;
    TFrame frame;
    frame.LeftMargin = left;
    frame.RightMargin = right;
    frame.ContentsWidth = Fixed(width) - 2 * edge - left - right;
    frame.BreakWidth = std::max<qreal>(0, width - 2 * (format.border() + format.padding()) - format.leftMargin() -
                                              format.rightMargin());
    frame.Left = left + edge;
    frame.Right = frame.Left + frame.ContentsWidth;
    frame.Top = top + edge;
    frame.Bottom = edge + bottom;
    frame.MarginWidth = 2 * edge + left + right;
    return frame;
}

TRichEditLayout::TFixed TRichEditLayout::BlockIndent(const QTextBlockFormat& Format) const
{
    qreal indent = Format.indent();
    if (const QTextObject* object = document()->objectForFormat(Format))
        indent += object->format().toListFormat().indent();
    if (qFuzzyIsNull(indent))
        return 0;
    const qreal scale = paintDevice() ? paintDevice()->logicalDpiY() / TextDpi : 1;
    return Fixed(indent * scale * document()->indentWidth());
}

TRichEditLayout::TFixed TRichEditLayout::GapBefore(const QTextBlock& Block) const
{
    // the first paragraph starts at the frame's top; between two the larger
    // of the upper one's bottom and the lower one's top margin
    const QTextBlock previous = Block.previous();
    if (!previous.isValid() || !Block.isVisible())
        return 0;
    qreal margin = std::max(Block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice())
        margin *= paintDevice()->logicalDpiY() / TextDpi;
    return Fixed(margin);
}

namespace {

// A paragraph's runs of formats: each run's end and the index of its
// format in the document (the same format has the same index).
using TRuns = std::vector<std::pair<int, int>>;

TRuns RunsOf(const QTextBlock& Block)
{
    TRuns runs;
    // the fragments follow each other: only the first one's place is looked up
    int end = -1;
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (end < 0)
            end = f.position() - Block.position();
        end += f.length();
        runs.emplace_back(end, f.charFormatIndex());
    }
    return runs;
}

// The length of the stretch at the start of two paragraphs (at their ends
// with Backward) in which they hold the same characters in the same formats.
int SameStretch(const QString& A, const TRuns& RunsA, const QString& B, const TRuns& RunsB, bool Backward)
{
    const qsizetype sizeA = A.size(), sizeB = B.size();
    int same = 0;
    const int most = int(std::min(sizeA, sizeB));
    if (Backward) {
        while (same < most && A[sizeA - 1 - same] == B[sizeB - 1 - same])
            ++same;
    } else {
        while (same < most && A[same] == B[same])
            ++same;
    }
    // the runs, walked from the same side, as far as their formats agree
    auto from = [&](const TRuns& Runs, std::size_t I, qsizetype Size) {
        // the run's extent counted from the walked side: its far end
        if (!Backward)
            return Runs[I].first;
        const std::size_t k = Runs.size() - 1 - I;
        return int(Size) - (k == 0 ? 0 : Runs[k - 1].first);
    };
    auto format = [&](const TRuns& Runs, std::size_t I) {
        return Backward ? Runs[Runs.size() - 1 - I].second : Runs[I].second;
    };
    std::size_t i = 0, j = 0;
    int agreed = 0;
    while (i < RunsA.size() && j < RunsB.size() && agreed < same) {
        if (format(RunsA, i) != format(RunsB, j))
            break;
        const int endA = from(RunsA, i, sizeA), endB = from(RunsB, j, sizeB);
        agreed = std::min(endA, endB);
        if (endA <= endB)
            ++i;
        if (endB <= endA)
            ++j;
    }
    if (i == RunsA.size() || j == RunsB.size())
        agreed = same;
    return std::min(same, agreed);
}

} // namespace

struct TRichEditLayout::TLongLines
{
    std::vector<TLongLine> Lines;
    std::shared_ptr<const TBox::TBreaks> Breaks; // the text and its runs of formats
    QTextOption Option;
    QFont Font;
    const QPaintDevice* Device = nullptr;
    QRectF Extent; // the lines' bounding rectangle in the paragraph's layout
    // the formats laid over the paragraph (the face highlighter's): each
    // line was shaped with those lying over its text
    QList<QTextLayout::FormatRange> Formats;
    // the formats by their starts and the longest one's length, for the
    // lines built
    mutable std::vector<QTextLayout::FormatRange> Sorted;
    mutable bool SortedMade = false;
    mutable int Longest = 0;
    void SortFormats() const
    {
        if (SortedMade)
            return;
        Sorted.assign(Formats.begin(), Formats.end());
        std::stable_sort(Sorted.begin(), Sorted.end(),
                         [](const QTextLayout::FormatRange& A, const QTextLayout::FormatRange& B) { return A.start < B.start; });
        for (const QTextLayout::FormatRange& r : Sorted)
            Longest = std::max(Longest, r.length);
        SortedMade = true;
    }
    // Whether the formats over From..To equal those Other has over
    // OtherFrom on (each moved to the stretch's start).
    bool SameFormatsOver(int From, int To, const TLongLines& Other, int OtherFrom) const
    {
        SortFormats();
        Other.SortFormats();
        // the formats reaching into a stretch, one after the other, each cut
        // to the stretch and moved to its start
        struct TOver
        {
            std::vector<QTextLayout::FormatRange>::const_iterator It, End;
            int A, B;
            TOver(const TLongLines& L, int From, int To) : End(L.Sorted.cend()), A(From), B(To)
            {
                It = std::lower_bound(L.Sorted.cbegin(), End, A - L.Longest,
                                      [](const QTextLayout::FormatRange& R, int Position) { return R.start < Position; });
            }
            // false at the end; otherwise the next one's start, length and format
            bool Next(int& Start, int& Length, const QTextCharFormat*& Format)
            {
                for (; It != End && It->start < B; ++It) {
                    const int a = std::max(It->start, A), b = std::min(It->start + It->length, B);
                    if (b > a) {
                        Start = a - A, Length = b - a, Format = &It->format;
                        ++It;
                        return true;
                    }
                }
                return false;
            }
        };
        TOver mine(*this, From, To), others(Other, OtherFrom, OtherFrom + (To - From));
        for (;;) {
            int s1 = 0, l1 = 0, s2 = 0, l2 = 0;
            const QTextCharFormat *f1 = nullptr, *f2 = nullptr;
            const bool more1 = mine.Next(s1, l1, f1), more2 = others.Next(s2, l2, f2);
            if (more1 != more2)
                return false;
            if (!more1)
                return true;
            if (s1 != s2 || l1 != l2 || !(*f1 == *f2))
                return false;
        }
    }
    // the line holding the text being composed, built afresh each time
    mutable std::shared_ptr<QTextLayout> Composed;
    mutable std::size_t Kept = 0; // lines with a text layout
};

namespace {

// Qt ends a line by a count of glyphs, not of characters: a ligature is one
// glyph for several characters, a tab counts as many glyphs as average
// characters fit in its width. The count that ends the line (not bounded by
// a width) after Wanted characters is the least whose line holds them all;
// From: the first guess.
int GlyphsFor(QTextLine& Line, int Wanted, int From)
{
    auto reaches = [&](int Glyphs) {
        Line.setNumColumns(Glyphs);
        return Line.textLength() >= Wanted;
    };
    int low = 0, high = From; // low falls short (0 always), high reaches
    if (reaches(From)) {
        for (int step = 1; high - step > 0; step *= 2) {
            if (!reaches(high - step)) {
                low = high - step;
                break;
            }
            high -= step;
        }
    } else {
        low = From;
        for (int step = std::max(1, Wanted - Line.textLength());; step *= 2) {
            if (step > 64 * Wanted + 64)
                return From; // no count takes them
            if (reaches(low + step)) {
                high = low + step;
                break;
            }
            low += step;
        }
    }
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        if (reaches(mid))
            high = mid;
        else
            low = mid;
    }
    return high;
}

// The length of a layout's text with the text being composed in it.
int LaidTextSize(const QTextLayout& Layout)
{
    return int(Layout.text().size() + Layout.preeditAreaText().size());
}

// Fits a line of a layout to the Columns characters the page gives it at
// Width: Qt also ends a line at its width (its advances and a slanted last
// glyph's overhang), so where the page's characters are wider there they
// run over the line's end. Size: the length of the layout's text.
void FitColumns(QTextLayout& Layout, QTextLine& Line, int Columns, qreal Width, int Size)
{
    Line.setNumColumns(Columns, Width);
    if (Line.textLength() == Columns)
        return;
    int glyphs = Columns;
    Line.setNumColumns(glyphs);
    const int wanted = std::max(1, std::min(Columns, Size - Line.textStart()));
    if (Line.textLength() != wanted) {
        glyphs = GlyphsFor(Line, wanted, glyphs);
        Line.setNumColumns(glyphs, Width);
        if (Line.textLength() >= Columns)
            return;
        Line.setNumColumns(glyphs);
    }
    const qreal natural = Line.naturalTextWidth() + Line.height();
    Line.setNumColumns(glyphs, std::max(Width, natural));
    // The line holds its characters in a width they fill by Qt's measure
    // but a fraction or a slanted glyph's overhang over it: it keeps the
    // width the page gave it, so that it is neither stretched to the wider
    // one (justified) nor aligned in it.
    SetLineWidth(Layout, Line.lineNumber(), Width);
}

// Fits a line as FitColumns does, justified where the page justifies it.
void FitLine(QTextLayout& Layout, QTextLine& Line, int Columns, qreal Width, int Size)
{
    FitColumns(Layout, Line, Columns, Width, Size);
    // the page stretches no line that holds a tab
    const QTextOption& option = Layout.textOption();
    if ((option.alignment() & Qt::AlignJustify) && option.textDirection() != Qt::RightToLeft &&
        QStringView(Layout.text()).mid(Line.textStart(), Line.textLength()).contains(u'\t'))
        KeepLineUnjustified(Layout, Line.lineNumber());
}

// Ends a layout of lines of a paragraph with the character after them on a
// line of its own far below, where nothing draws it: a justified line is not
// the layout's last (unless Last: the paragraph's last line is among them).
void EndWithRest(QTextLayout& Layout, bool Last)
{
    if (Last)
        return;
    QTextLine rest = Layout.createLine();
    if (rest.isValid()) {
        rest.setNumColumns(1);
        rest.setPosition(QPointF(0, 1e6));
    }
}

} // namespace

TRichEditLayout::TBox TRichEditLayout::LayoutBlock(const QTextBlock& Block, const TBox* Old) const
{
    TBox box;
    if (!Block.isVisible())
        return box;
    box.Gap = GapBefore(Block);
    QTextLayout* layout = Block.layout();
    const QTextBlockFormat format = Block.blockFormat();
    const Qt::LayoutDirection direction = Block.textDirection();
    const QTextOption defaults = document()->defaultTextOption();

    TFixed extraMargin = 0;
    if (defaults.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extraMargin = Fixed(QFontMetricsF(Block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    const TFixed indent = BlockIndent(format);
    const bool rightToLeft = direction == Qt::RightToLeft;
    const TFixed totalLeft = Fixed(format.leftMargin()) + (rightToLeft ? extraMargin : indent);
    const TFixed totalRight = Fixed(format.rightMargin()) + (rightToLeft ? indent : extraMargin);

    QTextOption option = defaults;
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    const Qt::Alignment align = format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : defaults.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, align));
    if (format.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    // A long paragraph keeps its shaped text after drawing: the caret's place
    // and the keys that move it ask its lines after each paint, and shaping
    // the paragraph anew for each would cost as much as laying it out.
    layout->setCacheEnabled(Block.length() > LongParagraph);
    // A paragraph holding a tab is laid out line by line too, each line in a
    // layout of its own: Qt works out where a tab ends from the start of the
    // line's first run of text, counting its characters as glyphs, so that
    // after a ligature or a mark before the line the text after the tab
    // stood up to a stop further right than the page sets it.
    const bool holdsTab = Block.length() <= FLongParagraph && FLongParagraph < INT_MAX &&
                          Block.text().contains(QLatin1Char('\t'));
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const TFixed leftEdge = std::max(FFrame.Left, FFrame.Left + totalLeft);
    const TFixed rightEdge = std::min(FFrame.Right, FFrame.Right - totalRight);
    const qreal scaling = Scaling();

    // the page's line ends, where it has a say: its lines at the frame's
    // width with the paragraph's own indents
    std::vector<int> pageStarts;
    int head = 0, tail = 0; // the stretches at the start and the end an edit left alone
    const bool pageBreaks = PageLineStarts && option.wrapMode() != QTextOption::ManualWrap;
    if (pageBreaks) {
        const qreal width = FFrame.BreakWidth;
        if (Block.length() > LongParagraph || holdsTab) {
            // a long paragraph keeps its lines, and a change breaks again
            // only those it can move
            auto breaks = std::make_shared<TBox::TBreaks>();
            breaks->Width = width;
            breaks->DefaultFont = document()->defaultFont();
            breaks->Format = format;
            breaks->Text = Block.text();
            breaks->Runs = RunsOf(Block);
            const TBox::TBreaks* old = Old ? Old->Breaks.get() : nullptr;
            if (old && old->Width == width && old->Format == format && old->DefaultFont == breaks->DefaultFont) {
                head = SameStretch(old->Text, old->Runs, breaks->Text, breaks->Runs, false);
                const int back = SameStretch(old->Text, old->Runs, breaks->Text, breaks->Runs, true);
                const int shorter = int(std::min(old->Text.size(), breaks->Text.size()));
                tail = std::min(back, shorter - head);
                // The lines are broken again from the change, or from the
                // first line an earlier change left unsettled above it, as
                // far as the budget of a key reaches: a change can move
                // every line after it (a tab moves the text after it on to
                // the next stop), and the rest are broken in later turns
                // of the event loop.
                const int from = old->Unsettled.empty() ? head : std::min(head, old->Unsettled.front());
                const int after = std::min(back, shorter - from);
                TRichLineEdit edit;
                edit.Old = &old->Starts;
                edit.From = from;
                edit.Removed = int(old->Text.size()) - from - after;
                edit.Added = int(breaks->Text.size()) - from - after;
                edit.Unsettled = &old->Unsettled;
                edit.Budget = BreakBudget;
                edit.Settled = &breaks->Unsettled;
                breaks->Starts = PageLineStarts(Block, width, &edit);
                FBreaksPending = FBreaksPending || !breaks->Unsettled.empty();
            } else {
                breaks->Starts = PageLineStarts(Block, width, nullptr);
            }
            pageStarts = breaks->Starts;
            box.Breaks = std::move(breaks);
        } else {
            pageStarts = PageLineStarts(Block, width, nullptr);
        }
    }
    // A long paragraph keeps its lines itself: after a change it shapes only
    // the lines the change touched, each on its own; without lines to keep
    // (or where the formats laid over many of them changed) it shapes all
    // its lines in runs of many.
    const bool longBlock = box.Breaks && (Block.length() > FLongParagraph || holdsTab);
    const bool keeps = longBlock && Old && Old->Long && (head > 0 || tail > 0);
    if ((keeps && LayoutLongBlock(Block, box, Old, pageStarts, option, leftEdge, rightEdge, totalRight, head, tail)) ||
        (longBlock && LayoutLongBlock(Block, box, nullptr, pageStarts, option, leftEdge, rightEdge, totalRight, 0, 0))) {
        // Qt's cursor and control ask the paragraph's own layout for the
        // caret's line next: with its text at hand that costs nothing
        KeepParagraphTextAtHand(Block);
        return box;
    }
    std::size_t nextStart = 0;

    TFixed y = 0, bottom = 0;
    bool firstLine = true;
    // the paragraph's text with the text being composed in it
    const int textSize = Block.length() - 1 + int(layout->preeditAreaText().size());
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        TFixed left = leftEdge, right = rightEdge;
        if (firstLine) {
            IndentFirstLine(format, rightToLeft, left, right);
            firstLine = false;
        }
        if (pageBreaks) {
            // the line holds the characters up to the page's next line
            const int start = line.textStart();
            while (nextStart < pageStarts.size() && pageStarts[nextStart] <= start)
                ++nextStart;
            const int end = nextStart < pageStarts.size() ? pageStarts[nextStart] : Block.length();
            const int columns = std::max(1, end - start);
            FitLine(*layout, line, columns, Real(right - left), textSize);
        } else {
            line.setLineWidth(Real(right - left));
        }
        if (!pageBreaks && Fixed(line.naturalTextWidth()) > right - left) {
            // a word wider than the line: the line takes it whole (or, where
            // words may break anywhere, as much as fits its natural width)
            line.setLineWidth(Real(right - left));
            if (Fixed(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max<qreal>(line.naturalTextWidth(), Real(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }

        const TLineHeight height =
            LineHeightOf(format, scaling, line.ascent(), line.descent(), line.leading(), line.height());
        line.setPosition(QPointF(Real(left - FFrame.Left), Real(y - height.Adjustment)));
        bottom = y + height.Bottom;
        y += height.Advance;
        box.Width = std::max(box.Width, Fixed(line.x() + line.naturalTextWidth()) + totalRight);
    }
    layout->endLayout();
    box.Advance = std::max(y, bottom);
    const QRectF extent = layout->boundingRect();
    box.ExtentTop = extent.top();
    box.ExtentBottom = extent.bottom();
    return box;
}


namespace {

// Most lines of one paragraph that keep their text layouts (the ones drawn
// and asked about); beyond, all are let go and built again when needed.
constexpr std::size_t MostKeptLines = 1500;

// About how many characters a run of lines shaped together holds.
constexpr int RunLength = 16384;

bool SameOption(const QTextOption& A, const QTextOption& B)
{
    return A.alignment() == B.alignment() && A.flags() == B.flags() && A.wrapMode() == B.wrapMode() &&
           A.textDirection() == B.textDirection() && A.tabs() == B.tabs() &&
           A.tabStopDistance() == B.tabStopDistance() && A.useDesignMetrics() == B.useDesignMetrics();
}

// The formats of a stretch of the paragraph for a layout of its own: the
// runs of the paragraph's formats, then the formats laid over it (in the
// paragraph layout's positions, From on), moved to the stretch's start.
QList<QTextLayout::FormatRange> FormatsOf(const TRuns& Runs, const QList<QTextFormat>& All,
                                          const std::vector<QTextLayout::FormatRange>& Over, int Longest, int From,
                                          int To, int OverFrom)
{
    QList<QTextLayout::FormatRange> formats;
    auto run = std::upper_bound(Runs.begin(), Runs.end(), From,
                                [](int Position, const std::pair<int, int>& R) { return Position < R.first; });
    int runStart = run == Runs.begin() ? 0 : std::prev(run)->first;
    for (; run != Runs.end() && runStart < To; runStart = run->first, ++run) {
        const int a = std::max(runStart, From), b = std::min(run->first, To);
        if (b > a && run->second >= 0 && run->second < All.size())
            formats.append({a - From, b - a, All.at(run->second).toCharFormat()});
    }
    const int overTo = OverFrom + (To - From);
    auto over = std::lower_bound(Over.begin(), Over.end(), OverFrom - Longest,
                                 [](const QTextLayout::FormatRange& R, int Position) { return R.start < Position; });
    for (; over != Over.end() && over->start < overTo; ++over) {
        const int a = std::max(over->start, OverFrom), b = std::min(over->start + over->length, overTo);
        if (b > a)
            formats.append({a - OverFrom, b - a, over->format});
    }
    return formats;
}

} // namespace

void TRichEditLayout::IndentFirstLine(const QTextBlockFormat& Format, bool RightToLeft, TFixed& Left, TFixed& Right)
{
    const TFixed textIndent = Fixed(Format.textIndent());
    if (RightToLeft)
        Right -= textIndent;
    else
        Left += textIndent;
}

TRichEditLayout::TLineHeight TRichEditLayout::LineHeightOf(const QTextBlockFormat& Format, qreal Scaling, qreal Ascent,
                                                           qreal Descent, qreal Leading, qreal Height)
{
    TLineHeight line;
    line.Advance = Fixed(Format.lineHeight(std::ceil(Ascent + Descent + Leading), Scaling));
    line.Bottom = Fixed(Format.lineHeight(Height, Scaling));
    if (Format.lineHeightType() == QTextBlockFormat::FixedHeight)
        line.Adjustment = Fixed(Ascent + std::max<qreal>(Leading, 0)) - line.Advance * 4 / 5;
    else if (Format.lineHeightType() == QTextBlockFormat::MinimumHeight)
        line.Adjustment = Fixed(Height) - line.Advance;
    return line;
}

void TRichEditLayout::TakeMeasures(TLongLine& Line, const QTextLine& Shaped)
{
    Line.Length = std::max(1, Shaped.textLength());
    Line.Ascent = Shaped.ascent();
    Line.Descent = Shaped.descent();
    Line.Leading = Shaped.leading();
    Line.Height = Shaped.height();
    Line.Width = Shaped.width();
    Line.NaturalWidth = Shaped.naturalTextWidth();
}

bool TRichEditLayout::LayoutLongBlock(const QTextBlock& Block, TBox& Box, const TBox* Old, const std::vector<int>& Starts,
                                      const QTextOption& Option, TFixed LeftEdge, TFixed RightEdge, TFixed TotalRight,
                                      int Head, int Tail) const
{
    QTextLayout* layout = Block.layout();
    auto lines = std::make_shared<TLongLines>();
    lines->Breaks = Box.Breaks;
    lines->Option = Option;
    lines->Font = document()->defaultFont();
    lines->Device = paintDevice();
    lines->Formats = layout->formats();
    const QString& text = Box.Breaks->Text;
    const int size = int(text.size());
    const TFixed width = Box.Width;

    // the old lines stay where their text, their fitting and the formats
    // laid over them stayed
    const TLongLines* old = Old && Old->Long && SameOption(Old->Long->Option, Option) &&
                                    Old->Long->Device == lines->Device && Old->Long->Font == lines->Font
                                ? Old->Long.get()
                                : nullptr;
    const int oldSize = old ? int(old->Breaks->Text.size()) : 0;
    const bool formatsChanged = old && old->Formats != lines->Formats;
    // lines whose text stayed but not the formats laid over it
    constexpr int MostReshapedByFormats = 64;
    int reshapedByFormats = 0;
    std::vector<TLongLine>::const_iterator next = old ? old->Lines.end() : std::vector<TLongLine>::const_iterator();
    auto reusable = [&](int Start, int Columns, qreal Width, qreal X) -> const TLongLine* {
        if (!old)
            return nullptr;
        const int end = std::min(Start + Columns, size);
        int from = -1;
        if (end <= Head)
            from = Start;
        else if (Start >= size - Tail)
            from = Start - (size - oldSize);
        if (from < 0)
            return nullptr;
        // the old lines are asked for in order: the one after the last found
        // first
        auto it = next != old->Lines.end() && next->Start == from
                      ? next
                      : std::lower_bound(old->Lines.begin(), old->Lines.end(), from,
                                         [](const TLongLine& L, int Position) { return L.Start < Position; });
        if (it != old->Lines.end())
            next = std::next(it);
        if (it == old->Lines.end() || it->Start != from || it->Columns != Columns || it->FitWidth != Width || it->X != X)
            return nullptr;
        if ((from + Columns >= oldSize) != (Start + Columns >= size))
            return nullptr; // it was or becomes the last line
        // (with the character after it, which the line's layout holds too)
        if (formatsChanged && !lines->SameFormatsOver(Start, std::min(Start + Columns + 1, size), *old, from)) {
            ++reshapedByFormats;
            return nullptr;
        }
        return &*it;
    };

    // whether an old line is kept for the line at Start (looking ahead)
    auto keptLater = [&](int Start, int Columns) {
        if (!old)
            return false;
        const int from = Start + Columns <= Head ? Start : Start >= size - Tail ? Start - (size - oldSize) : -1;
        if (from < 0)
            return false;
        const auto it = std::lower_bound(old->Lines.begin(), old->Lines.end(), from,
                                         [](const TLongLine& L, int Position) { return L.Start < Position; });
        return it != old->Lines.end() && it->Start == from && it->Columns == Columns;
    };

    const QTextBlockFormat format = Block.blockFormat();
    // the rule of line heights alone: the format's properties are looked up
    // one by one for each line
    QTextBlockFormat lineRule;
    lineRule.setLineHeight(format.lineHeight(), format.lineHeightType());
    const qreal scaling = Scaling();
    const bool rightToLeft = Option.textDirection() == Qt::RightToLeft;
    TFixed y = 0, bottom = 0;
    qreal xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    std::size_t nextStart = 0;
    int start = 0;
    std::shared_ptr<QTextLayout> run; // lines shaped together, from runStart on
    int runStart = 0, runLine = 0, runLines = 0;
    // lines shaped in a row (after as many, the next are shaped in runs)
    constexpr int AloneInRow = 8;
    int freshInRow = 0;
    for (;;) {
        const bool firstLine = lines->Lines.empty();
        if (!firstLine && start >= size)
            break;
        TFixed left = LeftEdge, right = RightEdge;
        if (firstLine)
            IndentFirstLine(format, rightToLeft, left, right);
        while (nextStart < Starts.size() && Starts[nextStart] <= start)
            ++nextStart;
        const int end = nextStart < Starts.size() ? Starts[nextStart] : Block.length();
        TLongLine line;
        line.Start = start;
        line.Columns = std::max(1, end - start);
        line.FitWidth = Real(right - left);
        line.X = Real(left - FFrame.Left);
        if (const TLongLine* kept = reusable(start, line.Columns, line.FitWidth, line.X)) {
            line = *kept;
            line.Start = start;
            freshInRow = 0;
        } else {
            ++freshInRow;
            if (reshapedByFormats > MostReshapedByFormats) {
                Box.Width = width;
                return false;
            }
            if (old && freshInRow <= AloneInRow) {
                const std::shared_ptr<QTextLayout> shaped = ShapeLine(*lines, start, line.Columns, line.FitWidth, 0, 0);
                TakeMeasures(line, shaped->lineAt(0));
            } else {
                // With no lines to keep every line is shaped, and after a
                // change as long as a paste many in a row: in runs of many
                // lines at once, which costs less than one by one and than
                // the whole paragraph's glyphs at once.
                if (!run || runLine >= runLines || run->lineAt(runLine).textStart() != start - runStart) {
                    std::vector<std::pair<int, qreal>> fits;
                    int at = start, length = 0;
                    std::size_t page = nextStart;
                    while (at < size && length < RunLength) {
                        while (page < Starts.size() && Starts[std::size_t(page)] <= at)
                            ++page;
                        const int to = page < Starts.size() ? Starts[page] : Block.length();
                        if (at > start && keptLater(at, std::max(1, to - at)))
                            break; // the old lines go on from here

                        fits.emplace_back(std::max(1, to - at), at == start ? line.FitWidth : Real(RightEdge - LeftEdge));
                        length += fits.back().first;
                        at += fits.back().first;
                    }
                    run = ShapeRun(*lines, start, fits);
                    runStart = start;
                    runLine = 0;
                    // the lines that hold the characters the page gave them
                    // (a line shaped among others may take whitespace after
                    // it that one shaped alone leaves to the next; the
                    // layout's last line, the character after the run, is
                    // not one of them)
                    runLines = 0;
                    while (runLines < std::min(int(fits.size()), run->lineCount()) &&
                           (run->lineAt(runLines).textLength() == fits[std::size_t(runLines)].first ||
                            runStart + run->lineAt(runLines).textStart() + run->lineAt(runLines).textLength() >= size))
                        ++runLines;
                }
                if (runLine < runLines) {
                    TakeMeasures(line, run->lineAt(runLine++));
                } else {
                    // shaped alone, and the run starts afresh after it
                    const std::shared_ptr<QTextLayout> shaped = ShapeLine(*lines, start, line.Columns, line.FitWidth, 0, 0);
                    TakeMeasures(line, shaped->lineAt(0));
                    run.reset();
                }
            }
        }
        const TLineHeight height = LineHeightOf(lineRule, scaling, line.Ascent, line.Descent, line.Leading, line.Height);
        line.Y = Real(y - height.Adjustment);
        bottom = y + height.Bottom;
        y += height.Advance;
        Box.Width = std::max(Box.Width, Fixed(line.X + line.NaturalWidth) + TotalRight);
        const qreal right2 = line.X + std::max(line.Width, line.NaturalWidth);
        if (firstLine) {
            xMin = line.X, yMin = line.Y, xMax = right2, yMax = line.Y + line.Height;
        } else {
            xMin = std::min(xMin, line.X), yMin = std::min(yMin, line.Y);
            xMax = std::max(xMax, right2), yMax = std::max(yMax, line.Y + line.Height);
        }
        if (line.Layout)
            ++lines->Kept;
        lines->Lines.push_back(std::move(line));
        start += lines->Lines.back().Length;
    }
    Box.Advance = std::max(y, bottom);
    lines->Extent = QRectF(xMin, yMin, xMax - xMin, yMax - yMin);
    Box.ExtentTop = yMin;
    Box.ExtentBottom = yMax;
    Box.Long = std::move(lines);
    // Qt's control moves the caret over characters and words through the
    // paragraph's layout; it holds no lines
    layout->clearLayout();
    return true;
}

const TRichEditLayout::TBox* TRichEditLayout::BoxOf(const QTextBlock& Block) const
{
    EnsureLaidOut();
    if (!FLaidOut || !Block.isValid() || Block.document() != document())
        return nullptr;
    const std::size_t index = std::size_t(Block.blockNumber());
    return index < FBoxes.size() ? &FBoxes[index] : nullptr;
}

void TRichEditLayout::SetLongParagraph(int Length)
{
    FLongParagraph = std::max(Length, LongParagraph);
    FLaidOut = false;
    FBoxes.clear();
    FTops.clear();
    FTopsValid = 0;
    FLongCount = 0;
}

bool TRichEditLayout::HasLongParagraphs() const
{
    EnsureLaidOut();
    return FLongCount > 0;
}

bool TRichEditLayout::IsLong(const QTextBlock& Block) const
{
    const TBox* box = BoxOf(Block);
    return box && box->Long;
}

std::shared_ptr<QTextLayout> TRichEditLayout::StretchLayout(const TLongLines& Lines, int Start, int Columns, bool& Last,
                                                          int& From, int& To)
{
    const QString& text = Lines.Breaks->Text;
    const int size = int(text.size());
    const int taken = std::max(0, std::min(Columns, size - Start));
    Last = Start + Columns >= size;
    From = Start;
    To = Start + taken + (Last ? 0 : 1);
    auto layout = std::make_shared<QTextLayout>(text.mid(From, To - From), Lines.Font,
                                                const_cast<QPaintDevice*>(Lines.Device));
    layout->setTextOption(Lines.Option);
    return layout;
}

std::shared_ptr<QTextLayout> TRichEditLayout::ShapeLine(const TLongLines& Lines, int Start, int Columns, qreal FitWidth,
                                                      int ComposedAt, const QTextLayout* Whole) const
{
    // The line's text with the character after it on a line of its own far
    // below where nothing draws it: a justified line is not its layout's
    // last.
    bool last = false;
    int from = 0, to = 0;
    auto layout = StretchLayout(Lines, Start, Columns, last, from, to);
    FShaped += to - from;
    layout->setCacheEnabled(true);
    Lines.SortFormats();
    const QString composed = Whole ? Whole->preeditAreaText() : QString();
    int columns = Columns;
    if (!composed.isEmpty()) {
        // the text being composed stands in the line, in the formats Qt's
        // control gives it (in the positions of the paragraph with it)
        QList<QTextLayout::FormatRange> formats = FormatsOf(Lines.Breaks->Runs, document()->allFormats(), {}, 0, from, to, from);
        const int at = ComposedAt - from;
        QList<QTextLayout::FormatRange> moved;
        for (const QTextLayout::FormatRange& f : formats) {
            if (f.start >= at) {
                moved.append({f.start + int(composed.size()), f.length, f.format});
            } else if (f.start + f.length > at) {
                moved.append({f.start, at - f.start, f.format});
                moved.append({at + int(composed.size()), f.start + f.length - at, f.format});
            } else {
                moved.append(f);
            }
        }
        for (const QTextLayout::FormatRange& f : Whole->formats()) {
            const int a = std::max(f.start, from), b = std::min(f.start + f.length, to + int(composed.size()));
            if (b > a)
                moved.append({a - from, b - a, f.format});
        }
        layout->setFormats(moved);
        layout->setPreeditArea(at, composed);
        columns += int(composed.size());
    } else {
        // lines after the text being composed have it before them in the
        // paragraph layout's positions
        const int shift = Whole && !Whole->preeditAreaText().isEmpty() && Whole->preeditAreaPosition() < Start
                              ? int(Whole->preeditAreaText().size())
                              : 0;
        layout->setFormats(FormatsOf(Lines.Breaks->Runs, document()->allFormats(), Lines.Sorted, Lines.Longest, from, to,
                                     from + shift));
    }
    layout->beginLayout();
    QTextLine l = layout->createLine();
    l.setLeadingIncluded(true);
    FitLine(*layout, l, columns, FitWidth, LaidTextSize(*layout));
    EndWithRest(*layout, last);
    layout->endLayout();
    return layout;
}

std::shared_ptr<QTextLayout> TRichEditLayout::ShapeRun(const TLongLines& Lines, int Start,
                                                     const std::vector<std::pair<int, qreal>>& Fits) const
{
    // the lines' text with the character after them, on a line of its own
    // far below where nothing draws it (as for a line shaped alone)
    int columns = 0;
    for (const auto& [c, fit] : Fits)
        columns += c;
    bool last = false;
    int from = 0, to = 0;
    auto layout = StretchLayout(Lines, Start, columns, last, from, to);
    FShaped += to - from;
    Lines.SortFormats();
    layout->setFormats(FormatsOf(Lines.Breaks->Runs, document()->allFormats(), Lines.Sorted, Lines.Longest, from, to, from));
    layout->beginLayout();
    for (const auto& [c, fit] : Fits) {
        QTextLine l = layout->createLine();
        if (!l.isValid())
            break;
        l.setLeadingIncluded(true);
        FitLine(*layout, l, c, fit, LaidTextSize(*layout));
    }
    EndWithRest(*layout, last);
    layout->endLayout();
    return layout;
}

QTextLayout* TRichEditLayout::LineLayout(const QTextBlock& Block, const TBox& Box, std::size_t Line) const
{
    TLongLines& lines = *Box.Long;
    const TLongLine& line = lines.Lines[Line];
    const QTextLayout* whole = Block.layout();
    const bool composing = !whole->preeditAreaText().isEmpty() && LineIndexAt(Block, whole->preeditAreaPosition()) == int(Line);
    if (composing) {
        // built afresh while the text is composed
        lines.Composed = ShapeLine(lines, line.Start, line.Columns, line.FitWidth, whole->preeditAreaPosition(), whole);
        return lines.Composed.get();
    }
    // while text is composed the lines after it are built afresh too (their
    // formats lie behind it)
    const bool withComposed = !whole->preeditAreaText().isEmpty();
    if (line.Layout && !line.WithComposed && !withComposed)
        return line.Layout.get();
    if (!line.Layout && lines.Kept >= MostKeptLines) {
        for (const TLongLine& l : lines.Lines)
            l.Layout.reset();
        lines.Kept = 0;
    }
    if (!line.Layout)
        ++lines.Kept;
    line.Layout = ShapeLine(lines, line.Start, line.Columns, line.FitWidth, 0, whole);
    line.WithComposed = withComposed;
    return line.Layout.get();
}

int TRichEditLayout::LineCountOf(const QTextBlock& Block) const
{
    const TBox* box = BoxOf(Block);
    if (box && box->Long)
        return int(box->Long->Lines.size());
    return Block.layout() ? Block.layout()->lineCount() : 0;
}

TRichEditLayout::TLineRef TRichEditLayout::LineOf(const QTextBlock& Block, int I) const
{
    TLineRef ref;
    const TBox* box = BoxOf(Block);
    if (!box || I < 0)
        return ref;
    const std::size_t index = std::size_t(Block.blockNumber());
    Place(Block, index);
    if (!box->Long) {
        ref.Layout = Block.layout();
        if (I < ref.Layout->lineCount())
            ref.Line = ref.Layout->lineAt(I);
        return ref;
    }
    if (std::size_t(I) >= box->Long->Lines.size())
        return ref;
    ref.Layout = LineLayout(Block, *box, std::size_t(I));
    if (ref.Layout->position() != Block.layout()->position())
        ref.Layout->setPosition(Block.layout()->position());
    const TLongLine& line = box->Long->Lines[std::size_t(I)];
    ref.Line = ref.Layout->lineAt(0);
    if (ref.Line.position() != QPointF(line.X, line.Y))
        ref.Line.setPosition(QPointF(line.X, line.Y));
    ref.Offset = line.Start;
    const QTextLayout* whole = Block.layout();
    if (!whole->preeditAreaText().isEmpty() && whole->preeditAreaPosition() < line.Start)
        ref.Offset += int(whole->preeditAreaText().size());
    return ref;
}

QTextLine TRichEditLayout::DrawnLine(const QTextBlock& Block, int I, int& Offset) const
{
    const TLineRef ref = LineOf(Block, I);
    Offset = ref.Offset;
    return ref.Line;
}

int TRichEditLayout::LineIndexAt(const QTextBlock& Block, int Position) const
{
    const TBox* box = BoxOf(Block);
    if (box && box->Long) {
        const auto& lines = box->Long->Lines;
        auto it = std::upper_bound(lines.begin(), lines.end(), Position,
                                   [](int P, const TLongLine& L) { return P < L.Start; });
        return it == lines.begin() ? 0 : int(it - lines.begin()) - 1;
    }
    const QTextLine line = Block.layout()->lineForTextPosition(Position);
    return line.isValid() ? line.lineNumber() : -1;
}

void TRichEditLayout::LayoutAll()
{
    QTextDocument* doc = document();
    FFrame = ReadFrame();
    // a long paragraph whose text or formats stayed in part keeps the lines
    // there: its old box tells what they were laid out for
    std::vector<TBox> old;
    old.swap(FBoxes);
    FBoxes.reserve(std::size_t(doc->blockCount()));
    FWidest = 0;
    FLongCount = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const std::size_t index = FBoxes.size();
        FBoxes.push_back(LayoutBlock(b, index < old.size() ? &old[index] : nullptr));
        FWidest = std::max(FWidest, FBoxes.back().Width);
        FLongCount += FBoxes.back().Long ? 1 : 0;
    }
    FTops.assign(FBoxes.size(), 0);
    FTopsValid = 0;
    FLaidOut = true;
    ScheduleBreaks();
}

void TRichEditLayout::ScheduleBreaks()
{
    if (!FBreaksPending || FBreaksScheduled)
        return;
    FBreaksScheduled = true;
    QTimer::singleShot(0, this, &TRichEditLayout::SettleBreaks);
}

void TRichEditLayout::SettleBreaks()
{
    FBreaksScheduled = false;
    FBreaksPending = false;
    if (!FLaidOut)
        return;
    std::vector<int> waiting;
    for (std::size_t i = 0; i < FBoxes.size(); ++i)
        if (FBoxes[i].Breaks && !FBoxes[i].Breaks->Unsettled.empty())
            waiting.push_back(int(i));
    // each paragraph laid out again as after a change of its formats alone:
    // its lines are broken again from the first one waiting
    for (const int index : waiting) {
        const QTextBlock block = document()->findBlockByNumber(index);
        if (block.isValid() && FLaidOut)
            documentChanged(block.position(), 0, 0);
    }
    ScheduleBreaks();
}

bool TRichEditLayout::HasUnsettledBreaks() const
{
    EnsureLaidOut();
    for (const TBox& box : FBoxes)
        if (box.Breaks && !box.Breaks->Unsettled.empty())
            return true;
    return false;
}

TRichEditLayout::TFixed TRichEditLayout::TopOf(std::size_t Index) const
{
    if (FTops.size() != FBoxes.size())
        FTops.assign(FBoxes.size(), 0), FTopsValid = 0;
    for (std::size_t i = FTopsValid; i <= Index; ++i)
        FTops[i] = (i == 0 ? FFrame.Top : FTops[i - 1] + FBoxes[i - 1].Advance) + FBoxes[i].Gap;
    FTopsValid = std::max(FTopsValid, Index + 1);
    return FTops[Index];
}

TRichEditLayout::TFixed TRichEditLayout::ContentHeight() const
{
    if (FBoxes.empty())
        return FFrame.Top;
    return TopOf(FBoxes.size() - 1) + FBoxes.back().Advance;
}

void TRichEditLayout::Place(const QTextBlock& Block, std::size_t Index) const
{
    const QPointF at(Real(FFrame.Left), Real(TopOf(Index)));
    if (Block.layout()->position() != at)
        Block.layout()->setPosition(at);
}

std::size_t TRichEditLayout::FirstReaching(qreal Y) const
{
    if (FBoxes.empty())
        return 0;
    TopOf(FBoxes.size() - 1);
    // the tops only grow; a paragraph's text ends within its advance
    std::size_t low = 0, high = FBoxes.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (Real(FTops[mid]) + FBoxes[mid].ExtentBottom < Y)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void TRichEditLayout::EnsureLaidOut() const
{
    if (!FLaidOut && !document()->pageSize().isNull())
        const_cast<TRichEditLayout*>(this)->LayoutAll();
}

void TRichEditLayout::ReportSize()
{
    const QSizeF size = documentSize();
    if (size != FLastSize) {
        FLastSize = size;
        emit documentSizeChanged(size);
    }
}

void TRichEditLayout::documentChanged(int From, int CharsRemoved, int CharsAdded)
{
    Q_UNUSED(CharsRemoved);
    QTextDocument* doc = document();
    if (doc->pageSize().isNull()) {
        // nothing is laid out before the edit gives the text a width; Qt's
        // cursor asks a changed long paragraph's own layout for the caret's
        // line meanwhile too
        FLaidOut = false;
        FBoxes.clear();
        FTops.clear();
        FTopsValid = 0;
        FLongCount = 0;
        const QTextBlock last = doc->findBlock(From + CharsAdded);
        for (QTextBlock b = doc->findBlock(From); b.isValid(); b = b.next()) {
            if (b.length() > FLongParagraph)
                KeepParagraphTextAtHand(b);
            if (b == last)
                break;
        }
        return;
    }
    const QRectF everything(0, 0, qreal(INT_MAX), qreal(INT_MAX));
    const int blocks = doc->blockCount();
    const bool whole = From <= 0 && CharsAdded >= doc->characterCount();
    if (!FLaidOut || whole || ReadFrame() != FFrame) {
        LayoutAll();
        ReportSize();
        emit update(everything);
        return;
    }

    // The paragraphs from the one holding From to the one holding the end of
    // the new text take the place of the old ones there; the counts of
    // paragraphs before and after the change tell how many old ones went.
    QTextBlock first = doc->findBlock(From);
    if (!first.isValid())
        first = doc->lastBlock();
    QTextBlock last = doc->findBlock(From + CharsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    const std::ptrdiff_t b0 = first.blockNumber(), b1 = last.blockNumber();
    const std::ptrdiff_t newCount = b1 - b0 + 1;
    const std::ptrdiff_t oldCount = newCount - (std::ptrdiff_t(blocks) - std::ptrdiff_t(FBoxes.size()));
    if (b0 < 0 || newCount < 1 || oldCount < 1 || b0 + oldCount > std::ptrdiff_t(FBoxes.size())) {
        LayoutAll();
        ReportSize();
        emit update(everything);
        return;
    }

    // the height the range took, with the gap below it
    auto span = [&](std::ptrdiff_t Count) {
        TFixed sum = 0;
        for (std::ptrdiff_t i = b0; i < b0 + Count; ++i)
            sum += FBoxes[std::size_t(i)].Gap + FBoxes[std::size_t(i)].Advance;
        if (std::size_t(b0 + Count) < FBoxes.size())
            sum += FBoxes[std::size_t(b0 + Count)].Gap;
        return sum;
    };
    const TFixed oldSpan = span(oldCount);
    bool widestGone = false;
    for (std::ptrdiff_t i = b0; i < b0 + oldCount; ++i)
        widestGone = widestGone || FBoxes[std::size_t(i)].Width == FWidest;

    std::vector<TBox> fresh;
    fresh.reserve(std::size_t(newCount));
    TFixed freshWidest = 0;
    for (QTextBlock b = first;; b = b.next()) {
        // where the range kept its count of paragraphs, each was there before
        const std::size_t at = std::size_t(b0) + fresh.size();
        fresh.push_back(LayoutBlock(b, newCount == oldCount ? &FBoxes[at] : nullptr));
        freshWidest = std::max(freshWidest, fresh.back().Width);
        if (b == last)
            break;
    }
    for (std::ptrdiff_t i = b0; i < b0 + oldCount; ++i)
        FLongCount -= FBoxes[std::size_t(i)].Long ? 1 : 0;
    for (const TBox& box : fresh)
        FLongCount += box.Long ? 1 : 0;
    FBoxes.erase(FBoxes.begin() + b0, FBoxes.begin() + b0 + oldCount);
    FBoxes.insert(FBoxes.begin() + b0, fresh.begin(), fresh.end());
    // the gap below the range follows the last paragraph's bottom margin
    if (const QTextBlock next = last.next(); next.isValid())
        FBoxes[std::size_t(b1 + 1)].Gap = GapBefore(next);
    const TFixed newSpan = span(newCount);

    if (widestGone && freshWidest < FWidest) {
        FWidest = 0;
        for (const TBox& box : FBoxes)
            FWidest = std::max(FWidest, box.Width);
    } else {
        FWidest = std::max(FWidest, freshWidest);
    }

    // The paragraphs below keep their tops when the range kept its count
    // and its height: only the range's own tops are set again.
    const bool below = newCount == oldCount && newSpan == oldSpan;
    const TFixed rangeTop = b0 > 0 ? TopOf(std::size_t(b0 - 1)) + FBoxes[std::size_t(b0 - 1)].Advance : FFrame.Top;
    if (below && FTopsValid > std::size_t(b1 + 1)) {
        TFixed top = rangeTop;
        for (std::ptrdiff_t i = b0; i <= b1; ++i) {
            top += FBoxes[std::size_t(i)].Gap;
            FTops[std::size_t(i)] = top;
            top += FBoxes[std::size_t(i)].Advance;
        }
    } else {
        FTops.resize(FBoxes.size());
        FTopsValid = std::min(FTopsValid, std::size_t(b0));
    }
    ReportSize();
    // what shows anew: from the end of the paragraph above to the start of
    // the one below, or to the end where the paragraphs below moved
    const qreal top = Real(rangeTop);
    emit update(below ? QRectF(0, top, qreal(INT_MAX), Real(newSpan)) : QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
    ScheduleBreaks();
}

QSizeF TRichEditLayout::documentSize() const
{
    EnsureLaidOut();
    if (!FLaidOut)
        return QSizeF();
    const TFixed width = std::max(FFrame.ContentsWidth, FWidest) + FFrame.MarginWidth;
    return QSizeF(Real(width), Real(ContentHeight() + FFrame.Bottom));
}

int TRichEditLayout::pageCount() const
{
    const qreal pageHeight = document()->pageSize().height();
    if (pageHeight <= 0)
        return 1;
    return std::max(1, int(std::ceil(documentSize().height() / pageHeight)));
}

QRectF TRichEditLayout::blockBoundingRect(const QTextBlock& Block) const
{
    if (document()->pageSize().isNull() || !Block.isValid() || !Block.isVisible())
        return QRectF();
    EnsureLaidOut();
    const std::size_t index = std::size_t(Block.blockNumber());
    if (!FLaidOut || index >= FBoxes.size())
        return QRectF();
    Place(Block, index);
    const QTextLayout* layout = Block.layout();
    QRectF rect = FBoxes[index].Long ? FBoxes[index].Long->Extent : layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

QRectF TRichEditLayout::frameBoundingRect(QTextFrame* Frame) const
{
    if (!Frame || document()->pageSize().isNull())
        return QRectF();
    if (Frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    // a frame inside the text lies where its paragraphs lie in the flow
    QRectF rect;
    for (QTextBlock b = document()->findBlock(Frame->firstPosition()); b.isValid() && b.position() <= Frame->lastPosition();
         b = b.next())
        rect |= blockBoundingRect(b);
    return rect;
}

int TRichEditLayout::hitTest(const QPointF& Point, Qt::HitTestAccuracy Accuracy) const
{
    EnsureLaidOut();
    QTextDocument* doc = document();
    if (!FLaidOut || FBoxes.empty())
        return Accuracy == Qt::ExactHit ? -1 : 0;
    // the point in the layout's 1/64 pixels
    const QPointF point(Real(Fixed(Point.x())), Real(Fixed(Point.y())));
    const int lastPosition = doc->rootFrame()->lastPosition();
    std::size_t index = FirstReaching(point.y());
    while (index < FBoxes.size() && !doc->findBlockByNumber(int(index)).isVisible())
        ++index;
    if (index >= FBoxes.size())
        return Accuracy == Qt::ExactHit ? -1 : lastPosition; // below the text: its end

    const QTextBlock block = doc->findBlockByNumber(int(index));
    Place(block, index);
    QTextLayout* layout = block.layout();
    const QRectF textRect =
        (FBoxes[index].Long ? FBoxes[index].Long->Extent : layout->boundingRect()).translated(layout->position());
    if (point.y() < textRect.top()) // between paragraphs: the start of the lower one
        return Accuracy == Qt::ExactHit ? -1 : std::clamp(block.position(), 0, lastPosition);

    const QPointF pos = point - layout->position();
    bool exact = false;
    int offset = 0;
    auto hit = [&](const TLineRef& Ref) {
        const QRectF lineRect = Ref.Line.naturalTextRect();
        exact = lineRect.left() <= pos.x() && lineRect.right() >= pos.x();
        offset = Ref.Offset + Ref.Line.xToCursor(pos.x(), Accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                                    : QTextLine::CursorBetweenCharacters);
    };
    if (const TBox& box = FBoxes[index]; box.Long) {
        // the first line reaching below the point: above it the end of the
        // line before, on it the character there
        const auto& lines = box.Long->Lines;
        auto it = std::upper_bound(lines.begin(), lines.end(), pos.y(),
                                   [](qreal Y, const TLongLine& L) { return Y < L.Y + L.Height; });
        if (it == lines.end()) {
            offset = lines.back().Start + lines.back().Length;
            if (const QString composed = layout->preeditAreaText(); !composed.isEmpty())
                offset += int(composed.size());
        } else if (it->Y > pos.y()) {
            if (it != lines.begin()) {
                // the end of the line above, behind the text being composed
                // where that comes before it
                offset = std::prev(it)->Start + std::prev(it)->Length;
                if (const QString composed = layout->preeditAreaText();
                    !composed.isEmpty() && layout->preeditAreaPosition() <= std::prev(it)->Start + std::prev(it)->Length)
                    offset += int(composed.size());
            }
        } else {
            hit(LineOf(block, int(it - lines.begin())));
        }
    } else {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF lineRect = line.naturalTextRect();
            if (lineRect.top() > pos.y()) {
                offset = std::min(offset, line.textStart());
            } else if (lineRect.bottom() <= pos.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                hit({layout, line, 0});
                break;
            }
        }
    }
    if (Accuracy == Qt::ExactHit && !exact)
        return -1;
    const int end = lastPosition + int(layout->preeditAreaText().size());
    return std::clamp(block.position() + offset, 0, end);
}

void TRichEditLayout::draw(QPainter* Painter, const PaintContext& Context)
{
    EnsureLaidOut();
    if (!FLaidOut || FBoxes.empty())
        return;
    QTextDocument* doc = document();
    const QSizeF size = documentSize();
    // the text keeps to the frame's width between its side margins
    const QRectF frameClip =
        QRectF(QPointF(0, 0), size).adjusted(Real(FFrame.LeftMargin), 0, -Real(FFrame.RightMargin), 0);
    const QRectF clip = Context.clip.isValid() ? (Context.clip & frameClip) : frameClip;
    std::size_t index = Context.clip.isValid() ? FirstReaching(Context.clip.top()) : 0;
    for (QTextBlock b = doc->findBlockByNumber(int(index)); b.isValid() && index < FBoxes.size(); b = b.next(), ++index) {
        // lines set higher than their paragraph's top (a fixed line height
        // below the font's) may reach up into the clip
        if (Context.clip.isValid() && Real(TopOf(index)) + std::min<qreal>(0, FBoxes[index].ExtentTop) > Context.clip.bottom())
            break;
        if (!b.isVisible())
            continue;
        Place(b, index);
        DrawBlock(Painter, Context, b, clip);
    }
}

void TRichEditLayout::DrawBlock(QPainter* Painter, const PaintContext& Context, const QTextBlock& Block,
                                const QRectF& Clip) const
{
    QTextLayout* layout = Block.layout();
    const TBox* box = BoxOf(Block);
    const TLongLines* lines = box ? box->Long.get() : nullptr;
    const QRectF rect = (lines ? lines->Extent : layout->boundingRect()).translated(layout->position());
    if (Context.clip.isValid() && (rect.bottom() < Context.clip.y() || rect.top() > Context.clip.bottom()))
        return;
    const QTextBlockFormat format = Block.blockFormat();
    const QBrush background = format.background();
    if (background != Qt::NoBrush) {
        // without wrapping the background reaches to the widest line
        QRectF area = rect;
        if (document()->pageSize().width() <= 0)
            area.setRight(documentSize().width() - Real(FFrame.RightMargin));
        FillBackground(Painter, area, background, rect.topLeft());
    }

    // the selections that touch this paragraph, in its own positions
    QList<QTextLayout::FormatRange> selections;
    const int start = Block.position();
    const int length = Block.length();
    const QTextCharFormat* selectionFormat = nullptr;
    for (const Selection& range : Context.selections) {
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   Block.contains(range.cursor.position())) {
            const TLineRef ref = LineOf(Block, LineIndexAt(Block, range.cursor.position() - start));
            if (!ref.IsValid())
                continue;
            QTextLayout::FormatRange whole{ref.Offset + ref.Line.textStart(), ref.Line.textLength(), range.format};
            if (whole.start + whole.length == length - 1)
                ++whole.length; // with the paragraph's end
            selections.append(whole);
        }
        if (from < 0 && to >= 1)
            selectionFormat = &range.format; // the list marker lies in the selection
    }

    if (const QTextObject* object = document()->objectForFormat(format);
        object && object->format().toListFormat().style() != QTextListFormat::ListStyleUndefined)
        DrawListItem(Painter, Context, Block, selectionFormat);

    const QPen oldPen = Painter->pen();
    Painter->setPen(Context.palette.color(QPalette::Text));
    const int caret = Context.cursorPosition;
    const bool caretHere = (caret >= start && caret < start + length) || (caret < -1 && !layout->preeditAreaText().isEmpty());
    // the caret's place in the paragraph layout's positions
    const int caretAt = caret < -1 ? layout->preeditAreaPosition() - (caret + 2) : caret - start;
    if (!lines) {
        layout->draw(Painter, QPointF(), selections, Clip);
        if (caretHere)
            layout->drawCursor(Painter, QPointF(), caretAt, FCursorWidth);
    } else {
        // each line that shows, from its own layout, with the selections
        // moved to its positions; the caret in the line holding it
        const qreal top = layout->position().y();
        const auto& all = lines->Lines;
        auto first = all.begin();
        if (Clip.isValid())
            first = std::upper_bound(all.begin(), all.end(), Clip.top() - top,
                                     [](qreal Y, const TLongLine& L) { return Y < L.Y + L.Height; });
        int caretLine = -1;
        if (caretHere) {
            const QString composed = layout->preeditAreaText();
            const int composedAt = layout->preeditAreaPosition();
            int at = caretAt;
            if (!composed.isEmpty() && at > composedAt)
                at = std::max(composedAt, at - int(composed.size()));
            caretLine = LineIndexAt(Block, at);
        }
        for (auto it = first; it != all.end(); ++it) {
            if (Clip.isValid() && top + it->Y > Clip.bottom())
                break;
            const int i = int(it - all.begin());
            const TLineRef ref = LineOf(Block, i);
            if (!ref.IsValid())
                continue;
            QList<QTextLayout::FormatRange> own = selections;
            for (QTextLayout::FormatRange& r : own)
                r.start -= ref.Offset;
            // the line's band only: the stand-in for the rest stays undrawn
            QRectF band(Clip.isValid() ? Clip.left() : qreal(INT_MIN) / 2, top + it->Y,
                        Clip.isValid() ? Clip.width() : qreal(INT_MAX), std::max<qreal>(it->Height, 1));
            ref.Layout->draw(Painter, QPointF(), own, band);
            if (i == caretLine)
                ref.Layout->drawCursor(Painter, QPointF(), caretAt - ref.Offset, FCursorWidth);
        }
    }

    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(rect.width());
        Painter->setPen(Context.palette.color(QPalette::Dark));
        const qreal y = Block.length() == 1 ? rect.top() + rect.height() / 2 : rect.bottom();
        const qreal middle = rect.left() + rect.width() / 2;
        Painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    Painter->setPen(oldPen);
}

void TRichEditLayout::DrawListItem(QPainter* Painter, const PaintContext& Context, const QTextBlock& Block,
                                   const QTextCharFormat* SelectionFormat) const
{
    const QTextBlockFormat blockFormat = Block.blockFormat();
    const QTextCharFormat charFormat = QTextCursor(Block).charFormat();
    QFont font(charFormat.font());
    if (paintDevice())
        font = QFont(font, paintDevice());
    const QFontMetrics metrics(font);
    const auto* list = qobject_cast<const QTextList*>(document()->objectForFormat(blockFormat));
    if (!list)
        return;
    int style = list->format().style();
    if (blockFormat.hasProperty(QTextFormat::ListStyle))
        style = blockFormat.intProperty(QTextFormat::ListStyle);

    const TLineRef first = LineOf(Block, 0);
    if (!first.IsValid())
        return;
    const Qt::LayoutDirection direction = Block.textDirection();
    QPointF pos = Block.layout()->position().toPoint();
    const QRectF firstLine = first.Line.naturalTextRect();
    pos += firstLine.topLeft().toPoint();
    if (direction == Qt::RightToLeft)
        pos.rx() += firstLine.width();

    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = list->itemText(Block);
        size = QSizeF(metrics.horizontalAdvance(itemText), metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3);
        break;
    default:
        return;
    }

    // the marker stands a space before the first line's text
    QRectF r(pos, size);
    qreal xoff = metrics.horizontalAdvance(QLatin1Char(' '));
    if (direction == Qt::LeftToRight)
        xoff = -xoff - size.width();
    r.translate(xoff, (metrics.height() / 2) - (size.height() / 2));

    Painter->save();
    Painter->setRenderHint(QPainter::Antialiasing);
    if (SelectionFormat) {
        Painter->setPen(QPen(SelectionFormat->foreground(), 0));
        Painter->fillRect(r, SelectionFormat->background());
    } else {
        QBrush foreground = charFormat.foreground();
        if (foreground == Qt::NoBrush)
            foreground = Context.palette.text();
        Painter->setPen(QPen(foreground, 0));
    }
    const QBrush brush = Context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListSquare:
        Painter->fillRect(r, brush);
        break;
    case QTextListFormat::ListCircle:
        Painter->setPen(QPen(brush, 0));
        Painter->drawEllipse(r.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListDisc:
        Painter->setBrush(brush);
        Painter->setPen(Qt::NoPen);
        Painter->drawEllipse(r);
        break;
    default: {
        QTextLayout number(itemText, font, paintDevice());
        number.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        number.setTextOption(option);
        number.beginLayout();
        QTextLine line = number.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        number.endLayout();
        number.draw(Painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    Painter->restore();
}

QRectF TRichEditLayout::CaretRect(int Position, int PreeditCursor) const
{
    // as Qt's text control places the caret over a paragraph's lines
    const QTextBlock block = document()->findBlock(Position);
    if (!block.isValid())
        return QRectF();
    const QTextLayout* layout = block.layout();
    const QPointF at = blockBoundingRect(block).topLeft();
    int relative = Position - block.position();
    const QString composed = layout->preeditAreaText();
    const int composedAt = layout->preeditAreaPosition();
    if (PreeditCursor != 0) {
        if (relative == composedAt)
            relative += PreeditCursor;
        else if (relative > composedAt)
            relative += int(composed.size());
    }
    int index = 0;
    if (IsLong(block)) {
        int plain = relative;
        if (!composed.isEmpty() && plain > composedAt)
            plain = std::max(composedAt, plain - int(composed.size()));
        index = LineIndexAt(block, plain);
    } else {
        index = LineIndexAt(block, relative);
    }
    const TLineRef ref = LineOf(block, index);
    if (!ref.IsValid())
        return QRectF(at.x(), at.y(), FCursorWidth, 10);
    const qreal x = ref.Line.cursorToX(relative - ref.Offset);
    return QRectF(at.x() + x, at.y() + ref.Line.y(), FCursorWidth, ref.Line.height());
}

qreal TRichEditLayout::CaretX(int Position) const
{
    const QTextBlock block = document()->findBlock(Position);
    const int relative = Position - block.position();
    const TLineRef ref = LineOf(block, LineIndexAt(block, relative));
    return ref.IsValid() ? ref.Line.cursorToX(relative - ref.Offset) : -1;
}

int TRichEditLayout::LineEdge(int Position, bool End) const
{
    // Qt's rules for Home and End
    const QTextBlock block = document()->findBlock(Position);
    if (!block.isValid())
        return Position;
    const int index = LineIndexAt(block, Position - block.position());
    const TLineRef ref = LineOf(block, index);
    if (!End)
        return block.position() + (ref.IsValid() ? ref.Offset + ref.Line.textStart() : 0);
    if (!ref.IsValid() || ref.Line.textLength() == 0)
        return block.position() + std::max(0, block.length() - 1);
    const int last = document()->characterCount() - 1;
    int end = std::min(block.position() + ref.Offset + ref.Line.textStart() + ref.Line.textLength(), last);
    if (index < LineCountOf(block) - 1) {
        // a line that ends in a space ends before it
        const int lastChar = ref.Offset + ref.Line.textStart() + ref.Line.textLength() - 1;
        const QString text = block.text();
        if (lastChar >= 0 && lastChar < text.size() && text.at(lastChar).isSpace())
            --end;
    }
    return end;
}

int TRichEditLayout::LineAboveOrBelow(int Position, qreal X, bool Below) const
{
    QTextBlock block = document()->findBlock(Position);
    if (!block.isValid())
        return -1;
    int i = LineIndexAt(block, Position - block.position()) + (Below ? 1 : -1);
    if (i < 0) {
        block = block.previous();
        if (!block.isValid())
            return -1;
        i = LineCountOf(block) - 1;
    } else if (i >= LineCountOf(block)) {
        block = block.next();
        if (!block.isValid())
            return -1;
        i = 0;
    }
    const TLineRef ref = LineOf(block, i);
    if (!ref.IsValid())
        return block.position();
    return block.position() + ref.Offset + ref.Line.xToCursor(X);
}

std::vector<std::pair<int, int>> TRichEditLayout::LineSpans(const QTextBlock& Block) const
{
    std::vector<std::pair<int, int>> spans;
    if (const TBox* box = BoxOf(Block); box && box->Long) {
        for (const TLongLine& l : box->Long->Lines)
            spans.emplace_back(l.Start, l.Length);
    } else if (Block.isValid()) {
        for (int i = 0; i < Block.layout()->lineCount(); ++i)
            spans.emplace_back(Block.layout()->lineAt(i).textStart(), Block.layout()->lineAt(i).textLength());
    }
    return spans;
}
