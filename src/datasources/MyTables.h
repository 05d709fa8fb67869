// Table access for the readers of the sibling databases: open a table by
// name in a database folder with uniform errors (ETabError with a kind),
// look up field positions, keep every table opened this way in one list so
// that all are closed at exit, and the default folder that the readers set
// to the database in use.
//
// Every table is opened read-only and shared, whatever share mode a caller
// names: the sibling program keeps working on its tables beside us, and no
// lock or control file is ever written into its folders.
#pragma once

#include "platform/paradox/TMyTable.h"

#include <QString>

// The index name that opens a table without selecting an index.
inline constexpr char NoIndexName[] = "Ohne Index";

// Opens Folder/Name.DB. Without an index name the primary index file
// Name.PX must exist (ETabError kind 2 "Primary-Index nicht gefunden!").
// A missing table raises kind 0, a damaged one kind 2. With FreeAfterCheck
// or CloseAfterCheck the call only checks that the table opens and returns
// nullptr; otherwise the table is kept in the list of open tables (which
// owns it) and returned.
TMyTable* OpenTable(const QString& Folder, const QString& Name, const QString& IndexName, bool Shared,
                    bool FreeAfterCheck, bool CloseAfterCheck);
// OpenTable in the default database folder.
TMyTable* OpenTableIn(const QString& Name, const QString& IndexName, bool Shared, bool FreeAfterCheck,
                      bool CloseAfterCheck);
// OpenTableIn with the primary index, kept open.
TMyTable* OpenTableQuick(const QString& Name);

// The field's position, or -1 when the table lacks it and MustExist is not
// set; a required missing field raises ETabError kind 3
// "Feld "x" in Tabelle "y" nicht gefunden!".
int FieldIndex(const TMyTable& Table, const QString& FieldName, bool MustExist);

// Frees a table of the list of open tables and sets Table to nullptr; a
// table not in the list is left alone.
void FreeTable(TMyTable*& Table);
// Frees every open table, newest first, and clears the default folder.
void FreeAllTables();
int OpenTableCount();

// Frees a table of the list when it goes out of scope.
struct TTableHolder
{
    TMyTable* Table;
    ~TTableHolder() { FreeTable(Table); }
};

// The folder of the database in use (readers and the main window set it).
void SetDefaultDatabaseFolder(const QString& Folder);
const QString& DefaultDatabaseFolder();
