/*
 * Places, turns, resizes and stores a field on a sheet area. A field keeps its position as an
 * offset from an anchor of its area; UpdateGeometry derives from it the upright rectangles, the
 * turned corners, the hit region and the bounding box. While the mouse drags, MoveBy and ResizeBy
 * change those rectangles directly and set pending flags, and FinishEditEx then tidies the result
 * and converts it back to anchor offsets. Reading a record fills the stored values first and lays
 * out the geometry last. Many virtual methods do nothing here and give derived fields a place to
 * hook in.
 */
#include "document/TFeldBasis.h"

#include "document/TFeldInspector.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

// Shared by the fields of the whole program. In draft mode DrawBase fills a plain box instead of
// drawing the shadow.
bool FeldDraftMode = false;
// Callbacks into the surrounding program; any of them may be unset, so each use tests the hook
// first.
TFeldHooks FeldHooks;

namespace {

int RoundUnit(double v)
{
    return Round(v);
}

// In extended precision, as the angles are held.
long double DegToRad(long double d)
{
    return d * std::numbers::pi_v<long double> / 180.0L;
}

long double RadToDeg(long double r)
{
    return r * 180.0L / std::numbers::pi_v<long double>;
}

// Indexed by type number, so the position of an entry matters. The size 22 is repeated as the
// bound in FeldTypName.
const char* const TypNamen[22] = {
    "???", "Gruppe", "Textfeld", "Sammelfeld", "Bild", "Fläche", "Form", "Linie", "Grafik", "Objekt", "Rahmen",
    "???", "???", "???", "Tabelle", "Strichcode", "???", "???", "Mengentextfeld", "Shape", "Grafiktext", "???",
};

} // namespace

QString FeldTypName(int typ)
{
    // Type numbers outside the table get the same placeholder as its unnamed entries, and the
    // array is not touched.
    if (typ < 0 || typ >= 22)
        return QStringLiteral("???");
    return QString::fromUtf8(TypNamen[typ]);
}

QStringList HorzAnchorTexts()
{
    return {QStringLiteral("von der linken Rand-Markierung"), QStringLiteral("von der Mitte der Rand-Markierung"),
            QStringLiteral("von der rechten Rand-Markierung"), QStringLiteral("Absolute Position im Bereich")};
}

QStringList VertAnchorTexts()
{
    return {QStringLiteral("von der oberen Rand-Markierung"), QStringLiteral("von der Mitte der Rand-Markierung"),
            QStringLiteral("von der unteren Rand-Markierung"), QStringLiteral("Absolute Position im Bereich")};
}

// Anchor kinds other than 1 to 3 (also damaged values) count as absolute.
float AnchorToAbsX(int kind, QPointF origin, const QRectF& c, float width, float offset)
{
    // For a content rectangle from 100 to 1100, a width of 200 and an offset of 50, the edge
    // anchor gives 150, the centre anchor (100 + 1100 - 200) / 2 + 50 = 550 and the opposite
    // anchor 1100 - 200 - 50 = 850. An offset from the opposite edge therefore counts inwards.
    switch (kind) {
    case faRand: return float(c.left() + offset);
    case faMitte: return float((c.left() + c.right() - width) / 2 + offset);
    case faGegen: return float(c.right() - width - offset);
    default: return float(origin.x() + offset);
    }
}

float AnchorToAbsY(int kind, QPointF origin, const QRectF& c, float height, float offset)
{
    switch (kind) {
    case faRand: return float(c.top() + offset);
    case faMitte: return float((c.top() + c.bottom() - height) / 2 + offset);
    case faGegen: return float(c.bottom() - height - offset);
    default: return float(origin.y() + offset);
    }
}

// Inverse of AnchorToAbsX and to be changed together with it: with content from 100 to 1100 and
// width 200, x = 850 at the opposite anchor gives back 1100 - 1050 = 50.
float AbsToAnchorX(int kind, QPointF origin, const QRectF& c, float width, float x)
{
    switch (kind) {
    case faRand: return float(x - c.left());
    case faMitte: return float(x - (c.left() + (c.width() - width) / 2));
    case faGegen: return float(c.right() - (x + width));
    default: return float(x - origin.x());
    }
}

float AbsToAnchorY(int kind, QPointF origin, const QRectF& c, float height, float y)
{
    switch (kind) {
    case faRand: return float(y - c.top());
    case faMitte: return float(y - (c.top() + (c.height() - height) / 2));
    case faGegen: return float(c.bottom() - (y + height));
    default: return float(y - origin.y());
    }
}

