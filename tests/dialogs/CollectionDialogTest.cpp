// The collection field's dialog on a real collection field: every control
// writes its setting into the field and "Verwerfen" gives the field back
// byte for byte; both colours are stored as opaque ARGB; the separator and
// fill panels follow their choices; a confirmed contents dialog offers
// "Übernehmen", a discarded one does not; a field without area has no
// position page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "controls/TImgButton.h"
#include "controls/UpDowns.h"
#include "dialogs/fields/TDlgFeldSInhalte.h"
#include "dialogs/fields/TDlgFeldSammel.h"
#include "dialogs/fill/TDlgFuellung.h"
#include "dialogs/fill/TFraFuellung.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/TFeldSammel.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/services/TDataID.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

struct TCollectionDialogFixture : ::testing::Test
{
    TLayoutDocument Doc;
    TLayoutBereich* Area = nullptr;
    std::unique_ptr<TFeldSammel> Feld;
    QWidget Main;
    TRecordingView View{&Main};
    std::unique_ptr<TDlgFeldSammel> Dialog;

    void SetUp() override
    {
        ProgramSettings.DlgAutoUpdate = true;
        if (!FindDataField(0xF201))
            BuildDataFieldCatalogue();
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        Area = Doc.Layout().GetSeite(2)->GetBereich(0);
        Feld = std::make_unique<TFeldSammel>(Area, nullptr, 0, 0);
        PlaceField(*Feld, 500, 300);
        Feld->IsNew = false;
        Feld->AddItem(FindDataField(0xF201), 0, 0, QStringLiteral(" "), 0, QString());
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
        Dialog = std::make_unique<TDlgFeldSammel>(&Main);
    }
};

using TCollectionCase = TPageCase<TDlgFeldSammel, TFeldSammel>;

} // namespace

