/*
 * Lists a folder's picture files by extension and turns each into a square tile on demand.
 * ScanFolder sorts the list by path without case, and Find's binary search depends on that order.
 * MakeThumbnail first tries the preview embedded in the file's head and otherwise hands the whole
 * file's bytes to FittedThumbnail; both ways end in FittedTile. A failure is remembered in
 * Unreadable, with a blank tile as the thumbnail.
 */
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"

#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Side = TGraphicsFontCharsInfo::ThumbnailSize;

// The picture fitted and centred into a tile cleared to transparent white.
QImage FittedTile(const QImage& Picture)
{
    if (Picture.isNull())
        return {};
    QImage Tile(Side, Side, QImage::Format_ARGB32);
    Tile.fill(qRgba(255, 255, 255, 0));
    QPainter P(&Tile);
    // Small pictures are enlarged as well: both 400 x 200 and 20 x 10 become 100 x 50, drawn at x
    // 0 and y 25.
    const QSize S = Picture.size().scaled(Side, Side, Qt::KeepAspectRatio);
    P.drawImage(QRect(QPoint((Side - S.width()) / 2, (Side - S.height()) / 2), S), Picture);
    return Tile;
}

} // namespace

QImage FittedThumbnail(const QByteArray& Bytes)
{
    const std::unique_ptr<TGPImage> Small = GPThumbnailFromData(Bytes, Side, Side);
    if (!Small || Small->GetWidth() <= 0 || Small->GetHeight() <= 0)
        return {};
    return FittedTile(Small->GetQImage());
}

bool TGraphicsFontCharsInfo::MakeThumbnail()
{
    // The blank tile of a failed file counts as a thumbnail too, so such a file is not read again.
    if (HasThumbnail() || Unreadable)
        return false;
    QFile File;
    if (TGPImageDecoder::OpenFile(Path, File)) {
        // A camera photo's own preview lies in the file's first bytes: when
        // it will do, the rest of the file is not even read.
        QByteArray Bytes = File.read(TGPImageDecoder::EmbeddedThumbnailHeadBytes);
        const TGPDecodeResult Preview = TGPImageDecoder::DecodeEmbeddedThumbnail(Bytes, QSize(Side, Side));
        if (Preview.Ok()) {
            Thumbnail = FittedTile(Preview.Image);
        } else {
            // The rest read straight behind the head, without a second copy
            // of a photo's many megabytes.
            const qint64 Head = Bytes.size();
            // Size never falls below the bytes already read, so the resize cannot cut off the
            // head. The buffer is then shortened to what really arrived; a failed read returns -1,
            // counts as 0 and leaves the head alone to be decoded.
            const qint64 Size = std::max(File.size(), Head);
            Bytes.resize(qsizetype(Size));
            const qint64 Rest = Size > Head ? File.read(Bytes.data() + Head, Size - Head) : 0;
            Bytes.resize(qsizetype(Head + std::max<qint64>(Rest, 0)));
            Thumbnail = FittedThumbnail(Bytes);
        }
    }
    // A file that could not be opened ends here as well, not just one that could not be decoded.
    if (Thumbnail.isNull()) {
        Unreadable = true;
        Thumbnail = QImage(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32);
        Thumbnail.fill(qRgba(255, 255, 255, 0));
    }
    return true;
}

bool TGraphicsFontCharsInfos::ScanFolder(const QString& Folder)
{
    // This deletes the old entries, so pointers obtained from Item or Find before a scan must not
    // be used after it.
    FFiles.clear();
    static const QStringList Extensions = {QStringLiteral("wmf"), QStringLiteral("emf"), QStringLiteral("png"),
                                           QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                           QStringLiteral("bmp")};
    const QDir Dir(Folder);
    for (const QFileInfo& Info : Dir.entryInfoList(QDir::Files))
        if (Extensions.contains(Info.suffix().toLower()))
            FFiles.push_back(std::make_unique<TGraphicsFontCharsInfo>(Info.absoluteFilePath()));
    std::sort(FFiles.begin(), FFiles.end(), [](const auto& A, const auto& B) {
        return A->Path.compare(B->Path, Qt::CaseInsensitive) < 0;
    });
    return !FFiles.empty();
}

TGraphicsFontCharsInfo* TGraphicsFontCharsInfos::Find(const QString& Path) const
{
    // The comparison has to stay the same as the one ScanFolder sorts with. lower_bound gives the
    // first path not below the key, which may be a different path or the end, hence the second
    // check.
    auto It = std::lower_bound(FFiles.begin(), FFiles.end(), Path, [](const auto& A, const QString& Key) {
        return A->Path.compare(Key, Qt::CaseInsensitive) < 0;
    });
    if (It != FFiles.end() && (*It)->Path.compare(Path, Qt::CaseInsensitive) == 0)
        return It->get();
    return nullptr;
}
