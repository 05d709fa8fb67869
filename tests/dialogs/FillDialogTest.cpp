// The fill dialog, opened by the compact fill frame's button in the area
// field's dialog as a user opens it, and driven by clicks: fill kinds,
// pattern pages, the structure overlay, "Übernehmen" and "Verwerfen".
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/Screenshot.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/Labels.h"
#include "controls/LineStyleBox.h"
#include "controls/TDrawGrid.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/fill/TFraFuellung.h"
#include "dialogs/fill/TFraFuellungStreifen.h"
#include "dialogs/fill/TFraPatternFill.h"
#include "dialogs/fill/TFrmPatternFill.h"
#include "dialogs/fill/TFraStripeRow.h"
#include "dialogs/fill/TStripesPage.h"
#include "dialogs/fill/TThreadsPage.h"
#include "dialogs/fill/TFraFuellungTartanBand.h"
#include "dialogs/fill/TStripeRows.h"
#include "dialogs/fill/WovenPatternPages.h"
#include "controls/DlgColors.h"
#include "controls/TImgButton.h"
#include "controls/NumInputs.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TGPMusterBox.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"
#include "fills/TStrukturen.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/startup/ProductConstants.h"

#include <QDir>
#include <QCheckBox>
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

// Puts the area field's dialog on the scene's main window and adds the ways into the fill dialog.
// A test prepares Feld, opens Dialog with TOpenFeldDialog, works in the fill dialog through
// InFillDialog and then looks at Feld->Fuellung. SizeFieldAsPreview and RenderField belong
// together: the first gives the field the preview's size, the second draws it at the preview's
// scale for a comparison of pictures.
struct TFillDialogFixture : ::testing::Test, TAreaFieldScene
{
    std::unique_ptr<TDlgFeldFlaeche> Dialog = std::make_unique<TDlgFeldFlaeche>(&Main);

    // Clicks the tab of Page in its tab widget.
    static void ClickTab(QTabWidget* Tabs, QWidget* Page)
    {
        // Clicks the middle of the tab's rectangle, so the tab has to be visible: a hidden one has
        // an empty rectangle. The ASSERT leaves this helper alone, and the calling test goes on
        // after a failure.
        QTabBar* Bar = Tabs->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Tabs->indexOf(Page)).center());
        ASSERT_EQ(Tabs->currentWidget(), Page);
    }
    // Opens the fill dialog with the fill frame's button and runs Action in
    // it; Action ends the dialog.
    void InFillDialog(const std::function<void(TDlgFuellung*)>& Action)
    {
        // The action is set up first, because the click on the button opens a modal dialog and
        // comes back when that has closed. Ran tells an action that went through from one that was
        // not reached or stopped at an ASSERT, which leaves only the lambda.
        bool Ran = false;
        WhenShownOver(Dialog.get(), [&](QDialog* D) {
            auto* Fill = qobject_cast<TDlgFuellung*>(D);
            ASSERT_NE(Fill, nullptr);
            Fill->activateWindow();
            // Key presses and focus changes need an active window, and several actions choose list
            // items or type values as their first step.
            EXPECT_TRUE(QTest::qWaitForWindowActive(Fill));
            Action(Fill);
            Ran = true;
            // Ends the dialog for actions that leave it open, such as the ones that merely look at
            // the paint boxes; the modal loop would otherwise go on running.
            if (Fill->isVisible())
                Fill->BtnCancel->click();
        });
        Click(Dialog->FraFuellung->BtnFuellung);
        EXPECT_TRUE(Ran);
    }
    // A filled field without a line, the size of the preview at its scale,
    // at the page's origin, where textures and threads are anchored.
    void SizeFieldAsPreview()
    {
        // The preview measures 942 by 257 pixels at 0.4 pixels per unit, which makes the field
        // 2355 by 642.5 units. The border line is off, as it would show in the field's picture and
        // not in the preview's.
        Feld->Fuellung->Filled = true;
        Feld->LinieAn = false;
        Feld->SetWidth(942 / 0.4f);
        Feld->SetHeight(257 / 0.4f);
        Feld->SetLeft(0);
        Feld->SetTop(0);
    }
    // The field drawn as the page draws it, at the preview's 0.4 pixels per
    // model unit, its top left corner at the picture's.
    QImage RenderField(QSize Size) const
    {
        QImage Picture(Size, QImage::Format_ARGB32_Premultiplied);
        Picture.fill(Qt::white);
        QPainter P(&Picture);
        // The scale is set before the translation, so the shift counts in model units: the field's
        // top left corner is moved to 0,0 first and then scaled. The other way round, the offset
        // would be taken as pixels.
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
    // With false, TypeInto leaves the text typed but not taken. Enter then hands it to the input's
    // handlers, which is also the moment when a value out of range is reported.
    TypeInto(Input, Text, false);
    QTest::keyClick(Input->Edit(), Qt::Key_Return);
}

// Chooses a gradient mode with the keyboard, as a user does.
void ChooseGradient(TColorBlend* Blend, int Index)
{
    // Moves one item per key press, so the items on the way are chosen in passing: from 0 to 3
    // takes three presses of Down. Index has to be an item the keys can reach, or the loop does
    // not end.
    QComboBox* List = Blend->List();
    List->setFocus();
    while (List->currentIndex() != Index)
        QTest::keyClick(List, List->currentIndex() < Index ? Qt::Key_Down : Qt::Key_Up);
}

// Distance of the two pictures' mean colours.
double MeanColourDistance(const QImage& A, const QImage& B)
{
    // Averages red, green and blue over the whole picture, so the place of a pixel does not count.
    // Means of (100, 50, 30) and (102, 49, 30) give 2 + 1 + 0 = 3, which passes the limit of 4.0
    // used for threads.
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
    // The second picture is brought to the size of the first, so both can be read with the same
    // row and column.
    const QImage Y = B.convertToFormat(QImage::Format_RGB32).scaled(X.size());
    qint64 Differing = 0;
    for (int Row = 0; Row < X.height(); ++Row)
        for (int Col = 0; Col < X.width(); ++Col) {
            const QRgb P = X.pixel(Col, Row), Q = Y.pixel(Col, Row);
            // The three channel differences are added: 20 + 20 + 20 = 60 still counts as equal, 21
            // + 20 + 20 does not. This lets smoothed edges differ slightly. With 942 by 257
            // pixels, a limit of 0.02 leaves room for about 4,800 differing pixels.
            if (std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q)) > 60)
                ++Differing;
        }
    return double(Differing) / double(X.width() * X.height());
}

} // namespace

