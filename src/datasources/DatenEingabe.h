// The data-entry dialog of the own data source: the user types the data of
// one medium and its recordings, for a new medium or the current one. On
// acceptance the inputs go into the current medium and its medium data file
// is written; nothing changes before.
#pragma once
#include "datasources/MediumData.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

class TDlgDatenEingabe : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgDatenEingabe(QWidget* Parent = nullptr);

    // Shows the dialog for a new medium or the current one; true when the
    // user accepted (the current medium and its file are then updated).
    static bool Execute(bool NewMedium, QWidget* Parent = nullptr);

    // Fills the form (step 2 of Execute).
    void Prepare(bool NewMedium);
    // Takes the inputs into the current medium and writes its file.
    void Apply();
    // The check of "Übernehmen": true when the dialog may close.
    bool AcceptCheck();

    // The shown recording's inputs into the private entry, and back.
    void StoreAufnInfo();
    void ShowAufnInfo();
    void UpdateAufnButtons();
    void AddRecording();
    void RemoveRecording();
    // Moves the shown recording: Tag 1..14 to that position, 15 to the end.
    void MoveShownTo(int Tag);
    // The positions the order menu offers for the shown recording (tags).
    QList<int> OrderMenuTags() const;

    const TAufnInfo& Entry(int Index) const { return FAufn[size_t(Index)]; }

    // The two questions; tests may replace them. Results: 1 OK / overwrite,
    // 2 cancel / change.
    std::function<int(const QString& NewNumber, const QString& OldNumber)> AskNewNumber;
    std::function<int(const QString& Number)> AskNumberExists;

    QLineEdit *EdtKassPraefix, *EdtKassTrenner, *EdtKassZiffern, *EdtVideonorm, *EdtStandort;
    QComboBox* CBKassLaenge;
    QPlainTextEdit* MmKassTitel;
    QTabBar* TCAufnahmen;
    QPlainTextEdit *MmAufnTitel, *MmInhalt;
    QLineEdit *EdtZusatz, *EdtKategorie, *EdtKlasse, *EdtLand, *EdtTimeCode, *EdtAufnLaenge, *EdtJahr, *EdtThema,
        *EdtFilmLaenge, *EdtRegie, *EdtMusik, *EdtDarsteller, *EdtModeration, *EdtLbPers1, *EdtTxtPers1, *EdtLbPers2,
        *EdtTxtPers2;
    QComboBox *CBAWertung, *CBFassung;
    QCheckBox *CBLongPlay, *CBWerbung, *CBStereo, *CBSurround, *CBZweikanal, *CBSW, *CBTeilwSW, *CBBreitbild;
    QPushButton *BtnAufnNeu, *BtnAufnEntfernen, *BtnAufnReihenfolge, *BtnUebernehmen, *BtnVerwerfen, *BtnHilfe;
    QMenu* PMReihenfolge;

private:
    void UpdateAccept();
    int FShown = 0;
    bool FNewMedium = false;
    std::array<TAufnInfo, MaxAufnahmen> FAufn;
};
