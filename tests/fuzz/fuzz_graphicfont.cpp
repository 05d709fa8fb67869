// Graphic-font files from outside: any input is read as a font or refused
// with a German message; never a crash. A font that was read is laid out,
// written back and read again.
#include "FuzzGuiApp.h"
#include "platform/base/Exception.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/graphicfonts/TGFCharPool.h"
#include "text/graphicfonts/TGraphicFont.h"
#include "text/graphicfonts/TGraphicTextChar.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_graphicfont");
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TGraphicFont font;
    try {
        font.ReadFrom(buffer);
    } catch (const Exception&) {
        return 0;
    }
    font.UpdateFallback();
    font.UpdateMetrics();
    TGraphicTextChars lines = font.LayoutText(500, 300, QStringLiteral("Aä ß?\r\nz9"), 100, 1, 1, 10);
    TGPGraphicsPath path;
    path.AddLine(0, 0, 400, 100);
    TGraphicTextChars onPath = font.LayoutOnPath(path, 0, 0, 400, 100, QStringLiteral("Abc"), 50, true, 1);
    QByteArray copy;
    {
        QBuffer out(&copy);
        out.open(QIODevice::WriteOnly);
        font.WriteTo(out);
    }
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    TGraphicFont again;
    again.ReadFrom(in);
    GlyphPictureCache().Clear();
    return 0;
}
