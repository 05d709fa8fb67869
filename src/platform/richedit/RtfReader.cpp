#include "platform/richedit/RtfReader.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/GPTypes.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

// The control words the reader knows, with their codes.
enum TRtfWord : int
{
    kwNone = 0, kwRtf, kwAnsi, kwAnsicpg, kwDeff, kwDeflang, kwFonttbl, kwF, kwFnil, kwFcharset, kwColortbl,
    kwRed, kwGreen, kwBlue, kwViewkind, kwUc, kwLine, kwPar, kwPard, kwLang, kwFs, kwPlain, kwCf, kwB, kwI, kwUl,
    kwUld, kwUlnone, kwSuper, kwSub, kwNosupersub, kwStrike, kwHighlight, kwQl, kwQr, kwQc, kwQj, kwPntext,
    kwPnlvlblt, kwPnlvlbody, kwFi, kwLi, kwRi, kwTab, kwTx, kwTqr, kwTqc, kwTqdec, kwTb, kwTldot, kwTlhyph, kwTlul,
    kwTlth, kwTleq, kwBullet, kwLquote, kwRquote, kwLdblquote, kwRdblquote, kwEmdash, kwEndash, kwU, kwListtext, kwSkipDestination, kwBin,
    kwPn, kwPnf, kwPntxtb, kwPntxta, kwPnstart, kwPndec, kwPnucltr, kwPnlcltr, kwPnucrm, kwPnlcrm,
    kwCell, kwRow, kwNestcell, kwNestrow, kwTrowd, kwCellx, kwTrgaph, kwIntbl, kwItap, kwFootnote, kwChftn,
    kwRtlpar, kwLtrpar,
};

struct TKeyword
{
    const char* Word;
    TRtfWord Code;
};

constexpr TKeyword kKeywords[] = {
    {"rtf", kwRtf}, {"ansi", kwAnsi}, {"ansicpg", kwAnsicpg}, {"deff", kwDeff}, {"deflang", kwDeflang},
    {"fonttbl", kwFonttbl}, {"f", kwF}, {"fnil", kwFnil}, {"fcharset", kwFcharset}, {"colortbl", kwColortbl},
    {"red", kwRed}, {"green", kwGreen}, {"blue", kwBlue}, {"viewkind", kwViewkind}, {"uc", kwUc},
    {"line", kwLine}, {"par", kwPar}, {"pard", kwPard}, {"lang", kwLang}, {"fs", kwFs}, {"plain", kwPlain},
    {"cf", kwCf}, {"b", kwB}, {"i", kwI}, {"ul", kwUl}, {"uld", kwUld}, {"ulnone", kwUlnone},
    {"super", kwSuper}, {"sub", kwSub}, {"nosupersub", kwNosupersub}, {"strike", kwStrike},
    {"highlight", kwHighlight}, {"ql", kwQl}, {"qr", kwQr}, {"qc", kwQc}, {"qj", kwQj}, {"pntext", kwPntext},
    {"pnlvlblt", kwPnlvlblt}, {"pnlvlbody", kwPnlvlbody}, {"fi", kwFi}, {"li", kwLi}, {"ri", kwRi},
    {"tab", kwTab}, {"tx", kwTx}, {"tqr", kwTqr}, {"tqc", kwTqc}, {"tqdec", kwTqdec}, {"tb", kwTb},
    {"tldot", kwTldot}, {"tlhyph", kwTlhyph}, {"tlul", kwTlul}, {"tlth", kwTlth}, {"tleq", kwTleq},
    {"bullet", kwBullet}, {"lquote", kwLquote}, {"rquote", kwRquote}, {"ldblquote", kwLdblquote},
    {"rdblquote", kwRdblquote}, {"emdash", kwEmdash}, {"endash", kwEndash}, {"u", kwU},
    {"listtext", kwListtext}, {"bin", kwBin}, {"pn", kwPn}, {"pnf", kwPnf}, {"pntxtb", kwPntxtb},
    {"pntxta", kwPntxta}, {"pnstart", kwPnstart}, {"pndec", kwPndec}, {"pnucltr", kwPnucltr},
    {"pnlcltr", kwPnlcltr}, {"pnucrm", kwPnucrm}, {"pnlcrm", kwPnlcrm},
    // the paragraph's reading direction
    {"rtlpar", kwRtlpar}, {"ltrpar", kwLtrpar},
    // tables: a cell ends with "\cell" and a row with "\row" (nested
    // tables: "\nestcell", "\nestrow"); a row's definition starts with
    // "\trowd" and gives the right end of each cell with "\cellx"
    {"cell", kwCell}, {"row", kwRow}, {"nestcell", kwNestcell}, {"nestrow", kwNestrow}, {"trowd", kwTrowd},
    {"cellx", kwCellx}, {"trgaph", kwTrgaph},
    // a paragraph in a table ("\intbl"; "\itapN" its table's depth)
    {"intbl", kwIntbl}, {"itap", kwItap},
    // a footnote's text and the mark of its number
    {"footnote", kwFootnote}, {"chftn", kwChftn},
    // destinations whose text is no part of the document, even where a
    // writer leaves out the "\*"
    {"stylesheet", kwSkipDestination}, {"info", kwSkipDestination}, {"header", kwSkipDestination},
    {"headerl", kwSkipDestination}, {"headerr", kwSkipDestination}, {"headerf", kwSkipDestination},
    {"footer", kwSkipDestination}, {"footerl", kwSkipDestination}, {"footerr", kwSkipDestination},
    {"footerf", kwSkipDestination}, {"pict", kwSkipDestination}, {"nonshppict", kwSkipDestination},
    {"object", kwSkipDestination}, {"revtbl", kwSkipDestination},
    // what a writer gives readers without nested tables
    {"nonesttables", kwSkipDestination},
};

TRtfWord LookUp(const QString& Word)
{
    for (const TKeyword& k : kKeywords)
        if (Word == QLatin1String(k.Word))
            return k.Code;
    return kwNone;
}

constexpr int kMaxWordLength = 32;
constexpr qint32 kNoNumber = -1;

