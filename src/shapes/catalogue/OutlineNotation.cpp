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

// Reverses the order of the parts; runs keep their boundaries: a part that
// began a run now ends one, so the part after it begins one.
TOutlineSpec ReverseParts(const TOutlineSpec& Spec)
{
    TOutlineSpec Out;
    const int N = int(Spec.size());
    for (int i = N - 1; i >= 0; --i) {
        TPartSpec P = Reversed(Spec[size_t(i)]);
        P.NewRun = i + 1 < N && Spec[size_t(i + 1)].NewRun;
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

// Controls of the anchor-only cubic parts, judged at the default adjust
// values. The tangent at an anchor runs parallel to the chord between its
// neighbouring anchors in the same run; at a run's end, and at a corner
// where the outline turns back by more than about 100 degrees, it runs
// along the part's own chord, so that no curve loops. A Catmull-Rom part
// takes a sixth of the neighbours' chord as each control's offset; a
// quadratic one takes the point where the two tangents meet, or, where they
// do not meet ahead of both ends within the chord's length, the middle of
// the points half a chord along each tangent. Every control stays inside
// the box of the unit square and the part's two anchors.
void ResolveAnchors(TOutlineSpec& Spec)
{
    const std::array<float, 4> Def{0.2f, 0.2f, 0.2f, 0.2f};
    const size_t N = Spec.size();
    for (size_t i = 0; i < N; ++i) {
        TPartSpec& P = Spec[i];
        if (!P.AnchorOnly)
            continue;
        const TGPPointF P0 = P.Start.Eval(Def), P1 = P.End.Eval(Def);
        // The anchor before the start and the one after the end; the outline
        // is closed, so the neighbours wrap around.
        const TPartSpec& Prev = Spec[(i + N - 1) % N];
        const TPartSpec& Next = Spec[(i + 1) % N];
        const bool PrevJoins = !P.NewRun && (i > 0 || N > 1);
        const bool NextJoins = !Next.NewRun && N > 1;
        TGPPointF Before = PrevJoins ? Prev.Start.Eval(Def) : P0;
        TGPPointF After = NextJoins ? Next.End.Eval(Def) : P1;
        // Where the outline turns back sharply at an anchor (by more than
        // about 100 degrees), the anchor is a corner: the tangent there runs
        // along the part's own chord, so that the curve makes no loop.
        if (IsCorner(Before, P0, P1))
            Before = TGPPointF(2 * P0.X - P1.X, 2 * P0.Y - P1.Y);
        if (IsCorner(P0, P1, After))
            After = TGPPointF(2 * P1.X - P0.X, 2 * P1.Y - P0.Y);
        const double Lo[2] = {std::min({0.0, double(P0.X), double(P1.X)}), std::min({0.0, double(P0.Y), double(P1.Y)})};
        const double Hi[2] = {std::max({1.0, double(P0.X), double(P1.X)}), std::max({1.0, double(P0.Y), double(P1.Y)})};
        auto Clamped = [&](double X, double Y) {
            return ConstPoint(std::clamp(X, Lo[0], Hi[0]), std::clamp(Y, Lo[1], Hi[1]));
        };
        if (!P.Quadratic) {
            P.Control1 = Clamped(P0.X + (double(P1.X) - Before.X) / 6, P0.Y + (double(P1.Y) - Before.Y) / 6);
            P.Control2 = Clamped(P1.X - (double(After.X) - P0.X) / 6, P1.Y - (double(After.Y) - P0.Y) / 6);
        } else {
            const double Cx = double(P1.X) - P0.X, Cy = double(P1.Y) - P0.Y;
            const double Chord = std::hypot(Cx, Cy);
            double D0x = double(P1.X) - Before.X, D0y = double(P1.Y) - Before.Y;
            double D1x = double(After.X) - P0.X, D1y = double(After.Y) - P0.Y;
            const double L0 = std::hypot(D0x, D0y), L1 = std::hypot(D1x, D1y);
            double Qx = (double(P0.X) + P1.X) / 2, Qy = (double(P0.Y) + P1.Y) / 2;
            if (Chord > 0 && L0 > 0 && L1 > 0) {
                D0x /= L0, D0y /= L0, D1x /= L1, D1y /= L1;
                // P0 + a D0 = P1 - b D1.
                const double Det = D0x * D1y - D0y * D1x;
                const double A = Det != 0 ? (Cx * D1y - Cy * D1x) / Det : -1;
                const double B = Det != 0 ? (D0x * Cy - D0y * Cx) / Det : -1;
                if (std::fabs(Det) > 1e-6 && A > 0 && B > 0 && A <= Chord && B <= Chord) {
                    Qx = P0.X + A * D0x;
                    Qy = P0.Y + A * D0y;
                } else {
                    Qx = (P0.X + D0x * Chord / 2 + P1.X - D1x * Chord / 2) / 2;
                    Qy = (P0.Y + D0y * Chord / 2 + P1.Y - D1y * Chord / 2) / 2;
                }
            }
            SetQuadraticControls(P, Clamped(Qx, Qy));
        }
        P.AnchorOnly = false;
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
