// The picture field: its record in the current and older forms, where the
// picture lies for each alignment (also turned), the geometry that follows
// the visible picture, the placeholder of a missing picture and the draft
// text.
#include "DocumentTestSupport.h"

#include "common/BadPictures.h"
#include "common/CountingPictureFormat.h"
#include "common/PixelSupport.h"
#include "common/StreamTestSupport.h"
#include "document/TFeldBild.h"
#include "foundation/runtime/ContentVersion.h"
#include "pictures/TBild.h"
#include "pictures/OffThread.h"
#include "pictures/TMemBilder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

class FeldBildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStandardFeldKinds();
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    void TearDown() override
    {
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        FeldDraftMode = false;
    }

    // A field of W x H units at (100, 100) of a 600 x 400 area showing a
    // red picture of PW x PH pixels.
    std::unique_ptr<TFeldBild> Make(float W, float H, int PW, int PH)
    {
        QImage picture(PW, PH, QImage::Format_RGB32);
        picture.fill(QColor(255, 0, 0));
        auto f = TFeldBild::CreateFromBitmap(picture, &Area, nullptr, 100, 100);
        f->Width = W;
        f->Height = H;
        f->UpdateGeometry();
        f->UpdateBildRect(f->EditRect);
        return f;
    }
    // As Make with a 10 x 10 picture, at the area's corner, the picture
    // aligned in the field at the given sides.
    std::unique_ptr<TFeldBild> MakeAtCorner(float W, float H, int HAlign, int VAlign)
    {
        auto f = Make(W, H, 10, 10);
        f->PosX = 0;
        f->PosY = 0;
        f->HAlign = HAlign;
        f->VAlign = VAlign;
        f->UpdateGeometry();
        f->UpdateBildRect(f->EditRect);
        return f;
    }
    // Drawn at one pixel per unit on white.
    QImage Render(TFeldBasis& Feld) const
    {
        return DrawnAtUnitPixels(Feld, 600, 400);
    }
    static bool IsRed(const QImage& Image, QPointF P)
    {
        return ColorDistance(PixelAt(Image, int(P.x()), int(P.y())), 0xFFFF0000u) < 40;
    }
    static bool IsWhite(const QImage& Image, QPointF P)
    {
        return ColorDistance(PixelAt(Image, int(P.x()), int(P.y())), 0xFFFFFFFFu) < 40;
    }

    TTestBereich Area{0, 0, QRectF(0, 0, 600, 400)};
};

// A picture of 2600 x 1800 pixels, more than four million, of smooth
// gradients.
QImage LargeGradient()
{
    QImage picture(2600, 1800, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / picture.width(), y * 255 / picture.height(), 90));
    return picture;
}

// The first page of the PDF file as pdftoppm rasters it at 100 dpi into
// Base.png (null without pdftoppm).
QImage PdfPageAt100Dpi(const QString& pdf, const QString& base)
{
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, base});
    return QImage(base + QStringLiteral(".png"));
}

} // namespace

TEST_F(FeldBildTest, NewFieldsAndTheirDefaults)
{
    TFeldBild f(&Area, nullptr, 50, 60);
    EXPECT_EQ(f.Typ, ftBild);
    EXPECT_TRUE(f.Drehbar);
    EXPECT_TRUE(f.AlignPic);
    EXPECT_EQ(f.HAlign, 1);
    EXPECT_EQ(f.VAlign, 1);
    EXPECT_FALSE(f.HasBild());
    EXPECT_TRUE(f.IsNew);
    EXPECT_EQ(f.GetTypName(), QStringLiteral("Bild"));
    auto pasted = Make(400, 200, 10, 10);
    EXPECT_TRUE(pasted->HasBild());
    EXPECT_FALSE(pasted->IsNew);
    EXPECT_EQ(pasted->GetInspectorText(), QStringLiteral("(über Zwischenablage)"));
}

