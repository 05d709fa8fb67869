// What textures and structures have in common: the bytes of a picture file,
// their checksum (the identity together with the byte count), a tiled
// texture brush made from them, the used mark of document writing and the
// decoded picture for previews.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TReader;
class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPImage;

// Largest picture file a catalogue takes from a folder or a document.
inline constexpr qint64 MaxTiledPictureBytes = 64 * 1024 * 1024;

class TTiledPicture
{
public:
    TTiledPicture();
    virtual ~TTiledPicture();
    TTiledPicture(const TTiledPicture&) = delete;
    TTiledPicture& operator=(const TTiledPicture&) = delete;

    qint32 Checksum = 0;
    QByteArray Data;
    bool Used = false;
    // The display name the catalogue sorts by.
    virtual QString SortName() const = 0;

    qint64 Size() const { return Data.size(); }
    // Decodes Data and makes the tiled brush; false (and no brush) when the
    // bytes are no picture.
    bool MakeBrush();
    // The brush (a texture brush, or the solid grey of the missing texture);
    // nullptr when the picture could not be decoded.
    const TGPBrush* Brush() const { return FBrush.get(); }
    void SetBrush(std::unique_ptr<TGPBrush> Brush);
    // The decoded picture, made on first request and kept; nullptr when Data
    // is no picture.
    const TGPImage* GetImage() const;
    // The picture stretched into Rect.
    void DrawImage(TGPGraphics& Graphics, const TGPRectF& Rect) const;
    // Tiles the brush over the area from the world origin; Turned turns the
    // tiles by 90 degrees.
    void FillRect(TGPGraphics& Graphics, const TGPRectF& Rect, bool Turned) const;
    void FillPath(TGPGraphics& Graphics, const TGPGraphicsPath& Path, bool Turned) const;

    // Reads the bytes of a file (at most MaxTiledPictureBytes) into Data and
    // computes the checksum; false when the file cannot be read.
    bool LoadData(const QString& Path);
    // Reads an Integer byte count and that many raw bytes into Data. A count
    // of 0 or less means no data; a count beyond the bytes left or beyond
    // MaxTiledPictureBytes raises EReadError.
    void ReadRawData(TReader& Reader);

private:
    std::unique_ptr<TGPBrush> FBrush;
    mutable std::unique_ptr<TGPImage> FImage;
    mutable bool FImageTried = false;
};
