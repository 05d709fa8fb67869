// The text field's dialog and its text entry frame on a real text field:
// every control writes into the field and "Verwerfen" gives the field back
// byte for byte, typing repaints the page view once after the last key, the
// recording rules of the data tabs, the style buttons for fonts without a
// bold face and for symbol fonts, and a screenshot of every page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraSchrift.h"
#include "dialogs/frames/TFraSchriftEffekte.h"
#include "dialogs/frames/TFraText.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "document/TFeldText.h"
#include "fills/TFillInfo.h"
#include "foundation/services/TDataID.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TGPFontInfo.h"
#include "platform/base/Cp1252.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Each test gets its own instance. The order of the members matters, because they are built from
// top to bottom and destroyed in reverse: the field is attached to an area of Doc, and View and
// Dialog both need Main to exist.
struct TTextDialogFixture : ::testing::Test
{
    TLayoutDocument Doc;
    TLayoutBereich* Area = nullptr;
    std::unique_ptr<TFeldText> Feld;
    QWidget Main;
    TRecordingView View{&Main};
    std::unique_ptr<TDlgFeldText> Dialog;

    void SetUp() override
    {
        // SetUp runs before each test, but the catalogue outlives the fixture. A set
        // ConstantTextField is taken as the sign that an earlier test in the same process has
        // already built it.
        if (!ConstantTextField)
            BuildDataFieldCatalogue();
        // This setting is global and one test turns it off. It is set here and again in TearDown,
        // so no test depends on the one that ran before it.
        ProgramSettings.DlgAutoUpdate = true;
        // The sheet has to be applied before the area is looked up, because page 2 and its first
        // area are read from the layout that this call sets up.
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        Area = Doc.Layout().GetSeite(2)->GetBereich(0);
        // The fixture owns the field. The dialog only receives a raw pointer when it is opened, so
        // the field must outlive the dialog.
        Feld = std::make_unique<TFeldText>(Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 200);
        // The tests work on an existing field by default. The test for new fields sets the flag
        // back to true before it opens the dialog.
        Feld->IsNew = false;
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
        Dialog = std::make_unique<TDlgFeldText>(&Main);
    }
    void TearDown() override
    {
        // The dialog is a child of Main and is also held by a unique_ptr. Deleting it first makes
        // Qt take it off Main's list of children, so Main does not delete it a second time.
        Dialog.reset();
        ProgramSettings.DlgAutoUpdate = true;
    }

    // Switches by a real mouse click in the middle of the tab, so the change takes the same path
    // as a user's. The tab bar must be on screen for that. The ASSERT leaves only this helper when
    // it fails; the calling test runs on.
    void ShowTab(QTabWidget* Tabs, int Index)
    {
        QTabBar* Bar = Tabs->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Index).center());
        ASSERT_EQ(Tabs->currentIndex(), Index);
    }
    void ShowPage(int Page) { ShowTab(Dialog->PageControl1, Page); }
    // The memo's page is brought to the front before the focus is set, since a hidden widget
    // cannot take the keyboard focus. The keys are sent one by one, and the method returns without
    // waiting for the delayed preview.
    void TypeText(const QString& Text)
    {
        ShowPage(TDlgFeldText::pgTextInfos);
        Dialog->FraText->MmText->setFocus();
        QTest::keyClicks(Dialog->FraText->MmText, Text);
    }
};

// One row of the table: Do works the controls as a user would, and Reached looks only at the
// field, so a control that changes its own look but does not write through fails. Name labels the
// failure output.
struct TTextCase
{
    const char* Name;
    std::function<void(TTextDialogFixture&, TDlgFeldText&)> Do;
    std::function<bool(const TFeldText&)> Reached;
};

} // namespace

