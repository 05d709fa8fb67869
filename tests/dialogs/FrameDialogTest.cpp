// The frame field's dialog on a real frame field, driven by clicks and keys:
// every frame kind, every corner figure and every setting of the pages
// reaches the field and "Verwerfen" gives the field back byte for byte
// (the records of all four frame kinds); the enabling rules of the fill
// and symbol pages; the line and band lists (add, insert, remove, drag);
// the colour sequence of a band; a texture the computer lacks keeps its
// name and is shown as missing; screenshots of every page.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "common/TestSupport.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/TDrawGrid.h"
#include "controls/TImgButton.h"
#include "dialogs/fields/FrameRowPages.h"
#include "dialogs/fields/TDlgFarbenMuster.h"
#include "dialogs/fields/TDlgFeldRahmen.h"
#include "dialogs/fields/TDlgRahmenMuster.h"
#include "dialogs/fields/TDlgRahmenZeichen.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "document/TFeldRahmen.h"
#include "fills/TGPMusterBox.h"
#include "fills/TGPTextures.h"
#include "pictures/TBild.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The records of all four frame kinds: a field writes only its own kind's
// block, so a change on another kind's page shows only here.
QByteArray AllKindsRecord(TFeldRahmen& Feld)
{
    // The loop below writes FrameKind itself, so the caller's kind is kept here and put back
    // afterwards; without that, taking a record would turn the field into a pattern frame.
    const quint8 Kind = Feld.FrameKind;
    QByteArray Bytes;
    // Counts from rkLinien up to and including rkMuster, so the four kinds must stay numbered
    // without gaps and in this order. The result is four records in a row, and two results compare
    // equal only if all four blocks agree.
    for (quint8 K = rkLinien; K <= rkMuster; ++K) {
        Feld.FrameKind = K;
        Bytes += FeldRecord(Feld);
    }
    // Restored before returning, because the tests go on using the same field after taking its
    // record.
    Feld.FrameKind = Kind;
    return Bytes;
}

// Clicks the middle of the tab instead of setting the index, so the page change takes the same
// path as a user's click. The ASSERT leaves only this helper: a failure is recorded, but the
// calling test runs on unless it checks the index itself.
void ClickTab(QTabWidget* Tabs, int Index)
{
    QTabBar* Bar = Tabs->tabBar();
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->tabRect(Index).center());
    ASSERT_EQ(Tabs->currentIndex(), Index);
}

// Row counts grid rows. In the line and band lists row 0 is the heading, so row n stands for entry
// n - 1 of the field's vector. Column 1 is the default because column 0 holds the labels, which
// DragGridRow uses.
void ClickGridRow(TDrawGrid* Grid, int Row, int Col = 1)
{
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(Col, Row).center());
}

// Drags a row by its label onto another row, as a user moves it.
void DragGridRow(TDrawGrid* Grid, int From, int To)
{
    // The press, the move and the release all stay in the label column. From and To are grid rows,
    // so a drag from 3 to 1 moves Lines[2] to Lines[0].
    QTest::mousePress(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(0, From).center());
    QTest::mouseMove(Grid->viewport(), Grid->CellRect(0, To).center());
    QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(0, To).center());
}

// QImage::save picks the file format from the suffix of Path, so the name must end in one that Qt
// can write, such as ".png".
void WriteTexture(const QString& Path, QColor Colour)
{
    QImage Tile(8, 8, QImage::Format_RGB32);
    Tile.fill(Colour);
    ASSERT_TRUE(Tile.save(Path));
}

// The state that each test starts from: a line frame with one known texture name, a dialog that is
// built but not yet open, and two loaded textures. Members are destroyed in reverse order, so the
// field goes before the scene it was created on.
struct TFrameDialogFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TAreaFieldScene Scene;
    std::unique_ptr<TFeldRahmen> Feld;
    std::unique_ptr<TDlgFeldRahmen> Dialog;

    void SetUp() override
    {
        // The file names without their suffix become the texture names. The dialog lists "Blau" as
        // item 0 and "Rot" as item 1, and the texture tests choose by these positions.
        WriteTexture(Dir.filePath(QStringLiteral("Blau.png")), Qt::blue);
        WriteTexture(Dir.filePath(QStringLiteral("Rot.png")), Qt::red);
        // QTemporaryDir::path() ends without a separator, so one is added here.
        LoadTextures(Dir.path() + QLatin1Char('/'), TiledPictureExtensions());
        Feld = std::make_unique<TFeldRahmen>(Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 400, 300);
        Feld->IsNew = false;
        // Starting with "Blau" makes the later choice of "Rot" a real change.
        Feld->SetBildDatei(QStringLiteral("Blau"));
        Dialog = std::make_unique<TDlgFeldRahmen>(&Scene.Main);
    }
    void TearDown() override
    {
        // The dialog goes first, while its parent window, the field and the textures still exist.
        // The texture list is reached through a function and is no member of the fixture, so it
        // has to be emptied here for the next test.
        Dialog.reset();
        Textures().Clear();
    }
};