TEST_F(TFillDialogFixture, TheFieldShowsTheFillOfTheDialogsPreview)
{
    SizeFieldAsPreview();
    // A plain colour to start from, so the gradient chosen in the dialog is a change for the first
    // kind too. Later rounds start from the fill that the round before stored.
    Feld->Fuellung->SetSolidColor(0xFF2040C0u);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    // Every pattern kind, painted over a gradient with the second layer as
    // the elements' paint where the kind uses it.
    for (int Kind = 0; Kind <= ptLastKind; ++Kind) {
        SCOPED_TRACE(Kind);
        QImage Shown;
        InFillDialog([&](TDlgFuellung* D) {
            // The pattern kinds serve as indices into PatternPages; the check of the stored type
            // after "OK" holds the two orders together.
            ClickTab(D->PCMuster, D->PatternPages[Kind]);
            Click(D->FraBGFuellung->RBFarbe);
            ChooseGradient(D->FraBGFuellung->CBFarbe, 3);
            // Kinds that paint with colours of their own hide this tab, and a hidden tab cannot be
            // clicked. For the others a hatch goes into the second layer, so both layers take part
            // in the comparison.
            if (D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung))) {
                ClickTab(D->PCFuellung, D->TSMusterFuellung);
                Click(D->FraPFFuellung->RBSchraffur);
            }
            // Taken before "OK", while the dialog still shows the fill. The field is drawn
            // afterwards in the same size from what was really stored.
            Shown = D->Preview->grab().toImage();
            Click(D->BtnOK);
        });
        ASSERT_FALSE(Shown.isNull());
        EXPECT_EQ(Feld->Fuellung->Pattern()->Type, Kind);
        const QImage Field = RenderField(Shown.size());
        // Both pictures are kept for the eye, since a share of differing pixels does not say where
        // they differ.
        SaveScreenshotFile(Shown, QStringLiteral("fill-preview-kind%1.png").arg(Kind));
        SaveScreenshotFile(Field, QStringLiteral("fill-field-kind%1.png").arg(Kind));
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
        // The dialog opens on the page of the pattern that the field already has.
        EXPECT_EQ(D->PCMuster->currentWidget(), D->PatternPages[ptStar]);
        ClickTab(D->PCMuster, D->PatternPages[ptCircles]);
        // Changes the pattern, the background layer and the structure overlay, so that cancelling
        // has something to drop in each of these parts.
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
    // Nothing came out of the two cancelled fill dialogs, so the field's dialog has no change to
    // report and End gives false.
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TFillDialogFixture, EachLayerKeepsTheSettingsOfEveryKind)
{
    Feld->Fuellung->Filled = true;
    // A gradient belongs to the same radio button as a plain colour, which is why RBFarbe is
    // expected to be marked and the hatch panel to be off.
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
        // Walks down the hatch list to item 7; the stored HatchStyle is expected to be 7 as well,
        // so list positions and style numbers agree here.
        while (F->CBSchraffur->currentIndex() < 7)
            QTest::keyClick(F->CBSchraffur, Qt::Key_Down);
        Click(F->RBFarbe);
        // Changes the gradient while the hatch is set aside. Going back to the hatch must bring
        // back style 7, which shows that the two kinds of paint hold their settings side by side.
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
        // Stands on the second layer's tab on purpose: when the stripes page hides that tab, the
        // dialog has to move to the background tab by itself. The tiles page then shows it again.
        ClickTab(D->PCFuellung, D->TSMusterFuellung);
        ClickTab(D->PCMuster, D->PatternPages[ptStripes]);
        EXPECT_FALSE(D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung)));
        EXPECT_EQ(D->PCFuellung->currentWidget(), D->TSBGFuellung);
        ClickTab(D->PCMuster, D->PatternPages[ptTiles]);
        EXPECT_TRUE(D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung)));
        // Page 3 of the tiles is the octagon, as the type check after "OK" confirms.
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
    // The folder is a global setting and is pointed at a temporary directory, so the copies stay
    // out of the real one. The slash at its end is needed, because file names are simply appended
    // to it further down.
    StructureFolder = Home.filePath(QStringLiteral("Strukturen/"));
    QDir().mkpath(StructureFolder);
    const QString Outside = Home.filePath(QStringLiteral("Leinen.png"));
    QImage Weave(16, 16, QImage::Format_ARGB32);
    Weave.fill(QColor(120, 80, 40, 128));
    ASSERT_TRUE(Weave.save(Outside));
    const QString NoPicture = Home.filePath(QStringLiteral("Notiz.png"));
    {
        // The inner block closes the file before the dialog reads it. Its name ends in .png while
        // its content is plain text, so the refusal has to come from reading the file and not from
        // its name.
        QFile F(NoPicture);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("kein Bild");
    }
    auto Fill = TFillInfo::CreateBlend(bfColor1, 0xFFFFFFFFu, 0xFFFFFFFFu, true, 1);
    QStringList Messages;
    // Collects the message texts and presses the first button. At the end exactly one text is
    // expected, so a message about one of the good files would be noticed as well.
    const auto Answer = [&](QDialog* M) {
        Messages << MessageWindowText(M);
        M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    };
    // Registered before Execute, which runs the dialog modally and returns when the action has
    // pressed "OK".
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
        // Three successful calls leave two files: the first copy keeps its name, the second finds
        // that name taken and becomes Leinen1.png, and the third adds none.
        EXPECT_EQ(QDir(StructureFolder).entryList(QDir::Files),
                  QStringList({QStringLiteral("Leinen.png"), QStringLiteral("Leinen1.png")}));
        // The grid of structures takes the place of the text that there are none, as soon as the
        // folder has a picture.
        EXPECT_TRUE(Dlg->SGStruktur->isVisible());
        EXPECT_FALSE(Dlg->TxtKeineStrukturen->isVisible());
        // Adding a file does not replace the tick: the overlay is switched on by its own check
        // box, and StructureOn is checked after "OK".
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
            // Entered in millimetres and stored in tenths, so -100 becomes a spacing of -1000.
            ClickAndType(Input, QStringLiteral("-100"));
        }
        for (const char* Name : {"FIFlowerRadius", "FIFlowerLaenge", "FIFlowerBreite"}) {
            SCOPED_TRACE(Name);
            auto* Input = Page->findChild<TFloatInput*>(QString::fromLatin1(Name));
            ASSERT_NE(Input, nullptr);
            QString Message;
            // Set up anew for each of the three sizes, as each zero raises a message of its own.
            // Message is local to the round, so waiting for it cannot end on an earlier text.
            WhenShownOver(D, [&](QDialog* M) {
                Message = MessageWindowText(M);
                M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
            });
            ClickAndType(Input, QStringLiteral("0"));
            RunEventsUntil([&] { return !Message.isEmpty(); });
            EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 0,1 und 200,0"))))
                << Message.toStdString();
            // The lowest value allowed: 0,1 mm is stored as 1 unit. It also replaces the refused
            // zero before the next input gets the focus.
            ClickAndType(Input, QStringLiteral("0,1"));
        }
        // Reads the dialog's working pattern before "OK", so this shows that the typed values
        // arrive while the user is still editing.
        const auto& Flower = static_cast<const TPatternFlower&>(*D->WorkingPattern(ptFlower));
        EXPECT_FLOAT_EQ(Flower.SpacingX, -1000.0f);
        EXPECT_FLOAT_EQ(Flower.PetalLength, 1.0f);
        // Grabbing makes the preview paint. With negative spacings and the smallest elements, a
        // walk over the grid that did not end would hang here.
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
    // A new pattern brings stripes of its own, so they have to be removed to get the empty list.
    Empty.Stripes.clear();
    Feld->Fuellung->SetPattern(&Empty);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        auto* Page = D->PatternPages[ptStripes]->findChild<TStripesPage*>();
        ASSERT_NE(Page, nullptr);
        EXPECT_TRUE(Page->Frames().empty());
        Click(Page->BtnStripesAppend);
        // With no stripe to copy, the appended one takes the default values; the gap is compared
        // with a fresh TPatternStripe after "OK".
        ASSERT_EQ(Page->Frames().size(), 1u);
        // Then a copy of the last stripe, its width included.
        ClickAndType(Page->Frames()[0]->FIBreite, QStringLiteral("3"));
        Click(Page->BtnStripesAppend);
        ASSERT_EQ(Page->Frames().size(), 2u);
        // The first row has nothing above it, so it hides its upward button. Once there are two
        // rows, deleting one is allowed.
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
            // Shows the page before taking the picture, so that the dialog arranges it as it would
            // for a user; a problem with the layout can then be seen in the saved file.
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
        // The three inputs end up in three different members: upright squares, an angle of 45 and
        // a joint of 1,5 mm, stored as 15.
        Click(Page->findChild<QToolButton*>(QStringLiteral("BtnTAcQuadrat")));
        Click(Page->findChild<QToolButton*>(QStringLiteral("BtnTAcDrehungP45")));
        ClickAndType(Page->findChild<TFloatInput*>(QStringLiteral("FITAcFugenBreite")), QStringLiteral("1,5"));
        Click(D->BtnOK);
    });
    const auto* Tiles = dynamic_cast<const TPatternTiles*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Tiles, nullptr);
    // The shape sits inside the tiling pattern, so a second cast is needed to reach the octagon's
    // own values.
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
        // The first click makes a layout to compare with, the second has to make a different one.
        // The threads would look the same if a new layout started from the same random numbers.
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

