/*
 * Builds shapes through the shape dispatch and compares the result with the parsed catalogue rows,
 * reporting what differs as German text lines; an empty list means nothing was found.
 * CheckShapeType picks the single-outline or the compound path by which lookup knows the type,
 * then draws a small preview. The join checks measure the turn where one part runs into the next
 * and hold it against the row or a given list of corners, and the crossing check compares
 * flattened outlines in pairs. The helpers keep no state of their own: they append to the caller's
 * fault list and mostly carry on, so one run can report several faults. The lookups read the
 * parsed types, so the catalogue must be registered first.
 */
#include "shapes/catalogue/ShapeCatalogueCheck.h"

#include "foundation/drawing/GeometryHelpers.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

// An absolute slack in unit-box coordinates. Floats near 1 lie about 1e-7 apart, so this leaves
// room for the rounding of several operations.
constexpr float Tolerance = 1e-5f;
// Stated text rectangles are given with six decimals.
constexpr float StatedTolerance = 2e-6f + 1e-6f;

// Tested separately because comparisons with NaN are false: a NaN coordinate would slip through
// range tests written as "too small or too large".
bool Finite(const TGPPointF& P)
{
    return std::isfinite(P.X) && std::isfinite(P.Y);
}

// Compares each axis on its own, so the tolerance is a square and not a circle; a difference of
// exactly Tol still counts as near.
bool Near(const TGPPointF& A, const TGPPointF& B, float Tol = Tolerance)
{
    return std::fabs(A.X - B.X) <= Tol && std::fabs(A.Y - B.Y) <= Tol;
}

QString Pt(const TGPPointF& P)
{
    return QStringLiteral("(%1, %2)").arg(double(P.X)).arg(double(P.Y));
}

// The signed area of the flattened outline; positive runs clockwise on a
// y-down screen.
double SignedArea(const TGPExtPolygon& O)
{
    // Flatten rewrites the path in place, hence the local variable. The callers use only the sign
    // of the area and print its value, so coarse chords are enough.
    TGPGraphicsPath P = O.Path();
    P.Flatten(nullptr, 0.01f);
    QPolygonF Poly;
    for (const TGPPointF& Q : P.GetPathPoints())
        Poly << QPointF(Q.X, Q.Y);
    return SignedPolygonArea(Poly);
}

// What the check verifies of the parts of one outline.
struct TPartRules
{
    // Callers fill this struct with a braced list in field order, so reordering the fields would
    // silently swap the two neighbouring flags.
    bool AllowOpen = false;
    bool AllowCcw = false;
    bool MustFill = false;
    TGPRectF Allowed{0, 0, 1, 1};
};

// The cubic parts that the row draws in quadratic form are quadratic curves.
void CheckQuadratic(const TGPExtPolygon& O, const TOutlineSpec& Spec, const QString& Name, QStringList& Faults)
{
    // Stops at the shorter of the two lists, so an outline with an empty spec is not tested here.
    for (size_t i = 0; i < Spec.size() && int(i) < O.Parts.Count(); ++i) {
        if (!Spec[i].Quadratic)
            continue;
        // The cast yields null for a part of another kind, so a line or one-control part where the
        // row asks for the quadratic form is reported as well.
        const auto* B = dynamic_cast<const TGPPolyBezier4Part*>(O.Parts.Items(int(i)));
        if (!B || !IsQuadraticForm(B->StartPoint, B->ControlPoint1, B->ControlPoint2, B->EndPoint))
            Faults << Name + QStringLiteral(": Teil %1 ist keine quadratische Kurve").arg(i);
    }
}

