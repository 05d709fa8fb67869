#include "fills/TLineInfo.h"

#include "fills/PatternSupport.h"
#include "fills/TGPTextures.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/DashesShown.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------- TMultiLineInfo

TMultiLineInfo::TMultiLineInfo(ARGB Color, float Position, float StripeWidth)
    : FColor(Color), FPosition(Position), FStripeWidth(StripeWidth), FPen(Color, 1)
{
    UpdatePen();
}

std::unique_ptr<TMultiLineInfo> TMultiLineInfo::CreateCopy(const TMultiLineInfo& Other)
{
    return std::make_unique<TMultiLineInfo>(Other.FColor, Other.FPosition, Other.FStripeWidth);
}

std::unique_ptr<TMultiLineInfo> TMultiLineInfo::CreateFromReader(TReader& Reader)
{
    const ARGB Color = LoadedContentVersion < 13 ? ColorToARGB(quint32(Reader.ReadInteger())) : Reader.ReadColor();
    // A place or width that is no finite number is the dialog's default;
    // finite ones are kept (the pen is given a valid part of the line).
    const float Position = float(StripeLineRanges::Position.Finite(Reader.ReadFloat()));
    const float StripeWidth = float(StripeLineRanges::Width.Finite(Reader.ReadFloat()));
    return std::make_unique<TMultiLineInfo>(Color, Position, StripeWidth);
}

void TMultiLineInfo::SetColor(ARGB Color)
{
    if (Color == FColor)
        return;
    FColor = Color;
    FPen.SetColor(Color);
}

void TMultiLineInfo::SetPosition(float Position)
{
    if (Position == FPosition)
        return;
    FPosition = Position;
    UpdatePen();
}

void TMultiLineInfo::SetWidth(float StripeWidth)
{
    if (StripeWidth == FStripeWidth)
        return;
    FStripeWidth = StripeWidth;
    UpdatePen();
}

void TMultiLineInfo::UpdatePen()
{
    // Stored values may lie outside 0..1: the pen gets a valid array.
    const float A = std::clamp(FPosition, 0.0f, 1.0f);
    const float B = std::clamp(FPosition + FStripeWidth, A, 1.0f);
    FPen.SetCompoundArray({A, B});
}

void TMultiLineInfo::Draw(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPExtPen& LinePen)
{
    FPen.SetWidth(LinePen.GetWidth());
    FPen.SetLineStyle(LinePen.GetLineStyle());
    FPen.SetDashCap(LinePen.GetDashCap());
    G.DrawPath(FPen, Path);
}

void TMultiLineInfo::WriteTo(TWriter& Writer) const
{
    Writer.WriteColor(FColor);
    Writer.WriteFloat(FPosition);
    Writer.WriteFloat(FStripeWidth);
}

// ---------------------------------------------------------------- TMultiLineInfos

TMultiLineInfos::TMultiLineInfos()
{
    FItems.push_back(std::make_unique<TMultiLineInfo>(0xFF0000FF, 0.4f, 0.2f));
}

std::unique_ptr<TMultiLineInfos> TMultiLineInfos::CreateFromReader(TReader& Reader)
{
    auto L = std::make_unique<TMultiLineInfos>();
    L->Clear();
    L->ReadFrom(Reader);
    return L;
}

TMultiLineInfo* TMultiLineInfos::GetItem(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

int TMultiLineInfos::Add(std::unique_ptr<TMultiLineInfo> Stripe)
{
    FItems.push_back(std::move(Stripe));
    return Count() - 1;
}

void TMultiLineInfos::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

void TMultiLineInfos::Exchange(int I, int J)
{
    if (I >= 0 && I < Count() && J >= 0 && J < Count())
        std::swap(FItems[size_t(I)], FItems[size_t(J)]);
}

void TMultiLineInfos::Assign(const TMultiLineInfos& Other)
{
    if (&Other == this)
        return;
    Clear();
    for (const auto& S : Other.FItems)
        FItems.push_back(TMultiLineInfo::CreateCopy(*S));
}

void TMultiLineInfos::Draw(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPExtPen& LinePen)
{
    for (const auto& S : FItems)
        S->Draw(G, Path, LinePen);
}

void TMultiLineInfos::ReadFrom(TReader& Reader)
{
    // Every stripe takes at least three values of two bytes each.
    const qint32 N = ReadItemCount(Reader, 6);
    for (qint32 i = 0; i < N; ++i)
        FItems.push_back(TMultiLineInfo::CreateFromReader(Reader));
}

void TMultiLineInfos::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(Count());
    for (const auto& S : FItems)
        S->WriteTo(Writer);
}

// ---------------------------------------------------------------- TLineInfo

TLineInfo::TLineInfo(quint8 GradientMode, ARGB Color1, ARGB Color2, float Width)
    : Width(Width), LineFill(TFillLine::CreateBlend(GradientMode, Color1, Color2, true)),
      GapFill(TFillLine::CreateBlend(bfVert, 0xFFFF0000, 0xFFFFFF00, false)),
      Stripes(std::make_unique<TMultiLineInfos>())
{
}

TLineInfo::~TLineInfo() = default;

void TLineInfo::Assign(const TLineInfo& Other)
{
    if (&Other == this)
        return;
    Width = Other.Width;
    LineStyle = Other.LineStyle;
    DashCap = Other.DashCap;
    LinePosition = Other.LinePosition;
    Compound = Other.Compound;
    LineFill->AssignFill(*Other.LineFill);
    GapFill->AssignFill(*Other.GapFill);
    Stripes->Assign(*Other.Stripes);
}

