/*
 * Writes small Paradox tables into a temporary folder, opens them through TMyTable and compares
 * what comes back with what was stored. Sound tables go in through WriteParadoxTable. Tests of
 * damage then change bytes of the written .DB or .MB file, or store a bad value on purpose, and
 * expect an ETabError. A table is used in a fixed order: folder, table name, Open, which stands on
 * the first record, then fields by name and Next until Eof. Most damage is expected to show at
 * Open, but a blob value is fetched later, when its field is read.
 */
#include "platform/paradox/TMyTable.h"
#include "platform/paradox/ParadoxTestTables.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TMyTable, ReadsRecordsAndFieldsByName)
{
    QTemporaryDir tmp;
    // The text is given as single bytes, FC for ü and DF for ß. The literal is split before the
    // "e" because a hex escape takes every hex digit that follows it, so "\xdfe" would be one
    // oversized character.
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Stichw.DB",
                                  {{"StwGrp1", pxfShort, 2}, {"Anzahl", pxfLong, 4}, {"Name", pxfAlpha, 20},
                                   {"Wert", pxfNumber, 8}, {"Ja", pxfLogical, 1}},
                                  {{3, 70000, QByteArray("Gr\xfc\xdf" "e"), 2.75, true},
                                   {QVariant(), -5, QByteArray("12"), -1.5, false}}));
    // The decoder belongs to the class and not to one table, so it is set here to keep a decoder
    // left by another test from changing the texts. Without one, FC and DF must still read as ü
    // and ß.
    TMyTable::SetAnsiDecoder(nullptr);
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("stichw"); // found without regard to case, ".DB" added
    table.Open();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.FieldNames(), (QStringList{"StwGrp1", "Anzahl", "Name", "Wert", "Ja"}));
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.FieldByName("stwgrp1").AsInteger(), 3);
    EXPECT_EQ(table.FieldByName("Anzahl").AsInteger(), 70000);
    EXPECT_EQ(table.FieldByName("Name").AsString(), QString::fromUtf8("Grüße"));
    // The fraction is cut off, not rounded: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(table.FieldByName("Wert").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(table.FieldByName("Wert").AsFloat(), 2.75);
    EXPECT_EQ(table.FieldByName("Ja").AsInteger(), 1);
    // A text converts to a number when it holds one: "Grüße" throws here, while "12" in the second
    // record reads as 12.
    EXPECT_THROW(table.FieldByName("Name").AsInteger(), ETabError);
    // There are two ways to ask for a field that may not exist: FindField answers with a null
    // pointer, FieldByName throws and names the field as the caller spelled it.
    EXPECT_EQ(table.FindField("StwGrp4"), nullptr);
    try {
        table.FieldByName("StwGrp4");
        ADD_FAILURE();
    } catch (const ETabError& e) {
        EXPECT_EQ(e.Message(), "Feld 'StwGrp4' nicht gefunden");
    }
    table.Next();
    EXPECT_FALSE(table.Eof());
    // The writer leaves a null's bytes at zero. Such a field reports IsNull, yet its conversions
    // do not throw: it reads as 0 and as an empty text.
    EXPECT_TRUE(table.FieldByName("StwGrp1").IsNull());
    EXPECT_EQ(table.FieldByName("StwGrp1").AsInteger(), 0);
    EXPECT_EQ(table.FieldByName("StwGrp1").AsString(), "");
    EXPECT_EQ(table.FieldByName("Name").AsInteger(), 12);
    EXPECT_EQ(table.FieldByName("Anzahl").AsString(), "-5");
    // Eof turns true when Next leaves the last record, not on reaching it; that is why Eof was
    // still false on record two. A further Next at the end changes nothing.
    table.Next();
    EXPECT_TRUE(table.Eof());
    table.Next();
    EXPECT_TRUE(table.Eof());
    // First also leads back from behind the last record, so a table can be read again without
    // being reopened.
    table.First();
    EXPECT_EQ(table.FieldByName("StwGrp1").AsInteger(), 3);
    table.Close();
    EXPECT_FALSE(table.Active());
    // Moving in a closed table is an error, not a silent no-op.
    EXPECT_THROW(table.First(), ETabError);
}

