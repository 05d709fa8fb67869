// The fill dialog: edits one composite fill (first layer, second layer as
// the paint of pattern elements, pattern and structure overlay) on private
// working objects and writes them back only on "Übernehmen". A large
// preview shows the fill exactly as it would be stored.
#pragma once

#include "fills/TFillBasic.h"
#include "fills/TPatternBasic.h"
#include "fills/TPatternTiles.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFillInfo;
class TFraFuellung;
class TImgButton;
class TPatternPage;
class TStruktur;
class TVarnCheckPanel;

class TDlgFuellung : public QDialog
{
    Q_OBJECT

public:
    // Edits Fill; true exactly when the user left with "Übernehmen". Fill's
    // Filled flag is neither read nor changed. Owner has no effect.
    static bool Execute(TFillInfo& Fill, void* Owner, QWidget* Parent);

    explicit TDlgFuellung(QWidget* Parent = nullptr);
    ~TDlgFuellung() override;

    // Makes fresh working objects from Fill and shows them on every page.
    void LoadFill(const TFillInfo& Fill);
    // Writes the working state into Fill, as "Übernehmen" does.
    void StoreFill(TFillInfo& Fill) const;
    // Paints the preview: the fill as StoreFill would make it.
    void DrawPreview(QPainter& Canvas, const QRect& Rect);
    // Adds a picture file the user chose to the structures: it must decode
    // as a picture; a file outside the structures folder is copied there
    // under a free name through a temporary file. False (after a message)
    // when nothing was added.
    bool AddStructureFile(const QString& Path);
    void SelectStructure(TStruktur* Structure);
    void RepaintPreview();

    int PatternKind() const { return FPatternKind; }
    int TileKind() const { return FTileKind; }
    TPatternBasic* WorkingPattern(int Kind) const { return FPatterns[Kind].get(); }
    TPatternTileBasic* WorkingTile(int Kind) const { return FTiles[Kind].get(); }

    QTabWidget* PCFuellung = nullptr;
    QWidget* TSBGFuellung = nullptr;
    QWidget* TSMusterFuellung = nullptr;
    TFraFuellung* FraBGFuellung = nullptr;
    TFraFuellung* FraPFFuellung = nullptr;
    TVarnCheckPanel* CPStruktur = nullptr;
    QTableWidget* SGStruktur = nullptr;
    QLabel* TxtKeineStrukturen = nullptr;
    TImgButton* BtnStrukturAdd = nullptr;
    QTabWidget* PCMuster = nullptr;
    QTabWidget* PCKacheln = nullptr;
    QWidget* Preview = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnHelp = nullptr;
    // The pattern pages by pattern kind (0: the empty page) and the tile
    // pages by tile kind.
    std::array<QWidget*, ptLastKind + 1> PatternPages{};
    std::array<QWidget*, 6> TilePages{};

    // Asks for a structure file; empty when cancelled.
    std::function<QString(QWidget* Parent)> OnChooseStructureFile;

private:
    struct TLayerWork
    {
        int Kind = fkNone;
        std::unique_ptr<TFillImage> Image;
        std::unique_ptr<TFillBlending> Blending;
        std::unique_ptr<TFillTexture> Texture;
        std::unique_ptr<TFillHatch> Hatch;
        void Load(const TFillBasic& Layer);
        // A copy of the fill of the selected kind; NoFill for kind 0.
        TFillPtr Make() const;
    };

    void AddPatternPage(int Kind, TPatternPage* Page);
    void PatternPageChanged();
    void TilePageChanged();
    void FillStructureGrid();
    void StructureCellChanged();
    void StructureAddClick();
    void ShowError(const QString& Message);

    TLayerWork FFirst;
    TLayerWork FSecond;
    int FPatternKind = ptNone;
    std::array<TPatternPtr, ptLastKind + 1> FPatterns;
    int FTileKind = 0;
    std::array<TTilePtr, 6> FTiles;
    bool FStructureOn = false;
    TStruktur* FStructure = nullptr;
    std::array<TPatternPage*, ptLastKind + 1> FPages{};
    std::array<TPatternPage*, 6> FTilePages{};
    bool FLoading = false;
    bool FPainting = false;
};
