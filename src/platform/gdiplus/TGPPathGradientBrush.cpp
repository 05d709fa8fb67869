#include "platform/gdiplus/TGPPathGradientBrush.h"

#include "platform/gdiplus/TGPRasterTarget.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// One point of the flattened boundary in device pixels, with its surround colour (straight ARGB) and
// its place on the boundary scaled towards the centre by the focus scales.
struct TVertex
{
    double X, Y;
    double Ix, Iy;
    ARGB Color;
};
using TVertexFigure = std::vector<TVertex>;

// How far the fan triangles reach beyond the boundary, in pixels, so that the pixels the anti-aliased
// boundary only partly covers get their colour too.
constexpr double Overreach = 1.5;
// Flattening tolerance in device pixels.
constexpr double DeviceTolerance = 0.2;

int BezierSteps(const QPointF& P0, const QPointF& P1, const QPointF& P2, const QPointF& P3, double Tolerance)
{
    const QPointF D1 = P0 - 2.0 * P1 + P2;
    const QPointF D2 = P1 - 2.0 * P2 + P3;
    const double M = std::max(std::hypot(D1.x(), D1.y()), std::hypot(D2.x(), D2.y()));
    const double N = std::ceil(std::sqrt(6.0 * M / (8.0 * Tolerance)));
    if (!std::isfinite(N))
        return 1;
    return std::clamp(static_cast<int>(N), 1, 512);
}

QPointF BezierPoint(const QPointF& P0, const QPointF& P1, const QPointF& P2, const QPointF& P3, double T)
{
    const double S = 1.0 - T;
    return S * S * S * P0 + 3.0 * S * S * T * P1 + 3.0 * S * T * T * P2 + T * T * T * P3;
}

// Row painters: each gets the affine quantities of one fan triangle and writes the pixels of a row.
// A is the distance parameter of the boundary (0 at the centre, 1 on the boundary), B the same for
// the focus boundary; W (the share of the triangle's second vertex) picks the surround colour.
struct TTriangle
{
    // Value at the device origin and steps per pixel in x and y.
    double A0, Ax, Ay;
    double Bw0, Bwx, Bwy; // b of the barycentric pair, A = a + b
    double F0, Fx, Fy;    // focus parameter B
    double D0, Dx, Dy;    // signed distance in pixels outside the boundary edge
    bool HasFocus;
    ARGB Color1, Color2;
};

// Gradient position (0 on the boundary, 1 at the centre) from A and the focus parameter.
inline double Position(double A, double B, bool HasFocus)
{
    if (!HasFocus)
        return 1.0 - std::min(A, 1.0);
    if (B <= 1.0)
        return 1.0;
    const double D = B - A;
    const double U = D > 1e-12 ? std::clamp(A * (B - 1.0) / D, 0.0, 1.0) : 1.0;
    return 1.0 - U;
}

// A premultiplied pixel scaled by the share of it that lies inside the boundary edge, from the
// pixel centre's signed distance outside the edge. The edge counts half a pixel further out: when the
// filled area is the boundary itself, the fill's own anti-aliasing shapes the edge, and the two
// coverages multiplied would thin it.
inline QRgb Cover(QRgb Pixel, float Distance)
{
    if (Distance <= 0.0f)
        return Pixel;
    const quint32 C = static_cast<quint32>(std::clamp(1.0f - Distance, 0.0f, 1.0f) * 256.0f);
    return (((Pixel & 0x00FF00FFu) * C >> 8) & 0x00FF00FFu) | (((Pixel >> 8) & 0x00FF00FFu) * C & 0xFF00FF00u);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MV_PATHGRADIENT_AVX2 1
#include <immintrin.h>

// Table colours of a row whose index steps linearly, eight pixels at a time with gathered look-ups.
// The last up to seven pixels take the indices the four-wide and the single steps of the plain row
// painter give them, in one masked step.
__attribute__((target("avx2"))) void UniformRowAvx2(const QRgb* Colors, float K0, float Dk, QRgb* Out, int N)
{
    const __m256 Lo = _mm256_setzero_ps(), Hi = _mm256_set1_ps(float(TGPGradientTable::Last));
    const __m256 Lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 Step8 = _mm256_set1_ps(8.0f * Dk);
    const __m256 DkV = _mm256_set1_ps(Dk);
    __m256 K8 = _mm256_add_ps(_mm256_set1_ps(K0), _mm256_mul_ps(DkV, Lanes));
    int I = 0;
    for (; I + 8 <= N; I += 8) {
        const __m256i Index = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(K8, Lo), Hi));
        const __m256i Pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(Colors), Index, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + I), Pixels);
        K8 = _mm256_add_ps(K8, Step8);
    }
    const int Rest = N - I;
    if (Rest <= 0)
        return;
    // Single steps: K0 + Dk * i; four-wide step (for the first four when at least four are left):
    // (K0 + Dk * I) + Dk * lane.
    const __m256 Single = _mm256_add_ps(_mm256_set1_ps(K0),
                                        _mm256_mul_ps(DkV, _mm256_add_ps(_mm256_set1_ps(float(I)), Lanes)));
    const __m256 Four = _mm256_add_ps(_mm256_set1_ps(K0 + Dk * float(I)), _mm256_mul_ps(DkV, Lanes));
    const __m256i LaneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i FourLanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(Rest >= 4 ? 4 : 0), LaneIndex);
    const __m256 K = _mm256_blendv_ps(Single, Four, _mm256_castsi256_ps(FourLanes));
    const __m256i Index = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(K, Lo), Hi));
    const __m256i Pixels = _mm256_i32gather_epi32(reinterpret_cast<const int*>(Colors), Index, 4);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(Out + I), _mm256_cmpgt_epi32(_mm256_set1_epi32(Rest), LaneIndex),
                           Pixels);
}