// Returns the handle's number from 1 to 8, or 0 for a miss. Right and bottom edges are exclusive,
// and where handles overlap the lower number wins.
int HandleAtPoint(const std::array<TRect, 8>& handles, int x, int y)
{
    for (int i = 0; i < 8; ++i) {
        const TRect& r = handles[size_t(i)];
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return i + 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------

TFeldBasis::TFeldBasis(TFeldBereich* bereich, TPreview* view, float x, float y)
    : Bereich(bereich), View(view)
{
    // The point is given in sheet coordinates and kept as an offset from the area's draw
    // rectangle. Without an area it is kept as it is, and UpdateGeometry then returns without
    // laying anything out.
    if (bereich) {
        const QRectF r = bereich->GetDrawRect();
        PosX = float(x - r.left());
        PosY = float(y - r.top());
    } else {
        PosX = x;
        PosY = y;
    }
    UpdateGeometry();
}

TFeldBasis::~TFeldBasis()
{
    // A field freed while the inspector shows it takes its node along.
    if (TreeNode && FeldInspector)
        FeldInspector->RemoveFeld(this);
}

void TFeldBasis::SetModified()
{
    if (FeldHooks.DocumentModified)
        FeldHooks.DocumentModified();
}

// --- virtual operations ----------------------------------------------------

float TFeldBasis::GetBottom() const { return float(Bounds.top() + Bounds.height()); }
// The centre is that of the upright field. A turn is made about this point, so the value holds for
// turned fields too.
float TFeldBasis::GetCenterX() const { return GetAbsX() + Width / 2; }
float TFeldBasis::GetCenterY() const { return GetAbsY() + Height / 2; }
// The edge and size getters report the box around the turned field, not the field itself: a field
// of 200 x 100 turned by 90 degrees has a bounds height of 200.
float TFeldBasis::GetBoundsHeight() const { return float(Bounds.height()); }
float TFeldBasis::GetLeft() const { return float(Bounds.left()); }
float TFeldBasis::GetRight() const { return float(Bounds.left() + Bounds.width()); }
float TFeldBasis::GetTop() const { return float(Bounds.top()); }
float TFeldBasis::GetBoundsWidth() const { return float(Bounds.width()); }
QString TFeldBasis::GetTypName() const { return FeldTypName(Typ); }
void TFeldBasis::DrawShadow(TMyGraphics&) {}

// Shrinks the rectangle by Abstand on all four sides.
QRectF TFeldBasis::AdjustContentRect(const QRectF& rect) const
{
    return rect.adjusted(Abstand, Abstand, -Abstand, -Abstand);
}

// The value is meant for the bounding box, while SetAbsY moves the upright field, so the distance
// between the two bottoms is taken off. With height 100, upright bottom 300 and box bottom 350,
// asking for 400 gives y = 400 - 100 - 50 = 250, which puts the box bottom at 400.
void TFeldBasis::SetBottom(float value)
{
    float correction = 0;
    if (IsRotated)
        correction = float((Bounds.top() + Bounds.height()) - (FeldRect.top() + FeldRect.height()));
    SetAbsY(value - Height - correction);
}

void TFeldBasis::SetCenterX(float value) { SetAbsX(value - Width / 2); }
void TFeldBasis::SetCenterY(float value) { SetAbsY(value - Height / 2); }

// A turned field has no single side that sets the height of its box. The lowest corner is
// therefore pulled by the missing amount as if dragged with the mouse; the opposite corner is the
// highest one and stays, so the box grows by that amount. FinishEditEx then commits the change.
void TFeldBasis::SetBoundsHeight(float value)
{
    if (!IsRotated) {
        SetHeight(value);
        return;
    }
    // Handle masks in the order of Corners: top-left 1|2, top-right 4|2, bottom-right 4|8,
    // bottom-left 1|8.
    static constexpr int handles[4] = {3, 6, 12, 9};
    ResizeBy(handles[LowestCorner()], 0, value - GetBoundsHeight());
    FinishEditEx(false);
}

void TFeldBasis::SetLeft(float value)
{
    const float correction = IsRotated ? float(Bounds.left() - FeldRect.left()) : 0.0f;
    SetAbsX(value - correction);
}

void TFeldBasis::SetRight(float value)
{
    float correction = 0;
    if (IsRotated)
        correction = float((Bounds.left() + Bounds.width()) - (FeldRect.left() + FeldRect.width()));
    SetAbsX(value - Width - correction);
}

void TFeldBasis::SetTop(float value)
{
    const float correction = IsRotated ? float(Bounds.top() - FeldRect.top()) : 0.0f;
    SetAbsY(value - correction);
}

void TFeldBasis::SetBoundsWidth(float value)
{
    if (!IsRotated) {
        SetWidth(value);
        return;
    }
    static constexpr int handles[4] = {3, 6, 12, 9};
    ResizeBy(handles[RightmostCorner()], value - GetBoundsWidth(), 0);
    FinishEditEx(false);
}

// Only the link changes. PosX and PosY keep their numbers and count from the new area from the
// next UpdateGeometry on.
void TFeldBasis::SetBereich(TFeldBereich* bereich)
{
    if (bereich == Bereich)
        return;
    Bereich = bereich;
    UpdateTreeNode();
}

// With AutoHoehe set and an area present, UpdateGeometry replaces the height by that of the area's
// content, so a value set here lasts only while AutoHoehe is off.
void TFeldBasis::SetHeight(float value)
{
    if (value == Height)
        return;
    Height = value;
    if (KeepSquare)
        Width = value;
    UpdateGeometry();
    UpdateTreeNode();
    SizeChanged();
}

void TFeldBasis::SetWidth(float value)
{
    if (value == Width)
        return;
    Width = value;
    if (KeepSquare)
        Height = value;
    UpdateGeometry();
    UpdateTreeNode();
    SizeChanged();
}

// The value is an offset from the current anchor, not a sheet coordinate; SetAbsX takes the
// latter.
void TFeldBasis::SetX(float value)
{
    if (value == PosX)
        return;
    PosX = value;
    UpdateGeometry();
    UpdateTreeNode();
    SizeChanged();
}

void TFeldBasis::SetY(float value)
{
    if (value == PosY)
        return;
    PosY = value;
    UpdateGeometry();
    UpdateTreeNode();
}

void TFeldBasis::ReadFrom(TReader& reader) { ReadBase(reader); }
void TFeldBasis::ReadMemberFrom(TReader& reader) { ReadFrom(reader); }
void TFeldBasis::WriteTo(TWriter& writer) { WriteBase(writer); }

void TFeldBasis::WriteWithProgress(TWriter& writer)
{
    WriteTo(writer);
    if (FeldHooks.ProgressStep)
        FeldHooks.ProgressStep();
}

int TFeldBasis::GetProgressSteps() const { return 1; }
bool TFeldBasis::CanEditTextPath() const { return false; }
bool TFeldBasis::CanEditTextRect() const { return false; }
TTextInfo* TFeldBasis::EditableTextLayout() { return nullptr; }
QString TFeldBasis::GetInspectorText() const { return {}; }

void TFeldBasis::MoveBy(float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    EditPending = true;
    // An offset from the opposite edge shrinks as the field moves towards that edge: at offset 50,
    // a move of 30 to the right leaves 20.
    PosX += RelHPos == faGegen ? -dx : dx;
    PosY += RelVPos == faGegen ? -dy : dy;
    // The rectangles are shifted without UpdateGeometry, so during a drag the field may leave its
    // area; FinishEditEx brings it back.
    EditRect.translate(dx, dy);
    FeldRect.translate(dx, dy);
    if (IsRotated)
        UpdateRotation();
    Bounds = GetRotatedBounds();
    UpdateTreeNode();
}

// The handle is a set of bits: 1 left, 2 top, 4 right, 8 bottom; a corner combines two. The result
// stays provisional until FinishEditEx runs.
void TFeldBasis::ResizeBy(int handle, float dx, float dy)
{
    if (dx == 0 && dy == 0)
        return;
    EditPending = true;
    double rx = dx, ry = dy;
    // The mouse moves along the sheet's axes but the edges lie along the field's, so the movement
    // is turned back by the field's angle. With AngleRad at a quarter turn, a movement of (0, 40)
    // becomes (40, 0) and changes only the width.
    if (IsRotated) {
        const double c = std::cos(-AngleRad), s = std::sin(-AngleRad);
        rx = c * dx - s * dy;
        ry = s * dx + c * dy;
    }
    // Moving a leading edge shifts the origin and takes the same amount off the size, so the far
    // edge stays: x 100, width 200 moved by 30 becomes x 130, width 170. Sizes may turn negative
    // here; FinishEditEx sorts that out.
    auto moveEdges = [](QRectF& r, double d, bool leading, bool horizontal) {
        if (horizontal) {
            if (leading)
                r.setRect(r.x() + d, r.y(), r.width() - d, r.height());
            else
                r.setWidth(r.width() + d);
        } else {
            if (leading)
                r.setRect(r.x(), r.y() + d, r.width(), r.height() - d);
            else
                r.setHeight(r.height() + d);
        }
    };
    if (rx != 0 && (handle & (1 | 4))) {
        const bool left = (handle & 1) != 0;
        moveEdges(EditRect, rx, left, true);
        moveEdges(FeldRect, rx, left, true);
    }
    if (handle & (1 | 4)) {
        // A size pulled by hand ends the automatic width; otherwise the next UpdateGeometry would
        // overwrite it.
        AutoBreite = false;
        // For the rest of the drag PosX holds the absolute left edge, whatever the anchor.
        // FinishEditEx converts it back to an offset.
        PosX = float(EditRect.left());
        Width = float(EditRect.width());
    }
    if (ry != 0 && (handle & (2 | 8))) {
        const bool top = (handle & 2) != 0;
        moveEdges(EditRect, ry, top, false);
        moveEdges(FeldRect, ry, top, false);
    }
    if (handle & (2 | 8)) {
        AutoHoehe = false;
        PosY = float(EditRect.top());
        Height = float(EditRect.height());
    }
    // The corners are turned about the pivot from before the resize. Moving the pivot to the new
    // centre here would make the opposite corner wander during the drag.
    if (IsRotated) {
        SetCornersFromRect();
        RotateCorners();
    }
    Bounds = GetRotatedBounds();
    TextChanged();
    SizeChanged();
    UpdateTreeNode();
    // Tells FinishEditEx to take the size over as well, not just the position.
    ResizePending = true;
}

// These handlers are for fields with a text path, text frame or shape handle; the base answers
// that there is nothing to draw, hit or drag.
void TFeldBasis::DrawTextPathHandles(TMyGraphics&, bool, float) {}
void TFeldBasis::DrawTextRectHandles(TMyGraphics&) {}
void TFeldBasis::DrawDragFrame(bool) {}
bool TFeldBasis::TextPathClick(QPointF, int) { return false; }
int TFeldBasis::TextPathHitTest(QPointF, int) { return 0; }
void TFeldBasis::TextPathDrag(QPointF) {}
bool TFeldBasis::ShapeHandleHit(QPointF) { return false; }
int TFeldBasis::ShapeHandleCursor() const { return 0; }
void TFeldBasis::ShapeHandleDrag(QPointF) {}
void TFeldBasis::FinishEdit() { FinishEditEx(false); }

// Ends a move or resize. Without a pending edit it does nothing, so calling it twice is harmless.
void TFeldBasis::FinishEditEx(bool)
{
    if (!EditPending)
        return;
    EditPending = false;
    bool recompute = false;

    auto clampAndConvert = [&]() {
        if (!Bereich) {
            PosX = float(FeldRect.left());
            PosY = float(FeldRect.top());
            return;
        }
        // Only the left and top edges are kept inside the area.
        const QRectF d = Bereich->GetDrawRect();
        if (FeldRect.left() < d.left())
            FeldRect.moveLeft(d.left());
        if (FeldRect.top() < d.top())
            FeldRect.moveTop(d.top());
        const QRectF c = Bereich->GetContentRect();
        // The centre and opposite anchors use Width and Height, so both must have their final
        // values before this lambda runs.
        PosX = AbsToAnchorX(RelHPos, d.topLeft(), c, Width, float(FeldRect.left()));
        PosY = AbsToAnchorY(RelVPos, d.topLeft(), c, Height, float(FeldRect.top()));
    };

    if (ResizePending) {
        if (IsRotated) {
            // ResizeBy turned the corners about the old pivot, so the centre of the figure has
            // moved. The centre of its box becomes the new pivot, and turning the corners back
            // about it yields the upright rectangle that shows the same figure when turned again.
            const QRectF b = GetRotatedBounds();
            Pivot = b.center();
            RotateCornersBy(std::cos(-AngleRad), std::sin(-AngleRad));
            // Corners 0 and 2 are top-left and bottom-right, which is enough to span the
            // rectangle.
            FeldRect = QRectF(QPointF(Corners[0]), QPointF(Corners[2]));
            recompute = true;
        }
        // An edge dragged past its opposite leaves a negative width: left 300, width -80 becomes
        // left 220, width 80.
        if (FeldRect.width() < 0)
            FeldRect.setRect(FeldRect.left() + FeldRect.width(), FeldRect.top(), -FeldRect.width(), FeldRect.height());
        if (FeldRect.height() < 0)
            FeldRect.setRect(FeldRect.left(), FeldRect.top() + FeldRect.height(), FeldRect.width(), -FeldRect.height());
        Width = float(FeldRect.width());
        Height = float(FeldRect.height());
        // A size of 20 or less counts as no real size. A new field, perhaps only clicked and not
        // drawn out, gets 500; an existing one gets 10, so a dragged width of 15 also ends as 10.
        if (Width <= 20) {
            Width = IsNew ? 500.0f : 10.0f;
            recompute = true;
        }
        if (Height <= 20) {
            Height = IsNew ? 500.0f : 10.0f;
            recompute = true;
        }
        // The shorter side grows to the longer one. This comes after the minimum sizes so that
        // they take part in the comparison.
        if (KeepSquare) {
            if (Width < Height) {
                Width = Height;
                recompute = true;
            } else if (Height < Width) {
                Height = Width;
                recompute = true;
            }
        }
        FeldRect.setSize(QSizeF(Width, Height));
        clampAndConvert();
        SizeChanged();
        TextChanged();
    } else {
        clampAndConvert();
        // After a move the corners, region and box must be rebuilt in any case, since clamping may
        // have shifted the field.
        recompute = true;
    }
    if (recompute)
        UpdateGeometry();
    UpdateTreeNode();
    ResizePending = false;
}

void TFeldBasis::ReleaseBitmaps() {}
void TFeldBasis::CollectFonts(QStringList&) const {}
bool TFeldBasis::HasFuellung() const { return false; }
void TFeldBasis::SetFuellungBild(const QString&, const TDecodedPicture*) {}
bool TFeldBasis::UsesDatenFelder() const { return false; }

// Side is 0 for the left or top edge, 1 for the centre and 2 for the right or bottom edge. It
// indexes the anchor table unchecked, so callers must stay within that range.
void TFeldBasis::AlignInBereich(bool across, int side, bool alignContent)
{
    static constexpr int anchors[3] = {faRand, faMitte, faGegen};
    // At an edge a turned field is placed by its frame, whose half extent
    // differs from the field's; the centre anchor needs no offset.
    const float edge = !IsRotated || side == 1 ? 0.0f
        : across                               ? float(Bounds.width() / 2 - Width / 2)
                                               : float(Bounds.height() / 2 - Height / 2);
    // Example for the edge offset: a field of 200 x 100 turned by 90 degrees has a box 100 wide,
    // giving 50 - 100 = -50. The upright field then starts 50 before the edge, and its turned box
    // touches the edge exactly.
    if (across) {
        RelHPos = anchors[side];
        PosX = edge;
    } else {
        RelVPos = anchors[side];
        PosY = edge;
    }
    // The field must have its new place before its content is aligned further down.
    UpdateGeometry();
    SetModified();
    UpdateTreeNode();
    if (alignContent)
        AlignContentInBereich(across, side);
}

void TFeldBasis::AlignLeftInBereich(bool AlignContent) { AlignInBereich(true, 0, AlignContent); }
void TFeldBasis::AlignCenterHInBereich(bool AlignContent) { AlignInBereich(true, 1, AlignContent); }
void TFeldBasis::AlignRightInBereich(bool AlignContent) { AlignInBereich(true, 2, AlignContent); }
void TFeldBasis::AlignTopInBereich(bool AlignContent) { AlignInBereich(false, 0, AlignContent); }
void TFeldBasis::AlignCenterVInBereich(bool AlignContent) { AlignInBereich(false, 1, AlignContent); }
void TFeldBasis::AlignBottomInBereich(bool AlignContent) { AlignInBereich(false, 2, AlignContent); }
void TFeldBasis::AlignContentInBereich(bool, int) {}

void TFeldBasis::Draw(TMyGraphics& graphics) { DrawBase(graphics); }
void TFeldBasis::ClearFileFolders() {}
void TFeldBasis::SizeChanged() {}
void TFeldBasis::TextChanged() {}

// AutoBreite lets UpdateGeometry take the width from the area's content rectangle; anchored at its
// left edge with offset 0, the field covers it from side to side and follows later changes of the
// area.
void TFeldBasis::SpanBereichWidth()
{
    PosX = 0;
    RelHPos = faRand;
    AutoBreite = true;
    UpdateGeometry();
    SetModified();
    UpdateTreeNode();
}

void TFeldBasis::SpanBereichHeight()
{
    PosY = 0;
    RelVPos = faRand;
    AutoHoehe = true;
    UpdateGeometry();
    SetModified();
    UpdateTreeNode();
}

void TFeldBasis::FlagUsedStrukturen() {}
bool TFeldBasis::IsVariable() const { return false; }
bool TFeldBasis::HasOleObject() const { return false; }
void TFeldBasis::Assign(const TFeldBasis& other) { AssignBase(other); }
void TFeldBasis::WriteAppendix(QIODevice&) {}
void TFeldBasis::ReadAppendix(QIODevice&) {}

// --- geometry ----------------------------------------------------------------

float TFeldBasis::GetAbsX() const
{
    // Without an area there is no anchor to count from, and the stored value is the position
    // itself.
    if (!Bereich)
        return PosX;
    return AnchorToAbsX(RelHPos, Bereich->GetRect().topLeft(), Bereich->GetContentRect(), Width, PosX);
}

float TFeldBasis::GetAbsY() const
{
    if (!Bereich)
        return PosY;
    return AnchorToAbsY(RelVPos, Bereich->GetRect().topLeft(), Bereich->GetContentRect(), Height, PosY);
}

void TFeldBasis::SetAbsX(float x)
{
    if (x == GetAbsX())
        return;
    // The anchor kind stays; only the offset is worked out anew for the wanted position.
    PosX = Bereich ? AbsToAnchorX(RelHPos, Bereich->GetRect().topLeft(), Bereich->GetContentRect(), Width, x) : x;
    UpdateGeometry();
    UpdateTreeNode();
}

void TFeldBasis::SetAbsY(float y)
{
    if (y == GetAbsY())
        return;
    PosY = Bereich ? AbsToAnchorY(RelVPos, Bereich->GetRect().topLeft(), Bereich->GetContentRect(), Height, y) : y;
    UpdateGeometry();
    UpdateTreeNode();
}

// The offset is not converted: 50 from the left edge becomes 50 from the right edge at the next
// UpdateGeometry. A caller that wants the field to stay where it is must set a matching offset
// too.
void TFeldBasis::SetHorzAnchor(int kind)
{
    if (kind == RelHPos)
        return;
    RelHPos = kind;
    UpdateTreeNode();
}

void TFeldBasis::SetVertAnchor(int kind)
{
    if (kind == RelVPos)
        return;
    RelVPos = kind;
    UpdateTreeNode();
}

// Degrees run opposite to AngleRad, hence the minus sign. One full turn is added or taken off to
// bring the result into -180 to 180: an AngleRad of -3.5 is about 200.5 degrees and comes out as
// -159.5.
float TFeldBasis::GetAngle() const
{
    long double d = -RadToDeg(AngleRad);
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return float(d);
}

void TFeldBasis::SetAngle(float degrees)
{
    RotateStartAngle = degrees;
    SetAngleRad(-DegToRad(degrees));
}

void TFeldBasis::SetAngleRad(long double angle)
{
    // Cleared before the comparison, so that setting an angle drops the preserved unreadable one
    // even if the value held does not change.
    KeptAngle.reset();
    if (angle == AngleRad)
        return;
    AngleRad = angle;
    // Sine and cosine are kept because RotateCorners and RotatePoint use them; assigning AngleRad
    // alone would leave them stale.
    AngleCos = std::cos(angle);
    AngleSin = std::sin(angle);
    long double d = -RadToDeg(angle);
    if (d < -180)
        d += 360;
    AngleDeg = float(d);
    IsRotated = angle != 0;
    UpdateRotation();
    SizeChanged();
    TextChanged();
}

// Rebuilds everything derived from the stored offsets, sizes and angle. Without an area nothing is
// rebuilt and the previous rectangles remain.
void TFeldBasis::UpdateGeometry()
{
    if (!Bereich)
        return;
    Region.reset();
    const QRectF c = Bereich->GetContentRect();
    const QPointF o = Bereich->GetDrawRect().topLeft();
    // The sizes come first because the centre and opposite anchors depend on them. Automatic sizes
    // are written into Width and Height here.
    Height = EffectiveHeight();
    Width = EffectiveWidth();
    const float l = AnchorToAbsX(RelHPos, o, c, Width, PosX);
    const float t = AnchorToAbsY(RelVPos, o, c, Height, PosY);
    FeldRect = EditRect = QRectF(l, t, Width, Height);
    UpdatePivot();
    if (Drehbar) {
        SetCornersFromRect();
        if (IsRotated) {
            RotateCorners();
            // Only turned fields carry a region; the hit tests fall back to the rectangle when
            // there is none.
            Region = QPolygon({Corners[0], Corners[1], Corners[2], Corners[3]});
        }
    }
    Bounds = GetRotatedBounds();
}

void TFeldBasis::UpdateRotation()
{
    if (!IsRotated) {
        Region.reset();
    } else {
        // Rotation starts afresh from the upright rectangle. Turning the already turned corners
        // again would add up both the angle and the rounding.
        SetCornersFromRect();
        UpdatePivot();
        RotateCorners();
        Region = QPolygon({Corners[0], Corners[1], Corners[2], Corners[3]});
    }
    // The bounding box follows the turn at once, not only at the next
    // geometry update.
    Bounds = GetRotatedBounds();
}

void TFeldBasis::RotateCorners()
{
    RotateCornersBy(AngleCos, AngleSin);
}

// Turns the corners in place about the pivot and rounds them to whole units. With pivot (100, 50),
// cosine 0 and sine 1, the corner (0, 0) goes to (150, -50). As y grows downwards, a positive
// angle turns clockwise on the sheet.
void TFeldBasis::RotateCornersBy(long double c, long double s)
{
    for (QPoint& p : Corners) {
        const long double dx = p.x() - Pivot.x(), dy = p.y() - Pivot.y();
        p = QPoint(RoundUnit(double(Pivot.x() + c * dx - s * dy)), RoundUnit(double(Pivot.y() + s * dx + c * dy)));
    }
}

QPoint TFeldBasis::RotatePoint(QPointF point) const
{
    const long double dx = point.x() - Pivot.x(), dy = point.y() - Pivot.y();
    return QPoint(RoundUnit(double(Pivot.x() + AngleCos * dx - AngleSin * dy)),
                  RoundUnit(double(Pivot.y() + AngleSin * dx + AngleCos * dy)));
}

void TFeldBasis::UpdatePivot()
{
    Pivot = FeldRect.center();
}

// The order top-left, top-right, bottom-right, bottom-left is relied on by the handle tables of
// the bounds setters and by FinishEditEx.
void TFeldBasis::SetCornersFromRect()
{
    const int l = RoundUnit(FeldRect.left()), t = RoundUnit(FeldRect.top());
    const int r = RoundUnit(FeldRect.left() + FeldRect.width()), b = RoundUnit(FeldRect.top() + FeldRect.height());
    Corners = {QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b)};
}

// An unturned field returns its rectangle with fractions; a turned one gets the whole-unit box
// around its corners, so Corners must be up to date before the call.
QRectF TFeldBasis::GetRotatedBounds() const
{
    if (!IsRotated)
        return FeldRect;
    int minX = Corners[0].x(), maxX = minX, minY = Corners[0].y(), maxY = minY;
    for (const QPoint& p : Corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Corners of damaged records may lie far apart: subtract in double.
    return QRectF(minX, minY, double(maxX) - minX, double(maxY) - minY);
}

float TFeldBasis::EffectiveWidth() const
{
    return AutoBreite && Bereich ? float(Bereich->GetContentRect().width()) : Width;
}

float TFeldBasis::EffectiveHeight() const
{
    return AutoHoehe && Bereich ? float(Bereich->GetContentRect().height()) : Height;
}

// Where corners are equally far right, the one with the lower index wins. LowestCorner settles
// ties the same way.
int TFeldBasis::RightmostCorner() const
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (Corners[size_t(i)].x() > Corners[size_t(best)].x())
            best = i;
    return best;
}

int TFeldBasis::LowestCorner() const
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (Corners[size_t(i)].y() > Corners[size_t(best)].y())
            best = i;
    return best;
}

