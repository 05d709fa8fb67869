// The layout document file: its exact empty form, round trips with fields,
// sections and object storages, older formats, refused and damaged files,
// and saving through the temporary file with the backup.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "foundation/runtime/Basics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/TLongOperation.h"
#include "document/TFeldBild.h"
#include "pictures/OffThread.h"
#include "pictures/TBild.h"
#include "pictures/TMemImages.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <numbers>
#include <QTimer>

#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class LayoutDocumentTest : public TDocumentFolderTest
{
protected:
    void TearDown() override { SetLoadedVersions(LayoutFormatVersion, ContentVersion); }

    TTestFeld* Add(TLayoutDocument& doc, int kind, int area, float x, float y, int extra)
    {
        auto f = std::make_unique<TTestFeld>(kinds.Area(kind, area), nullptr, x, y);
        f->Width = 200;
        f->Height = 100;
        f->Extra = extra;
        f->UpdateGeometry();
        return static_cast<TTestFeld*>(doc.Felder(kind).AddFeld(std::move(f)));
    }

    TTestObjektFeld* AddObject(TLayoutDocument& doc, int kind, const QByteArray& data)
    {
        auto f = std::make_unique<TTestObjektFeld>(kinds.Area(kind, 0), nullptr, 300, 300);
        f->Storage.Data = data;
        f->Storage.DrawAspect = 1;
        return static_cast<TTestObjektFeld*>(doc.Felder(kind).AddFeld(std::move(f)));
    }

    // A document with fields on several sheets and two object storages.
    void Fill(TLayoutDocument& doc)
    {
        Add(doc, 0, 0, 300, 400, 10);
        Add(doc, 1, 1, 1500, 400, 11);
        AddObject(doc, 1, QByteArray(300, 'O'));
        Add(doc, 6, 0, 200, 300, 16);
        AddObject(doc, 6, QByteArray("\xD0\xCF\x11\xE0 storage", 13));
        AddObject(doc, 6, QByteArray()); // an empty container writes no entry
    }

    // The files of the test folder beside the base name's own document and
    // backup: what a save left behind.
    QStringList LeftBeside(const QString& base) const
    {
        QStringList left = QDir(QFileInfo(base).absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        left.removeAll(QFileInfo(base).fileName() + QStringLiteral(".mvk"));
        left.removeAll(QFileInfo(base).fileName() + QStringLiteral(".mvbak"));
        return left;
    }

    static std::vector<int> Extras(const TLayoutDocument& doc)
    {
        std::vector<int> v;
        for (int k = 0; k < SheetKindCount; ++k)
            for (int i = 0; i < doc.Felder(k).Count(); ++i)
                v.push_back(k * 1000 + static_cast<TTestFeld*>(doc.Felder(k).Items(i))->Extra);
        return v;
    }

    static QByteArray Empty(int format, int content)
    {
        return WriteTyped([&](TWriter& w) {
            w.WriteString(QStringLiteral("@@MVL-MVK@@"));
            w.WriteInteger(format);
            if (format >= 13)
                w.WriteInteger(content);
            if (format >= 13) {
                w.WriteBoolean(false);
                w.WriteBoolean(false);
                if (content > 24)
                    w.WriteBoolean(false);
                if (content > 20)
                    w.WriteBoolean(false);
            }
        }) + LayoutRecord(format, content);
    }

    TTestKinds kinds;
};

// A pool section that stages what it reads and counts commits.
class TPoolSection : public TDocumentSection
{
public:
    void WriteTo(TWriter& w) override
    {
        for (const QString& e : Entries) {
            w.WriteBoolean(true);
            w.WriteString(e);
        }
        w.WriteBoolean(false);
        if (FailAfterWriting)
            throw EWriteError();
    }
    void ReadFrom(TReader& r) override
    {
        Staged.clear();
        while (r.ReadBoolean())
            Staged.push_back(r.ReadString());
    }
    void Commit() override { Entries = Staged; }
    void Discard() override { Staged.clear(); ++Discards; }

    QStringList Entries, Staged;
    int Discards = 0;
    bool FailAfterWriting = false;
};

} // namespace

TEST_F(LayoutDocumentTest, EmptyDocumentIsWrittenExactly)
{
    TLayoutDocument doc;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    doc.WriteDocument(buf);
    // Magic, format 13, content version 27, no preview, empty texture,
    // structure and picture pools, the layout sheet, seven empty field
    // lists, no appendix.
    const QByteArray expected = QByteArray("\x06\x0B@@MVL-MVK@@", 13) + QByteArray("\x02\x0D\x02\x1B", 4)
        + QByteArray("\x08\x08\x08\x08", 4) + LayoutRecordFor(27) + QByteArray("\x02\x00", 2).repeated(7);
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
}

