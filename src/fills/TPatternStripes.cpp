#include "fills/TPatternStripes.h"

#include "fills/FillSupport.h"
#include "fills/PatternSupport.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <cmath>

// ---------------------------------------------------------------- TPatternStripe

TPatternStripe::TPatternStripe() : Paint(std::make_unique<TPatternFill>()) {}

std::unique_ptr<TPatternStripe> TPatternStripe::CreateFromReader(TReader& Reader)
{
    auto S = std::make_unique<TPatternStripe>();
    // A width or gap that is no finite number reads as the default: the
    // walk over the stripes could not move on by it.
    S->Width = StripeRanges::Width.Finite(ReadSingle(Reader));
    S->Gap = StripeRanges::Gap.Finite(ReadSingle(Reader));
    S->Paint = TPatternFill::CreateFromReader(Reader);
    return S;
}

std::unique_ptr<TPatternStripe> TPatternStripe::CreateCopy(const TPatternStripe& Source)
{
    auto S = std::make_unique<TPatternStripe>();
    S->Width = Source.Width;
    S->Gap = Source.Gap;
    S->Paint = TPatternFill::CreateCopy(*Source.Paint);
    return S;
}

void TPatternStripe::WriteTo(TWriter& Writer) const
{
    WriteSingle(Writer, Width);
    WriteSingle(Writer, Gap);
    Paint->WriteTo(Writer);
}

// ---------------------------------------------------------------- TPatternStripes

TPatternStripes::TPatternStripes() : TPatternBasic(ptStripes, false)
{
    Stripes.push_back(std::make_unique<TPatternStripe>());
}

TPatternStripes::~TPatternStripes() = default;

TPatternPtr TPatternStripes::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternStripes>();
    P->ReadFrom(Reader);
    return TPatternPtr(P.release());
}

TPatternPtr TPatternStripes::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternStripes>();
    if (const auto* S = dynamic_cast<const TPatternStripes*>(&Source)) {
        P->AssignCommon(*S);
        P->Stripes.clear();
        for (const auto& Stripe : S->Stripes)
            P->Stripes.push_back(TPatternStripe::CreateCopy(*Stripe));
        P->Angle = S->Angle;
        P->SameWidth = S->SameWidth;
        P->CommonWidth = S->CommonWidth;
        P->SameGap = S->SameGap;
        P->CommonGap = S->CommonGap;
    }
    return TPatternPtr(P.release());
}

TPatternStripe* TPatternStripes::GetStripe(int Index) const
{
    return Index >= 0 && Index < StripeCount() ? Stripes[size_t(Index)].get() : nullptr;
}

void TPatternStripes::AddStripe(std::unique_ptr<TPatternStripe> Stripe)
{
    if (Stripe)
        Stripes.push_back(std::move(Stripe));
}

void TPatternStripes::DeleteStripe(int Index)
{
    if (Index >= 0 && Index < StripeCount())
        Stripes.erase(Stripes.begin() + Index);
}

void TPatternStripes::ExchangeStripes(int Index1, int Index2)
{
    if (Index1 >= 0 && Index1 < StripeCount() && Index2 >= 0 && Index2 < StripeCount())
        std::swap(Stripes[size_t(Index1)], Stripes[size_t(Index2)]);
}

void TPatternStripes::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    // A stripe takes at least 22 bytes for its two floats alone.
    const qint32 N = ReadItemCount(Reader, 22);
    Stripes.clear();
    for (qint32 I = 0; I < N; ++I)
        Stripes.push_back(TPatternStripe::CreateFromReader(Reader));
    Angle = StripeRanges::Angle.Finite(ReadSingle(Reader));
    SameWidth = Reader.ReadBoolean();
    CommonWidth = StripeRanges::Width.Finite(ReadSingle(Reader));
    SameGap = Reader.ReadBoolean();
    CommonGap = StripeRanges::Gap.Finite(ReadSingle(Reader));
}

void TPatternStripes::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    Writer.WriteInteger(StripeCount());
    for (const auto& Stripe : Stripes)
        Stripe->WriteTo(Writer);
    WriteSingle(Writer, Angle);
    Writer.WriteBoolean(SameWidth);
    WriteSingle(Writer, CommonWidth);
    Writer.WriteBoolean(SameGap);
    WriteSingle(Writer, CommonGap);
}

bool TPatternStripes::Advances() const
{
    double Sum = 0;
    for (const auto& S : Stripes) {
        const double W = StripeWidth(*S), G = StripeGap(*S);
        if (!std::isfinite(W) || !std::isfinite(G))
            return false;
        Sum += W + G;
    }
    return Sum > 0;
}

