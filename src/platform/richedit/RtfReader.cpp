#include "platform/richedit/RtfReader.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/GPTypes.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>

namespace {

// The control words the reader knows, with their codes.
enum TRtfWord : int
{
    kwNone = 0, kwRtf, kwAnsi, kwAnsicpg, kwDeff, kwDeflang, kwFonttbl, kwF, kwFnil, kwFcharset, kwColortbl,
    kwRed, kwGreen, kwBlue, kwViewkind, kwUc, kwLine, kwPar, kwPard, kwLang, kwFs, kwPlain, kwCf, kwB, kwI, kwUl,
    kwUld, kwUlnone, kwSuper, kwSub, kwNosupersub, kwStrike, kwHighlight, kwQl, kwQr, kwQc, kwQj, kwPntext,
    kwPnlvlblt, kwPnlvlbody, kwFi, kwLi, kwRi, kwTab, kwTx, kwTqr, kwTqc, kwTqdec, kwTb, kwTldot, kwTlhyph, kwTlul,
    kwTlth, kwTleq, kwBullet, kwLquote, kwRquote, kwLdblquote, kwRdblquote, kwEmdash, kwEndash, kwU, kwListtext, kwSkipDestination, kwBin,
    kwPn, kwPnf, kwPntxtb,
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
    // destinations whose text is no part of the document, even where a
    // writer leaves out the "\*"
    {"stylesheet", kwSkipDestination}, {"info", kwSkipDestination}, {"header", kwSkipDestination},
    {"headerl", kwSkipDestination}, {"headerr", kwSkipDestination}, {"headerf", kwSkipDestination},
    {"footer", kwSkipDestination}, {"footerl", kwSkipDestination}, {"footerr", kwSkipDestination},
    {"footerf", kwSkipDestination}, {"pict", kwSkipDestination}, {"nonshppict", kwSkipDestination},
    {"object", kwSkipDestination}, {"revtbl", kwSkipDestination}, {"footnote", kwSkipDestination},
};

TRtfWord LookUp(const QString& Word)
{
    for (const TKeyword& k : kKeywords)
        if (Word == QLatin1String(k.Word))
            return k.Code;
    return kwNone;
}

constexpr int kMaxDepth = 1024;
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

// The bullet of the paragraph numbering ("\pn"): its text and font. It
// stays with the paragraphs that follow until "\pard" (the end of its own
// group does not end it).
struct TPnBullet
{
    QString Text;
    qint32 Font = 0;
};

// The formats a group restores when it closes: the character format, the
// paragraph format and the count of fallback characters after "\u".
struct TGroupState
{
    qint32 FontIndex;
    float Size;
    qint32 ColorIndex, HighlightIndex;
    quint8 Flags;
    quint8 Alignment;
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
        FlushRun(); // the text of a last paragraph without \par is kept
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
    bool IsLetter() const { return !End && !Literal && Cur.unicode() >= 'a' && Cur.unicode() <= 'z'; }
    bool IsDigit() const { return !End && !Literal && Cur.unicode() >= '0' && Cur.unicode() <= '9'; }
    // Raw line breaks and tabs end a control word or its number and are
    // skipped between tokens (in the text itself a raw tab is a tab).
    bool IsBreak() const { return Is('\r') || Is('\n') || Is('\t'); }
    // At a backslash: whether a control word follows (else a control symbol).
    bool WordFollows() const
    {
        return Pos < S.size() && S[Pos].unicode() >= 'a' && S[Pos].unicode() <= 'z';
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
        FlushRun();
        Doc.Paragraphs.AddText(C);
        FlushRun(false);
    }

