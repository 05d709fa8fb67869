#include "platform/registry/TRegistryStore.h"

#include "platform/base/Utf16.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

std::function<QString(const QByteArray&)>& AnsiDecoder()
{
    static std::function<QString(const QByteArray&)> decoder;
    return decoder;
}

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

bool SameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

QStringList SplitPath(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts;
}

QString Escape(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString HexList(const QByteArray& data)
{
    QString out;
    out.reserve(data.size() * 3);
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QString::number(static_cast<uchar>(data[i]), 16).rightJustified(2, QLatin1Char('0'));
    }
    return out;
}

// Reads a quoted text from Pos (at the opening quote); Pos ends after the
// closing quote. False when it is not closed.
bool ReadQuoted(const QString& line, qsizetype& pos, QString& text)
{
    text.clear();
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            text += line[++pos];
        } else if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        } else {
            text += c;
        }
    }
    return false;
}

bool ParseHexList(const QString& text, QByteArray& data)
{
    data.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const QStringList parts = t.split(QLatin1Char(','));
    data.reserve(parts.size());
    for (const QString& p : parts) {
        bool ok = false;
        const QString s = p.trimmed();
        const uint v = s.toUInt(&ok, 16);
        if (!ok || s.size() > 2 || v > 0xFF)
            return false;
        data.append(static_cast<char>(v));
    }
    return true;
}

