// The printer object on a made-up printer system: selection, lists, units,
// margins, failures and the job mechanics (pages go to PDF files).
#include "foundation/printer/TPrinter.h"

#include "PrintTestSupport.h"
#include "common/ModalWindow.h"
#include "common/PrintingRequired.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPainter>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

QString Text(const char* T) { return QString::fromUtf8(T); }

// Runs the call and turns a thrown EPrinter into its message, so that a failure can be compared as
// text. A call that throws nothing yields a placeholder, which then shows up in the mismatch
// report. Other exception types pass through and fail the test.
template <typename F>
QString PrinterError(F&& Call)
{
    try {
        Call();
    } catch (const EPrinter& E) {
        return E.Message();
    }
    return QStringLiteral("(no error)");
}

// Gives each test a fresh made-up printer system with three queues, while the printer object under
// test is shared by the whole process. It is therefore dropped around each test and built again on
// the next SharedPrinter call.
class PrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A shared printer left by another test works on another printer system.
        FreeSharedPrinter();
        Device.Names = {QStringLiteral("Laser"), QStringLiteral("Tinte"), QStringLiteral("Kaputt")};
        Device.Default = QStringLiteral("Laser");
        // Kaputt gets no entry here, so it is listed but cannot be queried. The two angles make
        // the printers turn a landscape page in opposite directions, which the landscape tests
        // rely on.
        Device.Caps[QStringLiteral("Laser")] = TestCaps(90);
        Device.Caps[QStringLiteral("Tinte")] = TestCaps(270);
        SetPrintDevice(&Device);
    }
    void TearDown() override
    {
        // Device dies with the fixture, so the printer that works on it goes first and the global
        // pointer to it is cleared after.
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
    TFakePrintDevice Device;
};

} // namespace

