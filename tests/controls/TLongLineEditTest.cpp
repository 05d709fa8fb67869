#include "controls/TLongLineEdit.h"

#include "common/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A key with its modifiers, or typed text.
struct TKey
{
    Qt::Key Key = Qt::Key_unknown;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
    QString Typed;
};

TKey K(Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    return {Key, Mods, {}};
}

TKey T(const QString& Text)
{
    return {Qt::Key_unknown, Qt::NoModifier, Text};
}

// Each character of Text as a key that types it (also letters no key
// code of QTest names).
void Type(QWidget* Edit, const QString& Text)
{
    for (const QChar C : Text) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(C));
        QKeyEvent Release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(C));
        QApplication::sendEvent(Edit, &Press);
        QApplication::sendEvent(Edit, &Release);
    }
}

void Press(TLongLineEdit& Edit, const std::vector<TKey>& Keys)
{
    for (const TKey& Key : Keys) {
        if (!Key.Typed.isEmpty())
            Type(&Edit, Key.Typed);
        else
            QTest::keyClick(&Edit, Key.Key, Key.Mods);
    }
}

struct TLongLineEditTest : ::testing::Test
{
    QWidget Window;
    TLongLineEdit* Edit = new TLongLineEdit(&Window);

    void SetUp() override
    {
        Edit->setGeometry(0, 0, 300, 24);
        Window.resize(300, 24);
        Window.show();
        Edit->setFocus();
    }
};

const QString Smiley = QString::fromUtf8("\xF0\x9F\x98\x80"); // one code point, two UTF-16 units

QString LongText(qsizetype Size)
{
    const QString Words = QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n");
    return Words.repeated(Size / Words.size() + 1).left(Size);
}

} // namespace

// Keys on a text with the caret at Cursor (the selection from Anchor): the
// text, caret and selection after them, as a line edit gives them.
TEST_F(TLongLineEditTest, KeysEditTheTextAsALineEditDoes)
{
    const auto Ctrl = Qt::ControlModifier;
    const auto Shift = Qt::ShiftModifier;
    struct TCase
    {
        const char* Name;
        QString Text;
        qsizetype Anchor, Cursor;
        std::vector<TKey> Keys;
        QString Expected;
        qsizetype ExpectedCursor, ExpectedAnchor;
    };
    const QString Pair = QStringLiteral("a") + Smiley + QStringLiteral("b"); // a, pair at 1..2, b at 3
    const QString Umlaut = QStringLiteral("xa\u0308y");                      // a with a combining diaeresis
    const TCase Cases[] = {
        {"typing at the caret", "Wind", 2, 2, {T("ü")}, "Wiünd", 3, 3},
        {"typing replaces the selection", "Wüstenwind", 0, 6, {T("S")}, "Swind", 1, 1},
        {"Backspace takes a surrogate pair whole", Pair, 3, 3, {K(Qt::Key_Backspace)}, "ab", 1, 1},
        {"Delete takes a surrogate pair whole", Pair, 1, 1, {K(Qt::Key_Delete)}, "ab", 1, 1},
        {"Delete takes a composed character whole", Umlaut, 1, 1, {K(Qt::Key_Delete)}, "xy", 1, 1},
        {"Left and Right step over a surrogate pair", Pair, 3, 3, {K(Qt::Key_Left)}, Pair, 1, 1},
        {"Shift+Right selects a surrogate pair", Pair, 1, 1, {K(Qt::Key_Right, Shift)}, Pair, 3, 1},
        {"Right ends a selection at its end", "Hülle", 1, 4, {K(Qt::Key_Left, Shift), K(Qt::Key_Right)}, "Hülle", 3, 3},
        {"Home and End", "Hülle", 2, 2, {K(Qt::Key_Home)}, "Hülle", 0, 0},
        {"Shift+Home selects to the start", "Hülle", 5, 5, {K(Qt::Key_Home, Shift)}, "Hülle", 0, 5},
        {"Shift+End selects to the end", "Hülle", 1, 1, {K(Qt::Key_End, Shift)}, "Hülle", 5, 1},
        {"Ctrl+Right goes to the next word", "Die Hülle trägt", 0, 0, {K(Qt::Key_Right, Ctrl)}, "Die Hülle trägt", 4, 4},
        {"Ctrl+Shift+Left selects the word before", "Die Hülle", 9, 9, {K(Qt::Key_Left, Ctrl | Shift)}, "Die Hülle", 4, 9},
        {"Ctrl+Backspace removes the word before", "Die Hülle", 9, 9, {K(Qt::Key_Backspace, Ctrl)}, "Die ", 4, 4},
        {"Ctrl+A and a key replace everything", "Die Hülle", 2, 2, {K(Qt::Key_A, Ctrl), T("x")}, "x", 1, 1},
        {"Ctrl+Z undoes the typed word in one step", "Die ", 4, 4, {T("Hülle"), K(Qt::Key_Z, Ctrl)}, "Die ", 4, 4},
        {"Ctrl+Z gives back a replaced selection", "Wüstenwind", 0, 6, {T("S"), K(Qt::Key_Z, Ctrl)}, "Wüstenwind", 6, 0},
        {"Ctrl+Z after a caret move undoes the later typing only", "", 0, 0,
         {T("ab"), K(Qt::Key_Home), T("c"), K(Qt::Key_Z, Ctrl)}, "ab", 0, 0},
        {"Ctrl+X and Ctrl+V move a selection", "Die Hülle", 0, 4,
         {K(Qt::Key_X, Ctrl), K(Qt::Key_End), K(Qt::Key_V, Ctrl)}, "HülleDie ", 9, 9},
        {"Enter, Escape, Tab, Up and Down leave the text alone", "Hülle", 2, 2,
         {K(Qt::Key_Return), K(Qt::Key_Escape), K(Qt::Key_Tab), K(Qt::Key_Up), K(Qt::Key_Down)}, "Hülle", 2, 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Edit->setText(C.Text);
        Edit->setSelection(C.Anchor, C.Cursor - C.Anchor);
        Press(*Edit, C.Keys);
        EXPECT_EQ(Edit->text(), C.Expected);
        EXPECT_EQ(Edit->cursorPosition(), C.ExpectedCursor);
        const qsizetype Anchor = Edit->hasSelectedText() ? (Edit->selectionStart() == Edit->cursorPosition()
                                                                 ? Edit->cursorPosition() + Edit->selectionLength()
                                                                 : Edit->selectionStart())
                                                         : Edit->cursorPosition();
        EXPECT_EQ(Anchor, C.ExpectedAnchor);
    }
}

// The keys a line edit keeps from the window's shortcuts are kept here too.
TEST_F(TLongLineEditTest, EditingKeysComeBeforeTheWindowsShortcuts)
{
    for (const QKeySequence& Keys : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_V),
                                    QKeySequence(Qt::Key_Home), QKeySequence(Qt::Key_A)}) {
        QKeyEvent Override(QEvent::ShortcutOverride, Keys[0].key(), Keys[0].keyboardModifiers(),
                           Keys[0].key() == Qt::Key_A ? QStringLiteral("a") : QString());
        Override.ignore();
        QApplication::sendEvent(Edit, &Override);
        EXPECT_TRUE(Override.isAccepted()) << Keys.toString().toStdString();
    }
}

