#include "document/TFeldShape.h"

#include "document/FieldPainting.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "shapes/TGPExtPolygons.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// The path as straight pieces for clipping: the clip combination of the
// drawing surface loses curved outlines with repeated points (the shapes'
// one-control sides) in a turned world.
TGPGraphicsPath Flat(const TGPGraphicsPath& path)
{
    TGPGraphicsPath flat(path);
    flat.Flatten();
    return flat;
}

} // namespace

TFeldShape::TFeldShape(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldTextBasis(bereich, view, x, y), OuterShape(TGPExtPolygons::CreateWithType(22)),
      InnerShape(TGPExtPolygons::CreateWithType(19)),
      InnerLine(std::make_unique<TLineInfo>(0, 0xFF808000u, 0xFFBFBF00u, 1.0f)),
      InnerFill(TFillInfo::CreateBlend(27, 0xFF6495EDu, 0xFF8A2BE2u, true, 1)),
      OutlinePath(std::make_unique<TGPGraphicsPath>()), FillPath(std::make_unique<TGPGraphicsPath>()),
      TextClipPath(std::make_unique<TGPGraphicsPath>())
{
    Typ = ftShape;
    Drehbar = true;
    LinieAn = true;
    Linie = std::make_unique<TLineInfo>(0, 0xFFFF7F50u, 0xFFBC8F8Fu, 3.0f);
    Fuellung = TFillInfo::CreateBlend(4, 0xFFEE82EEu, 0xFFD8BFD8u, true, 1);
    // Knocked-out letters show the shape's fill and line, not a rectangle.
    SchriftInfo->BackgroundPainter = [this](TMyGraphics& g, const TGPRectF& rect, float angle) {
        DrawFillAndLine(g, rect, angle);
    };
}

TFeldShape::~TFeldShape() = default;

int TFeldShape::GetOuterShape() const
{
    return OuterShape->ShapeType();
}

void TFeldShape::SetOuterShape(int shapeType)
{
    if (shapeType == OuterShape->ShapeType())
        return;
    OuterShape->Clear();
    OuterShape->SetShapeType(shapeType);
    if (OuterShape->DefaultTextRect())
        OuterShape->ResetTextRect();
    TextChanged();
}

float TFeldShape::GetLineWidth() const
{
    return LinieAn ? Linie->Width : 0.0f;
}

bool TFeldShape::CanEditTextRect() const
{
    return TextInfo->IsNotFillShape();
}

void TFeldShape::SizeChanged()
{
    FillPath->Reset();
    TextClipPath->Reset();
    FContourSource = TContourSource();
}

bool TFeldShape::ContoursCurrent(float width) const
{
    const TContourSource& s = FContourSource;
    return s.Shape == OuterShape.get() && s.Width == width && s.Inset == TextInset && s.Rect == FillRect &&
           s.FillMode == int(OutlinePath->GetFillMode()) && s.Types == OutlinePath->GetPathTypes() &&
           s.Points == OutlinePath->GetPathPoints();
}

void TFeldShape::ClearFileFolders()
{
    TFeldTextBasis::ClearFileFolders();
    InnerFill->ClearImageFolders();
}

void TFeldShape::FlagUsedStrukturen()
{
    TFeldTextBasis::FlagUsedStrukturen();
    if (InnerShapeOn)
        InnerFill->MarkStructureUsed();
}

void TFeldShape::Assign(const TFeldBasis& other)
{
    TFeldTextBasis::Assign(other);
    if (const auto* o = dynamic_cast<const TFeldShape*>(&other)) {
        OuterShape->Assign(*o->OuterShape);
        InnerShape->Assign(*o->InnerShape);
        InnerShapeOn = o->InnerShapeOn;
        InnerOption = o->InnerOption;
        InnerLine->Assign(*o->InnerLine);
        InnerFill->Assign(o->InnerFill.get());
    }
    SizeChanged();
}

// --- record ------------------------------------------------------------------------------

void TFeldShape::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftShape));
    TFeldTextBasis::WriteTo(writer);
    OuterShape->WriteTo(writer);
    writer.WriteBoolean(InnerShapeOn);
    InnerShape->WriteTo(writer);
    writer.WriteBoolean(InnerOption);
    InnerLine->WriteTo(writer);
    InnerFill->WriteTo(writer);
}

