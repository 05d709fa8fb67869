#include "platform/gdiplus/TGPTextLayout.h"
#include "platform/base/LineBreaks.h"
#include "platform/fonts/FaceRawFont.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"
#include "platform/gdiplus/GlyphShaping.h"
#include "platform/gdiplus/SizedRawFont.h"
#include <QGlyphRun>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRefPixels = kGlyphReferencePixels;
constexpr double kUnbounded = 1e30;

// About how many bytes the layouts kept on this thread hold.
thread_local size_t KeptBytes = 0;

// The outline of one glyph of a face file at the reference size. Qt loads a
// glyph's outline through FreeType each time, which costs far more than the
// rest of drawing a short text, so outlines are kept per face file and glyph
// (the set of glyphs a document uses is small; the store is emptied when it
// grows large).
QPainterPath GlyphOutline(const QRawFont& Raw, const QString& File, int Index, quint32 Glyph)
{
    struct TKey
    {
        QString File;
        int Index;
        double Pixels;
        quint32 Glyph;
        bool operator==(const TKey&) const = default;
    };
    struct THash
    {
        size_t operator()(const TKey& K) const { return qHashMulti(0, K.File, K.Index, K.Pixels, K.Glyph); }
    };
    static std::mutex Lock;
    static std::unordered_map<TKey, QPainterPath, THash> Store;
    constexpr size_t kMaxGlyphs = 20000;
    TKey Key{File, Index, Raw.pixelSize(), Glyph};
    {
        const std::lock_guard<std::mutex> Hold(Lock);
        if (const auto It = Store.find(Key); It != Store.end())
            return It->second;
    }
    QPainterPath Path = Raw.pathForGlyph(Glyph);
    const std::lock_guard<std::mutex> Hold(Lock);
    if (Store.size() >= kMaxGlyphs)
        Store.clear();
    Store.emplace(std::move(Key), Path);
    return Path;
}

// Draws the glyphs at their positions, one glyph run per face: Faces gives
// each glyph's face (0 Own, else a place in Fallbacks plus one).
void DrawRunsByFace(QPainter& Painter, const QList<quint32>& Glyphs, const QList<QPointF>& Positions,
                    const std::vector<quint8>& Faces, const QRawFont& Own, const std::vector<QRawFont>& Fallbacks)
{
    for (size_t face = 0; face <= Fallbacks.size(); ++face) {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        for (qsizetype g = 0; g < Glyphs.size(); ++g)
            if (Faces[size_t(g)] == face) {
                glyphs.append(Glyphs[g]);
                positions.append(Positions[g]);
            }
        if (glyphs.isEmpty())
            continue;
        QGlyphRun out;
        out.setRawFont(face == 0 ? Own : Fallbacks[face - 1]);
        out.setGlyphIndexes(glyphs);
        out.setPositions(positions);
        Painter.drawGlyphRun(QPointF(0, 0), out);
    }
}

} // namespace

TGPTextLayout::TShaped TGPTextLayout::Shape(const QString& Text) const
{
    TShaped out = ShapeByCharacter(Text);
    if (NeedsBidi(Text))
        ShapeRightToLeftRuns(Text, out);
    return out;
}

TGPTextLayout::TShaped TGPTextLayout::ShapeByCharacter(const QString& Text) const
{
    TShapedText shaped = ShapeText(FRaw, FFaceFile, FFaceIndex, Text);
    TShaped out{std::move(shaped.Glyphs), std::move(shaped.GlyphX), std::move(shaped.X), {}, {}};
    out.Faces.assign(size_t(out.Glyphs.size()), 0);
    if (!FFormat.GetFaceFallback() || !FRaw.isValid() || !out.Glyphs.contains(0u))
        return out;
    // A character the face lacks (its glyph 0) takes the glyph and advance
    // of the face the catalogue falls back to for it; the pen positions
    // after it move by the difference.
    const qsizetype n = out.Glyphs.size();
    const qsizetype length = Text.size();
    std::vector<double> advances(static_cast<size_t>(n));
    for (qsizetype g = 0; g < n; ++g)
        advances[size_t(g)] = (g + 1 < n ? out.GlyphX[size_t(g) + 1] : out.X[size_t(length)]) - out.GlyphX[size_t(g)];
    bool moved = false;
    qsizetype unit = 0;
    std::vector<qsizetype> units(static_cast<size_t>(n));
    for (qsizetype g = 0; g < n && unit < length; ++g) {
        const QChar ch = Text[unit];
        const bool pair = ch.isHighSurrogate() && unit + 1 < length && Text[unit + 1].isLowSurrogate();
        units[size_t(g)] = unit;
        unit += pair ? 2 : 1;
        if (out.Glyphs[g] != 0 || ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format)
            continue;
        const char32_t code = pair ? QChar::surrogateToUcs4(ch, Text[units[size_t(g)] + 1]) : ch.unicode();
        const quint8 face = FallbackFor(code);
        if (face == 0)
            continue;
        const TFallbackFace& f = FFallbacks[face - 1];
        const QList<quint32> glyph = f.Raw.glyphIndexesForString(Text.mid(units[size_t(g)], pair ? 2 : 1));
        if (glyph.isEmpty() || glyph.front() == 0)
            continue;
        out.Glyphs[g] = glyph.front();
        out.Faces[size_t(g)] = face;
        advances[size_t(g)] = GlyphAdvances(f.Raw, f.File, f.Index, {glyph.front()}).value(0).x();
        moved = true;
    }
    if (!moved)
        return out;
    double x = 0;
    for (qsizetype g = 0; g < n; ++g) {
        const qsizetype at = units[size_t(g)];
        const qsizetype end = g + 1 < n ? units[size_t(g) + 1] : length;
        out.GlyphX[size_t(g)] = x;
        for (qsizetype u = at; u < end; ++u)
            out.X[size_t(u)] = x;
        x += advances[size_t(g)];
    }
    out.X[size_t(length)] = x;
    return out;
}

