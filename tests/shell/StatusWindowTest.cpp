#include "controls/TExtProgressBar.h"
#include "controls/TProgressLine.h"
#include "foundation/runtime/TLongOperation.h"
#include "shell/TFrmStatus.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <climits>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {

struct TStatusFixture : ::testing::Test
{
    TFrmStatus Status;
    void TearDown() override
    {
        Status.HideStatus(true);
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    }
};

} // namespace

TEST_F(TStatusFixture, ShowsThePercentageOfTheStepsDone)
{
    const struct
    {
        int Total;
        int Steps;     // steps made first
        int Position;  // then this position, unless it is INT_MIN
        int Percent;
        int Bar;
    } Cases[] = {
        {0, 0, 5, 0, 0},           // no total: the bar stays at 0
        {10, 0, -3, 0, 0},         // negative positions count as 0
        {3, 1, INT_MIN, 33, 33},   // steps
        {3, 2, INT_MIN, 67, 67},
        {3, 0, 3, 100, 100},
        {200, 0, 1, 0, 0},         // 0.5 % rounds to the even 0
        {200, 0, 3, 2, 2},         // 1.5 % rounds to the even 2
        {4, 6, INT_MIN, 150, 100}, // more steps than the total: passed on, the bar stops at its end
    };
    for (const auto& C : Cases) {
        Status.ShowProgress(QStringLiteral("Layout wird gespeichert ..."), C.Total);
        for (int I = 0; I < C.Steps; ++I)
            Status.StepProgress();
        if (C.Position != INT_MIN)
            Status.SetProgress(C.Position);
        EXPECT_EQ(Status.ShownPercent(), C.Percent) << C.Total << " " << C.Steps << " " << C.Position;
        EXPECT_EQ(Status.ProgressBar()->Position(), C.Bar) << C.Total << " " << C.Steps << " " << C.Position;
    }
    EXPECT_EQ(Status.Text(), QStringLiteral("Layout wird gespeichert ..."));
}

TEST_F(TStatusFixture, TouchesTheBarOnlyWhenTheWholePercentageChanges)
{
    Status.ShowProgress(QStringLiteral("Felder werden geschrieben ..."), 400);
    Status.SetProgress(4); // 1 %
    ASSERT_EQ(Status.ProgressBar()->Position(), 1);
    // A mark on the bar stays while the rounded percentage stays the same.
    Status.ProgressBar()->SetPosition(55);
    Status.StepProgress(); // 1.25 %
    EXPECT_EQ(Status.ProgressBar()->Position(), 55);
    Status.StepProgress(); // 1.5 % -> 2 %
    EXPECT_EQ(Status.ProgressBar()->Position(), 2);
}

TEST_F(TStatusFixture, PublishesItsBarWhileShownAndIgnoresStepsWhenHidden)
{
    EXPECT_FALSE(Status.Shown());
    Status.SetProgress(5);
    EXPECT_EQ(Status.ProgressBar()->Position(), 0);

    Status.ShowStatus(QStringLiteral("Verbindung wird hergestellt ..."), true);
    EXPECT_TRUE(Status.isVisible());
    EXPECT_EQ(ProgressBarTarget.data(), Status.ProgressBar());
    EXPECT_TRUE(Status.ProgressBar()->Marquee());
    EXPECT_TRUE(Status.ProgressBar()->MarqueeRunning());

    // Showing again replaces the text and resets the progress.
    Status.ShowProgress(QStringLiteral("Daten werden gelesen ..."), 10);
    EXPECT_FALSE(Status.ProgressBar()->Marquee());
    EXPECT_EQ(Status.Text(), QStringLiteral("Daten werden gelesen ..."));

    Status.SetProgress(5);
    Status.HideStatus(true);
    EXPECT_FALSE(Status.isVisible());
    EXPECT_EQ(ProgressBarTarget.data(), nullptr);
    EXPECT_EQ(Status.ProgressBar()->Position(), 0);
    Status.SetProgress(8);
    EXPECT_EQ(Status.ProgressBar()->Position(), 0);
}

TEST_F(TStatusFixture, HidingWithoutAnimationLastsUntilTheNextShow)
{
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
    Status.ShowStatus(QStringLiteral("Bitte warten ..."), false);
    EXPECT_TRUE(Status.Animate());
    Status.HideStatus(true);
    EXPECT_FALSE(Status.Animate());
    EXPECT_FALSE(Status.isVisible()); // gone at once, no closing animation

    Status.ShowStatus(QStringLiteral("Bitte warten ..."), false);
    EXPECT_TRUE(Status.Animate()); // the system's setting again
    Status.HideStatus(false);
    EXPECT_FALSE(Status.Shown());
    EXPECT_EQ(ProgressBarTarget.data(), nullptr);
}

