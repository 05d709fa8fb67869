// Gradient brushes whose axis, boundary, centre or radius has no length or
// is no finite number: on a raster page and on a PDF page (the printer's
// path) they fill promptly, never outside their area, and the PDF is whole.
#include "BrushTestSupport.h"
#include "common/ArgbColors.h"
#include "platform/gdiplus/TGPFanBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPLinearGradientBrush.h"
#include "platform/gdiplus/TGPPathGradientBrush.h"

#include <QBuffer>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// One brush and the world it is filled in. The cases are brace-initialised in member order and
// leave off what keeps its default, so a new member belongs at the end: {Name, Make} alone means
// scale 1, not turned and not far off.
struct TBrushCase
{
    std::string Name;
    // Makes a new brush at each call, so the raster and the PDF test share no brush.
    std::function<std::unique_ptr<TGPBrush>()> Make;
    // The world of the fill: its scale (a page seen from far away) and
    // whether it is turned.
    float Scale = 1;
    bool Turned = false;
    // How far the world lies to the right of the page (a field placed far
    // off it): the brush and the shapes are both there.
    float Far = 0;
};

// The brush is handed back even when its rectangle is refused, so that the tests can also fill
// with a brush that is not valid.
std::unique_ptr<TGPBrush> Linear(const TGPRectF& R, TGPLinearGradientMode Mode, TGPWrapMode Wrap = TGPWrapMode::Tile)
{
    auto B = std::make_unique<TGPLinearGradientBrush>(R, Red, Blue, Mode);
    B->SetWrapMode(Wrap);
    return B;
}

std::unique_ptr<TGPBrush> LinearPoints(const TGPPointF& A, const TGPPointF& B, TGPWrapMode Wrap = TGPWrapMode::Tile)
{
    auto Brush = std::make_unique<TGPLinearGradientBrush>(A, B, Red, Blue);
    Brush->SetWrapMode(Wrap);
    return Brush;
}

// Set runs last, after the colours, so a case can still change the centre or the focus scales of
// an otherwise ordinary brush. An empty Set is skipped, as calling an empty std::function throws.
std::unique_ptr<TGPBrush> Boundary(std::vector<TGPPointF> Points, const std::function<void(TGPPathGradientBrush&)>& Set = {})
{
    auto B = std::make_unique<TGPPathGradientBrush>(Points.data(), int(Points.size()));
    B->SetCenterColor(Red);
    const ARGB Surround = Blue;
    B->SetSurroundColors(&Surround, 1);
    if (Set)
        Set(*B);
    return B;
}

std::unique_ptr<TGPBrush> Fan(const TGPPointF& C, double Radius)
{
    std::array<ARGB, 129> Colors{};
    // Red climbs by 2 a step: K = 64 gives 128 and K = 127 gives 254. K / 128 is 1 only for the
    // last entry, which makes it 255; without it 256 would wrap to 0 in the quint8.
    for (size_t K = 0; K < Colors.size(); ++K)
        Colors[K] = MakeARGB(255, quint8(2 * K - K / 128), 0, 255);
    return std::make_unique<TGPFanBrush>(Colors, C, Radius);
}