void TGPTextLayout::ShapeRightToLeftRuns(const QString& Text, TShaped& Shaped) const
{
    // The text in runs of one level and one face, in logical order: a run
    // read right to left is shaped by HarfBuzz in its face (joined forms,
    // ligatures, marks placed), one read left to right keeps its glyphs;
    // the runs then stand in their visual order.
    const qsizetype length = Text.size();
    qsizetype n = Shaped.Glyphs.size();
    if (length == 0 || n == 0)
        return;
    const std::vector<quint8> levels =
        BidiLevels(Text, (FFormat.GetFormatFlags() & StringFormatFlagsDirectionRightToLeft) != 0);
    // each glyph's first code unit and advance (one glyph per character)
    std::vector<qsizetype> unitOf(size_t(n) + 1, length);
    {
        qsizetype unit = 0;
        for (qsizetype g = 0; g < n && unit < length; ++g) {
            unitOf[size_t(g)] = unit;
            unit += Text[unit].isHighSurrogate() && unit + 1 < length && Text[unit + 1].isLowSurrogate() ? 2 : 1;
        }
        // (glyphs beyond the characters, if any, stand for none)
        while (n > 0 && unitOf[size_t(n) - 1] >= length)
            --n;
        if (n == 0)
            return;
    }
    struct TRun
    {
        qsizetype FirstGlyph = 0, EndGlyph = 0;
        quint8 Level = 0;
        quint8 Face = 0;
    };
    std::vector<TRun> runs;
    for (qsizetype g = 0; g < n; ++g) {
        const quint8 level = levels[size_t(unitOf[size_t(g)])];
        const quint8 face = Shaped.Faces[size_t(g)];
        // a mark stays with the face of its letter
        const bool mark = Text[unitOf[size_t(g)]].isMark() && !runs.empty();
        if (runs.empty() || runs.back().Level != level || (runs.back().Face != face && !mark))
            runs.push_back({g, g + 1, level, face});
        else
            runs.back().EndGlyph = g + 1;
    }
    auto advanceOf = [&](qsizetype G) {
        return (G + 1 < n ? Shaped.GlyphX[size_t(G) + 1] : Shaped.X[size_t(length)]) - Shaped.GlyphX[size_t(G)];
    };
    TShaped out;
    out.X.assign(size_t(length) + 1, 0.0);
    std::vector<double> unitAdvance(size_t(length), 0.0);
    // each run's glyphs in visual order with their advances and offsets
    struct TPlaced
    {
        QList<quint32> Glyphs;
        std::vector<double> Advance, OffsetX, OffsetY;
        quint8 Face = 0;
    };
    std::vector<TPlaced> placed(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        const TRun& run = runs[r];
        TPlaced& p = placed[r];
        p.Face = run.Face;
        const qsizetype from = unitOf[size_t(run.FirstGlyph)], to = unitOf[size_t(run.EndGlyph)];
        std::shared_ptr<const gdi::TFontFace> face;
        if (run.Level % 2 == 1) {
            const QString& file = run.Face == 0 ? FFaceFile : FFallbacks[run.Face - 1].File;
            const int index = run.Face == 0 ? FFaceIndex : FFallbacks[run.Face - 1].Index;
            if (!file.isEmpty())
                face = gdi::TFontFace::Open(file, index);
        }
        const std::vector<gdi::TShapedGlyph> glyphs =
            face ? face->ShapeRun(QStringView(Text).mid(from, to - from), true) : std::vector<gdi::TShapedGlyph>();
        if (!glyphs.empty()) {
            const double scale = double(kRefPixels) / std::max<int>(1, face->UnitsPerEm());
            for (const gdi::TShapedGlyph& g : glyphs) {
                p.Glyphs.append(g.Glyph);
                p.Advance.push_back(g.Advance * scale);
                p.OffsetX.push_back(g.OffsetX * scale);
                p.OffsetY.push_back(g.OffsetY * scale);
                const qsizetype unit = std::clamp<qsizetype>(from + qsizetype(g.Cluster), from, to - 1);
                unitAdvance[size_t(unit)] += g.Advance * scale;
            }
            continue;
        }
        // read left to right (or no face to shape with): the glyphs as they
        // are, in reverse where the run is read right to left
        for (qsizetype g = run.FirstGlyph; g < run.EndGlyph; ++g) {
            const qsizetype at = run.Level % 2 == 1 ? run.EndGlyph - 1 - (g - run.FirstGlyph) : g;
            p.Glyphs.append(Shaped.Glyphs[at]);
            p.Advance.push_back(advanceOf(at));
            p.OffsetX.push_back(0);
            p.OffsetY.push_back(0);
            unitAdvance[size_t(unitOf[size_t(at)])] += advanceOf(at);
        }
    }
    double x = 0;
    for (qsizetype u = 0; u < length; ++u) {
        out.X[size_t(u)] = x;
        x += unitAdvance[size_t(u)];
    }
    out.X[size_t(length)] = x;
    std::vector<quint8> runLevels;
    for (const TRun& run : runs)
        runLevels.push_back(run.Level);
    double pen = 0;
    bool offsets = false;
    for (const int r : VisualOrder(runLevels)) {
        const TPlaced& p = placed[size_t(r)];
        for (qsizetype g = 0; g < p.Glyphs.size(); ++g) {
            out.Glyphs.append(p.Glyphs[g]);
            out.GlyphX.push_back(pen + p.OffsetX[size_t(g)]);
            out.GlyphY.push_back(p.OffsetY[size_t(g)]);
            out.Faces.push_back(p.Face);
            offsets = offsets || p.OffsetY[size_t(g)] != 0;
            pen += p.Advance[size_t(g)];
        }
    }
    if (!offsets)
        out.GlyphY.clear();
    Shaped = std::move(out);
}

