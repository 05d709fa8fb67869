/*
 * Gives typed reads below the selected product key through one shared TRegistry object.
 * InitRegistryHelpers sets the object up, SelectProductRegistryKey chooses the key, and each read
 * then opens, reads and closes it again. The root key and the access right belong to the shared
 * object, so a change made by one caller stays for the next.
 */
#include "foundation/settings/RegistryHelpers.h"

#include "foundation/runtime/Basics.h"
#include "foundation/services/TDataID.h"
#include "foundation/settings/TMyMemIniFile.h"

#include <QWidget>

QString ProgramFilesFolder;
QString ProductRegistryKey;

namespace {

// The system's key that holds the installation's folder values.
constexpr char kWindowsVersionKey[] = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

QString KeyPath(const QString& SubKey)
{
    return SubKey.isEmpty() ? ProductRegistryKey : ProductRegistryKey + QLatin1Char('\\') + SubKey;
}

// Opens the key for a read; false when there is no product key or the key
// cannot be opened.
bool OpenForRead(TRegistry& reg, const QString& SubKey, bool ReadOnly)
{
    // Without this test an empty product key would turn SubKey into a path of its own.
    if (ProductRegistryKey.isEmpty())
        return false;
    if (ReadOnly) {
        const bool ok = reg.OpenKeyReadOnly(KeyPath(SubKey));
        // Later callers share this object and may need to write, so full access is set again
        // whether or not the open worked.
        reg.SetAccess(KEY_ALL_ACCESS);
        return ok;
    }
    return reg.OpenKey(KeyPath(SubKey), true);
}

} // namespace

TRegistry& SharedRegistry()
{
    // Created on the first call and never deleted, so the reference stays valid until the process
    // ends.
    static TRegistry* reg = [] {
        auto* r = new TRegistry(KEY_ALL_ACCESS);
        r->SetRootKey(HKEY_LOCAL_MACHINE);
        return r;
    }();
    return *reg;
}

void InitRegistryHelpers()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InstallPlatformCodecs();
    // This folder stands when the system key below cannot be opened.
    ProgramFilesFolder = ExcludeTrailingStr(GetSharedDataFolder(), QStringLiteral("/"));
    TRegistry& reg = SharedRegistry();
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(QString::fromLatin1(kWindowsVersionKey))) {
        try {
            ProgramFilesFolder = reg.ReadString(QStringLiteral("ProgramFilesDir"));
        } catch (const Exception&) {
            ProgramFilesFolder.clear();
        }
        reg.CloseKey();
    }
    reg.SetAccess(KEY_ALL_ACCESS);
    Randomize();
}

QString GetProductRegistryKey(int Code)
{
    const char* part = nullptr;
    switch (Code) {
    case 3: part = "Kestrova\\4.xx"; break;
    case 4: part = "Kestrova\\5.xx"; break;
    case 5: part = "Ondrila\\1.xx"; break;
    case 6: part = "Ondrila\\2.xx"; break;
    case 29: part = "Mervalo\\2.xx"; break;
    default: return QString();
    }
    return QStringLiteral("\\Software\\Varno\\Varno's ") + QString::fromLatin1(part);
}

void SelectProductRegistryKey(int Code)
{
    // An unknown code leaves the key empty; OpenForRead then refuses, and the typed reads give
    // their defaults.
    ProductRegistryKey = GetProductRegistryKey(Code);
}

bool RegReadBool(const QString& SubKey, const QString& Name, bool Default)
{
    TRegistry& reg = SharedRegistry();
    bool result = Default;
    try {
        if (OpenForRead(reg, SubKey, false) && reg.ValueExists(Name))
            result = reg.ReadBool(Name);
    } catch (const Exception&) {
        result = Default;
    }
    // The catch block falls through to here, so the shared object does not keep a key open after a
    // failed read.
    reg.CloseKey();
    return result;
}

int RegReadInteger(const QString& SubKey, const QString& Name, int Default, bool ReadOnly)
{
    TRegistry& reg = SharedRegistry();
    int result = Default;
    try {
        if (OpenForRead(reg, SubKey, ReadOnly) && reg.ValueExists(Name))
            result = reg.ReadInteger(Name);
    } catch (const Exception&) {
        result = Default;
    }
    reg.CloseKey();
    return result;
}

QString RegReadString(const QString& SubKey, const QString& Name, const QString& Default, bool ReadOnly)
{
    TRegistry& reg = SharedRegistry();
    QString result;
    try {
        // No test for the value's existence is needed, because an empty result and a failed read
        // both end in Default below.
        if (OpenForRead(reg, SubKey, ReadOnly))
            result = reg.ReadString(Name);
    } catch (const Exception&) {
        result.clear();
    }
    reg.CloseKey();
    return result.isEmpty() ? Default : result;
}

double RegReadFloat(const QString& SubKey, const QString& Name, double Default)
{
    TRegistry& reg = SharedRegistry();
    double result = Default;
    try {
        if (OpenForRead(reg, SubKey, false) && reg.ValueExists(Name))
            result = reg.ReadFloat(Name);
    } catch (const Exception&) {
        result = Default;
    }
    reg.CloseKey();
    return result;
}

bool RegReadFormPlacement(QWidget* Form)
{
    if (!Form)
        return false;
    // A form without an object name would read from "Status\" itself. These reads open for
    // writing, so the form's sub-key is created when missing.
    const QString sub = QStringLiteral("Status\\") + Form->objectName();
    const int state = RegReadInteger(sub, QStringLiteral("WinState"), 0, false);
    const int left = RegReadInteger(sub, QStringLiteral("WinLeft"), -1, false);
    const int top = RegReadInteger(sub, QStringLiteral("WinTop"), -1, false);
    // The form's present size is the default, so a form with no stored size keeps the one it has.
    const int height = RegReadInteger(sub, QStringLiteral("WinHeight"), Form->height(), false);
    const int width = RegReadInteger(sub, QStringLiteral("WinWidth"), Form->width(), false);
    return ApplyFormPlacement(Form, state, left, top, height, width);
}
