// Help on the main window as the program starts it. F1 pressed on any page
// of any dialog, window or message a user can open, on its tabs and on each
// of its controls, opens a German page of that dialog's own (never the
// contents page, never another dialog's page); the "Hilfe" button shows
// what F1 shows; a page without a topic of its own shows its dialog's. The
// page describes the dialog as it stands: it names the groups of its page,
// and every caption it quotes is one a window showing it has.
#include "FieldPageFixture.h"
#include "TabPageWalk.h"
#include "common/FeldDialogKit.h"
#include "common/GalleryServer.h"
#include "common/LocalHttpsServer.h"
#include "common/ModalWindow.h"
#include "common/SiblingDatabases.h"
#include "controls/CheckPageControl.h"
#include "controls/ColorStuff.h"
#include "datasources/DatenEingabe.h"
#include "datasources/KassOpenDlg.h"
#include "dialogs/fields/FramePagesDialog.h"
#include "dialogs/fields/TDlgFeldBild.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "dialogs/fields/TDlgFeldRahmen.h"
#include "dialogs/fields/TDlgFeldSammel.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraBild.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontVerw.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/EditCommands.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldText.h"
#include "document/TFeldShape.h"
#include "text/TTextInfo.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/runtime/HelpContexts.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "platform/help/THelpViewer.h"
#include "platform/http/THttpClient.h"
#include "shell/PrintCommand.h"
#include "shell/ProgUpdate.h"
#include "shell/TDataSourcePanel.h"
#include "shell/TFrmEditTextPath.h"
#include "shell/TFrmEditTextRect.h"
#include "shell/TFrmWillkommen.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEngine>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The topic of the page the help window shows: its help context, -1 for the
// contents page, 0 while no help shows.
int ShownContext()
{
    THelpViewer& Viewer = HelpViewer();
    if (!Viewer.isVisible())
        return 0;
    if (Viewer.CurrentUrl() == Viewer.ContentsUrl())
        return -1;
    const QRegularExpressionMatch M =
        QRegularExpression(QStringLiteral("/kontext-(\\d+)\\.html$")).match(Viewer.CurrentUrl().path());
    return M.hasMatch() ? M.captured(1).toInt() : 0;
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

// What a window shows as help: the topic of each page (a page path of tab
// captions joined by " / ", found by its longest listed beginning; "" for
// the whole window) and the topics single controls have of their own.
using TPages = std::vector<std::pair<QString, int>>;

struct TExpected
{
    TPages Pages;
    std::set<int> Controls = {};
    // Two rows of pages side by side (the fill dialog): a control outside
    // the page walked shows the page of the other row.
    bool OneRowOfPages = true;
};

// The pages every text dialog shares.
TPages EffectPages(const QString& Caption)
{
    return {{Caption + QStringLiteral(" / Effekte"), 45},
            {Caption + QStringLiteral(" / Umrisslinien"), 56},
            {Caption + QStringLiteral(" / Füllung"), 46},
            {Caption + QStringLiteral(" / Texthintergrund"), 55},
            {Caption + QStringLiteral(" / Tanzende Zeichen"), 49}};
}

TPages operator+(TPages A, const TPages& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

QString Plain(const QString& Caption)
{
    return QString(Caption).remove(QLatin1Char('&')).trimmed();
}

bool IsHelpButton(const QWidget* W)
{
    if (W->objectName() == QLatin1String("BtnHilfe") || W->objectName() == QLatin1String("BtnHelp"))
        return true;
    const auto* Button = qobject_cast<const QAbstractButton*>(W);
    return Button && Plain(Button->text()) == QLatin1String("Hilfe");
}

// A caption as the help quotes it: without accelerator marks, spaces, a
// closing colon or dots.
QString Quoted(QString Text)
{
    Text.remove(QLatin1Char('&'));
    Text.replace(QStringLiteral("…"), QStringLiteral("..."));
    Text.remove(QRegularExpression(QStringLiteral("\\s")));
    while (Text.endsWith(QLatin1Char(':')) || Text.endsWith(QLatin1Char('.')))
        Text.chop(1);
    return Text;
}

// Every text Window shows or can show a user: captions, titles, tabs, list
// entries, column heads and tips, on every page and in every popup menu.
QStringList WindowTexts(const QWidget* Window)
{
    QStringList Texts{Window->windowTitle(), Window->toolTip()};
    const auto AddHtml = [&](const QString& Text) {
        Texts << (Qt::mightBeRichText(Text) ? QTextDocumentFragment::fromHtml(Text).toPlainText() : Text);
    };
    for (const QWidget* W : Window->findChildren<QWidget*>()) {
        Texts << W->toolTip() << W->windowTitle();
        if (const auto* Label = qobject_cast<const QLabel*>(W))
            AddHtml(Label->text());
        if (const auto* Button = qobject_cast<const QAbstractButton*>(W))
            Texts << Button->text();
        if (const auto* Group = qobject_cast<const QGroupBox*>(W))
            Texts << Group->title();
        if (const auto* Edit = qobject_cast<const QLineEdit*>(W))
            Texts << Edit->placeholderText();
        if (const auto* Tabs = qobject_cast<const QTabWidget*>(W))
            for (int I = 0; I < Tabs->count(); ++I)
                Texts << Tabs->tabText(I);
        if (const auto* Tabs = qobject_cast<const TVarnCustomTabControl*>(W))
            Texts += Tabs->Tabs();
        if (const auto* Sheet = qobject_cast<const TCheckTabSheet*>(W))
            Texts << Sheet->Caption();
        if (const auto* Combo = qobject_cast<const QComboBox*>(W))
            for (int I = 0; I < Combo->count(); ++I)
                Texts << Combo->itemText(I);
        if (const auto* View = qobject_cast<const QAbstractItemView*>(W); View && View->model()) {
            const QAbstractItemModel* Model = View->model();
            for (int C = 0; C < Model->columnCount(); ++C)
                Texts << Model->headerData(C, Qt::Horizontal).toString();
            for (int R = 0; R < std::min(Model->rowCount(), 200); ++R)
                Texts << Model->index(R, 0).data().toString();
        }
    }
    for (const QAction* A : Window->findChildren<QAction*>())
        Texts << A->text() << A->toolTip();
    QStringList Result;
    for (const QString& Text : std::as_const(Texts))
        if (const QString Q = Quoted(Text); !Q.isEmpty())
            Result << Q;
    return Result;
}

// The plain text of the help page of Context.
QString TopicText(int Context)
{
    THelpViewer& Viewer = HelpViewer();
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(Viewer.Engine()->fileData(Viewer.ContextUrl(Context))))
        .toPlainText();
}

// What a page quotes: the texts in „ “.
QStringList QuotesOf(const QString& Page)
{
    QStringList Quotes;
    QRegularExpressionMatchIterator It = QRegularExpression(QStringLiteral("„([^“]*)“")).globalMatch(Page);
    while (It.hasNext())
        Quotes << It.next().captured(1);
    return Quotes;
}

// What topics quote from windows that another test opens: the font page
// names the captions of its field and its area dialogs, the sheet dialog's
// title when it asks for a sheet kind, the picture field's page and the
// quantity text's the titles of the dialogs their buttons open.
bool ElsewhereQuoted(int Context, const QString& Caption)
{
    static const std::multimap<int, QString> Elsewhere = {
        {8, QStringLiteral("wie Blatt")},
        {8, QStringLiteral("Übernehme Blattschrift")},
        {8, QStringLiteral("wie Bereich")},
        {8, QStringLiteral("Übernehme Bereichsschrift")},
        {158, QStringLiteral("Wählen Sie die gewünschte Blattart aus:")},
        {101, QStringLiteral("Informationen zum Bild:")},
    };
    const auto [From, To] = Elsewhere.equal_range(Context);
    return std::any_of(From, To, [&](const auto& Entry) { return Quoted(Entry.second) == Caption; });
}

// Walks windows page by page and presses F1 everywhere; what does not show
// the expected topic is kept as a finding.
class THelpWalk
{
public:
    THelpWalk()
    {
        SetHelpContextHandler([this](int Context) {
            ++FRequests;
            HelpViewer().ShowContext(Context);
        });
    }
    ~THelpWalk()
    {
        SetHelpContextHandler([](int Context) { HelpViewer().ShowContext(Context); });
        CloseHelp();
    }

    // F1 on W as the user presses it with the focus on W: the topic shown,
    // -2 when no help was asked for.
    int F1(QWidget* W)
    {
        W->setFocus(Qt::TabFocusReason);
        QWidget* Target = W->window()->focusWidget();
        if (!Target || !(Target == W || W->isAncestorOf(Target)))
            Target = W;
        const int Before = FRequests;
        QTest::keyClick(Target, Qt::Key_F1);
        return FRequests == Before ? -2 : ShownContext();
    }

    // A click on a "Hilfe" button: the topic shown.
    int Click(QWidget* Button)
    {
        const int Before = FRequests;
        QTest::mouseClick(Button, Qt::LeftButton, Qt::NoModifier, Button->rect().center());
        return FRequests == Before ? -2 : ShownContext();
    }

    // Checks every page of Window against Expected.
    void Check(const QString& Name, QWidget* Window, const TExpected& Expected)
    {
        const TDeclineOthers Decline(Window);
        FWindows.insert(Name);
        // The texts the topics of this window may quote: its own and the
        // main window's commands.
        const QStringList Texts = WindowTexts(Window);
        for (QWidget* Top : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(Top) && !FMainChecked.count(Top)) {
                FMainChecked.insert(Top);
                FProgramTexts += WindowTexts(Top);
            }
        // A topic may name the title of a window its dialog opens.
        FProgramTexts << Quoted(Window->windowTitle());
        for (const auto& Entry : Expected.Pages)
            FTexts[Entry.second] += Texts;
        for (const int Context : Expected.Controls)
            FTexts[Context] += Texts;
        Window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window));
        FOutsideChecked = false;
        WalkTabPages(
            Window,
            [&](QWidget* Page, const QStringList& Tabs, QTabBar* Bar) {
                QStringList Captions;
                for (const QString& Tab : Tabs)
                    Captions << Plain(Tab);
                CheckPage(Name, Window, Page, Captions.join(QStringLiteral(" / ")), Bar, Expected);
            },
            Window);
        for (const auto& [Path, Context] : Expected.Pages)
            if (!FReached[Name].count(Path))
                Fault(Name, Path, QStringLiteral("page not reached"));
    }

    // Checks the help of a window without pages of its own (a tool window,
    // the main window): F1 on each control.
    void CheckPlain(const QString& Name, QWidget* Window, int Context)
    {
        Check(Name, Window, {{{QString(), Context}}});
    }

    void Report() const
    {
        for (const QString& F : FFaults)
            ADD_FAILURE() << F.toStdString();
        // Each topic shown is a German page of its own.
        THelpViewer& Viewer = HelpViewer();
        for (const int Context : FSeen) {
            const QUrl Url = Viewer.ContextUrl(Context);
            ASSERT_FALSE(Url.isEmpty()) << Context;
            EXPECT_NE(Url, Viewer.ContentsUrl()) << Context;
            const QString Page = QString::fromUtf8(Viewer.Engine()->fileData(Url));
            EXPECT_TRUE(Page.contains(QStringLiteral("<html lang=\"de\">"))) << Context;
            EXPECT_TRUE(Page.contains(QRegularExpression(QStringLiteral("\\b(Sie|der|die|das|und)\\b")))) << Context;
        }
        // A topic names every group of controls on its page and describes
        // the page's controls by their captions.
        for (const auto& [Context, Groups] : FGroups) {
            const QString Text = Quoted(TopicText(Context));
            for (const QString& Group : Groups)
                if (!Text.contains(Quoted(Group), Qt::CaseInsensitive))
                    ADD_FAILURE() << "topic " << Context << " does not name the group \"" << Group.toStdString()
                                  << "\" of its page";
        }
        for (const auto& [Context, Captions] : FCaptions) {
            const QStringList Quotes = QuotesOf(TopicText(Context));
            const bool Named = std::any_of(Quotes.begin(), Quotes.end(), [&](const QString& Quote) {
                const QString Q = Quoted(Quote);
                return !Q.isEmpty() && std::any_of(Captions.begin(), Captions.end(),
                                                   [&](const QString& Caption) { return Caption.contains(Q); });
            });
            EXPECT_TRUE(Named) << "topic " << Context << " names none of the controls of its page";
        }
        // What a topic quotes is a caption of a window that shows it (or a
        // command of the main window): the page describes controls its
        // dialogs have.
        for (const auto& [Context, Texts] : FTexts)
            for (const QString& Quote : QuotesOf(TopicText(Context))) {
                // "nur die ersten … Aufnahmen": the captions around an input.
                for (const QString& Part : Quote.split(QRegularExpression(QStringLiteral("…|\\.\\.\\.")))) {
                    const QString Caption = Quoted(Part);
                    const auto Shows = [&](const QString& Text) { return Text.contains(Caption); };
                    if (!Caption.isEmpty() && std::none_of(Texts.begin(), Texts.end(), Shows) &&
                        std::none_of(FProgramTexts.begin(), FProgramTexts.end(), Shows) &&
                        !ElsewhereQuoted(Context, Caption))
                        ADD_FAILURE() << "topic " << Context << " quotes \"" << Quote.toStdString()
                                      << "\", which no window showing it has";
                }
            }
    }

    const std::set<QString>& Windows() const { return FWindows; }

