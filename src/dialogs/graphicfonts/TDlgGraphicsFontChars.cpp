/*
 * Assigns the picture files of a folder to the characters of a graphic font. A folder chosen in
 * the tree is scanned into FFiles, each file gets a tile, and a timer loads the thumbnails bit by
 * bit. Dragging a tile or typing a character hands its file to a cell; cells can also be dragged
 * onto each other. The new glyphs stay in the cells until Finish commits them to the font or
 * discards them. Tiles point at entries of FFiles and cells at tiles, so these links are cut
 * before their targets go. Prepare, exec and Finish must run in this order.
 */
#include "dialogs/graphicfonts/TDlgGraphicsFontChars.h"

#include "controls/TDirTreeView.h"
#include "dialogs/graphicfonts/TFraGraphicFontChar.h"
#include "dialogs/graphicfonts/TFraGraphicFontFile.h"
#include "dialogs/graphicfonts/TGraphicsFontCharsInfos.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/runtime/OutsideText.h"
#include "foundation/settings/SettingsStore.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>

TDlgGraphicsFontChars::TDlgGraphicsFontChars(QWidget* Parent)
    : QDialog(Parent), FFiles(std::make_unique<TGraphicsFontCharsInfos>())
{
    setObjectName(QStringLiteral("DlgGraphicsFontChars"));
    setWindowTitle(QStringLiteral("Grafiken zuordnen:"));
    SetHelpContext(this, 99);
    // Room for a vertical scroll bar. Both areas have their horizontal bar switched off, so their
    // fixed widths must hold a full row beside the vertical one.
    const int Bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;

    ShellTreeView1 = new TDirTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setMinimumWidth(240);
    // The tree would handle typed keys itself; the filter lets TypeChar try them first.
    ShellTreeView1->installEventFilter(this);

    SCGraphicFiles = new QScrollArea(this);
    SCGraphicFiles->setObjectName(QStringLiteral("SCGraphicFiles"));
    SCGraphicFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SCGraphicFiles->setFixedSize(TilesPerRow * TFraGraphicFontFile::TileWidth + Bar + 2,
                                 2 * TFraGraphicFontFile::TileHeight + 2);
    FFilesContent = new QWidget;
    FFilesContent->setObjectName(QStringLiteral("SCGraphicFilesContent"));
    SCGraphicFiles->setWidget(FFilesContent);

    SCChars = new QScrollArea(this);
    SCChars->setObjectName(QStringLiteral("SCChars"));
    SCChars->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SCChars->setFixedWidth(CellsPerRow * TFraGraphicFontChar::CellWidth + 8 + Bar + 2);
    SCChars->setMinimumHeight(2 * TFraGraphicFontChar::CellHeight + 10);
    auto* CharsContent = new QWidget;
    CharsContent->setObjectName(QStringLiteral("SCCharsContent"));
    const auto& Table = GraphicFontChars();
    for (int I = 0; I < GraphicFontCharCount; ++I) {
        auto* Cell = new TFraGraphicFontChar(I, Table[size_t(I)], CharsContent);
        Cell->setObjectName(QStringLiteral("FraGraphicFontChar%1").arg(I));
        Cell->move(TFraGraphicFontChar::CellWidth * (I % CellsPerRow) + 4,
                   TFraGraphicFontChar::CellHeight * (I / CellsPerRow) + 4);
        Cell->OnChanged = [this] { SetChanged(); };
        Cell->PaintBox1->installEventFilter(this);
        Cells[size_t(I)] = Cell;
    }
    // Adding CellsPerRow - 1 before dividing rounds up, so a partly filled last row gets its
    // height too: 7 cells at 3 per row give (7 + 2) / 3 = 3 rows.
    CharsContent->setFixedSize(CellsPerRow * TFraGraphicFontChar::CellWidth + 8,
                               ((GraphicFontCharCount + CellsPerRow - 1) / CellsPerRow) *
                                       TFraGraphicFontChar::CellHeight +
                                   8);
    SCChars->setWidget(CharsContent);

    BtnOK = new QPushButton(QStringLiteral("Übernehmen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(QStringLiteral("Verwerfen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    // Without this, Enter pressed elsewhere in the dialog could trigger one of the buttons.
    for (QPushButton* B : {BtnOK, BtnCancel, BtnHelp})
        B->setAutoDefault(false);

    auto* Top = new QHBoxLayout;
    Top->addWidget(ShellTreeView1, 1);
    Top->addWidget(SCGraphicFiles);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BtnOK);
    Buttons->addWidget(BtnCancel);
    Buttons->addWidget(BtnHelp);
    // On a screen too small for the folders, the files and the characters
    // they scroll; the buttons below them stay in view.
    auto* Body = new QWidget(this);
    auto* BodyColumn = new QVBoxLayout(Body);
    BodyColumn->setContentsMargins(0, 0, 0, 0);
    BodyColumn->addLayout(Top);
    BodyColumn->addWidget(SCChars, 1);
    auto* Column = new QVBoxLayout(this);
    Column->addWidget(new TFitScrollArea(Body, this), 1);
    Column->addLayout(Buttons);
    resize(SCChars->width() + 24, 860);

    FLoader = new QTimer(this);
    // An interval of 0 fires whenever the event loop has handled its pending events, so the window
    // keeps reacting while thumbnails load.
    FLoader->setInterval(0);
    connect(FLoader, &QTimer::timeout, this, &TDlgGraphicsFontChars::LoadStep);
    // Other tiles are in view after scrolling, so the loader starts again and takes those first.
    connect(SCGraphicFiles->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { RestartLoader(); });
    connect(ShellTreeView1, &TDirTreeView::Changed, this, [this] {
        // A change of folder before the window is shown is ignored, as Prepare posts a scan of its
        // own. Later on the loader is stopped first, so that it does not go on with the old
        // folder's tiles until the scan runs.
        if (isVisible()) {
            Stop();
            PostScan();
        }
    });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        Stop();
        accept();
    });
    connect(BtnCancel, &QPushButton::clicked, this, &TDlgGraphicsFontChars::reject);
    ConnectHelpButton(BtnHelp);
}