QPointF TFeldBasis::ToFieldCoords(QPointF point) const
{
    // AngleDeg has the opposite sign of AngleRad, so turning the point by it undoes the field's
    // own turn. The result is measured from the field's centre along its own axes.
    if (AngleDeg != 0) {
        const double a = DegToRad(AngleDeg);
        const double c = std::cos(a), s = std::sin(a);
        const double dx = point.x() - Pivot.x(), dy = point.y() - Pivot.y();
        point = QPointF(Pivot.x() + c * dx - s * dy, Pivot.y() + s * dx + c * dy);
    }
    return point - EditRect.center();
}

QRect TFeldBasis::GetBoundsRect() const
{
    const int l = RoundUnit(FeldRect.left()), t = RoundUnit(FeldRect.top());
    const int r = RoundUnit(FeldRect.right()), b = RoundUnit(FeldRect.bottom());
    // The corner form of QRect counts the second point as inside, hence the minus one: edges 100
    // and 300 give 100 to 299, a width of 200. An empty side still yields one unit. The turn is
    // not taken into account.
    return QRect(QPoint(l, t), QPoint(r > l ? r - 1 : l, b > t ? b - 1 : t));
}

QRectF TFeldBasis::GetContentRect() const
{
    return AdjustContentRect(EditRect);
}

