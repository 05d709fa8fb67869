/*
 * Turns a TRtfDocument into RTF text: font table, colour table, then each paragraph as its format
 * words, an optional list text and its runs. WriteRtf keeps the character format that the words so
 * far have set up and writes only what the next run changes, so the order of the output matters.
 * Names, list texts and run texts go through AppendText, which keeps the output plain ASCII.
 * JoinRuns and RtfTextParagraphCount work on the document's runs and paragraphs without changing
 * them.
 */
#include "platform/richedit/RtfWriter.h"
#include "platform/base/Cp1252.h"

#include <algorithm>
#include <cmath>

namespace {

// True only when the whole text is one tab or one line feed; "a\t" is ordinary text.
bool IsSpecial(const QString& Text)
{
    return Text == QLatin1String("\t") || Text == QLatin1String("\n");
}

// Text with RTF's escapes: braces and backslashes escaped, tabs and line
// feeds as control words, characters above 127 as "\'hh" of their
// Windows-1252 byte or as "\uN?".
void AppendText(QString& Out, const QString& Text)
{
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            Out += QLatin1Char('\\');
            Out += c;
        } else if (u == '\t') {
            Out += QLatin1String("\\tab ");
        } else if (u == '\n') {
            Out += QLatin1String("\\line ");
        } else if (u == '\r') {
            continue;
        } else if (u >= 32 && u < 128) {
            Out += c;
        } else {
            bool lossless = false;
            const QByteArray b = EncodeCp1252(QStringView(&c, 1), &lossless);
            if (lossless && b.size() == 1 && u >= 32)
                Out += QStringLiteral("\\'%1").arg(uchar(b[0]), 2, 16, QLatin1Char('0'));
            else
                Out += QStringLiteral("\\u%1?").arg(qint16(u));
        }
    }
}

QString Flag(quint8 Was, quint8 Now, quint8 Bit, const char* On, const char* Off)
{
    if ((Was & Bit) == (Now & Bit))
        return QString();
    return QLatin1String((Now & Bit) ? On : Off);
}

} // namespace

// Merges neighbours of equal format but leaves each tab or line break a run of its own. Empty runs
// go first, so "ab", "" and "cd" become "abcd" if the two outer ones match, whatever format the
// empty one had.
std::vector<TRtfRun> JoinRuns(const std::vector<TRtfRun>& Runs)
{
    std::vector<TRtfRun> out;
    for (const TRtfRun& r : Runs) {
        if (r.Text.isEmpty())
            continue;
        if (!out.empty() && !IsSpecial(r.Text) && !IsSpecial(out.back().Text) && out.back().FontIndex == r.FontIndex
            && out.back().Size == r.Size && out.back().ColorIndex == r.ColorIndex
            && out.back().HighlightIndex == r.HighlightIndex && out.back().Flags == r.Flags) {
            out.back().Text += r.Text;
            continue;
        }
        out.push_back(r);
    }
    return out;
}

// Leaves out one last paragraph that has neither text nor bullet, since every written paragraph
// already ends in \par. A document of a single empty paragraph still counts 1.
size_t RtfTextParagraphCount(const TRtfDocument& Doc)
{
    size_t count = Doc.Paragraphs.size();
    if (count > 1) {
        const TRtfParagraph& last = Doc.Paragraphs.back();
        if (last.BulletText.isEmpty()
            && std::all_of(last.Runs.begin(), last.Runs.end(), [](const TRtfRun& r) { return r.Text.isEmpty(); }))
            --count;
    }
    return count;
}

