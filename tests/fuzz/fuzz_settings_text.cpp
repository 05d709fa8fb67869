// Ini text and registry export text from outside (settings files, restored
// backups): parsing never crashes, a damaged text is refused with the
// reader's exception, and what is read is written back whole.
#include "foundation/settings/TMyMemIniFile.h"
#include "platform/registry/TRegistryStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TMyMemIniFile ini{QString()};
    bool read = true;
    try {
        ini.SetText(text);
    } catch (const Exception&) {
        // a damaged text (duplicate sections, limits broken) is refused, as
        // the settings' callers expect; the store stays as it was
        read = false;
    }
    if (read) {
        for (const QString& section : ini.ReadSections())
            for (const QString& key : ini.ReadSection(section))
                ini.ReadInteger(section, key, 0);
        // what was read must be taken back whole
        ini.SetStrings(ini.GetStrings());
    }

    TRegistryStore store;
    if (store.ImportText(text)) {
        TRegistryStore again;
        again.ImportText(store.ExportText());
    }
    return 0;
}
