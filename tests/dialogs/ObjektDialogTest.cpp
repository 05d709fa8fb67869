// The object field's dialog on a real object field, driven by clicks and
// keys: every setting reaches the field and "Verwerfen" gives the field back
// byte for byte, the removed object included; the caption names the
// object's class, the page its type and stored picture; making, pasting and
// editing objects stay disabled (no OLE on Linux); and screenshots of each
// page.
#include "common/FeldDialogKit.h"
#include "common/OleTestSupport.h"
#include "controls/Panels.h"
#include "dialogs/fields/TDlgFeldObjekt.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldObjekt.h"
#include "fills/TFillInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Runs one object-field dialog against a real field and reads the outcome back from its widgets
// and from the field. For each test the fixture builds a fresh scene, dialog and field, the field
// holding a compound file of class Word.Document.8. Tests open the dialog on a field through
// TOpenFeldDialog or ExpectChangeThenDiscard, act on its controls, and then check captions,
// enabled states or the field's values. The selection-count hook is global, so the fixture
// replaces it for the test and puts it back afterwards.
struct TObjektDialogFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the scene outlives the field and the dialog,
    // which are both built on parts of it.
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldObjekt> Feld;
    std::unique_ptr<TDlgFeldObjekt> Dialog = std::make_unique<TDlgFeldObjekt>(&Scene.Main);
    // Initialised while the fixture is constructed, before SetUp replaces the hook, so it holds
    // the function to restore.
    int (*const OldSelectionCount)() = FeldHooks.SelectionCount;

    void SetUp() override
    {
        FeldHooks.SelectionCount = [] { return 1; };
        Feld = std::make_unique<TFeldObjekt>(Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 300);
        Feld->Storage = TOleStorage{1, OleTest::CompoundFile(true, "Word.Document.8", "Microsoft Word-Dokument")};
        // Turning and fill start switched on, so the single click in their table rows switches
        // them off and the negated checks there cannot pass beforehand.
        Feld->MitDrehen = true;
        Feld->Fuellung->Filled = true;
        Feld->IsNew = false;
    }
    void TearDown() override
    {
        // The dialog goes first, while the field, the scene and the replaced hook are still in
        // place.
        Dialog.reset();
        FeldHooks.SelectionCount = OldSelectionCount;
    }
};

using TObjektCase = TPageCase<TDlgFeldObjekt, TFeldObjekt>;

} // namespace

TEST_F(TObjektDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldObjekt;
    // Each row gives a name, the page index, the action and the check on the field. Lengths are
    // stored as ten times the typed number, so 45 must arrive as 450, while the angle is taken as
    // typed, 30 as 30.
    const std::vector<TObjektCase> Cases = {
        {"fill the field", 0, [](D& Dlg) { Click(Dlg.RBStretch); }, [](const TFeldObjekt& F) { return F.Stretch; }},
        {"remove the object", 0, [](D& Dlg) { Click(Dlg.BtnLoeschen); },
         [](const TFeldObjekt& F) { return !F.HasObject() && F.Object() == nullptr; }},
        {"turn with the field", 1, [](D& Dlg) { Click(Dlg.CBMitDrehen); },
         [](const TFeldObjekt& F) { return !F.MitDrehen; }},
        {"outline on", 1, [](D& Dlg) { Click(Dlg.FraRahmen->CPRahmen->CheckBox()); },
         [](const TFeldObjekt& F) { return F.LinieAn; }},
        {"fill off", 1, [](D& Dlg) { Click(Dlg.FraFuellung->CPFuellung->CheckBox()); },
         [](const TFeldObjekt& F) { return !F.Fuellung->Filled; }},
        {"shadow", 2, [](D& Dlg) { ChooseComboItem(Dlg.FraSchatten->CBSchattenArt, 2); },
         [](const TFeldObjekt& F) { return F.Schatten.Kind == 2; }},
        {"angle", 3, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIDrehung, QStringLiteral("30")); },
         [](const TFeldObjekt& F) { return F.GetAngle() == 30.0f; }},
        {"width", 3, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("45")); },
         [](const TFeldObjekt& F) { return F.Width == 450.0f; }},
    };
    // This copy keeps its bytes when the field's storage changes, so it stays a valid reference
    // for every row.
    const QByteArray Object = Feld->Storage.Data;
    // All rows share one dialog and one field, so each row relies on the previous change having
    // been discarded completely.
    for (const TObjektCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Read afresh for each row, so that repaints caused by earlier rows cannot satisfy the
        // check below.
        const int Repaints = Scene.View.Repaints;
        ExpectChangeThenDiscard(*Dialog, *Feld, Scene.View, Case.Page, [&] { Case.Do(*Dialog); },
                                [&] { return Case.Reached(*Feld); });
        EXPECT_GT(Scene.View.Repaints, Repaints) << "the page view did not follow";
        // The object itself comes back byte for byte too.
        EXPECT_EQ(Feld->Storage.Data, Object);
    }
}

