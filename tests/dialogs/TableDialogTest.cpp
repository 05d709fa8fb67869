// The table field's dialog on a real table field: every setting of every
// page reaches the field and "Verwerfen" gives it back byte for byte, also
// while a typed cell still waits for its timer; columns bound to data
// fields show the recordings of the current medium; a column is deleted
// only after its question; columns and rows move by dragging their fixed
// cells; the colour lists keep one extra colour; a field
// outside any area opens on its first page without the position page;
// tabbing through every page of a new table changes nothing.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ComboBoxes.h"
#include "datasources/MediumData.h"
#include "controls/TLongLineEdit.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraSchrift.h"
#include "document/TMVL_FeldTabelle.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/services/TDataID.h"
#include "text/TFontInfo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <set>

namespace {

// Serves two purposes: SetUp looks it up to see whether the data field catalogue has been built,
// and the recordings test finds the matching entry of the source list with it.
constexpr int TitelCode = 0xF201;

// The scene outlives the field and the dialog, as members are destroyed in reverse order. The
// table starts with one column, which the cases below count on when they expect 2 columns after
// one click and 3 after two.
struct TTableDialogFixture : ::testing::Test
{
    TAreaFieldScene Scene;
    std::unique_ptr<TMVL_FeldTabelle> Feld;
    std::unique_ptr<TDlgFeldTabelle> Dialog;

