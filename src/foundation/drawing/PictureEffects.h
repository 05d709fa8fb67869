// Pixel work on 32-bit ARGB bitmaps, in place: the picture effects, contrast,
// opacity and the alpha operations of the picture store. Bitmaps of another
// format are converted to 32-bit ARGB first (an opaque 32-bit RGB bitmap
// keeps its format; its alpha stays 255). Alpha is left unchanged unless an
// operation says otherwise.
#pragma once
#include <QImage>
#include <QSize>

#include <vector>

void ImageGrayscale(QImage& bitmap, int maxAlpha);
void ImageLimitAlpha(QImage& bitmap, int maxAlpha);
void ImageContrast(QImage& bitmap, int amount);

void ImageSepia(QImage& bitmap, int strength, bool greyFirst);
void ImageRelief(QImage& bitmap);
void ImageShake(QImage& bitmap, int dist);
void ImageGaussBlur(QImage& bitmap, int passes);
// The variance along each axis, in pixels squared, of ImageGaussBlur(bitmap, 3):
// its four passes of ImageShake at 3 pixels spread a point over a near
// Gaussian of this variance.
constexpr double SoftBlurVariance = 72;
// The half-widths of Passes boxes of odd widths whose running averages, one
// after the other, spread a point with the variance Variance (pixels
// squared) and approach a Gaussian. Their sum is how far the blur reaches.
std::vector<int> GaussBoxRadii(double Variance, int Passes);
// Blurs W x H values (row after row) with those boxes along the rows and
// then along the columns; beyond the edges the edge value repeats. The cost
// per value does not grow with the variance.
void GaussBlurPlane(std::vector<float>& Plane, int W, int H, double Variance, int Passes = 3);
// The noises and the random ripple draw from the program's shared random
// generator (RandSeed, on the interface thread only), or, given Seed, from
// that generator state of their own, which they advance as the shared one
// would be: work on other threads passes its own.
void ImageGrayNoise(QImage& bitmap, int range);
void ImageGrayNoise(QImage& bitmap, int range, quint32& seed);
void ImageColorNoise(QImage& bitmap, int range);
void ImageColorNoise(QImage& bitmap, int range, quint32& seed);
void ImageMosaic(QImage& bitmap, int size);
void ImageSmear(QImage& bitmap, int strength);
void ImageTriangleRipple(QImage& bitmap, int strength);
void ImageSawtoothRipple(QImage& bitmap, int strength);
void ImageRandomRipple(QImage& bitmap, int strength);
void ImageRandomRipple(QImage& bitmap, int strength, quint32& seed);
void ImagePosterize(QImage& bitmap, int step);
void ImageSolarize(QImage& bitmap, int threshold);

// Every pixel gets the colour's red, green and blue and alpha 0 (the start
// of a soft shadow).
void FillTransparentColor(QImage& bitmap, quint32 argb);

// Alpha 0 for every pixel whose red, green and blue each lie between those
// of Low and High (inclusive). False when the bitmap is empty.
bool MakeColorRangeTransparent(QImage& bitmap, quint32 low, quint32 high);
// The same; with Grey every other pixel becomes grey
// min(round(0.33 r) + round(0.59 g) + round(0.11 b), 255).
bool MakeColorRangeTransparentGray(QImage& bitmap, quint32 low, quint32 high, bool grey);
// Alpha of each target pixel := min(its alpha, red of the mask pixel).
// Masks of more than 10,485,760 bytes are worked in tiles (AlphaMaskTileSize).
void ApplyAlphaMask(const QImage& mask, QImage& target);
// The tile of ApplyAlphaMask for a mask of that size: the whole mask up to
// 10,485,760 bytes, else ceil(width f) x ceil(height f) with
// f = 10,485,760 / (width x height x 4).
QSize AlphaMaskTileSize(int width, int height);
// Wherever the destination's alpha is not 0 its red, green and blue are
// taken from the source pixel at the same place.
void CopyColorsKeepAlpha(const QImage& source, QImage& dest);

// Bitmaps painted by the text and object renderers that leave the fourth
// byte of what they paint at 0 (32-bit bitmaps only; others are left alone).
// The fourth byte of every pixel := 255.
void BitmapSetOpaque(QImage& bitmap);
// Every pixel whose fourth byte is still 255 becomes pure green.
void BitmapMarkUntouched(QImage& bitmap);
// Every pixel of Target whose counterpart in Marked has the fourth byte 255
// gets alpha 0.
void ClearAlphaWhereMarked(const QImage& marked, QImage& target);

// The picture effect Effekt (taken modulo 128) with the strength in percent,
// as the picture dialog lists them (1 sepia ... 14 solarisation). The
// random ones draw from the shared generator or from Seed (see above).
void ApplyPictureEffect(QImage& bitmap, int effekt, int effektStaerke);
void ApplyPictureEffect(QImage& bitmap, int effekt, int effektStaerke, quint32& seed);
// True for the effects whose look depends on the picture's size in pixels
// (they work with distances or single pixels): relief, shaking, blur, the
// noises, mosaic, smearing and the ripples.
bool EffectDependsOnScale(int effekt);
