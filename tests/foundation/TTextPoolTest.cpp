/*
 * Checks how hint keys become the text shown to the user. Resolve rewrites a string in place: a
 * leading # makes it a key to look up, and in other text each ~ becomes a carriage return. An
 * unknown key yields a fixed marker instead of an error. The first test reads the program's shared
 * pool, the second fills its own and then applies the process-wide tooltip settings.
 */
#include "foundation/messages/TTextPool.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>
#include <gtest/gtest.h>

TEST(TTextPool, ResolvesHints)
{
    struct Case { const char* hint; const char* shown; };
    const Case cases[] = {
        {"#KassNeu", "Es wird eine neue Datei mit Medium-Informationen angelegt"},
        {"#kassneu", "Es wird eine neue Datei mit Medium-Informationen angelegt"},
        {"#Zurück", "Aktuelles Fenster verlassen\rZurück zum vorherigen Fenster"},
        {"#NavKasPraeLast", "Zeigt das Medium mit der höchsten Nummer\rinnerhalb des angezeigten Präfix an."},
        {"#Unbekannt", "<\?\?\?>"},
        {"#", "<\?\?\?>"},
        {"Zeile 1~Zeile 2~", "Zeile 1\rZeile 2\r"},
        {"ohne Raute", "ohne Raute"},
        {"", ""},
    };
    for (const Case& c : cases) {
        QString s = QString::fromUtf8(c.hint);
        HintTexts().Resolve(s);
        EXPECT_EQ(s, QString::fromUtf8(c.shown)) << c.hint;
    }
}

TEST(TTextPool, KeepsKeysSortedWithoutRegardToCase)
{
    TTextPool pool;
    // Keys go in unsorted and in mixed case, then are asked for in the opposite case, so both
    // ordering and comparison must ignore case.
    pool.AddText("#b", "B");
    pool.AddText("#A", "A");
    pool.AddText("#c", "C");
    EXPECT_EQ(pool.GetText("#a"), "A");
    EXPECT_EQ(pool.GetText("#B"), "B");
    EXPECT_EQ(pool.GetText("#C"), "C");
    EXPECT_EQ(pool.GetText("#d"), "<\?\?\?>");
    EXPECT_EQ(HintHidePause, 12500);
    ApplyHintSettings();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xE0));
    // A widget's hint is shown through the program's hint step (which gives it the hide pause).
    QWidget widget;
    widget.setToolTip(QStringLiteral("Zeigt Hilfe an"));
    widget.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), widget.mapToGlobal(QPoint(1, 1)));
    EXPECT_TRUE(QApplication::sendEvent(&widget, &help));
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Zeigt Hilfe an"));
    QToolTip::hideText();
}
