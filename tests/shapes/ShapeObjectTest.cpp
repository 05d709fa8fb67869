// The shape object: types, adjust values, the text rectangle and its
// editing on the page, copies and records.
#include "ShapeTestSupport.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QImage>
#include <cmath>
#include <limits>

TEST(ShapeObject, CreateWithTypeTakesTheOutlinesTextRectangle)
{
    for (int Type : {1, 2, 12, 19, 22}) {
        auto S = Shape(Type);
        ASSERT_EQ(S->Outlines.Count(), 1);
        EXPECT_EQ(S->ShapeType(), Type);
        // The default is 20 in the object's units, which reaches an outline as 0.2.
        EXPECT_EQ(S->CommonAdjust(), 20.0f);
        EXPECT_EQ(S->Adjust3(), 20.0f);
        EXPECT_TRUE(S->SameValues());
        EXPECT_TRUE(S->DefaultTextRect());
        // With DefaultTextRect true, the object's rectangle is the one its outline calculated.
        EXPECT_EQ(S->TextRect, S->Outlines.Items(0)->TextRect);
        EXPECT_EQ(S->ActiveOutline(), S->Outlines.Items(0));
    }
}

TEST(ShapeObject, SetShapeTypeOnAShapeWithOutlinesCombines)
{
    auto S = Shape(19);
    // On an object that already has an outline this adds one instead of replacing it. The result
    // no longer matches a single type, so the number becomes 0, and the outline added last is the
    // active one.
    S->SetShapeType(2);
    EXPECT_EQ(S->Outlines.Count(), 2);
    EXPECT_EQ(S->ShapeType(), 0);
    EXPECT_EQ(S->ActiveOutline(), S->Outlines.Items(1));
    // 0 and 412 on an empty object build the unit square and keep the number.
    for (int Type : {0, 412}) {
        // The object must be empty here; with an outline present the same call would combine, and
        // the type would be 0 in both rounds.
        TGPExtPolygons E;
        E.SetShapeType(Type);
        EXPECT_EQ(E.ShapeType(), Type);
        ASSERT_EQ(E.Outlines.Count(), 1);
        EXPECT_EQ(E.Outlines.Items(0)->Bounds(), TGPRectF(0, 0, 1, 1));
    }
}

// A compound shape starts with the zero text rectangle of its first
// outline, and its outlines carry no text edges, whether its builder is a
// row of the catalogue or not there yet.
TEST(ShapeObject, CompoundShapesStartWithTheZeroTextRectangle)
{
    EnsureCatalogue();
    {
        // Held in a block of its own so that it is gone before the loop below asks
        // FindCompoundBuilder about each number.
        const TScopedUnitSquareCompound Square(126);
        EXPECT_EQ(Shape(126)->TextRect, TGPRectF());
    }
    for (int Type = 1; Type <= ShapeTypeCount; ++Type) {
        // Leaves only compound numbers that have no builder yet; ordinary types and finished
        // compounds are passed over.
        if (!IsCompoundShapeType(Type) || FindCompoundBuilder(Type))
            continue;
        auto S = Shape(Type);
        EXPECT_EQ(S->TextRect, TGPRectF()) << Type;
        ASSERT_EQ(S->Outlines.Count(), 1) << Type;
        const TGPExtPolygon& O = *S->Outlines.Items(0);
        EXPECT_EQ(O.WarpKind, wkNone) << Type;
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty())
            << Type;
        EXPECT_FALSE(S->CanWarpText()) << Type;
    }
}

TEST(ShapeObject, AdjustLayoutsAndWarpOffer)
{
    const std::pair<int, int> Layouts[] = {{1, 0}, {2, 7}, {3, 4}, {4, 5}, {5, 7}, {6, 2}, {7, 3},
                                           {8, 6}, {9, 2}, {10, 3}, {11, 6}, {12, 0}, {338, 0}};
    for (auto [Type, Layout] : Layouts)
        EXPECT_EQ(TGPExtPolygons::GetAdjustLayout(Type), Layout) << Type;
    EXPECT_FALSE(Shape(1)->CanWarpText());
    EXPECT_TRUE(Shape(19)->CanWarpText());
    auto Compound = Shape(338);
    // Sets a warp kind by hand, so that the refusal can only come from the compound number and not
    // from an outline without warp.
    Compound->Outlines.Items(0)->WarpKind = wkTopBottom;
    EXPECT_FALSE(Compound->CanWarpText());
    EXPECT_FALSE(TGPExtPolygons().CanWarpText());
    EXPECT_TRUE(TGPExtPolygons::GetShapeTypeName(19).isEmpty());
}

