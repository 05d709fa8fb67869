// The editor of one graphic font: its 90 character cells, six to a row,
// the width of the space and the spacing between characters. Saving a new
// font asks for its file name in the graphic-font folder; a name the pool
// already holds is replaced only when the user agrees.
#pragma once
#include <QDialog>

#include <array>

class QPushButton;
class QScrollArea;
class TFraGraphicsFonts;
class TGraphicFont;
class TIntInput;

class TDlgGraphicFonts : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgGraphicFonts(QWidget* Parent = nullptr);

    // Edits Font; true when the user saved it. A new font (without a name)
    // is not in the pool yet; the caller adds it after a save.
    static bool Execute(TGraphicFont& Font, QWidget* Parent = nullptr);
    // Shows Font in the cells, nothing changed yet.
    void Load(TGraphicFont& Font);

    // Loads Files in name order into the cell First and the following
    // cells; files beyond the last cell are ignored.
    void DistributeFiles(QStringList Files, int First);
    // The file name the save dialog asks for (empty when cancelled).
    QString AskFileName();

    TGraphicFont* Font = nullptr;
    std::array<TFraGraphicsFonts*, 90> Cells{};
    TIntInput* FISpaceSize = nullptr;
    TIntInput* FICharSpace = nullptr;
    QScrollArea* SCZeichen = nullptr;
    QPushButton* BtnUebernehmen = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnHilfe = nullptr;
    QPushButton* BtnZuordnen = nullptr;
    bool PercentsChanged = false;
    bool Saved = false;

protected:
    void reject() override;

private:
    void SaveClicked();
    // "Grafiken zuordnen ...": many files at once in the assignment window.
    void AssignClicked();
    bool CanDiscard();
    bool AnyCellChanged() const;
};
