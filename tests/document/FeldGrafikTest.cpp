// The graphic field: its record in the current form and the forms of older
// documents (appendix, group member), the files that older documents name,
// its metafile drawn fitted or stretched where the layout puts it, and the
// picture of it played once that repaints show again.
#include "DocumentTestSupport.h"

#include "common/FarMetafiles.h"
#include "common/LargeMetafile.h"
#include "common/PixelSupport.h"
#include "common/TestSupport.h"
#include "document/FeldFactory.h"
#include "document/TFeldGrafik.h"
#include "document/TFelder.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/ShellServices.h"
#include "pictures/OffThread.h"
#include "platform/base/WorkControl.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>

namespace {

QByteArray Fixture(const char* Name)
{
    QFile F(testDataPath(QStringLiteral("metafiles/") + QLatin1String(Name)));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

struct TGrafikFixture : ::testing::Test
{
    TTestBereich Area{0, 0, QRectF(0, 0, 800, 600)};
    QTemporaryDir Dir;
    QString OldGraphicsFolder = GraphicsFolder;
    QByteArray Emf = Fixture("libreoffice-shapes.emf");
    QByteArray Wmf = Fixture("inkscape-shapes.wmf");
    TFeldCreator Previous = RegisterFeldKind(ftGrafik, nullptr);

    TGrafikFixture()
    {
        RegisterGrafikFeld();
        QDir(Dir.path()).mkpath(QStringLiteral("Grafik"));
        QDir(Dir.path()).mkpath(QStringLiteral("Layouts"));
        QDir(Dir.path()).mkpath(QStringLiteral("Privat"));
        GraphicsFolder = Dir.filePath(QStringLiteral("Grafik/"));
        TakeRefusedGrafikFiles();
    }
    ~TGrafikFixture() override
    {
        GraphicsFolder = OldGraphicsFolder;
        RegisterFeldKind(ftGrafik, Previous);
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }
    QString Put(const QString& Relative, const QByteArray& Bytes)
    {
        const QString Path = Dir.filePath(Relative);
        QFile F(Path);
        EXPECT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Bytes);
        return Path;
    }
    std::unique_ptr<TFeldGrafik> Make(const QByteArray& Data, bool Stretch)
    {
        auto f = std::make_unique<TFeldGrafik>(&Area, nullptr, 100, 100);
        f->Data = Data;
        f->Stretch = Stretch;
        PlaceFeld(*f, 100, 100, 600, 300);
        return f;
    }
    QImage Render(TFeldBasis& Feld) const
    {
        return DrawnAtTenthMm(Feld, 800, 600);
    }
};

// The base record of content versions 13 to 16 (no shadow, no fixed flag)
// and the graphic field's values of those versions.
void WriteOldGrafik(TWriter& W, bool Embedded, const QString& FileName, const QString& Folder)
{
    W.WriteInteger(FeldTagOf(ftGrafik));
    W.WriteInteger(-1);
    for (double V : {100.0, 100.0, 600.0, 300.0})
        W.WriteFloat(V);
    W.WriteBoolean(false);
    W.WriteBoolean(false);
    W.WriteInteger(faAbsolut);
    W.WriteInteger(faAbsolut);
    W.WriteExtended(0);
    W.WriteBoolean(true);
    TFeldGrafik Area(nullptr, nullptr, 0, 0);
    Area.WriteArea(W);
    W.WriteBoolean(Embedded);
    W.WriteBoolean(true); // stretched
    W.WriteString(FileName);
    W.WriteString(Folder);
    W.WriteFloat(5);
}

// The field drawn at 1 pixel per 0.1 mm times Zoom on a page of Paper's
// colour, the world moved by (Dx, Dy) pixels first.
QImage DrawnOn(TFeldBasis& Feld, QColor Paper, float Zoom = 1, float Dx = 0, float Dy = 0)
{
    QImage Image(800, 600, QImage::Format_ARGB32);
    Image.fill(Paper);
    {
        TMyGraphics G(&Image, false, false);
        G.SetDeviceResolution(254, 254);
        G.Scale = 0.1f * Zoom;
        G.SetPageScale(0.1f * Zoom);
        G.TranslateTransform(Dx / Zoom, Dy / Zoom);
        Feld.Draw(G);
    }
    return Image;
}

// The largest channel difference of two pictures and how many pixels
// differ by more than Slack.
struct TDiff
{
    int Most = 0;
    int Count = 0;
};

TDiff Differ(const QImage& A, const QImage& B, int Slack)
{
    TDiff D;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X) {
            const QRgb P = A.pixel(X, Y), Q = B.pixel(X, Y);
            const int E = std::max({std::abs(qRed(P) - qRed(Q)), std::abs(qGreen(P) - qGreen(Q)),
                                    std::abs(qBlue(P) - qBlue(Q))});
            D.Most = std::max(D.Most, E);
            D.Count += E > Slack;
        }
    return D;
}

