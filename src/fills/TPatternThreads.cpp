#include "fills/TPatternThreads.h"

#include "fills/PatternSupport.h"
#include "foundation/runtime/Basics.h"
#include "foundation/runtime/RandomStep.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdi/LineDDA.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPTextureBrush.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <sys/mman.h>

namespace {

constexpr double PiOver180 = 3.14159265358979323846 / 180.0;

// Memory of the work bitmap, mapped straight from the system and asked
// for in large pages when it spans one, so that threads running down the
// bitmap do not miss the address cache at every few pixels.
class TWorkMemory
{
public:
    explicit TWorkMemory(size_t Bytes) : FBytes(Bytes)
    {
        const size_t Span = Bytes >= LargePage ? Bytes + LargePage : Bytes;
        void* Mem = mmap(nullptr, Span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Mem == MAP_FAILED)
            return;
        FMapped = Mem;
        FSpan = Span;
        auto Start = reinterpret_cast<uintptr_t>(Mem);
        if (Bytes >= LargePage) {
            Start = (Start + LargePage - 1) & ~uintptr_t(LargePage - 1);
            madvise(reinterpret_cast<void*>(Start), Bytes, MADV_HUGEPAGE);
        }
        FStart = reinterpret_cast<void*>(Start);
    }
    ~TWorkMemory()
    {
        if (FMapped)
            munmap(FMapped, FSpan);
    }
    TWorkMemory(const TWorkMemory&) = delete;
    TWorkMemory& operator=(const TWorkMemory&) = delete;

    size_t Bytes() const { return FBytes; }
    // Null when the system had no memory for it.
    void* Start() const { return FStart; }

private:
    static constexpr size_t LargePage = size_t(2) << 20;
    size_t FBytes;
    void* FMapped = nullptr;
    size_t FSpan = 0;
    void* FStart = nullptr;
};

// At least Bytes of zeroed work memory, or null. The memory of the last
// layout is kept for the next one, which finds it zeroed again: the
// threads page lays the threads out anew after every change, and mapping
// and clearing fresh memory of the largest size costs more than laying
// the threads out.
void* WorkMemory(size_t Bytes)
{
    static std::unique_ptr<TWorkMemory> Kept;
    if (!Kept || Kept->Bytes() < Bytes || !Kept->Start()) {
        Kept.reset();
        Kept = std::make_unique<TWorkMemory>(Bytes);
    }
    return Kept->Start();
}

constexpr int MinAlpha = 128, AlphaCount = 127;

// The premultiplied pixel of Colour at the alpha MinAlpha + AlphaIndex.
QRgb Shade(ARGB Colour, int AlphaIndex)
{
    return qPremultiply(qRgba(int(GetRed(Colour)), int(GetGreen(Colour)), int(GetBlue(Colour)), MinAlpha + AlphaIndex));
}

// The work bitmap and the plotting of thread pixels into it. Every pixel
// drawn takes the thread's colour at its own random alpha from 128 to
// 254.
//
// With few colours a work pixel is a code (8 or 16 bits): 0 for none,
// otherwise 1 + the colour's place in the list * 127 + the alpha's step,
// turned into the premultiplied pixel only when reduced; that keeps the
// memory the threads run through, and the reduction reads, to a quarter
// or a half. With more colours than 16 bits can tell apart, a work pixel
// is the premultiplied pixel itself.
//
// The work bitmap is kept as squares of 4 x 4 pixels, each square 16
// pixels in a row in memory and the squares in rows: a thread walks
// through a new square only every fourth pixel, whether it runs across or
// down, and each square becomes one pixel of the tile. The reduction
// leaves the memory zeroed for the next layout.
template <class TPixel>
class TThreadBuilder
{
public:
    static constexpr bool Coded = sizeof(TPixel) < sizeof(QRgb);
    // The most colours a work pixel of this kind can tell apart.
    static constexpr size_t MaxColours =
        Coded ? (size_t(std::numeric_limits<TPixel>::max()) - 1) / AlphaCount : SIZE_MAX;

    explicit TThreadBuilder(const TPatternThreads& P)
        : FP(P), FSide(4 * P.Size), FCount(size_t(FSide) * size_t(FSide)),
          FPixels(static_cast<TPixel*>(WorkMemory(FCount * sizeof(TPixel)))), FSquaresPerRow(size_t(P.Size))
    {
        if constexpr (Coded) {
            FDecode.assign(P.Colours.size() * AlphaCount + 1, 0);
            for (size_t C = 0; C < P.Colours.size(); ++C)
                for (int A = 0; A < AlphaCount; ++A)
                    FDecode[1 + C * AlphaCount + size_t(A)] = Shade(P.Colours[C], A);
        }
    }

    ~TThreadBuilder()
    {
        if (FPixels && !FReduced)
            std::fill_n(FPixels, FCount, TPixel(0));
    }
    TThreadBuilder(const TThreadBuilder&) = delete;
    TThreadBuilder& operator=(const TThreadBuilder&) = delete;

    bool Ready() const { return FPixels != nullptr; }
    bool Exhausted() const { return FSteps > TPatternThreads::MaxSteps; }

    void SetColour()
    {
        ++FSteps;
        const size_t Index = FP.Colours.size() == 1 ? 0 : size_t(Random(int(FP.Colours.size())));
        for (int A = 0; A < AlphaCount; ++A) {
            if constexpr (Coded)
                FShades[A] = TPixel(1 + Index * AlphaCount + size_t(A));
            else
                FShades[A] = Shade(FP.Colours[Index], A);
        }
    }

    // One pixel of a bent thread.
    void Plot(int X, int Y)
    {
        ++FSteps;
        Put(X, Y, RandSeed);
    }

