/*
 * Answers layout fields that ask for a caption, text or symbol of the current medium by numeric
 * code. A request for a recording first passes the index check, then searches static tables of
 * text fields, fixed flags and optional flags; the remaining codes are handled by number ranges
 * and a switch. Captions, texts and symbols are looked up in the same tables, so one changed row
 * changes them together. The functions read the shared CurrentMedium at the moment of the call and
 * keep no copy of it.
 */
#include "datasources/MediumData.h"
#include "foundation/runtime/Basics.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/services/TDataID.h"

// Starts with AufnAnzahl 0, so every request for a recording is refused until a medium has been
// filled in.
TMediumData CurrentMedium;
quint8 DatenQuelle = dqDateien;
QString DatKassNr;

namespace {

const QString kLineBreak = QStringLiteral("\n\r");

// The codes whose texts may hold several lines: "|" becomes a line break
// for fields of several lines and a blank for one-line fields.
QString MultiLineRule(const QString& Text, bool MultiLine)
{
    return MultiLine ? PipesToLineBreaks(Text) : LineBreaksToSpaces(Text);
}

// Appends Line with a line break between lines, none at the end.
void AppendTextLine(QString& Text, const QString& Line)
{
    if (!Text.isEmpty())
        Text += kLineBreak;
    Text += Line;
}

QString OrDefault(const QString& Value, const QString& Default)
{
    return Value.isEmpty() ? Default : Value;
}

// The optional flags: text code, symbol code, and where the flag and its
// name live.
struct TOptionCode
{
    int Text, Symbol, Option; // Option: 0-6 picture, 7-13 sound, 14-17 extra
};

// Option runs through three arrays of TAufnInfo in turn, 7 + 7 + 4 = 18 places. A further row
// needs a place in one of these arrays, an entry in OptionNames and a symbol picture at 9 +
// Option.
constexpr TOptionCode kOptions[] = {
    {0xF217, 0xF218, 0},  {0xF219, 0xF21A, 1},  {0xF21B, 0xF21C, 2},  {0xF240, 0xF241, 3},  {0xF242, 0xF243, 4},
    {0xF244, 0xF245, 5},  {0xF246, 0xF247, 6},  {0xF227, 0xF228, 7},  {0xF229, 0xF22A, 8},  {0xF22B, 0xF22C, 9},
    {0xF250, 0xF251, 10}, {0xF252, 0xF253, 11}, {0xF254, 0xF255, 12}, {0xF256, 0xF257, 13}, {0xF260, 0xF261, 14},
    {0xF262, 0xF263, 15}, {0xF264, 0xF265, 16}, {0xF266, 0xF267, 17},
};

// Splits the running number over the three arrays: option 9 is TonOpt[2], option 15 is
// ExtraOpt[1]. The number is not checked here, so it must lie in 0 to 17, as the rows of kOptions
// do.
bool OptionFlag(const TAufnInfo& A, int Option)
{
    if (Option < 7)
        return A.BildOpt[size_t(Option)];
    if (Option < 14)
        return A.TonOpt[size_t(Option - 7)];
    return A.ExtraOpt[size_t(Option - 14)];
}

// A name list shorter than the option numbers gives an empty name, so a set flag without a name
// shows the caller's default.
QString OptionName(int Option)
{
    return Option >= 0 && Option < OptionNames.size() ? OptionNames[Option] : QString();
}

// The fixed flags: text code, symbol code, text, flag, index of the built-in
// symbol picture.
struct TFixedFlag
{
    int Text, Symbol;
    const char* Caption;
    // A pointer to member names the field without needing a record; a.*(f.Flag) then reads it from
    // the recording asked for.
    bool TAufnInfo::*Flag;
    // Must stay below 9, because the pictures of the optional flags begin there.
    int Picture;
};

const TFixedFlag kFixedFlags[] = {
    {0xF207, 0xF208, "LongPlay", &TAufnInfo::LongPlay, 6},
    {0xF211, 0xF212, "S/W", &TAufnInfo::SW, 1},
    {0xF213, 0xF214, "Teilw. S/W", &TAufnInfo::TeilwSW, 2},
    {0xF215, 0xF216, "Breitbild", &TAufnInfo::Breitbild, 0},
    {0xF221, 0xF222, "Stereo", &TAufnInfo::Stereo, 4},
    {0xF223, 0xF224, "Surround", &TAufnInfo::Surround, 5},
    {0xF225, 0xF226, "Zweikanal", &TAufnInfo::Zweikanal, 3},
    {0xF230, 0xF231, "Werbung", &TAufnInfo::Werbung, 8},
};

// Plain text fields: code, caption, field.
struct TTextField
{
    int Code;
    const char* Caption;
    QString TAufnInfo::*Field;
    bool MultiLine;
};

// Two codes may share one field: 0xF301 and 0xF302 both show Zusatz and differ only in their
// caption, as do 0xF303 and 0xF304 for Thema. With MultiLine false the stored text is passed on
// unchanged, whatever the asking field can show.
const TTextField kTextFields[] = {
    {0xF201, "Titel", &TAufnInfo::Titel, true},
    {0xF202, "Kategorie", &TAufnInfo::Kategorie, false},
    {0xF203, "Klassifizierung", &TAufnInfo::Klasse, true},
    {0xF205, "Zeit-Index", &TAufnInfo::TimeCode, false},
    {0xF206, "Länge", &TAufnInfo::Laenge, false},
    {0xF209, "Datum", &TAufnInfo::Datum, false},
    {0xF20A, "Sender", &TAufnInfo::Sender, false},
    {0xF20B, "Uhrzeit", &TAufnInfo::Uhrzeit, false},
    {0xF210, "Bild-Infos", &TAufnInfo::BildInfos, false},
    {0xF220, "Ton-Infos", &TAufnInfo::TonInfos, false},
    {0xF233, "Inhalt", &TAufnInfo::Inhalt, false},
    {0xF234, "Kommentar", &TAufnInfo::Kommentar, false},
    {0xF301, "Zusatz", &TAufnInfo::Zusatz, true},
    {0xF302, "Orig.-Titel", &TAufnInfo::Zusatz, true},
    {0xF303, "Thema", &TAufnInfo::Thema, false},
    {0xF304, "Genre", &TAufnInfo::Thema, false},
    {0xF305, "Land", &TAufnInfo::Land, false},
    {0xF306, "Jahr", &TAufnInfo::Jahr, false},
    {0xF307, "FilmLaenge", &TAufnInfo::FilmLaenge, false},
    {0xF308, "Fassung", &TAufnInfo::Fassung, false},
    {0xF309, "FSK", &TAufnInfo::FSK, false},
    {0xF30A, "Staffel", &TAufnInfo::Staffel, false},
    {0xF30B, "Folge-Nr.", &TAufnInfo::FolgeNr, false},
    {0xF311, "Regie", &TAufnInfo::Regie, false},
    {0xF312, "Musik", &TAufnInfo::Musik, false},
    {0xF313, "Darsteller", &TAufnInfo::Darsteller, false},
    {0xF314, "Stamm", &TAufnInfo::Stamm, false},
    {0xF315, "Gast", &TAufnInfo::Gast, false},
    {0xF316, "Moderation", &TAufnInfo::Moderation, false},
    {0xF317, "Komponist", &TAufnInfo::Komponist, false},
    {0xF318, "Interpret", &TAufnInfo::Interpret, false},
    {0xF319, "Autor", &TAufnInfo::Autor, false},
    {0xF335, "Darst. + Rolle", &TAufnInfo::DarstellerRolle, false},
    {0xF336, "Stamm + Rolle", &TAufnInfo::StammRolle, false},
    {0xF337, "Gast + Rolle", &TAufnInfo::GastRolle, false},
};

// The person list: one line "Prefix: names" for each field that is not empty.
QString PersonList(const TAufnInfo& A)
{
    // Holds pointers to the texts of the record, so nothing is copied. The order here is the order
    // of the lines in the list.
    const std::pair<const char*, const QString*> people[] = {
        {"Regie: ", &A.Regie},           {"Musik: ", &A.Musik},         {"Darsteller: ", &A.Darsteller},
        {"Stamm: ", &A.Stamm},           {"Gast: ", &A.Gast},           {"Moderation: ", &A.Moderation},
        {"Komponist: ", &A.Komponist},   {"Interpret: ", &A.Interpret}, {"Autor: ", &A.Autor},
    };
    QString list;
    for (const auto& [prefix, names] : people)
        if (!names->isEmpty())
            AppendTextLine(list, QString::fromUtf8(prefix) + *names);
    return list;
}

// The array size is a template parameter, so the same code serves the six person and the four
// keyword categories and captions and texts must have equal length. A category without text is
// left out even when it has a caption.
template <size_t N>
QString PairList(const std::array<QString, N>& Captions, const std::array<QString, N>& Texts)
{
    QString list;
    for (size_t i = 0; i < N; ++i)
        if (!Texts[i].isEmpty())
            AppendTextLine(list, Captions[i] + QStringLiteral(": ") + Texts[i]);
    return list;
}

// Both limits are needed: AufnAnzahl is a plain number that can be set to anything, while the
// array ends at MaxAufnahmen. With AufnAnzahl 20, index 15 passes and index 16 is refused.
bool ValidRecording(int Index)
{
    return Index >= 0 && Index < CurrentMedium.AufnAnzahl && Index < MaxAufnahmen;
}

} // namespace

