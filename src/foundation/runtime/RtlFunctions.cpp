/*
 * Converts between text and numbers, dates and times by format patterns, and adds clamped rounding
 * and a seeded random generator. Number output goes from a double to a decimal digit string, is
 * rounded there, and is then written out plainly or through a picture. Dates are doubles counting
 * days, split into calendar day and milliseconds before any formatting. Separators and names come
 * from one settings object reached through ActiveSettings: the program-wide one, or the one an
 * overload installs for the length of its call. Try functions report failure by result; their
 * counterparts throw or return a default.
 */
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/RandomStep.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

// Declared outside the anonymous namespace because its definition further down has external
// linkage. Declared inside, it would name a second function that nobody defines.
const TFormatSettings& ActiveSettings();

namespace {

// Settings given explicitly to one call; otherwise the program-wide ones.
thread_local const TFormatSettings* GivenSettings = nullptr;

// Puts the settings of one call in force for everything that call reaches on this thread, so the
// helpers need no settings parameter. The destructor also runs when an exception leaves the call,
// so GivenSettings does not stay on an object that is gone.
class TUseSettings
{
public:
    // Only the address is kept, so the settings object has to outlive this guard. The overloads
    // below meet that, since their reference parameter lives until they return.
    explicit TUseSettings(const TFormatSettings& s) : FPrevious(GivenSettings) { GivenSettings = &s; }
    ~TUseSettings() { GivenSettings = FPrevious; }

private:
    // The settings in force before this guard. Nested guards thus unwind in reverse order, back to
    // nullptr, which means the program-wide settings.
    const TFormatSettings* FPrevious;
};

// ---------------------------------------------------------------------------
// Clamped conversions

template <typename T>
T ClampToInt(double v)
{
    // NaN compares false with both bounds and would reach the cast at the end, which is undefined
    // for it.
    if (std::isnan(v))
        return 0;
    // The upper bound of a 64-bit integer is not exactly representable as a
    // double, so compare against 2^63 itself.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    // The negated minimum is exactly one above the maximum: 2147483648 for int, 2^63 for qint64.
    // Both are powers of two and therefore exact as doubles.
    constexpr double hi = -static_cast<double>(std::numeric_limits<T>::min());
    if (v < lo)
        return std::numeric_limits<T>::min();
    // The test is >= because hi itself no longer fits. For int, 2147483647.5 still passes and the
    // cast cuts it to 2147483647.
    if (v >= hi)
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// ---------------------------------------------------------------------------
// Decimal form of a double: Negative, Digits (no trailing zeros, empty for
// zero) and Exponent, the value being 0.d1d2d3... x 10^Exponent.

struct TDecimal
{
    // Stays false for zero, including -0.0, so no caller writes a minus sign before a plain zero.
    bool Negative = false;
    QByteArray Digits;
    // Position of the decimal point counted from the first digit: 123.4 has the digits "1234" and
    // exponent 3, and 0.05 has "5" and exponent -1. Zero keeps the exponent 0.
    int Exponent = 0;
    bool IsZero() const { return Digits.isEmpty(); }
};

// Number of decimal digits that a double is sure to keep. Digits beyond it are never shown; where
// a place needs one, Digit supplies '0'.
constexpr int kPrecision = 15;

// Restores the one form of a value that IsZero and the digit counts rely on: no trailing zeros,
// and exponent 0 for zero. Dropping trailing zeros leaves the value as it is, because the exponent
// counts from the front.
void StripZeros(TDecimal& d)
{
    while (!d.Digits.isEmpty() && d.Digits.endsWith('0'))
        d.Digits.chop(1);
    if (d.Digits.isEmpty())
        d.Exponent = 0;
}

// Keeps Count leading digits, rounding the rest half away from zero.
void RoundDigits(TDecimal& d, int count)
{
    // Nothing lies beyond the kept digits, so there is nothing to round. This also covers zero,
    // whose digit string is empty.
    if (count >= d.Digits.size())
        return;
    // The cut lies at least one place before the first digit, so the value is below a tenth of the
    // last kept place and rounds to zero. Example: 0.001 to one decimal has exponent -2 and thus a
    // count of -1.
    if (count < 0) {
        d.Digits.clear();
        d.Exponent = 0;
        return;
    }
    // One digit decides, which is enough because the string is decimal: '5' or more at the cut
    // means half or more. With a count of 0 this is the first digit, so 0.6 to no decimals rounds
    // up.
    const bool up = d.Digits[count] >= '5';
    d.Digits.truncate(count);
    if (up) {
        int i = count - 1;
        // Carries through trailing nines. For 9.96 to one decimal the digits are "996" and the
        // count is 2: the 6 rounds up and both nines become zeros.
        while (i >= 0 && d.Digits[i] == '9') {
            d.Digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.Digits[i] = static_cast<char>(d.Digits[i] + 1);
        } else {
            // The carry ran past the first digit, so the number gains a place: 9.96 goes on to
            // "100" with exponent 2, is cut to "10", and reads 10. At least one digit is kept,
            // because for a count of 0 the new '1' is the whole result.
            d.Digits.prepend('1');
            d.Exponent += 1;
            d.Digits.truncate(qMax(count, 1));
        }
    }
    StripZeros(d);
}

// Digits and decimal exponent of |value| with Count significant digits,
// rounded to nearest by the exact binary value (std::to_chars does not
// depend on the C locale).
void ScientificDigits(double a, int count, QByteArray& digits, int& exponent)
{
    // Has to hold the longest request, 800 significant digits, together with the point and the
    // exponent. Raise it along with the count that ToDecimal passes for near ties.
    char buf[1024];
    // The precision of to_chars in scientific form counts the digits after the point, hence one
    // less than the significant digits wanted. The last byte of the buffer is kept free for the
    // terminator that atoi needs below.
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, count - 1);
    *r.ptr = '\0';
    digits.clear();
    const char* p = buf;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.append(*p);
    exponent = p < r.ptr ? std::atoi(p + 1) : 0;
}

// Significant digits of |value|: first 15 digits rounded half away from zero
// by the exact binary value (the old run-time library's decimal form), then
// rounded half away from zero on those digits to Precision.
TDecimal ToDecimal(double value, int precision = kPrecision)
{
    // Rounds twice on purpose. The double next to 1.005 is 1.00499999999999989..., which becomes
    // 1.00500000000000 at 15 digits, so a later rounding to two places gives 1.01 and not 1.00.
    // Callers handle NaN and infinity first, as those have no digits.
    TDecimal d;
    d.Negative = std::signbit(value) && value != 0.0;
    const double a = std::fabs(value);
    if (a == 0.0)
        return d;
    // Twenty digits beyond the fifteenth decide the rounding, unless they
    // look like a tie ("5000..." or "4999..."): then the exact expansion
    // decides (a double has at most 767 significant decimal digits).
    constexpr int kGuard = 20;
    QByteArray digits;
    int exponent = 0;
    ScientificDigits(a, kPrecision + kGuard, digits, exponent);
    const QByteArray tail = digits.mid(kPrecision);
    // The 35 digits are themselves rounded, so a tail of exactly one half may stand for a value
    // slightly above or below it. Only such a tail is worth the long expansion.
    const bool nearTie = tail.size() == kGuard
                         && ((tail[0] == '5' && tail.count('0') == kGuard - 1)
                             || (tail[0] == '4' && tail.count('9') == kGuard - 1));
    if (nearTie)
        ScientificDigits(a, 800, digits, exponent);
    d.Digits = digits;
    // The scientific form has one digit before the point, while TDecimal has none, so the exponent
    // is one higher: 1.5E0 becomes 0.15 x 10^1.
    d.Exponent = exponent + 1;
    RoundDigits(d, kPrecision);
    if (precision < kPrecision)
        RoundDigits(d, precision);
    StripZeros(d);
    return d;
}

// Decimal form rounded to Decimals places after the point.
TDecimal ToDecimalFixed(double value, int decimals)
{
    // The exponent is the number of digits before the point, so adding the decimals gives the
    // count of digits to keep. 12.345 to one decimal has exponent 2 and keeps three digits. A
    // negative value that rounds to nothing loses its sign, so -0.004 to two decimals is plain
    // zero.
    TDecimal d = ToDecimal(value);
    RoundDigits(d, d.Exponent + decimals);
    if (d.IsZero())
        d.Negative = false;
    return d;
}

QChar Digit(const TDecimal& d, int index)
{
    // An index outside the string reads as '0'. This brings back the trailing zeros that
    // StripZeros removed and the zeros between the point and the first digit, so callers can walk
    // over places without checking the range.
    return index >= 0 && index < d.Digits.size() ? QLatin1Char(d.Digits[index]) : QLatin1Char('0');
}

// Integer digits of a decimal form ("" for a value below 1).
QString IntegerDigits(const TDecimal& d)
{
    // Runs to the exponent and not to the digit count: 1200 is stored as "12" with exponent 4, and
    // the two missing places come back as zeros.
    QString s;
    for (int i = 0; i < d.Exponent; ++i)
        s += Digit(d, i);
    return s;
}

QString FractionDigits(const TDecimal& d, int count)
{
    // The first decimal place sits at index Exponent. For 0.05, with digits "5" and exponent -1,
    // the indexes are -1 and 0, which gives "05".
    QString s;
    for (int i = 0; i < count; ++i)
        s += Digit(d, d.Exponent + i);
    return s;
}

QString Group(const QString& digits, QChar separator)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        // Places still to come on the right. A separator follows a digit when that number is a
        // multiple of three but not zero, so "1234567" is split after the 1 and after the 4.
        const int pos = n - 1 - i;
        if (pos > 0 && pos % 3 == 0)
            out += separator;
    }
    return out;
}