quint8 TGPTextLayout::FallbackFor(char32_t Code) const
{
    gdi::TFontMatch match;
    if (!gdi::TFontCatalog::MatchCharacter(FFamily.GetFamilyName(), (FStyle & FontStyleBold) != 0,
                                           (FStyle & FontStyleItalic) != 0, Code, match)
        || (match.FilePath == FFaceFile && match.Index == FFaceIndex))
        return 0;
    for (size_t i = 0; i < FFallbacks.size(); ++i)
        if (FFallbacks[i].File == match.FilePath && FFallbacks[i].Index == match.Index)
            return quint8(i + 1);
    if (FFallbacks.size() >= 255)
        return 0;
    const auto face = gdi::TFontFace::Open(match.FilePath, match.Index);
    if (!face)
        return 0;
    TFallbackFace f;
    f.Raw = gdi::RawFontOfFace(*face, kRefPixels);
    if (!f.Raw.isValid())
        return 0;
    f.Simulated = gdi::SimulatedStyleOf(*face, (FStyle & FontStyleBold) != 0, (FStyle & FontStyleItalic) != 0);
    f.File = match.FilePath;
    f.Index = match.Index;
    FFallbacks.push_back(std::move(f));
    return quint8(FFallbacks.size());
}

bool TGPTextLayout::AnySimulated() const
{
    return FSimulated.Any()
           || std::any_of(FFallbacks.begin(), FFallbacks.end(), [](const TFallbackFace& F) { return F.Simulated.Any(); });
}

std::vector<std::pair<int, int>> TGPTextLayout::Wrap(const QString& Paragraph, const TShaped& shaped, double Width,
                                                     size_t MaxLines, int* Reached) const
{
    std::vector<std::pair<int, int>> lines;
    const int n = int(Paragraph.size());
    const double limit = Width / FScale;
    int reached = 0;
    // Width of [From, To) without the blanks it ends in.
    auto width = [&](int From, int To) {
        reached = std::max(reached, To);
        while (To > From && Paragraph[To - 1] == QLatin1Char(' '))
            --To;
        return shaped.X[size_t(To)] - shaped.X[size_t(From)];
    };
    QTextBoundaryFinder words(QTextBoundaryFinder::Line, Paragraph);
    // Letters are looked for only in a word wider than a line.
    std::optional<QTextBoundaryFinder> letters;
    int start = 0;
    while (start < n && lines.size() < MaxLines) {
        int end = -1;
        words.setPosition(start);
        for (qsizetype b = words.toNextBoundary(); b > start && b <= n; b = words.toNextBoundary()) {
            if (width(start, int(b)) > limit + 1e-9)
                break;
            end = int(b);
        }
        if (end < 0) {
            // The first word is wider than the line: it is cut after the
            // last letter that fits, at least after one.
            if (!letters)
                letters.emplace(QTextBoundaryFinder::Grapheme, Paragraph);
            letters->setPosition(start);
            end = int(letters->toNextBoundary());
            if (end <= start)
                end = n;
            reached = std::max(reached, end);
            for (qsizetype b = letters->toNextBoundary(); b > end && b <= n; b = letters->toNextBoundary()) {
                if (width(start, int(b)) > limit + 1e-9)
                    break;
                end = int(b);
            }
        }
        lines.emplace_back(start, end - start);
        start = end;
    }
    if (Reached)
        *Reached = reached;
    return lines;
}

