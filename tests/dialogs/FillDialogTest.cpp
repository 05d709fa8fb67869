// The fill dialog, opened by the compact fill frame's button in the area
// field's dialog as a user opens it, and driven by clicks: fill kinds,
// pattern pages, the structure overlay, "Übernehmen" and "Verwerfen".
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/fill/TFraFuellung.h"
#include "dialogs/fill/TFraFuellungStreifen.h"
#include "dialogs/fill/TStripesPage.h"
#include "dialogs/fill/TThreadsPage.h"
#include "controls/NumInputs.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TGPMusterBox.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TStrukturen.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/startup/ProductConstants.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TFillDialogFixture : ::testing::Test, TAreaFieldScene
{
    std::unique_ptr<TDlgFeldFlaeche> Dialog = std::make_unique<TDlgFeldFlaeche>(&Main);

    // Clicks the tab of Page in its tab widget.
    static void ClickTab(QTabWidget* Tabs, QWidget* Page)
    {
        QTabBar* Bar = Tabs->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Tabs->indexOf(Page)).center());
        ASSERT_EQ(Tabs->currentWidget(), Page);
    }
    // Opens the fill dialog with the fill frame's button and runs Action in
    // it; Action ends the dialog.
    void InFillDialog(const std::function<void(TDlgFuellung*)>& Action)
    {
        bool Ran = false;
        WhenShownOver(Dialog.get(), [&](QDialog* D) {
            auto* Fill = qobject_cast<TDlgFuellung*>(D);
            ASSERT_NE(Fill, nullptr);
            Fill->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(Fill));
            Action(Fill);
            Ran = true;
            if (Fill->isVisible())
                Fill->BtnCancel->click();
        });
        Click(Dialog->FraFuellung->BtnFuellung);
        EXPECT_TRUE(Ran);
    }
    // The field drawn as the page draws it, at the preview's 0.4 pixels per
    // model unit, its top left corner at the picture's.
    QImage RenderField(QSize Size) const
    {
        QImage Picture(Size, QImage::Format_ARGB32_Premultiplied);
        Picture.fill(Qt::white);
        QPainter P(&Picture);
        P.scale(0.4, 0.4);
        const QRectF R = Feld->FeldRect;
        P.translate(-R.left(), -R.top());
        TMyGraphics G(&P, false, true);
        Feld->Draw(G);
        return Picture;
    }
};

// Types over the input's value and takes it with Enter.
void ClickAndType(TCustomInput* Input, const QString& Text)
{
    TypeInto(Input, Text, false);
    QTest::keyClick(Input->Edit(), Qt::Key_Return);
}

// Chooses a gradient mode with the keyboard, as a user does.
void ChooseGradient(TColorBlend* Blend, int Index)
{
    QComboBox* List = Blend->List();
    List->setFocus();
    while (List->currentIndex() != Index)
        QTest::keyClick(List, List->currentIndex() < Index ? Qt::Key_Down : Qt::Key_Up);
}

// Distance of the two pictures' mean colours.
double MeanColourDistance(const QImage& A, const QImage& B)
{
    const auto Mean = [](const QImage& I) {
        const QImage X = I.convertToFormat(QImage::Format_RGB32);
        double R = 0, G = 0, Bl = 0;
        for (int Row = 0; Row < X.height(); ++Row)
            for (int Col = 0; Col < X.width(); ++Col) {
                const QRgb P = X.pixel(Col, Row);
                R += qRed(P);
                G += qGreen(P);
                Bl += qBlue(P);
            }
        const double N = double(X.width()) * X.height();
        return std::array<double, 3>{R / N, G / N, Bl / N};
    };
    const auto M = Mean(A), N = Mean(B);
    return std::abs(M[0] - N[0]) + std::abs(M[1] - N[1]) + std::abs(M[2] - N[2]);
}

// Share of pixels whose colour differs by more than a little.
double DifferingShare(const QImage& A, const QImage& B)
{
    const QImage X = A.convertToFormat(QImage::Format_RGB32);
    const QImage Y = B.convertToFormat(QImage::Format_RGB32).scaled(X.size());
    qint64 Differing = 0;
    for (int Row = 0; Row < X.height(); ++Row)
        for (int Col = 0; Col < X.width(); ++Col) {
            const QRgb P = X.pixel(Col, Row), Q = Y.pixel(Col, Row);
            if (std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q)) > 60)
                ++Differing;
        }
    return double(Differing) / double(X.width() * X.height());
}

} // namespace

