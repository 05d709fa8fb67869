// Where dashed strokes can show. While a TDashesShown lives, a dashed pen's
// stroke built on this thread (TGPPen::StrokeArea, TGPGraphicsPath::Widen)
// leaves out the dashes that lie wholly outside its rectangle, widened by
// all a dash and its ends and corners may reach: the outline of a shape far
// larger than the page is dashed where the page is, at the cost of what
// shows, with the pattern in its place.
#pragma once

#include <QRectF>

#include <optional>

class TDashesShown
{
public:
    // Shows is in the units of the paths stroked meanwhile; none leaves
    // every dash in.
    explicit TDashesShown(const std::optional<QRectF>& Shows);
    ~TDashesShown();
    TDashesShown(const TDashesShown&) = delete;
    TDashesShown& operator=(const TDashesShown&) = delete;

    // The rectangle of the innermost living scope of this thread, if any.
    static const QRectF* Current();

private:
    std::optional<QRectF> FShows;
    const TDashesShown* FOuter;
};