TEST(ShapeObject, AdjustSettersActOnlyOnChangesAndTheirMode)
{
    auto S = Shape(2);
    TGPExtPolygon* O = S->ActiveOutline();
    // Same values set: a separate value is stored but the outline stays.
    S->SetAdjustValue2(60);
    EXPECT_EQ(S->Adjust2(), 60.0f);
    EXPECT_FLOAT_EQ(O->Adjust2, 0.2f);
    // Leaving same values applies the separate values.
    S->SetSameValues(false);
    EXPECT_FLOAT_EQ(O->Adjust2, 0.6f);
    EXPECT_EQ(O->Parts.Items(0)->EndPoint, TGPPointF(0.7f, 0));
    // The unchanged value rebuilds nothing: a part moved by hand stays moved.
    O->Parts.Items(4)->EndPoint = TGPPointF(0.3f, 1);
    S->SetAdjustValue2(60);
    EXPECT_EQ(O->Parts.Items(4)->EndPoint, TGPPointF(0.3f, 1));
    // A real change rebuilds all parts, also those that the second value does not shape. The
    // marked point returns to x = 0.1, half of the 0.2 that the other values still give.
    S->SetAdjustValue2(40);
    EXPECT_EQ(O->Parts.Items(4)->EndPoint, TGPPointF(0.1f, 1));
    // Back in common mode the outline takes 20 again, whatever the separate values hold.
    S->SetSameValues(true);
    EXPECT_FLOAT_EQ(O->Adjust2, 0.2f);
}