TDlgGraphicsFontChars::~TDlgGraphicsFontChars()
{
    // Finds nothing left to delete when Finish has run already. FFiles still exists here, because
    // members are destroyed after the destructor's body.
    FreeFileTiles();
}

bool TDlgGraphicsFontChars::Execute(TGraphicFont& Font, QWidget* Parent)
{
    TDlgGraphicsFontChars Dialog(Parent);
    Dialog.Prepare(Font);
    // Its 860 pixels of height fit a large screen only: over the window it
    // belongs to, whole on the screen.
    CenterFormOn(&Dialog, 3);
    const bool Confirmed = Dialog.exec() == QDialog::Accepted;
    return Dialog.Finish(Confirmed);
}

void TDlgGraphicsFontChars::Prepare(TGraphicFont& Font)
{
    FFont = &Font;
    SelectTile(nullptr);
    LoadCells();
    const QString Last = ProgramSettings.GSPath;
    // A remembered folder that has since been removed is skipped, and the tree keeps the folder it
    // has.
    if (!Last.isEmpty() && QDir(Last).exists())
        ShellTreeView1->SetDirectory(Last);
    PostScan();
    // Last, so that a change reported while the cells were being filled neither enables the button
    // nor makes CanDiscard ask.
    BtnOK->setEnabled(false);
    FChanged = false;
}

bool TDlgGraphicsFontChars::Finish(bool Confirmed)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    hide();
    if (Confirmed)
        CommitAll();
    else
        DiscardAll();
    // The folder scanned last is remembered after a cancel too.
    const QString Folder = TFraGraphicFontChar::CurrentFolder();
    if (!Folder.isEmpty() && Folder != ProgramSettings.GSPath)
        ProgramSettings.GSPath = Folder;
    // Only after the cells have committed or discarded: this clears FFiles, whose entries were
    // handed to the cells by AssignFile.
    FreeFileTiles();
    QApplication::restoreOverrideCursor();
    return Confirmed;
}

