// The form field's dialog on a real form field: every setting of every
// kind's parameter page reaches the field and "Verwerfen" gives it back
// byte for byte; the kind chooses the parameter page with its captions and
// limits; equal sides make the field square and lock its height; the
// diagonal stripe offers no circular, path or shape-filling text; a field
// outside any area opens without its position page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldForm.h"
#include "text/TTextInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

// GoogleTest builds a new fixture for each test, so a changed field or dialog never carries over
// into the next one.
struct TFormDialogFixture : ::testing::Test
{
    // The order of these members matters: they are destroyed from the last to the first, so the
    // dialog and the field go before the scene whose Main and Area they were built with.
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldForm> Feld;
    std::unique_ptr<TDlgFeldForm> Dialog;

    void SetUp() override
    {
        Feld = std::make_unique<TFeldForm>(Scene.Area, nullptr, 0, 0);
        // The model counts in tenths of the unit the dialog shows: a side of 400 reads as 40.0
        // there. The two sides differ, so making them equal is a visible change.
        PlaceField(*Feld, 400, 250);
        Feld->SetText(QStringLiteral("Form"));
        Feld->IsNew = false;
        Dialog = std::make_unique<TDlgFeldForm>(&Scene.Main);
    }
};

using TFormCase = TPageCase<TDlgFeldForm, TFeldForm>;

} // namespace

