/*
 * Finds the device pixels under an area, supplies an image to render them into and lays the result
 * onto the painter. DeviceRect gives the pixel rectangle, RenderScale and ScaledRect size the
 * image, MakeImage supplies it, DeviceToImage maps coordinates into it, and Paint fills the area
 * with it. DirectImage and LayRow form a shorter route that writes straight into the painter's own
 * image. Successive MakeImage calls on a thread share one buffer, so an image has to be painted
 * before the next is made.
 */
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <sched.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// The cores this process may run on: threads beyond them only take turns.
int UsableCores()
{
    cpu_set_t Set;
    CPU_ZERO(&Set);
    // The affinity mask can allow fewer cores than the machine has. The fallback,
    // hardware_concurrency(), may return 0, hence the minimum of 1.
    if (sched_getaffinity(0, sizeof(Set), &Set) == 0)
        return std::max(1, CPU_COUNT(&Set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace

bool TGPRasterTarget::HasDevicePixels(const QPainter* Painter)
{
    const QPaintEngine* Engine = Painter ? Painter->paintEngine() : nullptr;
    return Engine && (Engine->type() == QPaintEngine::Raster || Engine->type() == QPaintEngine::Pdf);
}

QRect TGPRasterTarget::DeviceRect(const QPainter& Painter, const QPainterPath& Area)
{
    // Cut in floating point first, so that huge or broken coordinates never reach an integer.
    QRectF Bounds = Area.boundingRect().adjusted(-1, -1, 1, 1);
    if (!std::isfinite(Bounds.x()) || !std::isfinite(Bounds.y()) || !std::isfinite(Bounds.width())
        || !std::isfinite(Bounds.height()))
        return QRect();
    if (Painter.hasClipping())
        Bounds &= Painter.clipBoundingRect();
    if (const QPaintDevice* Device = Painter.device())
        if (Device->width() > 0 && Device->height() > 0)
            Bounds &= QRectF(0, 0, Device->width(), Device->height());
    // Keeps the edges within the range of int for the conversion below, which rounds outward: an
    // area from 10.2 to 19.5 has grown to 9.2 to 20.5 and becomes pixels 9 to 20.
    Bounds &= QRectF(-1e8, -1e8, 2e8, 2e8);
    const QRect Rect = Bounds.toAlignedRect();
    return Rect.isValid() ? Rect : QRect();
}

QImage TGPRasterTarget::MakeImage(const QRect& Rect, bool Opaque)
{
    const QImage::Format Format = Opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const qsizetype Bytes = qsizetype(Rect.width()) * Rect.height() * 4;
    // The limit equals 4096 x 3072 pixels of 4 bytes; larger images own their memory. An empty
    // Rect gives a null image, which Paint ignores.
    if (Rect.isEmpty() || Bytes > CacheLimit)
        return QImage(Rect.size(), Format);
    // Grows but never shrinks while the thread lives. The returned image only borrows it, so two
    // images made on one thread share pixels.
    thread_local std::vector<quint32> Buffer;
    if (qsizetype(Buffer.size()) * 4 < Bytes)
        Buffer.resize(size_t(Bytes / 4));
    return QImage(reinterpret_cast<uchar*>(Buffer.data()), Rect.width(), Rect.height(), Rect.width() * 4, Format);
}

double TGPRasterTarget::RenderScale(const QRect& Rect)
{
    const double Pixels = double(Rect.width()) * Rect.height();
    // The root spreads the reduction over both sides: 8192 x 6144 is four times MaxPixels, so the
    // scale is 0.5 and the image 4096 x 3072.
    return Pixels > double(MaxPixels) ? std::sqrt(double(MaxPixels) / Pixels) : 1.0;
}

QRect TGPRasterTarget::ScaledRect(const QRect& Rect, double Scale)
{
    if (Scale >= 1.0)
        return QRect(QPoint(0, 0), Rect.size());
    return QRect(0, 0, std::max(1, int(std::ceil(Rect.width() * Scale))), std::max(1, int(std::ceil(Rect.height() * Scale))));
}

QTransform TGPRasterTarget::DeviceToImage(const QRect& Rect, double Scale)
{
    return QTransform::fromTranslate(-Rect.x(), -Rect.y()) * QTransform::fromScale(Scale, Scale);
}

void TGPRasterTarget::Paint(QPainter& Painter, const QPainterPath& Area, const QImage& Image, const QRect& Rect,
                            double Scale)
{
    if (Image.isNull())
        return;
    // Engines other than the raster engine (printers, documents, recordings) may hold on to the
    // brush after this call; they get their own copy of the reused render buffer.
    const QPaintEngine* Engine = Painter.paintEngine();
    const bool Keeps = Engine == nullptr || Engine->type() != QPaintEngine::Raster;
    QBrush Brush(Keeps ? Image.copy() : Image);
    // The inverse of DeviceToImage: at Scale 0.5, image pixel 5 lands 10 device pixels right of
    // Rect's left edge.
    Brush.setTransform(QTransform::fromScale(1.0 / Scale, 1.0 / Scale) * QTransform::fromTranslate(Rect.x(), Rect.y()));
    // The brush would repeat the image beyond Rect.
    Painter.save();
    Painter.setClipRect(Rect, Qt::IntersectClip);
    if (Scale < 1.0)
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Painter.fillPath(Area, Brush);
    Painter.restore();
}

QImage* TGPRasterTarget::DirectImage(QPainter& Painter, const QPainterPath& Area, QRect* AreaPixels)
{
    const QPaintEngine* Engine = Painter.paintEngine();
    QPaintDevice* Device = Painter.device();
    if (Engine == nullptr || Engine->type() != QPaintEngine::Raster || Device == nullptr
        || Device->devType() != QInternal::Image)
        return nullptr;
    QImage* Image = static_cast<QImage*>(Device);
    // LayRow knows nothing of clip, opacity, transform or other pixel formats, so any of these
    // rules the direct route out.
    if (Image->format() != QImage::Format_ARGB32_Premultiplied || Image->devicePixelRatio() != 1.0
        || Painter.compositionMode() != QPainter::CompositionMode_SourceOver || Painter.opacity() != 1.0
        || Painter.hasClipping() || !Painter.deviceTransform().isIdentity())
        return nullptr;
    // A rectangle: a start and four corners back to the start, on whole pixels.
    if (Area.elementCount() != 5)
        return nullptr;
    const QRectF Bounds = Area.boundingRect();
    const auto Whole = [](double V) { return std::isfinite(V) && V == std::round(V) && std::abs(V) < 1e8; };
    if (!Whole(Bounds.left()) || !Whole(Bounds.top()) || !Whole(Bounds.right()) || !Whole(Bounds.bottom()))
        return nullptr;
    for (int I = 0; I < 5; ++I) {
        const QPainterPath::Element E = Area.elementAt(I);
        if ((I == 0) != E.isMoveTo() || (I > 0 && !E.isLineTo()) || (E.x != Bounds.left() && E.x != Bounds.right())
            || (E.y != Bounds.top() && E.y != Bounds.bottom()))
            return nullptr;
    }
    if (Area.elementAt(4).x != Area.elementAt(0).x || Area.elementAt(4).y != Area.elementAt(0).y)
        return nullptr;
    *AreaPixels = QRect(int(Bounds.left()), int(Bounds.top()), int(Bounds.width()), int(Bounds.height()))
        & QRect(0, 0, Image->width(), Image->height());
    // AreaPixels is already written here, even when the result is null because the area lies
    // outside the image.
    return AreaPixels->isEmpty() ? nullptr : Image;
}

void TGPRasterTarget::LayRow(const QRgb* Source, QRgb* Target, int N, bool FromOpaque)
{
    // An RGB32 source does not promise a meaningful alpha byte, so it is forced to 255.
    if (FromOpaque) {
        for (int I = 0; I < N; ++I)
            Target[I] = Source[I] | 0xFF000000u;
        return;
    }
    for (int I = 0; I < N; ++I) {
        // Opaque pixels, mostly in long runs, are copied several at a time.
#ifdef __SSE2__
        const __m128i Ones = _mm_set1_epi32(-1);
        while (I + 8 <= N) {
            const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + I));
            const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Source + I + 4));
            // The alpha bytes (every fourth byte) of all eight pixels are 255.
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(A, B), Ones)) & 0x8888) != 0x8888)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Target + I), A);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Target + I + 4), B);
            I += 8;
        }