private:
    void Fault(const QString& Name, const QString& Path, const QString& What)
    {
        FFaults << Name + (Path.isEmpty() ? QString() : QStringLiteral(" [") + Path + QLatin1Char(']')) +
                       QStringLiteral(": ") + What;
    }

    // The listed page that Path lies on: the longest listed beginning.
    const std::pair<QString, int>* PageOf(const TExpected& Expected, const QString& Path) const
    {
        const std::pair<QString, int>* Best = nullptr;
        for (const auto& Entry : Expected.Pages) {
            const bool Begins = Entry.first.isEmpty() || Path == Entry.first ||
                                Path.startsWith(Entry.first + QStringLiteral(" / "));
            if (Begins && (!Best || Entry.first.size() > Best->first.size()))
                Best = &Entry;
        }
        return Best;
    }

    static bool Focusable(const QWidget* W, const QWidget* Window)
    {
        return W->window() == Window && W->isVisible() && W->isEnabled() && (W->focusPolicy() & Qt::TabFocus) &&
               !W->focusProxy() && !W->size().isEmpty();
    }

    void CheckPage(const QString& Name, QWidget* Window, QWidget* Scope, const QString& Path, QTabBar* Bar,
                   const TExpected& Expected)
    {
        const auto* Page = PageOf(Expected, Path);
        if (!Page) {
            Fault(Name, Path, QStringLiteral("no topic listed"));
            return;
        }
        FReached[Name].insert(Page->first);
        const int Context = Page->second;
        // What the topic must name: the groups of the page that show it, and
        // the captions of the page's controls.
        for (const QGroupBox* Group : Scope->findChildren<QGroupBox*>())
            if (Group->window() == Window && Group->isVisible() && !Quoted(Group->title()).isEmpty() &&
                HelpContextOf(Group) == Context)
                FGroups[Context].insert(Group->title());
        for (const QWidget* W : Scope->findChildren<QWidget*>()) {
            QString Caption;
            if (const auto* Label = qobject_cast<const QLabel*>(W))
                Caption = Label->text();
            else if (const auto* Button = qobject_cast<const QAbstractButton*>(W))
                Caption = Button->text();
            else if (const auto* Group = qobject_cast<const QGroupBox*>(W))
                Caption = Group->title();
            if (W->window() == Window && W->isVisible() && !Qt::mightBeRichText(Caption) && Quoted(Caption).size() > 1)
                FCaptions[Context].insert(Quoted(Caption));
        }
        std::set<int> All = Expected.Controls;
        for (const auto& Entry : Expected.Pages)
            All.insert(Entry.second);
        const auto Expect = [&](const QString& Where, int Shown, bool Outside) {
            FSeen.insert(Shown);
            const bool Ok = Shown == Context || Expected.Controls.count(Shown) ||
                            (Outside && !Expected.OneRowOfPages && All.count(Shown));
            if (!Ok)
                Fault(Name, Path,
                      QStringLiteral("%1 shows %2 (\"%3\"), not %4").arg(Where).arg(Shown).arg(ShownTitle()).arg(Context));
        };
        // F1 on the tabs that show the page.
        if (Bar && Bar->isVisible()) {
            const int Shown = F1(Bar);
            FSeen.insert(Shown);
            if (Shown != Context)
                Fault(Name, Path,
                      QStringLiteral("F1 on the tabs shows %1 (\"%2\"), not %3").arg(Shown).arg(ShownTitle()).arg(Context));
        }
        // F1 on every control of the page; the controls outside the pages
        // once per window.
        for (QWidget* W : Window->findChildren<QWidget*>()) {
            if (!Focusable(W, Window) || qobject_cast<QTabBar*>(W))
                continue;
            const bool Inside = Scope == Window || Scope->isAncestorOf(W);
            if (!Inside && FOutsideChecked)
                continue;
            Expect(QStringLiteral("F1 on ") + QString::fromLatin1(W->metaObject()->className()) + QLatin1Char(' ') +
                       W->objectName(),
                   F1(W), !Inside);
        }
        // F1 on the window itself (a window without any control that takes
        // the focus).
        if (!FOutsideChecked)
            Expect(QStringLiteral("F1 on the window"), F1(Window), true);
        FOutsideChecked = true;
        // "Hilfe" shows what F1 on it shows.
        for (QWidget* W : Window->findChildren<QWidget*>()) {
            if (W->window() != Window || !W->isVisible() || !IsHelpButton(W))
                continue;
            const bool Inside = Scope == Window || Scope->isAncestorOf(W);
            const int Clicked = Click(W);
            Expect(QStringLiteral("\"Hilfe\""), Clicked, !Inside);
            if (const int Pressed = F1(W); Pressed != Clicked)
                Fault(Name, Path, QStringLiteral("\"Hilfe\" shows %1, F1 on it %2").arg(Clicked).arg(Pressed));
        }
    }

    int FRequests = 0;
    bool FOutsideChecked = false;
    QStringList FFaults;
    std::set<int> FSeen;
    std::set<QString> FWindows;
    std::map<QString, std::set<QString>> FReached;
    std::map<int, QStringList> FTexts;
    std::map<int, std::set<QString>> FGroups;
    std::map<int, std::set<QString>> FCaptions;
    QStringList FProgramTexts;
    std::set<const QWidget*> FMainChecked;
};

