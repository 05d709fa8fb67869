#include "platform/gdiplus/GPCourses.h"

#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPPen.h"
#include "platform/gdiplus/TGPRasterTarget.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

// The figures of a flattened path, one after the other in Points, each
// ending where Ends says and closed where Closed says; points that repeat
// their predecessor are left out, as is a closed figure's last point when it
// repeats the first. Kept with the thread, as a band's course runs to many
// thousands of points.
struct TCourse
{
    std::vector<QPointF> Points;
    std::vector<size_t> Ends;
    std::vector<bool> Closed;

    void Read(const TGPGraphicsPath& Flat)
    {
        Points.clear();
        Ends.clear();
        Closed.clear();
        const auto& points = Flat.GetPathPoints();
        const auto& types = Flat.GetPathTypes();
        size_t Begin = 0;
        bool Open = false;
        const auto End = [&](bool Close) {
            if (Close && Points.size() - Begin > 1 && Points.back() == Points[Begin])
                Points.pop_back();
            Ends.push_back(Points.size());
            Closed.push_back(Close);
            Begin = Points.size();
            Open = false;
        };
        for (size_t i = 0; i < points.size(); ++i) {
            if ((types[i] & PathPointTypePathTypeMask) == PathPointTypeStart && Open)
                End(false);
            const QPointF P(points[i].X, points[i].Y);
            if (!Open || Points.back() != P)
                Points.push_back(P);
            Open = true;
            if (types[i] & PathPointTypeCloseSubpath)
                End(true);
        }
        if (Open)
            End(false);
    }
};

// A line of an outline in pixels of the box, from (X0, Y0) to (X1, Y1).
struct TEdge
{
    float X0, Y0, X1, Y1;
};

// The lines of the closed outlines of a stroke, in any order: the pixels
// they cover follow from the lines alone. Points are given in world units
// and kept in pixels of the box.
class TOutline
{
public:
    std::vector<TEdge> Edges;

    void Begin(const QTransform& ToBox)
    {
        FT = ToBox;
        Edges.clear();
    }

    void Line(const QPointF& A, const QPointF& B)
    {
        const QPointF P = Map(A), Q = Map(B);
        // Lines along a row add nothing; lines of no finite place (a course
        // out of all range) are left out rather than summed.
        const QPointF D = Q - P;
        if (P.y() == Q.y() || !std::isfinite(P.x() + P.y() + D.x() + D.y()))
            return;
        // Far beyond any box the lines are cut, so that their float points
        // and slopes stay finite: rows beyond Far are no rows of the box,
        // and a part beyond Far to the left or right adds to the rows it
        // passes what a line straight down at Far adds.
        constexpr double Far = 1 << 22;
        if (std::max({std::abs(P.x()), std::abs(P.y()), std::abs(Q.x()), std::abs(Q.y())}) <= Far) {
            Edges.push_back({float(P.x()), float(P.y()), float(Q.x()), float(Q.y())});
            return;
        }
        const double Ta = (-Far - P.y()) / D.y(), Tb = (Far - P.y()) / D.y();
        const double T0 = std::max(0.0, std::min(Ta, Tb)), T1 = std::min(1.0, std::max(Ta, Tb));
        if (!(T0 < T1))
            return;
        double Cuts[4] = {T0, T1, T1, T1};
        int Count = 1;
        if (D.x() != 0) {
            const double Left = (-Far - P.x()) / D.x(), Right = (Far - P.x()) / D.x();
            for (const double T : {std::min(Left, Right), std::max(Left, Right)})
                if (T > T0 && T < T1)
                    Cuts[Count++] = T;
        }
        Cuts[Count++] = T1;
        const auto At = [&](double T) {
            const QPointF R = T == 0 ? P : T == 1 ? Q : P + D * T;
            return QPointF(std::clamp(R.x(), -Far, Far), R.y());
        };
        for (int I = 0; I + 1 < Count; ++I) {
            const QPointF S = At(Cuts[I]), E = At(Cuts[I + 1]);
            if (float(S.y()) != float(E.y()))
                Edges.push_back({float(S.x()), float(S.y()), float(E.x()), float(E.y())});
        }
    }

