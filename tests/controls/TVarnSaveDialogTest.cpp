// The picture save dialog: the JPEG panel follows the chosen file type, the
// track bar's label tells the factor, and the quality chosen there is the
// quality of the JPEG file written (read back by ImageMagick).
#include "common/Screenshot.h"
#include "controls/Labels.h"
#include "controls/Panels.h"
#include "controls/TVarnSaveDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each type is a description and a pattern divided by a bar. Filter numbers count these pairs from
// one, so png is 1, bmp 2 and jpg 3.
const QString PictureFilter = QStringLiteral(
    "Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|JPEG-Grafikdatei (*.jpg)|*.jpg");

// Index counts from one, as FilterIndex does: Home selects the first entry and Index - 1 Down keys
// follow, so 3 takes two presses. An ASSERT failing here ends this helper but not the test that
// called it.
void ChooseType(TVarnSaveDialog& D, int Index)
{
    auto* Types = D.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(Types, nullptr);
    Types->setFocus();
    QTest::keyClick(Types, Qt::Key_Home);
    for (int I = 1; I < Index; ++I)
        QTest::keyClick(Types, Qt::Key_Down);
}

// The JPEG quality of a file as ImageMagick estimates it from its tables.
int IdentifyQuality(const QString& File)
{
    QProcess Identify;
    Identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%Q"), File});
    // Waits up to 20 seconds; a process that did not start also gives false. The -1 equals none of
    // the expected qualities.
    if (!Identify.waitForFinished(20000))
        return -1;
    // toInt gives 0 for output that is not a number, so a failed reading cannot pass as 75 or 30.
    return Identify.readAllStandardOutput().trimmed().toInt();
}

} // namespace

TEST(VarnSaveDialog, FilterPatternsCountFromOne)
{
    EXPECT_EQ(TVarnSaveDialog::GetFilterPattern(PictureFilter, 1), QStringLiteral("*.png"));
    EXPECT_EQ(TVarnSaveDialog::GetFilterPattern(PictureFilter, 3), QStringLiteral("*.jpg"));
    EXPECT_EQ(TVarnSaveDialog::GetFilterPattern(PictureFilter, 4), QString());
    EXPECT_EQ(TVarnSaveDialog::GetFilterPattern(PictureFilter, 0), QString());
}

TEST(VarnSaveDialog, JpegPanelFollowsTheFileTypeAndQualityReachesTheFile)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        << "ImageMagick's identify is missing (scripts/setup installs it)";
    QTemporaryDir Folder;
    TVarnSaveDialog D;
    D.setWindowTitle(QStringLiteral("Importiertes Bild speichern unter ..."));
    D.SetFilter(PictureFilter);
    D.setDirectory(Folder.path());
    // Queued before Execute is called, the lambda runs from the event loop while the dialog is
    // open. It captures by reference, which holds because Execute returns in the same scope.
    QTimer::singleShot(0, &D, [&] {
        EXPECT_EQ(D.GbJpeg->title(), QStringLiteral("JPEG-Datei:"));
        EXPECT_FALSE(D.GbJpeg->Enabled());
        ChooseType(D, 3);
        EXPECT_EQ(D.FilterIndex(), 3);
        EXPECT_TRUE(D.GbJpeg->Enabled());
        EXPECT_TRUE(D.TrackBar->isEnabled());
        ChooseType(D, 2);
        EXPECT_FALSE(D.GbJpeg->Enabled());
        EXPECT_FALSE(D.TrackBar->isEnabled());
        ChooseType(D, 3);
        EXPECT_EQ(D.LblFactor->text(), QStringLiteral("100 x"));
        EXPECT_EQ(D.LblFactor->ShownText(), QStringLiteral("100 x"));
        // The track bar moved by keys to position 26: factor 75.
        D.TrackBar->setFocus();
        // Home goes to the lowest position, 1, and 25 steps of one reach 26. The factor runs
        // against the position: 101 - 26 = 75.
        QTest::keyClick(D.TrackBar, Qt::Key_Home);
        for (int I = 0; I < 25; ++I)
            QTest::keyClick(D.TrackBar, Qt::Key_Right);
        EXPECT_EQ(D.Position(), 26);
        EXPECT_EQ(D.LblFactor->text(), QStringLiteral("75 x"));
        EXPECT_EQ(D.LblFactor->ShownText(), QStringLiteral("75 x"));
        // The figure keeps the room of the widest, so it does not jump.
        QApplication::processEvents();
        EXPECT_GE(D.LblFactor->width(),
                  D.LblFactor->fontMetrics().horizontalAdvance(QStringLiteral("100 x")) + 2 * D.LblFactor->Indent() + 4);
        SaveScreenshot(&D, QStringLiteral("picture-save-dialog"));
        auto* Name = D.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(Name, nullptr);
        Name->setFocus();
        QTest::keyClicks(Name, QStringLiteral("bild.jpg"));
        QTest::keyClick(Name, Qt::Key_Return);
    });
    ASSERT_TRUE(D.Execute());
    ASSERT_EQ(D.FileName(), Folder.filePath(QStringLiteral("bild.jpg")));
    EXPECT_EQ(D.JpegQuality(), 75);

    // Red ends at 63 * 4 = 252 and green at 47 * 5 = 235, so both fit a byte; X * Y reaches 2961
    // and has to be masked.
    QImage Picture(64, 48, QImage::Format_RGB32);
    for (int Y = 0; Y < Picture.height(); ++Y)
        for (int X = 0; X < Picture.width(); ++X)
            Picture.setPixel(X, Y, qRgb(X * 4, Y * 5, (X * Y) & 0xFF));
    SavePictureFile(Picture, D.FileName(), D.JpegQuality());
    EXPECT_EQ(IdentifyQuality(D.FileName()), 75);
    // The second save replaces the same file, and its 30 shows that the argument decides the
    // quality, not the dialog's 75.
    SavePictureFile(Picture, D.FileName(), 30);
    EXPECT_EQ(IdentifyQuality(D.FileName()), 30);
}

// A file that cannot be written leaves the existing one as it was.
TEST(VarnSaveDialog, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir Folder;
    const QString Target = Folder.filePath(QStringLiteral("alt.xyz"));
    QFile Old(Target);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write("alt");
    Old.close();
    // The picture is valid here, but xyz names no image format, so the save fails while the target
    // already exists.
    EXPECT_THROW(SavePictureFile(QImage(4, 4, QImage::Format_RGB32), Target, 80), EPictureSaveError);
    // A null picture fails under a usable name, and no empty file may stay behind.
    EXPECT_THROW(SavePictureFile(QImage(), Folder.filePath(QStringLiteral("leer.png")), 80), EPictureSaveError);
    EXPECT_FALSE(QFile::exists(Folder.filePath(QStringLiteral("leer.png"))));
    ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
    EXPECT_EQ(Old.readAll(), QByteArray("alt"));
}
