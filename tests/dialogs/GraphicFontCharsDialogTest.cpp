// The character assignment window of the graphic-font editor as the user
// works it: a folder chosen in the tree, its picture tiles dragged with the
// mouse onto the character cells, cells dragged onto each other, a tile
// selected and its character typed, a picture removed, and the answers to
// the replace and discard questions.
#include "common/ExifFixtures.h"
#include "common/GraphicFontFixtures.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "controls/TDirTreeView.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontChars.h"
#include "dialogs/graphicfonts/TFraGraphicFontChar.h"
#include "dialogs/graphicfonts/TFraGraphicFontFile.h"
#include "dialogs/graphicfonts/TFraGraphicsFonts.h"
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"
#include "foundation/settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TGraphicFontChars : ::testing::Test
{
    QTemporaryDir Pictures, Empty;
    QStringList Files;

    TGraphicFontChars()
    {
        // 90 pictures, named so that name order is slot order.
        for (int I = 0; I < 90; ++I) {
            const QString Path = Pictures.filePath(QStringLiteral("z%1.png").arg(I, 2, 10, QLatin1Char('0')));
            QFile F(Path);
            EXPECT_TRUE(F.open(QIODevice::WriteOnly));
            F.write(SolidPng(10 + I % 7, 20, qRgb(I * 2, 100, 200)));
            Files << Path;
        }
    }

    // Chooses Folder in the window's tree and waits for its tiles and the
    // thumbnails of those in view.
    static void ChooseFolder(TDlgGraphicsFontChars& D, const QString& Folder, size_t Tiles)
    {
        D.ShellTreeView1->SetDirectory(Folder);
        QElapsedTimer Clock;
        Clock.start();
        while ((D.Tiles.size() != Tiles || !D.VisibleThumbnailsLoaded() ||
                TFraGraphicFontChar::CurrentFolder() != D.ShellTreeView1->Directory()) &&
               Clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(D.Tiles.size(), Tiles);
        ASSERT_TRUE(D.VisibleThumbnailsLoaded());
    }

    // Drags the thumbnail of From (a tile or a cell) onto the cell To with
    // the left mouse button, scrolling both into view first.
    static void Drag(TDlgGraphicsFontChars& D, QWidget* From, TFraGraphicFontChar* To)
    {
        if (auto* Tile = qobject_cast<TFraGraphicFontFile*>(From))
            D.SCGraphicFiles->ensureWidgetVisible(Tile);
        D.SCChars->ensureWidgetVisible(To);
        QWidget* Box = From->findChild<QWidget*>(QStringLiteral("PaintBox1"));
        const QPoint Start = Box->rect().center();
        QTest::mousePress(Box, Qt::LeftButton, {}, Start);
        const QPoint Target = To->PaintBox1->mapToGlobal(To->PaintBox1->rect().center());
        for (int Step = 1; Step <= 3; ++Step) {
            const QPoint Global = Box->mapToGlobal(Start) + (Target - Box->mapToGlobal(Start)) * Step / 3;
            QMouseEvent Move(QEvent::MouseMove, QPointF(Box->mapFromGlobal(Global)), QPointF(Global), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Box, &Move);
        }
        QTest::mouseRelease(Box, Qt::LeftButton, {}, Box->mapFromGlobal(Target));
    }

    // Answers the next question with "Ja" or "Nein"; Asked takes its title.
    static void AnswerNext(QWidget* Over, bool Yes, QString* Asked)
    {
        WhenShown([Yes, Asked](QDialog* M) {
            if (Asked)
                *Asked = M->windowTitle();
            for (QPushButton* B : M->findChildren<QPushButton*>())
                if (B->text().remove(QLatin1Char('&')) == (Yes ? QStringLiteral("Ja") : QStringLiteral("Nein")))
                    return B->click();
            M->reject();
        }, 5000, Over);
    }
};

} // namespace

