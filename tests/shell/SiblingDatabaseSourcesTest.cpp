// The sibling databases as data sources of the real main window: generated
// Kestrova and Ondrila databases connect at start, the user switches the
// data source and walks the media with the panel's buttons and number edit,
// a damaged database is reported and left out while the rest stays usable,
// a Kestrova 4 database with 300 MB of photos connects and holds little of
// them, and a series print of 50 media of each database prints their titles and
// recordings in order. The databases' files are the same afterwards.
#include "common/ModalWindow.h"
#include "common/PrintingRequired.h"
#include "common/Screenshot.h"
#include "common/SiblingDatabases.h"
#include "datasources/DatabaseKSV.h"
#include "datasources/DatabaseODR.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFeldText.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TMVL_FeldTabelle.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "foundation/startup/ProductConstants.h"
#include "pictures/TBild.h"
#include "shell/DatabaseConnection.h"
#include "MainWindowFixture.h"
#include "SeriesPrintSupport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Content and modification time of every file below Root.
std::map<QString, std::pair<QByteArray, QDateTime>> Snapshot(const QString& Root)
{
    std::map<QString, std::pair<QByteArray, QDateTime>> files;
    QDirIterator it(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile file(f);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Read in pieces: a picture table's blob file may hold hundreds of MB.
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            files[f] = {hash.result(), QFileInfo(f).lastModified()};
    }
    return files;
}

struct SiblingSources : ::testing::Test
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    std::unique_ptr<TFrmMain> Main;
    std::map<QString, std::pair<QByteArray, QDateTime>> Before;

    // Databases of Media media each; Damage runs on the Kestrova tables'
    // folder before the start. Older: Kestrova 4 and Ondrila 1 in place of
    // the newer versions, which are then not installed.
    void Start(int Media, const std::function<void(const QString&)>& Damage = {}, bool Older = false)
    {
        ResetShellSettings(Dir.path());
        if (Older) {
            TRegistry Reg;
            Reg.SetRootKey(HKEY_LOCAL_MACHINE);
            for (int Code : {4, 6})
                Reg.DeleteKey(GetProductRegistryKey(Code));
            ASSERT_TRUE(SiblingDb::WriteKestrova4(Dir.filePath("ksv"), Media));
            ASSERT_TRUE(SiblingDb::WriteOndrila1(Dir.filePath("odr"), Media));
        } else {
            ASSERT_TRUE(SiblingDb::WriteKestrova5(Dir.filePath("ksv"), Media));
            ASSERT_TRUE(SiblingDb::WriteOndrila2(Dir.filePath("odr"), Media));
        }
        if (Damage)
            Damage(Dir.filePath("ksv/Daten/DB/"));
        Before = Snapshot(Dir.filePath("ksv"));
        BeforeOdr = Snapshot(Dir.filePath("odr"));
    }
    void StartMain()
    {
        Main = std::make_unique<TFrmMain>();
        Main->Terminate = [] {};
        Main->StartWindow = [](const QString&, int& Choice, const std::function<void()>&) {
            Choice = scNewLayout;
            return true;
        };
        RunStartup(Main.get());
        SizeAsOnALargeScreen(Main.get());
    }
    void TearDown() override
    {
        Main.reset();
        CurrentMedium = TMediumData();
        if (!Before.empty()) {
            // Nothing of either database changed, nothing was added.
            EXPECT_EQ(Snapshot(Dir.filePath("ksv")), Before);
            EXPECT_EQ(Snapshot(Dir.filePath("odr")), BeforeOdr);
        }
    }
    std::map<QString, std::pair<QByteArray, QDateTime>> BeforeOdr;
};

// Printing through the private CUPS queue runs as a test entry of its own.
struct CupsSiblingSeries : SiblingSources
{
    // A series print of fifty media from each database (Older: Kestrova 4
    // and Ondrila 1): each medium's title, then its recordings below it, in
    // the order of the media.
    void PrintFiftyOfEach(bool Older);
};

} // namespace

