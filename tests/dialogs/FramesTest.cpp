// The shared frames in the area field's dialog on a real area field, driven
// by clicks and keys: position and size, shadow, outline and the compact
// fill frame; and screenshots of the button bar and each page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/CheckPageControl.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/Panels.h"
#include "controls/TImgButton.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraMultiLine.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TBlaetterPool.h"
#include "document/TFeldFlaeche.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

struct TFramesFixture : ::testing::Test, TAreaFieldScene
{
    std::unique_ptr<TDlgFeldFlaeche> Dialog = std::make_unique<TDlgFeldFlaeche>(&Main);

    TFraLageGroesse* Lage() const { return Dialog->FraLageGroesse; }
    // Chooses an entry of a combo box with the keyboard, as a user does.
    static void ChooseItem(QComboBox* Box, int Index)
    {
        Box->setFocus();
        const int Steps = Index - Box->currentIndex();
        for (int I = 0; I < std::abs(Steps); ++I)
            QTest::keyClick(Box, Steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(Box->currentIndex(), Index);
    }
    // Clicks the check box on the tab of Page.
    static void ClickTabCheck(TCheckPageControl* Control, TCheckTabSheet* Page)
    {
        QTest::mouseClick(Control, Qt::LeftButton, Qt::NoModifier,
                          Control->CheckBoxRect(Page->TabIndexOfPage()).center());
    }
    // Types a refused value and answers the message; its text.
    QString RefusedMessage(TCustomInput* Input, const QString& Value)
    {
        QString Text;
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            Text = M->windowTitle() + QLatin1Char('|') + MessageWindowText(M);
            M->accept();
        });
        TypeInto(Input, Value);
        RunEventsUntil([&] { return !Text.isEmpty(); });
        return Text;
    }
};

} // namespace

TEST_F(TFramesFixture, AnotherAnchorKeepsTheFieldInPlaceAndFixesTheWidth)
{
    const float LeftBefore = Feld->GetLeft();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 2);
    const QRectF Content = Area->GetContentRect();
    Lage()->RBAutoBreite->click();
    EXPECT_TRUE(Feld->AutoBreite);
    // Automatic: centred, the content width shown in the disabled input.
    EXPECT_EQ(Lage()->CBRelHPos->currentText(), QStringLiteral("von der Mitte der Rand-Markierung"));
    EXPECT_EQ(Lage()->FIPosX->Value(), 0.0);
    EXPECT_NEAR(Lage()->FIWidth->Value(), Content.width() / 10, 0.05);
    EXPECT_FALSE(Lage()->PnWidth->isEnabled());
    // A centred offset may reach half the area's width.
    EXPECT_NEAR(Lage()->FIPosX->Max(), Area->GetRect().width() / 20, 0.05);

    // Back to "from the left margin", then the right: the field stays.
    Click(Dialog->FraDlgButtons->BtnReset);
    ASSERT_FALSE(Feld->AutoBreite);
    ChooseItem(Lage()->CBRelHPos, 2);
    EXPECT_EQ(Feld->RelHPos, faGegen);
    EXPECT_NEAR(Feld->GetLeft(), LeftBefore, 0.5);
    EXPECT_NEAR(Lage()->FIPosX->Value() * 10, Content.right() - 300 - LeftBefore, 0.5);
    EXPECT_TRUE(Lage()->RBFesteBreite->isChecked());
    EXPECT_NEAR(Lage()->FIPosX->Max(), Area->GetRect().width() / 10, 0.05);

    // A non-zero offset typed while the width is automatic fixes the width.
    Lage()->RBAutoBreite->click();
    TypeInto(Lage()->FIPosX, QStringLiteral("5"));
    EXPECT_TRUE(Lage()->RBFesteBreite->isChecked());
    EXPECT_FALSE(Feld->AutoBreite);
    EXPECT_EQ(Feld->PosX, 50.0f);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
}

