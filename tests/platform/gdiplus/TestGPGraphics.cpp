#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "NotingSurface.h"
#include <gtest/gtest.h>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <limits>
#include <climits>
#include <cmath>

namespace {

constexpr ARGB kWhite = 0xFFFFFFFFu;
constexpr ARGB kBlack = 0xFF000000u;
constexpr ARGB kRed = 0xFFFF0000u;

struct TCanvas
{
    TGPBitmap Bitmap;
    std::unique_ptr<TGPGraphics> G;

    explicit TCanvas(int w = 100, int h = 100) : Bitmap(w, h)
    {
        G = std::make_unique<TGPGraphics>(&Bitmap);
        G->Clear(kWhite);
    }
    ARGB At(int x, int y)
    {
        G.reset(); // finish painting
        ARGB c = 0;
        Bitmap.GetPixel(x, y, c);
        G = std::make_unique<TGPGraphics>(&Bitmap);
        return c;
    }
    // Runs of "dark" pixels along row y as (start, length).
    std::vector<std::pair<int, int>> DarkRuns(int y) { return DarkRunsAlong(true, y); }
    // The same down column x.
    std::vector<std::pair<int, int>> DarkRunsDown(int x) { return DarkRunsAlong(false, x); }

    std::vector<std::pair<int, int>> DarkRunsAlong(bool Row, int At)
    {
        G.reset();
        std::vector<std::pair<int, int>> runs;
        int start = -1;
        const int n = Row ? Bitmap.GetWidth() : Bitmap.GetHeight();
        for (int i = 0; i <= n; ++i) {
            ARGB c = kWhite;
            if (i < n)
                Bitmap.GetPixel(Row ? i : At, Row ? At : i, c);
            const bool dark = GetRed(c) < 128;
            if (dark && start < 0)
                start = i;
            if (!dark && start >= 0) {
                runs.emplace_back(start, i - start);
                start = -1;
            }
        }
        G = std::make_unique<TGPGraphics>(&Bitmap);
        return runs;
    }
};

TEST(TGPGraphics, ClipCombineModes)
{
    // Clip A = left half (0..50), B = top half (0..50); fill everything.
    struct Case { TGPCombineMode Mode; bool TopLeft, TopRight, BottomLeft, BottomRight; };
    const Case cases[] = {
        {TGPCombineMode::Replace, true, true, false, false},
        {TGPCombineMode::Intersect, true, false, false, false},
        {TGPCombineMode::Union, true, true, true, false},
        {TGPCombineMode::Xor, false, true, true, false},
        {TGPCombineMode::Exclude, false, false, true, false},
        {TGPCombineMode::Complement, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        TCanvas cv;
        cv.G->SetClip(TGPRectF(0, 0, 50, 100));
        TGPGraphicsPath top;
        top.AddRectangle(TGPRectF(0, 0, 100, 50));
        cv.G->SetClip(top, c.Mode);
        TGPSolidBrush brush(kBlack);
        cv.G->FillRectangle(brush, TGPRectF(0, 0, 100, 100));
        EXPECT_EQ(cv.At(25, 25) == kBlack, c.TopLeft);
        EXPECT_EQ(cv.At(75, 25) == kBlack, c.TopRight);
        EXPECT_EQ(cv.At(25, 75) == kBlack, c.BottomLeft);
        EXPECT_EQ(cv.At(75, 75) == kBlack, c.BottomRight);
    }
}

TEST(TGPGraphics, ExcludeClipWithoutClipAndStateRestore)
{
    TCanvas cv;
    const TGPGraphicsState s = cv.G->Save();
    TGPGraphicsPath hole;
    hole.AddEllipse(30, 30, 40, 40);
    cv.G->SetClip(hole, TGPCombineMode::Exclude);
    cv.G->TranslateTransform(5, 0);
    TGPSolidBrush brush(kRed);
    cv.G->FillRectangle(brush, TGPRectF(-5, 0, 100, 100));
    EXPECT_EQ(cv.At(50, 50), kWhite);
    EXPECT_EQ(cv.At(10, 50), kRed);
    cv.G->Restore(s);
    EXPECT_TRUE(cv.G->GetTransform().IsIdentity());
    TGPSolidBrush black(kBlack);
    cv.G->FillRectangle(black, TGPRectF(45, 45, 10, 10));
    EXPECT_EQ(cv.At(50, 50), kBlack);
}

TEST(TGPGraphics, PageUnitsAndTransformOrder)
{
    TCanvas cv(200, 200);
    cv.G->SetPageUnit(TGPUnit::Millimeter); // 96 dpi: 10 mm = 37.8 px
    TGPSolidBrush brush(kBlack);
    cv.G->FillRectangle(brush, TGPRectF(0, 0, 10, 10));
    EXPECT_EQ(cv.At(36, 36), kBlack);
    EXPECT_EQ(cv.At(39, 10), kWhite);
    cv.G->SetPageUnit(TGPUnit::Pixel);
    cv.G->SetPageScale(2);
    cv.G->TranslateTransform(50, 0);
    cv.G->ScaleTransform(0.5f, 1); // prepended: scales before translating
    cv.G->FillRectangle(brush, TGPRectF(0, 60, 20, 10)); // x 50..60 in page, 100..120 px
    EXPECT_EQ(cv.At(110, 130), kBlack);
    EXPECT_EQ(cv.At(125, 130), kWhite);
    const TGPRectF clipBounds = [&] {
        cv.G->SetClip(TGPRectF(0, 0, 10, 10));
        return cv.G->GetClipBounds();
    }();
    EXPECT_NEAR(clipBounds.Width, 10, 1e-3);
}

TEST(TGPGraphics, ArcTurnsClockwiseOnScreen)
{
    TCanvas cv;
    TGPPen pen(kBlack, 3);
    cv.G->DrawArc(pen, TGPRectF(10, 10, 80, 80), 0, 90);
    EXPECT_EQ(cv.At(50, 89), kBlack);  // bottom of the circle
    EXPECT_EQ(cv.At(89, 50), kBlack);  // start at 3 o'clock
    EXPECT_EQ(cv.At(50, 10), kWhite);  // top not reached
    EXPECT_EQ(cv.At(10, 50), kWhite);
}

TEST(TGPGraphics, CardinalCurveDrawnThroughItsPoints)
{
    TCanvas cv(200, 100);
    const std::vector<TGPPointF> pts = {{10, 50}, {60, 15}, {110, 80}, {180, 30}};
    TGPPen pen(kBlack, 2);
    cv.G->DrawCurve(pen, pts);
    // The last pixel of a flat-capped line lies just before its end point.
    for (const TGPPointF& p : pts)
        EXPECT_EQ(cv.At(std::min(int(p.X), 179), int(p.Y)), kBlack) << p.X << "," << p.Y;
}

TEST(TGPGraphics, DashArraysInPenWidths)
{
    struct Case { TGPDashStyle Style; std::vector<int> Runs; };
    // Pen width 4: lengths 4x the pattern, gaps skipped.
    const Case cases[] = {
        {TGPDashStyle::Dash, {12, 12, 12}},
        {TGPDashStyle::Dot, {4, 4, 4}},
        {TGPDashStyle::DashDot, {12, 4, 12}},
        {TGPDashStyle::DashDotDot, {12, 4, 4, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Style));
        TCanvas cv(200, 20);
        TGPPen pen(kBlack, 4);
        pen.SetDashStyle(c.Style);
        cv.G->DrawLine(pen, 10, 10, 190, 10);
        const auto runs = cv.DarkRuns(10);
        ASSERT_GE(runs.size(), c.Runs.size());
        EXPECT_EQ(runs[0].first, 10);
        for (size_t i = 0; i < c.Runs.size(); ++i)
            EXPECT_EQ(runs[i].second, c.Runs[i]) << i;
    }
    // A custom pattern and an offset of one width.
    TCanvas cv(200, 20);
    TGPPen pen(kBlack, 2);
    ASSERT_EQ(pen.SetDashPattern({5, 2}), TGPStatus::Ok);
    pen.SetDashOffset(1);
    cv.G->DrawLine(pen, 10, 10, 190, 10);
    const auto runs = cv.DarkRuns(10);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(10, 8));
    EXPECT_EQ(runs[1], std::make_pair(22, 10));
    EXPECT_EQ(TGPPen().SetDashPattern({1, 0}), TGPStatus::InvalidParameter);
}

// A dashed outline of a shape far larger than the device (a field of
// metres seen on a page) is dashed where it shows, however long the way
// round before it: the walk steps over what cannot show, keeping the
// pattern's place.
TEST(TGPGraphics, DashesOfAVeryLongOutlineShowWhereTheyShow)
{
    TCanvas cv(200, 200);
    TGPPen pen(kBlack, 1);
    ASSERT_EQ(pen.SetDashPattern({3, 3}), TGPStatus::Ok);
    // Two million pixels a side; the left side, walked last, crosses the
    // device at x = 50.
    TGPGraphicsPath outline;
    outline.AddRectangle(TGPRectF(50.5f, -1e6f, 2e6f, 2e6f));
    cv.G->DrawPath(pen, outline);
    const auto runs = cv.DarkRunsDown(50);
    ASSERT_GE(runs.size(), 25u);
    EXPECT_LE(runs.size(), 40u);
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_EQ(runs[i].second, 3) << i;
        EXPECT_EQ(runs[i].first - runs[i - 1].first, 6) << i;
    }
    // The same dashes as a short line in the same place of the pattern:
    // the side starts 6e6 pixels into the walk, a whole number of periods,
    // at y = 1e6, and 999,798 pixels (periods too) above it is y = 202.
    TCanvas near(200, 200);
    TGPGraphicsPath line;
    line.AddLine(50.5f, 202.0f, 50.5f, -10.0f);
    near.G->DrawPath(pen, line);
    EXPECT_EQ(near.DarkRunsDown(50), runs);
}

