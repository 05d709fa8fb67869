// The selection and the edit commands on it: undo captions and steps, the
// internal clipboard, duplicate, clone, alignment and spacing.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "document/EditCommands.h"
#include "document/TFeldGruppe.h"
#include "document/TUndoList.h"
#include "foundation/runtime/ContentVersion.h"

#include <gtest/gtest.h>

namespace {

// Drives the selection and edit commands through one fixture that joins a layout document, an undo
// list and a command object working on the document's field list 2. A test adds fields to that
// list, selects some, runs a command, then reads the undo caption and step count, the selection
// and the geometry of the fields. The undo list and the modified hook are reached through globals,
// so they are set before each test and reset after it. Commands such as delete, cut and undo
// change which field objects the list holds, so later checks fetch fields from the list again.
bool ModifiedFlag = false;
// The hook is installed by function address, so the result goes into a variable at namespace scope
// rather than into the fixture.
void MarkModified() { ModifiedFlag = true; }

class EditCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The versions are global state that reading and writing records depends on; setting them
        // here keeps a value left by another test out of these.
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        UndoList = &undo;
        FeldHooks.DocumentModified = &MarkModified;
        ModifiedFlag = false;
        // Must be the same list that Add and List() use, or the commands would not work on the
        // fields the tests add.
        cmd.Felder = &doc.Felder(2);
    }
    void TearDown() override
    {
        // Runs while the fixture's members still exist: selection and clipboard are emptied before
        // the document goes, and the globals stop pointing at the undo list before it is
        // destroyed.
        cmd.ForgetSelection();
        cmd.ClearFeldClipboard();
        UndoList = nullptr;
        FeldHooks.DocumentModified = nullptr;
    }
    // Makes the field at 0, 0 and then places it, because PlaceFeld also sets the size and updates
    // the geometry. The list takes ownership; the returned pointer is only borrowed and must not
    // be used once a command may have removed the field.
    TTestFeld* Add(TFeldBereich* area, float x, float y, float w, float h, int extra = 0)
    {
        auto f = std::make_unique<TTestFeld>(area, nullptr, 0, 0);
        f->Extra = extra;
        PlaceFeld(*f, x, y, w, h);
        return static_cast<TTestFeld*>(doc.Felder(2).AddFeld(std::move(f)));
    }
    TFeldBereich* Area(int index) { return doc.Layout().GetBereich(2, index); }
    TFelder& List() { return doc.Felder(2); }

    // The order of these members matters. The kinds come first, so the test creators and the
    // global layout are in place before the document is built and stay until it is gone; the undo
    // list is bound to the document and so follows it.
    TTestKinds kinds;
    TLayoutDocument doc;
    TUndoList undo{doc};
    TEditCommands cmd;
};

} // namespace

TEST_F(EditCommandsTest, CaptionsNameTheOneFieldOrTheGroup)
{
    TTestFeld* a = Add(Area(0), 10, 10, 100, 100);
    TTestFeld* b = Add(Area(0), 300, 10, 100, 100);
    const QString name = a->GetTypName();

    cmd.SelectFeld(a, true);
    cmd.DuplicateSelection();
    EXPECT_EQ(undo.LastCaption(), name + QStringLiteral(" duplizieren"));
    EXPECT_TRUE(ModifiedFlag);
    ASSERT_EQ(List().Count(), 3);
    // The copy lies 2 mm right of and below the original and is selected.
    EXPECT_FLOAT_EQ(List().Items(2)->PosX, 30);
    EXPECT_FLOAT_EQ(List().Items(2)->PosY, 30);
    EXPECT_EQ(cmd.Selection(), std::vector<TFeldBasis*>{List().Items(2)});
    EXPECT_EQ(cmd.Focused(), List().Items(2));
    EXPECT_FALSE(a->Selected);

    // Passing true starts a new selection and false adds to it. The copy was selected until now,
    // yet the listing below counts 2 fields and not 3.
    cmd.SelectFeld(a, true);
    cmd.SelectFeld(b, false);
    QStringList kindsText;
    cmd.ListSelectionKinds(kindsText);
    EXPECT_EQ(kindsText, QStringList{name + QStringLiteral(": 2")});
    cmd.DeleteSelection();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Gruppe löschen"));
    EXPECT_EQ(List().Count(), 1);
    EXPECT_TRUE(cmd.Selection().empty());
    EXPECT_EQ(cmd.Focused(), nullptr);

    // Takes back only the deletion: the count goes from 1 to 3, so the earlier duplicate stays.
    undo.PopUndo();
    EXPECT_EQ(List().Count(), 3);
}

