// Every text of the field dialogs and of the program's other dialogs fits
// the control that shows it: each page of each dialog is shown, and every
// label, button, group title and tab is measured with its own font against
// the room it gets; no two controls side by side overlap, and no label shows
// an "&" meant as an underlined letter. The same walk runs again in a
// program scaled to 150 %, as a screen of that scale shows it.
#include "MainWindowFixture.h"
#include "TabPageWalk.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/ShownAsText.h"
#include "controls/Labels.h"
#include "controls/NumInputs.h"
#include "controls/TVarnSaveDialog.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "fills/TFillInfo.h"
#include "foundation/settings/SettingsStore.h"
#include "shell/TDlgBlattTypen.h"
#include "shell/TDlgLayoutBlatt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <set>

#include <gtest/gtest.h>

namespace {

// The text a control shows: mnemonic markers of a control that has them
// gone, "&&" as "&".
QString ShownText(const QString& Text, bool Mnemonics)
{
    return Mnemonics ? ShownCaption(Text) : Text;
}

// The width of the widest line of Text in Metrics.
int TextWidth(const QFontMetrics& Metrics, const QString& Text)
{
    int Widest = 0;
    for (const QString& Line : QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
        Widest = std::max(Widest, Metrics.horizontalAdvance(Line));
    return Widest;
}

int LineCount(const QString& Text)
{
    return int(QString(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).count(QLatin1Char('\n'))) + 1;
}

QString Name(const QWidget* W)
{
    return QString::fromLatin1(W->metaObject()->className()) + QLatin1Char(' ') + W->objectName();
}

// The faults found in a window, each named once.
struct TFindings
{
    std::set<std::string> Faults;
    void Add(const QString& Where, const QWidget* W, const QString& What)
    {
        Faults.insert((Where + QStringLiteral(": ") + Name(W) + QStringLiteral(": ") + What).toStdString());
    }
};

void CheckLabel(const QString& Where, QLabel* Label, TFindings& Found)
{
    const QString Text = Label->text();
    if (Text.isEmpty() || !Label->pixmap().isNull() || Label->textFormat() == Qt::RichText ||
        (Label->textFormat() == Qt::AutoText && Qt::mightBeRichText(Text)))
        return;
    if (Label->textFormat() != Qt::PlainText && !Label->buddy() &&
        Text.contains(QRegularExpression(QStringLiteral("&[^&\\s]"))))
        Found.Add(Where, Label, QStringLiteral("shows \"&\" of \"%1\" (a label without its input)").arg(Text));
    if (auto* Info = qobject_cast<TInfoLabel*>(Label)) {
        if (!Info->AutoSize() && Info->ShownText() != Text)
            Found.Add(Where, Label, QStringLiteral("\"%1\" is shortened to \"%2\"").arg(Text, Info->ShownText()));
        return;
    }
    const QString Shown = ShownText(Text, Label->buddy() != nullptr && Label->textFormat() != Qt::PlainText);
    const QRect Room = Label->contentsRect().adjusted(Label->margin(), Label->margin(), -Label->margin(),
                                                      -Label->margin());
    const QFontMetrics Metrics = Label->fontMetrics();
    if (Label->wordWrap()) {
        if (Label->heightForWidth(Label->width()) > Label->height() + 1)
            Found.Add(Where, Label,
                      QStringLiteral("\"%1\" needs %2 pixels in height, has %3")
                          .arg(Text)
                          .arg(Label->heightForWidth(Label->width()))
                          .arg(Label->height()));
        return;
    }
    const int Width = TextWidth(Metrics, Shown);
    const int Height = LineCount(Shown) * Metrics.height();
    if (Width > Room.width() || Height > Room.height() + 1)
        Found.Add(Where, Label,
                  QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
                      .arg(Text)
                      .arg(Width)
                      .arg(Height)
                      .arg(Room.width())
                      .arg(Room.height()));
}

void CheckButton(const QString& Where, QAbstractButton* Button, TFindings& Found)
{
    const QString Shown = ShownText(Button->text(), true);
    if (Shown.trimmed().isEmpty())
        return;
    const QFontMetrics Metrics = Button->fontMetrics();
    const int Width = TextWidth(Metrics, Shown) + (Button->icon().isNull() ? 0 : Button->iconSize().width() + 4);
    QStyleOptionButton Option;
    Option.initFrom(Button);
    Option.text = Button->text();
    Option.icon = Button->icon();
    Option.iconSize = Button->iconSize();
    int Room = Button->width();
    if (qobject_cast<QCheckBox*>(Button))
        Room = Button->style()->subElementRect(QStyle::SE_CheckBoxContents, &Option, Button).width();
    else if (qobject_cast<QRadioButton*>(Button))
        Room = Button->style()->subElementRect(QStyle::SE_RadioButtonContents, &Option, Button).width();
    else if (qobject_cast<QPushButton*>(Button))
        Room = Button->style()->subElementRect(QStyle::SE_PushButtonContents, &Option, Button).width();
    else if (qobject_cast<QToolButton*>(Button))
        Room = Button->width() - 4;
    if (Width > Room)
        Found.Add(Where, Button,
                  QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(Button->text()).arg(Width).arg(Room));
    const int Height = LineCount(Shown) * Metrics.height();
    if (Height > Button->height() + 1)
        Found.Add(Where, Button,
                  QStringLiteral("\"%1\" needs %2 pixels in height, has %3")
                      .arg(Button->text())
                      .arg(Height)
                      .arg(Button->height()));
}

void CheckGroupTitle(const QString& Where, QGroupBox* Group, TFindings& Found)
{
    const QString Shown = ShownText(Group->title(), true).trimmed();
    if (Shown.isEmpty())
        return;
    int Width = Group->fontMetrics().horizontalAdvance(Shown) + 2 * 8;
    if (Group->isCheckable())
        Width += Group->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                 Group->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    if (Width > Group->width())
        Found.Add(Where, Group,
                  QStringLiteral("title \"%1\" needs %2 pixels, has %3").arg(Group->title()).arg(Width).arg(Group->width()));
}

void CheckTabs(const QString& Where, QTabBar* Bar, TFindings& Found)
{
    for (QToolButton* Arrow : Bar->findChildren<QToolButton*>())
        if (Arrow->isVisible()) {
            Found.Add(Where, Bar, QStringLiteral("tabs hide behind scroll arrows"));
            break;
        }
    for (int I = 0; I < Bar->count(); ++I) {
        if (!Bar->isTabVisible(I))
            continue;
        const QRect Tab = Bar->tabRect(I);
        const int Width = Bar->fontMetrics().horizontalAdvance(ShownText(Bar->tabText(I), true));
        if (Tab.right() >= Bar->width() || Tab.left() < 0 || Width > Tab.width())
            Found.Add(Where, Bar, QStringLiteral("tab \"%1\" is cut").arg(Bar->tabText(I)));
    }
}

// Controls that show a text or take a value; two of them with one parent
// never overlap.
bool IsLeafControl(const QWidget* W)
{
    return qobject_cast<const QLabel*>(W) || qobject_cast<const QAbstractButton*>(W) ||
           qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const TCustomInput*>(W) ||
           qobject_cast<const QComboBox*>(W) || qobject_cast<const QLineEdit*>(W);
}

void CheckOverlaps(const QString& Where, QWidget* Parent, TFindings& Found)
{
    std::vector<QWidget*> Leaves;
    for (QObject* Child : Parent->children()) {
        auto* W = qobject_cast<QWidget*>(Child);
        if (W && !W->isWindow() && W->isVisible() && IsLeafControl(W) && !W->size().isEmpty())
            Leaves.push_back(W);
    }
    for (size_t I = 0; I < Leaves.size(); ++I)
        for (size_t J = I + 1; J < Leaves.size(); ++J)
            if (Leaves[I]->geometry().intersects(Leaves[J]->geometry()))
                Found.Add(Where, Leaves[I], QStringLiteral("overlaps %1").arg(Name(Leaves[J])));
}

// Checks every shown control of Window below Scope.
void CheckShown(const QString& Where, QWidget* Window, QWidget* Scope, TFindings& Found)
{
    QApplication::processEvents();
    QList<QWidget*> All = Scope->findChildren<QWidget*>();
    All.prepend(Scope);
    for (QWidget* W : All) {
        if (W->window() != Window || !W->isVisible() || W->size().isEmpty())
            continue;
        // Parts of Qt's own composite controls are Qt's; a tab widget's bar
        // shows the dialog's page names.
        if (W->objectName().startsWith(QLatin1String("qt_")) && !qobject_cast<QTabBar*>(W))
            continue;
        if (auto* Label = qobject_cast<QLabel*>(W))
            CheckLabel(Where, Label, Found);
        else if (auto* Button = qobject_cast<QAbstractButton*>(W))
            CheckButton(Where, Button, Found);
        else if (auto* Group = qobject_cast<QGroupBox*>(W))
            CheckGroupTitle(Where, Group, Found);
        else if (auto* Bar = qobject_cast<QTabBar*>(W))
            CheckTabs(Where, Bar, Found);
        if (!qobject_cast<QTabBar*>(W))
            CheckOverlaps(Where, W, Found);
    }
}

// With MV_SCREENSHOT_DIR set, a picture of the window as it shows now,
// named after the page ("-150" added in the scaled run).
void SaveShot(const QString& Where, QWidget* Window)
{
    const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
    if (Folder.isEmpty())
        return;
    const QString Scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral("-150") : QString();
    QString File = Where;
    File.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
    Window->grab().save(QDir(Folder).filePath(File + Scale + QStringLiteral(".png")));
}

// Shows every page of every tab widget of the window (below Scope) and
// checks the window on each.
void WalkWindow(const QString& Where, QWidget* Window, TFindings& Found, QWidget* Scope = nullptr)
{
    const TDeclineOthers Decline(Window);
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
    QWidget* Checked = Scope ? Scope : Window;
    WalkTabPages(Checked, [&](QWidget*, const QStringList& Tabs, QTabBar*) {
        const QString Page = (QStringList{Where} + Tabs).join(QStringLiteral(" / "));
        CheckShown(Page, Window, Checked, Found);
        SaveShot(Page, Window);
    });
}

void Report(const TFindings& Found)
{
    for (const std::string& Fault : Found.Faults)
        ADD_FAILURE() << Fault;
}

struct TDialogTextsFit : TMainWindowFixture
{
};

} // namespace

TEST_F(TDialogTextsFit, EveryFieldDialogPage)
{
    RegisterFeldKindsAndDialogs();
    TAreaFieldScene Scene;
    TFindings Found;
    for (const TFeldKindCase& Case : FeldKindsWithDialog()) {
        SCOPED_TRACE(Case.Name);
        TFeldBasis* Feld = AddRealFeld(Scene, Case.Kind);
        ASSERT_NE(Feld, nullptr);
        const TFeldDialogEntry* Entry = FindFeldDialog(Case.Kind);
        ASSERT_NE(Entry, nullptr);
        bool Walked = false;
        WhenShown([&](QDialog* D) {
            WalkWindow(QString::fromLatin1(Case.Name), D, Found);
            Walked = true;
            // The dialog remembers its page for the next opening: the first.
            if (auto* Dialog = qobject_cast<TFeldDialog*>(D))
                Dialog->SelectPage(0);
            D->done(7);
        });
        Entry->Execute(Feld, &Scene.View, 0);
        EXPECT_TRUE(Walked);
    }
    Report(Found);
}

TEST_F(TDialogTextsFit, TheProgramsOtherDialogs)
{
    TFindings Found;
    UseKinds({skInlay});
    // The sheet layout dialog, and the sheet types dialog from its "Neu".
    bool Layout = false, Types = false;
    WhenShown([&](QDialog* D) {
        WalkWindow(QStringLiteral("Blattlayout"), D, Found);
        Layout = true;
        auto* Sheet = qobject_cast<TDlgLayoutBlatt*>(D);
        WhenShown(
            [&](QDialog* T) {
                WalkWindow(QStringLiteral("Blatttypen"), T, Found);
                Types = true;
                T->done(QDialog::Rejected);
            },
            5000, D);
        if (Sheet)
            QTest::mouseClick(Sheet->BtnNeu, Qt::LeftButton);
        RunUntil([&] { return Types; });
        D->done(QDialog::Rejected);
    });
    Main->Action(QStringLiteral("AcLayoutBlatt"))->trigger();
    EXPECT_TRUE(Layout);
    EXPECT_TRUE(Types);

    // The backup dialog with all its pages.
    bool Backup = false;
    WhenShown([&](QDialog* D) {
        WalkWindow(QStringLiteral("Datensicherung"), D, Found);
        Backup = true;
        D->done(QDialog::Rejected);
    });
    Main->Action(QStringLiteral("MIDatensicherung"))->trigger();
    EXPECT_TRUE(Backup);

    // The fill dialog with every fill and pattern page.
    const auto Fill = TFillInfo::CreateBlend(4, 0xFF2040C0u, 0xFFFFFFFFu, true, 1);
    bool Filled = false;
    WhenShown([&](QDialog* D) {
        WalkWindow(QStringLiteral("Fuellung"), D, Found);
        Filled = true;
        D->done(QDialog::Rejected);
    });
    TDlgFuellung::Execute(*Fill, nullptr, Main.get());
    EXPECT_TRUE(Filled);

    // The picture save dialog's quality panel with JPEG chosen.
    TVarnSaveDialog Save(Main.get());
    Save.SetFilter(QStringLiteral("Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|"
                                  "JPEG-Grafikdatei (*.jpg)|*.jpg"));
    Save.show();
    Save.SetFilterIndex(3);
    WalkWindow(QStringLiteral("Bild speichern"), &Save, Found, Save.PnlJpeg);
    Save.hide();
    Report(Found);
}

// The same walks in a program scaled to 150 %: this test binary once more,
// with Qt's scale factor, as a screen of that scale runs the program.
TEST(DialogTextsFitScaled, AtOneHundredAndFiftyPercent)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "already scaled";
    QProcess Run;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    Run.setProcessEnvironment(Environment);
    Run.setProcessChannelMode(QProcess::MergedChannels);
    Run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TDialogTextsFit.*")});
    ASSERT_TRUE(Run.waitForFinished(600000));
    const QString Output = QString::fromLocal8Bit(Run.readAll());
    EXPECT_EQ(Run.exitCode(), 0) << Output.toStdString();
    EXPECT_TRUE(Output.contains(QStringLiteral("[  PASSED  ]")) && !Output.contains(QStringLiteral("[  FAILED  ]")))
        << Output.toStdString();
}