TEST(TGPGraphics, DashedLinesKeepTheirEndsAndRunDown)
{
    // The line's own caps sit on the first and the last dash.
    TCanvas cv(200, 40);
    TGPPen pen(kBlack, 4);
    pen.SetDashStyle(TGPDashStyle::Dash);
    pen.SetLineCap(TGPLineCap::RoundAnchor, TGPLineCap::ArrowAnchor, TGPDashCap::Flat);
    cv.G->DrawLine(pen, 10, 20, 190, 20);
    // Three pixels off the middle, beyond the stroke: only the caps.
    const auto above = cv.DarkRuns(17);
    ASSERT_EQ(above.size(), 2u);
    EXPECT_LE(above[0].first, 8);
    EXPECT_GE(above[0].first + above[0].second, 12);
    EXPECT_GE(above[1].first, 182);
    EXPECT_LE(above[1].first + above[1].second, 190);

    // A line down the page is dashed as one across it.
    TCanvas down(40, 200);
    TGPPen plain(kBlack, 4);
    plain.SetDashStyle(TGPDashStyle::DashDot);
    down.G->DrawLine(plain, 20, 10, 20, 190);
    const auto runs = down.DarkRunsDown(20);
    const std::vector<std::pair<int, int>> expected = {{10, 12}, {26, 4}, {34, 12}, {50, 4}};
    ASSERT_GE(runs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(runs[i], expected[i]) << i;
    EXPECT_EQ(runs.back().first + runs.back().second, 190);
}

TEST(TGPGraphics, DashCapsStayInsideTheDash)
{
    // Round dots of width 10: circles, 10 px long, centred on the dash.
    for (TGPDashCap cap : {TGPDashCap::Round, TGPDashCap::Triangle}) {
        SCOPED_TRACE(int(cap));
        TCanvas cv(200, 40);
        TGPPen pen(kBlack, 10);
        pen.SetDashStyle(TGPDashStyle::Dash);
        pen.SetDashCap(cap);
        cv.G->DrawLine(pen, 10, 20, 190, 20);
        const auto centre = cv.DarkRuns(20);
        ASSERT_GE(centre.size(), 2u);
        EXPECT_NEAR(centre[1].first, 50, 1);
        EXPECT_NEAR(centre[1].second, 30, 1);
        // Near the edge of the stroke the cap narrows the dash.
        const auto edge = cv.DarkRuns(16);
        ASSERT_GE(edge.size(), 2u);
        EXPECT_LT(edge[1].second, 29);
        EXPECT_GT(edge[1].first, 50);
    }
}

TEST(TGPGraphics, PenAlignmentAndCompound)
{
    // The edge is at x = 20, the pen 10 wide.
    struct Case { TGPPenAlignment Align; bool Outside, Inside; };
    const Case cases[] = {
        {TGPPenAlignment::Center, true, false},
        {TGPPenAlignment::Inset, false, true},
    };
    for (const Case& c : cases) {
        TCanvas cv;
        TGPPen pen(kBlack, 10);
        pen.SetAlignment(c.Align);
        cv.G->DrawRectangle(pen, TGPRectF(20, 20, 60, 60));
        EXPECT_EQ(cv.At(17, 50) == kBlack, c.Outside);
        EXPECT_EQ(cv.At(27, 50) == kBlack, c.Inside);
        EXPECT_EQ(cv.At(22, 50), kBlack);
        EXPECT_EQ(cv.At(31, 50), kWhite);
    }
    // Two stripes of 30% at both sides of a horizontal line, the middle open.
    TCanvas cv;
    TGPPen pen(kBlack, 20);
    ASSERT_EQ(pen.SetCompoundArray({0, 0.3f, 0.7f, 1}), TGPStatus::Ok);
    cv.G->DrawLine(pen, 10, 50, 90, 50);
    EXPECT_EQ(cv.At(50, 42), kBlack);
    EXPECT_EQ(cv.At(50, 50), kWhite);
    EXPECT_EQ(cv.At(50, 57), kBlack);
    EXPECT_EQ(cv.At(50, 62), kWhite);
    EXPECT_EQ(TGPPen().SetCompoundArray({0.5f, 0.2f}), TGPStatus::InvalidParameter);
}

TEST(TGPGraphics, LineCapsAndThinPens)
{
    struct Case { TGPLineCap Cap; bool Beyond; };
    const Case cases[] = {{TGPLineCap::Flat, false}, {TGPLineCap::Square, true}, {TGPLineCap::Round, true},
        {TGPLineCap::Triangle, true}};
    for (const Case& c : cases) {
        TCanvas cv;
        TGPPen pen(kBlack, 10);
        pen.SetStartCap(c.Cap);
        cv.G->DrawLine(pen, 30, 50, 70, 50);
        EXPECT_EQ(cv.At(27, 50) == kBlack, c.Beyond) << int(c.Cap);
        EXPECT_EQ(cv.At(73, 50), kWhite);
    }
    // A pen thinner than a pixel still draws one pixel.
    TCanvas cv;
    TGPPen thin(kBlack, 0);
    cv.G->DrawLine(thin, 10, 50.5f, 90, 50.5f);
    EXPECT_EQ(cv.At(50, 50), kBlack);
}

TEST(TGPGraphics, WidenOutlineWarpAndMarkers)
{
    TGPGraphicsPath p;
    p.AddRectangle(TGPRectF(0, 0, 100, 50));
    TGPPen pen(kBlack, 10);
    p.Widen(pen);
    p.Outline();
    ASSERT_EQ(p.GetFigureCount(), 2);
    TGPGraphicsPathIterator it(p);
    TGPGraphicsPath first, second;
    bool closed = false;
    ASSERT_TRUE(it.NextSubpath(first, closed));
    ASSERT_TRUE(it.NextSubpath(second, closed));
    EXPECT_NEAR(first.GetBounds().X, -5, 0.01);
    EXPECT_NEAR(first.GetBounds().Width, 110, 0.01);
    EXPECT_NEAR(second.GetBounds().X, 5, 0.01);
    EXPECT_NEAR(second.GetBounds().Height, 40, 0.01);
    EXPECT_TRUE(p.IsVisible(2, 25));
    EXPECT_FALSE(p.IsVisible(50, 25));

    TGPGraphicsPath w;
    w.AddRectangle(TGPRectF(0, 0, 10, 10));
    const TGPPointF dest[4] = {{100, 100}, {200, 100}, {120, 150}, {180, 150}};
    w.Warp(dest, 4, TGPRectF(0, 0, 10, 10));
    EXPECT_EQ(w.GetPathPoints()[2], TGPPointF(180, 150));
    EXPECT_EQ(w.GetPathPoints()[3], TGPPointF(120, 150));
    TGPGraphicsPath bl;
    bl.AddLine(0, 0, 5, 5);
    bl.Warp(dest, 4, TGPRectF(0, 0, 10, 10), nullptr, TGPWarpMode::Bilinear);
    EXPECT_NEAR(bl.GetLastPoint().X, 150, 1e-3);
    EXPECT_NEAR(bl.GetLastPoint().Y, 125, 1e-3);

    TGPGraphicsPath text;
    text.AddString(QStringLiteral("AB"), TGPFontFamily(QStringLiteral("Arial")), FontStyleRegular, 100,
        TGPPointF(0, 0), nullptr);
    TGPGraphicsPathIterator markers(text);
    int sections = 0;
    TGPGraphicsPath section;
    std::vector<float> lefts;
    while (markers.NextMarker(section)) {
        ++sections;
        lefts.push_back(section.GetBounds().X);
    }
    ASSERT_EQ(sections, 2);
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_TRUE(text.IsOutlineVisible(text.GetPathPoints()[0], TGPPen(kBlack, 1)));
}

TEST(TGPGraphics, SectionsLeaveOutPointsThatAreNoNumbers)
{
    // Damaged sizes of a text can put points at no number: the sections
    // between its markers are taken without those points, never refused.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    TGPGraphicsPath path;
    const TGPPointF first[] = {TGPPointF(0, 0), TGPPointF(NaN, 5), TGPPointF(10, 10), TGPPointF(0, 10)};
    path.AddPolygon(first);
    path.SetMarker();
    path.StartFigure();
    const TGPPointF second[] = {TGPPointF(NaN, NaN), TGPPointF(20, 0), TGPPointF(30, 10), TGPPointF(20, NaN)};
    path.AddLines(second);
    path.CloseFigure();
    TGPGraphicsPathIterator markers(path);
    TGPGraphicsPath section;
    ASSERT_TRUE(markers.NextMarker(section));
    ASSERT_EQ(section.GetPointCount(), 3);
    EXPECT_EQ(section.GetPathPoints()[1], TGPPointF(10, 10));
    EXPECT_EQ(section.GetPathTypes()[0] & PathPointTypePathTypeMask, PathPointTypeStart);
    EXPECT_TRUE(section.GetPathTypes()[2] & PathPointTypeCloseSubpath);
    ASSERT_TRUE(markers.NextMarker(section));
    ASSERT_EQ(section.GetPointCount(), 2);
    EXPECT_EQ(section.GetPathPoints()[0], TGPPointF(20, 0));
    EXPECT_EQ(section.GetPathTypes()[0] & PathPointTypePathTypeMask, PathPointTypeStart);
    EXPECT_TRUE(section.GetPathTypes()[1] & PathPointTypeCloseSubpath);
    EXPECT_FALSE(markers.NextMarker(section));
}

TEST(TGPGraphics, TextMeasuringAndDrawing)
{
    TCanvas cv(300, 100);
    const TGPFont font(QStringLiteral("Arial"), 20, FontStyleRegular, TGPUnit::Pixel);
    ASSERT_TRUE(font.IsAvailable());
    const TGPStringFormat typo = TGPStringFormat::GenericTypographic();
    const TGPRectF def = cv.G->MeasureString(QStringLiteral("Hello"), font, TGPPointF(10, 10));
    const TGPRectF typ = cv.G->MeasureString(QStringLiteral("Hello"), font, TGPPointF(10, 10), &typo);
    // The default format is a third of an em wider; both are one line high.
    EXPECT_NEAR(def.Width - typ.Width, 20.0 / 3, 0.01);
    EXPECT_NEAR(def.Height, font.GetHeight(*cv.G), 0.01);
    EXPECT_NEAR(font.GetHeight(*cv.G), 20 * 2355.0 / 2048, 0.05);
    // Trailing blanks are measured only when asked.
    TGPStringFormat trailing = typo;
    trailing.SetFormatFlags(typo.GetFormatFlags() | StringFormatFlagsMeasureTrailingSpaces);
    EXPECT_NEAR(cv.G->MeasureString(QStringLiteral("Hello   "), font, TGPPointF(0, 0), &typo).Width, typ.Width, 0.01);
    EXPECT_GT(cv.G->MeasureString(QStringLiteral("Hello   "), font, TGPPointF(0, 0), &trailing).Width, typ.Width + 5);

    // Wrapping in a narrow box gives more lines; no-wrap keeps one.
    int fitted = 0, lines = 0;
    cv.G->MeasureString(QStringLiteral("one two three four"), font, TGPRectF(0, 0, 80, 1000), &typo, &fitted, &lines);
    EXPECT_GE(lines, 3);
    TGPStringFormat noWrap = typo;
    noWrap.SetFormatFlags(typo.GetFormatFlags() | StringFormatFlagsNoWrap);
    cv.G->MeasureString(QStringLiteral("one two three four"), font, TGPRectF(0, 0, 80, 1000), &noWrap, &fitted, &lines);
    EXPECT_EQ(lines, 1);

    // CR LF, LF CR (how the medium values join their lines) and a lone CR or
    // LF are one line break each.
    for (const char16_t* Text : {u"eins\r\nzwei\r\ndrei", u"eins\n\rzwei\n\rdrei", u"eins\nzwei\rdrei"}) {
        cv.G->MeasureString(QString::fromUtf16(Text), font, TGPRectF(0, 0, 1000, 1000), &typo, &fitted, &lines);
        EXPECT_EQ(lines, 3) << QString::fromUtf16(Text).toUtf8().toHex().toStdString();
    }

    // Character ranges are cells along the line.
    TGPStringFormat ranges = typo;
    ranges.SetMeasurableCharacterRanges({{0, 1}, {1, 3}});
    const auto regions = cv.G->MeasureCharacterRanges(QStringLiteral("Wide"), font, TGPRectF(10, 10, 0, 0), ranges);
    ASSERT_EQ(regions.size(), 2u);
    const TGPRectF w = regions[0].GetBounds(), ide = regions[1].GetBounds();
    EXPECT_NEAR(w.X, 10, 0.01);
    EXPECT_NEAR(w.GetRight(), ide.X, 0.01);
    EXPECT_NEAR(ide.GetRight(), 10 + typ.Width * 0 + cv.G->MeasureString(QStringLiteral("Wide"), font, TGPPointF(0, 0), &typo).Width, 0.05);

    // Centred drawing: ink lies around the anchor point.
    TGPStringFormat centred;
    centred.SetAlignment(TGPStringAlignment::Center);
    centred.SetLineAlignment(TGPStringAlignment::Center);
    TGPSolidBrush black(kBlack);
    cv.G->DrawString(QStringLiteral("IIIII"), font, TGPPointF(150, 50), &centred, black);
    cv.G.reset();
    QRect ink;
    const QImage& img = cv.Bitmap.GetQImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qRed(img.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 150, 2);
    EXPECT_NEAR(ink.center().y(), 50, 4);
}

TEST(TGPGraphics, ImagesWithAttributes)
{
    TGPBitmap src(4, 2);
    // Row 0: red, near-white, white, blue; row 1 black.
    const ARGB row[4] = {kRed, 0xFFF5F5F5u, kWhite, 0xFF0000FFu};
    for (int x = 0; x < 4; ++x) {
        src.SetPixel(x, 0, row[x]);
        src.SetPixel(x, 1, kBlack);
    }
    TCanvas cv(40, 20);
    cv.G->SetInterpolationMode(TGPInterpolationMode::NearestNeighbor);
    TGPSolidBrush green(0xFF00FF00u);
    cv.G->FillRectangle(green, TGPRectF(0, 0, 40, 20));
    TGPImageAttributes attr;
    attr.SetColorKey(0xFFF0F0F0u, 0xFFFFFFFFu);
    TGPColorMatrix grey = TGPImageAttributes::IdentityMatrix();
    for (int i = 0; i < 3; ++i) {
        grey[0][size_t(i)] = 0.3f;
        grey[1][size_t(i)] = 0.59f;
        grey[2][size_t(i)] = 0.11f;
    }
    attr.SetColorMatrix(grey);
    cv.G->DrawImage(src, TGPRectF(0, 0, 40, 20), TGPRectF(0, 0, 4, 2), &attr);
    EXPECT_EQ(cv.At(5, 5), 0xFF4D4D4Du);   // red greyed: 0.3 * 255
    EXPECT_EQ(cv.At(15, 5), 0xFF00FF00u);  // keyed out: background shows
    EXPECT_EQ(cv.At(25, 5), 0xFF00FF00u);
    EXPECT_EQ(cv.At(35, 5), 0xFF1C1C1Cu);  // blue greyed: 0.11 * 255
    EXPECT_EQ(cv.At(5, 15), kBlack);

    // Physical size: a 96-dpi picture of 10 px on a 192-dpi bitmap is 20 px.
    TGPBitmap hi(100, 100);
    hi.SetResolution(192, 192);
    {
        TGPGraphics g(&hi);
        g.Clear(kWhite);
        TGPBitmap dot(10, 10);
        TGPGraphics dg(&dot);
        dg.Clear(kBlack);
        g.DrawImage(dot, 0, 0);
    }
    ARGB c = 0;
    hi.GetPixel(19, 19, c);
    EXPECT_EQ(c, kBlack);
    hi.GetPixel(21, 5, c);
    EXPECT_EQ(c, kWhite);
}

TEST(TGPBitmap, PixelsLockingAndRotation)
{
    TGPBitmap b(3, 2);
    b.SetPixel(0, 0, 0x80FF0000u);
    b.SetPixel(2, 1, 0xFF00FF00u);
    TGPBitmapData data;
    ASSERT_EQ(b.LockBits(TGPRect(0, 0, 3, 2), ImageLockModeRead | ImageLockModeWrite, TGPPixelFormat::Format32bppARGB, data),
        TGPStatus::Ok);
    // Bytes blue, green, red, alpha.
    EXPECT_EQ(data.Scan0[2], 0xFF);
    EXPECT_EQ(data.Scan0[3], 0x80);
    data.Scan0[4] = 0x11;
    data.Scan0[7] = 0xFF;
    b.UnlockBits(data);
    ARGB c = 0;
    b.GetPixel(1, 0, c);
    EXPECT_EQ(c, 0xFF000011u);
    ASSERT_EQ(b.LockBits(TGPRect(0, 0, 3, 2), ImageLockModeRead, TGPPixelFormat::Format24bppRGB, data), TGPStatus::Ok);
    EXPECT_EQ(data.Stride, 12);
    b.UnlockBits(data);
    EXPECT_EQ(b.LockBits(TGPRect(2, 0, 3, 2), ImageLockModeRead, TGPPixelFormat::Format32bppARGB, data),
        TGPStatus::InvalidParameter);
    EXPECT_EQ(b.GetPixel(3, 0, c), TGPStatus::InvalidParameter);

    b.RotateFlip(TGPRotateFlipType::Rotate90FlipNone);
    EXPECT_EQ(b.GetWidth(), 2);
    EXPECT_EQ(b.GetHeight(), 3);
    b.GetPixel(1, 0, c); // the old top-left turns to the top-right
    EXPECT_EQ(c, 0x80FF0000u);
    auto part = b.Clone(TGPRect(0, 2, 1, 1));
    ASSERT_TRUE(part);
    part->GetPixel(0, 0, c);
    EXPECT_EQ(c, 0xFF00FF00u);
    EXPECT_FALSE(b.Clone(TGPRect(0, 0, 5, 5)));
    const auto thumb = b.GetThumbnailImage(4, 6);
    EXPECT_EQ(thumb->GetWidth(), 4);
    EXPECT_EQ(thumb->GetHeight(), 6);
    EXPECT_EQ(TGPBitmap(0, 5).GetLastStatus(), TGPStatus::InvalidParameter);
    EXPECT_EQ(TGPBitmap::FromData(QByteArray("not a picture"))->GetLastStatus(), TGPStatus::UnknownImageFormat);
}

TEST(TGPFontFamily, MetricsAndStyles)
{
    const TGPFontFamily arial(QStringLiteral("Arial"));
    ASSERT_TRUE(arial.IsAvailable());
    EXPECT_EQ(arial.GetEmHeight(), 2048);
    EXPECT_EQ(arial.GetCellAscent(), 1854);
    EXPECT_EQ(arial.GetCellDescent(), 434);
    EXPECT_EQ(arial.GetLineSpacing(), 2355);
    EXPECT_TRUE(arial.IsStyleAvailable(FontStyleBoldItalic));
    EXPECT_FALSE(TGPFontFamily(QStringLiteral("No Such Family 123")).IsAvailable());
    EXPECT_TRUE(TGPFontFamily::GenericSansSerif().IsAvailable());
}

} // namespace