// An EMF of 100 x 100 device pixels whose one record combines a red
// bitmap of 2 x 2 pixels with what lies under it by Rop, stretched over
// (10, 10, 80, 80).
QByteArray BitmapEmf(quint32 Rop)
{
    QByteArray B;
    auto U32 = [&B](quint32 V) {
        char C[4];
        qToLittleEndian(V, C);
        B.append(C, 4);
    };
    auto U16 = [&B](quint16 V) {
        char C[2];
        qToLittleEndian(V, C);
        B.append(C, 2);
    };
    // Header: bounds, frame in 0.01 mm, signature, version, bytes, records,
    // handles, reserved, description, palette, device in pixels and mm.
    U32(1), U32(88);
    for (quint32 V : {0u, 0u, 99u, 99u, 0u, 0u, 3125u, 3125u})
        U32(V);
    U32(0x464D4520), U32(0x10000), U32(88 + 136 + 20), U32(3), U16(1), U16(0);
    for (quint32 V : {0u, 0u, 0u, 1024u, 768u, 320u, 240u})
        U32(V);
    // STRETCHDIBITS: bounds, destination, source, bitmap info and bits,
    // usage, raster operation, destination size.
    U32(81), U32(136);
    for (quint32 V : {10u, 10u, 89u, 89u, 10u, 10u, 0u, 0u, 2u, 2u, 80u, 40u, 120u, 16u, 0u})
        U32(V);
    U32(Rop), U32(80), U32(80);
    for (quint32 V : {40u, 2u, 2u})
        U32(V);
    U16(1), U16(24);
    for (quint32 V : {0u, 16u, 0u, 0u, 0u, 0u})
        U32(V);
    for (int Row = 0; Row < 2; ++Row)
        B.append(QByteArray::fromHex("0000ff0000ff0000"));
    // End of file.
    for (quint32 V : {14u, 20u, 0u, 16u, 20u})
        U32(V);
    return B;
}

} // namespace

// The current record keeps every value and the metafile's bytes exactly;
// an empty field writes a size of 0 and no bytes.
TEST_F(TGrafikFixture, RecordRoundTripsByteForByte)
{
    for (const QByteArray& Data : {Emf, Wmf, QByteArray()}) {
        auto f = Make(Data, true);
        f->FileName = QStringLiteral("logo.emf");
        f->Folder = QStringLiteral("/anderswo/");
        f->Abstand = 12.5f;
        f->Bereich = nullptr; // read back without a layout
        const QByteArray Bytes = WriteTyped([&](TWriter& W) { f->WriteTo(W); });
        QByteArray Copy = Bytes;
        QBuffer Buffer(&Copy);
        Buffer.open(QIODevice::ReadOnly);
        TReader R(Buffer);
        auto Read = CreateFeldByTag(R.ReadInteger(), nullptr);
        Read->ReadFrom(R);
        auto* G = dynamic_cast<TFeldGrafik*>(Read.get());
        ASSERT_NE(G, nullptr);
        EXPECT_EQ(G->Data, Data);
        EXPECT_TRUE(G->Stretch);
        EXPECT_TRUE(G->Embedded);
        EXPECT_EQ(G->FileName, QStringLiteral("logo.emf"));
        EXPECT_EQ(G->Folder, QStringLiteral("/anderswo/"));
        EXPECT_FLOAT_EQ(G->Abstand, 12.5f);
        EXPECT_EQ(WriteTyped([&](TWriter& W) { G->WriteTo(W); }), Bytes);
        if (Data.isEmpty()) {
            EXPECT_TRUE(Bytes.endsWith(QByteArray("\x02\x00", 2))); // Integer 0, no bytes
        }
    }
}

