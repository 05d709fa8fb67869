/*
 * Holds a shape as a list of outlines in normalised coordinates, together with the percentages
 * that adjust it and a text rectangle in fractions of the field. SetShapeType fills the list, and
 * the path, preview and contour functions then run over the outlines and map them to the wanted
 * size. The first outline supplies the standard text rectangle and the text warp, while adjust
 * changes go to the active outline. Editing on the page needs an order: the frame is set or drawn
 * first, HitTestTextRectEdge picks the edge, and DragTextRectEdge then moves it. WriteTo and
 * ReadFrom must agree field by field.
 */
#include "shapes/TGPExtPolygons.h"

#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPPen.h"
#include "shapes/ShapeDispatch.h"

#include <algorithm>
#include <cmath>

namespace {

// Smallest width and height of a text rectangle dragged on the page.
constexpr float MinTextRectSize = 0.1f;
// Hit tolerance of the text-rectangle edges, in page units.
constexpr float EdgeTolerance = 3.0f;

} // namespace

TGPExtPolygons::TGPExtPolygons() = default;

TGPExtPolygons::~TGPExtPolygons() = default;

std::unique_ptr<TGPExtPolygons> TGPExtPolygons::CreateWithType(int ShapeType)
{
    auto S = std::make_unique<TGPExtPolygons>();
    S->SetShapeType(ShapeType);
    // SetShapeType leaves the text rectangle alone, so it is fetched here once the outlines exist.
    S->TextRect = S->GetStandardTextRect();
    return S;
}

TGPExtPolygon* TGPExtPolygons::AddOutline(std::unique_ptr<TGPExtPolygon> Outline)
{
    // The raw pointer is taken before the move, since Outline is null afterwards. The list owns
    // the object, so the returned pointer is valid only until Clear.
    TGPExtPolygon* O = Outline.get();
    Outlines.Add(std::move(Outline));
    return O;
}

float TGPExtPolygons::AdjustFraction(int Index) const
{
    // Percent becomes a fraction, 20 giving 0.2. While FSameValues is set, all four indexes yield
    // the common value.
    return (FSameValues ? FCommonAdjust : FAdjust[Index]) / 100;
}

// The count is looked at before anything is added: type 7 on an empty object stores 7, and a
// following type 9 adds its outlines and stores 0. Clear keeps the stored number, but after it the
// next call stores its type again.
void TGPExtPolygons::SetShapeType(int ShapeType)
{
    // The stored number is 16 bits wide; the builders see the full value.
    if (Outlines.Count() > 0)
        FShapeType = 0;
    else
        FShapeType = quint16(ShapeType);
    // The builder works on this object and has to set the active outline itself, because the
    // function returns straight after it.
    if (IsCompoundShapeType(ShapeType)) {
        if (const TCompoundBuilder* B = FindCompoundBuilder(ShapeType)) {
            B->Build(*this, B->Data);
            // The builder leaves its last outline active.
            return;
        }
    }
    // CreateByType is given fractions, whereas the adjust setters below hand percentages to an
    // existing outline.
    FActiveOutline = AddOutline(TGPExtPolygon::CreateByType(this, ShapeType, AdjustFraction(0), AdjustFraction(1),
                                                            AdjustFraction(2), AdjustFraction(3)));
    // A compound number without its builder still gets the outline of a
    // compound type: no text edges, no warp and the zero text rectangle.
    if (IsCompoundShapeType(ShapeType)) {
        FActiveOutline->TextRect = TGPRectF();
        FActiveOutline->WarpKind = wkNone;
        FActiveOutline->SetTopEdgeParts({});
        FActiveOutline->SetRightEdgeParts({});
        FActiveOutline->SetBottomEdgeParts({});
        FActiveOutline->SetLeftEdgeParts({});
    }
}

void TGPExtPolygons::Clear()
{
    Outlines.Clear();
    // The active outline lived in the list just emptied, and the adjust setters test this pointer
    // before using it.
    FActiveOutline = nullptr;
}