namespace {

TEST(TGPGraphics, PictureStaysCurrentWhileDrawnInto)
{
    TGPBitmap b(20, 10);
    // A nearly transparent pixel keeps its exact colour when not drawn on.
    b.SetPixel(19, 9, 0x01123456u);
    TGPGraphics g(&b);
    TGPSolidBrush red(kRed);
    g.FillRectangle(red, TGPRectF(0, 0, 10, 10));
    ARGB c = 0;
    b.GetPixel(5, 5, c); // seen while the graphics lives
    EXPECT_EQ(c, kRed);
    b.SetPixel(15, 5, kBlack); // changed from outside, then drawn next to
    g.FillRectangle(red, TGPRectF(10, 0, 2, 10));
    b.GetPixel(15, 5, c);
    EXPECT_EQ(c, kBlack);
    b.GetPixel(11, 5, c);
    EXPECT_EQ(c, kRed);
    b.GetPixel(19, 9, c);
    EXPECT_EQ(c, 0x01123456u);
    // A half-transparent fill keeps straight alpha in the picture.
    TGPSolidBrush half(0x80FFFFFFu);
    g.FillRectangle(half, TGPRectF(16, 0, 2, 2));
    b.GetPixel(16, 0, c);
    EXPECT_EQ(c, 0x80FFFFFFu);
}

} // namespace

