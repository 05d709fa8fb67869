// Start-up of the fill model: the shared "nothing" instances, the gradient
// painter of the picture objects' vignettes, and the texture and structure
// catalogues loaded from their folders (at once or at first use).
#pragma once
#include <QString>

// Folder names of the catalogues below the shared data folder.
QString TextureFolderName();   // "Füllmuster/"
QString StructureFolderName(); // "Strukturen/"

// Creates NoFill, NoTexture and NoStructure and hands the gradient painter
// to the picture objects. Safe to call more than once.
void InitFills();
// Loads Textures() from TextureFolder and Strukturen() from StructureFolder
// (each ending in "/") with the extensions "bmp", "jpg", "png", "gif".
void LoadFillCatalogues(const QString& TextureFolder, const QString& StructureFolder);
// The same, done when each catalogue is first used: dialogs and fill drawing
// need them, the start of the program does not.
void LoadFillCataloguesOnFirstUse(const QString& TextureFolder, const QString& StructureFolder);
// The same as LoadFillCatalogues from the program's shared data folder
// (GetSharedDataFolder).
void LoadFillCatalogues();