    // Flattened, so that the walk and the plotting are one loop whose seed
    // and pointers stay in registers.
    __attribute__((flatten)) void Line(int X1, int Y1, int X2, int Y2)
    {
        // A line leaves the band one wrap can bring back within three
        // sides along its main direction; nothing after that is plotted,
        // so the walk ends there. Even a line of no length counts.
        ++FSteps;
        const long long Length =
            std::min<long long>(std::max(std::llabs((long long)X2 - X1), std::llabs((long long)Y2 - Y1)), 3LL * FSide);
        if (FSteps + Length > TPatternThreads::MaxSteps) {
            FSteps = TPatternThreads::MaxSteps + 1;
            return;
        }
        // The walk plots exactly Length pixels, each one step.
        FSteps += Length;
        // Held wider than a pixel, so that no pixel written can be taken
        // for it and it stays in a register along the walk.
        quint64 Seed = RandSeed;
        LineDDA(X1, Y1, X2, Y2, Length, [this, &Seed](int X, int Y) {
            quint32 S = quint32(Seed);
            Put(X, Y, S);
            Seed = S;
        });
        RandSeed = quint32(Seed);
    }

    int Side() const { return FSide; }
    // The work bitmap reduced to the tile: each pixel the mean of its
    // square, each channel rounded down (as a smooth four-to-one scaling
    // of the premultiplied pixels gives it). Clears the squares it reads.
    QImage Reduced(int Size)
    {
        FReduced = true;
        QImage Tile(Size, Size, QImage::Format_ARGB32_Premultiplied);
        if (Tile.isNull()) {
            std::fill_n(FPixels, FCount, TPixel(0));
            return Tile;
        }
        TPixel* Square = FPixels;
        for (int Y = 0; Y < Size; ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Tile.scanLine(Y));
            for (int X = 0; X < Size; ++X, Square += 16) {
                // Squares no thread reached are common and left as they are.
                quint64 Words[16 * sizeof(TPixel) / 8];
                std::memcpy(Words, Square, sizeof(Words));
                quint64 Any = 0;
                for (quint64 W : Words)
                    Any |= W;
                if (Any == 0) {
                    Line[X] = 0;
                    continue;
                }
                quint32 A = 0, R = 0, G = 0, B = 0;
                for (int I = 0; I < 16; ++I) {
                    QRgb P;
                    if constexpr (Coded)
                        P = FDecode[Square[I]];
                    else
                        P = Square[I];
                    A += P >> 24;
                    R += (P >> 16) & 0xFF;
                    G += (P >> 8) & 0xFF;
                    B += P & 0xFF;
                }
                std::fill_n(Square, 16, TPixel(0));
                Line[X] = ((A >> 4) << 24) | ((R >> 4) << 16) | ((G >> 4) << 8) | (B >> 4);
            }
        }
        return Tile;
    }

private:
    void Put(int X, int Y, quint32& Seed)
    {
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
        const size_t Square = size_t(Y >> 2) * FSquaresPerRow + size_t(X >> 2);
        FPixels[(Square << 4) | size_t((Y & 3) << 2) | size_t(X & 3)] = FShades[RandomStep(Seed, AlphaCount)];
    }

    const TPatternThreads& FP;
    int FSide;
    size_t FCount;
    TPixel* FPixels;
    size_t FSquaresPerRow;
    bool FReduced = false;
    long long FSteps = 0;
    TPixel FShades[AlphaCount] = {};
    // The premultiplied pixel of each code.
    std::vector<QRgb> FDecode;
};

// Lays the threads of P out in a work bitmap of TPixel and returns the
// tile, or a null image when there was no memory for the work bitmap.
template <class TPixel>
QImage LayOut(const TPatternThreads& P)
{
    TThreadBuilder<TPixel> B(P);
    if (!B.Ready())
        return {};
    const int Side = B.Side();
    // Lengths beyond a few work bitmaps only walk outside it.
    const int L4 = int(std::clamp<long long>(4LL * P.MaxLength, 0, 16LL * Side));
    const double Base = double(P.Rotation) * PiOver180;
    const int Lines = std::clamp(P.Thickness, 0, Side);
    const int Curvature = P.Curvature, Deviation = P.Deviation, Count = P.Count;
    if (P.Bent) {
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
        const int N = P.Cross ? Count / 2 : Count;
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
                if (P.Spread)
                    Turn(EX, EY, SX, SY + J + 1);
            }
        }
        if (P.Cross) {
            for (int I = 0; I < N && !B.Exhausted(); ++I) {
                B.SetColour();
                const int SX = Random(Side), SY = Random(Side);
                int EX = SX, EY = SY + Random(L4);
                Turn(EX, EY, SX, SY);
                for (int K = 0; K < Lines && !B.Exhausted(); ++K) {
                    B.Line(SX + K, SY, EX, EY);
                    EX = EX + 1;
                    if (P.Spread)
                        Turn(EX, EY, SX + K + 1, SY);
                }
            }
        }
    }
    return B.Reduced(P.Size);
}

} // namespace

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
    // The narrowest work pixel that tells the colours apart.
    QImage Tile;
    if (Colours.size() <= TThreadBuilder<quint8>::MaxColours)
        Tile = LayOut<quint8>(*this);
    else if (Colours.size() <= TThreadBuilder<quint16>::MaxColours)
        Tile = LayOut<quint16>(*this);
    else
        Tile = LayOut<QRgb>(*this);
    if (!Tile.isNull())
        FTexture = std::make_unique<TGPTextureBrush>(Tile, TGPWrapMode::Tile);
}

void TPatternThreads::Draw(TGPGraphics& G, const TGPRectF& Rect)
{
    if (FTexture)
        G.FillRectangle(*FTexture, Rect);
}
