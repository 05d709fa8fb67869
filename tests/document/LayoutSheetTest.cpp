// The page layout and the layout sheet: the areas of the seven sheet kinds,
// their rectangles from the sheet types, fonts, backgrounds with bleed and
// margin guides, the layout record of current and older documents, and
// documents that hold all seven kinds.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "common/StreamTestSupport.h"
#include "fills/TFillInfo.h"
#include "fills/TStrukturen.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "foundation/runtime/ContentVersion.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One expected area for ExpectAreas. X and Y are the top left corner and W and H are sizes, not
// right and bottom edges.
struct RectCase
{
    int Index;
    float X, Y, W, H;
    bool InUse;
};

// Compares the listed slots of one kind with the layout; slots that are not listed are not looked
// at. The ASSERT leaves only this helper when an area is absent, so the calling test goes on with
// its next check. The failure text gives kind and slot, as in 3/5, since many calls share these
// lines.
void ExpectAreas(const TLayoutBlatt& layout, int kind, const std::vector<RectCase>& cases)
{
    for (const RectCase& c : cases) {
        const TLayoutBereich* b = const_cast<TLayoutBlatt&>(layout).GetBereich(kind, c.Index);
        ASSERT_TRUE(b) << kind << "/" << c.Index;
        EXPECT_EQ(b->Rect, TGPRectF(c.X, c.Y, c.W, c.H)) << kind << "/" << c.Index;
        EXPECT_EQ(b->InUse, c.InUse) << kind << "/" << c.Index;
    }
}

// Turns a layout into its record bytes, so that two layouts can be compared as a whole by
// comparing two byte arrays.
QByteArray WriteLayout(const TLayoutBlatt& layout)
{
    return WriteTyped([&](TWriter& w) { layout.WriteTo(w); });
}

} // namespace

