// The field base class: its record (current and older forms), the factory,
// cloning, anchors, rotation and mouse editing.
#include "DocumentTestSupport.h"

#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Checks the field base class mostly through byte records: a test writes a field, or builds an
// older record value by value, sets the loaded versions, reads the bytes back and compares. The
// remaining tests drive one field directly and check its rectangle, bounding box and hit codes.
// The loaded versions and ReadingListIndex are global and steer how a record is read, so the
// fixture puts them back around each test.
class FeldBasisTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }
    // Runs even when an ASSERT_ ends a test early. The tests for older records leave old versions
    // and a list index behind; without this reset the next test in the process would start with
    // them.
    void TearDown() override
    {
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        ReadingListIndex = -1;
    }
    // Created anew with the fixture for each test. Area(list, index) takes 0-based numbers and
    // gives the same object on each call within a test, so areas can be compared by pointer.
    TTestKinds kinds;
};

// Reads one field record under the versions set at the time of the call, so an older record needs
// SetLoadedVersions first. The bytes are taken by value because QBuffer wants a QByteArray it may
// change. The check for zero remaining bytes catches a reader that stops before the end of the
// record.
std::unique_ptr<TFeldBasis> ReadRecord(QByteArray bytes)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    TReader r(buf);
    auto feld = ReadFeldRecord(r, nullptr);
    EXPECT_EQ(r.Remaining(), 0);
    return feld;
}

// Compares exactly, floats included, because records and clones must keep the values without
// rounding. The area is compared by pointer: it must be the same object, not an equal one. Derived
// geometry such as FeldRect is not compared.
void ExpectSameBase(const TFeldBasis& a, const TFeldBasis& b)
{
    EXPECT_EQ(a.Bereich, b.Bereich);
    EXPECT_EQ(a.PosX, b.PosX);
    EXPECT_EQ(a.PosY, b.PosY);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Height, b.Height);
    EXPECT_EQ(a.AutoBreite, b.AutoBreite);
    EXPECT_EQ(a.AutoHoehe, b.AutoHoehe);
    EXPECT_EQ(a.RelHPos, b.RelHPos);
    EXPECT_EQ(a.RelVPos, b.RelVPos);
    EXPECT_EQ(a.AngleRad, b.AngleRad);
    EXPECT_EQ(a.MitDrehen, b.MitDrehen);
    EXPECT_EQ(a.Schatten, b.Schatten);
    EXPECT_EQ(a.Fixiert, b.Fixiert);
}

} // namespace

TEST_F(FeldBasisTest, BaseRecordRoundTripsAtTheCurrentVersion)
{
    TTestFeld src(kinds.Area(2, 1), nullptr, 1500, 300);
    // Sizes with fractions that a float holds exactly, so that the exact comparison after reading
    // is fair and a reader that cut them to integers would be noticed.
    src.SetWidth(240.5f);
    src.SetHeight(130.25f);
    src.SetHorzAnchor(faGegen);
    src.SetVertAnchor(faMitte);
    src.AutoHoehe = true;
    src.SetAngle(30);
    src.MitDrehen = false;
    src.Schatten = {2, 3, 12.5, 0xFF0000FFu, 0x80FFFFFFu, 0x11223344u, true};
    src.Fixiert = true;
    src.Extra = 4711;
    // Several members above are assigned directly, without a setter, so the geometry is brought up
    // to date by hand before the record is written.
    src.UpdateGeometry();
    const QByteArray bytes = WriteTyped([&](TWriter& w) { src.WriteTo(w); });

    auto read = ReadRecord(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Typ, ftFlaeche);
    ExpectSameBase(*read, src);
    // Only near, not equal: the angle goes from degrees to negated radians and back. The stored
    // radians themselves are compared exactly in ExpectSameBase.
    EXPECT_NEAR(read->GetAngle(), 30.0f, 1e-4);
    EXPECT_FALSE(read->IsNew);
    EXPECT_FALSE(read->EditPending);
    // The static_cast relies on the creator registered for ftFlaeche making a TTestFeld here.
    // Extra is written after the base part, so its value also shows that the base part was read to
    // its right end.
    EXPECT_EQ(static_cast<TTestFeld&>(*read).Extra, 4711);
    // Writing what was read gives the same record.
    EXPECT_EQ(WriteTyped([&](TWriter& w) { read->WriteTo(w); }), bytes);
}

