/*
 * Draws tile patterns: a pattern object owns one tile shape and passes reading, writing and
 * drawing on to it. The shared drawing code works out the area to cover, turns the graphics,
 * prepares the joint brush and lets the shape walk its cells, while a visitor decides what happens
 * to the joints and stones. One visitor paints both, the other paints the joints and gathers the
 * stones into a path for a single fill. The rectangle and rhombus shapes are here too, the latter
 * with a texture that saves walking the cells on each repaint.
 */
#include "fills/TPatternTiles.h"

#include "fills/FillSupport.h"
#include "fills/PatternSupport.h"
#include "fills/TFillBasic.h"
#include "fills/TPatternTileShapes.h"
#include "fills/TileRecord.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QImage>

#include <cmath>

TTileVisitor::TTileVisitor(TGPGraphics& Graphics, const TGPRectF& Area)
    : FG(Graphics), FMaxCells(DeviceCellBound(Graphics, Area)), FArea(Area)
{
}

// The steps must be positive, as the callers check, because the area is divided by them. A walk is
// refused when its cells would have fewer than about 256 device pixels each, unless they number no
// more than MinTileCells. At one pixel per unit an area of 1000 by 800 allows about 3153 cells:
// steps of 20 need 2184, while steps of 10 need 8364.
bool TTileVisitor::Resolves(double DX, double DY) const
{
    if (!RepeatResolves(FG, DX, DY))
        return false;
    // Each cell costs a fill or two: a damaged record's tiny cells (of size
    // 0 or less, where only the joints are left) fill the area evenly.
    const double Scale = DevicePixelsPerUnit(FG);
    const double Pixels = (std::fabs(double(FArea.Width)) * Scale + 4) * (std::fabs(double(FArea.Height)) * Scale + 4);
    const double Cells = (std::fabs(double(FArea.Width)) / DX + 2) * (std::fabs(double(FArea.Height)) / DY + 2);
    return Cells <= std::max(Pixels / 256, double(MinTileCells));
}

namespace {

// Paints joints with the joint brush and stones with their paints.
class TPaintVisitor : public TTileVisitor
{
public:
    // The joint brush is borrowed and may be null; the caller keeps it alive during the walk.
    // Painting tells the walk to move the colour cycles on between rows, and HasJoint whether
    // rings are worth building.
    TPaintVisitor(TGPGraphics& G, const TGPRectF& Area, const TGPBrush* Joint) : TTileVisitor(G, Area), FJoint(Joint)
    {
        Painting = true;
        HasJoint = Joint != nullptr;
    }
    void Joint(const TGPGraphicsPath& Ring, const TGPPointF& At) override
    {
        if (FJoint)
            FillPathTranslated(FG, *FJoint, Ring, At);
    }
    void Stone(const TGPGraphicsPath& Stone, const TGPPointF& At, TPatternFill& Paint) override
    {
        Paint.FillPathAt(FG, Stone, nullptr, true, At);
    }
    void StoneRect(const TGPRectF& Rect, TPatternFill& Paint) override { Paint.FillRect(FG, Rect, nullptr, true); }
    void Even(const TGPRectF& Area, TPatternFill& Paint, double Share) override
    {
        // The joint colour goes under the whole area first and the stones are spread over it by
        // their share. A share of 1 hides the joints, so they are skipped, and a share of 0 leaves
        // only joints.
        if (FJoint && Share < 1)
            FG.FillRectangle(*FJoint, Area);
        if (Share > 0)
            FillEvenly(FG, Area, Paint, Share);
    }

private:
    const TGPBrush* FJoint;
};

// Paints joints and collects the stones' outlines.
class TCollectVisitor : public TTileVisitor
{
public:
    // Keeps a reference to the caller's path and a borrowed brush, so both must outlive the
    // visitor. Painting is not switched on here, since the paints of the stones are not used.
    TCollectVisitor(TGPGraphics& G, const TGPRectF& Area, const TGPBrush* Joint, TGPGraphicsPath& Stones)
        : TTileVisitor(G, Area), FJoint(Joint), FStones(Stones)
    {
        HasJoint = Joint != nullptr;
    }
    void Joint(const TGPGraphicsPath& Ring, const TGPPointF& At) override
    {
        if (FJoint)
            FillPathTranslated(FG, *FJoint, Ring, At);
    }
    void Stone(const TGPGraphicsPath& Stone, const TGPPointF& At, TPatternFill&) override
    {
        // Joints are painted through the turned graphics at once, but the outlines are stored in
        // unturned tile coordinates. DrawWithFill has to turn them afterwards.
        FStones.AddPathTranslated(Stone, At.X, At.Y);
    }
    void StoneRect(const TGPRectF& Rect, TPatternFill&) override { FStones.AddRectangle(Rect); }
    void Even(const TGPRectF& Area, TPatternFill&, double Share) override
    {
        // The share counts only as some or none: above 0 the whole area is taken as stone.
        if (Share > 0)
            FStones.AddRectangle(Area);
    }

private:
    const TGPBrush* FJoint;
    TGPGraphicsPath& FStones;
};

// The area to cover: Rect, or its bounds turned about the centre by Angle.
TGPRectF TileArea(const TGPRectF& Rect, float Angle)
{
    if (Angle == 0)
        return Rect;
    return RotateRectFAbout(RectFCenter(Rect), Rect, float(double(Angle) * RadPerDegree));
}

} // namespace

