// Drawing sheet kinds on their sheets: item places and clips, area
// backgrounds and fields, the cut-mark and fold-line kinds where they
// belong, no lines on the second side, the folded inlay inside, the sleeve's
// panels, the whole-sheet view with serial media and the fold marks.
#include "SheetTestSupport.h"

#include "document/BlattDrawing.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/PrintTestSupport.h"
#include "foundation/printer/TPrinter.h"

#include <gtest/gtest.h>

namespace {

// A cover sheet of one 300 x 200 item at (400, 300), only the lines asked
// for, drawn for printing.
QImage CoverWithLines(TSheetFixture& s, float bleed)
{
    s.Use(skCover, 1000, 800);
    s.Info->Cover = {300, 200, false};
    s.Info->Positions[0] = {400, 300};
    s.Doc.Layout().ApplyBlattInfo(*s.Info);
    s.Doc.Layout().SetZugabe(skCover, bleed);
    return s.Render(false, 0, 0);
}

} // namespace

TEST(SheetDrawing, CutMarkKindsLieWhereTheyBelong)
{
    struct Case
    {
        int kind;
        float bleed;
        std::vector<QPoint> marked;   // points on a mark (item corner at 400, 300)
        std::vector<QPoint> unmarked; // points a mark of this kind leaves free
    };
    // L = 40
    const Case cases[] = {
        // outside with bleed 10: pieces from 10 to 50 away, the bleed free
        {0, 10, {{370, 300}, {400, 270}, {730, 300}, {700, 530}}, {{395, 300}, {400, 295}, {420, 300}, {345, 300}}},
        // outside without bleed: the angle touches the corner
        {0, 0, {{380, 300}, {400, 280}, {398, 300}}, {{420, 300}, {400, 320}}},
        // inside: the angle points into the item
        {1, 10, {{420, 300}, {400, 320}, {680, 300}, {700, 480}}, {{380, 300}, {400, 280}}},
        // cross: both ways across the corner
        {2, 10, {{380, 300}, {420, 300}, {400, 280}, {400, 320}}, {{352, 300}, {448, 300}}},
    };
    for (const Case& c : cases) {
        TSheetFixture s;
        s.Lines.CutMarksOn = true;
        s.Lines.CutMarkKind = quint8(c.kind);
        s.Lines.CutMarkLength = 40;
        const QImage image = CoverWithLines(s, c.bleed);
        for (QPoint p : c.marked)
            EXPECT_TRUE(s.Near(image, float(p.x()), float(p.y()), 0xFF000000u, 1)) << "kind " << c.kind << " at " << p.x() << "," << p.y();
        for (QPoint p : c.unmarked)
            EXPECT_FALSE(s.Near(image, float(p.x()), float(p.y()), 0xFF000000u, 1)) << "kind " << c.kind << " at " << p.x() << "," << p.y();
    }
}

TEST(SheetDrawing, FoldLineKindsOfAnInlayCard)
{
    struct Case
    {
        int kind;
        std::vector<int> lineY;  // heights where the fold at x = 400 + 30 is drawn
        std::vector<int> freeY;  // heights where it is not
    };
    // inlay 300 x 200 at (400, 300), spines 30, bleed 10, L = 40
    const Case cases[] = {
        {0, {260, 285, 515, 545}, {295, 400, 505, 560}},
        {1, {295, 400, 505}, {280, 520}},
        {2, {255, 400, 545}, {240, 560}},
    };
    for (const Case& c : cases) {
        TSheetFixture s;
        s.Lines.CutMarksOn = false;
        s.Lines.FoldLinesOn = true;
        s.Lines.FoldLineKind = quint8(c.kind);
        s.Lines.FoldLineLength = 40;
        s.Lines.FoldLineStyle = 0;
        s.Lines.UpdatePens();
        s.Use(skInlay, 1000, 1000);
        s.Info->Inlay = {300, 200, 30, 30, 0};
        s.Info->Positions[0] = {400, 300};
        s.Doc.Layout().ApplyBlattInfo(*s.Info);
        s.Doc.Layout().SetZugabe(skInlay, 10);
        const QImage image = s.Render(false, 0, 0);
        for (int y : c.lineY) {
            EXPECT_TRUE(s.Near(image, 430, y, 0xFFFF0000u, 1)) << "kind " << c.kind << " y " << y;
            EXPECT_TRUE(s.Near(image, 670, y, 0xFFFF0000u, 1)) << "kind " << c.kind << " y " << y;
        }
        for (int y : c.freeY)
            EXPECT_FALSE(s.Near(image, 430, y, 0xFFFF0000u, 1)) << "kind " << c.kind << " y " << y;
    }
}

