/*
 * Implements caret stepping and text editing on a plain string with one caret and one anchor. The
 * text-changing methods, apart from undo, redo and reset, end in Replace, which records the step,
 * changes FText, tells the editor through Edited and then Changed, and leaves the caret after the
 * new text. Undo and redo move steps between two stacks and swap the recorded strings back and
 * forth. Positions pass through WholeCharacter, so that the caret does not rest inside a surrogate
 * pair. Key events, input method commits, the menu and the clipboard all lead to these same
 * methods.
 */
#include "controls/LineEditing.h"

#include <QAction>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTextOption>
#include <QWidget>

#include <algorithm>

namespace {

// Characters looked at for one step of the caret over characters or words.
constexpr qsizetype CharStepChars = 256;
// Limits the layout to a window, so the cost of a step does not grow with the text. A run without
// a word boundary that is longer than this is crossed in several steps.
constexpr qsizetype WordStepChars = 1000;

} // namespace

// Judges by the first character of the event's text, so a key without text, such as a cursor key,
// is not typed text.
bool IsTypedCharacter(QKeyEvent* Event)
{
    const QString Text = Event->text();
    if (Text.isEmpty())
        return false;
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    // AltGr can arrive as Ctrl and Alt together, so Ctrl counts as a shortcut only when Alt is not
    // down.
    if ((Mods & Qt::ControlModifier) && !(Mods & Qt::AltModifier))
        return false;
    const QChar First = Text.at(0);
    // isPrint is false for half a surrogate pair and for the zero-width non-joiner and joiner, so
    // these are let through by name. Control characters such as the one Backspace sends stay out.
    return First.isPrint() || First.isSurrogate() || First.unicode() == 0x200C || First.unicode() == 0x200D;
}

// Clamps first, then steps left if needed. With one letter, a surrogate pair and another letter
// (size 4), position 2 becomes 1 and position 9 becomes 4.
qsizetype WholeCharacter(const QString& Text, qsizetype Position)
{
    Position = std::clamp<qsizetype>(Position, 0, Text.size());
    if (Position > 0 && Position < Text.size() && Text.at(Position).isLowSurrogate() &&
        Text.at(Position - 1).isHighSurrogate())
        --Position;
    return Position;
}

// Lays out only the characters from Position on and lets Qt find the boundary there. From position
// 10 a character step looks at 10 to 266 at most.
qsizetype NextCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode)
{
    if (Position >= Text.size())
        return Text.size();
    const qsizetype End =
        WholeCharacter(Text, Position + (Mode == QTextLayout::SkipWords ? WordStepChars : CharStepChars));
    QTextLayout Part(Text.mid(Position, End - Position));
    // The part begins at Position, so its offset 0 is the caret and the result must be shifted
    // back by Position.
    return WholeCharacter(Text, Position + Part.nextCursorPosition(0, Mode));
}

// Mirror of NextCaretPosition: the window ends at Position, and its start is moved left off a
// split pair, so the layout does not begin with half a character.
qsizetype PreviousCaretPosition(const QString& Text, qsizetype Position, QTextLayout::CursorMode Mode)
{
    if (Position <= 0)
        return 0;
    const qsizetype Start =
        WholeCharacter(Text, Position - (Mode == QTextLayout::SkipWords ? WordStepChars : CharStepChars));
    QTextLayout Part(Text.mid(Start, Position - Start));
    return WholeCharacter(Text, Start + Part.previousCursorPosition(int(Position - Start), Mode));
}

void LayOutSingleLine(QTextLayout& Layout, const QString& Text, const QFont& Font, Qt::LayoutDirection Direction,
                      int PreeditAt, const QString& Preedit, const QList<QTextLayout::FormatRange>& Formats)
{
    // Drops the lines of an earlier use, so the same layout object can be filled again.
    Layout.clearLayout();
    Layout.setText(Text);
    Layout.setFont(Font);
    Layout.setPreeditArea(PreeditAt, Preedit);
    Layout.setFormats(Formats);
    QTextOption Option;
    Option.setWrapMode(QTextOption::NoWrap);
    Option.setTextDirection(Direction);
    Layout.setTextOption(Option);
    // Keeps the shaped text after endLayout, so later questions about caret positions and drawing
    // need not shape it again.
    Layout.setCacheEnabled(true);
    Layout.beginLayout();
    Layout.createLine();
    Layout.endLayout();
}