TEST_F(LayoutDocumentTest, DocumentRoundTripsWithSectionsAndObjectStorages)
{
    TLayoutDocument doc;
    TPoolSection textures, pictures;
    textures.Entries = {QStringLiteral("Holz"), QStringLiteral("Marmor ä")};
    pictures.Entries = {QStringLiteral("bild-1")};
    doc.Sections.Textures = &textures;
    doc.Sections.Pictures = &pictures;
    Fill(doc);
    doc.Save(Path(QStringLiteral("Hülle")), false);
    const QByteArray saved = ReadAll(Path(QStringLiteral("Hülle.mvk")));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(doc.DocumentName, QStringLiteral("Hülle"));

    TLayoutDocument other;
    TPoolSection textures2, pictures2;
    other.Sections.Textures = &textures2;
    other.Sections.Pictures = &pictures2;
    other.Modified = true;
    other.Load(Path(QStringLiteral("Hülle.mvk")));
    EXPECT_EQ(Extras(other), Extras(doc));
    EXPECT_EQ(textures2.Entries, textures.Entries);
    EXPECT_EQ(pictures2.Entries, pictures.Entries);
    EXPECT_EQ(other.DocumentName, QStringLiteral("Hülle"));
    EXPECT_EQ(other.BasePath, Path(QStringLiteral("Hülle")));
    EXPECT_FALSE(other.Modified);
    auto* obj = static_cast<TTestObjektFeld*>(other.Felder(6).Items(1));
    EXPECT_EQ(obj->Storage.Data, QByteArray("\xD0\xCF\x11\xE0 storage", 13));
    EXPECT_EQ(static_cast<TTestObjektFeld*>(other.Felder(6).Items(2))->Storage.Data, QByteArray());
    EXPECT_EQ(static_cast<TTestObjektFeld*>(other.Felder(1).Items(1))->Storage.Data, QByteArray(300, 'O'));
    // The appendix ends the file: the last storage's bytes are its end.
    EXPECT_TRUE(saved.endsWith(QByteArray("\xD0\xCF\x11\xE0 storage", 13)));
    EXPECT_EQ(saved.count("BDOC"), 2);

    // Saving what was read gives the same file.
    other.Save(Path(QStringLiteral("Kopie")), false);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("Kopie.mvk"))), saved);
}

TEST_F(LayoutDocumentTest, OlderFormatsLoad)
{
    struct Case
    {
        int format, content;
        int lists;
    };
    // Format 12: no pools and six lists; content version 20: no picture
    // pool; 24: no structure pool.
    for (const Case c : {Case{12, 12, 6}, Case{13, 20, 7}, Case{13, 24, 7}, Case{13, 25, 7}}) {
        SCOPED_TRACE(c.content);
        QByteArray bytes = Empty(c.format, c.content);
        for (int k = 0; k < c.lists; ++k)
            bytes += WriteTyped([&](TWriter& w) { w.WriteInteger(0); });
        TLayoutDocument doc;
        Add(doc, 6, 0, 300, 300, 1); // the printable-disc list is emptied by format 12
        WriteFile(Path(QStringLiteral("alt.mvk")), bytes);
        doc.Load(Path(QStringLiteral("alt.mvk")));
        for (int k = 0; k < SheetKindCount; ++k)
            EXPECT_EQ(doc.Felder(k).Count(), 0);
        EXPECT_EQ(LoadedFormatVersion, c.format);
        EXPECT_EQ(LoadedContentVersion, c.content);
    }
}

// A graphic field stand-in of old documents: its record says whether its
// metafile is embedded; the metafile follows in the appendix as "EMF", a
// length byte and the bytes.
class TOldGrafikFeld : public TTestFeld
{
public:
    TOldGrafikFeld(TFeldBereich* bereich, TPreview* view, float x, float y)
        : TTestFeld(bereich, view, x, y, ftGrafik)
    {
    }
    void ReadFrom(TReader& reader) override
    {
        TTestFeld::ReadFrom(reader);
        Embedded = reader.ReadBoolean();
    }
    void ReadAppendix(QIODevice& stream) override
    {
        if (!Embedded)
            return;
        const QByteArray head = stream.read(4);
        if (head.size() != 4 || !head.startsWith("EMF"))
            throw EReadError();
        Metafile = stream.read(quint8(head[3]));
    }
    bool Embedded = false;
    QByteArray Metafile;
};

std::unique_ptr<TFeldBasis> CreateOldGrafikFeld(TFeldBereich* b, TPreview* v, float x, float y)
{
    return std::make_unique<TOldGrafikFeld>(b, v, x, y);
}

