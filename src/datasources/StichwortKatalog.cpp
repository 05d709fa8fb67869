/*
 * Loads the categories of a catalogue from its "Infos" table and opens a pool and a link table for
 * each category with a positive number. TKatalog owns the categories, and each category gives its
 * two tables back to the list in MyTables when it is destroyed. The keyword functions below work
 * on one static TKatalog, which must be opened before a lookup can find anything. StwText then
 * joins the words of a recording by going from links to pool.
 */
#include "datasources/StichwortKatalog.h"
#include "controls/TProgressLine.h"
#include "datasources/MyTables.h"
#include "foundation/runtime/Basics.h"

#include <algorithm>

TKatalogKategorie::~TKatalogKategorie()
{
    // FreeTable ignores null, so a category that never opened its tables can be destroyed as well.
    FreeTable(Pool);
    FreeTable(Links);
}

void TKatalog::Clear()
{
    // Destroys the categories and with them their tables; pointers obtained from Find or ByName
    // are invalid afterwards.
    FByLfdNr.clear();
    FNone.reset();
    FOpen = false;
}

void TKatalog::Open(const QString& CatalogPrefix)
{
    Clear();
    FPrefix = CatalogPrefix;
    FNone = std::make_unique<TKatalogKategorie>();
    FNone->Name = QStringLiteral("<nicht verwendet>");
    FNone->System = true;
    // The holder closes this table at the end and also when an exception leaves the function. The
    // pools and link tables stay open.
    TTableHolder holder{OpenTableIn(FPrefix + QStringLiteral("Infos"), QString(), true, false, false)};
    TMyTable* infos = holder.Table;
    const int lfdNr = FieldIndex(*infos, QStringLiteral("LfdNr"), true);
    const int bez = FieldIndex(*infos, QStringLiteral("Bez"), true);
    const int system = FieldIndex(*infos, QStringLiteral("System"), true);
    for (infos->First(); !infos->Eof(); infos->Next()) {
        // The entry owns its tables from the start: if the second one cannot be opened, the first
        // is freed with it.
        auto entry = std::make_unique<TKatalogKategorie>();
        entry->LfdNr = infos->Fields(lfdNr).AsInteger();
        entry->Name = infos->Fields(bez).AsString().left(20);
        entry->System = infos->Fields(system).AsInteger() != 0;
        // Categories without a positive number get no tables, and StwText refuses them by the same
        // test.
        if (entry->LfdNr > 0) {
            const QString n = IntToStrZeroPad(entry->LfdNr, 4);
            entry->Pool = OpenTableIn(FPrefix + QStringLiteral("P") + n, QString(), true, false, false);
            entry->Links = OpenTableIn(FPrefix + QStringLiteral("L") + n, QString(), true, false, false);
        }
        FByLfdNr.push_back(std::move(entry));
    }
    // Entries with equal numbers keep their table order, and Find returns the first of them.
    std::stable_sort(FByLfdNr.begin(), FByLfdNr.end(), [](const auto& a, const auto& b) { return a->LfdNr < b->LfdNr; });
    ProgressLine().StepIt();
    // Set last, so an exception on the way leaves the catalogue marked as not open.
    FOpen = true;
}

TKatalogKategorie* TKatalog::Find(int Number)
{
    // Negative numbers are looked up as 0. A number not in the list gives the "<nicht verwendet>"
    // entry, or null when the catalogue was never opened or has been cleared.
    const int n = std::max(0, Number);
    for (const auto& e : FByLfdNr)
        if (e->LfdNr == n)
            return e.get();
    return FNone.get();
}

// The pointers still belong to the catalogue. The "<nicht verwendet>" entry is sorted by its name
// like the others and not kept at the top.
std::vector<TKatalogKategorie*> TKatalog::ByName() const
{
    std::vector<TKatalogKategorie*> list;
    if (FNone)
        list.push_back(FNone.get());
    for (const auto& e : FByLfdNr)
        list.push_back(e.get());
    std::stable_sort(list.begin(), list.end(), [](const TKatalogKategorie* a, const TKatalogKategorie* b) {
        return QString::compare(a->Name, b->Name, Qt::CaseInsensitive) < 0;
    });
    return list;
}

namespace {
QString& StwPrefix()
{
    static QString prefix;
    return prefix;
}
} // namespace

TKatalog& StichwortKatalog()
{
    static TKatalog katalog;
    return katalog;
}

void OpenStichwortKatalog(bool /*Reopen*/, const QString& DatabasePrefix)
{
    // The prefix is remembered, so a later call with an empty one opens the same catalogue again.
    if (!DatabasePrefix.isEmpty())
        StwPrefix() = DatabasePrefix + QStringLiteral("Stw_");
    StichwortKatalog().Open(StwPrefix());
}

void CloseStichwortKatalog()
{
    StichwortKatalog().Clear();
}

TKatalogKategorie* FindStwKategorie(int Number)
{
    return StichwortKatalog().Find(Number);
}

QString StwText(TKatalogKategorie* Category, int Key, int Limit)
{
    if (!Category || Category->LfdNr <= 0 || !Category->Links || !Category->Pool)
        return QString();
    TMyTable& links = *Category->Links;
    TMyTable& pool = *Category->Pool;
    if (links.FieldCount() < 3 || pool.FieldCount() < 2)
        return QString();
    // Field 0 of the link table selects the recording, and field 2 holds the number of the word in
    // the pool.
    links.SetRange({links.FieldNames().first()}, {Key});
    QString text;
    int count = 0;
    for (; !links.Eof(); links.Next()) {
        const int number = links.Fields(2).AsInteger();
        const QString word = pool.FindKey(pool.FieldNames().first(), number) ? pool.Fields(1).AsString() : QString();
        if (count > 0)
            text += QStringLiteral(", ");
        text += word;
        // The limit is tested after a word was added, so at least one appears. The dots need a
        // further link behind the current one.
        if (++count >= Limit && links.RecNo() + 1 < links.RecordCount()) {
            text += QStringLiteral(", ...");
            break;
        }
    }
    return text;
}