// RunStarts holds one flag per part, true where a part begins a new run and may therefore start
// away from the previous end. A list that is too short counts as false for the rest, so an empty
// one demands an outline without gaps.
void CheckParts(const TGPExtPolygon& O, const QString& Name, const std::vector<bool>& RunStarts,
                const TPartRules& Rules, QStringList& Faults)
{
    const bool AllowOpen = Rules.AllowOpen, AllowCcw = Rules.AllowCcw;
    const TGPRectF& Allowed = Rules.Allowed;
    const int N = O.Parts.Count();
    // The closure test below reads parts 0 and N - 1, so an outline without parts has to leave
    // here.
    if (N == 0) {
        Faults << Name + QStringLiteral(": keine Teile");
        return;
    }
    for (int i = 0; i < N; ++i) {
        const TGPPolyBasisPart* P = O.Parts.Items(i);
        if (!Finite(P->StartPoint) || !Finite(P->EndPoint))
            Faults << Name + QStringLiteral(": Teil %1 nicht endlich").arg(i);
        // With run starts {true, false, false, true}, parts 1 and 2 must begin where the part
        // before them ends, while part 3 may begin anywhere.
        if (i > 0 && !(size_t(i) < RunStarts.size() && RunStarts[size_t(i)])
            && !Near(O.Parts.Items(i - 1)->EndPoint, P->StartPoint))
            Faults << Name + QStringLiteral(": Lücke vor Teil %1: %2 -> %3")
                                 .arg(i)
                                 .arg(Pt(O.Parts.Items(i - 1)->EndPoint), Pt(P->StartPoint));
    }
    if (!AllowOpen && !Near(O.Parts.Items(N - 1)->EndPoint, O.Parts.Items(0)->StartPoint))
        Faults << Name + QStringLiteral(": nicht geschlossen");
    // The loop above looks only at the start and end of each part; the path also carries the
    // control points of curves.
    for (const TGPPointF& P : O.Path().GetPathPoints())
        if (!Finite(P))
            Faults << Name + QStringLiteral(": Pfadpunkt nicht endlich");
    const TGPRectF B = O.Bounds();
    // Only reaching beyond the allowed box is a fault; a smaller outline passes. With the default
    // box a right edge of 1.000005 is accepted and one of 1.0001 is reported.
    if (B.X < Allowed.X - Tolerance || B.Y < Allowed.Y - Tolerance || B.GetRight() > Allowed.GetRight() + Tolerance
        || B.GetBottom() > Allowed.GetBottom() + Tolerance)
        Faults << Name + QStringLiteral(": Grenzen %1 %2 %3 %4 außerhalb")
                             .arg(double(B.X))
                             .arg(double(B.Y))
                             .arg(double(B.GetRight()))
                             .arg(double(B.GetBottom()));
    // Two-sided, unlike the test above: an outline that ends at 0.98 lies within the box but does
    // not fill it.
    if (Rules.MustFill
        && (std::fabs(B.X) > Tolerance || std::fabs(B.Y) > Tolerance || std::fabs(B.GetRight() - 1) > Tolerance
            || std::fabs(B.GetBottom() - 1) > Tolerance))
        Faults << Name + QStringLiteral(": Grenzen %1 %2 %3 %4 statt des Einheitsquadrats")
                             .arg(double(B.X))
                             .arg(double(B.Y))
                             .arg(double(B.GetRight()))
                             .arg(double(B.GetBottom()));
    const double Area = SignedArea(O);
    // Zero area fails in both cases, so an outline that collapses to a line is reported whichever
    // direction the row allows.
    if (AllowCcw ? Area >= 0 : Area <= 0)
        Faults << Name + QStringLiteral(": falscher Umlaufsinn (Fläche %1)").arg(Area);
}

// The part kinds the row states.
void CheckKinds(const TGPExtPolygon& O, const TKindsStated& K, QStringList& Faults)
{
    std::vector<quint8> Kinds;
    std::array<int, 3> Counts{0, 0, 0};
    for (const TGPPolyBasisPart* P : O.Parts) {
        Kinds.push_back(P->Kind());
        // The kind is also the index into Counts: 0 line, 1 one-control, 2 cubic. The guard keeps
        // any other kind from writing past the array; it still shows up in the ordered list.
        if (P->Kind() < 3)
            ++Counts[P->Kind()];
    }
    // Turns kinds into letters for the message, so {0, 2, 2, 1} reads "LCCQ"; a kind of 3 or more
    // becomes "?".
    auto Text = [](const std::vector<quint8>& V) {
        QString S;
        for (quint8 k : V)
            S += QLatin1Char("LQC?"[std::min<int>(k, 3)]);
        return S;
    };
    // A row that states no parts leaves both flags false, and then neither comparison reports
    // anything.
    if (K.Ordered && Kinds != K.Kinds)
        Faults << QStringLiteral("Teilarten %1 statt %2").arg(Text(Kinds), Text(K.Kinds));
    if (K.Counted && Counts != K.Counts)
        Faults << QStringLiteral("Teilzahlen L %1, Q %2, C %3 statt L %4, Q %5, C %6")
                      .arg(Counts[0])
                      .arg(Counts[1])
                      .arg(Counts[2])
                      .arg(K.Counts[0])
                      .arg(K.Counts[1])
                      .arg(K.Counts[2]);
}

