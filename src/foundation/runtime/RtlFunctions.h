// Behaviour of the original run-time library that the program relies on, in
// one place: rounding, number and date texts, date numbers.
//
// Integer division: C++ `/` and `%` on integers already behave like the old
// `div` and `mod` (quotient truncated toward zero, remainder with the sign of
// the dividend). `Div` and `Mod` add the old failure on a zero divisor.
//
// Number texts use the separators of `FormatSettings()`, which start as the
// user's locale and may be changed (tests set them explicitly).
#pragma once

#include "platform/base/Exception.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

MV_DECLARE_EXCEPTION(EConvertError, Exception)
MV_DECLARE_EXCEPTION(EDivByZero, Exception)

// ---------------------------------------------------------------------------
// Rounding

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Values
// outside the integer range and NaN are clamped (NaN gives 0).
int Round(double value);
qint64 Round64(double value);
// Integer part, truncated toward zero; clamped like Round.
int Trunc(double value);
qint64 Trunc64(double value);
// Fractional part with the sign of the value.
double Frac(double value);
// Smallest integer >= value / largest integer <= value; clamped like Round.
int Ceil(double value);
int Floor(double value);

// a div b and a mod b; throw EDivByZero ("Division durch Null") when b is 0.
qint64 Div(qint64 a, qint64 b);
qint64 Mod(qint64 a, qint64 b);

// ---------------------------------------------------------------------------
// Locale settings used by the number and date texts

struct TFormatSettings
{
    QChar DecimalSeparator = QLatin1Char('.');
    QChar ThousandSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    // Date and time patterns in the picture language of FormatDateTime.
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QString CurrencyString = QStringLiteral("€");
    int CurrencyDecimals = 2;
    QStringList ShortMonthNames; // 12 entries
    QStringList LongMonthNames;  // 12 entries
    QStringList ShortDayNames;   // 7 entries, Sunday first
    QStringList LongDayNames;    // 7 entries, Sunday first

    // Settings of the given locale (month and day names, separators, patterns).
    static TFormatSettings FromLocale(const QLocale& locale);
    // German settings as a German system has them ("," decimal, "." thousands,
    // "dd.mm.yyyy", "hh:nn:ss").
    static TFormatSettings German();
};

// The program-wide settings; initialised from QLocale() on first use.
TFormatSettings& FormatSettings();
void SetFormatSettings(const TFormatSettings& settings);

// ---------------------------------------------------------------------------
// Format

// One argument of Format: an integer, a float, a string or a pointer.
class TFormatArg
{
public:
    enum class Kind { Int, UInt, Float, String, Pointer };

    TFormatArg(int v) : FKind(Kind::Int), FInt(v) {}
    TFormatArg(long v) : FKind(Kind::Int), FInt(v) {}
    TFormatArg(long long v) : FKind(Kind::Int), FInt(v) {}
    TFormatArg(unsigned v) : FKind(Kind::UInt), FInt(static_cast<qint64>(v)) {}
    TFormatArg(unsigned long v) : FKind(Kind::UInt), FInt(static_cast<qint64>(v)) {}
    TFormatArg(unsigned long long v) : FKind(Kind::UInt), FInt(static_cast<qint64>(v)) {}
    TFormatArg(short v) : FKind(Kind::Int), FInt(v) {}
    TFormatArg(unsigned short v) : FKind(Kind::Int), FInt(v) {}
    TFormatArg(unsigned char v) : FKind(Kind::Int), FInt(v) {}
    TFormatArg(double v) : FKind(Kind::Float), FFloat(v) {}
    TFormatArg(float v) : FKind(Kind::Float), FFloat(v) {}
    TFormatArg(long double v) : FKind(Kind::Float), FFloat(static_cast<double>(v)) {}
    TFormatArg(const QString& v) : FKind(Kind::String), FString(v) {}
    TFormatArg(QStringView v) : FKind(Kind::String), FString(v.toString()) {}
    TFormatArg(const char* v) : FKind(Kind::String), FString(QString::fromUtf8(v)) {}
    TFormatArg(QChar v) : FKind(Kind::String), FString(v) {}
    TFormatArg(char v) : FKind(Kind::String), FString(QChar::fromLatin1(v)) {}
    TFormatArg(const void* v) : FKind(Kind::Pointer), FInt(static_cast<qint64>(reinterpret_cast<quintptr>(v))) {}
    TFormatArg(bool) = delete; // the old Format takes no Booleans

    Kind kind() const { return FKind; }
    qint64 intValue() const { return FInt; }
    double floatValue() const { return FFloat; }
    const QString& stringValue() const { return FString; }

private:
    Kind FKind;
    qint64 FInt = 0;
    double FFloat = 0.0;
    QString FString;
};

// The old Format: "%" [index ":"] ["-"] [width] ["." precision] type, with
// width and precision also given as "*", types d u e f g n m p s x (upper or
// lower case) and "%%". Integers: precision = least digits (zeros in front);
// "x" gives upper-case hex digits. Floats: f, n (with thousands), m (money)
// default to 2 decimals; e and g to 15 significant digits. Strings:
// precision = most characters. Width pads with spaces (left, or right with
// "-"). A wrong type or a missing argument throws EConvertError.
QString FormatArgs(const QString& format, const QList<TFormatArg>& args);