TEST(LayoutSheetTest, EveryKindHasItsNamedAreas)
{
    TLayoutBlatt layout;
    // Parent is a slot of the same kind, with -1 for an area that has no parent. LR is expected
    // for both the left and the right margin, TB for both top and bottom.
    struct Area
    {
        int Kind, Index;
        const char* Name;
        int Parent, Image;
        float LR, TB;
        bool Fields, Tab;
    };
    const Area areas[] = {
        {0, 0, "Etikett", -1, 166, 0, 0, true, true},
        {1, 3, "Außenseiten", -1, 167, 0, 0, false, true},
        {1, 0, "SchmalS. - links", 3, 164, 10, 50, true, false},
        {1, 1, "Rückseite", 3, 165, 50, 50, true, false},
        {1, 2, "SchmalS. - rechts", 3, 163, 10, 50, true, false},
        {1, 4, "Innenseite", -1, 168, 50, 50, true, true},
        {2, 0, "Vorderseite", -1, 166, 50, 50, true, true},
        {2, 1, "Rückseite", -1, 169, 50, 50, true, true},
        {3, 3, "Inlaycard: Außenseiten", -1, 167, 0, 0, false, true},
        {3, 0, "Inlay: Seite-links", 3, 164, 10, 50, true, false},
        {3, 2, "Inlay: Seite-rechts", 3, 163, 10, 50, true, false},
        {3, 5, "Cover: Vorderseite", -1, 166, 50, 50, true, true},
        {3, 6, "Cover: Rückseite", -1, 169, 50, 50, true, true},
        {4, 4, "Außenseiten", -1, 167, 0, 0, false, true},
        {4, 0, "Seite 1", 4, 77, 50, 50, true, false},
        {4, 3, "Seite 4", 4, 80, 50, 50, true, false},
        {4, 5, "Innenseiten", -1, 168, 0, 0, false, true},
        {4, 1, "Seite 2", 5, 78, 50, 50, true, false},
        {4, 2, "Seite 3", 5, 79, 50, 50, true, false},
        {5, 1, "Rückseite", -1, 169, 50, 50, true, true},
        {6, 0, "Bedruckbare CD/DVD/BluRay", -1, 166, 0, 0, true, true},
    };
    for (const Area& a : areas) {
        const TLayoutBereich* b = layout.GetBereich(a.Kind, a.Index);
        ASSERT_TRUE(b) << a.Name;
        EXPECT_EQ(b->Name, QString::fromUtf8(a.Name));
        // Compares pointers, so the parent has to be the very area object that GetBereich returns
        // for the parent's slot, not merely one with the same name.
        EXPECT_EQ(b->Parent, a.Parent < 0 ? nullptr : layout.GetBereich(a.Kind, a.Parent)) << a.Name;
        EXPECT_EQ(b->ImageIndex, a.Image) << a.Name;
        EXPECT_EQ(b->MarginLeft, a.LR) << a.Name;
        EXPECT_EQ(b->MarginRight, a.LR) << a.Name;
        EXPECT_EQ(b->MarginTop, a.TB) << a.Name;
        EXPECT_EQ(b->MarginBottom, a.TB) << a.Name;
        EXPECT_EQ(b->HoldsFields, a.Fields) << a.Name;
        EXPECT_EQ(b->HasTab, a.Tab) << a.Name;
        EXPECT_EQ(b->GetSheetKind(), a.Kind);
    }
    // Collects the slots of the direct sub-areas in their stored order. The vectors are compared
    // element by element, so a changed order fails just like a missing area.
    auto subs = [&](int kind, int index) {
        std::vector<int> v;
        for (const TLayoutBereich* s : layout.GetBereich(kind, index)->SubBereiche)
            v.push_back(s->Index);
        return v;
    };
    EXPECT_EQ(subs(1, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(subs(3, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(subs(4, 4), (std::vector<int>{0, 3}));
    EXPECT_EQ(subs(4, 5), (std::vector<int>{1, 2}));
    EXPECT_EQ(layout.GetBereich(0, 1), nullptr);
    EXPECT_EQ(layout.GetBereich(7, 0), nullptr);
    EXPECT_EQ(layout.GetBereich(-1, 0), nullptr);
    // A kind with 128 added is accepted and means the same kind: 130 with slot 1 gives the same
    // object as 2 with slot 1. Kinds 7 and -1 above are outside the range and give null.
    EXPECT_EQ(layout.GetBereich(128 + 2, 1), layout.GetBereich(2, 1));

    std::vector<TBereichListItem> list;
    // The four booklet pages sit under two containers, slots 0 and 3 under 4 and slots 1 and 2
    // under 5, yet the list must run from page 1 to page 4. The containers themselves hold no
    // fields and so do not appear.
    layout.ListFeldBereiche(4, list);
    std::vector<QString> names;
    for (const auto& item : list)
        names.push_back(item.Name);
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Seite 1"), QStringLiteral("Seite 2"),
                                           QStringLiteral("Seite 3"), QStringLiteral("Seite 4")}));
    // Contains knows direct sub-areas only.
    EXPECT_TRUE(layout.GetBereich(4, 4)->Contains(layout.GetBereich(4, 3)));
    // Slot 1 hangs under container 5, the inner sheet, and so is foreign to container 4 although
    // both belong to the same kind.
    EXPECT_FALSE(layout.GetBereich(4, 4)->Contains(layout.GetBereich(4, 1)));
    // One bit for each kind, with bit n standing for kind n. No sheet type has been assigned yet,
    // so the seven lowest bits are set.
    EXPECT_EQ(layout.GetEmptyKinds(), 0x7Fu);
}

TEST(LayoutSheetTest, SheetTypesPlaceTheAreas)
{
    TBlaetterPool pool;
    TLayoutBlatt layout(&pool);
    auto info = [&](int kind) { return TBlattInfo::CreateForKind(kind); };

    auto label = info(0);
    label->Label.OuterDiameter = 1160;
    layout.ApplyBlattInfo(*label);
    ExpectAreas(layout, 0, {{0, 0, 0, 1160, 1160, true}});

    // The back side gets what the two spines leave: 1500 - 65 - 70 = 1365, starting at 65, and the
    // right spine starts at 1500 - 70 = 1430. The unequal spines would expose a swap of left and
    // right. The same layout is used for the three modes, so slot 4 must be switched on again
    // after mode 0 has switched it off.
    for (int mode : {0, 1, 2}) {
        auto inlay = info(1);
        inlay->Inlay = {1500, 1175, 65, 70, mode};
        layout.ApplyBlattInfo(*inlay);
        ExpectAreas(layout, 1,
                    {{0, 0, 0, 65, 1175, true},
                     {1, 65, 0, 1365, 1175, true},
                     {2, 1430, 0, 70, 1175, true},
                     {3, 0, 0, 1500, 1175, true},
                     {4, 0, 0, 1500, 1175, mode != 0}});
    }
    auto cover = info(2);
    // With false as the third value the back, slot 1, is not in use but still gets its full
    // rectangle. Code that walks the areas therefore has to look at InUse and cannot rely on an
    // empty rectangle.
    cover->Cover = {1210, 1190, false};
    layout.ApplyBlattInfo(*cover);
    ExpectAreas(layout, 2, {{0, 0, 0, 1210, 1190, true}, {1, 0, 0, 1210, 1190, false}});

    auto kombi = info(3);
    // This kind carries an inlay and a cover on one page: slots 0 to 4 follow the inlay values,
    // slots 5 and 6 the cover values. The back side of the inlay is 1500 - 65 - 65 = 1370 wide.
    kombi->Inlay = {1500, 1175, 65, 65, 1};
    kombi->Cover = {1200, 1200, true};
    layout.ApplyBlattInfo(*kombi);
    ExpectAreas(layout, 3,
                {{0, 0, 0, 65, 1175, true},
                 {1, 65, 0, 1370, 1175, true},
                 {2, 1435, 0, 65, 1175, true},
                 {3, 0, 0, 1500, 1175, true},
                 {4, 0, 0, 1500, 1175, true},
                 {5, 0, 0, 1200, 1200, true},
                 {6, 0, 0, 1200, 1200, true}});

    auto booklet = info(4);
    // The width is that of a single page, so both containers are 2 x 1365 = 2730 wide. On the
    // outer sheet slot 3 lies on the left and slot 0 on the right; on the inner sheet slot 1 lies
    // left of slot 2. The false as third value takes only container 5 out of use, while its pages
    // 1 and 2 remain in use.
    booklet->Booklet = {1365, 1830, false};
    layout.ApplyBlattInfo(*booklet);
    ExpectAreas(layout, 4,
                {{0, 1365, 0, 1365, 1830, true},
                 {1, 0, 0, 1365, 1830, true},
                 {2, 1365, 0, 1365, 1830, true},
                 {3, 0, 0, 1365, 1830, true},
                 {4, 0, 0, 2730, 1830, true},
                 {5, 0, 0, 2730, 1830, false}});

    auto sleeve = info(5);
    sleeve->Sleeve.Width = 1240;
    sleeve->Sleeve.Height = 1260;
    layout.ApplyBlattInfo(*sleeve);
    ExpectAreas(layout, 5, {{0, 0, 0, 1240, 1260, true}, {1, 0, 0, 1240, 1260, true}});

    auto disc = info(6);
    disc->Disc.OuterDiameter = 1160;
    layout.ApplyBlattInfo(*disc);
    ExpectAreas(layout, 6, {{0, 0, 0, 1160, 1160, true}});
    // Other pages are left alone.
    ExpectAreas(layout, 0, {{0, 0, 0, 1160, 1160, true}});
    // The empty default carries no measurements to lay out, so the cover front must keep the
    // rectangle from the earlier call.
    layout.ApplyBlattInfoAll(*pool.EmptyDefault());
    ExpectAreas(layout, 2, {{0, 0, 0, 1210, 1190, true}});
}

// An area that follows its parent passes the question for its font upwards until an area with
// FollowsParentFont off, or finally the page, answers it. The three distinct names show which
// level answered. Slot 1 lies under container 3; slot 4 has no parent area and goes straight to
// the page.
TEST(LayoutSheetTest, FontsFollowTheParentChain)
{
    TLayoutBlatt layout;
    TLayoutBlattTyp* page = layout.GetSeite(1);
    page->Font.SetName(QStringLiteral("Seitenschrift"));
    TLayoutBereich* container = layout.GetBereich(1, 3);
    TLayoutBereich* back = layout.GetBereich(1, 1);
    TLayoutBereich* inner = layout.GetBereich(1, 4);
    container->Font.SetName(QStringLiteral("Behälter"));
    back->Font.SetName(QStringLiteral("Eigen"));
    // All follow: the page's font at the end of the chain.
    EXPECT_EQ(back->GetFont().GetName(), QStringLiteral("Seitenschrift"));
    EXPECT_EQ(inner->GetFont().GetName(), QStringLiteral("Seitenschrift"));
    // Stops the chain at the container: slot 1 still follows and now gets the container's font,
    // while the page's font is out of its reach.
    container->FollowsParentFont = false;
    EXPECT_EQ(back->GetFont().GetName(), QStringLiteral("Behälter"));
    EXPECT_EQ(back->GetParentFont().GetName(), QStringLiteral("Behälter"));
    back->FollowsParentFont = false;
    EXPECT_EQ(back->GetFont().GetName(), QStringLiteral("Eigen"));
    // Slot 4 is not below the container, so the changes made there must not affect it.
    EXPECT_EQ(inner->GetParentFont().GetName(), QStringLiteral("Seitenschrift"));
}

TEST(LayoutSheetTest, BackgroundsBleedOnlyAwayFromNeighbours)
{
    // Inlay 100 x 60 with 10-unit spines, drawn at scale 1 with an offset of
    // 20, bleed 5: the back side (red) grows up and down only; the left
    // spine (blue) also to the left; the container's own fill is off.
    TBlaetterPool pool;
    TLayoutBlatt layout(&pool);
    auto inlay = TBlattInfo::CreateForKind(1);
    // The back side covers x from 10 to 90 and y from 0 to 60. With a bleed of 5 it reaches from y
    // -5 to 65 but keeps its x range, because a spine adjoins on each side.
    inlay->Inlay = {100, 60, 10, 10, 0};
    layout.ApplyBlattInfo(*inlay);
    layout.GetBereich(1, 1)->GetFill().SetSolidColor(0xFFFF0000u);
    layout.GetBereich(1, 1)->GetFill().Filled = true;
    layout.GetBereich(1, 0)->GetFill().SetSolidColor(0xFF0000FFu);
    layout.GetBereich(1, 0)->GetFill().Filled = true;

    for (float bleed : {0.0f, 5.0f}) {
        QImage image(140, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            TGPGraphics g(&image);
            g.SetPageUnit(TGPUnit::Pixel);
            g.TranslateTransform(20, 20);
            // Only the container is asked to draw although the colours belong to slots 0 and 1, so
            // it must draw its sub-areas as well. The enclosing block ends the graphics object
            // before the pixels are read.
            layout.GetBereich(1, 3)->DrawBackground(g, bleed);
        }
        const int b = int(bleed);
        // Takes sheet coordinates and adds the offset of 20. That border leaves room for the bleed
        // and for the probes beyond it, the farthest being at -5 - 2 = -7, which is image pixel
        // 13.
        auto at = [&](int x, int y) { return image.pixel(20 + x, 20 + y); };
        EXPECT_EQ(at(50, 30), 0xFFFF0000u);
        // The probes stay one or two pixels off the edge, so that rounding at the edge does not
        // decide the result. For bleed 5 they lie at y -4 and 63 inside and at -7 outside; for
        // bleed 0 at 1, 58 and -2.
        EXPECT_EQ(at(50, -b + 1), 0xFFFF0000u) << bleed;     // grown upwards by the bleed
        EXPECT_EQ(at(50, 60 + b - 2), 0xFFFF0000u) << bleed; // and downwards
        EXPECT_EQ(at(50, -b - 2), 0xFFFFFFFFu) << bleed;
        EXPECT_EQ(at(11, 30), 0xFFFF0000u) << bleed;         // not over the spine
        EXPECT_EQ(at(5, 30), 0xFF0000FFu) << bleed;
        EXPECT_EQ(at(-b + 1, 30), 0xFF0000FFu) << bleed;     // the spine bleeds outwards
        EXPECT_EQ(at(-b - 2, 30), 0xFFFFFFFFu) << bleed;
        EXPECT_EQ(at(95, 30), 0xFFFFFFFFu) << bleed;         // right spine: fill off
    }
}

TEST(LayoutSheetTest, MarginGuidesOnlyWhereThereIsAMargin)
{
    TBlaetterPool pool;
    TLayoutBlatt layout(&pool);
    auto cover = TBlattInfo::CreateForKind(2);
    cover->Cover = {100, 80, false};
    layout.ApplyBlattInfo(*cover);
    // Each margin has its own value, so a guide drawn from the wrong one would land elsewhere.
    // Right and bottom are measured inwards from the far edges: 100 - 20 = 80 and 80 - 15 = 65.
    TLayoutBereich* front = layout.GetBereich(2, 0);
    front->MarginLeft = 10;
    front->MarginTop = 0;
    front->MarginRight = 20;
    front->MarginBottom = 15;
    QImage image(120, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TGPGraphics g(&image);
        g.SetPageUnit(TGPUnit::Pixel);
        g.TranslateTransform(10, 10);
        front->DrawMarginLines(g, false, false);
    }
    // Looks at the 3 x 3 pixels around the point, because a thin line may fall on a neighbouring
    // pixel or be blended with the white ground. White has a green value of 255 and fails the
    // limit of 230, so the plain ground does not count.
    auto reddish = [&](int x, int y) {
        for (int d = -1; d <= 1; ++d)
            for (int e = -1; e <= 1; ++e) {
                const QRgb p = image.pixel(10 + x + d, 10 + y + e);
                if (qRed(p) > 200 && qGreen(p) < 230)
                    return true;
            }
        return false;
    };
    // Left guide at x 10, right guide at x 80, bottom guide at y 65; the
    // top margin is 0 and draws no line. Dashes: look along a stretch.
    auto anyAlongY = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            if (reddish(x, y))
                return true;
        return false;
    };
    // Callers search x from 20 to 70, which keeps clear of the vertical guides at 10 and 80 even
    // with the one pixel tolerance. A wider stretch would find those and report a horizontal line
    // that is not there.
    auto anyAlongX = [&](int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (reddish(x, y))
                return true;
        return false;
    };
    EXPECT_TRUE(anyAlongY(10, 10, 50));
    EXPECT_TRUE(anyAlongY(80, 10, 50));
    EXPECT_TRUE(anyAlongX(65, 20, 70));
    EXPECT_FALSE(anyAlongX(2, 20, 70));
}

