/*
 * Lists the numeric values of five pattern kinds with their ranges and setters, and derives from
 * that list patterns whose values sit at extremes. PatternValues is the one table;
 * PatternValueRows crosses it with the extremes and yields labelled rows. Nothing is built until a
 * row's Make is called: it creates a default pattern, applies its setters and passes the result
 * through a written and re-read record. The rows keep pointers into the table, which is a static
 * that must stay unchanged once built.
 */
#include "fills/PatternRanges.h"

#include "fills/TPatternFlower.h"
#include "fills/TPatternRays.h"
#include "fills/TPatternStar.h"
#include "fills/TPatternStripes.h"

#include "foundation/stream/TypedStream.h"


#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

namespace {

// A setter of member M of pattern class P.
template <class P, class T>
std::function<void(TPatternBasic&, double)> Member(T P::*M)
{
    // The cast to P is unchecked, so the setter may only be given a pattern of the kind its table
    // entry names.
    return [M](TPatternBasic& Pattern, double V) {
        // Converting a double outside the int range is undefined, so int members saturate: 1e30
        // becomes INT_MAX and -1e30 becomes INT_MIN. NaN fails both comparisons and V == V, and
        // ends as 0.
        if constexpr (std::is_same_v<T, int>)
            static_cast<P&>(Pattern).*M = V >= double(INT_MAX) ? INT_MAX : V <= double(INT_MIN) ? INT_MIN : V == V ? int(V) : 0;
        else
            static_cast<P&>(Pattern).*M = T(V);
    };
}

// P must have the four repeat members. Offsets are not marked as sizes, so they are set only
// alone, while spacings also take part in the pairs.
template <class P>
void AddRepeat(std::vector<TPatternValue>& List, int Kind)
{
    List.push_back({Kind, "Versatz horz.", RepeatRanges::Offset, false, Member(&P::OffsetX)});
    List.push_back({Kind, "Versatz vert.", RepeatRanges::Offset, false, Member(&P::OffsetY)});
    List.push_back({Kind, "Abstand horz.", RepeatRanges::Spacing, true, Member(&P::SpacingX)});
    List.push_back({Kind, "Abstand vert.", RepeatRanges::Spacing, true, Member(&P::SpacingY)});
}

// Distance is a parameter because flower and circles differ in its default, 2 against 5; the other
// ring ranges are common to both.
template <class P>
void AddRing(std::vector<TPatternValue>& List, int Kind, const TStoredRange& Distance)
{
    AddRepeat<P>(List, Kind);
    List.push_back({Kind, "Durchmesser innen", RingRanges::CentreRadius, true, Member(&P::CentreRadius)});
    List.push_back({Kind, "Abstand des Rings", Distance, true, Member(&P::RingDistance)});
    List.push_back({Kind, "Anzahl", RingRanges::Count, true, Member(&P::RingCount)});
    List.push_back({Kind, "Startwinkel", RingRanges::StartAngle, false, Member(&P::StartAngle)});
}

} // namespace

