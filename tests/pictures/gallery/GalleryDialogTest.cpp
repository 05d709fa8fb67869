// The gallery as a user meets it from the picture dialog: the question,
// the connection test, the catalogue loaded once per run, the gallery dialog
// driven by mouse clicks, the preview and the messages of every failure.
// A gallery server of the test's own answers on 127.0.0.1.
#include "common/GalleryServer.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/PictureFormats.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryEntry.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "pictures/gallery/TDlgLumirexVorschau.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Gallery;

namespace {

const std::vector<TGalleryServer::TTheme> Themes = {
    {QStringLiteral("Tiere"), QStringLiteral("tiere"),
     {{12, QStringLiteral("Katze"), 897, QColor(200, 40, 40), {300, 200}},
      {7, QStringLiteral("Hund"), 300, QColor(40, 160, 40), {200, 300}}}},
    {QStringLiteral("Blumen"), QStringLiteral("blumen"), {{3, QStringLiteral("Rose"), 40, QColor(40, 40, 200)}}},
};

QString MessageText(QDialog* W)
{
    QWidget* Text = W->findChild<QWidget*>(QStringLiteral("Text"));
    return Text ? Text->property("text").toString() : QString();
}

QPushButton* ButtonOf(QWidget* W, const QString& Caption)
{
    for (QPushButton* B : W->findChildren<QPushButton*>())
        if (B->text().remove(QLatin1Char('&')) == Caption)
            return B;
    return nullptr;
}

void ClickTheme(TDlgLumirex* D, int Row)
{
    QListWidget* List = D->LBThemen;
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(Row)).center());
}

void ClickPicture(TDlgLumirex* D, int Index, bool Double = false)
{
    const QPoint At = D->PVBilder->CellRect(Index).center();
    QTest::mouseClick(D->PVBilder, Qt::LeftButton, {}, At);
    if (Double)
        QTest::mouseDClick(D->PVBilder, Qt::LeftButton, {}, At);
}

struct GalleryDialog_ : ::testing::Test
{
    QTemporaryDir Dir;
    std::unique_ptr<TGalleryServer> Server;
    QByteArray Stream;
    QString ThemeName, PictureName;

    void SetUp() override
    {
        Server = std::make_unique<TGalleryServer>(Dir);
        ASSERT_TRUE(Server->Ready()) << "no local HTTPS server (openssl and Qt's TLS backend are needed)";
        Server->Publish(Themes);
        GalleryCatalogue().reset();
        ProgramSettings.GalerieConfirm = true;
    }
    void TearDown() override { GalleryCatalogue().reset(); }

    qsizetype CatalogueRequests() const
    {
        return Server->Asked.count(QStringLiteral("/daten/katalog.lmx"));
    }
    // Answers the question with "Weiter" (the check box as given), then
    // runs Action on the gallery dialog.
    void OnQuestionThenGallery(bool Tick, std::function<void(TDlgLumirex*)> Action)
    {
        WhenShown([this, Tick, Action](QDialog* Q) {
            EXPECT_EQ(Q->windowTitle(), QStringLiteral("Bild auswählen ..."));
            Q->findChild<QCheckBox*>(QStringLiteral("CheckBox"))->setChecked(Tick);
            WhenShown([Action](QDialog* D) { Action(qobject_cast<TDlgLumirex*>(D)); }, 10000, Q,
                      QStringLiteral("DlgLumirex"));
            ButtonOf(Q, QStringLiteral("Weiter"))->click();
        });
    }
    bool Choose() { return ChooseGalleryPicture(Stream, ThemeName, PictureName); }
};

} // namespace

