// A picture taken from the online gallery in the picture dialog: the
// gallery page's button opens the gallery, the chosen picture downloads
// from a gallery server of the test's own on 127.0.0.1, shows in the
// dialog's label and lands in the picture object on "Übernehmen".
#include "common/FeldDialogKit.h"
#include "common/GalleryServer.h"
#include "common/ModalWindow.h"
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

TEST(PictureDialogGallery, APictureChosenInTheGalleryLandsInThePicture)
{
    QTemporaryDir Dir;
    TGalleryServer Server(Dir);
    ASSERT_TRUE(Server.Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
    Server.Publish({{QStringLiteral("Tiere"), QStringLiteral("tiere"),
                     {{12, QStringLiteral("Katze"), 897, QColor(200, 40, 40), {300, 200}}}}});
    Gallery::GalleryCatalogue().reset();
    ProgramSettings.GalerieConfirm = false;
    PictureSupport::SetStandardPictureFolder(Dir.path() + QStringLiteral("/"));

    TBild Picture;
    TDlgBilder& D = TDlgBilder::Instance();
    D.Open(&Picture, true);
    D.show();
    D.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&D));
    QTabBar* Bar = D.PCBildQuelle->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(D.PCBildQuelle->indexOf(D.TSLMX)).center());
    ASSERT_EQ(D.PCBildQuelle->currentWidget(), D.TSLMX);

    bool Chosen = false;
    WhenShown(
        [&](QDialog* Q) {
            auto* L = qobject_cast<TDlgLumirex*>(Q);
            ASSERT_NE(L, nullptr);
            QListWidget* Themes = L->LBThemen;
            ASSERT_EQ(Themes->count(), 1);
            QTest::mouseClick(Themes->viewport(), Qt::LeftButton, {}, Themes->visualItemRect(Themes->item(0)).center());
            ASSERT_EQ(L->PVBilder->Items().size(), 1);
            QTest::mouseClick(L->PVBilder, Qt::LeftButton, {}, L->PVBilder->CellRect(0).center());
            Chosen = true;
            QTest::mouseClick(L->BtnOK, Qt::LeftButton);
        },
        10000, nullptr, QStringLiteral("DlgLumirex"));
    Click(D.BtnLMXDatei);
    ASSERT_TRUE(Chosen);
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

    Gallery::GalleryCatalogue().reset();
    PictureSupport::SetStandardPictureFolder(QString());
}