namespace {

TEST(TGPGraphics, TextUsesPlainAdvances)
{
    // One marked section per visible character, also where the font has
    // ligatures for "ffi" and "fl".
    TGPGraphicsPath text;
    text.AddString(QStringLiteral("office fl"), TGPFontFamily(QStringLiteral("DejaVu Sans")), FontStyleRegular, 100,
        TGPPointF(0, 0), nullptr);
    TGPGraphicsPathIterator it(text);
    TGPGraphicsPath section;
    int sections = 0;
    while (it.NextMarker(section))
        ++sections;
    EXPECT_EQ(sections, 8);

    TGPBitmap bmp(10, 10);
    TGPGraphics g(&bmp);
    const TGPFont font(QStringLiteral("Arial"), 100, FontStyleRegular, TGPUnit::Pixel);
    const TGPStringFormat typo = TGPStringFormat::GenericTypographic();
    auto width = [&](const char* s) { return g.MeasureString(QString::fromLatin1(s), font, TGPPointF(0, 0), &typo).Width; };
    // No kerning: "AV" is as wide as its letters.
    EXPECT_NEAR(width("AV"), width("A") + width("V"), 0.05);
}

} // namespace

namespace {

TEST(TGPBitmap, ReadPicturesReportTheirSourceFormat)
{
    struct Case { QImage::Format Format; const char* Codec; TGPPixelFormat Expected; };
    const Case cases[] = {
        {QImage::Format_ARGB32, "PNG", TGPPixelFormat::Format32bppARGB},
        {QImage::Format_RGB32, "JPEG", TGPPixelFormat::Format24bppRGB},
        {QImage::Format_Mono, "BMP", TGPPixelFormat::Format1bppIndexed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Codec);
        QImage src(8, 4, c.Format);
        src.fill(0);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(src.save(&buffer, c.Codec));
        const auto b = TGPBitmap::FromData(data);
        ASSERT_EQ(b->GetLastStatus(), TGPStatus::Ok);
        EXPECT_EQ(b->GetPixelFormat(), c.Expected);
        EXPECT_EQ(b->GetWidth(), 8);
        EXPECT_EQ(b->GetQImage().format(), QImage::Format_ARGB32);
    }
}

} // namespace

// GDI+ joins: a mitred join ends in a point that is cut off at the miter
// limit (measured in pen widths from the inner corner); a "clipped" mitred
// join becomes a bevel beyond the limit. An 8 degree spike of a pen 8 wide
// has a miter 14.3 widths long: the mitred join reaches 22.7 pixels beyond
// the apex, the others stop near it (round: 4 pixels).
TEST(TGPGraphics, LineJoinsOnASpikeAndARightAngle)
{
    const float a = 4.0f * float(M_PI) / 180.0f;
    const TGPPointF spike[] = {{150 - 100 * std::cos(a), 100 - 100 * std::sin(a)}, {150, 100},
        {150 - 100 * std::cos(a), 100 + 100 * std::sin(a)}};
    const TGPPointF corner[] = {{30, 170}, {100, 170}, {100, 120}};
    struct Case { TGPLineJoin Join; bool At3, At15, Corner; };
    const Case cases[] = {
        {TGPLineJoin::Miter, true, true, true},
        {TGPLineJoin::MiterClipped, false, false, true},
        {TGPLineJoin::Bevel, false, false, false},
        {TGPLineJoin::Round, true, false, false},
    };
    // Plain caps take the one-pass stroke, a triangle cap the figure-wise one.
    for (TGPLineCap cap : {TGPLineCap::Flat, TGPLineCap::Triangle}) {
        for (const Case& c : cases) {
            TCanvas cv(200, 200);
            TGPPen pen(kBlack, 8);
            pen.SetLineJoin(c.Join);
            pen.SetStartCap(cap);
            cv.G->DrawLines(pen, spike);
            TGPPen wide(kBlack, 10);
            wide.SetLineJoin(c.Join);
            wide.SetStartCap(cap);
            cv.G->DrawLines(wide, corner);
            const auto msg = ::testing::Message() << "join " << int(c.Join) << " cap " << int(cap);
            EXPECT_EQ(cv.At(153, 100) == kBlack, c.At3) << msg;
            EXPECT_EQ(cv.At(165, 100) == kBlack, c.At15) << msg;
            EXPECT_EQ(cv.At(180, 100), kWhite) << msg; // beyond the cut at 22.7
            EXPECT_EQ(cv.At(146, 100), kBlack) << msg;
            EXPECT_EQ(GetRed(cv.At(104, 174)) < 128, c.Corner) << msg;
            EXPECT_EQ(cv.At(98, 168), kBlack) << msg;
        }
    }
}

// A line too wide for its box is cut at the longest beginning that fits:
// after any character or at a blank, with or without an ellipsis; the
// widths agree with measuring each beginning on its own.
TEST(TGPGraphics, TrimmingCutsAtTheLongestBeginningThatFits)
{
    TCanvas cv(300, 100);
    const TGPFont font(QStringLiteral("Arial"), 20, FontStyleRegular, TGPUnit::Pixel);
    ASSERT_TRUE(font.IsAvailable());
    const TGPStringFormat typo = TGPStringFormat::GenericTypographic();
    const QString text = QStringLiteral("one two three four five six");
    const QString ellipsis(QChar(0x2026));
    auto width = [&](const QString& s) { return cv.G->MeasureString(s, font, TGPPointF(0, 0), &typo).Width; };
    struct Case { TGPStringTrimming Trimming; bool ByWord; bool Ellipsis; };
    const Case cases[] = {
        {TGPStringTrimming::Character, false, false},
        {TGPStringTrimming::Word, true, false},
        {TGPStringTrimming::EllipsisCharacter, false, true},
        {TGPStringTrimming::EllipsisWord, true, true},
    };
    for (float box : {50.0f, 100.0f, 170.0f}) {
        for (const Case& c : cases) {
            // The longest beginning that fits, measured one by one.
            float expected = 0;
            for (qsizetype k = text.size() - 1; k >= 0; --k) {
                if (c.ByWord && k > 0 && text[k] != QLatin1Char(' ') && text.left(k).contains(QLatin1Char(' ')))
                    continue;
                QString s = text.left(k);
                if (c.Ellipsis)
                    s = s.trimmed() + ellipsis;
                if (width(s) <= box) {
                    expected = width(s);
                    break;
                }
            }
            TGPStringFormat format = typo;
            format.SetFormatFlags(typo.GetFormatFlags() | StringFormatFlagsNoWrap);
            format.SetTrimming(c.Trimming);
            const TGPRectF b = cv.G->MeasureString(text, font, TGPRectF(0, 0, box, 100), &format);
            EXPECT_NEAR(b.Width, expected, 0.5) << "box " << box << " trimming " << int(c.Trimming);
            EXPECT_LE(b.Width, box + 0.01);
        }
    }

    // A long text cut at the last line of a small box (the typographic
    // format shows whole lines only) ends in an ellipsis within the box.
    QString longText;
    for (int i = 0; i < 1000; ++i)
        longText += QStringLiteral("wort ");
    TGPStringFormat format = typo;
    format.SetTrimming(TGPStringTrimming::EllipsisCharacter);
    int fitted = 0, lines = 0;
    const TGPRectF b = cv.G->MeasureString(longText, font, TGPRectF(0, 0, 200, 30), &format, &fitted, &lines);
    EXPECT_EQ(lines, 1);
    EXPECT_LE(b.Width, 200.01);
    EXPECT_GT(b.Width, 150);
}

// Trimming by character cuts between the characters the user sees: a line
// of characters outside the basic plane keeps whole ones, with or without
// the ellipsis.
TEST(TGPGraphics, TrimmingKeepsWholeCharacters)
{
    TCanvas cv(300, 100);
    const TGPFont font(QStringLiteral("Symbola"), 20, FontStyleRegular, TGPUnit::Pixel);
    ASSERT_TRUE(font.IsAvailable());
    const TGPStringFormat typo = TGPStringFormat::GenericTypographic();
    QString text;
    for (char32_t c = 0x1F600; c < 0x1F60C; ++c)
        text += QString::fromUcs4(&c, 1);
    const QString ellipsis(QChar(0x2026));
    auto width = [&](const QString& s) { return cv.G->MeasureString(s, font, TGPPointF(0, 0), &typo).Width; };
    const float whole = width(text);
    for (const bool withEllipsis : {false, true})
        for (float box = 30; box < whole; box += 11) {
            float expected = 0;
            for (qsizetype k = text.size() - 2; k >= 0; k -= 2) {
                const float w = width(text.left(k) + (withEllipsis ? ellipsis : QString()));
                if (w <= box) {
                    expected = w;
                    break;
                }
            }
            TGPStringFormat format = typo;
            format.SetFormatFlags(typo.GetFormatFlags() | StringFormatFlagsNoWrap);
            format.SetTrimming(withEllipsis ? TGPStringTrimming::EllipsisCharacter : TGPStringTrimming::Character);
            const TGPRectF b = cv.G->MeasureString(text, font, TGPRectF(0, 0, box, 100), &format);
            EXPECT_NEAR(b.Width, expected, 0.5) << "box " << box << (withEllipsis ? " with ellipsis" : "");
        }
}