void TPatternStripes::Draw(TGPGraphics& G, const TGPRectF& Rect)
{
    if (Stripes.empty() || !IsPositive(Rect.Width) || !IsPositive(Rect.Height) || !std::isfinite(Angle))
        return;
    std::vector<float*> Lengths{&CommonWidth, &CommonGap};
    for (const auto& S : Stripes)
        Lengths.insert(Lengths.end(), {&S->Width, &S->Gap});
    const TLengthsWithinReach Clamp(Lengths, ReachOf(Rect));
    if (!Advances())
        return;
    // A list that repeats within a device pixel is one even area.
    double Period = 0, Covered = 0;
    for (const auto& S : Stripes) {
        Period += double(StripeWidth(*S)) + StripeGap(*S);
        Covered += std::max(0.0, double(StripeWidth(*S)));
    }
    if (!RepeatResolves(G, Period, Period)) {
        FillEvenly(G, Rect, *Stripes[0]->Paint, Covered / Period);
        return;
    }
    const long long MaxCells = DeviceCellBound(G, Rect);
    const float X = Rect.X, Y = Rect.Y, W = Rect.Width, H = Rect.Height;
    const TGPPointF M = RectFCenter(Rect);
    size_t I = 0;
    const auto Next = [&] { I = I + 1 >= Stripes.size() ? 0 : I + 1; };
    long long Cells = 0;
    if (Angle == 0) {
        for (double Yv = Y; Yv <= double(Y) + H && ++Cells <= MaxCells;) {
            const TPatternStripe& S = *Stripes[I];
            const float Wd = StripeWidth(S);
            S.Paint->FillRect(G, TGPRectF(X, float(Yv), W, Wd + 1), nullptr, false);
            Yv += double(Wd) + StripeGap(S);
            Next();
        }
        return;
    }
    if (Angle == 90) {
        if (DrawRunTexture(G, Rect, TGPPointF(X, M.Y), H, Period))
            return;
        for (double Xv = X; Xv <= double(X) + W && ++Cells <= MaxCells;) {
            const TPatternStripe& S = *Stripes[I];
            const float Wd = StripeWidth(S);
            Xv += Wd / 2;
            {
                TGraphicsStateSaver State(G);
                G.TranslateTransform(float(Xv), M.Y);
                G.RotateTransform(-90);
                S.Paint->FillRect(G, TGPRectF(-H / 2, -Wd / 2, H, Wd + 1), nullptr, true);
            }
            Xv += double(Wd) / 2 + StripeGap(S);
            Next();
        }
        return;
    }
    const double D = std::hypot(double(W), double(H));
    const double A = double(Angle) * RadPerDegree;
    const double Sn = std::sin(A), Cs = std::cos(A);
    double PX = M.X - D / 2 * Sn, PY = M.Y - D / 2 * Cs;
    // Half the rectangle's extent along the stripes' normal, about M.
    const double HalfExtent = (W * std::abs(Sn) + H * std::abs(Cs)) / 2;
    {
        // The walk passes the stripes before the rectangle by the first
        // stripe's width without moving on in the list: the list starts
        // with the first stripe that meets the rectangle.
        const double Wd = StripeWidth(*Stripes[0]);
        // A first stripe of no width passes nothing: the walk moves on in
        // the list from its start.
        if (!(Wd > 0) && DrawRunTexture(G, Rect, TGPPointF(float(PX), float(PY)), D, Period))
            return;
        double SX = PX, SY = PY;
        for (long long Steps = 0; Wd > 0 && ++Steps <= MaxCells;) {
            const double T = (SX + Wd / 2 * Sn - M.X) * Sn + (SY + Wd / 2 * Cs - M.Y) * Cs;
            if (T + Wd / 2 + 1 > -HalfExtent && T - Wd / 2 < HalfExtent) {
                if (DrawRunTexture(G, Rect, TGPPointF(float(SX), float(SY)), D, Period))
                    return;
                break;
            }
            SX += Wd * Sn;
            SY += Wd * Cs;
        }
    }
    bool Drawn = false;
    // The walk crosses the rectangle's diagonal once; every step of it that
    // draws nothing moves at least half a stripe, and a list that never
    // moves forward was refused above.
    while (++Cells <= MaxCells) {
        const TPatternStripe& S = *Stripes[I];
        const double Wd = StripeWidth(S);
        PX += Wd / 2 * Sn;
        PY += Wd / 2 * Cs;
        const TGPRectF Q(float(-D / 2), float(-Wd / 2), float(D), float(Wd + 1));
        const TGPPointF P{float(PX), float(PY)};
        // The stripe, D long and centred on the normal through M, meets
        // the rectangle exactly when their spans along the normal overlap.
        const double T = (PX - M.X) * Sn + (PY - M.Y) * Cs;
        const bool Empty = !(T + Wd / 2 + 1 > -HalfExtent && T - Wd / 2 < HalfExtent);
        if (Empty) {
            if (Drawn)
                break;
            PX += Wd / 2 * Sn;
            PY += Wd / 2 * Cs;
            // A stripe of no width that lies before the rectangle still
            // has to move on.
            if (!(Wd > 0)) {
                PX += StripeGap(S) * Sn;
                PY += StripeGap(S) * Cs;
                Next();
            }
            continue;
        }
        {
            TGraphicsStateSaver State(G);
            G.TranslateTransform(P.X, P.Y);
            G.RotateTransform(float(-Angle));
            S.Paint->FillRect(G, Q, nullptr, true);
        }
        PX += (Wd / 2 + StripeGap(S)) * Sn;
        PY += (Wd / 2 + StripeGap(S)) * Cs;
        Next();
        Drawn = true;
    }
}

