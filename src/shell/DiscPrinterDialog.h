// The disc-printer settings: the one printer that printable discs always go
// to, with its own paper size, media type and paper source, independent of
// the printer selected for the other sheet kinds (section "DruckCD").
#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

class TDlgVerwCDDruck : public QDialog
{
    Q_OBJECT

public:
    // Takes the settings as its working copy and lets the shared printer
    // describe the disc printer.
    explicit TDlgVerwCDDruck(QWidget* Parent = nullptr);
    // Shows the dialog modally; "Übernehmen" stores and writes the settings.
    // The selected printer is the same afterwards. True on "Übernehmen".
    static bool Execute(QWidget* Parent = nullptr);
    // "Übernehmen": the chosen printer must be able to print now, otherwise
    // "Hinweis!" says why and the dialog stays open.
    void TakeOver();
    // Ends a run: Accepted stores the working copy; in every case the
    // printer selected before comes back.
    void Finish(bool Accepted);

    QComboBox *CBDrucker, *CBMedienTypen, *CBFormate, *CBQuellen;
    QPushButton *BtnUebernehmen, *BtnVerwerfen;

    // The working copy.
    QString Drucker;
    int Medium = 0, Format = 0, Quelle = 0;

private:
    void Refresh();
    void FillSources();
    int FRememberedIndex = -1;
    bool FFilling = false;
};