TEST_F(SiblingSources, BothDatabasesAreDataSourcesOfThePanel)
{
    Start(300);
    StartMain();
    ASSERT_TRUE(Main->WasShown());
    TDataSourcePanel* P = Main->DataSources();
    ASSERT_TRUE(P->RBKSV->isEnabled());
    ASSERT_TRUE(P->RBODR->isEnabled());
    EXPECT_TRUE(KestrovaV5Connected && OndrilaV2Connected);
    // Kestrova's options are offered by the data-field catalogue.
    EXPECT_NE(FindDataField(0xF20A), nullptr);

    QTest::mouseClick(P->RBKSV, Qt::LeftButton);
    EXPECT_EQ(DatenQuelle, dqKestrova);
    EXPECT_EQ(Main->Document().Layout().DataSourceKind, 1);
    EXPECT_EQ(CurrentMedium.KassTitel, QString::fromUtf8("K5-Medium-1 Größe"));
    EXPECT_EQ(CurrentMedium.AufnInfos[0].Titel, "K5M1A1");
    QTest::mouseClick(P->BtnKassNrNext, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.KassZiffern, "0002");
    // The number typed and Enter: the medium 20 with its three recordings.
    P->EdtKassNr->setFocus();
    P->EdtKassNr->selectAll();
    QTest::keyClicks(P->EdtKassNr, "20");
    QTest::keyClick(P->EdtKassNr, Qt::Key_Return);
    EXPECT_EQ(CurrentMedium.KassZiffern, "0020");
    EXPECT_EQ(CurrentMedium.AufnAnzahl, 3);
    EXPECT_EQ(P->LbKassTrenner->text(), "-");
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-kestrova"));

    QTest::mouseClick(P->RBODR, Qt::LeftButton);
    EXPECT_EQ(DatenQuelle, dqOndrila);
    EXPECT_EQ(P->LbKassTrenner->text(), "/");
    EXPECT_EQ(CurrentMedium.KassTitel, QString::fromUtf8("O2-Medium-1 Übersicht"));
    QTest::mouseClick(P->BtnKassNrLast, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.KassZiffern, "300");
    // Back to Kestrova: its medium is kept.
    QTest::mouseClick(P->RBKSV, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.KassZiffern, "0020");
}

TEST_F(SiblingSources, OlderVersionsAreDataSourcesOfThePanel)
{
    Start(60, {}, true);
    StartMain();
    ASSERT_TRUE(Main->WasShown());
    TDataSourcePanel* P = Main->DataSources();
    ASSERT_TRUE(P->RBKSV->isEnabled());
    ASSERT_TRUE(P->RBODR->isEnabled());
    EXPECT_TRUE(KestrovaV4Connected && OndrilaV1Connected);
    EXPECT_FALSE(KestrovaV5Connected || OndrilaV2Connected);

    QTest::mouseClick(P->RBKSV, Qt::LeftButton);
    EXPECT_EQ(DatenQuelle, dqKestrova);
    EXPECT_EQ(CurrentMedium.KassTitel, QString::fromUtf8("K4-Medium-1 Größe"));
    EXPECT_EQ(CurrentMedium.AufnInfos[0].Titel, "K4M1A1");
    QTest::mouseClick(P->BtnKassNrNext, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.KassZiffern, "0002");
    EXPECT_EQ(CurrentMedium.AufnInfos[2].Titel, "K4M2A3");

    QTest::mouseClick(P->RBODR, Qt::LeftButton);
    EXPECT_EQ(DatenQuelle, dqOndrila);
    EXPECT_EQ(P->LbKassTrenner->text(), ".");
    EXPECT_EQ(CurrentMedium.KassTitel, QString::fromUtf8("O1-Medium-1 Ära"));
    QTest::mouseClick(P->BtnKassNrLast, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.KassZiffern, "60");
    EXPECT_EQ(CurrentMedium.AufnInfos[0].Titel, "O1M60A1");
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-ondrila1"));
    // Back to Kestrova: its medium is kept.
    QTest::mouseClick(P->RBKSV, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.KassZiffern, "0002");
}

