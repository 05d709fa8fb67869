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

    int CursorWidth() const { return FCursorWidth; }
    void SetCursorWidth(int Width) { FCursorWidth = Width; }

protected:
    void documentChanged(int From, int CharsRemoved, int CharsAdded) override;

private:
    // Lengths in 1/64 pixel, truncated as Qt's text layout truncates them.
    using TFixed = std::int64_t;
    struct TBox
    {
        TFixed Gap = 0;     // space above: the larger of this top and the last bottom margin
        TFixed Advance = 0; // from the paragraph's top to where the next one's gap starts
        TFixed Width = 0;   // the widest line's right end with the right margin
        qreal ExtentTop = 0, ExtentBottom = 0; // the lines' extent below the paragraph's top
        // A long paragraph's lines as the page broke them, with what they
        // were broken for (the width, the document's default font, the
        // paragraph's format, its text and its runs of formats: each run's
        // end and format), so that a change breaks again only the lines it
        // can move.
        struct TBreaks
        {
            std::vector<int> Starts;
            qreal Width = 0;
            QFont DefaultFont;
            QTextBlockFormat Format;
            QString Text;
            std::vector<std::pair<int, QTextCharFormat>> Runs;
        };
        std::shared_ptr<const TBreaks> Breaks;
    };
    // The frame the flow lies in, read from the root frame's format.
    struct TFrame
    {
        TFixed Left = 0, Right = 0, Top = 0, Bottom = 0, ContentsWidth = 0, MarginWidth = 0;
        TFixed LeftMargin = 0, RightMargin = 0;
        bool operator==(const TFrame&) const = default;
    };

    std::vector<TBox> FBoxes;          // one per paragraph, in the document's order
    mutable std::vector<TFixed> FTops; // paragraph tops, valid below FTopsValid
    mutable std::size_t FTopsValid = 0;
    TFrame FFrame;
    TFixed FWidest = 0; // the widest paragraph's Width
    bool FLaidOut = false;
    int FCursorWidth = 1;
    QSizeF FLastSize;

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
    void DrawBlock(QPainter* Painter, const PaintContext& Context, const QTextBlock& Block, const QRectF& Clip) const;
    void DrawListItem(QPainter* Painter, const PaintContext& Context, const QTextBlock& Block,
                      const QTextCharFormat* SelectionFormat) const;
};