TEST_F(TFramesFixture, PositionFrameHeightFollowsTheHostAndSizesCanBeLocked)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 2);
    // Two areas on the page: the area can be chosen.
    EXPECT_TRUE(Lage()->CBBereich->isEnabled());
    Lage()->SetHeightEnabled(false);
    Lage()->RBAutoBreite->click();
    EXPECT_TRUE(Lage()->RBAutoHoehe->isChecked());
    const QRectF Content = Area->GetContentRect();
    const double Smaller = std::min(Content.width(), Content.height()) / 10;
    EXPECT_NEAR(Lage()->FIWidth->Value(), Smaller, 0.05);
    EXPECT_NEAR(Lage()->FIHeight->Value(), Smaller, 0.05);
    Lage()->RBFesteBreite->click();
    EXPECT_TRUE(Lage()->RBFesteHoehe->isChecked());
    Lage()->SetHeightEnabled(true);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));

    // Locked sizes: the four buttons are off, the inputs follow the flags.
    TFraLageGroesse Frame;
    Feld->AutoHoehe = true;
    Frame.LoadFromField(Feld.get(), true);
    for (QRadioButton* B : {Frame.RBAutoBreite, Frame.RBFesteBreite, Frame.RBAutoHoehe, Frame.RBFesteHoehe})
        EXPECT_FALSE(B->isEnabled()) << B->objectName().toStdString();
    EXPECT_TRUE(Frame.PnWidth->isEnabled());
    EXPECT_FALSE(Frame.PnHeight->isEnabled());

    // A page with one area: the area cannot be changed.
    Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(0)));
    TFeldFlaeche Label(Doc.Layout().GetSeite(0)->GetBereich(0), nullptr, 0, 0);
    Frame.LoadFromField(&Label, false);
    EXPECT_FALSE(Frame.CBBereich->isEnabled());
}

TEST_F(TFramesFixture, MarginsWiderThanTheAreaLeaveAnEmptyContentNotAnInvertedOne)
{
    // 30 mm on each side of a 6 mm spine.
    TLayoutBereich* Spine = Doc.Layout().GetSeite(2)->GetBereich(0);
    Spine->SetRect(true, 0, 0, 60, 1200);
    Spine->ResetDrawRect();
    Spine->MarginLeft = Spine->MarginRight = 300;
    const QRectF Content = Spine->GetContentRect();
    EXPECT_EQ(Content.width(), 0.0);
    EXPECT_NEAR(Content.left(), 30.0, 0.001);
    EXPECT_GE(Content.left(), Spine->GetDrawRect().left());
    EXPECT_LE(Content.right(), Spine->GetDrawRect().right());
    // Margins that fit stay as they are.
    Spine->MarginLeft = Spine->MarginRight = 10;
    EXPECT_EQ(Spine->GetContentRect(), QRectF(10, Spine->GetDrawRect().top() + Spine->MarginTop, 40,
                                              Spine->GetContentRect().height()));

    Spine->MarginLeft = Spine->MarginRight = 300;
    TFeldFlaeche OnSpine(Spine, nullptr, 0, 0);
    TFraLageGroesse Frame;
    Frame.LoadFromField(&OnSpine, false);
    Frame.ComputeAutoSize();
    EXPECT_EQ(Frame.AutoWidth(), 0.0f);
}