namespace {

// One user action on a woven pattern page and what it must leave in the
// working pattern.
struct TWovenStep
{
    // Shown with a failure through SCOPED_TRACE, so a broken step in the long lists can be found
    // by its words.
    const char* What;
    // Gets the page to look up controls by name and the dialog as the window over which the colour
    // chooser opens.
    std::function<void(QWidget* Page, TDlgFuellung* D)> Do;
    // Looks at the working pattern after the action. Some steps also check the page's own state
    // here, such as hidden tabs or tab captions.
    std::function<bool(const TPatternBasic& Pattern)> Holds;
};

template <class T>
T* Named(QWidget* Page, const QString& Name)
{
    // A missing control is reported with its name, and the null pointer is still returned, as
    // EXPECT does not leave the function.
    T* W = Page->findChild<T*>(Name);
    EXPECT_NE(W, nullptr) << Name.toStdString();
    return W;
}

// The colour chooser that opens next: takes pure red from the preset grid
// by keys, or is cancelled.
void ChooseRedNext(QWidget* Over, bool Take = true)
{
    // Has to be called before the click that opens the chooser. Take is captured by value because
    // the lambda runs later, when this function has already returned.
    WhenShownOver(Over, [Take](QDialog* C) {
        auto* Colors = qobject_cast<TDlgColors*>(C);
        ASSERT_NE(Colors, nullptr);
        if (!Take) {
            Colors->CancelButton()->click();
            return;
        }
        Colors->Pages()->setCurrentIndex(0);
        QTest::keyClicks(Colors->Grid(), "c0");
        Colors->OKButton()->click();
    });
}

// An unchecked cast: it holds because RunWovenSteps passes the working pattern of the kind whose
// steps it runs. The same goes for AsTartan.
const TPatternVichy& AsVichy(const TPatternBasic& P)
{
    return static_cast<const TPatternVichy&>(P);
}
const TPatternTartan& AsTartan(const TPatternBasic& P)
{
    return static_cast<const TPatternTartan&>(P);
}

// Runs the steps on the page of Kind; each must change the preview.
void RunWovenSteps(TDlgFuellung* D, int Kind, const std::vector<TWovenStep>& Steps)
{
    QWidget* Page = D->PatternPages[Kind];
    for (const TWovenStep& Step : Steps) {
        SCOPED_TRACE(Step.What);
        // Compares the preview before and after the action, so a step has to set something that
        // differs from the present value and can be seen. A step that repeats a value would fail
        // even though the pattern is right.
        const QImage Before = D->Preview->grab().toImage();
        Step.Do(Page, D);
        EXPECT_TRUE(Step.Holds(*D->WorkingPattern(Kind)));
        EXPECT_NE(D->Preview->grab().toImage(), Before);
    }
}

// Chooses item Index of a drop-down list with the keyboard.
void ChooseItem(QComboBox* List, int Index)
{
    // Works like ChooseGradient on a plain combo box: one key per item, each item on the way being
    // chosen for a moment. The item has to exist and be reachable by keys.
    List->setFocus();
    while (List->currentIndex() != Index)
        QTest::keyClick(List, List->currentIndex() < Index ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

TEST_F(TFillDialogFixture, TheGinghamPageEditsItsPatternLive)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptVichy]);
        auto* Page = D->PatternPages[ptVichy]->findChild<TVichyPage*>();
        ASSERT_NE(Page, nullptr);
        // The patterns draw with their own colours: no second layer.
        EXPECT_FALSE(D->PCFuellung->isTabVisible(D->PCFuellung->indexOf(D->TSMusterFuellung)));
        // Reads the row afresh at each call, as rows are added, moved and removed between the
        // steps. An index therefore means the present order.
        const auto Frame = [Page](int I) { return Page->SBVichyStripesH->Frames()[size_t(I)]; };
        // The steps build on one another and their order matters. The vertical width is changed
        // while vertical stripes are shown, and the mode with both lists comes before the
        // horizontal steps, so each change can be seen in the preview.
        const std::vector<TWovenStep> Steps = {
            {"only vertical stripes", [&](QWidget*, TDlgFuellung*) { ChooseItem(Page->CBVichyMuster, 1); },
             [&](const TPatternBasic& P) {
                 // In mode 1 the tab of the horizontal stripes is hidden and the vertical one
                 // becomes current by itself.
                 return AsVichy(P).Mode == 1 && !Page->PCVichyStripes->isTabVisible(0) &&
                        Page->PCVichyStripes->currentWidget() == Page->TSVichyVStreifen;
             }},
            {"vertical common width",
             [&](QWidget* W, TDlgFuellung*) {
                 Click(Named<QCheckBox>(W, QStringLiteral("CPVichySameSizesV")));
                 // 2,0 mm are stored as 20. The box for the common width is ticked first, and the
                 // value is then typed into the input beside it.
                 ClickAndType(Named<TFloatInput>(W, QStringLiteral("FIVichySameSizeV")), QStringLiteral("2,0"));
             },
             [](const TPatternBasic& P) { return AsVichy(P).VSameWidth && AsVichy(P).VCommonWidth == 20.0f; }},
            {"checks of both lists",
             [&](QWidget*, TDlgFuellung*) {
                 ChooseItem(Page->CBVichyMuster, 4);
                 ClickTab(Page->PCVichyStripes, Page->TSVichyHStreifen);
             },
             [&](const TPatternBasic& P) {
                 return AsVichy(P).Mode == 4 && Page->PCVichyStripes->isTabVisible(0) &&
                        Page->PCVichyStripes->isTabVisible(1);
             }},
            {"horizontal common width",
             [&](QWidget* W, TDlgFuellung*) {
                 Click(Named<QCheckBox>(W, QStringLiteral("CPVichySameSizesH")));
                 ClickAndType(Named<TFloatInput>(W, QStringLiteral("FIVichySameSizeH")), QStringLiteral("2,0"));
             },
             [](const TPatternBasic& P) { return AsVichy(P).HSameWidth && AsVichy(P).HCommonWidth == 20.0f; }},
            {"horizontal common gap and start gap",
             [&](QWidget* W, TDlgFuellung*) {
                 Click(Named<QCheckBox>(W, QStringLiteral("CPVichySameGapsH")));
                 ClickAndType(Named<TFloatInput>(W, QStringLiteral("FIVichySameGapH")), QStringLiteral("3"));
                 Click(Named<QCheckBox>(W, QStringLiteral("CBVichyStartGapH")));
             },
             [](const TPatternBasic& P) {
                 return AsVichy(P).HSameGap && AsVichy(P).HCommonGap == 30.0f && AsVichy(P).HStartWithGap;
             }},
            {"weave", [&](QWidget* W, TDlgFuellung*) { Click(Named<QToolButton>(W, QStringLiteral("BtnVichyHatch50"))); },
             [](const TPatternBasic& P) { return AsVichy(P).HatchStyle == 12; }},
            {"typed turn", [&](QWidget*, TDlgFuellung*) { ClickAndType(Page->FIVichyDrehung, QStringLiteral("-33")); },
             [](const TPatternBasic& P) { return AsVichy(P).Angle == -33.0f; }},
            {"turn button",
             [&](QWidget* W, TDlgFuellung*) { Click(Named<QToolButton>(W, QStringLiteral("BtnVichyDrehungP45"))); },
             [](const TPatternBasic& P) { return AsVichy(P).Angle == 45.0f; }},
            {"opaque", [&](QWidget* W, TDlgFuellung*) { Click(Named<QCheckBox>(W, QStringLiteral("CBVichyOpaque"))); },
             [](const TPatternBasic& P) { return AsVichy(P).Opaque; }},
            {"a stripe's colour of the chooser",
             [&](QWidget*, TDlgFuellung* D) {
                 ChooseRedNext(D);
                 Click(Page->BtnVichyHAdd);
             },
             [](const TPatternBasic& P) {
                 // The mask leaves out the alpha byte: the chooser sets the colour, while the
                 // stripes of this pattern are partly transparent. The second stripe is the one
                 // just added.
                 return AsVichy(P).HStripeCount() == 2 && (AsVichy(P).GetHStripe(1)->Colour & 0xFFFFFFu) == 0xFF0000u;
             }},
            {"a stripe's width and gap",
             [&](QWidget* W, TDlgFuellung*) {
                 // The stripes' own widths and gaps count again.
                 Click(Named<QCheckBox>(W, QStringLiteral("CPVichySameSizesH")));
                 Click(Named<QCheckBox>(W, QStringLiteral("CPVichySameGapsH")));
                 // 12 mm and 1,5 mm become 120 and 15. The unusual width also marks this stripe,
                 // so the next two steps can tell where it went.
                 ClickAndType(Frame(1)->FIBreite, QStringLiteral("12"));
                 ClickAndType(Frame(1)->FIAbstand, QStringLiteral("1,5"));
             },
             [](const TPatternBasic& P) {
                 return AsVichy(P).GetHStripe(1)->Width == 120.0f && AsVichy(P).GetHStripe(1)->Gap == 15.0f;
             }},
            {"moved up", [&](QWidget*, TDlgFuellung*) { Click(Frame(1)->BtnMoveUp); },
             [](const TPatternBasic& P) { return AsVichy(P).GetHStripe(0)->Width == 120.0f; }},
            {"the first removed", [&](QWidget*, TDlgFuellung*) { Click(Frame(0)->BtnDelete); },
             [&](const TPatternBasic& P) {
                 // The marked stripe of 120 was moved to the front and deleted, so the original
                 // one of 50 is left. As the last stripe it can be neither deleted nor moved up.
                 return AsVichy(P).HStripeCount() == 1 && AsVichy(P).GetHStripe(0)->Width == 50.0f &&
                        !Frame(0)->BtnDelete->isEnabled() && !Frame(0)->BtnMoveUp->isEnabled();
             }},
        };
        RunWovenSteps(D, ptVichy, Steps);
        // Cancelling the chooser keeps the copied colour.
        ChooseRedNext(D, false);
        Click(Page->BtnVichyHAdd);
        ASSERT_EQ(AsVichy(*D->WorkingPattern(ptVichy)).HStripeCount(), 2);
        // The new stripe is a copy of the one that was left, with its alpha of 80 hexadecimal and
        // its green unchanged. Cancelling the chooser rejects the colour and not the stripe.
        EXPECT_EQ(AsVichy(*D->WorkingPattern(ptVichy)).GetHStripe(1)->Colour, 0x80008000u);
        SaveScreenshot(D, QStringLiteral("fill-dialog-vichy"));
        Click(D->BtnOK);
    });
    const auto* Vichy = dynamic_cast<const TPatternVichy*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Vichy, nullptr);
    // Values from early steps are checked again in the stored pattern, to show that later steps
    // and "OK" did not lose them.
    EXPECT_EQ(Vichy->HatchStyle, 12);
    EXPECT_EQ(Vichy->VCommonWidth, 20.0f);
    EXPECT_EQ(Vichy->HStripeCount(), 2);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}

