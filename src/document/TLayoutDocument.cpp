#include "document/TLayoutDocument.h"
#include "document/TFeldGrafik.h"

#include "document/TFeldBereich.h"
#include "document/TLayoutBlatt.h"
#include "document/TLayoutSection.h"
#include "document/TPreviewImage.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/SystemErrors.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/runtime/WriterTemporaries.h"
#include "foundation/startup/ProductConstants.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "pictures/TMemBilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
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

// The written document's bytes to a file descriptor, gathered in pieces of
// 64 KiB; the system's error number of a failed write is kept for the
// message.
class TFileWriter : public QIODevice
{
public:
    explicit TFileWriter(int fd) : FFd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int Error = 0;

    // Hands the gathered bytes to the system; false when it refused them.
    bool Flush()
    {
        qsizetype done = 0;
        while (done < FPending.size()) {
            const ssize_t n = ::write(FFd, FPending.constData() + done, size_t(FPending.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                Error = n < 0 ? errno : ENOSPC;
                return false;
            }
            done += n;
        }
        FPending.clear();
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 count) override
    {
        FPending.append(data, qsizetype(count));
        if (FPending.size() >= PieceSize && !Flush())
            return -1;
        return count;
    }

private:
    static constexpr qsizetype PieceSize = 64 * 1024;
    int FFd;
    QByteArray FPending;
};

[[noreturn]] void FailWrite(int error)
{
    throw EWriteError(WriteErrorText(error));
}

// A name of its own beside Base for one save: Base, Suffix and a random part.
// Each save gets another one, so that two saves of one document at the same
// time never remove, write or link each other's file.
QString UniqueName(const QString& base, const QString& suffix)
{
    return base + suffix + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFull, 36);
}

// A new file under a name of its own (O_EXCL: an existing name, also a link
// planted there, is never written through); the descriptor, or -1 with
// errno set.
int CreateOwnFile(const QString& base, const QString& suffix, QString& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = UniqueName(base, suffix);
        const int fd = ::open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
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

    const QString docName = basePath + QStringLiteral(".mvk");
    const QString backupName = basePath + QStringLiteral(".mvbak");

    // What saves into this folder left when they were ended before they
    // finished goes; a save another instance still makes holds its file.
    static const QRegularExpression LeftBySaves(QStringLiteral("^.+\\.~mvk[0-9a-z]{1,8}$"));
    RemoveLeftTemporaries(QFileInfo(basePath).absolutePath(), LeftBySaves);

    // A fresh file of this save's own; a failure names the system's reason.
    QString tempName;
    int fd = CreateOwnFile(basePath, QStringLiteral(".~mvk"), tempName);
    if (fd < 0)
        FailWrite(errno);
    // Held as this save's own until it has replaced the document: a second
    // descriptor keeps the hold past the close that checks the write.
    HoldAsWriter(fd);
    struct THold
    {
        int Fd;
        ~THold()
        {
            if (Fd >= 0)
                ::close(Fd);
        }
    } hold{::fcntl(fd, F_DUPFD_CLOEXEC, 0)};
    try {
        TFileWriter file(fd);
        try {
            WriteDocument(file);
        } catch (const EWriteError&) {
            // The file refused the bytes: its reason; else the writer's own.
            if (file.Error != 0)
                FailWrite(file.Error);
            throw;
        }
        if (!file.Flush())
            FailWrite(file.Error);
        if (::fsync(fd) != 0)
            FailWrite(errno);
        // The descriptor is gone after close, also when it reports an error.
        const int closed = ::close(std::exchange(fd, -1));
        if (closed != 0 && errno != EINTR)
            FailWrite(errno);
    } catch (...) {
        // A half-written temporary file is of no use; the document file has
        // not been touched.
        if (fd >= 0)
            ::close(fd);
        QFile::remove(tempName);
        throw;
    }

    if (keepBackup && QFileInfo::exists(docName)) {
        // The previous document becomes the backup while it keeps its own
        // name too: a second link under a name of this save's own is renamed
        // over the old backup in one step, so at every moment the folder
        // holds a complete document and a complete backup.
        QString backupTemp;
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            backupTemp = UniqueName(basePath, QStringLiteral(".~mvbak"));
            error = ::link(NativePath(docName).c_str(), NativePath(backupTemp).c_str()) == 0 ? 0 : errno;
        }
        if (error != 0 && error != EEXIST) {
            // A folder without hard links gets a copy, flushed before it
            // replaces the old backup.
            errno = 0;
            if (!QFile::copy(docName, backupTemp)) {
                error = errno != 0 ? errno : EIO;
            } else {
                QFile copy(backupTemp);
                error = copy.open(QIODevice::ReadWrite) && ::fsync(copy.handle()) == 0 ? 0 : errno != 0 ? errno : EIO;
                if (error != 0)
                    QFile::remove(backupTemp);
            }
        }
        // Only a name this save made is removed again.
        const bool made = error == 0;
        if (made && ::rename(NativePath(backupTemp).c_str(), NativePath(backupName).c_str()) != 0)
            error = errno;
        if (error != 0) {
            if (made)
                QFile::remove(backupTemp);
            QFile::remove(tempName);
            FailWrite(error);
        }
        // When a killed save had left the backup as a second name of the
        // document, the rename above found one file under both names and
        // kept the temporary name.
        QFile::remove(backupTemp);
    }
    // rename replaces the old document in one step.
    if (::rename(NativePath(tempName).c_str(), NativePath(docName).c_str()) != 0) {
        const int error = errno;
        QFile::remove(tempName);
        FailWrite(error);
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
    } catch (const EOperationCancelled&) {
        // The user ended the open: the open document stays as it was.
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
