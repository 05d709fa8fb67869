#include "pictures/TMemBilder.h"

#include "foundation/runtime/Basics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/PictureHead.h"

#include <QColorSpace>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <climits>
#include <utility>

qint64 MemBildThreshold()
{
    static const qint64 threshold = std::max<qint64>(GetAvailPhysMemMB() * 1024 / 250, 1024) * 1014;
    return threshold;
}

qint64 PictureKeyOf(const QByteArray& data)
{
    quint64 key = 0;
    for (int i = 0; i < 8; ++i) {
        const qsizetype pos = 128 + i;
        const quint8 b = pos < data.size() ? quint8(data.at(pos)) : 0;
        key |= quint64(b) << (8 * i);
    }
    return qint64(key);
}

namespace {

// The pixel size a PNG names in its first chunk; invalid for other bytes.
QSize PngSizeOf(const QByteArray& data)
{
    if (data.size() < 24 || !data.startsWith("\x89PNG\r\n\x1a\n"))
        return {};
    const auto be32 = [&data](int at) {
        return int(quint32(quint8(data[at])) << 24 | quint32(quint8(data[at + 1])) << 16
                   | quint32(quint8(data[at + 2])) << 8 | quint32(quint8(data[at + 3])));
    };
    return {be32(16), be32(20)};
}

} // namespace

// ---------------------------------------------------------------- TMemBild

TMemBildPtr TMemBild::CreateFromStream(const QByteArray& data)
{
    TMemBildPtr bild(new TMemBild);
    bild->FSize = data.size();
    bild->FKey = bild->FDataKey = PictureKeyOf(data);
    bild->FPixelSize = PngSizeOf(data);
    bild->FRefCount = 1;
    bild->FData = data;
    if (bild->FSize > MemBildThreshold())
        bild->SwapOut(); // stays in memory when the file cannot be written
    return bild;
}

TMemBildPtr TMemBild::CreateFromBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    TMemBildPtr bild(new TMemBild);
    bild->FPending = true;
    bild->FBitmap = bitmap;
    bild->FRefCount = 1;
    return bild;
}

void TMemBild::Settle() const
{
    if (FPending)
        MemBilder().Settle(const_cast<TMemBild&>(*this));
}

qint64 TMemBild::Size() const
{
    Settle();
    return FSize;
}

qint64 TMemBild::Key() const
{
    Settle();
    return FKey;
}

bool TMemBild::SamePending(const QImage& bitmap) const
{
    // What the PNG writer takes from a bitmap: its pixels in their format,
    // its resolution and its texts.
    return FPending && FBitmap.size() == bitmap.size() && FBitmap.format() == bitmap.format()
        && FBitmap.dotsPerMeterX() == bitmap.dotsPerMeterX() && FBitmap.dotsPerMeterY() == bitmap.dotsPerMeterY()
        && FBitmap.colorSpace() == bitmap.colorSpace() && FBitmap.textKeys() == bitmap.textKeys()
        && std::all_of(FBitmap.textKeys().cbegin(), FBitmap.textKeys().cend(),
                       [&](const QString& k) { return FBitmap.text(k) == bitmap.text(k); })
        && FBitmap == bitmap;
}

TMemBildPtr TMemBild::CreateFromReader(TReader& reader)
{
    const qint64 size = reader.ReadInt64();
    const qint64 key = reader.ReadInt64();
    const qint64 count = reader.ReadInt64();
    if (count < 0 || count > reader.Remaining() || count > MaxPictureFileBytes)
        throw EReadError();
    if (size != count) // a written entry always names its own byte count
        throw EReadError();
    TMemBildPtr bild(new TMemBild);
    bild->FData = reader.ReadBytes(count);
    bild->FSize = bild->FData.size();
    bild->FKey = key;
    bild->FDataKey = PictureKeyOf(bild->FData);
    bild->FPixelSize = PngSizeOf(bild->FData);
    bild->FRefCount = 0;
    if (bild->FSize > MemBildThreshold())
        bild->SwapOut();
    return bild;
}

TMemBild::~TMemBild() = default; // the temporary file removes itself

QString TMemBild::TempName() const
{
    return FTemp ? FTemp->fileName() : QString();
}

