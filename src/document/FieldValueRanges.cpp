/*
 * Builds a catalogue of numeric field values, each entry with a range and a pair of closures that
 * set and read it on a live field. One builder per group of field classes appends its entries, and
 * the catalogue is put together once, on first use. A value that counts only in a certain mode has
 * that mode switched on by its own entry, so entries can be used singly and in no set order. For
 * each entry and each extreme value, a row can then make a fresh field, set the value, write the
 * field to a record and return what is read back. The builders and the field maker depend on each
 * other, because some entries need the columns, lines or switches that the maker puts in.
 */
#include "document/FieldValueRanges.h"

#include "document/FeldFactory.h"
#include "document/TFeldBasis.h"
#include "document/TFeldFlaeche.h"
#include "document/TFeldForm.h"
#include "document/TFeldGrafikText.h"
#include "document/TFeldMengenText.h"
#include "document/TFeldShape.h"
#include "document/TFeldLinie.h"
#include "document/TFeldRahmen.h"
#include "document/TFeldTabelle.h"
#include "document/TFeldText.h"
#include "document/TTabSpalte.h"
#include "fills/PatternRanges.h"
#include "fills/TLineInfo.h"
#include "foundation/stream/TypedStream.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"


#include <climits>
#include <cmath>
#include <sstream>

