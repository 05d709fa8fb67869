#include "shapes/catalogue/ShapeCatalogue.h"

#include "foundation/GeometryHelpers.h"
#include "shapes/catalogue/BasicShapes.h"
#include "shapes/catalogue/OutlineNotation.h"

#include "shapes/ShapeDispatch.h"
#include "shapes/TGPExtPolygon.h"
#include "shapes/TGPExtPolygons.h"

#include <cmath>
#include <deque>
#include <string>

namespace {

std::vector<std::string_view> Words(std::string_view S)
{
    std::vector<std::string_view> Out;
    size_t i = 0;
    while (i < S.size()) {
        while (i < S.size() && S[i] == ' ')
            ++i;
        const size_t B = i;
        while (i < S.size() && S[i] != ' ')
            ++i;
        if (i > B)
            Out.push_back(S.substr(B, i - B));
    }
    return Out;
}

[[noreturn]] void Fail(int Type, const char* What)
{
    throw EOutlineNotation(QStringLiteral("Formtyp %1: %2").arg(Type).arg(QLatin1String(What)));
}

float Number(int Type, std::string_view W)
{
    const std::string S(W);
    char* End = nullptr;
    const float V = std::strtof(S.c_str(), &End);
    if (End != S.c_str() + S.size())
        Fail(Type, "Zahl erwartet");
    return V;
}

float ConstOf(int Type, const TLinearValue& V)
{
    if (!V.IsConstant())
        Fail(Type, "fester Wert erwartet");
    return V.C;
}

TGPRectF CornersToRect(int Type, std::string_view Text)
{
    const std::vector<std::string_view> W = Words(Text);
    if (W.size() != 2)
        Fail(Type, "zwei Punkte erwartet");
    const TPointSpec A = ParsePoint(W[0]);
    const TPointSpec B = ParsePoint(W[1]);
    const float X0 = ConstOf(Type, A.X), Y0 = ConstOf(Type, A.Y);
    return TGPRectF(X0, Y0, ConstOf(Type, B.X) - X0, ConstOf(Type, B.Y) - Y0);
}

TGPRectF ParseRect(int Type, std::string_view Text)
{
    std::vector<float> V;
    size_t B = 0;
    Text = TrimBlanks(Text);
    for (size_t i = 0; i <= Text.size(); ++i)
        if (i == Text.size() || Text[i] == ',') {
            V.push_back(Number(Type, TrimBlanks(Text.substr(B, i - B))));
            B = i + 1;
        }
    if (V.size() != 4)
        Fail(Type, "Rechteck x,y,w,h erwartet");
    return TGPRectF(V[0], V[1], V[2], V[3]);
}

void ParseAllow(int Type, std::string_view Text, bool& Ccw, bool& Open, bool* ListsWithoutWarp, TGPRectF& Bounds)
{
    const std::vector<std::string_view> W = Words(Text);
    for (size_t i = 0; i < W.size(); ++i) {
        if (W[i] == "ccw")
            Ccw = true;
        else if (W[i] == "open")
            Open = true;
        else if (W[i] == "lists-without-warp" && ListsWithoutWarp)
            *ListsWithoutWarp = true;
        else if (W[i] == "bounds" && i + 2 < W.size()) {
            Bounds = CornersToRect(Type, std::string(W[i + 1]) + " " + std::string(W[i + 2]));
            i += 2;
        } else
            Fail(Type, "unbekannte Prüfausnahme");
    }
}

// ---------------------------------------------------------------- builders

void AppendParts(TGPExtPolygon& O, const TOutlineSpec& Spec)
{
    const std::array<float, 4> A = O.AdjustValues();
    for (const TPartSpec& P : Spec) {
        const TGPPointF S = P.Start.Eval(A);
        const TGPPointF E = P.End.Eval(A);
        switch (P.Kind) {
        case 0:
            O.AddPart(std::make_unique<TGPPolyLinePart>(S, E, &O));
            break;
        case 1:
            O.AddPart(std::make_unique<TGPPolyBezier3Part>(S, P.Control1.Eval(A), E, &O));
            break;
        default:
            O.AddPart(std::make_unique<TGPPolyBezier4Part>(S, P.Control1.Eval(A), P.Control2.Eval(A), E, &O));
            break;
        }
    }
}

void BuildCatalogueOutline(TGPExtPolygon& O, const void* Data)
{
    const auto& T = *static_cast<const TCatalogueType*>(Data);
    // Star types store their factor before the generator runs.
    if (T.Generator == TCatalogueType::gStar || T.Generator == TCatalogueType::gStar1
        || T.Generator == TCatalogueType::gStar2)
        O.StarFactor = T.StarFactor;
    switch (T.Generator) {
    case TCatalogueType::gNone:
        AppendParts(O, T.Spec);
        break;
    case TCatalogueType::gPolygon:
        O.AddRegularPolygon(T.N, T.Rotation);
        break;
    case TCatalogueType::gStar:
        O.AddStar(T.N, T.Rotation);
        break;
    case TCatalogueType::gStar1:
        O.AddStarVariant1(T.N, T.Rotation);
        break;
    case TCatalogueType::gStar2:
        O.AddStarVariant2(T.N, T.Rotation);
        break;
    case TCatalogueType::gRounded:
        O.BuildRoundedCorners(false);
        break;
    case TCatalogueType::gRoundedTLBR:
        O.BuildRoundedCornersTLBR(false);
        break;
    case TCatalogueType::gRoundedTRBL:
        O.BuildRoundedCornersTRBL(false);
        break;
    case TCatalogueType::gConcave:
        O.BuildConcaveCorners(false);
        break;
    }
    O.WarpKind = T.Warp;
    O.SetTopEdgeParts(T.Top);
    O.SetRightEdgeParts(T.Right);
    O.SetBottomEdgeParts(T.Bottom);
    O.SetLeftEdgeParts(T.Left);
    const std::array<float, 4> A = O.AdjustValues();
    switch (T.TextForm) {
    case TCatalogueType::tfUnit:
    case TCatalogueType::tfGenerator:
        break;
    case TCatalogueType::tfEdges:
        O.CalcTextRect();
        break;
    case TCatalogueType::tfPoints:
        O.SetTextRectFromPoints(T.P1.Eval(A), T.P2.Eval(A));
        break;
    case TCatalogueType::tfRect:
        O.TextRect = TGPRectF(T.P1.X.C, T.P1.Y.C, T.W, T.H);
        break;
    case TCatalogueType::tfParts:
        O.SetTextRectFromParts(int(T.P1.X.C), int(T.P2.X.C));
        break;
    case TCatalogueType::tfStarts: {
        const TGPPolyBasisPart* I = O.PartAt(int(T.P1.X.C));
        const TGPPolyBasisPart* J = O.PartAt(int(T.P2.X.C));
        if (I && J)
            O.SetTextRectFromPoints(I->StartPoint, J->StartPoint);
        break;
    }
    case TCatalogueType::tfTurn: {
        const TGPPointF C = T.P1.Eval(A), P = T.P2.Eval(A);
        O.SetTextRectFromPoints(RotatePointF(C, P, T.Angle1 * RadPerDegree), RotatePointF(C, P, T.Angle2 * RadPerDegree));
        break;
    }
    }
}

void BuildCompound(TGPExtPolygons& S, const void* Data)
{
    const auto& T = *static_cast<const TCompoundType*>(Data);
    bool First = true;
    for (const TOutlineSpec& Spec : T.Outlines) {
        auto O = std::make_unique<TGPExtPolygon>(&S);
        S.SetActiveOutline(O.get());
        AppendParts(*O, Spec);
        O->UpdatePath();
        if (First && T.HasTextRect)
            O->TextRect = T.TextRect;
        First = false;
        S.AddOutline(std::move(O));
    }
}

// Parsed types live here for the program run; deques keep their addresses.
std::deque<TCatalogueType>& ParsedTypes()
{
    static std::deque<TCatalogueType> D;
    return D;
}

std::deque<TCompoundType>& ParsedCompounds()
{
    static std::deque<TCompoundType> D;
    return D;
}

// Every table of the catalogue; each new table of types is added here.
std::vector<std::span<const TCatalogueEntry>> OutlineTables()
{
    return {BasicShapeEntries()};
}

std::vector<std::span<const TCompoundEntry>> CompoundTables()
{
    return {};
}

} // namespace

