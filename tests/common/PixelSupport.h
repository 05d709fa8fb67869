// Pixel checks shared by the rendering tests: straight ARGB of a pixel, the
// largest channel difference of two colours and the darkness of a picture.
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

// The darkness of a picture: the sum over its pixels, 0 (white) to 1
// (black) each.
inline double Ink(const QImage& Image)
{
    double ink = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            ink += (255 - qGray(Image.pixel(X, Y))) / 255.0;
    return ink;
}
