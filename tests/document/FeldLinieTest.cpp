// The line field: bands and frames with their gradients and patterns drawn
// inside their bands at 0 and 30 degrees, the rows of elements, the record
// in its current and older forms, and patterns of a damaged record that
// end.
#include "DocumentTestSupport.h"

#include "common/PixelSupport.h"
#include "common/StreamTestSupport.h"
#include "document/TFeldLinie.h"
#include "foundation/runtime/ContentVersion.h"

#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr TBlendRec GreenBlend{0x00FF00, 255, 0x00FF00, 255, 0, true};
constexpr TBlendRec BlueBlend{0xFF0000, 255, 0xFF0000, 255, 0, true};

class FeldLinieTest : public TFeldKindsTest
{
protected:

    // A field of 400 x 200 at (100, 100), green band, blue pattern.
    std::unique_ptr<TFeldLinie> Make(int kind)
    {
        auto f = std::make_unique<TFeldLinie>(&Area, nullptr, 100, 100);
        f->Width = 400;
        f->Height = 200;
        f->LineKind = quint8(kind);
        f->LineBlend = GreenBlend;
        f->PatternBlend = BlueBlend;
        f->UpdateGeometry();
        return f;
    }
    static QImage Render(TFeldBasis& feld)
    {
        return DrawnAtUnitPixels(feld, 600, 400);
    }
    // A point of the field's frame (origin at its centre, upright) on the
    // page.
    static QPointF OnPage(const TFeldLinie& f, QPointF p)
    {
        QTransform t;
        t.translate(f.FeldRect.center().x(), f.FeldRect.center().y());
        t.rotate(-f.AngleDeg);
        return t.map(p);
    }

    TTestBereich Area{0, 0, QRectF(0, 0, 600, 400)};
};

// The bands of a line kind in the field frame of a 400 x 200 field,
// thickness 50.
std::vector<QRectF> Bands(int kind)
{
    switch (kind) {
    case lkHorizontal: return {QRectF(-200, -25, 400, 50)};
    case lkVertikal: return {QRectF(-25, -100, 50, 200)};
    default:
        return {QRectF(-200, -100, 400, 50), QRectF(150, -50, 50, 100), QRectF(-200, 50, 400, 50),
                QRectF(-200, -50, 50, 100)};
    }
}

} // namespace

TEST_F(FeldLinieTest, NewLinesAndTheirNames)
{
    auto f = Make(lkHorizontal);
    EXPECT_EQ(f->Typ, ftLinie);
    EXPECT_TRUE(f->Drehbar);
    EXPECT_EQ(f->Thickness, 50);
    TFeldLinie fresh(nullptr, nullptr, 0, 0);
    EXPECT_EQ(fresh.LineBlend.Color1, 0x0000FFu);
    EXPECT_EQ(fresh.LineBlend.Mode, 4);
    EXPECT_EQ(fresh.PatternBlend.Color1, 0x00FFFFu);
    EXPECT_EQ(fresh.ElementLength, 200);
    for (auto [kind, name] : {std::pair{lkRahmen, "Linie: Rahmen"}, std::pair{lkHorizontal, "horiz. Linie"},
                              std::pair{lkVertikal, "vert. Linie"}}) {
        f->LineKind = kind;
        EXPECT_EQ(f->GetTypName(), QString::fromUtf8(name));
    }
}