// A document of format 12: no content version and no pools, six field lists
// of old-form records naming their area by its number in the list being
// read, and the old appendix order: per list first the embedded metafiles of
// its graphic fields, then the storages of its object fields.
TEST_F(LayoutDocumentTest, FormatTwelveDocumentWithFieldRecordsAndTheOldAppendix)
{
    struct TKindScope
    {
        TFeldCreator Old = RegisterFeldKind(ftGrafik, CreateOldGrafikFeld);
        ~TKindScope() { RegisterFeldKind(ftGrafik, Old); }
    } grafikKind;
    // Old base record: area number, four Integer geometry values, the follow
    // flags, the anchors, the angle (content version above 7) and the turn
    // flag (above 8); then the test kinds' own values.
    auto record = [](TWriter& w, int kind, int area, int x, int y, int extra, double angle, bool flag) {
        w.WriteInteger(FeldTagOf(kind));
        w.WriteInteger(area);
        w.WriteInteger(x);
        w.WriteInteger(y);
        w.WriteInteger(200);
        w.WriteInteger(100);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(faRand);
        w.WriteInteger(faAbsolut);
        w.WriteFloat(angle);
        w.WriteBoolean(true);
        w.WriteInteger(extra);
        if (kind == ftGrafik || kind == ftObjekt)
            w.WriteBoolean(flag);
    };
    QByteArray bytes = WriteTyped([&](TWriter& w) {
        w.WriteString(QStringLiteral("@@MVL-MVK@@"));
        w.WriteInteger(12);
        w.Write(OldLayoutRecord({-1, -1, -1, -1, -1, -1}));
        // List 0: object (with storage), graphic (embedded), plain field.
        w.WriteInteger(3);
        record(w, ftObjekt, 1, 10, 20, 100, 0, true);
        record(w, ftGrafik, 2, 30, 40, 101, -std::numbers::pi / 2, true);
        record(w, ftFlaeche, 1, 50, 60, 102, 0, false);
        // List 1: graphic (not embedded), graphic (embedded), object (with storage).
        w.WriteInteger(3);
        record(w, ftGrafik, 1, 0, 0, 110, 0, false);
        record(w, ftGrafik, 1, 0, 0, 111, 0, true);
        record(w, ftObjekt, 2, 0, 0, 112, 0, true);
        for (int k = 2; k < 6; ++k)
            w.WriteInteger(0);
    });
    auto storage = [](const QByteArray& data) {
        QByteArray b;
        QBuffer buf(&b);
        buf.open(QIODevice::WriteOnly);
        WriteOleStorage(buf, TOleStorage{1, data});
        return b;
    };
    bytes += QByteArray("EMF\x03m-0", 7) + storage("ole-0") + QByteArray("EMF\x04m-11", 8) + storage("ole-1");

    TLayoutDocument doc;
    Add(doc, 6, 0, 300, 300, 1); // the printable-disc list is emptied
    WriteFile(Path(QStringLiteral("alt.pvl")), bytes);
    doc.Load(Path(QStringLiteral("alt.pvl")));

    EXPECT_EQ(LoadedFormatVersion, 12);
    EXPECT_EQ(LoadedContentVersion, 12);
    EXPECT_EQ(Extras(doc), (std::vector<int>{100, 101, 102, 1110, 1111, 1112}));
    EXPECT_EQ(doc.Felder(6).Count(), 0);
    // Areas by number in the list being read, in the layout just read (the
    // label page has a single area).
    EXPECT_EQ(doc.Felder(0).Items(0)->Bereich, doc.Layout().GetBereich(0, 0));
    EXPECT_EQ(doc.Felder(0).Items(1)->Bereich, nullptr);
    EXPECT_EQ(doc.Felder(1).Items(2)->Bereich, doc.Layout().GetBereich(1, 1));
    EXPECT_EQ(doc.Felder(0).Items(2)->RelHPos, faRand);
    EXPECT_FLOAT_EQ(doc.Felder(0).Items(2)->PosX, 50);
    EXPECT_NEAR(doc.Felder(0).Items(1)->GetAngle(), 90, 1e-4);
    // The appendix in the old order.
    EXPECT_EQ(static_cast<TOldGrafikFeld*>(doc.Felder(0).Items(1))->Metafile, QByteArray("m-0"));
    EXPECT_EQ(static_cast<TTestObjektFeld*>(doc.Felder(0).Items(0))->Storage.Data, QByteArray("ole-0"));
    EXPECT_TRUE(static_cast<TOldGrafikFeld*>(doc.Felder(1).Items(0))->Metafile.isEmpty());
    EXPECT_EQ(static_cast<TOldGrafikFeld*>(doc.Felder(1).Items(1))->Metafile, QByteArray("m-11"));
    EXPECT_EQ(static_cast<TTestObjektFeld*>(doc.Felder(1).Items(2))->Storage.Data, QByteArray("ole-1"));
    EXPECT_EQ(doc.DocumentName, QStringLiteral("alt"));
}

