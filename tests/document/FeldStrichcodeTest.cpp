// The barcode field: its record in both forms, the code it encodes, and the
// bars, text line and panels it draws.
#include "DocumentTestSupport.h"

#include "document/FeldFactory.h"
#include "document/TFeldStrichcode.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPImage.h"

#include "common/BarcodeScan.h"
#include "common/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using FeldStrichcodeTest = TFeldKindsTest;

// The field drawn at one pixel a unit on white, without rotation.
QImage Drawn(TFeldStrichcode& Feld, int W, int H)
{
    TGPBitmap bitmap(W, H);
    {
        TMyGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        Feld.DrawBarcode(g, QRectF(0, 0, W, H));
    }
    return bitmap.GetQImage();
}

} // namespace

TEST_F(FeldStrichcodeTest, RecordRoundTripsAndOlderDocumentsReadIntegers)
{
    TFeldStrichcode src(nullptr, nullptr, 100, 200);
    src.SetWidth(800);
    src.SetHeight(300);
    src.CodeText = QStringLiteral("12-34/56");
    src.Symbology = scCode128Auto;
    src.EANStandardHeight = false;
    src.EANVertAlign = 2;
    src.RemoveSpaces = true;
    src.StripChars = QStringLiteral("-/");
    src.MarginH = 12.5f;
    src.MarginV = 7.25f;
    src.ShowText = false;
    src.TextAbove = true;
    src.TextDistance = 3.5f;
    src.TextAlign = 1;
    src.BarColour = 0xFF112233u;
    src.BackColour = 0x80FFEEDDu;
    src.BarcodeFont = TFontInfo(QStringLiteral("Courier New"), 9, 0xFF0000FFu);
    src.UseAreaFont = false;
    const QByteArray bytes = WriteTyped([&](TWriter& w) { src.WriteTo(w); });
    std::unique_ptr<TFeldBasis> read;
    ReadTyped(bytes, [&](TReader& r) { read = ReadFeldRecord(r, nullptr); });
    ASSERT_TRUE(read);
    auto& f = dynamic_cast<TFeldStrichcode&>(*read);
    EXPECT_EQ(f.Typ, ftStrichcode);
    EXPECT_EQ(f.CodeText, src.CodeText);
    EXPECT_EQ(f.Symbology, scCode128Auto);
    EXPECT_EQ(f.EANVertAlign, 2);
    EXPECT_EQ(f.StripChars, src.StripChars);
    EXPECT_EQ(f.MarginV, 7.25f);
    EXPECT_EQ(f.BackColour, 0x80FFEEDDu);
    EXPECT_EQ(f.BarcodeFont.GetName(), QStringLiteral("Courier New"));
    EXPECT_FALSE(f.UseAreaFont);
    EXPECT_EQ(WriteTyped([&](TWriter& w) { f.WriteTo(w); }), bytes);
    // a copy is the same record
    auto copy = CloneFeld(f);
    ASSERT_TRUE(copy);
    EXPECT_EQ(WriteTyped([&](TWriter& w) { copy->WriteTo(w); }), bytes);

    // format 12: margins and distance as integers, platform colours (clNone
    // becomes transparent) and the old font record
    const QByteArray old = WriteTyped([&](TWriter& w) {
        w.WriteInteger(FeldTagOf(ftStrichcode));
        src.WriteBase(w);
        w.WriteString(QStringLiteral("4006381333931"));
        w.WriteInteger(scEAN13);
        w.WriteBoolean(true);
        w.WriteInteger(1);
        w.WriteBoolean(false);
        w.WriteString(QString());
        w.WriteInteger(30);
        w.WriteInteger(20);
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteInteger(15);
        w.WriteInteger(2);
        w.WriteInteger(0x000000FF); // red as a platform colour
        w.WriteInteger(0x1FFFFFFF); // clNone
        w.WriteString(QStringLiteral("Arial"));
        w.WriteInteger(10);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteBoolean(true);
    });
    SetLoadedVersions(12, ContentVersion);
    std::unique_ptr<TFeldBasis> older;
    ReadTyped(old, [&](TReader& r) { older = ReadFeldRecord(r, nullptr); });
    auto& o = dynamic_cast<TFeldStrichcode&>(*older);
    EXPECT_EQ(o.MarginH, 30.0f);
    EXPECT_EQ(o.TextDistance, 15.0f);
    EXPECT_EQ(o.BarColour, 0xFFFF0000u);
    EXPECT_EQ(o.BackColour, 0u);
    EXPECT_TRUE(o.UseAreaFont);
}

