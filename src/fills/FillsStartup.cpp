#include "fills/FillsStartup.h"

#include "fills/PatternKinds.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/Basics.h"

QString TextureFolderName()
{
    return QStringLiteral("Füllmuster/");
}

QString StructureFolderName()
{
    return QStringLiteral("Strukturen/");
}

void InitFills()
{
    NoFill();
    NoTexture();
    NoStructure();
    Textures();
    Strukturen();
    RegisterVignettePainter();
    RegisterStandardPatternKinds();
}

void LoadFillCatalogues(const QString& TextureFolder, const QString& StructureFolder)
{
    LoadTextures(TextureFolder, TiledPictureExtensions());
    Strukturen().LoadFolder(StructureFolder, TiledPictureExtensions());
}

void LoadFillCatalogues()
{
    const QString Shared = GetSharedDataFolder();
    LoadFillCatalogues(Shared + TextureFolderName(), Shared + StructureFolderName());
}