TEST(LayoutSheetTest, LayoutRecordRoundTripsAndReadsOlderContentVersions)
{
    TBlaetterPool pool;
    pool.Add(TBlattInfo::CreateForKind(1));
    TLayoutBlatt layout(&pool);
    // Two separate steps: SetBlattInfo records which sheet type the page uses, ApplyBlattInfo
    // works out the rectangles from it.
    layout.SetBlattInfo(1, pool.Items(1));
    layout.ApplyBlattInfo(*pool.Items(1));
    layout.SetZugabe(1, 30);
    layout.GetBlattLinien(1)->CutMarkKind = 2;
    layout.PreferredPrinter = QStringLiteral("PDF");
    layout.OptionC = false;
    layout.PrinterOption1 = 3;
    layout.LayoutColor = 0x80112233u;
    layout.DataSourceKind = 2;
    layout.DataFileName = QStringLiteral("Sammlung.mvd");
    layout.MediumKey = 99;
    layout.GetBereich(1, 4)->GetFill().SetSolidColor(0xFF00FF00u);
    layout.GetBereich(1, 4)->GetFill().Filled = true;
    layout.GetBereich(1, 4)->MarginLeft = 12;
    layout.GetSeite(2)->Font.SetSize(14);
    const QByteArray bytes = WriteLayout(layout);

    // The layout record is read according to the versions set here, so they must be set before
    // ReadFrom is called.
    SetLoadedVersions(13, 27);
    TLayoutBlatt back(&pool);
    ReadTyped(bytes, [&](TReader& r) { ASSERT_TRUE(back.ReadFrom(r)); });
    // The sheet type comes back as the pool's own object, not as a copy: the reader looks it up in
    // the pool that was given to the layout.
    EXPECT_EQ(back.GetBlattInfo(1), pool.Items(1));
    EXPECT_EQ(back.GetZugabe(1), 30);
    EXPECT_EQ(back.GetBlattLinien(1)->CutMarkKind, 2);
    EXPECT_EQ(back.PreferredPrinter, QStringLiteral("PDF"));
    EXPECT_FALSE(back.OptionC);
    EXPECT_EQ(back.LayoutColor, 0x80112233u);
    EXPECT_EQ(back.DataFileName, QStringLiteral("Sammlung.mvd"));
    EXPECT_EQ(back.MediumKey, 99);
    EXPECT_TRUE(back.GetBereich(1, 4)->GetFill().Filled);
    EXPECT_EQ(back.GetBereich(1, 4)->MarginLeft, 12);
    EXPECT_EQ(back.GetSeite(2)->Font.GetSize(), 14);
    // The inlay page was laid out by its sheet type after reading.
    EXPECT_EQ(back.GetBereich(1, 3)->Rect, TGPRectF(0, 0, 1500, 1170));
    // Writing the loaded layout again must give the same bytes. This also covers values without a
    // check of their own above, such as PrinterOption1 and DataSourceKind.
    EXPECT_EQ(WriteLayout(back), bytes);

    // Content version 26 has no option C: it is off; 27 reads it.
    for (int content : {26, 27}) {
        SetLoadedVersions(13, content);
        TLayoutBlatt old(&pool);
        ReadTyped(LayoutRecordFor(content), [&](TReader& r) { ASSERT_TRUE(old.ReadFrom(r)); });
        EXPECT_EQ(old.OptionC, content == 27);
    }
    // A sheet type the pool does not hold: the empty default.
    TBlaetterPool other;
    SetLoadedVersions(13, 27);
    TLayoutBlatt foreign(&other);
    ReadTyped(bytes, [&](TReader& r) { ASSERT_TRUE(foreign.ReadFrom(r)); });
    EXPECT_EQ(foreign.GetBlattInfo(1), other.EmptyDefault());
    // Damage is reported by the result, never thrown.
    TLayoutBlatt damaged(&pool);
    ReadTyped(bytes.left(bytes.size() / 2), [&](TReader& r) { EXPECT_FALSE(damaged.ReadFrom(r)); });
}