TEST_F(TFillDialogFixture, TheTartanPageEditsItsBandsLive)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptTartan]);
        auto* Page = D->PatternPages[ptTartan]->findChild<TTartanPage*>();
        ASSERT_NE(Page, nullptr);
        QTabBar* Bar = Page->PCTartanBands->tabBar();
        const auto Captions = [Bar] {
            // Joins the captions into one string, so one comparison covers the number of tabs,
            // their order and their numbering, together with the tab at the end that adds a band.
            QStringList C;
            for (int I = 0; I < Bar->count(); ++I)
                C << Bar->tabText(I);
            return C.join(QLatin1Char('|'));
        };
        const auto Band = [Page](int I) { return Page->Bands()[size_t(I)]; };
        // Refers to the first band throughout, so the stripe steps come before the step that moves
        // another band to the front.
        const auto Stripe = [Band](int I) { return Band(0)->SBStripes->Frames()[size_t(I)]; };
        const std::vector<TWovenStep> Steps = {
            {"typed turn", [&](QWidget*, TDlgFuellung*) { ClickAndType(Page->FITartanAngle, QStringLiteral("89")); },
             [](const TPatternBasic& P) { return AsTartan(P).Angle == 89.0f; }},
            {"turn button", [&](QWidget* W, TDlgFuellung*) { Click(Named<QToolButton>(W, QStringLiteral("BtnTartanAngle45"))); },
             [](const TPatternBasic& P) { return AsTartan(P).Angle == 45.0f; }},
            {"weave", [&](QWidget* W, TDlgFuellung*) { Click(Named<QToolButton>(W, QStringLiteral("BtnTartanVert"))); },
             [](const TPatternBasic& P) { return AsTartan(P).HatchStyle == 26; }},
            {"opaque", [&](QWidget* W, TDlgFuellung*) { Click(Named<QCheckBox>(W, QStringLiteral("CBTartanOpaque"))); },
             [](const TPatternBasic& P) { return AsTartan(P).Opaque; }},
            {"band width and overlap",
             [&](QWidget*, TDlgFuellung*) {
                 ClickAndType(Named<TFloatInput>(Band(0), QStringLiteral("FIBreite")), QStringLiteral("20"));
                 // The overlap is typed in percent and stored as a fraction, 25 as 0.25, while the
                 // width of 20 mm is stored as 200. The fraction is compared with a tolerance
                 // because it is a floating point number.
                 ClickAndType(Named<TFloatInput>(Band(0), QStringLiteral("FIUeberlappung")), QStringLiteral("25"));
             },
             [](const TPatternBasic& P) {
                 return AsTartan(P).GetBand(0)->Width == 200.0f && qFuzzyCompare(AsTartan(P).GetBand(0)->Overlap, 0.25f);
             }},
            {"band colour",
             [&](QWidget*, TDlgFuellung* D) {
                 ChooseRedNext(D);
                 Click(Named<TVarnColorBox>(Band(0), QStringLiteral("CBFarbe"))->Button());
             },
             [](const TPatternBasic& P) { return (AsTartan(P).GetBand(0)->Colour & 0xFFFFFFu) == 0xFF0000u; }},
            {"stripe width and place",
             [&](QWidget*, TDlgFuellung*) {
                 ClickAndType(Stripe(0)->FIBreite, QStringLiteral("5"));
                 // The same two conversions for a stripe: a width of 5 mm gives 50, and a place of
                 // 30 percent gives 0.3.
                 ClickAndType(Stripe(0)->FIAbstand, QStringLiteral("30"));
             },
             [](const TPatternBasic& P) {
                 const TPatternTartanStripe* S = AsTartan(P).GetBand(0)->GetStripe(0);
                 return S->Width == 50.0f && qFuzzyCompare(S->Position, 0.3f);
             }},
            {"stripe added, chooser cancelled",
             [&](QWidget*, TDlgFuellung* D) {
                 ChooseRedNext(D, false);
                 Click(Band(0)->BtnStripeAdd);
             },
             [](const TPatternBasic& P) {
                 const TPatternTartanBand* B = AsTartan(P).GetBand(0);
                 // The band had two stripes, so the new one is the third. With the chooser
                 // cancelled, it has the colour of the stripe before it.
                 return B->StripeCount() == 3 && B->GetStripe(2)->Colour == B->GetStripe(1)->Colour;
             }},
            {"every stripe of a band removed",
             [&](QWidget*, TDlgFuellung*) {
                 // Goes from the last row to the first, so the indices still to come stay valid
                 // while the rows disappear. Unlike the stripes of the gingham page, the last one
                 // may go too.
                 for (int I = 2; I >= 0; --I)
                     Click(Stripe(I)->BtnDelete);
             },
             [](const TPatternBasic& P) { return AsTartan(P).GetBand(0)->StripeCount() == 0; }},
            {"a stripe of the defaults in the empty band",
             [&](QWidget*, TDlgFuellung* D) {
                 // White, as a stripe of the defaults.
                 ChooseRedNext(D, false);
                 Click(Band(0)->BtnStripeAdd);
                 ClickAndType(Stripe(0)->FIBreite, QStringLiteral("5"));
                 ClickAndType(Stripe(0)->FIAbstand, QStringLiteral("50"));
             },
             [](const TPatternBasic& P) {
                 const TPatternTartanBand* B = AsTartan(P).GetBand(0);
                 // The band has no stripe to copy from, so the colour is that of the defaults. The
                 // width of 50 comes from the typed 5 mm.
                 return B->StripeCount() == 1 && B->GetStripe(0)->Width == 50.0f && B->GetStripe(0)->Colour == 0x90FFFFFFu;
             }},
            {"a band added",
             [&](QWidget*, TDlgFuellung* D) {
                 // Cancelled first: back on the band that was shown.
                 ClickTab(Page->PCTartanBands, Page->PCTartanBands->widget(1));
                 ChooseRedNext(D, false);
                 // With two bands, tab 2 is the one that adds a band. Cancelling leaves the number
                 // of tabs as it was, so the same position is clicked again for the second try.
                 QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(2).center());
                 EXPECT_EQ(Page->PCTartanBands->currentIndex(), 1);
                 ChooseRedNext(D);
                 QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(2).center());
             },
             [&](const TPatternBasic& P) {
                 // The new band takes position 2 and is shown at once, while the adding tab moves
                 // on to position 3.
                 return AsTartan(P).BandCount() == 3 && Page->PCTartanBands->currentIndex() == 2 &&
                        Captions() == QStringLiteral("Band 1|Band 2|Band 3|Band hinzufügen");
             }},
            {"second band moved left",
             [&](QWidget*, TDlgFuellung*) {
                 ClickTab(Page->PCTartanBands, Page->PCTartanBands->widget(1));
                 Click(Band(1)->BtnMoveLeft);
             },
             [&](const TPatternBasic& P) {
                 // The two bands have changed places: the blue one is now first, and the band
                 // edited earlier, known by its width of 200, is second. The captions count
                 // positions, so they stay the same.
                 return AsTartan(P).GetBand(0)->Colour == 0x900000FFu && AsTartan(P).GetBand(1)->Width == 200.0f &&
                        Captions() == QStringLiteral("Band 1|Band 2|Band 3|Band hinzufügen");
             }},
            {"a band deleted after asking",
             [&](QWidget*, TDlgFuellung* D) {
                 QString Asked;
                 WhenShownOver(D, [&](QDialog* M) {
                     Asked = MessageWindowText(M);
                     M->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                 });
                 Click(Band(1)->BtnDelete);
                 // Waits for the band to disappear, as the question may be answered after the
                 // click has returned. The wait also keeps Asked alive for as long as the lambda
                 // that writes to it can run.
                 RunEventsUntil([&] { return Page->Bands().size() == 2; });
                 EXPECT_TRUE(Asked.contains(QStringLiteral("wirklich löschen?"))) << Asked.toStdString();
             },
             [&](const TPatternBasic& P) {
                 // The deleted band was the one of 200. The band added before has moved up from
                 // position 2 to position 1 with its width of 100, and the captions are numbered
                 // without a gap.
                 return AsTartan(P).BandCount() == 2 && AsTartan(P).GetBand(1)->Width == 100.0f &&
                        Captions() == QStringLiteral("Band 1|Band 2|Band hinzufügen");
             }},
        };
        RunWovenSteps(D, ptTartan, Steps);
        SaveScreenshot(D, QStringLiteral("fill-dialog-tartan"));
        Click(D->BtnOK);
    });
    const auto* Tartan = dynamic_cast<const TPatternTartan*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Tartan, nullptr);
    EXPECT_EQ(Tartan->BandCount(), 2);
    EXPECT_EQ(Tartan->HatchStyle, 26);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}