TEST(ShapeObject, TextRectangleOperations)
{
    auto S = Shape(12); // standard rectangle (0.25, 0.25, 0.5, 0.5)
    S->TextRect = TGPRectF(0.1f, 0.2f, 0.2f, 0.3f);
    // Keeps the size and centres both ways: (1 - 0.2) / 2 = 0.4 and (1 - 0.3) / 2 = 0.35.
    S->CenterTextRect();
    EXPECT_EQ(S->TextRect, TGPRectF(0.4f, 0.35f, 0.2f, 0.3f));
    EXPECT_FALSE(S->DefaultTextRect());
    // Only the left edge moves, to the standard 0.25. The right edge stays at 0.4 + 0.2 = 0.6, so
    // the width grows to 0.35.
    S->SnapTextRectLeft();
    EXPECT_FLOAT_EQ(S->TextRect.X, 0.25f);
    EXPECT_FLOAT_EQ(S->TextRect.GetRight(), 0.6f);
    // The standard bottom is 0.25 + 0.5 = 0.75.
    S->SnapTextRectBottom();
    EXPECT_FLOAT_EQ(S->TextRect.GetBottom(), 0.75f);
    S->SetTextRectToField();
    EXPECT_EQ(S->TextRect, TGPRectF(0, 0, 1, 1));
    S->ResetTextRect();
    EXPECT_EQ(S->TextRect, TGPRectF(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_TRUE(S->DefaultTextRect());
    // The rectangle is a fraction of the field: 100 + 0.25 * 400 = 200, 200 + 0.25 * 80 = 220, and
    // half of each side for the size.
    EXPECT_EQ(S->GetTextRectInField(TGPRectF(100, 200, 400, 80)), TGPRectF(200, 220, 200, 40));
    // Without outlines the standard rectangle is the zero rectangle.
    TGPExtPolygons Empty;
    Empty.ResetTextRect();
    EXPECT_EQ(Empty.TextRect, TGPRectF());
}

TEST(ShapeObject, TextRectangleEdgesOnThePage)
{
    // With 100 units to a side, one page unit is 0.01 of the rectangle's scale, and page 120
    // stands for 0.2.
    const TGPRectF Field(100, 100, 100, 100);
    struct TCase
    {
        const char* Name;
        TGPRectF Start;
        float HitX, HitY;
        // The edges are numbered 1 left, 2 top, 3 right, 4 bottom.
        int Edge;
        float DragX, DragY;
        TGPRectF Expected;
    };
    // An edge moves to the dragged position within limits, and the opposite edge stays put.
    // Dragging the right edge to 197 would leave a width of 0.02, so the minimum 0.1 applies. The
    // left edge dragged to 190 would be at 0.9, but stops at 0.6, that is 0.1 before the right
    // edge at 0.7. Dragged to 50 it would be at -0.5 and stops at 0. The bottom dragged to 250
    // stops at 1, giving height 0.8.
    const TCase Cases[] = {
        {"right edge to its minimum", {0.95f, 0.2f, 0.05f, 0.5f}, 200, 150, 3, 197, 150, {0.95f, 0.2f, 0.1f, 0.5f}},
        {"left edge stops before the right", {0.2f, 0.2f, 0.5f, 0.5f}, 120, 150, 1, 190, 150, {0.6f, 0.2f, 0.1f, 0.5f}},
        {"left edge not below 0", {0.2f, 0.2f, 0.5f, 0.5f}, 121, 150, 1, 50, 150, {0, 0.2f, 0.7f, 0.5f}},
        {"top edge", {0.2f, 0.2f, 0.5f, 0.5f}, 150, 118, 2, 150, 130, {0.2f, 0.3f, 0.5f, 0.4f}},
        {"bottom edge beyond the field", {0.2f, 0.2f, 0.5f, 0.5f}, 150, 172, 4, 150, 250, {0.2f, 0.2f, 0.5f, 0.8f}},
        // A corner: the later (top/bottom) test wins.
        {"corner picks the top", {0.2f, 0.2f, 0.5f, 0.5f}, 120, 120, 2, 150, 140, {0.2f, 0.4f, 0.5f, 0.3f}},
    };
    for (const TCase& C : Cases) {
        auto S = Shape(1);
        S->TextRect = C.Start;
        // The hit test works on the page frame, which follows from the rectangle and the field, so
        // it has to be set after TextRect and before the test.
        S->SetTextRectFrame(Field);
        // A hit also records the edge that DragTextRectEdge moves afterwards. An ASSERT, because a
        // drag without an edge would tell nothing.
        ASSERT_TRUE(S->HitTestTextRectEdge(C.HitX, C.HitY)) << C.Name;
        EXPECT_EQ(S->DragEdge(), C.Edge) << C.Name;
        S->DragTextRectEdge(Field, C.DragX, C.DragY);
        EXPECT_NEAR(S->TextRect.X, C.Expected.X, 1e-5f) << C.Name;
        EXPECT_NEAR(S->TextRect.Y, C.Expected.Y, 1e-5f) << C.Name;
        EXPECT_NEAR(S->TextRect.Width, C.Expected.Width, 1e-5f) << C.Name;
        EXPECT_NEAR(S->TextRect.Height, C.Expected.Height, 1e-5f) << C.Name;
        EXPECT_FALSE(S->DefaultTextRect());
    }
    auto S = Shape(1);
    S->TextRect = TGPRectF(0.2f, 0.2f, 0.5f, 0.5f);
    S->SetTextRectFrame(Field);
    EXPECT_EQ(S->GetTextRectCursor(170, 150), crHSplit);
    // The bottom edge lies at 170. One unit beside it still counts as a hit, as do the two units
    // in the cases above.
    EXPECT_EQ(S->GetTextRectCursor(150, 171), crVSplit);
    EXPECT_EQ(S->GetTextRectCursor(150, 150), 0);
    EXPECT_FALSE(S->HitTestTextRectEdge(150, 150));
    // The hit test before found no edge, so the drag has nothing to move and the rectangle stays.
    S->DragTextRectEdge(Field, 110, 110);
    EXPECT_EQ(S->TextRect, TGPRectF(0.2f, 0.2f, 0.5f, 0.5f));
}

TEST(ShapeObject, RecordRoundTripBitForBit)
{
    auto S = Shape(2);
    S->SetSameValues(false);
    // Neither 33.3 nor 1/3 is exact in binary, so any detour through text or rounding would change
    // the bytes.
    S->SetAdjustValue1(33.3f);
    S->SetCommonAdjustValue(1.0f / 3);
    S->SetShapeType(19); // combined: two outlines, type 0
    S->TextRect = TGPRectF(0.1f, 0.2f, 0.7f, 1.0f / 7);
    const QByteArray Bytes = WriteRecord([&](TWriter& W) { S->WriteTo(W); });
    TGPExtPolygons Back;
    ReadRecord(Bytes, [&](TReader& R) { Back.ReadFrom(R); });
    EXPECT_EQ(WriteRecord([&](TWriter& W) { Back.WriteTo(W); }), Bytes);
    EXPECT_EQ(Back.Outlines.Count(), 2);
    // After reading, the first outline is active, although in the source it was the one added
    // last.
    EXPECT_EQ(Back.ActiveOutline(), Back.Outlines.Items(0));
    EXPECT_TRUE(SameBits(Back.TextRect.Height, 1.0f / 7));
    EXPECT_FALSE(Back.SameValues());

    // An empty object writes count 0 and reads back empty.
    TGPExtPolygons Empty;
    const QByteArray EmptyBytes = WriteRecord([&](TWriter& W) { Empty.WriteTo(W); });
    TGPExtPolygons EmptyBack;
    ReadRecord(EmptyBytes, [&](TReader& R) { EmptyBack.ReadFrom(R); });
    EXPECT_EQ(EmptyBack.Outlines.Count(), 0);
    EXPECT_EQ(EmptyBack.ActiveOutline(), nullptr);
    EXPECT_FALSE(EmptyBack.CanWarpText());
}

TEST(ShapeObject, ReadShapeStillRebuildsOnAdjustChange)
{
    auto S = Shape(2);
    const QByteArray Bytes = WriteRecord([&](TWriter& W) { S->WriteTo(W); });
    TGPExtPolygons Back;
    ReadRecord(Bytes, [&](TReader& R) { Back.ReadFrom(R); });
    Back.SetSameValues(false);
    // The outline record brings no adjust values back, so the rebuild must take all of them from
    // the shape object. The first value gives 0.6 / 2 = 0.3 at both ends of its corner. The second
    // is still 20, which puts the start of part 2 at y = 0.2 / 2 = 0.1.
    Back.SetAdjustValue1(60);
    const TGPExtPolygon* O = Back.Outlines.Items(0);
    EXPECT_EQ(O->Parts.Items(0)->StartPoint, TGPPointF(0.3f, 0));
    EXPECT_EQ(O->Parts.Items(6)->EndPoint, TGPPointF(0, 0.3f));
    EXPECT_EQ(O->Parts.Items(2)->StartPoint, TGPPointF(1, 0.1f));
}

TEST(ShapeObject, AssignCopiesTheWholeObject)
{
    auto S = Shape(20);
    S->SetCommonAdjustValue(35);
    TGPExtPolygons Copy;
    Copy.Assign(*S);
    EXPECT_EQ(Copy.ShapeType(), 20);
    EXPECT_EQ(Copy.CommonAdjust(), 35.0f);
    EXPECT_EQ(Copy.Outlines.Count(), 1);
    // The active outline must be the copy's own; a pointer taken over from the source would dangle
    // once the source is gone.
    EXPECT_EQ(Copy.ActiveOutline(), Copy.Outlines.Items(0));
    EXPECT_EQ(Copy.Outlines.Items(0)->Owner(), &Copy);
    EXPECT_EQ(Copy.Outlines.Items(0)->Path().GetPathPoints(), S->Outlines.Items(0)->Path().GetPathPoints());
}

TEST(ShapeObject, OutlinePathInAFieldRectangle)
{
    auto S = Shape(12);
    S->SetShapeType(1);
    TGPGraphicsPath P;
    S->BuildOutlinePath(P, TGPRectF(10, 20, 100, 50));
    // One figure for each of the two outlines, the diamond of type 12 first and then the square.
    EXPECT_EQ(P.GetFigureCount(), 2);
    const TGPRectF B = P.GetBounds();
    EXPECT_EQ(B, TGPRectF(10, 20, 100, 50));
    // Mapped into the field: 10 + 0.5 * 100 = 60 and 20 + 1 * 50 = 70.
    EXPECT_EQ(P.GetPathPoints().front(), TGPPointF(60, 70)); // the diamond's first corner (0.5, 1)
}

// Damaged copies of a valid record either read or raise; what was read can
// be used without harm.
TEST(ShapeObject, DamagedRecordsNeverCrash)
{
    auto S = Shape(20);
    S->SetShapeType(8);
    const QByteArray Good = WriteRecord([&](TWriter& W) { S->WriteTo(W); });
    // A fixed start value makes every run damage the same bytes, so a failure can be repeated.
    quint32 Seed = 12345;
    // A linear congruential generator; the unsigned multiplication wraps at 32 bits, which is its
    // modulus.
    auto Next = [&Seed]() { return Seed = Seed * 1664525u + 1013904223u; };
    for (int Round = 0; Round < 1500; ++Round) {
        QByteArray Bad = Good;
        // Overwrites one to four bytes. Positions may repeat, and a new byte may equal the old
        // one, so some rounds change less or nothing.
        for (int k = 0, n = 1 + int(Next() % 4); k < n; ++k)
            Bad[qsizetype(Next() % quint32(Bad.size()))] = char(Next() >> 24);
        // Every second round also cuts the record, to a length from 0 up to one byte less than the
        // whole.
        if (Round % 2)
            Bad.truncate(qsizetype(Next() % quint32(Bad.size())));
        TGPExtPolygons Back;
        // Gives the object a known state, so that a failed read that had already altered something
        // would show.
        Back.SetShapeType(19);
        try {
            ReadRecord(Bad, [&](TReader& R) { Back.ReadFrom(R); });
        } catch (const Exception&) {
            // A record that cannot be read changes nothing.
            ASSERT_EQ(Back.ShapeType(), 19);
            ASSERT_EQ(Back.Outlines.Count(), 1);
            ASSERT_EQ(Back.ActiveOutline(), Back.Outlines.Items(0));
            continue;
        }
        TGPGraphicsPath Text;
        Text.AddRectangle(TGPRectF(20, 20, 60, 30));
        TGPGraphicsPath Warped;
        // From here on the read values are put to work: warping, the text rectangle from the
        // stored edge lists, a rebuild and a drawing. The results do not matter, only that each
        // call returns.
        Back.WarpTextPath(TGPRectF(0, 0, 200, 100), Text, Warped);
        for (TGPExtPolygon* O : Back.Outlines)
            O->CalcTextRect();
        // A separate adjust value reaches the outline only with this switched off, so it has to
        // come before the change of the third value.
        Back.SetSameValues(false);
        Back.SetAdjustValue3(55);
        Back.CreatePreviewBitmap(8, 8, 0xFF000000u);
    }
}

TEST(ShapeObject, WidenedContoursGrowAndShrinkTheOutline)
{
    const TGPRectF Rect(0, 0, 100, 100);
    // An ordinary type, and a compound number, whose contours are widened
    // outline by outline.
    EnsureCatalogue();
    // Lives to the end of the test, since both the shape and its contours are made while the loop
    // runs.
    const TScopedUnitSquareCompound Square(338);
    for (int Type : {1, 338}) {
        auto S = Shape(Type);
        TGPGraphicsPath Path;
        S->BuildOutlinePath(Path, Rect);
        TGPGraphicsPath First, Second;
        // A width of 10 spreads 5 to each side of the line. The outer contour therefore runs from
        // -5 to 105 and the inner one from 5 to 95.
        S->GetFirstWidenedContour(Path, First, 10, Rect);
        S->GetSecondWidenedContour(Path, Second, 10, Rect);
        const TGPRectF A = First.GetBounds(), B = Second.GetBounds();
        EXPECT_NEAR(A.X, -5, 0.3f) << Type;
        EXPECT_NEAR(A.GetRight(), 105, 0.3f) << Type;
        EXPECT_NEAR(B.X, 5, 0.3f) << Type;
        EXPECT_NEAR(B.GetBottom(), 95, 0.3f) << Type;
        EXPECT_TRUE(Second.IsVisible(50, 50)) << Type;
        // Two units inside the original square, but outside the inner contour, which begins at 5.
        EXPECT_FALSE(Second.IsVisible(2, 50)) << Type;
    }
}

TEST(ShapeObject, TextRectFrameIsDrawnInRed)
{
    auto S = Shape(12);
    QImage Img(100, 100, QImage::Format_RGB32);
    Img.fill(Qt::white);
    {
        // The block ends the drawing object before the pixels are read.
        TGPGraphics G(&Img);
        S->DrawTextRectFrame(G, TGPRectF(0, 0, 100, 100));
    }
    // Drawing also stores the frame on the page, 0.25 * 100 = 25. That is why the hit test at the
    // end works without a call of SetTextRectFrame.
    EXPECT_EQ(S->TextRectFrame(), TGPRectF(25, 25, 50, 50));
    EXPECT_EQ(qRed(Img.pixel(50, 25)), 255);
    // The white ground has full red as well, so only the lower green tells the line from it. The
    // limit of 128 leaves room for a line blended with the white.
    EXPECT_LT(qGreen(Img.pixel(50, 25)), 128);
    EXPECT_EQ(Img.pixel(50, 50), 0xFFFFFFFFu);
    EXPECT_TRUE(S->HitTestTextRectEdge(50, 26));
}

namespace {

// The head of a shape record up to its outline count, with the given
// common adjust value and third adjust value.
void WriteShapeHead(TWriter& W, double Common, double Adjust3, int Outlines)
{
    W.WriteInteger(1);
    W.WriteFloat(Common);
    for (double A : {20.0, 20.0, Adjust3, 20.0})
        W.WriteFloat(A);
    W.WriteBoolean(true);
    for (float V : {0.0f, 0.0f, 1.0f, 1.0f})
        W.WriteFloat(V);
    W.WriteBoolean(true);
    W.WriteInteger(Outlines);
}

// The head of an outline record up to its part count, with a top edge list
// of the given length (entries 0).
void WriteOutlineHead(TWriter& W, int TopEdge, int Parts)
{
    for (int i = 0; i < 5; ++i)
        W.WriteFloat(0);
    W.WriteInteger(0);
    // The list length comes before its entries. The other three lists are empty and consist of a 0
    // only.
    W.WriteInteger(TopEdge);
    for (int i = 0; i < TopEdge; ++i)
        W.WriteInteger(0);
    for (int i = 0; i < 3; ++i)
        W.WriteInteger(0);
    W.WriteInteger(Parts);
}

void WriteLineParts(TWriter& W, int Count)
{
    for (int i = 0; i < Count; ++i) {
        W.WriteInteger(pkLine);
        for (float V : {float(i) / float(Count), 0.0f, float(i + 1) / float(Count), 0.5f})
            W.WriteFloat(V);
    }
}

} // namespace

// Shape records are bounded: counts beyond the bounds are refused as soon
// as they are read (the 100,000-part record below holds no parts at all, so
// only its count can refuse it), the bound holds for all outlines together,
// and adjust values that are not finite numbers are refused. A refused
// record leaves the object as it was; every catalogue shape and the largest
// accepted record read back.
TEST(ShapeObject, RecordsBeyondTheBoundsAreRefusedAtOnce)
{
    struct TCase
    {
        const char* Label;
        std::function<void(TWriter&)> Write;
        const char* Fault; // empty: the record reads
    };
    constexpr double Inf = std::numeric_limits<double>::infinity();
    const TCase Cases[] = {
        {"100,000 parts", [](TWriter& W) { WriteShapeHead(W, 20, 20, 1); WriteOutlineHead(W, 0, 100000); },
         "Zu viele Konturteile (100000)"},
        {"100,000 outlines", [](TWriter& W) { WriteShapeHead(W, 20, 20, 100000); }, "Anzahl 100000 von Konturen"},
        {"65 outlines", [](TWriter& W) { WriteShapeHead(W, 20, 20, MaxStoredShapeOutlines + 1); },
         "von Konturen"},
        {"100,000 edge entries", [](TWriter& W) { WriteShapeHead(W, 20, 20, 1); WriteOutlineHead(W, 100000, 4); },
         "Anzahl 100000 in einer Textkante"},
        {"parts of two outlines together",
         [](TWriter& W) {
             WriteShapeHead(W, 20, 20, 2);
             // One such outline stays within the bound, and two exceed it: for a bound of 10, Half
             // is 6 and together they are 12. The second needs only its head, because its count
             // already brings the refusal.
             const int Half = MaxStoredShapeParts / 2 + 1;
             WriteOutlineHead(W, 0, Half);
             WriteLineParts(W, Half);
             WriteOutlineHead(W, 0, Half);
         },
         "Zu viele Konturteile"},
        {"a curve of 100,000 points",
         [](TWriter& W) {
             WriteShapeHead(W, 20, 20, 1);
             WriteOutlineHead(W, 0, 1);
             W.WriteInteger(pkCurve);
             for (int i = 0; i < 4; ++i)
                 W.WriteFloat(0);
             W.WriteInteger(100000);
         },
         "Punktzahl 100000"},
        {"curve points count with the parts",
         [](TWriter& W) {
             WriteShapeHead(W, 20, 20, 1);
             WriteOutlineHead(W, 0, 2);
             WriteLineParts(W, 1);
             W.WriteInteger(pkCurve);
             for (int i = 0; i < 4; ++i)
                 W.WriteFloat(0);
             // The curve alone is exactly at the bound; the line before it makes the sum one too
             // many. All points are written, so a lack of data cannot be the reason for the
             // refusal.
             W.WriteInteger(MaxStoredShapeParts);
             for (int i = 0; i < MaxStoredShapeParts; ++i) {
                 W.WriteFloat(float(i) / MaxStoredShapeParts);
                 W.WriteFloat(0.5f);
             }
         },
         "Zu viele Konturteile"},
        {"NaN common value", [](TWriter& W) { WriteShapeHead(W, std::nan(""), 20, 0); }, "Anpassungswert"},
        {"infinite adjust value", [](TWriter& W) { WriteShapeHead(W, 20, -Inf, 0); }, "Anpassungswert"},
        {"1e308 adjust value", [](TWriter& W) { WriteShapeHead(W, 20, 1e308, 0); }, "Anpassungswert"},
        {"the largest accepted record",
         [](TWriter& W) {
             // Exactly at the bound, the counterpart to the refused cases: it shows that the limit
             // itself is still allowed.
             WriteShapeHead(W, 20, 20, 1);
             WriteOutlineHead(W, 0, MaxStoredShapeParts);
             WriteLineParts(W, MaxStoredShapeParts);
         },
         ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Label);
        const QByteArray Bytes = WriteRecord(C.Write);
        // Starts as type 19 with one outline, while the records say type 1, so a read that stopped
        // halfway would be noticed in the handler.
        auto Back = Shape(19);
        try {
            ReadRecord(Bytes, [&](TReader& R) { Back->ReadFrom(R); });
            // Reached only when the record was read, so a case with an expected fault fails here.
            EXPECT_EQ(*C.Fault, '\0');
            EXPECT_EQ(Back->Outlines.Items(0)->Parts.Count(), MaxStoredShapeParts);
        } catch (const EShapeReadError& E) {
            // The first test is needed because every message contains the empty string. Without
            // it, a refusal of the largest accepted record would pass.
            EXPECT_TRUE(*C.Fault && E.Message().contains(QString::fromUtf8(C.Fault))) << E.Message().toStdString();
            EXPECT_EQ(Back->ShapeType(), 19);
            EXPECT_EQ(Back->Outlines.Count(), 1);
        }
    }
    // Every catalogue shape is accepted.
    for (int Type = 1; Type <= ShapeTypeCount; ++Type) {
        // Guards the bounds from the other side: a catalogue shape that outgrew them would be
        // written but raise when read.
        auto S = Shape(Type);
        const QByteArray Bytes = WriteRecord([&](TWriter& W) { S->WriteTo(W); });
        TGPExtPolygons Back;
        ReadRecord(Bytes, [&](TReader& R) { Back.ReadFrom(R); });
        EXPECT_EQ(Back.Outlines.Count(), S->Outlines.Count()) << Type;
    }
}
