// A scroll bar with a page size (a thumb as large as the visible part): Max
// is the extent of the whole content, PageSize the visible extent, and the
// position runs from 0 to Max - PageSize + 1. Every scroll is reported
// through OnScroll with the position limited to that range; a bar whose
// page covers the whole content always scrolls to 0.
#pragma once

#include "controls/TZoomTrackBar.h"

#include <QScrollBar>

class TScrollBar95 : public QScrollBar
{
    Q_OBJECT

public:
    explicit TScrollBar95(Qt::Orientation Orientation, QWidget* Parent = nullptr);

    int Max() const { return FMax; }
    // Pulls the position back into the new range first.
    void SetMax(int Value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value);
    int Position() const { return value(); }
    void SetPosition(int Value);
    int SmallChange() const { return singleStep(); }
    void SetSmallChange(int Value) { setSingleStep(std::max(1, Value)); }
    int LargeChange() const { return pageStep(); }
    void SetLargeChange(int Value) { setPageStep(std::max(1, Value)); }
    // When false the bar never takes the keyboard focus.
    bool Focus() const { return FFocus; }
    void SetFocus(bool Value);

    // The highest position the content allows.
    int Limit() const;
    // Moves the bar by Delta as a user's scroll would (the scroll code
    // scEndScroll).
    void ScrollBy(int Delta);

    TScrollEvent OnScroll;

private:
    void ApplyRange();
    void Action(int Action);
    void Report(TScrollCode Code, int Pos);

    int FMax = 100;
    int FPageSize = 0;
    bool FFocus = false;
    bool FInAction = false;
};
