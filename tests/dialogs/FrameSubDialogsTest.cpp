// The three small dialogs of the frame field dialog, each on its own copy
// of one record: the colour sequence (its run, its limits, a colour added
// and the choice cancelled, a column dragged), the band pattern (the sum
// rule of the parts, the schematic of the types, the overshooting
// transition) and the symbol character (the grid of signs, an empty cell);
// "&Verwerfen" leaves each record exactly as it was.
#include "common/FeldDialogKit.h"
#include "common/ModalWindow.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/TDrawGrid.h"
#include "controls/TImgButton.h"
#include "dialogs/frames/FontFamilyList.h"
#include "dialogs/fields/FrameRowPages.h"
#include "dialogs/fields/TDlgFarbenMuster.h"
#include "dialogs/fields/TDlgRahmenMuster.h"
#include "dialogs/fields/TDlgRahmenZeichen.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Colour values carry red in the lowest byte and green in the next, so 0x00FFFF is red plus green,
// which is yellow.
constexpr quint32 Red = 0x0000FF, Yellow = 0x00FFFF, Green = 0x008000;

// The colour chooser of a colour box, once opened, answers Colour or is
// cancelled.
void PrepareColourAnswer(TVarnColorBox* Box, quint32 Colour, bool Chosen = true)
{
    // The lambda captures both values by copy, so it stays valid after this function returns and
    // answers later openings too, until another call replaces it. On a cancel C keeps the value it
    // came with and only Taken reports the outcome.
    Box->OnBtnClick = [Colour, Chosen](QObject*, quint32& C, quint8&, bool& Taken) {
        if (Chosen)
            C = Colour;
        Taken = Chosen;
    };
}

template <class TDlg>
void ShowNonModal(TDlg& Dialog)
{
    // The dialog is shown with show() and not through Execute, so the test keeps control and can
    // read its members between two clicks. It is activated as well because typed keys need an
    // active window.
    Dialog.show();
    Dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
}

bool IsDark(QRgb P)
{
    // All three channels must be below 100. A softened black edge still counts, while a strong
    // colour such as pure red, with a channel at 255, does not.
    return qRed(P) < 100 && qGreen(P) < 100 && qBlue(P) < 100;
}

// Whether the schematic shows the black pattern line near (X, Y).
bool LineNear(const QImage& Image, int X, int Y)
{
    // Five pixels from Y - 2 to Y + 2 are tried, which forgives rounding and pen width. The lines
    // looked for lie at 37, 60 and 83, so their windows (35 to 39, 58 to 62, 81 to 85) cannot be
    // confused.
    for (int Dy = -2; Dy <= 2; ++Dy)
        if (IsDark(Image.pixel(X, Y + Dy)))
            return true;
    return false;
}

} // namespace

