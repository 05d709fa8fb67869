#include "shapes/catalogue/OutlineNotation.h"

#include "foundation/drawing/GeometryHelpers.h"
#include "shapes/TGPPolyBasisPart.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr float KQuarter = float(QuarterCircleFactor);

[[noreturn]] void Fail(std::string_view Text, size_t Pos, const char* What)
{
    throw EOutlineNotation(QStringLiteral("Fehler in der Konturbeschreibung an Stelle %1 (%2): %3")
                               .arg(Pos)
                               .arg(QString::fromUtf8(What))
                               .arg(QString::fromLatin1(Text.data(), qsizetype(Text.size()))));
}

TLinearValue Const(float V)
{
    TLinearValue R;
    R.C = V;
    return R;
}

TLinearValue Add(const TLinearValue& A, const TLinearValue& B, float Sign)
{
    TLinearValue R;
    R.C = A.C + Sign * B.C;
    for (int i = 0; i < 4; ++i)
        R.A[i] = A.A[i] + Sign * B.A[i];
    return R;
}

TLinearValue Scale(const TLinearValue& A, float F)
{
    TLinearValue R;
    R.C = A.C * F;
    for (int i = 0; i < 4; ++i)
        R.A[i] = A.A[i] * F;
    return R;
}

// Recursive-descent reader of one linear expression: sums of products of
// decimals and adjust names, with parentheses.
class TExprReader
{
public:
    TExprReader(std::string_view Text, size_t& Pos) : FText(Text), FPos(Pos) {}

    TLinearValue Sum()
    {
        TLinearValue V = Product();
        for (;;) {
            SkipBlanks();
            if (Peek() == '+') {
                ++FPos;
                V = Add(V, Product(), 1);
            } else if (Peek() == '-') {
                ++FPos;
                V = Add(V, Product(), -1);
            } else
                return V;
        }
    }

private:
    TLinearValue Product()
    {
        TLinearValue V = Factor();
        for (;;) {
            SkipBlanks();
            const char c = Peek();
            if (c != '*' && c != '/')
                return V;
            ++FPos;
            const TLinearValue W = Factor();
            if (c == '*') {
                if (V.IsConstant())
                    V = Scale(W, V.C);
                else if (W.IsConstant())
                    V = Scale(V, W.C);
                else
                    Fail(FText, FPos, "Produkt zweier Stellwerte");
            } else {
                if (!W.IsConstant() || W.C == 0)
                    Fail(FText, FPos, "ungültiger Teiler");
                if (V.IsConstant())
                    V = Const(V.C / W.C); // keeps the decimal's own rounding for plain quotients
                else
                    V = Scale(V, 1.0f / W.C);
            }
        }
    }

    TLinearValue Factor()
    {
        SkipBlanks();
        const char c = Peek();
        if (c == '-') {
            ++FPos;
            return Scale(Factor(), -1);
        }
        if (c == '(') {
            ++FPos;
            TLinearValue V = Sum();
            SkipBlanks();
            if (Peek() != ')')
                Fail(FText, FPos, "')' erwartet");
            ++FPos;
            return V;
        }
        if (c == 'A' && FPos + 1 < FText.size() && FText[FPos + 1] >= '1' && FText[FPos + 1] <= '4') {
            TLinearValue V;
            V.A[FText[FPos + 1] - '1'] = 1;
            FPos += 2;
            return V;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            const size_t Begin = FPos;
            while (FPos < FText.size()
                   && (std::isdigit(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == '.'))
                ++FPos;
            // The notation's numbers have a decimal point whatever the
            // machine's language, so they are read without the C locale.
            float V = 0;
            const char* First = FText.data() + Begin;
            const char* Last = FText.data() + FPos;
            const auto [End, Error] = std::from_chars(First, Last, V, std::chars_format::fixed);
            if (Error != std::errc() || End != Last)
                Fail(FText, Begin, "ungültige Zahl");
            return Const(V);
        }
        Fail(FText, FPos, "Zahl erwartet");
    }

    char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos] == ' ')
            ++FPos;
    }

    std::string_view FText;
    size_t& FPos;
};

// Removes one pair of enclosing parentheses.
std::string_view Unwrap(std::string_view S)
{
    S = TrimBlanks(S);
    if (S.size() >= 2 && S.front() == '(' && S.back() == ')')
        S = TrimBlanks(S.substr(1, S.size() - 2));
    return S;
}

TLinearValue ParseValue(std::string_view Text)
{
    size_t Pos = 0;
    TExprReader R(Text, Pos);
    TLinearValue V = R.Sum();
    while (Pos < Text.size() && Text[Pos] == ' ')
        ++Pos;
    if (Pos != Text.size())
        Fail(Text, Pos, "Ende des Werts erwartet");
    return V;
}

// One axis of a point: x, 1-x, y or 1-y, as "map" names them.
enum TAxisMap { amX, amOneMinusX, amY, amOneMinusY };

TLinearValue MapAxis(const TPointSpec& P, TAxisMap M)
{
    switch (M) {
    case amX:
        return P.X;
    case amOneMinusX:
        return Add(Const(1), P.X, -1);
    case amY:
        return P.Y;
    default:
        return Add(Const(1), P.Y, -1);
    }
}

TPartSpec MapPart(const TPartSpec& P, TAxisMap Fx, TAxisMap Fy)
{
    auto F = [&](const TPointSpec& Q) { return TPointSpec{MapAxis(Q, Fx), MapAxis(Q, Fy)}; };
    TPartSpec R = P;
    R.Start = F(P.Start);
    R.Control1 = F(P.Control1);
    R.Control2 = F(P.Control2);
    R.End = F(P.End);
    return R;
}