// Both lists are built once, at the first call, and the tests get a reference to the second. List
// holds the cases written out by hand; All copies it and adds the gradients that lie far off the
// page.
const std::vector<TBrushCase>& Cases()
{
    using M = TGPLinearGradientMode;
    static const std::vector<TBrushCase> List = {
        {"linear, rectangle of no height", [] { return Linear(TGPRectF(10, 40, 80, 0), M::Vertical); }},
        {"linear, rectangle of no width", [] { return Linear(TGPRectF(10, 40, 0, 80), M::Horizontal); }},
        {"linear, rectangle of no size, diagonal", [] { return Linear(TGPRectF(10, 40, 0, 0), M::ForwardDiagonal); }},
        {"linear, a hair's breadth high", [] { return Linear(TGPRectF(10, 40, 80, 1e-30f), M::Vertical); }},
        {"linear, a hair's breadth high, clamped",
         [] { return Linear(TGPRectF(10, 40, 80, 1e-30f), M::Vertical, TGPWrapMode::Clamp); }},
        {"linear, a hair's breadth high, mirrored",
         [] { return Linear(TGPRectF(10, 40, 80, 1e-30f), M::Vertical, TGPWrapMode::TileFlipXY); }},
        {"linear, a hair's breadth wide, turned", [] { return Linear(TGPRectF(10, 40, 1e-30f, 80), M::Horizontal); },
         1, true},
        {"linear, height no number", [] { return Linear(TGPRectF(10, 40, 80, NaN), M::Vertical); }},
        {"linear, width infinite", [] { return Linear(TGPRectF(10, 40, Inf, 80), M::Horizontal); }},
        {"linear, placed at no number", [] { return Linear(TGPRectF(NaN, 40, 80, 80), M::BackwardDiagonal); }},
        {"linear, endless rectangle", [] { return Linear(TGPRectF(-1e30f, -1e30f, 2e30f, 2e30f), M::Vertical); }},
        {"linear, angle no number",
         [] { return std::make_unique<TGPLinearGradientBrush>(TGPRectF(10, 40, 80, 80), Red, Blue, NaN, false); }},
        {"linear, equal points", [] { return LinearPoints(TGPPointF(30, 30), TGPPointF(30, 30)); }},
        {"linear, points a hair apart", [] { return LinearPoints(TGPPointF(30, 30), TGPPointF(30, 30.000002f)); }},
        {"linear, point at no number", [] { return LinearPoints(TGPPointF(30, NaN), TGPPointF(60, 30)); }},
        {"linear, point at infinity", [] { return LinearPoints(TGPPointF(30, 30), TGPPointF(Inf, 30)); }},
        {"linear, seen from far away", [] { return Linear(TGPRectF(0, 0, 8000, 8000), M::Vertical); }, 1e-20f},
        {"linear, brush turned by no number",
         [] {
             auto B = std::make_unique<TGPLinearGradientBrush>(TGPRectF(10, 40, 80, 80), Red, Blue, M::Vertical);
             // The rectangle and the mode are ordinary here; only the brush's own transform is
             // spoilt, after the brush was made.
             B->RotateTransform(NaN);
             return std::unique_ptr<TGPBrush>(std::move(B));
         }},
        {"path, three equal points", [] { return Boundary({{40, 40}, {40, 40}, {40, 40}}); }},
        {"path, points on a line", [] { return Boundary({{10, 10}, {50, 50}, {90, 90}}); }},
        {"path, a point at no number", [] { return Boundary({{10, 10}, {NaN, 50}, {90, 10}}); }},
        {"path, a point at infinity", [] { return Boundary({{10, 10}, {Inf, 50}, {90, 10}}); }},
        {"path, endless triangle", [] { return Boundary({{-1e30f, -1e30f}, {1e30f, 0}, {0, 1e30f}}); }},
        {"path, a hair's breadth", [] { return Boundary({{10, 10}, {90, 10}, {90, 10.000001f}}); }},
        {"path, centre at no number",
         [] { return Boundary({{10, 10}, {90, 10}, {50, 90}}, [](auto& B) { B.SetCenterPoint(TGPPointF(NaN, NaN)); }); }},
        {"path, centre far away",
         [] { return Boundary({{10, 10}, {90, 10}, {50, 90}}, [](auto& B) { B.SetCenterPoint(TGPPointF(1e30f, -1e30f)); }); }},
        {"path, focus scales no number",
         [] { return Boundary({{10, 10}, {90, 10}, {50, 90}}, [](auto& B) { B.SetFocusScales(NaN, Inf); }); }},
        {"path, endless focus scales",
         [] { return Boundary({{10, 10}, {90, 10}, {50, 90}}, [](auto& B) { B.SetFocusScales(1e30f, -1e30f); }); }},
        {"path, seen from far away", [] { return Boundary({{0, 0}, {8000, 0}, {4000, 8000}}); }, 1e-20f},
        {"fan of no radius", [] { return Fan(TGPPointF(50, 50), 0); }},
        {"fan of a negative radius", [] { return Fan(TGPPointF(50, 50), -10); }},
        {"fan of no number", [] { return Fan(TGPPointF(50, 50), std::nan("")); }},
        {"fan of endless radius", [] { return Fan(TGPPointF(50, 50), HUGE_VAL); }},
        {"fan centred at no number", [] { return Fan(TGPPointF(NaN, 50), 40); }},
        {"fan centred at infinity", [] { return Fan(TGPPointF(-Inf, Inf), 40); }},
        {"fan centred far away, turned", [] { return Fan(TGPPointF(1e30f, 1e30f), 1e31); }, 1, true},
    };
    static const std::vector<TBrushCase> All = [] {
        std::vector<TBrushCase> Cases = List;
        // A gradient over a rectangle of an ordinary size that lies where a
        // coordinate has no room for it: its device ends are one point.
        const std::pair<const char*, M> Modes[] = {{"horizontal", M::Horizontal},
                                                   {"vertical", M::Vertical},
                                                   {"forward diagonal", M::ForwardDiagonal},
                                                   {"backward diagonal", M::BackwardDiagonal}};
        // Floats near 1e15 lie 67,108,864 apart, so a width of 1900 vanishes in a float there,
        // while a double still holds it. At 1e30 neighbouring doubles are about 1.4e14 apart, and
        // the width is lost in both.
        for (const float Far : {1e30f, -1e30f, 1e15f})
            for (const auto& [Name, Mode] : Modes)
                for (const TGPWrapMode Wrap : {TGPWrapMode::Tile, TGPWrapMode::Clamp, TGPWrapMode::TileFlipXY}) {
                    // Mode and Wrap are captured by value because the lambda stays in the static
                    // list long after the loops end. The clamped cases are also turned, which
                    // brings the rotation together with the far translation.
                    Cases.push_back({"linear " + std::string(Name) + " far away at " + std::to_string(Far) +
                                         ", wrap " + std::to_string(int(Wrap)),
                                     [Mode, Wrap] { return Linear(TGPRectF(0, 0, 1900, 80), Mode, Wrap); }, 1,
                                     Wrap == TGPWrapMode::Clamp, Far});
                }
        // 225 degrees is 45 turned half round, so that axis runs backwards along its diagonal.
        for (const float Angle : {225.0f, 33.0f}) {
            Cases.push_back({"linear at " + std::to_string(Angle) + " degrees far away",
                             [Angle] {
                                 return std::unique_ptr<TGPBrush>(std::make_unique<TGPLinearGradientBrush>(
                                     TGPRectF(0, 0, 1900, 80), Red, Blue, Angle, false));
                             },
                             1, false, -1e30f});
        }
        return Cases;
    }();
    return All;
}