void ClearAufnInfo(TAufnInfo& Info)
{
    // A fresh record brings the default of each member, so a field added to TAufnInfo is cleared
    // without a change here.
    Info = TAufnInfo();
}

QString JoinKassNr(const QString& Prefix, const QString& Separator, const QString& Digits)
{
    // The prefix is trimmed only for the test and is used as stored. "A", "-" and "0012" give
    // "A-0012"; a prefix of blanks gives "0012" without the separator.
    return Prefix.trimmed().isEmpty() ? Digits : Prefix + Separator + Digits;
}

QString GetKassInfoStr(int Code, bool MultiLine, const QString& Default)
{
    const TMediumData& m = CurrentMedium;
    QString value;
    switch (Code) {
    case 0xF101: value = JoinKassNr(m.KassPraefix, m.KassTrenner, m.KassZiffern); break;
    case 0xF102: value = m.KassZiffern; break;
    case 0xF103: value = m.KassPraefix; break;
    case 0xF104: value = MultiLineRule(m.KassTitel, MultiLine); break;
    case 0xF105: value = m.KassLaenge; break;
    case 0xF106: value = m.KassVideonorm; break;
    case 0xF107: value = m.KassStandort; break;
    case 0xF110: value = QStringLiteral("<? Daten-Quelle ?>"); break;
    // The message is not empty, so an unknown code shows it instead of Default. The code appears
    // in decimal: 0xF108 is shown as 61704.
    default: value = QStringLiteral("GetKassInfoStr: ??? ID = %1 ???").arg(Code); break;
    }
    return OrDefault(value, Default);
}

