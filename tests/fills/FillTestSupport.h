// Helpers of the fill tests: draw on a small bitmap through the GDI+ layer
// (one world unit = one pixel) and read pixels back as straight ARGB; write
// typed values into memory and read them back.
#pragma once
#include "common/PdfPage.h"
#include "common/PixelSupport.h"
#include "common/StreamTestSupport.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <cstdlib>
#include <functional>

inline QImage Render(int W, int H, const std::function<void(TGPGraphics&)>& Paint, QRgb Background = 0xFFFFFFFF)
{
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(QColor::fromRgba(Background));
    {
        TGPGraphics G(&Image);
        G.SetPageUnit(TGPUnit::Pixel);
        Paint(G);
    }
    return Image;
}

// Bytes written by Write.
// The PDF of one A4 page at 300 dpi without margins that Draw draws; the
// graphics come set to the page's resolution.
inline QByteArray A4PdfAt300(const std::function<void(TGPGraphics&)>& Draw)
{
    return A4PdfPage([&Draw](QPdfWriter& Writer) {
        TGPGraphics G(&Writer);
        G.SetDeviceResolution(300, 300);
        Draw(G);
    });
}

inline QByteArray WriteBytes(const std::function<void(TWriter&)>& Write)
{
    return WriteTyped(Write);
}

// Runs Read on a reader over Bytes.
inline void ReadBytes(const QByteArray& Bytes, const std::function<void(TReader&)>& Read)
{
    ReadTyped(Bytes, Read);
}