int HexValue(QChar C)
{
    const char16_t u = C.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The paragraph numbering ("\pn"): a bullet level's bullet, or a numbered
// level's kind of number with the texts before and after it, and the font
// of either. It stays with the paragraphs that follow until "\pard" (the
// end of its own group does not end it).
struct TPnNumbering
{
    enum TKind : quint8 { pnNone, pnBullet, pnDecimal, pnUpperLetter, pnLowerLetter, pnUpperRoman, pnLowerRoman };
    quint8 Kind = pnNone;
    QString Before, After; // a bullet level's bullet is its text before
    qint32 Font = 0;
    qint32 Start = 1;

    bool Numbered() const { return Kind >= pnDecimal; }
    // Whether a list goes on with the numbers of the other.
    bool SameList(const TPnNumbering& Other) const
    {
        return Kind == Other.Kind && Before == Other.Before && After == Other.After && Font == Other.Font;
    }
};

// The number N as a numbering of kind Kind writes it: digits, letters (A to
// Z, then AA) or Roman numerals (digits beyond 3999).
QString PnNumberText(quint8 Kind, qint32 N)
{
    switch (Kind) {
    case TPnNumbering::pnUpperLetter:
    case TPnNumbering::pnLowerLetter: {
        if (N < 1)
            break;
        const char16_t a = Kind == TPnNumbering::pnUpperLetter ? u'A' : u'a';
        // the letter of N repeated for every round through the alphabet
        const int repeats = std::min((N - 1) / 26 + 1, 16);
        return QString(repeats, QChar(char16_t(a + (N - 1) % 26)));
    }
    case TPnNumbering::pnUpperRoman:
    case TPnNumbering::pnLowerRoman: {
        if (N < 1 || N > 3999)
            break;
        static const std::pair<int, const char*> numerals[] = {
            {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
            {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},   {4, "IV"},   {1, "I"}};
        QString text;
        for (const auto& [value, numeral] : numerals)
            for (; N >= value; N -= value)
                text += QLatin1String(numeral);
        return Kind == TPnNumbering::pnLowerRoman ? text.toLower() : text;
    }
    default: break;
    }
    return QString::number(N);
}

// The formats a group restores when it closes: the character format, the
// paragraph format and the count of fallback characters after "\u".
struct TGroupState
{
    qint32 FontIndex;
    float Size;
    qint32 ColorIndex, HighlightIndex;
    quint8 Flags;
    quint8 Alignment;
    bool RightToLeft;
    qint32 FirstIndent, LeftIndent, RightIndent;
    TRtfTabStops TabStops;
    int Uc;
};

// The character of "\uN": N is a signed 16-bit number (or its unsigned
// form). A "\u" without a number, a number outside both ranges and the
// two non-characters U+FFFE and U+FFFF stand for nothing.
QChar UnicodeChar(qint32 N, bool HasNumber)
{
    if (!HasNumber || N < -32768 || N > 65535)
        return QChar();
    const char16_t c = char16_t(quint32(N) & 0xFFFF);
    return c >= 0xFFFE ? QChar() : QChar(c);
}

// The German texts of the reader's limits.
[[noreturn]] void TooLarge(const QString& Message)
{
    throw ERtfTooLarge(Message);
}

class TRtfParser
{
public:
    explicit TRtfParser(const QString& Text) : S(Text)
    {
        // at most one run per character and one paragraph per "\par": room
        // that is never written to costs no memory
        const qsizetype n = std::min(S.size(), RtfMaxTextLength);
        Doc.Paragraphs.Reserve(n, std::min(RtfMaxRuns, size_t(n)) + 1, std::min(RtfMaxParagraphs, size_t(n / 4)) + 1);
        Doc.Paragraphs.OpenParagraph();
    }

    TRtfDocument Parse()
    {
        if (S.size() > RtfMaxTextLength)
            TooLarge(QStringLiteral("Der formatierte Text ist zu groß (höchstens %1 MB).")
                         .arg(RtfMaxTextLength / (1024 * 1024)));
        const qsizetype open = S.indexOf(QLatin1Char('{'));
        if (open < 0) {
            CloseParagraph();
            return std::move(Doc);
        }
        Pos = open + 1;
        Next();
        ParseGroup(1);
        AddFootnotes();
        FlushRun(); // the text of a last paragraph without \par is kept
        if (ParaHasRun)
            ApplyPn();
        CloseParagraph();
        return std::move(Doc);
    }

private:
    // The next character of the source; \'hh is the character of that
    // Windows-1252 byte (Literal). Only the end of the source ends reading:
    // an escaped zero byte is a character like any other.
    void Next()
    {
        CurStart = Pos;
        if (Pos >= S.size()) {
            End = true;
            Cur = QChar();
            Literal = false;
            return;
        }
        const QChar c = S[Pos++];
        if (c == QLatin1Char('\\') && Pos + 2 < S.size() && S[Pos] == QLatin1Char('\'')
            && HexValue(S[Pos + 1]) >= 0 && HexValue(S[Pos + 2]) >= 0) {
            const char byte = char(HexValue(S[Pos + 1]) * 16 + HexValue(S[Pos + 2]));
            Cur = DecodeCp1252(QByteArrayView(&byte, 1)).at(0);
            Literal = true;
            Pos += 3;
            return;
        }
        Cur = c;
        Literal = false;
    }

    bool Is(char C) const { return !End && !Literal && Cur == QLatin1Char(C); }
    // The letters of a control word: word processors write some words with
    // capitals ("\trftsWidth1"), which end no word.
    static bool Letter(QChar C) { return (C.unicode() >= 'a' && C.unicode() <= 'z') || (C.unicode() >= 'A' && C.unicode() <= 'Z'); }
    bool IsLetter() const { return !End && !Literal && Letter(Cur); }
    bool IsDigit() const { return !End && !Literal && Cur.unicode() >= '0' && Cur.unicode() <= '9'; }
    // Raw line breaks and tabs end a control word or its number and are
    // skipped between tokens (in the text itself a raw tab is a tab).
    bool IsBreak() const { return Is('\r') || Is('\n') || Is('\t'); }
    // At a backslash: whether a control word follows (else a control symbol).
    bool WordFollows() const
    {
        return Pos < S.size() && Letter(S[Pos]);
    }
    // At a backslash before a control symbol: the symbol, consumed.
    QChar TakeSymbol()
    {
        const QChar symbol = Pos < S.size() ? S[Pos++] : QChar();
        Next();
        return symbol;
    }

    // After the backslash: the control word and its number (kNoNumber when
    // it has none, limited to the 32-bit range).
    TRtfWord ReadKeyword(qint32& Number, bool& HasNumber)
    {
        QString word;
        while (IsLetter()) {
            if (word.size() < kMaxWordLength)
                word += Cur;
            Next();
        }
        HasNumber = false;
        Number = kNoNumber;
        bool negative = false;
        if (Is('-')) {
            negative = true;
            Next();
        }
        if (IsDigit()) {
            qint64 value = 0;
            while (IsDigit()) {
                value = std::min<qint64>(value * 10 + (Cur.unicode() - '0'), qint64(std::numeric_limits<qint32>::max()));
                Next();
            }
            Number = qint32(negative ? -value : value);
            HasNumber = true;
        }
        const TRtfWord w = LookUp(word);
        // a space after the word belongs to it
        if (Is(' '))
            Next();
        if (w == kwBin && HasNumber && Number > 0) {
            // binary data: skipped by its length
            Pos = std::min<qsizetype>(S.size(), CurStart + Number);
            Next();
        }
        return w;
    }

    // The control word at the read position, read with its number; kwNone
    // (and nothing read) when no control word stands there.
    TRtfWord WordHere()
    {
        if (!Is('\\') || !WordFollows())
            return kwNone;
        Next();
        qint32 n;
        bool has;
        return ReadKeyword(n, has);
    }

    // After "\uN": the fallback characters of the current "\ucN" are skipped;
    // an escaped byte or a control word counts as one, a brace ends them.
    void SkipFallback()
    {
        for (int k = 0; k < Uc && !End;) {
            if (IsBreak()) {
                Next();
                continue;
            }
            if (Is('{') || Is('}'))
                return;
            if (Is('\\') && WordFollows()) {
                Next();
                qint32 n;
                bool has;
                ReadKeyword(n, has);
            } else if (Is('\\')) {
                TakeSymbol();
            } else {
                Next();
            }
            ++k;
        }
    }

    // The character a control word stands for, when it stands for one.
    static QChar SpecialChar(TRtfWord W)
    {
        switch (W) {
        case kwBullet: return QChar(0x2022);
        case kwLquote: return QChar(0x2018);
        case kwRquote: return QChar(0x2019);
        case kwLdblquote: return QChar(0x201C);
        case kwRdblquote: return QChar(0x201D);
        case kwEmdash: return QChar(0x2014);
        case kwEndash: return QChar(0x2013);
        default: return QChar();
        }
    }

    // The text of a control symbol: escaped braces and backslash, "\~" a
    // non-breaking space, "\-" an optional hyphen, "\_" a hyphen.
    static QChar SymbolChar(QChar Symbol)
    {
        switch (Symbol.unicode()) {
        case '\\':
        case '{':
        case '}': return Symbol;
        case '~': return QChar(0xA0);
        case '-': return QChar(0xAD);
        case '_': return QLatin1Char('-');
        default: return QChar();
        }
    }

    // The format of the paragraph being read and of the text being read.
    TRtfParaFormat& Para() { return CurPara; }
    TRtfCharFormat& Run() { return CurFormat; }

    // The pending text becomes a run of the current format (or joins the run
    // before, when that has the same format); the text that follows is
    // pending again. A tab or a line break (Join false) stays a run of its
    // own.
    void FlushRun(bool Join = true)
    {
        if (Doc.Paragraphs.PendingLength() == 0)
            return;
        if (++RunCount > RtfMaxRuns)
            TooLarge(QStringLiteral("Der formatierte Text hat zu viele Formatwechsel (höchstens %1).")
                         .arg(Thousands(RtfMaxRuns)));
        Doc.Paragraphs.AddRun(CurFormat, Join);
        ParaHasRun = true;
    }

    // The paragraph being read takes its format; one without text keeps the
    // current format in an empty run (its line takes the height of it).
    void CloseParagraph()
    {
        if (!ParaHasRun)
            Doc.Paragraphs.AddRun(CurFormat, false);
        Doc.Paragraphs.SetParagraphFormat(CurPara);
    }

    // A count with dots between thousands, as German texts write it.
    static QString Thousands(size_t N)
    {
        QString digits = QString::number(N);
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, QLatin1Char('.'));
        return digits;
    }

    void SpecialRun(QChar C)
    {
        if (CellLines > 0)
            StartCellLines();
        FlushRun();
        Doc.Paragraphs.AddText(C);
        FlushRun(false);
    }

    void AddText(QChar C)
    {
        if (C.isNull())
            return;
        if (CellLines > 0)
            StartCellLines();
        Doc.Paragraphs.AddText(C);
    }

    // Skips to the end of the group whose opening brace was read.
    void SkipGroup()
    {
        int depth = 1;
        while (!End && depth > 0) {
            if (Is('\\')) {
                if (WordFollows()) {
                    Next();
                    qint32 n;
                    bool has;
                    ReadKeyword(n, has); // "\binN" skips its data
                } else {
                    TakeSymbol(); // an escaped brace does not count
                }
                continue;
            }
            if (Is('{'))
                ++depth;
            else if (Is('}'))
                --depth;
            Next();
        }
    }

    void ParseFontTable()
    {
        while (!End) {
            if (Is('}'))
                return; // the table's group ends with its own "}"
            if (Is('{')) {
                Next();
                ParseFontEntry(true);
            } else if (Is('\\') || Is(' ')) {
                ParseFontEntry(false); // an entry without braces
            } else {
                Next();
            }
        }
    }

    // Text up to the group's closing brace (which is left to the caller):
    // escaped characters, "\uN" with its fallback, control symbols and the
    // characters of words such as "\bullet"; nested groups are skipped and
    // every other control word goes to OnWord. With AtSemicolon the text
    // ends at a ";", which ends the reading too unless ToBrace. The spaces
    // around the text are no part of it.
    template <typename TOnWord>
    QString ReadText(TOnWord&& OnWord, bool AtSemicolon, bool ToBrace)
    {
        QString text;
        bool done = false;
        auto add = [&](QChar C) {
            if (!done && !C.isNull())
                text += C;
        };
        while (!End && !Is('}')) {
            if (Literal) {
                add(Cur);
                Next();
            } else if (IsBreak()) {
                Next();
            } else if (Is('{')) {
                Next();
                SkipGroup();
            } else if (Is('\\') && !WordFollows()) {
                add(SymbolChar(TakeSymbol()));
            } else if (Is('\\')) {
                Next();
                qint32 n;
                bool has;
                const TRtfWord w = ReadKeyword(n, has);
                if (w == kwU) {
                    add(UnicodeChar(n, has));
                    if (has)
                        SkipFallback();
                } else if (!SpecialChar(w).isNull()) {
                    add(SpecialChar(w));
                } else {
                    OnWord(w, n, has);
                }
            } else if (AtSemicolon && Is(';')) {
                Next();
                done = true;
                if (!ToBrace)
                    break;
            } else {
                add(Cur);
                Next();
            }
        }
        return text.trimmed();
    }

    // One entry: the keywords before the name (wherever spaces stand between
    // them) give its number, the name runs up to ";" with its escapes read
    // as characters; groups inside (an alternative name) are skipped. A
    // braced entry ends at its "}".
    void ParseFontEntry(bool Braced)
    {
        qint32 id = kNoNumber;
        const QString name = ReadText(
            [&](TRtfWord W, qint32 N, bool Has) {
                if (W == kwF && Has && id == kNoNumber)
                    id = N;
            },
            true, Braced);
        if (Braced && Is('}'))
            Next();
        if (Doc.FontTable.size() >= RtfMaxFonts)
            TooLarge(QStringLiteral("Die Schrifttabelle des formatierten Textes ist zu groß (höchstens %1 Schriften).")
                         .arg(Thousands(size_t(RtfMaxFonts))));
        if (id != kNoNumber && !FontIds.contains(id))
            FontIds.insert(id, int(Doc.FontTable.size()));
        Doc.FontTable << name;
    }

    // The table position of font number N.
    qint32 FontPosition(qint32 N) const { return FontIds.value(N, std::max(0, N)); }

    void ParseColorTable()
    {
        int red = 0, green = 0, blue = 0;
        while (!End) {
            if (Is('}'))
                return; // the table's group ends with its own "}"
            if (Is(';')) {
                if (Doc.ColorTable.size() >= RtfMaxColors)
                    TooLarge(QStringLiteral("Die Farbtabelle des formatierten Textes ist zu groß (höchstens %1 Farben).")
                                 .arg(Thousands(RtfMaxColors)));
                Doc.ColorTable.push_back(0xFF000000u | ARGB(red) << 16 | ARGB(green) << 8 | ARGB(blue));
                red = green = blue = 0;
                Next();
                continue;
            }
            if (Is('\\') && WordFollows()) {
                Next();
                qint32 n;
                bool has;
                const TRtfWord w = ReadKeyword(n, has);
                const int v = std::clamp(has ? n : 0, 0, 255);
                if (w == kwRed)
                    red = v;
                else if (w == kwGreen)
                    green = v;
                else if (w == kwBlue)
                    blue = v;
                continue;
            }
            Next();
        }
    }

    // The text of a list item's number or bullet, with its font. A list
    // text without a character (only its tab) leaves the item to the
    // numbering.
    void ParseBulletText()
    {
        qint32 font = Para().BulletFont;
        const QString text = ReadText(
            [&](TRtfWord W, qint32 N, bool Has) {
                if (W == kwF && Has)
                    font = FontPosition(N);
            },
            false, false);
        if (text.isEmpty())
            return;
        Para().BulletText = text;
        Para().BulletFont = font;
    }

    // The paragraph numbering "{\*\pn ...}" after its word: a bullet level
    // ("\pnlvlblt") takes the text of "{\pntxtb ...}" as its bullet, a
    // numbered level ("\pnlvlbody" or "\pnlvlN" with "\pndec", letters or
    // Roman numerals) numbers its paragraphs from "\pnstart" with the texts
    // of "\pntxtb" and "\pntxta" around the number; both in the font of
    // "\pnf". Reads to the end of the group, its brace included.
    void ParsePn()
    {
        TPnNumbering pn;
        bool bullet = false;
        quint8 kind = TPnNumbering::pnNone;
        while (!End && !Is('}')) {
            if (Is('{')) {
                Next();
                const TRtfWord w = WordHere();
                if (w == kwPntxtb || w == kwPntxta) {
                    (w == kwPntxtb ? pn.Before : pn.After) = ReadText([](TRtfWord, qint32, bool) {}, false, false);
                    if (Is('}'))
                        Next();
                    continue;
                }
                SkipGroup();
            } else if (Is('\\') && WordFollows()) {
                Next();
                qint32 n;
                bool has;
                switch (ReadKeyword(n, has)) {
                case kwPnlvlblt: bullet = true; break;
                case kwPnf: pn.Font = has ? FontPosition(n) : 0; break;
                case kwPnstart: pn.Start = has ? n : 1; break;
                case kwPndec: kind = TPnNumbering::pnDecimal; break;
                case kwPnucltr: kind = TPnNumbering::pnUpperLetter; break;
                case kwPnlcltr: kind = TPnNumbering::pnLowerLetter; break;
                case kwPnucrm: kind = TPnNumbering::pnUpperRoman; break;
                case kwPnlcrm: kind = TPnNumbering::pnLowerRoman; break;
                default: break;
                }
            } else if (Is('\\')) {
                TakeSymbol();
            } else {
                Next();
            }
        }
        if (Is('}'))
            Next();
        pn.Kind = bullet ? quint8(pn.Before.isEmpty() ? TPnNumbering::pnNone : TPnNumbering::pnBullet) : kind;
        Pn = pn;
    }

    // When a paragraph ends, the numbering in effect gives it its number or
    // bullet, unless it has a list text of its own. A number goes on from
    // the paragraph before when that one was an item of the same list, else
    // it starts at the numbering's start.
    void ApplyPn()
    {
        TRtfParaFormat& p = Para();
        const size_t index = Doc.Paragraphs.size() - 1;
        if (Pn.Kind == TPnNumbering::pnNone)
            return;
        if (!Pn.Numbered()) {
            if (p.BulletText.isEmpty()) {
                p.BulletText = Pn.Before;
                p.BulletFont = Pn.Font;
            }
            return;
        }
        const bool goesOn = LastNumberedPara + 1 == index && LastNumbering.SameList(Pn);
        const qint32 number = goesOn ? (LastNumber < std::numeric_limits<qint32>::max() ? LastNumber + 1 : LastNumber)
                                     : Pn.Start;
        if (p.BulletText.isEmpty()) {
            p.BulletText = Pn.Before + PnNumberText(Pn.Kind, number) + Pn.After;
            p.BulletFont = Pn.Font;
        }
        LastNumbering = Pn;
        LastNumber = number;
        LastNumberedPara = index;
    }

    TGroupState SaveState()
    {
        const TRtfCharFormat& r = Run();
        const TRtfParaFormat& p = Para();
        return {r.FontIndex,  r.Size,         r.ColorIndex,  r.HighlightIndex, r.Flags, p.Alignment, p.RightToLeft,
                p.FirstIndent, p.LeftIndent, p.RightIndent, p.TabStops,        Uc};
    }

    void RestoreState(const TGroupState& Saved)
    {
        TRtfCharFormat& now = Run();
        now.FontIndex = Saved.FontIndex;
        now.Size = Saved.Size;
        now.ColorIndex = Saved.ColorIndex;
        now.HighlightIndex = Saved.HighlightIndex;
        now.Flags = Saved.Flags;
        TRtfParaFormat& p = Para();
        p.Alignment = Saved.Alignment;
        p.RightToLeft = Saved.RightToLeft;
        p.FirstIndent = Saved.FirstIndent;
        p.LeftIndent = Saved.LeftIndent;
        p.RightIndent = Saved.RightIndent;
        p.TabStops = Saved.TabStops;
        Uc = Saved.Uc;
    }

    void ParseGroup(int Depth)
    {
        while (!End) {
            if (Literal) {
                AddText(Cur);
                Next();
                continue;
            }
            if (Is('\t')) {
                // a raw tab in the text stands for "\tab", so that columns
                // written with raw tabs stay apart
                Next();
                SpecialRun(QLatin1Char('\t'));
                continue;
            }
            if (IsBreak()) {
                Next();
                continue;
            }
            const QChar c = Cur;
            if (c == QLatin1Char('{')) {
                Next();
                if (Depth >= RtfMaxGroupDepth)
                    TooLarge(QStringLiteral("Der formatierte Text ist zu tief verschachtelt (höchstens %1 Gruppen).")
                                 .arg(Thousands(size_t(RtfMaxGroupDepth))));
                const TGroupState saved = SaveState();
                ParseGroup(Depth + 1);
                // a group's formats end with it
                FlushRun();
                RestoreState(saved);
                continue;
            }
            if (c == QLatin1Char('}')) {
                Next();
                return;
            }
            if (c == QLatin1Char('\\')) {
                if (WordFollows()) {
                    Next();
                    if (Keyword())
                        return;
                    continue;
                }
                const QChar symbol = TakeSymbol();
                if (symbol == QLatin1Char('*')) {
                    // a destination this reader does not know, but for the
                    // paragraph numbering, whose bullet it reads
                    FlushRun();
                    const TRtfWord word = WordHere();
                    if (word == kwPn) {
                        ParsePn();
                        return;
                    }
                    if (word == kwFootnote) {
                        Footnote();
                        return;
                    }
                    SkipGroup();
                    return;
                }
                if (symbol == QLatin1Char('\n') || symbol == QLatin1Char('\r'))
                    ParagraphEnd(); // an escaped line end is a paragraph end
                else
                    AddText(SymbolChar(symbol));
                continue;
            }
            AddText(c);
            Next();
        }
    }

    void NewParagraph()
    {
        FlushRun();
        DropTrailingCellTabs();
        if (Doc.Paragraphs.size() >= RtfMaxParagraphs)
            TooLarge(QStringLiteral("Der formatierte Text hat zu viele Absätze (höchstens %1).")
                         .arg(Thousands(RtfMaxParagraphs)));
        ApplyPn();
        CloseParagraph();
        TRtfParaFormat next;
        next.Alignment = CurPara.Alignment;
        next.RightToLeft = CurPara.RightToLeft;
        next.FirstIndent = CurPara.FirstIndent;
        next.LeftIndent = CurPara.LeftIndent;
        next.RightIndent = CurPara.RightIndent;
        next.TabStops = CurPara.TabStops;
        CurPara = std::move(next);
        Doc.Paragraphs.OpenParagraph();
        ParaHasRun = false;
    }

    // The tab stops where the cells of the current row begin: the right end
    // of each cell but the last, with the room the row keeps between cells.
    const TRtfTabStops& CellStops()
    {
        if (RowStops.empty() && RowCells.size() > 1) {
            std::vector<TRtfTabStop> stops;
            for (size_t i = 0; i + 1 < RowCells.size(); ++i)
                stops.push_back({qint32(std::min<qint64>(qint64(RowCells[i]) + RowGap, std::numeric_limits<qint32>::max())), 0, 0});
            RowStops = TRtfTabStops(std::move(stops));
        }
        return RowStops;
    }

    // A row of a table is one paragraph whose cells stand apart as columns:
    // the end of a cell is a tab (the row's cells begin at the tab stops of
    // its cell positions), the end of a row ends the paragraph. The cell
    // positions of a nested table stand in a group that is skipped, so its
    // rows keep the default stops.
    void EndCell(bool Outer)
    {
        // a paragraph end that closes the cell's text starts no line, and
        // the last cell of a nested row in it needs no tab after it
        CellLines = 0;
        TRtfParagraphs& paras = Doc.Paragraphs;
        if (Outer && NestedCellTab && paras.PendingLength() == 0 && *NestedCellTab + 1 == paras.RunCount() &&
            !CellTabs.empty() && CellTabs.back() == *NestedCellTab) {
            paras.DropLastRun();
            CellTabs.pop_back();
        }
        NestedCellTab.reset();
        if (Outer && RowCells.size() > 1)
            Para().TabStops = CellStops();
        SpecialRun(QLatin1Char('\t'));
        CellTabs.push_back(Doc.Paragraphs.RunCount() - 1);
        if (!Outer)
            NestedCellTab = CellTabs.back();
        if (Outer) {
            RowOpen = true;
            CellsInRow = std::min(CellsInRow + 1, RtfMaxTabStops);
        }
    }

    void EndRow(bool Outer)
    {
        CellLines = 0;
        if (!Outer && InRow()) {
            // a nested row is a line of the outer cell
            ParagraphEnd();
            return;
        }
        if (Outer && RowCells.size() > 1)
            Para().TabStops = CellStops();
        RowOpen = false;
        CellsInRow = 0;
        InTable = false;
        NewParagraph();
    }

    // Within a row of a table the row is the paragraph: a paragraph end in
    // a cell (as word processors write every cell's text, "\pard\intbl ...
    // \par\cell") goes on in a new line of the row, in the cell's column.
    // Whether the line comes is known when text follows: the end of the
    // cell's last paragraph starts none.
    bool InRow() const { return RowOpen || (InTable && TableDepth <= 1); }

    void ParagraphEnd()
    {
        if (InRow())
            CellLines = std::min<size_t>(CellLines + 1, RtfMaxParagraphs);
        else
            NewParagraph();
    }

    void StartCellLines()
    {
        const size_t lines = CellLines;
        CellLines = 0;
        for (size_t line = 0; line < lines; ++line) {
            SpecialRun(QLatin1Char('\n'));
            for (size_t i = 0; i < CellsInRow; ++i)
                SpecialRun(QLatin1Char('\t'));
        }
    }

    // A footnote's text is kept for the end of the document, where it
    // follows the text in paragraphs of its own after its number; the
    // footnote's mark in the text shows the number. A footnote within a
    // footnote is no part of the text.
    void Footnote()
    {
        if (!InFootnote && Footnotes.size() < RtfMaxParagraphs)
            Footnotes.push_back(CurStart);
        SkipGroup();
    }

    void AddFootnotes()
    {
        if (Footnotes.empty())
            return;
        const std::vector<qsizetype> starts = std::move(Footnotes);
        Footnotes.clear();
        InFootnote = true;
        RowOpen = InTable = false;
        CellLines = 0;
        CellsInRow = 0;
        for (size_t i = 0; i < starts.size(); ++i) {
            FlushRun();
            if (ParaHasRun)
                NewParagraph();
            CurFormat = TRtfCharFormat();
            CurPara = TRtfParaFormat();
            Pn = {};
            FootnoteNumber = qint32(std::min<size_t>(i + 1, size_t(std::numeric_limits<qint32>::max())));
            End = false;
            Literal = false;
            Pos = starts[i];
            Next();
            ParseGroup(2);
            FlushRun();
            CellLines = 0;
        }
    }

    void FootnoteMark()
    {
        const qint32 number = InFootnote ? FootnoteNumber : qint32(std::min<size_t>(Footnotes.size() + 1, 1u << 30));
        for (const QChar c : QString::number(number))
            AddText(c);
    }

    // The cells that end a paragraph (the last cells of a row, empty ones
    // after it) need no tab after them.
    void DropTrailingCellTabs()
    {
        TRtfParagraphs& paras = Doc.Paragraphs;
        const size_t first = paras.FirstRun(paras.size() - 1);
        while (!CellTabs.empty() && paras.PendingLength() == 0 && paras.RunCount() > first
               && CellTabs.back() + 1 == paras.RunCount()) {
            paras.DropLastRun();
            CellTabs.pop_back();
        }
        CellTabs.clear();
        ParaHasRun = paras.RunCount() > first;
    }

    // A control word; true when it was a destination that was skipped with
    // the rest of its group.
    bool Keyword()
    {
        qint32 n;
        bool has;
        const TRtfWord w = ReadKeyword(n, has);
        if (w == kwU) {
            // a "\u" without a number has no fallback characters either
            AddText(UnicodeChar(n, has));
            if (has)
                SkipFallback();
            return false;
        }
        if (const QChar special = SpecialChar(w); !special.isNull()) {
            AddText(special);
            return false;
        }
        FlushRun();
        if (w == kwSkipDestination) {
            SkipGroup();
            return true;
        }
        if (w == kwPn) {
            ParsePn(); // written without "\*" by older programs
            return true;
        }
        if (w == kwFootnote) {
            Footnote();
            return true;
        }
        TRtfCharFormat& r = Run();
        TRtfParaFormat& p = Para();
        const bool on = !has || n != 0;
        switch (w) {
        case kwFonttbl: ParseFontTable(); break;
        case kwColortbl: ParseColorTable(); break;
        case kwF: r.FontIndex = has ? FontPosition(n) : 0; break;
        case kwUc: Uc = has ? std::clamp(n, 0, 16) : 1; break;
        case kwLine: SpecialRun(QLatin1Char('\n')); break;
        case kwTab: SpecialRun(QLatin1Char('\t')); break;
        case kwPar: ParagraphEnd(); break;
        case kwIntbl: InTable = true; break;
        case kwItap: TableDepth = has ? n : 1; break;
        case kwChftn: FootnoteMark(); break;
        case kwPard:
            InTable = false;
            TableDepth = 1;
            r.Flags = 0;
            p.Alignment = 0;
            p.RightToLeft = false;
            p.FirstIndent = p.LeftIndent = p.RightIndent = 0;
            p.TabStops.clear();
            Pn = {};
            break;
        case kwFs: r.Size = has ? std::clamp(n, 1, 3276) / 2.0f : 12.0f; break;
        case kwPlain: r.Flags = 0; break;
        case kwCf: r.ColorIndex = has ? n : 0; break;
        case kwB: r.Flags = on ? (r.Flags | rfBold) : (r.Flags & ~rfBold); break;
        case kwI: r.Flags = on ? (r.Flags | rfItalic) : (r.Flags & ~rfItalic); break;
        case kwUl: r.Flags = quint8((r.Flags & ~rfDottedUnderline) | (on ? rfUnderline : 0)); if (!on) r.Flags &= ~rfUnderline; break;
        case kwUld: r.Flags = quint8((r.Flags & ~rfUnderline) | rfDottedUnderline); break;
        case kwUlnone: r.Flags &= ~(rfUnderline | rfDottedUnderline); break;
        case kwSuper: r.Flags = quint8((r.Flags & ~rfSubscript) | rfSuperscript); break;
        case kwSub: r.Flags = quint8((r.Flags & ~rfSuperscript) | rfSubscript); break;
        case kwNosupersub: r.Flags &= ~(rfSuperscript | rfSubscript); break;
        case kwStrike: r.Flags = on ? (r.Flags | rfStrikeout) : (r.Flags & ~rfStrikeout); break;
        case kwHighlight: r.HighlightIndex = has ? n : 0; break;
        case kwQl: p.Alignment = 0; break;
        case kwQr: p.Alignment = 1; break;
        case kwQc: p.Alignment = 2; break;
        case kwQj: p.Alignment = 3; break;
        case kwRtlpar: p.RightToLeft = true; break;
        case kwLtrpar: p.RightToLeft = false; break;
        case kwPntext:
        case kwListtext: ParseBulletText(); break;
        case kwFi: p.FirstIndent = has ? n : 0; break;
        case kwLi: p.LeftIndent = has ? n : 0; break;
        case kwRi: p.RightIndent = has ? n : 0; break;
        case kwTx:
            if (p.TabStops.size() >= RtfMaxTabStops)
                TooLarge(QStringLiteral("Ein Absatz des formatierten Textes hat zu viele Tabstopps (höchstens %1).")
                             .arg(RtfMaxTabStops));
            p.TabStops.push_back({has ? n : 0, FTabKind, FTabLeader});
            FTabKind = FTabLeader = 0;
            break;
        case kwTrowd:
            RowOpen = true;
            RowCells.clear();
            RowGap = 0;
            RowStops.clear();
            break;
        case kwTrgaph:
            RowGap = has ? std::clamp(n, 0, 0x7FFF) : 0;
            RowStops.clear();
            break;
        case kwCellx:
            // the right ends of the cells, from left to right
            if (has && (RowCells.empty() || n > RowCells.back())) {
                if (RowCells.size() >= RtfMaxTabStops)
                    TooLarge(QStringLiteral("Ein Absatz des formatierten Textes hat zu viele Tabstopps (höchstens %1).")
                                 .arg(RtfMaxTabStops));
                RowCells.push_back(n);
                RowStops.clear();
            }
            break;
        case kwCell:
        case kwNestcell:
            EndCell(w == kwCell);
            break;
        case kwRow:
        case kwNestrow:
            EndRow(w == kwRow);
            break;
        case kwTqr: FTabKind = 2; break;
        case kwTqc: FTabKind = 1; break;
        case kwTqdec: FTabKind = 3; break;
        case kwTldot: FTabLeader = 1; break;
        case kwTlhyph: FTabLeader = 2; break;
        case kwTlul: FTabLeader = 3; break;
        case kwTlth: FTabLeader = 4; break;
        case kwTleq: FTabLeader = 5; break;
        default: break; // every other word, with its number, is ignored
        }
        return false;
    }

    const QString& S;
    qsizetype Pos = 0;
    qsizetype CurStart = 0; // where Cur starts in S
    QChar Cur;
    bool Literal = false;
    bool End = false;
    int Uc = 1;
    TRtfCharFormat CurFormat;
    TRtfParaFormat CurPara;
    bool ParaHasRun = false; // the paragraph being read has a run
    quint8 FTabKind = 0, FTabLeader = 0;
    size_t RunCount = 0;
    // The current table row: the right ends of its cells, the room between
    // cells, the tab stops made of them (empty until asked for); the runs of
    // the current paragraph that are the tabs of cell ends.
    std::vector<qint32> RowCells;
    qint32 RowGap = 0;
    TRtfTabStops RowStops;
    std::vector<size_t> CellTabs;
    // A row is open from its definition or its first cell to its end, or
    // the paragraph lies in a table ("\intbl" at depth TableDepth); the
    // cells ended in the open row; the paragraph ends in a cell that wait for
    // text.
    bool RowOpen = false, InTable = false;
    size_t CellLines = 0;
    qint32 TableDepth = 1;
    size_t CellsInRow = 0;
    std::optional<size_t> NestedCellTab; // the run of the last nested cell's tab
    // Where the text of each footnote starts; the number of the footnote
    // being read at the end.
    std::vector<qsizetype> Footnotes;
    bool InFootnote = false;
    qint32 FootnoteNumber = 0;
    TPnNumbering Pn;
    // The numbered list of the last paragraph that took a number, its
    // number and that paragraph's index.
    TPnNumbering LastNumbering;
    qint32 LastNumber = 0;
    size_t LastNumberedPara = std::numeric_limits<size_t>::max() - 1;
    QHash<qint32, int> FontIds; // font number -> position in the table
    TRtfDocument Doc;
};

} // namespace

