// Feeds arbitrary bytes to the readers of text layout and text effect
// settings, as a damaged document would (the current and the older records
// of every content version), then builds and draws a short text with what
// was read in the layout mode it names. Any input gives a value or one of
// the reader's exceptions, never a crash, a hang or an allocation the data
// does not justify; what was read must be drawable and writable again.
#include "FuzzGuiApp.h"

#include "fills/FillsStartup.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (EnsureFuzzGuiApp("fuzz_textsettings")) {
        InitFills();
    }

    // First byte: which record; second byte: the content version being read.
    if (size < 2)
        return 0;
    const int Which = data[0] % 2;
    SetLoadedVersions(LayoutFormatVersion, 1 + data[1] % ContentVersion);
    QBuffer Buffer;
    Buffer.setData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    Buffer.open(QIODevice::ReadOnly);
    TTextInfo Layout;
    TSchriftInfo Schrift;
    try {
        TReader Reader(Buffer);
        if (Which == 0)
            Layout.ReadFrom(Reader);
        else
            Schrift.ReadFrom(Reader);
    } catch (const Exception&) {
        return 0;
    }
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);

    QImage Image(64, 48, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TMyGraphics G(&Image, false, true);
        G.Scale = 0.5f;
        G.SetPageUnit(TGPUnit::Millimeter);
        G.SetPageScale(0.5f);
        G.TranslateTransform(32, 24);
        const TFontInfo Font(QStringLiteral("Arial"), 8, 0xFF000000u);
        const TGPRectF Rect(-60, -40, 120, 80);
        const QString Text = QStringLiteral("Ab c\u00ADd\r\nEf-g");
        TGPGraphicsPath Path;
        TGPRectF Fill;
        std::unique_ptr<TGPTextCharPaths> Glyphs;
        if (Layout.LayoutMode == tlmFillShape) {
            TGPGraphicsPath Shape;
            Shape.AddEllipse(Rect);
            Glyphs = Schrift.MakeEnvelopeTextPath(G, Text, Fill, Path, 10, Layout, Font, Shape, Rect);
        } else {
            Glyphs = Schrift.MakeTextPath(G, Text, Fill, TGPPointF(), TGPPointF(), Path, 10, Layout, Font, Rect);
        }
        Schrift.DrawTextPath(G, Glyphs.get(), TGPPointF(), 0, 10, Layout, Font, Rect, Rect, Fill, Path);
    }
    QByteArray Out;
    QBuffer OutBuffer(&Out);
    OutBuffer.open(QIODevice::WriteOnly);
    TWriter Writer(OutBuffer);
    Layout.WriteTo(Writer);
    Schrift.WriteTo(Writer);
    return 0;
}
