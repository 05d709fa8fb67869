// Enhanced metafiles (EMF), including files that carry EMF+ records in
// comments: the header is read for the picture's frame and resolution, and
// the GDI records are played into a TMetafileCanvas. Each record is checked
// by libuemf (its inner counts and offsets against its size) and read
// through a bounds-checked view; playing stops at the first damaged record.
#pragma once
#include "platform/gdiplus/MetafileRecord.h"

#include <QByteArray>
#include <QPainter>
#include <QRectF>

namespace EmfPlayer {

// True when Data starts with an EMF header; Header receives its facts.
bool ReadHeader(const QByteArray& Data, TMetafileHeader& Header);
// Draws the metafile's frame into Target (painter coordinates).
// True when a bitmap was combined with what lay under it (the drawing
// depends on the device's pixels).
bool Play(const QByteArray& Data, const TMetafileHeader& Header, QPainter& Painter, const QRectF& Target);

} // namespace EmfPlayer
