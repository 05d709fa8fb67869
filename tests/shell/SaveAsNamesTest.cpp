// "Speichern unter ..." and "Speichern" write the file the user named and
// replace no file without asking; the history reopens exactly the document
// it lists, whatever characters its name holds; the start window's answer
// is kept as soon as it is given. Driven through the main window's commands,
// its file dialogs and its questions, as a user does.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "shell/TFrmWillkommen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <deque>

namespace {

// The names of the files in Folder, sorted.
QStringList FilesIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Answers the modal windows that show from now on, one after the other,
// each with the next step; a window without a step left is closed and its
// title kept in Unexpected.
class TModalScript
{
public:
    explicit TModalScript(std::deque<std::function<void(QDialog*)>> Steps) : FSteps(std::move(Steps))
    {
        FSince.start();
        QObject::connect(&FPoll, &QTimer::timeout, [this] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!W || !W->isVisible())
                return;
            if (W->property("ScriptSeen").toBool()) {
                // A window the script answered that stays: closed, so that
                // the test ends.
                if (FSince.elapsed() > 8000) {
                    Unexpected << QStringLiteral("stays open: ") + W->windowTitle();
                    W->done(QDialog::Rejected);
                    FSince.restart();
                }
                return;
            }
            FSince.restart();
            W->setProperty("ScriptSeen", true);
            if (FSteps.empty()) {
                Unexpected << W->windowTitle();
                W->done(QDialog::Rejected);
                return;
            }
            auto Step = std::move(FSteps.front());
            FSteps.pop_front();
            Step(W);
        });
        FPoll.start(5);
    }
    bool Finished() const { return FSteps.empty(); }
    QStringList Unexpected;

private:
    std::deque<std::function<void(QDialog*)>> FSteps;
    QTimer FPoll;
    QElapsedTimer FSince;
};

// The save dialog: the file Name chosen in it, then its save button.
// Offered receives the name the dialog offered first.
std::function<void(QDialog*)> ChooseSaveName(const QString& Name, QString* Offered = nullptr)
{
    return [Name, Offered](QDialog* W) {
        auto* Files = qobject_cast<QFileDialog*>(W);
        ASSERT_NE(Files, nullptr) << W->windowTitle().toStdString();
        EXPECT_EQ(Files->windowTitle(), QStringLiteral("Speichern unter ..."));
        auto* Edit = Files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* Buttons = Files->findChild<QDialogButtonBox*>();
        QPushButton* Save = Buttons ? Buttons->button(QDialogButtonBox::Save) : nullptr;
        if (!Edit || !Save) {
            ADD_FAILURE() << "no name box or save button";
            Files->reject();
            return;
        }
        if (Offered)
            *Offered = Files->selectedFiles().value(0);
        // The name as the dialog takes it from its name box and list; typing
        // it key by key would let the list's completion pick a folder of
        // that name meanwhile.
        Files->selectFile(Name);
        QApplication::processEvents();
        EXPECT_EQ(Edit->text(), QFileInfo(Name).fileName());
        if (QCompleter* Completion = Edit->completer(); Completion && Completion->popup()->isVisible())
            Completion->popup()->hide();
        QTest::mouseClick(Save, Qt::LeftButton);
        if (Files->isVisible()) {
            ADD_FAILURE() << "the save dialog stayed open with " << Edit->text().toStdString() << " in "
                          << Files->directory().absolutePath().toStdString() << " selected "
                          << Files->selectedFiles().join(QLatin1Char(',')).toStdString();
            Files->reject();
        }
    };
}

std::function<void(QDialog*)> CancelDialog(QString* Offered = nullptr)
{
    return [Offered](QDialog* W) {
        if (auto* Files = qobject_cast<QFileDialog*>(W); Files && Offered)
            *Offered = Files->selectedFiles().value(0);
        W->reject();
    };
}

// A question of the message component: its title must be Title; Text gets
// its lines; Yes or No is clicked.
std::function<void(QDialog*)> Answer(const QString& Title, bool Yes, QString* Text = nullptr)
{
    return [Title, Yes, Text](QDialog* W) {
        EXPECT_EQ(W->windowTitle(), Title);
        if (Text)
            *Text = MessageText(W);
        auto* Button = W->findChild<QPushButton*>(Yes ? QStringLiteral("Button1") : QStringLiteral("Button2"));
        if (!Button) {
            ADD_FAILURE() << "no button in " << W->windowTitle().toStdString();
            W->done(QDialog::Rejected);
            return;
        }
        QTest::mouseClick(Button, Qt::LeftButton);
    };
}