int TFeldBasis::GetBereichImageIndex() const
{
    return Bereich ? Bereich->GetImageIndex() : -1;
}

// --- hit tests -------------------------------------------------------------

bool TFeldBasis::ContainsPoint(QPointF point) const
{
    if (IsRotated && Region)
        return QPolygonF(*Region).containsPoint(point, Qt::WindingFill);
    // Normalised because a drag may have left a negative width or height for the moment.
    return FeldRect.normalized().contains(point);
}

bool TFeldBasis::HitTest(float x, float y, const TFeldBereich* bereich) const
{
    // A given area limits the hit to fields whose own area it contains; a null area searches
    // without that limit.
    if (bereich && !bereich->Contains(Bereich))
        return false;
    return ContainsPoint(QPointF(x, y));
}

bool TFeldBasis::IntersectsRect(const QRectF& rect) const
{
    if (IsRotated && Region) {
        const QRect r = rect.toRect();
        return QPolygonF(*Region).intersects(QPolygonF(QRectF(r)));
    }
    return rect.normalized().intersects(FeldRect.normalized());
}

int TFeldBasis::GetHandleAt(int x, int y) const
{
    // A fixed field answers 11 for any point, even outside it, so callers must have established
    // the hit beforehand.
    if (Fixiert)
        return 11;
    // For an unturned field the inside takes precedence over a handle, so its handles react only
    // where they lie outside the rectangle.
    if (AngleRad == 0 && FeldRect.contains(QPointF(x, y)))
        return 5;
    const int h = HandleAtPoint(HandleRects, x, y);
    if (h == 0)
        return Region && QPolygonF(*Region).containsPoint(QPointF(x, y), Qt::WindingFill) ? 5 : 0;
    // In rotate mode only the odd handles act and give 10; the even ones are dead.
    if (RotateMode)
        return (h % 2 == 1) ? 10 : 0;
    // Translates the handle number into a cell of a 3 x 3 grid numbered row by row, with 5 as the
    // middle: handles 1 to 8 run round its rim, so handle 4 becomes 6 and handle 5 becomes 9.
    static constexpr int codes[9] = {0, 1, 2, 3, 6, 9, 8, 7, 4};
    return codes[h];
}

