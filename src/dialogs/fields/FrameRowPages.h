// The two list pages of the frame field dialog: "Linien-Rahmen" edits the
// lines of a line frame and "Muster-Rahmen" the bands of a pattern frame.
// Each shows one grid row per list element with small previews; buttons
// add, insert and remove rows, rows are dragged into another order by their
// label, and the inputs above the grid edit the selected row. Every change
// is written straight into the field and reported through OnChange.
#pragma once

#include "document/TFeldRahmen.h"

#include <QWidget>

#include <functional>

class QPainter;
class QPushButton;
class TDataComboBox;
class TDrawGrid;
class TExtDialog;
class TFloatInput;
class TVarnColorBox;

// A new line: black, opaque, 0.2 mm wide, 0.4 mm from the one before it,
// plain corners of 2.0 mm.
TRLinienInfo DefaultLinie();
// A new band: type 0, black, 0.2 mm wide, 5.0 mm from the one before it,
// 2.5 mm above and below, period 10.0 mm in parts 12, 0, 25, 0, 25, 0, 25, 0
// and 13 percent, straight transitions, one colour (the oscillating
// sequence red, yellow, dark green at 10.0 mm stands by).
TRMusterInfo DefaultMuster();

// The corner kinds in the order the list offers them.
extern const int CornerKindOrder[17];
// Fills Rect with the canvas's brush and draws the sketch of corner kind
// Kind in the square of the rectangle's height centred in it, with a pen of
// the canvas's font colour.
void DrawCornerSample(QPainter& Canvas, const QRect& Rect, int Kind, const QColor& Pen);
// Fills Rect with Colour and draws a raised edge inside it.
void DrawRaisedCell(QPainter& Canvas, const QColor& Colour, const QRect& Rect);

class TFrameLinesPage : public QWidget
{
    Q_OBJECT

public:
    TFrameLinesPage(TExtDialog* RangeMessage, QWidget* Parent = nullptr);

    // Binds the page to the field (not owned) and selects row 0.
    void Load(TFeldRahmen* Feld);
    void SelectLinie(int Index);
    int Selected() const { return FSelected; }

    TDrawGrid* DGLinien = nullptr;
    TVarnColorBox* CBLiFarbe = nullptr;
    TFloatInput* FILiDicke = nullptr;
    TFloatInput* FILiAbstand = nullptr;
    TDataComboBox* CBLiEcken = nullptr;
    TFloatInput* FILiGroesse = nullptr;
    QPushButton* BtnLRHinzufuegen = nullptr;
    QPushButton* BtnLREinfuegen = nullptr;
    QPushButton* BtnLREntfernen = nullptr;

    std::function<void()> OnChange;
    std::function<void()> OnTextInput;

private:
    void ListChanged();
    void DrawCell(QPainter& Canvas, int Col, int Row, const QRect& Rect, unsigned State);
    TRLinienInfo* Current() const;

    TFeldRahmen* FFeld = nullptr;
    int FSelected = 0;
    bool FLoading = false;
};

class TFramePatternsPage : public QWidget
{
    Q_OBJECT

public:
    TFramePatternsPage(TExtDialog* RangeMessage, QWidget* Parent = nullptr);

    void Load(TFeldRahmen* Feld);
    void SelectMuster(int Index);
    int Selected() const { return FSelected; }

    TDrawGrid* DGMuster = nullptr;
    TVarnColorBox* CBMuFarbe = nullptr;
    TFloatInput* FIMuDicke = nullptr;
    TFloatInput* FIMuAbstand = nullptr;
    QPushButton* BtnMRHinzufuegen = nullptr;
    QPushButton* BtnMREinfuegen = nullptr;
    QPushButton* BtnMREntfernen = nullptr;
    QPushButton* BtnMRMuster = nullptr;
    QPushButton* BtnMRFarbe = nullptr;

    std::function<void()> OnChange;
    std::function<void()> OnTextInput;

private:
    void ListChanged();
    void DrawCell(QPainter& Canvas, int Col, int Row, const QRect& Rect, unsigned State);
    TRMusterInfo* Current() const;

    TFeldRahmen* FFeld = nullptr;
    int FSelected = 0;
    bool FLoading = false;
};