TEST_F(TCollectionDialogFixture, EveryControlWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldSammel;
    // A colour with some transparency: a chosen colour replaces it fully
    // opaque.
    Feld->TrennerFarbe = 0x80FF0000u;
    Feld->RahmenFarbe = 0x80FF0000u;
    const auto SeparatorOn = [](D& Dlg) { Click(Dlg.CBTrennLinie); };
    const std::vector<TCollectionCase> Cases = {
        {"recording count", D::pgSammelInfos, [](D& Dlg) { TypeInto(Dlg.IIAufnAnz, QStringLiteral("3")); },
         [](const TFeldSammel& F) { return F.AufnAnz == 3; }},
        {"distance in tenths", D::pgSammelInfos, [](D& Dlg) { TypeInto(Dlg.FIAufnAbst, QStringLiteral("2,5")); },
         [](const TFeldSammel& F) { return F.AufnAbst == 25.0f; }},
        {"separator on", D::pgSammelInfos, SeparatorOn,
         [](const TFeldSammel& F) { return F.Trenner; }},
        {"separator thickness", D::pgSammelInfos,
         [SeparatorOn](D& Dlg) { SeparatorOn(Dlg); TypeInto(Dlg.FITrennerDicke, QStringLiteral("0,3")); },
         [](const TFeldSammel& F) { return F.TrennerDicke == 3.0f; }},
        {"separator length as a fraction", D::pgSammelInfos,
         [SeparatorOn](D& Dlg) { SeparatorOn(Dlg); TypeInto(Dlg.FITrennerLaenge, QStringLiteral("60")); },
         [](const TFeldSammel& F) { return F.TrennerLaenge == 0.6f; }},
        {"separator colour as opaque ARGB", D::pgSammelInfos,
         [SeparatorOn](D& Dlg) { SeparatorOn(Dlg); ChooseBlue(Dlg.CBTrennerFarbe); },
         [](const TFeldSammel& F) { return F.TrennerFarbe == 0xFF0000FFu; }},
        {"separator style", D::pgSammelInfos,
         [SeparatorOn](D& Dlg) { SeparatorOn(Dlg); ChooseComboItem(Dlg.CBTrennerStil, 2); },
         [](const TFeldSammel& F) { return F.TrennerStil == 2; }},
        {"separator alignment", D::pgSammelInfos,
         [SeparatorOn](D& Dlg) { SeparatorOn(Dlg); ChooseComboItem(Dlg.CBTrennerAusr, 2); },
         [](const TFeldSammel& F) { return F.TrennerAusr == 2; }},
        {"frame kind", D::pgRahmenFuellung, [](D& Dlg) { Click(Dlg.RBRahmen[1]); },
         [](const TFeldSammel& F) { return F.RahmenArt == 1; }},
        {"frame thickness", D::pgRahmenFuellung,
         [](D& Dlg) { Click(Dlg.RBRahmen[2]); TypeInto(Dlg.FIRahmenDicke, QStringLiteral("1,2")); },
         [](const TFeldSammel& F) { return F.RahmenArt == 2 && F.RahmenDicke == 12.0f; }},
        {"frame colour as opaque ARGB", D::pgRahmenFuellung,
         [](D& Dlg) { Click(Dlg.RBRahmen[3]); ChooseBlue(Dlg.CBRahmenFarbe); },
         [](const TFeldSammel& F) { return F.RahmenArt == 3 && F.RahmenFarbe == 0xFF0000FFu; }},
        {"fill kind", D::pgRahmenFuellung, [](D& Dlg) { Click(Dlg.RBFuellung[2]); },
         [](const TFeldSammel& F) { return F.FuellArt == 2; }},
        {"fill through all recordings", D::pgRahmenFuellung,
         [](D& Dlg) { Click(Dlg.RBFuellung[1]); Click(Dlg.RBDurchgehend); },
         [](const TFeldSammel& F) { return F.FuellArt == 1 && !F.FuellEinzeln; }},
        {"fill", D::pgRahmenFuellung,
         [](D& Dlg) {
             Click(Dlg.RBFuellung[3]);
             WhenShownOver(&Dlg, [](QDialog* W) {
                 auto* Fill = qobject_cast<TDlgFuellung*>(W);
                 ASSERT_NE(Fill, nullptr);
                 Click(Fill->FraBGFuellung->RBKeine);
                 Click(Fill->BtnOK);
             });
             Click(Dlg.BtnFuellung);
             RunEventsUntil([&Dlg] { return QApplication::activeModalWidget() == &Dlg; });
         },
         [](const TFeldSammel& F) { return F.FuellArt == 3 && F.Fuellung->FirstLayer()->Kind == fkNone; }},
        {"own font", D::pgSchrift, [](D& Dlg) { Click(Dlg.FraSchrift->RBFontDefined); },
         [](const TFeldSammel& F) { return !F.BereichsSchrift; }},
        {"shadow", D::pgSchatten, [](D& Dlg) { ChooseComboItem(Dlg.FraSchatten->CBSchattenArt, 1); },
         [](const TFeldSammel& F) { return F.Schatten.Kind == 1; }},
        {"inner margin", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIAbstand, QStringLiteral("3")); },
         [](const TFeldSammel& F) { return F.Abstand == 30.0f; }},
        {"width", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("55")); },
         [](const TFeldSammel& F) { return F.Width == 550.0f; }},
        {"contents", D::pgSammelInfos,
         [](D& Dlg) {
             WhenShownOver(&Dlg, [](QDialog* W) {
                 auto* Contents = qobject_cast<TDlgFeldSInhalte*>(W);
                 ASSERT_NE(Contents, nullptr);
                 Click(Contents->BtnInfosFilm);
                 Click(Contents->BtnUebernehmen);
             });
             Click(Dlg.BtnInhalte);
             RunEventsUntil([&Dlg] { return QApplication::activeModalWidget() == &Dlg && Dlg.isVisible(); });
         },
         [](const TFeldSammel& F) { return F.Infos.size() > 11; }},
    };
    ExpectEachChangeThenDiscard(*Dialog, *Feld, View, Cases);
}

