#include "document/TLayoutDocument.h"
#include "document/TFeldGrafik.h"

#include "document/TFeldBereich.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutSection.h"
#include "document/TPreviewImage.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/startup/ProductConstants.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "pictures/TMemBilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

ELayoutError::ELayoutError() : Exception(MsgLayoutErrorText()) {}

// A newer file gets the layout error's own text, which names that case.
ELayoutVersionError::ELayoutVersionError() : ELayoutError(MsgLayoutErrorText()) {}

ELayoutReadError::ELayoutReadError() : EReadError(MsgReadErrorText()) {}

QString MsgLayoutErrorTitle()
{
    return QStringLiteral("Falsche Layout-Version");
}

QString MsgLayoutErrorText()
{
    return QStringLiteral("Die angegebene Datei kann nicht verarbeitet werden!\n\n"
                          "Entweder handelt es sich nicht um eine Layout-Datei,\n"
                          "die Datei ist beschädigt oder\n"
                          "die Datei wurde von einer höheren Programm-Version erzeugt!");
}

QString MsgReadErrorTitle()
{
    return QStringLiteral("Fehler in Layout-Datei!");
}

QString MsgReadErrorText()
{
    return QStringLiteral("Beim Lesen der Layout-Datei trat ein Fehler auf.\n\nVermutlich ist die Datei beschädigt.");
}

QString LayoutMagic()
{
    return QStringLiteral("@@MVL-MVK@@");
}

namespace {

// The picture pool of the program's picture store as a document section.
class TBilderPoolSection : public TDocumentSection
{
public:
    void WriteTo(TWriter& writer) override { WriteBilderPool(writer); }
    void ReadFrom(TReader& reader) override { ReadBilderPool(reader); }
    void Commit() override { CommitBilderPool(); }
    void Discard() override { DiscardBilderPool(); }
};

// The textures the document's fills use.
class TTextureSection : public TDocumentSection
{
public:
    void WriteTo(TWriter& writer) override { WriteTextureSection(writer); }
    void ReadFrom(TReader& reader) override { ReadTextureSection(reader); }
    void Commit() override { CommitTextureSection(); }
    void Discard() override { DiscardTextureSection(); }
};

// The structures the document's fills use; their used marks are cleared
// before the layout and the fields mark them.
class TStructureSection : public TDocumentSection
{
public:
    void PrepareSave() override { PrepareStructureSection(); }
    void WriteTo(TWriter& writer) override { WriteStructureSection(writer); }
    void ReadFrom(TReader& reader) override { ReadStructureSection(reader); }
    void Commit() override { CommitStructureSection(); }
    void Discard() override { DiscardStructureSection(); }
};

} // namespace

TLayoutDocument::TLayoutDocument(TPreview* view)
    : FLayout(std::make_unique<TLayoutBlatt>()), FLayoutSection(std::make_unique<TLayoutSection>(*FLayout)),
      FBilderPool(std::make_unique<TBilderPoolSection>()), FTextures(std::make_unique<TTextureSection>()),
      FStrukturen(std::make_unique<TStructureSection>())
{
    FPreviewSection = std::make_unique<TPreviewSection>(*this);
    Sections.Preview = FPreviewSection.get();
    Sections.Layout = FLayoutSection.get();
    if (!GetLayoutBlatt())
        SetLayoutBlatt(FLayout.get());
    if (!FeldLayout)
        FeldLayout = FLayout.get();
    for (auto& felder : FFelder)
        felder = std::make_unique<TFelder>(view);
    Sections.Textures = FTextures.get();
    Sections.Structures = FStrukturen.get();
    Sections.Pictures = FBilderPool.get();
}

TLayoutDocument::~TLayoutDocument()
{
    for (auto& felder : FFelder)
        felder.reset();
    if (GetLayoutBlatt() == FLayout.get())
        SetLayoutBlatt(nullptr);
    if (FeldLayout == FLayout.get())
        FeldLayout = nullptr;
}

// --- writing ---------------------------------------------------------------------