// The list names existing parts in the order the outline passes them.
void CheckEdgeList(const TGPExtPolygon& O, const std::vector<qint32>& L, const char* Side, QStringList& Faults)
{
    const int N = O.Parts.Count();
    int Wraps = 0;
    std::set<qint32> Seen;
    for (size_t i = 0; i < L.size(); ++i) {
        // Leaves at the first bad number, since the order of a list with invalid or repeated parts
        // says nothing.
        if (L[i] < 0 || L[i] >= N) {
            Faults << QStringLiteral("%1: Teil %2 fehlt").arg(QLatin1String(Side)).arg(L[i]);
            return;
        }
        if (!Seen.insert(L[i]).second) {
            Faults << QStringLiteral("%1: Teil %2 doppelt").arg(QLatin1String(Side)).arg(L[i]);
            return;
        }
        // A closed outline may pass from its last part to part 0 within an edge, so one step down
        // is allowed. The list "7, 0, 1" has one such step and passes; "3, 1, 0" has two and is
        // reported.
        if (i > 0 && L[i] <= L[i - 1])
            ++Wraps;
    }
    if (Wraps > 1)
        Faults << QStringLiteral("%1: Teile nicht in Umlaufreihenfolge").arg(QLatin1String(Side));
}

// Direction of a guide in the unit box: first and last point.
void CheckGuide(const std::vector<TGPPointF>& G, bool Horizontal, const char* Side, QStringList& Faults)
{
    if (G.size() < 2) {
        Faults << QStringLiteral("%1: Kante ohne Punkte").arg(QLatin1String(Side));
        return;
    }
    // Top and bottom guides must both run to the right, left and right guides both downwards. In a
    // clockwise outline the bottom edge runs leftwards, so its guide has to come out turned round
    // against the part order. Equal coordinates at both ends also fail.
    const bool Forward = Horizontal ? G.back().X > G.front().X : G.back().Y > G.front().Y;
    if (!Forward)
        Faults << QStringLiteral("%1: Kante läuft falsch herum").arg(QLatin1String(Side));
}

void CheckSingle(const TCatalogueType& T, QStringList& Faults)
{
    auto Shape = TGPExtPolygons::CreateWithType(T.Type);
    // The rest of the check reads outline 0 only, so any other count ends it here.
    if (Shape->Outlines.Count() != 1) {
        Faults << QStringLiteral("nicht genau eine Kontur");
        return;
    }
    // O refers to an outline held by Shape, so Shape has to stay alive until the end of the
    // function.
    const TGPExtPolygon& O = *Shape->Outlines.Items(0);
    std::vector<bool> RunStarts;
    for (const TPartSpec& P : T.Spec)
        RunStarts.push_back(P.NewRun);
    CheckParts(O, QStringLiteral("Kontur"), RunStarts, {T.AllowOpen, T.AllowCcw, T.MustFill, T.AllowedBounds}, Faults);
    CheckQuadratic(O, T.Spec, QStringLiteral("Kontur"), Faults);
    CheckKinds(O, T.StatedKinds, Faults);
    // Compared exactly: the factor is expected to be carried over unchanged, so even a rounding
    // difference is reported.
    if (O.StarFactor != T.StarFactor)
        Faults << QStringLiteral("Sternfaktor %1 statt %2").arg(double(O.StarFactor)).arg(double(T.StarFactor));

    CheckEdgeList(O, O.TopEdgeParts, "oben", Faults);
    CheckEdgeList(O, O.RightEdgeParts, "rechts", Faults);
    CheckEdgeList(O, O.BottomEdgeParts, "unten", Faults);
    CheckEdgeList(O, O.LeftEdgeParts, "links", Faults);
    const bool HasT = !O.TopEdgeParts.empty(), HasR = !O.RightEdgeParts.empty();
    const bool HasB = !O.BottomEdgeParts.empty(), HasL = !O.LeftEdgeParts.empty();
    // Stays false for a warp kind outside the four cases, so an unknown kind is reported as
    // inconsistent.
    bool Consistent = false;
    switch (O.WarpKind) {
    case wkNone:
        Consistent = T.AllowListsWithoutWarp || (!HasT && !HasR && !HasB && !HasL);
        break;
    case wkTopBottom:
        // A kind that warps between two opposite edges needs both of them and forbids the other
        // two, so a leftover list is reported too.
        Consistent = HasT && HasB && !HasL && !HasR;
        break;
    case wkLeftRight:
        Consistent = HasL && HasR && !HasT && !HasB;
        break;
    case wkBoth:
        Consistent = HasT && HasR && HasB && HasL;
        break;
    default:
        break;
    }
    if (!Consistent)
        Faults << QStringLiteral("Kantenlisten passen nicht zur Verzerrungsart %1").arg(O.WarpKind);
    const TGPRectF Unit(0, 0, 1, 1);
    // Guides are requested only for edges the warp kind uses; wkBoth enters this block and the
    // next, so all four are tested.
    if (O.WarpKind == wkTopBottom || O.WarpKind == wkBoth) {
        CheckGuide(O.GetTopGuide(Unit), true, "oben", Faults);
        CheckGuide(O.GetBottomGuide(Unit), true, "unten", Faults);
    }
    if (O.WarpKind == wkLeftRight || O.WarpKind == wkBoth) {
        CheckGuide(O.GetLeftGuide(Unit), false, "links", Faults);
        CheckGuide(O.GetRightGuide(Unit), false, "rechts", Faults);
    }

    const TGPRectF& R = O.TextRect;
    // The finiteness tests are needed beside the ranges because NaN would pass all of those. Zero
    // width or height is invalid, as no text could be placed in it.
    if (!std::isfinite(R.X) || !std::isfinite(R.Y) || !std::isfinite(R.Width) || !std::isfinite(R.Height)
        || R.Width <= 0 || R.Height <= 0 || R.X < -Tolerance || R.Y < -Tolerance || R.GetRight() > 1 + Tolerance
        || R.GetBottom() > 1 + Tolerance)
        Faults << QStringLiteral("Textrechteck %1 %2 %3 %4 ungültig")
                      .arg(double(R.X))
                      .arg(double(R.Y))
                      .arg(double(R.Width))
                      .arg(double(R.Height));
    // Compares opposite corners rather than width and height, because the row states the rectangle
    // as two corners.
    if (T.HasExpect
        && (!Near({R.X, R.Y}, {T.Expect.X, T.Expect.Y}, StatedTolerance)
            || !Near({R.GetRight(), R.GetBottom()}, {T.Expect.GetRight(), T.Expect.GetBottom()}, StatedTolerance)))
        Faults << QStringLiteral("Textrechteck %1 %2 %3 %4 statt %5 %6 %7 %8")
                      .arg(double(R.X))
                      .arg(double(R.Y))
                      .arg(double(R.GetRight()))
                      .arg(double(R.GetBottom()))
                      .arg(double(T.Expect.X))
                      .arg(double(T.Expect.Y))
                      .arg(double(T.Expect.GetRight()))
                      .arg(double(T.Expect.GetBottom()));
    // Exact comparison: a single-outline shape must carry the very rectangle of its outline, not a
    // recomputed one.
    if (Shape->TextRect != O.TextRect)
        Faults << QStringLiteral("Textrechteck der Form weicht von dem der Kontur ab");
}