struct TSaveAsNames : TMainWindowFixture
{
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ProgramSettings.BackupFile = true;
        UseKinds({2});
    }

    // Runs the command Name while Script answers its windows; the script
    // must have been used up and nothing else may have shown.
    void Run(const char* Name, std::deque<std::function<void(QDialog*)>> Steps)
    {
        TModalScript Script(std::move(Steps));
        QAction* Command = Main->Action(QString::fromLatin1(Name));
        ASSERT_TRUE(Command && Command->isEnabled()) << Name;
        Command->trigger();
        EXPECT_TRUE(Script.Finished()) << Name << ": a window expected did not show";
        EXPECT_TRUE(Script.Unexpected.isEmpty()) << Script.Unexpected.join(QStringLiteral(", ")).toStdString();
    }

    // A document of its own with Fields area fields, saved at Path exactly
    // (whatever its extension).
    void WriteDocument(const QString& Path, int Fields)
    {
        const QString Base = Dir.filePath(QStringLiteral("Vorlage"));
        {
            TLayoutDocument Document;
            // A cover card, so that the document can be saved.
            TBlattInfo* Sheet = BlaetterPool().Add(TBlattInfo::CreateForKind(2));
            Document.Layout().SetBlattInfo(2, Sheet);
            Document.Layout().ApplyBlattInfo(*Sheet);
            for (int I = 0; I < Fields; ++I)
                Document.Felder(2).AddFeld(std::make_unique<TFeldFlaeche>(nullptr, nullptr, 100.0f * I, 0.0f));
            Document.Save(Base, false);
        }
        QFile::remove(Path);
        ASSERT_TRUE(QFile::rename(Base + LayoutExtension, Path)) << Path.toStdString();
    }
};

} // namespace

// Names with dots, umlauts and blanks are saved whole, in the layouts
// folder and outside it: the file written is the name typed with ".mvk"
// (a typed ".mvk" or ".pvl" is not doubled), nothing else is written, and
// caption and history name that file.
TEST_F(TSaveAsNames, TheNameChosenIsTheFileWrittenWithDotsUmlautsAndBlanks)
{
    const QString Outside = Dir.path() + QStringLiteral("/Außen Ordner.1/");
    const struct
    {
        const char* Typed;
        bool InLayouts;
        const char* Written;
    } Cases[] = {
        {"Fest.2026", true, "Fest.2026.mvk"},    {"Fest.2026", false, "Fest.2026.mvk"},
        {"Urlaub.txt", true, "Urlaub.txt.mvk"},  {"a.b.c", false, "a.b.c.mvk"},
        {"Grüße v1.2 Ä", true, "Grüße v1.2 Ä.mvk"}, {"Sommer Fest ä.v2", false, "Sommer Fest ä.v2.mvk"},
        {"Konzert.mvk", true, "Konzert.mvk"},    {"Alt.pvl", false, "Alt.mvk"},
        {"Ende.", true, "Ende..mvk"},
    };
    for (const auto& C : Cases) {
        const QString Typed = QString::fromUtf8(C.Typed);
        const QString Written = QString::fromUtf8(C.Written);
        SCOPED_TRACE((Typed + (C.InLayouts ? QStringLiteral(" in the layouts folder") : QStringLiteral(" outside")))
                         .toStdString());
        // Each case in a folder of its own, which then holds the one file.
        const QString Folder = C.InLayouts ? LayoutsFolder : Outside + Typed + QLatin1Char('/');
        if (C.InLayouts)
            QDir(LayoutsFolder).removeRecursively();
        QDir().mkpath(Folder);
        Main->SetDocumentModified(true);
        std::deque<std::function<void(QDialog*)>> Steps = {ChooseSaveName(Folder + Typed)};
        if (!C.InLayouts)
            Steps.push_back(Answer(QStringLiteral("Bestätigung?"), true));
        Run("AcDateiSpeichernUnter", std::move(Steps));
        EXPECT_EQ(FilesIn(Folder), QStringList{Written});
        const QString Name = Written.left(Written.size() - LayoutExtension.size());
        EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: ") + Name);
        EXPECT_EQ(Main->History().value(0), C.InLayouts ? Name : Folder + Name);
        EXPECT_FALSE(Main->DocumentModified());
    }
}

