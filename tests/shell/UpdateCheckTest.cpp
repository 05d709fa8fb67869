// The update check against an HTTPS server of the test's own on 127.0.0.1,
// whose certificate is made when the test runs and trusted only by the
// test's client.
#include "MainWindowFixture.h"
#include "common/FifoSpy.h"
#include "common/LocalHttpsServer.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "platform/http/THttpClient.h"
#include "shell/ProgUpdate.h"
#include "shell/ProgUpdateDlg.h"
#include "shell/TFrmWillkommen.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextFrame>

#include <memory>

namespace {

struct TUpdateFixture : TMainWindowFixture
{
    std::unique_ptr<TLocalHttpsServer> Http;
    QString Downloads;

    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        Http = std::make_unique<TLocalHttpsServer>(Dir);
        ASSERT_TRUE(Http->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
        UpdateHttpClient().ExtraCaCertificates = {Http->Certificate};
        UpdateHttpClient().TimeoutMs = 10000;
        Downloads = Dir.filePath(QStringLiteral("Downloads")) + QLatin1Char('/');
        UpdateSettings.Server = Http->Base();
        UpdateSettings.DownloadPath = Downloads;
        UpdateSettings.LastSearch = QDate();
    }
    void TearDown() override
    {
        UpdateHttpClient().ExtraCaCertificates.clear();
        UpdateDeadlines = TUpdateDeadlines();
        Http.reset();
        TMainWindowFixture::TearDown();
    }
    void Serve(const QString& Name, const QByteArray& Body, int Status = 200, const QByteArray& Headers = {})
    {
        Http->Answers.insert(QStringLiteral("/MVL/") + Name, {Status, Headers, Body, true});
    }
    // The reason the download of 2.03 failed with; no file stays behind.
    QString DownloadFailure()
    {
        QString Reason;
        try {
            DownloadUpdate(QStringLiteral("2.03"));
            ADD_FAILURE() << "the download succeeded";
        } catch (const EUpdateError& E) {
            Reason = E.Message();
        }
        EXPECT_TRUE(QDir(Downloads).entryList(QDir::Files | QDir::Hidden).isEmpty());
        return Reason;
    }
    // Runs Action on the update dialog once its notes have loaded (the
    // update button waits for them).
    static void WhenUpdateDialogReady(std::function<void(TDlgProgUpdate*)> Action)
    {
        WhenShown([Action](QDialog* W) {
            auto* D = qobject_cast<TDlgProgUpdate*>(W);
            ASSERT_NE(D, nullptr);
            if (D->BtnUpdate->isEnabled())
                Action(D);
            else
                WhenUpdateDialogReady(Action);
        }, 60000);
    }
    // The failure message of a search through the menu item.
    QString SearchFailure()
    {
        QString Text;
        WhenShown([&](QDialog* W) {
            Text = W->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
            W->accept();
        });
        Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
        return Text;
    }
};

TEST(UpdateVersion, OnlyDigitsAPointAndTwoDigitsAreAVersion)
{
    const struct
    {
        const char* Text;
        bool Ok;
        int Major, Minor;
    } Cases[] = {
        {"2.03\r\n", true, 2, 3},  {"  9.00 ", true, 9, 0},   {"0.01", true, 0, 1},    {"3.00/../../x", false, 0, 0},
        {"2.3", false, 0, 0},      {"203", false, 0, 0},      {"2.034", false, 0, 0},  {"-2.03", false, 0, 0},
        {"", false, 0, 0},         {"2.0a", false, 0, 0},     {"10.00", false, 0, 0},  {"9999.99", false, 0, 0},
        {"99999.01", false, 0, 0},
    };
    for (const auto& C : Cases) {
        int Major = -1, Minor = -1;
        EXPECT_EQ(ParseVersionText(QString::fromLatin1(C.Text), Major, Minor), C.Ok) << C.Text;
        if (C.Ok) {
            EXPECT_EQ(Major, C.Major) << C.Text;
            EXPECT_EQ(Minor, C.Minor) << C.Text;
        }
    }
    int Major = 0, Minor = 0;
    EXPECT_FALSE(ParseVersionText(QString(65, QLatin1Char(' ')) + QStringLiteral("2.03"), Major, Minor));
    EXPECT_EQ(SetupFileName(3, 1), QStringLiteral("VarnMervalo_3.01_Setup.exe"));
    EXPECT_EQ(ChangeNoteVersions(2, 2, 3, 1), (QStringList{QStringLiteral("3.01"), QStringLiteral("3.00")}));
    EXPECT_EQ(ChangeNoteVersions(2, 2, 2, 5), (QStringList{QStringLiteral("2.05"), QStringLiteral("2.04"), QStringLiteral("2.03")}));
    // The newest 20 at most, however far the server's version lies ahead.
    const QStringList Far = ChangeNoteVersions(2, 2, 9, 99);
    ASSERT_EQ(Far.size(), MaxChangeNotes);
    EXPECT_EQ(Far.first(), QStringLiteral("9.99"));
    EXPECT_EQ(Far.last(), QStringLiteral("9.80"));
    EXPECT_EQ(ChangeNoteVersions(2, 2, 3, 30).last(), QStringLiteral("3.11"));
}

TEST(UpdateDue, WeeklyComparesTheIsoYearAndWeek)
{
    const TUpdateSettings Saved = UpdateSettings;
    const struct
    {
        int Intervall;
        QDate Last, Today;
        bool Due;
    } Cases[] = {
        {1, QDate(2026, 3, 2), QDate(2026, 3, 2), true},
        {2, QDate(2026, 3, 2), QDate(2026, 3, 2), false},
        {2, QDate(2026, 3, 1), QDate(2026, 3, 2), true},
        // 52 weeks apart with the same week number: another ISO year.
        {3, QDate(2025, 3, 3), QDate(2026, 3, 2), true},
        // Monday 29 December 2025 lies in week 1 of 2026, like 2 January.
        {3, QDate(2025, 12, 29), QDate(2026, 1, 2), false},
        {3, QDate(), QDate(2026, 1, 2), true},
        {4, QDate(), QDate(2026, 1, 2), false},
    };
    for (const auto& C : Cases) {
        UpdateSettings.Intervall = C.Intervall;
        UpdateSettings.LastSearch = C.Last;
        EXPECT_EQ(IsUpdateSearchDue(C.Today), C.Due) << C.Intervall << " " << C.Last.toString().toStdString();
    }
    UpdateSettings = Saved;
    EXPECT_EQ(LastSearchText(QDate(), QDate(2026, 1, 2)), QStringLiteral("Noch nie"));
    EXPECT_EQ(LastSearchText(QDate(2026, 1, 2), QDate(2026, 1, 2)), QStringLiteral("Heute"));
    EXPECT_EQ(LastSearchText(QDate(2026, 1, 1), QDate(2026, 1, 2)), QStringLiteral("Gestern"));
}

TEST_F(TUpdateFixture, NewerVersionShowsItsNotesAndDownloadsWithoutStartingAnything)
{
    Serve(QStringLiteral("MVL.txt"), "2.03\r\n");
    Serve(QStringLiteral("MVL-Updates_2.03.txt"),
          "<p><b>Neu:</b> Drucken auf Rohlinge. Gr\xFC\xDF" "e</p><img src=\"https://127.0.0.1:1/spy.png\">"
          "<link rel=\"stylesheet\" href=\"MVL-spy.css\">");
    const QByteArray Setup(300000, 'S');
    Serve(QStringLiteral("VarnMervalo_2.03_Setup.exe"), Setup);
    QString Headline, Notes, Done;
    // The dialog shows while its notes load; the update button waits for them.
    WhenUpdateDialogReady([&](TDlgProgUpdate* D) {
        Headline = D->FLbText->text();
        Notes = D->WBNotes->toPlainText();
        WhenShown([&](QDialog* M) {
            Done = M->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
            M->accept();
        }, 60000, D);
        D->BtnUpdate->click();
    });
    Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
    EXPECT_EQ(Headline, QStringLiteral("Es ist eine neue Version (2.03) dieses Programms verfügbar!"));
    EXPECT_TRUE(Notes.contains(QStringLiteral("Neu: Drucken auf Rohlinge. Grüße")));
    // Nothing but the version, the notes and the installer was fetched.
    EXPECT_EQ(Http->Asked, (QStringList{"/MVL/MVL.txt", "/MVL/MVL-Updates_2.03.txt", "/MVL/VarnMervalo_2.03_Setup.exe"}));
    const QString File = Downloads + QStringLiteral("VarnMervalo_2.03_Setup.exe");
    EXPECT_TRUE(Done.contains(QStringLiteral("VarnMervalo_2.03_Setup.exe")));
    QFile Saved(File);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(Saved.readAll(), Setup);
    EXPECT_FALSE(QFileInfo(File).isExecutable());
    EXPECT_EQ(QDir(Downloads).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(UpdateSettings.LastSearch, QDate::currentDate());
    EXPECT_FALSE(Main->Terminated());
}

TEST_F(TUpdateFixture, TheSameVersionIsNoUpdate)
{
    Serve(QStringLiteral("MVL.txt"), "2.02\r\n");
    QString Version;
    EXPECT_FALSE(CheckForUpdate(2, 2, Version));
    EXPECT_EQ(UpdateSettings.LastSearch, QDate::currentDate());
    Serve(QStringLiteral("MVL.txt"), "3.00\r\n");
    EXPECT_TRUE(CheckForUpdate(2, 10, Version));
    EXPECT_EQ(Version, QStringLiteral("3.00"));
}

TEST_F(TUpdateFixture, FailedSearchesAreReportedAndLeaveTheLastSearch)
{
    // A malformed version text, a redirect to plain HTTP, a server error.
    Serve(QStringLiteral("MVL.txt"), "3.00/../../x\r\n");
    EXPECT_TRUE(SearchFailure().contains(QStringLiteral("keine gültige Versionsangabe")));
    Serve(QStringLiteral("MVL.txt"), {}, 302, "Location: http://127.0.0.1:9/MVL/MVL.txt\r\n");
    EXPECT_TRUE(SearchFailure().contains(QStringLiteral("unsichere Adresse")));
    Serve(QStringLiteral("MVL.txt"), "oops", 500);
    EXPECT_TRUE(SearchFailure().contains(QStringLiteral("500")));
    EXPECT_FALSE(UpdateSettings.LastSearch.isValid());
    // A plain HTTP server address is refused before anything is sent.
    UpdateSettings.Server = QStringLiteral("http://127.0.0.1:9/");
    EXPECT_TRUE(SearchFailure().contains(QStringLiteral("keine sichere")));
    EXPECT_FALSE(Main->Terminated());
}

TEST_F(TUpdateFixture, ACertificateTheClientDoesNotTrustIsRefused)
{
    Serve(QStringLiteral("MVL.txt"), "2.03\r\n");
    UpdateHttpClient().ExtraCaCertificates.clear();
    QString Version;
    try {
        CheckForUpdate(2, 2, Version);
        ADD_FAILURE() << "the untrusted server was accepted";
    } catch (const EUpdateError& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("nicht sicher"))) << E.Message().toStdString();
    }
    EXPECT_TRUE(Http->Asked.isEmpty());
}

