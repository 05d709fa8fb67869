// Connecting the sibling databases at start: each database is located,
// checked, opened and its media read (Kestrova 5, else Kestrova 4; Ondrila
// 2, else Ondrila 1); a database in use by another program may be tried
// again, a damaged one is reported, and either way the program goes on
// without it. Loading a medium of a connected database into the current
// medium, for the data-source panel, series printing, the whole-sheet view
// and recording pictures.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TDataSourcePanel;
struct TKassInfo;

// What a failed connection asks of the user; tests may replace them.
struct TDatabaseMessages
{
    // Database in use: 1 try again, 2 go on without it, 3 end the program.
    std::function<int(QWidget* Parent, const QString& Product)> Locked;
    // Damaged table or index.
    std::function<void(QWidget* Parent, const QString& Product)> Damaged;
};
TDatabaseMessages& DatabaseMessages();

// Connects both databases (status window shown meanwhile), sets the
// connection flags and the panel's availability. Terminate ends the program
// when the user asks for that.
void ConnectSiblingDatabases(QWidget* Parent, TDataSourcePanel& Panel, const std::function<void()>& Terminate);
// Loads a medium of database Source (1 Kestrova, 2 Ondrila) into the
// current medium; nothing for none or an unconnected database.
void LoadDatabaseMedium(int Source, const TKassInfo* Medium);
// Number text of a medium in its database's format.
QString DatabaseNumberText(int Source, const TKassInfo& Medium);
// Series contents of the whole-sheet view and printing: the panel's series
// selection and the loader of database media (nullptr: none).
void InstallSerialMediaHooks(TDataSourcePanel* Panel);
// Frees the databases' tables, lists and catalogues (program end).
void DisconnectSiblingDatabases();