// A second document saved under a name whose file exists asks first, with
// the file that would really be replaced; "No" offers the name again and
// leaves the file as it was, "Yes" replaces it (the old one becomes the
// backup). A name with a dot beside it replaces nothing.
TEST_F(TSaveAsNames, ANameWhoseFileExistsIsReplacedOnlyAfterTheQuestion)
{
    const QString Fest = LayoutsFolder + QStringLiteral("Fest.mvk");
    Run("AcDateiSpeichernUnter", {ChooseSaveName(LayoutsFolder + QStringLiteral("Fest"))});
    const QByteArray First = FileBytes(Fest);
    ASSERT_FALSE(First.isEmpty());

    // A second document, which holds a field, so its file differs.
    Main->NewDocument();
    UseKinds({2});
    AddArea(100, 100, 200, 150, 0xFFFF0000u);
    Run("AcDateiSpeichernUnter", {ChooseSaveName(LayoutsFolder + QStringLiteral("Fest.alt"))});
    EXPECT_TRUE(QFileInfo::exists(LayoutsFolder + QStringLiteral("Fest.alt.mvk")));
    EXPECT_EQ(FileBytes(Fest), First);

    for (const char* Typed : {"Fest", "Fest.mvk", "Fest.MVK"}) {
        SCOPED_TRACE(Typed);
        QString Question, OfferedAgain;
        Run("AcDateiSpeichernUnter",
            {ChooseSaveName(LayoutsFolder + QString::fromLatin1(Typed)),
             Answer(QStringLiteral("Ersetzen?"), false, &Question), CancelDialog(&OfferedAgain)});
        EXPECT_TRUE(Question.contains(QLatin1Char('"') + Fest + QLatin1Char('"'))) << Question.toStdString();
        EXPECT_TRUE(Question.contains(QStringLiteral("Soll sie ersetzt werden?")));
        EXPECT_EQ(OfferedAgain, Fest);
        EXPECT_EQ(FileBytes(Fest), First);
        EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Fest.alt"));
    }

    Run("AcDateiSpeichernUnter",
        {ChooseSaveName(LayoutsFolder + QStringLiteral("Fest")), Answer(QStringLiteral("Ersetzen?"), true)});
    EXPECT_NE(FileBytes(Fest), First);
    EXPECT_EQ(FileBytes(LayoutsFolder + QStringLiteral("Fest.mvbak")), First);
    EXPECT_EQ(FileBytes(Fest), FileBytes(LayoutsFolder + QStringLiteral("Fest.alt.mvk")));
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Fest"));
    // Saving it again under its own name asks nothing.
    Main->SetDocumentModified(true);
    Run("AcDateiSpeichern", {});
    EXPECT_FALSE(Main->DocumentModified());
}

// "Speichern" of a document read from a file of another name writes the
// document of the name read ("Fest.2026" stays "Fest.2026"), and replaces
// another existing document only after the question; "No" asks for a name.
TEST_F(TSaveAsNames, SavingADocumentReadFromAnotherNameReplacesNothingWithoutAsking)
{
    const QString Folder = Dir.path() + QStringLiteral("/Ablage/");
    QDir().mkpath(Folder);
    WriteDocument(Folder + QStringLiteral("Fest.mvk"), 3);
    WriteDocument(Folder + QStringLiteral("Fest.2026"), 1);
    const QByteArray Fest = FileBytes(Folder + QStringLiteral("Fest.mvk"));

    ASSERT_TRUE(Main->LoadLayout(Folder + QStringLiteral("Fest.2026")));
    EXPECT_EQ(Main->windowTitle(), QStringLiteral("Mervalo: Fest.2026"));
    Main->SetDocumentModified(true);
    Run("AcDateiSpeichern", {});
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("Fest.2026.mvk")));
    EXPECT_EQ(FileBytes(Folder + QStringLiteral("Fest.mvk")), Fest);

    // The older layout "Alt.pvl" beside a document "Alt.mvk".
    WriteDocument(Folder + QStringLiteral("Alt.mvk"), 2);
    WriteDocument(Folder + QStringLiteral("Alt.pvl"), 1);
    const QByteArray Alt = FileBytes(Folder + QStringLiteral("Alt.mvk"));
    ASSERT_TRUE(Main->LoadLayout(Folder + QStringLiteral("Alt.pvl")));
    QString Question;
    Run("AcDateiSpeichern", {Answer(QStringLiteral("Ersetzen?"), false, &Question), CancelDialog()});
    EXPECT_TRUE(Question.contains(Folder + QStringLiteral("Alt.mvk"))) << Question.toStdString();
    EXPECT_EQ(FileBytes(Folder + QStringLiteral("Alt.mvk")), Alt);
    Run("AcDateiSpeichern", {Answer(QStringLiteral("Ersetzen?"), true)});
    EXPECT_NE(FileBytes(Folder + QStringLiteral("Alt.mvk")), Alt);
    EXPECT_EQ(Main->Document().FileName, Folder + QStringLiteral("Alt.mvk"));
    // Now the document's own file: no question.
    Run("AcDateiSpeichern", {});
}