namespace {

// A value as an Integer of a record: the integer limits beyond them, 0 for
// no number.
qint32 AsInteger(double V)
{
    // The limits are tested first because converting a double outside the integer range is
    // undefined in C++. No number fails both comparisons and also V == V, so it ends at 0. Other
    // values lose their fraction towards zero: 12.7 gives 12, -12.7 gives -12, and 3e9 gives
    // 2147483647.
    return V >= double(INT_MAX) ? INT_MAX : V <= double(INT_MIN) ? INT_MIN : V == V ? qint32(V) : 0;
}

// A value as a byte member (a kind, a style): its low byte, as the readers
// take it from an Integer.
quint8 AsByte(double V)
{
    // Goes through the integer first, so a huge value is bounded before its low byte is taken. 300
    // gives 44, -1 gives 255, and 1e300 becomes INT_MAX and then 255. The result is not held to
    // the entry's range.
    return quint8(AsInteger(V));
}

// An unchecked downcast: the field must really be an F. Each entry keeps to this by pairing its
// Kind with the class its closures use, so an entry may only be applied to a field of its own
// Kind.
template <class F>
F& As(TFeldBasis& Field)
{
    return static_cast<F&>(Field);
}
template <class F>
const F& As(const TFeldBasis& Field)
{
    return static_cast<const F&>(Field);
}

// A float member of field class F.
template <class F>
void AddFloat(std::vector<TFieldValue>& L, int Kind, const char* Name, TStoredRange Range, float F::*M,
              std::function<void(F&)> Show = {})
{
    // Show is optional, and it is tested because calling an empty std::function throws. It runs
    // before the value is stored, so a switch made there cannot overwrite the value. Get reads the
    // member directly and leaves the field's switches alone.
    L.push_back({Kind, Name, Range, true,
                 [M, Show](TFeldBasis& Field, double V) {
                     if (Show)
                         Show(As<F>(Field));
                     As<F>(Field).*M = float(V);
                 },
                 [M](const TFeldBasis& Field) { return double(As<F>(Field).*M); }});
}

// A value reached through Ref of a field of class F.
template <class F, class T>
void AddRef(std::vector<TFieldValue>& L, int Kind, const char* Name, TStoredRange Range,
            std::function<T&(F&)> Ref, std::function<void(F&)> Show = {})
{
    // The Float flag follows from the member type, so it cannot disagree with it: float members
    // give true, quint8 and qint32 members false. Callers must name F and T themselves, since
    // neither can be deduced from a lambda passed as a std::function.
    constexpr bool IsFloat = std::is_floating_point_v<T>;
    L.push_back({Kind, Name, Range, IsFloat,
                 [Ref, Show](TFeldBasis& Field, double V) {
                     // There are two places for a switch. One in Show runs only when the value is
                     // set; one inside Ref runs whenever the member is reached, so for Get as
                     // well. Get casts const away because Ref takes a field it may change.
                     if (Show)
                         Show(As<F>(Field));
                     T& Value = Ref(As<F>(Field));
                     // The branch is chosen at compile time. A float takes the value as it is, no
                     // number included, a byte takes the low byte, and any other type gets the
                     // bounded integer. For 300 a float member holds 300, a quint8 member 44 and a
                     // qint32 member 300.
                     if constexpr (IsFloat)
                         Value = T(V);
                     else if constexpr (std::is_same_v<T, quint8>)
                         Value = AsByte(V);
                     else
                         Value = T(AsInteger(V));
                 },
                 [Ref](const TFeldBasis& Field) { return double(Ref(const_cast<F&>(As<F>(Field)))); }});
}

// The turn angle of the field's base record (stored in radians).
void AddAngle(std::vector<TFieldValue>& L, int Kind)
{
    // The entry works in degrees on both sides: SetAngle takes them and AngleDeg returns them,
    // whatever unit the record uses. Kind is a parameter because every field class listed here
    // gets an angle entry of its own, and the entry's Kind decides which field is made for it.
    L.push_back({Kind, "Drehung", {-180, 180, 0}, true, [](TFeldBasis& Field, double V) { Field.SetAngle(float(V)); },
                 [](const TFeldBasis& Field) { return double(Field.AngleDeg); }});
}

// The column entries below reach into columns 0 and 1, so the table needs at least two columns
// before they are used. NewFieldOfKind makes sure of three.
void AddTableValues(std::vector<TFieldValue>& L)
{
    using T = TFeldTabelle;
    const int K = ftTabelle;
    AddAngle(L, K);
    // Setting the size also clears UseAreaFont, so that the table's own font is the one that
    // counts. Reading leaves that switch as it is.
    L.push_back({K, "Schriftgröße", {4, 72, 10}, true,
                 [](TFeldBasis& Field, double V) {
                     As<T>(Field).UseAreaFont = false;
                     As<T>(Field).TableFont->SetSize(float(V));
                 },
                 [](const TFeldBasis& Field) { return double(As<T>(Field).TableFont->GetSize()); }});
    AddFloat<T>(L, K, "Spaltenabstand", {0, 100, 10}, &T::ColSpacing);
    AddFloat<T>(L, K, "Zeilenabstand", {0, 100, 10}, &T::RowSpacing);
    const auto Line = [](int I) {
        return [I](T& F) -> TTabLinie& {
            TTabLinie* Lines[] = {&F.HorzOuterLines, &F.HorzSepLines, &F.VertOuterLines, &F.VertSepLines};
            Lines[I]->On = true;
            return *Lines[I];
        };
    };
    const char* LineNames[] = {"Außenlinien horz.", "Trennlinien horz.", "Außenlinien vert.", "Trennlinien vert."};
    for (int I = 0; I < 4; ++I) {
        const auto Of = Line(I);
        // These entries are written out because the width lies one level down, inside a TTabLinie.
        // Both closures hold their own copy of Of, so nothing refers to this function's locals
        // after it returns.
        L.push_back({K, LineNames[I], {0, 20, 0.1}, true,
                     [Of](TFeldBasis& Field, double V) { Of(As<T>(Field)).Width = float(V); },
                     [Of](const TFeldBasis& Field) { return double(Of(const_cast<T&>(As<T>(Field))).Width); }});
    }
    AddRef<T, quint8>(L, K, "Linienart", {0, 4, 0}, [](T& F) -> quint8& { return F.HorzSepLines.DashStyle; });
    // A height given by hand counts only with the automatic one off, so the setter clears
    // HeadHeightAuto first. The fixed row height below does the same with RowHeightAuto.
    AddFloat<T>(L, K, "Kopfhöhe", {0, 100, 50}, &T::HeadHeight, [](T& F) { F.HeadHeightAuto = false; });
    AddFloat<T>(L, K, "Zeilenhöhe min.", {0, 500, 30}, &T::RowHeightMin);
    AddFloat<T>(L, K, "Zeilenhöhe max.", {10, 1000, 200}, &T::RowHeightMax);
    AddFloat<T>(L, K, "Zeilenhöhe fest", {10, 1000, 30}, &T::RowHeightFixed, [](T& F) { F.RowHeightAuto = false; });
    AddFloat<T>(L, K, "Textabstand horz.", {0, 100, 1}, &T::TextDistH);
    AddFloat<T>(L, K, "Textabstand vert.", {0, 100, 1}, &T::TextDistV);
    AddFloat<T>(L, K, "Schattenstärke", {0, 1, 0.5}, &T::ShadowStrength, [](T& F) { F.CellShadow = true; });
    AddFloat<T>(L, K, "Schattenversatz", {0, 100, 30}, &T::ShadowOffset, [](T& F) { F.CellShadow = true; });
    AddRef<T, quint8>(L, K, "Zellrahmen", {0, 3, 0}, [](T& F) -> quint8& { return F.CellFrame; });
    // The width of the cell frame needs a frame, so CellFrame is set to 1 first, and the dash
    // style below does likewise. The entry for CellFrame itself must not do this, as its value is
    // the choice being made.
    AddFloat<T>(L, K, "Zellrahmendicke", {0, 50, 10}, &T::CellFrameWidth, [](T& F) { F.CellFrame = 1; });
    AddRef<T, quint8>(L, K, "Zellrahmenart", {0, 4, 0}, [](T& F) -> quint8& {
        F.CellFrame = 1;
        return F.CellFrameDash;
    });
    AddFloat<T>(L, K, "Rand horz.", {0, 500, 5}, &T::MinMarginH);
    AddFloat<T>(L, K, "Rand vert.", {0, 500, 5}, &T::MinMarginV);
    AddRef<T, quint8>(L, K, "Ausrichtung horz.", {0, 2, 1}, [](T& F) -> quint8& { return F.TableAlignH; });
    AddRef<T, quint8>(L, K, "Ausrichtung vert.", {0, 2, 0}, [](T& F) -> quint8& { return F.TableAlignV; });
    const auto Column = [](T& F) -> TTabSpalte& { return F.GetSpalte(0); };
    // A column holds three widths, and WidthMode says which one applies. Each width entry
    // therefore selects its own mode before handing out the member. The entry for WidthMode
    // further down hands it out untouched, so that the value set is what remains.
    AddRef<T, float>(L, K, "Spaltenbreite fest", {10, 1000, 200}, [Column](T& F) -> float& {
        Column(F).WidthMode = twmFixed;
        return Column(F).FixedWidth;
    });
    AddRef<T, float>(L, K, "Spaltenbreite relativ", {0, 100, 50}, [Column](T& F) -> float& {
        Column(F).WidthMode = twmRelative;
        return Column(F).RelativeWidth;
    });
    AddRef<T, float>(L, K, "Spaltenbreite max.", {10, 2000, 1000}, [Column](T& F) -> float& {
        Column(F).WidthMode = twmAuto;
        return Column(F).MaxWidth;
    });
    AddRef<T, quint8>(L, K, "Spaltenbreite Art", {0, 2, 2}, [Column](T& F) -> quint8& { return Column(F).WidthMode; });
    AddRef<T, quint8>(L, K, "Kopf ausgerichtet", {0, 2, 0}, [Column](T& F) -> quint8& { return Column(F).HeadAlignH; });
    AddRef<T, quint8>(L, K, "Zellen ausgerichtet", {0, 2, 0},
                      [Column](T& F) -> quint8& { return Column(F).CellAlignV; });
    AddRef<T, qint32>(L, K, "Rasterbreite", {0, 1000, 0}, [Column](T& F) -> qint32& { return Column(F).GridColWidth; });
    L.push_back({K, "Zellschrift", {4, 72, 10}, true,
                 [](TFeldBasis& Field, double V) { As<T>(Field).GetSpalte(0).CellFont->SetSize(float(V)); },
                 [](const TFeldBasis& Field) {
                     return double(const_cast<T&>(As<T>(Field)).GetSpalte(0).CellFont->GetSize());
                 }});
    // The header font is taken from column 1 while the cell font above uses column 0, so this
    // entry is the one that needs a second column.
    L.push_back({K, "Kopfschrift", {4, 72, 10}, true,
                 [](TFeldBasis& Field, double V) { As<T>(Field).GetSpalte(1).HeadFont->SetSize(float(V)); },
                 [](const TFeldBasis& Field) {
                     return double(const_cast<T&>(As<T>(Field)).GetSpalte(1).HeadFont->GetSize());
                 }});
}

void AddLineValues(std::vector<TFieldValue>& L)
{
    using T = TFeldLinie;
    const int K = ftLinie;
    AddAngle(L, K);
    // Used as the Show step of the three pattern measures: it turns the pattern on and picks one
    // definite kind. The entry for PatternKind turns on PatternOn only, because fixing the kind
    // there would work against the value it sets.
    const auto Pattern = [](T& F) { F.PatternOn = true; F.PatternKind = mtOval; };
    AddRef<T, quint8>(L, K, "Linienart", {0, 2, 1}, [](T& F) -> quint8& { return F.LineKind; });
    AddRef<T, qint32>(L, K, "Dicke", {1, 500, 50}, [](T& F) -> qint32& { return F.Thickness; });
    // The same Thickness member as in the entry before, listed again with LineKind set to
    // lkRahmen, so the thickness is also tried with that kind of line. Entries may share a member
    // as long as their names tell them apart.
    AddRef<T, qint32>(L, K, "Dicke (Rahmen)", {1, 500, 50}, [](T& F) -> qint32& {
        F.LineKind = lkRahmen;
        return F.Thickness;
    });
    AddRef<T, quint8>(L, K, "Muster", {0, 6, 0}, [](T& F) -> quint8& {
        F.PatternOn = true;
        return F.PatternKind;
    });
    AddRef<T, qint32>(L, K, "Musterdicke", {10, 100, 100}, [](T& F) -> qint32& { return F.PatternHeight; }, Pattern);
    AddRef<T, qint32>(L, K, "Musterlänge", {10, 400, 200}, [](T& F) -> qint32& { return F.ElementLength; }, Pattern);
    AddRef<T, qint32>(L, K, "Musterabstand", {10, 400, 200}, [](T& F) -> qint32& { return F.ElementGap; }, Pattern);
}

// The outline of an area field: its width, dash style, dash caps, position
// and the stripes of a compound line.
void AddOutlineValues(std::vector<TFieldValue>& L)
{
    using T = TFeldFlaeche;
    const int K = ftFlaeche;
    AddAngle(L, K);
    // Sets a line style other than 0 for the values that are to be tried on a dashed outline.
    // Width is listed both with and without this step. Nothing here turns the outline itself on;
    // for area fields NewFieldOfKind does so through LinieAn.
    const auto Dashed = [](T& F) { F.Linie->LineStyle = 1; };
    AddRef<T, float>(L, K, "Umrissbreite", {1, 200, 5}, [](T& F) -> float& { return F.Linie->Width; });
    AddRef<T, float>(L, K, "Umrissbreite gestrichelt", {1, 200, 5}, [](T& F) -> float& { return F.Linie->Width; }, Dashed);
    AddRef<T, quint8>(L, K, "Strichart", {0, 4, 0}, [](T& F) -> quint8& { return F.Linie->LineStyle; });
    AddRef<T, quint8>(L, K, "Strichenden", {0, 3, 0}, [](T& F) -> quint8& { return F.Linie->DashCap; }, Dashed);
    AddRef<T, quint8>(L, K, "Umrisslage", {0, 2, lpCentred}, [](T& F) -> quint8& { return F.Linie->LinePosition; });
    // Marks the line as compound and returns its first stripe, so Stripes must already hold one
    // item; none is added here. Position and width are reached through setters and getters, not as
    // members, which is why their entries do not use AddRef.
    const auto Stripe = [](T& F) -> TMultiLineInfo& {
        F.Linie->Compound = true;
        return *F.Linie->Stripes->GetItem(0);
    };
    L.push_back({K, "Teillinie Lage", {0, 1, 0.4}, true,
                 [Stripe](TFeldBasis& Field, double V) { Stripe(As<T>(Field)).SetPosition(float(V)); },
                 [Stripe](const TFeldBasis& Field) { return double(Stripe(const_cast<T&>(As<T>(Field))).GetPosition()); }});
    L.push_back({K, "Teillinie Breite", {0.1, 0.9, 0.2}, true,
                 [Stripe](TFeldBasis& Field, double V) { Stripe(As<T>(Field)).SetWidth(float(V)); },
                 [Stripe](const TFeldBasis& Field) { return double(Stripe(const_cast<T&>(As<T>(Field))).GetWidth()); }});
}

void AddTextValues(std::vector<TFieldValue>& L)
{
    using T = TFeldText;
    const int K = ftText;
    AddAngle(L, K);
    // Unlike the same entry for forms and shapes, this one does not clear BereichsSchrift. It
    // counts on NewFieldOfKind having done that for text fields.
    L.push_back({K, "Schriftgröße", {4, 150, 10}, true,
                 [](TFeldBasis& Field, double V) { As<T>(Field).Font->SetSize(float(V)); },
                 [](const TFeldBasis& Field) { return double(As<T>(Field).Font->GetSize()); }});
    AddFloat<T>(L, K, "Abstand", {0, 200, 0}, &T::Abstand);
    const auto Info = [](T& F) -> TTextInfo& { return *F.TextInfo; };
    // Rotation belongs to one layout mode, so that mode is selected first. The arc and path
    // entries below follow the same pattern with tlmArc and tlmPath, while the entry for
    // LayoutMode sets it alone.
    AddRef<T, float>(L, K, "Textdrehung", {-90, 90, 45}, [Info](T& F) -> float& {
        Info(F).LayoutMode = tlmRotated;
        return Info(F).Rotation;
    });
    AddRef<T, float>(L, K, "Bogen von", {0, 359, 225}, [Info](T& F) -> float& {
        Info(F).LayoutMode = tlmArc;
        return Info(F).ArcStart;
    });
    AddRef<T, float>(L, K, "Bogen bis", {0, 359, 45}, [Info](T& F) -> float& {
        Info(F).LayoutMode = tlmArc;
        return Info(F).ArcEnd;
    });
    AddRef<T, quint8>(L, K, "Textlage", {0, 8, 0}, [Info](T& F) -> quint8& { return Info(F).LayoutMode; });
    AddRef<T, quint8>(L, K, "Bogenart", {0, 3, 1}, [Info](T& F) -> quint8& {
        Info(F).LayoutMode = tlmArc;
        return Info(F).ArcMode;
    });
    AddRef<T, quint8>(L, K, "Pfadart", {0, 8, 0}, [Info](T& F) -> quint8& {
        Info(F).LayoutMode = tlmPath;
        return Info(F).PathKind;
    });
    // Needs two choices, the path layout and path kind 4, before the curve points count. Only the
    // X of the first point is varied, and the field must already have that point, since none is
    // added here.
    AddRef<T, float>(L, K, "Kurvenpunkt", {0, 1, 0.5}, [Info](T& F) -> float& {
        Info(F).LayoutMode = tlmPath;
        Info(F).PathKind = 4;
        return Info(F).CurvePoints.at(0).X;
    });
    // The letter effects, each with what makes it show.
    const auto Effect = [](T& F) -> TSchriftInfo& { return *F.SchriftInfo; };
    // One row for each letter effect value: which float it is and what must be set for it to
    // count. Show is a plain function pointer, so the lambdas in the table may not capture
    // anything.
    struct TEffectValue
    {
        const char* Name;
        TStoredRange Range;
        float TSchriftInfo::*Member;
        void (*Show)(TSchriftInfo&);
    };
    // Several rows share a member under different switches. ReliefStrength appears with EffectKind
    // 2 and 3, and OutlineWidth with OutlineKind 1, 4 and 2. A new row must set every switch its
    // value depends on: the background shape sizes, for example, need both BackgroundKind 3 and
    // their own BackgroundForm.
    const TEffectValue Effects[] = {
        {"Schatten", {1, 60, 2}, &TSchriftInfo::ShadowStrength, [](TSchriftInfo& S) { S.EffectKind = 1; }},
        {"Relief", {1, 60, 2}, &TSchriftInfo::ReliefStrength, [](TSchriftInfo& S) { S.EffectKind = 2; }},
        {"Gravur", {1, 60, 2}, &TSchriftInfo::ReliefStrength, [](TSchriftInfo& S) { S.EffectKind = 3; }},
        {"Extrusion", {1, 60, 4}, &TSchriftInfo::ExtrusionDepth, [](TSchriftInfo& S) { S.EffectKind = 4; }},
        {"Glühen", {1, 60, 10}, &TSchriftInfo::GlowWidth, [](TSchriftInfo& S) { S.EffectKind = 5; }},
        {"Umriss", {1, 60, 1}, &TSchriftInfo::OutlineWidth, [](TSchriftInfo& S) { S.OutlineKind = 1; }},
        {"Umriss mehrfarbig", {1, 60, 1}, &TSchriftInfo::OutlineWidth,
         [](TSchriftInfo& S) {
             // This outline kind is tried with two colours, so the row supplies them along with
             // the kind.
             S.OutlineKind = 4;
             S.OutlineColors = {0xFFFF0000, 0xFF00FF00};
         }},
        {"Umriss doppelt", {1, 60, 1}, &TSchriftInfo::OutlineWidth, [](TSchriftInfo& S) { S.OutlineKind = 2; }},
        {"Innenlinie", {1, 60, 2}, &TSchriftInfo::InnerLineWidth, [](TSchriftInfo& S) { S.OutlineKind = 2; }},
        {"Glühlinie", {1, 60, 1}, &TSchriftInfo::GlowLineWidth, [](TSchriftInfo& S) { S.OutlineKind = 3; }},
        {"Glühlinie Hof", {1, 60, 3}, &TSchriftInfo::GlowLineHaloWidth, [](TSchriftInfo& S) { S.OutlineKind = 3; }},
        {"Zeichendrehung max.", {0, 25, 10}, &TSchriftInfo::MaxRotation, [](TSchriftInfo& S) { S.RotateChars = true; }},
        {"Zeichenversatz horz. max.", {0, 9.9, 9.9}, &TSchriftInfo::MaxOffsetX,
         [](TSchriftInfo& S) { S.OffsetChars = true; }},
        {"Zeichenversatz vert. max.", {0, 9.9, 9.9}, &TSchriftInfo::MaxOffsetY,
         [](TSchriftInfo& S) { S.OffsetChars = true; }},
        {"Hintergrund Glühen", {0.01, 1, 0.5}, &TSchriftInfo::BackgroundGlowStrength,
         [](TSchriftInfo& S) { S.BackgroundKind = 1; }},
        {"Hintergrund Übergröße", {0.01, 1, 0.25}, &TSchriftInfo::OversizeStrength,
         [](TSchriftInfo& S) { S.BackgroundKind = 2; }},
        {"Hintergrund Überstand horz.", {0, 1, 0.5}, &TSchriftInfo::BackgroundOverhangX,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 1; }},
        {"Hintergrund Überstand vert.", {0, 1, 0.5}, &TSchriftInfo::BackgroundOverhangY,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 1; }},
        {"Hintergrund Verlauf", {0, 1, 0.7}, &TSchriftInfo::BackgroundGradientWidth,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 1; }},
        {"Hintergrund rund", {0.01, 1, 0.25}, &TSchriftInfo::RoundSize,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 1; }},
        {"Hintergrund abgeschnitten", {0.01, 1, 0.25}, &TSchriftInfo::CutSize,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 2; }},
        {"Hintergrund sechseckig", {0.01, 1, 0.5}, &TSchriftInfo::HexaSize,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 3; }},
        {"Hintergrund gewölbt", {0.05, 1, 0.2}, &TSchriftInfo::BulgeSize,
         [](TSchriftInfo& S) { S.BackgroundKind = 3; S.BackgroundForm = 5; }},
    };
    for (const TEffectValue& E : Effects) {
        // Member and Show are copied out of the row because the closures live on in the list,
        // while Effects ends with this function. Capturing E by reference would leave them
        // pointing at a dead array. The name may stay a pointer, as string literals last for the
        // whole program.
        const auto Member = E.Member;
        const auto Show = E.Show;
        AddRef<T, float>(L, K, E.Name, E.Range, [Effect, Member, Show](T& F) -> float& {
            Show(Effect(F));
            return Effect(F).*Member;
        });
    }
    AddRef<T, float>(L, K, "Zeichendrehung", {-25, 25, 0}, [Effect](T& F) -> float& {
        Effect(F).RotateChars = true;
        // Entry 0 must exist before a reference to it is returned. An empty list gets two angles,
        // and a filled one is kept. Setting 25 on an empty list thus gives 25 and -5.
        if (Effect(F).CharAngles.empty())
            Effect(F).CharAngles = {5, -5};
        return Effect(F).CharAngles[0];
    });
    AddRef<T, float>(L, K, "Zeichenversatz", {-9.9, 9.9, 0}, [Effect](T& F) -> float& {
        Effect(F).OffsetChars = true;
        // As with the angles, two offsets are put in only when there are none. Only the Y of the
        // first is varied, so setting 9.9 on an empty list gives (1, 9.9) and leaves (-1, 2) as it
        // was.
        if (Effect(F).CharOffsets.empty())
            Effect(F).CharOffsets = {TGPPointF(1, 1), TGPPointF(-1, 2)};
        return Effect(F).CharOffsets[0].Y;
    });
    const struct
    {
        const char* Name;
        quint8 TSchriftInfo::*Member;
        TStoredRange Range;
    } Kinds[] = {
        {"Effekt", &TSchriftInfo::EffectKind, {0, 5, 0}},
        {"Füllung", &TSchriftInfo::FillKind, {0, 5, 3}},
        {"Umrissart", &TSchriftInfo::OutlineKind, {0, 4, 0}},
        {"Hintergrundart", &TSchriftInfo::BackgroundKind, {0, 3, 0}},
        {"Hintergrundform", &TSchriftInfo::BackgroundForm, {0, 5, 4}},
        {"Füllrichtung", &TSchriftInfo::FillRotation, {0, 3, 2}},
        {"Effektrichtung", &TSchriftInfo::EffectDirection, {0, 7, 0}},
    };
    for (const auto& Kind : Kinds) {
        const auto Member = Kind.Member;
        AddRef<T, quint8>(L, K, Kind.Name, Kind.Range, [Effect, Member](T& F) -> quint8& {
            // An effect kind of 0 is raised to 1, so that the other choices are tried together
            // with an effect; a kind already chosen stays. In the setter this happens before the
            // value is written, so setting EffectKind to 0 still stores 0.
            if (Effect(F).EffectKind == 0)
                Effect(F).EffectKind = 1;
            return Effect(F).*Member;
        });
    }
    // The recordings list with its separators.
    const auto Recordings = [](T& F) { F.TextQuelle = tqAufnahme; };
    // The Recordings step switches the text source to tqAufnahme, away from the fixed text
    // NewFieldOfKind gives a text field. All five entries down to the separator style need it.
    AddRef<T, qint32>(L, K, "Aufnahmen", {0, 16, 0}, [](T& F) -> qint32& { return F.AufnAnz; }, Recordings);
    AddFloat<T>(L, K, "Aufnahmeabstand", {0, 200, 10}, &T::AufnAbst, Recordings);
    AddFloat<T>(L, K, "Trennerdicke", {1, 20, 1}, &T::TrennerDicke, Recordings);
    AddFloat<T>(L, K, "Trennerlänge", {0.3, 1, 0.8}, &T::TrennerLaenge, Recordings);
    AddRef<T, quint8>(L, K, "Trennerstil", {0, 4, 0}, [](T& F) -> quint8& { return F.TrennerStil; }, Recordings);
}