    void SetUp() override
    {
        // The catalogue outlasts a single test, so it is built once, when the lookup still finds
        // nothing. It has to exist before the dialog is made, whose source list offers its data
        // fields.
        if (!FindDataField(TitelCode))
            BuildDataFieldCatalogue();
        Feld = std::make_unique<TMVL_FeldTabelle>(Scene.Area, nullptr, 0, 0);
        PlaceField(*Feld, 800, 500);
        Feld->IsNew = false;
        Dialog = std::make_unique<TDlgFeldTabelle>(&Scene.Main);
    }
};

using TTableCase = TPageCase<TDlgFeldTabelle, TMVL_FeldTabelle>;

// Replaces the whole text of a plain line edit. No Tab or Enter follows, so a case that uses it
// also shows that the text arrives without leaving the edit.
void TypeCellText(QLineEdit* Edit, const QString& Text)
{
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
}

// Types Text into a cell of the contents grid as a user does: the cell
// becomes current (F2 opens its editor when it already was), then the keys
// and Tab.
void TypeCell(QTableWidget* Grid, int Row, int Column, const QString& Text)
{
    Grid->setFocus();
    // Making a cell current that already is current changes nothing in Qt and opens no editor,
    // hence the key.
    if (Grid->currentRow() == Row && Grid->currentColumn() == Column)
        QTest::keyClick(Grid, Qt::Key_F2);
    else
        Grid->setCurrentCell(Row, Column);
    // Hidden line edits may be among the grid's children, so the visible one is taken. The editor
    // for long texts is no QLineEdit and is not found here; use this helper for short cells.
    QLineEdit* Editor = nullptr;
    for (QLineEdit* E : Grid->findChildren<QLineEdit*>())
        if (E->isVisible())
            Editor = E;
    // A failed assertion leaves this helper but not the test that called it, which goes on with
    // its next step.
    ASSERT_NE(Editor, nullptr);
    Editor->selectAll();
    QTest::keyClicks(Editor, Text);
    // Tab puts the text into the grid. The field gets it later, when the dialog's Timer1 has run
    // or the dialog is accepted.
    QTest::keyClick(Editor, Qt::Key_Tab);
}

// The cell editor of the kind that shows in Grid, or none.
template <class T>
T* VisibleEditor(QTableWidget* Grid)
{
    // The result is valid just as long as that editor is open. The tests therefore wrap this call
    // in a lambda and ask again after each key that may close or exchange the editor.
    T* Shown = nullptr;
    for (T* E : Grid->findChildren<T*>())
        if (E->isVisible())
            Shown = E;
    return Shown;
}

// Drags the cell (Row, Column) of Grid onto the cell (ToRow, ToColumn)
// with the left mouse button.
void DragCell(QTableWidget* Grid, int Row, int Column, int ToRow, int ToColumn)
{
    // visualRect answers in viewport coordinates, and the viewport is also the widget that
    // receives a view's mouse events, so all three events go there.
    QWidget* Port = Grid->viewport();
    const QPoint From = Grid->visualRect(Grid->model()->index(Row, Column)).center();
    const QPoint To = Grid->visualRect(Grid->model()->index(ToRow, ToColumn)).center();
    QTest::mousePress(Port, Qt::LeftButton, {}, From);
    // The move is built by hand to carry the held button: no button changes during a move, so the
    // button is NoButton, while the pressed buttons contain the left one. Without that the grid
    // would see a plain hover and no drag.
    QMouseEvent Move(QEvent::MouseMove, QPointF(To), Port->mapToGlobal(QPointF(To)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Port, &Move);
    QTest::mouseRelease(Port, Qt::LeftButton, {}, To);
}

// The column index counts from 0 and defaults to the first column, the one most of the cases
// change.
const TTabSpalte& Col(const TMVL_FeldTabelle& T, int I = 0)
{
    return T.GetSpalte(I);
}

} // namespace

TEST_F(TTableDialogFixture, EverySettingReachesTheFieldAndVerwerfenGivesItBackByteForByte)
{
    using D = TDlgFeldTabelle;
    using F = const TMVL_FeldTabelle&;
    // Switches the table to typed contents. The cases that add rows call it first and capture it
    // by copy.
    const auto Fixed = [](D& Dlg) { Click(Dlg.RBFesterInhalt); };
    // Lengths are typed with a decimal comma and held as ten times the number, so "4,5" becomes
    // 45. Percentages and font sizes are not scaled by ten. The checks read the field alone, so a
    // control that merely shows the new value fails its case.
    const std::vector<TTableCase> Cases = {
        // "Eigenschaften der Tabelle"
        {"horizontal placement", D::pgTabelleInfos, [](D& Dlg) { ChooseComboItem(Dlg.CBHorzAusr, 2); },
         [](F t) { return t.TableAlignH == 2; }},
        {"vertical placement", D::pgTabelleInfos, [](D& Dlg) { ChooseComboItem(Dlg.CBVertAusr, 2); },
         [](F t) { return t.TableAlignV == 2; }},
        {"fixed row height", D::pgTabelleInfos, [](D& Dlg) {
             // The click must turn the automatic height off and the input must deliver 45; the
             // check asks for both, as either could fail alone.
             Click(Dlg.RBInhHoeheFest);
             TypeInto(Dlg.FIInhHoeheFix, QStringLiteral("4,5"));
         },
         [](F t) { return !t.RowHeightAuto && t.RowHeightFixed == 45.0f; }},
        {"automatic row heights", D::pgTabelleInfos, [](D& Dlg) {
             TypeInto(Dlg.FIInhHoeheMin, QStringLiteral("2"));
             TypeInto(Dlg.FIInhHoeheMax, QStringLiteral("30"));
         },
         [](F t) { return t.RowHeightMin == 20.0f && t.RowHeightMax == 300.0f; }},
        {"dynamic width and height", D::pgTabelleInfos, [](D& Dlg) { Click(Dlg.CBDynBreite); Click(Dlg.CBDynHoehe); },
         [](F t) { return t.FitFrameWidth && t.FitFrameHeight; }},
        {"margins", D::pgTabelleInfos, [](D& Dlg) {
             TypeInto(Dlg.FIHorzFeldAbst, QStringLiteral("3"));
             TypeInto(Dlg.FIVertFeldAbst, QStringLiteral("7"));
         },
         [](F t) { return t.MinMarginH == 30.0f && t.MinMarginV == 70.0f; }},
        // "Spalten"
        {"heading", D::pgSpalten, [](D& Dlg) { TypeCellText(Dlg.EdtTitel, QStringLiteral("Preis")); },
         [](F t) { return Col(t).Caption == QStringLiteral("Preis"); }},
        {"data field", D::pgSpalten, [](D& Dlg) { ChooseComboItem(Dlg.CBQuelle, 1); },
         [](F t) { return Col(t).DataField != nullptr; }},
        {"fixed width", D::pgSpalten, [](D& Dlg) { TypeInto(Dlg.FIBreiteFest, QStringLiteral("30")); },
         [](F t) { return Col(t).FixedWidth == 300.0f; }},
        {"relative width", D::pgSpalten, [](D& Dlg) {
             // A relative width is a share, not a length: 40 stays 40, whereas the 30 typed as a
             // fixed width in the case before is held as 300.
             Click(Dlg.RBBreiteRelativ);
             TypeInto(Dlg.FIBreiteRelativ, QStringLiteral("40"));
         },
         [](F t) { return Col(t).WidthMode == twmRelative && Col(t).RelativeWidth == 40.0f; }},
        {"automatic width", D::pgSpalten, [](D& Dlg) {
             Click(Dlg.RBBreiteAuto);
             TypeInto(Dlg.FIBreiteMax, QStringLiteral("50"));
         },
         [](F t) { return Col(t).WidthMode == twmAuto && Col(t).MaxWidth == 500.0f; }},
        {"wrap", D::pgSpalten, [](D& Dlg) { Click(Dlg.CBSpWordBreak); }, [](F t) { return Col(t).WordWrap; }},
        {"header size", D::pgSpalten, [](D& Dlg) {
             // The check box makes the column's font override the size; the number alone would not
             // prove that the override is on. Font sizes are kept as typed, 14 for 14.
             Click(Dlg.SpK.CBGroesse);
             TypeInto(Dlg.SpK.FIGroesse, QStringLiteral("14"));
         },
         [](F t) { return Col(t).HeadFont->OverrideSize && Col(t).HeadFont->GetSize() == 14.0f; }},
        {"cell colour red", D::pgSpalten, [](D& Dlg) {
             Click(Dlg.Inh.CBFarbe);
             // QComboBox sends activated for a user's choice and not for an index set by code, so
             // the signal is emitted here. Entry 9 is expected as opaque red, 0xFFFF0000 with
             // alpha in the top byte.
             Dlg.Inh.CoBFarbe->setFocus();
             ChooseComboItem(Dlg.Inh.CoBFarbe, 9);
             emit Dlg.Inh.CoBFarbe->activated(9);
         },
         [](F t) { return Col(t).CellFont->OverrideColor && Col(t).CellFont->GetColor() == 0xFFFF0000u; }},
        {"header family", D::pgSpalten, [](D& Dlg) {
             // The entry is looked up by name since its place depends on the installed fonts.
             // Without Liberation Serif findText gives -1 and the case fails.
             Click(Dlg.SpK.CBArt);
             ChooseComboItem(Dlg.SpK.CoBArt, Dlg.SpK.CoBArt->findText(QStringLiteral("Liberation Serif")));
         },
         [](F t) { return Col(t).HeadFont->OverrideName && Col(t).HeadFont->GetName() == QStringLiteral("Liberation Serif"); }},
        {"alignments", D::pgSpalten, [](D& Dlg) { Click(Dlg.SpK.RBZentriert); Click(Dlg.Inh.RBUnten); },
         [](F t) { return Col(t).HeadAlignH == 2 && Col(t).CellAlignV == 2; }},
        {"column fill", D::pgSpalten, [](D& Dlg) { Click(Dlg.RBFueKomplett); Click(Dlg.CBFueAuchSpK); },
         [](F t) { return Col(t).FillWholeColumn && Col(t).FillHead; }},
        {"added column", D::pgSpalten, [](D& Dlg) { Click(Dlg.BtnSpHinzufuegen); },
         [](F t) { return t.GetSpaltenCount() == 2; }},
        {"dragged column", D::pgSpalten, [](D& Dlg) {
             // The heading is typed while the table still has its single column, so it is certain
             // which column gets it. The name then identifies that column after the drag.
             TypeCellText(Dlg.EdtTitel, QStringLiteral("Erste"));
             Click(Dlg.BtnSpHinzufuegen);
             Click(Dlg.BtnSpHinzufuegen);
             // Row 0 of this grid holds the column heads, and its columns match the table's
             // without an offset. Dragging 0 onto 2 must leave three columns with "Erste" last;
             // checking the first one as well rules out a copy.
             DragCell(Dlg.SGSpalten, 0, 0, 0, 2);
         },
         [](F t) {
             return t.GetSpaltenCount() == 3 && Col(t, 2).Caption == QStringLiteral("Erste") &&
                    Col(t, 0).Caption != QStringLiteral("Erste");
         }},
        // "Spaltenköpfe"
        {"no headers", D::pgSpKoepfe, [](D& Dlg) { Click(Dlg.CBSpKAnzeigen); }, [](F t) { return !t.ShowHeads; }},
        {"fixed header height", D::pgSpKoepfe, [](D& Dlg) {
             Click(Dlg.RBSpKHoeheFix);
             TypeInto(Dlg.FISpKHoeheFix, QStringLiteral("6"));
         },
         [](F t) { return !t.HeadHeightAuto && t.HeadHeight == 60.0f; }},
        // "Inhalte"
        {"recording count", D::pgInhalte, [](D& Dlg) { TypeInto(Dlg.IIAufnAnz, QStringLiteral("3")); },
         [](F t) { return t.MaxRecordings == 3; }},
        {"typed rows", D::pgInhalte, [Fixed](D& Dlg) {
             // Row 0 and column 0 of the contents grid are fixed cells, so grid cell (1, 1) is the
             // first content cell. The field stores by column and then by row: Cells[0].value(0).
             Fixed(Dlg);
             Click(Dlg.BtnZeHinzufuegen);
             TypeCell(Dlg.SGInhalte, 1, 1, QStringLiteral("Brot"));
             // The typed text reaches the field when the timer has run, so the case waits until it
             // has stopped, for 3 seconds at most, before the field is read.
             RunEventsUntil([&] { return !Dlg.Timer1->isActive(); }, 3000);
         },
         [](F t) { return t.FixedContent && t.RowCount == 1 && t.Cells[0].value(0) == QStringLiteral("Brot"); }},
        {"dragged row", D::pgInhalte, [Fixed](D& Dlg) {
             Fixed(Dlg);
             for (const char* Word : {"Brot", "Butter", "Milch"}) {
                 Click(Dlg.BtnZeHinzufuegen);
                 // Each new row is appended, so the row to type into is the last one; its number
                 // is read again after every click.
                 TypeCell(Dlg.SGInhalte, Dlg.SGInhalte->rowCount() - 1, 1, QString::fromUtf8(Word));
             }
             // The rows are moved after the last typed word has arrived, so that the drag works on
             // complete contents.
             RunEventsUntil([&] { return !Dlg.Timer1->isActive(); }, 3000);
             // The drag starts on the fixed cell of row 1 and ends on that of row 3. Brot, Butter,
             // Milch must become Butter, Milch, Brot: the dragged row takes the target's place and
             // those between move up by one.
             DragCell(Dlg.SGInhalte, 1, 0, 3, 0);
         },
         [](F t) {
             return t.RowCount == 3 && t.Cells[0].value(0) == QStringLiteral("Butter") &&
                    t.Cells[0].value(1) == QStringLiteral("Milch") && t.Cells[0].value(2) == QStringLiteral("Brot");
         }},
        // "Zellen"
        {"text distances", D::pgZellen, [](D& Dlg) {
             TypeInto(Dlg.FIHorzTextAbst, QStringLiteral("2"));
             TypeInto(Dlg.FIVertTextAbst, QStringLiteral("3"));
         },
         [](F t) { return t.TextDistH == 20.0f && t.TextDistV == 30.0f; }},
        {"cell shadow", D::pgZellen, [](D& Dlg) {
             // The strength is typed in percent and held as a fraction, 35 as 0.35. That has no
             // exact float value, hence the tolerance; the offset 1,5 becomes exactly 15.
             Click(Dlg.CBInhSchatten);
             TypeInto(Dlg.FIInhStaerke, QStringLiteral("35"));
             TypeInto(Dlg.FIInhVersatz, QStringLiteral("1,5"));
         },
         [](F t) { return t.CellShadow && qAbs(t.ShadowStrength - 0.35f) < 1e-6f && t.ShadowOffset == 15.0f; }},
        {"coloured cell frame", D::pgZellen, [](D& Dlg) {
             // The colour answered has red in its low byte, the field keeps alpha, red, green,
             // blue from the top. Red 0x0000FF with alpha 0x80 is thus expected as 0x80FF0000,
             // which would reveal swapped red and blue.
             Click(Dlg.RBRahmen[tcfColoured]);
             TypeInto(Dlg.FIRahmenDicke, QStringLiteral("0,5"));
             AnswerColour(Dlg.CBRahmenFarbe, 0x0000FF, 0x80);
             ChooseComboItem(Dlg.CBRahmenStil, 2);
         },
         [](F t) {
             return t.CellFrame == tcfColoured && t.CellFrameWidth == 5.0f && t.CellFrameColour == 0x80FF0000u &&
                    t.CellFrameDash == 2;
         }},
        {"sunken cells", D::pgZellen, [](D& Dlg) { Click(Dlg.RBRahmen[tcfSunkenSurface]); },
         [](F t) { return t.CellFrame == tcfSunkenSurface; }},
        {"cell frame without headers", D::pgZellen, [](D& Dlg) { Click(Dlg.CBInhRahmenSpk); },
         [](F t) { return !t.CellFrameWithHeads; }},
        // "Zwischenräume"
        {"spacings", D::pgZwischenraeume, [](D& Dlg) {
             // Zero is a valid spacing and must arrive as 0, not be taken for an empty input.
             TypeInto(Dlg.FIHorzAbstand, QStringLiteral("2,5"));
             TypeInto(Dlg.FIVertAbstand, QStringLiteral("0"));
         },
         [](F t) { return t.ColSpacing == 25.0f && t.RowSpacing == 0.0f; }},
        {"gaps without headers", D::pgZwischenraeume, [](D& Dlg) { Click(Dlg.CBZwrSpKoepfe); },
         [](F t) { return !t.GapFillWithHeads; }},
        // "Gitterlinien"
        {"outer lines off", D::pgGitterlinien, [](D& Dlg) { Click(Dlg.Linien[0].Check); },
         [](F t) { return !t.HorzOuterLines.On; }},
        {"separator line", D::pgGitterlinien, [](D& Dlg) {
             // Linien holds the horizontal outer lines at 0, the horizontal separators at 1, the
             // vertical outer lines at 2 and the vertical separators at 3. Pure green reads the
             // same in both byte orders, so this case says nothing about red and blue.
             TypeInto(Dlg.Linien[1].Dicke, QStringLiteral("1,2"));
             AnswerColour(Dlg.Linien[1].Farbe, 0x00FF00, 0xFF);
             ChooseComboItem(Dlg.Linien[1].Stil, 4);
         },
         [](F t) {
             return t.HorzSepLines.Width == 12.0f && t.HorzSepLines.Colour == 0xFF00FF00u && t.HorzSepLines.DashStyle == 4;
         }},
        {"vertical lines", D::pgGitterlinien, [](D& Dlg) {
             // Two different line kinds are changed in one case, which shows that each row of
             // controls writes to its own lines.
             TypeInto(Dlg.Linien[2].Dicke, QStringLiteral("2"));
             ChooseComboItem(Dlg.Linien[3].Stil, 1);
         },
         [](F t) { return t.VertOuterLines.Width == 20.0f && t.VertSepLines.DashStyle == 1; }},
        {"lines without headers", D::pgGitterlinien, [](D& Dlg) { Click(Dlg.CBAuchSpKoepfe); },
         [](F t) { return !t.SepLinesWithHeads; }},
        // frame pages
        {"own font", D::pgSchrift, [](D& Dlg) { Click(Dlg.FraSchrift->RBFontDefined); },
         [](F t) { return !t.UseAreaFont; }},
        {"outline and fill stay upright", D::pgRahmenFuellung, [](D& Dlg) { Click(Dlg.CBMitDrehen); },
         [](F t) { return !t.MitDrehen; }},
        {"width", D::pgLageGroesse, [](D& Dlg) { TypeInto(Dlg.FraLageGroesse->FIWidth, QStringLiteral("90")); },
         [](F t) { return t.Width == 900.0f; }},
    };
    // One dialog and one field serve all cases in turn. Their expectations start from the
    // untouched table, so each change has to be discarded before the next case begins; a leftover
    // column would break the column counts.
    ExpectEachChangeThenDiscard(*Dialog, *Feld, Scene.View, Cases);
}

TEST_F(TTableDialogFixture, VerwerfenWhileATypedCellWaitsGivesTheTableBackAndNothingFollows)
{
    Feld->FixedContent = true;
    Feld->RowCount = 1;
    Feld->Cells[0] = QStringList{QStringLiteral("Milch")};
    // The whole field as bytes, taken before the dialog opens. Comparing it also catches a change
    // in a setting that no check names.
    const QByteArray Before = FeldRecord(*Feld);
    {
        TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgInhalte);
        TypeCell(Dialog->SGInhalte, 1, 1, QStringLiteral("Brie"));
        // Shows that the test really is in the state it is about: the editor is closed, but the
        // typed text still waits to be handed over.
        EXPECT_TRUE(Dialog->Timer1->isActive());
        // End gives false for "Verwerfen" and true for "Übernehmen". The timer must be stopped by
        // then, or it would write "Brie" into the field just restored.
        EXPECT_FALSE(Open.End(Dialog->FraDlgButtons->BtnVerwerfen));
        EXPECT_FALSE(Dialog->Timer1->isActive());
    }
    EXPECT_EQ(FeldRecord(*Feld), Before);
    // Runs the event loop for 700 ms, so that a write still pending would happen now and show in
    // the second comparison.
    QTest::qWait(700);
    EXPECT_EQ(FeldRecord(*Feld), Before);

