// The catalogue engine: the outline notation, the helpers that derive
// outlines, the check over every type with a builder, the picker order and
// the previews.
#include "ShapeTestSupport.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/TGPPolygonBitmaps.h"
#include "shapes/catalogue/ShapeCatalogueCheck.h"

#include <QDir>
#include <QPainter>
#include <set>

namespace {

const std::array<float, 4> Default{0.2f, 0.2f, 0.2f, 0.2f};

std::vector<TGPPointF> Ends(const TOutlineSpec& S, const std::array<float, 4>& A = Default)
{
    std::vector<TGPPointF> E;
    for (const TPartSpec& P : S)
        E.push_back(P.End.Eval(A));
    return E;
}

} // namespace

TEST(OutlineNotation, PartsValuesAndRuns)
{
    const TOutlineSpec S = ParseOutline("start 0.25,0; L (1,0.5); Q 1-A2/2,0.5 1,1; "
                                        "C 0.888071,0 1,0.223858 0.5,(1); M (0,0.9); L 0,0.2*A3+0.5");
    ASSERT_EQ(S.size(), 4u);
    EXPECT_EQ(S[0].Kind, 0);
    EXPECT_EQ(S[1].Kind, 1);
    EXPECT_EQ(S[2].Kind, 2);
    EXPECT_EQ(S[0].Start.Eval(Default), TGPPointF(0.25f, 0));
    EXPECT_EQ(S[1].Start.Eval(Default), TGPPointF(1, 0.5f));
    EXPECT_FLOAT_EQ(S[1].Control1.Eval({0, 0.4f, 0, 0}).X, 0.8f);
    EXPECT_EQ(S[2].Control2.Eval(Default), TGPPointF(1, 0.223858f));
    EXPECT_TRUE(S[3].NewRun);
    EXPECT_FALSE(S[2].NewRun);
    EXPECT_EQ(S[3].Start.Eval(Default), TGPPointF(0, 0.9f));
    EXPECT_FLOAT_EQ(S[3].End.Eval({0, 0, 0.5f, 0}).Y, 0.6f);
    // Decimals are the nearest single floats.
    EXPECT_EQ(ParsePoint("0.146447,0.853553").Eval(Default), TGPPointF(0.146447f, 0.853553f));
    EXPECT_EQ(ParseIndexList("7, 0, 1"), (std::vector<int>{7, 0, 1}));
    EXPECT_TRUE(ParseIndexList("-").empty());
}

TEST(OutlineNotation, FaultsAreReported)
{
    for (const char* Bad : {"L 1,0", "start 0,0; X 1,1", "start 0,0; L 1", "start 0,0; Q 1,1", "start 0,0; L 1,A1*A2",
                            "start 0,0; L 1,0.5/0", "start 0,0; L 1,0.5)"})
        EXPECT_THROW(ParseOutline(Bad), EOutlineNotation) << Bad;
}

