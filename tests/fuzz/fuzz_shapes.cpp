// Feeds arbitrary bytes to the record of a shape object, as a damaged
// document would, and then uses what was read: paths, text rectangles,
// adjust rebuilds, text warp and a preview.
#include "foundation/stream/TypedStream.h"
#include "shapes/TGPExtPolygons.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        TReader reader(buffer);
        TGPExtPolygons shape;
        shape.ReadFrom(reader);
        const TGPRectF rect(0, 0, 200, 100);
        TGPGraphicsPath path;
        shape.BuildOutlinePath(path, rect);
        for (TGPExtPolygon* outline : shape.Outlines)
            outline->CalcTextRect();
        TGPGraphicsPath text;
        text.AddRectangle(TGPRectF(20, 20, 60, 30));
        TGPGraphicsPath warped;
        shape.WarpTextPath(rect, text, warped);
        shape.SetSameValues(false);
        shape.SetAdjustValue1(55);
        shape.CreatePreviewBitmap(8, 8, 0xFF000000u);
    } catch (const Exception&) {
    }
    return 0;
}
