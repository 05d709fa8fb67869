// A picture fill chosen the way a user chooses it on the started main
// window: "Eigenschaften" of an area field, its fill's dialog, the picture
// kind (which asks for a picture at once), "Bild-Infos" for another file;
// the field then draws with the picture and the saved document reads back
// with it.
#include "MainWindowFixture.h"
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/PixelSupport.h"
#include "controls/TImgButton.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/fill/TFraFuellung.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/pictures/TDlgBilder.h"
#include "fills/TFillBasic.h"
#include "foundation/services/ShellServices.h"
#include "pictures/TBildBasis.h"

#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>

namespace {

struct TFillPictureFixture : TMainWindowFixture
{
    TPreview* View() const { return Main->PageView()->Preview(); }

    QString MakePicture(const char* Name, QColor Colour)
    {
        QImage Picture(120, 90, QImage::Format_RGB32);
        Picture.fill(Colour);
        const QString Path = Dir.filePath(QLatin1String(Name));
        EXPECT_TRUE(Picture.save(Path));
        return Path;
    }
    // The page view's colour at the model point, drawn afresh.
    ARGB Probe(int X, int Y)
    {
        Main->ClearSelection();
        View()->InvalidatePage();
        const QImage Shot = View()->grab().toImage();
        const QPoint P = View()->PageMapping().map(QPoint(X, Y));
        return PixelAt(Shot, P.x(), P.y());
    }
    // In the picture dialog when it shows: "Bild-Datei ...", the file typed
    // into the open dialog, "Übernehmen".
    static void ChooseFileWhenShown(const QString& Path, QString* Shown)
    {
        WhenShown([Path, Shown](QDialog* D) {
            auto* Pictures = qobject_cast<TDlgBilder*>(D);
            ASSERT_NE(Pictures, nullptr);
            WhenShownOver(Pictures, [Path](QDialog* Files) { TypeFileName(Files, Path); });
            Click(Pictures->BtnBQDatei);
            RunEventsUntil([&] { return QApplication::activeModalWidget() == Pictures; });
            *Shown = Pictures->TxtBQDatei->text();
            Click(Pictures->BtnUebernehmen);
        });
    }
};

} // namespace

TEST_F(TFillPictureFixture, APictureFillChosenThroughBildInfosDrawsAndReadsBack)
{
    UseKinds({2});
    const QString Red = MakePicture("rot.png", QColor(220, 20, 20));
    const QString Blue = MakePicture("blau.png", QColor(20, 40, 220));
    TFeldFlaeche* F = AddArea(200, 200, 400, 300, 0xFFC0C0C0u);
    RunEventsUntil([&] { return View()->isVisible(); });
    EXPECT_LT(ColorDistance(Probe(400, 350), 0xFFC0C0C0u), 16);

    // "Eigenschaften" → "Rahmen + Füllung" from the field's popup.
    const QPoint At = View()->PageMapping().map(QPoint(400, 350));
    QTest::mousePress(View(), Qt::RightButton, Qt::NoModifier, At);
    QTest::mouseRelease(View(), Qt::RightButton, Qt::NoModifier, At);
    ASSERT_EQ(Main->CurrentFeld(), F);
    RunEventsUntil([&] { return Main->FieldPopup()->isVisible(); });
    auto* Sub = Main->FieldPopup()->findChild<QMenu*>(QStringLiteral("MIFeldEigenschaften"));
    ASSERT_NE(Sub, nullptr);
    Main->FieldPopup()->hide();

    QString FirstShown, SecondShown;
    bool FillDone = false, FieldDone = false;
    WhenShown([&](QDialog* D) {
        auto* Dialog = qobject_cast<TDlgFeldFlaeche*>(D);
        ASSERT_NE(Dialog, nullptr);
        Dialog->SelectPage(0);
        WhenShownOver(Dialog, [&](QDialog* W) {
            auto* Fill = qobject_cast<TDlgFuellung*>(W);
            ASSERT_NE(Fill, nullptr);
            // The picture kind asks for its picture at once; then
            // "Bild-Infos" takes another one.
            ChooseFileWhenShown(Red, &FirstShown);
            Click(Fill->FraBGFuellung->RBBild);
            RunEventsUntil([&] { return QApplication::activeModalWidget() == Fill; });
            ASSERT_TRUE(Fill->FraBGFuellung->BtnBild->isEnabled());
            ChooseFileWhenShown(Blue, &SecondShown);
            Click(Fill->FraBGFuellung->BtnBild);
            RunEventsUntil([&] { return QApplication::activeModalWidget() == Fill; });
            FillDone = true;
            Click(Fill->BtnOK);
        });
        Click(Dialog->FraFuellung->BtnFuellung);
        RunEventsUntil([&] { return QApplication::activeModalWidget() == Dialog; });
        FieldDone = true;
        Click(Dialog->FraDlgButtons->BtnUebernehmen);
    });
    Sub->actions().at(1)->trigger();
    RunEventsUntil([&] { return FieldDone && !QApplication::activeModalWidget(); });
    ASSERT_TRUE(FillDone);
    ASSERT_TRUE(FieldDone);
    EXPECT_TRUE(FirstShown.endsWith(QStringLiteral("rot.png"))) << FirstShown.toStdString();
    EXPECT_TRUE(SecondShown.endsWith(QStringLiteral("blau.png"))) << SecondShown.toStdString();

    const auto PictureOf = [](TFeldFlaeche* Feld) -> const TBildBasis* {
        auto* Image = dynamic_cast<TFillImage*>(Feld->Fuellung->FirstLayer());
        return Image ? &Image->Picture() : nullptr;
    };
    ASSERT_NE(PictureOf(F), nullptr);
    EXPECT_EQ(PictureOf(F)->DateiName, QStringLiteral("blau.png"));
    EXPECT_LT(ColorDistance(Probe(400, 350), 0xFF1428DCu), 24);

    // Saved into the layouts folder and opened again.
    QApplication::setActiveWindow(Main.get());
    WhenShown([&](QDialog* W) {
        auto* Files = qobject_cast<QFileDialog*>(W);
        ASSERT_NE(Files, nullptr);
        Files->selectFile(QDir(LayoutsFolder).filePath(QStringLiteral("bildfuellung.mvk")));
        static_cast<QDialog*>(Files)->accept();
    });
    ASSERT_TRUE(Main->SaveLayout(1));
    TakeFirstSheetWhenAsked();
    Main->Action(QStringLiteral("AcDateiNeu"))->trigger();
    ASSERT_EQ(Main->Document().Felder(2).Count(), 0);
    ASSERT_TRUE(Main->LoadLayout(QStringLiteral("bildfuellung")));
    ASSERT_EQ(Main->Document().Felder(2).Count(), 1);
    auto* Read = dynamic_cast<TFeldFlaeche*>(Main->Document().Felder(2).Items(0));
    ASSERT_NE(Read, nullptr);
    ASSERT_NE(PictureOf(Read), nullptr);
    EXPECT_EQ(PictureOf(Read)->GetSourceBitmap().pixelColor(60, 45), QColor(20, 40, 220));
    EXPECT_LT(ColorDistance(Probe(400, 350), 0xFF1428DCu), 24);
}
