#include "fills/TPatternFill.h"

#include "fills/FillSupport.h"
#include "fills/PatternSupport.h"
#include "fills/TGPTextures.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/PathEffects.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

TPatternFill::TPatternFill()
    : Blend(bfVert, 0xFF0000FF, 0xFF00FFFF), Texture(NoTexture()), Hatch(3, 0xFFBFBF00, 0xFFF0E68C),
      Colors{0xFFBA55D3, 0xFFFFE4E1}
{
    RebuildBrushes();
}

std::unique_ptr<TPatternFill> TPatternFill::CreateColor(ARGB Color)
{
    auto F = std::make_unique<TPatternFill>();
    F->Kind = pfColors;
    F->Colors = {Color};
    F->RebuildBrushes();
    return F;
}

std::unique_ptr<TPatternFill> TPatternFill::CreateCopy(const TPatternFill& Source)
{
    auto F = std::make_unique<TPatternFill>();
    F->Kind = Source.Kind;
    F->Blend = Source.Blend;
    F->Texture = Source.Texture;
    F->MissingTexture = Source.MissingTexture;
    F->Hatch = Source.Hatch;
    F->Colors = Source.Colors;
    F->RandomOrder = Source.RandomOrder;
    F->HoldColor = Source.HoldColor;
    F->Turned = Source.Turned;
    F->RebuildBrushes();
    return F;
}

std::unique_ptr<TPatternFill> TPatternFill::CreateFromReader(TReader& Reader)
{
    auto F = std::make_unique<TPatternFill>();
    F->ReadFrom(Reader);
    return F;
}

// ---------------------------------------------------------------- colour list

ARGB TPatternFill::GetListColor(int Index) const
{
    return Index >= 0 && Index < ColorCount() ? Colors[size_t(Index)] : aclTransparent;
}

void TPatternFill::SetListColor(int Index, ARGB Color)
{
    if (Index < 0 || Index >= ColorCount() || Colors[size_t(Index)] == Color)
        return;
    Colors[size_t(Index)] = Color;
    FBrushes[size_t(Index)]->SetColor(Color);
}

void TPatternFill::AddColor(ARGB Color)
{
    Colors.push_back(Color);
    FBrushes.push_back(std::make_unique<TGPSolidBrush>(Color));
}

void TPatternFill::InsertColor(int Index, ARGB Color)
{
    if (Index < 0 || Index > ColorCount())
        return;
    Colors.insert(Colors.begin() + Index, Color);
    FBrushes.insert(FBrushes.begin() + Index, std::make_unique<TGPSolidBrush>(Color));
}

void TPatternFill::DeleteColor(int Index)
{
    if (Index < 0 || Index >= ColorCount())
        return;
    Colors.erase(Colors.begin() + Index);
    FBrushes.erase(FBrushes.begin() + Index);
    ResetIndexes();
}

void TPatternFill::MoveColor(int FromIndex, int ToIndex)
{
    const int N = ColorCount();
    if (FromIndex < 0 || FromIndex >= N || ToIndex < 0 || ToIndex >= N || FromIndex == ToIndex)
        return;
    const ARGB C = Colors[size_t(FromIndex)];
    auto B = std::move(FBrushes[size_t(FromIndex)]);
    Colors.erase(Colors.begin() + FromIndex);
    FBrushes.erase(FBrushes.begin() + FromIndex);
    Colors.insert(Colors.begin() + ToIndex, C);
    FBrushes.insert(FBrushes.begin() + ToIndex, std::move(B));
}

void TPatternFill::RebuildBrushes()
{
    FBrushes.clear();
    for (ARGB C : Colors)
        FBrushes.push_back(std::make_unique<TGPSolidBrush>(C));
}

const TGPSolidBrush* TPatternFill::BrushAt(int Index) const
{
    return Index >= 0 && Index < ColorCount() ? FBrushes[size_t(Index)].get() : nullptr;
}

// ---------------------------------------------------------------- colour sequence

