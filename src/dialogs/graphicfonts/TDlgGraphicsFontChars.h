// "Grafiken zuordnen:": assigns many picture files to the characters of a
// graphic font at once. A folder tree chooses the folder; its picture files
// show as tiles with thumbnails, made in the background with the visible
// tiles first; the font's 90 characters show as cells. The user drags a tile
// (or another cell) onto a cell, or selects a tile and types the character.
#pragma once
#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class QPushButton;
class QScrollArea;
class QTimer;
class TDirTreeView;
class TFraGraphicFontChar;
class TFraGraphicFontFile;
class TGraphicFont;
class TGraphicsFontCharsInfos;

class TDlgGraphicsFontChars : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TilesPerRow = 6;
    static constexpr int CellsPerRow = 8;

    explicit TDlgGraphicsFontChars(QWidget* Parent = nullptr);
    ~TDlgGraphicsFontChars() override;

    // Runs the window on Font; true when the user confirmed, the new
    // glyphs are then in the font's slots.
    static bool Execute(TGraphicFont& Font, QWidget* Parent = nullptr);
    // The window as Execute shows it, for a caller that runs it itself.
    void Prepare(TGraphicFont& Font);
    // After the window closed: commits or discards, keeps the folder.
    bool Finish(bool Confirmed);

    void LoadCells();
    void ScanCurrentFolder();
    // Shows the picture files of Folder (ending with "/") as tiles and
    // starts loading their thumbnails.
    void ScanFolder(const QString& Folder);
    void MarkAssignedFiles();
    void Stop();
    void SelectTile(TFraGraphicFontFile* Tile);
    void SetChanged();
    bool AskReplace(QChar Character);
    bool CanDiscard();
    void CommitAll();
    void DiscardAll();
    void FreeFileTiles();
    // The picture of Source (a tile or a cell) dropped on Target.
    void Drop(QWidget* Source, TFraGraphicFontChar* Target);
    // The character typed with a tile selected; false when nothing happened.
    bool TypeChar(QChar Character);
    // Whether every visible tile shows its thumbnail; whether every tile does.
    bool VisibleThumbnailsLoaded() const;
    bool AllThumbnailsLoaded() const;

    TDirTreeView* ShellTreeView1 = nullptr;
    QScrollArea* SCGraphicFiles = nullptr;
    QScrollArea* SCChars = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnHelp = nullptr;
    std::array<TFraGraphicFontChar*, 90> Cells{};
    std::vector<TFraGraphicFontFile*> Tiles;
    TFraGraphicFontFile* Selected() const { return FSelected; }
    bool Changed() const { return FChanged; }

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The scan after a change of folder, once the events waiting are done.
    void PostScan();
    // Makes one missing thumbnail, visible tiles first; the loader runs
    // until none is missing or it is stopped.
    void LoadStep();
    void RestartLoader();
    void WatchTile(TFraGraphicFontFile* Tile);
    QWidget* DragSourceOf(QObject* Watched) const;
    TFraGraphicFontChar* CellAt(const QPoint& Global) const;

    TGraphicFont* FFont = nullptr;
    std::unique_ptr<TGraphicsFontCharsInfos> FFiles;
    QWidget* FFilesContent = nullptr;
    TFraGraphicFontFile* FSelected = nullptr;
    QTimer* FLoader = nullptr;
    size_t FLoaderPos = 0;
    bool FChanged = false;
    bool FScanPosted = false;
    // A drag of a tile or a cell by the mouse.
    QPointer<QWidget> FDragSource;
    QPoint FPressAt;
    quint64 FPressStamp = 0;
    bool FDragging = false;
};
