/*
 * Keeps a tree of keys and typed values in memory under a fixed set of roots and mirrors it to one
 * text file in the .reg export format. Loading runs that file through ImportText, which builds the
 * tree with FindKey and SetValue. FindKey and DeleteKey report what they alter to Changed, which
 * writes the whole store back unless FLoading is set, as it is during a load or an import step.
 * Values are raw bytes with a type, texts as UTF-16LE. Names keep their spelling but are matched
 * without regard to case, by scan or by hash index.
 */
#include "platform/registry/TRegistryStore.h"

#include "platform/base/Utf16.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringTokenizer>

#include <algorithm>
#include <new>
#include <utility>

namespace {

// The decoder for 8-bit text, shared by all stores. While it is empty, the import falls back to
// Latin-1. It has to be set before the first call of Shared(), which already imports the default
// file.
std::function<QString(const QByteArray&)>& AnsiDecoder()
{
    static std::function<QString(const QByteArray&)> decoder;
    return decoder;
}

// The order here is the order of the roots in FRoots and so in a full export. Exports write Name;
// Short is only accepted when a section line is read.
const struct
{
    HKEY Key;
    const char* Name;
    const char* Short;
} kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},
    {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},
    {HKEY_USERS, "HKEY_USERS", "HKU"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"},
};

bool SameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The non-empty names of a path separated by "\".
auto PathParts(QStringView path)
{
    return qTokenize(path, u'\\', Qt::SkipEmptyParts);
}

// Counts names, not separators: "\A\\B\" has depth 2. FindKey compares the result with the depth
// limit before it walks the path.
qsizetype PathDepth(QStringView path)
{
    qsizetype n = 0;
    for (QStringView part : PathParts(path)) {
        Q_UNUSED(part);
        ++n;
    }
    return n;
}

const char HexDigits[] = "0123456789abcdef";

// The inverse of the unescaping in ReadQuoted: a backslash or quote gets a backslash in front, so
// a name holding either can be read back.
void AppendEscaped(QString& out, QStringView s)
{
    for (QChar c : s) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
}

void AppendHexByte(QString& out, uchar b)
{
    out += QLatin1Char(HexDigits[b >> 4]);
    out += QLatin1Char(HexDigits[b & 0xF]);
}

void AppendHexList(QString& out, QByteArrayView data)
{
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            out += u',';
        AppendHexByte(out, static_cast<uchar>(data[i]));
    }
}

// Reads a quoted text from Pos (at the opening quote); Pos ends after the
// closing quote. False when it is not closed. Text is the part between the
// quotes: a view of the line itself when nothing is escaped, else of
// Buffer, which holds it unescaped.
bool ReadQuoted(QStringView line, qsizetype& pos, QStringView& text, QString& buffer)
{
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    // For the line "a\"b"= the loop steps over the escaped quote, stops at the one in position 5
    // and leaves pos at 6, on the equals sign. The text becomes a"b.
    const qsizetype start = ++pos;
    bool escaped = false;
    for (; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'\\' && pos + 1 < line.size()) {
            escaped = true;
            // Skips the escaped character, so that an escaped quote does not end the text.
            ++pos;
        } else if (c == u'"') {
            break;
        }
    }
    if (pos >= line.size())
        return false;
    const QStringView inner = line.sliced(start, pos - start);
    ++pos;
    if (!escaped) {
        text = inner;
        return true;
    }
    // Unlike clear(), resize(0) keeps the allocated memory for the next line. The view returned in
    // text is valid only until buffer is changed again.
    buffer.resize(0);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        buffer += inner[i];
    }
    text = buffer;
    return true;
}

// Reads bytes such as "01,0a,ff" into data. An empty list is valid and gives no bytes. One bad
// item, an empty one included, fails the whole list, and data then holds the bytes read before it.
bool ParseHexList(QStringView text, QByteArray& data)
{
    data.resize(0);
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return true;
    for (QStringView p : qTokenize(t, u',')) {
        bool ok = false;
        const QStringView s = p.trimmed();
        const uint v = s.toUInt(&ok, 16);
        // The length check also refuses forms that toUInt accepts but a byte never has, such as
        // "0x1" or "001".
        if (!ok || s.size() > 2 || v > 0xFF)
            return false;
        data.append(static_cast<char>(v));
    }
    return true;
}