    // "Übernehmen" while the cell waits keeps what was typed.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgInhalte);
    TypeCell(Dialog->SGInhalte, 1, 1, QStringLiteral("Brie"));
    // There is no wait for the timer here: accepting has to hand the pending text over itself.
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(Feld->Cells[0].value(0), QStringLiteral("Brie"));
}

// A long cell (here longer than a line edit holds unless told, 32,767
// characters) is edited in the editor that lays out only what shows: it
// takes the whole text selected, a word typed at its end is added and Tab
// hands the whole text over; Escape drops what was typed. The grid shows
// the cell's start.
TEST_F(TTableDialogFixture, AWordTypedAtTheEndOfALongCellKeepsItsWholeText)
{
    // One sentence has 37 characters, so the text has 111,000, well above the limit of a line
    // edit.
    const QString Long = QStringLiteral("Die Hülle trägt den Titel Wüstenwind ").repeated(3000);
    ASSERT_GT(Long.size(), 100000);
    Feld->FixedContent = true;
    Feld->RowCount = 1;
    // One list for each column with a single empty entry for the one row, so that the cell set in
    // the next line exists.
    Feld->Cells.assign(size_t(Feld->GetSpaltenCount()), QStringList(QString()));
    Feld->Cells[0][0] = Long;
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgInhalte);
    QTableWidget* Grid = Dialog->SGInhalte;
    ASSERT_EQ(Grid->item(1, 1)->text(), Long);
    Grid->setFocus();
    Grid->setCurrentCell(1, 1);
    // Asked anew at each use, because every F2 opens an editor and Escape or Tab closes it again.
    const auto Editor = [Grid] { return VisibleEditor<TLongLineEdit>(Grid); };
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    // With everything selected, "Weg" replaces the whole text. Escape therefore has 111,000
    // characters to bring back, not just three to drop.
    EXPECT_EQ(Editor()->selectionLength(), Long.size());
    QTest::keyClicks(Editor(), QStringLiteral("Weg"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid->item(1, 1)->text(), Long);
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    // End gives up the selection and moves behind the last character; without it the word would
    // replace the text and not extend it.
    QTest::keyClick(Editor(), Qt::Key_End);
    QTest::keyClicks(Editor(), QStringLiteral("Brie"));
    SaveScreenshot(Dialog.get(), QStringLiteral("tabelle-lange-zelle-bearbeitet"));
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(Feld->Cells[0].value(0).size(), Long.size() + 4);
    // Compared inside EXPECT_TRUE so that a failure does not print both texts in full. The size
    // check above reports a lost part in a readable way.
    EXPECT_TRUE(Feld->Cells[0].value(0) == Long + QStringLiteral("Brie"));
}

