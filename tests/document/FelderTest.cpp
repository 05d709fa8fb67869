// The field list: drawing order, hit tests with cycling, z-order, reading and
// writing.
#include "DocumentTestSupport.h"

#include "document/TFelder.h"
#include "document/TFeldInspector.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class FelderTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }

    TTestFeld* Add(TFelder& list, TFeldBereich* area, float x, float y, float w, float h)
    {
        auto f = std::make_unique<TTestFeld>(area, nullptr, x, y);
        f->Width = w;
        f->Height = h;
        f->UpdateGeometry();
        return static_cast<TTestFeld*>(list.AddFeld(std::move(f)));
    }

    TTestKinds kinds;
};

// A white surface of 2100 x 1500 pixels, one pixel per model unit.
struct TSurface
{
    TSurface() : Image(2100, 1500, QImage::Format_ARGB32), Graphics(&Image, true, true) {}
    QRgb At(int x, int y) const { return Image.pixel(x, y) & 0xFFFFFF; }
    QImage Image;
    TMyGraphics Graphics;
};

std::vector<TFeldBasis*> Order(const TFelder& list)
{
    std::vector<TFeldBasis*> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list.Items(i));
    return v;
}

} // namespace

TEST_F(FelderTest, HitTestFindsTheTopmostAndCyclesThroughStackedFields)
{
    TFelder list;
    TTestBereich* area = kinds.Area(1, 0);
    TFeldBasis* a = Add(list, area, 200, 300, 400, 400); // bottom
    TFeldBasis* b = Add(list, area, 250, 350, 400, 400);
    TFeldBasis* c = Add(list, area, 300, 400, 400, 400); // top
    const float x = 350, y = 450;                          // inside all three

    struct Case
    {
        TFeldBasis* selected;
        TFeldBasis* expected;
    };
    for (const Case k : {Case{nullptr, c}, Case{c, b}, Case{b, a}, Case{a, c}})
        EXPECT_EQ(list.FeldAt(x, y, k.selected, nullptr), k.expected);

    // Where only A and B overlap, cycling skips C.
    EXPECT_EQ(list.FeldAt(260, 360, nullptr, nullptr), b);
    EXPECT_EQ(list.FeldAt(260, 360, b, nullptr), a);
    EXPECT_EQ(list.FeldAt(260, 360, a, nullptr), b);
    // A selected field that is not hit starts from the top again.
    EXPECT_EQ(list.FeldAt(620, 770, a, nullptr), c);
    // Nothing there.
    EXPECT_EQ(list.FeldAt(50, 50, nullptr, nullptr), nullptr);
    // Restricted to an area: fields of other areas are not hit.
    EXPECT_EQ(list.FeldAt(x, y, nullptr, kinds.Area(1, 1)), nullptr);
    EXPECT_EQ(list.FeldAt(x, y, nullptr, area), c);
}

TEST_F(FelderTest, DrawsItsFieldsInListOrderWithSubAreas)
{
    TFelder list;
    TTestBereich* parent = kinds.Area(4, 0);
    TTestBereich* sub = kinds.Area(4, 1);
    parent->Subs = {sub};
    TFeldBasis* a = Add(list, parent, 200, 300, 100, 100);
    TFeldBasis* b = Add(list, sub, 1500, 300, 100, 100);
    TFeldBasis* c = Add(list, parent, 250, 350, 100, 100);
    TFeldBasis* elsewhere = Add(list, kinds.Area(3, 0), 250, 350, 100, 100);
    (void)elsewhere;

    TSurface s;
    DrawLog().clear();
    list.DrawFelder(s.Graphics, parent);
    EXPECT_EQ(DrawLog(), (std::vector<const TFeldBasis*>{a, b, c}));
    // A sub-area does not draw the fields of its parent.
    DrawLog().clear();
    list.DrawFelder(s.Graphics, sub);
    EXPECT_EQ(DrawLog(), (std::vector<const TFeldBasis*>{b}));
    // The list order is the drawing order.
    list.BringToFront(a);
    DrawLog().clear();
    list.DrawFelder(s.Graphics, parent);
    EXPECT_EQ(DrawLog(), (std::vector<const TFeldBasis*>{b, c, a}));
    parent->Subs.clear();

    // Draft mode comes from the view option unless drawing for output; in
    // draft mode a field shows its grey placeholder, and only inside itself.
    DrawingForOutput = true;
    DraftViewOption = true;
    TSurface out;
    list.DrawFelder(out.Graphics, parent);
    EXPECT_FALSE(FeldDraftMode);
    EXPECT_EQ(out.At(250, 350), 0xFFFFFFu);
    DrawingForOutput = false;
    TSurface draft;
    list.DrawFelder(draft.Graphics, parent);
    EXPECT_TRUE(FeldDraftMode);
    EXPECT_EQ(draft.At(250, 350), 0xC0C0C0u);
    EXPECT_EQ(draft.At(295, 395), 0xC0C0C0u);
    EXPECT_EQ(draft.At(360, 460), 0xFFFFFFu);
    EXPECT_EQ(draft.At(190, 290), 0xFFFFFFu);
    DraftViewOption = false;
    FeldDraftMode = false;
}

