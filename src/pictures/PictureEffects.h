// Pixel work on 32-bit ARGB bitmaps, in place: the picture effects, contrast,
// opacity and the alpha operations of the picture store. Bitmaps of another
// format are converted to 32-bit ARGB first (an opaque 32-bit RGB bitmap
// keeps its format; its alpha stays 255). Alpha is left unchanged unless an
// operation says otherwise.
#pragma once
#include <QImage>

void ImageGrayscale(QImage& bitmap, int maxAlpha);
void ImageLimitAlpha(QImage& bitmap, int maxAlpha);
void ImageContrast(QImage& bitmap, int amount);

void ImageSepia(QImage& bitmap, int strength, bool greyFirst);
void ImageRelief(QImage& bitmap);
void ImageShake(QImage& bitmap, int dist);
void ImageGaussBlur(QImage& bitmap, int passes);
void ImageGrayNoise(QImage& bitmap, int range);
void ImageColorNoise(QImage& bitmap, int range);
void ImageMosaic(QImage& bitmap, int size);
void ImageSmear(QImage& bitmap, int strength);
void ImageTriangleRipple(QImage& bitmap, int strength);
void ImageSawtoothRipple(QImage& bitmap, int strength);
void ImageRandomRipple(QImage& bitmap, int strength);
void ImagePosterize(QImage& bitmap, int step);
void ImageSolarize(QImage& bitmap, int threshold);

// Alpha 0 for every pixel whose red, green and blue each lie between those
// of Low and High (inclusive). False when the bitmap is empty.
bool MakeColorRangeTransparent(QImage& bitmap, quint32 low, quint32 high);
// Alpha of each target pixel := min(its alpha, red of the mask pixel).
void ApplyAlphaMask(const QImage& mask, QImage& target);

// The picture effect Effekt (taken modulo 128) with the strength in percent,
// as the picture dialog lists them (1 sepia ... 14 solarisation).
void ApplyPictureEffect(QImage& bitmap, int effekt, int effektStaerke);