// What an import keeps between its lines: reused buffers, and the value
// names seen so far, which later values share instead of holding copies of
// their own (small value data need no sharing: they live in the value).
struct TImportState
{
    // Bounds the table for files with very many different names; names beyond it still work but
    // get a copy of their own.
    static constexpr qsizetype MaxShared = 4096;

    // Kept apart from Text, because readLine works on views of this buffer while ReadQuoted is
    // rewriting Text.
    QString Joined;  // a line continued over several lines
    QString Text;    // an unescaped quoted text
    QByteArray Data; // value data being parsed
    // Keyed by exact spelling, unlike the name lookup in a key, so that sharing never changes how
    // a name is written.
    QHash<QStringView, QString> Names;

    QString Name(QStringView name)
    {
        if (const auto found = Names.constFind(name); found != Names.constEnd())
            return found.value();
        QString kept = name.toString();
        // The view used as the key points into the characters of kept. The stored value shares
        // those same characters and keeps them alive as long as the entry exists.
        if (Names.size() < MaxShared)
            Names.insert(QStringView(kept), kept);
        return kept;
    }
};

// Parses the data part of a value line. Ansi: 8-bit export, whose string
// types in hex form hold 8-bit text.
bool ParseValueData(QStringView text, bool ansi, TRegValue& value, TImportState& state)
{
    QByteArray& data = state.Data;
    if (text.startsWith(u'"')) {
        qsizetype pos = 0;
        QStringView s;
        if (!ReadQuoted(text, pos, s, state.Text))
            return false;
        data.resize(0);
        data.reserve((s.size() + 1) * 2);
        // Stores each character low byte first, then a two-byte zero: "Hi" becomes 48 00 69 00 00
        // 00, the same form as RegStringData gives.
        for (QChar c : s) {
            data.append(static_cast<char>(c.unicode() & 0xFF));
            data.append(static_cast<char>(c.unicode() >> 8));
        }
        data.append('\0');
        data.append('\0');
        value.Type = TRegValueType::String;
        // The view constructor copies the bytes, so the reused buffer stays unshared and the next
        // value can overwrite it without a new allocation.
        value.Data = TRegData(QByteArrayView(data));
        return true;
    }
    if (text.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QStringView digits = text.sliced(6).trimmed();
        const quint32 v = digits.toUInt(&ok, 16);
        // toUInt already fails on overflow; the length check also refuses longer runs of digits
        // with leading zeros.
        if (!ok || digits.size() > 8)
            return false;
        data.resize(4);
        // Lowest byte first, whatever the byte order of the machine: dword:0000002a is stored as
        // 2a 00 00 00.
        for (int i = 0; i < 4; ++i)
            data[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        value.Type = TRegValueType::DWord;
        value.Data = TRegData(QByteArrayView(data));
        return true;
    }
    if (!text.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return false;
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return false;
    quint32 type = static_cast<quint32>(TRegValueType::Binary);
    const QStringView head = text.first(colon);
    if (head.size() > 3) {
        // Both checks together ensure at least five characters, so the length passed to sliced
        // below cannot be negative.
        if (!head.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || !head.endsWith(u')'))
            return false;
        bool ok = false;
        // For "hex(2)" the head has 6 characters, so one character from position 4 is taken: "2".
        // The number is hexadecimal, and "hex()" fails here.
        type = head.sliced(4, head.size() - 5).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    if (!ParseHexList(text.sliced(colon + 1), data))
        return false;
    // A number without a named type is kept as it is; AppendValues writes such a value back as
    // hex(n).
    value.Type = static_cast<TRegValueType>(type);
    const bool stringType = value.Type == TRegValueType::String || value.Type == TRegValueType::ExpandString
                            || value.Type == TRegValueType::MultiString;
    if (ansi && stringType) {
        // 8-bit strings become the UTF-16 form the store holds.
        const QString decoded = AnsiDecoder() ? AnsiDecoder()(data) : QString::fromLatin1(data);
        value.Data = EncodeUtf16LE(decoded);
    } else {
        value.Data = TRegData(QByteArrayView(data));
    }
    return true;
}

// Gives an empty name when the platform reports no data location. The store then lives in memory
// only, since Load and Changed both do nothing without a file name.
QString DefaultStoreFile()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return QString();
    return base + QStringLiteral("/Varno/registry.reg");
}

} // namespace

// ---------------------------------------------------------------------------
// Value data

TRegData::TRegData(const QByteArray& bytes)
{
    // Larger data shares the buffer of the given QByteArray instead of copying it, which the view
    // constructor cannot do.
    if (bytes.size() <= InlineBytes) {
        Init(bytes);
        return;
    }
    // The byte array is built by placement new and FInlineSize set to -1 to mark it. Release
    // relies on that mark to know that a destructor has to be run.
    new (&FHeap) QByteArray(bytes);
    FInlineSize = -1;
}

TRegData::TRegData(QByteArrayView bytes)
{
    Init(bytes);
}

TRegData::TRegData(const TRegData& other)
{
    if (other.IsInline()) {
        Init(other.View());
        return;
    }
    new (&FHeap) QByteArray(other.FHeap);
    FInlineSize = -1;
}

TRegData::TRegData(TRegData&& other) noexcept
{
    Take(std::move(other));
}

TRegData& TRegData::operator=(const TRegData& other)
{
    if (this != &other) {
        // The copy is made before the old data is released, so if it throws, this object is
        // unchanged.
        TRegData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TRegData& TRegData::operator=(TRegData&& other) noexcept
{
    if (this != &other) {
        Release();
        Take(std::move(other));
    }
    return *this;
}

TRegData::~TRegData()
{
    Release();
}

QByteArray TRegData::ToByteArray() const
{
    return IsInline() ? QByteArray(FInline, FInlineSize) : FHeap;
}

// Expects storage that holds no live byte array; it overwrites without releasing. The same goes
// for Take.
void TRegData::Init(QByteArrayView bytes)
{
    if (bytes.size() <= InlineBytes) {
        std::copy_n(bytes.data(), bytes.size(), FInline);
        FInlineSize = qint8(bytes.size());
        return;
    }
    new (&FHeap) QByteArray(bytes.data(), bytes.size());
    FInlineSize = -1;
}

void TRegData::Take(TRegData&& other) noexcept
{
    if (other.IsInline()) {
        std::copy_n(other.FInline, other.FInlineSize, FInline);
        FInlineSize = other.FInlineSize;
        return;
    }
    // The source stays in heap form with an emptied byte array, which its own destructor or next
    // assignment still releases.
    new (&FHeap) QByteArray(std::move(other.FHeap));
    FInlineSize = -1;
}

void TRegData::Release() noexcept
{
    if (!IsInline())
        FHeap.~QByteArray();
    // Leaves the object as valid empty inline data, so a second Release does nothing.
    FInlineSize = 0;
}

QByteArray RegStringData(const QString& text)
{
    QByteArray data = EncodeUtf16LE(text);
    data.append('\0');
    data.append('\0');
    return data;
}

// Cuts at the first zero character. Data without a terminator is taken in full, and empty data
// gives an empty text.
QString RegDataString(QByteArrayView data)
{
    QString s = DecodeUtf16LE(data);
    const qsizetype end = s.indexOf(QChar(0));
    if (end >= 0)
        s.truncate(end);
    return s;
}

// Each line ends in a zero character and one more ends the list: "a", "b" gives a 0 b 0 0. An
// empty list is a single zero character.
QByteArray RegMultiStringData(const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines)
        data += RegStringData(line);
    data.append('\0');
    data.append('\0');
    return data;
}

QStringList RegDataMultiString(QByteArrayView data)
{
    QStringList lines;
    QString current;
    for (const QChar ch : DecodeUtf16LE(data)) {
        const char16_t c = ch.unicode();
        if (c == 0) {
            // An empty text marks the end of the list, so anything behind it is ignored.
            if (current.isEmpty())
                break;
            lines << current;
            current.clear();
        } else {
            current += QChar(c);
        }
    }
    // Keeps a last line that has no terminator.
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// ---------------------------------------------------------------------------
// Keys

size_t TRegNameIndex::Hash(QStringView name)
{
    size_t h = 14695981039346656037ull;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate pair is joined first, because folding needs the whole code point for letters
        // outside the basic plane.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        h = (h ^ QChar::toCaseFolded(c)) * 1099511628211ull;
    }
    return h;
}

// Takes the first free slot from the hash onwards, wrapping at the end. Slots hold position + 1,
// so that 0 can mean free. The loop ends only because Added and Rebuild keep free slots, and the
// mask needs a table size that is a power of two.
void TRegNameIndex::Insert(size_t hash, qsizetype position)
{
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
        if (FSlots[slot] == 0) {
            FSlots[slot] = quint32(position + 1);
            return;
        }
}

template <typename NameAt>
qsizetype TRegNameIndex::Find(QStringView name, qsizetype count, NameAt nameAt) const
{
    // There is no table up to LinearLimit names, so the list is simply scanned.
    if (FSlots.empty()) {
        for (qsizetype i = 0; i < count; ++i)
            if (SameName(nameAt(i), name))
                return i;
        return -1;
    }
    const size_t mask = FSlots.size() - 1;
    // Follows the same path as Insert. A free slot proves the name absent; a used one needs the
    // full comparison, because different hashes can share a path.
    for (size_t slot = Hash(name) & mask; FSlots[slot] != 0; slot = (slot + 1) & mask) {
        const qsizetype i = qsizetype(FSlots[slot]) - 1;
        if (SameName(nameAt(i), name))
            return i;
    }
    return -1;
}

// To be called after the new entry has been appended: count includes it, and its name is read at
// count - 1.
template <typename NameAt>
void TRegNameIndex::Added(qsizetype count, NameAt nameAt)
{
    if (count <= LinearLimit)
        return;
    // At most half the slots in use, so that searches stay short.
    if (qsizetype(FSlots.size()) < 2 * count) {
        Rebuild(count, nameAt);
        return;
    }
    Insert(Hash(nameAt(count - 1)), count - 1);
}

// Also needed after each removal, because the positions behind the removed entry move down by one
// and the stored ones would be wrong.
template <typename NameAt>
void TRegNameIndex::Rebuild(qsizetype count, NameAt nameAt)
{
    FSlots.clear();
    if (count <= LinearLimit) {
        FSlots.shrink_to_fit();
        return;
    }
    size_t size = 16;
    while (size < size_t(4 * count))
        size *= 2;
    FSlots.assign(size, 0);
    for (qsizetype i = 0; i < count; ++i)
        Insert(Hash(nameAt(i)), i);
}

TRegKey::TRegKey(QStringView name, int depth) noexcept : FNameLength(int(name.size())), FDepth(depth)
{
    // The characters lie directly behind the object in the same block, so a key may only be made
    // by Create, which allocates room for them.
    std::copy(name.utf16(), name.utf16() + name.size(), reinterpret_cast<char16_t*>(this + 1));
}

std::unique_ptr<TRegKey> TRegKey::Create(QStringView name, int depth)
{
    // The constructor cannot throw, so the raw block is not lost between here and the unique_ptr.
    void* block = ::operator new(sizeof(TRegKey) + size_t(name.size()) * sizeof(char16_t));
    return std::unique_ptr<TRegKey>(new (block) TRegKey(name, depth));
}

TRegKey::~TRegKey()
{
    // Free the sub-keys level by level rather than by recursion, so that a
    // deep tree cannot exhaust the stack.
    std::vector<std::unique_ptr<TRegKey>> pending;
    pending.swap(FSubKeys);
    while (!pending.empty()) {
        std::unique_ptr<TRegKey> key = std::move(pending.back());
        pending.pop_back();
        for (auto& sub : key->FSubKeys)
            pending.push_back(std::move(sub));
        // The moved-out pointers are now null. Without the clear, the destructor of this key would
        // take them over and follow a null pointer; with it, that destructor finds nothing to do.
        key->FSubKeys.clear();
    }
}

namespace {

auto SubKeyNameAt(const std::vector<std::unique_ptr<TRegKey>>& keys)
{
    return [&keys](qsizetype i) { return keys[size_t(i)]->Name(); };
}

template <typename Values>
auto ValueNameAt(const Values& values)
{
    return [&values](qsizetype i) { return QStringView(values[i].Name); };
}

} // namespace

TRegKey* TRegKey::FindSubKey(QStringView name) const
{
    const qsizetype i = FSubKeyIndex.Find(name, qsizetype(FSubKeys.size()), SubKeyNameAt(FSubKeys));
    return i >= 0 ? FSubKeys[size_t(i)].get() : nullptr;
}

// Returns the existing key, with its first spelling, when the name differs only in case. Gives
// null when this key is already at MaxDepth.
TRegKey* TRegKey::AddSubKey(QStringView name)
{
    if (TRegKey* k = FindSubKey(name))
        return k;
    if (FDepth >= MaxDepth)
        return nullptr;
    FSubKeys.push_back(Create(name, FDepth + 1));
    FSubKeyIndex.Added(qsizetype(FSubKeys.size()), SubKeyNameAt(FSubKeys));
    return FSubKeys.back().get();
}

bool TRegKey::DeleteSubKey(QStringView name)
{
    const qsizetype i = FSubKeyIndex.Find(name, qsizetype(FSubKeys.size()), SubKeyNameAt(FSubKeys));
    if (i < 0)
        return false;
    FSubKeys.erase(FSubKeys.begin() + i);
    FSubKeyIndex.Rebuild(qsizetype(FSubKeys.size()), SubKeyNameAt(FSubKeys));
    return true;
}

QStringList TRegKey::SubKeyNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(FSubKeys.size()));
    for (const auto& k : FSubKeys)
        names << k->Name().toString();
    return names;
}

