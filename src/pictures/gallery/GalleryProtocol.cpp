/*
 * Scrambles command queries, reads scrambled replies, and converts and checks the names used in
 * download paths. Both directions XOR Windows-1252 bytes with the same table from a start index
 * that travels as the first hex pair, so the table and the three-character spacing of the pairs
 * must match what the server uses. Names are treated in two ways: CheckedPathSegment throws on a
 * bad one, CappedName shortens a long one.
 */
#include "pictures/gallery/GalleryProtocol.h"

#include "foundation/stream/TypedStream.h"
#include "platform/base/Cp1252.h"
#include "platform/base/Graphemes.h"

#include <QRandomGenerator>
#include <QUrl>

namespace GalleryProtocol {

namespace {

// Must equal the size of the array from ScrambleTable: the index wraps at this value, and a larger
// one would read past the end.
constexpr int TableSize = 512;

int HexValue(QChar C)
{
    const ushort U = C.unicode();
    if (U >= '0' && U <= '9')
        return U - '0';
    if (U >= 'A' && U <= 'F')
        return U - 'A' + 10;
    if (U >= 'a' && U <= 'f')
        return U - 'a' + 10;
    return -1;
}

// Two hex digits at Pos; 0 when either is no hex digit or missing.
int HexPair(const QString& Text, qsizetype Pos)
{
    // A missing or broken pair counts as 0 instead of ending the reading, so the pairs after it
    // keep their place in the table. "4F" gives 4 * 16 + 15 = 79.
    if (Pos + 1 >= Text.size())
        return 0;
    const int High = HexValue(Text[Pos]);
    const int Low = HexValue(Text[Pos + 1]);
    return High < 0 || Low < 0 ? 0 : High * 16 + Low;
}

} // namespace

const std::array<quint8, 512>& ScrambleTable()
{
    // A fixed table of the program's own: a xorshift sequence from a fixed
    // seed, made once.
    static const std::array<quint8, 512> Table = [] {
        std::array<quint8, 512> T{};
        quint32 X = 0x4C4D5821u;
        for (quint8& B : T) {
            // Seed, shift widths and their order determine the bytes that follow. Changing one of
            // them garbles the queries and replies exchanged with the server.
            X ^= X << 13;
            X ^= X >> 17;
            X ^= X << 5;
            B = quint8(X >> 11);
        }
        return T;
    }();
    return Table;
}

QString BuildCommandQuery(const QString& Command, const QString& Arguments)
{
    QString Query = QStringLiteral("CMD=") + Command;
    if (!Arguments.isEmpty())
        Query += QLatin1Char('&') + Arguments;
    return Query;
}

QString ScrambleQuery(const QString& Text)
{
    return ScrambleQuery(Text, int(QRandomGenerator::global()->bounded(256)));
}

QString ScrambleQuery(const QString& Text, int Start)
{
    const auto& Table = ScrambleTable();
    const QByteArray Bytes = EncodeCp1252(Text);
    QString Out;
    // Three characters for each byte and three for the start index: the 10 bytes of "CMD=LMXTST"
    // make 33.
    Out.reserve(3 * (Bytes.size() + 1));
    auto Put = [&Out](int Value) {
        Out += QLatin1Char('%');
        // Padded because the reader counts on two digits: 10 must become "0A", not "A".
        Out += QString::number(Value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    // Kept to 0 to 255 so that it fits two hex digits; 256 becomes 0. The index itself then runs
    // on through all 512 entries.
    int Index = Start & 0xFF;
    Put(Index);
    for (const char B : Bytes) {
        Put(quint8(B) ^ Table[Index]);
        Index = (Index + 1) % TableSize;
    }
    return Out;
}

QString UnscrambleReply(const QString& Text)
{
    const auto& Table = ScrambleTable();
    // An empty reply gives index 0 here and no pass through the loop, hence an empty text.
    int Index = HexPair(Text, 1);
    QByteArray Bytes;
    // Positions counted from 0: the pairs start at 4, 7, 10, ... and are read
    // while their first character lies before the last character.
    for (qsizetype Pos = 4; Pos < Text.size() - 1; Pos += 3) {
        Bytes.append(char(quint8(HexPair(Text, Pos)) ^ Table[Index]));
        Index = (Index + 1) % TableSize;
    }
    return DecodeCp1252(Bytes);
}

QString EscapeSpaces(const QString& Url)
{
    QString Out = Url;
    return Out.replace(QLatin1Char(' '), QStringLiteral("%20"));
}

QString PictureName(int Number)
{
    return QStringLiteral("LMX") + QStringLiteral("%1").arg(Number, 6, 10, QLatin1Char('0'));
}

int PictureNumber(const QString& Name)
{
    bool Ok = false;
    // The first three characters are skipped unchecked. "LMX000042" gives 42; a name of three
    // characters or fewer gives -1.
    const int Number = Name.mid(3).toInt(&Ok);
    return Ok ? Number : -1;
}

QString CheckedPathSegment(const QString& Name)
{
    // A name that is too long is refused here, not cut, since a cut name would stand for a
    // different folder.
    bool Bad = Name.isEmpty() || Name.size() > MaxNameChars || Name == QLatin1String(".") || Name == QLatin1String("..");
    for (const QChar C : Name)
        Bad = Bad || C == QLatin1Char('/') || C == QLatin1Char('\\') || C.unicode() < 0x20 || C.unicode() == 0x7F;
    if (Bad)
        throw EReadError(QStringLiteral("Der Server nennt einen ungültigen Pfad: \"%1\".").arg(CappedName(Name)));
    // "%" is encoded too, so a "%2F" in the server's name becomes "%252F" and does not turn into a
    // separator.
    return QString::fromLatin1(QUrl::toPercentEncoding(Name));
}

QString CappedName(const QString& Name)
{
    if (Name.size() <= MaxNameChars)
        return Name;
    // Only the characters around the cut are looked at, however long the
    // name is.
    return LeftWhole(Name.left(MaxNameChars + 1), MaxNameChars);
}

} // namespace GalleryProtocol
