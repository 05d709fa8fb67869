// Feeds arbitrary bytes to the RTF reader as rich text of another program
// (Windows-1252 bytes) and lays the document out and draws it into a small
// bitmap. Any input reads to its end (or is refused by the reader's limits
// with a message) and draws, never a crash, a hang or a stack exhausted by
// nesting; what was read writes back to RTF that reads again.
#include "FuzzGuiApp.h"

#include "platform/base/Cp1252.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "text/RtfLayout.h"
#include "platform/richedit/RtfReader.h"
#include "platform/richedit/RtfWriter.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_rtf");

    const QString text = DecodeCp1252(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // a text beyond the reader's limits is refused with its message, before
    // and after being written again
    try {
        const TRtfDocument doc = ParseRtf(text);
        const TRtfDocument again = ParseRtf(WriteRtf(doc));
        if (again.Paragraphs.empty())
            __builtin_trap();
    } catch (const ERtfTooLarge& e) {
        if (e.Message().isEmpty())
            __builtin_trap();
    }

    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TGPGraphics g(&image);
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        DrawRtfText(g, text, TGPRectF(0, 0, 150, 100), int(size % 3), float(size % 360));
    }
    return 0;
}
