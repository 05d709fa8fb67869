// Names from outside where the main window shows them: a document's name in
// the window title, the history menu and the status window show as it is
// written, markup, Qt's title placeholder and "&" included.
#include "MainWindowFixture.h"
#include "common/ShownAsText.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

TEST_F(TMainWindowFixture, ADocumentsNameShowsAsItIsInTitleHistoryAndStatus)
{
    const QString Name = NestedTables(3) + QStringLiteral("[*] & Co");
    const QString Base = Dir.filePath(Name);
    Main->Document().BasePath = Base;
    ASSERT_TRUE(Main->SaveLayout(0));
    ASSERT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    // The status window names the document as saving and loading do.
    TFrmStatus* Status = StatusWindow();
    ASSERT_NE(Status, nullptr);
    Status->ShowStatus(QLatin1Char('"') + Name + QStringLiteral("\" wird geladen ..."), true);
    const auto* Msg = Status->findChild<QLabel*>(QStringLiteral("TxtMsg"));
    ASSERT_NE(Msg, nullptr);
    EXPECT_TRUE(ShowsAsText(Msg));
    Status->HideStatus();

    ASSERT_TRUE(Main->windowHandle());
    EXPECT_TRUE(Main->windowHandle()->title().endsWith(QStringLiteral(": ") + Name))
        << Main->windowHandle()->title().toStdString();
    const QString Entry = Main->Action(QStringLiteral("MIHistory1"))->text();
    EXPECT_EQ(QKeySequence::mnemonic(Entry), QKeySequence(Qt::ALT | Qt::Key_1));
    EXPECT_TRUE(ShownCaption(Entry).endsWith(QLatin1Char('/') + Name)) << Entry.toStdString();
}