void TDlgGraphicsFontChars::LoadCells()
{
    for (TFraGraphicFontChar* Cell : Cells)
        Cell->SetGlyph(FFont ? FFont->Glyph(Cell->Slot()) : nullptr);
}

void TDlgGraphicsFontChars::PostScan()
{
    // Several requests before the event loop runs again lead to a single scan of the folder that
    // is current by then.
    if (FScanPosted)
        return;
    FScanPosted = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the scan, so that a request made during it is posted and not lost.
        FScanPosted = false;
        ScanCurrentFolder();
    });
}

void TDlgGraphicsFontChars::ScanCurrentFolder()
{
    ScanFolder(ShellTreeView1->Directory());
}

void TDlgGraphicsFontChars::ScanFolder(const QString& Folder)
{
    // Written through the reference that CurrentFolder returns, and before the cells update their
    // borders, so that they already see the new folder.
    TFraGraphicFontChar::CurrentFolder() = Folder;
    for (TFraGraphicFontChar* Cell : Cells)
        Cell->UpdateBorder();
    // The selected tile may be deleted or given another file below, so the selection is dropped
    // first.
    SelectTile(nullptr);
    SCGraphicFiles->verticalScrollBar()->setValue(0);
    // Every tile lets go of its entry before the new scan can replace the entries of FFiles.
    for (TFraGraphicFontFile* Tile : Tiles)
        Tile->Attach(-1, nullptr);
    // With no folder or a failed scan the list is empty: Count is 0 and all tiles are deleted
    // below.
    if (Folder.isEmpty() || !FFiles->ScanFolder(Folder))
        FFiles->Clear();
    const size_t Count = size_t(FFiles->Count());
    // Tiles are kept from folder to folder; those beyond the files go.
    while (Tiles.size() > Count) {
        delete Tiles.back();
        Tiles.pop_back();
    }
    for (size_t I = 0; I < Count; ++I) {
        if (I == Tiles.size()) {
            auto* Tile = new TFraGraphicFontFile(FFilesContent);
            Tile->setObjectName(QStringLiteral("FraGraphicFontFile%1").arg(I));
            // A tile's place depends on its index alone, so a tile that is kept for another folder
            // need not be moved.
            Tile->move(TFraGraphicFontFile::TileWidth * int(I % TilesPerRow),
                       TFraGraphicFontFile::TileHeight * int(I / TilesPerRow));
            WatchTile(Tile);
            // A child created while its parent is already visible stays hidden until it is shown.
            Tile->show();
            Tiles.push_back(Tile);
        }
        Tiles[I]->Attach(int(I), FFiles->Item(int(I)));
    }
    const int Rows = int((Count + TilesPerRow - 1) / TilesPerRow);
    // At least one row high, even when the folder holds no files.
    FFilesContent->setFixedSize(TilesPerRow * TFraGraphicFontFile::TileWidth,
                                std::max(Rows, 1) * TFraGraphicFontFile::TileHeight);
    // Also resets the Tile of every cell, which may still point at one of the tiles deleted above.
    MarkAssignedFiles();
    RestartLoader();
}

void TDlgGraphicsFontChars::WatchTile(TFraGraphicFontFile* Tile)
{
    // A mouse press goes to the child under the pointer first, so the filter has to watch the
    // children as well as the tile.
    for (QWidget* W : {static_cast<QWidget*>(Tile), static_cast<QWidget*>(Tile->InfoLabel1), Tile->PaintBox1,
                       static_cast<QWidget*>(Tile->TxtChar)})
        W->installEventFilter(this);
}

