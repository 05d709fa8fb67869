// Feeds arbitrary bytes to the readers of composite fills, pattern paints,
// line descriptions and field shadows, as a damaged document would: the
// current and the three older fill records, the paint record, the current
// and older outline records, the simple line style, the shadow and the
// pattern reader. Any input gives a value or one of the reader's
// exceptions, never a crash, a hang or an allocation the data does not
// justify; what was read must be drawable and writable again.
#include "FuzzGuiApp.h"

#include "fills/FillsStartup.h"
#include "fills/TFeldSchatten.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "fills/TPatternFill.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/TLineStyle.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace {

// Draws on a small bitmap, then writes back.
void DrawAndWrite(const std::function<void(TGPGraphics&)>& Draw, const std::function<void(TWriter&)>& Write)
{
    QImage Image(24, 24, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TGPGraphics Graphics(&Image);
        Graphics.SetPageUnit(TGPUnit::Pixel);
        Draw(Graphics);
    }
    QByteArray Out;
    QBuffer Buffer(&Out);
    Buffer.open(QIODevice::WriteOnly);
    TWriter Writer(Buffer);
    Write(Writer);
}

TGPGraphicsPath Outline()
{
    TGPGraphicsPath Path;
    Path.AddRectangle(TGPRectF(4, 4, 16, 16));
    return Path;
}

} // namespace

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (EnsureFuzzGuiApp("fuzz_fillinfo")) {
        InitFills();
    }

    // First byte: which reader and the stream layout; second byte: the
    // content version being read.
    if (size < 2)
        return 0;
    const int Which = data[0] % 10;
    const quint8 Layout = quint8(data[0] / 10 % 3);
    SetLoadedVersions(LayoutFormatVersion, 1 + data[1] % ContentVersion);
    QBuffer Buffer;
    Buffer.setData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    Buffer.open(QIODevice::ReadOnly);
    const TGPRectF Rect(2, 2, 20, 20);
    try {
        TReader Reader(Buffer);
        switch (Which) {
        case 0:
        case 1:
        case 2:
        case 3: {
            TFillInfo Fill(true, Layout);
            switch (Which) {
            case 0: Fill.ReadFrom(Reader); break;
            case 1: Fill.ReadOldWithPicture(Reader); break;
            case 2: Fill.ReadOldValues(Reader); break;
            default: Fill.ReadOldBlend(Reader); break;
            }
            DrawAndWrite([&](TGPGraphics& G) { Fill.Draw(G, Rect, 0); }, [&](TWriter& W) { Fill.WriteTo(W); });
            break;
        }
        case 4: {
            auto Paint = TPatternFill::CreateFromReader(Reader);
            DrawAndWrite([&](TGPGraphics& G) { Paint->FillRect(G, Rect, nullptr, true); },
                         [&](TWriter& W) { Paint->WriteTo(W); });
            break;
        }
        case 5:
        case 6:
        case 7: {
            TLineInfo Line(2, 0xFF00FFFF, 0xFF0000FF, 5);
            if (Which == 5)
                Line.ReadFrom(Reader);
            else if (Which == 6)
                Line.ReadOldFormat1(Reader);
            else
                Line.ReadOldFormat2(Reader);
            Line.Compound = Line.Compound || Which != 5;
            DrawAndWrite([&](TGPGraphics& G) { Line.Draw(G, Outline()); }, [&](TWriter& W) { Line.WriteTo(W); });
            break;
        }
        case 8: {
            TFeldSchatten Shadow;
            Shadow.ReadFrom(Reader);
            DrawAndWrite([&](TGPGraphics& G) { Shadow.DrawShadow(G, Outline(), 0); },
                         [&](TWriter& W) { Shadow.WriteTo(W); });
            break;
        }
        default: {
            auto Style = TLineStyle::CreateFromReader(Reader);
            const TPatternPtr Pattern = TPatternBasic::ReadPattern(Reader);
            DrawAndWrite([&](TGPGraphics& G) { G.DrawPath(*Style->MakePen(), Outline()); },
                         [&](TWriter& W) {
                             Style->WriteTo(W);
                             Pattern->WriteTo(W);
                         });
            break;
        }
        }
    } catch (const Exception&) {
    }
    return 0;
}