// --- documents ------------------------------------------------------------------------------

class LayoutSheetDocumentTest : public TDocumentFolderTest
{
protected:
    // Creates a field on the given area and hands it over to the field list of that kind. The
    // returned pointer does not own the field. Extra is a mark by which a test recognises the
    // field after loading.
    TTestFeld* Add(TLayoutDocument& doc, int kind, int area, int extra)
    {
        auto f = std::make_unique<TTestFeld>(doc.Layout().GetBereich(kind, area), nullptr, 100, 100);
        f->Width = 200;
        f->Height = 100;
        f->Extra = extra;
        return static_cast<TTestFeld*>(doc.Felder(kind).AddFeld(std::move(f)));
    }

    TTestKinds kinds;
};

TEST_F(LayoutSheetDocumentTest, AllSevenKindsSaveAndLoadWithIdenticalBytes)
{
    TLayoutDocument doc;
    TLayoutBlatt& layout = doc.Layout();
    for (int kind = 0; kind < BlattKindCount; ++kind) {
        auto info = TBlattInfo::CreateForKind(kind);
        info->Name = QStringLiteral("Art %1").arg(kind);
        // The pool takes over the sheet type, so from here on only the returned pointer may be
        // used; info is empty after the move.
        TBlattInfo* added = BlaetterPool().Add(std::move(info));
        layout.SetBlattInfo(kind, added);
        layout.ApplyBlattInfo(*added);
        layout.SetZugabe(kind, float(kind));
        layout.GetSeite(kind)->Font.SetSize(8 + kind);
        // Not each kind fills all slots, so null results are skipped. Field marks and colours are
        // computed from kind and slot, which makes a mix-up visible: kind 4 slot 3 gets the mark
        // 43 and the colour value 4 x 30 + 3 = 123. Even slots are filled and odd ones are not, so
        // both states get saved.
        for (int slot = 0; slot < BereichSlotCount; ++slot)
            if (TLayoutBereich* b = layout.GetBereich(kind, slot)) {
                if (b->HoldsFields)
                    Add(doc, kind, slot, kind * 10 + slot);
                b->GetFill().SetSolidColor(0xFF000000u | quint32(kind * 30 + slot));
                b->GetFill().Filled = slot % 2 == 0;
            }
    }
    layout.DataSourceKind = 1;
    layout.MediumKey = 12;
    // Save is given the name without an extension; the file is then found under the same name with
    // .mvk.
    doc.Save(Path(QStringLiteral("Alle")), false);
    const QByteArray first = ReadAll(Path(QStringLiteral("Alle.mvk")));

    TLayoutDocument other;
    other.Load(Path(QStringLiteral("Alle.mvk")));
    for (int kind = 0; kind < BlattKindCount; ++kind) {
        // Both documents resolve their sheet types through the one pool returned by BlaetterPool,
        // so the pointers must be equal and not just the contents.
        EXPECT_EQ(other.Layout().GetBlattInfo(kind), layout.GetBlattInfo(kind));
        EXPECT_EQ(other.Layout().GetZugabe(kind), float(kind));
        // Has to be an ASSERT: the loop below uses the same index to reach into the list, and
        // unequal lists would make its results meaningless.
        ASSERT_EQ(other.Felder(kind).Count(), doc.Felder(kind).Count());
        for (int i = 0; i < other.Felder(kind).Count(); ++i) {
            // Each field refers to the area of the loaded layout.
            const TFeldBereich* b = other.Felder(kind).Items(i)->Bereich;
            ASSERT_TRUE(b);
            EXPECT_EQ(b, other.Layout().GetBereich(kind, b->GetIndex()));
            EXPECT_EQ(static_cast<TTestFeld*>(other.Felder(kind).Items(i))->Extra, kind * 10 + b->GetIndex());
        }
    }
    EXPECT_EQ(other.Layout().MediumKey, 12);
    EXPECT_EQ(other.Layout().GetEmptyKinds(), 0u);
    other.Save(Path(QStringLiteral("Zweite")), false);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Zweite.mvk"))), first);
}