const TGPSolidBrush* TPatternFill::NextBrush()
{
    const int N = ColorCount();
    if (N == 0)
        return nullptr;
    if (RandomOrder)
        return FBrushes[size_t(Random(N))].get();
    if (ColorIndex < 0 || ColorIndex >= N)
        ColorIndex = 0;
    const TGPSolidBrush* B = FBrushes[size_t(ColorIndex)].get();
    if (!HoldColor)
        ColorIndex = ColorIndex + 1 >= N ? 0 : ColorIndex + 1;
    return B;
}

ARGB TPatternFill::NextColor()
{
    const int N = ColorCount();
    if (N == 0)
        return aclTransparent;
    if (RandomOrder)
        return Colors[size_t(Random(N))];
    if (ColorIndex < 0 || ColorIndex >= N)
        ColorIndex = 0;
    const ARGB C = Colors[size_t(ColorIndex)];
    if (!HoldColor)
        ColorIndex = ColorIndex + 1 >= N ? 0 : ColorIndex + 1;
    return C;
}

void TPatternFill::SetIndex(int Index)
{
    ColorIndex = std::clamp(Index, 0, std::max(0, ColorCount() - 1));
}

void TPatternFill::ShiftStart(int Step)
{
    const int Last = std::max(0, ColorCount() - 1);
    StartIndex += Step;
    if (Step > 0 && StartIndex > Last)
        StartIndex = 0;
    else if (Step <= 0 && StartIndex < 0)
        StartIndex = Last;
    StartIndex = std::clamp(StartIndex, 0, Last);
    ColorIndex = StartIndex;
}