QString FixedText(double value, int decimals, bool thousands)
{
    const TFormatSettings& fs = ActiveSettings();
    const TDecimal d = ToDecimalFixed(value, decimals);
    QString intPart = IntegerDigits(d);
    // IntegerDigits gives nothing for a value below 1, and the fixed form needs its leading zero.
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString s = d.Negative ? QStringLiteral("-") : QString();
    s += thousands ? Group(intPart, fs.ThousandSeparator) : intPart;
    if (decimals > 0)
        s += fs.DecimalSeparator + FractionDigits(d, decimals);
    return s;
}

QString ExponentText(int exponent, bool forceSign, int minDigits)
{
    QString s;
    if (exponent < 0)
        s += QLatin1Char('-');
    else if (forceSign)
        s += QLatin1Char('+');
    // The sign is already written, so only the magnitude is padded. The minimum width only adds
    // zeros: 5 with two digits gives "05", and 123 stays as it is.
    QString digits = QString::number(std::abs(exponent));
    while (digits.size() < minDigits)
        digits.prepend(QLatin1Char('0'));
    return s + digits;
}

QString SpecialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// ---------------------------------------------------------------------------
// FormatFloat pictures

struct TPicture
{
    QString Text;
    int IntPlaceholders = 0;
    // For "#,##0" there are four placeholders and the first '0' is the last of them, so one digit
    // is always written. A '#' after the first '0' counts as well.
    int MinIntDigits = 0; // placeholders from the first '0' to the point
    int FracPlaceholders = 0;
    int MinFracDigits = 0; // up to the last '0' after the point
    bool Thousands = false;
    bool Scientific = false;
    int PointPos = -1; // index of the decimal point in Text
};

TPicture AnalysePicture(const QString& text)
{
    // Collects what ApplyPicture must know before it writes the first character. Both have to skip
    // quoted text and recognise the exponent part in the same way, or the placeholders counted
    // here will not match those met there.
    TPicture p;
    p.Text = text;
    bool afterPoint = false;
    int firstZero = -1;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Quoted text is literal, so a '0' or '.' in it is no placeholder. An unclosed quote runs
        // to the end of the picture.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            i = end < 0 ? text.size() : end;
            continue;
        }
        // An E counts as an exponent only with a sign right after it; otherwise it is an ordinary
        // letter. Scanning stops here so that the zeros of the exponent are not taken for decimal
        // places.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < text.size()
            && (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'))) {
            p.Scientific = true;
            break;
        }
        if (c == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            p.PointPos = i;
        } else if (c == QLatin1Char(',')) {
            p.Thousands = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                ++p.FracPlaceholders;
                if (c == QLatin1Char('0'))
                    p.MinFracDigits = p.FracPlaceholders;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = p.IntPlaceholders;
                ++p.IntPlaceholders;
            }
        }
    }
    // The first '0' and every placeholder after it up to the point must show a digit: "#00" has
    // three placeholders with the first '0' at index 1, which makes two required digits.
    if (firstZero >= 0)
        p.MinIntDigits = p.IntPlaceholders - firstZero;
    return p;
}

QStringList SplitSections(const QString& picture)
{
    // Cuts the picture at semicolons outside quotes. The quotes stay in the sections because
    // AnalysePicture and ApplyPicture interpret them again. The result has at least one section,
    // so index 0 is valid for the caller.
    QStringList sections;
    QString current;
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = picture.indexOf(c, i + 1);
            if (end < 0)
                end = picture.size() - 1;
            current += picture.mid(i, end - i + 1);
            i = end;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
        } else {
            current += c;
        }
    }
    sections << current;
    return sections;
}

