/*
 * Checks a registry kept in memory as a tree of keys and values, with the text form of .reg files
 * as its way in and out. Text or a file is imported into a TRegistryStore, and a TRegistry placed
 * on that store reads and writes through its current key, which has to be opened first. Other
 * tests work on the store's keys directly, to reach limits of depth, number, letter case and data
 * length. Each test builds its own stores, so no registry content passes between them; the ANSI
 * decoder is set on the class rather than on a store.
 */
#include "platform/registry/TRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the low byte of each UTF-16 unit first, matching the mark ff fe: Ä, U+00C4, becomes c4
// 00. A character outside the basic plane is two units in a QString and comes out as its surrogate
// pair.
QByteArray Utf16WithBom(const QString& text)
{
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

// Holds one example of each thing the first test reads: escaped backslashes and quotes, the
// unnamed value written as @, hex data continued on a second line, a comment and a line that is no
// entry. The key after that line must still be read. The order of the values matters too, as
// GetValueNames is compared with it.
const char* const kExport =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Varno\\Varno's Mervalo\\2.xx]\r\n"
    "\"RootPath\"=\"C:\\\\MVL-Daten\\\\\"\r\n"
    "\"NewFunc\"=dword:ffffffff\r\n"
    "@=\"Vorgabe \\\"zitiert\\\"\"\r\n"
    "\r\n"
    "[HKEY_CURRENT_USER\\Software\\Varno\\Varno's Mervalo\\2.xx\\Datensicherung\\Automatisch]\r\n"
    "\"Datum\"=hex:00,00,00,00,00,40,e6,40\r\n"
    "\"Generationen\"=dword:0000000a\r\n"
    "\"Liste\"=hex(7):61,00,00,00,62,00,c4,00,\\\r\n"
    "  00,00,00,00\r\n"
    "\"Weg\"=hex(2):25,00,48,00,25,00,00,00\r\n"
    "; Kommentar\r\n"
    "unverständlich\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\r\n"
    "\"Zahl\"=dword:00000007\r\n";

} // namespace

TEST(TRegistry, ReadsAnExportAndWritesItBackUnchanged)
{
    TRegistryStore store;
    ASSERT_TRUE(store.ImportText(QString::fromUtf8(kExport)));
    TRegistry reg(KEY_ALL_ACCESS, &store);
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    // A leading backslash starts at the root key, and letter case does not count.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\VARNO\\Varno's Mervalo\\2.xx"));
    // Opening read-only lowers the access given to the constructor, which is why WriteString
    // throws below.
    EXPECT_EQ(reg.Access(), KEY_READ);
    EXPECT_EQ(reg.ReadString("rootpath"), "C:\\MVL-Daten\\");
    // A dword is read as a signed 32-bit number, so ffffffff is -1.
    EXPECT_EQ(reg.ReadInteger("NewFunc"), -1);
    // The empty name stands for the key's unnamed value.
    EXPECT_EQ(reg.ReadString(""), "Vorgabe \"zitiert\"");
    // A missing string reads as empty, while a missing number throws, as does a value of the wrong
    // type.
    EXPECT_EQ(reg.ReadString("Fehlt"), "");
    EXPECT_THROW(reg.ReadInteger("Fehlt"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("RootPath"), ERegistryException);
    EXPECT_THROW(reg.ReadString("NewFunc"), ERegistryException);
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException); // read-only
    // The export names Datensicherung only as part of a longer path, so the import must have
    // created the parent. Automatisch, one level deeper, is not listed.
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Datensicherung"});

    ASSERT_TRUE(reg.OpenKeyReadOnly("Datensicherung\\Automatisch")); // relative to the open key
    // The eight bytes are a double with the low byte first, 40e6400000000000: the exponent gives
    // 2^15 and the fraction 1.390625, and 32768 * 1.390625 = 45568.
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Datum"), 45568.0);
    EXPECT_EQ(reg.ReadInteger("Generationen"), 10);
    // UTF-16 strings that each end in a zero unit, with one more zero unit closing the list. The
    // last zeros come from the continued line.
    EXPECT_EQ(reg.ReadMultiString("Liste"), (QStringList{"a", QString::fromUtf8("bÄ")}));
    EXPECT_EQ(reg.GetDataType("Weg"), TRegValueType::ExpandString);
    // The text comes back as stored, with no variable replaced.
    EXPECT_EQ(reg.ReadString("Weg"), "%H%");
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Datum", "Generationen", "Liste", "Weg"}));
    EXPECT_EQ(reg.GetDataSize("Datum"), 8);
    // Missing is -1 and not 0, because 0 is the size of a value that exists with no data.
    EXPECT_EQ(reg.GetDataSize("Fehlt"), -1);

    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Changing the root drops the current key, so a key must be opened again before reading.
    EXPECT_FALSE(reg.HasCurrentKey());
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\Test"));
    EXPECT_EQ(reg.ReadInteger("Zahl"), 7);

    // Exported and read again, the store is the same.
    TRegistryStore again;
    // Two exports are compared, not the export with kExport, whose comment and unreadable line are
    // not registry values.
    ASSERT_TRUE(again.ImportText(store.ExportText()));
    EXPECT_EQ(again.ExportText(), store.ExportText());
}