void AddFrameValues(std::vector<TFieldValue>& L)
{
    using T = TFeldRahmen;
    const int K = ftRahmen;
    AddAngle(L, K);
    // Selects the line frame and returns its first line. The line must exist already, which
    // NewFieldOfKind sees to by adding two when a new frame has none.
    const auto Line = [](T& F) -> TRLinienInfo& {
        F.FrameKind = rkLinien;
        return F.Lines.at(0);
    };
    AddRef<T, quint8>(L, K, "Rahmenart", {0, 4, 0}, [](T& F) -> quint8& { return F.FrameKind; });
    AddRef<T, qint32>(L, K, "Liniendicke", {1, 50, 10}, [Line](T& F) -> qint32& { return Line(F).Thickness; });
    AddRef<T, qint32>(L, K, "Linienabstand", {0, 500, 10}, [Line](T& F) -> qint32& { return Line(F).Distance; });
    AddRef<T, quint8>(L, K, "Eckenart", {0, 8, 0}, [Line](T& F) -> quint8& { return Line(F).CornerKind; });
    // The corner size is tried with corner kind 1. The entry for CornerKind just above leaves the
    // kind to the value being set.
    AddRef<T, qint32>(L, K, "Eckengröße", {10, 500, 20}, [Line](T& F) -> qint32& {
        Line(F).CornerKind = 1;
        return Line(F).CornerSize;
    });
    const auto Band = [](T& F) { F.FrameKind = rkBilder; };
    AddRef<T, qint32>(L, K, "Bandbreite", {0, 990, 50}, [](T& F) -> qint32& { return F.BandWidth; }, Band);
    AddRef<T, quint8>(L, K, "Kantenart", {0, 4, 1}, [](T& F) -> quint8& { return F.BevelKind; }, Band);
    // The symbol values need both the frame kind and a symbol source, so the two are set together
    // for all three entries.
    const auto Symbol = [](T& F) {
        F.FrameKind = rkSymbol;
        F.SymbolSource = 1;
    };
    AddRef<T, qint32>(L, K, "Symbolgröße", {20, 300, 20}, [](T& F) -> qint32& { return F.SymbolChar.Size; }, Symbol);
    AddRef<T, qint32>(L, K, "Symbolabstand", {0, 100, 5}, [](T& F) -> qint32& { return F.SymbolDistance; }, Symbol);
    AddRef<T, qint32>(L, K, "Symbolgröße min.", {20, 80, 50}, [](T& F) -> qint32& { return F.SymbolMinPercent; },
                      Symbol);
    // Returns the first pattern in a usable state. One is added if the frame has none, and a
    // length of 0 is taken as a pattern not yet filled in. Such a pattern gets measures that fit
    // together: its eight parts, 20+10+20+10+20+10+5+5, add up to its length of 100. A pattern
    // that has a length keeps its own values.
    const auto Pattern = [](T& F) -> TRMusterInfo& {
        F.FrameKind = rkMuster;
        if (F.Patterns.empty())
            F.AddMusterInfos(1);
        TRMusterInfo& P = F.Patterns[0];
        if (P.Length == 0) {
            P.Thickness = 5;
            P.HeightOut = P.HeightIn = 30;
            P.Length = 100;
            P.Parts = {20, 10, 20, 10, 20, 10, 5, 5};
        }
        return P;
    };
    AddRef<T, quint8>(L, K, "Bandmuster", {0, 10, 0}, [Pattern](T& F) -> quint8& { return Pattern(F).PatternType; });
    AddRef<T, qint32>(L, K, "Banddicke", {1, 20, 5}, [Pattern](T& F) -> qint32& { return Pattern(F).Thickness; });
    AddRef<T, qint32>(L, K, "Bandabstand", {0, 500, 0}, [Pattern](T& F) -> qint32& { return Pattern(F).Distance; });
    AddRef<T, qint32>(L, K, "Höhe außen", {0, 500, 30}, [Pattern](T& F) -> qint32& { return Pattern(F).HeightOut; });
    AddRef<T, qint32>(L, K, "Höhe innen", {0, 500, 30}, [Pattern](T& F) -> qint32& { return Pattern(F).HeightIn; });
    AddRef<T, qint32>(L, K, "Bandlänge", {10, 1000, 100}, [Pattern](T& F) -> qint32& { return Pattern(F).Length; });
    // Only the first part is varied. At the upper end of its range, 100 instead of 20, the parts
    // of the pattern filled in above add up to 180 against a length of 100, so parts and length
    // need not agree here.
    AddRef<T, qint32>(L, K, "Teil A", {0, 100, 20}, [Pattern](T& F) -> qint32& { return Pattern(F).Parts[0]; });
    AddRef<T, qint32>(L, K, "Teil Rest", {0, 100, 0}, [Pattern](T& F) -> qint32& { return Pattern(F).PartRest; });
    AddRef<T, quint8>(L, K, "Anstieg B", {0, 100, 0}, [Pattern](T& F) -> quint8& { return Pattern(F).Rises[0]; });
    // The spacing belongs to the colour sequence, so the sequence is turned on and given three
    // colours if it has none.
    AddRef<T, qint32>(L, K, "Farbabstand", {0, 100, 0}, [Pattern](T& F) -> qint32& {
        Pattern(F).UseColourSequence = true;
        if (Pattern(F).Colours.empty())
            Pattern(F).Colours = {0x0000FF, 0x00FF00, 0xFF0000};
        return Pattern(F).ColourSpacing;
    });
}