QString GetAufnInfoLabel(int Code, int Index)
{
    // The check comes before the search, so even captions that are the same for every recording
    // are empty for an invalid index.
    if (!ValidRecording(Index))
        return {};
    const TAufnInfo& a = CurrentMedium.AufnInfos[size_t(Index)];
    for (const TTextField& f : kTextFields)
        if (f.Code == Code)
            return QString::fromUtf8(f.Caption);
    // Flags get no label because GetAufnInfoStr already returns their caption as the value.
    for (const TFixedFlag& f : kFixedFlags)
        if (f.Text == Code)
            return {};
    for (const TOptionCode& o : kOptions)
        if (o.Text == Code)
            return {};
    // The range must match the array: 0xF321 reads entry 0 and 0xF326 entry 5, the last one.
    if (Code >= 0xF321 && Code <= 0xF326)
        return a.PersBez[size_t(Code - 0xF321)];
    if (Code >= 0xF331 && Code <= 0xF334)
        return a.StwBez[size_t(Code - 0xF331)];
    switch (Code) {
    case 0xF204: return QStringLiteral("Pos");
    case 0xF232: return QStringLiteral("Wertung");
    // The combined lists carry a caption in each of their lines, so they have no label of their
    // own.
    case 0xF310:
    case 0xF320:
    case 0xF330: return {};
    case 0xF340: return QStringLiteral("<? Daten-Quelle ?>");
    default: return QStringLiteral("GetAufnInfoLabel: ??? ID = %1 ???").arg(Code);
    }
}

