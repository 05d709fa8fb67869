// The area field and the text-field base: defaults, the content rectangle
// inside the outline, the record in its current and oldest forms, drawing
// with and without turning the fill, the line-break flag and blank texts.
#include "DocumentTestSupport.h"

#include "common/PixelSupport.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldText.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "text/TTextInfo.h"

#include <gtest/gtest.h>

namespace {

// A field of 400 x 200 at (100, 100) of a 600 x 400 area, drawn at one
// pixel per model unit.
struct TAreaFixture
{
    // Make passes this object's address to each field it builds, so a test declares the fixture
    // before its fields and the area outlives them.
    TTestBereich Area{0, 0, QRectF(0, 0, 600, 400)};

    QImage Render(TFeldBasis& feld) const
    {
        return DrawnAtUnitPixels(feld, 600, 400);
    }
    template <class T> std::unique_ptr<T> Make()
    {
        auto f = std::make_unique<T>(&Area, nullptr, 100, 100);
        // The field covers x 100 to 500 and y 100 to 300. Its centre (300, 200) stays put when the
        // field turns, so the pixel tests probe around that point.
        PlaceFeld(*f, 100, 100, 400, 200);
        return f;
    }
};

} // namespace

TEST(FeldFlaeche, NewAreaFieldsAreFilledAndDerivedKindsAreNot)
{
    TAreaFixture a;
    auto area = a.Make<TFeldFlaeche>();
    EXPECT_EQ(area->Typ, ftFlaeche);
    EXPECT_TRUE(area->HasFuellung());
    EXPECT_FALSE(area->LinieAn);
    EXPECT_EQ(area->Linie->Width, 5.0f);
    EXPECT_TRUE(area->Drehbar);
    auto text = a.Make<TFeldText>();
    EXPECT_FALSE(text->HasFuellung());
    EXPECT_EQ(text->Abstand, 0.0f);
}

TEST(FeldFlaeche, TheOutlineNarrowsTheContentRectangle)
{
    TAreaFixture a;
    auto area = a.Make<TFeldFlaeche>();
    const QRectF r(0, 0, 100, 100);
    EXPECT_EQ(area->AdjustContentRect(r), r);
    area->LinieAn = true;
    // The default line width of 5 comes off each side: 0 + 5 = 5 for the origin and 100 - 2 * 5 =
    // 90 for the size.
    EXPECT_EQ(area->AdjustContentRect(r), QRectF(5, 5, 90, 90));
}

TEST(FeldFlaeche, RecordsRoundTripThroughTheFactory)
{
    // The kinds have to be registered before ReadFeldRecord can build a field from a record's type
    // tag.
    RegisterStandardFeldKinds();
    TAreaFixture a;
    auto area = a.Make<TFeldFlaeche>();
    area->LinieAn = true;
    area->Linie->Width = 12;
    area->Fuellung->SetSolidColor(0xFF123456u);
    area->SetAngle(30);
    const QByteArray bytes = WriteTyped([&](TWriter& w) { area->WriteTo(w); });
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    auto copy = ReadFeldRecord(reader, nullptr);
    ASSERT_EQ(copy->Typ, ftFlaeche);
    // static_cast checks nothing itself, so the ASSERT on Typ above must end the test first if
    // another kind was read.
    auto* c = static_cast<TFeldFlaeche*>(copy.get());
    EXPECT_TRUE(c->LinieAn);
    EXPECT_EQ(c->Linie->Width, 12.0f);
    EXPECT_TRUE(c->HasFuellung());
    EXPECT_NEAR(c->GetAngle(), 30, 1e-4);
    // written again, the read field gives the same record (no area here)
    const QByteArray again = WriteTyped([&](TWriter& w) { c->WriteTo(w); });
    QBuffer buffer2;
    buffer2.setData(again);
    buffer2.open(QIODevice::ReadOnly);
    TReader reader2(buffer2);
    auto third = ReadFeldRecord(reader2, nullptr);
    // Both records compared here come from fields read without an area. The first record was
    // written by a field that had one, so it is not part of the comparison.
    EXPECT_EQ(WriteTyped([&](TWriter& w) { third->WriteTo(w); }), again);
}

TEST(FeldFlaeche, DrawsItsFillAndOutlineTurnedWithTheField)
{
    TAreaFixture a;
    auto area = a.Make<TFeldFlaeche>();
    area->Fuellung->SetSolidColor(0xFFFF0000u);
    QImage image = a.Render(*area);
    EXPECT_EQ(PixelAt(image, 300, 200), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 105, 105), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 95, 105), 0xFFFFFFFFu);
    // Seen from the centre, the probe (105, 105) lies at (-195, -95). Turned back by 30 degrees,
    // it lands near (-121, -180) or (-216, 15), depending on the direction. Both are outside the
    // half size of 200 x 100, so the pixel must be white.
    area->SetAngle(30);
    image = a.Render(*area);
    EXPECT_EQ(PixelAt(image, 300, 200), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(image, 105, 105), 0xFFFFFFFFu); // the corner turned away
    area->LinieAn = true;
    area->Linie->LineFill = TFillLine::CreateBlend(0, 0xFF0000FFu, 0xFF0000FFu, true);
    area->SetAngle(0);
    image = a.Render(*area);
    // With the width still 5, the line covers x 100 to 105. So 102 hits the line and 110 already
    // shows the fill.
    EXPECT_EQ(PixelAt(image, 102, 200), 0xFF0000FFu); // the outline inside the rectangle
    EXPECT_EQ(PixelAt(image, 110, 200), 0xFFFF0000u);
}