// Runs the main window's action Name (as its menu item does) and Then
// on the modal window it opens; false when none showed.
bool OnAction(TFrmMain& Main, const QString& Name, const std::function<void(QDialog*)>& Then)
{
    QAction* A = Main.Action(Name);
    EXPECT_TRUE(A && A->isEnabled()) << Name.toStdString();
    if (!A || !A->isEnabled())
        return false;
    bool Shown = false;
    WhenShown([&](QDialog* D) {
        Shown = true;
        Then(D);
        if (D->isVisible())
            D->done(QDialog::Rejected);
    });
    A->trigger();
    RunUntil([&] { return Shown && !QApplication::activeModalWidget(); });
    return Shown;
}

// Clicks Button of the modal window Over and runs Then on the modal
// window it opens, which is closed afterwards.
bool OnClick(QWidget* Over, QWidget* Button, const std::function<void(QDialog*)>& Then)
{
    EXPECT_TRUE(Button && Button->isVisible() && Button->isEnabled())
        << (Button ? Button->objectName().toStdString() : std::string("no button"));
    if (!Button || !Button->isVisible() || !Button->isEnabled())
        return false;
    bool Shown = false;
    WhenShown(
        [&](QDialog* D) {
            Shown = true;
            Then(D);
            if (D->isVisible())
                D->done(QDialog::Rejected);
        },
        5000, Over);
    QTest::mouseClick(Button, Qt::LeftButton, Qt::NoModifier, Button->rect().center());
    RunUntil([&] { return Shown && QApplication::activeModalWidget() == Over; });
    EXPECT_TRUE(Shown) << Button->objectName().toStdString();
    return Shown;
}