TEST_F(TFillDialogFixture, TheFieldShowsTheFillOfTheDialogsPreview)
{
    Feld->Fuellung->Filled = true;
    Feld->Fuellung->SetSolidColor(0xFF2040C0u);
    Feld->LinieAn = false;
    // The field has the size of the preview at its scale.
    Feld->SetWidth(942 / 0.4f);
    Feld->SetHeight(257 / 0.4f);
    // At the page's origin, where textures and threads are anchored.
    Feld->SetLeft(0);
    Feld->SetTop(0);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    // Every pattern kind, painted over a gradient with the second layer as
    // the elements' paint where the kind uses it.
    for (int Kind = 0; Kind <= ptLastKind; ++Kind) {
        SCOPED_TRACE(Kind);
        QImage Shown;
        InFillDialog([&](TDlgFuellung* D) {
            ClickTab(D->PCMuster, D->PatternPages[Kind]);
            Click(D->FraBGFuellung->RBFarbe);
            ChooseGradient(D->FraBGFuellung->CBFarbe, 3);
            if (D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung))) {
                ClickTab(D->PCFuellung, D->TSMusterFuellung);
                Click(D->FraPFFuellung->RBSchraffur);
            }
            Shown = D->Preview->grab().toImage();
            Click(D->BtnOK);
        });
        ASSERT_FALSE(Shown.isNull());
        EXPECT_EQ(Feld->Fuellung->Pattern()->Type, Kind);
        const QImage Field = RenderField(Shown.size());
        const QString Folder = qEnvironmentVariable("MV_SCREENSHOT_DIR", QDir::tempPath());
        Shown.save(QDir(Folder).filePath(QStringLiteral("fill-preview-kind%1.png").arg(Kind)));
        Field.save(QDir(Folder).filePath(QStringLiteral("fill-field-kind%1.png").arg(Kind)));
        SaveScreenshot(Dialog->FraFuellung, QStringLiteral("fill-frame-kind%1").arg(Kind));
        if (Kind == ptThreads)
            // The thread texture repeats from the drawing's origin, which
            // is the field's centre on the page and the box's corner in the
            // preview: the same threads, shifted.
            EXPECT_LT(MeanColourDistance(Shown, Field), 4.0);
        else
            EXPECT_LT(DifferingShare(Shown, Field), 0.02);
    }
}

TEST_F(TFillDialogFixture, VerwerfenLeavesTheFillByteForByte)
{
    Feld->Fuellung->Filled = true;
    Feld->Fuellung->SetTexture(*TFillTexture::CreateNamed(QString()));
    TPatternStar Star;
    Star.SetCorners(5);
    Feld->Fuellung->SetPattern(&Star);
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        EXPECT_EQ(D->PCMuster->currentWidget(), D->PatternPages[ptStar]);
        ClickTab(D->PCMuster, D->PatternPages[ptCircles]);
        Click(D->FraBGFuellung->RBFarbe);
        Click(D->FraBGFuellung->RBKeine);
        D->CPStruktur->CheckBox()->click();
        SaveScreenshot(D, QStringLiteral("fill-dialog-circles"));
        Click(D->BtnCancel);
    });
    EXPECT_EQ(FeldRecord(*Feld), Before);
    // The window's close box leaves it too.
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptStripes]);
        D->close();
    });
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TFillDialogFixture, EachLayerKeepsTheSettingsOfEveryKind)
{
    Feld->Fuellung->Filled = true;
    Feld->Fuellung->SetBlending(*TFillBlending::CreateBlend(bfHorz, 0xFFFF0000u, 0xFF0000FFu));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        TFraFuellung* F = D->FraBGFuellung;
        EXPECT_TRUE(F->RBFarbe->isChecked());
        EXPECT_TRUE(F->CBFarbe->isEnabled());
        EXPECT_FALSE(F->PnSchraffur->isEnabled());
        // To a hatch, change it, through a gradient change and back.
        Click(F->RBSchraffur);
        EXPECT_TRUE(F->PnSchraffur->isEnabled());
        F->CBSchraffur->setFocus();
        while (F->CBSchraffur->currentIndex() < 7)
            QTest::keyClick(F->CBSchraffur, Qt::Key_Down);
        Click(F->RBFarbe);
        ChooseGradient(F->CBFarbe, 0);
        Click(F->RBSchraffur);
        Click(D->BtnOK);
    });
    const auto* Hatch = dynamic_cast<const TFillHatch*>(Feld->Fuellung->FirstLayer());
    ASSERT_NE(Hatch, nullptr);
    EXPECT_EQ(Hatch->Hatch.HatchStyle, 7);
    // The gradient changed on the way is not stored, the pattern tab of the
    // left side follows the pattern page.
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptFlower]);
        ClickTab(D->PCFuellung, D->TSMusterFuellung);
        ClickTab(D->PCMuster, D->PatternPages[ptStripes]);
        EXPECT_FALSE(D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung)));
        EXPECT_EQ(D->PCFuellung->currentWidget(), D->TSBGFuellung);
        ClickTab(D->PCMuster, D->PatternPages[ptTiles]);
        EXPECT_TRUE(D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung)));
        ClickTab(D->PCKacheln, D->TilePages[3]);
        Click(D->BtnOK);
    });
    const auto* Tiles = dynamic_cast<const TPatternTiles*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Tiles, nullptr);
    EXPECT_EQ(Tiles->Tile->Type, ttAchteck);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}

