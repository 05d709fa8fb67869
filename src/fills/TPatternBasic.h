// Generated patterns drawn over the first layer of a composite fill.
// TPatternBasic is the base of every pattern kind and, with kind 0, the
// shared empty pattern NoPattern(); TPatternRepeat is the base of the kinds
// that repeat one element on a grid. Every kind has a reader and a copier
// under its code: the program's own kinds (PatternKinds) from the start,
// others through RegisterPatternKind, so that ReadPattern and Clone reach
// every kind the program knows.
//
// Pattern record: Integer kind code; when not 0, Boolean UseSecondLayer;
// then the kind's data. The grid kinds continue with Extended OffsetX,
// OffsetY, SpacingX, SpacingY and Boolean Staggered.
#pragma once
#include "platform/gdiplus/GPTypes.h"

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QRectF;
class QTransform;

class TReader;
class TWriter;
class TGPGraphics;
class TGPGraphicsPath;
class TFillBasic;
class TPatternFill;

enum : quint8 {
    ptNone = 0,
    ptFlower = 1,
    ptStar = 2,
    ptCircles = 3,
    ptRays = 4,
    ptStripes = 5,
    ptThreads = 6,
    ptTiles = 7,
    ptVichy = 8,
    ptTartan = 9,
    ptLastKind = 9,
};

class TPatternBasic;

// Frees a pattern unless it is NoPattern().
struct TPatternDeleter
{
    void operator()(TPatternBasic* Pattern) const;
};
using TPatternPtr = std::unique_ptr<TPatternBasic, TPatternDeleter>;

// The shared empty pattern: kind 0, UseSecondLayer false, draws nothing.
TPatternBasic* NoPattern();
TPatternPtr NoPatternPtr();

class TPatternBasic
{
public:
    TPatternBasic(quint8 Type, bool UseSecondLayer) : Type(Type), UseSecondLayer(UseSecondLayer) {}
    virtual ~TPatternBasic();
    TPatternBasic(const TPatternBasic&) = delete;
    TPatternBasic& operator=(const TPatternBasic&) = delete;

    // Reads an Integer, takes it AND 0x7F and builds a pattern of that kind
    // from the rest of the record. Kind 0 is NoPattern() and reads nothing
    // more. A code of a kind this program does not know raises EReadError:
    // nothing tells how many values such a kind wrote, so reading on would
    // take them for the values that follow.
    static TPatternPtr ReadPattern(TReader& Reader);
    // A copy by the copy constructor of the pattern's kind; NoPattern() for
    // kind 0 (and for nullptr).
    static TPatternPtr Clone(const TPatternBasic* Pattern);

    // Copies the settings that the class level knows from a pattern of the
    // same class (here UseSecondLayer).
    virtual void AssignCommon(const TPatternBasic& Source);
    // The data after the kind code; here Boolean UseSecondLayer.
    virtual void ReadFrom(TReader& Reader);
    // Draws with the pattern's own paints; nothing here.
    virtual void Draw(TGPGraphics& Graphics, const TGPRectF& Rect);
    // Draws the pattern's shapes filled with Fill; nothing here.
    virtual void DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill);
    // The kind code as Integer and, unless kind 0, Boolean UseSecondLayer.
    virtual void WriteTo(TWriter& Writer) const;

    quint8 Type = ptNone;
    bool UseSecondLayer = false;
};

// The kinds' reading constructor and copy constructor. The copier accepts
// any pattern and gives the kind's defaults for one of another class.
using TPatternReader = std::function<TPatternPtr(TReader&)>;
using TPatternCopier = std::function<TPatternPtr(const TPatternBasic&)>;
// Registers a kind under its code (1 to 9); a later registration replaces an
// earlier one.
void RegisterPatternKind(quint8 Code, TPatternReader Reader, TPatternCopier Copier);
bool IsPatternKindRegistered(quint8 Code);

// A pattern built from one element repeated on a grid.
class TPatternRepeat : public TPatternBasic
{
public:
    using TPatternBasic::TPatternBasic;

    // The grid fields of a pattern of the same class, too.
    void AssignCommon(const TPatternBasic& Source) override;
    // UseSecondLayer, then the grid record.
    void ReadFrom(TReader& Reader) override;
    // The grid walk: DrawElement at every grid point.
    void Draw(TGPGraphics& Graphics, const TGPRectF& Rect) override;
    // The outlines of every grid point joined into one path (winding rule,
    // every figure turned the same way), clipped to which Fill paints the
    // whole rectangle.
    void DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill) override;
    void WriteTo(TWriter& Writer) const override;

    // Appends the outline of one element centred at Point.
    virtual void AddElement(const TGPPointF& Point, TGPGraphicsPath& Path);
    // Draws one element centred at Point; Path is a scratch path.
    virtual void DrawElement(TGPGraphics& Graphics, TGPGraphicsPath& Path, const TGPPointF& Point);
    // The element's bounding rectangle as (0, 0, Width, Height).
    virtual TGPRectF GetElementSize() const;

    // The centres of the grid walk over Rect, row by row. An element of no
    // size, or a step of 0 or less, gives no points; a walk that would
    // exceed MaxPoints is cut there (drawing bounds it by the device, where
    // a walk of elements that show never reaches it).
    void WalkGrid(const TGPRectF& Rect, const std::function<void(const TGPPointF&)>& Visit,
                  long long MaxPoints = MaxGridPoints) const;
    static constexpr long long MaxGridPoints = 1000000;

    float OffsetX = 0;
    float OffsetY = 0;
    float SpacingX = 0;
    float SpacingY = 0;
    bool Staggered = false;

