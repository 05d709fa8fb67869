#include "dialogs/fields/FeldDialogList.h"

#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/framework/FeldDialogs.h"
#include "document/TFeldBasis.h"

void RegisterFeldDialogs()
{
    RegisterFeldDialog(ftFlaeche, FeldDialogEntryOf<TDlgFeldFlaeche>());
}