// The same with focus scales: the share U of the way from the focus boundary (parameter B) to the
// outer one (parameter A) is A (B - 1) / (B - A), eight pixels at a time.
__attribute__((target("avx2"))) int FocusRowAvx2(const QRgb* Colors, float A0, float Da, float B0, float Db,
                                                  QRgb* Out, int N)
{
    const float Last = float(TGPGradientTable::Last);
    const __m256 Steps = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 One = _mm256_set1_ps(1.0f), Zero = _mm256_setzero_ps(), Tiny = _mm256_set1_ps(1e-12f);
    const __m256 LastV = _mm256_set1_ps(Last), Half = _mm256_set1_ps(0.5f);
    __m256 A = _mm256_add_ps(_mm256_set1_ps(A0), _mm256_mul_ps(_mm256_set1_ps(Da), Steps));
    __m256 B = _mm256_add_ps(_mm256_set1_ps(B0), _mm256_mul_ps(_mm256_set1_ps(Db), Steps));
    const __m256 StepA = _mm256_set1_ps(8.0f * Da), StepB = _mm256_set1_ps(8.0f * Db);
    int I = 0;
    for (; I + 8 <= N; I += 8) {
        const __m256 Den = _mm256_max_ps(_mm256_sub_ps(B, A), Tiny);
        __m256 U = _mm256_div_ps(_mm256_mul_ps(A, _mm256_sub_ps(B, One)), Den);
        U = _mm256_min_ps(_mm256_max_ps(U, Zero), One);
        U = _mm256_and_ps(U, _mm256_cmp_ps(B, One, _CMP_GT_OQ)); // inside the focus boundary: 0
        const __m256 K = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(One, U), LastV), Half);
        const __m256i Index = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(K, Zero), LastV));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + I),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(Colors), Index, 4));
        A = _mm256_add_ps(A, StepA);
        B = _mm256_add_ps(B, StepB);
    }
    return I;
}

bool HasAvx2()
{
    static const bool Has = __builtin_cpu_supports("avx2");
    return Has;
}
#endif

// One colour for the whole boundary and no focus: the table index is linear along the row.
struct TUniformRows
{
    const QRgb* Colors;
    bool OwnEdge;
    void Row(const TTriangle& T, QRgb* Line, int X0, int X1, double Yc) const
    {
        constexpr float Last = TGPGradientTable::Last;
        const double AStart = T.A0 + T.Ay * Yc + T.Ax * (X0 + 0.5);
        const float K0 = static_cast<float>(Last * (1.0 - AStart) + 0.5);
        const float Dk = static_cast<float>(-Last * T.Ax);
        const int N = X1 - X0;
        QRgb* Out = Line + X0;
        int I = 0;
#ifdef MV_PATHGRADIENT_AVX2
        if (HasAvx2()) {
            UniformRowAvx2(Colors, K0, Dk, Out, N);
            I = N;
        }
#endif
#ifdef __SSE2__
        // Four table indices at a time; the table look-ups stay single.
        const __m128 Lo = _mm_setzero_ps(), Hi = _mm_set1_ps(Last);
        const __m128 Step4 = _mm_set1_ps(4.0f * Dk);
        __m128 K4 = _mm_add_ps(_mm_set1_ps(K0 + Dk * static_cast<float>(I)),
                               _mm_mul_ps(_mm_set1_ps(Dk), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f)));
        alignas(16) int Index[4];
        for (; I + 4 <= N; I += 4) {
            _mm_store_si128(reinterpret_cast<__m128i*>(Index), _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(K4, Lo), Hi)));
            Out[I] = Colors[Index[0]];
            Out[I + 1] = Colors[Index[1]];
            Out[I + 2] = Colors[Index[2]];
            Out[I + 3] = Colors[Index[3]];
            K4 = _mm_add_ps(K4, Step4);
        }
#endif
        for (; I < N; ++I) {
            const float K = std::clamp(K0 + Dk * static_cast<float>(I), 0.0f, Last);
            Out[I] = Colors[static_cast<int>(K)];
        }
        if (OwnEdge)
            ApplyEdge(T, Out, X0, N, Yc);
    }

    static void ApplyEdge(const TTriangle& T, QRgb* Out, int X0, int N, double Yc)
    {
        const float D0 = static_cast<float>(T.D0 + T.Dy * Yc + T.Dx * (X0 + 0.5));
        const float Dd = static_cast<float>(T.Dx);
        // The distance is linear along the row, so only one end of the row can reach the edge.
        if (Dd > 0.0f) {
            for (int I = N - 1; I >= 0; --I) {
                const float D = D0 + Dd * static_cast<float>(I);
                if (D <= 0.0f)
                    break;
                Out[I] = Cover(Out[I], D);
            }
        } else {
            for (int I = 0; I < N; ++I) {
                const float D = D0 + Dd * static_cast<float>(I);
                if (D <= 0.0f)
                    break;
                Out[I] = Cover(Out[I], D);
            }
        }
    }
};

// One colour for the whole boundary, with focus scales.
struct TUniformFocusRows
{
    const QRgb* Colors;
    bool OwnEdge;
    void Row(const TTriangle& T, QRgb* Line, int X0, int X1, double Yc) const
    {
        if (!T.HasFocus) {
            TUniformRows{Colors, OwnEdge}.Row(T, Line, X0, X1, Yc);
            return;
        }
        constexpr float Last = TGPGradientTable::Last;
        const double X = X0 + 0.5;
        const float A0 = static_cast<float>(T.A0 + T.Ay * Yc + T.Ax * X), Da = static_cast<float>(T.Ax);
        const float B0 = static_cast<float>(T.F0 + T.Fy * Yc + T.Fx * X), Db = static_cast<float>(T.Fx);
        QRgb* Out = Line + X0;
        const int N = X1 - X0;
        int I = 0;
#ifdef MV_PATHGRADIENT_AVX2
        if (N >= 8 && HasAvx2())
            I = FocusRowAvx2(Colors, A0, Da, B0, Db, Out, N);
#endif
        for (; I < N; ++I) {
            const float F = static_cast<float>(I);
            const float A = A0 + Da * F, B = B0 + Db * F;
            // Share of the way from the focus boundary to the outer boundary.
            const float U = B <= 1.0f ? 0.0f : std::clamp(A * (B - 1.0f) / std::max(B - A, 1e-12f), 0.0f, 1.0f);
            Out[I] = Colors[static_cast<int>((1.0f - U) * Last + 0.5f)];
        }
        if (OwnEdge)
            TUniformRows::ApplyEdge(T, Line + X0, X0, X1 - X0, Yc);
    }
};