TEST(TMyTable, MissingDamagedAndOutsideTables)
{
    QTemporaryDir tmp;
    QFile junk(tmp.path() + "/Kaputt.DB");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 3000 bytes of one value are longer than a bare header check might need, so the refusal must
    // come from the content and not from the file being too short, as with the empty file below.
    junk.write(QByteArray(3000, '\x7f'));
    junk.close();
    QFile empty(tmp.path() + "/Leer.db");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A sound table cut off in its data blocks.
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Gut.DB", {{"Nr", pxfLong, 4}}, {{1}, {2}, {3}}));
    QFile good(tmp.path() + "/Gut.DB");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QFile cut(tmp.path() + "/Kurz.DB");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() - 100));
    cut.close();
    // Besides the missing, damaged, empty and cut files, an empty name and names that carry a path
    // must end in the same exception type.
    const char* names[] = {"Fehlt", "Kaputt", "Leer", "Kurz", "../x", "", "sub/x"};
    for (const char* name : names) {
        // A new object for each name, so that Active cannot be left over from the round before.
        TMyTable table;
        table.SetDatabaseName(tmp.path());
        table.SetTableName(name);
        EXPECT_THROW(table.Open(), ETabError) << name;
        EXPECT_FALSE(table.Active());
    }
    // The search ignores case in the name and in the extension, and returns the spelling found on
    // disk: "leer" gives "Leer.db".
    EXPECT_EQ(TMyTable::FindTableFile(tmp.path(), "leer"), tmp.path() + "/Leer.db");
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Gut");
    table.Open();
    int sum = 0;
    // No First is needed, since Open already stands on the first record. The sum 1 + 2 + 3 = 6
    // shows that each record is visited once.
    for (; !table.Eof(); table.Next())
        sum += table.FieldByName("Nr").AsInteger();
    EXPECT_EQ(sum, 6);
    // A folder that does not exist gives an empty path instead of an exception.
    EXPECT_EQ(TMyTable::FindTableFile(tmp.path() + "/nirgends", "Leer"), "");
}

