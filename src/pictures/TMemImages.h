// The processing settings of a picture (TImageInfo) and the cache of
// processed pictures: one TMemImage per distinct combination of an encoded
// picture and its settings, holding the decoded and processed bitmap, built
// on first use and shared by every picture object with equal settings.
#pragma once
#include "pictures/TMemBilder.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

// Crop rectangle as stored: left, top, right, bottom in picture pixels.
struct TAusschnitt
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TAusschnitt&, const TAusschnitt&) = default;
};

class TImageInfo
{
public:
    TImageInfo() = default;
    virtual ~TImageInfo() = default;

    // Copies every setting; not MemBild, not Bitmap.
    void AssignSettings(const TImageInfo& source);

    TMemBildPtr MemBild;           // the encoded picture, or null
    bool Transparent = false;      // a colour range becomes fully transparent
    bool TransAuto = true;         // key colour = bottom-left pixel
    quint32 TransFarbe = 0xFFFFFFFF;
    int Schwelle = 4;              // tolerance per channel
    bool Graustufen = false;
    int Rot = 0;                   // colour shares in 1/255 of full scale
    int Gruen = 0;
    int Blau = 0;
    int Kontrast = 0;
    int Helligkeit = 0;
    int Saettigung = 256;          // 1/256 steps, 256 unchanged
    int Deckungsgrad = 255;        // largest alpha any pixel keeps
    int Effekt = 0;                // 0..14
    int EffektStaerke = 50;        // percent
    bool Komplett = true;          // false: only Ausschnitt
    TAusschnitt Ausschnitt;
    // The bitmap shown; owned by a TMemImage (or by the picture object's
    // vignette copy), never by a picture object's base.
    const QImage* Bitmap = nullptr;

protected:
    TImageInfo(const TImageInfo&) = default;
    TImageInfo& operator=(const TImageInfo&) = default;
};

// Orders settings records; 0 means they share one processed picture.
int CompareImageInfo(const TImageInfo& a, const TImageInfo& b);

// The source picture run through the settings: colour matrix on the whole
// picture or its crop, contrast, the effect (when WithEffect), the opacity
// limit. Transparency is left to the caller. A null image for a null source
// or an empty crop. A random effect draws from Seed and advances it: the
// shared RandSeed on the interface thread, a copy of it on a worker.
QImage ProcessImage(const QImage& decoded, const TImageInfo& settings, bool withEffect, quint32& seed);
// The bitmap a TMemImage shows for a decoded picture and its settings:
// processed (ProcessImage with the effect), the transparent colour range
// made transparent, opaque pictures in 24 bits. Uses no cache or store, so
// that a large picture can be processed on a worker (with a seed of its own,
// see ProcessImage); null for a null picture.
QImage BuildProcessedPicture(const QImage& decoded, const TImageInfo& settings, quint32& seed);
// The colour-key range of a transparent colour: Key less and plus Schwelle
// on each channel, clamped to 0..255 (exactly the key below 1), opaque.
void TransparentKeyRange(quint32 key, int schwelle, quint32& low, quint32& high);

class TMemImage;
class TPicturesOffInterfaceThread;
using TMemImagePtr = std::shared_ptr<TMemImage>;

class TMemImage : public TImageInfo
{
public:
    explicit TMemImage(const TImageInfo& settings);
    // A large bitmap is let go on a worker.
    ~TMemImage() override;

    int RefCount() const { return FRefCount; }
    // Gives up a use; the last one removes the entry from the cache.
    // Returns the new count.
    int Release();
    // Frees the processed bitmap; the next display builds it again.
    void DropBitmap();
    // Builds the processed bitmap from the picture and the settings: 24-bit
    // RGB when it is opaque, else 32-bit ARGB. The cache then gives up the
    // bitmaps used longest ago while it holds more than its budget.
    void Build();
    // Takes the bitmap Build would make (BuildProcessedPicture of the
    // picture with these settings), made elsewhere; the cache is trimmed
    // as after Build.
    void TakeBuilt(QImage processed);
    bool HasBitmap() const { return !FProcessed.isNull(); }
    const QImage& Processed() const { return FProcessed; }
    // Size of the processed picture as last built, also while the cache has
    // given its bitmap up; empty before the first build. While a large
    // picture is not built (LayoutSizeKnown, Building) the size its head
    // declares.
    QSize ProcessedSize() const { return FSize; }
    // True while the page view's drawing (TDeferLargePictures) has a worker
    // build this large picture; Build within that drawing then waits for
    // it, any other Build supersedes it.
    bool Building() const { return FJob != nullptr; }
    // For laying out only: true when ProcessedSize is known without
    // building, i.e. it was built before or the picture is large and its
    // head declares its size (which ProcessedSize then gives). A small
    // picture is built instead, as Build does.
    bool LayoutSizeKnown();
    // Marks the bitmap as just drawn, so that the cache gives it up last.
    void Touch();

private:
    friend class TMemImages;
    // Build on a worker within a scope of TPicturesOffInterfaceThread,
    // waited for there.
    void BuildOnWorker(TPicturesOffInterfaceThread& scope, TMemBild::TDecodeWork work);
    // The size the processed picture of a decoded picture of that size has.
    QSize ProcessedSizeOf(QSize decoded) const;
    int FRefCount = 1;
    QImage FProcessed;
    std::shared_ptr<struct TPictureJob> FJob;
    // A build on a worker failed: the page view shows the missing picture
    // and does not try again until the settings change.
    bool FDeferredFailed = false;
    QSize FSize;
    quint64 FLastUse = 0;
};

class TMemImages
{
public:
    TMemImages();
    ~TMemImages();
    TMemImages(const TMemImages&) = delete;
    TMemImages& operator=(const TMemImages&) = delete;

    // The entry for these settings and picture with one more use, or a new
    // one (RefCount 1).
    TMemImagePtr Acquire(const TImageInfo& settings);
    int GetCount() const { return int(FPool.size()); }

    // Bytes the processed bitmaps may hold together: a sixteenth of the
    // physical memory, at least 64 MB and at most 192 MB. A bitmap being
    // drawn is kept even when it alone is larger.
    qint64 Budget() const { return FBudget; }
    void SetBudget(qint64 bytes) { FBudget = bytes; }
    // Bytes the processed bitmaps hold now.
    qint64 HeldBytes() const;

private:
    friend class TMemImage;
    void Remove(const TMemImage* image);
    // Gives up the bitmaps used longest ago, Keep excepted, until the cache
    // is within its budget.
    void Trim(const TMemImage* keep);
    std::vector<TMemImagePtr> FPool; // sorted by CompareImageInfo
    qint64 FBudget;
    quint64 FClock = 0;
};

TMemImages& MemImages();
