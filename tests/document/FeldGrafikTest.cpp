// The graphic field: its record in the current form and the forms of older
// documents (appendix, group member), the files that older documents name,
// and its metafile drawn fitted or stretched where the layout puts it.
#include "DocumentTestSupport.h"

#include "common/TestSupport.h"
#include "document/FeldFactory.h"
#include "document/TFeldGrafik.h"
#include "document/TFelder.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/services/ShellServices.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