TEST_F(TFillDialogFixture, VerwerfenLeavesAWovenFillAsItWas)
{
    Feld->Fuellung->Filled = true;
    TPatternTartan Tartan;
    Tartan.Angle = 10;
    Tartan.HatchStyle = 7; // no button of its own
    Feld->Fuellung->SetPattern(&Tartan);
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        auto* Page = D->PatternPages[ptTartan]->findChild<TTartanPage*>();
        ASSERT_NE(Page, nullptr);
        EXPECT_EQ(D->PCMuster->currentWidget(), D->PatternPages[ptTartan]);
        // The stored weave belongs to neither button, so none may look pressed. The style itself
        // must survive the opening, which the comparison of the records covers.
        for (const char* Name : {"BtnTartanSolid", "BtnTartanVert"})
            EXPECT_FALSE(Named<QToolButton>(Page, QString::fromLatin1(Name))->isChecked());
        ClickAndType(Page->FITartanAngle, QStringLiteral("30"));
        ClickAndType(Named<TFloatInput>(Page->Bands()[0], QStringLiteral("FIBreite")), QStringLiteral("40"));
        Click(Page->Bands()[0]->SBStripes->Frames()[0]->BtnDelete);
        // Leaves the edited tartan page and changes the gingham pattern as well, so two working
        // patterns are dropped by one cancel.
        ClickTab(D->PCMuster, D->PatternPages[ptVichy]);
        auto* Vichy = D->PatternPages[ptVichy]->findChild<TVichyPage*>();
        ChooseRedNext(D);
        Click(Vichy->BtnVichyHAdd);
        Click(D->BtnCancel);
    });
    EXPECT_EQ(FeldRecord(*Feld), Before);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

namespace {

// Opens the paint box's popup with a click on its drop-down button.
TFrmPatternFill& OpenPaintBox(TExpandBox* Box)
{
    // PatternFillPopup() gives the same popup to the boxes, so it must be closed before another
    // box opens it. Callers close it with ClickElsewhere when they are done.
    TFrmPatternFill& Popup = PatternFillPopup();
    EXPECT_FALSE(Popup.isVisible());
    Click(Box->Button());
    EXPECT_TRUE(Popup.isVisible());
    EXPECT_TRUE(Box->Opened());
    return Popup;
}

// A click at a widget's point.
void WindowClick(QWidget* W, QPoint At)
{
    QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, At);
}

// Where the popup's top left corner belongs: below the box, or with its
// right edge on the box's where it would leave the screen.
QPoint PopupPlace(const TFrmPatternFill& Popup, const TExpandBox* Box)
{
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, a popup of
    // 300 under a box at 1700 would reach 2000; with a box 150 wide it is placed at 1850 - 300 =
    // 1550 instead.
    const QPoint Below = Box->mapToGlobal(QPoint(0, Box->height()));
    if (Below.x() + Popup.width() <= Box->screen()->geometry().right() + 1)
        return Below;
    return QPoint(Box->mapToGlobal(QPoint(Box->width(), 0)).x() - Popup.width(), Below.y());
}

// A click somewhere else closes the popup and the box.
void ClickElsewhere(TDlgFuellung* D, TExpandBox* Box)
{
    // The preview's middle lies in the dialog but outside the popup. Both the popup and the box's
    // own opened state are checked, as the box would otherwise still look pressed.
    WindowClick(D->Preview, D->Preview->rect().center());
    EXPECT_FALSE(PatternFillPopup().isVisible());
    EXPECT_FALSE(Box->Opened());
}

// One paint box of a pattern page: where it is, the paint it edits, and
// what its popup offers.
struct TPaintBoxCase
{
    // The index of the pattern page to show, and the kind to ask WorkingPattern for.
    int Kind;
    int TileKind; // -1: not a tile page
    // The object name of the box, by which it is looked up in the dialog.
    const char* Box;
    // A function and not a pointer, because the working patterns belong to the dialog and the
    // table is filled before that is open.
    std::function<TPatternFill*(TDlgFuellung*)> Paint;
    // Whether the popup offers a colour list for this paint; among the cases below, the centre of
    // the rays is the one without it.
    bool MultiColour;
    QString Extra1; // empty: hidden
};

template <class P>
P& Working(TDlgFuellung* D, int Kind)
{
    // Returns the dialog's working object itself, so changes made in the popup can be read through
    // it. The cast is unchecked: P has to be the class of Kind, and the reference must not be used
    // after the dialog is gone.
    return *static_cast<P*>(D->WorkingPattern(Kind));
}
template <class T>
T& Tile(TDlgFuellung* D, int Kind)
{
    // The counterpart for tile shapes, under the same rule: T has to match the tile kind.
    return *static_cast<T*>(D->WorkingTile(Kind));
}

} // namespace

