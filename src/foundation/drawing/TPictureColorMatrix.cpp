/*
 * Keeps the parts of a colour matrix separately and runs pixels through their product. A setter
 * that changes its part calls Combine at once, so FResult is always up to date for the methods
 * that read it. Combine fixes the order of the factors, so the order in which different setters
 * are called does not matter.
 */
#include "foundation/drawing/TPictureColorMatrix.h"

#include <algorithm>
#include <cmath>

TGPColorMatrix MultiplyColorMatrix(const TGPColorMatrix& a, const TGPColorMatrix& b)
{
    TGPColorMatrix r{};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            float s = 0;
            for (int k = 0; k < 5; ++k)
                s += a[i][k] * b[k][j];
            r[i][j] = s;
        }
    return r;
}

TPictureColorMatrix::TPictureColorMatrix()
    : FResult(TGPImageAttributes::IdentityMatrix()), FGreyBase(TGPImageAttributes::IdentityMatrix()), FPlainBase(TGPImageAttributes::IdentityMatrix()),
      FBrightness(TGPImageAttributes::IdentityMatrix()), FSaturation(TGPImageAttributes::IdentityMatrix())
{
    // The three columns of a row share one weight, so red, green and blue all become 0.3 R + 0.59
    // G + 0.11 B; pure red turns into a grey of 0.3.
    const float weights[3] = {0.3f, 0.59f, 0.11f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            FGreyBase[row][col] = weights[row];
}

void TPictureColorMatrix::SetGrayscale(bool on)
{
    FGrey = on;
    Combine();
}

void TPictureColorMatrix::SetColorOffsets(float r, float g, float b)
{
    // Three zeros change nothing, so offsets set earlier stay in force.
    if (r == 0 && g == 0 && b == 0)
        return;
    if (FOffsetsSet)
        FPlainBase = TGPImageAttributes::IdentityMatrix();
    FPlainBase[4][0] = r;
    FPlainBase[4][1] = g;
    FPlainBase[4][2] = b;
    FOffsetsSet = true;
    Combine();
}

void TPictureColorMatrix::SetBrightness(float v)
{
    FBrightness = TGPImageAttributes::IdentityMatrix();
    FBrightness[4][0] = FBrightness[4][1] = FBrightness[4][2] = v;
    FBrightnessOn = v != 0;
    Combine();
}

void TPictureColorMatrix::SetSaturation(float s)
{
    FSaturation = TGPImageAttributes::IdentityMatrix();
    // The three weights add up to 1, so each column sums to 1 and greys keep their value. With s =
    // 0.5, c is 0.1543 and red keeps 0.6543 of itself; with s = 0 the columns are equal and the
    // picture turns grey.
    const float c = (1 - s) * 0.3086f;
    const float d = (1 - s) * 0.6094f;
    const float e = (1 - s) * 0.082f;
    FSaturation[0] = {c + s, c, c, 0, 0};
    FSaturation[1] = {d, d + s, d, 0, 0};
    FSaturation[2] = {e, e, e + s, 0, 0};
    FSaturationOn = s != 1;
    Combine();
}

void TPictureColorMatrix::Combine()
{
    // Grey replaces the offsets but does not erase them; they return when grey is switched off.
    FResult = FGrey ? FGreyBase : FPlainBase;
    // Colours are row vectors, so the factor put on the left acts first.
    if (FBrightnessOn)
        FResult = MultiplyColorMatrix(FBrightness, FResult);
    if (FSaturationOn)
        FResult = MultiplyColorMatrix(FSaturation, FResult);
}

quint32 TPictureColorMatrix::Transform(quint32 argb) const
{
    return TransformColorByMatrix(FResult, argb);
}

QImage TPictureColorMatrix::ApplyToRect(const QImage& bitmap, const QRect& rect, bool withAlpha) const
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return {};
    // Straight 32-bit ARGB lets the rows be read as quint32 and gives Transform unpremultiplied
    // colours.
    QImage source = bitmap.format() == QImage::Format_ARGB32 ? bitmap : bitmap.convertToFormat(QImage::Format_ARGB32);
    QImage result(rect.size(), QImage::Format_ARGB32);
    if (result.isNull())
        return {};
    result.fill(withAlpha ? 0u : 0xFF000000u);
    // Without an overlap this is empty and the loops do not run. A rect starting at x = -5 puts
    // picture column 0 into result column 5.
    const QRect part = rect.intersected(source.rect());
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto* src = reinterpret_cast<const quint32*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<quint32*>(result.scanLine(y - rect.top()));
        for (int x = part.left(); x <= part.right(); ++x) {
            quint32 c = Transform(src[x]);
            if (!withAlpha) {
                // Drawn onto the black of a new 24-bit bitmap.
                const quint32 a = c >> 24;
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 =
                // 100.
                const auto mul = [a](quint32 v) { return (v * a + 127) / 255; };
                c = 0xFF000000u | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
            }
            dst[x - rect.left()] = c;
        }
    }
    return result;
}

QImage TPictureColorMatrix::ApplyToBitmap(const QImage& bitmap, bool withAlpha) const
{
    return ApplyToRect(bitmap, bitmap.rect(), withAlpha);
}
