#include "platform/gdiplus/TGPTextLayout.h"
#include "platform/base/LineBreaks.h"
#include "platform/gdiplus/SizedRawFont.h"
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Text is shaped at this pixel size and scaled to the em size.
constexpr int kRefPixels = 512;
constexpr double kUnbounded = 1e30;

QTextOption LineOption()
{
    QTextOption o;
    o.setWrapMode(QTextOption::NoWrap);
    o.setAlignment(Qt::AlignLeft);
    o.setTextDirection(Qt::LeftToRight);
    return o;
}

// The outline of one glyph at the reference size. Qt loads a glyph's outline
// through FreeType with the font's own hinting program each time, which costs
// far more than the rest of drawing a short text, so outlines are kept per
// font and glyph (the set of glyphs a document uses is small; the store is
// emptied when it grows large).
QPainterPath GlyphOutline(const QRawFont& Raw, quint32 Glyph)
{
    struct TKey
    {
        QString Family, Style;
        int Weight;
        int Italic;
        double Pixels;
        quint32 Glyph;
        bool operator==(const TKey&) const = default;
    };
    struct THash
    {
        size_t operator()(const TKey& K) const
        {
            return qHashMulti(0, K.Family, K.Style, K.Weight, K.Italic, K.Pixels, K.Glyph);
        }
    };
    static std::mutex Lock;
    static std::unordered_map<TKey, QPainterPath, THash> Store;
    constexpr size_t kMaxGlyphs = 20000;
    TKey Key{Raw.familyName(), Raw.styleName(), Raw.weight(), int(Raw.style()), Raw.pixelSize(), Glyph};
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

// Lays the text of Layout out as one unbounded line without wrapping.
QTextLine LayOutOneLine(QTextLayout& Layout)
{
    Layout.setTextOption(LineOption());
    Layout.beginLayout();
    QTextLine Line = Layout.createLine();
    if (Line.isValid())
        Line.setLineWidth(kUnbounded);
    Layout.endLayout();
    return Line;
}

} // namespace

QFont TGPTextLayout::RefFont() const
{
    QFont f = FFamily.MakeQFont(FStyle, kRefPixels);
    return f;
}

