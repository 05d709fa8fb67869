/*
 * Checks how lines are drawn and stored: dashes and their gap fills, compound stripes, the inset
 * of a rectangle for the line position, and the current and older record forms. The drawing tests
 * set up a TLineInfo, pass it to DrawLine and probe pixels along and beside the line. The record
 * tests depend on the globally set loaded versions, which choose the form that is read, so the
 * fixture sets the current ones before a test and restores them afterwards.
 */
#include "FillTestSupport.h"
#include "common/ArgbColors.h"
#include "fills/FillsStartup.h"
#include "fills/TLineInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <gtest/gtest.h>

namespace {

class LineInfo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitFills();
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    // The record test lowers the content version to 9 and leaves it there. Restoring it here also
    // works when a failed ASSERT leaves the test body early.
    void TearDown() override { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }
};

// The line runs along y = 10, so a width of 4 covers y 8 to 12 and a width of 10 covers 5 to 15.
// Its length of 96 holds eight full periods of the 12-unit dash pattern.
QImage DrawLine(TLineInfo& Line)
{
    return Render(100, 20, [&](TGPGraphics& G) {
        TGPGraphicsPath Path;
        Path.AddLine(0, 10, 96, 10);
        Line.Draw(G, Path);
    });
}

} // namespace

TEST_F(LineInfo, GapFillPaintsTheGapsOfDashedStyles)
{
    // Style 2 at width 4: dashes of 8 units, gaps of 4.
    TLineInfo Line(bfColor1, Red, Red, 4);
    Line.LineStyle = 2;
    Line.GapFill->GradientFill->Blend = TBlendInfo(bfColor2, White, Green);
    Line.GapFill->Filled = true;
    QImage Image = DrawLine(Line);
    // With a period of 12, dashes cover 0 to 8, 12 to 20 and 24 to 32; the gaps probed next are 8
    // to 12 and 20 to 24.
    for (int X : {2, 6, 14, 18, 26})
        EXPECT_EQ(PixelAt(Image, X, 10), Red) << X;
    for (int X : {9, 11, 21, 23})
        EXPECT_EQ(PixelAt(Image, X, 10), Green) << X;
    EXPECT_EQ(PixelAt(Image, 10, 14), White);

    // A gradient gap fill is painted inside the widened gaps only.
    Line.GapFill->GradientFill->Blend = TBlendInfo(bfHorz, 0xFF0000FF, 0xFF00FFFF);
    Image = DrawLine(Line);
    EXPECT_EQ(PixelAt(Image, 6, 10), Red);
    EXPECT_NE(PixelAt(Image, 10, 10), Red);
    EXPECT_NE(PixelAt(Image, 10, 10), White);
    EXPECT_EQ(PixelAt(Image, 10, 16), White);

    // A solid line ignores the gap fill.
    Line.LineStyle = 0;
    // With the line's own fill off nothing else is painted, so any trace of the gap fill, which is
    // still switched on, would show against the white.
    Line.LineFill->Filled = false;
    Image = DrawLine(Line);
    for (int X = 0; X < 100; X += 3)
        EXPECT_EQ(PixelAt(Image, X, 10), White) << X;
}

TEST_F(LineInfo, DashesOfAGradientLineStayOnOpenLines)
{
    // Style 2 at width 4: dashes of 8 units, gaps of 4. A gradient line is
    // filled inside its widened dashes; an open line keeps its gaps.
    TLineInfo Line(bfHorz, Red, Green, 4);
    Line.LineStyle = 2;
    const QImage Image = DrawLine(Line);
    for (int X : {2, 6, 14, 18})
        EXPECT_NE(PixelAt(Image, X, 10), White) << X;
    for (int X : {10, 22, 34})
        EXPECT_EQ(PixelAt(Image, X, 10), White) << X;
}

TEST_F(LineInfo, CompoundStripesAndPositions)
{
    // The stripe starts at 0.9 and is 0.2 wide, which would end at 1.1. The end is cut off at 1.0,
    // the edge of the pen.
    TMultiLineInfo Stripe(Green, 0.9f, 0.2f);
    EXPECT_EQ(Stripe.Pen().GetCompoundArray(), (std::vector<float>{0.9f, 1.0f}));
    const TMultiLineInfos Defaults;
    ASSERT_EQ(Defaults.Count(), 1);
    EXPECT_EQ(Defaults.GetItem(0)->GetColor(), 0xFF0000FFu);
    EXPECT_EQ(Defaults.GetItem(0)->Pen().GetCompoundArray(), (std::vector<float>{0.4f, 0.6f}));

    // A blue band in the middle of a red line of width 10.
    TLineInfo Line(bfColor1, Red, Red, 10);
    // The default stripe from 0.4 to 0.6 lies at y 9 to 11 on this line, so row 10 is blue while
    // rows 6 and 13 stay red.
    Line.Compound = true;
    const QImage Image = DrawLine(Line);
    EXPECT_EQ(PixelAt(Image, 50, 6), Red);
    EXPECT_EQ(PixelAt(Image, 50, 10), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(Image, 50, 13), Red);

    struct Case
    {
        quint8 Position;
        TGPRectF Expected;
    };
    // At width 10 a centred line moves each side in by 5, leaving 90; an inside line moves it by
    // the full 10, leaving 80; an outside line leaves the rectangle as it is.
    const Case Cases[] = {{lpCentred, {5, 5, 90, 90}}, {lpOutside, {0, 0, 100, 100}}, {lpInside, {10, 10, 80, 80}}};
    for (const Case& C : Cases) {
        Line.LinePosition = C.Position;
        const TGPRectF R = Line.GetRectInsetForPosition(TGPRectF(0, 0, 100, 100));
        EXPECT_EQ(R.X, C.Expected.X);
        EXPECT_EQ(R.Width, C.Expected.Width);
    }
    EXPECT_EQ(Line.GetRectInsetByWidth(TGPRectF(0, 0, 100, 100)).Width, 80);
    // The position is still lpInside from the last case, yet the result is 90: this method does
    // not depend on the position.
    EXPECT_EQ(Line.GetRectInsetByHalfWidth(TGPRectF(0, 0, 100, 100)).Width, 90);
}

