// The gallery as a user meets it from the picture dialog: the question,
// the connection test, the catalogue loaded once per run, the gallery dialog
// driven by mouse clicks, the preview and the messages of every failure.
// A gallery server of the test's own answers on 127.0.0.1.
#include "common/GalleryServer.h"
#include "common/ModalWindow.h"
#include "common/PixelSupport.h"
#include "common/Screenshot.h"
#include "common/ShownAsText.h"
#include "foundation/runtime/Basics.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "pictures/PictureFormats.h"
#include "pictures/TPictureView.h"
#include "pictures/gallery/GalleryCatalogue.h"
#include "pictures/gallery/GalleryEntry.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/TDlgLumirex.h"
#include "pictures/gallery/TDlgLumirexVorschau.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Gallery;

namespace {

const std::vector<TGalleryServer::TTheme> Themes = {
    {QStringLiteral("Tiere"), QStringLiteral("tiere"),
     {{12, QStringLiteral("Katze"), 897, QColor(200, 40, 40), {300, 200}},
      {7, QStringLiteral("Hund"), 300, QColor(40, 160, 40), {200, 300}}}},
    {QStringLiteral("Blumen"), QStringLiteral("blumen"), {{3, QStringLiteral("Rose"), 40, QColor(40, 40, 200)}}},
};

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

// Handles events until Done holds; false after TimeoutMs (generous, for a
// busy machine).
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 30000)
{
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > TimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Clicks the picture's cell once the view holds the picture and shows its
// cell (the cells' places are known before the pictures are there), and
// waits for the click to choose it; a double click opens the picture.
void ClickPicture(TDlgLumirex* D, int Index, bool Double = false)
{
    TPictureView* View = D->PVBilder;
    ASSERT_TRUE(WaitFor([&] {
        return View->isVisible() && Index < View->Items().size() &&
               View->ClientRect().contains(View->CellRect(Index).center());
    })) << "cell " << Index << " did not show";
    const QPoint At = View->CellRect(Index).center();
    QTest::mouseClick(View, Qt::LeftButton, {}, At);
    if (Double)
        QTest::mouseDClick(View, Qt::LeftButton, {}, At);
    else
        ASSERT_TRUE(WaitFor([&] { return D->CurrentPicture() == View->Items().at(Index); }))
            << "cell " << Index << " was not chosen";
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
        // inside it once it arrived.
        QElapsedTimer Clock;
        Clock.start();
        while (!D->CurrentPicture()->HasThumbnail() && Clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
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
        // Selected as if clicked: "Laden" and the preview are ready, the
        // choice is named.
        EXPECT_TRUE(D->BtnOK->isEnabled());
        EXPECT_TRUE(D->BtnVorschau->isEnabled());
        EXPECT_TRUE(D->TxtAktuell->text().startsWith(QStringLiteral("Katze  (ca. 0")));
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

// However long a theme's name and a picture's title, the dialog keeps its
// size and "Laden" and "Abbrechen" in view: the theme list cuts the name in
// its middle, the cell and "Aktuell ausgewählt:" cut the title at its end
// and keep the size; the whole text shows as a tooltip.
TEST_F(GalleryDialog_, LongNamesAndTitlesAreCutToTheRoomTheDialogHas)
{
    ProgramSettings.GalerieConfirm = false;
    const QString Words = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmütze mit Grüßen aus Österreich ");
    const QString Title = Words.repeated(14);
    const QString Name = QStringLiteral("Ansichtskarten ") + Words.repeated(8000000 / Words.size());
    Server->Publish({{Name, QStringLiteral("karten"), {{5, Title, 897, QColor(200, 40, 40), {300, 200}}}},
                     Themes[0]});
    bool Checked = false;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgLumirex*>(W);
        ASSERT_TRUE(D);
        const QSize Opened = D->size();
        ClickTheme(D, 0);
        ASSERT_EQ(D->PVBilder->Items().size(), 1u);
        ClickPicture(D, 0);
        QElapsedTimer Clock;
        Clock.start();
        while (!D->CurrentPicture()->HasThumbnail() && Clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        EXPECT_EQ(D->size(), Opened);
        for (QPushButton* B : {D->BtnOK, D->BtnCancel, D->BtnHilfe}) {
            EXPECT_TRUE(D->rect().contains(QRect(B->mapTo(D, QPoint()), B->size()))) << B->text().toStdString();
            EXPECT_GE(B->width(), B->sizeHint().width()) << B->text().toStdString();
        }
        const QString Size = QStringLiteral("  (ca. 0") + FormatSettings().DecimalSeparator + QStringLiteral("88 MB)");
        const QString Shown = D->TxtAktuell->text();
        EXPECT_TRUE(Shown.endsWith(QStringLiteral("…") + Size)) << Shown.toStdString();
        EXPECT_LE(D->TxtAktuell->fontMetrics().horizontalAdvance(Shown), D->TxtAktuell->contentsRect().width());
        EXPECT_EQ(ShownTipText(D->TxtAktuell->toolTip()), Title.left(GalleryProtocol::MaxNameChars) + Size);
        QListWidget* List = D->LBThemen;
        EXPECT_FALSE(List->horizontalScrollBar()->isVisible());
        EXPECT_LE(List->visualItemRect(List->item(0)).right(), List->viewport()->width());
        EXPECT_EQ(ShownTipText(List->item(0)->toolTip()), Name.left(GalleryProtocol::MaxNameChars) + QStringLiteral(" (1)"));
        SaveScreenshot(D, QStringLiteral("gallery-long-title"));
        Checked = true;
        D->done(2);
    }, 10000, nullptr, QStringLiteral("DlgLumirex"));
    EXPECT_FALSE(Choose());
    EXPECT_TRUE(Checked);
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
    TSilentServer Silent;
    const struct
    {
        const char* Case;
        std::function<void()> Break;
        QString Title;
        QString Text;
    } Cases[] = {
        {"no echo", [this] { Server->Echo = QStringLiteral("NEIN"); }, QStringLiteral("Keine Verbindung!"),
         QStringLiteral("nicht erreicht")},
        // A failed transfer names its own reason.
        {"untrusted server", [] { GalleryClient().Http.ExtraCaCertificates.clear(); },
         QStringLiteral("Keine Verbindung!"), QStringLiteral("das Zertifikat des Servers wurde nicht anerkannt")},
        {"silent server",
         [&Silent] {
             GallerySettings().Server = Silent.Base();
             GalleryClient().Deadlines.Command = 500;
         },
         QStringLiteral("Keine Verbindung!"), QStringLiteral("nach 1 Sekunde beendet")},
        {"trickled catalogue",
         [this] {
             Server->Answers.insert(QStringLiteral("/daten/katalog.lmx"),
                                    {200, {}, TGalleryServer::Catalogue(Themes), true, 100});
             GalleryClient().Deadlines.Catalogue = 500;
         },
         QStringLiteral("Keine Verbindung!"), QStringLiteral("nach 1 Sekunde beendet")},
        {"newer catalogue", [this] { Server->Serve(QStringLiteral("katalog.lmx"), TGalleryServer::Catalogue(Themes, 2)); },
         QStringLiteral("Fehler!"), QStringLiteral("aktuellere Version")},
        // A refusal names the reason the transfer or the reader gives.
        {"oversize catalogue",
         [this] {
             Server->Answers.insert(QStringLiteral("/daten/katalog.lmx"),
                                    {200, "Content-Length: 999999999\r\n", QByteArray(64, 'x'), false});
         },
         QStringLiteral("Fehler!"), QStringLiteral("Die Datei ist zu groß")},
        {"catalogue of 5 GB",
         [this] {
             Server->Answers.insert(QStringLiteral("/daten/katalog.lmx"),
                                    {200, "Content-Length: 5368709120\r\n", QByteArray(64, 'x'), false});
         },
         QStringLiteral("Fehler!"), QStringLiteral("Die Datei ist zu groß")},
        {"escaping theme path",
         [this] {
             Server->Serve(QStringLiteral("katalog.lmx"),
                           TGalleryServer::Catalogue({{QStringLiteral("Böse"), QStringLiteral(".."), {}}}));
         },
         QStringLiteral("Fehler!"), QStringLiteral("Der Server nennt einen ungültigen Pfad: \"..\".")},
        {"damaged catalogue", [this] { Server->Serve(QStringLiteral("katalog.lmx"), QByteArray(500, 'k')); },
         QStringLiteral("Fehler!"), QStringLiteral("allgemeiner Lesefehler")},
    };
    for (const auto& C : Cases) {
        Server->Publish(Themes);
        Server->Echo.clear();
        GalleryClient().Http.ExtraCaCertificates = {Server->Certificate};
        GallerySettings().Server = Server->Base();
        GalleryClient().Deadlines = TGalleryDeadlines();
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
    GallerySettings().Server = Server->Base();
    GalleryClient().Deadlines = TGalleryDeadlines();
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
        int Status = 200;
    } Cases[] = {
        // A failed transfer names its reason.
        {"missing", "nicht da", QStringLiteral("Fehler beim Download!"),
         QStringLiteral("Der Server meldet den Fehler 404"), 404},
        {"wrongly keyed", TGalleryServer::PictureFile(Png, QStringLiteral("falsch")),
         QStringLiteral("Fehler beim Download!"), QStringLiteral("Error-Code: 3")},
        {"truncated", TGalleryServer::PictureFile(Png).chopped(6), QStringLiteral("Fehler beim Download!"),
         QStringLiteral("Error-Code: 3")},
        {"ten bytes", QByteArray(10, 'x'), QStringLiteral("Fehler beim Download!"), QStringLiteral("Error-Code: 1")},
        {"newer version", TGalleryServer::PictureFile(Png, Phrase, 2), QStringLiteral("Falsche Dateiversion!"),
         QStringLiteral("aktuellere Version")},
    };
    for (const auto& C : Cases) {
        Server->Serve(QStringLiteral("LMX000003.lmp"), C.File, C.Status);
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

namespace {

// A status window of the test's own, whose user clicks "Abbrechen" while
// the transfer of one text shows, once Ready says the wait has begun (at
// the latest after ten seconds).
class TCancellingStatus : public TFrmStatusInterface
{
public:
    QStringList Shown;
    TCancellingStatus(const QString& CancelOn, std::function<bool()> Ready) : FCancelOn(CancelOn), FReady(Ready)
    {
        FrmStatus = this;
        QObject::connect(&FWatch, &QTimer::timeout, [this] {
            if (FCancel && (FReady() || FWaited.hasExpired(10000))) {
                FWatch.stop();
                FCancel();
            }
        });
    }
    ~TCancellingStatus() override { FrmStatus = nullptr; }
    void ShowTransfer(const QString& Text, std::function<void()> OnCancel) override
    {
        Shown << Text;
        if (Text != FCancelOn)
            return;
        FCancel = std::move(OnCancel);
        FWaited.start();
        FWatch.start(10);
    }
    void HideStatus(bool) override
    {
        FCancel = nullptr;
        FWatch.stop();
    }
    void ResetProgress(int) override {}
    void ShowStatus(const QString&, bool) override {}
    void ShowProgress(const QString&, int) override {}
    void SetProgress(int) override {}

private:
    QString FCancelOn;
    std::function<bool()> FReady;
    std::function<void()> FCancel;
    QTimer FWatch;
    QElapsedTimer FWaited;
};

} // namespace

// "Abbrechen" while the gallery waits for the server, which holds the
// request: no message, nothing loaded, and the gallery dialog stays open
// when the picture was asked for.
TEST_F(GalleryDialog_, AbbrechenEndsEachWaitWithoutAMessage)
{
    ProgramSettings.GalerieConfirm = false;
    const struct
    {
        const char* Case;
        QString Held;
        QString Status;
    } Cases[] = {
        {"connection test", QStringLiteral("/galerie.php"), QStringLiteral("Internetverbindung wird hergestellt ... ")},
        {"catalogue", QStringLiteral("/daten/katalog.lmx"), QStringLiteral("Bilder werden gesucht ... ")},
        {"picture", QStringLiteral("/daten/LMX000003.lmp"), QStringLiteral("Download des Bildes ...")},
    };
    for (const auto& C : Cases) {
        GalleryCatalogue().reset();
        const QString Held = C.Held;
        Server->Hold = [Held](const QString& Target) { return Target.startsWith(Held); };
        // The user cancels once the server holds the request.
        TCancellingStatus Status(C.Status, [this] { return Server->HeldCount() > 0; });
        const bool Picture = C.Held.endsWith(QStringLiteral(".lmp"));
        QStringList Messages;
        bool StillOpen = false;
        QTimer Watch;
        QObject::connect(&Watch, &QTimer::timeout, [&] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!W || !W->isVisible())
                return;
            if (W->objectName() == QLatin1String("DlgLumirex")) {
                if (!Picture)
                    W->done(2); // only after the catalogue
                return;
            }
            Messages << W->windowTitle();
            W->done(1);
        });
        Watch.start(5);
        if (Picture)
            WhenShown([&](QDialog* W) {
                auto* D = qobject_cast<TDlgLumirex*>(W);
                ClickTheme(D, 0);
                ClickPicture(D, 0);
                QTest::mouseClick(D->BtnOK, Qt::LeftButton);
                StillOpen = D->isVisible();
                D->done(2);
            }, 10000, nullptr, QStringLiteral("DlgLumirex"));
        EXPECT_FALSE(Choose()) << C.Case;
        EXPECT_TRUE(Status.Shown.contains(C.Status)) << C.Case;
        EXPECT_TRUE(Messages.isEmpty()) << C.Case << ": " << Messages.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(StillOpen, Picture) << C.Case;
        EXPECT_EQ(bool(GalleryCatalogue()), Picture) << C.Case;
        EXPECT_EQ(Server->HeldCount(), 1) << C.Case;
        Server->Hold = nullptr;
        Server->ReleaseHeld();
    }
}

// The preview of a picture chosen before its thumbnail arrived and of one
// whose thumbnail shows: the thumbnails' transfers and decodes keep neither
// the preview nor "Laden" waiting.
TEST_F(GalleryDialog_, ThePreviewShowsThePictureFittedAndCentred)
{
    ProgramSettings.GalerieConfirm = false;
    for (const bool ThumbnailArrived : {false, true}) {
        SCOPED_TRACE(ThumbnailArrived ? "thumbnail arrived" : "thumbnail still on its way");
        GalleryCatalogue().reset();
        Server->Asked.clear();
        Stream.clear();
        ThemeName.clear();
        PictureName.clear();
        Server->Hold = [ThumbnailArrived](const QString& Target) {
            return !ThumbnailArrived && Target.endsWith(QStringLiteral(".jpg"));
        };
        QSize Client;
        QColor Centre;
        bool PreviewShown = false;
        WhenShown(
            [&](QDialog* W) {
                auto* D = qobject_cast<TDlgLumirex*>(W);
                ASSERT_TRUE(D);
                ClickTheme(D, 1);
                ClickPicture(D, 0);
                if (ThumbnailArrived)
                    EXPECT_TRUE(WaitFor([&] { return D->CurrentPicture() && D->CurrentPicture()->HasThumbnail(); }));
                else
                    EXPECT_TRUE(WaitFor([&] { return Server->HeldCount() > 0; }));
                EXPECT_EQ(D->CurrentPicture() && D->CurrentPicture()->HasThumbnail(), ThumbnailArrived);
                WhenShown(
                    [&](QDialog* V) {
                        auto* P = qobject_cast<TDlgLumirexVorschau*>(V);
                        ASSERT_TRUE(P);
                        PreviewShown = true;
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
                    },
                    30000, D, QStringLiteral("DlgLumirexVorschau"));
                QTest::mouseClick(D->BtnVorschau, Qt::LeftButton);
                // The preview's download is kept: "Laden" asks the server no more.
                QTest::mouseClick(D->BtnOK, Qt::LeftButton);
            },
            30000, nullptr, QStringLiteral("DlgLumirex"));
        EXPECT_TRUE(Choose());
        EXPECT_TRUE(PreviewShown);
        EXPECT_EQ(Server->Asked.count(QStringLiteral("/daten/LMX000007.lmp")), 1);
        EXPECT_EQ(DecodePicture(Stream).size(), QSize(200, 300));
        // "Hund" is 200 x 300: fitted into 80 % of the screen, upright.
        ASSERT_TRUE(Client.isValid());
        EXPECT_NEAR(double(Client.width()) / Client.height(), 200.0 / 300.0, 0.02);
        EXPECT_EQ(Centre, QColor(40, 160, 40));
        Server->Hold = nullptr;
        Server->ReleaseHeld();
    }
}

// A theme of 500 pictures: its cells show at once, the thumbnails of the
// cells in view follow, a few at a time, each shown as it arrives; cells
// scrolled past are never fetched.
TEST_F(GalleryDialog_, AThemeShowsItsCellsAtOnceAndEachThumbnailAsItArrives)
{
    ProgramSettings.GalerieConfirm = false;
    std::vector<TGalleryServer::TPicture> Many;
    for (int N = 1; N <= 500; ++N)
        Many.push_back({N, QStringLiteral("Bild %1").arg(N), 50, QColor::fromHsv(N * 37 % 360, 220, 210), {120, 90}});
    Server->Publish({{QStringLiteral("Viele Bilder"), QStringLiteral("viele"), Many}});
    auto ThumbnailsAsked = [this] {
        return int(std::count_if(Server->Asked.begin(), Server->Asked.end(),
                                 [](const QString& T) { return T.endsWith(QStringLiteral(".jpg")); }));
    };
    auto ThumbnailUrl = [](int N) { return QStringLiteral("/daten/viele/") + GalleryProtocol::PictureName(N) + ".jpg"; };
    int ArrivedAtFirstCell = -1;
    QImage Arriving;
    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgLumirex*>(W);
        ASSERT_TRUE(D);
        TPictureView* View = D->PVBilder;
        auto Arrived = [View] {
            return int(std::count_if(View->Items().begin(), View->Items().end(), [](void* Item) {
                return static_cast<TBildInfo*>(Item)->HasThumbnail();
            }));
        };
        // The first cell painted: how many thumbnails were there by then.
        const auto Paint = View->OnPaintItem;
        View->OnPaintItem = [&, Paint, View, Arrived](TPictureView* V, QPainter& P, const QRect& Cell, void* Item,
                                                      bool Selected) {
            if (ArrivedAtFirstCell < 0 && !View->Items().isEmpty() && Item == View->Items().first())
                ArrivedAtFirstCell = Arrived();
            Paint(V, P, Cell, Item, Selected);
        };
        ClickTheme(D, 0);
        ASSERT_EQ(View->Items().size(), 500);
        auto InView = [View] {
            QList<TBildInfo*> Seen;
            for (int I = 0; I < View->Items().size(); ++I)
                if (View->CellRect(I).intersects(View->ClientRect()))
                    Seen.append(static_cast<TBildInfo*>(View->Items()[I]));
            return Seen;
        };
        auto AllArrived = [](const QList<TBildInfo*>& Pictures) {
            return std::all_of(Pictures.begin(), Pictures.end(), [](TBildInfo* P) { return P->HasThumbnail(); });
        };
        QElapsedTimer Clock;
        Clock.start();
        while (!AllArrived(InView()) && Clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QList<TBildInfo*> First = InView();
        ASSERT_FALSE(First.isEmpty());
        EXPECT_TRUE(AllArrived(First));
        // Only the cells in view were fetched, never more than four at once.
        EXPECT_EQ(ThumbnailsAsked(), First.size());
        EXPECT_LE(Server->MaxOpen, 4);
        // The first cell shows its thumbnail.
        const QImage Shot = View->grab().toImage();
        const QRect Cell = View->CellRect(0);
        EXPECT_EQ(Shot.pixel(Cell.center() + QPoint(25, 0)), QColor::fromHsv(37, 220, 210).rgb());

        // Scrolled to the end: the cells there are fetched as they come into
        // view; here the server lets them go one after the other.
        Server->Hold = [](const QString& Target) { return Target.endsWith(QStringLiteral(".jpg")); };
        View->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        Clock.restart();
        while (Server->HeldCount() < 4 && Clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(Server->HeldCount(), 4);
        const QList<TBildInfo*> Last = InView();
        auto CountArrived = [](const QList<TBildInfo*>& Pictures) {
            return std::count_if(Pictures.begin(), Pictures.end(), [](TBildInfo* P) { return P->HasThumbnail(); });
        };
        // Five let go, one by one: five cells show their thumbnail, the
        // others still wait.
        int Released = 0;
        Clock.restart();
        while (CountArrived(Last) < 5 && Clock.elapsed() < 10000) {
            if (Released < 5)
                Released += Server->ReleaseHeld(1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(CountArrived(Last), 5);
        EXPECT_LT(CountArrived(Last), Last.size());
        Arriving = SaveScreenshot(D, QStringLiteral("gallery-thumbnails-arriving"));
        Server->Hold = nullptr;
        Clock.restart();
        while (!AllArrived(Last) && Clock.elapsed() < 20000) {
            Server->ReleaseHeld();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_TRUE(AllArrived(Last));
        EXPECT_TRUE(Server->Asked.contains(ThumbnailUrl(500)));
        EXPECT_FALSE(Server->Asked.contains(ThumbnailUrl(250)));
        EXPECT_EQ(ThumbnailsAsked(), First.size() + Last.size());
        D->done(2);
    });
    EXPECT_FALSE(Choose());
    EXPECT_GE(ArrivedAtFirstCell, 0);
    EXPECT_LT(ArrivedAtFirstCell, 5) << "the first cell showed only after " << ArrivedAtFirstCell << " thumbnails";
    EXPECT_FALSE(Arriving.isNull());
}

// A theme whose thumbnails, photos larger than the cells, together exceed
// the thumbnail store's bound: wheeled through row by row to the end and
// back, the thumbnails held stay within the bound, each kept at the size
// its cell shows it, and every cell in view shows its own thumbnail, the
// ones dropped on the way fetched again, as the full thumbnail reduced
// into it looks.
TEST_F(GalleryDialog_, ThumbnailsStayWithinTheirBoundThroughAThemeAndBack)
{
    ProgramSettings.GalerieConfirm = false;
    constexpr int Count = 500;
    // More photos than cells in view, each one every 37th picture's.
    constexpr int Photos = 37;
    auto Hue = [](int N) { return QColor::fromHsv(N * 67 % 360, 200, 200); };
    // A photo: soft light from the top left over the picture's colour, with
    // grain.
    const QSize PhotoSize(450, 300);
    std::vector<int> Light;
    quint32 Grain = 2654435761u;
    for (int Y = 0; Y < PhotoSize.height(); ++Y)
        for (int X = 0; X < PhotoSize.width(); ++X) {
            Grain = Grain * 1664525u + 1013904223u;
            Light.push_back(24 - (X + Y) / 20 + int(Grain >> 29));
        }
    auto Photo = [&](int N) {
        QImage Image(PhotoSize, QImage::Format_RGB32);
        const QColor C = Hue(N);
        const int* L = Light.data();
        for (int Y = 0; Y < Image.height(); ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
            for (int X = 0; X < Image.width(); ++X, ++L)
                Line[X] = qRgb(std::clamp(C.red() + *L, 0, 255), std::clamp(C.green() + *L, 0, 255),
                               std::clamp(C.blue() + *L, 0, 255));
        }
        QByteArray Bytes;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::WriteOnly);
        Image.save(&Buffer, "JPEG", 85);
        return Bytes;
    };
    std::vector<TGalleryServer::TPicture> Many;
    for (int N = 1; N <= Count; ++N)
        Many.push_back({N, QStringLiteral("Urlaubsfoto %1").arg(N), 900, Hue(N % Photos)});
    Server->Publish({{QStringLiteral("Urlaubsfotos"), QStringLiteral("urlaub"), Many}});
    std::vector<QByteArray> Thumbnails;
    for (int N = 0; N < Photos; ++N)
        Thumbnails.push_back(Photo(N));
    auto ThumbnailUrl = [](int N) { return QStringLiteral("/daten/urlaub/") + GalleryProtocol::PictureName(N) + ".jpg"; };
    for (int N = 1; N <= Count; ++N)
        Server->Answers.insert(ThumbnailUrl(N), {200, {}, Thumbnails[size_t(N % Photos)], true});

    WhenShown([&](QDialog* W) {
        auto* D = qobject_cast<TDlgLumirex*>(W);
        ASSERT_TRUE(D);
        D->resize(1280, 900);
        TPictureView* View = D->PVBilder;
        ClickTheme(D, 0);
        ASSERT_EQ(View->Items().size(), Count);
        auto Picture = [View](int Index) { return static_cast<TBildInfo*>(View->Items()[Index]); };
        const qint64 Bound = GalleryCatalogue()->Thumbnails().MaxBytes;
        // The picture area of a cell, and a thumbnail's bytes at its size.
        auto AreaOf = [](const QRect& Cell) { return Cell.adjusted(3, 3, -3, -23); };
        const QRect Area = AreaOf(View->CellRect(0));
        const QSize Shown =
            FitRectProportional(TRect::FromQRect(QRect(QPoint(), PhotoSize)), TRect::FromQRect(Area)).ToQRect().size();
        ASSERT_GT(Count * qint64(Shown.width()) * Shown.height() * 4, Bound);
        auto InView = [View] {
            QList<int> Seen;
            for (int I = 0; I < View->Items().size(); ++I)
                if (View->CellRect(I).intersects(View->ClientRect()))
                    Seen.append(I);
            return Seen;
        };
        // What the theme's pictures hold, and whether every one is within
        // the size its cell shows.
        bool WithinCells = true;
        qint64 MostHeld = 0;
        auto Held = [&] {
            qint64 Bytes = 0;
            for (int I = 0; I < Count; ++I) {
                const QImage& T = Picture(I)->GetThumbnail();
                Bytes += T.sizeInBytes();
                WithinCells = WithinCells && T.width() <= Area.width() && T.height() <= Area.height();
            }
            MostHeld = std::max(MostHeld, Bytes);
        };
        auto ArriveInView = [&] {
            QElapsedTimer Clock;
            Clock.start();
            const QList<int> Seen = InView();
            auto All = [&] {
                return std::all_of(Seen.begin(), Seen.end(), [&](int I) { return Picture(I)->HasThumbnail(); });
            };
            while (!All() && Clock.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_TRUE(All()) << "cells from " << Seen.first() << " wait for their thumbnails";
            Held();
        };
        // One notch of the mouse wheel over the pictures.
        auto Wheel = [View](int Notches) {
            const QPoint At = View->ClientRect().center();
            QWheelEvent Event(At, View->mapToGlobal(At), QPoint(), QPoint(0, 120 * Notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(View, &Event);
        };
        QScrollBar* Bar = View->ScrollBar();
        ArriveInView();
        while (Bar->value() < Bar->maximum()) {
            Wheel(-1);
            ArriveInView();
        }
        for (int N = 1; N <= Count; ++N)
            EXPECT_EQ(Server->Asked.count(ThumbnailUrl(N)), 1) << N;
        EXPECT_FALSE(Picture(0)->HasThumbnail());
        while (Bar->value() > 0) {
            Wheel(1);
            ArriveInView();
        }
        EXPECT_LE(MostHeld, Bound);
        EXPECT_TRUE(WithinCells);
        // Back at the top: the first cells were fetched again, and each
        // shows its own thumbnail as the full one reduced into it looks
        // (decoded at a fraction of its size, it differs by little).
        EXPECT_EQ(Server->Asked.count(ThumbnailUrl(1)), 2);
        const QImage Shot = SaveScreenshot(View, QStringLiteral("gallery-thumbnails-back"));
        bool Compared = false;
        for (const int I : InView()) {
            const QRect Cell = View->CellRect(I);
            if (!View->ClientRect().contains(Cell))
                continue;
            Compared = true;
            const QImage Full = DecodePicture(Thumbnails[size_t((I + 1) % Photos)]);
            const QRect Fit =
                FitRectProportional(TRect::FromQRect(Full.rect()), TRect::FromQRect(AreaOf(Cell))).ToQRect();
            const QImage Reduced = Full.scaled(Fit.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(MeanDifference(Shot.copy(Fit), Reduced), 3.0) << "cell " << I << " differs from its thumbnail";
        }
        EXPECT_TRUE(Compared);
        D->done(2);
    });
    EXPECT_FALSE(Choose());
}
