/*
 * Ties the field kinds to their property dialogs through one function that makes one registration
 * call per kind. Each call hands over the kind's constant together with the entry that
 * FeldDialogEntryOf builds for the dialog class.
 */
#include "dialogs/fields/FeldDialogList.h"

#include "dialogs/fields/TDlgFeldBild.h"
#include "dialogs/fields/TDlgFeldFlaeche.h"
#include "dialogs/fields/TDlgFeldForm.h"
#include "dialogs/fields/TDlgFeldGrafik.h"
#include "dialogs/fields/TDlgFeldGrafikText.h"
#include "dialogs/fields/TDlgFeldLinie.h"
#include "dialogs/fields/TDlgFeldMengenText.h"
#include "dialogs/fields/TDlgFeldObjekt.h"
#include "dialogs/fields/TDlgFeldRahmen.h"
#include "dialogs/fields/TDlgFeldSammel.h"
#include "dialogs/fields/TDlgFeldShape.h"
#include "dialogs/fields/TDlgFeldStrichcode.h"
#include "dialogs/fields/TDlgFeldTabelle.h"
#include "dialogs/fields/TDlgFeldText.h"
#include "dialogs/framework/FeldDialogs.h"
#include "document/TFeldBasis.h"

// No kind occurs twice, so no call here competes with another for the same kind. Constant and
// class are paired by hand, and the class is a template argument, so a new line also needs the
// include of its dialog's header above.
void RegisterFeldDialogs()
{
    RegisterFeldDialog(ftBild, FeldDialogEntryOf<TDlgFeldBild>());
    RegisterFeldDialog(ftFlaeche, FeldDialogEntryOf<TDlgFeldFlaeche>());
    RegisterFeldDialog(ftText, FeldDialogEntryOf<TDlgFeldText>());
    RegisterFeldDialog(ftLinie, FeldDialogEntryOf<TDlgFeldLinie>());
    RegisterFeldDialog(ftSammel, FeldDialogEntryOf<TDlgFeldSammel>());
    RegisterFeldDialog(ftGrafik, FeldDialogEntryOf<TDlgFeldGrafik>());
    RegisterFeldDialog(ftObjekt, FeldDialogEntryOf<TDlgFeldObjekt>());
    RegisterFeldDialog(ftRahmen, FeldDialogEntryOf<TDlgFeldRahmen>());
    RegisterFeldDialog(ftStrichcode, FeldDialogEntryOf<TDlgFeldStrichcode>());
    RegisterFeldDialog(ftForm, FeldDialogEntryOf<TDlgFeldForm>());
    RegisterFeldDialog(ftTabelle, FeldDialogEntryOf<TDlgFeldTabelle>());
    RegisterFeldDialog(ftShape, FeldDialogEntryOf<TDlgFeldShape>());
    RegisterFeldDialog(ftGrafikText, FeldDialogEntryOf<TDlgFeldGrafikText>());
    RegisterFeldDialog(ftMengenText, FeldDialogEntryOf<TDlgFeldMengenText>());
}