// A cell that was short when its editor opened and grows long while it is
// edited (a megabyte pasted with Ctrl+V) moves to the editor that
// lays out only what shows, with the text as it was typed around the
// insertion: the paste is one undo step there, Escape gives the cell back
// as it was, and Tab hands over the whole text with what was typed after.
TEST_F(TTableDialogFixture, ACellThatGrowsLongWhileEditedMovesToTheLongTextEditor)
{
    // The piece has 25 characters, which makes exactly 1,000,000. Umlauts and Japanese characters
    // show that nothing outside ASCII gets lost on the way.
    const QString Pasted = QStringLiteral("Wüstenwind über Köln 風の歌 ").repeated(40000);
    ASSERT_GE(Pasted.size(), 1000000);
    Feld->FixedContent = true;
    Feld->RowCount = 1;
    Feld->Cells.assign(size_t(Feld->GetSpaltenCount()), QStringList(QString()));
    Feld->Cells[0][0] = QStringLiteral("Brie");
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgInhalte);
    QTableWidget* Grid = Dialog->SGInhalte;
    // The two lookups tell which kind of editor is open: a long editor does not count as a
    // QLineEdit, so one gives null while the other finds its widget.
    const auto Long = [Grid] { return VisibleEditor<TLongLineEdit>(Grid); };
    const auto Line = [Grid] { return VisibleEditor<QLineEdit>(Grid); };
    // The clipboard is filled once and serves both pastes of this test.
    QGuiApplication::clipboard()->setText(Pasted);
    Grid->setFocus();
    Grid->setCurrentCell(1, 1);
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_NE(Line(), nullptr);
    ASSERT_EQ(Long(), nullptr);
    // Ctrl+V after the caret went to the end: the long editor holds the
    // cell's text and the pasted one, the caret after it
    QTest::keyClick(Line(), Qt::Key_End);
    // The paste exchanges the editor, so a pointer to the line edit kept from before must not be
    // used after this key.
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(Long(), nullptr);
    EXPECT_EQ(Line(), nullptr);
    // The focus has to move along with the text, or the user's next keys would miss the new
    // editor.
    EXPECT_TRUE(Long()->hasFocus());
    EXPECT_TRUE(Long()->text() == QStringLiteral("Brie") + Pasted);
    EXPECT_EQ(Long()->cursorPosition(), Long()->text().size());
    // undo takes the paste back in one step
    QTest::keyClick(Long(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Long()->text(), QStringLiteral("Brie"));
    // Redo brings the paste back, 1,000,004 characters with "Brie". The Escape that follows thus
    // has a real change to drop.
    QTest::keyClick(Long(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Long()->text().size(), Pasted.size() + 4);
    // Escape gives the cell back as it was
    QTest::keyClick(Long(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Grid->item(1, 1)->text(), QStringLiteral("Brie"));

    // the whole short text selected: the paste replaces it; typed keys
    // follow, Tab hands everything over
    QTest::keyClick(Grid, Qt::Key_F2);
    ASSERT_NE(Line(), nullptr);
    // Selected explicitly, so that this half covers replacing a selection, while the first half
    // covered inserting at the caret.
    Line()->selectAll();
    QTest::keyClick(Line(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(Long(), nullptr);
    EXPECT_TRUE(Long()->text() == Pasted);
    QTest::keyClicks(Long(), QStringLiteral("Ende"));
    QTest::keyClick(Long(), Qt::Key_Tab);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_TRUE(Feld->Cells[0].value(0) == Pasted + QStringLiteral("Ende"));
}

TEST_F(TTableDialogFixture, ColumnsBoundToDataFieldsShowTheRecordingsOfTheCurrentMedium)
{
    // The current medium is shared by the whole program. It is emptied before the test fills it
    // and again at the end, so that the recordings do not show up in other tests.
    CurrentMedium = TMediumData();
    CurrentMedium.AufnAnzahl = 3;
    for (int I = 0; I < 3; ++I)
        CurrentMedium.AufnInfos[size_t(I)].Titel = QStringLiteral("Lied %1").arg(I + 1);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgSpalten);
    // The entry is found by the data field stored with it, not by its text or place. If none
    // matches, -1 remains and the assertion below stops the test before the list is used.
    int Entry = -1;
    for (int I = 0; I < Dialog->CBQuelle->Count(); ++I)
        if (Dialog->CBQuelle->Object(I) == qintptr(FindDataField(TitelCode)))
            Entry = I;
    ASSERT_GE(Entry, 0);
    ChooseComboItem(Dialog->CBQuelle, Entry);
    // The field is read while the dialog is still open, since a choice takes effect at once. The
    // cast is needed for DataText, which belongs to the derived column type.
    const auto& Column = static_cast<const TMVL_TabSpalte&>(Feld->GetSpalte(0));
    EXPECT_EQ(Feld->RowsShown(), 3);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Column.DataText(I), QStringLiteral("Lied %1").arg(I + 1));
    ShowPage(*Dialog, TDlgFeldTabelle::pgInhalte);
    // The medium has three recordings and the limit is 2, so the smaller number decides how many
    // rows show.
    TypeInto(Dialog->IIAufnAnz, QStringLiteral("2"));
    EXPECT_EQ(Feld->RowsShown(), 2);
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    CurrentMedium = TMediumData();
}

TEST_F(TTableDialogFixture, AColumnIsDeletedOnlyAfterItsQuestion)
{
    // A second column is needed, as the last one cannot be deleted. Its heading must reappear in
    // the question.
    Feld->AddSpalte();
    Feld->GetSpalte(1).Caption = QStringLiteral("Preis");
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgSpalten);
    // The click on a cell of column 1 makes that column the edited one, and the delete button acts
    // on the edited column.
    QTest::mouseClick(Dialog->SGSpalten->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Dialog->SGSpalten->visualItemRect(Dialog->SGSpalten->item(1, 1)).center());
    ASSERT_EQ(Dialog->EditedColumn(), 1);
    EXPECT_EQ(Dialog->EdtTitel->text(), QStringLiteral("Preis"));
    // "No" comes first and must leave both columns, so that the same column is still there for
    // "Yes".
    for (const bool Yes : {false, true}) {
        QString Text, Title;
        // The answer is arranged before the click that brings up the question. It writes to
        // variables of this round, so the wait below must see it finished before the round ends.
        WhenShownOver(Dialog.get(), [&](QDialog* M) {
            Text = MessageWindowText(M);
            Title = M->windowTitle();
            M->done(Yes ? mrYes : mrNo);
        });
        Click(Dialog->BtnSpEntfernen);
        // Waits for two things: the question has been read, and the dialog is the active modal
        // window again, which means the question is closed.
        RunEventsUntil([&] { return !Text.isEmpty() && QApplication::activeModalWidget() == Dialog.get(); });
        EXPECT_EQ(Title, QStringLiteral("Spalte löschen?"));
        // The question counts from 1, so the column with index 1 is called number 2.
        EXPECT_TRUE(Text.contains(QStringLiteral("Soll die Spalte 2 (Preis) "))) << Text.toStdString();
        EXPECT_EQ(Feld->GetSpaltenCount(), Yes ? 1 : 2);
    }
    // The last column stays.
    EXPECT_FALSE(Dialog->BtnSpEntfernen->isEnabled());
}

TEST_F(TTableDialogFixture, TheColourListsKeepOneExtraColourBeforeWeitereFarben)
{
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgSpalten);
    Click(Dialog->SpK.CBFarbe);
    QComboBox* List = Dialog->SpK.CoBFarbe;
    // Sixteen colours and the entry "Weitere Farben ..." at the end.
    EXPECT_EQ(List->count(), 17);
    // The second round is the point of the test: the count must stay 18, so the new colour takes
    // the place of the former extra one at index 16 and is not added behind it.
    for (const quint32 Colour : {0x123456u, 0x654321u}) {
        WhenShownOver(Dialog.get(), [&](QDialog* D) {
            auto* Colours = qobject_cast<TDlgColors*>(D);
            ASSERT_NE(Colours, nullptr);
            Colours->Pages()->setCurrentIndex(1);
            // The low byte is red: 0x123456 is entered as red 0x56, green 0x34 and blue 0x12.
            // RGBInput is then called directly, as the values are set by code and not typed.
            Colours->InputR()->SetValue(int(Colour & 0xFF));
            Colours->InputG()->SetValue(int((Colour >> 8) & 0xFF));
            Colours->InputB()->SetValue(int((Colour >> 16) & 0xFF));
            Colours->RGBInput();
            Click(Colours->OKButton());
        });
        // The last entry opens the colour dialog. Its index is taken from the count because it
        // moves from 16 to 17 once the extra colour is there; activated is emitted since setting
        // the index does not send it.
        List->setCurrentIndex(List->count() - 1);
        emit List->activated(List->count() - 1);
        RunEventsUntil([&] { return QApplication::activeModalWidget() == Dialog.get(); });
        EXPECT_EQ(List->count(), 18);
        EXPECT_EQ(List->currentIndex(), 16);
        EXPECT_EQ(List->itemText(17), QStringLiteral("Weitere Farben ..."));
        // The column's head font must hold the opaque colour with red and blue exchanged,
        // 0xFF563412 for 0x123456.
        EXPECT_EQ(Feld->GetSpalte(0).HeadFont->GetColor(), 0xFF000000u | ColorToARGB(Colour));
    }
}

