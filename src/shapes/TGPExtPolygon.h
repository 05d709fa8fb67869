// One closed outline of a vector shape: a chain of parts in the normalised
// unit box, the joined path of that chain, and the text data of the shape
// type: the text rectangle, the warp kind and the parts that form the top,
// right, bottom and left text edges. Outlines are filled by the catalogue
// builders (through the shape-type dispatch), by the adjustable generators
// below, or read from a document.
#pragma once
#include "foundation/runtime/TObjPool.h"
#include "platform/gdiplus/GPTypes.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "shapes/TGPPolyBasisPart.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class TGPExtPolygons;
class TReader;
class TWriter;

// How text is warped into the outline.
enum TGPWarpKind : quint8 {
    wkNone = 0,
    wkTopBottom = 1,
    wkLeftRight = 2,
    wkBoth = 3
};

class TGPExtPolygon
{
public:
    // Empty outline, all fields zero.
    explicit TGPExtPolygon(TGPExtPolygons* Owner);
    // Empty outline with the four adjust fractions.
    TGPExtPolygon(TGPExtPolygons* Owner, float Adjust1, float Adjust2, float Adjust3, float Adjust4);
    TGPExtPolygon(const TGPExtPolygon&) = delete;
    TGPExtPolygon& operator=(const TGPExtPolygon&) = delete;
    ~TGPExtPolygon();

    // The outline of a single-outline type: text rectangle (0, 0, 1, 1), the
    // adjust fractions, the type's builder (type 1 for every number without
    // one), then UpdatePath.
    static std::unique_ptr<TGPExtPolygon> CreateByType(TGPExtPolygons* Owner, int ShapeType, float Adjust1,
                                                        float Adjust2, float Adjust3, float Adjust4);
    static std::unique_ptr<TGPExtPolygon> CreateFromReader(TGPExtPolygons* Owner, TReader& Reader);
    static std::unique_ptr<TGPExtPolygon> CreateFromReader(TGPExtPolygons* Owner, TReader& Reader, int& PartsLeft);
    static std::unique_ptr<TGPExtPolygon> CreateCopy(TGPExtPolygons* Owner, const TGPExtPolygon& Source);

    TGPExtPolygons* Owner() const { return FOwner; }
    // The owner's shape type, 0 without an owner.
    int OwnerShapeType() const;

    // Parts in outline order, owned.
    TObjPoolT<TGPPolyBasisPart> Parts{true};
    // Appends a part and returns its index.
    int AddPart(std::unique_ptr<TGPPolyBasisPart> Part) { return Parts.Add(std::move(Part)); }
    // The part at Index, or null outside the list.
    TGPPolyBasisPart* PartAt(int Index) const
    {
        return Index >= 0 && Index < Parts.Count() ? Parts.Items(Index) : nullptr;
    }

    // All parts joined into one closed figure.
    const TGPGraphicsPath& Path() const { return FPath; }
    // Bounds of Path, stored by UpdatePath.
    const TGPRectF& Bounds() const { return FBounds; }

    TGPRectF TextRect;
    float Adjust1 = 0;
    float Adjust2 = 0;
    float Adjust3 = 0;
    float Adjust4 = 0;
    // The star generators take the inner radius (1 - StarFactor + 0.2) / 2.
    float StarFactor = 0;
    quint8 WarpKind = wkNone;
    std::vector<qint32> TopEdgeParts;
    std::vector<qint32> RightEdgeParts;
    std::vector<qint32> BottomEdgeParts;
    std::vector<qint32> LeftEdgeParts;

    std::array<float, 4> AdjustValues() const { return {Adjust1, Adjust2, Adjust3, Adjust4}; }

    // Rebuilds Path (and Bounds) from the parts.
    void UpdatePath();

    void SetTopEdgeParts(std::span<const qint32> Indexes) { TopEdgeParts.assign(Indexes.begin(), Indexes.end()); }
    void SetRightEdgeParts(std::span<const qint32> Indexes) { RightEdgeParts.assign(Indexes.begin(), Indexes.end()); }
    void SetBottomEdgeParts(std::span<const qint32> Indexes) { BottomEdgeParts.assign(Indexes.begin(), Indexes.end()); }
    void SetLeftEdgeParts(std::span<const qint32> Indexes) { LeftEdgeParts.assign(Indexes.begin(), Indexes.end()); }
    void SetTopEdgeParts(std::initializer_list<qint32> I) { TopEdgeParts.assign(I); }
    void SetRightEdgeParts(std::initializer_list<qint32> I) { RightEdgeParts.assign(I); }
    void SetBottomEdgeParts(std::initializer_list<qint32> I) { BottomEdgeParts.assign(I); }
    void SetLeftEdgeParts(std::initializer_list<qint32> I) { LeftEdgeParts.assign(I); }

