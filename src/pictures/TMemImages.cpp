#include "pictures/TMemImages.h"
#include "foundation/runtime/RtlFunctions.h"

#include "foundation/drawing/PictureEffects.h"
#include "pictures/OffThread.h"
#include "pictures/PictureFormats.h"
#include "pictures/PictureSupport.h"
#include "foundation/runtime/TLongOperation.h"
#include "foundation/runtime/TWaitCursor.h"
#include "foundation/runtime/Basics.h"
#include "foundation/drawing/TPictureColorMatrix.h"


#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

// Whether the program-wide cache exists (false again after its end), so
// that processed pictures released after the end do not reach it.
bool CacheAlive = false;

qint64 DefaultBudget()
{
    constexpr qint64 MB = 1024 * 1024;
    return std::clamp<qint64>(GetTotalPhysMemMB() / 16, 64, 192) * MB;
}

// A copy of a picture's settings for a worker.
struct TWorkerSettings : TImageInfo
{
    explicit TWorkerSettings(const TImageInfo& s) { AssignSettings(s); }
};

template <typename T>
int Cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}


} // namespace

void TImageInfo::AssignSettings(const TImageInfo& s)
{
    Transparent = s.Transparent;
    TransAuto = s.TransAuto;
    TransFarbe = s.TransFarbe;
    Schwelle = s.Schwelle;
    Graustufen = s.Graustufen;
    Rot = s.Rot;
    Gruen = s.Gruen;
    Blau = s.Blau;
    Kontrast = s.Kontrast;
    Helligkeit = s.Helligkeit;
    Saettigung = s.Saettigung;
    Deckungsgrad = s.Deckungsgrad;
    Effekt = s.Effekt;
    EffektStaerke = s.EffektStaerke;
    Komplett = s.Komplett;
    Ausschnitt = s.Ausschnitt;
}

int CompareImageInfo(const TImageInfo& a, const TImageInfo& b)
{
    if (int c = Cmp(reinterpret_cast<quintptr>(a.MemBild.get()), reinterpret_cast<quintptr>(b.MemBild.get())))
        return c;
    if (int c = Cmp(a.Komplett, b.Komplett))
        return c;
    if (int c = Cmp(a.Effekt, b.Effekt))
        return c;
    if (int c = Cmp(a.Transparent, b.Transparent))
        return c;
    if (a.Transparent && b.Transparent) {
        if (int c = Cmp(a.TransAuto, b.TransAuto))
            return c;
        if (int c = Cmp(a.TransFarbe, b.TransFarbe))
            return c;
        if (int c = Cmp(a.Schwelle, b.Schwelle))
            return c;
    }
    for (auto [x, y] : {std::pair(a.Graustufen ? 1 : 0, b.Graustufen ? 1 : 0), std::pair(a.Rot, b.Rot),
                        std::pair(a.Gruen, b.Gruen), std::pair(a.Blau, b.Blau), std::pair(a.Kontrast, b.Kontrast),
                        std::pair(a.Helligkeit, b.Helligkeit), std::pair(a.Saettigung, b.Saettigung),
                        std::pair(a.Deckungsgrad, b.Deckungsgrad), std::pair(a.EffektStaerke, b.EffektStaerke)})
        if (int c = Cmp(x, y))
            return c;
    if (!a.Komplett) {
        for (auto [x, y] : {std::pair(a.Ausschnitt.Left, b.Ausschnitt.Left), std::pair(a.Ausschnitt.Top, b.Ausschnitt.Top),
                            std::pair(a.Ausschnitt.Right, b.Ausschnitt.Right),
                            std::pair(a.Ausschnitt.Bottom, b.Ausschnitt.Bottom)})
            if (int c = Cmp(x, y))
                return c;
    }
    return 0;
}

// ---------------------------------------------------------------- TMemImage

TMemImage::TMemImage(const TImageInfo& settings)
{
    AssignSettings(settings);
    MemBild = settings.MemBild;
}

