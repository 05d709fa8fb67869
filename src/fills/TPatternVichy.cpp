#include "fills/TPatternVichy.h"

#include "fills/FillSupport.h"
#include "fills/PatternSupport.h"
#include "fills/TGPHatchInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <QImage>

#include <map>

#include <cmath>

namespace {

template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& List, int Index)
{
    return Index >= 0 && Index < int(List.size()) ? List[size_t(Index)].get() : nullptr;
}

template <class T>
void DeleteAt(std::vector<std::unique_ptr<T>>& List, int Index)
{
    if (Index >= 0 && Index < int(List.size()))
        List.erase(List.begin() + Index);
}

template <class T>
void Exchange(std::vector<std::unique_ptr<T>>& List, int Index1, int Index2)
{
    const int N = int(List.size());
    if (Index1 >= 0 && Index1 < N && Index2 >= 0 && Index2 < N)
        std::swap(List[size_t(Index1)], List[size_t(Index2)]);
}

} // namespace

// ---------------------------------------------------------------- TPatternWoven

TPatternWoven::~TPatternWoven() = default;

int TPatternWoven::ReadHatchStyle(TReader& Reader)
{
    return Reader.ReadInteger();
}

void TPatternWoven::WriteHatchStyle(TWriter& Writer, int Style)
{
    Writer.WriteInteger(qint8(quint8(Style & 0xFF)));
}

void TPatternWoven::PaintWoven(TGPGraphics& G, const TGPRectF& Rect, ARGB C, int Orientation) const
{
    G.FillRectangle(*WovenBrush(C, Orientation), Rect);
}

std::unique_ptr<TGPBrush> TPatternWoven::WovenBrush(ARGB C, int Orientation) const
{
    if (Opaque)
        C |= 0xFF000000u;
    if (HatchStyle == HatchStyleSolid)
        return std::make_unique<TGPSolidBrush>(C);
    if (Orientation == 0)
        return MakeHatchTextureBrush(HatchStyle, C, aclTransparent, false);
    return MakeHatchTextureBrush(HatchStyle, aclTransparent, C, false);
}

void TPatternWoven::PrepareTexture()
{
    FTexture.reset();
    double TW = 0, TH = 0;
    TileSize(TW, TH);
    if (!IsPositive(TW) || !IsPositive(TH) || TW > MaxPatternTileSide || TH > MaxPatternTileSide)
        return;
    const int W = int(std::ceil(TW)), H = int(std::ceil(TH));
    if (qint64(W) * H > MaxPatternTilePixels)
        return;
    QImage Tile(W, H, QImage::Format_ARGB32_Premultiplied);
    Tile.fill(Qt::transparent);
    {
        TGPGraphics G(&Tile);
        G.SetPageUnit(TGPUnit::Pixel);
        G.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        Compose(G, TGPRectF(0, 0, float(W), float(H)));
    }
    FTexture = std::make_unique<TGPTextureBrush>(Tile, TGPWrapMode::Tile);
}

void TPatternWoven::Draw(TGPGraphics& G, const TGPRectF& Rect)
{
    if (!FTexture || !std::isfinite(Angle))
        return;
    TGraphicsStateSaver State(G);
    TGPRectF Area = Rect;
    if (Angle != 0) {
        const TGPPointF C = RectFCenter(Rect);
        Area = RotateRectFAbout(C, Rect, float(double(Angle) * RadPerDegree));
        RotateAroundPoint(G, C, -Angle);
    }
    FTexture->ResetTransform();
    FTexture->TranslateTransform(Rect.X, Rect.Y);
    G.FillRectangle(*FTexture, Area);
}

// ---------------------------------------------------------------- TPatternWebStripe

std::unique_ptr<TPatternWebStripe> TPatternWebStripe::CreateFromReader(TReader& Reader)
{
    auto S = std::make_unique<TPatternWebStripe>(Reader.ReadColor());
    S->Width = ReadSingle(Reader);
    S->Gap = ReadSingle(Reader);
    return S;
}

void TPatternWebStripe::WriteTo(TWriter& Writer) const
{
    Writer.WriteColor(Colour);
    WriteSingle(Writer, Width);
    WriteSingle(Writer, Gap);
}

// ---------------------------------------------------------------- TPatternVichy

TPatternVichy::TPatternVichy() : TPatternWoven(ptVichy, false)
{
    HStripes.push_back(std::make_unique<TPatternWebStripe>());
    VStripes.push_back(std::make_unique<TPatternWebStripe>());
    PrepareTexture();
}

TPatternVichy::~TPatternVichy() = default;

