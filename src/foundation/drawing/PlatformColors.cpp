/*
 * Converts through ColorToARGB; fromRgba keeps the alpha, which QColor(QRgb) would drop.
 */
#include "foundation/drawing/PlatformColors.h"

#include "foundation/drawing/GdiPStuff.h"

QColor PlatformQColor(quint32 Color)
{
    return QColor::fromRgba(ColorToARGB(Color));
}
