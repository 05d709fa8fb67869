#include "platform/gdiplus/CoverageFill.h"
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The painter's blend of a premultiplied colour by a coverage 0..255.
inline quint32 ByteMul(quint32 X, quint32 A)
{
    return TGPRasterTarget::Scaled(X, A);
}

#if defined(__SSE2__)
// ByteMul on the channels of two pixels spread to 16 bits each.
inline __m128i ByteMul16(__m128i X, __m128i A)
{
    const __m128i t = _mm_mullo_epi16(X, A);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// The colour blended over two pixels (spread to 16 bits per channel) by
// their coverages (Cover: each pixel's four lanes hold its coverage).
inline __m128i Blend16(__m128i Color, __m128i Cover, __m128i Pixels)
{
    const __m128i s = ByteMul16(Color, Cover);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(s, ByteMul16(Pixels, inverse));
}

// The loop below four pixels at a time: from column X while all four lie
// within Last, the row's areas summed into Sum (and cleared), turned into
// coverages and the colour blended by them with the same integer steps as
// one pixel at a time (where the coverage is nought the pixel stays as it
// is). The sums are added in another order, which may move a coverage by
// a level where it lies on the edge between two. Returns the first column
// left.
int BlendFours(float* Area, quint32* Pixels, int X, int Last, float& Sum, quint32 Color, bool EvenOdd)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i color = _mm_unpacklo_epi8(_mm_set1_epi32(int(Color)), zero);
    const __m128 one = _mm_set1_ps(1), two = _mm_set1_ps(2), half = _mm_set1_ps(0.5f);
    const __m128 scale = _mm_set1_ps(256), most = _mm_set1_ps(1 << 22);
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 carry = _mm_set1_ps(Sum);
    for (; X + 3 <= Last; X += 4) {
        __m128 a = _mm_loadu_ps(Area + X);
        _mm_storeu_ps(Area + X, _mm_setzero_ps());
        // running sums within the four, then on top of the row's so far
        a = _mm_add_ps(a, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(a), 4)));
        a = _mm_add_ps(a, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(a), 8)));
        a = _mm_add_ps(a, carry);
        carry = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3));
        __m128 cover = _mm_andnot_ps(sign, a);
        if (EvenOdd) {
            // folded into 0..2 and back (below 2^22 the cast rounds down)
            cover = _mm_min_ps(cover, most);
            const __m128 pairs = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(cover, half)));
            cover = _mm_sub_ps(cover, _mm_add_ps(pairs, pairs));
            cover = _mm_min_ps(cover, _mm_sub_ps(two, cover));
        }
        const __m128i c32 = _mm_cvttps_epi32(_mm_mul_ps(_mm_min_ps(cover, one), scale));
        const __m128i c16 = _mm_min_epi16(_mm_packs_epi32(c32, c32), _mm_set1_epi16(255));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(c16, zero)) == 0xFFFF)
            continue;
        const __m128i pairsOfC = _mm_unpacklo_epi16(c16, c16); // c0 c0 c1 c1 c2 c2 c3 c3
        const __m128i c01 = _mm_unpacklo_epi32(pairsOfC, pairsOfC);
        const __m128i c23 = _mm_unpackhi_epi32(pairsOfC, pairsOfC);
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels + X));
        const __m128i p01 = Blend16(color, c01, _mm_unpacklo_epi8(pixels, zero));
        const __m128i p23 = Blend16(color, c23, _mm_unpackhi_epi8(pixels, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels + X), _mm_packus_epi16(p01, p23));
    }
    Sum = _mm_cvtss_f32(carry);
    return X;
}
#endif

// The coverage buffer of this thread's fills. Every fill leaves it all
// zeros, so it is kept from one fill to the next: the many fills of a
// redraw (the dashes of each turned grid line of a table, its gaps, its
// shadow) would otherwise each take and clear a buffer of their extent,
// page by page. One larger than KeptPixels is let go after its fill.
thread_local std::vector<float> KeptArea;
constexpr size_t KeptPixels = size_t(1) << 20;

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
    // (Compared as floating point numbers: far off, they do not fit an int.)
    const bool inside = std::floor(x0) >= Bounds.left() && std::floor(y0) >= Bounds.top()
        && std::ceil(x1) + 2 <= Bounds.right() && std::ceil(y1) <= Bounds.bottom() + 1;
    if (!inside) {
        if (!CutAtBounds)
            return false;
        // Wholly beyond the bounds, nothing shows.
        if (x1 <= Bounds.left() || y1 <= Bounds.top() || x0 >= Bounds.right() + 1 || y0 >= Bounds.bottom() + 1)
            return true;
    }
    // A large extent (a long turned line's, the gaps of a large table) is
    // filled in bands of rows, so that the buffer stays small and is kept.
    if (!FInBands && double(x1 - x0 + 3) * double(y1 - y0 + 2) > double(KeptPixels))
        return FillInBands(Image, Bounds, Polygons, Rule, Color, {x0, y0, x1, y1});
    const int left = int(std::floor(x0)), top = int(std::floor(y0));
    const int right = int(std::ceil(x1)) + 1, bottom = int(std::ceil(y1));
    FWidth = right - left + 2; // room for the area left of the right end
    FHeight = std::max(bottom - top, 1);
    // The buffer is all zeros between fills: the sums below clear it.
    const size_t size = size_t(FWidth) * size_t(FHeight);
    if (KeptArea.size() < size)
        KeptArea.resize(size, 0.0f);
    FArea = KeptArea.data();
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
        float* area = FArea + size_t(y) * size_t(FWidth);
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
#if defined(__SSE2__)
            x = BlendFours(area, pixels, x, hi, sum, color, evenOdd);
