#include "platform/richedit/RtfReader.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/GPTypes.h"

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
    kwTlth, kwTleq, kwBullet, kwLquote, kwRquote, kwLdblquote, kwRdblquote, kwEmdash, kwEndash, kwU,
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

// The character format a group restores when it closes.
struct TCharFormat
{
    qint32 FontIndex;
    float Size;
    qint32 ColorIndex, HighlightIndex;
    quint8 Flags;
};

class TRtfParser
{
public:
    explicit TRtfParser(const QString& Text) : S(Text)
    {
        Doc.Paragraphs.emplace_back();
        Doc.Paragraphs.back().Runs.emplace_back();
    }

    TRtfDocument Parse()
    {
        const qsizetype open = S.indexOf(QLatin1Char('{'));
        if (open < 0)
            return std::move(Doc);
        Pos = open + 1;
        Next();
        ParseGroup(1);
        FlushRun(); // the text of a last paragraph without \par is kept
        return std::move(Doc);
    }

private:
    // The next character of the source: tab, line feed and carriage return
    // are skipped; \'hh is the character of that Windows-1252 byte.
    void Next()
    {
        for (;;) {
            if (Pos >= S.size()) {
                Cur = QChar(0);
                Literal = false;
                return;
            }
            const QChar c = S[Pos++];
            if (c.unicode() == 9 || c.unicode() == 10 || c.unicode() == 13)
                continue;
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
            return;
        }
    }

    bool IsLetter() const { return !Literal && Cur.unicode() >= 'a' && Cur.unicode() <= 'z'; }
    bool IsDigit() const { return !Literal && Cur.unicode() >= '0' && Cur.unicode() <= '9'; }

    // After the backslash: the control word and its number (kNoNumber when
    // it has none, limited to the 32-bit range); a delimiting space is
    // consumed unless KeepDelimiter.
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
        if (!Literal && Cur == QLatin1Char('-')) {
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
        return LookUp(word);
    }

    void ConsumeDelimiter()
    {
        if (!Literal && Cur == QLatin1Char(' '))
            Next();
    }

    TRtfParagraph& Para() { return Doc.Paragraphs.back(); }
    TRtfRun& Run() { return Para().Runs.back(); }

    // The pending text becomes the current run's text and a new run with the
    // same format follows it.
    void FlushRun()
    {
        if (Pending.isEmpty())
            return;
        Run().Text = Pending;
        Pending.clear();
        TRtfRun next = Run();
        next.Text.clear();
        Para().Runs.push_back(next);
    }

    void SpecialRun(const QString& Text)
    {
        FlushRun();
        Pending = Text;
        FlushRun();
    }

    // Skips to the end of the group whose opening brace was read.
    void SkipGroup()
    {
        int depth = 1;
        while (Cur.unicode() != 0 && depth > 0) {
            if (!Literal && Cur == QLatin1Char('\\')) {
                Next();
                if (Cur.unicode() != 0)
                    Next(); // an escaped brace does not count
                continue;
            }
            if (!Literal && Cur == QLatin1Char('{'))
                ++depth;
            else if (!Literal && Cur == QLatin1Char('}'))
                --depth;
            Next();
        }
    }

    void ParseFontTable()
    {
        while (Cur.unicode() != 0) {
            if (!Literal && Cur == QLatin1Char('}'))
                return; // the table's group ends with its own "}"
            if (!Literal && Cur == QLatin1Char('{')) {
                Next();
                ParseFontEntry(true);
            } else if (!Literal && (Cur == QLatin1Char('\\') || Cur == QLatin1Char(' '))) {
                ParseFontEntry(false); // an entry without braces
            } else {
                Next();
            }
        }
    }

    // One entry: keywords are read and ignored, after a space the name up to
    // ";"; a braced entry ends at its "}".
    void ParseFontEntry(bool Braced)
    {
        QString name;
        bool inName = false, done = false;
        while (Cur.unicode() != 0) {
            if (!Literal && Cur == QLatin1Char('}')) {
                if (Braced)
                    Next();
                break;
            }
            if (!inName && !Literal && Cur == QLatin1Char('\\')) {
                Next();
                if (!Literal && Cur == QLatin1Char('*')) {
                    Next();
                    continue;
                }
                qint32 n;
                bool has;
                ReadKeyword(n, has);
                if (!Literal && Cur == QLatin1Char(' ')) {
                    Next();
                    inName = true;
                }
                continue;
            }
            if (!inName && !Literal && Cur == QLatin1Char('{')) {
                Next();
                SkipGroup(); // e.g. an alternative name
                continue;
            }
            if (!Literal && Cur == QLatin1Char(';')) {
                done = true;
                Next();
                if (!Braced)
                    break;
                continue;
            }
            if (!done) {
                if (inName || Cur != QLatin1Char(' '))
                    name += Cur;
                inName = true;
            }
            Next();
        }
        Doc.FontTable << name.trimmed();
    }

