// A plain-text editor of several lines for texts of any length (a paragraph
// of megabytes): it keeps where each line it shows starts, and after an edit
// breaks again only the lines from the one before the change on, until a
// line starts where one started before; drawing, hit tests and the caret lay
// out only the lines in view. A key, a caret move or a click so costs the
// same however long the text or its paragraph is; only a paste breaks the
// lines of what it brought.
//
// Lines are wrapped at the editor's width (at word boundaries, a word wider
// than the line anywhere). Without wrapping every paragraph is one line that
// scrolls sideways, except a paragraph longer than LongParagraph characters,
// which is wrapped all the same: no line of that length can be read scrolled
// sideways, and measuring it whole at every key would hold the editor. Every
// line is as high as the font's line spacing.
#pragma once

#include "controls/LineEditing.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <vector>

class TLongTextEdit : public QAbstractScrollArea, public TEditedText
{
    Q_OBJECT

public:
    explicit TLongTextEdit(QWidget* Parent = nullptr);
    ~TLongTextEdit() override;

    // The text, paragraphs ended by '\n'.
    const QString& Text() const { return FText; }
    // Takes Text whole ('\n' between paragraphs), the caret at its start;
    // empties the undo steps.
    void SetText(const QString& Text);
    bool IsEmpty() const { return FText.isEmpty(); }

    void SetWrapping(bool Wrap);
    bool Wrapping() const { return FWrap; }
    static constexpr qsizetype LongParagraph = 4096;

    qsizetype CursorPosition() const { return FCursor; }
    qsizetype Anchor() const { return FAnchor; }
    void SetCursorPosition(qsizetype Position, bool Select = false) { MoveCursor(Position, Select); }
    QString SelectedText() const { return SelectionText(); }
    void SelectAll() { SelectEverything(); }

    // Replaces the selection (or inserts at the caret) with Text, as a paste
    // does; one undo step.
    void InsertText(const QString& Text) { ReplaceSelection(Text); }
    void Undo() { UndoStep(); }
    void Redo() { RedoStep(); }
    bool IsUndoAvailable() const { return !FUndo.empty(); }
    void Cut() { CutSelection(); }
    void Copy() const { CopySelection(); }
    void Paste() { PasteText(); }

    // No join of new and old lines waits to be broken again, and no line is
    // guessed.
    bool LinesSettled() const { return FPending.empty() && !Rough(); }
    // How many lines the text has, and where each starts, once every line
    // is broken (they are broken for it); and the characters laid out
    // (shaped) since the last call of ResetLaidOut: the work done.
    qsizetype LineCount() const;
    const std::vector<qsizetype>& LineStarts() const;
    qsizetype LaidOutChars() const { return FLaidOutChars; }
    void ResetLaidOut() { FLaidOutChars = 0; }

    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

signals:
    void textChanged();
    void cursorPositionChanged();

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    // The space between the viewport's edge and the text.
    static constexpr int Margin = 4;

private:
    // Line breaks of every kind become the editor's one paragraph end.
    QString Prepared(const QString& Text) const override;
    // The lines after the change move with it (see the source).
    void Edited(qsizetype From, qsizetype Removed, qsizetype Added) override;
    void Changed(bool TextChanged) override;
    qsizetype ParagraphStart(qsizetype Position) const;
    qsizetype ParagraphEnd(qsizetype Position) const;

    // The lines from the line Index on broken again (see the source).
    void Rebreak(std::size_t Index, qsizetype MinMeet, qsizetype Budget);
    // Breaks again from the first join of new and old lines a stretch on.
    void SettleLines();
    qreal BreakWidth() const;
    bool WrapsParagraph(qsizetype Start, qsizetype End) const;
    // The starts after Start of the lines of the paragraph part [Start, End)
    // as far as they are sure (Last: to End), and their widths.
    void BreakStretch(qsizetype Start, qsizetype End, qsizetype Chars, std::vector<qsizetype>& Starts,
                      std::vector<float>& Widths, bool& Last) const;
    // Breaks lines from Start (a line's start) until Stop (a paragraph's
    // start or after the text) or until about Chars characters are laid
    // out; gives the next line's start.
    qsizetype BreakFrom(qsizetype Start, qsizetype Stop, qsizetype Chars, std::vector<qsizetype>& Starts,
                        std::vector<float>& Widths) const;
    // Breaks the start of the text; the rest is guessed (see the source).
    void BreakAll();
    void EnsureBroken() const;
    void SettleAll() const;
    // Lines from the sure line start FRoughFrom to the paragraph start
    // FRoughTo are guessed: one every line's worth of characters until they
    // are broken, a stretch at a time while the interface waits for input,
    // and those in view are broken where they show.
    bool Rough() const { return FRoughFrom < FRoughTo; }
    bool InRough(qsizetype Start) const { return Start >= FRoughFrom && Start < FRoughTo; }
    qsizetype RoughLineChars() const;
    // The lines starting in [From, To) replaced by guessed ones, which reach
    // to RegionTo.
    void MakeRough(qsizetype From, qsizetype To, qsizetype RegionTo = 0);
    void SettleRough();
    void ShapeShown();
    // The lines starting in [From, To) replaced by Starts; a line starts at
    // To.
    void Splice(qsizetype From, qsizetype To, const std::vector<qsizetype>& Starts, const std::vector<float>& Widths);
    // Change of the lines, the view kept on the same text.
    void KeepView(const std::function<void()>& Change);
    qsizetype NextParagraph(qsizetype Position) const;
    qsizetype FirstLineAfter(qsizetype Position) const;
    std::size_t LineOf(qsizetype Position) const;
    qsizetype LineStart(std::size_t Line) const { return FLines[Line]; }
    // The line's end, without the paragraph's '\n'.
    qsizetype LineEnd(std::size_t Line) const;
    // The line laid out (from a small store of the lines last shown); with
    // the text being composed when it holds the caret.
    const QTextLayout& LineLayout(std::size_t Line) const;
    int LineHeight() const;
    int FirstShownLine() const;
    int ShownLines() const;
    qreal CaretX() const;
    qsizetype PositionAt(const QPoint& Point) const;
    void UpdateScrollBars();
    void EnsureCaretVisible();
    void RestartBlink();

    bool FWrap = true;
    // where the lines start, and in lines that are not wrapped their widths
    mutable std::vector<qsizetype> FLines{0};
    mutable std::vector<float> FWidths{0};
    mutable bool FBreaksValid = false;
    static constexpr float RoughWidth = -2;
    qsizetype FRoughFrom = 0;
    qsizetype FRoughTo = 0;
    // line starts where new lines were joined to old ones, broken again
    // while the interface waits for input
    std::vector<qsizetype> FPending;
    QBasicTimer FSettle;
    mutable qreal FBrokenWidth = -1;
    mutable qsizetype FLaidOutChars = 0;
    bool FCaretPending = false;
    qreal FVerticalX = -1;

    QString FPreedit;
    QList<QInputMethodEvent::Attribute> FPreeditAttributes;
    int FPreeditCursor = 0;
    bool FCaretOn = false;
    QBasicTimer FBlink;

    struct TShownLine
    {
        QString Text;
        std::shared_ptr<QTextLayout> Layout;
    };
    mutable std::vector<TShownLine> FShown;
    mutable std::shared_ptr<QTextLayout> FCaretLayout;
};