void CheckCompound(const TCompoundType& T, QStringList& Faults)
{
    auto Shape = TGPExtPolygons::CreateWithType(T.Type);
    // The counts must agree before going on, because the loop below uses one index for both the
    // built outlines and the parsed ones.
    if (Shape->Outlines.Count() != int(T.Outlines.size())) {
        Faults << QStringLiteral("falsche Zahl der Konturen");
        return;
    }
    for (int i = 0; i < Shape->Outlines.Count(); ++i) {
        const TGPExtPolygon& O = *Shape->Outlines.Items(i);
        std::vector<bool> RunStarts;
        for (const TPartSpec& P : T.Outlines[size_t(i)])
            RunStarts.push_back(P.NewRun);
        // Holes run anticlockwise: only closure, bounds and finiteness are
        // checked per outline; the even-odd preview below shows the whole.
        QStringList OutlineFaults;
        // Ccw is passed as not allowed, so a hole produces a direction fault that is dropped
        // below. MustFill is false because only the outlines together have to fill the square,
        // which is tested further down.
        CheckParts(O, QStringLiteral("Kontur %1").arg(i + 1), RunStarts,
                   {T.AllowOpen, false, false, T.AllowedBounds}, OutlineFaults);
        CheckQuadratic(O, T.Outlines[size_t(i)], QStringLiteral("Kontur %1").arg(i + 1), OutlineFaults);
        // The direction fault is recognised by a word of its message, so the text in CheckParts
        // and this filter must be changed together.
        for (const QString& F : OutlineFaults)
            if (!F.contains(QStringLiteral("Umlaufsinn")))
                Faults << F;
        if (O.WarpKind != wkNone || !O.TopEdgeParts.empty() || !O.RightEdgeParts.empty()
            || !O.BottomEdgeParts.empty() || !O.LeftEdgeParts.empty())
            Faults << QStringLiteral("Kontur %1 hat Textkanten").arg(i + 1);
    }
    // An outline that lies inside another is a hole and runs against it
    // (anticlockwise); every other outline runs clockwise, so that the
    // winding fill gives the same picture as the even-odd fill.
    for (int i = 0; i < Shape->Outlines.Count(); ++i) {
        const TGPExtPolygon& O = *Shape->Outlines.Items(i);
        if (O.Parts.Count() == 0)
            continue;
        // The start point stands for the whole outline, which holds as long as the outlines do not
        // cross each other.
        const TGPPointF P = O.Parts.Items(0)->StartPoint;
        bool Inside = false;
        // Skips the outline itself and stops at the first other outline that contains the point.
        for (int j = 0; j < Shape->Outlines.Count() && !Inside; ++j)
            Inside = j != i && Shape->Outlines.Items(j)->Path().IsVisible(P);
        const double Area = SignedArea(O);
        // A hole needs a negative area and a filled outline a positive one; zero is a fault for
        // both.
        if (Inside ? Area >= 0 : Area <= 0)
            Faults << QStringLiteral("Kontur %1: %2 läuft falsch herum (Fläche %3)")
                          .arg(i + 1)
                          .arg(Inside ? QStringLiteral("Loch") : QStringLiteral("Fläche"))
                          .arg(Area);
    }
    const TGPRectF Expected = T.HasTextRect ? T.TextRect : TGPRectF();
    if (Shape->TextRect != Expected)
        Faults << QStringLiteral("Textrechteck der Form falsch");
    // Measures the joint path of all outlines, since a single one may cover only part of the
    // square.
    if (T.MustFill) {
        TGPGraphicsPath All;
        Shape->BuildOutlinePath(All, TGPRectF(0, 0, 1, 1));
        const TGPRectF B = All.GetBounds();
        if (std::fabs(B.X) > Tolerance || std::fabs(B.Y) > Tolerance || std::fabs(B.GetRight() - 1) > Tolerance
            || std::fabs(B.GetBottom() - 1) > Tolerance)
            Faults << QStringLiteral("Grenzen der Form nicht das Einheitsquadrat");
    }
    if (Shape->CanWarpText())
        Faults << QStringLiteral("zusammengesetzte Form bietet Textverzerrung an");
}

} // namespace

