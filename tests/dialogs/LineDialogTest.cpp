// The line field's dialog on a real line field: every control writes into
// the field and "Verwerfen" gives the field back byte for byte; opening
// writes nothing; a thickness of 0 is refused; the pattern list previews
// the current colours; the pattern kind "none" keeps length and distance.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "dialogs/fields/TDlgFeldLinie.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "document/TFeldLinie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Holds a line field on a real document page together with the dialog that edits it, built anew
// for each test. The tests work the dialog's controls through the helpers and read the result
// straight from Feld, often while the dialog is still open.
struct TLineDialogFixture : ::testing::Test
{
    TLayoutDocument Doc;
    TLayoutBereich* Area = nullptr;
    std::unique_ptr<TFeldLinie> Feld;
    QWidget Main;
    TRecordingView View{&Main};
    // Declared last so that it is destroyed first. The dialog is also a child of Main, and a
    // QWidget deletes its remaining children, so destroying Main before this pointer would delete
    // the dialog twice.
    std::unique_ptr<TDlgFeldLinie> Dialog;

    void SetUp() override
    {
        ProgramSettings.DlgAutoUpdate = true;
        Doc.Layout().ApplyBlattInfo(*BlaetterPool().Add(TBlattInfo::CreateForKind(2)));
        Area = Doc.Layout().GetSeite(2)->GetBereich(0);
        Feld = std::make_unique<TFeldLinie>(Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 100);
        Feld->IsNew = false;
        Main.setGeometry(50, 50, 1000, 760);
        Main.show();
        Dialog = std::make_unique<TDlgFeldLinie>(&Main);
    }

    // Switches by a mouse click on the tab's centre, as the user does. Page is the tab index, and
    // tabRect answers in the tab bar's own coordinates, which mouseClick expects.
    void ShowPage(int Page)
    {
        QTabBar* Bar = Dialog->PageControl1->tabBar();
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Page).center());
    }
};

// One row of the control table: Do works the open dialog, Reached tells from the field alone
// whether the change arrived, and Name labels a failure.
struct TLineCase
{
    const char* Name;
    std::function<void(TDlgFeldLinie&)> Do;
    std::function<bool(const TFeldLinie&)> Reached;
};

// The colour chooser answers Colour with opacity Alpha.
void AnswerBlendColour(TColorBlend* Blend, quint32 Colour, quint8 Alpha)
{
    // The handler must be in place before the click that calls it. It captures by value because it
    // stays on the blend control after this function has returned.
    Blend->OnColorBox1Click = [Colour, Alpha](QObject*, quint32& C, quint8& A, bool& Chosen) {
        C = Colour;
        A = Alpha;
        Chosen = true;
    };
    Click(Blend->Box1()->Button());
}

} // namespace

TEST_F(TLineDialogFixture, EveryControlWritesIntoTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldLinie;
    // A click toggles, so it switches the pattern on only when it was off. The pattern cases
    // therefore rely on the case before them having been discarded.
    const auto PatternOn = [](D& Dlg) { Click(Dlg.CBMuster); };
    // The cases share one dialog and one field. Typed text and stored value can differ in scale:
    // "2,36" becomes a thickness of 24 tenths and a width of "55" becomes 550, while a pattern
    // thickness of "50" stays 50.
    const std::vector<TLineCase> Cases = {
        {"frame", [](D& Dlg) { Click(Dlg.RBRahmen); }, [](const TFeldLinie& F) { return F.LineKind == lkRahmen; }},
        {"vertical", [](D& Dlg) { Click(Dlg.RBVertikal); },
         [](const TFeldLinie& F) { return F.LineKind == lkVertikal; }},
        {"thickness rounded to tenths", [](D& Dlg) { TypeInto(Dlg.FIDicke, QStringLiteral("2,36")); },
         [](const TFeldLinie& F) { return F.Thickness == 24; }},
        {"line colour", [](D& Dlg) { AnswerBlendColour(Dlg.CBFarbe, 0x123456, 0x80); },
         [](const TFeldLinie& F) { return F.LineBlend.Color1 == 0x123456 && F.LineBlend.Alpha1 == 0x80; }},
        {"no background", [](D& Dlg) { Click(Dlg.CBOhneHintergrund); },
         [](const TFeldLinie& F) { return !F.ShowBackground; }},
        {"pattern on", PatternOn, [](const TFeldLinie& F) { return F.PatternOn; }},
        {"pattern kind", [PatternOn](D& Dlg) { PatternOn(Dlg); ChooseComboItem(Dlg.CBMusterType, 3); },
         [](const TFeldLinie& F) { return F.PatternKind == mtRaute; }},
        {"pattern colour", [PatternOn](D& Dlg) { PatternOn(Dlg); AnswerBlendColour(Dlg.CBMusterFarbe, 0x00AA00, 0xFF); },
         [](const TFeldLinie& F) { return F.PatternBlend.Color1 == 0x00AA00; }},
        {"pattern thickness", [PatternOn](D& Dlg) { PatternOn(Dlg); TypeInto(Dlg.IIMusterDicke, QStringLiteral("50")); },
         [](const TFeldLinie& F) { return F.PatternHeight == 50; }},
        {"pattern length", [PatternOn](D& Dlg) {
             PatternOn(Dlg);
             ChooseComboItem(Dlg.CBMusterType, 1);
             TypeInto(Dlg.IIMusterLaenge, QStringLiteral("300"));
         },
         [](const TFeldLinie& F) { return F.ElementLength == 300; }},
        {"pattern distance", [PatternOn](D& Dlg) {
             PatternOn(Dlg);
             ChooseComboItem(Dlg.CBMusterType, 1);
             TypeInto(Dlg.IIMusterAbstand, QStringLiteral("150"));
         },
         [](const TFeldLinie& F) { return F.ElementGap == 150; }},
        {"width", [](D& Dlg) {
             QTabBar* Bar = Dlg.PageControl1->tabBar();
             // The width input sits on another page, so that page is brought to the front before
             // typing.
             QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(D::pgLageGroesse).center());
             TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("55"));
         },
         [](const TFeldLinie& F) { return F.Width == 550.0f; }},
    };
    for (const TLineCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectChangeThenDiscard(*Dialog, *Feld, View, 0, [&] { Case.Do(*Dialog); }, [&] { return Case.Reached(*Feld); });
    }
}

