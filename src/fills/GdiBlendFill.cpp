#include "fills/GdiBlendFill.h"

#include "foundation/drawing/PlatformColors.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/RtlFunctions.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Step counts come from callers and stored settings; more steps than this
// add nothing visible.
constexpr int MaxBandSteps = 4096;

int Width(const TRect& R)
{
    return R.Right - R.Left;
}

int Height(const TRect& R)
{
    return R.Bottom - R.Top;
}

bool IsEmpty(const TRect& R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// Clips the canvas to the region (device coordinates) in addition to its
// own clip, without pen and smoothing, and restores it at the end.
class TBandClip
{
public:
    TBandClip(QPainter& P, const QRegion& Region) : FP(P)
    {
        FP.save();
        const QTransform World = FP.worldTransform();
        FP.setWorldTransform(QTransform());
        FP.setClipRegion(Region, FP.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        FP.setWorldTransform(World);
        FP.setPen(Qt::NoPen);
        FP.setRenderHint(QPainter::Antialiasing, false);
    }
    ~TBandClip() { FP.restore(); }
    TBandClip(const TBandClip&) = delete;
    TBandClip& operator=(const TBandClip&) = delete;

private:
    QPainter& FP;
};

void FillBand(QPainter& P, int X, int Y, int W, int H, quint32 Color)
{
    if (W > 0 && H > 0)
        P.fillRect(QRect(X, Y, W, H), PlatformQColor(Color));
}

void FillPolygon(QPainter& P, const QPolygon& Poly, quint32 Color)
{
    P.setBrush(PlatformQColor(Color));
    P.drawPolygon(Poly);
}

TRect EffectiveRect(const QRegion& Region, const TRect& Rect)
{
    return IsEmpty(Rect) ? TRect::FromQRect(Region.boundingRect()) : Rect;
}

int SafeFactor(int Factor)
{
    return Factor > 0 ? Factor : 1;
}

int BandD(double Value)
{
    const int D = Round(Value);
    return D < 1 ? 2 : D;
}

// A square on the larger side, centred, shrunk on every side by
// |W - H| div 4: a square whose side is about the mean of W and H.
TRect MeanSquare(const TRect& R)
{
    const int W = Width(R), H = Height(R);
    const int Side = std::max(W, H);
    const int CX = R.Left + (W - Side) / 2;
    const int CY = R.Top + (H - Side) / 2;
    const int S = std::abs(W - H) / 4;
    return {CX + S, CY + S, CX + Side - S, CY + Side - S};
}

enum TAnchor { anCentre, anTopLeft, anTopRight, anBottomLeft, anBottomRight };

enum TShapeKind { skRect, skEllipse, skRoundRect };

// Nested bands: the whole rectangle in the start colour, then the shape
// in each k-th colour of the table, shrinking by D on every side.
void NestedBands(QPainter& P, const TRect& Rect, const TRect& Shape, quint32 Start, quint32 End, int Steps, int D,
                 TAnchor Anchor, TShapeKind Kind, int Radius)
{
    Steps = ClampBandSteps(Steps);
    const std::vector<quint32> Table = MakeGdiColorTable(Start, End, Steps);
    FillBand(P, Rect.Left, Rect.Top, Width(Rect), Height(Rect), Start);
    const int M = std::min(Width(Shape), Height(Shape));
    const int K = M < Steps ? std::max(1, Steps / (M + 1)) : 1;
    int W = Width(Shape), H = Height(Shape);
    int X = Shape.Left, Y = Shape.Top;
    for (int Index = 0; Index <= Steps; Index += K) {
        if (W <= 0 || H <= 0)
            break;
        P.setBrush(PlatformQColor(Table[size_t(Index)]));
        const QRect R(X, Y, W, H);
        switch (Kind) {
        case skRect: P.fillRect(R, PlatformQColor(Table[size_t(Index)])); break;
        case skEllipse: P.drawEllipse(R); break;
        case skRoundRect: P.drawRoundedRect(R, Radius, Radius); break;
        }
        W -= 2 * D;
        H -= 2 * D;
        switch (Anchor) {
        case anCentre:
            X += D;
            Y += D;
            break;
        case anTopLeft: break;
        case anTopRight: X = Shape.Right - W; break;
        case anBottomLeft: Y = Shape.Bottom - H; break;
        case anBottomRight:
            X = Shape.Right - W;
            Y = Shape.Bottom - H;
            break;
        }
    }
}

bool IsTransparent(quint32 C)
{
    return C == clTransparentMarker;
}

void ComposeTransparent(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 Color1, quint32 Color2,
                        int Mode, int Steps)
{
    const int W = Width(Rect), H = Height(Rect);
    if (W <= 0 || H <= 0 || double(W) * H > 64.0 * 1024 * 1024)
        return;
    const quint32 Kept = IsTransparent(Color1) ? Color2 : Color1;
    // The mask: the same gradient, white where it is transparent.
    QImage Mask(W, H, QImage::Format_RGB32);
    Mask.fill(Qt::black);
    {
        QPainter MP(&Mask);
        const quint32 M1 = IsTransparent(Color1) ? 0x00FFFFFF : 0;
        const quint32 M2 = IsTransparent(Color2) ? 0x00FFFFFF : 0;
        GdiBlendFillRect(MP, {0, 0, W, H}, {0, 0, W, H}, M1, M2, Mode, Steps, 5);
    }
    // The kept colour over the background as the mask lets it through.
    QImage Result(W, H, QImage::Format_ARGB32);
    const QColor K = PlatformQColor(Kept);
    for (int Y = 0; Y < H; ++Y) {
        const auto* M = reinterpret_cast<const QRgb*>(Mask.constScanLine(Y));
        auto* Out = reinterpret_cast<QRgb*>(Result.scanLine(Y));
        for (int X = 0; X < W; ++X)
            Out[X] = qRgba(K.red(), K.green(), K.blue(), 255 - qRed(M[X]));
    }
    TBandClip Clip(Device, Region);
    Device.drawImage(QPoint(Rect.Left, Rect.Top), Result);
}

} // namespace

int ClampBandSteps(int Steps)
{
    return std::clamp(Steps, 3, MaxBandSteps);
}

std::vector<quint32> MakeGdiColorTable(quint32 Start, quint32 End, int Steps)
{
    Steps = std::max(Steps, 1);
    std::vector<quint32> Table(size_t(Steps) + 1);
    const int R0 = int(Start & 0xFF), G0 = int((Start >> 8) & 0xFF), B0 = int((Start >> 16) & 0xFF);
    const int R1 = int(End & 0xFF), G1 = int((End >> 8) & 0xFF), B1 = int((End >> 16) & 0xFF);
    for (int I = 0; I <= Steps; ++I) {
        const int R = R0 + Round(double(I) * (R1 - R0) / Steps);
        const int G = G0 + Round(double(I) * (G1 - G0) / Steps);
        const int B = B0 + Round(double(I) * (B1 - B0) / Steps);
        Table[size_t(I)] = quint32(R) | (quint32(G) << 8) | (quint32(B) << 16);
    }
    Table[0] = Start & 0xFFFFFF;
    Table[size_t(Steps)] = End & 0xFFFFFF;
    return Table;
}

bool GdiBlendVisible(int Mode, quint32 Color1, quint32 Color2)
{
    if (Mode == 0)
        return !IsTransparent(Color1);
    if (Mode == 1)
        return !IsTransparent(Color2);
    return !(IsTransparent(Color1) && IsTransparent(Color2));
}

void GdiBlendFillRect(QPainter& Device, const TRect& ClipRect, const TRect& Rect, quint32 Color1, quint32 Color2,
                      int Mode, int Steps, int Factor)
{
    if (!GdiBlendVisible(Mode, Color1, Color2))
        return;
    const QRect Device1 = Device.worldTransform().mapRect(ClipRect.ToQRect());
    GdiBlendFillRgn(Device, QRegion(Device1), Rect, Color1, Color2, Mode, Steps, Factor);
}

void GdiBlendFillRgn(QPainter& Device, const QRegion& Region, const TRect& RectIn, quint32 Color1, quint32 Color2,
                     int Mode, int Steps, int Factor)
{
    const TRect Rect = EffectiveRect(Region, RectIn);
    if (Mode == 0) {
        GdiSolidFillRgn(Device, Region, Rect, Color1);
        return;
    }
    if (Mode == 1) {
        GdiSolidFillRgn(Device, Region, Rect, Color2);
        return;
    }
    if (Mode > 28 || Mode < 0)
        return;
    if (IsTransparent(Color1) || IsTransparent(Color2)) {
        if (GdiBlendVisible(Mode, Color1, Color2))
            ComposeTransparent(Device, Region, Rect, Color1, Color2, Mode, Steps);
        return;
    }
    switch (Mode) {
    case 2:
    case 3:
    case 4:
    case 5: GdiLinearBands(Device, Region, Rect, Color1, Color2, Mode - 2, Steps); break;
    case 25: GdiLinearBands(Device, Region, Rect, Color2, Color1, 0, Steps); break;
    case 26: GdiLinearBands(Device, Region, Rect, Color2, Color1, 2, Steps); break;
    case 6:
    case 28: GdiRectBands(Device, Region, Rect, Color1, Color2, 0, Steps, Factor); break;
    case 27: GdiRectBands(Device, Region, Rect, Color2, Color1, 0, Steps, Factor); break;
    case 16:
    case 17: GdiEllipseBands(Device, Region, Rect, Color1, Color2, Mode - 16, Steps, Factor); break;
    case 18:
    case 19: GdiRoundRectBands(Device, Region, Rect, Color1, Color2, Mode - 18, Steps, Factor); break;
    case 20: GdiConicalBands(Device, Region, Rect, Color1, Color2, Steps); break;
    case 21: GdiAngleBands(Device, Region, Rect, Color1, Color2, -45, Steps); break;
    case 22: GdiAngleBands(Device, Region, Rect, Color1, Color2, -135, Steps); break;
    case 23: GdiAngleBands(Device, Region, Rect, Color1, Color2, 45, Steps); break;
    case 24: GdiAngleBands(Device, Region, Rect, Color1, Color2, 135, Steps); break;
    default: GdiRectBands(Device, Region, Rect, Color1, Color2, Mode - 6, Steps, Factor); break; // 7 to 15
    }
}

void GdiSolidFillRgn(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 Color)
{
    if (IsTransparent(Color))
        return;
    TBandClip Clip(Device, Region);
    FillBand(Device, Rect.Left, Rect.Top, Width(Rect), Height(Rect), Color);
}

void GdiLinearBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                    quint32 EndColor, int Type, int Steps)
{
    Steps = ClampBandSteps(Steps);
    const std::vector<quint32> Table = MakeGdiColorTable(StartColor, EndColor, Steps);
    TBandClip Clip(Device, Region);
    const double W = Width(Rect), H = Height(Rect);
    for (int I = 0; I <= Steps; ++I) {
        const quint32 C = Table[size_t(I)];
        switch (Type) {
        case 0:
            FillBand(Device, Rect.Left, Round(Rect.Top + I * H / Steps), int(W), Round(H / Steps) + 1, C);
            break;
        case 1: {
            const double Step = H / (2.0 * Steps);
            const int BH = Round(Step) + 1;
            FillBand(Device, Rect.Left, Round(Rect.Top + I * Step), int(W), BH, C);
            FillBand(Device, Rect.Left, Round(Rect.Bottom - I * Step) - BH, int(W), BH, C);
            break;
        }
        case 2:
            FillBand(Device, Round(Rect.Left + I * W / Steps), Rect.Top, Round(W / Steps) + 1, int(H), C);
            break;
        case 3: {
            const double Step = W / (2.0 * Steps);
            const int BW = Round(Step) + 1;
            FillBand(Device, Round(Rect.Left + I * Step), Rect.Top, BW, int(H), C);
            FillBand(Device, Round(Rect.Right - I * Step) - BW, Rect.Top, BW, int(H), C);
            break;
        }
        default: break;
        }
    }
}

void GdiRectBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor, quint32 EndColor,
                  int Shape, int Steps, int Factor)
{
    const int S = ClampBandSteps(Steps);
    const int F = SafeFactor(Factor);
    const int W = Width(Rect), H = Height(Rect), M = std::min(W, H);
    TRect First = Rect;
    int D = 1;
    TAnchor Anchor = anCentre;
    switch (Shape) {
    case 0:
        First = MeanSquare(Rect);
        D = BandD(double(Width(First)) / S / F);
        break;
    case 1:
    case 2:
    case 3:
    case 4: {
        const int L = Shape == 2 || Shape == 4 ? Rect.Right - M : Rect.Left;
        const int T = Shape == 3 || Shape == 4 ? Rect.Bottom - M : Rect.Top;
        First = {L, T, L + M, T + M};
        D = BandD(double(M) / S);
        Anchor = TAnchor(Shape);
        break;
    }
    case 5: D = BandD(double(M) / S / F); break;
    case 6:
    case 7:
    case 8:
    case 9:
        D = BandD(double(M) / S);
        Anchor = TAnchor(Shape - 5);
        break;
    default: return;
    }
    TBandClip Clip(Device, Region);
    NestedBands(Device, Rect, First, StartColor, EndColor, S, D, Anchor, skRect, 0);
}

void GdiEllipseBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                     quint32 EndColor, int Shape, int Steps, int Factor)
{
    const int S = ClampBandSteps(Steps);
    const int F = SafeFactor(Factor);
    TRect First = Rect;
    int D = 1;
    if (Shape == 0) {
        First = MeanSquare(Rect);
        D = BandD(double(Height(First)) / S / F);
    } else {
        D = BandD(double(std::min(Width(Rect), Height(Rect))) / S / F);
    }
    TBandClip Clip(Device, Region);
    NestedBands(Device, Rect, First, StartColor, EndColor, S, D, anCentre, skEllipse, 0);
}

void GdiRoundRectBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                       quint32 EndColor, int Shape, int Steps, int Factor)
{
    const int S = ClampBandSteps(Steps);
    const int F = SafeFactor(Factor);
    const int M = std::min(Width(Rect), Height(Rect));
    const int Radius = Shape == 0 ? M / 10 : M / 2;
    const int D = BandD(double(M) / S / F);
    TBandClip Clip(Device, Region);
    NestedBands(Device, Rect, Rect, StartColor, EndColor, S, D, anCentre, skRoundRect, Radius);
}

void GdiConicalBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor,
                     quint32 EndColor, int Steps)
{
    Steps = ClampBandSteps(Steps);
    const std::vector<quint32> Table = MakeGdiColorTable(EndColor, StartColor, Steps);
    const double M = std::max(Width(Rect), Height(Rect));
    const int R = Round(std::sqrt(2 * M * M));
    const QPoint C(Round((Rect.Left + Rect.Right) / 2.0), Round((Rect.Top + Rect.Bottom) / 2.0));
    QPoint P(Round(C.x() + R / 2.0), C.y());
    QPoint Q = P;
    TBandClip Clip(Device, Region);
    for (int K = 0; K <= Steps; ++K) {
        const double A = -K * std::numbers::pi / Steps;
        const QPoint P1(C.x() + Round(R * std::cos(A)), C.y() + Round(R * std::sin(A)));
        FillPolygon(Device, QPolygon({C, P, P1}), Table[size_t(K)]);
        P = P1;
        const QPoint Q1(P1.x(), C.y() - Round(R * std::sin(A)));
        FillPolygon(Device, QPolygon({C, Q, Q1}), Table[size_t(K)]);
        Q = Q1;
    }
}

