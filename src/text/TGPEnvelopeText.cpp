#include "text/TGPEnvelopeText.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A shape's edge counts inside a line's band only where it reaches more
// than this into it, so that a line whose top lies on a top edge (or whose
// baseline lies on a bottom edge) of the shape still fits there.
constexpr float BandTolerance = 0.001f;

// The largest distance of the flattened outline from the shape's curves.
constexpr float MaxFlatness = 0.1f;

} // namespace

TGPEnvelopeText::TGPEnvelopeText(const TGPGraphicsPath& Shape, float Flatness) : FShape(Shape)
{
    // The chords of a curve that bends into the shape lie outside it by up
    // to the flatness: flattened finely, letters set up to a chord stay
    // within the curve.
    FShape.Flatten(nullptr, std::min(Flatness, MaxFlatness));
}

template <typename TEdge>
void TGPEnvelopeText::ForEachEdge(TEdge&& Edge) const
{
    const std::vector<TGPPointF>& pts = FShape.GetPathPoints();
    const std::vector<quint8>& types = FShape.GetPathTypes();
    TGPPointF first, previous;
    bool hasEdge = false;
    for (size_t i = 0; i < pts.size(); ++i) {
        const quint8 type = types[i];
        if ((type & PathPointTypePathTypeMask) == PathPointTypeStart) {
            first = previous = pts[i];
            hasEdge = false;
            continue;
        }
        Edge(previous, pts[i]);
        previous = pts[i];
        if ((type & PathPointTypeCloseSubpath) && hasEdge)
            Edge(pts[i], first);
        hasEdge = true;
    }
}

bool TGPEnvelopeText::Inside(float X, float Y) const
{
    // Crossings of the ray to the left of the point: an edge crosses the
    // line y = Y when A.y <= Y < B.y or B.y <= Y < A.y.
    int winding = 0, crossings = 0;
    ForEachEdge([&](const TGPPointF& A, const TGPPointF& B) {
        const bool up = A.Y <= Y && Y < B.Y, down = B.Y <= Y && Y < A.Y;
        if (!up && !down)
            return;
        if (A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y) < X) {
            ++crossings;
            winding += up ? 1 : -1;
        }
    });
    return FShape.GetFillMode() == TGPFillMode::Winding ? winding != 0 : (crossings & 1) != 0;
}

std::vector<std::pair<float, float>> TGPEnvelopeText::InsideSpans(float Y0, float Y1) const
{
    // Every edge that reaches into the band blocks the x it covers there; a
    // stretch that no edge blocks is inside or outside over the whole band.
    const float lo = Y0 + BandTolerance, hi = Y1 - BandTolerance;
    std::vector<std::pair<float, float>> blocked;
    ForEachEdge([&](const TGPPointF& A, const TGPPointF& B) {
        const float top = std::min(A.Y, B.Y), bottom = std::max(A.Y, B.Y);
        if (bottom <= lo || top >= hi)
            return;
        if (A.Y == B.Y) {
            blocked.emplace_back(std::min(A.X, B.X), std::max(A.X, B.X));
            return;
        }
        auto xAt = [&](float Y) { return A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y); };
        const float xa = xAt(std::max(top, lo)), xb = xAt(std::min(bottom, hi));
        blocked.emplace_back(std::min(xa, xb), std::max(xa, xb));
    });
    std::vector<std::pair<float, float>> spans;
    if (blocked.empty())
        return spans;
    std::sort(blocked.begin(), blocked.end());
    const float mid = (Y0 + Y1) / 2;
    float right = blocked.front().second;
    for (size_t i = 1; i < blocked.size(); ++i) {
        if (blocked[i].first > right) {
            const float a = right, b = blocked[i].first;
            if (Inside((a + b) / 2, mid))
                spans.emplace_back(a, b);
        }
        right = std::max(right, blocked[i].second);
    }
    return spans;
}

TBTStrips TGPEnvelopeText::MakeStrips(float& LineHeight, float InkAbove, float InkBelow) const
{
    TBTStrips strips;
    LineHeight = 0;
    if (!Font())
        return strips;
    const gdi::TTextMetric tm = Font()->GetTextMetrics();
    const float extra = float(tm.Descent + tm.InternalLeading + tm.ExternalLeading);
    LineHeight = float(tm.Ascent) + extra;
    if (!(LineHeight > 0))
        return strips;
    const TGPRectF b = FShape.GetBounds();
    const double count = std::trunc((extra + b.Height) / LineHeight);
    if (!(count > 0) || count > 100000)
        return strips;
    const int lines = int(count);
    float top = b.Y + (b.Height - (float(lines) * LineHeight - extra)) / 2;
    for (int l = 0; l < lines; ++l) {
        const float baseline = top + float(tm.Ascent - tm.InternalLeading);
        const float y0 = std::min(top, baseline - InkAbove);
        const float y1 = std::max(top + float(tm.Ascent), baseline + InkBelow);
        // a sliver (where the line touches a point of the shape) holds no
        // letter
        for (const auto& [left, right] : InsideSpans(y0, y1))
            if (right - left > LineHeight / 100)
                strips.push_back({left, baseline, right - left});
        top += LineHeight;
    }
    return strips;
}

int TGPEnvelopeText::Layout(TGPGraphicsPath& Path, const QString& Text, bool Justify4, bool ScaleJustify,
                            bool RepeatText, const QString& Separator, float& LineHeight)
{
    Alignment = Justify4 ? 4 : 3;
    // The ink of the letters the text can show, the hyphen of a soft break
    // and the separator of repeated text among them.
    float above = 0, below = 0;
    QSet<char16_t> seen;
    auto take = [&](QChar C) {
        if (seen.contains(C.unicode()))
            return;
        seen.insert(C.unicode());
        const TGPRectF ink = Glyph(C).Outline.GetBounds();
        if (ink.Width <= 0 && ink.Height <= 0)
            return;
        const float top = FlipY() ? -ink.Y : ink.GetBottom(), bottom = FlipY() ? ink.GetBottom() : -ink.Y;
        above = std::max(above, top);
        below = std::max(below, bottom);
    };
    for (const QChar c : Text)
        take(c);
    take(HyphenChar);
    if (RepeatText)
        for (const QChar c : Separator)
            take(c);
    const TBTStrips strips = MakeStrips(LineHeight, above, below);
    if (strips.empty())
        return 0;
    bool descends = false;
    return LayoutStrips(Path, Text, strips, ScaleJustify, RepeatText, Separator, descends);
}