// ---------------------------------------------------------------- TPatternTileBasic

TPatternTileBasic::~TPatternTileBasic() = default;

// Takes the type number from the stream and leaves the rest of the record to the shape. Only the
// lower seven bits count, so 130 reads as 2. A number without a case of its own is read as a
// rectangle tile.
TTilePtr TPatternTileBasic::ReadTile(TReader& Reader)
{
    switch (Reader.ReadInteger() & 0x7F) {
    case ttRaute: return TPatternTileRaute::CreateFromReader(Reader);
    case ttSechseck: return TPatternTileSechseck::CreateFromReader(Reader);
    case ttAchteck: return TPatternTileAchteck::CreateFromReader(Reader);
    case ttEllenbogen: return TPatternTileEllenbogen::CreateFromReader(Reader);
    case ttParkett: return TPatternTileParkett::CreateFromReader(Reader);
    default: return TPatternTileRechteck::CreateFromReader(Reader);
    }
}

// Chooses the copy by the Type field, which must therefore match the real class of the tile.
TTilePtr TPatternTileBasic::Clone(const TPatternTileBasic& Tile)
{
    switch (Tile.Type) {
    case ttRaute: return TPatternTileRaute::CreateCopy(Tile);
    case ttSechseck: return TPatternTileSechseck::CreateCopy(Tile);
    case ttAchteck: return TPatternTileAchteck::CreateCopy(Tile);
    case ttEllenbogen: return TPatternTileEllenbogen::CreateCopy(Tile);
    case ttParkett: return TPatternTileParkett::CreateCopy(Tile);
    default: return TPatternTileRechteck::CreateCopy(Tile);
    }
}

void TPatternTileBasic::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(Type);
}

// Returns null when the joint has no width or its colour is fully transparent. The walks then
// build no rings, and the gaps between the stones show what lies behind.
std::unique_ptr<TGPBrush> TPatternTileBasic::MakeJointBrush() const
{
    if (JointWidth > 0 && GetAlpha(JointColour) != 0)
        return std::make_unique<TGPSolidBrush>(JointColour);
    return nullptr;
}

TGPGraphicsPath TPatternTileBasic::RectPath(const TGPRectF& Rect)
{
    TGPGraphicsPath P;
    P.AddRectangle(Rect);
    return P;
}

// The second outline cuts a hole into the first under the alternate fill rule, so only the band of
// the joint is filled.
TGPGraphicsPath TPatternTileBasic::RectRing(const TGPRectF& Outer, const TGPRectF& Stone)
{
    TGPGraphicsPath P;
    P.AddRectangle(Outer);
    P.AddRectangle(Stone);
    return P;
}

TGPGraphicsPath TPatternTileBasic::PolygonPath(const std::vector<TGPPointF>& Points)
{
    TGPGraphicsPath P;
    P.AddPolygon(Points);
    return P;
}