// The open document stays as it was when another file cannot be opened.
TEST_F(LayoutDocumentTest, RefusedFilesLeaveTheOpenDocumentUntouched)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString message;
    };
    const QString newer = MsgLayoutErrorText();
    QByteArray good = Empty(13, 27) + WriteTyped([](TWriter& w) {
                          for (int k = 0; k < 7; ++k)
                              w.WriteInteger(0);
                      });
    QByteArray unknownKind = Empty(13, 27) + WriteTyped([](TWriter& w) {
                                 w.WriteInteger(1);
                                 w.WriteInteger(0xFF0A);
                             });
    QByteArray wrongMagic = good;
    wrongMagic[3] = 'X';
    const std::vector<Case> cases = {
        {"newer content version", Empty(13, 28), newer},
        {"newer format", Empty(14, 27), newer},
        {"wrong magic", wrongMagic, MsgLayoutErrorText()},
        {"unknown field kind", unknownKind, MsgReadErrorText()},
        {"not even a string", QByteArray("\x02\x05", 2), MsgReadErrorText()},
        {"empty file", QByteArray(), MsgReadErrorText()},
    };

    TLayoutDocument doc;
    TPoolSection textures;
    textures.Entries = {QStringLiteral("alt")};
    doc.Sections.Textures = &textures;
    Fill(doc);
    doc.Save(Path(QStringLiteral("offen")), false);
    const QByteArray before = ReadAll(Path(QStringLiteral("offen.mvk")));
    doc.Modified = true;
    const std::vector<int> extras = Extras(doc);
    SetLoadedVersions(12, 12); // as left by the open document's own read

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path(QStringLiteral("fremd.mvk")), c.bytes);
        try {
            doc.Load(Path(QStringLiteral("fremd.mvk")));
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(Extras(doc), extras);
        EXPECT_EQ(textures.Entries, QStringList{QStringLiteral("alt")});
        EXPECT_EQ(doc.DocumentName, QStringLiteral("offen"));
        EXPECT_EQ(doc.BasePath, Path(QStringLiteral("offen")));
        EXPECT_TRUE(doc.Modified);
        EXPECT_EQ(LoadedFormatVersion, 12);
        EXPECT_EQ(LoadedContentVersion, 12);
    }
    EXPECT_GT(textures.Discards, 0);
    // A file that does not exist: the same.
    EXPECT_THROW(doc.Load(Path(QStringLiteral("fehlt.mvk"))), ELayoutReadError);
    EXPECT_EQ(Extras(doc), extras);

    // Saving afterwards writes the open document, not an empty one.
    doc.Save(doc.BasePath, false);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("offen.mvk"))), before);
}

TEST_F(LayoutDocumentTest, EveryTruncationIsAReadErrorAndLeavesTheOpenDocument)
{
    TLayoutDocument doc;
    TPoolSection textures;
    textures.Entries = {QStringLiteral("Holz"), QString(300, QLatin1Char('t'))};
    doc.Sections.Textures = &textures;
    Fill(doc);
    for (int i = 0; i < 30; ++i)
        Add(doc, i % 7, 0, 200 + i, 300, i);
    doc.Felder(2).Items(0)->SetAngle(30);
    doc.Save(Path(QStringLiteral("voll")), false);
    const QByteArray full = ReadAll(Path(QStringLiteral("voll.mvk")));
    ASSERT_GT(full.size(), 2000);

    // The open document has fields, pool entries and its own read versions.
    TLayoutDocument target;
    TPoolSection textures2;
    textures2.Entries = {QStringLiteral("offen")};
    target.Sections.Textures = &textures2;
    Add(target, 0, 0, 300, 300, 77);
    Add(target, 4, 1, 1500, 300, 78);
    const std::vector<int> extras = Extras(target);
    SetLoadedVersions(13, 26);

    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        QByteArray part = full.left(cut);
        QBuffer buf(&part);
        buf.open(QIODevice::ReadOnly);
        try {
            target.ReadDocument(buf);
            ADD_FAILURE() << "loaded at " << cut;
        } catch (const ELayoutReadError& e) {
            EXPECT_EQ(e.Message(), MsgReadErrorText());
        } catch (const ELayoutError& e) {
            // Cut inside the layout sheet: its reader reports the failure.
            EXPECT_EQ(e.Message(), MsgLayoutErrorText());
        }
        ASSERT_EQ(Extras(target), extras) << cut;
        ASSERT_EQ(textures2.Entries, QStringList{QStringLiteral("offen")}) << cut;
        ASSERT_EQ(LoadedContentVersion, 26) << cut;
    }
    // Through the file, cut in the field lists: the same, and the whole
    // file loads.
    WriteFile(Path(QStringLiteral("kurz.mvk")), full.left(full.size() - 400));
    EXPECT_THROW(target.Load(Path(QStringLiteral("kurz.mvk"))), ELayoutReadError);
    EXPECT_EQ(Extras(target), extras);
    target.Load(Path(QStringLiteral("voll.mvk")));
    EXPECT_EQ(Extras(target), Extras(doc));
}