TEST_F(LineInfo, RecordsCurrentAndOlder)
{
    TLineInfo Line(bfVert, 0xFF00FFFF, 0xFF0000FF, 5);
    Line.LineStyle = 12;
    Line.DashCap = 3;
    Line.LinePosition = lpInside;
    Line.Compound = true;
    Line.GapFill->Filled = true;
    Line.Stripes->Add(std::make_unique<TMultiLineInfo>(0x80123456, 0.1f, 0.3f));
    const QByteArray Bytes = WriteBytes([&](TWriter& W) {
        Line.WriteTo(W);
        // The number after the record is a guard: it reads back correctly only if ReadFrom
        // consumes exactly the bytes that WriteTo produced.
        W.WriteInteger(4711);
    });
    TLineInfo Read(bfColor1, 0, 0, 1);
    ReadBytes(Bytes, [&](TReader& R) {
        Read.ReadFrom(R);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    EXPECT_EQ(Read.LineStyle, 12);
    EXPECT_EQ(Read.DashCap, 3);
    EXPECT_TRUE(Read.GapFill->Filled);
    // A new line already has one default stripe. Finding two, not three, shows that reading
    // replaces the list instead of adding to it.
    ASSERT_EQ(Read.Stripes->Count(), 2);
    EXPECT_EQ(Read.Stripes->GetItem(1)->GetColor(), 0x80123456u);
    // Writing the copy again also covers fields without a check of their own, such as the width,
    // the position and the compound flag.
    EXPECT_EQ(WriteBytes([&](TWriter& W) {
                  Read.WriteTo(W);
                  W.WriteInteger(4711);
              }),
              Bytes);

    // Older form below content version 10: kind, width, gradient without
    // alphas, texture name.
    SetLoadedVersions(LayoutFormatVersion, 9);
    const QByteArray Old = WriteBytes([](TWriter& W) {
        W.WriteInteger(1); // gradient
        W.WriteInteger(7);
        W.WriteInteger(0x000000FF);
        // The transparent marker must come out as 0x00FFFFFF, with alpha 0, while the ordinary
        // colour before it becomes opaque.
        W.WriteInteger(0x10FFFFFF);
        W.WriteInteger(bfHorz);
        // The texture name is present even for a gradient and has to be read past, or the guard
        // number after it would not match.
        W.WriteString(QStringLiteral("Holz"));
        W.WriteInteger(4711);
    });
    TLineInfo OldLine(bfColor1, 0, 0, 1);
    // Switched off beforehand, so that the true expected below can only come from ReadOldFormat2.
    OldLine.LineFill->Filled = false;
    ReadBytes(Old, [&](TReader& R) {
        OldLine.ReadOldFormat2(R);
        EXPECT_EQ(R.ReadInteger(), 4711);
    });
    EXPECT_FLOAT_EQ(OldLine.Width, 7);
    EXPECT_TRUE(OldLine.LineFill->Filled);
    EXPECT_EQ(OldLine.LineFill->Kind, fkBlending);
    EXPECT_EQ(OldLine.LineFill->GradientFill->Blend, TBlendInfo(bfHorz, Red, 0x00FFFFFF));

    // Stripes below content version 13 hold platform colours.
    const QByteArray OldStripe = WriteBytes([](TWriter& W) {
        // The count comes first, then a colour and two floats for the stripe. The loaded content
        // version is still 9 here, which selects this older form.
        W.WriteInteger(1);
        W.WriteInteger(0x0000FF00);
        W.WriteFloat(0.25);
        W.WriteFloat(0.5);
    });
    ReadBytes(OldStripe, [](TReader& R) {
        const auto L = TMultiLineInfos::CreateFromReader(R);
        ASSERT_EQ(L->Count(), 1);
        EXPECT_EQ(L->GetItem(0)->GetColor(), Green);
    });
    // A damaged count is refused before anything is read.
    ReadBytes(WriteBytes([](TWriter& W) { W.WriteInteger(1000000); }),
              [](TReader& R) { EXPECT_THROW(TMultiLineInfos::CreateFromReader(R), EReadError); });
}
