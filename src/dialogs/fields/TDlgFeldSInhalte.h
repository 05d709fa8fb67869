// The contents dialog of a collection field ("Inhalte des Sammelfeldes:"):
// the items the field prints for each recording, one grid row per item with
// its data field, value style, caption, caption style, layout code and
// maximum width. The cells other than the caption are edited with a combo
// box placed over the current cell. Every edit is written into the field at
// once (rows without a data field are left out); anything but
// "&Übernehmen" gives the field back as it was. The form lives for one
// opening only.
#pragma once

#include "document/TFeldSammel.h"

#include <QDialog>

#include <memory>
#include <vector>

class QComboBox;
class QHeaderView;
class QMenu;
class QPushButton;
class QTableWidget;
class TDataComboBox;
class TExtDialog;
class TFeldDialogView;
class TMyComboBox;

class TDlgFeldSInhalte : public QDialog
{
    Q_OBJECT

public:
    enum { colDatenQuelle, colDAttr, colBeschriftung, colBAttr, colTrenner, colBreite, ColumnCount };

    explicit TDlgFeldSInhalte(QWidget* Parent = nullptr);
    ~TDlgFeldSInhalte() override;

    // One opening on the field: true when it was closed with "&Übernehmen".
    static bool Execute(TFeldSammel* Feld, TFeldDialogView* View, QWidget* Parent);

    // Binds the field and the view, keeps the backup and fills the grid; the
    // form is placed but not shown. Finish ends the opening with the modal
    // result: anything but 6 gives the field back from the backup.
    void Prepare(TFeldSammel* Feld, TFeldDialogView* View);
    bool Finish(int Result);

    // The separator characters of the list, as Windows-1252 codes.
    static const std::vector<int>& SeparatorCodes();
    // Whether the list draws the separator of this code in the symbol font
    // ("¶" is drawn as the symbol font's glyph 195).
    static bool DrawnAsSymbol(int Code);
    // The text of a width cell: "Automatisch" or whole millimetres.
    static QString WidthText(int Width);
    // A typed width: whole millimetres as model units, 0 (automatic) for
    // anything but a positive number.
    static int ParseWidth(const QString& Text);

    // The rows of the grid as the dialog holds them.
    const std::vector<TSammelInfo>& Rows() const { return FRows; }
    bool GridEnabled() const { return FGridEnabled; }
    // The combo box shown over the current cell, or none.
    QWidget* ActiveEditor() const;

    QHeaderView* HCInfos = nullptr;
    QTableWidget* SGInfos = nullptr;
    TDataComboBox* CBDatenQuelle = nullptr;
    QComboBox* CBAttr = nullptr;
    TMyComboBox* CBTrenner = nullptr;
    QComboBox* CBBreite = nullptr;
    QPushButton* BtnInfoNeu = nullptr;
    QPushButton* BtnInfosLoeschen = nullptr;
    QPushButton* BtnInfosLeeren = nullptr;
    QPushButton* BtnInfosFilm = nullptr;
    QPushButton* BtnInfosSerien = nullptr;
    QPushButton* BtnVorschau = nullptr;
    QPushButton* BtnHilfe = nullptr;
    QPushButton* BtnUebernehmen = nullptr;
    QPushButton* BtnVerwerfen = nullptr;
    QMenu* PMDaten = nullptr;
    QAction* MIInfoEinfuegen = nullptr;
    QAction* MIInfoHinzufuegen = nullptr;
    QAction* MIInfoHoch = nullptr;
    QAction* MIInfoRunter = nullptr;
    QAction* MIInfoAnfang = nullptr;
    QAction* MIInfoEnde = nullptr;
    QAction* MIInfoEntfernen = nullptr;
    std::unique_ptr<TExtDialog> DlgInfoLoeschen;
    std::unique_ptr<TExtDialog> DlgInfosLeeren;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FillDataSources();
    void SetRow(int Row);
    void StoreRows();
    void Update();
    void EnableGrid(bool Enabled);
    void CellSelected(int Row, int Column);
    void PlaceEditor();
    void HideEditors();
    void EditorChosen(int Column);
    void WidthTyped();
    void AddRow();
    void InsertRow();
    void DeleteRow();
    void ClearRows();
    void MoveRow(int To);
    void AppendPreset(bool Series);
    void UpdateMenu();

    TFeldSammel* FFeld = nullptr;
    TFeldDialogView* FView = nullptr;
    std::unique_ptr<TFeldSammel> FBackup;
    std::vector<TSammelInfo> FRows;
    // The editor of the current cell (hidden while the cell is out of
    // view), or none.
    QComboBox* FEditor = nullptr;
    bool FGridEnabled = false;
    bool FFilling = false;
};