struct THelpFixture : TFieldPageFixture
{
    QTemporaryDir Common;

    // The shipped graphic fonts, for graphic-text fields and their dialogs.
    void SetUp() override
    {
        StartGraphicFonts(Common.path() + QLatin1Char('/'), QStringLiteral(MV_SOURCE_DIR "/data/"));
        TFieldPageFixture::SetUp();
    }
    void TearDown() override
    {
        TFieldPageFixture::TearDown();
        StopGraphicFonts();
    }

    // A field of Kind with real content, 60 x 30 mm at 10 mm / 15 mm, the
    // current field of the page view.
    TFeldBasis* PlaceKind(int Kind)
    {
        TFeldBasis* Feld = List().AddFeld(CreateNewFeld(Kind, Main->CurrentBereich(), View(), 100, 150));
        PlaceField(*Feld, 600, 300);
        GiveRealContent(*Feld, testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
        Feld->IsNew = false;
        Main->UpdateActions();
        Main->SetCurrentFeld(Feld);
        RunUntil([this] { return View()->isVisible(); });
        return Feld;
    }


};

// The field dialogs and what each page shows.
struct TFieldHelp
{
    int Kind;
    const char* Window;
    TExpected Expected;
};

std::vector<TFieldHelp> FieldDialogHelp()
{
    const TPages Frames = {{QStringLiteral("Rahmen + Füllung"), 88},
                           {QStringLiteral("Feldschatten"), 255},
                           {QStringLiteral("Lage + Größe des Feldes"), 2}};
    const TPages ShapeFrames = {{QStringLiteral("Rahmen + Füllung"), 88},
                                {QStringLiteral("Formschatten"), 255},
                                {QStringLiteral("Lage + Größe des Feldes"), 2}};
    const TPages Effects = EffectPages(QStringLiteral("Schrifteffekte"));
    return {
        {ftText, "DlgFeldText",
         {TPages{{QStringLiteral("Eigenschaften des Textes / Festgelegter Text"), 152},
                 {QStringLiteral("Eigenschaften des Textes / Titel-Infos"), 166},
                 {QStringLiteral("Eigenschaften des Textes / Medien-Infos"), 111},
                 {QStringLiteral("Textformatierung"), 62},
                 {QStringLiteral("Schrift"), 8},
                 {QStringLiteral("Rahmen + Füllung"), 88},
                 // No topic of its own: the dialog's.
                 {QStringLiteral("Feldschatten"), 161},
                 {QStringLiteral("Lage + Größe des Feldes"), 2}} +
          Effects}},
        {ftSammel, "DlgFeldSammel",
         {TPages{{QStringLiteral("Eigenschaften des Sammelfeldes"), 15},
                 {QStringLiteral("Schrift"), 8},
                 {QStringLiteral("Rahmen + Füllung"), 167},
                 {QStringLiteral("Feldschatten"), 15},
                 {QStringLiteral("Lage + Größe des Feldes"), 2}}}},
        {ftBild, "DlgFeldBild",
         {TPages{{QStringLiteral("Eigenschaften des Bildes"), 101},
                 {QStringLiteral("Ausrichtung"), 213},
                 {QStringLiteral("Bildschatten"), 254},
                 {QStringLiteral("Lage + Größe des Feldes"), 2}}}},
        {ftFlaeche, "DlgFeldFlaeche", {Frames}},
        {ftForm, "DlgFeldForm",
         {TPages{{QStringLiteral("Eigenschaften der Form"), 18},
                 {QStringLiteral("Textformatierung"), 62},
                 {QStringLiteral("Schrift"), 8}} +
          ShapeFrames + Effects}},
        {ftLinie, "DlgFeldLinie",
         {TPages{{QStringLiteral("Eigenschaften der Linie"), 25}, {QStringLiteral("Lage + Größe des Feldes"), 2}},
          // The line group and the pattern.
          {147, 148}}},
        {ftGrafik, "DlgFeldGrafik", {TPages{{QStringLiteral("Eigenschaften der Grafik"), 59}} + Frames}},
        {ftObjekt, "DlgFeldObjekt", {TPages{{QStringLiteral("Eigenschaften des Objektes"), 6}} + Frames}},
        {ftRahmen, "DlgFeldRahmen",
         {TPages{{QStringLiteral("Eigenschaften des Rahmens / Linien-Rahmen"), 86},
                 {QStringLiteral("Eigenschaften des Rahmens / Bilder-Rahmen"), 106},
                 {QStringLiteral("Eigenschaften des Rahmens / Symbol-Rahmen"), 171},
                 {QStringLiteral("Eigenschaften des Rahmens / Muster-Rahmen"), 180},
                 {QStringLiteral("Füllung des inneren Bereiches"), 96},
                 {QStringLiteral("Lage + Größe des Feldes"), 2}}}},
        {ftTabelle, "DlgFeldTabelle",
         {TPages{{QStringLiteral("Eigenschaften der Tabelle"), 177},
                 {QStringLiteral("Spalten"), 181},
                 {QStringLiteral("Spaltenköpfe"), 187},
                 {QStringLiteral("Inhalte"), 173},
                 {QStringLiteral("Zellen"), 188},
                 {QStringLiteral("Zwischenräume"), 186},
                 {QStringLiteral("Gitterlinien"), 189},
                 {QStringLiteral("Schrift"), 8},
                 {QStringLiteral("Rahmen + Füllung"), 88},
                 {QStringLiteral("Feldschatten"), 177},
                 {QStringLiteral("Lage + Größe des Feldes"), 2}},
          // The column's width, its two fonts and its fill.
          {182, 183, 184, 185}}},
        {ftStrichcode, "DlgFeldStrichcode",
         {TPages{{QStringLiteral("Eigenschaften des Strichcodes"), 200},
                 {QStringLiteral("Schrift"), 8},
                 {QStringLiteral("Lage + Größe des Feldes"), 2}}}},
        {ftMengenText, "DlgFeldMengenText", {TPages{{QStringLiteral("Eigenschaften des Textfeldes"), 259}} + Frames}},
        {ftShape, "DlgFeldShape",
         {TPages{{QStringLiteral("Äußere Form"), 42},
                 {QStringLiteral("Text + Schrift"), 44},
                 {QStringLiteral("Textformatierung"), 62}} +
              ShapeFrames + Effects,
          // The font frame beside the text.
          {8}}},
        {ftGrafikText, "DlgFeldGrafikText",
         {TPages{{QStringLiteral("Eigenschaften des Grafiktextes"), 41},
                 {QStringLiteral("Textformatierung"), 62},
                 {QStringLiteral("Tanzende Zeichen"), 49}} +
          Frames}},
    };
}

} // namespace

