// Small helpers shared by the pattern kinds: single floats in the typed
// value stream, the pens of visible line styles, counts read from a record
// and the bound on every walk over cells, rows and stripes.
#pragma once
#include "foundation/drawing/TLineStyle.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/GPTypes.h"

#include <cmath>
#include <memory>

// No walk of a pattern visits more cells (elements, stones, stripes) than
// this in one draw; a damaged record or an absurd setting that would ask
// for more is cut there instead of running without end.
inline constexpr long long MaxPatternCells = 10000;
// The most ring members, petals and corners of grid elements one draw of a
// grid pattern paints or outlines (an element counts its members and
// itself).
inline constexpr long long MaxPatternMembers = 100000;
// The most members a ring, star or ray fan is drawn with.
inline constexpr int MaxRingMembers = 360;

// A single float kept in the record as Extended.
inline float ReadSingle(TReader& Reader)
{
    return float(Reader.ReadFloat());
}

inline void WriteSingle(TWriter& Writer, float Value)
{
    Writer.WriteFloat(double(Value));
}

// A count of items that follow in the record, each taking at least
// MinBytes: raises EReadError when it is negative or more than the bytes
// left can hold.
inline qint32 ReadItemCount(TReader& Reader, qint64 MinBytes)
{
    const qint32 N = Reader.ReadInteger();
    if (N < 0 || qint64(N) * MinBytes > Reader.Remaining())
        throw EReadError();
    return N;
}

// The pen of a line style, or none when the style is invisible.
inline std::unique_ptr<TGPExtPen> MakeVisiblePen(const TLineStyle& Line)
{
    return Line.Visible ? Line.MakePen() : nullptr;
}

// The work of one draw of a grid pattern, in elements and their members:
// unlimited until Start, then MaxPatternMembers until Stop.
class TDrawBudget
{
public:
    void Start() { FLeft = MaxPatternMembers; }
    void Stop() { FLeft = -1; }
    // Whether Cost more may be spent; spends it.
    bool Spend(long long Cost)
    {
        if (FLeft < 0)
            return true;
        if (FLeft < Cost) {
            FLeft = 0;
            return false;
        }
        FLeft -= Cost;
        return true;
    }

private:
    long long FLeft = -1;
};

// Starts a budget for the scope of one draw.
class TBudgetScope
{
public:
    explicit TBudgetScope(TDrawBudget& Budget) : FBudget(Budget) { FBudget.Start(); }
    ~TBudgetScope() { FBudget.Stop(); }
    TBudgetScope(const TBudgetScope&) = delete;
    TBudgetScope& operator=(const TBudgetScope&) = delete;

private:
    TDrawBudget& FBudget;
};

// True for a finite number above 0.
inline bool IsPositive(double Value)
{
    return std::isfinite(Value) && Value > 0;
}
