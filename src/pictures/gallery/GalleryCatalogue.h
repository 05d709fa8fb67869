// The catalogue of the online gallery as the client keeps it: themes with
// their pictures, each picture with its thumbnail (kept for the run) and its
// downloaded picture bytes (kept until the picture dialog closes). The
// gallery's picture is a class of its own, apart from the picture
// information of picture fields, hence the namespace.
#pragma once

#include "pictures/gallery/GalleryClient.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TReader;

namespace Gallery {

class TBilderThema;

class TBildInfo
{
public:
    // Reads number, text, size in KB and title from Reader (none: empty).
    // A negative number or size is a read failure.
    TBildInfo(TBilderThema* Theme, TReader* Reader);

    TBilderThema* Theme() const { return FTheme; }
    int Number() const { return FNumber; }
    const QString& Text() const { return FText; }
    int SizeKB() const { return FSizeKB; }
    const QString& Title() const { return FTitle; }

    // The thumbnail once it arrived; an empty 0 x 0 picture before and when
    // it cannot be had.
    const QImage& GetThumbnail() const;
    QRect GetThumbnailRect() const;
    // Whether the thumbnail arrived or is known to be missing.
    bool HasThumbnail() const { return FThumbnail.has_value(); }
    QString ThumbnailUrl() const;
    // Keeps the thumbnail decoded from the downloaded bytes; bytes that are
    // too few or no picture give the empty picture.
    void TakeThumbnail(const QByteArray& Bytes);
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
};

class TBilderThema
{
public:
    // Reads name, path and pictures from Reader (none: empty). A path that
    // could leave the gallery's folders and more than MaxThemePictures
    // pictures are read failures.
    explicit TBilderThema(TReader* Reader);

    const QString& Name() const { return FName; }
    // The path as the server gave it, with "/" appended.
    const QString& Path() const { return FPath; }
    // The path percent-encoded for a URL, with "/" appended.
    const QString& UrlPath() const { return FUrlPath; }
    const std::vector<std::unique_ptr<TBildInfo>>& Pictures() const { return FPictures; }
    // The picture whose number is the name from its 4th character on.
    TBildInfo* FindPicture(const QString& PictureName) const;
    void SortPictures();

private:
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

    const std::vector<std::unique_ptr<TBilderThema>>& Themes() const { return FThemes; }
    // "%s (%d)" with each theme's name and picture count, in the order of
    // Themes().
    QStringList GetThemeNames() const;
    TBilderThema* FindTheme(const QString& Name) const;
    // Frees the downloaded pictures of all themes; thumbnails stay.
    void ReleaseDownloads();

private:
    std::vector<std::unique_ptr<TBilderThema>> FThemes;
    TCatalogueResult FLoadResult = crSuccess;
};

// Downloads a picture with the status window's progress and "Abbrechen" and
// unpacks it into Target. A picture that the program's decoder cannot
// decode within its limits is a read failure.
TGalleryResult DownloadGalleryPicture(const TBildInfo& Picture, QByteArray& Target);

// The program-wide catalogue: null until the gallery is first used.
std::unique_ptr<TBilderInfos>& GalleryCatalogue();

} // namespace Gallery