bool TPatternStripes::DrawRunTexture(TGPGraphics& G, const TGPRectF& Rect, const TGPPointF& Origin, double Length,
                                     double Period)
{
    // Only a list whose every run looks the same: no colour cycles.
    for (const auto& S : Stripes)
        if (S->Paint->Kind == pfColors && S->Paint->ColorCount() > 1)
            return false;
    const double Scale = DevicePixelsPerUnit(G);
    const double TH = std::ceil(Period * Scale);
    // The tile's pixels lie on the grid of a tile of the whole length, but
    // the tile holds only the part of the length that can show: where the
    // rectangle and what shows of the surface meet, in the stripes' frame
    // (x across the rectangle from -Length / 2, y along the normal from
    // Origin), three pixels wider each side. Around a field of metres that is
    // the page, not the field's diagonal.
    const double Pixel = Length / std::ceil(Length * Scale);
    double From = -Length / 2, To = Length / 2;
    TGPPointF Start = Origin;
    TGPMatrix ToFrame;
    ToFrame.Rotate(-Angle, TGPMatrixOrder::Append);
    ToFrame.Translate(Origin.X, Origin.Y, TGPMatrixOrder::Append);
    TGPRectF Shows;
    if (ToFrame.Invert() == TGPStatus::Ok && TGPRectF::Intersect(Shows, Rect, G.GetVisibleClipBounds())) {
        TGPPointF Corners[] = {{Shows.X, Shows.Y},
                               {Shows.GetRight(), Shows.Y},
                               {Shows.X, Shows.GetBottom()},
                               {Shows.GetRight(), Shows.GetBottom()}};
        ToFrame.TransformPoints(Corners);
        double Least = Corners[0].X, Most = Corners[0].X, Nearest = Corners[0].Y;
        for (const TGPPointF& C : Corners) {
            Least = std::min(Least, double(C.X));
            Most = std::max(Most, double(C.X));
            Nearest = std::min(Nearest, double(C.Y));
        }
        if (std::isfinite(Least) && std::isfinite(Most)) {
            From = std::max(From, -Length / 2 + (std::floor((Least + Length / 2) / Pixel) - 3) * Pixel);
            To = std::min(To, Most + 3 * Pixel);
        }
        // The runs start a whole number of runs along the normal nearer
        // to what shows: the texture's coordinates stay small.
        if (std::isfinite(Nearest) && Nearest > Period) {
            TGPPointF Normal[] = {{0, float(std::floor(Nearest / Period) * Period)}};
            TGPMatrix Turn;
            Turn.Rotate(-Angle);
            Turn.TransformVectors(Normal);
            Start = TGPPointF(Origin.X + Normal[0].X, Origin.Y + Normal[0].Y);
        }
    }
    const double TW = std::ceil((To - From) / Pixel - 1e-9);
    if (!(TW >= 1 && TH >= 1) || TW > MaxPatternTileSide || TH > MaxPatternTileSide ||
        TW * TH > double(MaxPatternTilePixels))
        return false;
    // One run of the list at device resolution, in the stripes' own frame,
    // each stripe as the walk draws it.
    QImage Tile(int(TW), int(TH), QImage::Format_ARGB32_Premultiplied);
    Tile.fill(Qt::transparent);
    {
        TGPGraphics TG(&Tile);
        TG.SetPageUnit(TGPUnit::Pixel);
        TG.SetSmoothingMode(G.GetSmoothingMode());
        TG.ScaleTransform(float(1 / Pixel), float(TH / Period));
        TG.TranslateTransform(float(-From), 0);
        double T = 0;
        for (const auto& S : Stripes) {
            const float Wd = StripeWidth(*S);
            TGraphicsStateSaver State(TG);
            TG.TranslateTransform(0, float(T + double(Wd) / 2));
            S->Paint->FillRect(TG, TGPRectF(float(-Length / 2), -Wd / 2, float(Length), Wd + 1), nullptr, true);
            T += double(Wd) + StripeGap(*S);
        }
    }
    // The run repeats along the normal; the frame is turned by the angle
    // about Origin, where the walk starts.
    TGPTextureBrush Brush(Tile, TGPWrapMode::Tile);
    Brush.ScaleTransform(float(Pixel), float(Period / TH), TGPMatrixOrder::Append);
    Brush.TranslateTransform(float(From), 0, TGPMatrixOrder::Append);
    Brush.RotateTransform(-Angle, TGPMatrixOrder::Append);
    Brush.TranslateTransform(Start.X, Start.Y, TGPMatrixOrder::Append);
    G.FillRectangle(Brush, Rect);
    return true;
}
