// Text layout and text effect settings: their records in the current and
// the older forms, the guide path editing and the list operations.
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/TMyGraphics.h"
#include "text/TFontInfo.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "common/StreamTestSupport.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Reads under a content version and puts the current one back.
struct VersionScope
{
    // The first argument is the layout version, which stops at 13, and the second the content
    // version: 22 sets (13, 22) and 11 sets (11, 11). The loaded versions outlive the call, so the
    // destructor must restore them even when reading throws.
    explicit VersionScope(int v) { SetLoadedVersions(v < 13 ? v : 13, v); }
    ~VersionScope() { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }
};

// Reads one record as a file of the given version would hold it. The check for remaining bytes
// catches a reader that stops early, which in a real stream would shift everything after it.
TTextInfo ReadTextInfo(int version, const QByteArray& bytes)
{
    VersionScope scope(version);
    TTextInfo info;
    ReadTyped(bytes, [&](TReader& r) {
        info.ReadFrom(r);
        EXPECT_EQ(r.Remaining(), 0);
    });
    return info;
}

// Guide points are stored as fractions of the box: (fx, fy) lies at (100 + 1000 * fx, 200 + 500 *
// fy).
const TGPRectF Box(100, 200, 1000, 500);

} // namespace

TEST(TextInfo, CurrentRecordKeepsEverySetting)
{
    TTextInfo a;
    a.LayoutMode = tlmPath;
    a.VertAlign = 2;
    a.NewScheme = false;
    a.Alignment = 4;
    a.DescentCompensation = a.ScaleJustify = a.RepeatText = true;
    a.ReplaceLineBreaks = false;
    a.Separator = QStringLiteral(" – ");
    a.OldHorzAlign = 2;
    a.WordWrap = a.MultiLine = true;
    a.Rotation = 12.5f;
    a.ArcMode = 0;
    a.ArcStart = 200;
    a.ArcEnd = 20;
    a.ArcCounterClockwise = true;
    a.PathKind = 8;
    // A new object has three curve points, so this makes four and shows that the list's length is
    // stored too.
    a.CurvePoints.push_back({0.9f, 0.1f});
    a.DoubleBezier2Points[3] = {0.4f, 0.6f};
    a.RotateChars = false;
    const QByteArray bytes = WriteTyped([&](TWriter& w) { a.WriteTo(w); });
    const TTextInfo b = ReadTextInfo(ContentVersion, bytes);
    // Writing the object read back and comparing the bytes covers all stored settings at once. A
    // setting missing from both directions would leave the bytes equal, so a few are also compared
    // by value.
    EXPECT_EQ(WriteTyped([&](TWriter& w) { b.WriteTo(w); }), bytes);
    EXPECT_EQ(b.CurvePoints.size(), 4u);
    EXPECT_EQ(b.Separator, a.Separator);
    EXPECT_EQ(b.LayoutMode, tlmPath);
}

