/*
 * Keeps the sheet types in one list and carries that list to and from the sheet-schema file. At
 * start-up LoadSheetSchemas settles the path and has the file read; the magic and the version are
 * checked before the pool takes any record. How the read went stays in the pool, and
 * WriteSheetSchemaFile looks there before it replaces a file. New identifiers come from NextId,
 * which reading keeps above the identifiers it meets.
 */
#include "document/TBlaetterPool.h"

#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

TBlattInfo* CurrentBlattInfo = nullptr;
QString SheetSchemaPath;

namespace {

const QString& SchemaMagic()
{
    static const QString magic = QStringLiteral("@@VBI@@");
    return magic;
}

// Version of the last file read, for the message of code 3.
int LastSchemaVersion = 0;

struct TTray
{
    const char* Name;
    float Width, Height, CentreX, CentreY;
};

// Disc trays of common disc printers, added when the schema file holds no
// printable-disc sheet type.
constexpr TTray BuiltInTrays[] = {
    {"Canon CD-Fach A", 1350, 2525, 650, 1505},   {"Canon CD-Fach B", 1300, 2380, 650, 1455},
    {"Canon CD-Fach C", 1310, 2380, 655, 1455},   {"Canon CD-Fach F", 1310, 2430, 655, 1500},
    {"Canon CD-Fach G", 1310, 2540, 655, 1500},   {"Epson Tray Type 1", 2100, 2970, 1410, 1390},
    {"Epson Tray Type 2", 2100, 2970, 750, 675},
};

} // namespace

QString SheetSchemaFileName()
{
    return QStringLiteral("MVL-Blätter.mvl");
}

// --- pool ----------------------------------------------------------------------------

TBlaetterPool::TBlaetterPool()
{
    FItems.push_back(std::make_unique<TBlattInfo>());
}

TBlaetterPool::~TBlaetterPool() = default;

// The result is not null, so a caller that must know whether the identifier exists compares it
// with EmptyDefault().
TBlattInfo* TBlaetterPool::FindById(int id) const
{
    for (const auto& info : FItems)
        if (info->Id == id)
            return info.get();
    return EmptyDefault();
}

// Overwrites the identifier the entry came with. The returned pointer stays good when the list
// grows, as the list moves only the owning pointers.
TBlattInfo* TBlaetterPool::Add(std::unique_ptr<TBlattInfo> info)
{
    info->Id = NextId++;
    FItems.push_back(std::move(info));
    return FItems.back().get();
}

void TBlaetterPool::ListByKind(std::vector<TBlattListItem>& list, int kind) const
{
    list.clear();
    for (size_t i = 1; i < FItems.size(); ++i)
        if (FItems[i]->Kind == kind)
            list.push_back({FItems[i]->Name, FItems[i].get()});
}