TEST_F(FeldBildTest, RecordsOfEveryFormatRoundTripByteForByte)
{
    for (int format = bfOriginal; format <= bfAusfuellend; ++format) {
        SCOPED_TRACE(format);
        auto src = Make(400, 200, 30, 20);
        src->Bereich = nullptr; // read back without a layout
        src->Bild->BildFormat = quint8(format);
        src->HAlign = format % 3;
        src->VAlign = 2 - format % 3;
        src->AlignPic = format % 2 == 0;
        src->SetAngle(12.5f);
        const QByteArray bytes = FeldRecordBytes(*src);
        std::unique_ptr<TFeldBasis> read;
        ReadTyped(bytes, [&](TReader& r) { read = ReadFeldRecord(r, nullptr); });
        auto& f = dynamic_cast<TFeldBild&>(*read);
        EXPECT_EQ(f.Bild->BildFormat, format);
        EXPECT_EQ(f.HAlign, src->HAlign);
        EXPECT_EQ(f.VAlign, src->VAlign);
        EXPECT_EQ(f.AlignPic, src->AlignPic);
        EXPECT_TRUE(f.HasBild());
        EXPECT_EQ(FeldRecordBytes(f), bytes);
        auto copy = CloneFeld(f);
        ASSERT_TRUE(copy);
        EXPECT_EQ(FeldRecordBytes(*copy), bytes);
    }
}

TEST_F(FeldBildTest, OlderRecordsReadTheirAlignments)
{
    // content version 12: integer base record and picture settings, no
    // alignments after the picture
    const QByteArray v12 = WriteTyped([](TWriter& w) {
        w.WriteInteger(FeldTagOf(ftBild));
        w.WriteInteger(-1);                              // area
        for (int v : {120, 130, 400, 300})               // position and size
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteExtended(0);
        w.WriteBoolean(true);                            // turns with the field
        for (int v : {0, 0, 0})                          // source, recording, picture
            w.WriteInteger(v);
        w.WriteBoolean(false);                           // linked
        w.WriteString(QString());
        w.WriteString(QString());
        w.WriteInteger(bfBreite);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteBoolean(true);                            // frame
        w.WriteInteger(7);
        w.WriteInteger(0x0000FF);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteBoolean(true);                            // whole picture
        for (int v : {0, 0, 0, 0})
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteInteger(0);                               // transparent colour
        w.WriteInteger(0);                               // effect
        w.WriteInteger(50);
        w.WriteBoolean(false);                           // vignette
        w.WriteInteger(0);
        w.WriteInteger(0xFFFFFF);
        w.WriteInteger(5);
        w.WriteInteger(17);
        w.WriteInteger(0);
        w.WriteInteger(0);
    });
    // content version 21: the current base record and picture settings,
    // then both alignments without AlignPic
    TFeldBild base(nullptr, nullptr, 120, 130);
    base.Width = 400;
    base.Height = 300;
    const QByteArray v21 = WriteTyped([&](TWriter& w) {
        w.WriteInteger(FeldTagOf(ftBild));
        base.WriteBase(w);
        for (int v : {0, 0, 0})
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteString(QString());
        w.WriteString(QString());
        w.WriteInteger(bfBreite);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteBoolean(true);
        w.WriteFloat(7);
        w.WriteInt64(0x0000FF);
        w.WriteBoolean(false);
        w.WriteInt64(0);
        w.WriteBoolean(true);
        for (int v : {0, 0, 0, 0})
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteBoolean(true);
        w.WriteInt64(0);                                 // transparent colour
        w.WriteInteger(4);                               // threshold
        w.WriteBoolean(false);                           // grey
        for (int v : {0, 0, 0, 0, 0, 256})
            w.WriteInteger(v);
        w.WriteInteger(255);                             // opacity
        w.WriteInteger(0);
        w.WriteInteger(50);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteInt64(0xFFFFFFFF);
        w.WriteInteger(5);
        w.WriteInteger(17);
        w.WriteInteger(0);
        w.WriteInteger(0);
        w.WriteFloat(0.25);
        w.WriteFloat(0.25);
        w.WriteFloat(0.25);
        w.WriteBoolean(true);
        w.WriteInteger(2);                               // HAlign
        w.WriteInteger(0);                               // VAlign
    });
    struct Case {
        int Version;
        QByteArray Bytes;
        int HAlign, VAlign;
        bool AlignPic;
    };
    for (const Case& c : {Case{12, v12, 1, 1, true}, Case{21, v21, 2, 0, false}}) {
        SCOPED_TRACE(c.Version);
        SetLoadedVersions(LayoutFormatVersion, c.Version);
        std::unique_ptr<TFeldBasis> read;
        ReadTyped(c.Bytes, [&](TReader& r) {
            read = ReadFeldRecord(r, nullptr);
            EXPECT_EQ(r.Remaining(), 0);
        });
        auto& f = dynamic_cast<TFeldBild&>(*read);
        EXPECT_EQ(f.HAlign, c.HAlign);
        EXPECT_EQ(f.VAlign, c.VAlign);
        EXPECT_EQ(f.AlignPic, c.AlignPic);
        EXPECT_EQ(f.Bild->BildFormat, bfBreite);
        EXPECT_TRUE(f.Bild->MitRahmen);
        EXPECT_EQ(f.Bild->RahmenDicke, 7.0f);
        EXPECT_EQ(f.Width, 400.0f);
    }
}