// The menu under the right mouse button offers what a line edit's does;
// its "Einfügen" takes a megabyte as Ctrl+V does, one undo step that
// "Rückgängig" there takes back.
TEST_F(TLongLineEditTest, TheMenusEinfuegenAndRueckgaengigPasteAndUndoAsTheKeysDo)
{
    const QString Pasted = LongText(1000000);
    QApplication::clipboard()->setText(Pasted);
    Edit->setText(QStringLiteral("Brie"));
    const auto Choose = [this](const QString& Caption) {
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(10, 10), Edit->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(Edit, &Event);
        auto* Menu = Edit->findChild<QMenu*>(QStringLiteral("LongTextEditPopup"));
        ASSERT_NE(Menu, nullptr);
        QStringList Captions;
        QAction* Chosen = nullptr;
        for (QAction* A : Menu->actions()) {
            if (A->isSeparator())
                continue;
            Captions << A->text().remove(QLatin1Char('&'));
            if (Captions.back() == Caption)
                Chosen = A;
        }
        EXPECT_EQ(Captions, QStringList({QStringLiteral("Rückgängig"), QStringLiteral("Wiederherstellen"),
                                         QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                                         QStringLiteral("Einfügen"), QStringLiteral("Löschen"),
                                         QStringLiteral("Alles auswählen")}));
        ASSERT_NE(Chosen, nullptr);
        ASSERT_TRUE(Chosen->isEnabled());
        SaveScreenshot(Menu, QStringLiteral("lange-zeile-menue-") + Caption);
        Chosen->trigger();
        Menu->close();
        delete Menu;
    };
    Choose(QStringLiteral("Einfügen"));
    EXPECT_TRUE(Edit->text() == QStringLiteral("Brie") + Pasted);
    EXPECT_EQ(Edit->cursorPosition(), Edit->text().size());
    EXPECT_LT(Edit->LaidOutLength(), 10000);
    Choose(QStringLiteral("Rückgängig"));
    EXPECT_EQ(Edit->text(), QStringLiteral("Brie"));
    Choose(QStringLiteral("Wiederherstellen"));
    EXPECT_EQ(Edit->text().size(), Pasted.size() + 4);
}

