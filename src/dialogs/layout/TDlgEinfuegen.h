// The paste-target dialog: into which sub-area of the area shown the pasted
// fields go when that area cannot take fields itself.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class TLayoutBereich;

class TDlgEinfuegen : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgEinfuegen(QWidget* Parent = nullptr);

    // Offers the sub-areas of Bereich (Preselect chosen when it is one of
    // them); OneField picks the label's wording. True and the chosen area
    // after OK.
    bool Execute(TLayoutBereich& Bereich, TLayoutBereich* Preselect, bool OneField, TLayoutBereich*& Chosen);

    QLabel* LbZiel = nullptr;
    QComboBox* CBZiel = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbruch = nullptr;

private:
    void Prepare(TLayoutBereich& Bereich, TLayoutBereich* Preselect, bool OneField);
};