// A part cloned into another pixel format holds the pixels as that format
// does: no alpha without an alpha channel, channels cut to 5 and 6 bits,
// black and white only in one bit.
TEST(TGPBitmap, CloneConvertsToThePixelFormat)
{
    TGPBitmap b(4, 1);
    const ARGB pixels[] = {0x80FF2010u, 0xFF137F21u, 0xFF606060u, 0x00FFFFFFu};
    for (int x = 0; x < 4; ++x)
        b.SetPixel(x, 0, pixels[x]);
    auto at = [](const TGPBitmap& bitmap, int x) {
        ARGB c = 0;
        bitmap.GetPixel(x, 0, c);
        return c;
    };
    auto rgb = b.Clone(TGPRect(0, 0, 4, 1), TGPPixelFormat::Format24bppRGB);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetPixelFormat(), TGPPixelFormat::Format24bppRGB);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(GetAlpha(at(*rgb, x)), 255) << x;
    auto r565 = b.Clone(TGPRect(1, 0, 1, 1), TGPPixelFormat::Format16bppRGB565);
    EXPECT_EQ(at(*r565, 0), 0xFF107D21u); // 0x13 -> 5 bits, 0x7F -> 6 bits, 0x21 -> 5 bits
    auto mono = b.Clone(TGPRect(0, 0, 4, 1), TGPPixelFormat::Format1bppIndexed);
    for (int x = 0; x < 4; ++x) {
        const ARGB c = at(*mono, x);
        EXPECT_TRUE(c == 0xFF000000u || c == 0xFFFFFFFFu) << std::hex << c;
    }
    auto same = b.Clone(TGPRect(0, 0, 4, 1), TGPPixelFormat::Format32bppARGB);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(at(*same, x), pixels[x]) << x;
}

// A path of many figures is filled in groups of figures; the pixels must be
// those of one fill: rings whose holes come from their inner figure (turned
// the other way), and figures whose curved bounds overlap their neighbours'.
TEST(TGPGraphics, LargePathsFillLikeOneFill)
{
    TGPGraphicsPath path(TGPFillMode::Winding);
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 30; ++col) {
            const float x = 4 + col * 13.0f, y = 4 + row * 13.0f;
            const TGPPointF outer[4] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
            const TGPPointF inner[4] = {{x + 3, y + 3}, {x + 3, y + 7}, {x + 7, y + 7}, {x + 7, y + 3}};
            path.AddPolygon(outer);
            path.AddPolygon(inner);
            if (col % 5 == 0)
                path.AddEllipse(TGPRectF(x + 8, y + 8, 6.5f, 6.5f)); // reaches into the next cells
        }
    }
    ASSERT_GT(path.ToQPainterPath().elementCount(), 4000);
    QImage viaGraphics(400, 270, QImage::Format_ARGB32_Premultiplied);
    viaGraphics.fill(Qt::white);
    {
        TGPGraphics g(&viaGraphics);
        g.SetPageUnit(TGPUnit::Pixel);
        g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        g.FillPath(TGPSolidBrush(0xFF202080u), path);
    }
    QImage direct(400, 270, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path.ToQPainterPath(), QColor(0x20, 0x20, 0x80));
    }
    int differing = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            if (viaGraphics.pixel(x, y) != direct.pixel(x, y))
                ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(viaGraphics.pixel(9, 9), qRgb(255, 255, 255)) << "the first ring's hole stays open";
    EXPECT_EQ(viaGraphics.pixel(5, 5), qRgb(0x20, 0x20, 0x80));
}

// Cells taken out of a clip rectangle, as a table takes its drawn cells out
// of the fill of its gaps, after a drawing that lay inside the clip (and so
// went unclipped, as a turned text does): the cells stay as they were, the
// gaps take the fill, upright and turned by right angles.
TEST(TGPGraphics, CellsTakenOutOfTheClipStayOutAfterAnUnclippedDrawing)
{
    for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees");
        TCanvas cv(200, 200);
        cv.G->TranslateTransform(100, 100);
        cv.G->RotateTransform(angle);
        const TGPGraphicsState s = cv.G->Save();
        cv.G->SetClip(TGPRectF(-80, -80, 160, 160));
        // reaches beyond the clip: clipped
        cv.G->FillRectangle(TGPSolidBrush(kBlack), TGPRectF(-100, -100, 200, 20));
        // lies inside it: drawn without a clip
        cv.G->FillRectangle(TGPSolidBrush(kBlack), TGPRectF(-10, -10, 20, 20));
        TGPRegion cells;
        cells.MakeEmpty();
        for (const float x : {-70.0f, 10.0f})
            for (const float y : {-70.0f, 10.0f})
                cells.Union(TGPRectF(x, y, 60, 60));
        cv.G->ExcludeClip(cells);
        cv.G->FillRectangle(TGPSolidBrush(kRed), TGPRectF(-80, -80, 160, 160));
        cv.G->Restore(s);
        const double a = angle * M_PI / 180;
        const auto at = [&](float x, float y) {
            return cv.At(int(std::lround(100 + x * std::cos(a) - y * std::sin(a))),
                         int(std::lround(100 + x * std::sin(a) + y * std::cos(a))));
        };
        for (const float x : {-40.0f, 40.0f})
            for (const float y : {-40.0f, 40.0f})
                EXPECT_EQ(at(x, y), kWhite) << "cell at " << x << ", " << y;
        EXPECT_EQ(at(0, -40), kRed);
        EXPECT_EQ(at(-40, 0), kRed);
        EXPECT_EQ(at(0, 0), kRed);
        EXPECT_EQ(at(0, -90), kWhite);
    }
}

TEST(TGPGraphics, CurvedClipMeetsTheRectangleOfItsStraightSidesInATurnedWorld)
{
    // A wave figure in the rectangle (-200,-100, 400,200): waved top and
    // bottom, straight sides on the rectangle's edges drawn as curves whose
    // two control points coincide.
    TGPGraphicsPath wave;
    const TGPPointF pts[] = {{-200, -100}, {-100, -40}, {100, -140}, {200, -80}, {200, 10}, {200, 10}, {200, 100},
        {100, 40}, {-100, 140}, {-200, 80}, {-200, -10}, {-200, -10}, {-200, -100}};
    wave.AddBeziers(pts);
    wave.CloseFigure();
    for (const float angle : {0.0f, 20.0f, -30.0f}) {
        for (const bool pathFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << (pathFirst ? " path first" : " rectangle first"));
            TCanvas cv(600, 400);
            cv.G->TranslateTransform(300, 200);
            cv.G->RotateTransform(angle);
            const TGPRectF rect(-200, -100, 400, 200);
            if (pathFirst) {
                cv.G->SetClip(wave);
                cv.G->SetClip(rect, TGPCombineMode::Intersect);
            } else {
                cv.G->SetClip(rect);
                cv.G->SetClip(wave, TGPCombineMode::Intersect);
            }
            EXPECT_FALSE(cv.G->IsClipEmpty());
            cv.G->FillRectangle(TGPSolidBrush(kBlack), -300, -300, 600, 600);
            EXPECT_EQ(cv.At(300, 200), kBlack);
            EXPECT_EQ(cv.At(2, 2), kWhite);
            // (0,-98) lies in the rectangle above the wave's top
            const double a = angle * M_PI / 180;
            EXPECT_EQ(cv.At(int(std::lround(300 + 98 * std::sin(a))), int(std::lround(200 - 98 * std::cos(a)))), kWhite);
        }
    }
}

// Figures built on the edges of a rectangle (a rounded rectangle, an
// ellipse touching all four sides, a trapezoid on two of them) as clip,
// then the rectangle itself cut from it, as a fill over the rectangle does:
// in page unit millimetre, turned by small and large angles, the clip is
// the figure, neither empty nor spilling out of it.
TEST(TGPGraphics, AFigureClipKeepsItsAreaWhenItsTurnedRectangleCutsIt)
{
    const TGPRectF rect(-30, -20, 60, 40); // millimetres
    TGPGraphicsPath rounded, ellipse, trapezoid;
    rounded.AddArc(-30, -20, 20, 20, 180, 90);
    rounded.AddArc(10, -20, 20, 20, 270, 90);
    rounded.AddArc(10, 0, 20, 20, 0, 90);
    rounded.AddArc(-30, 0, 20, 20, 90, 90);
    rounded.CloseFigure();
    ellipse.AddEllipse(rect);
    const TGPPointF corners[] = {{-30, 20}, {-15, -20}, {15, -20}, {30, 20}};
    trapezoid.AddPolygon(corners);
    struct Figure { const char* Name; const TGPGraphicsPath* Path; TGPPointF Inside, Outside; };
    const Figure figures[] = {
        {"rounded", &rounded, {0, 18}, {29, 19}},
        {"ellipse", &ellipse, {25, 0}, {28, 17}},
        {"trapezoid", &trapezoid, {0, -18}, {-26, -18}},
    };
    for (const Figure& f : figures)
        for (const float angle : {0.0f, 10.0f, 30.0f, 45.0f, -20.0f, 135.0f}) {
            SCOPED_TRACE(testing::Message() << f.Name << " at " << angle);
            TCanvas cv(400, 400);
            cv.G->SetPageUnit(TGPUnit::Millimeter);
            cv.G->SetPageScale(0.5f); // a world unit is half a millimetre
            cv.G->TranslateTransform(100, 100);
            cv.G->RotateTransform(angle);
            cv.G->SetClip(*f.Path, TGPCombineMode::Intersect);
            cv.G->SetClip(rect, TGPCombineMode::Intersect);
            ASSERT_FALSE(cv.G->IsClipEmpty());
            cv.G->FillRectangle(TGPSolidBrush(kBlack), TGPRectF(-100, -100, 200, 200));
            // the centre, a point of the figure near the rectangle's edge, a
            // point of the rectangle outside the figure, one outside both
            TGPPointF probes[] = {{0, 0}, f.Inside, f.Outside, {0, 30}};
            cv.G->TransformPointsWorldToDevice(probes);
            const ARGB expected[] = {kBlack, kBlack, kWhite, kWhite};
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(cv.At(int(std::lround(probes[i].X)), int(std::lround(probes[i].Y))), expected[i]) << i;
        }
}