bool TMemBild::SwapOut()
{
    if (FData.isEmpty())
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmsszzz"));
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/~MVL-") + stamp
                                                 + QStringLiteral("-XXXXXX.tmp"));
    if (!file->open())
        return false;
    if (file->write(FData) != FData.size() || !file->flush()) {
        return false; // the file removes itself
    }
    file->close();
    FTemp = std::move(file);
    FData.clear();
    return true;
}

void TMemBild::SwapIn()
{
    if (!IsSwappedOut())
        return;
    FData = GetData();
    if (FData.size() == FSize)
        FTemp.reset();
    else
        FData.clear(); // the file is damaged or gone: the picture is missing
}

QByteArray TMemBild::GetData() const
{
    Settle();
    if (!FData.isEmpty() || FSize == 0)
        return FData;
    if (!FTemp)
        return {};
    QFile file(FTemp->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    if (data.size() != FSize)
        return {};
    return data;
}

int TMemBild::AddRef()
{
    if (FRefCount == 0) {
        if (FPending)
            MemBilder().Adopt(shared_from_this());
        else
            SwapIn();
    }
    return ++FRefCount;
}

int TMemBild::Release()
{
    if (FRefCount <= 0)
        return FRefCount;
    if (FPending) {
        // Nothing refers to a pending picture by key: without uses it
        // leaves the store unencoded and goes when its last holder does.
        if (--FRefCount == 0)
            MemBilder().Abandon(*this);
        return FRefCount;
    }
    if (FRefCount == 1)
        FHandedOver = QImage(); // nobody is left to show it
    // The use ends even when the bytes cannot go to the temporary file: they
    // stay in memory, and an unused picture is not saved with the document.
    const bool swapped = FRefCount > 1 || SwapOut();
    --FRefCount;
    return swapped ? FRefCount : -1;
}

QImage TMemBild::GetBitmap(QString* error) const
{
    // A picture handed over is given once: the one who shows it keeps what
    // it needs of it.
    return DecodeWork().Decode(error);
}

namespace {
QSize HeadSize(const QByteArray& data)
{
    const PictureHead::THead head = PictureHead::Read(data, false);
    return head.Width > 0 && head.Height > 0 && head.Width <= INT_MAX && head.Height <= INT_MAX
        ? QSize(int(head.Width), int(head.Height))
        : QSize();
}
} // namespace

QSize TMemBild::DeclaredSize() const
{
    if (FPending)
        return FBitmap.size();
    if (!FHandedOver.isNull())
        return FHandedOver.size();
    return HeadSize(GetData());
}

TMemBild::TDecodeWork TMemBild::DecodeWork() const
{
    if (FPending)
        return {FBitmap.size(), [bitmap = FBitmap](QString* error) { return AsDecodedPicture(bitmap, error); }};
    if (!FHandedOver.isNull()) {
        QImage decoded;
        decoded.swap(FHandedOver);
        const QSize size = decoded.size();
        return {size, [decoded = std::move(decoded)](QString* error) mutable {
                    if (error)
                        error->clear();
                    return std::exchange(decoded, QImage());
                }};
    }
    QByteArray data = GetData();
    const QSize size = HeadSize(data);
    return {size, [data = std::move(data)](QString* error) { return DecodePicture(data, error); }};
}

bool TMemBild::SameContent(const QByteArray& data) const
{
    Settle();
    if (data.size() != FSize || PictureKeyOf(data) != FDataKey)
        return false;
    return GetData() == data;
}

bool TMemBild::SameContent(const TMemBild& other) const
{
    if (&other == this)
        return true;
    Settle();
    other.Settle();
    if (other.FSize != FSize || other.FDataKey != FDataKey)
        return false;
    return GetData() == other.GetData();
}

void TMemBild::WriteRef(const TMemBild* bild, TWriter& writer)
{
    if (!bild) {
        writer.WriteBoolean(false);
        return;
    }
    bild->Settle();
    writer.WriteBoolean(true);
    writer.WriteInt64(bild->FSize);
    writer.WriteInt64(bild->FKey);
}

void TMemBild::WriteData(TWriter& writer) const
{
    if (FRefCount > 0)
        WriteEntry(writer);
}

void TMemBild::WriteEntry(TWriter& writer) const
{
    const QByteArray data = GetData();
    if (FEncodeFailed)
        throw EWriteError(QStringLiteral("Ein Bild kann nicht gespeichert werden, da es sich nicht als PNG schreiben lässt."));
    if (data.size() != FSize)
        throw EWriteError(QStringLiteral("Das Bild \"%1\" kann nicht mehr gelesen werden.").arg(TempName()));
    writer.WriteBoolean(true);
    writer.WriteInt64(FSize);
    writer.WriteInt64(FKey);
    writer.WriteInt64(FSize);
    writer.Write(data);
}

// ---------------------------------------------------------------- TMemBilder

TMemBilder::TMemBilder() = default;
TMemBilder::~TMemBilder() = default;

std::vector<TMemBildPtr>::const_iterator TMemBilder::LowerBound(qint32 idSize, qint32 idKey) const
{
    return std::lower_bound(FPool.begin(), FPool.end(), std::pair(idSize, idKey),
                            [](const TMemBildPtr& b, const std::pair<qint32, qint32>& id) {
                                return std::pair(b->IdSize(), b->IdKey()) < id;
                            });
}

bool TMemBilder::KeyTaken(qint64 size, qint64 key, const TMemBild* except) const
{
    const qint32 s = qint32(quint32(quint64(size)));
    const qint32 k = qint32(quint32(quint64(key)));
    for (auto it = LowerBound(s, k); it != FPool.end() && (*it)->IdSize() == s && (*it)->IdKey() == k; ++it)
        if (it->get() != except)
            return true;
    return false;
}

void TMemBilder::MakeKeyUnique(TMemBild& bild)
{
    // Only the low 32 bits of the key count, so stepping them finds a free
    // fingerprint; the high half keeps the bytes' own value.
    while (KeyTaken(bild.FSize, bild.FKey, &bild)) {
        const quint64 k = quint64(bild.FKey);
        bild.FKey = qint64((k & 0xFFFFFFFF00000000ull) | quint64(quint32(k) + 1));
    }
}

void TMemBilder::Insert(const TMemBildPtr& bild)
{
    MakeKeyUnique(*bild);
    FPool.insert(FPool.begin() + (LowerBound(bild->IdSize(), bild->IdKey()) - FPool.begin()), bild);
}

void TMemBilder::Settle(TMemBild& bild)
{
    if (!bild.FPending)
        return;
    // A large picture (a scan, a pasted photo) takes seconds to encode: a
    // worker does it while the interface thread serves its events other
    // than the user's input, which waits until the bytes are there.
    const TMemBildPtr held = bild.shared_from_this();
    const QImage bitmap = bild.FBitmap;
    QCoreApplication* app = QCoreApplication::instance();
    const bool large = qint64(bitmap.width()) * bitmap.height() > LargePicturePixels;
    const QByteArray png = large && app && QThread::currentThread() == app->thread()
        ? RunOffInterfaceThread<QByteArray>([bitmap] { return EncodePicturePNG(bitmap); }, false)
        : EncodePicturePNG(bitmap);
    // Settled meanwhile by what the events served asked for.
    if (!bild.FPending)
        return;
    bild.FPending = false;
    bild.FEncodeFailed = png.isEmpty();
    bild.FData = png;
    bild.FSize = png.size();
    bild.FKey = bild.FDataKey = PictureKeyOf(png);
    bild.FPixelSize = PngSizeOf(png);
    // The bitmap was the picture's only form until now; the bytes are it
    // from here on, as for every other entry.
    bild.FBitmap = QImage();
    Abandon(bild);
    Insert(bild.shared_from_this());
    if (bild.FRefCount == 0 || bild.FSize > MemBildThreshold())
        bild.SwapOut(); // stays in memory when the file cannot be written
}

void TMemBilder::Adopt(const TMemBildPtr& bild)
{
    if (std::find(FPending.begin(), FPending.end(), bild) == FPending.end())
        FPending.push_back(bild);
}

void TMemBilder::Abandon(const TMemBild& bild)
{
    FPending.erase(std::remove_if(FPending.begin(), FPending.end(),
                                  [&bild](const TMemBildPtr& b) { return b.get() == &bild; }),
                   FPending.end());
}

void TMemBilder::SettleAll()
{
    while (!FPending.empty())
        Settle(*FPending.front());
}

void TMemBilder::SettleMatching(const QByteArray& data)
{
    // Only a pending picture of the size a PNG names can have its bytes.
    if (FPending.empty())
        return;
    const QSize size = PngSizeOf(data);
    if (!size.isValid())
        return;
    std::vector<TMemBildPtr> candidates;
    for (const auto& b : FPending)
        if (b->FBitmap.size() == size)
            candidates.push_back(b);
    for (const auto& b : candidates)
        Settle(*b);
}

TMemBildPtr TMemBilder::Item(int index)
{
    SettleAll();
    return FPool.at(size_t(index));
}

TMemBildPtr TMemBilder::FindStream(const QByteArray& data) const
{
    const_cast<TMemBilder*>(this)->SettleMatching(data);
    const qint64 size = data.size();
    const qint64 key = PictureKeyOf(data);
    for (const auto& b : FPool)
        if (b->FSize == size && b->FDataKey == key && b->SameContent(data))
            return b;
    // Pictures of a document being read count as stored already.
    for (const auto& s : FStaged)
        if (s.IsNew && s.Entry->FSize == size && s.Entry->FDataKey == key && s.Entry->SameContent(data))
            return s.Entry;
    return nullptr;
}

TMemBildPtr TMemBilder::FindRef(qint64 size, qint64 key) const
{
    const qint32 s = qint32(quint32(quint64(size)));
    const qint32 k = qint32(quint32(quint64(key)));
    if (FStaging) {
        for (const auto& e : FStaged)
            if (e.IdSize == s && e.IdKey == k)
                return e.Entry;
        return nullptr;
    }
    auto it = LowerBound(s, k);
    if (it != FPool.end() && (*it)->IdSize() == s && (*it)->IdKey() == k)
        return *it;
    return nullptr;
}

TMemBildPtr TMemBilder::AddStream(const QByteArray& data)
{
    if (TMemBildPtr existing = FindStream(data)) {
        existing->AddRef();
        return existing;
    }
    TMemBildPtr bild = TMemBild::CreateFromStream(data);
    Insert(bild);
    return bild;
}

TMemBildPtr TMemBilder::AddFile(const QString& fileName, QString* error)
{
    const QFileInfo info(fileName);
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(info.fileName());
        return nullptr;
    }
    // Only bytes that decode as a picture are stored. The picture decoded
    // for that check is not kept: files are also added in numbers (the
    // linked pictures of a document), long before they are shown.
    return StoreReadFile(ReadPictureFile(fileName, error), false);
}

