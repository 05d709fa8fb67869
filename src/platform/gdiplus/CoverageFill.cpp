#include "platform/gdiplus/CoverageFill.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The painter's blend of a premultiplied colour by a coverage 0..255.
inline quint32 ByteMul(quint32 X, quint32 A)
{
    quint32 t = (X & 0xff00ff) * A;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    X = ((X >> 8) & 0xff00ff) * A;
    X = X + ((X >> 8) & 0xff00ff) + 0x800080;
    X &= 0xff00ff00;
    return X | t;
}

// The largest buffer a fill cut at its bounds takes on (pixels).
constexpr double MaxPixels = 4e6;

} // namespace

QImage* TCoverageFill::Target(QPainter& Painter, QRect& Bounds, bool& CutAtBounds)
{
    QPaintDevice* device = Painter.device();
    if (!device || device->devType() != QInternal::Image || !Painter.paintEngine()
        || Painter.paintEngine()->type() != QPaintEngine::Raster)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        || !image->isDetached() || image->devicePixelRatio() != 1 || !Painter.worldTransform().isIdentity()
        || Painter.opacity() != 1 || Painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || !Painter.testRenderHint(QPainter::Antialiasing))
        return nullptr;
    Bounds = image->rect();
    CutAtBounds = true;
    if (Painter.hasClipping()) {
        // A clip rectangle along the axes: the pixels it covers whole.
        // (Its outline runs along the axes through all four corners.)
        const QPainterPath clip = Painter.clipPath();
        const QRectF r = clip.boundingRect();
        const int n = clip.elementCount();
        if (n < 4 || n > 5)
            return nullptr;
        int corners = 0;
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element e = clip.elementAt(i);
            const QPainterPath::Element f = clip.elementAt((i + 1) % n);
            const bool sameX = e.x == f.x, sameY = e.y == f.y;
            if ((e.x != r.left() && e.x != r.right()) || (e.y != r.top() && e.y != r.bottom())
                || (sameX && sameY && i + 1 < n - 1) || (!sameX && !sameY))
                return nullptr;
            corners |= 1 << ((e.x == r.left() ? 0 : 1) + (e.y == r.top() ? 0 : 2));
        }
        if (corners != 15)
            return nullptr;
        // On whole pixels (to within a trace) the clip cuts sharply, just as
        // the fill does here.
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
        CutAtBounds = whole(r.left()) && whole(r.right()) && whole(r.top()) && whole(r.bottom());
        auto in = [&](double v) { return int(CutAtBounds ? std::round(v) : std::ceil(v)); };
        auto out = [&](double v) { return int(CutAtBounds ? std::round(v) : std::floor(v)); };
        Bounds &= QRect(QPoint(in(r.left()), in(r.top())), QPoint(out(r.right()) - 1, out(r.bottom()) - 1));
        if (Bounds.isEmpty())
            return nullptr;
    }
    return image;
}

