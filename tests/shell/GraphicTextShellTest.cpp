// Graphic fonts in the running program: start-up reports a graphic-font
// file it cannot read and goes on, and the new-field command of graphic
// text draws a field whose dialog takes the typed text, set in the shipped
// font whose glyphs show on the page.
#include "MainWindowFixture.h"

#include "common/FeldDialogKit.h"
#include "common/Screenshot.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldGrafikText.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QComboBox>
#include <QFile>

namespace {

// The shipped fonts installed into a fresh common folder, plus a damaged
// file beside them.
struct TGraphicTextShell : TMainWindowFixture
{
    QTemporaryDir Common;
    QStringList Reported;
    QTimer Watch;

    void SetUp() override
    {
        StartGraphicFonts(Common.path() + QLatin1Char('/'), QStringLiteral(MV_SOURCE_DIR "/data/"));
        QFile Damaged(GraphicFontFolder() + QStringLiteral("Kaputt.vif"));
        ASSERT_TRUE(Damaged.open(QIODevice::WriteOnly));
        Damaged.write(QByteArray("\x06\x07@@VIF@@\x02\x01", 11));
        Damaged.close();
        GraphicFontPool().ScanFolder(GraphicFontFolder());
        ASSERT_EQ(GraphicFontPool().LoadErrors.size(), 1);
        // The user reads the start-up's message and closes it.
        QObject::connect(&Watch, &QTimer::timeout, [this] {
            auto* W = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (W && W->isVisible() && W->windowTitle() == QLatin1String("Grafik-Schriften")) {
                for (QWidget* C : W->findChildren<QWidget*>())
                    Reported << C->property("text").toString();
                W->done(QDialog::Rejected);
            }
        });
        Watch.start(5);
        TMainWindowFixture::SetUp();
        Watch.stop();
    }
    void TearDown() override
    {
        TMainWindowFixture::TearDown();
        StopGraphicFonts();
    }
};

} // namespace

TEST_F(TGraphicTextShell, StartUpReportsTheDamagedFontAndGoesOn)
{
    EXPECT_TRUE(Main->WasShown());
    EXPECT_TRUE(Reported.join(QLatin1Char('\n')).contains(
        QStringLiteral("Die Grafik-Schrift \"Kaputt.vif\" wurde nicht geladen: Allgemeiner Lesefehler!")))
        << Reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(GraphicFontPool().LoadErrors.isEmpty());
    EXPECT_NE(GraphicFontPool().Find(QStringLiteral("Bauklötze")), nullptr);
    EXPECT_EQ(GraphicFontPool().Find(QStringLiteral("Kaputt")), nullptr);
    EXPECT_EQ(QFile(GraphicFontFolder() + QStringLiteral("Kaputt.vif")).size(), 11);
}