// Damage that would send pxlib round a block chain without end or beyond
// its buffers is refused when the table opens.
TEST(TMyTable, RefusesDamagedHeadersFieldsAndBlockChains)
{
    QTemporaryDir tmp;
    // 500 records of 22 bytes in 2 KB blocks: six blocks of 92, 92, ... 40.
    QList<QList<QVariant>> records;
    // Nr repeats the record's position, so the final loop can tell a lost, repeated or misplaced
    // block from a correct one.
    for (int i = 0; i < 500; ++i)
        records << QList<QVariant>{i, QByteArray("abc"), i * 1.5};
    const QString goodFile = tmp.path() + "/Gut.DB";
    ASSERT_TRUE(WriteParadoxTable(goodFile, {{"Nr", pxfLong, 4}, {"Name", pxfAlpha, 10}, {"W", pxfNumber, 8}}, records));
    QFile good(goodFile);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // The header's size stands at offset 2, low byte first: 00 08 gives 0 | 8 << 8 = 2048. The
    // casts keep bytes of 80 and above from turning negative and spoiling the sum.
    const int headerSize = static_cast<uchar>(bytes[2]) | static_cast<uchar>(bytes[3]) << 8;
    ASSERT_EQ(headerSize, 2048);
    // Blocks are numbered from 1 and follow the header directly, so block 3 starts at 2048 + 2 *
    // 2048 = 6144. Its first two bytes are the number of the next block.
    auto block = [&](int n) { return headerSize + (n - 1) * 2048; };

    struct Damage { const char* what; int offset; QByteArray value; };
    // Numbers are stored low byte first. Block 3 followed by 2 makes the chain run 2, 3, 2, 3
    // without end; 40 00 names block 64 where six exist; 00 00 in block 4 ends the chain two
    // blocks early. FE 7F claims 32766 bytes in a 2048-byte block, and F5 01 claims 501 records
    // where the chain holds 500. From 0x78 on, each field has a type byte and a length byte, so
    // 0x79 stretches Nr from 4 to 12 bytes and the fields to 30 in a 22-byte record.
    const Damage damages[] = {
        {"encryption word", 0x25, QByteArray("\x01\xff\x00\xff", 4)},
        {"second encryption word", 0x5C, QByteArray("\x01", 1)},
        {"field length beyond the record", 0x79, QByteArray("\x0c", 1)},
        {"short field of one byte", 0x78, QByteArray("\x03\x04", 2)},
        {"unknown field type", 0x7A, QByteArray("\x7f", 1)},
        {"index file type", 0x04, QByteArray("\x01", 1)},
        {"unknown version", 0x39, QByteArray("\x2a", 1)},
        {"chain looping back", block(3), QByteArray("\x02\x00", 2)},
        {"chain pointing outside the file", block(2), QByteArray("\x40\x00", 2)},
        {"chain ending early", block(4), QByteArray("\x00\x00", 2)},
        {"block holding more than fits", block(1) + 4, QByteArray("\xfe\x7f", 2)},
        {"record count above the chain", 0x06, QByteArray("\xf5\x01", 2)},
    };
    for (const Damage& d : damages) {
        QByteArray damaged = bytes;
        // Starts from the sound bytes each time and replaces as many bytes as it puts in, so there
        // is one damage per round and the later offsets stay valid.
        damaged.replace(d.offset, d.value.size(), d.value);
        QFile out(tmp.path() + "/Kaputt.DB");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(damaged);
        // Closing writes the buffered bytes to disk before the table opens the file.
        out.close();
        TMyTable table;
        table.SetDatabaseName(tmp.path());
        table.SetTableName("Kaputt");
        try {
            table.Open();
            ADD_FAILURE() << d.what;
        } catch (const ETabError& e) {
            // The message carries the table's name as it was set, without folder or extension.
            EXPECT_EQ(e.Message(), "Die Tabelle Kaputt ist beschädigt.") << d.what;
        }
        EXPECT_FALSE(table.Active()) << d.what;
    }

    // The undamaged file has to open as well, otherwise a reader that refused everything would
    // pass the rounds above. Nr counting from 0 to 499 shows that the six blocks are read in the
    // order of their chain.
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Gut");
    table.Open();
    int count = 0;
    for (; !table.Eof(); table.Next())
        EXPECT_EQ(table.FieldByName("Nr").AsInteger(), count++);
    EXPECT_EQ(count, 500);
}