#endif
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
    FArea = nullptr;
    if (KeptArea.size() > KeptPixels)
        std::vector<float>().swap(KeptArea);
    return true;
}

void CutToBox(const QPolygonF& Polygon, const QRectF& Box, QPolygonF& Cut, QPolygonF& Scratch)
{
    Cut = Polygon;
    const auto side = [&](auto inside, auto cross) {
        Scratch.clear();
        const qsizetype n = Cut.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF& a = Cut[i];
            const QPointF& b = Cut[i + 1 < n ? i + 1 : 0];
            const bool ai = inside(a), bi = inside(b);
            if (ai)
                Scratch.append(a);
            if (ai != bi)
                Scratch.append(cross(a, b));
        }
        std::swap(Cut, Scratch);
    };
    const auto atX = [](double X) {
        return [X](const QPointF& a, const QPointF& b) {
            return QPointF(X, a.y() + (b.y() - a.y()) * (X - a.x()) / (b.x() - a.x()));
        };
    };
    const auto atY = [](double Y) {
        return [Y](const QPointF& a, const QPointF& b) {
            return QPointF(a.x() + (b.x() - a.x()) * (Y - a.y()) / (b.y() - a.y()), Y);
        };
    };
    side([&](const QPointF& p) { return p.x() >= Box.left(); }, atX(Box.left()));
    side([&](const QPointF& p) { return p.x() <= Box.right(); }, atX(Box.right()));
    side([&](const QPointF& p) { return p.y() >= Box.top(); }, atY(Box.top()));
    side([&](const QPointF& p) { return p.y() <= Box.bottom(); }, atY(Box.bottom()));
}


bool TCoverageFill::FillInBands(QImage& Image, const QRect& Bounds, const std::vector<const QPolygonF*>& Polygons,
                                Qt::FillRule Rule, const QColor& Color, const TExtent& Extent)
{
    // Each band is cut to its rows and to the columns around the bounds;
    // polygons reaching far beyond the bounds of a fill cut at them are
    // filled only where they can show.
    const int top = std::max(Bounds.top(), int(std::max(std::floor(Extent.Y0), -1.0e9)));
    const int bottom = std::min(Bounds.bottom(), int(std::min(std::ceil(Extent.Y1), 1.0e9)));
    const double left = std::max(double(Bounds.left() - 1), Extent.X0);
    const double right = std::min(double(Bounds.right() + 2), Extent.X1);
    if (top > bottom || left > right)
        return true;
    const int rows = std::max(1, int(double(KeptPixels) / (right - left + 8)) - 4);
    std::vector<QRectF> reach;
    reach.reserve(Polygons.size());
    for (const QPolygonF* poly : Polygons)
        reach.push_back(poly->boundingRect());
    std::vector<QPolygonF> cut;
    std::vector<const QPolygonF*> band;
    QPolygonF scratch;
    FInBands = true;
    struct TEnd
    {
        bool& InBands;
        ~TEnd() { InBands = false; }
    } end{FInBands};
    for (int from = top; from <= bottom; from += rows) {
        const QRectF box(QPointF(left, from), QPointF(right, std::min(from + rows, bottom + 1)));
        cut.clear();
        band.clear();
        TExtent extent{1e300, 1e300, -1e300, -1e300};
        const auto reaches = [&](const QRectF& r) {
            extent = {std::min(extent.X0, r.left()), std::min(extent.Y0, r.top()), std::max(extent.X1, r.right()),
                      std::max(extent.Y1, r.bottom())};
        };
        for (size_t i = 0; i < Polygons.size(); ++i) {
            const QRectF& r = reach[i];
            if (r.bottom() < box.top() || r.top() > box.bottom() || r.right() < box.left() || r.left() > box.right())
                continue;
            // (A polygon within the band is taken as it is.)
            if (box.contains(r)) {
                band.push_back(Polygons[i]);
                reaches(r);
                continue;
            }
            QPolygonF& poly = cut.emplace_back();
            CutToBox(*Polygons[i], box, poly, scratch);
            if (poly.size() < 3)
                cut.pop_back();
            else
                reaches(poly.boundingRect());
        }
        for (const QPolygonF& poly : cut)
            band.push_back(&poly);
        if (band.empty())
            continue;
        if (!Fill(Image, Bounds, true, band, Rule, Color, &extent))
            return false;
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
        float* row = FArea + size_t(y) * size_t(FWidth);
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