    void ParseColorTable()
    {
        int red = 0, green = 0, blue = 0;
        while (Cur.unicode() != 0) {
            if (!Literal && Cur == QLatin1Char('}'))
                return; // the table's group ends with its own "}"
            if (!Literal && Cur == QLatin1Char(';')) {
                Doc.ColorTable.push_back(0xFF000000u | ARGB(red) << 16 | ARGB(green) << 8 | ARGB(blue));
                red = green = blue = 0;
                Next();
                continue;
            }
            if (!Literal && Cur == QLatin1Char('\\')) {
                Next();
                qint32 n;
                bool has;
                const TRtfWord w = ReadKeyword(n, has);
                ConsumeDelimiter();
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

    void ParseBulletText()
    {
        while (Cur.unicode() != 0) {
            if (!Literal && Cur == QLatin1Char('}'))
                return; // the group's own "}" ends it
            if (!Literal && Cur == QLatin1Char('\\')) {
                Next();
                qint32 n;
                bool has;
                const TRtfWord w = ReadKeyword(n, has);
                ConsumeDelimiter();
                if (w == kwF && has)
                    Para().BulletFont = n;
                continue;
            }
            Para().BulletText += Cur;
            Next();
        }
    }

    void ParseGroup(int Depth)
    {
        while (Cur.unicode() != 0) {
            if (Literal) {
                Pending += Cur;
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
                const TRtfRun& r = Run();
                const TCharFormat saved{r.FontIndex, r.Size, r.ColorIndex, r.HighlightIndex, r.Flags};
                ParseGroup(Depth + 1);
                // a group's formatting ends with it
                FlushRun();
                TRtfRun& now = Run();
                now.FontIndex = saved.FontIndex;
                now.Size = saved.Size;
                now.ColorIndex = saved.ColorIndex;
                now.HighlightIndex = saved.HighlightIndex;
                now.Flags = saved.Flags;
                continue;
            }
            if (c == QLatin1Char('}')) {
                Next();
                return;
            }
            if (c == QLatin1Char('\\')) {
                Next();
                if (Literal) {
                    Pending += Cur;
                    Next();
                    continue;
                }
                if (Cur == QLatin1Char('*')) {
                    FlushRun();
                    Next();
                    SkipGroup();
                    return;
                }
                if (!IsLetter()) {
                    // control symbols: escaped braces and backslash are text;
                    // "\~" a non-breaking space, "\-" an optional hyphen
                    if (Cur == QLatin1Char('\\') || Cur == QLatin1Char('{') || Cur == QLatin1Char('}'))
                        Pending += Cur;
                    else if (Cur == QLatin1Char('~'))
                        Pending += QChar(0xA0);
                    else if (Cur == QLatin1Char('-'))
                        Pending += QChar(0xAD);
                    if (Cur.unicode() != 0)
                        Next();
                    continue;
                }
                Keyword();
                continue;
            }
            Pending += c;
            Next();
            if (c == QLatin1Char(' '))
                FlushRun();
        }
    }

    void Keyword()
    {
        qint32 n;
        bool has;
        const TRtfWord w = ReadKeyword(n, has);
        if (w == kwU) {
            if (!Literal && Cur == QLatin1Char('?')) {
                Pending += QChar(char16_t(quint32(n) & 0xFFFF));
                Next();
            } else {
                Pending += QLatin1Char('?');
                if (Cur.unicode() != 0)
                    Next();
            }
            return;
        }
        ConsumeDelimiter();
        switch (w) {
        case kwBullet: Pending += QChar(0x2022); return;
        case kwLquote: Pending += QChar(0x2018); return;
        case kwRquote: Pending += QChar(0x2019); return;
        case kwLdblquote: Pending += QChar(0x201C); return;
        case kwRdblquote: Pending += QChar(0x201D); return;
        case kwEmdash: Pending += QChar(0x2014); return;
        case kwEndash: Pending += QChar(0x2013); return;
        default: break;
        }
        FlushRun();
        TRtfRun& r = Run();
        TRtfParagraph& p = Para();
        const bool on = !has || n != 0;
        switch (w) {
        case kwFonttbl: ParseFontTable(); break;
        case kwColortbl: ParseColorTable(); break;
        case kwF: r.FontIndex = has ? std::max(0, n) : 0; break;
        case kwLine: SpecialRun(QStringLiteral("\n")); break;
        case kwTab: SpecialRun(QStringLiteral("\t")); break;
        case kwPar: {
            TRtfParagraph next;
            next.Alignment = p.Alignment;
            next.FirstIndent = p.FirstIndent;
            next.LeftIndent = p.LeftIndent;
            next.RightIndent = p.RightIndent;
            next.TabStops = p.TabStops;
            TRtfRun first = r;
            first.Text.clear();
            next.Runs.push_back(first);
            Doc.Paragraphs.push_back(std::move(next));
            break;
        }
        case kwPard:
            r.Flags = 0;
            p.Alignment = 0;
            p.FirstIndent = p.LeftIndent = p.RightIndent = 0;
            p.TabStops.clear();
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
        case kwPntext: ParseBulletText(); break;
        case kwFi: p.FirstIndent = has ? n : 0; break;
        case kwLi: p.LeftIndent = has ? n : 0; break;
        case kwRi: p.RightIndent = has ? n : 0; break;
        case kwTx:
            if (p.TabStops.size() < 256)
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
    }

    const QString& S;
    qsizetype Pos = 0;
    QChar Cur;
    bool Literal = false;
    QString Pending;
    quint8 FTabKind = 0, FTabLeader = 0;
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
    QStringList paragraphs;
    for (const TRtfParagraph& p : Paragraphs) {
        QString text;
        for (const TRtfRun& r : p.Runs)
            text += r.Text;
        paragraphs << text;
    }
    return paragraphs.join(QLatin1Char('\n'));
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
