// Small stand-ins for the document tests: areas and a layout that resolve
// field records, and a test field kind that records its drawing.
#pragma once
#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldBereich.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillBasic.h"
#include "fills/TGPTextures.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"

#include "common/StreamTestSupport.h"

#include <QBuffer>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <map>
#include <vector>

class TTestBereich : public TFeldBereich
{
public:
    TTestBereich(int kind, int index, QRectF rect, float margin = 0)
        : Kind(kind), Index(index), Rect(rect), Margin(margin)
    {
    }
    QRectF GetRect() const override { return Rect; }
    QRectF GetDrawRect() const override { return Rect; }
    QRectF GetContentRect() const override { return Rect.adjusted(Margin, Margin, -Margin, -Margin); }
    bool Contains(const TFeldBereich* other) const override
    {
        if (other == this)
            return true;
        for (const TFeldBereich* s : Subs)
            if (s == other)
                return true;
        return false;
    }
    int GetSheetKind() const override { return Kind; }
    int GetIndex() const override { return Index; }
    int GetImageIndex() const override { return 40 + Index; }

    int Kind, Index;
    QRectF Rect;
    float Margin;
    std::vector<const TFeldBereich*> Subs;
};

class TTestLayout : public TFeldLayout
{
public:
    TFeldBereich* GetBereich(int kind, int index) override
    {
        auto it = Areas.find({kind, index});
        return it == Areas.end() ? nullptr : it->second;
    }
    TFeldBereich* GetCurrentBereich(int number) override { return GetBereich(ReadingListIndex, number - 1); }
    std::map<std::pair<int, int>, TFeldBereich*> Areas;
};

// Drawing log of the test fields.
inline std::vector<const TFeldBasis*>& DrawLog()
{
    static std::vector<const TFeldBasis*> log;
    return log;
}

// A field kind made of the base record and one Integer of its own.
class TTestFeld : public TFeldBasis
{
public:
    TTestFeld(TFeldBereich* bereich, TPreview* view, float x, float y, int typ = ftFlaeche)
        : TFeldBasis(bereich, view, x, y)
    {
        Typ = typ;
        Drehbar = true;
    }
    void WriteTo(TWriter& writer) override
    {
        writer.WriteInteger(FeldTagOf(Typ));
        TFeldBasis::WriteTo(writer);
        writer.WriteInteger(Extra);
    }
    void ReadFrom(TReader& reader) override
    {
        TFeldBasis::ReadFrom(reader);
        Extra = reader.ReadInteger();
    }
    void Assign(const TFeldBasis& other) override
    {
        TFeldBasis::Assign(other);
        Extra = static_cast<const TTestFeld&>(other).Extra;
    }
    void Draw(TMyGraphics& graphics) override
    {
        const TGPGraphicsState state = BeginDraw(graphics);
        DrawBase(graphics);
        graphics.Restore(state);
        DrawLog().push_back(this);
    }
    int Extra = 0;
};

// An object field stand-in: its record says whether an appendix entry
// follows, the entry is kept as opaque bytes.
class TTestObjektFeld : public TTestFeld
{
public:
    TTestObjektFeld(TFeldBereich* bereich, TPreview* view, float x, float y)
        : TTestFeld(bereich, view, x, y, ftObjekt)
    {
    }
    void WriteTo(TWriter& writer) override
    {
        TTestFeld::WriteTo(writer);
        writer.WriteBoolean(!Storage.Data.isEmpty());
    }
    void ReadFrom(TReader& reader) override
    {
        TTestFeld::ReadFrom(reader);
        HasStorage = reader.ReadBoolean();
    }
    void WriteAppendix(QIODevice& stream) override
    {
        if (!Storage.Data.isEmpty())
            WriteOleStorage(stream, Storage);
    }
    void ReadAppendix(QIODevice& stream) override
    {
        if (HasStorage)
            Storage = ReadOleStorage(stream);
    }
    bool HasStorage = false;
    TOleStorage Storage;
};

inline std::unique_ptr<TFeldBasis> CreateTestFeld(TFeldBereich* b, TPreview* v, float x, float y)
{
    return std::make_unique<TTestFeld>(b, v, x, y);
}

inline std::unique_ptr<TFeldBasis> CreateTestObjektFeld(TFeldBereich* b, TPreview* v, float x, float y)
{
    return std::make_unique<TTestObjektFeld>(b, v, x, y);
}

// Registers the test kinds (area kind 5 and object kind 9) and a layout with
// one area per sheet kind for the lifetime of the object.
class TTestKinds
{
public:
    TTestKinds()
    {
        FOld5 = RegisterFeldKind(ftFlaeche, CreateTestFeld);
        FOld9 = RegisterFeldKind(ftObjekt, CreateTestObjektFeld);
        for (int k = 0; k < 7; ++k) {
            Areas.push_back(std::make_unique<TTestBereich>(k, 0, QRectF(100, 200, 1200, 1180), 50));
            Areas.push_back(std::make_unique<TTestBereich>(k, 1, QRectF(1400, 200, 600, 1180), 30));
            Layout.Areas[{k, 0}] = Areas[Areas.size() - 2].get();
            Layout.Areas[{k, 1}] = Areas.back().get();
        }
        FOldLayout = FeldLayout;
        FeldLayout = &Layout;
    }
    ~TTestKinds()
    {
        RegisterFeldKind(ftFlaeche, FOld5);
        RegisterFeldKind(ftObjekt, FOld9);
        FeldLayout = FOldLayout;
    }
    TTestBereich* Area(int kind, int index) { return static_cast<TTestBereich*>(Layout.GetBereich(kind, index)); }

