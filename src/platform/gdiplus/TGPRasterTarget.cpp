#include "platform/gdiplus/TGPRasterTarget.h"

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// The cores this process may run on: threads beyond them only take turns.
int UsableCores()
{
    cpu_set_t Set;
    CPU_ZERO(&Set);
    if (sched_getaffinity(0, sizeof(Set), &Set) == 0)
        return std::max(1, CPU_COUNT(&Set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace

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
    Bounds &= QRectF(-1e8, -1e8, 2e8, 2e8);
    const QRect Rect = Bounds.toAlignedRect();
    return Rect.isValid() ? Rect : QRect();
}

QImage TGPRasterTarget::MakeImage(const QRect& Rect, bool Opaque)
{
    const QImage::Format Format = Opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const qsizetype Bytes = qsizetype(Rect.width()) * Rect.height() * 4;
    if (Rect.isEmpty() || Bytes > CacheLimit)
        return QImage(Rect.size(), Format);
    thread_local std::vector<quint32> Buffer;
    if (qsizetype(Buffer.size()) * 4 < Bytes)
        Buffer.resize(size_t(Bytes / 4));
    return QImage(reinterpret_cast<uchar*>(Buffer.data()), Rect.width(), Rect.height(), Rect.width() * 4, Format);
}

double TGPRasterTarget::RenderScale(const QRect& Rect)
{
    const double Pixels = double(Rect.width()) * Rect.height();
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
    Brush.setTransform(QTransform::fromScale(1.0 / Scale, 1.0 / Scale) * QTransform::fromTranslate(Rect.x(), Rect.y()));
    // The brush would repeat the image beyond Rect.
    Painter.save();
    Painter.setClipRect(Rect, Qt::IntersectClip);
    if (Scale < 1.0)
        Painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Painter.fillPath(Area, Brush);
    Painter.restore();
}

void TGPRasterTarget::ForBands(int Rows, qsizetype Pixels, const std::function<void(int, int)>& Work)
{
    // Below this many pixels a thread costs more than it saves.
    constexpr qsizetype PixelsPerThread = 256 * 1024;
    static const int Hardware = UsableCores();
    const int Threads = int(std::clamp<qsizetype>(Pixels / PixelsPerThread, 1, std::min(Hardware, 8)));
    if (Threads <= 1 || Rows < 2 * Threads) {
        Work(0, Rows);
        return;
    }
    std::vector<std::thread> Pool;
    Pool.reserve(size_t(Threads - 1));
    const int Band = (Rows + Threads - 1) / Threads;
    for (int T = 1; T < Threads; ++T) {
        const int First = T * Band, End = std::min(Rows, First + Band);
        if (First < End)
            Pool.emplace_back(Work, First, End);
    }
    Work(0, std::min(Rows, Band));
    for (std::thread& Thread : Pool)
        Thread.join();
}