// --- drawing -----------------------------------------------------------------

TGPGraphicsState TFeldBasis::BeginDraw(TMyGraphics& graphics)
{
    // Brings the layout up to date first, as the area may have changed since the last call.
    UpdateGeometry();
    // The state is handed to the caller, who must restore it after drawing; otherwise the shifted
    // origin carries over to whatever is drawn next.
    const TGPGraphicsState state = graphics.Save();
    const QPointF c = FeldRect.center();
    graphics.TranslateTransform(float(c.x()), float(c.y()));
    // The origin now lies at the field's centre, so a rotation applied later turns about it. A
    // field of 200 x 100 is drawn from (-100, -50).
    DrawRect = FeldRect.translated(-c);
    return state;
}

void TFeldBasis::DrawBase(TMyGraphics& graphics)
{
    // Handles of the previous drawing are forgotten here, so handle rectangles have to be set
    // after this call, not before.
    HandleRects.fill(NoHandleRect);
    if (FeldDraftMode)
        graphics.FillRectangle(FeldDrawObjects().DraftBrush, float(DrawRect.x()), float(DrawRect.y()),
                               float(DrawRect.width()), float(DrawRect.height()));
    else
        DrawShadow(graphics);
}

TFeldDrawObjects::TFeldDrawObjects()
    : DraftFont(std::make_unique<TGPFont>(TGPFontFamily(QStringLiteral("Arial")), 12.0f, FontStyleRegular,
                                          TGPUnit::Millimeter)),
      TextFramePen(0xFF800000, 3), RotateArrowPen(0xFFFFFFFF, 3)
{
    DraftFormat.SetAlignment(TGPStringAlignment::Center);
    DraftFormat.SetLineAlignment(TGPStringAlignment::Center);
    TextFramePen.SetDashStyle(TGPDashStyle::DashDotDot);
    RotateArrowPen.SetStartCap(TGPLineCap::ArrowAnchor);
    RotateArrowPen.SetEndCap(TGPLineCap::ArrowAnchor);
}

