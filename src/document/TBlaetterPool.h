// The pool of all sheet types the user can choose from, and the sheet-schema
// file "MVL-Blätter.mvl" it is read from and written to. Pages refer to pool
// entries by identifier. Entry 0 is the empty default sheet type, which
// stands for a page without a chosen sheet type and is never written.
#pragma once
#include "document/TBlattInfo.h"
#include "platform/base/Exception.h"

#include <QString>

#include <memory>
#include <vector>

class TReader;
class TWriter;

// Version of the sheet-schema file this program writes.
inline constexpr int SheetSchemaVersion = 2;
// Name of the sheet-schema file in the common and the shared data folder.
QString SheetSchemaFileName(); // "MVL-Blätter.mvl"

// Result codes of ReadSheetSchemaFile.
enum : int {
    ssOk = 0,
    ssCannotOpen = 1,
    ssNoSchemaFile = 2,
    ssNewerVersion = 3,
    ssReadError = 4,
};

struct TBlattListItem
{
    QString Name;
    TBlattInfo* Info = nullptr;
};

class TBlaetterPool
{
public:
    // Only the empty default entry.
    TBlaetterPool();
    ~TBlaetterPool();
    TBlaetterPool(const TBlaetterPool&) = delete;
    TBlaetterPool& operator=(const TBlaetterPool&) = delete;

    int Count() const { return int(FItems.size()); }
    TBlattInfo* Items(int index) const { return FItems[size_t(index)].get(); }
    TBlattInfo* EmptyDefault() const { return FItems.front().get(); }

    // The first entry with that identifier, else the empty default.
    TBlattInfo* FindById(int id) const;
    // Gives the sheet type the next identifier and appends it.
    TBlattInfo* Add(std::unique_ptr<TBlattInfo> info);
    // Name and entry of every sheet type of that kind, in pool order.
    void ListByKind(std::vector<TBlattListItem>& list, int kind) const;

    // The pool record: next identifier, count, the sheet-type records,
    // appended to the pool. Without any printable-disc sheet type the
    // built-in disc trays are added. Sorted by identifier afterwards, also
    // when reading fails part-way (the entries read so far stay). Returns
    // whether the trays were added.
    bool ReadFrom(TReader& reader, int schemaVersion);
    void WriteTo(TWriter& writer) const;
    // Adds the seven disc trays of common disc printers with the next
    // identifiers.
    void AddBuiltInTrays();

    int NextId = 0;

    // The result of the last ReadSheetSchemaFile into this pool. After a
    // file that could be opened but not read completely (codes 2 to 4, or a
    // file too short for its first value) the pool holds only part of that
    // file: WriteSheetSchemaFile then refuses to replace it.
    int SchemaReadCode = ssOk;
    bool SchemaIncomplete = false;
    QString SchemaReadPath;

private:
    void SortById();

    std::vector<std::unique_ptr<TBlattInfo>> FItems;
};

// The program-wide pool, made on first use; making it sets the current
// sheet type to its empty default.
TBlaetterPool& BlaetterPool();
// The path the sheet drawers build item outlines in; reset before each use.
class TGPGraphicsPath;
TGPGraphicsPath& SharedBlattPath();
// The sheet type of the sheet kind shown in the main window.
extern TBlattInfo* CurrentBlattInfo;
// Full path of the sheet-schema file (set at start-up).
extern QString SheetSchemaPath;

// Raised by WriteSheetSchemaFile when the pool was read incompletely from
// the file; its text says why the file is kept.
class ESheetSchemaKept : public Exception
{
public:
    explicit ESheetSchemaKept(const QString& path);
};

// Reads the file into Pool: 0 success, 1 cannot be opened, 2 no
// sheet-schema file, 3 newer version, 4 damaged contents. A file too short
// for its first value raises the stream's read error. When the built-in
// trays had to be added, the file is written again at once.
int ReadSheetSchemaFile(TBlaetterPool& pool, const QString& path);
int ReadSheetSchemaFile(const QString& path);
// Writes the magic, the version and the pool record through a temporary
// file that replaces Path only when it was written completely
// (EWriteError otherwise). Refuses with ESheetSchemaKept to replace a file
// the pool was read from with errors.
void WriteSheetSchemaFile(const TBlaetterPool& pool, const QString& path);
void WriteSheetSchemaFile(const QString& path);
// The message of a result code; empty for 0.
QString SheetSchemaErrorText(int code, const QString& path);

// Start-up: copies the schema file from the shared data folder into the
// common data folder when it is missing there, sets SheetSchemaPath and
// reads it. Returns the message text of a failure (empty on success).
QString LoadSheetSchemas(const QString& sharedFolder, const QString& commonFolder);