TEST(FrameColourSequenceDialog, TheRunThePreviewAndTheLimits)
{
    struct TRow
    {
        std::vector<quint32> Colours;
        bool Oscillating;
        QList<quint32> Run;
    };
    // An oscillating run goes forward and then back without repeating either end: 1, 2, 3, 4 is
    // followed by 3, 2, giving 2 * 4 - 2 = 6 entries. Two colours have nothing between their ends,
    // so their run stays at two entries.
    const TRow Rows[] = {
        {{Red, Yellow, Green}, true, {Red, Yellow, Green, Yellow}},
        {{Red, Yellow, Green}, false, {Red, Yellow, Green}},
        {{Red, Green}, true, {Red, Green}},
        {{1, 2, 3, 4}, true, {1, 2, 3, 4, 3, 2}},
    };
    for (const TRow& Row : Rows)
        EXPECT_EQ(ColourRun(Row.Colours, Row.Oscillating), Row.Run);

    TDlgFarbenMuster Dialog;
    Dialog.Load({Red, Yellow, Green}, 100, true);
    ShowNonModal(Dialog);
    EXPECT_EQ(Dialog.PreviewRun(), (QList<quint32>{Red, Yellow, Green, Yellow}));
    SaveScreenshot(&Dialog, QStringLiteral("farbverlauf-dialog"));
    // The picture is kept before the click, because the check below needs the preview painted for
    // the oscillating run as its counterpart.
    const QImage Oscillating = Dialog.PBVorschau->grab().toImage();
    Click(Dialog.CBOszilierend);
    EXPECT_EQ(Dialog.PreviewRun(), (QList<quint32>{Red, Yellow, Green}));
    EXPECT_NE(Dialog.PBVorschau->grab().toImage(), Oscillating);
    // The spacing was loaded as 100 and the input shows 10.0, so the record counts in tenths of
    // the displayed unit.
    EXPECT_DOUBLE_EQ(Dialog.FIAbstand->Value(), 10.0);

    // "Farbe hinzufügen" opens the colour choice at once; cancelled, the new
    // colour stays black.
    PrepareColourAnswer(Dialog.CBFarbe, 0, false);
    // The answer has to be in place before this click, since adding a colour opens the chooser
    // during the click itself.
    Click(Dialog.BtnHinzufuegen);
    ASSERT_EQ(Dialog.Colours().size(), 4u);
    EXPECT_EQ(Dialog.Colours().back(), 0u);
    // The new column becomes the selected one, index 3 of four, so a colour chosen next would go
    // to it.
    EXPECT_EQ(Dialog.DGFarben->Col(), 3);
    // Inserting at the second column moves the others right.
    Dialog.DGFarben->SelectCell(1, 1);
    PrepareColourAnswer(Dialog.CBFarbe, 0x112233);
    Click(Dialog.BtnEinfuegen);
    // The chosen colour lands in the inserted column at index 1. Yellow, Green and the black one
    // added before each move one place to the right.
    EXPECT_EQ(Dialog.Colours(), (std::vector<quint32>{Red, 0x112233, Yellow, Green, 0}));
    // Three clicks lead from five colours to the upper limit of eight. Each click opens the
    // chooser again, and the answer prepared for the insertion is still installed to serve it.
    while (Dialog.Colours().size() < 8)
        Click(Dialog.BtnHinzufuegen);
    EXPECT_FALSE(Dialog.BtnHinzufuegen->isEnabled());
    EXPECT_FALSE(Dialog.BtnEinfuegen->isEnabled());
    EXPECT_TRUE(Dialog.BtnEntfernen->isEnabled());
    // The button's own state ends the loop: from eight colours six can be removed, then it goes
    // off at the lower limit of two.
    while (Dialog.BtnEntfernen->isEnabled())
        Click(Dialog.BtnEntfernen);
    EXPECT_EQ(Dialog.Colours().size(), 2u);
    EXPECT_TRUE(Dialog.BtnHinzufuegen->isEnabled());
}

TEST(FrameColourSequenceDialog, DraggingTheFirstColumnBehindTheThirdMovesItsColour)
{
    TDlgFarbenMuster Dialog;
    Dialog.Load({Red, Yellow, Green}, 100, false);
    ShowNonModal(Dialog);
    TDrawGrid* Grid = Dialog.DGFarben;
    const QImage Before = Dialog.PBVorschau->grab().toImage();
    // The mouse events go to the viewport, as the cell rectangles are used in its coordinates.
    // Press, move and release are sent separately so that the grid sees a drag and not a click.
    QTest::mousePress(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(0, 0).center());
    QTest::mouseMove(Grid->viewport(), Grid->CellRect(2, 0).center());
    QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(2, 0).center());
    // The column is moved, not swapped: the two behind it close up to the left. A swap of the
    // first and third would give Green, Yellow, Red.
    EXPECT_EQ(Dialog.Colours(), (std::vector<quint32>{Yellow, Green, Red}));
    EXPECT_NE(Dialog.PBVorschau->grab().toImage(), Before);
}

