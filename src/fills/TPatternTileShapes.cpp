/*
 * Lays four tilings (hexagons, octagons with squares, elbow bond, parquet) by stepping a cell
 * point across the area and handing prepared outlines to a tile visitor. A walk first gives up on
 * steps that are not positive, then asks the visitor whether cells of that size can be resolved,
 * and if not leaves the area to one even fill. Outlines are built once about the cell point and
 * only moved from cell to cell. Between rows the walk shifts the next start and, if the visitor
 * paints, moves the colour cycle of the paints to match.
 */
#include "fills/TPatternTileShapes.h"

#include "fills/PatternSupport.h"
#include "fills/TileRecord.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <cmath>

// Turns the point straight to the right of Centre by Start + K * Step, so the index of a corner
// tells its direction: six corners from 0 stand at 0, 60, 120 and so on up to 300 degrees.
// CellSteps and Geometry pick corners by index and depend on this order. Radius reaches to the
// corners, not to the middle of the sides.
std::vector<TGPPointF> RegularPolygon(int Corners, float Radius, double Start, const TGPPointF& Centre)
{
    std::vector<TGPPointF> P;
    const double Step = 360.0 / Corners;
    for (int K = 0; K < Corners; ++K)
        P.push_back(RotatePointF(Centre, TGPPointF(Centre.X + Radius, Centre.Y), float((Start + K * Step) * RadPerDegree)));
    return P;
}

// ---------------------------------------------------------------- TPatternTileSechseck

TPatternTileSechseck::TPatternTileSechseck() : TRecordedTileShape(ttSechseck, 5), Paint(std::make_unique<TPatternFill>()) {}

// constinit makes the compiler prove that the table is a constant, so it is ready before dynamic
// initialisation starts. The template arguments are the type of the second field and the number of
// paints.
constinit const TTileRecord<TPatternTileSechseck, bool, 1> TPatternTileSechseck::Record =
    TileRecord(&TPatternTileSechseck::Size, &TPatternTileSechseck::OnPoint, &TPatternTileSechseck::Paint);

// The header declares this instantiation extern, so the members are generated here for the whole
// program; without this line they would be missing at link time.
template class TRecordedTileShape<TPatternTileSechseck>;

// Measures the steps on the outer hexagon, whose radius is R = (Size + JointWidth) / 2, so
// neighbours meet in the middle of the joint. The steps are those of a grid in which every second
// row is shifted by DX / 2.
void TPatternTileSechseck::CellSteps(double& DX, double& DY) const
{
    const auto O = RegularPolygon(6, (Size + JointWidth) / 2, OnPoint ? 90 : 0);
    if (OnPoint) {
        // Corner 5 stands at 30 degrees and corner 1 at 150, so DX is the width across the flat
        // sides. Rows interlock, so DY is 1.5 R and not the full height of 2 R: Size 150 with a
        // joint of 10 gives R = 80, DX about 138.6 and DY = 120.
        DX = double(O[5].X - O[1].X);
        DY = std::abs(double(O[3].Y - O[1].Y));
    } else {
        // With a corner pointing sideways, a row leaves a gap one side long between its hexagons,
        // which the shifted row fills. DX is thus 2 R + R, and DY half the height: R = 80 gives
        // 240 and about 69.3.
        DX = double(Size + JointWidth) + double(O[1].X - O[2].X);
        DY = double(O[1].Y - O[0].Y);
    }
}