TEST_F(FeldLinieTest, EveryVariantDrawsInsideItsBandsAndNothingOutside)
{
    for (int kind : {lkRahmen, lkHorizontal, lkVertikal})
        for (int pattern = -1; pattern <= mtSchraeg2; ++pattern)
            for (float angle : {0.0f, 30.0f}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " pattern " << pattern << " at " << angle);
                auto f = Make(kind);
                f->PatternOn = pattern >= 0;
                f->PatternKind = quint8(std::max(pattern, 0));
                f->ShowBackground = pattern < 0 || pattern % 2 == 0;
                f->PatternHeight = 60;
                f->ElementLength = 100;
                f->ElementGap = 100;
                f->SetAngle(angle);
                const QImage image = Render(*f);
                const std::vector<QRectF> bands = Bands(kind);
                int green = 0, blue = 0;
                for (int y = -100; y <= 100; y += 4)
                    for (int x = -200; x <= 200; x += 4) {
                        const QPointF p(x, y);
                        const QPointF page = OnPage(*f, p);
                        const ARGB c = PixelAt(image, int(page.x()), int(page.y()));
                        bool inBand = false, nearBand = false;
                        for (const QRectF& b : bands) {
                            inBand |= b.adjusted(3, 3, -3, -3).contains(p);
                            nearBand |= b.adjusted(-3, -3, 3, 3).contains(p);
                        }
                        if (!nearBand) {
                            ASSERT_EQ(c, 0xFFFFFFFFu) << x << "," << y;
                        } else if (inBand) {
                            green += ColorDistance(c, 0xFF00FF00u) < 40;
                            blue += ColorDistance(c, 0xFF0000FFu) < 40;
                            if (f->ShowBackground || !f->PatternOn) {
                                ASSERT_NE(c, 0xFFFFFFFFu) << x << "," << y;
                            }
                        }
                    }
                EXPECT_EQ(green > 0, f->ShowBackground || !f->PatternOn);
                EXPECT_EQ(blue > 0, f->PatternOn);
            }
}

TEST_F(FeldLinieTest, ElementsRunFromTheStartOrTheFarEndAndVerticalRowsFillWholeSteps)
{
    // rectangles without background: count the blue runs along the middle
    // of each band
    auto runs = [](const QImage& image, QPoint from, QPoint step, int count) {
        std::vector<int> starts;
        bool inside = false;
        for (int i = 0; i < count; ++i) {
            const QPoint p = from + step * i;
            const bool b = ColorDistance(PixelAt(image, p.x(), p.y()), 0xFF0000FFu) < 40;
            if (b && !inside)
                starts.push_back(i);
            inside = b;
        }
        return starts;
    };
    auto f = Make(lkRahmen);
    f->PatternOn = true;
    f->ShowBackground = false;
    f->PatternKind = mtRechteck;
    f->Thickness = 40;
    f->PatternHeight = 50;  // d = 20
    f->ElementLength = 150; // e = 30
    f->ElementGap = 200;    // s = 70
    const QImage image = Render(*f);
    // the top band runs forward from its left end: 0, 70, ..., 350
    EXPECT_EQ(runs(image, QPoint(100, 120), QPoint(1, 0), 400), (std::vector<int>{0, 70, 140, 210, 280, 350}));
    // the bottom band backward from its right end: boxes at 370, 300, ... 20
    EXPECT_EQ(runs(image, QPoint(100, 280), QPoint(1, 0), 400), (std::vector<int>{20, 90, 160, 230, 300, 370}));
    // the right band (height 120): round(120 / 70) = 2 steps centred, the
    // first box a half gap below: 120 / 2 - 70 + 20 = 10, then 80
    EXPECT_EQ(runs(image, QPoint(480, 140), QPoint(0, 1), 120), (std::vector<int>{10, 80}));
    // the left band backward: the boxes lie the same, the last first
    EXPECT_EQ(runs(image, QPoint(120, 140), QPoint(0, 1), 120), (std::vector<int>{10, 80}));
}