TEST_F(TGraphicFontChars, TheEditorTakes90PicturesDraggedOntoTheirCharacters)
{
    ProgramSettings.GSPath.clear();
    TGraphicFont Font;
    TDlgGraphicFonts Editor;
    Editor.Font = &Font;
    Editor.show();
    bool Ran = false;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgGraphicsFontChars*>(W);
        ASSERT_NE(D, nullptr);
        EXPECT_EQ(D->windowTitle(), QStringLiteral("Grafiken zuordnen:"));
        EXPECT_FALSE(D->BtnOK->isEnabled());
        ChooseFolder(*D, Pictures.path(), 90);
        SaveScreenshot(D, QStringLiteral("graphic-font-chars-folder"));
        for (int I = 0; I < 90; ++I)
            Drag(*D, D->Tiles[size_t(I)], D->Cells[size_t(I)]);
        for (int I = 0; I < 90; ++I) {
            SCOPED_TRACE(I);
            EXPECT_EQ(D->Cells[size_t(I)]->GetFileName(), Files[I]);
            EXPECT_EQ(D->Tiles[size_t(I)]->AssignedChar(), D->Cells[size_t(I)]->Character());
            EXPECT_EQ(D->Cells[size_t(I)]->BorderColour(), QColor(0, 0x80, 0));
        }
        EXPECT_TRUE(D->BtnOK->isEnabled());
        D->SCChars->ensureWidgetVisible(D->Cells[0]);
        SaveScreenshot(D, QStringLiteral("graphic-font-chars-assigned"));
        QTest::mouseClick(D->BtnOK, Qt::LeftButton);
        Ran = true;
    }, 5000, &Editor);
    QTest::mouseClick(Editor.BtnZuordnen, Qt::LeftButton);
    ASSERT_TRUE(Ran);
    for (int I = 0; I < 90; ++I) {
        EXPECT_EQ(Editor.Cells[size_t(I)]->FileName, Files[I]) << I;
        EXPECT_TRUE(Editor.Cells[size_t(I)]->HasPicture()) << I;
        EXPECT_TRUE(Editor.Cells[size_t(I)]->Changed) << I;
    }
    // The folder is offered again next time.
    EXPECT_TRUE(ProgramSettings.GSPath.startsWith(Pictures.path()));
    for (TFraGraphicsFonts* Cell : Editor.Cells)
        Cell->Changed = false;
}