// The stone and the ring lie centred on the cell point, not to the right of and below it. The
// loops therefore run one step past the right and bottom edges, where a centred hexagon still
// reaches back into the area.
void TPatternTileSechseck::Walk(const TGPRectF& A, TTileVisitor& V)
{
    // A cell of no size would never move on.
    if (!IsPositive(double(Size) + JointWidth))
        return;
    double DX = 0, DY = 0;
    CellSteps(DX, DY);
    if (!IsPositive(DX) || !IsPositive(DY))
        return;
    if (!V.Resolves(DX, DY)) {
        // Hexagons of size S in cells of S + J.
        const double Share = Size > 0 ? std::pow(double(Size) / (double(Size) + JointWidth), 2) : 0;
        // The share of the area covered by stone is the square of the ratio of the sizes: Size 150
        // with a joint of 10 gives (150 / 160)^2, about 0.88. A Size of 0 or less gives 0, which
        // means joints only.
        V.Even(A, *Paint, Share);
        return;
    }
    const double Start = OnPoint ? 90 : 0;
    const auto Inner = RegularPolygon(6, Size / 2, Start);
    const TGPGraphicsPath Stone = PolygonPath(Inner);
    // The ring lies between the outer and the inner hexagon and is left empty when there is no
    // joint to paint.
    const TGPGraphicsPath Ring =
        V.HasJoint ? PolygonRing(RegularPolygon(6, (Size + JointWidth) / 2, Start), Inner) : TGPGraphicsPath();
    TPatternFill& P = *Paint;
    bool Toggle = false;
    double X0 = A.X;
    for (double Y = A.Y; Y <= double(A.Y) + A.Height + DY && V.Take(); Y += DY) {
        for (double X = X0; X <= double(A.X) + A.Width + DX; X += DX) {
            if (!V.Take())
                return;
            V.Lay(Ring, Stone, TGPPointF{float(X), float(Y)}, P);
        }
        Toggle = !Toggle;
        // Toggle has already been flipped, so it describes the coming row: true means shifted by
        // half a cell.
        X0 = Toggle ? double(A.X) + DX / 2 : double(A.X);
        if (V.Painting) {
            // Unless the colour is held, a shifted row restarts the cycle and the return to an
            // unshifted row moves its start back by one. Rows thus change their start in pairs.
            if (P.HoldColor)
                P.ShiftStart(+1);
            else if (Toggle)
                P.RestartCycle();
            else
                P.ShiftStart(-1);
        }
    }
}

// ---------------------------------------------------------------- TPatternTileAchteck

TPatternTileAchteck::TPatternTileAchteck()
    : TRecordedTileShape(ttAchteck, 5), OctagonPaint(std::make_unique<TPatternFill>()),
      SquarePaint(std::make_unique<TPatternFill>())
{
}

constinit const TTileRecord<TPatternTileAchteck, bool, 2> TPatternTileAchteck::Record =
    TileRecord(&TPatternTileAchteck::Size, &TPatternTileAchteck::UprightSquares,
               &TPatternTileAchteck::OctagonPaint, &TPatternTileAchteck::SquarePaint);

template class TRecordedTileShape<TPatternTileAchteck>;

// Builds the outlines and takes the steps from the corners of the outer octagon. With the first
// corner at 22.5 degrees the octagon has level and upright sides: corners 0 and 3 mark its right
// and left side, 1 and 6 its bottom and top. The 0.1 added to the radius is in the outer outline
// too, so the steps grow with it.
TPatternTileAchteck::TGeometry TPatternTileAchteck::Geometry() const
{
    const float J = JointWidth;
    TGeometry G;
    G.Inner = RegularPolygon(8, Size / 2 + 0.1f, 22.5);
    G.Outer = RegularPolygon(8, (Size + J) / 2 + 0.1f, 22.5);
    const auto& I = G.Inner;
    const auto& O = G.Outer;
    // The square is as wide as one side of the inner octagon less a sixth of the joint. Size 300
    // with a joint of 6 gives about 114.9 - 1 = 113.9. A wide joint can bring this to 0 or below,
    // and Walk then lays no square stone.
    G.SquareSide = (I[1].X - I[2].X) - J / 6;
    const float N = G.SquareSide;
    // Upright squares sit to the left of the octagon at its middle height. The others stand on a
    // corner in the gap where four octagons meet, at the lower right of the cell.
    G.SquareCentre = UprightSquares ? TGPPointF(O[3].X - (J / 2 + N) / 2, 0) : TGPPointF(O[0].X, O[1].Y);
    const double Start = UprightSquares ? 45 : 0;
    // RegularPolygon wants the distance to the corners, which for a square is the side divided by
    // the root of 2. Starting at 45 degrees gives level sides, starting at 0 a square on its
    // corner.
    G.SquareInner = RegularPolygon(4, N / float(std::sqrt(2.0)), Start, G.SquareCentre);
    G.SquareOuter = RegularPolygon(4, N / float(std::sqrt(2.0)) + J / 2, Start, G.SquareCentre);
    if (UprightSquares) {
        // A row holds octagon, square, octagon, so DX is the octagon's width plus one side. The
        // next row sinks into the slanted corners, so DY is the height less one slanted part. An
        // outer radius of 153.1 gives DX about 400 and DY about 200.
        G.DX = double(O[0].X - O[3].X) + double(O[1].X - O[2].X);
        G.DY = std::abs(double(O[1].Y - O[6].Y)) - double(O[7].Y - O[6].Y);
    } else {
        // Octagons stand side by side and straight below each other here, so both steps are the
        // full width across the sides, about 283 for an outer radius of 153.1.
        G.DX = double(O[0].X - O[3].X);
        G.DY = std::abs(double(O[1].Y - O[6].Y));
    }
    return G;
}

