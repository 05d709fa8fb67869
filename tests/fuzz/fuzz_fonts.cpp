// Font files and font records from outside: any input either loads and
// answers outline, kerning and metric requests, or is refused; never a
// crash, never endless work.
#include "foundation/TypedStream.h"
#include "platform/gdi/TFontCatalog.h"
#include "platform/gdi/TGdiFont.h"
#include "text/TFontInfo.h"
#include "text/TGPGraphicsText.h"

#include <sanitizer/lsan_interface.h>

#include <QBuffer>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_fonts";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // the application lives for the whole run; what the platform's font
        // configuration keeps from its start-up is no leak of ours
        __lsan_disable();
        auto* a = new QGuiApplication(argc, argv);
        gdi::TFontCatalog::OutlineFamilies();
        __lsan_enable();
        return a;
    }();
    (void)app;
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
    } catch (const Exception&) {
    }
    return 0;
}
