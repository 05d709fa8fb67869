// The graphic-text field's dialog on a real graphic-text field, driven by
// clicks and keys: every control of its six pages writes into the field and
// "Verwerfen" gives the field back byte for byte; a text of two lines makes
// "Senkrecht" and "Geschwungen" unavailable; "Werteanzahl = Zeichenanzahl"
// counts the letters of the text; a cancelled new font leaves the list as
// it was; screenshots of every page.
#include "common/FeldDialogKit.h"
#include "common/GraphicFontFixtures.h"
#include "common/ModalWindow.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/frames/CharListEditors.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "dialogs/frames/TFraTextInfos.h"
#include "dialogs/frames/TTextMemo.h"
#include "dialogs/graphicfonts/TDlgGraphicFonts.h"
#include "document/FeldFactory.h"
#include "document/TFeldGrafikText.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillInfo.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Sets up what each test starts from: a placed field with the text "Abc", two fonts in the pool
// and a dialog that is built but not yet opened. A test opens the dialog itself with
// TOpenFeldDialog, so it can still change the field beforehand.
struct TGrafikTextDialogFixture : ::testing::Test, TAreaFieldScene
{
    std::unique_ptr<TFeldGrafikText> Feld;
    std::unique_ptr<TDlgFeldGrafikText> Dialog;
    // The member initializer runs before the constructor body, so this keeps the hook as it was
    // before the body replaces it. The destructor puts it back, since the hook is shared with
    // other tests.
    int (*const OldSelectionCount)() = FeldHooks.SelectionCount;

    TGrafikTextDialogFixture()
    {
        // Replaced before the dialog is built, so the dialog finds exactly one selected field from
        // the start.
        FeldHooks.SelectionCount = [] { return 1; };
        // The pool outlives a single test. Emptying it first guarantees exactly the two fonts
        // below, which the tests count on.
        GraphicFontPool().Clear();
        GraphicFontPool().Add(SolidFont(QStringLiteral("Blöcke"), QStringLiteral("ABCabc!")));
        GraphicFontPool().Add(SolidFont(QStringLiteral("Säulen"), QStringLiteral("ABCabc!"), 10, 60));
        Feld = std::make_unique<TFeldGrafikText>(Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 200);
        Feld->Text = QStringLiteral("Abc");
        // Starts off because the "rotate outline and fill" case clicks its box once and expects it
        // to be on afterwards.
        Feld->MitDrehen = false;
        Feld->IsNew = false;
        Dialog = std::make_unique<TDlgFeldGrafikText>(&Main);
    }
    ~TGrafikTextDialogFixture() override
    {
        // Taken down in reverse order of use: the dialog before the field it edits, and both
        // before the fonts.
        Dialog.reset();
        Feld.reset();
        GraphicFontPool().Clear();
        FeldHooks.SelectionCount = OldSelectionCount;
    }

    // The buttons are indexed by the tlm constants, so a layout mode finds its button directly.
    QRadioButton* Mode(int M) const { return Dialog->FraTextInfos->RBRichtung[size_t(M)]; }
};

// A click on a radio button's circle, where a user clicks.
void ClickRadioButton(QRadioButton* B)
{
    // A failed ASSERT leaves only this helper; the calling case carries on, and its predicate then
    // reports the missing change as well.
    ASSERT_TRUE(B->isVisible()) << B->objectName().toStdString();
    // Without a position the click would go to the widget's centre, which in a wide button can lie
    // to the right of the circle and its label.
    QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(8, B->height() / 2));
}

using TGrafikTextCase = TPageCase<TDlgFeldGrafikText, TFeldGrafikText>;

} // namespace

