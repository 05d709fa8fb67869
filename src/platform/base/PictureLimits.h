// The one bound on what decoding or scanning a picture may allocate: the
// longest side a picture may have and an allocation limit sized from the
// machine's memory with a fixed ceiling. The image decoder, the program's
// own codecs and the scanner all ask it before they allocate anything.
#pragma once
#include <QString>
#include <QtGlobal>

namespace PictureLimits {

// Longest side a picture may have.
inline constexpr int MaxSide = 65535;
// The ceiling of the allocation limit, whatever the machine's memory.
inline constexpr int MaxAllocationMB = 1024;

// The allocation limit in MB: a quarter of the physical memory, at least
// 256 MB and at most MaxAllocationMB.
int AllocationLimitMB();

// True when a picture of Width x Height pixels fits the limits: its 32-bit
// pixels and WorkBytesPerPixel more for each pixel that a decoder or scanner
// holds besides them (its own bitmap, the received rows).
bool SizeAllowed(qint64 Width, qint64 Height, int WorkBytesPerPixel = 0);

// The German text for a picture of Width x Height pixels refused by the
// limits.
QString MsgTooLarge(qint64 Width, qint64 Height);

} // namespace PictureLimits