TEST(TRegistry, WritesCreateKeysAndPersistInTheFile)
{
    QTemporaryDir tmp;
    // The directory sub does not exist yet; saving has to create it.
    const QString file = tmp.path() + "/sub/registry.reg";
    {
        // The inner block ends the life of reg and then of the store before the file is read, so
        // the file must be complete by then at the latest.
        TRegistryStore store;
        store.SetFileName(file);
        TRegistry reg(KEY_ALL_ACCESS, &store);
        EXPECT_FALSE(reg.OpenKey("\\Software\\Neu", false));
        ASSERT_TRUE(reg.OpenKey("\\Software\\Neu", true));
        reg.WriteString("Text", QString::fromUtf8("Grüße \\ \"x\""));
        reg.WriteInteger("Zahl", -5);
        reg.WriteBool("Ja", true);
        reg.WriteFloat("Datum", 1.25);
        reg.WriteMultiString("Liste", {"a", "b"});
        // The length is passed because the data starts with a zero byte, at which a plain C string
        // would end.
        reg.WriteBinaryData("Bytes", QByteArray("\x00\x01\xff", 3));
        reg.WriteInteger("zahl", 6); // same value, other case
        EXPECT_TRUE(reg.DeleteValue("Ja"));
        EXPECT_TRUE(reg.CreateKey("Kind"));
        EXPECT_TRUE(reg.KeyExists("\\Software\\Neu\\Kind"));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Looks at the raw bytes, since reading the file back would also succeed with UTF-8 and so
    // could not show which encoding was written.
    EXPECT_TRUE(bytes.startsWith(Utf16WithBom("Windows Registry Editor Version 5.00\r\n")));

    TRegistryStore reloaded;
    reloaded.SetFileName(file);
    TRegistry reg(KEY_ALL_ACCESS, &reloaded);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Neu", false));
    EXPECT_EQ(reg.ReadString("Text"), QString::fromUtf8("Grüße \\ \"x\""));
    EXPECT_EQ(reg.ReadInteger("Zahl"), 6);
    EXPECT_FALSE(reg.ValueExists("Ja"));
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Datum"), 1.25);
    EXPECT_EQ(reg.ReadMultiString("Liste"), (QStringList{"a", "b"}));
    EXPECT_EQ(reg.ReadBinaryData("Bytes"), QByteArray("\x00\x01\xff", 3));
    // Values keep the order in which they were first written. Writing zahl changed the data of
    // Zahl but neither its spelling nor its place, and the deleted Ja leaves no gap.
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"Text", "Zahl", "Datum", "Liste", "Bytes"}));
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Neu\\Kind"));
    EXPECT_FALSE(reg.KeyExists("Kind"));
}

