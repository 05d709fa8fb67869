// Jobs of the shared printer through the CUPS test queue of the private
// scheduler that scripts/test runs: cups-pdf writes each job as a PDF file,
// which is measured here.
#include "foundation/printer/TPrinter.h"

#include "foundation/drawing/TMyGraphics.h"

#include "platform/printing/PrintNumbers.h"

#include "PrintTestSupport.h"
#include "common/PrintingRequired.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <map>
#include <pwd.h>
#include <unistd.h>

namespace {

// The attributes the scheduler holds for a job, each as IPP text
// ("two-sided-long-edge", "2", ...), read back through an IPP request.
std::map<QString, QString> JobAttributes(int JobId)
{
    // Stays empty when the scheduler gives no response. The options test checks for that before it
    // reads values and reports the CUPS error text instead.
    std::map<QString, QString> Result;
    ipp_t* Request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray Uri = "ipp://localhost/jobs/" + QByteArray::number(JobId);
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, Uri.constData());
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    // cupsDoRequest frees the request itself, whether or not it succeeds, so Request must not be
    // deleted here. The response belongs to the caller and is released at the end.
    ipp_t* Response = cupsDoRequest(CUPS_HTTP_DEFAULT, Request, "/");
    if (!Response)
        return Result;
    for (ipp_attribute_t* A = ippFirstAttribute(Response); A; A = ippNextAttribute(Response)) {
        // The response also carries the operation attributes, such as charset and language, and
        // nameless separators between groups. Without this test they would mix with the job's own
        // values, and a null name would reach fromUtf8.
        if (ippGetGroupTag(A) != IPP_TAG_JOB || !ippGetName(A))
            continue;
        char Text[1024];
        // Several values of one attribute come back joined by commas. Text that doesn't fit into
        // the 1024 bytes is cut, not overrun.
        ippAttributeString(A, Text, sizeof Text);
        Result[QString::fromUtf8(ippGetName(A))] = QString::fromUtf8(Text);
    }
    ippDelete(Response);
    return Result;
}

// Each test gets its own shared printer: SetUp selects the PDF queue on it and TearDown frees it,
// so no settings pass from one test to the next. A test adds its PDF to Made as soon as it knows
// the path.
class CupsPrintJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An unset variable reads as an empty string, so Queue is checked for that first. The
        // check against the printer list then catches a scheduler that lacks one of the three
        // queues.
        Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
        RawQueue = qEnvironmentVariable("MV_CUPS_RAW_QUEUE");
        RefusingQueue = qEnvironmentVariable("MV_CUPS_REFUSING_QUEUE");
        const QStringList Names = PrintDevice().PrinterNames();
        if (Queue.isEmpty() || !Names.contains(Queue) || !Names.contains(RawQueue) || !Names.contains(RefusingQueue))
            MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queues (scripts/test runs a private scheduler with them)");
        if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm"))
            MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdfinfo or pdftoppm missing (poppler-utils)");
        // A newly made shared printer starts on the raw default queue, as the raw queue test
        // shows, so the PDF queue has to be chosen by name.
        SharedPrinter().SetPrinterName(Queue);
    }
    void TearDown() override
    {
        // Google Test calls TearDown even when a fatal assertion ended the test body, so files
        // already entered in Made are removed in that case too.
        for (const QString& File : Made)
            QFile::remove(File);
        FreeSharedPrinter();
    }
    // The process id separates test runs going on at the same time, the millisecond clock the jobs
    // within one run.
    QString Token(const char* What)
    {
        return QStringLiteral("MervaloTest-%1-%2-%3")
            .arg(QString::fromLatin1(What))
            .arg(QCoreApplication::applicationPid())
            .arg(QDateTime::currentMSecsSinceEpoch());
    }
    // Prints a 10 mm line from the paper corner, titled Token(What).
    void PrintLine(const char* What)
    {
        // In tenths of a millimetre the pen of 10 is 1 mm wide and the end point 100 lies 10 mm
        // from the corner. An EPrinter thrown on the way is left to the caller, which the refused
        // job's test relies on.
        TPrinter& P = SharedPrinter();
        P.SetUnits(puTenthMM);
        P.Title = Token(What);
        P.BeginDoc();
        P.Canvas()->PenWidth = 10;
        P.Canvas()->MoveTo(0, 0);
        P.Canvas()->LineTo(100, 0);
        P.EndDoc();
    }
    QString Queue, RawQueue, RefusingQueue;
    QStringList Made;
};

} // namespace

