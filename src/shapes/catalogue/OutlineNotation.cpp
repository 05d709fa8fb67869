#include "shapes/catalogue/OutlineNotation.h"

#include "foundation/GeometryHelpers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Quarter-circle factor of the cubic arcs.
constexpr float KQuarter = 0.552284f;

[[noreturn]] void Fail(std::string_view Text, size_t Pos, const char* What)
{
    throw EOutlineNotation(QStringLiteral("Fehler in der Konturbeschreibung an Stelle %1 (%2): %3")
                               .arg(Pos)
                               .arg(QLatin1String(What))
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
            const std::string Digits(FText.substr(Begin, FPos - Begin));
            char* End = nullptr;
            const float V = std::strtof(Digits.c_str(), &End);
            if (End != Digits.c_str() + Digits.size())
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

// Splits at the separator, outside parentheses.
std::vector<std::string_view> Split(std::string_view Text, char Sep)
{
    std::vector<std::string_view> Out;
    int Depth = 0;
    size_t Begin = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '(')
            ++Depth;
        else if (Text[i] == ')')
            --Depth;
        else if (Text[i] == Sep && Depth == 0) {
            Out.push_back(Text.substr(Begin, i - Begin));
            Begin = i + 1;
        }
    }
    Out.push_back(Text.substr(Begin));
    return Out;
}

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

// Splits the operands of a part at blanks outside parentheses.
std::vector<std::string_view> Operands(std::string_view Text)
{
    std::vector<std::string_view> Out;
    for (std::string_view S : Split(TrimBlanks(Text), ' '))
        if (!TrimBlanks(S).empty())
            Out.push_back(TrimBlanks(S));
    return Out;
}

TPointSpec Mirrored(const TPointSpec& P)
{
    return {Add(Const(1), P.X, -1), P.Y};
}

TPointSpec MirroredY(const TPointSpec& P)
{
    return {P.X, Add(Const(1), P.Y, -1)};
}

// Clockwise quarter turn about (0.5, 0.5) with y downwards: (x, y) -> (1 - y, x).
TPointSpec Turned(const TPointSpec& P)
{
    return {Add(Const(1), P.Y, -1), P.X};
}

TPartSpec MapPart(const TPartSpec& P, TPointSpec (*F)(const TPointSpec&))
{
    TPartSpec R = P;
    R.Start = F(P.Start);
    R.Control1 = F(P.Control1);
    R.Control2 = F(P.Control2);
    R.End = F(P.End);
    return R;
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

// Controls of anchor-only cubic parts: the Catmull-Rom tangents through the
// neighbouring anchors of the same run (at a run's ends the part's own chord).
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
        const TGPPointF Before = PrevJoins ? Prev.Start.Eval(Def) : P0;
        const TGPPointF After = NextJoins ? Next.End.Eval(Def) : P1;
        TPointSpec C1, C2;
        C1.X.C = P0.X + (P1.X - Before.X) / 6;
        C1.Y.C = P0.Y + (P1.Y - Before.Y) / 6;
        C2.X.C = P1.X - (After.X - P0.X) / 6;
        C2.Y.C = P1.Y - (After.Y - P0.Y) / 6;
        P.Control1 = C1;
        P.Control2 = C2;
        P.AnchorOnly = false;
    }
}