void GdiAngleBands(QPainter& Device, const QRegion& Region, const TRect& Rect, quint32 StartColor, quint32 EndColor,
                   double Angle, int Steps)
{
    Angle = std::clamp(Angle, -180.0, 180.0);
    if (Angle == 0) {
        GdiLinearBands(Device, Region, Rect, StartColor, EndColor, 0, Steps);
        return;
    }
    if (Angle == 180 || Angle == -180) {
        GdiLinearBands(Device, Region, Rect, EndColor, StartColor, 0, Steps);
        return;
    }
    if (Angle == 90) {
        GdiLinearBands(Device, Region, Rect, EndColor, StartColor, 2, Steps);
        return;
    }
    if (Angle == -90) {
        GdiLinearBands(Device, Region, Rect, StartColor, EndColor, 2, Steps);
        return;
    }
    Steps = ClampBandSteps(Steps);
    const std::vector<quint32> Table = MakeGdiColorTable(StartColor, EndColor, Steps);
    const double W = Width(Rect), H = Height(Rect);
    const double Deg = std::numbers::pi / 180;
    QPointF O;
    double Q;
    if (Angle > 0 && Angle < 90) {
        O = QPointF(Rect.Left, Rect.Bottom);
        Q = Angle;
    } else if (Angle > 90) {
        O = QPointF(Rect.Right, Rect.Bottom);
        Q = Angle - 90;
    } else if (Angle < 0 && Angle > -90) {
        O = QPointF(Rect.Left, Rect.Top);
        Q = Angle + 90;
    } else {
        O = QPointF(Rect.Right, Rect.Top);
        Q = -90 - Angle;
    }
    const double Span = W * std::sin((90 - Q) * Deg) + H * std::cos((90 - Q) * Deg);
    const double D = Round(std::sqrt(W * W + H * H)) + 1;
    const QPointF A(O.x() + Round(D * std::cos((90 - Angle) * Deg)), O.y() + Round(D * std::sin((90 - Angle) * Deg)));
    const QPointF B(O.x() + Round(D * std::cos((-Angle - 90) * Deg)),
                    O.y() + Round(D * std::sin((-Angle - 90) * Deg)));
    const QPointF S(std::cos(-Angle * Deg) * Span / Steps, std::sin(-Angle * Deg) * Span / Steps);
    const auto At = [](const QPointF& P, const QPointF& V, int K) {
        return QPoint(Round(P.x() + K * V.x()), Round(P.y() + K * V.y()));
    };
    TBandClip Clip(Device, Region);
    for (int K = 1; K <= Steps; ++K)
        FillPolygon(Device, QPolygon({At(A, S, K - 1), At(B, S, K - 1), At(B, S, K), At(A, S, K)}), Table[size_t(K)]);
}