qsizetype TRegKey::ValuePosition(QStringView name) const
{
    return FValueIndex.Find(name, FValues.size(), ValueNameAt(FValues));
}

// The pointer leads into the value list and is good only until values are added or removed.
const TRegValue* TRegKey::FindValue(QStringView name) const
{
    const qsizetype i = ValuePosition(name);
    return i >= 0 ? &FValues[i] : nullptr;
}

// Only changes the key in memory; a key has no link to its store, so saving is left to the caller.
void TRegKey::SetValue(TRegValue&& value)
{
    const qsizetype i = ValuePosition(value.Name);
    // An existing value keeps its place and the spelling of its name; only type and data are
    // replaced.
    if (i >= 0) {
        FValues[i].Type = value.Type;
        FValues[i].Data = std::move(value.Data);
        return;
    }
    FValues.append(std::move(value));
    FValueIndex.Added(FValues.size(), ValueNameAt(FValues));
}

bool TRegKey::DeleteValue(QStringView name)
{
    const qsizetype i = ValuePosition(name);
    if (i < 0)
        return false;
    FValues.remove(i);
    FValueIndex.Rebuild(FValues.size(), ValueNameAt(FValues));
    return true;
}

// ---------------------------------------------------------------------------
// Store

TRegistryStore::TRegistryStore()
{
    Clear();
}