// Documents of content versions 13 to 16 carry their embedded metafiles in
// the appendix (they used to come back empty); a metafile that is not
// embedded is read from the graphics folder or the document's own folder
// only, and only when it is a metafile; everything else is refused and told.
TEST_F(TGrafikFixture, OlderDocumentsGetTheirMetafilesBackAndNamedFilesAreConfined)
{
    Put(QStringLiteral("Grafik/logo.wmf"), Wmf);
    Put(QStringLiteral("Layouts/neben.emf"), Emf);
    Put(QStringLiteral("Privat/id_rsa.emf"), Emf);
    Put(QStringLiteral("Grafik/kein.emf"), "-----BEGIN PRIVATE KEY-----");
    for (int Content : {13, 16}) {
        SCOPED_TRACE(Content);
        SetLoadedVersions(13, Content);
        QByteArray Bytes = WriteTyped([&](TWriter& W) {
            W.WriteInteger(5);
            WriteOldGrafik(W, true, QStringLiteral("(Aus Zwischenablage)"), QString());
            WriteOldGrafik(W, false, QStringLiteral("logo.wmf"), QString());
            WriteOldGrafik(W, false, QStringLiteral("neben.emf"), Dir.filePath(QStringLiteral("Layouts")));
            WriteOldGrafik(W, false, QStringLiteral("id_rsa.emf"), Dir.filePath(QStringLiteral("Privat")));
            WriteOldGrafik(W, false, QStringLiteral("kein.emf"), QString());
        });
        const qsizetype AppendixAt = Bytes.size();
        Bytes += Emf;
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        TFelder List;
        const TGrafikReadScope Scope(Dir.filePath(QStringLiteral("Layouts/alt.mvk")));
        {
            TReader R(Buffer);
            List.ReadFrom(R);
        }
        ASSERT_EQ(Buffer.pos(), AppendixAt);
        List.ReadAppendix(Buffer);
        ASSERT_EQ(List.Count(), 5);
        auto Grafik = [&](int I) { return static_cast<TFeldGrafik*>(List.Items(I)); };
        EXPECT_EQ(Grafik(0)->Data, Emf);
        EXPECT_TRUE(Grafik(0)->Stretch);
        EXPECT_FLOAT_EQ(Grafik(0)->Abstand, 5);
        EXPECT_EQ(Grafik(1)->Data, Wmf);
        EXPECT_EQ(Grafik(2)->Data, Emf);
        EXPECT_TRUE(Grafik(3)->Data.isEmpty());
        EXPECT_TRUE(Grafik(4)->Data.isEmpty());
        const QStringList Refused = TakeRefusedGrafikFiles();
        ASSERT_EQ(Refused.size(), 2);
        EXPECT_TRUE(Refused[0].contains(QStringLiteral("id_rsa.emf")));
        EXPECT_TRUE(Refused[1].contains(QStringLiteral("keine Metadatei")));
    }
}