const std::vector<TPatternValue>& PatternValues()
{
    // Built once on the first call. Callers may hold the address of an entry, as PatternValueRows
    // does.
    static const std::vector<TPatternValue> List = [] {
        std::vector<TPatternValue> L;
        AddRing<TPatternFlower>(L, ptFlower, RingRanges::Distance);
        L.push_back({ptFlower, "Blattlänge", RingRanges::PetalLength, true, Member(&TPatternFlower::PetalLength)});
        L.push_back({ptFlower, "Blattbreite", RingRanges::PetalWidth, true, Member(&TPatternFlower::PetalWidth)});
        AddRing<TPatternCircles>(L, ptCircles, RingRanges::CircleDistance);
        L.push_back({ptCircles, "Durchmesser außen", RingRanges::SatelliteRadius, true,
                     Member(&TPatternCircles::SatelliteRadius)});
        AddRepeat<TPatternStar>(L, ptStar);
        // Corners, concavity and radius go through the pattern's own setter methods instead of a
        // member pointer, so the int saturation of Member is repeated here.
        L.push_back({ptStar, "Ecken", {3, 40, 6}, true, [](TPatternBasic& P, double V) {
                         static_cast<TPatternStar&>(P).SetCorners(V >= INT_MAX ? INT_MAX : V <= INT_MIN ? INT_MIN : V == V ? int(V) : 0);
                     }});
        L.push_back({ptStar, "Drehung", {0, 360, 0}, false, Member(&TPatternStar::Rotation)});
        L.push_back({ptStar, "Dellung", {-100, 100, 40}, true,
                     [](TPatternBasic& P, double V) { static_cast<TPatternStar&>(P).SetConcavity(float(V)); }});
        L.push_back({ptStar, "Größe", {0.5, 2500, 100}, true,
                     [](TPatternBasic& P, double V) { static_cast<TPatternStar&>(P).SetRadius(float(V)); }});
        L.push_back({ptRays, "Zentrum", {0, 0.5, 0}, true, Member(&TPatternRays::CentreSize)});
        L.push_back({ptRays, "Horiz. Lage", {0, 1, 0.5}, false, Member(&TPatternRays::CentreX)});
        L.push_back({ptRays, "Vert. Lage", {0, 1, 0.5}, false, Member(&TPatternRays::CentreY)});
        L.push_back({ptRays, "Anzahl", {10, 200, 20}, true, Member(&TPatternRays::RayCount)});
        L.push_back({ptRays, "Linienbreite", {10, 1000, 10}, true, Member(&TPatternRays::LineWidth)});
        L.push_back({ptRays, "Rel. Breite", {0.01, 1, 0.75}, true, Member(&TPatternRays::RayWidth)});
        L.push_back({ptRays, "Abstand", {0, 0.5, 0.1}, true, Member(&TPatternRays::RayStart)});
        L.push_back({ptRays, "Länge", {0.5, 2, 1}, true, Member(&TPatternRays::RayEnd)});
        L.push_back({ptStripes, "Drehung", StripeRanges::Angle, false, Member(&TPatternStripes::Angle)});
        // The common width takes its switch along, so setting the value also turns SameWidth on;
        // the common gap below does the same with SameGap.
        L.push_back({ptStripes, "gleiche Breite", StripeRanges::Width, true, [](TPatternBasic& P, double V) {
                         auto& S = static_cast<TPatternStripes&>(P);
                         S.SameWidth = true;
                         S.CommonWidth = float(V);
                     }});
        L.push_back({ptStripes, "gleicher Abstand", StripeRanges::Gap, true, [](TPatternBasic& P, double V) {
                         auto& S = static_cast<TPatternStripes&>(P);
                         S.SameGap = true;
                         S.CommonGap = float(V);
                     }});
        // Width and gap of a single stripe are written to stripe 0, so a newly created stripe
        // pattern has to contain at least one stripe.
        L.push_back({ptStripes, "Breite", StripeRanges::Width, true,
                     [](TPatternBasic& P, double V) { static_cast<TPatternStripes&>(P).GetStripe(0)->Width = float(V); }});
        L.push_back({ptStripes, "Abstand", StripeRanges::Gap, true,
                     [](TPatternBasic& P, double V) { static_cast<TPatternStripes&>(P).GetStripe(0)->Gap = float(V); }});
        return L;
    }();
    return List;
}

// Gives null for any other kind. PatternValueRows dereferences the result unchecked, so a kind
// added to PatternValues needs a case here too.
std::unique_ptr<TPatternBasic> NewPatternOfKind(int Kind)
{
    switch (Kind) {
    case ptFlower: return std::make_unique<TPatternFlower>();
    case ptCircles: return std::make_unique<TPatternCircles>();
    case ptStar: return std::make_unique<TPatternStar>();
    case ptRays: return std::make_unique<TPatternRays>();
    case ptStripes: return std::make_unique<TPatternStripes>();
    default: return nullptr;
    }
}