QString TGPExtPolygons::GetShapeTypeName(int)
{
    return QString();
}

int TGPExtPolygons::GetAdjustLayout(int ShapeType)
{
    // Type 0, which a combined shape carries, falls to the default, so such a shape offers no
    // adjust values.
    switch (ShapeType) {
    case 6:
    case 9:
        return 2;
    case 7:
    case 10:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 8:
    case 11:
        return 6;
    case 2:
    case 5:
        return 7;
    default:
        return 0;
    }
}

int TGPExtPolygons::GetAdjustLayout() const
{
    return GetAdjustLayout(FShapeType);
}

bool TGPExtPolygons::CanWarpText() const
{
    if (IsCompoundShapeType(FShapeType) || Outlines.Count() == 0)
        return false;
    // Only the first outline is asked, because WarpTextPath also warps with that one alone.
    return Outlines.Items(0)->WarpKind != wkNone;
}

// ---------------------------------------------------------------- adjust values

void TGPExtPolygons::SetCommonAdjustValue(float Percent)
{
    // An unchanged value ends here and spares the outline a needless update.
    if (Percent == FCommonAdjust)
        return;
    // The value is kept even while the four single values are in force. SetSameValues(true) or a
    // later build then picks it up.
    FCommonAdjust = Percent;
    if (FSameValues && FActiveOutline)
        FActiveOutline->SetAllAdjust(Percent);
    FollowStandardTextRect();
}

void TGPExtPolygons::SetAdjustValue1(float Percent)
{
    if (Percent == FAdjust[0])
        return;
    // With FSameValues set the number is only stored, and the outline keeps showing the common
    // value until SetSameValues(false) passes all four on.
    FAdjust[0] = Percent;
    if (!FSameValues && FActiveOutline)
        FActiveOutline->SetAdjust1(Percent);
    FollowStandardTextRect();
}

void TGPExtPolygons::SetAdjustValue2(float Percent)
{
    if (Percent == FAdjust[1])
        return;
    FAdjust[1] = Percent;
    if (!FSameValues && FActiveOutline)
        FActiveOutline->SetAdjust2(Percent);
    FollowStandardTextRect();
}

void TGPExtPolygons::SetAdjustValue3(float Percent)
{
    if (Percent == FAdjust[2])
        return;
    FAdjust[2] = Percent;
    if (!FSameValues && FActiveOutline)
        FActiveOutline->SetAdjust3(Percent);
    FollowStandardTextRect();
}

void TGPExtPolygons::SetAdjustValue4(float Percent)
{
    if (Percent == FAdjust[3])
        return;
    FAdjust[3] = Percent;
    if (!FSameValues && FActiveOutline)
        FActiveOutline->SetAdjust4(Percent);
    FollowStandardTextRect();
}

void TGPExtPolygons::SetSameValues(bool Flag)
{
    if (Flag == FSameValues)
        return;
    FSameValues = Flag;
    // Without an active outline the flag alone changes. AdjustFraction consults it when the next
    // outline is built.
    if (!FActiveOutline)
        return;
    // The whole set is passed on, as single values may have been changed while the other mode was
    // in force and never reached the outline.
    if (Flag)
        FActiveOutline->SetAllAdjust(FCommonAdjust);
    else
        FActiveOutline->SetAdjustValues(FAdjust[0], FAdjust[1], FAdjust[2], FAdjust[3]);
    FollowStandardTextRect();
}

void TGPExtPolygons::FollowStandardTextRect()
{
    // A rebuilt outline may have moved its text edges: the standard text
    // rectangle goes with them, one set by hand stays.
    if (FDefaultTextRect)
        TextRect = GetStandardTextRect();
}

// ---------------------------------------------------------------- text rectangle

TGPRectF TGPExtPolygons::GetStandardTextRect() const
{
    // Without outlines there is no standard rectangle; the zero rectangle
    // stands in, as for a compound type without one.
    return Outlines.Count() > 0 ? Outlines.Items(0)->TextRect : TGPRectF();
}