TRegistryStore::~TRegistryStore() = default;

TRegistryStore& TRegistryStore::Shared()
{
    // Created and loaded on the first call and never deleted, so the reference stays usable until
    // the program ends.
    static TRegistryStore* store = [] {
        auto* s = new TRegistryStore;
        s->SetFileName(DefaultStoreFile());
        return s;
    }();
    return *store;
}

void TRegistryStore::SetAnsiDecoder(std::function<QString(const QByteArray&)> decoder)
{
    AnsiDecoder() = std::move(decoder);
}

void TRegistryStore::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    // Drops the whole tree before loading, so every TRegKey pointer obtained earlier becomes
    // invalid. With a missing file, only the empty roots remain.
    Clear();
    Load();
}

void TRegistryStore::Load()
{
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    // Keeps Changed from writing the file back while it is being read.
    FLoading = true;
    ImportFile(FFileName);
    FLoading = false;
}

void TRegistryStore::Clear()
{
    FRoots.clear();
    for (const auto& r : kRoots)
        FRoots.emplace_back(r.Key, TRegKey::Create(QString::fromLatin1(r.Name)));
}

TRegKey* TRegistryStore::Root(HKEY root)
{
    for (auto& r : FRoots)
        if (r.first == root)
            return r.second.get();
    return nullptr;
}

