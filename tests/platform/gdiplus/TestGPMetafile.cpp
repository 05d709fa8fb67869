// Metafile pictures: EMF and WMF files written by Inkscape and LibreOffice
// Draw drawn through the GDI+ layer and compared with a reference raster of
// each file from Inkscape's own importer; their measures; their drawing as
// vectors; damaged files; their text (ligatures of LibreOffice, bold faces,
// with EMFs written by libuemf).
#include "platform/fonts/TFontFace.h"
#include "platform/gdiplus/DibImage.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPMetafile.h"

#include "common/CountingDevice.h"
#include "common/FarMetafiles.h"
#include "common/PixelSupport.h"
#include "common/RunLengthDib.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <uemf.h>
#include <uemf_utf.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

QByteArray Fixture(const QString& Name)
{
    QFile F(testDataPath(QStringLiteral("metafiles/") + Name));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The metafile drawn by the GDI+ layer into a white bitmap of the size.
QImage DrawnAt(const TGPMetafile& Meta, QSize Size)
{
    TGPBitmap Bitmap(Size.width(), Size.height());
    {
        TGPGraphics G(&Bitmap);
        G.Clear(0xFFFFFFFF);
        G.DrawImage(Meta, TGPRectF(0, 0, float(Size.width()), float(Size.height())));
    }
    return Bitmap.GetQImage().convertToFormat(QImage::Format_RGB32);
}

struct TDifference
{
    double Mean = 0;     // mean of the largest channel difference, 0..255
    double FarShare = 0; // share of pixels whose colours differ by more than 64
};

TDifference Compare(const QImage& A, const QImage& B)
{
    TDifference D;
    qint64 Sum = 0, Far = 0;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
            const int Diff = std::max({std::abs(qRed(P) - qRed(Q)), std::abs(qGreen(P) - qGreen(Q)),
                                       std::abs(qBlue(P) - qBlue(Q))});
            Sum += Diff;
            Far += Diff > 64;
        }
    const double N = double(A.width()) * A.height();
    D.Mean = Sum / N;
    D.FarShare = Far / N;
    return D;
}

} // namespace

// Each metafile drawn at the reference's size matches the reference: edges
// drawn with other anti-aliasing and glyphs of other hinting differ, the
// shapes, colours, clips, gradients and texts must not.
TEST(GPMetafile, FilesOfRealProgramsDrawLikeTheReference)
{
    const char* Files[] = {"inkscape-shapes.emf",    "inkscape-shapes.wmf",    "inkscape-gradclip.emf",
                           "inkscape-gradclip.wmf",  "libreoffice-shapes.emf", "libreoffice-shapes.wmf",
                           "libreoffice-gradclip.emf", "libreoffice-gradclip.wmf"};
    const QByteArray SaveTo = qgetenv("MV_SAVE_METAFILE_RENDERS");
    for (const char* Name : Files) {
        SCOPED_TRACE(Name);
        const QByteArray Data = Fixture(QString::fromLatin1(Name));
        ASSERT_FALSE(Data.isEmpty());
        ASSERT_TRUE(TGPMetafile::HasMetafileSignature(Data));
        const TGPMetafile Meta(Data);
        ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
        const QImage Reference =
            QImage(testDataPath(QStringLiteral("metafiles/%1.ref.png").arg(QLatin1String(Name))))
                .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(Reference.isNull());
        const QImage Ours = DrawnAt(Meta, Reference.size());
        if (!SaveTo.isEmpty())
            Ours.save(QString::fromLocal8Bit(SaveTo) + QLatin1Char('/') + QLatin1String(Name) + QStringLiteral(".png"));
        const TDifference D = Compare(Ours, Reference);
        if (!SaveTo.isEmpty())
            printf("%s: mean %.2f, far %.4f\n", Name, D.Mean, D.FarShare);
        EXPECT_LT(D.Mean, 2.0);
        EXPECT_LT(D.FarShare, 0.01);
    }
}

