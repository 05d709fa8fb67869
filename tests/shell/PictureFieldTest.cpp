// A new user places a photo: the picture field drawn on the page asks for
// its picture, its dialog follows, and "Eigenschaften" on the placed field
// opens the picture field's dialog again; all on the main window as the
// program starts it, driven by mouse and keys.
#include "FieldPageFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/fields/TDlgFeldBild.h"
#include "dialogs/frames/TFraBild.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "document/TFeldBild.h"
#include "document/TUndoList.h"
#include "foundation/services/ShellServices.h"
#include "pictures/TBild.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

namespace {

struct TPictureFieldFixture : TFieldPageFixture
{
    // A photo in the user's picture folder.
    QString MakePhoto()
    {
        QDir().mkpath(PicturesFolder);
        QImage Photo(300, 200, QImage::Format_RGB32);
        Photo.fill(QColor(40, 120, 200));
        const QString Path = PicturesFolder + QStringLiteral("urlaub.jpg");
        EXPECT_TRUE(Photo.save(Path));
        return Path;
    }
};

} // namespace

TEST_F(TPictureFieldFixture, ADrawnPictureFieldAsksForItsPhotoThenShowsItsDialog)
{
    MakePhoto();
    const int Steps = Main->Undo()->Count();
    const int Count = List().Count();
    bool Chosen = false, Accepted = false;
    QString StartFolder;
    // The picture dialog opens first, its open dialog in the user's picture
    // folder; the user leaves both, and the field's dialog follows without
    // a picture.
    WhenShown(
        [&](QDialog* D) {
            auto* Pictures = qobject_cast<TDlgBilder*>(D);
            ASSERT_NE(Pictures, nullptr);
            WhenShown(
                [&](QDialog* Files) {
                    if (auto* Open = qobject_cast<QFileDialog*>(Files))
                        StartFolder = Open->directory().absolutePath();
                    Files->reject();
                },
                5000, Pictures);
            Click(Pictures->BtnBQDatei);
            Chosen = true;
            Click(Pictures->BtnVerwerfen);
        },
        5000, nullptr, QStringLiteral("DlgBilder"));
    // Then the field's dialog, already showing the photo.
    WhenDialogShown<TDlgFeldBild>(
        [&](TDlgFeldBild* Dialog) {
            EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Bildfeldes:"));
            Dialog->PageControl1->tabBar()->setCurrentIndex(1);
            Click(Dialog->RBHAlign[0]);
            Accepted = true;
            Click(Dialog->FraDlgButtons->BtnUebernehmen);
        },
        10000, QStringLiteral("DlgFeldBild"));
    DrawField(QStringLiteral("AcFelderBild"), 100, 100, 300, 250, 500, 400);
    RunUntilClosed(Accepted);
    EXPECT_TRUE(Chosen);
    EXPECT_TRUE(Accepted);
    // The open dialog starts in the user's picture folder.
    EXPECT_EQ(QDir(StartFolder).canonicalPath(), QDir(PicturesFolder).canonicalPath());
    ASSERT_EQ(List().Count(), Count + 1);
    auto* Feld = static_cast<TFeldBild*>(List().Items(List().Count() - 1));
    ASSERT_EQ(Feld->Typ, int(ftBild));
    EXPECT_FALSE(Feld->IsNew);
    EXPECT_EQ(Feld->HAlign, 0);
    // Drawing and choosing the picture are one undo step.
    EXPECT_EQ(Main->Undo()->Count(), Steps + 1);
    EXPECT_EQ(Main->Undo()->LastCaption(), QStringLiteral("Neues Bildfeld"));
    EXPECT_TRUE(Main->DocumentModified());
    SaveScreenshot(Main.get(), QStringLiteral("hauptfenster-bildfeld"));
}

TEST_F(TPictureFieldFixture, EigenschaftenOnAPictureFieldListsItsPagesAndOpensItsDialog)
{
    const QString Photo = MakePhoto();
    auto* Feld = Place(TFeldBild::CreateFromFile(Photo, Main->CurrentBereich(), View(), 200, 200), 400, 300);
    const QPoint P = View()->PageMapping().map(QPoint(400, 350));
    RightClick(P);
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    auto* Sub = PropertiesMenu();
    ASSERT_NE(Sub, nullptr);
    EXPECT_EQ(ItemTexts(Sub), (QStringList{QStringLiteral("Zuletzt ausgewählte Eigenschaft"),
                                  QStringLiteral("Eigenschaften des Bildes"), QStringLiteral("Ausrichtung"),
                                  QStringLiteral("Bildschatten"), QStringLiteral("Lage + Größe des Feldes")}));
    Main->FieldPopup()->hide();

    // "Ausrichtung" from the submenu: the dialog on that page; the vignette
    // switched on and discarded again leaves the field as it was.
    const QByteArray Before = FeldRecord(*Feld);
    const int Steps = Main->Undo()->Count();
    int Page = -1;
    bool Changed = false;
    WhenDialogShown<TDlgFeldBild>(
        [&](TDlgFeldBild* Dialog) {
            Page = Dialog->PageControl1->currentIndex();
            Dialog->SelectPage(0);
            Click(Dialog->FraBild->CBVignette);
            Changed = Feld->Bild->Vignette;
            Click(Dialog->FraDlgButtons->BtnVerwerfen);
        },
        5000, QStringLiteral("DlgFeldBild"));
    Sub->actions().at(2)->trigger();
    EXPECT_EQ(Page, 1);
    EXPECT_TRUE(Changed);
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_EQ(Main->Undo()->Count(), Steps);
}