TEST(OutlineNotation, DerivingHelpers)
{
    // A right-angled triangle, clockwise: (0,0) -> (1,0) -> (0,1).
    const TOutlineSpec T = ParseOutline("start 0,0; L 1,0; C 1,0.5 0.5,1 0,1; L 0,0");
    const TOutlineSpec M = MirrorX(T);
    EXPECT_EQ(Ends(M), (std::vector<TGPPointF>{{1, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(M[1].Control1.Eval(Default), TGPPointF(0.5f, 1)); // controls swap with the direction
    EXPECT_EQ(M[1].Control2.Eval(Default), TGPPointF(0, 0.5f));
    EXPECT_EQ(Ends(MirrorY(T)), (std::vector<TGPPointF>{{0, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(Ends(TurnQuarters(T, 1)), (std::vector<TGPPointF>{{1, 1}, {0, 0}, {1, 0}}));
    EXPECT_EQ(Ends(TurnQuarters(T, 4)), Ends(T));
    EXPECT_EQ(Ends(TurnQuarters(T, -1)), Ends(TurnQuarters(T, 3)));
    EXPECT_EQ(Ends(ReverseOutline(T)), (std::vector<TGPPointF>{{0, 1}, {1, 0}, {0, 0}}));

    // Symmetry completion: the left half of a roof, mirrored back.
    const TOutlineSpec Roof = ParseOutline("start 0.5,1; L 0,1; L 0,0.4; L 0.5,0; mirror");
    EXPECT_EQ(Ends(Roof), (std::vector<TGPPointF>{{0, 1}, {0, 0.4f}, {0.5f, 0}, {1, 0.4f}, {1, 1}, {0.5f, 1}}));

    // Quarter ellipses from each axis point, clockwise.
    const TOutlineSpec E = ParseOutline("start 0.5,0; E 0.5,0.5 0.5,0.5; E 0.5,0.5 0.5,0.5; "
                                        "E 0.5,0.5 0.5,0.5; E 0.5,0.5 0.5,0.5");
    EXPECT_EQ(Ends(E), (std::vector<TGPPointF>{{1, 0.5f}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0}}));
    EXPECT_POINT_NEAR(E[0].Control1.Eval(Default), 0.776142f, 0, 1e-6f);
    EXPECT_POINT_NEAR(E[0].Control2.Eval(Default), 1, 0.223858f, 1e-6f);
    EXPECT_POINT_NEAR(E[2].Control1.Eval(Default), 0.223858f, 1, 1e-6f);
    // Radii may follow the adjust values.
    const TOutlineSpec A = ParseOutline("start 0.5,0.5-A1/2; E 0.5,0.5 A1/2,A1/2");
    EXPECT_POINT_NEAR(A[0].End.Eval({0.6f, 0, 0, 0}), 0.8f, 0.5f, 1e-6f);
    EXPECT_THROW(ParseOutline("start 0.3,0.1; E 0.5,0.5 0.5,0.5"), EOutlineNotation);
}

// Anchor lists and n-arc ellipses of the notation.
TEST(OutlineNotation, AnchorsAndEllipses)
{
    // A diamond of anchors: each control follows the chord between the
    // neighbouring anchors (a sixth of it), so the curve is smooth at every anchor.
    const TOutlineSpec D = ParseOutline("start 0.5,0; C 1,0.5; C 0.5,1; C 0,0.5; C 0.5,0");
    ASSERT_EQ(D.size(), 4u);
    EXPECT_EQ(D[0].Kind, 2);
    EXPECT_POINT_NEAR(D[0].Control1.Eval(Default), 0.5f + 1.0f / 6, 0, 1e-6f);
    EXPECT_POINT_NEAR(D[0].Control2.Eval(Default), 1, 0.5f - 1.0f / 6, 1e-6f);
    EXPECT_EQ(D[3].End.Eval(Default), TGPPointF(0.5f, 0));
    // Eight arcs of a circle in quadratic form, clockwise from the top.
    const TOutlineSpec C = ParseOutline("start 0.5,0; ellipse 0.5,0.5 0.5,0.5 8 cw");
    ASSERT_EQ(C.size(), 8u);
    EXPECT_EQ(C[0].Start.Eval(Default), TGPPointF(0.5f, 0));
    EXPECT_POINT_NEAR(C[1].Start.Eval(Default), 0.854f, 0.146f, 1e-6f);
    EXPECT_POINT_NEAR(C[2].Start.Eval(Default), 1, 0.5f, 1e-6f);
    EXPECT_EQ(C[7].End.Eval(Default), TGPPointF(0.5f, 0));
    // The control lies 0.276 of the radius along the tangent at the start.
    EXPECT_POINT_NEAR(C[0].Control1.Eval(Default), 0.5f + 0.138f, 0, 1e-6f);
    for (const TPartSpec& P : C) { // quadratic form: 3 c1 - p0 = 3 c2 - p1 within the rounding
        const TGPPointF P0 = P.Start.Eval(Default), C1 = P.Control1.Eval(Default);
        const TGPPointF C2 = P.Control2.Eval(Default), P1 = P.End.Eval(Default);
        EXPECT_NEAR(3 * C1.X - P0.X, 3 * C2.X - P1.X, 0.003f);
        EXPECT_NEAR(3 * C1.Y - P0.Y, 3 * C2.Y - P1.Y, 0.003f);
    }
    const TOutlineSpec Ccw = ParseOutline("start 0.7,0.3; ellipse 0.5,0.3 0.2,0.1 4 ccw");
    EXPECT_POINT_NEAR(Ccw[0].End.Eval(Default), 0.5f, 0.2f, 1e-6f);
}

TEST(OutlineNotation, IndexRanges)
{
    struct TCase
    {
        const char* Text;
        std::vector<int> List;
    };
    const TCase Cases[] = {
        {"0 to 3, 7", {0, 1, 2, 3, 7}},
        {"11, 12, 13, 26 to 28", {11, 12, 13, 26, 27, 28}},
        {"5 to 5", {5}},
        {"7 0 1", {7, 0, 1}},
        {" - ", {}},
        {"", {}},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(ParseIndexList(C.Text), C.List) << C.Text;
    for (const char* Bad : {"3 to 1", "0 to", "to 3", "a", "1,,2", "-1", "0 to 99999", "1.5"})
        EXPECT_THROW(ParseIndexList(Bad), EOutlineNotation) << Bad;
}

// Quadratic curves in cubic form, drawn anchors that stay in the unit
// square, and the mirror that keeps the part order.
TEST(OutlineNotation, QuadraticFormsAnchorsAndMaps)
{
    // A cubic part given by its quadratic control.
    const TOutlineSpec Q = ParseOutline("start 0,0; C 0.5,0 1,1");
    ASSERT_EQ(Q.size(), 1u);
    EXPECT_EQ(Q[0].Kind, 2);
    EXPECT_TRUE(Q[0].Quadratic);
    EXPECT_EQ(Q[0].Control1.Eval(Default), TGPPointF(0.333f, 0));
    EXPECT_EQ(Q[0].Control2.Eval(Default), TGPPointF(0.667f, 0.333f));

    // Anchor lists in both forms stay inside the unit square where a
    // Catmull-Rom control would leave it (above the first part here).
    for (const char* Text : {"start 0,0.1; C 0.5,0; C 1,0.1; L 1,1; L 0,1; L 0,0.1",
                             "quadratic; start 0,0.1; C 0.5,0; C 1,0.1; L 1,1; L 0,1; L 0,0.1",
                             "quadratic; start 0.5,0; C 1,0.5; C 0.5,1; C 0,0.5; C 0.5,0"}) {
        const TOutlineSpec A = ParseOutline(Text);
        const bool Quadratic = std::string_view(Text).starts_with("quadratic");
        for (const TPartSpec& P : A) {
            const TGPPointF S = P.Start.Eval(Default), C1 = P.Control1.Eval(Default);
            const TGPPointF C2 = P.Control2.Eval(Default), E = P.End.Eval(Default);
            for (const TGPPointF& C : {C1, C2}) {
                EXPECT_TRUE(C.X >= 0 && C.X <= 1 && C.Y >= 0 && C.Y <= 1) << Text;
            }
            if (P.Kind == 2 && Quadratic) {
                EXPECT_TRUE(IsQuadraticForm(S, C1, C2, E)) << Text;
            }
        }
    }
    // A sharp corner among the anchors makes no loop: the curve into the
    // notch of a heart keeps below the lobes' tops and above the notch.
    const TOutlineSpec Heart = ParseOutline("start 0,0.2; C 0.25,0; C 0.5,0.2; C 0.75,0; C 1,0.2; L 0.5,1; L 0,0.2");
    EXPECT_GT(Heart[1].Control2.Eval(Default).X, 0.25f);
    EXPECT_LT(Heart[2].Control1.Eval(Default).X, 0.75f);

    // The mirror that keeps the order: every point mirrored, part k stays
    // part k, so the outline runs the other way round.
    const TOutlineSpec M = ParseOutline("start 0,0; L 1,0; C 1,0.5 0.5,1 0,1; L 0,0; map 1-x,y");
    EXPECT_EQ(Ends(M), (std::vector<TGPPointF>{{0, 0}, {1, 1}, {1, 0}}));
    EXPECT_EQ(M[1].Control1.Eval(Default), TGPPointF(0, 0.5f));
    const TOutlineSpec T = ParseOutline("start 0,0; L 1,0; L 1,1; L 0,0; map 1-y,x");
    EXPECT_EQ(Ends(T), Ends(TurnQuarters(ParseOutline("start 0,0; L 1,0; L 1,1; L 0,0"), 1)));
    const TOutlineSpec Back = ParseOutline("start 0,0; L 1,0; L 1,1; L 0,0; reverse");
    EXPECT_EQ(Ends(Back), Ends(ReverseOutline(ParseOutline("start 0,0; L 1,0; L 1,1; L 0,0"))));
    for (const char* Bad : {"start 0,0; L 1,0; map x,x", "start 0,0; L 1,0; map 2-x,y", "start 0,0; map 1-x"})
        EXPECT_THROW(ParseOutline(Bad), EOutlineNotation) << Bad;

    // "use" appends another type's outline; it needs a resolver.
    EXPECT_THROW(ParseOutline("use 5"), EOutlineNotation);
    const auto Resolve = [](int Type, int Outline) {
        return Type == 5 && Outline == 0 ? ParseOutline("start 0,0; L 1,0; L 0,1") : TOutlineSpec();
    };
    const TOutlineSpec U = ParseOutline("use 5; L 0,0; map 1-x,y", Resolve);
    EXPECT_EQ(Ends(U), (std::vector<TGPPointF>{{0, 0}, {1, 1}, {1, 0}}));
    EXPECT_THROW(ParseOutline("use 6", Resolve), EOutlineNotation);
    EXPECT_THROW(ParseOutline("use 5/0", Resolve), EOutlineNotation);
}

TEST(Catalogue, StatedPartKinds)
{
    const TKindsStated R = ParseKindsStated("6: L 0-1, C 2-4, L 5");
    EXPECT_TRUE(R.Ordered);
    EXPECT_EQ(R.Kinds, (std::vector<quint8>{0, 0, 2, 2, 2, 0}));
    EXPECT_EQ(ParseKindsStated("L2 C3 L1").Kinds, R.Kinds);
    const TKindsStated C = ParseKindsStated("5 L, 10 C, 4 Q");
    EXPECT_TRUE(C.Counted);
    EXPECT_EQ(C.Counts, (std::array<int, 3>{5, 4, 10}));
    for (const char* Bad : {"7: L 0-1, C 2-4, L 5", "6: L 0-1, C 3-5", "X2", "5 L, 10", "5 K"})
        EXPECT_THROW(ParseKindsStated(Bad), EOutlineNotation) << Bad;
}

TEST(Catalogue, EveryEntryParsesAndEveryTypeWithABuilderPassesTheCheck)
{
    EnsureCatalogue();
    QStringList Faults;
    for (int Type = 1; Type <= ShapeTypeCount; ++Type)
        Faults << CheckShapeType(Type);
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();
    for (int Type = 1; Type <= 20; ++Type)
        EXPECT_TRUE(HasShapeBuilder(Type)) << Type;
}

// The check finds what it is meant to find: faulty entries are built into a
// spare type number and checked.
TEST(Catalogue, CheckCatchesFaultyEntries)
{
    EnsureCatalogue();
    struct TCase
    {
        TCatalogueEntry Entry;
        const char* Fault;
    };
    const TCase Cases[] = {
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1", "-", "-", "-", "-", 0, "unit"}, "nicht geschlossen"},
        {{21, "start 0,0; L 0,1; L 1,1; L 1,0; L 0,0", "-", "-", "-", "-", 0, "unit"}, "Umlaufsinn"},
        {{21, "start 0,0; L 1.2,0; L 1,1; L 0,1; L 0,0", "-", "-", "-", "-", 0, "unit"}, "Grenzen"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "0", "-", "2", "-", 0, "unit"}, "Verzerrungsart"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "0", "-", "5", "-", 1, "unit"}, "Teil 5 fehlt"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "2", "-", "0", "-", 1, "unit"}, "falsch herum"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "-", "-", "-", "-", 0, "unit", "0.1,0.1 0.9,0.9"}, "statt"},
        {{21, "start 0,0; L 1,0; L 1,1; M 0.5,1; L 0,1; L 0,0", "-", "-", "-", "-", 0, "unit"}, ""},
        {{21, "start 0,0; L 1,0; L 1,1; L 0.5,0.5; L 0,0", "-", "-", "-", "-", 0, "points 0.9,0.9 0.1,0.1"},
         "ungültig"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "0, 0", "-", "2", "-", 1, "unit"}, "Teil 0 doppelt"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "-", "-", "-", "-", 0, "unit", "", "", "L3 C1"},
         "Teilarten LLLL statt LLLC"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,1; L 0,0", "-", "-", "-", "-", 0, "unit", "", "", "3 L, 1 Q"},
         "Teilzahlen"},
        {{21, "start 0,0; L 1,0; L 1,1; L 0,0.5; L 0,0", "-", "-", "-", "-", 0, "unit", "", "fills", "4: L 0-3"}, ""},
        {{21, "start 0,0; L 0.9,0; L 0.9,1; L 0,1; L 0,0", "-", "-", "-", "-", 0, "unit", "", "fills"},
         "statt des Einheitsquadrats"},
        {{21, "quadratic; start 0,0; L 1,0; C 1,0.5 0.8,1 0,1; L 0,0", "-", "-", "-", "-", 0, "unit"},
         "keine quadratische Kurve"},
        {{21, "start 0,0; L 1,0; C 1,0.5 0.8,1 0,1; L 0,0", "-", "-", "-", "-", 0, "unit"}, ""},
        {{21, "use 16", "-", "-", "-", "-", 0, "unit", "", "", "8 Q"}, ""},
        {{21, "use 16; map 1-x,y", "-", "-", "-", "-", 0, "unit"}, "Umlaufsinn"},
        {{21, "use 16; map 1-x,y", "-", "-", "-", "-", 0, "unit", "", "ccw"}, ""},
    };
    // Type 21's own row (when it has one) comes back afterwards.
    const TOutlineBuilder* Own = FindOutlineBuilder(21);
    const TOutlineBuilder Saved = Own ? *Own : TOutlineBuilder{};
    for (const TCase& C : Cases) {
        TCatalogueType T = ParseCatalogueEntry(C.Entry, [](int Type, int) {
            const TCatalogueType* Used = FindCatalogueType(Type);
            return Used ? Used->Spec : TOutlineSpec();
        });
        RegisterOutlineBuilder(21, {FindOutlineBuilder(1)->Build, &T});
        const QString Faults = CheckShapeType(21).join(QLatin1Char('\n'));
        if (*C.Fault)
            EXPECT_TRUE(Faults.contains(QString::fromUtf8(C.Fault))) << C.Entry.Outline << ": " << Faults.toStdString();
        else
            EXPECT_TRUE(Faults.isEmpty()) << C.Entry.Outline << ": " << Faults.toStdString();
    }
    RegisterOutlineBuilder(21, Saved);
}

// A contact sheet of every type, written as PNG files into the build
// folder's "shape-catalogue" (or the folder the variable MV_CONTACT_SHEET
// names), for looking at the rows; the sheet of the basic shapes is probed.
TEST(Catalogue, ContactSheets)
{
    EnsureCatalogue();
    const QImage Basic = ContactSheet(1, 20);
    ASSERT_EQ(Basic.size(), QSize(1200, 2 * 136));
    // The centre of type 1 is filled grey, the corner of type 19 is not.
    EXPECT_EQ(Basic.pixel(60, 60) & 0xFFFFFFu, 0x9A9A9Au);
    EXPECT_EQ(Basic.pixel(8 * 120 + 8, 136 + 8) & 0xFFFFFFu, 0xFFFFFFu);
    // The contact sheets of every type go to MV_CONTACT_SHEET or, when only
    // that is set, MV_SCREENSHOT_DIR; without either nothing is written.
    const QString Folder = qEnvironmentVariable("MV_CONTACT_SHEET", qEnvironmentVariable("MV_SCREENSHOT_DIR"));
    if (Folder.isEmpty())
        return;
    ASSERT_TRUE(QDir().mkpath(Folder)) << Folder.toStdString();
    const int Ranges[][2] = {{1, 20}, {21, 142}, {143, 219}, {220, 320}, {321, 411}};
    for (const auto& R : Ranges)
        EXPECT_TRUE(ContactSheet(R[0], R[1]).save(QStringLiteral("%1/types-%2-%3.png").arg(Folder).arg(R[0]).arg(R[1])));
}

TEST(Catalogue, PickerOrderIsAPermutation)
{
    const auto& Order = ShapePickerOrder();
    const std::set<int> Types(Order.begin(), Order.end());
    EXPECT_EQ(Types.size(), 411u);
    EXPECT_EQ(*Types.begin(), 1);
    EXPECT_EQ(*Types.rbegin(), 411);
    const std::vector<int> Head(Order.begin(), Order.begin() + 13);
    EXPECT_EQ(Head, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 92, 93}));
    EXPECT_EQ(Order.back(), 377);
}

