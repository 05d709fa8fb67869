// The printer system on CUPS, read from the test queue that scripts/test
// runs (name in MV_CUPS_QUEUE, description tests/data/printing/MervaloTestPDF.ppd).
#include "platform/printing/PrintNumbers.h"
#include "platform/printing/TCupsPrintDevice.h"

#include "common/PrintingRequired.h"

#include <gtest/gtest.h>

namespace {

// Gives an empty string when the variable is unset, which the tests below treat as having no
// queue.
QString TestQueue()
{
    return qEnvironmentVariable("MV_CUPS_QUEUE");
}

} // namespace

TEST(PrintNumbers, NamesMapToTheDriversNumbersAndOthersStayStable)
{
    using namespace PrintNumbers;
    struct Case
    {
        TKind Kind;
        const char* Name;
        int Number;
    };
    // Several spellings of one thing must end at one number: the PPD keyword A4 and the PWG name
    // iso_a4_210x297mm both give PaperA4, and Upper and top both give BinUpper.
    const Case Cases[] = {
        {TKind::Paper, "A4", PaperA4}, {TKind::Paper, "iso_a4_210x297mm", PaperA4},
        {TKind::Paper, "a5", PaperA5}, {TKind::Paper, "Letter", PaperLetter},
        {TKind::Paper, "na_letter_8.5x11in", PaperLetter}, {TKind::Paper, "EnvDL", PaperEnvDL},
        {TKind::Paper, "Tabloid", PaperTabloid}, {TKind::Paper, "Ledger", PaperLedger},
        {TKind::Bin, "Auto", BinAuto}, {TKind::Bin, "Upper", BinUpper}, {TKind::Bin, "top", BinUpper},
        {TKind::Bin, "Manual", BinManual}, {TKind::Bin, "large-capacity", BinLargeCapacity},
        {TKind::MediaType, "Plain", MediaStandard}, {TKind::MediaType, "stationery", MediaStandard},
        {TKind::MediaType, "photographic-glossy", MediaGlossy}, {TKind::MediaType, "Transparency", MediaTransparency},
    };
    // Names go in one at a time. In a shared list the second name for PaperA4 would get a number
    // of its own, as the Twice check below expects.
    for (const Case& C : Cases)
        EXPECT_EQ(AssignNumbers(C.Kind, {QString::fromUtf8(C.Name)}), QList<int>{C.Number}) << C.Name;

    // Names outside the tables get numbers from their text, whatever the order
    // and company; a second name for a table number gets a number of its own.
    const QList<int> One = AssignNumbers(TKind::Bin, {"CDTray", "Auto", "Fach 3"});
    // The same two names stand in another order and without Auto, so CDTray moves from index 0 to
    // 1 and Fach 3 from 2 to 0. Their numbers must not depend on position or on the neighbours.
    const QList<int> Two = AssignNumbers(TKind::Bin, {"Fach 3", "CDTray"});
    EXPECT_EQ(One[1], BinAuto);
    EXPECT_EQ(One[0], Two[1]);
    EXPECT_EQ(One[2], Two[0]);
    EXPECT_GE(One[0], FirstOwnNumber);
    EXPECT_NE(One[0], One[2]);
    // Within one list a table number is given out once, and the earlier name gets it.
    const QList<int> Twice = AssignNumbers(TKind::Paper, {"A4", "iso_a4_210x297mm"});
    EXPECT_EQ(Twice[0], PaperA4);
    EXPECT_GE(Twice[1], FirstOwnNumber);
    // A borderless variant takes the table number only when the plain paper is missing.
    const QList<int> Borderless = AssignNumbers(TKind::Paper, {"iso_a5_148x210mm_borderless", "A4.Fullbleed", "A4"});
    // The list has no plain A5, so the borderless name takes PaperA5. A4.Fullbleed stands before
    // A4 and must still leave PaperA4 to it, so handing out table numbers strictly in list order
    // would break this.
    EXPECT_EQ(Borderless[0], PaperA5);
    EXPECT_GE(Borderless[1], FirstOwnNumber);
    EXPECT_EQ(Borderless[2], PaperA4);
}