TOutlineSpec MapOutline(const TOutlineSpec& Spec, TAxisMap Fx, TAxisMap Fy)
{
    TOutlineSpec Out;
    Out.reserve(Spec.size());
    for (const TPartSpec& P : Spec)
        Out.push_back(MapPart(P, Fx, Fy));
    return Out;
}

TPartSpec Reversed(const TPartSpec& P)
{
    TPartSpec R = P;
    R.Start = P.End;
    R.End = P.Start;
    R.Control1 = P.Kind == 2 ? P.Control2 : P.Control1;
    R.Control2 = P.Kind == 2 ? P.Control1 : P.Control2;
    return R;
}

// No part: before the first part of an open run.
constexpr size_t NoPart = size_t(-1);

// The part that ends where each part starts: the one before it in its run,
// or, where the run closes (its last part ends where its first starts, at
// the default adjust values), the run's last part; NoPart at the start of
// an open run.
std::vector<size_t> PartsBefore(const TOutlineSpec& Spec)
{
    const std::array<float, 4> Def{0.2f, 0.2f, 0.2f, 0.2f};
    const size_t N = Spec.size();
    std::vector<size_t> Before(N, NoPart);
    for (size_t b = 0; b < N;) {
        size_t e = b + 1;
        while (e < N && !Spec[e].NewRun)
            ++e;
        for (size_t i = b + 1; i < e; ++i)
            Before[i] = i - 1;
        const TGPPointF First = Spec[b].Start.Eval(Def), Last = Spec[e - 1].End.Eval(Def);
        if (std::fabs(First.X - Last.X) < 1e-6f && std::fabs(First.Y - Last.Y) < 1e-6f)
            Before[b] = e - 1;
        b = e;
    }
    return Before;
}

// Reverses the order of the parts; runs keep their boundaries: a part that
// began a run now ends one, so the part after it begins one.
TOutlineSpec ReverseParts(const TOutlineSpec& Spec)
{
    TOutlineSpec Out;
    const int N = int(Spec.size());
    const std::vector<size_t> Before = PartsBefore(Spec);
    for (int i = N - 1; i >= 0; --i) {
        TPartSpec P = Reversed(Spec[size_t(i)]);
        P.NewRun = i + 1 < N && Spec[size_t(i + 1)].NewRun;
        // The reversed part ends where the part before it ended: its corner
        // marks move along.
        const size_t B = Before[size_t(i)];
        const bool HasBefore = B != NoPart;
        P.CornerAtEnd = HasBefore && Spec[B].CornerAtEnd;
        P.CornerDegrees = HasBefore ? Spec[B].CornerDegrees : 0;
        P.DrawnCorner = HasBefore && Spec[B].DrawnCorner;
        Out.push_back(P);
    }
    return Out;
}

float Round3(double V)
{
    return float(std::round(V * 1000.0) / 1000.0);
}

TPointSpec ConstPoint(double X, double Y)
{
    TPointSpec P;
    P.X.C = float(X);
    P.Y.C = float(Y);
    return P;
}

TPointSpec Round3Point(const TPointSpec& P)
{
    if (!P.X.IsConstant() || !P.Y.IsConstant())
        return P;
    return ConstPoint(Round3(P.X.C), Round3(P.Y.C));
}

// The cubic controls of the quadratic curve Start -> Q -> End: two thirds of
// the way from each end towards Q, constant ones rounded to three decimals.
void SetQuadraticControls(TPartSpec& P, const TPointSpec& Q)
{
    auto Towards = [](const TPointSpec& From, const TPointSpec& To) {
        return TPointSpec{Add(From.X, Scale(Add(To.X, From.X, -1), 2.0f / 3), 1),
                          Add(From.Y, Scale(Add(To.Y, From.Y, -1), 2.0f / 3), 1)};
    };
    P.Control1 = Round3Point(Towards(P.Start, Q));
    P.Control2 = Round3Point(Towards(P.End, Q));
}

// Whether the path A -> B -> C turns at B by more than about 100 degrees.
bool IsCorner(const TGPPointF& A, const TGPPointF& B, const TGPPointF& C)
{
    const double Ax = double(B.X) - A.X, Ay = double(B.Y) - A.Y;
    const double Bx = double(C.X) - B.X, By = double(C.Y) - B.Y;
    const double La = std::hypot(Ax, Ay), Lb = std::hypot(Bx, By);
    return La > 0 && Lb > 0 && (Ax * Bx + Ay * By) / (La * Lb) < -0.17;
}

// The sense in which the path A -> B -> C turns at B: 1 clockwise on
// screen, -1 anticlockwise, 0 straight on.
int TurnSign(const TGPPointF& A, const TGPPointF& B, const TGPPointF& C)
{
    const double Ax = double(B.X) - A.X, Ay = double(B.Y) - A.Y;
    const double Bx = double(C.X) - B.X, By = double(C.Y) - B.Y;
    const double Cross = Ax * By - Ay * Bx;
    const double Scale = std::hypot(Ax, Ay) * std::hypot(Bx, By);
    return Cross > 1e-9 * Scale ? 1 : Cross < -1e-9 * Scale ? -1 : 0;
}

// A direction in the plane, kept in double precision while controls are drawn.
struct TDir
{
    double X = 0, Y = 0;
};

TDir DirOf(double X, double Y)
{
    const double L = std::hypot(X, Y);
    return L > 0 ? TDir{X / L, Y / L} : TDir{};
}

TDir Between(const TGPPointF& From, const TGPPointF& To)
{
    return DirOf(double(To.X) - From.X, double(To.Y) - From.Y);
}

bool IsZero(const TDir& D)
{
    return D.X == 0 && D.Y == 0;
}

TDir Rotated(const TDir& D, double Degrees)
{
    const double R = Degrees * RadPerDegree, C = std::cos(R), S = std::sin(R);
    return {D.X * C - D.Y * S, D.X * S + D.Y * C};
}

