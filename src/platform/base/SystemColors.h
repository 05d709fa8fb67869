// The one conversion of platform colour values for every layer: a colour is
// 0x00BBGGRR, or a system colour 0x800000nn (nn the system colour's index)
// that takes its current value from the application's palette.
#pragma once

#include <QColor>
#include <QtGlobal>

// 0x00BBGGRR with a system colour resolved; the marker bits above the
// channels of any other value are dropped.
quint32 PlatformColorRGB(quint32 Color);
// As an opaque colour of the window system.
QColor PlatformColorToQColor(quint32 Color);
// A colour of the window system as 0x00BBGGRR (alpha dropped).
quint32 QColorToPlatformColor(const QColor& Color);