// Writes an unsigned decimal form through a picture.
QString ApplyPicture(const TPicture& p, TDecimal d, bool withSign)
{
    // Works in two stages: first the digits are fixed according to the counts in the picture, then
    // the picture is walked and its placeholders are replaced by them. The sign comes in
    // separately because the caller decides whether the chosen section shows one.
    const TFormatSettings& fs = ActiveSettings();
    QString intDigits;
    QString fracDigits;
    int exponent = 0;
    if (p.Scientific) {
        const int intCount = qMax(1, p.IntPlaceholders);
        // Scientific pictures are rounded here and not by the caller, since the count depends on
        // all mantissa places. 12345 through "0.00E+00" keeps three digits, "123", and the
        // exponent is 5 - 1 = 4, giving 1.23E+04.
        RoundDigits(d, qMin(kPrecision, intCount + p.FracPlaceholders));
        if (!d.IsZero())
            exponent = d.Exponent - intCount;
        for (int i = 0; i < intCount; ++i)
            intDigits += Digit(d, i);
        // Leading zeros of the mantissa are only kept where '0' asks for them.
        while (intDigits.size() > qMax(1, p.MinIntDigits) && intDigits.startsWith(QLatin1Char('0')))
            intDigits.remove(0, 1);
        for (int i = 0; i < p.FracPlaceholders; ++i)
            fracDigits += Digit(d, intCount + i);
    } else {
        intDigits = IntegerDigits(d);
        fracDigits = FractionDigits(d, p.FracPlaceholders);
    }
    while (intDigits.size() < p.MinIntDigits)
        intDigits.prepend(QLatin1Char('0'));
    // Decimals asked for by '#' vanish when they are trailing zeros, but those up to the last '0'
    // of the picture stay. 1.5 gives 1.5 for "0.##" and 1.50 for "0.00", with the separator of the
    // settings.
    int fracOut = fracDigits.size();
    while (fracOut > p.MinFracDigits && fracDigits[fracOut - 1] == QLatin1Char('0'))
        --fracOut;

    QString out;
    if (withSign)
        out += QLatin1Char('-');
    const int n = intDigits.size();
    // Appends the digit at a place and, after it, the separator due there. Places are counted from
    // the right, so the grouping does not depend on how many digits the number has.
    auto emitDigit = [&](int pos) { // pos counted from the right, 0 = ones
        out += intDigits[n - 1 - pos];
        if (p.Thousands && !p.Scientific && pos > 0 && pos % 3 == 0)
            out += fs.ThousandSeparator;
    };
    int intSeen = 0;
    int fracSeen = 0;
    bool afterPoint = false;
    const QString& t = p.Text;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = t.indexOf(c, i + 1);
            if (end < 0)
                end = t.size();
            out += t.mid(i + 1, end - i - 1);
            i = end;
            continue;
        }
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && p.Scientific && i + 1 < t.size()
            && (t[i + 1] == QLatin1Char('+') || t[i + 1] == QLatin1Char('-'))) {
            int zeros = 0;
            int j = i + 2;
            while (j < t.size() && t[j] == QLatin1Char('0')) {
                ++zeros;
                ++j;
            }
            // Writes the letter in the case the picture uses. A '+' in the picture forces a sign
            // on positive exponents, while '-' shows one only for negative ones. At most four
            // zeros count as the minimum width.
            out += c;
            out += ExponentText(exponent, t[i + 1] == QLatin1Char('+'), qMin(zeros, 4));
            i = j - 1;
            continue;
        }
        // Only the first point is the decimal point; a later one is copied as text. If the picture
        // has no placeholder before the point, as in ".00", the integer digits are written here,
        // or 12.5 would lose its 12.
        if (i == p.PointPos) {
            if (p.IntPlaceholders == 0)
                for (int pos = n - 1; pos >= 0; --pos)
                    emitDigit(pos);
            if (fracOut > 0)
                out += fs.DecimalSeparator;
            afterPoint = true;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterPoint) {
                if (fracSeen < fracOut)
                    out += fracDigits[fracSeen];
                ++fracSeen;
            } else {
                const int pos = p.IntPlaceholders - 1 - intSeen;
                // The first placeholder also takes all digits the picture has no room for, so no
                // number is cut on the left. With "#,##0" and 1234567 it covers places 6 to 3 and
                // writes 1, 2, 3 and 4; the other three placeholders write one place each.
                if (intSeen == 0) {
                    for (int q = n - 1; q >= pos; --q)
                        if (q >= 0)
                            emitDigit(q);
                } else if (pos < n) {
                    emitDigit(pos);
                }
                ++intSeen;
            }
            continue;
        }
        // The comma only switches grouping on, which AnalysePicture has noted. Where separators go
        // is decided by emitDigit, not by the position of the comma.
        if (c == QLatin1Char(','))
            continue;
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Dates

constexpr qint64 kMSecsPerDay = 86400000;
// Julian day of day 0 of TDateTime, 30 December 1899. Split adds it and Combine subtracts it, so 1
// January 1900 is day 2.
const qint64 kDateDelta = QDate(1899, 12, 30).toJulianDay();

struct TSplitDateTime
{
    QDate Day;
    qint64 MSecs = 0;
};

TSplitDateTime Split(TDateTime value)
{
    // Day and time of a TDateTime. The fraction counts forward from midnight even for negative
    // values: -1.25 is day -1 at 06:00, hence the absolute value. Combine is the reverse and has
    // to follow the same rule.
    TSplitDateTime r;
    // Values that are not finite or lie more than three million days away give day 0 at midnight.
    // This also keeps the integer cast below within its range.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) {
        r.Day = QDate::fromJulianDay(kDateDelta);
        return r;
    }
    const double whole = std::trunc(value);
    qint64 jd = kDateDelta + static_cast<qint64>(whole);
    qint64 ms = Round64(std::fabs(value - whole) * kMSecsPerDay);
    // Rounding to milliseconds can reach a full day, as with a fraction of 0.999999999. It then
    // becomes midnight of the following day, so MSecs stays below 86400000.
    if (ms >= kMSecsPerDay) {
        ms -= kMSecsPerDay;
        jd += 1;
    }
    r.Day = QDate::fromJulianDay(jd);
    r.MSecs = ms;
    return r;
}

TDateTime Combine(QDate day, qint64 msecs)
{
    const double d = static_cast<double>(day.toJulianDay() - kDateDelta);
    const double f = static_cast<double>(msecs) / kMSecsPerDay;
    // Before day 0 the time is subtracted, so that the whole part of the double remains the day:
    // day -1 at 06:00 is -1.25, where adding would give -0.75, a time on day 0.
    return d >= 0 ? d + f : d - f;
}

QString Pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

void AppendDateTime(QString& out, const QString& pattern, TDateTime value, int depth);

// Converts a Qt date or time pattern into the FormatDateTime language.
QString FromQtPattern(const QString& qt)
{
    // Works on runs of equal letters. Qt writes minutes as 'm' and months as 'M'; since the target
    // language ignores case, minutes become 'n'. Years always come out with four digits, whatever
    // the locale's short form uses.
    QString out;
    for (int i = 0; i < qt.size();) {
        const QChar c = qt[i];
        int n = 1;
        while (i + n < qt.size() && qt[i + n] == c)
            ++n;
        // Quoted text is copied together with its quotes, because AppendDateTime reads quotes in
        // the same way.
        if (c == QLatin1Char('\'')) {
            const int end = qt.indexOf(c, i + 1);
            const int stop = end < 0 ? qt.size() : end + 1;
            out += qt.mid(i, stop - i);
            i = stop;
            continue;
        }
        switch (c.unicode()) {
        case 'M': out += QString(qMin(n, 4), QLatin1Char('m')); break;
        case 'd': out += QString(qMin(n, 4), QLatin1Char('d')); break;
        case 'y': out += QStringLiteral("yyyy"); break;
        case 'H': case 'h': out += QString(qMin(n, 2), QLatin1Char('h')); break;
        case 'm': out += QString(qMin(n, 2), QLatin1Char('n')); break;
        case 's': out += QString(qMin(n, 2), QLatin1Char('s')); break;
        case 'z': out += QStringLiteral("zzz"); break;
        case 'A': case 'a':
            // "AP" and "A" are both the one morning/afternoon marker.
            out += QStringLiteral("ampm");
            if (i + n < qt.size() && (qt[i + n] == QLatin1Char('P') || qt[i + n] == QLatin1Char('p')))
                ++n;
            break;
        case 't': break; // time zone: not part of the old patterns
        default: out += QString(n, c); break;
        }
        i += n;
    }
    // Dropping the time zone letter can leave a blank at the end, which is removed here.
    return out.trimmed();
}

QChar FirstSeparator(const QString& pattern, const QString& letters, QChar fallback)
{
    // The first character that is no letter, quote or blank counts as the separator, so
    // "dd.mm.yyyy" gives '.'. The fallback serves patterns without one.
    for (QChar c : pattern)
        if (!c.isLetter() && !letters.contains(c) && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    return fallback;
}

} // namespace

// ---------------------------------------------------------------------------
// Rounding

qint64 Round64(double value)
{
    // nearbyint follows the current rounding mode, by default to the nearest with ties to even:
    // 2.5 gives 2 and 3.5 gives 4. This differs from the number formatting above, which rounds
    // halves away from zero.
    return ClampToInt<qint64>(std::nearbyint(value));
}

int Round(double value)
{
    return ClampToInt<int>(std::nearbyint(value));
}

qint64 Trunc64(double value)
{
    return ClampToInt<qint64>(std::trunc(value));
}

int Trunc(double value)
{
    return ClampToInt<int>(std::trunc(value));
}

double Frac(double value)
{
    // Keeps the sign of the value: -1.25 gives -0.25.
    return value - std::trunc(value);
}

int Ceil(double value)
{
    return ClampToInt<int>(std::ceil(value));
}

int Floor(double value)
{
    return ClampToInt<int>(std::floor(value));
}

