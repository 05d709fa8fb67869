// A user writes a shopping list into a new quantity-text field on the main
// window as the program starts it: a bold heading, a bullet list with
// umlauts and a line with a dotted tab stop, typed and formatted in the
// field's dialog by keys and clicks. The text shows in the field on the
// page, comes out of the printed PDF through the CUPS queue, and the field
// reads back from the saved document byte for byte.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/PrintingRequired.h"
#include "common/Screenshot.h"
#include "controls/TMyRichEdit.h"
#include "controls/TRichParaFormat.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "document/TFeldMengenText.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "shell/PrintLoop.h"

#include <QMenu>
#include <QToolButton>

namespace {

struct CupsQuantityTextField : TFieldPageFixture
{
    void SetUp() override
    {
        TMainWindowFixture::SetUp();
        ShowSheet(200);
    }
};

// Right-clicks the ruler's tab strip at X and picks the leader item of
// the menu that opens, as a user does.
void AddTabStopWithLeader(TRichParaFormat* Ruler, int X, const QString& Leader)
{
    bool Picked = false;
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, [&] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!Menu || Picked)
            return;
        for (QAction* A : Menu->actions())
            if (A->text() == Leader) {
                Picked = true;
                QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(A).center());
            }
    });
    Watch.start(10);
    const QPoint At(X - Ruler->ScrollOffset(), Ruler->TabArea().center().y());
    QTest::mouseClick(Ruler, Qt::RightButton, {}, At);
    RunUntil([&] { return Picked && !QApplication::activePopupWidget(); });
    EXPECT_TRUE(Picked);
}

} // namespace

TEST_F(CupsQuantityTextField, AFormattedShoppingListShowsOnThePagePrintsAndReadsBack)
{
    bool Accepted = false;
    WhenDialogShown<TDlgFeldMengenText>(
        [&](TDlgFeldMengenText* Dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog, 2000));
            TMyRichEdit* E = Dialog->REText;
            ASSERT_EQ(Dialog->focusWidget(), E);
            QTest::keyClicks(E, QStringLiteral("Einkaufsliste"));
            QTest::keyClick(E, Qt::Key_Home, Qt::ShiftModifier);
            Click(Dialog->TBFett);
            QTest::keyClick(E, Qt::Key_End);
            QTest::keyClick(E, Qt::Key_Return);
            Click(Dialog->TBFett);
            Click(Dialog->TBBullet);
            TypeText(E, QStringLiteral("Äpfel"));
            QTest::keyClick(E, Qt::Key_Return);
            QTest::keyClicks(E, QStringLiteral("Birnen"));
            QTest::keyClick(E, Qt::Key_Return);
            Click(Dialog->TBBullet);
            AddTabStopWithLeader(Dialog->RPFText, Dialog->RPFText->TabArea().left() + 150,
                                 QStringLiteral("Füllzeichen: &Punkte"));
            QTest::keyClicks(E, QStringLiteral("Summe"));
            QTest::keyClick(E, Qt::Key_Tab);
            QTest::keyClicks(E, QStringLiteral("12,50"));
            SaveScreenshot(Dialog, QStringLiteral("mengentext-einkaufsliste"));
            Accepted = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        15000, QStringLiteral("DlgFeldMengenText"));
    DrawField(QStringLiteral("AcFelderMengenText"), 100, 100, 400, 300, 800, 500);
    RunUntilClosed(Accepted);
    ASSERT_TRUE(Accepted);
    ASSERT_EQ(List().Count(), 1);
    auto* Feld = dynamic_cast<TFeldMengenText*>(List().Items(0));
    ASSERT_NE(Feld, nullptr);
    for (const char* Part : {"Einkaufsliste", "\\b ", "\\pnlvlblt", "\\tldot", "Summe\\tab 12,50"})
        EXPECT_TRUE(Feld->RtfText.contains(QString::fromLatin1(Part))) << Part << "\n" << Feld->RtfText.toStdString();

    // The page shows the text: dark ink inside the field.
    Main->PageView()->InvalidatePage();
    const QImage Page = SaveScreenshot(Main.get(), QStringLiteral("mengentext-seite"));
    const QImage Shown = View()->grab().toImage();
    const QPoint A = PixelOfModelPoint(View(), 110, 110), B = PixelOfModelPoint(View(), 790, 490);
    int Ink = 0;
    for (int Y = A.y(); Y < B.y(); ++Y)
        for (int X = A.x(); X < B.x(); ++X)
            Ink += qGray(Shown.pixel(X, Y)) < 100 ? 1 : 0;
    EXPECT_GT(Ink, 200);

    // Saved and read again, the field is the same record.
    const QString Base = Dir.filePath(QStringLiteral("Einkauf"));
    Main->Document().Save(Base, false);
    {
        TLayoutDocument Read;
        Read.Load(Base + LayoutExtension);
        ASSERT_EQ(Read.Felder(2).Count(), 1);
        EXPECT_EQ(FeldRecord(*Read.Felder(2).Items(0)), FeldRecord(*Feld));
    }

    // Printed, the words come out of the PDF.
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftotext"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftotext missing (poppler-utils)");
    TPrinter& Printer = TestQueuePrinter(Queue, QStringLiteral("Mengentext-Dialog"));
    TLayoutBlatt& Layout = Main->Document().Layout();
    {
        TPrintLoop Loop(Printer, *Layout.GetBlattInfo(2), Main->Document(), *Layout.GetBlattLinien(2));
        Loop.ItemExists = [](int Index) { return Index == 0; };
        Loop.PrintSheets(true);
    }
    const QString Pdf = WaitForJobPdf(Printer.LastJobId());
    FreeSharedPrinter();
    ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
    const QString Text = PdfText(Pdf);
    QFile::remove(Pdf);
    for (const char* Word : {"Einkaufsliste", "Äpfel", "Birnen", "Summe", "12,50"})
        EXPECT_TRUE(Text.contains(QString::fromUtf8(Word))) << Word << "\n" << Text.toStdString();
}
