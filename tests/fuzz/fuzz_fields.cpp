// Feeds arbitrary bytes to the records of area, text, picture, shape, form,
// line, collection, table and frame fields through the field factory, at every
// read format and content version, as a damaged document would; then draws
// and writes what was read. Any input gives a field or one of the reader's
// exceptions, never a crash or a hang.
#include "FuzzGuiApp.h"

#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "fills/FillsStartup.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/TDataID.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <iterator>
#include <cstdint>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (EnsureFuzzGuiApp("fuzz_fields")) {
        InitFills();
        BuildDataFieldCatalogue();
        RegisterShapeCatalogue();
        RegisterStandardFeldKinds();
        CurrentMedium.AufnAnzahl = 3;
    }

    // First byte: the field kind; then the format number and the content
    // version being read.
    if (size < 3)
        return 0;
    static constexpr int kinds[] = {ftFlaeche, ftText, ftBild, ftShape, ftForm, ftLinie, ftSammel, ftTabelle, ftRahmen};
    const int kind = kinds[data[0] % std::size(kinds)];
    SetLoadedVersions(1 + data[1] % LayoutFormatVersion, 1 + data[2] % ContentVersion);
    QByteArray bytes;
    {
        QBuffer head(&bytes);
        head.open(QIODevice::WriteOnly);
        TWriter writer(head);
        writer.WriteInteger(FeldTagOf(kind));
    }
    bytes.append(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<TFeldBasis> feld;
    try {
        TReader reader(buffer);
        feld = ReadFeldRecord(reader, nullptr);
    } catch (const Exception&) {
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        return 0;
    }
    SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    // Sizes of damaged records can be anything: draw a field of a sane size.
    feld->Width = 200;
    feld->Height = 100;
    feld->PosX = feld->PosY = 0;
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TMyGraphics g(&image, false, true);
        g.Scale = 0.5f;
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.5f);
        feld->Draw(g);
    }
    QByteArray out;
    QBuffer outBuffer(&out);
    outBuffer.open(QIODevice::WriteOnly);
    TWriter writer(outBuffer);
    feld->WriteTo(writer);
    return 0;
}