TEST_F(TCollectionDialogFixture, SeparatorAndFillPanelsFollowTheirChoices)
{
    Feld->Trenner = true;
    Feld->TrennerLaenge = 1.0f;
    Feld->TrennerFarbe = 0;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldSammel::pgSammelInfos);
    EXPECT_TRUE(Dialog->PnTrennerInfos->isEnabled());
    EXPECT_FALSE(Dialog->PnTrennerAusr->isEnabled());
    TypeInto(Dialog->FITrennerLaenge, QStringLiteral("99"));
    EXPECT_TRUE(Dialog->PnTrennerAusr->isEnabled());
    TypeInto(Dialog->FITrennerLaenge, QStringLiteral("100"));
    EXPECT_FALSE(Dialog->PnTrennerAusr->isEnabled());
    TypeInto(Dialog->FITrennerLaenge, QStringLiteral("99"));
    Click(Dialog->CBTrennLinie);
    EXPECT_FALSE(Dialog->PnTrennerInfos->isEnabled());
    EXPECT_FALSE(Dialog->CBTrennerAusr->isEnabled());
    EXPECT_FALSE(Feld->Trenner);
    Click(Dialog->CBTrennLinie);
    // A separator without colour starts the chooser on black.
    QString Shown;
    ChooseBlue(Dialog->CBTrennerFarbe, &Shown);
    EXPECT_EQ(Shown, QStringLiteral("Schwarz"));
    EXPECT_EQ(Feld->TrennerFarbe, 0xFF0000FFu);
    SaveScreenshot(Dialog.get(), QStringLiteral("sammeldialog-sammelinfos"));

    ShowPage(*Dialog, TDlgFeldSammel::pgRahmenFuellung);
    EXPECT_FALSE(Dialog->PnRahmen->isEnabled());
    EXPECT_FALSE(Dialog->PnFuellung->isEnabled());
    Click(Dialog->RBRahmen[2]);
    EXPECT_TRUE(Dialog->PnRahmen->isEnabled());
    for (int Kind : {1, 2, 3, 0, 1}) {
        Click(Dialog->RBFuellung[Kind]);
        EXPECT_EQ(Dialog->PnFuellung->isEnabled(), Kind != 0) << Kind;
        EXPECT_EQ(Dialog->PnFuellungAufn->isEnabled(), Kind == 1) << Kind;
    }
    SaveScreenshot(Dialog.get(), QStringLiteral("sammeldialog-rahmen-fuellung"));
    ShowPage(*Dialog, TDlgFeldSammel::pgSchrift);
    SaveScreenshot(Dialog.get(), QStringLiteral("sammeldialog-schrift"));
    ShowPage(*Dialog, TDlgFeldSammel::pgSchatten);
    SaveScreenshot(Dialog.get(), QStringLiteral("sammeldialog-schatten"));
    ShowPage(*Dialog, TDlgFeldSammel::pgLageGroesse);
    SaveScreenshot(Dialog.get(), QStringLiteral("sammeldialog-lage-groesse"));
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(Feld->RahmenArt, 2);
    EXPECT_EQ(Feld->FuellArt, 1);
}

TEST_F(TCollectionDialogFixture, OnlyAConfirmedContentsDialogOffersUebernehmen)
{
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldSammel::pgSammelInfos);
    EXPECT_FALSE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    bool WasHidden = false;
    const auto Contents = [&](bool Confirm) {
        WhenShownOver(Dialog.get(), [&, Confirm](QDialog* W) {
            auto* C = qobject_cast<TDlgFeldSInhalte*>(W);
            ASSERT_NE(C, nullptr);
            WasHidden = !Dialog->isVisible();
            Click(C->BtnInfosFilm);
            Click(Confirm ? C->BtnUebernehmen : C->BtnVerwerfen);
        });
        Click(Dialog->BtnInhalte);
        RunEventsUntil([&] { return QApplication::activeModalWidget() == Dialog.get() && Dialog->isVisible(); });
    };
    Contents(false);
    EXPECT_TRUE(WasHidden);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_FALSE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    EXPECT_EQ(FeldRecord(*Feld), Before);
    Contents(true);
    EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    EXPECT_GT(Feld->Infos.size(), 11u);
    // "Verwerfen" of the collection dialog takes the contents back too.
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TCollectionDialogFixture, AFieldWithoutAreaHasNoPositionPage)
{
    TFeldSammel Loose(nullptr, nullptr, 0, 0);
    Loose.IsNew = false;
    {
        TOpenFeldDialog Open(*Dialog, &Loose, &View, TDlgFeldSammel::pgLageGroesse);
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(TDlgFeldSammel::pgLageGroesse));
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), TDlgFeldSammel::pgSammelInfos);
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    }
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldSammel::pgLageGroesse);
    EXPECT_TRUE(Dialog->PageControl1->isTabVisible(TDlgFeldSammel::pgLageGroesse));
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), TDlgFeldSammel::pgLageGroesse);
}
