// Texts of a recording's position on its medium and of its length, stored as
// counter revolutions or seconds, in the time-index formats of the media
// databases.
#pragma once

#include <QString>

// Format codes: 0 counter revolutions, 1 seconds, 2 minutes, 3 "[M]MM:SS",
// 4 "H:MM:SS", 5 "HH:MM:SS", 6 "H:MM", 7 "HH:MM", 8 "[S]SS.FF",
// 9 "[M]MM:SS.FF", 10 "H:MM:SS.FF", 11 "HH:MM:SS.FF". A value in seconds
// carries no frames, so the codes 8 to 11 end in ".??".
QString FormatTimeCode(int Value, int Code, int Digits, bool FixedWidth);

// The same format without frames: 8 -> 1, 9 -> 3, 10 -> 4, 11 -> 5; other
// codes unchanged.
int FormatWithoutFrames(int Code);