// A metafile measures like a picture: its size in pixels at its own
// resolution is its frame, so the EMF and the WMF of one drawing have the
// same physical size, and the thumbnail is drawn at the thumbnail's size.
TEST(GPMetafile, MeasuresItsFrameAndDrawsThumbnailsAtTheirSize)
{
    const TGPMetafile Emf(Fixture(QStringLiteral("libreoffice-shapes.emf")));
    const TGPMetafile Wmf(Fixture(QStringLiteral("libreoffice-shapes.wmf")));
    ASSERT_EQ(Emf.GetLastStatus(), TGPStatus::Ok);
    ASSERT_EQ(Wmf.GetLastStatus(), TGPStatus::Ok);
    const double EmfMM = Emf.GetWidth() / Emf.GetHorizontalResolution() * 25.4;
    const double WmfMM = Wmf.GetWidth() / Wmf.GetHorizontalResolution() * 25.4;
    EXPECT_NEAR(EmfMM, WmfMM, 0.5);
    EXPECT_NEAR(Emf.GetHeight() / Emf.GetVerticalResolution() * 25.4,
                Wmf.GetHeight() / Wmf.GetVerticalResolution() * 25.4, 0.5);
    EXPECT_GT(EmfMM, 70);
    EXPECT_LT(EmfMM, 81);
    EXPECT_EQ(Emf.GetRawFormat(), QByteArray("emf"));

    const auto Thumb = Emf.GetThumbnailImage(80, 60);
    ASSERT_EQ(Thumb->GetWidth(), 80);
    ASSERT_EQ(Thumb->GetHeight(), 60);
    // The blue rectangle lies in the upper left quarter.
    const QColor Blue = Thumb->GetQImage().pixelColor(10, 10);
    EXPECT_GT(Blue.blue(), 150);
    EXPECT_LT(Blue.red(), 80);
    const auto Clone = Emf.Clone();
    EXPECT_EQ(Clone->GetWidth(), Emf.GetWidth());
    // Pictures read from bytes become metafiles when the bytes are one.
    const auto Read = TGPImage::FromData(Emf.Data());
    ASSERT_NE(dynamic_cast<const TGPMetafile*>(Read.get()), nullptr);
    EXPECT_EQ(Read->GetHeight(), Emf.GetHeight());
}

// On a vector surface the metafile arrives as paths and text outlines, not
// as a bitmap.
TEST(GPMetafile, DrawsAsVectors)
{
    for (const char* Name : {"libreoffice-shapes.emf", "inkscape-shapes.wmf"}) {
        SCOPED_TRACE(Name);
        const TGPMetafile Meta(Fixture(QString::fromLatin1(Name)));
        QByteArray Svg;
        QBuffer Buffer(&Svg);
        QSvgGenerator Generator;
        Generator.setOutputDevice(&Buffer);
        Generator.setSize(QSize(400, 300));
        {
            TGPGraphics G(&Generator);
            G.DrawImage(Meta, TGPRectF(0, 0, 400, 300));
        }
        EXPECT_TRUE(Svg.contains("<path")) << Svg.left(400).toStdString();
        EXPECT_FALSE(Svg.contains("<image"));
    }
}

// Damaged and cut-off files draw what their sound records hold, or nothing,
// and never read beyond their bytes.
TEST(GPMetafile, DamagedFilesDrawWhatIsSoundOrNothing)
{
    for (const char* Name : {"libreoffice-shapes.emf", "libreoffice-gradclip.wmf", "inkscape-gradclip.emf"}) {
        SCOPED_TRACE(Name);
        const QByteArray Data = Fixture(QString::fromLatin1(Name));
        for (qsizetype Cut = 0; Cut < Data.size(); Cut += 131) {
            const TGPMetafile Meta(Data.left(Cut));
            if (Meta.GetLastStatus() == TGPStatus::Ok)
                DrawnAt(Meta, QSize(40, 30));
        }
        // Every fourth byte of the records turned to 0xFF.
        QByteArray Bad = Data;
        for (qsizetype I = 120; I < Bad.size(); I += 4)
            Bad[I] = char(0xFF);
        const TGPMetafile Meta(Bad);
        if (Meta.GetLastStatus() == TGPStatus::Ok)
            DrawnAt(Meta, QSize(40, 30));
    }
    EXPECT_EQ(TGPMetafile(QByteArray("not a metafile")).GetLastStatus(), TGPStatus::UnknownImageFormat);
    EXPECT_EQ(TGPMetafile(QByteArray()).GetWidth(), 0);
}