    std::vector<std::unique_ptr<TTestBereich>> Areas;
    TTestLayout Layout;

private:
    TFeldCreator FOld5, FOld9;
    TFeldLayout* FOldLayout;
};

// A test of field kinds at this version: the standard kinds registered,
// records read and written as this version does.
class TFeldKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStandardFeldKinds();
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    void TearDown() override { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }
};

// A field drawn on a white picture of W x H pixels, one pixel a model unit.
inline QImage DrawnAtUnitPixels(TFeldBasis& feld, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TMyGraphics g(&image, false, true);
        g.Scale = 0.1f;
        feld.Draw(g);
    }
    return image;
}

// A field drawn on a white picture of W x H pixels at 254 dpi, page unit
// millimetre: one pixel per 0.1 mm at zoom Scale 0.1.
inline QImage DrawnAtTenthMm(TFeldBasis& feld, int w, int h, float scale = 0.1f)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TMyGraphics g(&image, false, false);
        g.SetDeviceResolution(254, 254);
        g.Scale = scale;
        g.SetPageScale(0.1f);
        feld.Draw(g);
    }
    return image;
}

// A field drawn into a PDF file of one page of PageMm millimetres at
// 254 dpi, page unit millimetre: one device unit per 0.1 mm.
inline void DrawnIntoPdf(TFeldBasis& feld, const QString& pdf, QSizeF pageMm)
{
    QPdfWriter writer(pdf);
    writer.setResolution(254);
    writer.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    TMyGraphics g(&writer, false, false);
    g.SetDeviceResolution(254, 254);
    g.Scale = 0.1f;
    g.SetPageScale(0.1f);
    feld.Draw(g);
}

// Puts a field at (X, Y) with that size.
inline void PlaceFeld(TFeldBasis& feld, float x, float y, float w, float h)
{
    feld.PosX = x;
    feld.PosY = y;
    feld.Width = w;
    feld.Height = h;
    feld.UpdateGeometry();
}

// The record a field writes.
inline QByteArray FeldRecordBytes(TFeldBasis& feld)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        TWriter writer(buffer);
        feld.WriteTo(writer);
    }
    return buffer.data();
}

// The field a record holds, read through the field factory.
inline std::unique_ptr<TFeldBasis> ReadFeldBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    return ReadFeldRecord(reader, nullptr);
}

// The field a record holds, read through the field factory to the record's
// end.
inline std::unique_ptr<TFeldBasis> ReadWholeFeldRecord(const QByteArray& bytes)
{
    std::unique_ptr<TFeldBasis> read;
    ReadTyped(bytes, [&](TReader& r) {
        read = ReadFeldRecord(r, nullptr);
        EXPECT_EQ(r.Remaining(), 0);
    });
    return read;
}

// A white bitmap with a surface of one pixel per 0.1 mm on it.
struct TTenthMmSurface
{
    QImage Image;
    std::unique_ptr<TMyGraphics> G;
    TTenthMmSurface(int w, int h) : Image(w, h, QImage::Format_ARGB32)
    {
        Image.fill(Qt::white);
        G = std::make_unique<TMyGraphics>(&Image, false, false);
        G->SetDeviceResolution(254, 254);
        G->Scale = 0.1f;
        G->SetPageScale(0.1f);
    }
    // The picture, with everything drawn so far.
    QImage Done()
    {
        G.reset();
        return Image;
    }
};

// Every cut of a field record short of its end is a read error, never a
// crash or a field made of half the data.
inline void ExpectEveryCutIsAReadError(const QByteArray& record)
{
    for (qsizetype n = 0; n < record.size(); ++n) {
        bool failed = false;
        try {
            ReadFeldBytes(record.left(n));
        } catch (const EReadError&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << "cut after " << n << " of " << record.size() << " bytes";
    }
}

// A texture fill as read from a document whose texture this computer lacks:
// drawn as the missing texture, its stored reference kept for the next save.
inline TFillPtr MissingTextureFill()
{
    auto fill = std::make_unique<TFillTexture>();
    fill->MissingTexture = TMissingTextureRef{0x9ABCDEF0LL, 54321, true};
    return TFillPtr(fill.release());
}

// The reference a read fill keeps for its missing texture.
inline void ExpectMissingTextureKept(const TFillBasic* layer)
{
    const auto* texture = dynamic_cast<const TFillTexture*>(layer);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Texture, NoTexture());
    EXPECT_EQ(texture->MissingTexture.Checksum, 0x9ABCDEF0LL);
    EXPECT_EQ(texture->MissingTexture.Size, 54321);
}