TEST_F(LayoutDocumentTest, SavingTwiceWithBackupKeepsThePreviousVersion)
{
    TLayoutDocument doc;
    Add(doc, 0, 0, 300, 300, 1);
    const QString base = Path(QStringLiteral("Etikett"));
    doc.Save(base, true);
    const QByteArray first = ReadAll(base + QStringLiteral(".mvk"));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".mvbak"))); // nothing to keep yet

    Add(doc, 0, 0, 400, 300, 2);
    doc.Save(base, true);
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvbak")), first);
    EXPECT_NE(ReadAll(base + QStringLiteral(".mvk")), first);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".~mvk")));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".~mvbak")));
    EXPECT_EQ(LeftBeside(base), QStringList());

    // A save killed after its backup step leaves the backup as a second name
    // of the document; the next save still leaves no temporary name.
    const QByteArray second = ReadAll(base + QStringLiteral(".mvk"));
    QFile::remove(base + QStringLiteral(".mvbak"));
    ASSERT_EQ(::link(QFile::encodeName(base + QStringLiteral(".mvk")).constData(),
                     QFile::encodeName(base + QStringLiteral(".mvbak")).constData()),
              0);
    doc.Save(base, true);
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvbak")), second);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".~mvbak")));
    EXPECT_EQ(LeftBeside(base), QStringList());

    // Without the option the backup is left alone and no temporary file stays.
    Add(doc, 0, 0, 500, 300, 3);
    doc.Save(base, false);
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvbak")), second);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".~mvk")));
    TLayoutDocument back;
    back.Load(base + QStringLiteral(".mvk"));
    EXPECT_EQ(back.Felder(0).Count(), 3);

    // A leftover temporary name that links elsewhere is replaced, not
    // written through.
    WriteFile(Path(QStringLiteral("fremd.txt")), "unberührt");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("fremd.txt")), base + QStringLiteral(".~mvk")));
    doc.Save(base, false);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("fremd.txt"))), QByteArray("unberührt"));
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvk")).left(13), QByteArray("\x06\x0B@@MVL-MVK@@"));
}

TEST_F(LayoutDocumentTest, AFailedSaveLeavesThePreviousFileIntact)
{
    TLayoutDocument doc;
    TPoolSection structures;
    doc.Sections.Textures = &structures;
    Add(doc, 0, 0, 300, 300, 1);
    const QString base = Path(QStringLiteral("Booklet"));
    doc.Save(base, true);
    const QByteArray before = ReadAll(base + QStringLiteral(".mvk"));

    Add(doc, 2, 0, 300, 300, 2);
    doc.Modified = true;
    structures.FailAfterWriting = true;
    EXPECT_THROW(doc.Save(base, true), EWriteError);
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvk")), before);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".~mvk")));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".mvbak")));
    EXPECT_EQ(LeftBeside(base), QStringList());
    EXPECT_TRUE(doc.Modified);

    // A folder that cannot be written: nothing is created, the error propagates.
    EXPECT_THROW(doc.Save(Path(QStringLiteral("fehlt/Booklet")), false), EWriteError);
}

// The progress step that runs after each field written and before each read
// (the status window's: it lets events run and ends the operation when the
// user closed its window) ends a save and an open half-way: the file on disk
// and the open document stay as they were, and nothing half-written is left.
TEST_F(LayoutDocumentTest, ASaveOrOpenEndedByTheUserLeavesFileAndDocumentAsTheyWere)
{
    static int Steps = 0;
    static int CancelAt = 0;
    struct TSteps
    {
        TSteps()
        {
            FeldHooks.ProgressStep = [] {
                if (++Steps == CancelAt)
                    throw EOperationCancelled();
            };
        }
        ~TSteps() { FeldHooks.ProgressStep = nullptr; }
    } StepHook;

    TLayoutDocument doc;
    TPoolSection textures;
    textures.Entries = {QStringLiteral("alt")};
    doc.Sections.Textures = &textures;
    for (int i = 0; i < 300; ++i)
        Add(doc, i % 7, i % 2, 300 + i % 500, 400, i);
    const QString base = Path(QStringLiteral("Etikett"));
    doc.Save(base, true);
    // One step per field written.
    EXPECT_EQ(Steps, 300);
    doc.Save(base, true);
    const QByteArray file = ReadAll(base + QStringLiteral(".mvk"));
    const QByteArray backup = ReadAll(base + QStringLiteral(".mvbak"));

    // The save is ended at its 100th field.
    Add(doc, 0, 0, 300, 300, 1000);
    doc.Modified = true;
    Steps = 0;
    CancelAt = 100;
    EXPECT_THROW(doc.Save(base, true), EOperationCancelled);
    EXPECT_EQ(Steps, 100);
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvk")), file);
    EXPECT_EQ(ReadAll(base + QStringLiteral(".mvbak")), backup);
    EXPECT_EQ(LeftBeside(base), QStringList());
    EXPECT_TRUE(doc.Modified);

    // Another document is opened and the open is ended at its 200th field.
    {
        TLayoutDocument other;
        TPoolSection neu;
        neu.Entries = {QStringLiteral("neu")};
        other.Sections.Textures = &neu;
        for (int i = 0; i < 500; ++i)
            Add(other, i % 7, 0, 300, 300, 5000 + i);
        CancelAt = 0;
        other.Save(Path(QStringLiteral("Andere")), false);
    }
    const std::vector<int> extras = Extras(doc);
    SetLoadedVersions(12, 12);
    Steps = 0;
    CancelAt = 200;
    EXPECT_THROW(doc.Load(Path(QStringLiteral("Andere.mvk"))), EOperationCancelled);
    EXPECT_EQ(Steps, 200);
    EXPECT_EQ(Extras(doc), extras);
    EXPECT_EQ(textures.Entries, QStringList{QStringLiteral("alt")});
    EXPECT_EQ(doc.DocumentName, QStringLiteral("Etikett"));
    EXPECT_EQ(doc.BasePath, base);
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(LoadedFormatVersion, 12);
    EXPECT_EQ(LoadedContentVersion, 12);

    // Not ended, the open reads the whole document, a step per field.
    Steps = 0;
    CancelAt = 0;
    doc.Load(Path(QStringLiteral("Andere.mvk")));
    EXPECT_EQ(Steps, 500);
    EXPECT_EQ(textures.Entries, QStringList{QStringLiteral("neu")});
    EXPECT_EQ(doc.Felder(0).Count() + doc.Felder(6).Count(), 72 + 71);
}