// Thumbnails are decoded or drawn at the thumbnail's size: a large JPEG and
// a metafile both arrive fitted into the bound, keeping their aspect.
TEST(GPMetafile, ThumbnailsAreMadeAtTheirOwnSize)
{
    QImage Large(4000, 2000, QImage::Format_RGB32);
    Large.fill(Qt::darkGreen);
    QByteArray Jpeg;
    QBuffer Buffer(&Jpeg);
    Buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Large.save(&Buffer, "JPG"));
    const struct
    {
        QByteArray Data;
        QSize Expected;
    } Cases[] = {{Jpeg, QSize(160, 80)}, {Fixture(QStringLiteral("libreoffice-shapes.emf")), QSize(160, 117)}};
    for (const auto& C : Cases) {
        const auto Thumb = GPThumbnailFromData(C.Data, 160, 160);
        EXPECT_NEAR(Thumb->GetWidth(), C.Expected.width(), 1);
        EXPECT_NEAR(Thumb->GetHeight(), C.Expected.height(), 1);
    }
    EXPECT_EQ(GPThumbnailFromData(QByteArray("kein Bild"), 160, 160)->GetWidth(), 0);
}

namespace {

// Runs of columns of a picture that hold no dark pixel, between the first
// and the last dark column, as (start, length).
std::vector<std::pair<int, int>> BlankColumns(const QImage& Image)
{
    std::vector<bool> dark(size_t(Image.width()), false);
    for (int X = 0; X < Image.width(); ++X)
        for (int Y = 0; Y < Image.height() && !dark[size_t(X)]; ++Y)
            dark[size_t(X)] = qGray(Image.pixel(X, Y)) < 128;
    std::vector<std::pair<int, int>> runs;
    const auto first = std::find(dark.begin(), dark.end(), true);
    const auto last = std::find(dark.rbegin(), dark.rend(), true);
    if (first == dark.end())
        return runs;
    const int from = int(first - dark.begin()), to = int(dark.rend() - last) - 1;
    for (int X = from; X <= to; ++X)
        if (!dark[size_t(X)]) {
            const int start = X;
            while (X <= to && !dark[size_t(X)])
                ++X;
            runs.emplace_back(start, X - start);
        }
    return runs;
}

// An EMF written by libuemf: Text in Face at Weight, 60 pixels high, black
// on a transparent background, at (20, 90) of an 800 x 120 pixel picture at
// 96 dpi; each character advances by 48 pixels.
QByteArray TextEmf(const QString& Face, int Weight, const QString& Text, uint32_t TextAlign = 0, int X = 20)
{
    QTemporaryDir Dir;
    const QByteArray File = QFile::encodeName(Dir.filePath(QStringLiteral("text.emf")));
    EMFTRACK* Et = nullptr;
    EMFHANDLES* Eht = nullptr;
    if (emf_start(File.constData(), 65536, 16384, &Et) || emf_htable_create(128, 128, &Eht))
        return {};
    const U_RECTL Bounds = rectl_set(pointl_set(0, 0), pointl_set(799, 119));
    const U_RECTL Frame = rectl_set(pointl_set(0, 0), pointl_set(21164, 3175)); // 0.01 mm
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRHEADER_set(Bounds, Frame, nullptr, 0, nullptr,
                   sizel_set(3780, 3780), sizel_set(1000, 1000), 0)), Et, U_REC_FREE);
    const QByteArray FaceUtf8 = Face.toUtf8();
    uint16_t* Face16 = U_Utf8ToUtf16le(FaceUtf8.constData(), 0, nullptr);
    const U_LOGFONT Lf = logfont_set(-60, 0, 0, 0, Weight, 0, 0, 0, U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS,
                                     U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, Face16);
    free(Face16);
    uint32_t Font = 0;
    emf_htable_insert(&Font, Eht);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(
                   U_EMREXTCREATEFONTINDIRECTW_set(Font, reinterpret_cast<const char*>(&Lf), nullptr)),
               Et, U_REC_FREE);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRSELECTOBJECT_set(Font)), Et, U_REC_FREE);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRSETBKMODE_set(U_TRANSPARENT)), Et, U_REC_FREE);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRSETTEXTCOLOR_set(colorref3_set(0, 0, 0))), Et, U_REC_FREE);
    if (TextAlign != 0)
        emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMRSETTEXTALIGN_set(TextAlign)), Et, U_REC_FREE);
    std::vector<uint16_t> Chars(Text.utf16(), Text.utf16() + Text.size());
    std::vector<uint32_t> Dx(Chars.size(), 48);
    char* Emrtext = emrtext_set(pointl_set(X, 90), uint32_t(Chars.size()), 2, Chars.data(), U_ETO_NONE, Bounds,
                                Dx.data());
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMREXTTEXTOUTW_set(Bounds, U_GM_COMPATIBLE, 1, 1,
                   reinterpret_cast<PU_EMRTEXT>(Emrtext))), Et, U_REC_FREE);
    free(Emrtext);
    emf_append(reinterpret_cast<U_ENHMETARECORD*>(U_EMREOF_set(0, nullptr, Et)), Et, U_REC_FREE);
    emf_finish(Et, Eht);
    emf_free(&Et);
    emf_htable_free(&Eht);
    QFile Out(QString::fromLocal8Bit(File));
    return Out.open(QIODevice::ReadOnly) ? Out.readAll() : QByteArray();
}

} // namespace

