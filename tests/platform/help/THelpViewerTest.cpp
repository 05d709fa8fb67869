// The help collection that the build makes, read through the help engine:
// every help context of the topic list has its page, topics and keywords
// find their pages, and whatever the collection lacks opens the contents
// page.
#include "common/Screenshot.h"
#include "platform/help/THelpViewer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The contexts and titles of the topic list the collection is built from.
QList<std::pair<int, QString>> Topics()
{
    QList<std::pair<int, QString>> Result;
    QFile File(QStringLiteral(MV_SOURCE_DIR "/help/topics.txt"));
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    for (const QByteArray& Line : File.readAll().split('\n')) {
        const QString Text = QString::fromUtf8(Line);
        const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("^(\\d+)\\|([^|]+)\\|")).match(Text);
        if (M.hasMatch())
            Result.append({M.captured(1).toInt(), M.captured(2)});
    }
    return Result;
}

QString PageText(THelpViewer& Viewer, const QUrl& Url)
{
    return QString::fromUtf8(Viewer.Engine()->fileData(Url));
}

} // namespace

TEST(HelpViewer, EveryContextHasItsPageInTheBuiltCollection)
{
    // The collection is the one the build made; nothing from the settings
    // (there are none in this test's fresh home) names it.
    EXPECT_EQ(HelpCollectionFile(), QStringLiteral(MV_BUILD_HELP_COLLECTION));
    THelpViewer Viewer(HelpCollectionFile());
    ASSERT_TRUE(Viewer.IsLoaded());
    const auto List = Topics();
    ASSERT_GE(List.size(), 40);
    for (const auto& [Context, Title] : List) {
        const QUrl Url = Viewer.ContextUrl(Context);
        ASSERT_FALSE(Url.isEmpty()) << Context;
        EXPECT_TRUE(PageText(Viewer, Url).contains(QStringLiteral("<h1>") + Title.toHtmlEscaped() + QStringLiteral("</h1>")))
            << Context;
    }
    const QString Contents = PageText(Viewer, Viewer.ContentsUrl());
    EXPECT_TRUE(Contents.contains(QStringLiteral("Inhalt der Hilfe")));
    EXPECT_TRUE(Contents.contains(QStringLiteral("kontext-62.html")));
}

TEST(HelpViewer, MissingTopicsOpenTheContentsPage)
{
    THelpViewer Viewer(HelpCollectionFile());
    ASSERT_TRUE(Viewer.IsLoaded());
    EXPECT_TRUE(Viewer.ShowContext(62));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContextUrl(62));
    EXPECT_TRUE(Viewer.isVisible());
    EXPECT_TRUE(Viewer.Browser()->toPlainText().contains(QStringLiteral("Textformatierung")));
    // The table of contents lists every page below the contents page.
    // It is read in the background.
    QHelpContentModel* Model = Viewer.Engine()->contentModel();
    QElapsedTimer Clock;
    Clock.start();
    while ((Model->rowCount() == 0 || Model->isCreatingContents()) && Clock.elapsed() < 20000)
        QTest::qWait(10);
    ASSERT_EQ(Model->rowCount(), 1);
    EXPECT_EQ(Model->rowCount(Model->index(0, 0)), Topics().size());
    SaveScreenshot(&Viewer, QStringLiteral("help-viewer"));

    for (int Missing : {0, -3, 4711}) {
        EXPECT_TRUE(Viewer.ShowContext(Missing));
        EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl()) << Missing;
    }
    // A topic with blanks around it is the page of that name.
    EXPECT_TRUE(Viewer.ShowTopic(QStringLiteral("  kontext-255.html ")));
    EXPECT_TRUE(Viewer.CurrentUrl().path().endsWith(QStringLiteral("/kontext-255.html")));
    EXPECT_TRUE(Viewer.ShowTopic(QStringLiteral("fehlt.html")));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
    EXPECT_TRUE(Viewer.ShowTopic(QStringLiteral("../../etc/passwd")));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
    EXPECT_TRUE(Viewer.ShowKeyword(QStringLiteral("Feldschatten")));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContextUrl(255));
    EXPECT_TRUE(Viewer.ShowKeyword(QStringLiteral("Gibt es nicht")));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
    // The page's link, chosen by keys, leads on inside the collection.
    Viewer.ShowContext(2);
    Viewer.Browser()->setFocus();
    QTest::keyClick(Viewer.Browser(), Qt::Key_Tab);
    QTest::keyClick(Viewer.Browser(), Qt::Key_Return);
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
}

TEST(HelpViewer, WithoutACollectionRequestsDoNothing)
{
    THelpViewer Viewer(QStringLiteral("/nicht/vorhanden/hilfe.qhc"));
    EXPECT_FALSE(Viewer.IsLoaded());
    EXPECT_FALSE(Viewer.ShowContext(62));
    EXPECT_FALSE(Viewer.ShowContents());
    EXPECT_FALSE(Viewer.isVisible());
}