TEST(TextInfo, OlderRecordsRead)
{
    // The fields every old record has, then the version's own tail.
    struct Case
    {
        int version;
        // The alignment codes as the record holds them. Before version 22 they are translated on
        // reading: horizontal 1 and 2 change places, and the vertical code 5 of version 21 becomes
        // 0.
        qint32 horz, vert;
        // Writes what follows the four common fields. Versions 11 and 12 hold the rotation as an
        // integer in tenths of a degree, 450 for 45, and versions 20 to 22 as a float in degrees.
        // The stacked flag comes next, then the arc settings if the version has them.
        std::function<void(TWriter&)> rotationAndTail;
        quint8 mode;
        qint32 expectHorz, expectVert;
        float rotation;
    };
    // The arc block in record order: the flag, the mode, the start and end angles, and the
    // direction. Mode 0 and the counter-clockwise flag are looked for again below.
    auto arc = [](TWriter& w, bool on) {
        w.WriteBoolean(on);
        w.WriteInteger(0);
        w.WriteFloat(190);
        w.WriteFloat(10);
        w.WriteBoolean(true);
    };
    const Case cases[] = {
        // Rotation 90 under version 22: bottom to top.
        {22, 2, 2, [&](TWriter& w) { w.WriteFloat(90); w.WriteBoolean(false); arc(w, false); }, tlmBottomToTop, 2, 2, 90},
        // Version 12 with the arc flag: arc text whatever the rotation (tenths of a degree).
        {12, 0, 1, [&](TWriter& w) { w.WriteInteger(900); w.WriteBoolean(false); arc(w, true); }, tlmArc, 0, 1, 90},
        // Version 21 maps the old alignment codes; 270 degrees is top to bottom.
        {21, 1, 5, [&](TWriter& w) { w.WriteFloat(270); w.WriteBoolean(false); arc(w, false); }, tlmTopToBottom, 2, 0, 270},
        // Version 11: no arc settings; the stacked flag wins over the rotation.
        {11, 2, 2, [&](TWriter& w) { w.WriteInteger(450); w.WriteBoolean(true); }, tlmStacked, 1, 2, 45},
        // Any other angle: turned text.
        {20, 0, 0, [&](TWriter& w) { w.WriteFloat(30); w.WriteBoolean(false); arc(w, false); }, tlmRotated, 0, 0, 30},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = WriteTyped([&](TWriter& w) {
            w.WriteInteger(c.horz);
            w.WriteInteger(c.vert);
            w.WriteBoolean(true);  // word wrap
            w.WriteBoolean(false); // multi-line
            c.rotationAndTail(w);
        });
        const TTextInfo t = ReadTextInfo(c.version, bytes);
        EXPECT_EQ(t.LayoutMode, c.mode) << c.version;
        EXPECT_EQ(t.OldHorzAlign, c.expectHorz) << c.version;
        EXPECT_EQ(t.VertAlign, c.expectVert) << c.version;
        EXPECT_FLOAT_EQ(t.Rotation, c.rotation) << c.version;
        // None of these versions knows the newer scheme, so reading must switch it off for the
        // text to keep its old layout.
        EXPECT_FALSE(t.NewScheme);
        EXPECT_TRUE(t.WordWrap);
        // Arc settings begin with version 12. An older record leaves ArcMode at its default of 1
        // instead of the 0 that the arc block writes.
        if (c.version >= 12) {
            EXPECT_EQ(t.ArcMode, 0);
            EXPECT_TRUE(t.ArcCounterClockwise);
        } else {
            EXPECT_EQ(t.ArcMode, 1);
        }
    }
}

TEST(TextInfo, DamagedPointListIsRefused)
{
    TTextInfo a;
    QByteArray bytes = WriteTyped([&](TWriter& w) { a.WriteTo(w); });
    // A Bézier list of two points instead of three.
    TTextInfo b;
    // WriteTo stores the list at whatever length it has, so a wrong count can be produced without
    // editing bytes.
    b.Bezier1Points.pop_back();
    bytes = WriteTyped([&](TWriter& w) { b.WriteTo(w); });
    // The exception leaves through VersionScope, so the loaded versions are back in place for the
    // tests that follow.
    EXPECT_THROW(ReadTextInfo(ContentVersion, bytes), EReadError);
}