TEST_F(TFramesFixture, ShadowKindsEnableTheirSettingsAndWidthsOutOfRangeAreReported)
{
    Feld->Schatten.Kind = 0;
    Feld->Schatten.Size = 25;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 1);
    TFraSchatten* S = Dialog->FraSchatten;
    // Loading reports nothing.
    EXPECT_EQ(View.Repaints, 0);
    EXPECT_FALSE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    EXPECT_FALSE(S->GBSchattenArt->isEnabled());
    EXPECT_TRUE(S->CBSchattenArt->isEnabled());

    const struct
    {
        int Kind;
        bool Shadow, Glow, Fade;
    } Cases[] = {{2, false, true, false}, {1, true, false, false}, {3, false, false, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Kind);
        ChooseItem(S->CBSchattenArt, C.Kind);
        EXPECT_EQ(Feld->Schatten.Kind, C.Kind);
        EXPECT_TRUE(S->FIBreite->isEnabled());
        EXPECT_EQ(S->BtnSchattenUR->isEnabled(), C.Shadow);
        EXPECT_EQ(S->CBHarterSchatten->isEnabled(), C.Shadow);
        EXPECT_EQ(S->CBGluehFarbe->isEnabled(), C.Glow);
        EXPECT_EQ(S->CBVerlaufFarbe->isEnabled(), C.Fade);
    }
    ChooseItem(S->CBSchattenArt, 1);
    Click(S->BtnSchattenOL);
    EXPECT_EQ(Feld->Schatten.Direction, 2);
    Click(S->CBHarterSchatten);
    EXPECT_TRUE(Feld->Schatten.HardShadow);
    TypeInto(S->FIBreite, QStringLiteral("4,5"));
    EXPECT_EQ(Feld->Schatten.Size, 45.0f);
    // Kind 0 keeps the settings for later.
    ChooseItem(S->CBSchattenArt, 0);
    EXPECT_EQ(Feld->Schatten.Size, 45.0f);
    EXPECT_EQ(Feld->Schatten.Direction, 2);
    ChooseItem(S->CBSchattenArt, 1);

    // 0.1 mm and 60 mm are refused with the range message.
    for (const char* Value : {"0,1", "60"}) {
        const QString Text = RefusedMessage(S->FIBreite, QString::fromLatin1(Value));
        EXPECT_TRUE(Text.startsWith(QStringLiteral("Fehlerhafter Wert!|"))) << Text.toStdString();
        EXPECT_TRUE(Text.contains(Decimal(QStringLiteral("zwischen 0,2 und 50,0 liegen!")))) << Text.toStdString();
        EXPECT_EQ(Feld->Schatten.Size, 45.0f);
    }
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(Feld->Schatten.Kind, 0);
}