TEST(TRegistry, ImportsFilesOfBothFormsAndSkipsDamage)
{
    QTemporaryDir tmp;
    // The decoder is static, so one set elsewhere would still apply here. With nullptr the byte c4
    // in the REGEDIT4 cases must come out as Ä.
    TRegistryStore::SetAnsiDecoder(nullptr);
    struct Case { QByteArray bytes; bool ok; const char* value; };
    // The header decides how the rest is read. Under REGEDIT4 the string bytes in hex(2) are ANSI,
    // so c4,00 is Ä and its end mark. Without a header, or with an empty file, the import fails.
    // Under a valid header damage is skipped and the import still succeeds: the unknown root must
    // not pass its v on to the next key, and the bad hex digits, the nine-digit dword and the
    // unclosed quote leave no value.
    const Case cases[] = {
        {Utf16WithBom(QString::fromUtf8("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"Ä\"\r\n")),
         true, "Ä"},
        {QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=\"\xc4\"\r\n"), true, "Ä"},
        {QByteArray("REGEDIT4\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex(2):c4,00\n"), true, "Ä"},
        {QByteArray("\xef\xbb\xbfWindows Registry Editor Version 5.00\n[HKCU\\A]\n\"v\"=\"\xc3\x84\"\n"), true, "Ä"},
        {QByteArray("[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n"), false, ""},
        {QByteArray("REGEDIT4\n[HKEY_NOWHERE\\A]\n\"v\"=\"x\"\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:zz\n\"w\"=dword:123456789\n\"u\"=\"offen\n"),
         true, ""},
        {QByteArray(), false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = tmp.path() + QString("/f%1.reg").arg(n++);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Writes are buffered, so the file must be closed before the store reads it.
        f.close();
        TRegistryStore store;
        // n was already raised when the file was named, so a message with 1 belongs to f0.reg.
        EXPECT_EQ(store.ImportFile(file), c.ok) << n;
        TRegistry reg(KEY_READ, &store);
        // The result is not checked because a failed import has no key A; ReadString must then
        // give an empty string, as it does for a missing value.
        reg.OpenKey("\\A", false);
        EXPECT_EQ(reg.ReadString("v"), QString::fromUtf8(c.value)) << n;
        EXPECT_FALSE(reg.ValueExists("w")) << n;
        EXPECT_FALSE(reg.ValueExists("u")) << n;
    }

    // Deleting keys and values through an import.
    TRegistryStore store;
    ASSERT_TRUE(store.ImportText("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=\"1\"\n\"y\"=\"2\"\n[HKEY_CURRENT_USER\\C]\n"));
    // An import merges into what the store holds. A minus sign as data deletes that value, one
    // before the root name deletes that key, and y, not mentioned, stays.
    ASSERT_TRUE(store.ImportText("REGEDIT4\n[HKEY_CURRENT_USER\\A\\B]\n\"x\"=-\n[-HKEY_CURRENT_USER\\C]\n"));
    TRegistry reg(KEY_READ, &store);
    ASSERT_TRUE(reg.OpenKey("\\A\\B", false));
    EXPECT_FALSE(reg.ValueExists("x"));
    EXPECT_TRUE(reg.ValueExists("y"));
    EXPECT_FALSE(reg.KeyExists("\\C"));
}

