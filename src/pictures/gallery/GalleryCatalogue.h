// The catalogue of the online gallery as the client keeps it: themes with
// their pictures, each picture with its thumbnail (held in the catalogue's
// thumbnail store, within its bound in bytes) and its downloaded picture
// bytes (kept until the picture dialog closes). The gallery's picture is a
// class of its own, apart from the picture information of picture fields,
// hence the namespace.
#pragma once

#include "pictures/gallery/GalleryClient.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class TReader;
struct TDecodedThumbnail;

namespace Gallery {

class TBilderThema;
class TBildInfo;

// The decoded thumbnails of a catalogue, in the order they were last shown.
// Beyond MaxBytes the thumbnails shown longest ago are dropped; a dropped
// thumbnail is fetched again when its cell is painted again. Thumbnails
// that could not be had (empty pictures) hold no bytes and stay.
class TThumbnailStore
{
public:
    // About 360 thumbnails at the size the gallery's cells show them: more
    // than a dialog filling a 3840 x 2160 screen shows at once, with pages
    // to scroll back to; a theme may hold 5000.
    static constexpr qint64 DefaultMaxBytes = 32 * 1024 * 1024;

    TThumbnailStore() = default;
    TThumbnailStore(const TThumbnailStore&) = delete;
    TThumbnailStore& operator=(const TThumbnailStore&) = delete;

    qint64 MaxBytes = DefaultMaxBytes;
    // The bytes of the thumbnails held now.
    qint64 Bytes() const { return FBytes; }
    // Picture's thumbnail counts as the one shown last.
    void Shown(TBildInfo* Picture);
    // Drops the thumbnails shown longest ago while more than MaxBytes are
    // held, sparing those Spare names (the cells in view: dropping them
    // would only fetch them again).
    void Trim(const std::function<bool(TBildInfo* Picture)>& Spare = {});

private:
    friend class TBildInfo;
    void Add(TBildInfo* Picture);
    void Remove(TBildInfo* Picture);

    std::list<TBildInfo*> FOrder; // shown longest ago first
    qint64 FBytes = 0;
};

class TBildInfo
{
public:
    // Reads number, text, size in KB and title from Reader (none: empty).
    // A negative number or size is a read failure.
    TBildInfo(TBilderThema* Theme, TReader* Reader);
    ~TBildInfo();
    TBildInfo(const TBildInfo&) = delete;
    TBildInfo& operator=(const TBildInfo&) = delete;

    TBilderThema* Theme() const { return FTheme; }
    int Number() const { return FNumber; }
    const QString& Text() const { return FText; }
    int SizeKB() const { return FSizeKB; }
    const QString& Title() const { return FTitle; }

    // The thumbnail once it arrived; an empty 0 x 0 picture before and when
    // it cannot be had.
    const QImage& GetThumbnail() const;
    // The picture's own size (its thumbnail is kept at most at the size
    // shown); empty when it cannot be had.
    QRect GetThumbnailRect() const;
    // Whether the thumbnail arrived or is known to be missing.
    bool HasThumbnail() const { return FThumbnail.has_value(); }
    QString ThumbnailUrl() const;
    // Keeps a decoded thumbnail (DecodeGalleryThumbnail) in the theme's
    // store; a null one stands for a thumbnail that cannot be had.
    void SetThumbnail(const TDecodedThumbnail& Thumbnail);
    // Frees the thumbnail; it is fetched again when next needed.
    void DropThumbnail();
    // The title and "  (ca. %d KB)", or "  (ca. %01.02f MB)" above 896 KB.
    QString GetDisplayText() const;
    QString GetPictureName() const;
    // Downloads and unpacks the picture once and keeps it while the result
    // is success; Out then points at the kept bytes.
    TGalleryResult GetDownload(const QByteArray*& Out);
    bool HasDownload() const { return FDownloaded != nullptr; }
    void ReleaseDownload() { FDownloaded.reset(); }

private:
    TBilderThema* FTheme;
    int FNumber = 0;
    QString FText;
    int FSizeKB = 0;
    QString FTitle;
    std::unique_ptr<QByteArray> FDownloaded;
    std::optional<QImage> FThumbnail;
    QRect FThumbnailRect;
    // The place in the store while a thumbnail with bytes is held.
    std::optional<std::list<TBildInfo*>::iterator> FStoreEntry;