// A transfer's window: "Abbrechen" (and the Escape key) call the caller's
// cancel; while it shows, it is the modal window; afterwards the window is a
// plain status window again, also when it was showing before.
TEST_F(TStatusFixture, ATransferShowsAbbrechenAndIsModalWhileItRuns)
{
    Status.ShowStatus(QStringLiteral("Vorher ..."), true);
    int Cancelled = 0;
    Status.ShowTransfer(QStringLiteral("Download des Bildes ..."), [&] { ++Cancelled; });
    EXPECT_TRUE(Status.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &Status);
    ASSERT_TRUE(Status.CancelButton()->isVisible());
    EXPECT_EQ(Status.CancelButton()->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(Status.Text(), QStringLiteral("Download des Bildes ..."));
    QTest::mouseClick(Status.CancelButton(), Qt::LeftButton);
    QTest::keyClick(&Status, Qt::Key_Escape);
    EXPECT_EQ(Cancelled, 2);
    Status.HideStatus();
    EXPECT_FALSE(Status.isVisible());
    EXPECT_FALSE(Status.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A later status shows without the button; Escape cancels nothing.
    Status.ShowStatus(QStringLiteral("Layout wird gespeichert ..."), true);
    EXPECT_FALSE(Status.CancelButton()->isVisible());
    EXPECT_FALSE(Status.isModal());
    QTest::keyClick(&Status, Qt::Key_Escape);
    EXPECT_EQ(Cancelled, 2);
}

// Closing the window (the window manager's close, Alt+F4) while an
// operation shows it asks the operation to end, as Escape and "Abbrechen"
// do, in every mode; the window stays until the operation hides it, so that
// the program never waits behind a window that is gone. A hidden window
// closes as any other.
TEST_F(TStatusFixture, ClosingTheWindowOfARunningOperationCancelsItInEveryMode)
{
    enum TWay { Close, Escape, Button };
    const struct
    {
        const char* Mode;
        std::function<void(TFrmStatus&, std::function<void()>)> Show;
    } Modes[] = {
        {"marquee", [](TFrmStatus& S, std::function<void()> Cancel) {
             S.ShowStatus(QStringLiteral("\"Gross\" wird geladen ..."), true);
             S.ShowCancel(std::move(Cancel));
         }},
        {"progress", [](TFrmStatus& S, std::function<void()> Cancel) {
             S.ShowProgress(QStringLiteral("\"Gross\" wird gespeichert ..."), 50);
             S.ShowCancel(std::move(Cancel));
         }},
        {"sheets", [](TFrmStatus& S, std::function<void()> Cancel) {
             S.ShowStatus(QString(), false);
             S.ShowCancel(std::move(Cancel));
             S.ShowStatus(QStringLiteral("Druck von Blatt 2 ..."), false);
         }},
        {"transfer", [](TFrmStatus& S, std::function<void()> Cancel) {
             S.ShowTransfer(QStringLiteral("Download des Bildes ..."), std::move(Cancel));
         }},
    };
    for (const auto& M : Modes) {
        for (const TWay Way : {Close, Escape, Button}) {
            SCOPED_TRACE(std::string(M.Mode) + " " + std::to_string(int(Way)));
            int Cancelled = 0;
            M.Show(Status, [&] { ++Cancelled; });
            ASSERT_TRUE(Status.isVisible());
            EXPECT_FALSE(Status.CancelRequested());
            EXPECT_TRUE(Status.CancelButton()->isVisible());
            // A step of the operation goes on until the user ends it.
            EXPECT_NO_THROW(Status.Step());
            if (Way == Close)
                EXPECT_FALSE(Status.close());
            else if (Way == Escape)
                QTest::keyClick(&Status, Qt::Key_Escape);
            else
                QTest::mouseClick(Status.CancelButton(), Qt::LeftButton);
            EXPECT_EQ(Cancelled, 1);
            EXPECT_TRUE(Status.CancelRequested());
            EXPECT_TRUE(Status.isVisible());
            EXPECT_TRUE(Status.Shown());
            // The operation's next step ends it.
            EXPECT_THROW(Status.Step(), EOperationCancelled);
            Status.HideStatus(true);
            EXPECT_FALSE(Status.isVisible());
            EXPECT_FALSE(Status.CancelButton()->isVisible());
        }
    }
    // Without a cancel of its own the window still stays and keeps the
    // request for the operation to see.
    Status.ShowStatus(QStringLiteral("Bitte warten ..."), true);
    EXPECT_FALSE(Status.close());
    EXPECT_TRUE(Status.isVisible());
    EXPECT_TRUE(Status.CancelRequested());
    Status.HideStatus(true);
    // Shown again, the request is gone; hidden, the window closes.
    Status.ShowStatus(QStringLiteral("Bitte warten ..."), true);
    EXPECT_FALSE(Status.CancelRequested());
    Status.HideStatus(true);
    EXPECT_TRUE(Status.close());
}
