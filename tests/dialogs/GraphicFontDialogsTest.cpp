// The graphic-font dialogs as the user works them: pictures dropped on the
// editor's cells, a guide line dragged with the mouse, a new font saved in
// the graphic-font folder and listed, a font of an existing name replaced
// only after asking, and the chooser of a missing font.
#include "common/BadPictures.h"
#include "common/DropFiles.h"
#include "common/FifoSpy.h"
#include "common/GraphicFontFixtures.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "dialogs/graphicfonts/TDlgGraphicFont.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "dialogs/graphicfonts/TDlgGraphicsFontVerw.h"
#include "dialogs/graphicfonts/TFraGraphicsFonts.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>

namespace {

struct TGraphicFontDialogs : ::testing::Test
{
    QTemporaryDir Common, Pictures;
    QStringList Files;

    TGraphicFontDialogs()
    {
        QDir().mkpath(Common.filePath(QStringLiteral("Grafik-Schriften")));
        SetGraphicFontFolder(Common.filePath(QStringLiteral("Grafik-Schriften")));
        GraphicFontPool().Clear();
        // 90 pictures, named so that name order is slot order.
        for (int I = 0; I < 90; ++I) {
            const QString Path = Pictures.filePath(QStringLiteral("z%1.png").arg(I, 2, 10, QLatin1Char('0')));
            QFile F(Path);
            EXPECT_TRUE(F.open(QIODevice::WriteOnly));
            F.write(SolidPng(10 + I % 7, 20, qRgb(I * 2, 100, 200)));
            Files << Path;
        }
    }
    ~TGraphicFontDialogs() override { GraphicFontPool().Clear(); }

    // The user drags Paths from a file manager and drops them on Cell.
    static void DropFiles(TFraGraphicsFonts* Cell, const QStringList& Paths)
    {
        ASSERT_TRUE(DropFilesOnWidget(Cell, Paths));
    }

    // Answers a question with "Ja" or "Nein".
    static void Answer(QDialog* D, bool Yes)
    {
        for (QPushButton* B : D->findChildren<QPushButton*>())
            if (B->text().remove(QLatin1Char('&')) == (Yes ? QStringLiteral("Ja") : QStringLiteral("Nein")))
                return B->click();
        D->reject();
    }

    // Answers the save dialog with Name in the folder Folder; Then handles
    // the window that follows it.
    static void SaveAsWhenAsked(const QString& Folder, const QString& Name,
                                std::function<void(QDialog*)> Then = nullptr)
    {
        WhenShown([Folder, Name, Then](QDialog* D) {
            auto* Save = qobject_cast<QFileDialog*>(D);
            ASSERT_NE(Save, nullptr);
            Save->setDirectory(Folder);
            auto* Edit = Save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(Edit, nullptr);
            Edit->setText(Name);
            if (Then)
                WhenShown(Then, 8000, D);
            QTest::keyClick(Edit, Qt::Key_Return);
        }, 5000, nullptr, QStringLiteral("SaveDialog1"));
    }
};

// The editor of a new, unnamed font with a picture in its second cell, as
// the user has it before "Übernehmen" asks for the name.
struct TNewFontEditor
{
    TGraphicFont Font;
    TDlgGraphicFonts Editor;
    explicit TNewFontEditor(const QString& Picture)
    {
        Editor.Font = &Font;
        Editor.show();
        Editor.Cells[1]->LoadFile(Picture);
    }
    ~TNewFontEditor() { Editor.Cells[1]->Changed = false; }
};

} // namespace

TEST_F(TGraphicFontDialogs, DroppedPicturesFillTheCellsInNameOrder)
{
    TGraphicFont Font;
    Font.Name = QStringLiteral("Alt");
    TDlgGraphicFonts Dialog;
    Dialog.Font = &Font;
    Dialog.show();
    // All 90 at once on the first cell, shuffled: every cell gets its file.
    QStringList Shuffled = Files;
    std::reverse(Shuffled.begin(), Shuffled.end());
    DropFiles(Dialog.Cells[0], Shuffled);
    for (int I = 0; I < 90; ++I) {
        EXPECT_TRUE(Dialog.Cells[size_t(I)]->HasPicture()) << I;
        EXPECT_EQ(Dialog.Cells[size_t(I)]->FileName, Files[I]);
    }
    // Five on cell 87: the first three in name order, the rest ignored.
    DropFiles(Dialog.Cells[87], {Files[4], Files[2], Files[0], Files[3], Files[1]});
    EXPECT_EQ(Dialog.Cells[87]->FileName, Files[0]);
    EXPECT_EQ(Dialog.Cells[88]->FileName, Files[1]);
    EXPECT_EQ(Dialog.Cells[89]->FileName, Files[2]);
    EXPECT_EQ(Dialog.Cells[86]->FileName, Files[86]);
    // One file goes into the cell it was dropped on.
    DropFiles(Dialog.Cells[5], {Files[60]});
    EXPECT_EQ(Dialog.Cells[5]->FileName, Files[60]);
    EXPECT_EQ(Dialog.Cells[6]->FileName, Files[6]);
    SaveScreenshot(&Dialog, QStringLiteral("graphic-font-editor"));
    for (TFraGraphicsFonts* Cell : Dialog.Cells)
        Cell->Changed = false;
}