// A sound table with a field of every type opens and reads its records; a
// decimal field's header gives its decimals in place of its width (17).
TEST(TMyTable, ReadsATableWithEveryFieldType)
{
    QTemporaryDir tmp;
    // The decimal field comes early, so the fields behind it show that the
    // records are read at the right places.
    const QList<TTestField> fields = {
        {"Text", pxfAlpha, 12},       {"Dezimal", pxfBCD, 17, 2},  {"Datum", pxfDate, 4},
        {"Kurz", pxfShort, 2},        {"Lang", pxfLong, 4},        {"Betrag", pxfCurrency, 8},
        {"Zahl", pxfNumber, 8},       {"Ja", pxfLogical, 1},       {"Memo", pxfMemoBLOb, 20},
        {"Blob", pxfBLOb, 10},        {"FMemo", pxfFmtMemoBLOb, 10}, {"Ole", pxfOLE, 10},
        {"Bild", pxfGraphic, 10},     {"Zeit", pxfTime, 4},        {"Stempel", pxfTimestamp, 8},
        {"Nr", pxfAutoInc, 4},        {"Bytes", pxfBytes, 6},
    };
    // Values stand in the order of the fields. "kurz" fits into the 10 bytes that a 20-byte memo
    // keeps in the record, so no blob file is written. FMemo and Ole stay null because the writer
    // stores nothing for these two types. The second record's time of 0 is a value, its date and
    // timestamp are nulls.
    const QList<QList<QVariant>> records = {
        {QByteArray("Eins"), QByteArray::fromHex("82" "00000000000000000000000000" "123456"), 730000, 7, 70000, 12.5, 2.25, true, QByteArray("kurz"), QVariant(), QVariant(),
         QVariant(), QVariant(), 3600000, 6.3e10, 1, QByteArray("\x01\x02", 2)},
        {QByteArray("Zwei"), QByteArray::fromHex("7d" "ffffffffffffffffffffffffffffff" "af"), QVariant(), -3, -1, -0.75, 1e6, false, QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), 0, QVariant(), 2, QVariant()},
    };
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Alle.DB", fields, records));
    {
        // The decimal field's header entry: its type and its decimals.
        QFile file(tmp.path() + "/Alle.DB");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(0x78 + 2 * fields.size());
        // The pairs of type and length start at 0x78, and Dezimal is the second field, index 1,
        // which gives 0x7A. Moving the field in the list means changing this index.
        const int bcd = 0x78 + 2 * 1;
        ASSERT_EQ(uchar(header[bcd]), pxfBCD);
        // A reader that took this 2 for the width would place the fields behind it 15 bytes too
        // early.
        EXPECT_EQ(uchar(header[bcd + 1]), 2);
    }
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Alle");
    ASSERT_NO_THROW(table.Open());
    EXPECT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.FieldNames().size(), fields.size());
    EXPECT_EQ(table.FieldByName("Text").AsString(), "Eins");
    EXPECT_EQ(table.FieldByName("Datum").AsInteger(), 730000);
    EXPECT_EQ(table.FieldByName("Kurz").AsInteger(), 7);
    EXPECT_EQ(table.FieldByName("Lang").AsInteger(), 70000);
    EXPECT_DOUBLE_EQ(table.FieldByName("Betrag").AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(table.FieldByName("Zahl").AsFloat(), 2.25);
    EXPECT_EQ(table.FieldByName("Ja").AsInteger(), 1);
    EXPECT_EQ(table.FieldByName("Memo").AsString(), "kurz");
    EXPECT_EQ(table.FieldByName("Zeit").AsInteger(), 3600000);
    EXPECT_DOUBLE_EQ(table.FieldByName("Stempel").AsFloat(), 6.3e10);
    EXPECT_EQ(table.FieldByName("Nr").AsInteger(), 1);
    // The first byte 82 has the sign bit set for positive and 2 as the number of decimals; the
    // digits 123456 with two decimals give 1234.56.
    EXPECT_DOUBLE_EQ(table.FieldByName("Dezimal").AsFloat(), 1234.56);
    table.Next();
    EXPECT_EQ(table.FieldByName("Text").AsString(), "Zwei");
    EXPECT_EQ(table.FieldByName("Kurz").AsInteger(), -3);
    EXPECT_DOUBLE_EQ(table.FieldByName("Betrag").AsFloat(), -0.75);
    EXPECT_EQ(table.FieldByName("Nr").AsInteger(), 2);
    // A negative decimal has its bits inverted: 7D turns back into 82 and the last byte AF into
    // 50, so the digits 50 with two decimals give -0.5.
    EXPECT_DOUBLE_EQ(table.FieldByName("Dezimal").AsFloat(), -0.5);
    // Empty numbers and dates are empty, not the smallest number.
    for (const char* empty : {"Datum", "Stempel"}) {
        EXPECT_TRUE(table.FieldByName(empty).IsNull()) << empty;
        EXPECT_EQ(table.FieldByName(empty).AsString(), "") << empty;
        EXPECT_EQ(table.FieldByName(empty).AsInteger(), 0) << empty;
    }
}

