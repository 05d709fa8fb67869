// The print command asks the printer for the sheet type's paper: A4 stock
// prints on A4 and Letter stock on Letter whatever paper the printer was
// left on, landscape kinds on the turned paper; a sheet whose paper the
// printer lacks keeps the printer's paper.
#include "MainWindowFixture.h"
#include "common/ModalWindow.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "shell/PrintCommand.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct PrintPaper : TMainWindowFixture
{
    TFakePrintDevice Device;
    void SetUp() override
    {
        FreeSharedPrinter();
        Device.Names = {QStringLiteral("Laser")};
        Device.Default = QStringLiteral("Laser");
        TDeviceCaps Caps = TestCaps();
        Caps.DefaultPaper = 1; // a queue set up for US Letter
        Device.Caps[QStringLiteral("Laser")] = Caps;
        SetPrintDevice(&Device);
        TMainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        FreeSharedPrinter();
        SetPrintDevice(nullptr);
    }
};

} // namespace

TEST_F(PrintPaper, TheSheetTypesPaperIsAskedFor)
{
    struct Case
    {
        const char* what;
        int kind;
        quint8 paperFormat;
        float width, height;
        int leftOn;   // paper the printer was left on
        int paper;    // paper of the job
        bool landscape;
    };
    const Case cases[] = {
        {"A4 inlays on a Letter queue", skInlay, 1, 2100, 2970, 1, 9, false},
        {"A4 booklet, landscape", skBooklet, 1, 2970, 2100, 1, 9, true},
        {"Letter labels left on A4", skLabel, 0, 2159, 2794, 9, 1, false},
        {"Letter booklet, landscape", skBooklet, 0, 2794, 2159, 9, 1, true},
        {"A5 covers", skCover, 2, 2100, 1485, 9, 11, false},
        {"a paper the printer lacks", skCover, 0, 2000, 2000, 11, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBlattInfo* Info = BlaetterPool().Add(TBlattInfo::CreateForKind(c.kind));
        Info->PaperFormat = c.paperFormat;
        Info->Width = c.width;
        Info->Height = c.height;
        Info->Landscape = Info->IsLandscape() ? 1 : 0;
        Main->Document().Layout().SetBlattInfo(c.kind, Info);
        Main->Document().Layout().ApplyBlattInfo(*Info);
        CurrentBlattInfo = Info;
        Main->ResetDocumentView();
        ASSERT_EQ(Main->CurrentBlattArt(), c.kind);
        SharedPrinter().SetPaperSize(c.leftOn);
        const qsizetype Jobs = Device.Jobs.size();
        WhenShown([](QDialog* W) {
            auto* D = qobject_cast<TDlgDrucken*>(W);
            ASSERT_NE(D, nullptr);
            QTest::mouseClick(D->BtnOK, Qt::LeftButton);
        });
        Main->Action(QStringLiteral("AcDateiDrucken"))->trigger();
        ASSERT_EQ(Device.Jobs.size(), Jobs + 1);
        EXPECT_EQ(Device.JobSettingsList.last().Paper, c.paper);
        EXPECT_EQ(Device.JobSettingsList.last().Landscape, c.landscape);
    }
}