// A place or size of a record that no dialog makes (far off every sheet,
// negative or no number) reads into the range a field can have; ordinary
// values read as they are.
TEST_F(FeldBasisTest, PlacesAndSizesReadIntoTheirRange)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float place, size, readPlace, readSize;
    };
    // Places are limited to -100000..100000 and sizes to 0..100000. Infinity does not go to the
    // nearest limit like 1e30 does; it reads as 0, as NaN does. The last case lies inside both
    // ranges and must come back unchanged.
    for (const Case c : {Case{NaN, NaN, 0, 0}, Case{Inf, Inf, 0, 0}, Case{-Inf, -Inf, 0, 0},
                         Case{1e30f, 1e30f, 100000, 100000}, Case{-1e30f, -1, -100000, 0},
                         Case{float(INT_MAX), float(INT_MIN), 100000, 0}, Case{-1234.5f, 567.25f, -1234.5f, 567.25f}}) {
        SCOPED_TRACE(c.place);
        TTestFeld src(kinds.Area(0, 0), nullptr, 0, 0);
        // Assigned directly so that the extreme value itself reaches the record; the limiting
        // under test belongs to reading.
        src.PosX = src.PosY = c.place;
        src.Width = src.Height = c.size;
        auto read = ReadRecord(WriteTyped([&](TWriter& w) { src.WriteTo(w); }));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->PosX, c.readPlace);
        EXPECT_EQ(read->PosY, c.readPlace);
        EXPECT_EQ(read->Width, c.readSize);
        EXPECT_EQ(read->Height, c.readSize);
        EXPECT_TRUE(std::isfinite(read->FeldRect.left()) && std::isfinite(read->FeldRect.width()));
    }
}

TEST_F(FeldBasisTest, FieldWithoutAreaWritesMinusOneAndNoAreaIndex)
{
    TTestFeld src(nullptr, nullptr, 12, 34);
    const QByteArray bytes = WriteTyped([&](TWriter& w) { src.WriteTo(w); });
    // Tag 0xFF04 as a 32-bit Integer, then -1 and at once the first float.
    EXPECT_EQ(bytes.left(8).toHex(' '), QByteArray("04 04 ff 00 00 02 ff 05"));
    // Reading must take the -1 as the whole area entry. If it expected an index after it, the
    // first float would be consumed in its place and both positions below would be wrong.
    auto read = ReadRecord(bytes);
    EXPECT_EQ(read->Bereich, nullptr);
    EXPECT_EQ(read->PosX, 12.0f);
    EXPECT_EQ(read->PosY, 34.0f);
}

TEST_F(FeldBasisTest, OlderNewFormRecordsKeepTheDefaultsTheyDoNotStore)
{
    struct Case
    {
        int version;
        bool hasShadow, hasFixiert;
    };
    // The cases sit on both sides of each step: content version 16 has no shadow yet, 17 adds it,
    // and 18 adds Fixiert. What a record lacks must keep the default, here shadow kind 0 and
    // Fixiert false.
    for (const Case c : {Case{13, false, false}, Case{16, false, false}, Case{17, true, false},
                         Case{18, true, true}}) {
        SCOPED_TRACE(c.version);
        const QByteArray bytes = WriteTyped([&](TWriter& w) {
            w.WriteInteger(FeldTagOf(ftFlaeche));
            // In this form the area is stored as list number and index, both 0-based: 1 and 0 name
            // kinds.Area(1, 0), whatever list is being read.
            w.WriteInteger(1);
            w.WriteInteger(0);
            for (double v : {10.0, 20.0, 300.0, 400.0})
                w.WriteFloat(v);
            w.WriteBoolean(false);
            w.WriteBoolean(false);
            w.WriteInteger(1);
            w.WriteInteger(3);
            // Angles are stored negated in radians, so -pi/2 is shown as 90 degrees.
            w.WriteFloat(-std::numbers::pi / 2);
            w.WriteBoolean(false);
            if (c.hasShadow) {
                w.WriteInteger(1);
                w.WriteInteger(2);
                w.WriteFloat(15);
                for (int i = 0; i < 3; ++i)
                    w.WriteColor(0xFF102030u);
                w.WriteBoolean(true);
            }
            if (c.hasFixiert)
                w.WriteBoolean(true);
            // The derived class's Extra follows the base part. If the reader took one optional
            // value too many or too few, this number would not arrive as 99.
            w.WriteInteger(99);
        });
        SetLoadedVersions(13, c.version);
        auto read = ReadRecord(bytes);
        EXPECT_EQ(read->Bereich, kinds.Area(1, 0));
        EXPECT_EQ(read->Width, 300.0f);
        EXPECT_EQ(read->RelVPos, 3);
        EXPECT_FLOAT_EQ(read->GetAngle(), 90.0f);
        EXPECT_FALSE(read->MitDrehen);
        EXPECT_EQ(read->Schatten.Kind, c.hasShadow ? 1 : 0);
        EXPECT_EQ(read->Schatten.HardShadow, c.hasShadow);
        EXPECT_EQ(read->Fixiert, c.hasFixiert);
        EXPECT_EQ(static_cast<TTestFeld&>(*read).Extra, 99);
    }
}