// The focus stays on the field selected first when others are added, and passes to a remaining one
// when that field is deselected.
TEST_F(EditCommandsTest, DeselectingTheFocusedFieldFocusesTheNextFirst)
{
    TTestFeld* a = Add(Area(0), 10, 10, 100, 100);
    TTestFeld* b = Add(Area(0), 300, 10, 100, 100);
    cmd.SelectFeld(a, true);
    cmd.SelectFeld(b, false);
    EXPECT_EQ(cmd.Focused(), a);
    cmd.DeselectFeld(a);
    EXPECT_EQ(cmd.Focused(), b);
    EXPECT_FALSE(a->Selected);
    EXPECT_TRUE(b->Selected);
}

TEST_F(EditCommandsTest, PastingTwiceOffsetsIntoTheOwnAreaAndKeepsOffsetsElsewhere)
{
    TTestFeld* a = Add(Area(0), 100, 150, 200, 100, 7);
    cmd.SelectFeld(a, true);
    cmd.CopySelection();
    EXPECT_TRUE(undo.IsEmpty()); // copying changes nothing
    ASSERT_EQ(cmd.Clipboard().size(), 1u);
    EXPECT_FALSE(cmd.Clipboard().front()->Selected);

    cmd.PasteFelder(Area(0));
    cmd.PasteFelder(Area(0));
    ASSERT_EQ(List().Count(), 3);
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.LastCaption(), a->GetTypName() + QStringLiteral(" einfügen"));
    for (int i : {1, 2}) {
        const auto* copy = static_cast<TTestFeld*>(List().Items(i));
        // Both pastes land at 100 + 20 and 150 + 20. The offset is counted from the copied
        // position, so a second paste does not move on to 140, 190.
        EXPECT_FLOAT_EQ(copy->PosX, 120);
        EXPECT_FLOAT_EQ(copy->PosY, 170);
        EXPECT_EQ(copy->Extra, 7);
        EXPECT_EQ(copy->Bereich, Area(0));
    }
    // Each paste selects just what it put in, so the first copy is no longer selected.
    EXPECT_EQ(cmd.Selection(), std::vector<TFeldBasis*>{List().Items(2)});

    // In an area other than the one copied from, nothing can cover the original, and the position
    // stays 100, 150.
    cmd.PasteFelder(Area(1));
    ASSERT_EQ(List().Count(), 4);
    EXPECT_FLOAT_EQ(List().Items(3)->PosX, 100);
    EXPECT_FLOAT_EQ(List().Items(3)->PosY, 150);
    EXPECT_EQ(List().Items(3)->Bereich, Area(1));
}

TEST_F(EditCommandsTest, CutMovesTheFieldsIntoTheClipboard)
{
    TTestFeld* a = Add(Area(0), 100, 150, 200, 100, 3);
    // Taken before the cut, since the field leaves the list there and is not touched through this
    // pointer again.
    const QString name = a->GetTypName();
    cmd.SelectFeld(a, true);
    cmd.CutSelection();
    EXPECT_EQ(undo.LastCaption(), name + QStringLiteral(" ausschneiden"));
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(cmd.Selection().empty());
    ASSERT_EQ(cmd.Clipboard().size(), 1u);
    cmd.PasteFelder(nullptr);
    ASSERT_EQ(List().Count(), 1);
    // Extra belongs to the test kind, not to the base record, so finding 3 shows that the kind's
    // own data came through the clipboard.
    EXPECT_EQ(static_cast<TTestFeld*>(List().Items(0))->Extra, 3);
}

