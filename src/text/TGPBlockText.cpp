/*
 * Breaks text into lines and adds their glyph outlines to a path, either as evenly spaced lines in
 * a rectangle or as one line per strip of given position and width. Both layouts prepare the text,
 * then repeat the same round: build a line from the current start, place it, and find the start
 * and indent of the next. The helpers share the alignment, the justification mode and the widths
 * of space and hyphen as members, which have to be set before the first line is built. Each layout
 * returns the text index it reached.
 */
#include "text/TGPBlockText.h"
#include "platform/base/LineBreaks.h"
#include "platform/gdiplus/TGPMatrix.h"

#include <algorithm>

namespace {

constexpr QChar Space = QLatin1Char(' ');
constexpr QChar Cr = QLatin1Char('\r');
constexpr QChar Lf = QLatin1Char('\n');

// Limits that keep damaged settings (a zero line height with repeated text,
// characters without advance) from laying out for ever.
constexpr int MaxLines = 20000;
constexpr int MaxLineChars = 100000;

} // namespace

// Classifies the break opportunity before Character; 0 means none. Later code tests bits of the
// result: bit 2 (in 3, 7 and 11) marks a line that may be justified, bit 8 (only in 11) one that
// gets a hyphen drawn. Line feed and carriage return are tested first, so a paragraph end after
// "-" is still 5, while a space after "-" is 3, not 7.
int TGPBlockText::CharBreakClass(QChar Previous, QChar Character) const
{
    if (Character == Lf)
        return 4;
    if (Character == Cr)
        return 5;
    if (Previous == QLatin1Char('-') || Previous == QLatin1Char('/'))
        return 3;
    if (Character == Space)
        return 7;
    if (Character == SoftBreakChar)
        return 11;
    return 0;
}

// The first character is judged with a null predecessor, and an index outside the text has no
// break.
int TGPBlockText::BreakClassAt(const QString& Text, int Index) const
{
    if (Index < 0 || Index >= Text.size())
        return 0;
    return CharBreakClass(Index > 0 ? Text[Index - 1] : QChar(), Text[Index]);
}

QString TGPBlockText::PrepareText(const QString& Text, bool RepeatText, const QString& Separator) const
{
    // Every line break becomes CR LF: the carriage return ends the
    // paragraph, the line feed after it is skipped.
    if (!RepeatText || Separator.isEmpty())
        return HasLineBreak(Text) ? NormalizeLineBreaks(Text, u"\r\n") : Text;
    // The separator also goes after the last paragraph, so that repetitions are parted like
    // paragraphs: two lines "a" and "b" with separator "*" become "a*b*".
    QString t = NormalizeLineBreaks(Text, u"\r\n");
    t.replace(QStringLiteral("\r\n"), Separator);
    t += Separator;
    return t;
}

// Turns leading spaces into indent instead of characters. Indent is added to, not reset, and
// FSpaceWidth must already be measured.
int TGPBlockText::SkipLeadingSpaces(const QString& Text, int Start, float& Indent) const
{
    while (Start < Text.size() && BreakClassAt(Text, Start) == 7) {
        Indent += FSpaceWidth;
        ++Start;
    }
    return Start;
}

int TGPBlockText::SkipEmptyParagraph(const QString& Text, int Start)
{
    // The carriage return and the line feed after it; a lone carriage
    // return takes nothing of the next paragraph with it.
    ++Start;
    if (Start < Text.size() && Text[Start] == Lf)
        ++Start;
    return Start;
}