// Saves only if a key was really created; a plain lookup never touches the file.
TRegKey* TRegistryStore::FindKey(HKEY root, QStringView path, bool create)
{
    bool made = false;
    TRegKey* key = FindKey(root, path, create, made);
    if (made)
        Changed();
    return key;
}

// Reports a creation in made instead of saving, so that the import can save once for many keys. An
// empty path gives the root itself, and an unknown root gives null.
TRegKey* TRegistryStore::FindKey(HKEY root, QStringView path, bool create, bool& made)
{
    TRegKey* key = Root(root);
    // Checked before the walk, so that a path that is too deep does not leave its upper part
    // created.
    if (PathDepth(path) > TRegKey::MaxDepth)
        return nullptr;
    for (QStringView part : PathParts(path)) {
        if (!key)
            return nullptr;
        TRegKey* next = key->FindSubKey(part);
        if (!next && create) {
            next = key->AddSubKey(part);
            made = true;
        }
        key = next;
    }
    return key;
}

bool TRegistryStore::DeleteKey(HKEY root, QStringView path)
{
    QStringView parent, last;
    for (QStringView part : PathParts(path))
        last = part;
    // A path without names means the root itself, which cannot be deleted.
    if (last.isEmpty())
        return false;
    // last is a view into path, so the pointer difference is the length of what precedes it. For
    // "Software\App\" that is 9, and the parent is "Software\"; the trailing separator does no
    // harm.
    parent = path.first(last.data() - path.data());
    bool made = false;
    TRegKey* key = FindKey(root, parent, false, made);
    if (!key || !key->DeleteSubKey(last))
        return false;
    Changed();
    return true;
}

