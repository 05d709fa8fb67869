// The tile pattern: stones laid in a regular bond over the fill rectangle,
// separated by joints. The pattern holds one tile shape (a descendant of
// TPatternTileBasic) that does the work; the shapes share one tiling
// scheme: the bond turned by Angle about the rectangle's centre, joint
// rings filled in the joint colour, stones painted with their paints (a
// colour list cycling from stone to stone, each row changing the cycle by
// the shape's row rule), or all stones filled with the fill's second layer.
//
// Tile pattern record: Integer 7, Boolean UseSecondLayer, the tile record.
// Tile record: Integer type (0 brick, 1 rhombus, 2 hexagon, 3 octagon,
// 4 elbow, 5 parquet; read AND 0x7F, every other value a brick record),
// then the shape's fields:
// - brick: Extended TileWidth, TileHeight, JointWidth; Integer OffsetMode;
//   Boolean Continuous; Int64 JointColour; Extended Angle; paint.
// - rhombus: Extended RhombusWidth, RhombusHeight, JointWidth; Int64
//   JointColour; Extended Angle; paint.
#pragma once
#include "fills/TPatternBasic.h"
#include "fills/TPatternFill.h"

#include <cstddef>
#include <memory>
#include <vector>

class TGPBrush;
class TGPTextureBrush;

enum : quint8 {
    ttRechteck = 0,
    ttRaute = 1,
    ttSechseck = 2,
    ttAchteck = 3,
    ttEllenbogen = 4,
    ttParkett = 5,
};

// What the walk of a bond hands on, cell by cell: joint rings and stones
// at a cell point. Painting fills them; the second-layer drawing fills
// the rings and collects the stones. A walk first asks whether its cells
// show on the device; cells smaller than about a pixel are not walked but
// handed on as one even area.
class TTileVisitor
{
public:
    // A walk over Area on the device of Graphics.
    TTileVisitor(TGPGraphics& Graphics, const TGPRectF& Area);
    virtual ~TTileVisitor() = default;
    virtual void Joint(const TGPGraphicsPath& Ring, const TGPPointF& At) = 0;
    virtual void Stone(const TGPGraphicsPath& Stone, const TGPPointF& At, TPatternFill& Paint) = 0;
    virtual void StoneRect(const TGPRectF& Rect, TPatternFill& Paint) = 0;
    // The area Area covered evenly in place of cells too small to show or
    // too many to draw: the joints' colour, over it Paint (its colours
    // mixed) where the stones cover the share Share of a cell.
    virtual void Even(const TGPRectF& Area, TPatternFill& Paint, double Share = 1) = 0;
    // Whether cells repeating every DX by DY show on the device and are few
    // enough to draw one by one: at most one per 16 x 16 device pixels of
    // the area (and a few thousand on a small one). A dialog's smallest
    // tiles on a page at 300 dpi are some fifty times fewer.
    bool Resolves(double DX, double DY) const;
    // Counts a cell; false once the walk has visited one cell per device
    // pixel of the area and a margin, which a walk of cells that show never
    // reaches.
    bool Take() { return ++FCells <= FMaxCells; }
    // One stone at At with its joint ring first (when joints are filled).
    void Lay(const TGPGraphicsPath& Ring, const TGPGraphicsPath& StonePath, const TGPPointF& At, TPatternFill& Paint)
    {
        if (HasJoint)
            Joint(Ring, At);
        Stone(StonePath, At, Paint);
    }
    // Whether the walk paints (and so changes the paints' colour cycles).
    bool Painting = false;
    // Whether joints are filled: only then are joint rings built.
    bool HasJoint = false;

protected:
    TGPGraphics& FG;

private:
    long long FCells = 0;
    long long FMaxCells;
    TGPRectF FArea;
};

class TPatternTileBasic;
using TTilePtr = std::unique_ptr<TPatternTileBasic>;

class TPatternTileBasic
{
public:
    explicit TPatternTileBasic(quint8 Type, float JointWidth) : Type(Type), JointWidth(JointWidth) {}
    virtual ~TPatternTileBasic();
    TPatternTileBasic(const TPatternTileBasic&) = delete;
    TPatternTileBasic& operator=(const TPatternTileBasic&) = delete;

    // Reads an Integer, takes it AND 0x7F and builds the shape of that
    // type from the rest of the record; every unknown type reads a brick.
    static TTilePtr ReadTile(TReader& Reader);
    // A copy by the copy constructor of the tile's type.
    static TTilePtr Clone(const TPatternTileBasic& Tile);

