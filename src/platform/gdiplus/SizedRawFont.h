#pragma once

#include <QRawFont>

// A raw font at another pixel size. QRawFont::setPixelSize makes a new font
// engine every time, and every new engine starts with an empty glyph cache,
// so drawing each line of a text with a freshly sized font rasterises the
// same letters again and again. This keeps the last sizes asked for.
QRawFont SizedRawFont(const QRawFont& Font, qreal PixelSize);
