// "Verlaufs-Farbmuster bearbeiten ...": the colour sequence of one pattern
// band of a pattern frame: two to eight colours the band's colour blends
// through, the distance between two of them along the band and whether the
// sequence runs back and forth. The dialog edits a copy and writes it back
// only on "&Übernehmen".
#pragma once

#include <QDialog>
#include <QList>

#include <vector>

class QCheckBox;
class QPainter;
class QPushButton;
class QWidget;
class TDrawGrid;
class TExtDialog;
class TFloatInput;
class TImgButton;
class TVarnColorBox;

// The colours a sequence runs through: the list, or when it oscillates and
// has three colours or more, the list and back again without repeating its
// ends (n colours give 2n - 2).
QList<quint32> ColourRun(const std::vector<quint32>& Colours, bool Oscillating);
// Paints the run Repeats times as blends from each colour to the next
// (cyclic), centred in Box: each segment as wide as fits, at most 40 pixels.
void PaintColourRun(QPainter& Canvas, const QRect& Box, const QList<quint32>& Run, int Repeats);

class TDlgFarbenMuster : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgFarbenMuster(QWidget* Parent = nullptr);
    ~TDlgFarbenMuster() override;

    // Edits the sequence modally; true when the user took it over (the
    // three values are written only then).
    static bool Execute(std::vector<quint32>& Farben, qint32& Abstand, bool& Oszillierend, QWidget* Parent = nullptr);

    // Loads the values into the dialog.
    void Load(const std::vector<quint32>& Farben, qint32 Abstand, bool Oszillierend);
    const std::vector<quint32>& Colours() const { return FColours; }
    qint32 Distance() const;

    TFloatInput* FIAbstand = nullptr;
    QWidget* PBVorschau = nullptr;
    TDrawGrid* DGFarben = nullptr;
    TVarnColorBox* CBFarbe = nullptr;
    QCheckBox* CBOszilierend = nullptr;
    QPushButton* BtnHinzufuegen = nullptr;
    QPushButton* BtnEinfuegen = nullptr;
    QPushButton* BtnEntfernen = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

    // The run the preview shows.
    QList<quint32> PreviewRun() const;

private:
    void UpdateButtons();
    void ShowColumns();
    void ColourChosen();
    void AddColour(bool Insert);
    void RemoveColour();
    void PaintPreview(QPainter& Canvas);

    std::vector<quint32> FColours;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};
