// The table field's property dialog ("Eigenschaften des Tabellenfeldes:"):
// the table's placement, row heights and margins; its columns with their
// headings, data fields, widths, fonts, alignments and fills; the header
// row; the rows from the recordings of the current medium or typed into a
// grid; the cells' distances, shadow and frame; the spaces between cells
// and their fill; the four kinds of grid lines; then the font, outline and
// fill, shadow, and position and size, in the framework of TFeldDialog.
// Typing in the contents grid reaches the table 500 ms after the last key
// (at once when the grid is left or the dialog closes). Without an area
// the field has no position page.
#pragma once

#include "dialogs/fields/FeldDialogFrames.h"
#include "dialogs/framework/TFeldDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QLineEdit;
class QTableWidget;
class TDataComboBox;
class TFloatInput;
class TFontInfo;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TFraSchrift;
class TIntInput;
class TMVL_FeldTabelle;
class TVarnColorBox;
struct TTabLinie;

// The controls of one font of a column (the header's "SpK", the cells'
// "Inh"): which values override the table's font, the values, and the
// alignment.
struct TTabFontControls
{
    QGroupBox* Group = nullptr;
    QCheckBox* CBArt = nullptr;
    QComboBox* CoBArt = nullptr;
    QCheckBox* CBStyle = nullptr;
    TDataComboBox* CoBStyle = nullptr;
    QCheckBox* CBGroesse = nullptr;
    TFloatInput* FIGroesse = nullptr;
    QCheckBox* CBFarbe = nullptr;
    QComboBox* CoBFarbe = nullptr;
    QRadioButton* RBLinks = nullptr;
    QRadioButton* RBZentriert = nullptr;
    QRadioButton* RBRechts = nullptr;
    QRadioButton* RBOben = nullptr;
    QRadioButton* RBMittig = nullptr;
    QRadioButton* RBUnten = nullptr;
};

// The controls of one kind of grid line.
struct TTabLineControls
{
    QCheckBox* Check = nullptr;
    QWidget* Panel = nullptr;
    TFloatInput* Dicke = nullptr;
    TVarnColorBox* Farbe = nullptr;
    QComboBox* Stil = nullptr;
};

class TDlgFeldTabelle : public TFeldDialog
{
    Q_OBJECT

public:
    explicit TDlgFeldTabelle(QWidget* Parent = nullptr);
    ~TDlgFeldTabelle() override;

    enum {
        pgTabelleInfos,
        pgSpalten,
        pgSpKoepfe,
        pgInhalte,
        pgZellen,
        pgZwischenraeume,
        pgGitterlinien,
        pgSchrift,
        pgRahmenFuellung,
        pgSchatten,
        pgLageGroesse
    };

