/*
 * Keeps pictures as encoded bytes and decodes them on demand, as a texture brush for fills or as
 * an image. Brush and GetImage both end in Touch, which stamps the picture, lists it and drops the
 * decoded forms of the longest unused others while the total exceeds TiledPictureBudget. The list
 * and the use counter are shared by all pictures. After new bytes MakeBrush has to run, because it
 * decides whether decoding is tried at all.
 */
#include "fills/TTiledPicture.h"

#include "fills/FillSupport.h"
#include "foundation/runtime/Basics.h"
#include "foundation/stream/TypedStream.h"
#include "pictures/PictureFormats.h"
#include "platform/gdiplus/TGPImageDecoder.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPTextureBrush.h"


#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Through the program's one decoder, so that textures obey its limits; a
// picture beyond MaxTileSide is reduced. Scale gets the factors that stretch
// the result back to the picture's own size.
QImage DecodeTile(const QByteArray& Data, QSizeF& Scale)
{
    Scale = QSizeF(1, 1);
    QImage Image = DecodePicture(Data);
    if (Image.isNull())
        return Image;
    const int W = Image.width(), H = Image.height();
    if (W > MaxTileSide || H > MaxTileSide) {
        const double F = std::min(double(MaxTileSide) / W, double(MaxTileSide) / H);
        // Rounding makes the two factors differ, so Scale is taken per axis: were the limit 1000,
        // a 4000 by 3 picture would become 1000 by 1 with Scale 4 and 3. The lower bound of 1
        // keeps a very thin picture from losing a side.
        const int NW = std::max(1, int(std::lround(W * F))), NH = std::max(1, int(std::lround(H * F)));
        Image = Image.scaled(NW, NH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Scale = QSizeF(double(W) / NW, double(H) / NH);
    }
    return Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The tiles that hold decoded pictures now. Never freed: the catalogues'
// tiles leave it when the catalogues end, after the program's other statics.
std::vector<const TTiledPicture*>& Decoded()
{
    static auto* List = new std::vector<const TTiledPicture*>;
    return *List;
}

// Counts uses, not time: a lower stamp means longer unused.
quint64& Clock()
{
    static quint64 Value = 0;
    return Value;
}

} // namespace

TTiledPicture::TTiledPicture() = default;

TTiledPicture::~TTiledPicture()
{
    // The list holds plain pointers, so a picture must leave it before it dies.
    Forget();
}

bool TTiledPicture::ChecksumMatches() const
{
    return qint32(StreamChecksum(Data)) == Checksum;
}

bool TTiledPicture::MakeBrush()
{
    Forget();
    FIsPicture = TGPImageDecoder::Check(Data).Ok();
    return FIsPicture;
}

// A fixed brush takes precedence over the bytes and does not count towards the budget; passing
// null returns to the brush decoded from Data.
void TTiledPicture::SetBrush(std::unique_ptr<TGPBrush> Brush)
{
    Forget();
    FFixed = std::move(Brush);
    FFixedBrush = FFixed != nullptr;
}

void TTiledPicture::Forget() const
{
    FBrush.reset();
    FImage.reset();
    auto& List = Decoded();
    List.erase(std::remove(List.begin(), List.end(), this), List.end());
}

namespace {

qint64 BytesOf(const TGPBrush* Brush, const TGPImage* Image)
{
    qint64 Bytes = 0;
    if (const auto* Texture = dynamic_cast<const TGPTextureBrush*>(Brush))
        Bytes += Texture->GetImage().sizeInBytes();
    if (Image)
        Bytes += Image->GetQImage().sizeInBytes();
    return Bytes;
}

} // namespace

qint64 TTiledPicture::DecodedBytes()
{
    qint64 Bytes = 0;
    for (const TTiledPicture* P : Decoded())
        Bytes += BytesOf(P->FBrush.get(), P->FImage.get());
    return Bytes;
}

void TTiledPicture::Touch() const
{
    FLastUse = ++Clock();
    auto& List = Decoded();
    if (std::find(List.begin(), List.end(), this) == List.end())
        List.push_back(this);
    qint64 Held = DecodedBytes();
    // With a budget of 100, A holding 60 (stamp 1), B 30 (stamp 2) and this one 40, the total of
    // 130 drops A and stops at 70. This picture is passed over since its caller is about to use
    // it, so it may exceed the budget alone.
    while (Held > TiledPictureBudget) {
        const TTiledPicture* Oldest = nullptr;
        for (const TTiledPicture* P : List)
            if (P != this && (!Oldest || P->FLastUse < Oldest->FLastUse))
                Oldest = P;
        if (!Oldest)
            return;
        // Subtract first: after Forget the size would come out as 0.
        Held -= BytesOf(Oldest->FBrush.get(), Oldest->FImage.get());
        Oldest->Forget();
    }
}

// The pointer to a decoded brush holds only until this picture is forgotten, which drawing another
// picture can cause.
const TGPBrush* TTiledPicture::Brush() const
{
    if (FFixedBrush)
        return FFixed.get();
    if (!FBrush && FIsPicture) {
        QSizeF Scale;
        const QImage Image = DecodeTile(Data, Scale);
        if (Image.isNull()) {
            // Remembers the failure, so that later draws do not decode the same bytes again.
            FIsPicture = false;
            return nullptr;
        }
        auto Texture = std::make_unique<TGPTextureBrush>(Image, TGPWrapMode::Tile);
        if (Scale != QSizeF(1, 1))
            Texture->ScaleTransform(float(Scale.width()), float(Scale.height()));
        FBrush = std::move(Texture);
    }
    if (FBrush)
        Touch();
    return FBrush.get();
}

const TGPImage* TTiledPicture::GetImage() const
{
    if (!FImage && FIsPicture) {
        QSizeF Scale;
        const QImage Image = DecodeTile(Data, Scale);
        if (Image.isNull()) {
            FIsPicture = false;
            return nullptr;
        }
        // Scale is not applied here; DrawImage stretches a reduced image to its rectangle anyway.
        FImage = std::make_unique<TGPImage>(Image);
    }
    if (FImage)
        Touch();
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
    const TGPBrush* Current = Brush();
    if (!Current)
        return;
    // Taken from FBrush, which is empty while a fixed brush is set, so fixed brushes are never
    // turned.
    auto* Texture = dynamic_cast<TGPTextureBrush*>(FBrush.get());
    if (!Turned || !Texture) {
        G.FillPath(*Current, Path);
        return;
    }
    // The brush is kept for later fills, so its matrix is put back even when drawing throws;
    // otherwise a second turned fill would stand at 180 degrees.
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
    // A regular file only, never a pipe or device named like a picture.
    QByteArray Bytes;
    if (!TGPImageDecoder::ReadFileBytes(Path, Bytes) || Bytes.size() > MaxTiledPictureBytes)
        return false;
    Forget();
    Data = Bytes;
    Checksum = qint32(StreamChecksum(Data));
    return true;
}

void TTiledPicture::ReadRawData(TReader& Reader)
{
    const qint32 Count = Reader.ReadInteger();
    Forget();
    if (Count <= 0) {
        Data.clear();
        return;
    }
    // The count comes from the stream, so it is checked against the limit and the bytes left
    // before anything is read.
    if (Count > MaxTiledPictureBytes || Count > Reader.Remaining())
        throw EReadError();
    Data = Reader.ReadBytes(Count);
}
