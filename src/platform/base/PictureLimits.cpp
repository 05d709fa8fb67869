#include "platform/base/PictureLimits.h"

#include <algorithm>
#include <unistd.h>

namespace PictureLimits {

namespace {

constexpr int MinAllocationMB = 256;

qint64 PhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * qint64(pageSize) / (1024 * 1024);
}

} // namespace

int AllocationLimitMB()
{
    static const int limit = int(std::clamp<qint64>(PhysicalMemoryMB() / 4, MinAllocationMB, MaxAllocationMB));
    return limit;
}

bool SizeAllowed(qint64 Width, qint64 Height, int WorkBytesPerPixel)
{
    if (Width < 1 || Height < 1 || Width > MaxSide || Height > MaxSide || WorkBytesPerPixel < 0)
        return false;
    const qint64 limit = qint64(AllocationLimitMB()) * 1024 * 1024;
    return Width * Height <= limit / (4 + qint64(WorkBytesPerPixel));
}

QString MsgTooLarge(qint64 Width, qint64 Height)
{
    return QStringLiteral("Das Bild ist mit %1 × %2 Bildpunkten zu groß und kann nicht geladen werden.")
        .arg(Width)
        .arg(Height);
}

} // namespace PictureLimits