// One row of the table in the next test. Prepare changes the field before the dialog opens, Do
// works the opened dialog, and Reached looks at the field for the result. What Prepare changes
// belongs to the state that "Verwerfen" must give back.
struct TFrameCase
{
    std::string Name;
    // Sets up a start from which Do makes a difference. The "line frame" case, for example, starts
    // as a pattern frame, since the fixture's field is already a line frame.
    std::function<void(TFeldRahmen&)> Prepare;
    std::function<void(TDlgFeldRahmen&)> Do;
    std::function<bool(const TFeldRahmen&)> Reached;
};

} // namespace

// All cases share one field and one dialog, so each has to leave the field as it found it. The
// table is built first, the corner cases are appended to it, and one loop then runs them all.
TEST_F(TFrameDialogFixture, EveryKindCornerAndSettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldRahmen;
    // Returns a Prepare function that holds K by value, since it runs long after this call has
    // ended. The dialog opens on the tab of the field's kind, so setting the kind brings up the
    // page whose controls the case uses.
    const auto Kind = [](quint8 K) { return [K](TFeldRahmen& F) { F.FrameKind = K; }; };
    const auto None = [](TFeldRahmen&) {};
    // Sizes are typed with a decimal comma and reach the field in tenths: "1,5" becomes 15, "2"
    // becomes 20, and "12,34" becomes 123 because the second decimal is not kept. The vector is
    // not const, as the corner cases are added below.
    std::vector<TFrameCase> Cases = {
        // Choosing an inner page chooses the frame kind.
        {"line frame", Kind(rkMuster), [](D& Dlg) { ClickTab(Dlg.PCRahmen, 0); },
         [](const TFeldRahmen& F) { return F.FrameKind == rkLinien; }},
        {"picture frame", None, [](D& Dlg) { ClickTab(Dlg.PCRahmen, 1); },
         [](const TFeldRahmen& F) { return F.FrameKind == rkBilder; }},
        {"symbol frame", None, [](D& Dlg) { ClickTab(Dlg.PCRahmen, 2); },
         [](const TFeldRahmen& F) { return F.FrameKind == rkSymbol; }},
        {"pattern frame", None, [](D& Dlg) { ClickTab(Dlg.PCRahmen, 3); },
         [](const TFeldRahmen& F) { return F.FrameKind == rkMuster; }},
        // Lines.
        {"line thickness", None, [](D& Dlg) { TypeInto(Dlg.TSRaLinien->FILiDicke, QStringLiteral("1,5")); },
         [](const TFeldRahmen& F) { return F.Lines[0].Thickness == 15; }},
        {"line distance", None, [](D& Dlg) { TypeInto(Dlg.TSRaLinien->FILiAbstand, QStringLiteral("2")); },
         [](const TFeldRahmen& F) { return F.Lines[0].Distance == 20; }},
        {"corner size", None, [](D& Dlg) { TypeInto(Dlg.TSRaLinien->FILiGroesse, QStringLiteral("12,34")); },
         [](const TFeldRahmen& F) { return F.Lines[0].CornerSize == 123; }},
        {"line colour and opacity", None, [](D& Dlg) { AnswerColour(Dlg.TSRaLinien->CBLiFarbe, 0x123456, 128); },
         [](const TFeldRahmen& F) { return F.Lines[0].Colour == 0x123456 && F.Lines[0].Alpha == 128; }},
        {"second line's thickness", None, [](D& Dlg) {
             // Grid row 2 is Lines[1]. The inputs beside the list edit the selected line, so this
             // case also checks that Lines[0] keeps its thickness of 2.
             ClickGridRow(Dlg.TSRaLinien->DGLinien, 2);
             TypeInto(Dlg.TSRaLinien->FILiDicke, QStringLiteral("3"));
         },
         [](const TFeldRahmen& F) { return F.Lines[1].Thickness == 30 && F.Lines[0].Thickness == 2; }},
        // The picture frame.
        {"flat band", Kind(rkBilder), [](D& Dlg) { Click(Dlg.RBBRaFlach); },
         [](const TFeldRahmen& F) { return F.BevelKind == 0; }},
        {"sunken band", Kind(rkBilder), [](D& Dlg) { Click(Dlg.RBBRaVertieft); },
         [](const TFeldRahmen& F) { return F.BevelKind == 2; }},
        {"band width", Kind(rkBilder), [](D& Dlg) { TypeInto(Dlg.FIBRaBreite, QStringLiteral("7,5")); },
         [](const TFeldRahmen& F) { return F.BandWidth == 75; }},
        {"band without fill", Kind(rkBilder), [](D& Dlg) { Click(Dlg.RBBRaKeine); },
         [](const TFeldRahmen& F) { return F.BandFillKind == 0; }},
        {"band colour", Kind(rkBilder), [](D& Dlg) { AnswerColour(Dlg.CBBRaFarbe, 0x00FF00); },
         [](const TFeldRahmen& F) { return F.BandColour == 0x00FF00; }},
        {"band texture", Kind(rkBilder), [](D& Dlg) {
             // Two steps with two results: the radio button sets BandFillKind to 2, and item 1 of
             // the list then sets the texture name to "Rot".
             Click(Dlg.RBBRaMuster);
             ChooseComboItem(Dlg.MBBRaMuster->List(), 1);
         },
         [](const TFeldRahmen& F) { return F.BandFillKind == 2 && F.TextureName == QStringLiteral("Rot"); }},
        // The symbol frame.
        {"graphic symbols", Kind(rkSymbol), [](D& Dlg) { Click(Dlg.RBSRGrafik); },
         [](const TFeldRahmen& F) { return F.SymbolSource == 1; }},
        {"symbols not turned", Kind(rkSymbol), [](D& Dlg) { Click(Dlg.CBSRSpiegeln); },
         [](const TFeldRahmen& F) { return !F.SymbolTurn; }},
        {"symbol distance", Kind(rkSymbol), [](D& Dlg) { TypeInto(Dlg.FISRMinAbstand, QStringLiteral("2,5")); },
         [](const TFeldRahmen& F) { return F.SymbolDistance == 25; }},
        {"fixed distance", Kind(rkSymbol), [](D& Dlg) { Click(Dlg.RBFixAbstand); },
         [](const TFeldRahmen& F) { return F.SymbolFixedDistance; }},
        {"size variant", Kind(rkSymbol), [](D& Dlg) { ChooseComboItem(Dlg.CBSRVarGroesse, 3); },
         [](const TFeldRahmen& F) { return F.SymbolVariation == 3; }},
        {"reduction 30 keeps 70 percent",
         [](TFeldRahmen& F) {
             // The user enters by how much symbols may shrink, while the field stores what
             // remains: 30 is stored as 100 - 30 = 70.
             F.FrameKind = rkSymbol;
             F.SymbolVariation = 1;
         },
         [](D& Dlg) { TypeInto(Dlg.IISRMinGroesse, QStringLiteral("30")); },
         [](const TFeldRahmen& F) { return F.SymbolMinPercent == 70; }},
        {"symbol character", Kind(rkSymbol), [](D& Dlg) {
             // The handler is registered before the click that opens the window, so it is already
             // waiting when the window appears.
             WhenShownOver(&Dlg, [](QDialog* W) {
                 // The cast gives null if some other window came up, and the ASSERT then ends the
                 // handler before the pointer is used.
                 auto* Sub = qobject_cast<TDlgRahmenZeichen*>(W);
                 ASSERT_NE(Sub, nullptr);
                 // Here a cell is meant, not a list entry: row 0, column 4. The case asks only
                 // that the character is no longer '!'.
                 ClickGridRow(Sub->SGZeichen, 0, 4);
                 Click(Sub->BtnUebernehmen);
             });
             Click(Dlg.BtnRSZeichen);
         },
         [](const TFeldRahmen& F) { return F.SymbolChar.Character != '!'; }},
        // The pattern frame.
        {"band thickness", Kind(rkMuster), [](D& Dlg) { TypeInto(Dlg.TSRaMuster->FIMuDicke, QStringLiteral("1,2")); },
         [](const TFeldRahmen& F) { return F.Patterns[0].Thickness == 12; }},
        {"band distance", Kind(rkMuster), [](D& Dlg) { TypeInto(Dlg.TSRaMuster->FIMuAbstand, QStringLiteral("3")); },
         [](const TFeldRahmen& F) { return F.Patterns[0].Distance == 30; }},
        {"band pattern", Kind(rkMuster), [](D& Dlg) {
             WhenShownOver(&Dlg, [](QDialog* W) {
                 auto* Sub = qobject_cast<TDlgRahmenMuster*>(W);
                 ASSERT_NE(Sub, nullptr);
                 // Both combo boxes store the index of the chosen item: item 2 gives PatternType
                 // 2, and item 9 in the first rise box gives Rises[0] = 9.
                 ChooseComboItem(Sub->DBType, 2);
                 ChooseComboItem(Sub->CBSteig[0], 9);
                 Click(Sub->BtnUebernehmen);
             });
             Click(Dlg.TSRaMuster->BtnMRMuster);
         },
         [](const TFeldRahmen& F) { return F.Patterns[0].PatternType == 2 && F.Patterns[0].Rises[0] == 9; }},
        {"colour sequence on", Kind(rkMuster), [](D& Dlg) {
             // Nothing is edited in the colour window: accepting it is enough to switch the
             // sequence on. Leaving it with "Verwerfen" does not, as the band test shows.
             WhenShownOver(&Dlg, [](QDialog* W) { Click(qobject_cast<TDlgFarbenMuster*>(W)->BtnUebernehmen); });
             Click(Dlg.TSRaMuster->BtnMRFarbe);
         },
         [](const TFeldRahmen& F) { return F.Patterns[0].UseColourSequence; }},
        // The fill page.
        {"fill inside only", None, [](D& Dlg) {
             Dlg.SelectPage(D::pgFuellung);
             Click(Dlg.CBFuellInnen);
         },
         [](const TFeldRahmen& F) { return F.FillInnerOnly; }},
        {"frame fits the picture", [](TFeldRahmen& F) { F.PictureShown = true; }, [](D& Dlg) {
             // The check box is enabled only while a picture is shown, which is why this case
             // prepares PictureShown.
             Dlg.SelectPage(D::pgFuellung);
             Click(Dlg.CBRahmenAnBild);
         },
         [](const TFeldRahmen& F) { return F.FitToPicture; }},
        {"picture to the left",
         [](TFeldRahmen& F) {
             // The alignment panel needs both flags, a shown picture and a frame that fits it;
             // with either one missing it is disabled.
             F.PictureShown = true;
             F.FitToPicture = true;
         },
         [](D& Dlg) {
             Dlg.SelectPage(D::pgFuellung);
             ChooseComboItem(Dlg.CBBildHAusr, 0);
         },
         [](const TFeldRahmen& F) { return F.PictureAlignH == 0; }},
        // Position and size.
        {"width", None, [](D& Dlg) {
             Dlg.SelectPage(D::pgLageGroesse);
             // The same tenths apply here, though Width is a floating-point value: 55 becomes
             // 550.0.
             TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("55"));
         },
         [](const TFeldRahmen& F) { return F.Width == 550.0f; }},
    };
    // Every corner figure of the list, on the first line.
    for (int Index = 0; Index < 17; ++Index) {
        // Index is the position in the combo box, Corner the number stored in the field. The two
        // differ wherever the list is not in numeric order, so the choice is made by Index and the
        // check by Corner.
        const int Corner = CornerKindOrder[Index];
        // The first line starts with a corner other than the one to be chosen: kind 1 if kind 0 is
        // wanted, otherwise kind 0. The lambdas copy Corner and Index, because both are gone when
        // the cases run.
        Cases.push_back({"corner " + std::to_string(Corner),
                         [Corner](TFeldRahmen& F) { F.Lines[0].CornerKind = Corner == 0 ? 1 : 0; },
                         [Index](D& Dlg) { ChooseComboItem(Dlg.TSRaLinien->CBLiEcken, Index); },
                         [Corner](const TFeldRahmen& F) { return F.Lines[0].CornerKind == Corner; }});
    }
    for (const TFrameCase& Case : Cases) {
        // All cases fail at the same source lines, so the name in the trace is what tells them
        // apart.
        SCOPED_TRACE(Case.Name);
        // Copied before Prepare runs, so that assigning it back also undoes what Prepare changed.
        // It needs no area of its own, as it only holds the values.
        TFeldRahmen Original(nullptr, nullptr, 0, 0);
        Original.Assign(*Feld);
        Case.Prepare(*Feld);
        // Taken after Prepare, since "Verwerfen" has to lead back to the state in which the dialog
        // was opened.
        const QByteArray Before = AllKindsRecord(*Feld);
        ExpectChangeThenDiscard(*Dialog, *Feld, Scene.View, 0, [&] { Case.Do(*Dialog); },
                                [&] { return Case.Reached(*Feld); });
        // Compares all four blocks, so a value left behind in the block of a kind that is not
        // active fails here too.
        EXPECT_EQ(AllKindsRecord(*Feld), Before);
        // Ends the case: without it the next one would start with this one's kind, flags or
        // corner.
        Feld->Assign(Original);
        Scene.Main.activateWindow();
    }
}