// A Kestrova 4 database with an ordinary picture table (300 MB of photos in
// its blob file) connects at start without a database message; a picture
// field's recording pictures come from the blob file when they are shown,
// and the connected databases hold under 50 MB.
TEST_F(SiblingSources, AKestrova4DatabaseWithThreeHundredMegabytesOfPhotosConnects)
{
    Start(
        60,
        [this](const QString&) {
            ASSERT_TRUE(SiblingDb::WriteKestrova4PhotoTable(Dir.filePath("ksv/Daten4"), 300ll * 1024 * 1024));
        },
        true);
    // A database message is noted and closed instead of waiting.
    QStringList Messages;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&Messages] {
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!W || !W->isVisible() || !W->windowTitle().startsWith(QLatin1String("Datenbank")))
            return;
        Messages << W->windowTitle() + QLatin1Char(' ') + MessageText(W);
        W->done(QDialog::Rejected);
    });
    Watch.start(5);
    StartMain();
    Watch.stop();
    ASSERT_TRUE(Main->WasShown());
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    TDataSourcePanel* P = Main->DataSources();
    ASSERT_TRUE(P->RBKSV->isEnabled());
    EXPECT_TRUE(KestrovaV4Connected);

    QTest::mouseClick(P->RBKSV, Qt::LeftButton);
    EXPECT_EQ(DatenQuelle, dqKestrova);
    EXPECT_EQ(CurrentMedium.KassTitel, QString::fromUtf8("K4-Medium-1 Größe"));
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-kestrova4-fotos"));
    // The pictures of the medium's recordings as a picture field asks for
    // them: recording 1's two small ones in their order, a photo of
    // recording 2.
    std::optional<QImage> Picture = LoadDataSourcePicture(qaKestrova, 1, 1);
    ASSERT_TRUE(Picture.has_value());
    EXPECT_EQ(Picture->pixelColor(2, 2), QColor(Qt::green));
    Picture = LoadDataSourcePicture(qaKestrova, 1, 2);
    ASSERT_TRUE(Picture.has_value());
    EXPECT_EQ(Picture->pixelColor(2, 2), QColor(Qt::red));
    Picture = LoadDataSourcePicture(qaKestrova, 2, 1);
    ASSERT_TRUE(Picture.has_value());
    EXPECT_EQ(Picture->size(), QSize(720, 540));
    Picture.reset();

    // What the connected databases hold: the heap they give back when the
    // program lets them go.
    const qint64 Connected = SiblingDb::HeapInUse();
    DisconnectSiblingDatabases();
    const qint64 Held = Connected - SiblingDb::HeapInUse();
    EXPECT_LT(Held, 50ll * 1024 * 1024) << "bytes held by the connected databases: " << Held;
}

TEST_F(SiblingSources, ADamagedDatabaseIsReportedAndTheOthersStayUsable)
{
    Start(40, [](const QString& Db) {
        QFile f(Db + "KSV5-Titel.DB");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(0x25);
        f.write(QByteArray("\x01\xff\x00\xff", 4)); // an encrypted table
    });
    // The database message is read and closed; the start's own sheet
    // dialogs are left to the start-up.
    QStringList Texts;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&Texts] {
        auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!W || !W->isVisible() || W->windowTitle() != QLatin1String("Datenbank-Fehler!"))
            return;
        if (QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text")))
            Texts << Text->property("text").toString();
        W->done(QDialog::Rejected);
    });
    Watch.start(5);
    StartMain();
    ASSERT_TRUE(Main->WasShown());
    const QString Shown = Texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(Shown.contains(QString::fromUtf8("Es wurde eine Datenbank von \"Varno's Kestrova 5\" gefunden."))) << Shown.toStdString();
    EXPECT_TRUE(Shown.contains(QString::fromUtf8("beschädigte Index-Datei"))) << Shown.toStdString();
    TDataSourcePanel* P = Main->DataSources();
    EXPECT_FALSE(P->RBKSV->isEnabled());
    EXPECT_TRUE(P->RBODR->isEnabled());
    EXPECT_TRUE(P->RBDatei->isChecked());
    QTest::mouseClick(P->RBODR, Qt::LeftButton);
    EXPECT_EQ(CurrentMedium.AufnInfos[0].Titel, "O2M1A1");
    QTest::mouseClick(P->RBDatei, Qt::LeftButton);
    EXPECT_EQ(DatenQuelle, dqDateien);
    EXPECT_TRUE(P->BtnDQNeu->isEnabled());
}