TEST_F(EditCommandsTest, AHeldKeySavesOneUndoStepPerSequence)
{
    TTestFeld* a = Add(Area(0), 100, 100, 200, 100);
    cmd.SelectFeld(a, true);
    // The last argument marks a repeated key. Five moves of -10 take the field from 100 to 50 but
    // save one undo step.
    for (int i = 0; i < 5; ++i)
        cmd.MoveSelectionBy(-10, 0, true);
    EXPECT_EQ(undo.Count(), 1);
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Änderung der Position"));
    EXPECT_FLOAT_EQ(a->PosX, 50);
    // A change from moving to resizing starts a second step even without an explicit end; three
    // times 10 makes the width 230.
    for (int i = 0; i < 3; ++i)
        cmd.ResizeSelectionBy(10, 0, true);
    EXPECT_EQ(undo.Count(), 2);
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Änderung der Größe"));
    EXPECT_FLOAT_EQ(a->Width, 230);
    cmd.EndEditSequence();
    cmd.MoveSelectionBy(0, 10, true);
    EXPECT_EQ(undo.Count(), 3);

    // The selection is dropped before undoing, and the checks then read the field from the list,
    // so nothing relies on the old pointer outliving an undo.
    cmd.ForgetSelection();
    undo.PopUndo();
    undo.PopUndo();
    undo.PopUndo();
    EXPECT_FLOAT_EQ(List().Items(0)->PosX, 100);
    EXPECT_FLOAT_EQ(List().Items(0)->Width, 200);
}

TEST_F(EditCommandsTest, AlignmentAndSpacingFollowTheFocusedField)
{
    TTestFeld* a = Add(Area(0), 350, 100, 100, 50);
    TTestFeld* b = Add(Area(0), 0, 300, 300, 50);
    TTestFeld* c = Add(Area(0), 400, 500, 200, 50);
    cmd.SelectFeld(a, true);
    cmd.SelectFeld(b, false);
    cmd.SelectFeld(c, false);

    // Widths 100 + 300 + 200 fill the span 0..600: the gap is 0 and the
    // fields lie edge to edge, sorted by their left edges.
    const float left = b->GetLeft();
    // The outer fields hold their places and the middle one moves: b stays at 0..300, a goes from
    // 350 to 300, and c stays at 400..600. Before this, a and c overlapped by 50.
    cmd.SpaceSelectionH();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Gleicher horz. Abstand"));
    EXPECT_FLOAT_EQ(b->GetLeft(), left);
    EXPECT_FLOAT_EQ(a->GetLeft(), b->GetRight());
    EXPECT_FLOAT_EQ(c->GetLeft(), a->GetRight());

    cmd.AlignSelectionTop();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Nach oben ausrichten"));
    EXPECT_FLOAT_EQ(b->GetTop(), a->GetTop());
    EXPECT_FLOAT_EQ(c->GetTop(), a->GetTop());

    // The focused field a, selected first, sets the width, so 300 and 200 both become 100.
    cmd.SameWidthSelection();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Gleiche Breite"));
    EXPECT_FLOAT_EQ(b->GetBoundsWidth(), 100);
    EXPECT_FLOAT_EQ(c->GetBoundsWidth(), 100);
}