TEST_F(TFrameDialogFixture, TheFillPageFollowsTheFrameKindAndThePictureSettings)
{
    Feld->PictureShown = true;
    // With a picture loaded, switching it off and on again below does not open the picture dialog,
    // which would otherwise wait for an answer.
    Feld->Picture->LoadGPBitmap(QImage(20, 10, QImage::Format_RGB32));
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    Dialog->SelectPage(TDlgFeldRahmen::pgFuellung);
    // The starting point for a line frame: the box shows the field's own FillInnerOnly, which is
    // false, and can be changed.
    EXPECT_FALSE(Dialog->CBFuellInnen->isChecked());
    EXPECT_TRUE(Dialog->CBFuellInnen->isEnabled());
    // The picture frame always fills only its inside.
    Dialog->SelectPage(TDlgFeldRahmen::pgRahmenInfos);
    ClickTab(Dialog->PCRahmen, 1);
    EXPECT_TRUE(Dialog->CBFuellInnen->isChecked());
    EXPECT_FALSE(Dialog->CBFuellInnen->isEnabled());
    // The tick is only shown and not stored. The field keeps its own setting, so going back to the
    // line frame can show it unticked again.
    EXPECT_FALSE(Feld->FillInnerOnly);
    ClickTab(Dialog->PCRahmen, 0);
    EXPECT_FALSE(Dialog->CBFuellInnen->isChecked());
    EXPECT_TRUE(Dialog->CBFuellInnen->isEnabled());

    // A shown picture: the frame may fit it, except a symbol frame.
    Dialog->SelectPage(TDlgFeldRahmen::pgFuellung);
    Click(Dialog->CBBildZeigen); // off
    EXPECT_FALSE(Feld->PictureShown);
    // Without a shown picture there is nothing for the frame to fit, so the box is disabled along
    // with it.
    EXPECT_FALSE(Dialog->CBRahmenAnBild->isEnabled());
    Click(Dialog->CBBildZeigen); // on: the field has a picture, nothing is asked
    EXPECT_TRUE(Feld->PictureShown);
    EXPECT_TRUE(Dialog->CBRahmenAnBild->isEnabled());
    // The picture alone is not enough for the alignment panel: it stays disabled until the next
    // click ticks the fit box.
    EXPECT_FALSE(Dialog->PnBildAusr->isEnabled());
    Click(Dialog->CBRahmenAnBild);
    EXPECT_TRUE(Dialog->PnBildAusr->isEnabled());
    Dialog->SelectPage(TDlgFeldRahmen::pgRahmenInfos);
    ClickTab(Dialog->PCRahmen, 2);
    // The fit box was ticked a moment ago, yet both controls are now disabled. The frame kind
    // therefore has to be part of both rules, and a change of tab has to apply them again on the
    // other page.
    EXPECT_FALSE(Dialog->CBRahmenAnBild->isEnabled());
    EXPECT_FALSE(Dialog->PnBildAusr->isEnabled());
}

