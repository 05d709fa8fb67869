// Drawing new fields with the mouse as a real X server delivers it (run under
// xvfb-run with the xcb platform; xdotool moves and presses the server's
// pointer): every field tool makes its field with a press, a drag and a
// release, or with a click, and opens the kind's dialog exactly once, also
// right after a double click opened a dialog; a tool's click that the server
// reports as the second click of a double click starts no field.
#include "MainWindowFixture.h"
#include "document/TFeldBasis.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QWindow>

#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace {

// The new-field commands and their kinds.
const struct
{
    const char* Action;
    int Kind;
} FieldTools[] = {
    {"AcFelderText", ftText},         {"AcFelderSammel", ftSammel},     {"AcFelderBild", ftBild},
    {"AcFelderFlaeche", ftFlaeche},   {"AcFelderForm", ftForm},         {"AcFelderLinie", ftLinie},
    {"AcFelderGrafik", ftGrafik},     {"AcFelderObjekt", ftObjekt},     {"AcFelderRahmen", ftRahmen},
    {"AcFelderTabelle", ftTabelle},   {"AcFelderStrichcode", ftStrichcode},
    {"AcFelderMengenText", ftMengenText}, {"AcFelderShape", ftShape}, {"AcFelderGrafikText", ftGrafikText},
};

struct XServerFieldTools : TMainWindowFixture
{
    QTemporaryDir Common;
    // The calls of the kinds' dialogs: the field each was opened on and
    // whether the field was in the document's list then.
    std::vector<std::pair<TFeldBasis*, bool>> Calls;

    void SetUp() override
    {
        StartGraphicFonts(Common.path() + QLatin1Char('/'), QStringLiteral(MV_SOURCE_DIR "/data/"));
        TMainWindowFixture::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a real X server (the test_shell_xserver run)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            FAIL() << "xdotool is missing (scripts/setup installs it)";
        UseKinds({2});
        // Each kind's dialog is a modal window that the user closes with
        // "Übernehmen" after a moment; meanwhile the server's events reach
        // the dialog, not the page.
        for (const auto& T : FieldTools)
            TFrmMain::RegisterFieldDialog(T.Kind, {[this](TFeldBasis* Feld, TLayoutWindow*, int) {
                                                      Calls.emplace_back(Feld, List().IndexOf(Feld) >= 0);
                                                      QDialog Dialog(Main.get());
                                                      Dialog.setObjectName(QStringLiteral("StandInDialog"));
                                                      Dialog.resize(200, 100);
                                                      QTimer::singleShot(300, &Dialog, [&Dialog] { Dialog.done(6); });
                                                      Dialog.exec();
                                                      Feld->IsNew = false;
                                                      return true;
                                                  },
                                                  [] { return QStringList{QStringLiteral("Position")}; }});
        Main->move(0, 0);
        Main->show();
        Main->raise();
        Main->activateWindow();
        TFrmMain* M = Main.get();
        RunUntil([M] { return QApplication::activeWindow() == M; });
        ASSERT_EQ(QApplication::activeWindow(), Main.get());
        // The window manager frames the window and moves it by its frame:
        // screen positions hold once it has settled.
        RunUntil([M] { return M->windowHandle() && !M->windowHandle()->frameMargins().isNull(); });
        QTest::qWait(200);
        Main->UpdateActions();
    }

    void TearDown() override
    {
        for (const auto& T : FieldTools)
            TFrmMain::RegisterFieldDialog(T.Kind, {});
        TMainWindowFixture::TearDown();
        StopGraphicFonts();
    }

    TPreview* View() const { return Main->PageView()->Preview(); }

    // The screen position of the model point (X, Y) on the page view.
    QString ScreenOf(int X, int Y) const
    {
        const QPoint P = View()->mapToGlobal(View()->PageMapping().map(QPoint(X, Y)));
        return QStringLiteral("%1 %2").arg(P.x()).arg(P.y());
    }

