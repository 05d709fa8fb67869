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
// Longest side of a decoded tile: larger pictures are decoded at a reduced
// size and stretched back to their own size by the brush, so a tile holds at
// most 16 MB.
inline constexpr int MaxTileSide = 2048;
// Bytes the decoded tiles and preview pictures of all catalogues may hold
// together; beyond it those used longest ago are given up (decoded again on
// demand).
inline constexpr qint64 TiledPictureBudget = 64 * 1024 * 1024;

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
    // True when the stored checksum is that of Data.
    bool ChecksumMatches() const;
    // Forgets the decoded tile and looks at Data's header: true when it is a
    // picture within the decoder's limits. The tile itself is decoded when
    // first needed.
    bool MakeBrush();
    // Whether Data is a picture (as the last MakeBrush found), or a brush
    // was set.
    bool IsPicture() const { return FIsPicture || FFixedBrush; }
    // The brush (a texture brush, or the solid grey of the missing texture),
    // decoded on first use; nullptr when Data is no picture. Valid until
    // another tile is decoded.
    const TGPBrush* Brush() const;
    // A brush that is never given up (the missing texture's grey).
    void SetBrush(std::unique_ptr<TGPBrush> Brush);
    // The decoded picture (at most MaxTileSide on a side), made on first
    // request; nullptr when Data is no picture. Valid until another tile is
    // decoded.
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

    // Bytes the decoded tiles of all catalogues hold now.
    static qint64 DecodedBytes();

private:
    // Gives up what was decoded from Data.
    void Forget() const;
    // Notes a use; gives up other tiles beyond the budget.
    void Touch() const;

    std::unique_ptr<TGPBrush> FFixed;
    bool FFixedBrush = false;
    mutable bool FIsPicture = false;
    mutable std::unique_ptr<TGPBrush> FBrush;
    mutable std::unique_ptr<TGPImage> FImage;
    mutable quint64 FLastUse = 0;
};