// Collects characters from Start until the width, a paragraph or the text ends, then decides where
// the line really breaks. Start must be below the text's length, since the first character is read
// unchecked; both layouts test this. Width includes Indent. An empty Text in the result means that
// no line was made, and Pos tells where the line stopped.
TGPBlockText::TBTLine TGPBlockText::BuildLine(const QString& T, int Start, float Width, float Indent, bool RepeatText,
                                              bool HasSeparator, bool StripMode, float WidestAhead)
{
    enum class TEnd { EndOfText, Overflow, Paragraph, Repeat };
    const int n = int(T.size());
    TBTLine L;
    float W = Indent;
    bool hasBreak = false;
    int breakPos = -1, breakClass = 0;
    float breakWidth = 0;
    QString breakText;
    QChar prev;
    QString line;
    int pos = Start;
    int overflowClass = 0;
    float widthAtWrap = -1;
    TEnd how = TEnd::EndOfText;
    for (;;) {
        const QChar c = T[pos];
        const int cls = CharBreakClass(prev, c);
        // A line feed is passed over without touching the width, the line or the previous
        // character; the carriage return before it has already ended the paragraph.
        if (cls != 4) {
            if (cls != 0) {
                // The break lies before this character, so the saved width and text leave it out.
                // Later opportunities overwrite earlier ones, which leaves the last one that fits.
                hasBreak = true;
                breakPos = pos;
                breakClass = cls;
                breakWidth = W;
                breakText = line;
                if (cls == 5) {
                    how = TEnd::Paragraph;
                    break;
                }
            }
            // The soft break character itself takes no room and never enters the line; its hyphen
            // is added when the line is placed.
            if (cls != 11) {
                const float w = CharAdvance(prev, c);
                if (W + w > Width) {
                    how = TEnd::Overflow;
                    // Asks whether the last character taken was a space, by classifying it on its
                    // own.
                    overflowClass = CharBreakClass(QChar(), prev);
                    // (a line that holds no character at all is one narrower
                    // than a character: it takes one, as justified lines do,
                    // so that the text moves on; a strip waits for a wider one)
                    if (Alignment == 4 && (!line.isEmpty() || StripMode)) {
                        // Alignment 4 breaks between any two characters. Class 1 marks such a
                        // break and keeps the code below from looking for the end of the word.
                        hasBreak = true;
                        breakPos = pos - 1;
                        breakClass = 1;
                        breakWidth = W;
                    }
                    break;
                }
                W += w;
                prev = c;
                line += c;
            }
        }
        ++pos;
        if (pos < n && line.size() < MaxLineChars)
            continue;
        // A full line counts as the end of the text even while repeating, which bounds this loop.
        if (!RepeatText || line.size() >= MaxLineChars) {
            how = TEnd::EndOfText;
            break;
        }
        // Repeated text: the end of the text is a break opportunity and the
        // walk goes on at its start.
        hasBreak = true;
        breakPos = n;
        breakClass = 7;
        breakWidth = W;
        breakText = line;
        pos = 0;
        // A whole pass that added no width would go on for ever. The first wrap always counts as
        // progress, because widthAtWrap starts at -1 and W is then at least 0.
        const bool progress = W > widthAtWrap;
        widthAtWrap = W;
        if (T[n - 1] == Space && progress)
            continue;
        if (Alignment == 4 && W + FSpaceWidth > Width) {
            breakPos = 0;
            breakClass = 1;
            how = TEnd::Repeat;
            break;
        }
        // Without a separator each repetition starts a line of its own, unless the text ends in a
        // space, which already parts the copies.
        if (!HasSeparator || !progress) {
            how = TEnd::Repeat;
            break;
        }
    }

    if (how == TEnd::Paragraph && pos == Start) {
        L.EmptyParagraph = true;
        L.Pos = pos;
        return L;
    }
    // Class 5 lacks bit 2, so the last line keeps its natural width when the text is justified.
    if (how == TEnd::EndOfText) {
        L.Text = line;
        L.LineClass = 5;
        L.Pos = n;
        return L;
    }
    if (how == TEnd::Repeat && StripMode && !HasSeparator) {
        // In a strip each repetition ends like a paragraph.
        L.Text = line;
        L.LineClass = 5;
        L.Pos = n;
        return L;
    }

    // The last character that fitted is a space, so the line gives it back. In "ab cd" with the
    // overflow at "c", pos goes from 3 to 2, which is also breakPos, and no further word is
    // measured.
    if (how == TEnd::Overflow && overflowClass == 7) {
        --pos;
        line.chop(1);
        breakWidth -= FSpaceWidth;
    }
    int nextPos = pos, nextClass = 0;
    float nextWidth = W;
    QString longText = line;
    // Measures the rest of the word that overflowed, up to the next break opportunity. If the text
    // ends first, nextClass stays 0 and the longer line is not an option. After a wrap breakPos
    // can be n, beyond pos, and then nothing is measured.
    if (pos > breakPos && breakClass != 1) {
        QChar p = pos > 0 ? T[pos - 1] : QChar();
        int q = pos;
        for (; q < n; ++q) {
            const int c = CharBreakClass(p, T[q]);
            if (c != 0) {
                nextClass = c;
                break;
            }
            nextWidth += CharAdvance(p, T[q]);
            longText += T[q];
            p = T[q];
        }
        nextPos = q;
    }

    // A justified line takes the word that overflows it only when the longer
    // line, squeezed to the width, keeps at least the minimum scale.
    const bool justify = Alignment == 3 || Alignment == 4;
    const float nw = nextWidth + ((nextClass & 8) ? FHyphenWidth : 0);
    const float shrink = nw > 0 ? Width / nw : 1.0f;
    // 0 keeps the characters that fit, 1 goes back to the last break, 2 goes on to the next one.
    int choice;
    if (hasBreak) {
        choice = 1;
        if (justify && breakClass != 5 && nextClass != 0 && nextClass != 5 && shrink >= MinScale) {
            const float bw = breakWidth + ((breakClass & 8) ? FHyphenWidth : 0);
            const float stretch = bw != 0 ? std::min(Width / bw, MaxScale) : 1.0f;
            // Takes the smaller distortion. With Width 100, a longer line of 110 needs a squeeze
            // of 1.1; if the shorter one is 80 it needs a stretch of 1.25 and the longer wins,
            // provided MaxScale allows that much. With a shorter line of 95 the stretch is only
            // 1.05 and the shorter wins.
            choice = 1 / shrink >= stretch ? 1 : 2;
        }
    } else {
        // No break fits, so the word is longer than the line. It is taken whole up to its next
        // break, in justified text only if the squeeze stays within MinScale.
        choice = nextClass != 0 && (!justify || shrink >= MinScale) ? 2 : 0;
        if (choice == 0 && justify && how == TEnd::Overflow) {
            if (StripMode && Alignment == 3) {
                // A word too long for the strip waits for a wider one; when
                // no strip to come is wide enough it is broken here.
                if (nextWidth - Indent <= WidestAhead) {
                    // Text stays empty and Pos unchanged, which tells LayoutStrips to try the same
                    // word in the next strip.
                    L.Pos = Start;
                    return L;
                }
                L.Text = line;
                L.LineClass = 3;
                L.Pos = pos;
                return L;
            }
            if (line.isEmpty() && pos < n) {
                // a block line narrower than a character still moves on
                line += T[pos];
                ++pos;
            }
        }
    }

    // A line cut inside a word keeps class 1, without bit 2, and is therefore not stretched.
    L.LineClass = 1;
    if (choice == 1) {
        if (Alignment == 4) {
            // Alignment 4 keeps everything collected rather than going back to a word break; only
            // the end of a paragraph is left unstretched.
            L.LineClass = breakClass == 5 ? 5 : 3;
        } else {
            line = breakText;
            pos = breakPos;
            L.LineClass = breakClass;
        }
    } else if (choice == 2) {
        const bool keep = Alignment == 4 && !FScaleJustify && nextWidth != 0 && Width / nextWidth < MinScale;
        if (!keep) {
            line = longText;
            pos = nextPos;
            L.LineClass = nextClass;
        }
    }
    L.Text = line;
    L.Pos = pos;
    return L;
}

