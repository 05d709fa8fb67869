/*
 * Checks line styles from their number to the drawn line. The first test fixes the dash and gap
 * tables, which DrawsAt samples to show that a style and its gap pattern complement each other.
 * Later tests follow the same numbers into TGPExtPen, the shared pen and the pen a TLineStyle
 * makes, so a changed table row shows up in several tests. The rest covers number conversions, the
 * streamed bytes of a record and the pixels of a dash sample.
 */
#include "common/StreamTestSupport.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/drawing/TLineStyle.h"
#include "foundation/stream/TypedStream.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

namespace {

// Whether a pattern (dash first) with that offset draws at position X
// (all in pen widths).
bool DrawsAt(const std::vector<float>& Pattern, float Offset, double X)
{
    const double Period = std::accumulate(Pattern.begin(), Pattern.end(), 0.0);
    // fmod keeps the sign of its first argument, so a negative position must be lifted into the
    // period below.
    double Phase = std::fmod(X + Offset, Period);
    if (Phase < 0)
        Phase += Period;
    // Walks the entries, taking each length off the phase; even entries are dashes. With {2, 1, 1,
    // 1} and 3.25 the phase becomes 1.25, then 0.25, which lies in entry 2, a dash.
    for (size_t i = 0; i < Pattern.size(); ++i) {
        if (Phase < Pattern[i])
            return i % 2 == 0;
        Phase -= Pattern[i];
    }
    return false;
}

} // namespace

TEST(LineStyles, DashAndGapTables)
{
    // The row index is the style number. Both tables hold 17 entries, so a larger LineStyleCount
    // needs new rows in each.
    const std::vector<std::vector<float>> Patterns{
        {}, {1, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}, {2, 1, 1, 1}, {2, 1, 1, 1, 1, 1},
        {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}, {5, 5}, {10, 10}, {15, 15}, {20, 20}, {25, 25}};
    const float Offsets[] = {0, 1, 1, 2, 3, 1, 2, 3, 1, 1, 1, 1, 5, 10, 15, 20, 25};
    for (int Style = 0; Style < LineStyleCount; ++Style) {
        SCOPED_TRACE(Style);
        EXPECT_EQ(LineStylePattern(Style), Patterns[size_t(Style)]);
        EXPECT_FLOAT_EQ(LineStyleGapOffset(Style), Offsets[Style]);
        // Style 0 has an empty pattern and so no period to sample.
        if (Style == 0)
            continue;
        // The gap pattern covers exactly the gaps: over two periods every
        // sample is drawn by exactly one of the two.
        const std::vector<float> Dashes = LineStylePattern(Style);
        const std::vector<float> Gaps = LineStyleGapPattern(Style);
        const double Period = std::accumulate(Dashes.begin(), Dashes.end(), 0.0);
        // Pattern edges lie on whole numbers, and samples at .25 and .75 never hit one, so
        // rounding cannot decide a result.
        for (double X = 0.25; X < 2 * Period; X += 0.5)
            EXPECT_NE(DrawsAt(Dashes, 0, X), DrawsAt(Gaps, LineStyleGapOffset(Style), X)) << X;
    }
    EXPECT_TRUE(LineStylePattern(17).empty());
}

TEST(LineStyles, ExtPenAppliesStyleAndGapMode)
{
    TGPExtPen Pen(aclBlack, 4);
    EXPECT_EQ(Pen.GetDashStyle(), TGPDashStyle::Solid);
    Pen.SetLineStyle(8);
    EXPECT_EQ(Pen.GetDashPattern(), (std::vector<float>{2, 1, 1, 1}));
    EXPECT_FLOAT_EQ(Pen.GetDashOffset(), 0);
    Pen.SetGapMode(true);
    // Style 8 leaves gaps at 2 to 3 and 4 to 5. Shifted by 1, this pattern draws exactly there.
    EXPECT_EQ(Pen.GetDashPattern(), (std::vector<float>{1, 2, 1, 1}));
    EXPECT_FLOAT_EQ(Pen.GetDashOffset(), 1);
    // Gap mode is still on here; style 0 stays solid regardless.
    Pen.SetLineStyle(0);
    EXPECT_EQ(Pen.GetDashStyle(), TGPDashStyle::Solid);

    PrepareSharedExtPen(0xFF112233, 3, 2.5f);
    EXPECT_EQ(SharedExtPen().GetColor(), 0xFF112233u);
    EXPECT_FLOAT_EQ(SharedExtPen().GetWidth(), 2.5f);
    EXPECT_EQ(SharedExtPen().GetDashPattern(), (std::vector<float>{2, 2}));
}

