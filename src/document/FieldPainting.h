// Small helpers that the painting code of the fields shares.
#pragma once

#include "platform/gdiplus/TGPGraphics.h"

// Restores a saved graphics state when leaving the scope, also by an
// exception.
class TRestore
{
public:
    TRestore(TGPGraphics& graphics, TGPGraphicsState state) : FGraphics(graphics), FState(state) {}
    ~TRestore() { FGraphics.Restore(FState); }
    TRestore(const TRestore&) = delete;
    TRestore& operator=(const TRestore&) = delete;

private:
    TGPGraphics& FGraphics;
    TGPGraphicsState FState;
};

// r made smaller by d on every side.
inline TGPRectF Shrunk(const TGPRectF& r, float d)
{
    return TGPRectF(r.X + d, r.Y + d, r.Width - 2 * d, r.Height - 2 * d);
}
