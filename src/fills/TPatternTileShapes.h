// The further tile shapes of the tile pattern: hexagons, octagons with
// small squares, the elbow bond and the parquet. They follow the tiling
// scheme of TPatternTileBasic and draw their geometry every time.
//
// Tile records after the Integer type:
// - hexagon: Extended Size; Boolean OnPoint; Extended JointWidth; Int64
//   JointColour; Extended Angle; paint.
// - octagon: Extended Size; Boolean UprightSquares; Extended JointWidth;
//   Int64 JointColour; Extended Angle; octagon paint, square paint.
// - elbow: Extended StoneLength; Boolean Mirrored; Extended JointWidth;
//   Int64 JointColour; Extended Angle; horizontal paint, vertical paint.
// - parquet: Extended StoneLength, JointWidth; Int64 JointColour; Integer
//   Arrangement, OffsetMode; Extended Angle; paints H1, H2, V1, V2.
#pragma once
#include "fills/TPatternTiles.h"

// A regular hexagon polygon of radius R about the origin, the first corner
// at Start degrees, then every 60 degrees (clockwise on the page).
std::vector<TGPPointF> RegularPolygon(int Corners, float Radius, double Start, const TGPPointF& Centre = TGPPointF());

class TPatternTileSechseck : public TRecordedTileShape<TPatternTileSechseck>
{
public:
    TPatternTileSechseck();
    // The fields of the record, in record order.
    static const TTileRecord<TPatternTileSechseck, bool, 1> Record;

    void Walk(const TGPRectF& A, TTileVisitor& Visitor) override;
    void ReachLengths(std::vector<float*>& Lengths) override
    {
        TPatternTileBasic::ReachLengths(Lengths);
        Lengths.push_back(&Size);
    }
    // The cell steps, from the outer corners.
    void CellSteps(double& DX, double& DY) const;

    float Size = 150;
    bool OnPoint = false;
    std::unique_ptr<TPatternFill> Paint;
};

extern template class TRecordedTileShape<TPatternTileSechseck>;

class TPatternTileAchteck : public TRecordedTileShape<TPatternTileAchteck>
{
public:
    TPatternTileAchteck();
    // The fields of the record, in record order.
    static const TTileRecord<TPatternTileAchteck, bool, 2> Record;

    void Walk(const TGPRectF& A, TTileVisitor& Visitor) override;
    void ReachLengths(std::vector<float*>& Lengths) override
    {
        TPatternTileBasic::ReachLengths(Lengths);
        Lengths.push_back(&Size);
    }

    // The geometry of one cell about the cell point (0, 0).
    struct TGeometry
    {
        std::vector<TGPPointF> Inner, Outer;             // octagon
        std::vector<TGPPointF> SquareInner, SquareOuter; // square
        TGPPointF SquareCentre;
        float SquareSide = 0;
        double DX = 0, DY = 0;
    };
    TGeometry Geometry() const;

    float Size = 300;
    bool UprightSquares = false;
    std::unique_ptr<TPatternFill> OctagonPaint;
    std::unique_ptr<TPatternFill> SquarePaint;
};

extern template class TRecordedTileShape<TPatternTileAchteck>;

class TPatternTileEllenbogen : public TRecordedTileShape<TPatternTileEllenbogen>
{
public:
    TPatternTileEllenbogen();
    // The fields of the record, in record order.
    static const TTileRecord<TPatternTileEllenbogen, bool, 2> Record;

    void Walk(const TGPRectF& A, TTileVisitor& Visitor) override;
    void ReachLengths(std::vector<float*>& Lengths) override
    {
        TPatternTileBasic::ReachLengths(Lengths);
        Lengths.push_back(&StoneLength);
    }
    // Where the row of phase I starts, relative to the area's left edge.
    float RowStart(int I) const;

    float StoneLength = 200;
    bool Mirrored = false;
    std::unique_ptr<TPatternFill> HPaint;
    std::unique_ptr<TPatternFill> VPaint;
};

extern template class TRecordedTileShape<TPatternTileEllenbogen>;

class TPatternTileParkett : public TPatternTileShape<TPatternTileParkett>
{
public:
    TPatternTileParkett();
    // Copies the shape's own fields of Source (for CreateCopy).
    void CopyFieldsFrom(const TPatternTileParkett& Source);

    // Sets OffsetMode and ByRows (modes 0 to 2 walk row by row).
    void SetOffsetMode(quint8 Mode);
    quint8 GetOffsetMode() const { return OffsetMode; }
    bool GetByRows() const { return ByRows; }

    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    void Walk(const TGPRectF& A, TTileVisitor& Visitor) override;
    std::vector<TPatternFill*> Paints() const override
    {
        return {H1Paint.get(), H2Paint.get(), V1Paint.get(), V2Paint.get()};
    }
    void ReachLengths(std::vector<float*>& Lengths) override
    {
        TPatternTileBasic::ReachLengths(Lengths);
        Lengths.push_back(&StoneLength);
    }
    // Cell width and height, and the four stones H1, H2, V1, V2 relative
    // to the cell point.
    void CellSize(float& Width, float& Height) const;
    void Stones(TGPRectF (&Rects)[4]) const;

    float StoneLength = 100;
    quint8 Arrangement = 1;
    std::unique_ptr<TPatternFill> H1Paint;
    std::unique_ptr<TPatternFill> H2Paint;
    std::unique_ptr<TPatternFill> V1Paint;
    std::unique_ptr<TPatternFill> V2Paint;

private:
    quint8 OffsetMode = 0;
    bool ByRows = true;
};