int TMemImage::Release()
{
    if (FRefCount <= 0)
        return -1;
    if (--FRefCount == 0 && CacheAlive)
        MemImages().Remove(this);
    return FRefCount;
}

TMemImage::~TMemImage()
{
    ReleaseOffInterfaceThread(std::move(FProcessed));
}

void TMemImage::DropBitmap()
{
    FJob.reset();
    FDeferredFailed = false;
    ReleaseOffInterfaceThread(std::exchange(FProcessed, QImage()));
    FSize = QSize();
    Bitmap = nullptr;
}

QSize TMemImage::ProcessedSizeOf(QSize decoded) const
{
    if (Komplett)
        return decoded;
    // The part of the crop that lies on the picture, as ProcessImage takes it.
    const int l = std::max(Ausschnitt.Left, 0);
    const int t = std::max(Ausschnitt.Top, 0);
    const int r = std::min(Ausschnitt.Right, decoded.width());
    const int b = std::min(Ausschnitt.Bottom, decoded.height());
    return r > l && b > t ? QSize(r - l, b - t) : QSize();
}

bool TMemImage::LayoutSizeKnown()
{
    if (HasBitmap() || Building() || (FSize.width() > 0 && FSize.height() > 0))
        return FSize.width() > 0 && FSize.height() > 0;
    if (!MemBild)
        return false;
    const QSize declared = MemBild->DeclaredSize();
    if (qint64(declared.width()) * declared.height() <= LargePicturePixels)
        return false;
    FSize = ProcessedSizeOf(declared);
    return FSize.width() > 0 && FSize.height() > 0;
}

void TMemImage::Touch()
{
    if (CacheAlive)
        FLastUse = ++MemImages().FClock;
}

void TMemImage::Build()
{
    const TDeferLargePictures* deferring = QCoreApplication::instance() ? TDeferLargePictures::Active() : nullptr;
    if (deferring && (FJob || FDeferredFailed)) {
        if (FJob)
            deferring->WaitFor(*FJob);
        return;
    }
    // A page view waiting for a worker's build learns of this one instead.
    const TPictureJob::TWaiters waiting = FJob ? std::move(FJob->Waiters) : TPictureJob::TWaiters();
    const auto tell = qScopeGuard([&waiting] {
        for (const auto& w : waiting)
            w.second();
    });
    DropBitmap();
    if (!MemBild)
        return;
    TMemBild::TDecodeWork work = MemBild->DecodeWork();
    if (deferring && qint64(work.Size.width()) * work.Size.height() > LargePicturePixels) {
        // The page view draws the picture's place plainly until a worker has
        // made it; it works on copies of the settings and of the seed, which
        // is stored back when the picture is taken.
        FSize = ProcessedSizeOf(work.Size);
        FJob = std::make_shared<TPictureJob>();
        deferring->WaitFor(*FJob);
        const quint32 seed = RandSeed;
        auto made = std::make_shared<std::pair<quint32, QString>>(seed, QString());
        StartPictureJob(
            FJob,
            [decode = std::move(work.Decode), settings = TWorkerSettings(*this), made](const std::atomic<bool>& dropped) {
                QImage decoded = decode(&made->second);
                if (decoded.isNull() || dropped)
                    return QImage();
                return BuildProcessedPicture(decoded, settings, made->first);
            },
            [this, seed, made](QImage processed) {
                FJob.reset();
                if (processed.isNull()) {
                    FSize = QSize();
                    FDeferredFailed = true;
                    WriteDebugProtocol(QStringLiteral("Bild (%1 Bytes): %2").arg(MemBild ? MemBild->Size() : 0).arg(made->second));
                    return;
                }
                if (made->first != seed)
                    RandSeed = made->first;
                TakeBuilt(std::move(processed));
            });
        return;
    }
    TPicturesOffInterfaceThread* offThread = QCoreApplication::instance() ? TPicturesOffInterfaceThread::Active() : nullptr;
    if (offThread && qint64(work.Size.width()) * work.Size.height() > BesidePicturePixels) {
        BuildOnWorker(*offThread, std::move(work));
        return;
    }
    TWaitCursor wait;
    QString error;
    QImage decoded = work.Decode(&error);
    if (decoded.isNull()) {
        // The picture object shows its missing-picture behaviour; the reason goes to the protocol.
        WriteDebugProtocol(QStringLiteral("Bild (%1 Bytes): %2").arg(MemBild->Size()).arg(error));
        return;
    }
    TakeBuilt(BuildProcessedPicture(decoded, *this, RandSeed));
}

