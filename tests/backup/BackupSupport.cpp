/*
 * Points the program's shared folder variables, restore root and automatic backup settings at a
 * private root, and works the backup form through its own buttons. The form helpers rely on that
 * state, so the folders are set up first. Releasing closes only the settings store; the paths stay
 * set until the next setup.
 */
#include "BackupSupport.h"

#include "backup/AutoBackup.h"
#include "backup/BackupFrm.h"
#include "backup/ZipCompress.h"
#include "foundation/services/ShellServices.h"
#include "foundation/settings/SettingsStore.h"
#include "foundation/startup/ProductConstants.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

void UseBackupFolders(const QString& Root)
{
    // Root comes without a trailing slash: "/tmp/x" gives "/tmp/x/root/Daten/". The folders end in
    // one because file names are appended directly.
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
    // Starts from fresh values so that nothing an earlier test changed carries over; the folder
    // must be set after this.
    AutoBackupSettings = TAutoBackupSettings();
    AutoBackupSettings.Folder = R + QStringLiteral("auto/");
    OpenSettings(SettingsFileName);
}

void ReleaseBackupFolders()
{
    CloseSettings();
}

void BackupThroughForm(TDlgDatensicherung& D, const QString& Target)
{
    // Target is captured by value because the callback stays in the form after this function
    // returns.
    D.ChooseTarget = [Target](const QString&) { return Target; };
    D.BtnZiel->click();
    D.BtnBackupStart->click();
}

void RestoreThroughForm(TDlgDatensicherung& D, const QString& Archive, bool WithData, bool WithOptions)
{
    D.ChooseSource = [Archive](const QString&) { return Archive; };
    D.BtnQuelle->click();
    if (WithData && WithOptions) {
        D.RB_Komplett->setChecked(true);
    } else {
        D.RB_Teilweise->setChecked(true);
        // Button 0 restores the data, button 1 the options; with both flags false the options are
        // still chosen.
        D.RG_Teilweise->findChildren<QRadioButton*>().at(WithData ? 0 : 1)->setChecked(true);
    }
    D.BtnRestoreStart->click();
}

QStringList StoredNames(const QString& Archive)
{
    TKvepCompress C;
    C.SetCompressedFile(Archive);
    QStringList Names;
    for (int I = 0; I < C.FileCount(); ++I) {
        TlzhFileStats S;
        C.GetFileStats(I, S);
        Names << S.FileName;
    }
    return Names;
}