    // The outline of the stroke of a figure of Count points (no two
    // neighbours alike), Half the pen's half width, Join the corner at each
    // inner point (and at every point of a closed figure), flat ends: the
    // left side runs forward, the right one back, each segment's side lines
    // joined around the outer side of every corner and through the corner's
    // point on the inner side (or, at gentle mitred turns, run on to where
    // they meet), so that every outline runs the same way round and
    // overlapping parts add up.
    void Stroke(const QPointF* P, size_t Count, bool Closed, double Half, TGPLineJoin Join, double MiterLimit,
                double Flatness)
    {
        if (Count < 2 || !(Half > 0))
            return;
        const size_t Segments = Closed ? Count : Count - 1;
        // The left normal of segment I and the segment's length.
        const auto Normal = [&](size_t I, double& L) {
            const QPointF D = P[(I + 1) % Count] - P[I];
            L = std::sqrt(D.x() * D.x() + D.y() * D.y());
            if (!(L > 0 && std::isfinite(L)))
                L = std::hypot(D.x(), D.y()); // squares out of range
            return QPointF(-D.y() / L, D.x() / L);
        };
        const double MinCos = MiterLimit > 1 ? 2 / (MiterLimit * MiterLimit) - 1 : 1;
        double FirstLength = 0;
        const QPointF First = Normal(0, FirstLength);
        // Where the sides of the first segment begin: at the corner of a
        // closed figure's first point, else at the flat end.
        TSides Begin{P[0] + First * Half, P[0] - First * Half};
        TSides Closing = Begin;
        if (Closed) {
            double LastLength = 0;
            const QPointF Last = Normal(Count - 1, LastLength);
            TSides Ends;
            Corner(P[0], Last, First, Half, Join, MinCos, Flatness, std::min(LastLength, FirstLength), Ends, Begin);
            Closing = Ends;
        } else {
            Line(Begin.Right, Begin.Left);
        }
        QPointF N = First;
        double Length = FirstLength;
        for (size_t I = 0; I < Segments; ++I) {
            const QPointF& B = P[(I + 1) % Count];
            TSides End{B + N * Half, B - N * Half}, Next = End;
            if (I + 1 < Segments) {
                double NextLength = 0;
                const QPointF NextNormal = Normal(I + 1, NextLength);
                Corner(B, N, NextNormal, Half, Join, MinCos, Flatness, std::min(Length, NextLength), End, Next);
                N = NextNormal;
                Length = NextLength;
            } else if (Closed) {
                End = Closing;
            } else {
                Line(End.Left, End.Right);
            }
            Line(Begin.Left, End.Left);
            Line(End.Right, Begin.Right);
            Begin = Next;
        }
    }

private:
    QPointF Map(const QPointF& P) const
    {
        return {FT.m11() * P.x() + FT.m21() * P.y() + FT.dx(), FT.m12() * P.x() + FT.m22() * P.y() + FT.dy()};
    }

    // Where the left and the right side of a stroke end or begin.
    struct TSides
    {
        QPointF Left, Right;
    };

    // The corner at C from a segment of left normal A to one of left normal
    // B: the left side runs from C + A h to C + B h, the right side from
    // C - B h to C - A h. Shorter is the shorter of the two segments. Ends
    // and Begins are where the sides of the two segments end and begin, the
    // lines between them drawn here.
    void Corner(const QPointF& C, const QPointF& A, const QPointF& B, double H, TGPLineJoin Join, double MinCos,
                double Flatness, double Shorter, TSides& Ends, TSides& Begins)
    {
        const double Cross = A.x() * B.y() - A.y() * B.x();
        const double Cos = A.x() * B.x() + A.y() * B.y();
        Ends = {C + A * H, C - A * H};
        Begins = {C + B * H, C - B * H};
        if (Cross == 0 && Cos > 0)
            return; // straight on
        // The outer side turns from U to V around C: the left side when the
        // course turns away from its left normal, else the right side.
        const bool LeftOuter = Cross <= 0;
        const QPointF U = LeftOuter ? C + A * H : C - B * H, V = LeftOuter ? C + B * H : C - A * H;
        // A mitre within the miter limit: the outer side runs straight on to
        // the tip where it meets the next one. So does the inner side at a
        // gentle turn between segments long enough that the inner ends of
        // both sides lie within both segments' strokes (a flattened curve):
        // the little triangle it leaves out lies within both strokes, which
        // cover it still. Else the inner side runs through C.
        const bool Mitred = Join == TGPLineJoin::MiterClipped && Cross != 0 && Cos >= MinCos && 1 + Cos > 1e-12;
        if (Mitred) {
            const QPointF M = (A + B) * (H / (1 + Cos));
            const bool InnerMeets = Cos > 0 && std::abs(Cross) * H <= Shorter;
            if (LeftOuter || InnerMeets)
                Ends.Left = Begins.Left = C + M;
            if (!LeftOuter || InnerMeets)
                Ends.Right = Begins.Right = C - M;
            if (InnerMeets)
                return;
        }
        if (LeftOuter) {
            Line(C - B * H, C);
            Line(C, C - A * H);
        } else {
            Line(C + A * H, C);
            Line(C, C + B * H);
        }
        if (Join == TGPLineJoin::Round) {
            // An arc from U to V the short way round (a course that turns
            // back goes round ahead of C), in steps whose chords stay within
            // the flatness.
            const QPointF From = U - C, To = V - C;
            const double Angle = Cross == 0
                ? -std::numbers::pi
                : std::atan2(From.x() * To.y() - From.y() * To.x(), From.x() * To.x() + From.y() * To.y());
            const double Step = 2 * std::acos(std::clamp(1 - Flatness / H, -1.0, 1.0));
            const int Steps = std::clamp(int(std::ceil(std::abs(Angle) / std::max(Step, 1e-3))), 1, 64);
            QPointF Last = U;
            for (int K = 1; K < Steps; ++K) {
                const double R = Angle * K / Steps, c = std::cos(R), s = std::sin(R);
                const QPointF Point = C + QPointF(c * From.x() - s * From.y(), s * From.x() + c * From.y());
                Line(Last, Point);
                Last = Point;
            }
            Line(Last, V);
            return;
        }
        if (!Mitred)
            Line(U, V); // the bevel; a mitre's tip joins the sides

    }