// Writes the complete store each time. Code that makes many changes in a row should set FLoading
// meanwhile and call this once, as ImportText does.
void TRegistryStore::Changed()
{
    if (FLoading || FFileName.isEmpty())
        return;
    // QSaveFile does not create missing directories.
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    ExportFile(FFileName);
}

QString TRegistryStore::RootName(HKEY root)
{
    for (const auto& r : kRoots)
        if (r.Key == root)
            return QString::fromLatin1(r.Name);
    return QString();
}

// Accepts the long and the short name in any case; root is left alone when nothing matches.
bool TRegistryStore::RootFromName(QStringView name, HKEY& root)
{
    for (const auto& r : kRoots)
        if (name.compare(QLatin1String(r.Name), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(r.Short), Qt::CaseInsensitive) == 0) {
            root = r.Key;
            return true;
        }
    return false;
}

namespace {

void AppendValues(QString& out, QStringView path, const TRegKey& key)
{
    // Written even for a key without values, so that empty keys survive an export and import.
    out += u'[';
    out += path;
    out += u"]\r\n";
    for (const TRegValue& v : key.Values()) {
        // The value with the empty name is the key's default value, written as @ without quotes.
        if (v.Name.isEmpty()) {
            out += u'@';
        } else {
            out += u'"';
            AppendEscaped(out, v.Name);
            out += u'"';
        }
        out += u'=';
        switch (v.Type) {
        case TRegValueType::String: {
            // The characters up to the first zero.
            const qsizetype chars = v.Data.size() / 2;
            out += u'"';
            for (qsizetype i = 0; i < chars; ++i) {
                // The cast to uchar keeps bytes from 0x80 up from being sign-extended and spoiling
                // the other half of the character.
                const char16_t c = char16_t(uchar(v.Data[2 * i]) | (uchar(v.Data[2 * i + 1]) << 8));
                if (c == 0)
                    break;
                if (c == u'\\' || c == u'"')
                    out += u'\\';
                out += QChar(c);
            }
            out += u'"';
            break;
        }
        case TRegValueType::DWord:
            // The dword form can only express four bytes, written highest first: 10 27 00 00
            // becomes dword:00002710. Data of another size goes out as hex(4), which keeps both
            // type and bytes.
            if (v.Data.size() == 4) {
                out += u"dword:";
                for (int i = 3; i >= 0; --i)
                    AppendHexByte(out, static_cast<uchar>(v.Data[i]));
                break;
            }
            out += u"hex(4):";
            AppendHexList(out, v.Data);
            break;
        case TRegValueType::Binary:
            out += u"hex:";
            AppendHexList(out, v.Data);
            break;
        default:
            out += u"hex(";
            out += QString::number(static_cast<quint32>(v.Type), 16);
            out += u"):";
            AppendHexList(out, v.Data);
            break;
        }
        out += u"\r\n";
    }
    out += u"\r\n";
}

} // namespace

