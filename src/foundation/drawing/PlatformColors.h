// The one conversion of a platform colour value (0x00BBGGRR, or a system
// colour 0x800000nn) into a colour of the window system, for every control
// and painter that draws one: system colours take their current value from
// the application's palette.
#pragma once

#include <QColor>
#include <QtGlobal>

// Opaque; the "no colour" and transparency markers give a transparent colour.
QColor PlatformQColor(quint32 Color);
