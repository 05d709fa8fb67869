// Font files and font records from outside: any input either loads and
// answers outline, kerning and metric requests, or is refused; never a
// crash, never endless work. A record's text is also drawn with the soft
// background glow, its margin and rectangle taken from the data.
#include "FuzzGuiApp.h"

#include "foundation/drawing/TMyGraphics.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/stream/TypedStream.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdi/TGdiFont.h"
#include "text/TFontInfo.h"
#include "text/TGPGraphicsText.h"

#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // what the font configuration keeps from reading the font catalogue
    // at start-up is no leak of ours
    EnsureFuzzGuiApp("fuzz_fonts", [] { gdi::TFontCatalog::OutlineFamilies(); });
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // as a font file
    if (auto face = gdi::TFontFace::FromData(bytes)) {
        gdi::TLogFont lf;
        lf.Height = -100;
        TGPGraphicsText text;
        text.SetFontOnFace(lf, face);
        TGPGraphicsPath path;
        TGPPointF pen;
        text.AddLine(u"AVTo.Ä€ ", path, pen);
        text.Font()->GetTextMetrics();
        text.Font()->GetOutlineTextMetrics();
    }
    // as a native outline buffer
    TGPGraphicsPath outline;
    TGPGraphicsText::ConvertNativeOutline(std::span(data, size), outline);

    // as a font record
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        TReader reader(buffer);
        TFontInfo info;
        info.ReadFrom(reader);
        // the record's size, at a position taken from the data: laid out,
        // and its soft-background scan cut to a picture, both end promptly
        float position[2] = {0, 0};
        if (size >= sizeof position)
            std::memcpy(position, data, sizeof position);
        gdi::TLogFont lf;
        lf.Height = -int(std::lround(info.GetSize() * 254.0 / 72.0));
        lf.FaceName = QStringLiteral("Liberation Sans");
        TGPGraphicsText text;
        text.SetFont(lf);
        TGPGraphicsPath path;
        TGPPointF pen(position[0], position[1]);
        text.AddLine(u"Ab", path, pen);
        const TGPRectF picture(0, 0, 2000, 2000);
        GlyphScanRegion(path, 4, &picture);
        // its soft background with a margin (the glow strength times the
        // size) and a text rectangle from the data: drawn in bounded time
        // and memory, however large they are
        float glow[5] = {0, 0, 0, 0, 0};
        if (size >= sizeof position + sizeof glow)
            std::memcpy(glow, data + sizeof position, sizeof glow);
        TGPGraphicsPath output;
        auto chars = TGPTextCharPaths::CreateFromTextPath(path, output, {}, {}, false, false);
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        TMyGraphics surface(&image, false, true);
        chars->DrawSoftBackground(surface, TGPRectF(glow[0], glow[1], glow[2], glow[3]), 0,
                                  info.GetSize() * glow[4], 0xFF3060FFu);
    } catch (const Exception&) {
    }
    return 0;
}