// Sizes are in tenths of a millimetre. Against A4, 2100 x 2970, a sheet of 2101 x 2969 is off by
// one on each side and gives kind 2, while 2103 is off by three and gives 0. 1478 x 2102 is off by
// two on both sides and still counts as A5.
TEST(PaperKinds, MatchWithinTwoTenthsOfAMillimetreUprightOnly)
{
    struct Case
    {
        int Width, Height, Kind;
    };
    const Case Cases[] = {
        {2101, 2969, 2}, {2103, 2970, 0}, {2970, 2100, 0}, {1480, 2100, 1}, {1478, 2102, 1},
        {8410, 11890, 6}, {2150, 3050, 7}, {3050, 4300, 8}, {3050, 4570, 17}, {3052, 4568, 17},
        {9000, 12800, 16}, {2159, 2794, 0}, {0, 0, 0},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(FindPaperKind(C.Width, C.Height), C.Kind) << C.Width << " x " << C.Height;
}

TEST_F(PrinterTest, WithoutPrintersThePrinterReportsNoneAndRefusesJobs)
{
    TFakePrintDevice Empty;
    SetPrintDevice(&Empty);
    TPrinter& P = SharedPrinter();
    EXPECT_TRUE(P.GetPrinters().isEmpty());
    EXPECT_FALSE(PrinterHasDevMode());
    EXPECT_FALSE(HasNonFaxPrinter());
    EXPECT_EQ(P.Papers().Count(), 0);
    EXPECT_EQ(PrinterError([&] { P.GetPrinterIndex(); }), Text(PrinterText::NoDefault));
    EXPECT_EQ(PrinterError([&] { P.BeginDoc(); }), Text(PrinterText::NoDefault));
    EXPECT_EQ(PrinterError([&] { P.SetOrientation(TPrinterOrientation::Landscape); }), Text(PrinterText::NoDefault));
    // A unit switch that fails leaves unit and margins as they were.
    P.SetMarginLeft(10);
    P.SetMarginBottom(40);
    EXPECT_EQ(PrinterError([&] { P.SetUnits(puTenthMM); }), Text(PrinterText::NoDefault));
    EXPECT_EQ(P.Units(), puDevicePixels);
    EXPECT_EQ(P.UnitsPerInch(), 1);
    EXPECT_EQ(P.MarginLeft(), 10);
    EXPECT_EQ(P.MarginBottom(), 40);
    EXPECT_EQ(P.MarginRect().Left, 10);
    // Empty is local and ends before TearDown runs, so the printer built on it has to go here
    // already.
    FreeSharedPrinter();
}

TEST_F(PrinterTest, AFailedCreationIsTriedAgainOnTheNextCall)
{
    Device.Default = QStringLiteral("Fehlt"); // not in the printer list
    // A default name missing from the list makes the construction itself throw. Nothing half-built
    // may stay behind, or the second call would return it instead of starting afresh with the new
    // default.
    EXPECT_EQ(PrinterError([] { SharedPrinter(); }), Text(PrinterText::NoDefault));
    Device.Default = QStringLiteral("Tinte");
    EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Tinte"));
}

TEST_F(PrinterTest, ADefaultPrinterWithoutSettingsLeavesTheChoiceOfAnother)
{
    Device.Default = QStringLiteral("Kaputt"); // cannot be queried, like a raw queue
    TPrinter& P = SharedPrinter();
    EXPECT_EQ(P.GetPrinterName(), QStringLiteral("Kaputt"));
    EXPECT_FALSE(PrinterHasDevMode());
    EXPECT_EQ(P.Papers().Count(), 0);
    EXPECT_EQ(P.PaperWidth10(), 0);
    EXPECT_EQ(PrinterError([&] { P.GetOrientation(); }), Text(PrinterText::NoDevMode));
    EXPECT_EQ(PrinterError([&] { P.SetPaperSize(9); }), Text(PrinterText::NoDevMode));
    EXPECT_EQ(PrinterError([&] { P.BeginDoc(); }), Text(PrinterText::NoDevMode));
    EXPECT_FALSE(P.Printing());

    // The query has a side effect: it moves the selection from the printer without settings to
    // Laser, which has them. P still refers to the same object, so the next lines see the new
    // printer.
    EXPECT_TRUE(HasNonFaxPrinter());
    EXPECT_EQ(P.GetPrinterName(), QStringLiteral("Laser"));
    EXPECT_TRUE(PrinterHasDevMode());
    EXPECT_EQ(P.PaperWidth10(), 2099);
}

TEST_F(PrinterTest, ReadsTheDefaultPrintersListsWithCutNames)
{
    TPrinter& P = SharedPrinter();
    EXPECT_EQ(P.GetPrinters(), (QStringList{"Laser", "Tinte", "Kaputt"}));
    EXPECT_EQ(P.GetPrinterIndex(), 0);

    std::vector<std::pair<int, int>> Papers; // number, kind, in number order
    for (const TPaperEntry* E : P.Papers())
        Papers.push_back({E->Number, E->Kind});
    // Kind comes from the size match: 2099 x 2970 lies within the tolerance for A4 and gives 2,
    // whereas paper number 1 matches no known format and keeps 0.
    EXPECT_EQ(Papers, (std::vector<std::pair<int, int>>{{1, 0}, {9, 2}, {11, 1}}));
    const TPaperEntry* A4 = P.Papers()[1];
    EXPECT_EQ(A4->Name, QStringLiteral("DIN A4"));
    EXPECT_EQ(A4->Width, 2099);
    EXPECT_EQ(A4->Height, 2970);

    TStringObjects Known;
    P.GetPaperNames(Known, true);
    ASSERT_EQ(Known.size(), 2);
    EXPECT_EQ(Known[0].Text, QStringLiteral("DIN A4"));

    ASSERT_EQ(P.Bins().size(), 2);
    EXPECT_EQ(P.Bins()[1].Name, QStringLiteral("CD-Fach mit einem sehr l")); // 24 characters
    EXPECT_EQ(P.Bins()[1].Number, 4096);
    EXPECT_EQ(P.MediaTypes()[1].Number, 3);

    // The name is changed before the printer is selected because the lists are read at selection.
    // 80 characters are cut to 64. The device's first paper appears at index 1, as the printer's
    // list is ordered by number.
    Device.Caps[QStringLiteral("Tinte")].Papers[0].Name = QString(80, QLatin1Char('x'));
    P.SetPrinterName(QStringLiteral("TINTE"));
    EXPECT_EQ(P.GetPrinterIndex(), 1);
    EXPECT_EQ(P.Papers()[1]->Name.size(), 64);
}

TEST_F(PrinterTest, UnknownNamesAndIndexMinusOneSelectTheDefaultPrinter)
{
    TPrinter& P = SharedPrinter();
    P.SetPrinterIndex(1);
    P.SetPrinterName(QStringLiteral("Gibt es nicht"));
    EXPECT_EQ(P.GetPrinterName(), QStringLiteral("Laser"));
    P.SetPrinterIndex(1);
    P.SetPrinterIndex(-1);
    EXPECT_EQ(P.GetPrinterIndex(), 0);
}

TEST_F(PrinterTest, SelectingTheSelectedPrinterAgainResetsItsSettings)
{
    TPrinter& P = SharedPrinter();
    P.SetPaperSize(11);
    P.SetPaperBin(4096);
    P.SetMediaType(3);
    P.SetOrientation(TPrinterOrientation::Landscape);
    EXPECT_EQ(P.PaperHeight10(), 1482); // A5 turned
    // Index 0 is selected already, yet the call reads the printer's defaults again. A shortcut for
    // an unchanged index would keep A5, the tray, the media type and landscape.
    P.SetPrinterIndex(0);
    EXPECT_EQ(P.DevMode()->PaperSize, 9);
    EXPECT_EQ(P.DevMode()->DefaultSource, 7);
    EXPECT_EQ(P.DevMode()->MediaType, 1);
    EXPECT_EQ(P.GetOrientation(), TPrinterOrientation::Portrait);
    EXPECT_EQ(P.PaperHeight10(), 2970);
}

TEST_F(PrinterTest, FailuresCarryTheGermanTexts)
{
    TPrinter& P = SharedPrinter();
    EXPECT_EQ(PrinterError([&] { P.NewPage(true); }), Text(PrinterText::NotPrinting));
    EXPECT_EQ(PrinterError([&] { P.EndDoc(); }), Text(PrinterText::NotPrinting));
    EXPECT_EQ(PrinterError([&] { P.SetFontSize(9); }), Text(PrinterText::NotPrinting));
    EXPECT_EQ(PrinterError([&] { P.Canvas()->LineTo(1, 1); }), Text(PrinterText::NotPrinting));
    EXPECT_EQ(PrinterError([&] { P.SetPrinterIndex(3); }), Text(PrinterText::IndexOutOfRange));
    EXPECT_EQ(PrinterError([&] { P.SetPrinterIndex(-2); }), Text(PrinterText::IndexOutOfRange));

    P.BeginDoc();
    EXPECT_EQ(PrinterError([&] { P.BeginDoc(); }), Text(PrinterText::Printing));
    EXPECT_EQ(PrinterError([&] { P.SetPaperSize(11); }), Text(PrinterText::Printing));
    EXPECT_EQ(PrinterError([&] { P.SetPrinterIndex(1); }), Text(PrinterText::Printing));
    P.Abort();
    EXPECT_FALSE(P.Printing());
    EXPECT_TRUE(Device.Jobs.isEmpty());

    // A printer that cannot be queried has no device settings.
    P.SetPrinterIndex(2);
    EXPECT_EQ(P.GetPrinterIndex(), 2);
    EXPECT_FALSE(PrinterHasDevMode());
    EXPECT_EQ(PrinterError([&] { P.GetOrientation(); }), Text(PrinterText::NoDevMode));
    EXPECT_EQ(PrinterError([&] { P.SetMediaType(1); }), Text(PrinterText::NoDevMode));
    EXPECT_EQ(PrinterError([&] { P.BeginDoc(); }), Text(PrinterText::NoDevMode));

    // A refused job keeps the German text and adds why in German, with the
    // queue's own words, never the spooler's English: the queue's state as
    // it is when the job is refused.
    P.SetPrinterIndex(0);
    const QString Name = P.GetPrinterName();
    // The last case removes the printer from the list, which the loop does not undo, so it has to
    // stay last. It also sets RefuseJobs like the first case, showing that a missing printer takes
    // precedence over the general refusal.
    const struct
    {
        const char* What;
        std::function<void()> Change;
        QString Reason;
    } Cases[] = {
        {"accepting", [&] { Device.RefuseJobs = true; },
         QStringLiteral("Das Drucksystem hat den Druckauftrag nicht angenommen.")},
        {"refusing", [&] { Device.Refusing = {Name}; Device.StateMessages[Name] = QStringLiteral("Wartung bis Montag"); },
         QStringLiteral("Die Warteschlange nimmt keine Aufträge an: Wartung bis Montag")},
        {"refusing and stopped", [&] { Device.Refusing = {Name}; Device.Stopped = {Name}; Device.StateMessages.clear(); },
         QStringLiteral("Die Warteschlange nimmt keine Aufträge an und ist angehalten.")},
        {"gone", [&] { Device.RefuseJobs = true; Device.Names.removeAll(Name); },
         QStringLiteral("Der Drucker ist nicht mehr eingerichtet.")},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        // The job starts while the queue is still in order and the state changes afterwards,
        // because the job is handed over in EndDoc. A reason recorded at BeginDoc would be out of
        // date.
        P.BeginDoc();
        C.Change();
        EXPECT_EQ(PrinterError([&] { P.EndDoc(); }), Text(PrinterText::Invalid) + QLatin1Char('\n') + C.Reason);
        EXPECT_FALSE(P.Printing());
        Device.RefuseJobs = false;
        Device.Refusing.clear();
        Device.Stopped.clear();
    }
}

TEST_F(PrinterTest, AutomaticChoiceSkipsFaxesAndPrintersWithoutSettings)
{
    Device.Names = {QStringLiteral("Büro-FAX"), QStringLiteral("Tinte")};
    Device.Default = QStringLiteral("Büro-FAX");
    Device.Caps[QStringLiteral("Büro-FAX")] = TestCaps();
    EXPECT_TRUE(HasNonFaxPrinter());
    EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Tinte"));
    FreeSharedPrinter();

    Device.Names = {QStringLiteral("Büro-FAX")};
    EXPECT_FALSE(HasNonFaxPrinter());
    EXPECT_EQ(SharedPrinter().GetPrinterName(), QStringLiteral("Büro-FAX"));
}

TEST_F(PrinterTest, ConversionsAndUnitSwitchKeepPhysicalMargins)
{
    TPrinter& P = SharedPrinter();
    EXPECT_EQ(P.MmToDevX(25.4), 300);
    P.SetUnits(puTenthMM);
    EXPECT_EQ(P.DevToUnitsX(299), 253);
    EXPECT_DOUBLE_EQ(P.UnitsToDevX(254), 300.0);
    // A4 with 12 pt (4.2 mm) left, top and right and 18 pt (6.4 mm) bottom.
    EXPECT_EQ(P.PaperWidth10(), 2099);
    EXPECT_EQ(P.PaperHeight10(), 2970);
    EXPECT_EQ(P.PrintableArea(), Rect(42, 42, 2099 - 42, 2970 - 64));
    P.SetMargins(100, 150, 200, 250);
    // Margins count from the page edges, not from the printable area: the left edge is 100, not 42
    // + 100.
    EXPECT_EQ(P.MarginRect(), Rect(100, 150, P.GetPageWidth() - 200, P.GetPageHeight() - 250));

    const TRect Area2 = P.PrintableArea();
    P.SetUnits(puHundredthMM);
    // The margins are converted with the unit: 100 tenths become about 1000 hundredths. The
    // allowance of 10 is one step of the former unit, 0.1 mm.
    EXPECT_NEAR(P.MarginLeft(), 1000, 10);
    EXPECT_NEAR(P.MarginTop(), 1500, 10);
    EXPECT_NEAR(P.MarginRight(), 2000, 10);
    EXPECT_NEAR(P.MarginBottom(), 2500, 10);
    EXPECT_NEAR(P.PrintableArea().Left, Area2.Left * 10, 10);
    EXPECT_NEAR(P.PrintableArea().Bottom, Area2.Bottom * 10, 10);
    EXPECT_EQ(P.PaperWidth10(), 2099);

    P.SetUnits(puHundredthMM); // the current unit: nothing changes
    EXPECT_NEAR(P.MarginLeft(), 1000, 10);
    P.BeginDoc();
    P.SetUnits(puTenthMM); // during a job: nothing changes
    EXPECT_EQ(P.Units(), puHundredthMM);
    P.Abort();
}

// The wide bottom margin of 6.4 mm shows which way the sheet was turned: it ends up on the left
// for Laser and on the right for Tinte.
TEST_F(PrinterTest, LandscapeMarginsFollowTheTurnOfThePrinter)
{
    struct Case
    {
        int Printer;
        TPrinterOrientation Orientation;
        int Left, Top, Right, Bottom; // unprintable margins in 0.1 mm
    };
    // Upright A4: 4.2 mm left, top and right, 6.4 mm bottom.
    const Case Cases[] = {
        {0, TPrinterOrientation::Portrait, 42, 42, 42, 64},
        {0, TPrinterOrientation::Landscape, 64, 42, 42, 42},  // turned counter-clockwise
        {1, TPrinterOrientation::Landscape, 42, 42, 64, 42},  // turned clockwise
    };
    for (const Case& C : Cases) {
        TPrinter& P = SharedPrinter();
        P.SetUnits(puTenthMM);
        P.SetPrinterIndex(C.Printer);
        P.SetOrientation(C.Orientation);
        EXPECT_EQ(P.UnprintableLeft(), C.Left);
        EXPECT_EQ(P.UnprintableTop(), C.Top);
        EXPECT_EQ(P.UnprintableRight(), C.Right);
        EXPECT_EQ(P.UnprintableBottom(), C.Bottom);
        FreeSharedPrinter();
    }
}

// The window stands for the units per inch and the viewport for the resolution, scaled alike. At
// 600 dpi in hundredths of a millimetre that is 2540 and 600 times ten. At 4800 dpi the same
// factor would give 10000 and 48000; halving both to 5000 and 24000 keeps the ratio.
TEST_F(PrinterTest, MappingExtentsAreHalvedTogether)
{
    struct Case
    {
        int Dpi, Unit, Window, Viewport;
    };
    const Case Cases[] = {{600, puHundredthMM, 25400, 6000}, {4800, puThousandthInch, 5000, 24000},
                          {300, puTenthMM, 2540, 3000}, {300, puDevicePixels, 100, 100}};
    for (const Case& C : Cases) {
        // The resolution has to be set before SharedPrinter builds the object, and the object is
        // freed after each case so that the next one reads it anew.
        Device.Caps[QStringLiteral("Laser")].DpiX = Device.Caps[QStringLiteral("Laser")].DpiY = C.Dpi;
        TPrinter& P = SharedPrinter();
        P.SetUnits(C.Unit);
        int WX, VX, WY, VY;
        P.MappingExtents(WX, VX, WY, VY);
        EXPECT_EQ(WX, C.Window);
        EXPECT_EQ(VX, C.Viewport);
        EXPECT_EQ(WY, C.Window);
        EXPECT_EQ(VY, C.Viewport);
        FreeSharedPrinter();
    }
}

// 9 pt are 9 / 72 inch, or 31.75 tenths of a millimetre, and the fraction is cut off: 31. In
// hundredths 317.5 becomes 317. The minus sign marks a character height, as in Windows fonts,
// while the Qt font takes the positive value.
TEST_F(PrinterTest, FontSizeBecomesACharacterHeightInTheUnit)
{
    const std::pair<int, int> Cases[] = {{puTenthMM, -31}, {puHundredthMM, -317}, {puThousandthInch, -125}};
    for (auto [Unit, Height] : Cases) {
        TPrinter& P = SharedPrinter();
        P.SetUnits(Unit);
        P.BeginDoc();
        P.SetFontSize(9);
        EXPECT_EQ(P.FontHeight(), Height);
        EXPECT_EQ(P.Canvas()->Font().pixelSize(), -Height);
        P.Abort();
    }
}

TEST_F(PrinterTest, DeferredPageBreakCountsOnceAndLeavesNoEmptyLastPage)
{
    if (!HaveTool("pdfinfo"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdfinfo missing (poppler-utils)");
    TPrinter& P = SharedPrinter();
    P.SetUnits(puTenthMM);

    P.BeginDoc();
    P.Canvas()->MoveTo(100, 100);
    P.Canvas()->LineTo(500, 100);
    // Neither call makes a page yet. The first marks a break and already counts page 2, the second
    // finds it pending and changes nothing, and EndDoc drops it, so the PDF has one page.
    P.NewPage(false);
    P.NewPage(false);
    EXPECT_EQ(P.PageNumber(), 2);
    P.EndDoc();
    ASSERT_EQ(Device.Jobs.size(), 1);
    EXPECT_EQ(PdfPages(Device.Jobs[0]), 1);

    // Drawing after a deferred break makes the page first and keeps the pen position.
    P.BeginDoc();
    P.Canvas()->PenWidth = 5;
    P.Canvas()->MoveTo(200, 300);
    P.NewPage(false);
    // The pending break is carried out by this stroke, and the line starts at the point set on
    // page 1: x from 200 to 400 tenths is 20 to 40 mm on page 2.
    P.Canvas()->LineTo(400, 300);
    EXPECT_EQ(P.PageNumber(), 2);
    EXPECT_FALSE(P.PageBreakPending());
    // A forced break makes page 3 at once even though it stays blank; the deferred one after it is
    // dropped at the end of the job.
    P.NewPage(true);
    P.NewPage(false);
    P.EndDoc();
    EXPECT_EQ(PdfPages(Device.Jobs[1]), 3);
    if (HaveTool("pdftoppm")) {
        const QRect Box = DarkBox(PdfPageImage(Device.Jobs[1], 2));
        EXPECT_NEAR(PxToMm(Box.left()), 20.0, 0.2);
        EXPECT_NEAR(PxToMm(Box.right() + 1), 40.0, 0.2);
        EXPECT_NEAR(PxToMm(Box.center().y()), 30.0, 0.2);
    }
}

TEST_F(PrinterTest, LogicalUnitsStartAtThePaperCornerInEveryOrientation)
{
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm missing (poppler-utils)");
    struct Case
    {
        int Printer;
        TPrinterOrientation Orientation;
        // Where the line from (0, 0) to (100, 0) lies on the upright sheet, in mm.
        double Left, Top, Right, Bottom;
    };
    const double W = 595 / 72.0 * 25.4, H = 842 / 72.0 * 25.4;
    // The line is 100 tenths, so 10 mm, long. Turned counter-clockwise, its origin is the lower
    // left corner of the upright sheet and it runs upwards, hence H - 10 to H. Turned clockwise,
    // it starts at the upper right corner and runs down.
    const Case Cases[] = {
        {0, TPrinterOrientation::Portrait, 0, 0, 10, 0.5},
        {0, TPrinterOrientation::Landscape, 0, H - 10, 0.5, H},  // turned counter-clockwise
        {1, TPrinterOrientation::Landscape, W - 0.5, 0, W, 10},  // turned clockwise
    };
    for (const Case& C : Cases) {
        TPrinter& P = SharedPrinter();
        P.SetUnits(puTenthMM);
        P.SetPrinterIndex(C.Printer);
        P.SetOrientation(C.Orientation);
        P.BeginDoc();
        QPainter* Painter = P.Canvas()->Painter();
        QPen Pen(Qt::black, 10);
        // Qt's default square cap would lengthen the line by half the pen width, 0.5 mm, beyond
        // the tolerance.
        Pen.setCapStyle(Qt::FlatCap);
        Painter->setPen(Pen);
        Painter->drawLine(QPointF(0, 0), QPointF(100, 0)); // half of the 1 mm pen lies on the paper
        P.EndDoc();
        const QImage Page = PdfPageImage(Device.Jobs.last(), 1);
        EXPECT_NEAR(PxToMm(Page.width()), W, 0.2);
        const QRect Box = DarkBox(Page);
        ASSERT_FALSE(Box.isNull());
        EXPECT_NEAR(PxToMm(Box.left()), C.Left, 0.2);
        EXPECT_NEAR(PxToMm(Box.top()), C.Top, 0.2);
        EXPECT_NEAR(PxToMm(Box.right() + 1), C.Right, 0.2);
        EXPECT_NEAR(PxToMm(Box.bottom() + 1), C.Bottom, 0.2);
        FreeSharedPrinter();
    }
    EXPECT_EQ(Device.JobSettingsList.last().Landscape, true);
}

// With 600 dpi across and 300 dpi down, using one resolution for both axes would make one of the
// two strokes twice or half as long.
TEST_F(PrinterTest, UnequalResolutionsKeepMillimetresOnBothAxes)
{
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm missing (poppler-utils)");
    Device.Caps[QStringLiteral("Laser")].DpiX = 600;
    Device.Caps[QStringLiteral("Laser")].DpiY = 300;
    TPrinter& P = SharedPrinter();
    P.SetUnits(puTenthMM);
    EXPECT_EQ(P.PaperHeight10(), 2970);
    P.BeginDoc();
    P.Canvas()->PenWidth = 10;
    P.Canvas()->MoveTo(0, 100);
    P.Canvas()->LineTo(0, 0);
    P.Canvas()->LineTo(100, 0);
    P.EndDoc();
    const QRect Box = DarkBox(PdfPageImage(Device.Jobs.last(), 1));
    EXPECT_NEAR(PxToMm(Box.right() + 1), 10.0, 0.2);
    EXPECT_NEAR(PxToMm(Box.bottom() + 1), 10.0, 0.2);
}

TEST_F(PrinterTest, SetupDialogWorksOnACopy)
{
    TPrinter& P = SharedPrinter();
    const TDevMode Before = *P.DevMode();
    // The dialog lists what its printer's own printer system offers, not
    // what the printer system installed since then offers.
    TFakePrintDevice Other;
    SetPrintDevice(&Other);

    // Execute blocks until the dialog closes, so the edits are registered beforehand and run once
    // it is shown. The two runs differ just in how the dialog ends.
    auto Edit = [](bool Confirm) {
        WhenShown([Confirm](QDialog* Dialog) {
            auto* Printer = Dialog->findChild<QComboBox*>(QStringLiteral("CBPrinter"));
            Printer->setCurrentIndex(1);
            auto* Paper = Dialog->findChild<QComboBox*>(QStringLiteral("CBPaper"));
            Paper->setCurrentIndex(Paper->findData(11));
            Dialog->findChild<QRadioButton*>(QStringLiteral("RBLandscape"))->setChecked(true);
            Confirm ? Dialog->accept() : Dialog->reject();
        });
    };

    Edit(false);
    EXPECT_FALSE(TVarnPrinterSetup().Execute());
    EXPECT_EQ(P.GetPrinterIndex(), 0);
    EXPECT_EQ(*P.DevMode(), Before);

    Edit(true);
    EXPECT_TRUE(TVarnPrinterSetup().Execute());
    EXPECT_EQ(P.GetPrinterName(), QStringLiteral("Tinte"));
    EXPECT_EQ(P.DevMode()->PaperSize, 11);
    EXPECT_EQ(P.GetOrientation(), TPrinterOrientation::Landscape);
    EXPECT_EQ(P.PaperHeight10(), 1482);
}