TEST_F(TFillDialogFixture, EveryPaintBoxOpensThePickerOnItsPaint)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    const QString Rows = QStringLiteral("Reihenweise");
    const std::vector<TPaintBoxCase> Cases = {
        {ptFlower, -1, "EBFlowerCenter", [](auto* D) { return Working<TPatternFlower>(D, ptFlower).CentrePaint.get(); },
         true, {}},
        {ptFlower, -1, "EBFlowerPental", [](auto* D) { return Working<TPatternFlower>(D, ptFlower).RingPaint.get(); },
         true, QStringLiteral("Jedes Blatt anders")},
        {ptStar, -1, "EBStarFill", [](auto* D) { return Working<TPatternStar>(D, ptStar).Paint.get(); }, true,
         QStringLiteral("innerhalb der Form")},
        {ptCircles, -1, "EBCirclesInner",
         [](auto* D) { return Working<TPatternCircles>(D, ptCircles).CentrePaint.get(); }, true, {}},
        {ptCircles, -1, "EBCirclesOuter",
         [](auto* D) { return Working<TPatternCircles>(D, ptCircles).RingPaint.get(); }, true,
         QStringLiteral("Jeder Kreis anders")},
        {ptRays, -1, "EBRaysInnerFill", [](auto* D) { return Working<TPatternRays>(D, ptRays).CentrePaint.get(); },
         false, {}},
        {ptRays, -1, "EBRaysRayFill", [](auto* D) { return Working<TPatternRays>(D, ptRays).RayPaint.get(); }, true,
         {}},
        {ptStripes, -1, "EBLineFill",
         [](auto* D) { return Working<TPatternStripes>(D, ptStripes).GetStripe(0)->Paint.get(); }, true, {}},
        {ptTiles, ttRechteck, "EBTReKachelFuellung",
         [](auto* D) { return Tile<TPatternTileRechteck>(D, ttRechteck).Paint.get(); }, true, Rows},
        {ptTiles, ttRaute, "EBTRaRautenFuellung",
         [](auto* D) { return Tile<TPatternTileRaute>(D, ttRaute).Paint.get(); }, true, Rows},
        {ptTiles, ttSechseck, "EBTSeFuellung",
         [](auto* D) { return Tile<TPatternTileSechseck>(D, ttSechseck).Paint.get(); }, true, Rows},
        {ptTiles, ttAchteck, "EBTAcFuellungQ",
         [](auto* D) { return Tile<TPatternTileAchteck>(D, ttAchteck).SquarePaint.get(); }, true, Rows},
        {ptTiles, ttEllenbogen, "EBTElFuellungV",
         [](auto* D) { return Tile<TPatternTileEllenbogen>(D, ttEllenbogen).VPaint.get(); }, true, Rows},
        {ptTiles, ttParkett, "EBTPaFuellungH2",
         [](auto* D) { return Tile<TPatternTileParkett>(D, ttParkett).H2Paint.get(); }, true, Rows},
    };
    InFillDialog([&](TDlgFuellung* D) {
        for (const TPaintBoxCase& Case : Cases) {
            SCOPED_TRACE(Case.Box);
            ClickTab(D->PCMuster, D->PatternPages[Case.Kind]);
            if (Case.TileKind >= 0)
                ClickTab(D->PCKacheln, D->TilePages[Case.TileKind]);
            auto* Box = D->findChild<TExpandBox*>(QString::fromLatin1(Case.Box));
            ASSERT_NE(Box, nullptr);
            TPatternFill* Paint = Case.Paint(D);
            TFrmPatternFill& Popup = OpenPaintBox(Box);
            TFraPatternFill* F = Popup.FraPatternFill1;
            // Compares addresses: the picker has to edit the paint of the working pattern and not
            // a copy, or the changes would not reach the preview.
            EXPECT_EQ(F->Paint(), Paint);
            EXPECT_EQ(Popup.geometry().topLeft(), PopupPlace(Popup, Box));
            EXPECT_EQ(F->RBMehrfarbig->isVisible(), Case.MultiColour);
            EXPECT_EQ(Popup.ExtCheck1()->isVisible(), !Case.Extra1.isEmpty());
            if (!Case.Extra1.isEmpty()) {
                EXPECT_EQ(Popup.ExtCheck1()->text(), Case.Extra1);
            }
            // A hatch painted at once, in the preview and in the box.
            const QImage Before = D->Preview->grab().toImage();
            // The box shows a sample of its paint, so it is compared separately from the preview.
            const QImage BoxBefore = Box->grab().toImage();
            Click(F->RBSchraffur);
            // Read straight after the click, with the popup still open, so no closing is needed
            // for a change to take effect.
            EXPECT_EQ(Paint->Kind, pfHatch);
            EXPECT_TRUE(F->PnSchraffur->isEnabled());
            EXPECT_FALSE(F->CBFarbe->Enabled());
            // The rays' centre has no size by default: only the box shows it.
            if (Paint != Working<TPatternRays>(D, ptRays).CentrePaint.get()) {
                EXPECT_NE(D->Preview->grab().toImage(), Before);
            }
            EXPECT_NE(Box->grab().toImage(), BoxBefore);
            // The star is left out because its extra box follows rules of its own. For tiles the
            // box sets HoldColor of the paint, for flowers and circles EachOwnColour of the
            // pattern; the box and the member are compared, so the starting state does not matter.
            if (!Case.Extra1.isEmpty() && Case.Kind != ptStar) {
                Click(Popup.ExtCheck1());
                EXPECT_EQ(Popup.ExtCheck1()->isChecked(),
                          Case.Kind == ptTiles ? Paint->HoldColor
                                               : static_cast<TPatternRing*>(D->WorkingPattern(Case.Kind))->EachOwnColour);
            }
            // Closes the shared popup before the next case, since OpenPaintBox expects it to be
            // hidden.
            ClickElsewhere(D, Box);
        }
    });
}

TEST_F(TFillDialogFixture, ParquetOffsetsAndTurnedStonesReachTheFieldAsPreviewed)
{
    SizeFieldAsPreview();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    QImage Shown;
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptTiles]);
        ClickTab(D->PCKacheln, D->TilePages[ttParkett]);
        QWidget* Page = D->TilePages[ttParkett];
        SaveScreenshot(D, QStringLiteral("fill-parquet-page"));
        // Four pictures, not buttons to press, show which stone a box paints.
        for (int Stone = 0; Stone < 4; ++Stone)
            EXPECT_FALSE(Named<QToolButton>(Page, QStringLiteral("BtnTPaStein%1").arg(Stone))->isEnabled());
        auto& Parquet = Tile<TPatternTileParkett>(D, ttParkett);
        // Each offset moves the stones; "Unten" and "Oben" run the tiling
        // by columns, and the paints' popup says so.
        const struct
        {
            const char* Button;
            int Mode;
            bool ByRows;
        } Offsets[] = {{"BtnTPaVersatzOben", 4, false}, {"BtnTPaVersatzLinks", 2, true},
                       {"BtnTPaVersatzRechts", 1, true}, {"BtnTPaVersatzOhne", 0, true},
                       {"BtnTPaVersatzUnten", 3, false}};
        // The entries are ordered so that neighbours differ, as each click has to change the
        // preview. The last one leaves mode 3, which the popup's caption below and the stored tile
        // at the end depend on.
        for (const auto& O : Offsets) {
            SCOPED_TRACE(O.Button);
            const QImage Before = D->Preview->grab().toImage();
            Click(Named<QToolButton>(Page, QString::fromLatin1(O.Button)));
            EXPECT_EQ(Parquet.GetOffsetMode(), O.Mode);
            EXPECT_EQ(Parquet.GetByRows(), O.ByRows);
            EXPECT_NE(D->Preview->grab().toImage(), Before);
        }
        // A turn box serves only a paint that can be turned: a hatch turns,
        // a colour list does not, and the box keeps its mark meanwhile.
        const struct
        {
            const char* Box;
            const char* Turn;
            TPatternFill* Paint;
        } Stones[] = {{"EBTPaFuellungV1", "CBTPaKippenV1", Parquet.V1Paint.get()},
                      {"EBTPaFuellungV2", "CBTPaKippenV2", Parquet.V2Paint.get()}};
        for (const auto& S : Stones) {
            SCOPED_TRACE(S.Box);
            auto* Turn = Named<QCheckBox>(Page, QString::fromLatin1(S.Turn));
            EXPECT_EQ(Turn->text(), QStringLiteral("um 90° drehen"));
            EXPECT_FALSE(Turn->isEnabled());
            auto* Box = Named<TExpandBox>(Page, QString::fromLatin1(S.Box));
            TFrmPatternFill& Popup = OpenPaintBox(Box);
            // The tiling now runs by columns, so the same check box that says "Reihenweise"
            // elsewhere has the other caption.
            EXPECT_EQ(Popup.ExtCheck1()->text(), QStringLiteral("Spaltenweise"));
            Click(Popup.FraPatternFill1->RBSchraffur);
            EXPECT_TRUE(Turn->isEnabled());
            // The popup is closed first, so that the following click reaches the turn box and is
            // not spent on closing the popup. The preview is then grabbed with the hatch already
            // in place, and the turn is the one difference.
            ClickElsewhere(D, Box);
            const QImage Before = D->Preview->grab().toImage();
            Click(Turn);
            EXPECT_TRUE(S.Paint->Turned);
            EXPECT_NE(D->Preview->grab().toImage(), Before);
        }
        auto* Box = Named<TExpandBox>(Page, QStringLiteral("EBTPaFuellungV2"));
        OpenPaintBox(Box);
        // Only the second stone gets a colour list. The first keeps its turned hatch, so the
        // stored tile shows both cases side by side.
        Click(PatternFillPopup().FraPatternFill1->RBMehrfarbig);
        ClickElsewhere(D, Box);
        auto* Turn = Named<QCheckBox>(Page, QStringLiteral("CBTPaKippenV2"));
        EXPECT_FALSE(Turn->isEnabled());
        EXPECT_TRUE(Turn->isChecked());
        SaveScreenshot(D, QStringLiteral("fill-parquet-page-turned"));
        Shown = D->Preview->grab().toImage();
        Click(D->BtnOK);
    });
    const auto* Tiles = dynamic_cast<const TPatternTiles*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Tiles, nullptr);
    const auto* Parquet = dynamic_cast<const TPatternTileParkett*>(Tiles->Tile.get());
    ASSERT_NE(Parquet, nullptr);
    EXPECT_EQ(Parquet->GetOffsetMode(), 3);
    EXPECT_FALSE(Parquet->GetByRows());
    EXPECT_EQ(Parquet->V1Paint->Kind, pfHatch);
    EXPECT_TRUE(Parquet->V1Paint->Turned);
    EXPECT_EQ(Parquet->V2Paint->Kind, pfColors);
    // The mark is stored although a colour list does not use it; going back to a hatch would find
    // it again.
    EXPECT_TRUE(Parquet->V2Paint->Turned);
    // Compares with the field drawn from the stored pattern, which would show an offset or a turn
    // that was lost on the way.
    EXPECT_LT(DifferingShare(Shown, RenderField(Shown.size())), 0.02);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}