// Every page of every field dialog, opened from the main window with
// "Eigenschaften ...", and the dialogs their buttons open.
TEST_F(THelpFixture, F1OnEveryPageOfEveryFieldDialogShowsItsOwnTopic)
{
    ASSERT_TRUE(HelpViewer().IsLoaded());
    THelpWalk Walk;
    for (const TFieldHelp& Case : FieldDialogHelp()) {
        SCOPED_TRACE(Case.Window);
        PlaceKind(Case.Kind);
        const QString Name = QString::fromLatin1(Case.Window);
        ASSERT_TRUE(OnAction(*Main, QStringLiteral("AcFelderEigenschaft"), [&](QDialog* D) {
            ASSERT_EQ(D->objectName(), Name);
            auto* Dialog = qobject_cast<TFeldDialog*>(D);
            ASSERT_NE(Dialog, nullptr);
            Walk.Check(Name, Dialog, Case.Expected);
            // The dialogs this one opens.
            if (Case.Kind == ftText) {
                auto* Text = static_cast<TDlgFeldText*>(Dialog);
                Text->SelectPage(0);
                Text->PCTextQuelle->setCurrentIndex(TDlgFeldText::tabFixText);
                OnClick(Dialog, Text->FraText->BtnFSSonderzeichen,
                        [&](QDialog* S) { Walk.Check(QStringLiteral("Sonderzeichen"), S, {{{QString(), 247}}}); });
                OnClick(Dialog, Text->FraText->BtnFSSymbole,
                        [&](QDialog* S) { Walk.Check(QStringLiteral("Symbol"), S, {{{QString(), 248}}}); });
            } else if (Case.Kind == ftSammel) {
                auto* Sammel = static_cast<TDlgFeldSammel*>(Dialog);
                Sammel->SelectPage(0);
                OnClick(Dialog, Sammel->BtnInhalte, [&](QDialog* S) {
                    Walk.Check(QStringLiteral("DlgFeldSInhalte"), S, {{{QString(), 63}}, {140}});
                });
            } else if (Case.Kind == ftFlaeche) {
                auto* Area = static_cast<TFramePagesDialog*>(Dialog);
                Area->SelectPage(0);
                Area->FraFuellung->CPFuellung->SetChecked(true);
                OnClick(Dialog, Area->FraFuellung->BtnFuellung, [&](QDialog* S) {
                    // With a pattern, the second layer shows too.
                    S->findChild<QTabWidget*>(QStringLiteral("PCMuster"))->setCurrentIndex(1);
                    Walk.Check(QStringLiteral("DlgFuellung"), S,
                               {{{QStringLiteral("Hintergrundfüllung"), 1001},
                                 {QStringLiteral("Musterfüllung"), 1019},
                                 {QStringLiteral("Ohne Muster"), 1000},
                                 {QStringLiteral("Blumen"), 1003},
                                 {QStringLiteral("Polygone/Sterne"), 1013},
                                 {QStringLiteral("Kreise"), 1012},
                                 {QStringLiteral("Strahlen"), 1014},
                                 {QStringLiteral("Streifen"), 1015},
                                 {QStringLiteral("Fäden"), 1004},
                                 {QStringLiteral("Kacheln / Rechtecke"), 1010},
                                 {QStringLiteral("Kacheln / Rauten"), 1009},
                                 {QStringLiteral("Kacheln / Sechsecke"), 1011},
                                 {QStringLiteral("Kacheln / Achtecke"), 1006},
                                 {QStringLiteral("Kacheln / Ellenbogenverband"), 1007},
                                 {QStringLiteral("Kacheln / Parkettverband"), 1008},
                                 {QStringLiteral("Vichy-Muster"), 1017},
                                 {QStringLiteral("Tartan-Muster"), 1016}},
                                // The structure.
                                {1018},
                                false});
                });
            } else if (Case.Kind == ftRahmen) {
                auto* Frame = static_cast<TDlgFeldRahmen*>(Dialog);
                Frame->SelectPage(0);
                Frame->PCRahmen->setCurrentIndex(3);
                if (QWidget* Pattern = Dialog->findChild<QWidget*>(QStringLiteral("BtnMRMuster")))
                    OnClick(Dialog, Pattern,
                            [&](QDialog* S) { Walk.Check(QStringLiteral("DlgRahmenMuster"), S, {{{QString(), 174}}}); });
                if (QWidget* Colours = Dialog->findChild<QWidget*>(QStringLiteral("BtnMRFarbe")))
                    OnClick(Dialog, Colours,
                            [&](QDialog* S) { Walk.Check(QStringLiteral("DlgFarbenMuster"), S, {{{QString(), 175}}}); });
                Frame->PCRahmen->setCurrentIndex(2);
                OnClick(Dialog, Dialog->findChild<QWidget*>(QStringLiteral("BtnRSZeichen")),
                        [&](QDialog* S) { Walk.Check(QStringLiteral("DlgRahmenZeichen"), S, {{{QString(), 176}}}); });
            } else if (Case.Kind == ftMengenText) {
                auto* Quantity = static_cast<TDlgFeldMengenText*>(Dialog);
                Quantity->SelectPage(0);
                OnClick(Dialog, Quantity->TBSchrift,
                        [&](QDialog* S) { Walk.Check(QStringLiteral("DlgRichEditFont"), S, {{{QString(), 602}}}); });
            } else if (Case.Kind == ftGrafikText) {
                auto* Graphic = static_cast<TDlgFeldGrafikText*>(Dialog);
                Graphic->SelectPage(0);
                OnClick(Dialog, Graphic->BtnSchriftNew, [&](QDialog* S) {
                    Walk.Check(QStringLiteral("Neue Grafik-Schrift"), S, {{{QString(), 89}}});
                    OnClick(S, S->findChild<QWidget*>(QStringLiteral("BtnZuordnen")), [&](QDialog* C) {
                        Walk.Check(QStringLiteral("DlgGraphicsFontChars"), C, {{{QString(), 99}}});
                    });
                });
                OnClick(Dialog, Graphic->BtnSchriftEdit, [&](QDialog* S) {
                    Walk.Check(QStringLiteral("Grafik-Schrift bearbeiten"), S, {{{QString(), 83}}});
                });
            }
            // The next opening shows the first page, as the other tests expect.
            Dialog->SelectPage(0);
            Dialog->done(7);
        }));
    }
    Walk.Report();
}