void TDlgGraphicsFontChars::MarkAssignedFiles()
{
    for (TFraGraphicFontChar* Cell : Cells) {
        Cell->Tile = nullptr;
        const QString Path = Cell->GetFileName();
        if (Path.isEmpty())
            continue;
        if (TGraphicsFontCharsInfo* Info = FFiles->Find(Path))
            for (TFraGraphicFontFile* Tile : Tiles)
                if (Tile->Info() == Info) {
                    // When two cells use the same file, both point at its tile, but the tile shows
                    // the character of the later cell.
                    Tile->SetAssignedChar(Cell->Character());
                    Cell->Tile = Tile;
                    break;
                }
    }
}

void TDlgGraphicsFontChars::RestartLoader()
{
    FLoaderPos = 0;
    if (!Tiles.empty())
        FLoader->start();
}

void TDlgGraphicsFontChars::Stop()
{
    FLoader->stop();
    // Moves the position to the end as well, so no tiles outside the view remain to be loaded
    // until RestartLoader sets it back to 0.
    FLoaderPos = Tiles.size();
}

void TDlgGraphicsFontChars::LoadStep()
{
    // The tiles in view first, row by row.
    const int Top = SCGraphicFiles->verticalScrollBar()->value();
    const int Height = SCGraphicFiles->viewport()->height();
    // Top and height are turned into whole rows, including those partly in view. With tiles 100
    // high, a scroll position of 250 and a view of 200, the rows run from 250 / 100 = 2 up to, but
    // not including, 450 / 100 + 1 = 5.
    const size_t First = size_t(Top / TFraGraphicFontFile::TileHeight) * TilesPerRow;
    const size_t Last =
        std::min(Tiles.size(), size_t((Top + Height) / TFraGraphicFontFile::TileHeight + 1) * TilesPerRow);
    for (size_t I = First; I < Last; ++I)
        if (Tiles[I]->LoadThumbnail())
            return;
    // Then the tiles from the start of the list. The position moves on before the result is known,
    // so no tile is tried twice in this pass.
    while (FLoaderPos < Tiles.size())
        if (Tiles[FLoaderPos++]->LoadThumbnail())
            return;
    // Reached only when no tile reported work any more; scrolling or a new folder starts the timer
    // again.
    FLoader->stop();
}

bool TDlgGraphicsFontChars::VisibleThumbnailsLoaded() const
{
    for (const TFraGraphicFontFile* Tile : Tiles)
        if (Tile->IsVisible() && !Tile->Info()->HasThumbnail())
            return false;
    return true;
}

bool TDlgGraphicsFontChars::AllThumbnailsLoaded() const
{
    // True as well when there are no tiles; a tile without a file counts as not loaded.
    return std::all_of(Tiles.begin(), Tiles.end(),
                       [](const TFraGraphicFontFile* T) { return T->Info() && T->Info()->HasThumbnail(); });
}

void TDlgGraphicsFontChars::SelectTile(TFraGraphicFontFile* Tile)
{
    // The old tile loses its mark before the new one gets it, so choosing the same tile again
    // leaves it selected. Null only clears the selection.
    if (FSelected)
        FSelected->SetSelected(false);
    FSelected = Tile;
    if (FSelected)
        FSelected->SetSelected(true);
}

void TDlgGraphicsFontChars::SetChanged()
{
    FChanged = true;
    BtnOK->setEnabled(true);
}

bool TDlgGraphicsFontChars::AskReplace(QChar Character)
{
    TExtDialog Ask(this);
    Ask.Title = QStringLiteral("Warnung!");
    Ask.DialogType = mtWarning;
    Ask.Info = {QStringLiteral("Für das Zeichen \"%1\" gibt es bereits eine Grafik!").arg(CaptionText(QString(Character))),
                QString(),
                QStringLiteral("Soll die vorhandene Grafik ersetzt werden?")};
    Ask.SetBtnSystem(mbYes | mbNo);
    return Ask.Execute() == 6;
}

