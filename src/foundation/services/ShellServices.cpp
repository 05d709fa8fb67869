/*
 * Defines the shared state through which the shell and the lower layers meet, with neutral start
 * values, and forwards the backup settings to a hook that may be unset, in which case nothing is
 * read.
 */
#include "foundation/services/ShellServices.h"

TFrmStatusInterface* FrmStatus = nullptr;
std::function<void(TMyMemIniFile&)> ReadBackupSettingsHook;

bool KestrovaV4Connected = false;
bool KestrovaV5Connected = false;
bool OndrilaV1Connected = false;
bool OndrilaV2Connected = false;
bool KestrovaAvailable = false;
bool OndrilaAvailable = false;
int CurrentDataSource = 0;
TKassInfo* CurrentKassInfoKSV = nullptr;
TKassInfo* CurrentKassInfoODR = nullptr;
QString MediumDataFolder;
QString LayoutsFolder;
QString PicturesFolder;
QString GraphicsFolder;

void ReadBackupSettings(TMyMemIniFile& SettingsStore)
{
    if (ReadBackupSettingsHook)
        ReadBackupSettingsHook(SettingsStore);
}