TEST_F(TTextDialogFixture, EveryControlWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using F = TTextDialogFixture;
    using D = TDlgFeldText;
    // It captures nothing, so it can serve directly as the Do of one case and be copied into the
    // closures of others that need this tab in front first.
    const auto Recordings = [](F& T, D& Dlg) { T.ShowTab(Dlg.PCTextQuelle, D::tabTitelInfos); };
    // Lengths are typed with a decimal comma and reach the field multiplied by ten: "2,5" is
    // stored as 25.0 and a width of "45" as 450.0. The separator length is typed in percent and
    // stored as a fraction, 50 becoming 0.5. Font sizes are taken unchanged, 24 staying 24.0.
    const std::vector<TTextCase> Cases = {
        {"typed text", [](F& T, D&) { T.TypeText(QStringLiteral("Urlaub 2026")); },
         [](const TFeldText& X) { return X.Text == QStringLiteral("Urlaub 2026"); }},
        {"two lines", [](F& T, D&) {
             T.TypeText(QStringLiteral("Urlaub"));
             // The Return key must arrive in the field as the pair "\r\n", not as a lone line
             // feed, and must also set MultiLine.
             QTest::keyClick(T.Dialog->FraText->MmText, Qt::Key_Return);
             QTest::keyClicks(T.Dialog->FraText->MmText, QStringLiteral("2026"));
         },
         [](const TFeldText& X) { return X.Text == QStringLiteral("Urlaub\r\n2026") && X.TextInfo->MultiLine; }},
        {"conditional hyphen", [](F& T, D& Dlg) {
             // Typing continues after the button click, so the expected text also proves that the
             // hyphen goes in at the cursor and that the memo accepts further keys behind it.
             T.TypeText(QStringLiteral("Sommer"));
             Click(Dlg.FraText->BtnTrennstelle);
             QTest::keyClicks(Dlg.FraText->MmText, QStringLiteral("ferien"));
         },
         [](const TFeldText& X) { return X.Text == QStringLiteral("Sommer") + SoftHyphenChar + QStringLiteral("ferien"); }},
        {"bold button", [](F& T, D& Dlg) { T.ShowPage(D::pgTextInfos); Click(Dlg.FraText->BtnFSFett); },
         [](const TFeldText& X) { return !X.BereichsSchrift && X.Font->GetBold(); }},
        {"italic button", [](F& T, D& Dlg) { T.ShowPage(D::pgTextInfos); Click(Dlg.FraText->BtnFSKursiv); },
         [](const TFeldText& X) { return !X.BereichsSchrift && X.Font->GetItalic(); }},
        {"normal button", [](F& T, D& Dlg) { T.ShowPage(D::pgTextInfos); Click(Dlg.FraText->BtnFSNormal); },
         [](const TFeldText& X) { return !X.BereichsSchrift && !X.Font->GetBold(); }},
        {"bold, then the area font again", [](F& T, D& Dlg) {
             // The bold click moves the field to its own font, the second click back to the area's
             // font. The own font keeps its bold flag, which is why the check expects
             // BereichsSchrift and GetBold() to be true together.
             T.ShowPage(D::pgTextInfos);
             Click(Dlg.FraText->BtnFSFett);
             Click(Dlg.FraText->BtnFSBereichSchrift);
             EXPECT_TRUE(Dlg.FraSchrift->RBFontParent->isChecked());
         },
         [](const TFeldText& X) { return X.BereichsSchrift && X.Font->GetBold(); }},
        {"recording values", Recordings,
         [](const TFeldText& X) { return X.TextQuelle == tqAufnahme && X.DatenQuelle == NoSourceRecordingField; }},
        {"medium value", [](F& T, D& Dlg) { T.ShowTab(Dlg.PCTextQuelle, D::tabMedInfos); },
         [](const TFeldText& X) { return X.TextQuelle == tqMedium && X.DatenQuelle == NoSourceMediumField; }},
        {"data field", [Recordings](F& T, D& Dlg) {
             Recordings(T, Dlg);
             // Merely opening the tab already sets NoSourceRecordingField. The check therefore
             // asks for a field of the recording group that differs from this default, so that the
             // choice in the list is what counts.
             ChooseComboItem(Dlg.CBDatenQuelle, 2);
         },
         [](const TFeldText& X) { return X.DatenQuelle && X.DatenQuelle->Group == DataGroupRecording &&
                                         X.DatenQuelle != NoSourceRecordingField; }},
        {"recording count", [Recordings](F& T, D& Dlg) { Recordings(T, Dlg); TypeInto(Dlg.IIAufnAnz, QStringLiteral("3")); },
         [](const TFeldText& X) { return X.AufnAnz == 3; }},
        {"recording distance", [Recordings](F& T, D& Dlg) { Recordings(T, Dlg); TypeInto(Dlg.FIAufnAbst, QStringLiteral("2,5")); },
         [](const TFeldText& X) { return X.AufnAbst == 25.0f; }},
        {"separator off", [Recordings](F& T, D& Dlg) { Recordings(T, Dlg); Click(Dlg.CBTrenner); },
         [](const TFeldText& X) { return !X.Trenner; }},
        {"separator thickness", [Recordings](F& T, D& Dlg) { Recordings(T, Dlg); TypeInto(Dlg.FITrennerDicke, QStringLiteral("1,5")); },
         [](const TFeldText& X) { return X.TrennerDicke == 15.0f; }},
        {"separator length", [Recordings](F& T, D& Dlg) { Recordings(T, Dlg); TypeInto(Dlg.FITrennerLaenge, QStringLiteral("50")); },
         [](const TFeldText& X) { return qFuzzyCompare(X.TrennerLaenge, 0.5f); }},
        {"separator style", [Recordings](F& T, D& Dlg) { Recordings(T, Dlg); ChooseComboItem(Dlg.CBTrennerStil, 3); },
         [](const TFeldText& X) { return X.TrennerStil == 3; }},
        {"separator colour", [Recordings](F& T, D& Dlg) {
             Recordings(T, Dlg);
             // The colour chooser answers half-transparent green.
             Dlg.CBTrennerFarbe->OnBtnClick = [](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
                 // The handler stands in for the user's choice and must be set before the button
                 // is clicked. Colour and opacity come back separately and are joined in the field
                 // with alpha in the top byte: 0x80 and 0x00FF00 give 0x8000FF00.
                 Color = 0x0000FF00u;
                 Alpha = 0x80;
                 Chosen = true;
             };
             Click(Dlg.CBTrennerFarbe->Button());
         },
         [](const TFeldText& X) { return X.TrennerFarbe == 0x8000FF00u; }},
        {"text layout", [](F& T, D& Dlg) { T.ShowPage(D::pgText); Click(Dlg.FraTextInfos->RBRichtung[1]); },
         [](const TFeldText& X) { return X.TextInfo->LayoutMode == 1; }},
        {"text effect", [](F& T, D& Dlg) { T.ShowPage(D::pgEffekte); Click(Dlg.FraSchriftEffekte->RBEffekt[1]); },
         [](const TFeldText& X) { return X.SchriftInfo->EffectKind == 1; }},
        {"own font size", [](F& T, D& Dlg) {
             T.ShowPage(D::pgSchrift);
             // The size belongs to the field's own font, so the field is first switched away from
             // the area's font. The check wants both results: BereichsSchrift off and the new
             // size.
             Click(Dlg.FraSchrift->RBFontDefined);
             TypeInto(Dlg.FraSchrift->FIFontSize, QStringLiteral("24"));
         },
         [](const TFeldText& X) { return !X.BereichsSchrift && X.Font->GetSize() == 24.0f; }},
        {"rotate outline and fill", [](F& T, D& Dlg) { T.ShowPage(D::pgRahmenFuellung); Click(Dlg.CBMitDrehen); },
         [](const TFeldText& X) { return !X.MitDrehen; }},
        {"outline", [](F& T, D& Dlg) { T.ShowPage(D::pgRahmenFuellung); Click(Dlg.FraRahmen->CPRahmen->CheckBox()); },
         [](const TFeldText& X) { return X.LinieAn; }},
        {"fill", [](F& T, D& Dlg) { T.ShowPage(D::pgRahmenFuellung); Click(Dlg.FraFuellung->CPFuellung->CheckBox()); },
         [](const TFeldText& X) { return X.Fuellung->Filled; }},
        {"shadow", [](F& T, D& Dlg) { T.ShowPage(D::pgSchatten); ChooseComboItem(Dlg.FraSchatten->CBSchattenArt, 1); },
         [](const TFeldText& X) { return X.Schatten.Kind == 1; }},
        {"width", [](F& T, D& Dlg) { T.ShowPage(D::pgLageGroesse); TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("45")); },
         [](const TFeldText& X) { return X.Width == 450.0f; }},
        {"inner margin", [](F& T, D& Dlg) { T.ShowPage(D::pgLageGroesse); TypeInto(Dlg.FraLageGroesse->FIAbstand, QStringLiteral("2")); },
         [](const TFeldText& X) { return X.Abstand == 20.0f; }},
        {"fixed", [](F& T, D& Dlg) { T.ShowPage(D::pgLageGroesse); Click(Dlg.FraLageGroesse->CBFixiert); },
         [](const TFeldText& X) { return X.Fixiert; }},
    };
    // The "rotate outline and fill" case clicks its box once and expects the flag to be off, which
    // is a change only if it was on when the dialog opened.
    Feld->MitDrehen = true;
    // All cases share one dialog and one field. Each case therefore relies on the discard of the
    // one before it having restored the starting values.
    for (const TTextCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectChangeThenDiscard(*Dialog, *Feld, View, 0, [&] { Case.Do(*this, *Dialog); },
                                [&] { return Case.Reached(*Feld); });
    }
}