TEST(SheetDrawing, TheSecondSideDrawsNoLines)
{
    for (int kind : {skInlay, skCover, skKombi, skBooklet}) {
        TSheetFixture s;
        s.Zoom = 0.5f;
        s.Lines.CutLinesOn = s.Lines.CutMarksOn = s.Lines.FoldLinesOn = true;
        s.Use(kind, 2100, 2970);
        s.Info->Inlay.InnerSideMode = 1;
        s.Info->Cover.BackSide = true;
        s.Info->Booklet.InnerPages = true;
        s.Doc.Layout().ApplyBlattInfo(*s.Info);
        s.Doc.Layout().SetZugabe(kind, 20);
        const QImage back = s.Render(false, 1, 0);
        EXPECT_EQ(NonWhiteBox(back), QRect()) << "kind " << kind;
        const QImage front = s.Render(false, 0, 0);
        EXPECT_NE(NonWhiteBox(front), QRect()) << "kind " << kind;
    }
}

TEST(SheetDrawing, PrintedLabelsClipToTheirBleedRingAndTheScreenToTheRing)
{
    TSheetFixture s;
    s.Lines.CutLinesOn = false;
    s.Use(skLabel, 1400, 1400);
    s.Info->Label = {1000, 400};
    s.Info->Positions[0] = {200, 200};
    s.Doc.Layout().ApplyBlattInfo(*s.Info);
    s.Doc.Layout().SetZugabe(skLabel, 30);
    s.Fill(skLabel, 0, 0xFFFF0000u);
    const QImage printed = s.Render(false, 0, 0);
    EXPECT_EQ(s.At(printed, 700, 700), 0xFFFF0000u);  // the hole is printed on
    EXPECT_EQ(s.At(printed, 185, 700), 0xFFFF0000u);  // the bleed beyond the edge
    EXPECT_EQ(s.At(printed, 185, 185), 0xFFFFFFFFu);  // the square's corner stays free
    EXPECT_EQ(s.At(printed, 165, 700), 0xFFFFFFFFu);  // beyond the bleed
    const QRectF box = QRectF(NonWhiteBox(printed)).adjusted(0, 0, 0, 0);
    EXPECT_NEAR(box.left() / s.Zoom, 170, 1);
    EXPECT_NEAR(box.top() / s.Zoom, 170, 1);
    EXPECT_NEAR(box.width() / s.Zoom, 1060, 1);
    EXPECT_NEAR(box.height() / s.Zoom, 1060, 1);
    const QImage screen = s.RenderView();
    EXPECT_EQ(s.At(screen, 700, 700), 0xFFE0FFFFu); // the hole shows the sheet
    EXPECT_EQ(s.At(screen, 250, 700), 0xFFFF0000u); // the ring
    EXPECT_EQ(s.At(screen, 210, 210), 0xFFE0FFFFu); // outside the disc

    s.Lines.CutLinesOn = true;
    s.Lines.CutLineStyle = 0;
    s.Lines.UpdatePens();
    s.Fill(skLabel, 0, 0);
    const QImage lines = s.Render(false, 0, 0);
    EXPECT_TRUE(s.Near(lines, 200, 700, 0xFF808080u, 1));   // outer circle
    EXPECT_TRUE(s.Near(lines, 500, 700, 0xFF808080u, 1));   // hole circle
    EXPECT_FALSE(s.Near(lines, 350, 700, 0xFF808080u, 3));
}