namespace {

// Every control of the dialog: the user's change and what the field holds.
std::vector<TGrafikTextCase> ControlCases()
{
    using D = TDlgFeldGrafikText;
    using F = TFeldGrafikText;
    // Two tests run these rows, so a predicate has to hold for the edited field and for one read
    // back from its record. The rows presume the fixture's starting values. Numbers are typed with
    // a decimal comma, and character height and width are stored tenfold: "12,5" becomes 125 and
    // "45" becomes 450, while a line spacing of "30" stays 30.
    return {
        {"text", D::pgTextInfos,
         [](D& Dlg) {
             // Ctrl+End puts the cursor behind "Abc", so Return starts a second line there. The
             // field stores that break as two characters, which gives "Abc\r\nBa!".
             Dlg.MmText->setFocus();
             QTest::keyClick(Dlg.MmText, Qt::Key_End, Qt::ControlModifier);
             QTest::keyClick(Dlg.MmText, Qt::Key_Return);
             QTest::keyClicks(Dlg.MmText, QStringLiteral("Ba!"));
         },
         [](const F& G) { return G.Text == QStringLiteral("Abc\r\nBa!"); }},
        {"font", D::pgTextInfos, [](D& Dlg) { ChooseComboItem(Dlg.CBSchrift, Dlg.CBSchrift->findText(QStringLiteral("Säulen"))); },
         [](const F& G) { return G.FontName == QStringLiteral("Säulen"); }},
        {"character height", D::pgTextInfos, [](D& Dlg) { TypeInto(Dlg.FIFontSize, QStringLiteral("12,5")); },
         [](const F& G) { return G.TextHeight == 125.0f; }},
        {"line spacing", D::pgTextInfos, [](D& Dlg) { TypeInto(Dlg.FILineSpace, QStringLiteral("30")); },
         [](const F& G) { return G.LineGap == 30.0f; }},
        {"downwards", D::pgText, [](D& Dlg) { ClickRadioButton(Dlg.FraTextInfos->RBRichtung[tlmTopToBottom]); },
         [](const F& G) { return G.TextInfo->LayoutMode == tlmTopToBottom; }},
        {"turned by -30", D::pgText,
         [](D& Dlg) {
             // The mode is chosen before its angle is typed. A negative angle is stored as the
             // matching positive one: -30 + 360 = 330.
             ClickRadioButton(Dlg.FraTextInfos->RBRichtung[tlmRotated]);
             TypeInto(Dlg.FraTextInfos->FIGedreht, QStringLiteral("-30"), false);
             // The user clicks into the next list: the value is taken.
             Click(Dlg.FraTextInfos->CBAHorzAusrichtung);
             // The click opened the list's popup. Escape closes it without a choice, so the
             // alignment stays as it was and no popup catches the next clicks.
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         },
         [](const F& G) { return G.TextInfo->LayoutMode == tlmRotated && G.TextInfo->Rotation == 330.0f; }},
        {"stacked", D::pgText, [](D& Dlg) { ClickRadioButton(Dlg.FraTextInfos->RBRichtung[tlmStacked]); },
         [](const F& G) { return G.TextInfo->LayoutMode == tlmStacked; }},
        {"along a curve", D::pgText,
         [](D& Dlg) {
             // The last click is expected to switch RotateChars off, so this case relies on the
             // letters following the curve by default.
             ClickRadioButton(Dlg.FraTextInfos->RBRichtung[tlmPath]);
             ChooseComboItem(Dlg.FraTextInfos->CBTextPfadTyp, 3);
             Click(Dlg.FraTextInfos->CBRotateChars);
         },
         [](const F& G) {
             return G.TextInfo->LayoutMode == tlmPath && G.TextInfo->PathKind == 3 && !G.TextInfo->RotateChars;
         }},
        {"right aligned", D::pgText, [](D& Dlg) { ChooseComboItem(Dlg.FraTextInfos->CBAHorzAusrichtung, 2); },
         [](const F& G) { return G.TextInfo->OldHorzAlign == 2; }},
        {"at the bottom", D::pgText, [](D& Dlg) { ChooseComboItem(Dlg.FraTextInfos->CBAVertAusrichtung, 2); },
         [](const F& G) { return G.TextInfo->VertAlign == 2; }},
        {"turned letters", D::pgTanzen,
         [](D& Dlg) {
             // The list starts with two values. Adding makes a third and selects it, so the typed
             // -12 lands in Rotations[2].
             QTest::mouseClick(Dlg.Rotations->Panel->CheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
             Click(Dlg.Rotations->BtnAdd);
             TypeInto(Dlg.Rotations->FIAkt, QStringLiteral("-12"));
         },
         [](const F& G) { return G.RotationsOn && G.Rotations.size() == 3 && G.Rotations[2] == -12.0f; }},
        {"moved letters", D::pgTanzen,
         [](D& Dlg) {
             // Deleting one of the two starting values leaves a single one, which is then the
             // selected value that takes the 3,5.
             QTest::mouseClick(Dlg.Offsets->Panel->CheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
             Click(Dlg.Offsets->BtnDelete);
             TypeInto(Dlg.Offsets->FIAktY, QStringLiteral("3,5"));
         },
         [](const F& G) { return G.OffsetsOn && G.Offsets.size() == 1 && G.Offsets[0].y() == 3.5; }},
        {"maximum move", D::pgTanzen,
         [](D& Dlg) {
             QTest::mouseClick(Dlg.Offsets->Panel->CheckBox(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
             TypeInto(Dlg.Offsets->FIMaxY, QStringLiteral("4"));
         },
         [](const F& G) { return G.MaxOffsetY == 4.0f; }},
        {"rotate outline and fill", D::pgRahmenFuellung, [](D& Dlg) { Click(Dlg.CBMitDrehen); },
         [](const F& G) { return G.MitDrehen; }},
        {"outline on", D::pgRahmenFuellung, [](D& Dlg) { Click(Dlg.FraRahmen->CPRahmen->CheckBox()); },
         [](const F& G) { return G.LinieAn; }},
        {"shadow", D::pgSchatten, [](D& Dlg) { ChooseComboItem(Dlg.FraSchatten->CBSchattenArt, 1); },
         [](const F& G) { return G.Schatten.Kind == 1; }},
        {"width", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("45")); },
         [](const F& G) { return G.Width == 450.0f; }},
    };
}

} // namespace

TEST_F(TGrafikTextDialogFixture, EveryControlWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    // All cases share one dialog and one field, so each relies on the previous discard having
    // restored the field completely.
    ExpectEachChangeThenDiscard(*Dialog, *Feld, View, ControlCases());
}

TEST_F(TGrafikTextDialogFixture, TheFieldShowsTheTypedTextInTheChosenFontOnceTheTimerFired)
{
    // Set before the dialog opens, because the focus in the memo depends on the field being new at
    // that moment.
    Feld->IsNew = true;
    Feld->Text.clear();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    // A new field takes the keys in its memo at once.
    EXPECT_EQ(Dialog->focusWidget(), Dialog->MmText);
    QTest::keyClicks(Dialog->MmText, QStringLiteral("CAB"));
    // The text is in the field right after the keys, before any events are processed; only the
    // repaint has to be waited for.
    EXPECT_EQ(Feld->Text, QStringLiteral("CAB"));
    RunEventsUntil([&] { return View.Repaints > 0; });
    EXPECT_GT(View.Repaints, 0);
    // End returns true when the changes were taken and false when they were discarded.
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(Feld->Text, QStringLiteral("CAB"));
    // No font was picked in this test, so the field ends up with the first one in the pool.
    EXPECT_EQ(Feld->FontName, QStringLiteral("Blöcke"));
    EXPECT_FALSE(Feld->IsNew);
}

TEST_F(TGrafikTextDialogFixture, TwoLinesMakeStackedAndCurvedTextUnavailableAfterTheTimer)
{
    // Opened on the page with the mode buttons, since widgets on a tab page that is not showing
    // report themselves as invisible.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldGrafikText::pgText);
    EXPECT_TRUE(Mode(tlmStacked)->isEnabled());
    EXPECT_TRUE(Mode(tlmPath)->isEnabled());
    EXPECT_TRUE(Mode(tlmPath)->isVisible());
    // Circular text is not offered for graphic text, nor a choice of scheme.
    EXPECT_FALSE(Mode(tlmArc)->isVisible());
    EXPECT_FALSE(Dialog->FraTextInfos->RBUmbrechen->isVisible());
    EXPECT_TRUE(Dialog->FraTextInfos->CBAHorzAusrichtung->isVisible());
    // The memo must be on the showing page to take focus. From here on the mode buttons are only
    // asked for isEnabled, which does not depend on their page being shown.
    ShowPage(*Dialog, TDlgFeldGrafikText::pgTextInfos);
    Dialog->MmText->setFocus();
    QTest::keyClick(Dialog->MmText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Dialog->MmText, Qt::Key_Return);
    QTest::keyClicks(Dialog->MmText, QStringLiteral("ab"));
    // Until the timer fired the choices stay as they were.
    EXPECT_TRUE(Mode(tlmStacked)->isEnabled());
    RunEventsUntil([&] { return !Dialog->Timer1->isActive(); });
    EXPECT_FALSE(Mode(tlmStacked)->isEnabled());
    EXPECT_FALSE(Mode(tlmPath)->isEnabled());
    EXPECT_TRUE(Mode(tlmRotated)->isEnabled());
    // Three keys undo the second line: "b", "a" and then the line break, which is one keystroke in
    // the memo. That leaves "Abc" again.
    QTest::keyClick(Dialog->MmText, Qt::Key_Backspace);
    QTest::keyClick(Dialog->MmText, Qt::Key_Backspace);
    QTest::keyClick(Dialog->MmText, Qt::Key_Backspace);
    RunEventsUntil([&] { return !Dialog->Timer1->isActive(); });
    EXPECT_TRUE(Mode(tlmStacked)->isEnabled());
    EXPECT_TRUE(Mode(tlmPath)->isEnabled());
}

// What every control sets is still there when the field is saved and read
// again; the inner margin, which the field's record cannot hold, is not
// offered.
TEST_F(TGrafikTextDialogFixture, EveryControlsValueSurvivesSavingAndReading)
{
    // Reading yields only a TFeldBasis pointer, so the class to build has to be registered first.
    RegisterGrafikTextFeld();
    for (const TGrafikTextCase& Case : ControlCases()) {
        SCOPED_TRACE(Case.Name);
        // Changes are accepted here instead of discarded, so each case gets its own field;
        // otherwise the values of earlier cases would pile up.
        TFeldGrafikText Fresh(Area, nullptr, 0, 0);
        PlaceField(Fresh, 400, 200);
        Fresh.Text = QStringLiteral("Abc");
        Fresh.MitDrehen = false;
        Fresh.IsNew = false;
        {
            TOpenFeldDialog Open(*Dialog, &Fresh, &View, Case.Page);
            Case.Do(*Dialog);
            EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
        }
        // Checked before saving, so a control that never wrote its value is not mistaken for a
        // value lost in the record.
        ASSERT_TRUE(Case.Reached(Fresh));
        std::unique_ptr<TFeldBasis> Read;
        ReadTyped(FeldRecord(Fresh), [&](TReader& R) { Read = ReadFeldRecord(R, nullptr); });
        // The cast gives null both when nothing was read and when another class was read, so one
        // check covers both.
        auto* G = dynamic_cast<TFeldGrafikText*>(Read.get());
        ASSERT_NE(G, nullptr);
        EXPECT_TRUE(Case.Reached(*G));
    }
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldGrafikText::pgLageGroesse);
    // Shows that the page itself is visible; otherwise the hidden margin panel below would prove
    // nothing.
    EXPECT_TRUE(Dialog->FraLageGroesse->isVisible());
    EXPECT_FALSE(Dialog->FraLageGroesse->PnAbstand->isVisible());
}

TEST_F(TGrafikTextDialogFixture, ValueCountFollowsTheLettersOfTheText)
{
    // Blanks around the text do not count: "  AbcAbc  " gives 6. "A b" has only three characters
    // yet is expected to give 4 values.
    const std::vector<std::pair<QString, size_t>> Cases = {
        {QStringLiteral("A b"), 4},
        {QStringLiteral("AbcAbcAbcAbc"), 12},
        {QStringLiteral("  AbcAbc  "), 6},
    };
    for (const auto& [Text, Count] : Cases) {
        SCOPED_TRACE(Text.toStdString());
        Feld->Text = Text;
        Feld->RotationsOn = true;
        Feld->OffsetsOn = true;
        TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldGrafikText::pgTanzen);
        Click(Dialog->Rotations->BtnAnzahl);
        Click(Dialog->Offsets->BtnAnzahl);
        EXPECT_EQ(Feld->Rotations.size(), Count);
        EXPECT_EQ(Feld->Offsets.size(), Count);
        EXPECT_EQ(Dialog->Offsets->Grid->columnCount(), int(Count));
        for (const QPointF& P : Feld->Offsets) {
            // The bounds are not symmetric, and the small slack absorbs rounding.
            EXPECT_GE(P.x(), -9.9 - 1e-4);
            EXPECT_LE(P.x(), 9.8 + 1e-4);
        }
        // Discarding brings back the two starting values, so the next text begins from the same
        // lists.
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
        EXPECT_EQ(Feld->Rotations.size(), 2u);
    }
}