// Defined here, where TGPFont is a complete type, as deleting it through the unique_ptr requires.
TFeldDrawObjects::~TFeldDrawObjects() = default;

const TFeldDrawObjects& FeldDrawObjects()
{
    // Created on first use and shared by the fields from then on, which saves building font and
    // pens for every drawing.
    static const TFeldDrawObjects objects;
    return objects;
}

void DrawDraftName(TMyGraphics& graphics, const QRectF& rect, const QString& name)
{
    const TFeldDrawObjects& d = FeldDrawObjects();
    graphics.DrawString(name, *d.DraftFont,
                        TGPRectF(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())),
                        &d.DraftFormat, d.DraftTextBrush);
}

void TFeldBasis::DrawRectShadow(TMyGraphics& graphics, const QRectF& rect)
{
    if (Schatten.Kind == fsNone)
        return;
    TGPGraphicsPath outline;
    outline.AddRectangle(TGPRectF(rect));
    Schatten.DrawShadow(graphics, outline, AngleDeg);
}

// --- record --------------------------------------------------------------------

void TFeldBasis::ReadBase(TReader& reader)
{
    // The two record layouts differ in field order and number types, so the version decides before
    // the first value is read.
    if (LoadedContentVersion >= 13)
        ReadBaseNew(reader);
    else
        ReadBaseOld(reader);
    // Runs after the whole base record is in, because the layout depends on area, anchors, sizes
    // and angle together.
    UpdateGeometry();
    if (FeldHooks.ProgressPosition)
        FeldHooks.ProgressPosition(reader.Position());
}

