/*
 * Checks the text labels and the scrolling and expanding boxes by what they show and where they
 * end up. The labels keep their full text and compute the visible one from format, arguments or
 * width, which the tests read back through text() or ShownText(). The boxes are driven by direct
 * calls instead of mouse events, and their callbacks write into local variables that are checked
 * afterwards.
 */
#include "controls/ImageButtons.h"
#include "controls/Labels.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

TEST(Labels, FormatLabelFillsItsFormat)
{
    TFormatLabel label;
    label.SetFormat("Anzahl der gewünschten %s:");
    // Without arguments the raw format is shown, placeholder included.
    EXPECT_EQ(label.text(), "Anzahl der gewünschten %s:");
    label.SetArgs({TFormatArg(QStringLiteral("Etiketten"))});
    EXPECT_EQ(label.text(), "Anzahl der gewünschten Etiketten:");
    label.SetFormat("Seite %d");
    // A string does not fit %d. The label must neither throw nor go blank, and it must not insert
    // the word as if the format were %s.
    label.SetArgs({TFormatArg(QStringLiteral("drei"))});
    EXPECT_NE(label.text(), "Seite drei");
    EXPECT_FALSE(label.text().isEmpty());
}

TEST(Labels, InfoLabelShortensPathsInTheMiddle)
{
    TInfoLabel label;
    label.setText("C:\\Programme\\Varno\\Daten\\Vorlagen\\Hüllen\\Einleger.mvl");
    label.resize(150, 20);
    const QString shown = label.ShownText();
    EXPECT_TRUE(shown.startsWith("C:\\")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\\Einleger.mvl")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
    // The shortened text has to fit the inner width: 150 less the indent on both sides and 4 more
    // pixels.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 150 - 2 * label.Indent() - 4);

    label.setText("Ein ziemlich langer Text, der kein Pfad ist und nicht passt");
    const QString cut = label.ShownText();
    EXPECT_TRUE(cut.startsWith("Ein ziemlich")) << cut.toStdString();
    // Text that is no path loses its end instead of its middle. Either form of the ellipsis is
    // accepted, as it may depend on the font.
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)) || cut.endsWith("...")) << cut.toStdString();
    // A label that sizes itself to its text has no reason to shorten it.
    label.SetAutoSize(true);
    EXPECT_EQ(label.ShownText(), label.text());
}

// Linux paths, absolute and home-relative, keep their first folder and the
// file name and lose the folders between.
TEST(Labels, InfoLabelShortensLinuxPathsKeepingFirstFolderAndFileName)
{
    // Head is the part that must survive at the front. For a home-relative path that is the tilde
    // and the first folder after it.
    const struct
    {
        const char* Path;
        const char* Head;
    } Cases[] = {
        {"/home/anna/MVL-Daten/Layouts/Vorlagen/Hüllen/Einleger.mvl", "/home/"},
        {"~/MVL-Daten/Layouts/Vorlagen/Hüllen/Sammlung/Einleger.mvl", "~/MVL-Daten/"},
        // folders named with characters outside the basic plane lose whole ones
        {"/home/anna/\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606\U0001F607"
         "\U0001F608\U0001F609\U0001F60A\U0001F60B/\U0001F60C\U0001F60D\U0001F60E\U0001F60F/Einleger.mvl",
         "/home/"},
    };
    TInfoLabel label;
    label.resize(220, 20);
    for (const auto& C : Cases) {
        label.setText(QString::fromUtf8(C.Path));
        const QString shown = label.ShownText();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(C.Head))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("/Einleger.mvl")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
        EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 220 - 2 * label.Indent() - 4);
        // Characters outside the basic plane take two QChars, a high surrogate followed by a low
        // one. A unit must be a high surrogate exactly when the next one is a low surrogate, so a
        // cut through the middle of a pair fails here.
        for (qsizetype I = 0; I < shown.size(); ++I)
            EXPECT_EQ(shown[I].isHighSurrogate(), I + 1 < shown.size() && shown[I + 1].isLowSurrogate())
                << "half a character at " << I << " of " << shown.toStdString();
    }
}

TEST(Labels, TextBoxScrollsVerticallyOnly)
{
    TTextBox box;
    box.show();
    // Twenty sentences are far more than the box can show, so the wrapped label grows beyond its
    // height. The width must stay within the box, leaving the horizontal range at 0.
    box.SetText(QString("Ein langer Text, der umbrochen wird. ").repeated(20));
    EXPECT_GT(box.InnerLabel()->height(), box.height());
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(box.horizontalScrollBar()->isVisible());
    EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
}

TEST(Labels, ScrollBoxPansOnlyWithScrollBars)
{
    TVarnScrollBox box;
    box.resize(100, 100);
    auto* content = new QWidget;
    // Content of 80 x 80 fits into the box of 100 x 100. There is nothing to scroll, so BeginPan
    // must not start.
    content->resize(80, 80);
    box.setWidget(content);
    box.show();
    box.BeginPan(nullptr, 50, 50);
    EXPECT_FALSE(box.Panning());

    content->resize(400, 400);
    // The scroll bars get their new ranges through events after the resize, and panning depends on
    // those ranges.
    QApplication::processEvents();
    // Starts at -1, which is no valid position, so a callback that is never called is noticed.
    int vertical = -1;
    box.OnScrollVert = [&](QObject*, TScrollCode, int& Position) { vertical = Position; };
    box.BeginPan(nullptr, 50, 50);
    ASSERT_TRUE(box.Panning());
    // The content follows the pointer, so the bars move the opposite way: from (50, 50) to (30,
    // 20) they go to 50 - 30 = 20 and 50 - 20 = 30.
    box.PanMove(30, 20);
    EXPECT_FALSE(box.PanPicture().isNull());
    box.EndPan(30, 20);
    EXPECT_FALSE(box.Panning());
    EXPECT_EQ(box.horizontalScrollBar()->value(), 20);
    EXPECT_EQ(box.verticalScrollBar()->value(), 30);
    EXPECT_EQ(vertical, 30);
}

TEST(Labels, ExpandBoxTogglesAndClosesFromOutside)
{
    TExpandBox box;
    box.resize(150, 25);
    box.show();
    int opens = 0;
    box.OnOpen = [&](QWidget*) { ++opens; };
    bool drawn = false;
    box.OnDraw = [&](QWidget*, QPainter&, const QRect& Rect) {
        drawn = true;
        // The owner's drawing must stay clear of the 16-pixel button and a gap of 2, so in a box
        // 150 wide it ends at 132 at most.
        EXPECT_LE(Rect.right(), box.width() - 16 - 2);
    };
    box.Button()->Click();
    EXPECT_TRUE(box.Opened());
    EXPECT_EQ(opens, 1);
    // The box and its button toggle the same state. Closing does not call OnOpen, so the count
    // stays at 1.
    box.Click();
    EXPECT_FALSE(box.Opened());
    EXPECT_EQ(opens, 1);
    // Opened again, because CloseIfOutside can show its effect only on an open box. A point inside
    // leaves it open; (500, 500) lies far outside the 150 x 25 box.
    box.Click();
    box.CloseIfOutside(box.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(box.Opened());
    box.CloseIfOutside(box.mapToGlobal(QPoint(500, 500)));
    EXPECT_FALSE(box.Opened());
    // grab() paints the box at once, so OnDraw has run before the check without waiting for a
    // paint event.
    box.grab();
    EXPECT_TRUE(drawn);
    EXPECT_EQ(box.Button()->geometry().width(), 16);
}
