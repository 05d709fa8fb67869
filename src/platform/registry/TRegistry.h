// Access object on the key store, used the way the program used the system
// registry: a root key, one open key, typed reads and writes.
#pragma once

#include "platform/registry/TRegistryStore.h"

// Access rights (only the set-value bit is checked).
inline constexpr quint32 KEY_QUERY_VALUE = 0x0001;
inline constexpr quint32 KEY_SET_VALUE = 0x0002;
inline constexpr quint32 KEY_READ = 0x20019;
inline constexpr quint32 KEY_WRITE = 0x20006;
inline constexpr quint32 KEY_ALL_ACCESS = 0xF003F;

class TRegistry
{
public:
    explicit TRegistry(quint32 access = KEY_ALL_ACCESS, TRegistryStore* store = nullptr);

    HKEY RootKey() const { return FRootKey; }
    // Changing the root closes the open key.
    void SetRootKey(HKEY root);
    quint32 Access() const { return FAccess; }
    void SetAccess(quint32 access) { FAccess = access; }
    // Path of the open key below the root, without a leading "\"; empty when
    // the root itself or no key is open.
    const QString& CurrentPath() const { return FCurrentPath; }
    bool HasCurrentKey() const { return FOpen; }

    // A path beginning with "\" starts at the root, any other at the open key.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens an existing key for reading and sets the access to KEY_READ.
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key) const;
    bool CreateKey(const QString& key);
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;
    QStringList GetValueNames() const;

    bool ValueExists(const QString& name) const;
    TRegValueType GetDataType(const QString& name) const; // None when missing
    int GetDataSize(const QString& name) const;           // -1 when missing
    bool DeleteValue(const QString& name);

    // Reads throw ERegistryException when the value has another type;
    // ReadString of a missing value gives an empty text, the others throw.
    QString ReadString(const QString& name) const;
    QStringList ReadMultiString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    bool ReadBool(const QString& name) const;
    // An 8-byte binary value holding a double.
    double ReadFloat(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes throw ERegistryException without an open key or write access.
    void WriteString(const QString& name, const QString& value);
    void WriteExpandString(const QString& name, const QString& value);
    void WriteMultiString(const QString& name, const QStringList& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

private:
    QString ResolvePath(const QString& key) const;
    TRegKey* Current() const;
    const TRegValue* Value(const QString& name) const;
    void Write(const QString& name, TRegValueType type, const QByteArray& data);

    TRegistryStore* FStore;
    HKEY FRootKey = HKEY_CURRENT_USER;
    quint32 FAccess;
    bool FOpen = false;
    QString FCurrentPath;
};