// Surround colours that change along the boundary: mix per pixel.
struct TVaryingRows
{
    const quint16* Factors;
    ARGB Center;
    bool OwnEdge;
    void Row(const TTriangle& T, QRgb* Line, int X0, int X1, double Yc) const
    {
        const double AStart = T.A0 + T.Ay * Yc;
        const double BwStart = T.Bw0 + T.Bwy * Yc;
        const double FStart = T.F0 + T.Fy * Yc;
        for (int X = X0; X < X1; ++X) {
            const double Xc = X + 0.5;
            const double A = AStart + T.Ax * Xc;
            const double Bw = BwStart + T.Bwx * Xc;
            const double W = A > 1e-12 ? std::clamp(Bw / A, 0.0, 1.0) : 0.5;
            const double P = Position(A, FStart + T.Fx * Xc, T.HasFocus);
            const int F = Factors[static_cast<int>(P * TGPGradientTable::Last + 0.5)];
            ARGB Argb = 0;
            for (int Shift = 0; Shift < 32; Shift += 8) {
                const double C1 = (T.Color1 >> Shift) & 0xFF;
                const double C2 = (T.Color2 >> Shift) & 0xFF;
                const int Edge = static_cast<int>(C1 + (C2 - C1) * W + 0.5);
                const int Mid = static_cast<int>((Center >> Shift) & 0xFF);
                const int V = Edge + (((Mid - Edge) * F + 128) >> 8);
                Argb |= static_cast<ARGB>(std::clamp(V, 0, 255)) << Shift;
            }
            Line[X] = qPremultiply(static_cast<QRgb>(Argb));
        }
        if (OwnEdge)
            TUniformRows::ApplyEdge(T, Line + X0, X0, X1 - X0, Yc);
    }
};

// Surround colours that change along the boundary, no blend and no focus: every channel is linear
// over the triangle (centre colour at the centre, the vertex colours at the vertices).
struct TLinearRows
{
    ARGB Center;
    bool OwnEdge;
    bool Opaque; // all colours opaque: nothing to premultiply
    void Row(const TTriangle& T, QRgb* Line, int X0, int X1, double Yc) const
    {
        // Colour = Centre + a (C1 - Centre) + b (C2 - Centre), with a = A - b.
        const double X = X0 + 0.5;
        const double A = T.A0 + T.Ay * Yc + T.Ax * X;
        const double B = T.Bw0 + T.Bwy * Yc + T.Bwx * X;
        float Start[4], Step[4];
        for (int K = 0; K < 4; ++K) {
            const int Shift = 8 * K;
            const double M = (Center >> Shift) & 0xFF;
            const double D1 = double((T.Color1 >> Shift) & 0xFF) - M;
            const double D2 = double((T.Color2 >> Shift) & 0xFF) - M;
            Start[K] = float(M + (A - B) * D1 + B * D2 + 0.5);
            Step[K] = float((T.Ax - T.Bwx) * D1 + T.Bwx * D2);
        }
        QRgb* Out = Line + X0;
        const int N = X1 - X0;
        int I = 0;
#ifdef __SSE2__
        // The four channels of a pixel in one vector; the saturating packs clamp to 0..255.
        const __m128 StartV = _mm_loadu_ps(Start), StepV = _mm_loadu_ps(Step);
        if (Opaque) {
            // Four pixels packed together into one store.
            const auto At = [&](int K) {
                return _mm_cvttps_epi32(_mm_add_ps(StartV, _mm_mul_ps(StepV, _mm_set1_ps(static_cast<float>(K)))));
            };
            for (; I + 4 <= N; I += 4) {
                const __m128i W01 = _mm_packs_epi32(At(I), At(I + 1));
                const __m128i W23 = _mm_packs_epi32(At(I + 2), At(I + 3));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + I), _mm_packus_epi16(W01, W23));
            }
        }
        for (; I < N; ++I) {
            const __m128 V = _mm_add_ps(StartV, _mm_mul_ps(StepV, _mm_set1_ps(static_cast<float>(I))));
            const __m128i Words = _mm_packs_epi32(_mm_cvttps_epi32(V), _mm_setzero_si128());
            const quint32 Argb = quint32(_mm_cvtsi128_si32(_mm_packus_epi16(Words, Words)));
            Out[I] = Opaque ? Argb : qPremultiply(Argb);
        }
#endif
        for (; I < N; ++I) {
            const float F = static_cast<float>(I);
            quint32 Argb = 0;
            for (int K = 0; K < 4; ++K)
                Argb |= quint32(std::clamp(Start[K] + Step[K] * F, 0.0f, 255.0f)) << (8 * K);
            Out[I] = Opaque ? Argb : qPremultiply(Argb);
        }
        if (OwnEdge)
            TUniformRows::ApplyEdge(T, Out, X0, N, Yc);
    }
};

// One triangle of the fan: the corners it is scanned with (pushed beyond the boundary) and its
// affine quantities.
struct TFanTriangle
{
    QPointF Q[3];
    TTriangle T;
};

// Horizontal extent of what the fan wrote into each row of a band (for clearing the rest).
struct TRowExtents
{
    int FirstRow = 0;
    std::vector<int> Min, Max;
    void Add(int Y, int X0, int X1)
    {
        const size_t I = size_t(Y - FirstRow);
        Min[I] = std::min(Min[I], X0);
        Max[I] = std::max(Max[I], X1);
    }
};

// Smallest integer not below V, for values well inside the integer range (cheaper than std::ceil
// without SSE4.1).
inline int CeilInt(double V)
{
    const int T = static_cast<int>(V);
    return T + (static_cast<double>(T) < V ? 1 : 0);
}

// A fan triangle made ready for scan conversion into an image whose pixel (0, 0) is the device
// pixel Rect.topLeft(): its corners sorted by y, so that each row meets the long edge (top to bottom
// corner) and one of the two short ones, whose x follow from their slopes without a division per
// row, and the rows of Rect it meets.
struct TScanTriangle
{
    const TTriangle* T;
    QPointF P[3];
    double SLong, SUpper, SLower;
    int RowFirst, RowEnd;
};

