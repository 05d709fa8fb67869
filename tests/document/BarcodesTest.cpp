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

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// The modules of a symbol as "1" for bar and "0" for space.
QString Bits(const TBarcodeSymbol& Symbol)
{
    // A positive entry in Elements is a bar, a negative one a space, and its size is the width in
    // modules: 2, -1, 1 gives "1101".
    QString bits;
    for (int e : Symbol.Elements)
        bits += QString(std::abs(e), e > 0 ? QLatin1Char('1') : QLatin1Char('0'));
    return bits;
}

QString Run(const QString& Program, const QStringList& Arguments)
{
    QProcess p;
    p.start(Program, Arguments);
    // False comes back after 30 seconds, and also when the program could not be started, so a
    // missing tool yields a text that equals no expected data instead of an empty one.
    if (!p.waitForFinished(30000))
        return QStringLiteral("<no answer>");
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Only line ends are cut. Trimming all white space would spoil data such as " ~", whose first
    // character is a space.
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
    // An unreadable file gives an image of width 0. The loop then adds nothing and the result is
    // an empty string.
    const QImage image(file);
    QString bits;
    // One pixel row at a quarter of the height is enough, since the bars run straight down; a grey
    // value below 128 counts as bar.
    for (int x = 0; x < image.width(); ++x)
        bits += qGray(image.pixel(x, image.height() / 4)) < 128 ? QLatin1Char('1') : QLatin1Char('0');
    // Cuts the white margins off both ends: "0010110" has first 2 and last 5 and becomes "1011".
    // Without a bar, first is -1 and there is nothing to cut.
    const qsizetype first = bits.indexOf(QLatin1Char('1')), last = bits.lastIndexOf(QLatin1Char('1'));
    return first < 0 ? QString() : bits.mid(first, last - first + 1);
}

// Bars and spaces as narrow ("n") or wide ("w") elements, for symbologies
// whose wide elements may be two or three modules.
QString Elements(const QString& Bits)
{
    // The widths of the runs of equal modules. "110100" gives 2, 1, 1, 2 and "11101000" gives 3,
    // 1, 1, 3; both end as "wnnw", which makes symbols of different wide-to-narrow ratio
    // comparable.
    std::vector<int> runs;
    for (qsizetype i = 0; i < Bits.size();) {
        qsizetype j = i;
        while (j < Bits.size() && Bits[j] == Bits[i])
            ++j;
        runs.push_back(int(j - i));
        i = j;
    }
    // The shortest run sets the narrow width and anything longer is wide. The 1 for empty input
    // keeps min_element from being dereferenced at the end of an empty vector.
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
    // With 4 pixels a module this leaves 80 white pixels on each side, in a bitmap 240 pixels high
    // whose bars run from row 40 to row 200.
    const int quiet = 20 * Module;
    TGPBitmap bitmap(Symbol.Modules() * Module + 2 * quiet, 60 * Module);
    {
        // The graphics object lives only in this block, so the drawing is finished before the
        // bitmap is saved.
        TMyGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        g.SetSmoothingMode(TGPSmoothingMode::None);
        TGPSolidBrush black(0xFF000000u);
        float x = float(quiet);
        for (int e : Symbol.Elements) {
            // Only bars are painted. A space shows the white background, but x must advance for
            // both, hence the absolute value outside the condition.
            if (e > 0)
                g.FillRectangle(black, x, 10.0f * Module, float(e * Module), 40.0f * Module);
            x += std::abs(e) * Module;
        }
    }
    const QString file = Folder + QLatin1Char('/') + Name + QStringLiteral(".png");
    bitmap.GetQImage().save(file);
    // With --raw the output is the bare data without the name of the symbology, so it can be
    // compared directly with the expected text.
    return Run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
}

} // namespace