ARGB TRtfDocument::TextColorAt(int Index) const
{
    return Index >= 0 && Index < int(ColorTable.size()) ? ColorTable[size_t(Index)] : 0xFF000000u;
}

ARGB TRtfDocument::HighlightColorAt(int Index) const
{
    return Index >= 0 && Index < int(ColorTable.size()) ? ColorTable[size_t(Index)] : 0xFFFFFFFFu;
}

QString TRtfDocument::FontNameAt(int Index) const
{
    if (FontTable.isEmpty())
        return QStringLiteral("Arial");
    return Index >= 0 && Index < FontTable.size() ? FontTable[Index] : FontTable.first();
}

QString TRtfDocument::PlainText() const
{
    QString text;
    for (size_t p = 0; p < Paragraphs.size(); ++p) {
        if (p > 0)
            text += QLatin1Char('\n');
        for (size_t r = Paragraphs.FirstRun(p); r < Paragraphs.EndRun(p); ++r)
            text += Paragraphs.RunText(r);
    }
    return text;
}

// ---------------------------------------------------------------- the store

namespace {

constexpr quint32 kFreeSlot = std::numeric_limits<quint32>::max();

size_t HashOf(const TRtfCharFormat& F)
{
    return qHashMulti(0, F.FontIndex, F.Size, F.ColorIndex, F.HighlightIndex, F.Flags);
}

size_t HashOf(const TRtfParaFormat& F)
{
    size_t h = qHashMulti(0, F.Alignment, F.RightToLeft, F.FirstIndent, F.LeftIndent, F.RightIndent, F.BulletFont, F.BulletText);
    for (const TRtfTabStop& t : F.TabStops)
        h = qHashMulti(h, t.Position, t.Kind, t.Leader);
    return h;
}

// The number of Format in Table, added when it is not there: an open hash
// table (Slots, a power of two long, at most half full) of numbers into
// Table.
template <typename TFormat>
quint32 Intern(std::vector<TFormat>& Table, std::vector<quint32>& Slots, const TFormat& Format)
{
    if (Slots.size() < 2 * (Table.size() + 1)) {
        std::vector<quint32> grown(std::max<size_t>(16, Slots.size() * 2), kFreeSlot);
        const size_t mask = grown.size() - 1;
        for (quint32 i = 0; i < quint32(Table.size()); ++i) {
            size_t at = HashOf(Table[i]) & mask;
            while (grown[at] != kFreeSlot)
                at = (at + 1) & mask;
            grown[at] = i;
        }
        Slots = std::move(grown);
    }
    const size_t mask = Slots.size() - 1;
    size_t at = HashOf(Format) & mask;
    while (Slots[at] != kFreeSlot) {
        if (Table[Slots[at]] == Format)
            return Slots[at];
        at = (at + 1) & mask;
    }
    Slots[at] = quint32(Table.size());
    Table.push_back(Format);
    return Slots[at];
}

bool IsBreakOrTab(QStringView Text)
{
    return Text.size() == 1 && (Text[0] == QLatin1Char('\t') || Text[0] == QLatin1Char('\n'));
}

} // namespace