// disconnect returns true only if a connection existed, so it both finds the paste action and
// unhooks it. The loop stops at the first hit; a menu without such an action stays as it was.
void RouteMenuPaste(QLineEdit* Edit, QMenu* Menu, const std::function<void()>& Paste)
{
    // the action that calls the line edit's paste is the menu's paste,
    // whatever its text in the language shown
    for (QAction* Action : Menu->actions()) {
        // (Qt's menu connects by the names of signal and slot)
        if (!QObject::disconnect(Action, SIGNAL(triggered()), Edit, SLOT(paste())) &&
            !QObject::disconnect(Action, &QAction::triggered, Edit, &QLineEdit::paste))
            continue;
        Action->setObjectName(QStringLiteral("edit-paste"));
        // Edit is the context object, so the connection ends with it. The lambda holds its own
        // copy of Paste.
        QObject::connect(Action, &QAction::triggered, Edit, [Paste] { Paste(); });
        return;
    }
}

// ---------------------------------------------------------------- TEditedText

void TEditedText::ResetText(const QString& Text, qsizetype Caret)
{
    // The text must be set before the caret, because Whole clamps against FText.
    FText = Prepared(Text);
    FCursor = FAnchor = Whole(Caret);
    FUndo.clear();
    FRedo.clear();
    FOpenTyping = false;
}

// Needs From <= To. An edit that removes and inserts nothing returns early, keeping the redo steps
// and calling neither Edited nor Changed.
void TEditedText::Replace(qsizetype From, qsizetype To, const QString& Text, bool Typed)
{
    From = Whole(From);
    To = Whole(To);
    const QString Inserted = Prepared(Text);
    if (From == To && Inserted.isEmpty())
        return;
    // A typed character joins the last step only if it lands right behind it: "a" typed at 5 makes
    // a step at 5, and "b" at 6 fits 5 + 1 and turns it into "ab". The step keeps its first
    // Removed text and caret, so typing over a selection is undone in one go.
    if (Typed && FOpenTyping && From == To && !FUndo.empty() && FUndo.back().Pos + FUndo.back().Inserted.size() == From)
        FUndo.back().Inserted += Inserted;
    else
        FUndo.push_back({From, FText.mid(From, To - From), Inserted, FCursor, FAnchor});
    // Redo steps hold positions in the text as it was before this edit, so they cannot be applied
    // any more.
    FRedo.clear();
    FText.replace(From, To - From, Inserted);
    // Edited runs when FText is already new but FCursor and FAnchor are still the old ones;
    // Changed comes after both are set.
    Edited(From, To - From, Inserted.size());
    FCursor = FAnchor = From + Inserted.size();
    FOpenTyping = Typed;
    Changed(true);
}

void TEditedText::ReplaceSelection(const QString& Text, bool Typed)
{
    Replace(SelectionFirst(), SelectionLast(), Text, Typed);
}

// Puts Removed back over the length of Inserted and restores the caret and selection from before
// the edit.
void TEditedText::UndoStep()
{
    if (FUndo.empty())
        return;
    TStep Step = std::move(FUndo.back());
    FUndo.pop_back();
    FText.replace(Step.Pos, Step.Inserted.size(), Step.Removed);
    Edited(Step.Pos, Step.Inserted.size(), Step.Removed.size());
    FCursor = Step.CursorBefore;
    FAnchor = Step.AnchorBefore;
    FRedo.push_back(std::move(Step));
    // Without this, the next typed character could join the step now on top of FUndo.
    FOpenTyping = false;
    Changed(true);
}