TEST_F(FelderTest, ZOrderAndNeighbours)
{
    TFelder list;
    TTestBereich* area = kinds.Area(0, 0);
    TFeldBasis* a = Add(list, area, 200, 300, 10, 10);
    TFeldBasis* b = Add(list, area, 200, 300, 10, 10);
    TFeldBasis* c = Add(list, area, 200, 300, 10, 10);
    TTestFeld stranger(area, nullptr, 0, 0);
    using V = std::vector<TFeldBasis*>;

    list.SendToBack(a);
    EXPECT_EQ(Order(list), (V{a, b, c}));
    list.BringForward(c);
    EXPECT_EQ(Order(list), (V{a, b, c}));
    list.SendToBack(c);
    EXPECT_EQ(Order(list), (V{c, a, b}));
    list.BringToFront(c);
    EXPECT_EQ(Order(list), (V{a, b, c}));
    list.SendBackward(b);
    EXPECT_EQ(Order(list), (V{b, a, c}));
    list.BringForward(b);
    EXPECT_EQ(Order(list), (V{a, b, c}));
    list.SendToBack(&stranger);
    list.BringToFront(&stranger);
    EXPECT_EQ(Order(list), (V{a, b, c}));

    EXPECT_EQ(list.NextFeld(c), a);
    EXPECT_EQ(list.NextFeld(a), b);
    EXPECT_EQ(list.NextFeld(&stranger), a);
    EXPECT_EQ(list.PriorFeld(a), c);
    EXPECT_EQ(list.PriorFeld(&stranger), c);
    TFelder empty;
    EXPECT_EQ(empty.NextFeld(a), nullptr);
    EXPECT_EQ(empty.PriorFeld(nullptr), nullptr);

    auto taken = list.RemoveFeld(b);
    EXPECT_EQ(taken.get(), b);
    EXPECT_EQ(Order(list), (V{a, c}));
    EXPECT_EQ(list.RemoveFeld(b), nullptr);
}

TEST_F(FelderTest, ListsRoundTripAndKeepTheirContentWhenReadingFails)
{
    TFelder list;
    Add(list, kinds.Area(2, 0), 300, 400, 100, 50)->Extra = 1;
    Add(list, kinds.Area(2, 1), 1500, 400, 70, 60)->Extra = 2;
    const QByteArray bytes = WriteTyped([&](TWriter& w) { list.WriteTo(w); });

    TFelder copy;
    {
        QByteArray b = bytes;
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        TReader r(buf);
        copy.ReadFrom(r);
    }
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<TTestFeld*>(copy.Items(1))->Extra, 2);
    EXPECT_EQ(copy.Items(1)->Bereich, kinds.Area(2, 1));
    EXPECT_EQ(WriteTyped([&](TWriter& w) { copy.WriteTo(w); }), bytes);

    // A damaged list leaves the list as it was.
    QByteArray cut = bytes.left(bytes.size() - 3);
    QBuffer buf(&cut);
    buf.open(QIODevice::ReadOnly);
    TReader r(buf);
    EXPECT_THROW(copy.ReadFrom(r), EReadError);
    EXPECT_EQ(copy.Count(), 2);

    // An empty list is the Integer 0.
    TFelder empty;
    EXPECT_EQ(WriteTyped([&](TWriter& w) { empty.WriteTo(w); }), QByteArray("\x02\x00", 2));
}

TEST_F(FelderTest, InspectorCategoriesAreOrderedByKey)
{
    EXPECT_EQ(FeldKategorie(ftText).Name, QStringLiteral("Texte"));
    EXPECT_EQ(FeldKategorie(ftTabelle).OrderKey, 3);
    EXPECT_TRUE(FeldKategorie(11).Name.isEmpty());
    // Texte (1), Tabellen (3), Flächen (5): Bilder (4) goes before Flächen,
    // a second key 3 after the first.
    EXPECT_EQ(CategoryInsertPosition({1, 3, 5}, 4), 2);
    EXPECT_EQ(CategoryInsertPosition({1, 3, 5}, 3), 2);
    EXPECT_EQ(CategoryInsertPosition({1, 3, 5}, 0), 0);
    EXPECT_EQ(CategoryInsertPosition({1, 3, 5}, 11), 3);
}

