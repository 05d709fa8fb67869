// Ink of a text outline outside the shape it was flowed into, counted in
// pixels: both drawn at Scale pixels per unit, the shape grown by one pixel
// for the smoothing of its edge.
#pragma once
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

inline int InkOutside(const TGPGraphicsPath& Shape, const TGPGraphicsPath& Text, float Scale)
{
    TGPRectF b = Shape.GetBounds();
    const TGPRectF t = Text.GetBounds();
    const float left = std::min(b.X, t.X), top = std::min(b.Y, t.Y);
    const float right = std::max(b.GetRight(), t.GetRight()), bottom = std::max(b.GetBottom(), t.GetBottom());
    const QSize size(int(std::ceil((right - left) * Scale)) + 20, int(std::ceil((bottom - top) * Scale)) + 20);
    QImage shape(size, QImage::Format_ARGB32_Premultiplied), ink(size, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    ink.fill(Qt::transparent);
    auto place = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(10, 10);
        p.scale(Scale, Scale);
        p.translate(-left, -top);
    };
    {
        QPainter p(&shape);
        place(p);
        p.setPen(QPen(Qt::black, 2 / Scale));
        p.setBrush(Qt::black);
        QPainterPath outline = Shape.ToQPainterPath();
        p.drawPath(outline);
    }
    {
        QPainter p(&ink);
        place(p);
        QPainterPath glyphs = Text.ToQPainterPath();
        glyphs.setFillRule(Qt::WindingFill);
        p.fillPath(glyphs, Qt::black);
    }
    int outside = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 128 && qAlpha(shape.pixel(x, y)) == 0)
                ++outside;
    return outside;
}
