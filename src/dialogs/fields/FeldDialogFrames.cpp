#include "dialogs/fields/FeldDialogFrames.h"

#include "dialogs/framework/TFeldDialog.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "document/TFeldBasis.h"
#include "foundation/settings/SettingsStore.h"

void ConnectPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame)
{
    TFeldDialog* D = &Dialog;
    TFraLageGroesse* F = &Frame;
    const auto Changed = [D] {
        if (D->Feld())
            D->Changed(ProgramSettings.DlgAutoUpdate);
    };
    Frame.OnBereichChange = [D, Changed](QObject*, TFeldBereich* Bereich) {
        if (D->Feld())
            D->Feld()->SetBereich(Bereich);
        Changed();
    };
    Frame.OnAngleChange = [D, Changed](QObject*, float Angle) {
        if (D->Feld())
            D->Feld()->SetAngle(Angle);
        Changed();
    };
    Frame.OnSizeChange = [D, F, Changed](QObject*) {
        if (D->Feld())
            F->StoreToField(D->Feld());
        Changed();
    };
    Frame.OnPositionChange = [D, F, Changed](QObject*) {
        if (D->Feld())
            F->StorePosition(D->Feld());
        Changed();
    };
    Frame.OnTextInput = [D](QObject*) { D->FraDlgButtons->SetState(true); };
}
