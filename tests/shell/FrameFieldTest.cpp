// Frame fields on the main window as the program starts it, driven by mouse
// and keys: a drawn frame field shows its dialog at once, and each frame kind
// chosen there shows on the page view while the dialog is open exactly as it
// stays there once taken over; a double click opens the dialog of a placed
// frame field, and "Verwerfen" gives the field back byte for byte without an
// undo step.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/fields/TDlgFeldRahmen.h"
#include "pictures/TBild.h"
#include "document/TFeldRahmen.h"
#include "document/TUndoList.h"

#include <QTabBar>
#include <QTemporaryDir>
#include <QTabWidget>

namespace {

struct TFrameFieldFixture : TFieldPageFixture
{
    // The page follows the dialog while it is open.
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ProgramSettings.DlgAutoUpdate = true;
        ShowSheet(300);
    }

    QImage Page() const { return View()->grab().toImage(); }
};

void ClickInnerTab(TDlgFeldRahmen* Dialog, int Kind)
{
    TFieldPageFixture::ShowTab(Dialog->PCRahmen, Kind);
}

} // namespace

TEST_F(TFrameFieldFixture, EachKindChosenInTheDialogShowsOnThePageAsItStaysOnceTakenOver)
{
    const int Steps = Main->Undo()->Count();
    const QImage Empty = Page();
    std::vector<QImage> Live;
    bool Done = false;
    WhenDialogShown<TDlgFeldRahmen>(
        [&](TDlgFeldRahmen* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Rahmen-Feldes:"));
            Dialog->SelectPage(TDlgFeldRahmen::pgRahmenInfos);
            // Pattern, symbol, picture and line frames, each on the page at
            // once.
            for (int Kind : {rkMuster, rkSymbol, rkBilder, rkLinien}) {
                ClickInnerTab(Dialog, Kind);
                Live.push_back(Page());
            }
            Done = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldRahmen"));
    DrawField(QStringLiteral("AcFelderRahmen"), 100, 100, 300, 250, 600, 450);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    ASSERT_EQ(Live.size(), 4u);
    auto* Feld = static_cast<TFeldRahmen*>(List().Items(List().Count() - 1));
    ASSERT_EQ(Feld->Typ, int(ftRahmen));
    EXPECT_EQ(Feld->FrameKind, rkLinien);
    EXPECT_FALSE(Feld->IsNew);
    // Every kind draws something of its own.
    for (size_t A = 0; A < Live.size(); ++A) {
        EXPECT_NE(Live[A], Empty) << A;
        for (size_t B = A + 1; B < Live.size(); ++B)
            EXPECT_NE(Live[A], Live[B]) << A << " " << B;
    }
    // The page keeps what the dialog showed last.
    Main->activateWindow();
    EXPECT_EQ(Page(), Live.back());
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Rahmenfeld"));
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-rahmenfeld"));
}

TEST_F(TFrameFieldFixture, ADoubleClickOpensTheDialogAndVerwerfenGivesTheFieldBackByteForByte)
{
    auto* Feld = Place(std::make_unique<TFeldRahmen>(Main->CurrentBereich(), View(), 200, 200), 400, 300);
    ClickAt(400, 350);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    const QByteArray Before = FeldRecord(*Feld);
    const QImage PageBefore = Page();
    const int Steps = Main->Undo()->Count();
    QImage Changed;
    bool Done = false;
    WhenDialogShown<TDlgFeldRahmen>(
        [&](TDlgFeldRahmen* Dialog) {
            Dialog->SelectPage(TDlgFeldRahmen::pgRahmenInfos);
            ClickInnerTab(Dialog, rkMuster);
            Changed = Page();
            Done = true;
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        10000, QStringLiteral("DlgFeldRahmen"));
    DoubleClickAt(400, 350);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    EXPECT_NE(Changed, PageBefore);
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_EQ(Feld->FrameKind, rkLinien);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
    Main->activateWindow();
    EXPECT_EQ(Page(), PageBefore);
}

TEST_F(TFrameFieldFixture, BildInfosOfTheFramePutsThePictureChosenInThePictureDialogIntoTheField)
{
    QTemporaryDir Dir;
    QImage Green(60, 40, QImage::Format_RGB32);
    Green.fill(Qt::green);
    const QString Path = Dir.filePath(QStringLiteral("gruen.png"));
    ASSERT_TRUE(Green.save(Path));
    auto* Feld = Place(std::make_unique<TFeldRahmen>(Main->CurrentBereich(), View(), 200, 200), 400, 300);
    ClickAt(400, 350);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    bool Done = false;
    WhenDialogShown<TDlgFeldRahmen>(
        [&](TDlgFeldRahmen* Dialog) {
            Dialog->SelectPage(TDlgFeldRahmen::pgFuellung);
            // The frame's picture: switched on without one, the picture
            // dialog opens at once.
            EXPECT_TRUE(ChooseInPictureDialog(Dialog, Path, [&] { Click(Dialog->CBBildZeigen); }));
            Dialog->activateWindow();
            Done = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldRahmen"));
    DoubleClickAt(400, 350);
    RunUntilClosed(Done);
    ASSERT_TRUE(Done);
    EXPECT_TRUE(Feld->PictureShown);
    ASSERT_FALSE(Feld->Picture->IsEmpty());
    EXPECT_EQ(Feld->Picture->DateiName, QStringLiteral("gruen.png"));
    EXPECT_EQ(Feld->Picture->GetSourceBitmap().pixelColor(5, 5), QColor(Qt::green));
    Main->activateWindow();
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-rahmen-bild"));
}