TEST(Barcodes, CheckDigitsAndTheCodesTheyComplete)
{
    // The list has the full length of the code, with a 0 in the place of the check digit. Here the
    // digits weighted 1 and 3 in turn sum to 17 + 3 * 22 = 83, and 7 completes that to 90.
    EXPECT_EQ(EANCheckDigit({5, 9, 0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 0}), 7);
    EXPECT_EQ(EANCheckDigit({9, 6, 3, 8, 5, 0, 7, 0}), 4);
    // A list that is neither 13 nor 8 digits long, like this one, gives -1 instead of a digit.
    EXPECT_EQ(EANCheckDigit({1, 2, 3}), -1);
    std::vector<int> d;
    // A "?" in the last place asks for the check digit, and the parsed digits then contain the
    // computed one. A digit in that place is verified instead, as the next calls show.
    EXPECT_TRUE(ParseEANDigits(QStringLiteral("590123412345?"), d, 13));
    EXPECT_EQ(d.back(), 7);
    EXPECT_TRUE(ParseEANDigits(QStringLiteral("5901234123457"), d, 13));
    EXPECT_FALSE(ParseEANDigits(QStringLiteral("5901234123458"), d, 13)); // wrong check digit
    // The last two refusals have other causes: a letter among the digits, and 7 characters where
    // 13 are needed.
    EXPECT_FALSE(ParseEANDigits(QStringLiteral("59012341234A?"), d, 13));
    EXPECT_FALSE(ParseEANDigits(QStringLiteral("1234567"), d, 13));
    // abc? as plain Code 39: ABC with the check value 33, the character X
    EXPECT_EQ(EncodeCode39(QStringLiteral("abc?"), false).Text, QStringLiteral("ABCX"));
    EXPECT_EQ(Code39CheckValue({10, 11, 12}), 33);
    // 12345 as set C keeps its digits: start B, "1", switch to C, 23, 45
    const TBarcodeSymbol odd = EncodeCode128(QStringLiteral("12345"), true);
    EXPECT_EQ(odd.Text, QStringLiteral("12345"));
    // Start, "1", the switch, 23, 45 and the check character are six characters of 11 modules; the
    // stop character has 13, which makes 79 in all.
    EXPECT_EQ(odd.Modules(), 6 * 11 + 13);
    // The start value and the first character both have weight 1, the following ones 2, 3 and so
    // on: 105 + 1 + 2 * 23 + 3 * 45 = 287, which leaves 81.
    EXPECT_EQ(Code128CheckValue({105, 1, 23, 45}), (105 + 1 + 46 + 135) % 103);
    // interleaved 2 of 5 takes pairs of digits: 123 gets a leading "0" and
    // is 0123 in two pairs, 45 modules
    for (const char* code : {"0123", "123"}) {
        const TBarcodeSymbol s = Encode2of5(QString::fromLatin1(code), true);
        EXPECT_TRUE(s.Error.isEmpty()) << code;
        EXPECT_EQ(s.Text, QStringLiteral("0123")) << code;
        // The start takes 4 modules and the stop 5. Each pair has ten elements, four of them wide
        // at three modules, so it takes 6 + 12 = 18, and 4 + 2 * 18 + 5 = 45.
        EXPECT_EQ(s.Modules(), 45) << code;
    }
    // An empty text counts as fit for set C, so a caller cannot conclude from true that there are
    // digits.
    EXPECT_TRUE(Code128UsesCharsetC(QString()));
    EXPECT_FALSE(Code128UsesCharsetC(QStringLiteral("12a")));
}

