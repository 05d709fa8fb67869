// A page for the fields of a benchmark: an area of the given size in
// tenths of a millimetre (A4 unless told), its whole rectangle to draw on.
#pragma once

#include "document/TFeldBereich.h"

#include <QRectF>

class TBenchPage : public TFeldBereich
{
public:
    explicit TBenchPage(qreal Width = 2100, qreal Height = 2970) : FRect(0, 0, Width, Height) {}
    QRectF GetRect() const override { return FRect; }
    QRectF GetDrawRect() const override { return FRect; }
    QRectF GetContentRect() const override { return FRect; }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return 0; }
    int GetIndex() const override { return 0; }
    int GetImageIndex() const override { return 0; }

private:
    QRectF FRect;
};
