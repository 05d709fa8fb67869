// libFuzzer target of the layout document reader: arbitrary bytes must give
// a document or one of the reader's exceptions, never a crash, a hang or an
// allocation the data does not justify.
#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"
#include "document/TLayoutDocument.h"
#include "foundation/stream/TypedStream.h"
#include "platform/fonts/TFontCatalog.h"

#include <sanitizer/lsan_interface.h>

#include <QBuffer>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

class TFuzzBereich : public TFeldBereich
{
public:
    TFuzzBereich(int kind, int index) : Kind(kind), Index(index) {}
    QRectF GetRect() const override { return QRectF(100, 100, 1200, 1200); }
    QRectF GetDrawRect() const override { return GetRect(); }
    QRectF GetContentRect() const override { return QRectF(150, 150, 1100, 1100); }
    bool Contains(const TFeldBereich* other) const override { return other == this; }
    int GetSheetKind() const override { return Kind; }
    int GetIndex() const override { return Index; }
    int GetImageIndex() const override { return 0; }
    int Kind, Index;
};

class TFuzzLayout : public TFeldLayout
{
public:
    TFuzzLayout()
    {
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i < 3; ++i)
                Areas.push_back(std::make_unique<TFuzzBereich>(k, i));
    }
    TFeldBereich* GetBereich(int kind, int index) override
    {
        if (kind < 0 || kind >= 7 || index < 0 || index >= 3)
            return nullptr;
        return Areas[size_t(kind * 3 + index)].get();
    }
    TFeldBereich* GetCurrentBereich(int number) override { return GetBereich(ReadingListIndex, number - 1); }
    std::vector<std::unique_ptr<TFuzzBereich>> Areas;
};

// A field kind of the base record and a storage flag, so that the field
// records, the rotation code and the object appendix are reached.
class TFuzzFeld : public TFeldBasis
{
public:
    TFuzzFeld(TFeldBereich* b, TPreview* v, float x, float y, int typ) : TFeldBasis(b, v, x, y)
    {
        Typ = typ;
        Drehbar = true;
    }
    void ReadFrom(TReader& reader) override
    {
        TFeldBasis::ReadFrom(reader);
        if (Typ == ftObjekt)
            HasStorage = reader.ReadBoolean();
    }
    void ReadAppendix(QIODevice& stream) override
    {
        if (HasStorage)
            ReadOleStorage(stream);
    }
    bool HasStorage = false;
};

struct TSetup
{
    TSetup()
    {
        FeldLayout = &Layout;
        RegisterFeldKind(ftFlaeche, [](TFeldBereich* b, TPreview* v, float x, float y) -> std::unique_ptr<TFeldBasis> {
            return std::make_unique<TFuzzFeld>(b, v, x, y, ftFlaeche);
        });
        RegisterFeldKind(ftObjekt, [](TFeldBereich* b, TPreview* v, float x, float y) -> std::unique_ptr<TFeldBasis> {
            return std::make_unique<TFuzzFeld>(b, v, x, y, ftObjekt);
        });
    }
    // The layout sheet's fonts look families up; what fontconfig allocates
    // for itself on the first look-up is no leak of ours. Made first.
    bool FontsReady = [] {
        __lsan_disable();
        gdi::TFontCatalog::OutlineFamilies();
        __lsan_enable();
        return true;
    }();
    TFuzzLayout Layout;
    TLayoutDocument Doc; // with the program's texture, structure and picture pools
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TSetup setup;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        setup.Doc.ReadDocument(buffer);
        // What was read must be writable again.
        QByteArray out;
        QBuffer outBuffer(&out);
        outBuffer.open(QIODevice::WriteOnly);
        setup.Doc.WriteDocument(outBuffer);
    } catch (const Exception&) {
    }
    return 0;
}
