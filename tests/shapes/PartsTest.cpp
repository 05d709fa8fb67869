// Outline parts: geometry, scaling, copies and their records.
#include "ShapeTestSupport.h"
#include "shapes/TGPPolyBasisPart.h"

#include <cstring>

TEST(OutlineParts, OneControlPartWithoutControlIsStraight)
{
    // The missing control point becomes the middle of the chord: (0.1 + 0.9) / 2 = 0.5 and (0.2 +
    // 0.6) / 2 = 0.4.
    TGPPolyBezier3Part P({0.1f, 0.2f}, {0.9f, 0.6f}, nullptr);
    EXPECT_EQ(P.Kind(), pkBezier3);
    EXPECT_POINT_NEAR(P.ControlPoint, 0.5f, 0.4f, 1e-7f);
    TGPGraphicsPath Flat = P.Path();
    // Flattening replaces the curve by points that lie on it, so the loop tests the drawn shape
    // and not the control points.
    Flat.Flatten(nullptr, 0.001f);
    for (const TGPPointF& Q : Flat.GetPathPoints()) // every point on the chord y = 0.2 + (x - 0.1) / 2
        EXPECT_NEAR(Q.Y, 0.2f + (Q.X - 0.1f) / 2, 1e-6f);
}

TEST(OutlineParts, ScaledAndRectMappedPoints)
{
    TGPPolyLinePart L({0.5f, 1.0f}, {0.25f, 0.0f}, nullptr);
    TGPGraphicsPath Scaled;
    L.AddToPathScaled(Scaled, 32, 32);
    ASSERT_EQ(Scaled.GetPointCount(), 2);
    // Each coordinate is multiplied by its scale: 0.5 * 32 = 16 and 1.0 * 32 = 32.
    EXPECT_EQ(Scaled.GetPathPoints()[0], TGPPointF(16, 32));
    EXPECT_EQ(Scaled.GetPathPoints()[1], TGPPointF(8, 0));

    TGPGraphicsPath InRect;
    L.AddToPathInRect(InRect, TGPRectF(100, 50, 200, 40));
    // The size scales and the origin shifts: 100 + 0.5 * 200 = 200 and 50 + 1.0 * 40 = 90.
    EXPECT_EQ(InRect.GetPathPoints()[0], TGPPointF(200, 90));
    EXPECT_EQ(InRect.GetPathPoints()[1], TGPPointF(150, 50));
}

TEST(OutlineParts, CurveCopyOwnsItsPointsAndShortCurveAddsNothing)
{
    TGPPolyCurvePart C(nullptr);
    C.Points = {{0, 0}, {0.5f, 0.2f}, {1, 0}};
    // Start and end are separate fields from the point list, so the test sets them to match it.
    C.StartPoint = C.Points.front();
    C.EndPoint = C.Points.back();
    C.UpdatePath();
    auto Copy = C.CreateCopy(nullptr);
    // CreateCopy returns the base type. The cast shows that the copy is a curve again and gives
    // access to its points.
    auto* CopyCurve = dynamic_cast<TGPPolyCurvePart*>(Copy.get());
    ASSERT_NE(CopyCurve, nullptr);
    CopyCurve->Points[1] = TGPPointF(0.5f, 0.9f);
    EXPECT_EQ(C.Points[1], TGPPointF(0.5f, 0.2f));

    TGPPolyCurvePart Short(nullptr);
    // One point spans no curve, so both the part's own path and a path it is added to stay empty.
    Short.Points = {{0.3f, 0.3f}};
    Short.UpdatePath();
    EXPECT_EQ(Short.Path().GetPointCount(), 0);
    TGPGraphicsPath P;
    Short.AddToPathScaled(P, 10, 10);
    EXPECT_EQ(P.GetPointCount(), 0);
}

// Every kind written and read back gives the same kind and points, bit for bit.
TEST(OutlineParts, RecordsRoundTripBitForBit)
{
    // Values that a decimal conversion would not keep exactly.
    const TGPPointF A(0.1f, 1.0f / 3), B(-2.5e-8f, 123456.7f), C(0.552284f, 0.776142f), D(1e30f, -0.0f);
    std::vector<std::unique_ptr<TGPPolyBasisPart>> Parts;
    Parts.push_back(std::make_unique<TGPPolyLinePart>(A, B, nullptr));
    Parts.push_back(std::make_unique<TGPPolyBezier3Part>(A, C, B, nullptr));
    Parts.push_back(std::make_unique<TGPPolyBezier4Part>(A, C, D, B, nullptr));
    auto Curve = std::make_unique<TGPPolyCurvePart>(nullptr);
    Curve->Points = {A, C, D, B};
    Curve->StartPoint = A;
    Curve->EndPoint = B;
    Parts.push_back(std::move(Curve));

    for (const auto& P : Parts) {
        const QByteArray Bytes = WriteRecord([&](TWriter& W) { P->WriteTo(W); });
        std::unique_ptr<TGPPolyBasisPart> Back;
        ReadRecord(Bytes, [&](TReader& R) {
            // WriteTo puts the kind first, and the caller has to read it before CreateFromReader,
            // which expects the reader to stand behind it.
            const quint8 Kind = quint8(R.ReadInteger());
            Back = TGPPolyBasisPart::CreateFromReader(Kind, R, nullptr);
        });
        ASSERT_EQ(Back->Kind(), P->Kind());
        const QByteArray Again = WriteRecord([&](TWriter& W) { Back->WriteTo(W); });
        EXPECT_EQ(Again, Bytes) << "kind " << int(P->Kind());
        // Compares bits because == would take -0.0 and 0.0 as equal.
        EXPECT_TRUE(SameBits(Back->StartPoint.Y, P->StartPoint.Y));
        EXPECT_TRUE(SameBits(Back->EndPoint.X, P->EndPoint.X));
    }
}

TEST(OutlineParts, DamagedRecordsRaise)
{
    // An unknown kind cannot be skipped: the record gives no length.
    const QByteArray Some = WriteRecord([](TWriter& W) {
        W.WriteFloat(0);
        W.WriteFloat(0);
        W.WriteFloat(1);
        W.WriteFloat(1);
    });
    // The check sits inside the callback, so the exception is caught there and does not pass
    // through ReadRecord.
    ReadRecord(Some, [](TReader& R) { EXPECT_THROW(TGPPolyBasisPart::CreateFromReader(7, R, nullptr), EShapeReadError); });
    // A curve whose point count is negative, and one whose count exceeds the data.
    for (qint32 Count : {-1, 1000000000}) {
        const QByteArray Curve = WriteRecord([&](TWriter& W) {
            // The start and end points come before the count. Only one float follows it, far too
            // little for 1,000,000,000 points.
            for (int i = 0; i < 4; ++i)
                W.WriteFloat(0.5);
            W.WriteInteger(Count);
            W.WriteFloat(0.5);
        });
        ReadRecord(Curve, [](TReader& R) { EXPECT_THROW(TGPPolyBasisPart::CreateFromReader(pkCurve, R, nullptr), Exception); });
    }
}