TEST(LineStyles, Conversions)
{
    // Pairs of old number and expected style; 5 and -1 fall back to 0.
    const int Old[][2] = {{0, 0}, {1, 5}, {2, 1}, {3, 10}, {4, 11}, {5, 0}, {-1, 0}};
    for (const auto& C : Old)
        EXPECT_EQ(ConvertOldLineStyle(C[0]), C[1]) << C[0];
    const int Pen[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 0}, {7, 0}};
    for (const auto& C : Pen)
        EXPECT_EQ(int(PenStyleToDashStyle(C[0])), C[1]) << C[0];
}

TEST(LineStyles, LineStyleRecordAndPen)
{
    const TLineStyle S(0xFF000000, 2.5f, 3, true);
    const QByteArray Bytes = WriteTyped([&](TWriter& W) { S.WriteTo(W); });
    // Boolean, Int64 colour (type and 8 bytes), Extended (type and 10
    // bytes), Integer of the smallest form (type and one byte).
    ASSERT_EQ(Bytes.size(), 1 + 9 + 11 + 2);
    // The boolean has no value byte: its type byte alone says true, so the colour starts at byte
    // 1.
    EXPECT_EQ(quint8(Bytes[0]), vaTrue);
    EXPECT_EQ(quint8(Bytes[1]), vaInt64);
    EXPECT_EQ(quint8(Bytes[10]), vaExtended);
    EXPECT_EQ(quint8(Bytes[21]), vaInt8);
    EXPECT_EQ(quint8(Bytes[22]), 3);
    std::unique_ptr<TLineStyle> Read;
    ReadTyped(Bytes, [&](TReader& R) { Read = TLineStyle::CreateFromReader(R); });
    EXPECT_EQ(*Read, S);

    const auto Pen = S.MakePen();
    EXPECT_EQ(Pen->GetColor(), 0xFF000000u);
    EXPECT_FLOAT_EQ(Pen->GetWidth(), 2.5f);
    EXPECT_EQ(Pen->GetLineStyle(), 3);
    // The pattern counts in pen widths, so the width of 2.5 leaves it at {2, 2}.
    EXPECT_EQ(Pen->GetDashPattern(), (std::vector<float>{2, 2}));
}

TEST(LineStyles, DashStyleSample)
{
    QImage Image(40, 12, QImage::Format_ARGB32_Premultiplied);
    // Starting from black proves that the white checked below was drawn.
    Image.fill(Qt::black);
    {
        QPainter Canvas(&Image);
        Canvas.setBrush(Qt::white);
        DrawDashStyleSample(Canvas, TGPDashStyle::Solid, QRect(0, 0, 40, 12), false);
    }
    // White background, a grey line through the middle from 2 to 37.
    EXPECT_EQ(Image.pixel(20, 1), qRgb(255, 255, 255));
    EXPECT_EQ(Image.pixel(20, 6), qRgb(128, 128, 128));
    // Columns 3 and 1 bracket the left end of the line.
    EXPECT_EQ(Image.pixel(3, 6), qRgb(128, 128, 128));
    EXPECT_EQ(Image.pixel(1, 6), qRgb(255, 255, 255));
    EXPECT_EQ(Image.pixel(38, 6), qRgb(255, 255, 255));
}
