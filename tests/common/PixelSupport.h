// Pixel checks shared by the rendering tests: straight ARGB of a pixel and
// the largest channel difference of two colours.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

// Straight ARGB of a pixel.
inline ARGB PixelAt(const QImage& Image, int X, int Y)
{
    return qUnpremultiply(Image.pixel(X, Y));
}

// Largest difference of the four channels.
inline int ColorDistance(ARGB A, ARGB B)
{
    int D = 0;
    for (int Shift = 0; Shift < 32; Shift += 8)
        D = std::max(D, std::abs(int((A >> Shift) & 0xFF) - int((B >> Shift) & 0xFF)));
    return D;
}