// What the system refuses while a document is saved reaches the user with
// its reason in German; the previous document stays as it was and nothing
// half-written is left.
TEST_F(LayoutDocumentTest, AFailingSaveNamesTheSystemsReason)
{
    TLayoutDocument doc;
    for (int i = 0; i < 200; ++i)
        Add(doc, i % 7, i % 2, 300 + i, 400, i);
    const QString base = Path(QStringLiteral("Etikett"));
    doc.Save(base, true);
    const QByteArray before = ReadAll(base + QStringLiteral(".mvk"));
    ASSERT_GT(before.size(), 8192);
    WriteFile(Path(QStringLiteral("Datei")), "kein Ordner");

    struct TCase
    {
        const char* What;
        QString Base;
        QString Reason;
        bool LimitSize;
    };
    const TCase Cases[] = {
        {"missing folder", Path(QStringLiteral("fehlt/Etikett")), QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden"), false},
        {"a file as folder", Path(QStringLiteral("Datei/Etikett")), QStringLiteral("Ein Teil des Pfades ist kein Ordner"), false},
        {"file size limit while writing", base, QStringLiteral("Die Datei ist zu groß"), true},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.What);
        doc.Modified = true;
        const QString expected = QStringLiteral("Fehler beim Schreiben der Datei! (%1)").arg(c.Reason);
        auto save = [&] {
            try {
                doc.Save(c.Base, true);
            } catch (const EWriteError& e) {
                return e.Message() == expected && doc.Modified ? 0 : 2;
            } catch (...) {
                return 3;
            }
            return 1;
        };
        if (!c.LimitSize) {
            EXPECT_EQ(save(), 0);
        } else {
            // A child with the signal's default, as any program starts, and
            // the start-up of the program's basics; the system refuses a file
            // larger than 8 KiB. A child killed by the signal lost the work.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::signal(SIGXFSZ, SIG_DFL);
                InitBasics();
                rlimit small{};
                ::getrlimit(RLIMIT_FSIZE, &small);
                small.rlim_cur = 8192;
                ::setrlimit(RLIMIT_FSIZE, &small);
                _exit(save());
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(ReadAll(base + QStringLiteral(".mvk")), before);
        EXPECT_EQ(LeftBeside(base), QStringList{QStringLiteral("Datei")});
    }
}

// Saves that were ended before they finished (killed, a power cut) leave
// their temporary file; the next save into that folder removes what they
// left, but never a temporary file that another running save still holds,
// one made a moment ago whose save has yet to take hold of it, a link or a
// file of another name.
TEST_F(LayoutDocumentTest, ASaveRemovesWhatKilledSavesLeftAndNothingElse)
{
    TLayoutDocument doc;
    for (int i = 0; i < 3000; ++i)
        Add(doc, i % 7, i % 2, 300 + i % 500, 400, i);
    const QString base = Path(QStringLiteral("Etikett"));
    doc.Save(base, true);

    // Saves killed while they write.
    int killed = 0;
    for (int k = 0; k < 5; ++k) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;)
                doc.Save(base, true);
        }
        // Killed as soon as one of its temporary files is there.
        for (int wait = 0; wait < 20000 && LeftBeside(base).filter(QStringLiteral(".~mvk")).isEmpty(); ++wait)
            ::usleep(100);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status);
    }
    EXPECT_EQ(killed, 5);
    const QStringList leftByKills = LeftBeside(base).filter(QStringLiteral(".~mvk"));
    std::printf("killed saves left %lld temporary files\n", static_cast<long long>(leftByKills.size()));

    // What the killed saves left, and a file of the same naming that another
    // save holds, all as the next save finds them an hour later; a file of
    // that naming just made; a link and files of other names.
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const auto Make = [&](const QString& name, bool old) {
        WriteFile(Path(name), "halb geschrieben");
        if (old) {
            QFile f(Path(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
    };
    for (const QString& name : leftByKills)
        Make(name, true);
    Make(QStringLiteral("Etikett.~mvkalt1"), true);
    Make(QStringLiteral("Etikett.~mvkbelegt"), true);
    Make(QStringLiteral("Etikett.~mvkneu"), false);
    Make(QStringLiteral("Notiz.~mvk.txt"), true);
    Make(QStringLiteral("Etikett.~mvk"), true);
    WriteFile(Path(QStringLiteral("fremd.txt")), "unberührt");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("fremd.txt")), Path(QStringLiteral("Verweis.~mvkalt2"))));
    const int held = ::open(QFile::encodeName(Path(QStringLiteral("Etikett.~mvkbelegt"))).constData(), O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    doc.Save(base, true);
    ::close(held);
    QStringList expected{QStringLiteral("Etikett.~mvk"), QStringLiteral("Etikett.~mvkbelegt"),
                         QStringLiteral("Etikett.~mvkneu"), QStringLiteral("Notiz.~mvk.txt"),
                         QStringLiteral("Verweis.~mvkalt2"), QStringLiteral("fremd.txt")};
    QStringList left = LeftBeside(base);
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(ReadAll(Path(QStringLiteral("fremd.txt"))), QByteArray("unberührt"));
    TLayoutDocument back;
    ASSERT_NO_THROW(back.Load(base + QStringLiteral(".mvk")));
    EXPECT_EQ(back.Felder(0).Count(), doc.Felder(0).Count());
}