// An appendix metafile whose header claims more bytes than are left is
// read up to the end of the file, never beyond; a document of version 13 to
// 16 without an appendix entry keeps the field empty and reads on.
TEST_F(TGrafikFixture, AppendixMetafilesAreBoundedByTheBytesLeft)
{
    SetLoadedVersions(13, 16);
    TFeldGrafik Feld(&Area, nullptr, 0, 0);
    QByteArray Cut = Emf.left(Emf.size() / 2);
    QBuffer Buffer(&Cut);
    Buffer.open(QIODevice::ReadOnly);
    Feld.ReadAppendix(Buffer);
    EXPECT_EQ(Feld.Data, Cut);
    EXPECT_TRUE(Buffer.atEnd());
    Feld.Data.clear();

    QByteArray Other("BDOC and an object storage");
    QBuffer Storage(&Other);
    Storage.open(QIODevice::ReadOnly);
    Feld.ReadAppendix(Storage);
    EXPECT_EQ(Storage.pos(), 0);
    EXPECT_TRUE(Feld.Data.isEmpty());
}

// In a group member's record of an older document the metafile is a binary
// value; a value of another type is skipped whole so the next value is
// read in step.
TEST_F(TGrafikFixture, GroupMemberMetafileOfAnotherTypeIsSkipped)
{
    SetLoadedVersions(13, 16);
    const struct
    {
        bool Binary;
        QByteArray Expected;
    } Cases[] = {{true, Wmf}, {false, QByteArray()}};
    for (const auto& C : Cases) {
        QByteArray Bytes = WriteTyped([&](TWriter& W) {
            WriteOldGrafik(W, true, QStringLiteral("x.wmf"), QString());
            if (C.Binary)
                W.WriteBinaryValue([&](QIODevice& S) { S.write(Wmf); });
            else
                W.WriteString(QStringLiteral("keine Grafik"));
            W.WriteInteger(4711);
        });
        QBuffer Buffer(&Bytes);
        Buffer.open(QIODevice::ReadOnly);
        TReader R(Buffer);
        auto Feld = CreateFeldByTag(R.ReadInteger(), nullptr);
        Feld->ReadMemberFrom(R);
        EXPECT_EQ(static_cast<TFeldGrafik*>(Feld.get())->Data, C.Expected);
        EXPECT_EQ(R.ReadInteger(), 4711);
    }
}

// A fitted metafile keeps its aspect centred in the field; a stretched one
// fills it. The metafile's blue rectangle lies in its upper left part.
TEST_F(TGrafikFixture, DrawsFittedOrStretchedIntoTheField)
{
    auto IsBlue = [](QColor C) { return C.blue() > 150 && C.red() < 90 && C.green() < 110; };
    auto Fitted = Make(Emf, false);
    const QImage A = Render(*Fitted);
    // The field is 600 x 300 at (100, 100); the picture (about 1.37 : 1)
    // is 411 wide, centred: it starts near x = 195.
    EXPECT_FALSE(IsBlue(A.pixelColor(130, 140)));
    EXPECT_TRUE(IsBlue(A.pixelColor(230, 140)));
    auto Stretched = Make(Emf, true);
    const QImage B = Render(*Stretched);
    EXPECT_TRUE(IsBlue(B.pixelColor(130, 140)));
    // Without a metafile only the area is drawn.
    auto Empty = Make(QByteArray(), false);
    const QImage C = Render(*Empty);
    EXPECT_EQ(C.pixel(400, 250), qRgb(255, 255, 255));
}

// Loading a file: from the graphics folder the folder is kept empty, so the
// document finds it after the data root moves; ClearFileFolders keeps the
// name.
TEST_F(TGrafikFixture, FileFromTheGraphicsFolderKeepsAnEmptyFolder)
{
    const QString Path = Put(QStringLiteral("Grafik/logo.wmf"), Wmf);
    TFeldGrafik Feld(Path, 100, 100, nullptr, &Area);
    EXPECT_FALSE(Feld.IsNew);
    EXPECT_TRUE(Feld.HasGrafik());
    EXPECT_TRUE(Feld.Folder.isEmpty());
    EXPECT_EQ(Feld.FileName, QStringLiteral("logo.wmf"));
    Feld.SetGrafikDatei(Put(QStringLiteral("Privat/b.emf"), Emf));
    EXPECT_EQ(Feld.Data, Emf);
    EXPECT_FALSE(Feld.Folder.isEmpty());
    Feld.ClearFileFolders();
    EXPECT_TRUE(Feld.Folder.isEmpty());
    EXPECT_EQ(Feld.FileName, QStringLiteral("b.emf"));
    // A file that is no metafile leaves the graphic as it was.
    Feld.SetGrafikDatei(Put(QStringLiteral("Privat/c.emf"), "text"));
    EXPECT_EQ(Feld.Data, Emf);
}