TEST_F(GalleryDialog_, AskedOnceTheCatalogueLoadsOnceAndTheChoiceComesBack)
{
    OnQuestionThenGallery(true, [](TDlgLumirex* D) {
        ASSERT_TRUE(D);
        EXPECT_EQ(D->LBThemen->count(), 2);
        EXPECT_EQ(D->LBThemen->item(1)->text(), QStringLiteral("Tiere (2)"));
        EXPECT_FALSE(D->BtnOK->isEnabled());
        ClickTheme(D, 1);
        ASSERT_EQ(D->PVBilder->Items().size(), 2);
        ClickPicture(D, 1);
        EXPECT_EQ(D->TxtAktuell->text(), QStringLiteral("Katze  (ca. 0") + FormatSettings().DecimalSeparator +
                                             QStringLiteral("88 MB)"));
        EXPECT_TRUE(D->BtnOK->isEnabled());
        EXPECT_TRUE(D->BtnVorschau->isEnabled());
        // The selected cell is drawn on its rose background, the thumbnail
        // inside it.
        const QImage Shot = SaveScreenshot(D, QStringLiteral("gallery-dialog"));
        const QRect Cell = D->PVBilder->CellRect(1).translated(D->PVBilder->mapTo(D, QPoint()));
        EXPECT_EQ(Shot.pixelColor(Cell.topLeft() + QPoint(1, 1)), QColor(0xFFE4E1));
        EXPECT_EQ(Shot.pixelColor(Cell.center() - QPoint(0, 10) + QPoint(30, 10)), QColor(200, 40, 40));
        QTest::mouseClick(D->BtnOK, Qt::LeftButton);
    });
    ASSERT_TRUE(Choose());
    EXPECT_FALSE(ProgramSettings.GalerieConfirm);
    EXPECT_EQ(ThemeName, QStringLiteral("Tiere"));
    EXPECT_EQ(PictureName, QStringLiteral("LMX000012"));
    const QImage Picture = DecodePicture(Stream);
    EXPECT_EQ(Picture.size(), QSize(300, 200));
    EXPECT_EQ(Picture.pixelColor(250, 150), QColor(200, 40, 40));
    EXPECT_EQ(CatalogueRequests(), 1);

    // The second time: no question, no catalogue, but a connection test;
    // the earlier choice is selected again. "Abbrechen" changes nothing.
    const int Commands = Server->CommandsAsked;
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgLumirex*>(W);
        ASSERT_TRUE(D);
        EXPECT_EQ(D->LBThemen->currentRow(), 1);
        EXPECT_EQ(D->CurrentPicture()->GetPictureName(), QStringLiteral("LMX000012"));
        EXPECT_TRUE(D->PVBilder->IsSelected(1));
        QTest::mouseClick(D->BtnCancel, Qt::LeftButton);
    });
    const QByteArray Before = Stream;
    EXPECT_FALSE(Choose());
    EXPECT_EQ(Stream, Before);
    EXPECT_EQ(PictureName, QStringLiteral("LMX000012"));
    EXPECT_EQ(Server->CommandsAsked, Commands + 1);
    EXPECT_EQ(CatalogueRequests(), 1);

    // A double click loads as "Laden" does.
    WhenShown([](QDialog* W) {
        auto* D = qobject_cast<TDlgLumirex*>(W);
        ClickTheme(D, 0);
        ClickPicture(D, 0, true);
    });
    ASSERT_TRUE(Choose());
    EXPECT_EQ(ThemeName, QStringLiteral("Blumen"));
    EXPECT_EQ(PictureName, QStringLiteral("LMX000003"));
}

// The question is left by "Abbrechen", by Escape or by the window's close
// button alike.
TEST_F(GalleryDialog_, CancellingTheQuestionConnectsToNothing)
{
    const std::function<void(QDialog*)> Ways[] = {
        [](QDialog* Q) { ButtonOf(Q, QStringLiteral("Abbrechen"))->click(); },
        [](QDialog* Q) { QTest::keyClick(Q, Qt::Key_Escape); },
        [](QDialog* Q) { Q->close(); },
    };
    for (const auto& Way : Ways) {
        bool Open = true;
        WhenShown([&](QDialog* Q) {
            Way(Q);
            Open = Q->isVisible();
            // A question that stayed open goes on, so that the test ends.
            if (Open)
                ButtonOf(Q, QStringLiteral("Abbrechen"))->click();
        });
        EXPECT_FALSE(Choose());
        EXPECT_FALSE(Open);
        EXPECT_TRUE(Server->Asked.isEmpty());
        EXPECT_TRUE(ProgramSettings.GalerieConfirm);
    }
}

TEST_F(GalleryDialog_, ConnectionAndCatalogueFailuresGetTheirMessageAndStartOverNextTime)
{
    ProgramSettings.GalerieConfirm = false;
    const struct
    {
        const char* Case;
        std::function<void()> Break;
        QString Title;
        QString Text;
    } Cases[] = {
        {"no echo", [this] { Server->Echo = QStringLiteral("NEIN"); }, QStringLiteral("Keine Verbindung!"),
         QStringLiteral("nicht erreicht")},
        {"untrusted server", [] { GalleryClient().Http.ExtraCaCertificates.clear(); },
         QStringLiteral("Keine Verbindung!"), QStringLiteral("nicht erreicht")},
        {"newer catalogue", [this] { Server->Serve(QStringLiteral("katalog.lmx"), TGalleryServer::Catalogue(Themes, 2)); },
         QStringLiteral("Fehler!"), QStringLiteral("aktuellere Version")},
        {"oversize catalogue",
         [this] {
             Server->Answers.insert(QStringLiteral("/daten/katalog.lmx"),
                                    {200, "Content-Length: 999999999\r\n", QByteArray(64, 'x'), false});
         },
         QStringLiteral("Fehler!"), QStringLiteral("allgemeiner Lesefehler")},
        {"escaping theme path",
         [this] {
             Server->Serve(QStringLiteral("katalog.lmx"),
                           TGalleryServer::Catalogue({{QStringLiteral("Böse"), QStringLiteral(".."), {}}}));
         },
         QStringLiteral("Fehler!"), QStringLiteral("allgemeiner Lesefehler")},
    };
    for (const auto& C : Cases) {
        Server->Publish(Themes);
        Server->Echo.clear();
        GalleryClient().Http.ExtraCaCertificates = {Server->Certificate};
        C.Break();
        QString Title, Text;
        WhenShown([&](QDialog* W) {
            Title = W->windowTitle();
            Text = MessageText(W);
            W->done(1);
        });
        EXPECT_FALSE(Choose()) << C.Case;
        EXPECT_EQ(Title, C.Title) << C.Case;
        EXPECT_TRUE(Text.contains(C.Text)) << C.Case << ": " << Text.toStdString();
        EXPECT_FALSE(GalleryCatalogue()) << C.Case;
    }
    // Once the server is sound again, the catalogue loads.
    Server->Publish(Themes);
    Server->Echo.clear();
    GalleryClient().Http.ExtraCaCertificates = {Server->Certificate};
    WhenShown([](QDialog* W) { W->done(2); }, 10000, nullptr, QStringLiteral("DlgLumirex"));
    EXPECT_FALSE(Choose());
    EXPECT_TRUE(GalleryCatalogue());
}