// Builds the line's outlines at x = 0 on the baseline Y, measures them, spreads or scales them if
// justified, and moves them into place between Left and Left + Width. Returns whether the ink
// reaches clearly below the baseline.
bool TGPBlockText::PlaceLine(TGPGraphicsPath& Path, const TBTLine& Line, float Width, float Indent, float Left, float Y,
                             bool InStrip)
{
    const bool hyphen = (Line.LineClass & 8) != 0;
    const bool justified = (Alignment == 3 || Alignment == 4) && (Line.LineClass & 2) != 0;
    const int count = int(Line.Text.size());
    TGPGraphicsPath linePath;
    // gap after every character, SpaceGap once more after a space
    auto place = [&](float gap, float spaceGap) {
        TGPPointF pen(0, Y);
        for (int i = 0; i < count; ++i) {
            AddGlyph(Line.Text[i], i + 1 < count ? Line.Text[i + 1] : QChar(), linePath, pen);
            // No gap follows the last glyph, so n glyphs have n - 1 gaps, as the division below
            // assumes.
            if (i + 1 < count || hyphen) {
                pen.X += gap;
                if (Line.Text[i] == Space)
                    pen.X += spaceGap;
            }
        }
        if (hyphen)
            AddGlyph(HyphenChar, QChar(), linePath, pen);
    };
    place(0, 0);
    // These are the bounds of the drawn outlines, not the sum of the advances, so alignment goes
    // by the visible edges.
    TGPRectF bounds = linePath.GetBounds();
    // Letter spacing of a justified line: the room left is shared out
    // between the characters, so that the last one ends at the margin. In a
    // strip the letters of a word move apart by at most MaxScale of the
    // line's width; what is left goes into the spaces between the words (a
    // line of one word stays short of the margin).
    const int glyphs = count + (hyphen ? 1 : 0);
    // Letter spacing and horizontal scaling exclude each other; FScaleJustify picks the scaling.
    // At least two glyphs are needed, or the division would be by zero.
    if (justified && !FScaleJustify && glyphs > 1) {
        const float room = Width - Indent - bounds.Width;
        // A room of 10 among 11 glyphs gives a gap of 1. The gap is negative when the line is too
        // wide, which pulls the letters together.
        float gap = room / float(glyphs - 1);
        float spaceGap = 0;
        const float most = (MaxScale - 1) * bounds.Width / float(glyphs - 1);
        // Suppose MaxScale is 1.2, the ink 50 wide, the room 30 and there are 11 glyphs: the gap
        // of 3 is cut to 1, which uses 10. The other 20 go to the spaces, 10 each if there are
        // two.
        if (InStrip && gap > most) {
            gap = std::max(0.0f, most);
            int spaces = 0;
            // Counts exactly the spaces after which place adds spaceGap, so that the shares add up
            // to the room.
            for (int i = 0; i < count; ++i)
                if (Line.Text[i] == Space && (i + 1 < count || hyphen))
                    ++spaces;
            if (spaces > 0)
                spaceGap = (room - gap * float(glyphs - 1)) / float(spaces);
        }
        linePath.Reset();
        place(gap, spaceGap);
        bounds = linePath.GetBounds();
    }
    // Y grows downwards. The two percent tolerance keeps round letters that dip slightly under the
    // baseline from counting as descenders.
    const bool descends = bounds.GetBottom() > 1.02f * Y;
    const float scale = justified && bounds.Width > 0 ? (Width - Indent) / bounds.Width : 1.0f;
    float s = FScaleJustify ? scale : 1.0f;
    // a line wider than its strip is squeezed into it
    if (InStrip && bounds.Width * s > Width - Indent && bounds.Width > 0)
        s = std::max(0.0f, Width - Indent) / bounds.Width;
    TGPMatrix m;
    if (Alignment == 1) {
        // The ink's centre goes to 0 before the scaling and to the middle of the line afterwards,
        // so scaling cannot shift it. The indent is not used when centring.
        m.Translate(-(bounds.X + bounds.Width / 2), 0, TGPMatrixOrder::Append);
        m.Scale(s, 1, TGPMatrixOrder::Append);
        m.Translate(Left + Width / 2, 0, TGPMatrixOrder::Append);
    } else if (Alignment == 2) {
        // Trailing spaces leave no ink, so their width is added by hand and moves the line left.
        // This applies only to lines that end a paragraph or the text.
        float trail = 0;
        if (Line.LineClass == 5)
            for (int i = count - 1; i >= 0 && Line.Text[i] == Space; --i)
                trail += FSpaceWidth;
        m.Translate(-(bounds.X + bounds.Width + trail), 0, TGPMatrixOrder::Append);
        m.Scale(s, 1, TGPMatrixOrder::Append);
        m.Translate(Left + Width, 0, TGPMatrixOrder::Append);
    } else {
        m.Translate(-bounds.X, 0, TGPMatrixOrder::Append);
        m.Scale(s, 1, TGPMatrixOrder::Append);
        m.Translate(Left + Indent, 0, TGPMatrixOrder::Append);
    }
    linePath.Transform(m);
    Path.AddPath(linePath, false);
    return descends;
}