TEST_F(TFramesFixture, OutlinePagesStripesAndFlag)
{
    Feld->LinieAn = true;
    Feld->Linie->LineStyle = 0;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraRahmen3* R = Dialog->FraRahmen;
    // A solid line has no gaps to fill; a dashed one has.
    EXPECT_FALSE(R->Inverse.Page->TabVisible());
    ChooseItem(R->CBDashStyle, 2);
    EXPECT_EQ(Feld->Linie->LineStyle, 2);
    EXPECT_TRUE(R->Inverse.Page->TabVisible());
    R->CPCRahmen->SetActivePage(R->Inverse.Page);
    ChooseItem(R->CBDashStyle, 0);
    EXPECT_FALSE(R->Inverse.Page->TabVisible());
    EXPECT_EQ(R->CPCRahmen->ActivePage(), R->Fuellung.Page);

    // The hatch kind of the gap fill is its own.
    ChooseItem(R->CBDashStyle, 1);
    R->CPCRahmen->SetActivePage(R->Inverse.Page);
    ClickTabCheck(R->CPCRahmen, R->Inverse.Page);
    EXPECT_TRUE(R->Inverse.Page->Checked());
    Click(R->Inverse.RBSchraffur);
    EXPECT_EQ(Feld->Linie->GapFill->Kind, fkHatch);
    EXPECT_TRUE(Feld->Linie->GapFill->Filled);
    EXPECT_EQ(Feld->Linie->LineFill->Kind, fkBlending);

    // Stripes: one default stripe, then two copies added.
    R->CPCRahmen->SetActivePage(R->TSMultiLines);
    ClickTabCheck(R->CPCRahmen, R->TSMultiLines);
    EXPECT_TRUE(Feld->Linie->Compound);
    ASSERT_EQ(R->Rows().size(), 1u);
    EXPECT_FALSE(R->Rows()[0]->BtnDelete->isEnabled());
    Click(R->ImgButton1);
    ASSERT_EQ(R->Rows().size(), 2u);
    EXPECT_FALSE(R->Rows()[0]->BtnMoveUp->isEnabled());
    EXPECT_TRUE(R->Rows()[0]->BtnMoveDown->isEnabled());
    EXPECT_TRUE(R->Rows()[1]->BtnMoveUp->isEnabled());
    EXPECT_FALSE(R->Rows()[1]->BtnMoveDown->isEnabled());
    Click(R->ImgButton1);
    ASSERT_EQ(Feld->Linie->Stripes->Count(), 3);
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Feld->Linie->Stripes->GetItem(I)->GetColor(), 0xFF0000FFu);
        EXPECT_FLOAT_EQ(Feld->Linie->Stripes->GetItem(I)->GetPosition(), 0.4f);
        EXPECT_FLOAT_EQ(Feld->Linie->Stripes->GetItem(I)->GetWidth(), 0.2f);
    }
    // Widths of 5 % and 95 % are refused, a position of 100 % is taken.
    for (const char* Value : {"5", "95"}) {
        const QString Text = RefusedMessage(R->Rows()[1]->IILineWidth, QString::fromLatin1(Value));
        EXPECT_TRUE(Text.contains(QStringLiteral("zwischen 10 und 90 liegen!"))) << Text.toStdString();
    }
    TypeInto(R->Rows()[1]->IILineWidth, QStringLiteral("20"));
    TypeInto(R->Rows()[1]->IILinePos, QStringLiteral("100"));
    EXPECT_FLOAT_EQ(Feld->Linie->Stripes->GetItem(1)->GetPosition(), 1.0f);
    Click(R->Rows()[1]->BtnMoveDown);
    EXPECT_FLOAT_EQ(Feld->Linie->Stripes->GetItem(2)->GetPosition(), 1.0f);
    Click(R->Rows()[0]->BtnDelete);
    QApplication::processEvents();
    EXPECT_EQ(Feld->Linie->Stripes->Count(), 2);
    EXPECT_EQ(R->Rows().size(), 2u);

    // The line width: refused out of range, taken inside.
    const QString Text = RefusedMessage(R->FIDicke, QStringLiteral("25"));
    EXPECT_TRUE(Text.contains(Decimal(QStringLiteral("zwischen 0,1 und 20,0 liegen!")))) << Text.toStdString();
    TypeInto(R->FIDicke, QStringLiteral("1,5"));
    EXPECT_EQ(Feld->Linie->Width, 15.0f);

    // "Rahmen:" off changes only the field's flag.
    R->CPRahmen->CheckBox()->click();
    EXPECT_FALSE(Feld->LinieAn);
    EXPECT_EQ(Feld->Linie->Width, 15.0f);
    EXPECT_EQ(Feld->Linie->Stripes->Count(), 2);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_TRUE(Feld->LinieAn);
    EXPECT_EQ(Feld->Linie->Stripes->Count(), 1);
}

TEST_F(TFramesFixture, AddingALineToAnEmptyStripeListTakesTheDefaultStripe)
{
    // A line description without stripes, as a document may bring it.
    Feld->LinieAn = true;
    Feld->Linie->Compound = true;
    Feld->Linie->Stripes->Clear();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraRahmen3* R = Dialog->FraRahmen;
    R->CPCRahmen->SetActivePage(R->TSMultiLines);
    EXPECT_TRUE(R->Rows().empty());
    Click(R->ImgButton1);
    ASSERT_EQ(Feld->Linie->Stripes->Count(), 1);
    ASSERT_EQ(R->Rows().size(), 1u);
    const TMultiLineInfos Defaults;
    EXPECT_EQ(Feld->Linie->Stripes->GetItem(0)->GetColor(), Defaults.GetItem(0)->GetColor());
    EXPECT_FLOAT_EQ(Feld->Linie->Stripes->GetItem(0)->GetPosition(), Defaults.GetItem(0)->GetPosition());
    EXPECT_FLOAT_EQ(Feld->Linie->Stripes->GetItem(0)->GetWidth(), Defaults.GetItem(0)->GetWidth());
    // Then copies of the last one.
    Click(R->ImgButton1);
    EXPECT_EQ(Feld->Linie->Stripes->Count(), 2);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(Feld->Linie->Stripes->Count(), 0);
}