TPatternPtr TPatternVichy::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternVichy>();
    P->ReadFrom(Reader);
    P->PrepareTexture();
    return TPatternPtr(P.release());
}

TPatternPtr TPatternVichy::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternVichy>();
    if (const auto* S = dynamic_cast<const TPatternVichy*>(&Source)) {
        P->AssignCommon(*S);
        P->Mode = S->Mode;
        P->HatchStyle = S->HatchStyle;
        P->HStripes.clear();
        P->VStripes.clear();
        for (const auto& Stripe : S->HStripes)
            P->HStripes.push_back(TPatternWebStripe::CreateCopy(*Stripe));
        for (const auto& Stripe : S->VStripes)
            P->VStripes.push_back(TPatternWebStripe::CreateCopy(*Stripe));
        P->Angle = S->Angle;
        P->HSameWidth = S->HSameWidth;
        P->VSameWidth = S->VSameWidth;
        P->HCommonWidth = S->HCommonWidth;
        P->VCommonWidth = S->VCommonWidth;
        P->HSameGap = S->HSameGap;
        P->VSameGap = S->VSameGap;
        P->HCommonGap = S->HCommonGap;
        P->VCommonGap = S->VCommonGap;
        P->HStartWithGap = S->HStartWithGap;
        P->VStartWithGap = S->VStartWithGap;
        P->Opaque = S->Opaque;
        P->PrepareTexture();
    }
    return TPatternPtr(P.release());
}

TPatternWebStripe* TPatternVichy::GetHStripe(int Index) const
{
    return ItemAt(HStripes, Index);
}

TPatternWebStripe* TPatternVichy::GetVStripe(int Index) const
{
    return ItemAt(VStripes, Index);
}

void TPatternVichy::AddHStripe(std::unique_ptr<TPatternWebStripe> Stripe)
{
    if (Stripe)
        HStripes.push_back(std::move(Stripe));
}

void TPatternVichy::AddVStripe(std::unique_ptr<TPatternWebStripe> Stripe)
{
    if (Stripe)
        VStripes.push_back(std::move(Stripe));
}

void TPatternVichy::DeleteHStripe(int Index)
{
    DeleteAt(HStripes, Index);
}

void TPatternVichy::DeleteVStripe(int Index)
{
    DeleteAt(VStripes, Index);
}

void TPatternVichy::ExchangeHStripes(int Index1, int Index2)
{
    Exchange(HStripes, Index1, Index2);
}

void TPatternVichy::ExchangeVStripes(int Index1, int Index2)
{
    Exchange(VStripes, Index1, Index2);
}

double TPatternVichy::Extent(bool Horizontal) const
{
    const TWebStripeList& List = Horizontal ? HStripes : VStripes;
    const bool SameWidth = Horizontal ? HSameWidth : VSameWidth;
    const bool SameGap = Horizontal ? HSameGap : VSameGap;
    const double N = double(List.size());
    double Widths = SameWidth ? N * (Horizontal ? HCommonWidth : VCommonWidth) : 0;
    double Gaps = SameGap ? N * (Horizontal ? HCommonGap : VCommonGap) : 0;
    for (const auto& S : List) {
        if (!SameWidth)
            Widths += S->Width;
        if (!SameGap)
            Gaps += S->Gap;
    }
    return Widths + Gaps;
}

void TPatternVichy::TileSize(double& Width, double& Height) const
{
    switch (Mode) {
    case 0:
    case 2: Width = Height = Extent(true); break;
    case 1:
    case 3: Width = Height = Extent(false); break;
    case 4:
        Width = Extent(false);
        Height = Extent(true);
        break;
    default: Width = Height = 0; break;
    }
}

void TPatternVichy::ComposeStripes(TGPGraphics& G, const TGPRectF& Bounds, bool FromH, bool Vertical) const
{
    const TWebStripeList& List = FromH ? HStripes : VStripes;
    if (List.empty())
        return;
    const bool SameWidth = FromH ? HSameWidth : VSameWidth;
    const bool SameGap = FromH ? HSameGap : VSameGap;
    const float CommonWidth = FromH ? HCommonWidth : VCommonWidth;
    const float CommonGap = FromH ? HCommonGap : VCommonGap;
    const bool StartWithGap = FromH ? HStartWithGap : VStartWithGap;
    const float L = Bounds.X, T = Bounds.Y, R = Bounds.X + Bounds.Width, B = Bounds.Y + Bounds.Height;
    float Gap = SameGap ? CommonGap : List[0]->Gap;
    double Pos = (Vertical ? L : T) + (StartWithGap ? Gap : 0);
    const double End = Vertical ? R : B;
    size_t I = 0;
    for (long long Cells = 0; Pos <= End && ++Cells <= MaxTileStripes;) {
        const TPatternWebStripe& S = *List[I];
        const float W = SameWidth ? CommonWidth : S.Width;
        // The far bound stands as the width (or height): the stripe runs
        // past the tile, which cuts it.
        if (Vertical)
            PaintWoven(G, TGPRectF(float(Pos), T, W, B), S.Colour, 1);
        else
            PaintWoven(G, TGPRectF(L, float(Pos), R, W), S.Colour, 0);
        if (!SameGap)
            Gap = S.Gap;
        I = I + 1 >= List.size() ? 0 : I + 1;
        Pos += double(W) + Gap;
    }
}

