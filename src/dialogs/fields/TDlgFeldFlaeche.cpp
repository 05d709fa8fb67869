/*
 * Builds the property dialog of an area field from shared frames for outline and fill, shadow, and
 * position and size. The constructor makes the pages, ConnectFrames wires the frames' callbacks,
 * and FillControls copies the field's values into the controls. The field comes from the base
 * class through Feld(), and FillControls needs it to be set.
 */
#include "dialogs/fields/TDlgFeldFlaeche.h"

#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldFlaeche.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>

namespace {

TFeldDialogMemory FlaecheMemory;

TFeldFlaeche* Flaeche(TFeldBasis* Feld)
{
    // The cast is unchecked, so the dialog must only be given a TFeldFlaeche. A null pointer stays
    // null.
    return static_cast<TFeldFlaeche*>(Feld);
}

} // namespace

TDlgFeldFlaeche::TDlgFeldFlaeche(QWidget* Parent) : TFramePagesDialog(FlaecheMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldFlaeche"));
    setWindowTitle(QStringLiteral("Eigenschaften des Flächenfeldes:"));
    SetHelpContext(this, 88);

    // An area field has no text to keep from its border.
    AddFramePages(MakeOutlineFillPage(*this), MakeShadowPositionPages(false));
    BuildTabMenu();
    resize(620, 560);
}

TDlgFeldFlaeche::~TDlgFeldFlaeche() = default;

std::unique_ptr<TFeldBasis> TDlgFeldFlaeche::CreateBackup() const
{
    return std::make_unique<TFeldFlaeche>(nullptr, nullptr, 0, 0);
}

void TDlgFeldFlaeche::ConnectFrames()
{
    // The initialiser follows the member order of the outline and fill page struct.
    ConnectOutlineFillPage(*this, {TSRahmenFuellung, CBMitDrehen, FraRahmen, FraFuellung});
    FraSchatten->OnChange = [this](QObject*) {
        if (Feld())
            Changed(ProgramSettings.DlgAutoUpdate);
    };
    ConnectPositionFrame(*this, *FraLageGroesse);
}

void TDlgFeldFlaeche::FillControls()
{
    TFeldFlaeche* F = Flaeche(Feld());
    FraRahmen->LoadLine(F->LinieAn, F->Linie.get());
    FraFuellung->LoadFill(F->Fuellung.get(), true);
    FraSchatten->LoadShadow(&F->Schatten);
    CBMitDrehen->setChecked(F->MitDrehen);
    FraLageGroesse->LoadFromField(F, false);
}