void TBlaetterPool::SortById()
{
    // The empty default (identifier -1) stays first; equal identifiers keep
    // their order.
    std::stable_sort(FItems.begin() + 1, FItems.end(),
                     [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

bool TBlaetterPool::ReadFrom(TReader& reader, int schemaVersion)
{
    // The destructor runs on either return and on a throw alike, and after the trays are added, so
    // they are sorted in too.
    struct TSortAtEnd
    {
        TBlaetterPool& Pool;
        ~TSortAtEnd() { Pool.SortById(); }
    } sortAtEnd{*this};

    NextId = reader.ReadInteger();
    // A next identifier that an entry already has would give two sheet
    // types one identifier.
    for (const auto& info : FItems)
        NextId = std::max(NextId, info->Id + 1);
    const qint32 count = reader.ReadInteger();
    // A sheet-type record takes far more than one byte per entry.
    if (count < 0 || count > reader.Remaining())
        throw EReadError();
    FItems.reserve(FItems.size() + size_t(count) + 1);
    bool hasDisc = false;
    for (qint32 i = 0; i < count; ++i) {
        auto info = std::make_unique<TBlattInfo>();
        info->ReadFrom(reader, schemaVersion);
        hasDisc = hasDisc || info->Kind == skDisc;
        // With a stored next identifier of 3 and a record numbered 7, NextId becomes 8.
        NextId = std::max(NextId, info->Id + 1);
        // Appended only once the record was read whole; one that throws half-way is dropped.
        FItems.push_back(std::move(info));
    }
    // Only the records of this read count, not discs the pool held before.
    if (hasDisc)
        return false;
    AddBuiltInTrays();
    return true;
}

// Identifiers run on in table order: with NextId 12 the trays get 12 to 18 and NextId ends at 19.
void TBlaetterPool::AddBuiltInTrays()
{
    for (const TTray& tray : BuiltInTrays)
        Add(TBlattInfo::CreateTray(QString::fromUtf8(tray.Name), tray.Width, tray.Height, tray.CentreX,
                                   tray.CentreY));
}

// Entry 0 is left out of both the count and the records: a pool of eight entries writes 7. The
// order must match ReadFrom.
void TBlaetterPool::WriteTo(TWriter& writer) const
{
    writer.WriteInteger(NextId);
    writer.WriteInteger(qint32(FItems.size()) - 1);
    for (size_t i = 1; i < FItems.size(); ++i)
        FItems[i]->WriteTo(writer);
}

TBlaetterPool& BlaetterPool()
{
    static TBlaetterPool pool;
    // Runs once, after the pool is made; later calls leave CurrentBlattInfo as the program has set
    // it since.
    static const bool madeCurrent = [] {
        CurrentBlattInfo = pool.EmptyDefault();
        return true;
    }();
    (void)madeCurrent;
    return pool;
}

TGPGraphicsPath& SharedBlattPath()
{
    static TGPGraphicsPath path;
    return path;
}

// --- file ------------------------------------------------------------------------------

ESheetSchemaKept::ESheetSchemaKept(const QString& path)
    : Exception(QStringLiteral("Die Datei \"%1\" wurde beim Programmstart nicht vollständig gelesen.\n"
                               "Damit keine Blatt-Schemas verloren gehen, wird sie nicht überschrieben.")
                    .arg(path))
{
}

int ReadSheetSchemaFile(TBlaetterPool& pool, const QString& path)
{
    pool.SchemaReadCode = ssOk;
    pool.SchemaIncomplete = false;
    // Stored as an absolute path because WriteSheetSchemaFile compares it with the absolute path
    // of its target.
    pool.SchemaReadPath = QFileInfo(path).absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        pool.SchemaReadCode = ssCannotOpen;
        // A file that exists but cannot be read must not be replaced by a
        // pool that holds none of it.
        pool.SchemaIncomplete = QFileInfo::exists(path);
        return ssCannotOpen;
    }
    int code = ssOk;
    bool traysAdded = false;
    {
        TReader reader(file, 1024);
        QString magic;
        try {
            magic = reader.ReadString();
        } catch (...) {
            // The exception leaves the function, so the assignment near the end is not reached and
            // the flag must be set here.
            pool.SchemaIncomplete = true;
            throw;
        }
        if (magic != SchemaMagic()) {
            code = ssNoSchemaFile;
        } else {
            try {
                LastSchemaVersion = reader.ReadInteger();
                if (LastSchemaVersion > SheetSchemaVersion)
                    code = ssNewerVersion;
                else
                    traysAdded = pool.ReadFrom(reader, LastSchemaVersion);
            } catch (const std::exception&) {
                // Records read before the failure stay in the pool; the code makes
                // SchemaIncomplete true below, which protects the file.
                code = ssReadError;
            }
        }
    }
    // Closed before the file may be written again below, since Windows can refuse to replace a
    // file that is still open.
    file.close();
    pool.SchemaReadCode = code;
    pool.SchemaIncomplete = code != ssOk;
    // An error while writing is thrown to the caller although the read itself succeeded.
    if (code == ssOk && traysAdded)
        WriteSheetSchemaFile(pool, path);
    return code;
}

int ReadSheetSchemaFile(const QString& path)
{
    return ReadSheetSchemaFile(BlaetterPool(), path);
}

void WriteSheetSchemaFile(const TBlaetterPool& pool, const QString& path)
{
    const QFileInfo target(path);
    // All three conditions are needed: a partly read pool may still be written to another path, or
    // to the same path once the file there is gone.
    if (pool.SchemaIncomplete && target.exists() && target.absoluteFilePath() == pool.SchemaReadPath)
        throw ESheetSchemaKept(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EWriteError();
    {
        TWriter writer(file, 1024);
        writer.WriteString(SchemaMagic());
        writer.WriteInteger(SheetSchemaVersion);
        pool.WriteTo(writer);
        // The writer collects bytes in a buffer; the rest must reach the file before commit puts
        // it in place.
        writer.FlushBuffer();
    }
    // The file is replaced only now, in one step.
    if (!file.commit())
        throw EWriteError();
}

void WriteSheetSchemaFile(const QString& path)
{
    WriteSheetSchemaFile(BlaetterPool(), path);
}

QString SheetSchemaErrorText(int code, const QString& path)
{
    switch (code) {
    case ssOk:
        return QString();
    case ssCannotOpen:
        return QStringLiteral("Die Datei \"%1\"\nkonnte nicht gefunden werden.").arg(path);
    case ssNoSchemaFile:
        return QStringLiteral("Datei ist keine Datei mit Blatt-Schemas");
    case ssNewerVersion:
        // The number comes from the last file read, so the text must be asked for before another
        // file is read.
        return QStringLiteral("Datei hat eine Versions-Nummer von %1,\n"
                              "dieses Programm kann aber nur Datei bis zur Version %2 verarbeiten.")
            .arg(LastSchemaVersion)
            .arg(SheetSchemaVersion);
    case ssReadError:
        return QStringLiteral("Lesefehler!\nEs könnte sein, dass die Datei beschädigt ist.");
    default:
        return QString();
    }
}

QString LoadSheetSchemas(const QString& sharedFolder, const QString& commonFolder)
{
    // The names are joined as they stand, so both folders must end with a separator: "data/" gives
    // "data/MVL-Blätter.mvl".
    const QString target = commonFolder + SheetSchemaFileName();
    if (!QFileInfo::exists(target)) {
        const QString source = sharedFolder + SheetSchemaFileName();
        if (QFileInfo::exists(source)) {
            // QFile::copy does not create missing folders.
            QDir().mkpath(commonFolder);
            QFile::copy(source, target);
            // The shipped file may be read-only; the copy is the user's.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        }
    }
    SheetSchemaPath = target;
    // An Exception from the read, or from the rewrite it may start, is returned as text like the
    // result codes.
    try {
        return SheetSchemaErrorText(ReadSheetSchemaFile(target), target);
    } catch (const Exception& e) {
        return e.Message();
    }
}