// Two instances of the program save one document at the same moment, again
// and again: each save uses names of its own, so that afterwards document
// and backup are two separate files, each complete, and every save
// succeeded.
TEST_F(LayoutDocumentTest, TwoInstancesSavingOneDocumentLeaveTwoSeparateReadableFiles)
{
    const QString base = Path(QStringLiteral("Gemeinsam"));
    TLayoutDocument doc;
    for (int i = 0; i < 50; ++i)
        Add(doc, i % 7, i % 2, 300 + i, 400, i);
    doc.Save(base, true);
    constexpr int Saves = 300;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failed = 0;
        for (int j = 0; j < Saves; ++j) {
            try {
                doc.Save(base, true);
            } catch (...) {
                ++failed;
            }
        }
        _exit(failed > 0 ? 3 : 0);
    }
    int failed = 0;
    for (int j = 0; j < Saves; ++j) {
        try {
            doc.Save(base, true);
        } catch (const Exception& e) {
            if (failed++ == 0)
                ADD_FAILURE() << e.Message().toStdString();
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save of the other instance failed";
    EXPECT_EQ(failed, 0);

    struct stat document{}, backup{};
    ASSERT_EQ(::stat(QFile::encodeName(base + QStringLiteral(".mvk")).constData(), &document), 0);
    ASSERT_EQ(::stat(QFile::encodeName(base + QStringLiteral(".mvbak")).constData(), &backup), 0);
    EXPECT_EQ(document.st_nlink, 1u);
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_NE(document.st_ino, backup.st_ino);
    for (const char* suffix : {".mvk", ".mvbak"}) {
        TLayoutDocument back;
        ASSERT_NO_THROW(back.Load(base + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(Extras(back), Extras(doc)) << suffix;
    }
    EXPECT_EQ(LeftBeside(base), QStringList());
}

TEST_F(LayoutDocumentTest, DamagedObjectStoragesAreReadErrors)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"short header", QByteArray("BDOC\x01\x00", 6)},
        {"wrong mark", QByteArray("XDOC\x01\x00\x00\x00\x00\x00\x00\x00", 12)},
        {"too long", QByteArray("BDOC\x01\x00\x00\x00\x10\x00\x00\x00" "abc", 15)},
        {"negative", QByteArray("BDOC\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray b = c.bytes;
        QBuffer buf(&b);
        buf.open(QIODevice::ReadOnly);
        EXPECT_THROW(ReadOleStorage(buf), EReadError);
    }
}

// A save killed at any moment leaves a complete document and a complete
// backup: a child process saves with the backup option over and over and is
// killed at random moments; both files must then load in full, and the
// backup is never newer than the document.
TEST_F(LayoutDocumentTest, ASaveKilledAtAnyMomentLeavesDocumentAndBackupComplete)
{
    const QString base = Path(QStringLiteral("Hülle"));
    TLayoutDocument doc;
    for (int i = 0; i < 400; ++i)
        Add(doc, i % 7, i % 2, 300 + i, 400, i);
    TTestFeld* counter = static_cast<TTestFeld*>(doc.Felder(0).Items(0));
    doc.Save(base, true);
    doc.Save(base, true);
    // The length of one save sets the range of the kill moments.
    QElapsedTimer clock;
    clock.start();
    doc.Save(base, true);
    const qint64 saveMicros = qMax<qint64>(200, clock.nsecsElapsed() / 1000);

    auto counterOf = [&](const QString& file) {
        TLayoutDocument back;
        back.Load(file);
        int fields = 0;
        for (int k = 0; k < SheetKindCount; ++k)
            fields += back.Felder(k).Count();
        EXPECT_EQ(fields, 400) << file.toStdString();
        return static_cast<TTestFeld*>(back.Felder(0).Items(0))->Extra;
    };

    std::mt19937 random(14);
    std::uniform_int_distribution<qint64> moment(0, 3 * saveMicros);
    for (int round = 1; round <= 100; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves until it is killed; each save carries a larger number.
            for (int j = 0;; ++j) {
                counter->Extra = round * 1000000 + j;
                try {
                    doc.Save(base, true);
                } catch (...) {
                    _exit(3);
                }
            }
        }
        ::usleep(useconds_t(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        int onDisk = 0, inBackup = 0;
        ASSERT_NO_THROW(onDisk = counterOf(base + QStringLiteral(".mvk")));
        ASSERT_NO_THROW(inBackup = counterOf(base + QStringLiteral(".mvbak")));
        EXPECT_LE(inBackup, onDisk);
    }
}

// A document with a large block (an object's stored bytes, as a picture's
// are) is written from a worker while the interface thread serves its
// events, and reads back the same.
TEST_F(LayoutDocumentTest, ALargeBlockIsWrittenWhileTheInterfaceServesItsEvents)
{
    TLayoutDocument doc;
    QByteArray large(8 << 20, Qt::Uninitialized);
    std::mt19937 random(3);
    for (char& c : large)
        c = char(random());
    AddObject(doc, 1, large);
    const QString base = Path(QStringLiteral("Gross"));
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    doc.Save(base, false);
    EXPECT_TRUE(served);
    EXPECT_EQ(LeftBeside(base), QStringList());
    TLayoutDocument back;
    back.Load(base + QStringLiteral(".mvk"));
    ASSERT_EQ(back.Felder(1).Count(), 1);
    auto* object = dynamic_cast<TTestObjektFeld*>(back.Felder(1).Items(0));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Storage.Data, large);
}

// Within the scope an open runs in (its status window serving the events),
// the picture a field shows is made on a worker: the interface serves its
// events meanwhile, and a stop asked meanwhile ends the open there; the
// open document stays as it was, with no picture of the other one missing.
TEST(OpenedPictures, APictureAnOpenMakesIsMadeWhileEventsAreServedAndAStopEndsTheOpen)
{
    RegisterStandardFeldKinds();
    TTestKinds kinds;
    QTemporaryDir dir;
    QImage photo(1600, 1000, QImage::Format_RGB32);
    std::mt19937 random(5);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x % 256, y % 256, int(random() % 256)));
    const QString base = dir.filePath(QStringLiteral("Foto"));
    {
        TLayoutDocument doc;
        auto feld = TFeldBild::CreateFromBitmap(photo, kinds.Area(0, 0), nullptr, 100, 100);
        ASSERT_TRUE(feld && feld->HasBild());
        doc.Felder(0).AddFeld(std::move(feld));
        doc.Save(base, false);
    }
    TLayoutDocument doc;
    doc.DocumentName = QStringLiteral("Offen");
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        const auto stopped = std::make_shared<std::atomic<bool>>(false);
        bool served = false;
        QTimer::singleShot(0, [&] {
            served = true;
            *stopped = stop;
        });
        const TPicturesOffInterfaceThread offThread(true, nullptr, stopped);
        if (stop) {
            EXPECT_THROW(doc.Load(base + QStringLiteral(".mvk")), EOperationCancelled);
            EXPECT_EQ(doc.Felder(0).Count(), 0);
            EXPECT_EQ(doc.DocumentName, QStringLiteral("Offen"));
        } else {
            doc.Load(base + QStringLiteral(".mvk"));
            ASSERT_EQ(doc.Felder(0).Count(), 1);
            auto* feld = dynamic_cast<TFeldBild*>(doc.Felder(0).Items(0));
            ASSERT_NE(feld, nullptr);
            ASSERT_TRUE(feld->Bild->Image && feld->Bild->Image->HasBitmap());
            EXPECT_EQ(feld->Bild->Image->ProcessedSize(), photo.size());
        }
        EXPECT_TRUE(served);
    }
}
