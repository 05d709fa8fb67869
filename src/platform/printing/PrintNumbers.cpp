/*
 * Turns paper, bin and media names into driver numbers in two stages. Small constant tables answer
 * the names they know, and a checksum of the text supplies a number for the rest. AssignNumbers
 * joins both for a whole list: it runs two table passes over the names, then numbers the
 * leftovers, with one set of used numbers keeping the results distinct. Table numbers lie below
 * 256 and computed ones start at 4096, so the two kinds can't meet. The tables are constant and
 * nothing is kept between calls.
 */
#include "platform/printing/PrintNumbers.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace PrintNumbers {
namespace {

// Links one lower-case name to its number. Several entries may share a number, but none may use 0,
// which Lookup returns for an unknown name.
struct TEntry
{
    int Number;
    const char* Name;
};

// PPD keywords and PWG self-describing names of the same papers.
const TEntry PaperTable[] = {
    {PaperLetter, "letter"}, {PaperLetter, "na_letter_8.5x11in"},
    {PaperLetterSmall, "lettersmall"},
    {PaperTabloid, "tabloid"}, {PaperTabloid, "na_ledger_11x17in"},
    {PaperLedger, "ledger"},
    {PaperLegal, "legal"}, {PaperLegal, "na_legal_8.5x14in"},
    {PaperStatement, "statement"}, {PaperStatement, "na_invoice_5.5x8.5in"},
    {PaperExecutive, "executive"}, {PaperExecutive, "na_executive_7.25x10.5in"},
    {PaperA3, "a3"}, {PaperA3, "iso_a3_297x420mm"},
    {PaperA4, "a4"}, {PaperA4, "iso_a4_210x297mm"},
    {PaperA4Small, "a4small"},
    {PaperA5, "a5"}, {PaperA5, "iso_a5_148x210mm"},
    {PaperB4, "b4"}, {PaperB4, "jis_b4_257x364mm"},
    {PaperB5, "b5"}, {PaperB5, "jis_b5_182x257mm"},
    {PaperFolio, "folio"}, {PaperFolio, "na_foolscap_8.5x13in"},
    {PaperQuarto, "quarto"}, {PaperQuarto, "na_quarto_8.5x10.83in"},
    {Paper10x14, "10x14"}, {Paper10x14, "na_10x14_10x14in"},
    {Paper11x17, "11x17"},
    {PaperNote, "note"},
    {PaperEnv10, "env10"}, {PaperEnv10, "na_number-10_4.125x9.5in"},
    {PaperEnvDL, "envdl"}, {PaperEnvDL, "iso_dl_110x220mm"},
    {PaperEnvC5, "envc5"}, {PaperEnvC5, "iso_c5_162x229mm"},
    {PaperEnvC3, "envc3"}, {PaperEnvC3, "iso_c3_324x458mm"},
    {PaperEnvC4, "envc4"}, {PaperEnvC4, "iso_c4_229x324mm"},
    {PaperEnvC6, "envc6"}, {PaperEnvC6, "iso_c6_114x162mm"},
    {PaperEnvB5, "isob5"}, {PaperEnvB5, "iso_b5_176x250mm"},
    {PaperEnvMonarch, "envmonarch"}, {PaperEnvMonarch, "na_monarch_3.875x7.5in"},
    {PaperIsoB4, "isob4"}, {PaperIsoB4, "iso_b4_250x353mm"},
    {PaperJapanesePostcard, "postcard"}, {PaperJapanesePostcard, "jpn_hagaki_100x148mm"},
    {PaperA2, "a2"}, {PaperA2, "iso_a2_420x594mm"},
    {PaperA6, "a6"}, {PaperA6, "iso_a6_105x148mm"},
};

const TEntry BinTable[] = {
    {BinUpper, "upper"}, {BinUpper, "top"}, {BinUpper, "onlyone"},
    {BinLower, "lower"}, {BinLower, "bottom"},
    {BinMiddle, "middle"},
    {BinManual, "manual"}, {BinManual, "manualfeed"},
    {BinEnvelope, "envelope"},
    {BinEnvManual, "envmanual"}, {BinEnvManual, "manualenvelope"}, {BinEnvManual, "manual-envelope"},
    {BinAuto, "auto"}, {BinAuto, "autoselect"}, {BinAuto, "default"},
    {BinTractor, "tractor"},
    {BinSmallFormat, "smallformat"},
    {BinLargeFormat, "largeformat"},
    {BinLargeCapacity, "largecapacity"}, {BinLargeCapacity, "large-capacity"},
    {BinCassette, "cassette"},
    {BinFormSource, "formsource"},
};

const TEntry MediaTable[] = {
    {MediaStandard, "plain"}, {MediaStandard, "standard"}, {MediaStandard, "stationery"},
    {MediaTransparency, "transparency"},
    {MediaGlossy, "glossy"}, {MediaGlossy, "photographic-glossy"}, {MediaGlossy, "photoglossy"},
};

template <size_t N>
int Lookup(const TEntry (&Table)[N], const QString& Name)
{
    // The name is trimmed and lower-cased but the table text is not, so an entry with a capital
    // letter would never match.
    const QByteArray Key = Name.trimmed().toLower().toUtf8();
    for (const TEntry& E : Table)
        if (Key == E.Name)
            return E.Number;
    return 0;
}

// A PWG or PPD name without the marks of a borderless variant
// ("iso_a4_210x297mm_borderless", "A4.Fullbleed").
QString WithoutVariant(const QString& Name)
{
    QString N = Name.trimmed().toLower();
    // At most one suffix is removed: "A4.Fullbleed" becomes "a4.fullbleed", and dropping its last
    // 10 characters leaves "a4".
    for (const char* Suffix : {"_borderless", ".fullbleed", "_fullbleed", ".borderless"})
        if (N.endsWith(QLatin1String(Suffix)))
            return N.left(N.size() - qsizetype(qstrlen(Suffix)));
    return N;
}

int OwnNumber(const QString& Name)
{
    const QByteArray Key = Name.trimmed().toLower().toUtf8();
    // The mask keeps 14 bits, so results run from 4096 to 20479. Changing the normalisation, the
    // checksum or the mask would give names other numbers than those already stored.
    return FirstOwnNumber + (qChecksum(QByteArrayView(Key)) & 0x3FFF);
}

} // namespace

