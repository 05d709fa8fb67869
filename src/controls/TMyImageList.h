// Image list of GDI+ pictures with full alpha. Pictures are drawn scaled to
// the list's size; a disabled picture is drawn greyed through the colour
// matrix of the drawing surface. Lists are stored with their forms as the
// property "Images": a list of binary blocks, each a PNG picture.
#pragma once

#include "platform/gdiplus/TGPImage.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class TReader;
class TWriter;

class TMyImageList : public QObject
{
    Q_OBJECT

public:
    explicit TMyImageList(QObject* Parent = nullptr, int Size = 22);
    ~TMyImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int Width, int Height);
    int Count() const { return int(FPictures.size()); }
    // The picture at Index (null outside the list).
    const TGPBitmap* Picture(int Index) const;

    // Stores a copy of Bitmap at the end; returns its index.
    int AddPicture(const TGPBitmap& Bitmap);
    int AddPicture(const QImage& Image);
    // Decodes a picture file or a Qt resource (":/...") and adds it; -1 when
    // it cannot be decoded.
    int AddPictureFromResource(const QString& Name);
    void ClearPictures();
    // Takes size and pictures of another list.
    void Assign(const TMyImageList& Source);
    // Same picture count and byte-identical encodings picture by picture.
    bool SamePictures(const TMyImageList& Other) const;

    // Draws picture Index into (X, Y, Width, Height): scaled with its alpha,
    // or greyed when not Enabled. Nothing for an index outside the list.
    void Draw(QPainter& Painter, int X, int Y, int Index, bool Enabled = true) const;

    // The "Images" property: the list-begin marker, one binary block of PNG
    // bytes per picture, the list-end marker. Reading fails with EReadError
    // on an item that is no binary block or no picture.
    void WriteImages(TWriter& Writer) const;
    void ReadImages(TReader& Reader);

signals:
    // The pictures or the size changed; buttons that use the list repaint.
    void Changed();

private:
    int FWidth;
    int FHeight;
    std::vector<std::unique_ptr<TGPBitmap>> FPictures;
};

// Adds the pictures BaseName + "00" .. BaseName + LastIndex (at least two
// digits) from Folder (a folder or a Qt resource prefix ending in "/" ) with
// the extension ".png".
void LoadImageListResources(TMyImageList& List, const QString& Folder, const QString& BaseName, int LastIndex);
