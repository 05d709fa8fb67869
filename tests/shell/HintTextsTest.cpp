// Hints as the user sees them over the real main window: texts given as a
// key of the hint table and texts with "~" show resolved, "~" as a line
// break, whichever control carries them.
#include "MainWindowFixture.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "foundation/messages/TTextPool.h"
#include "shell/TDataSourcePanel.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolTip>

#include <gtest/gtest.h>

TEST_F(TMainWindowFixture, HintsShowResolvedWithLineBreaks)
{
    // As at program start, the application shows every hint itself.
    ApplyHintSettings();
    ASSERT_TRUE(Main->WasShown());
    TDataSourcePanel* Sources = Main->DataSources();
    struct Case { QWidget* Control; const char* Shown; };
    const Case cases[] = {
        {Sources->BtnKassPraeFirst, "Zeigt das Medium mit der kleinsten Nummer\ninnerhalb des angezeigten Präfix an."},
        {Sources->BtnKassPraeLast, "Zeigt das Medium mit der höchsten Nummer\ninnerhalb des angezeigten Präfix an."},
        {Sources->BtnKassNrNext, "Zeigt das Medium mit der nächst höheren Nummer an."},
        {Sources->BtnDQNeu, "Es wird eine neue Datei mit Medium-Informationen angelegt"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.Control, nullptr);
        // The mouse rests over the control: the platform asks for its hint.
        const QPoint at = c.Control->rect().center();
        QTest::mouseMove(c.Control, at);
        QHelpEvent help(QEvent::ToolTip, at, c.Control->mapToGlobal(at));
        QApplication::sendEvent(c.Control, &help);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.Shown)) << c.Shown;
        EXPECT_FALSE(QToolTip::text().contains(QLatin1Char('~')));
        QToolTip::hideText();
    }
    // A toolbar button of a command whose hint breaks its lines with "~".
    for (QToolBar* bar : Main->findChildren<QToolBar*>())
        for (QAction* action : bar->actions())
            if (action->toolTip().contains(QLatin1Char('~')))
                if (QWidget* button = bar->widgetForAction(action); button && button->isVisible()) {
                    const QPoint at = button->rect().center();
                    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
                    QApplication::sendEvent(button, &help);
                    EXPECT_EQ(QToolTip::text(), HintForDisplay(action->toolTip()));
                    EXPECT_FALSE(QToolTip::text().contains(QLatin1Char('~')));
                    EXPECT_TRUE(QToolTip::text().contains(QLatin1Char('\n')));
                    QToolTip::hideText();
                }
}

TEST_F(TMainWindowFixture, AHintWrittenWithWindowsLineEndsShowsNoEmptyLine)
{
    ApplyHintSettings();
    TFraDlgButtons Bar;
    Bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bar));
    const struct
    {
        QWidget* Control;
        const char* Shown;
    } Cases[] = {
        {Bar.BtnUebernehmen, "Übernehmen und\nFenster schließen"},
        {Bar.BtnVerwerfen, "Verwerfen und\nFenster schließen"},
        {Bar.BtnTopLeft, "Verschiebt das Fenster\nin die entsprechende Ecke"},
    };
    for (const auto& Case : Cases) {
        const QPoint At = Case.Control->rect().center();
        QTest::mouseMove(Case.Control, At);
        QHelpEvent Help(QEvent::ToolTip, At, Case.Control->mapToGlobal(At));
        QApplication::sendEvent(Case.Control, &Help);
        EXPECT_EQ(QToolTip::text(), QString::fromUtf8(Case.Shown));
        QToolTip::hideText();
    }
    // A lone carriage return breaks the line too, "~" as ever.
    EXPECT_EQ(HintForDisplay(QStringLiteral("Einscannen von\rScanner")), QStringLiteral("Einscannen von\nScanner"));
    EXPECT_EQ(HintForDisplay(QStringLiteral("a\r\n\r\nb~c")), QStringLiteral("a\n\nb\nc"));
}
