// Pieces of text in one font, each at its own origin (the top left of its
// line), measured and drawn exactly as MeasureString and DrawString measure
// and draw each of them with a format that does not wrap, but faster: the
// font's face, scale and the glyph and advance of each character are looked
// up once, so measuring a word costs a look-up per character, and the pieces
// added for one Draw go to the device as one glyph run where DrawString
// would draw each through the glyph cache (an upright, evenly scaled raster
// surface and a solid brush). Everything else (printers, turned surfaces,
// simulated styles, the Windows symbol fonts, characters outside the basic
// plane or missing from the face, text written right to left) takes
// DrawString and MeasureString themselves.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPStringFormat.h"

#include <QColor>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringView>

#include <vector>

class QPainter;
class QTransform;
class TGPGraphics;

class TGPTextPieces
{
public:
    // The font's em size is taken from Graphics as it stands: measuring and
    // drawing expect the same page unit and scale.
    TGPTextPieces(const TGPGraphics& Graphics, const TGPFont& Font, const TGPStringFormat& Format);

    // What MeasureString gives as the width of Text.
    float Width(QStringView Text) const;

    // Adds Text at Origin for the next draw (Text must stay as it is until
    // then); Draw through TGPGraphics::DrawTextPieces.
    void Add(QStringView Text, const TGPPointF& Origin);
    bool IsEmpty() const { return FPieces.empty(); }
    void Clear();

    const TGPFont& Font() const { return FFont; }
    const TGPStringFormat& Format() const { return FFormat; }

    // Used by TGPGraphics::DrawTextPieces: whether the pieces can go as glyph
    // runs of the face (not a simulated style, no underline or strike-out of
    // the font, only characters the table takes), and that drawing with
    // ToDevice only scaling evenly and moving.
    bool CanDrawGlyphs() const;
    void DrawGlyphs(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const;
    // Each piece with its text and origin.
    template <typename TFn>
    void ForEach(TFn&& Fn) const
    {
        for (const TPiece& p : FPieces)
            Fn(p.Text, p.Origin);
    }

private:
    struct TGlyph
    {
        quint32 Glyph = 0;
        double Advance = 0;
    };
    struct TPiece
    {
        QStringView Text;
        TGPPointF Origin;
    };

    // The glyph of a character of the basic plane (not a surrogate).
    const TGlyph& GlyphOf(QChar C) const;
    // Whether the table takes every character of Text: of the basic plane,
    // no line break, and where the format falls back to other faces each
    // one the face has.
    bool Taken(QStringView Text) const;

    TGPFont FFont;
    TGPStringFormat FFormat;
    double FEmSize = 0;
    // The face's raw font at the reference size and what the look-up
    // takes: a face of its own (no stand-in, no symbol map, no simulated
    // style).
    bool FFast = false;
    bool FPlainStyle = false;
    QRawFont FRaw;
    QString FFaceFile;
    int FFaceIndex = 0;
    double FScale = 0;
    double FAscent = 0;
    bool FTrailingSpaces = false;
    mutable TGlyph FLatin[256];
    mutable bool FLatinKnown[256] = {};
    mutable QHash<char16_t, TGlyph> FOther;
    std::vector<TPiece> FPieces;
    bool FAllTaken = true; // every piece added takes the table
};
