// Text files dropped on the page view: any bytes up to the size a dropped
// text file may have are decoded into well-formed text with CR LF line
// breaks and none at the end, and become a text field as the drop makes it,
// which is drawn at 100 % on an A4 page and written into a document; read
// back, the field holds the same text. Never a crash, and at most
// PerInputSeconds per input.
#include "FuzzGuiApp.h"
#include "FuzzLayout.h"

#include "document/FeldFactory.h"
#include "document/TFeldText.h"
#include "fills/FillsStartup.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/TextFiles.h"
#include "foundation/services/TDataID.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

namespace {

// A dropped text file above 64 KB is refused before it is read.
constexpr size_t MaxDroppedTextBytes = 64 * 1024;
constexpr int PerInputSeconds = 10;

// Well-formed, line breaks only as CR LF, no byte-order mark in front, no
// line break at the end.
bool SoundText(const QString& Text)
{
    if (!Text.isValidUtf16() || Text.startsWith(QChar(0xFEFF)) || Text.endsWith(QLatin1String("\r\n")))
        return false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        if (Text[I] == QLatin1Char('\r') && (I + 1 == Text.size() || Text[I + 1] != QLatin1Char('\n')))
            return false;
        if (Text[I] == QLatin1Char('\n') && (I == 0 || Text[I - 1] != QLatin1Char('\r')))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (EnsureFuzzGuiApp("fuzz_droppedtext")) {
        InitFills();
        BuildDataFieldCatalogue();
        RegisterStandardFeldKinds();
    }
    if (size > MaxDroppedTextBytes)
        return 0;
    const auto start = std::chrono::steady_clock::now();
    const QString Text = DecodeTextFile(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Every byte gives at most one character (UTF-16: two bytes one).
    if (!SoundText(Text) || size_t(Text.size()) > 2 * size)
        __builtin_trap();

    // The field the drop makes: 50 mm square at the drop point of an A4
    // page, a fixed text.
    static TFuzzBereich Page(0, 0, QRectF(0, 0, 2100, 2970));
    TFeldText Feld(&Page, nullptr, 300, 400);
    Feld.Width = 500;
    Feld.Height = 500;
    Feld.TextQuelle = tqFest;
    Feld.SetText(Text);
    Feld.IsNew = false;
    Feld.UpdateGeometry();
    static QImage PageImage = FuzzPage(96);
    PageImage.fill(Qt::white);
    {
        TMyGraphics G(&PageImage, false, false);
        G.SetDeviceResolution(96, 96);
        G.Scale = 0.1f;
        G.SetPageScale(0.1f);
        Feld.Draw(G);
    }

    // Saved with the document and read again, the field keeps its text.
    QByteArray Bytes;
    {
        QBuffer Out(&Bytes);
        Out.open(QIODevice::WriteOnly);
        TWriter Writer(Out);
        Feld.WriteTo(Writer);
    }
    QBuffer In(&Bytes);
    In.open(QIODevice::ReadOnly);
    TReader Reader(In);
    const std::unique_ptr<TFeldBasis> Again = ReadFeldRecord(Reader, nullptr);
    const auto* Read = dynamic_cast<const TFeldText*>(Again.get());
    if (!Read || Read->Text != Text)
        __builtin_trap();

    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (Seconds > PerInputSeconds) {
        std::fprintf(stderr, "fuzz_droppedtext: a text of %zu bytes took %.1f s\n", size, Seconds);
        std::abort();
    }
    return 0;
}
