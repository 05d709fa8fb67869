// The base of every field property dialog. A dialog edits the real field
// live while the page view shows each change, keeps a backup copy for
// "Zurücksetzen" and "Verwerfen", carries the button bar at its right edge,
// remembers its page and position per dialog class for the program run and
// refuses values outside their range with one common message.
//
// A kind's dialog derives from TFeldDialog, adds its pages with AddPage,
// implements CreateBackup (an empty field of its class) and LoadControls
// (fills the pages from Feld() while Loading() holds), connects its frames in
// ConnectFrames, and lets every handler that wrote into the field end with
// Changed(DlgAutoUpdate). Its one instance comes from FeldDialogInstance and
// it is registered for its kind in the list of dialogs/fields.
//
// One opening runs Prepare (backup, controls, start page), the modal loop,
// and Finish (keep or restore the field); Execute does all three. Tests call
// Prepare, show the dialog without a modal loop and call Finish themselves.
#pragma once

#include "foundation/runtime/HelpContexts.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class QTabWidget;
class QTimer;
class TExtDialog;
class TFeldBasis;
class TFraDlgButtons;

// What a field dialog needs of the page view: a repaint of the page, and
// the window the dialog is centred on at its first opening.
class TFeldDialogView
{
public:
    virtual ~TFeldDialogView() = default;
    virtual void RepaintPage() = 0;
    virtual QWidget* ViewWindow() const = 0;
};

// What a dialog class remembers for the program run.
struct TFeldDialogMemory
{
    int LastPage = 0;
    int LastLeft = 0;
    int LastTop = 0;
    bool Shown = false;
    QStringList PageCaptions;
};

class TFeldDialog : public QDialog
{
    Q_OBJECT

public:
    ~TFeldDialog() override;

    // One whole opening: Prepare, the modal loop, Finish. Start page -1
    // shows the page shown last. True when the user accepted, or applied
    // something before discarding (the applied state stays, so its undo
    // step must be kept).
    bool Execute(TFeldBasis* Feld, TFeldDialogView* View, int StartPage);
    // Binds the field and the view, takes the backup, loads the pages and
    // shows the start page; the dialog is placed but not shown.
    void Prepare(TFeldBasis* Feld, TFeldDialogView* View, int StartPage);
    // Ends the opening with the modal result: 6 keeps the field, anything
    // else restores it from the backup. The delayed preview is flushed first;
    // afterwards the dialog holds neither the field nor the view.
    bool Finish(int Result);

    // The close guard: except for "Verwerfen" (7) the dialog closes only
    // while the input being typed in holds a valid value.
    void done(int Result) override;
    // The close box and Escape: result 2.
    void reject() override;

    // Repaints the page view when Repaint holds, then enables the bar.
    void Changed(bool Repaint);
    // The bar's action codes (see TFraDlgButtons).
    void ButtonAction(int Code);
    // Shows the range message with the input's bounds.
    void RangeError(QObject* Sender, const QString& MinValue, const QString& MaxValue, const QString& NewValue);
    // Typing in a text memo: restarts the 500 ms one-shot preview.
    void StartDelayedPreview();
    void SelectPage(int Index);

    // Fills a properties submenu with the pages of a dialog: every item but
    // the first is removed, one item per caption follows (its data the page
    // index) that calls Open with its page, and the accelerators are made
    // unique.
    static void BuildPropertiesMenu(QMenu* Submenu, const QStringList& Captions,
                                    const std::function<void(int Page)>& Open);

    TFeldBasis* Feld() const { return FFeld; }
    TFeldDialogView* View() const { return FView; }
    bool Loading() const { return FLoading; }
    bool Applied() const { return FApplied; }
    const TFeldDialogMemory& Memory() const { return FMemory; }
    // The captions of all pages in page order.
    QStringList PageCaptions() const;
    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }
    // The help topic of the page shown (the dialog's own when the page
    // names none): what "Hilfe" and F1 outside the pages show.
    int HelpContext() const;

    QTabWidget* PageControl1 = nullptr;
    TFraDlgButtons* FraDlgButtons = nullptr;
    QMenu* PMTabSheets = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    TFeldDialog(TFeldDialogMemory& Memory, QWidget* Parent);

    // Appends a page with its caption and help context (0: the dialog's
    // own topic, set with SetHelpContext on the dialog).
    QWidget* AddPage(QWidget* Page, const QString& Caption, int HelpContext);
    // Changes the help context of a page (a page whose topic follows a
    // choice on it).
    void SetPageHelpContext(QWidget* Page, int HelpContext);
    // Lists the pages in the tab popup; called once the pages are added.
    void BuildTabMenu();

    // An empty field of the dialog's class, for the backup copy.
    virtual std::unique_ptr<TFeldBasis> CreateBackup() const = 0;
    // Connects the frames' callbacks to the field of this opening.
    virtual void ConnectFrames() {}
    // Fills every page from the field; Loading() holds meanwhile.
    virtual void FillControls() = 0;
    // The page an opening shows for the asked one (a dialog whose page is
    // not offered for this field shows another).
    virtual int OpeningPage(int Page) const { return Page; }

    // Runs FillControls with the loading flag set.
    void LoadControls();
    // Runs a delayed preview still waiting for its timer now; a dialog whose
    // frame keeps a timer of its own flushes that one too.
    virtual void FlushDelayedPreview();
    // What the delayed preview takes into the field before its repaint (a
    // grid typed into); runs when the timer fires or is flushed.
    virtual void TakeDelayedEdit() {}
    // Before "Übernehmen" and "Zuweisen": whether the field can keep what
    // the pages hold so that it reads back whole. Where it cannot, the
    // dialog has told the user why and stays open with the input as it is.
    virtual bool InputFitsField() { return true; }

    void keyPressEvent(QKeyEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void PlaceForOpening();
    void DelayedPreviewFired();

    TFeldDialogMemory& FMemory;
    TFeldBasis* FFeld = nullptr;
    TFeldDialogView* FView = nullptr;
    std::unique_ptr<TFeldBasis> FBackup;
    std::unique_ptr<TExtDialog> FMsgRangeError;
    bool FLoading = false;
    bool FApplied = false;
};

// The one instance of a dialog class, made on first use with Owner as its
// parent window; made again when that window has gone.
template <class TDlg>
TDlg& FeldDialogInstance(QWidget* Owner)
{
    static QPointer<TDlg> Instance;
    if (!Instance)
        Instance = new TDlg(Owner);
    return *Instance;
}
