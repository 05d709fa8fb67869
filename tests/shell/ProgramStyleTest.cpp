// The program's style draws group boxes and the buttons of menu bars, tool
// bars and docked windows as the platform's Fusion style does.
#include "shell/TProgramStyle.h"

#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A panel of group boxes of every kind, drawn in Style.
QImage GroupBoxes(QStyle* Style)
{
    QWidget Panel;
    auto* Layout = new QVBoxLayout(&Panel);
    auto* Titled = new QGroupBox(QStringLiteral("Blattart"));
    auto* Untitled = new QGroupBox;
    auto* Checkable = new QGroupBox(QStringLiteral("Linien"));
    Checkable->setCheckable(true);
    auto* Flat = new QGroupBox(QStringLiteral("Flach"));
    Flat->setFlat(true);
    // Each box gets the same contents, so the boxes differ only in title, check box and flatness.
    for (QGroupBox* Box : {Titled, Untitled, Checkable, Flat}) {
        auto* Inner = new QVBoxLayout(Box);
        Inner->addWidget(new QLabel(QStringLiteral("Inhalt")));
        Inner->addWidget(new QCheckBox(QStringLiteral("Option")));
        Layout->addWidget(Box);
    }
    // QWidget::setStyle does not reach child widgets, so every descendant is set by itself; Panel
    // is not among its own children and follows separately.
    for (QWidget* W : Panel.findChildren<QWidget*>())
        W->setStyle(Style);
    Panel.setStyle(Style);
    // A fixed size gives both drawings the same dimensions, without which the images could not
    // compare equal.
    Panel.resize(260, 420);
    return Panel.grab().toImage();
}

} // namespace

TEST(ProgramStyle, DrawsGroupBoxesAsTheFusionStyle)
{
    // Owned here because setStyle takes no ownership; the style must live until GroupBoxes
    // returns.
    std::unique_ptr<QStyle> Fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    TProgramStyle Program(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage Expected = GroupBoxes(Fusion.get());
    const QImage Drawn = GroupBoxes(&Program);
    // Two null images compare equal, so without this check a failed grab on both sides would pass.
    ASSERT_FALSE(Expected.isNull());
    EXPECT_EQ(Drawn, Expected);
}

TEST(ProgramStyle, GivesTheButtonsOfBarsAndDocksTheirPictures)
{
    TProgramStyle Program(QStyleFactory::create(QStringLiteral("Fusion")));
    for (QStyle::StandardPixmap Sp :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_TitleBarCloseButton, QStyle::SP_TitleBarNormalButton, QStyle::SP_DockWidgetCloseButton}) {
        const QIcon Icon = Program.standardIcon(Sp);
        const QImage Picture = Icon.pixmap(16, 16).toImage();
        ASSERT_FALSE(Picture.isNull()) << Sp;
        // A picture that is not null can still be fully transparent, which would leave the button
        // blank. One pixel with alpha above 0 is enough, and both loops stop there. The bounds
        // come from the picture, as an icon may return a size other than the 16 x 16 asked for.
        bool Drawn = false;
        for (int Y = 0; Y < Picture.height() && !Drawn; ++Y)
            for (int X = 0; X < Picture.width() && !Drawn; ++X)
                Drawn = qAlpha(Picture.pixel(X, Y)) > 0;
        EXPECT_TRUE(Drawn) << Sp;
    }
}
