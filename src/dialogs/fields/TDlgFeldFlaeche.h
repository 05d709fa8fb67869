// The area field's property dialog ("Eigenschaften des Flächenfeldes:"):
// outline and fill, shadow, and position and size, each a shared frame on a
// page of its own, in the framework of TFeldDialog.
#pragma once

#include "dialogs/framework/TFeldDialog.h"

class QCheckBox;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;

class TDlgFeldFlaeche : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldFlaeche(QWidget* Parent = nullptr);
    ~TDlgFeldFlaeche() override;

    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
};