TEST(TextInfo, AnglesAlignmentsAndSeparator)
{
    TTextInfo t;
    // Only mode 3 has a free angle. Nothing sets Rotation here, so 45 is what a new object gives;
    // modes 1 and 2 are fixed quarter turns.
    const std::pair<quint8, float> angles[] = {{0, 0}, {1, 270}, {2, 90}, {3, 45}, {4, 0}, {5, 0}};
    for (auto [mode, angle] : angles) {
        t.LayoutMode = mode;
        EXPECT_EQ(t.RotationAngle(), angle) << int(mode);
    }
    // Codes 1 and 2 change places and the newer codes 3 and 4 fall back to 0. The older scheme
    // gives the same results for its codes 0 to 2.
    const int expected[] = {0, 2, 1, 0, 0};
    for (int a = 0; a < 5; ++a) {
        t.NewScheme = true;
        t.Alignment = quint8(a);
        EXPECT_EQ(t.GetStringAlignment(), expected[a]);
        if (a < 3) {
            t.NewScheme = false;
            t.OldHorzAlign = a;
            EXPECT_EQ(t.GetStringAlignment(), expected[a]);
        }
    }
    t.NewScheme = true;
    // Alignment still holds 4 from the last turn of the loop, and the refused value leaves it
    // alone.
    t.SetHorzAlignment(3);
    EXPECT_EQ(t.Alignment, 4) << "values above 2 are ignored";
    for (quint8 mode = 0; mode <= 8; ++mode) {
        t.LayoutMode = mode;
        // Modes 0 to 3 and 7 put the separator in place of line breaks; the other modes return an
        // empty one.
        const bool kept = mode < 4 || mode == 7;
        EXPECT_EQ(t.GetSeparator(), kept ? QStringLiteral(" \u00B7 ") : QString()) << int(mode);
    }
    t.LayoutMode = 0;
    t.ReplaceLineBreaks = false;
    EXPECT_TRUE(t.GetSeparator().isEmpty());
    // With replacement off, a line break makes a second line under the newer scheme. Under the
    // older one the same text still counts as one line while MultiLine has its default.
    EXPECT_FALSE(t.IsSingleLine(QStringLiteral("a\r\nb")));
    t.NewScheme = false;
    EXPECT_TRUE(t.IsSingleLine(QStringLiteral("a\r\nb")));
}

TEST(TextInfo, ControlPointsAreFoundMovedInsertedAndDeleted)
{
    TTextInfo t;
    t.LayoutMode = tlmPath;
    t.PathKind = 4;
    // Curve points (0, .5), (.5, .2), (1, .5) in Box: (100, 450), (600, 300), (1100, 450).
    EXPECT_EQ(t.ControlPointAt({1100, 450}, Box, 5), -1);
    // The result is the point's index, except that the last point is reported as -1 and a miss as
    // -2.
    EXPECT_EQ(t.ControlPointAt({103, 447}, Box, 5), 0);
    // Six units away is a miss, while exactly five, the given tolerance, still counts.
    EXPECT_EQ(t.ControlPointAt({600, 306}, Box, 5), -2);
    EXPECT_EQ(t.ControlPointAt({600, 305}, Box, 5), 1);

    // The target's X of 400 is ignored, and its Y of 100 lies above the box top at 200, so the
    // fraction is held at 0.
    t.MoveControlPoint({400, 100}, Box, 0);
    EXPECT_EQ(t.CurvePoints[0], TGPPointF(0, 0)) << "the first point moves only vertically, within the box";
    // The last point keeps X at 1, and its Y of (900 - 200) / 500 = 1.4 is held at 1.
    t.MoveControlPoint({1200, 900}, Box, -1);
    EXPECT_EQ(t.CurvePoints[2], TGPPointF(1, 1));
    // An inner point is free to leave the box: (1200 - 100) / 1000 = 1.1 and (900 - 200) / 500 =
    // 1.4.
    t.MoveControlPoint({1200, 900}, Box, 1);
    EXPECT_EQ(t.CurvePoints[1], TGPPointF(1.1f, 1.4f));
    // Puts the middle point back to (0.5, 0.2), since the curve tests below need an ordinary
    // curve.
    t.MoveControlPoint({600, 300}, Box, 1);

    // Three points are the fewest a curve keeps, so the deletion does nothing. Further down, with
    // four points, the same call removes one.
    t.DeleteCurvePoint(1);
    EXPECT_EQ(t.CurvePoints.size(), 3u);
    // A point on the curve between the first two points goes in at index 1.
    const std::unique_ptr<TGPGraphicsPath> curve = t.MakePath(Box, 0);
    // Flattening turns the curve into short straight pieces that stay within 0.25 units of it. Its
    // fourth point is therefore a place on the curve, close to the start.
    curve->Flatten(nullptr, 0.25f);
    const TGPPointF onCurve = curve->GetPathPoints()[3];
    EXPECT_TRUE(t.IsOnCurve(onCurve, Box));
    EXPECT_FALSE(t.IsOnCurve({600, 650}, Box));
    // A click away from the curve returns -1 and inserts nothing.
    EXPECT_EQ(t.InsertCurvePoint({600, 650}, Box), -1);
    EXPECT_EQ(t.InsertCurvePoint(onCurve, Box), 1);
    EXPECT_EQ(t.CurvePoints.size(), 4u);
    t.DeleteCurvePoint(1);
    EXPECT_EQ(t.CurvePoints.size(), 3u);

    t.PathKind = 0;
    EXPECT_EQ(t.ControlPointAt({100, 450}, Box, 5), -2);
}