// Swallows the one space or carriage return at the break; further spaces become the next line's
// indent. With "ab  cd" and Pos 2 the result is 4 and the indent one space. A second carriage
// return stops the walk, so that an empty paragraph is still seen.
int TGPBlockText::NextLineStart(const QString& T, int Pos, float& Indent) const
{
    const int n = int(T.size());
    Indent = 0;
    if (Pos < n && (T[Pos] == Space || T[Pos] == Cr))
        ++Pos;
    while (Pos < n && (T[Pos] == Space || T[Pos] == Lf)) {
        if (T[Pos] == Space)
            Indent += FSpaceWidth;
        ++Pos;
    }
    return Pos;
}

// Lays lines out from the first baseline at Ascent downwards, each LineHeight apart. Height ends
// the layout only for repeated text; other text runs on to its end or to MaxLines. Returns the
// index after the last line placed, with the break's own characters skipped.
int TGPBlockText::LayoutLines(TGPGraphicsPath& Path, const QString& Text, float Width, float Height, float Ascent,
                              float LineHeight, bool ScaleJustify, bool RepeatText, const QString& Separator,
                              bool& LastLineDescends)
{
    LastLineDescends = false;
    // Repetition needs lines that move on.
    if (!(LineHeight > 0))
        RepeatText = false;
    FScaleJustify = ScaleJustify;
    const QString T = PrepareText(Text, RepeatText, Separator);
    const int n = int(T.size());
    // BuildLine, PlaceLine and NextLineStart use these widths, so they are measured before the
    // first line, with the font then set.
    FSpaceWidth = CharAdvance(QChar(), Space);
    FHyphenWidth = CharAdvance(QChar(), QLatin1Char('-'));
    float indent = 0;
    int start = SkipLeadingSpaces(T, 0, indent);
    int pos = start;
    float y = Ascent;
    for (int lines = 0; start < n && lines < MaxLines; ++lines) {
        const TBTLine line = BuildLine(T, start, Width, indent, RepeatText, !Separator.isEmpty(), false);
        pos = line.Pos;
        if (line.EmptyParagraph) {
            start = SkipEmptyParagraph(T, start);
            indent = 0;
            y += LineHeight;
            if (RepeatText) {
                if (y > Height)
                    break;
                if (start >= n)
                    start = 0;
            }
            continue;
        }
        // No character was taken, so one is stepped over; otherwise the next round would start at
        // the same place.
        if (line.Text.isEmpty()) {
            y += LineHeight;
            ++start;
            indent = 0;
            if (RepeatText && y > Height)
                break;
            continue;
        }
        LastLineDescends = PlaceLine(Path, line, Width, indent, 0, y);
        start = pos = NextLineStart(T, pos, indent);
        y += LineHeight;
        if (RepeatText) {
            // y is already the next baseline here, so repetition stops once that lies below
            // Height.
            if (y > Height)
                break;
            if (start >= n)
                start = 0;
        }
    }
    return pos;
}

