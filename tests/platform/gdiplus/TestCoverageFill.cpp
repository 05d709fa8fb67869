#include "platform/gdiplus/CoverageFill.h"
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

} // namespace

// Filled straight into the image, the figures look as the painter fills
// them: each pixel within a few levels, under both rules, on both 32-bit
// formats, opaque and translucent, inside a clip rectangle.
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
    struct Case { Qt::FillRule Rule; QImage::Format Format; QColor Color; bool Clip; };
    const Case cases[] = {
        {Qt::WindingFill, QImage::Format_ARGB32_Premultiplied, QColor(16, 32, 64), false},
        {Qt::OddEvenFill, QImage::Format_ARGB32_Premultiplied, QColor(200, 100, 0, 140), false},
        {Qt::WindingFill, QImage::Format_RGB32, QColor(255, 128, 0, 200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Rule) * 10 + int(c.Format) * 100 + c.Clip);
        path.setFillRule(c.Rule);
        QImage painted(260, 160, c.Format), direct(260, 160, c.Format);
        painted.fill(QColor(230, 240, 250));
        direct.fill(QColor(230, 240, 250));
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path, c.Color);
        }
        {
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            if (c.Clip)
                p.setClipRect(QRectF(2.5, 1, 255, 158));
            QRect bounds;
            QImage* target = TCoverageFill::Target(p, bounds);
            ASSERT_EQ(target, &direct);
            TCoverageFill fill;
            ASSERT_TRUE(fill.Fill(*target, bounds, pointers, c.Rule, c.Color));
        }
        int worst = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x) {
                const QRgb a = painted.pixel(x, y), b = direct.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        EXPECT_LE(worst, 6);
    }
}

// Where the painter would draw otherwise (another format, a transform, a
// clip that is not a rectangle) or the figures reach past the image or the
// edge of the clip, nothing is filled directly.
TEST(CoverageFill, LeavesOtherCasesToThePainter)
{
    QPolygonF square(QRectF(10, 10, 20, 20));
    square.removeLast();
    QPolygonF edge(QRectF(-5, 10, 20, 20));
    edge.removeLast();
    QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QRect bounds;
    {
        QImage other(60, 40, QImage::Format_RGB888);
        QPainter p(&other);
        p.setRenderHint(QPainter::Antialiasing);
        EXPECT_EQ(TCoverageFill::Target(p, bounds), nullptr);
    }
    {
        QPainter p(&image);
        EXPECT_EQ(TCoverageFill::Target(p, bounds), nullptr); // without smoothing
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(1, 0);
        EXPECT_EQ(TCoverageFill::Target(p, bounds), nullptr);
        p.resetTransform();
        QPainterPath round;
        round.addEllipse(QRectF(0, 0, 50, 30));
        p.setClipPath(round);
        EXPECT_EQ(TCoverageFill::Target(p, bounds), nullptr);
        QPainterPath half; // three corners of a rectangle
        half.moveTo(0, 0);
        half.lineTo(50, 0);
        half.lineTo(50, 30);
        half.closeSubpath();
        p.setClipPath(half);
        EXPECT_EQ(TCoverageFill::Target(p, bounds), nullptr);
        p.setClipRect(QRectF(15.5, 0, 40, 40));
        ASSERT_EQ(TCoverageFill::Target(p, bounds), &image);
        TCoverageFill fill;
        EXPECT_FALSE(fill.Fill(image, bounds, {&square}, Qt::WindingFill, Qt::black)); // crosses the clip's edge
        p.setClipping(false);
        ASSERT_EQ(TCoverageFill::Target(p, bounds), &image);
        EXPECT_FALSE(fill.Fill(image, bounds, {&edge}, Qt::WindingFill, Qt::black)); // reaches past the image
        EXPECT_TRUE(fill.Fill(image, bounds, {&square}, Qt::WindingFill, Qt::black));
    }
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 20), qRgb(255, 255, 255));
}
