// The glyphs of a text in one face as the program's text layout places
// them: one glyph per character from the face's own character map, the
// plain advances of the raw font at a reference size (no kerning, no
// ligatures), control characters as blanks and format characters as
// nothing. Text written right to left is found, and its embedding levels
// resolved, here too (the layout reorders it and shapes its runs).
#pragma once
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <vector>

// Text is shaped in a raw font of this pixel size and scaled to the em size.
constexpr int kGlyphReferencePixels = 512;

// The advances of Glyphs in Raw (design metrics). They are kept per face
// file (File, Index) in a table by glyph, as Qt loads each glyph through
// FreeType to give its advance.
QList<QPointF> GlyphAdvances(const QRawFont& Raw, const QString& File, int Index, const QList<quint32>& Glyphs);

struct TShapedText
{
    QList<quint32> Glyphs;
    // The pen position before each glyph, and before each code unit and
    // after the last, in the raw font's pixels.
    std::vector<double> GlyphX;
    std::vector<double> X;
};

TShapedText ShapeText(const QRawFont& Raw, const QString& File, int Index, const QString& Text);

// Whether Text holds characters written right to left (Hebrew, Arabic,
// their numbers and the marks that embed or isolate them): only such text
// is reordered and shaped by runs.
bool NeedsBidi(QStringView Text);

// The embedding level of each code unit of Text as the Unicode
// bidirectional algorithm resolves it (even: left to right, odd: right to
// left) in a paragraph of the given direction.
std::vector<quint8> BidiLevels(QStringView Text, bool RightToLeft);

// The visual order of runs of the given levels (rule L2 of the
// bidirectional algorithm): Order[i] is the logical run shown i-th from
// the left.
std::vector<int> VisualOrder(const std::vector<quint8>& Levels);