    // "Eigenschaften der Tabelle"
    QComboBox* CBHorzAusr = nullptr;
    QComboBox* CBVertAusr = nullptr;
    QRadioButton* RBInhHoeheAuto = nullptr;
    QRadioButton* RBInhHoeheFest = nullptr;
    QWidget* PnInhHoeheAuto = nullptr;
    QWidget* PnInhHoeheFest = nullptr;
    TFloatInput* FIInhHoeheMin = nullptr;
    TFloatInput* FIInhHoeheMax = nullptr;
    TFloatInput* FIInhHoeheFix = nullptr;
    QCheckBox* CBDynBreite = nullptr;
    QCheckBox* CBDynHoehe = nullptr;
    TFloatInput* FIHorzFeldAbst = nullptr;
    TFloatInput* FIVertFeldAbst = nullptr;
    // "Spalten"
    QTableWidget* SGSpalten = nullptr;
    QPushButton* BtnSpHinzufuegen = nullptr;
    QPushButton* BtnSpEinfuegen = nullptr;
    QPushButton* BtnSpEntfernen = nullptr;
    QGroupBox* GBSpalte = nullptr;
    QLineEdit* EdtTitel = nullptr;
    TDataComboBox* CBQuelle = nullptr;
    QRadioButton* RBBreiteFest = nullptr;
    QRadioButton* RBBreiteRelativ = nullptr;
    QRadioButton* RBBreiteAuto = nullptr;
    QWidget* PnBreiteFest = nullptr;
    QWidget* PnBreiteRelativ = nullptr;
    QWidget* PnBreiteAuto = nullptr;
    TFloatInput* FIBreiteFest = nullptr;
    TFloatInput* FIBreiteRelativ = nullptr;
    TFloatInput* FIBreiteMax = nullptr;
    QCheckBox* CBSpWordBreak = nullptr;
    TTabFontControls SpK;
    TTabFontControls Inh;
    QRadioButton* RBFueKomplett = nullptr;
    QRadioButton* RBFueEinzeln = nullptr;
    QCheckBox* CBFueAuchSpK = nullptr;
    TFraFuellung3* FraSpaFuellung = nullptr;
    // "Spaltenköpfe"
    QCheckBox* CBSpKAnzeigen = nullptr;
    QWidget* PnSpKoepfe = nullptr;
    QRadioButton* RBSpKHoeheAuto = nullptr;
    QRadioButton* RBSpKHoeheFix = nullptr;
    QWidget* PnSpKHoeheFix = nullptr;
    TFloatInput* FISpKHoeheFix = nullptr;
    QWidget* PnSpKFuelleung = nullptr;
    QRadioButton* RBSpKFueKomplett = nullptr;
    QRadioButton* RBSpKFueEinzeln = nullptr;
    TFraFuellung3* FraSpKFuellung = nullptr;
    // "Inhalte"
    QRadioButton* RBDatenquelle = nullptr;
    QRadioButton* RBFesterInhalt = nullptr;
    QWidget* PnDatenquelle = nullptr;
    TIntInput* IIAufnAnz = nullptr;
    QWidget* PnFesterInhalt = nullptr;
    QTableWidget* SGInhalte = nullptr;
    QPushButton* BtnZeHinzufuegen = nullptr;
    QPushButton* BtnZeEinfuegen = nullptr;
    QPushButton* BtnZeEntfernen = nullptr;
    // "Zellen"
    TFloatInput* FIHorzTextAbst = nullptr;
    TFloatInput* FIVertTextAbst = nullptr;
    QCheckBox* CBInhSchatten = nullptr;
    QWidget* PnInhSchatten = nullptr;
    TFloatInput* FIInhStaerke = nullptr;
    TFloatInput* FIInhVersatz = nullptr;
    QRadioButton* RBRahmen[6] = {};
    QWidget* PnRahmenDicke = nullptr;
    TFloatInput* FIRahmenDicke = nullptr;
    QWidget* PnRahmenFarbe = nullptr;
    TVarnColorBox* CBRahmenFarbe = nullptr;
    QComboBox* CBRahmenStil = nullptr;
    QCheckBox* CBInhRahmenSpk = nullptr;
    // "Zwischenräume"
    TFloatInput* FIHorzAbstand = nullptr;
    TFloatInput* FIVertAbstand = nullptr;
    QCheckBox* CBZwrSpKoepfe = nullptr;
    TFraFuellung3* FraZwrFuellung = nullptr;
    // "Gitterlinien": horizontal outer, horizontal separators, vertical
    // outer, vertical separators.
    TTabLineControls Linien[4];
    QCheckBox* CBAuchSpKoepfe = nullptr;
    // The frame pages.
    TFraSchrift* FraSchrift = nullptr;
    QCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;

    // The column whose settings the page "Spalten" shows.
    int EditedColumn() const { return FColumn; }
    // Shows the settings of column Index on the page "Spalten".
    void LoadColumn(int Index);
    // The contents grid from the table.
    void FillContentGrid();

protected:
    std::unique_ptr<TFeldBasis> CreateBackup() const override;
    void ConnectFrames() override;
    void FillControls() override;
    int OpeningPage(int Page) const override;
    void TakeDelayedEdit() override;

private:
    TMVL_FeldTabelle* Tabelle() const;
    // Writes a change and reports it.
    void Edit(const std::function<void(TMVL_FeldTabelle&)>& Change);
    void BuildColumnsPage(QWidget* Page);
    void BuildFontGroup(TTabFontControls& C, QWidget* Parent, const QString& Title, const char* Tag, bool Head);
    void LoadFont(TTabFontControls& C, const TFontInfo& Font, int AlignH, int AlignV);
    TFontInfo* EditedFont(bool Head) const;
    void FillColumnGrid();
    void UpdateColumnButtons();
    void ColumnAdded(int Index);
    void RemoveColumn();
    // The question before a column or row is deleted; true for "Ja".
    bool AskDelete(const QString& What, int Number, const QString& Heading);
    void UpdateContentGrid();
    void UpdateRowButtons();
    // The grid's rows and widths into the table.
    void TakeGrid();
    void AddRow(bool Insert);
    void RemoveRow();
    // Moves a row of the contents grid (rows count from 1) and takes the
    // grid.
    void MoveRow(int From, int To);
    void UpdateHeadPanels();
    void UpdateCellFramePanels(int Kind);

    int FColumn = 0;
    bool FGridOutdated = false;
    bool FLoadingColumn = false;
    TOutlineFillPage FOutline;
    TShadowPositionPages FAreaPages;
};
