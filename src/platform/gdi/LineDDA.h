// The points of a line as GDI steps them (LineDDA): the pixels from
// (X1, Y1) towards (X2, Y2), the end point left out, at most MaxSteps of
// them; an integer walk along the main axis whose other coordinate follows
// the exact line, kept by an error term. Plot gets each pixel.
#pragma once
#include <algorithm>
#include <cstdlib>

template <class TPlot>
void LineDDA(int X1, int Y1, int X2, int Y2, long long MaxSteps, const TPlot& Plot)
{
    long long DX = (long long)X2 - X1, DY = (long long)Y2 - Y1;
    const int SX = DX < 0 ? -1 : 1, SY = DY < 0 ? -1 : 1;
    DX = std::llabs(DX);
    DY = std::llabs(DY);
    long long X = X1, Y = Y1;
    if (DX >= DY) {
        const long long N = std::min(DX, MaxSteps);
        long long Err = DX / 2;
        for (long long I = 0; I < N; ++I) {
            Plot(int(X), int(Y));
            X += SX;
            Err -= DY;
            if (Err < 0) {
                Y += SY;
                Err += DX;
            }
        }
    } else {
        const long long N = std::min(DY, MaxSteps);
        long long Err = DY / 2;
        for (long long I = 0; I < N; ++I) {
            Plot(int(X), int(Y));
            Y += SY;
            Err -= DX;
            if (Err < 0) {
                X += SX;
                Err += DY;
            }
        }
    }
}