TGPGraphicsPath TPatternTileBasic::PolygonRing(const std::vector<TGPPointF>& Outer, const std::vector<TGPPointF>& Stone)
{
    TGPGraphicsPath P;
    P.AddPolygon(Outer);
    P.AddPolygon(Stone);
    return P;
}

// The common way of drawing with the tile's own paints. The area is worked out before the graphics
// are turned, and the state saver undoes the turn on return.
void TPatternTileBasic::DrawGeometry(TGPGraphics& G, const TGPRectF& Rect)
{
    // Nothing to cover, or a turn that is no number.
    if (!IsPositive(Rect.Width) || !IsPositive(Rect.Height) || !std::isfinite(Angle))
        return;
    TGraphicsStateSaver State(G);
    const TGPRectF A = TileArea(Rect, Angle);
    std::vector<float*> Lengths;
    ReachLengths(Lengths);
    // ReachLengths gives pointers to the tile's own fields, so the limits act on the very values
    // that Walk reads. The guard has to live until the walk is over.
    const TLengthsWithinReach Clamp(Lengths, ReachOf(A));
    if (Angle != 0)
        RotateAroundPoint(G, RectFCenter(Rect), -Angle);
    const std::unique_ptr<TGPBrush> Joint = MakeJointBrush();
    // Walking moves the colour cycles on. Resetting them first makes a repaint start with the same
    // colours.
    for (TPatternFill* Paint : Paints())
        Paint->ResetIndexes();
    TPaintVisitor Visitor(G, A, Joint.get());
    Walk(A, Visitor);
}

void TPatternTileBasic::Draw(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    DrawGeometry(Graphics, Rect);
}

// Paints the joints as usual but fills all stones together with Fill, laid out over Rect, so a
// gradient or picture runs across the tiles instead of starting anew in each.
void TPatternTileBasic::DrawWithFill(TGPGraphics& G, const TGPRectF& Rect, TFillBasic& Fill)
{
    if (!IsPositive(Rect.Width) || !IsPositive(Rect.Height) || !std::isfinite(Angle))
        return;
    const TGPPointF C = RectFCenter(Rect);
    const TGPRectF A = TileArea(Rect, Angle);
    std::vector<float*> Lengths;
    ReachLengths(Lengths);
    const TLengthsWithinReach Clamp(Lengths, ReachOf(A));
    const std::unique_ptr<TGPBrush> Joint = MakeJointBrush();
    TGPGraphicsPath Stones(TGPFillMode::Alternate);
    {
        // The inner block ends the turn before Fill is used, so the fill itself stays upright and
        // only the stones are turned.
        TGraphicsStateSaver State(G);
        RotateAroundPoint(G, C, -Angle);
        TCollectVisitor Visitor(G, A, Joint.get(), Stones);
        Walk(A, Visitor);
    }
    if (Stones.GetPointCount() == 0)
        return;
    if (Angle != 0) {
        TGPMatrix Turn;
        // Same angle and centre as the turn used for the joints, so the gathered stones land
        // exactly between them.
        Turn.RotateAt(-Angle, C);
        Stones.Transform(Turn);
    }
    Fill.FillPath(G, Rect, Stones);
}

// ---------------------------------------------------------------- TPatternTileRechteck

TPatternTileRechteck::TPatternTileRechteck() : TPatternTileShape(ttRechteck, 4), Paint(std::make_unique<TPatternFill>())
{
    Paint->Kind = pfColors;
    Paint->Colors = {0xFFB22222, 0xFFCD853F};
    // The brushes are rebuilt last so that they are made from the kind and colours set above.
    Paint->RebuildBrushes();
}

// The paint is copied as a new object, so changing the colours of one tile leaves the other alone.
void TPatternTileRechteck::CopyFieldsFrom(const TPatternTileRechteck& Source)
{
    TileWidth = Source.TileWidth;
    TileHeight = Source.TileHeight;
    OffsetMode = Source.OffsetMode;
    Continuous = Source.Continuous;
    Paint = TPatternFill::CreateCopy(*Source.Paint);
}

// The order must match WriteTo, except for the type number, which ReadTile has already read.
void TPatternTileRechteck::ReadFrom(TReader& Reader)
{
    TileWidth = ReadSingle(Reader);
    TileHeight = ReadSingle(Reader);
    JointWidth = ReadSingle(Reader);
    OffsetMode = quint8(Reader.ReadInteger());
    Continuous = Reader.ReadBoolean();
    JointColour = Reader.ReadColor();
    Angle = ReadSingle(Reader);
    Paint = TPatternFill::CreateFromReader(Reader);
}

