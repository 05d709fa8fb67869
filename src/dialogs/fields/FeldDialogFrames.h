// What several field dialogs do alike with their shared frames.
#pragma once

class QCheckBox;
class QWidget;
class TFeldDialog;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;

// Connects the position and size frame to the dialog's field: the area,
// the angle, the size and the position are written into the field as they
// change, each followed by Changed (DlgAutoUpdate); typing only enables the
// button bar.
void ConnectPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame);

// A page of the object name Name showing Frame alone.
QWidget* MakeFramePage(const char* Name, QWidget* Frame);

// The page "Rahmen + Füllung" of the fields with outline and fill: the check
// box "Rahmen und Füllung mit dem Feld drehen" above the outline and the
// fill frame. A click on the check box writes the field's flag.
struct TOutlineFillPage
{
    QWidget* Page = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
};
TOutlineFillPage MakeOutlineFillPage(TFeldDialog& Dialog);
// Connects the outline and fill frames of the page to the dialog's field:
// the outline flag follows the outline frame, and a changed outline lets
// the field lay out its text again; each change ends in Changed
// (DlgAutoUpdate).
void ConnectOutlineFillPage(TFeldDialog& Dialog, const TOutlineFillPage& Page);