TMemBildPtr TMemBilder::AddReadFile(const TPictureFile& file)
{
    return StoreReadFile(file, true);
}

TMemBildPtr TMemBilder::StoreReadFile(const TPictureFile& file, bool handOver)
{
    if (file.Picture.isNull())
        return nullptr;
    if (!file.StoreBytes || QFileInfo(file.FileName).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return AddBitmap(file.Picture);
    TMemBildPtr bild = AddStream(file.Bytes);
    // Only an entry nobody else shows is displayed from the picture next;
    // one shown already has its processed pictures.
    if (handOver && file.DecodedAsStored && bild->RefCount() == 1)
        HandOver(*bild, file.Picture);
    return bild;
}

void TMemBilder::HandOver(TMemBild& bild, const QImage& decoded)
{
    if (bild.FPending || decoded.isNull())
        return;
    if (TMemBildPtr before = FHandedOverTo.lock())
        before->FHandedOver = QImage();
    bild.FHandedOver = decoded;
    FHandedOverTo = bild.shared_from_this();
}

void TMemBilder::ForgetHandOver(TMemBild& bild)
{
    bild.FHandedOver = QImage();
}

TMemBildPtr TMemBilder::AddBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    for (const auto& b : FPending)
        if (b->SamePending(bitmap)) {
            b->AddRef();
            return b;
        }
    // A stored PNG of the same size may hold these very bytes: the picture
    // is encoded now and found by them, as every picture used to be.
    const QSize size = bitmap.size();
    const bool sameSizeStored = std::any_of(FPool.begin(), FPool.end(), [&size](const TMemBildPtr& b) {
        return b->FPixelSize == size;
    });
    if (sameSizeStored) {
        const QByteArray png = EncodePicturePNG(bitmap);
        if (png.isEmpty())
            return nullptr;
        return AddStream(png);
    }
    TMemBildPtr bild = TMemBild::CreateFromBitmap(bitmap);
    FPending.push_back(bild);
    return bild;
}

