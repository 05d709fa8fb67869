// Parts of a shape outline: straight lines, one-control and cubic Bézier
// arcs and cardinal curves in the shape's normalised unit box (x to the
// right, y downwards). Every part keeps a ready path of itself, so that an
// outline is rebuilt by joining finished paths, and can add itself to a
// larger path scaled to a pixel size or mapped into a rectangle.
#pragma once
#include "platform/base/Exception.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <memory>
#include <vector>

class TGPExtPolygon;
class TReader;
class TWriter;

// Stored data of a shape that cannot be read (unknown part kind, bad count).
MV_DECLARE_EXCEPTION(EShapeReadError, Exception)

// Bounds of a stored shape, checked as soon as a count is read: parts and
// curve points of all outlines together, and outlines. The largest
// catalogue shape has 160 parts and 18 outlines; a record beyond these
// bounds is damaged or hostile, and painting it would stall the program.
inline constexpr int MaxStoredShapeParts = 320;
inline constexpr int MaxStoredShapeOutlines = 64;

// Kind codes of the parts, as stored.
enum TGPPartKind : quint8 {
    pkLine = 0,
    pkBezier3 = 1,
    pkBezier4 = 2,
    pkCurve = 3
};

// The Bézier factor of a quarter circle: a quarter arc of radius r has its
// controls k r along the tangents at its ends.
inline constexpr double QuarterCircleFactor = 0.552284;

TGPPointF MidPoint(const TGPPointF& A, const TGPPointF& B);
TGPPointF InterpolatePoint(float X0, float Y0, float X1, float Y1, float T);

class TGPPolyBasisPart
{
public:
    virtual ~TGPPolyBasisPart() = default;
    TGPPolyBasisPart(const TGPPolyBasisPart&) = delete;
    TGPPolyBasisPart& operator=(const TGPPolyBasisPart&) = delete;

    quint8 Kind() const { return FKind; }
    TGPExtPolygon* Owner() const { return FOwner; }
    void SetOwner(TGPExtPolygon* Owner) { FOwner = Owner; }
    // The part alone in normalised coordinates, rebuilt by UpdatePath.
    const TGPGraphicsPath& Path() const { return FPath; }

    TGPPointF StartPoint;
    TGPPointF EndPoint;

    // Rebuilds Path from the points; call after every change of a point.
    virtual void UpdatePath() = 0;
    // Adds the part to Path, every point (x, y) becoming (x * Width, y * Height),
    // continuing the current figure.
    void AddToPathScaled(TGPGraphicsPath& Path, int Width, int Height) const;
    // Adds the part to Path, every point becoming (X + x * Width, Y + y * Height).
    void AddToPathInRect(TGPGraphicsPath& Path, const TGPRectF& Rect) const;
    // Reads the points (after the kind, which the caller has read).
    virtual void ReadFrom(TReader& Reader);
    // Writes the kind and the points.
    virtual void WriteTo(TWriter& Writer) const;
    // An independent copy; a null Owner keeps this part's owner.
    virtual std::unique_ptr<TGPPolyBasisPart> CreateCopy(TGPExtPolygon* Owner) const = 0;

    TGPPointF GetMidPoint() const { return MidPoint(StartPoint, EndPoint); }

    // Creates a part of the given kind from the stream (the kind already read).
    // Raises EShapeReadError for an unknown kind.
    static std::unique_ptr<TGPPolyBasisPart> CreateFromReader(quint8 Kind, TReader& Reader, TGPExtPolygon* Owner);

protected:
    TGPPolyBasisPart(quint8 Kind, TGPExtPolygon* Owner) : FKind(Kind), FOwner(Owner) {}
    // Adds the part's element to Path with every point mapped by
    // (X + x * Sx, Y + y * Sy).
    virtual void AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const = 0;

    TGPGraphicsPath FPath;

private:
    quint8 FKind;
    TGPExtPolygon* FOwner;
};

// Straight line StartPoint -> EndPoint.
class TGPPolyLinePart : public TGPPolyBasisPart
{
public:
    TGPPolyLinePart(const TGPPointF& Start, const TGPPointF& End, TGPExtPolygon* Owner);
    explicit TGPPolyLinePart(TGPExtPolygon* Owner) : TGPPolyBasisPart(pkLine, Owner) {}

    void UpdatePath() override;
    std::unique_ptr<TGPPolyBasisPart> CreateCopy(TGPExtPolygon* Owner) const override;

protected:
    void AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const override;
};

// Cubic Bézier whose two inner control points are one point.
class TGPPolyBezier3Part : public TGPPolyBasisPart
{
public:
    // Control point at the midpoint: drawn straight until the control moves.
    TGPPolyBezier3Part(const TGPPointF& Start, const TGPPointF& End, TGPExtPolygon* Owner);
    TGPPolyBezier3Part(const TGPPointF& Start, const TGPPointF& Control, const TGPPointF& End,
                       TGPExtPolygon* Owner);
    explicit TGPPolyBezier3Part(TGPExtPolygon* Owner) : TGPPolyBasisPart(pkBezier3, Owner) {}

    TGPPointF ControlPoint;

    void UpdatePath() override;
    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    std::unique_ptr<TGPPolyBasisPart> CreateCopy(TGPExtPolygon* Owner) const override;

protected:
    void AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const override;
};

// Cubic Bézier StartPoint, ControlPoint1, ControlPoint2, EndPoint.
class TGPPolyBezier4Part : public TGPPolyBasisPart
{
public:
    TGPPolyBezier4Part(const TGPPointF& Start, const TGPPointF& Control1, const TGPPointF& Control2,
                       const TGPPointF& End, TGPExtPolygon* Owner);
    explicit TGPPolyBezier4Part(TGPExtPolygon* Owner) : TGPPolyBasisPart(pkBezier4, Owner) {}

    TGPPointF ControlPoint1;
    TGPPointF ControlPoint2;

    void UpdatePath() override;
    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    std::unique_ptr<TGPPolyBasisPart> CreateCopy(TGPExtPolygon* Owner) const override;

protected:
    void AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const override;
};

// Open cardinal curve (tension 0.5) through Points; the first point equals
// StartPoint, the last EndPoint. Made only by reading or copying.
class TGPPolyCurvePart : public TGPPolyBasisPart
{
public:
    explicit TGPPolyCurvePart(TGPExtPolygon* Owner) : TGPPolyBasisPart(pkCurve, Owner) {}

    std::vector<TGPPointF> Points;

    void UpdatePath() override;
    void ReadFrom(TReader& Reader) override;
    void WriteTo(TWriter& Writer) const override;
    std::unique_ptr<TGPPolyBasisPart> CreateCopy(TGPExtPolygon* Owner) const override;

protected:
    void AddMapped(TGPGraphicsPath& Path, float Sx, float Sy, float X, float Y) const override;
};