TEST_F(GalleryDialog_, AFailedDownloadKeepsTheDialogOpenWithItsMessage)
{
    ProgramSettings.GalerieConfirm = false;
    const QByteArray Png = TGalleryServer::Png(Qt::blue, {40, 30});
    const QString Phrase = GallerySettings().PassPhrase;
    const struct
    {
        const char* Case;
        QByteArray File;
        QString Title;
        QString Text;
    } Cases[] = {
        {"wrongly keyed", TGalleryServer::PictureFile(Png, QStringLiteral("falsch")),
         QStringLiteral("Fehler beim Download!"), QStringLiteral("Error-Code: 3")},
        {"truncated", TGalleryServer::PictureFile(Png).chopped(6), QStringLiteral("Fehler beim Download!"),
         QStringLiteral("Error-Code: 3")},
        {"ten bytes", QByteArray(10, 'x'), QStringLiteral("Fehler beim Download!"), QStringLiteral("Error-Code: 1")},
        {"newer version", TGalleryServer::PictureFile(Png, Phrase, 2), QStringLiteral("Falsche Dateiversion!"),
         QStringLiteral("aktuellere Version")},
    };
    for (const auto& C : Cases) {
        Server->Serve(QStringLiteral("LMX000003.lmp"), C.File);
        QString Title, Text;
        bool StillOpen = false;
        WhenShown([&](QDialog* W) {
            auto* D = qobject_cast<TDlgLumirex*>(W);
            ClickTheme(D, 0);
            ClickPicture(D, 0);
            for (QPushButton* Button : {D->BtnOK, D->BtnVorschau}) {
                WhenShown([&](QDialog* M) {
                    Title = M->windowTitle();
                    Text = MessageText(M);
                    M->done(1);
                }, 10000, D);
                QTest::mouseClick(Button, Qt::LeftButton);
                EXPECT_EQ(Title, C.Title) << C.Case;
                EXPECT_TRUE(Text.contains(C.Text)) << C.Case << ": " << Text.toStdString();
                Title.clear();
            }
            StillOpen = D->isVisible();
            D->done(2);
        });
        EXPECT_FALSE(Choose()) << C.Case;
        EXPECT_TRUE(StillOpen) << C.Case;
    }
}

TEST_F(GalleryDialog_, ThePreviewShowsThePictureFittedAndCentred)
{
    ProgramSettings.GalerieConfirm = false;
    QSize Client;
    QColor Centre;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgLumirex*>(W);
        ClickTheme(D, 1);
        ClickPicture(D, 0);
        WhenShown([&](QDialog* V) {
            auto* P = qobject_cast<TDlgLumirexVorschau*>(V);
            ASSERT_TRUE(P);
            EXPECT_EQ(V->windowTitle(), QStringLiteral("Varno's Lumirex - Bildvorschau:"));
            Client = P->PBVorschau->size();
            const QImage Shot = SaveScreenshot(V, QStringLiteral("gallery-preview"));
            Centre = Shot.pixelColor(Shot.width() * 3 / 4, Shot.height() * 3 / 4);
            // With the system's tooltip animation on, the window fades out.
            const bool General = QApplication::isEffectEnabled(Qt::UI_General);
            const bool Tooltip = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
            QApplication::setEffectEnabled(Qt::UI_General, true);
            QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
            V->done(0);
            QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, Tooltip);
            QApplication::setEffectEnabled(Qt::UI_General, General);
            EXPECT_LT(V->windowOpacity(), 0.05);
        }, 10000, D);
        QTest::mouseClick(D->BtnVorschau, Qt::LeftButton);
        // The preview's download is kept: "Laden" asks the server no more.
        QTest::mouseClick(D->BtnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(Choose());
    EXPECT_EQ(Server->Asked.count(QStringLiteral("/daten/LMX000007.lmp")), 1);
    EXPECT_EQ(DecodePicture(Stream).size(), QSize(200, 300));
    // "Hund" is 200 x 300: fitted into 80 % of the screen, upright.
    ASSERT_TRUE(Client.isValid());
    EXPECT_NEAR(double(Client.width()) / Client.height(), 200.0 / 300.0, 0.02);
    EXPECT_EQ(Centre, QColor(40, 160, 40));
}