TEST_F(TGraphicTextShell, ANewGraphicTextFieldDrawsTheShippedFont)
{
    UseKinds({2});
    // At 400 % every model unit has a pixel of its own.
    Main->activateWindow();
    QApplication::setActiveWindow(Main.get());
    Main->resize(2400, 2000);
    QCoreApplication::processEvents();
    Main->ZoomBar()->SetPosition(400);
    TPreview* View = Main->PageView()->Preview();
    View->SetScrollX(0);
    View->SetScrollY(0);
    View->grab();
    // The drawn field opens its dialog with the keys in the text memo; the
    // user types the text and takes it.
    bool Accepted = false;
    WhenShown(
        [&](QDialog* D) {
            auto* Dialog = qobject_cast<TDlgFeldGrafikText*>(D);
            ASSERT_NE(Dialog, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(Dialog, 2000));
            ASSERT_EQ(Dialog->focusWidget(), Dialog->MmText);
            EXPECT_EQ(Dialog->CBSchrift->currentText(), QStringLiteral("Bauklötze"));
            QTest::keyClicks(Dialog->MmText, QStringLiteral("Abc!"));
            SaveScreenshot(Dialog, QStringLiteral("graphic-text-dialog"));
            Accepted = true;
            QTest::mouseClick(Dialog->FraDlgButtons->BtnUebernehmen, Qt::LeftButton);
        },
        10000, nullptr, QStringLiteral("DlgFeldGrafikText"));
    Main->Action(QStringLiteral("AcFelderGrafikText"))->trigger();
    ASSERT_EQ(Main->NewFieldKind(), int(ftGrafikText));
    Qt::MouseButtons Held;
    SendViewMouse(View, Held, QEvent::MouseButtonPress, 100, 100);
    SendViewMouse(View, Held, QEvent::MouseMove, 500, 300);
    SendViewMouse(View, Held, QEvent::MouseButtonRelease, 500, 300);
    RunUntil([&] { return Accepted && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(Accepted);
    TFeldGrafikText* Feld = nullptr;
    for (int I = 0; I < List().Count(); ++I)
        if (auto* F = dynamic_cast<TFeldGrafikText*>(List().Items(I)))
            Feld = F;
    ASSERT_NE(Feld, nullptr);
    EXPECT_EQ(Feld->FontName, QStringLiteral("Bauklötze"));
    EXPECT_EQ(Feld->Text, QStringLiteral("Abc!"));
    EXPECT_FALSE(Feld->IsNew);
    Main->PageView()->InvalidatePage();
    const QImage Page = SaveScreenshot(Main.get(), QStringLiteral("graphic-text-field"));
    ASSERT_NE(Feld->PlacedGlyphs(), nullptr);
    EXPECT_EQ(Feld->PlacedGlyphs()->size(), 4u);
    // The blocks' colours show where the field lies.
    const QImage Shown = View->grab().toImage();
    int Coloured = 0;
    const QPoint A = PixelOfModelPoint(View, 110, 110), B = PixelOfModelPoint(View, 490, 290);
    for (int Y = A.y(); Y < B.y(); ++Y)
        for (int X = A.x(); X < B.x(); ++X) {
            const QColor C = Shown.pixelColor(X, Y);
            Coloured += C.saturation() > 120 ? 1 : 0;
        }
    EXPECT_GT(Coloured, 100);

    // Dragging the selected field shows its frame and, in green, the
    // frames of its four glyphs inside it; the release takes the field
    // to where the frames were.
    ASSERT_EQ(Main->CurrentFeld(), Feld);
    const QPointF Start = Feld->FeldRect.topLeft();
    SendViewMouse(View, Held, QEvent::MouseButtonPress, 300, 200);
    SendViewMouse(View, Held, QEvent::MouseMove, 340, 230);
    SendViewMouse(View, Held, QEvent::MouseMove, 380, 260);
    const QRect Moved = View->PageMapping().mapRect(Feld->FeldRect.normalized()).toRect();
    // The glyphs overflow the field's width and are centred in it; the
    // drawing clips them, the frames show them whole.
    int Green = 0;
    QRect Glyphs;
    for (const TOverlayMark& M : View->Overlay())
        if (M.Kind == TOverlayMark::mkLine && M.Color == QColor(Qt::green)) {
            ++Green;
            Glyphs |= QRect(M.Rect.topLeft(), M.Rect.bottomRight()).normalized();
        }
    SaveScreenshot(Main.get(), QStringLiteral("graphic-text-drag"));
    EXPECT_NEAR(Glyphs.center().x(), Moved.center().x(), 3);
    EXPECT_GE(Glyphs.top(), Moved.top() - 2);
    EXPECT_LE(Glyphs.bottom(), Moved.bottom() + 2);
    EXPECT_GE(Green, 4 * 4);
    SendViewMouse(View, Held, QEvent::MouseButtonRelease, 380, 260);
    EXPECT_TRUE(View->Overlay().empty());
    EXPECT_NEAR(Feld->FeldRect.left() - Start.x(), 80, 1);
    EXPECT_NEAR(Feld->FeldRect.top() - Start.y(), 60, 1);
}