template <typename... A>
QString Format(const QString& format, const A&... args)
{
    return FormatArgs(format, QList<TFormatArg>{TFormatArg(args)...});
}
inline QString Format(const char* format)
{
    return FormatArgs(QString::fromUtf8(format), {});
}
template <typename... A>
QString Format(const char* format, const A&... args)
{
    return FormatArgs(QString::fromUtf8(format), QList<TFormatArg>{TFormatArg(args)...});
}

// ---------------------------------------------------------------------------
// Numbers to text and back

// FormatFloat with a picture: "0" digit, "#" optional digit, "." decimal
// separator, "," anywhere before the decimal point groups thousands,
// "E+"/"E-"/"e+"/"e-" exponent, quoted text, up to three sections
// "positive;negative;zero". Rounds the 15-digit decimal form half away from
// zero. Writes the separators of FormatSettings().
QString FormatFloat(const QString& picture, double value);

enum class TFloatFormat { General, Exponent, Fixed, Number, Currency };
// FloatToStrF: Precision significant digits; Digits = decimals (Fixed,
// Number, Currency) or least exponent digits (General, Exponent).
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// Shortest general form with 15 significant digits ("1,5", "1E20").
QString FloatToStr(double value);
// Reads an optional sign, digits with FormatSettings().DecimalSeparator and an
// optional exponent; spaces around are allowed, thousands separators are not.
double StrToFloat(const QString& text); // EConvertError "'x' ist kein gültiger Gleitkommawert"
double StrToFloatDef(const QString& text, double def);
bool TryStrToFloat(const QString& text, double& value);

QString IntToStr(qint64 value);
// Upper-case hex digits, at least Digits of them.
QString IntToHex(qint64 value, int digits);
// Decimal, or hex with "$" or "0x"; leading spaces allowed; 32-bit range.
int StrToInt(const QString& text); // EConvertError "'x' ist kein gültiger Integerwert"
int StrToIntDef(const QString& text, int def);
bool TryStrToInt(const QString& text, int& value);
qint64 StrToInt64Def(const QString& text, qint64 def);

// ---------------------------------------------------------------------------
// Date numbers: days since 1899-12-30 as the integer part, the time of day as
// the fraction. Before that day the fraction still counts forward from
// midnight (-1.25 is 1899-12-29 06:00).

using TDateTime = double;

TDateTime EncodeDate(int year, int month, int day); // EConvertError on a bad date
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeTime(int hour, int min, int sec, int msec); // EConvertError on a bad time
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);

TDateTime Now();
TDateTime Date();
TDateTime Time();

QDateTime DateTimeToQDateTime(TDateTime value); // local time
TDateTime QDateTimeToDateTime(const QDateTime& value);
TDateTime QDateToDateTime(QDate value);

// FormatDateTime patterns: c, d, dd, ddd, dddd, ddddd (short date), dddddd
// (long date), m, mm, mmm, mmmm (minutes right after h/hh), yy, yyyy, h, hh,
// n, nn, s, ss, z, zzz, t, tt, am/pm, a/p, ampm, "/" date separator, ":" time
// separator, quoted text. Letters are case-insensitive.
QString FormatDateTime(const QString& pattern, TDateTime value);
// Short date, plus the long time when the time of day is not midnight.
QString DateTimeToStr(TDateTime value);
QString DateToStr(TDateTime value);
QString TimeToStr(TDateTime value);
// Reads dates in the order of the short date format, with an optional time.
TDateTime StrToDateTime(const QString& text); // EConvertError
TDateTime StrToDate(const QString& text);     // EConvertError
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value);

// Dates in the files the program writes (the settings file): one form on
// every machine whatever its locale, "yyyy-mm-dd hh:nn:ss" for a date and
// time and "yyyy-mm-dd" for a date. Reading takes that form and also the
// German form that older files hold ("dd.mm.yyyy" with an optional
// "hh:nn[:ss]", two-digit years allowed); the date alone takes no time.
QString StoredDateTimeToStr(TDateTime value);
QString StoredDateToStr(TDateTime value);
bool TryStoredStrToDateTime(const QString& text, TDateTime& value);
bool TryStoredStrToDate(const QString& text, TDateTime& value);

// ---------------------------------------------------------------------------
// The same conversions with settings of their own (for example English
// separators for texts that other programs read).

QString FormatFloat(const QString& picture, double value, const TFormatSettings& settings);
QString FloatToStr(double value, const TFormatSettings& settings);
bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings);
QString FormatArgs(const QString& format, const QList<TFormatArg>& args, const TFormatSettings& settings);
QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings);
bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings);
bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings);

// ---------------------------------------------------------------------------
// The program's one uniform random generator (the old linear congruential
// generator: seed := seed * 0x08088405 + 1).

extern quint32 RandSeed;
// Seeds the generator from the clock (ClockSeed); called once at start-up.
void Randomize();
// The seed Randomize gives the generator now.
quint32 ClockSeed();
// A number in [0, 1).
double Random();
// An integer in [0, Range) (0 when Range is 0 or less).
int Random(int Range);