int PaperTableNumber(const QString& Name) { return Lookup(PaperTable, Name); }
int BinTableNumber(const QString& Name) { return Lookup(BinTable, Name); }
int MediaTypeTableNumber(const QString& Name) { return Lookup(MediaTable, Name); }

QList<int> AssignNumbers(TKind Kind, const QList<QString>& Names)
{
    QList<int> Numbers(Names.size(), 0);
    // Shared by both table passes and the checksum stage, so a number handed out early is closed
    // to later names.
    QSet<int> Used;
    auto TableNumber = [Kind](const QString& Name) {
        switch (Kind) {
        case TKind::Paper: return PaperTableNumber(Name);
        case TKind::Bin: return BinTableNumber(Name);
        case TKind::MediaType: return MediaTypeTableNumber(Name);
        }
        return 0;
    };
    // Exact names first, then borderless variants of table papers. A second
    // name for a number already taken (A4 and iso_a4 in one list) gets a
    // number of its own.
    for (int Pass = 0; Pass < 2; ++Pass)
        for (qsizetype i = 0; i < Names.size(); ++i) {
            if (Numbers[i] != 0)
                continue;
            // Pass 0 covers the whole list before any suffix is dropped. With
            // "iso_a4_210x297mm_borderless" listed before "A4", "A4" still gets 9 and the
            // borderless name falls through to a checksum number; without "A4" it gets 9 itself.
            const int N = TableNumber(Pass == 0 ? Names[i] : WithoutVariant(Names[i]));
            if (N != 0 && !Used.contains(N)) {
                Numbers[i] = N;
                Used.insert(N);
            }
        }
    // The others in name order, so a collision always resolves the same way.
    QList<qsizetype> Rest;
    for (qsizetype i = 0; i < Names.size(); ++i)
        if (Numbers[i] == 0)
            Rest.append(i);
    // Indices are sorted rather than names, so each number still lands at its name's place in the
    // caller's order.
    std::sort(Rest.begin(), Rest.end(), [&](qsizetype A, qsizetype B) { return Names[A] < Names[B]; });
    for (qsizetype i : Rest) {
        int N = OwnNumber(Names[i]);
        // Steps upward and wraps from 32767 to 4096, staying clear of the table numbers. If two
        // names both yield 5000, the second gets 5001, or 5002 when 5001 is taken too.
        while (Used.contains(N))
            N = N + 1 > 0x7FFF ? FirstOwnNumber : N + 1;
        Numbers[i] = N;
        Used.insert(N);
    }
    return Numbers;
}

} // namespace PrintNumbers
