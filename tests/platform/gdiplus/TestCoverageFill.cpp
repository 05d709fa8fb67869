#include "platform/gdiplus/ClosedStroke.h"
#include "platform/gdiplus/CoverageFill.h"
#include "NotingSurface.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// Letter outlines and overlapping, self-crossing and nested figures, as
// device polygons.
std::vector<QPolygonF> Figures()
{
    TGPGraphicsPath letters;
    letters.AddString(QStringLiteral("Wüg&%"), TGPFontFamily(QStringLiteral("Arial")), FontStyleRegular, 55,
        TGPPointF(12.3f, 8.6f), nullptr);
    letters.AddPolygon(std::vector<TGPPointF>{{20, 90}, {120, 140}, {120, 90}, {20, 140}}); // crossing itself
    letters.AddEllipse(TGPRectF(140.4f, 85.2f, 60, 50));
    letters.AddEllipse(TGPRectF(160.7f, 95.1f, 20, 20));                                    // nested
    letters.AddRectangle(TGPRectF(150.5f, 100.25f, 70, 10.5f));                            // overlapping
    letters.Flatten(nullptr, 0.1f);
    std::vector<QPolygonF> figures;
    for (const QPolygonF& poly : letters.ToQPainterPath().toSubpathPolygons())
        figures.push_back(poly);
    return figures;
}

// Fills the figures into Painted through the painter and straight into
// Direct, both within Clip (none when null), and gives the largest
// difference of a channel between the two images.
int WorstAgainstThePainter(QImage& Painted, QImage& Direct, QPainterPath Path,
                           const std::vector<const QPolygonF*>& Figures, Qt::FillRule Rule, const QColor& Colour,
                           const QRectF& Clip)
{
    Path.setFillRule(Rule);
    {
        QPainter p(&Painted);
        p.setRenderHint(QPainter::Antialiasing);
        if (!Clip.isNull())
            p.setClipRect(Clip);
        p.fillPath(Path, Colour);
    }
    {
        QPainter p(&Direct);
        p.setRenderHint(QPainter::Antialiasing);
        if (!Clip.isNull())
            p.setClipRect(Clip);
        QRect bounds;
        bool cut = false;
        QImage* target = TCoverageFill::Target(p, bounds, cut);
        TCoverageFill fill;
        if (target != &Direct || !fill.Fill(*target, bounds, cut, Figures, Rule, Colour)) {
            ADD_FAILURE() << "not filled straight into the image";
            return 255;
        }
    }
    int worst = 0;
    for (int y = 0; y < Painted.height(); ++y)
        for (int x = 0; x < Painted.width(); ++x) {
            const QRgb a = Painted.pixel(x, y), b = Direct.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    return worst;
}

} // namespace

// Filled straight into the image, the figures look as the painter fills
// them over the same background: each pixel within a few levels, under
// both rules, on both 32-bit formats, opaque and translucent, inside a clip
// rectangle, cut by one on whole pixels and by the image's edge.
TEST(CoverageFill, FillsAsThePainterDoes)
{
    const std::vector<QPolygonF> figures = Figures();
    std::vector<const QPolygonF*> pointers;
    QPainterPath path;
    for (const QPolygonF& f : figures) {
        pointers.push_back(&f);
        path.addPolygon(f);
        path.closeSubpath();
    }
    struct Case { Qt::FillRule Rule; QImage::Format Format; QColor Color; QRectF Clip; int Width; };
    const Case cases[] = {
        {Qt::WindingFill, QImage::Format_ARGB32_Premultiplied, QColor(16, 32, 64), QRectF(), 260},
        {Qt::OddEvenFill, QImage::Format_ARGB32_Premultiplied, QColor(200, 100, 0, 140), QRectF(), 260},
        {Qt::WindingFill, QImage::Format_RGB32, QColor(255, 128, 0, 200), QRectF(2.5, 1, 255, 158), 260},
        // cut by a clip on whole pixels, and by the image's edge
        {Qt::WindingFill, QImage::Format_ARGB32_Premultiplied, QColor(16, 32, 64), QRectF(30, 20, 150, 100), 260},
        {Qt::OddEvenFill, QImage::Format_ARGB32_Premultiplied, QColor(16, 32, 64), QRectF(), 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.Rule) << " " << int(c.Format) << " clip " << c.Clip.x() << " width "
                                          << c.Width);
        QImage painted(c.Width, 160, c.Format), direct(c.Width, 160, c.Format);
        // a background whose neighbouring pixels differ, so that each
        // pixel's own colour must show through
        for (QImage* image : {&painted, &direct})
            for (int y = 0; y < image->height(); ++y)
                for (int x = 0; x < image->width(); ++x)
                    image->setPixel(x, y, qRgb(150 + (x * 37) % 100, 140 + (y * 23 + x * 11) % 110, 200 + (x * y) % 50));
        EXPECT_LE(WorstAgainstThePainter(painted, direct, path, pointers, c.Rule, c.Color, c.Clip), 6);
    }
}