TEST_F(LayoutSheetDocumentTest, LabelAreaKeepsItsGeometryWhenOtherPagesHaveNoSheetType)
{
    TLayoutDocument doc;
    auto label = TBlattInfo::CreateForKind(0);
    label->Label = {1000, 150};
    TBlattInfo* info = BlaetterPool().Add(std::move(label));
    doc.Layout().SetBlattInfo(0, info);
    doc.Layout().ApplyBlattInfo(*info);
    doc.Save(Path(QStringLiteral("Etikett")), false);

    TLayoutDocument other;
    other.Load(Path(QStringLiteral("Etikett.mvk")));
    EXPECT_EQ(other.Layout().GetBereich(0, 0)->Rect, TGPRectF(0, 0, 1000, 1000));
    // 0x7E is bits 1 to 6: just the label page, bit 0, has a sheet type. Loading the six empty
    // pages must not disturb the label's square of 1000 x 1000 taken from its outer diameter.
    EXPECT_EQ(other.Layout().GetEmptyKinds(), 0x7Eu);
}

TEST_F(LayoutSheetDocumentTest, FailedLoadKeepsLayoutAndFields)
{
    TLayoutDocument doc;
    doc.Layout().SetZugabe(3, 7);
    Add(doc, 3, 5, 1);
    const TLayoutBereich* area = doc.Layout().GetBereich(3, 5);
    doc.Save(Path(QStringLiteral("gut")), false);
    QByteArray broken = ReadAll(Path(QStringLiteral("gut.mvk")));
    // Cutting off only the last three bytes makes the load fail late, when most of the record has
    // been read. A load that changed the document while reading would show its traces in the
    // checks below.
    broken.chop(3);
    WriteFile(Path(QStringLiteral("kaputt.mvk")), broken);

    TLayoutDocument target;
    // The target differs from the saved document in bleed (9 against 7) and in the area used (slot
    // 6 against 5), so old and loaded content can be told apart.
    target.Layout().SetZugabe(3, 9);
    Add(target, 3, 6, 2);
    const TLayoutBereich* targetArea = target.Layout().GetBereich(3, 6);
    EXPECT_THROW(target.Load(Path(QStringLiteral("kaputt.mvk"))), ELayoutReadError);
    EXPECT_EQ(target.Layout().GetZugabe(3), 9);
    // The area must still be the same object, because the existing fields hold plain pointers to
    // it. Exchanging the layout alone would leave them pointing at the old areas.
    EXPECT_EQ(target.Layout().GetBereich(3, 6), targetArea);
    EXPECT_EQ(target.Felder(3).Items(0)->Bereich, targetArea);

    target.Load(Path(QStringLiteral("gut.mvk")));
    EXPECT_EQ(target.Layout().GetZugabe(3), 7);
    // A count of one shows that the loaded list replaces the previous field and is not appended to
    // it.
    EXPECT_EQ(target.Felder(3).Count(), 1);
    EXPECT_EQ(target.Felder(3).Items(0)->Bereich, target.Layout().GetBereich(3, 5));
    EXPECT_NE(target.Felder(3).Items(0)->Bereich, area);
}