// Lays the block out at the origin, then moves it into Rect and reports the ink's bounds there.
// Without a font nothing is added, the result is 0, and Bounds and LineHeight are empty.
// NewAlignment stays set after the call.
int TGPBlockText::LayoutInRectEx(TGPGraphicsPath& Path, const QString& Text, const TGPRectF& Rect, int NewAlignment,
                                 int VAlign, bool DescentCompensation, bool ScaleJustify, bool RepeatText,
                                 const QString& Separator, TGPRectF& Bounds, float& LineHeight)
{
    Alignment = quint8(NewAlignment);
    Bounds = TGPRectF();
    LineHeight = 0;
    if (!Font())
        return 0;
    const gdi::TTextMetric tm = Font()->GetTextMetrics();
    LineHeight = float(tm.Ascent + tm.Descent + tm.InternalLeading + tm.ExternalLeading);
    TGPGraphicsPath block;
    bool descends = false;
    const int result = LayoutLines(block, Text, Rect.Width, Rect.Height, float(tm.Ascent), LineHeight, ScaleJustify,
                                   RepeatText, Separator, descends);
    Bounds = block.GetBounds();
    float h = Bounds.Height;
    // When the last line has no descender, room is reserved for one, so that the vertical position
    // depends less on which letters it holds.
    if (DescentCompensation && !descends)
        h += float(tm.Descent - tm.ExternalLeading);
    // Middle centres the stretch from the block's top at y = 0 to its end: with Rect.Y 0, height
    // 100, Bounds.Y 10 and h 40, dy is -5 + 30 = 25 and that stretch runs from 25 to 75. Bottom
    // puts the end, h below the ink's top, one external leading above the lower edge.
    float dy;
    if (VAlign == 1)
        dy = Rect.Y - Bounds.Y / 2 + (Rect.Height - h) / 2;
    else if (VAlign == 2)
        dy = Rect.Y - Bounds.Y + Rect.Height - h - float(tm.ExternalLeading);
    else
        dy = Rect.Y;
    block.Transform(TGPMatrix(1, 0, 0, 1, Rect.X, dy));
    // The bounds were taken before the move, so they are shifted by the same amounts as the path.
    Bounds.X += Rect.X;
    Bounds.Y += dy;
    Path.AddPath(block, false);
    return result;
}