void TPatternTileAchteck::Walk(const TGPRectF& A, TTileVisitor& V)
{
    if (!IsPositive(double(Size) + JointWidth))
        return;
    const TGeometry Geo = Geometry();
    if (!IsPositive(Geo.DX) || !IsPositive(Geo.DY))
        return;
    if (!V.Resolves(Geo.DX, Geo.DY)) {
        const double Share = Size > 0 ? std::pow(double(Size) / (double(Size) + JointWidth), 2) : 0;
        // The octagon paint stands for both kinds of stone here; the square paint is not used.
        V.Even(A, *OctagonPaint, Share);
        return;
    }
    const TGPGraphicsPath Octagon = PolygonPath(Geo.Inner);
    const bool SquareVisible = Geo.SquareSide > 0;
    const TGPGraphicsPath Square = SquareVisible ? PolygonPath(Geo.SquareInner) : TGPGraphicsPath();
    TGPGraphicsPath OctagonRing, SquareRing;
    if (V.HasJoint) {
        OctagonRing = PolygonRing(Geo.Outer, Geo.Inner);
        SquareRing = PolygonRing(Geo.SquareOuter, Geo.SquareInner);
    }
    bool Toggle = false;
    double X0 = A.X;
    for (double Y = A.Y; Y <= double(A.Y) + A.Height + Geo.DY && V.Take(); Y += Geo.DY) {
        for (double X = X0; X <= double(A.X) + A.Width + Geo.DX; X += Geo.DX) {
            if (!V.Take())
                return;
            const TGPPointF At{float(X), float(Y)};
            // Both rings go down before both stones, so within a cell no joint can cover a stone.
            if (V.HasJoint) {
                V.Joint(OctagonRing, At);
                V.Joint(SquareRing, At);
            }
            V.Stone(Octagon, At, *OctagonPaint);
            if (SquareVisible)
                V.Stone(Square, At, *SquarePaint);
        }
        // Only the upright arrangement shifts every second row; the other one starts each row at
        // the left edge of the area.
        if (UprightSquares) {
            Toggle = !Toggle;
            X0 = Toggle ? double(A.X) + Geo.DX / 2 : double(A.X);
        }
        if (V.Painting) {
            // A held colour moves the start of both paints on by one per row. Otherwise both
            // cycles are reset, so the rows look alike.
            for (TPatternFill* P : Paints()) {
                if (P->HoldColor)
                    P->ShiftStart(+1);
                else
                    P->ResetIndexes();
            }
        }
    }
}

// ---------------------------------------------------------------- TPatternTileEllenbogen

TPatternTileEllenbogen::TPatternTileEllenbogen()
    : TRecordedTileShape(ttEllenbogen, 2), HPaint(TPatternFill::CreateColor(0xFF808000)),
      VPaint(TPatternFill::CreateColor(0xFFCD853F))
{
}

constinit const TTileRecord<TPatternTileEllenbogen, bool, 2> TPatternTileEllenbogen::Record =
    TileRecord(&TPatternTileEllenbogen::StoneLength, &TPatternTileEllenbogen::Mirrored,
               &TPatternTileEllenbogen::HPaint, &TPatternTileEllenbogen::VPaint);

