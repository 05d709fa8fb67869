// The sample layouts the build makes: the first start in a fresh data root
// copies them, the start window's "choose a layout" offers them in its file
// choice and opens the one picked, and every sample opens in the main window
// and prints through the CUPS queue with its photo and its texts.
#include "MainWindowFixture.h"
#include "PrintCommandSupport.h"
#include "common/ModalWindow.h"
#include "common/PrintingRequired.h"
#include "common/Screenshot.h"
#include "controls/TDirTreeView.h"
#include "document/TFeldBild.h"
#include "document/TFeldText.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"
#include "shell/DataFolders.h"
#include "shell/TFrmWillkommen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>

#include <gtest/gtest.h>

// Where the build made the samples (the shell's first start copies them).
QString BuildSampleFolder();

namespace {

// The samples, by their file names, and the sheet kind each is made for.
const struct
{
    const char* Name;
    int Kind;
} Samples[] = {
    {"Beispiel CD-Etikett.mvk", skLabel},  {"Beispiel Inlaycard.mvk", skInlay},
    {"Beispiel Booklet.mvk", skBooklet},   {"Beispiel DVD-Cover.mvk", skCover},
    {"Beispiel Blu-ray-Cover.mvk", skCover},
};
const QString PhotoName = QStringLiteral("Abendstimmung am See.jpg");

// The names the file dialog lists in its folder, once it has read them.
QStringList ListedNames(QFileDialog* D)
{
    auto* View = D->findChild<QListView*>(QStringLiteral("listView"));
    if (!View || !View->model())
        return {};
    QStringList Names;
    QAbstractItemModel* Model = View->model();
    for (int Row = 0; Row < Model->rowCount(View->rootIndex()); ++Row)
        Names << Model->index(Row, 0, View->rootIndex()).data().toString();
    return Names;
}

// Runs Action on the file dialog once one shows; the dialog is told by its
// class, as it takes the place of the start window that opened it. A file
// dialog that has not shown within a minute (a machine under heavy load)
// fails the test, and every dialog still open is closed, so that one that
// shows later cannot hold the test for ever.
void WhenFileDialogShown(std::function<void(QFileDialog*)> Action)
{
    auto* Poll = new QTimer(QCoreApplication::instance());
    QElapsedTimer Clock;
    Clock.start();
    QObject::connect(Poll, &QTimer::timeout, Poll, [Poll, Clock, Action] {
        auto* Files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Files && Files->isVisible()) {
            Poll->stop();
            Poll->deleteLater();
            Action(Files);
        } else if (Clock.elapsed() > 60000) {
            Poll->stop();
            Poll->deleteLater();
            ADD_FAILURE() << "no file dialog showed";
            for (QWidget* Top : QApplication::topLevelWidgets())
                if (auto* D = qobject_cast<QDialog*>(Top); D && D->isVisible())
                    D->done(QDialog::Rejected);
        }
    });
    Poll->start(5);
}

// Pixels of the evening sky's orange and of the dark ground of the texts.
int CountPixels(const QImage& Image, const std::function<bool(QColor)>& Wanted)
{
    int Count = 0;
    for (int Y = 0; Y < Image.height(); Y += 2)
        for (int X = 0; X < Image.width(); X += 2)
            if (Wanted(Image.pixelColor(X, Y)))
                ++Count;
    return Count;
}
bool Orange(QColor C)
{
    return C.red() > 200 && C.green() > 90 && C.green() < 200 && C.blue() < 150;
}
bool Dark(QColor C)
{
    return C.lightness() < 70;
}

} // namespace

