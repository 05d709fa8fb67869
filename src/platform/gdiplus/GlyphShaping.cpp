#include "platform/gdiplus/GlyphShaping.h"

#include <QHash>

#include <mutex>

QList<QPointF> GlyphAdvances(const QRawFont& Raw, const QString& File, int Index, const QList<quint32>& Glyphs)
{
    if (File.isEmpty())
        return Raw.advancesForGlyphIndexes(Glyphs, QRawFont::UseDesignMetrics);
    static std::mutex Lock;
    static QHash<QString, QHash<quint64, double>> Store;
    constexpr qsizetype kMaxGlyphs = 50000;
    const quint64 face = quint64(quint32(Index)) << 32;
    QList<QPointF> advances(Glyphs.size());
    QList<quint32> missing;
    std::vector<qsizetype> missingAt;
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        const QHash<quint64, double>& known = Store[File];
        for (qsizetype g = 0; g < Glyphs.size(); ++g) {
            const auto it = known.constFind(face | Glyphs[g]);
            if (it == known.constEnd()) {
                missing.append(Glyphs[g]);
                missingAt.push_back(g);
            } else {
                advances[g] = QPointF(*it, 0);
            }
        }
    }
    if (missing.isEmpty())
        return advances;
    const QList<QPointF> loaded = Raw.advancesForGlyphIndexes(missing, QRawFont::UseDesignMetrics);
    const std::lock_guard<std::mutex> Hold(Lock);
    QHash<quint64, double>& known = Store[File];
    if (known.size() + missing.size() > kMaxGlyphs)
        known.clear();
    for (qsizetype m = 0; m < missing.size(); ++m) {
        const double advance = m < loaded.size() ? loaded[m].x() : 0.0;
        known.insert(face | missing[m], advance);
        advances[missingAt[size_t(m)]] = QPointF(advance, 0);
    }
    return advances;
}

TShapedText ShapeText(const QRawFont& Raw, const QString& File, int Index, const QString& Text)
{
    TShapedText shaped;
    shaped.X.assign(size_t(Text.size()) + 1, 0.0);
    if (!Raw.isValid() || Text.isEmpty())
        return shaped;
    QList<quint32> glyphs = Raw.glyphIndexesForString(Text);
    const QList<QPointF> advances = GlyphAdvances(Raw, File, Index, glyphs);
    // Control characters (a tab) take the room of a blank, format
    // characters none; neither draws the font's default glyph.
    const QList<quint32> blank = Raw.glyphIndexesForString(QStringLiteral(" "));
    const quint32 blankGlyph = blank.isEmpty() ? 0 : blank.front();
    const double blankAdvance = blank.isEmpty() ? 0.0 : GlyphAdvances(Raw, File, Index, blank).value(0).x();
    double x = 0;
    qsizetype unit = 0;
    for (qsizetype g = 0; g < glyphs.size() && unit < Text.size(); ++g) {
        const QChar ch = Text[unit];
        const bool pair = ch.isHighSurrogate() && unit + 1 < Text.size() && Text[unit + 1].isLowSurrogate();
        double advance = g < advances.size() ? advances[g].x() : 0.0;
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format) {
            glyphs[g] = blankGlyph;
            advance = ch.category() == QChar::Other_Control ? blankAdvance : 0.0;
        }
        shaped.Glyphs.append(glyphs[g]);
        shaped.GlyphX.push_back(x);
        shaped.X[size_t(unit)] = x;
        if (pair)
            shaped.X[size_t(unit) + 1] = x;
        x += advance;
        unit += pair ? 2 : 1;
    }
    for (; unit <= Text.size(); ++unit)
        shaped.X[size_t(unit)] = x;
    return shaped;
}
