/*
 * Rebuilds the catalogue of data fields for chosen sets of connected sources and user option
 * names, then looks fields up by code, lists them by group and compares their texts, orders and
 * flags. The catalogue and the settings it is built from are global, so Build has to run before a
 * look-up or a list, and pointers to fields are used only until the next build. Separate tests
 * check the option symbols and read keyword groups from small Paradox tables written to a
 * temporary directory.
 */
#include "foundation/services/DataSourceServices.h"
#include "foundation/services/ShellServices.h"
#include "foundation/services/TDataID.h"
#include "platform/paradox/ParadoxTestTables.h"
#include "platform/paradox/TMyTable.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Filled by position: {true} connects Kestrova 4 alone, {false, true} Kestrova 5 alone, {}
// nothing.
struct Connections
{
    bool K4 = false, K5 = false, O1 = false;
};

// The default holds OptionCount null strings, so each option keeps its slot but has no name. The
// state outlives the test that set it.
void Build(Connections c, const QStringList& options = QStringList(QList<QString>(OptionCount)))
{
    KestrovaV4Connected = c.K4;
    KestrovaV5Connected = c.K5;
    OndrilaV1Connected = c.O1;
    OptionNames = options;
    // Comes last, because the build depends on the flags and names set above.
    BuildDataFieldCatalogue();
}

// Returns the texts in list order, so callers can check positions as well as presence.
QStringList Names(int group, bool collectionOnly, bool files, bool kestrova, bool ondrila)
{
    TStringObjects lines;
    FillDataFieldList(lines, group, collectionOnly, files, kestrova, ondrila);
    QStringList names;
    for (const TStringObject& l : lines) {
        // The object pointer carries the field itself. The cast is unchecked and holds only as
        // long as the lines carry TDataID objects.
        EXPECT_EQ(static_cast<TDataID*>(l.Object)->LongName, l.Text);
        names << l.Text;
    }
    return names;
}

} // namespace

TEST(DataFieldCatalogue, LookUpsDependOnTheConnectedSources)
{
    struct Case { Connections c; int code; bool found; };
    // The same code can come and go with the source: 0xF20A is found with Kestrova 4 but not with
    // Ondrila alone, 0xF335 with Kestrova 5 but not with Kestrova 4 alone. 0xF110 and 0xFF00 need
    // no source at all.
    const Case cases[] = {
        {{}, 0xF101, true}, {{}, 0xF110, true}, {{}, 0xF209, false}, {{true}, 0xF209, true},
        {{false, false, true}, 0xF209, true}, {{false, false, true}, 0xF20A, false}, {{true}, 0xF20A, true},
        {{true}, 0xF335, false}, {{false, true}, 0xF335, true}, {{}, 0xF330, false}, {{false, false, true}, 0xF330, true},
        {{}, 0xF234, true}, {{}, 0xFF00, true}, {{}, 0xF100, false}, {{}, 0xF217, false},
    };
    for (const Case& c : cases) {
        Build(c.c);
        EXPECT_EQ(FindDataField(c.code) != nullptr, c.found) << std::hex << c.code;
    }
    Build({});
    const TDataID* medium = FindDataField(0xF110);
    ASSERT_TRUE(medium);
    // Compares pointers: the look-up must return the very object the global points to, not an
    // equal copy.
    EXPECT_EQ(medium, NoSourceMediumField);
    EXPECT_EQ(medium->LongName, "Keine Daten-Quelle!");
    EXPECT_EQ(medium->Group, DataGroupMedium);
    EXPECT_EQ(FindDataField(0xF340), NoSourceRecordingField);
    EXPECT_EQ(NoSourceRecordingField->Group, DataGroupRecording);
    EXPECT_EQ(FindDataField(0xFF00), ConstantTextField);
    EXPECT_EQ(ConstantTextField->ShortName, "Text");
    const TDataID* lp = FindDataField(0xF208);
    ASSERT_TRUE(lp);
    EXPECT_TRUE(lp->IsSymbol);
    EXPECT_EQ(lp->ShortName, "LP (S)");
    EXPECT_EQ(lp->Order, 17);
    // Two indexes over the same fields; a field missing from one of them shows here.
    EXPECT_EQ(DataFieldsByCode().Count(), DataFieldsByOrder().Count());
}