TRtfParagraph TRtfParagraphs::operator[](size_t Index) const
{
    TRtfParagraph p;
    static_cast<TRtfParaFormat&>(p) = Format(Index);
    for (size_t r = FirstRun(Index); r < EndRun(Index); ++r) {
        TRtfRun run;
        static_cast<TRtfCharFormat&>(run) = RunFormat(r);
        run.Text = RunText(r).toString();
        p.Runs.push_back(std::move(run));
    }
    return p;
}

void TRtfParagraphs::push_back(const TRtfParagraph& Paragraph)
{
    OpenParagraph();
    for (const TRtfRun& r : Paragraph.Runs) {
        AddText(r.Text);
        AddRun(r, false);
    }
    SetParagraphFormat(Paragraph);
}

void TRtfParagraphs::clear()
{
    *this = TRtfParagraphs();
}

qsizetype TRtfParagraphs::RunEnd(size_t Run) const
{
    return Run + 1 < FRuns.size() ? qsizetype(FRuns[Run + 1].Start) : FPendingStart;
}

size_t TRtfParagraphs::RunAt(qsizetype Position) const
{
    const auto after = std::upper_bound(FRuns.begin(), FRuns.end(), Position,
                                        [](qsizetype P, const TRun& R) { return P < qsizetype(R.Start); });
    return after == FRuns.begin() ? 0 : size_t(after - FRuns.begin() - 1);
}