TScanTriangle PrepareScan(const TFanTriangle& F, const QRect& Rect)
{
    TScanTriangle S{&F.T, {F.Q[0], F.Q[1], F.Q[2]}, 0.0, 0.0, 0.0, 0, 0};
    QPointF* P = S.P;
    if (P[1].y() < P[0].y())
        std::swap(P[0], P[1]);
    if (P[2].y() < P[1].y())
        std::swap(P[1], P[2]);
    if (P[1].y() < P[0].y())
        std::swap(P[0], P[1]);
    const int FirstRow = Rect.top(), EndRow = Rect.top() + Rect.height();
    if (!(P[0].y() < EndRow + 1.0 && P[2].y() > FirstRow - 1.0)) // also false for NaN corners
        return S;
    if (!(P[2].y() > P[0].y()))
        return S;
    S.RowFirst = std::max(static_cast<int>(std::ceil(std::max(P[0].y(), FirstRow - 1.0) - 0.5)), FirstRow);
    S.RowEnd = std::min(static_cast<int>(std::ceil(std::min(P[2].y(), EndRow + 1.0) - 0.5)), EndRow);
    S.SLong = (P[2].x() - P[0].x()) / (P[2].y() - P[0].y());
    S.SUpper = P[1].y() > P[0].y() ? (P[1].x() - P[0].x()) / (P[1].y() - P[0].y()) : 0.0;
    S.SLower = P[2].y() > P[1].y() ? (P[2].x() - P[1].x()) / (P[2].y() - P[1].y()) : 0.0;
    return S;
}

// Scan-converts a prepared fan triangle into the rows FirstRow..EndRow (device rows) of Rect, whose
// pixels lie in Bits from the row BitsTop on; a pixel belongs to the triangle when its centre lies
// inside (left and top edges included), so neighbouring triangles of the fan neither overlap nor
// leave gaps.
template <typename TRows>
void ScanTriangle(uchar* Bits, qsizetype Stride, int BitsTop, const QRect& Rect, const TScanTriangle& S,
                  int FirstRow, int EndRow, const TRows& Rows, TRowExtents* Extents)
{
    const QPointF* P = S.P;
    const double Left = Rect.left() - 1.0, Right = Rect.left() + Rect.width() + 1.0;
    const int RowEnd = std::min(S.RowEnd, EndRow);
    for (int Y = std::max(S.RowFirst, FirstRow); Y < RowEnd; ++Y) {
        const double Yc = Y + 0.5;
        const double Xa = P[0].x() + (Yc - P[0].y()) * S.SLong;
        const double Xb = Yc < P[1].y() ? P[0].x() + (Yc - P[0].y()) * S.SUpper : P[1].x() + (Yc - P[1].y()) * S.SLower;
        const double Xl = std::clamp(std::min(Xa, Xb), Left, Right);
        const double Xr = std::clamp(std::max(Xa, Xb), Left, Right);
        const int X0 = std::max(CeilInt(Xl - 0.5), Rect.left());
        const int X1 = std::min(CeilInt(Xr - 0.5), Rect.left() + Rect.width());
        if (X0 >= X1)
            continue;
        QRgb* Line = reinterpret_cast<QRgb*>(Bits + (Y - BitsTop) * Stride) - Rect.left();
        Rows.Row(*S.T, Line, X0, X1, Yc);
        if (Extents)
            Extents->Add(Y, X0, X1);
    }
}

// The fan triangle of the outer edge Vi Vj around the centre C, scanned over the part of it between
// the boundary points P1 and P2 (on that edge), with the focus taken from the inner edge Ii Ij. False
// when the triangle has no area or no finite corners.
bool MakeTriangle(const QPointF& C, const QPointF& Vi, const QPointF& Vj, ARGB Color1, ARGB Color2,
                  const QPointF* Ii, const QPointF* Ij, const QPointF& P1, const QPointF& P2, TFanTriangle& F)
{
    const double E1x = Vi.x() - C.x(), E1y = Vi.y() - C.y();
    const double E2x = Vj.x() - C.x(), E2y = Vj.y() - C.y();
    const double Det = E1x * E2y - E1y * E2x;
    if (std::abs(Det) < 1e-9)
        return false;
    F = TFanTriangle{};
    TTriangle& T = F.T;
    // a = (v x e2) / det, b = (e1 x v) / det with v = p - C.
    const double Dax = E2y / Det, Day = -E2x / Det;
    const double Dbx = -E1y / Det, Dby = E1x / Det;
    T.Ax = Dax + Dbx;
    T.Ay = Day + Dby;
    T.A0 = -(T.Ax * C.x() + T.Ay * C.y());
    T.Bwx = Dbx;
    T.Bwy = Dby;
    T.Bw0 = -(Dbx * C.x() + Dby * C.y());
    // Distance outside the edge: (A - 1) times the centre's distance from the edge line.
    const double H = 1.0 / std::hypot(T.Ax, T.Ay);
    T.Dx = T.Ax * H;
    T.Dy = T.Ay * H;
    T.D0 = (T.A0 - 1.0) * H;
    T.Color1 = Color1;
    T.Color2 = Color2;
    if (Ii != nullptr && Ij != nullptr) {
        // Distance parameter of the focus boundary: the line through the two scaled vertices.
        const double Nx = -(Ij->y() - Ii->y()), Ny = Ij->x() - Ii->x();
        const double Den = Nx * (Ii->x() - C.x()) + Ny * (Ii->y() - C.y());
        if (std::abs(Den) > 1e-9) {
            T.HasFocus = true;
            T.Fx = Nx / Den;
            T.Fy = Ny / Den;
            T.F0 = -(T.Fx * C.x() + T.Fy * C.y());
        }
    }
    const auto Push = [&](const QPointF& V) {
        const double Dx = V.x() - C.x(), Dy = V.y() - C.y();
        const double L = std::hypot(Dx, Dy);
        return L > 1e-9 ? QPointF(V.x() + Dx / L * Overreach, V.y() + Dy / L * Overreach) : V;
    };
    F.Q[0] = C;
    F.Q[1] = Push(P1);
    F.Q[2] = Push(P2);
    bool Finite = std::isfinite(T.A0) && std::isfinite(T.D0) && std::isfinite(T.F0);
    for (const QPointF& P : F.Q)
        Finite = Finite && std::isfinite(P.x()) && std::isfinite(P.y());
    return Finite;
}

// The fan triangles of the boundary around the centre C, one per edge. With focus, each triangle
// takes the focus line of its own scaled edge: exact for equal focus scales.
std::vector<TFanTriangle> BuildFan(const std::vector<TVertexFigure>& Figures, const QPointF& C, bool UseFocus)
{
    std::vector<TFanTriangle> Fan;
    for (const TVertexFigure& Figure : Figures) {
        const size_t N = Figure.size();
        if (N < 2)
            continue;
        for (size_t I = 0; I < N; ++I) {
            const TVertex& A = Figure[I];
            const TVertex& B = Figure[(I + 1) % N];
            const QPointF Vi(A.X, A.Y), Vj(B.X, B.Y), Ii(A.Ix, A.Iy), Ij(B.Ix, B.Iy);
            TFanTriangle F;
            if (MakeTriangle(C, Vi, Vj, A.Color, B.Color, UseFocus ? &Ii : nullptr, UseFocus ? &Ij : nullptr, Vi, Vj, F))
                Fan.push_back(F);
        }
    }
    return Fan;
}