QStringList CheckShapeType(int ShapeType)
{
    QStringList Faults;
    // A number without a row gives an empty list, the same answer as a type without faults, so the
    // caller has to know which types exist.
    if (const TCatalogueType* T = FindCatalogueType(ShapeType))
        CheckSingle(*T, Faults);
    else if (const TCompoundType* C = FindCompoundType(ShapeType))
        CheckCompound(*C, Faults);
    else
        return Faults;
    auto Shape = TGPExtPolygons::CreateWithType(ShapeType);
    const QImage Preview = Shape->CreatePreviewBitmap(32, 32, 0xFF20B2AAu);
    // Counts the pixels that differ from opaque white; none at all means that the shape left no
    // visible mark.
    int Filled = 0;
    for (int y = 0; y < Preview.height(); ++y)
        for (int x = 0; x < Preview.width(); ++x)
            if (Preview.pixel(x, y) != 0xFFFFFFFFu)
                ++Filled;
    if (Preview.size() != QSize(32, 32) || Filled == 0)
        Faults << QStringLiteral("Vorschau leer");
    // The type number is put in front at the end, so the helpers need not know it for their
    // messages.
    for (QString& F : Faults)
        F = QStringLiteral("Formtyp %1: ").arg(ShapeType) + F;
    return Faults;
}