TCatalogueType ParseCatalogueEntry(const TCatalogueEntry& E)
{
    TCatalogueType T;
    T.Type = E.Type;
    const std::string_view Outline = TrimBlanks(E.Outline);
    const std::vector<std::string_view> W = Words(Outline);
    const std::string_view Head = W.empty() ? std::string_view() : W[0];
    auto StarArgs = [&](TCatalogueType::TGenerator G) {
        if (W.size() != 4)
            Fail(E.Type, "Stern: N, Drehung, Faktor erwartet");
        T.Generator = G;
        T.N = int(Number(E.Type, W[1]));
        T.Rotation = Number(E.Type, W[2]);
        T.StarFactor = Number(E.Type, W[3]);
    };
    if (Head == "polygon") {
        if (W.size() != 3)
            Fail(E.Type, "Vieleck: N, Drehung erwartet");
        T.Generator = TCatalogueType::gPolygon;
        T.N = int(Number(E.Type, W[1]));
        T.Rotation = Number(E.Type, W[2]);
    } else if (Head == "star")
        StarArgs(TCatalogueType::gStar);
    else if (Head == "star1")
        StarArgs(TCatalogueType::gStar1);
    else if (Head == "star2")
        StarArgs(TCatalogueType::gStar2);
    else if (Head == "corners") {
        if (W.size() != 2)
            Fail(E.Type, "Eckenart erwartet");
        if (W[1] == "rounded")
            T.Generator = TCatalogueType::gRounded;
        else if (W[1] == "tlbr")
            T.Generator = TCatalogueType::gRoundedTLBR;
        else if (W[1] == "trbl")
            T.Generator = TCatalogueType::gRoundedTRBL;
        else if (W[1] == "concave")
            T.Generator = TCatalogueType::gConcave;
        else
            Fail(E.Type, "unbekannte Eckenart");
    } else
        T.Spec = ParseOutline(Outline);

    T.Top = ParseIndexList(E.Top);
    T.Right = ParseIndexList(E.Right);
    T.Bottom = ParseIndexList(E.Bottom);
    T.Left = ParseIndexList(E.Left);
    if (E.Warp < 0 || E.Warp > 3)
        Fail(E.Type, "Verzerrungsart 0 bis 3 erwartet");
    T.Warp = quint8(E.Warp);

    const std::string_view Form = TrimBlanks(E.TextRect);
    const size_t Blank = Form.find(' ');
    const std::string_view FormHead = Form.substr(0, Blank);
    const std::string_view FormArgs = Blank == std::string_view::npos ? std::string_view() : TrimBlanks(Form.substr(Blank));
    auto TwoIndexes = [&](TCatalogueType::TTextForm F) {
        const std::vector<int> I = ParseIndexList(FormArgs);
        if (I.size() != 2)
            Fail(E.Type, "zwei Teilnummern erwartet");
        T.TextForm = F;
        T.P1.X.C = float(I[0]);
        T.P2.X.C = float(I[1]);
    };
    if (FormHead == "unit")
        T.TextForm = TCatalogueType::tfUnit;
    else if (FormHead == "edges")
        T.TextForm = TCatalogueType::tfEdges;
    else if (FormHead == "generator")
        T.TextForm = TCatalogueType::tfGenerator;
    else if (FormHead == "points") {
        const std::vector<std::string_view> P = Words(FormArgs);
        if (P.size() != 2)
            Fail(E.Type, "zwei Punkte erwartet");
        T.TextForm = TCatalogueType::tfPoints;
        T.P1 = ParsePoint(P[0]);
        T.P2 = ParsePoint(P[1]);
    } else if (FormHead == "rect") {
        const TGPRectF R = ParseRect(E.Type, FormArgs);
        T.TextForm = TCatalogueType::tfRect;
        T.P1.X.C = R.X;
        T.P1.Y.C = R.Y;
        T.W = R.Width;
        T.H = R.Height;
    } else if (FormHead == "parts")
        TwoIndexes(TCatalogueType::tfParts);
    else if (FormHead == "starts")
        TwoIndexes(TCatalogueType::tfStarts);
    else if (FormHead == "turn") {
        const std::vector<std::string_view> P = Words(FormArgs);
        if (P.size() != 4)
            Fail(E.Type, "Mitte, Punkt und zwei Winkel erwartet");
        T.TextForm = TCatalogueType::tfTurn;
        T.P1 = ParsePoint(P[0]);
        T.P2 = ParsePoint(P[1]);
        T.Angle1 = Number(E.Type, P[2]);
        T.Angle2 = Number(E.Type, P[3]);
    } else
        Fail(E.Type, "unbekannte Textrechteck-Form");

    if (E.Expect && *E.Expect) {
        T.HasExpect = true;
        T.Expect = CornersToRect(E.Type, E.Expect);
    }
    ParseAllow(E.Type, E.Allow ? E.Allow : "", T.AllowCcw, T.AllowOpen, &T.AllowListsWithoutWarp, T.AllowedBounds);
    return T;
}