TEST_F(TTextDialogFixture, TypingRepaintsThePageViewOnceHalfASecondAfterTheLastKey)
{
    // The object needs a name, since an unnamed temporary would already be destroyed at the end of
    // this statement, before the test has typed anything.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraText* Frame = Dialog->FraText;
    EXPECT_EQ(Frame->Timer1->interval(), 500);
    // A single-shot timer fires once per start and does not repeat, which is what lets five keys
    // end in one report.
    EXPECT_TRUE(Frame->Timer1->isSingleShot());
    int Reports = 0;
    // The dialog's own handler is kept and called from the counting one. Replacing it without
    // passing the call on would cut the dialog off from the frame's reports, and the page view
    // would not be repainted.
    const auto Report = Frame->OnChange;
    Frame->OnChange = [&](QObject* S) {
        ++Reports;
        Report(S);
    };
    TypeText(QStringLiteral("Titel"));
    // Every key reached the field, none repainted yet.
    EXPECT_EQ(Feld->Text, QStringLiteral("Titel"));
    EXPECT_EQ(View.Repaints, 0);
    EXPECT_TRUE(Frame->Timer1->isActive());
    // The wait ends at the first repaint, so the count of exactly 1 is checked straight after it;
    // the 3000 ms are only the upper limit.
    RunEventsUntil([&] { return View.Repaints > 0; }, 3000);
    EXPECT_EQ(View.Repaints, 1);
    EXPECT_EQ(Reports, 1);
    // Nothing follows.
    QTest::qWait(800);
    // The 800 ms are longer than the timer's 500 ms, so a second shot would have raised the counts
    // by now.
    EXPECT_EQ(View.Repaints, 1);
    EXPECT_EQ(Reports, 1);

    // Ctrl + minus inserts the conditional hyphen and nothing else.
    QTest::keyClick(Frame->MmText, Qt::Key_Minus, Qt::ControlModifier);
    // The text grows by the one hyphen character. A plain minus typed along with it would make
    // this comparison fail.
    EXPECT_EQ(Feld->Text, QStringLiteral("Titel") + SoftHyphenChar);

    // Without automatic refresh the timer still reports, but the page view
    // waits for "Vorschau".
    ProgramSettings.DlgAutoUpdate = false;
    QTest::keyClicks(Frame->MmText, QStringLiteral("x"));
    RunEventsUntil([&] { return Reports == 3; }, 3000);
    EXPECT_EQ(View.Repaints, 1);
    EXPECT_TRUE(Dialog->FraDlgButtons->BtnVorschau->isEnabled());
    // The count goes from 1 to 2, so the button repaints even while the automatic refresh is
    // switched off.
    Click(Dialog->FraDlgButtons->BtnVorschau);
    EXPECT_EQ(View.Repaints, 2);
}