TEST(FrameColourSequenceDialog, VerwerfenLeavesTheSequenceAsItWas)
{
    std::vector<quint32> Colours{Red, Yellow, Green};
    qint32 Spacing = 100;
    bool Oscillating = true;
    QWidget Main;
    Main.show();
    // The callback is registered before Execute, because Execute returns only after the dialog has
    // closed. Everything done to the dialog must happen from inside it.
    WhenShown([](QDialog* W) {
        auto* Dialog = qobject_cast<TDlgFarbenMuster*>(W);
        ASSERT_NE(Dialog, nullptr);
        PrepareColourAnswer(Dialog->CBFarbe, 0x445566);
        Click(Dialog->CBFarbe->Button());
        Click(Dialog->CBOszilierend);
        // With this entry all three values have been edited, so a change leaking into any of the
        // arguments passed by reference would show below.
        TypeInto(Dialog->FIAbstand, QStringLiteral("20"));
        Click(Dialog->BtnVerwerfen);
    });
    EXPECT_FALSE(TDlgFarbenMuster::Execute(Colours, Spacing, Oscillating, &Main));
    EXPECT_EQ(Colours, (std::vector<quint32>{Red, Yellow, Green}));
    EXPECT_EQ(Spacing, 100);
    EXPECT_TRUE(Oscillating);

    // The counterpart with "Übernehmen" shows that the same kind of edits do reach the arguments,
    // so the unchanged values above come from the cancel and not from clicks without effect.
    WhenShown([](QDialog* W) {
        auto* Dialog = qobject_cast<TDlgFarbenMuster*>(W);
        PrepareColourAnswer(Dialog->CBFarbe, 0x445566);
        Click(Dialog->CBFarbe->Button());
        TypeInto(Dialog->FIAbstand, QStringLiteral("20"));
        Click(Dialog->BtnUebernehmen);
    });
    EXPECT_TRUE(TDlgFarbenMuster::Execute(Colours, Spacing, Oscillating, &Main));
    // The first column is the selected one after opening, so the chosen colour replaces Red and
    // leaves the other two alone.
    EXPECT_EQ(Colours, (std::vector<quint32>{0x445566, Yellow, Green}));
    EXPECT_EQ(Spacing, 200);
}

TEST(FramePatternDialog, ThePartsKeepTheirSumRule)
{
    TDlgRahmenMuster Dialog;
    Dialog.Load(DefaultMuster());
    ShowNonModal(Dialog);
    // The field shows what the parts A to H leave of 100 percent. With C at 25 they add up to 87,
    // so 13 remain.
    EXPECT_EQ(Dialog.Txt1I->text(), QStringLiteral("13"));
    // C at 40 would make 102 percent.
    TypeInto(Dialog.IntInput[2], QStringLiteral("40"));
    // The refused entry is dropped, not cut down to the largest value that would fit. Both the
    // record and the input return to 25.
    EXPECT_EQ(Dialog.Result().Parts[2], 25);
    EXPECT_EQ(Dialog.IntInput[2]->Value(), 25);
    TypeInto(Dialog.IntInput[2], QStringLiteral("30"));
    EXPECT_EQ(Dialog.Result().Parts[2], 30);
    // Raising C from 25 to 30 brings the sum from 87 to 92, and the remainder follows to 8.
    EXPECT_EQ(Dialog.Txt1I->text(), QStringLiteral("8"));

    // At least 6 percent stay spread over A to H.
    TRMusterInfo Small = DefaultMuster();
    // The whole sum sits in A, so lowering A by one takes the total from 6 to 5 and breaks the
    // lower bound at once.
    Small.Parts = {6, 0, 0, 0, 0, 0, 0, 0};
    Dialog.Load(Small);
    TypeInto(Dialog.IntInput[0], QStringLiteral("5"));
    EXPECT_EQ(Dialog.Result().Parts[0], 6);
    // The spin button asks the same rule.
    QTest::keyClick(Dialog.IntInput[0]->Edit(), Qt::Key_Down);
    EXPECT_EQ(Dialog.Result().Parts[0], 6);
    QTest::keyClick(Dialog.IntInput[0]->Edit(), Qt::Key_Up);
    // Tab leaves the input before the record is read, so the step from 6 to 7 is checked as a
    // finished entry.
    QTest::keyClick(Dialog.IntInput[0]->Edit(), Qt::Key_Tab);
    EXPECT_EQ(Dialog.Result().Parts[0], 7);
}