TEST(TextInfo, GuidePathsOfEveryKind)
{
    TTextInfo t;
    struct Case { quint8 kind; TGPRectF bounds; };
    // With a margin of 10 the box shrinks to 980 by 480. Half the ellipse is 240 high, and the
    // circle of diameter 480 is centred on X = 600, so it begins at 360. The Bézier of kind 6
    // spans the full width in spite of the margin and reaches 43.3 units above and below Y = 450.
    const Case cases[] = {
        {0, {110, 210, 980, 240}},  // upper half of the ellipse, margin 10
        {2, {360, 210, 480, 240}},  // upper half of the circle, centred
        {3, {360, 450, 480, 240}},
        {6, {100, 406.7f, 1000, 86.6f}}, // the Bézier's own extent
    };
    for (const Case& c : cases) {
        t.PathKind = c.kind;
        const std::unique_ptr<TGPGraphicsPath> p = t.MakePath(Box, 10);
        ASSERT_TRUE(p);
        const TGPRectF b = p->GetBounds();
        EXPECT_NEAR(b.X, c.bounds.X, 0.5) << int(c.kind);
        EXPECT_NEAR(b.Y, c.bounds.Y, 0.5) << int(c.kind);
        EXPECT_NEAR(b.Width, c.bounds.Width, 0.5) << int(c.kind);
        EXPECT_NEAR(b.Height, c.bounds.Height, 0.5) << int(c.kind);
    }
    t.PathKind = 9;
    // A kind outside the known range yields no path, so callers have to be ready for null.
    EXPECT_EQ(t.MakePath(Box, 0), nullptr);
    EXPECT_EQ(PathKindName(4, 5), QStringLiteral("Eine Kurve mit 5 Verlaufspunkten"));
}