double TGPTextLayout::LineWidth(const QString& Line) const
{
    const bool trailing = (FFormat.GetFormatFlags() & StringFormatFlagsMeasureTrailingSpaces) != 0;
    QString Text = Line;
    if (!trailing)
        while (Text.endsWith(QLatin1Char(' ')))
            Text.chop(1);
    QTextLayout layout(Text, RefFont());
    const QTextLine line = LayOutOneLine(layout);
    if (!line.isValid())
        return 0;
    return line.horizontalAdvance() * FScale;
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
    QTextLayout layout(Text, RefFont());
    const QTextLine line = LayOutOneLine(layout);
    const double tailWidth = tail.isEmpty() ? 0.0 : LineWidth(tail);
    // Length that is measured (and, with an ellipsis, kept) of a beginning.
    auto measured = [&](qsizetype Length) {
        if (ellipsis || !trailing)
            while (Length > 0 && Text[Length - 1] == QLatin1Char(' '))
                --Length;
        return Length;
    };
    auto fits = [&](qsizetype Length) {
        const double w = line.isValid() ? line.cursorToX(int(measured(Length))) * FScale : 0.0;
        return w + tailWidth <= Width;
    };
    // Cuts by word go back to the blanks, and within the first word by character.
    std::vector<qsizetype> cuts;
    qsizetype charsFrom = Text.size();
    if (byWord) {
        for (qsizetype p = Text.size() - 1; p > 0; --p)
            if (Text[p] == QLatin1Char(' '))
                cuts.push_back(p);
        if (!cuts.empty())
            charsFrom = cuts.back();
    }
    for (qsizetype p = charsFrom - 1; p >= 0; --p)
        cuts.push_back(p);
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

TGPTextLayout::TGPTextLayout(const QString& Text, const TGPFontFamily& Family, int Style, double EmSize,
    const TGPRectF& Layout, const TGPStringFormat& Format)
    : FText(Text), FFamily(Family.ForText(Text, Style)), FStyle(Style), FScale(EmSize / kRefPixels), FLayout(Layout),
      FFormat(Format)
{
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

    // Paragraphs at each line break; each is broken into lines.
    struct TRaw { QString Text; int Start; int Length; };
    std::vector<TRaw> raw;
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const int breakLength = LineBreakLength(text, i);
            if (i == text.size() || breakLength > 0) {
                const QString para = text.mid(start, i - start);
                if (para.isEmpty()) {
                    raw.push_back({QString(), int(start), 0});
                } else if (noWrap || !boundedW) {
                    raw.push_back({para, int(start), int(para.size())});
                } else {
                    QTextLayout layout(para, RefFont());
                    QTextOption o = LineOption();
                    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    layout.setTextOption(o);
                    layout.beginLayout();
                    for (;;) {
                        QTextLine line = layout.createLine();
                        if (!line.isValid())
                            break;
                        line.setLineWidth(avail / FScale);
                        QString t = para.mid(line.textStart(), line.textLength());
                        raw.push_back({t, int(start + line.textStart()), int(line.textLength())});
                    }
                    layout.endLayout();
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
    size_t visible = raw.size();
    if (boundedH) {
        const double n = Layout.Height / FLineHeight;
        const bool lineLimit = (flags & StringFormatFlagsLineLimit) != 0;
        size_t fit = lineLimit ? size_t(std::floor(n + 1e-6)) : size_t(std::ceil(n - 1e-6));
        visible = std::min(visible, fit);
    }
    const bool cut = visible < raw.size();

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
                t = Trim(rest, avail, true);
                line.SourceLength = int(text.size()) - raw[i].Start;
            } else if (LineWidth(t) > avail + 1e-9) {
                t = Trim(t, avail, false);
            }
        }
        line.Text = t;
        line.Width = LineWidth(t);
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

// Lays out each non-empty line and hands every glyph run of it to Fn, with
// a function that maps a run's glyph position (reference pixels) to world
// units on that line's baseline.
namespace {

template <class Lines, class Fn>
void ForEachGlyphRun(const Lines& LineList, const QFont& Font, double Ascent, double Scale, Fn&& F)
{
    for (const auto& l : LineList) {
        if (l.Text.isEmpty())
            continue;
        QTextLayout layout(l.Text, Font);
        const QTextLine line = LayOutOneLine(layout);
        const double baseline = l.Top + Ascent;
        const double qtAscent = line.ascent();
        const double x = l.X;
        const auto worldPos = [&](const QPointF& p) {
            return QPointF(x + p.x() * Scale, baseline + (p.y() - qtAscent) * Scale);
        };
        const QList<QGlyphRun> runs = layout.glyphRuns();
        for (const QGlyphRun& run : runs)
            F(run, worldPos);
    }
}

} // namespace

void TGPTextLayout::AppendOutlines(TGPGraphicsPath& Path, bool Markers) const
{
    const QFont font = RefFont();
    ForEachGlyphRun(FLines, font, FAscent, FScale, [&](const QGlyphRun& run, const auto& WorldPos) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < glyphs.size(); ++g) {
            QPainterPath gp = GlyphOutline(raw, glyphs[g]);
            if (gp.isEmpty())
                continue;
            QTransform t;
            const QPointF at = WorldPos(positions[g]);
            t.translate(at.x(), at.y());
            t.scale(FScale, FScale);
            gp = t.map(gp);
            gp.setFillRule(Qt::WindingFill);
            TGPGraphicsPath part = TGPGraphicsPath::FromQPainterPath(gp);
            part.SetGlyphs({TGPPathGlyph{raw, glyphs[g], t, 0, part.GetPointCount()}});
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
    if (!(FStyle & (FontStyleUnderline | FontStyleStrikeout)))
        return;
    const QFontMetricsF fm(RefFont());
    for (const TLine& l : FLines) {
        if (l.Text.isEmpty())
            continue;
        const double baseline = l.Top + FAscent;
        const double thickness = std::max(fm.lineWidth(), 1.0) * FScale;
        if (FStyle & FontStyleUnderline) {
            const double y = baseline + fm.underlinePos() * FScale;
            F(TGPRectF(float(l.X), float(y - thickness / 2), float(l.Width), float(thickness)));
        }
        if (FStyle & FontStyleStrikeout) {
            const double y = baseline - fm.strikeOutPos() * FScale;
            F(TGPRectF(float(l.X), float(y - thickness / 2), float(l.Width), float(thickness)));
        }
    }
}

bool TGPTextLayout::DrawGlyphs(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const
{
    if (FStyle & (FontStyleUnderline | FontStyleStrikeout))
        return false;
    const double s = ToDevice.m11();
    const QFont font = RefFont();
    Painter.setPen(Color);
    ForEachGlyphRun(FLines, font, FAscent, FScale, [&](const QGlyphRun& run, const auto& WorldPos) {
        const QRawFont& base = run.rawFont();
        const QRawFont raw = SizedRawFont(base, base.pixelSize() * FScale * s);
        const QList<QPointF> positions = run.positions();
        QList<QPointF> device;
        device.reserve(positions.size());
        for (const QPointF& p : positions)
            device.append(ToDevice.map(WorldPos(p)));
        QGlyphRun out;
        out.setRawFont(raw);
        out.setGlyphIndexes(run.glyphIndexes());
        out.setPositions(device);
        Painter.drawGlyphRun(QPointF(0, 0), out);
    });
    return true;
}

void TGPTextLayout::DrawGlyphRuns(QPainter& Painter, const QTransform& ToDevice, const QColor& Color) const
{
    // The glyphs are sized in device pixels (the mapping's mean scale) and
    // placed by the mapping with that scale taken out, so the device sees
    // the same outlines at the same places as the path route fills.
    const double s = std::sqrt(std::abs(ToDevice.determinant()));
    if (!(s > 0) || !std::isfinite(s))
        return;
    const QTransform turn(ToDevice.m11() / s, ToDevice.m12() / s, ToDevice.m21() / s, ToDevice.m22() / s,
        ToDevice.dx(), ToDevice.dy());
    const QTransform before = Painter.transform();
    Painter.setTransform(turn);
    Painter.setPen(Color);
    ForEachGlyphRun(FLines, RefFont(), FAscent, FScale, [&](const QGlyphRun& run, const auto& WorldPos) {
        const QRawFont& base = run.rawFont();
        const QRawFont raw = SizedRawFont(base, base.pixelSize() * FScale * s);
        const QList<QPointF> positions = run.positions();
        QList<QPointF> scaled;
        scaled.reserve(positions.size());
        for (const QPointF& p : positions)
            scaled.append(WorldPos(p) * s);
        QGlyphRun out;
        out.setRawFont(raw);
        out.setGlyphIndexes(run.glyphIndexes());
        out.setPositions(scaled);
        Painter.drawGlyphRun(QPointF(0, 0), out);
    });
    Painter.setTransform(before);
}

QPainterPath TGPTextLayout::Outlines() const
{
    TGPGraphicsPath p(TGPFillMode::Winding);
    AppendOutlines(p, false);
    QPainterPath q = p.ToQPainterPath();
    q.setFillRule(Qt::WindingFill);
    return q;
}

std::vector<TGPRegion> TGPTextLayout::RangeRegions(const std::vector<TGPCharacterRange>& Ranges) const
{
    std::vector<TGPRegion> result;
    const QFont font = RefFont();
    for (const TGPCharacterRange& r : Ranges) {
        QPainterPath area;
        for (const TLine& l : FLines) {
            const int a = std::max(r.First, l.SourceStart) - l.SourceStart;
            const int b = std::min(r.First + r.Length, l.SourceStart + l.SourceLength) - l.SourceStart;
            if (b <= a)
                continue;
            QTextLayout layout(l.Text, font);
            const QTextLine line = LayOutOneLine(layout);
            const int len = int(l.Text.size());
            int ca = std::min(a, len), cb = std::min(b, len);
            const double x1 = line.cursorToX(&ca) * FScale;
            const double x2 = line.cursorToX(&cb) * FScale;
            if (x2 > x1)
                area.addRect(QRectF(l.X + x1, l.Top, x2 - x1, FLineHeight));
        }
        TGPRegion region = TGPRegion::FromQPainterPath(area.simplified());
        result.push_back(region);
    }
    return result;
}