// LibreOffice's EMF beside its EMF+ records: its text in DejaVu Sans draws
// "fi" as one glyph and gives the "i" no advance of its own; the word is
// drawn whole, with no gap where the "i" belongs.
TEST(GPMetafile, TextWithALigatureOfLibreOfficeKeepsItsLetters)
{
    const TGPMetafile Meta(Fixture(QStringLiteral("libreoffice-text.emf")));
    ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
    const QImage Image = DrawnAt(Meta, QSize(600, 200));
    const auto Gaps = BlankColumns(Image);
    // "Grafik" 100 pixels high: its letters stand up to a fifth of that
    // apart, a lost "i" leaves the width of a letter
    ASSERT_GE(Gaps.size(), 4u);
    for (const auto& [Start, Length] : Gaps)
        EXPECT_LT(Length, 25) << "gap at " << Start;
}

// Text of a metafile in bold is bold: a face with a bold file of its own
// that repeats the regular outlines (Tahoma's partial bold) and a family
// without a bold face (Symbol) are drawn with a simulated bold.
TEST(GPMetafile, BoldTextIsBoldWhetherItsFaceIsRealOrSimulated)
{
    for (const char* Face : {"Arial", "Tahoma", "Symbol"}) {
        SCOPED_TRACE(Face);
        const QString Text = QStringLiteral("Hamburg 0123");
        const TGPMetafile Regular(TextEmf(QString::fromLatin1(Face), 400, Text));
        const TGPMetafile Bold(TextEmf(QString::fromLatin1(Face), 700, Text));
        ASSERT_EQ(Regular.GetLastStatus(), TGPStatus::Ok);
        const double R = Ink(DrawnAt(Regular, QSize(800, 120))), B = Ink(DrawnAt(Bold, QSize(800, 120)));
        ASSERT_GT(R, 500);
        EXPECT_GT(B / R, 1.15);
    }
}