// One anchor of an outline with drawn parts: the direction in which the
// part before it arrives and the one after it leaves. A free side has no
// direction yet: the part there draws its own (an end of an open run, a
// corner whose angle is not stated, a sharp turn among the anchors).
struct TAnchor
{
    TDir In, Out;
    bool FreeIn = true, FreeOut = true;
    bool Adjustable = false; // a smooth join of two drawn parts: its tangent may turn
    double Length = 0; // length of the cubic controls on either side, 0 for a free side's own
};

// The direction of a part with stated controls where it leaves its start
// and where it arrives at its end.
TDir LeavingDir(const TPartSpec& P, const std::array<float, 4>& Def)
{
    const TGPPointF S = P.Start.Eval(Def);
    for (const TPointSpec* Q : {&P.Control1, &P.Control2, &P.End}) {
        const TDir D = Between(S, Q->Eval(Def));
        if (!IsZero(D))
            return D;
    }
    return {};
}

TDir ArrivingDir(const TPartSpec& P, const std::array<float, 4>& Def)
{
    const TGPPointF E = P.End.Eval(Def);
    for (const TPointSpec* Q : {&P.Control2, &P.Control1, &P.Start}) {
        const TDir D = Between(Q->Eval(Def), E);
        if (!IsZero(D))
            return D;
    }
    return {};
}

// At an anchor on a side of the unit square the outline touches that side:
// a smooth tangent there runs along it.
TDir AlongSquareSide(const TGPPointF& P, TDir D)
{
    constexpr float Eps = 1e-6f;
    const bool OnX = std::fabs(P.X) < Eps || std::fabs(P.X - 1) < Eps;
    const bool OnY = std::fabs(P.Y) < Eps || std::fabs(P.Y - 1) < Eps;
    if (OnX && !OnY && D.Y != 0)
        return {0, D.Y > 0 ? 1.0 : -1.0};
    if (OnY && !OnX && D.X != 0)
        return {D.X > 0 ? 1.0 : -1.0, 0};
    return D;
}

// The quadratic control of the part From -> To that leaves along T0 and
// arrives along T1 (a free side is a zero direction); false where no such
// control lies ahead of both ends.
bool QuadraticControl(const TGPPointF& From, const TGPPointF& To, const TDir& T0, const TDir& T1, double& Qx,
                      double& Qy)
{
    const double Cx = double(To.X) - From.X, Cy = double(To.Y) - From.Y;
    const double Chord2 = Cx * Cx + Cy * Cy;
    if (Chord2 == 0)
        return false;
    const bool Free0 = IsZero(T0), Free1 = IsZero(T1);
    if (Free0 && Free1) { // straight
        Qx = (double(From.X) + To.X) / 2;
        Qy = (double(From.Y) + To.Y) / 2;
        return true;
    }
    if (Free0 || Free1) {
        // Only one end's direction is given: the curve that is symmetric
        // about the chord's perpendicular bisector.
        const TDir& T = Free0 ? T1 : T0;
        const double Along = Cx * T.X + Cy * T.Y;
        if (Along <= 1e-9 * std::sqrt(Chord2))
            return false;
        const double A = Chord2 / (2 * Along);
        Qx = Free0 ? To.X - A * T.X : From.X + A * T.X;
        Qy = Free0 ? To.Y - A * T.Y : From.Y + A * T.Y;
        return true;
    }
    // From + a T0 = To - b T1.
    const double Det = T0.X * T1.Y - T0.Y * T1.X;
    const double Chord = std::sqrt(Chord2);
    if (std::fabs(Det) < 1e-9) {
        // Parallel tangents: only the straight part along both joins them.
        if ((Cx * T0.X + Cy * T0.Y) > Chord * (1 - 1e-9) && (Cx * T1.X + Cy * T1.Y) > Chord * (1 - 1e-9)) {
            Qx = (double(From.X) + To.X) / 2;
            Qy = (double(From.Y) + To.Y) / 2;
            return true;
        }
        return false;
    }
    const double A = (Cx * T1.Y - Cy * T1.X) / Det;
    const double B = (T0.X * Cy - T0.Y * Cx) / Det;
    // Controls further out than a few chords make a spike, not a curve.
    if (A <= 0 || B <= 0 || A > 4 * Chord || B > 4 * Chord)
        return false;
    Qx = From.X + A * T0.X;
    Qy = From.Y + A * T0.Y;
    return true;
}

// Whether a quadratic part leaving along T0 and arriving along T1 bends one
// way only: its tangents lie on opposite sides of its chord.
bool BendsOneWay(const TGPPointF& From, const TGPPointF& To, const TDir& T0, const TDir& T1)
{
    const double Cx = double(To.X) - From.X, Cy = double(To.Y) - From.Y;
    const double S0 = Cx * T0.Y - Cy * T0.X, S1 = Cx * T1.Y - Cy * T1.X;
    return S0 * S1 < 0 || (std::fabs(S0) < 1e-12 && std::fabs(S1) < 1e-12);
}

