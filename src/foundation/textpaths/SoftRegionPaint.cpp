#include "foundation/textpaths/SoftRegionPaint.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// An axis-parallel rectangle given as four corners, as a range of pixel
// columns and rows [C0, C1) x [R0, R1) whose centres it holds.
struct TPixelRect { int C0, C1, R0, R1; };

bool AsPixelRect(const TSoftPolygon& Poly, double Left, double Top, double Scale, int Width, int Height,
                 TPixelRect& Out)
{
    if (Poly.size() != 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        const TGPPointF& a = Poly[i];
        const TGPPointF& b = Poly[(i + 1) % 4];
        if (a.X != b.X && a.Y != b.Y)
            return false;
    }
    double x0 = Poly[0].X, x1 = x0, y0 = Poly[0].Y, y1 = y0;
    for (const TGPPointF& p : Poly) {
        x0 = std::min(x0, double(p.X));
        x1 = std::max(x1, double(p.X));
        y0 = std::min(y0, double(p.Y));
        y1 = std::max(y1, double(p.Y));
    }
    // Pixel c has its centre at c + 0.5: the first centre at or right of the
    // edge, the first beyond the other.
    auto first = [](double v, int Limit) { return int(std::clamp(std::ceil(v - 0.5), 0.0, double(Limit))); };
    Out.C0 = first((x0 - Left) / Scale, Width);
    Out.C1 = first((x1 - Left) / Scale, Width);
    Out.R0 = first((y0 - Top) / Scale, Height);
    Out.R1 = first((y1 - Top) / Scale, Height);
    return true;
}

} // namespace

double SoftRegionFillWork(const std::vector<TSoftPolygon>& Region, double Scale)
{
    double work = 0;
    for (const TSoftPolygon& poly : Region) {
        if (poly.empty())
            continue;
        float x0 = poly[0].X, x1 = x0, y0 = poly[0].Y, y1 = y0;
        for (const TGPPointF& p : poly) {
            x0 = std::min(x0, p.X);
            x1 = std::max(x1, p.X);
            y0 = std::min(y0, p.Y);
            y1 = std::max(y1, p.Y);
        }
        work += (double(x1) - x0 + Scale) * (double(y1) - y0 + Scale);
    }
    return work / (Scale * Scale);
}

void PaintSoftRegionOnce(QImage& Bitmap, const std::vector<TSoftPolygon>& Region, double Left, double Top,
                         double Scale, ARGB Color)
{
    const int w = Bitmap.width(), h = Bitmap.height();
    if (w <= 0 || h <= 0 || !(Scale > 0) || Bitmap.format() != QImage::Format_ARGB32)
        return;
    QImage mask(w, h, QImage::Format_Alpha8);
    if (mask.isNull())
        return;
    mask.fill(0);

    // The rectangles: each adds one at its first column and takes it away
    // after its last, from its first row on until after its last; a running
    // sum along a row counts the rectangles over each pixel.
    struct TEvent { int Row; int C0; int C1; int Delta; };
    std::vector<TEvent> events;
    QPainterPath others;
    others.setFillRule(Qt::WindingFill);
    for (const TSoftPolygon& poly : Region) {
        TPixelRect r;
        if (AsPixelRect(poly, Left, Top, Scale, w, h, r)) {
            if (r.C0 < r.C1 && r.R0 < r.R1) {
                events.push_back({r.R0, r.C0, r.C1, 1});
                events.push_back({r.R1, r.C0, r.C1, -1});
            }
        } else if (poly.size() >= 3) {
            QPolygonF q;
            q.reserve(qsizetype(poly.size()));
            for (const TGPPointF& p : poly)
                q << QPointF((p.X - Left) / Scale, (p.Y - Top) / Scale);
            others.addPolygon(q);
            others.closeSubpath();
        }
    }
    std::sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) { return a.Row < b.Row; });
    std::vector<int> delta(size_t(w) + 1, 0);
    int active = 0;
    size_t next = 0;
    for (int y = 0; y < h; ++y) {
        for (; next < events.size() && events[next].Row == y; ++next) {
            const TEvent& e = events[next];
            delta[size_t(e.C0)] += e.Delta;
            delta[size_t(e.C1)] -= e.Delta;
            active += e.Delta;
        }
        if (active == 0)
            continue;
        uchar* line = mask.scanLine(y);
        int count = 0;
        for (int x = 0; x < w; ++x) {
            count += delta[size_t(x)];
            if (count > 0)
                line[x] = 255;
        }
    }
    if (!others.isEmpty()) {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(others, QColor(0, 0, 0, 255));
    }

    // The colour, its alpha scaled by the coverage.
    const quint32 rgb = Color & 0x00FFFFFFu;
    const int alpha = int(Color >> 24);
    for (int y = 0; y < h; ++y) {
        const uchar* m = mask.constScanLine(y);
        auto* px = reinterpret_cast<quint32*>(Bitmap.scanLine(y));
        for (int x = 0; x < w; ++x)
            if (m[x])
                px[x] = rgb | quint32((alpha * m[x] + 127) / 255) << 24;
    }
}