TEST_F(EditCommandsTest, SpacingAndCentringInTheAreaWorkAcrossAndDown)
{
    // Member pointers let one set of checks run for both axes; captions and commands are the only
    // things that differ between the cases.
    struct Case {
        bool across;
        void (TEditCommands::*space)();
        void (TEditCommands::*center)();
        const char* spaceCaption;
        const char* centerCaption;
    };
    const Case cases[] = {
        {true, &TEditCommands::SpaceSelectionH, &TEditCommands::CenterSelectionHInBereich, "Gleicher horz. Abstand",
         "Horz. im Bereich zentrieren"},
        {false, &TEditCommands::SpaceSelectionV, &TEditCommands::CenterSelectionVInBereich, "Gleicher vert. Abstand",
         "Vert. im Bereich zentrieren"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.across ? "across" : "down");
        // Positions and extents along the axis; the other axis is spread.
        auto place = [&](float along, float cross, float extent) {
            return t.across ? Add(Area(0), along, cross, extent, 50) : Add(Area(0), cross, along, 50, extent);
        };
        auto low = [&](const TFeldBasis* f) { return t.across ? f->GetLeft() : f->GetTop(); };
        auto high = [&](const TFeldBasis* f) { return t.across ? f->GetRight() : f->GetBottom(); };
        TTestFeld* a = place(350, 100, 100);
        TTestFeld* b = place(0, 300, 300);
        TTestFeld* c = place(400, 500, 200);
        cmd.SelectFeld(a, true);
        cmd.SelectFeld(b, false);
        cmd.SelectFeld(c, false);

        // Extents 100 + 300 + 200 fill the span 0..600: the fields end up
        // edge to edge in the order of their positions.
        (cmd.*t.space)();
        EXPECT_EQ(undo.LastCaption(), QString::fromUtf8(t.spaceCaption));
        EXPECT_FLOAT_EQ(low(b), 0);
        EXPECT_FLOAT_EQ(low(a), high(b));
        EXPECT_FLOAT_EQ(low(c), high(a));

        // The block moves as one onto the middle of the area's content.
        (cmd.*t.center)();
        EXPECT_EQ(undo.LastCaption(), QString::fromUtf8(t.centerCaption));
        const QRectF content = Area(0)->GetContentRect();
        const double middle = t.across ? content.center().x() : content.center().y();
        // The block runs from the low edge of b to the high edge of c, 600 long, and the middle of
        // that is compared with the middle of the content.
        EXPECT_NEAR((low(b) + high(c)) / 2, middle, 0.01);
        EXPECT_FLOAT_EQ(low(a), high(b));
        // The distance is the extents of b and a together, 300 + 100, so centring did not disturb
        // the spacing.
        EXPECT_FLOAT_EQ(low(c) - low(b), 400);
        // The fields of the first case stay in the list, so they must leave the selection, or the
        // second case would space and centre them too.
        cmd.ClearSelection();
    }
}

TEST_F(EditCommandsTest, InAreaCommandsNameTheOneFieldOrTheChange)
{
    TTestFeld* a = Add(Area(0), 10, 10, 100, 100);
    TTestFeld* b = Add(Area(0), 300, 10, 100, 100);
    cmd.SelectFeld(a, true);
    cmd.SpanSelectionWidth();
    EXPECT_EQ(undo.LastCaption(), a->GetTypName() + QStringLiteral(" - Größe verändert"));
    cmd.AlignSelectionInBereich(TBereichAlign::Left, false);
    EXPECT_EQ(undo.LastCaption(), a->GetTypName() + QStringLiteral(" - Position verändert"));
    cmd.SelectFeld(b, false);
    cmd.SpanSelectionHeight();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Größen verändert"));
    cmd.AlignSelectionInBereich(TBereichAlign::Bottom, false);
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Positionen verändert"));
    // Each of the four commands saves its own step, even when the same kind of command comes
    // again.
    EXPECT_EQ(undo.Count(), 4);
}

