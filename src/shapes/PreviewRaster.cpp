/*
 * Rasterises a path row by row. The path is flattened and its figures become one list of straight
 * edges, which each pixel row samples at four heights. The crossings at a height are sorted and
 * taken in pairs, which gives the even-odd rule, and each pair adds its exact horizontal overlap
 * to a coverage buffer with a slot per column. That buffer, cleared for each row, then weights the
 * blend of the colour into the picture.
 */
#include "shapes/PreviewRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int SubRows = 4;

struct TEdge
{
    float X0, Y0, X1, Y1;
};

} // namespace

void FillPathAlternate(QImage& Image, const TGPGraphicsPath& Path, ARGB Colour)
{
    const int W = Image.width(), H = Image.height();
    if (W <= 0 || H <= 0)
        return;
    TGPGraphicsPath Flat = Path;
    Flat.Flatten(nullptr, 0.05f);
    const auto& Pts = Flat.GetPathPoints();
    const auto& Tps = Flat.GetPathTypes();

    // Edges of every figure, each figure closed.
    std::vector<TEdge> Edges;
    size_t FigureStart = 0;
    for (size_t i = 0; i < Pts.size(); ++i) {
        const bool LastOfFigure = i + 1 == Pts.size() || (Tps[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
        const TGPPointF& A = Pts[i];
        const TGPPointF& B = LastOfFigure ? Pts[FigureStart] : Pts[i + 1];
        // A horizontal edge would divide by zero in the crossing formula and adds no crossing; a
        // non-finite point would spoil the sorting.
        if (A.Y != B.Y && std::isfinite(A.X) && std::isfinite(A.Y) && std::isfinite(B.X) && std::isfinite(B.Y))
            Edges.push_back({A.X, A.Y, B.X, B.Y});
        if (LastOfFigure)
            FigureStart = i + 1;
    }
    if (Edges.empty())
        return;

    const float R = float((Colour >> 16) & 0xFF), G = float((Colour >> 8) & 0xFF), Bl = float(Colour & 0xFF);
    std::vector<float> Cover(size_t(W) + 1);
    std::vector<float> Cross;
    for (int y = 0; y < H; ++y) {
        std::fill(Cover.begin(), Cover.end(), 0.0f);
        bool Any = false;
        for (int s = 0; s < SubRows; ++s) {
            const float Sy = float(y) + (float(s) + 0.5f) / SubRows;
            Cross.clear();
            for (const TEdge& E : Edges) {
                const float Lo = std::min(E.Y0, E.Y1), Hi = std::max(E.Y0, E.Y1);
                // The lower end counts and the upper does not, so a corner shared by two stacked
                // edges gives one crossing and the pairs stay matched.
                if (Sy < Lo || Sy >= Hi)
                    continue;
                Cross.push_back(E.X0 + (Sy - E.Y0) * (E.X1 - E.X0) / (E.Y1 - E.Y0));
            }
            std::sort(Cross.begin(), Cross.end());
            for (size_t k = 0; k + 1 < Cross.size(); k += 2) {
                const float A = std::clamp(Cross[k], 0.0f, float(W));
                const float B = std::clamp(Cross[k + 1], 0.0f, float(W));
                if (B <= A)
                    continue;
                Any = true;
                const int Ia = int(A), Ib = int(B);
                if (Ia == Ib) {
                    Cover[size_t(Ia)] += (B - A) / SubRows;
                    continue;
                }
                // A span from 1.25 to 3.5 adds 0.75 / 4 to column 1, 1 / 4 to column 2 and 0.5 / 4
                // to column 3.
                Cover[size_t(Ia)] += (float(Ia + 1) - A) / SubRows;
                for (int x = Ia + 1; x < Ib; ++x)
                    Cover[size_t(x)] += 1.0f / SubRows;
                // A span clamped to the right border has Ib == W, which is no pixel.
                if (Ib < W)
                    Cover[size_t(Ib)] += (B - float(Ib)) / SubRows;
            }
        }
        if (!Any)
            continue;
        for (int x = 0; x < W; ++x) {
            // Rounding in the sums can pass 1, which would overshoot the colour.
            const float C = std::min(Cover[size_t(x)], 1.0f);
            if (C <= 0)
                continue;
            const QRgb Old = Image.pixel(x, y);
            auto Mix = [C](float New, int Prev) { return int(std::lround(Prev + (New - Prev) * C)); };
            Image.setPixel(x, y, qRgb(Mix(R, qRed(Old)), Mix(G, qGreen(Old)), Mix(Bl, qBlue(Old))));
        }
    }
}
