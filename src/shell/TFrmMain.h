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
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCloseEvent;
class QLabel;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class TExtDialog;
class TFeldBasis;
class TLayoutBereich;
class TLayoutDocument;
class TBlattInfo;
class TDataSourcePanel;

// Start choice of the start window: open the last document, choose one, or
// start a new one (setting "Programm-Start").
enum TStartChoice { scLastLayout = 0, scChooseLayout = 1, scNewLayout = 2 };

class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The creation handler runs here: the window exists hidden afterwards
    // and the first start-up step is armed.
    explicit TFrmMain(QWidget* Parent = nullptr);
    // The destruction handler: settings, document and window placement.
    ~TFrmMain() override;

    // The start-up steps; each runs once and removes itself first.
    void StartupIdle1();
    void StartupIdle2();
    // The application's exception event: the message component by the
    // exception's class, shown through ShowExceptionMessage.
    void HandleException(QObject* Sender, const std::exception& E);
    // Asks to save a modified document; true when the caller may go on.
    bool QuerySave();
    void AddToHistory(const QString& Name);
    void UpdateHistoryMenu();
    void UpdateCaption();
    // Opens a layout document; without a name the open dialog asks for one.
    // True when a document was loaded.
    bool LoadLayout(const QString& Name = QString());
    // Mode 0 saves under the document's name (asking for one when it has
    // none), mode 1 asks for a new name. True when it was saved.
    bool SaveLayout(int Mode);
    // A new, empty, unnamed document.
    void NewDocument();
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
    // out; false when the user ends the program there.
    std::function<bool(const QString& Proposal, int& Choice)> StartWindow;
    // Ends the program (the application's event loop).
    std::function<void()> Terminate;

signals:
    // The window has closed for good: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateCentralArea();
    void CreateMessages();
    QAction* AddAction(const QString& Name, const QString& Caption, bool Built, const QString& Icon = QString());
    void SetEnabled(const QString& Name, bool Value);
    void SetChecked(const QString& Name, bool Value);
    void ApplyViewOptions();
    void CheckDataFolders();
    void ConnectDataSources();
    void ClipboardChanged();
    void HistoryClick(int Tag);
    void TerminateProgram();

    std::unique_ptr<TLayoutDocument> FDocument;
    QHash<QString, QAction*> FActions;
    QHash<QAction*, bool> FBuilt;
    QMenu* PMHistory = nullptr;
    QToolButton* BtnOpen = nullptr;
    QTabBar* TCBlaetter = nullptr;
    QTabBar* TCBereiche = nullptr;
    QWidget* LWPreview = nullptr;
    TDataSourcePanel* FDataSources = nullptr;
    QTimer FIdle;
    std::unique_ptr<TExtDialog> FMsgError, FMsgPrinterException, FMsgException, FDlgAenderungen, FMsgKeinDrucker,
        FMsgBIFileError, FDlgNewFunc;

    bool FPrinterPresent = false;
    bool FShown = false;
    bool FTerminated = false;
    bool FClosing = false;
    int FStartChoice = 0;
    int FCurrentBlattArt = 0;
    TLayoutBereich* FCurrentBereich = nullptr;
    TFeldBasis* FCurrentFeld = nullptr;
    bool FCatalogsOpened = false;
    bool FDataSourcesConnected = false;
};

// The program's main window; null before the main block created it.
extern TFrmMain* FrmMain;