void TPatternVichy::Compose(TGPGraphics& G, const TGPRectF& Rect) const
{
    const TGPRectF Bounds(Rect.X - 1, Rect.Y - 1, Rect.Width + 2, Rect.Height + 2);
    // Which list gives the horizontal and which the vertical stripes.
    switch (Mode) {
    case 0: ComposeStripes(G, Bounds, true, false); break;
    case 1: ComposeStripes(G, Bounds, false, true); break;
    case 2:
        ComposeStripes(G, Bounds, true, false);
        ComposeStripes(G, Bounds, true, true);
        break;
    case 3:
        ComposeStripes(G, Bounds, false, false);
        ComposeStripes(G, Bounds, false, true);
        break;
    case 4:
        ComposeStripes(G, Bounds, true, false);
        ComposeStripes(G, Bounds, false, true);
        break;
    default: break;
    }
}

static void ReadWebStripes(TReader& Reader, TWebStripeList& List)
{
    // A stripe takes at least 24 bytes.
    const qint32 N = ReadItemCount(Reader, 24);
    List.clear();
    for (qint32 I = 0; I < N; ++I)
        List.push_back(TPatternWebStripe::CreateFromReader(Reader));
}

static void WriteWebStripes(TWriter& Writer, const TWebStripeList& List)
{
    Writer.WriteInteger(int(List.size()));
    for (const auto& S : List)
        S->WriteTo(Writer);
}

void TPatternVichy::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    Mode = quint8(Reader.ReadInteger());
    HatchStyle = ReadHatchStyle(Reader);
    ReadWebStripes(Reader, HStripes);
    ReadWebStripes(Reader, VStripes);
    Angle = ReadSingle(Reader);
    HSameWidth = Reader.ReadBoolean();
    VSameWidth = Reader.ReadBoolean();
    HCommonWidth = ReadSingle(Reader);
    VCommonWidth = ReadSingle(Reader);
    HSameGap = Reader.ReadBoolean();
    VSameGap = Reader.ReadBoolean();
    HCommonGap = ReadSingle(Reader);
    VCommonGap = ReadSingle(Reader);
    HStartWithGap = Reader.ReadBoolean();
    VStartWithGap = Reader.ReadBoolean();
    Opaque = Reader.ReadBoolean();
}

void TPatternVichy::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    Writer.WriteInteger(Mode);
    WriteHatchStyle(Writer, HatchStyle);
    WriteWebStripes(Writer, HStripes);
    WriteWebStripes(Writer, VStripes);
    WriteSingle(Writer, Angle);
    Writer.WriteBoolean(HSameWidth);
    Writer.WriteBoolean(VSameWidth);
    WriteSingle(Writer, HCommonWidth);
    WriteSingle(Writer, VCommonWidth);
    Writer.WriteBoolean(HSameGap);
    Writer.WriteBoolean(VSameGap);
    WriteSingle(Writer, HCommonGap);
    WriteSingle(Writer, VCommonGap);
    Writer.WriteBoolean(HStartWithGap);
    Writer.WriteBoolean(VStartWithGap);
    Writer.WriteBoolean(Opaque);
}

// ---------------------------------------------------------------- tartan stripes and bands

std::unique_ptr<TPatternTartanStripe> TPatternTartanStripe::CreateFromReader(TReader& Reader)
{
    auto S = std::make_unique<TPatternTartanStripe>(Reader.ReadColor());
    S->Width = ReadSingle(Reader);
    S->Position = ReadSingle(Reader);
    return S;
}

void TPatternTartanStripe::WriteTo(TWriter& Writer) const
{
    Writer.WriteColor(Colour);
    WriteSingle(Writer, Width);
    WriteSingle(Writer, Position);
}

