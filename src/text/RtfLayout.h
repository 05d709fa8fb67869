// Layout and drawing of rich text: the paragraphs of an RTF text (see
// RtfReader.h) are laid out line by line in a rectangle of a GDI+ surface,
// in twips anchored at the rectangle's corner, with word wrap, indents,
// bullets, tab stops with leaders and four alignments, and drawn with their
// highlights and underlines.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class TGPGraphics;

// One piece of a laid-out line: its text and where it was drawn (twips from
// the rectangle's corner, the alignment offset included).
struct TRtfLaidPiece
{
    QString Text;
    float X = 0;
    float Width = 0;
};

struct TRtfLaidLine
{
    float Top = 0;
    float Height = 0;
    float Baseline = 0;
    std::vector<TRtfLaidPiece> Pieces;
};

// The parsed text and the lines laid out for one place that draws it (a
// field), kept between paints: the text is parsed again only when it
// changes, and laid out again only when the text, the rectangle's size, the
// zoom, the surface's resolution, the vertical alignment or the installed
// fonts change. It holds what the reader's limits allow and the lines of
// one rectangle.
class TRtfTextCache
{
public:
    TRtfTextCache();
    ~TRtfTextCache();
    TRtfTextCache(const TRtfTextCache&) = delete;
    TRtfTextCache& operator=(const TRtfTextCache&) = delete;

    // How often the text was parsed and laid out (for tests).
    int Parses() const;
    int Layouts() const;

    struct TData;
    std::unique_ptr<TData> F;
};

// Draws the RTF text into Rect (in the surface's world units): vertical
// alignment 0 top, 1 middle, 2 bottom; Angle in degrees turns the text about
// the rectangle's centre. Lines are laid out only as far as they start
// inside the rectangle. The surface's state is restored afterwards. When
// Lines is given it receives the lines as they were drawn. With a Cache the
// parsed text and its lines are kept there for the next paint. Returns the
// reader's German message when the text is beyond its limits (nothing is
// drawn then), else an empty text.
QString DrawRtfText(TGPGraphics& Graphics, const QString& Rtf, const TGPRectF& Rect, int VerticalAlignment,
                    float Angle, std::vector<TRtfLaidLine>* Lines = nullptr, TRtfTextCache* Cache = nullptr);

// The device rectangle that holds everything DrawRtfText draws of the text
// with these arguments on Graphics as it stands (laid out into Cache for
// the drawing that follows); empty, with the reader's German message in
// Error, for a text beyond its limits, or for a text without "{".
QRectF RtfTextDeviceExtent(TGPGraphics& Graphics, const QString& Rtf, const TGPRectF& Rect, int VerticalAlignment,
                           float Angle, TRtfTextCache& Cache, QString& Error);

// A length in the surface's page unit in twips (millimetre pages count in
// tenths of a millimetre, as the program's drawing does).
float RtfToTwips(const TGPGraphics& Graphics, float Length);

// The length of the leading part of Text made of signs, digits and thousand
// separators (what a decimal tab aligns on).
int RtfNumberPrefixLength(const QString& Text);

// Where the page starts the lines of a paragraph of the rich edit laid out
// Width pixels (1/96 inch) wide: the block's positions of the lines after
// the first, as the page breaks them at zoom 1 with the block's fonts,
// indents, tabs and alignment. With Edit (the lines as they were before a
// change) only the lines the change can move are broken again.
class QTextBlock;
struct TRichLineEdit;
std::vector<int> RtfBlockLineStarts(const QTextBlock& Block, qreal Width, const TRichLineEdit* Edit = nullptr);
// How many characters RtfBlockLineStarts has laid out so far (for tests).
qint64 RtfLineBreakCharacters();
