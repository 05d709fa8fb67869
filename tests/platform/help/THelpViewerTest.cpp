// The help collection that the build makes, read through the help engine:
// every help context the program's code uses has its own German page, every
// page of the topic list is in the collection, topics and keywords find their
// pages, and whatever the collection lacks opens the contents page.
#include "common/Screenshot.h"
#include "platform/help/THelpViewer.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QGuiApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <set>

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

// ---------------------------------------------------------------------------
// The help contexts of the program's sources

// The source without its comments; string and character literals stay.
QString WithoutComments(const QString& Text)
{
    QString Out;
    Out.reserve(Text.size());
    for (qsizetype I = 0; I < Text.size();) {
        const QChar C = Text[I];
        if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
            qsizetype J = I + 1;
            while (J < Text.size() && Text[J] != C)
                J += Text[J] == QLatin1Char('\\') ? 2 : 1;
            Out += Text.mid(I, J + 1 - I);
            I = J + 1;
        } else if (Text.mid(I, 2) == QLatin1String("//")) {
            I = Text.indexOf(QLatin1Char('\n'), I);
            if (I < 0)
                break;
        } else if (Text.mid(I, 2) == QLatin1String("/*")) {
            I = Text.indexOf(QLatin1String("*/"), I + 2);
            if (I < 0)
                break;
            I += 2;
        } else {
            Out += C;
            ++I;
        }
    }
    return Out;
}

// The arguments of the call whose "(" is at Open, split at the commas that
// stand outside brackets and literals.
QStringList Arguments(const QString& Text, qsizetype Open)
{
    QStringList Args;
    QString Current;
    int Depth = 0;
    for (qsizetype I = Open + 1; I < Text.size(); ++I) {
        const QChar C = Text[I];
        if (C == QLatin1Char('"') || C == QLatin1Char('\'')) {
            qsizetype J = I + 1;
            while (J < Text.size() && Text[J] != C)
                J += Text[J] == QLatin1Char('\\') ? 2 : 1;
            Current += Text.mid(I, J + 1 - I);
            I = J;
            continue;
        }
        if (QStringLiteral("([{").contains(C))
            ++Depth;
        if (QStringLiteral(")]}").contains(C)) {
            if (Depth == 0) {
                Args << Current.trimmed();
                return Args;
            }
            --Depth;
        }
        if (C == QLatin1Char(',') && Depth == 0) {
            Args << Current.trimmed();
            Current.clear();
        } else {
            Current += C;
        }
    }
    return Args;
}

// The values an expression can take where a help context is set: numbers,
// both branches of a choice, named constants and the entries of constant
// tables of the same file. A context handed on from elsewhere (a parameter,
// a property read back) gives nothing here: its origin is a site of its own.
QList<int> ContextValues(QString Expr, const QString& File)
{
    Expr = Expr.trimmed();
    // A choice at the outermost level: both branches.
    int Depth = 0;
    qsizetype Question = -1, Colon = -1;
    for (qsizetype I = 0; I < Expr.size(); ++I) {
        const QChar C = Expr[I];
        if (QStringLiteral("([{").contains(C))
            ++Depth;
        else if (QStringLiteral(")]}").contains(C))
            --Depth;
        else if (Depth == 0 && C == QLatin1Char('?') && Question < 0)
            Question = I;
        else if (Depth == 0 && C == QLatin1Char(':') && Question >= 0 && Expr.mid(I - 1, 3).count(QLatin1Char(':')) == 1)
            Colon = I;
    }
    if (Question >= 0 && Colon > Question)
        return ContextValues(Expr.mid(Question + 1, Colon - Question - 1), File)
               + ContextValues(Expr.mid(Colon + 1), File);
    bool Number = false;
    const int Value = Expr.toInt(&Number);
    if (Number)
        return {Value};
    // A named constant or a constant table (also of records) of the file.
    const QRegularExpressionMatch Name = QRegularExpression(QStringLiteral("^([A-Za-z_]\\w*)")).match(Expr);
    if (!Name.hasMatch())
        return {};
    const QRegularExpression Definition(
        QStringLiteral("\\b(?:constexpr|const)\\b[^;={}()]*\\b%1\\s*(\\[[^\\]]*\\])?\\s*=\\s*").arg(Name.captured(1)));
    const QRegularExpressionMatch Def = Definition.match(File);
    if (!Def.hasMatch())
        return {};
    QList<int> Values;
    if (Def.captured(1).isEmpty()) {
        const QString Init = File.mid(Def.capturedEnd()).section(QLatin1Char(';'), 0, 0);
        bool Ok = false;
        const int V = Init.trimmed().toInt(&Ok);
        if (Ok)
            Values << V;
        return Values;
    }
    // Every number of the table's braces, outside its texts.
    QString Init = Arguments(File, Def.capturedEnd() - 1 + File.mid(Def.capturedEnd() - 1).indexOf(QLatin1Char('{')))
                       .join(QLatin1Char(','));
    Init.remove(QRegularExpression(QStringLiteral("\"(?:[^\"\\\\]|\\\\.)*\"")));
    for (const QRegularExpressionMatch& M : QRegularExpression(QStringLiteral("\\b\\d+\\b")).globalMatch(Init))
        Values << M.captured().toInt();
    return Values;
}

