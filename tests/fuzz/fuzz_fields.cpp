// Feeds arbitrary bytes to the records of every field kind through the field
// factory, at every read format and content version, as a damaged document
// would; then draws what was read at its stored size and place (within an
// A4 page) as the page view draws the page at 100 % and as a 300-dpi
// printer page gets it, and writes it. Any
// input gives a field or one of the reader's exceptions, never a crash, and
// takes at most PerInputSeconds.
#include "FuzzGuiApp.h"
#include "FuzzLayout.h"

#include "datasources/MediumData.h"
#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldGruppe.h"
#include "fills/FillsStartup.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/TDataID.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

MV_FUZZ_DEFINE_LEAK_SUPPRESSIONS()

namespace {

// Seconds one input may take (read, draw, write) under the sanitizers,
// whose checks make drawing some times slower than the second a record may
// take in the program; a hang is ended by libFuzzer's -timeout.
constexpr int PerInputSeconds = 10;

// An A4 page of 210 x 297 mm in tenths of a millimetre.
TFuzzBereich Page(0, 0, QRectF(0, 0, 2100, 2970));

float Within(float value, float most)
{
    return std::isfinite(value) ? std::clamp(value, -most, most) : 0.0f;
}

// The field and its members on the page, their stored sizes and places
// kept as far as they lie within it.
void PutOnPage(TFeldBasis& feld)
{
    if (auto* group = dynamic_cast<TFeldGruppe*>(&feld))
        for (int i = 0; i < group->MemberCount(); ++i)
            PutOnPage(*group->Member(i));
    feld.Bereich = &Page;
    feld.PosX = Within(feld.PosX, 2100);
    feld.PosY = Within(feld.PosY, 2970);
    feld.Width = Within(feld.Width, 2100);
    feld.Height = Within(feld.Height, 2970);
    feld.UpdateGeometry();
}

} // namespace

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
    const auto start = std::chrono::steady_clock::now();
    const int kind = FuzzFieldKinds[data[0] % std::size(FuzzFieldKinds)];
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
    // The field where its record puts it, at its size, on an A4 page in the
    // page unit of the page view: at 100 % (96 dpi) as the page view draws
    // it and at 300 dpi as a printer page gets it.
    PutOnPage(*feld);
    static QImage pages[] = {FuzzPage(96), FuzzPage(300)};
    for (const int dpi : {96, 300}) {
        QImage& image = pages[dpi == 300];
        image.fill(Qt::white);
        TMyGraphics g(&image, false, false);
        g.SetDeviceResolution(float(dpi), float(dpi));
        g.Scale = 0.1f;
        g.SetPageScale(0.1f);
        feld->Draw(g);
    }
    QByteArray out;
    QBuffer outBuffer(&out);
    outBuffer.open(QIODevice::WriteOnly);
    TWriter writer(outBuffer);
    feld->WriteTo(writer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > PerInputSeconds) {
        std::fprintf(stderr, "fuzz_fields: a field of kind %d took %.1f s\n", kind, seconds);
        std::abort();
    }
    return 0;
}