TEST(Barcodes, ModulesEqualZintsAndSymbolsScan)
{
    QTemporaryDir dir;
    // Code 39 and 2 of 5 are compared element by element: zint may draw
    // their wide elements two modules wide, the program three.
    struct Case { int Zint; const char* Data; TBarcodeSymbol Symbol; const char* Scanned; bool WideNarrow = false; };
    // Zint is the symbology number passed to zint, and 0 leaves zint out. A null Scanned leaves
    // out the scan. For EAN, zint gets the data without the check digit and adds its own, so the
    // comparison covers that digit too.
    const Case cases[] = {
        {13, "590123412345", EncodeEAN13(QStringLiteral("590123412345?")), "5901234123457"},
        {13, "000000000000", EncodeEAN13(QStringLiteral("000000000000?")), "0000000000000"},
        {13, "400638133393", EncodeEAN13(QStringLiteral("4006381333931")), "4006381333931"},
        {13, "9638507", EncodeEAN8(QStringLiteral("9638507?")), "96385074"},
        {13, "0000000", EncodeEAN8(QStringLiteral("00000000")), "00000000"},
        {3, "0123", Encode2of5(QStringLiteral("0123"), true), nullptr, true},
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
        {0, "12345", EncodeCode128(QStringLiteral("12345"), true), "12345"},
    };
    // Numbers the PNG files of the scanned cases, so that no scan overwrites the picture of an
    // earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Data);
        ASSERT_TRUE(c.Symbol.Error.isEmpty()) << c.Symbol.Error.toStdString();
        const QString ours = Bits(c.Symbol);
        // For a case without a zint number the symbol is compared with itself, and the scan below
        // is what tests it.
        const QString zint = c.Zint ? ZintBits(c.Zint, QString::fromLatin1(c.Data), dir.path()) : ours;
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
    // The texts are compared exactly, including the order of "\n\r" and the code as it was typed,
    // with its "?" and small letters. A space gets the GS1-128 text when the flag of Encode2of5 or
    // EncodeCode128 is true.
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
        // only a to z become capitals, and the text names what was typed
        {EncodeCode39(QStringLiteral("straße"), false), QStringLiteral("Falsches Zeichen (ß) in:\n\r\"straße\"")},
        {EncodeCode39(QStringLiteral("Grün"), false), QStringLiteral("Falsches Zeichen (ü) in:\n\r\"Grün\"")},
        {EncodeCode39(QStringLiteral("ﬀ"), false), QStringLiteral("Falsches Zeichen (ﬀ) in:\n\r\"ﬀ\"")},
        // an empty code is a wrong code in every symbology, as in EAN
        {Encode2of5(QString(), false), QStringLiteral("Falscher Code:\n\r\"\"")},
        {Encode2of5(QString(), true), QStringLiteral("Falscher Code:\n\r\"\"")},
        {EncodeCode39(QString(), false), QStringLiteral("Falscher Code:\n\r\"\"")},
        {EncodeCode39(QStringLiteral("?"), false), QStringLiteral("Falscher Code:\n\r\"?\"")},
        {EncodeCode39(QString(), true), QStringLiteral("Falscher Code:\n\r\"\"")},
        {EncodeCode128(QString(), false), QStringLiteral("Falscher Code:\n\r\"\"")},
        {EncodeCode128(QString(), true), QStringLiteral("Falscher Code:\n\r\"\"")},
        // a character outside the basic plane is named whole
        {EncodeCode128(QStringLiteral("A😀B"), false), QStringLiteral("Falsches Zeichen (😀) in:\n\r\"A😀B\"")},
        {EncodeCode39(QStringLiteral("𝄞"), true), QStringLiteral("Falsches Zeichen (𝄞) in:\n\r\"𝄞\"")},
        {EncodeCode39(QStringLiteral("AB𝄞?"), false), QStringLiteral("Falsches Zeichen (𝄞) in:\n\r\"AB𝄞?\"")},
        {Encode2of5(QStringLiteral("12😀"), true), QStringLiteral("Falsches Zeichen (😀) in:\n\r\"12😀\"")},
        {EncodeCode128(QStringLiteral("1😀"), true), QStringLiteral("Falsches Zeichen (😀) in:\n\r\"1😀\"")},
        // so is a letter with its combining mark and an emoji with its skin tone
        {EncodeCode128(QStringLiteral("Cafe\u0301"), false),
         QStringLiteral("Falsches Zeichen (e\u0301) in:\n\r\"Cafe\u0301\"")},
        {EncodeCode39(QStringLiteral("A👍🏽"), true), QStringLiteral("Falsches Zeichen (👍🏽) in:\n\r\"A👍🏽\"")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Symbol.Error, c.Error);
        // An error and bars exclude each other: a refused code must not leave the elements encoded
        // before the wrong character.
        EXPECT_TRUE(c.Symbol.Elements.empty());
    }
    // a space as set B is value 0
    const TBarcodeSymbol space = EncodeCode128(QStringLiteral(" "), false);
    EXPECT_TRUE(space.Error.isEmpty());
    // The first 11 modules are the start character, so the first data character is found at 11 to
    // 21.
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
        // The width is 113 modules of 3.3 units: 95 for the symbol, 11 for the left quiet zone and
        // 7 for the right. The first bar is therefore expected at 10 + 11 * 3.3 = 46.3.
        PaintEAN13(g, TGPSolidBrush(0xFF000000u), out, QStringLiteral("590123412345?"), TGPRectF(10, 10, 372.9f, 259.1f),
                   font);
    }
    const QImage& image = bitmap.GetQImage();
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Finds the first dark run in row 100, which is the first guard bar. If nothing was painted
    // both values stay -1 and the checks below fail. The inner loop relies on a white pixel
    // following the bar.
    int first = -1, firstEnd = -1;
    for (int x = 0; x < image.width(); ++x)
        if (dark(x, 100)) {
            first = x;
            while (dark(x, 100))
                ++x;
            firstEnd = x;
            break;
        }
    // One pixel of tolerance, because 46.3 and 3.3 are not whole pixels and smoothing is off.
    EXPECT_NEAR(first, 10 + 36.3, 1);
    EXPECT_NEAR(firstEnd - first, 3.3, 1);
    // For EAN-13 the returned rectangle starts at the left edge of the given one, quiet zone
    // included, unlike Code 128 further down.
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
    // The probe is at the middle of the width and 10 pixels above the given rectangle, so the
    // panel reaches beyond it. The mask drops the alpha byte before the colour is compared.
    EXPECT_EQ(small.GetQImage().pixel(40 + 149, 40 - 10) & 0xFFFFFFu, 0xFF0000u); // the red frame
    // the width in millimetres with the decimal separator of the user's
    // settings, a minimum rounded up and a maximum rounded down to what shows
    EXPECT_EQ(BarcodeSizeError(true, 298.3), QStringLiteral("Feld zu klein\n\r") + Format("Mind. Breite: %.1f mm", 29.9));
    EXPECT_EQ(BarcodeSizeError(true, 300.0f), QStringLiteral("Feld zu klein\n\r") + Format("Mind. Breite: %.1f mm", 30.0));
    EXPECT_EQ(BarcodeSizeError(false, 745.8), QStringLiteral("Feld zu groß\n\r") + Format("Max. Breite: %.1f mm", 74.5));

    // Code 128 keeps quiet zones of 10 modules on both sides
    TGPBitmap code(500, 100);
    {
        TMyGraphics g(&code);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        // Encoded here just to learn the width: start, A, B, check and stop are 57 modules. With
        // 20 for the quiet zones and 4 pixels each the rectangle is 308 wide, and the bars start
        // at 40 and take 228.
        const TBarcodeSymbol s = EncodeCode128(QStringLiteral("AB"), false);
        PaintCode128(g, TGPSolidBrush(0xFF000000u), out, false, QStringLiteral("AB"),
                     TGPRectF(0, 0, float(s.Modules() + 20) * 4, 100), font);
        EXPECT_FLOAT_EQ(out.X, 40);
        EXPECT_FLOAT_EQ(out.Width, float(s.Modules()) * 4);
    }
}