    QTransform FT;
};

// The pixels of a box covered by outlines under the winding rule (or the
// even-odd rule), computed from their lines alone: each line adds its
// signed share of every pixel it passes to a row of cells, and a pixel's
// coverage is the sum of the cells up to it along its row, in magnitude and
// at most one. A box larger than a screen is worked in bands of rows, so
// that the cells stay within a few megabytes.
class TCoverage
{
public:
    static constexpr int Rows = 32;

    TCoverage(int Width, int Height) : FWidth(Width), FHeight(Height), FStride(size_t(Width) + 2) {}

    // Hands out the coverage tile row by tile row: Strip(Top, Bottom,
    // First, Last) for every row of tiles that lines reach, First..Last the
    // pixels its rows can cover, whole tiles; then Row(Y, X0, X1, Cover)
    // with the coverage (0..255) of pixels X0..X1 of row Y, one tile at a
    // time, for every tile that lines pass and for every tile of the row
    // that lies wholly inside an outline. Tiles left out are not covered.
    template <typename TStrip, typename TRow>
    void Fill(const std::vector<TEdge>& Edges, bool EvenOdd, bool Smooth, TStrip&& Strip, TRow&& Row)
    {
        if (FWidth <= 0 || FHeight <= 0)
            return;
        // Bands of whole tile rows, as many rows as the cells allow: a box
        // of screen size is one band, whose lines go in their own order.
        constexpr size_t MostCells = size_t(1) << 21;
        const int TileRows = (FHeight + Rows - 1) / Rows;
        const int BandTiles = std::clamp(int(MostCells / FStride / Rows), 1, TileRows);
        const int BandRows = BandTiles * Rows;
        const int Bands = (TileRows + BandTiles - 1) / BandTiles;
        thread_local std::vector<uint32_t> Start, Order, At;
        const auto Span = [&](const TEdge& E, int& B0, int& B1) {
            const float Top = std::min(E.Y0, E.Y1), Bottom = std::max(E.Y0, E.Y1);
            if (!(Bottom > 0 && Top < float(FHeight)))
                return false;
            B0 = std::clamp(int(Top) / BandRows, 0, Bands - 1);
            B1 = std::clamp(int(std::ceil(Bottom)) / BandRows, 0, Bands - 1);
            return true;
        };
        if (Bands > 1) {
            // The lines of each band, by counting.
            Start.assign(size_t(Bands) + 1, 0);
            for (const TEdge& E : Edges) {
                int B0, B1;
                if (Span(E, B0, B1))
                    for (int B = B0; B <= B1; ++B)
                        ++Start[size_t(B) + 1];
            }
            for (int B = 0; B < Bands; ++B)
                Start[size_t(B) + 1] += Start[size_t(B)];
            Order.resize(Start.back());
            At.assign(Start.begin(), Start.end() - 1);
            for (size_t I = 0; I < Edges.size(); ++I) {
                int B0, B1;
                if (Span(Edges[I], B0, B1))
                    for (int B = B0; B <= B1; ++B)
                        Order[At[size_t(B)]++] = uint32_t(I);
            }
        }
        // The cells are zero between calls: every cell a line touches is
        // cleared as the sums pass it.
        if (Cells.size() < FStride * size_t(BandRows))
            Cells.resize(FStride * size_t(BandRows), 0.0f);
        // The tiles of a band whose cells lines touch, marked as the lines
        // are added.
        const int Columns = int((FStride + Rows - 1) / Rows);
        thread_local std::vector<uchar> Touched;
        uchar Cover[Rows];
        for (int Band = 0; Band < Bands; ++Band) {
            const int Top = Band * BandRows, Bottom = std::min(FHeight, Top + BandRows);
            Touched.assign(size_t(Columns) * size_t(BandTiles), 0);
            const auto Take = [&](const TEdge& E) { Add(E, Top, Bottom, Touched.data(), size_t(Columns)); };
            if (Bands > 1) {
                for (uint32_t K = Start[size_t(Band)]; K < Start[size_t(Band) + 1]; ++K)
                    Take(Edges[Order[K]]);
            } else {
                for (const TEdge& E : Edges)
                    Take(E);
            }
            for (int T = 0; T * Rows + Top < Bottom; ++T) {
                const uchar* Marks = Touched.data() + size_t(T) * size_t(Columns);
                int C0 = 0, C1 = Columns - 1;
                while (C0 <= C1 && !Marks[C0])
                    ++C0;
                while (C1 >= C0 && !Marks[C1])
                    --C1;
                if (C0 > C1)
                    continue;
                const int RowTop = Top + T * Rows, RowBottom = std::min(Bottom, RowTop + Rows);
                const int First = C0 * Rows, Last = std::min(FWidth - 1, (C1 + 1) * Rows - 1);
                if (First <= Last)
                    Strip(RowTop, RowBottom, First, Last);
                for (int Y = RowTop; Y < RowBottom; ++Y) {
                    float* C = Cells.data() + size_t(Y - Top) * FStride;
                    float Sum = 0;
                    for (int Column = C0; Column <= C1; ++Column) {
                        const int X0 = Column * Rows, X1 = std::min(int(FStride), X0 + Rows);
                        const int Shown = std::min(FWidth, X1) - X0; // cells past the width are no pixels
                        if (Marks[Column]) {
                            for (int X = X0; X < X1; ++X) {
                                Sum += C[X];
                                C[X] = 0;
                                if (X - X0 < Shown)
                                    Cover[X - X0] = Coverage(Sum, EvenOdd, Smooth);
                            }
                        } else {
                            // No line in this tile: the sum runs on unchanged.
                            const uchar Inside = Coverage(Sum, EvenOdd, Smooth);
                            if (Inside == 0 || Shown <= 0)
                                continue;
                            std::memset(Cover, Inside, size_t(Shown));
                        }
                        if (Shown > 0)
                            Row(Y, X0, X0 + Shown - 1, Cover);
                    }
                }
            }
        }
    }

private:
    static uchar Coverage(float Sum, bool EvenOdd, bool Smooth)
    {
        float A = std::abs(Sum);
        if (EvenOdd) {
            A = std::fmod(A, 2.0f);
            A = A > 1 ? 2 - A : A;
        }
        A = std::min(A, 1.0f);
        return uchar(Smooth ? int(A * 255 + 0.5f) : A >= 0.5f ? 255 : 0);
    }