TEST(Catalogue, PreviewsAndTheirStartUp)
{
    // As the program starts: the rows are read and the previews rendered
    // when first needed.
    RegisterShapeCatalogueOnFirstUse();
    InitShapeModel();
    TGPPolygonBitmaps* B = PolygonBitmaps();
    ASSERT_NE(B, nullptr);
    // Type 1 fills the whole preview.
    const QImage Square = B->Bitmap(1);
    ASSERT_EQ(Square.size(), QSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(Square.pixel(x, y), PreviewColour) << x << "," << y;
    // The ellipse: centre filled, corners white.
    const QImage Ellipse = B->Bitmap(19);
    EXPECT_EQ(Ellipse.pixel(16, 16), PreviewColour);
    EXPECT_EQ(Ellipse.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Ellipse.pixel(31, 31), 0xFFFFFFFFu);
    // The octagon of type 15 does not fill the square's corners; type 16 does not either,
    // but it reaches every edge.
    EXPECT_EQ(B->Bitmap(16).pixel(16, 0), PreviewColour);
    EXPECT_TRUE(B->Bitmap(0).isNull());
    EXPECT_TRUE(B->Bitmap(412).isNull());

    // DrawBitmap draws only types 1 to 411.
    QImage Cell(20, 20, QImage::Format_RGB32);
    for (int Type : {0, 412}) {
        Cell.fill(Qt::black);
        {
            QPainter P(&Cell);
            B->DrawBitmap(P, QRect(0, 0, 20, 20), Type);
        }
        EXPECT_EQ(Cell.pixel(10, 10), 0xFF000000u) << Type;
    }
    Cell.fill(Qt::black);
    {
        QPainter P(&Cell);
        B->DrawBitmap(P, QRect(0, 0, 20, 20), 1);
    }
    EXPECT_EQ(Cell.pixel(10, 10), PreviewColour);

    std::vector<int> Got;
    int Marker = 0;
    B->FillGridOrder([&](const std::vector<int>& Order, void* Grid) {
        Got = Order;
        EXPECT_EQ(Grid, &Marker);
    }, &Marker);
    EXPECT_EQ(Got.size(), 411u);
    B->FillGridOrder({}, nullptr);
    DoneShapeModel();
    EXPECT_EQ(PolygonBitmaps(), nullptr);
}

// A registration left for the first use runs once, at the first lookup of
// any builder.
TEST(Catalogue, RegistrationAtFirstUse)
{
    static int Runs = 0;
    RegisterBuildersOnFirstUse([] {
        ++Runs;
        RegisterShapeCatalogue();
    });
    EXPECT_EQ(Runs, 0);
    EXPECT_NE(FindCompoundBuilder(126), nullptr);
    EXPECT_NE(FindOutlineBuilder(19), nullptr);
    EXPECT_TRUE(HasShapeBuilder(5));
    EXPECT_EQ(Runs, 1);
}

// Holes of compound shapes stay white in the preview (alternate fill).
TEST(Catalogue, PreviewLeavesHolesWhite)
{
    TGPExtPolygons S;
    auto Outer = std::make_unique<TGPExtPolygon>(&S);
    auto Hole = std::make_unique<TGPExtPolygon>(&S);
    const TGPPointF A(0, 0), B(1, 0), C(1, 1), D(0, 1);
    Outer->AddPart(std::make_unique<TGPPolyLinePart>(A, B, Outer.get()));
    Outer->AddPart(std::make_unique<TGPPolyLinePart>(B, C, Outer.get()));
    Outer->AddPart(std::make_unique<TGPPolyLinePart>(C, D, Outer.get()));
    const TGPPointF P(0.25f, 0.25f), Q(0.25f, 0.75f), R(0.75f, 0.75f), T(0.75f, 0.25f);
    Hole->AddPart(std::make_unique<TGPPolyLinePart>(P, Q, Hole.get()));
    Hole->AddPart(std::make_unique<TGPPolyLinePart>(Q, R, Hole.get()));
    Hole->AddPart(std::make_unique<TGPPolyLinePart>(R, T, Hole.get()));
    Outer->UpdatePath();
    Hole->UpdatePath();
    S.AddOutline(std::move(Outer));
    S.AddOutline(std::move(Hole));
    const QImage Img = S.CreatePreviewBitmap(32, 32, PreviewColour);
    EXPECT_EQ(Img.pixel(16, 16), 0xFFFFFFFFu);
    EXPECT_EQ(Img.pixel(3, 16), PreviewColour);
    EXPECT_EQ(Img.pixel(16, 28), PreviewColour);
}

// No two outlines of a type cross: a hole stays inside its piece and pieces
// do not overlap, so the even-odd fill paints nothing outside the shape and
// cuts nothing out of it. The crossing test itself is shown on a square
// hole that reaches out of its square.
TEST(Catalogue, OutlinesDoNotCrossEachOther)
{
    EnsureCatalogue();
    QStringList Faults;
    for (int Type = 1; Type <= ShapeTypeCount; ++Type)
        Faults << CheckOutlineCrossings(Type);
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();

    struct TCase
    {
        TGPPointF Corner[4];
        bool Crosses;
    };
    const TCase Holes[] = {
        {{{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}}, false},
        {{{0.25f, 0.25f}, {0.25f, 0.75f}, {1.2f, 0.75f}, {1.2f, 0.25f}}, true},
    };
    for (const TCase& C : Holes) {
        TGPExtPolygons S;
        S.SetShapeType(1);
        auto Hole = std::make_unique<TGPExtPolygon>(&S);
        for (int i = 0; i < 4; ++i)
            Hole->AddPart(std::make_unique<TGPPolyLinePart>(C.Corner[i], C.Corner[(i + 1) % 4], Hole.get()));
        Hole->UpdatePath();
        S.AddOutline(std::move(Hole));
        EXPECT_EQ(CheckOutlineCrossings(S).isEmpty(), !C.Crosses) << CheckOutlineCrossings(S).join(' ').toStdString();
    }
}

// Drawn anchor lists: quadratic parts bend one way between anchors that
// turn alike and run straight where the anchors turn one way and then the
// other, so that every join stays smooth; a written corner angle is met;
// under "smooth" a drawn part runs on along the line it meets.
TEST(OutlineNotation, DrawnJoinsStaySmoothAndMeetTheirCorners)
{
    // The direction where part A ends and part B begins, as a turn in degrees.
    const auto Turn = [](const TPartSpec& A, const TPartSpec& B) {
        const TGPPointF AE = A.End.Eval(Default), BS = B.Start.Eval(Default);
        const TGPPointF A2 = A.Kind == 0 ? A.Start.Eval(Default) : A.Control2.Eval(Default);
        const TGPPointF B1 = B.Kind == 0 ? B.End.Eval(Default) : B.Control1.Eval(Default);
        const double Ux = double(AE.X) - A2.X, Uy = double(AE.Y) - A2.Y;
        const double Vx = double(B1.X) - BS.X, Vy = double(B1.Y) - BS.Y;
        return std::atan2(Ux * Vy - Uy * Vx, Ux * Vx + Uy * Vy) * 180 / 3.14159265358979;
    };
    struct TCase
    {
        const char* Text;
        std::vector<int> Parts; // the joins at the ends of these parts
        double Degrees; // the turn there
    };
    const TCase Cases[] = {
        // An S of quadratic anchors (a sine wave): the part where the turns
        // change sense runs straight, and the joins stay smooth.
        {"quadratic; start 0.1,0.5; C 0.214,0.344; C 0.329,0.305; C 0.443,0.413; C 0.557,0.587; C 0.671,0.695; "
         "C 0.786,0.656; C 0.9,0.5; L 0.9,0.9; L 0.1,0.9; L 0.1,0.5",
         {1, 2, 3, 4}, 0},
        // A zigzag: the valley between two scallops is a corner, the apexes
        // stay smooth.
        {"quadratic; start 0.1,0.45; C 0.3,0.25; C 0.5,0.35; C 0.7,0.25; C 0.9,0.45; L 0.5,0.9; L 0.1,0.45", {0, 2}, 0},
        // Uneven spacing near the top of the square puts a control outside
        // the square while the curve stays inside: it is not drawn in.
        {"quadratic; start 0.1,0.9; C 0.12,0.5; C 0.5,0.1; C 0.9,0.12; L 0.9,0.9; L 0.1,0.9", {0, 1}, 0},
        // A stated corner angle, between two drawn parts and after a line.
        {"start 0.1,0.9; C 0.3,0.4; C 0.5,0.1; corner 40; C 0.7,0.4; C 0.9,0.9; L 0.1,0.9", {1}, 40},
        {"smooth; start 0.1,0.9; L 0.1,0.5; corner 30; C 0.5,0.1; C 0.9,0.5; L 0.9,0.9; L 0.1,0.9", {0}, 30},
        // Under "smooth" a drawn part leaves a line along it.
        {"smooth; start 0.1,0.9; L 0.1,0.5; C 0.5,0.1; C 0.9,0.5; L 0.9,0.9; L 0.1,0.9", {0, 2}, 0},
        {"quadratic; smooth; start 0.1,0.9; L 0.1,0.5; C 0.5,0.1; C 0.9,0.5; L 0.9,0.9; L 0.1,0.9", {0, 1, 2}, 0},
    };
    for (const TCase& C : Cases) {
        const TOutlineSpec S = ParseOutline(C.Text);
        for (int Part : C.Parts) {
            const TPartSpec& A = S[size_t(Part)];
            const TPartSpec& B = S[size_t(Part + 1) % S.size()];
            EXPECT_NEAR(std::fabs(Turn(A, B)), C.Degrees, 0.01) << C.Text << " after part " << Part;
        }
        for (const TPartSpec& P : S)
            if (P.Quadratic && P.Kind == 2) {
                EXPECT_TRUE(IsQuadraticForm(P.Start.Eval(Default), P.Control1.Eval(Default), P.Control2.Eval(Default),
                                            P.End.Eval(Default), 1e-5f))
                    << C.Text;
            }
    }
    for (const char* Bad : {"corner", "start 0,0; L 1,0; corner 180", "start 0,0; L 1,0; corner 0", "start 0,0; L 1,0; corner 5 6"})
        EXPECT_THROW(ParseOutline(Bad), EOutlineNotation) << Bad;
}

// Every type: where the catalogue reader draws the controls, the outline
// runs on smoothly from one drawn part into the next unless the row marks
// a corner or the anchors turn back sharply, and written corner angles are
// met.
TEST(Catalogue, DrawnJoinsRunOnSmoothly)
{
    EnsureCatalogue();
    QStringList Faults;
    for (int Type = 1; Type <= ShapeTypeCount; ++Type)
        Faults << CheckDrawnJoins(Type);
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();
}

// The joins the catalogue calls smooth are smooth, and its corners turn by
// the angles it states, on every outline for which it says so; the
// mirrored and turned members of the scrolls and flourishes keep their
// model's corners at the images of its points.
TEST(Catalogue, StatedCornersAndSmoothJoins)
{
    EnsureCatalogue();
    using TCorners = std::vector<TStatedCorner>;
    const TCorners Shield266 = {{{0.497f, 1}, 117}, {{0, 0.227f}, 74}, {{1, 0.227f}, 82}, {{0.064f, 0.109f}, 81},
                                {{0.932f, 0.109f}, 80}, {{0.497f, 0}, 80}, {{0.096f, 0.321f}, 8}, {{0.901f, 0.321f}, 7}};
    const TCorners Banner269 = {{{0.53f, 0.801f}, 11}, {{0, 0.835f}, 20}, {{0, 0.096f}, 153}, {{0.522f, 0.106f}, 4},
                                {{1, 0.169f}, 22}, {{1, 0.892f}, 147}, {{0.53f, 0.679f}, 52}};
    const TCorners Banner270 = {{{0.051f, 0.821f}, 128}, {{0.033f, 0.11f}, 15}, {{0.524f, 0.085f}, 7},
                                {{0.513f, 0.149f}, 10}, {{0.454f, 0.134f}, 10}, {{0.958f, 0.145f}, 137},
                                {{0.966f, 0.821f}, 17}, {{0.46f, 0.814f}, 17}, {{0.46f, 0.701f}, 64}};
    const TCorners Brace307 = {{{0.001f, 0.509f}}, {{0, 0.49f}}, {{0.999f, 0}}, {{0.999f, 0.029f}},
                               {{0.999f, 0.97f}}, {{1, 1}}, {{0.504f, 0.5f}}};
    const TCorners Brace308 = {{{1, 0.509f}}, {{1, 0.49f}}, {{0, 1}}, {{0, 0.97f}}, {{0, 0.029f}}, {{0, 0}}, {{0.496f, 0.5f}}};
    const TCorners Scroll362 = {{{1, 0}}, {{1, 0.057f}}, {{0.811f, 0.459f}}, {{0.623f, 0.285f}}, {{0.595f, 0.824f}},
                                {{0.623f, 0.785f}}, {{0.315f, 0}}, {{0.315f, 0.057f}}, {{0.424f, 0.504f}},
                                {{0.392f, 0.521f}}};
    const TCorners Flourish366 = {{{0.764f, 0.686f}}, {{0.483f, 0.686f}}, {{0.193f, 0.93f}}, {{0.279f, 0.266f}},
                                  {{0.629f, 0.552f}}, {{0.526f, 0.388f}}, {{0.668f, 0.491f}}};
    const TCorners Scroll370 = {{{1, 0}}, {{1, 0.091f}}, {{0.832f, 0.467f}}, {{0.614f, 0.24f}}, {{0.589f, 0.81f}},
                                {{0.627f, 0.75f}}, {{0.321f, 0}}, {{0.321f, 0.091f}}, {{0.444f, 0.56f}},
                                {{0.399f, 0.598f}}};
    const TCorners Flourish374 = {{{0.763f, 0.659f}}, {{0.485f, 0.652f}}, {{0.112f, 0.921f}}, {{0.236f, 0.25f}},
                                  {{0.665f, 0.565f}}, {{0.565f, 0.414f}}, {{0.691f, 0.526f}}};
    enum TMap { mSame, mMirrorX, mTurn, mMirrorY };
    struct TRow
    {
        int Type;
        int Outline;
        const TCorners* Corners;
        TMap Map;
    };
    const TRow Rows[] = {
        {266, 0, &Shield266, mSame},   {269, 0, &Banner269, mSame},   {270, 0, &Banner270, mSame},
        {307, 0, &Brace307, mSame},    {308, 0, &Brace308, mSame},    {362, 0, &Scroll362, mSame},
        {363, 0, &Scroll362, mMirrorX}, {364, 0, &Scroll362, mTurn},   {365, 0, &Scroll362, mMirrorY},
        {366, 0, &Flourish366, mSame}, {367, 0, &Flourish366, mMirrorX}, {368, 0, &Flourish366, mTurn},
        {369, 0, &Flourish366, mMirrorY}, {370, 0, &Scroll370, mSame}, {371, 0, &Scroll370, mMirrorX},
        {372, 0, &Scroll370, mTurn},   {373, 0, &Scroll370, mMirrorY}, {374, 0, &Flourish374, mSame},
        {375, 0, &Flourish374, mMirrorX}, {376, 0, &Flourish374, mTurn}, {377, 0, &Flourish374, mMirrorY},
    };
    QStringList Faults;
    for (const TRow& R : Rows) {
        TCorners Corners = *R.Corners;
        for (TStatedCorner& C : Corners) {
            if (R.Map == mMirrorX || R.Map == mTurn)
                C.At.X = 1 - C.At.X;
            if (R.Map == mMirrorY || R.Map == mTurn)
                C.At.Y = 1 - C.At.Y;
        }
        Faults << CheckStatedJoins(R.Type, R.Outline, Corners);
    }
    EXPECT_TRUE(Faults.isEmpty()) << Faults.join(QLatin1Char('\n')).toStdString();

    // The check finds a kink and a missed angle: the shield's corners with
    // one left out and one angle misstated.
    TCorners Wrong = Shield266;
    Wrong.erase(Wrong.begin() + 6);
    Wrong[0].Degrees = 100;
    const QString Found = CheckStatedJoins(266, 0, Wrong).join(QLatin1Char('\n'));
    EXPECT_TRUE(Found.contains(QStringLiteral("Knick"))) << Found.toStdString();
    EXPECT_TRUE(Found.contains(QStringLiteral("statt 100 Grad"))) << Found.toStdString();
}