TEST(DataFieldCatalogue, PickLists)
{
    Build({});
    // Only the files flag is set, so fields that need another source must stay out.
    const QStringList recordings = Names(DataGroupRecording, false, true, false, false);
    EXPECT_EQ(recordings.mid(0, 4), (QStringList{"Aufnahme-Titel", "Kategorie", "Klassifizierung", "Aufnahme-Position"}));
    EXPECT_FALSE(recordings.contains("Aufnahme-Datum"));
    EXPECT_FALSE(recordings.contains("Kommentar"));
    EXPECT_FALSE(recordings.contains("Keine Daten-Quelle!"));

    Build({true, true, true});
    const QStringList collection = Names(DataGroupRecording, true, true, true, true);
    for (const char* name : {"Inhalt", "Kommentar", "Personen (Standard)", "Personen (definiert)", "Stichworte"})
        EXPECT_FALSE(collection.contains(QString::fromUtf8(name))) << name;
    // contains compares whole strings, so "Stichworte1" does not count as the "Stichworte"
    // excluded above.
    EXPECT_TRUE(collection.contains("Stichworte1"));
    // The constant group ignores the filters: all off and all on give the same single line.
    EXPECT_EQ(Names(DataGroupConstant, false, false, false, false), QStringList{"Konstanter Text"});
    EXPECT_EQ(Names(DataGroupConstant, true, true, true, true), QStringList{"Konstanter Text"});
    const QStringList media = Names(DataGroupMedium, false, false, false, true);
    EXPECT_EQ(media.first(), "Kassetten-Nummer (komplett)");
    EXPECT_EQ(media.size(), 7);
    // The pick lists follow the orders: the actors with roles sit between the plain ones.
    const QStringList kestrova = Names(DataGroupRecording, false, false, true, false);
    // indexOf gives -1 for a missing name. If both names were missing, -1 would be compared with
    // 0, so the check cannot pass by accident.
    EXPECT_EQ(kestrova.indexOf("Darsteller (+Rolle)"), kestrova.indexOf("Darsteller") + 1);
    EXPECT_EQ(kestrova.indexOf("Stamm-Darsteller"), kestrova.indexOf("Darsteller (+Rolle)") + 1);
}