// Setting the flag again makes the rectangle follow later adjust changes, which the centre, snap
// and drag functions had switched off.
void TGPExtPolygons::ResetTextRect()
{
    TextRect = GetStandardTextRect();
    FDefaultTextRect = true;
}

void TGPExtPolygons::SetTextRectToField()
{
    // In fractions, 0, 0, 1, 1 covers the whole field whatever its size.
    TextRect = TGPRectF(0, 0, 1, 1);
    FDefaultTextRect = false;
}

void TGPExtPolygons::CenterTextRect()
{
    CenterTextRectH();
    CenterTextRectV();
}

// Only the position moves, the width stays. With a standard rectangle from 0.2 and 0.6 wide and a
// text width of 0.4, X becomes 0.2 + 0.3 - 0.2 = 0.3.
void TGPExtPolygons::CenterTextRectH()
{
    const TGPRectF S = GetStandardTextRect();
    TextRect.X = S.X + S.Width / 2 - TextRect.Width / 2;
    FDefaultTextRect = false;
}

void TGPExtPolygons::CenterTextRectV()
{
    const TGPRectF S = GetStandardTextRect();
    TextRect.Y = S.Y + S.Height / 2 - TextRect.Height / 2;
    FDefaultTextRect = false;
}

void TGPExtPolygons::SnapTextRectLeft()
{
    const TGPRectF S = GetStandardTextRect();
    // The right edge is worked out before X changes, so that it stays in place and the width takes
    // up the difference. From X 0.3 and width 0.4 the edge is 0.7; snapping to 0.1 gives width
    // 0.6.
    const float Right = TextRect.X + TextRect.Width;
    TextRect.X = S.X;
    TextRect.Width = Right - S.X;
    FDefaultTextRect = false;
}

void TGPExtPolygons::SnapTextRectTop()
{
    const TGPRectF S = GetStandardTextRect();
    // As for the left side, the bottom edge is saved first and stays where it was.
    const float Bottom = TextRect.Y + TextRect.Height;
    TextRect.Y = S.Y;
    TextRect.Height = Bottom - S.Y;
    FDefaultTextRect = false;
}

void TGPExtPolygons::SnapTextRectRight()
{
    const TGPRectF S = GetStandardTextRect();
    // Here the left edge stays, so only the width changes: a standard right edge of 0.9 and X 0.3
    // give 0.6.
    TextRect.Width = S.X + S.Width - TextRect.X;
    FDefaultTextRect = false;
}

void TGPExtPolygons::SnapTextRectBottom()
{
    const TGPRectF S = GetStandardTextRect();
    TextRect.Height = S.Y + S.Height - TextRect.Y;
    FDefaultTextRect = false;
}

TGPRectF TGPExtPolygons::GetTextRectInField(const TGPRectF& F) const
{
    // Fractions are scaled by the field size and positions also shifted by its origin. In a field
    // at X 100 and 200 wide, X 0.25 and width 0.5 become 150 and 100.
    return TGPRectF(F.X + TextRect.X * F.Width, F.Y + TextRect.Y * F.Height, TextRect.Width * F.Width,
                    TextRect.Height * F.Height);
}

namespace {

// The edge tests of the text rectangle's frame, with the tolerance of
// EdgeTolerance units: left (1) or right (3) where the point lies within the
// frame's height, top (2) or bottom (4) where it lies within its width;
// 0 for none.
int SideEdgeAt(const TGPRectF& R, float X, float Y)
{
    // The tolerance does not extend the height: a point just above the frame is no hit, even
    // directly in line with a side.
    if (Y < R.Y || Y > R.GetBottom())
        return 0;
    // The left edge is tested first, so in a frame only 4 units wide a point in the middle, within
    // reach of both sides, counts as left.
    if (std::fabs(X - R.X) <= EdgeTolerance)
        return 1;
    return std::fabs(X - R.GetRight()) <= EdgeTolerance ? 3 : 0;
}

int TopBottomEdgeAt(const TGPRectF& R, float X, float Y)
{
    if (X < R.X || X > R.GetRight())
        return 0;
    // In a very flat frame the top edge wins in the same way.
    if (std::fabs(Y - R.Y) <= EdgeTolerance)
        return 2;
    return std::fabs(Y - R.GetBottom()) <= EdgeTolerance ? 4 : 0;
}

} // namespace