TEST_F(LayoutSheetDocumentTest, FormatTwelveLoadsSixPagesAndSixLists)
{
    TBlattInfo* inlay = BlaetterPool().Add(TBlattInfo::CreateForKind(1));
    QByteArray bytes = WriteTyped([](TWriter& w) {
        w.WriteString(QStringLiteral("@@MVL-MVK@@"));
        w.WriteInteger(12);
    });
    // One sheet type number for each of the six pages. -1 stands for none and 999 is not in the
    // pool; page 2 with 999 must end up with the empty default, as checked below.
    bytes += OldLayoutRecord({-1, inlay->Id, 999, -1, -1, -1});
    // Six lists with one old field record each would need the field kinds;
    // empty lists and one count are enough to see six lists read.
    bytes += WriteTyped([](TWriter& w) {
        // Each field list begins with its count, so six zeros are six empty lists. There is none
        // for kind 6, which this format does not have.
        for (int k = 0; k < 6; ++k)
            w.WriteInteger(0);
    });
    WriteFile(Path(QStringLiteral("alt.mvk")), bytes);

    TLayoutDocument doc;
    Add(doc, 6, 0, 5); // the printable-disc list is emptied
    // Gives page 6 a value that differs from its default before loading. The file says nothing
    // about this page, so a load that simply skipped it would leave the 4 in place.
    doc.Layout().SetZugabe(6, 4);
    doc.Load(Path(QStringLiteral("alt.mvk")));
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(doc.Felder(k).Count(), 0);
    const TLayoutBlatt& l = doc.Layout();
    EXPECT_EQ(l.GetBlattInfo(1), inlay);
    EXPECT_EQ(l.GetBlattInfo(2), BlaetterPool().EmptyDefault());
    EXPECT_EQ(l.GetBlattInfo(6), BlaetterPool().EmptyDefault());
    EXPECT_EQ(l.GetZugabe(6), 0); // the printable-disc page has its defaults
    EXPECT_EQ(l.Value1, 1000);
    EXPECT_EQ(l.Value2, 900);
    EXPECT_EQ(l.StandardFont.GetName(), QStringLiteral("Seite 0"));
    EXPECT_EQ(l.GetSeite(3)->Font.GetName(), QStringLiteral("Seite 3"));
    EXPECT_EQ(l.GetSeite(3)->Font.GetSize(), 12);
    EXPECT_EQ(l.GetSeite(3)->Font.GetColor(), 0xFF800000u);
    EXPECT_TRUE(l.GetSeite(1)->GetFill().Filled);
    EXPECT_FALSE(l.GetSeite(2)->GetFill().Filled);
    // Old sheet lines: platform colours and integer lengths.
    EXPECT_EQ(l.GetBlattLinien(2)->CutMarkColor, 0xFFFF0000u);
    EXPECT_TRUE(l.GetBlattLinien(2)->CutMarksOn);
    EXPECT_EQ(l.GetBlattLinien(2)->CutMarkLength, 80);
    EXPECT_EQ(l.GetBlattLinien(2)->FoldLineLength, 90);
    // Areas: the record's values; the inlay page laid out by its type.
    const TLayoutBereich* front = const_cast<TLayoutBlatt&>(l).GetBereich(2, 0);
    // This page has only the empty default, so nothing recalculates its area and the stored width
    // survives. On page 1 the sheet type decides instead, giving 1500 x 1170.
    EXPECT_EQ(front->Width, 300);
    EXPECT_EQ(front->MarginLeft, 20);
    EXPECT_EQ(front->MarginBottom, 23);
    EXPECT_TRUE(front->GetFill().Filled);
    EXPECT_EQ(const_cast<TLayoutBlatt&>(l).GetBereich(1, 3)->Rect, TGPRectF(0, 0, 1500, 1170));
    EXPECT_EQ(l.DataSourceKind, 1);
    EXPECT_EQ(l.DataFileName, QStringLiteral("Filme.mvd"));
    EXPECT_EQ(l.MediumKey, 4711);
}