    void AddText(QChar C)
    {
        if (!C.isNull())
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

    // The text of a list item's number or bullet, with its font.
    void ParseBulletText()
    {
        PnApplied = false;
        Para().BulletText = ReadText(
            [&](TRtfWord W, qint32 N, bool Has) {
                if (W == kwF && Has)
                    Para().BulletFont = FontPosition(N);
            },
            false, false);
    }

    // The paragraph numbering "{\*\pn ...}" after its word: a bullet level
    // ("\pnlvlblt") takes the text of "{\pntxtb ...}" in the font of
    // "\pnf"; numbered levels are left to "\pntext", which holds their
    // number. Reads to the end of the group, its brace included.
    void ParsePn()
    {
        bool bullet = false;
        qint32 font = 0;
        QString before;
        while (!End && !Is('}')) {
            if (Is('{')) {
                Next();
                if (WordHere() == kwPntxtb) {
                    before = ReadText([](TRtfWord, qint32, bool) {}, false, false);
                    if (Is('}'))
                        Next();
                    continue;
                }
                SkipGroup();
            } else if (Is('\\') && WordFollows()) {
                Next();
                qint32 n;
                bool has;
                const TRtfWord w = ReadKeyword(n, has);
                if (w == kwPnlvlblt)
                    bullet = true;
                else if (w == kwPnf && has)
                    font = FontPosition(n);
            } else if (Is('\\')) {
                TakeSymbol();
            } else {
                Next();
            }
        }
        if (Is('}'))
            Next();
        Pn = bullet ? TPnBullet{before, font} : TPnBullet{};
        ApplyPn(Para());
    }

    // A paragraph of a bullet numbering without its own list text takes
    // the numbering's bullet (which "\pard" takes back).
    void ApplyPn(TRtfParaFormat& P)
    {
        if (P.BulletText.isEmpty() && !Pn.Text.isEmpty()) {
            P.BulletText = Pn.Text;
            P.BulletFont = Pn.Font;
            PnApplied = true;
        }
    }

    TGroupState SaveState()
    {
        const TRtfCharFormat& r = Run();
        const TRtfParaFormat& p = Para();
        return {r.FontIndex,  r.Size,         r.ColorIndex,  r.HighlightIndex, r.Flags, p.Alignment,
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
                if (Depth >= kMaxDepth) {
                    SkipGroup();
                    continue;
                }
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
                    if (WordHere() == kwPn) {
                        ParsePn();
                        return;
                    }
                    SkipGroup();
                    return;
                }
                if (symbol == QLatin1Char('\n') || symbol == QLatin1Char('\r'))
                    NewParagraph(); // an escaped line end is a paragraph end
                else
                    AddText(SymbolChar(symbol));
                continue;
            }
            Doc.Paragraphs.AddText(c);
            Next();
        }
    }

    void NewParagraph()
    {
        FlushRun();
        if (Doc.Paragraphs.size() >= RtfMaxParagraphs)
            TooLarge(QStringLiteral("Der formatierte Text hat zu viele Absätze (höchstens %1).")
                         .arg(Thousands(RtfMaxParagraphs)));
        CloseParagraph();
        TRtfParaFormat next;
        next.Alignment = CurPara.Alignment;
        next.FirstIndent = CurPara.FirstIndent;
        next.LeftIndent = CurPara.LeftIndent;
        next.RightIndent = CurPara.RightIndent;
        next.TabStops = CurPara.TabStops;
        CurPara = std::move(next);
        PnApplied = false;
        ApplyPn(CurPara);
        Doc.Paragraphs.OpenParagraph();
        ParaHasRun = false;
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
            Doc.Paragraphs.AddText(special);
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
        case kwPar: NewParagraph(); break;
        case kwPard:
            r.Flags = 0;
            p.Alignment = 0;
            p.FirstIndent = p.LeftIndent = p.RightIndent = 0;
            p.TabStops.clear();
            Pn = {};
            if (PnApplied) {
                p.BulletText.clear();
                p.BulletFont = 0;
                PnApplied = false;
            }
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
    TPnBullet Pn;
    bool PnApplied = false; // the current paragraph's bullet is the numbering's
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
    size_t h = qHashMulti(0, F.Alignment, F.FirstIndent, F.LeftIndent, F.RightIndent, F.BulletFont, F.BulletText);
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

int RtfFontStyle(quint8 Flags)
{
    return ((Flags & rfBold) ? FontStyleBold : 0) | ((Flags & rfItalic) ? FontStyleItalic : 0)
        | ((Flags & rfStrikeout) ? FontStyleStrikeout : 0);
}

int RtfScript(quint8 Flags)
{
    return (Flags & rfSuperscript) ? 1 : ((Flags & rfSubscript) ? 2 : 0);
}
