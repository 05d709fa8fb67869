// "Rahmen-Muster bearbeiten ...": the shape of one band of a pattern
// frame: the order of its two excursions, the length of one period, the
// nine parts A to I of a period, the heights above and below the base line
// and the shapes of the four transitions, on a schematic of one period with
// a live preview of the band. The dialog edits a copy and writes it back
// only on "&Übernehmen".
#pragma once

#include "document/TFeldRahmen.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QPainter;
class QPainterPath;
class TExtDialog;
class TFloatInput;
class TImgButton;
class TIntInput;
class TMyComboBox;
class TPaintBox;

// Appends transition kind Kind (0..10) to Path from its current point at
// the start of Cell to the end: Leaving from the base line Base to the
// plateau Peak, else back from Peak to Base (y in device pixels; an upward
// excursion has Peak above Base).
void AddTransition(QPainterPath& Path, int Kind, bool Leaving, double X0, double X1, double Base, double Peak);
// Whether the first (B-C-D) or the second (F-G-H) excursion of pattern type
// Type runs upward.
bool ExcursionUp(int Type, bool Second);

class TDlgRahmenMuster : public QDialog
{
    Q_OBJECT

public:
    explicit TDlgRahmenMuster(QWidget* Parent = nullptr);
    ~TDlgRahmenMuster() override;

    // Edits the band modally; true when the user took it over.
    static bool Execute(TRMusterInfo& Pattern, QWidget* Parent = nullptr);

    void Load(const TRMusterInfo& Pattern);
    const TRMusterInfo& Result() const { return FWork; }

    TMyComboBox* DBType = nullptr;
    TFloatInput* FILaenge = nullptr;
    QCheckBox* CBDynamisch = nullptr;
    // A to H.
    std::array<TIntInput*, 8> IntInput{};
    QLabel* Txt1I = nullptr;
    TFloatInput* FIHoeheO = nullptr;
    TFloatInput* FIHoeheU = nullptr;
    // The transitions of B, D, F and H.
    std::array<TMyComboBox*, 4> CBSteig{};
    TPaintBox* PnMTypeA = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

private:
    void PartChanged(int Part);
    bool PartAllowed(int Part, int Value) const;
    void ShowRest();
    void PaintSchematic(QPainter& Canvas);
    void PaintPreview(QPainter& Canvas);
    void RepaintAll();

    TRMusterInfo FWork;
    bool FLoading = false;
    std::unique_ptr<TExtDialog> FMsgRangeError;
};
