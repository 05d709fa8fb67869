/*
 * Goes through the font folders once per process and offers each .ttf or .otf file to both font
 * layers.
 */
#include "foundation/ProgramFonts.h"
#include "platform/gdi/TFontCatalog.h"

#include <QDir>
#include <QFontDatabase>

QStringList ProgramFontFolders()
{
    return {QStringLiteral("/usr/share/wine/fonts")};
}

int RegisterProgramFonts()
{
    static bool done = false;
    if (done)
        return 0;
    // Set before the scan, so folders missing now are not looked for again.
    done = true;
    int added = 0;
    for (const QString& folder : ProgramFontFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
        for (const QString& name : files) {
            const QString path = dir.filePath(name);
            // A negative id means Qt refused the file, which then goes uncounted.
            if (QFontDatabase::addApplicationFont(path) >= 0)
                ++added;
            gdi::TFontCatalog::AddFontFile(path);
        }
    }
    return added;
}