// A number, date, time, flag or decimal whose stored bytes are all zero is
// empty, whatever pxlib says; a stored zero (sign bit set) is the value 0.
TEST(TMyTable, EmptyNumbersAndDatesReadAsEmpty)
{
    QTemporaryDir tmp;
    const QList<TTestField> fields = {
        {"Kurz", pxfShort, 2},   {"Lang", pxfLong, 4},      {"Nr", pxfAutoInc, 4},       {"Datum", pxfDate, 4},
        {"Zeit", pxfTime, 4},    {"Zahl", pxfNumber, 8},    {"Betrag", pxfCurrency, 8},  {"Stempel", pxfTimestamp, 8},
        {"Ja", pxfLogical, 1},   {"Dezimal", pxfBCD, 17, 2},
    };
    // Zero with two decimals: the digits are all zero, but the first byte 82 sets it apart from an
    // empty field, whose 17 bytes are all zero.
    const QByteArray bcdZero = QByteArray::fromHex("82") + QByteArray(16, '\0');
    // The first record holds one invalid QVariant per field, so its bytes stay zero; the second
    // holds a real zero in each field. The two differ in their stored bytes, not in the number
    // they convert to.
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Leer.DB", fields,
                                  {QList<QVariant>(fields.size()),
                                   {0, 0, 0, 0, 0, 0.0, 0.0, 0.0, false, bcdZero}}));
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Leer");
    ASSERT_NO_THROW(table.Open());
    for (const TTestField& f : fields) {
        EXPECT_TRUE(table.FieldByName(f.Name).IsNull()) << f.Name;
        EXPECT_EQ(table.FieldByName(f.Name).AsString(), "") << f.Name;
        EXPECT_EQ(table.FieldByName(f.Name).AsInteger(), 0) << f.Name;
        EXPECT_EQ(table.FieldByName(f.Name).AsFloat(), 0.0) << f.Name;
    }
    table.Next();
    for (const TTestField& f : fields) {
        EXPECT_FALSE(table.FieldByName(f.Name).IsNull()) << f.Name;
        // A stored zero reads as plain "0" for each of these types, also for the flag that is
        // false and for the decimal with two places.
        EXPECT_EQ(table.FieldByName(f.Name).AsString(), "0") << f.Name;
    }
}

// Decimal fields from their stored bytes, built by hand from the format:
// with and without decimals, negative (every bit inverted), zero, large
// and empty; a digit above 9 makes the table damaged.
TEST(TMyTable, DecimalFieldsFromTheirStoredBytes)
{
    QTemporaryDir tmp;
    const struct
    {
        const char* Hex; // 17 bytes
        int Decimals;
        double Value;
        bool Null;
    } cases[] = {
        {"82" "00000000000000000000000000" "123456", 2, 1234.56, false},
        {"7d" "ffffffffffffffffffffffffffffff" "af", 2, -0.5, false},
        {"80" "000000000000000000000000000000" "42", 0, 42, false},
        {"7f" "ffffffffffffffffffffffffffffff" "f8", 0, -7, false},
        {"80" "000000000000000000" "12345678901234", 0, 12345678901234.0, false},
        {"84" "0000000000000000000000000000" "0315", 4, 0.0315, false},
        {"80" "0000000000000000000000000000000000", 0, 0, false},
        {"00" "0000000000000000000000000000000000", 2, 0, true},
    };
    for (const auto& c : cases) {
        // Adds the bytes of the case to any failure message in this round, since the checks below
        // do not name it themselves.
        SCOPED_TRACE(c.Hex);
        ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Dez.DB", {{"Nr", pxfLong, 4}, {"D", pxfBCD, 17, c.Decimals}},
                                      {{1, QByteArray::fromHex(c.Hex)}}));
        TMyTable table;
        table.SetDatabaseName(tmp.path());
        table.SetTableName("Dez");
        ASSERT_NO_THROW(table.Open());
        EXPECT_EQ(table.FieldByName("D").IsNull(), c.Null);
        EXPECT_DOUBLE_EQ(table.FieldByName("D").AsFloat(), c.Value);
        EXPECT_EQ(table.FieldByName("Nr").AsInteger(), 1);
    }
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Dez.DB", {{"D", pxfBCD, 17, 0}},
                                  {{QByteArray::fromHex("80" "000000000000000000000000000000" "4a")}}));
    // The last byte 4A holds the digits 4 and 10. The bad digit must be found by Open itself,
    // before any field is asked for.
    TMyTable bad;
    bad.SetDatabaseName(tmp.path());
    bad.SetTableName("Dez");
    try {
        bad.Open();
        ADD_FAILURE() << "digit above 9 read";
    } catch (const ETabError& e) {
        EXPECT_EQ(e.Kind, 2);
    }
}

