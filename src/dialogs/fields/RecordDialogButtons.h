// The button row of the small dialogs that edit one record of a frame
// field on a copy: "&Übernehmen" (the default button, result 6),
// "&Verwerfen" (the cancel button, result 7) and "&Hilfe" on the dialog's
// help context.
#pragma once

class QDialog;
class QHBoxLayout;
class TImgButton;

struct TRecordDialogButtons
{
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    QHBoxLayout* Row = nullptr;
};

// Makes the three buttons on Dialog, right-aligned in Row, and gives the
// dialog its help context.
TRecordDialogButtons MakeRecordDialogButtons(QDialog* Dialog, int HelpContext);
