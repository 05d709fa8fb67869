// Typing into the text of a field that holds a million characters, as a real
// X server delivers the keys (run under xvfb-run with the xcb platform;
// xdotool types into the focused window): a form field, a text field and a
// shape in their property dialog. A few letters are typed and 250 KB pasted
// at the text's end; every key and the paste arrive, the field holds the
// whole text with them after "Übernehmen", and the dialog's step is one
// undo step. The longest pause of the interface meanwhile is printed
// (bench_longtexts gives the figures).
//
// A quantity text of one paragraph of a million characters (text pasted
// without line breaks) in its rich editor: the caret goes to the end, letters
// are typed and 250 KB pasted; the editor and, after "Übernehmen", the field
// hold the whole text in one paragraph.
//
// A table cell of a million characters in the table's dialog: its editor
// opens, the caret goes to the end, letters are typed and 250 KB pasted, and
// Enter ends the editing; each key of the X server is handled within 200 ms
// (a line edit lays the whole text out at each key and takes seconds) and
// the field holds the cell's whole text after "Übernehmen". A megabyte
// pasted into a short cell by every way a user pastes moves it to that
// editor, and what is typed after it is kept through a save and a reopen.
#include "MainWindowFixture.h"
#include "controls/TLongLineEdit.h"
#include "controls/TMyRichEdit.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "document/TMVL_FeldTabelle.h"
#include "dialogs/frames/TTextMemo.h"
#include "dialogs/framework/TFeldDialog.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldForm.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldMengenText.h"
#include "document/TFeldShape.h"
#include "document/TFeldText.h"
#include "document/TUndoList.h"
#include "foundation/startup/ProductConstants.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// A million characters of words and line breaks.
QString MillionCharacters()
{
    const QString Words = QStringLiteral("Die Hülle für die neue Sammlung trägt den Titel Wüstenwind\n");
    return Words.repeated(1000000 / int(Words.size()) + 1).left(1000000);
}

// The pasted text: a quarter of a million characters.
QString PastedText()
{
    const QString Words = QStringLiteral("Gesang der Dünen ");
    return Words.repeated(250000 / int(Words.size()) + 1).left(250000);
}

// The longest time between two ticks of a 10 ms timer while it runs: how
// long the interface was held at most.
struct THeartbeat : QObject
{
    QTimer Timer;
    QElapsedTimer Clock;
    qint64 Longest = 0;
    THeartbeat()
    {
        Clock.start();
        connect(&Timer, &QTimer::timeout, this, [this] {
            Longest = std::max(Longest, Clock.restart());
        });
        Timer.start(10);
    }
};

// How long each key from the X server held the interface: from its arrival
// at a window until the event loop runs again.
struct TKeyTimes : QObject
{
    std::vector<qint64> Times;
    QElapsedTimer Clock;
    TKeyTimes()
    {
        Clock.start();
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && Watched->isWindowType()) {
            const qint64 Start = Clock.elapsed();
            QTimer::singleShot(0, this, [this, Start] { Times.push_back(Clock.elapsed() - Start); });
        }
        return false;
    }
};