namespace {

// The outline flattened in a square of CrossingScale units, as a closed
// chain of points.
constexpr float CrossingScale = 1000;

std::vector<TGPPointF> FlatChain(const TGPExtPolygon& O)
{
    // The flattening tolerance is absolute, so enlarging the outline first makes the chords finer:
    // 0.05 of 1000 units is 0.00005 of the unit box.
    TGPGraphicsPath Path;
    O.BuildPathInRect(Path, TGPRectF(0, 0, CrossingScale, CrossingScale));
    Path.Flatten(nullptr, 0.05f);
    std::vector<TGPPointF> Points = Path.GetPathPoints();
    // Repeating the first point adds the closing segment. If the chain was closed already, this
    // segment has no length, and Cross rejects it as parallel.
    if (!Points.empty())
        Points.push_back(Points.front());
    return Points;
}

// Whether segments AB and CD cross at a point inside both (touching at an
// end does not count).
bool Cross(const TGPPointF& A, const TGPPointF& B, const TGPPointF& C, const TGPPointF& D)
{
    const double Rx = double(B.X) - A.X, Ry = double(B.Y) - A.Y;
    const double Sx = double(D.X) - C.X, Sy = double(D.Y) - C.Y;
    // Zero when the segments are parallel or one has no length. Segments that overlap along one
    // line therefore do not count as crossing.
    const double Den = Rx * Sy - Ry * Sx;
    if (Den == 0)
        return false;
    const double Qx = double(C.X) - A.X, Qy = double(C.Y) - A.Y;
    // Solves A + T * R = C + U * S, where T and U are the fractions along each segment. For
    // (0,0)-(2,2) and (0,2)-(2,0), Den is -8 and both fractions are 0.5, so they cross in the
    // middle.
    const double T = (Qx * Sy - Qy * Sx) / Den, U = (Qx * Ry - Qy * Rx) / Den;
    const double E = 1e-6;
    return T > E && T < 1 - E && U > E && U < 1 - E;
}

// The direction in which a part leaves its start (AtStart) or arrives at
// its end: towards the first control, or from the last, that differs from
// that end point.
TGPPointF EndDirection(const TGPPolyBasisPart& P, bool AtStart)
{
    // Candidate points in order of distance along the part: controls first, nearest to the chosen
    // end, then the opposite anchor. A line has only the anchor.
    std::vector<TGPPointF> Others;
    if (const auto* B = dynamic_cast<const TGPPolyBezier4Part*>(&P))
        Others = AtStart ? std::vector<TGPPointF>{B->ControlPoint1, B->ControlPoint2}
                         : std::vector<TGPPointF>{B->ControlPoint2, B->ControlPoint1};
    else if (const auto* Q = dynamic_cast<const TGPPolyBezier3Part*>(&P))
        Others = {Q->ControlPoint};
    Others.push_back(AtStart ? P.EndPoint : P.StartPoint);
    const TGPPointF& End = AtStart ? P.StartPoint : P.EndPoint;
    // The difference below points away from End, which is the travel direction at the start but
    // its reverse at the end. With End (1,0) and last control (0.5,0), the factor -1 gives
    // (0.5,0), a move to the right.
    const float Sign = AtStart ? 1.0f : -1.0f;
    // A control lying on its anchor gives no direction, so the next point decides.
    for (const TGPPointF& O : Others)
        if (!Near(O, End, 1e-7f))
            return TGPPointF(Sign * (O.X - End.X), Sign * (O.Y - End.Y));
    return {};
}

// The signed turn in degrees from direction U to direction V (clockwise on
// screen positive).
double TurnDegrees(const TGPPointF& U, const TGPPointF& V)
{
    // The lengths of U and V cancel in atan2, so neither needs normalising. From (1,0) to (0,1)
    // the cross product is 1 and the dot product 0, which gives 90 degrees.
    const double Cross = double(U.X) * V.Y - double(U.Y) * V.X;
    const double Dot = double(U.X) * V.X + double(U.Y) * V.Y;
    return std::atan2(Cross, Dot) / RadPerDegree;
}

// One join of an outline: part From runs into part To at their anchor.
struct TJoin
{
    int From, To;
    TGPPointF At;
    double Turn; // degrees
};

// The joins of an outline: between neighbouring parts of a run, and at the
// start of a closed run.
std::vector<TJoin> JoinsOf(const TGPExtPolygon& O, const std::vector<bool>& RunStarts)
{
    std::vector<TJoin> Out;
    const int N = O.Parts.Count();
    auto Add = [&](int A, int B) {
        const TGPPolyBasisPart* P = O.Parts.Items(A);
        const TGPPolyBasisPart* Q = O.Parts.Items(B);
        // Ends that do not meet form no join. This also drops the closing join of an open run, so
        // the caller needs no separate test.
        if (!Near(P->EndPoint, Q->StartPoint))
            return;
        Out.push_back({A, B, Q->StartPoint, TurnDegrees(EndDirection(*P, false), EndDirection(*Q, true))});
    };
    // Part 0 begins a run whatever its flag says, and parts beyond the list continue the current
    // one.
    auto StartsRun = [&](int i) { return i == 0 || (size_t(i) < RunStarts.size() && RunStarts[size_t(i)]); };
    // Handles one run, parts b to e - 1, per pass. Runs of three and two parts give the joins 0-1,
    // 1-2, 2-0, 3-4 and 4-3, provided that both are closed.
    for (int b = 0; b < N;) {
        int e = b + 1;
        while (e < N && !StartsRun(e))
            ++e;
        for (int i = b + 1; i < e; ++i)
            Add(i - 1, i);
        // For a run of a single part this joins the part to itself, which counts only if the curve
        // returns to its own start.
        Add(e - 1, b);
        b = e;
    }
    return Out;
}

// The outline Outline of the type and its parsed parts, or none.
const TOutlineSpec* SpecOf(int ShapeType, int Outline)
{
    // The result points into the registered types and is not owned by the caller. For a compound
    // type, a negative index turns into a huge unsigned one and gives null.
    if (const TCatalogueType* T = FindCatalogueType(ShapeType))
        return Outline == 0 ? &T->Spec : nullptr;
    if (const TCompoundType* C = FindCompoundType(ShapeType))
        return size_t(Outline) < C->Outlines.size() ? &C->Outlines[size_t(Outline)] : nullptr;
    return nullptr;
}

// A null spec gives an empty list, which JoinsOf treats as one single run.
std::vector<bool> RunStartsOf(const TOutlineSpec* Spec)
{
    std::vector<bool> Starts;
    if (Spec)
        for (const TPartSpec& P : *Spec)
            Starts.push_back(P.NewRun);
    return Starts;
}

// Largest turn at a join that still runs on smoothly, and the tolerance of
// a stated corner angle, in degrees.
constexpr double SmoothDegrees = 1.0;
constexpr double CornerToleranceDegrees = 1.0;

} // namespace

