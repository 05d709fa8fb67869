// Packed partial dates: dates of media and recordings that may lack the day
// or the month travel as one 32-bit value (day in bits 0-7, month in bits
// 8-15, year in bits 16-31; 0 is no date) and are shown with the most
// precise text the value allows.
#pragma once

#include <QString>

using TPackedDate = quint32;

TPackedDate EncodePackedDate(int Year, int Month = 0, int Day = 0);
void DecodePackedDate(TPackedDate Value, int& Year, int& Month, int& Day);

// "" for 0; the year alone without a valid month; the short date of the
// locale for a real day; else the month name (its first three characters
// with ShortNames), a blank and the year.
QString PackedDateToStr(TPackedDate Value, bool ShortNames = false);
// "From-To", or one text when both are equal.
QString PackedDateRangeToStr(TPackedDate From, TPackedDate To, bool ShortNames = false);