namespace {

// The order matters: the random test takes every value from sC128B on as Code 128, so another
// symbology must be placed before it. The numbers also form part of the picture names.
enum TSym { sEAN13, sEAN8, sInd25, sInt25, sC39, sC39Ext, sC128B, sC128C, sC128Auto };

// The data an independent reader gives back for the code, or an empty
// text when the symbology cannot hold it.
QString ExpectedData(TSym Sym, const QString& Code)
{
    // Accepts the ASCII digits alone and refuses an empty code. QChar::isDigit would also accept
    // the digits of other scripts.
    auto digits = [&] {
        return !Code.isEmpty()
               && std::all_of(Code.begin(), Code.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    switch (Sym) {
    case sEAN13:
    case sEAN8: {
        std::vector<int> d;
        // The digits come from ParseEANDigits with "?" already replaced, so the expected text
        // contains the check digit as a reader reports it.
        if (!ParseEANDigits(Code, d, Sym == sEAN13 ? 13 : 8))
            return QString();
        QString out;
        for (int v : d)
            out += QChar(u'0' + v);
        return out;
    }
    case sInd25: return digits() ? Code : QString();
    // An odd number of digits gets a leading zero, as the symbol holds pairs: "123" is read back
    // as "0123".
    case sInt25: return digits() ? (Code.size() % 2 ? QLatin1Char('0') + Code : Code) : QString();
    case sC39: {
        QString out;
        for (QChar c : Code) {
            // Raises only a to z. QString::toUpper would turn "ß" into "SS", which Code 39 can
            // hold, and the expected error panel would be missed.
            const QChar u = c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
            if (!QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%").contains(u))
                return QString();
            out += u;
        }
        return out;
    }
    case sC39Ext:
        for (QChar c : Code)
            if (c.unicode() < 32 || c.unicode() > 126)
                return QString();
        return Code;
    case sC128C:
        if (!digits() && !Code.isEmpty())
            return QString();
        return Code;
    default:
        if (Sym == sC128Auto && digits())
            return Code;
        for (QChar c : Code)
            if (c.unicode() < 32 || c.unicode() > 126)
                return QString();
        return Code;
    }
}

// Code 39 full ASCII: the shift pairs a reader gives back as characters.
QString FullAscii(const QString& Raw)
{
    QString out;
    for (qsizetype i = 0; i < Raw.size(); ++i) {
        const QChar c = Raw[i];
        // The character after c, or 0 at the end of the text, so that a shift character standing
        // last matches no pair and is kept.
        const char16_t n = i + 1 < Raw.size() ? Raw[i + 1].unicode() : 0;
        // Each branch maps a range of letters onto a run of ASCII: "+A" is 65 + 32, "a"; "/C" is
        // 33 + 2, "#"; "%K" is 91, "[".
        if (c == QLatin1Char('+') && n >= 'A' && n <= 'Z')
            out += QChar(n + 32);
        else if (c == QLatin1Char('/') && n >= 'A' && n <= 'O')
            out += QChar(33 + n - 'A');
        else if (c == QLatin1Char('/') && n == 'Z')
            out += QLatin1Char(':');
        else if (c == QLatin1Char('%') && n >= 'F' && n <= 'J')
            out += QChar(59 + n - 'F');
        else if (c == QLatin1Char('%') && n == 'V')
            out += QLatin1Char('@');
        else if (c == QLatin1Char('%') && n >= 'K' && n <= 'O')
            out += QChar(91 + n - 'K');
        else if (c == QLatin1Char('%') && n == 'W')
            out += QLatin1Char('`');
        else if (c == QLatin1Char('%') && n >= 'P' && n <= 'T')
            out += QChar(123 + n - 'P');
        else {
            // A character that begins no pair stands for itself; the continue skips the extra step
            // below, which would swallow the next character.
            out += c;
            continue;
        }
        // Steps over the second character of a pair, which has been used up.
        ++i;
    }
    return out;
}

// Industrial 2 of 5, which zbar does not read: the bars of one pixel row
// as narrow or wide, the digits by the weights 1, 2, 4, 7, 0 of their wide
// bars (11 standing for 0).
QString Read2of5Industrial(const QImage& Image, int Row)
{
    // The widths of the dark runs only, as the spaces of this symbology hold no data.
    std::vector<int> bars;
    for (int x = 0; x < Image.width();) {
        if (qGray(Image.pixel(x, Row)) >= 128) {
            ++x;
            continue;
        }
        int w = 0;
        while (x < Image.width() && qGray(Image.pixel(x, Row)) < 128)
            ++x, ++w;
        bars.push_back(w);
    }
    // Three start bars, three stop bars and five for each digit: three digits make 21 bars. Any
    // other count means that bars are missing or have merged.
    if (bars.size() < 6 || (bars.size() - 6) % 5)
        return QStringLiteral("<unreadable>");
    // Half way between the narrowest and the widest bar: with bars of 3 and 9 pixels the limit is
    // 6.
    const int wideLimit = (*std::min_element(bars.begin(), bars.end()) + *std::max_element(bars.begin(), bars.end())) / 2;
    QString out;
    static const int weights[5] = {1, 2, 4, 7, 0};
    // Begins behind the three start bars and ends before the three stop bars. With 11 bars only d
    // = 3 is taken, as 8 + 3 is no longer below 11.
    for (size_t d = 3; d + 3 < bars.size(); d += 5) {
        int sum = 0, wide = 0;
        for (int k = 0; k < 5; ++k)
            if (bars[d + size_t(k)] > wideLimit)
                sum += weights[k], ++wide;
        // A digit has exactly two wide bars. The first and third wide give 1 + 4 = 5; the third
        // and fourth give 11, which stands for 0.
        if (wide != 2)
            return QStringLiteral("<unreadable>");
        out += QChar(u'0' + (sum == 11 ? 0 : sum));
    }
    return out;
}

} // namespace

// 200 random codes per symbology, of odd and even lengths and with
// characters beyond ASCII, drawn by the painters: each symbol reads back
// as exactly the code, or the painter drew the red error panel instead.
TEST(Barcodes, RandomCodesScanAsTheirDataOrShowTheErrorPanel)
{
    QTemporaryDir dir;
    // The fixed seed repeats the same codes on every run with the same standard library. All
    // symbologies draw from this one generator, so an added draw changes every code after it.
    std::mt19937 random(4711);
    const QString digits = QStringLiteral("0123456789");
    // There is no "?" in the set, because at the end of a plain Code 39 text it asks for a check
    // character, which ExpectedData does not compute. Every character is a single UTF-16 unit, so
    // pick cannot split one.
    const QString mixed = QStringLiteral("0123456789ABCXYZabcxyz -.$/+%!#&'()*,:;<=>@[\\]^_`{|}~äöüßÄé€中ﬀ\t");
    auto pick = [&](const QString& From, int Length) {
        QString code;
        for (int i = 0; i < Length; ++i)
            code += From[std::uniform_int_distribution<int>(0, int(From.size()) - 1)(random)];
        return code;
    };
    const TFontInfo font(QStringLiteral("Arial"), 8, 0xFF000000u);
    // Enable is zbar's name for the symbology, null where Read2of5Industrial reads the symbol.
    // DigitsFirst makes two of three codes digits only, as mixed text would nearly always be
    // refused there.
    struct TSymbology { TSym Sym; const char* Enable; bool DigitsFirst; };
    const TSymbology symbologies[] = {
        {sEAN13, "ean13", true}, {sEAN8, "ean8", true},   {sInd25, nullptr, true},    {sInt25, "i25", true},
        {sC39, "code39", false}, {sC39Ext, "code39", false}, {sC128B, "code128", false}, {sC128C, "code128", true},
        {sC128Auto, "code128", true},
    };
    for (const TSymbology& sym : symbologies) {
        SCOPED_TRACE(int(sym.Sym));
        std::map<QString, QString> expected; // file -> data
        int panels = 0, symbols = 0;
        for (int n = 0; n < 200; ++n) {
            const int length = std::uniform_int_distribution<int>(1, 15)(random);
            QString code = sym.DigitsFirst && n % 3 ? pick(digits, length) : pick(mixed, length);
            // A random length rarely makes a valid EAN code, so every fourth one gets the right
            // number of digits and a "?".
            if (sym.Sym == sEAN13 && n % 4 == 0)
                code = pick(digits, 12) + QLatin1Char('?');
            else if (sym.Sym == sEAN8 && n % 4 == 0)
                code = pick(digits, 7) + QLatin1Char('?');
            // An empty text means that the error panel is expected. This is unambiguous because
            // every code has at least one character.
            const QString data = ExpectedData(sym.Sym, code);
            // three pixels a module, quiet zones of 20 modules and more
            TBarcodeSymbol symbol;
            const bool setC = sym.Sym == sC128C || (sym.Sym == sC128Auto && Code128UsesCharsetC(code));
            // This symbol only serves to size the rectangle, as the painters below are given the
            // code itself. For EAN it stays empty and the rectangles are fixed.
            switch (sym.Sym) {
            case sInd25: symbol = Encode2of5(code, false); break;
            case sInt25: symbol = Encode2of5(code, true); break;
            case sC39: symbol = EncodeCode39(code, false); break;
            case sC39Ext: symbol = EncodeCode39(code, true); break;
            case sC128B:
            case sC128C:
            case sC128Auto: symbol = EncodeCode128(code, setC); break;
            default: break;
            }
            // Code 128 takes its quiet zones out of the rectangle, so they are added to it. For
            // the others the 60 white pixels beside the rectangle serve, 20 modules at 3 pixels.
            const int quiet = sym.Sym >= sC128B ? 10 : 0;
            // Counting at least 100 modules gives a short or refused code a rectangle 300 pixels
            // wide or more.
            const TGPRectF r(60, 20, float(std::max(symbol.Modules(), 100) + 2 * quiet) * 3, 200);
            TGPBitmap bitmap(std::max(1000, int(r.Width) + 120), 240);
            TGPRectF out;
            {
                TMyGraphics g(&bitmap);
                g.Clear(0xFFFFFFFFu);
                g.SetPageUnit(TGPUnit::Pixel);
                g.SetSmoothingMode(TGPSmoothingMode::None);
                const TGPSolidBrush black(0xFF000000u);
                switch (sym.Sym) {
                case sEAN13: PaintEAN13(g, black, out, code, TGPRectF(60, 20, 700, 200), font); break;
                case sEAN8: PaintEAN8(g, black, out, code, TGPRectF(60, 20, 500, 200), font); break;
                case sInd25:
                case sInt25: Paint2of5(g, black, out, sym.Sym == sInt25, code, r, font); break;
                case sC39:
                case sC39Ext: PaintCode39(g, black, out, sym.Sym == sC39Ext, code, r, font); break;
                default: PaintCode128(g, black, out, setC, code, r, font); break;
                }
            }
            const QImage& image = bitmap.GetQImage();
            // Red is the mark of the error panel, since the symbols are black on white. The limits
            // allow for shades, and both loops end at the first hit.
            bool red = false;
            for (int y = 0; y < image.height() && !red; y += 2)
                for (int x = 0; x < image.width() && !red; ++x) {
                    const QRgb p = image.pixel(x, y);
                    red = qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
                }
            if (data.isEmpty()) {
                EXPECT_TRUE(red) << "no error panel for " << code.toStdString();
                ++panels;
                continue;
            }
            EXPECT_FALSE(red) << "error panel for " << code.toStdString();
            ++symbols;
            if (sym.Sym == sInd25) {
                // Row 100 crosses the bars, as the rectangle runs from row 20 to row 220.
                EXPECT_EQ(Read2of5Industrial(image, 100).toStdString(), data.toStdString());
                continue;
            }
            const QString file = QStringLiteral("%1-%2.png").arg(int(sym.Sym)).arg(n);
            image.save(dir.filePath(file));
            expected[file] = data;
        }
        // Both outcomes must have occurred, or the test would pass without having tested one of
        // them.
        EXPECT_GT(panels, 0);
        EXPECT_GT(symbols, 0);
        if (!sym.Enable)
            continue;
        // one zbarimg run over the symbols, reading only this symbology
        QStringList args = {QStringLiteral("--nodbus"), QStringLiteral("--xml"), QStringLiteral("-Sdisable"),
                            QStringLiteral("-S%1.enable").arg(QLatin1String(sym.Enable)),
                            QStringLiteral("-Si25.min-length=0")};
        // The options before the files are applied in order: everything is switched off, then the
        // wanted symbology on. The other way round nothing would be read. The minimum length of 0
        // lets short interleaved codes through.
        for (const auto& [file, data] : expected)
            args << dir.filePath(file);
        // The "::" is needed: inside a test body a plain Run would find the member function of
        // testing::Test instead of the helper above.
        const QString xml = ::Run(QStringLiteral("zbarimg"), args);
        std::map<QString, QString> scanned;
        // The lazy match ends at the nearest closing tag, so each file keeps its own block, and
        // the dot has to match line ends because a block spans several lines.
        const QRegularExpression source(QStringLiteral("<source href='([^']*)'>(.*?)</source>"),
                                        QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpression cdata(QStringLiteral("<!\\[CDATA\\[(.*?)\\]\\]>"), QRegularExpression::DotMatchesEverythingOption);
        for (auto m = source.globalMatch(xml); m.hasNext();) {
            const auto match = m.next();
            const auto d = cdata.match(match.captured(2));
            // The result is stored under the bare file name, the key used in expected. A file in
            // which no symbol was found is told apart from one that the output does not mention.
            scanned[QFileInfo(match.captured(1)).fileName()] = d.hasMatch() ? d.captured(1) : QStringLiteral("<nothing>");
        }
        for (const auto& [file, data] : expected) {
            QString read = scanned.count(file) ? scanned[file] : QStringLiteral("<not run>");
            // zbar reports the shift pairs as they stand in the symbol, such as "+A" for "a", so
            // they are resolved before the comparison.
            if (sym.Sym == sC39Ext)
                read = FullAscii(read);
            EXPECT_EQ(read.toStdString(), data.toStdString()) << file.toStdString();
        }
    }
}
