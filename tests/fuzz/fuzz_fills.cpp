// Feeds arbitrary bytes to the fill readers, as a damaged document or a
// damaged catalogue would: fill records of every kind, outline fills, the
// gradient and hatch records of every age, the texture and structure
// sections and the pattern records of every kind. Any input gives a fill or
// one of the reader's exceptions, never a crash, a hang or an allocation
// the data does not justify; what was read must be drawable and writable
// again.
#include "FuzzGuiApp.h"

#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TGPHatchInfo.h"
#include "fills/TGPTextures.h"
#include "fills/TPatternBasic.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace {

// Draws a fill on a small bitmap and writes it back; a fill that was read
// must fail at neither.
void WriteBack(TFillBasic& Fill)
{
    QImage Image(24, 24, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TGPGraphics Graphics(&Image);
        Graphics.SetPageUnit(TGPUnit::Pixel);
        Fill.Draw(Graphics, TGPRectF(2, 2, 20, 20), 0);
    }
    QByteArray Out;
    QBuffer Buffer(&Out);
    Buffer.open(QIODevice::WriteOnly);
    TWriter Writer(Buffer);
    Fill.WriteTo(Writer);
}

// Draws a pattern with its own paints and with a second layer, then
// writes it back.
void WriteBackPattern(const TPatternPtr& Pattern)
{
    QImage Image(24, 24, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    {
        TGPGraphics Graphics(&Image);
        Graphics.SetPageUnit(TGPUnit::Pixel);
        Pattern->Draw(Graphics, TGPRectF(2, 2, 20, 20));
        auto Layer = TFillBlending::CreateSolid(0xFF0000FF);
        Pattern->DrawWithFill(Graphics, TGPRectF(2, 2, 20, 20), *Layer);
    }
    QByteArray Out;
    QBuffer Buffer(&Out);
    Buffer.open(QIODevice::WriteOnly);
    TWriter Writer(Buffer);
    Pattern->WriteTo(Writer);
}

} // namespace

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureFuzzGuiApp("fuzz_fills");

    // First byte: which reader; second byte: the content version being read.
    if (size < 2)
        return 0;
    const int Which = data[0] % 11;
    SetLoadedVersions(LayoutFormatVersion, 1 + data[1] % ContentVersion);
    QBuffer Buffer;
    Buffer.setData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    Buffer.open(QIODevice::ReadOnly);
    try {
        TReader Reader(Buffer);
        switch (Which) {
        case 0:
            WriteBack(*TFillBasic::ReadFill(Reader));
            break;
        case 1: {
            TFillLine Line;
            Line.ReadFrom(Reader);
            WriteBack(Line);
            break;
        }
        case 2: {
            TFillBlending Fill;
            Fill.ReadFromOldRec(Reader);
            WriteBack(Fill);
            break;
        }
        case 3: {
            TFillBlending Fill;
            Fill.ReadFromRec(Reader);
            WriteBack(Fill);
            break;
        }
        case 4: {
            TFillBlending Fill;
            Fill.Blend.ReadFrom(Reader);
            WriteBack(Fill);
            break;
        }
        case 5: {
            TFillHatch Fill;
            Fill.Hatch.ReadFrom(Reader);
            WriteBack(Fill);
            break;
        }
        case 6: {
            TFillHatch Fill;
            Fill.Hatch.ReadFromOld(Reader);
            WriteBack(Fill);
            break;
        }
        case 7: {
            THatchRec Rec;
            ReadHatchRec(Reader, Rec);
            WriteBack(*TFillHatch::CreateFromRec(Rec));
            break;
        }
        case 8:
            ReadTextureSection(Reader);
            break;
        case 9:
            ReadStructureSection(Reader);
            break;
        default:
            WriteBackPattern(TPatternBasic::ReadPattern(Reader));
            break;
        }
    } catch (const Exception&) {
    }
    DiscardTextureSection();
    DiscardStructureSection();
    return 0;
}