TEST_F(CupsPrintJob, ThePrinterListsTheQueuesPapersBinsAndMediaTypes)
{
    TPrinter& P = SharedPrinter();
    EXPECT_EQ(P.GetPrinterName(), Queue);
    // Keyed by name, so the order of the papers doesn't matter. A paper that is missing reads as
    // {0, 0} through operator[] and fails its comparison.
    std::map<QString, std::pair<int, int>> Papers; // name: number, kind
    for (const TPaperEntry* E : P.Papers())
        Papers[E->Name] = {E->Number, E->Kind};
    EXPECT_EQ(Papers[QStringLiteral("DIN A4")], std::make_pair(9, 2));
    EXPECT_EQ(Papers[QStringLiteral("DIN A5")], std::make_pair(11, 1));
    EXPECT_EQ(Papers[QStringLiteral("US Letter")], std::make_pair(1, 0));
    // Fatal, since the lines below index up to the third bin.
    ASSERT_EQ(P.Bins().size(), 3);
    EXPECT_EQ(P.Bins()[0].Number, 7);
    // The expected name ends in the middle of a word after 24 characters, so the cut is tested
    // along with the name.
    EXPECT_EQ(P.Bins()[2].Name, QStringLiteral("CD-Fach mit einem sehr l"));
    ASSERT_EQ(P.MediaTypes().size(), 3);
    EXPECT_EQ(P.MediaTypes()[1].Number, 3);
    EXPECT_EQ(P.LandscapeAngle(), 270);
    P.SetUnits(puTenthMM);
    // Tenths of a millimetre again: margins of 4.2 mm at the left, top and right and 6.4 mm at the
    // bottom of a sheet of 2099 x 2970.
    EXPECT_EQ(P.PrintableArea(), Rect(42, 42, 2099 - 42, 2970 - 64));
}

TEST_F(CupsPrintJob, ALineFromTheOriginStartsAtThePaperCornerAndNoEmptyPageFollows)
{
    TPrinter& P = SharedPrinter();
    P.SetUnits(puTenthMM);
    P.SetOrientation(TPrinterOrientation::Portrait);
    P.SetPaperBin(7);
    P.Title = Token("Linie");
    P.BeginDoc();
    P.Canvas()->PenWidth = 10;
    P.Canvas()->MoveTo(0, 0);
    P.Canvas()->LineTo(100, 0);
    // Opens a second page on which nothing is drawn. The page count of 1 further down shows that
    // it doesn't reach the PDF.
    P.NewPage(false);
    P.EndDoc();
    EXPECT_GT(P.LastJobId(), 0);

    const QString Pdf = WaitForJobPdf(P.LastJobId());
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file for " << P.Title.toStdString();
    Made.append(Pdf);
    EXPECT_EQ(PdfPages(Pdf), 1);
    const QImage Page = PdfPageImage(Pdf, 1);
    EXPECT_NEAR(PxToMm(Page.width()), 210.0, 0.5);
    const QRect Box = DarkBox(Page);
    ASSERT_FALSE(Box.isNull());
    // The 1 mm pen is centred on the top edge: half of it lies on the paper.
    EXPECT_NEAR(PxToMm(Box.left()), 0.0, 0.2);
    // QRect's right and bottom name the last dark pixel, so one is added to get the edge of the
    // ink.
    EXPECT_NEAR(PxToMm(Box.right() + 1), 10.0, 0.2);
    EXPECT_NEAR(PxToMm(Box.top()), 0.0, 0.2);
    EXPECT_NEAR(PxToMm(Box.bottom() + 1), 0.5, 0.2);
}

// A page whose text all runs upside down (a sleeve's back printed turned)
// comes back from the queue as it was printed: not turned by the direction
// of its text, its ink on the upper half where it was drawn.
TEST_F(CupsPrintJob, APageOfUpsideDownTextComesBackAsItWasPrinted)
{
    TPrinter& P = SharedPrinter();
    P.SetUnits(puTenthMM);
    P.SetOrientation(TPrinterOrientation::Portrait);
    P.Title = Token("Kopfueber");
    P.BeginDoc();
    {
        // The inner block destroys the graphics object before EndDoc closes the job it draws into.
        auto G = TMyGraphics::CreateForPrinter(P, false);
        const auto Font = MakePointSizeFont(*G, QStringLiteral("Arial"), 0, 14);
        // After the half turn a text line at y lands at 900 - y. The eight lines, 80 apart, thus
        // run from 90 mm up to 34 mm below the top edge. On a page turned round they would lie at
        // about 207 to 263 mm and miss the limits checked at the end.
        G->TranslateTransform(1050, 900);
        G->RotateTransform(180);
        for (int Line = 0; Line < 8; ++Line)
            G->DrawAlignedTextAt(QStringLiteral("Rückseite kopfüber gedruckt"), *Font, 1, 1,
                                 TGPPointF(0, float(Line * 80)), 0xFF000000u);
    }
    P.EndDoc();
    const QString Pdf = WaitForJobPdf(P.LastJobId());
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file for " << P.Title.toStdString();
    Made.append(Pdf);
    QProcess Info;
    Info.start(QStringLiteral("pdfinfo"), {Pdf});
    ASSERT_TRUE(Info.waitForFinished(20000));
    const QString Text = QString::fromUtf8(Info.readAllStandardOutput());
    const auto Rotation = QRegularExpression(QStringLiteral("Page rot:\\s+(\\d+)")).match(Text);
    ASSERT_TRUE(Rotation.hasMatch()) << Text.toStdString();
    // Looks at the page's rotation entry, which a viewer would apply on top of the content. The
    // ink position below is checked separately.
    EXPECT_EQ(Rotation.captured(1).toInt(), 0);
    const QRect Ink = DarkBox(PdfPageImage(Pdf, 1));
    ASSERT_FALSE(Ink.isNull());
    EXPECT_GT(PxToMm(Ink.top()), 25.0);
    EXPECT_LT(PxToMm(Ink.bottom()), 100.0);
}