void CupsSiblingSeries::PrintFiftyOfEach(bool Older)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    Start(120, {}, Older);
    // A label with the medium's title and a table of its recordings.
    const QString Base = Dir.filePath("Serie");
    {
        BuildDataFieldCatalogue();
        TLayoutDocument Doc;
        TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateForKind(skLabel));
        Doc.Layout().SetBlattInfo(skLabel, Info);
        Doc.Layout().ApplyBlattInfo(*Info);
        TLayoutBereich* Label = Doc.Layout().GetBereich(skLabel, 0);
        auto Title = std::make_unique<TFeldText>(Label, nullptr, 250, 150);
        Title->SetWidth(700);
        Title->SetHeight(100);
        Title->TextQuelle = tqMedium;
        Title->DatenQuelle = FindDataField(0xF104);
        ASSERT_NE(Title->DatenQuelle, nullptr);
        Doc.Felder(skLabel).AddFeld(std::move(Title));
        auto T = std::make_unique<TMVL_FeldTabelle>(Label, nullptr, 250, 300);
        T->PosX = 250;
        T->PosY = 300;
        T->SetWidth(700);
        T->SetHeight(500);
        T->UpdateGeometry();
        T->GetSpalte(0).SetDataCode(0xF201);
        T->GetSpalte(0).Caption = QStringLiteral("Titel");
        Doc.Felder(skLabel).AddFeld(std::move(T));
        Doc.Save(Base, false);
    }
    Main = StartMainWithDocument(Base + LayoutExtension);
    ASSERT_TRUE(Main->WasShown());
    TDataSourcePanel* P = Main->DataSources();
    struct TDb { QRadioButton* Button; TSortListT<TKassInfo>& Media; const char* Name; const char* Title; };
    const TDb Newer[] = {{P->RBKSV, KassInfosKSV(), "K5", "K5-Medium-%1"}, {P->RBODR, KassInfosODR(), "O2", "O2-Medium-%1"}};
    const TDb Older4[] = {{P->RBKSV, KassInfosKSV(), "K4", "K4-Medium-%1"}, {P->RBODR, KassInfosODR(), "O1", "O1-Medium-%1"}};
    const TDb* Dbs = Older ? Older4 : Newer;
    for (int K = 0; K < 2; ++K) {
        const TDb& Db = Dbs[K];
        SCOPED_TRACE(Db.Name);
        QTest::mouseClick(Db.Button, Qt::LeftButton);
        // Fifty media from the 61st of the display order (every 50th
        // Kestrova medium is no video medium and not listed).
        std::vector<TMediumChoice> Choices;
        std::vector<int> Numbers;
        for (int I = 60; I < 110; ++I) {
            Choices.push_back({DatabaseMediumText(*Db.Media[I], DatenQuelle), Db.Media[I]});
            Numbers.push_back(Db.Media[I]->Number);
        }
        const QString Pdf = PrintLabelSeries(*Main, Queue, Choices, QString::fromLatin1(Db.Name) + "Serie");
        ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
        const std::vector<TPdfWord> Words = PdfWords(Pdf);
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            QFile::copy(Pdf, QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR")).filePath(QString::fromLatin1(Db.Name) + "-serie.pdf"));
        QFile::remove(Pdf);
        auto find = [&Words](const QString& Text) {
            return std::find_if(Words.begin(), Words.end(), [&](const TPdfWord& W) { return W.Text == Text; });
        };
        int LastPage = 0;
        for (int N : Numbers) {
            SCOPED_TRACE(N);
            const auto Title = find(QString::fromLatin1(Db.Title).arg(N));
            ASSERT_NE(Title, Words.end());
            EXPECT_GE(Title->Page, LastPage);
            LastPage = Title->Page;
            double Top = Title->Top;
            for (int R = 1; R <= SiblingDb::RecordingCount(N); ++R) {
                const auto Rec = find(SiblingDb::RecordingTitle(Db.Name, N, R));
                ASSERT_NE(Rec, Words.end()) << R;
                EXPECT_EQ(Rec->Page, Title->Page);
                EXPECT_GT(Rec->Top, Top);
                Top = Rec->Top;
            }
            EXPECT_EQ(find(SiblingDb::RecordingTitle(Db.Name, N, SiblingDb::RecordingCount(N) + 1)), Words.end());
        }
    }
}

TEST_F(CupsSiblingSeries, FiftyMediaFromEachDatabase)
{
    PrintFiftyOfEach(false);
}

TEST_F(CupsSiblingSeries, FiftyMediaFromEachOlderDatabase)
{
    PrintFiftyOfEach(true);
}