TEST(FramePatternDialog, TheSchematicShowsTheExcursionsOfTheTypeAndJOvershoots)
{
    struct TRow
    {
        int Type;
        int FirstY, SecondY; // the plateau lines of C and G
    };
    // Y grows downwards and the base line is at 60, so 37 is an excursion of 23 pixels upwards and
    // 83 one of 23 downwards. Type 0 goes up then down, type 1 down then up, type 2 up twice and
    // type 3 down twice.
    const TRow Rows[] = {{0, 37, 83}, {1, 83, 37}, {2, 37, 37}, {3, 83, 83}};
    TDlgRahmenMuster Dialog;
    Dialog.Load(DefaultMuster());
    ShowNonModal(Dialog);
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Type);
        ChooseComboItem(Dialog.DBType, Row.Type);
        EXPECT_EQ(Dialog.Result().PatternType, Row.Type);
        const QImage Schematic = Dialog.PnMTypeA->grab().toImage();
        // The X values are pixels within the grabbed panel, with C and G each 96 pixels from E at
        // 228. A change to the panel's size or to the drawing's scale has to be carried over here.
        EXPECT_TRUE(LineNear(Schematic, 132, Row.FirstY));  // C
        EXPECT_TRUE(LineNear(Schematic, 324, Row.SecondY)); // G
        EXPECT_TRUE(LineNear(Schematic, 228, 60));          // E on the base line
    }
    SaveScreenshot(&Dialog, QStringLiteral("rahmenmuster-dialog"));
    // "J" overshoots: its first control point lies twice the height above
    // the start.
    QPainterPath J(QPointF(0, 100));
    // Index 9 is J when A counts as 0. The plateau is at Y = 50, so a control point rectangle with
    // its top below that number reaches above the plateau, even though the path itself ends
    // exactly on it.
    AddTransition(J, 9, true, 0, 100, 100, 50);
    EXPECT_LT(J.controlPointRect().top(), 50);
    EXPECT_EQ(J.currentPosition(), QPointF(100, 50));
    QPainterPath Back(QPointF(0, 50));
    // With false the transition runs back to the base. The coordinate arguments are the same as
    // above, but the path starts at Y = 50 and ends at 100.
    AddTransition(Back, 3, false, 0, 100, 100, 50);
    EXPECT_EQ(Back.currentPosition(), QPointF(100, 100));
}

TEST(FramePatternDialog, VerwerfenLeavesThePatternRowExactlyAsItWas)
{
    TRMusterInfo Row = DefaultMuster();
    // The copy is taken before the dialog runs, so the comparison at the end is made against the
    // whole record and not only against the inputs touched here.
    const TRMusterInfo Before = Row;
    WhenShown([](QDialog* W) {
        auto* Dialog = qobject_cast<TDlgRahmenMuster*>(W);
        ASSERT_NE(Dialog, nullptr);
        ChooseComboItem(Dialog->DBType, 3);
        Click(Dialog->CBDynamisch);
        TypeInto(Dialog->FILaenge, QStringLiteral("20"));
        TypeInto(Dialog->FIHoeheO, QStringLiteral("4"));
        ChooseComboItem(Dialog->CBSteig[3], 5);
        Click(Dialog->BtnVerwerfen);
    });
    EXPECT_FALSE(TDlgRahmenMuster::Execute(Row));
    EXPECT_EQ(Row, Before);
}