// Angle from U to W turned in the direction Sign (+1 or -1), in -pi..pi.
double TurnAngle(double Ux, double Uy, double Wx, double Wy, int Sign)
{
    return std::atan2(Sign * (Ux * Wy - Uy * Wx), Ux * Wx + Uy * Wy);
}

// The fan of a single figure around C (which must neither overlap nor fold) cut into sectors that
// each see one outer edge and one edge of the focus boundary, so that the focus boundary is exact
// also for unequal focus scales. Empty when the figure does not allow it.
std::vector<TFanTriangle> BuildFocusFan(const TVertexFigure& Figure, const QPointF& C)
{
    const size_t N = Figure.size();
    if (N < 3)
        return {};
    // Turning direction of the figure around C.
    int Sign = 0;
    for (size_t I = 0; I < N && Sign == 0; ++I) {
        const TVertex& A = Figure[I];
        const TVertex& B = Figure[(I + 1) % N];
        const double Det = (A.X - C.x()) * (B.Y - C.y()) - (A.Y - C.y()) * (B.X - C.x());
        if (std::abs(Det) >= 1e-9)
            Sign = Det > 0 ? 1 : -1;
    }
    if (Sign == 0)
        return {};
    // Cumulative angles of the outer and the focus vertices, measured from the first outer vertex.
    std::vector<double> Theta(N + 1), Phi(N + 1);
    const double Ux = Figure[0].X - C.x(), Uy = Figure[0].Y - C.y();
    if (std::hypot(Ux, Uy) < 1e-9)
        return {};
    Theta[0] = 0.0;
    Phi[0] = TurnAngle(Ux, Uy, Figure[0].Ix - C.x(), Figure[0].Iy - C.y(), Sign);
    for (size_t I = 0; I < N; ++I) {
        const TVertex& A = Figure[I];
        const TVertex& B = Figure[(I + 1) % N];
        const double Da = TurnAngle(A.X - C.x(), A.Y - C.y(), B.X - C.x(), B.Y - C.y(), Sign);
        const double Db = TurnAngle(A.Ix - C.x(), A.Iy - C.y(), B.Ix - C.x(), B.Iy - C.y(), Sign);
        if (Da < -1e-9 || Db < -1e-9)
            return {};
        Theta[I + 1] = Theta[I] + std::max(Da, 0.0);
        Phi[I + 1] = Phi[I] + std::max(Db, 0.0);
    }
    constexpr double TwoPi = 2.0 * 3.14159265358979323846;
    const bool Closed = std::abs(Theta[N] - TwoPi) < 1e-6;
    if (!Closed && std::abs(Phi[N] - Phi[0] - Theta[N]) > 1e-6)
        return {};
    // The focus edges as angle intervals, repeated one turn before and after when the fan is closed.
    struct TInner
    {
        double From, To;
        size_t Edge;
    };
    std::vector<TInner> Inner;
    for (int Turn = Closed ? -1 : 0; Turn <= (Closed ? 1 : 0); ++Turn)
        for (size_t J = 0; J < N; ++J)
            Inner.push_back({Phi[J] + Turn * TwoPi, Phi[J + 1] + Turn * TwoPi, J});

    const auto Outer = [&](size_t I) { return QPointF(Figure[I % N].X, Figure[I % N].Y); };
    const auto Focus = [&](size_t J) { return QPointF(Figure[J % N].Ix, Figure[J % N].Iy); };
    // The point of the outer edge I in the direction of D from C.
    const auto OnEdge = [&](size_t I, const QPointF& D) {
        const QPointF A = Outer(I), E = Outer(I + 1) - A;
        const double Dx = D.x() - C.x(), Dy = D.y() - C.y();
        const double Den = Dx * E.y() - Dy * E.x();
        if (std::abs(Den) < 1e-12)
            return A;
        const double S = std::clamp(-(Dx * (A.y() - C.y()) - Dy * (A.x() - C.x())) / Den, 0.0, 1.0);
        return A + S * E;
    };

    std::vector<TFanTriangle> Fan;
    size_t M = 0;
    for (size_t I = 0; I < N; ++I) {
        const double From = Theta[I], To = Theta[I + 1];
        if (To - From < 1e-12)
            continue;
        while (M < Inner.size() && Inner[M].To <= From)
            ++M;
        QPointF Start = Outer(I);
        for (size_t K = M; K < Inner.size() && Inner[K].From < To; ++K) {
            const double End = std::min(To, Inner[K].To);
            if (End <= std::max(From, Inner[K].From))
                continue;
            const QPointF Stop = End >= To ? Outer(I + 1) : OnEdge(I, Focus(Inner[K].Edge + 1));
            const size_t J = Inner[K].Edge;
            const QPointF Ii = Focus(J), Ij = Focus(J + 1);
            TFanTriangle F;
            if (MakeTriangle(C, Outer(I), Outer(I + 1), Figure[I].Color, Figure[(I + 1) % N].Color, &Ii, &Ij, Start,
                             Stop, F))
                Fan.push_back(F);
            Start = Stop;
        }
    }
    return Fan;
}

// Whether the fan triangles of a single figure neither overlap nor fold: all turn the same way and
// together sweep at most one full turn. The fan then covers exactly the figure.
bool FanIsSimple(const std::vector<TVertexFigure>& Figures, const QPointF& C)
{
    if (Figures.size() != 1)
        return false;
    const TVertexFigure& F = Figures.front();
    int Sign = 0;
    double Sweep = 0.0;
    for (size_t I = 0; I < F.size(); ++I) {
        const TVertex& Vi = F[I];
        const TVertex& Vj = F[(I + 1) % F.size()];
        const double E1x = Vi.X - C.x(), E1y = Vi.Y - C.y();
        const double E2x = Vj.X - C.x(), E2y = Vj.Y - C.y();
        const double Det = E1x * E2y - E1y * E2x;
        if (std::abs(Det) < 1e-9)
            continue;
        const int S = Det > 0 ? 1 : -1;
        if (Sign != 0 && S != Sign)
            return false;
        Sign = S;
        Sweep += std::abs(std::atan2(Det, E1x * E2x + E1y * E2y));
    }
    return Sweep <= 2.0 * 3.14159265358979323846 + 1e-6;
}