#endif
        // The AND of four pixels reaches 0xFF000000 only if each alpha is 255.
        while (I + 4 <= N && (Source[I] & Source[I + 1] & Source[I + 2] & Source[I + 3]) >= 0xFF000000u) {
            std::memcpy(Target + I, Source + I, 4 * sizeof(QRgb));
            I += 4;
        }
        // The runs above may have consumed the whole row; reading Source[I] would then pass its
        // end.
        if (I >= N)
            break;
        const QRgb S = Source[I];
        if (S >= 0xFF000000u) {
            Target[I] = S;
        } else if (S != 0) {
            // Premultiplied source over: 0x80400000 on opaque white scales the white by 127 to
            // 0x7F7F7F7F and gives 0xFFBF7F7F. The sum cannot carry between channels as long as no
            // colour channel of the source exceeds its alpha.
            Target[I] = S + Scaled(Target[I], 255 - qAlpha(S));
        }
    }
}

void TGPRasterTarget::ForBands(int Rows, qsizetype Pixels, const std::function<void(int, int)>& Work)
{
    // Below this many pixels a thread costs more than it saves.
    constexpr qsizetype PixelsPerThread = 256 * 1024;
    static const int Hardware = UsableCores();
    // One thread per 262144 pixels, up to 8: an area of 1920 x 1080 asks for 7.
    const int Threads = int(std::clamp<qsizetype>(Pixels / PixelsPerThread, 1, std::min(Hardware, 8)));
    if (Threads <= 1 || Rows < 2 * Threads) {
        Work(0, Rows);
        return;
    }
    std::vector<std::thread> Pool;
    Pool.reserve(size_t(Threads - 1));
    const int Band = (Rows + Threads - 1) / Threads;
    for (int T = 1; T < Threads; ++T) {
        // Rounding the band up can leave later bands empty: 9 rows on 4 threads make three bands
        // of 3, and the fourth would start at 9 and is skipped.
        const int First = T * Band, End = std::min(Rows, First + Band);
        if (First < End)
            Pool.emplace_back(Work, First, End);
    }
    Work(0, std::min(Rows, Band));
    // Work may refer to the caller's locals, so no band may outlive this call.
    for (std::thread& Thread : Pool)
        Thread.join();
}
