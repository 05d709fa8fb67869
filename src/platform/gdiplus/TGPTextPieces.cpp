#include "platform/gdiplus/TGPTextPieces.h"
#include "platform/fonts/FaceRawFont.h"
#include "platform/fonts/SimulatedStyle.h"
#include "platform/gdiplus/GlyphShaping.h"
#include "platform/gdiplus/SizedRawFont.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPTextLayout.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

// Characters the table does not take: halves of a pair beyond the basic
// plane, line breaks (which start a line of their own), and text written
// right to left (reordered and shaped by the layout).
bool TakenByTable(QStringView Text)
{
    return std::none_of(Text.begin(), Text.end(), [](QChar C) {
        return C.isSurrogate() || C == QLatin1Char('\r') || C == QLatin1Char('\n');
    }) && !NeedsBidi(Text);
}

} // namespace

TGPTextPieces::TGPTextPieces(const TGPGraphics& Graphics, const TGPFont& Font, const TGPStringFormat& Format)
    : FFont(Font), FFormat(Format), FEmSize(Font.GetEmSizeInWorld(Graphics))
{
    const TGPFontFamily& family = Font.GetFamily();
    const int style = Font.GetStyle();
    FTrailingSpaces = (Format.GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces) != 0;
    // The table holds what a text laid out at a point in this font would
    // give: its own face (not a stand-in for a symbol font, no character
    // map of a symbol font), no hot keys, the text at the point's right and
    // below it, no margins.
    if (Format.GetHotkeyPrefix() != TGPHotkeyPrefix::None || !Format.GetTypographic()
        || Format.GetAlignment() != TGPStringAlignment::Near || Format.GetLineAlignment() != TGPStringAlignment::Near
        || TGPFontFamily::IsWindowsSymbolFamily(family.GetFamilyName()))
        return;
    const auto face = family.Face(style);
    if (!face || face->IsSymbol())
        return;
    FRaw = gdi::RawFontOfFace(*face, kGlyphReferencePixels);
    if (!FRaw.isValid())
        return;
    FFaceFile = face->FilePath();
    FFaceIndex = face->FaceIndex();
    FScale = FEmSize / kGlyphReferencePixels;
    const int em = std::max(1, family.GetEmHeight(style));
    FAscent = family.GetCellAscent(style) * double(FEmSize) / em;
    FPlainStyle = !(style & (FontStyleUnderline | FontStyleStrikeout))
                  && !gdi::SimulatedStyleOf(*face, (style & FontStyleBold) != 0, (style & FontStyleItalic) != 0).Any();
    FFast = true;
}

const TGPTextPieces::TGlyph& TGPTextPieces::GlyphOf(QChar C) const
{
    const char16_t u = C.unicode();
    auto look = [&] {
        const TShapedText shaped = ShapeText(FRaw, FFaceFile, FFaceIndex, QString(C));
        return TGlyph{shaped.Glyphs.value(0), shaped.X.back()};
    };
    if (u < 256) {
        if (!FLatinKnown[u]) {
            FLatin[u] = look();
            FLatinKnown[u] = true;
        }
        return FLatin[u];
    }
    auto it = FOther.find(u);
    if (it == FOther.end())
        it = FOther.insert(u, look());
    return *it;
}

bool TGPTextPieces::Taken(QStringView Text) const
{
    // a character the face lacks is drawn from another face by the layout
    return TakenByTable(Text) && (!FFormat.GetFaceFallback() || std::all_of(Text.begin(), Text.end(), [&](QChar C) {
        return GlyphOf(C).Glyph != 0 || C.category() == QChar::Other_Control || C.category() == QChar::Other_Format;
    }));
}

float TGPTextPieces::Width(QStringView Text) const
{
    auto laidOut = [&] {
        const TGPTextLayout layout(Text.toString(), FFont.GetFamily(), FFont.GetStyle(), FEmSize, TGPRectF(0, 0, 0, 0),
                                   FFormat);
        return layout.GetBounds().Width;
    };
    if (!FFast)
        return laidOut();
    qsizetype n = Text.size();
    if (!FTrailingSpaces)
        while (n > 0 && Text[n - 1] == QLatin1Char(' '))
            --n;
    // In one walk: whether the table takes each character (else the layout
    // measures the text), and the pen positions added up as the layout adds
    // them, trailing blanks left out where the format leaves them out.
    const bool fallback = FFormat.GetFaceFallback();
    if (NeedsBidi(Text))
        return laidOut();
    double x = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c.isSurrogate() || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return laidOut();
        const TGlyph& g = GlyphOf(c);
        if (fallback && g.Glyph == 0 && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            return laidOut();
        if (i < n)
            x += g.Advance;
    }
    return float(x * FScale);
}

void TGPTextPieces::Add(QStringView Text, const TGPPointF& Origin)
{
    if (Text.isEmpty())
        return;
    FPieces.push_back({Text, Origin});
    if (FAllTaken && (!FFast || !Taken(Text)))
        FAllTaken = false;
}

void TGPTextPieces::Clear()
{
    FPieces.clear();
    FAllTaken = true;
}

bool TGPTextPieces::CanDrawGlyphs() const
{
    return FFast && FPlainStyle && FAllTaken;
}

void TGPTextPieces::DrawGlyphs(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const
{
    // As the layout draws a line: the glyphs of the whole text, trailing
    // blanks included, from the point's left, on the baseline at the cell
    // ascent below it, through the glyph cache at the device's size.
    const QRawFont raw = SizedRawFont(FRaw, FRaw.pixelSize() * FScale * ToDevice.m11());
    QList<quint32> glyphs;
    QList<QPointF> positions;
    for (const TPiece& p : FPieces) {
        const double left = p.Origin.X;
        const double baseline = p.Origin.Y + FAscent;
        double x = 0;
        for (const QChar c : p.Text) {
            const TGlyph& g = GlyphOf(c);
            glyphs.append(g.Glyph);
            positions.append(ToDevice.map(QPointF(left + x * FScale, baseline)));
            x += g.Advance;
        }
    }
    if (glyphs.isEmpty())
        return;
    Painter.setPen(Color);
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    Painter.drawGlyphRun(QPointF(0, 0), run);
}
