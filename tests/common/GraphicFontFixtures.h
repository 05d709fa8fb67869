// Small graphic fonts for tests: glyph pictures are solid PNGs made by Qt's
// own PNG writer, so each glyph's colour can be probed where it is drawn.
#pragma once
#include "common/PngBytes.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicTextChar.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <memory>

// A W x H picture in one opaque colour, as PNG bytes.
inline QByteArray SolidPng(int W, int H, QRgb Color)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    Image.fill(Color);
    return PngBytes(Image);
}

// A glyph of a solid picture with the three guide values.
inline std::unique_ptr<TGFCharInfo> SolidGlyph(int W, int H, QRgb Color, float Baseline = 0, float Left = 0,
                                               float Right = 0)
{
    auto G = TGFCharInfo::CreateFromBytes(SolidPng(W, H, Color));
    G->BaselinePercent = Baseline;
    G->LeftPercent = Left;
    G->RightPercent = Right;
    return G;
}

// A font named Name whose characters of Chars each get a W x H glyph;
// glyph i has the colour Colors[i % 3] (red, green, blue).
inline std::unique_ptr<TGraphicFont> SolidFont(const QString& Name, const QString& Chars, int W = 20, int H = 40)
{
    static const QRgb Colors[3] = {qRgb(255, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 255)};
    auto Font = std::make_unique<TGraphicFont>();
    Font->Name = Name;
    int I = 0;
    for (QChar C : Chars)
        Font->SetGlyph(GraphicFontSlotOf(C), SolidGlyph(W, H, Colors[I++ % 3]));
    Font->UpdateMetrics();
    Font->UpdateFallback();
    return Font;
}