qint64 Div(qint64 a, qint64 b)
{
    if (b == 0)
        throw EDivByZero(QStringLiteral("Division durch Null"));
    // The lowest qint64 divided by -1 does not fit and is undefined in C++. Negating as unsigned
    // wraps around and gives the lowest value again. Other quotients are cut toward zero, so -7 by
    // 2 is -3.
    if (b == -1)
        return static_cast<qint64>(0ULL - static_cast<quint64>(a));
    return a / b;
}

qint64 Mod(qint64 a, qint64 b)
{
    if (b == 0)
        throw EDivByZero(QStringLiteral("Division durch Null"));
    // The remainder for -1 is zero for every number, and returning it directly avoids the
    // undefined case of the lowest value. Otherwise the result takes the sign of the dividend: -7
    // and 2 give -1.
    if (b == -1)
        return 0;
    return a % b;
}

// ---------------------------------------------------------------------------
// Settings

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale)
{
    TFormatSettings s;
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    s.DecimalSeparator = dec.isEmpty() ? QLatin1Char('.') : dec[0];
    s.ThousandSeparator = grp.isEmpty() ? QLatin1Char(',') : grp[0];
    // Locales that group with a no-break space get an ordinary blank, so the output holds only
    // characters a user can type.
    if (s.ThousandSeparator == QChar(0x00A0) || s.ThousandSeparator == QChar(0x202F))
        s.ThousandSeparator = QLatin1Char(' ');
    s.ShortDateFormat = FromQtPattern(locale.dateFormat(QLocale::ShortFormat));
    s.LongDateFormat = FromQtPattern(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = FromQtPattern(locale.timeFormat(QLocale::ShortFormat));
    s.LongTimeFormat = FromQtPattern(locale.timeFormat(QLocale::LongFormat));
    // Without time zone names the long form is the short one with seconds.
    if (!s.LongTimeFormat.contains(QLatin1Char('s')))
        s.LongTimeFormat = s.ShortTimeFormat + QStringLiteral(":ss");
    // Both separators must be taken from the patterns before the replacements below, which turn
    // them into the placeholders '/' and ':'. On output AppendDateTime puts the separators back,
    // so changing DateSeparator alone changes the short date.
    s.DateSeparator = FirstSeparator(s.ShortDateFormat, QStringLiteral("dmy"), QLatin1Char('/'));
    s.TimeSeparator = FirstSeparator(s.ShortTimeFormat, QStringLiteral("hnsampz"), QLatin1Char(':'));
    // Separators are written through "/" and ":" like the old patterns did.
    s.ShortDateFormat.replace(s.DateSeparator, QLatin1Char('/'));
    s.ShortTimeFormat.replace(s.TimeSeparator, QLatin1Char(':'));
    s.LongTimeFormat.replace(s.TimeSeparator, QLatin1Char(':'));
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    s.CurrencyString = locale.currencySymbol();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    // The day lists start with Sunday, since AppendDateTime indexes them with 0 for Sunday.
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d; // Qt counts Monday = 1 .. Sunday = 7
        s.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings TFormatSettings::German()
{
    // Fixed values that do not depend on the locale of the machine. The stored date functions
    // below read and write with them, so a change here also changes what those accept.
    TFormatSettings s;
    s.DecimalSeparator = QLatin1Char(',');
    s.ThousandSeparator = QLatin1Char('.');
    s.DateSeparator = QLatin1Char('.');
    s.TimeSeparator = QLatin1Char(':');
    s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    // With empty markers an "ampm" in a pattern writes nothing, and ScanTime skips them and tries
    // only the literal AM and PM.
    s.TimeAMString = QString();
    s.TimePMString = QString();
    s.CurrencyString = QStringLiteral("€");
    s.ShortMonthNames = QString::fromUtf8("Jan,Feb,Mrz,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez").split(QLatin1Char(','));
    s.LongMonthNames = QString::fromUtf8("Januar,Februar,März,April,Mai,Juni,Juli,August,September,Oktober,November,Dezember")
                           .split(QLatin1Char(','));
    s.ShortDayNames = QStringLiteral("So,Mo,Di,Mi,Do,Fr,Sa").split(QLatin1Char(','));
    s.LongDayNames = QStringLiteral("Sonntag,Montag,Dienstag,Mittwoch,Donnerstag,Freitag,Samstag").split(QLatin1Char(','));
    return s;
}

static TFormatSettings*& SettingsInstance()
{
    static TFormatSettings* instance = nullptr;
    return instance;
}

TFormatSettings& FormatSettings()
{
    // Built from the default QLocale at the first use, so a default locale set later has no effect
    // on it. The object is never deleted, and the returned reference stays valid to the end of the
    // program.
    TFormatSettings*& s = SettingsInstance();
    if (!s)
        s = new TFormatSettings(TFormatSettings::FromLocale(QLocale()));
    return *s;
}

void SetFormatSettings(const TFormatSettings& settings)
{
    // Assigns into the existing object instead of replacing it, so references obtained earlier see
    // the new values.
    FormatSettings() = settings;
}

const TFormatSettings& ActiveSettings()
{
    return GivenSettings ? *GivenSettings : FormatSettings();
}

QString FormatFloat(const QString& picture, double value, const TFormatSettings& settings)
{
    // The overload without settings does the work and finds these through ActiveSettings, as does
    // everything it calls. The other overloads with a settings parameter follow the same scheme.
    TUseSettings use(settings);
    return FormatFloat(picture, value);
}

QString FloatToStr(double value, const TFormatSettings& settings)
{
    TUseSettings use(settings);
    return FloatToStr(value);
}

bool TryStrToFloat(const QString& text, double& value, const TFormatSettings& settings)
{
    TUseSettings use(settings);
    return TryStrToFloat(text, value);
}

QString FormatArgs(const QString& format, const QList<TFormatArg>& args, const TFormatSettings& settings)
{
    TUseSettings use(settings);
    return FormatArgs(format, args);
}

QString FormatDateTime(const QString& pattern, TDateTime value, const TFormatSettings& settings)
{
    TUseSettings use(settings);
    return FormatDateTime(pattern, value);
}

// ---------------------------------------------------------------------------
// Numbers

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    // At least two significant digits, as the old run-time library keeps
    // them (so "%.0e" still has a digit after its decimal separator).
    precision = qBound(2, precision, kPrecision);
    const TFormatSettings& fs = ActiveSettings();
    switch (format) {
    case TFloatFormat::Fixed:
    case TFloatFormat::Number:
    case TFloatFormat::Currency: {
        // The fixed forms use only the number of decimals; precision plays no part in them. Above
        // 15 significant digits the places are filled with zeros.
        const int decimals = qBound(0, digits, 18);
        QString s = FixedText(value, decimals, format != TFloatFormat::Fixed);
        if (format == TFloatFormat::Currency)
            s += QLatin1Char(' ') + fs.CurrencyString;
        return s;
    }
    case TFloatFormat::Exponent: {
        TDecimal d = ToDecimal(value, precision);
        QString s = d.Negative ? QStringLiteral("-") : QString();
        s += Digit(d, 0);
        s += fs.DecimalSeparator;
        // Writes exactly precision digits and pads with zeros from Digit: 1.5 with a precision of
        // 3 gives 1.50E+0 when no minimum exponent width is set.
        for (int i = 1; i < precision; ++i)
            s += Digit(d, i);
        s += QLatin1Char('E') + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, qBound(0, digits, 4));
        return s;
    }
    case TFloatFormat::General:
        break;
    }
    TDecimal d = ToDecimal(value, precision);
    if (d.IsZero())
        return QStringLiteral("0");
    QString s = d.Negative ? QStringLiteral("-") : QString();
    // Plain notation is used from four zeros after the point up to precision integer digits.
    // 0.0000123 has exponent -4 and stays plain; 0.00000123 has -5 and becomes 1.23E-6.
    if (d.Exponent <= precision && d.Exponent >= -4) {
        QString intPart = IntegerDigits(d);
        s += intPart.isEmpty() ? QStringLiteral("0") : intPart;
        // Stored digits beyond the integer part. For 1200, "12" with exponent 4, this is negative
        // and no separator is written; for 0.0000123 it is 3 + 4 = 7 places.
        const int fracCount = d.Digits.size() - d.Exponent;
        if (fracCount > 0)
            s += fs.DecimalSeparator + FractionDigits(d, fracCount);
        return s;
    }
    s += Digit(d, 0);
    if (d.Digits.size() > 1)
        s += fs.DecimalSeparator + QString::fromLatin1(d.Digits.mid(1));
    s += QLatin1Char('E') + ExponentText(d.Exponent - 1, false, qBound(0, digits, 4));
    return s;
}

