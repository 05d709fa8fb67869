// TFeldForm: the basic form field. It fills its rectangle with one of 19
// simple forms (rectangles, ovals, polygons, stars, crosses, panels, a
// diagonal stripe), gives the form the fill, outline and shadow of an area
// field and sets the field's text inside the form with every text feature
// of the text-bearing kinds.
//
// Each kind has a path builder that turns the field rectangle R and the
// form rectangle F (R, or R shrunk for the outline) into three paths: the
// form itself (FormPath), the area the text is set in (TextAreaPath) and
// the form grown by half the outline (OutlinePath, for the shadow and the
// drag frame). The paths of the last drawing stay for the shadow.
#pragma once
#include "document/TFeldTextBasis.h"

#include <memory>
#include <vector>

class QPainterPath;
class TGPGraphicsPath;

// Form kinds.
enum : quint8 {
    fkRechteck = 0,
    fkAbgerundet = 1,
    fkAchteck = 2,
    fkOval = 3,
    fkEllipse = 4,
    fkRaute = 5,
    fkSechseckLiegend = 6,
    fkSechseckStehend = 7,
    fkPolygon = 8,
    fkStern = 9,
    fkSternPolygon = 10,
    fkKreuzEckig = 11,
    fkKreuzKonkav = 12,
    fkKreuzRund = 13,
    fkParallelogramm = 14,
    fkTrapez = 15,
    fkTafelErhoeht = 16,
    fkTafelVertieft = 17,
    fkStreifen = 18,
};
inline constexpr int FormKindCount = 19;

// Name of a form kind ("Rechteck", ...); empty outside 0..18.
QString FormKindName(int kind);

// The midpoint of two points.
TGPPointF MidPointF(const TGPPointF& p, const TGPPointF& q);
// Empties the path and adds F with corners rounded by (rx, ry); Corners
// says which corners round (top left, top right, bottom left, bottom
// right). A radius of 0 leaves every corner square.
void AddRoundedRectFigure(TGPGraphicsPath& path, const TGPRectF& F, float rx, float ry, const bool corners[4]);
// Empties the path and adds F with both ends rounded by half its shorter
// side.
void AddCapsuleFigure(TGPGraphicsPath& path, const TGPRectF& F);

class TFeldForm : public TFeldTextBasis
{
public:
    // Builds the three paths of a kind from the field rectangle R and the
    // form rectangle F.
    using TBuilder = void (TFeldForm::*)(const TGPRectF& R, const TGPRectF& F);

    TFeldForm(TFeldBereich* bereich, TPreview* view, float x, float y);
    ~TFeldForm() override;

    QString GetTypName() const override;
    void DrawShadow(TMyGraphics& graphics) override;
    void ReadFrom(TReader& reader) override;
    void ReadMemberFrom(TReader& reader) override;
    void WriteTo(TWriter& writer) override;
    void Draw(TMyGraphics& graphics) override;
    void Assign(const TFeldBasis& other) override;

    // The form, its fill, line and text in R (centred on the origin).
    void DrawForm(TMyGraphics& graphics, const QRectF& rect);
    void DrawWithBuilder(TMyGraphics& graphics, const TGPRectF& R, TBuilder builder);
    // The fill over Rect, clipped to Path.
    void FillClipped(TMyGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path);
    // Lays the text out in TextAreaPath (nothing while glyphs are cached).
    void MakeTextPaths(TMyGraphics& graphics);
    // The line's width when the line is on, else 0.
    float GetLineWidth() const;
    // TextAreaPath and OutlinePath from the form: the contour inside the
    // form at Inset, and the one outside it at the line width.
    void SetTextContour(const TGPGraphicsPath& path);
    void SetOutlineContour(const TGPGraphicsPath& path);
    // The raised and sunken panels.
    void DrawPanel(TMyGraphics& graphics, const TGPRectF& R, const TGPRectF& F);
    // The paths of the drag frame; panels build their bevels; a kind
    // outside 0..18 builds nothing.
    void BuildPathsForFrame(const TGPRectF& R, const TGPRectF& F);
    // The drag frame on the page: the form's outline built for the field
    // rectangle as it is now, turned with the field.
    QPainterPath DragFrameOutline();
    // The path builder of the kind (none for panels and unknown kinds).
    TBuilder BuilderOf(int kind) const;