    // Text rectangle from the inner extremes of the four edges.
    void CalcTextRect();
    // (TopLeft, BottomRight - TopLeft), not normalised.
    void SetTextRectFromPoints(const TGPPointF& TopLeft, const TGPPointF& BottomRight);
    // From the midpoints of parts I and J (ignored when either is missing).
    void SetTextRectFromParts(int I, int J);

    // Adjust setters: percent values, stored as fractions, then RebuildAdjustable.
    void SetAllAdjust(float Percent);
    void SetAdjustValues(float P1, float P2, float P3, float P4);
    void SetAdjust1(float Percent);
    void SetAdjust2(float Percent);
    void SetAdjust3(float Percent);
    void SetAdjust4(float Percent);

    // Copies adjust values, star factor, text data and copies of the parts.
    void Assign(const TGPExtPolygon& Source);

    // Adds the outline mapped into Rect as one closed figure.
    void BuildPathInRect(TGPGraphicsPath& Path, const TGPRectF& Rect) const;
    // Adds the first (Second: the second) contour of the outline in Rect
    // widened at Width to Path as a figure of its own.
    void AddWidenedContour(TGPGraphicsPath& Path, const TGPRectF& Rect, float Width, bool Second) const;
    // A new path of the outline scaled to Width x Height, closed.
    std::unique_ptr<TGPGraphicsPath> BuildPathScaled(int Width, int Height) const;

    void ReadFrom(TReader& Reader);
    // As ReadFrom, taking the outline's parts and curve points from the
    // budget PartsLeft of the whole shape record.
    void ReadFrom(TReader& Reader, int& PartsLeft);
    void WriteTo(TWriter& Writer) const;

    // ---- adjustable builders and generators
    // Rectangles with adjustable corners; they clear the parts first and set
    // the text rectangle last; Rebuild also rebuilds the path.
    void BuildRoundedCorners(bool Rebuild);
    void BuildRoundedCornersTLBR(bool Rebuild);
    void BuildRoundedCornersTRBL(bool Rebuild);
    void BuildConcaveCorners(bool Rebuild);
    // Regular polygon of N straight one-control sides, first corner at
    // Rotation + 90 degrees.
    void AddRegularPolygon(int N, float Rotation);
    // Stars of 2N line parts and the two cog-wheel variants of 4N parts.
    void AddStar(int N, float Rotation);
    void AddStarVariant1(int N, float Rotation);
    void AddStarVariant2(int N, float Rotation);
    // Re-runs the computation of the owner's shape type after an adjust change.
    void RebuildAdjustable();
    // Inner radius of the star generators.
    float StarInnerRadius() const;

    // ---- text warp
    // Warps TextPath (page units) into the outline drawn in Rect; false and a
    // copy for warp kind 0. Every warp kind fits text laid out in TextRect
    // (normalised to Rect; the outline's own text rectangle when null) to the
    // shape between its guides.
    bool WarpTextPath(const TGPRectF& Rect, const TGPGraphicsPath& TextPath, TGPGraphicsPath& Dest,
                      const TGPRectF* TextRect = nullptr) const;
    // Guides of the text warp in page units: top and right as listed, bottom
    // and left reversed, so that top and bottom run left to right and left
    // and right top to bottom.
    std::vector<TGPPointF> GetTopGuide(const TGPRectF& Rect) const;
    std::vector<TGPPointF> GetRightGuide(const TGPRectF& Rect) const;
    std::vector<TGPPointF> GetBottomGuide(const TGPRectF& Rect) const;
    std::vector<TGPPointF> GetLeftGuide(const TGPRectF& Rect) const;

private:
    void ClearParts() { Parts.Clear(); }
    void AddLine(const TGPPointF& A, const TGPPointF& B);
    void AddCubic(const TGPPointF& A, const TGPPointF& C1, const TGPPointF& C2, const TGPPointF& B);
    void AddStarGeneric(int N, float Rotation, int Variant);
    void SetStarTextRect(float Ri);
    // The listed parts joined (connected, in list order), flattened.
    std::vector<TGPPointF> FlattenedEdge(const std::vector<qint32>& List, const TGPRectF* Rect) const;
    void ReadIndexList(TReader& Reader, std::vector<qint32>& List);
    static void WriteIndexList(TWriter& Writer, const std::vector<qint32>& List);

    TGPExtPolygons* FOwner;
    TGPGraphicsPath FPath;
    TGPRectF FBounds;
};
