#include "controls/TRichEditLayout.h"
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
    const qreal maximumWidth = std::max<qreal>(0, document()->pageSize().width());
    qreal width = format.width().value(maximumWidth);
    if (format.width().type() == QTextLength::FixedLength && paintDevice())
        width = width * paintDevice()->logicalDpiY() / TextDpi;
    TFrame frame;
    frame.LeftMargin = left;
    frame.RightMargin = right;
    frame.ContentsWidth = Fixed(width) - 2 * edge - left - right;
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

using TRuns = std::vector<std::pair<int, QTextCharFormat>>;

// A paragraph's runs of formats: each run's end and format.
TRuns RunsOf(const QTextBlock& Block)
{
    TRuns runs;
    const int start = Block.position();
    for (auto it = Block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        runs.emplace_back(f.position() - start + f.length(), f.charFormat());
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
    auto format = [&](const TRuns& Runs, std::size_t I) -> const QTextCharFormat& {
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
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const TFixed leftEdge = std::max(FFrame.Left, FFrame.Left + totalLeft);
    const TFixed rightEdge = std::min(FFrame.Right, FFrame.Right - totalRight);
    const qreal scaling = Scaling();
    const bool fixedHeight = format.lineHeightType() == QTextBlockFormat::FixedHeight;
    const bool minimumHeight = format.lineHeightType() == QTextBlockFormat::MinimumHeight;

    // the page's line ends, where it has a say: its lines at the frame's
    // width with the paragraph's own indents
    std::vector<int> pageStarts;
    const bool pageBreaks = PageLineStarts && option.wrapMode() != QTextOption::ManualWrap;
    if (pageBreaks) {
        const qreal width = Real(FFrame.ContentsWidth);
        if (Block.length() > LongParagraph) {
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
                const int head = SameStretch(old->Text, old->Runs, breaks->Text, breaks->Runs, false);
                const int tail = std::min(SameStretch(old->Text, old->Runs, breaks->Text, breaks->Runs, true),
                                          int(std::min(old->Text.size(), breaks->Text.size())) - head);
                TRichLineEdit edit;
                edit.Old = &old->Starts;
                edit.From = head;
                edit.Removed = int(old->Text.size()) - head - tail;
                edit.Added = int(breaks->Text.size()) - head - tail;
                breaks->Starts = PageLineStarts(Block, width, &edit);
            } else {
                breaks->Starts = PageLineStarts(Block, width, nullptr);
            }
            pageStarts = breaks->Starts;
            box.Breaks = std::move(breaks);
        } else {
            pageStarts = PageLineStarts(Block, width, nullptr);
        }
    }
    std::size_t nextStart = 0;

    TFixed y = 0, bottom = 0;
    bool firstLine = true;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        TFixed left = leftEdge, right = rightEdge;
        if (firstLine) {
            const TFixed textIndent = Fixed(format.textIndent());
            if (rightToLeft)
                right -= textIndent;
            else
                left += textIndent;
            firstLine = false;
        }
        if (pageBreaks) {
            // the line holds the characters up to the page's next line
            const int start = line.textStart();
            while (nextStart < pageStarts.size() && pageStarts[nextStart] <= start)
                ++nextStart;
            const int end = nextStart < pageStarts.size() ? pageStarts[nextStart] : Block.length();
            const int columns = std::max(1, end - start);
            line.setNumColumns(columns, Real(right - left));
            if (line.textLength() < columns) {
                // Qt also ends a line at its width (its advances and a
                // slanted last glyph's overhang): where the page's characters
                // are wider in the edit they run over the line's end
                line.setNumColumns(columns);
                const qreal natural = line.naturalTextWidth() + line.height();
                line.setNumColumns(columns, std::max(Real(right - left), natural));
            }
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

        const qreal rawHeight = std::ceil(line.ascent() + line.descent() + line.leading());
        const TFixed lineHeight = Fixed(format.lineHeight(rawHeight, scaling));
        const TFixed lineBottom = Fixed(format.lineHeight(line.height(), scaling));
        TFixed adjustment = 0;
        if (fixedHeight)
            adjustment = Fixed(line.ascent() + std::max<qreal>(line.leading(), 0)) - lineHeight * 4 / 5;
        else if (minimumHeight)
            adjustment = Fixed(line.height()) - lineHeight;

        line.setPosition(QPointF(Real(left - FFrame.Left), Real(y - adjustment)));
        bottom = y + lineBottom;
        y += lineHeight;
        box.Width = std::max(box.Width, Fixed(line.x() + line.naturalTextWidth()) + totalRight);
    }
    layout->endLayout();
    box.Advance = std::max(y, bottom);
    const QRectF extent = layout->boundingRect();
    box.ExtentTop = extent.top();
    box.ExtentBottom = extent.bottom();
    return box;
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
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const std::size_t index = FBoxes.size();
        FBoxes.push_back(LayoutBlock(b, index < old.size() ? &old[index] : nullptr));
        FWidest = std::max(FWidest, FBoxes.back().Width);
    }
    FTops.assign(FBoxes.size(), 0);
    FTopsValid = 0;
    FLaidOut = true;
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
        // nothing is laid out before the edit gives the text a width
        FLaidOut = false;
        FBoxes.clear();
        FTops.clear();
        FTopsValid = 0;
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
    QRectF rect = layout->boundingRect();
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
    const QRectF textRect = layout->boundingRect().translated(layout->position());
    if (point.y() < textRect.top()) // between paragraphs: the start of the lower one
        return Accuracy == Qt::ExactHit ? -1 : std::clamp(block.position(), 0, lastPosition);

    const QPointF pos = point - layout->position();
    bool exact = false;
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF lineRect = line.naturalTextRect();
        if (lineRect.top() > pos.y()) {
            offset = std::min(offset, line.textStart());
        } else if (lineRect.bottom() <= pos.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            exact = lineRect.left() <= pos.x() && lineRect.right() >= pos.x();
            offset = line.xToCursor(pos.x(), Accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                       : QTextLine::CursorBetweenCharacters);
            break;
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
    const QRectF rect = layout->boundingRect().translated(layout->position());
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
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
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
    layout->draw(Painter, QPointF(), selections, Clip);

    const int caret = Context.cursorPosition;
    if ((caret >= start && caret < start + length) || (caret < -1 && !layout->preeditAreaText().isEmpty()))
        layout->drawCursor(Painter, QPointF(), caret < -1 ? layout->preeditAreaPosition() - (caret + 2) : caret - start,
                           FCursorWidth);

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

    const QTextLayout* layout = Block.layout();
    if (layout->lineCount() == 0)
        return;
    const Qt::LayoutDirection direction = Block.textDirection();
    QPointF pos = layout->position().toPoint();
    const QRectF firstLine = layout->lineAt(0).naturalTextRect();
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
