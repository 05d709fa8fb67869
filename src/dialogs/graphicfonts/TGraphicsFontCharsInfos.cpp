#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"

#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>

QImage FittedThumbnail(const QByteArray& Bytes)
{
    constexpr int Side = TGraphicsFontCharsInfo::ThumbnailSize;
    const std::unique_ptr<TGPImage> Small = GPThumbnailFromData(Bytes, Side, Side);
    if (!Small || Small->GetWidth() <= 0 || Small->GetHeight() <= 0)
        return {};
    QImage Tile(Side, Side, QImage::Format_ARGB32);
    Tile.fill(qRgba(255, 255, 255, 0));
    const QImage& Picture = Small->GetQImage();
    QPainter P(&Tile);
    const QSize S = Picture.size().scaled(Side, Side, Qt::KeepAspectRatio);
    P.drawImage(QRect(QPoint((Side - S.width()) / 2, (Side - S.height()) / 2), S), Picture);
    return Tile;
}

bool TGraphicsFontCharsInfo::MakeThumbnail()
{
    if (HasThumbnail() || Unreadable)
        return false;
    QFile File(Path);
    if (File.open(QIODevice::ReadOnly) && File.size() <= qint64(TGPImageDecoder::AllocationLimitMB()) * 1024 * 1024)
        Thumbnail = FittedThumbnail(File.readAll());
    if (Thumbnail.isNull()) {
        Unreadable = true;
        Thumbnail = QImage(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32);
        Thumbnail.fill(qRgba(255, 255, 255, 0));
    }
    return true;
}

bool TGraphicsFontCharsInfos::ScanFolder(const QString& Folder)
{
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
    auto It = std::lower_bound(FFiles.begin(), FFiles.end(), Path, [](const auto& A, const QString& Key) {
        return A->Path.compare(Key, Qt::CaseInsensitive) < 0;
    });
    if (It != FFiles.end() && (*It)->Path.compare(Path, Qt::CaseInsensitive) == 0)
        return It->get();
    return nullptr;
}