// Where the painter would draw otherwise (another format, a transform, a
// clip that is not a rectangle) or the figures cross the smoothed edge of a
// clip, nothing is filled directly.
TEST(CoverageFill, LeavesOtherCasesToThePainter)
{
    QPolygonF square(QRectF(10, 10, 20, 20));
    square.removeLast();
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QRect bounds;
    bool cut = false;
    {
        QImage other(60, 40, QImage::Format_RGB888);
        QPainter p(&other);
        p.setRenderHint(QPainter::Antialiasing);
        EXPECT_EQ(TCoverageFill::Target(p, bounds, cut), nullptr);
    }
    {
        QPainter p(&image);
        EXPECT_EQ(TCoverageFill::Target(p, bounds, cut), nullptr); // without smoothing
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(1, 0);
        EXPECT_EQ(TCoverageFill::Target(p, bounds, cut), nullptr);
        p.resetTransform();
        QPainterPath round;
        round.addEllipse(QRectF(0, 0, 50, 30));
        p.setClipPath(round);
        EXPECT_EQ(TCoverageFill::Target(p, bounds, cut), nullptr);
        QPainterPath half; // three corners of a rectangle
        half.moveTo(0, 0);
        half.lineTo(50, 0);
        half.lineTo(50, 30);
        half.closeSubpath();
        p.setClipPath(half);
        EXPECT_EQ(TCoverageFill::Target(p, bounds, cut), nullptr);
        QPainterPath between; // a rectangle off whole pixels
        between.addRect(QRectF(15.5, 0, 40, 40));
        p.setClipPath(between);
        ASSERT_EQ(TCoverageFill::Target(p, bounds, cut), &image);
        TCoverageFill fill;
        EXPECT_FALSE(cut);
        EXPECT_FALSE(fill.Fill(image, bounds, cut, {&square}, Qt::WindingFill, Qt::black)); // crosses the clip's edge
        p.setClipping(false);
        ASSERT_EQ(TCoverageFill::Target(p, bounds, cut), &image);
        EXPECT_TRUE(cut);
        EXPECT_TRUE(fill.Fill(image, bounds, cut, {&square}, Qt::WindingFill, Qt::black));
    }
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 20), qRgb(255, 255, 255));
}

// Figures of an extent larger than the image, reaching far beyond it (the
// turned gaps and lines of a large table on a page), are filled in bands
// of rows, each cut to what can show: the image looks as the painter fills
// them, under both rules, with and without a clip rectangle.
TEST(CoverageFill, FillsFiguresReachingFarBeyondTheImageAsThePainterDoes)
{
    // Strips of a turned grid 4,000 pixels long over an image of 1,200 x
    // 1,000 pixels, and a turned square reaching beyond all its sides.
    QTransform turn;
    turn.translate(600, 500);
    turn.rotate(30);
    std::vector<QPolygonF> figures;
    for (int k = -10; k <= 10; ++k) {
        figures.push_back(turn.map(QPolygonF(QRectF(-2000, k * 190 + 0.3, 4000, 7.5))));
        figures.push_back(turn.map(QPolygonF(QRectF(k * 190 + 0.6, -2000, 4.25, 4000))));
    }
    figures.push_back(turn.map(QPolygonF(QRectF(-900.5, -900.5, 1801, 1801))));
    std::vector<const QPolygonF*> pointers;
    QPainterPath path;
    for (QPolygonF& f : figures) {
        f.removeLast();
        pointers.push_back(&f);
        path.addPolygon(f);
        path.closeSubpath();
    }
    struct Case { Qt::FillRule Rule; QRectF Clip; };
    for (const Case& c : {Case{Qt::OddEvenFill, QRectF()}, Case{Qt::WindingFill, QRectF(100, 60, 900, 800)}}) {
        SCOPED_TRACE(::testing::Message() << int(c.Rule) << " clip " << c.Clip.x());
        QImage painted(1200, 1000, QImage::Format_ARGB32_Premultiplied), direct = painted;
        painted.fill(qRgb(230, 240, 250));
        direct.fill(qRgb(230, 240, 250));
        EXPECT_LE(WorstAgainstThePainter(painted, direct, path, pointers, c.Rule, QColor(20, 90, 160, 220), c.Clip), 6);
    }
}

