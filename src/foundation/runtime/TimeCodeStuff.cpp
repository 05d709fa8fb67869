/*
 * Turns a count or a number of seconds into text by a format code; an unknown code gives an empty
 * string.
 */
#include "foundation/runtime/TimeCodeStuff.h"

namespace {

QString Padded(qint64 value, int digits)
{
    return QString::number(value).rightJustified(qMax(0, digits), QLatin1Char('0'));
}

} // namespace

QString FormatTimeCode(int Value, int Code, int Digits, bool FixedWidth)
{
    // Negative values count as 0, and the wider type keeps the rounding below from overflowing
    // near the int limit.
    const qint64 v = Value < 0 ? 0 : Value;
    QString s;
    switch (Code) {
    case 0:
    case 1:
        return Padded(v, Digits);
    case 2:
        // Rounds to the nearest minute: 89 seconds give 1, 90 give 2.
        return Padded((v + 30) / 60, Digits);
    case 8:
        s = Padded(v, Digits);
        break;
    case 3:
    case 9:
        s = Padded(v / 60, FixedWidth ? 3 : 2) + QLatin1Char(':') + Padded(v % 60, 2);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 10:
    case 11: {
        const bool twoDigitHours = FixedWidth || Code == 5 || Code == 7 || Code == 11;
        // 3725 seconds give "1:02:05" with code 4 and "01:02:05" with code 5.
        s = Padded(v / 3600, twoDigitHours ? 2 : 0) + QLatin1Char(':') + Padded(v / 60 % 60, 2);
        if (Code != 6 && Code != 7)
            s += QLatin1Char(':') + Padded(v % 60, 2);
        break;
    }
    default:
        return QString();
    }
    if (Code >= 8)
        s += QStringLiteral(".??");
    return s;
}

int FormatWithoutFrames(int Code)
{
    switch (Code) {
    case 8: return 1;
    case 9: return 3;
    case 10: return 4;
    case 11: return 5;
    default: return Code;
    }
}
