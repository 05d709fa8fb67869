/*
 * Opens database tables after checking that their files exist and keeps them in one static list,
 * which owns them. Callers get plain pointers that stay valid until FreeTable or FreeAllTables;
 * the list may grow meanwhile, since it moves only the owning pointers and not the tables. A
 * second static value holds the folder used when a caller names none.
 */
#include "datasources/MyTables.h"
#include "controls/TProgressLine.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<TMyTable>>& OpenTables()
{
    // Built at the first call, so the list exists whenever a caller needs it.
    static std::vector<std::unique_ptr<TMyTable>> tables;
    return tables;
}

QString& DefaultFolder()
{
    static QString folder;
    return folder;
}

} // namespace

TMyTable* OpenTable(const QString& Folder, const QString& Name, const QString& IndexName, bool /*Shared*/,
                    bool FreeAfterCheck, bool CloseAfterCheck)
{
    try {
        // The progress display must not prevent a table from opening, so whatever it throws is
        // dropped.
        ProgressLine().StepIt();
    } catch (...) {
    }
    const QString fileName = Name + QStringLiteral(".DB");
    if (TMyTable::FindTableFile(Folder, fileName).isEmpty())
        throw ETabError(QStringLiteral("Tabelle \"%1\" nicht gefunden!").arg(fileName), 0, Name);
    // Any index name that is not empty, NoIndexName included, skips this test.
    if (IndexName.isEmpty() && TMyTable::FindTableFile(Folder, Name + QStringLiteral(".PX")).isEmpty())
        throw ETabError(QStringLiteral("Primary-Index nicht gefunden!"), 2, Name);
    auto table = std::make_unique<TMyTable>();
    table->SetTableName(fileName);
    table->SetDatabaseName(Folder);
    table->Open();
    // The table is still owned by the local pointer here, so it is freed on return, just as when
    // Open throws.
    if (FreeAfterCheck || CloseAfterCheck)
        return nullptr;
    OpenTables().push_back(std::move(table));
    return OpenTables().back().get();
}

TMyTable* OpenTableIn(const QString& Name, const QString& IndexName, bool Shared, bool FreeAfterCheck,
                      bool CloseAfterCheck)
{
    return OpenTable(DefaultFolder(), Name, IndexName, Shared, FreeAfterCheck, CloseAfterCheck);
}

TMyTable* OpenTableQuick(const QString& Name)
{
    return OpenTableIn(Name, QString(), true, false, false);
}

int FieldIndex(const TMyTable& Table, const QString& FieldName, bool MustExist)
{
    const QStringList names = Table.FieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (QString::compare(names[i], FieldName, Qt::CaseInsensitive) == 0)
            return i;
    if (MustExist) {
        QString table = Table.TableName();
        // The message names the table without its extension: "Infos.DB" becomes "Infos".
        if (table.endsWith(QStringLiteral(".DB"), Qt::CaseInsensitive))
            table.chop(3);
        throw ETabError(QStringLiteral("Feld \"%1\" in Tabelle \"%2\" nicht gefunden!").arg(FieldName, table), 3, table,
                        FieldName);
    }
    return -1;
}

void FreeTable(TMyTable*& Table)
{
    auto& tables = OpenTables();
    // The list holds no null entries, so a null Table matches nothing and a second call with the
    // same variable does nothing.
    for (auto it = tables.begin(); it != tables.end(); ++it)
        if (it->get() == Table) {
            tables.erase(it);
            Table = nullptr;
            return;
        }
}

void FreeAllTables()
{
    auto& tables = OpenTables();
    // Removing from the back fixes the order of closing, which clearing the vector would not
    // promise.
    while (!tables.empty())
        tables.pop_back();
    DefaultFolder().clear();
}

int OpenTableCount()
{
    return int(OpenTables().size());
}

void SetDefaultDatabaseFolder(const QString& Folder)
{
    DefaultFolder() = Folder;
}

const QString& DefaultDatabaseFolder()
{
    return DefaultFolder();
}