TEST_F(FeldBasisTest, OldFormRecordsNameTheirAreaThroughTheListBeingRead)
{
    struct Case
    {
        int format;      // content version equals the format number
        int areaValue;   // as stored
        TFeldBereich* expected;
        bool hasAngle, hasMitDrehen;
    };
    // Old records hold only one area number, and the list comes from this global. TearDown sets it
    // back to -1.
    ReadingListIndex = 3;
    // The stored number is 1-based from format 3 on: with list 3 being read, 2 names Area(3, 1)
    // and 1 names Area(3, 0). A stored -1 does not mean "no area" here; it gives the first area of
    // list 0. The angle is present at format 8 but not at 5, MitDrehen at 12 but not at 8.
    const Case cases[] = {
        {12, 2, kinds.Area(3, 1), true, true},
        {8, 1, kinds.Area(3, 0), true, false},
        {5, -1, kinds.Area(0, 0), false, false},
        {2, 0, kinds.Area(3, 0), false, false}, // below format 3 the number is 0-based
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QByteArray bytes = WriteTyped([&](TWriter& w) {
            w.WriteInteger(FeldTagOf(ftFlaeche));
            w.WriteInteger(c.areaValue);
            // Position and size are integers in the old form, where the newer form has floats.
            for (int v : {15, 25, 350, 450})
                w.WriteInteger(v);
            w.WriteBoolean(false);
            w.WriteBoolean(true);
            w.WriteInteger(2);
            w.WriteInteger(0);
            if (c.hasAngle)
                w.WriteFloat(std::numbers::pi);
            if (c.hasMitDrehen)
                w.WriteBoolean(false);
            w.WriteInteger(7);
        });
        SetLoadedVersions(c.format, c.format);
        auto read = ReadRecord(bytes);
        EXPECT_EQ(read->Bereich, c.expected);
        EXPECT_EQ(read->PosX, 15.0f);
        EXPECT_EQ(read->Width, 350.0f);
        EXPECT_TRUE(read->AutoHoehe);
        EXPECT_EQ(read->RelHPos, 2);
        EXPECT_EQ(read->IsRotated, c.hasAngle);
        // Where MitDrehen is stored it is false; where it is missing the default true must remain.
        // The expected value is therefore the opposite of hasMitDrehen.
        EXPECT_EQ(read->MitDrehen, !c.hasMitDrehen);
        EXPECT_EQ(static_cast<TTestFeld&>(*read).Extra, 7);
    }
}

TEST_F(FeldBasisTest, UnknownTagsCannotBeRead)
{
    // 0xFF0A is kind 11, which no field has; 0xFF01 (text) has no
    // constructor during this test, also when a test that ran before
    // registered the standard kinds.
    const TFeldCreator TextCreator = RegisterFeldKind(ftText, nullptr);
    // A tag is 0xFF00 plus the kind minus 1, so 0xFF04 is kind 5 and 0xFEFF would be kind 0, just
    // below the first. The smallest qint32 is included because subtracting 0xFF00 from it does not
    // fit into 32 bits.
    for (qint32 tag : {0xFF0A, 0xFF0B, 0xFF10, 0xFF14, 0xFEFF, 0xFF01, 0, -1, std::numeric_limits<qint32>::min()}) {
        SCOPED_TRACE(tag);
        QByteArray bytes = WriteTyped([&](TWriter& w) { w.WriteInteger(tag); });
        QBuffer buf(&bytes);
        buf.open(QIODevice::ReadOnly);
        TReader r(buf);
        try {
            ReadFeldRecord(r, nullptr);
            ADD_FAILURE() << "read";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unbekannter Feldtyp!"));
        }
    }
    // Puts back the creator that the first call returned, for tests that run later. The checks in
    // the loop do not end the test; an ASSERT_ added there could return before this line and leave
    // the text kind without a creator.
    RegisterFeldKind(ftText, TextCreator);
}