TEST_F(TFormDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldForm;
    using F = const TFeldForm&;
    // Makes the step that picks form kind K. K is captured by value because the step runs long
    // after this call has returned, and the kind constant itself serves as the combo box item.
    const auto Kind = [](int K) { return [K](D& Dlg) { ChooseComboItem(Dlg.CBFormType, K); }; };
    // Joins two steps into one, in order: the kind has to be chosen before its own parameters are
    // edited. Both are captured as copies because the parameters are gone when the joined step
    // runs.
    const auto Then = [](std::function<void(D&)> First, std::function<void(D&)> Second) {
        return [First, Second](D& Dlg) {
            First(Dlg);
            Second(Dlg);
        };
    };
    const auto Rounded = Kind(fkAbgerundet);
    // Each row gives a name, the page to work on, the edit and the check on the field. Typed
    // lengths use a decimal comma and land in tenths, rounded: "2,46" becomes 25, where cutting
    // off would give 24. Percentages are stored unscaled, and 150 ends at the cap of 100.
    const std::vector<TFormCase> Cases = {
        {"kind", D::pgFormInfos, Kind(fkEllipse), [](F f) { return f.FormKind == fkEllipse; }},
        {"equal sides", D::pgFormInfos, [](D& Dlg) { Click(Dlg.CBGleichseitig); },
         [](F f) { return f.KeepSquare && f.Height == f.Width; }},
        {"corner top left", D::pgFormInfos, Then(Rounded, [](D& Dlg) { Click(Dlg.CBEckeOL); }),
         [](F f) { return !f.CornerTL && f.CornerTR; }},
        {"corner bottom right", D::pgFormInfos, Then(Rounded, [](D& Dlg) { Click(Dlg.CBEckeUR); }),
         [](F f) { return !f.CornerBR; }},
        {"uniform rounding", D::pgFormInfos, Then(Rounded, [](D& Dlg) { TypeInto(Dlg.FIRundungG, QStringLiteral("2,46")); }),
         [](F f) { return f.Rounding == 25; }},
        {"separate rounding", D::pgFormInfos, Then(Rounded, [](D& Dlg) {
             // The click clears EqualRounding before the two values are typed. They differ, 3 to
             // 30 and 1,5 to 15, so that mixing up RoundingH and RoundingV would fail the check.
             Click(Dlg.RBRundungU);
             TypeInto(Dlg.FIRundungH, QStringLiteral("3"));
             TypeInto(Dlg.FIRundungV, QStringLiteral("1,5"));
         }),
         [](F f) { return !f.EqualRounding && f.RoundingH == 30 && f.RoundingV == 15; }},
        {"corners", D::pgFormInfos, Then(Kind(fkPolygon), [](D& Dlg) { TypeInto(Dlg.IIEcken, QStringLiteral("7")); }),
         [](F f) { return f.CornerCount == 7; }},
        {"turn", D::pgFormInfos, Then(Kind(fkStern), [](D& Dlg) { TypeInto(Dlg.IIDrehung, QStringLiteral("-45")); }),
         [](F f) { return f.Rotation == -45; }},
        {"sharpness", D::pgFormInfos,
         Then(Kind(fkSternPolygon), [](D& Dlg) { TypeInto(Dlg.IISchaerfe, QStringLiteral("80")); }),
         [](F f) { return f.Sharpness == 80; }},
        {"relative indentation", D::pgFormInfos,
         Then(Kind(fkKreuzEckig), [](D& Dlg) { TypeInto(Dlg.IIKrRelativ, QStringLiteral("30")); }),
         [](F f) { return f.Percent == 30; }},
        {"fixed indentation", D::pgFormInfos, Then(Kind(fkKreuzRund), [](D& Dlg) {
             // The fixed indentation has no member of its own: it is stored in Rounding, which the
             // rounded form uses for its corners, so 4 becomes 40. The relative one goes to
             // Percent.
             Click(Dlg.RBKrFest);
             TypeInto(Dlg.FIKrFest, QStringLiteral("4"));
         }),
         [](F f) { return !f.IndentRelative && f.Rounding == 40; }},
        {"side length capped at 100 %", D::pgFormInfos,
         Then(Kind(fkParallelogramm), [](D& Dlg) { TypeInto(Dlg.IIRelBasis, QStringLiteral("150")); }),
         [](F f) { return f.Percent == 100; }},
        {"trapezoid turned", D::pgFormInfos, Then(Kind(fkTrapez), [](D& Dlg) { Click(Dlg.RBDeg180); }),
         [](F f) { return f.Rotation == 180; }},
        {"panel frame width", D::pgFormInfos,
         Then(Kind(fkTafelErhoeht), [](D& Dlg) { TypeInto(Dlg.FIRahmenBreite, QStringLiteral("2,46")); }),
         [](F f) { return f.BevelWidth == 25.0f; }},
        {"panel colours as given", D::pgFormInfos, Then(Kind(fkTafelVertieft), [](D& Dlg) {
             // The panel colours are stored without alpha and with blue in the high byte, so blue
             // reads 0xFF0000 here.
             Click(Dlg.RBRaAngabe);
             ChooseBlue(Dlg.CBRahmenHell);
             ChooseBlue(Dlg.CBRahmenDunkel);
         }),
         [](F f) { return !f.BevelAuto && f.LightColour == 0xFF0000u && f.DarkColour == 0xFF0000u; }},
        {"panel lines", D::pgFormInfos, Then(Kind(fkTafelErhoeht), [](D& Dlg) {
             Click(Dlg.CPTafelLinien);
             TypeInto(Dlg.FITLDicke, QStringLiteral("1,5"));
             AnswerColour(Dlg.CBTLFarbe, 0x00FF00, 0x80);
             ChooseComboItem(Dlg.CBTLStil, 3);
         }),
         [](F f) {
             // Unlike the panel colours, the line colour carries its alpha in the top byte: 0x80
             // with 0x00FF00 gives 0x8000FF00.
             return f.EdgeLines && f.EdgeLineWidth == 15.0f && f.EdgeLineColour == 0x8000FF00u && f.EdgeLineStyle == 3;
         }},
        {"stripe", D::pgFormInfos, Then(Kind(fkStreifen), [](D& Dlg) {
             // 120 is above the limit on purpose; the field must end up with 100.
             TypeInto(Dlg.IIDStrHoehe, QStringLiteral("120"));
             Click(Dlg.RBDStrObenLinks);
         }),
         [](F f) { return f.StripeHeight == 100 && f.StripePosition == 0; }},
        {"text", D::pgFormInfos,
         [](D& Dlg) {
             // The End key puts the caret behind the "Form" from SetUp; the expected text depends
             // on the typed part being appended there.
             Dlg.FraText->MmText->setFocus();
             QTest::keyClick(Dlg.FraText->MmText, Qt::Key_End);
             QTest::keyClicks(Dlg.FraText->MmText, QStringLiteral(" 2026"));
         },
         [](F f) { return f.Text == QStringLiteral("Form 2026"); }},
        {"own font", D::pgSchrift, [](D& Dlg) { Click(Dlg.FraSchrift->RBFontDefined); },
         [](F f) { return !f.BereichsSchrift; }},
        {"layout", D::pgTextFormat, [](D& Dlg) { Click(Dlg.FraTextInfos->RBRichtung[tlmTopToBottom]); },
         [](F f) { return f.TextInfo->LayoutMode == tlmTopToBottom; }},
        {"fill stays upright", D::pgRahmenFuellung, [](D& Dlg) { Click(Dlg.CBMitDrehen); },
         [](F f) { return !f.MitDrehen; }},
        {"width", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("61")); },
         [](F f) { return f.Width == 610.0f; }},
    };
    // One field and one dialog serve the whole table, so no row may build on an earlier one: a row
    // that needs a certain kind chooses it itself.
    ExpectEachChangeThenDiscard(*Dialog, *Feld, Scene.View, Cases);
}