TEST_F(TUpdateFixture, HugeDownloadsAreRefusedAndLeaveNoFile)
{
    // Announced larger than allowed.
    Http->Answers.insert(QStringLiteral("/MVL/VarnMervalo_2.03_Setup.exe"),
                         {200, "Content-Length: 9000000000\r\n", "x", false});
    const QString Huge = DownloadFailure();
    EXPECT_TRUE(Huge.contains(QStringLiteral("zu groß"))) << Huge.toStdString();
    // Without a size the stream is cut at the limit.
    Http->Answers.insert(QStringLiteral("/big"), {200, {}, QByteArray(5000, 'b'), false});
    QBuffer Target;
    Target.open(QIODevice::WriteOnly);
    std::vector<qint64> Totals;
    EXPECT_THROW(UpdateHttpClient().Get({QUrl(Http->Base() + QStringLiteral("big")), 1000, 10000,
                                         [&](qint64, qint64 Total) { Totals.push_back(Total); }},
                                        Target),
                 EHttpError);
    EXPECT_LE(Target.size(), 1000);
    for (qint64 Total : Totals)
        EXPECT_EQ(Total, -1);
}

TEST_F(TUpdateFixture, NotesAskForTheTwentyNewestAtMostAndStopAtAnEmptyOne)
{
    auto NotesAsked = [this] {
        return int(std::count_if(Http->Asked.begin(), Http->Asked.end(),
                                 [](const QString& T) { return T.contains(QStringLiteral("-Updates_")); }));
    };
    // Every version has its notes.
    Http->Handler = [](const QString& Target) -> std::optional<TLocalHttpsServer::TAnswer> {
        if (!Target.contains(QStringLiteral("-Updates_")))
            return std::nullopt;
        return TLocalHttpsServer::TAnswer{200, {}, "<p>" + Target.toLatin1() + "</p>", true};
    };
    const QString Notes = CollectChangeNotes(2, 2, 9, 99);
    EXPECT_EQ(NotesAsked(), MaxChangeNotes);
    EXPECT_TRUE(Notes.startsWith(QStringLiteral("<p>/MVL/MVL-Updates_9.99.txt</p>")));
    // An empty notes file ends the collection.
    Http->Handler = nullptr;
    Http->Asked.clear();
    Serve(QStringLiteral("MVL-Updates_2.05.txt"), "<p>Neu in 2.05</p>");
    Serve(QStringLiteral("MVL-Updates_2.04.txt"), " \r\n");
    Serve(QStringLiteral("MVL-Updates_2.03.txt"), "<p>Neu in 2.03</p>");
    EXPECT_EQ(CollectChangeNotes(2, 2, 2, 5), QStringLiteral("<p>Neu in 2.05</p>"));
    EXPECT_EQ(NotesAsked(), 2);
}

