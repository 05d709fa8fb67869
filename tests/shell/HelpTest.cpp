// Help on the main window as the program starts it: F1 on a page of a
// field dialog opens that page's topic of the help collection, whether the
// focus is on a control of the page or on the page tabs; the dialog's help
// button does the same; a page without a topic opens the contents page.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldText.h"
#include "platform/help/THelpViewer.h"

#include <QHelpEngine>
#include <QTabBar>
#include <QTabWidget>

namespace {

using THelpFixture = TFieldPageFixture;

// The first control of a page that takes the focus by the Tab key.
QWidget* FirstControl(QWidget* Page)
{
    for (QWidget* W : Page->findChildren<QWidget*>())
        if ((W->focusPolicy() & Qt::TabFocus) && W->isVisible() && W->isEnabled())
            return W;
    return nullptr;
}

// The title of the help page shown, read through the help engine.
QString ShownTitle()
{
    THelpViewer& Viewer = HelpViewer();
    const QString Page = QString::fromUtf8(Viewer.Engine()->fileData(Viewer.CurrentUrl()));
    const qsizetype From = Page.indexOf(QStringLiteral("<h1>"));
    const qsizetype To = Page.indexOf(QStringLiteral("</h1>"));
    return From >= 0 && To > From ? Page.mid(From + 4, To - From - 4) : QString();
}

void CloseHelp()
{
    HelpViewer().close();
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(THelpFixture, F1OnThreeDialogPagesOpensTheirTopics)
{
    ASSERT_TRUE(HelpViewer().IsLoaded());
    auto Placed = std::make_unique<TFeldText>(Main->CurrentBereich(), View(), 200, 200);
    Placed->SetText(QStringLiteral("Hilfe"));
    Place(std::move(Placed), 500, 200);

    struct TShown
    {
        QUrl Url;
        QString Title;
    };
    QList<TShown> Shown;
    auto Record = [&] {
        EXPECT_TRUE(HelpViewer().isVisible());
        Shown.append({HelpViewer().CurrentUrl(), ShownTitle()});
        CloseHelp();
    };
    bool Done = false;
    WhenDialogShown<TDlgFeldText>(
        [&](TDlgFeldText* Dialog) {
            QTabWidget* Pages = Dialog->PageControl1;
            QTabBar* Tabs = Pages->tabBar();
            // F1 on a control of the page "Textformatierung".
            ShowTab(Pages, TDlgFeldText::pgText);
            QWidget* Control = FirstControl(Pages->currentWidget());
            ASSERT_NE(Control, nullptr);
            Control->setFocus();
            QTest::keyClick(Control, Qt::Key_F1);
            Record();
            // F1 on the tabs while the page "Schrift" shows.
            ShowTab(Pages, TDlgFeldText::pgSchrift);
            Tabs->setFocus();
            QTest::keyClick(Tabs, Qt::Key_F1);
            Record();
            // F1 on a control of the page "Lage + Größe des Feldes".
            ShowTab(Pages, TDlgFeldText::pgLageGroesse);
            Control = FirstControl(Pages->currentWidget());
            ASSERT_NE(Control, nullptr);
            Control->setFocus();
            QTest::keyClick(Control, Qt::Key_F1);
            SaveScreenshot(&HelpViewer(), QStringLiteral("help-from-dialog"));
            Record();
            // The help button on the page "Feldschatten", which has no topic.
            ShowTab(Pages, TDlgFeldText::pgSchatten);
            Click(Dialog->FraDlgButtons->BtnHilfe);
            Record();
            Done = true;
            // The dialog opens next time on the page it was left on: the
            // first, as the other tests expect.
            ShowTab(Pages, TDlgFeldText::pgTextInfos);
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        10000, QStringLiteral("DlgFeldText"));
    ClickAt(400, 300);
    DoubleClickAt(400, 300);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    ASSERT_EQ(Shown.size(), 4);
    EXPECT_EQ(Shown[0].Url, HelpViewer().ContextUrl(62));
    EXPECT_EQ(Shown[0].Title, QStringLiteral("Textformatierung"));
    EXPECT_EQ(Shown[1].Url, HelpViewer().ContextUrl(8));
    EXPECT_EQ(Shown[1].Title, QStringLiteral("Schrift"));
    EXPECT_EQ(Shown[2].Url, HelpViewer().ContextUrl(2));
    EXPECT_EQ(Shown[2].Title, QString::fromUtf8("Lage + Größe des Feldes"));
    EXPECT_EQ(Shown[3].Url, HelpViewer().ContentsUrl());
}

// F1 on the main window itself, which names no topic, opens the contents
// page; the menu item "Inhalt der Hilfe" opens its own page.
TEST_F(THelpFixture, F1OnTheMainWindowOpensTheContents)
{
    Main->activateWindow();
    QTest::keyClick(Main.get(), Qt::Key_F1);
    EXPECT_TRUE(HelpViewer().isVisible());
    EXPECT_EQ(HelpViewer().CurrentUrl(), HelpViewer().ContentsUrl());
    CloseHelp();
    Main->Action(QStringLiteral("MIHilfeInhalt"))->trigger();
    EXPECT_EQ(HelpViewer().CurrentUrl(), HelpViewer().ContextUrl(92));
    CloseHelp();
}