// The turning sense of a convex figure (+1 or -1), 0 when it is not convex.
int ConvexSign(const TVertexFigure& F)
{
    const size_t N = F.size();
    if (N < 3)
        return 0;
    int Sign = 0;
    for (size_t I = 0; I < N; ++I) {
        const TVertex& P = F[I];
        const TVertex& Q = F[(I + 1) % N];
        const TVertex& R = F[(I + 2) % N];
        const double Cross = (Q.X - P.X) * (R.Y - Q.Y) - (Q.Y - P.Y) * (R.X - Q.X);
        if (std::abs(Cross) < 1e-12)
            continue;
        const int S = Cross > 0 ? 1 : -1;
        if (Sign != 0 && S != Sign)
            return 0;
        Sign = S;
    }
    return Sign;
}

// Whether a convex figure holds the centres of all pixels of Rect.
bool ConvexContains(const TVertexFigure& F, const QRect& Rect)
{
    const size_t N = F.size();
    if (N < 3)
        return false;
    int Sign = 0;
    for (size_t I = 0; I < N; ++I) {
        const TVertex& P = F[I];
        const TVertex& Q = F[(I + 1) % N];
        const TVertex& R = F[(I + 2) % N];
        const double Cross = (Q.X - P.X) * (R.Y - Q.Y) - (Q.Y - P.Y) * (R.X - Q.X);
        if (std::abs(Cross) < 1e-12)
            continue;
        const int S = Cross > 0 ? 1 : -1;
        if (Sign != 0 && S != Sign)
            return false;
        Sign = S;
    }
    if (Sign == 0)
        return false;
    const double L = Rect.left() + 0.5, T = Rect.top() + 0.5;
    const double Rr = Rect.left() + Rect.width() - 0.5, B = Rect.top() + Rect.height() - 0.5;
    for (const QPointF C : {QPointF(L, T), QPointF(Rr, T), QPointF(Rr, B), QPointF(L, B)})
        for (size_t I = 0; I < N; ++I) {
            const TVertex& P = F[I];
            const TVertex& Q = F[(I + 1) % N];
            const double Cross = (Q.X - P.X) * (C.y() - P.Y) - (Q.Y - P.Y) * (C.x() - P.X);
            if (Cross * Sign < 0)
                return false;
        }
    return true;
}

} // namespace

TGPPathGradientBrush::TGPPathGradientBrush(const TGPPointF* Points, int Count, TGPWrapMode Wrap) : FWrap(Wrap)
{
    if (Points != nullptr)
        for (int I = 0; I < Count; ++I) {
            FPoints.emplace_back(Points[I].X, Points[I].Y);
            FKinds.push_back(I == 0 ? KindStart : KindLine);
        }
    ComputeCentroid();
}

TGPPathGradientBrush::TGPPathGradientBrush(const TGPGraphicsPath& Path)
    : FOddEven(Path.GetFillMode() == TGPFillMode::Alternate)
{
    const std::vector<TGPPointF>& Points = Path.GetPathPoints();
    const std::vector<quint8>& Types = Path.GetPathTypes();
    for (size_t I = 0; I < Points.size() && I < Types.size(); ++I) {
        FPoints.emplace_back(Points[I].X, Points[I].Y);
        const quint8 Kind = Types[I] & PathPointTypePathTypeMask;
        FKinds.push_back(Kind == PathPointTypeStart ? KindStart : Kind == PathPointTypeBezier ? KindBezier : KindLine);
    }
    ComputeCentroid();
}

std::unique_ptr<TGPBrush> TGPPathGradientBrush::Clone() const
{
    return std::make_unique<TGPPathGradientBrush>(*this);
}

bool TGPPathGradientBrush::SetSurroundColors(const ARGB* Colors, int Count)
{
    if (Colors == nullptr || Count < 1 || Count > static_cast<int>(std::max<size_t>(FPoints.size(), 1)))
        return false;
    FSurround.assign(Colors, Colors + Count);
    return true;
}

void TGPPathGradientBrush::SetFocusScales(float XScale, float YScale)
{
    FFocusX = XScale;
    FFocusY = YScale;
}

namespace {

// The boundary as closed polygons under a transform, each vertex with its surround colour.
std::vector<TVertexFigure> FlattenBoundary(const std::vector<QPointF>& Points, const std::vector<quint8>& Kinds,
                                     const std::vector<ARGB>& Surround, const QTransform& ToDevice,
                                     double Tolerance)
{
    const auto ColorAt = [&](size_t I) { return Surround[std::min(I, Surround.size() - 1)]; };
    std::vector<TVertexFigure> Figures;
    const auto Add = [&](const QPointF& P, ARGB Color) {
        const QPointF D = ToDevice.map(P);
        Figures.back().push_back({D.x(), D.y(), 0.0, 0.0, Color});
    };
    size_t I = 0;
    while (I < Points.size()) {
        if (Kinds[I] == 0 || Figures.empty()) {
            Figures.emplace_back();
            Add(Points[I], ColorAt(I));
            ++I;
            continue;
        }
        if (Kinds[I] == 3 && I + 2 < Points.size() && Kinds[I + 1] == 3 && Kinds[I + 2] == 3) {
            const QPointF P0 = ToDevice.map(Points[I - 1]);
            const QPointF P1 = ToDevice.map(Points[I]);
            const QPointF P2 = ToDevice.map(Points[I + 1]);
            const QPointF P3 = ToDevice.map(Points[I + 2]);
            const int Steps = BezierSteps(P0, P1, P2, P3, Tolerance);
            const ARGB From = ColorAt(I - 1), To = ColorAt(I + 2);
            for (int S = 1; S <= Steps; ++S) {
                const double T = static_cast<double>(S) / Steps;
                const QPointF P = BezierPoint(P0, P1, P2, P3, T);
                Figures.back().push_back({P.x(), P.y(), 0.0, 0.0, GPLerpArgb(From, To, static_cast<float>(T))});
            }
            I += 3;
            continue;
        }
        Add(Points[I], ColorAt(I));
        ++I;
    }
    // A figure that returns to its first point closes by itself.
    for (TVertexFigure& F : Figures)
        while (F.size() > 1 && std::abs(F.back().X - F.front().X) < 1e-9 && std::abs(F.back().Y - F.front().Y) < 1e-9)
            F.pop_back();
    return Figures;
}

} // namespace

