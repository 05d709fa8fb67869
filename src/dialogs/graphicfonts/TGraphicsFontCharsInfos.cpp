#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"

#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPMetafile.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <algorithm>

bool TGraphicsFontCharsInfo::MakeThumbnail()
{
    if (HasThumbnail() || Unreadable)
        return false;
    QImage Tile(ThumbnailSize, ThumbnailSize, QImage::Format_ARGB32);
    Tile.fill(qRgba(255, 255, 255, 0));
    QFile File(Path);
    std::unique_ptr<TGPImage> Small;
    if (File.open(QIODevice::ReadOnly) && File.size() <= qint64(TGPImageDecoder::AllocationLimitMB()) * 1024 * 1024)
        Small = GPThumbnailFromData(File.readAll(), ThumbnailSize, ThumbnailSize);
    if (Small && Small->GetWidth() > 0 && Small->GetHeight() > 0) {
        const QImage& Picture = Small->GetQImage();
        QPainter P(&Tile);
        const QSize S = Picture.size().scaled(ThumbnailSize, ThumbnailSize, Qt::KeepAspectRatio);
        P.drawImage(QRect(QPoint((ThumbnailSize - S.width()) / 2, (ThumbnailSize - S.height()) / 2), S), Picture);
    } else {
        Unreadable = true;
    }
    Thumbnail = Tile;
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