void TMemImage::BuildOnWorker(TPicturesOffInterfaceThread& scope, TMemBild::TDecodeWork work)
{
    // A page view that paints meanwhile waits for this build as for its own.
    FSize = ProcessedSizeOf(work.Size);
    const std::shared_ptr<TPictureJob> job = std::make_shared<TPictureJob>();
    FJob = job;
    struct TMade
    {
        QImage Processed;
        quint32 Seed = 0;
        QString Error;
    };
    const quint32 seed = RandSeed;
    TMade made = scope.Run<TMade>([decode = std::move(work.Decode), settings = TWorkerSettings(*this), seed] {
        TMade result;
        result.Seed = seed;
        const QImage decoded = decode(&result.Error);
        if (!decoded.isNull())
            result.Processed = BuildProcessedPicture(decoded, settings, result.Seed);
        return result;
    });
    // Superseded meanwhile (the settings changed, another build began).
    if (FJob != job) {
        ReleaseOffInterfaceThread(std::move(made.Processed));
        return;
    }
    const TPictureJob::TWaiters waiting = std::move(job->Waiters);
    FJob.reset();
    // The user ended the operation (an open) while the picture was made:
    // it ends here, not with a picture missing.
    if (scope.Stopped()) {
        ReleaseOffInterfaceThread(std::move(made.Processed));
        FSize = QSize();
        for (const auto& w : waiting)
            w.second();
        throw EOperationCancelled();
    }
    if (made.Processed.isNull()) {
        FSize = QSize();
        WriteDebugProtocol(QStringLiteral("Bild (%1 Bytes): %2").arg(MemBild ? MemBild->Size() : 0).arg(made.Error));
    } else {
        if (made.Seed != seed)
            RandSeed = made.Seed;
        TakeBuilt(std::move(made.Processed));
    }
    for (const auto& w : waiting)
        w.second();
}

void TMemImage::TakeBuilt(QImage processed)
{
    DropBitmap();
    if (processed.isNull())
        return;
    FProcessed = std::move(processed);
    FSize = FProcessed.size();
    Bitmap = &FProcessed;
    Touch();
    if (CacheAlive)
        MemImages().Trim(this);
}

QImage BuildProcessedPicture(const QImage& decoded, const TImageInfo& settings, quint32& seed)
{
    QImage result = ProcessImage(decoded, settings, true, seed);
    if (result.isNull())
        return result;
    if (settings.Transparent) {
        quint32 low = 0;
        quint32 high = 0;
        TransparentKeyRange(settings.TransAuto ? quint32(result.pixel(0, result.height() - 1)) : settings.TransFarbe,
                            settings.Schwelle, low, high);
        MakeColorRangeTransparent(result, low, high);
    }
    // Opaque pictures are kept in 24 bits, three bytes a pixel.
    if (!settings.Transparent && settings.Deckungsgrad >= 255 && IsOpaquePicture(result))
        result = result.convertToFormat(QImage::Format_RGB888);
    return result;
}