void TFeldShape::ReadFrom(TReader& reader)
{
    TFeldTextBasis::ReadFrom(reader);
    OuterShape->ReadFrom(reader);
    InnerShapeOn = reader.ReadBoolean();
    InnerShape->ReadFrom(reader);
    InnerOption = reader.ReadBoolean();
    // The inner line is kept within what the line dialog gives, as the
    // outline is (a width of no number is the line's own).
    const float innerWidth = InnerLine->Width;
    InnerLine->ReadFrom(reader);
    InnerLine->Width = std::isnan(InnerLine->Width) ? innerWidth : std::clamp(InnerLine->Width, 0.0f, 200.0f);
    InnerFill->ReadFrom(reader);
    TextChanged();
    SizeChanged();
}

void TFeldShape::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

// --- drawing ------------------------------------------------------------------------------

void TFeldShape::DrawShadow(TMyGraphics& graphics)
{
    if (Schatten.Kind == fsNone)
        return;
    TGPGraphicsPath outline;
    OuterShape->BuildOutlinePath(outline, TGPRectF(DrawRect));
    Schatten.DrawShadow(graphics, outline, AngleDeg);
}

void TFeldShape::Draw(TMyGraphics& graphics)
{
    TRestore restore(graphics, BeginDraw(graphics));
    DrawBase(graphics);
    if (FeldDraftMode)
        DrawDraftName(graphics, DrawRect, GetTypName());
    else
        DrawShape(graphics, DrawRect);
}

void TFeldShape::DrawShape(TMyGraphics& graphics, const QRectF& rect)
{
    TRestore restore(graphics, graphics.Save());
    const TGPRectF r(rect);
    const float w = GetLineWidth();
    const float angle = AngleDeg;
    TextInset = w + Abstand;
    if (angle != 0)
        graphics.RotateTransform(-angle);
    FillRect = Shrunk(r, w / 2);
    OuterShape->BuildOutlinePath(*OutlinePath, FillRect);
    if (!ContoursCurrent(w)) {
        FillPath->Reset();
        TextClipPath->Reset();
        if (w > 0)
            OuterShape->GetFirstWidenedContour(*OutlinePath, *FillPath, w, FillRect);
        else
            *FillPath = *OutlinePath;
        if (TextInset > 0)
            OuterShape->GetSecondWidenedContour(*OutlinePath, *TextClipPath, TextInset, FillRect);
        else
            *TextClipPath = *OutlinePath;
        FContourSource = {OuterShape.get(), OutlinePath->GetPathPoints(), OutlinePath->GetPathTypes(),
                          int(OutlinePath->GetFillMode()), FillRect, w, TextInset};
    }
    if (SchriftInfo->FillKind != 0)
        DrawFillAndLine(graphics, r, 0);
    graphics.SetClip(Flat(*FillPath), TGPCombineMode::Intersect);
    TextRect = Shrunk(OuterShape->GetTextRectInField(Linie->GetRectInsetByWidth(r)), Abstand);
    BuildTextPaths(graphics, TextClipPath.get());
    if (!GlyphPaths)
        return;
    graphics.SetClip(Flat(*TextClipPath), TGPCombineMode::Intersect);
    if (angle != 0)
        graphics.RotateTransform(angle);
    const TGPGraphicsPath* path = TextPath.get();
    TGPGraphicsPath warped;
    if (TextInfo->LayoutMode == tlmWarpShape && OuterShape->CanWarpText()) {
        // The text path stands turned with the field; it is warped in the
        // shape's own upright frame and turned back.
        TGPGraphicsPath upright(*TextPath);
        if (angle != 0) {
            TGPMatrix m;
            m.Rotate(angle);
            upright.Transform(m);
        }
        if (!OuterShape->WarpTextPath(r, upright, warped))
            return;
        if (angle != 0) {
            TGPMatrix m;
            m.Rotate(-angle);
            warped.Transform(m);
        }
        path = &warped;
    }
    SchriftInfo->DrawTextPath(graphics, GlyphPaths.get(), TGPPointF(0, 0), 0, GetAngle(), *TextInfo, GetFont(),
                              TextRect, r, GlyphBounds, *path);
}