TEST(LayoutSheetTest, LabelAndDiscClipToTheirRingOthersToTheRectangle)
{
    TBlaetterPool pool;
    TLayoutBlatt layout(&pool);
    auto label = TBlattInfo::CreateForKind(skLabel);
    label->Label = {100, 40};
    auto disc = TBlattInfo::CreateForKind(skDisc);
    disc->Disc.OuterDiameter = 100;
    disc->Disc.InnerDiameter = 40;
    // The layout keeps plain pointers to the two sheet types, which belong to the local variables
    // here and not to the pool. They are taken out again at the end of the test, before those
    // variables are destroyed. No ApplyBlattInfo is needed, since the clip gets its rectangle as
    // an argument.
    layout.SetBlattInfo(skLabel, label.get());
    layout.SetBlattInfo(skDisc, disc.get());
    struct Case
    {
        int Kind;
        bool Exact;
        bool Ring;
    };
    // A ring needs both a round kind and Exact: the label without Exact and the cover with it are
    // clipped to the plain rectangle.
    for (const Case c : {Case{skLabel, true, true}, Case{skDisc, true, true}, Case{skLabel, false, false},
                         Case{skCover, true, false}}) {
        QImage image(120, 120, QImage::Format_ARGB32);
        image.fill(0xFF000000u);
        {
            TGPGraphics g(&image);
            g.SetPageUnit(TGPUnit::Pixel);
            // No paint call follows, so the white comes from ClipToSheetShape itself. The ring has
            // its centre at (60, 60), an outer radius of 50 and an inner one of 20. The point (60,
            // 20) is 40 from the centre and lies on it; (13, 13) is about 66 away and lies
            // outside.
            layout.GetSeite(c.Kind)->ClipToSheetShape(g, c.Exact, TGPRectF(10, 10, 100, 100));
        }
        // White inside the clip, black (untouched) outside it.
        EXPECT_EQ(image.pixel(60, 20), 0xFFFFFFFFu) << c.Kind;                     // on the ring
        EXPECT_EQ(image.pixel(60, 60), c.Ring ? 0xFF000000u : 0xFFFFFFFFu) << c.Kind; // the hole
        EXPECT_EQ(image.pixel(13, 13), c.Ring ? 0xFF000000u : 0xFFFFFFFFu) << c.Kind; // a corner
        EXPECT_EQ(image.pixel(5, 60), 0xFF000000u) << c.Kind;
    }
    layout.SetBlattInfo(skLabel, nullptr);
    layout.SetBlattInfo(skDisc, nullptr);
}