// Fills a rectangle and an ellipse with the brush on Graphics.
void FillShapes(TGPGraphics& G, const TBrushCase& C, const TGPBrush& Brush)
{
    // The order of these calls matters: the far clamped cases both move and turn, and swapping the
    // two would put the shapes elsewhere. Far and a Scale other than 1 do not occur together in
    // the cases.
    G.TranslateTransform(C.Far, 0);
    G.ScaleTransform(C.Scale, C.Scale);
    if (C.Turned)
        G.RotateTransform(33);
    // The brush is defined in the same world units as the shapes, so both undergo the same
    // transform. The ellipse lies inside the rectangle and adds a curved outline without widening
    // the painted area.
    G.FillRectangle(Brush, TGPRectF(10, 10, 80, 80));
    TGPGraphicsPath Ellipse;
    Ellipse.AddEllipse(TGPRectF(20, 30, 60, 40));
    G.FillPath(Brush, Ellipse);
}

} // namespace

// The inside of the shapes is not looked at: a case passes when the fill returns and the three
// points outside keep the page's white.
TEST(DegenerateGradients, FillWithinTheirAreaOnARasterPage)
{
    for (const TBrushCase& C : Cases()) {
        SCOPED_TRACE(C.Name);
        const std::unique_ptr<TGPBrush> Brush = C.Make();
        QImage Page(200, 200, QImage::Format_ARGB32_Premultiplied);
        Page.fill(Qt::white);
        {
            // G has a block of its own so that it is gone, and its painting ended, before the
            // pixels are read.
            TGPGraphics G(&Page);
            G.SetPageUnit(TGPUnit::Pixel);
            G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            FillShapes(G, C, *Brush);
        }
        // Beyond the rectangle (and its turn) nothing is painted.
        for (const QPoint P : {QPoint(150, 20), QPoint(190, 190), QPoint(20, 160)})
            EXPECT_EQ(PixelAt(Page, P.x(), P.y()), White) << P.x() << "," << P.y();
    }
}

