// Outline block text: a text turned into the outline of a word-wrapped
// paragraph block, its lines left, centred, right or justified (by letter
// spacing or, with ScaleJustify, by stretching), hyphens at soft breaks, and
// optionally repeated until the block is full. The same line layout fills
// the strips of an envelope (TGPEnvelopeText).
//
// Break classes of a character (tested in this order): 4 line feed (ignored
// while measuring, skipped at line starts), 5 carriage return (end of
// paragraph: the line ends and is not justified), 3 after "-" or "/" (break
// after a hyphen or slash), 7 space, 11 the soft hyphen U+00AD (never drawn
// or measured; a line broken there gets HyphenChar), 0 no break. Class 1
// marks a line broken inside a word. Bit 8 adds a hyphen, bit 2 marks a line
// that may be justified, bit 4 characters skipped at a line start.
#pragma once
#include "platform/base/Cp1252.h"
#include "text/TGPGraphicsText.h"

#include <QString>
#include <vector>

// One strip of an envelope: the left end, the baseline and the length.
struct TBTStrip
{
    float X = 0;
    float Y = 0;
    float Width = 0;
};
using TBTStrips = std::vector<TBTStrip>;

constexpr QChar SoftBreakChar = SoftHyphenChar;

class TGPBlockText : public TGPGraphicsText
{
public:
    TGPBlockText() = default;
    virtual ~TGPBlockText() = default;

    virtual int CharBreakClass(QChar Previous, QChar Character) const;
    // The class of the character at Index (0-based); the character before
    // counts only when there is one.
    virtual int BreakClassAt(const QString& Text, int Index) const;

    // Appends the outlines of all lines to Path and returns the text
    // position (0-based) where the layout stopped. Lines start at x = 0, the
    // first baseline at y = Ascent, each further one LineHeight lower.
    // Height only limits repeated text.
    int LayoutLines(TGPGraphicsPath& Path, const QString& Text, float Width, float Height, float Ascent,
                    float LineHeight, bool ScaleJustify, bool RepeatText, const QString& Separator,
                    bool& LastLineDescends);
    // Sets Alignment, measures the font, lays the lines out with Rect's width
    // and height and places them in Rect: VAlign 0 top, 1 centre (of the span
    // from the top of the first line to the bottom of the text, taking half
    // the bounds' top), 2 bottom. LineHeight counts the internal leading
    // twice (ascent + descent + internal + external leading).
    int LayoutInRectEx(TGPGraphicsPath& Path, const QString& Text, const TGPRectF& Rect, int Alignment, int VAlign,
                       bool DescentCompensation, bool ScaleJustify, bool RepeatText, const QString& Separator,
                       TGPRectF& Bounds, float& LineHeight);
    // The line layout over strips, one line per strip, until the strips or
    // the text are used up. A word wider than every strip still to come is
    // broken where the strip ends; letter spacing stretches a line by at most
    // MaxScale, the room left goes into its spaces; a line whose ink would
    // be wider than its strip is squeezed into it.
    int LayoutStrips(TGPGraphicsPath& Path, const QString& Text, const TBTStrips& Strips, bool ScaleJustify,
                     bool RepeatText, const QString& Separator, bool& LastLineDescends);

    float MinScale = 0.99f;
    float MaxScale = 1.02f;
    QChar HyphenChar = QLatin1Char('-');
    quint8 Alignment = 3; // 0 left, 1 centred, 2 right, 3 justified, 4 justified with breaks in words

private:
    struct TBTLine
    {
        QString Text;
        int LineClass = 1;
        int Pos = 0;
        bool EmptyParagraph = false;
    };

    QString PrepareText(const QString& Text, bool RepeatText, const QString& Separator) const;
    int SkipLeadingSpaces(const QString& Text, int Start, float& Indent) const;
    // One line from Start in Width, the first Indent of it already used. In
    // strips, WidestAhead is the widest strip still to come.
    TBTLine BuildLine(const QString& Text, int Start, float Width, float Indent, bool RepeatText, bool HasSeparator,
                      bool StripMode, float WidestAhead = 0);
    // Builds the line's outline at baseline Y and appends it to Path placed
    // in [Left, Left + Width]; returns whether its ink descends. In a strip
    // the letter spacing is bounded and the ink kept inside the strip.
    bool PlaceLine(TGPGraphicsPath& Path, const TBTLine& Line, float Width, float Indent, float Left, float Y,
                   bool InStrip = false);
    // Consumes the break after a line and the spaces and line feeds after
    // it; Indent gets the skipped spaces.
    int NextLineStart(const QString& Text, int Pos, float& Indent) const;
    static int SkipEmptyParagraph(const QString& Text, int Start);

    float FSpaceWidth = 0;
    float FHyphenWidth = 0;
    bool FScaleJustify = false;
};
