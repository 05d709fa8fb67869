// The data-source panel of the main window: the radio group "Daten-Quelle: "
// chooses where the current medium comes from (the program's own medium data
// files or one of the two sibling databases); for the file source it shows
// the current medium's number with buttons to open, create, edit and delete
// medium data files, for a database a prefix box, a number edit and six
// navigation buttons over the database's media. The menu "&Datenquelle"
// repeats these commands through the panel's actions.
#pragma once
#include "datasources/DatabaseSupport.h"
#include "datasources/KassOpenDlg.h"
#include "datasources/MediumData.h"
#include "foundation/services/DataSourceServices.h"

#include <QGroupBox>

class TLayoutBlatt;

#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Search in a media list ordered by prefix (unless numbers are unique),
// number and sub-number: the index of the medium of Prefix and NumberText
// ("12" or "12.3"), or the nearest one below it; -1 for an empty list.
int FindKassIndex(const TSortListT<TKassInfo>& Media, const QString& Prefix, const QString& NumberText,
                  bool UniqueNumbers);

class TDataSourcePanel : public QGroupBox
{
    Q_OBJECT

public:
    explicit TDataSourcePanel(QWidget* Parent = nullptr);

    // Start: whether the databases are connected (their readers connect
    // them), the stored medium file, then the stored data source.
    void ConnectDataSources(int StoredSource, const QString& StoredFile);
    bool KSVConnected = false;
    bool ODRConnected = false;
    // Number options of the two databases (separator, prefixes, unique
    // numbers), set when they connect.
    TNumberOptions KSVOptions, ODROptions;

    void UseFileSource();
    void UseKSVSource();
    void UseODRSource();
    // Makes a medium data file current: read, shown, edit and delete enabled.
    // A file that cannot be read leaves no current medium file and an empty
    // current medium (label and medium always agree); false then, with the
    // German read error in ReadError.
    bool SelectDataFile(const QString& FileName);
    QString ReadError;
    // Makes a database medium current.
    void ShowMedium(TKassInfo* Medium, bool FillInputs);

    TKassInfo* FindKass(const QString& Prefix, const QString& NumberText) const;
    TKassInfo* NextKass(TKassInfo* Medium) const;
    TKassInfo* PriorKass(TKassInfo* Medium) const;
    TKassInfo* FirstKass() const;
    TKassInfo* LastKass() const;
    TKassInfo* CurrentKass() const { return FCurrent; }

    // The buttons of the file source.
    void OpenFile();
    void NewFile();
    void EditFile();
    void DeleteFile();

    // Series printing: the chosen media, and loading entry I of them (false
    // past the end). A medium file that cannot be read raises EReadError
    // with the read error: the series stops and never prints another
    // medium's data in its place.
    std::vector<TMediumChoice> SeriesMedia;
    bool LoadSeriesMedium(int I);

    // The folder of the medium data files ("Daten" below the data root).
    QString DataFolder;
    // Repaints the page view after the medium changed.
    std::function<void()> MediumChanged;
    // The open document's layout, which stores the data source, its medium
    // file and the key of its medium as they change.
    std::function<TLayoutBlatt*()> DocumentLayout;
    // Makes the data source stored with a document current again: a
    // connected database with the medium of Key, otherwise the file source
    // with File when it can be read (else with the file shown so far).
    void RestoreSource(int Kind, const QString& File, int Key);
    // Writes the current source into the document's layout.
    void StoreSource();
    // Asks before a medium file is deleted; tests may replace it (true: yes).
    std::function<bool(const QString& Number)> AskDelete;

    QRadioButton *RBDatei, *RBKSV, *RBODR;
    QWidget *PnDQDatei, *PnDQProgs;
    QLabel* TxtKassette;
    QPushButton *BtnDQOeffnen, *BtnDQNeu, *BtnDQBearbeiten, *BtnDQLoeschen;
    QComboBox* CBKassPraefix;
    QLabel* LbKassTrenner;
    QLineEdit* EdtKassNr;
    QPushButton *BtnKassNrFirst, *BtnKassPraeFirst, *BtnKassNrPrior, *BtnKassNrNext, *BtnKassPraeLast, *BtnKassNrLast;
    // The items of the menu "&Datenquelle".
    QAction *MIDQ_Datei, *MIDQ_KSV, *MIDQ_ODR, *MIDQ_DateiNeu, *MIDQ_DateiOeffnen, *MIDQ_DateiBearbeiten,
        *MIDQ_DateiLoeschen;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSortListT<TKassInfo>* ActiveMedia() const;
    void UseDatabase(int Source);
    void SetFileButtons(bool HasFile);
    void FindFromInputs();
    void Changed();

    TKassInfo* FCurrent = nullptr;
    TKassInfo* FCurrentKSV = nullptr;
    TKassInfo* FCurrentODR = nullptr;
    bool FUniqueNumbers = false;
    bool FUsesPrefixes = true;
    // While a series loads its media the document keeps its own medium.
    bool FLoadingSeries = false;
};
