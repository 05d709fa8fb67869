// Text from outside shown as text: labels, tool tips (of widgets and of
// items, through the program's hint step), window titles and captions show
// names full of markup, placeholders and "&" exactly as they are written.
#include "common/ShownAsText.h"
#include "foundation/messages/TTextPool.h"
#include "foundation/runtime/OutsideText.h"

#include <QKeySequence>
#include <QListWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Names as outside sources give them.
const QString OutsideNames[] = {
    NestedTables(20),
    QStringLiteral("<img src=file:///dev/zero>"),
    QStringLiteral("&lt;b&gt;fett&lt;/b&gt; & Co ~ [*]"),
    QStringLiteral("#Ende"),
    QStringLiteral("Zeile 1\nZeile  2 <b>"),
};

} // namespace

TEST(OutsideText, LabelsTipsTitlesAndCaptionsShowTheNameAsItIs)
{
    for (const QString& Name : OutsideNames) {
        const std::string Case = Name.toStdString();
        QLabel Label(QStringLiteral("vorher"));
        SetPlainText(&Label, Name);
        EXPECT_TRUE(ShowsAsText(&Label)) << Case;
        EXPECT_EQ(Label.text(), Name) << Case;
        std::unique_ptr<QLabel> Made(NewPlainLabel(Name));
        EXPECT_EQ(Made->textFormat(), Qt::PlainText) << Case;

        const QString Tip = ToolTipHtml(Name);
        EXPECT_TRUE(IsToolTipHtml(Tip)) << Case;
        EXPECT_TRUE(Qt::mightBeRichText(Tip)) << Case;
        EXPECT_EQ(ShownTipText(Tip), Name) << Case;
        EXPECT_EQ(ShownToolTip(Tip), Tip) << Case;
        EXPECT_EQ(ShownTipText(ShownToolTip(Name)), Name) << Case;

        // The title the window system gets, the shortcut a caption marks.
        QWidget Window;
        Window.setWindowTitle(TitleText(Name));
        Window.winId();
        ASSERT_TRUE(Window.windowHandle());
        EXPECT_EQ(Window.windowHandle()->title(), Name) << Case;
        EXPECT_TRUE(QKeySequence::mnemonic(CaptionText(Name)).isEmpty()) << Case;
    }
    // A tip that only looks like the escaped form is none.
    const QString Tip = ToolTipHtml(QStringLiteral("x"));
    const QString Head = Tip.left(Tip.indexOf(QLatin1Char('x')));
    EXPECT_FALSE(IsToolTipHtml(Head + NestedTables(3) + QStringLiteral("</p>")));
    EXPECT_FALSE(IsToolTipHtml(Head + QStringLiteral("x")));
    EXPECT_EQ(ToolTipHtml(QString()), QString());
    // A hint of the program's own stays the plain text it is.
    EXPECT_EQ(ShownToolTip(QStringLiteral("Zeigt Hilfe an")), QStringLiteral("Zeigt Hilfe an"));
}

TEST(OutsideText, LabelsLeftToQtsGuessShowPlainTextOnceShown)
{
    KeepLabelsPlain();
    for (const QString& Name : OutsideNames) {
        QLabel Label(Name);
        Label.show();
        EXPECT_EQ(Label.textFormat(), Qt::PlainText) << Name.toStdString();
        EXPECT_EQ(Label.text(), Name);
    }
    // A label given rich text of the program's own keeps it.
    QLabel Rich(QStringLiteral("<b>fett</b>"));
    Rich.setTextFormat(Qt::RichText);
    Rich.show();
    EXPECT_EQ(Rich.textFormat(), Qt::RichText);
    // So does the tool tip's own label, which shows the escaped tips.
    QWidget Owner;
    Owner.show();
    QToolTip::showText(Owner.mapToGlobal(QPoint(1, 1)), ToolTipHtml(NestedTables(5)), &Owner);
    QLabel* TipLabel = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W->inherits("QTipLabel") && W->isVisible())
            TipLabel = qobject_cast<QLabel*>(W);
    ASSERT_NE(TipLabel, nullptr);
    EXPECT_NE(TipLabel->textFormat(), Qt::PlainText);
    QToolTip::hideText();
}

// Every tool tip goes through the program's hint step: a name set as a
// widget's or an item's tip shows as it is, never as markup nor as the key
// of a hint text.
TEST(OutsideText, TheHintStepShowsTipsOfWidgetsAndItemsAsTheyAre)
{
    ApplyHintSettings();
    QWidget Window;
    Window.resize(300, 200);
    QWidget Control(&Window);
    Control.setGeometry(0, 0, 100, 40);
    QListWidget List(&Window);
    List.setGeometry(0, 50, 300, 150);
    auto* Item = new QListWidgetItem(QStringLiteral("Zeile"), &List);
    Window.show();
    QApplication::processEvents();
    for (const QString& Name : OutsideNames) {
        const std::string Case = Name.toStdString();
        // Set as the escaped form, a name is never taken as a hint key.
        Control.setToolTip(ToolTipHtml(Name));
        EXPECT_EQ(ShownTipText(TipShownOver(&Control, QPoint(5, 5))), Name) << Case;
        // Set as it is, a name that Qt would take for markup is escaped.
        Control.setToolTip(Name);
        if (!Name.startsWith(QLatin1Char('#')) && !Name.contains(QLatin1Char('~'))) {
            EXPECT_EQ(ShownTipText(TipShownOver(&Control, QPoint(5, 5))), Name) << Case;
        }
        Item->setToolTip(Name);
        EXPECT_EQ(ShownTipText(TipShownOver(List.viewport(), List.visualItemRect(Item).center())), Name) << Case;
    }
}
