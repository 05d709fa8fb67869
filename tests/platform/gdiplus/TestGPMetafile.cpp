// Metafile pictures: EMF and WMF files written by Inkscape and LibreOffice
// Draw drawn through the GDI+ layer and compared with a reference raster of
// each file from Inkscape's own importer; their measures; their drawing as
// vectors; damaged files.
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPMetafile.h"

#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSvgGenerator>

#include <gtest/gtest.h>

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
