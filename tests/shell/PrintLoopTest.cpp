// The page loop on a made-up printer system that keeps the spooled PDF
// files: which jobs with how many pages each print mode gives, when the user
// is asked to turn the paper, and that a printer printing both sides itself
// gets fronts and backs in one job.
#include "shell/PrintLoop.h"

#include "document/SheetTestSupport.h"
#include "document/TBlattInfo.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"

#include "document/TFeldBild.h"
#include "document/TFelder.h"
#include "fills/TFillInfo.h"
#include "pictures/TBild.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PrintLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeSharedPrinter();
        Device.Names = {QStringLiteral("Laser"), QStringLiteral("Duplex")};
        Device.Default = QStringLiteral("Laser");
        Device.Caps[QStringLiteral("Laser")] = TestCaps();
        TDeviceCaps Both = TestCaps();
        Both.CanDuplex = true;
        Both.DefaultDuplex = 2;
        Device.Caps[QStringLiteral("Duplex")] = Both;
        SetPrintDevice(&Device);
    }
    void TearDown() override
    {
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
    QList<int> JobPages() const
    {
        QList<int> Pages;
        for (const QString& Job : Device.Jobs)
            Pages.append(PdfPages(Job));
        return Pages;
    }
    TFakePrintDevice Device;
};

struct TRun
{
    QList<int> Asked;       // sheets "Blatt drehen!" asked for
    int AskedAll = 0;       // times "Blätter drehen!" was asked
    QList<int> Prepared;    // item indices prepared, in order
};

TRun Print(TSheetFixture& Sheet, int Items, bool EachSheet, int CancelAtSheet = 0)
{
    TRun Run;
    TPrinter& Printer = SharedPrinter();
    Printer.SetUnits(puTenthMM);
    TPrintLoop Loop(Printer, *Sheet.Info, Sheet.Doc, Sheet.Lines);
    Loop.ItemExists = [&](int Index) {
        Run.Prepared.append(Index);
        return Index < Items;
    };
    Loop.AskTurnSheet = [&](int SheetNo) {
        Run.Asked.append(SheetNo);
        return SheetNo != CancelAtSheet;
    };
    Loop.AskTurnSheets = [&] {
        ++Run.AskedAll;
        return CancelAtSheet == 0;
    };
    Loop.PrintSheets(EachSheet);
    return Run;
}

// The pictures of one job as pdfimages lists them: how often a picture is
// drawn, and how many pictures the job holds.
struct TJobPictures
{
    int Drawn = 0;
    int Held = 0;
};

TJobPictures PicturesOf(const QString& Job)
{
    TJobPictures Result;
    QProcess List;
    List.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), Job});
    if (!List.waitForFinished(30000))
        return Result;
    // one line per drawing of a picture; the column "object" names the
    // picture drawn
    QSet<QString> Objects;
    const QStringList Lines = QString::fromUtf8(List.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& Line : Lines.mid(2)) {
        const QStringList Columns = Line.simplified().split(QLatin1Char(' '));
        if (Columns.size() < 12 || Columns[2] != QLatin1String("image"))
            continue;
        ++Result.Drawn;
        Objects.insert(Columns[10]);
    }
    Result.Held = int(Objects.size());
    return Result;
}

} // namespace

TEST(PrintCounts, SheetsAreItemsOverPositionsRoundedUp)
{
    EXPECT_EQ(PrintSheetCountFor(5, 2), 3);
    EXPECT_EQ(PrintSheetCountFor(4, 2), 2);
    EXPECT_EQ(PrintSheetCountFor(0, 2), 0);
    EXPECT_EQ(PrintSheetCountFor(3, 0), 3);
    EXPECT_EQ(BlattKindName(3), QStringLiteral("Kombi (Inlay- + Covercard)"));
    EXPECT_TRUE(BlattKindName(7).isEmpty());
}