// A repaint at the same zoom shows the picture the first paint played
// instead of playing the records again, pixel for pixel the same; the
// played picture looks as the metafile played on the page itself (edges
// may round a level apart). Documents get the vectors.
TEST_F(TGrafikFixture, ARepaintShowsThePictureThePaintPlayed)
{
    const struct
    {
        const char* Name;
        QByteArray Data;
        bool Stretch;
        float Angle;
    } Cases[] = {
        {"EMF eingepasst", Emf, false, 0},
        {"EMF gestreckt", Emf, true, 0},
        {"WMF eingepasst", Wmf, false, 0},
        {"EMF mit Verlauf", Fixture("libreoffice-gradclip.emf"), true, 0},
        {"EMF gedreht", Emf, false, 30},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        ASSERT_FALSE(C.Data.isEmpty());
        auto Feld = Make(C.Data, C.Stretch);
        Feld->AngleDeg = C.Angle;
        const QImage First = DrawnOn(*Feld, Qt::white);
        EXPECT_FALSE(Feld->DrewPlayedMetafile());
        const QImage Again = DrawnOn(*Feld, Qt::white);
        EXPECT_TRUE(Feld->DrewPlayedMetafile());
        EXPECT_EQ(Differ(First, Again, 0).Count, 0);

        QByteArray Svg;
        QBuffer Buffer(&Svg);
        Buffer.open(QIODevice::WriteOnly);
        QSvgGenerator Generator;
        Generator.setOutputDevice(&Buffer);
        Generator.setSize(QSize(800, 600));
        {
            TMyGraphics G(&Generator, false, false);
            Feld->Draw(G);
        }
        EXPECT_FALSE(Feld->DrewPlayedMetafile());
        EXPECT_TRUE(Svg.contains("<path"));
        EXPECT_FALSE(Svg.contains("<image"));

        if (C.Angle != 0)
            continue;
        // The same metafile played straight onto the page into the field.
        const TGPMetafile Meta(C.Data);
        const TGPRectF Into(100, 100, 600, 300);
        QImage Straight(800, 600, QImage::Format_ARGB32);
        Straight.fill(Qt::white);
        {
            TGPGraphics G(&Straight);
            G.SetPageUnit(TGPUnit::Pixel);
            G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            G.DrawImage(Meta, C.Stretch ? Into : FitPictureProportional(Meta.GetBounds(), Into));
        }
        const TDiff D = Differ(First, Straight, 2);
        EXPECT_LE(D.Count, 50) << "largest difference " << D.Most;
    }
}

// Another zoom, other bytes or the other way of fitting play the metafile
// anew; a view scrolled by whole pixels shows the played picture moved.
TEST_F(TGrafikFixture, ThePlayedPictureFollowsZoomBytesAndScrolling)
{
    auto Feld = Make(Emf, false);
    const QImage First = DrawnOn(*Feld, Qt::white);
    EXPECT_FALSE(Feld->DrewPlayedMetafile());

    const QImage Scrolled = DrawnOn(*Feld, Qt::white, 1, -40, 25);
    EXPECT_TRUE(Feld->DrewPlayedMetafile());
    EXPECT_EQ(Differ(First.copy(100, 100, 600, 300), Scrolled.copy(60, 125, 600, 300), 0).Count, 0);

    const QImage Zoomed = DrawnOn(*Feld, Qt::white, 0.5f);
    EXPECT_FALSE(Feld->DrewPlayedMetafile());
    EXPECT_GT(Differ(First, Zoomed, 24).Count, 1000);
    DrawnOn(*Feld, Qt::white, 0.5f);
    EXPECT_TRUE(Feld->DrewPlayedMetafile());

    // Half a pixel is no whole pixel: played for that place anew.
    DrawnOn(*Feld, Qt::white, 0.5f, 0.5f, 0);
    EXPECT_FALSE(Feld->DrewPlayedMetafile());

    Feld->Stretch = true;
    const QImage Stretched = DrawnOn(*Feld, Qt::white);
    EXPECT_FALSE(Feld->DrewPlayedMetafile());
    EXPECT_GT(Differ(First, Stretched, 24).Count, 1000);

    Feld->Data = Wmf;
    const QImage Other = DrawnOn(*Feld, Qt::white);
    EXPECT_FALSE(Feld->DrewPlayedMetafile());
    EXPECT_GT(Differ(Stretched, Other, 24).Count, 1000);
    EXPECT_EQ(Differ(Other, DrawnOn(*Feld, Qt::white), 0).Count, 0);
    EXPECT_TRUE(Feld->DrewPlayedMetafile());
}