void TGPPathGradientBrush::ComputeCentroid()
{
    FCenter = QPointF();
    if (FPoints.empty())
        return;
    const QRectF Bounds = this->Bounds();
    const double Tolerance = std::max(Bounds.width(), Bounds.height()) / 4000.0 + 1e-12;
    const std::vector<TVertexFigure> Figures = FlattenBoundary(FPoints, FKinds, FSurround, QTransform(), Tolerance);
    double Area2 = 0.0, Cx = 0.0, Cy = 0.0;
    for (const TVertexFigure& F : Figures)
        for (size_t I = 0; I < F.size(); ++I) {
            const TVertex& P = F[I];
            const TVertex& Q = F[(I + 1) % F.size()];
            const double Cross = P.X * Q.Y - Q.X * P.Y;
            Area2 += Cross;
            Cx += (P.X + Q.X) * Cross;
            Cy += (P.Y + Q.Y) * Cross;
        }
    const double Extent = std::max(Bounds.width(), Bounds.height());
    if (std::abs(Area2) > 1e-9 * Extent * Extent && std::abs(Area2) > 0.0) {
        FCenter = QPointF(Cx / (3.0 * Area2), Cy / (3.0 * Area2));
        return;
    }
    double Sx = 0.0, Sy = 0.0;
    for (const QPointF& P : FPoints) {
        Sx += P.x();
        Sy += P.y();
    }
    FCenter = QPointF(Sx / FPoints.size(), Sy / FPoints.size());
}

TGPRectF TGPPathGradientBrush::GetRectangle() const
{
    return TGPRectF(Bounds());
}

QRectF TGPPathGradientBrush::Bounds() const
{
    if (FPoints.empty())
        return {};
    double X0 = FPoints[0].x(), X1 = X0, Y0 = FPoints[0].y(), Y1 = Y0;
    for (const QPointF& P : FPoints) {
        X0 = std::min(X0, P.x());
        X1 = std::max(X1, P.x());
        Y0 = std::min(Y0, P.y());
        Y1 = std::max(Y1, P.y());
    }
    return QRectF(X0, Y0, X1 - X0, Y1 - Y0);
}