void TPatternTileRechteck::WriteTo(TWriter& Writer) const
{
    TPatternTileBasic::WriteTo(Writer);
    WriteSingle(Writer, TileWidth);
    WriteSingle(Writer, TileHeight);
    WriteSingle(Writer, JointWidth);
    Writer.WriteInteger(OffsetMode);
    Writer.WriteBoolean(Continuous);
    Writer.WriteColor(JointColour);
    WriteSingle(Writer, Angle);
    Paint->WriteTo(Writer);
}

// Cells start at their upper left corner, with half a joint around the stone. OffsetMode shifts
// the rows by a quarter, a half or three quarters of the tile width. Continuous adds the shift up
// from row to row; otherwise shifted and unshifted rows alternate.
void TPatternTileRechteck::Walk(const TGPRectF& A, TTileVisitor& V)
{
    const float W = TileWidth, H = TileHeight, J = JointWidth;
    // Cells that do not move forward would never leave the area.
    if (!IsPositive(double(W) + J) || !IsPositive(double(H) + J) || !std::isfinite(W) || !std::isfinite(H))
        return;
    if (!V.Resolves(double(W) + J, double(H) + J)) {
        // The share is the stone's area over the cell's area: 40 by 20 with a joint of 2 gives 800
        // / 924, about 0.87.
        V.Even(A, *Paint, W > 0 && H > 0 ? double(W) * H / ((double(W) + J) * (double(H) + J)) : 0);
        return;
    }
    const float F = OffsetMode == 1 ? 0.25f : OffsetMode == 2 ? 0.5f : OffsetMode == 3 ? 0.75f : 0;
    // The ring reaches one unit into the cells to the right and below. Those are laid later, so
    // their stones cover what sticks out.
    const TGPGraphicsPath Ring = V.HasJoint ? RectRing(TGPRectF(0, 0, W + J + 1, H + J + 1), TGPRectF(J / 2, J / 2, W, H))
                                            : TGPGraphicsPath();
    TPatternFill& P = *Paint;
    float Q = 0;
    double X0 = A.X;
    int N = 0;
    for (double Y = A.Y; Y <= double(A.Y) + A.Height && V.Take(); Y += double(H) + J) {
        for (double X = X0; X <= double(A.X) + A.Width; X += double(W) + J) {
            if (!V.Take())
                return;
            if (V.HasJoint)
                V.Joint(Ring, TGPPointF(float(X), float(Y)));
            V.StoneRect(TGPRectF(float(X) + J / 2, float(Y) + J / 2, W, H), P);
        }
        if (OffsetMode != 0) {
            if (Continuous) {
                // For a width of 40 mode 1 gives 10, 20, 30, 0 and mode 3 gives 30, 20, 10, 0.
                // Taking W off keeps the shift below one tile.
                Q += F * W;
                if (Q >= W)
                    Q -= W;
            } else {
                Q = Q > 0 ? 0 : F * W;
            }
        }
        // A shifted row starts to the left of the edge, by less than a tile width, so its first
        // tile still covers the edge: a width of 40 and a shift of 10 start it at -30.
        X0 = Q > 0 ? double(A.X) - (W - Q) : double(A.X);
        if (V.Painting) {
            // N is still the phase of the row just laid, since it moves on only below. The start
            // moves back by one before a row that begins with a partly hidden extra tile. Mode 3
            // is treated as a drift to the left and moves on by one when the row returns to the
            // edge. Without an offset N stays 0, so each row moves the start back by one and two
            // colours give a chequered pattern.
            if (P.HoldColor)
                P.ShiftStart(+1);
            else if (Continuous) {
                if (N == 0 && OffsetMode != 3)
                    P.ShiftStart(-1);
                else if (N == 3 && OffsetMode == 3)
                    P.ShiftStart(+1);
                else
                    P.RestartCycle();
            } else if (OffsetMode == 3) {
                if (N == 0 || N == 2)
                    P.RestartCycle();
                else
                    P.ShiftStart(+1);
            } else if (N == 0 || (N == 2 && OffsetMode == 1))
                P.ShiftStart(-1);
            else
                P.RestartCycle();
        }
        ++N;
        // The phase runs over one row without an offset, two for the half offset and four
        // otherwise.
        if (OffsetMode == 0 || (OffsetMode == 2 && N >= 2) || N >= 4)
            N = 0;
    }
}

