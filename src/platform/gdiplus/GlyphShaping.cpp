/*
 * Glyph advances are loaded through Qt once per face and glyph, then served from a store shared by
 * the whole process. ShapeText builds on it: it asks for the advances of a text and of a blank,
 * then sums them into pen positions per glyph and per code unit. The bidirectional helpers stand
 * apart from that and share no state: one scans for right-to-left characters, one gives a level
 * per code unit, and one turns levels of runs into display order.
 */
#include "platform/gdiplus/GlyphShaping.h"

#include <QFont>
#include <QtGui/private/qtextengine_p.h>

#include <algorithm>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The advances of one face, indexed by glyph (NaN where not yet loaded).
struct TFaceAdvances
{
    std::vector<double> Advance;
};

// Glyph indexes above this are not kept (a face has at most 65,536 glyphs).
constexpr quint32 kMaxGlyph = 0xFFFF;

} // namespace

QList<QPointF> GlyphAdvances(const QRawFont& Raw, const QString& File, int Index, const QList<quint32>& Glyphs)
{
    if (File.isEmpty())
        return Raw.advancesForGlyphIndexes(Glyphs, QRawFont::UseDesignMetrics);
    static std::mutex Lock;
    // The key holds no pixel size, so a given file and index must come with raw fonts of one size;
    // otherwise advances of different scales mix in one table.
    static std::map<std::pair<QString, int>, std::unique_ptr<TFaceAdvances>> Store;
    // The face of the last call on this thread: texts come in runs of one
    // face, and its file name need not be compared character by character
    // while the caller passes the same string.
    thread_local QString LastFile;
    thread_local int LastIndex = -1;
    // This plain pointer outlives the lock. It stays valid because entries are never erased and
    // each table sits behind its own unique_ptr, so growth of the map does not move it.
    thread_local TFaceAdvances* LastFace = nullptr;
    constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();
    QList<QPointF> advances(Glyphs.size());
    QList<quint32> missing;
    std::vector<qsizetype> missingAt;
    // Held to the end, through the Qt call too: another thread may resize the same vector, which
    // would invalidate the reference and reads below.
    const std::lock_guard<std::mutex> Hold(Lock);
    // LastFile shares the caller's buffer and so keeps it alive, which is why equal data pointers
    // prove equal names.
    if (!LastFace || Index != LastIndex || (File.constData() != LastFile.constData() && File != LastFile)) {
        std::unique_ptr<TFaceAdvances>& face = Store[{File, Index}];
        if (!face)
            face = std::make_unique<TFaceAdvances>();
        LastFace = face.get();
        LastFile = File;
        LastIndex = Index;
    }
    std::vector<double>& known = LastFace->Advance;
    for (qsizetype g = 0; g < Glyphs.size(); ++g) {
        const quint32 glyph = Glyphs[g];
        const double advance = glyph < known.size() ? known[glyph] : Unknown;
        if (std::isnan(advance)) {
            missing.append(glyph);
            missingAt.push_back(g);
        } else {
            advances[g] = QPointF(advance, 0);
        }
    }
    if (missing.isEmpty())
        return advances;
    const QList<QPointF> loaded = Raw.advancesForGlyphIndexes(missing, QRawFont::UseDesignMetrics);
    for (qsizetype m = 0; m < missing.size(); ++m) {
        // If Qt returns fewer advances than asked, the rest count as 0 and are stored so, hence
        // not asked for again.
        const double advance = m < loaded.size() ? loaded[m].x() : 0.0;
        const quint32 glyph = missing[m];
        if (glyph <= kMaxGlyph) {
            // Glyph 70 in an empty table grows it to 71 entries, with 0 to 69 left NaN and so
            // still to be loaded.
            if (glyph >= known.size())
                known.resize(size_t(glyph) + 1, Unknown);
            known[glyph] = advance;
        }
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
    // Glyphs are matched to characters by counting, one glyph per character, a surrogate pair
    // being one character.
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
        // Both halves of a pair share one position. With advances 10, 20 (a pair) and 10, X
        // becomes 0, 10, 10, 30, 40 and GlyphX 0, 10, 30.
        if (pair)
            shaped.X[size_t(unit) + 1] = x;
        x += advance;
        unit += pair ? 2 : 1;
    }
    // Fills the end position, and also the units left over when the glyphs run out first.
    for (; unit <= Text.size(); ++unit)
        shaped.X[size_t(unit)] = x;
    return shaped;
}

bool NeedsBidi(QStringView Text)
{
    for (const QChar c : Text) {
        // Skips the bulk of ordinary text without a property lookup; the second range stops before
        // 0x200E so that the direction marks are still examined.
        if (c.unicode() < 0x0590 || (c.unicode() >= 0x0900 && c.unicode() < 0x200E))
            continue;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default: break;
        }
    }
    return false;
}

std::vector<quint8> BidiLevels(QStringView Text, bool RightToLeft)
{
    std::vector<quint8> levels(size_t(Text.size()), RightToLeft ? 1 : 0);
    if (Text.isEmpty())
        return levels;
    // Qt's text engine resolves the levels as it itemizes a text
    QTextEngine engine(Text.toString(), QFont());
    engine.option.setTextDirection(RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    engine.itemize();
    const QScriptItemArray& items = engine.layoutData->items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype from = items[i].position;
        // An item has no end of its own here: it runs to the start of the next, the last one to
        // the end of the text.
        const qsizetype to = i + 1 < items.size() ? items[i + 1].position : Text.size();
        for (qsizetype u = std::max<qsizetype>(0, from); u < std::min(to, Text.size()); ++u)
            levels[size_t(u)] = quint8(items[i].analysis.bidiLevel);
    }
    return levels;
}

std::vector<int> VisualOrder(const std::vector<quint8>& Levels)
{
    std::vector<int> order(Levels.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    if (Levels.empty())
        return order;
    const quint8 highest = *std::max_element(Levels.begin(), Levels.end());
    // Stays 255 when no level is odd, so purely left-to-right runs skip the reversal and keep
    // logical order.
    quint8 lowestOdd = 255;
    for (const quint8 l : Levels)
        if (l % 2 == 1)
            lowestOdd = std::min(lowestOdd, l);
    // from the highest level down to the lowest odd one, every stretch at
    // that level or higher is reversed
    for (int level = highest; level >= lowestOdd && level > 0; --level)
        for (size_t i = 0; i < order.size();) {
            // Levels are read through order, since earlier passes have already moved runs. Levels
            // 1, 2, 2 give 0, 2, 1 after the pass for level 2 and 1, 2, 0 after that for level 1.
            if (Levels[size_t(order[i])] < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < order.size() && Levels[size_t(order[j])] >= level)
                ++j;
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(j));
            i = j;
        }
    return order;
}
