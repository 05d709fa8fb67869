#include "platform/gdiplus/GPCourses.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"
#include <gtest/gtest.h>
#include <QImage>

// A course whose far end lies beyond what a float holds once mapped to the
// device (a damaged record) draws its visible part and nothing out of range.
TEST(GPCourses, CourseReachingBeyondFloatRangeDrawsItsNearPart)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TGPGraphics g(&image);
    g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    g.ScaleTransform(10, 10);
    TGPGraphicsPath path;
    path.AddLine(10.0f, 10.0f, 1e38f, 10.0f + 1e-3f);
    const TGPPen pen(0xFF000000u, 1);
    DrawCourse(g, pen, TGPSolidBrush(0xFF000000u), path, true);
    EXPECT_EQ(image.pixel(150, 100), qRgb(0, 0, 0));
}