TPatternTartanBand::TPatternTartanBand(ARGB Colour) : Colour(Colour)
{
    for (float Position : {0.4f, 0.6f}) {
        auto S = std::make_unique<TPatternTartanStripe>(0x90FFFFFF);
        S->Position = Position;
        Stripes.push_back(std::move(S));
    }
}

std::unique_ptr<TPatternTartanBand> TPatternTartanBand::CreateFromReader(TReader& Reader)
{
    auto B = std::make_unique<TPatternTartanBand>(Reader.ReadColor());
    B->Width = ReadSingle(Reader);
    B->Overlap = ReadSingle(Reader);
    // A stripe takes at least 24 bytes.
    const qint32 N = ReadItemCount(Reader, 24);
    B->Stripes.clear();
    for (qint32 I = 0; I < N; ++I)
        B->Stripes.push_back(TPatternTartanStripe::CreateFromReader(Reader));
    return B;
}

std::unique_ptr<TPatternTartanBand> TPatternTartanBand::CreateCopyWithColor(const TPatternTartanBand& Source,
                                                                            ARGB Colour)
{
    auto B = std::make_unique<TPatternTartanBand>(Colour);
    B->Width = Source.Width;
    B->Overlap = Source.Overlap;
    B->Stripes.clear();
    for (const auto& S : Source.Stripes)
        B->Stripes.push_back(TPatternTartanStripe::CreateCopy(*S));
    return B;
}

std::unique_ptr<TPatternTartanBand> TPatternTartanBand::CreateCopy(const TPatternTartanBand& Source)
{
    return CreateCopyWithColor(Source, Source.Colour);
}

void TPatternTartanBand::WriteTo(TWriter& Writer) const
{
    Writer.WriteColor(Colour);
    WriteSingle(Writer, Width);
    WriteSingle(Writer, Overlap);
    Writer.WriteInteger(StripeCount());
    for (const auto& S : Stripes)
        S->WriteTo(Writer);
}

TPatternTartanStripe* TPatternTartanBand::GetStripe(int Index) const
{
    return ItemAt(Stripes, Index);
}

void TPatternTartanBand::AddStripe(std::unique_ptr<TPatternTartanStripe> Stripe)
{
    if (Stripe)
        Stripes.push_back(std::move(Stripe));
}

void TPatternTartanBand::DeleteStripe(int Index)
{
    DeleteAt(Stripes, Index);
}

void TPatternTartanBand::ExchangeStripes(int Index1, int Index2)
{
    Exchange(Stripes, Index1, Index2);
}

// ---------------------------------------------------------------- TPatternTartan

static ARGB WithAlpha90(ARGB C)
{
    return (C & 0x00FFFFFFu) | 0x90000000u;
}

TPatternTartan::TPatternTartan() : TPatternWoven(ptTartan, false)
{
    Bands.push_back(std::make_unique<TPatternTartanBand>(WithAlpha90(0xFF008000)));
    Bands.push_back(std::make_unique<TPatternTartanBand>(WithAlpha90(0xFF0000FF)));
    PrepareTexture();
}

TPatternTartan::~TPatternTartan() = default;

TPatternPtr TPatternTartan::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternTartan>();
    P->ReadFrom(Reader);
    P->PrepareTexture();
    return TPatternPtr(P.release());
}

TPatternPtr TPatternTartan::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternTartan>();
    if (const auto* S = dynamic_cast<const TPatternTartan*>(&Source)) {
        P->AssignCommon(*S);
        P->HatchStyle = S->HatchStyle;
        P->Angle = S->Angle;
        P->Opaque = S->Opaque;
        P->Bands.clear();
        for (const auto& B : S->Bands)
            P->Bands.push_back(TPatternTartanBand::CreateCopy(*B));
        P->PrepareTexture();
    }
    return TPatternPtr(P.release());
}

TPatternTartanBand* TPatternTartan::GetBand(int Index) const
{
    return ItemAt(Bands, Index);
}

void TPatternTartan::AddBand(std::unique_ptr<TPatternTartanBand> Band)
{
    if (Band)
        Bands.push_back(std::move(Band));
}

void TPatternTartan::DeleteBand(int Index)
{
    DeleteAt(Bands, Index);
}

void TPatternTartan::ExchangeBands(int Index1, int Index2)
{
    Exchange(Bands, Index1, Index2);
}

void TPatternTartan::TileSize(double& Width, double& Height) const
{
    double Sum = 0;
    for (const auto& B : Bands)
        Sum += B->Advance();
    Width = Height = Sum;
}