bool TDlgGraphicsFontChars::CanDiscard()
{
    if (!FChanged)
        return true;
    TExtDialog Ask(this);
    Ask.Title = QStringLiteral("Verwerfen?");
    Ask.DialogType = mtConfirmation;
    Ask.Info = {QStringLiteral("Wollen Sie alle Änderungen wirklich verwerfen?")};
    Ask.SetBtnSystem(mbYes | mbNo);
    return Ask.Execute() == 6;
}

void TDlgGraphicsFontChars::reject()
{
    // Asked before Stop, so that the thumbnails go on loading when the user decides to stay.
    if (!CanDiscard())
        return;
    Stop();
    QDialog::reject();
}

void TDlgGraphicsFontChars::CommitAll()
{
    if (!FFont)
        return;
    for (TFraGraphicFontChar* Cell : Cells)
        Cell->Commit(*FFont);
}

void TDlgGraphicsFontChars::DiscardAll()
{
    for (TFraGraphicFontChar* Cell : Cells)
        Cell->DiscardNew();
}

void TDlgGraphicsFontChars::FreeFileTiles()
{
    FLoader->stop();
    // Past the end of any tile list, so the loader finds nothing to do.
    FLoaderPos = size_t(INT_MAX);
    FSelected = nullptr;
    // The pointers in the cells and the selection are cleared before the tiles they refer to are
    // deleted.
    for (TFraGraphicFontChar* Cell : Cells)
        Cell->Tile = nullptr;
    for (TFraGraphicFontFile* Tile : Tiles)
        delete Tile;
    Tiles.clear();
    // After the tiles, because these point at its entries.
    FFiles->Clear();
}

void TDlgGraphicsFontChars::Drop(QWidget* Source, TFraGraphicFontChar* Target)
{
    // At most one of the two casts succeeds; with neither, or with a tile that has no file,
    // nothing happens. A cell dropped on itself is ignored too.
    auto* FromCell = qobject_cast<TFraGraphicFontChar*>(Source);
    auto* FromTile = qobject_cast<TFraGraphicFontFile*>(Source);
    if (!Target || Source == Target || (!FromCell && !(FromTile && FromTile->Info())))
        return;
    if (FromCell && !FromCell->HasGlyph())
        return;
    // Asked before anything is changed, so a no leaves both source and target as they were.
    if (Target->HasGlyph() && !AskReplace(Target->Character()))
        return;
    // A file that is no picture a glyph can show leaves the cell as it was.
    if (!FromCell && !Target->AssignFile(FromTile->Info()))
        return;
    // The file shown so far is being replaced, so its tile must no longer display this character.
    if (Target->Tile)
        Target->Tile->SetAssignedChar(QChar());
    Target->Tile = nullptr;
    if (FromCell)
        Target->TakeFrom(*FromCell);
    else
        Target->Tile = FromTile;
    // Checked after both branches, because TakeFrom may have brought a tile along with the glyph
    // of the source cell.
    if (Target->Tile)
        Target->Tile->SetAssignedChar(Target->Character());
    SetChanged();
}

bool TDlgGraphicsFontChars::TypeChar(QChar Character)
{
    const int Slot = GraphicFontSlotOf(Character);
    // False means the key was not used, so the caller passes it on: no tile is selected or the
    // character has no cell.
    if (!FSelected || !FSelected->Info() || Slot < 0)
        return false;
    TFraGraphicFontChar* Cell = Cells[size_t(Slot)];
    // A file that cannot be used still consumes the key, since the character has a cell. Unlike
    // Drop, typing replaces an existing glyph without a question.
    if (!Cell->AssignFile(FSelected->Info()))
        return true;
    // The tile that supplied the earlier glyph loses the character, unless it is the very tile
    // being assigned again.
    if (Cell->Tile && Cell->Tile != FSelected)
        Cell->Tile->SetAssignedChar(QChar());
    Cell->Tile = FSelected;
    // The cell may be scrolled out of view, and typing gives no other hint of where the glyph
    // went.
    SCChars->ensureWidgetVisible(Cell);
    FSelected->SetAssignedChar(Cell->Character());
    SetChanged();
    return true;
}

