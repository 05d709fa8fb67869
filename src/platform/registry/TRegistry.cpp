/*
 * Gives access to keys and typed values of a TRegistryStore through one current key, held as a
 * root and a path. Reads and writes of values go to the key last opened, so OpenKey or
 * OpenKeyReadOnly has to succeed first. Typed writes turn their value into bytes and meet in
 * Write, which checks the access rights and reports the change to the store; typed reads check the
 * stored type before they decode.
 */
#include "platform/registry/TRegistry.h"

#include <cstring>

namespace {

// Drops empty parts, so leading, trailing and doubled backslashes do not matter when paths are
// joined or compared.
QString Normalized(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

ERegistryException InvalidType(const QString& name)
{
    return ERegistryException(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
}

} // namespace

TRegistry::TRegistry(quint32 access, TRegistryStore* store)
    : FStore(store ? store : &TRegistryStore::Shared()), FAccess(access)
{
}

// The current path is relative to the old root, so the key is closed first.
void TRegistry::SetRootKey(HKEY root)
{
    CloseKey();
    FRootKey = root;
}

// With "Software\App" open, "Sub" gives "Software\App\Sub", an empty key gives the open key
// itself, and "\Other" starts again at the root as "Other". With no key open, every path counts
// from the root.
QString TRegistry::ResolvePath(const QString& key) const
{
    if (key.startsWith(QLatin1Char('\\')) || !FOpen || FCurrentPath.isEmpty())
        return Normalized(key);
    const QString rel = Normalized(key);
    return rel.isEmpty() ? FCurrentPath : FCurrentPath + QLatin1Char('\\') + rel;
}

// Looks the key up again on each call instead of keeping a pointer, so a key deleted in the
// meantime gives nullptr.
TRegKey* TRegistry::Current() const
{
    return FOpen ? FStore->FindKey(FRootKey, FCurrentPath, false) : nullptr;
}

// On failure the key that was open before stays open, since the state changes only after the
// lookup.
bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    const QString path = ResolvePath(key);
    if (!FStore->FindKey(FRootKey, path, canCreate))
        return false;
    FOpen = true;
    FCurrentPath = path;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    const QString path = ResolvePath(key);
    if (!FStore->FindKey(FRootKey, path, false))
        return false;
    // Without KEY_SET_VALUE in the access rights, Write throws and DeleteValue returns false from
    // here on.
    FAccess = KEY_READ;
    FOpen = true;
    FCurrentPath = path;
    return true;
}

void TRegistry::CloseKey()
{
    FOpen = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const QString& key) const
{
    return FStore->FindKey(FRootKey, ResolvePath(key), false) != nullptr;
}

// Only creates the key; the current key stays as it was.
bool TRegistry::CreateKey(const QString& key)
{
    return FStore->FindKey(FRootKey, ResolvePath(key), true) != nullptr;
}

bool TRegistry::DeleteKey(const QString& key)
{
    return FStore->DeleteKey(FRootKey, ResolvePath(key));
}

QStringList TRegistry::GetKeyNames() const
{
    const TRegKey* k = Current();
    return k ? k->SubKeyNames() : QStringList();
}

QStringList TRegistry::GetValueNames() const
{
    QStringList names;
    if (const TRegKey* k = Current())
        for (const TRegValue& v : k->Values())
            names << v.Name;
    return names;
}

const TRegValue* TRegistry::Value(const QString& name) const
{
    const TRegKey* k = Current();
    return k ? k->FindValue(name) : nullptr;
}

bool TRegistry::ValueExists(const QString& name) const
{
    return Value(name) != nullptr;
}

TRegValueType TRegistry::GetDataType(const QString& name) const
{
    const TRegValue* v = Value(name);
    return v ? v->Type : TRegValueType::None;
}

// -1 tells a missing value from one that is there but empty, which gives 0.
int TRegistry::GetDataSize(const QString& name) const
{
    const TRegValue* v = Value(name);
    return v ? static_cast<int>(v->Data.size()) : -1;
}

bool TRegistry::DeleteValue(const QString& name)
{
    TRegKey* k = Current();
    if (!k || !(FAccess & KEY_SET_VALUE) || !k->DeleteValue(name))
        return false;
    FStore->Changed();
    return true;
}

// A missing value reads as a null string, as it reads as an empty list in ReadMultiString; the
// number and binary readers throw instead. A value of another type throws in all of them.
QString TRegistry::ReadString(const QString& name) const
{
    const TRegValue* v = Value(name);
    if (!v)
        return QString();
    if (v->Type != TRegValueType::String && v->Type != TRegValueType::ExpandString)
        throw InvalidType(name);
    return RegDataString(v->Data);
}

QStringList TRegistry::ReadMultiString(const QString& name) const
{
    const TRegValue* v = Value(name);
    if (!v)
        return QStringList();
    if (v->Type != TRegValueType::MultiString)
        throw InvalidType(name);
    return RegDataMultiString(v->Data);
}

int TRegistry::ReadInteger(const QString& name) const
{
    const TRegValue* v = Value(name);
    if (!v)
        throw ERegistryException(QStringLiteral("Fehler beim Lesen der Daten für '%1'").arg(name));
    if (v->Type != TRegValueType::DWord || v->Data.size() != 4)
        throw InvalidType(name);
    // Built from the highest byte down, as the data is little-endian: the bytes 01 02 00 00 give
    // 0x201, or 513. The result does not depend on the byte order of the machine.
    quint32 d = 0;
    for (int i = 3; i >= 0; --i)
        d = (d << 8) | static_cast<uchar>(v->Data[i]);
    return static_cast<int>(d);
}

bool TRegistry::ReadBool(const QString& name) const
{
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(const QString& name) const
{
    const TRegValue* v = Value(name);
    if (!v)
        throw ERegistryException(QStringLiteral("Fehler beim Lesen der Daten für '%1'").arg(name));
    if (v->Type != TRegValueType::Binary || v->Data.size() != 8)
        throw InvalidType(name);
    // Stored as the 8 bytes of a little-endian double.
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | static_cast<uchar>(v->Data[i]);
    double d;
    // Copies the bit pattern; a cast would convert the integer's value instead.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    const TRegValue* v = Value(name);
    if (!v)
        throw ERegistryException(QStringLiteral("Fehler beim Lesen der Daten für '%1'").arg(name));
    if (v->Type != TRegValueType::Binary)
        throw InvalidType(name);
    return v->Data.ToByteArray();
}

// Throws when no key is open, when the open key no longer exists or when the access rights lack
// KEY_SET_VALUE. The store is told of the change only after the value has been set.
void TRegistry::Write(const QString& name, TRegValueType type, const QByteArray& data)
{
    TRegKey* k = Current();
    if (!k || !(FAccess & KEY_SET_VALUE))
        throw ERegistryException(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(name));
    k->SetValue(TRegValue{name, type, data});
    FStore->Changed();
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    Write(name, TRegValueType::String, RegStringData(value));
}

void TRegistry::WriteExpandString(const QString& name, const QString& value)
{
    Write(name, TRegValueType::ExpandString, RegStringData(value));
}

void TRegistry::WriteMultiString(const QString& name, const QStringList& value)
{
    Write(name, TRegValueType::MultiString, RegMultiStringData(value));
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    QByteArray data(4, '\0');
    // Shifting is done on the unsigned value, so -1 is stored as four FF bytes and ReadInteger
    // casts them back to -1.
    const quint32 d = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        data[i] = static_cast<char>((d >> (8 * i)) & 0xFF);
    Write(name, TRegValueType::DWord, data);
}

void TRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

// Stores the bit pattern lowest byte first as 8 bytes of binary data, the type and size ReadFloat
// insists on.
void TRegistry::WriteFloat(const QString& name, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray data(8, '\0');
    for (int i = 0; i < 8; ++i)
        data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    Write(name, TRegValueType::Binary, data);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    Write(name, TRegValueType::Binary, value);
}