TEST_F(LayoutSheetDocumentTest, SavingMarksTheStructuresOfAreaFills)
{
    TStruktur* structure = Strukturen().AddFile(QStringLiteral(MV_SOURCE_DIR "/data/Strukturen/Leinwand.png"));
    // Without a real structure the checks of Used below would prove nothing, so null and
    // NoStructure both end the test here.
    ASSERT_TRUE(structure && structure != NoStructure());
    TLayoutDocument doc;
    TFillInfo& fill = doc.Layout().GetBereich(5, 1)->GetFill();
    fill.Structure = structure;
    fill.StructureOn = true;
    for (bool filled : {true, false}) {
        fill.Filled = filled;
        // Sets the mark to the opposite of what is expected, so Save has to write it in both
        // directions. StructureOn stays true throughout, which leaves Filled to decide whether the
        // structure counts as used.
        structure->Used = !filled;
        doc.Save(Path(QStringLiteral("Huelle")), false);
        EXPECT_EQ(structure->Used, filled);
    }
}

TEST(LayoutSheetTest, CurrentSheetIsLandscapeForBookletsSideOpeningSleevesAndCaseCovers)
{
    // The current kind and sheet type are global and shared with other tests in the process, so
    // they are kept here and put back at the end.
    const int oldKind = CurrentBlattKind;
    TBlattInfo* const oldInfo = CurrentBlattInfo;
    auto sleeve = TBlattInfo::CreateForKind(skSleeve);
    CurrentBlattInfo = sleeve.get();
    struct Case
    {
        int Kind, Opening;
        bool Landscape;
    };
    // Only the sleeve depends on the opening side: 1 is upright, 0 and 2 are landscape. The disc
    // is tested with 2 to show that the value has no effect on another kind.
    for (const Case c : {Case{skBooklet, 1, true}, Case{skSleeve, 1, false}, Case{skSleeve, 0, true},
                         Case{skSleeve, 2, true}, Case{skInlay, 0, false}, Case{skDisc, 2, false}}) {
        CurrentBlattKind = c.Kind;
        sleeve->Sleeve.OpeningSide = quint8(c.Opening);
        EXPECT_EQ(IsCurrentBlattLandscape(), c.Landscape) << c.Kind << "/" << c.Opening;
    }
    // A cover card wider than the upright sheet (a case cover) prints on
    // turned paper.
    auto cover = TBlattInfo::CreateForKind(skCover);
    CurrentBlattInfo = cover.get();
    CurrentBlattKind = skCover;
    // The width of 2100 itself still counts as upright. The global function and the sheet type's
    // own method must agree for each width.
    for (const auto& [width, landscape] : {std::pair{2730.f, true}, std::pair{2100.f, false}, std::pair{1200.f, false}}) {
        cover->Cover.Width = width;
        EXPECT_EQ(IsCurrentBlattLandscape(), landscape) << width;
        EXPECT_EQ(cover->IsLandscape(), landscape) << width;
    }
    // Must happen before the function ends, as the global pointer would otherwise refer to the
    // destroyed cover. The checks above are EXPECTs, so a failed one does not skip this step.
    CurrentBlattKind = oldKind;
    CurrentBlattInfo = oldInfo;
}