TEST_F(TFillDialogFixture, TheColourListOfAPaintIsEditedInThePicker)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptFlower]);
        auto* Box = D->findChild<TExpandBox*>(QStringLiteral("EBFlowerPental"));
        TFrmPatternFill& Popup = OpenPaintBox(Box);
        TFraPatternFill* F = Popup.FraPatternFill1;
        TPatternFill& Paint = *Working<TPatternFlower>(D, ptFlower).RingPaint;
        Click(F->RBMehrfarbig);
        EXPECT_EQ(Paint.Kind, pfColors);
        ASSERT_EQ(Paint.ColorCount(), 2);
        // The two starting colours are remembered and not written down, so the lists below can be
        // checked for their order whatever the defaults are.
        const ARGB First = Paint.GetListColor(0), Second = Paint.GetListColor(1);
        // Two colours are the least: no delete.
        EXPECT_FALSE(F->BtnColorDelete->isEnabled());
        // The chooser is awaited over the popup and not over the fill dialog, because the button
        // that opens it sits in the popup.
        ChooseRedNext(&Popup);
        Click(F->BtnColorAppend);
        ASSERT_EQ(Paint.ColorCount(), 3);
        EXPECT_EQ(Paint.GetListColor(2), 0xFFFF0000u);
        // The appended colour becomes the current column, so a following delete or insert would
        // refer to it.
        EXPECT_EQ(F->DGColors->Col(), 2);
        EXPECT_TRUE(F->BtnColorDelete->isEnabled());
        // Inserted at the current column, the first.
        QTest::mouseClick(F->DGColors->viewport(), Qt::LeftButton, Qt::NoModifier,
                          F->DGColors->CellRect(0, 1).center());
        // Row 0 holds the column numbers and row 1 the colours; the click on row 1 made column 0
        // current, and the colour box follows with that column's colour.
        EXPECT_EQ(F->DGColors->Col(), 0);
        EXPECT_EQ(F->CBCurrentColor->GetARGB(), First);
        ChooseRedNext(&Popup, false);
        Click(F->BtnColorInsert);
        // A cancelled chooser adds no colour when inserting. This differs from the stripes, where
        // cancelling still leaves a new stripe.
        EXPECT_EQ(Paint.ColorCount(), 3);
        ChooseRedNext(&Popup);
        Click(F->BtnColorInsert);
        // Red is put in front of the current column 0 and pushes the others to the right: red,
        // First, Second and the red appended before.
        EXPECT_EQ((std::vector<ARGB>{0xFFFF0000u, First, Second, 0xFFFF0000u}), Paint.Colors);
        // Column 2 dragged by its number onto column 0.
        QTest::mousePress(F->DGColors->viewport(), Qt::LeftButton, Qt::NoModifier,
                          F->DGColors->CellRect(2, 0).center());
        // Pressing on one number and releasing on another is enough for a move. Second leaves
        // column 2 for column 0, and the two colours in between shift right by one: Second, red,
        // First, red.
        QTest::mouseRelease(F->DGColors->viewport(), Qt::LeftButton, Qt::NoModifier,
                            F->DGColors->CellRect(0, 0).center());
        EXPECT_EQ((std::vector<ARGB>{Second, 0xFFFF0000u, First, 0xFFFF0000u}), Paint.Colors);
        // A double click on a colour opens the chooser for it.
        QTest::mouseClick(F->DGColors->viewport(), Qt::LeftButton, Qt::NoModifier,
                          F->DGColors->CellRect(2, 1).center());
        ChooseRedNext(&Popup);
        QTest::mouseDClick(F->DGColors->viewport(), Qt::LeftButton, Qt::NoModifier,
                           F->DGColors->CellRect(2, 1).center());
        // The chooser replaced First in column 2, so the list is Second and three times red.
        // Deleting the current column then leaves Second and two reds.
        EXPECT_EQ(Paint.GetListColor(2), 0xFFFF0000u);
        Click(F->BtnColorDelete);
        EXPECT_EQ((std::vector<ARGB>{Second, 0xFFFF0000u, 0xFFFF0000u}), Paint.Colors);
        Click(F->CBRandom);
        EXPECT_TRUE(Paint.RandomOrder);
        Click(Popup.ExtCheck1());
        ClickElsewhere(D, Box);
        Click(D->BtnOK);
    });
    const auto* Flower = dynamic_cast<const TPatternFlower*>(Feld->Fuellung->Pattern());
    ASSERT_NE(Flower, nullptr);
    EXPECT_EQ(Flower->RingPaint->Kind, pfColors);
    // Two colours at the start, two added and one deleted leave three.
    EXPECT_EQ(Flower->RingPaint->ColorCount(), 3);
    EXPECT_TRUE(Flower->RingPaint->RandomOrder);
    EXPECT_TRUE(Flower->EachOwnColour);
}

TEST_F(TFillDialogFixture, TheStarsPickerEnablesItsInnerOptionsByItsRules)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptStar]);
        auto* Box = D->findChild<TExpandBox*>(QStringLiteral("EBStarFill"));
        TFrmPatternFill& Popup = OpenPaintBox(Box);
        TFraPatternFill* F = Popup.FraPatternFill1;
        TPatternStar& Star = Working<TPatternStar>(D, ptStar);
        EXPECT_TRUE(F->PnExtColor->isVisible());
        EXPECT_EQ(F->LbExtColor->text(), QStringLiteral("Innere Farbe:"));
        EXPECT_TRUE(Popup.ExtCheck2()->isVisible());
        SaveScreenshot(&Popup, QStringLiteral("pattern-fill-popup-star"));
        // Steps: what is clicked, then whether "von innen heraus" and the
        // inner colour are enabled.
        const std::vector<std::tuple<QAbstractButton*, bool, bool>> Steps = {
            {F->RBMehrfarbig, false, false},
            {Popup.ExtCheck1(), true, true},
            {Popup.ExtCheck2(), true, false},
            {F->RBFarbe, false, false},
        };
        // The steps build on one another. A colour list alone enables neither option, painting
        // inside the shape enables both, painting from the inside takes the inner colour away
        // again, and a plain colour switches both off.
        for (const auto& [Button, Second, Colour] : Steps) {
            SCOPED_TRACE(Button->objectName().toStdString());
            Click(Button);
            EXPECT_EQ(Popup.ExtCheck2()->isEnabled(), Second);
            EXPECT_EQ(F->PnExtColor->isEnabled(), Colour);
        }
        // Both marks are still set although the last step disabled their options, so returning to
        // the colour list would bring them back.
        EXPECT_TRUE(Star.GradientInShape);
        EXPECT_TRUE(Star.FromInside);
        ClickElsewhere(D, Box);
    });
}

