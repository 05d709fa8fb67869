// The group field: made from a selection, moved and resized as one, its
// record with the inline objects of object fields, and dissolved again.
#include "document/TFeldGruppe.h"
#include "document/TFelder.h"
#include "foundation/runtime/ContentVersion.h"

#include "DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Has the signature the registry of field kinds expects, so a group can be created from its kind
// alone when a record is read.
std::unique_ptr<TFeldBasis> CreateGruppe(TFeldBereich* b, TPreview* v, float x, float y)
{
    return std::make_unique<TFeldGruppe>(b, v, x, y);
}

// Puts the group's creator into the shared registry for the length of one test and builds plain
// fields for it.
class FeldGruppeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reading depends on the loaded versions, which are global. Set to the current ones, they
        // match the records written here.
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        // Registering returns the creator held before, which TearDown puts back so that later
        // tests find the registry unchanged.
        FOld = RegisterFeldKind(ftGruppe, CreateGruppe);
    }
    void TearDown() override { RegisterFeldKind(ftGruppe, FOld); }

    // A field of the first area at (X, Y) of W x H.
    TFeldBasis* Add(TFelder& List, float X, float Y, float W, float H, int Extra)
    {
        auto f = std::make_unique<TTestFeld>(kinds.Area(0, 0), nullptr, 0, 0);
        f->SetX(X);
        f->SetY(Y);
        f->SetWidth(W);
        f->SetHeight(H);
        // Extra marks the field, so a test can recognise it after grouping, dissolving or reading.
        f->Extra = Extra;
        f->UpdateGeometry();
        // The list takes ownership; the returned pointer is only a handle.
        return List.AddFeld(std::move(f));
    }
    TTestKinds kinds;
    TFeldCreator FOld = nullptr;
};

} // namespace

TEST_F(FeldGruppeTest, GroupingMovingResizingAndDissolving)
{
    TFelder list;
    TFeldBasis* a = Add(list, 100, 100, 100, 50, 1);
    TFeldBasis* b = Add(list, 300, 200, 100, 100, 2);
    TFeldBasis* c = Add(list, 150, 400, 50, 50, 3);
    Add(list, 600, 600, 10, 10, 4); // not selected
    // The selected fields leave the list for the group, which the caller owns and which is not put
    // in the list itself: of four fields one remains.
    auto group = TFeldGruppe::CreateFromList({a, b, c}, list);
    ASSERT_TRUE(group);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(group->GetInspectorText(), QStringLiteral("Gruppe (3 Objekte)"));
    EXPECT_FALSE(group->Drehbar);
    const float left = group->PosX, top = group->PosY;
    // The box around the members: from 100 to 300 + 100 = 400 across, and from 100 to 400 + 50 =
    // 450 down.
    EXPECT_FLOAT_EQ(group->Width, 300);
    EXPECT_FLOAT_EQ(group->Height, 350);

    // widening from 300 to 600 doubles every width and distance from the left
    std::vector<float> widths, offsets;
    for (int i = 0; i < group->MemberCount(); ++i) {
        widths.push_back(group->Member(i)->Width);
        offsets.push_back(group->Member(i)->PosX - left);
    }
    // For example b, 100 wide and 200 to the right of a, becomes 200 wide and 400 to the right.
    group->SetWidth(600);
    for (int i = 0; i < group->MemberCount(); ++i) {
        EXPECT_FLOAT_EQ(group->Member(i)->Width, 2 * widths[size_t(i)]);
        EXPECT_FLOAT_EQ(group->Member(i)->PosX - left, 2 * offsets[size_t(i)]);
    }
    // Back to the old width before the positions for the move are recorded.
    group->SetWidth(300);

    // a move by 50 moves every member by 50
    std::vector<QPointF> before;
    for (int i = 0; i < group->MemberCount(); ++i)
        before.emplace_back(group->Member(i)->PosX, group->Member(i)->PosY);
    group->MoveBy(50, 50);
    group->FinishEdit();
    EXPECT_FLOAT_EQ(group->PosX, left + 50);
    EXPECT_FLOAT_EQ(group->PosY, top + 50);
    for (int i = 0; i < group->MemberCount(); ++i) {
        EXPECT_FLOAT_EQ(group->Member(i)->PosX, float(before[size_t(i)].x()) + 50);
        EXPECT_FLOAT_EQ(group->Member(i)->PosY, float(before[size_t(i)].y()) + 50);
    }

    // a selected field of another area stays in the list
    auto other = std::make_unique<TTestFeld>(kinds.Area(0, 1), nullptr, 0, 0);
    TFeldBasis* elsewhere = list.AddFeld(std::move(other));
    TFeldBasis* d = Add(list, 120, 120, 10, 10, 5);
    auto second = TFeldGruppe::CreateFromList({d, elsewhere}, list);
    // One member is enough for a group.
    EXPECT_EQ(second->MemberCount(), 1);
    EXPECT_GE(list.IndexOf(elsewhere), 0);

    // dissolving selects all members and keeps their places
    std::vector<TFeldBasis*> selected;
    // The callback receives the members one by one, and the first of them is also the result.
    TFeldBasis* first = group->Dissolve(list, [&](TFeldBasis* f) { selected.push_back(f); });
    EXPECT_EQ(group->MemberCount(), 0);
    // The unselected field and the one of the other area were left, since d went into the second
    // group; the three members make five.
    EXPECT_EQ(list.Count(), 5);
    // Stops here on a wrong count, as the lines below index into the vector.
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(first, selected.front());
    // Extra 1 is a, so the members come out in the order of the selection.
    EXPECT_EQ(static_cast<TTestFeld*>(selected[0])->Extra, 1);
    EXPECT_FLOAT_EQ(selected[0]->PosX, float(before[0].x()) + 50);
}