// Controls of the anchor-only cubic parts, judged at the default adjust
// values. The tangent at an anchor between two such parts runs parallel to
// the chord between its neighbouring anchors, along the side of the unit
// square at an anchor on it. At a run's end, at a corner written without
// an angle, outside "smooth" where the anchors turn back by more than
// about 100 degrees, and between quadratic parts where the anchors zigzag
// (turn against the turns at both neighbouring anchors), each part draws
// its own: along its chord, or, in quadratic form, symmetric about the
// chord's perpendicular bisector. A written corner angle splits the turn
// evenly about the neighbours' chord. Under "smooth" a drawn part runs on
// along the line or stated curve it meets. A Catmull-Rom part takes a
// sixth of the neighbours' chord as each control's offset, shortened along
// its tangent to stay inside the box of the unit square and the part's
// anchors; a quadratic one takes the point where its two tangents meet,
// drawn in only where the curve would leave that box. A quadratic part
// whose anchors turn one way at its start and the other way at its end is
// drawn straight, its neighbours leaving and arriving along it. Where no
// tangents fit, the control is the middle of the points half a chord along
// each tangent.
void ResolveAnchors(TOutlineSpec& Spec)
{
    const size_t N = Spec.size();
    if (std::none_of(Spec.begin(), Spec.end(), [](const TPartSpec& P) { return P.AnchorOnly; }))
        return;
    const std::array<float, 4> Def{0.2f, 0.2f, 0.2f, 0.2f};
    std::vector<TGPPointF> S(N), E(N);
    for (size_t i = 0; i < N; ++i) {
        S[i] = Spec[i].Start.Eval(Def);
        E[i] = Spec[i].End.Eval(Def);
    }
    // The parts before and after each part in its run; a closed run wraps
    // around.
    constexpr size_t None = NoPart;
    const std::vector<size_t> Prev = PartsBefore(Spec);
    std::vector<size_t> Next(N, None);
    for (size_t i = 0; i < N; ++i)
        if (Prev[i] != None)
            Next[Prev[i]] = i;

    // The anchor at the start of every part.
    std::vector<TAnchor> At(N);
    for (size_t i = 0; i < N; ++i) {
        const size_t A = Prev[i];
        if (A == None)
            continue;
        const TPartSpec& Before = Spec[A];
        const TPartSpec& After = Spec[i];
        const bool DrawnA = Before.AnchorOnly, DrawnB = After.AnchorOnly;
        if (!DrawnA && !DrawnB)
            continue;
        TAnchor& K = At[i];
        // The chord between the neighbouring anchors, and its length.
        const TGPPointF P = S[i];
        const double Nx = double(E[i].X) - S[A].X, Ny = double(E[i].Y) - S[A].Y;
        K.Length = std::hypot(Nx, Ny) / 6;
        const bool Smooth = Before.Smooth || After.Smooth;
        if (Before.CornerAtEnd && Before.CornerDegrees == 0)
            continue; // free on both sides
        if (Before.CornerAtEnd) {
            // The stated turn, in the sense the anchors turn.
            const double Cross = (double(P.X) - S[A].X) * (double(E[i].Y) - P.Y)
                                 - (double(P.Y) - S[A].Y) * (double(E[i].X) - P.X);
            const double Turn = Cross >= 0 ? Before.CornerDegrees : -Before.CornerDegrees;
            if (!DrawnA)
                K.In = ArrivingDir(Before, Def), K.Out = Rotated(K.In, Turn);
            else if (!DrawnB)
                K.Out = LeavingDir(After, Def), K.In = Rotated(K.Out, -Turn);
            else {
                const TDir Mid = DirOf(Nx, Ny);
                K.In = Rotated(Mid, -Turn / 2);
                K.Out = Rotated(Mid, Turn / 2);
            }
            K.FreeIn = K.FreeOut = IsZero(K.In) || IsZero(K.Out);
            continue;
        }
        if (!Smooth && DrawnA && DrawnB && IsCorner(S[A], P, E[i]))
            continue;
        // Quadratic parts cannot run smoothly through a zigzag: an anchor
        // where the anchors turn against the turns at both neighbouring
        // anchors is a corner (the valleys between scallops, the cusps
        // between the bumps of a cloud).
        if (!Smooth && DrawnA && DrawnB && Before.Quadratic && After.Quadratic && Prev[A] != None && Next[i] != None) {
            const int Here = TurnSign(S[A], P, E[i]);
            if (Here != 0 && TurnSign(S[Prev[A]], S[A], P) == -Here && TurnSign(P, E[i], E[Next[i]]) == -Here)
                continue;
        }
        TDir D;
        if (Smooth && !DrawnA)
            D = ArrivingDir(Before, Def);
        else if (Smooth && !DrawnB)
            D = LeavingDir(After, Def);
        else {
            D = DirOf(Nx, Ny);
            if (DrawnA && DrawnB) {
                // Where the outline touches a side of the unit square the
                // tangent runs along it, and stays there.
                const TDir Along = AlongSquareSide(P, D);
                K.Adjustable = Along.X == D.X && Along.Y == D.Y;
                D = Along;
            } else {
                // Outside "smooth" a drawn part meets a line or a stated
                // curve in a corner of its own choosing.
                K.Adjustable = true;
            }
        }
        if (IsZero(D))
            continue;
        K.In = K.Out = D;
        K.FreeIn = K.FreeOut = false;
    }

    // Quadratic parts whose anchors turn one way at the start and the other
    // way at the end are drawn straight: their tangents turn onto the chord.
    // Where only one end's tangent may turn, it mirrors the other one about
    // the chord; the change may leave the part on its other side bending
    // both ways, so this repeats until every quadratic part bends one way
    // or has no tangent left to turn.
    auto BothWays = [&](size_t i) {
        const TPartSpec& P = Spec[i];
        if (!P.AnchorOnly || !P.Quadratic || Prev[i] == None || Next[i] == None)
            return false;
        const TAnchor &K0 = At[i], &K1 = At[Next[i]];
        return !K0.FreeOut && !K1.FreeIn && !BendsOneWay(S[i], E[i], K0.Out, K1.In);
    };
    auto Fix = [](TAnchor& K, const TDir& D) {
        K.In = K.Out = D;
        K.Adjustable = false;
    };
    for (size_t i = 0; i < N; ++i)
        if (BothWays(i) && At[i].Adjustable && At[Next[i]].Adjustable) {
            const TDir Chord = Between(S[i], E[i]);
            Fix(At[i], Chord);
            Fix(At[Next[i]], Chord);
        }
    for (bool Changed = true; Changed;) {
        Changed = false;
        for (size_t i = 0; i < N; ++i) {
            if (!BothWays(i))
                continue;
            TAnchor& K0 = At[i];
            TAnchor& K1 = At[Next[i]];
            if (!K0.Adjustable && !K1.Adjustable)
                continue;
            const TDir Chord = Between(S[i], E[i]);
            const TDir T = K0.Adjustable ? K1.In : K0.Out;
            const double Along = 2 * (T.X * Chord.X + T.Y * Chord.Y);
            Fix(K0.Adjustable ? K0 : K1, {Along * Chord.X - T.X, Along * Chord.Y - T.Y});
            Changed = true;
        }
    }

    // Where both sides of an anchor draw their own tangent, the reader drew
    // a corner there.
    for (size_t i = 0; i < N; ++i)
        if (Prev[i] != None && At[i].FreeIn && At[i].FreeOut
            && (Spec[Prev[i]].AnchorOnly || Spec[i].AnchorOnly))
            Spec[Prev[i]].DrawnCorner = true;

    for (size_t i = 0; i < N; ++i) {
        TPartSpec& P = Spec[i];
        if (!P.AnchorOnly)
            continue;
        const TGPPointF P0 = S[i], P1 = E[i];
        const TAnchor Free;
        const TAnchor& K0 = Prev[i] != None ? At[i] : Free;
        const TAnchor& K1 = Next[i] != None ? At[Next[i]] : Free;
        const double Lo[2] = {std::min({0.0, double(P0.X), double(P1.X)}), std::min({0.0, double(P0.Y), double(P1.Y)})};
        const double Hi[2] = {std::max({1.0, double(P0.X), double(P1.X)}), std::max({1.0, double(P0.Y), double(P1.Y)})};
        const double Chord = std::hypot(double(P1.X) - P0.X, double(P1.Y) - P0.Y);
        if (!P.Quadratic) {
            // From the anchor along T, at most Length, inside the box.
            auto Control = [&](const TGPPointF& From, TDir T, double Length) {
                double L = Length;
                const double F[2] = {From.X, From.Y}, D[2] = {T.X, T.Y};
                for (int c = 0; c < 2; ++c) {
                    if (D[c] > 0)
                        L = std::min(L, (Hi[c] - F[c]) / D[c]);
                    else if (D[c] < 0)
                        L = std::min(L, (Lo[c] - F[c]) / D[c]);
                }
                L = std::max(L, 0.0);
                return ConstPoint(From.X + L * T.X, From.Y + L * T.Y);
            };
            const TDir Own = Between(P0, P1);
            P.Control1 = K0.FreeOut ? Control(P0, Own, Chord / 3) : Control(P0, K0.Out, K0.Length);
            P.Control2 = K1.FreeIn ? Control(P1, {-Own.X, -Own.Y}, Chord / 3)
                                   : Control(P1, {-K1.In.X, -K1.In.Y}, K1.Length);
        } else {
            const TDir T0 = K0.FreeOut ? TDir{} : K0.Out, T1 = K1.FreeIn ? TDir{} : K1.In;
            double Qx = 0, Qy = 0;
            if (!QuadraticControl(P0, P1, T0, T1, Qx, Qy)) {
                // No tangents fit: the middle of the points half a chord
                // along each tangent.
                const TDir D0 = IsZero(T0) ? Between(P0, P1) : T0, D1 = IsZero(T1) ? Between(P0, P1) : T1;
                Qx = (P0.X + D0.X * Chord / 2 + P1.X - D1.X * Chord / 2) / 2;
                Qy = (P0.Y + D0.Y * Chord / 2 + P1.Y - D1.Y * Chord / 2) / 2;
            }
            // The curve keeps inside the box; its control may lie outside.
            // Only where the curve itself would leave the box is the
            // control drawn in.
            auto Extreme = [](double A, double B, double C) {
                const double Den = A - 2 * B + C;
                const double T = Den != 0 ? (A - B) / Den : -1;
                return T > 0 && T < 1 ? (1 - T) * (1 - T) * A + 2 * T * (1 - T) * B + T * T * C : A;
            };
            const double Ex = Extreme(P0.X, Qx, P1.X), Ey = Extreme(P0.Y, Qy, P1.Y);
            if (Ex < Lo[0] || Ex > Hi[0])
                Qx = std::clamp(Qx, Lo[0], Hi[0]);
            if (Ey < Lo[1] || Ey > Hi[1])
                Qy = std::clamp(Qy, Lo[1], Hi[1]);
            const TPointSpec Q = ConstPoint(Qx, Qy);
            auto Towards = [](const TGPPointF& From, const TPointSpec& To) {
                return ConstPoint(From.X + 2.0 / 3 * (double(To.X.C) - From.X),
                                  From.Y + 2.0 / 3 * (double(To.Y.C) - From.Y));
            };
            P.Control1 = Towards(P0, Q);
            P.Control2 = Towards(P1, Q);
        }
        P.AnchorOnly = false;
        P.Drawn = true;
    }
}