// Every help context of the sources below src/, with a place that uses it:
// the help contexts set on windows, pages and controls, the pages' help
// contexts of field dialogs, the help buttons of record dialogs and
// messages, the help requests, and the help contexts given as default
// arguments.
std::map<int, QString> CodeContexts()
{
    std::map<int, QString> Found;
    // The call, and which argument of how many holds the context.
    const struct
    {
        const char* Call;
        int Count, Index;
    } Sites[] = {
        {"setProperty", 2, 1},       {"ShowHelpContext", 1, 0},        {"AddPage", 3, 2},
        {"SetPageHelpContext", 2, 1}, {"MakeRecordDialogButtons", 2, 1}, {"AddFramePages", 4, 3},
        {"SetHelpContext", 2, 1},
    };
    QDirIterator It(QStringLiteral(MV_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Path = It.next();
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::ReadOnly));
        const QString Text = WithoutComments(QString::fromUtf8(F.readAll()));
        const QString Where = Path.mid(QStringLiteral(MV_SOURCE_DIR "/").size());
        auto Take = [&](const QString& Expr) {
            for (int Context : ContextValues(Expr, Text))
                if (Context != 0)
                    Found.emplace(Context, Where);
        };
        for (const auto& Site : Sites) {
            const QRegularExpression Call(QStringLiteral("\\b%1\\s*\\(").arg(QLatin1String(Site.Call)));
            for (const QRegularExpressionMatch& M : Call.globalMatch(Text)) {
                const QStringList Args = Arguments(Text, M.capturedEnd() - 1);
                if (Args.size() != Site.Count)
                    continue;
                if (QLatin1String(Site.Call) == QLatin1String("setProperty")
                    && Args[0] != QLatin1String("\"HelpContext\"") && Args[0] != QLatin1String("HelpContextProperty"))
                    continue;
                Take(Args[Site.Index]);
            }
        }
        // A message's help button, and contexts given as default values.
        for (const QRegularExpressionMatch& M :
             QRegularExpression(QStringLiteral("(?:\\.|->)HelpContext\\s*=\\s*([^;]+);")).globalMatch(Text))
            Take(M.captured(1));
        for (const QRegularExpressionMatch& M :
             QRegularExpression(QStringLiteral("\\bint\\s+\\w*Help(?!er)\\w*\\s*=\\s*(\\d+)")).globalMatch(Text))
            Take(M.captured(1));
    }
    return Found;
}

} // namespace