TEST_F(FeldBasisTest, AnchorsPlaceTheFieldInTheArea)
{
    // Area (100, 200, 1200 x 1180) with margins 50: content 150..1250.
    struct Case
    {
        int kind;
        float expectedLeft;
    };
    // With a width of 300 and an offset of 20: kind 0 counts from the area's edge, 100 + 20 = 120;
    // kind 1 from the margin, 150 + 20 = 170; kind 2 from the content centre, 700 - 150 + 20 =
    // 570; kind 3 back from the right margin, 1250 - 300 - 20 = 930.
    for (const Case c : {Case{0, 120}, Case{1, 170}, Case{2, 570}, Case{3, 930}}) {
        SCOPED_TRACE(c.kind);
        TTestFeld f(kinds.Area(0, 0), nullptr, 100, 200);
        f.SetWidth(300);
        f.SetHeight(300);
        f.RelHPos = c.kind;
        f.PosX = 20;
        f.UpdateGeometry();
        EXPECT_FLOAT_EQ(f.GetAbsX(), c.expectedLeft);
        EXPECT_FLOAT_EQ(float(f.FeldRect.left()), c.expectedLeft);
        // Setting the absolute edge finds the offset again.
        f.SetAbsX(c.expectedLeft + 5);
        // The setter has to invert the anchor's formula. For kind 3 a left edge of 935 needs the
        // offset 15, smaller than before, because 1250 - 300 - 15 = 935.
        EXPECT_FLOAT_EQ(f.GetAbsX(), c.expectedLeft + 5);
    }
    // Kind 3 with offset 0 touches the right margin line; a larger offset
    // moves the field to the left.
    TTestFeld f(kinds.Area(0, 0), nullptr, 0, 0);
    f.SetWidth(200);
    f.RelHPos = faGegen;
    f.SetX(0);
    f.UpdateGeometry();
    EXPECT_FLOAT_EQ(float(f.FeldRect.right()), 1250);
    // No UpdateGeometry follows: SetX itself must bring FeldRect up to date, unlike an assignment
    // to PosX.
    f.SetX(40);
    EXPECT_FLOAT_EQ(float(f.FeldRect.right()), 1210);
}

TEST_F(FeldBasisTest, SizeFollowsTheAreaOnlyWithAnArea)
{
    TTestFeld f(kinds.Area(0, 0), nullptr, 100, 200);
    f.Width = 77;
    f.AutoBreite = true;
    f.UpdateGeometry();
    // The automatic width is the content width between the margins, 1250 - 150 = 1100, not the
    // area's full 1200.
    EXPECT_FLOAT_EQ(f.Width, 1100);
    TTestFeld loose(nullptr, nullptr, 0, 0);
    loose.Width = 77;
    loose.AutoBreite = true;
    loose.UpdateGeometry();
    EXPECT_FLOAT_EQ(loose.Width, 77);

    TTestFeld square(kinds.Area(0, 0), nullptr, 100, 200);
    square.KeepSquare = true;
    square.SetWidth(300);
    EXPECT_FLOAT_EQ(square.Height, 300);
}

TEST_F(FeldBasisTest, SettersChangeNothingForTheValueAlreadyHeld)
{
    struct Counting : TTestFeld
    {
        using TTestFeld::TTestFeld;
        // Counts the notifications in place of the inherited reaction. A change of position
        // arrives here as well as a change of size, as the SetX call below shows.
        void SizeChanged() override { ++changes; }
        int changes = 0;
    };
    Counting f(kinds.Area(0, 0), nullptr, 300, 400);
    f.changes = 0;
    f.SetX(f.PosX);
    f.SetWidth(f.Width);
    EXPECT_EQ(f.changes, 0);
    f.SetX(f.PosX + 1);
    EXPECT_EQ(f.changes, 1);
}

