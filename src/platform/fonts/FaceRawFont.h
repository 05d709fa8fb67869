// The Qt raw font of exactly the file a face was read from, for every text
// path that hands glyphs to Qt. Qt's own font database may know a family
// name in two files (two installed versions of a family): a raw font found
// there by name is taken only when its tables are the face's, after the face's
// file was registered with Qt so that the name leads to it; otherwise the raw
// font is read from the file itself. Such a raw font never merges another
// font in: a character the face lacks gets the face's default glyph.
#pragma once
#include "platform/fonts/TFontFace.h"

#include <QFont>
#include <QRawFont>

namespace gdi {

// Invalid for faces read from memory.
QRawFont RawFontOfFace(const TFontFace& Face, double PixelSize);

// A Qt font (family and style name, no size) that Qt's font database leads to
// the face's own file, for text that Qt lays out itself (the rich edit); the
// file is registered with Qt first when the names lead elsewhere.
QFont QtFontOfFace(const TFontFace& Face);

} // namespace gdi