QPainterPath TGPTextLayout::GlyphPath(quint32 Glyph, quint8 Face) const
{
    if (Face > 0 && Face <= FFallbacks.size()) {
        const TFallbackFace& f = FFallbacks[Face - 1];
        QPainterPath path = GlyphOutline(f.Raw, f.File, f.Index, Glyph);
        gdi::SimulateStyle(path, f.Simulated, kRefPixels);
        return path;
    }
    QPainterPath path = GlyphOutline(FRaw, FFaceFile, FFaceIndex, Glyph);
    gdi::SimulateStyle(path, FSimulated, kRefPixels);
    return path;
}

double TGPTextLayout::LineWidth(const QString& Line) const
{
    const bool trailing = (FFormat.GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces) != 0;
    QString Text = Line;
    if (!trailing)
        while (Text.endsWith(QLatin1Char(' ')))
            Text.chop(1);
    return Shape(Text).X.back() * FScale;
}

QString TGPTextLayout::Trim(const QString& Text, double Width, bool ForceEllipsis) const
{
    const TGPStringTrimming t = FFormat.GetTrimming();
    const bool ellipsis = t == TGPStringTrimming::EllipsisCharacter || t == TGPStringTrimming::EllipsisWord
        || t == TGPStringTrimming::EllipsisPath;
    const bool byWord = t == TGPStringTrimming::Word || t == TGPStringTrimming::EllipsisWord;
    const QString tail = ellipsis ? QString(QChar(0x2026)) : QString();
    if (!ForceEllipsis && LineWidth(Text) <= Width)
        return Text;
    if (ForceEllipsis && ellipsis && LineWidth(Text + tail) <= Width)
        return Text + tail;

    // The text is laid out once as one line; the width of a beginning of it
    // is the position of the cursor after it, and the cut is found by binary
    // search over the places where it may fall (longest first).
    const bool trailing = (FFormat.GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces) != 0;
    const TShaped shaped = Shape(Text);
    const double tailWidth = tail.isEmpty() ? 0.0 : LineWidth(tail);
    // Length that is measured (and, with an ellipsis, kept) of a beginning.
    auto measured = [&](qsizetype Length) {
        if (ellipsis || !trailing)
            while (Length > 0 && Text[Length - 1] == QLatin1Char(' '))
                --Length;
        return Length;
    };
    auto fits = [&](qsizetype Length) {
        const double w = shaped.X[size_t(measured(Length))] * FScale;
        return w + tailWidth <= Width;
    };
    // Cuts by word go back to the blanks, and within the first word by
    // character: between the characters the user sees, never inside one.
    std::vector<qsizetype> cuts;
    qsizetype charsFrom = Text.size();
    if (byWord) {
        for (qsizetype p = Text.size() - 1; p > 0; --p)
            if (Text[p] == QLatin1Char(' '))
                cuts.push_back(p);
        if (!cuts.empty())
            charsFrom = cuts.back();
    }
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, Text);
    letters.setPosition(charsFrom);
    for (qsizetype p = letters.isAtBoundary() ? charsFrom : letters.toPreviousBoundary(); p > 0;
         p = letters.toPreviousBoundary())
        if (p < charsFrom)
            cuts.push_back(p);
    cuts.push_back(0);
    // fits() grows along the list: find the first cut that fits.
    size_t lo = 0, hi = cuts.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(cuts[mid]))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == cuts.size())
        return QString();
    const qsizetype cut = cuts[lo];
    return Text.left(ellipsis ? measured(cut) : cut) + tail;
}

double TGPTextLayout::FilledHeight(const QString& Text, const TGPFontFamily& Family, int Style, double EmSize,
                                   const TGPRectF& Layout, const TGPStringFormat& Format)
{
    const int flags = Format.GetFormatFlags();
    if (Text.isEmpty() || !(Layout.Width > 0) || !(Layout.Height > 0) || !(EmSize > 0)
        || (flags & (StringFormatFlagsNoWrap | StringFormatFlagsLineLimit)) != 0
        || Format.GetHotkeyPrefix() != TGPHotkeyPrefix::None)
        return -1;
    const TGPFontFamily family = Family.ForText(Text, Style);
    const auto face = family.Face(Style);
    if (!face || face->IsSymbol())
        return -1;
    const QString text = family.TextForFace(Text, Style);
    const QRawFont raw = gdi::RawFontOfFace(*face, kRefPixels);
    if (!raw.isValid())
        return -1;
    const int emHeight = std::max(1, family.GetEmHeight(Style));
    const double lineHeight = family.GetLineSpacing(Style) * EmSize / emHeight;
    const double n = Layout.Height / lineHeight;
    if (!(lineHeight > 0) || !(n < 1e6))
        return -1;
    const double fit = std::max(std::ceil(n - 1e-6), 0.0);
    const double margin = Format.GetTypographic() ? 0 : EmSize / 6;
    const double avail = std::max(0.0, Layout.Width - 2 * margin);
    // A line holds no more of what is not a blank than its width, or one
    // letter wider than that (a word wider than a line is cut after at
    // least one letter): the lines are at least the width of all that is
    // not a blank over a line and the widest letter. Letters of more than
    // one code unit are not counted on.
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    // (a character the face lacks is drawn in another face's width)
    // (nor is a text shaped by runs measured by its characters alone)
    if (glyphs.size() != text.size() || (Format.GetFaceFallback() && glyphs.contains(0u)) || NeedsBidi(text))
        return -1;
    const QList<QPointF> advances = GlyphAdvances(raw, face->FilePath(), face->FaceIndex(), glyphs);
    const double scale = EmSize / kRefPixels;
    double inked = 0, widest = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isSurrogate() || ch.isMark())
            return -1;
        const double advance = std::max(advances.value(i).x(), 0.0) * scale;
        widest = std::max(widest, advance);
        const QChar::Category c = ch.category();
        if (ch != QLatin1Char(' ') && c != QChar::Separator_Space && c != QChar::Separator_Line
            && c != QChar::Separator_Paragraph && c != QChar::Other_Control && c != QChar::Other_Format)
            inked += advance;
    }
    const double lines = inked / (avail + widest + 1e-6);
    if (!(lines >= fit + 1))
        return -1;
    // As many lines as fit show; the box is as high as they are, at most
    // the layout's height.
    return std::min(fit * lineHeight, double(Layout.Height));
}