// Records that all point to one large memo: the table is refused (kind 2,
// German message) before readers that take every record's value read far
// more than the blob file holds.
TEST(TMyTable, ManyRecordsSharingOneLargeMemoAreRefused)
{
    QTemporaryDir tmp;
    // The marker makes the writer copy the stored memo bytes of the record before, so the first
    // record needs a real value. 200 records then claim 200 * 8 = 1600 MB, while the value is
    // written to the blob file once.
    QList<QList<QVariant>> records = {{1, QByteArray(8 * 1024 * 1024, 'x')}};
    for (int r = 2; r <= 200; ++r)
        records.append({r, SameBlobAsBefore});
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Geteilt.DB", {{"Nr", pxfLong, 4}, {"Memo", pxfMemoBLOb, 20}},
                                  records));
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Geteilt");
    try {
        table.Open();
        ADD_FAILURE() << "shared memo read";
    } catch (const ETabError& e) {
        EXPECT_EQ(e.Kind, 2);
        EXPECT_TRUE(e.Message().contains("zu groß")) << qPrintable(e.Message());
    }
    EXPECT_FALSE(table.Active());
    // A few records sharing a value read it (the same bytes for each).
    records.resize(3);
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Geteilt.DB", {{"Nr", pxfLong, 4}, {"Memo", pxfMemoBLOb, 20}},
                                  records));
    // The same object is opened again without setting folder and name anew: a failed Open keeps
    // both and does not block a later one.
    ASSERT_NO_THROW(table.Open());
    for (int r = 0; r < 3; ++r, table.Next())
        EXPECT_EQ(table.FieldByName("Memo").AsBytes().size(), 8 * 1024 * 1024) << r;
}

// Memo texts and binary values longer than a record holds come from the
// table's blob file, which is only read: a shared block of small values and
// a block of its own for a long one; a blob file that is missing or does
// not hold what the record points to makes the table damaged (kind 2).
TEST(TMyTable, ReadsLongMemosAndBinaryValuesFromTheBlobFile)
{
    QTemporaryDir tmp;
    // The memo field has 40 bytes and keeps up to 30 of text in the record, so "kurz" stays there
    // while these two go to the blob file. The sizes, just over 600 and 5000 bytes, are chosen to
    // reach both kinds of block.
    QByteArray medium, longText;
    while (medium.size() < 600)
        medium += "Gr\xfc\xdf" "e \xfc" "ber \xc4pfel; ";
    while (longText.size() < 5000)
        longText += "\xd6l und Stra\xdf" "en, ";
    const QByteArray binary(3000, '\x7f');
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Memos.DB",
                                  {{"Nr", pxfLong, 4}, {"Memo", pxfMemoBLOb, 40}, {"Bild", pxfGraphic, 10},
                                   {"Daten", pxfBLOb, 10}},
                                  {{1, QByteArray("kurz"), QVariant(), QVariant()},
                                   {2, medium, QByteArray("PNG-Bytes"), QVariant()},
                                   {3, longText, QVariant(), binary}}));
    const QString db = tmp.path() + "/Memos.DB", mb = tmp.path() + "/Memos.MB";
    ASSERT_TRUE(QFileInfo::exists(mb));
    // With both files read-only, an Open that asked for write access would fail for an ordinary
    // user. The content and the time of change are compared after Close as a second proof.
    QFile::setPermissions(mb, QFile::ReadOwner);
    QFile::setPermissions(db, QFile::ReadOwner);
    const QDateTime modified = QFileInfo(mb).lastModified();
    QFile mbFile(mb);
    ASSERT_TRUE(mbFile.open(QIODevice::ReadOnly));
    const QByteArray good = mbFile.readAll();
    mbFile.close();

    TMyTable::SetAnsiDecoder(nullptr);
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Memos");
    ASSERT_NO_THROW(table.Open());
    EXPECT_EQ(table.FieldByName("Memo").AsString(), "kurz");
    EXPECT_TRUE(table.FieldByName("Bild").IsNull());
    table.Next();
    EXPECT_EQ(table.FieldByName("Memo").AsString(), QString::fromLatin1(medium));
    // The writer puts 8 bytes before a picture; the reader has to take them off again, so exactly
    // the given bytes come back.
    EXPECT_EQ(table.FieldByName("Bild").AsBytes(), "PNG-Bytes");
    table.Next();
    EXPECT_EQ(table.FieldByName("Memo").AsString(), QString::fromLatin1(longText));
    EXPECT_EQ(table.FieldByName("Daten").AsBytes(), binary);
    table.Close();
    mbFile.open(QIODevice::ReadOnly);
    EXPECT_EQ(mbFile.readAll(), good);
    mbFile.close();
    EXPECT_EQ(QFileInfo(mb).lastModified(), modified);

    // Damaged blob files: the block types and the shared block's entries.
    const auto blockType = [&good](qint64 At, char Type) {
        QByteArray b = good;
        b[At] = Type;
        return b;
    };
    QByteArray entries = good;
    // The shared block starts at 4096, behind the file's header, and its table of 64 entries of 5
    // bytes starts 12 bytes into it. This overwrites bytes 4108 to 4427 and leaves the values
    // themselves alone, so the records point to entries that no longer describe them.
    entries.replace(4096 + 12, 64 * 5, QByteArray(64 * 5, '\xee'));
    struct Case { const char* What; QByteArray Bytes; bool Remove; };
    const Case cases[] = {
        {"missing", {}, true},
        {"header only", good.left(4096), false},
        {"free block", blockType(4096, 4), false},
        {"header block", blockType(8192, 0), false},
        {"entries", entries, false},
    };
    // Write permission is given back because some systems refuse to delete a read-only file.
    QFile::setPermissions(mb, QFile::ReadOwner | QFile::WriteOwner);
    for (const Case& c : cases) {
        QFile::remove(mb);
        if (!c.Remove) {
            // The inner scope matters: the destructor closes the file and so writes its bytes out
            // before the table is opened below.
            QFile out(mb);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.Bytes);
        }
        TMyTable damaged;
        damaged.SetDatabaseName(tmp.path());
        damaged.SetTableName("Memos");
        try {
            // Open has to check that the blob file holds what the records point to, although the
            // values are fetched later.
            damaged.Open();
            ADD_FAILURE() << c.What;
        } catch (const ETabError& e) {
            EXPECT_EQ(e.Kind, 2) << c.What;
        }
        EXPECT_FALSE(damaged.Active()) << c.What;
    }
}