// Figures far off the image (beyond what a pixel index can hold) draw
// nothing there and leave the image as it is.
TEST(CoverageFill, IgnoresFiguresFarOffTheImage)
{
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRect bounds;
    bool cut = false;
    ASSERT_EQ(TCoverageFill::Target(p, bounds, cut), &image);
    ASSERT_TRUE(cut);
    TCoverageFill fill;
    for (const QPointF& at : {QPointF(1e12, 10), QPointF(10, 1e12), QPointF(-1e12, -1e12), QPointF(5e9, 5e9)}) {
        SCOPED_TRACE(::testing::Message() << at.x() << " " << at.y());
        QPolygonF far(QRectF(at, QSizeF(20.5, 20.5)));
        far.removeLast();
        EXPECT_TRUE(fill.Fill(image, bounds, cut, {&far}, Qt::WindingFill, Qt::black));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << " " << y;
}


// Thin rings around rays from a point of the surface out 3,000 pixels (the
// outlines of a pattern's rays over a field of metres: each a wedge and,
// turning the other way, the wedge a pixel inside it), filled through the
// painter under a clip: the painter is given them cut to what can show,
// and they look as they do filled whole.
TEST(CoverageFill, OutlinesFarBeyondTheSurfaceReachThePainterCutToIt)
{
    std::vector<QPolygonF> rings;
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    const QPointF from(150.3, 110.6);
    for (int k = 0; k < 12; ++k) {
        const double a = (k * 30 + 7) * M_PI / 180, b = a + 0.04;
        const auto at = [&](double Angle, double Length) {
            return from + QPointF(Length * std::cos(Angle), Length * std::sin(Angle));
        };
        rings.push_back(QPolygonF({from, at(a, 3000), at(b, 3000)}));
        rings.push_back(QPolygonF({at(a + 0.01, 40), at(b - 0.01, 2990), at(a + 0.01, 2990)}));
        for (size_t i = rings.size() - 2; i < rings.size(); ++i) {
            all.addPolygon(rings[i]);
            all.closeSubpath();
        }
    }
    QPainterPath clip;
    clip.addEllipse(QRectF(20.5, 10.5, 290, 215));
    const QBrush brush(QColor(20, 40, 120));
    TNotingSurface surface;
    {
        QPainter p(&surface);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(clip);
        FillPolygonGroups(p, brush, rings, 2, Qt::WindingFill);
    }
    ASSERT_FALSE(surface.Engine.Extents.empty());
    const QRectF shows(-3, -3, 326, 246);
    for (const QRectF& e : surface.Engine.Extents)
        EXPECT_TRUE(shows.contains(e)) << "the painter was given a figure of " << e.width() << " x " << e.height();
    QImage cut(320, 240, QImage::Format_ARGB32_Premultiplied), whole = cut;
    cut.fill(Qt::white);
    whole.fill(Qt::white);
    for (QImage* image : {&cut, &whole}) {
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(clip);
        if (image == &cut)
            FillPolygonGroups(p, brush, rings, 2, Qt::WindingFill);
        else
            p.fillPath(all, brush);
    }
    int worst = 0, inked = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const QRgb a = cut.pixel(x, y), b = whole.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            inked += qRed(b) < 128;
        }
    EXPECT_LE(worst, 4);
    EXPECT_GT(inked, 500);
}