TAxisMap ParseAxisMap(std::string_view Text, std::string_view Whole)
{
    const std::string_view T = TrimBlanks(Text);
    if (T == "x")
        return amX;
    if (T == "1-x")
        return amOneMinusX;
    if (T == "y")
        return amY;
    if (T == "1-y")
        return amOneMinusY;
    Fail(Whole, 0, "Abbildung: x, 1-x, y oder 1-y erwartet");
}

bool IsInteger(std::string_view Text)
{
    return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ParseCount(std::string_view Text, std::string_view Whole, const char* What)
{
    Text = TrimBlanks(Text);
    if (!IsInteger(Text) || Text.size() > 6)
        Fail(Whole, 0, What);
    int V = 0;
    for (char c : Text)
        V = V * 10 + (c - '0');
    return V;
}

} // namespace

std::string_view TrimBlanks(std::string_view S)
{
    while (!S.empty() && S.front() == ' ')
        S.remove_prefix(1);
    while (!S.empty() && S.back() == ' ')
        S.remove_suffix(1);
    return S;
}

std::vector<std::string_view> SplitNotation(std::string_view Text, char Sep, bool DropEmpty)
{
    std::vector<std::string_view> Out;
    auto Push = [&](std::string_view Piece) {
        Piece = TrimBlanks(Piece);
        if (!Piece.empty() || !DropEmpty)
            Out.push_back(Piece);
    };
    int Depth = 0;
    size_t Begin = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '(')
            ++Depth;
        else if (Text[i] == ')')
            --Depth;
        else if (Text[i] == Sep && Depth == 0) {
            Push(Text.substr(Begin, i - Begin));
            Begin = i + 1;
        }
    }
    Push(Text.substr(Begin));
    return Out;
}

