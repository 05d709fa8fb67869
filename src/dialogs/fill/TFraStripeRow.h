// One stripe of a stripe list: its colour where it has one, two numbers
// (its width and the gap after it, or its position), and buttons that move
// it up or down the list or remove it. The frame does not own its stripe;
// what the numbers mean is given by the kind of stripe row.
#pragma once

#include "foundation/drawing/GdiPStuff.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class TExtDialog;
class TFloatInput;
class TVarnColorBox;

class TFraStripeRow : public QWidget
{
public:
    // One number of the row: the value shown for the item and how a shown
    // value is stored.
    struct TNumber
    {
        const char* Name;
        QString Label;
        double Min, Max, Step;
        int Decimals;
        std::function<double(const void* Item)> Get;
        std::function<void(void* Item, double Shown)> Set;
    };
    struct TSpec
    {
        // Empty: the stripes have no colour of their own.
        QString ColourLabel;
        std::function<ARGB&(void* Item)> Colour;
        TNumber First, Second;
        // The move buttons at the ends of the list are hidden rather than
        // disabled.
        bool HideMoveButtons = false;
        // The only stripe of a list cannot be removed.
        bool KeepLast = true;
    };

    TFraStripeRow(const TSpec& Spec, QWidget* Parent = nullptr);
    ~TFraStripeRow() override;

    // Binds Item (and shows it when it is another) and sets the buttons for
    // its place Index among Count stripes.
    void LoadItem(void* Item, int Index, int Count);
    // Opens the colour chooser of the stripe's colour; the chosen colour is
    // stored and reported.
    void PickColor();
    void* Item() const { return FItem; }

    TVarnColorBox* CBFarbe = nullptr;
    TFloatInput* FIBreite = nullptr;
    TFloatInput* FIAbstand = nullptr;
    QToolButton* BtnMoveUp = nullptr;
    QToolButton* BtnMoveDown = nullptr;
    QToolButton* BtnDelete = nullptr;

    std::function<void()> OnChange;
    std::function<void(int Index)> OnDelete;
    std::function<void(int Index)> OnMoveUp;
    std::function<void(int Index)> OnMoveDown;

private:
    TFloatInput* MakeInput(const TNumber& Number);
    void Report();

    TSpec FSpec;
    std::unique_ptr<TExtDialog> FMsgRangeError;
    void* FItem = nullptr;
    int FIndex = 0;
};