TGPTextLayout::TGPTextLayout(const QString& Text, const TGPFontFamily& Family, int Style, double EmSize,
    const TGPRectF& Layout, const TGPStringFormat& Format)
    : FText(Text), FFamily(Family.ForText(Text, Style)), FStyle(Style), FScale(EmSize / kRefPixels), FLayout(Layout),
      FFormat(Format)
{
    if (const auto face = FFamily.Face(Style)) {
        FRaw = gdi::RawFontOfFace(*face, kRefPixels);
        FSimulated = gdi::SimulatedStyleOf(*face, (Style & FontStyleBold) != 0, (Style & FontStyleItalic) != 0);
        FFaceFile = face->FilePath();
        FFaceIndex = face->FaceIndex();
    }
    const int emHeight = std::max(1, FFamily.GetEmHeight(Style));
    FLineHeight = FFamily.GetLineSpacing(Style) * EmSize / emHeight;
    FAscent = FFamily.GetCellAscent(Style) * EmSize / emHeight;
    const double margin = Format.GetTypographic() ? 0 : EmSize / 6;
    const int flags = Format.GetFormatFlags();
    const bool noWrap = (flags & StringFormatFlagsNoWrap) != 0;
    const bool boundedW = Layout.Width > 0;
    const bool boundedH = Layout.Height > 0;
    const double avail = boundedW ? std::max(0.0, Layout.Width - 2 * margin) : kUnbounded;

    // Hotkey prefixes: '&' marks the next character; "&&" is an ampersand.
    QString text = Text;
    if (Format.GetHotkeyPrefix() != TGPHotkeyPrefix::None) {
        QString stripped;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            stripped += text[i];
        }
        text = stripped;
    }
    // Symbol fonts draw the glyphs the font layer gives each character.
    text = FFamily.TextForFace(text, Style);

    // The lines that can show in a rectangle of bounded height.
    const bool lineLimit = (flags & StringFormatFlagsLineLimit) != 0;
    size_t fit = std::numeric_limits<size_t>::max();
    if (boundedH) {
        const double n = Layout.Height / FLineHeight;
        const double lines = lineLimit ? std::floor(n + 1e-6) : std::ceil(n - 1e-6);
        if (lines < 1e9)
            fit = size_t(std::max(lines, 0.0));
    }
    // Lines are laid out until two more than can show are known: whether
    // the text goes on below does not depend on the lines further down (a
    // line break at the very end of the text makes no line of its own).
    const size_t enough = fit < std::numeric_limits<size_t>::max() - 2 ? fit + 2 : fit;

    // Paragraphs at each line break; each is broken into lines. A wrapped
    // line keeps the pen positions of its paragraph, which give its width.
    struct TRaw
    {
        QString Text;
        int Start;
        int Length;
        std::shared_ptr<const TShaped> Paragraph = nullptr;
        int From = 0;
    };
    std::vector<TRaw> raw;
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size() && raw.size() < enough; ++i) {
            const int breakLength = LineBreakLength(text, i);
            if (i == text.size() || breakLength > 0) {
                const QString para = text.mid(start, i - start);
                if (para.isEmpty()) {
                    raw.push_back({QString(), int(start), 0});
                } else if (noWrap || !boundedW) {
                    raw.push_back({para, int(start), int(para.size())});
                } else {
                    // Of a long paragraph in a rectangle of bounded height,
                    // only a beginning long enough for the lines that show is
                    // laid out: its lines break where those of the whole
                    // paragraph do as long as every place looked at lies well
                    // inside it (the rules of line breaking look at a few
                    // characters around a break). The beginning doubles until
                    // that holds.
                    const size_t want = enough - raw.size();
                    constexpr int kContext = 16;
                    qsizetype take = para.size();
                    if (fit < std::numeric_limits<size_t>::max()) {
                        const double perLine = avail / std::max(0.25 * EmSize, 1e-9) + 1;
                        const double guess = perLine * double(want) + 2 * kContext;
                        if (std::isfinite(guess) && guess < double(para.size()))
                            take = qsizetype(guess);
                    }
                    for (;;) {
                        const QString part = take < para.size() ? para.left(take) : para;
                        const auto shaped = std::make_shared<const TShaped>(Shape(part));
                        int reached = 0;
                        const auto lines = Wrap(part, *shaped, avail, want, &reached);
                        if (take >= para.size() || reached + kContext < take) {
                            for (const auto& [from, length] : lines)
                                raw.push_back({para.mid(from, length), int(start + from), length, shaped, from});
                            break;
                        }
                        take = std::min(para.size(), 2 * take);
                    }
                }
                if (breakLength > 1)
                    i += breakLength - 1;
                start = i + 1;
            }
        }
        // A text ending in a line break has no empty line after it.
        if (raw.size() > 1 && raw.back().Text.isEmpty() && text.size() > 0
            && (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))))
            raw.pop_back();
        if (text.isEmpty())
            raw.clear();
    }

    // Visible lines.
    const size_t visible = std::min(raw.size(), fit);
    const bool cut = visible < raw.size();

    // The width of T, which is line I or its beginning: from the pen
    // positions of its paragraph where it has them.
    const bool trailing = (flags & StringFormatFlagsMeasureTrailingSpaces) != 0;
    auto widthOf = [&](size_t i, const QString& t) {
        const TRaw& r = raw[i];
        if (!r.Paragraph || !r.Text.startsWith(t))
            return LineWidth(t);
        qsizetype length = t.size();
        if (!trailing)
            while (length > 0 && t[length - 1] == QLatin1Char(' '))
                --length;
        const std::vector<double>& x = r.Paragraph->X;
        return (x[size_t(r.From + length)] - x[size_t(r.From)]) * FScale;
    };
    double maxWidth = 0;
    for (size_t i = 0; i < visible; ++i) {
        TLine line;
        line.SourceStart = raw[i].Start;
        line.SourceLength = raw[i].Length;
        QString t = raw[i].Text;
        // Trailing blanks of wrapped lines are not drawn or measured.
        if ((flags & StringFormatFlagsMeasureTrailingSpaces) == 0)
            while (t.endsWith(QLatin1Char(' ')) && i + 1 < raw.size())
                t.chop(1);
        const bool last = i + 1 == visible;
        if (Format.GetTrimming() != TGPStringTrimming::None && boundedW) {
            if (last && cut) {
                QString rest = text.mid(raw[i].Start);
                rest.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
                // Only a beginning of the rest can show on the last line:
                // one that is wider than the line a few characters before
                // its end, without its closing blanks, is trimmed where the
                // whole rest is (widths grow along a text; the places a cut
                // may fall depend only on the characters around them).
                constexpr qsizetype kContext = 16;
                for (qsizetype take = raw[i].Text.size() + 2 * kContext; take < rest.size(); take *= 2) {
                    const QString part = rest.left(take);
                    QString probe = part.left(take - kContext);
                    while (probe.endsWith(QLatin1Char(' ')))
                        probe.chop(1);
                    if (Shape(probe).X.back() * FScale > avail + 1e-9) {
                        rest = part;
                        break;
                    }
                }
                t = Trim(rest, avail, true);
                line.SourceLength = int(text.size()) - raw[i].Start;
            } else if (widthOf(i, t) > avail + 1e-9) {
                t = Trim(t, avail, false);
            }
        }
        line.Text = t;
        line.Width = widthOf(i, t);
        maxWidth = std::max(maxWidth, line.Width);
        FLines.push_back(line);
        FFitted += line.SourceLength;
    }
    if (visible > 0 && !cut)
        FFitted = int(Text.size());

    // Placement.
    const double total = FLines.size() * FLineHeight;
    double top = Layout.Y;
    switch (Format.GetLineAlignment()) {
    case TGPStringAlignment::Near: break;
    case TGPStringAlignment::Center: top = boundedH ? Layout.Y + (Layout.Height - total) / 2 : Layout.Y - total / 2; break;
    case TGPStringAlignment::Far: top = boundedH ? Layout.Y + Layout.Height - total : Layout.Y - total; break;
    }
    auto lineX = [&](double w) {
        switch (Format.GetAlignment()) {
        case TGPStringAlignment::Near: return Layout.X + margin;
        case TGPStringAlignment::Center:
            return boundedW ? Layout.X + Layout.Width / 2 - w / 2 : Layout.X - w / 2;
        case TGPStringAlignment::Far:
            return boundedW ? Layout.X + Layout.Width - margin - w : Layout.X - margin - w;
        }
        return Layout.X + margin;
    };
    for (size_t i = 0; i < FLines.size(); ++i) {
        FLines[i].X = lineX(FLines[i].Width);
        FLines[i].Top = top + i * FLineHeight;
    }
    if (FLines.empty()) {
        FBounds = TGPRectF(Layout.X, Layout.Y, 0, 0);
    } else {
        double boxW = maxWidth + 2 * margin;
        if (boundedW)
            boxW = std::min(boxW, double(Layout.Width));
        const double boxX = lineX(maxWidth) - margin;
        double boxH = total;
        if (boundedH && (flags & StringFormatFlagsLineLimit) == 0)
            boxH = std::min(boxH, double(Layout.Height));
        FBounds = TGPRectF(float(boxX), float(top), float(boxW), float(boxH));
        if (boundedW && Format.GetAlignment() == TGPStringAlignment::Near)
            FBounds.X = Layout.X;
    }
}