protected:
    // The lengths of the record that a draw clamps to the reach of its
    // rectangle: here the offsets and spacings; kinds add their own.
    virtual void ReachLengths(std::vector<float*>& Lengths);
    // The lengths across an element that its size does not hold (a petal's
    // width): a draw clamps them to the element's size, so that no element
    // reaches beyond its square and its neighbours'.
    virtual void ElementLengths(std::vector<float*>& Lengths) { (void)Lengths; }
    // While a draw runs: the most members (ring members, corners) one
    // element shows apart on the device (RingMembersShown), else 0.
    int FMostMembers = 0;
    // How many colours a paint of the elements steps through from one
    // element to the next (a colour list), 1 when every element draws
    // alike wherever it stands.
    virtual int ElementColourCycle() const { return 1; }
    // The width of the widest outline an element is drawn with, while a
    // draw runs.
    virtual double OutlineWidth() const { return 0; }
    // The paints an element is drawn with (whose colour lists cycle from
    // element to element).
    virtual std::vector<TPatternFill*> ElementPaints() const { return {}; }
    // How many figures one element is drawn with (a ring's members and its
    // centre), while a draw runs.
    virtual long long ElementFigures() const { return 1; }
    // The area in model units one element's figures cover together, each
    // counted where they overlap (0: the element's square).
    virtual double ElementFiguresArea() const { return 0; }

private:
    // More elements than a draw walks one by one: the grid is drawn from
    // one period of it rendered once at the device's resolution and laid
    // out as a texture. False (nothing drawn) where no such period can be
    // built.
    bool DrawThroughTile(TGPGraphics& Graphics, const TGPRectF& Rect);
    // The same for the outlines over another fill: that fill is rendered
    // over the rectangle's device pixels and kept where the tile of
    // outlines covers them.
    bool FillThroughTile(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill);
    // Walks of more figures than a page takes apart over another fill: on
    // a raster page the outlines are filled element by element into a mask,
    // which keeps that fill rendered over the rectangle, instead of joining
    // them into one path. False (nothing drawn) where the walk is small
    // enough or the page is no raster.
    bool FillThroughMask(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill);
    bool ManyFigures(const TGPGraphics& Graphics, const TGPRectF& Rect) const;
    // Fills the outline of the element at P opaque (its figures joined).
    void FillOutline(TGPGraphics& G, const TGPPointF& P);
    static constexpr double MaxFiguresApart = 8000;
    // Fill rendered over the device pixels of Area (coarser on a printer
    // page at a high resolution) a band of rows at a time, kept where Keep
    // paints the band opaque (given world units to the band's pixels and
    // the band's first row in the image of Area), and laid onto the page.
    static bool LayerThroughMask(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill, const QRectF& Area,
                                 const std::function<void(QPainter&, const QTransform&, int)>& Keep);
    struct TTileFrame;
    // False where the walk over Rect is small enough to draw one by one:
    // at most MostFigures figures among its other bounds.
    // Shown: the elements are otherwise walked only where the surface shows
    // (the plain draw), so a tile is weighed against that part of Rect; and
    // on a turned raster page a tile of fewer elements than that part shows
    // is made however few they are, drawn upright at twice the device's
    // resolution.
    bool MakeTileFrame(const TGPGraphics& Graphics, const TGPRectF& Rect, TTileFrame& Frame, double MostFigures,
                       bool Shown = false) const;
    // How far an element's outline and pen reach from its centre.
    void ElementReach(double& RX, double& RY) const;
    // The centres of the elements that reach into the tile, a row at a
    // time from the last row up, each row with the walk index of its first
    // element; the walk ends when VisitRow gives false.
    void WalkTile(const TTileFrame& Frame,
                  const std::function<bool(const std::vector<TGPPointF>&, long long)>& VisitRow) const;
    // The tile with Draw called for the elements that reach into it and
    // show, on a surface set up like Graphics; null when it cannot be
    // made. Cover: Draw paints opaque outlines, whose order does not
    // matter.
    QImage RenderTile(const TTileFrame& Frame, const TGPGraphics& Graphics,
                      const std::function<void(TGPGraphics&, const TGPPointF&)>& Draw, bool Cover) const;
    static constexpr double MaxWalkedElements = 4000;
    // The most figures (ring members and centres) a walk draws one by one.
    static constexpr double MaxWalkedFigures = 10 * MaxWalkedElements;
    // The same for figures with a gradient, texture or hatch of their own
    // on a PDF or printer page: each is a pattern object of its own there,
    // and its coordinates part of the page the writer compresses, some 25 us
    // a figure on one core, several times a raster page's. (Figures of a
    // colour, and outlines over a layer, which are joined into one path,
    // keep the raster page's bound.)
    static constexpr double MaxPrintedFigures = 30000;
    // A walk that paints every device pixel of its area more often than
    // this (elements far larger than their step) is drawn through the tile.
    static constexpr double MaxPaintsPerPixel = 32;
    // Likewise for the figures of the elements, each filled on its own
    // (a gradient per ring member).
    static constexpr double MaxFigurePaintsPerPixel = 8;
    // The most elements a tile is drawn with: those on top.
    static constexpr long long MaxTileElements = 20000;
    // Walks the grid over Rect for a draw on Graphics: nothing when the
    // elements repeat closer than a device pixel, at most one element per
    // device pixel otherwise.
    void WalkForDevice(TGPGraphics& Graphics, const TGPRectF& Rect,
                       const std::function<void(const TGPPointF&)>& Visit) const;
};
