// The picture files of a folder offered for assignment to the characters
// of a graphic font, each with its 100 x 100 thumbnail, made on demand: the
// file is decoded at the thumbnail's size within the decoder's allocation
// limit, never whole.
#pragma once
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QByteArray;

// The picture in Bytes decoded at the thumbnail's size within the decoder's
// allocation limit, fitted and centred into a 100 x 100 picture of
// transparent white; a null picture when the bytes are no picture.
QImage FittedThumbnail(const QByteArray& Bytes);

class TGraphicsFontCharsInfo
{
public:
    explicit TGraphicsFontCharsInfo(const QString& Path) : Path(Path) {}

    // Makes the thumbnail when there is none yet; true when it was made now.
    bool MakeThumbnail();
    bool HasThumbnail() const { return !Thumbnail.isNull(); }

    static constexpr int ThumbnailSize = 100;
    QString Path;
    // Straight ARGB, the picture fitted and centred on transparent white.
    QImage Thumbnail;
    // Made, but the file is no picture the program reads.
    bool Unreadable = false;
};

class TGraphicsFontCharsInfos
{
public:
    // The picture files (".wmf.emf.png.jpg.jpeg.gif.bmp", any case) of the
    // folder, sorted by path without case; true when there are any.
    bool ScanFolder(const QString& Folder);
    TGraphicsFontCharsInfo* Find(const QString& Path) const;
    int Count() const { return int(FFiles.size()); }
    TGraphicsFontCharsInfo* Item(int Index) const { return FFiles[size_t(Index)].get(); }
    void Clear() { FFiles.clear(); }

private:
    std::vector<std::unique_ptr<TGraphicsFontCharsInfo>> FFiles;
};