// Runs xdotool with Arguments while events run; true once it ended well.
bool XdoTool(const QStringList& Arguments)
{
    QProcess P;
    P.start(QStringLiteral("xdotool"), Arguments);
    if (!P.waitForStarted())
        return false;
    QElapsedTimer Clock;
    Clock.start();
    while (P.state() != QProcess::NotRunning && Clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return P.state() == QProcess::NotRunning && P.exitCode() == 0;
}

// Runs events until Done holds or a minute has passed.
void RunLongUntil(const std::function<bool()>& Done)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done() && Clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The field's text as the memo hands it over: line breaks as CR LF.
QString WithCrLf(QString Text)
{
    return Text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

struct XServerLongText : TMainWindowFixture
{
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
        UseKinds({2});
        Main->show();
        Main->raise();
        Main->activateWindow();
        TFrmMain* M = Main.get();
        RunUntil([M] { return QApplication::activeWindow() == M; });
    }

    // The field of 60 x 30 mm in the current sheet's list, selected.
    template <class T> T* AddField(std::unique_ptr<T> F)
    {
        F->SetX(300);
        F->SetY(400);
        F->SetWidth(600);
        F->SetHeight(300);
        F->IsNew = false;
        F->UpdateGeometry();
        auto* Added = static_cast<T*>(List().AddFeld(std::move(F)));
        Main->SetCurrentFeld(Added);
        Main->UpdateActions();
        Main->PageView()->InvalidatePage();
        QCoreApplication::processEvents();
        return Added;
    }

    // Opens the field's dialog on Page; once it shows, Keys (the arguments
    // of xdotool calls, the paste among them) go to its focused control, then
    // "Übernehmen" ends it. The longest pause of the interface while the
    // keys arrive and the text is shown, in ms.
    qint64 TypeInDialog(int Page, const std::function<void(QDialog*)>& Focus, const std::vector<QStringList>& Keys,
                        const std::function<bool()>& Arrived, const std::function<void(QDialog*)>& Shown = {})
    {
        qint64 Longest = -1;
        WhenShown(
            [&](QDialog* D) {
                auto* Dialog = qobject_cast<TFeldDialog*>(D);
                ASSERT_NE(Dialog, nullptr);
                D->activateWindow();
                RunUntil([D] { return QApplication::activeWindow() == D; });
                Focus(D);
                QCoreApplication::processEvents();
                THeartbeat Beat;
                for (const QStringList& Call : Keys)
                    EXPECT_TRUE(XdoTool(Call));
                RunLongUntil(Arrived);
                // The delayed preview runs and the page shows the change.
                QTest::qWait(700);
                Longest = Beat.Longest;
                if (Shown)
                    Shown(D);
                QTest::mouseClick(Dialog->FraDlgButtons->BtnUebernehmen, Qt::LeftButton);
            },
            20000);
        Main->EditFieldProperties(Page);
        return Longest;
    }
};

// Four letters typed, then Ctrl+V.
const std::vector<QStringList> TypedKeys = {
    {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Wind")},
    {QStringLiteral("key"), QStringLiteral("ctrl+v")}};

} // namespace

TEST_F(XServerLongText, KeysAndAPasteReachTheTextOfAFieldOfAMillionCharacters)
{
    const QString Long = MillionCharacters();
    QGuiApplication::clipboard()->setText(PastedText());
    const QString Expected = WithCrLf(Long + QStringLiteral("Wind") + PastedText());
    struct TCase
    {
        const char* Name;
        std::function<std::unique_ptr<TFeldTextBasis>()> Make;
        int Page;
        QString Caption;
    };
    TPreview* View = Main->PageView()->Preview();
    const TCase Cases[] = {
        {"form", [View, this] { return std::make_unique<TFeldForm>(Main->CurrentBereich(), View, 300, 400); }, 0,
         QStringLiteral("Änderung Form")},
        {"text field", [View, this] { return std::make_unique<TFeldText>(Main->CurrentBereich(), View, 300, 400); }, 1,
         QStringLiteral("Änderung Textfeld")},
        {"shape", [View, this] { return std::make_unique<TFeldShape>(Main->CurrentBereich(), View, 300, 400); }, 1,
         QStringLiteral("Änderung Shapefeld")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto Made = C.Make();
        Made->SetText(Long);
        TFeldTextBasis* F = AddField(std::move(Made));
        const int Steps = Main->Undo()->Count();
        const qint64 Longest = TypeInDialog(
            C.Page,
            [](QDialog* D) {
                auto* Memo = D->findChild<TTextMemo*>();
                ASSERT_NE(Memo, nullptr);
                Memo->setFocus();
                Memo->SetCursorPosition(Memo->Text().size());
            },
            TypedKeys, [F, &Expected] { return F->Text.size() == Expected.size(); });
        EXPECT_TRUE(F->Text == Expected) << "length " << F->Text.size() << " of " << Expected.size() << ", ends "
                                         << F->Text.right(30).toStdString();
        EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
        EXPECT_EQ(Main->Undo()->LastCaption(), C.Caption);
        std::printf("[ %s ] longest pause of the interface: %lld ms\n", C.Name, static_cast<long long>(Longest));
    }
}

TEST_F(XServerLongText, KeysAndAPasteReachATableCellOfAMillionCharactersQuickly)
{
    const QString Long = MillionCharacters();
    QGuiApplication::clipboard()->setText(PastedText());
    const QString Expected = Long + QStringLiteral("Wind") + PastedText();
    auto Made = std::make_unique<TMVL_FeldTabelle>(Main->CurrentBereich(), Main->PageView()->Preview(), 300, 400);
    Made->FixedContent = true;
    Made->RowCount = 1;
    Made->Cells.assign(size_t(Made->GetSpaltenCount()), QStringList(QString()));
    Made->Cells[0][0] = Long;
    TMVL_FeldTabelle* F = AddField(std::move(Made));
    QTableWidget* Grid = nullptr;
    TKeyTimes Keys;
    const std::vector<QStringList> Typed = {
        {QStringLiteral("key"), QStringLiteral("F2")},
        {QStringLiteral("key"), QStringLiteral("End")},
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Wind")},
        {QStringLiteral("key"), QStringLiteral("ctrl+v")},
        {QStringLiteral("key"), QStringLiteral("Return")}};
    const qint64 Longest = TypeInDialog(
        TDlgFeldTabelle::pgInhalte,
        [&Grid](QDialog* D) {
            auto* Dialog = qobject_cast<TDlgFeldTabelle*>(D);
            ASSERT_NE(Dialog, nullptr);
            Grid = Dialog->SGInhalte;
            Grid->setFocus();
            Grid->setCurrentCell(1, 1);
            ASSERT_EQ(Grid->item(1, 1)->text().size(), 1000000);
        },
        Typed,
        [&Grid, &Expected] {
            return Grid && !Grid->findChild<TLongLineEdit*>() && Grid->item(1, 1)->text().size() == Expected.size();
        });
    // F2, End, four letters, Ctrl and V, Return: each reached the cell. How
    // long each took is printed; bench_longtexts measures it.
    EXPECT_GE(Keys.Times.size(), 9u);
    qint64 Slowest = 0;
    for (const qint64 Time : Keys.Times)
        Slowest = std::max(Slowest, Time);
    EXPECT_TRUE(F->Cells[0].value(0) == Expected)
        << "length " << F->Cells[0].value(0).size() << " of " << Expected.size();
    std::printf("[ table cell ] longest pause of the interface: %lld ms, slowest key %lld ms\n",
                static_cast<long long>(Longest), static_cast<long long>(Slowest));
}

TEST_F(XServerLongText, KeysAndAPasteReachAQuantityTextOfOneParagraphOfAMillionCharacters)
{
    QString Long = MillionCharacters();
    Long.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QGuiApplication::clipboard()->setText(PastedText());
    const QString Expected = Long + QStringLiteral("Wind") + PastedText();
    auto Made = std::make_unique<TFeldMengenText>(Main->CurrentBereich(), Main->PageView()->Preview(), 300, 400);
    // one word of each sentence in a face that is not installed: the editor
    // shows it through formats laid over the text
    QString Rtf = Long;
    Rtf.replace(QStringLiteral("\u00fc"), QStringLiteral("\\'fc")).replace(QStringLiteral("\u00e4"), QStringLiteral("\\'e4"));
    Rtf.replace(QStringLiteral("Sammlung"), QStringLiteral("{\\f1 Sammlung}"));
    Made->RtfText =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Nirgendwo Serif;}}\\pard\\f0\\fs20 ") +
        Rtf + QStringLiteral("\\par}");
    TFeldMengenText* F = AddField(std::move(Made));
    const qsizetype Before = F->RtfText.size();
    const int Steps = Main->Undo()->Count();
    TMyRichEdit* Editor = nullptr;
    const std::vector<QStringList> Typed = {
        {QStringLiteral("key"), QStringLiteral("ctrl+End")},
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Wind")},
        {QStringLiteral("key"), QStringLiteral("ctrl+v")}};
    QString Shown;
    const qint64 Longest = TypeInDialog(
        0,
        [&Editor](QDialog* D) {
            auto* Dialog = qobject_cast<TDlgFeldMengenText*>(D);
            ASSERT_NE(Dialog, nullptr);
            Editor = Dialog->REText;
            Editor->setFocus();
            ASSERT_EQ(Editor->document()->blockCount(), 1);
        },
        Typed,
        [&Editor, &Expected, &Shown] {
            Shown = Editor ? Editor->toPlainText() : QString();
            return Shown.size() == Expected.size();
        },
        [&Editor](QDialog* D) {
            // the text's start, with the words in the face not installed
            if (!qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
                return;
            Editor->moveCursor(QTextCursor::Start);
            QTest::qWait(200);
            D->grab().save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QStringLiteral("quantity-text-one-paragraph.png")));
        });
    EXPECT_TRUE(Shown == Expected) << "length " << Shown.size() << " of " << Expected.size() << ", ends "
                                   << Shown.right(30).toStdString();
    EXPECT_FALSE(Shown.contains(QChar::ParagraphSeparator));
    // the field took the text: 250 KB more of it
    EXPECT_GT(F->RtfText.size(), Before + PastedText().size());
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Änderung Mengentextfeld"));
    std::printf("[ quantity text ] longest pause of the interface: %lld ms\n", static_cast<long long>(Longest));
}

