// The object field: a stored object made with a compound-file writer
// (libgsf) shows the picture its server cached and its type name; the
// document keeps the object's bytes exactly; without a picture the note is
// drawn; and nothing is ever started for an object.
#include "DocumentTestSupport.h"

#include "common/OleTestSupport.h"
#include "common/PixelSupport.h"
#include "common/RunLengthDib.h"
#include "common/TestSupport.h"
#include "document/FeldFactory.h"
#include "document/TFeldObjekt.h"
#include "document/TLayoutDocument.h"
#include "platform/ole/TOleObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using OleTest::CompoundFile;

// The processes this process started (children of all its threads).
QStringList ChildProcesses()
{
    QStringList Children;
    const QDir Tasks(QStringLiteral("/proc/self/task"));
    for (const QString& Task : Tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile F(Tasks.filePath(Task + QStringLiteral("/children")));
        if (F.open(QIODevice::ReadOnly))
            Children += QString::fromLatin1(F.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return Children;
}

struct TObjektFixture : ::testing::Test
{
    TTestBereich Area{0, 0, QRectF(0, 0, 1000, 800)};
    TFeldCreator Previous = RegisterFeldKind(ftObjekt, nullptr);

    TObjektFixture() { RegisterObjektFeld(); }
    ~TObjektFixture() override { RegisterFeldKind(ftObjekt, Previous); }

    std::unique_ptr<TFeldObjekt> Make(const QByteArray& Compound)
    {
        auto F = std::make_unique<TFeldObjekt>(&Area, nullptr, 100, 100);
        F->Storage = TOleStorage{1, Compound};
        PlaceFeld(*F, 100, 100, 800, 600);
        return F;
    }
    QImage Render(TFeldBasis& Feld) const
    {
        // one pixel per 0.1 mm at zoom 1, where the note is 10 points
        return DrawnAtTenthMm(Feld, 1000, 800, 1.0f);
    }
};

int DarkPixels(const QImage& Image, const QRect& R)
{
    int N = 0;
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            N += qGray(Image.pixel(X, Y)) < 128;
    return N;
}

} // namespace

// The cached picture is drawn where the field lies, its type is named, and
// no process is started, whatever class the object names.
TEST_F(TObjektFixture, StoredObjectShowsItsPresentationAndStartsNothing)
{
    const QStringList Before = ChildProcesses();
    auto Feld = Make(CompoundFile(true));
    const TOleObject* Object = Feld->Object();
    ASSERT_NE(Object, nullptr);
    EXPECT_TRUE(Object->IsCompoundFile());
    EXPECT_EQ(Object->TypeName(), QStringLiteral("Testobjekt (startet /bin/sh)"));
    // A CompObj without program identifier names none; the root's class
    // identifier is read all the same.
    EXPECT_TRUE(Object->ProgId().isEmpty());
    EXPECT_EQ(Object->ClassId(), QStringLiteral("{00020906-0000-0000-C000-000000000046}"));
    // After the user type and a named clipboard format: the program
    // identifier.
    const TOleObject Word(CompoundFile(false, "Word.Document.8"));
    EXPECT_EQ(Word.TypeName(), QStringLiteral("Testobjekt (startet /bin/sh)"));
    EXPECT_EQ(Word.ProgId(), QStringLiteral("Word.Document.8"));
    ASSERT_NE(Object->Presentation(), nullptr);
    EXPECT_DOUBLE_EQ(Object->ExtentHimetric().width(), 8000);
    const QImage Image = Render(*Feld);
    // 80 x 60 mm fill the 80 x 60 mm field: the blue rectangle of the
    // drawing lies in its upper left part.
    const QColor Blue = Image.pixelColor(200, 200);
    EXPECT_GT(Blue.blue(), 150);
    EXPECT_LT(Blue.red(), 90);
    EXPECT_EQ(ChildProcesses(), Before);
}

// A compound file whose root entry has siblings is damaged (the root stands
// alone): it is refused as a whole, as no stored object, while the same file
// with a sound root is read.
TEST_F(TObjektFixture, ARootEntryWithSiblingsIsRefused)
{
    const QByteArray Sound = CompoundFile(true);
    ASSERT_TRUE(TOleObject(Sound).IsCompoundFile());
    const auto U32 = [](const QByteArray& B, qsizetype At) {
        return quint32(quint8(B[At])) | quint32(quint8(B[At + 1])) << 8 | quint32(quint8(B[At + 2])) << 16
            | quint32(quint8(B[At + 3])) << 24;
    };
    const int Shift = quint8(Sound[0x1E]) | quint8(Sound[0x1F]) << 8;
    const qsizetype Root = (qsizetype(U32(Sound, 0x30)) + 1) << Shift;
    ASSERT_LT(Root + 0x4C, Sound.size());
    ASSERT_EQ(U32(Sound, Root + 0x44), 0xFFFFFFFFu);
    for (const int Side : {0x44, 0x48}) {
        SCOPED_TRACE(Side);
        QByteArray Damaged = Sound;
        // the root's sibling: entry 1, the first stream
        Damaged[Root + Side] = 1;
        Damaged[Root + Side + 1] = Damaged[Root + Side + 2] = Damaged[Root + Side + 3] = 0;
        const TOleObject Object(Damaged);
        EXPECT_FALSE(Object.IsCompoundFile());
        EXPECT_EQ(Object.Presentation(), nullptr);
    }
}

// Without a presentation, with damaged bytes or without any object the note
// "Kein Objekt verfügbar!" stands in the middle of the field.
TEST_F(TObjektFixture, WithoutAPictureTheNoteIsDrawn)
{
    QByteArray Damaged = CompoundFile(true);
    Damaged.truncate(700);
    for (const QByteArray& Compound : {CompoundFile(false), Damaged, QByteArray("kein Verbunddokument"), QByteArray()}) {
        auto Feld = Make(Compound);
        const QImage Image = Render(*Feld);
        EXPECT_GT(DarkPixels(Image, QRect(350, 370, 300, 60)), 50);
        EXPECT_EQ(DarkPixels(Image, QRect(120, 120, 100, 100)), 0);
    }
}

// A document with an object field, top level and inside a group, writes the
// object's bytes back unchanged, and the field with an empty container
// writes none.
TEST_F(TObjektFixture, DocumentKeepsTheObjectByteForByte)
{
    QTemporaryDir Dir;
    const QByteArray Compound = CompoundFile(true);
    TLayoutDocument Doc;
    auto Feld = Make(Compound);
    Feld->Bereich = nullptr;
    Feld->Stretch = true;
    Doc.Felder(0).AddFeld(std::move(Feld));
    auto Empty = Make(QByteArray());
    Empty->Bereich = nullptr;
    Doc.Felder(0).AddFeld(std::move(Empty));
    Doc.Save(Dir.filePath(QStringLiteral("a")), false);

    TLayoutDocument Other;
    Other.Load(Dir.filePath(QStringLiteral("a.mvk")));
    ASSERT_EQ(Other.Felder(0).Count(), 2);
    auto* Read = dynamic_cast<TFeldObjekt*>(Other.Felder(0).Items(0));
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Storage.Data, Compound);
    EXPECT_TRUE(Read->Stretch);
    EXPECT_FALSE(static_cast<TFeldObjekt*>(Other.Felder(0).Items(1))->HasObject());
    Other.Save(Dir.filePath(QStringLiteral("b")), false);
    QFile A(Dir.filePath(QStringLiteral("a.mvk"))), B(Dir.filePath(QStringLiteral("b.mvk")));
    ASSERT_TRUE(A.open(QIODevice::ReadOnly) && B.open(QIODevice::ReadOnly));
    EXPECT_EQ(A.readAll(), B.readAll());
}

