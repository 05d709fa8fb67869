/*
 * Recolours pictures pixel by pixel. Apply runs each pixel through ApplyToColor, which tests the
 * colour key first and hands what is left to TransformColorByMatrix.
 */
#include "platform/gdiplus/TGPImageAttributes.h"
#include <algorithm>
#include <cmath>

TGPColorMatrix TGPImageAttributes::IdentityMatrix()
{
    TGPColorMatrix m{};
    for (int i = 0; i < 5; ++i)
        m[size_t(i)][size_t(i)] = 1;
    return m;
}

TGPStatus TGPImageAttributes::SetColorMatrix(const TGPColorMatrix& Matrix, TGPColorMatrixFlags Flags, TGPColorAdjustType)
{
    // Checked in full before storing: NaN would pass the later clamp, and a refused matrix leaves
    // the old one in force.
    for (const auto& row : Matrix)
        for (float v : row)
            if (!std::isfinite(v))
                return TGPStatus::InvalidParameter;
    FMatrix = Matrix;
    FFlags = Flags;
    return TGPStatus::Ok;
}

ARGB TGPImageAttributes::ApplyToColor(ARGB c) const
{
    if (FHasKey) {
        // Both ends count as inside; a low above its high in one channel matches nothing.
        const bool inKey = GetRed(c) >= GetRed(FKeyLow) && GetRed(c) <= GetRed(FKeyHigh)
            && GetGreen(c) >= GetGreen(FKeyLow) && GetGreen(c) <= GetGreen(FKeyHigh)
            && GetBlue(c) >= GetBlue(FKeyLow) && GetBlue(c) <= GetBlue(FKeyHigh);
        if (inKey)
            return 0;
    }
    if (!FMatrix)
        return c;
    // Grays skip the matrix, but not the key.
    if (FFlags == TGPColorMatrixFlags::SkipGrays && GetRed(c) == GetGreen(c) && GetGreen(c) == GetBlue(c))
        return c;
    return TransformColorByMatrix(*FMatrix, c);
}

ARGB TransformColorByMatrix(const TGPColorMatrix& m, ARGB c)
{
    // The fifth input is fixed at 1, so the matrix's last row adds an offset.
    const float in[5] = {GetRed(c) / 255.0f, GetGreen(c) / 255.0f, GetBlue(c) / 255.0f, GetAlpha(c) / 255.0f, 1.0f};
    quint8 out[4];
    for (int j = 0; j < 4; ++j) {
        float v = 0;
        for (int i = 0; i < 5; ++i)
            v += in[i] * m[size_t(i)][size_t(j)];
        // 0.5 gives 127.5 and rounds to 128; 1.2 is cut to 255 instead of wrapping.
        out[j] = quint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    return MakeARGB(out[3], out[0], out[1], out[2]);
}

QImage TGPImageAttributes::Apply(const QImage& Source) const
{
    QImage img = Source.convertToFormat(QImage::Format_ARGB32);
    if (!HasEffect())
        return img;
    for (int y = 0; y < img.height(); ++y) {
        // scanLine detaches, so Source keeps its pixels.
        quint32* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = ApplyToColor(line[x]);
    }
    return img;
}
