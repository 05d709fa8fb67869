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
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <memory>
#include <span>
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

// The bytes of a value. Data up to InlineBytes long are held in the object
// itself, longer data in a byte array shared between copies, so that the
// many small values of a settings file cost no allocation of their own.
class TRegData
{
public:
    static constexpr qsizetype InlineBytes = 24;

    TRegData() noexcept : FInlineSize(0) {}
    TRegData(const QByteArray& bytes); // implicit, as value data are mostly made as byte arrays
    explicit TRegData(QByteArrayView bytes);
    TRegData(const TRegData& other);
    TRegData(TRegData&& other) noexcept;
    TRegData& operator=(const TRegData& other);
    TRegData& operator=(TRegData&& other) noexcept;
    ~TRegData();

    const char* data() const { return IsInline() ? FInline : FHeap.constData(); }
    qsizetype size() const { return IsInline() ? FInlineSize : FHeap.size(); }
    bool isEmpty() const { return size() == 0; }
    char operator[](qsizetype i) const { return data()[i]; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + size(); }
    QByteArrayView View() const { return QByteArrayView(data(), size()); }
    QByteArray ToByteArray() const;

    friend bool operator==(const TRegData& a, QByteArrayView b) { return a.View() == b; }
    friend bool operator!=(const TRegData& a, QByteArrayView b) { return !(a == b); }

private:
    bool IsInline() const { return FInlineSize >= 0; }
    void Init(QByteArrayView bytes);
    void Take(TRegData&& other) noexcept;
    void Release() noexcept;

    union {
        char FInline[InlineBytes];
        QByteArray FHeap;
    };
    qint8 FInlineSize; // -1 when the bytes are in FHeap
};

struct TRegValue
{
    QString Name; // empty for the default value
    TRegValueType Type = TRegValueType::None;
    TRegData Data;
};

// Positions of names in a list, found by a hash of their case-folded code
// points (open addressing in one array, so that adding a name costs no
// allocation of its own). Lists of up to LinearLimit names are searched
// without it.
class TRegNameIndex
{
public:
    static constexpr qsizetype LinearLimit = 8;
    static size_t Hash(QStringView name);
    // Position of name among count names (nameAt(i) gives the i-th), or -1.
    template <typename NameAt>
    qsizetype Find(QStringView name, qsizetype count, NameAt nameAt) const;
    // After the name at position count - 1 was appended.
    template <typename NameAt>
    void Added(qsizetype count, NameAt nameAt);
    // After a removal: built anew from the names that remain.
    template <typename NameAt>
    void Rebuild(qsizetype count, NameAt nameAt);

private:
    void Insert(size_t hash, qsizetype position);
    std::vector<quint32> FSlots; // position + 1, 0 for free; a power of two long
};

// One key: sub-keys and values in their order. Keys nest at most MaxDepth
// levels below their root, as in the system registry. A key and its name
// are one block of memory, and its first value lives inside it, so that
// reading many small keys costs few allocations.
class TRegKey
{
public:
    static constexpr int MaxDepth = 512;

    static std::unique_ptr<TRegKey> Create(QStringView name, int depth = 0);
    ~TRegKey();
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;
    // The block that Create allocated for the key and its name.
    static void operator delete(void* block) { ::operator delete(block); }

    QStringView Name() const { return QStringView(reinterpret_cast<const char16_t*>(this + 1), FNameLength); }
    // Levels below the root (a root is 0).
    int Depth() const { return FDepth; }
    TRegKey* FindSubKey(QStringView name) const;
    // The existing one when there is one; nullptr when the new key would
    // lie deeper than MaxDepth.
    TRegKey* AddSubKey(QStringView name);
    bool DeleteSubKey(QStringView name);
    QStringList SubKeyNames() const;
    const std::vector<std::unique_ptr<TRegKey>>& SubKeys() const { return FSubKeys; }

    const TRegValue* FindValue(QStringView name) const;
    // Replaces a value of that name in place, else appends it.
    void SetValue(const TRegValue& value) { SetValue(TRegValue(value)); }
    void SetValue(TRegValue&& value);
    bool DeleteValue(QStringView name);
    std::span<const TRegValue> Values() const { return {FValues.constData(), size_t(FValues.size())}; }

private:
    TRegKey(QStringView name, int depth) noexcept;
    qsizetype ValuePosition(QStringView name) const;

    int FNameLength = 0;
    int FDepth = 0;
    std::vector<std::unique_ptr<TRegKey>> FSubKeys;
    TRegNameIndex FSubKeyIndex;
    QVarLengthArray<TRegValue, 1> FValues;
    TRegNameIndex FValueIndex;
    // The name's characters follow the object.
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
    TRegKey* FindKey(HKEY root, QStringView path, bool create);
    bool DeleteKey(HKEY root, QStringView path);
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
    static bool RootFromName(QStringView name, HKEY& root);

    // Exports larger than this are not read.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

private:
    void Load();
    static void AppendKey(QString& out, QString& path, const TRegKey& key);
    TRegKey* FindKey(HKEY root, QStringView path, bool create, bool& made);

    QString FFileName;
    bool FLoading = false;
    std::vector<std::pair<HKEY, std::unique_ptr<TRegKey>>> FRoots;
};

// String data of a value (UTF-16LE, zero-terminated) and back.
QByteArray RegStringData(const QString& text);
QString RegDataString(QByteArrayView data);
QByteArray RegMultiStringData(const QStringList& lines);
QStringList RegDataMultiString(QByteArrayView data);