// The area is 500 wide and high and the field 100, so copies go to 100, 200 and so on. Across,
// three are expected: the copy at 400, which would end exactly at 500, is not made. Down, that
// fourth copy is.
TEST_F(EditCommandsTest, CloningStopsAtTheAreaEdge)
{
    TTestBereich area(2, 0, QRectF(0, 0, 500, 500));
    struct TCase
    {
        bool horizontal;
        int copies;
        bool shortened;
    } cases[] = {{true, 3, true}, {false, 4, true}};
    for (const TCase& k : cases) {
        List().Clear();
        // The list has just let go of its fields, so the selection must give up its pointers to
        // them before the next one is selected.
        cmd.ForgetSelection();
        TTestFeld* a = Add(&area, 0, 0, 100, 100);
        cmd.SelectFeld(a, true);
        const TCloneResult r = cmd.CloneSelection(5, k.horizontal, 0);
        EXPECT_EQ(r.Shortened, k.shortened) << k.horizontal;
        EXPECT_EQ(r.Smallest, k.copies) << k.horizontal;
        ASSERT_EQ(List().Count(), 1 + k.copies) << k.horizontal;
        for (int i = 1; i <= k.copies; ++i) {
            EXPECT_FLOAT_EQ(k.horizontal ? List().Items(i)->PosX : List().Items(i)->PosY, 100.0f * float(i));
            // Unlike a duplicate, a clone does not become the selection.
            EXPECT_FALSE(List().Items(i)->Selected);
        }
        EXPECT_EQ(undo.LastCaption(), a->GetTypName() + QStringLiteral(" klonen"));
    }
    List().Clear();
    cmd.ForgetSelection();
    TTestFeld* a = Add(&area, 0, 0, 100, 100);
    cmd.SelectFeld(a, true);
    const TCloneResult r = cmd.CloneSelection(2, true, 10);
    EXPECT_FALSE(r.Shortened);
    EXPECT_EQ(r.Smallest, 2);
    // With a gap of 10 each step is 110, so the second copy starts at 220 and ends at 320, well
    // inside the area.
    EXPECT_FLOAT_EQ(List().Items(2)->PosX, 220);
    // The fields point to the area declared in this test, which is gone when the body ends, before
    // TearDown runs; they have to be removed first.
    List().Clear();
    cmd.ForgetSelection();
}

TEST_F(EditCommandsTest, GroupThenUngroupRestoresTheMembers)
{
    const TFeldCreator old = RegisterFeldKind(ftGruppe, [](TFeldBereich* b, TPreview* v, float x, float y) {
        return std::unique_ptr<TFeldBasis>(std::make_unique<TFeldGruppe>(b, v, x, y));
    });
    // Puts the former creator back in a destructor, because a failing ASSERT returns from the test
    // at once and would skip a plain call at the end.
    struct TRestore
    {
        TFeldCreator Old;
        ~TRestore() { RegisterFeldKind(ftGruppe, Old); }
    } restore{old};
    TTestFeld* a = Add(Area(0), 10, 10, 100, 100, 1);
    TTestFeld* b = Add(Area(0), 300, 40, 100, 100, 2);
    TTestFeld* c = Add(Area(0), 600, 70, 100, 100, 3);
    cmd.SelectFeld(a, true);
    cmd.SelectFeld(b, false);
    cmd.SelectFeld(c, false);
    cmd.GroupSelection();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Neue Gruppierung"));
    ASSERT_EQ(List().Count(), 1);
    TFeldBasis* group = List().Items(0);
    EXPECT_EQ(cmd.Selection(), std::vector<TFeldBasis*>{group});
    EXPECT_EQ(cmd.SelectionHandleAt(int(group->GetCenterX()), int(group->GetCenterY())), 5);

    cmd.DeleteSelection();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Gruppe (3 Objekte) löschen"));
    undo.PopUndo();
    ASSERT_EQ(List().Count(), 1);
    // Fetched from the list again: the group was deleted and brought back by the undo, so the
    // earlier pointer is not used.
    cmd.SelectFeld(List().Items(0), true);
    cmd.UngroupSelection();
    EXPECT_EQ(undo.LastCaption(), QStringLiteral("Gruppierung aufheben"));
    ASSERT_EQ(List().Count(), 3);
    EXPECT_EQ(cmd.SelectionCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto* m = static_cast<TTestFeld*>(List().Items(i));
        EXPECT_EQ(m->Extra, i + 1);
        // The members must lie where they were before grouping, measured from the area's corner:
        // 10, 300, 600 across and 10, 40, 70 down. Extra counts 1 to 3, so their order is checked
        // as well.
        EXPECT_FLOAT_EQ(m->GetAbsX(), Area(0)->GetRect().left() + (i == 0 ? 10 : 300 * i));
        EXPECT_FLOAT_EQ(m->GetAbsY(), Area(0)->GetRect().top() + 10 + 30 * i);
    }
}
