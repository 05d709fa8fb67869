// The picture dialog on its gallery page and the one picture of a test
// gallery chosen there, as the user clicks them.
#pragma once

#include "common/FeldDialogKit.h"
#include "common/GalleryServer.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/PictureSupport.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/TDlgLumirex.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// While it lives: a gallery server of the test's own, the catalogue loaded
// anew, no question before the gallery, the standard picture folder in the
// test's folder.
struct TTestGallery
{
    std::unique_ptr<TGalleryServer> Server;

    explicit TTestGallery(const QTemporaryDir& Dir) : Server(std::make_unique<TGalleryServer>(Dir))
    {
        Gallery::GalleryCatalogue().reset();
        ProgramSettings.GalerieConfirm = false;
        PictureSupport::SetStandardPictureFolder(Dir.path() + QStringLiteral("/"));
    }
    ~TTestGallery()
    {
        Gallery::GalleryCatalogue().reset();
        PictureSupport::SetStandardPictureFolder(QString());
    }
};

// The picture dialog of Picture, shown on its gallery page.
inline TDlgBilder& OpenOnGalleryPage(TBildBasis& Picture)
{
    TDlgBilder& D = TDlgBilder::Instance();
    D.Open(&Picture, true);
    D.show();
    D.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&D));
    QTabBar* Bar = D.PCBildQuelle->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(D.PCBildQuelle->indexOf(D.TSLMX)).center());
    EXPECT_EQ(D.PCBildQuelle->currentWidget(), D.TSLMX);
    return D;
}

// "Bild aus der Galerie ..." of D: in the gallery the one theme and its one
// picture are clicked and loaded ("Laden"). Shown sees the gallery dialog
// as it opens, Chosen once the picture is chosen. False when the gallery
// did not show.
inline bool ChooseTheOnlyPicture(TDlgBilder& D, const std::function<void(TDlgLumirex*)>& Shown = {},
                                 const std::function<void(TDlgLumirex*)>& Chosen = {})
{
    bool Done = false;
    WhenShown(
        [&](QDialog* Q) {
            // a failed step closes the gallery, so that the test fails
            // instead of waiting on it
            struct TCloseUnlessDone
            {
                QDialog* Dialog;
                const bool& Done;
                ~TCloseUnlessDone()
                {
                    if (!Done && Dialog->isVisible())
                        Dialog->done(QDialog::Rejected);
                }
            } close{Q, Done};
            auto* L = qobject_cast<TDlgLumirex*>(Q);
            ASSERT_NE(L, nullptr);
            QListWidget* Themes = L->LBThemen;
            // the themes and then the pictures arrive from the server
            // while the gallery shows
            RunEventsUntil([Themes] { return Themes->count() > 0; }, 20000);
            ASSERT_EQ(Themes->count(), 1);
            if (Shown)
                Shown(L);
            QTest::mouseClick(Themes->viewport(), Qt::LeftButton, {}, Themes->visualItemRect(Themes->item(0)).center());
            RunEventsUntil([L] { return !L->PVBilder->Items().empty(); }, 20000);
            ASSERT_EQ(L->PVBilder->Items().size(), 1);
            QTest::mouseClick(L->PVBilder, Qt::LeftButton, {}, L->PVBilder->CellRect(0).center());
            if (Chosen)
                Chosen(L);
            Done = true;
            QTest::mouseClick(L->BtnOK, Qt::LeftButton);
            // A download the gallery failed leaves it open once its message
            // is answered: closed, so that the caller goes on with nothing
            // taken instead of waiting on it.
            if (L->isVisible())
                L->done(QDialog::Rejected);
        },
        10000, nullptr, QStringLiteral("DlgLumirex"));
    Click(D.BtnLMXDatei);
    return Done;
}