TCompoundType ParseCompoundEntry(const TCompoundEntry& E)
{
    TCompoundType T;
    T.Type = E.Type;
    std::string_view Rest = E.Outlines;
    while (!Rest.empty()) {
        const size_t Bar = Rest.find('|');
        T.Outlines.push_back(ParseOutline(Rest.substr(0, Bar)));
        Rest = Bar == std::string_view::npos ? std::string_view() : Rest.substr(Bar + 1);
    }
    if (E.TextRect && *E.TextRect) {
        T.HasTextRect = true;
        T.TextRect = ParseRect(E.Type, E.TextRect);
    }
    ParseAllow(E.Type, E.Allow ? E.Allow : "", T.AllowCcw, T.AllowOpen, nullptr, T.AllowedBounds);
    return T;
}

void RegisterShapeCatalogue()
{
    static bool Done = false;
    if (Done)
        return;
    Done = true;
    for (std::span<const TCatalogueEntry> Table : OutlineTables())
        for (const TCatalogueEntry& E : Table) {
            ParsedTypes().push_back(ParseCatalogueEntry(E));
            RegisterOutlineBuilder(E.Type, {&BuildCatalogueOutline, &ParsedTypes().back()});
        }
    for (std::span<const TCompoundEntry> Table : CompoundTables())
        for (const TCompoundEntry& E : Table) {
            ParsedCompounds().push_back(ParseCompoundEntry(E));
            RegisterCompoundBuilder(E.Type, {&BuildCompound, &ParsedCompounds().back()});
        }
}

const TCatalogueType* FindCatalogueType(int Type)
{
    const TOutlineBuilder* B = FindOutlineBuilder(Type);
    return B && B->Build == &BuildCatalogueOutline ? static_cast<const TCatalogueType*>(B->Data) : nullptr;
}

const TCompoundType* FindCompoundType(int Type)
{
    const TCompoundBuilder* B = FindCompoundBuilder(Type);
    return B && B->Build == &BuildCompound ? static_cast<const TCompoundType*>(B->Data) : nullptr;
}
