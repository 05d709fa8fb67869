// One band of the tartan page: its base colour, width and overlap, buttons
// that move it left or right among the bands or remove it, and one frame
// per stripe of the band with a button that appends a stripe. The frame
// does not own its band.
#pragma once

#include "dialogs/fill/TPatternRowsPage.h"

class QToolButton;
class QPushButton;
class TPatternTartanBand;
class TStripeRows;

class TFraFuellungTartanBand : public TPatternRowsPage
{
public:
    explicit TFraFuellungTartanBand(QWidget* Parent = nullptr);

    // Binds Band (and shows it when it is another), makes its stripe frames
    // anew and sets the buttons for its place Index among Count bands.
    void LoadBand(TPatternTartanBand* Band, int Index, int Count);
    // Appends a copy of the band's last stripe (a stripe of the class's
    // defaults when it has none) and asks for its colour.
    void AppendStripe();

    TStripeRows* SBStripes = nullptr;
    QPushButton* BtnStripeAdd = nullptr;
    QToolButton* BtnMoveLeft = nullptr;
    QToolButton* BtnDelete = nullptr;
    QToolButton* BtnMoveRight = nullptr;

    std::function<void(int Index)> OnDelete;
    std::function<void(int Index)> OnMoveLeft;
    std::function<void(int Index)> OnMoveRight;

private:
    TPatternTartanBand* Band() const;
    int FIndex = 0;
};