TEST_F(FeldBildTest, EachAlignmentPutsThePictureCornerWhereTheGeometrySays)
{
    // a square picture in a field of 400 x 200: 200 x 200 at the left, the
    // centre or the right; a picture of 4:1 lies at the top, middle or bottom
    struct Case {
        int H, V, PW, PH;
        QRectF Expected;
    };
    const Case cases[] = {
        {0, 1, 10, 10, QRectF(100, 100, 200, 200)}, {1, 1, 10, 10, QRectF(200, 100, 200, 200)},
        {2, 1, 10, 10, QRectF(300, 100, 200, 200)}, {1, 0, 40, 10, QRectF(100, 100, 400, 100)},
        {1, 1, 40, 10, QRectF(100, 150, 400, 100)}, {1, 2, 40, 10, QRectF(100, 200, 400, 100)},
    };
    for (const Case& c : cases) {
        for (float angle : {0.0f, 30.0f}) {
            SCOPED_TRACE(testing::Message() << c.H << "/" << c.V << " at " << angle);
            auto f = Make(400, 200, c.PW, c.PH);
            f->HAlign = c.H;
            f->VAlign = c.V;
            f->SetAngle(angle);
            const QImage image = Render(*f);
            EXPECT_EQ(f->BildRect, c.Expected);
            // each corner of the picture turned about the field's pivot:
            // red a little inside, white a little outside
            const QPointF mid = c.Expected.center();
            for (QPointF corner : {c.Expected.topLeft(), c.Expected.topRight(), c.Expected.bottomRight(),
                                   c.Expected.bottomLeft()}) {
                const QPointF d = (mid - corner) / std::hypot((mid - corner).x(), (mid - corner).y());
                const QPointF in = f->RotatePoint(corner + 6 * d);
                const QPointF out = f->RotatePoint(corner - 6 * d);
                EXPECT_TRUE(IsRed(image, in)) << in.x() << "," << in.y();
                EXPECT_TRUE(IsWhite(image, out)) << out.x() << "," << out.y();
            }
        }
    }
}

TEST_F(FeldBildTest, TheGeometryFollowsTheVisiblePicture)
{
    Area.Margin = 20;
    auto f = MakeAtCorner(1000, 500, 0, 1);
    EXPECT_EQ(f->GetLeft(), 0.0f);
    EXPECT_EQ(f->GetRight(), 500.0f);
    EXPECT_EQ(f->GetBoundsWidth(), 500.0f);
    EXPECT_EQ(f->GetBottom(), 500.0f);
    f->AlignPic = false;
    EXPECT_EQ(f->GetRight(), 1000.0f);
    f->AlignPic = true;

    // the width sets the height where the format ties them
    f->SetBoundsWidth(800);
    EXPECT_EQ(f->Width, 800.0f);
    EXPECT_EQ(f->Height, 800.0f);

    // the setters place the picture's edge
    f->SetBoundsWidth(1000);
    f->Height = 500;
    f->HAlign = 1;
    f->UpdateGeometry();
    f->UpdateBildRect(f->EditRect);
    f->SetLeft(40);
    EXPECT_EQ(f->BildRect.left(), 40.0);
    f->SetRight(580);
    EXPECT_EQ(f->BildRect.right(), 580.0);
    f->SetCenterY(200);
    EXPECT_EQ(f->BildRect.center().y(), 200.0);

    // aligned right in the area: the picture, not the field, touches the
    // area's right margin
    f->AlignRightInBereich(true);
    EXPECT_EQ(f->HAlign, 2);
    EXPECT_FLOAT_EQ(float(f->BildRect.right()), 580.0f);
    f->AlignHInBereich(0, false);
    EXPECT_EQ(f->HAlign, 2);
    EXPECT_FLOAT_EQ(float(f->BildRect.left()), 20.0f);
    f->MoveBy(10, 5);
    EXPECT_FLOAT_EQ(float(f->BildRect.left()), 30.0f);
}