TEST_F(FeldBasisTest, AnglesAreShownInDegreesAndStoredNegatedInRadians)
{
    TTestFeld f(kinds.Area(0, 0), nullptr, 300, 400);
    f.SetWidth(400);
    f.SetHeight(200);
    struct Case
    {
        float set, shown;
    };
    // Only the shown angle is brought into -180..180; the stored one keeps the full turn. Setting
    // 270 stores -270 degrees in radians and shows -90. Both ends of the range stay as they are,
    // so -180 is not turned into 180.
    for (const Case c : {Case{90, 90}, Case{270, -90}, Case{-180, -180}, Case{45, 45}, Case{200, -160}}) {
        f.SetAngle(c.set);
        EXPECT_NEAR(f.AngleRad, -c.set * std::numbers::pi / 180, 1e-6);
        EXPECT_NEAR(f.GetAngle(), c.shown, 1e-4) << c.set;
    }
    // Turned by 90 degrees about its centre, the field covers 200 x 400.
    f.SetAngle(90);
    // FeldRect stays the unrotated rectangle and the field turns about its centre, so this point
    // serves for both halves of the test. At 90 degrees the field reaches 200 up and down but only
    // 100 sideways, which puts 180 below inside and 180 to the right outside.
    const QPointF centre = f.FeldRect.center();
    EXPECT_TRUE(f.Region.has_value());
    EXPECT_TRUE(f.ContainsPoint(centre + QPointF(0, 180)));
    EXPECT_FALSE(f.ContainsPoint(centre + QPointF(180, 0)));
    EXPECT_NEAR(f.GetBoundsWidth(), 200, 1);
    EXPECT_NEAR(f.GetBoundsHeight(), 400, 1);
    // Back to 0: the rectangle is the outline again.
    f.SetAngle(0);
    EXPECT_FALSE(f.Region.has_value());
    EXPECT_TRUE(f.ContainsPoint(centre + QPointF(180, 0)));
    EXPECT_FALSE(f.ContainsPoint(centre + QPointF(0, 180)));
}

TEST_F(FeldBasisTest, MouseEditsFinishWithSensibleSizes)
{
    TTestBereich* area = kinds.Area(0, 0); // drawing rectangle starts at (100, 200)

    // A new field made by a click without drag becomes 50 mm square.
    TTestFeld created(area, nullptr, 400, 500);
    created.FinishEdit();
    EXPECT_FLOAT_EQ(created.Width, 500);
    EXPECT_FLOAT_EQ(created.Height, 500);

    // An existing field resized to 15 wide becomes 1 mm wide.
    TTestFeld small(area, nullptr, 400, 500);
    small.IsNew = false;
    small.Width = small.Height = 100;
    small.ResizePending = false;
    small.EditPending = false;
    small.UpdateGeometry();
    // ResizeBy takes the handle's number, 1..8 clockwise from the top-left, not the keypad code
    // that GetHandleAt returns. Handle 4 is the middle of the right side, whose code would be 6;
    // moving it by -85 leaves 100 - 85 = 15.
    small.ResizeBy(4, -85, 0);
    small.FinishEdit();
    EXPECT_FLOAT_EQ(small.Width, 10);

    // Dragging the left edge of a 100 wide field 150 to the right gives a
    // field 50 wide that starts at the old right edge.
    TTestFeld over(area, nullptr, 400, 500);
    over.IsNew = false;
    over.Width = over.Height = 100;
    over.UpdateGeometry();
    // Ends whatever edit is still pending from creating the field, so that the second FinishEdit
    // judges the drag alone.
    over.FinishEdit();
    over.ResizeBy(1, 150, 0);
    over.FinishEdit();
    // The left edge goes from 400 to 550, past the right edge at 500. The width of -50 is turned
    // round into a field from 500 to 550.
    EXPECT_FLOAT_EQ(over.Width, 50);
    EXPECT_FLOAT_EQ(float(over.FeldRect.left()), 500);

    // Moved 30 beyond the area's left edge, a field snaps back; moved beyond
    // the right edge it stays.
    TTestFeld moved(area, nullptr, 100, 500);
    moved.Width = moved.Height = 100;
    moved.UpdateGeometry();
    moved.EditPending = moved.ResizePending = false;
    moved.MoveBy(-30, 0);
    moved.FinishEdit();
    EXPECT_FLOAT_EQ(moved.GetAbsX(), 100);
    // From 100 to 1500, past the area's right edge at 1300. Only the left side pulls a field back.
    moved.MoveBy(1400, 0);
    moved.FinishEdit();
    EXPECT_FLOAT_EQ(moved.GetAbsX(), 1500);

    // A fixed field answers 11 everywhere.
    moved.Fixiert = true;
    // The point lies far outside the field, where a field that is not fixed would answer 0; the
    // fixed state must be asked before any position.
    EXPECT_EQ(moved.GetHandleAt(-5000, -5000), 11);
}

