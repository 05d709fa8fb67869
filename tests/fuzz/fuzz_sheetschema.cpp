// Sheet-schema files from outside: any input is read into a pool, refused
// with a result code or a read error; never a crash. What was read is
// written back and read again.
#include "document/TBlaetterPool.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/s.mvl");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TBlaetterPool pool;
    try {
        if (ReadSheetSchemaFile(pool, path) == ssOk) {
            const QString copy = dir.path() + QStringLiteral("/c.mvl");
            WriteSheetSchemaFile(pool, copy);
            TBlaetterPool again;
            ReadSheetSchemaFile(again, copy);
        }
    } catch (const Exception&) {
    }
    // The pool record alone, as version 1 and 2.
    for (int version : {1, 2}) {
        QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TBlaetterPool p;
        try {
            TReader reader(buffer);
            p.ReadFrom(reader, version);
        } catch (const Exception&) {
        }
        for (int i = 0; i < p.Count(); ++i)
            p.FindById(p.Items(i)->Id);
    }
    return 0;
}