    // Adds the signed shares of the line within rows Top..Bottom - 1 and
    // marks the tiles of the cells it adds to (Columns tiles a tile row).
    void Add(const TEdge& E, int Top, int Bottom, uchar* Touched, size_t Columns)
    {
        float X0 = E.X0, Y0 = E.Y0, X1 = E.X1, Y1 = E.Y1;
        float Dir = 1;
        if (Y0 > Y1) {
            std::swap(X0, X1);
            std::swap(Y0, Y1);
            Dir = -1;
        }
        const float From = std::max(Y0, float(Top)), To = std::min(Y1, float(Bottom));
        if (!(From < To))
            return;
        const float DxDy = (X1 - X0) / (Y1 - Y0);
        // A line too flat for its slope to be a float spans a vanishing
        // share of a row and adds nothing.
        if (!std::isfinite(DxDy))
            return;
        const float W = float(FWidth);
        int Y = int(From);
        float Upper = From, X = X0 + (From - Y0) * DxDy;
        float* C = Cells.data() + size_t(Y - Top) * FStride;
        for (;;) {
            const float Lower = std::min(float(Y + 1), To);
            const float Dy = Lower - Upper;
            const float XNext = X + DxDy * Dy;
            const float D = Dy * Dir;
            const float A = std::clamp(std::min(X, XNext), 0.0f, W), B = std::clamp(std::max(X, XNext), 0.0f, W);
            uchar* Marks = Touched + size_t(unsigned(Y - Top) / Rows) * Columns;
            const int I0 = int(A);
            const float F0 = A - float(I0);
            if (B <= float(I0 + 1)) {
                // Within one column (a steep line): the share left of the
                // line's middle goes to the column, the rest to the next.
                const float Mid = 0.5f * (A + B) - float(I0);
                C[I0] += D - D * Mid;
                C[I0 + 1] += D * Mid;
                Marks[unsigned(I0) / Rows] = 1;
                Marks[unsigned(I0 + 1) / Rows] = 1;
            } else {
                const float Slope = 1 / (B - A);
                const int I1 = int(std::ceil(B));
                const float F1 = B - float(I1 - 1);
                const float Head = 0.5f * Slope * (1 - F0) * (1 - F0), Tail = 0.5f * Slope * F1 * F1;
                C[I0] += D * Head;
                if (I1 == I0 + 2) {
                    C[I0 + 1] += D * (1 - Head - Tail);
                } else {
                    const float Second = Slope * (1.5f - F0);
                    C[I0 + 1] += D * (Second - Head);
                    for (int I = I0 + 2; I < I1 - 1; ++I)
                        C[I] += D * Slope;
                    C[I1 - 1] += D * (1 - Second - float(I1 - I0 - 3) * Slope - Tail);
                }
                C[I1] += D * Tail;
                for (unsigned T = unsigned(I0) / Rows; T <= unsigned(I1) / Rows; ++T)
                    Marks[T] = 1;
            }
            if (!(Lower < To))
                return;
            Upper = Lower;
            X = XNext;
            ++Y;
            C += FStride;
        }
    }

