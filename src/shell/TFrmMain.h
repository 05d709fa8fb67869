// The main window: the spine of the application from the program's entry
// until the window shows, the two one-shot start-up steps that run once the
// event loop is going, the one handler of exceptions that no command caught,
// the question to save, the history of the last four documents, the caption
// and the shutdown. The window owns the open document for the whole run: the
// page layout of all seven sheet kinds and their seven field lists.
//
// Every command of the window is an action with its menu item and, where it
// has one, its tool-bar button. Commands whose work is not part of the
// program yet are present and disabled.
#pragma once

#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QCloseEvent;
class QGroupBox;
class QLayout;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QStackedWidget;
class QWheelEvent;
class TGPBitmap;
class TLayoutWindow;
class TMyGraphics;
class TUndoList;
class TZoomTrackBar;
class QTabBar;
class QToolBar;
class QToolButton;
class TExtDialog;
class TFeldBasis;
class TLayoutBereich;
class TLayoutDocument;
class TBlattInfo;
class TLayoutBlatt;
class TDataSourcePanel;
struct TOverlayMark;

// Start choice of the start window: open the last document, choose one, or
// start a new one (setting "Programm-Start").
enum TStartChoice { scLastLayout = 0, scChooseLayout = 1, scNewLayout = 2 };

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // When the window builds its interface (actions, menus, tool bars, the
    // data-source panel, the page view and the document shown on it): at
    // once, or, at the program's start, while the start window waits for the
    // user's answer once it has painted (the answer, or a document named on
    // the command line, builds it at the latest), so that the first window
    // shows sooner.
    enum class TInterfaceBuild { Now, WhileStartWindowShows };
    // The creation handler runs here: the window exists hidden afterwards
    // and the first start-up step is armed.
    explicit TFrmMain(QWidget* Parent = nullptr, TInterfaceBuild Build = TInterfaceBuild::Now);
    // The destruction handler: settings, document and window placement.
    ~TFrmMain() override;

    // The start-up steps; each runs once and removes itself first.
    void StartupIdle1();
    void StartupIdle2();
    // Builds the window's interface unless it is built already.
    void BuildInterface();
    bool InterfaceBuilt() const { return FInterfaceBuilt; }
    // The application's exception event: the message component by the
    // exception's class, shown through ShowExceptionMessage.
    void HandleException(QObject* Sender, const std::exception& E);
    // Asks to save a modified document; true when the caller may go on.
    bool QuerySave();
    // The history lists a document by its base path (inside the layouts
    // folder by its name alone); a file other than a layout document keeps
    // its extension. An entry opens the file HistoryEntryPath finds for it.
    static QString HistoryEntry(const QString& Path);
    void AddToHistory(const QString& Name);
    void UpdateHistoryMenu();
    void UpdateCaption();
    // Opens a layout document; without a name the open dialog asks for one.
    // True when a document was loaded.
    bool LoadLayout(const QString& Name = QString());
    // Mode 0 saves under the document's name (asking for one when it has
    // none), mode 1 asks for a new name. True when it was saved.
    bool SaveLayout(int Mode);
    // A new, empty, unnamed document; with Chosen, its layout takes over the
    // pages of Chosen (the sheet kind chosen for it) and shows that kind.
    void NewDocument(TLayoutBlatt* Chosen = nullptr);
    // The new-document command after the save question: the sheet-layout
    // dialog chooses the first sheet kind of a new document; cancelling it
    // keeps the open document. True when a new document was made.
    bool NewDocumentWithSheet();
    // "&Neue Blattart hinzufügen ...": the sheet-layout dialog adds a sheet
    // kind in one undo step. True when a kind was added.
    bool AddSheetKind();
    // "&Komplettes Blatt": the sheet-layout dialog changes the page of the
    // current sheet kind in one undo step.
    void EditSheetLayout();
    // Enables the actions by the document's state.
    void UpdateActions();
    void BuildSheetTabs();
    void BuildAreaTabs();
    void UpdateLayoutActions();

    // The open document and its state.
    TLayoutDocument& Document() const { return *FDocument; }
    bool DocumentModified() const;
    void SetDocumentModified(bool Value);
    QString DocumentName() const;
    QString DocumentPath() const;
    const QStringList& History() const;
    bool PrinterPresent() const { return FPrinterPresent; }
    bool WasShown() const { return FShown; }
    bool Terminated() const { return FTerminated; }
    int CurrentBlattArt() const { return FCurrentBlattArt; }
    TLayoutBereich* CurrentBereich() const { return FCurrentBereich; }
    TFeldBasis* CurrentFeld() const { return FCurrentFeld; }

    // An action by its name ("AcDateiNeu", "MIHistory1", ...); null when unknown.
    QAction* Action(const QString& Name) const;
    QList<QAction*> Actions() const { return FActions.values(); }
    QMenu* HistoryMenu() const { return PMHistory; }
    QToolButton* OpenButton() const { return BtnOpen; }
    QTabBar* SheetTabs() const { return TCBlaetter; }
    QTabBar* AreaTabs() const { return TCBereiche; }
    TDataSourcePanel* DataSources() const { return FDataSources; }

    // --- the page view and its zoom
    TLayoutWindow* PageView() const { return LWPreview; }
    TZoomTrackBar* ZoomBar() const { return ZTBZoom; }
    QLabel* ZoomText() const { return TxtZoom; }
    // Draws the current area or the whole sheet on the page view's canvas
    // (page mapping set: one unit is 0.1 mm).
    void LWPreviewPaint(QPainter& Canvas);
    void DrawPageContent(TMyGraphics& Graphics);
    // The preview picture stored with a document: background and fields of
    // the area's sheet kind.
    void DrawPreviewPicture(TMyGraphics& Graphics, TLayoutBereich* Bereich);
    // Centres the view on the current field.
    void ScrollToField();
    // The zoom bar's report; Code is a TScrollCode.
    void ZTBZoomScroll(int Code, int Position);
    void ZoomOptimal();
    // A wheel turn towards the user (Down) or away from the user.
    void MouseWheel(bool Down, Qt::KeyboardModifiers Modifiers);
    // The tool modes of curved text and text rectangles: the page is shown
    // faded behind the handles.
    void SetToolMode(bool TextPath, bool TextRect);
    bool EditingTextPath() const { return FEditingTextPath; }
    bool EditingTextRect() const { return FEditingTextRect; }
    TGPBitmap* FadedPage() const { return FFadedPage.get(); }
    void FreeFadedPage();

    // --- the text-path and text-rectangle tools (TextTools.cpp)
    // The tool windows, made with the window and hidden between uses.
    class TFrmEditTextPath* TextPathWindow() const { return FFrmEditTextPath; }
    class TFrmEditTextRect* TextRectWindow() const { return FFrmEditTextRect; }
    // The tool's action: its check mark on starts editing the current
    // field's text path (TextPath) or its text rectangle.
    void StartTextTool(bool TextPath);
    // With Lock the menus, the tool bars, the tabs and the field inspector
    // are disabled and the window does not close; False reverses it.
    void LockMainWindow(bool Lock);
    bool MainWindowLocked() const { return FLocked; }

    // --- sheet and area tabs with the zoom memory per kind
    // After a new or loaded document: zoom memory, tabs, selection, actions.
    void ResetDocumentView();
    void ResetZoomMemory(int Kind, bool ResetAreaTab);
    void ApplyZoomMemory();
    void StoreZoomMemory();
    void StoreAreaTab();
    void SelectAreaTab();
    // Shows the tab of the area (or of its parent) and makes it current.
    void SelectArea(TLayoutBereich* Bereich);
    // Asks and removes the sheet kind shown with its fields.
    void RemoveSheetKind();

    // --- selection, field dialogs and the selection panel
    // The selection list of the edit commands (shared with them).
    const std::vector<TFeldBasis*>& SelectedFelder() const;
    // Makes the field current (none: nothing selected); with Add the
    // selection keeps the fields selected before.
    void SetCurrentFeld(TFeldBasis* Feld, bool Add = false);
    void ClearSelection();
    void UpdateSelectionInfo();
    // Opens the dialog of the current field's kind (page -1: the page shown
    // last) inside an undo step.
    void EditFieldProperties(int Page);
    // The entry of one field kind: nothing unless the current field is of
    // that kind and the kind has a dialog.
    void EditFieldKind(int Kind, int Page);
    // A field kind's property dialog: Execute(field, page view, start page)
    // answers whether the user confirmed; PageNames the captions of its pages.
    struct TFieldDialog
    {
        std::function<bool(TFeldBasis* Feld, TLayoutWindow* View, int Page)> Execute;
        std::function<QStringList()> PageNames;
    };
    static void RegisterFieldDialog(int Kind, const TFieldDialog& Dialog);
    static bool HasFieldDialog(int Kind);
    // The caption of the undo step of a kind's dialog (empty: no dialog).
    static QString FieldDialogUndoCaption(int Kind);
    // The popups of the page view: on a field and on the sheet.
    QMenu* FieldPopup() const { return PMTxtFeld; }
    QMenu* SheetPopup() const { return PMBlatt; }
    void PrepareFieldPopup();
    void PrepareSheetPopup(QPoint Logical);
    TUndoList* Undo() const { return FUndo.get(); }
    QStackedWidget* SelectionPanel() const { return NBAuswahl; }
    QStringList SelectionTexts() const;

    // The message components of the window.
    TExtDialog& MsgError() const { return *FMsgError; }
    TExtDialog& MsgPrinterException() const { return *FMsgPrinterException; }
    TExtDialog& MsgException() const { return *FMsgException; }
    TExtDialog& DlgAenderungen() const { return *FDlgAenderungen; }
    TExtDialog& MsgKeinDrucker() const { return *FMsgKeinDrucker; }
    TExtDialog& MsgBIFileError() const { return *FMsgBIFileError; }
    TExtDialog& DlgNewFunc() const { return *FDlgNewFunc; }

    // The command line's parameters (without the program); the first one is
    // opened at start in place of the start window.
    QStringList Params;
    // The start window: the proposed document and the start choice in and
    // out; false when the user ends the program there. WhileShown is the
    // window's work that may run while the start window waits for the
    // answer, once it has painted (it runs after the answer otherwise).
    std::function<bool(const QString& Proposal, int& Choice, const std::function<void()>& WhileShown)> StartWindow;
    // Ends the program (the application's event loop).
    std::function<void()> Terminate;

    // --- editing on the page view (DesignSurface.cpp)
    // The kind of field the next press draws; 0 is the selection mode.
    int NewFieldKind() const { return FNewFieldKind; }
    void SetNewFieldMode(int Kind);
    // Makes the field the only selected and the current one.
    void FocusFeld(TFeldBasis* Feld, int X, int Y);
    // The cursor of the page view from the edit zone and the current field.
    void UpdateCursor(bool LeftDown);
    // Shows (a second call with the same corner hides) the rubber band from
    // its press point to (X, Y).
    void DrawRubberBand(int X, int Y);
    // The page view's mouse in model units.
    void LWPreviewLayoutMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void LWPreviewLayoutMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void LWPreviewLayoutMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void LWPreviewLayoutMouseLeaving();
    void LWPreviewLayoutDblClick();
    // Keys of the main window, seen before the focused control gets them.
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void FormKeyUp(int Key, Qt::KeyboardModifiers Shift);
    // The cursor shown on the page view by its number (0 the arrow, the
    // negative numbers of the standard cursors, 98 to 101 the program's).
    int SurfaceCursor() const { return FSurfaceCursor; }
    int EditZone() const { return FEditZone; }
    bool ViewDirty() const { return FViewDirty; }
    QLabel* PositionX() const { return TxtPosX; }
    QLabel* PositionY() const { return TxtPosY; }
    // How many graphic fonts the pool holds (none: no pool, no fonts).
    std::function<int()> GraphicFontCount;

    // --- the field inspector (FeldInspektorFrm.cpp)
    // Selects a field chosen outside the page view (the inspector, Ctrl+Tab):
    // exclusively, or with Exclusive false added to the selection (or taken
    // out of it when it is selected already); the page view shows the
    // field's area, and with ShowMarks its handles.
    void SelectFromInspector(TFeldBasis* Feld, bool Exclusive, bool ShowMarks);
    // The field after (before) the current one in the current sheet kind's
    // list, wrapping round; the first (last) field when there is none.
    void FocusNextFeld();
    void FocusPreviousFeld();
    // The inspector window: docked on the left of the window or floating.
    class TFrmFeldInspektor* FeldInspektor() const { return FFeldInspektor; }

    // --- document and edit commands (MainCommands.cpp)
    // Restores the newest undo snapshot and rebuilds tabs, inspector and
    // page view from it.
    void UndoLastStep();
    // The edit commands on the selection; each refreshes actions, selection
    // panel and page view as needed.
    void CutFelder();
    void CopyFelder();
    // Pastes the copy buffer into the current field's area, the current area
    // or the area the paste-target dialog offers.
    void PasteFelder();
    void DeleteFelder();
    void DuplicateFelder();
    void CloneFelder();
    void ClipboardCopyFelder();
    void ClipboardPasteFelder();
    // Groups the selection, or ungroups the current group.
    void ToggleGroup();
    // The background and font of the current area (object-layout dialog).
    void EditObjektLayout();
    // The margins, background and font of area Index of the current sheet
    // kind's page (area layout dialog).
    void EditBereichLayout(int Index);
    // One area dialog as a command: an undo step "Änderungen " + the area's
    // name, kept and shown when the dialog confirms, dropped otherwise.
    void RunAreaDialog(TLayoutBereich& Bereich, const std::function<bool(TLayoutBereich&)>& Dialog);
    // The states of the edit commands that follow the selection and the
    // copy buffer, and the undo command's hint naming the next step.
    void UpdateEditCommandStates();
    // The three dialogs of the commands, made on first use.
    class TDlgKlonen* CloneDialog();
    class TDlgEinfuegen* PasteTargetDialog();
    class TDlgObjektLayout* ObjektLayoutDialog();
    // The message of a clone that made fewer copies than asked.
    TExtDialog& MsgKlone() const { return *FMsgKlone; }
    // The question when a document is saved outside the layouts folder.
    TExtDialog& DlgNotLayoutPath() const { return *FDlgNotLayoutPath; }
    // The question before a save replaces a file other than the document's
    // own.
    TExtDialog& DlgLayoutErsetzen() const { return *FDlgLayoutErsetzen; }
    // Asks for the name to save under (the save dialog, the folder question,
    // the replace question); the base path chosen, or empty when cancelled.
    QString AskSavePath();

    // --- dropped files and pasted pictures (DroppedFiles.cpp)
    // Files may be dropped unless a text-path or text-rectangle tool is open.
    bool LWPreviewAcceptFiles(const QStringList& Files) const;
    // Files dropped at DropPos (model units): a layout document opens;
    // pictures become picture fields or replace the picture or fill of the
    // field they land on; text files become text fields.
    void LWPreviewDropFiles(const QStringList& Files, QPoint DropPos);
    // "Bild aus Zwischenablage einfügen"; FromSheetPopup places the picture
    // where the sheet popup was opened.
    void AcEditPasteBildExecute(bool FromSheetPopup);
    // "&Standard-Verzeichnis verschieben ...": moves the data root with its
    // four folders to a folder the user chooses.
    void MIStdVerzVerschiebenClick();
    // The update settings of the start-up (asking how often to look when
    // the user never chose); the search of the start when it is due, in the
    // background once the window shows, silent when it fails; and the search
    // of the menu item: a newer version shows the update dialog, a failure
    // is reported. The start's search offers its version only while no
    // update dialog has shown since the start (a menu search may have
    // shown one while the offer waited for the user's dialog).
    void StartupUpdateCheck();
    void StartupUpdateSearch();
    void SearchUpdate();
    // Whether an update dialog has shown since the window was made.
    bool UpdateOffered() const { return FUpdateOffered; }
    // Shows the update dialog of Version and notes that it was offered.
    void OfferUpdateDialog(const QString& Version);

    // The messages of dropped files.
    TExtDialog& DlgDropBilder() const { return *FDlgDropBilder; }
    TExtDialog& DlgBildErsetzen() const { return *FDlgBildErsetzen; }
    TExtDialog& DlgGrafikErsetzen() const { return *FDlgGrafikErsetzen; }
    TExtDialog& DlgNeueFuellung() const { return *FDlgNeueFuellung; }

