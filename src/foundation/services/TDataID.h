// The data-field catalogue: the variable contents that text fields,
// collection fields and table columns can show from the current medium of a
// data source. Each entry has the code that documents store, names for pick
// lists, a group and the data sources it exists with. Also the symbol
// pictures of symbol contents and helpers the database readers share.
#pragma once

#include "foundation/runtime/TSortList.h"

#include <QImage>
#include <QList>
#include <QString>

class TMyField;

struct TDataID
{
    int Code = 0;     // stored in documents; unique
    int Order = 0;    // position in the pick lists
    QString LongName; // shown in pick lists
    QString ShortName;
    quint8 Group = 0; // 0 medium, 1 recording, 2 constant text
    bool IsSymbol = false;
    bool InCollection = false;
    bool FromFiles = false;
    bool FromKestrova = false;
    bool FromOndrila = false;
};

inline constexpr quint8 DataGroupMedium = 0;
inline constexpr quint8 DataGroupRecording = 1;
inline constexpr quint8 DataGroupConstant = 2;

// The entries by code (owning) and by order (the same entries, not owning).
TSortListT<TDataID>& DataFieldsByCode();
TSortListT<TDataID>& DataFieldsByOrder();

// The stand-by entries: "Keine Daten-Quelle!" of the medium group (0xF110)
// and of the recording group (0xF340), and "Konstanter Text" (0xFF00).
// Null until the catalogue is built.
extern TDataID* NoSourceMediumField;
extern TDataID* NoSourceRecordingField;
extern TDataID* ConstantTextField;

// Builds the catalogue for the data sources connected now (the connection
// flags of ShellServices.h) and the option names of the databases
// (OptionNames); an earlier catalogue is replaced. An entry keeps its object
// across rebuilds (fields hold pointers to entries): a code built again gets
// its earlier object, and objects of codes no longer offered stay valid.
void BuildDataFieldCatalogue();

// The entry with this code, or nullptr (also for entries whose connection
// condition did not hold when the catalogue was built).
TDataID* FindDataField(int Code);

// One pick-list line per entry of Group, in the order of the pick lists:
// only entries for collection fields when CollectionOnly; group 2 always,
// else entries that exist with a source asked for.
void FillDataFieldList(TStringObjects& Strings, int Group, bool CollectionOnly, bool WithFiles, bool WithKestrova,
                       bool WithOndrila);

// Symbol pictures: the first nine are the program's own ("OPT_BREITBILD",
// "OPT_SW", "OPT_TEILWSW", "OPT_ZWEIKANAL", "OPT_STEREO", "OPT_SURROUND",
// "OPT_LONGPLAY", "OPT_GEKUERZT", "OPT_WERBUNG"), the next eighteen belong to
// the user-defined options, one more beside them; the database readers fill
// those. Created on first use.
inline constexpr int OptionSymbolCount = 28;
QList<QImage>& OptionSymbols();
void LoadOptionSymbols();

// Compares the keyword group of the first record of a keyword table with
// Expected: 0 when equal, 2 when not, 1 when the folder or the table file
// TableName + ".DB" is missing. GroupNo receives the group ("StwGrp1", or
// "StwGrp4" when that is 0; "StwArt1" in tables without "StwGrp1"). Errors
// of the table itself raise ETabError.
int CheckKeywordGroupTable(const QString& Folder, const QString& TableName, int Expected, int& GroupNo);

// The field's text when its integer value is above 0, else an empty text.
QString GetPositiveFieldText(const TMyField& Field);

// Sets the Windows-1252 codec in the platform layers that read 8-bit text
// (registry export files, Paradox tables). Runs once.
void InstallPlatformCodecs();
