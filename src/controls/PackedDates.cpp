#include "controls/PackedDates.h"

#include "foundation/runtime/RtlFunctions.h"

namespace {

int DaysInMonth(int Year, int Month)
{
    static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool Leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Month == 2 && Leap ? 29 : Days[Month - 1];
}

} // namespace

TPackedDate EncodePackedDate(int Year, int Month, int Day)
{
    return (TPackedDate(Year & 0xFFFF) << 16) | (TPackedDate(Month & 0xFF) << 8) | TPackedDate(Day & 0xFF);
}

void DecodePackedDate(TPackedDate Value, int& Year, int& Month, int& Day)
{
    Day = int(Value & 0xFF);
    Month = int((Value >> 8) & 0xFF);
    Year = int(Value >> 16);
}

QString PackedDateToStr(TPackedDate Value, bool ShortNames)
{
    if (Value == 0)
        return {};
    int Y, M, D;
    DecodePackedDate(Value, Y, M, D);
    // Without a month of 1 to 12 only the year can be told: a month of 0 or
    // of 13 and more has no name to show, whether a day is given or not.
    if (M == 0 || M > 12)
        return QString::number(Y);
    if (D > 0 && D <= DaysInMonth(Y, M)) {
        TDateTime Date;
        if (TryEncodeDate(Y, M, D, Date))
            return FormatDateTime(FormatSettings().ShortDateFormat, Date);
    }
    const QStringList& Names = FormatSettings().LongMonthNames;
    QString Name = M <= Names.size() ? Names.at(M - 1) : QString();
    if (ShortNames)
        Name = Name.left(3);
    return Name + QLatin1Char(' ') + QString::number(Y);
}

QString PackedDateRangeToStr(TPackedDate From, TPackedDate To, bool ShortNames)
{
    if (From == To)
        return PackedDateToStr(From, ShortNames);
    return PackedDateToStr(From, ShortNames) + QLatin1Char('-') + PackedDateToStr(To, ShortNames);
}
