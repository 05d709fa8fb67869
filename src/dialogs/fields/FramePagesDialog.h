// The common part of the field dialogs that end with the pages "Rahmen +
// Füllung", the field's shadow and "Lage + Größe des Feldes": the frames of
// those pages as the dialog's members.
#pragma once

#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFeldDialog.h"

#include <QString>

class QCheckBox;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;

class TFramePagesDialog : public TFeldDialog
{
    Q_OBJECT

public:
    QWidget* TSRahmenFuellung = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    TFramePagesDialog(TFeldDialogMemory& Memory, QWidget* Parent);

    // Takes the pages' frames as the members and adds the pages after the
    // dialog's own: "Rahmen + Füllung" (help 88), the shadow as
    // ShadowCaption (help ShadowHelp) and "Lage + Größe des Feldes" (help 2).
    void AddFramePages(const TOutlineFillPage& Outline, const TShadowPositionPages& Pages,
                       const QString& ShadowCaption = QStringLiteral("Feldschatten"), int ShadowHelp = 255);
};