QString FloatToStr(double value)
{
    return FloatToStrF(value, TFloatFormat::General, kPrecision, 0);
}

QString FormatFloat(const QString& picture, double value)
{
    if (!std::isfinite(value))
        return SpecialText(value);
    if (picture.isEmpty())
        return FloatToStr(value);
    const QStringList sections = SplitSections(picture);
    const bool negative = value < 0;
    int index = 0;
    // Without a second section, or with an empty one, a negative value uses the first section and
    // gets a minus sign. A second section of its own has to show the sign itself, for example by
    // parentheses.
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        index = 1;
    TPicture p = AnalysePicture(sections[index]);
    TDecimal d = p.Scientific ? ToDecimal(value) : ToDecimalFixed(value, p.FracPlaceholders);
    // Tested after rounding, so 0.001 under a first section of "0.00" counts as zero and selects
    // the third section.
    if (d.IsZero() && sections.size() >= 3 && !sections[2].isEmpty()) {
        p = AnalysePicture(sections[2]);
        d = TDecimal();
        index = 2;
    }
    // The value may have rounded to zero although it was negative; then no sign is written and
    // -0.004 through "0.00" shows as zero.
    const bool sign = negative && index == 0 && !d.IsZero();
    d.Negative = false;
    return ApplyPicture(p, d, sign);
}

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