QString GetAufnInfoStr(int Code, int Index, bool MultiLine, const QString& Default)
{
    if (!ValidRecording(Index))
        return Default;
    const TAufnInfo& a = CurrentMedium.AufnInfos[size_t(Index)];
    QString value;
    bool known = false;
    for (const TTextField& f : kTextFields)
        if (f.Code == Code) {
            value = f.MultiLine ? MultiLineRule(a.*(f.Field), MultiLine) : a.*(f.Field);
            known = true;
        }
    for (const TFixedFlag& f : kFixedFlags)
        if (f.Text == Code) {
            // A flag that is not set gives an empty text and therefore ends as Default.
            value = a.*(f.Flag) ? QString::fromUtf8(f.Caption) : QString();
            known = true;
        }
    for (const TOptionCode& o : kOptions)
        if (o.Text == Code) {
            value = OptionFlag(a, o.Option) ? OptionName(o.Option) : QString();
            known = true;
        }
    if (!known) {
        if (Code >= 0xF321 && Code <= 0xF326)
            value = a.PersText[size_t(Code - 0xF321)];
        else if (Code >= 0xF331 && Code <= 0xF334)
            value = a.StwText[size_t(Code - 0xF331)];
        else
            switch (Code) {
            // Index counts from 0, the position shown counts from 1.
            case 0xF204: value = QString::number(Index + 1); break;
            case 0xF232:
                // A value outside 1 to 3 counts as no rating and leads to Default.
                value = a.Wertung == 1 ? QStringLiteral("L")
                        : a.Wertung == 2 ? QStringLiteral("K")
                        : a.Wertung == 3 ? QStringLiteral("J")
                                         : QString();
                break;
            case 0xF310: value = PersonList(a); break;
            case 0xF320: value = PairList(a.PersBez, a.PersText); break;
            case 0xF330: value = PairList(a.StwBez, a.StwText); break;
            case 0xF340: value = QStringLiteral("<? Daten-Quelle ?>"); break;
            default: value = QStringLiteral("GetAufnInfoStr: ??? ID = %1 ???").arg(Code); break;
            }
    }
    return OrDefault(value, Default);
}

// The result tells whether the flag is set, while the picture is supplied for a known code in
// either case, so the caller decides how to show a flag that is off. Picture may be null when only
// the flag is wanted.
bool GetAufnahmeSymbol(int Code, int Index, QImage* Picture)
{
    // Cleared before the first return, so the caller never keeps the picture of an earlier
    // request.
    if (Picture)
        *Picture = QImage();
    if (!ValidRecording(Index))
        return false;
    const TAufnInfo& a = CurrentMedium.AufnInfos[size_t(Index)];
    const QList<QImage>& symbols = OptionSymbols();
    // A number beyond the symbol list leaves the picture empty; the flag is still returned.
    auto picture = [&](int i) {
        if (Picture && i >= 0 && i < symbols.size())
            *Picture = symbols[i];
    };
    for (const TFixedFlag& f : kFixedFlags)
        if (f.Symbol == Code) {
            picture(f.Picture);
            return a.*(f.Flag);
        }
    for (const TOptionCode& o : kOptions)
        if (o.Symbol == Code) {
            // The places 0 to 8 are left to the fixed flags. Option 0 uses picture 9 and option 17
            // picture 26, so the full set needs 27 pictures.
            picture(9 + o.Option);
            return OptionFlag(a, o.Option);
        }
    return false;
}