float Round3(double V)
{
    return float(std::round(V * 1000.0) / 1000.0);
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
    auto Spec = [](double X, double Y) {
        TPointSpec P;
        P.X.C = Round3(X);
        P.Y.C = Round3(Y);
        return P;
    };
    // The quadratic control of an arc lies where the end tangents meet: at the
    // middle angle, 1 / cos(half the arc) out.
    const double Out_ = 1.0 / std::cos(Step / 2 * RadPerDegree);
    for (int k = 0; k < N; ++k) {
        const double A0 = StartDeg + k * Step, A1 = A0 + Step;
        const TGPPointF P0 = At(A0, 1), P1 = At(A1, 1), Q = At(A0 + Step / 2, Out_);
        TPartSpec P;
        P.Kind = 2;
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
    const std::vector<std::string_view> XY = Split(Unwrap(Text), ',');
    if (XY.size() != 2)
        Fail(Text, 0, "Punkt x,y erwartet");
    return {ParseValue(TrimBlanks(XY[0])), ParseValue(TrimBlanks(XY[1]))};
}

std::vector<int> ParseIndexList(std::string_view Text)
{
    std::vector<int> Out;
    Text = TrimBlanks(Text);
    if (Text.empty() || Text == "-")
        return Out;
    size_t i = 0;
    while (i < Text.size()) {
        while (i < Text.size() && (Text[i] == ' ' || Text[i] == ','))
            ++i;
        if (i >= Text.size())
            break;
        int V = 0;
        const auto [Ptr, Ec] = std::from_chars(Text.data() + i, Text.data() + Text.size(), V);
        if (Ec != std::errc())
            Fail(Text, i, "Teilnummer erwartet");
        i = size_t(Ptr - Text.data());
        Out.push_back(V);
    }
    return Out;
}

TOutlineSpec ParseOutline(std::string_view Text)
{
    TOutlineSpec Out;
    bool HaveCurrent = false;
    bool PendingRun = false;
    TPointSpec Current;
    for (std::string_view Item : Split(Text, ';')) {
        Item = TrimBlanks(Item);
        if (Item.empty())
            continue;
        const size_t Blank = Item.find(' ');
        const std::string_view Op = Item.substr(0, Blank);
        const std::vector<std::string_view> Args =
            Blank == std::string_view::npos ? std::vector<std::string_view>{} : Operands(Item.substr(Blank + 1));
        auto Need = [&](size_t N) {
            if (Args.size() != N)
                Fail(Text, size_t(Item.data() - Text.data()), "falsche Zahl von Punkten");
        };
        if (Op == "start" || Op == "M") {
            Need(1);
            Current = ParsePoint(Args[0]);
            PendingRun = HaveCurrent;
            HaveCurrent = true;
            continue;
        }
        if (Op == "mirror") {
            Need(0);
            TOutlineSpec Half = Out;
            Out = CompleteMirrorX(Half);
            if (!Out.empty())
                Current = Out.back().End;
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
            P.End = ParsePoint(Args[0]);
        } else if (Op == "C") {
            Need(3);
            P.Kind = 2;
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
        } else if (Op == "ellipse") {
            Need(4);
            const TPointSpec Centre = ParsePoint(Args[0]);
            const TPointSpec Radii = ParsePoint(Args[1]);
            const int N = int(ParseValue(Args[2]).C);
            if (N < 1 || N > 64 || (Args[3] != "cw" && Args[3] != "ccw") || !Centre.X.IsConstant()
                || !Centre.Y.IsConstant() || !Radii.X.IsConstant() || !Radii.Y.IsConstant() || !Current.X.IsConstant()
                || !Current.Y.IsConstant() || Radii.X.C == 0 || Radii.Y.C == 0)
                Fail(Text, size_t(Item.data() - Text.data()), "Ellipse: Mitte, Radien, Bogenzahl, cw/ccw");
            const double Start = std::atan2((Current.Y.C - Centre.Y.C) / Radii.Y.C, (Current.X.C - Centre.X.C) / Radii.X.C)
                                 / RadPerDegree;
            TOutlineSpec Arcs = EllipseArcs({Centre.X.C, Centre.Y.C}, Radii.X.C, Radii.Y.C, N, Start, Args[3] == "cw");
            Arcs.front().Start = Current;
            Arcs.back().End = Current;
            Arcs.front().NewRun = PendingRun;
            PendingRun = false;
            Out.insert(Out.end(), Arcs.begin(), Arcs.end());
            continue;
        } else
            Fail(Text, size_t(Item.data() - Text.data()), "unbekannte Teilart");
        Current = P.End;
        Out.push_back(P);
    }
    ResolveAnchors(Out);
    return Out;
}

TOutlineSpec MirrorX(const TOutlineSpec& Spec)
{
    TOutlineSpec M;
    for (const TPartSpec& P : Spec)
        M.push_back(MapPart(P, &Mirrored));
    return ReverseParts(M);
}

TOutlineSpec MirrorY(const TOutlineSpec& Spec)
{
    TOutlineSpec M;
    for (const TPartSpec& P : Spec)
        M.push_back(MapPart(P, &MirroredY));
    return ReverseParts(M);
}

TOutlineSpec TurnQuarters(const TOutlineSpec& Spec, int Quarters)
{
    TOutlineSpec Out = Spec;
    for (int q = ((Quarters % 4) + 4) % 4; q > 0; --q)
        for (TPartSpec& P : Out)
            P = MapPart(P, &Turned);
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