QStringList CheckDrawnJoins(int ShapeType)
{
    QStringList Faults;
    auto Shape = TGPExtPolygons::CreateWithType(ShapeType);
    for (int k = 0; k < Shape->Outlines.Count(); ++k) {
        const TOutlineSpec* Spec = SpecOf(ShapeType, k);
        if (!Spec)
            continue;
        const TGPExtPolygon& O = *Shape->Outlines.Items(k);
        // The joins index the spec by part number, so both must have the same length; otherwise
        // the outline is skipped.
        if (O.Parts.Count() != int(Spec->size()))
            continue;
        for (const TJoin& J : JoinsOf(O, RunStartsOf(Spec))) {
            const TPartSpec& A = (*Spec)[size_t(J.From)];
            const TPartSpec& B = (*Spec)[size_t(J.To)];
            if (A.CornerAtEnd && A.CornerDegrees > 0) {
                const TGPPolyBasisPart* P = O.Parts.Items(J.From);
                const TGPPolyBasisPart* Q = O.Parts.Items(J.To);
                // The stated angle has no sign, so the turn between the chords of the two parts
                // supplies it. Chords (1,0) and then (0,-1) turn by -90, so a stated 90 is
                // compared as -90: a measured -89.5 passes, while +90 is off by 180.
                const double Anchors = TurnDegrees(TGPPointF(P->EndPoint.X - P->StartPoint.X, P->EndPoint.Y - P->StartPoint.Y),
                                                   TGPPointF(Q->EndPoint.X - Q->StartPoint.X, Q->EndPoint.Y - Q->StartPoint.Y));
                const double Stated = Anchors >= 0 ? A.CornerDegrees : -A.CornerDegrees;
                if (std::fabs(J.Turn - Stated) > CornerToleranceDegrees)
                    Faults << QStringLiteral("Formtyp %1, Kontur %2: Ecke bei %3 knickt um %4 statt %5 Grad")
                                  .arg(ShapeType)
                                  .arg(k + 1)
                                  .arg(Pt(J.At))
                                  .arg(J.Turn, 0, 'f', 1)
                                  .arg(Stated);
                // A corner with a stated angle is meant to bend and must not reach the smoothness
                // test.
                continue;
            }
            // Smoothness is demanded only between two drawn parts with no corner marked between
            // them. A corner stated without an angle gets here and may bend by any amount.
            if (!A.Drawn || !B.Drawn || A.CornerAtEnd || A.DrawnCorner)
                continue;
            if (std::fabs(J.Turn) > SmoothDegrees)
                Faults << QStringLiteral("Formtyp %1, Kontur %2: Knick um %3 Grad bei %4 (Teile %5 und %6)")
                              .arg(ShapeType)
                              .arg(k + 1)
                              .arg(J.Turn, 0, 'f', 1)
                              .arg(Pt(J.At))
                              .arg(J.From)
                              .arg(J.To);
        }
    }
    return Faults;
}