bool TGPExtPolygons::HitTestTextRectEdge(float X, float Y)
{
    // Where both tests find an edge (a corner), the top or bottom one wins.
    const int TopBottom = TopBottomEdgeAt(FFrameRect, X, Y);
    // Each call replaces the remembered edge. A miss stores 0, and DragTextRectEdge then does
    // nothing.
    FDragEdge = TopBottom != 0 ? TopBottom : SideEdgeAt(FFrameRect, X, Y);
    return FDragEdge != 0;
}

// Leaves the remembered edge alone, so it can be asked during a drag as well. The sides are tested
// first here, so a corner gives crHSplit.
int TGPExtPolygons::GetTextRectCursor(float X, float Y) const
{
    if (SideEdgeAt(FFrameRect, X, Y) != 0)
        return crHSplit;
    return TopBottomEdgeAt(FFrameRect, X, Y) != 0 ? crVSplit : 0;
}

// Moves the edge chosen by the last hit test to the point and keeps the opposite edge in place.
// FFrameRect is not updated here, so the frame must be set or drawn again before the next hit
// test.
void TGPExtPolygons::DragTextRectEdge(const TGPRectF& FieldRect, float X, float Y)
{
    // A field without width or height would lead to a division by zero below.
    if (FDragEdge == 0 || FieldRect.Width == 0 || FieldRect.Height == 0)
        return;
    // This reverses GetTextRectInField: in a field at X 100 and 200 wide, page position 150
    // becomes 0.25.
    const float Fx = (X - FieldRect.X) / FieldRect.Width;
    const float Fy = (Y - FieldRect.Y) / FieldRect.Height;
    TGPRectF& R = TextRect;
    switch (FDragEdge) {
    case 1: {
        const float Right = R.X + R.Width;
        // The minimum width is applied last and so outranks the limit at 0. With the right edge at
        // 0.7, a point at 0.65 gives a left edge of 0.6, and one at -0.2 gives 0.
        const float Left = std::min(std::max(Fx, 0.0f), Right - MinTextRectSize);
        R.X = Left;
        R.Width = Right - Left;
        break;
    }
    case 2: {
        const float Bottom = R.Y + R.Height;
        const float Top = std::min(std::max(Fy, 0.0f), Bottom - MinTextRectSize);
        R.Y = Top;
        R.Height = Bottom - Top;
        break;
    }
    case 3:
        // With X at 0.3, a point at 1.2 gives width 0.7 up to the field's edge, one at 0.35 gives
        // the minimum 0.1, and one at 0.8 gives 0.5.
        if (Fx > 1)
            R.Width = 1 - R.X;
        else if (Fx < R.X + MinTextRectSize)
            R.Width = MinTextRectSize;
        else
            R.Width = Fx - R.X;
        break;
    case 4:
        if (Fy > 1)
            R.Height = 1 - R.Y;
        else if (Fy < R.Y + MinTextRectSize)
            R.Height = MinTextRectSize;
        else
            R.Height = Fy - R.Y;
        break;
    default:
        return;
    }
    // From now on adjust changes no longer overwrite the rectangle.
    FDefaultTextRect = false;
}

// ---------------------------------------------------------------- paths

void TGPExtPolygons::BuildOutlinePath(TGPGraphicsPath& Path, const TGPRectF& Rect) const
{
    Path.Reset();
    for (const TGPExtPolygon* O : Outlines)
        O->BuildPathInRect(Path, Rect);
}