QString WriteRtf(const TRtfDocument& Doc)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
    const QStringList fonts = Doc.FontTable.isEmpty() ? QStringList{QStringLiteral("Arial")} : Doc.FontTable;
    for (int i = 0; i < fonts.size(); ++i) {
        out += QStringLiteral("{\\f%1\\fnil\\fcharset0 ").arg(i);
        AppendText(out, fonts[i]);
        out += QLatin1String(";}");
    }
    out += QLatin1Char('}');
    if (!Doc.ColorTable.empty()) {
        out += QLatin1String("{\\colortbl ");
        // Entries keep their order, so entry n is what \cfn refers to. Alpha is dropped:
        // 0xFF336699 gives \red51\green102\blue153;.
        for (const ARGB c : Doc.ColorTable)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg((c >> 16) & 0xFF).arg((c >> 8) & 0xFF).arg(c & 0xFF);
        out += QLatin1Char('}');
    }
    out += QLatin1String("\\viewkind4\\uc1");
    // the reader's state: \pard clears the character flags, \par keeps the
    // rest of the character format
    TRtfRun state;
    // Forces font, size and both colours out before the first text, even where they equal the
    // defaults in state.
    bool first = true;
    for (size_t n = 0; n < RtfTextParagraphCount(Doc); ++n) {
        const TRtfParagraph& p = Doc.Paragraphs[n];
        out += QLatin1String("\\pard");
        state.Flags = 0;
        static const char* const aligns[] = {"", "\\qr", "\\qc", "\\qj"};
        if (p.RightToLeft)
            out += QLatin1String("\\rtlpar");
        if (p.Alignment <= 3)
            out += QLatin1String(aligns[p.Alignment]);
        if (p.FirstIndent != 0)
            out += QStringLiteral("\\fi%1").arg(p.FirstIndent);
        if (p.LeftIndent != 0)
            out += QStringLiteral("\\li%1").arg(p.LeftIndent);
        if (p.RightIndent != 0)
            out += QStringLiteral("\\ri%1").arg(p.RightIndent);
        // Kind and leader must come before \tx, which completes the stop: a right stop with dots
        // at 1440 is \tqr\tldot\tx1440.
        for (const TRtfTabStop& t : p.TabStops) {
            static const char* const kinds[] = {"", "\\tqc", "\\tqr", "\\tqdec"};
            static const char* const leaders[] = {"", "\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq"};
            if (t.Kind <= 3)
                out += QLatin1String(kinds[t.Kind]);
            if (t.Leader <= 5)
                out += QLatin1String(leaders[t.Leader]);
            out += QStringLiteral("\\tx%1").arg(t.Position);
        }
        out += QLatin1Char(' ');
        if (!p.BulletText.isEmpty()) {
            // the list text as the reader takes it, and the list's kind for
            // other readers
            const bool number = p.BulletText.front().isDigit();
            out += QStringLiteral("{\\pntext\\f%1 ").arg(p.BulletFont);
            AppendText(out, p.BulletText);
            out += QStringLiteral("\\tab}{\\*\\pn%1\\pnf%2\\pnindent0{\\pntxtb ")
                       .arg(number ? QStringLiteral("\\pnlvlbody\\pndec") : QStringLiteral("\\pnlvlblt"))
                       .arg(p.BulletFont);
            if (!number)
                AppendText(out, p.BulletText);
            out += QLatin1String("}}");
        }
        for (const TRtfRun& r : p.Runs) {
            if (r.Text.isEmpty())
                continue;
            QString words;
            if (first || r.FontIndex != state.FontIndex)
                words += QStringLiteral("\\f%1").arg(r.FontIndex);
            // \fs counts half points: 10.5 becomes \fs21.
            if (first || r.Size != state.Size)
                words += QStringLiteral("\\fs%1").arg(std::lround(r.Size * 2));
            if (first || r.ColorIndex != state.ColorIndex)
                words += QStringLiteral("\\cf%1").arg(r.ColorIndex);
            if (first || r.HighlightIndex != state.HighlightIndex)
                words += QStringLiteral("\\highlight%1").arg(r.HighlightIndex);
            words += Flag(state.Flags, r.Flags, rfBold, "\\b", "\\b0");
            words += Flag(state.Flags, r.Flags, rfItalic, "\\i", "\\i0");
            words += Flag(state.Flags, r.Flags, rfStrikeout, "\\strike", "\\strike0");
            const quint8 ul = rfUnderline | rfDottedUnderline;
            if ((state.Flags & ul) != (r.Flags & ul))
                words += (r.Flags & rfUnderline) ? QStringLiteral("\\ul")
                                                 : ((r.Flags & rfDottedUnderline) ? QStringLiteral("\\uld") : QStringLiteral("\\ulnone"));
            const quint8 script = rfSuperscript | rfSubscript;
            if ((state.Flags & script) != (r.Flags & script))
                words += (r.Flags & rfSuperscript) ? QStringLiteral("\\super")
                                                   : ((r.Flags & rfSubscript) ? QStringLiteral("\\sub") : QStringLiteral("\\nosupersub"));
            // The space ends the last word; without it \fs24 before the text "5" would read as
            // \fs245.
            if (!words.isEmpty())
                out += words + QLatin1Char(' ');
            state = r;
            first = false;
            AppendText(out, r.Text);
        }
        out += QLatin1String("\\par\n");
    }
    out += QLatin1Char('}');
    return out;
}
