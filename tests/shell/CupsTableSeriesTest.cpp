// A series print of ten media with a data-bound table on the label: the
// program starts with the document on its command line, the media lie in
// its own medium files, and the page loop loads one medium after the other
// as the print command does for a series. Every medium's recordings come
// out in the table, and the printed pages differ where the media differ.
#include "common/PrintingRequired.h"
#include "datasources/MediumFiles.h"
#include "document/TBlaetterPool.h"
#include "document/TBlattInfo.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "document/TMVL_FeldTabelle.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "foundation/services/TDataID.h"
#include "foundation/startup/ProductConstants.h"
#include "MainWindowFixture.h"
#include "SeriesPrintSupport.h"

#include <QDateTime>

#include <set>

namespace {

constexpr int Media = 10;

// Medium N has N % 4 + 1 recordings named after the medium.
void SetSeriesMedium(int N)
{
    CurrentMedium = TMediumData();
    CurrentMedium.KassPraefix = QStringLiteral("T");
    CurrentMedium.KassTrenner = QStringLiteral("-");
    CurrentMedium.KassZiffern = QString::number(N);
    CurrentMedium.KassTitel = QStringLiteral("Band %1").arg(N);
    CurrentMedium.AufnAnzahl = N % 4 + 1;
    for (int I = 0; I < CurrentMedium.AufnAnzahl; ++I) {
        CurrentMedium.AufnInfos[size_t(I)].Titel = QStringLiteral("M%1A%2").arg(N).arg(I + 1);
        CurrentMedium.AufnInfos[size_t(I)].Laenge = QStringLiteral("%1min").arg(10 * N + I);
    }
}

struct CupsTableSeries : ::testing::Test
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    std::unique_ptr<TFrmMain> Main;

    void SetUp() override
    {
        ResetShellSettings(Dir.path());
        BuildDataFieldCatalogue();
        const QString Base = Dir.filePath(QStringLiteral("Tabelle"));
        {
            TLayoutDocument Doc;
            TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateForKind(skLabel));
            Doc.Layout().SetBlattInfo(skLabel, Info);
            Doc.Layout().ApplyBlattInfo(*Info);
            TLayoutBereich* Label = Doc.Layout().GetBereich(skLabel, 0);
            auto T = std::make_unique<TMVL_FeldTabelle>(Label, nullptr, 250, 300);
            T->PosX = 250;
            T->PosY = 300;
            T->SetWidth(700);
            T->SetHeight(500);
            T->UpdateGeometry();
            T->GetSpalte(0).SetDataCode(0xF201);
            T->GetSpalte(0).Caption = QStringLiteral("Titel");
            T->AddSpalte();
            T->GetSpalte(1).SetDataCode(0xF206);
            T->GetSpalte(1).Caption = QStringLiteral("Dauer");
            Doc.Felder(skLabel).AddFeld(std::move(T));
            SetSeriesMedium(1);
            Doc.Save(Base, false);
        }
        std::vector<int> Numbers;
        for (int N = 1; N <= Media; ++N)
            Numbers.push_back(N);
        WriteMediumFiles(Dir.path(), Numbers, SetSeriesMedium, QStringLiteral("K_T1.pvd"));
        Main = StartMainWithDocument(Base + LayoutExtension);
    }
    void TearDown() override
    {
        Main.reset();
        MediumFolder.clear();
        CurrentMedium = TMediumData();
    }
};

} // namespace

TEST_F(CupsTableSeries, TenMediaFillTheTablePerMedium)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    ASSERT_TRUE(Main->WasShown());
    ASSERT_EQ(Main->Document().Felder(skLabel).Count(), 1);
    ASSERT_NE(Main->DataSources(), nullptr);
    QStringList Numbers;
    for (int N = 1; N <= Media; ++N)
        Numbers.append(QStringLiteral("T%1").arg(N));
    const QString Pdf = PrintLabelSeries(*Main, Queue, Numbers, QStringLiteral("TabellenSerie"));
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    const std::vector<TPdfWord> Words = PdfWords(Pdf);
    QFile::remove(Pdf);
    // every recording of every medium once, each medium's rows on one page
    // in the order of its recordings
    std::map<int, std::set<QString>> Pages;
    for (const TPdfWord& W : Words)
        Pages[W.Page].insert(W.Text);
    for (int N = 1; N <= Media; ++N) {
        SCOPED_TRACE(N);
        int Page = 0;
        double LastTop = -1;
        for (int I = 1; I <= N % 4 + 1; ++I) {
            const QString Title = QStringLiteral("M%1A%2").arg(N).arg(I);
            const auto It = std::find_if(Words.begin(), Words.end(), [&](const TPdfWord& W) { return W.Text == Title; });
            ASSERT_NE(It, Words.end()) << Title.toStdString();
            EXPECT_EQ(std::count_if(Words.begin(), Words.end(), [&](const TPdfWord& W) { return W.Text == Title; }), 1);
            if (Page == 0)
                Page = It->Page;
            EXPECT_EQ(It->Page, Page);
            EXPECT_GT(It->Top, LastTop);
            LastTop = It->Top;
            EXPECT_TRUE(Pages[Page].contains(QStringLiteral("%1min").arg(10 * N + I - 1)));
        }
        // no row beyond the medium's recordings
        EXPECT_FALSE(Pages[Page].contains(QStringLiteral("M%1A%2").arg(N).arg(N % 4 + 2)));
    }
    ASSERT_GE(Pages.size(), 2u);
    for (auto A = Pages.begin(); A != Pages.end(); ++A)
        for (auto B = std::next(A); B != Pages.end(); ++B)
            EXPECT_NE(A->second, B->second) << A->first << " " << B->first;
}