QString IntToHex(qint64 value, int digits)
{
    // Negative values show as their 64-bit pattern, so -1 gives sixteen F. Digits is a minimum
    // width and cuts nothing off.
    return QString::number(static_cast<quint64>(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

bool TryStrToFloat(const QString& text, double& value)
{
    const QString t = text.trimmed();
    const QChar dec = ActiveSettings().DecimalSeparator;
    // Rebuilds the number in a fixed form with '.' as its point, so from_chars never sees the
    // user's separator. Thousand separators are not accepted, and value is written only on
    // success.
    QByteArray c;
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c += static_cast<char>(t[i++].unicode());
    int mantissaDigits = 0;
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
        c += static_cast<char>(t[i++].unicode());
        ++mantissaDigits;
    }
    if (i < t.size() && t[i] == dec) {
        c += '.';
        ++i;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            c += static_cast<char>(t[i++].unicode());
            ++mantissaDigits;
        }
    }
    // Needs a digit before or after the separator: ",5" is a number under German settings, a lone
    // "," or "-" is not.
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += static_cast<char>(t[i++].unicode());
        int expDigits = 0;
        while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9') {
            c += static_cast<char>(t[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // std::from_chars reads the same text whatever the C locale says.
    const char* first = c.constData();
    // from_chars accepts a leading minus but no plus.
    if (*first == '+')
        ++first;
    double v = 0;
    const auto r = std::from_chars(first, c.constData() + c.size(), v);
    // from_chars reports too small and too large alike, so the sign of the exponent tells them
    // apart: "1e-400" gives zero and "1e400" fails.
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a double reads as zero, too large fails.
        const qsizetype e = c.indexOf('e');
        if (e < 0 || e + 1 >= c.size() || c[e + 1] != '-')
            return false;
        v = c.startsWith('-') ? -0.0 : 0.0;
    } else if (r.ec != std::errc() || r.ptr != c.constData() + c.size() || !std::isfinite(v)) {
        return false;
    }
    value = v;
    return true;
}

double StrToFloat(const QString& text)
{
    double v = 0;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return v;
}

double StrToFloatDef(const QString& text, double def)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

// Shared by the 32-bit and 64-bit conversions; lo and hi are the limits of the target type.
// Leading blanks are skipped, but a blank after the digits makes the text invalid.
static bool TryStrToInt64(const QString& text, qint64& value, qint64 lo, qint64 hi, quint64 hexMax)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Rejects empty text, a sign alone and a hex prefix without digits.
    if (i >= text.size())
        return false;
    quint64 acc = 0;
    for (; i < text.size(); ++i) {
        // Only ASCII digits count. isDigit alone would also accept the digits of other scripts,
        // for which subtracting '0' gives a wrong value.
        const int d = QChar(text[i]).digitValue() >= 0 && text[i].unicode() < 128 && text[i].isDigit()
                          ? text[i].unicode() - '0'
                          : (base == 16 && text[i].toLower().unicode() >= 'a' && text[i].toLower().unicode() <= 'f'
                                 ? text[i].toLower().unicode() - 'a' + 10
                                 : -1);
        if (d < 0)
            return false;
        acc = acc * base + static_cast<quint64>(d);
        // Decimal text may go one above hi here, because 2147483648 is valid after a minus sign.
        // The sign is taken into account further down, where the same digits without a minus are
        // refused.
        if (acc > (base == 16 ? hexMax : static_cast<quint64>(hi) + 1))
            return false;
    }
    qint64 v;
    // The width of the target decides how a pattern reads: "$FFFFFFFF" is -1 as an int but
    // 4294967295 as a qint64. A minus sign then negates the result.
    if (base == 16) {
        // Hex texts give the bit pattern, as the old conversion did.
        v = hi == std::numeric_limits<int>::max() ? static_cast<qint64>(static_cast<qint32>(static_cast<quint32>(acc)))
                                                  : static_cast<qint64>(acc);
        if (negative)
            v = static_cast<qint64>(0ULL - static_cast<quint64>(v));
    } else {
        if (negative) {
            if (acc > static_cast<quint64>(hi) + 1)
                return false;
            v = static_cast<qint64>(0ULL - acc);
        } else {
            if (acc > static_cast<quint64>(hi))
                return false;
            v = static_cast<qint64>(acc);
        }
    }
    // Still needed after a negated hex text: "-$80000000" gives 2147483648, which is too large for
    // an int.
    if (v < lo || v > hi)
        return false;
    value = v;
    return true;
}

bool TryStrToInt(const QString& text, int& value)
{
    qint64 v = 0;
    if (!TryStrToInt64(text, v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0xFFFFFFFFULL))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return v;
}

int StrToIntDef(const QString& text, int def)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

qint64 StrToInt64Def(const QString& text, qint64 def)
{
    qint64 v = 0;
    return TryStrToInt64(text, v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                         std::numeric_limits<quint64>::max())
               ? v
               : def;
}

// ---------------------------------------------------------------------------
// Format

QString FormatArgs(const QString& format, const QList<TFormatArg>& args)
{
    auto fail = [&]() -> EConvertError {
        return EConvertError(QStringLiteral("Format '%1' ungültig oder nicht kompatibel mit Argument").arg(format));
    };
    // Walks the format and replaces each specifier of the form
    // %[index:][-][width][.precision]type. Arguments are checked against the type letter, and any
    // mismatch, missing argument or unfinished specifier throws with the format in the message.
    QString out;
    int argIndex = 0;
    const int n = format.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (++i >= n)
            throw fail();
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // Reads digits or, for '*', takes the number from the next argument. Values are capped at
        // 100000, which keeps the multiplication by ten far from overflow. Returns false when
        // there is neither.
        auto readNumber = [&](int& value) -> bool {
            if (i < n && format[i] == QLatin1Char('*')) {
                if (argIndex >= args.size() || args[argIndex].kind() != TFormatArg::Kind::Int)
                    throw fail();
                value = static_cast<int>(qBound<qint64>(-100000LL, args[argIndex++].intValue(), 100000LL));
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && format[i].isDigit() && format[i].unicode() < 128) {
                value = qMin(100000, value * 10 + (format[i].unicode() - '0'));
                ++i;
                any = true;
            }
            return any;
        };
        // Index, left alignment, width, precision.
        int number = 0;
        const int start = i;
        const int startArg = argIndex;
        // A number is an index only if a colon follows, which is known only after reading it.
        // Otherwise the position and the argument count go back, since a '*' may have used up an
        // argument, and the text is read again as a width.
        if (readNumber(number) && i < n && format[i] == QLatin1Char(':')) {
            // Later specifiers go on from here: after "%0:s" the next plain one takes argument 1,
            // so an index can also repeat an argument.
            argIndex = number;
            ++i;
        } else {
            i = start;
            argIndex = startArg;
        }
        bool left = false;
        if (i < n && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        if (readNumber(number)) {
            width = number;
            // Only a '*' can supply a negative width, and it then means left alignment: -8 acts
            // like "-8" in the format.
            if (width < 0) {
                left = true;
                width = -width;
            }
        }
        int precision = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            // A point without a number leaves number at 0, so "%.f" shows no decimals. That
            // differs from no point at all, where precision stays -1 and the default of the type
            // applies.
            readNumber(number);
            precision = number < 0 ? -1 : number;
        }
        if (i >= n)
            throw fail();
        const QChar type = format[i].toLower();
        if (argIndex >= args.size())
            throw fail();
        const TFormatArg& a = args[argIndex++];
        QString s;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (a.kind() != TFormatArg::Kind::Int && a.kind() != TFormatArg::Kind::UInt)
                throw fail();
            qint64 v = a.intValue();
            bool neg = false;
            QString digits;
            // A signed argument under 'u' shows its low 32 bits, so -1 becomes 4294967295. An
            // unsigned argument prints all 64 bits under either letter.
            if (type == QLatin1Char('u') || a.kind() == TFormatArg::Kind::UInt) {
                digits = type == QLatin1Char('u') && a.kind() == TFormatArg::Kind::Int
                             ? QString::number(static_cast<quint32>(v))
                             : QString::number(static_cast<quint64>(v));
            } else {
                neg = v < 0;
                // Negated as unsigned, because the lowest qint64 has no positive counterpart. For
                // integers the precision is a minimum digit count, and the sign is added after the
                // zeros: -5 with "%.3d" gives -005.
                digits = QString::number(static_cast<quint64>(neg ? 0ULL - static_cast<quint64>(v) : v));
            }
            if (precision > 0)
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            s = neg ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'x': {
            if (a.kind() != TFormatArg::Kind::Int && a.kind() != TFormatArg::Kind::UInt)
                throw fail();
            const qint64 v = a.intValue();
            // 32-bit values show as 32-bit patterns, like the old 32-bit integers.
            const bool fits32 = v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<quint32>::max();
            s = (fits32 ? QString::number(static_cast<quint32>(v), 16) : QString::number(static_cast<quint64>(v), 16))
                    .toUpper();
            if (precision > 0)
                s = s.rightJustified(precision, QLatin1Char('0'));
            break;
        }
        case 'p':
            if (a.kind() != TFormatArg::Kind::Pointer)
                throw fail();
            s = IntToHex(a.intValue(), 8);
            break;
        case 's':
            if (a.kind() != TFormatArg::Kind::String)
                throw fail();
            s = a.stringValue();
            // For strings the precision is a maximum length, unlike for integers, where it pads.
            if (precision >= 0 && precision < s.size())
                s.truncate(precision);
            break;
        case 'f':
        case 'n':
        case 'm':
        case 'e':
        case 'g': {
            if (a.kind() != TFormatArg::Kind::Float)
                throw fail();
            const double v = a.floatValue();
            switch (type.unicode()) {
            case 'f': s = FloatToStrF(v, TFloatFormat::Fixed, kPrecision, precision < 0 ? 2 : precision); break;
            case 'n': s = FloatToStrF(v, TFloatFormat::Number, kPrecision, precision < 0 ? 2 : precision); break;
            case 'm':
                s = FloatToStrF(v, TFloatFormat::Currency, kPrecision,
                                precision < 0 ? ActiveSettings().CurrencyDecimals : precision);
                break;
            case 'e':
                s = FloatToStrF(v, TFloatFormat::Exponent, precision < 0 ? kPrecision : precision, 3);
                break;
            default:
                s = FloatToStrF(v, TFloatFormat::General, precision < 0 ? kPrecision : precision, 0);
                break;
            }
            break;
        }
        default:
            throw fail();
        }
        // The width only pads; longer text goes out whole.
        if (width > s.size())
            s = left ? s.leftJustified(width, QLatin1Char(' ')) : s.rightJustified(width, QLatin1Char(' '));
        out += s;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Dates

bool TryEncodeDate(int year, int month, int day, TDateTime& date)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    // Whole days from day 0, negative before it: 1 January 1900 gives 2 and 29 December 1899 gives
    // -1. On failure date is left untouched.
    date = static_cast<double>(QDate(year, month, day).toJulianDay() - kDateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime d = 0;
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError(QStringLiteral("Ungültiges Argument für Datumscodierung"));
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time)
{
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    // The fraction of a day: 06:00 is 21600000 of 86400000 milliseconds, thus 0.25.
    time = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000LL + msec) / kMSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime t = 0;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError(QStringLiteral("Ungültiges Argument für Zeitcodierung"));
    return t;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day)
{
    Split(date).Day.getDate(&year, &month, &day);
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec)
{
    const qint64 ms = Split(time).MSecs;
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

int DayOfWeek(TDateTime date)
{
    // Counts Sunday as 1 up to Saturday as 7. Qt's Sunday is 7, which the remainder turns into 0
    // before 1 is added.
    return Split(date).Day.dayOfWeek() % 7 + 1;
}

TDateTime QDateTimeToDateTime(const QDateTime& value)
{
    // An invalid date becomes 0, which callers cannot tell from midnight of 30 December 1899.
    // Valid ones are converted to local time first, since a TDateTime carries no time zone.
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    return Combine(local.date(), local.time().msecsSinceStartOfDay());
}

TDateTime QDateToDateTime(QDate value)
{
    return value.isValid() ? Combine(value, 0) : 0;
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    const TSplitDateTime s = Split(value);
    return QDateTime(s.Day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(s.MSecs)));
}

TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date()
{
    // Date and Time each read the clock anew. Code that needs both parts of one moment has to take
    // Now once and split it, as midnight may pass between two calls.
    return std::trunc(Now());
}

TDateTime Time()
{
    return Frac(Now());
}