TEST_F(FeldBasisTest, HandlesAnswerWithKeypadCodes)
{
    TTestFeld f(kinds.Area(0, 0), nullptr, 400, 500);
    f.Width = 200;
    f.Height = 100;
    f.UpdateGeometry();
    // Handles 1..8 clockwise from the top-left, outside the rectangle.
    const int g = 14;
    const int x = 400, y = 500, w = 200, h = 100;
    // Set by hand, so the expected hits do not depend on how or when the handles are laid out. The
    // order matters, because GetHandleAt derives its code from the position in this list.
    f.HandleRects = {TRect{x - g, y - g, x, y},         TRect{x + (w - g) / 2, y - g, x + (w + g) / 2, y},
                     TRect{x + w, y - g, x + w + g, y}, TRect{x + w, y + (h - g) / 2, x + w + g, y + (h + g) / 2},
                     TRect{x + w, y + h, x + w + g, y + h + g},
                     TRect{x + (w - g) / 2, y + h, x + (w + g) / 2, y + h + g},
                     TRect{x - g, y + h, x, y + h + g}, TRect{x - g, y + (h - g) / 2, x, y + (h + g) / 2}};
    struct Case
    {
        int px, py, code;
    };
    // The codes follow a keypad with 1 at the top left: handles 1..8 answer 1, 2, 3, 6, 9, 8, 7,
    // 4. Inside the field the answer is 5, and away from field and handles it is 0.
    for (const Case c : {Case{450, 550, 5}, Case{x - 3, y - 3, 1}, Case{x + w / 2, y - 3, 2}, Case{x + w + 3, y - 3, 3},
                         Case{x + w + 3, y + h / 2, 6}, Case{x + w + 3, y + h + 3, 9}, Case{x + w / 2, y + h + 3, 8},
                         Case{x - 3, y + h + 3, 7}, Case{x - 3, y + h / 2, 4}, Case{0, 0, 0}})
        EXPECT_EQ(f.GetHandleAt(c.px, c.py), c.code) << c.px << "," << c.py;
    // When rotating, a corner handle answers 10 instead of its own code, and the handle in the
    // middle of a side no longer answers as a handle.
    f.RotateMode = true;
    EXPECT_EQ(f.GetHandleAt(x - 3, y - 3), 10);
    EXPECT_EQ(f.GetHandleAt(x + w / 2, y - 3), 0);
}

TEST_F(FeldBasisTest, ClonesCopyEverythingAndMoveByHalfTheSize)
{
    TTestFeld src(kinds.Area(4, 1), nullptr, 1450, 300);
    src.SetWidth(300);
    src.SetHeight(120);
    src.SetAngle(15);
    src.Fixiert = true;
    src.Extra = 5;
    auto copy = CloneFeld(src);
    ASSERT_TRUE(copy);
    ExpectSameBase(*copy, src);
    EXPECT_EQ(static_cast<TTestFeld&>(*copy).Extra, 5);

    // An offset of -1 stands for half the field's size in that direction, here 300 / 2 = 150;
    // other values such as 40 are added as they are. A move by exactly -1 therefore cannot be
    // asked for.
    auto moved = CloneFeldMoved(src, -1, 40);
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->PosX, src.PosX + 150);
    EXPECT_FLOAT_EQ(moved->PosY, src.PosY + 40);

    // Kind 11 has no creator. Cloning answers that with null, while reading an unknown kind
    // throws, so callers of CloneFeld have to check the result.
    TTestFeld noKind(nullptr, nullptr, 0, 0, 11);
    EXPECT_EQ(CloneFeld(noKind), nullptr);
}

