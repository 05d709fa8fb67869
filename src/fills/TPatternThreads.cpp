#include "fills/TPatternThreads.h"

#include "fills/PatternSupport.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdi/LineDDA.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double PiOver180 = 3.14159265358979323846 / 180.0;

} // namespace

// The work bitmap and the plotting of thread pixels into it.
class TPatternThreads::TBuilder
{
public:
    TBuilder(const TPatternThreads& P) : FP(P), FSide(4 * P.Size), FImage(FSide, FSide, QImage::Format_ARGB32_Premultiplied)
    {
        FImage.fill(Qt::transparent);
    }

    bool Exhausted() const { return FSteps > MaxSteps; }

    void SetColour()
    {
        ++FSteps;
        FColour = FP.Colours.size() == 1 ? FP.Colours[0] : FP.Colours[size_t(Random(int(FP.Colours.size())))];
    }

    void Plot(int X, int Y)
    {
        ++FSteps;
        // One wrap, so that the tile repeats seamlessly.
        if (X < 0)
            X += FSide;
        else if (X >= FSide)
            X -= FSide;
        if (Y < 0)
            Y += FSide;
        else if (Y >= FSide)
            Y -= FSide;
        if (X < 0 || X >= FSide || Y < 0 || Y >= FSide)
            return;
        const int Alpha = 128 + Random(127);
        reinterpret_cast<QRgb*>(FImage.scanLine(Y))[X] =
            qPremultiply(qRgba(int(GetRed(FColour)), int(GetGreen(FColour)), int(GetBlue(FColour)), Alpha));
    }

    void Line(int X1, int Y1, int X2, int Y2)
    {
        // A line leaves the band one wrap can bring back within three
        // sides along its main direction; nothing after that is plotted,
        // so the walk ends there. Even a line of no length counts.
        ++FSteps;
        const long long Length =
            std::min<long long>(std::max(std::llabs((long long)X2 - X1), std::llabs((long long)Y2 - Y1)), 3LL * FSide);
        if (FSteps + Length > MaxSteps) {
            FSteps = MaxSteps + 1;
            return;
        }
        LineDDA(X1, Y1, X2, Y2, Length, [this](int X, int Y) { Plot(X, Y); });
    }

    int Side() const { return FSide; }
    QImage& Image() { return FImage; }
    long long FSteps = 0;

private:
    const TPatternThreads& FP;
    int FSide;
    QImage FImage;
    ARGB FColour = 0;
};

TPatternThreads::TPatternThreads() : TPatternBasic(ptThreads, false)
{
    Regenerate();
}

TPatternThreads::~TPatternThreads() = default;

TPatternPtr TPatternThreads::CreateFromReader(TReader& Reader)
{
    auto P = std::make_unique<TPatternThreads>();
    P->ReadFrom(Reader);
    P->Regenerate();
    return TPatternPtr(P.release());
}

TPatternPtr TPatternThreads::CreateCopy(const TPatternBasic& Source)
{
    auto P = std::make_unique<TPatternThreads>();
    if (const auto* S = dynamic_cast<const TPatternThreads*>(&Source)) {
        P->AssignCommon(*S);
        P->Bent = S->Bent;
        P->Size = S->Size;
        P->Count = S->Count;
        P->MaxLength = S->MaxLength;
        P->Rotation = S->Rotation;
        P->Deviation = S->Deviation;
        P->Curvature = S->Curvature;
        P->Thickness = S->Thickness;
        P->Spread = S->Spread;
        P->Cross = S->Cross;
        P->Colours = S->Colours;
        // The copy shows the same threads: a new texture would lay them out
        // anew at random.
        if (S->FTexture)
            P->FTexture.reset(static_cast<TGPTextureBrush*>(S->FTexture->Clone().release()));
        else
            P->Regenerate();
    }
    return TPatternPtr(P.release());
}

ARGB TPatternThreads::GetColor(int Index) const
{
    return Index >= 0 && Index < ColorCount() ? Colours[size_t(Index)] : 0x00FFFFFF;
}

void TPatternThreads::SetColor(int Index, ARGB Colour)
{
    if (Index >= 0 && Index < ColorCount())
        Colours[size_t(Index)] = Colour;
}

void TPatternThreads::AddColor(ARGB Colour)
{
    Colours.push_back(Colour);
}

void TPatternThreads::DeleteColor(int Index)
{
    if (Index >= 0 && Index < ColorCount())
        Colours.erase(Colours.begin() + Index);
}

void TPatternThreads::MoveColor(int FromIndex, int ToIndex)
{
    const int N = ColorCount();
    if (FromIndex < 0 || FromIndex >= N || ToIndex < 0 || ToIndex >= N || FromIndex == ToIndex)
        return;
    const ARGB C = Colours[size_t(FromIndex)];
    Colours.erase(Colours.begin() + FromIndex);
    Colours.insert(Colours.begin() + ToIndex, C);
}

