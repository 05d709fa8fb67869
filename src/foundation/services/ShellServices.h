// What the foundation and the controls use of the application shell: the
// status window, the backup settings reader, the connection state of the
// data sources and the user's data folders. The shell sets them at start-up.
#pragma once

#include <QString>
#include <functional>

class TMyMemIniFile;
struct TKassInfo;

// The status window of long operations, as the foundation sees it.
class TFrmStatusInterface
{
public:
    virtual ~TFrmStatusInterface() = default;
    // Total := Count; position and shown percentage 0; marquee stopped.
    virtual void ResetProgress(int Count) = 0;
    // The text with a marquee or a percentage of Total steps; the window
    // shows until HideStatus.
    virtual void ShowStatus(const QString& Text, bool Marquee) = 0;
    virtual void ShowProgress(const QString& Text, int Total) = 0;
    // The text with a marquee and the button "Abbrechen", which calls
    // OnCancel; the window is modal until HideStatus.
    virtual void ShowTransfer(const QString& Text, std::function<void()> OnCancel) = 0;
    virtual void SetProgress(int Position) = 0;
    virtual void HideStatus(bool NoAnimation = false) = 0;
};
// The shell's status window; null until the shell has created it.
extern TFrmStatusInterface* FrmStatus;

// Reads the automatic-backup settings ("Datensicherung\Automatisch") into the
// backup's values; the last step of loading the settings. Calls the shell's
// reader, set at start-up (nothing happens without one).
extern std::function<void(TMyMemIniFile& SettingsStore)> ReadBackupSettingsHook;
void ReadBackupSettings(TMyMemIniFile& SettingsStore);

// Connection state of the sibling databases, set by the main window when it
// connects them; cleared at start.
extern bool KestrovaV4Connected;
extern bool KestrovaV5Connected;
extern bool OndrilaV1Connected;
extern bool OndrilaV2Connected;
extern bool KestrovaAvailable;
extern bool OndrilaAvailable;

// 0 the medium data files, 1 Kestrova, 2 Ondrila.
extern int CurrentDataSource;
// The current medium of each sibling database, or null.
extern TKassInfo* CurrentKassInfoKSV;
extern TKassInfo* CurrentKassInfoODR;

// The user's data folders (ending in "/"), set by the main window from the
// data root.
extern QString MediumDataFolder;
extern QString LayoutsFolder;
extern QString PicturesFolder;
extern QString GraphicsFolder;
