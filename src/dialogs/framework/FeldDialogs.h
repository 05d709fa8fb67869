// The registration of the field property dialogs by field kind. The main
// window opens the dialog of the current field's kind through Execute and
// fills its properties submenu from PageNames; a kind without an entry has
// no dialog.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

#include <functional>

class TFeldBasis;

struct TFeldDialogEntry
{
    // (field, page view, start page) -> accepted; see TFeldDialog::Execute.
    std::function<bool(TFeldBasis* Feld, TFeldDialogView* View, int Page)> Execute;
    // The captions of the dialog's pages (the form is made when needed).
    std::function<QStringList(QWidget* Owner)> PageNames;
};

// Registers a kind's dialog; an empty entry removes it.
void RegisterFeldDialog(int Kind, const TFeldDialogEntry& Entry);
// The kind's entry, or none.
const TFeldDialogEntry* FindFeldDialog(int Kind);

// The entry of a dialog class TDlg: its instance (FeldDialogInstance) runs
// Execute and lists its pages.
template <class TDlg>
TFeldDialogEntry FeldDialogEntryOf()
{
    TFeldDialogEntry Entry;
    Entry.Execute = [](TFeldBasis* Feld, TFeldDialogView* View, int Page) {
        QWidget* Owner = View && View->ViewWindow() ? View->ViewWindow()->window() : nullptr;
        return FeldDialogInstance<TDlg>(Owner).Execute(Feld, View, Page);
    };
    Entry.PageNames = [](QWidget* Owner) { return FeldDialogInstance<TDlg>(Owner).PageCaptions(); };
    return Entry;
}