// A key nested deeper than the registry allows is refused, not built; many
// sibling keys and values are found by name without scanning the others.
TEST(TRegistryStore, DeepAndWideImports)
{
    QString deep = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER");
    for (int i = 0; i < 20000; ++i)
        deep += QStringLiteral("\\a");
    // A normal key follows the refused one, to show that the import goes on after it.
    deep += QStringLiteral("]\r\n\"x\"=dword:00000001\r\n\r\n[HKEY_CURRENT_USER\\Flach]\r\n\"y\"=\"z\"\r\n");
    TRegistryStore store;
    ASSERT_TRUE(store.ImportText(deep));
    // Not even the first level may exist: a path that is too deep is refused whole, not cut off at
    // the limit.
    EXPECT_EQ(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("a"), false), nullptr);
    ASSERT_NE(store.FindKey(HKEY_CURRENT_USER, QStringLiteral("flach"), false), nullptr);
    EXPECT_TRUE(store.ExportText().contains(QStringLiteral("[HKEY_CURRENT_USER\\Flach]")));

    // The deepest key allowed is built and written; one level more is not.
    QString path;
    // The root counts as depth 0, so a path of MaxDepth names ends exactly at the limit.
    for (int i = 0; i < TRegKey::MaxDepth; ++i)
        path += QStringLiteral("\\b");
    TRegKey* deepest = store.FindKey(HKEY_CURRENT_USER, path, true);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->Depth(), TRegKey::MaxDepth);
    // The limit must hold on both ways of creating a key, directly on the parent and by path
    // through FindKey.
    EXPECT_EQ(deepest->AddSubKey(QStringLiteral("c")), nullptr);
    EXPECT_EQ(store.FindKey(HKEY_CURRENT_USER, path + QStringLiteral("\\c"), true), nullptr);
    TRegistryStore again;
    ASSERT_TRUE(again.ImportText(store.ExportText()));
    EXPECT_NE(again.FindKey(HKEY_CURRENT_USER, path, false), nullptr);

    QString wide = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    // Both places marked %1 take the first argument, and %2 takes the same number as eight hex
    // digits: 31234 gives K31234, V31234 and dword:00007a02.
    for (int i = 0; i < 40000; ++i)
        wide += QStringLiteral("[HKEY_CURRENT_USER\\Software\\K%1]\r\n\"V%1\"=dword:%2\r\n").arg(i).arg(i, 8, 16, QLatin1Char('0'));
    TRegistryStore many;
    ASSERT_TRUE(many.ImportText(wide));
    TRegKey* software = many.FindKey(HKEY_CURRENT_USER, QStringLiteral("SOFTWARE"), false);
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->SubKeys().size(), 40000u);
    // Sub keys are listed in the order of import, not sorted, so the last one read stands at the
    // end.
    EXPECT_EQ(software->SubKeyNames().value(39999), QStringLiteral("K39999"));
    TRegKey* k = many.FindKey(HKEY_CURRENT_USER, QStringLiteral("software\\k31234"), false);
    ASSERT_NE(k, nullptr);
    ASSERT_NE(k->FindValue(QStringLiteral("v31234")), nullptr);
    // A dword is kept with its low byte first: 31234 is 7a02 in hex, stored as 02 7a 00 00.
    EXPECT_EQ(k->FindValue(QStringLiteral("v31234"))->Data, QByteArray("\x02\x7a\x00\x00", 4));

    // Deleting keeps the lookups of the others right.
    TRegValue first{QStringLiteral("Eins"), TRegValueType::String, RegStringData(QStringLiteral("1"))};
    TRegValue second{QStringLiteral("Zwei"), TRegValueType::String, RegStringData(QStringLiteral("2"))};
    k->SetValue(first);
    k->SetValue(second);
    // V31234 was the first value of the key, so deleting it moves Eins and Zwei one place forward.
    // A lookup that remembers positions must follow, or Zwei would not be found below.
    EXPECT_TRUE(k->DeleteValue(QStringLiteral("V31234")));
    EXPECT_FALSE(k->DeleteValue(QStringLiteral("V31234")));
    EXPECT_EQ(RegDataString(k->FindValue(QStringLiteral("zwei"))->Data), QStringLiteral("2"));
    // K5 stands near the front, so nearly 40000 keys after it move; K6 is its direct neighbour.
    EXPECT_TRUE(software->DeleteSubKey(QStringLiteral("k5")));
    EXPECT_EQ(software->FindSubKey(QStringLiteral("K5")), nullptr);
    EXPECT_NE(software->FindSubKey(QStringLiteral("K6")), nullptr);
}

