// The closing buttons of the sheet dialogs: "&Übernehmen" (the default
// button), "&Verwerfen" and "&Hilfe", with the object names the dialogs are
// found by.
#pragma once

class QPushButton;
class QWidget;

struct TApplyButtons
{
    QPushButton* Apply;
    QPushButton* Discard;
    QPushButton* Help;
};

TApplyButtons MakeApplyButtons(QWidget* Parent);