namespace {

void WriteSection(TWriter& writer, TDocumentSection* section)
{
    if (section)
        section->WriteTo(writer);
    else
        writer.WriteBoolean(false);
}

std::string NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Flushes the folder entry of a file to disk, so that a rename survives a
// crash of the system.
void SyncFolder(const QString& filePath)
{
    const int fd = ::open(NativePath(QFileInfo(filePath).absolutePath()).c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void TLayoutDocument::WriteDocument(QIODevice& stream)
{
    TWriter writer(stream, 1024);
    writer.WriteString(LayoutMagic());
    writer.WriteInteger(LayoutFormatVersion);
    writer.WriteInteger(ContentVersion);
    WriteSection(writer, Sections.Preview);
    WriteSection(writer, Sections.Textures);
    WriteSection(writer, Sections.Structures);
    WriteSection(writer, Sections.Pictures);
    if (Sections.Layout)
        Sections.Layout->WriteTo(writer);
    for (const auto& felder : FFelder)
        felder->WriteTo(writer);
    // The appendix follows the last typed value directly.
    writer.FlushBuffer();
    for (const auto& felder : FFelder)
        felder->WriteAppendix(stream);
}

void TLayoutDocument::Save(const QString& basePath, bool keepBackup)
{
    for (TDocumentSection* s : {Sections.Structures, Sections.Textures, Sections.Pictures, Sections.Preview,
                                Sections.Layout})
        if (s)
            s->PrepareSave();
    for (auto& felder : FFelder)
        felder->FlagUsedStrukturen();

    const QString tempName = basePath + QStringLiteral(".~mvk");
    const QString docName = basePath + QStringLiteral(".mvk");
    const QString backupName = basePath + QStringLiteral(".mvbak");

    // A fresh file: a leftover temporary file (or a link planted under its
    // name) is removed, never written through.
    QFile::remove(tempName);
    QFile file(tempName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EWriteError();
    try {
        WriteDocument(file);
        if (!file.flush() || ::fsync(file.handle()) != 0)
            throw EWriteError();
        file.close();
        if (file.error() != QFileDevice::NoError)
            throw EWriteError();
    } catch (...) {
        // A half-written temporary file is of no use; the document file has
        // not been touched.
        file.close();
        QFile::remove(tempName);
        throw;
    }

    if (keepBackup && QFileInfo::exists(docName)) {
        // The previous document becomes the backup while it keeps its own
        // name too: a second link under a temporary name is renamed over the
        // old backup in one step, so at every moment the folder holds a
        // complete document and a complete backup.
        const QString backupTemp = basePath + QStringLiteral(".~mvbak");
        QFile::remove(backupTemp);
        bool linked = ::link(NativePath(docName).c_str(), NativePath(backupTemp).c_str()) == 0;
        if (!linked && QFile::copy(docName, backupTemp)) {
            // A folder without hard links gets a copy, flushed before it
            // replaces the old backup.
            QFile copy(backupTemp);
            linked = copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0;
        }
        if (!linked || ::rename(NativePath(backupTemp).c_str(), NativePath(backupName).c_str()) != 0) {
            QFile::remove(backupTemp);
            QFile::remove(tempName);
            throw EWriteError();
        }
        // When a killed save had left the backup as a second name of the
        // document, the rename above found one file under both names and
        // kept the temporary name.
        QFile::remove(backupTemp);
    }
    // rename replaces the old document in one step.
    if (::rename(NativePath(tempName).c_str(), NativePath(docName).c_str()) != 0) {
        QFile::remove(tempName);
        throw EWriteError();
    }
    SyncFolder(docName);

    BasePath = basePath;
    DocumentName = QFileInfo(basePath).fileName();
    FileName = QFileInfo(docName).absoluteFilePath();
    Modified = false;
    ++SaveCount;
}

// --- reading -------------------------------------------------------------------

namespace {

// Keeps the index of the list being read and resets it at the end.
struct TReadingListScope
{
    ~TReadingListScope() { ReadingListIndex = -1; }
};

} // namespace

void TLayoutDocument::ReadDocument(QIODevice& stream)
{
    std::array<std::unique_ptr<TFelder>, SheetKindCount> fresh;
    for (size_t i = 0; i < fresh.size(); ++i)
        fresh[i] = std::make_unique<TFelder>(FFelder[i]->View);
    std::vector<TDocumentSection*> staged;
    // A failed read leaves the open document as it was, and with it the read
    // version values of the data it was read from.
    const int oldFormat = LoadedFormatVersion, oldContent = LoadedContentVersion;
    auto discard = [&] {
        for (TDocumentSection* s : staged)
            s->Discard();
        SetLoadedVersions(oldFormat, oldContent);
    };

    auto readPool = [&](TReader& reader, TDocumentSection* section) {
        if (section) {
            staged.push_back(section);
            section->ReadFrom(reader);
        } else if (reader.ReadBoolean()) {
            // Entries of a pool nobody here can hold.
            throw EReadError();
        }
    };

    try {
        TReadingListScope listScope;
        {
            TReader reader(stream, 1024);
            if (reader.ReadString() != LayoutMagic())
                throw ELayoutError();
            const int format = reader.ReadInteger();
            const int content = format >= 13 ? reader.ReadInteger() : format;
            SetLoadedVersions(format, content);
            if (format > LayoutFormatVersion || content > ContentVersion)
                throw ELayoutVersionError();

            if (format >= 13) {
                if (reader.ReadBoolean())
                    reader.SkipValue(); // the preview picture
                readPool(reader, Sections.Textures);
                if (content > 24)
                    readPool(reader, Sections.Structures);
                if (content > 20)
                    readPool(reader, Sections.Pictures);
            }
            if (Sections.Layout) {
                staged.push_back(Sections.Layout);
                try {
                    Sections.Layout->ReadFrom(reader);
                } catch (const std::exception&) {
                    throw ELayoutError();
                }
            }
            const int lists = format < 13 ? 6 : 7;
            for (int i = 0; i < lists; ++i) {
                ReadingListIndex = i;
                fresh[size_t(i)]->ReadFrom(reader);
            }
            ReadingListIndex = -1;
        } // the reader puts the stream right after the last typed value
        for (auto& felder : fresh)
            felder->ReadAppendix(stream);
    } catch (const ELayoutError&) {
        discard();
        throw;
    } catch (const std::exception&) {
        // Damaged typed values, an unknown field kind, too little memory for
        // what the file claims: all are reported as a damaged file.
        discard();
        throw ELayoutReadError();
    }

    for (TDocumentSection* s : staged)
        s->Commit();
    for (size_t i = 0; i < fresh.size(); ++i)
        FFelder[i]->Swap(*fresh[i]);
    // fresh now holds the previous fields and frees them.
}

void TLayoutDocument::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ELayoutReadError();
    const TGrafikReadScope grafikScope(fileName);
    ReadDocument(file);
    // Only a layout document's own extension leaves the name: the document
    // read from "Fest.2026" is saved as "Fest.2026.mvk", never as the other
    // document "Fest.mvk".
    FileName = QFileInfo(fileName).absoluteFilePath();
    BasePath = LayoutBasePath(FileName, true);
    DocumentName = QFileInfo(BasePath).fileName();
    Modified = false;
}

// --- object storages -------------------------------------------------------------

TOleStorage ReadOleStorage(QIODevice& stream)
{
    unsigned char head[12];
    if (stream.read(reinterpret_cast<char*>(head), 12) != 12 || std::memcmp(head, "BDOC", 4) != 0)
        throw EReadError();
    TOleStorage storage;
    storage.DrawAspect = GetLittleEndian<qint32>(head + 4);
    const qint32 n = GetLittleEndian<qint32>(head + 8);
    const qint64 left = stream.isSequential() ? stream.bytesAvailable() : stream.size() - stream.pos();
    if (n < 0 || n > left)
        throw EReadError();
    storage.Data = stream.read(n);
    if (storage.Data.size() != n)
        throw EReadError();
    return storage;
}

void WriteOleStorage(QIODevice& stream, const TOleStorage& storage)
{
    unsigned char head[12] = {'B', 'D', 'O', 'C'};
    PutLittleEndian<qint32>(head + 4, storage.DrawAspect);
    PutLittleEndian<qint32>(head + 8, qint32(storage.Data.size()));
    if (stream.write(reinterpret_cast<const char*>(head), 12) != 12
        || stream.write(storage.Data) != storage.Data.size())
        throw EWriteError();
}
