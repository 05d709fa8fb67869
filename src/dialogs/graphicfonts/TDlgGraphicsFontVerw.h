// The list of all graphic fonts ("Verwaltung der Grafik-Schriften:") with a
// preview of the selected one; fonts are added and edited from here.
#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;
class TGraphicFont;

class TDlgGraphicsFontVerw : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgGraphicsFontVerw(QWidget* Parent = nullptr);

    // Fills the list from the pool and shows the dialog modally.
    void Execute();
    void FillList(const TGraphicFont* Select = nullptr);

    QListWidget* LBSchriften = nullptr;
    QWidget* PBSchrift = nullptr;
    QPushButton* BtnNeu = nullptr;
    QPushButton* BtnAendern = nullptr;
    QPushButton* BtnLoeschen = nullptr;
    QPushButton* BtnSchliessen = nullptr;
    QPushButton* BtnHilfe = nullptr;
    TGraphicFont* Shown = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SelectionChanged();
    void AddFont();
    void EditFont();
};
