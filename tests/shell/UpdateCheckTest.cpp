// The update check against an HTTPS server of the test's own on 127.0.0.1,
// whose certificate is made when the test runs and trusted only by the
// test's client.
#include "MainWindowFixture.h"
#include "common/LocalHttpsServer.h"
#include "common/ModalWindow.h"
#include "foundation/settings/TMyMemIniFile.h"
#include "platform/http/THttpClient.h"
#include "shell/ProgUpdate.h"
#include "shell/ProgUpdateDlg.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>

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
        Http.reset();
        TMainWindowFixture::TearDown();
    }
    void Serve(const QString& Name, const QByteArray& Body, int Status = 200, const QByteArray& Headers = {})
    {
        Http->Answers.insert(QStringLiteral("/MVL/") + Name, {Status, Headers, Body, true});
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
        {"2.03\r\n", true, 2, 3}, {"  10.00 ", true, 10, 0}, {"3.00/../../x", false, 0, 0}, {"2.3", false, 0, 0},
        {"203", false, 0, 0},     {"2.034", false, 0, 0},    {"-2.03", false, 0, 0},        {"", false, 0, 0},
        {"2.0a", false, 0, 0},    {"99999.01", false, 0, 0},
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
    std::function<void(QDialog*)> OnDialog = [&](QDialog* W) {
        auto* D = qobject_cast<TDlgProgUpdate*>(W);
        ASSERT_NE(D, nullptr);
        if (!D->BtnUpdate->isEnabled()) {
            WhenShown(OnDialog, 60000);
            return;
        }
        Headline = D->FLbText->text();
        Notes = D->WBNotes->toPlainText();
        WhenShown([&](QDialog* M) {
            Done = M->findChild<QWidget*>(QStringLiteral("Text"))->property("text").toString();
            M->accept();
        }, 60000, W);
        D->BtnUpdate->click();
    };
    WhenShown(OnDialog, 60000);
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
    try {
        DownloadUpdate(QStringLiteral("2.03"));
        ADD_FAILURE() << "the huge download was accepted";
    } catch (const EUpdateError& E) {
        EXPECT_TRUE(E.Message().contains(QStringLiteral("zu groß"))) << E.Message().toStdString();
    }
    EXPECT_TRUE(QDir(Downloads).entryList(QDir::Files | QDir::Hidden).isEmpty());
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

} // namespace