TEST(DataFieldCatalogue, UserDefinedOptions)
{
    QStringList options(OptionCount, QString());
    options[0] = "Farbe";      // picture info 1
    options[1] = "";           // picture info 2: not defined
    options[3] = "Kino";       // picture info 4 (Kestrova 5 only)
    options[7] = "Dolby";      // sound info 1
    options[17] = "Extra";     // extra info 4
    // A null longName means that the code must not be found.
    struct Case { Connections c; int code; const char* longName; const char* shortName; int order; };
    // One option yields a text and a symbol field next to each other: "Farbe" gives 0xF217 at 37
    // and 0xF218 at 38. "Kino" appears with Kestrova 5 but not with Kestrova 4, and Ondrila alone
    // gets no field even for "Farbe".
    const Case cases[] = {
        {{true}, 0xF217, "Bild-Info: Farbe (Text)", "BI: Farbe (T)", 37},
        {{true}, 0xF218, "Bild-Info: Farbe (Symol)", "BI: Farbe (S)", 38},
        {{true}, 0xF219, nullptr, nullptr, 0},
        {{true}, 0xF240, nullptr, nullptr, 0},
        {{false, true}, 0xF240, "Bild-Info: Kino (Text)", "BI: Kino (T)", 43},
        {{true}, 0xF228, "Ton-Info: Dolby (Symbol)", "TI: Dolby (S)", 68},
        {{false, true}, 0xF266, "Extra-Info: Extra (Text)", "EI: Extra (T)", 87},
        {{false, true}, 0xF267, "Extra-Info: Extra (Symbol)", "EI: Extra (S)", 88},
        {{false, false, true}, 0xF217, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        Build(c.c, options);
        const TDataID* e = FindDataField(c.code);
        if (!c.longName) {
            EXPECT_EQ(e, nullptr) << std::hex << c.code;
            continue;
        }
        ASSERT_TRUE(e) << std::hex << c.code;
        EXPECT_EQ(e->LongName, c.longName);
        EXPECT_EQ(e->ShortName, c.shortName);
        EXPECT_EQ(e->Order, c.order);
        EXPECT_EQ(e->IsSymbol, QString(c.longName).contains("(Sym"));
        EXPECT_TRUE(e->InCollection && e->FromKestrova && !e->FromFiles && !e->FromOndrila);
    }
    // Clears the options and sources again, so they do not reach a later test through the globals.
    Build({});
}

TEST(DataFieldCatalogue, OptionSymbols)
{
    const QList<QImage>& symbols = OptionSymbols();
    // Asserted before the indexing below. Slot 9 exists but holds a null image, so the list size
    // does not tell how many pictures there are.
    ASSERT_EQ(symbols.size(), OptionSymbolCount);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(symbols[i].isNull()) << i;
    EXPECT_TRUE(symbols[9].isNull());
}

TEST(DataFieldCatalogue, KeywordGroupTables)
{
    // Declared first and so destroyed last, after the table objects that have files open in it.
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    ASSERT_TRUE(WriteParadoxTable(dir + "/Grp1.DB", {{"StwGrp1", pxfShort, 2}, {"StwGrp4", pxfShort, 2}}, {{5, 9}, {6, 6}}));
    ASSERT_TRUE(WriteParadoxTable(dir + "/Grp4.DB", {{"StwGrp1", pxfShort, 2}, {"StwGrp4", pxfShort, 2}}, {{0, 9}}));
    ASSERT_TRUE(WriteParadoxTable(dir + "/Art.DB", {{"StwArt1", pxfLong, 4}}, {{3}}));
    ASSERT_TRUE(WriteParadoxTable(dir + "/Ohne.DB", {{"StwGrp1", pxfShort, 2}}, {{0}}));
    struct Case { const char* folder; const char* table; int expected; int result; int group; };
    // Result 0 means the group matches, 2 that the table has another group, 1 that the table was
    // not found. Grp1 has 5 in its first record: expecting 5 gives 0, expecting 6 gives 2, and
    // both hand back 5.
    const Case cases[] = {
        {"", "Grp1", 5, 0, 5}, {"", "Grp1", 6, 2, 5}, {"", "grp4", 9, 0, 9}, {"", "Art", 3, 0, 3},
        {"", "Fehlt", 3, 1, -1}, {"/nirgends", "Grp1", 5, 1, -1},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that -1 afterwards proves the output was left alone.
        int group = -1;
        EXPECT_EQ(CheckKeywordGroupTable(dir + c.folder, c.table, c.expected, group), c.result) << c.table;
        EXPECT_EQ(group, c.group) << c.table;
    }
    // A StwGrp1 of 0 leads on to StwGrp4, as in Grp4, where 0 and 9 give 9. Without that column
    // the check raises instead of returning a code.
    int group = -1;
    EXPECT_THROW(CheckKeywordGroupTable(dir, "Ohne", 0, group), ETabError); // "StwGrp4" is missing

    TMyTable table;
    table.SetDatabaseName(dir);
    table.SetTableName("Grp1");
    table.Open();
    EXPECT_EQ(GetPositiveFieldText(table.FieldByName("StwGrp1")), "5");
    // A negative number becomes an empty text: -3 gives "", where 5 above gives "5".
    ASSERT_TRUE(WriteParadoxTable(dir + "/Neg.DB", {{"N", pxfShort, 2}}, {{-3}}));
    TMyTable neg;
    neg.SetDatabaseName(dir);
    neg.SetTableName("Neg");
    neg.Open();
    EXPECT_EQ(GetPositiveFieldText(neg.FieldByName("N")), "");
}