template class TRecordedTileShape<TPatternTileEllenbogen>;

// With W = (L - J) / 2 the cell step is 2 (L + J), and each row moves on by a quarter of it, to
// the right or, if mirrored, to the left, give or take a whole step. L = 200 and J = 8 give a step
// of 416 and the starts 0, 104, -208, -104, or mirrored 0, -104, -208, -312.
float TPatternTileEllenbogen::RowStart(int I) const
{
    const float L = StoneLength, J = JointWidth, W = (L - J) / 2;
    if (Mirrored) {
        switch (I) {
        case 1: return -W - J;
        case 2: return -W - L / 2 - 1.5f * J;
        case 3: return -W - L - 2 * J;
        default: return 0;
        }
    }
    switch (I) {
    case 1: return W + J;
    case 2: return -L - J;
    case 3: return -L / 2 - J / 2;
    default: return 0;
    }
}

void TPatternTileEllenbogen::Walk(const TGPRectF& A, TTileVisitor& V)
{
    const float L = StoneLength, J = JointWidth;
    // Stones no longer than their joint have no width.
    if (!std::isfinite(L) || !std::isfinite(J) || !(L > J))
        return;
    // Two stone widths and the joint between them make one stone length, so lying and upright
    // stones lock together: L = 200 and J = 8 give W = 96.
    const float W = (L - J) / 2;
    const double SX = 2.0 * W + L + 3.0 * J, SY = double(W) + J;
    if (!IsPositive(SX) || !IsPositive(SY))
        return;
    if (!V.Resolves(SX, SY)) {
        V.Even(A, *HPaint);
        return;
    }
    const TGPRectF HStone = Mirrored ? TGPRectF(W + 1.5f * J, J / 2, L, W) : TGPRectF(J / 2, J / 2, L, W);
    // The upright stone is centred on the top edge of the row and so reaches into the row above.
    // It fills the quarter cell which that row leaves open, also at the left edge where phase 1
    // starts inside the area. This is why the walk goes one row past the bottom.
    const TGPRectF VStone = Mirrored ? TGPRectF(J / 2, -L / 2, W, L) : TGPRectF(L + 1.5f * J, -L / 2, W, L);
    const TGPGraphicsPath HPath = RectPath(HStone), VPath = RectPath(VStone);
    TGPGraphicsPath HRing, VRing;
    if (V.HasJoint) {
        HRing = RectRing(Mirrored ? TGPRectF(W + J, 0, L + J + 1, W + J) : TGPRectF(0, 0, L + J, W + J), HStone);
        VRing = RectRing(Mirrored ? TGPRectF(0, -(L + J) / 2, W + J, L + J) : TGPRectF(L + J, -(L + J) / 2, W + J, L + J),
                         VStone);
    }
    int I = 0;
    double X0 = A.X;
    for (double Y = A.Y; Y <= double(A.Y) + A.Height + SY && V.Take(); Y += SY) {
        for (double X = X0; X <= double(A.X) + A.Width; X += SX) {
            if (!V.Take())
                return;
            const TGPPointF At{float(X), float(Y)};
            if (V.HasJoint) {
                V.Joint(HRing, At);
                V.Joint(VRing, At);
            }
            V.Stone(HPath, At, *HPaint);
            V.Stone(VPath, At, *VPaint);
        }
        I = (I + 1) % 4;
        X0 = double(A.X) + RowStart(I);
        if (V.Painting) {
            for (TPatternFill* P : Paints()) {
                if (Mirrored) {
                    // The mirrored starts run left until phase 0 jumps back to the edge, so its
                    // first cell lies one cell later in the pattern and the colour start moves on
                    // by one.
                    if (P->HoldColor || I == 0)
                        P->ShiftStart(+1);
                    else
                        P->RestartCycle();
                } else if (P->HoldColor)
                    P->ShiftStart(+1);
                else if (I == 2)
                    P->ShiftStart(-1);
                else
                    P->RestartCycle();
            }
        }
    }
}

// ---------------------------------------------------------------- TPatternTileParkett