TEST_F(TTextDialogFixture, ClosingWhileThePreviewWaitsRunsItWhileTheFieldIsBound)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TypeText(QStringLiteral("Abc"));
    // The button is pressed right after the last key, without waiting for the preview. Closing has
    // to stop the timer and still deliver its repaint: one repaint in all, and no timer left to
    // fire once the dialog has let go of the field.
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_FALSE(Dialog->FraText->Timer1->isActive());
    EXPECT_EQ(View.Repaints, 1);
    EXPECT_EQ(Feld->Text, QStringLiteral("Abc"));
}

TEST_F(TTextDialogFixture, RecordingCountAndDistanceSwitchTheSeparator)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    ShowTab(Dialog->PCTextQuelle, TDlgFeldText::tabTitelInfos);
    EXPECT_TRUE(Dialog->PnDatenFeld->isVisible());
    EXPECT_EQ(Dialog->HelpContext(), 166);
    EXPECT_TRUE(Dialog->PnTrennerInfos->isEnabled());

    // With a single recording there is nothing to separate. The field's Trenner goes off, but the
    // check box stays ticked: it keeps the user's choice, while the field holds what is in effect.
    TypeInto(Dialog->IIAufnAnz, QStringLiteral("1"));
    EXPECT_FALSE(Dialog->PnAbstand->isEnabled());
    EXPECT_FALSE(Dialog->PnTrenner->isEnabled());
    EXPECT_FALSE(Feld->Trenner);
    EXPECT_TRUE(Dialog->CBTrenner->isChecked());
    // A count of 0 does not behave like 1. Distance and separator become available again, and the
    // ticked box puts Trenner back on without another click.
    TypeInto(Dialog->IIAufnAnz, QStringLiteral("0"));
    EXPECT_TRUE(Dialog->PnAbstand->isEnabled());
    EXPECT_TRUE(Dialog->PnTrennerInfos->isEnabled());
    EXPECT_TRUE(Feld->Trenner);

    // The distance has a limit of its own: 0,3 is stored as 3.0 but switches the separator off,
    // and 0,4 brings it back.
    TypeInto(Dialog->FIAufnAbst, QStringLiteral("0,3"));
    EXPECT_FALSE(Dialog->PnTrenner->isEnabled());
    EXPECT_FALSE(Feld->Trenner);
    EXPECT_EQ(Feld->AufnAbst, 3.0f);
    TypeInto(Dialog->FIAufnAbst, QStringLiteral("0,4"));
    EXPECT_TRUE(Dialog->PnTrennerInfos->isEnabled());
    EXPECT_TRUE(Feld->Trenner);

    // A thickness outside 0.1 to 2.0 mm is refused with the range message.
    QString Message;
    // The reaction is registered before the value is typed, because the message appears as a
    // result of the typing. The text is read before done() closes the window.
    WhenShownOver(Dialog.get(), [&](QDialog* M) {
        Message = MessageWindowText(M);
        M->done(1);
    });
    TypeInto(Dialog->FITrennerDicke, QStringLiteral("2,5"));
    RunEventsUntil([&] { return !Message.isEmpty(); });
    EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 0,1 und 2,0 liegen!")))) << Message.toStdString();
    // The field holds tenths of a millimetre, so 1.0 means 0.1 mm. Had the refused entry been
    // written, 25.0 would stand here.
    EXPECT_EQ(Feld->TrennerDicke, 1.0f);

    // The choice made on "Titel-Infos" comes back after a visit of
    // "Medien-Infos", where the recording settings are off.
    ChooseComboItem(Dialog->CBDatenQuelle, 3);
    // The pointer is remembered so that the later comparison asks for the very same data field,
    // not just for the same position in the list.
    TDataID* Chosen = Feld->DatenQuelle;
    ShowTab(Dialog->PCTextQuelle, TDlgFeldText::tabMedInfos);
    EXPECT_TRUE(Dialog->PnDatenFeld->isVisible());
    EXPECT_FALSE(Dialog->PnAnzAufn->isEnabled());
    EXPECT_EQ(Dialog->HelpContext(), 111);
    EXPECT_EQ(Feld->TextQuelle, tqMedium);
    // A recording field is no medium field: nothing is selected, the
    // medium default is taken.
    EXPECT_EQ(Dialog->CBDatenQuelle->currentIndex(), -1);
    EXPECT_EQ(Feld->DatenQuelle, NoSourceMediumField);
    ShowTab(Dialog->PCTextQuelle, TDlgFeldText::tabTitelInfos);
    EXPECT_EQ(Dialog->CBDatenQuelle->currentIndex(), 3);
    EXPECT_EQ(Feld->DatenQuelle, Chosen);
    EXPECT_EQ(Feld->TextQuelle, tqAufnahme);
}