    // --- path builders --------------------------------------------------
    void BuildRectangle(const TGPRectF& R, const TGPRectF& F);
    void BuildRoundedRect(const TGPRectF& R, const TGPRectF& F);
    void BuildOctagon(const TGPRectF& R, const TGPRectF& F);
    void BuildOval(const TGPRectF& R, const TGPRectF& F);
    void BuildEllipse(const TGPRectF& R, const TGPRectF& F);
    void BuildRhombus(const TGPRectF& R, const TGPRectF& F);
    void BuildLyingHexagon(const TGPRectF& R, const TGPRectF& F);
    void BuildStandingHexagon(const TGPRectF& R, const TGPRectF& F);
    void BuildPolygon(const TGPRectF& R, const TGPRectF& F);
    void BuildStar(const TGPRectF& R, const TGPRectF& F);
    void BuildStarPolygon(const TGPRectF& R, const TGPRectF& F);
    void BuildCross(const TGPRectF& R, const TGPRectF& F);
    void BuildParallelogram(const TGPRectF& R, const TGPRectF& F);
    void BuildTrapezoid(const TGPRectF& R, const TGPRectF& F);
    void BuildPanelFrame(const TGPRectF& R, const TGPRectF& F);
    void BuildStripe(const TGPRectF& R, const TGPRectF& F);

    // The crosses with the inner rectangle I (F shrunk by the indent).
    void AddSquareCross(TGPGraphicsPath& path, const TGPRectF& F, const TGPRectF& I) const;
    void AddConcaveCross(TGPGraphicsPath& path, const TGPRectF& F, float r, const TGPRectF& I) const;
    void AddRoundedCross(TGPGraphicsPath& path, const TGPRectF& F, float r, const TGPRectF& I) const;
    // CornerCount points on the circle of radius R about Centre, counter-
    // clockwise, the first at 90 + A + 360/n degrees; for the star polygon
    // each followed by an inner point half a step further.
    std::vector<TGPPointF> MakeRegularPoints(TGPPointF centre, float a, float r) const;
    std::vector<TGPPointF> MakePolygonPoints(TGPPointF centre, float r) const;
    // The star's outer contour through its points and inner corners.
    void BuildStarOutline(TGPGraphicsPath& path, const TGPRectF& F) const;
    // The corner count a builder uses: 3..50, at least 5 for the star.
    int Corners() const;

    // --- members --------------------------------------------------------
    quint8 FormKind = fkRechteck;
    bool EqualRounding = true;
    qint32 Rounding = 100;
    qint32 RoundingH = 200;
    qint32 RoundingV = 100;
    qint32 CornerCount = 5;
    qint32 Rotation = 0;
    qint32 Sharpness = 50;
    bool IndentRelative = true;
    qint32 Percent = 25;
    float BevelWidth = 50;
    bool BevelAuto = true;
    quint32 LightColour = 0xC0C0C0;
    quint32 DarkColour = 0x808080;
    quint8 StripePosition = 3;
    qint32 StripeHeight = 33;
    qint32 StripeReserve = 45;
    bool CornerTL = true, CornerTR = true, CornerBL = true, CornerBR = true;
    bool EdgeLines = false;
    float EdgeLineWidth = 5;
    ARGB EdgeLineColour = 0xFFFF0000u;
    quint8 EdgeLineStyle = 0;
    std::unique_ptr<TGPGraphicsPath> OutlinePath;
    std::unique_ptr<TGPGraphicsPath> FormPath;
    std::unique_ptr<TGPGraphicsPath> TextAreaPath;
    float TextAngle = 0;

private:
    void ReadCurrent(TReader& reader);
    void ReadVersion13(TReader& reader);
    void ReadVersion3(TReader& reader);
    void ReadVersion1(TReader& reader);
    // Items 1 to 13 of the record (the bevel width Float or Integer).
    void ReadFormValues(TReader& reader, bool floatBevel);
    // The font, text, margin and layout that older records hold inside
    // the form's record (content version 13 on: the current font record
    // and a Float margin).
    void ReadInlineText(TReader& reader, bool floatMargin);
    void ReadEdgeLine(TReader& reader);
    void ReadRoundings(TReader& reader);
    // The old edge line was the form's outline.
    void EdgeLineToOutline(quint32 colour, int oldStyle);
    // Bounds the dialog keeps, applied to values read from a file.
    void ClampValues();
    // The contour steps of a figure just added to FormPath.
    void Contours();
    void AddPolygon(std::initializer_list<TGPPointF> points);
    void ClearPaths();
};