// Names are found without regard to case, also beyond ASCII and outside the
// basic plane, whether a key holds a few names or many.
TEST(TRegistryStore, FindsNamesWithoutRegardToCase)
{
    struct Case { const char* stored; const char* asked; };
    // In the Deseret pair each letter takes two UTF-16 units, so comparing unit by unit without
    // regard to case would miss it.
    const Case cases[] = {
        {"Äpfel", "äPFEL"},
        {"Ωmega", "ωMEGA"},
        {"\xf0\x90\x90\x80-Deseret", "\xf0\x90\x90\xa8-deseret"}, // U+10400 and its lower case U+10428
        {"Schlüssel", "SCHLÜSSEL"},
    };
    for (const int others : {0, 40}) {
        TRegistryStore store;
        TRegKey* key = store.FindKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Test"), true);
        ASSERT_NE(key, nullptr);
        for (int i = 0; i < others; ++i) {
            key->AddSubKey(QStringLiteral("K%1").arg(i));
            key->SetValue({QStringLiteral("V%1").arg(i), TRegValueType::DWord, QByteArray(4, char(i))});
        }
        for (const Case& c : cases) {
            const QString stored = QString::fromUtf8(c.stored);
            TRegKey* sub = key->AddSubKey(stored);
            key->SetValue({stored, TRegValueType::String, RegStringData(stored)});
            const QString asked = QString::fromUtf8(c.asked);
            // Adding a name that exists in other letter case returns the existing key, not a
            // second one.
            EXPECT_EQ(key->AddSubKey(asked), sub) << c.asked << " " << others;
            EXPECT_EQ(key->FindSubKey(asked), sub) << c.asked << " " << others;
            ASSERT_NE(key->FindValue(asked), nullptr) << c.asked << " " << others;
            EXPECT_EQ(RegDataString(key->FindValue(asked)->Data), stored);
        }
        // Confirms that asking with the other spelling added nothing: 0 + 4 or 40 + 4 entries.
        EXPECT_EQ(key->SubKeys().size(), size_t(others) + std::size(cases));
        EXPECT_EQ(key->Values().size(), size_t(others) + std::size(cases));
        // Case is ignored but accents are not: Apfel is a different name from Äpfel.
        EXPECT_EQ(key->FindSubKey(QStringLiteral("Apfel")), nullptr);
        EXPECT_TRUE(key->DeleteValue(QString::fromUtf8("ÄPFEL")));
        EXPECT_EQ(key->FindValue(QString::fromUtf8("äpfel")), nullptr);
        ASSERT_NE(key->FindValue(QString::fromUtf8("SCHLÜSSEL")), nullptr);
        // The value keeps the spelling it was stored with, whatever spelling it is asked by.
        EXPECT_EQ(key->FindValue(QString::fromUtf8("SCHLÜSSEL"))->Name, QString::fromUtf8("Schlüssel"));
    }
}