// A picture played into the memory another field's picture left behind
// (one of the same size, given up when its field went or played anew)
// shows nothing of that picture: the same as a picture of its own.
TEST_F(TGrafikFixture, APicturePlayedIntoMemoryGivenUpShowsNothingOfTheOldOne)
{
    const QImage Own = DrawnOn(*Make(Wmf, true), Qt::white);
    for (const bool FieldGoes : {true, false}) {
        SCOPED_TRACE(FieldGoes ? "das alte Feld geht" : "das alte Feld wird neu gespielt");
        auto Old = Make(Fixture("libreoffice-gradclip.emf"), true);
        DrawnOn(*Old, Qt::white);
        auto Feld = Make(Wmf, true);
        if (FieldGoes) {
            Old.reset();
        } else {
            Old->Data = Emf;
            DrawnOn(*Old, Qt::white, 0.5f);
        }
        EXPECT_EQ(Differ(Own, DrawnOn(*Feld, Qt::white), 0).Count, 0);
        EXPECT_FALSE(Feld->DrewPlayedMetafile());
        EXPECT_EQ(Differ(Own, DrawnOn(*Feld, Qt::white), 0).Count, 0);
        EXPECT_TRUE(Feld->DrewPlayedMetafile());
    }
}

// A metafile that combines a bitmap with what lies under it (here a red
// one by AND over a blue page, which leaves black) is played on the page
// on every paint: a picture of it on its own would show the bitmap red.
TEST_F(TGrafikFixture, AMetafileCombinedWithThePageIsPlayedOnIt)
{
    const struct
    {
        const char* Name;
        quint32 Rop;
        bool OnBackground;
        QRgb Shows;
    } Cases[] = {
        {"SRCCOPY", 0x00CC0020, false, qRgb(255, 0, 0)},
        {"SRCAND", 0x008800C6, true, qRgb(0, 0, 0)},
        {"SRCPAINT", 0x00EE0086, true, qRgb(255, 0, 255)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const QByteArray Data = BitmapEmf(C.Rop);
        const TGPMetafile Meta(Data);
        ASSERT_EQ(Meta.GetLastStatus(), TGPStatus::Ok);
        QImage Image(100, 100, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::blue);
        {
            QPainter P(&Image);
            Meta.Play(P, QRectF(0, 0, 100, 100));
        }
        EXPECT_EQ(Meta.PlayedOnBackground(), C.OnBackground);
        EXPECT_EQ(Image.pixel(50, 50), C.Shows);

        auto Feld = Make(Data, true);
        for (int Paint = 0; Paint < 2; ++Paint) {
            const QImage Page = DrawnOn(*Feld, Qt::blue);
            EXPECT_EQ(Feld->DrewPlayedMetafile(), Paint == 1 && !C.OnBackground);
            EXPECT_EQ(Page.pixel(400, 250), C.Shows);
        }
    }
}

// A metafile whose records reach far beyond any page (every record that
// fills or strokes, in EMF and WMF, with coordinates and sizes near the
// limits of their fields) draws its near part in the field and nothing
// elsewhere: on screen at 100 %, at 300 dpi, and as vectors into a PDF,
// which stays small.
TEST_F(TGrafikFixture, RecordsReachingFarBeyondThePageDrawTheirNearPart)
{
    const bool Raster = QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-v")}) == 0;
    for (const FarMetafiles::TCase& C : FarMetafiles::Cases()) {
        SCOPED_TRACE(C.Name);
        auto Feld = Make(C.Bytes, true);
        // The field's 600 x 300 units hold the 400 x 300 pixels of the
        // drawing.
        const auto At = [](QPoint P, float Zoom) {
            return QPoint(int((100 + (P.x() + 0.5) * 1.5) * Zoom), int((100 + P.y() + 0.5) * Zoom));
        };
        for (const float Zoom : {96.0f / 254, 300.0f / 254}) {
            SCOPED_TRACE(Zoom);
            const QImage Page = DrawnOn(*Feld, Qt::white, Zoom);
            EXPECT_LT(ColorDistance(Page.pixel(At(C.Inside, Zoom)), C.Colour.rgba()), 40);
            if (C.Outside.x() >= 0) {
                EXPECT_LT(ColorDistance(Page.pixel(At(C.Outside, Zoom)), 0xFFFFFFFFu), 40);
            }
            // Nothing beyond the field.
            EXPECT_EQ(Page.pixel(At(QPoint(0, 305), Zoom)), 0xFFFFFFFFu);
        }
        QTemporaryDir Out;
        const QString Pdf = Out.filePath(QStringLiteral("fern.pdf"));
        DrawnIntoPdf(*Feld, Pdf, QSizeF(80, 60));
        EXPECT_LT(QFileInfo(Pdf).size(), 200 * 1024);
        if (!Raster)
            continue;
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"),
                                                       QStringLiteral("-png"), QStringLiteral("-singlefile"), Pdf,
                                                       Out.filePath(QStringLiteral("seite"))});
        const QImage Printed(Out.filePath(QStringLiteral("seite.png")));
        ASSERT_FALSE(Printed.isNull());
        EXPECT_LT(ColorDistance(Printed.pixel(At(C.Inside, 1)), C.Colour.rgba()), 40);
        if (C.Outside.x() >= 0) {
            EXPECT_LT(ColorDistance(Printed.pixel(At(C.Outside, 1)), 0xFFFFFFFFu), 40);
        }
    }
}