// Fills the strips in their given order with one line each and uses the alignment already set. An
// empty paragraph uses up a strip, and so does a word that waits for a wider one. Repeated text
// goes on until the strips run out.
int TGPBlockText::LayoutStrips(TGPGraphicsPath& Path, const QString& Text, const TBTStrips& Strips, bool ScaleJustify,
                               bool RepeatText, const QString& Separator, bool& LastLineDescends)
{
    LastLineDescends = false;
    FScaleJustify = ScaleJustify;
    const QString T = PrepareText(Text, RepeatText, Separator);
    const int n = int(T.size());
    FSpaceWidth = CharAdvance(QChar(), Space);
    FHyphenWidth = CharAdvance(QChar(), QLatin1Char('-'));
    float indent = 0;
    int start = SkipLeadingSpaces(T, 0, indent);
    int pos = start;
    // the widest strip from each strip on
    std::vector<float> widest(Strips.size() + 1, 0.0f);
    // Runs from the back so that each entry holds the maximum from its strip on: widths 30, 80, 50
    // give 80, 80, 50 and a final 0.
    for (size_t i = Strips.size(); i-- > 0;)
        widest[i] = std::max(widest[i + 1], Strips[i].Width);
    for (size_t k = 0; k < Strips.size(); ++k) {
        const TBTStrip& strip = Strips[k];
        if (start >= n)
            break;
        const TBTLine line =
            BuildLine(T, start, strip.Width, indent, RepeatText, !Separator.isEmpty(), true, widest[k]);
        if (line.EmptyParagraph) {
            pos = line.Pos;
            start = SkipEmptyParagraph(T, start);
            indent = 0;
            if (RepeatText && start >= n)
                start = 0;
            continue;
        }
        // start and indent stay as they are, so the next strip is tried with the same text.
        if (line.Text.isEmpty())
            continue;
        pos = line.Pos;
        LastLineDescends = PlaceLine(Path, line, strip.Width, indent, strip.X, strip.Y, true);
        start = pos = NextLineStart(T, pos, indent);
        if (start >= n) {
            if (!RepeatText)
                break;
            start = 0;
        }
    }
    return pos;
}