// ---------------------------------------------------------------- TPatternTileRaute

TPatternTileRaute::TPatternTileRaute() : TRecordedTileShape(ttRaute, 4), Paint(std::make_unique<TPatternFill>())
{
    Paint->Kind = pfColors;
    Paint->Colors = {0xFF008000, 0xFFFFA500};
    Paint->HoldColor = true;
    Paint->RebuildBrushes();
    // Comes last because the texture is drawn with the paint and the sizes as they are now.
    PrepareTexture();
}

// Defined where TGPTextureBrush is a complete type, which the owning pointer needs in order to
// delete the texture.
TPatternTileRaute::~TPatternTileRaute() = default;

constinit const TTileRecord<TPatternTileRaute, float, 1> TPatternTileRaute::Record =
    TileRecord(&TPatternTileRaute::RhombusWidth, &TPatternTileRaute::RhombusHeight, &TPatternTileRaute::Paint);

template class TRecordedTileShape<TPatternTileRaute>;

namespace {

struct TRhombusSteps
{
    float S, C, Cx, Cy;
};

// Splits the joint along the slope of the sides, so the outer rhombus has the same proportions as
// the stone and sides parallel to it. W = 40, H = 30 and J = 5 give S = 4, C = 3 and the centre
// (24, 18).
TRhombusSteps RhombusSteps(float W, float H, float J)
{
    const double T = std::atan2(double(H), double(W));
    TRhombusSteps R;
    R.S = float(J * std::cos(T));
    R.C = float(J * std::sin(T));
    R.Cx = W / 2 + R.S;
    R.Cy = H / 2 + R.C;
    return R;
}

} // namespace

void TPatternTileRaute::Walk(const TGPRectF& A, TTileVisitor& V)
{
    const float W = RhombusWidth, H = RhombusHeight, J = JointWidth;
    if (!IsPositive(W) || !IsPositive(H) || !std::isfinite(J))
        return;
    const TRhombusSteps R = RhombusSteps(W, H, J);
    // A row follows after half the height, since the rhombi of one row fill the notches of the one
    // before. The numbers above give steps of 48 and 18.
    const double DX = double(W) + 2 * R.S, DY = double(H) / 2 + R.C;
    if (!IsPositive(DX) || !IsPositive(DY))
        return;
    if (!V.Resolves(DX, DY)) {
        V.Even(A, *Paint);
        return;
    }
    const TGPGraphicsPath Stone = PolygonPath(
        {TGPPointF(R.Cx, R.C), TGPPointF(W + R.S, R.Cy), TGPPointF(R.Cx, H + R.C), TGPPointF(R.S, R.Cy)});
    const TGPGraphicsPath Ring = V.HasJoint
        ? PolygonRing({TGPPointF(R.Cx, 0), TGPPointF(W + 2 * R.S, R.Cy), TGPPointF(R.Cx, H + 2 * R.C), TGPPointF(0, R.Cy)},
                      {TGPPointF(R.Cx, R.C), TGPPointF(W + R.S, R.Cy), TGPPointF(R.Cx, H + R.C), TGPPointF(R.S, R.Cy)})
        : TGPGraphicsPath();
    TPatternFill& P = *Paint;
    bool Toggle = true;
    // Starts one row above the area, with the shifted rows half a cell to the left, so the half
    // rhombi along the top and left edges are covered.
    for (double Y = double(A.Y) - H / 2 - R.C; Y <= double(A.Y) + A.Height && V.Take(); Y += DY) {
        for (double X = Toggle ? double(A.X) - W / 2 - R.S : double(A.X); X <= double(A.X) + A.Width; X += DX) {
            if (!V.Take())
                return;
            V.Lay(Ring, Stone, TGPPointF{float(X), float(Y)}, P);
        }
        Toggle = !Toggle;
        if (V.Painting) {
            // Toggle now describes the coming row. A row shifted to the left begins half a cell
            // earlier, so its colour start moves back by one; a held colour moves back on each
            // row.
            if (P.HoldColor || Toggle)
                P.ShiftStart(-1);
            else
                P.RestartCycle();
        }
    }
}