QImage ProcessImage(const QImage& decoded, const TImageInfo& s, bool withEffect, quint32& seed)
{
    if (decoded.isNull())
        return QImage();
    QImage result;
    if (s.Komplett && !s.Graustufen && !s.Transparent && s.Rot == 0 && s.Gruen == 0 && s.Blau == 0
        && s.Helligkeit == 0 && s.Saettigung == 256 && s.Deckungsgrad >= 255) {
        result = decoded;
    } else {
        TPictureColorMatrix matrix;
        matrix.SetGrayscale(s.Graustufen);
        if (!s.Graustufen)
            matrix.SetColorOffsets(s.Rot / 255.f, s.Gruen / 255.f, s.Blau / 255.f);
        matrix.SetBrightness(s.Helligkeit / 255.f);
        matrix.SetSaturation(s.Saettigung / 255.f);
        const bool withAlpha = s.Transparent || s.Deckungsgrad < 255;
        if (s.Komplett) {
            result = matrix.ApplyToBitmap(decoded, withAlpha);
        } else {
            // The crop may come from a document: only the part that lies on
            // the picture is taken, so a damaged rectangle allocates nothing
            // big.
            const int l = std::max(s.Ausschnitt.Left, 0);
            const int t = std::max(s.Ausschnitt.Top, 0);
            const int r = std::min(s.Ausschnitt.Right, decoded.width());
            const int b = std::min(s.Ausschnitt.Bottom, decoded.height());
            const QRect part = r > l && b > t ? QRect(l, t, r - l, b - t) : QRect();
            result = matrix.ApplyToRect(decoded, part, withAlpha);
        }
    }
    if (result.isNull())
        return result;
    if (s.Kontrast != 0)
        ImageContrast(result, s.Kontrast);
    if (withEffect && s.Effekt != 0)
        ApplyPictureEffect(result, s.Effekt, s.EffektStaerke, seed);
    if (s.Deckungsgrad < 255)
        ImageLimitAlpha(result, s.Deckungsgrad);
    return result;
}

void TransparentKeyRange(quint32 key, int schwelle, quint32& low, quint32& high)
{
    low = key | 0xFF000000u;
    high = low;
    if (schwelle < 1)
        return;
    const int tolerance = std::min(schwelle, 255);
    const auto ch = [key](int shift) { return int((key >> shift) & 0xFF); };
    low = 0xFF000000u;
    high = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        low |= quint32(std::max(ch(shift) - tolerance, 0)) << shift;
        high |= quint32(std::min(ch(shift) + tolerance, 255)) << shift;
    }
}

// ---------------------------------------------------------------- TMemImages

TMemImages::TMemImages() : FBudget(DefaultBudget())
{
    CacheAlive = true;
}

qint64 TMemImages::HeldBytes() const
{
    qint64 bytes = 0;
    for (const auto& e : FPool)
        bytes += e->FProcessed.sizeInBytes();
    return bytes;
}

void TMemImages::Trim(const TMemImage* keep)
{
    qint64 held = HeldBytes();
    while (held > FBudget) {
        TMemImage* oldest = nullptr;
        for (const auto& e : FPool)
            if (e.get() != keep && !e->FProcessed.isNull() && (!oldest || e->FLastUse < oldest->FLastUse))
                oldest = e.get();
        if (!oldest)
            return;
        held -= oldest->FProcessed.sizeInBytes();
        // The size stays known; the bitmap is built again when next drawn.
        ReleaseOffInterfaceThread(std::exchange(oldest->FProcessed, QImage()));
        oldest->Bitmap = nullptr;
    }
}

TMemImages::~TMemImages()
{
    CacheAlive = false;
}

TMemImagePtr TMemImages::Acquire(const TImageInfo& settings)
{
    auto it = std::lower_bound(FPool.begin(), FPool.end(), &settings,
                               [](const TMemImagePtr& e, const TImageInfo* s) { return CompareImageInfo(*e, *s) < 0; });
    if (it != FPool.end() && CompareImageInfo(**it, settings) == 0) {
        ++(*it)->FRefCount;
        return *it;
    }
    auto image = std::make_shared<TMemImage>(settings);
    FPool.insert(it, image);
    return image;
}

void TMemImages::Remove(const TMemImage* image)
{
    FPool.erase(std::remove_if(FPool.begin(), FPool.end(), [image](const TMemImagePtr& e) { return e.get() == image; }),
                FPool.end());
}

TMemImages& MemImages()
{
    MemBilder(); // the store outlives the cache
    static TMemImages cache;
    return cache;
}