// Works in both directions: each stated corner must lie on a join, and each join must either be
// stated or run on smoothly.
QStringList CheckStatedJoins(int ShapeType, int Outline, const std::vector<TStatedCorner>& Corners)
{
    QStringList Faults;
    auto Shape = TGPExtPolygons::CreateWithType(ShapeType);
    // Outline counts from 0, the messages from 1.
    if (Outline < 0 || Outline >= Shape->Outlines.Count())
        return {QStringLiteral("Formtyp %1: keine Kontur %2").arg(ShapeType).arg(Outline + 1)};
    const TGPExtPolygon& O = *Shape->Outlines.Items(Outline);
    const std::vector<TJoin> Joins = JoinsOf(O, RunStartsOf(SpecOf(ShapeType, Outline)));
    // The catalogue states points to three decimals, and mirrored members
    // lie within 0.002 of their models.
    constexpr float PointTolerance = 2.5e-3f;
    for (const TStatedCorner& C : Corners)
        if (std::none_of(Joins.begin(), Joins.end(), [&](const TJoin& J) { return Near(J.At, C.At, PointTolerance); }))
            Faults << QStringLiteral("Formtyp %1: keine Ecke bei %2").arg(ShapeType).arg(Pt(C.At));
    for (const TJoin& J : Joins) {
        // Takes the first corner within the tolerance, so of two stated corners closer together
        // than that, the earlier one supplies the angle.
        const auto C = std::find_if(Corners.begin(), Corners.end(),
                                    [&](const TStatedCorner& C) { return Near(J.At, C.At, PointTolerance); });
        if (C == Corners.end()) {
            // A corner with Degrees of 0 only has to exist. Otherwise the size of the turn is
            // compared, so a bend to either side is accepted.
            if (std::fabs(J.Turn) > SmoothDegrees)
                Faults << QStringLiteral("Formtyp %1: Knick um %2 Grad bei %3 (Teile %4 und %5)")
                              .arg(ShapeType)
                              .arg(J.Turn, 0, 'f', 1)
                              .arg(Pt(J.At))
                              .arg(J.From)
                              .arg(J.To);
        } else if (C->Degrees > 0 && std::fabs(std::fabs(J.Turn) - C->Degrees) > CornerToleranceDegrees)
            Faults << QStringLiteral("Formtyp %1: Ecke bei %2 knickt um %3 statt %4 Grad")
                          .arg(ShapeType)
                          .arg(Pt(J.At))
                          .arg(std::fabs(J.Turn), 0, 'f', 1)
                          .arg(double(C->Degrees));
    }
    return Faults;
}

QStringList CheckOutlineCrossings(int ShapeType)
{
    // The temporary shape lives until this statement ends, which is enough because the result
    // consists of strings only.
    QStringList Faults = CheckOutlineCrossings(*TGPExtPolygons::CreateWithType(ShapeType));
    for (QString& F : Faults)
        F = QStringLiteral("Formtyp %1: ").arg(ShapeType) + F;
    return Faults;
}

QStringList CheckOutlineCrossings(const TGPExtPolygons& Shape)
{
    QStringList Faults;
    std::vector<std::vector<TGPPointF>> Chains;
    std::vector<TGPRectF> Bounds;
    for (const TGPExtPolygon* O : Shape.Outlines) {
        Chains.push_back(FlatChain(*O));
        Bounds.push_back(O->Bounds());
    }
    // Takes each pair of outlines once and never an outline with itself, so self-crossings are not
    // reported.
    for (size_t i = 0; i < Chains.size(); ++i)
        for (size_t j = i + 1; j < Chains.size(); ++j) {
            // Bounds are in unit-box coordinates and the chains in enlarged ones; the two are
            // never compared with each other.
            if (!Bounds[i].IntersectsWith(Bounds[j]))
                continue;
            const std::vector<TGPPointF>& P = Chains[i];
            const std::vector<TGPPointF>& Q = Chains[j];
            bool Found = false;
            // Segment a runs from point a - 1 to point a. Found ends both loops, so a pair is
            // reported once however often it crosses.
            for (size_t a = 1; a < P.size() && !Found; ++a) {
                const float X0 = std::min(P[a - 1].X, P[a].X), X1 = std::max(P[a - 1].X, P[a].X);
                const float Y0 = std::min(P[a - 1].Y, P[a].Y), Y1 = std::max(P[a - 1].Y, P[a].Y);
                for (size_t b = 1; b < Q.size() && !Found; ++b) {
                    // Skips segments whose boxes lie apart, which spares the full computation for
                    // most pairs of long chains. Boxes that merely touch go on to Cross.
                    if (std::max(Q[b - 1].X, Q[b].X) < X0 || std::min(Q[b - 1].X, Q[b].X) > X1
                        || std::max(Q[b - 1].Y, Q[b].Y) < Y0 || std::min(Q[b - 1].Y, Q[b].Y) > Y1)
                        continue;
                    if (Cross(P[a - 1], P[a], Q[b - 1], Q[b])) {
                        // Names the end of the segment on the first outline, scaled back to the
                        // unit box. It lies close to the crossing when segments are short but is
                        // not the crossing point itself.
                        Faults << QStringLiteral("Konturen %1 und %2 kreuzen sich bei %3")
                                      .arg(i + 1)
                                      .arg(j + 1)
                                      .arg(Pt(TGPPointF(P[a].X / CrossingScale, P[a].Y / CrossingScale)));
                        Found = true;
                    }
                }
            }
        }
    return Faults;
}