TEST_F(PrintLoopTest, JobsPagesAndQuestionsOfEachMode)
{
    if (!HaveTool("pdfinfo"))
        GTEST_SKIP() << "pdfinfo missing (poppler-utils)";
    struct Case
    {
        const char* Name;
        int Kind;
        bool TwoSided;
        int Items;
        bool EachSheet;
        const char* Printer;
        int CancelAt;
        QList<int> Pages;  // pages per job
        QList<int> Asked;
        int AskedAll;
        int Duplex;        // duplex setting of the jobs
    };
    const Case Cases[] = {
        {"labels, one pass", skLabel, false, 5, true, "Laser", 0, {3}, {}, 0, 1},
        {"nothing to print", skLabel, false, 0, true, "Laser", 0, {}, {}, 0, 1},
        // sheet by sheet: front 1 | back 1, front 2 | back 2
        {"sheet by sheet", skInlay, true, 3, true, "Laser", 0, {1, 2, 1}, {1, 2}, 0, 1},
        {"cancel after the first front", skInlay, true, 3, true, "Laser", 1, {1}, {1}, 0, 1},
        {"all fronts, then all backs", skInlay, true, 3, false, "Laser", 0, {2, 2}, {}, 1, 1},
        {"no backs after cancel", skInlay, true, 3, false, "Laser", 1, {2}, {}, 1, 1},
        // the printer turns the sheets itself: one job, front and back alternate
        {"duplex printer, sheet by sheet", skInlay, true, 3, true, "Duplex", 0, {4}, {}, 0, 2},
        {"duplex printer, all fronts chosen", skInlay, true, 3, false, "Duplex", 0, {4}, {}, 0, 2},
        {"booklet with inner pages", skBooklet, true, 2, true, "Laser", 0, {1, 2, 1}, {1, 2}, 0, 1},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (const QString& Job : Device.Jobs)
            QFile::remove(Job); // the spool reuses the file names
        Device.Jobs.clear();
        Device.JobSettingsList.clear();
        FreeSharedPrinter();
        SharedPrinter().SetPrinterName(QString::fromLatin1(C.Printer));
        TSheetFixture Sheet;
        Sheet.Use(C.Kind, 2100, 2970);
        Sheet.Info->Inlay.InnerSideMode = C.TwoSided ? 1 : 0;
        Sheet.Info->Booklet = {800, 1000, C.TwoSided};
        Sheet.Doc.Layout().ApplyBlattInfo(*Sheet.Info);
        const TRun Run = Print(Sheet, C.Items, C.EachSheet, C.CancelAt);
        EXPECT_EQ(JobPages(), C.Pages);
        EXPECT_EQ(Run.Asked, C.Asked);
        EXPECT_EQ(Run.AskedAll, C.AskedAll);
        for (const TJobSettings& S : Device.JobSettingsList)
            EXPECT_EQ(S.Duplex, C.Duplex);
    }
}

TEST_F(PrintLoopTest, BacksPrepareTheSameItemsAgainEachOnce)
{
    TSheetFixture Sheet;
    Sheet.Use(skInlay, 2100, 2970);
    Sheet.Info->Inlay.InnerSideMode = 1;
    Sheet.Doc.Layout().ApplyBlattInfo(*Sheet.Info);
    const TRun Run = Print(Sheet, 3, true);
    // front 1: 0 1, back 1: 0 1, front 2: 2, back 2: 2, then the end
    EXPECT_EQ(Run.Prepared, (QList<int>{0, 1, 2, 0, 1, 2, 3, 2, 3}));
}

TEST_F(PrintLoopTest, AFailingPrinterEndsTheJobAndPassesTheError)
{
    Device.RefuseJobs = true;
    TSheetFixture Sheet;
    Sheet.Use(skLabel, 2100, 2970);
    EXPECT_THROW(Print(Sheet, 3, true), EPrinter);
    EXPECT_FALSE(SharedPrinter().Printing());
}