bool TGPTextLayout::ClipsToLayout() const
{
    return (FFormat.GetFormatFlags() & StringFormatFlagsNoClip) == 0 && FLayout.Width > 0 && FLayout.Height > 0;
}

template <class Fn>
void TGPTextLayout::ForEachLine(Fn&& F) const
{
    for (const TLine& l : FLines) {
        if (l.Text.isEmpty())
            continue;
        const TShaped shaped = Shape(l.Text);
        const double baseline = l.Top + FAscent;
        QList<QPointF> origins;
        origins.reserve(shaped.Glyphs.size());
        for (size_t g = 0; g < shaped.GlyphX.size(); ++g)
            origins.append(QPointF(l.X + shaped.GlyphX[g] * FScale,
                                   baseline - (g < shaped.GlyphY.size() ? shaped.GlyphY[g] : 0.0) * FScale));
        F(shaped.Glyphs, origins, shaped.Faces);
    }
}

void TGPTextLayout::AppendOutlines(TGPGraphicsPath& Path, bool Markers) const
{
    ForEachLine([&](const QList<quint32>& Glyphs, const QList<QPointF>& Origins, const std::vector<quint8>& Faces) {
        for (qsizetype g = 0; g < Glyphs.size(); ++g) {
            const quint8 face = Faces[size_t(g)];
            QPainterPath gp = GlyphPath(Glyphs[g], face);
            if (gp.isEmpty())
                continue;
            QTransform t;
            t.translate(Origins[g].x(), Origins[g].y());
            t.scale(FScale, FScale);
            gp = t.map(gp);
            gp.setFillRule(Qt::WindingFill);
            TGPGraphicsPath part = TGPGraphicsPath::FromQPainterPath(gp);
            // Glyphs of a simulated style are only outlines: no font has them.
            const TFallbackFace* fallback = face > 0 ? &FFallbacks[face - 1] : nullptr;
            if (!(fallback ? fallback->Simulated : FSimulated).Any())
                part.SetGlyphs({TGPPathGlyph{fallback ? fallback->Raw : FRaw, Glyphs[g], t, 0, part.GetPointCount()}});
            Path.AddPath(part, false);
            if (Markers)
                Path.SetMarker();
        }
    });
    ForEachBar([&](const TGPRectF& Bar) { Path.AddRectangle(Bar); });
    Path.SetFillMode(TGPFillMode::Winding);
}