// A metafile whose drawing reaches beyond its frame (LibreOffice's yellow
// triangle pokes out on the right), stretched over a turned field in the
// page units of the page view at 300 dpi: the picture played once (on an
// image, as the page view shows it) and played on the device (any other
// surface, as on a printer) are cut at the same place.
TEST_F(TGrafikFixture, ATurnedPictureIsCutAtTheSamePlaceOnEverySurface)
{
    const double Zoom = 300 / 254.0;
    const auto InkBox = [](const QImage& Image) {
        QRect Box;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X) {
                const QRgb P = Image.pixel(X, Y);
                if (std::min({qRed(P), qGreen(P), qBlue(P)}) < 224)
                    Box |= QRect(X, Y, 1, 1);
            }
        return Box;
    };
    for (const float Angle : {45.0f, 17.0f, 200.0f, 90.0f}) {
        SCOPED_TRACE(testing::Message() << Angle << " degrees");
        TFeldGrafik Feld(&Area, nullptr, 0, 0);
        Feld.Data = Emf;
        Feld.Stretch = true;
        PlaceFeld(Feld, 300, 300, 320, 220);
        Feld.SetAngle(Angle);
        QImage Played(int(900 * Zoom), int(900 * Zoom), QImage::Format_ARGB32);
        Played.fill(Qt::white);
        QPixmap OnDevice(Played.size());
        OnDevice.fill(Qt::white);
        for (QPaintDevice* Device : {static_cast<QPaintDevice*>(&Played), static_cast<QPaintDevice*>(&OnDevice)}) {
            QPainter Painter(Device);
            Painter.scale(Zoom, Zoom);
            TMyGraphics G(&Painter, false, false);
            Feld.Draw(G);
        }
        const QRect A = InkBox(Played), B = InkBox(OnDevice.toImage());
        ASSERT_GT(A.width(), 200);
        EXPECT_LE(std::abs(A.left() - B.left()), 1);
        EXPECT_LE(std::abs(A.top() - B.top()), 1);
        EXPECT_LE(std::abs(A.right() - B.right()), 1);
        EXPECT_LE(std::abs(A.bottom() - B.bottom()), 1);
    }
}