TEST_F(TGraphicFontDialogs, TheBaselineIsDraggedWithTheMouseAndStopsAtTheMiddle)
{
    TDlgGraphicFonts Dialog;
    Dialog.show();
    TFraGraphicsFonts* Cell = Dialog.Cells[0];
    Cell->LoadFile(Files[0]);
    const QRect R = Cell->PictureRect;
    ASSERT_FALSE(R.isEmpty());
    const QPoint Handle(R.left() - 5, Cell->BaselineY);
    ASSERT_EQ(Cell->HandleAt(Handle), 1);
    QTest::mousePress(Cell->PBZeichen, Qt::LeftButton, {}, Handle);
    // Up by a quarter of the picture: the baseline follows.
    QMouseEvent Move1(QEvent::MouseMove, QPointF(Handle.x(), Handle.y() - R.height() / 4), Cell->PBZeichen->mapToGlobal(QPointF(Handle)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Cell->PBZeichen, &Move1);
    EXPECT_NEAR(Cell->BaselinePercent, 25, 3);
    // Far above the middle: it stops there.
    QMouseEvent Move2(QEvent::MouseMove, QPointF(Handle.x(), R.top() - 20), Cell->PBZeichen->mapToGlobal(QPointF(Handle)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Cell->PBZeichen, &Move2);
    QTest::mouseRelease(Cell->PBZeichen, Qt::LeftButton, {}, QPoint(Handle.x(), R.top() - 20));
    EXPECT_NEAR(Cell->BaselinePercent, 50, 3);
    // The left line stays left of the middle.
    const QPoint Left(Cell->LeftX, R.bottom() + 5);
    ASSERT_EQ(Cell->HandleAt(Left), 3);
    QTest::mousePress(Cell->PBZeichen, Qt::LeftButton, {}, Left);
    QMouseEvent Move3(QEvent::MouseMove, QPointF(R.right() + 30, Left.y()), Cell->PBZeichen->mapToGlobal(QPointF(Left)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Cell->PBZeichen, &Move3);
    QTest::mouseRelease(Cell->PBZeichen, Qt::LeftButton, {}, Left);
    EXPECT_NEAR(Cell->LeftPercent, 50, 6);
    Cell->Changed = false;
}

TEST_F(TGraphicFontDialogs, ANewFontIsSavedInTheFolderAndListedSelected)
{
    TDlgGraphicsFontVerw List;
    List.FillList();
    List.show();
    EXPECT_FALSE(List.BtnAendern->isEnabled());
    EXPECT_FALSE(List.BtnLoeschen->isEnabled());
    WhenShown([this](QDialog* D) {
        auto* Editor = qobject_cast<TDlgGraphicFonts*>(D);
        ASSERT_NE(Editor, nullptr);
        EXPECT_EQ(Editor->windowTitle(), QStringLiteral("Neue Grafik-Schrift festlegen ..."));
        DropFiles(Editor->Cells[0], Files);
        SaveAsWhenAsked(GraphicFontFolder(), QStringLiteral("Kreide.vif"));
        QTest::mouseClick(Editor->BtnUebernehmen, Qt::LeftButton);
    }, 5000, nullptr, QStringLiteral("DlgGraphicFonts"));
    QTest::mouseClick(List.BtnNeu, Qt::LeftButton);
    ASSERT_EQ(List.LBSchriften->count(), 1);
    EXPECT_EQ(List.LBSchriften->currentItem()->text(), QStringLiteral("Kreide"));
    EXPECT_TRUE(List.BtnAendern->isEnabled());
    TGraphicFont* Font = GraphicFontPool().Find(QStringLiteral("Kreide"));
    ASSERT_NE(Font, nullptr);
    EXPECT_EQ(Font->GlyphCount(), 90);
    // The file reads back with all 90 glyphs.
    TGraphicFont Read;
    Read.LoadFromFile(GraphicFontFolder() + QStringLiteral("Kreide.vif"));
    EXPECT_EQ(Read.GlyphCount(), 90);
    SaveScreenshot(&List, QStringLiteral("graphic-font-list"));
}

TEST_F(TGraphicFontDialogs, EditingWaitsUntilAFontIsChosen)
{
    GraphicFontPool().Add(SolidFont(QStringLiteral("Blatt"), QStringLiteral("A")));
    GraphicFontPool().Add(SolidFont(QStringLiteral("Kreide"), QStringLiteral("B")));
    TDlgGraphicsFontVerw List;
    List.FillList();
    List.show();
    QApplication::setActiveWindow(&List);
    // The list takes the focus and shows its first row as current, but no
    // font is chosen yet: nothing to edit, no preview.
    List.LBSchriften->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(List.LBSchriften->selectedItems().isEmpty());
    EXPECT_FALSE(List.BtnAendern->isEnabled());
    EXPECT_EQ(List.Shown, nullptr);
    const QImage Empty = List.PBSchrift->grab().toImage();
    EXPECT_EQ(Empty.pixelColor(Empty.width() / 2, Empty.height() / 2), QColor(0xC0, 0xC0, 0xC0));

    // A click on the second font chooses it.
    QListWidgetItem* Second = List.LBSchriften->item(1);
    QTest::mouseClick(List.LBSchriften->viewport(), Qt::LeftButton, {},
                      List.LBSchriften->visualItemRect(Second).center());
    EXPECT_TRUE(List.BtnAendern->isEnabled());
    ASSERT_NE(List.Shown, nullptr);
    EXPECT_EQ(List.Shown->Name, QStringLiteral("Kreide"));
}

TEST_F(TGraphicFontDialogs, AnExistingNameIsReplacedOnlyAfterAsking)
{
    GraphicFontPool().Add(SolidFont(QStringLiteral("Kreide"), QStringLiteral("A")));
    for (int Answer : {0, 1}) {
        TNewFontEditor New(Files[1]);
        TDlgGraphicFonts& Editor = New.Editor;
        QString Asked;
        SaveAsWhenAsked(GraphicFontFolder(), QStringLiteral("kreide"), [&Asked, Answer](QDialog* D) {
            Asked = D->windowTitle();
            TGraphicFontDialogs::Answer(D, Answer == 1);
        });
        QTest::mouseClick(Editor.BtnUebernehmen, Qt::LeftButton);
        EXPECT_EQ(Asked, QStringLiteral("Ersetzen?"));
        EXPECT_EQ(Editor.Saved, Answer == 1);
    }
}

// The name given is the font's whole name ("Fest.2026" is the file
// "Fest.2026.vif", beside the font "Fest"); choosing an existing font's file
// asks once, with the program's own question naming the font.
TEST_F(TGraphicFontDialogs, ANameWithADotIsKeptWholeAndAnExistingFontIsAskedForOnce)
{
    const QString Fest = GraphicFontFolder() + QStringLiteral("Fest.vif");
    SolidFont(QStringLiteral("Fest"), QStringLiteral("A"))->SaveToFile(Fest);
    QFile Before(Fest);
    ASSERT_TRUE(Before.open(QIODevice::ReadOnly));
    const QByteArray FestBytes = Before.readAll();
    {
        TNewFontEditor New(Files[1]);
        SaveAsWhenAsked(GraphicFontFolder(), QStringLiteral("Fest.2026"));
        QTest::mouseClick(New.Editor.BtnUebernehmen, Qt::LeftButton);
        EXPECT_TRUE(New.Editor.Saved);
        EXPECT_EQ(New.Font.Name, QStringLiteral("Fest.2026"));
        EXPECT_TRUE(QFileInfo::exists(GraphicFontFolder() + QStringLiteral("Fest.2026.vif")));
    }
    QFile After(Fest);
    ASSERT_TRUE(After.open(QIODevice::ReadOnly));
    EXPECT_EQ(After.readAll(), FestBytes);

    TNewFontEditor New(Files[1]);
    QStringList Asked;
    SaveAsWhenAsked(GraphicFontFolder(), QStringLiteral("Fest.vif"), [&Asked](QDialog* D) {
        Asked << D->windowTitle() + QLatin1Char('|') + MessageText(D);
        Answer(D, false);
    });
    QTest::mouseClick(New.Editor.BtnUebernehmen, Qt::LeftButton);
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_TRUE(Asked[0].startsWith(QStringLiteral("Ersetzen?|"))) << Asked[0].toStdString();
    EXPECT_TRUE(Asked[0].contains(QStringLiteral("\"Fest\""))) << Asked[0].toStdString();
    EXPECT_FALSE(New.Editor.Saved);
}

TEST_F(TGraphicFontDialogs, TheChooserOffersThePoolsFonts)
{
    GraphicFontPool().Add(SolidFont(QStringLiteral("Blatt"), QStringLiteral("A")));
    GraphicFontPool().Add(SolidFont(QStringLiteral("Kreide"), QStringLiteral("B")));
    QString Label;
    WhenShown([&Label](QDialog* D) {
        auto* Chooser = qobject_cast<TDlgGraphicFont*>(D);
        ASSERT_NE(Chooser, nullptr);
        Label = Chooser->windowTitle() + QLatin1Char('|') + Chooser->FLSchrift->text();
        EXPECT_EQ(Chooser->CBSchrift->count(), 2);
        SaveScreenshot(Chooser, QStringLiteral("graphic-font-chooser"));
        Chooser->CBSchrift->setCurrentIndex(1);
        QTest::mouseClick(Chooser->BtnOK, Qt::LeftButton);
    });
    TGraphicFont* Chosen = ChooseReplacementFont(QStringLiteral("Weg"), QStringLiteral("Hallo"));
    EXPECT_EQ(Label, QStringLiteral("Grafik-Schrift nicht gefunden!|Die Grafik-Schrift \"Weg\" konnte auf diesem "
                                    "Rechner nicht gefunden werden!"));
    ASSERT_NE(Chosen, nullptr);
    EXPECT_EQ(Chosen->Name, QStringLiteral("Kreide"));
    GraphicFontPool().Clear();
    WhenShown([](QDialog* D) { D->accept(); });
    EXPECT_EQ(ChooseReplacementFont(QStringLiteral("Weg"), QString()), nullptr);
}

// A file that is no picture a glyph can show (a text named like a PNG, an
// empty JPEG, a BMP far beyond the limits, a pipe named like a picture),
// chosen for a character of a saved font or dropped on its cell (a pipe is
// not taken as a drop at all), is refused
// with "Die Datei enthält kein lesbares Bild." and the file's name; the
// character keeps its picture, and "Übernehmen" writes the font file with
// it, so that graphic texts in the font keep the letter.
TEST_F(TGraphicFontDialogs, AFileThatIsNoPictureLeavesTheCharacterAsItWas)
{
    const QString FontFile = GraphicFontFolder() + QStringLiteral("Fest.vif");
    auto Font = SolidFont(QStringLiteral("Fest"), QStringLiteral("ABC"));
    Font->SaveToFile(FontFile);
    const int Slot = GraphicFontSlotOf(QLatin1Char('B'));
    const QByteArray Glyph = Font->Glyph(Slot)->Data();
    ASSERT_FALSE(Glyph.isEmpty());
    const auto Write = [&](const QString& Name, const QByteArray& Bytes) {
        const QString Path = Pictures.filePath(Name);
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        return Path;
    };
    TFifoSpy Pipe(Pictures.filePath(QStringLiteral("rohr.png")));
    ASSERT_TRUE(Pipe.Ready());
    const QStringList Refused = {Write(QStringLiteral("text.png"), "Kein Bild, nur ein Text.\n"),
                                 Write(QStringLiteral("leer.jpg"), QByteArray()),
                                 Write(QStringLiteral("bombe.bmp"), BadPictures::Bmp(40000, -40000, 32)), Pipe.Path()};
    QStringList Texts;
    bool Edited = false;
    WhenShown([&](QDialog* D) {
        auto* Editor = qobject_cast<TDlgGraphicFonts*>(D);
        ASSERT_NE(Editor, nullptr);
        TFraGraphicsFonts* Cell = Editor->Cells[size_t(Slot)];
        for (const QString& Path : Refused) {
            // (A pipe is no file a drop offers: only chosen.)
            for (const bool Dropped : {false, true}) {
                if (Dropped && Path == Pipe.Path())
                    continue;
                SCOPED_TRACE(Path.toStdString() + (Dropped ? " dropped" : " chosen"));
                QString Text;
                WhenShown([&](QDialog* M) {
                    Text = MessageText(M);
                    M->accept();
                }, 5000, D);
                if (Dropped)
                    DropFiles(Cell, {Path});
                else
                    EXPECT_FALSE(Cell->LoadFile(Path));
                EXPECT_TRUE(Text.contains(QFileInfo(Path).fileName())) << Text.toStdString();
                Texts << Text;
                EXPECT_EQ(Cell->Bytes(), Glyph);
                EXPECT_FALSE(Cell->Changed);
            }
        }
        Edited = true;
        Editor->BtnUebernehmen->click();
    });
    TDlgGraphicFonts::Execute(*Font);
    ASSERT_TRUE(Edited);
    ASSERT_EQ(Texts.size(), 7);
    for (const QString& Text : Texts)
        EXPECT_TRUE(Text.contains(QStringLiteral("Die Datei enthält kein lesbares Bild."))) << Text.toStdString();
    EXPECT_FALSE(Pipe.Opened());
    ASSERT_NE(Font->Glyph(Slot), nullptr);
    EXPECT_EQ(Font->Glyph(Slot)->Data(), Glyph);
    TGraphicFont Read;
    Read.LoadFromFile(FontFile);
    ASSERT_NE(Read.Glyph(Slot), nullptr);
    EXPECT_EQ(Read.Glyph(Slot)->Data(), Glyph);
    EXPECT_EQ(Read.GlyphCount(), 3);
}