// Dead keys and composing: the input method's text being composed shows at
// the caret and its result goes into the text; a replacement around the
// caret takes the characters it names.
TEST_F(TLongLineEditTest, AnInputMethodComposesCharactersIntoTheText)
{
    Edit->setText(QStringLiteral("Hlle"));
    Edit->setCursorPosition(1);
    QInputMethodEvent Dead(QString::fromUtf8("\xC2\xA8"), {});
    QApplication::sendEvent(Edit, &Dead);
    EXPECT_EQ(Edit->text(), QStringLiteral("Hlle"));
    QInputMethodEvent Composed;
    Composed.setCommitString(QStringLiteral("ü"));
    QApplication::sendEvent(Edit, &Composed);
    EXPECT_EQ(Edit->text(), QStringLiteral("Hülle"));
    EXPECT_EQ(Edit->cursorPosition(), 2);
    // The input method replaces the "u" before the caret by "ü".
    Edit->setText(QStringLiteral("Hu"));
    QInputMethodEvent Replaced;
    Replaced.setCommitString(QStringLiteral("ü"), -1, 1);
    QApplication::sendEvent(Edit, &Replaced);
    EXPECT_EQ(Edit->text(), QStringLiteral("Hü"));
    QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Edit->text(), QStringLiteral("Hu"));
    // The text around the caret an input method is shown stays small.
    Edit->setText(LongText(1000000));
    EXPECT_LE(Edit->inputMethodQuery(Qt::ImSurroundingText).toString().size(), 1000);
    EXPECT_EQ(Edit->inputMethodQuery(Qt::ImSurroundingText).toString().right(20), LongText(1000000).right(20));
}

// A click puts the caret between the characters it falls between; in a long
// text at the part that shows.
TEST_F(TLongLineEditTest, AClickPutsTheCaretWhereItFalls)
{
    Edit->setText(QStringLiteral("Die Hülle"));
    const QFontMetrics Metrics(Edit->font());
    // The text starts a few pixels in: where the caret at its start is.
    Edit->setCursorPosition(0);
    const int TextLeft = Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(TextLeft + Metrics.horizontalAdvance(QStringLiteral("Die ")) + 1, 12));
    EXPECT_EQ(Edit->cursorPosition(), 4);
    QTest::mouseClick(Edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(299, 12));
    EXPECT_EQ(Edit->selectedText(), QStringLiteral("Hülle"));

    const QString Long = LongText(1000000);
    Edit->setText(Long);
    QTest::mouseClick(Edit, Qt::LeftButton, {}, QPoint(TextLeft, 12));
    EXPECT_GT(Edit->cursorPosition(), Long.size() - 300);
    EXPECT_LT(Edit->cursorPosition(), Long.size());
}

// A text of a million characters: keys, a paste of 250 KB, caret moves and
// undo do what they do in a short text, and the text laid out for showing
// stays a few thousand characters wherever the caret is.
TEST_F(TLongLineEditTest, AMillionCharactersAreEditedWithASmallLayout)
{
    const QString Long = LongText(1000000);
    const QString Pasted = LongText(250000);
    Edit->setText(Long);
    const auto Small = [this] {
        Edit->grab(); // paints, laying out what shows
        EXPECT_LE(Edit->LaidOutLength(), 4000);
        EXPECT_LE(Edit->LaidOutStart(), Edit->cursorPosition());
        EXPECT_LE(Edit->cursorPosition() - Edit->LaidOutStart(), Edit->LaidOutLength());
    };
    Small();
    Edit->setCursorPosition(500000);
    Small();
    QGuiApplication::clipboard()->setText(Pasted);
    QTest::keyClick(Edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Edit->text() == Long.left(500000) + Pasted + Long.mid(500000));
    EXPECT_EQ(Edit->cursorPosition(), 750000);
    Small();
    Type(Edit, QStringLiteral("Wind"));
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClick(Edit, Qt::Key_End);
    Small();
    QTest::keyClick(Edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Edit->selectionLength(), Long.size() + Pasted.size() + 3);
    Small();
    QTest::keyClick(Edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text() == Edit->text());
    QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier); // the Backspace
    QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier); // "Wind"
    QTest::keyClick(Edit, Qt::Key_Z, Qt::ControlModifier); // the paste
    EXPECT_TRUE(Edit->text() == Long);
    EXPECT_EQ(Edit->cursorPosition(), 500000);
    Small();
}
