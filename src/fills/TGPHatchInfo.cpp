/*
 * Moves hatches between streams and memory and fills rectangles and paths with them. The old
 * record and the current one both end up as a style and two ARGB colours, which the Info functions
 * unpack for FillRectHatch and FillPathHatch. Those two settle style 53 with a solid brush first;
 * any other style gets a brush from HatchBrush that lives for that one fill.
 */
#include "fills/TGPHatchInfo.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPHatchBrush.h"
#include "platform/gdiplus/TGPTextureBrush.h"

void ReadHatchRec(TReader& Reader, THatchRec& Rec)
{
    Rec.HatchStyle = Reader.ReadInteger();
    Rec.Color1 = quint32(Reader.ReadInteger());
    Rec.Alpha1 = Reader.ReadInteger();
    Rec.Color2 = quint32(Reader.ReadInteger());
    Rec.Alpha2 = Reader.ReadInteger();
}

TGPHatchInfo TGPHatchInfo::FromRec(const THatchRec& Rec)
{
    // The casts keep the low byte of each alpha, so 255 stays opaque while 256 would become 0.
    return TGPHatchInfo(Rec.HatchStyle, MakeARGBFromColor(quint8(Rec.Alpha1), Rec.Color1),
                        MakeARGBFromColor(quint8(Rec.Alpha2), Rec.Color2));
}

void TGPHatchInfo::ReadFrom(TReader& Reader)
{
    const qint32 Style = Reader.ReadInteger();
    const ARGB Fore = Reader.ReadColor();
    const ARGB Back = Reader.ReadColor();
    // The fields are set after all three reads, so an exception from the reader leaves the hatch
    // as it was.
    HatchStyle = Style;
    ForeColor = Fore;
    BackColor = Back;
}

void TGPHatchInfo::WriteTo(TWriter& Writer) const
{
    // Styles 0 to 53 lie below 128, so the sign does not alter them: 53 is 0x35 and is written as
    // 53.
    Writer.WriteInteger(qint8(quint8(HatchStyle & 0xFF)));
    Writer.WriteColor(ForeColor);
    Writer.WriteColor(BackColor);
}

void TGPHatchInfo::ReadFromOld(TReader& Reader)
{
    THatchRec Rec;
    ReadHatchRec(Reader, Rec);
    *this = FromRec(Rec);
}

std::unique_ptr<TGPTextureBrush> MakeHatchTextureBrush(int Style, ARGB Fore, ARGB Back, bool Turned)
{
    auto Brush = std::make_unique<TGPTextureBrush>(TGPHatchBrush::CellImage(Style, Fore, Back), TGPWrapMode::Tile);
    if (Turned)
        Brush->RotateTransform(90, TGPMatrixOrder::Prepend);
    return Brush;
}

namespace {

std::unique_ptr<TGPBrush> HatchBrush(int Style, bool AsTexture, bool Turned, ARGB Fore, ARGB Back)
{
    // Turned matters on this branch alone; the hatch brush below is built without it.
    if (AsTexture)
        return MakeHatchTextureBrush(Style, Fore, Back, Turned);
    return std::make_unique<TGPHatchBrush>(Style, Fore, Back);
}

} // namespace

void FillRectHatch(TGPGraphics& G, const TGPRectF& Rect, int Style, bool AsTexture, bool Turned, ARGB Fore, ARGB Back)
{
    if (Style == HatchStyleSolid) {
        // The fallback compares with the one value aclTransparent; another colour of alpha 0 is
        // still used as Fore.
        G.FillRectangle(TGPSolidBrush(Fore == aclTransparent ? Back : Fore), Rect);
        return;
    }
    G.FillRectangle(*HatchBrush(Style, AsTexture, Turned, Fore, Back), Rect);
}

void FillPathHatch(TGPGraphics& G, const TGPGraphicsPath& Path, int Style, bool AsTexture, bool Turned, ARGB Fore,
                   ARGB Back)
{
    if (Style == HatchStyleSolid) {
        G.FillPath(TGPSolidBrush(Fore), Path);
        return;
    }
    G.FillPath(*HatchBrush(Style, AsTexture, Turned, Fore, Back), Path);
}

void FillRectHatchInfo(TGPGraphics& G, const TGPRectF& Rect, const TGPHatchInfo& Hatch, bool AsTexture, bool Turned)
{
    FillRectHatch(G, Rect, Hatch.HatchStyle, AsTexture, Turned, Hatch.ForeColor, Hatch.BackColor);
}

void FillPathHatchInfo(TGPGraphics& G, const TGPGraphicsPath& Path, const TGPHatchInfo& Hatch, bool AsTexture,
                       bool Turned)
{
    FillPathHatch(G, Path, Hatch.HatchStyle, AsTexture, Turned, Hatch.ForeColor, Hatch.BackColor);
}

void DrawHatchOnCanvas(QPainter* Canvas, const TRect& Rect, int Style, ARGB Fore, ARGB Back)
{
    if (!Canvas)
        return;
    TGPGraphics G(Canvas);
    G.SetPageUnit(TGPUnit::Pixel);
    // Right and Bottom are taken as exclusive edges: Left 4 and Right 24 give a width of 20.
    FillRectHatch(G, TGPRectF(float(Rect.Left), float(Rect.Top), float(Rect.Right - Rect.Left),
                              float(Rect.Bottom - Rect.Top)),
                  Style, false, false, Fore, Back);
}