// A key and then its sub-keys, depth first in their order, walked with a
// stack of its own rather than by recursion. Path holds the key's path and
// grows and shrinks by one name at each step.
void TRegistryStore::AppendKey(QString& out, QString& path, const TRegKey& key)
{
    struct TStep
    {
        const TRegKey* Key;
        qsizetype PathLength; // of the parent's path
    };
    std::vector<TStep> stack;
    const qsizetype base = path.size();
    AppendValues(out, path, key);
    const auto pushSubKeys = [&stack, &path](const TRegKey& parent) {
        const auto& subs = parent.SubKeys();
        // Pushed in reverse, so that the first sub-key is taken off the stack first. Path must
        // hold the parent's path at this moment, as its length is stored with each step.
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            stack.push_back({it->get(), path.size()});
    };
    pushSubKeys(key);
    while (!stack.empty()) {
        const TStep step = stack.back();
        stack.pop_back();
        // Cuts back to the parent, however deep the last key was: from "HKEY_CURRENT_USER\A\B" to
        // length 17, "HKEY_CURRENT_USER", before a sibling of A is appended.
        path.truncate(step.PathLength);
        path += u'\\';
        path += step.Key->Name();
        AppendValues(out, path, *step.Key);
        pushSubKeys(*step.Key);
    }
    path.truncate(base);
}

QString TRegistryStore::ExportText() const
{
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    QString path;
    for (const auto& r : FRoots)
        for (const auto& sub : r.second->SubKeys()) {
            path.resize(0);
            path += r.second->Name();
            path += u'\\';
            path += sub->Name();
            AppendKey(out, path, *sub);
        }
    return out;
}

// Exports one key with everything below it. The section names use the spelling of the given path,
// and a key that does not exist leaves only the header line.
QString TRegistryStore::ExportText(HKEY root, const QString& path) const
{
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    // Look up without creating anything.
    const TRegKey* key = const_cast<TRegistryStore*>(this)->Root(root);
    QString keyPath = RootName(root);
    for (QStringView part : PathParts(path)) {
        if (!key)
            break;
        key = key->FindSubKey(part);
        keyPath += u'\\';
        keyPath += part;
    }
    if (key)
        AppendKey(out, keyPath, *key);
    return out;
}