TEST_F(TFormDialogFixture, TheKindChoosesItsParameterPageWithItsCaptionsAndLimits)
{
    Feld->FormKind = fkStern;
    // Six lies within the limits of both kinds that share this page, at least 5 for the star and
    // at least 3 for the polygon.
    Feld->CornerCount = 6;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_EQ(Dialog->NBArt->currentIndex(), int(TDlgFeldForm::nbPolygon));
    EXPECT_EQ(Dialog->LbEcken->text(), QStringLiteral("Anzahl der Spitzen:"));
    EXPECT_EQ(Dialog->IIEcken->Min(), 5);
    EXPECT_EQ(Dialog->HelpContext(), 36);
    ChooseComboItem(Dialog->CBFormType, fkPolygon);
    EXPECT_EQ(Dialog->LbEcken->text(), QStringLiteral("Anzahl der Ecken:"));
    EXPECT_EQ(Dialog->IIEcken->Min(), 3);
    EXPECT_FALSE(Dialog->PnSchaerfe->isVisible());
    ChooseComboItem(Dialog->CBFormType, fkAchteck);
    EXPECT_EQ(Dialog->NBArt->currentIndex(), int(TDlgFeldForm::nbSimply));
    EXPECT_EQ(Dialog->GBEcken->title(), QStringLiteral("Abflachung an den Ecken:"));
    EXPECT_EQ(Dialog->HelpContext(), 14);
    ChooseComboItem(Dialog->CBFormType, fkOval);
    EXPECT_FALSE(Dialog->GBEcken->isVisible());
    // Open lives until the end of the test, so its session is ended by hand before the same dialog
    // is opened again below.
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));

    // Stored values beyond what the inputs offer show as their caps; a
    // turn of 300° shows as "-90°".
    Feld->FormKind = fkKreuzKonkav;
    Feld->Percent = 60;
    {
        TOpenFeldDialog Cross(*Dialog, Feld.get(), &Scene.View, 0);
        EXPECT_EQ(Dialog->IIKrRelativ->Value(), 45);
        // Showing the cap of 45 must not write it back: merely opening the dialog would otherwise
        // change the stored 60.
        EXPECT_EQ(Feld->Percent, 60);
    }
    Feld->FormKind = fkParallelogramm;
    Feld->Rotation = 300;
    TOpenFeldDialog Turned(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_TRUE(Dialog->RBDeg270->isChecked());
    Click(Dialog->RBDeg90);
    // Checked while the dialog is still open: the click writes into the field at once, without
    // waiting for the dialog to be accepted.
    EXPECT_EQ(Feld->Rotation, 90);
}

