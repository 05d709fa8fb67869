/*
 * Makes the small picture a document carries of itself and reads it back without loading the
 * document. On a save, TPreviewSection::WriteTo chooses a sheet kind and a drawer, and
 * WritePreviewPicture renders that kind's area and stores a Boolean and a PNG.
 * TPreviewImage::LoadFromStream walks the start of a file in the order it is stored: magic string,
 * format, content version, Boolean, picture. The registered format mvk wraps this for byte arrays.
 * While drawing, the global flags PreviewRendering and DrawingForOutput are switched and
 * afterwards put back.
 */
#include "document/TPreviewImage.h"

#include "document/TBlattInfo.h"
#include "document/TFelder.h"
#include "document/TLayoutBlatt.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "pictures/TBildBasis.h"

#include <QBuffer>

TLayoutBereich* PreviewBereich(TLayoutBlatt& layout, int kind)
{
    switch (kind) {
    case skLabel:
    case skCover:
    case skBooklet:
    case skSleeve:
    case skDisc:
        return layout.GetBereich(kind, 0);
    case skInlay:
    case skKombi:
        return layout.GetBereich(kind, 3);
    default:
        return nullptr;
    }
}

void WritePreviewPicture(TWriter& writer, int kind, TLayoutBlatt& layout, const TPreviewDrawer& draw)
{
    TLayoutBereich* bereich = PreviewBereich(layout, kind);
    // Sizes come from sheet types of the schema file: a damaged one must
    // not make the picture larger than any printed item (a side of 1.6 m).
    constexpr float maxSide = 8000;
    // A NaN fails both comparisons and is refused too. The test comes before Round, so only values
    // in range become pixel counts: a width of 1200 units gives 600 pixels, and 16000 units reach
    // the limit.
    auto fits = [&](float half) { return half >= 0.5f && half <= maxSide; };
    if (!bereich || !fits(bereich->Width / 2) || !fits(bereich->Height / 2)) {
        writer.WriteBoolean(false);
        return;
    }
    const int width = Round(bereich->Width / 2);
    const int height = Round(bereich->Height / 2);
    TGPBitmap bitmap(width, height, TGPPixelFormat::Format16bppRGB565);
    if (bitmap.GetLastStatus() != TGPStatus::Ok) {
        // False alone is a complete record, so a bitmap that cannot be made costs the document
        // only its preview.
        writer.WriteBoolean(false);
        return;
    }
    {
        // The block ends the graphics object before the bitmap's pixels are read below.
        TMyGraphics graphics(&bitmap);
        // One model unit (0.1 mm) is half a pixel.
        graphics.SetPageUnit(TGPUnit::Millimeter);
        // 25.4 / dpi is the size of one pixel in millimetres. At 96 dpi that is about 0.265, and
        // half of it, 0.132, becomes the length of one unit.
        graphics.SetPageScale(25.4f / ScreenPixelsPerInch() / 2);
        graphics.SetTextRenderingHint(TGPTextRenderingHint::AntiAlias);
        graphics.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        graphics.Clear(0xFFFFFFFFu);
        // Counted in model units: an area starting at X = 1200 is moved 600 pixels left, to the
        // bitmap's edge.
        graphics.TranslateTransform(-bereich->X, 0);
        struct TPreviewScope
        {
            bool Old = PreviewRendering;
            TPreviewScope() { PreviewRendering = true; }
            // Runs when draw throws as well, and restores the former value instead of plain false.
            ~TPreviewScope() { PreviewRendering = Old; }
        } scope;
        // A large picture not made yet is made on a worker; the user's input
        // waits until the document is written.
        const TPicturesOffInterfaceThread offThread(false);
        if (draw)
            draw(graphics, *bereich);
    }
    // The picture keeps 16 bits per pixel, 5-6-5.
    const TGPBitmap stored(bitmap.GetQImage().convertToFormat(QImage::Format_RGB16));
    writer.WriteBoolean(true);
    WriteGPBitmap(writer, &stored, pecPng, 100);
}

void SkipPreviewRecord(TReader& reader)
{
    // Relies on the picture being stored as a single value, which is passed over without being
    // decoded.
    if (reader.ReadBoolean())
        reader.SkipValue();
}