TEST_F(FeldLinieTest, PatternsThatCannotAdvanceDrawNothingAndEnd)
{
    // Set directly (as no record can any more): a step of zero or less, or
    // not a number, draws no elements and the band still draws.
    for (auto [length, gap] : {std::pair{0, 0}, std::pair{-50, 20}, std::pair{0, -10}}) {
        SCOPED_TRACE(testing::Message() << length << "/" << gap);
        for (int kind : {lkHorizontal, lkVertikal, lkRahmen}) {
            auto f = Make(kind);
            f->PatternOn = true;
            f->PatternKind = mtOval;
            f->ElementLength = length;
            f->ElementGap = gap;
            const QImage image = Render(*f);
            // a point of the band: the middle, or the frame's top band
            const int y = kind == lkRahmen ? 110 : 200;
            EXPECT_LT(ColorDistance(PixelAt(image, 300, y), 0xFF00FF00u), 40);
        }
    }
    // a thin line across a huge field draws a capped number of elements
    auto f = Make(lkHorizontal);
    f->PatternOn = true;
    f->PatternKind = mtRechteck;
    f->Thickness = 1;
    f->Width = 1e7f;
    f->UpdateGeometry();
    Render(*f);
    SUCCEED();
}

TEST_F(FeldLinieTest, RecordsRoundTripAndOlderColourRecordsAreRead)
{
    auto src = Make(lkRahmen);
    src->Bereich = nullptr;
    src->Thickness = 35;
    src->ShowBackground = false;
    src->LineBlend = TBlendRec{0x123456, 200, 0x654321, 100, 7, true};
    src->PatternOn = true;
    src->PatternKind = mtSchraeg2;
    src->PatternHeight = 70;
    src->ElementLength = 150;
    src->ElementGap = 90;
    src->SetAngle(12);
    const QByteArray bytes = FeldRecordBytes(*src);
    auto read = ReadWholeFeldRecord(bytes);
    auto& f = dynamic_cast<TFeldLinie&>(*read);
    EXPECT_EQ(f.LineKind, lkRahmen);
    EXPECT_EQ(f.Thickness, 35);
    EXPECT_FALSE(f.ShowBackground);
    EXPECT_EQ(f.LineBlend.Alpha1, 200);
    EXPECT_EQ(f.LineBlend.Mode, 7);
    EXPECT_EQ(f.PatternKind, mtSchraeg2);
    EXPECT_EQ(f.ElementGap, 90);
    EXPECT_EQ(FeldRecordBytes(f), bytes);
    auto copy = CloneFeld(f);
    ASSERT_TRUE(copy);
    EXPECT_EQ(FeldRecordBytes(*copy), bytes);
    for (qsizetype n = 4; n < bytes.size(); n += 5)
        EXPECT_THROW(ReadTyped(bytes.left(n), [](TReader& r) { ReadFeldRecord(r, nullptr); }), Exception) << n;

    // older versions store the colour records without alphas (3 to 9) or
    // with the old mode numbers (below 3)
    struct Case
    {
        int version;
        quint32 stored1;
        int storedMode;
        quint32 color1;
        quint8 alpha1, mode;
    };
    const Case cases[] = {
        {9, 0x10FFFFFF, 7, 0x00FFFFFF, 0, 7},
        {5, 0x00336699, 3, 0x00336699, 255, 3},
        {2, 0x00336699, 5, 0x00336699, 255, bfRectM}, // old mode 5 is the centred rectangle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray old = WriteTyped([&](TWriter& w) {
            w.WriteInteger(FeldTagOf(ftLinie));
            w.WriteInteger(-1);
            for (int v : {10, 20, 400, 100})
                w.WriteInteger(v);
            w.WriteBoolean(false);
            w.WriteBoolean(false);
            w.WriteInteger(0);
            w.WriteInteger(0);
            if (c.version > 7)
                w.WriteExtended(0);
            if (c.version > 8)
                w.WriteBoolean(true);
            w.WriteInteger(lkVertikal);
            w.WriteInteger(60);
            w.WriteBoolean(true);
            for (int i = 0; i < 2; ++i) {
                w.WriteInteger(qint32(c.stored1));
                w.WriteInteger(0x000000FF);
                w.WriteInteger(c.storedMode);
                if (i == 0) {
                    w.WriteBoolean(true);
                    w.WriteInteger(mtRaute);
                }
            }
            for (int v : {80, 120, 140})
                w.WriteInteger(v);
        });
        SetLoadedVersions(std::min(c.version, LayoutFormatVersion), c.version);
        auto line = ReadWholeFeldRecord(old);
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        auto& l = dynamic_cast<TFeldLinie&>(*line);
        EXPECT_EQ(l.LineKind, lkVertikal);
        EXPECT_EQ(l.Thickness, 60);
        EXPECT_EQ(l.Width, 400.0f);
        EXPECT_EQ(l.LineBlend.Color1, c.color1);
        EXPECT_EQ(l.LineBlend.Alpha1, c.alpha1);
        EXPECT_EQ(l.LineBlend.Mode, c.mode);
        EXPECT_EQ(l.PatternKind, mtRaute);
        EXPECT_EQ(l.PatternBlend.Color2, 0x000000FFu);
        EXPECT_EQ(l.ElementGap, 140);
    }
}

