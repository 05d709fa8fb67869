#include "text/TGPEnvelopeText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float BaselineNudge = 0.001f;

long RoundedX(float X)
{
    return std::lround(X);
}

// The crossing of the edge A -> B with the line y = Y, when it has one: a
// vertex on the line counts once and horizontal edges never.
void AddEdgeCrossing(TPointsX& Points, const TGPPointF& A, const TGPPointF& B, float Y, quint8 Tag)
{
    if ((A.Y <= Y && Y < B.Y) || (B.Y <= Y && Y < A.Y))
        Points.Add(Tag, A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y));
}

} // namespace

void TPointsX::Add(quint8 Tag, float X)
{
    const long key = RoundedX(X);
    const auto at = std::lower_bound(FItems.begin(), FItems.end(), key,
                                     [](const TCrossing& c, long k) { return RoundedX(c.X) < k; });
    FItems.insert(at, TCrossing{X, Tag});
}

TGPEnvelopeText::TGPEnvelopeText(const TGPGraphicsPath& Shape, float Flatness) : FShape(Shape)
{
    FShape.Flatten(nullptr, Flatness);
}

void TGPEnvelopeText::CollectCrossings(TPointsX& Points, float Y, quint8 Tag) const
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
        AddEdgeCrossing(Points, previous, pts[i], Y, Tag);
        previous = pts[i];
        if ((type & PathPointTypeCloseSubpath) && hasEdge)
            AddEdgeCrossing(Points, pts[i], first, Y, Tag);
        hasEdge = true;
    }
}

TBTStrips TGPEnvelopeText::MakeStrips(float& LineHeight) const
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
        TPointsX points;
        CollectCrossings(points, top, 1);
        // The baseline is tested a thousandth of a unit higher, so that a
        // baseline lying exactly on a bottom edge counts as inside, as a top
        // line on a top edge does.
        CollectCrossings(points, top + float(tm.Ascent) - BaselineNudge, 2);
        int state = 0;
        float startX = 0;
        for (int i = 0; i < points.Count(); ++i) {
            const TPointsX::TCrossing& c = points.Get(i);
            if (state == 3)
                strips.push_back({startX, top + float(tm.Ascent - tm.InternalLeading), c.X - startX});
            state ^= c.Tag;
            if (state == 3)
                startX = c.X;
        }
        top += LineHeight;
    }
    return strips;
}

int TGPEnvelopeText::Layout(TGPGraphicsPath& Path, const QString& Text, bool Justify4, bool ScaleJustify,
                            bool RepeatText, const QString& Separator, float& LineHeight)
{
    Alignment = Justify4 ? 4 : 3;
    const TBTStrips strips = MakeStrips(LineHeight);
    if (strips.empty())
        return 0;
    bool descends = false;
    return LayoutStrips(Path, Text, strips, ScaleJustify, RepeatText, Separator, descends);
}