bool TPatternFill::IsOpaque() const
{
    switch (Kind) {
    case pfGradient: return Blend.IsOpaque();
    case pfHatch: return Hatch.IsOpaque();
    case pfTexture:
    case pfColors: return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- painting

void TPatternFill::FillRectGradient(TGPGraphics& G, const TGPRectF& Rect)
{
    DrawBlendInfo(G, Rect, Blend);
}

void TPatternFill::FillPathGradient(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPRectF& Rect)
{
    DrawBlendInfoInPath(G, Path, Rect, Blend);
}

void TPatternFill::FillRectTexture(TGPGraphics& G, const TGPRectF& Rect)
{
    TGPTexture::FillRect(Texture, G, Rect, Turned);
}

void TPatternFill::FillPathTexture(TGPGraphics& G, const TGPGraphicsPath& Path)
{
    TGPTexture::FillPath(Texture, G, Path, Turned);
}

void TPatternFill::FillRectHatch(TGPGraphics& G, const TGPRectF& Rect, bool AsTexture)
{
    FillRectHatchInfo(G, Rect, Hatch, AsTexture, Turned);
}

void TPatternFill::FillPathHatch(TGPGraphics& G, const TGPGraphicsPath& Path, bool AsTexture)
{
    FillPathHatchInfo(G, Path, Hatch, AsTexture, Turned);
}

void TPatternFill::FillRectColor(TGPGraphics& G, const TGPRectF& Rect, const TGPBrush* Brush)
{
    if (Brush == nullptr)
        Brush = NextBrush();
    if (Brush != nullptr)
        G.FillRectangle(*Brush, Rect);
}

void TPatternFill::FillPathColor(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPBrush* Brush)
{
    if (Brush == nullptr)
        Brush = NextBrush();
    if (Brush != nullptr)
        G.FillPath(*Brush, Path);
}

void TPatternFill::FillRect(TGPGraphics& G, const TGPRectF& Rect, const TGPBrush* Brush, bool AsTexture)
{
    switch (Kind) {
    case pfGradient: FillRectGradient(G, Rect); break;
    case pfTexture: FillRectTexture(G, Rect); break;
    case pfHatch: FillRectHatch(G, Rect, AsTexture); break;
    case pfColors: FillRectColor(G, Rect, Brush); break;
    default: break;
    }
}

void TPatternFill::FillRectInPath(TGPGraphics& G, const TGPRectF& Rect, const TGPGraphicsPath& Path, bool AsTexture,
                                  const TGPBrush* Brush)
{
    switch (Kind) {
    case pfGradient: FillPathGradient(G, Path, Rect); break;
    case pfTexture: FillPathTexture(G, Path); break;
    case pfHatch: FillPathHatch(G, Path, AsTexture); break;
    case pfColors: FillPathColor(G, Path, Brush); break;
    default: break;
    }
}

void TPatternFill::FillPath(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPBrush* Brush, bool AsTexture)
{
    if (Kind == pfGradient)
        FillPathGradient(G, Path, GetPathBounds(Path));
    else
        FillRectInPath(G, TGPRectF(), Path, AsTexture, Brush);
}

void TPatternFill::FillPathAt(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPBrush* Brush, bool AsTexture,
                              const TGPPointF& Offset)
{
    TGPGraphicsPath Moved(Path);
    TGPMatrix M;
    M.Translate(Offset.X, Offset.Y);
    Moved.Transform(M);
    FillPath(G, Moved, Brush, AsTexture);
}

int TPatternFill::PreviewStripWidth(int Width, int Count)
{
    return Count <= 0 ? Width : std::max(10, Width / Count);
}

int TPatternFill::PreviewStripCount(int Width, int Count)
{
    if (Count <= 0)
        return 0;
    return std::min(Count, Round(double(Width) / PreviewStripWidth(Width, Count)));
}

void TPatternFill::DrawPreview(QPainter& Canvas, const QRect& Rect)
{
    TMyGraphics G(&Canvas, false, true);
    const TGPRectF R(float(Rect.x()), float(Rect.y()), float(Rect.width()), float(Rect.height()));
    const auto Label = [&](const QString& Text) {
        DrawGlowText(G, Text, SharedArialFamily(), FontStyleBold, 12, SharedCenterFormat(), R, aclWhite, 6, aclBlack);
    };
    switch (Kind) {
    case pfNone:
        SharedBrush().SetColor(aclWhite);
        G.FillRectangle(SharedBrush(), R);
        G.DrawLabelTextRect(QStringLiteral("Keine Füllung"), TRect{Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1},
                            12, aclBlack);
        break;
    case pfGradient:
        FillRectGradient(G, R);
        Label(BlendModeName(Blend.Mode));
        break;
    case pfTexture: FillRectTexture(G, R); break;
    case pfHatch: ::FillRectHatch(G, R, Hatch.HatchStyle, false, false, Hatch.ForeColor, Hatch.BackColor); break;
    case pfColors: {
        const int W = PreviewStripWidth(Rect.width(), ColorCount());
        const int N = PreviewStripCount(Rect.width(), ColorCount());
        for (int i = 0; i < N; ++i)
            G.FillRectangle(*FBrushes[size_t(i)], TGPRectF(R.X + float(i * W), R.Y, float(W), R.Height));
        if (RandomOrder)
            Label(QStringLiteral("(zufällig)"));
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- record

void TPatternFill::ReadFrom(TReader& Reader)
{
    Kind = quint8(Reader.ReadInteger());
    Blend.ReadFrom(Reader);
    Texture = Textures().ReadRef(Reader, MissingTexture);
    Hatch.ReadFrom(Reader);
    // Every colour takes at least two bytes.
    const qint32 N = ReadItemCount(Reader, 2);
    Colors.clear();
    Colors.reserve(size_t(N));
    for (qint32 i = 0; i < N; ++i)
        Colors.push_back(quint32(Reader.ReadInt64()));
    RandomOrder = Reader.ReadBoolean();
    HoldColor = Reader.ReadBoolean();
    Turned = Reader.ReadBoolean();
    ResetIndexes();
    RebuildBrushes();
}

void TPatternFill::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(Kind);
    Blend.WriteTo(Writer);
    WriteTextureRef(Writer, Texture, MissingTexture);
    Hatch.WriteTo(Writer);
    Writer.WriteInteger(ColorCount());
    for (ARGB C : Colors)
        Writer.WriteColor(C);
    Writer.WriteBoolean(RandomOrder);
    Writer.WriteBoolean(HoldColor);
    Writer.WriteBoolean(Turned);
}