TEST_F(TFrameDialogFixture, SwitchingThePictureOnWithoutAPictureAsksForItAtOnce)
{
    const QString Path = Dir.filePath(QStringLiteral("bild.png"));
    WriteTexture(Path, Qt::green);
    // Opens directly on the fill page, where the check box to be clicked is; the last argument is
    // the page to show first.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldRahmen::pgFuellung);
    // The picture dialog opens at once; the file chosen there is shown.
    EXPECT_TRUE(ChooseInPictureDialog(Dialog.get(), Path, [&] { Click(Dialog->CBBildZeigen); }));
    EXPECT_TRUE(Feld->PictureShown);
    EXPECT_FALSE(Feld->Picture->IsEmpty());
    EXPECT_TRUE(Dialog->PnBild->isEnabled());
}

TEST_F(TFrameDialogFixture, LinesAreAddedInsertedRemovedAndDraggedAndTheListKeepsOne)
{
    // Marks the third line with a corner of its own, so that it can be followed through the drag.
    Feld->Lines[2].CornerKind = 7;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    TFrameLinesPage* Page = Dialog->TSRaLinien;
    TDrawGrid* Grid = Page->DGLinien;
    // Three lines and the heading make four rows.
    ASSERT_EQ(Grid->RowCount(), 4); // a new frame field has three lines
    EXPECT_TRUE(Page->BtnLREntfernen->isEnabled());

    // Dragging line 3 to line 1 moves the record with its corner and
    // selects it there.
    const TRLinienInfo Third = Feld->Lines[2];
    DragGridRow(Grid, 3, 1);
    EXPECT_EQ(Feld->Lines[0], Third);
    // Selected() counts from 0 like the vector, so grid row 1 is reported as 0.
    EXPECT_EQ(Page->Selected(), 0);
    // GetSelectedObject() gives the corner number, not the position in the list, and so can be
    // compared with the 7 set above.
    EXPECT_EQ(Page->CBLiEcken->GetSelectedObject(), 7);

    // "Linie einfügen" on line 2 puts a new line there; the former line 2
    // becomes line 3.
    const TRLinienInfo Second = Feld->Lines[1];
    ClickGridRow(Grid, 2);
    Click(Page->BtnLREinfuegen);
    // Fatal on purpose: the checks that follow index the vector up to 2.
    ASSERT_EQ(Feld->Lines.size(), 4u);
    EXPECT_EQ(Feld->Lines[1], DefaultLinie());
    // Pins the default itself. The comparison with DefaultLinie() would still hold if that default
    // were changed.
    EXPECT_EQ(Feld->Lines[1].Thickness, 2);
    EXPECT_EQ(Feld->Lines[2], Second);
    EXPECT_EQ(Page->Selected(), 1);

    // Removing the last line selects the one before it; removing another
    // selects the one that moved into its place.
    ClickGridRow(Grid, 4);
    Click(Page->BtnLREntfernen);
    EXPECT_EQ(Feld->Lines.size(), 3u);
    EXPECT_EQ(Page->Selected(), 2);
    const TRLinienInfo Next = Feld->Lines[1];
    ClickGridRow(Grid, 1);
    Click(Page->BtnLREntfernen);
    EXPECT_EQ(Page->Selected(), 0);
    EXPECT_EQ(Feld->Lines[0], Next);
    // No row is clicked first: this removal works on the selection the previous one left at index
    // 0 and takes the list from two lines to one.
    Click(Page->BtnLREntfernen);
    EXPECT_EQ(Feld->Lines.size(), 1u);
    EXPECT_EQ(Grid->RowCount(), 2);
    // With one line left the button is disabled, which is how the list is kept from becoming
    // empty.
    EXPECT_FALSE(Page->BtnLREntfernen->isEnabled());

    // "Linie hinzufügen" appends a new line and selects it.
    Click(Page->BtnLRHinzufuegen);
    ASSERT_EQ(Feld->Lines.size(), 2u);
    EXPECT_EQ(Feld->Lines[1], DefaultLinie());
    EXPECT_EQ(Page->Selected(), 1);
    EXPECT_TRUE(Page->BtnLREntfernen->isEnabled());
}