TOutlineSpec EllipseArcs(TGPPointF Centre, float Rx, float Ry, int N, double StartDeg, bool Clockwise)
{
    TOutlineSpec Out;
    if (N < 1)
        return Out;
    const double Step = (Clockwise ? 360.0 : -360.0) / N;
    auto At = [&](double Deg, double Scale) {
        return TGPPointF(float(Centre.X + Rx * Scale * std::cos(Deg * RadPerDegree)),
                         float(Centre.Y + Ry * Scale * std::sin(Deg * RadPerDegree)));
    };
    auto Spec = [](double X, double Y) { return ConstPoint(Round3(X), Round3(Y)); };
    // The quadratic control of an arc lies where the end tangents meet: at the
    // middle angle, 1 / cos(half the arc) out.
    const double Out_ = 1.0 / std::cos(Step / 2 * RadPerDegree);
    for (int k = 0; k < N; ++k) {
        const double A0 = StartDeg + k * Step, A1 = A0 + Step;
        const TGPPointF P0 = At(A0, 1), P1 = At(A1, 1), Q = At(A0 + Step / 2, Out_);
        TPartSpec P;
        P.Kind = 2;
        P.Quadratic = true;
        P.Start = Spec(P0.X, P0.Y);
        P.End = Spec(P1.X, P1.Y);
        P.Control1 = Spec(P0.X + 2.0 / 3 * (double(Q.X) - P0.X), P0.Y + 2.0 / 3 * (double(Q.Y) - P0.Y));
        P.Control2 = Spec(P1.X + 2.0 / 3 * (double(Q.X) - P1.X), P1.Y + 2.0 / 3 * (double(Q.Y) - P1.Y));
        Out.push_back(P);
    }
    // The arcs join exactly, whatever the rounding.
    for (int k = 1; k < N; ++k)
        Out[size_t(k)].Start = Out[size_t(k - 1)].End;
    Out.back().End = Out.front().Start;
    return Out;
}

bool IsQuadraticForm(const TGPPointF& S, const TGPPointF& C1, const TGPPointF& C2, const TGPPointF& E, float Tolerance)
{
    // Rounding of the stored floats is allowed for on top of the tolerance.
    const double Tol = double(Tolerance) + 1e-5;
    return std::fabs((3.0 * C1.X - S.X) - (3.0 * C2.X - E.X)) <= Tol
           && std::fabs((3.0 * C1.Y - S.Y) - (3.0 * C2.Y - E.Y)) <= Tol;
}

float TLinearValue::Eval(const std::array<float, 4>& Adjust) const
{
    if (IsConstant())
        return C;
    float V = C;
    for (int i = 0; i < 4; ++i)
        if (A[i] != 0)
            V += A[i] * Adjust[size_t(i)];
    return V;
}

TPointSpec ParsePoint(std::string_view Text)
{
    const std::vector<std::string_view> XY = SplitNotation(Unwrap(Text), ',', false);
    if (XY.size() != 2)
        Fail(Text, 0, "Punkt x,y erwartet");
    return {ParseValue(XY[0]), ParseValue(XY[1])};
}

float ParseNumber(std::string_view Text)
{
    const TLinearValue V = ParseValue(TrimBlanks(Text));
    if (!V.IsConstant())
        Fail(Text, 0, "fester Wert erwartet");
    return V.C;
}

std::vector<int> ParseIndexList(std::string_view Text)
{
    // A range longer than this is a typing fault, not an outline.
    constexpr int MaxRange = 10000;
    std::vector<int> Out;
    Text = TrimBlanks(Text);
    if (Text.empty() || Text == "-")
        return Out;
    std::vector<std::string_view> Tokens;
    for (std::string_view Item : SplitNotation(Text, ',', false)) {
        if (Item.empty())
            Fail(Text, 0, "Teilnummer erwartet");
        for (std::string_view W : SplitNotation(Item, ' ', true))
            Tokens.push_back(W);
    }
    for (size_t i = 0; i < Tokens.size(); ++i) {
        const int From = ParseCount(Tokens[i], Text, "Teilnummer erwartet");
        if (i + 2 < Tokens.size() && Tokens[i + 1] == "to") {
            const int To = ParseCount(Tokens[i + 2], Text, "Teilnummer erwartet");
            if (To < From || To - From > MaxRange)
                Fail(Text, 0, "ungültiger Bereich von Teilnummern");
            for (int k = From; k <= To; ++k)
                Out.push_back(k);
            i += 2;
        } else if (i + 1 < Tokens.size() && Tokens[i + 1] == "to")
            Fail(Text, 0, "Bereichsende fehlt");
        else
            Out.push_back(From);
    }
    return Out;
}

