// The shape field's property dialog ("Eigenschaften des Shapefeldes:"): the
// outline chosen from the grid of catalogue shapes with its adjustment
// values, the text inside it with font, layout and effects, outline and
// fill, the shape's shadow, and position and size, in the framework of
// TFeldDialog.
#pragma once

#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFeldDialog.h"

class QGroupBox;
class TBitmapGrid;
class TFeldShape;
class TFraShape;

class TDlgFeldShape : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldShape(QWidget* Parent = nullptr);
    ~TDlgFeldShape() override;

    enum { pgOuterForm, pgTextSchrift, pgTextFormat, pgSchriftEffekte, pgRahmenFuellung, pgSchatten, pgLageGroesse };

    TBitmapGrid* BGOuterForm = nullptr;
    QGroupBox* GBOFAnpassungen = nullptr;
    TFraShape* FraOFShape = nullptr;
    TFraText* FraText = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    void FlushDelayedPreview() override;

private:
    TFeldShape* Shape() const;
    void UpdateAdjustments();

    TOutlineFillPage FOutline;
    TTextFrames FText;
    bool FGridFilled = false;
};