TEST(DegenerateGradients, PrintWholeOnAPdfPage)
{
    // Qt's PDF shading took an axis of no length, or of a hair's breadth,
    // and crashed; a PDF must come out whole for every brush.
    for (const TBrushCase& C : Cases()) {
        SCOPED_TRACE(C.Name);
        const std::unique_ptr<TGPBrush> Brush = C.Make();
        QByteArray Pdf;
        // Buffer writes into Pdf, and the writer below into Buffer, so they are declared in this
        // order and destroyed in the reverse one.
        QBuffer Buffer(&Pdf);
        Buffer.open(QIODevice::WriteOnly);
        {
            // G goes before Writer at the end of this block. The checks must come after it, since
            // the end of a PDF is written only when painting finishes.
            QPdfWriter Writer(&Buffer);
            Writer.setResolution(300);
            Writer.setPageSize(QPageSize(QPageSize::A4));
            TGPGraphics G(&Writer);
            // With pixels as the unit, lengths count the writer's dots, 300 to the inch: the 80
            // units of the rectangle are about 7 mm on paper.
            G.SetPageUnit(TGPUnit::Pixel);
            FillShapes(G, C, *Brush);
        }
        EXPECT_TRUE(Pdf.startsWith("%PDF"));
        // Trimmed first, because a line break may follow the end marker.
        EXPECT_TRUE(Pdf.trimmed().endsWith("%%EOF"));
        // Bounds the output as well as the time: a period of 1e-30 written out repeat by repeat
        // over 80 units would need some 8e31 of them.
        EXPECT_LT(Pdf.size(), 1024 * 1024);
    }
}

// GDI+ makes no brush of a rectangle of no width or height, nor of two
// equal points: such a brush fills nothing. A repeating gradient far finer
// than a pixel shows the mean of its colours; a clamped one its step.
TEST(DegenerateGradients, RefusedAndHairlineAxesFillAsTheirColoursShow)
{
    using M = TGPLinearGradientMode;
    EXPECT_FALSE(TGPLinearGradientBrush(TGPRectF(0, 0, 80, 0), Red, Blue, M::Vertical).IsValid());
    // At 30 degrees a height of 80 alone would still span 80 * sin 30 = 40 along the axis, yet the
    // brush is refused: a side of zero counts, not the length of the axis.
    EXPECT_FALSE(TGPLinearGradientBrush(TGPRectF(0, 0, 0, 80), Red, Blue, 30.0f, true).IsValid());
    EXPECT_FALSE(TGPLinearGradientBrush(TGPPointF(5, 5), TGPPointF(5, 5), Red, Blue).IsValid());
    // NaN compares unequal to zero, so a check for zero alone would let this one through.
    EXPECT_FALSE(TGPLinearGradientBrush(TGPRectF(0, 0, NaN, 80), Red, Blue, M::Horizontal).IsValid());
    // 1e-30 is small but an ordinary float, well above the smallest normal one of about 1.2e-38,
    // so the height is not zero.
    EXPECT_TRUE(TGPLinearGradientBrush(TGPRectF(0, 0, 80, 1e-30f), Red, Blue, M::Vertical).IsValid());

    // The background defaults to 0, fully transparent, so an alpha of 0 shows that nothing was
    // painted.
    const QImage Refused = FillRectWithBrush(*Linear(TGPRectF(0, 0, 80, 0), M::Vertical), 100, 100);
    EXPECT_EQ(qAlpha(Refused.pixel(50, 50)), 0);

    const QImage Mean = FillRectWithBrush(*Linear(TGPRectF(0, 0, 80, 1e-30f), M::Vertical), 100, 100);
    // Half of 255 is 127.5, rounded to 0x80, for red and for blue; the tolerance leaves room for
    // rounding.
    EXPECT_LE(ColorDistance(PixelAt(Mean, 50, 50), 0xFF800080), 4) << std::hex << PixelAt(Mean, 50, 50);
    // Two distant points must match exactly: sampling so fine a gradient pixel by pixel could give
    // unrelated colours from row to row.
    EXPECT_EQ(PixelAt(Mean, 10, 90), PixelAt(Mean, 90, 10));

    // Clamped: red above the axis, blue below it.
    const QImage Step = FillRectWithBrush(*Linear(TGPRectF(0, 50, 80, 1e-30f), M::Vertical, TGPWrapMode::Clamp), 100, 100);
    // The axis starts at y = 50, so row 20 lies before it and takes the first colour, and row 80
    // lies past its end and takes the last. Both are 30 rows from the step, out of reach of its
    // smoothing.
    EXPECT_LE(ColorDistance(PixelAt(Step, 50, 20), Red), 2);
    EXPECT_LE(ColorDistance(PixelAt(Step, 50, 80), Blue), 2);
}
