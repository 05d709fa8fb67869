/*
 * Reads a code table once into a list sorted by number and answers lookups from memory. The
 * constructor opens the table and notes the field positions; the first lookup or list call runs
 * Load, which fills FByLfdNr and gives the table back. Find relies on the sort order, and the name
 * and use lists start from ByRang, so their ties stay in rank order.
 */
#include "datasources/TLookupClass.h"
#include "datasources/MyTables.h"
#include "foundation/runtime/TLongOperation.h"

#include <QCoreApplication>

#include <algorithm>

TLookupClass::TLookupClass(const QString& TableName, int DefaultData, const QString& UnknownName, int RangeValue)
    : FTableName(TableName), FRangeValue(RangeValue), FDefaultData(DefaultData)
{
    FTable = OpenTableQuick(TableName);
    FIdPos = FieldIndex(*FTable, QStringLiteral("ID"), false);
    FDataPos = FieldIndex(*FTable, QStringLiteral("Data"), false);
    FLfdNrPos = FieldIndex(*FTable, QStringLiteral("LfdNr"), true);
    FRangPos = FieldIndex(*FTable, QStringLiteral("Rang"), true);
    FNamePos = FieldIndex(*FTable, QStringLiteral("Name"), true);
    // A DefaultData of -1 with a Data field takes the values from the table; 0 or more wins over
    // the field, and -1 without the field leaves -1 in every entry.
    FDataFromTable = DefaultData < 0 && FDataPos >= 0;
    FUnknown.LfdNr = -1;
    FUnknown.Rang = -1;
    FUnknown.Name = UnknownName.isEmpty() ? QStringLiteral(" ") : UnknownName;
    FUnknown.Data = DefaultData;
}

TLookupClass::~TLookupClass()
{
    FreeTable(FTable);
}

void TLookupClass::Load()
{
    // Set before the read, so a call that comes in while events run below does not start a second
    // one.
    FLoaded = true;
    if (!FTable)
        return;
    // The read lets events run once; no command may use the table meanwhile.
    const TLongOperation Operation;
    if (FIdPos >= 0)
        FTable->SetRange({QStringLiteral("ID")}, {FRangeValue});
    else
        FTable->CancelRange();
    for (FTable->First(); !FTable->Eof(); FTable->Next()) {
        auto info = std::make_unique<TLookupInfo>();
        info->LfdNr = FTable->Fields(FLfdNrPos).AsInteger();
        info->Rang = FTable->Fields(FRangPos).AsInteger();
        info->Name = FTable->Fields(FNamePos).AsString();
        info->Data = FDataFromTable ? FTable->Fields(FDataPos).AsInteger() : FDefaultData;
        FByLfdNr.push_back(std::move(info));
    }
    QCoreApplication::processEvents();
    std::stable_sort(FByLfdNr.begin(), FByLfdNr.end(), [](const auto& a, const auto& b) { return a->LfdNr < b->LfdNr; });
    // The table is read: its records are not needed any more.
    FreeTable(FTable);
}

const TLookupInfo& TLookupClass::Find(int LfdNr, bool CountUse)
{
    if (!FLoaded)
        Load();
    if (LfdNr < 0)
        return FUnknown;
    // With the numbers 1, 3 and 7, a search for 5 lands on 7 and one for 9 on the end; both give
    // FUnknown. Of equal numbers the first one read is found, as the sort is stable.
    const auto it = std::lower_bound(FByLfdNr.begin(), FByLfdNr.end(), LfdNr,
                                     [](const auto& e, int v) { return e->LfdNr < v; });
    if (it == FByLfdNr.end() || (*it)->LfdNr != LfdNr)
        return FUnknown;
    if (CountUse)
        ++(*it)->UseCount;
    return **it;
}

QString TLookupClass::GetName(int LfdNr)
{
    const TLookupInfo& info = Find(LfdNr);
    // The address marks a miss, so the substitute name of FUnknown does not get out here.
    return &info == &FUnknown ? QString() : info.Name;
}

std::vector<const TLookupInfo*> TLookupClass::ByName()
{
    std::vector<const TLookupInfo*> list = ByRang();
    std::stable_sort(list.begin(), list.end(), [](const TLookupInfo* a, const TLookupInfo* b) {
        return QString::compare(a->Name, b->Name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

std::vector<const TLookupInfo*> TLookupClass::ByRang()
{
    if (!FLoaded)
        Load();
    std::vector<const TLookupInfo*> list;
    for (const auto& e : FByLfdNr)
        list.push_back(e.get());
    std::stable_sort(list.begin(), list.end(), [](const TLookupInfo* a, const TLookupInfo* b) { return a->Rang < b->Rang; });
    return list;
}

std::vector<const TLookupInfo*> TLookupClass::ByUse()
{
    std::vector<const TLookupInfo*> list = ByRang();
    // Use counts 2, 5 and 2 at ranks 1, 2 and 3 come out as ranks 2, 1, 3.
    std::stable_sort(list.begin(), list.end(),
                     [](const TLookupInfo* a, const TLookupInfo* b) { return a->UseCount > b->UseCount; });
    return list;
}