// --- reading -----------------------------------------------------------------------------

void TPreviewImage::LoadFromStream(QIODevice& stream)
{
    // Cleared first, so a failed load leaves a null image and not the previous preview.
    Bitmap = QImage();
    struct TAtEnd
    {
        QIODevice& Stream;
        ~TAtEnd()
        {
            if (!Stream.isSequential())
                Stream.seek(Stream.size());
        }
    };
    std::unique_ptr<TGPImage> image;
    {
        // Declared before the reader and therefore destroyed after it, so this seek is the last
        // move of the stream, also when an exception leaves the block.
        TAtEnd atEnd{stream};
        TReader reader(stream, 4096);
        try {
            if (reader.ReadString() != LayoutMagic())
                throw EInvalidGraphic(QStringLiteral("Unbekannter Inhalt"));
            // Documents before format 13 hold no preview (from format 13 on
            // the content version follows).
            if (reader.ReadInteger() < 13)
                throw EInvalidGraphic(QStringLiteral("Frühere Datei-Version"));
            // The content version is read only to get past it to the Boolean.
            reader.ReadInteger();
            if (!reader.ReadBoolean())
                throw EInvalidGraphic(QStringLiteral("Kein Image vorhanden"));
            image = ReadGPImage(reader);
        } catch (const EReadError&) {
            // Damaged values reach the caller as EInvalidGraphic like the other failures; those
            // thrown above are no EReadError and pass through with their own text.
            throw EInvalidGraphic(QStringLiteral("Unbekannter Inhalt"));
        }
        if (!image || image->GetLastStatus() != TGPStatus::Ok || image->GetWidth() < 1)
            throw EInvalidGraphic(QStringLiteral("Fehler beim Lesen des Images"));
    }
    GPImageToBitmap(Bitmap, *image, TVclPixelFormat::Custom);
}

void RegisterPreviewImageFormat()
{
    TPictureFormat format;
    format.Name = QStringLiteral("mvk");
    format.Extensions = {QStringLiteral(".mvk")};
    format.Accepts = [](const QByteArray& bytes) {
        // The second byte, 0x0B, is 11, the length of the text after it; with the two leading
        // bytes that makes the 13 compared.
        return bytes.startsWith(QByteArray("\x06\x0B@@MVL-MVK@@", 13));
    };
    format.Decode = [](const QByteArray& bytes) {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TPreviewImage preview;
        try {
            preview.LoadFromStream(buffer);
        } catch (const Exception&) {
            // Failure is reported as a null image, so none of these exceptions reaches the code
            // that called Decode.
            return QImage();
        }
        return preview.Bitmap.convertToFormat(QImage::Format_ARGB32);
    };
    RegisterPictureFormat(format);
}

// --- section -------------------------------------------------------------------------------

TPreviewSection::TPreviewSection(TLayoutDocument& document) : FDocument(document) {}

void TPreviewSection::WriteTo(TWriter& writer)
{
    TLayoutBlatt& layout = FDocument.Layout();
    int kind = -1;
    if (SheetKind) {
        kind = SheetKind();
    } else {
        // Bit k set means kind k is empty. With a mask of binary 1111101 only kind 1 is left to be
        // chosen. If no kind qualifies, -1 remains, which has no preview area, and False is
        // written.
        const unsigned empty = layout.GetEmptyKinds();
        for (int k : BlattKindDisplayOrder())
            if (!(empty & (1u << k))) {
                kind = k;
                break;
            }
    }
    TPreviewDrawer draw = Draw;
    if (!draw)
        draw = [this](TMyGraphics& graphics, TLayoutBereich& bereich) {
            bereich.DrawBackground(graphics, 0);
            // Always in full, never as draft placeholders.
            const bool old = DrawingForOutput;
            DrawingForOutput = true;
            try {
                FDocument.Felder(bereich.SheetKind).DrawFelder(graphics, &bereich);
            } catch (...) {
                // Without this, an exception from a field would leave later drawing in output
                // mode.
                DrawingForOutput = old;
                throw;
            }
            DrawingForOutput = old;
        };
    WritePreviewPicture(writer, kind, layout, draw);
}