TEST_F(TFillDialogFixture, ThePickerOpensOnlyOnceAndSitsInsideTheScreen)
{
    Feld->Fuellung->Filled = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    InFillDialog([&](TDlgFuellung* D) {
        ClickTab(D->PCMuster, D->PatternPages[ptFlower]);
        auto* Box = D->findChild<TExpandBox*>(QStringLiteral("EBFlowerCenter"));
        OpenPaintBox(Box);
        // A click on the box's own button while it is open only closes it.
        WindowClick(Box->Button(), Box->Button()->rect().center());
        EXPECT_FALSE(PatternFillPopup().isVisible());
        EXPECT_FALSE(Box->Opened());
        // Near the right edge of the screen the popup ends where the box
        // ends; with room, it starts where the box starts.
        const QRect Screen = Box->screen()->geometry();
        for (int Left : {Screen.left() + 10, Screen.right() - 100}) {
            // Moves the dialog by the distance the box is away from its target. With the dialog at
            // 200, the box at 500 and a target of 10, the new position is 200 + 10 - 500 = -290.
            D->move(D->x() + Left - Box->mapToGlobal(QPoint(0, 0)).x(), D->y());
            // Lets the move take effect before the popup works out its place from the box's
            // position on the screen.
            QCoreApplication::processEvents();
            TFrmPatternFill& Popup = OpenPaintBox(Box);
            // The right place leaves about 100 pixels, less than the popup needs, so the right
            // edges have to meet. The - 1 is there because right() names the last pixel inside.
            if (Left > Screen.left() + 10)
                EXPECT_EQ(Popup.geometry().right(), Box->mapToGlobal(QPoint(Box->width() - 1, 0)).x());
            else
                EXPECT_EQ(Popup.geometry().left(), Box->mapToGlobal(QPoint(0, 0)).x());
            ClickElsewhere(D, Box);
        }
    });
}

// One outline box of an element page and the line style it edits.
struct TOutlineCase
{
    const char* Box;
    // Makes a fresh pattern for the field. The rays need it to be a function, as their pattern has
    // to be given a centre before its outline can be seen.
    std::function<std::unique_ptr<TPatternBasic>()> Make;
    // Finds the same line style in whichever pattern it is given: the prepared one, the dialog's
    // working copy and the stored result.
    std::function<TLineStyle&(TPatternBasic&)> Line;
};

TEST_F(TFillDialogFixture, EveryOutlineBoxEditsItsElementsLine)
{
    Feld->Fuellung->Filled = true;
    const auto Ring = [](auto Member) {
        // The return type has to be written out. Without it the lambda would return a copy of the
        // line style, and changes would not reach the pattern.
        return [Member](TPatternBasic& P) -> TLineStyle& { return static_cast<TPatternRing&>(P).*Member; };
    };
    const auto Flower = [] { return std::make_unique<TPatternFlower>(); };
    const auto Circles = [] { return std::make_unique<TPatternCircles>(); };
    const auto Rays = [] {
        // The rays' centre is drawn only with a size.
        auto P = std::make_unique<TPatternRays>();
        P->CentreSize = 0.3f;
        return P;
    };
    const std::vector<TOutlineCase> Cases = {
        {"LSBFlowerCenter", Flower, Ring(&TPatternRing::CentreLine)},
        {"LSBFlowerPental", Flower, Ring(&TPatternRing::RingLine)},
        {"LSBStarLine", [] { return std::make_unique<TPatternStar>(); },
         [](TPatternBasic& P) -> TLineStyle& { return static_cast<TPatternStar&>(P).Line; }},
        {"LSBCirclesInner", Circles, Ring(&TPatternRing::CentreLine)},
        {"LSBCirclesOuter", Circles, Ring(&TPatternRing::RingLine)},
        {"LSBRaysInnerLine", Rays,
         [](TPatternBasic& P) -> TLineStyle& { return static_cast<TPatternRays&>(P).CentreLine; }},
        {"LSBRaysRayLine", Rays,
         [](TPatternBasic& P) -> TLineStyle& { return static_cast<TPatternRays&>(P).RayLine; }},
    };
    for (const TOutlineCase& Case : Cases) {
        SCOPED_TRACE(Case.Box);
        // The field's pattern has this outline: dashed, 1.5 mm, green.
        std::unique_ptr<TPatternBasic> Stored = Case.Make();
        // A width of 15 units is 1.5 mm, which is what the width control is expected to show;
        // style 2 is what the list has to select.
        Case.Line(*Stored) = TLineStyle(0xFF00A000u, 15.0f, 2, true);
        Feld->Fuellung->SetPattern(Stored.get());
        const int Kind = Stored->Type;
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
        InFillDialog([&](TDlgFuellung* D) {
            ASSERT_EQ(D->PCMuster->currentWidget(), D->PatternPages[Kind]);
            auto* Box = D->PatternPages[Kind]->findChild<TLineStyleBox*>(QString::fromLatin1(Case.Box));
            ASSERT_NE(Box, nullptr);
            ASSERT_TRUE(Box->isVisible());
            // Cuts the three letters "LSB" off the box's name and puts "Lb" in front: LSBStarLine
            // belongs to the label LbStarLine.
            EXPECT_EQ(Named<QLabel>(Box->parentWidget(), QStringLiteral("Lb") + QString::fromLatin1(Case.Box).mid(3))
                          ->text(),
                      QStringLiteral("Umrahmung:"));
            TLineStyle& Line = Case.Line(*D->WorkingPattern(Kind));
            EXPECT_EQ(Box->List()->GetSelectedObject(), 2);
            EXPECT_DOUBLE_EQ(Box->UpDown()->Position(), 1.5);

            // Another style from the list, a wider line, a red colour: each
            // reaches the pattern and the preview at once.
            QImage Shown = D->Preview->grab().toImage();
            // Two items further down means two styles further, from 2 to 4.
            ChooseItem(Box->List(), Box->List()->currentIndex() + 2);
            EXPECT_EQ(Line.LineStyle, 4);
            EXPECT_NE(D->Preview->grab().toImage(), Shown);
            Shown = D->Preview->grab().toImage();
            QTest::mousePress(Box->UpDown()->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
            // One press and release is one step of 0.1 mm, so the width goes from 15 to 16 units.
            QTest::mouseRelease(Box->UpDown()->UpButton(), Qt::LeftButton, {}, QPoint(3, 3));
            EXPECT_FLOAT_EQ(Line.Width, 16.0f);
            EXPECT_NE(D->Preview->grab().toImage(), Shown);
            Shown = D->Preview->grab().toImage();
            ChooseRedNext(D);
            Click(Box->Button());
            // Waits until the chooser has gone and the fill dialog is the active modal window
            // again, so the colour is set and the next keys go to the right window.
            RunEventsUntil([&] { return QApplication::activeModalWidget() == D; });
            EXPECT_EQ(Line.Color, 0xFFFF0000u);
            EXPECT_NE(D->Preview->grab().toImage(), Shown);
            // "(Keine)" hides the line; a style shows it again as it was.
            ChooseItem(Box->List(), 0);
            EXPECT_FALSE(Line.Visible);
            EXPECT_FALSE(Box->Button()->isEnabled());
            // Item 0 is "(Keine)", so style 4 sits at item 5. The keys pass the styles before it
            // on the way, and the last one chosen is the one that counts.
            ChooseItem(Box->List(), 5);
            EXPECT_TRUE(Line.Visible);
            Click(D->BtnOK);
        });
        // "OK" takes the outline into the field.
        ASSERT_EQ(Feld->Fuellung->Pattern()->Type, Kind);
        // Read from the field after the dialog has closed: colour and width must have outlasted
        // the time the line was hidden.
        const TLineStyle& Kept = Case.Line(*Feld->Fuellung->Pattern());
        EXPECT_TRUE(Kept.Visible);
        EXPECT_EQ(Kept.Color, 0xFFFF0000u);
        EXPECT_FLOAT_EQ(Kept.Width, 16.0f);
        EXPECT_EQ(Kept.LineStyle, 4);
    }
}
