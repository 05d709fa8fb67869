// What several field dialogs do alike with their shared frames.
#pragma once

class TFeldDialog;
class TFraLageGroesse;

// Connects the position and size frame to the dialog's field: the area,
// the angle, the size and the position are written into the field as they
// change, each followed by Changed (DlgAutoUpdate); typing only enables the
// button bar.
void ConnectPositionFrame(TFeldDialog& Dialog, TFraLageGroesse& Frame);