TEST_F(CupsPrintJob, ARawDefaultQueueLeavesTheChoiceOfTheQueueThatPrints)
{
    // A raw queue has no printer description: the printer object starts on it
    // without settings and the automatic choice moves on to the PDF queue.
    FreeSharedPrinter();
    TPrinter& P = SharedPrinter();
    EXPECT_EQ(P.GetPrinterName(), RawQueue);
    EXPECT_FALSE(PrinterHasDevMode());
    EXPECT_EQ(P.Papers().Count(), 0);
    // This call has a side effect the test depends on: it moves the selection from the raw queue
    // to the PDF queue. The checks for the raw queue must therefore come before it.
    ASSERT_TRUE(HasNonFaxPrinter());
    EXPECT_EQ(P.GetPrinterName(), Queue);

    PrintLine("Rohwarteschlange");
    const QString Pdf = WaitForJobPdf(P.LastJobId());
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file for " << P.Title.toStdString();
    Made.append(Pdf);
    EXPECT_EQ(PdfPages(Pdf), 1);
    EXPECT_NEAR(PxToMm(DarkBox(PdfPageImage(Pdf, 1)).right() + 1), 10.0, 0.2);
}

TEST_F(CupsPrintJob, TheJobCarriesTheChosenOptionsToTheQueue)
{
    // The settings as the set-up dialog hands them over.
    CopySettingsToVclPrinter();
    // V refers to the shared state, so the changes land in what CopySettingsFromVclPrinter then
    // reads. They have to be made between the two copies.
    TPrinterSetupState& V = VclPrinter();
    V.DevMode.PaperSize = PrintNumbers::PaperA5;
    V.DevMode.DefaultSource = PrintNumbers::BinUpper;
    V.DevMode.MediaType = PrintNumbers::MediaGlossy;
    V.DevMode.Orientation = 2;
    V.DevMode.Copies = 2;
    V.DevMode.Collate = 1;
    V.DevMode.Duplex = 2;
    CopySettingsFromVclPrinter();
    PrintLine("Optionen");

    const std::map<QString, QString> Job = JobAttributes(SharedPrinter().LastJobId());
    ASSERT_FALSE(Job.empty()) << cupsLastErrorString();
    // An attribute the job lacks becomes "(none)", so the table can also demand that one is
    // absent, as it does for orientation-requested.
    auto Value = [&](const char* Name) {
        const auto It = Job.find(QString::fromLatin1(Name));
        return It == Job.end() ? QStringLiteral("(none)") : It->second;
    };
    const std::pair<const char*, const char*> Expected[] = {
        {"media", "A5"},
        {"InputSlot", "Upper"},
        {"MediaType", "Glossy"},
        {"sides", "two-sided-long-edge"},
        {"copies", "2"},
        {"collate", "true"},
        {"print-scaling", "none"},
        // The pages come turned already: nothing may turn them again.
        {"orientation-requested", "(none)"},
    };
    for (const auto& [Name, Text] : Expected)
        EXPECT_EQ(Value(Name).toStdString(), std::string(Text)) << Name;
}

TEST_F(CupsPrintJob, ARefusedJobNamesTheSpoolersReason)
{
    SharedPrinter().SetPrinterName(RefusingQueue);
    QString Message;
    try {
        PrintLine("Abgelehnt");
    } catch (const EPrinter& E) {
        Message = E.Message();
    }
    // If no exception came, Message is empty and split returns a single empty string, so the size
    // check fails here before Lines[1] is read.
    const QStringList Lines = Message.split(QLatin1Char('\n'));
    ASSERT_EQ(Lines.size(), 2) << Message.toStdString();
    EXPECT_EQ(Lines[0], QString::fromUtf8(PrinterText::Invalid));
    // In German with the queue's own message, not the spooler's English.
    EXPECT_EQ(Lines[1], QStringLiteral("Die Warteschlange nimmt keine Aufträge an: Testwarteschlange nimmt keine Aufträge an"));
    EXPECT_FALSE(SharedPrinter().Printing());
}
