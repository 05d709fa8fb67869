#include "foundation/runtime/RtlFunctions.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QLocale>
#include <clocale>
#include <charconv>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Sets known separators for the duration of a test.
class RtlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSaved = FormatSettings();
        TFormatSettings s = TFormatSettings::German();
        s.DecimalSeparator = QLatin1Char('.');
        s.ThousandSeparator = QLatin1Char(',');
        SetFormatSettings(s);
    }
    void TearDown() override { SetFormatSettings(FSaved); }
    void UseGerman() { SetFormatSettings(TFormatSettings::German()); }

    TFormatSettings FSaved;
};

} // namespace

TEST_F(RtlTest, RoundsHalvesToEvenAndTruncatesTowardZero)
{
    struct Case { double v; int round; int trunc; };
    const Case cases[] = {
        {0.5, 0, 0}, {1.5, 2, 1}, {2.5, 2, 2}, {3.5, 4, 3}, {-0.5, 0, 0}, {-1.5, -2, -1},
        {-2.5, -2, -2}, {2.4999, 2, 2}, {2.5001, 3, 2}, {-7.9, -8, -7}, {1e12, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-1e12, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.v), c.round) << c.v;
        EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
    }
    EXPECT_EQ(Round64(4503599627370497.0), 4503599627370497LL);
    EXPECT_EQ(Round64(1e300), std::numeric_limits<qint64>::max());
    EXPECT_DOUBLE_EQ(Frac(-2.25), -0.25);
    EXPECT_EQ(Floor(-0.5), -1);
    EXPECT_EQ(Ceil(-0.5), 0);
}