TEST(CupsPrintDevice, ReadsPapersBinsAndMediaTypesOfTheQueue)
{
    const QString Queue = TestQueue();
    TCupsPrintDevice Cups;
    // A name in the environment is not enough, CUPS must list the queue too. The figures below
    // belong to the PPD of this one queue and would not fit another printer.
    if (Queue.isEmpty() || !Cups.PrinterNames().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private one)");

    TDeviceCaps Caps;
    ASSERT_TRUE(Cups.ReadCaps(Queue, Caps));
    // Tells the two sources apart: true for capabilities read from the PPD, false in the test that
    // reads through IPP.
    EXPECT_TRUE(Caps.PpdOptions);

    struct Paper
    {
        int Number;
        const char* Key;
        const char* Name;
        // In points of 1/72 inch, each margin counted from its own edge. A PPD states the
        // printable area as coordinates from the lower left corner, so the right and top margins
        // are differences: on A4 a right limit of 583 gives 595 - 583 = 12, and an upper limit of
        // 830 gives 842 - 830 = 12.
        double Width, Height, Left, Top, Right, Bottom;
    };
    // The margins differ from side to side on purpose: A4 has 18 at the bottom against 12 at the
    // top, so swapping the two shows up. A5 has no margins because the queue offers it borderless
    // only.
    const Paper Papers[] = {
        {PrintNumbers::PaperA4, "A4", "DIN A4", 595, 842, 12, 12, 12, 18},
        {PrintNumbers::PaperA5, "A5", "DIN A5", 420, 595, 0, 0, 0, 0},
        {PrintNumbers::PaperLetter, "Letter", "US Letter", 612, 792, 18, 36, 18, 36},
    };
    // The loop looks up just the expected papers, so a surplus one would go unnoticed without this
    // count.
    ASSERT_EQ(Caps.Papers.size(), 3);
    for (const Paper& P : Papers) {
        const TDevicePaper* D = Caps.FindPaper(P.Number);
        ASSERT_NE(D, nullptr) << P.Key;
        EXPECT_EQ(D->Key, QString::fromUtf8(P.Key));
        EXPECT_EQ(D->Name, QString::fromUtf8(P.Name));
        EXPECT_DOUBLE_EQ(D->Width, P.Width);
        EXPECT_DOUBLE_EQ(D->Height, P.Height);
        EXPECT_DOUBLE_EQ(D->MarginLeft, P.Left);
        EXPECT_DOUBLE_EQ(D->MarginTop, P.Top);
        EXPECT_DOUBLE_EQ(D->MarginRight, P.Right);
        EXPECT_DOUBLE_EQ(D->MarginBottom, P.Bottom);
    }
    EXPECT_EQ(Caps.DefaultPaper, PrintNumbers::PaperA4);

    // Must hold before the fixed indexes below are used; the list has to keep this order.
    ASSERT_EQ(Caps.Bins.size(), 3);
    EXPECT_EQ(Caps.Bins[0].Number, PrintNumbers::BinAuto);
    // Name is the PPD's translated text for the user, while Key, checked for CDTray below, is the
    // untranslated choice.
    EXPECT_EQ(Caps.Bins[0].Name, QStringLiteral("Automatische Auswahl"));
    EXPECT_EQ(Caps.Bins[1].Number, PrintNumbers::BinUpper);
    EXPECT_EQ(Caps.Bins[2].Key, QStringLiteral("CDTray"));
    EXPECT_GE(Caps.Bins[2].Number, PrintNumbers::FirstOwnNumber);
    EXPECT_EQ(Caps.DefaultBin, PrintNumbers::BinAuto);

    ASSERT_EQ(Caps.MediaTypes.size(), 3);
    EXPECT_EQ(Caps.MediaTypes[0].Number, PrintNumbers::MediaStandard);
    EXPECT_EQ(Caps.MediaTypes[1].Number, PrintNumbers::MediaGlossy);
    EXPECT_EQ(Caps.MediaTypes[2].Name, QStringLiteral("Bedruckbare CD oder DVD"));
    EXPECT_EQ(Caps.DefaultMediaType, PrintNumbers::MediaStandard);

    EXPECT_TRUE(Caps.CanDuplex);
    EXPECT_EQ(Caps.DefaultDuplex, 1);
    EXPECT_EQ(Caps.LandscapeAngle, 270);
    EXPECT_EQ(Caps.DpiX, 300);
    EXPECT_EQ(Caps.DpiY, 300);

    // A fresh object, so nothing read from the real queue can stand in for the unknown one.
    TDeviceCaps None;
    EXPECT_FALSE(Cups.ReadCaps(QStringLiteral("Mervalo-gibt-es-nicht"), None));
}

