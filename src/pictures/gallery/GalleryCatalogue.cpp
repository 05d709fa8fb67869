#include "pictures/gallery/GalleryCatalogue.h"

#include "foundation/runtime/Compression.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/runtime/TWaitCursor.h"
#include "foundation/services/StatusHideGuard.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/GallerySettings.h"

#include <QBuffer>

#include <algorithm>

using namespace GalleryProtocol;

namespace Gallery {

namespace {

// Pictures above this size show their size in MB.
constexpr int LargestKBText = 896;

qint32 NonNegative(qint32 Value)
{
    if (Value < 0)
        throw EReadError();
    return Value;
}

} // namespace

TBildInfo::TBildInfo(TBilderThema* Theme, TReader* Reader) : FTheme(Theme)
{
    if (!Reader)
        return;
    FNumber = NonNegative(Reader->ReadInteger());
    FText = Reader->ReadString();
    FSizeKB = NonNegative(Reader->ReadInteger());
    FTitle = Reader->ReadString();
}

const QImage& TBildInfo::GetThumbnail()
{
    if (!FThumbnail) {
        TWaitCursor Wait;
        QImage Thumbnail;
        try {
            QByteArray Bytes;
            if (GalleryClient().GetToStream(
                    GalleryDownloadPrefix() + FTheme->UrlPath() + GetPictureName() + ThumbnailSuffix, Bytes,
                    MaxThumbnailBytes))
                Thumbnail = DecodePicture(Bytes);
        } catch (const Exception&) {
            // A thumbnail that cannot be had shows as an empty picture.
        }
        FThumbnail = Thumbnail;
    }
    return *FThumbnail;
}

QRect TBildInfo::GetThumbnailRect()
{
    const QImage& Thumbnail = GetThumbnail();
    return QRect(0, 0, Thumbnail.width(), Thumbnail.height());
}

QString TBildInfo::GetDisplayText() const
{
    if (FSizeKB > LargestKBText)
        return FTitle + Format("  (ca. %01.02f MB)", double(FSizeKB) / 1024.0);
    return FTitle + Format("  (ca. %d KB)", FSizeKB);
}

QString TBildInfo::GetPictureName() const
{
    return PictureName(FNumber);
}

TGalleryResult TBildInfo::GetDownload(const QByteArray*& Out)
{
    if (!FDownloaded) {
        auto Bytes = std::make_unique<QByteArray>();
        const TGalleryResult Result = DownloadGalleryPicture(*this, *Bytes);
        if (Result != grSuccess) {
            Out = nullptr;
            return Result;
        }
        FDownloaded = std::move(Bytes);
    }
    Out = FDownloaded.get();
    return grSuccess;
}

TBilderThema::TBilderThema(TReader* Reader)
{
    if (!Reader)
        return;
    FName = Reader->ReadString();
    const QString Path = Reader->ReadString();
    FUrlPath = CheckedPathSegment(Path) + QLatin1Char('/');
    FPath = Path + QLatin1Char('/');
    while (Reader->ReadBoolean())
        FPictures.push_back(std::make_unique<TBildInfo>(this, Reader));
}

TBildInfo* TBilderThema::FindPicture(const QString& PictureName) const
{
    const int Number = PictureNumber(PictureName);
    const auto It = std::lower_bound(FPictures.begin(), FPictures.end(), Number,
                                     [](const auto& P, int N) { return P->Number() < N; });
    return It != FPictures.end() && (*It)->Number() == Number ? It->get() : nullptr;
}

void TBilderThema::SortPictures()
{
    std::stable_sort(FPictures.begin(), FPictures.end(),
                     [](const auto& A, const auto& B) { return A->Number() < B->Number(); });
}

TBilderInfos::TBilderInfos()
{
    FLoadResult = LoadCatalogue();
}

TBilderInfos::TBilderInfos(const QByteArray& Inflated)
{
    FLoadResult = ReadCatalogue(Inflated);
}

TCatalogueResult TBilderInfos::LoadCatalogue()
{
    FThemes.clear();
    QByteArray Data;
    try {
        if (!GalleryClient().GetInflated(GalleryDownloadPrefix() + CatalogueFileName, Data, MaxCatalogueBytes,
                                         MaxCatalogueInflatedBytes))
            return crSuccess;
    } catch (const Exception&) {
        return crReadFailed;
    }
    return ReadCatalogue(Data);
}

TCatalogueResult TBilderInfos::ReadCatalogue(const QByteArray& Data)
{
    FThemes.clear();
    try {
        QBuffer Buffer;
        Buffer.setData(Data);
        Buffer.open(QIODevice::ReadOnly);
        TReader Reader(Buffer, 2048);
        if (Reader.ReadString() != CatalogueMagic)
            return crWrongMagic;
        if (Reader.ReadInteger() != CatalogueVersion)
            return crWrongVersion;
        while (Reader.ReadBoolean())
            FThemes.push_back(std::make_unique<TBilderThema>(&Reader));
    } catch (const Exception&) {
        FThemes.clear();
        return crReadFailed;
    }
    std::stable_sort(FThemes.begin(), FThemes.end(), [](const auto& A, const auto& B) {
        return A->Name().compare(B->Name(), Qt::CaseInsensitive) < 0;
    });
    for (const auto& Theme : FThemes)
        Theme->SortPictures();
    return crSuccess;
}

QStringList TBilderInfos::GetThemeNames() const
{
    QStringList Names;
    for (const auto& Theme : FThemes)
        Names.append(Format("%s (%d)", Theme->Name(), int(Theme->Pictures().size())));
    return Names;
}

TBilderThema* TBilderInfos::FindTheme(const QString& Name) const
{
    for (const auto& Theme : FThemes)
        if (Theme->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return Theme.get();
    return nullptr;
}

void TBilderInfos::ReleaseDownloads()
{
    for (const auto& Theme : FThemes)
        for (const auto& Picture : Theme->Pictures())
            Picture->ReleaseDownload();
}

TGalleryResult DownloadGalleryPicture(const TBildInfo& Picture, QByteArray& Target)
{
    if (FrmStatus)
        FrmStatus->ShowProgress(QStringLiteral("Download des Bildes ..."), 100);
    const TStatusHideGuard Status;
    QByteArray Enciphered;
    try {
        if (!GalleryClient().GetToStream(GalleryDownloadPrefix() + Picture.GetPictureName() + PictureSuffix,
                                         Enciphered, MaxPictureDownloadBytes))
            return grTransferFailed;
    } catch (const Exception&) {
        return grTransferFailed;
    }
    QByteArray Bytes;
    const TGalleryResult Result = UnpackGalleryPicture(Enciphered, Bytes);
    if (Result != grSuccess)
        return Result;
    // Only bytes that the program's decoder takes within its limits become
    // the picture.
    if (DecodePicture(Bytes).isNull())
        return grReadFailed;
    Target = Bytes;
    return grSuccess;
}

std::unique_ptr<TBilderInfos>& GalleryCatalogue()
{
    static std::unique_ptr<TBilderInfos> Catalogue;
    return Catalogue;
}

} // namespace Gallery