TEST_F(TTableDialogFixture, AFieldOutsideAnyAreaOpensOnItsFirstPageWithoutThePositionPage)
{
    TMVL_FeldTabelle Loose(nullptr, nullptr, 0, 0);
    Loose.IsNew = false;
    {
        // The cell page is asked for, yet a field without an area has to open on page 0.
        TOpenFeldDialog Open(*Dialog, &Loose, &Scene.View, TDlgFeldTabelle::pgZellen);
        EXPECT_EQ(Dialog->PageControl1->currentIndex(), 0);
        EXPECT_FALSE(Dialog->PageControl1->isTabVisible(TDlgFeldTabelle::pgLageGroesse));
    }
    // The same dialog is used again for a field inside an area: the hidden position page must be
    // back and the page asked for must be respected.
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, TDlgFeldTabelle::pgLageGroesse);
    EXPECT_EQ(Dialog->PageControl1->currentIndex(), int(TDlgFeldTabelle::pgLageGroesse));
}

namespace {

// The edits of the inputs that the user can reach on the page shown.
std::vector<QWidget*> ReachableInputEdits(QWidget* Page)
{
    // An input on a page that is not shown counts as invisible, so the page has to be shown before
    // this is called.
    std::vector<QWidget*> Result;
    for (TCustomInput* Input : Page->findChildren<TCustomInput*>())
        if (Input->Edit()->isVisible() && Input->Edit()->isEnabled())
            Result.push_back(Input->Edit());
    return Result;
}

// A grid whose cells take Tab: the user leaves it for the next control.
bool KeepsTab(const QWidget* W)
{
    // Any other widget, and null as well, fails the cast and gives false.
    const auto* View = qobject_cast<const QAbstractItemView*>(W);
    return View && View->tabKeyNavigation();
}

// Gives the focus to the next control after W that Tab would reach.
void FocusNextAfter(QWidget* W)
{
    // The focus chain is a ring, so the walk ends at W at the latest and then leaves the focus
    // where it is. Children of W are skipped, or a grid would pass the focus to its own parts; so
    // are hidden or disabled widgets, those without Tab focus and those of other windows.
    for (QWidget* Next = W->nextInFocusChain(); Next != W; Next = Next->nextInFocusChain())
        if (!W->isAncestorOf(Next) && Next->isVisible() && Next->isEnabled() && (Next->focusPolicy() & Qt::TabFocus) &&
            Next->window() == W->window()) {
            Next->setFocus(Qt::TabFocusReason);
            return;
        }
}

} // namespace