TEST(FrameSymbolCharacterDialog, TheGridHoldsTheSignsOfTheFontAndAnEmptyCellGivesZero)
{
    TDlgRahmenZeichen Dialog;
    Dialog.Load(TRZeichenInfo{});
    ShowNonModal(Dialog);
    // This is a reference to the dialog's own list, not a copy, so it would follow if the dialog
    // refilled the list. The font is left alone in this test.
    const std::vector<quint8>& Cells = Dialog.CellCodes();
    ASSERT_FALSE(Cells.empty());
    // The default "!" is the first sign when the font has it.
    if (HasSymbolSign(QStringLiteral("Wingdings"), '!')) {
        // This part depends on the fonts installed on the machine, hence the condition around it.
        EXPECT_EQ(Cells.front(), '!');
        EXPECT_EQ(Dialog.SGZeichen->Row(), 0);
        EXPECT_EQ(Dialog.SGZeichen->Col(), 0);
    }
    // Ten signs go into a row and a started row counts as a full one: 224 signs give (224 + 9) /
    // 10 = 23 rows, 220 give 22.
    EXPECT_EQ(Dialog.SGZeichen->RowCount(), int((Cells.size() + 9) / 10));
    // Clicking a sign takes it; a cell after the last sign gives code 0.
    TDrawGrid* Grid = Dialog.SGZeichen;
    QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(2, 0).center());
    // Cells are numbered row by row, row * 10 + column, so column 2 of row 0 is entry 2.
    EXPECT_EQ(Dialog.Result().Character, Cells[2]);
    if (Cells.size() % 10 != 0) {
        // An empty cell exists only when the last row is not full. With 224 signs that row uses
        // columns 0 to 3 and column 9 is free. The cell is made current before its rectangle is
        // asked for, since a click needs it within the visible part of the grid.
        Grid->SetCurrent(9, Grid->RowCount() - 1);
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          Grid->CellRect(9, Grid->RowCount() - 1).center());
        EXPECT_EQ(Dialog.Result().Character, 0);
    }
    SaveScreenshot(&Dialog, QStringLiteral("rahmenzeichen-dialog"));
}

TEST(FrameSymbolCharacterDialog, VerwerfenLeavesTheRecordUnchanged)
{
    TRZeichenInfo Zeichen;
    const TRZeichenInfo Before = Zeichen;
    WhenShown([](QDialog* W) {
        auto* Dialog = qobject_cast<TDlgRahmenZeichen*>(W);
        ASSERT_NE(Dialog, nullptr);
        // With a single font in the list there is nothing else to choose. Otherwise the index is
        // picked so that it differs from the current one and the choice is a real change.
        if (Dialog->CBFontName->count() > 1)
            ChooseComboItem(Dialog->CBFontName, Dialog->CBFontName->currentIndex() == 0 ? 1 : 0);
        TypeInto(Dialog->IIFontSize, QStringLiteral("30"));
        PrepareColourAnswer(Dialog->CBFontColor, 0x0000FF);
        Click(Dialog->CBFontColor->Button());
        TDrawGrid* Grid = Dialog->SGZeichen;
        QTest::mouseClick(Grid->viewport(), Qt::LeftButton, Qt::NoModifier, Grid->CellRect(3, 0).center());
        Click(Dialog->BtnVerwerfen);
    });
    EXPECT_FALSE(TDlgRahmenZeichen::Execute(Zeichen));
    EXPECT_EQ(Zeichen, Before);

    WhenShown([](QDialog* W) {
        auto* Dialog = qobject_cast<TDlgRahmenZeichen*>(W);
        TypeInto(Dialog->IIFontSize, QStringLiteral("30"));
        Click(Dialog->BtnUebernehmen);
    });
    EXPECT_TRUE(TDlgRahmenZeichen::Execute(Zeichen));
    EXPECT_EQ(Zeichen.Size, 30);
    // Only the size was edited, so accepting the dialog must hand back the font name as it was
    // loaded.
    EXPECT_EQ(Zeichen.FontName, Before.FontName);
}