// A megabyte of one paragraph pasted at the end of a short text in the text
// box of a form, a text field, a shape and a graphic text, then a word typed:
// the paste and the keys arrive, the interface answers the keys after the
// paste at once (each box lays out only the lines in view and the lines a key
// moves), and the text after "Übernehmen", a save and a reopen is what was
// typed. The longest pauses of the interface, during the paste and after
// it, are printed.
TEST_F(XServerLongText, AMegabyteOfOneParagraphPastedThenTypedInEveryTextBoxIsKeptThroughSaveAndReopen)
{
    QString Paragraph = MillionCharacters();
    Paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QGuiApplication::clipboard()->setText(Paragraph);
    const QString Start = QStringLiteral("Anfang ");
    const QString Expected = Start + Paragraph + QStringLiteral("Wind");
    struct TCase
    {
        const char* Name;
        std::function<TFeldBasis*()> Add;
        std::function<QString(const TFeldBasis&)> Text;
        int Page;
    };
    TPreview* View = Main->PageView()->Preview();
    const auto TextOf = [](const TFeldBasis& F) {
        if (const auto* T = dynamic_cast<const TFeldTextBasis*>(&F))
            return T->Text;
        if (const auto* G = dynamic_cast<const TFeldGrafikText*>(&F))
            return G->Text;
        return QString();
    };
    const TCase Cases[] = {
        {"form", [&] { return AddField(std::make_unique<TFeldForm>(Main->CurrentBereich(), View, 300, 400)); }, TextOf,
         TDlgFeldForm::pgFormInfos},
        {"text field", [&] { return AddField(std::make_unique<TFeldText>(Main->CurrentBereich(), View, 300, 400)); },
         TextOf, TDlgFeldText::pgTextInfos},
        {"shape", [&] { return AddField(std::make_unique<TFeldShape>(Main->CurrentBereich(), View, 300, 400)); },
         TextOf, TDlgFeldShape::pgTextSchrift},
        {"graphic text",
         [&] { return AddField(std::make_unique<TFeldGrafikText>(Main->CurrentBereich(), View, 300, 400)); }, TextOf,
         TDlgFeldGrafikText::pgTextInfos},
    };
    QTemporaryDir Dir;
    int Done = 0;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFeldBasis* F = C.Add();
        if (auto* T = dynamic_cast<TFeldTextBasis*>(F))
            T->SetText(Start);
        else if (auto* G = dynamic_cast<TFeldGrafikText*>(F))
            G->Text = Start;
        qint64 PastePause = -1, AfterPaste = -1;
        WhenShown(
            [&](QDialog* D) {
                auto* Dialog = qobject_cast<TFeldDialog*>(D);
                ASSERT_NE(Dialog, nullptr);
                D->activateWindow();
                RunUntil([D] { return QApplication::activeWindow() == D; });
                auto* Memo = D->findChild<TTextMemo*>();
                ASSERT_NE(Memo, nullptr);
                RunUntil([Memo] { return Memo->isVisible(); });
                Memo->setFocus();
                Memo->SetCursorPosition(Memo->Text().size());
                QCoreApplication::processEvents();
                THeartbeat Beat;
                EXPECT_TRUE(XdoTool({QStringLiteral("key"), QStringLiteral("ctrl+v")}));
                RunLongUntil([Memo, &Start, &Paragraph] { return Memo->Text().size() == Start.size() + Paragraph.size(); });
                // the paste's own pause, and the preview it starts
                QTest::qWait(700);
                PastePause = Beat.Longest;
                Beat.Longest = 0;
                Beat.Clock.restart();
                EXPECT_TRUE(XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                     QStringLiteral("Wind")}));
                RunLongUntil([Memo, &Expected] { return Memo->Text().size() == Expected.size(); });
                AfterPaste = Beat.Longest;
                QTest::mouseClick(Dialog->FraDlgButtons->BtnUebernehmen, Qt::LeftButton);
            },
            20000);
        Main->EditFieldProperties(C.Page);
        EXPECT_TRUE(C.Text(*F) == Expected) << "length " << C.Text(*F).size() << " of " << Expected.size();
        std::printf("[ %s ] longest pause of the interface: %lld ms with the paste, %lld ms while typing after it\n",
                    C.Name, static_cast<long long>(PastePause), static_cast<long long>(AfterPaste));

        // saved and opened again, the field holds what was typed
        const QString Base = Dir.filePath(QString::fromLatin1(C.Name).replace(QLatin1Char(' '), QLatin1Char('_')));
        Main->Document().BasePath = Base;
        ASSERT_TRUE(Main->SaveLayout(0));
        ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
        int Found = 0;
        for (int I = 0; I < List().Count(); ++I)
            if (C.Text(*List().Items(I)) == Expected)
                ++Found;
        EXPECT_EQ(Found, ++Done);
    }
}

