#include "dialogs/fields/TDlgFeldFlaeche.h"

#include "dialogs/framework/TFraDlgButtons.h"
#include "dialogs/frames/TFraFuellung3.h"
#include "dialogs/frames/TFraLageGroesse.h"
#include "dialogs/frames/TFraRahmen3.h"
#include "dialogs/frames/TFraSchatten.h"
#include "document/TFeldFlaeche.h"
#include "foundation/settings/SettingsStore.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {

TFeldDialogMemory FlaecheMemory;

TFeldFlaeche* Flaeche(TFeldBasis* Feld)
{
    return static_cast<TFeldFlaeche*>(Feld);
}

} // namespace

TDlgFeldFlaeche::TDlgFeldFlaeche(QWidget* Parent) : TFeldDialog(FlaecheMemory, Parent)
{
    setObjectName(QStringLiteral("DlgFeldFlaeche"));
    setWindowTitle(QStringLiteral("Eigenschaften des Flächenfeldes:"));

    TSRahmenFuellung = new QWidget;
    TSRahmenFuellung->setObjectName(QStringLiteral("TSRahmenFuellung"));
    CBMitDrehen = new QCheckBox(QStringLiteral("Rahmen und Füllung mit dem Feld drehen"), TSRahmenFuellung);
    CBMitDrehen->setObjectName(QStringLiteral("CBMitDrehen"));
    FraRahmen = new TFraRahmen3(TSRahmenFuellung);
    FraFuellung = new TFraFuellung3(TSRahmenFuellung);
    auto* First = new QVBoxLayout(TSRahmenFuellung);
    First->addWidget(CBMitDrehen);
    First->addWidget(FraRahmen, 3);
    First->addWidget(FraFuellung, 2);
    AddPage(TSRahmenFuellung, QStringLiteral("Rahmen + Füllung"), 88);

    TSSchatten = new QWidget;
    TSSchatten->setObjectName(QStringLiteral("TSSchatten"));
    FraSchatten = new TFraSchatten(TSSchatten);
    auto* Second = new QVBoxLayout(TSSchatten);
    Second->addWidget(FraSchatten);
    AddPage(TSSchatten, QStringLiteral("Feldschatten"), 255);

    TSLageGroesse = new QWidget;
    TSLageGroesse->setObjectName(QStringLiteral("TSLageGroesse"));
    FraLageGroesse = new TFraLageGroesse(TSLageGroesse);
    // An area field has no text to keep from its border.
    FraLageGroesse->PnAbstand->setVisible(false);
    auto* Third = new QVBoxLayout(TSLageGroesse);
    Third->addWidget(FraLageGroesse);
    AddPage(TSLageGroesse, QStringLiteral("Lage + Größe des Feldes"), 2);
    BuildTabMenu();
    resize(620, 560);

    connect(CBMitDrehen, &QCheckBox::clicked, this, [this](bool Checked) {
        if (Loading() || !Feld())
            return;
        Feld()->MitDrehen = Checked;
        Changed(ProgramSettings.DlgAutoUpdate);
    });
}

TDlgFeldFlaeche::~TDlgFeldFlaeche() = default;

std::unique_ptr<TFeldBasis> TDlgFeldFlaeche::CreateBackup() const
{
    return std::make_unique<TFeldFlaeche>(nullptr, nullptr, 0, 0);
}

void TDlgFeldFlaeche::ConnectFrames()
{
    const auto Changed = [this](QObject*) {
        if (Feld())
            TFeldDialog::Changed(ProgramSettings.DlgAutoUpdate);
    };
    FraRahmen->OnChange = [this, Changed](QObject* Sender) {
        if (Feld())
            Flaeche(Feld())->LinieAn = FraRahmen->LineEnabled;
        Changed(Sender);
    };
    FraFuellung->OnChange = Changed;
    FraSchatten->OnChange = Changed;
    FraLageGroesse->OnBereichChange = [this, Changed](QObject* Sender, TFeldBereich* Bereich) {
        if (Feld())
            Feld()->SetBereich(Bereich);
        Changed(Sender);
    };
    FraLageGroesse->OnAngleChange = [this, Changed](QObject* Sender, float Angle) {
        if (Feld())
            Feld()->SetAngle(Angle);
        Changed(Sender);
    };
    FraLageGroesse->OnSizeChange = [this, Changed](QObject* Sender) {
        if (Feld())
            FraLageGroesse->StoreToField(Feld());
        Changed(Sender);
    };
    FraLageGroesse->OnPositionChange = [this, Changed](QObject* Sender) {
        if (Feld())
            FraLageGroesse->StorePosition(Feld());
        Changed(Sender);
    };
    FraLageGroesse->OnTextInput = [this](QObject*) { FraDlgButtons->SetState(true); };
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