TEST_F(TFramesFixture, FillFrameOpensTheFillDialogAndCancellingChangesNothing)
{
    Feld->Fuellung->Filled = true;
    Feld->Fuellung->SetSolidColor(0xFF00FF00u);
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraFuellung3* F = Dialog->FraFuellung;
    int Changes = 0;
    const auto Host = F->OnChange;
    F->OnChange = [&](QObject* S) {
        ++Changes;
        Host(S);
    };
    // Cancelled: neither the fill nor the host hear of it.
    WhenShownOver(Dialog.get(), [](QDialog* D) { D->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click(); });
    Click(F->BtnFuellung);
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(FeldRecord(*Feld), Before);
    // A double click on the preview opens it as well; confirmed, it reports.
    WhenShownOver(Dialog.get(), [](QDialog* D) {
        QWidget* Layer = D->findChild<QWidget*>(QStringLiteral("FraBGFuellung"));
        Layer->findChild<QRadioButton*>(QStringLiteral("RBFarbe"))->click();
        auto* Blend = Layer->findChild<TColorBlend*>(QStringLiteral("CBFarbe"));
        Blend->LoadBlend(0xFFFF0000u, 0xFF0000FFu, bfHorz);
        // A new mode, chosen with the keyboard, stores the colours.
        Blend->List()->setFocus();
        QTest::keyClick(Blend->List(), Qt::Key_Down);
        D->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
    });
    QTest::mouseDClick(F->PBPreview, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    EXPECT_EQ(Changes, 1);
    const auto* Layer = dynamic_cast<const TFillBlending*>(Feld->Fuellung->FirstLayer());
    ASSERT_NE(Layer, nullptr);
    EXPECT_EQ(Layer->Blend.Color1, 0xFFFF0000u);
    EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TFramesFixture, FillFrameStoresOrDiscardsTheCopyOfAnAreaFill)
{
    TFillInfo* Own = &Area->GetFill();
    const bool Filled = Own->Filled;
    TFraFuellung3 Frame;
    Frame.LoadFillCopy(CloneFillInfo(*Own), Area);
    Frame.CPFuellung->CheckBox()->click();
    Frame.DiscardFill();
    EXPECT_EQ(&Area->GetFill(), Own);
    EXPECT_EQ(Own->Filled, Filled);
    Frame.LoadFillCopy(CloneFillInfo(*Own), Area);
    TFillInfo* Copy = Frame.Fill();
    Frame.CPFuellung->CheckBox()->click();
    Frame.StoreFill(*Area);
    EXPECT_EQ(&Area->GetFill(), Copy);
    EXPECT_EQ(Area->GetFill().Filled, !Filled);
    EXPECT_EQ(Frame.Fill(), nullptr);
}

// Pictures of the dialog's pages and its button bar, for looking at; into
// the folder MV_SCREENSHOT_DIR names.
TEST_F(TFramesFixture, Screenshots)
{
    Feld->LinieAn = true;
    Feld->Linie->LineStyle = 1;
    Feld->Schatten.Kind = 1;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    const char* Names[] = {"flaeche-rahmen-fuellung", "flaeche-schatten", "flaeche-lage-groesse"};
    for (int Page = 0; Page < 3; ++Page) {
        Dialog->SelectPage(Page);
        QApplication::processEvents();
        ASSERT_EQ(Dialog->PageControl1->currentIndex(), Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
    ExpectShotShows(SaveScreenshot(Dialog.get(), QStringLiteral("dialog-buttonbar")), Dialog.get(),
                    Dialog->FraDlgButtons, QStringLiteral("dialog-buttonbar"));
}