TEST_F(RtlTest, IntegerDivisionMatchesTheOldDivAndMod)
{
    struct Case { qint64 a, b, div, mod; };
    const Case cases[] = {{7, 2, 3, 1}, {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1},
                          {std::numeric_limits<qint64>::min(), -1, std::numeric_limits<qint64>::min(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Div(c.a, c.b), c.div) << c.a << " div " << c.b;
        EXPECT_EQ(Mod(c.a, c.b), c.mod) << c.a << " mod " << c.b;
    }
    EXPECT_THROW(Div(1, 0), EDivByZero);
    EXPECT_THROW(Mod(1, 0), EDivByZero);
}

TEST_F(RtlTest, FormatFloatPictures)
{
    struct Case { const char* picture; double value; const char* text; };
    const Case cases[] = {
        {"0", 1234, "1234"}, {"0", -1234, "-1234"}, {"0", 0.5, "1"}, {"0", 0, "0"}, {"0", 1.5, "2"}, {"0", 2.5, "3"},
        {"0.00", 1234, "1234.00"}, {"0.00", -1234, "-1234.00"}, {"0.00", 0.5, "0.50"}, {"0.00", 0, "0.00"},
        {"#.##", 1234, "1234"}, {"#.##", -1234, "-1234"}, {"#.##", 0.5, ".5"}, {"#.##", 0, ""},
        {"#,##0.00", 1234, "1,234.00"}, {"#,##0.00", -1234, "-1,234.00"}, {"#,##0.00", 0.5, "0.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"}, {",#0.0", 999999.96, "1,000,000.0"},
        {"#,##0.00;(#,##0.00)", -1234, "(1,234.00)"}, {"#,##0.00;(#,##0.00)", 0.5, "0.50"},
        {"#,##0.00;;Zero", 0, "Zero"}, {"#,##0.00;;Zero", -1234, "-1,234.00"},
        {"0.000E+00", 1234, "1.234E+03"}, {"0.000E+00", -1234, "-1.234E+03"}, {"0.000E+00", 0.5, "5.000E-01"},
        {"0.000E+00", 0, "0.000E+00"}, {"#.###E-0", 1234, "1.234E3"}, {"#.###E-0", 0.5, "5E-1"}, {"#.###E-0", 0, "0E0"},
        {"#0", 12.5, "13"}, {"#0.0", 0.05, "0.1"}, {"#0.0", -0.04, "0.0"}, {"#0.00", 1.005, "1.01"},
        {"#0.0000000", 1.0 / 3.0, "0.3333333"}, {"0.0 'mm'", 12.34, "12.3 mm"}, {"000", 7, "007"},
        {"0.0#", 1.25, "1.25"}, {"0.0#", 1.2, "1.2"}, {"0.0#", 1, "1.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.picture), c.value), QString::fromUtf8(c.text)) << c.picture << " " << c.value;
}

TEST_F(RtlTest, FormatFloatWritesTheLocaleSeparators)
{
    UseGerman();
    EXPECT_EQ(FormatFloat("#0.0", 2.3), "2,3");
    EXPECT_EQ(FormatFloat(",#0.0", 1234.5), "1.234,5");
    EXPECT_EQ(FormatFloat("#0.00", -0.5), "-0,50");
    EXPECT_EQ(Format("%.1f mm", 12.25), "12,3 mm");
    EXPECT_EQ(Format("%n", 1234567.0), "1.234.567,00");
    EXPECT_EQ(FloatToStr(2.5), "2,5");
    EXPECT_DOUBLE_EQ(StrToFloat("1234,5"), 1234.5);
    EXPECT_THROW(StrToFloat("1.234,5"), EConvertError);

    TFormatSettings english = FormatSettings();
    english.DecimalSeparator = QLatin1Char('.');
    english.ThousandSeparator = QLatin1Char(',');
    EXPECT_EQ(FormatFloat(",#0.0", 1234.5, english), "1,234.5");
    EXPECT_EQ(FloatToStr(2.5, english), "2.5");
    EXPECT_EQ(FormatArgs("%.1f", {2.25}, english), "2.3");
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("2.5", v, english));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(FormatFloat("#0.0", 2.3), "2,3"); // the program-wide settings are untouched
}

TEST_F(RtlTest, FormatArguments)
{
    EXPECT_EQ(Format("%d / %d", 3, -12), "3 / -12");
    EXPECT_EQ(Format("%d.%.02d", 1, 5), "1.05");
    EXPECT_EQ(Format("%.3d", -5), "-005");
    EXPECT_EQ(Format("%d%%", 50), "50%");
    EXPECT_EQ(Format("%s.%.8X:%.8X", QStringLiteral("A"), 0x1f, -1), "A.0000001F:FFFFFFFF");
    EXPECT_EQ(Format("Code %.04x", 0xab), "Code 00AB");
    EXPECT_EQ(Format("#%2.x%2.x%2.x", 255, 0, 16), "#FF 010");
    EXPECT_EQ(Format("%5.2f mm", 3.14159), " 3.14 mm");
    EXPECT_EQ(Format("  (ca. %01.02f MB)", 1.5), "  (ca. 1.50 MB)");
    EXPECT_EQ(Format("%.01f", 0.25), "0.3");
    EXPECT_EQ(Format("%f", 2.0), "2.00");
    EXPECT_EQ(Format("[%-5s|%5s|%.2s]", "ab", "cd", "xyz"), "[ab   |   cd|xy]");
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    EXPECT_EQ(Format("%*d|%-*d|", 4, 7, 3, 8), "   7|8  |");
    EXPECT_EQ(Format("%s an %s", QString::fromUtf8("Grün"), QStringLiteral("Blau")), QString::fromUtf8("Grün an Blau"));
    EXPECT_EQ(Format("%u", -1), "4294967295");
    EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
    EXPECT_EQ(Format("%g", 0.5), "0.5");
    EXPECT_EQ(Format("%m", 3.5), QString::fromUtf8("3.50 €"));
    EXPECT_EQ(Format("%d", qint64(1) << 40), "1099511627776");

    const char* bad[] = {"%d", "%s", "%x", "%", "%q", "%f %f"};
    for (const char* f : bad)
        EXPECT_THROW(Format(f, 1.5), EConvertError) << f;
    EXPECT_THROW(Format("%f", 3), EConvertError);
    EXPECT_THROW(Format("%d", "x"), EConvertError);
    EXPECT_THROW(Format("%3:d", 1), EConvertError);
}

TEST_F(RtlTest, FloatToStrUsesFifteenDigitsAndShortestForm)
{
    struct Case { double v; const char* text; };
    const Case cases[] = {
        {0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"}, {1.0 / 3.0, "0.333333333333333"},
        {1e20, "1E20"}, {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {0.00001, "0.00001"},
        {0.000001, "1E-6"}, {-1.5e-7, "-1.5E-7"}, {12.35f, "12.3500003814697"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.v), QString::fromUtf8(c.text)) << c.v;
}

// Decimal ties round half away from zero, taken from the exact value: the
// table was written by Free Pascal's run-time library (tests/data/rtl).
TEST_F(RtlTest, DecimalTiesMatchTheTableOfAnIndependentRuntime)
{
    UseGerman();
    QFile f(testDataPath(QStringLiteral("rtl/ties.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    bool any = false;
    while (!f.atEnd()) {
        const QStringList cols = QString::fromUtf8(f.readLine()).chopped(1).split(QLatin1Char('\t'));
        ASSERT_EQ(cols.size(), 4) << cols.join('|').toStdString();
        const std::string number = cols[2].toStdString();
        double v = 0;
        ASSERT_EQ(std::from_chars(number.data(), number.data() + number.size(), v).ec, std::errc());
        const QString& op = cols[0];
        const QString& arg = cols[1];
        QString got;
        if (op == "G")
            got = FloatToStrF(v, TFloatFormat::General, arg.toInt(), 0);
        else if (op == "E")
            got = FloatToStrF(v, TFloatFormat::Exponent, arg.toInt(), 3);
        else if (op == "F")
            got = FloatToStrF(v, TFloatFormat::Fixed, 15, arg.toInt());
        else if (op == "N")
            got = FloatToStrF(v, TFloatFormat::Number, 15, arg.toInt());
        else if (op == "S")
            got = FloatToStr(v);
        else if (op == "P")
            got = FormatFloat(arg, v);
        else if (op == "M")
            got = Format(arg, v);
        else
            FAIL() << op.toStdString();
        EXPECT_EQ(got.toStdString(), cols[3].toStdString()) << op.toStdString() << " " << arg.toStdString() << " " << number;
        any = true;
    }
    EXPECT_TRUE(any);
}

TEST_F(RtlTest, TextToNumbers)
{
    struct FloatCase { const char* text; bool ok; double value; };
    const FloatCase floats[] = {
        {"1.5", true, 1.5}, {" -2.25 ", true, -2.25}, {"+3", true, 3}, {".5", true, 0.5}, {"5.", true, 5},
        {"1e3", true, 1000}, {"1.5E-2", true, 0.015}, {"", false, 0}, {"-", false, 0}, {".", false, 0},
        {"1,5", false, 0}, {"1e", false, 0}, {"1.2.3", false, 0}, {"12abc", false, 0}, {"1e999", false, 0},
    };
    for (const FloatCase& c : floats) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
        EXPECT_DOUBLE_EQ(StrToFloatDef(QString::fromUtf8(c.text), -1), c.ok ? c.value : -1) << c.text;
    }
    EXPECT_THROW(StrToFloat("abc"), EConvertError);

    struct IntCase { const char* text; bool ok; int value; };
    const IntCase ints[] = {
        {"42", true, 42}, {"  -17", true, -17}, {"+5", true, 5}, {"$FF", true, 255}, {"0x10", true, 16},
        {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647}, {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0}, {"12 ", false, 0}, {"", false, 0}, {"1.0", false, 0}, {"$", false, 0},
        {"$1FFFFFFFF", false, 0}, {"99999999999999999999999", false, 0},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(c.text), -99), c.ok ? c.value : -99) << c.text;
    }
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(StrToInt64Def("9000000000", 0), 9000000000LL);
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

TEST_F(RtlTest, DateNumbersCountFromTheEndOf1899)
{
    struct Case { int y, m, d; double number; int dow; };
    const Case cases[] = {
        {1899, 12, 30, 0, 7}, {1899, 12, 31, 1, 1}, {1900, 1, 1, 2, 2}, {1900, 3, 1, 61, 5},
        {2000, 1, 1, 36526, 7}, {2026, 12, 14, 46370, 2}, {1899, 12, 29, -1, 6}, {1, 1, 1, -693593, 2},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.number) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.number, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
        EXPECT_EQ(DayOfWeek(c.number), c.dow);
    }
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

    // Before the epoch the fraction still counts forward from midnight.
    int y, m, d, hh, nn, ss, ms;
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, hh, nn, ss, ms);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(hh, 6);

    const double t = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 250);
    DecodeTime(t, hh, nn, ss, ms);
    EXPECT_EQ(QTime(hh, nn, ss, ms), QTime(13, 45, 30, 250));
    EXPECT_EQ(DateTimeToQDateTime(t), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 250)));
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 250))), t);
    EXPECT_DOUBLE_EQ(QDateTimeToDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // A time that rounds up to a whole day moves to the next day.
    EXPECT_EQ(DateTimeToQDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    const double now = Now();
    EXPECT_LT(std::fabs(now - QDateTimeToDateTime(QDateTime::currentDateTime())), 1.0 / 86400);
    EXPECT_DOUBLE_EQ(Date(), std::trunc(now));
}

TEST_F(RtlTest, FormatDateTimePatterns)
{
    UseGerman();
    const double t = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 3, 42);
    struct Case { const char* pattern; const char* text; };
    const Case cases[] = {
        {"yymmddhhnnsszzz", "260307090503042"},
        {"dd.mm.yyyy hh:nn:ss", "07.03.2026 09:05:03"},
        {"d.m.yy h:n:s", "7.3.26 9:5:3"},
        {"ddd dddd mmm mmmm", "Sa Samstag Mrz März"},
        {"ddddd", "07.03.2026"},
        {"dddddd", "Samstag, 7. März 2026"},
        {"hh:mm", "09:05"},
        {"c", "07.03.2026 09:05:03"},
        {"t|tt", "09:05|09:05:03"},
        {"h:nn am/pm", "9:05 am"},
        {"'yy'\"mm\" yyyy", "yymm 2026"},
        {"dd/mm/yyyy", "07.03.2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), t), QString::fromUtf8(c.text)) << c.pattern;
    EXPECT_EQ(DateTimeToStr(EncodeDate(2026, 3, 7)), "07.03.2026");
    EXPECT_EQ(DateTimeToStr(t), "07.03.2026 09:05:03");
    EXPECT_EQ(FormatDateTime("h am/pm", EncodeTime(15, 0, 0, 0)), "3 pm");
}

TEST_F(RtlTest, TextToDates)
{
    UseGerman();
    const double day = EncodeDate(2026, 3, 7);
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"07.03.2026", true, day},
        {"7.3.2026 09:05:03", true, day + EncodeTime(9, 5, 3, 0)},
        {" 7.3.2026 9:05 ", true, day + EncodeTime(9, 5, 0, 0)},
        {"07.03.26", true, day},
        {"30.12.1899", true, 0},
        {"31.02.2026", false, 0},
        {"07.03.2026 25:00", false, 0},
        {"heute", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_EQ(TryStrToDateTime(QString::fromUtf8(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-9) << c.text;
        }
    }
    EXPECT_DOUBLE_EQ(StrToDate("7.3.2026"), day);
    EXPECT_THROW(StrToDate("7.3.2026 10:00"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(day + 0.5)), day + 0.5);
}

// The stored date form is the same under every locale, reads back under
// every locale, and the German form of older files still reads.
TEST(StoredDates, RoundTripUnderEveryLocale)
{
    const TFormatSettings saved = FormatSettings();
    const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
    const double when = EncodeDate(2026, 11, 28) + EncodeTime(17, 4, 9, 0);
    const double day = EncodeDate(2026, 3, 7);
    const char* locales[] = {"C", "en_US.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"};
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        // The process locale (what the C library formats and reads with) and
        // the program's settings both follow the machine's locale.
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << "locale missing; scripts/setup installs it";
        SetFormatSettings(TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name).section('.', 0, 0))));

        EXPECT_EQ(StoredDateTimeToStr(when), "2026-11-28 17:04:09");
        EXPECT_EQ(StoredDateToStr(day), "2026-03-07");
        struct Case { const char* text; bool ok; double value; };
        const Case cases[] = {
            {"2026-11-28 17:04:09", true, when},
            {"2026-11-28T17:04:09.000", true, when},
            {"2026-11-28 17:04", true, when - EncodeTime(0, 0, 9, 0)},
            {"2026-03-07", true, day},
            {"07.03.2026", true, day},                                  // German form of older files
            {"7.3.2026 09:05:03", true, day + EncodeTime(9, 5, 3, 0)},
            {"28.11.2026 17:04:09", true, when},
            {"2026-02-30", false, 0},
            {"2026-11-28 25:00", false, 0},
            {"28.11.2026 5:04:09 PM ampm", false, 0},
            {"Nov 28, 2026", false, 0},
            {"", false, 0},
        };
        for (const Case& c : cases) {
            double v = -1;
            EXPECT_EQ(TryStoredStrToDateTime(QString::fromUtf8(c.text), v), c.ok) << c.text;
            if (c.ok) {
                EXPECT_NEAR(v, c.value, 1e-9) << c.text;
            }
        }
        double v = -1;
        EXPECT_TRUE(TryStoredStrToDate(StoredDateToStr(day), v));
        EXPECT_EQ(v, day);
        EXPECT_TRUE(TryStoredStrToDateTime(StoredDateTimeToStr(when), v));
        EXPECT_NEAR(v, when, 1e-9);
        EXPECT_FALSE(TryStoredStrToDate("2026-03-07 10:00", v));
        // Numbers read the same whatever the C library's locale says.
        EXPECT_TRUE(TryStrToFloat("2.5", v, TFormatSettings()));
        EXPECT_EQ(v, 2.5);
        EXPECT_EQ(FloatToStr(0.125, TFormatSettings()), "0.125");
    }
    std::setlocale(LC_ALL, savedLocale.c_str());
    SetFormatSettings(saved);
}

