// What the program's own editors of long texts share: which keys type text,
// the caret's steps over characters and words found in a few hundred
// characters around it, a line of text laid out unwrapped, and the edited
// text itself with its caret, selection, undo steps and the keys, clipboard
// and menu that change it alike in every such editor.
#pragma once

#include <QClipboard>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <vector>

class QFont;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QMouseEvent;
class QWidget;

// Typed text that goes into the text: printable, with no Ctrl (but AltGr).
bool IsTypedCharacter(QKeyEvent* Event);
// Position moved off the second half of a surrogate pair, within the text.
qsizetype WholeCharacter(const QString& Text, qsizetype Position);
// The caret position one step (a character, keeping surrogate pairs and
// composed characters whole, or a word) after or before Position.
qsizetype NextCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode);
qsizetype PreviousCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode);
// Text on one line that is not wrapped; an input method's text being
// composed shows at PreeditAt, formatted by Formats.
void LayOutSingleLine(QTextLayout& Layout, const QString& Text, const QFont& Font, Qt::LayoutDirection Direction,
                      int PreeditAt = -1, const QString& Preedit = QString(),
                      const QList<QTextLayout::FormatRange>& Formats = {});

// The "Einfügen" of Menu, a line edit's standard menu of Edit, calls Paste
// instead of the line edit's own paste (so that it takes the way of the
// edit's Ctrl+V); the action is named "edit-paste".
void RouteMenuPaste(QLineEdit* Edit, QMenu* Menu, const std::function<void()>& Paste);

// The text of an editor of long texts, its caret and selection and its undo
// steps. An edit replaces a range at once, however long the text: an undo
// step keeps only what it removed and inserted. The editor is told of every
// change (Edited for the text, Changed for the text or the caret) and lays
// out what shows.
class TEditedText
{
public:
    virtual ~TEditedText() = default;

    bool HasSelection() const { return FCursor != FAnchor; }
    qsizetype SelectionFirst() const { return std::min(FCursor, FAnchor); }
    qsizetype SelectionLast() const { return std::max(FCursor, FAnchor); }
    QString SelectionText() const { return FText.mid(SelectionFirst(), SelectionLast() - SelectionFirst()); }

protected:
    // One undo step: at Pos, Removed was replaced by Inserted.
    struct TStep
    {
        qsizetype Pos = 0;
        QString Removed;
        QString Inserted;
        qsizetype CursorBefore = 0;
        qsizetype AnchorBefore = 0;
    };

    // Takes Text whole (as Prepared makes it), the caret at Caret (clamped);
    // empties the undo steps. Calls neither Edited nor Changed.
    void ResetText(const QString& Text, qsizetype Caret);
    // Replaces [From, To) with Text (as Prepared makes it); the caret after
    // it. Typed characters that follow each other are one undo step.
    void Replace(qsizetype From, qsizetype To, const QString& Text, bool Typed);
    // The selection (or the caret's place) replaced by Text; one undo step.
    void ReplaceSelection(const QString& Text, bool Typed = false);
    void UndoStep();
    void RedoStep();
    void MoveCursor(qsizetype Position, bool Select);
    void SelectEverything();
    void CopySelection() const;
    void CutSelection();
    // The clipboard's text (Mode: the clipboard or the mouse's selection)
    // in place of the selection or at the caret.
    void PasteText(QClipboard::Mode Mode = QClipboard::Clipboard);
    // A middle click at Position pastes the mouse's selection there, where
    // the system has one; true when the click was taken so.
    bool PasteSelectionAt(QMouseEvent* Event, qsizetype Position);
    qsizetype Whole(qsizetype Position) const { return WholeCharacter(FText, Position); }
    qsizetype NextPosition(qsizetype Position, QTextLayout::CursorMode Mode) const
    {
        return NextCaretPosition(FText, Position, Mode);
    }
    qsizetype PreviousPosition(qsizetype Position, QTextLayout::CursorMode Mode) const
    {
        return PreviousCaretPosition(FText, Position, Mode);
    }

    // The keys every such editor takes before any shortcut of the window.
    static bool IsEditingKey(QKeyEvent* Event);
    // Undo, redo, select all, the clipboard's keys, the caret's steps over
    // characters and words, the deleting keys and typed text; false for any
    // other key (the editor's own or its window's).
    bool HandleEditingKey(QKeyEvent* Event);
    // The text an input method commits or replaces (not what it composes).
    void CommitInput(QInputMethodEvent* Event);
    // The editor's menu of "Rückgängig", "Ausschneiden", "Einfügen" and the
    // rest at GlobalPos; Owner is the editor.
    void ShowEditMenu(QWidget* Owner, const QPoint& GlobalPos);

    // What the text takes of an inserted text (an editor of paragraphs
    // makes every line break its own).
    virtual QString Prepared(const QString& Text) const { return Text; }
    // [From, From + Removed) of the text was replaced by Added characters.
    virtual void Edited(qsizetype /*From*/, qsizetype /*Removed*/, qsizetype /*Added*/) {}
    // The text (TextChanged) or only the caret or selection changed.
    virtual void Changed(bool TextChanged) = 0;

    QString FText;
    qsizetype FCursor = 0;
    qsizetype FAnchor = 0;
    std::vector<TStep> FUndo;
    std::vector<TStep> FRedo;
    // The last step was typed and the caret stayed after it: the next typed
    // characters join it.
    bool FOpenTyping = false;
};