signals:
    // The window has closed for good: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateCentralArea();
    void CreateMessages();
    // The first start-up step's part that shows on the interface: printer
    // menu, tabs, history, the empty document, view options and caption.
    void ShowStartState();
    QAction* AddAction(const QString& Name, const QString& Caption, bool Built, const QString& Icon = QString());
    void SetEnabled(const QString& Name, bool Value);
    // An action whose command is wired from here on can be enabled.
    void MarkBuilt(const QString& Name);
    // Wiring of the command groups, each in its own file.
    void ConnectSurface();

    void ConnectInspector();

    void ConnectEditCommands();

    void ConnectDrops();
    // The information box, the data-root move and the update commands.
    void ConnectStartCommands();
    // Completes one new dropped or pasted field: its size, an undo step with
    // Caption, the list of the current sheet kind and the inspector.
    TFeldBasis* AddDroppedFeld(std::unique_ptr<TFeldBasis> Feld, const QString& Caption);
    // After new fields: the last one is the only selected field.
    void FinishNewFelder();
    // New picture fields of the files, then text fields of the text files,
    // in rows from (X, Y) in Bereich, with the status window's progress
    // under StatusText when there are several; then FinishNewFelder, also
    // when a file fails halfway (the failure passes on).
    void AddFieldRow(const QStringList& Pictures, const QStringList& Texts, TLayoutBereich* Bereich, float X, float Y,
                     const QString& StatusText, const QStringList& Metafiles = {});

    void ConnectTextTools();
    // The page view's mouse while a tool runs (model units).
    void ToolMouseDown(Qt::MouseButton Button, int X, int Y);
    void ToolMouseMove(int X, int Y);
    // A tool window was hidden: the tool ends.
    void TextToolHidden(bool TextPath, bool Accepted);
    class TFrmEditTextPath* FFrmEditTextPath = nullptr;
    class TFrmEditTextRect* FFrmEditTextRect = nullptr;
    bool FLocked = false;
    // The commands that were on when the window was locked.
    QSet<QAction*> FLockedActions;

    void SetChecked(const QString& Name, bool Value);
    void ApplyViewOptions();
    // Writes the settings file now: after the answers of the start-up and
    // after the user changed an option, so that a run stopped by a signal
    // or a crash loses no more than the window's placement.
    void WriteSettingsFile();
    void CheckDataFolders();
    void ConnectDataSources();
    void ClipboardChanged();
    void HistoryClick(int Tag);
    void TerminateProgram();
    void CreatePageView(QWidget* Parent);
    void CreatePopups();
    void SheetTabChanged(int Index);
    void AreaTabChanged(int Index);
    void SetZoomBar(int Position);
    // The handles of the selected fields of the area shown, as marks over
    // the page picture in pixels of the page view.
    void SelectionMarks(std::vector<TOverlayMark>& Marks);
    void SetTextAlignment(int Alignment);

    std::unique_ptr<TLayoutDocument> FDocument;
    QHash<QString, QAction*> FActions;
    QHash<QAction*, bool> FBuilt;
    QMenu* PMHistory = nullptr;
    QToolButton* BtnOpen = nullptr;
    QTabBar* TCBlaetter = nullptr;
    QTabBar* TCBereiche = nullptr;
    TLayoutWindow* LWPreview = nullptr;
    TZoomTrackBar* ZTBZoom = nullptr;
    QLabel* TxtZoom = nullptr;
    QMenu* PMTxtFeld = nullptr;
    QMenu* PMBlatt = nullptr;
    QMenu* MIFeldEigenschaften = nullptr;
    QStackedWidget* NBAuswahl = nullptr;
    QGroupBox* GBAktAuswahl = nullptr;
    QListWidget* LBAktAuswahl = nullptr;
    QLabel* TxtFeldArt = nullptr;
    QLabel* TxtFeldBereich = nullptr;
    QLabel* TxtFeldPosition = nullptr;
    QLabel* TxtFeldGroesse = nullptr;
    QList<QLabel*> FSelectionCaptions;
    std::unique_ptr<TUndoList> FUndo;
    std::unique_ptr<TGPBitmap> FFadedPage;
    bool FEditingTextPath = false;
    bool FEditingTextRect = false;
    bool FTabsChanging = false;
    int FPopupKind = -1;
    // The zoom memory of a sheet kind: the area tab, then per area number
    // 0 to 6 and the complete sheet (slot 7) the page size in millimetres
    // and the zoom.
    struct TZoomMemory
    {
        int AreaTab = 0;
        float Width[8] = {};
        float Height[8] = {};
        int Zoom[8] = {100, 100, 100, 100, 100, 100, 100, 100};
    };
    TZoomMemory FZoomMemory[7];
    std::unique_ptr<TExtDialog> FDlgBlattLoeschen;
    TDataSourcePanel* FDataSources = nullptr;
    QTimer FIdle;
    std::unique_ptr<TExtDialog> FMsgError, FMsgPrinterException, FMsgException, FDlgAenderungen, FMsgKeinDrucker,
        FMsgBIFileError, FDlgNewFunc;

    bool FPrinterPresent = false;
    bool FInterfaceBuilt = false;
    // The placement came from the settings; the first start-up step ran (its
    // state of the interface is shown once the interface is built).
    bool FPlaced = false;
    bool FStartStateDue = false;
    bool FShown = false;
    bool FTerminated = false;
    bool FClosing = false;
    int FStartChoice = 0;
    int FCurrentBlattArt = 0;
    TLayoutBereich* FCurrentBereich = nullptr;
    TFeldBasis* FCurrentFeld = nullptr;
    bool FCatalogsOpened = false;
    bool FUpdateOffered = false;
    bool FDataSourcesConnected = false;

    // --- state of the editing on the page view
    QLayout* CreatePositionLabels(QWidget* Parent);
    void SetSurfaceCursor(int Cursor);
    void PlaceSelectionHandles();
    void ShowDragFrames();
    void SelectionHover(Qt::KeyboardModifiers Shift, int X, int Y);
    // The hover mark of a turned field's handle (zone 0 erases it).
    void MarkHoverHandle(TFeldBasis* Feld, int Zone);
    // Ends a mouse gesture on the page view before the document's fields
    // are replaced (undo, new, open): a field being drawn is dropped, and the
    // gesture's further events find nothing to act on.
    void EndSurfaceGesture();
    // Ends the gesture before a command removes fields (delete, cut, group):
    // the gesture's changes so far stay one undo step, a field being drawn
    // is dropped together with its step.
    void FinishSurfaceGesture();
    bool InCurrentBereich(const TFeldBasis* Feld) const;
    void BeginGestureUndo(const QString& Caption);
    void SelectBand(int X, int Y);
    void DiscardDrawnFeld();
    void ExecuteNewFieldAction(int Kind);
    void KeyNudge(int Key, Qt::KeyboardModifiers Shift);
    friend class TDMZentral;
    int FNewFieldKind = 0;
    int FEditZone = 0;
    TFeldBasis* FHitFeld = nullptr;
    bool FHitWasSelected = false;
    bool FHitKeptCurrent = false;
    bool FLeftButtonDown = false;
    int FLastMouseX = 0, FLastMouseY = 0;
    bool FBandActive = false;
    int FBandStartX = 0, FBandStartY = 0;
    long double FRotateStartOffset = 0;
    bool FGeometryChanged = false;
    bool FRotated = false;
    bool FLockX = false, FLockY = false;
    bool FViewDirty = false;
    bool FGestureUndo = false;
    bool FGesture = false;
    bool FDoubleClickRelease = false;
    bool FKeyEditPending = false;
    TFeldBasis* FCycledFrom = nullptr;
    std::unique_ptr<TFeldBasis> FNewFeld;
    TFeldBasis* FDrawnFeld = nullptr;
    bool FModifiedBeforeNew = false;
    int FSurfaceCursor = 0;
    QLabel* TxtPosX = nullptr;
    QLabel* TxtPosY = nullptr;
    QToolButton* TBFeldWeitere = nullptr;
    QMenu* PMFelder = nullptr;
    std::unique_ptr<TExtDialog> FDlgNoGraphicFont;
    QObject* FKeyHook = nullptr;
    // The inverted lines of the hover mark now shown on the page view, each
    // from its rectangle's top-left to its bottom-right corner.
    std::vector<QRect> FHoverMarks;
    // The document changed under the held mouse: its release ends nothing.
    bool FGestureEnded = false;

    // --- state of the field inspector
    TFrmFeldInspektor* FFeldInspektor = nullptr; // docked into PnFeldInspektor
    // The panel of the sheet tabs, the page view and the area tabs, with the
    // field inspector docked on their left.
    QMainWindow* PnFeldInspektor = nullptr;
    QWidget* CreateInspectorPanel(QWidget* Parent);
    // The inspector marks the current field's node (none: no node).
    void ShowCurrentFeldInInspector();

    // --- state of the document and edit commands
    class TDlgKlonen* FDlgKlonen = nullptr;
    class TDlgEinfuegen* FDlgEinfuegen = nullptr;
    class TDlgObjektLayout* FDlgObjektLayout = nullptr;
    class TDlgBereichLayout* FDlgBereichLayout = nullptr;
    std::unique_ptr<TExtDialog> FMsgKlone, FDlgNotLayoutPath, FDlgLayoutErsetzen;
    std::unique_ptr<TExtDialog> FDlgDropBilder, FDlgBildErsetzen, FDlgNeueFuellung, FDlgGrafikErsetzen;
    // Runs a command; an exception goes to the window's handler.
    void RunCommand(const std::function<void()>& Command);
    void AfterSelectionChange(bool Panel);
};

// The program's main window; null before the main block created it.
extern TFrmMain* FrmMain;
