// A picture taken from the online gallery in the picture dialog: the
// gallery page's button opens the gallery, the chosen picture downloads
// from a gallery server of the test's own on 127.0.0.1, shows in the
// dialog's label and lands in the picture object on "Übernehmen".
#include "common/FeldDialogKit.h"
#include "common/FifoSpy.h"
#include "common/GalleryChoice.h"
#include "common/GalleryServer.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "common/ShownAsText.h"
#include "controls/TImgButton.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "pictures/TBild.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/TDlgLumirex.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The test's gallery (TTestGallery).
struct PictureDialogGallery : ::testing::Test
{
    QTemporaryDir Dir;
    std::unique_ptr<TTestGallery> Gallery;
    TGalleryServer* Server = nullptr;

    void SetUp() override
    {
        Gallery = std::make_unique<TTestGallery>(Dir);
        Server = Gallery->Server.get();
        ASSERT_TRUE(Server->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    }
    void TearDown() override { Gallery.reset(); }
};

} // namespace

TEST_F(PictureDialogGallery, APictureChosenInTheGalleryLandsInThePicture)
{
    Server->Publish({{QStringLiteral("Tiere"), QStringLiteral("tiere"),
                      {{12, QStringLiteral("Katze"), 897, QColor(200, 40, 40), {300, 200}}}}});
    TBild Picture;
    TDlgBilder& D = OpenOnGalleryPage(Picture);

    ASSERT_TRUE(ChooseTheOnlyPicture(D));
    EXPECT_EQ(D.TxtBQLMX->text(), QStringLiteral("Tiere: LMX000012"));

    Click(D.BtnUebernehmen);
    QApplication::processEvents();
    EXPECT_TRUE(D.Finish(D.result()));
    EXPECT_EQ(Picture.QuellArt, 4);
    EXPECT_EQ(Picture.Verzeichnis, QStringLiteral("Tiere"));
    EXPECT_EQ(Picture.DateiName, QStringLiteral("LMX000012"));
    ASSERT_FALSE(Picture.IsEmpty());
    const QImage Image = DecodePicture(Picture.MemBild->GetData());
    EXPECT_EQ(Image.size(), QSize(300, 200));
    EXPECT_EQ(Image.pixelColor(250, 150), QColor(200, 40, 40));
}

// A gallery picture larger than the dialog's boxes is shown from a preview
// decoded for them; "Übernehmen" hands the picture object the bitmap it
// shows, made while the dialog waited, so that its first display decodes
// and processes nothing.
TEST_F(PictureDialogGallery, ALargePictureIsPreviewedAndTakenReadyToShow)
{
    Server->Publish({{QStringLiteral("Berge"), QStringLiteral("berge"),
                      {{7, QStringLiteral("Gipfel"), 900, QColor(20, 120, 60), {3000, 2000}}}}});
    TBild Picture;
    TDlgBilder& D = OpenOnGalleryPage(Picture);
    ASSERT_TRUE(ChooseTheOnlyPicture(D));
    EXPECT_EQ(D.SourceSize(), QSize(3000, 2000));
    EXPECT_FALSE(D.SourceDecoded());
    EXPECT_LT(D.PreviewSource().width(), 3000);
    const QImage& Preview = D.PreviewSource();
    EXPECT_EQ(Preview.pixelColor(Preview.width() - 5, Preview.height() - 5), QColor(20, 120, 60));

    Click(D.BtnUebernehmen);
    QApplication::processEvents();
    ASSERT_TRUE(D.Finish(D.result()));
    ASSERT_TRUE(Picture.Image);
    ASSERT_TRUE(Picture.Image->HasBitmap());
    EXPECT_EQ(Picture.Image->Processed().size(), QSize(3000, 2000));
    EXPECT_EQ(Picture.Image->Processed().pixelColor(2999, 1999), QColor(20, 120, 60));
}

// Names the gallery gives are text wherever they show: the theme rows and
// their tips, the chosen picture's line and tip in the gallery dialog, the
// picture dialog's label of the gallery (also for the theme a document
// keeps as its picture's folder) and its label of a file.
TEST_F(PictureDialogGallery, NamesFullOfMarkupShowAsTheyAre)
{
    TFifoSpy Spy(Dir.filePath(QStringLiteral("spy.png")));
    ASSERT_TRUE(Spy.Ready());
    const QString Theme = NestedTables(16);
    const QString Title = QStringLiteral("<img src=\"%1\">").arg(Spy.Url());
    Server->Publish({{Theme, QStringLiteral("tief"), {{12, Title, 40, QColor(200, 40, 40), {30, 20}}}}});
    TBild Picture;
    TDlgBilder& D = OpenOnGalleryPage(Picture);
    const int Width = D.minimumSizeHint().width();
    const auto RowsAsText = [&](TDlgLumirex* L) {
        QListWidget* Themes = L->LBThemen;
        EXPECT_EQ(Themes->item(0)->text(), Theme + QStringLiteral(" (1)"));
        const QPoint Row = Themes->visualItemRect(Themes->item(0)).center();
        EXPECT_EQ(ShownTipText(TipShownOver(Themes->viewport(), Row)), Theme + QStringLiteral(" (1)"));
    };
    const auto ChoiceAsText = [&](TDlgLumirex* L) {
        EXPECT_TRUE(ShowsAsText(L->TxtAktuell));
        EXPECT_EQ(ShownTipText(TipShownOver(L->TxtAktuell, QPoint(2, 2))), Title + QStringLiteral("  (ca. 40 KB)"));
        SaveScreenshot(L, QStringLiteral("gallery-markup-names"));
    };
    ASSERT_TRUE(ChooseTheOnlyPicture(D, RowsAsText, ChoiceAsText));
    EXPECT_TRUE(ShowsAsText(D.TxtBQLMX));
    EXPECT_EQ(D.TxtBQLMX->text(), Theme + QStringLiteral(": LMX000012"));
    Click(D.BtnUebernehmen);
    QApplication::processEvents();
    EXPECT_TRUE(D.Finish(D.result()));
    ASSERT_EQ(Picture.Verzeichnis, Theme);

    // Opened again, the theme comes from the picture object; a picture
    // file named with markup shows its name as it is.
    const QString Named = Dir.filePath(QStringLiteral("<b>fett<table><tr><td>.png"));
    QImage Small(8, 8, QImage::Format_RGB32);
    Small.fill(Qt::green);
    ASSERT_TRUE(Small.save(Named, "PNG"));
    TBild FromFile;
    ASSERT_TRUE(FromFile.LoadBildFile(Named));
    for (TBild* Shown : {&Picture, &FromFile}) {
        D.Open(Shown, true);
        D.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&D));
        SaveScreenshot(&D, Shown == &Picture ? QStringLiteral("picture-dialog-markup-theme")
                                             : QStringLiteral("picture-dialog-markup-file"));
        EXPECT_TRUE(ShowsAsText(D.TxtBQLMX));
        EXPECT_TRUE(ShowsAsText(D.TxtBQDatei));
        // A long name without blanks does not widen the dialog.
        EXPECT_EQ(D.minimumSizeHint().width(), Width);
        if (Shown == &Picture)
            EXPECT_EQ(D.TxtBQLMX->text(), Theme + QStringLiteral(": LMX000012"));
        else
            EXPECT_EQ(D.TxtBQDatei->text(), FromFile.Verzeichnis + FromFile.DateiName);
        D.done(7);
        D.Finish(7);
    }
    EXPECT_FALSE(Spy.Opened());
}
