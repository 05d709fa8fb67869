// The corner sketches of the frame dialog: every kind comes up from the
// cell's bottom centre and leaves to its right centre, each kind looks
// different, the marked kinds fill their marks, other kinds draw nothing.
#include "document/FrameCornerSketches.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <set>

namespace {

QImage Sketch(int kind, int size = 32)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    DrawCornerSketch(p, QRect(0, 0, size - 1, size - 1), kind);
    return image;
}

bool Black(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

int BlackIn(const QImage& image, const QRect& rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += Black(image, x, y);
    return n;
}

} // namespace

TEST(FrameCornerSketches, EveryKindJoinsTheBottomToTheRightWithItsOwnFigure)
{
    std::set<QByteArray> looks;
    for (int kind = 0; kind <= 16; ++kind) {
        SCOPED_TRACE(kind);
        const QImage image = Sketch(kind);
        // The cell is 31 wide: the frame enters at (15, 31) and leaves at
        // (31, 15).
        EXPECT_TRUE(Black(image, 15, 30));
        EXPECT_TRUE(Black(image, 30, 15));
        // Nothing in the cell's far corner but for the kinds that reach it.
        if (kind < 11 || kind > 14) {
            EXPECT_EQ(BlackIn(image, QRect(0, 0, 8, 8)), 0);
        }
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            Sketch(kind, 64).scaled(192, 192).save(
                qEnvironmentVariable("MV_SCREENSHOT_DIR") + QStringLiteral("/corner-sketch-%1.png").arg(kind));
        looks.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(looks.size(), 17u);
    // Kind 0 turns at the centre; the marks of 8 and 9 are filled.
    EXPECT_TRUE(Black(Sketch(0), 15, 15));
    EXPECT_GT(BlackIn(Sketch(8), QRect(16, 16, 5, 5)), 20);
    EXPECT_GT(BlackIn(Sketch(9), QRect(17, 17, 5, 5)), 20);
    EXPECT_EQ(BlackIn(Sketch(3), QRect(16, 16, 5, 5)), 0);
    // Kind 12's circle keeps the brush inside.
    EXPECT_FALSE(Black(Sketch(12), 15, 15));
    // Unknown kinds draw nothing.
    for (int kind : {-1, 17, 255})
        EXPECT_EQ(BlackIn(Sketch(kind), QRect(0, 0, 32, 32)), 0) << kind;
}