// Every help context that the code sets or asks for opens a page of its own,
// written in German; the pages of the topic list are all in the collection.
TEST(HelpViewer, EveryContextOfTheCodeHasItsOwnGermanPage)
{
    // The collection is the one the build made; nothing from the settings
    // (there are none in this test's fresh home) names it.
    EXPECT_EQ(HelpCollectionFile(), QStringLiteral(MV_BUILD_HELP_COLLECTION));
    THelpViewer Viewer(HelpCollectionFile());
    ASSERT_TRUE(Viewer.IsLoaded());

    const std::map<int, QString> Used = CodeContexts();
    // The reading of the sources finds the kinds of places contexts come
    // from: a number set on a window (the update dialog, the picture
    // dialog, the picture gallery), a field dialog's page, a table of pages
    // (the form kinds, the fill patterns), a choice of two (the backup
    // dialog's modes) and a default value (the shadow page).
    for (int Known : {245, 136, 86, 14, 1013, 414, 5002, 255})
        EXPECT_TRUE(Used.count(Known)) << Known;
    std::set<QString> Titles;
    for (const auto& [Context, Where] : Used) {
        SCOPED_TRACE(Where.toStdString() + ": " + std::to_string(Context));
        const QUrl Url = Viewer.ContextUrl(Context);
        ASSERT_FALSE(Url.isEmpty());
        EXPECT_NE(Url, Viewer.ContentsUrl());
        EXPECT_TRUE(Url.path().endsWith(QStringLiteral("/kontext-%1.html").arg(Context)));
        const QString Page = PageText(Viewer, Url);
        EXPECT_TRUE(Page.contains(QStringLiteral("<html lang=\"de\">")));
        const qsizetype From = Page.indexOf(QStringLiteral("<h1>")), To = Page.indexOf(QStringLiteral("</h1>"));
        ASSERT_TRUE(From >= 0 && To > From);
        // A page of its own: its title is no other context's.
        EXPECT_TRUE(Titles.insert(Page.mid(From + 4, To - From - 4)).second) << Page.mid(From + 4, To - From - 4).toStdString();
        // German text: a sentence with German words, not a stub.
        const QString Body = Page.mid(To).section(QStringLiteral("<p class=\"zurueck\">"), 0, 0);
        EXPECT_GT(Body.size(), 60);
        EXPECT_TRUE(Body.contains(QRegularExpression(QStringLiteral("\\b(Sie|der|die|das|und)\\b"))));
    }

    const auto List = Topics();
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

namespace {

// A click with the mouse, as the window system delivers it, on the link of
// the help page shown that reads Text.
void ClickLink(THelpViewer& Viewer, const QString& Text)
{
    QTextBrowser* Browser = Viewer.Browser();
    const QTextCursor Link = Browser->document()->find(Text);
    ASSERT_FALSE(Link.isNull()) << Text.toStdString();
    QTextCursor Inside(Browser->document());
    Inside.setPosition(Link.selectionStart() + 2);
    const QPoint At = Browser->cursorRect(Inside).center() + QPoint(2, 0);
    ASSERT_FALSE(Browser->anchorAt(At).isEmpty());
    QTest::mouseClick(Browser->viewport(), Qt::LeftButton, Qt::NoModifier, At);
}

// Whether Qt blocks a window's input for a modal window, as the
// window-blocked events Qt sends it say (a blocked window takes no click of
// the window system).
class TBlockedState : public QObject
{
public:
    explicit TBlockedState(QWidget* Window) { Window->installEventFilter(this); }
    bool Blocked = false;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::WindowBlocked)
            Blocked = true;
        else if (Event->type() == QEvent::WindowUnblocked)
            Blocked = false;
        return false;
    }
};

// A modal dialog with one button that counts its clicks.
struct TModalDialog
{
    QDialog Dialog;
    QPushButton* Button = new QPushButton(QStringLiteral("Weiter"), &Dialog);
    int Clicks = 0;

    TModalDialog()
    {
        auto* Layout = new QVBoxLayout(&Dialog);
        Layout->addWidget(Button);
        QObject::connect(Button, &QPushButton::clicked, [this] { ++Clicks; });
        Dialog.setModal(true);
    }
    void Open()
    {
        Dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        EXPECT_EQ(QApplication::activeModalWidget(), &Dialog);
    }
};

} // namespace

// Help asked for from a modal dialog leaves the dialog usable: the user
// clicks in the dialog while the help stays open, and clicks the help's
// links beside it.
TEST(HelpViewer, AModalDialogAndTheHelpTakeClicksSideBySide)
{
    THelpViewer Viewer(HelpCollectionFile());
    ASSERT_TRUE(Viewer.IsLoaded());
    const TBlockedState HelpState(&Viewer);
    TModalDialog Modal;
    const TBlockedState DialogState(&Modal.Dialog);
    Modal.Open();
    ASSERT_TRUE(Viewer.ShowContext(62));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Viewer));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Viewer.isModal());
    EXPECT_FALSE(DialogState.Blocked);
    EXPECT_FALSE(HelpState.Blocked);

    QTest::mouseClick(Modal.Button, Qt::LeftButton);
    EXPECT_EQ(Modal.Clicks, 1);
    EXPECT_TRUE(Viewer.isVisible());
    ClickLink(Viewer, QStringLiteral("Inhalt der Hilfe"));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
    Modal.Dialog.hide();
}

