// The print command of the main window: the print dialog (copies of the
// current layout or one item per chosen medium of the data source, and the
// order of the back sides), then the page loop on the selected printer, or
// on the disc printer for printable discs. The printer selection is the same
// afterwards on every path, also after an error.
#pragma once
#include "datasources/KassOpenDlg.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QGroupBox;
class TFrmMain;

// The print settings of the program run.
struct TPrintSettings
{
    int PrintCopiesCount = 1;
    int PrintItemCount = 0;
    int PrintSheetCount = 0;
    bool PrintEachSheet = true;
    bool PrintAllFronts = false;
    bool PrintFromDataSource = false;
};
TPrintSettings& PrintSettings();

// What the print dialog shows besides the settings.
struct TPrintDialogInput
{
    int Kind = 0;
    int Positions = 1;       // item positions per sheet
    QString PrinterName;
    bool TwoSided = false;
    bool PrinterDuplex = false; // the printer prints both sides itself
    bool DataSourceFound = false;
    bool HasVariable = false;   // a field of the sheet kind shows variable contents
    std::vector<TMediumChoice>* SeriesMedia = nullptr;
};

class TDlgDrucken : public QDialog
{
    Q_OBJECT

public:
    TDlgDrucken(const TPrintDialogInput& Input, QWidget* Parent = nullptr);
    // Shows the dialog; on OK the choices are stored and EachSheet says
    // whether each back follows its front. True on OK.
    static bool Execute(const TPrintDialogInput& Input, bool& EachSheet, QWidget* Parent = nullptr);
    // The media picker used by "Medien auswählen ..."; tests may replace it.
    static std::function<bool(std::vector<TMediumChoice>&, QWidget*)> PickMedia;
    // Confirms printing more than one printable disc; tests may replace it.
    static std::function<bool(int Items, QWidget*)> ConfirmDiscs;
    // The printer choice behind the printer button: the disc-printer
    // settings for printable discs, else the printer set-up. Tests may
    // replace it.
    static std::function<void(int Kind, QWidget*)> ChoosePrinter;

    void UpdateCounts();
    void StoreChoices(bool& EachSheet) const;

    QLabel* TxtDrucker;
    QPushButton* BtnDrucker;
    QRadioButton *RBGleich, *RBVideo, *RBJedesBlatt, *RBAlleBlaetter;
    QWidget *PnGleich, *PnVideo;
    QSpinBox* IIKopien;
    QPushButton *BtnAddBlatt, *BtnVEAuswaehlen, *BtnOK;
    QListWidget* LVVEKassetten;
    QLabel *TxtAnzObjekte, *TxtAnzBlaetter;
    QGroupBox* GBRueckseiten;

private:
    void ModeChanged();
    void PrinterChosen();
    void FillMedia();
    TPrintDialogInput FInput;
};

// The print command on the main window's current sheet kind. With
// KeepPrinter the document keeps the printer it was printed on as its
// preferred printer (not for a print on one of the print button's printer
// items, after which the printer selected before comes back).
void PrintLayout(TFrmMain& Main, bool KeepPrinter = true);