void TRtfParagraphs::Reserve(qsizetype TextLength, size_t Runs, size_t Paragraphs)
{
    FText.reserve(TextLength);
    FRuns.reserve(Runs);
    FParas.reserve(Paragraphs);
}

void TRtfParagraphs::OpenParagraph()
{
    FParas.push_back({quint32(FRuns.size()), ParaFormatIndex(TRtfParaFormat())});
}

qsizetype TRtfParagraphs::PendingLength() const
{
    return FText.size() - FPendingStart;
}

void TRtfParagraphs::AddRun(const TRtfCharFormat& Format, bool Join)
{
    const quint32 format = CharFormatIndex(Format);
    const QStringView pending = QStringView(FText).mid(FPendingStart);
    const bool inParagraph = !FParas.empty() && FRuns.size() > FParas.back().FirstRun;
    if (Join && inParagraph && FRuns.back().Format == format && !IsBreakOrTab(pending)
        && !IsBreakOrTab(RunText(FRuns.size() - 1))) {
        // the text lies right after the run's own: the run grows over it
        FPendingStart = FText.size();
        return;
    }
    FRuns.push_back({quint32(FPendingStart), format});
    FPendingStart = FText.size();
}

void TRtfParagraphs::DropLastRun()
{
    if (FRuns.empty() || PendingLength() != 0 || (!FParas.empty() && FRuns.size() <= FParas.back().FirstRun))
        return;
    FText.truncate(FRuns.back().Start);
    FPendingStart = FText.size();
    FRuns.pop_back();
}