TEST_F(TFrameDialogFixture, BandsAreEditedAsWholeRecordsAndAPlainColourEndsTheColourSequence)
{
    Feld->FrameKind = rkMuster;
    // The flag can be followed through the test: it moves with the first band to Patterns[1] and
    // is cleared there when a plain colour is chosen.
    Feld->Patterns[0].UseColourSequence = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    TFramePatternsPage* Page = Dialog->TSRaMuster;
    // The tabs are in the order of the frame kinds, so the tab index can be compared with the kind
    // directly.
    EXPECT_EQ(Dialog->PCRahmen->currentIndex(), rkMuster);
    // A new field has a single band, and the last one cannot be removed.
    EXPECT_FALSE(Page->BtnMREntfernen->isEnabled());

    Click(Page->BtnMRHinzufuegen);
    ASSERT_EQ(Feld->Patterns.size(), 2u);
    EXPECT_EQ(Feld->Patterns[1], DefaultMuster());
    // Dragging the new band first moves its whole record, colours included.
    const TRMusterInfo First = Feld->Patterns[0];
    // Row 2 is the band just added. It moves to Patterns[0] and pushes the former first band to
    // Patterns[1].
    DragGridRow(Page->DGMuster, 2, 1);
    EXPECT_EQ(Feld->Patterns[0], DefaultMuster());
    EXPECT_EQ(Feld->Patterns[1], First);

    // A plain colour paints the band in one colour again.
    ClickGridRow(Page->DGMuster, 2);
    AnswerColour(Page->CBMuFarbe, 0x00FFFF);
    EXPECT_EQ(Feld->Patterns[1].Colour, 0x00FFFFu);
    EXPECT_FALSE(Feld->Patterns[1].UseColourSequence);
    // A colour sequence dialog left with "Verwerfen" changes nothing.
    WhenShownOver(Dialog.get(), [](QDialog* W) {
        auto* Sub = qobject_cast<TDlgFarbenMuster*>(W);
        ASSERT_NE(Sub, nullptr);
        // Removes a colour first so that there is something to discard; afterwards the band must
        // still have all three.
        Click(Sub->BtnEntfernen);
        Click(Sub->BtnVerwerfen);
    });
    Click(Page->BtnMRFarbe);
    EXPECT_FALSE(Feld->Patterns[1].UseColourSequence);
    EXPECT_EQ(Feld->Patterns[1].Colours.size(), 3u);
    SaveScreenshot(Dialog.get(), QStringLiteral("rahmendialog-muster"));
}