TEST_F(FeldBasisTest, TypeNamesAndInspectorText)
{
    EXPECT_EQ(FeldTypName(5), QStringLiteral("Fläche"));
    EXPECT_EQ(FeldTypName(18), QStringLiteral("Mengentextfeld"));
    EXPECT_EQ(FeldTypName(11), QStringLiteral("???"));
    EXPECT_EQ(FeldTypName(99), QStringLiteral("???"));
    // The format settings are global and decide the decimal separator. The German ones give the
    // comma expected below, and the saved ones are put back at the end.
    const TFormatSettings saved = FormatSettings();
    SetFormatSettings(TFormatSettings::German());
    TTestFeld f(kinds.Area(0, 0), nullptr, 225, 330);
    // Positions are held in tenths of a millimetre, so 225 is shown as 22,5.
    EXPECT_EQ(f.GetTreeNodeText(), QStringLiteral("Position: 22,5 / 33,0"));
    SetFormatSettings(saved);
}

// The angle is an extended value: whatever ten bytes a record holds, the
// record written back holds them too.
TEST_F(FeldBasisTest, TheAngleKeepsItsTenBytes)
{
    struct Pattern
    {
        const char* what;
        quint64 mantissa;
        quint16 signExponent;
    };
    const Pattern patterns[] = {
        {"-30 degrees in extended precision", 0x860A91C16B9B2C23ull, 0x3FFE},
        {"lowest bits set", 0xC90FDAA22168C237ull, 0xBFFF},
        {"negative zero", 0, 0x8000},
        {"denormal", 0x0000000000000003ull, 0},
        {"beyond the double range", 0x8000000000000001ull, 0x7000},
        {"infinity", 0x8000000000000000ull, 0x7FFF},
        {"quiet NaN with payload", 0xC000000000001234ull, 0xFFFF},
        {"signalling NaN", 0x8000000000000001ull, 0x7FFF},
        {"unnormal", 0x0000000000000001ull, 0x3FFF},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.what);
        unsigned char ten[10];
        // Layout of an extended value in the stream: eight bytes of mantissa, then two bytes with
        // sign and exponent, each little-endian.
        PutLittleEndian<quint64>(ten, p.mantissa);
        PutLittleEndian<quint16>(ten + 8, p.signExponent);
        // A record whose angle holds the pattern, as another writer made it.
        TTestFeld src(kinds.Area(0, 0), nullptr, 300, 400);
        src.SetWidth(200);
        src.SetHeight(100);
        // Any angle whose encoding occurs only once in the record will do. Zero would not, since
        // other values of the record may be zero too.
        src.SetAngle(12);
        QByteArray bytes = WriteTyped([&](TWriter& w) { src.WriteTo(w); });
        const QByteArray angle = WriteTyped([&](TWriter& w) { w.WriteExtended(src.AngleRad); });
        // QByteArray::replace changes every occurrence, so the search pattern must be unique;
        // otherwise another value of the record would be overwritten as well.
        ASSERT_EQ(bytes.count(angle), 1);
        bytes.replace(angle, QByteArray(1, char(vaExtended)) + QByteArray(reinterpret_cast<char*>(ten), 10));

        auto read = ReadRecord(bytes);
        ASSERT_TRUE(read);
        // Passing the angle through a double would fail here: a double has 53 bits of precision
        // and the extended mantissa 64, so the lowest bits would be lost. The hex form makes a
        // difference readable.
        EXPECT_EQ(WriteTyped([&](TWriter& w) { read->WriteTo(w); }).toHex(' '), bytes.toHex(' '));
        // The turn shown and drawn is a finite number of degrees: an angle
        // of no finite number of degrees turns nothing.
        EXPECT_TRUE(std::isfinite(read->AngleDeg));
        // The geometry of an impossible angle stays usable.
        read->SetLeft(500);
        // The SetLeft before this runs with the impossible angle and its result is not checked.
        // Once the angle is 0, the edge must be placed exactly again.
        read->SetAngle(0);
        read->SetLeft(500);
        EXPECT_FLOAT_EQ(read->GetLeft(), 500);
    }
}