// A first start in a fresh data root copies the samples and their photo;
// "choose a layout" in the start window lists them and opens the one picked.
TEST(FirstStart, OffersTheSamplesInTheStartWindowsFileChoice)
{
    QTemporaryDir Dir;
    TFrmStatus Status;
    ResetToFirstStart(Dir.path());
    const QString Chosen = Dir.filePath(QStringLiteral("Meine Daten"));
    QDir().mkpath(Chosen);

    auto Main = std::make_unique<TFrmMain>();
    Main->Terminate = [] {};
    Main->StartWindow = ShowStartWindow;
    QStringList Listed;
    // The data root, then the start window, then its file choice.
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgDatenVerzeichnis*>(W);
        ASSERT_NE(D, nullptr);
        D->DirTree->SetDirectory(Chosen);
        WhenShown(
            [&](QDialog* S) {
                auto* Start = qobject_cast<TFrmWillkommen*>(S);
                ASSERT_NE(Start, nullptr);
                SaveScreenshot(Start, QStringLiteral("start-window-first-start"));
                WhenFileDialogShown([&](QFileDialog* Files) {
                    RunUntil([&] { return ListedNames(Files).size() >= int(std::size(Samples)); });
                    Listed = ListedNames(Files);
                    SaveScreenshot(Files, QStringLiteral("start-file-choice"));
                    const QString Picked = QDir(Chosen).filePath(QStringLiteral("Layouts/Beispiel DVD-Cover.mvk"));
                    // Without the sample the choice is left, so that
                    // the start goes on to its failures.
                    if (!QFileInfo::exists(Picked)) {
                        Files->reject();
                        return;
                    }
                    // The name is typed into the file name box, as a user
                    // does: a selection made while that box has the focus
                    // would leave it empty, and the dialog would stay open.
                    auto* Name = Files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(Name, nullptr);
                    Name->setText(Picked);
                    static_cast<QDialog*>(Files)->accept(); // protected in the file dialog
                    if (Files->isVisible()) {
                        ADD_FAILURE() << "the file choice did not take " << Picked.toStdString();
                        Files->reject();
                    }
                });
                QTest::mouseClick(Start->RBOldLayout, Qt::LeftButton);
            },
            15000, nullptr, QStringLiteral("FrmWillkommen"));
        D->BtnOK->click();
    });
    // A start that opens no document asks for a sheet kind: declined.
    RunStartup(Main.get());
    ASSERT_TRUE(Main->WasShown());

    for (const auto& Sample : Samples) {
        EXPECT_TRUE(Listed.contains(QString::fromUtf8(Sample.Name))) << Sample.Name;
        EXPECT_TRUE(QFileInfo(Chosen + QStringLiteral("/Layouts/") + QString::fromUtf8(Sample.Name)).isFile());
    }
    EXPECT_TRUE(QFileInfo(Chosen + QStringLiteral("/Bilder/") + PhotoName).isFile());
    // The sample picked is the open document, on its own sheet type.
    EXPECT_EQ(Main->DocumentName(), QStringLiteral("Beispiel DVD-Cover"));
    EXPECT_EQ(Main->CurrentBlattArt(), skCover);
    EXPECT_TRUE(CurrentBlattInfo->Name.startsWith(QStringLiteral("DVD-Cover 273 x 183 mm")));
    EXPECT_GT(Main->Document().Felder(skCover).Count(), 5);
    SizeAsOnALargeScreen(Main.get());
    QCoreApplication::processEvents();
    SaveScreenshot(Main.get(), QStringLiteral("sample-dvd-cover"));
    Main.reset();
}

using CupsSamples = TMainWindowFixture;

// Every sample opens in the main window and prints its sheet: the photo's
// evening colours and the dark ground of its texts are on the paper.
TEST_F(CupsSamples, EverySampleOpensAndPrints)
{
    const QString Queue = qEnvironmentVariable("MV_CUPS_QUEUE");
    if (Queue.isEmpty() || !SharedPrinter().GetPrinters().contains(Queue))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("no CUPS test queue (scripts/test runs a private scheduler with one)");
    if (!HaveTool("pdftoppm"))
        MV_SKIP_OR_FAIL_WITHOUT_PRINTING("pdftoppm missing (poppler-utils)");
    for (const auto& Sample : Samples) {
        SCOPED_TRACE(Sample.Name);
        ASSERT_TRUE(Main->LoadLayout(QDir(BuildSampleFolder()).filePath(QString::fromUtf8(Sample.Name))));
        ASSERT_EQ(Main->CurrentBlattArt(), Sample.Kind);
        int Pictures = 0, Texts = 0;
        for (int I = 0; I < Main->Document().Felder(Sample.Kind).Count(); ++I) {
            TFeldBasis* F = Main->Document().Felder(Sample.Kind).Items(I);
            if (auto* Bild = dynamic_cast<TFeldBild*>(F)) {
                EXPECT_TRUE(Bild->HasBild());
                ++Pictures;
            }
            if (auto* Text = dynamic_cast<TFeldText*>(F)) {
                EXPECT_FALSE(Text->Text.trimmed().isEmpty());
                ++Texts;
            }
        }
        EXPECT_GE(Pictures, 1);
        EXPECT_GE(Texts, 2);
        SaveScreenshot(Main.get(), QStringLiteral("sample-") + QFileInfo(QString::fromUtf8(Sample.Name)).baseName());

        SharedPrinter().SetPrinterName(Queue);
        const QString Pdf = PrintThroughCommand(*Main);
        ASSERT_FALSE(Pdf.isEmpty()) << "cups-pdf wrote no file";
        const QImage Page = PdfPageImage(Pdf, 1, 75, true);
        QFile::remove(Pdf);
        ASSERT_FALSE(Page.isNull());
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            Page.save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR"))
                          .filePath(QStringLiteral("sample-printed-") + QFileInfo(QString::fromUtf8(Sample.Name)).baseName()
                                    + QStringLiteral(".png")));
        EXPECT_GT(CountPixels(Page, Orange), 30);
        EXPECT_GT(CountPixels(Page, Dark), 200);
    }
}