void TPatternThreads::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    Bent = Reader.ReadBoolean();
    Size = Reader.ReadInteger();
    Count = Reader.ReadInteger();
    MaxLength = Reader.ReadInteger();
    Rotation = Reader.ReadExtended();
    Deviation = Reader.ReadInteger();
    Curvature = Reader.ReadInteger();
    Thickness = Reader.ReadInteger();
    Spread = Reader.ReadBoolean();
    Cross = Reader.ReadBoolean();
    // Every colour takes at least two bytes.
    const qint32 N = ReadItemCount(Reader, 2);
    Colours.clear();
    Colours.reserve(size_t(N));
    for (qint32 I = 0; I < N; ++I)
        Colours.push_back(Reader.ReadColor());
}

void TPatternThreads::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    Writer.WriteBoolean(Bent);
    Writer.WriteInteger(Size);
    Writer.WriteInteger(Count);
    Writer.WriteInteger(MaxLength);
    Writer.WriteExtended(Rotation);
    Writer.WriteInteger(Deviation);
    Writer.WriteInteger(Curvature);
    Writer.WriteInteger(Thickness);
    Writer.WriteBoolean(Spread);
    Writer.WriteBoolean(Cross);
    Writer.WriteInteger(ColorCount());
    for (ARGB C : Colours)
        Writer.WriteColor(C);
}

void TPatternThreads::LineWalk(int X1, int Y1, int X2, int Y2, const std::function<void(int, int)>& Plot)
{
    LineDDA(X1, Y1, X2, Y2, LLONG_MAX, Plot);
}

void TPatternThreads::Regenerate()
{
    FTexture.reset();
    if (Size < 1 || Size > MaxTileSize || Colours.empty())
        return;
    TBuilder B(*this);
    const int Side = B.Side();
    // Lengths beyond a few work bitmaps only walk outside it.
    const int L4 = int(std::clamp<long long>(4LL * MaxLength, 0, 16LL * Side));
    const double Base = double(Rotation) * PiOver180;
    const int Lines = std::clamp(Thickness, 0, Side);
    if (Bent) {
        for (int N = 0; N < Count && !B.Exhausted(); ++N) {
            B.SetColour();
            const int SX = Random(Side), SY = Random(Side);
            const auto Turned = [&] {
                int X = SX + Random(L4), Y = SY;
                RotatePoint(X, Y, SX, double(Random(Curvature) - Curvature / 2) * PiOver180, SY);
                return std::pair(X, Y);
            };
            const auto [P3x, P3y] = Turned();
            const auto [P1x, P1y] = Turned();
            const auto [P2x, P2y] = Turned();
            const long long Ax = (long long)P3x - 3LL * P2x + 3LL * P1x - SX, Ay = (long long)P3y - 3LL * P2y + 3LL * P1y - SY;
            const long long Bx = 3LL * P2x - 6LL * P1x + 3LL * SX, By = 3LL * P2y - 6LL * P1y + 3LL * SY;
            const long long Cx = 3LL * P1x - 3LL * SX, Cy = 3LL * P1y - 3LL * SY;
            for (float T = 0; T <= 1; T += 0.005f) {
                const double Td = T;
                B.Plot(int(std::lround(((Ax * Td + Bx) * Td + Cx) * Td + SX)),
                       int(std::lround(((Ay * Td + By) * Td + Cy) * Td + SY)));
            }
        }
    } else {
        const int N = Cross ? Count / 2 : Count;
        const auto Turn = [&](int& X, int& Y, int CX, int CY) {
            RotatePoint(X, Y, CX, double(Random(Deviation)) * PiOver180 + Base, CY);
        };
        for (int I = 0; I < N && !B.Exhausted(); ++I) {
            B.SetColour();
            const int SX = Random(Side), SY = Random(Side);
            int EX = SX + Random(L4), EY = SY;
            Turn(EX, EY, SX, SY);
            for (int J = 0; J < Lines && !B.Exhausted(); ++J) {
                B.Line(SX, SY + J, EX, EY);
                EY = EY + 1;
                if (Spread)
                    Turn(EX, EY, SX, SY + J + 1);
            }
        }
        if (Cross) {
            for (int I = 0; I < N && !B.Exhausted(); ++I) {
                B.SetColour();
                const int SX = Random(Side), SY = Random(Side);
                int EX = SX, EY = SY + Random(L4);
                Turn(EX, EY, SX, SY);
                for (int K = 0; K < Lines && !B.Exhausted(); ++K) {
                    B.Line(SX + K, SY, EX, EY);
                    EX = EX + 1;
                    if (Spread)
                        Turn(EX, EY, SX + K + 1, SY);
                }
            }
        }
    }
    const QImage Tile = B.Image().scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FTexture = std::make_unique<TGPTextureBrush>(Tile, TGPWrapMode::Tile);
}

void TPatternThreads::Draw(TGPGraphics& G, const TGPRectF& Rect)
{
    if (FTexture)
        G.FillRectangle(*FTexture, Rect);
}
