#include "pictures/gallery/GalleryCatalogue.h"

#include "foundation/runtime/Basics.h"
#include "foundation/runtime/Compression.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/services/TransferStatus.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "pictures/gallery/GalleryProtocol.h"
#include "pictures/gallery/GallerySettings.h"
#include "pictures/gallery/TThumbnailDecoder.h"
#include "platform/gdiplus/TGPImageDecoder.h"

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

void TThumbnailStore::Add(TBildInfo* Picture)
{
    Picture->FStoreEntry = FOrder.insert(FOrder.end(), Picture);
    FBytes += Picture->FThumbnail->sizeInBytes();
}

void TThumbnailStore::Remove(TBildInfo* Picture)
{
    FOrder.erase(*Picture->FStoreEntry);
    Picture->FStoreEntry.reset();
    FBytes -= Picture->FThumbnail->sizeInBytes();
}

void TThumbnailStore::Shown(TBildInfo* Picture)
{
    if (Picture->FStoreEntry)
        FOrder.splice(FOrder.end(), FOrder, *Picture->FStoreEntry);
}

void TThumbnailStore::Trim(const std::function<bool(TBildInfo* Picture)>& Spare)
{
    for (auto It = FOrder.begin(); FBytes > MaxBytes && It != FOrder.end();) {
        TBildInfo* Picture = *It++;
        if (!Spare || !Spare(Picture))
            Picture->DropThumbnail();
    }
}

TBildInfo::TBildInfo(TBilderThema* Theme, TReader* Reader) : FTheme(Theme)
{
    if (!Reader)
        return;
    FNumber = NonNegative(Reader->ReadInteger());
    FText = CappedName(Reader->ReadString());
    FSizeKB = NonNegative(Reader->ReadInteger());
    FTitle = CappedName(Reader->ReadString());
}

const QImage& TBildInfo::GetThumbnail() const
{
    static const QImage None;
    return FThumbnail ? *FThumbnail : None;
}

QString TBildInfo::ThumbnailUrl() const
{
    return GalleryDownloadPrefix() + FTheme->UrlPath() + GetPictureName() + ThumbnailSuffix;
}

TBildInfo::~TBildInfo()
{
    DropThumbnail();
}

void TBildInfo::SetThumbnail(const TDecodedThumbnail& Thumbnail)
{
    DropThumbnail();
    // A thumbnail that cannot be had shows as an empty picture.
    FThumbnail = Thumbnail.Image;
    FThumbnailRect = FThumbnail->isNull() ? QRect() : QRect(QPoint(0, 0), Thumbnail.PictureSize);
    if (TThumbnailStore* Store = FTheme ? FTheme->Thumbnails() : nullptr; Store && !FThumbnail->isNull())
        Store->Add(this);
}

void TBildInfo::DropThumbnail()
{
    if (FStoreEntry)
        FTheme->Thumbnails()->Remove(this);
    FThumbnail.reset();
    FThumbnailRect = QRect();
}

QRect TBildInfo::GetThumbnailRect() const
{
    return FThumbnailRect;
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

TBilderThema::TBilderThema(TReader* Reader, TThumbnailStore* Store) : FThumbnails(Store)
{
    if (!Reader)
        return;
    FName = CappedName(Reader->ReadString());
    const QString Path = Reader->ReadString();
    FUrlPath = CheckedPathSegment(Path) + QLatin1Char('/');
    FPath = Path + QLatin1Char('/');
    while (Reader->ReadBoolean()) {
        if (FPictures.size() >= size_t(MaxThemePictures))
            throw EReadError();
        FPictures.push_back(std::make_unique<TBildInfo>(this, Reader));
    }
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

TBilderInfos::TBilderInfos(TTransferStatus* Status)
{
    FLoadResult = LoadCatalogue(Status);
}

TBilderInfos::TBilderInfos(const QByteArray& Inflated)
{
    FLoadResult = ReadCatalogue(Inflated);
}

TCatalogueResult TBilderInfos::LoadCatalogue(TTransferStatus* Status)
{
    FThemes.clear();
    FLoadReason.clear();
    QByteArray Data;
    THTTPClient& Client = GalleryClient();
    try {
        if (!Client.GetInflated(GalleryDownloadPrefix() + CatalogueFileName, Data, MaxCatalogueBytes,
                                MaxCatalogueInflatedBytes, Client.Deadlines.Catalogue, Status))
            return crSuccess;
    } catch (const EHttpTooLarge& E) {
        FLoadReason = E.Message();
        return crReadFailed;
    } catch (const EHttpError&) {
        return crTransferFailed;
    } catch (const Exception&) {
        return crReadFailed;
    }
    return ReadCatalogue(Data);
}

TCatalogueResult TBilderInfos::ReadCatalogue(const QByteArray& Data)
{
    FThemes.clear();
    FLoadReason.clear();
    try {
        QBuffer Buffer;
        Buffer.setData(Data);
        Buffer.open(QIODevice::ReadOnly);
        TReader Reader(Buffer, 2048);
        if (Reader.ReadString() != CatalogueMagic)
            return crWrongMagic;
        if (Reader.ReadInteger() != CatalogueVersion)
            return crWrongVersion;
        size_t Entries = 0;
        while (Reader.ReadBoolean()) {
            FThemes.push_back(std::make_unique<TBilderThema>(&Reader, &FThumbnails));
            Entries += 1 + FThemes.back()->Pictures().size();
            if (Entries > size_t(MaxCatalogueEntries))
                throw EReadError();
        }
    } catch (const EReadError& E) {
        FThemes.clear();
        // The reader's own refusals name themselves; damage is the general
        // read error.
        if (E.Message() != ReadErrorText())
            FLoadReason = E.Message();
        return crReadFailed;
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

TGalleryResult DownloadGalleryPicture(const TBildInfo& Picture, QByteArray& Target, QString* Refusal)
{
    if (Refusal)
        Refusal->clear();
    QByteArray Enciphered;
    {
        TTransferStatus Status(QStringLiteral("Download des Bildes ..."));
        THTTPClient& Client = GalleryClient();
        try {
            if (!Client.GetToStream(GalleryDownloadPrefix() + Picture.GetPictureName() + PictureSuffix, Enciphered,
                                    MaxPictureDownloadBytes, Client.Deadlines.Picture, &Status))
                return grTransferFailed;
        } catch (const EHttpCancelled&) {
            return grCancelled;
        } catch (const Exception&) {
            return grTransferFailed;
        }
    }
    QByteArray Bytes;
    const TGalleryResult Result = UnpackGalleryPicture(Enciphered, Bytes);
    if (Result != grSuccess)
        return Result;
    // Only bytes that the program's decoder takes within its limits become
    // the picture: judged from their head, not by decoding them here and
    // again where they are shown.
    QString Why;
    if (!CheckPicture(Bytes, &Why)) {
        if (Refusal)
            *Refusal = Why.isEmpty() ? TGPImageDecoder::MsgNoPicture() : Why;
        return grReadFailed;
    }
    Target = Bytes;
    return grSuccess;
}

std::unique_ptr<TBilderInfos>& GalleryCatalogue()
{
    static std::unique_ptr<TBilderInfos> Catalogue;
    return Catalogue;
}

} // namespace Gallery