TOutlineSpec ParseOutline(std::string_view Text, const TOutlineResolver& Resolve)
{
    TOutlineSpec Out;
    bool HaveCurrent = false;
    bool PendingRun = false;
    bool Quadratic = false;
    bool Smooth = false;
    TPointSpec Current;
    for (std::string_view Item : SplitNotation(Text, ';', true)) {
        const std::vector<std::string_view> Words = SplitNotation(Item, ' ', true);
        const std::string_view Op = Words.front();
        const std::vector<std::string_view> Args(Words.begin() + 1, Words.end());
        const size_t Where = size_t(Item.data() - Text.data());
        auto Need = [&](size_t N) {
            if (Args.size() != N)
                Fail(Text, Where, "falsche Zahl von Punkten");
        };
        if (Op == "start" || Op == "M") {
            Need(1);
            Current = ParsePoint(Args[0]);
            PendingRun = HaveCurrent;
            HaveCurrent = true;
            continue;
        }
        if (Op == "quadratic") {
            Need(0);
            Quadratic = true;
            continue;
        }
        if (Op == "smooth") {
            Need(0);
            Smooth = true;
            continue;
        }
        if (Op == "corner") {
            if (Args.size() > 1 || Out.empty())
                Fail(Text, Where, "Ecke nach einem Teil, mit oder ohne Winkel");
            Out.back().CornerAtEnd = true;
            if (Args.size() == 1) {
                const float Degrees = ParseNumber(Args[0]);
                if (!(Degrees > 0 && Degrees < 180))
                    Fail(Text, Where, "Eckwinkel über 0 und unter 180 Grad erwartet");
                Out.back().CornerDegrees = Degrees;
            }
            continue;
        }
        if (Op == "mirror") {
            Need(0);
            Out = CompleteMirrorX(Out);
            if (!Out.empty())
                Current = Out.back().End;
            continue;
        }
        if (Op == "reverse") {
            Need(0);
            Out = ReverseParts(Out);
            if (!Out.empty())
                Current = Out.back().End;
            continue;
        }
        if (Op == "first") {
            // The descriptions of derived outlines count parts from 1: part
            // N of the parts so far becomes the first, the ones before it
            // move to the end (one closed run only).
            Need(1);
            const int N = ParseCount(Args[0], Text, "Teilnummer erwartet");
            if (N < 1 || size_t(N) > Out.size())
                Fail(Text, Where, "Teilnummer ab 1 bis zur Teilzahl erwartet");
            for (size_t i = 1; i < Out.size(); ++i)
                if (Out[i].NewRun)
                    Fail(Text, Where, "nur eine geschlossene Folge lässt sich drehen");
            std::rotate(Out.begin(), Out.begin() + (N - 1), Out.end());
            for (TPartSpec& P : Out)
                P.NewRun = false;
            Current = Out.back().End;
            continue;
        }
        if (Op == "map") {
            Need(1);
            const std::vector<std::string_view> F = SplitNotation(Args[0], ',', false);
            if (F.size() != 2)
                Fail(Text, Where, "Abbildung fx,fy erwartet");
            const TAxisMap Fx = ParseAxisMap(F[0], Text), Fy = ParseAxisMap(F[1], Text);
            const bool FxIsX = Fx == amX || Fx == amOneMinusX, FyIsX = Fy == amX || Fy == amOneMinusX;
            if (FxIsX == FyIsX)
                Fail(Text, Where, "Abbildung muss beide Achsen nehmen");
            Out = MapOutline(Out, Fx, Fy);
            Current = TPointSpec{MapAxis(Current, Fx), MapAxis(Current, Fy)};
            continue;
        }
        if (Op == "use") {
            Need(1);
            if (!Resolve)
                Fail(Text, Where, "Verweis auf einen Formtyp ist hier nicht möglich");
            const std::vector<std::string_view> Ref = SplitNotation(Args[0], '/', false);
            if (Ref.size() > 2)
                Fail(Text, Where, "Formtyp N oder N/k erwartet");
            const int Type = ParseCount(Ref[0], Text, "Formtyp erwartet");
            const int Outline = Ref.size() == 2 ? ParseCount(Ref[1], Text, "Konturnummer erwartet") : 0;
            if (Ref.size() == 2 && Outline < 1)
                Fail(Text, Where, "Konturnummer ab 1 erwartet");
            TOutlineSpec Used = Resolve(Type, Outline);
            if (Used.empty())
                Fail(Text, Where, "der Formtyp hat keine Kontur in dieser Schreibweise");
            // After other parts the used outline begins a run of its own
            // unless it starts where they end.
            const std::array<float, 4> Def{0.2f, 0.2f, 0.2f, 0.2f};
            Used.front().NewRun = !Out.empty() && !(Used.front().Start.Eval(Def) == Out.back().End.Eval(Def));
            Out.insert(Out.end(), Used.begin(), Used.end());
            Current = Out.back().End;
            HaveCurrent = true;
            PendingRun = false;
            continue;
        }
        if (!HaveCurrent)
            Fail(Text, 0, "Startpunkt fehlt");
        TPartSpec P;
        P.Start = Current;
        P.NewRun = PendingRun;
        P.Smooth = Smooth;
        PendingRun = false;
        if (Op == "L") {
            Need(1);
            P.Kind = 0;
            P.End = ParsePoint(Args[0]);
            P.Control1 = P.Control2 = P.End;
        } else if (Op == "Q") {
            Need(2);
            P.Kind = 1;
            P.Control1 = P.Control2 = ParsePoint(Args[0]);
            P.End = ParsePoint(Args[1]);
        } else if (Op == "C" && Args.size() == 1) {
            P.Kind = 2;
            P.AnchorOnly = true;
            P.Quadratic = Quadratic;
            P.End = ParsePoint(Args[0]);
        } else if (Op == "C" && Args.size() == 2) {
            P.Kind = 2;
            P.Quadratic = true;
            P.End = ParsePoint(Args[1]);
            SetQuadraticControls(P, ParsePoint(Args[0]));
        } else if (Op == "C") {
            Need(3);
            P.Kind = 2;
            P.Quadratic = Quadratic;
            P.Control1 = ParsePoint(Args[0]);
            P.Control2 = ParsePoint(Args[1]);
            P.End = ParsePoint(Args[2]);
        } else if (Op == "E") {
            Need(2);
            const TPointSpec Centre = ParsePoint(Args[0]);
            const TPointSpec Radii = ParsePoint(Args[1]);
            const bool Run = P.NewRun;
            P = QuarterEllipse(Centre, Radii.X, Radii.Y, Current);
            P.NewRun = Run;
            P.Quadratic = Quadratic;
        } else if (Op == "ellipse") {
            Need(4);
            const TPointSpec Centre = ParsePoint(Args[0]);
            const TPointSpec Radii = ParsePoint(Args[1]);
            const int N = ParseCount(Args[2], Text, "Bogenzahl erwartet");
            if (N < 1 || N > 64 || (Args[3] != "cw" && Args[3] != "ccw") || !Centre.X.IsConstant()
                || !Centre.Y.IsConstant() || !Radii.X.IsConstant() || !Radii.Y.IsConstant() || !Current.X.IsConstant()
                || !Current.Y.IsConstant() || Radii.X.C == 0 || Radii.Y.C == 0)
                Fail(Text, Where, "Ellipse: Mitte, Radien, Bogenzahl, cw/ccw");
            const double Start = std::atan2((Current.Y.C - Centre.Y.C) / Radii.Y.C, (Current.X.C - Centre.X.C) / Radii.X.C)
                                 / RadPerDegree;
            TOutlineSpec Arcs = EllipseArcs({Centre.X.C, Centre.Y.C}, Radii.X.C, Radii.Y.C, N, Start, Args[3] == "cw");
            Arcs.front().Start = Current;
            Arcs.back().End = Current;
            Arcs.front().NewRun = P.NewRun;
            Out.insert(Out.end(), Arcs.begin(), Arcs.end());
            continue;
        } else
            Fail(Text, Where, "unbekannte Teilart");
        Current = P.End;
        Out.push_back(P);
    }
    ResolveAnchors(Out);
    return Out;
}