// Help already open when a modal dialog opens stays usable, and so does the
// dialog.
TEST(HelpViewer, HelpOpenBeforeAModalDialogStaysUsable)
{
    THelpViewer Viewer(HelpCollectionFile());
    const TBlockedState HelpState(&Viewer);
    ASSERT_TRUE(Viewer.ShowContext(62));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Viewer));
    TModalDialog Modal;
    Modal.Open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(HelpState.Blocked);
    ClickLink(Viewer, QStringLiteral("Inhalt der Hilfe"));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
    QTest::mouseClick(Modal.Button, Qt::LeftButton);
    EXPECT_EQ(Modal.Clicks, 1);
    // A second dialog over the first takes the help along.
    TModalDialog Second;
    const TBlockedState SecondState(&Second.Dialog);
    Second.Open();
    QCoreApplication::processEvents();
    EXPECT_FALSE(HelpState.Blocked);
    ASSERT_TRUE(Viewer.ShowContext(8));
    QCoreApplication::processEvents();
    EXPECT_FALSE(HelpState.Blocked);
    EXPECT_FALSE(SecondState.Blocked);
    ClickLink(Viewer, QStringLiteral("Inhalt der Hilfe"));
    EXPECT_EQ(Viewer.CurrentUrl(), Viewer.ContentsUrl());
    QTest::mouseClick(Second.Button, Qt::LeftButton);
    EXPECT_EQ(Second.Clicks, 1);
    Second.Dialog.hide();
    Modal.Dialog.hide();
}

// Escape closes the help as it closes a dialog; the dialog under it stays.
TEST(HelpViewer, EscapeClosesTheHelp)
{
    THelpViewer Viewer(HelpCollectionFile());
    TModalDialog Modal;
    for (const bool OverADialog : {false, true}) {
        SCOPED_TRACE(OverADialog);
        if (OverADialog)
            Modal.Open();
        ASSERT_TRUE(Viewer.ShowContext(62));
        Viewer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Viewer));
        for (QWidget* Focus : {static_cast<QWidget*>(Viewer.Browser()), Viewer.findChild<QWidget*>(QStringLiteral("HelpContents"))}) {
            ASSERT_TRUE(Viewer.ShowContext(62));
            Viewer.activateWindow();
            Focus->setFocus();
            QTest::keyClick(Focus, Qt::Key_Escape);
            EXPECT_FALSE(Viewer.isVisible()) << Focus->objectName().toStdString();
        }
        EXPECT_EQ(Modal.Dialog.isVisible(), OverADialog);
    }
    Modal.Dialog.hide();
}

// The help opens whole on the screen beside the dialog asking for it, on the
// side with more room, narrower where its width does not fit there; over
// the dialog only where neither side has room for a readable page.
TEST(HelpViewer, HelpOpensWholeOnTheScreenBesideTheDialog)
{
    const QRect Free = QGuiApplication::primaryScreen()->availableGeometry();
    struct TCase
    {
        const char* Where;
        QRect Dialog;
        bool Beside;
    };
    const int W = Free.width();
    const int H = Free.height();
    for (const TCase& Case : {TCase{"left, room on the right", QRect(0, 0, W / 4, 300), true},
                              TCase{"right, room on the left", QRect(W - W / 4, H - 200, W / 4 - 20, 180), true},
                              TCase{"middle, no room for a readable page", QRect(300, 100, W - 600, 300), false}}) {
        SCOPED_TRACE(Case.Where);
        THelpViewer Viewer(HelpCollectionFile());
        TModalDialog Modal;
        Modal.Dialog.setGeometry(Case.Dialog.translated(Free.topLeft()));
        Modal.Open();
        ASSERT_TRUE(Viewer.ShowContext(62));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Viewer));
        const QRect Help = Viewer.frameGeometry();
        EXPECT_TRUE(Free.contains(Help)) << Help.x() << "," << Help.y() << " " << Help.width() << "x" << Help.height();
        EXPECT_EQ(Help.intersects(Modal.Dialog.frameGeometry()), !Case.Beside);
        EXPECT_GE(Viewer.width(), 480);
        Modal.Dialog.hide();
    }
}
