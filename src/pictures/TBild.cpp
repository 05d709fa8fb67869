/*
 * Lets a picture come from somewhere other than a file: QuellArt, AufnNr and BildNr name a picture
 * that a registered loader function fetches. RefreshBild leaves file pictures to the base class
 * and gets the others through LoadDataSourcePicture, handing the image to LoadGPBitmap. The loader
 * is one shared function, so it must be registered before such a picture can be refreshed.
 */
#include "pictures/TBild.h"

#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"

namespace {
TDataSourcePictureLoader& Loader()
{
    static TDataSourcePictureLoader loader;
    return loader;
}
} // namespace

void SetDataSourcePictureLoader(TDataSourcePictureLoader loader)
{
    Loader() = std::move(loader);
}

std::optional<QImage> LoadDataSourcePicture(int quellArt, int aufnNr, int bildNr)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!Loader())
        return std::nullopt;
    return Loader()(quellArt, aufnNr, bildNr);
}

int TBild::RefreshBild(bool dataSourceMode)
{
    if (QuellArt == qaDatei)
        return dataSourceMode ? 1 : RefreshFromFile();
    const std::optional<QImage> picture = LoadDataSourcePicture(QuellArt, AufnNr, BildNr);
    if (!picture || picture->isNull())
        return 0;
    LoadGPBitmap(*picture);
    return 1;
}

void TBild::ReadFrom(TReader& reader, int contentVersion, bool withEffects)
{
    // From version 26 the base record holds QuellArt again, and that later value stays.
    QuellArt = quint8(reader.ReadInteger());
    AufnNr = reader.ReadInteger();
    BildNr = reader.ReadInteger();
    TBildBasis::ReadFrom(reader, contentVersion, withEffects);
    if (LoadedFormatVersion < 3) {
        UpdateDisplayBitmap(false);
        if (Bitmap)
            Ausschnitt = {0, 0, Bitmap->width(), Bitmap->height()};
    }
}

void TBild::WriteTo(TWriter& writer, bool withEffects) const
{
    writer.WriteInteger(QuellArt);
    writer.WriteInteger(AufnNr);
    writer.WriteInteger(BildNr);
    TBildBasis::WriteTo(writer, withEffects);
}

void TBild::Assign(const TBildBasis& source)
{
    TBildBasis::Assign(source);
    QuellArt = source.QuellArt;
    // A source that is no TBild has no numbers, so the old ones stay.
    if (const auto* bild = dynamic_cast<const TBild*>(&source)) {
        AufnNr = bild->AufnNr;
        BildNr = bild->BildNr;
    }
}

void TBild::Clear()
{
    TBildBasis::Clear();
    QuellArt = 0;
    AufnNr = 0;
    BildNr = 0;
}

QString TBild::GetBildName() const
{
    if (QuellArt == qaDatei)
        return DateiName;
    return QStringLiteral("%1 / %2").arg(AufnNr).arg(BildNr);
}

TBildInfo::TBildInfo()
{
    Clear();
}