// The form field: its kind, corners, roundings, bevel, stripe and edge
// line (a value of no number reads as the dialog's least).
void AddFormValues(std::vector<TFieldValue>& L)
{
    using T = TFeldForm;
    const int K = ftForm;
    AddAngle(L, K);
    AddRef<T, quint8>(L, K, "Form", {0, 18, 0}, [](T& F) -> quint8& { return F.FormKind; });
    // Makes a Show step that selects one form. FormKind is captured by value, as the step is kept
    // in the list after this call. Each measure below is paired with a form that uses it, such as
    // the corner count with fkStern.
    const auto Kind = [](int FormKind) { return [FormKind](T& F) { F.FormKind = quint8(FormKind); }; };
    AddRef<T, qint32>(L, K, "Rundung", {0, 300, 100}, [](T& F) -> qint32& { return F.Rounding; }, Kind(fkAbgerundet));
    AddRef<T, qint32>(L, K, "Ecken", {3, 50, 5}, [](T& F) -> qint32& { return F.CornerCount; }, Kind(fkStern));
    AddRef<T, qint32>(L, K, "Formdrehung", {-180, 360, 0}, [](T& F) -> qint32& { return F.Rotation; }, Kind(fkStern));
    AddRef<T, qint32>(L, K, "Spitzigkeit", {0, 99, 50}, [](T& F) -> qint32& { return F.Sharpness; }, Kind(fkStern));
    AddRef<T, qint32>(L, K, "Prozent", {0, 45, 25}, [](T& F) -> qint32& { return F.Percent; }, Kind(fkKreuzRund));
    // Two switches are needed here: a form with a bevel, and BevelAuto off so that the width given
    // is the one that counts.
    AddFloat<T>(L, K, "Kantenbreite", {0, 300, 0}, &T::BevelWidth, [](T& F) {
        F.FormKind = fkTafelErhoeht;
        F.BevelAuto = false;
    });
    AddRef<T, qint32>(L, K, "Streifenhöhe", {0, 100, 33}, [](T& F) -> qint32& { return F.StripeHeight; },
                      Kind(fkStreifen));
    AddRef<T, qint32>(L, K, "Streifenrest", {0, 100, 45}, [](T& F) -> qint32& { return F.StripeReserve; },
                      Kind(fkStreifen));
    AddFloat<T>(L, K, "Randlinienbreite", {0, 300, 0}, &T::EdgeLineWidth, [](T& F) { F.EdgeLines = true; });
    AddRef<T, quint8>(L, K, "Randlinienart", {0, 4, 0}, [](T& F) -> quint8& {
        F.EdgeLines = true;
        return F.EdgeLineStyle;
    });
    // The two separate roundings count only while EqualRounding is off, so this entry and the next
    // clear it. The single rounding further up leaves EqualRounding as the field has it.
    AddRef<T, qint32>(L, K, "Rundung horz.", {0, 300, 200}, [](T& F) -> qint32& {
        F.FormKind = fkAbgerundet;
        F.EqualRounding = false;
        return F.RoundingH;
    });
    AddRef<T, qint32>(L, K, "Rundung vert.", {0, 300, 100}, [](T& F) -> qint32& {
        F.FormKind = fkAbgerundet;
        F.EqualRounding = false;
        return F.RoundingV;
    });
    // Clears BereichsSchrift itself, because NewFieldOfKind does not do so for form fields.
    L.push_back({K, "Schriftgröße", {4, 150, 10}, true,
                 [](TFeldBasis& Field, double V) {
                     As<T>(Field).BereichsSchrift = false;
                     As<T>(Field).Font->SetSize(float(V));
                 },
                 [](const TFeldBasis& Field) { return double(As<T>(Field).Font->GetSize()); }});
}

