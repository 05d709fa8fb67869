// The clone dialog: how many copies of the selection to make (1 to 9), side
// by side or one below the other, and the spacing between them in
// millimetres (0 to 50, one decimal).
#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class QRadioButton;
class TExtDialog;
class TFloatInput;
class TIntInput;

class TDlgKlonen : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgKlonen(QWidget* Parent = nullptr);
    ~TDlgKlonen() override;

    // Shows the dialog modally; after OK the results below hold the choice.
    bool Execute();

    // The results of the last OK: the number of copies, the direction and
    // the spacing in tenths of a millimetre.
    int Count = 1;
    bool Horizontal = true;
    int Distance = 0;

    TIntInput* IIKopien = nullptr;
    TFloatInput* FIAbstand = nullptr;
    QRadioButton* RBHorizontal = nullptr;
    QRadioButton* RBVertikal = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    TExtDialog& MsgRangeError() const { return *FMsgRangeError; }

private:
    void OkClicked();

    std::unique_ptr<TExtDialog> FMsgRangeError;
};