bool TGPExtPolygons::WarpTextPath(const TGPRectF& Rect, const TGPGraphicsPath& TextPath, TGPGraphicsPath& Dest) const
{
    if (IsCompoundShapeType(FShapeType))
        return false;
    // The text is handed over unwarped here although the result is false, unlike the compound
    // case, where Dest is left as it was.
    if (Outlines.Count() == 0) {
        Dest = TextPath;
        return false;
    }
    // The text is laid out in this object's text rectangle.
    return Outlines.Items(0)->WarpTextPath(Rect, TextPath, Dest, &TextRect);
}

std::unique_ptr<TGPGraphicsPath> TGPExtPolygons::BuildPathScaled(int Width, int Height) const
{
    auto Path = std::make_unique<TGPGraphicsPath>(TGPFillMode::Alternate);
    for (const TGPExtPolygon* O : Outlines) {
        std::unique_ptr<TGPGraphicsPath> P = O->BuildPathScaled(Width, Height);
        // The false keeps the added outline from being joined to the previous one by a line.
        Path->AddPath(*P, false);
    }
    return Path;
}

// ---------------------------------------------------------------- copy and records

void TGPExtPolygons::Assign(const TGPExtPolygons& Source)
{
    // Without this test Clear would free the very outlines that are to be copied.
    if (&Source == this)
        return;
    FShapeType = Source.FShapeType;
    FCommonAdjust = Source.FCommonAdjust;
    std::copy(std::begin(Source.FAdjust), std::end(Source.FAdjust), std::begin(FAdjust));
    FSameValues = Source.FSameValues;
    TextRect = Source.TextRect;
    FDefaultTextRect = Source.FDefaultTextRect;
    Clear();
    for (const TGPExtPolygon* O : Source.Outlines)
        AddOutline(TGPExtPolygon::CreateCopy(this, *O));
    // Source's active pointer refers to an outline of Source, so the first copy becomes active
    // here, whichever one was active there.
    FActiveOutline = Outlines.Count() > 0 ? Outlines.Items(0) : nullptr;
}

// The outlines come from the record itself and are not rebuilt from the type number, so a combined
// shape with type 0 comes back complete.
void TGPExtPolygons::ReadFrom(TReader& Reader)
{
    // Everything is read first and taken over only when the whole record was
    // read, so a damaged record leaves the object as it was.
    const quint16 Type = quint16(Reader.ReadInteger());
    const float Common = float(Reader.ReadFloat());
    float Adjust[4];
    for (float& A : Adjust)
        A = float(Reader.ReadFloat());
    // Adjust values become coordinates of the outline on the next rebuild:
    // an infinite or undefined value (or one beyond the float range) would
    // leave nothing to draw.
    for (float A : {Common, Adjust[0], Adjust[1], Adjust[2], Adjust[3]})
        if (!std::isfinite(A))
            throw EShapeReadError(QStringLiteral("Ungültiger Anpassungswert in einer Form!"));
    const bool Same = Reader.ReadBoolean();
    const float X = float(Reader.ReadFloat());
    const float Y = float(Reader.ReadFloat());
    const float W = float(Reader.ReadFloat());
    const float H = float(Reader.ReadFloat());
    const bool DefaultRect = Reader.ReadBoolean();
    const qint32 N = Reader.ReadInteger();
    if (N < 0 || N > MaxStoredShapeOutlines)
        throw EShapeReadError(QStringLiteral("Ungültige Anzahl %1 von Konturen!").arg(N));
    // The new outlines are held here until all are read. If one throws, the vector frees those
    // already made.
    std::vector<std::unique_ptr<TGPExtPolygon>> Read;
    // The same variable is passed to each outline in turn, not a fresh limit per outline.
    int PartsLeft = MaxStoredShapeParts;
    for (qint32 i = 0; i < N; ++i)
        Read.push_back(TGPExtPolygon::CreateFromReader(this, Reader, PartsLeft));

    // Nothing is read from the stream beyond this point, so the old state can now be replaced.
    FShapeType = Type;
    FCommonAdjust = Common;
    std::copy(std::begin(Adjust), std::end(Adjust), std::begin(FAdjust));
    FSameValues = Same;
    TextRect = TGPRectF(X, Y, W, H);
    FDefaultTextRect = DefaultRect;
    Clear();
    for (auto& O : Read)
        AddOutline(std::move(O));
    FActiveOutline = Outlines.Count() > 0 ? Outlines.Items(0) : nullptr;
}