TEST_F(TTableDialogFixture, TabbingThroughEveryPageOfANewTableLeavesItByteForByte)
{
    // A new table's grid lines are thinner than their width inputs go, so
    // these inputs show their lowest value, which the table does not hold.
    ASSERT_LT(Feld->HorzOuterLines.Width / 10, Dialog->Linien[0].Dicke->Min());
    // The fixture marks the table as not new, this test needs the opposite. The flag is set before
    // the record is taken, so both comparisons start from the same state.
    Feld->IsNew = true;
    const QByteArray Before = FeldRecord(*Feld);
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    std::set<QWidget*> Visited;
    for (int Page = 0; Page < Dialog->PageControl1->count(); ++Page) {
        ShowPage(*Dialog, Page);
        QWidget* Sheet = Dialog->PageControl1->widget(Page);
        const QString PageName = Dialog->PageControl1->tabText(Page);
        // Collected before the first Tab, while the page has just been shown. This is the list
        // that the visited widgets are checked against.
        const std::vector<QWidget*> Inputs = ReachableInputEdits(Sheet);
        // Tab until the focus has been inside the page and left it again.
        bool Entered = false;
        // The limit of 200 presses ends the loop when the focus circles without leaving the page
        // or never gets into it; the latter is reported by the assertion after the loop.
        for (int Press = 0; Press < 200; ++Press) {
            QWidget* Left = QApplication::focusWidget();
            ASSERT_NE(Left, nullptr) << PageName.toStdString();
            const bool Inside = Sheet->isAncestorOf(Left);
            // The focus may start outside, for instance on the tab bar, so being outside ends the
            // loop just when the page has been entered before.
            if (Entered && !Inside)
                break;
            Entered = Entered || Inside;
            Visited.insert(Left);
            // Such a grid uses Tab to go from cell to cell, so the key would keep the focus inside
            // it. The focus is moved on as a user would do with the mouse.
            if (KeepsTab(Left))
                FocusNextAfter(Left);
            else
                QTest::keyClick(Left, Qt::Key_Tab);
            // Work that leaving the control has queued runs now, so that a change is seen in this
            // round and blamed on the right control.
            QApplication::processEvents();
            // Compared after every single step, which lets the message name the control whose
            // leaving changed the table.
            ASSERT_EQ(FeldRecord(*Feld), Before)
                << PageName.toStdString() << ": leaving " << Left->metaObject()->className() << " "
                << (Left->parentWidget() ? Left->parentWidget()->objectName() : QString()).toStdString();
        }
        ASSERT_TRUE(Entered) << PageName.toStdString();
        // Guards against a hollow success: an input that Tab never reached has not shown that
        // leaving it is harmless.
        for (QWidget* Edit : Inputs)
            EXPECT_TRUE(Visited.count(Edit)) << PageName.toStdString() << ": Tab never reached "
                                             << Edit->parentWidget()->objectName().toStdString();
    }
    // The width inputs of the grid lines are checked by name, because they are the ones that show
    // a value other than the table's and would write it on leaving.
    for (const TTabLineControls& Line : Dialog->Linien)
        EXPECT_TRUE(Visited.count(Line.Dicke->Edit())) << Line.Dicke->objectName().toStdString();
    // The dialog is accepted, not discarded, so an unchanged record cannot come from the field
    // being restored.
    EXPECT_TRUE(Open.End(Dialog->FraDlgButtons->BtnUebernehmen));
    EXPECT_EQ(FeldRecord(*Feld), Before);
}