TPatternTileParkett::TPatternTileParkett()
    : TPatternTileShape(ttParkett, 2), H1Paint(TPatternFill::CreateColor(0xFF808000)),
      H2Paint(TPatternFill::CreateColor(0xFF808000)), V1Paint(TPatternFill::CreateColor(0xFFCD853F)),
      V2Paint(TPatternFill::CreateColor(0xFFCD853F))
{
}

// The paints are copied as new objects, so the two tiles share none. SetOffsetMode is used rather
// than a plain assignment so that ByRows follows the mode.
void TPatternTileParkett::CopyFieldsFrom(const TPatternTileParkett& Source)
{
    StoneLength = Source.StoneLength;
    Arrangement = Source.Arrangement;
    SetOffsetMode(Source.OffsetMode);
    H1Paint = TPatternFill::CreateCopy(*Source.H1Paint);
    H2Paint = TPatternFill::CreateCopy(*Source.H2Paint);
    V1Paint = TPatternFill::CreateCopy(*Source.V1Paint);
    V2Paint = TPatternFill::CreateCopy(*Source.V2Paint);
}

void TPatternTileParkett::SetOffsetMode(quint8 Mode)
{
    OffsetMode = Mode;
    ByRows = Mode < 3;
}

// Reads in the order in which WriteTo writes, but without the type number, which ReadTile has
// taken from the stream already. The paints must stay in the order H1, H2, V1, V2.
void TPatternTileParkett::ReadFrom(TReader& Reader)
{
    StoneLength = ReadSingle(Reader);
    JointWidth = ReadSingle(Reader);
    JointColour = Reader.ReadColor();
    Arrangement = quint8(Reader.ReadInteger());
    SetOffsetMode(quint8(Reader.ReadInteger()));
    Angle = ReadSingle(Reader);
    H1Paint = TPatternFill::CreateFromReader(Reader);
    H2Paint = TPatternFill::CreateFromReader(Reader);
    V1Paint = TPatternFill::CreateFromReader(Reader);
    V2Paint = TPatternFill::CreateFromReader(Reader);
}

void TPatternTileParkett::WriteTo(TWriter& Writer) const
{
    TPatternTileBasic::WriteTo(Writer);
    WriteSingle(Writer, StoneLength);
    WriteSingle(Writer, JointWidth);
    Writer.WriteColor(JointColour);
    Writer.WriteInteger(Arrangement);
    Writer.WriteInteger(OffsetMode);
    WriteSingle(Writer, Angle);
    H1Paint->WriteTo(Writer);
    H2Paint->WriteTo(Writer);
    V1Paint->WriteTo(Writer);
    V2Paint->WriteTo(Writer);
}

// The cell holds a lying and an upright pair, each a square of L + J, beside each other when
// walking by rows and above each other otherwise. L = 100 and J = 4 give 208 by 104 or 104 by 208.
void TPatternTileParkett::CellSize(float& Width, float& Height) const
{
    const float L = StoneLength, J = JointWidth, W = (L - J) / 2;
    const float Long = 2 * W + L + 3 * J;
    Width = ByRows ? Long : L + J;
    Height = ByRows ? L + J : Long;
}

// Keeps half a joint to the cell's border and a full joint between stones, so neighbouring cells
// add up to a full joint. Arrangement 0 puts the lying pair first, other values the upright pair.
// For L = 100 and J = 4, by rows, the last upright stone starts at 158 and ends at 206 of 208.
void TPatternTileParkett::Stones(TGPRectF (&R)[4]) const
{
    const float L = StoneLength, J = JointWidth, W = (L - J) / 2;
    const float A = J / 2, B = 1.5f * J;
    if (Arrangement == 0) {
        R[0] = TGPRectF(A, A, L, W);
        R[1] = TGPRectF(A, W + B, L, W);
        if (ByRows) {
            R[2] = TGPRectF(L + B, A, W, L);
            R[3] = TGPRectF(L + W + 2.5f * J, A, W, L);
        } else {
            R[2] = TGPRectF(A, L + B, W, L);
            R[3] = TGPRectF(W + B, L + B, W, L);
        }
    } else {
        if (ByRows) {
            R[0] = TGPRectF(L + B, A, L, W);
            R[1] = TGPRectF(L + B, W + B, L, W);
        } else {
            R[0] = TGPRectF(A, L + B, L, W);
            R[1] = TGPRectF(A, L + W + 2.5f * J, L, W);
        }
        R[2] = TGPRectF(A, A, W, L);
        R[3] = TGPRectF(W + B, A, W, L);
    }
}