void TPatternTartan::Compose(TGPGraphics& G, const TGPRectF& Rect) const
{
    if (Bands.empty())
        return;
    const float L = Rect.X - 1, T = Rect.Y - 1, Rt = L + Rect.Width + 2, Bt = T + Rect.Height + 2;
    // One pass across the tile: Visit gets every band with its leading
    // edge, from half the first band's width before the bound.
    const auto Pass = [&](double Start, double End, const auto& Visit) {
        double Pos = Start - double(Bands[0]->Width) / 2;
        size_t I = 0;
        for (long long Cells = 0; Pos <= End && ++Cells <= MaxTileStripes;) {
            const TPatternTartanBand& B = *Bands[I];
            Visit(B, float(Pos));
            Pos += B.Advance();
            I = I + 1 >= Bands.size() ? 0 : I + 1;
        }
    };
    // One brush per colour and direction: a tartan of many stripes paints
    // the same few colours over and over.
    std::map<std::pair<ARGB, int>, std::unique_ptr<TGPBrush>> Brushes;
    const auto Paint = [&](TGPGraphics& On, const TGPRectF& R, ARGB C, int Orientation) {
        std::unique_ptr<TGPBrush>& Brush = Brushes[{C, Orientation}];
        if (!Brush)
            Brush = WovenBrush(C, Orientation);
        On.FillRectangle(*Brush, R);
    };
    // What runs down the tile looks alike in every row but for the hatch,
    // whose cell repeats every HatchCell pixels from the tile's origin (and
    // what runs across, in every column): a pass of stripes is painted on
    // its own on a strip one cell high (or wide), and the strip laid over
    // the tile. Paint over paint composes in any grouping, so this is the
    // picture of every stripe painted over the tile in turn, each stripe
    // costing a cell's pixels instead of the tile's side: hundreds of bands
    // of hundreds of stripes are read promptly.
    constexpr int HatchCell = 8;
    const int W = int(std::ceil(double(Rect.X) + Rect.Width)) + 1;
    const int H = int(std::ceil(double(Rect.Y) + Rect.Height)) + 1;
    const auto OnStrip = [&](bool Down, const auto& PaintPass) {
        QImage Strip(Down ? W : HatchCell, Down ? HatchCell : H, QImage::Format_ARGB32_Premultiplied);
        if (Strip.isNull() || (Down ? H : W) <= 2 * HatchCell) {
            PaintPass(G, Down ? T : L, Down ? Bt : Rt);
            return;
        }
        Strip.fill(Qt::transparent);
        {
            TGPGraphics S(&Strip);
            S.SetPageUnit(TGPUnit::Pixel);
            S.SetSmoothingMode(G.GetSmoothingMode());
            PaintPass(S, -1.0f, float(HatchCell + 1));
        }
        G.FillRectangle(TGPTextureBrush(Strip, TGPWrapMode::Tile), Rect);
    };
    OnStrip(true, [&](TGPGraphics& On, float From, float To) {
        Pass(L, Rt, [&](const TPatternTartanBand& B, float X) { Paint(On, TGPRectF(X, From, B.Width, To - From), B.Colour, 0); });
    });
    Pass(T, Bt, [&](const TPatternTartanBand& B, float Y) { Paint(G, TGPRectF(L, Y, Rt, B.Width), B.Colour, 1); });
    OnStrip(true, [&](TGPGraphics& On, float From, float To) {
        Pass(L, Rt, [&](const TPatternTartanBand& B, float X) {
            for (const auto& S : B.Stripes)
                Paint(On, TGPRectF(X + B.Width * S->Position - S->Position * S->Width, From, S->Width, To - From),
                      S->Colour, 0);
        });
    });
    OnStrip(false, [&](TGPGraphics& On, float From, float To) {
        Pass(T, Bt, [&](const TPatternTartanBand& B, float Y) {
            for (const auto& S : B.Stripes)
                Paint(On, TGPRectF(From, Y + B.Width * S->Position - S->Position * S->Width, To - From, S->Width),
                      S->Colour, 1);
        });
    });
}

void TPatternTartan::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    HatchStyle = ReadHatchStyle(Reader);
    Angle = ReadSingle(Reader);
    Opaque = Reader.ReadBoolean();
    // A band takes at least 26 bytes.
    const qint32 N = ReadItemCount(Reader, 26);
    Bands.clear();
    for (qint32 I = 0; I < N; ++I)
        Bands.push_back(TPatternTartanBand::CreateFromReader(Reader));
}

void TPatternTartan::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    WriteHatchStyle(Writer, HatchStyle);
    WriteSingle(Writer, Angle);
    Writer.WriteBoolean(Opaque);
    Writer.WriteInteger(BandCount());
    for (const auto& B : Bands)
        B->WriteTo(Writer);
}