void TRtfParagraphs::SetParagraphFormat(const TRtfParaFormat& Format)
{
    if (FParas.empty())
        OpenParagraph();
    FParas.back().Format = ParaFormatIndex(Format);
}

quint32 TRtfParagraphs::CharFormatIndex(const TRtfCharFormat& Format)
{
    // most runs take the format of the run before
    if (!FRuns.empty() && FCharFormats[FRuns.back().Format] == Format)
        return FRuns.back().Format;
    return Intern(FCharFormats, FCharSlots, Format);
}

quint32 TRtfParagraphs::ParaFormatIndex(const TRtfParaFormat& Format)
{
    if (!FParas.empty() && FParaFormats[FParas.back().Format] == Format)
        return FParas.back().Format;
    return Intern(FParaFormats, FParaSlots, Format);
}

TRtfDocument ParseRtf(const QString& Text)
{
    return TRtfParser(Text).Parse();
}

QString RtfBeyondLimits(const QString& Text)
{
    try {
        ParseRtf(Text);
    } catch (const ERtfTooLarge& E) {
        return E.Message();
    }
    return QString();
}

int RtfFontStyle(quint8 Flags)
{
    return ((Flags & rfBold) ? FontStyleBold : 0) | ((Flags & rfItalic) ? FontStyleItalic : 0)
        | ((Flags & rfStrikeout) ? FontStyleStrikeout : 0);
}

int RtfScript(quint8 Flags)
{
    return (Flags & rfSuperscript) ? 1 : ((Flags & rfSubscript) ? 2 : 0);
}
