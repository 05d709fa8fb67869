#include "controls/ButtonControls.h"
#include "controls/Panels.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Explicitly disabled, not only through a disabled parent.
void Click(QWidget* W, QPoint At)
{
    for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent Event(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Qt::LeftButton,
            Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(W, &Event);
    }
}

void PressSpace(QWidget* W)
{
    for (QEvent::Type Type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent Event(Type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(W, &Event);
    }
}

bool OwnDisabled(const QWidget* W)
{
    return W->testAttribute(Qt::WA_Disabled) && W->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

TEST(TVarnPanel, EnabledReachesEveryChildThroughNestedContainers)
{
    TVarnPanel Panel;
    auto* Edit = new QLineEdit(&Panel);
    auto* Plain = new QWidget(&Panel);
    auto* Deep = new QCheckBox(Plain);
    auto* Inner = new TVarnPanel(&Panel);
    auto* InnerButton = new QPushButton(Inner);
    auto* Group = new TVarnGroupBox(QStringLiteral("Gruppe"), &Panel);
    auto* Radio = new QRadioButton(Group);
    int Changes = 0, InnerChanges = 0, GroupChanges = 0;
    QObject::connect(&Panel, &TCustomVarnPanel::Change, [&] { ++Changes; });
    QObject::connect(Inner, &TCustomVarnPanel::Change, [&] { ++InnerChanges; });
    QObject::connect(Group, &TVarnGroupBox::Change, [&] { ++GroupChanges; });

    Panel.SetEnabled(false);
    EXPECT_FALSE(Panel.Enabled());
    EXPECT_TRUE(Panel.isEnabled()); // the panel's own window keeps the mouse
    EXPECT_TRUE(OwnDisabled(Edit));
    EXPECT_TRUE(OwnDisabled(Plain));
    EXPECT_TRUE(OwnDisabled(Deep));
    EXPECT_FALSE(Inner->Enabled());
    EXPECT_TRUE(Inner->isEnabled());
    EXPECT_TRUE(OwnDisabled(InnerButton));
    EXPECT_FALSE(Group->Enabled());
    EXPECT_TRUE(OwnDisabled(Radio));
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(InnerChanges, 1);
    EXPECT_EQ(GroupChanges, 1);

    // The same value again changes nothing and touches no child.
    Edit->setEnabled(true);
    Panel.SetEnabled(false);
    EXPECT_TRUE(Edit->isEnabled());
    EXPECT_EQ(Changes, 1);

    Panel.SetEnabled(true);
    for (QWidget* W : std::initializer_list<QWidget*>{Edit, Plain, Deep, InnerButton, Radio})
        EXPECT_TRUE(W->isEnabled());
    EXPECT_TRUE(Inner->Enabled());
    EXPECT_EQ(Changes, 2);
}

TEST(TVarnPanel, DisabledPanelStillReportsTheMouse)
{
    TVarnPanel Panel;
    Panel.SetEnabled(false);
    int Enter = 0, Leave = 0;
    QObject::connect(&Panel, &TCustomVarnPanel::MouseEnter, [&] { ++Enter; });
    QObject::connect(&Panel, &TCustomVarnPanel::MouseLeave, [&] { ++Leave; });
    QEnterEvent In(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&Panel, &In);
    QEvent Out(QEvent::Leave);
    QApplication::sendEvent(&Panel, &Out);
    EXPECT_EQ(Enter, 1);
    EXPECT_EQ(Leave, 1);
}

TEST(TVarnPanel, FramesCaptionRectsAndTransparency)
{
    const struct
    {
        TBevelEdges Edges;
        bool Flat;
        TPanelBevel Inner;
        QRect Caption; // of a 40 x 30 panel
    } Cases[] = {
        {AllBevelEdges, false, bvNone, QRect(1, 1, 38, 28)},
        {AllBevelEdges, false, bvLowered, QRect(2, 2, 36, 26)},
        {AllBevelEdges, true, bvLowered, QRect(1, 1, 38, 28)},
        {beLeft | beTop, true, bvNone, QRect(1, 1, 39, 29)},
        {beRight | beBottom, false, bvRaised, QRect(0, 0, 38, 28)},
    };
    for (const auto& C : Cases) {
        TVarnPanel Panel;
        Panel.resize(40, 30);
        Panel.SetBevelEdges(C.Edges);
        Panel.SetFlat(C.Flat);
        Panel.SetBevelInner(C.Inner);
        EXPECT_EQ(Panel.GetCaptionRect(), C.Caption);
    }

    // Flat with two edges: highlight lines on exactly those edges.
    TVarnPanel Flat;
    Flat.resize(40, 30);
    Flat.SetColor(QColor(0, 0, 200));
    Flat.SetBevelEdges(beLeft | beTop);
    Flat.SetFlat(true);
    const QImage Image = Flat.grab().toImage();
    const QColor Light = Flat.palette().color(QPalette::Light);
    EXPECT_EQ(QColor(Image.pixel(0, 15)), Light);
    EXPECT_EQ(QColor(Image.pixel(20, 0)), Light);
    EXPECT_EQ(QColor(Image.pixel(39, 15)), QColor(0, 0, 200));
    EXPECT_EQ(QColor(Image.pixel(20, 29)), QColor(0, 0, 200));

    // A transparent panel fills nothing but still draws its caption.
    QWidget Back;
    Back.resize(60, 40);
    Back.setAutoFillBackground(true);
    QPalette P = Back.palette();
    P.setColor(QPalette::Window, QColor(200, 0, 0));
    Back.setPalette(P);
    auto* Clear = new TVarnPanel(&Back);
    Clear->setGeometry(0, 0, 60, 40);
    Clear->SetBevelOuter(bvNone);
    Clear->SetTransparent(true);
    Clear->SetCaption(QStringLiteral("WWW"));
    const QImage Shot = Back.grab().toImage();
    EXPECT_EQ(QColor(Shot.pixel(2, 2)), QColor(200, 0, 0));
    int Dark = 0;
    for (int X = 0; X < 60; ++X)
        Dark += qRed(Shot.pixel(X, 20)) < 120;
    EXPECT_GT(Dark, 3);

    // ClientIndent 0 or below leaves the children the frame's inside.
    TVarnPanel Indented;
    Indented.SetClientIndent(-5);
    EXPECT_EQ(Indented.contentsMargins(), QMargins(1, 1, 1, 1));
    Indented.SetClientIndent(4);
    EXPECT_EQ(Indented.contentsMargins(), QMargins(5, 5, 5, 5));
}

TEST(TVarnCheckPanel, TheCaptionBoxEnablesTheContents)
{
    TVarnCheckPanel Panel;
    Panel.SetCaption(QStringLiteral("Rahmen"));
    auto* Edit = new QLineEdit(&Panel);
    int Checked = 0;
    QObject::connect(&Panel, &TVarnCheckPanel::CheckedChanged, [&] { ++Checked; });
    EXPECT_TRUE(Panel.Checked());
    EXPECT_EQ(Panel.CheckBox()->text(), "Rahmen");

    Panel.CheckBox()->click(); // unchecks
    EXPECT_FALSE(Panel.Checked());
    EXPECT_FALSE(Panel.Enabled());
    EXPECT_FALSE(Edit->isEnabled());
    EXPECT_TRUE(Panel.CheckBox()->isEnabled());
    EXPECT_EQ(Checked, 1);

    Panel.CheckBox()->click();
    EXPECT_TRUE(Panel.Enabled());
    EXPECT_TRUE(Edit->isEnabled());
    EXPECT_EQ(Checked, 2);

    Panel.SetChecked(false);
    EXPECT_FALSE(Panel.Enabled());
    EXPECT_FALSE(Edit->isEnabled());
    Panel.SetEnabled(true); // unchecked: the contents stay off, the box is usable
    EXPECT_FALSE(Edit->isEnabled());
    EXPECT_TRUE(Panel.CheckBox()->isEnabled());
    Panel.SetEnabled(false);
    EXPECT_FALSE(Panel.CheckBox()->isEnabled());
    Panel.CheckBox()->click(); // a disabled box does nothing
    EXPECT_EQ(Checked, 3);
}

TEST(TDropFilesPanel, FiltersDroppedFilesByExtension)
{
    TDropFilesPanel Panel;
    Panel.SetAllowedFileExt({QStringLiteral("PNG"), QStringLiteral(".Jpg"), QString()});
    EXPECT_EQ(Panel.AllowedFileExt(), QStringList({".png", ".jpg"}));
    int Drops = 0;
    QObject::connect(&Panel, &TDropFilesPanel::DropFiles, [&] { ++Drops; });
    Panel.AcceptFiles({"/x/A.PNG", "/x/a.png.txt", "/x/b.jpg"});
    EXPECT_EQ(Panel.DroppedFiles(), QStringList({"/x/A.PNG", "/x/b.jpg"}));
    EXPECT_EQ(Drops, 1);
    Panel.AcceptFiles({"/x/c.txt"});
    EXPECT_TRUE(Panel.DroppedFiles().isEmpty());
    EXPECT_EQ(Drops, 1);
    Panel.SetAllowedFileExt({});
    EXPECT_TRUE(Panel.ExtensionAllowed("/x/c.txt"));
}

TEST(TRadioGroupBox, ItemIndexFollowsTheTags)
{
    TRadioGroupBox Box;
    QRadioButton* Buttons[3];
    for (int I = 0; I < 3; ++I) {
        Buttons[I] = new QRadioButton(&Box);
        Buttons[I]->setProperty("Tag", I * 5);
    }
    EXPECT_EQ(Box.ItemIndex(), -1);
    Box.SetItemIndex(10);
    EXPECT_TRUE(Buttons[2]->isChecked());
    EXPECT_EQ(Box.ItemIndex(), 10);
    Box.SetItemIndex(7); // no such tag: nothing happens
    EXPECT_EQ(Box.ItemIndex(), 10);
    Box.SetItemIndex(0);
    EXPECT_EQ(Box.ItemIndex(), -1);
    Buttons[0]->setChecked(true);
    EXPECT_EQ(Box.ItemIndex(), 0);
}

TEST(ButtonControls, MultilineCheckBoxClicksAndWraps)
{
    TMultilineCheckBox Box;
    Box.setText(QStringLiteral("Ein sehr langer Text, der in dieser schmalen Breite auf mehrere Zeilen umbrechen muss"));
    Box.resize(120, 20);
    EXPECT_GT(Box.heightForWidth(120), 2 * Box.fontMetrics().height());
    Box.setText(QStringLiteral("Zeile 1\nZeile 2"));
    EXPECT_GT(Box.heightForWidth(400), Box.fontMetrics().height() * 2 - 2);

    int Clicks = 0;
    QObject::connect(&Box, &QCheckBox::clicked, [&] { ++Clicks; });
    Box.SetChecked(true);
    EXPECT_TRUE(Box.isChecked());
    EXPECT_EQ(Clicks, 0);
    Click(&Box, QPoint(5, 5));
    EXPECT_FALSE(Box.isChecked());
    EXPECT_EQ(Clicks, 1);
    Box.SetDontUncheck(true);
    Click(&Box, QPoint(5, 5));
    PressSpace(&Box);
    EXPECT_FALSE(Box.isChecked());
    EXPECT_EQ(Clicks, 1);
}

TEST(ButtonControls, HintHandlerRewritesTheHint)
{
    TMyCheckBox Box(QStringLiteral("Option"));
    Box.setToolTip(QStringLiteral("#Hinweis"));
    QString Seen;
    Box.OnGetHintStr = [&](QWidget*, QString& Hint) {
        Seen = Hint;
        Hint = QStringLiteral("Aufgelöster Hinweis");
    };
    Box.show();
    QHelpEvent Help(QEvent::ToolTip, QPoint(2, 2), Box.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&Box, &Help);
    EXPECT_EQ(Seen, "#Hinweis");
    EXPECT_EQ(QToolTip::text(), "Aufgelöster Hinweis");
    QToolTip::hideText();
}

TEST(ButtonControls, PromptShowsWhileEmptyAndUnfocused)
{
    QWidget Form;
    auto* Edit = new TPromptEdit(&Form);
    auto* Other = new QLineEdit(&Form);
    Other->move(0, 40);
    Edit->resize(200, 24);
    Edit->SetPrompt(QStringLiteral("Geben Sie hier den Text ein."));
    Form.show();
    QApplication::setActiveWindow(&Form);
    Other->setFocus();
    EXPECT_TRUE(Edit->ShowPrompt());
    auto GreyPixels = [&] {
        const QImage Image = Edit->grab().toImage();
        int Count = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                const QColor C(Image.pixel(X, Y));
                Count += C.red() > 90 && C.red() < 200 && qAbs(C.red() - C.blue()) < 10;
            }
        return Count;
    };
    EXPECT_GT(GreyPixels(), 20);

    Edit->setFocus();
    if (Edit->hasFocus()) {
        EXPECT_FALSE(Edit->ShowPrompt());
        Edit->SetPromptFocused(true);
        EXPECT_TRUE(Edit->ShowPrompt());
    }
    Edit->setText(QStringLiteral("x"));
    EXPECT_FALSE(Edit->ShowPrompt());
    Edit->clear();
    EXPECT_TRUE(Edit->ShowPrompt());

    TPromptMemo Memo;
    Memo.SetAlignment(taCenter);
    Memo.SetPrompt(QStringLiteral("Notizen"));
    EXPECT_TRUE(Memo.ShowPrompt());
    Memo.setPlainText(QStringLiteral("Text"));
    EXPECT_FALSE(Memo.ShowPrompt());
}
