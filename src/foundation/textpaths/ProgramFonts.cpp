#include "foundation/textpaths/ProgramFonts.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdiplus/TGPFontFamily.h"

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
    done = true;
    int added = 0;
    for (const QString& folder : ProgramFontFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        const QStringList files = dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files);
        for (const QString& name : files)
            if (RegisterFontFile(dir.filePath(name)))
                ++added;
    }
    return added;
}

bool RegisterFontFile(const QString& File)
{
    // Only scalable faces: the catalogue refuses bitmap-only files, and Qt
    // gets exactly the files the catalogue took, so that both text paths see
    // the same fonts.
    if (!gdi::TFontCatalog::AddFontFile(File))
        return false;
    QFontDatabase::addApplicationFont(File);
    return true;
}

QString ResolveFontFamilyName(const QString& Family)
{
    if (TGPFontFamily(Family).IsAvailable())
        return Family;
    gdi::TFontMatch match;
    if (gdi::TFontCatalog::Match(Family, false, false, match))
        return match.Family;
    return TGPFontFamily::GenericSansSerif().GetFaceName();
}
