// The program-wide registry access object, the product key scheme and typed
// registry reads that never fail (every failure gives the default).
#pragma once

#include "platform/registry/TRegistry.h"

#include <QString>

class QWidget;

// The one access object; root key HKEY_LOCAL_MACHINE at creation. Callers
// set the root they need before reading.
TRegistry& SharedRegistry();

// Folder of the program's installed files, without a trailing "/": the
// registry value "ProgramFilesDir" of the system's key when the key store
// has one, else the folder of the shipped data (GetSharedDataFolder).
extern QString ProgramFilesFolder;
// Key of the product whose values the reads access.
extern QString ProductRegistryKey;

// Sets up the registry use: the Windows-1252 codec for 8-bit export files,
// ProgramFilesFolder, and seeds the random generator. Runs once.
void InitRegistryHelpers();

// "\Software\Varno\Varno's " + the product part: 3 "Kestrova\4.xx",
// 4 "Kestrova\5.xx", 5 "Ondrila\1.xx", 6 "Ondrila\2.xx", 29 "Mervalo\2.xx";
// empty for other codes.
QString GetProductRegistryKey(int Code);
void SelectProductRegistryKey(int Code);

// Reads below ProductRegistryKey (SubKey empty: the product key itself).
// Without ReadOnly the key is opened for writing and created when missing.
bool RegReadBool(const QString& SubKey, const QString& Name, bool Default);
int RegReadInteger(const QString& SubKey, const QString& Name, int Default, bool ReadOnly);
// A missing and an empty value both give Default.
QString RegReadString(const QString& SubKey, const QString& Name, const QString& Default, bool ReadOnly);
// An 8-byte binary floating-point value (a stored date and time).
double RegReadFloat(const QString& SubKey, const QString& Name, double Default);

// Window placement from the sub-key "Status\" + the form's object name.
bool RegReadFormPlacement(QWidget* Form);
