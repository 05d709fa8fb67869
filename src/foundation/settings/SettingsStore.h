// The settings store: all user settings of the program live in one ini file,
// "MVL.opt" in the maker's folder below the user's data folder, held in
// memory for the whole run. It is read once when the main window is created
// and written back when the program ends; sections and keys the program does
// not know stay in the file.
//
// Sections: "Main", "Status", "FrmMain", "DruckCD", "Update",
// "Datensicherung", "Datensicherung\Manuell1" .. "Manuell4" and
// "Datensicherung\Automatisch". This unit loads and saves the main setting
// values, migrates the registry values of older versions once, and imports
// the registry export text of a restored backup.
#pragma once

#include "foundation/settings/TMyMemIniFile.h"

#include <QString>
#include <QStringList>
#include <memory>

// The setting values that "Status" and "Main" hold. The main window, the
// page view, the field dialogs, the gallery and the graphic-font dialog read
// and change them.
struct TProgramSettings
{
    bool WarnKeinDrucker = true; // warn at start-up when no printer is installed
    bool BackupFile = true;      // keep the previous file of a saved layout
    bool InternetConfirm = true;
    bool GalerieConfirm = true;
    bool Entwurf = false;        // draft view; reset at start
    bool MarkInnere = true;      // inner markings; reset at start
    bool Lineal = true;          // rulers
    int ProgrammStart = 0;       // start window: 0 last document, 1 another, 2 new
    QString GSPath;              // last folder of the graphic-font character dialog
    QString RootPath;            // root of the user's data folders
    bool DlgAutoUpdate = true;   // field dialogs repaint the page view after each change
    QString DatKassNr;           // current medium of the medium data files
    int KSVKassNr = -1;          // key of the current Kestrova medium as loaded
    int ODRKassNr = -1;          // key of the current Ondrila medium as loaded
    bool AltDataPath = false;    // medium data files from the alternative folder
    bool MarkKnickL = true;      // fold lines; reset at start
    bool MarkDruBereich = true;  // unprintable areas
    bool DQVariabel = false;     // whole sheet shows different media where possible
    // Direct printing on printable discs ("DruckCD").
    QString DiscPrinter;
    int DiscMedium = 0;
    int DiscFormat = 0;
    int DiscSource = 0;
};
extern TProgramSettings ProgramSettings;

// The recently used layout documents, most recent first.
extern QStringList RecentFiles;

// The program's store; null before OpenSettings and after CloseSettings.
TMyMemIniFile* SettingsStore();

// The default data root: "MVL-Daten/" in the home folder.
QString DefaultRootPath();
// The default download folder of updates: the user's download folder.
QString DefaultDownloadPath();

// Creates the store on FileName unless it exists already (an existing file
// is read at once) and loads the settings when the file existed. Returns
// whether the file existed. A file that cannot be read or is damaged (see
// TMyMemIniFile) is kept aside as FileName + ".defekt" and the defaults
// apply.
bool OpenSettings(const QString& FileName);
// Reads "Main"/"RootPath", "Status" and the automatic-backup settings into
// the setting values.
void LoadSettings();
// The setting "History": each entry followed by "|". When an entry holds
// "|", "%" or a control character (a line break), the value begins with "|"
// and those characters are written as "%" and four hex digits; a value that
// does not begin with "|" is read as it stands.
QString EncodeHistory(const QStringList& Entries);
QStringList DecodeHistory(const QString& Value);

// The data root that Ini names: "Main"/"RootPath", else the value of older
// versions in the registry, else the default.
QString StoredRootPath(const TMyMemIniFile& Ini);
// Writes "Status" from the setting values into the store (not to disk).
void SaveSettings();
void SaveRootPath();
int ReadNewFunc();
void WriteNewFunc(int Value);
void LoadDiscPrinterSettings();
void SaveDiscPrinterSettings();
// Reads the registry values of older versions into the setting values (and
// the automatic-backup values into the store); writes nothing to the registry.
void MigrateRegistrySettings();
// Imports the registry export text (UTF-16LE) of a restored backup: only the
// sections and keys the program knows, with values of their type and, for
// numbers, their range; folders only when they exist, the user may read and
// write them and they lie in the user's home or the data root. Then writes
// the store and loads the settings again. False when the file cannot be read.
bool ImportRegistryExport(const QString& FileName);
// Adds every key the program knows that the store does not hold yet, with its
// default, so that the file documents all settings.
void CompleteSettings();
// Completes and writes the store, then frees it. Write failures are passed on
// after the store has been freed.
void CloseSettings();

// The sections of the manual backups: "Datensicherung\Manuell1" .. 4.
QString ManualBackupSection(int Slot);
// Records a new manual backup in slot 1; the older entries follow, empty
// slots and an entry of the same file are dropped, at most four remain.
void AddManualBackup(const QString& FileName, double When);