// A large metafile (100,000 records, some 4 MB) drawn for the page view is
// played on a worker: the paint returns at once with its place lightly
// filled while the interface serves its events, the view is told when the
// picture is ready, and the next paint shows it, pixel for pixel as the
// metafile played at once. A metafile let go meanwhile stops its player.
TEST_F(TGrafikFixture, ALargeMetafileIsPlayedOnAWorkerForThePageView)
{
    auto Feld = Make(LargeMetafile::Emf(100000), true);
    const QImage AtOnce = DrawnOn(*Feld, Qt::white);
    EXPECT_FALSE(Feld->WaitedForPlayedMetafile());

    auto Again = Make(Feld->Data, true);
    int Ready = 0;
    QImage Waiting;
    {
        const TDeferLargePictures Defer(this, [&Ready] { ++Ready; });
        Waiting = DrawnOn(*Again, Qt::white);
    }
    EXPECT_TRUE(Again->WaitedForPlayedMetafile());
    // Nothing of the drawing yet, its place lightly filled.
    int Inked = 0;
    for (int Y = 100; Y < 400; Y += 4)
        for (int X = 100; X < 700; X += 4)
            Inked += QColor(Waiting.pixel(X, Y)).lightness() < 200;
    EXPECT_EQ(Inked, 0);
    EXPECT_LT(QColor(Waiting.pixel(400, 250)).lightness(), 255);
    QElapsedTimer Wait;
    Wait.start();
    while (Ready == 0 && Wait.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(Ready, 1);
    QImage Shown;
    {
        const TDeferLargePictures Defer(this, [&Ready] { ++Ready; });
        Shown = DrawnOn(*Again, Qt::white);
    }
    EXPECT_TRUE(Again->DrewPlayedMetafile());
    EXPECT_EQ(Differ(AtOnce, Shown, 0).Count, 0);

    // A field let go while its player runs: the player stops, nothing is
    // told.
    auto Gone = Make(LargeMetafile::Emf(400000), true);
    {
        const TDeferLargePictures Defer(this, [&Ready] { ++Ready; });
        DrawnOn(*Gone, Qt::white);
    }
    Gone.reset();
    QElapsedTimer Clock;
    Clock.start();
    PictureWorkers()->waitForDone(60000);
    std::printf("the player of a metafile let go ended after %lld ms\n", static_cast<long long>(Clock.elapsed()));
    QCoreApplication::processEvents();
    EXPECT_EQ(Ready, 1);
}

// A metafile played within a job asked to stop plays no further than the
// records it has come to: of 50,000 records, no more ink than the first
// 1,100 give.
TEST_F(TGrafikFixture, APlayerAskedToStopEndsAtItsNextRecords)
{
    const auto Ink = [](int Records, bool Stopped) {
        const TGPMetafile Meta(LargeMetafile::Emf(Records));
        QImage Image(500, 500, QImage::Format_ARGB32);
        Image.fill(Qt::white);
        std::atomic<bool> Stop{Stopped};
        const TWorkScope Scope(Stop);
        QPainter P(&Image);
        Meta.Play(P, QRectF(0, 0, 500, 500));
        P.end();
        int Count = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                Count += Image.pixel(X, Y) != qRgb(255, 255, 255);
        return Count;
    };
    const int Whole = Ink(50000, false);
    const int Stopped = Ink(50000, true);
    const int First = Ink(1100, false);
    EXPECT_GT(Whole, 2 * First);
    EXPECT_LE(Stopped, First);
}