void TFeldBasis::ReadBaseNew(TReader& reader)
{
    IsNew = false;
    EditPending = false;
    const int k = reader.ReadInteger();
    // A kind of -1 stands alone for a field without an area; no index follows it, and reading one
    // would shift the rest of the record.
    if (k == -1) {
        Bereich = nullptr;
    } else {
        const int i = reader.ReadInteger();
        // Areas are looked up in FeldLayout, which must therefore be set before fields are read;
        // otherwise the field ends up without an area.
        Bereich = FeldLayout ? FeldLayout->GetBereich(k, i) : nullptr;
    }
    // A place or size no dialog makes (far off every sheet, or no number)
    // is brought into range before anything is laid out from it.
    PosX = float(FieldRanges::Place.Bound(reader.ReadFloat()));
    PosY = float(FieldRanges::Place.Bound(reader.ReadFloat()));
    Width = float(FieldRanges::Size.Bound(reader.ReadFloat()));
    Height = float(FieldRanges::Size.Bound(reader.ReadFloat()));
    AutoBreite = reader.ReadBoolean();
    AutoHoehe = reader.ReadBoolean();
    RelHPos = reader.ReadInteger();
    RelVPos = reader.ReadInteger();
    ReadAngle(reader);
    MitDrehen = reader.ReadBoolean();
    // Shadow and fixed flag came with later versions. For older records nothing is read and the
    // values already held remain.
    if (LoadedContentVersion > 16)
        Schatten.ReadFrom(reader);
    if (LoadedContentVersion > 17)
        Fixiert = reader.ReadBoolean();
    // Set explicitly because SetAngleRad returns early when the angle is unchanged and would leave
    // both values as they were.
    AngleDeg = RotateStartAngle = GetAngle();
}