TEST_F(TUpdateFixture, SlowAndSilentServersEndTheSearchAndTheDownloadWithTheirReason)
{
    UpdateDeadlines.Version = 500;
    UpdateDeadlines.Installer = 500;
    Http->Answers.insert(QStringLiteral("/MVL/MVL.txt"), {200, {}, "2.03\r\n", true, 300});
    EXPECT_TRUE(SearchFailure().contains(QStringLiteral("nach 1 Sekunde beendet")));
    TSilentServer Silent;
    UpdateSettings.Server = Silent.Base();
    EXPECT_TRUE(SearchFailure().contains(QStringLiteral("nach 1 Sekunde beendet")));
    EXPECT_FALSE(UpdateSettings.LastSearch.isValid());
    // The installer at its deadline leaves no file.
    UpdateSettings.Server = Http->Base();
    Http->Answers.insert(QStringLiteral("/MVL/VarnMervalo_2.03_Setup.exe"), {200, {}, QByteArray(100, 'S'), true, 100});
    const QString Slow = DownloadFailure();
    EXPECT_TRUE(Slow.contains(QStringLiteral("nach 1 Sekunde beendet"))) << Slow.toStdString();
    UpdateDeadlines = TUpdateDeadlines();
}

// Notes that do not arrive are named with their reason in the notes box:
// one that hits its deadline, and one the server does not have; notes that
// arrive show alone.
TEST_F(TUpdateFixture, NotesThatFailShowTheirReasonInTheNotesBox)
{
    UpdateDeadlines.Notes = 500;
    Serve(QStringLiteral("MVL.txt"), "2.04\r\n");
    const struct
    {
        const char* Case;
        TLocalHttpsServer::TAnswer Notes;
        QString Shown, Reason;
    } Cases[] = {
        {"deadline", {200, {}, "<p>Neu in 2.04 und mehr</p>", true, 300}, QString(),
         QStringLiteral("Die Änderungen konnten nicht vollständig geladen werden: ")},
        {"missing", {404, {}, "nicht da", true}, QString(), QStringLiteral("Fehler 404")},
        {"complete", {200, {}, "<p>Neu in 2.04</p>", true}, QStringLiteral("Neu in 2.04"), QString()},
    };
    for (const auto& C : Cases) {
        Http->Answers.insert(QStringLiteral("/MVL/MVL-Updates_2.04.txt"), C.Notes);
        Serve(QStringLiteral("MVL-Updates_2.03.txt"), "<p>Neu in 2.03</p>");
        QString Notes;
        WhenUpdateDialogReady([&](TDlgProgUpdate* D) {
            Notes = D->WBNotes->toPlainText();
            D->reject();
        });
        Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
        if (C.Reason.isEmpty()) {
            EXPECT_FALSE(Notes.contains(QStringLiteral("nicht vollständig"))) << C.Case << ": " << Notes.toStdString();
        } else {
            EXPECT_TRUE(Notes.contains(C.Reason)) << C.Case << ": " << Notes.toStdString();
            EXPECT_FALSE(Notes.contains(QStringLiteral("Neu in 2.03"))) << C.Case;
        }
        EXPECT_TRUE(Notes.contains(C.Shown)) << C.Case << ": " << Notes.toStdString();
    }
    EXPECT_TRUE(Http->Asked.contains(QStringLiteral("/MVL/MVL-Updates_2.03.txt")));
}