TEST_F(FeldBildTest, WidthAndHeightAndTheAlignmentsAcrossAndDownWorkAlike)
{
    Area.Margin = 20;
    for (bool across : {true, false}) {
        SCOPED_TRACE(across ? "across" : "down");
        // 500 along the axis and 250 on the other: a 250 x 250 picture,
        // sized by the other side, at the start of the axis.
        auto f = across ? MakeAtCorner(500, 250, 0, 1) : MakeAtCorner(250, 500, 1, 0);
        auto low = [&] { return across ? f->BildRect.left() : f->BildRect.top(); };
        auto high = [&] { return across ? f->BildRect.right() : f->BildRect.bottom(); };
        EXPECT_EQ(low(), 0.0);
        EXPECT_EQ(high(), 250.0);

        // the extent along the axis sets the other where the format ties them
        across ? f->SetBoundsWidth(300) : f->SetBoundsHeight(300);
        EXPECT_EQ(f->Width, 300.0f);
        EXPECT_EQ(f->Height, 300.0f);

        // aligned at the far side of the area: the picture touches the
        // area's margin there
        across ? f->AlignRightInBereich(true) : f->AlignBottomInBereich(true);
        EXPECT_EQ(across ? f->HAlign : f->VAlign, 2);
        EXPECT_FLOAT_EQ(float(high()), across ? 580.0f : 380.0f);
        across ? f->AlignHInBereich(0, false) : f->AlignVInBereich(0, false);
        EXPECT_EQ(across ? f->HAlign : f->VAlign, 2);
        EXPECT_FLOAT_EQ(float(low()), 20.0f);
    }
}

TEST_F(FeldBildTest, AMissingPictureShowsThePlaceholderAndTheDraftShowsItsName)
{
    TFeldBild f(&Area, nullptr, 100, 100);
    f.Width = 400;
    f.Height = 200;
    f.UpdateGeometry();
    const QImage image = Render(f);
    // the grey frame 4 units inside the field, the red text in the middle
    EXPECT_LT(ColorDistance(PixelAt(image, 104, 200), 0xFF808080u), 40);
    bool red = false;
    for (int x = 150; x < 450 && !red; ++x)
        for (int y = 150; y < 250 && !red; ++y)
            red = ColorDistance(PixelAt(image, x, y), 0xFFFF0000u) < 60;
    EXPECT_TRUE(red);
    // without a picture the geometry is the field's
    EXPECT_EQ(f.BildRect, QRectF(100, 100, 400, 200));
    f.SetBoundsWidth(600);
    EXPECT_EQ(f.Width, 600.0f);
    EXPECT_EQ(f.Height, 200.0f);

    FeldDraftMode = true;
    auto pasted = Make(400, 200, 10, 10);
    const QImage draft = Render(*pasted);
    // the draft placeholder, no red picture
    EXPECT_FALSE(IsRed(draft, QPointF(300, 200)));
    EXPECT_EQ(pasted->Bild->GetBildName(), QStringLiteral("(über Zwischenablage)"));
}

// A picture field whose stored picture would cost a decoder gigabytes or
// minutes, carried in its record as the field clipboard carries it: read
// back and drawn, the field shows no picture, and its picture is refused by
// the decoder's gate with the same text as the file would be.
TEST_F(FeldBildTest, AStoredPictureOfEveryKindOfBombIsRefusedWhenDrawn)
{
    for (const BadPictures::TCase& C : BadPictures::Cases()) {
        SCOPED_TRACE(C.Name);
        auto Source = Make(400, 200, 10, 10);
        Source->Bereich = nullptr;
        Source->Bild->LoadStream(C.Bytes);
        WriteFullPictures = true;
        const QByteArray Bytes = FeldRecordBytes(*Source);
        WriteFullPictures = false;
        Source.reset();
        std::unique_ptr<TFeldBasis> Read;
        ReadFullPictures = true;
        ReadTyped(Bytes, [&](TReader& R) { Read = ReadFeldRecord(R, nullptr); });
        ReadFullPictures = false;
        auto& F = dynamic_cast<TFeldBild&>(*Read);
        F.Bereich = &Area;
        ASSERT_TRUE(F.HasBild());
        EXPECT_EQ(F.Bild->MemBild->GetData(), C.Bytes);
        const QImage Image = Render(F);
        EXPECT_FALSE(IsRed(Image, QPointF(300, 200)));
        QString Error;
        EXPECT_TRUE(F.Bild->MemBild->GetBitmap(&Error).isNull());
        EXPECT_EQ(Error, C.Message);
    }
}