void TGPExtPolygons::WriteTo(TWriter& Writer) const
{
    // The order and kind of these values are the record format. ReadFrom relies on them, and on
    // the count standing before the outlines.
    Writer.WriteInteger(FShapeType);
    Writer.WriteFloat(FCommonAdjust);
    for (float A : FAdjust)
        Writer.WriteFloat(A);
    Writer.WriteBoolean(FSameValues);
    Writer.WriteFloat(TextRect.X);
    Writer.WriteFloat(TextRect.Y);
    Writer.WriteFloat(TextRect.Width);
    Writer.WriteFloat(TextRect.Height);
    Writer.WriteBoolean(FDefaultTextRect);
    Writer.WriteInteger(Outlines.Count());
    for (const TGPExtPolygon* O : Outlines)
        O->WriteTo(Writer);
}

QImage TGPExtPolygons::CreatePreviewBitmap(int Width, int Height, ARGB Colour) const
{
    // A QImage without width or height is null and cannot be painted on, hence at least one pixel
    // each way.
    QImage Image(std::max(Width, 1), std::max(Height, 1), QImage::Format_RGB32);
    const std::unique_ptr<TGPGraphicsPath> Path = BuildPathScaled(Width, Height);
    TGPGraphics G(&Image);
    G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    // A new QImage has undefined pixels, so the background must be painted before the shape.
    G.Clear(aclWhite);
    G.FillPath(TGPSolidBrush(Colour), *Path);
    return Image;
}

void TGPExtPolygons::DrawTextRectFrame(TGPGraphics& Graphics, const TGPRectF& FieldRect)
{
    // The frame is stored first because the drawing below uses it; what is drawn is thus exactly
    // what the hit tests examine.
    SetTextRectFrame(FieldRect);
    Graphics.DrawRectangle(TGPPen(0xFFFF0000u, 1.0f), FFrameRect);
}

// ---------------------------------------------------------------- widened contours

void TGPExtPolygons::GetFirstWidenedContour(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, float Width,
                                            const TGPRectF& Rect) const
{
    // An ordinary type uses Path and ignores Rect, while a compound type ignores Path and maps its
    // outlines into Rect.
    if (!IsCompoundShapeType(FShapeType)) {
        GetWidenedContour(Path, Dest, true, Width);
        return;
    }
    // Emptied once before the loop, as the outlines add their contours one after another.
    Dest.Reset();
    for (const TGPExtPolygon* O : Outlines)
        O->AddWidenedContour(Dest, Rect, Width, false);
}

void TGPExtPolygons::GetSecondWidenedContour(const TGPGraphicsPath& Path, TGPGraphicsPath& Dest, float Width,
                                             const TGPRectF& Rect) const
{
    // The flags run opposite ways: false asks GetWidenedContour for the second contour, while
    // AddWidenedContour takes true for it.
    if (!IsCompoundShapeType(FShapeType))
        GetWidenedContour(Path, Dest, false, Width);
    else {
        Dest.Reset();
        for (const TGPExtPolygon* O : Outlines)
            O->AddWidenedContour(Dest, Rect, Width, true);
    }
    // The fill mode is set before Outline so that the path is already a winding one when it is
    // converted.
    Dest.SetFillMode(TGPFillMode::Winding);
    Dest.Outline(nullptr, 0.25f);
}
