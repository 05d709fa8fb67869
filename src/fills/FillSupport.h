// Small helpers shared by the fill units.
#pragma once
#include "platform/gdiplus/TGPGraphics.h"

// Saves the graphics state and restores it when the scope ends, also when
// drawing fails with an exception.
class TGraphicsStateSaver
{
public:
    explicit TGraphicsStateSaver(TGPGraphics& Graphics) : FGraphics(Graphics), FState(Graphics.Save()) {}
    // Restores a state saved before (as a field's BeginDraw saves one).
    TGraphicsStateSaver(TGPGraphics& Graphics, TGPGraphicsState State) : FGraphics(Graphics), FState(State) {}
    ~TGraphicsStateSaver() { FGraphics.Restore(FState); }
    TGraphicsStateSaver(const TGraphicsStateSaver&) = delete;
    TGraphicsStateSaver& operator=(const TGraphicsStateSaver&) = delete;

private:
    TGPGraphics& FGraphics;
    TGPGraphicsState FState;
};