// The graphic-font text, the quantity text and the inner line of a shape.
void AddTextFieldKinds(std::vector<TFieldValue>& L)
{
    {
        using T = TFeldGrafikText;
        const int K = ftGrafikText;
        AddAngle(L, K);
        AddFloat<T>(L, K, "Höhe", {50, 1000, 200}, &T::TextHeight);
        AddFloat<T>(L, K, "Zeilenabstand", {0, 100, 10}, &T::LineGap);
        AddFloat<T>(L, K, "Zeichendrehung max.", {0, 25, 10}, &T::MaxRotation, [](T& F) { F.RotationsOn = true; });
        // Unlike the matching entry of the text field, this one adds no angles, so the field must
        // already hold at least one.
        AddRef<T, float>(L, K, "Zeichendrehung", {-25, 25, 0}, [](T& F) -> float& {
            F.RotationsOn = true;
            return F.Rotations.at(0);
        });
        AddFloat<T>(L, K, "Zeichenversatz horz. max.", {0, 9.9, 9.9}, &T::MaxOffsetX, [](T& F) { F.OffsetsOn = true; });
        AddFloat<T>(L, K, "Zeichenversatz vert. max.", {0, 9.9, 9.9}, &T::MaxOffsetY, [](T& F) { F.OffsetsOn = true; });
        // The offset is set through setY and read through y(), so there is no float member to hand
        // to AddFloat. The first offset must exist. Reading does not turn OffsetsOn on.
        L.push_back({K, "Zeichenversatz", {-9.9, 9.9, 0}, true,
                     [](TFeldBasis& Field, double V) {
                         As<T>(Field).OffsetsOn = true;
                         As<T>(Field).Offsets.at(0).setY(V);
                     },
                     [](const TFeldBasis& Field) { return As<T>(Field).Offsets.at(0).y(); }});
        AddRef<T, float>(L, K, "Textdrehung", {-90, 90, 45}, [](T& F) -> float& {
            F.TextInfo->LayoutMode = tlmRotated;
            return F.TextInfo->Rotation;
        });
    }
    {
        using T = TFeldMengenText;
        const int K = ftMengenText;
        AddAngle(L, K);
        AddFloat<T>(L, K, "Abstand", {0, 200, 0}, &T::Inset);
    }
    {
        using T = TFeldShape;
        const int K = ftShape;
        AddAngle(L, K);
        const auto Inner = [](T& F) { F.InnerShapeOn = true; };
        AddRef<T, float>(L, K, "Innenlinie", {1, 200, 1}, [](T& F) -> float& { return F.InnerLine->Width; }, Inner);
        AddRef<T, quint8>(L, K, "Innenlinie Strichart", {0, 4, 0}, [](T& F) -> quint8& { return F.InnerLine->LineStyle; },
                          Inner);
        // The outline is switched on here as well as in NewFieldOfKind, so the entry also works on
        // a shape whose outline was off.
        AddRef<T, float>(L, K, "Umrissbreite", {1, 200, 3}, [](T& F) -> float& {
            F.LinieAn = true;
            return F.Linie->Width;
        });
        L.push_back({K, "Schriftgröße", {4, 150, 10}, true,
                     [](TFeldBasis& Field, double V) {
                         As<T>(Field).BereichsSchrift = false;
                         As<T>(Field).Font->SetSize(float(V));
                     },
                     [](const TFeldBasis& Field) { return double(As<T>(Field).Font->GetSize()); }});
    }
}