TEST_F(FeldStrichcodeTest, TheCodeLosesBlanksAndStrippedCharacters)
{
    TFeldStrichcode f(nullptr, nullptr, 0, 0);
    f.CodeText = QStringLiteral("12-34/56");
    f.StripChars = QStringLiteral("-/");
    EXPECT_EQ(f.EncodedCode(), QStringLiteral("123456"));
    f.CodeText = QStringLiteral("400 6381 33393 1");
    f.StripChars.clear();
    f.RemoveSpaces = true;
    EXPECT_EQ(f.EncodedCode(), QStringLiteral("4006381333931"));
    EXPECT_EQ(StrichcodeArtNames().size(), 9);
    EXPECT_EQ(f.GetTypName(), QStringLiteral("Strichcode"));
}

TEST_F(FeldStrichcodeTest, DrawnFieldsScanAndPlaceTheirTextLine)
{
    TFeldStrichcode f(nullptr, nullptr, 0, 0);
    // an EAN-13 with blanks in its text: encoded without them, scans
    f.CodeText = QStringLiteral("400 6381 33393 1");
    f.RemoveSpaces = true;
    EXPECT_EQ(ScannedCodes(Drawn(f, 600, 500)), QStringLiteral("4006381333931"));

    // Code 128, automatic set, text line below: the bars end TextDistance
    // above the text
    f.CodeText = QStringLiteral("12-34/56");
    f.StripChars = QStringLiteral("-/");
    f.RemoveSpaces = false;
    f.Symbology = scCode128Auto;
    f.TextDistance = 25;
    const QImage image = Drawn(f, 800, 400);
    EXPECT_EQ(ScannedCodes(image), QStringLiteral("123456"));
    int lastBar = -1, firstText = -1;
    const int column = 400;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 100; x < 700 && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 128;
        if (dark && qGray(image.pixel(column, y)) < 250 && firstText < 0 && lastBar >= 0 && y > lastBar + 5)
            firstText = y;
        bool bar = false;
        for (int x = 100; x < 700 && !bar; ++x)
            bar = qGray(image.pixel(x, y)) < 128 && qGray(image.pixel(x, std::max(0, y - 20))) < 128;
        if (bar && firstText < 0)
            lastBar = y;
    }
    ASSERT_GE(lastBar, 0);
    ASSERT_GT(firstText, lastBar);
    EXPECT_GE(firstText - lastBar, 20);

    // an empty EAN-13 shows the wrong-code panel (red) on the background
    TFeldStrichcode empty(nullptr, nullptr, 0, 0);
    empty.EANStandardHeight = false;
    empty.BackColour = 0xFF00FF00u;
    const QImage panel = Drawn(empty, 600, 400);
    EXPECT_EQ(panel.pixel(2, 2) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(panel.pixel(25 - 10, 200) & 0xFFFFFFu, 0xFF0000u); // left edge of the frame
}

// With the standard height, EAN bars take the smaller of the standard
// height and the room of the field: in a low field they stay inside it, at
// each vertical place.
TEST_F(FeldStrichcodeTest, StandardHeightBarsStayInsideALowField)
{
    for (int Align : {0, 1, 2}) {
        SCOPED_TRACE(Align);
        TFeldStrichcode f(nullptr, nullptr, 0, 0);
        f.CodeText = QStringLiteral("4006381333931");
        f.EANStandardHeight = true;
        f.EANVertAlign = quint8(Align);
        f.MarginV = 10;
        f.BackColour = 0xFFFFFFFFu;
        // 600 wide would give bars about 400 high; the field is 200 high
        const int W = 600, H = 200;
        TGPBitmap bitmap(W, H + 200);
        {
            TMyGraphics g(&bitmap);
            g.Clear(0xFF00FF00u); // green outside the field
            g.SetPageUnit(TGPUnit::Pixel);
            g.TranslateTransform(0, 100);
            f.DrawBarcode(g, QRectF(0, 0, W, H));
        }
        const QImage& image = bitmap.GetQImage();
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < W; ++x)
                if (qGray(image.pixel(x, y)) < 60) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        ASSERT_GE(top, 0);
        EXPECT_GE(top, 100 + 10 - 1);
        EXPECT_LE(bottom, 100 + H - 10);
        EXPECT_EQ(ScannedCodes(image), QStringLiteral("4006381333931"));
    }
}