QPainterPath TGPTextLayout::Decorations() const
{
    QPainterPath bars;
    bars.setFillRule(Qt::WindingFill);
    ForEachBar([&](const TGPRectF& Bar) { bars.addRect(Bar.ToQRectF()); });
    return bars;
}

template <class Fn>
void TGPTextLayout::ForEachBar(Fn&& F) const
{
    if (!(FStyle & (FontStyleUnderline | FontStyleStrikeout)) || !FRaw.isValid())
        return;
    // The face's own underline; the strikeout a third of the ascent up.
    const double thickness = std::max(FRaw.lineThickness(), 1.0) * FScale;
    const double underline = FRaw.underlinePosition() * FScale;
    const double strikeout = std::max(FRaw.ascent() / 3.0, 1.0) * FScale;
    for (const TLine& l : FLines) {
        if (l.Text.isEmpty())
            continue;
        const double baseline = l.Top + FAscent;
        if (FStyle & FontStyleUnderline) {
            const double y = baseline + underline;
            F(TGPRectF(float(l.X), float(y - thickness / 2), float(l.Width), float(thickness)));
        }
        if (FStyle & FontStyleStrikeout) {
            const double y = baseline - strikeout;
            F(TGPRectF(float(l.X), float(y - thickness / 2), float(l.Width), float(thickness)));
        }
    }
}