namespace {

// Bounding box of the dark pixels of Image inside Area.
QRect DarkBoxIn(const QImage& Image, const QRect& Area)
{
    const QImage grey = Image.convertToFormat(QImage::Format_Grayscale8);
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = Area.top(); y <= Area.bottom() && y < grey.height(); ++y)
        for (int x = Area.left(); x <= Area.right() && x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 128) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

QString RunTool(const QString& Tool, const QStringList& Arguments)
{
    QProcess p;
    p.start(Tool, Arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(TGPGraphics, PlainTextOnAPdfIsTextWhereTheOutlinesWouldBe)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftoppm or pdftotext missing (poppler-utils)";
    // Upright, turned, underlined and clipped text, and a line that stands
    // out of its narrow box, in bands of their own.
    const TGPFont font(QStringLiteral("DejaVu Sans"), 60, FontStyleRegular, TGPUnit::Pixel);
    const TGPFont underlined(QStringLiteral("DejaVu Sans"), 60, FontStyleUnderline, TGPUnit::Pixel);
    const TGPSolidBrush black(kBlack);
    auto draw = [&](TGPGraphics& g) {
        g.DrawString(QStringLiteral("Aufrecht"), font, TGPPointF(50, 80), nullptr, black);
        const TGPGraphicsState s = g.Save();
        g.TranslateTransform(300, 550);
        g.RotateTransform(30);
        g.DrawString(QStringLiteral("Gedreht"), font, TGPPointF(-150, -40), nullptr, black);
        g.Restore(s);
        g.DrawString(QStringLiteral("Unterstrichen"), underlined, TGPPointF(50, 880), nullptr, black);
        g.SetClip(TGPRectF(0, 0, 300, 2000));
        g.DrawString(QStringLiteral("Abgeschnitten"), font, TGPPointF(50, 1080), nullptr, black);
        // one line, free to stand out of its narrow box on either side
        g.ResetClip();
        TGPStringFormat free = TGPStringFormat::GenericDefault();
        free.SetAlignment(TGPStringAlignment::Center);
        free.SetFormatFlags(free.GetFormatFlags() | StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
        free.SetTrimming(TGPStringTrimming::None);
        g.DrawString(QStringLiteral("Überstand"), font, TGPRectF(600, 1280, 40, 100), &free, black);
    };
    const QList<QRect> bands{QRect(0, 0, 1240, 250), QRect(0, 300, 1240, 520), QRect(0, 850, 1240, 150),
        QRect(0, 1050, 1240, 150), QRect(0, 1250, 1240, 150)};

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A6));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TGPGraphics g(&writer);
        ASSERT_EQ(g.GetLastStatus(), TGPStatus::Ok);
        draw(g);
    }
    // in the order of the page's content (pdftotext's reading order cuts
    // turned lines into pieces), without blanks
    QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (const char* word : {"Aufrecht", "Gedreht", "Unterstrichen", "Überstand"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " in: " << text.toStdString();
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
        QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());

    // the same drawing on a bitmap, where turned and underlined text are
    // filled outlines
    TCanvas cv(page.width(), page.height());
    draw(*cv.G);
    cv.G.reset();
    const QImage bitmap = cv.Bitmap.GetQImage();
    for (const QRect& band : bands) {
        SCOPED_TRACE(band.top());
        const QRect a = DarkBoxIn(page, band), b = DarkBoxIn(bitmap, band);
        ASSERT_FALSE(a.isEmpty());
        EXPECT_NEAR(a.left(), b.left(), 2);
        EXPECT_NEAR(a.right(), b.right(), 2);
        EXPECT_NEAR(a.top(), b.top(), 2);
        EXPECT_NEAR(a.bottom(), b.bottom(), 2);
    }
    // the free line stands out of its box on both sides, centred on it
    const QRect free = DarkBoxIn(page, bands[4]);
    EXPECT_LT(free.left(), 560);
    EXPECT_GT(free.right(), 680);
    EXPECT_NEAR((free.left() + free.right()) / 2.0, 620, 4);
    // the clip cuts the last word at x = 300
    EXPECT_LE(DarkBoxIn(page, bands[3]).right(), 300);
    EXPECT_GE(DarkBoxIn(page, bands[3]).right(), 295);
}

} // namespace

// Wide pens on a PDF page: where the page's own stroke draws the band GDI+
// draws (a plain solid pen, a world that keeps circles round, corners
// within the mitre limit or joins that are no mitres, or an opaque pen
// whose sharper corners are bevelled with their mitres filled on), the path
// goes as a stroke; the rendered page shows the band the bitmap shows, also
// where the band is filled instead (a translucent pen's corner beyond the
// limit, a stretched world).
TEST(TGPGraphics, WidePensOnAPdfPageDrawTheBandOfTheBitmap)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm missing (poppler-utils)";
    TGPGraphicsPath petal;
    petal.StartFigure();
    const TGPPointF petalPoints[7] = {{180, 100}, {60, 160}, {60, 160}, {180, 220}, {300, 250}, {300, 70}, {180, 100}};
    petal.AddBeziers(petalPoints);
    petal.CloseFigure();
    TGPGraphicsPath square;
    square.AddRectangle(TGPRectF(60, 60, 200, 200));
    TGPGraphicsPath spike; // a corner of about 6 degrees: its mitre is cut off at the limit
    const TGPPointF spikePoints[3] = {{80, 120}, {300, 160}, {80, 140}};
    spike.AddPolygon(spikePoints);
    // Star points of curves, sharper than the limit where they meet.
    TGPGraphicsPath star;
    star.StartFigure();
    const TGPPointF starPoints[10] = {{60, 160}, {200, 150}, {200, 150}, {320, 120}, {200, 160},
                                      {200, 160}, {320, 200}, {200, 170}, {200, 170}, {60, 160}};
    star.AddBeziers(starPoints);
    star.CloseFigure();
    struct TCase
    {
        const char* Name;
        const TGPGraphicsPath* Path;
        TGPLineJoin Join;
        QTransform World; // within a cell of 360 x 320 pixels
        bool Native;
        ARGB Colour = kBlack;
    };
    const TCase cases[] = {
        {"petal, mitred", &petal, TGPLineJoin::Miter, QTransform(), true},
        {"petal, turned", &petal, TGPLineJoin::Miter, QTransform().translate(180, 160).rotate(30).translate(-180, -160), true},
        {"square, mitred", &square, TGPLineJoin::Miter, QTransform(), true},
        {"square, round", &square, TGPLineJoin::Round, QTransform(), true},
        {"spike, mitred", &spike, TGPLineJoin::Miter, QTransform(), true},
        {"spike, clipped mitre", &spike, TGPLineJoin::MiterClipped, QTransform(), true},
        {"spike, mitred, half transparent", &spike, TGPLineJoin::Miter, QTransform(), false, 0x80000000},
        {"spike, bevelled", &spike, TGPLineJoin::Bevel, QTransform(), true},
        {"star points, mitred, turned", &star, TGPLineJoin::Miter,
         QTransform().translate(180, 160).rotate(-20).translate(-180, -160), true},
        {"star points, clipped mitre", &star, TGPLineJoin::MiterClipped, QTransform(), true},
        {"square, stretched", &square, TGPLineJoin::Miter, QTransform().translate(30, 80).scale(1.2, 0.5), false},
    };
    const int cells = int(std::size(cases));
    auto draw = [&](TGPGraphics& g, bool check) {
        for (int i = 0; i < cells; ++i) {
            SCOPED_TRACE(cases[i].Name);
            TGPPen pen(cases[i].Colour, 24);
            pen.SetLineJoin(cases[i].Join);
            g.SetTransform(TGPMatrix::FromQTransform(cases[i].World * QTransform::fromTranslate(0, 320.0 * i)));
            if (check) {
                EXPECT_EQ(g.StrokesNatively(pen, *cases[i].Path), cases[i].Native);
            }
            g.DrawPath(pen, *cases[i].Path);
        }
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pens.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QSizeF(32, 300), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        TGPGraphics g(&writer);
        draw(g, true);
    }
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
        QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    const QImage page = QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(page.isNull());
    TCanvas cv(page.width(), page.height());
    draw(*cv.G, false);
    cv.G.reset();
    const QImage bitmap = cv.Bitmap.GetQImage().convertToFormat(QImage::Format_Grayscale8);
    for (int i = 0; i < cells; ++i) {
        SCOPED_TRACE(cases[i].Name);
        // pixels dark on one and light on the other: at most the band's
        // edge rounded the other way
        int dark = 0, differ = 0;
        for (int y = 320 * i; y < std::min(320 * (i + 1), page.height()); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const bool a = page.constScanLine(y)[x] < 128, b = bitmap.constScanLine(y)[x] < 128;
                dark += b;
                differ += a != b;
            }
        EXPECT_GT(dark, 5000);
        EXPECT_LT(differ, dark / 50);
    }
}