void TLineInfo::StrokeWith(TGPGraphics& G, const TGPGraphicsPath& Path, TGPExtPen& Pen, TFillLine& Fill)
{
    if (Fill.IsSingleColor()) {
        const TBlendInfo& B = Fill.GradientFill->Blend;
        Pen.SetColor(B.Mode == bfColor2 ? B.Color2 : B.Color1);
        G.DrawPath(Pen, Path);
        return;
    }
    // Open figures are widened as they are: closing them first would add
    // a return trip whose dashes fill the gaps of the way there.
    TGPGraphicsPath Work(TGPFillMode::Winding);
    Work.AddPath(Path, false);
    // A dashed line reaching far beyond what shows (the outline of a field
    // of metres) is widened only where it shows; its fill is still laid
    // over the whole line.
    const TGPRectF Shows = G.GetVisibleClipBounds();
    TGPRectF Whole = Path.GetBounds();
    Whole.Inflate(Pen.GetWidth() / 2, Pen.GetWidth() / 2);
    const bool Cut = !Pen.GetDashPattern().empty() && !Shows.IsEmptyArea() && !Shows.Contains(Whole);
    {
        const TDashesShown Within(Cut ? std::optional<QRectF>(Shows.ToQRectF()) : std::nullopt);
        Work.Widen(Pen, nullptr, 0.1f);
    }
    const TGPRectF Bounds = Cut ? Whole : Work.GetBounds();
    Fill.FillPath(G, Bounds, Work);
}

void TLineInfo::Draw(TGPGraphics& G, const TGPGraphicsPath& Path)
{
    TGPExtPen Pen(aclBlack, Width);
    Pen.SetLineStyle(LineStyle);
    Pen.SetDashCap(TGPDashCap(DashCap == 2 || DashCap == 3 ? DashCap : 0));
    if (GapFill->Filled && LineStyle != 0) {
        Pen.SetGapMode(true);
        // The pen is local: leaving gap mode needs no guard against errors.
        StrokeWith(G, Path, Pen, *GapFill);
        Pen.SetGapMode(false);
    }
    if (LineFill->Filled)
        StrokeWith(G, Path, Pen, *LineFill);
    if (Compound)
        Stripes->Draw(G, Path, Pen);
}

void TLineInfo::ShrinkForPosition(TGPRectF& R) const
{
    if (LinePosition == lpCentred)
        R.Inflate(-Width / 2, -Width / 2);
    else if (LinePosition == lpInside)
        R.Inflate(-Width, -Width);
}

TGPRectF TLineInfo::GetRectInsetForPosition(const TGPRectF& R) const
{
    TGPRectF C = R;
    ShrinkForPosition(C);
    return C;
}

void TLineInfo::ShrinkByWidth(TGPRectF& R) const
{
    R.Inflate(-Width, -Width);
}

TGPRectF TLineInfo::GetRectInsetByWidth(const TGPRectF& R) const
{
    TGPRectF C = R;
    ShrinkByWidth(C);
    return C;
}

TGPRectF TLineInfo::GetRectInsetByHalfWidth(const TGPRectF& R) const
{
    TGPRectF C = R;
    C.Inflate(-Width / 2, -Width / 2);
    return C;
}

void TLineInfo::ReadFrom(TReader& Reader)
{
    const float W = float(Reader.ReadFloat());
    const quint8 Style = quint8(Reader.ReadInteger());
    const quint8 Cap = quint8(Reader.ReadInteger());
    const quint8 Position = quint8(Reader.ReadInteger());
    const bool IsCompound = Reader.ReadBoolean();
    auto Line = TFillLine::CreateFromReader(Reader);
    auto Gap = TFillLine::CreateFromReader(Reader);
    auto List = TMultiLineInfos::CreateFromReader(Reader);
    Width = W;
    LineStyle = Style;
    DashCap = Cap;
    LinePosition = Position;
    Compound = IsCompound;
    LineFill = std::move(Line);
    GapFill = std::move(Gap);
    Stripes = std::move(List);
}

void TLineInfo::ReadOldFormat1(TReader& Reader)
{
    LineFill->Kind = fkBlending;
    LineFill->GradientFill->ReadFromOldRec(Reader);
}

void TLineInfo::ReadOldFormat2(TReader& Reader)
{
    const qint32 OldKind = Reader.ReadInteger();
    const quint8 Kind = MapOldFillKind(OldKind);
    Width = float(Reader.ReadInteger());
    const TBlendRec Blend = LoadedContentVersion >= 10 ? ReadBlendRecAlpha(Reader) : ReadBlendRecNoAlpha(Reader);
    LineFill->GradientFill->Blend.SetFromRec(Blend);
    LineFill->TextureFill->SetTextureName(Reader.ReadString());
    if (LoadedContentVersion >= 10) {
        THatchRec Hatch;
        ReadHatchRec(Reader, Hatch);
        LineFill->HatchFill->Hatch = TGPHatchInfo::FromRec(Hatch);
    }
    if (Kind == fkBlending || Kind == fkTexture || Kind == fkHatch)
        LineFill->Kind = Kind;
    LineFill->Filled = (OldKind & 0x7F) != 0;
}

void TLineInfo::WriteTo(TWriter& Writer) const
{
    Writer.WriteFloat(Width);
    Writer.WriteInteger(LineStyle);
    Writer.WriteInteger(DashCap);
    Writer.WriteInteger(LinePosition);
    Writer.WriteBoolean(Compound);
    LineFill->WriteTo(Writer);
    GapFill->WriteTo(Writer);
    Stripes->WriteTo(Writer);
}