namespace {

void AppendDateTime(QString& out, const QString& pattern, TDateTime value, int depth)
{
    // Walks the pattern in runs of equal letters, ignoring case. Each branch moves i on by what it
    // consumed, so the rest of a longer run is read as a new specifier. Depth counts the nesting
    // of patterns taken from the settings and stops such a pattern from calling itself without
    // end.
    const TFormatSettings& fs = ActiveSettings();
    const TSplitDateTime s = Split(value);
    int year, month, day;
    s.Day.getDate(&year, &month, &day);
    const int hour = static_cast<int>(s.MSecs / 3600000);
    const int minute = static_cast<int>(s.MSecs / 60000 % 60);
    const int second = static_cast<int>(s.MSecs / 1000 % 60);
    const int msec = static_cast<int>(s.MSecs % 1000);
    const int dow = s.Day.dayOfWeek() % 7; // 0 = Sunday
    auto name = [](const QStringList& list, int index) { return index >= 0 && index < list.size() ? list[index] : QString(); };

    // Twelve-hour clock when the pattern has an am/pm part.
    const QString lower = pattern.toLower();
    const bool twelve = lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p"))
                        || lower.contains(QStringLiteral("ampm"));
    // Makes 'm' mean minutes right after an hour, as in "hh:mm". Separators and literal text leave
    // it set, while other date and time specifiers clear it. Without an hour before it, as in
    // "mm:ss", 'm' is the month.
    bool lastWasHour = false;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        int count = 1;
        while (i + count < n && pattern[i + count].toLower() == lc)
            ++count;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int end = pattern.indexOf(c, i + 1);
            if (end < 0)
                end = n;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        switch (lc.unicode()) {
        case 'c':
            if (depth < 2) {
                AppendDateTime(out, fs.ShortDateFormat, value, depth + 1);
                // At exactly midnight only the date is written, so a value without a time shows no
                // 00:00:00.
                if (s.MSecs != 0) {
                    out += QLatin1Char(' ');
                    AppendDateTime(out, fs.LongTimeFormat, value, depth + 1);
                }
            }
            i += 1;
            lastWasHour = false;
            continue;
        case 'd':
            // Five letters stand for the short date pattern of the settings and six for the long
            // one; four and three give the day names, fewer the number.
            if (count >= 6 && depth < 2)
                AppendDateTime(out, fs.LongDateFormat, value, depth + 1);
            else if (count == 5 && depth < 2)
                AppendDateTime(out, fs.ShortDateFormat, value, depth + 1);
            else if (count == 4)
                out += name(fs.LongDayNames, dow);
            else if (count == 3)
                out += name(fs.ShortDayNames, dow);
            else
                out += Pad(day, count);
            i += qMin(count, 6);
            lastWasHour = false;
            continue;
        case 'm': {
            if (lastWasHour && count <= 2) {
                out += Pad(minute, count);
            } else if (count >= 4) {
                out += name(fs.LongMonthNames, month - 1);
            } else if (count == 3) {
                out += name(fs.ShortMonthNames, month - 1);
            } else {
                out += Pad(month, count);
            }
            i += qMin(count, 4);
            lastWasHour = false;
            continue;
        }
        case 'y':
            // One or two letters give the last two digits of the year, three or more the full year
            // with at least four.
            out += count <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
            i += count;
            lastWasHour = false;
            continue;
        case 'h': {
            int h = hour;
            if (twelve) {
                // Hours 0 and 12 both show as 12 on the twelve-hour clock; 13 shows as 1.
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += Pad(h, qMin(count, 2));
            i += qMin(count, 2);
            lastWasHour = true;
            continue;
        }
        case 'n':
            out += Pad(minute, qMin(count, 2));
            i += qMin(count, 2);
            lastWasHour = false;
            continue;
        case 's':
            out += Pad(second, qMin(count, 2));
            i += qMin(count, 2);
            lastWasHour = false;
            continue;
        case 'z':
            out += count >= 3 ? Pad(msec, 3) : QString::number(msec);
            i += count >= 3 ? 3 : count;
            lastWasHour = false;
            continue;
        case 't':
            if (depth < 2)
                AppendDateTime(out, count >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, value, depth + 1);
            i += qMin(count, 2);
            lastWasHour = false;
            continue;
        case 'a': {
            const QString rest = pattern.mid(i);
            if (rest.startsWith(QStringLiteral("am/pm"), Qt::CaseInsensitive)) {
                // The literal markers are copied from the pattern and keep its case: "am/pm" gives
                // "am" or "pm". Only "ampm" uses the strings of the settings.
                const QString t = hour < 12 ? rest.left(2) : rest.mid(3, 2);
                out += t;
                i += 5;
            } else if (rest.startsWith(QStringLiteral("a/p"), Qt::CaseInsensitive)) {
                out += hour < 12 ? rest.left(1) : rest.mid(2, 1);
                i += 3;
            } else if (rest.startsWith(QStringLiteral("ampm"), Qt::CaseInsensitive)) {
                out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                out += c;
                i += 1;
            }
            continue;
        }
        case '/':
            out += fs.DateSeparator;
            i += 1;
            continue;
        case ':':
            out += fs.TimeSeparator;
            i += 1;
            continue;
        default:
            out += c;
            i += 1;
            continue;
        }
    }
}

// Reads an unsigned decimal number; false when there is none.
bool ReadNumber(const QString& t, int& i, int& value, int& digits)
{
    value = 0;
    digits = 0;
    // Stops after nine digits, so value cannot overflow an int. A tenth digit stays unread, and
    // the callers then fail on it as unexpected text.
    while (i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9' && digits < 9) {
        value = value * 10 + (t[i].unicode() - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

void SkipSpaces(const QString& t, int& i)
{
    while (i < t.size() && t[i].isSpace())
        ++i;
}

bool ScanDate(const QString& t, int& i, TDateTime& date)
{
    const TFormatSettings& fs = ActiveSettings();
    // Order of day, month and year from the short date format.
    const QString f = fs.ShortDateFormat.toLower();
    // Only the order of these positions matters: "dd/mm/yyyy" gives 0, 3 and 6, and thus day,
    // month, year. ScanDate moves i past what it read and leaves any text after the date to its
    // caller.
    const int pd = f.indexOf(QLatin1Char('d'));
    const int pm = f.indexOf(QLatin1Char('m'));
    const int py = f.indexOf(QLatin1Char('y'));
    int values[3];
    int digits[3];
    int count = 0;
    SkipSpaces(t, i);
    while (count < 3) {
        if (!ReadNumber(t, i, values[count], digits[count]))
            return false;
        ++count;
        // A separator must be followed by another number. One number alone is no date, which lets
        // TryStrToDateTime try "10:30" as a time instead.
        if (count < 3 && i < t.size() && t[i] == fs.DateSeparator)
            ++i;
        else
            break;
    }
    if (count < 2)
        return false;
    int year, month, day;
    int yearDigits = 4;
    if (count == 2) {
        // Day and month in their order; the current year.
        year = QDate::currentDate().year();
        if (pm >= 0 && pd >= 0 && pm < pd) {
            month = values[0];
            day = values[1];
        } else {
            day = values[0];
            month = values[1];
        }
    } else {
        struct P { int pos; int* target; };
        int* fields[3];
        // Sorting the targets by their place in the pattern assigns the numbers in the order read.
        // A letter missing from the pattern falls back to the place 0, 1 or 2.
        P order[3] = {{pd < 0 ? 0 : pd, &day}, {pm < 0 ? 1 : pm, &month}, {py < 0 ? 2 : py, &year}};
        std::sort(order, order + 3, [](const P& a, const P& b) { return a.pos < b.pos; });
        for (int k = 0; k < 3; ++k)
            fields[k] = order[k].target;
        for (int k = 0; k < 3; ++k) {
            *fields[k] = values[k];
            if (fields[k] == &year)
                yearDigits = digits[k];
        }
    }
    if (count == 3 && yearDigits <= 2) {
        // Two-digit years lie within 50 years of the current year.
        const int now = QDate::currentDate().year();
        // Starts in the current century and moves by one century if the year is too far off. In
        // 2030, 79 gives 2079, while 85 gives 2085, which is above 2080 and becomes 1985.
        int y = now / 100 * 100 + year;
        if (y > now + 50)
            y -= 100;
        else if (y < now - 50)
            y += 100;
        year = y;
    }
    return TryEncodeDate(year, month, day, date);
}

bool ScanTime(const QString& t, int& i, TDateTime& time)
{
    const TFormatSettings& fs = ActiveSettings();
    SkipSpaces(t, i);
    int parts[4] = {0, 0, 0, 0};
    int digits = 0;
    if (!ReadNumber(t, i, parts[0], digits))
        return false;
    int k = 1;
    while (k < 3 && i < t.size() && t[i] == fs.TimeSeparator) {
        ++i;
        if (!ReadNumber(t, i, parts[k], digits))
            return false;
        ++k;
    }
    // A single number is not accepted as a time; hours and minutes are the minimum.
    if (k == 1)
        return false;
    if (k == 3 && i < t.size() && (t[i] == fs.DecimalSeparator || t[i] == QLatin1Char('.'))) {
        ++i;
        if (!ReadNumber(t, i, parts[3], digits) || digits > 3)
            return false;
    }
    SkipSpaces(t, i);
    const QString rest = t.mid(i);
    // Consumes word if the remaining text starts with it, ignoring case. Empty words are refused,
    // because every text starts with an empty one and the hour would be shifted without any
    // marker.
    auto take = [&](const QString& word) {
        if (!word.isEmpty() && rest.startsWith(word, Qt::CaseInsensitive)) {
            i += word.size();
            return true;
        }
        return false;
    };
    // 12 PM stays 12 and 12 AM becomes 0. With hours above 12 a marker is left unread, so the
    // caller rejects "13:00 PM" for its trailing text.
    if (parts[0] <= 12) {
        if (take(fs.TimePMString) || take(QStringLiteral("PM"))) {
            if (parts[0] < 12)
                parts[0] += 12;
        } else if (take(fs.TimeAMString) || take(QStringLiteral("AM"))) {
            if (parts[0] == 12)
                parts[0] = 0;
        }
    }
    return TryEncodeTime(parts[0], parts[1], parts[2], parts[3], time);
}

} // namespace

QString FormatDateTime(const QString& pattern, TDateTime value)
{
    QString out;
    // An empty pattern means "c", the short date with the time unless it is midnight.
    AppendDateTime(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, value, 0);
    return out;
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

bool TryStrToDate(const QString& text, TDateTime& value)
{
    int i = 0;
    TDateTime d = 0;
    if (!ScanDate(text, i, d))
        return false;
    SkipSpaces(text, i);
    if (i != text.size())
        return false;
    value = d;
    return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& value)
{
    int i = 0;
    TDateTime d = 0;
    TDateTime t = 0;
    const int start = i;
    if (ScanDate(text, i, d)) {
        SkipSpaces(text, i);
        // Once a date has been read, what follows must be a valid time; the text is not tried
        // again as a time alone. A date by itself counts as midnight.
        if (i < text.size() && !ScanTime(text, i, t))
            return false;
    } else {
        i = start;
        if (!ScanTime(text, i, t))
            return false;
    }
    SkipSpaces(text, i);
    if (i != text.size())
        return false;
    // Joins day and time as Combine does, subtracting the time before day 0, so that Split gets
    // both back.
    value = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime StrToDate(const QString& text)
{
    TDateTime v = 0;
    if (!TryStrToDate(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
    return v;
}

TDateTime StrToDateTime(const QString& text)
{
    TDateTime v = 0;
    if (!TryStrToDateTime(text, v))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Uhrzeit").arg(text));
    return v;
}

bool TryStrToDateTime(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    TUseSettings use(settings);
    return TryStrToDateTime(text, value);
}

bool TryStrToDate(const QString& text, TDateTime& value, const TFormatSettings& settings)
{
    TUseSettings use(settings);
    return TryStrToDate(text, value);
}

// ---------------------------------------------------------------------------
// Stored dates

namespace {

// Separators and patterns of the stored form, the same on every machine.
const TFormatSettings& StoredSettings()
{
    static const TFormatSettings s = [] {
        TFormatSettings g = TFormatSettings::German();
        // The stored patterns are written with '/' and ':', which AppendDateTime replaces by these
        // two. That is how "yyyy/mm/dd" comes out as 2024-12-31.
        g.DateSeparator = QLatin1Char('-');
        g.TimeSeparator = QLatin1Char(':');
        return g;
    }();
    return s;
}

// "yyyy-mm-dd" with an optional time "hh:nn[:ss[.zzz]]" after a blank or
// "T" (only when WithTime is set).
bool ScanIsoDateTime(const QString& t, bool withTime, TDateTime& value)
{
    // Writes value only after the whole text has been accepted, so a failed attempt leaves it
    // untouched for the second format its callers try.
    int i = 0;
    SkipSpaces(t, i);
    int year, month, day, digits;
    // Exactly four digits and a '-' are required, so a text in the German form such as 31.12.2024
    // fails at once.
    if (!ReadNumber(t, i, year, digits) || digits != 4 || i >= t.size() || t[i] != QLatin1Char('-'))
        return false;
    ++i;
    if (!ReadNumber(t, i, month, digits) || digits > 2 || i >= t.size() || t[i] != QLatin1Char('-'))
        return false;
    ++i;
    if (!ReadNumber(t, i, day, digits) || digits > 2)
        return false;
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        return false;
    TDateTime time = 0;
    // Without withTime, a time after the date remains unread and fails the end check below, so the
    // text is refused and not cut down to its date.
    if (withTime && i < t.size() && (t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('T'))) {
        ++i;
        int parts[4] = {0, 0, 0, 0};
        if (!ReadNumber(t, i, parts[0], digits) || digits > 2)
            return false;
        int k = 1;
        for (; k < 3 && i < t.size() && t[i] == QLatin1Char(':'); ++k) {
            ++i;
            if (!ReadNumber(t, i, parts[k], digits) || digits > 2)
                return false;
        }
        if (k == 1)
            return false;
        if (k == 3 && i < t.size() && t[i] == QLatin1Char('.')) {
            ++i;
            if (!ReadNumber(t, i, parts[3], digits) || digits > 3)
                return false;
        }
        if (!TryEncodeTime(parts[0], parts[1], parts[2], parts[3], time))
            return false;
    }
    SkipSpaces(t, i);
    if (i != t.size())
        return false;
    value = date >= 0 ? date + time : date - time;
    return true;
}

} // namespace

QString StoredDateTimeToStr(TDateTime value)
{
    // Goes down to seconds, so milliseconds are lost when a value is stored and read back.
    return FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), value, StoredSettings());
}

QString StoredDateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("yyyy/mm/dd"), value, StoredSettings());
}

bool TryStoredStrToDateTime(const QString& text, TDateTime& value)
{
    static const TFormatSettings german = TFormatSettings::German();
    // Tries the ISO form first and then the German one, both with fixed settings, so a stored text
    // reads the same under any user locale. Two-digit years in the German form still depend on the
    // current year.
    return ScanIsoDateTime(text, true, value) || TryStrToDateTime(text, value, german);
}

bool TryStoredStrToDate(const QString& text, TDateTime& value)
{
    static const TFormatSettings german = TFormatSettings::German();
    return ScanIsoDateTime(text, false, value) || TryStrToDate(text, value, german);
}

// ---------------------------------------------------------------------------
// Random numbers

quint32 RandSeed = 0;

quint32 ClockSeed()
{
    // Only the low 32 bits of the product are kept, so the seed wraps around with time.
    return static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() * 10);
}

void Randomize()
{
    RandSeed = ClockSeed();
}

static quint32 NextRandom()
{
    // The range 0 makes RandomStep only advance the seed; the full 32 bits are then used directly.
    RandomStep(RandSeed, 0);
    return RandSeed;
}

double Random()
{
    // Dividing by 2^32 keeps the result at 0 or above and below 1.
    return NextRandom() / 4294967296.0;
}

int Random(int Range)
{
    // Shares the seed with Random(), so calls of either kind advance one sequence. The same
    // RandSeed gives the same numbers again only if the calls come in the same order.
    return RandomStep(RandSeed, Range);
}
