// Registry export texts of restored backups imported into the settings store:
// importing never crashes and takes only what the store knows.
#include "foundation/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings_import";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;

    const QString exportFile = dir.path() + QStringLiteral("/import.reg");
    {
        QFile f(exportFile);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write("\xff\xfe", 2);
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const QString settingsFile = dir.path() + QStringLiteral("/MVL.opt");
    QFile::remove(settingsFile);
    OpenSettings(settingsFile);
    SettingsStore()->WriteString(QStringLiteral("Main"), QStringLiteral("RootPath"), dir.path() + QStringLiteral("/"));
    ImportRegistryExport(exportFile);
    CloseSettings();
    return 0;
}
