// The common part of the dialogs of fields that show a metafile or an object
// inside their outline: how the content fills the field ("Seitenverhältnis
// beibehalten" or filling it), the page "Rahmen + Füllung" and, for a field
// in an area, the pages "Feldschatten" and "Lage + Größe des Feldes".
#pragma once

#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFeldDialog.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TFeldFlaeche;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;

class TFramedFieldDialog : public TFeldDialog
{
    Q_OBJECT

public:
    QWidget* TSRahmenFuellung = nullptr;
    QWidget* TSSchatten = nullptr;
    QWidget* TSLageGroesse = nullptr;
    QRadioButton* RBScale = nullptr;
    QRadioButton* RBStretch = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

protected:
    TFramedFieldDialog(TFeldDialogMemory& Memory, QWidget* Parent);

    // The group of how the content fills the field (as MakeScaleGroup),
    // whose buttons become RBScale and RBStretch.
    QGroupBox* MakeScale(QWidget* Parent, const QString& Title, const QString& StretchCaption,
                         const std::function<void(bool Stretch)>& Store);
    // Adds "Rahmen + Füllung" (help 88), "Feldschatten" (255) and "Lage +
    // Größe des Feldes" (2) after the dialog's own pages.
    void AddFramePages();
    // Loads outline, fill, shadow, position and the stretch choice.
    void LoadFramePages(TFeldFlaeche& Feld, bool Stretch);

    void ConnectFrames() override;
    int OpeningPage(int Page) const override;

private:
    TOutlineFillPage FOutline;
    TShadowPositionPages FAreaPages;
};