// Draws one repeat of the pattern into an image for Draw to lay as a texture. An old texture is
// dropped first, so each early return makes Draw use the geometry. Draw keeps showing the same
// texture until this runs again, so it has to follow a change of size, joint, angle or paint.
void TPatternTileRaute::PrepareTexture()
{
    FTexture.reset();
    // Random colours have no repeat, and a turned pattern does not join up at the borders of an
    // upright image.
    if (Paint->IsRandom() || Angle != 0)
        return;
    const float W = RhombusWidth, H = RhombusHeight;
    if (!IsPositive(W) || !IsPositive(H) || !std::isfinite(JointWidth))
        return;
    const TRhombusSteps R = RhombusSteps(W, H, JointWidth);
    const int K = Paint->ElementColorCount();
    // With K colours the pattern repeats after K cells in both directions, where a full cell
    // height is two rows. Two colours on cells of 48 by 36 give an image of 96 by 72. The sides
    // are rounded because an image needs whole pixels.
    const double TW = double(Round(K * (double(W) + 2 * R.S))), TH = double(Round(K * (double(H) + 2 * R.C)));
    if (K < 1 || !IsPositive(TW) || !IsPositive(TH) || TW > MaxPatternTileSide || TH > MaxPatternTileSide ||
        TW * TH > double(MaxPatternTilePixels))
        return;
    QImage Tile(int(TW), int(TH), QImage::Format_ARGB32_Premultiplied);
    // Without a joint brush the gaps are not painted, so they must start out transparent.
    Tile.fill(Qt::transparent);
    {
        TGPGraphics G(&Tile);
        // One unit becomes one pixel, so the rectangle drawn below fills the image exactly. The
        // block ends the drawing before the image goes to the brush.
        G.SetPageUnit(TGPUnit::Pixel);
        DrawGeometry(G, TGPRectF(0, 0, float(TW), float(TH)));
    }
    FTexture = std::make_unique<TGPTextureBrush>(Tile, TGPWrapMode::Tile);
}

// The texture serves only this plain drawing; DrawWithFill needs the outlines and walks the cells.
void TPatternTileRaute::Draw(TGPGraphics& G, const TGPRectF& Rect)
{
    if (FTexture)
        G.FillRectangle(*FTexture, Rect);
    else
        DrawGeometry(G, Rect);
}

// ---------------------------------------------------------------- TPatternTiles

TPatternTiles::TPatternTiles() : TPatternBasic(ptTiles, false), Tile(std::make_unique<TPatternTileRechteck>()) {}

TPatternTiles::~TPatternTiles() = default;

TPatternPtr TPatternTiles::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternTiles>();
    P->ReadFrom(Reader);
    return TPatternPtr(P.release());
}

// A source of another pattern class yields a default tile pattern. Otherwise the tile is cloned,
// so the two patterns share nothing through it.
TPatternPtr TPatternTiles::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternTiles>();
    if (const auto* S = dynamic_cast<const TPatternTiles*>(&Source)) {
        P->AssignCommon(*S);
        P->Tile = TPatternTileBasic::Clone(*S->Tile);
    }
    return TPatternPtr(P.release());
}

// Clones the tile, so the caller keeps its own.
std::unique_ptr<TPatternTiles> TPatternTiles::CreateWithTile(const TPatternTileBasic& Tile)
{
    auto P = std::make_unique<TPatternTiles>();
    P->Tile = TPatternTileBasic::Clone(Tile);
    return P;
}

// The common pattern fields come before the tile record. The old tile is replaced only once the
// new one has been read completely.
void TPatternTiles::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    Tile = TPatternTileBasic::ReadTile(Reader);
}

void TPatternTiles::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    Tile->WriteTo(Writer);
}

void TPatternTiles::Draw(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    Tile->Draw(Graphics, Rect);
}

void TPatternTiles::DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill)
{
    Tile->DrawWithFill(Graphics, Rect, Fill);
}
