// Pixel checks shared by the rendering tests: straight ARGB of a pixel, the
// largest channel difference of two colours, the darkness of a picture and
// the mean difference of two pictures.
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

// The largest channel difference between two pictures of the same size,
// over all their pixels.
inline int LargestDistance(const QImage& A, const QImage& B)
{
    int Worst = 0;
    for (int Y = 0; Y < std::min(A.height(), B.height()); ++Y)
        for (int X = 0; X < std::min(A.width(), B.width()); ++X)
            Worst = std::max(Worst, ColorDistance(PixelAt(A, X, Y), PixelAt(B, X, Y)));
    return Worst;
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

// The mean difference of two pictures of the same size, per colour channel
// (255 for pictures of different sizes).
inline double MeanDifference(const QImage& A, const QImage& B)
{
    const QImage X = A.convertToFormat(QImage::Format_RGB32), Y = B.convertToFormat(QImage::Format_RGB32);
    if (X.size() != Y.size() || X.isNull())
        return 255;
    double Sum = 0;
    for (int Row = 0; Row < X.height(); ++Row)
        for (int Col = 0; Col < X.width(); ++Col) {
            const QRgb P = X.pixel(Col, Row), Q = Y.pixel(Col, Row);
            Sum += std::abs(qRed(P) - qRed(Q)) + std::abs(qGreen(P) - qGreen(Q)) + std::abs(qBlue(P) - qBlue(Q));
        }
    return Sum / (3.0 * X.width() * X.height());
}