// A repaint at the same zoom shows the object's picture played by the
// first paint, pixel for pixel; another zoom or other bytes play it anew.
TEST_F(TObjektFixture, ARepaintShowsThePictureThePaintPlayed)
{
    auto Feld = Make(CompoundFile(true));
    const QImage First = Render(*Feld);
    EXPECT_FALSE(Feld->DrewPlayedPicture());
    EXPECT_EQ(Render(*Feld), First);
    EXPECT_TRUE(Feld->DrewPlayedPicture());
    QImage Half(500, 400, QImage::Format_ARGB32);
    {
        TMyGraphics G(&Half, true, false);
        G.SetDeviceResolution(254, 254);
        G.Scale = 1.0f;
        G.SetPageScale(0.1f);
        G.ScaleTransform(0.5f, 0.5f);
        Feld->Draw(G);
    }
    EXPECT_FALSE(Feld->DrewPlayedPicture());
    EXPECT_GT(Half.pixelColor(100, 100).blue(), 150);
    Feld->Storage.Data = CompoundFile(true, "Word.Document.8");
    Feld->ClearPicture();
    EXPECT_EQ(Render(*Feld), First);
    EXPECT_FALSE(Feld->DrewPlayedPicture());
}

// An object whose server cached its picture as a run-length compressed
// bitmap shows that picture: blue, green and red bands from the top.
TEST_F(TObjektFixture, ARunLengthCompressedPictureShows)
{
    const QByteArray Runs = QByteArray::fromHex("0401" "0000" "0402" "0000" "0403" "0001");
    auto Feld = Make(CompoundFile(true, QByteArray(), QByteArray("Bild"), RunLengthDib(8, 4, 3, Runs)));
    ASSERT_NE(Feld->Object(), nullptr);
    ASSERT_NE(Feld->Object()->Presentation(), nullptr);
    const QImage Image = Render(*Feld);
    EXPECT_LT(ColorDistance(Image.pixel(500, 200), 0xFF0000FFu), 40);
    EXPECT_LT(ColorDistance(Image.pixel(500, 400), 0xFF00FF00u), 40);
    EXPECT_LT(ColorDistance(Image.pixel(500, 600), 0xFFFF0000u), 40);
}
