// The sheet types shipped in the default sheet-schema file: each lies on its
// paper (landscape kinds on turned paper), the stock people buy is there,
// and on every sheet type the items with their bleed, cut marks and fold
// lines keep clear of each other.
#include "ShippedStockSupport.h"

#include <gtest/gtest.h>

namespace {

// Width and height of A4 and US Letter, upright.
const TGPSizeF A4(2100, 2970);
const TGPSizeF Letter(2159, 2794);

std::vector<const TBlattInfo*> PaperStock(const TBlaetterPool& pool)
{
    std::vector<const TBlattInfo*> list;
    for (int i = 1; i < pool.Count(); ++i)
        if (pool.Items(i)->Kind != skDisc)
            list.push_back(pool.Items(i));
    return list;
}

} // namespace

TEST(ShippedSheetStock, EveryTypeLiesOnItsPaperTurnedForLandscapeKinds)
{
    TBlaetterPool pool;
    ASSERT_TRUE(ReadShippedStock(pool));
    for (const TBlattInfo* t : PaperStock(pool)) {
        SCOPED_TRACE(t->Name.toStdString());
        EXPECT_EQ(t->Landscape, t->IsLandscape() ? 1 : 0);
        ASSERT_TRUE(t->PaperFormat == 1 || t->PaperFormat == 0);
        const TGPSizeF paper = t->PaperFormat == 1 ? A4 : Letter;
        const TGPSizeF expected = t->Landscape ? TGPSizeF(paper.Height, paper.Width) : paper;
        EXPECT_EQ(t->Width, expected.Width);
        EXPECT_EQ(t->Height, expected.Height);
    }
}

TEST(ShippedSheetStock, HoldsTheStockPeopleBuy)
{
    TBlaetterPool pool;
    ASSERT_TRUE(ReadShippedStock(pool));
    struct Wanted
    {
        const char* what;
        int kind;
        bool letter;
        int count;
        float width, height; // item size (booklets: both pages; the inlay and cover sheet: the inlay)
    };
    // Every kind of the A4 stock also on US Letter, but for the case covers,
    // whose cut marks find no room on Letter's 279 mm. Case covers are
    // cover cards, where a user looks for them.
    const Wanted wanted[] = {
        {"labels A4, 2", skLabel, false, 2, 1170, 1170},
        {"labels A4, 3", skLabel, false, 3, 1170, 1170},
        {"labels Letter, 2", skLabel, true, 2, 1170, 1170},
        {"labels Letter, 3", skLabel, true, 3, 1170, 1170},
        {"jewel inlay A4", skInlay, false, 2, 1500, 1175},
        {"jewel inlay Letter", skInlay, true, 2, 1500, 1175},
        {"jewel cover A4", skCover, false, 2, 1200, 1200},
        {"jewel cover Letter", skCover, true, 2, 1200, 1200},
        {"inlay and cover A4", skKombi, false, 1, 1500, 1175},
        {"inlay and cover Letter", skKombi, true, 1, 1500, 1175},
        {"booklet A4", skBooklet, false, 1, 2400, 1200},
        {"booklet Letter", skBooklet, true, 1, 2400, 1200},
        {"sleeve A4", skSleeve, false, 1, 1250, 1250},
        {"sleeve Letter", skSleeve, true, 1, 1250, 1250},
        {"DVD case cover", skCover, false, 1, 2730, 1830},
        {"slim DVD case cover", skCover, false, 1, 2660, 1830},
        {"Blu-ray case cover", skCover, false, 1, 2730, 1500},
    };
    for (const Wanted& w : wanted) {
        int found = 0;
        for (const TBlattInfo* t : PaperStock(pool)) {
            float width = 0, height = 0;
            if (t->Kind == skLabel)
                width = height = t->Label.OuterDiameter;
            else if (t->Kind == skInlay || t->Kind == skKombi)
                width = t->Inlay.Width, height = t->Inlay.Height;
            else if (t->Kind == skCover)
                width = t->Cover.Width, height = t->Cover.Height;
            else if (t->Kind == skBooklet)
                width = 2 * t->Booklet.PageWidth, height = t->Booklet.PageHeight;
            else if (t->Kind == skSleeve)
                width = t->Sleeve.Width, height = t->Sleeve.Height;
            if (t->Kind == w.kind && (t->PaperFormat == 0) == w.letter && t->ItemCount() == w.count
                && width == w.width && height == w.height)
                ++found;
        }
        EXPECT_GT(found, 0) << w.what;
    }
    // No case cover is offered as a booklet; the names of case covers say
    // that the spine's edges are not marked.
    for (const TBlattInfo* t : PaperStock(pool)) {
        if (t->Name.contains(QStringLiteral("Rücken"))) {
            EXPECT_TRUE(t->Name.contains(QStringLiteral("nicht markiert"))) << t->Name.toStdString();
            EXPECT_EQ(t->Kind, skCover) << t->Name.toStdString();
        }
    }
}

TEST(ShippedSheetStock, BleedAndMarksNeverReachAnotherItem)
{
    TBlaetterPool pool;
    ASSERT_TRUE(ReadShippedStock(pool));
    for (const TBlattInfo* t : PaperStock(pool)) {
        SCOPED_TRACE(t->Name.toStdString());
        TStockSheet sheet(*t);
        const std::vector<TStockItem> items = sheet.Items();
        const QRect paper = sheet.SheetRect();
        for (size_t i = 0; i < items.size(); ++i) {
            const QRect fill = MaskBounds(items[i].Fill);
            ASSERT_FALSE(fill.isEmpty()) << i;
            // Cards keep their bleed and room for at least half of their
            // marks beyond it on the paper; labels of staggered sheets reach
            // close to the edges, so only the label itself has to be on it.
            const int room = t->Kind == skLabel ? -int(StockBleed) : int(StockMarkLength / 2);
            EXPECT_TRUE(paper.contains(fill.adjusted(-room, -room, room, room))) << i;
            if (t->Kind != skLabel) {
                EXPECT_FALSE(MaskBounds(items[i].Marks).isEmpty()) << i;
            }
            for (size_t j = 0; j < items.size(); ++j) {
                if (i == j && !items[i].Shared)
                    continue;
                if (i != j) {
                    EXPECT_EQ(MaskOverlap(items[i].Fill, items[j].Fill), 0) << i << " bleed over " << j;
                }
                EXPECT_EQ(MaskOverlap(items[i].Marks, items[j].Fill), 0) << i << " marks in " << j;
            }
        }
    }
}