int GdiSegmentSteps(int W)
{
    return W >= 128 ? 128 : std::max(W, 3);
}

void GdiSegmentLeftToRight(QPainter& Device, const TRect& Rect, quint32 FromColor, quint32 ToColor)
{
    const int W = Width(Rect);
    if (W <= 0 || Height(Rect) <= 0)
        return;
    const int Steps = GdiSegmentSteps(W);
    const std::vector<quint32> Table = MakeGdiColorTable(FromColor, ToColor, Steps);
    const double Step = double(W) / Steps;
    int B = Round(Step) + 1;
    Device.save();
    Device.setPen(Qt::NoPen);
    Device.setRenderHint(QPainter::Antialiasing, false);
    for (int I = 0; I <= Steps; ++I) {
        const int X = Round(Rect.Left + I * Step);
        if (X + B > Rect.Right)
            B = Rect.Right - X;
        FillBand(Device, X, Rect.Top, B, Height(Rect), Table[size_t(I)]);
    }
    Device.restore();
}

void GdiBlendRunLeftToRight(QPainter& Device, const TRect& Rect, const QList<quint32>& Colors, float SegmentLength,
                            int Count, int& Index)
{
    if (Count <= 0 || Colors.isEmpty())
        return;
    const int N = int(Colors.size());
    if (Index < 0 || Index >= N)
        Index = ((Index % N) + N) % N;
    const double W = Width(Rect);
    const double Rest = W - Count * double(SegmentLength);
    if (Rest != 0)
        SegmentLength += float(Rest / Count);
    for (int G = 0; G < Count; ++G) {
        const quint32 From = Colors[Index];
        Index = Index + 1 >= N ? 0 : Index + 1;
        const quint32 To = Colors[Index];
        const int X = Round(Rect.Left + G * W / Count);
        const int XEnd = std::min(X + Round(SegmentLength) + 1, Rect.Right);
        GdiSegmentLeftToRight(Device, {X, Rect.Top, XEnd, Rect.Bottom}, From, To);
    }
}
