#include "BackupSupport.h"

#include "backup/AutoBackup.h"
#include "backup/BackupFrm.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <QDir>

void UseBackupFolders(const QString& Root)
{
    const QString R = Root + QLatin1Char('/');
    MediumDataFolder = R + QStringLiteral("root/Daten/");
    LayoutsFolder = R + QStringLiteral("root/Layouts/");
    PicturesFolder = R + QStringLiteral("root/Bilder/");
    GraphicsFolder = R + QStringLiteral("root/Grafik/");
    CommonFilesFolder = R + QStringLiteral("common/Gemeinsame Dateien/");
    for (const QString* F : {&MediumDataFolder, &LayoutsFolder, &PicturesFolder, &GraphicsFolder, &CommonFilesFolder})
        QDir().mkpath(*F);
    QDir().mkpath(R + QStringLiteral("local/Varno"));
    SettingsFileName = R + QStringLiteral("local/Varno/MVL.opt");
    BackupExtension = QStringLiteral("MVL");
    BackupFileListProvider = ListBackupFiles;
    TDlgDatensicherung::RestoreDataRoot = R + QStringLiteral("root/");
    TDlgDatensicherung::RestoreFolderLevels = 1;
    AutoBackupSettings = TAutoBackupSettings();
    AutoBackupSettings.Folder = R + QStringLiteral("auto/");
    OpenSettings(SettingsFileName);
}

void ReleaseBackupFolders()
{
    CloseSettings();
}
