#include "fills/TTiledPicture.h"

#include "fills/FillSupport.h"
#include "foundation/Basics.h"
#include "foundation/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QFile>

namespace {

// Through the program's one decoder, so that textures obey its limits.
QImage DecodeTile(const QByteArray& Data)
{
    QImage Image = DecodePicture(Data);
    if (Image.isNull())
        return Image;
    return Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TTiledPicture::TTiledPicture() = default;
TTiledPicture::~TTiledPicture() = default;

bool TTiledPicture::MakeBrush()
{
    FBrush.reset();
    const QImage Image = DecodeTile(Data);
    if (Image.isNull())
        return false;
    FBrush = std::make_unique<TGPTextureBrush>(Image, TGPWrapMode::Tile);
    return true;
}

void TTiledPicture::SetBrush(std::unique_ptr<TGPBrush> Brush)
{
    FBrush = std::move(Brush);
}

const TGPImage* TTiledPicture::GetImage() const
{
    if (!FImageTried) {
        FImageTried = true;
        const QImage Image = DecodeTile(Data);
        if (!Image.isNull())
            FImage = std::make_unique<TGPImage>(Image);
    }
    return FImage.get();
}

void TTiledPicture::DrawImage(TGPGraphics& G, const TGPRectF& Rect) const
{
    if (const TGPImage* Image = GetImage())
        G.DrawImage(*Image, Rect);
}

void TTiledPicture::FillRect(TGPGraphics& G, const TGPRectF& Rect, bool Turned) const
{
    TGPGraphicsPath Path;
    Path.AddRectangle(Rect);
    FillPath(G, Path, Turned);
}

void TTiledPicture::FillPath(TGPGraphics& G, const TGPGraphicsPath& Path, bool Turned) const
{
    if (!FBrush)
        return;
    auto* Texture = dynamic_cast<TGPTextureBrush*>(FBrush.get());
    if (!Turned || !Texture) {
        G.FillPath(*FBrush, Path);
        return;
    }
    const TGPMatrix Before = Texture->GetTransform();
    Texture->RotateTransform(90, TGPMatrixOrder::Prepend);
    try {
        G.FillPath(*Texture, Path);
    } catch (...) {
        Texture->SetTransform(Before);
        throw;
    }
    Texture->SetTransform(Before);
}

bool TTiledPicture::LoadData(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly) || File.size() > MaxTiledPictureBytes)
        return false;
    const QByteArray Bytes = File.readAll();
    if (File.error() != QFileDevice::NoError)
        return false;
    Data = Bytes;
    Checksum = qint32(StreamChecksum(Data));
    FImage.reset();
    FImageTried = false;
    return true;
}

void TTiledPicture::ReadRawData(TReader& Reader)
{
    const qint32 Count = Reader.ReadInteger();
    FImage.reset();
    FImageTried = false;
    if (Count <= 0) {
        Data.clear();
        return;
    }
    if (Count > MaxTiledPictureBytes || Count > Reader.Remaining())
        throw EReadError();
    Data = Reader.ReadBytes(Count);
}
