// A one-line text editor for texts of any length (a table cell of
// megabytes): it edits like a line edit, but lays out only the few thousand
// characters around the part that shows, never the whole text, so a key, a
// paste, a caret move or a click costs the same however long the text is.
// Line breaks in the text are kept and show as spaces.
#pragma once

#include "controls/LineEditing.h"

#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <vector>

class TLongLineEdit : public QWidget, public TEditedText
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)

public:
    explicit TLongLineEdit(QWidget* Parent = nullptr);

    const QString& text() const { return FText; }
    // Takes Text whole, the caret at its end; empties the undo steps.
    void setText(const QString& Text);

    qsizetype cursorPosition() const { return FCursor; }
    void setCursorPosition(qsizetype Position);
    // The selection's first character, or -1 without a selection.
    qsizetype selectionStart() const;
    qsizetype selectionLength() const { return SelectionLast() - SelectionFirst(); }
    bool hasSelectedText() const { return HasSelection(); }
    QString selectedText() const { return SelectionText(); }
    // Selects from Start over Length characters, the caret at the end.
    void setSelection(qsizetype Start, qsizetype Length);
    void selectAll();
    void deselect();

    // Replaces the selection (or inserts at the caret) with Text, as typing
    // or pasting does; one undo step.
    void insert(const QString& Text) { ReplaceSelection(Text); }
    void undo() { UndoStep(); }
    void redo() { RedoStep(); }
    bool isUndoAvailable() const { return !FUndo.empty(); }
    bool isRedoAvailable() const { return !FRedo.empty(); }
    void cut() { CutSelection(); }
    void copy() const { CopySelection(); }
    void paste() { PasteText(); }

    void setFrame(bool Frame);

    // The first character of the text that is laid out for showing, and how
    // many characters from there (for checks that the layout stays small).
    qsizetype LaidOutStart() const { return FLayoutStart; }
    qsizetype LaidOutLength() const { return FLayoutLength; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

signals:
    // The text changed: typed, pasted, undone or set.
    void textChanged(const QString& Text);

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

private:
    // Scrolls so that the caret shows, then lays out the part that shows.
    void Changed(bool TextChanged) override;
    // The contents rectangle the text is drawn in.
    QRect TextRect() const;
    void EnsureCaretVisible();
    void Relayout() const;
    // The text of [From, From + Length) as it shows: line breaks as spaces.
    QString Shown(qsizetype From, qsizetype Length) const;
    qreal LineWidthTo(qsizetype From, qsizetype To) const;
    // The text position under the point X of the widget.
    qsizetype PositionAt(int X) const;
    qreal CaretX() const;
    void RestartBlink();
    qsizetype SurroundingStart() const;
    // The position in the layout of the text position Position.
    int LayoutPosition(qsizetype Position) const;
    void InitFrameOption(class QStyleOptionFrame& Option) const;

    // The first character that shows at the left edge.
    qsizetype FViewStart = 0;
    QString FPreedit;
    QList<QInputMethodEvent::Attribute> FPreeditAttributes;
    int FPreeditCursor = 0;
    bool FPreeditCursorVisible = true;
    bool FFrame = true;
    bool FCaretOn = false;
    QBasicTimer FBlink;

    mutable QTextLayout FLayout;
    mutable bool FLayoutDirty = true;
    mutable qsizetype FLayoutStart = 0;
    mutable qsizetype FLayoutLength = 0;
    // The start of the text last handed to an input method around the caret.
    mutable qsizetype FSurroundingStart = 0;
};