TEST(SchriftInfo, RecordKeepsAllListsInOrder)
{
    struct Case { std::vector<ARGB> fills, outlines; std::vector<float> angles; std::vector<TGPPointF> offsets; };
    // The first case gives the lists different lengths and unsorted values, so swapped or
    // reordered lists would show. The second makes sure that empty lists stay empty and are not
    // filled with the defaults.
    const Case cases[] = {
        {{1, 2, 3}, {0xFF000000u}, {-5, 7, 0.5f}, {{1, 2}, {3, -4}}},
        {{}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        TSchriftInfo a;
        a.FillColors = c.fills;
        a.OutlineColors = c.outlines;
        a.CharAngles = c.angles;
        a.CharOffsets = c.offsets;
        a.EffectKind = 4;
        a.BackgroundForm = 5;
        a.ShadowColor = 0x12345678u;
        a.GlowLineHaloWidth = 7.5f;
        a.BulgeSize = 0.75f;
        a.LetterFill->SetSolidColor(0xFF00FF00u);
        const QByteArray bytes = WriteTyped([&](TWriter& w) { a.WriteTo(w); });
        TSchriftInfo b;
        ReadTyped(bytes, [&](TReader& r) {
            b.ReadFrom(r);
            EXPECT_EQ(r.Remaining(), 0);
        });
        EXPECT_EQ(b.FillColors, c.fills);
        EXPECT_EQ(b.OutlineColors, c.outlines);
        EXPECT_EQ(b.CharAngles, c.angles);
        EXPECT_EQ(b.CharOffsets, c.offsets);
        EXPECT_EQ(WriteTyped([&](TWriter& w) { b.WriteTo(w); }), bytes);
        TSchriftInfo copy;
        // Assign must carry over the lists and the nested letter fill as well, which the equal
        // record shows.
        copy.Assign(b);
        EXPECT_EQ(WriteTyped([&](TWriter& w) { copy.WriteTo(w); }), bytes);
    }
}

TEST(SchriftInfo, OlderRecordsRead)
{
    struct Case
    {
        qint32 effect, strength;
        bool outline, filled;
        quint8 effectKind, fillKind, outlineKind;
    };
    // The outline and fill flags count only for effect 4: relief with the outline flag set still
    // gets outline kind 0. An unknown effect such as 7 becomes no effect, with letters in the font
    // colour.
    const Case cases[] = {
        {1, 3, false, false, 1, 3, 0}, // shadow of strength 3, letters in the font colour
        {2, 4, true, false, 2, 2, 0},  // relief
        {4, 9, false, false, 0, 2, 0}, // outline only, but the outline flag is off
        {4, 9, false, true, 0, 4, 0},  // ... it still carries a fill
        {4, 9, true, false, 0, 2, 1},
        {7, 1, true, false, 0, 3, 0},
    };
    for (const Case& c : cases) {
        TFillInfo fill(false, 0);
        const QByteArray bytes = WriteTyped([&](TWriter& w) {
            w.WriteInteger(c.effect);
            w.WriteInteger(c.strength);
            w.WriteBoolean(c.outline);
            w.WriteInteger(0x0000FF); // red as a platform colour
            // The platform keeps red in the lowest byte, so 0x0000FF must come out as 0xFFFF0000
            // in ARGB order.
            w.WriteBoolean(c.filled);
            fill.WriteTo(w);
        });
        // The version must be in force before ReadFrom runs, since it decides which form of the
        // record is expected.
        VersionScope scope(22);
        TSchriftInfo s;
        ReadTyped(bytes, [&](TReader& r) {
            s.ReadFrom(r);
            EXPECT_EQ(r.Remaining(), 0);
        });
        EXPECT_EQ(s.EffectKind, c.effectKind) << c.effect;
        EXPECT_EQ(s.FillKind, c.fillKind) << c.effect << c.filled;
        EXPECT_EQ(s.OutlineKind, c.outlineKind) << c.effect;
        EXPECT_EQ(s.OutlineColor, 0xFFFF0000u);
        if (c.effect == 1) {
            EXPECT_EQ(s.ShadowStrength, 3.0f);
        }
        if (c.effect == 4 && c.outline) {
            // The outline width is fixed at 0.1; the record's strength of 9 has no part in it.
            EXPECT_FLOAT_EQ(s.OutlineWidth, 0.1f);
        }
    }
}

TEST(SchriftInfo, ListOperations)
{
    TSchriftInfo s;
    std::vector<ARGB> colors{10, 11, 12};
    // Moving takes the entry out and puts it in at the target index, so 10 goes to the end and the
    // others close up. It is not an exchange of two entries.
    TSchriftInfo::MoveColor(colors, 0, 2);
    EXPECT_EQ(colors, (std::vector<ARGB>{11, 12, 10}));
    TSchriftInfo::MoveColor(colors, 2, 0);
    TSchriftInfo::InsertColor(colors, 1, 99);
    // The list is {10, 99, 11, 12} at this point, so index 3 removes the 12.
    TSchriftInfo::DeleteColor(colors, 3);
    TSchriftInfo::DeleteColor(colors, 7); // outside: nothing
    EXPECT_EQ(colors, (std::vector<ARGB>{10, 99, 11}));
    // Growing a list through this function fills the new places with 0.
    TSchriftInfo::SetColorCount(colors, 4);
    EXPECT_EQ(colors, (std::vector<ARGB>{10, 99, 11, 0}));

    s.SetFillColorCount(1);
    s.AddOutlineColor(5);
    // A new object already holds two offsets and two angles. The move exchanges the offsets, and
    // the inserted angle goes in front of -5 and 5.
    s.MoveOffset(0, 1);
    s.InsertAngle(0, 30);
    EXPECT_EQ(s.FillColors, (std::vector<ARGB>{0xFF0000FFu}));
    EXPECT_EQ(s.OutlineColors.size(), 5u);
    EXPECT_EQ(s.CharOffsets, (std::vector<TGPPointF>{{0, -2}, {0, 2}}));
    EXPECT_EQ(s.CharAngles, (std::vector<float>{30, -5, 5}));
}

TEST(TextInfo, PathEditorDrawsThePathAndItsHandles)
{
    TTextInfo t;
    t.PathKind = 5; // one Bézier with its control point at (0.5, 0.2)
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the graphics object before the pixels are read, so that all drawing
        // has reached the image.
        TGPGraphics g(&image);
        // With pixels as the page unit, the coordinates of Box can be used directly as image
        // positions.
        g.SetPageUnit(TGPUnit::Pixel);
        t.DrawPathEditor(g, Box, 6);
    }
    // Handles in black at the ends (diamonds) and at the control point (circle).
    EXPECT_EQ(image.pixel(100, 450), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1100, 450), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(603, 303), qRgb(0, 0, 0));
    // The curve's top, halfway between the ends, in red.
    const QRgb mid = image.pixel(600, 337);
    EXPECT_GT(qRed(mid), 200);
    EXPECT_LT(qGreen(mid), 120);
    // A dashed green guide line from the start to the control point.
    int green = 0;
    // The guide climbs from (100, 450) to (600, 300), 0.3 pixels per column. Samples every 12
    // columns end at column 568, short of the control point's handle.
    for (int i = 1; i < 40; ++i) {
        bool hit = false;
        // One row to either side allows for rounding and smoothing of the slanted line.
        for (int dy = -1; dy <= 1; ++dy) {
            const QRgb p = image.pixel(100 + i * 12, 450 - int(std::lround(i * 12 * 0.3)) + dy);
            hit = hit || (qRed(p) < 200 && qGreen(p) > qRed(p) + 40);
        }
        green += hit ? 1 : 0;
    }
    // The gaps between the dashes miss many of the 39 samples, so a handful of hits is enough.
    EXPECT_GT(green, 5);
}