// Parses the data part of a value line. Ansi: 8-bit export, whose string
// types in hex form hold 8-bit text.
bool ParseValueData(const QString& text, bool ansi, TRegValue& value)
{
    if (text.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        QString s;
        if (!ReadQuoted(text, pos, s))
            return false;
        value.Type = TRegValueType::String;
        value.Data = RegStringData(s);
        return true;
    }
    if (text.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QString digits = text.mid(6).trimmed();
        const quint32 v = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            return false;
        value.Type = TRegValueType::DWord;
        value.Data = QByteArray(4, '\0');
        for (int i = 0; i < 4; ++i)
            value.Data[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return true;
    }
    if (!text.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return false;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    quint32 type = static_cast<quint32>(TRegValueType::Binary);
    const QString head = text.left(colon);
    if (head.size() > 3) {
        if (!head.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || !head.endsWith(QLatin1Char(')')))
            return false;
        bool ok = false;
        type = head.mid(4, head.size() - 5).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    QByteArray data;
    if (!ParseHexList(text.mid(colon + 1), data))
        return false;
    value.Type = static_cast<TRegValueType>(type);
    value.Data = data;
    const bool stringType = value.Type == TRegValueType::String || value.Type == TRegValueType::ExpandString
                            || value.Type == TRegValueType::MultiString;
    if (ansi && stringType) {
        // 8-bit strings become the UTF-16 form the store holds.
        const QString decoded = AnsiDecoder() ? AnsiDecoder()(data) : QString::fromLatin1(data);
        value.Data = EncodeUtf16LE(decoded);
    }
    return true;
}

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

QByteArray RegStringData(const QString& text)
{
    QByteArray data = EncodeUtf16LE(text);
    data.append('\0');
    data.append('\0');
    return data;
}

QString RegDataString(const QByteArray& data)
{
    QString s = DecodeUtf16LE(data);
    const qsizetype end = s.indexOf(QChar(0));
    if (end >= 0)
        s.truncate(end);
    return s;
}

QByteArray RegMultiStringData(const QStringList& lines)
{
    QByteArray data;
    for (const QString& line : lines)
        data += RegStringData(line);
    data.append('\0');
    data.append('\0');
    return data;
}

QStringList RegDataMultiString(const QByteArray& data)
{
    QStringList lines;
    QString current;
    for (const QChar ch : DecodeUtf16LE(data)) {
        const char16_t c = ch.unicode();
        if (c == 0) {
            if (current.isEmpty())
                break;
            lines << current;
            current.clear();
        } else {
            current += QChar(c);
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// ---------------------------------------------------------------------------
// Keys

namespace {

QString NameKey(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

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
        key->FSubKeys.clear();
    }
}

TRegKey* TRegKey::FindSubKey(const QString& name) const
{
    return FSubKeyIndex.value(NameKey(name), nullptr);
}

TRegKey* TRegKey::AddSubKey(const QString& name)
{
    if (TRegKey* k = FindSubKey(name))
        return k;
    if (FDepth >= MaxDepth)
        return nullptr;
    FSubKeys.push_back(std::make_unique<TRegKey>(name, FDepth + 1));
    TRegKey* key = FSubKeys.back().get();
    FSubKeyIndex.insert(NameKey(name), key);
    return key;
}

bool TRegKey::DeleteSubKey(const QString& name)
{
    TRegKey* key = FSubKeyIndex.take(NameKey(name));
    if (!key)
        return false;
    for (auto it = FSubKeys.begin(); it != FSubKeys.end(); ++it)
        if (it->get() == key) {
            FSubKeys.erase(it);
            break;
        }
    return true;
}

QStringList TRegKey::SubKeyNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(FSubKeys.size()));
    for (const auto& k : FSubKeys)
        names << k->Name();
    return names;
}

const TRegValue* TRegKey::FindValue(const QString& name) const
{
    const qsizetype i = FValueIndex.value(NameKey(name), -1);
    return i >= 0 ? &FValues[i] : nullptr;
}

void TRegKey::SetValue(const TRegValue& value)
{
    const QString key = NameKey(value.Name);
    const qsizetype i = FValueIndex.value(key, -1);
    if (i >= 0) {
        FValues[i].Type = value.Type;
        FValues[i].Data = value.Data;
        return;
    }
    FValueIndex.insert(key, FValues.size());
    FValues.append(value);
}

bool TRegKey::DeleteValue(const QString& name)
{
    const auto found = FValueIndex.constFind(NameKey(name));
    if (found == FValueIndex.constEnd())
        return false;
    const qsizetype i = found.value();
    FValueIndex.erase(found);
    FValues.removeAt(i);
    for (auto it = FValueIndex.begin(); it != FValueIndex.end(); ++it)
        if (it.value() > i)
            --it.value();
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
    Clear();
    Load();
}

void TRegistryStore::Load()
{
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    FLoading = true;
    ImportFile(FFileName);
    FLoading = false;
}

void TRegistryStore::Clear()
{
    FRoots.clear();
    for (const auto& r : kRoots)
        FRoots.emplace_back(r.Key, std::make_unique<TRegKey>(QString::fromLatin1(r.Name)));
}

TRegKey* TRegistryStore::Root(HKEY root)
{
    for (auto& r : FRoots)
        if (r.first == root)
            return r.second.get();
    return nullptr;
}

TRegKey* TRegistryStore::FindKey(HKEY root, const QString& path, bool create)
{
    TRegKey* key = Root(root);
    const QStringList parts = SplitPath(path);
    if (parts.size() > TRegKey::MaxDepth)
        return nullptr;
    bool made = false;
    for (const QString& part : parts) {
        if (!key)
            return nullptr;
        TRegKey* next = key->FindSubKey(part);
        if (!next && create) {
            next = key->AddSubKey(part);
            made = true;
        }
        key = next;
    }
    if (made)
        Changed();
    return key;
}

bool TRegistryStore::DeleteKey(HKEY root, const QString& path)
{
    QStringList parts = SplitPath(path);
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    TRegKey* parent = FindKey(root, parts.join(QLatin1Char('\\')), false);
    if (!parent || !parent->DeleteSubKey(last))
        return false;
    Changed();
    return true;
}

void TRegistryStore::Changed()
{
    if (FLoading || FFileName.isEmpty())
        return;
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

bool TRegistryStore::RootFromName(const QString& name, HKEY& root)
{
    for (const auto& r : kRoots)
        if (SameName(name, QLatin1String(r.Name)) || SameName(name, QLatin1String(r.Short))) {
            root = r.Key;
            return true;
        }
    return false;
}

namespace {

void AppendValues(QString& out, const QString& path, const TRegKey& key)
{
    out += QLatin1Char('[') + path + QStringLiteral("]\r\n");
    for (const TRegValue& v : key.Values()) {
        out += v.Name.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + Escape(v.Name) + QLatin1Char('"');
        out += QLatin1Char('=');
        switch (v.Type) {
        case TRegValueType::String:
            out += QLatin1Char('"') + Escape(RegDataString(v.Data)) + QLatin1Char('"');
            break;
        case TRegValueType::DWord:
            if (v.Data.size() == 4) {
                quint32 d = 0;
                for (int i = 3; i >= 0; --i)
                    d = (d << 8) | static_cast<uchar>(v.Data[i]);
                out += QStringLiteral("dword:") + QString::number(d, 16).rightJustified(8, QLatin1Char('0'));
                break;
            }
            out += QStringLiteral("hex(4):") + HexList(v.Data);
            break;
        case TRegValueType::Binary:
            out += QStringLiteral("hex:") + HexList(v.Data);
            break;
        default:
            out += QStringLiteral("hex(") + QString::number(static_cast<quint32>(v.Type), 16) + QStringLiteral("):")
                   + HexList(v.Data);
            break;
        }
        out += QStringLiteral("\r\n");
    }
    out += QStringLiteral("\r\n");
}

} // namespace

// A key and then its sub-keys, depth first in their order, walked with a
// stack of its own rather than by recursion.
void TRegistryStore::AppendKey(QString& out, const QString& path, const TRegKey& key) const
{
    std::vector<std::pair<QString, const TRegKey*>> stack;
    stack.emplace_back(path, &key);
    while (!stack.empty()) {
        auto [keyPath, current] = std::move(stack.back());
        stack.pop_back();
        AppendValues(out, keyPath, *current);
        const auto& subs = current->SubKeys();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            stack.emplace_back(keyPath + QLatin1Char('\\') + (*it)->Name(), it->get());
    }
}

QString TRegistryStore::ExportText() const
{
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    for (const auto& r : FRoots)
        for (const auto& sub : r.second->SubKeys())
            AppendKey(out, r.second->Name() + QLatin1Char('\\') + sub->Name(), *sub);
    return out;
}

QString TRegistryStore::ExportText(HKEY root, const QString& path) const
{
    QString out = QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n");
    auto* self = const_cast<TRegistryStore*>(this);
    const TRegKey* key = nullptr;
    // Look up without creating anything.
    key = self->Root(root);
    for (const QString& part : SplitPath(path)) {
        if (!key)
            break;
        key = key->FindSubKey(part);
    }
    if (key) {
        const QStringList parts = SplitPath(path);
        AppendKey(out, RootName(root) + (parts.isEmpty() ? QString() : QLatin1Char('\\') + parts.join(QLatin1Char('\\'))),
                  *key);
    }
    return out;
}

bool TRegistryStore::ImportText(const QString& text)
{
    // Join continued lines (a line of a hex value ending in "\" goes on in
    // the next one). The joined line grows in place, so a value continued
    // over many lines costs its length once.
    QStringList lines;
    QString pending;
    bool open = false, hexValue = false;
    const QStringList raw = text.split(QLatin1Char('\n'));
    for (const QString& rawLine : raw) {
        QStringView line(rawLine);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (open) {
            pending += line.trimmed();
        } else {
            pending = line.toString();
            hexValue = !line.startsWith(QLatin1Char('[')) && line.contains(QLatin1String("=hex"), Qt::CaseInsensitive);
        }
        if (hexValue && pending.endsWith(QLatin1Char('\\'))) {
            pending.chop(1);
            open = true;
            continue;
        }
        lines << pending;
        pending.clear();
        open = false;
    }
    if (open && !pending.isEmpty())
        lines << pending;

    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    if (first >= lines.size())
        return false;
    const QString header = lines[first].trimmed();
    bool ansi = false;
    if (header == QLatin1String("REGEDIT4"))
        ansi = true;
    else if (header != QLatin1String("Windows Registry Editor Version 5.00"))
        return false;

    TRegKey* key = nullptr;
    bool changed = false;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            key = nullptr;
            if (!line.endsWith(QLatin1Char(']')))
                continue;
            QString name = line.mid(1, line.size() - 2);
            const bool remove = name.startsWith(QLatin1Char('-'));
            if (remove)
                name.remove(0, 1);
            const qsizetype slash = name.indexOf(QLatin1Char('\\'));
            HKEY root = 0;
            if (!RootFromName(slash < 0 ? name : name.left(slash), root))
                continue;
            const QString path = slash < 0 ? QString() : name.mid(slash + 1);
            if (remove) {
                FLoading = true;
                changed |= DeleteKey(root, path);
                FLoading = false;
                continue;
            }
            FLoading = true;
            key = FindKey(root, path, true);
            FLoading = false;
            changed = true;
            continue;
        }
        if (!key)
            continue;
        TRegValue value;
        qsizetype pos = 0;
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!ReadQuoted(line, pos, value.Name)) {
            continue;
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            continue;
        const QString data = line.mid(pos + 1).trimmed();
        if (data == QLatin1String("-")) {
            changed |= key->DeleteValue(value.Name);
            continue;
        }
        if (!ParseValueData(data, ansi, value))
            continue;
        key->SetValue(value);
        changed = true;
    }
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