TEST_F(TObjektDialogFixture, ShowsTheStoredObjectAndOffersOnlyItsRemoval)
{
    {
        // The inner block ends this opening before the field gets a new object and the same dialog
        // is opened again.
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Informationen zum Objekt: Word.Document.8"));
        EXPECT_EQ(Dialog->LblObjektTyp->text(), QStringLiteral("Objekttyp: Microsoft Word-Dokument"));
        EXPECT_TRUE(Dialog->LblKeinOle->isVisible());
        for (QPushButton* B : {Dialog->BtnZwischenablage, Dialog->BtnDatei, Dialog->BtnBearbeiten})
            EXPECT_FALSE(B->isEnabled()) << B->objectName().toStdString();
        // The stored picture: the drawing's blue rectangle in the box.
        const QImage Shown = Dialog->PBObjekt->grab().toImage();
        // Every second pixel in both directions is sampled until one matches, so a solid patch of
        // 2 x 2 pixels cannot be missed. White fails on its red share of 255, whereas pure blue
        // (0, 0, 255) passes.
        bool Blue = false;
        for (int Y = 0; Y < Shown.height() && !Blue; Y += 2)
            for (int X = 0; X < Shown.width() && !Blue; X += 2) {
                const QColor C = Shown.pixelColor(X, Y);
                Blue = C.blue() > 150 && C.red() < 90 && C.green() < 120;
            }
        EXPECT_TRUE(Blue);
        // Removed and accepted: the field keeps no object, the page shows
        // the note.
        Click(Dialog->BtnLoeschen);
        // The page and the caption must show the removal at once, before the change is accepted.
        EXPECT_FALSE(Dialog->BtnLoeschen->isEnabled());
        EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Informationen zum Objekt: "));
        EXPECT_EQ(Dialog->LblObjektTyp->text(), KeinObjektText());
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    }
    EXPECT_FALSE(Feld->HasObject());
    // Without a program identifier the class identifier names the class.
    Feld->Storage = TOleStorage{1, OleTest::CompoundFile(false)};
    Feld->ClearPicture();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_EQ(Dialog->windowTitle(),
              QStringLiteral("Informationen zum Objekt: {00020906-0000-0000-C000-000000000046}"));
    // The button was disabled by the removal above, so this shows that its state follows the
    // object of the new opening.
    EXPECT_TRUE(Dialog->BtnLoeschen->isEnabled());
}

TEST_F(TObjektDialogFixture, AFieldWithoutAnAreaHasNeitherShadowNorPosition)
{
    // Declared before the opening below, so the field is still alive when that opening is
    // destroyed.
    TFeldObjekt Loose(nullptr, nullptr, 0, 0);
    Loose.IsNew = false;
    // Page 2 is requested although this field has no shadow page, so the dialog must fall back to
    // page 0.
    TOpenFeldDialog Open(*Dialog, &Loose, &Scene.View, 2);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(Dialog->PageControl1->isTabVisible(2));
    EXPECT_FALSE(Dialog->PageControl1->isTabVisible(3));
    // The menu lists just the visible pages: four less the two hidden ones.
    EXPECT_EQ(Dialog->PMTabSheets->actions().size(), 2);
    // The captions still include the hidden pages, so a page keeps its index whether or not it is
    // visible.
    EXPECT_EQ(Dialog->PageCaptions(),
              (QStringList{QStringLiteral("Eigenschaften des Objektes"), QStringLiteral("Rahmen + Füllung"),
                           QStringLiteral("Feldschatten"), QStringLiteral("Lage + Größe des Feldes")}));
}

TEST_F(TObjektDialogFixture, Screenshots)
{
    // Set before the dialog opens on the field, so that the outline and shadow pages are pictured
    // with their settings in use.
    Feld->LinieAn = true;
    Feld->Schatten.Kind = 1;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // The position in this list is the page index, so its order must match the order of the tabs.
    const char* Names[] = {"objekt-eigenschaften", "objekt-rahmen-fuellung", "objekt-schatten", "objekt-lage-groesse"};
    for (int Page = 0; Page < 4; ++Page) {
        Dialog->SelectPage(Page);
        // Lets pending layout and paint events run before the page is captured.
        QApplication::processEvents();
        // Stops the test if the page did not change, as the picture would otherwise be saved under
        // another page's name.
        ASSERT_EQ(Dialog->PageControl1->currentIndex(), Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
}
