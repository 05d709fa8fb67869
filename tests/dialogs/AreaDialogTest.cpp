// The area field's dialog on a real area field: every control of its three
// pages writes into the field and "Verwerfen" gives the field back byte for
// byte; a refused width keeps the dialog open until "Verwerfen"; switching
// the outline off keeps its settings for later.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/NumInputs.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

// The scene is a base class, so Main, Feld and View are used here by their bare names. The global
// selection hook is swapped for the length of one test and put back in the destructor, so no other
// test sees the replacement.
struct TAreaDialogFixture : ::testing::Test, TAreaFieldScene
{
    // Bases are built before members, so Main exists when the dialog takes it as parent, and the
    // dialog is destroyed before the scene.
    std::unique_ptr<TDlgFeldFlaeche> Dialog = std::make_unique<TDlgFeldFlaeche>(&Main);
    // The field is the only one selected: it may be turned.
    int (*const OldSelectionCount)() = FeldHooks.SelectionCount;

    // The old hook was already saved by its member initialiser when this body runs. The hook is a
    // plain function pointer, so the lambda may capture nothing.
    TAreaDialogFixture() { FeldHooks.SelectionCount = [] { return 1; }; }
    ~TAreaDialogFixture() override { FeldHooks.SelectionCount = OldSelectionCount; }

    void ShowPage(int Page)
    {
        QTabBar* Bar = Dialog->PageControl1->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Page).center());
        ASSERT_EQ(Dialog->PageControl1->currentIndex(), Page);
    }
};

using TAreaFieldCase = TPageCase<TDlgFeldFlaeche, TFeldFlaeche>;

} // namespace

// Boxes and combo rows are worked by mouse and keys, and the effect is read from the field itself,
// not from the dialog.
TEST_F(TAreaDialogFixture, EveryControlWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldFlaeche;
    // A row holds a name, the page to open, the user's action and a test on the field. Lengths are
    // typed in a unit ten times the stored one: "2,5" becomes 25, "22" becomes 220 and "45"
    // becomes 450. The angle is stored as typed.
    const std::vector<TAreaFieldCase> Cases = {
        {"rotate outline and fill", 0, [](D& Dlg) { Click(Dlg.CBMitDrehen); },
         [](const TFeldFlaeche& F) { return !F.MitDrehen; }},
        {"outline on", 0, [](D& Dlg) { Click(Dlg.FraRahmen->CPRahmen->CheckBox()); },
         [](const TFeldFlaeche& F) { return F.LinieAn; }},
        {"outline width", 0, [](D& Dlg) {
             // A click toggles, so this switches the outline on only if the row before was really
             // undone.
             Click(Dlg.FraRahmen->CPRahmen->CheckBox());
             TypeInto(Dlg.FraRahmen->FIDicke, QStringLiteral("2,5"));
         },
         [](const TFeldFlaeche& F) { return F.LinieAn && F.Linie->Width == 25.0f; }},
        {"outline dashes", 0, [](D& Dlg) {
             Click(Dlg.FraRahmen->CPRahmen->CheckBox());
             ChooseComboItem(Dlg.FraRahmen->CBDashStyle, 2);
         },
         [](const TFeldFlaeche& F) { return F.Linie->LineStyle != 0; }},
        {"fill off", 0, [](D& Dlg) { Click(Dlg.FraFuellung->CPFuellung->CheckBox()); },
         [](const TFeldFlaeche& F) { return !F.Fuellung->Filled; }},
        {"shadow", 1, [](D& Dlg) { ChooseComboItem(Dlg.FraSchatten->CBSchattenArt, 2); },
         [](const TFeldFlaeche& F) { return F.Schatten.Kind == 2; }},
        {"shadow width", 1, [](D& Dlg) {
             ChooseComboItem(Dlg.FraSchatten->CBSchattenArt, 1);
             TypeInto(Dlg.FraSchatten->FIBreite, QStringLiteral("4"));
         },
         [](const TFeldFlaeche& F) { return F.Schatten.Size == 40.0f; }},
        {"position", 2, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIPosX, QStringLiteral("22")); },
         [](const TFeldFlaeche& F) { return F.PosX == 220.0f; }},
        {"width", 2, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("45")); },
         [](const TFeldFlaeche& F) { return F.Width == 450.0f; }},
        {"angle", 2, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIDrehung, QStringLiteral("30")); },
         [](const TFeldFlaeche& F) { return F.GetAngle() == 30.0f; }},
        {"fixed", 2, [](D& Dlg) { Click(Dlg.FraLageGroesse->CBFixiert); },
         [](const TFeldFlaeche& F) { return F.Fixiert; }},
    };
    // Both flags must start true, because the rows "rotate outline and fill" and "fill off" expect
    // a single click to clear them.
    Feld->MitDrehen = true;
    Feld->Fuellung->Filled = true;
    // isVisibleTo tells whether the panel would show if the dialog did, so it can be asked before
    // the dialog is open.
    EXPECT_FALSE(Dialog->FraLageGroesse->PnAbstand->isVisibleTo(Dialog.get()));
    ExpectEachChangeThenDiscard(*Dialog, *Feld, View, Cases);
}

TEST_F(TAreaDialogFixture, ARefusedWidthKeepsTheDialogOpenUntilVerwerfen)
{
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 2);
    // The last argument leaves the cursor in the input, so the value is still unchecked when
    // "Übernehmen" is pressed.
    TypeInto(Dialog->FraLageGroesse->FIWidth, QStringLiteral("900"), false);
    QString Message;
    // Armed before the press, because the message is answered from inside the event loop while the
    // press is being handled.
    WhenShownOver(Dialog.get(), [&](QDialog* M) {
        Message = M->windowTitle();
        M->done(1);
    });
    // An empty result means the press did not end the dialog; End below yields false for
    // "Verwerfen" and true for "Übernehmen".
    EXPECT_FALSE(Open.Press(Dialog->FraDlgButtons->BtnUebernehmen).has_value());
    RunEventsUntil([&] { return !Message.isEmpty(); });
    EXPECT_EQ(Message, QStringLiteral("Fehlerhafter Wert!"));
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TAreaDialogFixture, OutlineOffKeepsItsSettingsForLater)
{
    Feld->LinieAn = true;
    Feld->Linie->Width = 30;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    // Counted after opening, so that only repaints caused by the click are compared.
    const int Repaints = View.Repaints;
    Click(Dialog->FraRahmen->CPRahmen->CheckBox());
    EXPECT_FALSE(Feld->LinieAn);
    EXPECT_EQ(Feld->Linie->Width, 30.0f);
    EXPECT_GT(View.Repaints, Repaints);
    Click(Dialog->FraRahmen->CPRahmen->CheckBox());
    EXPECT_TRUE(Feld->LinieAn);
    // The stored 30 shows as 3.0, so the input too kept its value while the outline was off.
    EXPECT_DOUBLE_EQ(Dialog->FraRahmen->FIDicke->Value(), 3.0);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}