void TDlgGraphicsFontChars::keyPressEvent(QKeyEvent* Event)
{
    if (!Event->text().isEmpty() && TypeChar(Event->text().at(0)))
        return;
    QDialog::keyPressEvent(Event);
}

// Only the PaintBox1 of a cell or tile starts a drag. A press on another part of a tile selects it
// but yields no source.
QWidget* TDlgGraphicsFontChars::DragSourceOf(QObject* Watched) const
{
    for (TFraGraphicFontChar* Cell : Cells)
        if (Watched == Cell->PaintBox1)
            return Cell;
    for (TFraGraphicFontFile* Tile : Tiles)
        if (Watched == Tile->PaintBox1)
            return Tile;
    return nullptr;
}

TFraGraphicFontChar* TDlgGraphicsFontChars::CellAt(const QPoint& Global) const
{
    QWidget* View = SCChars->viewport();
    // Cells scrolled out of view still have a position on the screen. Without this test, releasing
    // the mouse over the files or the buttons could hit a hidden cell.
    if (!View->rect().contains(View->mapFromGlobal(Global)))
        return nullptr;
    for (TFraGraphicFontChar* Cell : Cells)
        if (Cell->rect().contains(Cell->mapFromGlobal(Global)))
            return Cell;
    return nullptr;
}

bool TDlgGraphicsFontChars::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::KeyPress:
        // Typing a character assigns the selected tile wherever the focus is.
        if (Watched == ShellTreeView1) {
            const auto* Key = static_cast<QKeyEvent*>(Event);
            if (!Key->text().isEmpty() && Key->text().at(0).isPrint() && TypeChar(Key->text().at(0)))
                return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Mouse->button() != Qt::LeftButton)
            break;
        // Matches the tile itself and its direct children, which are the widgets WatchTile puts
        // under the filter.
        for (TFraGraphicFontFile* Tile : Tiles)
            if (Watched == Tile || static_cast<QWidget*>(Watched)->parentWidget() == Tile) {
                SelectTile(Tile);
                break;
            }
        // The press of a thumbnail reaches its tile too: that keeps the
        // source of the press.
        QWidget* Source = DragSourceOf(Watched);
        // A press passed on from child to parent keeps its timestamp. The second arrival has no
        // source and would otherwise overwrite the one just found.
        if (!Source && Mouse->timestamp() == FPressStamp)
            break;
        FPressStamp = Mouse->timestamp();
        // A new press without a source stores null, so the moves that follow cannot start a drag.
        FDragSource = Source;
        FPressAt = Mouse->globalPosition().toPoint();
        FDragging = false;
        break;
    }
    case QEvent::MouseMove: {
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        // A drag begins once the pointer has moved far enough, counted as horizontal plus vertical
        // distance: 6 right and 5 down make 11. Smaller movements remain a click.
        if (FDragSource && !FDragging && (Mouse->buttons() & Qt::LeftButton) &&
            (Mouse->globalPosition().toPoint() - FPressAt).manhattanLength() >= QApplication::startDragDistance()) {
            FDragging = true;
            // Set once per drag, as FDragging is true from here on; the release takes back exactly
            // this one override.
            QApplication::setOverrideCursor(Qt::DragCopyCursor);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!FDragging)
            break;
        const auto* Mouse = static_cast<QMouseEvent*>(Event);
        // All drag state is reset before Drop runs, because its question can let further mouse
        // events reach this filter.
        FDragging = false;
        QApplication::restoreOverrideCursor();
        QPointer<QWidget> Source = FDragSource;
        FDragSource = nullptr;
        // Qt sends the release to the widget that was pressed, so the target is looked up by
        // screen position. Outside the cells that gives null, and Drop does nothing.
        if (Source)
            Drop(Source, CellAt(Mouse->globalPosition().toPoint()));
        // The release that ends a drag is consumed; that of a plain click goes on to its widget.
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(Watched, Event);
}