// Notes full of markup the subset does not take: tables nested to every
// depth and pictures and a style sheet that name a file and an address. The
// dialog shows them as the text they are written as, answers the user and
// loads nothing they name.
TEST_F(TUpdateFixture, NotesOfNestedTablesAndPicturesShowAsTextAndLoadNothing)
{
    TFifoSpy Spy(Dir.filePath(QStringLiteral("spy.png")));
    ASSERT_TRUE(Spy.Ready());
    const auto Nested = [](int Depth) { return QByteArray("<table><tr><td>").repeated(Depth) + "Tief"; };
    QByteArray Mixed = "<p><b>Neu:</b> Tabellen</p>";
    for (const int Depth : {1, 4, 16, 20})
        Mixed += Nested(Depth) + "<br>";
    Mixed += "<img src=\"" + Spy.Url().toUtf8() + "\"><img src=\"" + Http->Base().toUtf8() + "MVL/spy.png\">"
             "<link rel=\"stylesheet\" href=\"" + Spy.Url().toUtf8() + "\"><table background=\"MVL-spy.png\">";
    const QByteArray Full = Nested(int(MaxNotesBytes / 15) - 1);
    ASSERT_LE(Full.size(), MaxNotesBytes);
    Serve(QStringLiteral("MVL.txt"), "2.03\r\n");
    for (const QByteArray& Notes : {Mixed, Full}) {
        Serve(QStringLiteral("MVL-Updates_2.03.txt"), Notes);
        QString Shown;
        int Frames = -1;
        bool Answered = false;
        WhenUpdateDialogReady([&](TDlgProgUpdate* D) {
            // As the user sees it: laid out and painted.
            SaveScreenshot(D, Notes == Full ? QStringLiteral("update-notes-64k-tables")
                                            : QStringLiteral("update-notes-markup"));
            Shown = D->WBNotes->toPlainText().remove(QChar(0x200B));
            Frames = int(D->WBNotes->document()->rootFrame()->childFrames().size());
            // The dialog takes the user's keys.
            D->BtnCancel->setFocus();
            QTest::keyClick(D->BtnCancel, Qt::Key_Space);
            Answered = !D->isVisible();
        });
        Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
        EXPECT_TRUE(Answered);
        EXPECT_EQ(Frames, 0);
        if (Notes == Full) {
            EXPECT_EQ(Shown, QString::fromLatin1(Full));
        } else {
            EXPECT_TRUE(Shown.startsWith(QStringLiteral("Neu: Tabellen"))) << Shown.toStdString();
            EXPECT_TRUE(Shown.contains(QString::fromLatin1(Nested(20)))) << Shown.toStdString();
            EXPECT_TRUE(Shown.contains(QStringLiteral("<img src=\"") + Spy.Url())) << Shown.toStdString();
        }
    }
    EXPECT_FALSE(Spy.Opened());
    for (const QString& Asked : Http->Asked)
        EXPECT_FALSE(Asked.contains(QStringLiteral("spy"))) << Asked.toStdString();
}