void TFeldBasis::ReadBaseOld(TReader& reader)
{
    IsNew = false;
    EditPending = false;
    int a = reader.ReadInteger();
    // Formats before 3 number the areas one lower, so a stored 0 means 1 and a stored -1 means 0.
    // Only what is still negative afterwards falls back to the first area of kind 0.
    if (LoadedFormatVersion < 3)
        ++a;
    if (!FeldLayout)
        Bereich = nullptr;
    else if (a < 0)
        Bereich = FeldLayout->GetBereich(0, 0);
    else
        Bereich = FeldLayout->GetCurrentBereich(a);
    PosX = float(FieldRanges::Place.Bound(reader.ReadInteger()));
    PosY = float(FieldRanges::Place.Bound(reader.ReadInteger()));
    Width = float(FieldRanges::Size.Bound(reader.ReadInteger()));
    Height = float(FieldRanges::Size.Bound(reader.ReadInteger()));
    AutoBreite = reader.ReadBoolean();
    AutoHoehe = reader.ReadBoolean();
    RelHPos = reader.ReadInteger();
    RelVPos = reader.ReadInteger();
    // Version 7 and older store no angle, and version 8 has an angle but no MitDrehen flag.
    if (LoadedContentVersion > 7)
        ReadAngle(reader);
    if (LoadedContentVersion > 8)
        MitDrehen = reader.ReadBoolean();
    AngleDeg = RotateStartAngle = GetAngle();
}

void TFeldBasis::ReadAngle(TReader& reader)
{
    const long double angle = reader.ReadExtended();
    // A turn that is no finite number of degrees turns nothing (the
    // dialog's default); its bytes are kept to be written back until the
    // field is turned.
    if (!std::isfinite(double(angle)) || !std::isfinite(float(RadToDeg(angle)))) {
        SetAngleRad(-DegToRad(TurnRanges::Angle.Default));
        // Must follow SetAngleRad, which clears KeptAngle.
        KeptAngle = angle;
        return;
    }
    SetAngleRad(angle);
    // SetAngleRad skips a value equal to the one held (-0 for 0); the
    // stored value keeps the bytes read, so that writing gives them back.
    AngleRad = angle;
}

// Writes the newest layout, in the order in which ReadBaseNew reads it; the two must change
// together.
void TFeldBasis::WriteBase(TWriter& writer) const
{
    if (Bereich) {
        writer.WriteInteger(Bereich->GetSheetKind());
        writer.WriteInteger(Bereich->GetIndex());
    } else {
        writer.WriteInteger(-1);
    }
    writer.WriteFloat(PosX);
    writer.WriteFloat(PosY);
    writer.WriteFloat(Width);
    writer.WriteFloat(Height);
    writer.WriteBoolean(AutoBreite);
    writer.WriteBoolean(AutoHoehe);
    writer.WriteInteger(RelHPos);
    writer.WriteInteger(RelVPos);
    // An angle that could not be used goes back out as it was read, although the field is shown
    // with the default turn.
    writer.WriteExtended(KeptAngle ? *KeptAngle : AngleRad);
    writer.WriteBoolean(MitDrehen);
    Schatten.WriteTo(writer);
    writer.WriteBoolean(Fixiert);
    if (FeldHooks.ProgressStep)
        FeldHooks.ProgressStep();
}

void TFeldBasis::AssignBase(const TFeldBasis& other)
{
    IsNew = other.IsNew;
    // Both fields then refer to the same area; the area itself is not copied.
    Bereich = other.Bereich;
    PosX = other.PosX;
    PosY = other.PosY;
    Width = other.Width;
    Height = other.Height;
    KeepSquare = other.KeepSquare;
    Fixiert = other.Fixiert;
    AutoBreite = other.AutoBreite;
    AutoHoehe = other.AutoHoehe;
    RelHPos = other.RelHPos;
    RelVPos = other.RelVPos;
    EditRect = other.EditRect;
    FeldRect = other.FeldRect;
    View = other.View;
    MitDrehen = other.MitDrehen;
    Drehbar = other.Drehbar;
    // Goes through SetAngle so that sine, cosine, corners and region follow, and comes after
    // FeldRect because the corners are built from it. A preserved unreadable angle is not carried
    // over.
    SetAngle(other.GetAngle());
    Schatten = other.Schatten;
}

// --- inspector and selection ---------------------------------------------------

QString TFeldBasis::GetTreeNodeText() const
{
    // A text supplied by the derived field takes precedence. Otherwise the position is shown in
    // millimetres: an x of 1234 tenths appears as 123.4.
    QString text = GetInspectorText();
    if (!text.isEmpty())
        return text;
    return (Typ == ftForm ? GetTypName() : QStringLiteral("Position"))
        + Format(": %.1f / %.1f", GetAbsX() / 10.0, GetAbsY() / 10.0);
}

void TFeldBasis::UpdateTreeNode()
{
    // Does nothing for a field without a node, so the setters can call it freely.
    if (TreeNode && FeldInspector)
        FeldInspector->UpdateFeld(this);
}

void TFeldBasis::SetSelected(bool selected)
{
    Selected = selected;
    // Selecting a field, even one already selected, returns its handles from rotating to resizing.
    if (selected)
        RotateMode = false;
}

bool TFeldBasis::CanRotate() const
{
    // Turning is offered only while exactly one field is selected. Without the hook the count is
    // unknown and the answer is no.
    return Drehbar && FeldHooks.SelectionCount && FeldHooks.SelectionCount() == 1;
}