TEST_F(FeldGruppeTest, TheRecordCarriesObjectsInlineAndReadsBack)
{
    TFelder list;
    TFeldBasis* a = Add(list, 100, 100, 100, 50, 7);
    auto object = std::make_unique<TTestObjektFeld>(kinds.Area(0, 0), nullptr, 0, 0);
    object->SetX(300);
    object->SetY(300);
    object->SetWidth(80);
    object->SetHeight(60);
    object->Storage.Data = QByteArray("OLE-Bytes", 9);
    TFeldBasis* o = list.AddFeld(std::move(object));
    auto group = TFeldGruppe::CreateFromList({a, o}, list);
    ASSERT_TRUE(group);
    const QByteArray bytes = WriteTyped([&](TWriter& w) { group->WriteTo(w); });

    std::unique_ptr<TFeldBasis> read;
    {
        // QBuffer needs a modifiable array that outlives it. Reader and buffer end with this
        // block, before the group is examined.
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TReader r(buffer);
        read = ReadFeldRecord(r, nullptr);
    }
    auto* g = dynamic_cast<TFeldGruppe*>(read.get());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->MemberCount(), 2);
    EXPECT_EQ(static_cast<TTestFeld*>(g->Member(0))->Extra, 7);
    auto* readObject = dynamic_cast<TTestObjektFeld*>(g->Member(1));
    ASSERT_TRUE(readObject);
    EXPECT_EQ(readObject->Storage.Data, QByteArray("OLE-Bytes", 9));
    // written again it is the same record, and the group adds nothing to
    // the document's appendix
    EXPECT_EQ(WriteTyped([&](TWriter& w) { g->WriteTo(w); }), bytes);
    QByteArray appendix;
    QBuffer out(&appendix);
    out.open(QIODevice::WriteOnly);
    g->WriteAppendix(out);
    EXPECT_TRUE(appendix.isEmpty());

    // a copy holds copies of the members
    auto copy = CloneFeld(*g);
    auto* gc = dynamic_cast<TFeldGruppe*>(copy.get());
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->MemberCount(), 2);
    // Different addresses show that the members were cloned, not shared.
    EXPECT_NE(gc->Member(0), g->Member(0));
    EXPECT_TRUE(gc->HasOleObject() == g->HasOleObject());
}