// 1e30 still fits a float but not an int, while INT_MAX stored as a float rounds up to 2147483648,
// one past the int range. Both sides of the conversions are thus exercised.
const std::vector<double>& ExtremeValues()
{
    static const std::vector<double> Values = {std::numeric_limits<double>::quiet_NaN(),
                                               std::numeric_limits<double>::infinity(),
                                               -std::numeric_limits<double>::infinity(),
                                               1e30,
                                               -1e30,
                                               0,
                                               -1,
                                               double(std::numeric_limits<float>::denorm_min()),
                                               double(INT_MAX),
                                               double(INT_MIN)};
    return Values;
}

namespace {

// The pattern read back from the record of Model.
std::unique_ptr<TPatternBasic> PatternThroughRecord(const TPatternBasic& Model)
{
    // Declared outside the lambdas so that the pattern outlives the reader. It stays null if
    // ReadPattern delivers nothing.
    std::unique_ptr<TPatternBasic> Pattern;
    ThroughRecord([&](TWriter& Writer) { Model.WriteTo(Writer); },
                  [&](TReader& Reader) { Pattern.reset(TPatternBasic::ReadPattern(Reader).release()); });
    return Pattern;
}

// Default stream formatting keeps six significant digits, so INT_MAX appears as 2.14748e+09; the
// text serves labels and not as an exact value.
std::string Shown(double V)
{
    std::ostringstream S;
    S << V;
    return S.str();
}

} // namespace

// Rows come in table order, first the single values and then the pairs. The flower's ten values at
// ten extremes give 100 single rows, and its count paired with six sizes at 25 combinations gives
// 150 more.
std::vector<TPatternValueRow> PatternValueRows()
{
    std::vector<TPatternValueRow> Rows;
    const std::vector<TPatternValue>& Values = PatternValues();
    const auto Row = [&](int Kind, std::string Label, std::vector<std::pair<const TPatternValue*, double>> Set) {
        // Kind and Set are captured by copy because the row outlives this call; the pointers
        // inside Set refer to the static table. Each Make call builds a new pattern and applies
        // the values in the order of Set.
        Rows.push_back({std::move(Label), [Kind, Set] {
                            std::unique_ptr<TPatternBasic> P = NewPatternOfKind(Kind);
                            for (const auto& [Value, V] : Set)
                                Value->Set(*P, V);
                            return PatternThroughRecord(*P);
                        }});
    };
    for (const TPatternValue& Value : Values)
        for (const double V : ExtremeValues())
            Row(Value.Kind, std::to_string(Value.Kind) + " " + Value.Name + " = " + Shown(V), {{&Value, V}});
    // Five of the ten extremes, since pairs grow with the square: 25 rows for each pair instead of
    // 100.
    const double PairValues[] = {std::numeric_limits<double>::quiet_NaN(), 1e30, -1,
                                 double(std::numeric_limits<float>::denorm_min()), double(INT_MAX)};
    // J starts behind I, so no pair comes up twice and A is the earlier entry of the table.
    for (size_t I = 0; I < Values.size(); ++I)
        for (size_t J = I + 1; J < Values.size(); ++J) {
            const TPatternValue& A = Values[I];
            const TPatternValue& B = Values[J];
            // A size with a count, or a stripe's width with its gap.
            const auto IsCount = [](const TPatternValue& V) {
                // Counts are recognised by their label, so renaming one of these entries drops its
                // pairs without any error.
                return std::string(V.Name) == "Anzahl" || std::string(V.Name) == "Ecken";
            };
            // Depends on the table order, with the width listed before the gap. It admits three
            // pairs: common width with common gap, common width with single gap, and single width
            // with single gap.
            const bool Stripe = A.Kind == ptStripes && std::string(B.Name).find("Abstand") != std::string::npos &&
                                std::string(A.Name).find("Breite") != std::string::npos;
            // Two sizes without a count are passed over, for example petal length with petal
            // width.
            if (A.Kind != B.Kind || !A.SizeOrCount || !B.SizeOrCount || !(IsCount(A) || IsCount(B) || Stripe))
                continue;
            for (const double VA : PairValues)
                for (const double VB : PairValues)
                    Row(A.Kind,
                        std::to_string(A.Kind) + " " + A.Name + " = " + Shown(VA) + ", " + B.Name + " = " + Shown(VB),
                        {{&A, VA}, {&B, VB}});
        }
    return Rows;
}