// A background picture that carries a resolution, as camera and Qt-written
// JPEGs do, is drawn on every label as the same picture: the PDF of a series
// holds it once.
TEST_F(PrintLoopTest, ABackgroundPictureIsHeldOnceForAllLabels)
{
    if (!HaveTool("pdfimages"))
        GTEST_SKIP() << "pdfimages missing (poppler-utils)";
    QTemporaryDir Dir;
    for (int Dpi : {96, 72, 300}) {
        SCOPED_TRACE(Dpi);
        const QString Picture = Dir.filePath(QStringLiteral("hintergrund%1.jpg").arg(Dpi));
        QImage Image(200, 160, QImage::Format_RGB32);
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                Image.setPixel(x, y, qRgb(x, y, (x * y) % 256));
        Image.setDotsPerMeterX(qRound(Dpi / 0.0254));
        Image.setDotsPerMeterY(qRound(Dpi / 0.0254));
        ASSERT_TRUE(Image.save(Picture, "JPG", 90));
        TSheetFixture Sheet;
        Sheet.Use(skLabel, 2100, 2970);
        Sheet.Doc.Layout().ApplyBlattInfo(*Sheet.Info);
        TFillInfo& Fill = Sheet.Doc.Layout().GetBereich(skLabel, 0)->GetFill();
        Fill.SetImageFile(Picture);
        Fill.Filled = true;
        Device.Jobs.clear();
        Print(Sheet, 6, true);
        ASSERT_EQ(Device.Jobs.size(), 1);
        const TJobPictures Pictures = PicturesOf(Device.Jobs.first());
        EXPECT_GE(Pictures.Drawn, 3); // on each of the three sheets
        EXPECT_EQ(Pictures.Held, 1);
    }
}

// A picture field that shows a part of its photo ("Komplett ausfüllend" on
// a field of another shape) prints the same part on every label: the job
// holds that part once, and packs it while the interface serves its
// events (a timer posted before the print runs while the first sheet is
// drawn, though the loop itself lets no events through here).
TEST_F(PrintLoopTest, APartOfAPhotoIsHeldOnceForAllLabelsAndPackedWhileEventsAreServed)
{
    if (!HaveTool("pdfimages"))
        GTEST_SKIP() << "pdfimages missing (poppler-utils)";
    QTemporaryDir Dir;
    const QString Photo = Dir.filePath(QStringLiteral("foto.jpg"));
    QImage Image(1200, 800, QImage::Format_RGB32);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            Image.setPixel(x, y, qRgb((x * 7) % 256, (y * 3) % 256, (x * y) % 256));
    ASSERT_TRUE(Image.save(Photo, "JPG", 90));
    for (const int Format : {int(bfAusfuellend), int(bfOptimal)}) {
        SCOPED_TRACE(Format);
        TSheetFixture Sheet;
        Sheet.Use(skLabel, 2100, 2970);
        Sheet.Doc.Layout().ApplyBlattInfo(*Sheet.Info);
        auto Feld = TFeldBild::CreateFromFile(Photo, Sheet.Doc.Layout().GetBereich(skLabel, 0), nullptr, 50, 50);
        ASSERT_TRUE(Feld && Feld->HasBild());
        Feld->Width = 600;
        Feld->Height = 600;
        Feld->Bild->BildFormat = quint8(Format);
        Feld->UpdateGeometry();
        Feld->UpdateBildRect(Feld->EditRect);
        Sheet.Doc.Felder(skLabel).AddFeld(std::move(Feld));
        Device.Jobs.clear();
        bool Printing = true;
        bool ServedWhilePrinting = false;
        QTimer::singleShot(0, QCoreApplication::instance(), [&] { ServedWhilePrinting = Printing; });
        Print(Sheet, 6, true);
        Printing = false;
        QCoreApplication::processEvents();
        EXPECT_TRUE(ServedWhilePrinting);
        ASSERT_EQ(Device.Jobs.size(), 1);
        const TJobPictures Pictures = PicturesOf(Device.Jobs.first());
        EXPECT_EQ(Pictures.Drawn, 6);
        EXPECT_EQ(Pictures.Held, 1);
    }
}
