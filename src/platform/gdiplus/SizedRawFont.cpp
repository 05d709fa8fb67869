#include "platform/gdiplus/SizedRawFont.h"

#include <QCoreApplication>
#include <QThread>
#include <array>

namespace {

struct TSizedEntry {
    QRawFont Base;
    qreal PixelSize = 0;
    QRawFont Sized;
    unsigned Used = 0;
};

// A handful of entries covers the fonts of one drawing; the least recently
// used entry makes room.
constexpr size_t CacheSize = 24;
using TSizedCache = std::array<TSizedEntry, CacheSize>;

TSizedCache* Cache = nullptr;
unsigned Clock = 0;

// The kept fonts are let go while the application ends, before the font
// machinery they hold on to is gone.
void DropCache()
{
    delete Cache;
    Cache = nullptr;
}

} // namespace

QRawFont SizedRawFont(const QRawFont& Font, qreal PixelSize)
{
    QRawFont sized = Font;
    // Raw fonts belong to the thread that made them: only the interface
    // thread, which does the drawing, keeps its sizes.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!Font.isValid() || !app || QThread::currentThread() != app->thread()) {
        sized.setPixelSize(PixelSize);
        return sized;
    }
    if (!Cache) {
        Cache = new TSizedCache;
        qAddPostRoutine(DropCache);
    }
    ++Clock;
    TSizedEntry* oldest = &(*Cache)[0];
    for (TSizedEntry& e : *Cache) {
        if (e.PixelSize == PixelSize && e.Sized.isValid() && e.Base == Font) {
            e.Used = Clock;
            return e.Sized;
        }
        if (e.Used < oldest->Used)
            oldest = &e;
    }
    sized.setPixelSize(PixelSize);
    oldest->Base = Font;
    oldest->PixelSize = PixelSize;
    oldest->Sized = sized;
    oldest->Used = Clock;
    return sized;
}
