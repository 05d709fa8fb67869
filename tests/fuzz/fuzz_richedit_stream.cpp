// Feeds arbitrary bytes to the rich edit's stream loading, first as RTF and,
// when that is refused, as plain text, into a text document; the document is
// then written out as RTF and as plain text, and the RTF written must load
// again. Any input loads without a crash or a hang.
#include "FuzzGuiApp.h"

#include "platform/richedit/RichTextDocument.h"

#include <QBuffer>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_richedit_stream");

    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QTextDocument doc;
    if (!RichStreamIn(doc, in, true)) {
        in.seek(0);
        if (!RichStreamIn(doc, in, false))
            __builtin_trap();
    }
    for (bool rtf : {true, false}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        if (!RichStreamOut(doc, out, rtf))
            __builtin_trap();
        if (rtf) {
            out.close();
            out.open(QIODevice::ReadOnly);
            QTextDocument again;
            if (!RichStreamIn(again, out, true))
                __builtin_trap();
        }
    }
    return 0;
}
