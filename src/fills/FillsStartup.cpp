#include "fills/FillsStartup.h"

#include "controls/ControlPainters.h"
#include "fills/TGPHatchInfo.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QPainter>

#include "fills/PatternKinds.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TGPTextures.h"
#include "fills/TStrukturen.h"
#include "foundation/runtime/Basics.h"

QString TextureFolderName()
{
    return QStringLiteral("Füllmuster/");
}

QString StructureFolderName()
{
    return QStringLiteral("Strukturen/");
}

namespace {

// The hatch and gradient previews of the style and gradient choosers.
void RegisterControlPainters()
{
    SetHatchPainter([](QPainter* Canvas, const QRect& Rect, int Style, ARGB Fore, ARGB Back) {
        DrawHatchOnCanvas(Canvas, TRect::FromQRect(Rect), Style, Fore, Back);
    });
    SetBlendPainter([](QPainter* Canvas, const QRect& Rect, ARGB Color1, ARGB Color2, int Kind) {
        if (!Canvas)
            return;
        TGPGraphics graphics(Canvas);
        graphics.SetPageUnit(TGPUnit::Pixel);
        DrawBlend(graphics, TGPRectF(float(Rect.left()), float(Rect.top()), float(Rect.width()), float(Rect.height())),
                  Color1, Color2, Kind, false, 0.75f, 0.75f);
    });
}

} // namespace

void InitFills()
{
    RegisterControlPainters();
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

void LoadFillCataloguesOnFirstUse(const QString& TextureFolder, const QString& StructureFolder)
{
    LoadTexturesOnFirstUse(TextureFolder, TiledPictureExtensions());
    LoadStructuresOnFirstUse(StructureFolder, TiledPictureExtensions());
}

void LoadFillCatalogues()
{
    const QString Shared = GetSharedDataFolder();
    LoadFillCatalogues(Shared + TextureFolderName(), Shared + StructureFolderName());
}