// "Abbrechen" in the status window ends the installer's download before the
// server sends another byte; no file stays, no message shows and the
// update dialog stays open.
TEST_F(TUpdateFixture, AbbrechenEndsTheDownloadAndLeavesNoFile)
{
    Serve(QStringLiteral("MVL.txt"), "2.03\r\n");
    Serve(QStringLiteral("MVL-Updates_2.03.txt"), "<p>Neu</p>");
    // One byte every 300 ms.
    Http->Answers.insert(QStringLiteral("/MVL/VarnMervalo_2.03_Setup.exe"), {200, {}, QByteArray(100, 'S'), true, 300});
    qint64 SentAtCancel = -1;
    bool StillOpen = false;
    QString StatusText;
    bool ModalWhileRunning = false;
    QStringList Messages;
    WhenUpdateDialogReady([&](TDlgProgUpdate* D) {
        // Once three bytes arrived, the user clicks "Abbrechen".
        QTimer Watch;
        QObject::connect(&Watch, &QTimer::timeout, [&] {
            QPushButton* Cancel = Status.CancelButton();
            if (SentAtCancel >= 0 || !Cancel->isVisible() || Http->Trickled < 3)
                return;
            SentAtCancel = Http->Trickled;
            StatusText = Status.Text();
            // The status window is the modal one: the update dialog and the
            // main window wait.
            ModalWhileRunning = QApplication::activeModalWidget() == &Status;
            SaveScreenshot(&Status, QStringLiteral("status-transfer-abbrechen"));
            QTest::mouseClick(Cancel, Qt::LeftButton);
        });
        Watch.start(5);
        TMessageWatch Unexpected;
        D->BtnUpdate->click();
        Messages = Unexpected.Titles;
        StillOpen = D->isVisible();
        D->reject();
    });
    Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
    EXPECT_GE(SentAtCancel, 3);
    EXPECT_EQ(Http->Trickled, SentAtCancel);
    EXPECT_EQ(StatusText, QStringLiteral("Download der Datei \"VarnMervalo_2.03_Setup.exe\" ..."));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(StillOpen);
    EXPECT_TRUE(ModalWhileRunning);
    EXPECT_FALSE(Status.isVisible());
    EXPECT_FALSE(Status.isModal());
    EXPECT_TRUE(QDir(Downloads).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Closing the status window of the search (the window manager's close,
// Alt+F4) while the server trickles its answer ends the search as
// "Abbrechen" does: no further byte is read, no message and no update
// dialog show, and the window has gone with the search.
TEST_F(TUpdateFixture, ClosingTheWindowOfTheSearchEndsItAsAbbrechenDoes)
{
    // "2.03" would offer an update; one byte every 300 ms.
    Http->Answers.insert(QStringLiteral("/MVL/MVL.txt"), {200, {}, "2.03\r\n", true, 300});
    qint64 SentAtClose = -1;
    bool StayedWhileClosed = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        if (SentAtClose >= 0 || !Status.Shown() || Http->Trickled < 2)
            return;
        SentAtClose = Http->Trickled;
        StayedWhileClosed = !Status.close() && Status.isVisible();
    });
    Watch.start(5);
    TMessageWatch Shown;
    Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
    Watch.stop();
    EXPECT_GE(SentAtClose, 2);
    EXPECT_EQ(Http->Trickled, SentAtClose);
    EXPECT_TRUE(StayedWhileClosed);
    EXPECT_TRUE(Shown.Titles.isEmpty()) << Shown.Titles.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(Status.isVisible());
    EXPECT_FALSE(Status.isModal());
}

// The user's download folder is the one default of the download folder,
// both for the update check and for the settings file.
TEST_F(TUpdateFixture, TheDownloadFolderDefaultsToTheUsersDownloadFolder)
{
    const QString Home = QDir::homePath();
    const QString UserDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    {
        QFile File(UserDirs);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("XDG_DOWNLOAD_DIR=\"$HOME/Herunterladen\"\nXDG_DOCUMENTS_DIR=\"$HOME/Ablage/Dokumente\"\n");
    }
    SettingsStore()->DeleteKey(QStringLiteral("Update"), QStringLiteral("DownloadPath"));
    LoadUpdateSettings();
    const QString Expected = Home + QStringLiteral("/Herunterladen/");
    EXPECT_EQ(UpdateSettings.DownloadPath.toStdString(), Expected.toStdString());
    CompleteSettings();
    EXPECT_EQ(SettingsStore()->ReadString(QStringLiteral("Update"), QStringLiteral("DownloadPath"), QString()).toStdString(),
              Expected.toStdString());
    QFile::remove(UserDirs);
}

TEST_F(TUpdateFixture, SettingsDialogKeepsIntervalAndFolder)
{
    UpdateSettings.Intervall = 2;
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgProgUpdateEinst*>(W);
        ASSERT_NE(D, nullptr);
        EXPECT_EQ(D->TxtLastSearch->text(), QStringLiteral("Noch nie"));
        EXPECT_TRUE(D->RGIntervall->Buttons[1]->isChecked());
        D->RGIntervall->Buttons[2]->setChecked(true);
        D->BtnUebernehmen->click();
    });
    Main->Action(QStringLiteral("MIUpdEinstellungen"))->trigger();
    EXPECT_EQ(UpdateSettings.Intervall, 3);
    EXPECT_EQ(SettingsStore()->ReadInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), 0), 3);
}