void TGPPathGradientBrush::FillDevicePath(QPainter& Painter, const QPainterPath& DeviceArea,
                                          const QTransform& WorldToDevice) const
{
    if (FPoints.size() < 3)
        return;
    const QTransform ToDevice = FTransform.ToQTransform() * WorldToDevice;
    if (!ToDevice.isInvertible())
        return;
    std::vector<TVertexFigure> Figures = FlattenBoundary(FPoints, FKinds, FSurround, ToDevice, DeviceTolerance);

    // The boundary in device pixels, for the bounds and the clip.
    QPainterPath Boundary;
    Boundary.setFillRule(FOddEven ? Qt::OddEvenFill : Qt::WindingFill);
    for (const TVertexFigure& F : Figures) {
        if (F.empty())
            continue;
        Boundary.moveTo(F[0].X, F[0].Y);
        for (size_t I = 1; I < F.size(); ++I)
            Boundary.lineTo(F[I].X, F[I].Y);
        Boundary.closeSubpath();
    }
    QRect DevRect = TGPRasterTarget::DeviceRect(Painter, DeviceArea);
    const QRectF Reach = Boundary.boundingRect().adjusted(-2, -2, 2, 2) & QRectF(DevRect);
    DevRect = Reach.isEmpty() ? QRect() : Reach.toAlignedRect() & DevRect;
    if (DevRect.isEmpty())
        return;

    // Rendered into an image whose pixels are the device pixels of DevRect, or coarser ones for
    // very large areas.
    const double Scale = TGPRasterTarget::RenderScale(DevRect);
    const QRect Rect = TGPRasterTarget::ScaledRect(DevRect, Scale);
    const QTransform ToImage = ToDevice * TGPRasterTarget::DeviceToImage(DevRect, Scale);
    bool Invertible = false;
    const QTransform FromImage = ToImage.inverted(&Invertible);
    if (!Invertible)
        return;
    Figures = FlattenBoundary(FPoints, FKinds, FSurround, ToImage, DeviceTolerance);
    const QPointF Center = ToImage.map(FCenter);

    const bool UseFocus = FFocusX != 0.0f || FFocusY != 0.0f;
    if (UseFocus) {
        const QPointF C = FCenter;
        for (TVertexFigure& F : Figures)
            for (TVertex& V : F) {
                const QPointF P = FromImage.map(QPointF(V.X, V.Y));
                const QPointF I = ToImage.map(QPointF(C.x() + (P.x() - C.x()) * FFocusX, C.y() + (P.y() - C.y()) * FFocusY));
                V.Ix = I.x();
                V.Iy = I.y();
            }
    }

    bool Uniform = !FPresets.IsEmpty();
    if (!Uniform) {
        Uniform = true;
        for (const TVertexFigure& F : Figures)
            for (const TVertex& V : F)
                if (V.Color != Figures.front().front().Color)
                    Uniform = false;
    }
    const ARGB Edge = Figures.front().empty() ? FSurround.front() : Figures.front().front().Color;
    auto Table = std::make_unique<TGPGradientTable>();
    Table->Build(Edge, FCenterColor, FBlend, FPresets);

    // A single figure whose fan neither overlaps nor folds gets its anti-aliased edge from the
    // rasteriser itself; any other boundary is cut out by a clip.
    const bool OwnEdge = FanIsSimple(Figures, Center);
    std::vector<TFanTriangle> Fan;
    if (UseFocus && OwnEdge)
        Fan = BuildFocusFan(Figures.front(), Center);
    if (Fan.empty())
        Fan = BuildFan(Figures, Center, UseFocus);
    // When every pixel centre of the image lies inside the boundary, the fan covers every pixel and
    // no edge is partly covered: nothing needs clearing, and opaque colours give an opaque image.
    const bool Covered = OwnEdge && ConvexContains(Figures.front(), Rect);
    bool Opaque = false;
    if (Covered) {
        Opaque = Table->IsOpaque();
        if (!Uniform) {
            Opaque = qAlpha(FCenterColor) == 255;
            for (const TVertex& V : Figures.front())
                Opaque = Opaque && qAlpha(V.Color) == 255;
        }
    }
    // A convex figure meets every row in one stretch, which its fan fills whole: only the row
    // parts left and right of what the fan wrote need clearing, after it.
    const bool OneStretch = Covered || (OwnEdge && ConvexSign(Figures.front()) != 0);
    // Such a fan on a plain image filled whole by the area is laid straight onto the image, row
    // stretch by row stretch, as the painter would lay the rendered image: nothing to clear, and
    // the rows outside the stretches are never touched. The rows are then rendered a few at a time
    // into a buffer that stays in the cache, instead of into an image of the whole area.
    QRect AreaPixels;
    QImage* Direct = OneStretch && Scale == 1.0 ? TGPRasterTarget::DirectImage(Painter, DeviceArea, &AreaPixels) : nullptr;
    QImage Image;
    if (!Direct) {
        Image = TGPRasterTarget::MakeImage(Rect, Opaque);
        if (Image.isNull())
            return;
    }
    uchar* Bits = Image.bits();
    const qsizetype Stride = Image.bytesPerLine();
    const bool ClearAround = !Covered && OneStretch && !Direct;
    std::vector<TScanTriangle> Scans;
    Scans.reserve(Fan.size());
    for (const TFanTriangle& F : Fan) {
        Scans.push_back(PrepareScan(F, Rect));
        if (Scans.back().RowFirst >= Scans.back().RowEnd)
            Scans.pop_back();
    }
    // Lays the rows First..End of the image, held in Rows from the image row RowsTop on, onto the
    // painter's image, each between the ends of what the fan wrote into it.
    const auto Lay = [&](const uchar* RowBits, qsizetype RowStride, int RowsTop, int First, int End,
                         const TRowExtents& Extents) {
        for (int Y = First; Y < End; ++Y) {
            const int DeviceY = DevRect.top() + Y;
            if (DeviceY < AreaPixels.top() || DeviceY > AreaPixels.bottom())
                continue;
            const size_t Row = size_t(Y + Rect.top() - Extents.FirstRow);
            const int Lo = std::max(Extents.Min[Row] - Rect.left(), AreaPixels.left() - DevRect.left());
            const int Hi = std::min(Extents.Max[Row] - Rect.left(), AreaPixels.right() + 1 - DevRect.left());
            if (Lo >= Hi)
                continue;
            const QRgb* Line = reinterpret_cast<const QRgb*>(RowBits + (Y - RowsTop) * RowStride);
            QRgb* Target = reinterpret_cast<QRgb*>(const_cast<uchar*>(Direct->constScanLine(DeviceY))) + DevRect.left();
            TGPRasterTarget::LayRow(Line + Lo, Target + Lo, Hi - Lo, Opaque);
        }
    };
    const auto Scan = [&](const auto& Rows) {
        TGPRasterTarget::ForBands(Rect.height(), qsizetype(Rect.width()) * Rect.height(), [&](int First, int End) {
            TRowExtents Extents;
            const auto Track = [&](int From, int To) {
                Extents.FirstRow = Rect.top() + From;
                Extents.Min.assign(size_t(To - From), Rect.left() + Rect.width());
                Extents.Max.assign(size_t(To - From), Rect.left());
            };
            if (Direct) {
                // A band of rows that stays in the cache between rendering and laying.
                constexpr int BandPixels = 32 * 1024;
                const int BandRows = std::clamp(BandPixels / std::max(Rect.width(), 1), 1, End - First);
                const qsizetype RowStride = qsizetype(Rect.width()) * qsizetype(sizeof(QRgb));
                thread_local std::vector<QRgb> Buffer;
                if (Buffer.size() < size_t(BandRows) * size_t(Rect.width()))
                    Buffer.resize(size_t(BandRows) * size_t(Rect.width()));
                uchar* BufferBits = reinterpret_cast<uchar*>(Buffer.data());
                for (int From = First; From < End; From += BandRows) {
                    const int To = std::min(End, From + BandRows);
                    Track(From, To);
                    for (const TScanTriangle& S : Scans)
                        ScanTriangle(BufferBits, RowStride, Rect.top() + From, Rect, S, Rect.top() + From, Rect.top() + To,
                                     Rows, &Extents);
                    Lay(BufferBits, RowStride, From, From, To, Extents);
                }
                return;
            }
            if (!Covered && !ClearAround)
                for (int Y = First; Y < End; ++Y)
                    std::fill_n(reinterpret_cast<QRgb*>(Bits + Y * Stride), Rect.width(), QRgb(0));
            if (ClearAround)
                Track(First, End);
            for (const TScanTriangle& S : Scans)
                ScanTriangle(Bits, Stride, Rect.top(), Rect, S, Rect.top() + First, Rect.top() + End, Rows,
                             ClearAround ? &Extents : nullptr);
            if (ClearAround)
                for (int Y = First; Y < End; ++Y) {
                    QRgb* Line = reinterpret_cast<QRgb*>(Bits + Y * Stride);
                    const int Lo = std::max(Extents.Min[size_t(Y - First)] - Rect.left(), 0);
                    const int Hi = std::max(Extents.Max[size_t(Y - First)] - Rect.left(), Lo);
                    std::fill(Line, Line + Lo, QRgb(0));
                    std::fill(Line + std::min(Hi, Rect.width()), Line + Rect.width(), QRgb(0));
                }
        });
    };
    if (Uniform && !UseFocus)
        Scan(TUniformRows{Table->Colors(), OwnEdge});
    else if (Uniform)
        Scan(TUniformFocusRows{Table->Colors(), OwnEdge});
    else if (!UseFocus && FBlend.IsEmpty())
    {
        bool AllOpaque = qAlpha(FCenterColor) == 255;
        for (const TVertexFigure& F : Figures)
            for (const TVertex& V : F)
                AllOpaque = AllOpaque && qAlpha(V.Color) == 255;
        Scan(TLinearRows{FCenterColor, OwnEdge, AllOpaque});
    }
    else
        Scan(TVaryingRows{Table->Factors(), FCenterColor, OwnEdge});

    if (Direct)
        return;
    if (OwnEdge) {
        TGPRasterTarget::Paint(Painter, DeviceArea, Image, DevRect, Scale);
        return;
    }
    Painter.save();
    Painter.setClipPath(Boundary, Qt::IntersectClip);
    TGPRasterTarget::Paint(Painter, DeviceArea, Image, DevRect, Scale);
    Painter.restore();
}