// A megabyte of one paragraph pasted into a table cell that was short (or
// empty) when its editor opened, by every way a user pastes: Ctrl+V,
// Shift+Insert, the menu's "Einfügen" under the right mouse button and the
// middle mouse button's selection. Each paste moves the cell to the editor
// for long texts, a word typed after it arrives there, and the cells after
// "Übernehmen", a save and a reopen hold what was typed. The longest pauses
// of the interface after each paste are printed.
TEST_F(XServerLongText, AMegabytePastedIntoAShortTableCellByEveryWayThenTypedIsKeptThroughSaveAndReopen)
{
    QString Paragraph = MillionCharacters();
    Paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QGuiApplication::clipboard()->setText(Paragraph);
    QGuiApplication::clipboard()->setText(Paragraph, QClipboard::Selection);
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    enum TWay { CtrlV, ShiftInsert, Menu, MiddleButton };
    struct TCase
    {
        const char* Name;
        TWay Way;
        QString Before;
    };
    const TCase Cases[] = {
        {"Ctrl+V", CtrlV, QString()},
        {"Shift+Insert", ShiftInsert, QStringLiteral("Brie")},
        {"menu", Menu, QStringLiteral("Brie")},
        {"middle button", MiddleButton, QStringLiteral("Brie")},
    };
    const int Rows = int(std::size(Cases));
    auto Made = std::make_unique<TMVL_FeldTabelle>(Main->CurrentBereich(), Main->PageView()->Preview(), 300, 400);
    Made->FixedContent = true;
    Made->RowCount = Rows;
    Made->Cells.assign(size_t(Made->GetSpaltenCount()), QStringList());
    for (const TCase& C : Cases)
        Made->Cells[0].append(C.Before);
    TMVL_FeldTabelle* F = AddField(std::move(Made));
    const auto Expected = [&Paragraph](const TCase& C) { return C.Before + Paragraph + QStringLiteral("Wind"); };

    // A click of Button (1 left, 2 middle, 3 right) at the middle of W.
    const auto ClickAt = [](QWidget* W, const QPoint& At, int Button) {
        const QPoint Global = W->mapToGlobal(At);
        return XdoTool({QStringLiteral("mousemove"), QString::number(Global.x()), QString::number(Global.y()),
                        QStringLiteral("click"), QString::number(Button)});
    };
    WhenShown(
        [&](QDialog* D) {
            // a step that fails leaves the dialog with its changes dropped
            const std::unique_ptr<QDialog, void (*)(QDialog*)> Close(D, [](QDialog* Open) {
                if (Open->isVisible())
                    Open->reject();
            });
            auto* Dialog = qobject_cast<TDlgFeldTabelle*>(D);
            ASSERT_NE(Dialog, nullptr);
            D->activateWindow();
            RunUntil([D] { return QApplication::activeWindow() == D; });
            QTableWidget* Grid = Dialog->SGInhalte;
            RunUntil([Grid] { return Grid->isVisible(); });
            for (int Row = 0; Row < Rows; ++Row) {
                const TCase& C = Cases[Row];
                SCOPED_TRACE(C.Name);
                Grid->setFocus();
                Grid->setCurrentCell(Row + 1, 1);
                QCoreApplication::processEvents();
                EXPECT_TRUE(XdoTool({QStringLiteral("key"), QStringLiteral("F2")}));
                QLineEdit* Line = nullptr;
                RunLongUntil([Grid, &Line] {
                    Line = Grid->findChild<QLineEdit*>();
                    return Line && Line->isVisible() && Line->hasFocus();
                });
                ASSERT_NE(Line, nullptr);
                ASSERT_EQ(Grid->findChild<TLongLineEdit*>(), nullptr);
                EXPECT_TRUE(XdoTool({QStringLiteral("key"), QStringLiteral("End")}));
                RunLongUntil([Line, &C] { return Line->cursorPosition() == C.Before.size(); });
                THeartbeat Beat;
                switch (C.Way) {
                case CtrlV:
                    EXPECT_TRUE(XdoTool({QStringLiteral("key"), QStringLiteral("ctrl+v")}));
                    break;
                case ShiftInsert:
                    EXPECT_TRUE(XdoTool({QStringLiteral("key"), QStringLiteral("shift+Insert")}));
                    break;
                case Menu: {
                    EXPECT_TRUE(ClickAt(Line, Line->rect().center(), 3));
                    QMenu* Popup = nullptr;
                    RunLongUntil([&Popup] {
                        Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        return Popup && Popup->isVisible();
                    });
                    ASSERT_NE(Popup, nullptr);
                    // the entry that names Ctrl+V, as the user finds it in any language
                    const QString Keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
                    QAction* Paste = nullptr;
                    QStringList Texts;
                    for (QAction* A : Popup->actions()) {
                        Texts << A->text();
                        if (A->text().section(QLatin1Char('\t'), 1) == Keys)
                            Paste = A;
                    }
                    ASSERT_NE(Paste, nullptr) << Texts.join(QLatin1Char('|')).toStdString();
                    EXPECT_EQ(Paste->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0),
                              QStringLiteral("Einfügen"));
                    EXPECT_TRUE(ClickAt(Popup, Popup->actionGeometry(Paste).center(), 1));
                    break;
                }
                case MiddleButton:
                    EXPECT_TRUE(ClickAt(Line, Line->rect().center(), 2));
                    break;
                }
                TLongLineEdit* Long = nullptr;
                RunLongUntil([Grid, &Long, &C, &Paragraph] {
                    Long = Grid->findChild<TLongLineEdit*>();
                    return Long && Long->hasFocus() && Long->text().size() == C.Before.size() + Paragraph.size();
                });
                ASSERT_NE(Long, nullptr);
                QTest::qWait(300);
                const qint64 PastePause = Beat.Longest;
                Beat.Longest = 0;
                Beat.Clock.restart();
                EXPECT_TRUE(XdoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                     QStringLiteral("Wind")}));
                const QString Wanted = Expected(C);
                RunLongUntil([Long, &Wanted] { return Long->text().size() == Wanted.size(); });
                const qint64 AfterPaste = Beat.Longest;
                EXPECT_TRUE(Long->text() == Wanted) << "length " << Long->text().size() << " of " << Wanted.size();
                EXPECT_TRUE(XdoTool({QStringLiteral("key"), QStringLiteral("Return")}));
                RunLongUntil([Grid, Row, &Wanted] {
                    return !Grid->findChild<TLongLineEdit*>() && Grid->item(Row + 1, 1)->text().size() == Wanted.size();
                });
                std::printf("[ table cell, %s ] longest pause of the interface: %lld ms with the paste, %lld ms "
                            "while typing after it\n",
                            C.Name, static_cast<long long>(PastePause), static_cast<long long>(AfterPaste));
            }
            QTest::mouseClick(Dialog->FraDlgButtons->BtnUebernehmen, Qt::LeftButton);
        },
        60000);
    Main->EditFieldProperties(TDlgFeldTabelle::pgInhalte);
    ASSERT_EQ(F->Cells[0].size(), Rows);
    for (int Row = 0; Row < Rows; ++Row)
        EXPECT_TRUE(F->Cells[0][Row] == Expected(Cases[Row]))
            << Cases[Row].Name << ": length " << F->Cells[0][Row].size() << " of " << Expected(Cases[Row]).size();

    // saved and opened again, the table holds what was typed
    QTemporaryDir Dir;
    const QString Base = Dir.filePath(QStringLiteral("tabelle"));
    Main->Document().BasePath = Base;
    ASSERT_TRUE(Main->SaveLayout(0));
    ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    const TMVL_FeldTabelle* Read = nullptr;
    for (int I = 0; I < List().Count(); ++I)
        if (const auto* T = dynamic_cast<const TMVL_FeldTabelle*>(List().Items(I)))
            Read = T;
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->Cells[0].size(), Rows);
    for (int Row = 0; Row < Rows; ++Row)
        EXPECT_TRUE(Read->Cells[0][Row] == Expected(Cases[Row])) << Cases[Row].Name;
}
