// The barcode symbologies against real components: the module sequence of
// every symbol equals the one zint makes for the same data, and the painted
// symbol, rendered at 300 dpi to PNG, decodes with zbarimg to the data.
// Check digits, the painters' geometry and the error texts.
#include "document/Barcodes.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPImage.h"
#include "text/TFontInfo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The modules of a symbol as "1" for bar and "0" for space.
QString Bits(const TBarcodeSymbol& Symbol)
{
    QString bits;
    for (int e : Symbol.Elements)
        bits += QString(std::abs(e), e > 0 ? QLatin1Char('1') : QLatin1Char('0'));
    return bits;
}

QString Run(const QString& Program, const QStringList& Arguments)
{
    QProcess p;
    p.start(Program, Arguments);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<no answer>");
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

// zint's modules for the data: its symbol drawn at one pixel a module,
// from the first bar to the last.
QString ZintBits(int Symbology, const QString& Data, const QString& Folder)
{
    const QString file = Folder + QStringLiteral("/zint.png");
    Run(QStringLiteral("zint"), {QStringLiteral("-b"), QString::number(Symbology), QStringLiteral("--notext"),
                                 QStringLiteral("--scale=0.5"), QStringLiteral("-o"), file, QStringLiteral("-d"), Data});
    const QImage image(file);
    QString bits;
    for (int x = 0; x < image.width(); ++x)
        bits += qGray(image.pixel(x, image.height() / 4)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    const qsizetype first = bits.indexOf(QLatin1Char('1')), last = bits.lastIndexOf(QLatin1Char('1'));
    return first < 0 ? QString() : bits.mid(first, last - first + 1);
}

// Bars and spaces as narrow ("n") or wide ("w") elements, for symbologies
// whose wide elements may be two or three modules.
QString Elements(const QString& Bits)
{
    std::vector<int> runs;
    for (qsizetype i = 0; i < Bits.size();) {
        qsizetype j = i;
        while (j < Bits.size() && Bits[j] == Bits[i])
            ++j;
        runs.push_back(int(j - i));
        i = j;
    }
    const int narrow = runs.empty() ? 1 : *std::min_element(runs.begin(), runs.end());
    QString out;
    for (int r : runs)
        out += r == narrow ? QLatin1Char('n') : QLatin1Char('w');
    return out;
}

// Paints a symbol with Module pixels a module and quiet zones, saves it as
// PNG and gives what zbarimg reads.
QString Scan(const TBarcodeSymbol& Symbol, const QString& Folder, const QString& Name, int Module = 4)
{
    const int quiet = 20 * Module;
    TGPBitmap bitmap(Symbol.Modules() * Module + 2 * quiet, 60 * Module);
    {
        TMyGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        g.SetSmoothingMode(TGPSmoothingMode::None);
        TGPSolidBrush black(0xFF000000u);
        float x = float(quiet);
        for (int e : Symbol.Elements) {
            if (e > 0)
                g.FillRectangle(black, x, 10.0f * Module, float(e * Module), 40.0f * Module);
            x += std::abs(e) * Module;
        }
    }
    const QString file = Folder + QLatin1Char('/') + Name + QStringLiteral(".png");
    bitmap.GetQImage().save(file);
    return Run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
}

} // namespace

TEST(Barcodes, CheckDigitsAndTheCodesTheyComplete)
{
    EXPECT_EQ(EANCheckDigit({5, 9, 0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 0}), 7);
    EXPECT_EQ(EANCheckDigit({9, 6, 3, 8, 5, 0, 7, 0}), 4);
    EXPECT_EQ(EANCheckDigit({1, 2, 3}), -1);
    std::vector<int> d;
    EXPECT_TRUE(ParseEANDigits(QStringLiteral("590123412345?"), d, 13));
    EXPECT_EQ(d.back(), 7);
    EXPECT_TRUE(ParseEANDigits(QStringLiteral("5901234123457"), d, 13));
    EXPECT_FALSE(ParseEANDigits(QStringLiteral("5901234123458"), d, 13)); // wrong check digit
    EXPECT_FALSE(ParseEANDigits(QStringLiteral("59012341234A?"), d, 13));
    EXPECT_FALSE(ParseEANDigits(QStringLiteral("1234567"), d, 13));
    // abc? as plain Code 39: ABC with the check value 33, the character X
    EXPECT_EQ(EncodeCode39(QStringLiteral("abc?"), false).Text, QStringLiteral("ABCX"));
    EXPECT_EQ(Code39CheckValue({10, 11, 12}), 33);
    // 12345 as set C: 012345, start 105 and the values 1, 23, 45
    EXPECT_EQ(EncodeCode128(QStringLiteral("12345"), true).Text, QStringLiteral("012345"));
    EXPECT_EQ(Code128CheckValue({105, 1, 23, 45}), (105 + 1 + 46 + 135) % 103);
    // 123 as interleaved 2 of 5: 0123, two pairs, 45 modules
    const TBarcodeSymbol i25 = Encode2of5(QStringLiteral("123"), true);
    EXPECT_EQ(i25.Text, QStringLiteral("0123"));
    EXPECT_EQ(i25.Modules(), 45);
    EXPECT_TRUE(Code128UsesCharsetC(QString()));
    EXPECT_FALSE(Code128UsesCharsetC(QStringLiteral("12a")));
}

TEST(Barcodes, ModulesEqualZintsAndSymbolsScan)
{
    QTemporaryDir dir;
    // Code 39 and 2 of 5 are compared element by element: zint may draw
    // their wide elements two modules wide, the program three.
    struct Case { int Zint; const char* Data; TBarcodeSymbol Symbol; const char* Scanned; bool WideNarrow = false; };
    const Case cases[] = {
        {13, "590123412345", EncodeEAN13(QStringLiteral("590123412345?")), "5901234123457"},
        {13, "000000000000", EncodeEAN13(QStringLiteral("000000000000?")), "0000000000000"},
        {13, "400638133393", EncodeEAN13(QStringLiteral("4006381333931")), "4006381333931"},
        {13, "9638507", EncodeEAN8(QStringLiteral("9638507?")), "96385074"},
        {13, "0000000", EncodeEAN8(QStringLiteral("00000000")), "00000000"},
        {3, "0123", Encode2of5(QStringLiteral("123"), true), nullptr, true},
        {3, "00123456", Encode2of5(QStringLiteral("00123456"), true), "00123456", true},
        {7, "12345", Encode2of5(QStringLiteral("12345"), false), nullptr, true},
        {8, "CODE 39-$/+%", EncodeCode39(QStringLiteral("code 39-$/+%"), false), "CODE 39-$/+%", true},
        {8, "ABC", EncodeCode39(QStringLiteral("ABC"), false), "ABC", true},
        {9, "Ab1#", EncodeCode39(QStringLiteral("Ab1#"), true), nullptr, true},
        {60, "Hello, World 128!", EncodeCode128(QStringLiteral("Hello, World 128!"), false), "Hello, World 128!"},
        {60, " ~", EncodeCode128(QStringLiteral(" ~"), false), " ~"},
        {20, "0123456789012345678901234567890123456789",
         EncodeCode128(QStringLiteral("0123456789012345678901234567890123456789"), true),
         "0123456789012345678901234567890123456789"},
        {20, "012345", EncodeCode128(QStringLiteral("12345"), true), "012345"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Data);
        ASSERT_TRUE(c.Symbol.Error.isEmpty()) << c.Symbol.Error.toStdString();
        const QString ours = Bits(c.Symbol), zint = ZintBits(c.Zint, QString::fromLatin1(c.Data), dir.path());
        if (c.WideNarrow)
            EXPECT_EQ(Elements(ours).toStdString(), Elements(zint).toStdString());
        else
            EXPECT_EQ(ours.toStdString(), zint.toStdString());
        if (c.Scanned) {
            EXPECT_EQ(Scan(c.Symbol, dir.path(), QString::number(n++)).toStdString(), std::string(c.Scanned));
        }
    }
}

TEST(Barcodes, BadCodesGiveTheirTextsAndNoBars)
{
    struct Case { TBarcodeSymbol Symbol; QString Error; };
    const Case cases[] = {
        {EncodeEAN13(QStringLiteral("1234567")), QStringLiteral("Falscher Code:\n\r\"1234567\"")},
        {EncodeEAN13(QString()), QStringLiteral("Falscher Code:\n\r\"\"")},
        {EncodeEAN8(QStringLiteral("96385075")), QStringLiteral("Falscher Code:\n\r\"96385075\"")},
        {Encode2of5(QStringLiteral("12 3"), true),
         QStringLiteral("Leerzeichen sind bei\n\rGS1-128 nicht erlaubt!\n\r\"12 3\"")},
        {Encode2of5(QStringLiteral("12A"), false), QStringLiteral("Falsches Zeichen (A) in:\n\r\"12A\"")},
        {EncodeCode39(QStringLiteral("AB#"), false), QStringLiteral("Falsches Zeichen (#) in:\n\r\"AB#\"")},
        {EncodeCode39(QStringLiteral("A\tB"), true), QStringLiteral("Falsches Zeichen (\t) in:\n\r\"A\tB\"")},
        {EncodeCode128(QStringLiteral("12 34"), true),
         QStringLiteral("Leerzeichen sind bei\n\rGS1-128 nicht erlaubt!\n\r\"12 34\"")},
        {EncodeCode128(QStringLiteral("Grün"), false), QStringLiteral("Falsches Zeichen (ü) in:\n\r\"Grün\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Symbol.Error, c.Error);
        EXPECT_TRUE(c.Symbol.Elements.empty());
    }
    // a space as set B is value 0
    const TBarcodeSymbol space = EncodeCode128(QStringLiteral(" "), false);
    EXPECT_TRUE(space.Error.isEmpty());
    EXPECT_EQ(Bits(space).mid(11, 11), QStringLiteral("11011001100"));
}

TEST(Barcodes, PaintersScaleTheModulesToTheirRectangle)
{
    // 1 unit = 1 pixel: a 12-digit EAN-13 code with "?" in 372.9 x 259.1
    // has its left guard 36.3 units in and modules of 3.3 units
    TGPBitmap bitmap(420, 300);
    TFontInfo font(QStringLiteral("Arial"), 8, 0xFF000000u);
    TGPRectF out;
    {
        TMyGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        g.SetSmoothingMode(TGPSmoothingMode::None);
        PaintEAN13(g, TGPSolidBrush(0xFF000000u), out, QStringLiteral("590123412345?"), TGPRectF(10, 10, 372.9f, 259.1f),
                   font);
    }
    const QImage& image = bitmap.GetQImage();
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int first = -1, firstEnd = -1;
    for (int x = 0; x < image.width(); ++x)
        if (dark(x, 100)) {
            first = x;
            while (dark(x, 100))
                ++x;
            firstEnd = x;
            break;
        }
    EXPECT_NEAR(first, 10 + 36.3, 1);
    EXPECT_NEAR(firstEnd - first, 3.3, 1);
    EXPECT_EQ(out.X, 10);
    // the guard bars reach below the digit bars
    EXPECT_TRUE(dark(first + 1, 10 + 259 - 17));

    // too narrow: the panel with the minimum width, nothing else
    TGPBitmap small(400, 300);
    {
        TMyGraphics g(&small);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        PaintEAN13(g, TGPSolidBrush(0xFF000000u), out, QStringLiteral("590123412345?"), TGPRectF(40, 40, 298.2f, 200),
                   font);
    }
    EXPECT_EQ(small.GetQImage().pixel(40 + 149, 40 - 10) & 0xFFFFFFu, 0xFF0000u); // the red frame
    // the width in millimetres with the decimal separator of the user's settings
    EXPECT_EQ(BarcodeSizeError(true, 298.3), QStringLiteral("Feld zu klein\n\r") + Format("Mind. Breite: %.1f mm", 29.83));

    // Code 128 keeps quiet zones of 10 modules on both sides
    TGPBitmap code(500, 100);
    {
        TMyGraphics g(&code);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        const TBarcodeSymbol s = EncodeCode128(QStringLiteral("AB"), false);
        PaintCode128(g, TGPSolidBrush(0xFF000000u), out, false, QStringLiteral("AB"),
                     TGPRectF(0, 0, float(s.Modules() + 20) * 4, 100), font);
        EXPECT_FLOAT_EQ(out.X, 40);
        EXPECT_FLOAT_EQ(out.Width, float(s.Modules()) * 4);
    }
}