void TFeldShape::DrawFillAndLine(TMyGraphics& graphics, const TGPRectF& rect, float angle)
{
    TRestore restore(graphics, graphics.Save());
    if (angle != 0)
        graphics.RotateTransform(-angle);
    if (LinieAn) {
        if (Fuellung->Filled) {
            TRestore fill(graphics, graphics.Save());
            graphics.SetClip(Flat(*FillPath), TGPCombineMode::Intersect);
            Fuellung->DrawInPathAdjusted(graphics, FillRect, Flat(*OutlinePath), Linie->Width, Linie->LinePosition);
        }
        Linie->Draw(graphics, *OutlinePath);
    } else if (Fuellung->Filled) {
        TRestore fill(graphics, graphics.Save());
        const TGPGraphicsPath flat = Flat(*FillPath);
        graphics.SetClip(flat, TGPCombineMode::Intersect);
        Fuellung->DrawInPath(graphics, rect, flat);
    }
}

// --- the text rectangle on the page ---------------------------------------------------------

void TFeldShape::DrawTextRectHandles(TMyGraphics& graphics)
{
    DrawTextRectHandlesEx(graphics, true);
}

void TFeldShape::DrawTextRectHandlesEx(TMyGraphics& graphics, bool showText)
{
    TRestore restore(graphics, BeginDraw(graphics));
    const TGPRectF lineRect = Linie->GetRectInsetByWidth(TGPRectF(DrawRect));
    const float angle = AngleDeg;
    if (showText && !Text.trimmed().isEmpty()) {
        TRestore textState(graphics, graphics.Save());
        const TGPRectF textRect = Shrunk(OuterShape->GetTextRectInField(lineRect), Abstand);
        if (angle != 0)
            graphics.RotateTransform(-angle);
        graphics.IntersectClip(textRect);
        if (angle != 0)
            graphics.RotateTransform(angle);
        TGPGraphicsPath path;
        TGPRectF bounds;
        SchriftInfo->MakeTextPath(graphics, ShownText(Text, textRect, *TextInfo, GetFont()), bounds, TGPPointF(0, 0), TGPPointF(0, 0), path,
                                  GetAngle(), *TextInfo, GetFont(), textRect);
        SharedBrush().SetColor(0xFF0000FFu);
        graphics.FillPath(SharedBrush(), path);
    }
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.DrawRectangle(FeldDrawObjects().TextFramePen, lineRect);
    OuterShape->DrawTextRectFrame(graphics, lineRect);
}

bool TFeldShape::ShapeHandleHit(QPointF point)
{
    FHandlePoint = ToFieldCoords(point);
    return OuterShape->HitTestTextRectEdge(float(FHandlePoint.x()), float(FHandlePoint.y()));
}

int TFeldShape::ShapeHandleCursor() const
{
    return OuterShape->GetTextRectCursor(float(FHandlePoint.x()), float(FHandlePoint.y()));
}

void TFeldShape::ShapeHandleDrag(QPointF point)
{
    const QPointF p = ToFieldCoords(point);
    const QRectF d = EditRect.translated(-EditRect.center());
    OuterShape->DragTextRectEdge(Linie->GetRectInsetByWidth(TGPRectF(d)), float(p.x()), float(p.y()));
    TextChanged();
    if (FeldHooks.InvalidateFeld)
        FeldHooks.InvalidateFeld(this);
}