TEST_F(FeldBildTest, TheShadowHasTheShapeOfThePicture)
{
    // a square picture at the left of a field of 400 x 200: the shadow
    // falls 20 down and right of the picture, not of the field
    auto f = Make(400, 200, 10, 10);
    f->HAlign = 0;
    f->Schatten.Kind = fsShadow;
    f->Schatten.HardShadow = true;
    const QImage image = Render(*f);
    EXPECT_TRUE(IsRed(image, QPointF(150, 150)));
    EXPECT_FALSE(IsWhite(image, QPointF(310, 310)));
    EXPECT_FALSE(IsRed(image, QPointF(310, 310)));
    EXPECT_TRUE(IsWhite(image, QPointF(480, 310)));
    EXPECT_TRUE(IsWhite(image, QPointF(400, 150)));
}

// A field whose picture has more than four million pixels, read from its
// record: its place is laid out by the size the picture's head declares,
// nothing decoded while reading, and drawing it as printing does (into a
// PDF page, onto a raster) decodes it at once and gives the same pixels as
// the field it was written from.
TEST_F(FeldBildTest, ALargePictureReadFromARecordIsLaidOutByItsHeadAndDrawnAtOnce)
{
    QTemporaryDir out;
    // The PDF page of a field as pdftoppm rasters it (null without it).
    const auto pdfPage = [&out](TFeldBasis& feld, const QString& name) {
        const QString pdf = out.filePath(name + QStringLiteral(".pdf"));
        DrawnIntoPdf(feld, pdf, QSizeF(60, 40));
        return PdfPageAt100Dpi(pdf, out.filePath(name));
    };
    const QImage picture = LargeGradient();
    auto src = TFeldBild::CreateFromBitmap(picture, &Area, nullptr, 100, 100);
    src->Width = 400;
    src->Height = 200;
    src->HAlign = 2;
    src->UpdateGeometry();
    src->UpdateBildRect(src->EditRect);
    const QImage printed = Render(*src);
    const QImage srcPage = pdfPage(*src, QStringLiteral("geschrieben"));
    src->Bereich = nullptr;
    const QByteArray bytes = FeldRecordBytes(*src);
    src->ReleaseBitmaps();

    std::unique_ptr<TFeldBasis> read;
    ReadTyped(bytes, [&](TReader& r) { read = ReadFeldRecord(r, nullptr); });
    auto& f = dynamic_cast<TFeldBild&>(*read);
    f.Bereich = &Area;
    f.UpdateGeometry();
    f.UpdateBildRect(f.EditRect);
    ASSERT_TRUE(f.Bild->Image);
    EXPECT_FALSE(f.Bild->Image->HasBitmap());
    EXPECT_EQ(f.BildRect, src->BildRect);
    const QImage readPage = pdfPage(f, QStringLiteral("gelesen"));
    EXPECT_TRUE(f.Bild->Image->HasBitmap());
    EXPECT_EQ(f.BildRect, src->BildRect);
    if (!srcPage.isNull()) {
        EXPECT_EQ(readPage, srcPage);
        EXPECT_FALSE(IsWhite(readPage, QPointF(readPage.width() * 0.75, readPage.height() * 0.5)));
    }
    f.ReleaseBitmaps();
    EXPECT_EQ(Render(f), printed);
    EXPECT_TRUE(f.Bild->Image->HasBitmap());
}