// An inset pen on a figure that touches itself (a square with a second
// square hanging at one corner, one outline through the shared corner
// twice): the stroke lies inside each part, their middles stay empty.
TEST(TGPGraphics, InsetPenOnASelfTouchingFigure)
{
    for (bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise);
        TCanvas cv;
        std::vector<TGPPointF> points{{50, 50}, {90, 50}, {90, 90}, {50, 90}, {50, 50}, {50, 10}, {10, 10}, {10, 50}};
        if (!clockwise)
            std::reverse(points.begin(), points.end());
        TGPGraphicsPath path;
        path.AddPolygon(points);
        TGPPen pen(kBlack, 4);
        pen.SetAlignment(TGPPenAlignment::Inset);
        cv.G->DrawPath(pen, path);
        EXPECT_EQ(cv.At(70, 70), kWhite);
        EXPECT_EQ(cv.At(30, 30), kWhite);
        EXPECT_EQ(cv.At(70, 52), kBlack);
        EXPECT_EQ(cv.At(30, 12), kBlack);
        EXPECT_EQ(cv.At(70, 47), kWhite);
        EXPECT_EQ(cv.At(30, 8), kWhite);
    }
}

// A thin pen along closed figures is filled from the sides of its band
// built directly; it covers the pixels the widened path covers when filled
// (less only where the widened path's sides loop back on the inner side of
// a turn and count pixels twice). Letter outlines, merged into flat polygons
// as a text outline is, and with their curves, at several widths, scales
// and turns, with each join a text outline uses; and a wide pen, which
// keeps the widened area.
TEST(TGPGraphics, ClosedFiguresDrawLikeTheirWidenedArea)
{
    TGPGraphicsPath letters;
    letters.AddString(QStringLiteral("WAg&e%"), TGPFontFamily(QStringLiteral("Arial")), FontStyleRegular, 60,
        TGPPointF(5, 5), nullptr);
    letters.AddRectangle(TGPRectF(10, 88, 190, 3));
    TGPGraphicsPath merged(letters);
    merged.SetFillMode(TGPFillMode::Winding);
    merged.Outline(nullptr, 0.1f);
    struct Case { const TGPGraphicsPath* Path; float Width; float ScaleX; float ScaleY; float Angle; TGPLineJoin Join; };
    const Case cases[] = {
        {&merged, 1, 1, 1, 0, TGPLineJoin::MiterClipped},
        {&merged, 1, 1.3f, 1.3f, 23, TGPLineJoin::MiterClipped},
        {&letters, 1, 1, 1, 0, TGPLineJoin::MiterClipped},
        {&merged, 0, 0.7f, 0.7f, -30, TGPLineJoin::Bevel}, // thinner than a pixel: one pixel
        {&letters, 2, 1, 1, 11, TGPLineJoin::Round},
        {&merged, 1, 1.6f, 0.8f, 0, TGPLineJoin::Bevel}, // a pen stretched with the page
        {&merged, 4, 1, 1, 0, TGPLineJoin::MiterClipped},
    };
    for (const Case& c : cases) {
        const auto msg = ::testing::Message() << "width " << c.Width << " scale " << c.ScaleX << "x" << c.ScaleY
                                              << " turn " << c.Angle << " join " << int(c.Join)
                                              << (c.Path == &merged ? " merged" : " curves");
        TGPPen pen(0xFF102040u, c.Width);
        pen.SetLineJoin(c.Join);
        pen.SetMiterLimit(2);
        auto draw = [&](bool Direct) {
            QImage image(460, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            TGPGraphics g(&image);
            g.SetPageUnit(TGPUnit::Pixel);
            g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            g.TranslateTransform(60, 70);
            g.RotateTransform(c.Angle);
            g.ScaleTransform(c.ScaleX, c.ScaleY);
            if (Direct) {
                g.DrawPath(pen, *c.Path);
            } else {
                TGPGraphicsPath area(*c.Path);
                const double minWidth = 1.0 / std::sqrt(double(c.ScaleX) * c.ScaleY);
                TGPPen wide(0xFF102040u, float(std::max(double(c.Width), minWidth)));
                wide.SetLineJoin(c.Join);
                wide.SetMiterLimit(2);
                area.Widen(wide, nullptr, 0.05f);
                g.FillPath(TGPSolidBrush(0xFF102040u), area);
            }
            return image;
        };
        const QImage direct = draw(true), widened = draw(false);
        // Ink per pixel (0 white .. 255 full pen colour in the red channel).
        auto ink = [](const QImage& im, int x, int y) { return (255 - qRed(im.pixel(x, y))) * 255 / (255 - 0x10); };
        double inkDirect = 0, inkWidened = 0;
        int darker = 0, far = 0;
        for (int y = 1; y < direct.height() - 1; ++y) {
            for (int x = 1; x < direct.width() - 1; ++x) {
                const int d = ink(direct, x, y), w = ink(widened, x, y);
                inkDirect += d;
                inkWidened += w;
                darker = std::max(darker, d - w);
                // Ink in one image needs ink within a pixel in the other.
                int nearD = 0, nearW = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        nearD = std::max(nearD, ink(direct, x + dx, y + dy));
                        nearW = std::max(nearW, ink(widened, x + dx, y + dy));
                    }
                if ((w > 96 && nearD < 32) || (d > 96 && nearW < 32))
                    ++far;
            }
        }
        EXPECT_GT(inkWidened, 0) << msg;
        EXPECT_EQ(far, 0) << msg;
        // Flattened a little differently, curves may gain a trace of ink.
        EXPECT_LE(darker, 32) << msg;
        EXPECT_NEAR(inkDirect / inkWidened, 1.0, 0.02) << msg;
    }
}

// Thin mitred frames of rectangles (a table's cell frames) are built
// directly, as clipped mitres are: upright, turned by quarters and slanted,
// smoothed and not, they cover the pixels the pen's widened area does. (The
// area is what a pen of other caps draws: a closed figure has no caps.)
TEST(TGPGraphics, ThinMitredFramesOfRectanglesDrawTheirWidenedArea)
{
    for (const float Angle : {0.0f, 90.0f, 180.0f, 270.0f, 30.0f})
        for (const bool Smooth : {true, false})
            for (const float Width : {0.0f, 1.0f, 1.6f}) {
                SCOPED_TRACE(testing::Message() << "turn " << Angle << (Smooth ? " smoothed" : " sharp")
                                                << " width " << Width);
                auto draw = [&](bool Direct) {
                    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::white);
                    TGPGraphics g(&image);
                    g.SetPageUnit(TGPUnit::Pixel);
                    g.SetSmoothingMode(Smooth ? TGPSmoothingMode::AntiAlias : TGPSmoothingMode::None);
                    g.SetClip(TGPRectF(3.5f, 2.25f, 231, 233));
                    g.TranslateTransform(120, 120);
                    g.RotateTransform(Angle);
                    TGPPen light(0x40FFFFFFu, Width), dark(0x60000000u, Width);
                    if (!Direct) {
                        light.SetEndCap(TGPLineCap::Square);
                        dark.SetEndCap(TGPLineCap::Square);
                    }
                    // cells of a table with a raised frame, the outer ones cut
                    for (int row = 0; row < 8; ++row)
                        for (int col = 0; col < 6; ++col) {
                            const TGPRectF c(-95.3f + col * 31.7f, -90.15f + row * 23.45f, 31.7f, 23.45f);
                            g.DrawRectangle(dark, TGPRectF(c.X + 1.2f, c.Y + 1.2f, c.Width - 2, c.Height - 2));
                            g.DrawRectangle(light, TGPRectF(c.X + 0.2f, c.Y + 0.2f, c.Width - 2, c.Height - 2));
                        }
                    return image;
                };
                const QImage direct = draw(true), widened = draw(false);
                // Upright and turned by quarters the pixels are the same (to
                // a level of rounding); slanted, an unsmoothed edge may step a
                // pixel sooner or later, never further, and the ink stays.
                const bool quarter = std::fmod(Angle, 90.0f) == 0;
                auto ink = [](const QImage& im, int x, int y) {
                    const QRgb p = im.pixel(std::clamp(x, 0, im.width() - 1), std::clamp(y, 0, im.height() - 1));
                    return 3 * 255 - qRed(p) - qGreen(p) - qBlue(p);
                };
                int worst = 0, far = 0;
                double inkDirect = 0, inkWidened = 0;
                for (int y = 0; y < direct.height(); ++y)
                    for (int x = 0; x < direct.width(); ++x) {
                        const int d = ink(direct, x, y), w = ink(widened, x, y);
                        inkDirect += d;
                        inkWidened += w;
                        worst = std::max(worst, std::abs(d - w));
                        int nearD = 0, nearW = 0;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                nearD = std::max(nearD, ink(direct, x + dx, y + dy));
                                nearW = std::max(nearW, ink(widened, x + dx, y + dy));
                            }
                        far += (d > 0 && nearW == 0) || (w > 0 && nearD == 0);
                    }
                ASSERT_GT(inkWidened, 2000);
                if (quarter || Smooth) {
                    EXPECT_LE(worst, 6); // (two levels a channel)
                } else {
                    EXPECT_EQ(far, 0);
                    EXPECT_NEAR(inkDirect / inkWidened, 1.0, 0.03);
                }
            }
}

// A large path of many small figures (as a text outline is) fills and
// outlines every figure; one figure with a point that is not a number
// spoils nothing else.
TEST(TGPGraphics, LargePathsOfManyFiguresWithADamagedPoint)
{
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        TGPGraphicsPath path(TGPFillMode::Winding);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) // 1,200 squares of 4 points
                path.AddRectangle(TGPRectF(x * 10 + 2.0f, y * 10 + 2.0f, 6, 6));
        if (damaged)
            path.AddPolygon(std::vector<TGPPointF>{{5, 5}, {std::nanf(""), 7}, {9, 305}});
        TCanvas fill(400, 300), outline(400, 300);
        fill.G->FillPath(TGPSolidBrush(kBlack), path);
        TGPPen pen(kBlack, 1);
        outline.G->SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        outline.G->DrawPath(pen, path);
        for (const auto& [x, y] : {std::pair{5, 5}, {395, 5}, {205, 155}, {395, 295}}) {
            EXPECT_EQ(fill.At(x, y), kBlack) << x << "," << y;
            EXPECT_EQ(outline.At(x, y), kWhite) << x << "," << y; // inside the square's outline
            EXPECT_EQ(fill.At(x - 4, y), kWhite) << x << "," << y; // between squares
            EXPECT_LT(GetRed(outline.At(x - 3, y)), 128) << x << "," << y; // on the square's left side
        }
    }
}

