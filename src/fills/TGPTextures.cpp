#include "fills/TGPTextures.h"

#include "platform/gdiplus/TGPBrush.h"

#include <QFileInfo>

int CompareTiledPictureNames(const QString& A, const QString& B)
{
    static const QCollator Collator = [] {
        // The program's texts are German, whatever the system's locale.
        QCollator C(QLocale(QLocale::German, QLocale::Germany));
        C.setCaseSensitivity(Qt::CaseInsensitive);
        return C;
    }();
    const int R = Collator.compare(A, B);
    if (R != 0)
        return R;
    // Names the collation takes as equal but that differ apart from case.
    return QString::compare(A, B, Qt::CaseInsensitive);
}

std::unique_ptr<TGPTexture> TGPTexture::CreateFromFile(const QString& Path)
{
    auto T = std::make_unique<TGPTexture>();
    if (!T->LoadData(Path))
        return nullptr;
    const QFileInfo Info(Path);
    T->FileName = Info.fileName();
    const qsizetype Dot = T->FileName.lastIndexOf(QLatin1Char('.'));
    T->Name = Dot >= 0 ? T->FileName.left(Dot) : T->FileName;
    T->MakeBrush();
    return T;
}

std::unique_ptr<TGPTexture> TGPTexture::CreateFromReader(TReader& Reader)
{
    auto T = std::make_unique<TGPTexture>();
    T->Checksum = Reader.ReadInteger();
    T->Name = Reader.ReadString();
    T->FileName = Reader.ReadString();
    T->ReadRawData(Reader);
    T->MakeBrush();
    return T;
}

void TGPTexture::WriteRecord(TWriter& Writer) const
{
    Writer.WriteInteger(Checksum);
    Writer.WriteString(Name);
    Writer.WriteString(FileName);
    Writer.WriteInteger(qint32(Data.size()));
    Writer.Write(Data);
}

void TGPTexture::WriteRef(TWriter& Writer) const
{
    Writer.WriteInt64(qint64(quint32(Checksum)));
    Writer.WriteInt64(Size());
}

void TGPTexture::FillRect(const TGPTexture* Texture, TGPGraphics& G, const TGPRectF& Rect, bool Turned)
{
    if (Texture)
        Texture->TTiledPicture::FillRect(G, Rect, Turned);
}

void TGPTexture::FillPath(const TGPTexture* Texture, TGPGraphics& G, const TGPGraphicsPath& Path, bool Turned)
{
    if (Texture)
        Texture->TTiledPicture::FillPath(G, Path, Turned);
}

void TGPTextures::FillStrings(TStringObjects& Strings) const
{
    Strings.clear();
    for (TGPTexture* T : ByName)
        Strings.append(TStringObject{T->Name, T});
}

TGPTexture* TGPTextures::FindByName(const QString& Name) const
{
    for (TGPTexture* T : ByName)
        if (QString::compare(T->Name, Name, Qt::CaseInsensitive) == 0)
            return T;
    return NoTexture();
}

TGPTexture* TGPTextures::FindById(qint32 Checksum, qint64 Size) const
{
    TGPTexture* T = FindIdentity(Checksum, Size);
    return T ? T : NoTexture();
}

TGPTexture* TGPTextures::ReadRef(TReader& Reader, TMissingTextureRef& Missing) const
{
    const qint64 Checksum = Reader.ReadInt64();
    const qint64 Size = Reader.ReadInt64();
    TGPTexture* T = FindById(qint32(quint32(quint64(Checksum))), Size);
    Missing = T == NoTexture() ? TMissingTextureRef{Checksum, Size, true} : TMissingTextureRef{};
    return T;
}

void WriteTextureRef(TWriter& Writer, const TGPTexture* Texture, const TMissingTextureRef& Missing)
{
    if ((Texture == nullptr || Texture == NoTexture()) && Missing.Kept) {
        Writer.WriteInt64(Missing.Checksum);
        Writer.WriteInt64(Missing.Size);
        return;
    }
    (Texture != nullptr ? Texture : NoTexture())->WriteRef(Writer);
}

TGPTexture* TGPTextures::AddFile(const QString& Path)
{
    auto T = TGPTexture::CreateFromFile(Path);
    if (!T)
        return nullptr;
    return Add(std::move(T));
}

namespace {

TGPTextures& TextureCatalogue()
{
    static TGPTextures Catalogue;
    return Catalogue;
}

} // namespace

TGPTextures& Textures()
{
    TGPTextures& Catalogue = TextureCatalogue();
    Catalogue.LoadPending();
    return Catalogue;
}

TGPTexture* NoTexture()
{
    static TGPTexture* const None = [] {
        // Never freed: holders compare against it.
        auto* T = new TGPTexture;
        T->Name = QStringLiteral("(Keine Textur)");
        T->SetBrush(std::make_unique<TGPSolidBrush>(0xFF808080));
        return T;
    }();
    return None;
}

QStringList TiledPictureExtensions()
{
    return {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif")};
}

void LoadTextures(const QString& Folder, const QStringList& Extensions)
{
    TextureCatalogue().LoadFolder(Folder, Extensions);
}

void LoadTexturesOnFirstUse(const QString& Folder, const QStringList& Extensions)
{
    TextureCatalogue().LoadFolderOnFirstUse(Folder, Extensions);
}

const TGPImage* TextureImageByName(const QString& Name)
{
    const TGPTexture* T = Textures().FindByName(Name);
    return T == NoTexture() ? nullptr : T->GetImage();
}

void WriteTextureSection(TWriter& Writer)
{
    Textures().WriteTo(Writer);
}

void ReadTextureSection(TReader& Reader)
{
    Textures().ReadFrom(Reader);
}

void CommitTextureSection()
{
    Textures().Commit();
}

void DiscardTextureSection()
{
    Textures().Discard();
}