namespace {

// The rows of a decoded bitmap, top row first: W white, R red, G green, B
// blue, . transparent, ? anything else.
QStringList RowsOf(const QImage& Image)
{
    QStringList Rows;
    for (int Y = 0; Y < Image.height(); ++Y) {
        QString Row;
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb P = Image.pixel(X, Y);
            Row += qAlpha(P) == 0        ? QLatin1Char('.')
                : P == qRgb(255, 255, 255) ? QLatin1Char('W')
                : P == qRgb(255, 0, 0)     ? QLatin1Char('R')
                : P == qRgb(0, 255, 0)     ? QLatin1Char('G')
                : P == qRgb(0, 0, 255)     ? QLatin1Char('B')
                                           : QLatin1Char('?');
        }
        Rows += Row;
    }
    return Rows;
}

} // namespace

// Run-length compressed bitmaps of 8 and 4 bits an index, as metafiles and
// stored objects hold them: runs of one index (two taking turns in 4 bits),
// indices as they are (filled up to whole words), the ends of a row and of
// the bitmap and moves; rows count from the bottom. Pixels no run reaches
// stay transparent, runs and moves past the edges are cut off there, and
// data that end early draw what they hold.
TEST(GPMetafile, RunLengthBitmapsDrawTheirRuns)
{
    const struct
    {
        const char* Name;
        int Bits;
        QByteArray Runs;
        QStringList Rows;
    } Cases[] = {
        {"runs and rows", 8, QByteArray::fromHex("0301" "0000" "0202" "0203" "0000" "0003" "010203" "00" "0001"),
         {"RGB.", "GGBB", "RRR."}},
        {"a move", 8, QByteArray::fromHex("00020101" "0201" "0001"), {"....", ".RR.", "...."}},
        {"a run past the right edge", 8, QByteArray::fromHex("0a02" "0000" "0103" "0001"), {"....", "B...", "GGGG"}},
        {"a move past the bottom", 8, QByteArray::fromHex("0201" "00020064" "0403" "0001"),
         {"....", "....", "RR.."}},
        {"data that end early", 8, QByteArray::fromHex("0402" "0000" "04"), {"....", "....", "GGGG"}},
        {"a run past the end of the bitmap's rows", 8, QByteArray::fromHex("0000" "0000" "0000" "0403" "0403"),
         {"....", "....", "...."}},
        {"runs of two indices taking turns", 4, QByteArray::fromHex("0412" "0000" "0330" "0000" "0001"),
         {"....", "BWB.", "RGRG"}},
        {"indices as they are", 4, QByteArray::fromHex("0003" "3120" "0000" "00040123" "0001"),
         {"....", "WRGB", "BRG."}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QImage Image = DibImage::DecodePacked(RunLengthDib(C.Bits, 4, 3, C.Runs));
        ASSERT_EQ(Image.size(), QSize(4, 3));
        EXPECT_EQ(RowsOf(Image), C.Rows);
    }
    // Every cut of a bitmap's runs decodes what it holds.
    const QByteArray Dib = RunLengthDib(8, 4, 3, Cases[0].Runs);
    for (qsizetype Cut = 0; Cut <= Dib.size(); ++Cut)
        (void)DibImage::DecodePacked(Dib.left(Cut));
}

// Runs of a few bytes that declare a picture far larger than they can
// paint are refused before its pixels are made (15000 x 15000 pixels would
// take 900 MB); a large picture whose rows are all written decodes.
TEST(GPMetafile, RunLengthBitmapsLargerThanTheirRunsAreRefused)
{
    EXPECT_TRUE(DibImage::DecodePacked(RunLengthDib(8, 15000, 15000, QByteArray::fromHex("04010001"))).isNull());
    EXPECT_TRUE(DibImage::DecodePacked(RunLengthDib(4, 15000, 15000, QByteArray::fromHex("04120001"))).isNull());
    // 4100 x 4100 pixels: every row a run of 4080 and one of 20 pixels
    // (blue, bottom row first), then its end.
    QByteArray Runs;
    for (int Row = 0; Row < 4100; ++Row) {
        for (int K = 0; K < 16; ++K)
            Runs += QByteArray::fromHex("ff03");
        Runs += QByteArray::fromHex("1403");
        Runs += QByteArray::fromHex(Row + 1 < 4100 ? "0000" : "0001");
    }
    const QImage Image = DibImage::DecodePacked(RunLengthDib(8, 4100, 4100, Runs));
    ASSERT_EQ(Image.size(), QSize(4100, 4100));
    EXPECT_EQ(Image.pixel(4099, 0), 0xFF0000FFu);
    EXPECT_EQ(Image.pixel(0, 4099), 0xFF0000FFu);
}

// A run-length compressed bitmap stretched over an EMF (as drawing programs
// write them) draws its pixels.
TEST(GPMetafile, RunLengthBitmapsOfMetafilesDraw)
{
    const QByteArray Runs = QByteArray::fromHex("0401" "0000" "0402" "0000" "0403" "0001");
    const TGPMetafile Meta(FarMetafiles::Emf(
        [&](FarMetafiles::TEmf& E) { E.Bitmap(RunLengthDib(8, 4, 3, Runs), RunLengthDibHeadBytes, 4, 3); }));
    ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
    const QImage Drawn = DrawnAt(Meta, QSize(40, 30));
    // Blue on top, green in the middle, red at the bottom, 10 pixels a row.
    EXPECT_LT(ColorDistance(Drawn.pixel(20, 5), 0xFF0000FFu), 24);
    EXPECT_LT(ColorDistance(Drawn.pixel(20, 15), 0xFF00FF00u), 24);
    EXPECT_LT(ColorDistance(Drawn.pixel(20, 25), 0xFFFF0000u), 24);
}


namespace {

// An engine that records how far the shapes it is given reach on its
// device.
class TReachEngine : public TNoDrawEngine
{
public:
    void updateState(const QPaintEngineState& State) override
    {
        if (State.state() & DirtyTransform)
            FTransform = State.transform();
    }
    void drawPath(const QPainterPath& Path) override { Reach |= FTransform.mapRect(Path.controlPointRect()); }
    void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override
    {
        Reach |= FTransform.map(QPolygonF(QList<QPointF>(Points, Points + Count))).boundingRect();
    }
    void drawPixmap(const QRectF& Target, const QPixmap&, const QRectF&) override
    {
        Reach |= FTransform.mapRect(Target);
    }
    void drawImage(const QRectF& Target, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        Reach |= FTransform.mapRect(Target);
    }
    QRectF Reach;

private:
    QTransform FTransform;
};

} // namespace

// Every record that fills or strokes with coordinates or sizes near the
// limits of its fields, in EMF and WMF, reaches the painter cut to the
// device: no shape it is given reaches beyond the device by more than the
// widest pen's stroke, whatever the device (the painter's work grows with
// how far a shape reaches), and the near part still draws as before.
TEST(GPMetafile, RecordsReachingFarAreCutToTheDevice)
{
    for (const FarMetafiles::TCase& C : FarMetafiles::Cases()) {
        SCOPED_TRACE(C.Name);
        const TGPMetafile Meta(C.Bytes);
        ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
        TEngineDevice<TReachEngine> Device(FarMetafiles::Width, FarMetafiles::Height);
        {
            QPainter Painter(&Device);
            Meta.Play(Painter, QRectF(0, 0, FarMetafiles::Width, FarMetafiles::Height));
        }
        const QRectF Reach = Device.Engine.Reach;
        for (const double Side : {Reach.left(), Reach.top(), Reach.right(), Reach.bottom()})
            EXPECT_LT(std::abs(Side), 20000);
        const QImage Drawn = DrawnAt(Meta, QSize(FarMetafiles::Width, FarMetafiles::Height));
        EXPECT_LT(ColorDistance(Drawn.pixel(C.Inside), C.Colour.rgba()), 40);
        if (C.Outside.x() >= 0) {
            EXPECT_LT(ColorDistance(Drawn.pixel(C.Outside), 0xFFFFFFFFu), 40);
        }
    }
}

// Right-to-left text (the reading flag of the text alignment, as LibreOffice
// writes Hebrew and Arabic): the characters in logical order are placed
// from the right by their given advances, so the first one stands at the
// right end, as it does when drawn alone in that place.
TEST(GPMetafile, RightToLeftTextStandsFromTheRight)
{
    const QString Word = QStringLiteral("\u05E9\u05DC\u05D5\u05DD"); // shalom
    const uint32_t Rtl = 0x100 | 24; // reading right to left, on the baseline
    const QImage Whole = DrawnAt(TGPMetafile(TextEmf(QStringLiteral("DejaVu Sans"), 400, Word, Rtl)), QSize(800, 120));
    // each character has 48 units; the first one's span is the last 48
    const QImage First = DrawnAt(TGPMetafile(TextEmf(QStringLiteral("DejaVu Sans"), 400, Word.left(1), Rtl, 20 + 3 * 48)),
                                 QSize(800, 120));
    const QImage Last = DrawnAt(TGPMetafile(TextEmf(QStringLiteral("DejaVu Sans"), 400, Word.right(1), Rtl, 20)),
                                QSize(800, 120));
    auto Differing = [](const QImage& A, const QImage& B, int X0, int X1) {
        int N = 0;
        for (int y = 0; y < A.height(); ++y)
            for (int x = X0; x < X1; ++x)
                N += std::abs(qGray(A.pixel(x, y)) - qGray(B.pixel(x, y))) > 64;
        return N;
    };
    ASSERT_GT(Ink(First), 100);
    EXPECT_LT(Differing(Whole, First, 20 + 3 * 48, 20 + 4 * 48), 10);
    EXPECT_LT(Differing(Whole, Last, 20, 20 + 48), 10);
}

// Arabic of the same flag is shaped: its letters take their joining forms.
TEST(GPMetafile, RightToLeftArabicIsShapedIntoJoiningForms)
{
    const auto Face = gdi::TFontFace::Open(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(Face);
    const QString Word = QStringLiteral("\u0628\u064A\u062A"); // bayt
    const std::vector<gdi::TShapedGlyph> Shaped = Face->ShapeRun(Word, true);
    ASSERT_EQ(Shaped.size(), 3u);
    // visual order from the left: the last character first
    EXPECT_EQ(Shaped.front().Cluster, 2u);
    EXPECT_EQ(Shaped.back().Cluster, 0u);
    // the first letter in its initial form, not the isolated one
    EXPECT_NE(Shaped.back().Glyph, Face->GlyphIndex(0x0628));
    const QImage Drawn = DrawnAt(TGPMetafile(TextEmf(QStringLiteral("DejaVu Sans"), 400, Word, 0x100 | 24)),
                                 QSize(800, 120));
    const QImage Isolated = DrawnAt(TGPMetafile(TextEmf(QStringLiteral("DejaVu Sans"), 400, Word, 24)),
                                    QSize(800, 120));
    EXPECT_NE(Drawn, Isolated);
}

// A dashed line of round ends whose mapping stretches the pen ten thousand
// times more across the line than along it, level or slanted: each dash is
// a band across the whole page. Every band shows, with its gaps, on an A4
// page at 300 dpi (Qt took half a minute for the round ends of these
// thousands of bands).
TEST(GPMetafile, DashesOfAPenStretchedAcrossTheirLineShowAsBands)
{
    for (const char* Name : {"dashes-of-a-pen-stretched-across.emf", "slanted-dashes-of-a-pen-stretched-across.emf"}) {
        SCOPED_TRACE(Name);
        const TGPMetafile Meta(Fixture(QString::fromLatin1(Name)));
        ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
        const QImage Page = DrawnAt(Meta, QSize(2480, 3508));
        int Red = 0, Bands = 0;
        bool WasRed = false;
        const int Row = Page.height() / 2;
        for (int X = 0; X < Page.width(); ++X) {
            const bool IsRed = ColorDistance(Page.pixel(X, Row), qRgb(255, 0, 0)) < 100;
            Red += IsRed;
            Bands += IsRed && !WasRed;
            WasRed = IsRed;
        }
        std::printf("%s: %d bands, %d red pixels of %d\n", Name, Bands, Red, Page.width());
        EXPECT_GT(Bands, 100);
        EXPECT_GT(Red, Page.width() / 2);
        EXPECT_LT(Red, Page.width() - Bands);
    }
}