TEST_F(TGrafikTextDialogFixture, ACancelledNewFontLeavesTheListAndTheField)
{
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, TDlgFeldGrafikText::pgTextInfos);
    EXPECT_EQ(Dialog->CBSchrift->count(), 2);
    EXPECT_EQ(Dialog->CBSchrift->currentText(), QStringLiteral("Blöcke"));
    bool Seen = false;
    // Has to be in place before the button is clicked, because the click brings up the editor this
    // callback answers.
    WhenShownOver(Dialog.get(), [&](QDialog* D) {
        auto* Editor = qobject_cast<TDlgGraphicFonts*>(D);
        // A failure here leaves only the callback. Seen then stays false, so the test fails below
        // too.
        ASSERT_NE(Editor, nullptr);
        Seen = true;
        Click(Editor->BtnAbbrechen);
    });
    Click(Dialog->BtnSchriftNew);
    // Waits until the editor has closed and the field's dialog is the active modal window again;
    // only then are the list and the pool settled.
    RunEventsUntil([&] { return Seen && QApplication::activeModalWidget() == Dialog.get(); });
    EXPECT_TRUE(Seen);
    EXPECT_EQ(GraphicFontPool().Count(), 2);
    EXPECT_EQ(Dialog->CBSchrift->count(), 2);
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TGrafikTextDialogFixture, ScreenshotsOfEveryPage)
{
    Feld->RotationsOn = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    // Indexed by page number, so the names must follow the order of the tabs, with one for each.
    const char* Names[] = {"grafiktext-text", "grafiktext-format", "grafiktext-tanzen",
                           "grafiktext-rahmen", "grafiktext-schatten", "grafiktext-lage"};
    for (int Page = 0; Page < Dialog->PageControl1->count(); ++Page) {
        ShowPage(*Dialog, Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
    EXPECT_EQ(Dialog->PageControl1->count(), 6);
}