// The program's start with the update search due: the main window as main()
// makes it, with the real start window, answered with "new layout" and the
// sheet step left with "Verwerfen"; every other modal window is noted and
// closed.
struct TStartupUpdate : ::testing::Test
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    std::unique_ptr<TLocalHttpsServer> Http;
    QStringList Messages;
    QTimer Driver;

    void SetUp() override
    {
        ResetShellSettings(Dir.path());
        Http = std::make_unique<TLocalHttpsServer>(Dir);
        ASSERT_TRUE(Http->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
        UpdateHttpClient().ExtraCaCertificates = {Http->Certificate};
        UpdateHttpClient().TimeoutMs = 10000;
        QObject::connect(&Driver, &QTimer::timeout, [this] {
            auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!D || !D->isVisible())
                return;
            if (auto* Start = qobject_cast<TFrmWillkommen*>(D))
                Start->RBNewLayout->click();
            else if (auto* Verwerfen = D->findChild<QPushButton*>(QStringLiteral("BtnVerwerfen"));
                     Verwerfen && D->objectName() == QLatin1String("DlgLayoutBlatt"))
                QTest::mouseClick(Verwerfen, Qt::LeftButton);
            else if (D->objectName() != QLatin1String("DlgProgUpdateEinst") && D->objectName() != QLatin1String("DlgProgUpdate")) {
                Messages << D->windowTitle();
                D->done(QDialog::Rejected);
            }
        });
        Driver.start(5);
    }
    void TearDown() override
    {
        Driver.stop();
        UpdateHttpClient().ExtraCaCertificates.clear();
    }
    // The search due at every start (1) or at the first of the day (2).
    void UpdateDue(int Intervall, const QString& Server)
    {
        SettingsStore()->WriteInteger(QStringLiteral("Update"), QStringLiteral("Intervall"), Intervall);
        SettingsStore()->WriteString(QStringLiteral("Update"), QStringLiteral("Server"), Server);
    }
    std::unique_ptr<TFrmMain> Start()
    {
        auto Main = std::make_unique<TFrmMain>();
        Main->Terminate = [] {};
        Main->StartWindow = ShowStartWindow;
        TFrmMain* M = Main.get();
        RunUntil([M] { return M->WasShown(); });
        return Main;
    }
};