    virtual void ReadFrom(TReader& Reader) = 0;
    // The geometry; the rhombus draws its prepared texture when it has one.
    virtual void Draw(TGPGraphics& Graphics, const TGPRectF& Rect);
    // The joints in the joint colour and the stones filled with Fill.
    virtual void DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill);
    // The type as Integer; the shapes append their fields.
    virtual void WriteTo(TWriter& Writer) const;
    // Builds the texture the shape draws from; only the rhombus has one.
    virtual void PrepareTexture() {}

    // The tiling of the bond over Rect with the stones' paints.
    void DrawGeometry(TGPGraphics& Graphics, const TGPRectF& Rect);
    // Walks the cells of the bond over the area A (already turned).
    virtual void Walk(const TGPRectF& A, TTileVisitor& Visitor) = 0;
    // The stones' paints.
    virtual std::vector<TPatternFill*> Paints() const = 0;
    // The lengths of the record that a draw clamps to the reach of its
    // rectangle: here the joint; shapes add their own.
    virtual void ReachLengths(std::vector<float*>& Lengths) { Lengths.push_back(&JointWidth); }

    quint8 Type;
    float JointWidth;
    ARGB JointColour = 0xFF808080;
    float Angle = 0;

protected:
    // The joint brush, or none when there are no joints to paint.
    std::unique_ptr<TGPBrush> MakeJointBrush() const;
    // Joint ring of a rectangular or polygonal stone: outer outline plus
    // the stone, filled alternately.
    static TGPGraphicsPath RectRing(const TGPRectF& Outer, const TGPRectF& Stone);
    static TGPGraphicsPath RectPath(const TGPRectF& Rect);
    static TGPGraphicsPath PolygonPath(const std::vector<TGPPointF>& Points);
    static TGPGraphicsPath PolygonRing(const std::vector<TGPPointF>& Outer, const std::vector<TGPPointF>& Stone);
};

// What every tile shape T shares: building it from its record and copying
// it. The joint and the turn are copied here, T copies its own fields in
// CopyFieldsFrom; a source of another type gives a default shape. Both
// then build the shape's texture (only the rhombus has one).
template <class T>
class TPatternTileShape : public TPatternTileBasic
{
public:
    using TPatternTileBasic::TPatternTileBasic;

    static TTilePtr CreateFromReader(TReader& Reader)
    {
        auto Tile = std::make_unique<T>();
        Tile->ReadFrom(Reader);
        Tile->PrepareTexture();
        return Tile;
    }

    static TTilePtr CreateCopy(const TPatternTileBasic& Source)
    {
        auto Tile = std::make_unique<T>();
        if (const auto* S = dynamic_cast<const T*>(&Source)) {
            Tile->JointWidth = S->JointWidth;
            Tile->JointColour = S->JointColour;
            Tile->Angle = S->Angle;
            Tile->CopyFieldsFrom(*S);
            Tile->PrepareTexture();
        }
        return Tile;
    }
};

template <class T, class Second, size_t N>
struct TTileRecord;

// A shape whose record holds two leading fields, the joint width, joint
// colour and angle, then its paints, as T::Record describes them
// (fills/TileRecord.h); copying, reading and writing its fields follow
// that one description.
template <class T>
class TRecordedTileShape : public TPatternTileShape<T>
{
public:
    TRecordedTileShape(quint8 Type, float JointWidth) : TPatternTileShape<T>(Type, JointWidth) {}
    // Copies the shape's own fields of Source (for CreateCopy).
    void CopyFieldsFrom(const T& Source);
    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    // The paints in record order.
    std::vector<TPatternFill*> Paints() const override;
};

class TPatternTileRechteck : public TPatternTileShape<TPatternTileRechteck>
{
public:
    TPatternTileRechteck();
    // Copies the shape's own fields of Source (for CreateCopy).
    void CopyFieldsFrom(const TPatternTileRechteck& Source);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void Walk(const TGPRectF& A, TTileVisitor& Visitor) override;
    std::vector<TPatternFill*> Paints() const override { return {Paint.get()}; }

    float TileWidth = 100;
    float TileHeight = 50;
    quint8 OffsetMode = 1;
    bool Continuous = true;
    std::unique_ptr<TPatternFill> Paint;
};

class TPatternTileRaute : public TRecordedTileShape<TPatternTileRaute>
{
public:
    TPatternTileRaute();
    ~TPatternTileRaute() override;
    // The fields of the record, in record order.
    static const TTileRecord<TPatternTileRaute, float, 1> Record;

    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;
    // No texture for a tile beyond MaxPatternTileSide or
    // MaxPatternTilePixels: the shape is then drawn stone by stone.
    void PrepareTexture() override;
    const TGPTextureBrush* Texture() const { return FTexture.get(); }
    void Walk(const TGPRectF& A, TTileVisitor& Visitor) override;

    float RhombusWidth = 90;
    float RhombusHeight = 150;
    std::unique_ptr<TPatternFill> Paint;

private:
    std::unique_ptr<TGPTextureBrush> FTexture;
};

extern template class TRecordedTileShape<TPatternTileRaute>;

// Kind 7: the pattern that holds a tile.
class TPatternTiles : public TPatternBasic
{
public:
    // A default brick tile.
    TPatternTiles();
    ~TPatternTiles() override;
    static TPatternPtr CreateFromReader(TReader& Reader);
    static TPatternPtr CreateCopy(const TPatternBasic& Source);
    // A tile pattern holding a copy of Tile.
    static std::unique_ptr<TPatternTiles> CreateWithTile(const TPatternTileBasic& Tile);

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;
    void DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill) override;

    TTilePtr Tile;
};
