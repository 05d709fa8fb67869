// The archive reader on outside bytes: counting, checking and extracting any
// input either works inside the target folder or fails with the program's
// exception.
#include "backup/ZipCompress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int Argc = 1;
    static char Name[] = "fuzz_archive";
    static char* Argv[] = {Name, nullptr};
    static QCoreApplication App(Argc, Argv);
    static QTemporaryDir Dir;
    const QString Archive = Dir.filePath(QStringLiteral("in.MVL"));
    {
        QFile F(Archive);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        F.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir Target(Dir.filePath(QStringLiteral("ziel")));
    Target.removeRecursively();
    TKvepCompress C;
    C.SetCompressedFile(Archive);
    C.ExtractDirectory = Target.path();
    C.FolderLevels = 1;
    try {
        if (C.FileCount() > 0) {
            TlzhFileStats Stats;
            C.GetFileStats(0, Stats);
        }
        C.Check(0, -1);
    } catch (const Exception&) {
    }
    try {
        C.Extract(0, -1);
    } catch (const Exception&) {
    }
    return 0;
}