TMemBildPtr TMemBilder::ReadRef(TReader& reader)
{
    if (!reader.ReadBoolean())
        return nullptr;
    const qint64 size = reader.ReadInt64();
    const qint64 key = reader.ReadInt64();
    TMemBildPtr bild = FindRef(size, key);
    if (bild)
        bild->AddRef();
    return bild;
}

TMemBildPtr TMemBilder::ReadEntry(TReader& reader)
{
    if (!reader.ReadBoolean())
        return nullptr;
    TMemBildPtr bild = TMemBild::CreateFromReader(reader);
    const QByteArray data = bild->GetData();
    if (TMemBildPtr existing = FindStream(data)) {
        bild = existing;
    } else {
        bild->FKey = bild->FDataKey;
        Insert(bild);
    }
    bild->AddRef();
    return bild;
}

void TMemBilder::ReadFrom(TReader& reader)
{
    Commit();
    FStaging = true;
    FStaged.clear();
    while (reader.ReadBoolean()) {
        TMemBildPtr bild = TMemBild::CreateFromReader(reader);
        // A picture the store holds already is used as it is; the document's
        // references reach it through the document's own key.
        TMemBildPtr target = FindStream(bild->GetData());
        bool isNew = false;
        if (target && std::find(FPool.begin(), FPool.end(), target) == FPool.end())
            isNew = true; // the same picture stands twice in the document
        if (!target) {
            target = bild;
            isNew = true;
        }
        FStaged.push_back({bild->IdSize(), bild->IdKey(), target, isNew});
        if (OnReadPosition)
            OnReadPosition(reader.Position());
    }
}

