// Textures: picture files of the texture folder ("Füllmuster") tiled over
// areas, held in the program-wide catalogue Textures(). Fills keep a
// reference (checksum and byte count) and find the picture here; a
// reference to a picture the catalogue lacks gives NoTexture(), which paints
// grey.
#pragma once
#include "fills/TMissingTextureRef.h"
#include "fills/TPictureCatalogue.h"
#include "foundation/runtime/TList.h"

class TGPTexture : public TTiledPicture
{
public:
    TGPTexture() = default;
    // Name and file name from the path, the bytes, checksum and brush;
    // nullptr when the file cannot be read.
    static std::unique_ptr<TGPTexture> CreateFromFile(const QString& Path);
    // A texture record of a document section: Integer checksum, String name,
    // String file name, Integer byte count, the raw bytes.
    static std::unique_ptr<TGPTexture> CreateFromReader(TReader& Reader);

    QString SortName() const override { return Name; }
    // Writes the record of a document section (the catalogue writes only
    // used textures).
    void WriteRecord(TWriter& Writer) const;
    // Int64 checksum (taken unsigned), Int64 byte count.
    void WriteRef(TWriter& Writer) const;

    // Fills with the texture; nothing happens for no texture at all.
    static void FillRect(const TGPTexture* Texture, TGPGraphics& Graphics, const TGPRectF& Rect, bool Turned);
    static void FillPath(const TGPTexture* Texture, TGPGraphics& Graphics, const TGPGraphicsPath& Path, bool Turned);

    // File name without its extension, shown in lists.
    QString Name;
    // File name with extension.
    QString FileName;
};

class TGPTextures : public TPictureCatalogue<TGPTexture>
{
public:
    // Every texture in name order, its name as text.
    void FillStrings(TStringObjects& Strings) const;
    // By name without regard to case, else NoTexture().
    TGPTexture* FindByName(const QString& Name) const;
    // By identity, else NoTexture().
    TGPTexture* FindById(qint32 Checksum, qint64 Size) const;
    TGPTexture* FindEqual(const TGPTexture& Texture) const { return FindById(Texture.Checksum, Texture.Size()); }
    // Int64 checksum (its low 32 bits), Int64 byte count; FindById. For a
    // texture the catalogue lacks, Missing keeps the values as stored.
    TGPTexture* ReadRef(TReader& Reader, TMissingTextureRef& Missing) const;
    TGPTexture* AddFile(const QString& Path);
};

// The kept reference while Texture is NoTexture() (or nullptr), else
// Texture's own.
void WriteTextureRef(TWriter& Writer, const TGPTexture* Texture, const TMissingTextureRef& Missing);

// The program-wide texture catalogue and the missing texture: "(Keine
// Textur)" with a solid grey brush. Both live to the end of the program.
TGPTextures& Textures();
TGPTexture* NoTexture();

// The extensions of texture and structure files, in loading order.
QStringList TiledPictureExtensions();
void LoadTextures(const QString& Folder, const QStringList& Extensions);
// The same at the first use of Textures().
void LoadTexturesOnFirstUse(const QString& Folder, const QStringList& Extensions);
// The picture of the texture of that name; nullptr for an unknown name.
const TGPImage* TextureImageByName(const QString& Name);

// The texture section of layout documents (see TDocumentSection): written
// from the used textures, read into staging, then committed or discarded.
void WriteTextureSection(TWriter& Writer);
void ReadTextureSection(TReader& Reader);
void CommitTextureSection();
void DiscardTextureSection();
