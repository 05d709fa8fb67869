/*
 * Keeps an ordered list of bitmaps that are drawn at one common size, whatever their own sizes
 * are. Pictures from images and resource files all go through the bitmap overload of AddPicture,
 * while Assign and ReadImages replace the whole list. Each of these changes emits Changed, so
 * views can follow the list.
 */
#include "controls/TMyImageList.h"

#include "foundation/runtime/Basics.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

TMyImageList::TMyImageList(QObject* Parent, int Size) : QObject(Parent), FWidth(Size), FHeight(Size) {}

TMyImageList::~TMyImageList() = default;

void TMyImageList::SetSize(int Width, int Height)
{
    // Setting the same size again emits nothing. The stored pictures are not rescaled, as the size
    // only counts in Draw.
    if (Width == FWidth && Height == FHeight)
        return;
    FWidth = Width;
    FHeight = Height;
    emit Changed();
}

// The list keeps ownership. The pointer survives later additions, but not ClearPictures, Assign or
// ReadImages, which destroy the bitmaps. An index out of range gives nullptr.
const TGPBitmap* TMyImageList::Picture(int Index) const
{
    return Index >= 0 && Index < Count() ? FPictures[size_t(Index)].get() : nullptr;
}

int TMyImageList::AddPicture(const TGPBitmap& Bitmap)
{
    FPictures.push_back(std::make_unique<TGPBitmap>(Bitmap.GetQImage()));
    emit Changed();
    return Count() - 1;
}

int TMyImageList::AddPicture(const QImage& Image)
{
    return AddPicture(TGPBitmap(Image.convertToFormat(QImage::Format_ARGB32)));
}

// Gives the new index, or -1 with the list unchanged when the file can't be opened or decoded.
int TMyImageList::AddPictureFromResource(const QString& Name)
{
    QFile File(Name);
    if (!File.open(QIODevice::ReadOnly))
        return -1;
    std::unique_ptr<TGPBitmap> Bitmap = TGPBitmap::FromData(File.readAll());
    if (!Bitmap || Bitmap->GetQImage().isNull())
        return -1;
    return AddPicture(*Bitmap);
}

void TMyImageList::ClearPictures()
{
    FPictures.clear();
    emit Changed();
}

void TMyImageList::Assign(const TMyImageList& Source)
{
    // Without this check, clearing FPictures below would destroy the very pictures to be copied.
    if (&Source == this)
        return;
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
    FPictures.clear();
    for (const auto& P : Source.FPictures)
        FPictures.push_back(std::make_unique<TGPBitmap>(P->GetQImage()));
    emit Changed();
}

namespace {

QByteArray Encoded(const TGPImage& Image)
{
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    SaveGPImageToStream(Image, Buffer);
    return Buffer.data();
}

} // namespace

// Compares the encoded bytes picture by picture, in order; the drawing size of the lists is not
// compared.
bool TMyImageList::SamePictures(const TMyImageList& Other) const
{
    if (Count() != Other.Count())
        return false;
    for (int I = 0; I < Count(); ++I)
        if (Encoded(*FPictures[size_t(I)]) != Encoded(*Other.FPictures[size_t(I)]))
            return false;
    return true;
}

void TMyImageList::Draw(QPainter& Painter, int X, int Y, int Index, bool Enabled) const
{
    const TGPBitmap* Bitmap = Picture(Index);
    if (!Bitmap)
        return;
    TMyGraphics Graphics(&Painter, false, true);
    const QImage& Image = Bitmap->GetQImage();
    const TGPRectF Dest{float(X), float(Y), float(FWidth), float(FHeight)};
    // The whole picture is stretched to the list's size: in a 16 by 16 list, a 32 by 32 picture is
    // drawn at half its size.
    const TGPRectF Source(0, 0, float(Image.width()), float(Image.height()));
    Graphics.DrawImage(*Bitmap, Dest, Source, Enabled ? nullptr : &SharedGreyAttributes());
}

void TMyImageList::WriteImages(TWriter& Writer) const
{
    Writer.WriteListBegin();
    for (const auto& P : FPictures)
        WriteGPImage(Writer, *P);
    Writer.WriteListEnd();
}

void TMyImageList::ReadImages(TReader& Reader)
{
    Reader.ReadListBegin();
    // Pictures are collected here first, so an exception while reading leaves the old list in
    // place and emits no Changed.
    std::vector<std::unique_ptr<TGPBitmap>> Pictures;
    while (!Reader.EndOfList()) {
        std::unique_ptr<TGPBitmap> Bitmap = ReadGPBitmap(Reader);
        if (!Bitmap || Bitmap->GetQImage().isNull())
            throw EReadError();
        Pictures.push_back(std::make_unique<TGPBitmap>(Bitmap->GetQImage().convertToFormat(QImage::Format_ARGB32)));
    }
    Reader.ReadListEnd();
    FPictures = std::move(Pictures);
    emit Changed();
}

void LoadImageListResources(TMyImageList& List, const QString& Folder, const QString& BaseName, int LastIndex)
{
    // LastIndex is included: 3 tries four files, numbered 0 to 3.
    for (int I = 0; I <= LastIndex; ++I)
        List.AddPictureFromResource(Folder + BaseName + IntToStrZeroPad(I, 2) + QStringLiteral(".png"));
}
