/*
 * Builds the catalogue of data fields that suits the connected databases and answers lookups and
 * pick lists from it. BuildDataFieldCatalogue walks the fixed rows, keeps those whose condition
 * holds and puts the user-defined options between them. Each entry goes into two lists: one owns
 * it and is sorted by code for FindDataField, the other borrows it and is sorted by order for
 * FillDataFieldList. The connection flags and OptionNames must be set before a build; later
 * changes show only after the next one. Besides this, the code draws the option symbols, checks a
 * keyword table and installs the text decoders.
 */
#include "foundation/services/TDataID.h"

#include "platform/base/Cp1252.h"
#include "foundation/services/DataSourceServices.h"
#include "foundation/services/ShellServices.h"
#include "platform/paradox/TMyTable.h"
#include "platform/registry/TRegistryStore.h"

#include <QFileInfo>
#include <QPainter>
#include <map>
#include <memory>
#include <vector>

// These three point into the catalogue without owning anything. They are null until the first
// build, and each build sets them again.
TDataID* NoSourceMediumField = nullptr;
TDataID* NoSourceRecordingField = nullptr;
TDataID* ConstantTextField = nullptr;

namespace {

// The key has to be a whole TDataID, since it is cast back to one; FindDataField passes a probe
// with just Code filled in.
int CompareCodes(const TDataID* item, const void* key)
{
    const int k = static_cast<const TDataID*>(key)->Code;
    return item->Code < k ? -1 : (item->Code > k ? 1 : 0);
}

// Equal orders are allowed: three fixed rows share 200.
int CompareOrders(const TDataID* item, const void* key)
{
    const int k = static_cast<const TDataID*>(key)->Order;
    return item->Order < k ? -1 : (item->Order > k ? 1 : 0);
}

QString LongNameOf(const TDataID* item)
{
    return item->LongName;
}

// When an entry is created.
enum class TWhen { Always, K4K5O1, K4K5, K5 };

// One fixed entry as written in the table; BuildDataFieldCatalogue copies it into a TDataID when
// its condition holds.
struct TRow
{
    // Must be unique, also against the codes of the option blocks, because a rebuild keeps one
    // object per code.
    int Code;
    // Position in the pick lists. The gaps leave room for the user-defined options: after 36 the
    // picture options take 37 to 50, and the next fixed row has 60.
    int Order;
    // Both names are UTF-8 and are converted with fromUtf8, which the umlauts need.
    const char* LongName;
    const char* ShortName;
    quint8 Group;
    // The last three tell which sources can supply the field; FillDataFieldList offers an entry
    // when one of them matches a requested source.
    bool Symbol, Collection, Files, Kestrova, Ondrila;
    TWhen When;
};

constexpr bool y = true;
constexpr bool n = false;
constexpr quint8 M = DataGroupMedium;
constexpr quint8 R = DataGroupRecording;
constexpr quint8 C = DataGroupConstant;

// The fixed entries in the order of the catalogue.
const TRow kRows[] = {
    {0xF101, 1, "Kassetten-Nummer (komplett)", "Kass-Nr", M, n, y, y, y, y, TWhen::Always},
    {0xF102, 2, "Kassetten-Nummer (nur Ziffern)", "Kass-Ziffern", M, n, y, y, y, y, TWhen::Always},
    {0xF103, 3, "Kassetten-Nummer (nur Präfix)", "Kass-Präfix", M, n, y, y, y, y, TWhen::Always},
    {0xF104, 4, "Kassetten-Titel", "Kass-Titel", M, n, y, y, y, y, TWhen::Always},
    {0xF105, 5, "Länge der Kassette", "Kass-Länge", M, n, y, y, y, y, TWhen::Always},
    {0xF106, 6, "Videonorm", "Kass-VNorm", M, n, y, y, y, y, TWhen::Always},
    {0xF107, 7, "Standort", "Kass-Stand", M, n, y, y, y, y, TWhen::Always},
    {0xF110, 200, "Keine Daten-Quelle!", "???", M, n, y, n, n, n, TWhen::Always},
    {0xF201, 10, "Aufnahme-Titel", "Aufn-Titel", R, n, y, y, y, y, TWhen::Always},
    {0xF202, 11, "Kategorie", "Kategorie", R, n, y, y, y, y, TWhen::Always},
    {0xF203, 12, "Klassifizierung", "Klassifizierung", R, n, y, y, y, y, TWhen::Always},
    {0xF204, 13, "Aufnahme-Position", "Aufn-Pos.", R, n, y, y, y, y, TWhen::Always},
    {0xF205, 14, "Aufnahme-Zeitindex", "Zeitindex", R, n, y, y, y, y, TWhen::Always},
    {0xF206, 15, "Aufnahme-Länge", "Aufn-Länge", R, n, y, y, y, y, TWhen::Always},
    {0xF207, 16, "LongPlay (Text)", "LP (T)", R, n, y, y, y, y, TWhen::Always},
    {0xF208, 17, "LongPlay (Symbol)", "LP (S)", R, y, y, y, y, y, TWhen::Always},
    {0xF209, 18, "Aufnahme-Datum", "Datum", R, n, y, n, y, n, TWhen::K4K5O1},
    {0xF20A, 19, "Aufnahme-Sender", "Sender", R, n, y, n, y, n, TWhen::K4K5},
    {0xF20B, 20, "Aufnahme-Uhrzeit", "Uhrzeit", R, n, y, n, y, n, TWhen::K4K5},
    {0xF210, 30, "Bild-Infos", "Bild-Infos", R, n, y, y, y, y, TWhen::Always},
    {0xF211, 31, "Bild-Info: SW (Text)", "BI: SW (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF212, 32, "Bild-Info: SW (Symbol)", "BI: SW (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF213, 33, "Bild-Info: Teilw. SW (Text)", "BI: TSW (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF214, 34, "Bild-Info: Teilw. SW (Symbol)", "BI: TSW (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF215, 35, "Bild-Info: Breitbild (Text)", "BI: Breit (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF216, 36, "Bild-Info: Breitbild (Symbol)", "BI: Breit (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF220, 60, "Ton-Infos", "Ton-Infos", R, n, y, y, y, n, TWhen::Always},
    {0xF221, 61, "Ton-Info: Stereo (Text)", "TI: Stereo (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF222, 62, "Ton-Info: Stereo (Symbol)", "TI: Stereo (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF223, 63, "Ton-Info: Surround (Text)", "TI: Surr (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF224, 64, "Ton-Info: Surround (Symbol)", "TI: Surr (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF225, 65, "Ton-Info: Zweikanal (Text)", "TI: ZK (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF226, 66, "Ton-Info: Zweikanal (Symbol)", "TI: ZK (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF230, 90, "Werbung (Text)", "Werbung (T)", R, n, y, y, y, n, TWhen::Always},
    {0xF231, 91, "Werbung (Symbol)", "Werbung (S)", R, y, y, y, y, n, TWhen::Always},
    {0xF232, 92, "Allgemeine Wertung", "Wertung", R, n, y, y, y, n, TWhen::Always},
    {0xF233, 93, "Inhalt", "Inhalt", R, n, n, y, y, y, TWhen::Always},
    {0xF234, 94, "Kommentar", "Kommentar", R, n, n, n, y, y, TWhen::Always},
    {0xF310, 100, "Personen (Standard)", "Personen (S)", R, n, n, y, y, n, TWhen::Always},
    {0xF311, 101, "Regie", "Regie", R, n, y, y, y, n, TWhen::Always},
    {0xF312, 102, "Musik", "Musik", R, n, y, y, y, n, TWhen::Always},
    {0xF313, 103, "Darsteller", "Darst.", R, n, y, y, y, n, TWhen::Always},
    {0xF314, 105, "Stamm-Darsteller", "Stamm", R, n, y, n, y, n, TWhen::K4K5},
    {0xF315, 107, "Gast-Darsteller", "Gast", R, n, y, n, y, n, TWhen::K4K5},
    {0xF316, 109, "Moderation", "Mod.", R, n, y, n, y, n, TWhen::K4K5},
    {0xF317, 110, "Komponist", "Komp.", R, n, y, n, y, n, TWhen::K4K5},
    {0xF318, 111, "Interpret", "Inter.", R, n, y, n, y, n, TWhen::K4K5},
    {0xF319, 112, "Autor", "Autor", R, n, y, n, y, n, TWhen::K4K5},
    {0xF335, 104, "Darsteller (+Rolle)", "Darst. +(R)", R, n, y, n, y, n, TWhen::K5},
    {0xF336, 106, "Stamm-Darsteller (+Rolle)", "Stamm +(R)", R, n, y, n, y, n, TWhen::K5},
    {0xF337, 108, "Gast-Darsteller (+Rolle)", "Gast +(R)", R, n, y, n, y, n, TWhen::K5},
    {0xF320, 120, "Personen (definiert)", "Personen (d)", R, n, n, y, y, y, TWhen::Always},
    {0xF321, 121, "Personen1 (def.)", "Pers1 (d)", R, n, y, y, y, y, TWhen::Always},
    {0xF322, 122, "Personen2 (def.)", "Pers2 (d)", R, n, y, y, y, y, TWhen::Always},
    {0xF323, 123, "Personen3 (def.)", "Pers3 (d)", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF324, 124, "Personen4 (def.)", "Pers4 (d)", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF325, 125, "Personen5 (def.)", "Pers5 (d)", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF326, 126, "Personen6 (def.)", "Pers6 (d)", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF330, 130, "Stichworte", "Stichw.", R, n, n, n, y, y, TWhen::K4K5O1},
    {0xF331, 131, "Stichworte1", "Stichw.1", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF332, 132, "Stichworte2", "Stichw.2", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF333, 133, "Stichworte3", "Stichw.3", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF334, 134, "Stichworte4", "Stichw.4", R, n, y, n, y, y, TWhen::K4K5O1},
    {0xF301, 140, "Zusatz-Text", "Zusatz", R, n, y, y, y, n, TWhen::Always},
    {0xF302, 141, "Original-Titel", "Org-T", R, n, y, y, y, n, TWhen::Always},
    {0xF303, 142, "Thema / Art / Infos", "Genre/Thema", R, n, y, y, y, n, TWhen::Always},
    {0xF304, 143, "Genre", "Genre", R, n, y, y, y, n, TWhen::Always},
    {0xF305, 144, "Land", "Land", R, n, y, y, y, n, TWhen::Always},
    {0xF306, 145, "Jahr(e)", "Jahr", R, n, y, y, y, n, TWhen::Always},
    {0xF307, 146, "Film-Länge", "Film-Länge", R, n, y, y, y, n, TWhen::Always},
    {0xF308, 147, "Fassung", "Fassung", R, n, y, y, y, n, TWhen::Always},
    {0xF309, 150, "FSK / AbJahre", "FSK", R, n, y, n, y, n, TWhen::K4K5},
    {0xF30A, 151, "Serie: Staffel", "Staffel", R, n, y, n, y, n, TWhen::K4K5},
    {0xF30B, 152, "Serie: Folge-Nummer", "Folge", R, n, y, n, y, n, TWhen::K4K5},
    {0xF340, 200, "Keine Daten-Quelle!", "???", R, n, y, n, n, n, TWhen::Always},
    {0xFF00, 200, "Konstanter Text", "Text", C, n, y, n, n, n, TWhen::Always},
};

// Reads the connection flags at the moment of the call, so the same row can be present in one
// build and absent in the next.
bool Holds(TWhen when)
{
    switch (when) {
    case TWhen::Always: return true;
    case TWhen::K4K5O1: return KestrovaV4Connected || KestrovaV5Connected || OndrilaV1Connected;
    case TWhen::K4K5: return KestrovaV4Connected || KestrovaV5Connected;
    case TWhen::K5: return KestrovaV5Connected;
    }
    return false;
}

// Entries of an earlier build by code. Fields of open documents point at
// entries, so a rebuild hands each code its earlier object again and keeps
// the objects of codes that are gone alive until the program ends.
std::map<int, std::unique_ptr<TDataID>>& EarlierEntries()
{
    // Filled only while a build runs: it starts with all entries of the previous build, loses
    // those that AddEntry reuses, and is emptied at the end.
    static std::map<int, std::unique_ptr<TDataID>> entries;
    return entries;
}

std::vector<std::unique_ptr<TDataID>>& RetiredEntries()
{
    // Only grows. Entries in here are in neither list any more, yet pointers to them stay valid.
    static std::vector<std::unique_ptr<TDataID>> entries;
    return entries;
}

// Adds the entry to both lists; an entry of the same code from the previous
// build keeps its object (fields hold it) and takes the new values. Returns
// the object that is in the lists.
TDataID* AddEntry(std::unique_ptr<TDataID> entry)
{
    auto& earlier = EarlierEntries();
    const auto it = earlier.find(entry->Code);
    if (it != earlier.end()) {
        *it->second = std::move(*entry);
        // The old object, now carrying the new values, takes the place of the fresh one, which is
        // freed by this assignment.
        entry = std::move(it->second);
        // Taken out so that the end of the build finds only codes that were not created again.
        earlier.erase(it);
    }
    // Fetched first, because the next call empties the unique_ptr.
    TDataID* e = entry.get();
    // This list takes ownership; the one by order gets the bare pointer, so the object is freed
    // once.
    DataFieldsByCode().Add(std::move(entry));
    DataFieldsByOrder().Add(e);
    return e;
}

// One block of user-defined options: options First..Last (0-based indexes
// into OptionNames) give text and symbol entries from Code and Order on.
void AddOptionBlock(int first, int last, int code, int order, TWhen when, const char* longPrefix,
                    const char* shortPrefix, const char* symbolSuffix)
{
    // A block whose database is not connected adds nothing, whatever names are set.
    if (!Holds(when))
        return;
    // Each option takes two codes and two orders. With code 0xF217 and order 37, option 0 gets
    // 0xF217 and 0xF218 at 37 and 38, and option 1 gets 0xF219 and 0xF21A at 39 and 40.
    for (int i = first; i <= last; ++i, code += 2, order += 2) {
        const QString name = OptionNames.value(i);
        // A skipped option still uses up its numbers, so defining or removing one name does not
        // shift the codes of the others. An index past the end of OptionNames gives an empty name
        // too.
        if (name.isEmpty())
            continue;
        // First the text entry, then the symbol entry with the next higher code and order.
        for (int symbol = 0; symbol < 2; ++symbol) {
            auto e = std::make_unique<TDataID>();
            e->Code = code + symbol;
            e->Order = order + symbol;
            e->LongName = QString::fromUtf8(longPrefix) + name
                          + (symbol ? QString::fromUtf8(symbolSuffix) : QStringLiteral(" (Text)"));
            e->ShortName = QString::fromUtf8(shortPrefix) + name + (symbol ? QStringLiteral(" (S)") : QStringLiteral(" (T)"));
            e->Group = DataGroupRecording;
            e->IsSymbol = symbol == 1;
            e->InCollection = true;
            // The other source flags keep their defaults; these options are read from Kestrova
            // databases.
            e->FromKestrova = true;
            AddEntry(std::move(e));
        }
    }
}

QImage SymbolPicture(const QString& text)
{
    QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The half-pixel offset puts the one-pixel outline on pixel centres, so it fills the outermost
    // pixels of the 32 x 16 picture and is not cut off.
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 15), 3, 3);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 32, 16), Qt::AlignCenter, text);
    return image;
}

} // namespace

TSortListT<TDataID>& DataFieldsByCode()
{
    // The owning list: an entry taken out of it with Delete or Clear is freed, unless ownership is
    // switched off first.
    static TSortListT<TDataID> list(CompareCodes, true, {}, LongNameOf);
    return list;
}

TSortListT<TDataID>& DataFieldsByOrder()
{
    // Borrows the entries of the list by code, so it must be cleared whenever those are replaced.
    static TSortListT<TDataID> list(CompareOrders, false, {}, LongNameOf);
    return list;
}

// Can be called again at any time after the connections or option names change. Entries are parked
// by code, the lists are filled afresh, and what was not reused is retired, so pointers held
// elsewhere never dangle.
void BuildDataFieldCatalogue()
{
    // Drops only pointers; the objects belong to the list by code.
    DataFieldsByOrder().Clear();
    TSortListT<TDataID>& byCode = DataFieldsByCode();
    // The map takes over each object here, which is why the list must give up ownership before it
    // is cleared.
    for (TDataID* e : byCode)
        EarlierEntries()[e->Code].reset(e);
    // Without this, Clear would free the objects that the map now holds. Ownership is switched on
    // again before new entries arrive.
    byCode.SetOwnsItems(false);
    byCode.Clear();
    byCode.SetOwnsItems(true);
    NoSourceMediumField = NoSourceRecordingField = ConstantTextField = nullptr;
    for (const TRow& r : kRows) {
        if (Holds(r.When)) {
            auto e = std::make_unique<TDataID>();
            e->Code = r.Code;
            e->Order = r.Order;
            e->LongName = QString::fromUtf8(r.LongName);
            e->ShortName = QString::fromUtf8(r.ShortName);
            e->Group = r.Group;
            e->IsSymbol = r.Symbol;
            e->InCollection = r.Collection;
            e->FromFiles = r.Files;
            e->FromKestrova = r.Kestrova;
            e->FromOndrila = r.Ondrila;
            TDataID* raw = AddEntry(std::move(e));
            // The three special rows are created in every build, so the pointers are set again
            // whatever is connected.
            if (r.Code == 0xF110)
                NoSourceMediumField = raw;
            else if (r.Code == 0xF340)
                NoSourceRecordingField = raw;
            else if (r.Code == 0xFF00)
                ConstantTextField = raw;
        }
        // The user-defined options follow the fixed entries of their block.
        if (r.Code == 0xF216) {
            // The codes of an option block are not contiguous across databases: options 0 to 2 use
            // 0xF217 to 0xF21C, options 3 to 6 use 0xF240 to 0xF247. The orders do join up, 37 to
            // 42 and 43 to 50, so the pick list shows them in one run.
            AddOptionBlock(0, 2, 0xF217, 37, TWhen::K4K5, "Bild-Info: ", "BI: ", " (Symol)");
            AddOptionBlock(3, 6, 0xF240, 43, TWhen::K5, "Bild-Info: ", "BI: ", " (Symol)");
        } else if (r.Code == 0xF226) {
            // The same scheme: orders 67 to 72, 73 to 80 and 81 to 88 fill the gap before the
            // fixed row with order 90.
            AddOptionBlock(7, 9, 0xF227, 67, TWhen::K4K5, "Ton-Info: ", "TI: ", " (Symbol)");
            AddOptionBlock(10, 13, 0xF250, 73, TWhen::K5, "Ton-Info: ", "TI: ", " (Symbol)");
            AddOptionBlock(14, 17, 0xF260, 81, TWhen::K5, "Extra-Info: ", "EI: ", " (Symbol)");
        }
    }
    // What is left had no counterpart in this build. It moves to the retired entries, since open
    // documents may still point at it.
    for (auto& [code, e] : EarlierEntries())
        RetiredEntries().push_back(std::move(e));
    // The pointers were moved out above or in AddEntry, so this frees no entry.
    EarlierEntries().clear();
}

// Gives nullptr for a code that the current build did not create, for instance when its database
// is not connected. The list keeps ownership of the result.
TDataID* FindDataField(int Code)
{
    TDataID key;
    key.Code = Code;
    return DataFieldsByCode().Find(&key);
}

// Replaces the contents of Strings with the long names in catalogue order; the entry goes along as
// the object, so a selection leads straight back to its TDataID.
void FillDataFieldList(TStringObjects& Strings, int Group, bool CollectionOnly, bool WithFiles, bool WithKestrova,
                       bool WithOndrila)
{
    Strings.clear();
    for (TDataID* e : DataFieldsByOrder()) {
        if (!e || e->Group != Group)
            continue;
        if (CollectionOnly && !e->InCollection)
            continue;
        // The constant text has no source flags and would otherwise never be listed. The two
        // "Keine Daten-Quelle!" rows have none either and stay out of the list on purpose of this
        // test; they are reached through their own pointers.
        if (Group == DataGroupConstant || (WithFiles && e->FromFiles) || (WithKestrova && e->FromKestrova)
            || (WithOndrila && e->FromOndrila))
            Strings.append(TStringObject{e->LongName, e});
    }
}

QList<QImage>& OptionSymbols()
{
    // Kept on the heap and never deleted, so the returned reference holds until the program ends.
    static QList<QImage>* symbols = [] {
        auto* list = new QList<QImage>(OptionSymbolCount);
        return list;
    }();
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, because LoadOptionSymbols calls this function again to get the list;
        // the other order would recurse without end.
        loaded = true;
        LoadOptionSymbols();
    }
    return *symbols;
}

void LoadOptionSymbols()
{
    // "OPT_BREITBILD", "OPT_SW", "OPT_TEILWSW", "OPT_ZWEIKANAL", "OPT_STEREO",
    // "OPT_SURROUND", "OPT_LONGPLAY", "OPT_GEKUERZT", "OPT_WERBUNG"
    static const char* const texts[] = {"16:9", "SW", "TSW", "2K", "ST", "SR", "LP", "GK", "W"};
    QList<QImage>& symbols = OptionSymbols();
    // Writes indexes 0 to 8 in the order of the texts, so the list needs at least nine places and
    // the order must match the indexes its users expect.
    for (int i = 0; i < 9; ++i)
        symbols[i] = SymbolPicture(QString::fromLatin1(texts[i]));
}

// Returns 0 when the group number found equals Expected, 2 when it differs and 1 when the folder
// or the table file does not exist. GroupNo is set for 0 and 2 and left untouched for 1.
int CheckKeywordGroupTable(const QString& Folder, const QString& TableName, int Expected, int& GroupNo)
{
    // Has to come before the table is opened, so that its text is decoded as Windows-1252.
    InstallPlatformCodecs();
    if (!QFileInfo(Folder).isDir() || TMyTable::FindTableFile(Folder, TableName + QStringLiteral(".DB")).isEmpty())
        return 1;
    TMyTable table;
    table.SetTableName(TableName);
    table.SetDatabaseName(Folder);
    table.Open();
    table.First();
    int group = 0;
    // The presence of this column tells the two table layouts apart; without it the number is
    // taken from "StwArt1". Only the first record is read.
    if (TMyField* grp1 = table.FindField(QStringLiteral("StwGrp1"))) {
        group = grp1->AsInteger();
        // A first group of 0 counts as not set, and the fourth is used instead: 0 and 5 give 5.
        if (group == 0)
            group = table.FieldByName(QStringLiteral("StwGrp4")).AsInteger();
    } else {
        group = table.FieldByName(QStringLiteral("StwArt1")).AsInteger();
    }
    GroupNo = group;
    table.Close();
    return group == Expected ? 0 : 2;
}

// Suits number fields in which 0 means no entry: 0 and negative values give an empty text, 7 gives
// the field's own text.
QString GetPositiveFieldText(const TMyField& Field)
{
    return Field.AsInteger() > 0 ? Field.AsString() : QString();
}

void InstallPlatformCodecs()
{
    // Makes repeated calls cheap, so any code about to read a table can call this first without
    // asking whether it was done.
    static bool done = false;
    if (done)
        return;
    done = true;
    TRegistryStore::SetAnsiDecoder([](const QByteArray& bytes) { return DecodeCp1252(bytes); });
    TMyTable::SetAnsiDecoder([](const QByteArray& bytes) { return DecodeCp1252(bytes); });
}