std::string Shown(double V)
{
    // A stream prints six significant digits and drops trailing zeros, which keeps labels short:
    // 0.1 stays 0.1 and 2147483647 becomes 2.14748e+09. Values that differ only beyond the sixth
    // digit look the same in a label.
    std::ostringstream S;
    S << V;
    return S.str();
}

} // namespace

const std::vector<TFieldValue>& FieldValues()
{
    // Built on the first call and constant afterwards. Its entries keep their addresses for the
    // rest of the program, and FieldValueRows relies on that when its closures hold references to
    // them.
    static const std::vector<TFieldValue> List = [] {
        std::vector<TFieldValue> L;
        AddTableValues(L);
        AddLineValues(L);
        AddOutlineValues(L);
        AddTextValues(L);
        AddFrameValues(L);
        AddFormValues(L);
        AddTextFieldKinds(L);
        return L;
    }();
    return List;
}

std::unique_ptr<TFeldBasis> NewFieldOfKind(int Kind)
{
    // The result is null when the factory makes no field for Kind, so callers with an arbitrary
    // kind must check it. The kinds named in the value list are expected to give a field.
    std::unique_ptr<TFeldBasis> Field = CreateNewFeld(Kind, nullptr, nullptr, 200, 200);
    if (!Field)
        return nullptr;
    // Positions and sizes are in tenths of a millimetre: 200 is 20 mm and 800 is 80 mm.
    // UpdateGeometry comes after all four are set, so that it works from the final rectangle.
    Field->PosX = 200;
    Field->PosY = 200;
    Field->Width = 800;
    Field->Height = 500;
    Field->UpdateGeometry();
    // The order of these tests matters. A dynamic_cast also succeeds for classes derived from the
    // one asked for, so a derived class has to be tested before its base, or it would get the
    // base's content.
    if (auto* Table = dynamic_cast<TFeldTabelle*>(Field.get())) {
        // Adds only the columns that are missing, so a table that starts with more keeps them.
        while (Table->GetSpaltenCount() < 3)
            Table->AddSpalte();
        Table->FixedContent = true;
        // The row count matches the four texts put into each cell list below; change the two
        // together. One of the texts holds a line break, so cells of more than one line occur too.
        Table->RowCount = 4;
        for (QStringList& Cells : Table->Cells)
            Cells = {QStringLiteral("eins"), QStringLiteral("zwei zwei"), QStringLiteral("drei\ndrei"),
                     QStringLiteral("vier")};
        for (int I = 0; I < Table->GetSpaltenCount(); ++I)
            Table->GetSpalte(I).Caption = QStringLiteral("Kopf %1").arg(I + 1);
    } else if (auto* Graphic = dynamic_cast<TFeldGrafikText*>(Field.get())) {
        Graphic->Text = QStringLiteral("Mervalo");
    } else if (auto* Quantity = dynamic_cast<TFeldMengenText*>(Field.get())) {
        Quantity->RtfText = QStringLiteral("{\\rtf1 Mervalo Mengentext}");
    } else if (auto* Shape = dynamic_cast<TFeldShape*>(Field.get())) {
        Shape->SetText(QStringLiteral("Mervalo Form"));
        Shape->LinieAn = true;
    } else if (auto* Form = dynamic_cast<TFeldForm*>(Field.get())) {
        Form->SetText(QStringLiteral("Mervalo Form"));
        Form->LinieAn = true;
    } else if (auto* Text = dynamic_cast<TFeldText*>(Field.get())) {
        // Gives the text field its own font and a fixed text. The font size entry depends on the
        // first, and the recordings entries replace the second with their own source.
        Text->BereichsSchrift = false;
        Text->TextQuelle = tqFest;
        Text->SetText(QStringLiteral("Mervalo Etikett\nzweite Zeile"));
    } else if (auto* Frame = dynamic_cast<TFeldRahmen*>(Field.get())) {
        // Makes sure there is a first line for the frame entries to work on. A thickness of 0 is
        // then raised to 10, and lines that already have one keep it.
        if (Frame->Lines.empty())
            Frame->AddLinienInfos(2);
        for (TRLinienInfo& Line : Frame->Lines)
            if (Line.Thickness == 0)
                Line.Thickness = 10;
    } else if (auto* Area = dynamic_cast<TFeldFlaeche*>(Field.get())) {
        Area->LinieAn = true;
    }
    return Field;
}