void TPatternTileParkett::Walk(const TGPRectF& A, TTileVisitor& V)
{
    const float L = StoneLength, J = JointWidth;
    if (!std::isfinite(L) || !std::isfinite(J) || !(L > J))
        return;
    float CW = 0, CH = 0;
    CellSize(CW, CH);
    if (!IsPositive(CW) || !IsPositive(CH))
        return;
    if (!V.Resolves(CW, CH)) {
        V.Even(A, *H1Paint);
        return;
    }
    TGPRectF R[4];
    Stones(R);
    const TGPGraphicsPath Paths[4] = {RectPath(R[0]), RectPath(R[1]), RectPath(R[2]), RectPath(R[3])};
    TPatternFill* const P[4] = {H1Paint.get(), H2Paint.get(), V1Paint.get(), V2Paint.get()};
    TGPGraphicsPath Ring;
    if (V.HasJoint) {
        // Cell border and stones form one path, in which the stones are cut out under the
        // alternate fill rule; one fill thus paints all joints of a cell.
        Ring.AddRectangle(TGPRectF(0, 0, CW, CH));
        for (const TGPRectF& Stone : R)
            Ring.AddRectangle(Stone);
    }
    const auto Cell = [&](double X, double Y) {
        const TGPPointF At{float(X), float(Y)};
        if (V.HasJoint)
            V.Joint(Ring, At);
        for (int K = 0; K < 4; ++K)
            V.Stone(Paths[K], At, *P[K]);
    };
    const auto RowRule = [&](int I) {
        if (!V.Painting)
            return;
        for (TPatternFill* Paint : P) {
            if (Paint->HoldColor)
                Paint->ShiftStart(+1);
            else if (OffsetMode == 1 || OffsetMode == 3) {
                if (I == 1)
                    Paint->ShiftStart(-1);
                else
                    Paint->RestartCycle();
            } else if (OffsetMode == 2 || OffsetMode == 4) {
                if (I == 0)
                    Paint->ShiftStart(+1);
                else
                    Paint->RestartCycle();
            } else
                Paint->ShiftStart(+1);
        }
    };
    int I = 0;
    if (ByRows) {
        for (double Y = A.Y; Y <= double(A.Y) + A.Height + CH && V.Take(); Y += CH) {
            double X0 = A.X;
            // Mode 1 moves the rows right by a quarter cell and mode 2 moves them left, but both
            // starts lie at or before the edge, so no gap opens there. For a cell 208 wide mode 1
            // starts at 0, -156, -104, -52 and mode 2 at 0, -52, -104, -156.
            if (I != 0 && OffsetMode == 1)
                X0 = double(A.X) - (double(CW) / 4) * (4 - I);
            else if (I != 0 && OffsetMode == 2)
                X0 = double(A.X) - (double(CW) / 4) * I;
            for (double X = X0; X <= double(A.X) + A.Width; X += CW) {
                if (!V.Take())
                    return;
                Cell(X, Y);
            }
            I = (I + 1) % 4;
            RowRule(I);
        }
    } else {
        // Modes from 3 up walk column by column. Modes 3 and 4 shift the columns up as modes 1 and
        // 2 shift the rows left; higher values leave them unshifted.
        for (double X = A.X; X <= double(A.X) + A.Width && V.Take(); X += CW) {
            double Y0 = A.Y;
            if (I != 0 && OffsetMode == 3)
                Y0 = double(A.Y) - (double(CH) / 4) * (4 - I);
            else if (I != 0 && OffsetMode == 4)
                Y0 = double(A.Y) - (double(CH) / 4) * I;
            for (double Y = Y0; Y <= double(A.Y) + A.Height + CH; Y += CH) {
                if (!V.Take())
                    return;
                Cell(X, Y);
            }
            I = (I + 1) % 4;
            RowRule(I);
        }
    }
}