TEST(SheetDrawing, AFoldedInlayInsideStandsUpsideDownBelowTheOuterSide)
{
    TSheetFixture s;
    s.Lines.CutMarksOn = false;
    s.Lines.FoldLinesOn = true;
    s.Lines.FoldLineKind = 1;
    s.Lines.CutLinesOn = true;
    s.Lines.CutLineStyle = 0;
    s.Lines.UpdatePens();
    s.Use(skInlay, 1000, 1000);
    s.Info->Inlay = {300, 200, 30, 40, 2};
    s.Info->Positions[0] = {400, 200};
    s.Doc.Layout().ApplyBlattInfo(*s.Info);
    s.Fill(skInlay, 1, 0xFF00FF00u); // back of the outer side
    s.Fill(skInlay, 4, 0xFF0000FFu); // inside
    // a marker field in the inside's top-left corner
    s.AddMarker(skInlay, 4, 40, 10, 50, 40);
    DraftViewOption = true;
    const QImage image = s.Render(true, 0, 0);
    DraftViewOption = false;
    EXPECT_EQ(s.At(image, 550, 300), 0xFF00FF00u);
    EXPECT_EQ(s.At(image, 550, 500), 0xFF0000FFu);
    // the inside is turned: its left spine lies right, without fill
    EXPECT_EQ(s.At(image, 400 + 300 - 20, 500), 0xFFFFFFFFu);
    EXPECT_EQ(s.At(image, 400 + 15, 500), 0xFFFFFFFFu);
    EXPECT_EQ(s.At(image, 400 + 300 - 60, 600 - 30), 0xFFC0C0C0u); // the marker, turned
    // the fold between the two sides and no cut line across it
    EXPECT_TRUE(s.Near(image, 550, 400, 0xFFFF0000u, 1));
    EXPECT_FALSE(s.Near(image, 550, 400, 0xFF808080u, 1));
    EXPECT_TRUE(s.Near(image, 550, 600, 0xFF808080u, 1)); // bottom of the inside
    EXPECT_TRUE(s.Near(image, 550, 200, 0xFF808080u, 1)); // top of the outer card
}

TEST(SheetDrawing, ASleeveOpeningAtTheTopShowsItsBackUpsideDownBelowTheFront)
{
    TSheetFixture s;
    s.Lines.CutLinesOn = s.Lines.FoldLinesOn = false;
    s.Use(skSleeve, 1000, 1400);
    s.Info->Sleeve = {400, 400, 60, 1, 1};
    s.Info->Positions[0] = {300, 200};
    s.Doc.Layout().ApplyBlattInfo(*s.Info);
    s.AddMarker(skSleeve, 0, 0, 0, 100, 50);
    s.AddMarker(skSleeve, 1, 0, 0, 100, 50);
    DraftViewOption = true;
    const QImage image = s.RenderView();
    DraftViewOption = false;
    EXPECT_EQ(s.At(image, 320, 220), 0xFFC0C0C0u); // front: top-left
    EXPECT_EQ(s.At(image, 680, 980), 0xFFC0C0C0u); // back: bottom-right of its panel
    EXPECT_EQ(s.At(image, 320, 620), 0xFFFFFFFFu);
    EXPECT_EQ(s.At(image, 350, 450), 0xFFFFFFFFu); // white sleeve
    EXPECT_EQ(s.At(image, 100, 450), 0xFFDCDCDCu); // the grey sheet beside it
}

TEST(SheetDrawing, SerialMediaFollowTheSelectionPerItem)
{
    static std::vector<TKassInfo> media(3);
    static std::vector<TKassInfo*> selection;
    static std::vector<TKassInfo*> loaded;
    for (int n : {3, 2}) {
        selection.clear();
        loaded.clear();
        for (int i = 0; i < n; ++i)
            selection.push_back(&media[size_t(i)]);
        SerialMediaHooks.SelectionCount = [] { return int(selection.size()); };
        SerialMediaHooks.SelectionItem = [](int i) { return selection[size_t(i)]; };
        SerialMediaHooks.LoadMedium = [](int, TKassInfo* m) { loaded.push_back(m); };
        VariableContentsOption = true;
        TSheetFixture s;
        s.Use(skLabel, 2100, 2970);
        s.Info->Count = 3;
        s.Info->Positions[2] = {460, 2900};
        s.Doc.Layout().DataSourceKind = 2;
        s.RenderView(selection[0], 0);
        VariableContentsOption = false;
        SerialMediaHooks = {};
        // positions after the last medium show the last one loaded
        EXPECT_EQ(loaded, std::vector<TKassInfo*>(selection.begin(), selection.end())) << n;
    }
}

