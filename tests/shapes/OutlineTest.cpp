// Outlines: the single-outline dispatch, text rectangles, copies and records.
#include "ShapeTestSupport.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/catalogue/OutlineNotation.h"

#include <clocale>
#include <cstring>

namespace {

// A serves as all four adjust values, given as a fraction. The shape object holds the same values
// in hundredths, so its default 20 matches the 0.2 used here.
std::unique_ptr<TGPExtPolygon> Outline(int Type, float A = 0.2f)
{
    // Runs before every CreateByType in this helper, so no test that uses it needs a set-up of its
    // own.
    EnsureCatalogue();
    return TGPExtPolygon::CreateByType(nullptr, Type, A, A, A, A);
}

// Takes only the start point of each part. For a closed run that is every corner, because the last
// end is the first start. An open run loses its last point: lines (0,0)-(1,0) and (1,1)-(0,1)
// would give just (0,0) and (1,1).
std::vector<TGPPointF> Corners(const TGPExtPolygon& O)
{
    std::vector<TGPPointF> C;
    for (const TGPPolyBasisPart* P : O.Parts)
        C.push_back(P->StartPoint);
    return C;
}

} // namespace

TEST(Outline, NumbersWithoutBuilderGiveTheUnitSquare)
{
    // Corners returns copies, so the points outlive the temporary outline, which is destroyed at
    // the end of this statement.
    const std::vector<TGPPointF> Square = Corners(*Outline(1));
    // An ASSERT, because the loop below uses Square as its reference. The extra parentheses keep
    // the macro from splitting the braced list at its commas.
    ASSERT_EQ(Square, (std::vector<TGPPointF>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    // 126 and 338 serve as compound numbers in the ShapeObject tests. Asked for as a single
    // outline they give the square, just as zero, negative and very large numbers do.
    for (int Type : {0, 126, 338, 412, -5, 65535}) {
        auto O = Outline(Type);
        EXPECT_EQ(Corners(*O), Square) << Type;
        EXPECT_EQ(O->TextRect, TGPRectF(0, 0, 1, 1)) << Type;
        EXPECT_EQ(O->WarpKind, wkNone) << Type;
        EXPECT_EQ(O->Bounds(), TGPRectF(0, 0, 1, 1)) << Type;
    }
}

TEST(Outline, PathJoinsThePartsIntoOneClosedFigure)
{
    auto O = Outline(19);
    EXPECT_EQ(O->Path().GetFigureCount(), 1);
    // The close mark is a bit added to the point type, so it is masked out and not compared with
    // ==.
    EXPECT_TRUE(O->Path().GetPathTypes().back() & PathPointTypeCloseSubpath);
    EXPECT_TRUE(O->Path().IsVisible(0.5f, 0.5f));
    // This point lies inside the unit square but outside the figure, so a fallback to the square
    // would fail here.
    EXPECT_FALSE(O->Path().IsVisible(0.05f, 0.05f));
}

// CalcTextRect over hand-made edges: the inner extremes, limited to the box
// and normalised.
TEST(Outline, CalcTextRectCases)
{
    struct TCase
    {
        const char* Name;
        // The position in this list is the part index that the four edge lists below refer to,
        // counted from 0.
        std::vector<std::pair<TGPPointF, TGPPointF>> Lines; // part i: line
        std::vector<qint32> Top, Right, Bottom, Left;
        TGPRectF Expected;
    };
    // The trapezoid's left edge is part 3, x from 0 to 0.25, and the inner extreme is the larger,
    // 0.25. Its right edge is part 1, x from 0.75 to 1, inner extreme 0.75, so the width is 0.5.
    // An edge without a list stays at the box. In the second case -0.2 and 1.3 are limited to 0
    // and 1. In the third, top 0.7 and bottom 0.4 give height -0.3, turned into y 0.4 and height
    // 0.3.
    const std::vector<TCase> Cases = {
        {"no lists", {{{0, 0}, {1, 0}}}, {}, {}, {}, {}, {0, 0, 1, 1}},
        {"trapezoid", {{{0.25f, 0}, {0.75f, 0}}, {{0.75f, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0.25f, 0}}},
         {}, {1}, {}, {3}, {0.25f, 0, 0.5f, 1}},
        {"left edge left of the box, right edge beyond it",
         {{{-0.5f, 1}, {-0.2f, 0}}, {{1.3f, 0}, {1.5f, 1}}}, {}, {1}, {}, {0}, {0, 0, 1, 1}},
        {"bottom above top is normalised",
         {{{0, 0.7f}, {1, 0.7f}}, {{1, 0.4f}, {0, 0.4f}}}, {0}, {}, {1}, {}, {0, 0.4f, 1, 0.3f}},
        {"indexes outside the part list name nothing",
         {{{0, 0.2f}, {1, 0.2f}}}, {0, 7, -1}, {}, {99}, {}, {0, 0.2f, 1, 0.8f}},
    };
    for (const TCase& C : Cases) {
        TGPExtPolygon O(nullptr);
        for (const auto& L : C.Lines)
            O.AddPart(std::make_unique<TGPPolyLinePart>(L.first, L.second, &O));
        O.SetTopEdgeParts(C.Top);
        O.SetRightEdgeParts(C.Right);
        O.SetBottomEdgeParts(C.Bottom);
        O.SetLeftEdgeParts(C.Left);
        // Called last, since the result depends on both the parts and the four lists.
        O.CalcTextRect();
        EXPECT_NEAR(O.TextRect.X, C.Expected.X, 1e-6f) << C.Name;
        EXPECT_NEAR(O.TextRect.Y, C.Expected.Y, 1e-6f) << C.Name;
        EXPECT_NEAR(O.TextRect.Width, C.Expected.Width, 1e-6f) << C.Name;
        EXPECT_NEAR(O.TextRect.Height, C.Expected.Height, 1e-6f) << C.Name;
    }
}

// The second point minus the first gives the size: 0.3 - 0.8 = -0.5. Unlike CalcTextRect, this way
// of setting the rectangle does not swap the sides.
TEST(Outline, TextRectFromPointsKeepsANegativeSize)
{
    TGPExtPolygon O(nullptr);
    O.SetTextRectFromPoints({0.8f, 0.2f}, {0.3f, 0.9f});
    EXPECT_FLOAT_EQ(O.TextRect.Width, -0.5f);
    EXPECT_FLOAT_EQ(O.TextRect.Height, 0.7f);
}

TEST(Outline, RecordRoundTripKeepsEverythingButTheAdjustValues)
{
    for (int Type : {2, 13, 16, 19, 20}) {
        auto O = Outline(Type, 0.3f);
        // No check below names this field; it is covered only by the byte comparison, as far as
        // WriteTo stores it.
        O->StarFactor = 0.7f;
        const QByteArray Bytes = WriteRecord([&](TWriter& W) { O->WriteTo(W); });
        std::unique_ptr<TGPExtPolygon> Back;
        ReadRecord(Bytes, [&](TReader& R) { Back = TGPExtPolygon::CreateFromReader(nullptr, R); });
        // Writing the outline that was read and comparing bytes covers each stored field at once.
        // The checks below then show that the fields arrived in the right members.
        EXPECT_EQ(WriteRecord([&](TWriter& W) { Back->WriteTo(W); }), Bytes) << Type;
        EXPECT_EQ(Back->Parts.Count(), O->Parts.Count());
        EXPECT_EQ(Back->TopEdgeParts, O->TopEdgeParts);
        EXPECT_EQ(Back->LeftEdgeParts, O->LeftEdgeParts);
        EXPECT_EQ(Back->WarpKind, O->WarpKind);
        EXPECT_TRUE(SameBits(Back->TextRect.Width, O->TextRect.Width));
        // The outline was built with 0.3 four times, but the values are not restored from the
        // record and come back as 0.
        EXPECT_EQ(Back->AdjustValues(), (std::array<float, 4>{0, 0, 0, 0}));
        EXPECT_EQ(Back->Path().GetPathPoints(), O->Path().GetPathPoints());
    }
}

TEST(Outline, DamagedRecordsRaise)
{
    auto O = Outline(2);
    const QByteArray Good = WriteRecord([&](TWriter& W) { O->WriteTo(W); });
    // Cut anywhere inside, the record raises instead of giving half an outline.
    for (qsizetype Cut : {qsizetype(0), qsizetype(5), qsizetype(30), Good.size() / 2, Good.size() - 1}) {
        // Any Exception will do here, since running out of data need not be reported as
        // EShapeReadError. The negative count below must be.
        std::unique_ptr<TGPExtPolygon> Back;
        EXPECT_THROW(ReadRecord(Good.left(Cut), [&](TReader& R) { Back = TGPExtPolygon::CreateFromReader(nullptr, R); }),
                     Exception)
            << Cut;
    }
    // A negative part count.
    const QByteArray Negative = WriteRecord([](TWriter& W) {
        // The order has to match the outline record: five floats, an integer, four edge list
        // lengths, and only then the part count. The lengths are 0, so no entries stand between
        // them.
        for (int i = 0; i < 5; ++i)
            W.WriteFloat(0);
        W.WriteInteger(0);
        for (int i = 0; i < 4; ++i)
            W.WriteInteger(0);
        W.WriteInteger(-3);
    });
    EXPECT_THROW(ReadRecord(Negative, [](TReader& R) { TGPExtPolygon::CreateFromReader(nullptr, R); }), EShapeReadError);
}

// An edge list names each part at most once: a list longer than the part
// count is refused as soon as the count is read (a 40,000-entry list would
// otherwise make every text warp walk it; one beyond the bound of a shape
// record is refused as soon as its own length is read); a list as long as
// the part count reads.
TEST(Outline, EdgeListsLongerThanThePartCountAreRefused)
{
    struct TCase
    {
        size_t Length;
        bool Refused;
        QString Fault = {};
    };
    for (const TCase& C : {TCase{40000, true, QStringLiteral("Anzahl 40000 in einer Textkante")},
                           TCase{5, true, QStringLiteral("Textkante mit 5 Einträgen")}, TCase{4, false}}) {
        // Type 1 has four parts, which makes 5 the shortest list that is refused and 4 the longest
        // that reads.
        auto O = Outline(1);
        O->WarpKind = wkTopBottom;
        // All entries name part 2. The list of four still reads, so the length is what counts and
        // not whether entries repeat.
        O->BottomEdgeParts.assign(C.Length, 2);
        const QByteArray Bytes = WriteRecord([&](TWriter& W) { O->WriteTo(W); });
        std::unique_ptr<TGPExtPolygon> Back;
        auto Read = [&]() { ReadRecord(Bytes, [&](TReader& R) { Back = TGPExtPolygon::CreateFromReader(nullptr, R); }); };
        if (C.Refused) {
            // Written out instead of EXPECT_THROW because the message is checked too. ADD_FAILURE
            // catches the case that nothing is raised.
            try {
                Read();
                ADD_FAILURE() << C.Length;
            } catch (const EShapeReadError& E) {
                EXPECT_TRUE(E.Message().contains(C.Fault))
                    << E.Message().toStdString();
            }
        } else {
            Read();
            EXPECT_EQ(Back->BottomEdgeParts.size(), C.Length);
        }
    }
}

TEST(Outline, AssignCopiesPartsAndTextData)
{
    auto Src = Outline(20);
    TGPExtPolygon Copy(nullptr);
    Copy.Assign(*Src);
    EXPECT_EQ(Copy.Parts.Count(), Src->Parts.Count());
    EXPECT_EQ(Copy.Parts.Items(0)->Owner(), &Copy);
    EXPECT_EQ(Copy.TextRect, Src->TextRect);
    EXPECT_EQ(Copy.RightEdgeParts, Src->RightEdgeParts);
    // Moving a point in the copy must not reach the source, which shows that the parts are copied
    // and not shared.
    Copy.Parts.Items(0)->StartPoint = TGPPointF(0.9f, 0.9f);
    EXPECT_EQ(Src->Parts.Items(0)->StartPoint, TGPPointF(0.25f, 0));
}

// Two runs: the connecting line is part of the one figure but not a part.
TEST(Outline, RunsAreJoinedByALineThatIsNoPart)
{
    EnsureCatalogue();
    TGPExtPolygon O(nullptr);
    // M begins a new run, so the text gives two lines, (0,0)-(1,0) and (1,1)-(0,1). The
    // coordinates are constants, hence the empty adjust values for Eval.
    for (const TPartSpec& P : ParseOutline("start 0,0; L 1,0; M 1,1; L 0,1"))
        O.AddPart(std::make_unique<TGPPolyLinePart>(P.Start.Eval({}), P.End.Eval({}), &O));
    O.UpdatePath();
    EXPECT_EQ(O.Parts.Count(), 2);
    EXPECT_EQ(O.Path().GetFigureCount(), 1);
    // Two points from each line; the join from (1,0) to (1,1) adds no point of its own.
    EXPECT_EQ(O.Path().GetPointCount(), 4);
    EXPECT_TRUE(O.Path().IsVisible(0.5f, 0.5f));
}

TEST(OutlineNotation, NumbersAreReadWithADecimalPointUnderAGermanLocale)
{
    // The program runs with the machine's locale; a German one must not turn
    // the catalogue's "0.5" into an error.
    const char* Before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the pointer.
    const std::string Kept = Before ? Before : "C";
    // The second spelling is tried only if the first fails. When both fail the locale is
    // unchanged, so skipping needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    float Half = 0, Small = 0;
    // EXPECT and not ASSERT, so that a failure still reaches the line that restores the locale.
    EXPECT_NO_THROW(Half = ParseNumber("0.5"));
    EXPECT_NO_THROW(Small = ParseNumber(".029289"));
    std::setlocale(LC_NUMERIC, Kept.c_str());
    EXPECT_FLOAT_EQ(Half, 0.5f);
    EXPECT_FLOAT_EQ(Small, 0.029289f);
}
