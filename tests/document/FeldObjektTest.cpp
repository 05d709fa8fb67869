// The object field: a stored object made with a compound-file writer
// (libgsf) shows the picture its server cached and its type name; the
// document keeps the object's bytes exactly; without a picture the note is
// drawn; and nothing is ever started for an object.
#include "DocumentTestSupport.h"

#include "common/TestSupport.h"
#include "document/FeldFactory.h"
#include "document/TFeldObjekt.h"
#include "document/TLayoutDocument.h"
#include "platform/ole/TOleObject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

namespace {

QByteArray Fixture(const char* Name)
{
    QFile F(testDataPath(QStringLiteral("metafiles/") + QLatin1String(Name)));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

void PutU32(QByteArray& B, quint32 V)
{
    for (int I = 0; I < 4; ++I)
        B.append(char((V >> (8 * I)) & 0xFF));
}

// A compound file as an OLE container stores an object: "\1CompObj" with
// the user type and a class that names a program, "\2OlePres000" with a
// metafile picture (CF_METAFILEPICT: a WMF without placeable header) of
// 80 x 60 mm.
QByteArray CompoundFile(bool WithPresentation)
{
    gsf_init();
    GsfOutput* Memory = gsf_output_memory_new();
    GsfOutfile* Ole = gsf_outfile_msole_new(Memory);
    auto Put = [&](const char* Name, const QByteArray& Bytes) {
        GsfOutput* Child = gsf_outfile_new_child(Ole, Name, FALSE);
        gsf_output_write(Child, size_t(Bytes.size()), reinterpret_cast<const guint8*>(Bytes.constData()));
        gsf_output_close(Child);
        g_object_unref(Child);
    };
    QByteArray CompObj(28, '\0');
    const QByteArray Type("Testobjekt (startet /bin/sh)");
    PutU32(CompObj, quint32(Type.size() + 1));
    CompObj += Type + '\0';
    Put("\x01" "CompObj", CompObj);
    if (WithPresentation) {
        const QByteArray Wmf = Fixture("inkscape-shapes.wmf").mid(22);
        QByteArray Pres;
        PutU32(Pres, 0xFFFFFFFFu);
        PutU32(Pres, 3);  // CF_METAFILEPICT
        PutU32(Pres, 4);  // no target device
        PutU32(Pres, 1);  // content aspect
        PutU32(Pres, 0xFFFFFFFFu);
        PutU32(Pres, 0);
        PutU32(Pres, 0);
        PutU32(Pres, 8000); // 80 mm
        PutU32(Pres, 6000); // 60 mm
        PutU32(Pres, quint32(Wmf.size()));
        Pres += Wmf;
        Put("\x02" "OlePres000", Pres);
    }
    Put("Contents", QByteArray("the server's own data"));
    gsf_output_close(GSF_OUTPUT(Ole));
    g_object_unref(Ole);
    const QByteArray Bytes(reinterpret_cast<const char*>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(Memory))),
                           qsizetype(gsf_output_size(Memory)));
    gsf_output_close(Memory);
    g_object_unref(Memory);
    return Bytes;
}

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
        F->PosX = 100;
        F->PosY = 100;
        F->Width = 800;
        F->Height = 600;
        F->Storage = TOleStorage{1, Compound};
        F->UpdateGeometry();
        return F;
    }
    QImage Render(TFeldBasis& Feld) const
    {
        QImage Image(1000, 800, QImage::Format_ARGB32);
        Image.fill(Qt::white);
        {
            // one pixel per 0.1 mm at zoom 1, where the note is 10 points
            TMyGraphics G(&Image, false, false);
            G.SetDeviceResolution(254, 254);
            G.Scale = 1.0f;
            G.SetPageScale(0.1f);
            Feld.Draw(G);
        }
        return Image;
    }
};

int Dark(const QImage& Image, const QRect& R)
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

// Without a presentation, with damaged bytes or without any object the note
// "Kein Objekt verfügbar!" stands in the middle of the field.
TEST_F(TObjektFixture, WithoutAPictureTheNoteIsDrawn)
{
    QByteArray Damaged = CompoundFile(true);
    Damaged.truncate(700);
    for (const QByteArray& Compound : {CompoundFile(false), Damaged, QByteArray("kein Verbunddokument"), QByteArray()}) {
        auto Feld = Make(Compound);
        const QImage Image = Render(*Feld);
        EXPECT_GT(Dark(Image, QRect(350, 370, 300, 60)), 50);
        EXPECT_EQ(Dark(Image, QRect(120, 120, 100, 100)), 0);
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