TEST(SheetDrawing, FoldMarksOfInlayAndBookletAreas)
{
    struct Case
    {
        int kind, area;
        TInlayCardInfo inlay;
        std::vector<float> lineX; // vertical lines from 0 to 200
    };
    const Case cases[] = {
        {skInlay, 3, {300, 200, 30, 0, 1}, {30}},
        {skKombi, 4, {300, 200, 30, 50, 1}, {30, 250}},
        {skInlay, 1, {300, 200, 30, 50, 1}, {}}, // a spine's sub-area shows none
        {skBooklet, 0, {}, {150}},
    };
    for (const Case& c : cases) {
        TSheetFixture s;
        s.Use(c.kind, 400, 300);
        s.Info->Inlay = c.inlay;
        s.Info->Booklet = {150, 200, false};
        s.Doc.Layout().SetBlattInfo(c.kind, s.Info.get());
        s.Doc.Layout().ApplyBlattInfo(*s.Info);
        QImage image = s.Blank();
        {
            TMyGraphics g(&image, false, true);
            s.Prepare(g);
            DrawFoldMarks(*s.Doc.Layout().GetBereich(c.kind, c.area), g);
        }
        QRect expected;
        for (float x : c.lineX) {
            bool navy = false, yellow = false;
            for (int y = 0; y < 200; ++y) {
                navy = navy || s.Near(image, x, float(y), 0xFF000080u, 1);
                yellow = yellow || s.Near(image, x, float(y), 0xFFFFFF00u, 1);
            }
            EXPECT_TRUE(navy && yellow) << c.kind << " x " << x;
            expected |= QRect(int((x - 1) * s.Zoom), 0, int(3 * s.Zoom), int(201 * s.Zoom));
        }
        const QRect box = NonWhiteBox(image);
        EXPECT_TRUE(expected.contains(box) || (box.isEmpty() && c.lineX.empty())) << c.kind;
    }
}

TEST(SheetDrawing, TheDiscTestPatternCrossesTheCentreAndMarksTheRings)
{
    TSheetFixture s;
    s.Use(skDisc, 700, 700);
    s.Info->Disc = {0, 400, 100};
    s.Info->Positions[0] = {300, 300};
    QImage image = s.Blank();
    {
        TMyGraphics g(&image, false, true);
        s.Prepare(g);
        s.Info->DrawDiscTestPattern(g);
    }
    for (float t : {110.0f, 250.0f, 490.0f}) {
        EXPECT_TRUE(s.Near(image, 300, t, 0xFF0000FFu)) << t;
        EXPECT_TRUE(s.Near(image, t, 300, 0xFF0000FFu)) << t;
    }
    // ten rings of arcs from 50 outside the disc inwards, 10 apart, at the
    // four axes only
    for (float r : {250.0f, 200.0f, 160.0f}) {
        EXPECT_TRUE(s.Near(image, 300 + r, 300, 0xFF000000u)) << r;
        EXPECT_TRUE(s.Near(image, 300, 300 - r, 0xFF000000u)) << r;
    }
    EXPECT_FALSE(s.Near(image, 300 + 150, 300, 0xFF000000u, 2));
    EXPECT_FALSE(s.Near(image, 300 + 177, 300 + 177, 0xFF000000u, 3));
}

TEST(SheetDrawing, UnprintableMarginsAreHatchedYellow)
{
    // A4 with 4.2 mm margins left, top and right and 6.4 mm at the bottom;
    // the printer's paper is 0.1 mm narrower than the sheet.
    TFakePrintDevice device;
    device.Names = {QStringLiteral("Laser")};
    device.Default = QStringLiteral("Laser");
    device.Caps[QStringLiteral("Laser")] = TestCaps();
    FreeSharedPrinter();
    SetPrintDevice(&device);
    TPrinter& printer = SharedPrinter();
    printer.SetUnits(puTenthMM);
    TSheetFixture s;
    s.Zoom = 0.5f;
    s.Use(skCover, 2100, 2970);
    QImage image = s.Blank();
    {
        TMyGraphics g(&image, false, true);
        s.Prepare(g);
        DrawUnprintableMargins(*s.Info, g, printer);
    }
    FreeSharedPrinter();
    SetPrintDevice(nullptr);
    auto hatched = [&](float x, float y) { return s.Near(image, x, y, 0xFFFFFF00u, 10); };
    EXPECT_TRUE(hatched(21, 1500));   // left
    EXPECT_TRUE(hatched(1000, 21));   // top
    EXPECT_TRUE(hatched(2078, 1500)); // right
    EXPECT_TRUE(hatched(1000, 2938)); // bottom
    EXPECT_FALSE(hatched(1000, 1500));
    EXPECT_FALSE(hatched(80, 1500));
    EXPECT_FALSE(hatched(1000, 2880));
}