// Both ways of reading must lead to the same table numbers although the keys differ: A4 in the PPD
// is iso_a4_210x297mm here.
TEST(CupsPrintDevice, ReadsTheSameQueueThroughIpp)
{
    const QString Queue = TestQueue();
    TCupsPrintDevice Cups;
    if (Queue.isEmpty() || !Cups.PrinterNames().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private one)");
    TDeviceCaps Caps;
    ASSERT_TRUE(Cups.ReadIppCaps(Queue, Caps));
    EXPECT_FALSE(Caps.PpdOptions);
    // CUPS gives the PPD's choices their PWG names.
    ASSERT_EQ(Caps.Papers.size(), 3);
    const TDevicePaper* A4 = Caps.FindPaper(PrintNumbers::PaperA4);
    ASSERT_NE(A4, nullptr);
    EXPECT_EQ(A4->Key, QStringLiteral("iso_a4_210x297mm"));
    // IPP states sizes in whole hundredths of a millimetre, so points do not come back exactly:
    // 595 points are 20990.3 units, and 20990 units give 594.99 points. The tolerance covers this
    // rounding, but not a nominal A4 width of 21000 units, which would be 595.28.
    EXPECT_NEAR(A4->Width, 595, 0.1);
    EXPECT_NEAR(A4->Height, 842, 0.1);
    EXPECT_NEAR(A4->MarginLeft, 12, 0.1);
    EXPECT_NEAR(A4->MarginBottom, 18, 0.1);
    EXPECT_NE(Caps.FindPaper(PrintNumbers::PaperA5), nullptr); // offered borderless only
    EXPECT_NE(Caps.FindPaper(PrintNumbers::PaperLetter), nullptr);
    EXPECT_EQ(Caps.DefaultPaper, PrintNumbers::PaperA4);

    ASSERT_EQ(Caps.Bins.size(), 3);
    EXPECT_EQ(Caps.Bins[0].Number, PrintNumbers::BinAuto);
    EXPECT_EQ(Caps.Bins[1].Number, PrintNumbers::BinUpper);
    // Just the lower bound is checked: a number of this kind comes from the text of the name, and
    // the name given through IPP need not be the PPD's CDTray.
    EXPECT_GE(Caps.Bins[2].Number, PrintNumbers::FirstOwnNumber);
    ASSERT_EQ(Caps.MediaTypes.size(), 3);
    EXPECT_EQ(Caps.MediaTypes[0].Number, PrintNumbers::MediaStandard);
    EXPECT_EQ(Caps.MediaTypes[1].Number, PrintNumbers::MediaGlossy);
    EXPECT_EQ(Caps.DefaultMediaType, PrintNumbers::MediaStandard);
}

TEST(CupsPrintDevice, TheRawDefaultQueueHasNoCapabilities)
{
    const QString Raw = qEnvironmentVariable("MV_CUPS_RAW_QUEUE");
    TCupsPrintDevice Cups;
    if (Raw.isEmpty() || !Cups.PrinterNames().contains(Raw))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no raw CUPS test queue (scripts/test runs a private one)");
    // Holds only if the scheduler under test has the raw queue as its default.
    EXPECT_EQ(Cups.DefaultPrinterName(), Raw);
    TDeviceCaps Caps;
    EXPECT_FALSE(Cups.ReadCaps(Raw, Caps));
    EXPECT_TRUE(Caps.Papers.isEmpty());
}

// Whether a queue prints now: the PDF and the raw queue do; the queue set to
// refuse jobs and the stopped queue (which would keep a job without a word)
// do not, and each gives its administrator's message; nor does a queue
// CUPS does not know.
TEST(CupsPrintDevice, TellsWhichQueuesPrintNowAndWhy)
{
    const QString Pdf = qEnvironmentVariable("MV_CUPS_QUEUE"), Raw = qEnvironmentVariable("MV_CUPS_RAW_QUEUE"),
                  Refusing = qEnvironmentVariable("MV_CUPS_REFUSING_QUEUE"),
                  Stopped = qEnvironmentVariable("MV_CUPS_STOPPED_QUEUE");
    TCupsPrintDevice Cups;
    const QStringList Names = Cups.PrinterNames();
    // One missing queue is enough to leave the test, since the table below needs all four.
    if (Pdf.isEmpty() || !Names.contains(Pdf) || !Names.contains(Raw) || !Names.contains(Refusing)
        || !Names.contains(Stopped))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queues (scripts/test runs a private scheduler with them)");
    struct Case
    {
        QString Queue;
        bool Known, Accepting, Stopped;
        const char* Message;
    };
    // Accepting alone does not decide: it is true for the stopped queue, which still takes jobs,
    // and also for the unknown one, whose name is made by adding a suffix to a real queue. Known
    // and Stopped must be looked at as well.
    const Case cases[] = {
        {Pdf, true, true, false, ""},
        {Raw, true, true, false, ""},
        {Refusing, true, false, false, "Testwarteschlange nimmt keine Aufträge an"},
        {Stopped, true, true, true, "Testwarteschlange ist angehalten"},
        {Pdf + QStringLiteral("-Fort"), false, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Queue.toStdString());
        const TQueueState State = Cups.QueueState(c.Queue);
        EXPECT_EQ(State.Known, c.Known);
        EXPECT_EQ(State.Accepting, c.Accepting);
        EXPECT_EQ(State.Stopped, c.Stopped);
        // QString compares null and empty as equal, so a state without a message may hold either.
        EXPECT_EQ(State.Message, QString::fromUtf8(c.Message));
        EXPECT_EQ(Cups.PrintsNow(c.Queue), c.Known && c.Accepting && !c.Stopped);
    }
}