// An extrusion deeper than its dialog gives (6 mm; a hand-made file may
// hold any depth) is drawn as deep as the dialog's largest: each step of
// it fills the whole text once more.
TEST(SchriftInfo, ExtrusionIsDrawnAtMostAsDeepAsTheDialogGives)
{
    // Draws a 40-unit square with the given extrusion on a fresh picture, so that two results can
    // be compared pixel by pixel. The outline is passed in ready-made, with no glyph list.
    const auto Drawn = [](float Depth) {
        QImage Image(400, 400, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::white);
        TMyGraphics G(&Image, false, true);
        TSchriftInfo S;
        S.EffectKind = 4;
        S.ExtrusionDepth = Depth;
        TGPGraphicsPath Letters;
        Letters.AddRectangle(TGPRectF(100, 100, 40, 40));
        const TGPRectF Field(0, 0, 400, 400);
        S.DrawTextPath(G, nullptr, TGPPointF(0, 0), 0, 0, TTextInfo(), TFontInfo(), Field, Field, Field, Letters);
        return Image;
    };
    const QImage Deepest = Drawn(60);
    // Shows that the depth does change the picture below the limit. Otherwise the equal pictures
    // that follow would prove nothing.
    EXPECT_NE(Deepest, Drawn(30));
    // 61 lies just past the limit of 60. Without the limit, a depth of 1e30 would ask for a
    // practically endless number of fills.
    for (const float Depth : {61.0f, 1000.0f, 1e30f})
        EXPECT_EQ(Drawn(Depth), Deepest) << Depth;
}