// The main window, its menus' dialogs and the dialogs they open.
TEST_F(THelpFixture, F1OnTheMainWindowAndEveryDialogOfItsMenusShowsItsOwnTopic)
{
    ASSERT_TRUE(HelpViewer().IsLoaded());
    THelpWalk Walk;
    Walk.CheckPlain(QStringLiteral("FrmMain"), Main.get(), 130);

    OnAction(*Main, QStringLiteral("AcLayoutBlatt"), [&](QDialog* D) {
        Walk.Check(QStringLiteral("DlgLayoutBlatt"), D, {{{QString(), 158}}});
        auto* Sheet = qobject_cast<TDlgLayoutBlatt*>(D);
        ASSERT_NE(Sheet, nullptr);
        OnClick(D, Sheet->BtnNeu, [&](QDialog* S) { Walk.Check(QStringLiteral("DlgBlattTypen"), S, {{{QString(), 201}}}); });
        OnClick(D, Sheet->BtnSchrift,
                [&](QDialog* S) { Walk.Check(QStringLiteral("DlgSchriften"), S, {{{QString(), 249}}, {250, 251, 252, 253}}); });
        OnClick(D, Sheet->CBFontColor->Button(),
                [&](QDialog* S) { Walk.Check(QStringLiteral("Farben"), S, {{{QString(), 611}}}); });
    });
    OnAction(*Main, QStringLiteral("AcBlattNeu"), [&](QDialog* D) { Walk.Check(QStringLiteral("Neue Blattart"), D, {{{QString(), 158}}}); });
    OnAction(*Main, QStringLiteral("AcLayoutObjekt"),
             [&](QDialog* D) { Walk.Check(QStringLiteral("DlgObjektLayout"), D, {{{QString(), 129}}, {8}}); });
    OnAction(*Main, QStringLiteral("MIDatensicherung"), [&](QDialog* D) {
        Walk.Check(QStringLiteral("DlgDatensicherung"), D,
                   {{{QStringLiteral("Autosicherung"), 315},
                     {QStringLiteral("Sicherung"), 329},
                     {QStringLiteral("Wiederherstellen"), 330}}});
    });
    OnAction(*Main, QStringLiteral("MIStdVerzVerschieben"),
             [&](QDialog* D) { Walk.Check(QStringLiteral("DlgSelectDirectory"), D, {{{QString(), 606}}}); });
    OnAction(*Main, QStringLiteral("MIUpdEinstellungen"),
             [&](QDialog* D) { Walk.Check(QStringLiteral("DlgProgUpdateEinst"), D, {{{QString(), 246}}}); });
    OnAction(*Main, QStringLiteral("MIHilfeInfo"), [&](QDialog* D) { Walk.Check(QStringLiteral("Info"), D, {{{QString(), 603}}}); });
    OnAction(*Main, QStringLiteral("AcVerwGraphicFonts"), [&](QDialog* D) {
        Walk.Check(QStringLiteral("DlgGraphicsFontVerw"), D, {{{QString(), 103}}});
        auto* Fonts = qobject_cast<TDlgGraphicsFontVerw*>(D);
        ASSERT_NE(Fonts, nullptr);
        OnClick(D, Fonts->BtnNeu,
                [&](QDialog* S) { Walk.Check(QStringLiteral("Neue Grafik-Schrift"), S, {{{QString(), 89}}}); });
        QTest::mouseClick(Fonts->LBSchriften->viewport(), Qt::LeftButton, {},
                          Fonts->LBSchriften->visualItemRect(Fonts->LBSchriften->item(0)).center());
        OnClick(D, Fonts->BtnAendern,
                [&](QDialog* S) { Walk.Check(QStringLiteral("Grafik-Schrift bearbeiten"), S, {{{QString(), 83}}}); });
    });

    // The clone dialog for the current field.
    PlaceKind(ftFlaeche);
    OnAction(*Main, QStringLiteral("AcEditClone"), [&](QDialog* D) { Walk.Check(QStringLiteral("DlgKlonen"), D, {{{QString(), 608}}}); });

    // The data source's medium dialogs.
    TDataSourcePanel* Sources = Main->DataSources();
    bool Opened = false;
    WhenShown([&](QDialog* D) {
        Opened = true;
        Walk.Check(QStringLiteral("DlgDatenEingabe"), D, {{{QString(), 123}}});
        D->done(QDialog::Rejected);
    });
    QTest::mouseClick(Sources->BtnDQNeu, Qt::LeftButton);
    RunUntil([&] { return Opened && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(Opened);
    Opened = false;
    WhenShown([&](QDialog* D) {
        Opened = true;
        Walk.Check(QStringLiteral("DlgKassOpen"), D, {{{QString(), 607}}});
        D->done(QDialog::Rejected);
    });
    QTest::mouseClick(Sources->BtnDQOeffnen, Qt::LeftButton);
    RunUntil([&] { return Opened && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(Opened);

    // A document whose graphic text names a graphic font this computer
    // lacks asks for another one when it opens.
    static_cast<TFeldGrafikText*>(PlaceKind(ftGrafikText))->FontName = QStringLiteral("Verschwunden");
    const QString Base = Dir.filePath(QStringLiteral("Fehlende Schrift"));
    Main->Document().BasePath = Base;
    ASSERT_TRUE(Main->SaveLayout(0));
    Opened = false;
    WhenShown([&](QDialog* D) {
        Opened = true;
        Walk.Check(QStringLiteral("DlgGraphicFont"), D, {{{QString(), 610}}});
        D->done(QDialog::Rejected);
    });
    EXPECT_TRUE(Main->LoadLayout(Base + LayoutExtension));
    RunUntil([&] { return Opened && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(Opened);

    Walk.Report();
}

// The windows of the text tools: the path of a curved text and the text
// rectangle of a shape.
TEST_F(THelpFixture, F1InTheTextToolWindowsShowsTheirTopics)
{
    THelpWalk Walk;
    auto* Text = static_cast<TFeldText*>(PlaceKind(ftText));
    Text->TextInfo->LayoutMode = tlmPath;
    Text->TextInfo->PathKind = 4;
    Text->TextChanged();
    Main->UpdateActions();
    Main->Action(QStringLiteral("AcEditTextPath"))->trigger();
    TFrmEditTextPath* Path = Main->TextPathWindow();
    ASSERT_TRUE(Path->isVisible());
    Walk.CheckPlain(QStringLiteral("FrmEditTextPath"), Path, 121);
    QTest::mouseClick(Path->BtnVerwerfen, Qt::LeftButton);

    PlaceKind(ftShape);
    Main->UpdateActions();
    Main->Action(QStringLiteral("AcEditTextRect"))->trigger();
    TFrmEditTextRect* Rect = Main->TextRectWindow();
    ASSERT_TRUE(Rect->isVisible());
    Walk.CheckPlain(QStringLiteral("FrmEditTextRect"), Rect, 116);
    QTest::mouseClick(Rect->BtnVerwerfen, Qt::LeftButton);
    Walk.Report();
}

// F1 on the main window itself shows the page on the main window; the menu
// item "Inhalt der Hilfe" opens its own page.
TEST_F(THelpFixture, F1OnTheMainWindowOpensItsTopic)
{
    Main->activateWindow();
    QTest::keyClick(Main.get(), Qt::Key_F1);
    EXPECT_TRUE(HelpViewer().isVisible());
    EXPECT_EQ(HelpViewer().CurrentUrl(), HelpViewer().ContextUrl(130));
    EXPECT_EQ(ShownTitle(), QStringLiteral("Direkte Hilfe"));
    CloseHelp();
    Main->Action(QStringLiteral("MIHilfeInhalt"))->trigger();
    EXPECT_EQ(HelpViewer().CurrentUrl(), HelpViewer().ContextUrl(92));
    CloseHelp();
}

// The picture dialog of a picture field, the question before the online
// gallery, the gallery and its preview window.
TEST_F(THelpFixture, F1InThePictureDialogAndTheGalleryShowsTheirTopics)
{
    TGalleryServer Server(Dir);
    ASSERT_TRUE(Server.Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    Server.Publish({{QStringLiteral("Tiere"), QStringLiteral("tiere"),
                     {{12, QStringLiteral("Katze"), 897, QColor(200, 40, 40), {300, 200}}}}});
    Gallery::GalleryCatalogue().reset();
    ProgramSettings.GalerieConfirm = true;
    THelpWalk Walk;
    PlaceKind(ftBild);
    ASSERT_TRUE(OnAction(*Main, QStringLiteral("AcFelderEigenschaft"), [&](QDialog* D) {
        auto* Field = qobject_cast<TDlgFeldBild*>(D);
        ASSERT_NE(Field, nullptr);
        Field->SelectPage(0);
        OnClick(D, Field->FraBild->BtnBild, [&](QDialog* P) {
            Walk.Check(QStringLiteral("DlgBilder"), P, {{{QString(), 136}}});
            auto* Pictures = qobject_cast<TDlgBilder*>(P);
            ASSERT_NE(Pictures, nullptr);
            Pictures->PCBildQuelle->setCurrentWidget(Pictures->TSLMX);
            // The question, then the gallery once the user goes on.
            bool Asked = false, Gallery = false;
            WhenShown(
                [&](QDialog* Q) {
                    Asked = true;
                    Walk.Check(QStringLiteral("Bild auswählen ..."), Q, {{{QString(), 5010}}});
                    WhenShown(
                        [&](QDialog* G) {
                            auto* L = qobject_cast<TDlgLumirex*>(G);
                            ASSERT_NE(L, nullptr);
                            Gallery = true;
                            QListWidget* Themes = L->LBThemen;
                            QTest::mouseClick(Themes->viewport(), Qt::LeftButton, {},
                                              Themes->visualItemRect(Themes->item(0)).center());
                            QTest::mouseClick(L->PVBilder, Qt::LeftButton, {}, L->PVBilder->CellRect(0).center());
                            Walk.Check(QStringLiteral("DlgLumirex"), G, {{{QString(), 5002}}});
                            OnClick(G, L->BtnVorschau, [&](QDialog* V) {
                                Walk.Check(QStringLiteral("Bildvorschau"), V, {{{QString(), 613}}});
                            });
                            G->done(QDialog::Rejected);
                        },
                        10000, Q, QStringLiteral("DlgLumirex"));
                    Q->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                },
                5000, P);
            QTest::mouseClick(Pictures->BtnLMXDatei, Qt::LeftButton);
            RunUntil([&] { return Gallery && QApplication::activeModalWidget() == P; });
            EXPECT_TRUE(Asked);
            EXPECT_TRUE(Gallery);
        });
        Field->done(7);
    }));
    Gallery::GalleryCatalogue().reset();
    Walk.Report();
}

namespace {

// The main window with nothing but inlaycards: their outer sides hold the
// spines and the back.
struct THelpAreas : TMainWindowFixture
{
    void SetUp() override
    {
        EditCommands().ClearFeldClipboard();
        TMainWindowFixture::SetUp();
        UseKinds({1});
    }
    void TearDown() override
    {
        EditCommands().ClearFeldClipboard();
        TMainWindowFixture::TearDown();
    }
};

} // namespace

// The area dialogs of a sheet kind with sides and the paste target of its
// container area.
TEST_F(THelpAreas, F1InTheAreaDialogsShowsTheirTopics)
{
    THelpWalk Walk;
    ASSERT_EQ(Main->AreaTabs()->tabText(0), QStringLiteral("Außenseiten"));
    Main->AreaTabs()->setCurrentIndex(1);
    TFeldFlaeche* F = AddArea(100, 120, 200, 100, 0xFF00FF00u);
    Main->SetCurrentFeld(F);
    Main->Action(QStringLiteral("AcEditCopy"))->trigger();
    Main->AreaTabs()->setCurrentIndex(0);
    Main->UpdateActions();
    EXPECT_TRUE(OnAction(*Main, QStringLiteral("AcEditPaste"),
                         [&](QDialog* D) { Walk.Check(QStringLiteral("DlgEinfuegen"), D, {{{QString(), 609}}}); }));
    EXPECT_TRUE(OnAction(*Main, QStringLiteral("AcLayoutSeiteM"), [&](QDialog* D) {
        Walk.Check(QStringLiteral("DlgBereichLayout"), D, {{{QString(), 142}}, {8}});
    }));
    Walk.Report();
}

// The update dialog of a newer version, from "Nach Updates suchen ...".
TEST_F(THelpFixture, F1InTheUpdateDialogShowsItsTopic)
{
    TLocalHttpsServer Http(Dir);
    ASSERT_TRUE(Http.Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    UpdateHttpClient().ExtraCaCertificates = {Http.Certificate};
    UpdateSettings.Server = Http.Base();
    UpdateSettings.DownloadPath = Dir.filePath(QStringLiteral("Downloads")) + QLatin1Char('/');
    Http.Answers.insert(QStringLiteral("/MVL/MVL.txt"), {200, {}, "2.03\r\n", true});
    Http.Answers.insert(QStringLiteral("/MVL/MVL-Updates_2.03.txt"), {200, {}, "<p>Neu</p>", true});
    THelpWalk Walk;
    OnAction(*Main, QStringLiteral("MIUpdSearch"), [&](QDialog* D) { Walk.Check(QStringLiteral("DlgProgUpdate"), D, {{{QString(), 245}}}); });
    UpdateHttpClient().ExtraCaCertificates.clear();
    Walk.Report();
}

namespace {

// The main window on a made-up printer system, with a sibling database as
// the data source of series printing.
struct THelpPrinting : TMainWindowFixture
{
    TFakePrintDevice Device;

    void SetUp() override
    {
        FreeSharedPrinter();
        Device.Names = {QStringLiteral("Laser"), QStringLiteral("Tinte")};
        Device.Default = QStringLiteral("Laser");
        Device.Caps[QStringLiteral("Laser")] = TestCaps();
        Device.Caps[QStringLiteral("Tinte")] = TestCaps();
        SetPrintDevice(&Device);
        ResetShellSettings(Dir.path());
        ASSERT_TRUE(SiblingDb::WriteKestrova5(Dir.filePath(QStringLiteral("ksv")), 20));
        StartMain();
        UseKinds({2});
        Main->UpdateActions();
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        CurrentMedium = TMediumData();
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
};

} // namespace

// The print dialog with its printer and media choices, the printer set-up,
// the printer information and the disc printer's settings.
TEST_F(THelpPrinting, F1InThePrintingDialogsShowsTheirTopics)
{
    THelpWalk Walk;
    bool Printed = false;
    WhenShown([&](QDialog* D) {
        Printed = true;
        auto* Print = qobject_cast<TDlgDrucken*>(D);
        ASSERT_NE(Print, nullptr);
        Walk.Check(QStringLiteral("DlgDrucken"), D, {{{QString(), 4}}});
        Print->RBVideo->click();
        OnClick(D, Print->BtnVEAuswaehlen,
                                 [&](QDialog* S) { Walk.Check(QStringLiteral("DlgKassetten"), S, {{{QString(), 143}}}); });
        OnClick(D, Print->BtnDrucker,
                                 [&](QDialog* S) { Walk.Check(QStringLiteral("DlgPrinterSetup"), S, {{{QString(), 601}}}); });
        D->done(QDialog::Rejected);
    });
    Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
    RunUntil([&] { return Printed && !QApplication::activeModalWidget(); });
    EXPECT_TRUE(Printed);
    for (const auto& [Action, Name, Context] :
         {std::tuple{"AcDruckerEinrichten", "DlgPrinterSetup", 601}, std::tuple{"MIHilfeDruckerInfo", "DlgPrinterInfo", 600},
          std::tuple{"MIDruckCD", "DlgVerwCDDruck", 112}}) {
        bool Shown = false;
        WhenShown([&, Name = Name, Context = Context](QDialog* D) {
            Shown = true;
            Walk.Check(QString::fromLatin1(Name), D, {{{QString(), Context}}});
            D->done(QDialog::Rejected);
        });
        Main->Action(QString::fromLatin1(Action))->trigger();
        RunUntil([&] { return Shown && !QApplication::activeModalWidget(); });
        EXPECT_TRUE(Shown) << Action;
    }
    Walk.Report();
}

// A first start: the data root, how often to look for updates, the start
// window and the new document's sheet.
TEST(HelpAtStart, F1OnTheWindowsOfAFirstStartShowsTheirTopics)
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    ResetToFirstStart(Dir.path());
    // No answer yet on the update search.
    SettingsStore()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 0);
    SettingsStore()->UpdateFile();
    auto Main = std::make_unique<TFrmMain>();
    Main->Terminate = [] {};
    Main->StartWindow = ShowStartWindow;
    THelpWalk Walk;
    const std::map<QString, int> Expected = {{QStringLiteral("DlgDatenVerzeichnis"), 605},
                                             {QStringLiteral("DlgProgUpdateStart"), 612},
                                             {QStringLiteral("FrmWillkommen"), 604},
                                             {QStringLiteral("DlgLayoutBlatt"), 158}};
    std::set<QString> Seen;
    QTimer Answer;
    QObject::connect(&Answer, &QTimer::timeout, [&] {
        auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!D || !D->isVisible() || Seen.count(D->objectName()))
            return;
        Seen.insert(D->objectName());
        const auto It = Expected.find(D->objectName());
        if (It == Expected.end()) {
            ADD_FAILURE() << "unexpected window " << D->objectName().toStdString();
            D->done(QDialog::Rejected);
            return;
        }
        Answer.stop();
        Walk.Check(D->objectName(), D, {{{QString(), It->second}}});
        Answer.start(5);
        if (auto* Start = qobject_cast<TFrmWillkommen*>(D))
            Start->RBNewLayout->click();
        else if (auto* Sheet = qobject_cast<TDlgLayoutBlatt*>(D))
            Sheet->BtnVerwerfen->click();
        else if (QPushButton* Ok = D->findChild<QPushButton*>(QStringLiteral("BtnOK")))
            Ok->click();
    });
    Answer.start(5);
    RunUntil([&] { return Main->WasShown() || Main->Terminated(); });
    Answer.stop();
    for (const auto& [Name, Context] : Expected)
        EXPECT_TRUE(Seen.count(Name)) << Name.toStdString();
    Walk.Report();
    Main.reset();
}