    int FWidth, FHeight;
    size_t FStride;
    static thread_local std::vector<float> Cells;
};

thread_local std::vector<float> TCoverage::Cells;

// Whether the stroke is built here from the pen's width and joins: solid,
// centred, one line; other pens give their stroke's outline themselves.
bool StrokesHere(const TGPPen& Pen)
{
    return Pen.GetDashStyle() == TGPDashStyle::Solid && Pen.GetCompoundArray().size() < 2
        && Pen.GetAlignment() == TGPPenAlignment::Center && Pen.GetLineJoin() != TGPLineJoin::Miter;
}

// A grid of square tiles over a box of device pixels, marking the tiles a
// course covers; whole runs of marked tiles along a tile row are handed out
// as rectangles in box pixels.
class TTiles
{
public:
    static constexpr int Size = TCoverage::Rows;

    explicit TTiles(const QRect& Box)
        : FBox(Box), FColumns((Box.width() + Size - 1) / Size), FRows((Box.height() + Size - 1) / Size),
          FMarked(size_t(FColumns) * size_t(FRows), false)
    {
    }

    void Mark(int X, int Y) { FMarked[size_t(Y / Size) * size_t(FColumns) + size_t(X / Size)] = true; }

    template <typename TWork> void ForRuns(TWork&& Work) const
    {
        for (int Row = 0; Row < FRows; ++Row)
            for (int Column = 0; Column < FColumns;) {
                if (!FMarked[size_t(Row) * size_t(FColumns) + size_t(Column)]) {
                    ++Column;
                    continue;
                }
                const int First = Column;
                while (Column < FColumns && FMarked[size_t(Row) * size_t(FColumns) + size_t(Column)])
                    ++Column;
                Work(QRect(QPoint(First * Size, Row * Size),
                           QPoint(std::min(Column * Size, FBox.width()) - 1, std::min((Row + 1) * Size, FBox.height()) - 1)));
            }
    }

private:
    QRect FBox;
    int FColumns, FRows;
    std::vector<bool> FMarked;
};

