// Paradox tables from outside (the sibling media databases): opening a table
// and reading every field of every record never crashes, reads beyond a
// buffer or runs without end; a damaged table is refused with ETabError.
//
// The input is the table file followed by its blob file (".MB"): the table
// is as long as its header says (header size + blocks x block size), and
// whatever follows is the blob file, which is written only when there is
// such a rest.
#include "platform/paradox/TMyTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const auto le = [&](size_t at, int bytes) {
        size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | (at + size_t(i) < size ? data[at + size_t(i)] : 0);
        return v;
    };
    // Header size at 0x02, block size in KB at 0x05, blocks at 0x0C.
    const size_t tableSize = size < 0x0E ? size : std::min(size, le(0x02, 2) + le(0x05, 1) * 1024 * le(0x0C, 2));
    const auto write = [](const QString& name, const uint8_t* bytes, size_t count) {
        QFile f(dir.path() + name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && f.write(reinterpret_cast<const char*>(bytes), static_cast<qint64>(count)) == qint64(count);
    };
    if (!write(QStringLiteral("/Fuzz.DB"), data, tableSize))
        return 0;
    QFile::remove(dir.path() + QStringLiteral("/Fuzz.MB"));
    if (tableSize < size && !write(QStringLiteral("/Fuzz.MB"), data + tableSize, size - tableSize))
        return 0;
    TMyTable table;
    table.SetDatabaseName(dir.path());
    table.SetTableName(QStringLiteral("Fuzz"));
    try {
        table.Open();
        const QStringList names = table.FieldNames();
        for (; !table.Eof(); table.Next())
            for (const QString& name : names) {
                TMyField& field = table.FieldByName(name);
                field.AsString();
                field.AsFloat();
                try {
                    field.AsInteger();
                } catch (const ETabError&) {
                }
            }
        table.Close();
    } catch (const ETabError&) {
    }
    return 0;
}