TEST_F(TTextDialogFixture, StyleButtonsAndMemoFontFollowTheFontInEffect)
{
    // A family with a regular face only.
    Feld->BereichsSchrift = false;
    Feld->Font->SetName(QStringLiteral("DejaVu Math TeX Gyre"));
    Feld->Font->SetBold(true);
    // These two checks guard the test's premise. If the font is not installed or does offer a bold
    // face, the test stops here instead of failing later for a misleading reason.
    ASSERT_TRUE(Feld->Font->HasRegular());
    ASSERT_FALSE(Feld->Font->HasBold());
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraText* Frame = Dialog->FraText;
    EXPECT_EQ(Frame->MemoFontName(), QStringLiteral("Arial"));
    EXPECT_FALSE(Frame->BtnFSFett->isEnabled());
    EXPECT_FALSE(Frame->BtnFSUnterstrichen->isVisible());
    Click(Frame->BtnFSNormal);
    // The bold flag was set by hand on a family without a bold face. The click on "normal" leaves
    // it as it is, and the steps below build on that.
    EXPECT_TRUE(Feld->Font->GetBold());
    EXPECT_FALSE(Feld->Font->GetItalic());

    // Back to the area's font: bold offered, the own font kept for later.
    Click(Frame->BtnFSBereichSchrift);
    EXPECT_TRUE(Feld->BereichsSchrift);
    EXPECT_TRUE(Dialog->FraSchrift->RBFontParent->isChecked());
    EXPECT_EQ(Feld->Font->GetName(), QStringLiteral("DejaVu Math TeX Gyre"));
    EXPECT_TRUE(Frame->BtnFSFett->isEnabled());
    // The own font still carries its bold flag at this point, yet the button is up: it shows the
    // state of the area's font, which is now in effect.
    EXPECT_FALSE(Frame->BtnFSFett->Down());
    // Choosing a style while the area's font is in effect moves the field to its own font, so the
    // radio button on the font page must follow.
    Click(Frame->BtnFSFett);
    EXPECT_TRUE(Frame->BtnFSFett->Down());
    EXPECT_TRUE(Dialog->FraSchrift->RBFontDefined->isChecked());

    // End() returns true when the dialog is left with "Übernehmen" and false with "Verwerfen".
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
}

