// Stable numbers for papers, paper bins and media types.
//
// The program stores and compares papers, bins and media types by the
// numbers the Windows printer drivers use (paper codes such as 9 for A4, bin
// codes such as 7 for automatic selection, media codes such as 3 for glossy
// paper). CUPS names them by PPD option keywords ("A4", "Upper", "Glossy") or
// by PWG keywords ("iso_a4_210x297mm", "top", "photographic-glossy"). This
// unit maps both kinds of names to those numbers, always the same way:
// - a name in the tables below gets the table's number; a borderless
//   variant of a table paper gets it when the plain paper is not offered;
// - any other name gets a number from its text (4096 + a 14-bit checksum of
//   the lower-cased name), so it stays the same from run to run; when two
//   names of one printer meet on one number, AssignNumbers moves the later
//   one (in name order) to the next free number.
#pragma once
#include <QList>
#include <QString>

namespace PrintNumbers {

// Paper codes of the drivers (a selection; 256 and above are the driver's own forms).
enum : int {
    PaperLetter = 1, PaperLetterSmall = 2, PaperTabloid = 3, PaperLedger = 4, PaperLegal = 5,
    PaperStatement = 6, PaperExecutive = 7, PaperA3 = 8, PaperA4 = 9, PaperA4Small = 10,
    PaperA5 = 11, PaperB4 = 12, PaperB5 = 13, PaperFolio = 14, PaperQuarto = 15, Paper10x14 = 16,
    Paper11x17 = 17, PaperNote = 18, PaperEnv10 = 20, PaperEnvDL = 27, PaperEnvC5 = 28,
    PaperEnvC3 = 29, PaperEnvC4 = 30, PaperEnvC6 = 31, PaperEnvB5 = 34, PaperEnvMonarch = 37,
    PaperIsoB4 = 42, PaperJapanesePostcard = 43, PaperA2 = 66, PaperA6 = 70, PaperUser = 256,
};
// Bin codes of the drivers.
enum : int {
    BinUpper = 1, BinLower = 2, BinMiddle = 3, BinManual = 4, BinEnvelope = 5, BinEnvManual = 6,
    BinAuto = 7, BinTractor = 8, BinSmallFormat = 9, BinLargeFormat = 10, BinLargeCapacity = 11,
    BinCassette = 14, BinFormSource = 15, BinUser = 256,
};
// Media type codes of the drivers.
enum : int { MediaStandard = 1, MediaTransparency = 2, MediaGlossy = 3, MediaUser = 256 };

// First number given to names outside the tables.
constexpr int FirstOwnNumber = 4096;

// The table number of a PPD or PWG name, or 0 when the name is not in the table.
int PaperTableNumber(const QString& Name);
int BinTableNumber(const QString& Name);
int MediaTypeTableNumber(const QString& Name);

enum class TKind { Paper, Bin, MediaType };

// Numbers for all names of one printer, in the order of Names: table numbers
// where the table knows the name, otherwise stable numbers from the text.
QList<int> AssignNumbers(TKind Kind, const QList<QString>& Names);

} // namespace PrintNumbers