    friend class TThumbnailStore;
};

class TBilderThema
{
public:
    // Reads name, path and pictures from Reader (none: empty). A path that
    // could leave the gallery's folders and more than MaxThemePictures
    // pictures are read failures. The thumbnails go into Store (none: kept
    // without a bound).
    explicit TBilderThema(TReader* Reader, TThumbnailStore* Store = nullptr);

    const QString& Name() const { return FName; }
    // The path as the server gave it, with "/" appended.
    const QString& Path() const { return FPath; }
    // The path percent-encoded for a URL, with "/" appended.
    const QString& UrlPath() const { return FUrlPath; }
    const std::vector<std::unique_ptr<TBildInfo>>& Pictures() const { return FPictures; }
    // The picture whose number is the name from its 4th character on.
    TBildInfo* FindPicture(const QString& PictureName) const;
    void SortPictures();
    TThumbnailStore* Thumbnails() const { return FThumbnails; }

private:
    TThumbnailStore* FThumbnails;
    QString FName;
    QString FPath;
    QString FUrlPath;
    std::vector<std::unique_ptr<TBildInfo>> FPictures;
};

enum TCatalogueResult
{
    crSuccess = 0,
    crReadFailed = 1,
    crWrongMagic = 2,
    crWrongVersion = 3,
    crTransferFailed = 4, // the download failed (its reason in the client's LastError) or was cancelled
};

class TBilderInfos
{
public:
    // Empty lists, then LoadCatalogue, whose result is kept.
    explicit TBilderInfos(TTransferStatus* Status = nullptr);
    // Reads an inflated catalogue that is at hand; nothing is downloaded.
    explicit TBilderInfos(const QByteArray& Inflated);

    // Downloads and reads the catalogue. A download of 10 bytes or fewer
    // gives success with no themes; a failed or cancelled transfer is a
    // transfer failure; an oversize download, damaged data or an invalid
    // name the server gives are read failures.
    TCatalogueResult LoadCatalogue(TTransferStatus* Status = nullptr);
    // Reads an inflated catalogue into the lists; on any failure the lists
    // stay empty. More than MaxCatalogueEntries themes and pictures are a
    // read failure.
    TCatalogueResult ReadCatalogue(const QByteArray& Data);
    TCatalogueResult LoadResult() const { return FLoadResult; }
    // The German reason of a refusal as the transfer or the reader gave it
    // (an oversize download, a path that leaves the gallery's folders);
    // empty for damaged data and otherwise.
    const QString& LoadReason() const { return FLoadReason; }

    const std::vector<std::unique_ptr<TBilderThema>>& Themes() const { return FThemes; }
    // "%s (%d)" with each theme's name and picture count, in the order of
    // Themes().
    QStringList GetThemeNames() const;
    TBilderThema* FindTheme(const QString& Name) const;
    // Frees the downloaded pictures of all themes; thumbnails stay.
    void ReleaseDownloads();
    TThumbnailStore& Thumbnails() { return FThumbnails; }

private:
    // Before the themes: their pictures leave the store as they go.
    TThumbnailStore FThumbnails;
    std::vector<std::unique_ptr<TBilderThema>> FThemes;
    TCatalogueResult FLoadResult = crSuccess;
    QString FLoadReason;
};

// Downloads a picture with the status window's progress and "Abbrechen" and
// unpacks it into Target. A picture that the program's decoder cannot
// decode within its limits is a read failure; Refusal then gets the German
// text why (it stays empty for every other failure).
TGalleryResult DownloadGalleryPicture(const TBildInfo& Picture, QByteArray& Target, QString* Refusal = nullptr);

// The program-wide catalogue: null until the gallery is first used.
std::unique_ptr<TBilderInfos>& GalleryCatalogue();

} // namespace Gallery