TEST_F(TTextDialogFixture, TheMemoShowsASymbolFontAsSymbolsAndEveryOtherFontInArial)
{
    // The program's fonts must be registered before the family is looked up. The check below ends
    // the test if Wingdings is not classed as a symbol font, since the memo would then rightly
    // show Arial.
    RegisterProgramFonts();
    ASSERT_EQ(FamilyClassOf(QStringLiteral("Wingdings")), FontClassSymbol);
    Feld->BereichsSchrift = false;
    Feld->Font->SetName(QStringLiteral("Wingdings"));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    TFraText* Frame = Dialog->FraText;
    EXPECT_EQ(Frame->MemoFontName(), QStringLiteral("Wingdings"));
    // The frame's own answer and the font really set on the widget are compared separately, so the
    // two cannot drift apart unnoticed.
    EXPECT_EQ(Frame->MmText->font().family(), QStringLiteral("Wingdings"));
    Click(Frame->BtnFSBereichSchrift);
    EXPECT_EQ(Frame->MemoFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(Frame->MmText->font().family(), QStringLiteral("Arial"));
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
}

TEST_F(TTextDialogFixture, ANewFieldOpensOnItsFixedTextWithThePromptAndTheKeysInTheMemo)
{
    // The flag must be set before the dialog opens, because the title, focus and button states
    // checked below are those found right after opening.
    Feld->IsNew = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Eigenschaften des Text-Feldes:"));
    EXPECT_EQ(Dialog->PCTextQuelle->currentIndex(), TDlgFeldText::tabFixText);
    EXPECT_TRUE(Dialog->FraText->MmText->ShowPrompt());
    EXPECT_EQ(Dialog->FraText->MmText->Prompt(), QStringLiteral("Geben Sie hier den statischen Text ein."));
    EXPECT_TRUE(Dialog->FraDlgButtons->BtnUebernehmen->isEnabled());
    EXPECT_EQ(Dialog->HelpContext(), 152);
    EXPECT_EQ(QApplication::focusWidget(), Dialog->FraText->MmText);
    // The keys go to whichever widget has the focus, not to the memo by name. The text arrives
    // only if the dialog has put the focus there by itself.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mein Film"));
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    // Accepting the dialog turns the new field into an existing one.
    EXPECT_FALSE(Feld->IsNew);
    EXPECT_EQ(Feld->Text, QStringLiteral("Mein Film"));
}

TEST_F(TTextDialogFixture, ScreenshotsOfEveryPage)
{
    Feld->SetText(QStringLiteral("Urlaub 2026"));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    // The names are matched to the pages by position, so their order must be that of the tabs. The
    // count check below stops the test when a page is added or removed without a name.
    const QStringList Names = {"text-quelle", "textformatierung", "schrifteffekte", "schrift",
                               "rahmen-fuellung", "feldschatten", "lage-groesse"};
    ASSERT_EQ(Dialog->PageControl1->count(), Names.size());
    for (int Page = 0; Page < Names.size(); ++Page) {
        ShowPage(Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QStringLiteral("textdialog-") + Names[Page]), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), Names[Page]);
    }
    // The loop leaves the last page in front. The inner tabs can be clicked only once the page
    // that holds them is visible again.
    ShowPage(TDlgFeldText::pgTextInfos);
    // The int casts give both pairs the same type, which the braced list needs to be usable in a
    // range-based for.
    for (const auto& [Tab, Name] : {std::pair(int(TDlgFeldText::tabTitelInfos), "textdialog-titel-infos"),
                                    std::pair(int(TDlgFeldText::tabMedInfos), "textdialog-medien-infos")}) {
        ShowTab(Dialog->PCTextQuelle, Tab);
        // The check inside ShowTab ends only that helper. Repeating it here ends the test before a
        // picture of the wrong tab is saved under this name.
        ASSERT_EQ(Dialog->PCTextQuelle->currentIndex(), Tab);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Name)), Dialog.get(),
                        Dialog->PCTextQuelle->currentWidget(), QString::fromLatin1(Name));
    }
}