// Reading the store's own file leaves the file as it was: only changes
// write it.
TEST(TRegistryStore, ReadingTheFileDoesNotWriteIt)
{
    QTemporaryDir tmp;
    const QString file = tmp.path() + "/registry.reg";
    // Deliberately not the form the store writes: UTF-8, bare line feeds and the short root name
    // HKCU. Saving would produce UTF-16, so a write would change the bytes even with the same
    // content.
    const QByteArray bytes("\xef\xbb\xbfWindows Registry Editor Version 5.00\n[HKCU\\A]\n\"v\"=dword:00000002\n");
    {
        // The block closes the file and so flushes it before the store reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TRegistryStore store;
    store.SetFileName(file);
    TRegistry reg(KEY_READ, &store);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_EQ(reg.ReadInteger("v"), 2);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// Value data short enough to live in the value and longer data behave alike:
// written, replaced by data of another length, copied, read back, exported
// and imported again.
TEST(TRegistryStore, ValueDataOfAnyLength)
{
    // 23, 24 and 25 are neighbours, so a change of storage between them is met from both sides; 0
    // covers empty data.
    const qsizetype lengths[] = {0, 1, 4, 23, 24, 25, 300};
    // Bytes depend on position and seed, so the data of the two rounds, with seeds 1 and 2, differ
    // at every shared index. Seed 1 starts 01, 26 in hex.
    const auto bytesOf = [](qsizetype length, int seed) {
        QByteArray data;
        for (qsizetype i = 0; i < length; ++i)
            data.append(char((i * 37 + seed) & 0xFF));
        return data;
    };
    // Builds the hex text as the export writes it, two lower-case digits per byte with commas
    // between. Without uchar a byte above 7f could turn negative where char is signed.
    const auto hexOf = [](const QByteArray& data) {
        QString hex;
        for (qsizetype i = 0; i < data.size(); ++i)
            hex += (i ? QStringLiteral(",") : QString()) + QString::number(uchar(data[i]), 16).rightJustified(2, u'0');
        return hex;
    };
    TRegistryStore store;
    TRegistry reg(KEY_ALL_ACCESS, &store);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Daten", true));
    const qsizetype count = qsizetype(std::size(lengths));
    for (qsizetype i = 0; i < count; ++i)
        reg.WriteBinaryData(QStringLiteral("B%1").arg(i), bytesOf(lengths[i], 1));
    TRegKey* key = store.FindKey(HKEY_CURRENT_USER, QStringLiteral("Software\\Daten"), false);
    ASSERT_NE(key, nullptr);
    // Taken before the second round overwrites the values, so the copies must not change with the
    // originals.
    const std::vector<TRegValue> before(key->Values().begin(), key->Values().end());
    // Each value takes the data of the length opposite in the list.
    for (qsizetype i = 0; i < count; ++i)
        reg.WriteBinaryData(QStringLiteral("B%1").arg(i), bytesOf(lengths[count - 1 - i], 2));

    // The parent key gets a heading of its own although it has no values, and each key ends with
    // an empty line.
    QString expected = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\Software\\Daten]\r\n");
    for (qsizetype i = 0; i < count; ++i) {
        SCOPED_TRACE(lengths[i]);
        const QString name = QStringLiteral("B%1").arg(i);
        // The list is read from the other end: B0 goes from 0 to 300 bytes, B6 from 300 to 0, and
        // B3 keeps 23 bytes but with other content.
        const QByteArray now = bytesOf(lengths[count - 1 - i], 2);
        EXPECT_EQ(reg.ReadBinaryData(name), now);
        EXPECT_EQ(reg.GetDataSize(name), int(now.size()));
        EXPECT_EQ(before[size_t(i)].Data, bytesOf(lengths[i], 1)); // copies keep their own data
        TRegValue moved = before[size_t(i)];
        TRegValue target{QStringLiteral("x"), TRegValueType::Binary, now};
        // The target already holds data of the opposite length, so moving has to replace short
        // data by long and long by short.
        target = std::move(moved);
        EXPECT_EQ(target.Data, bytesOf(lengths[i], 1));
        // Even 300 bytes are expected on one line: the import accepts continued lines, but the
        // export does not split them.
        expected += QStringLiteral("\"%1\"=hex:%2\r\n").arg(name, hexOf(now));
    }
    expected += QStringLiteral("\r\n");
    EXPECT_EQ(store.ExportText(), expected);
    TRegistryStore again;
    ASSERT_TRUE(again.ImportText(expected));
    EXPECT_EQ(again.ExportText(), expected);
}