// A turned field far larger than the surface (its area as the clip) with
// what its fills and patterns draw in it: a fill over it, rays of thin and
// wide pens from its middle out past its edges, a curved figure and a
// filled wedge. Drawn once on a surface that holds the whole field and once
// on a small surface that shows a part of it (as the page shows a part of a
// field of metres): the part looks as it did on the whole, and the painter
// is given no clip beyond the small surface.
TEST(TGPGraphics, AClipFarLargerThanTheSurfaceIsSetUpOnlyWhereItShows)
{
    // the part around the middle of the field's upper edge
    const QRect part(1840, 514, 320, 240);
    const auto draw = [](TGPGraphics& G, const QPoint& Origin, std::vector<QRectF>* ClipBounds) {
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        G.TranslateTransform(float(1500 - Origin.x()), float(1500 - Origin.y()));
        G.RotateTransform(30);
        G.SetClip(TGPRectF(-1200, -1000, 2400, 2000), TGPCombineMode::Intersect);
        const auto note = [&] {
            if (ClipBounds && G.GetPainter()->hasClipping())
                ClipBounds->push_back(G.GetPainter()->transform().mapRect(G.GetPainter()->clipBoundingRect()));
        };
        G.FillRectangle(TGPSolidBrush(0xFFE0E8F0u), TGPRectF(-1500, -1500, 3000, 3000));
        note();
        for (int k = 0; k < 24; ++k) {
            TGPGraphicsPath ray;
            const double a = k * 15 * M_PI / 180;
            const TGPPointF tip(float(2000 * std::cos(a)), float(2000 * std::sin(a)));
            const TGPPointF side(float(2000 * std::cos(a + 0.05)), float(2000 * std::sin(a + 0.05)));
            const TGPPointF wedge[] = {{0, 0}, tip, side};
            ray.AddPolygon(wedge);
            G.DrawPath(TGPPen(k % 2 ? kBlack : kRed, k % 3 == 0 ? 1.0f : 9.0f), ray);
            note();
            if (k % 4 == 0) {
                G.FillPath(TGPSolidBrush(0xFF2060A0u), ray);
                note();
            }
        }
        TGPGraphicsPath ring;
        ring.AddEllipse(TGPRectF(-1010, -1010, 2020, 2020));
        G.DrawPath(TGPPen(0xFF208020u, 5), ring);
        note();
    };
    QImage whole(3000, 3000, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    {
        TGPGraphics g(&whole);
        draw(g, QPoint(0, 0), nullptr);
    }
    QImage shown(part.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::white);
    std::vector<QRectF> clips;
    {
        TGPGraphics g(&shown);
        draw(g, part.topLeft(), &clips);
    }
    ASSERT_FALSE(clips.empty());
    const QRectF surface(-3, -3, part.width() + 6, part.height() + 6);
    for (size_t i = 0; i < clips.size(); ++i)
        EXPECT_TRUE(clips[i].isEmpty() || surface.contains(clips[i])) << "drawing " << i << ": a clip set up over " << clips[i].width()
                                                << " x " << clips[i].height() << " pixels";
    const QImage expected = whole.copy(part);
    int worst = 0, differing = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            worst = std::max(worst, d);
            differing += d > 0;
        }
    // (smoothed edges placed on another surface differ by a few levels)
    EXPECT_LE(worst, 4) << differing << " pixels differ";
    // the part shows the field's edge: the page beside it stays white
    EXPECT_EQ(expected.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_NE(expected.pixel(part.width() / 2, part.height() - 5), qRgb(255, 255, 255));
}

// The layers of an extrusion (a figure filled sixty times, each a pixel
// further) and a pattern's elements (forty small figures) under the clip of
// a turned rounded field: the painter is given the clip a few times for the
// run, not once for each drawing, and the page is the one drawn with the
// clip given anew for each drawing.
TEST(TGPGraphics, OneClipForManyDrawingsIsGivenToThePainterAFewTimes)
{
    const auto draw = [](TGPGraphics& G, int Index) {
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        G.TranslateTransform(160, 120);
        G.RotateTransform(30);
        TGPGraphicsPath rounded;
        rounded.AddEllipse(TGPRectF(-150, -100, 300, 200));
        G.SetClip(TGPRectF(-130, -85, 260, 170), TGPCombineMode::Intersect);
        G.SetClip(rounded, TGPCombineMode::Intersect);
        TGPGraphicsPath figure;
        if (Index < 60)
            figure.AddEllipse(TGPRectF(-110.0f + Index, -70.0f + Index * 0.5f, 150, 90));
        else
            figure.AddEllipse(TGPRectF(-140.0f + (Index - 60) % 8 * 36.0f, -95.0f + (Index - 60) / 8 * 40.0f, 30, 30));
        G.FillPath(TGPSolidBrush(Index < 60 ? 0x40206080u + 0x010000u * ARGB(Index) : 0xFF802020u), figure);
    };
    constexpr int Drawings = 100;
    TNotingSurface surface;
    {
        TGPGraphics g(&surface);
        for (int i = 0; i < Drawings; ++i) {
            const TGPGraphicsState s = g.Save();
            draw(g, i);
            g.Restore(s);
        }
    }
    // (the elements lie in a dozen parts of the surface, each its own cut
    // of the clip; the layers in a few)
    EXPECT_LE(surface.Engine.Clips, 25) << "clips given for " << Drawings << " drawings";
    QImage kept(320, 240, QImage::Format_ARGB32_Premultiplied), anew = kept;
    kept.fill(Qt::white);
    anew.fill(Qt::white);
    {
        TGPGraphics g(&kept);
        for (int i = 0; i < Drawings; ++i) {
            const TGPGraphicsState s = g.Save();
            draw(g, i);
            g.Restore(s);
        }
    }
    for (int i = 0; i < Drawings; ++i) {
        TGPGraphics g(&anew);
        draw(g, i);
    }
    int worst = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb a = kept.pixel(x, y), b = anew.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 2);
    EXPECT_NE(kept.pixel(160, 120), qRgb(255, 255, 255));
}

namespace {

// An engine that keeps the last clip path it is given.
class TClipKeepingEngine : public TNotingEngine
{
public:
    void updateState(const QPaintEngineState& State) override
    {
        TNotingEngine::updateState(State);
        if (State.state() & QPaintEngine::DirtyClipPath)
            Clip = State.clipPath();
    }
    QPainterPath Clip;
};

class TClipKeepingSurface : public TNotingSurface
{
public:
    mutable TClipKeepingEngine Keeping;
    QPaintEngine* paintEngine() const override { return &Keeping; }
};

} // namespace

// A band of 2,400 small ovals (a line field's elements at their finest) taken
// into a turned field's clip, a few reaching over the field's sides: the
// path arithmetic of all of them took 0.2 s at every draw. The ovals inside
// are kept as they are, only those across the sides are cut, and the clip
// leaves what filling the ovals in the field leaves.
TEST(TGPGraphics, ManyFiguresTakenIntoAClipOfFourCornersAreCutOnlyWhereTheyCrossIt)
{
    TGPGraphicsPath Ovals;
    for (int Y = 0; Y < 40; ++Y)
        for (int X = 0; X < 60; ++X)
            Ovals.AddEllipse(TGPRectF(-20 + 6.0f * X, -10 + 6.0f * Y, 4.5f, 3.5f));
    const TGPRectF Field(30.2f, 20.7f, 250, 180);
    // The field turned 90° about the surface's middle, its clip taken.
    const auto InField = [&](TGPGraphics& G) {
        G.SetPageUnit(TGPUnit::Pixel);
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        G.TranslateTransform(160, 120);
        G.RotateTransform(90);
        G.TranslateTransform(-160, -120);
        G.SetClip(Field, TGPCombineMode::Intersect);
    };
    const auto Clipped = [&](TGPGraphics& G) {
        InField(G);
        G.SetClip(Ovals, TGPCombineMode::Intersect);
        const TGPSolidBrush Blue(0xFF0000FF);
        G.FillRectangle(Blue, TGPRectF(-100, -100, 600, 500));
    };
    QImage Drawn(320, 240, QImage::Format_ARGB32_Premultiplied);
    Drawn.fill(Qt::white);
    {
        TGPGraphics G(&Drawn);
        Clipped(G);
    }
    // The ovals filled in the field's clip: the area the two clips leave.
    QImage Whole(320, 240, QImage::Format_ARGB32_Premultiplied);
    Whole.fill(Qt::white);
    {
        TGPGraphics G(&Whole);
        InField(G);
        G.FillPath(TGPSolidBrush(0xFF0000FF), Ovals);
    }
    int Differing = 0, Blue = 0;
    for (int Y = 0; Y < 240; ++Y)
        for (int X = 0; X < 320; ++X) {
            const QRgb A = Drawn.pixel(X, Y), B = Whole.pixel(X, Y);
            Differing += std::abs(qRed(A) - qRed(B)) > 8 || std::abs(qBlue(A) - qBlue(B)) > 8;
            Blue += qRed(A) < 64 && qBlue(A) > 192;
        }
    EXPECT_GT(Blue, 8000);
    // Only the rounding of the ovals' edges differs (cutting them all
    // turned each into a coarse polygon: 13,000 pixels differed).
    EXPECT_LT(Differing, 320 * 240 / 64);
    // The ovals inside reach the painter as the curves they were, not as
    // the lines path arithmetic turns them into.
    TClipKeepingSurface Surface;
    {
        TGPGraphics G(&Surface);
        Clipped(G);
    }
    int Curves = 0;
    for (int I = 0; I < Surface.Keeping.Clip.elementCount(); ++I)
        Curves += Surface.Keeping.Clip.elementAt(I).isCurveTo();
    EXPECT_GT(Curves, 1000 * 4);
}
