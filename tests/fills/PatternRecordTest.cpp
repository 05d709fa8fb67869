// Records of the pattern kinds: hand-built records read to their fields,
// the written form round-trips byte for byte through the class-level
// reader and the copy constructors, and values that would make a walk
// never end or divide by zero draw nothing (or the nearest sound figure),
// whether they come from the model or from a damaged record.
#include "PatternKindTestSupport.h"
#include "fills/FillsStartup.h"
#include "fills/TFillBasic.h"
#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"
#include "fills/TPatternThreads.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TPatternTiles.h"
#include "fills/TPatternVichy.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>

namespace {

// SetUp runs before the body of each TEST_F below, so the fills are initialised before a test
// builds its first pattern.
class PatternRecords : public ::testing::Test
{
protected:
    void SetUp() override { InitFills(); }
};

// Every kind with settings away from its defaults.
std::vector<TPatternPtr> ChangedPatterns()
{
    // Each block builds its pattern under the concrete class, so that the class's own fields can
    // be set, and then hands it over: release() gives up the unique_ptr and the TPatternPtr takes
    // the raw pointer. A field left at its default would round-trip even if the reader skipped it,
    // so a new field needs a changed value here to be covered.
    std::vector<TPatternPtr> All;
    {
        auto P = std::make_unique<TPatternFlower>();
        P->OffsetX = 3.5f;
        P->SpacingY = 7;
        P->Staggered = true;
        P->PetalWidth = 12.25f;
        P->RingCount = 5;
        P->StartAngle = -30;
        P->EachOwnColour = true;
        // Two entries, one of them half transparent, make the nested paint record carry a list
        // with more than one colour and with an alpha other than 0xFF.
        P->RingPaint = Cycle({0xFF102030, 0x80405060});
        P->CentreLine.Visible = true;
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternCircles>();
        P->SatelliteRadius = 14;
        P->RingCount = 9;
        P->UseSecondLayer = false;
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternStar>();
        P->SetCorners(5);
        P->SetConcavity(-20);
        P->Rotation = 12;
        P->GradientInShape = true;
        P->FromInside = true;
        P->InnerColour = 0x7F00FF00;
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternRays>();
        P->CentreSize = 0.25f;
        P->CentreX = 1.5f;
        P->RayCount = 7;
        P->AsLines = true;
        P->Peaked = true;
        P->RayLine.Visible = false;
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternStripes>();
        auto S = std::make_unique<TPatternStripe>();
        S->Width = 33;
        S->Gap = 0;
        S->Paint = Solid(0xFF00FF00);
        P->AddStripe(std::move(S));
        P->Angle = -22.5f;
        // The stripe keeps its own gap of 0 while the pattern holds a common gap of 4. Both are
        // stored whatever the flag says, so neither may replace the other on the way through the
        // record.
        P->SameGap = true;
        P->CommonGap = 4;
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternThreads>();
        P->Bent = true;
        P->Size = 32;
        P->Count = 20;
        // An extended value a single or double float cannot hold.
        P->Rotation = 1.0L / 3.0L;
        P->AddColor(0x80FF0000);
        P->Regenerate();
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternTiles>();
        auto T = std::make_unique<TPatternTileParkett>();
        T->SetOffsetMode(3);
        T->Arrangement = 0;
        T->Angle = 45;
        P->Tile = std::move(T);
        All.push_back(TPatternPtr(P.release()));
    }
    // Each lambda has a type of its own, and a braced list needs one common type. The unary plus
    // turns the captureless lambdas into plain function pointers, which all share the type
    // TTilePtr (*)().
    for (auto Make : {+[] { return TTilePtr(new TPatternTileRechteck); }, +[] { return TTilePtr(new TPatternTileRaute); },
                      +[] { return TTilePtr(new TPatternTileSechseck); }, +[] { return TTilePtr(new TPatternTileAchteck); },
                      +[] { return TTilePtr(new TPatternTileEllenbogen); }}) {
        auto T = Make();
        T->JointColour = 0x40000000;
        T->JointWidth = 3;
        auto P = std::make_unique<TPatternTiles>();
        P->Tile = std::move(T);
        P->UseSecondLayer = true;
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternVichy>();
        P->Mode = 2;
        P->HatchStyle = 12;
        P->AddVStripe(std::make_unique<TPatternWebStripe>(0xFF0000FF));
        P->HStartWithGap = true;
        P->VCommonGap = 17;
        P->PrepareTexture();
        All.push_back(TPatternPtr(P.release()));
    }
    {
        auto P = std::make_unique<TPatternTartan>();
        P->AddBand(TPatternTartanBand::CreateCopyWithColor(*P->LastBand(), 0xFFFF0000));
        // Band 0 loses its stripes after the new band has been copied from the last one. The
        // record then holds a stripe count of 0 inside a band list that is not empty.
        P->GetBand(0)->ClearStripes();
        P->Opaque = true;
        P->Angle = 45;
        P->PrepareTexture();
        All.push_back(TPatternPtr(P.release()));
    }
    return All;
}

TEST_F(PatternRecords, EveryKindRoundTripsAndCopies)
{
    // The range-for keeps the temporary vector alive until the loop ends, so the reference P stays
    // valid through each pass.
    for (const TPatternPtr& P : ChangedPatterns()) {
        SCOPED_TRACE(int(P->Type));
        const QByteArray Bytes = RecordOf(*P);
        // Filled as the last step of the lambda. If the ASSERT in there fails, it leaves only the
        // lambda, Again stays empty and the comparison after the read fails as well.
        QByteArray Again;
        ReadBytes(Bytes, [&](TReader& R) {
            TPatternPtr Read = TPatternBasic::ReadPattern(R);
            EXPECT_EQ(R.Remaining(), 0);
            ASSERT_NE(Read.get(), NoPattern());
            EXPECT_EQ(Read->Type, P->Type);
            const TPatternBasic& ReadRef = *Read;
            const TPatternBasic& Original = *P;
            // Type is a stored number and could match while the object is of another class.
            // Applied to references to polymorphic objects, typeid compares the real classes.
            EXPECT_EQ(typeid(ReadRef), typeid(Original));
            Again = RecordOf(*Read);
        });
        EXPECT_EQ(Again, Bytes);
        // The copy constructor copies everything that is stored.
        EXPECT_EQ(RecordOf(*TPatternBasic::Clone(P.get())), Bytes);
        // A stored code with the high bit set reads the same kind.
        QByteArray High = Bytes;
        // The kind code is the value byte at index 1 of the record. For code 5 the bit gives 0x85,
        // which is 133 unsigned or -123 as a signed byte. Writing the pattern again must bring
        // back the plain code, which is why the result is compared with Bytes and not with High.
        High[1] = char(quint8(High[1]) | 0x80);
        EXPECT_EQ(RecordOf(*ReadBack(High)), Bytes);
    }
}

TEST_F(PatternRecords, CopyOfAnotherKindGivesDefaults)
{
    const TPatternFlower Flower;
    const TPatternStar DefaultStar;
    // CreateCopy accepts a source of another class. Nothing is taken over from the flower, and the
    // result must equal a freshly constructed star in every stored byte.
    EXPECT_EQ(RecordOf(*TPatternStar::CreateCopy(Flower)), RecordOf(DefaultStar));
    const TPatternTiles DefaultTiles;
    EXPECT_EQ(RecordOf(*TPatternTiles::CreateCopy(Flower)), RecordOf(DefaultTiles));
    const TPatternTileSechseck Hexagon;
    const TPatternTileParkett Parquet;
    // Tile shapes have a CreateCopy of their own, with the same rule. They are not patterns, so
    // RecordOf does not accept them and the bytes are taken from WriteTo directly.
    EXPECT_EQ(WriteBytes([&](TWriter& W) { TPatternTileParkett::CreateCopy(Hexagon)->WriteTo(W); }),
              WriteBytes([&](TWriter& W) { Parquet.WriteTo(W); }));
}

// The rhombus, hexagon, octagon and elbow write two leading fields, the
// joint width, colour and angle, then their paints in order; read field by
// field here.
TEST_F(PatternRecords, TileShapesWriteTheirFieldsInRecordOrder)
{
    struct TCase
    {
        const char* Name;
        // Held as std::function because the lambdas below capture Fill by reference, and a
        // capturing lambda does not convert to a function pointer. Fill therefore has to outlive
        // the table.
        std::function<TTilePtr()> Make;
        quint8 Type;
        double First;
        bool SecondIsBoolean;
        // Holds either a length or a flag, as SecondIsBoolean says. A flag is given as 1 or 0 and
        // compared as Second != 0, so the hexagon's 1 stands for OnPoint being true.
        double Second;
        std::vector<ARGB> PaintColours;
    };
    const auto Fill = [](ARGB C) { return TPatternFill::CreateColor(C); };
    const TCase Cases[] = {
        {"rhombus",
         [&] {
             auto T = std::make_unique<TPatternTileRaute>();
             T->RhombusWidth = 41;
             T->RhombusHeight = 23;
             // The paint colours run from 0xFF000001 to 0xFF000006 across the table and none
             // repeats. Two paints stored in the wrong order, or a paint from another tile, would
             // show up in the number itself.
             T->Paint = Fill(0xFF000001);
             return TTilePtr(T.release());
         },
         ttRaute, 41, false, 23, {0xFF000001}},
        {"hexagon",
         [&] {
             auto T = std::make_unique<TPatternTileSechseck>();
             T->Size = 77;
             T->OnPoint = true;
             T->Paint = Fill(0xFF000002);
             return TTilePtr(T.release());
         },
         ttSechseck, 77, true, 1, {0xFF000002}},
        {"octagon",
         [&] {
             auto T = std::make_unique<TPatternTileAchteck>();
             T->Size = 88;
             T->UprightSquares = true;
             T->OctagonPaint = Fill(0xFF000003);
             T->SquarePaint = Fill(0xFF000004);
             return TTilePtr(T.release());
         },
         ttAchteck, 88, true, 1, {0xFF000003, 0xFF000004}},
        {"elbow",
         [&] {
             auto T = std::make_unique<TPatternTileEllenbogen>();
             T->StoneLength = 99;
             T->Mirrored = false;
             T->HPaint = Fill(0xFF000005);
             T->VPaint = Fill(0xFF000006);
             return TTilePtr(T.release());
         },
         ttEllenbogen, 99, true, 0, {0xFF000005, 0xFF000006}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTilePtr Tile = C.Make();
        // These base fields are set after Make, alike for all shapes. 6.5 and 30 are exact in
        // binary, so the values read back as double can be compared with plain equality.
        Tile->JointWidth = 6.5f;
        Tile->JointColour = 0x40102030;
        Tile->Angle = 30;
        const QByteArray Bytes = WriteBytes([&](TWriter& W) { Tile->WriteTo(W); });
        ReadBytes(Bytes, [&](TReader& R) {
            // Each read starts where the one before it stopped. The calls must therefore mirror
            // the order of WriteTo exactly; one field read with the wrong type or out of turn
            // upsets everything after it.
            EXPECT_EQ(R.ReadInteger(), C.Type);
            EXPECT_EQ(R.ReadFloat(), C.First);
            if (C.SecondIsBoolean)
                EXPECT_EQ(R.ReadBoolean(), C.Second != 0);
            else
                EXPECT_EQ(R.ReadFloat(), C.Second);
            EXPECT_EQ(R.ReadFloat(), 6.5);
            EXPECT_EQ(R.ReadColor(), 0x40102030u);
            EXPECT_EQ(R.ReadFloat(), 30.0);
            for (ARGB Colour : C.PaintColours) {
                const auto Paint = TPatternFill::CreateFromReader(R);
                // Guards the front() call below, which is undefined on an empty vector.
                ASSERT_FALSE(Paint->Colors.empty());
                EXPECT_EQ(Paint->Colors.front(), Colour);
            }
            EXPECT_EQ(R.Remaining(), 0);
        });
        // The copy carries the same fields.
        EXPECT_EQ(WriteBytes([&](TWriter& W) { TPatternTileBasic::Clone(*Tile)->WriteTo(W); }), Bytes);
    }
}

// The paint record of Part of a hand-built record: a one-colour list.
void WriteColourPaint(TWriter& W, ARGB Color)
{
    TPatternFill::CreateColor(Color)->WriteTo(W);
}

// A line record is a visibility flag, a colour, a width and one more integer, for which 0 is
// written here. The flag and the width are checked by the flower record below.
void WriteLine(TWriter& W, bool Visible, ARGB Color, double Width)
{
    W.WriteBoolean(Visible);
    W.WriteColor(Color);
    W.WriteFloat(Width);
    W.WriteInteger(0);
}

TEST_F(PatternRecords, HandBuiltRecordsReadToTheirFields)
{
    // Flower: grid, then radius, distance, length, width, count, angle.
    const QByteArray FlowerBytes = WriteBytes([](TWriter& W) {
        W.WriteInteger(1);
        W.WriteBoolean(false);
        // Of these grid figures the second, 2, must arrive in OffsetY and the fourth, 4, in
        // SpacingY. The flag before them is UseSecondLayer and the one after them is Staggered.
        for (double V : {1.0, 2.0, 3.0, 4.0})
            W.WriteFloat(V);
        W.WriteBoolean(true);
        // Consecutive numbers tie each field to its place: 11 is CentreRadius, 12 RingDistance, 13
        // PetalLength and 14 PetalWidth. Exchanging two reads would make two expectations fail
        // with each other's value.
        for (double V : {11.0, 12.0, 13.0, 14.0})
            W.WriteFloat(V);
        W.WriteInteger(6);
        W.WriteFloat(15);
        W.WriteBoolean(true);
        WriteColourPaint(W, 0xFF010203);
        // The second paint is the one expected in RingPaint, so the first has to be consumed as a
        // whole record before it. In the same way the first line record belongs to CentreLine and
        // the second to RingLine.
        WriteColourPaint(W, 0xFF040506);
        WriteLine(W, true, 0xFF0000FF, 2);
        WriteLine(W, false, 0xFF00FF00, 3);
    });
    {
        const TPatternPtr P = ReadBack(FlowerBytes);
        // The pointer form of dynamic_cast gives null for another class, and the ASSERT then stops
        // the test before a field is touched.
        const auto* F = dynamic_cast<const TPatternFlower*>(P.get());
        ASSERT_NE(F, nullptr);
        EXPECT_FALSE(F->UseSecondLayer);
        EXPECT_EQ(F->OffsetY, 2);
        EXPECT_EQ(F->SpacingY, 4);
        EXPECT_TRUE(F->Staggered);
        EXPECT_EQ(F->CentreRadius, 11);
        EXPECT_EQ(F->RingDistance, 12);
        EXPECT_EQ(F->PetalLength, 13);
        EXPECT_EQ(F->PetalWidth, 14);
        EXPECT_EQ(F->RingCount, 6);
        EXPECT_EQ(F->StartAngle, 15);
        EXPECT_TRUE(F->EachOwnColour);
        EXPECT_EQ(F->RingPaint->GetListColor(0), 0xFF040506u);
        EXPECT_TRUE(F->CentreLine.Visible);
        EXPECT_EQ(F->RingLine.Width, 3);
    }
    // Circles: radius, then the count before distance and satellite.
    const QByteArray CircleBytes = WriteBytes([](TWriter& W) {
        W.WriteInteger(3);
        W.WriteBoolean(true);
        for (double V : {0.0, 0.0, 0.0, 0.0})
            W.WriteFloat(V);
        W.WriteBoolean(false);
        W.WriteFloat(21);
        W.WriteInteger(4);
        // After the count come RingDistance 22, SatelliteRadius 23 and StartAngle 24. A reader
        // using the flower's order would take the integer 4 for a length.
        W.WriteFloat(22);
        W.WriteFloat(23);
        W.WriteFloat(24);
        W.WriteBoolean(false);
        WriteColourPaint(W, 1);
        WriteColourPaint(W, 2);
        WriteLine(W, false, 0, 1);
        WriteLine(W, false, 0, 1);
    });
    {
        const TPatternPtr P = ReadBack(CircleBytes);
        const auto* C = dynamic_cast<const TPatternCircles*>(P.get());
        ASSERT_NE(C, nullptr);
        EXPECT_EQ(C->CentreRadius, 21);
        EXPECT_EQ(C->RingCount, 4);
        EXPECT_EQ(C->RingDistance, 22);
        EXPECT_EQ(C->SatelliteRadius, 23);
        EXPECT_EQ(C->StartAngle, 24);
    }
    // Tiles: a parquet record with offset mode 4 walks by columns; a tile
    // type of 9 reads a brick record and consumes its fields.
    const QByteArray ParquetBytes = WriteBytes([](TWriter& W) {
        W.WriteInteger(7);
        W.WriteBoolean(false);
        W.WriteInteger(5);
        W.WriteFloat(80);
        W.WriteFloat(4);
        W.WriteColor(0xFF123456);
        W.WriteInteger(0);
        W.WriteInteger(4);
        W.WriteFloat(-45);
        // Numbers the paints 1 to 4 in stored order. V2Paint is the last of them, so finding
        // 0xFF000004 there shows that the three before it were read completely.
        for (ARGB C : {1u, 2u, 3u, 4u})
            WriteColourPaint(W, 0xFF000000 | C);
    });
    {
        const TPatternPtr P = ReadBack(ParquetBytes);
        const auto* T = dynamic_cast<const TPatternTiles*>(P.get());
        ASSERT_NE(T, nullptr);
        const auto* K = dynamic_cast<const TPatternTileParkett*>(T->Tile.get());
        ASSERT_NE(K, nullptr);
        EXPECT_EQ(K->StoneLength, 80);
        EXPECT_EQ(K->JointColour, 0xFF123456u);
        EXPECT_EQ(K->Arrangement, 0);
        EXPECT_EQ(K->GetOffsetMode(), 4);
        EXPECT_FALSE(K->GetByRows());
        EXPECT_EQ(K->Angle, -45);
        EXPECT_EQ(K->V2Paint->GetListColor(0), 0xFF000004u);
    }
    const QByteArray Type9 = WriteBytes([](TWriter& W) {
        W.WriteInteger(7);
        W.WriteBoolean(false);
        W.WriteInteger(9);
        W.WriteFloat(120);
        W.WriteFloat(60);
        W.WriteFloat(6);
        W.WriteInteger(2);
        W.WriteBoolean(false);
        W.WriteColor(0xFF808080);
        W.WriteFloat(0);
        WriteColourPaint(W, 0xFF00FF00);
        // Stands behind the tile's paint. It is read correctly only if the unfamiliar type still
        // consumed exactly the fields of a brick, from the width of 120 to the end of the paint.
        W.WriteInteger(4711);
    });
    ReadBytes(Type9, [](TReader& R) {
        const TPatternPtr P = TPatternBasic::ReadPattern(R);
        const auto* B = dynamic_cast<const TPatternTileRechteck*>(static_cast<TPatternTiles*>(P.get())->Tile.get());
        ASSERT_NE(B, nullptr);
        EXPECT_EQ(B->TileWidth, 120);
        EXPECT_EQ(B->OffsetMode, 2);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    // Tartan: style, angle, opacity, bands with their stripes.
    const QByteArray TartanBytes = WriteBytes([](TWriter& W) {
        W.WriteInteger(9);
        W.WriteBoolean(false);
        W.WriteInteger(20);
        W.WriteFloat(45);
        W.WriteBoolean(true);
        // One band follows: its colour, its width of 60 and its overlap of 0.5, then its own
        // stripe count with the stripes behind it. Counts come directly before the items they
        // count, on both levels.
        W.WriteInteger(1);
        W.WriteColor(0xFF00FF00);
        W.WriteFloat(60);
        W.WriteFloat(0.5);
        W.WriteInteger(1);
        W.WriteColor(0xFFFFFFFF);
        W.WriteFloat(2);
        W.WriteFloat(1);
    });
    {
        const TPatternPtr P = ReadBack(TartanBytes);
        const auto* T = dynamic_cast<const TPatternTartan*>(P.get());
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->HatchStyle, 20);
        EXPECT_TRUE(T->Opaque);
        ASSERT_EQ(T->BandCount(), 1);
        // The step to the next band is the width less the overlapped share: 60 * (1 - 0.5) = 30.
        EXPECT_DOUBLE_EQ(T->GetBand(0)->Advance(), 30);
        ASSERT_EQ(T->GetBand(0)->StripeCount(), 1);
        // Position is the last value of the stripe, 1; the 2 before it belongs to another field.
        EXPECT_EQ(T->GetBand(0)->GetStripe(0)->Position, 1);
        // PrepareTexture is not called here, unlike for the patterns built by hand, so a tartan
        // that was read has to supply its texture without that call.
        EXPECT_NE(T->Texture(), nullptr);
    }
    // The thread pattern keeps the ten bytes of its rotation.
    TPatternThreads Threads;
    // 0.1 has no exact binary form, so its long double value differs from the double nearest to
    // it. A detour through double anywhere between writing and reading would break the equality
    // below.
    Threads.Rotation = 0.1L;
    const QByteArray ThreadBytes = RecordOf(Threads);
    const TPatternPtr Read = ReadBack(ThreadBytes);
    EXPECT_EQ(static_cast<TPatternThreads*>(Read.get())->Rotation, 0.1L);
}

// A pattern that returns promptly from every drawing path and from its own
// record, whatever the value.
struct TDegenerate
{
    const char* Name;
    // A function and not a finished pattern, so the model is built inside the loop, under the
    // trace that names its case.
    std::function<TPatternPtr()> Make;
    // Whether nothing at all may be drawn.
    bool Empty;
};

// T has to be named at the call, since it cannot be deduced from a lambda passed as std::function.
// The lambdas can then take auto&, because the conversion to std::function<void(T&)> fixes their
// parameter type.
template <class T>
TPatternPtr With(const std::function<void(T&)>& Change)
{
    auto P = std::make_unique<T>();
    Change(*P);
    return TPatternPtr(P.release());
}

// The change is applied to the tile while it is still held by its concrete type. The TPatternTiles
// around it keeps its defaults, so what the case shows comes from the tile alone.
template <class T>
TPatternPtr WithTile(const std::function<void(T&)>& Change)
{
    auto Tile = std::make_unique<T>();
    Change(*Tile);
    auto P = std::make_unique<TPatternTiles>();
    P->Tile = std::move(Tile);
    return TPatternPtr(P.release());
}

// Each case is built, written and read back, and both objects are drawn with their own paint, with
// a layer fill and into an empty rectangle. There is no time limit in the code: a walk that does
// not end shows as a test that hangs.
TEST_F(PatternRecords, DegenerateAndHugeValuesDrawPromptlyAndReadWithoutHarm)
{
    const std::vector<TDegenerate> Cases = {
        {"flower without petals", [] { return With<TPatternFlower>([](auto& P) { P.RingCount = 0; }); }, false},
        {"flower with a negative count", [] { return With<TPatternFlower>([](auto& P) { P.RingCount = -7; }); }, false},
        {"flower with a huge count", [] { return With<TPatternFlower>([](auto& P) { P.RingCount = INT_MAX; }); }, false},
        {"flowers of a hair's breadth",
         [] {
             return With<TPatternFlower>([](auto& P) {
                 P.CentreRadius = 0.01f;
                 P.RingDistance = 0;
                 P.PetalLength = 0.01f;
             });
         },
         false},
        {"circles without circles", [] { return With<TPatternCircles>([](auto& P) { P.RingCount = 0; }); }, false},
        {"element of no size",
         [] {
             // With all three lengths at 0 the element has no extent, and a grid step or a scale
             // derived from its size would be 0 as well.
             return With<TPatternCircles>([](auto& P) {
                 P.CentreRadius = 0;
                 P.RingDistance = 0;
                 P.SatelliteRadius = 0;
             });
         },
         true},
        {"star without corners", [] { return With<TPatternStar>([](auto& P) { P.SetCorners(0); }); }, true},
        {"star with a huge corner count", [] { return With<TPatternStar>([](auto& P) { P.SetCorners(INT_MAX); }); }, true},
        {"inside-out star of one colour",
         [] {
             return With<TPatternStar>([](auto& P) {
                 P.Paint = Solid(0xFF00FF00);
                 P.GradientInShape = true;
                 P.FromInside = true;
             });
         },
         false},
        {"inside-out star of no colour",
         [] {
             return With<TPatternStar>([](auto& P) {
                 // Cycle({}) gives a paint with an empty colour list. Such a list returns a null
                 // brush and aclTransparent, so the star has to cope with having nothing to fill
                 // with; the outline is switched off too.
                 P.Paint = Cycle({});
                 P.GradientInShape = true;
                 P.FromInside = true;
                 P.Line.Visible = false;
             });
         },
         false},
        {"star turned by no number",
         [] { return With<TPatternStar>([](auto& P) { P.Rotation = std::numeric_limits<float>::quiet_NaN(); }); }, true},
        {"rays placed at no number",
         [] { return With<TPatternRays>([](auto& P) { P.CentreX = std::numeric_limits<float>::quiet_NaN(); }); }, true},
        {"rays without rays", [] { return With<TPatternRays>([](auto& P) { P.RayCount = 0; }); }, true},
        {"rays with a negative count", [] { return With<TPatternRays>([](auto& P) { P.RayCount = -3; }); }, true},
        {"stripes of no width and no gap",
         [] {
             return With<TPatternStripes>([](auto& P) {
                 // Width plus gap is how far a walk over the stripes moves per stripe. At 0 + 0 it
                 // would stay in place and never reach the far edge.
                 P.GetStripe(0)->Width = 0;
                 P.GetStripe(0)->Gap = 0;
             });
         },
         true},
        {"horizontal stripes of no width and no gap",
         [] {
             return With<TPatternStripes>([](auto& P) {
                 P.Angle = 0;
                 // With both flags set, the common values count instead of the stripe's own. The
                 // stripe keeps its default width and gap here, and still nothing may be drawn.
                 P.SameWidth = P.SameGap = true;
                 P.CommonWidth = P.CommonGap = 0;
             });
         },
         true},
        {"empty stripe list", [] { return With<TPatternStripes>([](auto& P) { P.DeleteStripe(0); }); }, true},
        {"thread tile of no size", [] { return With<TPatternThreads>([](auto& P) { P.Size = 0; P.Regenerate(); }); }, true},
        {"thread tile too large", [] { return With<TPatternThreads>([](auto& P) { P.Size = INT_MAX; P.Regenerate(); }); }, true},
        {"threads without colours",
         [] {
             return With<TPatternThreads>([](auto& P) {
                 P.DeleteColor(0);
                 P.Regenerate();
             });
         },
         true},
        {"endless threads",
         [] {
             return With<TPatternThreads>([](auto& P) {
                 // Only the tile size of 16 is small; the other three are INT_MAX, where adding 1
                 // already overflows an int. The work stays short only if it is limited by the
                 // tile and not by these figures.
                 P.Count = INT_MAX;
                 P.MaxLength = INT_MAX;
                 P.Thickness = INT_MAX;
                 P.Size = 16;
                 P.Regenerate();
             });
         },
         false},
        {"gingham with an empty list",
         [] {
             return With<TPatternVichy>([](auto& P) {
                 // Mode and list are changed first and PrepareTexture is called last, so that the
                 // texture is prepared from the emptied list.
                 P.Mode = 0;
                 P.DeleteHStripe(0);
                 P.PrepareTexture();
             });
         },
         true},
        {"gingham whose widths sum to 0",
         [] {
             return With<TPatternVichy>([](auto& P) {
                 P.GetVStripe(0)->Width = 0;
                 P.GetVStripe(0)->Gap = 0;
                 P.PrepareTexture();
             });
         },
         true},
        {"tartan without bands",
         [] {
             return With<TPatternTartan>([](auto& P) {
                 // The higher index goes first. After deleting band 0 the other band would move
                 // down to index 0, and index 1 would no longer exist.
                 P.DeleteBand(1);
                 P.DeleteBand(0);
                 P.PrepareTexture();
             });
         },
         true},
        {"tartan whose bands advance by 0",
         [] {
             return With<TPatternTartan>([](auto& P) {
                 // Reaches a total of 0 in two ways: an overlap of 1 leaves width * (1 - 1) = 0
                 // for the first band, whatever its width, and the second has no width at all.
                 P.GetBand(0)->Overlap = 1;
                 P.GetBand(1)->Width = 0;
                 P.PrepareTexture();
             });
         },
         true},
        {"tartan tile beyond every bound",
         [] {
             return With<TPatternTartan>([](auto& P) {
                 // Finite, but far too large for a texture. The expected result is a blank field,
                 // not a clipped part of the band.
                 P.GetBand(0)->Width = 1e9f;
                 P.PrepareTexture();
             });
         },
         true},
        {"rhombus of no width", [] { return WithTile<TPatternTileRaute>([](auto& T) { T.RhombusWidth = 0; T.PrepareTexture(); }); }, true},
        {"rhombus of no height", [] { return WithTile<TPatternTileRaute>([](auto& T) { T.RhombusHeight = 0; T.PrepareTexture(); }); }, true},
        {"brick whose cell does not move",
         [] {
             return WithTile<TPatternTileRechteck>([](auto& T) {
                 // The step from brick to brick is width plus joint, -4 + 4 = 0. Neither value is
                 // 0 itself, so checking them one at a time would not find this.
                 T.TileWidth = -4;
                 T.JointWidth = 4;
             });
         },
         true},
        {"brick row that does not move", [] { return WithTile<TPatternTileRechteck>([](auto& T) { T.TileHeight = -10; }); }, true},
        {"hexagon of no size", [] { return WithTile<TPatternTileSechseck>([](auto& T) { T.Size = -5; }); }, true},
        {"hexagons of a hair's breadth", [] { return WithTile<TPatternTileSechseck>([](auto& T) { T.Size = 0.01f; }); }, false},
        {"octagon of no size",
         [] {
             return WithTile<TPatternTileAchteck>([](auto& T) {
                 // -10 + 2 = -8: a negative step would lead a walk away from its end instead of
                 // towards it.
                 T.Size = -10;
                 T.JointWidth = 2;
             });
         },
         true},
        {"elbow stones no longer than the joint", [] { return WithTile<TPatternTileEllenbogen>([](auto& T) { T.StoneLength = 2; }); }, true},
        {"parquet stones no longer than the joint",
         [] {
             return WithTile<TPatternTileParkett>([](auto& T) {
                 T.StoneLength = 1;
                 T.SetOffsetMode(4);
             });
         },
         true},
        // Huge finite lengths: drawn within the rectangle's reach.
        {"rays of endless length",
         [] {
             // 1e30 fits a float, but its square does not: 1e60 is beyond the float maximum of
             // about 3.4e38 and becomes infinity. Differences of such values then turn into NaN,
             // so finite input alone does not keep the geometry finite.
             return With<TPatternRays>([](auto& P) {
                 P.RayEnd = 1e30f;
                 P.RayLine.Visible = true;
             });
         },
         false},
        {"rays with a huge centre", [] { return With<TPatternRays>([](auto& P) { P.CentreSize = 1e6f; }); }, false},
        {"rays centred far away", [] { return With<TPatternRays>([](auto& P) { P.CentreX = -1e30f; }); }, false},
        {"bars of endless width",
         [] {
             return With<TPatternRays>([](auto& P) {
                 P.AsLines = true;
                 P.LineWidth = 1e30f;
             });
         },
         false},
        {"star of endless radius", [] { return With<TPatternStar>([](auto& P) { P.SetRadius(1e30f); }); }, false},
        {"star of endless concavity", [] { return With<TPatternStar>([](auto& P) { P.SetConcavity(-1e30f); }); }, false},
        {"flower with a huge centre", [] { return With<TPatternFlower>([](auto& P) { P.CentreRadius = 1e7f; }); }, false},
        {"flower with endless petals",
         [] {
             return With<TPatternFlower>([](auto& P) {
                 P.PetalLength = 1e30f;
                 P.PetalWidth = 1e30f;
             });
         },
         false},
        {"circles of endless satellites", [] { return With<TPatternCircles>([](auto& P) { P.SatelliteRadius = 1e30f; }); }, false},
        {"grid spaced endlessly", [] { return With<TPatternCircles>([](auto& P) { P.SpacingX = P.SpacingY = 1e30f; }); }, false},
        {"stripes of endless width", [] { return With<TPatternStripes>([](auto& P) { P.GetStripe(0)->Width = 1e30f; }); }, false},
        {"bricks of endless size",
         [] {
             // 1e30 has no int value, and converting it to int is undefined in C++. The number of
             // cells therefore has to be bounded while it is still a floating-point value.
             return WithTile<TPatternTileRechteck>([](auto& T) {
                 T.TileWidth = 1e30f;
                 T.TileHeight = 1e30f;
                 T.JointWidth = 1e30f;
             });
         },
         false},
        {"hexagons of endless size", [] { return WithTile<TPatternTileSechseck>([](auto& T) { T.Size = 1e30f; }); }, false},
        {"octagons of endless size", [] { return WithTile<TPatternTileAchteck>([](auto& T) { T.Size = 1e30f; }); }, false},
        {"elbow stones of endless length", [] { return WithTile<TPatternTileEllenbogen>([](auto& T) { T.StoneLength = 1e30f; }); }, false},
        {"parquet stones of endless length", [] { return WithTile<TPatternTileParkett>([](auto& T) { T.StoneLength = 1e30f; }); }, false},
        {"rhombus of endless size",
         [] {
             return WithTile<TPatternTileRaute>([](auto& T) {
                 T.RhombusWidth = 1e30f;
                 T.RhombusHeight = 1e30f;
                 T.PrepareTexture();
             });
         },
         false},
    };
    // One solid blue fill serves all cases. Blue differs from the white background, so a case
    // marked Empty that paints through the layer is caught by the pixel check.
    auto Layer = TFillBlending::CreateSolid(0xFF0000FF);
    for (const TDegenerate& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TPatternPtr Model = C.Make();
        // Through the model, then through its record.
        const QByteArray Record = RecordOf(*Model);
        const TPatternPtr Read = ReadBack(Record);
        // Both objects are held against the same Record, so reading must keep these odd values as
        // they are, INT_MAX counts included. Stripe lengths that are no finite number are replaced
        // on reading and would fail here; they have a test of their own below.
        for (TPatternBasic* P : {Model.get(), Read.get()}) {
            const QImage Own = DrawField(*P);
            const QImage WithLayer = Render(FieldW, FieldH, [&](TGPGraphics& G) {
                P->DrawWithFill(G, TGPRectF(0, 0, FieldW, FieldH), *Layer);
            });
            // An empty rectangle never draws.
            const QImage None = Render(8, 8, [&](TGPGraphics& G) { P->Draw(G, TGPRectF(2, 2, 0, 0)); });
            // White is the untouched background. The sampled pixel is the corner at which the
            // rectangle of no width and no height sits.
            EXPECT_EQ(PixelAt(None, 2, 2), 0xFFFFFFFFu);
            // Drawing keeps every value of the record as it was.
            EXPECT_EQ(RecordOf(*P), Record);
            // Empty set to false only skips the pixel check; it does not demand that something was
            // drawn. Those cases test that drawing returns and leaves the record unchanged.
            if (C.Empty) {
                // Steps of 7 take 86 * 58 = 4988 samples from each image instead of 240,000
                // pixels. A mark small enough to lie between the samples goes unnoticed.
                for (const QImage& Image : {Own, WithLayer})
                    for (int Y = 0; Y < FieldH; Y += 7)
                        for (int X = 0; X < FieldW; X += 7)
                            ASSERT_EQ(PixelAt(Image, X, Y), 0xFFFFFFFFu) << X << "," << Y;
            }
        }
    }
}

// Stripe widths, gaps and the angle of a record that are no finite number
// read as the stripe dialog's defaults; finite values, in the dialog's
// range or not, read as they are.
TEST_F(PatternRecords, StripeValuesOfNoNumberReadAsTheDefaults)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct TCase
    {
        // Stored goes into the stripe's width and gap, the common width and gap, and the angle
        // alike. The other three are what must be read back: 10, 10 and 0 where Stored is not
        // finite, otherwise Stored itself.
        float Stored, Width, Gap, Angle;
    };
    const TCase Cases[] = {
        {NaN, 10, 10, 0},
        {Inf, 10, 10, 0},
        {-Inf, 10, 10, 0},
        {0.25f, 0.25f, 0.25f, 0.25f},
        {1e30f, 1e30f, 1e30f, 1e30f},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Stored);
        TPatternStripes Model;
        Model.GetStripe(0)->Width = Model.GetStripe(0)->Gap = C.Stored;
        Model.CommonWidth = Model.CommonGap = Model.Angle = C.Stored;
        const TPatternPtr Read = ReadBack(RecordOf(Model));
        // The reference form of dynamic_cast throws std::bad_cast for another class, so no null
        // check is needed. S refers into the object owned by Read.
        const auto& S = dynamic_cast<const TPatternStripes&>(*Read);
        // NaN is unequal to itself, so a NaN that slipped through reading fails these comparisons
        // and cannot pass by matching.
        EXPECT_EQ(S.GetStripe(0)->Width, C.Width);
        EXPECT_EQ(S.GetStripe(0)->Gap, C.Gap);
        EXPECT_EQ(S.CommonWidth, C.Width);
        EXPECT_EQ(S.CommonGap, C.Gap);
        EXPECT_EQ(S.Angle, C.Angle);
    }
}

TEST_F(PatternRecords, DamagedCountsRaiseTheReadError)
{
    // A stripe count that the bytes left cannot hold.
    const QByteArray Stripes = WriteBytes([](TWriter& W) {
        W.WriteInteger(5);
        W.WriteBoolean(false);
        // A million stripes are announced but a single float follows. Even at one byte per stripe
        // the data would fall far short, so the count can be refused before stripes are made for
        // it.
        W.WriteInteger(1000000);
        W.WriteFloat(1);
    });
    EXPECT_THROW(ReadBack(Stripes), EReadError);
    const QByteArray Bands = WriteBytes([](TWriter& W) {
        W.WriteInteger(9);
        W.WriteBoolean(false);
        W.WriteInteger(53);
        W.WriteFloat(0);
        W.WriteBoolean(false);
        // A negative band count has to raise the same error and not pass for an empty list. The
        // style, angle and opacity before it are well formed, so the count is the value that
        // fails.
        W.WriteInteger(-1);
    });
    EXPECT_THROW(ReadBack(Bands), EReadError);
}

} // namespace