    // Runs xdotool with the command words and waits for it, with the
    // program's events going on meanwhile (a dialog may open and close).
    void Xdo(const QString& Commands)
    {
        QProcess Tool;
        Tool.start(QStringLiteral("xdotool"), Commands.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        ASSERT_TRUE(Tool.waitForStarted());
        RunUntil([&Tool] { return Tool.state() == QProcess::NotRunning; });
        // The last events and a dialog they opened come to an end.
        QElapsedTimer Wait;
        Wait.start();
        while (Wait.elapsed() < 150 || QApplication::activeModalWidget())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void Drag(QPoint From, QPoint To)
    {
        // Pauses between the steps let the program see each one on its own
        // also when the machine is busy (a press, moves and the release
        // coming in one go read as a click).
        Xdo(QStringLiteral("mousemove --sync %1 mousedown 1 sleep 0.1 mousemove --sync %2 sleep 0.1 mousemove --sync %3 "
                           "sleep 0.1 mouseup 1")
                .arg(ScreenOf(From.x(), From.y()), ScreenOf((From.x() + To.x()) / 2, (From.y() + To.y()) / 2),
                     ScreenOf(To.x(), To.y())));
    }
    void Click(QPoint At) { Xdo(QStringLiteral("mousemove --sync %1 click 1").arg(ScreenOf(At.x(), At.y()))); }

    // The field tool's command, as the user picks it from the menu.
    bool PickTool(const char* Name)
    {
        QAction* A = Main->Action(QString::fromLatin1(Name));
        if (!A || !A->isEnabled())
            return false;
        A->trigger();
        return true;
    }

    // The one field that a tool gesture added, checked: one dialog, opened
    // on it while it was in the list, and the tool mode ended.
    TFeldBasis* ExpectOneNewField(int Kind, int CountBefore, const char* What)
    {
        EXPECT_EQ(List().Count(), CountBefore + 1) << What;
        EXPECT_EQ(Calls.size(), 1u) << What;
        EXPECT_EQ(Main->NewFieldKind(), 0) << What;
        if (List().Count() != CountBefore + 1)
            return nullptr;
        TFeldBasis* Feld = List().Items(List().Count() - 1);
        EXPECT_EQ(Feld->Typ, Kind) << What;
        if (!Calls.empty()) {
            EXPECT_EQ(Calls.front().first, Feld) << What;
            EXPECT_TRUE(Calls.front().second) << What;
        }
        EXPECT_FALSE(Feld->IsNew) << What;
        return Feld;
    }
};

} // namespace

TEST_F(XServerFieldTools, EveryToolMakesItsFieldWithADragAndWithAClick)
{
    int Tools = 0;
    for (const auto& T : FieldTools) {
        if (!PickTool(T.Action))
            continue;
        ++Tools;
        Main->ClearSelection();
        int Count = List().Count();
        Calls.clear();
        Drag({200, 300}, {500, 500});
        if (TFeldBasis* Feld = ExpectOneNewField(T.Kind, Count, T.Action)) {
            EXPECT_NEAR(Feld->GetAbsX(), 200, 3) << T.Action;
            EXPECT_NEAR(Feld->Width, 300, 6) << T.Action;
            EXPECT_NEAR(Feld->Height, 200, 6) << T.Action;
        }

        ASSERT_TRUE(PickTool(T.Action));
        Main->ClearSelection();
        Count = List().Count();
        Calls.clear();
        Click({700, 300});
        if (TFeldBasis* Feld = ExpectOneNewField(T.Kind, Count, T.Action)) {
            EXPECT_NEAR(Feld->GetAbsX(), 700, 3) << T.Action;
        }
        // The page stays clear for the next tool.
        List().Clear();
        Main->ClearSelection();
        Main->UpdateActions();
    }
    EXPECT_GE(Tools, 12);
}

TEST_F(XServerFieldTools, AFieldDrawnAfterADoubleClickOpensItsDialog)
{
    // The double click on a field opens its dialog; the dialog takes the
    // second release.
    TFeldFlaeche* Area = AddArea(100, 100, 200, 200, 0xFF3060C0u);
    Xdo(QStringLiteral("mousemove --sync %1 click --repeat 2 --delay 40 1").arg(ScreenOf(200, 200)));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().first, Area);

    ASSERT_TRUE(PickTool("AcFelderText"));
    const int Count = List().Count();
    Calls.clear();
    Drag({400, 300}, {700, 500});
    ExpectOneNewField(ftText, Count, "text field after a double click");
}

TEST_F(XServerFieldTools, AToolsClickThatEndsADoubleClickMakesNothingAndTheNextClickOneField)
{
    // A click on the empty page, the tool picked at once, and the tool's
    // click on the same spot within the double-click time: the second
    // click of a double click starts no field, and the tool stays on for
    // the next click.
    ASSERT_GT(QGuiApplication::styleHints()->mouseDoubleClickInterval(), 200);
    const int Count = List().Count();
    struct TPickOnRelease : QObject
    {
        std::function<void()> Pick;
        bool eventFilter(QObject*, QEvent* Event) override
        {
            if (Event->type() == QEvent::MouseButtonRelease && Pick)
                QTimer::singleShot(0, std::exchange(Pick, {}));
            return false;
        }
    } Picker;
    bool Picked = false;
    Picker.Pick = [this, &Picked] { Picked = PickTool("AcFelderText"); };
    View()->installEventFilter(&Picker);
    Xdo(QStringLiteral("mousemove --sync %1 click --repeat 2 --delay 120 1").arg(ScreenOf(400, 400)));
    View()->removeEventFilter(&Picker);
    ASSERT_TRUE(Picked);
    EXPECT_EQ(List().Count(), Count);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(Main->NewFieldKind(), int(ftText));
    Calls.clear();
    Xdo(QStringLiteral("sleep 0.6 click 1"));
    ExpectOneNewField(ftText, Count, "text field clicked after the double click");
}