TOutlineSpec MirrorX(const TOutlineSpec& Spec)
{
    return ReverseParts(MapOutline(Spec, amOneMinusX, amY));
}

TOutlineSpec MirrorY(const TOutlineSpec& Spec)
{
    return ReverseParts(MapOutline(Spec, amX, amOneMinusY));
}

TOutlineSpec TurnQuarters(const TOutlineSpec& Spec, int Quarters)
{
    TOutlineSpec Out = Spec;
    // Clockwise quarter turn about (0.5, 0.5) with y downwards: (x, y) -> (1 - y, x).
    for (int q = ((Quarters % 4) + 4) % 4; q > 0; --q)
        Out = MapOutline(Out, amOneMinusY, amX);
    return Out;
}

TOutlineSpec ReverseOutline(const TOutlineSpec& Spec)
{
    return ReverseParts(Spec);
}

TOutlineSpec CompleteMirrorX(const TOutlineSpec& Spec)
{
    TOutlineSpec Out = Spec;
    for (const TPartSpec& P : MirrorX(Spec))
        Out.push_back(P);
    return Out;
}

TPartSpec QuarterEllipse(TPointSpec Centre, TLinearValue Rx, TLinearValue Ry, TPointSpec From)
{
    // Which axis point From is: judged at the default adjust values.
    const std::array<float, 4> Def{0.2f, 0.2f, 0.2f, 0.2f};
    const float Dx = From.X.Eval(Def) - Centre.X.Eval(Def);
    const float Dy = From.Y.Eval(Def) - Centre.Y.Eval(Def);
    TPartSpec P;
    P.Kind = 2;
    P.Start = From;
    const TLinearValue KRx = Scale(Rx, KQuarter);
    const TLinearValue KRy = Scale(Ry, KQuarter);
    const TLinearValue& Cx = Centre.X;
    const TLinearValue& Cy = Centre.Y;
    if (std::fabs(Dx) < 1e-6f && Dy < 0) { // top -> right
        P.Control1 = {Add(Cx, KRx, 1), Add(Cy, Ry, -1)};
        P.Control2 = {Add(Cx, Rx, 1), Add(Cy, KRy, -1)};
        P.End = {Add(Cx, Rx, 1), Cy};
    } else if (std::fabs(Dy) < 1e-6f && Dx > 0) { // right -> bottom
        P.Control1 = {Add(Cx, Rx, 1), Add(Cy, KRy, 1)};
        P.Control2 = {Add(Cx, KRx, 1), Add(Cy, Ry, 1)};
        P.End = {Cx, Add(Cy, Ry, 1)};
    } else if (std::fabs(Dx) < 1e-6f && Dy > 0) { // bottom -> left
        P.Control1 = {Add(Cx, KRx, -1), Add(Cy, Ry, 1)};
        P.Control2 = {Add(Cx, Rx, -1), Add(Cy, KRy, 1)};
        P.End = {Add(Cx, Rx, -1), Cy};
    } else if (std::fabs(Dy) < 1e-6f && Dx < 0) { // left -> top
        P.Control1 = {Add(Cx, Rx, -1), Add(Cy, KRy, -1)};
        P.Control2 = {Add(Cx, KRx, -1), Add(Cy, Ry, -1)};
        P.End = {Cx, Add(Cy, Ry, -1)};
    } else
        Fail("E", 0, "Viertelellipse beginnt nicht auf einer Achse");
    return P;
}
