// A 5 x 5 colour matrix in GDI+'s row-vector form, combined from switchable
// parts: grey, colour offsets, brightness and saturation. A colour
// (R, G, B, A, 1) in fractions 0..1 is multiplied from the left; the colour
// passes the saturation part first, then brightness, then the base (grey or
// the colour offsets).
#pragma once
#include "platform/gdiplus/TGPImageAttributes.h"

#include <QImage>
#include <QRect>

// The ordinary matrix product A x B.
TGPColorMatrix MultiplyColorMatrix(const TGPColorMatrix& a, const TGPColorMatrix& b);

class TPictureColorMatrix
{
public:
    TPictureColorMatrix();

    void SetGrayscale(bool on);
    // Offsets as fractions of full scale; only when one of them is not 0.
    void SetColorOffsets(float r, float g, float b);
    // Active when not 0.
    void SetBrightness(float v);
    // Active when not 1 (luminance weights 0.3086, 0.6094, 0.082).
    void SetSaturation(float s);

    const TGPColorMatrix& Result() const { return FResult; }
    // Sets the result as the colour matrix of the attributes.
    void ApplyToAttributes(TGPImageAttributes& attributes) const { attributes.SetColorMatrix(FResult); }

    // A new bitmap holding the picture passed through the matrix.
    // WithAlpha keeps the alpha; without it the result is opaque (the
    // 24-bit case: the picture drawn onto black), still held as 32-bit ARGB
    // so that drawing needs no conversion.
    QImage ApplyToBitmap(const QImage& bitmap, bool withAlpha) const;
    // The same for the part Rect of the picture; the new bitmap has Rect's
    // size (parts outside the picture stay empty).
    QImage ApplyToRect(const QImage& bitmap, const QRect& rect, bool withAlpha) const;
    // Passes one straight ARGB colour through the matrix.
    quint32 Transform(quint32 argb) const;

private:
    void Combine();

    TGPColorMatrix FResult;
    TGPColorMatrix FGreyBase;
    TGPColorMatrix FPlainBase;
    TGPColorMatrix FBrightness;
    TGPColorMatrix FSaturation;
    bool FGrey = false;
    bool FOffsetsSet = false;
    bool FBrightnessOn = false;
    bool FSaturationOn = false;
};