// Fields made by copying one picture field, read back as a document reads
// them (their records refer to the one stored picture): the picture is
// decoded once for all of them, when the first is laid out, and drawing
// every field decodes nothing more.
TEST_F(FeldBildTest, ManyFieldsOfOnePictureReadFromTheirRecordsDecodeItOnce)
{
    CountingFormat::Register();
    auto Source = Make(400, 200, 10, 10);
    Source->Bereich = nullptr;
    Source->Bild->LoadStream(CountingFormat::Bytes(300, 200, qRgb(255, 0, 0), 0x119));
    Source->UpdateBildRect(Source->EditRect);
    const QByteArray Bytes = FeldRecordBytes(*Source);
    Source->ReleaseBitmaps();
    const int Before = CountingFormat::Decodes();
    std::vector<std::unique_ptr<TFeldBasis>> Read;
    for (int I = 0; I < 40; ++I)
        ReadTyped(Bytes, [&](TReader& R) { Read.push_back(ReadFeldRecord(R, nullptr)); });
    EXPECT_LE(CountingFormat::Decodes(), Before + 1);
    for (const auto& Feld : Read) {
        auto& F = dynamic_cast<TFeldBild&>(*Feld);
        F.Bereich = &Area;
        F.UpdateGeometry();
        F.UpdateBildRect(F.EditRect);
        EXPECT_EQ(F.BildRect, Source->BildRect);
        EXPECT_TRUE(IsRed(Render(F), QPointF(300, 200)));
    }
    EXPECT_EQ(CountingFormat::Decodes(), Before + 1);
}

// A large picture drawn for a printer's page (TPicturesOffInterfaceThread):
// it is made, and scaled to the pixels the page gives it, on workers while
// the interface thread serves its events; the page shows what drawing it at
// once shows, and the printer gets those pixels instead of all of the
// picture's.
TEST_F(FeldBildTest, ALargePictureForAPrintedPageIsMadeOnWorkersAndShowsTheSame)
{
    const QImage picture = LargeGradient();
    auto f = TFeldBild::CreateFromBitmap(picture, &Area, nullptr, 100, 100);
    f->Width = 400;
    f->Height = 200;
    f->UpdateGeometry();
    f->UpdateBildRect(f->EditRect);
    QTemporaryDir out;
    const QString atOncePdf = out.filePath(QStringLiteral("sofort.pdf"));
    const QString workersPdf = out.filePath(QStringLiteral("arbeiter.pdf"));
    const QImage atOnce = Render(*f);
    DrawnIntoPdf(*f, atOncePdf, QSizeF(60, 40));

    // Drawn in the scope as printing draws, the picture let go before.
    const auto drawnOnWorkers = [&](const std::function<void()>& draw) {
        f->ReleaseBitmaps();
        bool served = false;
        QTimer::singleShot(0, [&served] { served = true; });
        {
            const TPicturesOffInterfaceThread offThread(false);
            draw();
        }
        EXPECT_TRUE(served);
        EXPECT_TRUE(f->Bild->Image->HasBitmap());
    };
    QImage onWorkers;
    drawnOnWorkers([&] { onWorkers = Render(*f); });
    drawnOnWorkers([&] { DrawnIntoPdf(*f, workersPdf, QSizeF(60, 40)); });

    ASSERT_EQ(onWorkers.size(), atOnce.size());
    int largest = 0;
    for (int y = 0; y < atOnce.height(); ++y)
        for (int x = 0; x < atOnce.width(); ++x)
            largest = std::max(largest, ColorDistance(atOnce.pixel(x, y), onWorkers.pixel(x, y)));
    EXPECT_LE(largest, 12);
    EXPECT_FALSE(IsWhite(onWorkers, QPointF(300, 200)));
    // The printer packs the scaled pixels: a fraction of the picture's.
    EXPECT_LT(QFileInfo(workersPdf).size() * 4, QFileInfo(atOncePdf).size());
    const QImage atOncePage = PdfPageAt100Dpi(atOncePdf, out.filePath(QStringLiteral("sofort")));
    const QImage workersPage = PdfPageAt100Dpi(workersPdf, out.filePath(QStringLiteral("arbeiter")));
    if (!atOncePage.isNull()) {
        ASSERT_EQ(workersPage.size(), atOncePage.size());
        int pageLargest = 0;
        for (int y = 0; y < atOncePage.height(); ++y)
            for (int x = 0; x < atOncePage.width(); ++x)
                pageLargest = std::max(pageLargest, ColorDistance(atOncePage.pixel(x, y), workersPage.pixel(x, y)));
        EXPECT_LE(pageLargest, 12);
    }
}