TEST(FillDialogStructures, AChosenFileIsCheckedThenCopiedWhole)
{
    QTemporaryDir Home;
    const QString SavedFolder = StructureFolder;
    StructureFolder = Home.filePath(QStringLiteral("Strukturen/"));
    QDir().mkpath(StructureFolder);
    const QString Outside = Home.filePath(QStringLiteral("Leinen.png"));
    QImage Weave(16, 16, QImage::Format_ARGB32);
    Weave.fill(QColor(120, 80, 40, 128));
    ASSERT_TRUE(Weave.save(Outside));
    const QString NoPicture = Home.filePath(QStringLiteral("Notiz.png"));
    {
        QFile F(NoPicture);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("kein Bild");
    }
    auto Fill = TFillInfo::CreateBlend(bfColor1, 0xFFFFFFFFu, 0xFFFFFFFFu, true, 1);
    QStringList Messages;
    const auto Answer = [&](QDialog* M) {
        Messages << MessageWindowText(M);
        M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    };
    WhenShown([&](QDialog* D) {
        auto* Dlg = qobject_cast<TDlgFuellung*>(D);
        // Not a picture: a message, nothing copied.
        WhenShownOver(Dlg, Answer);
        EXPECT_FALSE(Dlg->AddStructureFile(NoPicture));
        EXPECT_EQ(QDir(StructureFolder).entryList(QDir::Files), QStringList());
        // Outside the folder: copied under its own name, then under a free
        // one; a file already in the folder is used where it lies.
        EXPECT_TRUE(Dlg->AddStructureFile(Outside));
        EXPECT_TRUE(Dlg->AddStructureFile(Outside));
        EXPECT_TRUE(Dlg->AddStructureFile(StructureFolder + QStringLiteral("Leinen.png")));
        EXPECT_EQ(QDir(StructureFolder).entryList(QDir::Files),
                  QStringList({QStringLiteral("Leinen.png"), QStringLiteral("Leinen1.png")}));
        EXPECT_TRUE(Dlg->SGStruktur->isVisible());
        EXPECT_FALSE(Dlg->TxtKeineStrukturen->isVisible());
        Dlg->CPStruktur->CheckBox()->click();
        Dlg->BtnOK->click();
    });
    ASSERT_TRUE(TDlgFuellung::Execute(*Fill, nullptr, nullptr));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("Notiz.png"))) << Messages[0].toStdString();
    EXPECT_TRUE(Fill->StructureOn);
    EXPECT_NE(Fill->Structure, NoStructure());
    StructureFolder = SavedFolder;
}

TEST_F(TFillDialogFixture, ElementSizesStopAtATenthOfAMillimetreAndTheWorstGridStillPaints)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptFlower]);
        QWidget* Page = D->PatternPages[ptFlower];
        // Every spacing at its lowest: the elements overlap, the walk over
        // the grid still ends.
        for (const char* Name : {"FIFlowerDeltaX", "FIFlowerDeltaY", "FIFlowerOffsetX", "FIFlowerOffsetY"}) {
            auto* Input = Page->findChild<TFloatInput*>(QString::fromLatin1(Name));
            ASSERT_NE(Input, nullptr);
            ClickAndType(Input, QStringLiteral("-100"));
        }
        for (const char* Name : {"FIFlowerRadius", "FIFlowerLaenge", "FIFlowerBreite"}) {
            SCOPED_TRACE(Name);
            auto* Input = Page->findChild<TFloatInput*>(QString::fromLatin1(Name));
            ASSERT_NE(Input, nullptr);
            QString Message;
            WhenShownOver(D, [&](QDialog* M) {
                Message = MessageWindowText(M);
                M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            });
            ClickAndType(Input, QStringLiteral("0"));
            RunEventsUntil([&] { return !Message.isEmpty(); });
            EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 0,1 und 200,0"))))
                << Message.toStdString();
            ClickAndType(Input, QStringLiteral("0,1"));
        }
        const auto& Flower = static_cast<const TPatternFlower&>(*D->WorkingPattern(ptFlower));
        EXPECT_FLOAT_EQ(Flower.SpacingX, -1000.0f);
        EXPECT_FLOAT_EQ(Flower.PetalLength, 1.0f);
        EXPECT_FALSE(D->Preview->grab().isNull());
        Click(D->BtnOK);
    });
    EXPECT_EQ(Feld->Fuellung->Pattern()->Type, ptFlower);
}