// Redo puts the caret behind the inserted text, as Replace did; the step stores only the caret
// from before.
void TEditedText::RedoStep()
{
    if (FRedo.empty())
        return;
    TStep Step = std::move(FRedo.back());
    FRedo.pop_back();
    FText.replace(Step.Pos, Step.Removed.size(), Step.Inserted);
    Edited(Step.Pos, Step.Removed.size(), Step.Inserted.size());
    FCursor = FAnchor = Step.Pos + Step.Inserted.size();
    FUndo.push_back(std::move(Step));
    FOpenTyping = false;
    Changed(true);
}

// With Select the anchor stays and the selection stretches from it. Each call ends the typing run,
// even if the caret stays in place.
void TEditedText::MoveCursor(qsizetype Position, bool Select)
{
    FCursor = Whole(Position);
    if (!Select)
        FAnchor = FCursor;
    FOpenTyping = false;
    Changed(false);
}

void TEditedText::SelectEverything()
{
    // The anchor is set first because MoveCursor already reports the change.
    FAnchor = 0;
    MoveCursor(FText.size(), true);
}

void TEditedText::CopySelection() const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectionText());
}

void TEditedText::CutSelection()
{
    if (!HasSelection())
        return;
    CopySelection();
    ReplaceSelection(QString());
}

void TEditedText::PasteText(QClipboard::Mode Mode)
{
    const QString Pasted = QGuiApplication::clipboard()->text(Mode);
    // With no clipboard text a selection is still removed; with neither, nothing happens.
    if (!Pasted.isEmpty() || HasSelection())
        ReplaceSelection(Pasted);
}