TEST_F(TStartupUpdate, WithoutANetworkTheStartShowsNoMessageAndSearchesOncePerInterval)
{
    // No network: nothing listens where the server should be.
    UpdateDue(2, UnreachableBase());
    auto Main = Start();
    ASSERT_TRUE(Main->WasShown());
    RunUntil([] { return UpdateSettings.LastSearch.isValid(); });
    // The failed search counts as the day's.
    EXPECT_EQ(UpdateSettings.LastSearch, QDate::currentDate());
    Main.reset();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QStringLiteral(", ")).toStdString();

    // The same day it is not due again; at every start it is, and a server
    // that fails is not reported either.
    Http->Answers.insert(QStringLiteral("/MVL/MVL.txt"), {500, {}, "kaputt", true});
    UpdateDue(2, Http->Base());
    Main = Start();
    ASSERT_TRUE(Main->WasShown());
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(Http->Asked.isEmpty());
    Main.reset();
    UpdateDue(1, Http->Base());
    Main = Start();
    RunUntil([this] { return !Http->Asked.isEmpty(); });
    Clock.restart();
    while (Clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Http->Asked, QStringList{QStringLiteral("/MVL/MVL.txt")});
    Main.reset();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QStringLiteral(", ")).toStdString();
}

TEST_F(TStartupUpdate, AServerThatNeverAnswersDoesNotHoldTheWindowBack)
{
    TSilentServer Silent;
    UpdateDue(1, Silent.Base());
    auto Main = Start();
    // Shown while the search still waits for its answer.
    EXPECT_TRUE(Main->WasShown());
    EXPECT_FALSE(UpdateSettings.LastSearch.isValid());
    RunUntil([&Silent] { return Silent.Accepted > 0; });
    EXPECT_EQ(Silent.Accepted, 1);
    // Closing the window ends the search.
    Main.reset();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QStringLiteral(", ")).toStdString();
}

