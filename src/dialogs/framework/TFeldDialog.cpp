#include "dialogs/framework/TFeldDialog.h"

#include "controls/Accelerators.h"
#include "controls/ButtonControls.h"
#include "controls/ImageButtons.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "document/TFeldBasis.h"
#include "foundation/messages/TExtDialog.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/FitScrollArea.h"
#include "foundation/settings/SettingsStore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

TFeldDialog::TFeldDialog(TFeldDialogMemory& Memory, QWidget* Parent) : QDialog(Parent), FMemory(Memory)
{
    setModal(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(false);
    // Every tab shows: the dialog is never narrower than its tabs, so none
    // hides behind scroll arrows.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideNone);
    PageControl1->tabBar()->installEventFilter(this);
    FraDlgButtons = new TFraDlgButtons(this);
    FMsgRangeError = MakeRangeErrorMessage(this, FeldRangeFirstLine);
    FMsgRangeError->Position = poActiveCenter;
    PMTabSheets = new QMenu(this);
    PMTabSheets->setObjectName(QStringLiteral("PMTabSheets"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);

    auto* Outer = new QHBoxLayout(this);
    Outer->setContentsMargins(4, 4, 0, 4);
    Outer->setSpacing(4);
    // On a screen too small for the pages (or their tabs) they scroll; the
    // buttons beside them stay in view.
    Outer->addWidget(new TFitScrollArea(PageControl1, this), 1);
    Outer->addWidget(FraDlgButtons);

    FraDlgButtons->OnAction = [this](QObject*, int Code) { ButtonAction(Code); };
    FraDlgButtons->OnModalResult = [this](int Result) { done(Result); };
    // Help outside the pages (the tabs, the button bar) shows the topic of
    // the page shown, or the dialog's own when the page has none.
    SetHelpPages(this, PageControl1);
    connect(Timer1, &QTimer::timeout, this, &TFeldDialog::DelayedPreviewFired);
}

TFeldDialog::~TFeldDialog() = default;

int TFeldDialog::HelpContext() const
{
    return HelpContextOf(FraDlgButtons->BtnHilfe);
}

QWidget* TFeldDialog::AddPage(QWidget* Page, const QString& Caption, int HelpContext)
{
    SetHelpContext(Page, HelpContext);
    PageControl1->addTab(Page, Caption);
    return Page;
}

void TFeldDialog::SetPageHelpContext(QWidget* Page, int HelpContext)
{
    SetHelpContext(Page, HelpContext);
}

void TFeldDialog::BuildTabMenu()
{
    PMTabSheets->clear();
    for (int I = 0; I < PageControl1->count(); ++I) {
        if (!PageControl1->isTabVisible(I))
            continue;
        QAction* Item = PMTabSheets->addAction(PageControl1->tabText(I));
        Item->setData(I);
        connect(Item, &QAction::triggered, this, [this, I] { SelectPage(I); });
    }
}

QStringList TFeldDialog::PageCaptions() const
{
    if (FMemory.PageCaptions.isEmpty())
        for (int I = 0; I < PageControl1->count(); ++I)
            FMemory.PageCaptions.append(PageControl1->tabText(I));
    return FMemory.PageCaptions;
}

void TFeldDialog::SelectPage(int Index)
{
    if (Index < 0 || Index >= PageControl1->count())
        Index = 0;
    PageControl1->setCurrentIndex(Index);
}

bool TFeldDialog::Execute(TFeldBasis* Feld, TFeldDialogView* View, int StartPage)
{
    Prepare(Feld, View, StartPage);
    return Finish(exec());
}

void TFeldDialog::PlaceForOpening()
{
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    if (FMemory.Shown) {
        move(FMemory.LastLeft, FMemory.LastTop);
    } else {
        // The first opening: centred on the main window.
        QWidget* Main = FView && FView->ViewWindow() ? FView->ViewWindow()->window()
                                                    : (parentWidget() ? parentWidget()->window() : nullptr);
        if (Main)
            move(Main->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    // A main window near an edge of a small screen would push the dialog
    // and its buttons past it.
    FitFormOnScreen(this);
}

void TFeldDialog::Prepare(TFeldBasis* Feld, TFeldDialogView* View, int StartPage)
{
    FFeld = Feld;
    FView = View;
    FApplied = false;
    // Radio buttons of panels inside panels: one group each, so that a check
    // leaves the inner panel's buttons alone and Tab reaches every group.
    GroupNestedRadioButtons(this);
    PlaceForOpening();
    PageCaptions();
    if (!FBackup)
        FBackup = CreateBackup();
    FBackup->Assign(*Feld);
    ConnectFrames();
    LoadControls();
    FraDlgButtons->SetState(Feld->IsNew);
    SelectPage(OpeningPage(StartPage >= 0 ? StartPage : FMemory.LastPage));
}

bool TFeldDialog::Finish(int Result)
{
    // A preview still pending runs now, while the field is still bound.
    FlushDelayedPreview();
    FMemory.LastPage = PageControl1->currentIndex();
    if (FFeld) {
        if (Result == 6) {
            FFeld->IsNew = false;
            FFeld->UpdateTreeNode();
            if (FeldHooks.DocumentModified)
                FeldHooks.DocumentModified();
        } else {
            FFeld->Assign(*FBackup);
            FFeld->TextChanged();
        }
    }
    FMemory.LastLeft = x();
    FMemory.LastTop = y();
    FMemory.Shown = true;
    FFeld = nullptr;
    FView = nullptr;
    return Result == 6 || FApplied;
}

void TFeldDialog::LoadControls()
{
    FLoading = true;
    try {
        FillControls();
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
}

void TFeldDialog::Changed(bool Repaint)
{
    if (Repaint && FView)
        FView->RepaintPage();
    FraDlgButtons->SetState(true);
}

void TFeldDialog::ButtonAction(int Code)
{
    if (!FFeld)
        return;
    switch (Code) {
    case daVorschau:
        // what waits for the delayed preview is shown too
        FlushDelayedPreview();
        Changed(true);
        break;
    case daZuweisen: {
        QWidget* Focused = focusWidget();
        if (!CommitActiveInput(Focused) || !InputFitsField())
            return;
        // what waits for the delayed preview is part of what is applied
        FlushDelayedPreview();
        FFeld->IsNew = false;
        FFeld->UpdateTreeNode();
        FBackup->Assign(*FFeld);
        FApplied = true;
        if (FeldHooks.DocumentModified)
            FeldHooks.DocumentModified();
        FraDlgButtons->SetState(false);
        ReenterActiveInput(Focused);
        break;
    }
    case daReset: {
        QWidget* Focused = focusWidget();
        RevertActiveInput(Focused);
        FFeld->Assign(*FBackup);
        FFeld->TextChanged();
        LoadControls();
        Changed(true);
        FraDlgButtons->SetState(false);
        ReenterActiveInput(Focused);
        break;
    }
    case daHilfe:
        ShowHelpOf(FraDlgButtons->BtnHilfe);
        break;
    default:
        break;
    }
}

void TFeldDialog::RangeError(QObject*, const QString& MinValue, const QString& MaxValue, const QString&)
{
    FMsgRangeError->ExecuteFmtArgs(MinValue, MaxValue);
}

void TFeldDialog::StartDelayedPreview()
{
    Timer1->stop();
    Timer1->start();
}

void TFeldDialog::FlushDelayedPreview()
{
    if (Timer1->isActive())
        DelayedPreviewFired();
}

void TFeldDialog::DelayedPreviewFired()
{
    Timer1->stop();
    if (!FFeld)
        return;
    TakeDelayedEdit();
    Changed(ProgramSettings.DlgAutoUpdate);
}

void TFeldDialog::done(int Result)
{
    // The close guard: except for "Verwerfen", the dialog closes only when
    // the input being typed in holds a valid value (it reports the error).
    if (Result != 7 && isVisible() && !CommitActiveInput(focusWidget()))
        return;
    // "Übernehmen" keeps only what the field can read back
    if (Result == 6 && isVisible() && FFeld && !InputFitsField())
        return;
    QDialog::done(Result);
}

void TFeldDialog::reject()
{
    // The close box and Escape: result 2, the field is restored.
    done(2);
}

void TFeldDialog::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1) {
        ShowHelpOf(focusWidget() ? focusWidget() : this);
        return;
    }
    // Enter that no control took commits the input being typed in and
    // nothing else: a field dialog has no default button that it presses.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        CommitActiveInput(focusWidget());
        Event->accept();
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TFeldDialog::showEvent(QShowEvent* Event)
{
    // The dialog's actions sit on the bar's speed buttons, so no push button
    // of the pages is a default button, nor becomes one with the focus: Qt
    // would otherwise make the first of them the default that Enter presses.
    // Windows of their own (sub-dialogs made with this one as parent) keep
    // theirs.
    for (QPushButton* Button : findChildren<QPushButton*>()) {
        if (Button->window() != this)
            continue;
        Button->setDefault(false);
        Button->setAutoDefault(false);
    }
    QDialog::showEvent(Event);
}

bool TFeldDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PageControl1->tabBar() && Event->type() == QEvent::MouseButtonRelease) {
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        if (Mouse->button() == Qt::RightButton && !PMTabSheets->isEmpty() &&
            PageControl1->tabBar()->tabAt(Mouse->position().toPoint()) >= 0) {
            PMTabSheets->popup(Mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TFeldDialog::BuildPropertiesMenu(QMenu* Submenu, const QStringList& Captions,
                                      const std::function<void(int Page)>& Open)
{
    const QList<QAction*> Items = Submenu->actions();
    for (int I = 1; I < Items.size(); ++I) {
        Submenu->removeAction(Items[I]);
        delete Items[I];
    }
    for (int Page = 0; Page < Captions.size(); ++Page) {
        QAction* Item = Submenu->addAction(Captions[Page]);
        Item->setData(Page);
        QObject::connect(Item, &QAction::triggered, Submenu, [Open, Page] { Open(Page); });
    }
    MakeAcceleratorsUnique(Submenu, true);
}
