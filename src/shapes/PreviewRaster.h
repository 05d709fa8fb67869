// Fills a path into a small picture with the alternate (even-odd) rule and
// 4 x 4 anti-aliasing: the renderer of the shape picker previews, which
// are made for all 411 types when the program starts.
#pragma once
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QImage>

// Fills Path (pixel units) into Image with Colour, blending over what is there.
void FillPathAlternate(QImage& Image, const TGPGraphicsPath& Path, ARGB Colour);