TEST_F(TFormDialogFixture, EqualSidesMakeTheFieldSquareAndLockItsHeight)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    Click(Dialog->CBGleichseitig);
    // The width wins: 400 by 250 becomes 400 by 400, not 250 by 250.
    EXPECT_EQ(Feld->Height, 400.0f);
    ShowPage(*Dialog, TDlgFeldForm::pgLageGroesse);
    EXPECT_FALSE(Dialog->FraLageGroesse->PnHeight->isEnabled());
    EXPECT_DOUBLE_EQ(Dialog->FraLageGroesse->FIHeight->Value(), 40.0);
    ShowPage(*Dialog, TDlgFeldForm::pgFormInfos);
    // The check box is not clicked again here, so the lock on the height must depend on the kind
    // as well as on that box.
    ChooseComboItem(Dialog->CBFormType, fkStern);
    ShowPage(*Dialog, TDlgFeldForm::pgLageGroesse);
    EXPECT_TRUE(Dialog->FraLageGroesse->PnHeight->isEnabled());
}

TEST_F(TFormDialogFixture, TheDiagonalStripeOffersNoCircularPathOrShapeFillingText)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    ChooseComboItem(Dialog->CBFormType, fkStreifen);
    TFraTextInfos* Layout = Dialog->FraTextInfos;
    for (int Mode : {tlmArc, tlmPath, tlmFillShape}) {
        EXPECT_FALSE(Layout->RBRichtung[Mode]->isEnabled()) << Mode;
        // A fresh string for each mode, so that a hint left from the previous one cannot pass the
        // check.
        QString Hint;
        // Calls the hint handler directly instead of hovering over the button; it returns its text
        // through the last argument.
        Layout->OnHintText(Layout, Layout->RBRichtung[Mode], Hint);
        EXPECT_EQ(Hint, QStringLiteral("Option ist bei der Form\n\"Digonaler Streifen\" nicht verfügbar!"));
    }
    ChooseComboItem(Dialog->CBFormType, fkTrapez);
    EXPECT_TRUE(Layout->RBRichtung[tlmArc]->isEnabled());
}

TEST_F(TFormDialogFixture, AFieldOutsideAnyAreaOpensWithoutThePositionPage)
{
    TFeldForm Loose(nullptr, nullptr, 0, 0);
    Loose.IsNew = false;
    {
        TOpenFeldDialog Open(*Dialog, &Loose, &Scene.View, TDlgFeldForm::pgLageGroesse);
        // The position page was asked for, but its tab is hidden for this field, so the dialog
        // falls back to the first page.
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(TDlgFeldForm::pgLageGroesse));
    }
    // The same dialog now gets a field inside an area, which shows that the hidden tab comes back
    // and does not stay hidden from the previous opening.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldForm::pgLageGroesse);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), int(TDlgFeldForm::pgLageGroesse));
}

TEST_F(TFormDialogFixture, ScreenshotsOfEveryPage)
{
    Feld->FormKind = fkAbgerundet;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // The names follow the order of the tabs, since the page number is the index; a new page needs
    // a name here and a higher loop limit.
    const char* Names[] = {"form-eigenschaften", "form-textformat", "form-effekte", "form-schrift",
                           "form-rahmen-fuellung", "form-schatten", "form-lage-groesse"};
    for (int Page = 0; Page < 7; ++Page) {
        ShowPage(*Dialog, Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
    // The kind's combo box sits on the first page, so that page has to be in front again before
    // another kind is chosen.
    ShowPage(*Dialog, 0);
    ChooseComboItem(Dialog->CBFormType, fkTafelErhoeht);
    ExpectShotShows(SaveScreenshot(Dialog.get(), QStringLiteral("form-tafel")), Dialog.get(),
                    Dialog->PageControl1->currentWidget(), QStringLiteral("form-tafel"));
}
