// Lays out a text the way GDI+ does for DrawString, MeasureString,
// MeasureCharacterRanges and AddString: lines broken at word boundaries
// within the layout width (inside anywhere when a word is too long),
// explicit line breaks at CR/LF, line height the family's line spacing,
// baseline at the cell ascent, 1/6 em margins for the default format,
// alignment along and across the lines, trimming of the last visible line
// and of no-wrap lines that are too wide. The glyphs and their advances come
// from the raw font of the one file the font catalogue chose for the family
// and style, without kerning or ligatures; with a format that asks for it, a
// character that face lacks is drawn from the face the catalogue falls back
// to for it (as the rich edit shows it); bold and italic that a file lacks
// are simulated on the glyph outlines. Text holding characters written
// right to left is ordered by the bidirectional algorithm, and each run
// read right to left is shaped by HarfBuzz in its face (joined forms,
// ligatures, marks).
#pragma once
#include "platform/fonts/SimulatedStyle.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPRegion.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include <QPainterPath>
#include <QRawFont>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TGPTextLayout
{
public:
    // EmSize in world units.
    TGPTextLayout(const QString& Text, const TGPFontFamily& Family, int Style, double EmSize, const TGPRectF& Layout,
        const TGPStringFormat& Format);

    // The layout of the same arguments, kept on this thread from an earlier
    // call while the installed fonts stay as they were: a page redrawn
    // again and again (a table of many texts in the live preview) lays its
    // texts out once. Kept layouts are dropped when they grow large.
    static std::shared_ptr<const TGPTextLayout> Kept(const QString& Text, const TGPFontFamily& Family, int Style,
        double EmSize, const TGPRectF& Layout, const TGPStringFormat& Format);

    // The height of the box of Text laid out in Layout (of bounded width
    // and height, wrapped) when its lines surely fill more than the height:
    // then they are not laid out. Negative when that is not sure.
    static double FilledHeight(const QString& Text, const TGPFontFamily& Family, int Style, double EmSize,
                               const TGPRectF& Layout, const TGPStringFormat& Format);

    TGPRectF GetBounds() const { return FBounds; }
    int GetCodepointsFitted() const { return FFitted; }
    int GetLinesFilled() const { return int(FLines.size()); }
    // Whether drawing clips to the layout rectangle.
    bool ClipsToLayout() const;
    const TGPRectF& GetLayout() const { return FLayout; }

    // The glyph outlines (and underline/strikeout bars) in world units;
    // with Markers a path marker follows each glyph's figures.
    void AppendOutlines(TGPGraphicsPath& Path, bool Markers) const;
    // (built once per layout)
    QPainterPath Outlines() const;
    // Draws the glyphs in one colour on Painter (identity transform) through
    // the glyph cache; ToDevice must only scale (equally) and move. Returns
    // false, drawing nothing, when the text needs the outline route
    // (underline, strikeout, simulated bold or italic).
    bool DrawGlyphs(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const;
    // Draws the glyphs in one colour as glyph runs on a vector device (a
    // printer), where they stay text with their characters: ToDevice may be
    // any non-degenerate affine mapping (turned, mirrored, slanted). The
    // underline and strikeout bars are left to Decorations(). Returns false,
    // drawing nothing, when the glyphs need the outline route (simulated
    // bold or italic).
    bool DrawGlyphRuns(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const;
    // The underline and strikeout bars in world units (empty without them).
    QPainterPath Decorations() const;
    std::vector<TGPRegion> RangeRegions(const std::vector<TGPCharacterRange>& Ranges) const;

private:
    struct TLine
    {
        QString Text;
        int SourceStart = 0;
        int SourceLength = 0;
        double X = 0;     // world
        double Top = 0;   // world
        double Width = 0; // world
    };
    QString FText;
    // The family the text is drawn in: the one asked for, or for a Windows
    // symbol font lacking signs of the text, the stand-in that has them.
    const TGPFontFamily FFamily;
    int FStyle;
    double FScale; // world units per reference pixel
    TGPRectF FLayout;
    const TGPStringFormat FFormat;
    double FLineHeight = 0;
    double FAscent = 0;
    std::vector<TLine> FLines;
    TGPRectF FBounds;
    int FFitted = 0;
    mutable std::optional<QPainterPath> FOutlines;

    // The face's raw font at the reference size, what of the style it
    // simulates, and its file (which keys the glyph outlines kept).
    QRawFont FRaw;
    gdi::TSimulatedStyle FSimulated;
    QString FFaceFile;
    int FFaceIndex = 0;

    // A text's glyphs in visual order (one per character, or as HarfBuzz
    // shapes runs read right to left), the face each comes from (0 the
    // layout's own, else a fallback face's place plus one) and the pen
    // position before each code unit and after the last in logical order
    // (the advances of the characters before it), in reference pixels;
    // GlyphY (empty when all are 0) each glyph's rise above the baseline.
    struct TShaped
    {
        QList<quint32> Glyphs;
        std::vector<double> GlyphX;
        std::vector<double> X;
        std::vector<quint8> Faces;
        std::vector<double> GlyphY;
    };
    // The faces that draw characters the face lacks, found as the text is
    // shaped.
    struct TFallbackFace
    {
        QRawFont Raw;
        gdi::TSimulatedStyle Simulated;
        QString File;
        int Index = 0;
    };
    mutable std::vector<TFallbackFace> FFallbacks;
    // The fallback face's place plus one for a character (0: none).
    quint8 FallbackFor(char32_t Code) const;
    bool AnySimulated() const;
    TShaped Shape(const QString& Text) const;
    // One glyph per character from the face or its fallback faces.
    TShaped ShapeByCharacter(const QString& Text) const;
    // Reorders Shaped (of a text holding right-to-left characters) by the
    // bidirectional algorithm and shapes each run read right to left.
    void ShapeRightToLeftRuns(const QString& Text, TShaped& Shaped) const;
    // Breaks a paragraph, shaped as Shaped, into lines no wider than Width
    // (world units): at word boundaries, inside a word only when it is
    // wider than a line. Each line is (start, length) within Paragraph; at
    // most MaxLines, the first ones. Reached receives the furthest place
    // in Paragraph that was looked at.
    std::vector<std::pair<int, int>> Wrap(const QString& Paragraph, const TShaped& Shaped, double Width,
                                          size_t MaxLines, int* Reached = nullptr) const;
    // The outline of a glyph of a face at the reference size, with the
    // simulated style.
    QPainterPath GlyphPath(quint32 Glyph, quint8 Face) const;
    // Calls F with the glyphs of each non-empty line, their origins in world
    // units and their faces.
    template <class Fn>
    void ForEachLine(Fn&& F) const;
    double LineWidth(const QString& Text) const; // world
    QString Trim(const QString& Text, double Width, bool ForceEllipsis) const;
    // Calls F with each underline and strikeout bar (world units).
    template <class Fn>
    void ForEachBar(Fn&& F) const;
};