TEST_F(TFrameDialogFixture, ATextureThisComputerLacksKeepsItsNameAndIsShownMissing)
{
    Feld->FrameKind = rkBilder;
    Feld->BandFillKind = 2;
    // SetUp wrote only "Blau" and "Rot", so this name has no texture behind it. The field must
    // hold on to it, since the document may return to a computer that has the texture.
    Feld->SetBildDatei(QStringLiteral("Marmor"));
    EXPECT_EQ(Feld->TextureName, QStringLiteral("Marmor"));
    const QByteArray Before = FeldRecord(*Feld);
    {
        // The inner block ends this session before the same dialog is opened again below.
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
        EXPECT_EQ(Dialog->PCRahmen->currentIndex(), rkBilder);
        EXPECT_EQ(Feld->TextureName, QStringLiteral("Marmor"));
        // Opening alone must not change a byte. Filling the texture list on the page could
        // otherwise write its own selection back to the field.
        EXPECT_EQ(FeldRecord(*Feld), Before);
        EXPECT_TRUE(Dialog->LbBRaMusterFehlt->isVisible());
        EXPECT_TRUE(Dialog->LbBRaMusterFehlt->text().contains(QStringLiteral("\"Marmor\"")));
        // No item is selected. Showing the first one instead would claim a texture that the field
        // does not name.
        EXPECT_EQ(Dialog->MBBRaMuster->List()->currentIndex(), -1);
        SaveScreenshot(Dialog.get(), QStringLiteral("rahmendialog-muster-fehlt"));
        // Changing something else keeps the name.
        Click(Dialog->RBBRaVertieft);
        EXPECT_EQ(Feld->TextureName, QStringLiteral("Marmor"));
        // End() gives true when the dialog is accepted and false when it is left with "Verwerfen".
        // Accepting is the harder test here, as the field keeps whatever the dialog wrote.
        EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    }
    EXPECT_EQ(Feld->TextureName, QStringLiteral("Marmor"));
    // Choosing an installed texture replaces it and the note goes.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    ChooseComboItem(Dialog->MBBRaMuster->List(), 0);
    EXPECT_EQ(Feld->TextureName, QStringLiteral("Blau"));
    EXPECT_FALSE(Dialog->LbBRaMusterFehlt->isVisible());
}

TEST_F(TFrameDialogFixture, ScreenshotsOfEveryPage)
{
    Feld->Patterns[0].UseColourSequence = true;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // Indexed by the tab number, so the names must stay in the order of the tabs.
    const char* Names[] = {"rahmendialog-linien", "rahmendialog-bilder", "rahmendialog-symbol",
                           "rahmendialog-musterrahmen"};
    for (int Kind = 0; Kind < 4; ++Kind) {
        ClickTab(Dialog->PCRahmen, Kind);
        // Repeats the check in ClickTab, because an ASSERT there ends only the helper. Here it
        // stops the test before a wrong page is saved under this name.
        ASSERT_EQ(Dialog->PCRahmen->currentIndex(), Kind);
        const QString Name = QString::fromLatin1(Names[Kind]);
        ExpectShotShows(SaveScreenshot(Dialog.get(), Name), Dialog.get(), Dialog->PCRahmen->currentWidget(), Name);
    }
    for (const auto& [Page, Name] : {std::pair(int(TDlgFeldRahmen::pgFuellung), "rahmendialog-fuellung"),
                                     std::pair(int(TDlgFeldRahmen::pgLageGroesse), "rahmendialog-lage-groesse")}) {
        Dialog->SelectPage(Page);
        // Lets pending layout and paint events run, so that the page is drawn before the
        // screenshot is taken.
        QApplication::processEvents();
        ASSERT_EQ(Dialog->PageControl1->currentIndex(), Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Name)), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Name));
    }
}