void TMemBilder::Commit()
{
    if (!FStaging)
        return;
    FStaging = false;
    // Entries nobody uses leave; entries still in use stay alive.
    FPool.erase(std::remove_if(FPool.begin(), FPool.end(),
                               [this](const TMemBildPtr& b) {
                                   if (b->FRefCount > 0)
                                       return false;
                                   for (const auto& s : FStaged)
                                       if (s.Entry == b)
                                           return false;
                                   return true;
                               }),
                FPool.end());
    for (const auto& s : FStaged)
        if (s.IsNew && std::find(FPool.begin(), FPool.end(), s.Entry) == FPool.end())
            Insert(s.Entry);
    FStaged.clear();
}

void TMemBilder::Discard()
{
    FStaging = false;
    FStaged.clear();
}

void TMemBilder::WriteTo(TWriter& writer, const std::function<bool(const TMemBild&)>& referenced)
{
    Commit();
    SettleAll();
    for (const auto& b : FPool) {
        if (!referenced || referenced(*b))
            b->WriteData(writer);
        if (OnWriteStep)
            OnWriteStep();
    }
    writer.WriteBoolean(false);
}

TMemBilder& MemBilder()
{
    static TMemBilder store;
    return store;
}

void WriteBilderPool(TWriter& writer)
{
    // Only pictures that embedded picture records refer to: a linked picture
    // is loaded from its file and never becomes part of the document.
    std::vector<const TMemBild*> embedded;
    for (const TBildBasis* b : BildObjekte())
        if (b->Eingebettet && b->MemBild)
            embedded.push_back(b->MemBild.get());
    std::sort(embedded.begin(), embedded.end());
    MemBilder().WriteTo(writer, [&embedded](const TMemBild& bild) {
        return std::binary_search(embedded.begin(), embedded.end(), &bild);
    });
}

void ReadBilderPool(TReader& reader)
{
    MemBilder().ReadFrom(reader);
}

void CommitBilderPool()
{
    MemBilder().Commit();
}

void DiscardBilderPool()
{
    MemBilder().Discard();
}

int BilderPoolCount()
{
    return MemBilder().GetCount();
}