TEST_F(FelderTest, InspectorTreeKeepsOneCategoryPerKindPresent)
{
    QTreeWidget view;
    TFeldTree tree(&view);
    FeldInspector = &tree;
    TFelder list;
    auto add = [&](int kind) {
        auto f = std::make_unique<TTestFeld>(kinds.Area(0, 0), nullptr, 300, 400, kind);
        TFeldBasis* p = list.AddFeld(std::move(f));
        tree.AddFeld(p);
        return p;
    };
    auto categories = [&] {
        QStringList names;
        for (int i = 0; i < view.topLevelItemCount(); ++i)
            names << view.topLevelItem(i)->text(0);
        return names;
    };
    add(ftFlaeche);
    TFeldBasis* text = add(ftText);
    add(ftTabelle);
    TFeldBasis* area2 = add(ftFlaeche);
    add(11); // no kind: no node
    EXPECT_EQ(categories(), (QStringList{"Texte", "Tabellen", "Flächen"}));
    EXPECT_EQ(view.topLevelItem(2)->childCount(), 2);
    auto* node = static_cast<QTreeWidgetItem*>(area2->TreeNode);
    EXPECT_EQ(node->text(0), QStringLiteral("Position: 30.0 / 40.0").replace('.', FormatSettings().DecimalSeparator));
    EXPECT_EQ(node->data(0, TFeldTree::ImageRole).toInt(), 40);
    area2->SetSelected(true);
    area2->UpdateTreeNode();
    EXPECT_EQ(node->data(0, TFeldTree::ImageRole).toInt(), SelectedFeldImage);

    // Removing the last text field removes its category; a new one comes
    // back at the place its order key gives.
    auto taken = list.RemoveFeld(text);
    EXPECT_EQ(taken->TreeNode, nullptr);
    EXPECT_EQ(categories(), (QStringList{"Tabellen", "Flächen"}));
    add(ftText);
    EXPECT_EQ(categories(), (QStringList{"Texte", "Tabellen", "Flächen"}));

    // Rebuilding shows the list again; clearing the list empties the tree.
    list.BuildInspectorTree();
    EXPECT_EQ(categories(), (QStringList{"Texte", "Tabellen", "Flächen"}));
    list.Clear();
    EXPECT_EQ(view.topLevelItemCount(), 0);
    FeldInspector = nullptr;
}

// Switching the shown sheet kind rebuilds the tree from another list: the
// fields of the list shown before lose their nodes and must not write into
// them afterwards (the address-sanitizer build checks the memory).
TEST_F(FelderTest, InspectorAcrossTwoSheetKinds)
{
    auto view = std::make_unique<QTreeWidget>();
    auto tree = std::make_unique<TFeldTree>(view.get());
    FeldInspector = tree.get();
    TFelder front, back;
    TTestFeld* a = Add(front, kinds.Area(0, 0), 300, 400, 200, 100);
    TTestFeld* b = Add(front, kinds.Area(0, 1), 1500, 400, 200, 100);
    TTestFeld* c = Add(back, kinds.Area(1, 0), 500, 600, 200, 100);

    front.BuildInspectorTree();
    ASSERT_NE(a->TreeNode, nullptr);
    back.BuildInspectorTree();
    EXPECT_EQ(a->TreeNode, nullptr);
    EXPECT_EQ(b->TreeNode, nullptr);
    ASSERT_NE(c->TreeNode, nullptr);

    // Changes of the hidden fields touch no node; the shown one follows.
    a->SetX(a->PosX + 100);
    b->SetAngle(30);
    b->SetLeft(1450);
    a->SetSelected(true);
    a->UpdateTreeNode();
    a->SetBereich(kinds.Area(0, 1));
    c->SetX(0);
    EXPECT_EQ(static_cast<QTreeWidgetItem*>(c->TreeNode)->text(0),
              QStringLiteral("Position: 10.0 / 60.0").replace('.', FormatSettings().DecimalSeparator));

    // Back to the first list; then a field freed while shown takes its node
    // along, and clearing the other list leaves the tree alone.
    front.BuildInspectorTree();
    EXPECT_EQ(c->TreeNode, nullptr);
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 2);
    front.RemoveFeld(b).reset();
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 1);
    back.Clear();
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 1);
    auto taken = front.RemoveFeld(a);
    EXPECT_EQ(view->topLevelItemCount(), 0);
    front.AddFeld(std::move(taken));
    front.BuildInspectorTree();
    {
        // A field freed without the list's help removes its own node.
        auto loose = std::make_unique<TTestFeld>(kinds.Area(0, 0), nullptr, 300, 400);
        tree->AddFeld(loose.get());
        EXPECT_EQ(view->topLevelItem(0)->childCount(), 2);
    }
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 1);

    // The inspector goes before the list: the field forgets its node.
    tree.reset();
    EXPECT_EQ(FeldInspector, nullptr);
    EXPECT_EQ(a->TreeNode, nullptr);
    a->SetX(0);
}
