// TRichEditLayout: the document layout of the rich-text edit. It lays the
// paragraphs out one under another as Qt's own document layout does (the
// same lines, the same positions, the same drawing), but keeps each
// paragraph's height and the running tops in tables of its own: after an
// edit only the paragraphs that changed are laid out again, and the
// paragraphs that follow are neither visited nor moved. Where each one lies
// is worked out from the tables when someone asks (drawing, hit tests, the
// caret), so a typed key costs the same whatever the length of the text.
//
// What it lays out is the text's flow: paragraphs with their margins,
// indents, alignment, tab stops, line heights, list markers and
// backgrounds. Paragraphs inside tables or frames are laid out in the same
// flow, one under another, as the field's text shows them on the page; the
// document is one page (no page breaks).
#pragma once
#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextLayout>
#include <QTextFormat>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

struct TRichLineEdit;

class TRichEditLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT
    // read and set by Qt's text edit control
    Q_PROPERTY(int cursorWidth READ CursorWidth WRITE SetCursorWidth)
public:
    explicit TRichEditLayout(QTextDocument* Document);

    void draw(QPainter* Painter, const PaintContext& Context) override;
    int hitTest(const QPointF& Point, Qt::HitTestAccuracy Accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* Frame) const override;
    QRectF blockBoundingRect(const QTextBlock& Block) const override;

    // Where the page breaks a paragraph: the block's positions of its lines
    // after the first for the text laid out Width pixels wide. Where it is
    // set the edit's lines end where the page's end (the program sets it at
    // start-up); without it Qt's own line breaking holds.
    // Given Edit (the lines before a change of the paragraph), it breaks
    // again only the lines the change can move.
    using TLineStarts = std::vector<int> (*)(const QTextBlock& Block, qreal Width, const TRichLineEdit* Edit);
    static void SetLineStarts(TLineStarts Starts);

    // Lays the paragraphs out Pixels wide (pixels of the text, 1/96 inch),
    // to the fraction, in place of the page's whole pixels: the width of
    // the place on the page the text fills (0: the page's width again). The
    // page's width must hold it.
    void SetTextWidth(qreal Pixels);
    qreal TextWidth() const { return FTextWidth; }

    int CursorWidth() const { return FCursorWidth; }
    void SetCursorWidth(int Width) { FCursorWidth = Width; }

    // A paragraph longer than this (in characters) whose lines the page
    // breaks is laid out line by line: each line has a text layout of its
    // own, shaped when it is first drawn or asked about and kept while its
    // text stays, and the paragraph's own text layout holds no lines. A key
    // then shapes only the lines it changed, whatever the paragraph's
    // length. Qt's text control cannot see these lines: the edit asks the
    // layout for the caret's place and the moves over lines.
    void SetLongParagraph(int Length);
    bool HasLongParagraphs() const;
    bool IsLong(const QTextBlock& Block) const;

    // What Qt's text control works out from a paragraph's lines, for every
    // paragraph (laid out by Qt or line by line); positions in the document.
    // The caret's rectangle in the document (PreeditCursor: the caret's
    // place in the text being composed, 0 without one).
    QRectF CaretRect(int Position, int PreeditCursor = 0) const;
    // The caret's x in its paragraph, as its vertical moves keep it.
    qreal CaretX(int Position) const;
    // The start or the end of the line holding Position.
    int LineEdge(int Position, bool End) const;
    // The position at X on the line above or below the one holding
    // Position; -1 at the first or last line.
    int LineAboveOrBelow(int Position, qreal X, bool Below) const;
    // A paragraph's lines: each one's start and length in the paragraph.
    std::vector<std::pair<int, int>> LineSpans(const QTextBlock& Block) const;
    // The paragraph's count of lines, and line I as it is drawn (placed
    // where the paragraph lies; invalid past the last), with the
    // paragraph's position of its layout's first character in Offset.
    int LineCount(const QTextBlock& Block) const { return LineCountOf(Block); }
    QTextLine DrawnLine(const QTextBlock& Block, int I, int& Offset) const;

    // Whether lines of a long paragraph wait to be broken again where the
    // page breaks them: a change broke them again only as far as its budget
    // reached, and the rest follow in later turns of the event loop.
    bool HasUnsettledBreaks() const;
    // How many characters the layout has shaped so far (for tests).
    qint64 ShapedCharacters() const { return FShaped; }