TEST_F(FeldLinieTest, ValuesOfADamagedRecordAreKeptWithinTheDialogsBounds)
{
    auto src = Make(lkHorizontal);
    src->Bereich = nullptr;
    src->LineKind = 9;
    src->PatternKind = 200;
    src->Thickness = -5;
    src->PatternHeight = 0;
    src->ElementLength = std::numeric_limits<qint32>::min();
    src->ElementGap = std::numeric_limits<qint32>::max();
    auto read = ReadWholeFeldRecord(FeldRecordBytes(*src));
    auto& f = dynamic_cast<TFeldLinie&>(*read);
    EXPECT_EQ(f.LineKind, lkHorizontal);
    EXPECT_EQ(f.PatternKind, mtKeins);
    EXPECT_EQ(f.Thickness, 0);
    EXPECT_EQ(f.PatternHeight, 10);
    EXPECT_EQ(f.ElementLength, 10);
    EXPECT_EQ(f.ElementGap, 400);
}

TEST_F(FeldLinieTest, TheDialogSampleDrawsTheBandAndItsElements)
{
    auto f = Make(lkHorizontal);
    f->PatternOn = true;
    f->PatternKind = mtRechteck;
    f->ShowBackground = true;
    f->PatternHeight = 50;
    f->ElementLength = 100;
    f->ElementGap = 100;
    QImage image(200, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        DrawLineBandGdi(*f, p, TRect{0, 0, 200, 20}, false, mtRechteck, TRect{0, 0, 200, 20});
    }
    // d = 10, e = 10, step 20: blue boxes at 0, 20, ... in the middle rows,
    // green around them
    EXPECT_LT(ColorDistance(PixelAt(image, 5, 10), 0xFF0000FFu), 40);
    EXPECT_LT(ColorDistance(PixelAt(image, 15, 10), 0xFF00FF00u), 40);
    EXPECT_LT(ColorDistance(PixelAt(image, 25, 10), 0xFF0000FFu), 40);
    EXPECT_LT(ColorDistance(PixelAt(image, 5, 1), 0xFF00FF00u), 40);
}

