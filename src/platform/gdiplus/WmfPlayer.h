// Windows metafiles (WMF), with or without the placeable header in front:
// the header gives the picture's frame in logical units (the placeable
// header's box, else the first window the records set), and the records are
// played into a TMetafileCanvas. libuemf checks the header and each record's
// size against the bytes left; fields are read through a bounds-checked
// view and playing stops at the first damaged record.
#pragma once
#include "platform/gdiplus/MetafileRecord.h"

#include <QByteArray>
#include <QPainter>
#include <QRectF>

namespace WmfPlayer {

bool ReadHeader(const QByteArray& Data, TMetafileHeader& Header);
// True when a bitmap was combined with what lay under it (the drawing
// depends on the device's pixels).
bool Play(const QByteArray& Data, const TMetafileHeader& Header, QPainter& Painter, const QRectF& Target);

} // namespace WmfPlayer