bool TCoverageFill::Fill(QImage& Image, const QRect& Bounds, bool CutAtBounds,
                         const std::vector<const QPolygonF*>& Polygons, Qt::FillRule Rule, const QColor& Color,
                         const TExtent* Extent)
{
    // The pixels the polygons reach: inside Bounds, or anywhere when the
    // fill is cut at Bounds (within reason).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    if (Extent) {
        x0 = Extent->X0;
        y0 = Extent->Y0;
        x1 = Extent->X1;
        y1 = Extent->Y1;
    } else {
        for (const QPolygonF* poly : Polygons)
            for (const QPointF& p : *poly) {
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                    return false;
                x0 = std::min(x0, p.x());
                y0 = std::min(y0, p.y());
                x1 = std::max(x1, p.x());
                y1 = std::max(y1, p.y());
            }
    }
    if (x0 > x1)
        return true;
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    const int right = int(std::ceil(x1)) + 1, bottom = int(std::ceil(y1));
    const bool inside =
        left >= Bounds.left() && top >= Bounds.top() && right + 1 <= Bounds.right() && bottom <= Bounds.bottom() + 1;
    if (!inside && (!CutAtBounds || double(x1 - x0 + 3) * double(y1 - y0 + 2) > MaxPixels))
        return false;
    FWidth = right - left + 2; // room for the area left of the right end
    FHeight = std::max(bottom - top, 1);
    // The buffer is all zeros between fills: the sums below clear it.
    const size_t size = size_t(FWidth) * size_t(FHeight);
    if (FArea.size() < size)
        FArea.resize(size, 0.0f);
    FFirst.assign(size_t(FHeight), FWidth);
    FLast.assign(size_t(FHeight), -1);
    uchar* bits = Image.bits();
    const qsizetype stride = Image.bytesPerLine();
    // The image's pixels are fetched into the cache while the edges are
    // summed up: a batch's rows lie far apart in memory.
    {
        const int rowFrom = std::max(top, Bounds.top()), rowTo = std::min(top + FHeight - 1, Bounds.bottom());
        const int colFrom = std::max(left, Bounds.left()), colTo = std::min(right, Bounds.right());
        if (colFrom <= colTo)
            for (int row = rowFrom; row <= rowTo; ++row) {
                const uchar* line = bits + row * stride;
                for (int x = colFrom & ~15; x <= colTo; x += 16)
                    __builtin_prefetch(line + size_t(x) * 4, 1);
            }
    }
    for (const QPolygonF* poly : Polygons) {
        const qsizetype n = poly->size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = (*poly)[i];
            const QPointF& b = (*poly)[i + 1 < n ? i + 1 : 0];
            AddLine(QPointF(a.x() - left, a.y() - top), QPointF(b.x() - left, b.y() - top));
        }
    }
    const QRgb color = Color.rgba64().premultiplied().toArgb32();
    const bool opaque = qAlpha(color) == 255;
    const bool evenOdd = Rule == Qt::OddEvenFill;
    // The coverage 0..255 of a summed area, as the painter's rasteriser
    // gives it. (Under the even-odd rule the area is folded into 0..2 and
    // back; cover - 2 * floor(cover / 2) is exact in floating point, as
    // fmod is.)
    auto coverage = [evenOdd](float sum) {
        float cover = std::abs(sum);
        if (evenOdd) {
            cover -= 2 * std::floor(cover * 0.5f);
            if (cover > 1)
                cover = 2 - cover;
        }
        return cover >= 1 ? 255 : std::min(int(cover * 256), 255);
    };
    // The columns (of the buffer) that may be blended.
    const int from = Bounds.left() - left, to = Bounds.right() - left;
    for (int y = 0; y < FHeight; ++y) {
        const int row = top + y;
        const bool rowInside = row >= Bounds.top() && row <= Bounds.bottom();
        float* area = FArea.data() + size_t(y) * size_t(FWidth);
        const int first = FFirst[size_t(y)], last = FLast[size_t(y)];
        // Left of the edges nothing is covered, right of them the closed
        // polygons' areas have cancelled out. The columns [lo, hi] are
        // blended; those around them only summed (and cleared).
        const int lo = rowInside ? std::min(std::max(first, from), last + 1) : last + 1;
        const int hi = rowInside ? std::min(last, to) : last;
        float sum = 0;
        int x = first;
        for (; x < lo; ++x) {
            sum += area[x];
            area[x] = 0;
        }
        if (lo <= hi) {
            quint32* pixels = reinterpret_cast<quint32*>(bits + row * stride) + left;
            int c = coverage(sum);
            for (; x <= hi; ++x) {
                if (area[x] != 0) {
                    sum += area[x];
                    area[x] = 0;
                    c = coverage(sum);
                }
                if (c == 0)
                    continue;
                quint32& pixel = pixels[x];
                if (c == 255 && opaque) {
                    pixel = color;
                } else {
                    const quint32 s = c == 255 ? color : ByteMul(color, quint32(c));
                    pixel = s + ByteMul(pixel, qAlpha(~s));
                }
            }
        }
        for (; x <= last; ++x)
            area[x] = 0;
    }
    return true;
}

void TCoverageFill::AddLine(QPointF A, QPointF B)
{
    // The signed area the edge leaves to its right in each pixel of the rows
    // it crosses; summed along a row this gives each pixel's coverage.
    if (A.y() == B.y())
        return;
    float dir = 1;
    if (A.y() > B.y()) {
        std::swap(A, B);
        dir = -1;
    }
    const double dxdy = (B.x() - A.x()) / (B.y() - A.y());
    double x = A.x();
    // Coordinates are not negative here: a cast rounds down.
    const int yStart = int(A.y());
    const int yEnd = std::min(int(std::ceil(B.y())), FHeight);
    for (int y = yStart; y < yEnd; ++y) {
        float* row = FArea.data() + size_t(y) * size_t(FWidth);
        int& first = FFirst[size_t(y)];
        int& last = FLast[size_t(y)];
        const double dy = std::min(double(y + 1), B.y()) - std::max(double(y), A.y());
        const double xNext = x + dxdy * dy;
        const double d = dy * dir;
        const double xa = std::min(x, xNext), xb = std::max(x, xNext);
        const int xai = int(xa);
        const double xaFloor = xai;
        const int xbi = int(xb) + (xb > int(xb) ? 1 : 0);
        const double xbCeil = xbi;
        first = std::min(first, xai);
        last = std::max(last, std::max(xbi, xai + 1));
        if (xbi <= xai + 1) {
            // within one pixel column
            const double xm = 0.5 * (x + xNext) - xaFloor;
            row[xai] += float(d - d * xm);
            row[xai + 1] += float(d * xm);
        } else {
            const double s = 1 / (xb - xa);
            const double xaf = xa - xaFloor;
            const double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
            const double xbf = xb - xbCeil + 1;
            const double am = 0.5 * s * xbf * xbf;
            row[xai] += float(d * a0);
            if (xbi == xai + 2) {
                row[xai + 1] += float(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - xaf);
                row[xai + 1] += float(d * (a1 - a0));
                for (int xi = xai + 2; xi < xbi - 1; ++xi)
                    row[xi] += float(d * s);
                const double a2 = a1 + (xbi - xai - 3) * s;
                row[xbi - 1] += float(d * (1 - a2 - am));
            }
            row[xbi] += float(d * am);
        }
        x = xNext;
    }
}