// One of the two pictures of a course, premultiplied, its pixels undefined:
// the memory stays with the thread from course to course, as fresh memory
// for every course costs more in page faults than drawing into it.
QImage Picture(int Which, const QSize& Size)
{
    constexpr qsizetype KeptBytes = 16 * 1024 * 1024;
    const qsizetype Bytes = qsizetype(Size.width()) * Size.height() * 4;
    if (Bytes > KeptBytes)
        return QImage(Size, QImage::Format_ARGB32_Premultiplied);
    thread_local std::vector<quint32> Kept[2];
    std::vector<quint32>& Buffer = Kept[Which];
    if (qsizetype(Buffer.size()) * 4 < Bytes)
        Buffer.resize(size_t(Bytes / 4));
    return QImage(reinterpret_cast<uchar*>(Buffer.data()), Size.width(), Size.height(), Size.width() * 4,
                  QImage::Format_ARGB32_Premultiplied);
}

bool Smooth(TGPSmoothingMode Mode)
{
    return Mode == TGPSmoothingMode::AntiAlias || Mode == TGPSmoothingMode::AntiAlias8x8
        || Mode == TGPSmoothingMode::HighQuality;
}

} // namespace

void DrawCourse(TGPGraphics& Graphics, const TGPPen& Pen, const TGPBrush& Brush, const TGPGraphicsPath& Path,
                bool AtLeastOnePixel, double FlatPixels)
{
    const QPainter* Painter = Graphics.GetPainter();
    if (!Painter || Path.GetPointCount() < 2)
        return;
    const QTransform T = Graphics.WorldToDevice();
    const double Scale = std::sqrt(std::abs(T.determinant()));
    const double MinWidth = AtLeastOnePixel && Scale > 0 ? 1.0 / Scale : 0;
    const double Flatness = FlatPixels > 0 && Scale > 0 ? FlatPixels / Scale : Graphics.WorldFlatness();
    if (Graphics.GetCompositingMode() == TGPCompositingMode::SourceCopy) {
        // A copying composition replaces the pixels under the outline only.
        TGPGraphicsPath Area = Path;
        TGPPen Wide = Pen;
        Wide.SetWidth(float(std::max(double(Pen.GetWidth()), MinWidth)));
        Area.Widen(Wide, nullptr, float(Flatness));
        Graphics.FillPath(Brush, Area);
        return;
    }
    const double Width = std::max(double(Pen.GetWidth()), MinWidth);
    const bool Here = StrokesHere(Pen);
    thread_local TCourse Course;
    QPainterPath Given;
    if (Here) {
        TGPGraphicsPath Flat = Path;
        Flat.Flatten(nullptr, float(Flatness));
        Course.Read(Flat);
    } else {
        Given = T.map(Pen.StrokeArea(Path, Flatness, MinWidth));
    }

    // The pixels the stroke can touch (a mitred corner reaches out to the
    // miter limit), within the device; the clip applies when the result is
    // drawn.
    QRectF Bounds;
    double Reach = 2;
    if (Here) {
        double X0 = std::numeric_limits<double>::max(), Y0 = X0, X1 = -X0, Y1 = -X0;
        for (const QPointF& P : Course.Points) {
            const QPointF D = T.map(P);
            X0 = std::min(X0, D.x());
            Y0 = std::min(Y0, D.y());
            X1 = std::max(X1, D.x());
            Y1 = std::max(Y1, D.y());
        }
        // The pen's width in the direction the transform stretches most.
        const double Sum = T.m11() * T.m11() + T.m12() * T.m12() + T.m21() * T.m21() + T.m22() * T.m22();
        const double Det = T.m11() * T.m22() - T.m12() * T.m21();
        const double Stretch = std::sqrt((Sum + std::sqrt(std::max(0.0, Sum * Sum - 4 * Det * Det))) / 2);
        Reach = Width * Stretch * std::max(1.0, double(Pen.GetMiterLimit())) / 2 + 2;
        if (!(X0 <= X1) || !std::isfinite(Reach))
            return;
        Bounds = QRectF(QPointF(X0, Y0), QPointF(X1, Y1));
    } else {
        Bounds = Given.boundingRect();
    }
    const QPaintDevice* Device = Painter->device();
    const QRect Box = Bounds.adjusted(-Reach, -Reach, Reach, Reach).toAlignedRect()
        & QRect(0, 0, Device->width(), Device->height());
    if (Box.isEmpty())
        return;
    const QTransform ToBox = T * QTransform::fromTranslate(-Box.left(), -Box.top());

    // The outline of the stroke, one line after the other.
    thread_local TOutline Outline;
    Outline.Begin(Here ? ToBox : QTransform::fromTranslate(-Box.left(), -Box.top()));
    bool EvenOdd = false;
    if (Here) {
        size_t Begin = 0;
        for (size_t F = 0; F < Course.Ends.size(); ++F) {
            Outline.Stroke(Course.Points.data() + Begin, Course.Ends[F] - Begin, Course.Closed[F], Width / 2,
                           Pen.GetLineJoin(), Pen.GetMiterLimit(), Flatness);
            Begin = Course.Ends[F];
        }
    } else {
        EvenOdd = Given.fillRule() == Qt::OddEvenFill;
        for (const QPolygonF& Polygon : Given.toSubpathPolygons())
            for (qsizetype I = 0; I < Polygon.size(); ++I)
                Outline.Line(Polygon[I], Polygon[(I + 1) % Polygon.size()]);
    }

    // The coverage is the alpha of a premultiplied image, written stretch
    // by stretch; the tiles of the box it reaches are the ones composed and
    // drawn (a band around a page leaves most of its box empty).
    QImage Mask = Picture(0, Box.size());
    QImage Layer = Picture(1, Box.size());
    if (Mask.isNull() || Layer.isNull())
        return; // no memory for the pictures of the course
    TTiles Tiles(Box);
    TCoverage(Box.width(), Box.height())
        .Fill(
            Outline.Edges, EvenOdd, Smooth(Graphics.GetSmoothingMode()),
            [&](int Top, int Bottom, int First, int Last) {
                for (int Y = Top; Y < Bottom; ++Y)
                    std::memset(Mask.scanLine(Y) + First * 4, 0, size_t(Last - First + 1) * 4);
            },
            [&](int Y, int X0, int X1, const uchar* Cover) {
                QRgb* Out = reinterpret_cast<QRgb*>(Mask.scanLine(Y)) + X0;
                uchar Any = 0;
                for (int I = 0; I <= X1 - X0; ++I) {
                    Out[I] = QRgb(Cover[I]) << 24;
                    Any |= Cover[I];
                }
                if (Any)
                    Tiles.Mark(X0, Y);
            });
    const auto Compose = [&](auto&& Pixel) {
        Tiles.ForRuns([&](const QRect& R) {
            for (int Y = R.top(); Y <= R.bottom(); ++Y) {
                const QRgb* Cover = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
                QRgb* Out = reinterpret_cast<QRgb*>(Layer.scanLine(Y));
                for (int X = R.left(); X <= R.right(); ++X)
                    Out[X] = Pixel(Out[X], qAlpha(Cover[X]));
            }
        });
    };
    if (Brush.GetType() == TGPBrushType::Solid) {
        // A plain colour scaled by the coverage, pixel by pixel.
        const QRgb Colour = qPremultiply(static_cast<const TGPSolidBrush&>(Brush).GetColor());
        Compose([Colour](QRgb, uint Cover) { return TGPRasterTarget::Scaled(Colour, Cover); });
    } else {
        // Brushes may leave parts of the area untouched.
        Tiles.ForRuns([&](const QRect& R) {
            for (int Y = R.top(); Y <= R.bottom(); ++Y)
                std::memset(Layer.scanLine(Y) + R.left() * 4, 0, size_t(R.width()) * 4);
        });
        QPainter P(&Layer);
        QPainterPath All;
        Tiles.ForRuns([&](const QRect& R) { All.addRect(QRectF(R)); });
        Brush.FillDevicePath(P, All, ToBox);
        P.end();
        Compose([](QRgb Pixel, uint Cover) { return TGPRasterTarget::Scaled(Pixel, Cover); });
    }
    // Run by run, each a view of the layer's rows; engines other than the
    // raster engine (printers, recordings) may keep the image after the
    // call and get their own copy.
    const QPaintEngine* Engine = Painter->paintEngine();
    const bool Keeps = Engine == nullptr || Engine->type() != QPaintEngine::Raster;
    Tiles.ForRuns([&](const QRect& R) {
        const QImage Run(Layer.constScanLine(R.top()) + R.left() * 4, R.width(), R.height(), Layer.bytesPerLine(),
                         QImage::Format_ARGB32_Premultiplied);
        Graphics.DrawDeviceImage(Keeps ? Run.copy() : Run, QRectF(R.translated(Box.topLeft())));
    });
}
