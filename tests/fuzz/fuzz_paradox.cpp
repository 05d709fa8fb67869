// Paradox tables from outside (the sibling media databases): opening a table
// and reading every field of every record never crashes, reads beyond a
// buffer or runs without end; a damaged table is refused with ETabError.
#include "platform/paradox/TMyTable.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    {
        QFile f(dir.path() + QStringLiteral("/Fuzz.DB"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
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
