// What several field dialogs do alike with their shared frames.
#pragma once

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QWidget;
class TFeldDialog;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFloatInput;
class TIntInput;
class TVarnColorBox;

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

// The five dash styles of separator lines.
inline constexpr int DashStyleCount = 5;
// A list of the dash styles, each drawn as a sample line (grey while the
// list is disabled); the item's index is the style.
QComboBox* MakeDashStyleBox(QWidget* Parent, const char* Name);

// The row "nur die ersten" Count "Aufnahmen berücksichtigen" of the dialogs
// that list recordings.
QHBoxLayout* MakeRecordingCountRow(QWidget* Parent, TIntInput* Count);
// Lays out the settings of a separator line on Panel: thickness and colour,
// length (captioned LengthCaption) and dash style.
QGridLayout* LayOutSeparatorSettings(QWidget* Panel, TFloatInput* Thickness, TVarnColorBox* Colour,
                                     const QString& LengthCaption, TFloatInput* Length, QComboBox* Style);