TEST_F(TFrameDialogFixture, GraphicSymbolsTakeTheirSizeOnceAndTheVerticalOneComesBackWithItsSizes)
{
    Feld->FrameKind = rkSymbol;
    Feld->SymbolSource = 1;
    const QString Emf = testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf"));
    QFile Fixture(Emf);
    ASSERT_TRUE(Fixture.open(QIODevice::ReadOnly));
    // The raw bytes of the file: the symbol has to keep the metafile exactly as it was read.
    const QByteArray Bytes = Fixture.readAll();
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    EXPECT_EQ(Dialog->CBSRSpiegeln->text(), QStringLiteral("Symbole spiegeln"));
    // The size inputs stay disabled as long as there is no graphic whose size they could change.
    EXPECT_FALSE(Dialog->PnSRGrafikH->isEnabled());
    const auto Choose = [&](QPushButton* Button, const QString& Path) {
        WhenShownOver(Dialog.get(), [&](QDialog* D) {
            // The object name makes sure that the file name is typed into the graphic dialog and
            // not into some other window.
            EXPECT_EQ(D->objectName(), QStringLiteral("DlgSymbolGrafik"));
            TypeFileName(D, Path);
        });
        Click(Button);
    };
    // The first graphic makes a symbol of 10.0 x 10.0 mm.
    Choose(Dialog->BtnSRGrafikH, Emf);
    ASSERT_NE(Feld->SymbolHorz, nullptr);
    EXPECT_EQ(Feld->SymbolHorz->Metafile, Bytes);
    EXPECT_EQ(Feld->SymbolHorz->Width, 100);
    EXPECT_EQ(Feld->SymbolHorz->Height, 100);
    EXPECT_TRUE(Dialog->PnSRGrafikH->isEnabled());
    // Another graphic keeps the size entered meanwhile.
    TypeInto(Dialog->FISRBreiteH, QStringLiteral("12,5"));
    Choose(Dialog->BtnSRGrafikH, Emf);
    // 12,5 mm is 125 tenths. A value of 100 would mean that the second graphic had brought back
    // the initial size.
    EXPECT_EQ(Feld->SymbolHorz->Width, 125);
    // A file that is no metafile is refused with a message and changes
    // nothing.
    const QString NoMetafile = Dir.filePath(QStringLiteral("kein.emf"));
    {
        // The block closes the file, so its content is on disk before the dialog reads it.
        QFile F(NoMetafile);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("kein Metafile");
    }
    QString Message;
    // Two windows follow each other, so the handlers are nested: the one for the message is
    // registered only after the file name has been entered and cannot catch the file dialog.
    WhenShownOver(Dialog.get(), [&](QDialog* D) {
        TypeFileName(D, NoMetafile);
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            Message = MessageWindowText(M);
            M->done(1);
        });
    });
    Click(Dialog->BtnSRGrafikH);
    // The message may still be on its way when Click returns, so events are run until the handler
    // has stored its text.
    RunEventsUntil([&] { return !Message.isEmpty(); });
    EXPECT_TRUE(Message.contains(QStringLiteral("kein.emf"))) << Message.toStdString();
    EXPECT_EQ(Feld->SymbolHorz->Metafile, Bytes);

    // "vertikal anders:" without a graphic only enables its button.
    Dialog->activateWindow();
    Click(Dialog->CBSRVertikal);
    EXPECT_TRUE(Dialog->BtnSRGrafikV->isEnabled());
    EXPECT_FALSE(Dialog->PnSRGrafikV->isEnabled());
    // A null SymbolVert means that there is no separate vertical symbol. Ticking the box alone
    // must not create an empty one.
    EXPECT_EQ(Feld->SymbolVert, nullptr);
    Choose(Dialog->BtnSRGrafikV, Emf);
    ASSERT_NE(Feld->SymbolVert, nullptr);
    TypeInto(Dialog->FISRHoeheV, QStringLiteral("7"));
    EXPECT_EQ(Feld->SymbolVert->Height, 70);
    // Unchecked, the vertical sides use the horizontal symbol; checked again,
    // the last vertical graphic comes back with the sizes shown.
    Click(Dialog->CBSRVertikal);
    // The field no longer holds the vertical graphic at this point, so it can only come back from
    // what the dialog has kept: its bytes, the height of 7,0 mm entered above and the untouched
    // width of 10,0 mm.
    EXPECT_EQ(Feld->SymbolVert, nullptr);
    Click(Dialog->CBSRVertikal);
    ASSERT_NE(Feld->SymbolVert, nullptr);
    EXPECT_EQ(Feld->SymbolVert->Metafile, Bytes);
    EXPECT_EQ(Feld->SymbolVert->Height, 70);
    EXPECT_EQ(Feld->SymbolVert->Width, 100);
    SaveScreenshot(Dialog.get(), QStringLiteral("rahmendialog-symbol-grafik"));
}