// Every file-name character survives the history, also across a restart:
// "|" and a line break, a folder "layouts" beside the layouts folder, and a
// file "Fest.2026" beside the document "Fest.2026.mvk"; each item opens the
// very file that was opened.
TEST_F(TSaveAsNames, TheHistoryReopensTheDocumentItListsWhateverItsName)
{
    const QString Root = ProgramSettings.RootPath;
    const QString Lower = Root + QStringLiteral("layouts/");
    const QString Other = Dir.path() + QStringLiteral("/x/");
    QDir().mkpath(Lower);
    QDir().mkpath(Other);
    // Decoys the older history opened instead.
    WriteDocument(LayoutsFolder + QStringLiteral("Fest.mvk"), 1);
    WriteDocument(LayoutsFolder + QStringLiteral("Neu.mvk"), 1);
    WriteDocument(Other + QStringLiteral("Fest.2026"), 1);
    const QStringList Opened = {
        LayoutsFolder + QStringLiteral("Fest|Neu.mvk"),
        Other + QStringLiteral("Zeile 1\nZeile 2.mvk"),
        Lower + QStringLiteral("Fest.mvk"),
        Other + QStringLiteral("Fest.2026.mvk"),
    };
    for (const QString& Path : Opened)
        WriteDocument(Path, 2);
    for (const QString& Path : Opened)
        ASSERT_TRUE(Main->LoadLayout(Path)) << Path.toStdString();
    ASSERT_EQ(Main->History().size(), 4);

    // A restart reads the history from the settings file.
    ASSERT_NO_THROW(SettingsStore()->UpdateFile());
    CloseSettings();
    RecentFiles.clear();
    OpenSettings(SettingsFileName);
    ASSERT_EQ(RecentFiles.size(), 4);
    Main->UpdateHistoryMenu();
    // The oldest item each time: it opens a document other than the open
    // one, which then moves to the top.
    for (const QString& Expected : Opened) {
        SCOPED_TRACE(Expected.toStdString());
        TMessageWatch Messages;
        Main->Action(QStringLiteral("MIHistory4"))->trigger();
        EXPECT_TRUE(Messages.Titles.isEmpty()) << Messages.Titles.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(Main->Document().FileName, Expected);
        EXPECT_EQ(Main->Document().Felder(2).Count(), 2);
    }
}

// The start window offers the last document of such a history and the start
// opens it.
TEST_F(TSaveAsNames, TheStartOpensTheLastDocumentWhateverItsName)
{
    const QString Other = Dir.path() + QStringLiteral("/x/");
    QDir().mkpath(Other);
    WriteDocument(Other + QStringLiteral("Fest.2026"), 1);
    WriteDocument(Other + QStringLiteral("Fest.2026.mvk"), 2);
    WriteDocument(LayoutsFolder + QStringLiteral("Fest.mvk"), 1);
    WriteDocument(LayoutsFolder + QStringLiteral("Fest|2026.mvk"), 2);
    for (const QString& Last : {Other + QStringLiteral("Fest.2026.mvk"), LayoutsFolder + QStringLiteral("Fest|2026.mvk")}) {
        SCOPED_TRACE(Last.toStdString());
        ASSERT_TRUE(Main->LoadLayout(Last));
        Main.reset();
        ASSERT_NO_THROW(SettingsStore()->UpdateFile());
        CloseSettings();
        RecentFiles.clear();
        OpenSettings(SettingsFileName);
        Main = std::make_unique<TFrmMain>();
        Main->Terminate = [] {};
        bool Offered = false;
        Main->StartWindow = [&Offered](const QString& Proposal, int& Choice, const std::function<void()>&) {
            TFrmWillkommen Window(Proposal, Choice);
            Offered = Window.RBLastLayout->isEnabled();
            Choice = scLastLayout;
            return true;
        };
        TFrmMain* M = Main.get();
        RunUntil([M] { return M->WasShown(); });
        EXPECT_TRUE(Offered);
        EXPECT_EQ(Main->Document().FileName, Last);
    }
}

// The start window's answer is in the settings file before the start goes
// on: while the open dialog of "choose a document" shows, the file holds it.
TEST(StartWindowAnswer, IsWrittenWhenGiven)
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    ResetShellSettings(Dir.path());
    ASSERT_EQ(ProgramSettings.ProgrammStart, scLastLayout);
    auto Main = std::make_unique<TFrmMain>();
    Main->Terminate = [] {};
    Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
        Choice = scChooseLayout;
        return true;
    };
    QString Stored;
    bool Asked = false;
    WhenShown([&](QDialog* W) {
        Asked = qobject_cast<QFileDialog*>(W) != nullptr;
        TMyMemIniFile File(SettingsFileName);
        Stored = File.ReadString(QStringLiteral("Status"), QStringLiteral("Programm-Start"), QString());
        W->reject();
    });
    RunStartup(Main.get());
    EXPECT_TRUE(Asked);
    EXPECT_EQ(Stored, QStringLiteral("1"));
}
