// A document with one sheet type and its line settings, drawn onto a bitmap
// at Zoom pixels per model unit, with pixel probes in model units.
#pragma once
#include "DocumentTestSupport.h"

#include "common/PixelSupport.h"
#include "document/BlattDrawing.h"
#include "document/TBlattInfo.h"
#include "document/TBlattLinien.h"
#include "document/TLayoutBlatt.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/TMyGraphics.h"

#include <QImage>

#include <cmath>
#include <memory>

struct TSheetFixture
{
    TLayoutDocument Doc;
    std::unique_ptr<TBlattInfo> Info;
    TBlattLinien Lines{0}; // every line off
    float Zoom = 2;

    // A sheet type of the kind's defaults on a free sheet of that size.
    void Use(int kind, float width, float height)
    {
        Info = TBlattInfo::CreateForKind(kind);
        Info->PaperFormat = 0;
        Info->Width = width;
        Info->Height = height;
    }
    // A solid area fill; colour 0 switches the fill off.
    void Fill(int kind, int index, ARGB colour)
    {
        TFillInfo& fill = Doc.Layout().GetBereich(kind, index)->GetFill();
        if (colour) {
            fill.SetSolidColor(colour);
            fill.Filled = true;
        } else {
            fill.Filled = false;
        }
    }
    // A field that draws a grey placeholder in draft view.
    TFeldBasis* AddMarker(int kind, int index, float x, float y, float w, float h)
    {
        auto f = std::make_unique<TTestFeld>(Doc.Layout().GetBereich(kind, index), nullptr, x, y);
        f->PosX = x;
        f->PosY = y;
        f->Width = w;
        f->Height = h;
        f->UpdateGeometry();
        return Doc.Felder(kind).AddFeld(std::move(f));
    }

    QImage Blank() const
    {
        QImage image(int(std::ceil(Info->Width * Zoom)), int(std::ceil(Info->Height * Zoom)), QImage::Format_ARGB32);
        image.fill(Qt::white);
        return image;
    }
    void Prepare(TMyGraphics& g) const
    {
        g.Scale = 0.1f / Zoom;
        g.ScaleTransform(Zoom, Zoom);
    }
    // One item drawn by the kind's drawer.
    QImage Render(bool screen, int side, int position) const
    {
        QImage image = Blank();
        {
            TMyGraphics g(&image, false, true);
            Prepare(g);
            Info->DrawItem(g, Doc, Lines, screen, side, position);
        }
        return image;
    }
    // The whole-sheet view.
    QImage RenderView(TKassInfo* medium = nullptr, int index = -1) const
    {
        QImage image = Blank();
        {
            TMyGraphics g(&image, false, true);
            Prepare(g);
            DrawSheetView(*Info, g, Doc, Lines, medium, index);
        }
        return image;
    }

    // Straight ARGB at a model point.
    ARGB At(const QImage& image, float x, float y) const
    {
        return PixelAt(image, int(x * Zoom + Zoom / 2), int(y * Zoom + Zoom / 2));
    }
    // Whether a pixel within R model units of the point is near the colour.
    bool Near(const QImage& image, float x, float y, ARGB colour, float r = 1) const
    {
        const int cx = int(x * Zoom), cy = int(y * Zoom), d = int(std::ceil(r * Zoom));
        for (int py = cy - d; py <= cy + d; ++py)
            for (int px = cx - d; px <= cx + d; ++px)
                if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                    ColorDistance(PixelAt(image, px, py), colour) < 60)
                    return true;
        return false;
    }
};

// Bounds of the pixels that are not white (empty when there are none).
inline QRect NonWhiteBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu)
                box |= QRect(x, y, 1, 1);
    }
    return box;
}
