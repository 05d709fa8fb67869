// In-memory copy of a small code table of a sibling database (number, rank,
// name and an optional data value): categories of genres, media kinds,
// person functions, channels and similar codes. The table is read once, on
// first use.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class TMyTable;

struct TLookupInfo
{
    int LfdNr = -1; // the key
    int Rang = -1;
    QString Name;
    int UseCount = 0;
    int Data = 0;
};

class TLookupClass
{
public:
    // Opens the table (OpenTableQuick) and looks up its fields: "LfdNr",
    // "Rang" and "Name" are required, "ID" and "Data" optional. With a
    // negative DefaultData and a "Data" field each entry's Data comes from
    // the table, else every entry gets DefaultData. RangeValue (-1: none)
    // restricts a table with an "ID" field to the records of that ID.
    TLookupClass(const QString& TableName, int DefaultData, const QString& UnknownName, int RangeValue = -1);
    ~TLookupClass();
    TLookupClass(const TLookupClass&) = delete;
    TLookupClass& operator=(const TLookupClass&) = delete;

    // The entry of LfdNr; the unknown entry for a negative or unknown
    // number. CountUse adds one to the found entry's use count.
    const TLookupInfo& Find(int LfdNr, bool CountUse = false);
    // The name of LfdNr; empty when the table has no such entry.
    QString GetName(int LfdNr);

    const QString& TableName() const { return FTableName; }
    const TLookupInfo& Unknown() const { return FUnknown; }
    // The entries by name (without regard to case), by rank, by use count
    // (descending); loaded on first call.
    std::vector<const TLookupInfo*> ByName();
    std::vector<const TLookupInfo*> ByRang();
    std::vector<const TLookupInfo*> ByUse();

private:
    void Load();

    QString FTableName;
    TMyTable* FTable = nullptr;
    int FRangeValue = -1;
    int FIdPos = -1, FLfdNrPos = -1, FRangPos = -1, FNamePos = -1, FDataPos = -1;
    int FDefaultData = 0;
    bool FDataFromTable = false;
    bool FLoaded = false;
    TLookupInfo FUnknown;
    std::vector<std::unique_ptr<TLookupInfo>> FByLfdNr; // owning, by LfdNr
};