// The edge setters of a rotated field place its bounding box, not the
// unrotated rectangle.
TEST_F(FeldBasisTest, RotatedEdgeSettersPlaceTheBoundingBox)
{
    for (const float angle : {30.0f, 90.0f, -45.0f, 180.0f, 0.0f}) {
        SCOPED_TRACE(angle);
        TTestFeld f(kinds.Area(0, 0), nullptr, 300, 400);
        f.SetWidth(400);
        f.SetHeight(200);
        // With this anchor a larger offset moves the field to the left, so a setter that simply
        // added the distance to the offset would go the wrong way.
        f.SetHorzAnchor(faGegen); // the setters work for every anchor
        f.SetAngle(angle);
        // Taken before the moves as the reference for the end. At 30 degrees the box of the 400 x
        // 200 field is about 446 wide and 373 high.
        const float w = f.GetBoundsWidth(), h = f.GetBoundsHeight();
        f.SetLeft(500);
        EXPECT_NEAR(f.GetLeft(), 500, 1);
        // Moves the field rather than stretching it: the left edge set to 500 just before is given
        // up, and the width stays.
        f.SetRight(1000);
        EXPECT_NEAR(f.GetRight(), 1000, 1);
        f.SetTop(600);
        EXPECT_NEAR(f.GetTop(), 600, 1);
        f.SetBottom(1100);
        EXPECT_NEAR(f.GetBottom(), 1100, 1);
        // Moving keeps the size of the bounding box.
        EXPECT_NEAR(f.GetBoundsWidth(), w, 1);
        EXPECT_NEAR(f.GetBoundsHeight(), h, 1);
        EXPECT_NEAR(f.GetAngle(), angle == 180.0f ? 180.0f : angle, 1e-3);
    }
}

// Aligning in the area puts the bounding box on the content edges or its
// centre on the content centre, also for rotated fields.
TEST_F(FeldBasisTest, AlignmentsInTheAreaUseTheContentRectangle)
{
    // Area (100, 200, 1200 x 1180) with margins 50: content 150..1250 by
    // 250..1330.
    enum Edge { Left, CenterH, Right, Top, CenterV, Bottom };
    struct Case
    {
        Edge edge;
        void (TFeldBasis::*align)(bool);
        int anchor;
    };
    const Case cases[] = {
        {Left, &TFeldBasis::AlignLeftInBereich, faRand},
        {CenterH, &TFeldBasis::AlignCenterHInBereich, faMitte},
        {Right, &TFeldBasis::AlignRightInBereich, faGegen},
        {Top, &TFeldBasis::AlignTopInBereich, faRand},
        {CenterV, &TFeldBasis::AlignCenterVInBereich, faMitte},
        {Bottom, &TFeldBasis::AlignBottomInBereich, faGegen},
    };
    // Static, so the hook's lambda can count without capturing anything. The value outlives the
    // test, hence the reset before use when tests are repeated in one process.
    static int modified;
    modified = 0;
    FeldHooks.DocumentModified = [] { ++modified; };
    for (const float angle : {0.0f, 30.0f, 90.0f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << angle << " / " << int(c.edge));
            TTestFeld f(kinds.Area(0, 0), nullptr, 400, 500);
            f.SetWidth(300);
            f.SetHeight(120);
            f.SetAngle(angle);
            // Read after the setters above, so that only the alignment is counted. It must report
            // exactly one modification, not one for the anchor and another for the position.
            const int before = modified;
            (f.*c.align)(false);
            EXPECT_EQ(modified, before + 1);
            // Relies on the order of the enum: the three horizontal edges come first and Right is
            // the last of them.
            const bool horizontal = c.edge <= Right;
            EXPECT_EQ(horizontal ? f.RelHPos : f.RelVPos, c.anchor);
            switch (c.edge) {
            case Left: EXPECT_NEAR(f.GetLeft(), 150, 1); break;
            case CenterH: EXPECT_NEAR(f.GetLeft() + f.GetBoundsWidth() / 2, 700, 1); break;
            case Right: EXPECT_NEAR(f.GetRight(), 1250, 1); break;
            case Top: EXPECT_NEAR(f.GetTop(), 250, 1); break;
            case CenterV: EXPECT_NEAR(f.GetTop() + f.GetBoundsHeight() / 2, 790, 1); break;
            case Bottom: EXPECT_NEAR(f.GetBottom(), 1330, 1); break;
            }
            // The area growing keeps the alignment.
            if (c.edge == Right) {
                // Widening the area by 100 moves the right content edge from 1250 to 1350, and the
                // far anchor takes the field along. The area is shared by all cases of the loops,
                // so its width is set back afterwards.
                kinds.Area(0, 0)->Rect.setWidth(1300);
                f.UpdateGeometry();
                EXPECT_NEAR(f.GetRight(), 1350, 1);
                kinds.Area(0, 0)->Rect.setWidth(1200);
            }
        }
    }
    // The hook is global; left in place, it would go on counting for later tests.
    FeldHooks.DocumentModified = nullptr;
}
