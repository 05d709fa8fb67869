// The glyphs of a text in one face as the program's text layout places
// them: one glyph per character from the face's own character map, the
// plain advances of the raw font at a reference size (no kerning, no
// ligatures), control characters as blanks and format characters as
// nothing.
#pragma once
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>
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