TEST_F(RtlTest, RandomNumbersFollowTheOldGenerator)
{
    RandSeed = 0;
    // seed 1, then 1 * 0x08088405 + 1, ...
    EXPECT_EQ(Random(100), 0);
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(Random(100), static_cast<int>((quint64(0x08088406u) * 100) >> 32));
    for (int i = 0; i < 1000; ++i) {
        const int r = Random(7);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 7);
        const double d = Random();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    EXPECT_EQ(Random(0), 0);
}

// Qt's "AP" marker of American time formats is one marker, not "AM/PM"
// followed by a stray "P".
TEST(FormatSettings, TheMorningAfternoonMarkerIsOneToken)
{
    const TFormatSettings us = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const QString& pattern : {us.ShortTimeFormat, us.LongTimeFormat}) {
        SCOPED_TRACE(pattern.toStdString());
        EXPECT_FALSE(pattern.contains(QStringLiteral("ampmP"), Qt::CaseInsensitive));
        const QString evening = FormatDateTime(pattern, EncodeTime(18, 0, 0, 0), us);
        EXPECT_TRUE(evening.endsWith(QStringLiteral("PM"))) << evening.toStdString();
        EXPECT_FALSE(evening.endsWith(QStringLiteral("PMP"))) << evening.toStdString();
    }
}