// Fails only when the header is missing or wrong. Later lines that cannot be read are skipped one
// by one, and the rest still takes effect. Sections and values are merged into the existing tree.
bool TRegistryStore::ImportText(const QString& text)
{
    TImportState state;
    bool header = false, ansi = false, changed = false;
    TRegKey* key = nullptr;

    // One line, its continuations joined. False when the text has no header.
    const auto readLine = [&](QStringView rawLine) {
        const QStringView line = rawLine.trimmed();
        if (!header) {
            if (line.isEmpty())
                return true;
            if (line == QLatin1String("REGEDIT4"))
                ansi = true;
            else if (line != QLatin1String("Windows Registry Editor Version 5.00"))
                return false;
            header = true;
            return true;
        }
        if (line.isEmpty() || line.startsWith(u';'))
            return true;
        if (line.startsWith(u'[')) {
            // Reset first, so that the values below a malformed or unknown section are dropped
            // instead of landing in the previous key.
            key = nullptr;
            if (!line.endsWith(u']'))
                return true;
            QStringView name = line.sliced(1, line.size() - 2);
            // A section of the form [-ROOT\Path] deletes that key with everything below it. As key
            // stays null, value lines after it are skipped.
            const bool remove = name.startsWith(u'-');
            if (remove)
                name = name.sliced(1);
            const qsizetype slash = name.indexOf(u'\\');
            HKEY root = 0;
            if (!RootFromName(slash < 0 ? name : name.first(slash), root))
                return true;
            const QStringView path = slash < 0 ? QStringView() : name.sliced(slash + 1);
            // The store is written once at the end, not at every key.
            const bool loading = std::exchange(FLoading, true);
            if (remove) {
                changed |= DeleteKey(root, path);
            } else {
                bool made = false;
                key = FindKey(root, path, true, made);
                changed = true;
            }
            // Puts back the former state rather than false, because Load has already set the flag
            // for the whole import.
            FLoading = loading;
            return true;
        }
        if (!key)
            return true;
        TRegValue value;
        qsizetype pos = 0;
        if (line.startsWith(u'@')) {
            pos = 1;
        } else {
            QStringView name;
            if (!ReadQuoted(line, pos, name, state.Text))
                return true;
            // The name may be a view of state.Text, so it has to be copied before ParseValueData
            // reuses that buffer for a quoted value.
            value.Name = state.Name(name);
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            return true;
        const QStringView data = line.sliced(pos + 1).trimmed();
        // A bare minus sign deletes the value; a text consisting of a minus sign would be in
        // quotes.
        if (data == u"-") {
            changed |= key->DeleteValue(value.Name);
            return true;
        }
        if (!ParseValueData(data, ansi, value, state))
            return true;
        key->SetValue(std::move(value));
        changed = true;
        return true;
    };

    // A line of a hex value that ends in "\" goes on in the next one; the
    // joined line grows in place, so a value continued over many lines costs
    // its length once.
    bool open = false, hexValue = false;
    QString& joined = state.Joined;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        QStringView line = QStringView(text).sliced(start, (end < 0 ? text.size() : end) - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        bool complete = true;
        if (open) {
            joined += line.trimmed();
        } else {
            // Only set by the first line of a value, so it still holds for the continuation lines.
            hexValue = !line.startsWith(u'[') && line.contains(QLatin1String("=hex"), Qt::CaseInsensitive);
            if (hexValue && line.endsWith(u'\\')) {
                joined.resize(0);
                joined += line;
            } else if (!readLine(line)) {
                return false;
            } else {
                complete = false;
            }
        }
        if (complete) {
            if (hexValue && joined.endsWith(u'\\')) {
                joined.chop(1);
                open = true;
            } else {
                open = false;
                if (!readLine(joined))
                    return false;
            }
        }
        if (end < 0)
            break;
        start = end + 1;
    }
    // The text ended right after a continuation mark; what has been joined is still passed on as a
    // line.
    if (open && !joined.isEmpty() && !readLine(joined))
        return false;
    if (!header)
        return false;
    if (changed)
        Changed();
    return true;
}

bool TRegistryStore::ImportFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileBytes)
        return false;
    const QByteArray bytes = f.readAll();
    QString text;
    // The byte order mark decides the encoding: FF FE for UTF-16LE, EF BB BF for UTF-8. A file
    // with neither is taken as 8-bit text. The mark is removed, as the header comparison would
    // fail with it.
    if (bytes.startsWith("\xff\xfe")) {
        text = DecodeUtf16LE(QByteArrayView(bytes).sliced(2));
    } else if (bytes.startsWith("\xef\xbb\xbf")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = AnsiDecoder() ? AnsiDecoder()(bytes) : QString::fromLatin1(bytes);
    }
    return ImportText(text);
}

namespace {

bool WriteUtf16File(const QString& fileName, const QString& text)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QByteArray("\xff\xfe", 2) + EncodeUtf16LE(text);
    // The result needs no check here: QSaveFile remembers a write error, and commit then returns
    // false and leaves the existing file as it was.
    f.write(bytes);
    return f.commit();
}

} // namespace

bool TRegistryStore::ExportFile(const QString& fileName) const
{
    return WriteUtf16File(fileName, ExportText());
}

bool TRegistryStore::ExportFile(const QString& fileName, HKEY root, const QString& path) const
{
    return WriteUtf16File(fileName, ExportText(root, path));
}
