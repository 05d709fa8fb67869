// The printer information window on a made-up printer system: sizes and
// margins of both orientations, each axis with its own resolution, and the
// printer chosen in the window staying selected.
#include "shell/PrinterInfo.h"

#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class PrinterInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FreeSharedPrinter();
        // A4 with margins of 10, 20, 30 and 40 points (left, top, right,
        // bottom) and twice the resolution down as across.
        TDeviceCaps Caps = TestCaps();
        Caps.Papers = {{9, QStringLiteral("A4"), QStringLiteral("DIN A4"), 595.28, 841.89, 10, 20, 30, 40}};
        Caps.DpiX = 300;
        Caps.DpiY = 600;
        Device.Names = {QStringLiteral("Laser"), QStringLiteral("Tinte")};
        Device.Default = QStringLiteral("Laser");
        Device.Caps[QStringLiteral("Laser")] = Caps;
        Device.Caps[QStringLiteral("Tinte")] = TestCaps(270);
        SetPrintDevice(&Device);
    }
    void TearDown() override
    {
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
    TFakePrintDevice Device;
};

} // namespace

TEST_F(PrinterInfoTest, PortraitSizesAndMarginsUseEachAxisResolution)
{
    TPrinter& Printer = SharedPrinter();
    Printer.SetOrientation(TPrinterOrientation::Portrait);
    const TPrinterInfoTexts T = ReadPrinterInfo(Printer);
    EXPECT_EQ(T.Breite, QStringLiteral("210 mm"));
    EXPECT_EQ(T.Hoehe, QStringLiteral("297 mm"));
    EXPECT_EQ(T.DruckBreite, QStringLiteral("196 mm")); // 210 - (10 + 30) pt
    EXPECT_EQ(T.DruckHoehe, QStringLiteral("276 mm"));  // 297 - (20 + 40) pt
    EXPECT_EQ(T.HAufloesung, QStringLiteral("300 DPI / 11.81 Px/mm"));
    EXPECT_EQ(T.VAufloesung, QStringLiteral("600 DPI / 23.62 Px/mm"));
    // within one device pixel of the axis: 0.085 mm across, 0.042 mm down
    auto Mm = [](const QString& Text) { return Text.section(QLatin1Char(' '), -2, -2).toDouble(); };
    EXPECT_EQ(T.RandLinks.size(), 8); // "%5.2f mm"
    EXPECT_NEAR(Mm(T.RandLinks), 3.53, 0.085);
    EXPECT_NEAR(Mm(T.RandRechts), 10.58, 0.085);
    EXPECT_NEAR(Mm(T.RandOben), 7.06, 0.042);
    EXPECT_NEAR(Mm(T.RandUnten), 14.11, 0.042);
}

TEST_F(PrinterInfoTest, WindowShowsBothOrientationsAndKeepsTheChosenPrinter)
{
    TPrinter& Printer = SharedPrinter();
    Printer.SetOrientation(TPrinterOrientation::Landscape);
    {
        TDlgPrinterInfo Dialog;
        EXPECT_EQ(Dialog.CBDrucker->currentText(), QStringLiteral("Laser"));
        EXPECT_EQ(Dialog.TxtDrehung->text(), QStringLiteral("90°"));
        EXPECT_EQ(Dialog.TxtType->text(), QStringLiteral("Raster-Drucker"));
        EXPECT_EQ(Dialog.Fields[0][0]->text(), QStringLiteral("210 mm"));
        EXPECT_EQ(Dialog.Fields[1][0]->text(), QStringLiteral("297 mm"));
        EXPECT_EQ(Dialog.Fields[1][2]->text(), QStringLiteral("210 mm"));
        // the orientation is the same afterwards
        EXPECT_EQ(Printer.GetOrientation(), TPrinterOrientation::Landscape);
        Dialog.CBDrucker->setCurrentIndex(1);
        EXPECT_EQ(Dialog.TxtDrehung->text(), QStringLiteral("270°"));
    }
    EXPECT_EQ(Printer.GetPrinterName(), QStringLiteral("Tinte"));
    EXPECT_EQ(PrinterKindText(0), QStringLiteral("Plotter"));
    EXPECT_TRUE(PrinterKindText(7).isEmpty());
}