bool TEditedText::PasteSelectionAt(QMouseEvent* Event, qsizetype Position)
{
    if (Event->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
        return false;
    // Read before the caret moves, so an empty mouse selection leaves the caret and selection
    // alone. The click still counts as taken.
    const QString Pasted = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (Pasted.isEmpty())
        return true;
    MoveCursor(Position, false);
    ReplaceSelection(Pasted);
    return true;
}

// Also covers the line and block start and end keys, which HandleEditingKey leaves to the editor.
// Backspace is tested by its key code because its text is not printable.
bool TEditedText::IsEditingKey(QKeyEvent* Event)
{
    static const QKeySequence::StandardKey Keys[] = {
        QKeySequence::Undo,           QKeySequence::Redo,           QKeySequence::SelectAll,
        QKeySequence::Copy,           QKeySequence::Cut,            QKeySequence::Paste,
        QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine, QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock,
        QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock, QKeySequence::MoveToNextChar,
        QKeySequence::MoveToPreviousChar, QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord, QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord, QKeySequence::Delete, QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteStartOfWord,
    };
    for (QKeySequence::StandardKey Key : Keys)
        if (Event->matches(Key))
            return true;
    return IsTypedCharacter(Event) || Event->key() == Qt::Key_Backspace;
}

bool TEditedText::HandleEditingKey(QKeyEvent* Event)
{
    // A selection is deleted in place of the range the key would reach. At the end of the text
    // Delete gives an empty range, which Replace ignores.
    const auto Remove = [this](qsizetype From, qsizetype To) {
        if (HasSelection())
            ReplaceSelection(QString());
        else
            Replace(std::min(From, To), std::max(From, To), QString(), false);
    };
    // Shortcuts are tested before typed text. A plain character step with a selection goes to its
    // edge: with 3 to 7 selected, next gives 7 and previous 3. Word steps start from the caret. A
    // recognised key returns true even if nothing changed.
    if (Event->matches(QKeySequence::Undo))
        UndoStep();
    else if (Event->matches(QKeySequence::Redo))
        RedoStep();
    else if (Event->matches(QKeySequence::SelectAll))
        SelectEverything();
    else if (Event->matches(QKeySequence::Copy))
        CopySelection();
    else if (Event->matches(QKeySequence::Cut))
        CutSelection();
    else if (Event->matches(QKeySequence::Paste))
        PasteText();
    else if (Event->matches(QKeySequence::MoveToNextChar))
        MoveCursor(HasSelection() ? SelectionLast() : NextPosition(FCursor, QTextLayout::SkipCharacters), false);
    else if (Event->matches(QKeySequence::MoveToPreviousChar))
        MoveCursor(HasSelection() ? SelectionFirst() : PreviousPosition(FCursor, QTextLayout::SkipCharacters), false);
    else if (Event->matches(QKeySequence::SelectNextChar))
        MoveCursor(NextPosition(FCursor, QTextLayout::SkipCharacters), true);
    else if (Event->matches(QKeySequence::SelectPreviousChar))
        MoveCursor(PreviousPosition(FCursor, QTextLayout::SkipCharacters), true);
    else if (Event->matches(QKeySequence::MoveToNextWord))
        MoveCursor(NextPosition(FCursor, QTextLayout::SkipWords), false);
    else if (Event->matches(QKeySequence::MoveToPreviousWord))
        MoveCursor(PreviousPosition(FCursor, QTextLayout::SkipWords), false);
    else if (Event->matches(QKeySequence::SelectNextWord))
        MoveCursor(NextPosition(FCursor, QTextLayout::SkipWords), true);
    else if (Event->matches(QKeySequence::SelectPreviousWord))
        MoveCursor(PreviousPosition(FCursor, QTextLayout::SkipWords), true);
    else if (Event->matches(QKeySequence::Delete))
        Remove(FCursor, NextPosition(FCursor, QTextLayout::SkipCharacters));
    else if (Event->matches(QKeySequence::DeleteEndOfWord))
        Remove(FCursor, NextPosition(FCursor, QTextLayout::SkipWords));
    else if (Event->matches(QKeySequence::DeleteStartOfWord))
        Remove(FCursor, PreviousPosition(FCursor, QTextLayout::SkipWords));
    else if (Event->key() == Qt::Key_Backspace && !(Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        // One character back, a surrogate pair whole, as a line edit does.
        Remove(FCursor, Whole(FCursor - 1));
    else if (IsTypedCharacter(Event))
        ReplaceSelection(Event->text(), true);
    else
        return false;
    return true;
}

void TEditedText::CommitInput(QInputMethodEvent* Event)
{
    // An event that only updates the composed text commits and replaces nothing, so it leaves the
    // text alone.
    if (Event->commitString().isEmpty() && Event->replacementLength() <= 0)
        return;
    if (HasSelection() && Event->replacementLength() == 0 && Event->replacementStart() == 0) {
        ReplaceSelection(Event->commitString(), true);
    } else {
        // The replaced range is relative to the caret: caret 10, start -3 and length 3 replace 7
        // to 10. A commit with length 0 counts as typing and can join the last step; a real
        // replacement is a step of its own.
        const qsizetype From = FCursor + Event->replacementStart();
        Replace(From, From + std::max(0, Event->replacementLength()), Event->commitString(),
                Event->replacementLength() == 0);
    }
}

void TEditedText::ShowEditMenu(QWidget* Owner, const QPoint& GlobalPos)
{
    // popup returns at once and the menu deletes itself on closing. The entries are enabled from
    // the state at opening. Owner is the context of the lambdas, which use this object, so it must
    // live as long as Owner.
    auto* Menu = new QMenu(Owner);
    Menu->setObjectName(QStringLiteral("LongTextEditPopup"));
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu->addAction(QStringLiteral("&Rückgängig"), Owner, [this] { UndoStep(); })->setEnabled(!FUndo.empty());
    Menu->addAction(QStringLiteral("Wieder&herstellen"), Owner, [this] { RedoStep(); })->setEnabled(!FRedo.empty());
    Menu->addSeparator();
    Menu->addAction(QStringLiteral("&Ausschneiden"), Owner, [this] { CutSelection(); })->setEnabled(HasSelection());
    Menu->addAction(QStringLiteral("&Kopieren"), Owner, [this] { CopySelection(); })->setEnabled(HasSelection());
    Menu->addAction(QStringLiteral("Einf&ügen"), Owner, [this] { PasteText(); })
        ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    Menu->addAction(QStringLiteral("Löschen"), Owner, [this] { ReplaceSelection(QString()); })->setEnabled(HasSelection());
    Menu->addSeparator();
    Menu->addAction(QStringLiteral("Alles auswählen"), Owner, [this] { SelectEverything(); })->setEnabled(!FText.isEmpty());
    Menu->popup(GlobalPos);
}