TEST_F(TFrameDialogFixture, AValueOutOfRangeIsRefusedWithTheMessageAndTheFieldKeepsItsValue)
{
    // One input for each of three frame kinds. Input finds the control in the dialog, and Range is
    // the part of the message that names the limits.
    struct TRow
    {
        const char* Name;
        quint8 Kind;
        std::function<TCustomInput*(TDlgFeldRahmen&)> Input;
        QString Range;
    };
    const TRow Rows[] = {
        {"line thickness", rkLinien, [](TDlgFeldRahmen& D) { return D.TSRaLinien->FILiDicke; },
         QStringLiteral("zwischen 0,1 und 5,0 liegen!")},
        {"band width", rkBilder, [](TDlgFeldRahmen& D) { return D.FIBRaBreite; },
         QStringLiteral("zwischen 0,0 und 99,0 liegen!")},
        {"reduction", rkSymbol, [](TDlgFeldRahmen& D) { return D.IISRMinGroesse; },
         QStringLiteral("zwischen 20 und 80 liegen!")},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        Feld->FrameKind = Row.Kind;
        Feld->SymbolVariation = 1;
        // Taken before the dialog opens and for all kinds, so it shows any trace of the refused
        // value, whichever block it might land in.
        const QByteArray Before = AllKindsRecord(*Feld);
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
        QString Message;
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            Message = MessageWindowText(M);
            M->done(1);
        });
        // 100,5 lies above the upper limit of all three rows: 5,0, 99,0 and 80.
        TypeInto(Row.Input(*Dialog), QStringLiteral("100,5"), false);
        // No value means that the dialog did not close: the refused input holds it open, and it
        // can still be ended with "Verwerfen" below.
        EXPECT_FALSE(Open.Press(Dialog->FraDlgButtons->BtnUebernehmen).has_value());
        RunEventsUntil([&] { return !Message.isEmpty(); });
        EXPECT_TRUE(Message.contains(QStringLiteral("Der eingegebene Wert muss"))) << Message.toStdString();
        EXPECT_TRUE(Message.contains(Decimal(Row.Range))) << Message.toStdString();
        EXPECT_EQ(AllKindsRecord(*Feld), Before);
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
        Scene.Main.activateWindow();
    }
}

// "Linie hinzufügen" and "Linie einfügen" add lines and bands up to the
// most a frame holds; then the user is told so and nothing is added.
TEST_F(TFrameDialogFixture, LinesAndBandsStopAtTheMostAFrameHoldsWithAMessage)
{
    struct TRow
    {
        const char* Name;
        quint8 Kind;
        int Most;
        // Functions rather than pointers, because the table is set up before the dialog is opened
        // for the row.
        std::function<QPushButton*(TDlgFeldRahmen&)> Add, Insert;
        std::function<size_t(const TFeldRahmen&)> Count;
    };
    const TRow Rows[] = {
        {"lines", rkLinien, MaxFrameLines, [](TDlgFeldRahmen& D) { return D.TSRaLinien->BtnLRHinzufuegen; },
         [](TDlgFeldRahmen& D) { return D.TSRaLinien->BtnLREinfuegen; },
         [](const TFeldRahmen& F) { return F.Lines.size(); }},
        {"bands", rkMuster, MaxFrameBands, [](TDlgFeldRahmen& D) { return D.TSRaMuster->BtnMRHinzufuegen; },
         [](TDlgFeldRahmen& D) { return D.TSRaMuster->BtnMREinfuegen; },
         [](const TFeldRahmen& F) { return F.Patterns.size(); }},
    };
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Name);
        Feld->FrameKind = Row.Kind;
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
        // Stops one short of the limit, so that the last free place is filled by the insert
        // button. This shows that both buttons work right up to the limit.
        while (Row.Count(*Feld) + 1 < size_t(Row.Most))
            Click(Row.Add(*Dialog));
        Click(Row.Insert(*Dialog));
        ASSERT_EQ(Row.Count(*Feld), size_t(Row.Most));
        for (QPushButton* Button : {Row.Add(*Dialog), Row.Insert(*Dialog)}) {
            // Declared anew for each button; a text left from the first would end the wait below
            // before the second message had come.
            QString Message;
            WhenShownOver(Dialog.get(), [&](QDialog* M) {
                Message = MessageWindowText(M);
                M->done(1);
            });
            Click(Button);
            RunEventsUntil([&] { return !Message.isEmpty(); });
            // Bands are refused with the same sentence as lines, only with their own limit in
            // place of %1.
            EXPECT_TRUE(Message.contains(QStringLiteral("Ein Rahmen kann höchstens %1 Linien haben.").arg(Row.Most)))
                << Message.toStdString();
            EXPECT_EQ(Row.Count(*Feld), size_t(Row.Most));
        }
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
        Scene.Main.activateWindow();
    }
}