std::unique_ptr<TFeldBasis> FieldThroughRecord(TFeldBasis& Model)
{
    // Declared outside the closures because the reading one hands its result out through it. It
    // stays null if no field is read. The field returned is a new object, and Model is only
    // written from.
    std::unique_ptr<TFeldBasis> Field;
    ThroughRecord([&](TWriter& Writer) { Model.WriteTo(Writer); },
                  [&](TReader& Reader) { Field = ReadFeldRecord(Reader, nullptr); });
    return Field;
}

std::vector<TFieldValueRow> FieldValueRows()
{
    std::vector<TFieldValueRow> Rows;
    // One row for each pair of entry and extreme value, with all extremes of one entry following
    // each other. The extremes are the same for every entry; its Range plays no part here.
    for (const TFieldValue& Value : FieldValues())
        for (const double V : ExtremeValues())
            Rows.push_back({std::to_string(Value.Kind) + " " + Value.Name + " = " + Shown(V), [&Value, V] {
                                // The field is made only when the row is run, and anew each time,
                                // so rows do not affect each other. Value may be held by reference
                                // since the list is static, while V is copied because it ends with
                                // the loop pass. The field is used unchecked, so every listed Kind
                                // must be one the factory can make.
                                std::unique_ptr<TFeldBasis> Field = NewFieldOfKind(Value.Kind);
                                Value.Set(*Field, V);
                                return FieldThroughRecord(*Field);
                            }});
    return Rows;
}