TEST_F(TFillDialogFixture, AStripeIsAppendedToAnEmptyStripeList)
{
    Feld->Fuellung->Filled = true;
    // A stripe pattern without stripes, as a document may bring it.
    TPatternStripes Empty;
    Empty.Stripes.clear();
    Feld->Fuellung->SetPattern(&Empty);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        auto* Page = D->PatternPages[ptStripes]->findChild<TStripesPage*>();
        ASSERT_NE(Page, nullptr);
        EXPECT_TRUE(Page->Frames().empty());
        Click(Page->BtnStripesAppend);
        ASSERT_EQ(Page->Frames().size(), 1u);
        // Then a copy of the last stripe, its width included.
        ClickAndType(Page->Frames()[0]->FILineSize, QStringLiteral("3"));
        Click(Page->BtnStripesAppend);
        ASSERT_EQ(Page->Frames().size(), 2u);
        EXPECT_FALSE(Page->Frames()[0]->BtnMoveUp->isVisible());
        EXPECT_TRUE(Page->Frames()[0]->BtnMoveDown->isVisible());
        EXPECT_TRUE(Page->Frames()[1]->BtnDelete->isEnabled());
        SaveScreenshot(D, QStringLiteral("fill-dialog-stripes"));
        Click(D->BtnOK);
    });
    const auto* Stripes = dynamic_cast<const TPatternStripes*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Stripes, nullptr);
    ASSERT_EQ(Stripes->StripeCount(), 2);
    const TPatternStripe Default;
    EXPECT_EQ(Stripes->GetStripe(0)->Gap, Default.Gap);
    EXPECT_EQ(Stripes->GetStripe(0)->Width, 30.0f);
    EXPECT_EQ(Stripes->GetStripe(1)->Width, 30.0f);
}

TEST_F(TFillDialogFixture, TilesAndThreadsAreEditedOnTheirPages)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        // Every page as the user sees it.
        for (int Kind = 0; Kind <= ptLastKind; ++Kind) {
            ClickTab(D->PCMuster, D->PatternPages[Kind]);
            SaveScreenshot(D, QStringLiteral("fill-page-%1").arg(Kind));
        }
        ClickTab(D->PCMuster, D->PatternPages[ptTiles]);
        for (int Kind = 0; Kind < 6; ++Kind) {
            ClickTab(D->PCKacheln, D->TilePages[Kind]);
            SaveScreenshot(D, QStringLiteral("fill-tile-page-%1").arg(Kind));
        }
        ClickTab(D->PCKacheln, D->TilePages[ttAchteck]);
        QWidget* Page = D->TilePages[ttAchteck];
        Click(Page->findChild<QToolButton*>(QStringLiteral("BtnTAcQuadrat")));
        Click(Page->findChild<QToolButton*>(QStringLiteral("BtnTAcDrehungP45")));
        ClickAndType(Page->findChild<TFloatInput*>(QStringLiteral("FITAcFugenBreite")), QStringLiteral("1,5"));
        Click(D->BtnOK);
    });
    const auto* Tiles = dynamic_cast<const TPatternTiles*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Tiles, nullptr);
    const auto* Octagon = dynamic_cast<const TPatternTileAchteck*>(Tiles->Tile.get());
    ASSERT_NE(Octagon, nullptr);
    EXPECT_TRUE(Octagon->UprightSquares);
    EXPECT_EQ(Octagon->Angle, 45.0f);
    EXPECT_FLOAT_EQ(Octagon->JointWidth, 15.0f);

    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptThreads]);
        auto* Page = D->PatternPages[ptThreads]->findChild<TThreadsPage*>();
        ASSERT_NE(Page, nullptr);
        // The last colour stays; every new layout differs from the last.
        EXPECT_FALSE(Page->BtnThreadsColorDelete->isEnabled());
        Click(Page->BtnThreadsUpdate);
        const QImage First = D->Preview->grab().toImage();
        Click(Page->BtnThreadsUpdate);
        EXPECT_NE(D->Preview->grab().toImage(), First);
        ClickAndType(Page->findChild<TIntInput*>(QStringLiteral("IIThreadsAnzahl")), QStringLiteral("500"));
        Click(D->BtnOK);
    });
    const auto* Threads = dynamic_cast<const TPatternThreads*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Threads, nullptr);
    EXPECT_EQ(Threads->Count, 500);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}