protected:
    void documentChanged(int From, int CharsRemoved, int CharsAdded) override;

private:
    // Lengths in 1/64 pixel, truncated as Qt's text layout truncates them.
    using TFixed = std::int64_t;
    // One line of a paragraph laid out line by line: where it starts, how
    // it was fitted and what its shaping gave; its text layout while it is
    // kept (built on demand).
    struct TLongLine
    {
        int Start = 0, Length = 0;
        int Columns = 0;
        qreal FitWidth = 0; // the width the line was fitted to
        qreal X = 0, Y = 0; // the line's position in the paragraph's layout
        qreal Ascent = 0, Descent = 0, Leading = 0, Height = 0;
        qreal Width = 0, NaturalWidth = 0;
        mutable std::shared_ptr<QTextLayout> Layout;
        mutable bool WithComposed = false; // the layout was built while text was composed
    };
    struct TLongLines;
    struct TBox
    {
        TFixed Gap = 0;     // space above: the larger of this top and the last bottom margin
        TFixed Advance = 0; // from the paragraph's top to where the next one's gap starts
        TFixed Width = 0;   // the widest line's right end with the right margin
        qreal ExtentTop = 0, ExtentBottom = 0; // the lines' extent below the paragraph's top
        // A long paragraph's lines as the page broke them, with what they
        // were broken for (the width, the document's default font, the
        // paragraph's format, its text and its runs of formats: each run's
        // end and the index of its format in the document), so that a change
        // breaks again only the lines it can move.
        struct TBreaks
        {
            std::vector<int> Starts;
            qreal Width = 0;
            QFont DefaultFont;
            QTextBlockFormat Format;
            QString Text;
            std::vector<std::pair<int, int>> Runs; // each run's end and format index
            // the starts of lines a change's budget cut short: the page
            // breaks them again in later turns of the event loop
            std::vector<int> Unsettled;
        };
        std::shared_ptr<const TBreaks> Breaks;
        // the lines of a paragraph laid out line by line
        std::shared_ptr<TLongLines> Long;
    };
    // A line of any paragraph: the text layout holding it, the line, and
    // the paragraph's position of the layout's first character.
    struct TLineRef
    {
        QTextLayout* Layout = nullptr;
        QTextLine Line;
        int Offset = 0;
        bool IsValid() const { return Layout && Line.isValid(); }
    };
    // The frame the flow lies in, read from the root frame's format.
    struct TFrame
    {
        TFixed Left = 0, Right = 0, Top = 0, Bottom = 0, ContentsWidth = 0, MarginWidth = 0;
        TFixed LeftMargin = 0, RightMargin = 0;
        // the contents' width to the fraction: what the page breaks lines in
        qreal BreakWidth = 0;
        bool operator==(const TFrame&) const = default;
    };

    std::vector<TBox> FBoxes;          // one per paragraph, in the document's order
    mutable std::vector<TFixed> FTops; // paragraph tops, valid below FTopsValid
    mutable std::size_t FTopsValid = 0;
    TFrame FFrame;
    TFixed FWidest = 0; // the widest paragraph's Width
    bool FLaidOut = false;
    int FCursorWidth = 1;
    qreal FTextWidth = 0;
    QSizeF FLastSize;
    int FLongParagraph = 4096;
    std::size_t FLongCount = 0; // paragraphs laid out line by line
    mutable bool FBreaksPending = false; // a paragraph's lines wait to be broken again
    bool FBreaksScheduled = false;
    mutable qint64 FShaped = 0;
    // Breaks the waiting lines again, a budget's worth in each paragraph, in
    // the next turn of the event loop (and so on until none wait).
    void ScheduleBreaks();
    void SettleBreaks();

    static TFixed Fixed(qreal Value);
    static qreal Real(TFixed Value) { return qreal(Value) / 64; }
    qreal Scaling() const;
    TFrame ReadFrame() const;
    TFixed BlockIndent(const QTextBlockFormat& Format) const;
    TFixed GapBefore(const QTextBlock& Block) const;
    // Lays one paragraph's lines out at the left of the frame (its top is set
    // when it is placed) and gives its height and width.
    // Old: the paragraph's box before a change, when it was this paragraph.
    TBox LayoutBlock(const QTextBlock& Block, const TBox* Old = nullptr) const;
    void LayoutAll();
    // The paragraph's top, from the tables.
    TFixed TopOf(std::size_t Index) const;
    TFixed ContentHeight() const;
    // Puts the paragraph's layout where the tables say it lies.
    void Place(const QTextBlock& Block, std::size_t Index) const;
    // The first paragraph whose text reaches down to Y or further.
    std::size_t FirstReaching(qreal Y) const;
    void EnsureLaidOut() const;
    void ReportSize();
    // Moves the first line's edge in by the paragraph's indent.
    static void IndentFirstLine(const QTextBlockFormat& Format, bool RightToLeft, TFixed& Left, TFixed& Right);
    // A line's advance, the distance to its bottom and how far its text
    // moves up, by the paragraph's rule of line heights.
    struct TLineHeight
    {
        TFixed Advance = 0, Bottom = 0, Adjustment = 0;
    };
    static TLineHeight LineHeightOf(const QTextBlockFormat& Format, qreal Scaling, qreal Ascent, qreal Descent,
                                    qreal Leading, qreal Height);
    // Keeps a shaped line's measures with a long paragraph's line.
    static void TakeMeasures(TLongLine& Line, const QTextLine& Shaped);
    // The paragraph's lines laid out one by one, keeping the shaping of the
    // lines of Old whose text and formats stayed; false (and nothing laid
    // out) where the formats laid over many of them changed. Without Old
    // every line is shaped, in runs of many lines at once.
    bool LayoutLongBlock(const QTextBlock& Block, TBox& Box, const TBox* Old, const std::vector<int>& Starts,
                         const QTextOption& Option, TFixed LeftEdge, TFixed RightEdge, TFixed TotalRight,
                         int Head, int Tail) const;
    // Shapes a line of a long paragraph in a text layout of its own (its
    // first line); Whole: the paragraph's layout, for the text being
    // composed at ComposedAt and the formats laid over it then.
    std::shared_ptr<QTextLayout> ShapeLine(const TLongLines& Lines, int Start, int Columns, qreal FitWidth, int ComposedAt,
                                           const QTextLayout* Whole) const;
    // A text layout of Columns characters of a long paragraph from Start
    // on, with the character after them unless they reach its end (Last);
    // From and To: the stretch of the paragraph's text it holds.
    static std::shared_ptr<QTextLayout> StretchLayout(const TLongLines& Lines, int Start, int Columns, bool& Last,
                                                      int& From, int& To);
    // Shapes lines of a long paragraph from Start on together in one text
    // layout, each of its columns and fitted to its width (Fits).
    std::shared_ptr<QTextLayout> ShapeRun(const TLongLines& Lines, int Start,
                                          const std::vector<std::pair<int, qreal>>& Fits) const;
    // Builds (or finds kept) the text layout of a long paragraph's line.
    QTextLayout* LineLayout(const QTextBlock& Block, const TBox& Box, std::size_t Line) const;
    int LineCountOf(const QTextBlock& Block) const;
    // Line I of the paragraph (placed where the paragraph lies); the line
    // holding a paragraph position (Qt's rule: a line's end belongs to the
    // next line).
    TLineRef LineOf(const QTextBlock& Block, int I) const;
    int LineIndexAt(const QTextBlock& Block, int Position) const;
    const TBox* BoxOf(const QTextBlock& Block) const;
    void DrawBlock(QPainter* Painter, const PaintContext& Context, const QTextBlock& Block, const QRectF& Clip) const;
    void DrawListItem(QPainter* Painter, const PaintContext& Context, const QTextBlock& Block,
                      const QTextCharFormat* SelectionFormat) const;
};