TEST_F(TGraphicFontChars, CellsTilesAndKeysAssignMoveAndRemovePictures)
{
    TGraphicFont Font;
    // "B" (slot 1) and "C" (slot 2) have pictures of their own.
    Font.SetGlyph(1, SolidGlyph(10, 10, qRgb(255, 0, 0)));
    Font.SetGlyph(2, SolidGlyph(10, 10, qRgb(0, 255, 0)));
    TGFCharInfo* OldC = Font.Glyph(2);
    TDlgGraphicsFontChars D;
    D.Prepare(Font);
    D.show();
    ChooseFolder(D, Pictures.path(), 90);
    const auto Cell = [&D](int Slot) { return D.Cells[size_t(Slot)]; };
    // Font pictures from no file of the folder: blue; empty cells grey.
    EXPECT_EQ(Cell(1)->BorderColour(), QColor(Qt::blue));
    EXPECT_EQ(Cell(0)->BorderColour(), QColor(0x80, 0x80, 0x80));

    // Onto a cell with a picture: "Nein" keeps it, "Ja" replaces it.
    QString Asked;
    AnswerNext(&D, false, &Asked);
    Drag(D, D.Tiles[5], Cell(1));
    EXPECT_EQ(Asked, QStringLiteral("Warnung!"));
    EXPECT_FALSE(Cell(1)->HasNewGlyph());
    EXPECT_TRUE(D.Tiles[5]->AssignedChar().isNull());
    EXPECT_FALSE(D.BtnOK->isEnabled());
    AnswerNext(&D, true, nullptr);
    Drag(D, D.Tiles[5], Cell(1));
    EXPECT_EQ(Cell(1)->GetFileName(), Files[5]);
    EXPECT_EQ(D.Tiles[5]->AssignedChar(), QLatin1Char('B'));
    EXPECT_TRUE(D.BtnOK->isEnabled());

    // A cell dragged onto an empty one moves its picture, and its tile
    // now shows the new character.
    Drag(D, Cell(1), Cell(3));
    EXPECT_FALSE(Cell(1)->HasGlyph());
    EXPECT_EQ(Cell(3)->GetFileName(), Files[5]);
    EXPECT_EQ(D.Tiles[5]->AssignedChar(), Cell(3)->Character());
    // An empty cell dragged changes nothing.
    Drag(D, Cell(1), Cell(4));
    EXPECT_FALSE(Cell(4)->HasGlyph());

    // A tile selected with a click, then a key: a character outside the
    // table does nothing, one inside takes the file without asking.
    QTest::mouseClick(D.Tiles[7]->InfoLabel1, Qt::LeftButton);
    EXPECT_EQ(D.Selected(), D.Tiles[7]);
    EXPECT_EQ(D.Tiles[7]->BorderColour(), QColor(Qt::red));
    D.activateWindow();
    QTest::keyClick(&D, Qt::Key_AsciiTilde);
    for (TFraGraphicFontChar* C : D.Cells)
        EXPECT_NE(C->GetFileName(), Files[7]);
    QTest::keyClicks(&D, QStringLiteral("C"));
    EXPECT_EQ(Cell(2)->GetFileName(), Files[7]);
    EXPECT_EQ(D.Tiles[7]->AssignedChar(), QLatin1Char('C'));

    // The delete button removes a picture: the slot is emptied when the
    // user confirms.
    Cell(0)->SetGlyph(nullptr);
    Drag(D, D.Tiles[0], Cell(0));
    QTest::mouseClick(Cell(0)->BtnDelete, Qt::LeftButton);
    EXPECT_FALSE(Cell(0)->HasGlyph());
    EXPECT_TRUE(D.Tiles[0]->AssignedChar().isNull());
    EXPECT_FALSE(Cell(0)->BtnDelete->isVisible());

    // "Verwerfen" asks while something changed; "Nein" keeps the window.
    AnswerNext(&D, false, &Asked);
    QTest::mouseClick(D.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(Asked, QStringLiteral("Verwerfen?"));
    EXPECT_TRUE(D.isVisible());
    QTest::mouseClick(D.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(D.Finish(D.result() == QDialog::Accepted));
    // B moved to D (slot 3) and was removed from B; C holds tile 7's file.
    EXPECT_EQ(Font.Glyph(1), nullptr);
    ASSERT_NE(Font.Glyph(3), nullptr);
    EXPECT_EQ(Font.Glyph(3)->FileName(), Files[5]);
    EXPECT_TRUE(Font.Glyph(3)->Changed);
    ASSERT_NE(Font.Glyph(2), nullptr);
    EXPECT_NE(Font.Glyph(2), OldC);
    EXPECT_EQ(Font.Glyph(2)->FileName(), Files[7]);
    EXPECT_EQ(Font.Glyph(0), nullptr);
}

TEST_F(TGraphicFontChars, AFolderWithoutPicturesLeavesNoTilesAndDiscardingKeepsTheFont)
{
    TGraphicFont Font;
    Font.SetGlyph(0, SolidGlyph(10, 10, qRgb(255, 0, 0)));
    TGFCharInfo* Old = Font.Glyph(0);
    TDlgGraphicsFontChars D;
    D.Prepare(Font);
    D.show();
    ChooseFolder(D, Pictures.path(), 90);
    ChooseFolder(D, Empty.path(), 0);
    ChooseFolder(D, Pictures.path(), 90);
    AnswerNext(&D, true, nullptr);
    Drag(D, D.Tiles[3], D.Cells[0]);
    QString Asked;
    AnswerNext(&D, true, &Asked);
    QTest::mouseClick(D.BtnCancel, Qt::LeftButton);
    EXPECT_EQ(Asked, QStringLiteral("Verwerfen?"));
    EXPECT_FALSE(D.isVisible());
    EXPECT_FALSE(D.Finish(false));
    EXPECT_EQ(Font.Glyph(0), Old);
    EXPECT_TRUE(D.Tiles.empty());
}

// A folder of camera photos: the tiles in view show the previews the photos
// carry (green here; the photos themselves are red), a 3:2 photo's without
// the preview's black bars; a photo with a damaged preview shows itself.
TEST_F(TGraphicFontChars, CameraPhotosShowTheirPreviewsInTheTiles)
{
    using namespace ExifFixtures;
    QTemporaryDir Photos;
    const struct
    {
        const char* Name;
        QSize Size;
        bool Damaged;
    } Files[] = {{"dsc01.jpg", {600, 400}, false}, {"dsc02.jpg", {400, 300}, false},
                 {"dsc03.jpg", {300, 400}, false}, {"dsc04.jpg", {600, 400}, true}};
    for (const auto& F : Files) {
        QByteArray Bytes = WithExif(Jpeg(Solid(F.Size.width(), F.Size.height(), qRgb(224, 16, 16))),
                                    ExifTiff(Jpeg(CameraPreview(Solid(F.Size.width(), F.Size.height(),
                                                                      qRgb(16, 208, 16))))));
        if (F.Damaged)
            Bytes[TiffStart + PreviewStart] = 0;
        QFile Out(Photos.filePath(QLatin1String(F.Name)));
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
        Out.write(Bytes);
    }
    TGraphicFont Font;
    TDlgGraphicsFontChars D;
    D.Prepare(Font);
    D.show();
    ChooseFolder(D, Photos.path(), 4);
    SaveScreenshot(&D, QStringLiteral("graphic-font-chars-camera-photos"));
    for (size_t I = 0; I < 4; ++I) {
        const QImage Shown = D.Tiles[I]->PaintBox1->grab().toImage();
        const QRgb Centre = Shown.pixel(Shown.rect().center());
        EXPECT_GT(Files[I].Damaged ? qRed(Centre) : qGreen(Centre), 150) << Files[I].Name;
        EXPECT_LT(Files[I].Damaged ? qGreen(Centre) : qRed(Centre), 90) << Files[I].Name;
        // The 3:2 photo's tile: white above and below the fitted picture,
        // no black bar.
        if (I == 0) {
            const QImage& T = D.Tiles[I]->Info()->Thumbnail;
            EXPECT_EQ(qAlpha(T.pixel(50, 15)), 0);
            EXPECT_GT(qGreen(T.pixel(50, 17)), 150);
            EXPECT_GT(qGreen(T.pixel(50, 82)), 150);
            EXPECT_EQ(qAlpha(T.pixel(50, 84)), 0);
        }
    }
}

// A tile whose file is no picture a glyph can show (a text named like a
// PNG), dragged onto a character or selected and typed, is refused with
// "Die Datei enthält kein lesbares Bild." and the file's name: the
// character keeps its picture, the tile stays unassigned, and "OK" leaves
// the font's glyph as it was.
TEST_F(TGraphicFontChars, AFileThatIsNoPictureLeavesTheCharacterAsItWas)
{
    QTemporaryDir Folder;
    const QString Text = Folder.filePath(QStringLiteral("a-text.png"));
    {
        QFile F(Text);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("Kein Bild, nur ein Text.\n");
    }
    ASSERT_TRUE(QFile::copy(Files[3], Folder.filePath(QStringLiteral("b-bild.png"))));
    TGraphicFont Font;
    Font.SetGlyph(1, SolidGlyph(10, 10, qRgb(255, 0, 0)));
    const QByteArray Old = Font.Glyph(1)->Data();
    TDlgGraphicsFontChars D;
    D.Prepare(Font);
    D.show();
    ChooseFolder(D, Folder.path(), 2);
    TFraGraphicFontChar* B = D.Cells[1];
    TFraGraphicFontChar* Empty = D.Cells[2];
    QStringList Messages;
    const auto Refusal = [&] {
        WhenShown([&](QDialog* M) {
            Messages << MessageText(M);
            M->accept();
        }, 5000, &D);
    };
    // Onto a character with a picture: "Ja" to replacing it, then refused.
    WhenShown([&](QDialog* M) {
        Refusal();
        for (QPushButton* Button : M->findChildren<QPushButton*>())
            if (Button->text().remove(QLatin1Char('&')) == QStringLiteral("Ja"))
                return Button->click();
        M->reject();
    }, 5000, &D);
    Drag(D, D.Tiles[0], B);
    // Onto an empty character; then selected and its character typed.
    Refusal();
    Drag(D, D.Tiles[0], Empty);
    QTest::mouseClick(D.Tiles[0]->InfoLabel1, Qt::LeftButton);
    ASSERT_EQ(D.Selected(), D.Tiles[0]);
    D.activateWindow();
    Refusal();
    QTest::keyClicks(&D, QStringLiteral("C"));
    ASSERT_EQ(Messages.size(), 3);
    for (const QString& M : Messages) {
        EXPECT_TRUE(M.contains(QStringLiteral("a-text.png"))) << M.toStdString();
        EXPECT_TRUE(M.contains(QStringLiteral("Die Datei enthält kein lesbares Bild."))) << M.toStdString();
    }
    EXPECT_FALSE(B->HasNewGlyph());
    EXPECT_FALSE(Empty->HasGlyph());
    EXPECT_TRUE(D.Tiles[0]->AssignedChar().isNull());
    // The picture of the folder is still taken.
    Drag(D, D.Tiles[1], Empty);
    EXPECT_TRUE(Empty->HasNewGlyph());
    QTest::mouseClick(D.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(D.Finish(D.result() == QDialog::Accepted));
    ASSERT_NE(Font.Glyph(1), nullptr);
    EXPECT_EQ(Font.Glyph(1)->Data(), Old);
    ASSERT_NE(Font.Glyph(2), nullptr);
    EXPECT_FALSE(Font.Glyph(2)->Data().isEmpty());
}