bool TGPTextLayout::DrawGlyphs(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const
{
    if ((FStyle & (FontStyleUnderline | FontStyleStrikeout)) || AnySimulated())
        return false;
    if (!FRaw.isValid())
        return true;
    const double pixels = FRaw.pixelSize() * FScale * ToDevice.m11();
    const QRawFont raw = SizedRawFont(FRaw, pixels);
    std::vector<QRawFont> fallbacks;
    for (const TFallbackFace& f : FFallbacks)
        fallbacks.push_back(SizedRawFont(f.Raw, pixels));
    Painter.setPen(Color);
    ForEachLine([&](const QList<quint32>& Glyphs, const QList<QPointF>& Origins, const std::vector<quint8>& Faces) {
        QList<QPointF> device;
        device.reserve(Origins.size());
        for (const QPointF& p : Origins)
            device.append(ToDevice.map(p));
        DrawRunsByFace(Painter, Glyphs, device, Faces, raw, fallbacks);
    });
    return true;
}

bool TGPTextLayout::DrawGlyphRuns(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const
{
    if (AnySimulated())
        return false;
    // The glyphs are sized in device pixels (the mapping's mean scale) and
    // placed by the mapping with that scale taken out, so the device sees
    // the same outlines at the same places as the path route fills.
    const double s = std::sqrt(std::abs(ToDevice.determinant()));
    if (!(s > 0) || !std::isfinite(s) || !FRaw.isValid())
        return true;
    const QTransform turn(ToDevice.m11() / s, ToDevice.m12() / s, ToDevice.m21() / s, ToDevice.m22() / s,
        ToDevice.dx(), ToDevice.dy());
    const double pixels = FRaw.pixelSize() * FScale * s;
    const QRawFont raw = SizedRawFont(FRaw, pixels);
    std::vector<QRawFont> fallbacks;
    for (const TFallbackFace& f : FFallbacks)
        fallbacks.push_back(SizedRawFont(f.Raw, pixels));
    const QTransform before = Painter.transform();
    Painter.setTransform(turn);
    Painter.setPen(Color);
    ForEachLine([&](const QList<quint32>& Glyphs, const QList<QPointF>& Origins, const std::vector<quint8>& Faces) {
        QList<QPointF> scaled;
        scaled.reserve(Origins.size());
        for (const QPointF& p : Origins)
            scaled.append(p * s);
        DrawRunsByFace(Painter, Glyphs, scaled, Faces, raw, fallbacks);
    });
    Painter.setTransform(before);
    return true;
}

QPainterPath TGPTextLayout::Outlines() const
{
    if (FOutlines)
        return *FOutlines;
    TGPGraphicsPath p(TGPFillMode::Winding);
    AppendOutlines(p, false);
    QPainterPath q = p.ToQPainterPath();
    q.setFillRule(Qt::WindingFill);
    FOutlines = q;
    KeptBytes += size_t(q.elementCount()) * sizeof(QPainterPath::Element);
    return q;
}

std::shared_ptr<const TGPTextLayout> TGPTextLayout::Kept(const QString& Text, const TGPFontFamily& Family, int Style,
    double EmSize, const TGPRectF& Layout, const TGPStringFormat& Format)
{
    struct TKey
    {
        QString Text, Family, Face;
        int Style;
        double EmSize;
        float X, Y, Width, Height;
        int Flags, Alignment, LineAlignment, Trimming, Hotkey;
        bool Typographic, FaceFallback;
        int Generation;
        bool operator==(const TKey&) const = default;
    };
    struct THash
    {
        size_t operator()(const TKey& K) const
        {
            return qHashMulti(0, K.Text, K.Face, K.Style, K.EmSize, K.X, K.Y, K.Width, K.Height, K.Flags);
        }
    };
    // Layouts of long texts are not kept: their lines are a small part of
    // the work of drawing them.
    constexpr qsizetype kLongestText = 4096;
    constexpr size_t kMostLayouts = 8192;
    constexpr size_t kMostBytes = 48u << 20;
    thread_local std::unordered_map<TKey, std::shared_ptr<const TGPTextLayout>, THash> Layouts;
    if (Text.size() > kLongestText)
        return std::make_shared<const TGPTextLayout>(Text, Family, Style, EmSize, Layout, Format);
    TKey Key{Text, Family.GetFamilyName(), Family.GetFaceName(), Style, EmSize, Layout.X, Layout.Y, Layout.Width,
             Layout.Height, Format.GetFormatFlags(), int(Format.GetAlignment()), int(Format.GetLineAlignment()),
             int(Format.GetTrimming()), int(Format.GetHotkeyPrefix()), Format.GetTypographic(),
             Format.GetFaceFallback(), gdi::TFontCatalog::Generation()};
    if (const auto It = Layouts.find(Key); It != Layouts.end())
        return It->second;
    if (Layouts.size() >= kMostLayouts || KeptBytes > kMostBytes) {
        Layouts.clear();
        KeptBytes = 0;
    }
    auto Made = std::make_shared<const TGPTextLayout>(Text, Family, Style, EmSize, Layout, Format);
    // (about: the texts and lines; the outlines count when they are built)
    KeptBytes += size_t(Text.size()) * 4 + sizeof(TGPTextLayout) + Made->FLines.size() * sizeof(TLine);
    Layouts.emplace(std::move(Key), Made);
    return Made;
}

std::vector<TGPRegion> TGPTextLayout::RangeRegions(const std::vector<TGPCharacterRange>& Ranges) const
{
    std::vector<TGPRegion> result;
    for (const TGPCharacterRange& r : Ranges) {
        QPainterPath area;
        for (const TLine& l : FLines) {
            const int a = std::max(r.First, l.SourceStart) - l.SourceStart;
            const int b = std::min(r.First + r.Length, l.SourceStart + l.SourceLength) - l.SourceStart;
            if (b <= a)
                continue;
            const TShaped shaped = Shape(l.Text);
            const int len = int(l.Text.size());
            const double x1 = shaped.X[size_t(std::clamp(a, 0, len))] * FScale;
            const double x2 = shaped.X[size_t(std::clamp(b, 0, len))] * FScale;
            if (x2 > x1)
                area.addRect(QRectF(l.X + x1, l.Top, x2 - x1, FLineHeight));
        }
        TGPRegion region = TGPRegion::FromQPainterPath(area.simplified());
        result.push_back(region);
    }
    return result;
}