// A value in the blob file is read when its field is read, not when the
// table opens: the bytes there at that moment are the value; a blob file
// that no longer holds it makes that read fail (kind 2) and leaves the
// other fields readable.
TEST(TMyTable, BlobValuesAreReadWhenTheirFieldIsRead)
{
    QTemporaryDir tmp;
    const QByteArray first(5000, 'a'), second(6000, 'b');
    ASSERT_TRUE(WriteParadoxTable(tmp.path() + "/Bilder.DB", {{"Nr", pxfLong, 4}, {"Bild", pxfGraphic, 10}},
                                  {{1, first}, {2, second}}));
    const QString mb = tmp.path() + "/Bilder.MB";
    TMyTable table;
    table.SetDatabaseName(tmp.path());
    table.SetTableName("Bilder");
    ASSERT_NO_THROW(table.Open());

    // The first picture's bytes change in place after the table opened.
    QFile file(mb);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Finds the picture by its 5000 equal bytes, which keeps the test independent of where the
    // blob file places it.
    const qsizetype at = bytes.indexOf(first);
    ASSERT_GE(at, 0);
    // The length stays the same, so the place and size kept in the record still fit and only the
    // content differs.
    bytes.replace(at, first.size(), QByteArray(first.size(), 'c'));
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_FALSE(table.FieldByName("Bild").IsNull());
    // Reading "c" instead of "a" shows that Open kept no copy of the picture.
    EXPECT_EQ(table.FieldByName("Bild").AsBytes(), QByteArray(first.size(), 'c'));

    table.Next();
    // On Unix a file that is still held open stays readable after its removal, so the failure
    // expected below also shows that the blob file is looked up again when the field is read.
    ASSERT_TRUE(QFile::remove(mb));
    EXPECT_EQ(table.FieldByName("Nr").AsInteger(), 2);
    try {
        // The result is not needed; the read itself has to throw, and its message has to name the
        // table.
        table.FieldByName("Bild").AsBytes();
        ADD_FAILURE() << "picture read from a missing blob file";
    } catch (const ETabError& e) {
        EXPECT_EQ(e.Kind, 2);
        EXPECT_TRUE(e.Message().contains("Bilder")) << qPrintable(e.Message());
    }
}
