// A file-backed key store in place of the system registry: keys with
// sub-keys and typed values under the usual root keys, kept in a registry
// export text file ("Windows Registry Editor Version 5.00", UTF-16LE with a
// byte-order mark). The store also reads and writes such export files, and
// the older 8-bit "REGEDIT4" form.
//
// Key and value names compare without regard to case and keep their order.
// Value data are held as the system holds them: strings as UTF-16LE with a
// terminating zero, integers as 4 little-endian bytes, binary data as they are.
#pragma once

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

MV_DECLARE_EXCEPTION(ERegistryException, Exception)

using HKEY = quint32;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;
inline constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Value types with the system's numbers.
enum class TRegValueType : quint32 {
    None = 0,
    String = 1,
    ExpandString = 2,
    Binary = 3,
    DWord = 4,
    MultiString = 7,
    QWord = 11,
};

struct TRegValue
{
    QString Name; // empty for the default value
    TRegValueType Type = TRegValueType::None;
    QByteArray Data;
};

// One key: sub-keys and values in their order, found by name through a
// hash of the case-folded names. Keys nest at most MaxDepth levels below
// their root, as in the system registry.
class TRegKey
{
public:
    static constexpr int MaxDepth = 512;

    explicit TRegKey(const QString& name, int depth = 0) : FName(name), FDepth(depth) {}
    ~TRegKey();
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;

    const QString& Name() const { return FName; }
    // Levels below the root (a root is 0).
    int Depth() const { return FDepth; }
    TRegKey* FindSubKey(const QString& name) const;
    // The existing one when there is one; nullptr when the new key would
    // lie deeper than MaxDepth.
    TRegKey* AddSubKey(const QString& name);
    bool DeleteSubKey(const QString& name);
    QStringList SubKeyNames() const;
    const std::vector<std::unique_ptr<TRegKey>>& SubKeys() const { return FSubKeys; }

    const TRegValue* FindValue(const QString& name) const;
    void SetValue(const TRegValue& value); // replaces a value of that name in place
    bool DeleteValue(const QString& name);
    const QList<TRegValue>& Values() const { return FValues; }

private:
    QString FName;
    int FDepth = 0;
    std::vector<std::unique_ptr<TRegKey>> FSubKeys;
    QHash<QString, TRegKey*> FSubKeyIndex;
    QList<TRegValue> FValues;
    QHash<QString, qsizetype> FValueIndex;
};

class TRegistryStore
{
public:
    TRegistryStore();
    ~TRegistryStore();
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    // The program's store; its file is "registry.reg" in the maker's folder
    // below the user's data folder unless SetFileName chose another.
    static TRegistryStore& Shared();

    // Binds the store to a file and loads it (an unreadable or missing file
    // gives an empty store). Every later change is written back at once.
    void SetFileName(const QString& fileName);
    const QString& FileName() const { return FFileName; }

    // The root of a predefined key; nullptr for an unknown handle.
    TRegKey* Root(HKEY root);
    // The key at a path of names separated by "\" below the root; created
    // with its parents when Create is set, else nullptr when missing (also
    // for a path deeper than TRegKey::MaxDepth, which is never created).
    TRegKey* FindKey(HKEY root, const QString& path, bool create);
    bool DeleteKey(HKEY root, const QString& path);
    void Clear();

    // Writes the store to its file (no file: nothing). Called after changes.
    void Changed();

    // Export text of the whole store or of one key with its sub-keys.
    QString ExportText() const;
    QString ExportText(HKEY root, const QString& path) const;
    // Reads an export text into the store (merging); lines it does not
    // understand are skipped. Returns false when the header is missing.
    bool ImportText(const QString& text);

    // Files: UTF-16LE with byte-order mark, UTF-8 with byte-order mark, or
    // 8-bit text (decoded with the program's ANSI codec).
    bool ImportFile(const QString& fileName);
    // Writes "Windows Registry Editor Version 5.00" as UTF-16LE with a
    // byte-order mark; the whole store, or one key with its sub-keys.
    bool ExportFile(const QString& fileName) const;
    bool ExportFile(const QString& fileName, HKEY root, const QString& path) const;

    // Decoder of 8-bit export files; the foundation sets the Windows-1252
    // codec at start-up (until then Latin-1 is used).
    static void SetAnsiDecoder(std::function<QString(const QByteArray&)> decoder);

    static QString RootName(HKEY root);
    static bool RootFromName(const QString& name, HKEY& root);

    // Exports larger than this are not read.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

private:
    void Load();
    void AppendKey(QString& out, const QString& path, const TRegKey& key) const;

    QString FFileName;
    bool FLoading = false;
    std::vector<std::pair<HKEY, std::unique_ptr<TRegKey>>> FRoots;
};

// String data of a value (UTF-16LE, zero-terminated) and back.
QByteArray RegStringData(const QString& text);
QString RegDataString(const QByteArray& data);
QByteArray RegMultiStringData(const QStringList& lines);
QStringList RegDataMultiString(const QByteArray& data);