TEST_F(FeldLinieTest, TheSampleOfAPatternWithoutElementsShowsThePatternBandAsThePageDoes)
{
    // "Muster" on with no pattern kind: an inner band of half the line's
    // thickness in the pattern's colours, on the line's band or alone.
    for (bool Background : {true, false}) {
        SCOPED_TRACE(Background ? "with background" : "without background");
        auto f = Make(lkHorizontal);
        f->PatternOn = true;
        f->PatternKind = mtKeins;
        f->ShowBackground = Background;
        f->PatternHeight = 50;
        const QImage page = Render(*f);
        QImage sample(200, 20, QImage::Format_ARGB32);
        sample.fill(Qt::white);
        {
            QPainter p(&sample);
            DrawLineBandGdi(*f, p, TRect{0, 0, 200, 20}, false, mtKeins, TRect{0, 0, 200, 20});
        }
        const ARGB Outer = Background ? 0xFF00FF00u : 0xFFFFFFFFu;
        // The page: band 50 high around the field's middle, pattern 25.
        const QPointF Middle = OnPage(*f, {0, 0});
        EXPECT_LT(ColorDistance(PixelAt(page, int(Middle.x()), int(Middle.y())), 0xFF0000FFu), 40);
        EXPECT_LT(ColorDistance(PixelAt(page, int(Middle.x()), int(Middle.y()) - 20), Outer), 40);
        // The sample: band 20 high, pattern 10 in its middle.
        for (int x : {3, 100, 196}) {
            EXPECT_LT(ColorDistance(PixelAt(sample, x, 10), 0xFF0000FFu), 40) << x;
            EXPECT_LT(ColorDistance(PixelAt(sample, x, 1), Outer), 40) << x;
            EXPECT_LT(ColorDistance(PixelAt(sample, x, 18), Outer), 40) << x;
        }
    }
}

TEST_F(FeldLinieTest, ARowOverAFieldFarLargerThanThePageIsSteppedToWhatShowsAndDrawsAsBefore)
{
    // A recorded picture has no device pixels: there every element of each
    // band is kept, as every draw kept them before. Played onto the page it
    // gives the picture of all elements, which the page's own draw of only
    // the elements that show must equal.
    const auto Recorded = [](TFeldBasis& feld) {
        QPicture picture;
        {
            TMyGraphics g(&picture, false, true);
            g.Scale = 0.1f;
            feld.Draw(g);
        }
        QImage image(600, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.drawPicture(0, 0, picture);
        return image;
    };
    for (int kind : {lkRahmen, lkHorizontal, lkVertikal})
        for (int pattern : {int(mtOval), int(mtSchraeg1), int(mtRechteck)})
            for (float angle : {0.0f, 30.0f, 90.0f}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " pattern " << pattern << " at " << angle);
                auto f = Make(kind);
                // a line across a field of 6 x 4 m around the page, or a
                // frame 60 cm wide as high as the page: its bands cross it
                f->PosX = kind == lkRahmen ? 300 - 3000 : 300 - 30000;
                f->PosY = kind == lkRahmen ? 0 : 200 - 20000;
                f->Width = kind == lkRahmen ? 6000 : 60000;
                f->Height = kind == lkRahmen ? 400 : 40000;
                f->PatternOn = true;
                f->PatternKind = quint8(pattern);
                f->ShowBackground = pattern != mtRechteck;
                f->PatternHeight = 60;
                f->ElementLength = 40;
                f->ElementGap = 10;
                f->UpdateGeometry();
                f->SetAngle(angle);
                const QImage page = Render(*f);
                const int placed = f->PlacedElements;
                const QImage all = Recorded(*f);
                // every element: 15 apart along 2 x 6000 + 2 x 400, or 60000
                EXPECT_GT(f->PlacedElements, 800);
                // Qt scan-converts a path that reaches far beyond the device
                // otherwise than one within it: the edges of the elements
                // may differ by up to a quarter of a colour step, nothing
                // more.
                int differing = 0, far = 0, blue = 0;
                for (int y = 0; y < 400; ++y)
                    for (int x = 0; x < 600; ++x) {
                        const int distance = ColorDistance(PixelAt(page, x, y), PixelAt(all, x, y));
                        differing += distance > 2;
                        far += distance > 64;
                        blue += ColorDistance(PixelAt(page, x, y), 0xFF0000FFu) < 40;
                    }
                EXPECT_EQ(far, 0);
                EXPECT_LT(differing, 600 * 400 / 50);
                EXPECT_GT(blue, 100);
                // The page placed only what crosses it: a band 600 px long
                // (720 across a turned page, and the reach of an element
                // each side) holds about 60 of the elements 15 apart, on
                // each of the frame's four bands.
                EXPECT_GT(placed, 0);
                EXPECT_LE(placed, 4 * 60);
            }
}
