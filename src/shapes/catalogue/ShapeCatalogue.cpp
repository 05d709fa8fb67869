/*
 * Turns the text rows of the catalogue into parsed types once and registers them with the shape
 * dispatch, paired with the functions that build outlines from them. A reader first gathers the
 * rows of all tables by type number, then parses each one, following "use" into other rows as
 * needed. The results go into two static deques, and the registered builders keep plain pointers
 * into these. When a shape is built, the builder casts its data pointer back, evaluates the points
 * with the outline's adjust values or calls a generator, and then sets warp, edge lists and text
 * rectangle. Faults in the rows are raised as EOutlineNotation, mostly with the type number in
 * front.
 */
#include "shapes/catalogue/ShapeCatalogue.h"

#include "foundation/drawing/GeometryHelpers.h"
#include "shapes/catalogue/CatalogueRows.h"
#include "shapes/catalogue/OutlineNotation.h"

#include "shapes/ShapeDispatch.h"
#include "shapes/TGPExtPolygon.h"
#include "shapes/TGPExtPolygons.h"

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>

namespace {

// Blanks inside parentheses do not split, so "(0.5, 1)" stays one word. The words are views into
// S, whose characters must outlive them.
std::vector<std::string_view> Words(std::string_view S)
{
    return SplitNotation(S, ' ', true);
}

// Being noreturn, it can end a branch of a function that returns a value, as in Number below.
[[noreturn]] void Fail(int Type, const char* What)
{
    throw EOutlineNotation(QStringLiteral("Formtyp %1: %2").arg(Type).arg(QString::fromUtf8(What)));
}

float Number(int Type, std::string_view W)
{
    // ParseNumber does not know which row it is reading, so its fault is replaced by one that
    // names the type.
    try {
        return ParseNumber(W);
    } catch (const EOutlineNotation&) {
        Fail(Type, "Zahl erwartet");
    }
}

int Count(int Type, std::string_view W)
{
    const float V = Number(Type, W);
    // The range is checked before the cast, so the conversion to int is exact; "22.5" and "-1" are
    // refused, 0 is accepted.
    if (V != std::floor(V) || V < 0 || V > 10000)
        Fail(Type, "ganze Zahl erwartet");
    return int(V);
}

// For values that are fixed while the rows are read, when there is no outline yet to supply adjust
// values. Without adjust terms C is the whole value.
float ConstOf(int Type, const TLinearValue& V)
{
    if (!V.IsConstant())
        Fail(Type, "fester Wert erwartet");
    return V.C;
}

// Two corner points become position and size: "0.25,0.25 0.75,0.75" gives x 0.25, y 0.25, width
// 0.5, height 0.5.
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

// Unlike CornersToRect, the last two numbers are width and height. Empty pieces are kept, so a
// stray comma as in "0.1,,0.2,0.3,0.4" makes a fifth piece and fails instead of vanishing.
TGPRectF ParseRect(int Type, std::string_view Text)
{
    std::vector<float> V;
    for (std::string_view Item : SplitNotation(Text, ',', false))
        V.push_back(Number(Type, Item));
    if (V.size() != 4)
        Fail(Type, "Rechteck x,y,w,h erwartet");
    return TGPRectF(V[0], V[1], V[2], V[3]);
}

// The exceptions a row claims from the catalogue's rules. The defaults are the strict case: no
// exception, and the unit square as bounds.
struct TAllow
{
    bool Ccw = false, Open = false, ListsWithoutWarp = false, Fill = false;
    TGPRectF Bounds{0, 0, 1, 1};
};

// Single is true for rows of simple types. For a compound row "lists-without-warp" matches no
// branch and ends as an unknown word.
TAllow ParseAllow(int Type, std::string_view Text, bool Single)
{
    TAllow A;
    const std::vector<std::string_view> W = Words(Text);
    for (size_t i = 0; i < W.size(); ++i) {
        if (W[i] == "ccw")
            A.Ccw = true;
        else if (W[i] == "open")
            A.Open = true;
        else if (W[i] == "fills")
            A.Fill = true;
        else if (W[i] == "lists-without-warp" && Single)
            A.ListsWithoutWarp = true;
        else if (W[i] == "bounds" && i + 2 < W.size()) {
            // The two words after "bounds" are joined again because CornersToRect takes one text.
            // With fewer than two words left the condition above fails and "bounds" itself is
            // reported as unknown.
            A.Bounds = CornersToRect(Type, std::string(W[i + 1]) + " " + std::string(W[i + 2]));
            i += 2;
        } else
            Fail(Type, "unbekanntes Prüfwort");
    }
    return A;
}

// The numbers are those of TPartSpec::Kind and also index TKindsStated::Counts, so the three must
// change together. -1 means no part letter.
int KindOfLetter(std::string_view L)
{
    if (L == "L")
        return 0;
    if (L == "Q")
        return 1;
    if (L == "C")
        return 2;
    return -1;
}

// ---------------------------------------------------------------- builders

void AppendParts(TGPExtPolygon& O, const TOutlineSpec& Spec)
{
    // Each part carries its own start point, so a part is built without looking at the one before
    // it, even where a new run begins.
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

// Data must be the TCatalogueType registered together with this function. The parts come first,
// because the edge lists and several text rectangle forms refer to them by number.
void BuildCatalogueOutline(TGPExtPolygon& O, const void* Data)
{
    const auto& T = *static_cast<const TCatalogueType*>(Data);
    // The star factor is stored first, as the star generators read it; a
    // polygon row may store one too, which then only travels with the outline.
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
    // Set after the generator has run, so that the row's own warp and edge lists are the ones that
    // remain.
    O.WarpKind = T.Warp;
    O.SetTopEdgeParts(T.Top);
    O.SetRightEdgeParts(T.Right);
    O.SetBottomEdgeParts(T.Bottom);
    O.SetLeftEdgeParts(T.Left);
    const std::array<float, 4> A = O.AdjustValues();
    switch (T.TextForm) {
    // Nothing to set: the text rectangle stays as the outline has it after the steps above.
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
        // ParseRect yields plain numbers without adjust terms, so C is read directly; P1 holds the
        // position, W and H the size.
        O.TextRect = TGPRectF(T.P1.X.C, T.P1.Y.C, T.W, T.H);
        break;
    // The part numbers travel as floats in the X constants of P1 and P2, where TwoIndexes put
    // them.
    case TCatalogueType::tfParts:
        O.SetTextRectFromParts(int(T.P1.X.C), int(T.P2.X.C));
        break;
    // The rectangle spans the start points of two parts. Type 13 has "starts 1, 4" on a hexagon
    // with vertices at 180 + k * 60 degrees: vertex 1 at 240 degrees is 0.25,0.066987 and vertex 4
    // at 60 degrees is 0.75,0.933013. If either part does not exist, the rectangle is left
    // unchanged.
    case TCatalogueType::tfStarts: {
        const TGPPolyBasisPart* I = O.PartAt(int(T.P1.X.C));
        const TGPPolyBasisPart* J = O.PartAt(int(T.P2.X.C));
        if (I && J)
            O.SetTextRectFromPoints(I->StartPoint, J->StartPoint);
        break;
    }
    // Turns one point about a centre by two angles, stated in degrees, to get opposite corners.
    // For type 19 the top point 0.5,0 turned by -45 and 135 degrees about 0.5,0.5 gives 0.146447
    // and 0.853553 on both axes, the inscribed square.
    case TCatalogueType::tfTurn: {
        const TGPPointF C = T.P1.Eval(A), P = T.P2.Eval(A);
        O.SetTextRectFromPoints(RotatePointF(C, P, T.Angle1 * RadPerDegree), RotatePointF(C, P, T.Angle2 * RadPerDegree));
        break;
    }
    }
}

// Data must be the TCompoundType registered together with this function.
void BuildCompound(TGPExtPolygons& S, const void* Data)
{
    const auto& T = *static_cast<const TCompoundType*>(Data);
    bool First = true;
    for (const TOutlineSpec& Spec : T.Outlines) {
        auto O = std::make_unique<TGPExtPolygon>(&S);
        // S gets a plain pointer while the outline is still being filled; it stays valid because
        // the move into AddOutline below passes on ownership, not the object.
        S.SetActiveOutline(O.get());
        AppendParts(*O, Spec);
        O->UpdatePath();
        // Only the first outline carries the stated text rectangle. It is set after UpdatePath, so
        // nothing that call does can replace it.
        if (First && T.HasTextRect)
            O->TextRect = T.TextRect;
        First = false;
        S.AddOutline(std::move(O));
    }
}

// Parsed types live here for the program run; deques keep their addresses.
std::deque<TCatalogueType>& ParsedTypes()
{
    // Created on the first call, so it does not depend on the order in which static objects of
    // different files are set up.
    static std::deque<TCatalogueType> D;
    return D;
}

std::deque<TCompoundType>& ParsedCompounds()
{
    static std::deque<TCompoundType> D;
    return D;
}

// Every file of rows, in one place.
std::vector<std::span<const TCatalogueEntry>> OutlineTables()
{
    // The order of the tables does not matter, since the reader sorts the rows by type number. A
    // new table of simple types has to be listed here to be read.
    return {RowsOfTypes001To020(), RowsOfTypes021To142(), RowsOfTypes143To219(), RowsOfTypes220To320(),
            RowsOfTypes321To411()};
}

std::vector<std::span<const TCompoundEntry>> CompoundTables()
{
    return {RowsOfCompoundTypes()};
}

// Reads all rows, each once, a row that another row uses first; a chain of
// uses that comes back to its own row is a fault.
class TCatalogueReader
{
public:
    // Collects every row before any is parsed, so that "use" can name a row of a later table. The
    // maps keep pointers to the rows, which must therefore stay in place while the reader works.
    TCatalogueReader()
    {
        for (std::span<const TCatalogueEntry> Table : OutlineTables())
            for (const TCatalogueEntry& E : Table) {
                // Simple and compound types share one range of numbers; these checks keep the two
                // maps apart, so a number is never in both.
                if (E.Type < 1 || E.Type > ShapeTypeCount || IsCompoundShapeType(E.Type))
                    Fail(E.Type, "keine Nummer einer einfachen Form");
                // emplace does not replace an existing entry; a false second value means the
                // number is already taken.
                if (!FSingleRows.emplace(E.Type, &E).second)
                    Fail(E.Type, "zwei Zeilen für einen Formtyp");
            }
        for (std::span<const TCompoundEntry> Table : CompoundTables())
            for (const TCompoundEntry& E : Table) {
                if (!IsCompoundShapeType(E.Type))
                    Fail(E.Type, "keine Nummer einer zusammengesetzten Form");
                if (!FCompoundRows.emplace(E.Type, &E).second)
                    Fail(E.Type, "zwei Zeilen für einen Formtyp");
            }
    }

    // Runs through the types in ascending order. Rows already parsed because another row used them
    // are returned from the finished maps at once.
    void ReadAll()
    {
        for (const auto& [Type, Row] : FSingleRows)
            Single(Type);
        for (const auto& [Type, Row] : FCompoundRows)
            Compound(Type);
    }

    // The pointers lead into the static deques, so they remain valid after the reader is gone.
    const std::map<int, TCatalogueType*>& SingleTypes() const { return FSingle; }
    const std::map<int, TCompoundType*>& CompoundTypes() const { return FCompound; }

private:
    // The way back from the parser into the reader: a "use" met in ParseOutline comes here and may
    // parse another row, which may again use others. The returned function holds this reader and
    // must not outlive it.
    TOutlineResolver Resolver()
    {
        return [this](int Type, int Outline) -> TOutlineSpec {
            if (Outline == 0) {
                if (FSingleRows.count(Type) == 0)
                    Fail(Type, "verwendeter Formtyp hat keine Zeile");
                // Returned as a copy, so a "map" or "mirror" in the using row leaves the stored
                // type as it is. A row built by a generator has no Spec and yields an outline
                // without parts.
                return Single(Type)->Spec;
            }
            if (FCompoundRows.count(Type) == 0)
                Fail(Type, "verwendeter Formtyp hat keine Zeile");
            const TCompoundType* C = Compound(Type);
            // Outlines count from 1, hence the minus one below. A negative number turns into a
            // huge size_t and fails here too.
            if (size_t(Outline) > C->Outlines.size())
                Fail(Type, "verwendete Kontur fehlt");
            return C->Outlines[size_t(Outline - 1)];
        };
    }

    TCatalogueType* Single(int Type)
    {
        if (auto It = FSingle.find(Type); It != FSingle.end())
            return It->second;
        // Finding the type already present means its own parsing led back to it. With 324 using
        // 323, a row 323 that used 324 would arrive here a second time for the same number.
        if (!FReading.insert(Type).second)
            Fail(Type, "Zeilen verwenden einander im Kreis");
        // The row is parsed as the argument, before push_back runs. Rows it uses are thus already
        // in the deque, and back() below is this row.
        ParsedTypes().push_back(ParseCatalogueEntry(*FSingleRows.at(Type), Resolver()));
        FReading.erase(Type);
        return FSingle[Type] = &ParsedTypes().back();
    }

    TCompoundType* Compound(int Type)
    {
        if (auto It = FCompound.find(Type); It != FCompound.end())
            return It->second;
        // The set is shared with Single, so a circle that passes through both simple and compound
        // rows is found as well.
        if (!FReading.insert(Type).second)
            Fail(Type, "Zeilen verwenden einander im Kreis");
        ParsedCompounds().push_back(ParseCompoundEntry(*FCompoundRows.at(Type), Resolver()));
        FReading.erase(Type);
        return FCompound[Type] = &ParsedCompounds().back();
    }

    std::map<int, const TCatalogueEntry*> FSingleRows;
    std::map<int, const TCompoundEntry*> FCompoundRows;
    // Finished types; an entry appears only after its row was parsed completely, which lets Single
    // use the map as its cache.
    std::map<int, TCatalogueType*> FSingle;
    std::map<int, TCompoundType*> FCompound;
    // Types whose parsing has begun but not ended, that is, the current chain of uses.
    std::set<int> FReading;
};

} // namespace

// The look of the text picks one of three forms: a colon means numbered ranges, a letter joined to
// a number means groups in order, anything else means totals per kind. Empty text states nothing
// and sets neither Ordered nor Counted.
TKindsStated ParseKindsStated(std::string_view Text)
{
    TKindsStated K;
    Text = TrimBlanks(Text);
    if (Text.empty())
        return K;
    auto Bad = [&]() {
        throw EOutlineNotation(
            QStringLiteral("Ungültige Teilarten: %1").arg(QString::fromLatin1(Text.data(), qsizetype(Text.size()))));
    };
    // Digits only, so signs and blanks are refused; at most five of them, so the value stays
    // within 99999 and stoi cannot overflow.
    auto ToInt = [&](std::string_view W) {
        if (W.empty() || W.size() > 5 || W.find_first_not_of("0123456789") != std::string_view::npos)
            Bad();
        return std::stoi(std::string(W));
    };
    if (const size_t Colon = Text.find(':'); Colon != std::string_view::npos) {
        // Part ranges: "38: L 0-1, C 2-15, L 16".
        const int Total = ToInt(TrimBlanks(Text.substr(0, Colon)));
        K.Ordered = true;
        for (std::string_view Item : SplitNotation(Text.substr(Colon + 1), ',', true)) {
            const std::vector<std::string_view> W = Words(Item);
            if (W.size() != 2 || KindOfLetter(W[0]) < 0)
                Bad();
            const size_t Dash = W[1].find('-');
            // Without a dash the whole word is the number, and "L 16" covers part 16 alone.
            const int From = ToInt(W[1].substr(0, Dash));
            const int To = Dash == std::string_view::npos ? From : ToInt(W[1].substr(Dash + 1));
            // Each range must begin exactly where the list ends, which rules out gaps and
            // overlaps. In "17: L 0-1, C 2-15, L 16" the list grows to 2, 16 and 17 kinds, and 17
            // matches the total.
            if (From != int(K.Kinds.size()) || To < From)
                Bad();
            K.Kinds.insert(K.Kinds.end(), size_t(To - From + 1), quint8(KindOfLetter(W[0])));
        }
        if (int(K.Kinds.size()) != Total)
            Bad();
        return K;
    }
    // Split at commas and then at blanks, so "5 L, 10 C" becomes 5, L, 10, C.
    std::vector<std::string_view> Items;
    for (std::string_view Item : SplitNotation(Text, ',', true))
        for (std::string_view W : Words(Item))
            Items.push_back(W);
    // A first item longer than its letter, such as "L2", marks the group form; a count begins with
    // a digit instead.
    if (!Items.empty() && KindOfLetter(Items[0].substr(0, 1)) >= 0 && Items[0].size() > 1) {
        // Kind groups: "L2 C14 L1".
        K.Ordered = true;
        for (std::string_view W : Items) {
            const int Kind = KindOfLetter(W.substr(0, 1));
            if (Kind < 0)
                Bad();
            // "L2 C14 L1" becomes two lines, fourteen cubics and one line, 17 kinds in order. A
            // letter without a number leaves ToInt an empty word and fails.
            K.Kinds.insert(K.Kinds.end(), size_t(ToInt(W.substr(1))), quint8(Kind));
        }
        return K;
    }
    // Counts: "5 L, 10 C".
    if (Items.size() % 2 != 0 || Items.empty())
        Bad();
    K.Counted = true;
    for (size_t i = 0; i < Items.size(); i += 2) {
        const int Kind = KindOfLetter(Items[i + 1]);
        if (Kind < 0)
            Bad();
        // Added rather than assigned, so a letter may occur more than once. "5 L, 10 C" adds 5 to
        // entry 0 and 10 to entry 2.
        K.Counts[size_t(Kind)] += ToInt(Items[i]);
    }
    return K;
}

// The first word of the outline decides: a generator name stores its arguments and leaves Spec
// empty, anything else is read as outline notation. The remaining fields are then parsed in the
// same way for both.
TCatalogueType ParseCatalogueEntry(const TCatalogueEntry& E, const TOutlineResolver& Resolve)
{
    TCatalogueType T;
    T.Type = E.Type;
    // Text fields of a row may be null, which a string_view must not be built from, hence the
    // replacement by an empty text here and below.
    const std::string_view Outline = TrimBlanks(E.Outline ? E.Outline : "");
    const std::vector<std::string_view> W = Words(Outline);
    const std::string_view Head = W.empty() ? std::string_view() : W[0];
    auto StarArgs = [&](TCatalogueType::TGenerator G) {
        if (W.size() != 4)
            Fail(E.Type, "Stern: N, Drehung, Faktor erwartet");
        T.Generator = G;
        T.N = Count(E.Type, W[1]);
        T.Rotation = Number(E.Type, W[2]);
        T.StarFactor = Number(E.Type, W[3]);
    };
    if (Head == "polygon") {
        // The star factor is optional for a polygon; without it T.StarFactor keeps its default.
        // The star generators require it.
        if (W.size() != 3 && W.size() != 4)
            Fail(E.Type, "Vieleck: N, Drehung und wahlweise Sternfaktor erwartet");
        T.Generator = TCatalogueType::gPolygon;
        T.N = Count(E.Type, W[1]);
        T.Rotation = Number(E.Type, W[2]);
        if (W.size() == 4)
            T.StarFactor = Number(E.Type, W[3]);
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
        T.Spec = ParseOutline(Outline, Resolve);

    T.Top = ParseIndexList(E.Top ? E.Top : "");
    T.Right = ParseIndexList(E.Right ? E.Right : "");
    T.Bottom = ParseIndexList(E.Bottom ? E.Bottom : "");
    T.Left = ParseIndexList(E.Left ? E.Left : "");
    // Checked before the cast, since a value such as 256 would otherwise wrap to 0 in a quint8.
    if (E.Warp < 0 || E.Warp > 3)
        Fail(E.Type, "Verzerrungsart 0 bis 3 erwartet");
    T.Warp = quint8(E.Warp);

    const std::vector<std::string_view> Form = Words(E.TextRect ? E.TextRect : "");
    const std::string_view FormHead = Form.empty() ? std::string_view() : Form[0];
    const std::string_view TextRect = TrimBlanks(E.TextRect ? E.TextRect : "");
    // The form's arguments as one text, for "rect", "parts" and "starts", whose commas and blanks
    // belong to a list. "points" and "turn" take them word by word from Args.
    const std::string_view FormArgs = TrimBlanks(TextRect.substr(FormHead.size()));
    const std::vector<std::string_view> Args(Form.empty() ? Form.end() : Form.begin() + 1, Form.end());
    // Stores two part numbers in the X constants of P1 and P2, from which BuildCatalogueOutline
    // casts them back to int.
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
        if (Args.size() != 2)
            Fail(E.Type, "zwei Punkte erwartet");
        T.TextForm = TCatalogueType::tfPoints;
        T.P1 = ParsePoint(Args[0]);
        T.P2 = ParsePoint(Args[1]);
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
        if (Args.size() != 4)
            Fail(E.Type, "Mitte, Punkt und zwei Winkel erwartet");
        T.TextForm = TCatalogueType::tfTurn;
        T.P1 = ParsePoint(Args[0]);
        T.P2 = ParsePoint(Args[1]);
        T.Angle1 = Number(E.Type, Args[2]);
        T.Angle2 = Number(E.Type, Args[3]);
    } else
        Fail(E.Type, "unbekannte Textrechteck-Form");

    // Null and empty text both mean that no rectangle is stated; HasExpect tells this apart from a
    // stated one.
    if (E.Expect && *E.Expect) {
        T.HasExpect = true;
        T.Expect = CornersToRect(E.Type, E.Expect);
    }
    const TAllow A = ParseAllow(E.Type, E.Allow ? E.Allow : "", true);
    T.AllowCcw = A.Ccw;
    T.AllowOpen = A.Open;
    T.AllowListsWithoutWarp = A.ListsWithoutWarp;
    T.MustFill = A.Fill;
    T.AllowedBounds = A.Bounds;
    try {
        // ParseKindsStated reports the text but not the row, so its fault is replaced by one with
        // the type number.
        T.StatedKinds = ParseKindsStated(E.Parts ? E.Parts : "");
    } catch (const EOutlineNotation&) {
        Fail(E.Type, "ungültige Teilarten");
    }
    return T;
}

TCompoundType ParseCompoundEntry(const TCompoundEntry& E, const TOutlineResolver& Resolve)
{
    TCompoundType T;
    T.Type = E.Type;
    // Empty pieces are kept, so an outline missing between two bars reaches ParseOutline instead
    // of shifting the numbers that "use N/k" counts.
    for (std::string_view Outline : SplitNotation(E.Outlines ? E.Outlines : "", '|', false))
        T.Outlines.push_back(ParseOutline(Outline, Resolve));
    if (E.TextRect && *E.TextRect) {
        T.HasTextRect = true;
        T.TextRect = ParseRect(E.Type, E.TextRect);
    }
    const TAllow A = ParseAllow(E.Type, E.Allow ? E.Allow : "", false);
    T.AllowCcw = A.Ccw;
    T.AllowOpen = A.Open;
    T.MustFill = A.Fill;
    T.AllowedBounds = A.Bounds;
    return T;
}

void RegisterShapeCatalogue()
{
    static bool Done = false;
    if (Done)
        return;
    // Set before the work starts, so a call made while the rows are being read returns at once.
    Done = true;
    TCatalogueReader Reader;
    // All rows are parsed before the first builder is registered, so a fault in any of them leaves
    // none of the catalogue's builders registered.
    Reader.ReadAll();
    for (const auto& [Type, T] : Reader.SingleTypes())
        RegisterOutlineBuilder(Type, {&BuildCatalogueOutline, T});
    for (const auto& [Type, T] : Reader.CompoundTypes())
        RegisterCompoundBuilder(Type, {&BuildCompound, T});
}

void RegisterShapeCatalogueOnFirstUse()
{
    // Passes the function itself for the dispatch to call; its Done flag keeps a second call from
    // registering the types again.
    RegisterBuildersOnFirstUse(&RegisterShapeCatalogue);
}

const TCatalogueType* FindCatalogueType(int Type)
{
    const TOutlineBuilder* B = FindOutlineBuilder(Type);
    // The data pointer is untyped, so it is cast only when the builder is the catalogue's own. A
    // type with another builder or with none gives null.
    return B && B->Build == &BuildCatalogueOutline ? static_cast<const TCatalogueType*>(B->Data) : nullptr;
}

const TCompoundType* FindCompoundType(int Type)
{
    const TCompoundBuilder* B = FindCompoundBuilder(Type);
    // The same test for compound types, against BuildCompound.
    return B && B->Build == &BuildCompound ? static_cast<const TCompoundType*>(B->Data) : nullptr;
}