TEST(FeldFlaeche, AFillThatDoesNotTurnStaysUprightInsideTheTurnedField)
{
    TAreaFixture a;
    auto area = a.Make<TFeldFlaeche>();
    area->Fuellung = TFillInfo::CreateBlend(2, 0xFF000000u, 0xFFFFFFFFu, true, 1);
    area->SetAngle(30);
    // two points at the same height left and right of the centre
    auto spread = [&](bool turns) {
        area->MitDrehen = turns;
        const QImage image = a.Render(*area);
        // Adds the colour change over 80 pixels across and over 60 pixels down. All four points
        // stay inside the turned field, so only the fill affects the sum.
        return ColorDistance(PixelAt(image, 260, 200), PixelAt(image, 340, 200)) +
               ColorDistance(PixelAt(image, 300, 170), PixelAt(image, 300, 230));
    };
    const int upright = spread(false), turned = spread(true);
    // The angle is 30 in both pictures and only MitDrehen differs, so a flag without effect would
    // give equal sums.
    EXPECT_NE(upright, turned);
    // an upright gradient varies only one way: across the turned field the
    // other direction shows the difference too
    EXPECT_GT(turned, 10);
}

TEST(FeldFlaeche, DraftModeShowsTheTypeName)
{
    TAreaFixture a;
    auto area = a.Make<TFeldFlaeche>();
    EXPECT_EQ(area->GetTypName(), QStringLiteral("Fläche"));
    FeldDraftMode = true;
    const QImage image = a.Render(*area);
    // The flag is not a member of the field, so leaving it on would make fields in later tests
    // draw as drafts too.
    FeldDraftMode = false;
    bool blue = false;
    // Searches a 100 x 40 window around the centre for one bluish pixel, since the exact place of
    // the letters depends on the font. The tolerance admits smoothed edges.
    for (int y = 180; y < 220 && !blue; ++y)
        for (int x = 250; x < 350 && !blue; ++x)
            blue = ColorDistance(PixelAt(image, x, y), 0xFF0000FFu) < 80;
    EXPECT_TRUE(blue);
    EXPECT_EQ(PixelAt(image, 110, 110), 0xFFC0C0C0u);
}

TEST(FeldTextBasis, TheLineBreakFlagFollowsTheTextAndBlankTextsBuildNoGlyphs)
{
    TAreaFixture a;
    auto text = a.Make<TFeldText>();
    text->SetText(QStringLiteral("A\rB"));
    EXPECT_TRUE(text->TextInfo->MultiLine);
    // The same field is used again to show that SetText also clears the flag, not just sets it.
    text->SetText(QStringLiteral("AB"));
    EXPECT_FALSE(text->TextInfo->MultiLine);
    text->SetText(QStringLiteral("   "));
    QImage image(10, 10, QImage::Format_ARGB32);
    TMyGraphics g(&image, false, true);
    text->BuildTextPaths(g, nullptr);
    // Blank text must leave the pointer null, not pointing to an empty set of paths.
    EXPECT_EQ(text->GlyphPaths, nullptr);
}

TEST(FeldTextBasis, GuidePathPointsAreFoundAndMovedOnThePage)
{
    TAreaFixture a;
    auto f = a.Make<TFeldText>();
    f->SetText(QStringLiteral("Pfad"));
    f->TextInfo->LayoutMode = tlmPath;
    f->TextInfo->PathKind = 4;
    ASSERT_TRUE(f->CanEditTextPath());
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TMyGraphics g(&image, false, true);
        f->DrawTextPathHandles(g, true, 1);
    }
    const QPointF centre = f->FeldRect.center();
    auto page = [&](size_t i) {
        // Curve points are stored relative to TextRect, and RelToAbs gives them as offsets from
        // the field's centre. The lambda reads them afresh at each call, so after a drag it
        // returns the new place. It applies no rotation, which suits this unturned field.
        const TGPPointF p = TTextInfo::RelToAbs(f->TextInfo->CurvePoints[i], f->TextRect);
        return centre + QPointF(p.X, p.Y);
    };
    const size_t n = f->TextInfo->CurvePoints.size();
    // With at least three points, index 1 is an inner point and not one of the two ends.
    ASSERT_GE(n, 3u);
    EXPECT_EQ(f->TextPathHitTest(page(0), 0), tpcMoveEndPoint);
    EXPECT_EQ(f->PathHit, 0);
    EXPECT_EQ(f->TextPathHitTest(page(n - 1), 0), tpcMoveEndPoint);
    // The last point is reported as -1, not as n - 1.
    EXPECT_EQ(f->PathHit, -1);
    // Deleting is offered only while more than three points exist. With exactly three, the same
    // hit counts as a move.
    EXPECT_EQ(f->TextPathHitTest(page(1), tpfDelete), n > 3 ? tpcDeletePoint : tpcMovePoint);
    EXPECT_EQ(f->TextPathHitTest(centre + QPointF(0, 5000), tpfAdd), tpcNone);
    EXPECT_FALSE(f->TextPathClick(centre + QPointF(0, 5000), 0));
    // dragging an inner point moves it and drops the glyphs laid out before
    f->TextPathHitTest(page(1), 0);
    // Taken before the drag, because page(1) follows the point once it has moved.
    const QPointF before = page(1);
    // The drag is given only a target position. Which point moves comes from the hit test just
    // before, and without that the last test would have been a miss.
    f->TextPathDrag(before + QPointF(10, 20));
    EXPECT_NEAR(page(1).x(), before.x() + 10, 0.5);
    EXPECT_NEAR(page(1).y(), before.y() + 20, 0.5);
    EXPECT_EQ(f->GlyphPaths, nullptr);
}