TEST_F(TLineDialogFixture, AThicknessOfZeroIsRefusedAndTheDialogStaysOpen)
{
    // Taken before the dialog opens, so the comparison at the end would also catch a write made by
    // opening.
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    QString Message;
    // Registered before the press that brings up the message; the handler notes the text and
    // closes the window.
    WhenShownOver(Dialog.get(), [&](QDialog* M) {
        Message = MessageWindowText(M);
        M->done(1);
    });
    TypeInto(Dialog->FIDicke, QStringLiteral("0"), false);
    // An empty result means that the press did not end the dialog.
    EXPECT_FALSE(Open.Press(Dialog->FraDlgButtons->BtnUebernehmen).has_value());
    RunEventsUntil([&] { return !Message.isEmpty(); });
    EXPECT_TRUE(Message.contains(Decimal(QStringLiteral("zwischen 0,1 und 50,0 liegen!")))) << Message.toStdString();
    // Still the 5,0 from before, counted in tenths: the refused 0 never reached the field.
    EXPECT_EQ(Feld->Thickness, 50);
    EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TLineDialogFixture, PatternSamplesFollowTheColoursAndNoneKeepsLengthAndDistance)
{
    // Set on the field before opening, so the dialog has to load these values itself.
    Feld->PatternOn = true;
    Feld->PatternKind = mtOval;
    Feld->ElementLength = 250;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &View, 0);
    EXPECT_TRUE(Dialog->PnMuster2->isEnabled());
    // The combo's item index equals the pattern kind's value, so mtOval picks its own sample. The
    // image is kept for a pixel comparison after the colours change.
    const QImage Before = Dialog->CBMusterType->itemIcon(mtOval).pixmap(Dialog->CBMusterType->iconSize()).toImage();
    AnswerBlendColour(Dialog->CBFarbe, 0xFF0000, 0xFF);
    AnswerBlendColour(Dialog->CBMusterFarbe, 0x00FF00, 0xFF);
    const QImage After = Dialog->CBMusterType->itemIcon(mtOval).pixmap(Dialog->CBMusterType->iconSize()).toImage();
    EXPECT_NE(Before, After);

    ChooseComboItem(Dialog->CBMusterType, mtKeins);
    EXPECT_FALSE(Dialog->PnMuster2->isEnabled());
    EXPECT_EQ(Feld->PatternKind, mtKeins);
    // The 250 has to survive in the field and in the input, although the panel is now disabled.
    EXPECT_EQ(Feld->ElementLength, 250);
    EXPECT_EQ(Dialog->IIMusterLaenge->Value(), 250);
    SaveScreenshot(Dialog.get(), QStringLiteral("liniendialog-linie"));
    ShowPage(TDlgFeldLinie::pgLageGroesse);
    SaveScreenshot(Dialog.get(), QStringLiteral("liniendialog-lage-groesse"));
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
}