// A newer version found at the start is offered once the main window shows,
// and waits while the user is in another dialog.
TEST_F(TStartupUpdate, ANewerVersionWaitsForTheDialogTheUserIsIn)
{
    Http->Answers.insert(QStringLiteral("/MVL/MVL.txt"), {200, {}, "9.99\r\n", true});
    Http->Hold = [](const QString& Target) { return Target == QLatin1String("/MVL/MVL.txt"); };
    UpdateDue(1, Http->Base());
    auto Main = Start();
    ASSERT_TRUE(Main->WasShown());
    RunUntil([this] { return Http->HeldCount() == 1; });
    bool OfferedWhileOpen = false;
    bool Offered = false;
    WhenShown([&](QDialog* Settings) {
        EXPECT_EQ(Settings->objectName(), QStringLiteral("DlgProgUpdateEinst"));
        // The answer arrives while the settings dialog is open.
        Http->ReleaseHeld();
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            OfferedWhileOpen = OfferedWhileOpen || QApplication::activeModalWidget() != Settings;
        }
        WhenShown([&](QDialog* Update) {
            Offered = Update->objectName() == QLatin1String("DlgProgUpdate");
            Update->reject();
        }, 10000, Settings);
        Settings->reject();
    });
    Main->Action(QStringLiteral("MIUpdEinstellungen"))->trigger();
    RunUntil([&] { return Offered; });
    EXPECT_FALSE(OfferedWhileOpen);
    EXPECT_TRUE(Offered);
    EXPECT_EQ(UpdateSettings.LastSearch, QDate::currentDate());
    Main.reset();
}

// A newer version that the start's search finds while the user searches
// through the menu is offered once: the menu's update dialog is the offer,
// and the start's, which waited for it, does not follow it.
TEST_F(TStartupUpdate, TheStartsOfferDoesNotFollowTheMenusUpdateDialog)
{
    Http->Answers.insert(QStringLiteral("/MVL/MVL.txt"), {200, {}, "9.99\r\n", true});
    // The start's search is held until the menu's update dialog shows.
    int Asked = 0;
    Http->Hold = [&Asked](const QString& Target) { return Target == QLatin1String("/MVL/MVL.txt") && Asked++ == 0; };
    UpdateDue(1, Http->Base());
    auto Main = Start();
    ASSERT_TRUE(Main->WasShown());
    RunUntil([this] { return Http->HeldCount() == 1; });
    QList<QDialog*> Shown;
    QTimer Close;
    QObject::connect(&Close, &QTimer::timeout, [&] {
        auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!D || D->objectName() != QLatin1String("DlgProgUpdate") || Shown.contains(D) || !D->isVisible())
            return;
        Shown.append(D);
        // The start's answer arrives while the menu's dialog shows.
        Http->ReleaseHeld();
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        D->reject();
    });
    Close.start(5);
    Main->Action(QStringLiteral("MIUpdSearch"))->trigger();
    ASSERT_EQ(Shown.size(), 1);
    // The start's offer waited for the dialog; it would show now.
    QElapsedTimer Clock;
    Clock.start();
    while (Clock.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Shown.size(), 1);
    EXPECT_EQ(Http->Asked.count(QStringLiteral("/MVL/MVL.txt")), 2);
    Main.reset();
}

} // namespace