TEST_F(TTableDialogFixture, ScreenshotsOfEveryPage)
{
    // The second column is added before Cells[1] is filled, as the contents are kept by column:
    // Cells[0] holds both names, Cells[1] both prices.
    Feld->AddSpalte();
    Feld->GetSpalte(0).Caption = QStringLiteral("Titel");
    Feld->GetSpalte(1).Caption = QStringLiteral("Preis");
    Feld->FixedContent = true;
    Feld->RowCount = 2;
    Feld->Cells[0] = QStringList{QStringLiteral("Brot"), QStringLiteral("Milch")};
    Feld->Cells[1] = QStringList{QStringLiteral("2,50"), QStringLiteral("1,10")};
    TOpenFeldDialog Open(*Dialog, Feld.get(), &Scene.View, 0);
    // In page order and indexed by the page number, eleven names for the eleven rounds of the
    // loop.
    const char* Names[] = {"tabelle-eigenschaften", "tabelle-spalten", "tabelle-spaltenkoepfe", "tabelle-inhalte",
                           "tabelle-zellen", "tabelle-zwischenraeume", "tabelle-gitterlinien", "tabelle-schrift",
                           "tabelle-rahmen-fuellung", "tabelle-schatten", "tabelle-lage-groesse"};
    for (int Page = 0; Page < 11; ++Page) {
        ShowPage(*Dialog, Page);
        ExpectShotShows(SaveScreenshot(Dialog.get(), QString::fromLatin1(Names[Page])), Dialog.get(),
                        Dialog->PageControl1->currentWidget(), QString::fromLatin1(Names[Page]));
    }
}
