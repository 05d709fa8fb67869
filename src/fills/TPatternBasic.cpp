#include "fills/TPatternBasic.h"

#include "fills/FillSupport.h"
#include "fills/PatternKinds.h"
#include "fills/PatternSupport.h"
#include "fills/TFillBasic.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"

#include <array>
#include <cmath>

namespace {

struct TPatternKind
{
    TPatternReader Reader;
    TPatternCopier Copier;
};

// Starts with the program's own kinds, so that every reader of documents
// knows them without further set-up.
std::array<TPatternKind, ptLastKind + 1>& Kinds()
{
    static std::array<TPatternKind, ptLastKind + 1> Table = [] {
        std::array<TPatternKind, ptLastKind + 1> T;
        for (quint8 Code = 1; Code <= ptLastKind; ++Code)
            StandardPatternKind(Code, T[Code].Reader, T[Code].Copier);
        return T;
    }();
    return Table;
}

// Appends every figure of Source to Dest turning the same way (clockwise
// on the page), so that under the winding rule overlapping figures join
// instead of cancelling each other out.
void AddFiguresClockwise(const TGPGraphicsPath& Source, TGPGraphicsPath& Dest)
{
    const std::vector<TGPPointF>& Points = Source.GetPathPoints();
    const std::vector<quint8>& Types = Source.GetPathTypes();
    const size_t N = Points.size();
    size_t Start = 0;
    while (Start < N) {
        size_t End = Start + 1;
        while (End < N && (Types[End] & PathPointTypePathTypeMask) != PathPointTypeStart)
            ++End;
        // Twice the signed area of the polygon through the figure's points
        // (control points included): its sign is the figure's turn.
        double Area = 0;
        for (size_t I = Start; I < End; ++I) {
            const TGPPointF& A = Points[I];
            const TGPPointF& B = Points[I + 1 < End ? I + 1 : Start];
            Area += double(A.X) * B.Y - double(B.X) * A.Y;
        }
        TGPGraphicsPath Figure(std::span<const TGPPointF>(Points.data() + Start, End - Start),
                               std::span<const quint8>(Types.data() + Start, End - Start));
        if (Area < 0)
            Figure.Reverse();
        Dest.AddPath(Figure, false);
        Start = End;
    }
}

// Sets the most members an element shows for the scope of one draw.
class TMostMembers
{
public:
    TMostMembers(int& Most, int Value) : FMost(Most) { FMost = Value; }
    ~TMostMembers() { FMost = 0; }
    TMostMembers(const TMostMembers&) = delete;
    TMostMembers& operator=(const TMostMembers&) = delete;

private:
    int& FMost;
};

} // namespace

void TPatternDeleter::operator()(TPatternBasic* Pattern) const
{
    if (Pattern != NoPattern())
        delete Pattern;
}

TPatternBasic* NoPattern()
{
    // Never freed: every holder compares against it.
    static TPatternBasic* const None = new TPatternBasic(ptNone, false);
    return None;
}

TPatternPtr NoPatternPtr()
{
    return TPatternPtr(NoPattern());
}

void RegisterPatternKind(quint8 Code, TPatternReader Reader, TPatternCopier Copier)
{
    if (Code == ptNone || Code > ptLastKind)
        return;
    Kinds()[Code] = TPatternKind{std::move(Reader), std::move(Copier)};
}

bool IsPatternKindRegistered(quint8 Code)
{
    return Code != ptNone && Code <= ptLastKind && Kinds()[Code].Reader && Kinds()[Code].Copier;
}

// ---------------------------------------------------------------- TPatternBasic

TPatternBasic::~TPatternBasic() = default;

TPatternPtr TPatternBasic::ReadPattern(TReader& Reader)
{
    const quint8 Code = quint8(Reader.ReadInteger() & 0x7F);
    if (Code == ptNone)
        return NoPatternPtr();
    if (!IsPatternKindRegistered(Code))
        throw EReadError();
    return Kinds()[Code].Reader(Reader);
}

TPatternPtr TPatternBasic::Clone(const TPatternBasic* Pattern)
{
    if (Pattern == nullptr || Pattern->Type == ptNone || !IsPatternKindRegistered(Pattern->Type))
        return NoPatternPtr();
    return Kinds()[Pattern->Type].Copier(*Pattern);
}

void TPatternBasic::AssignCommon(const TPatternBasic& Source)
{
    UseSecondLayer = Source.UseSecondLayer;
}

void TPatternBasic::ReadFrom(TReader& Reader)
{
    UseSecondLayer = Reader.ReadBoolean();
}

void TPatternBasic::Draw(TGPGraphics&, const TGPRectF&) {}

void TPatternBasic::DrawWithFill(TGPGraphics&, const TGPRectF&, TFillBasic&) {}

void TPatternBasic::WriteTo(TWriter& Writer) const
{
    Writer.WriteInteger(Type);
    if (Type != ptNone)
        Writer.WriteBoolean(UseSecondLayer);
}

// ---------------------------------------------------------------- TPatternRepeat

void TPatternRepeat::AssignCommon(const TPatternBasic& Source)
{
    TPatternBasic::AssignCommon(Source);
    if (const auto* S = dynamic_cast<const TPatternRepeat*>(&Source)) {
        OffsetX = S->OffsetX;
        OffsetY = S->OffsetY;
        SpacingX = S->SpacingX;
        SpacingY = S->SpacingY;
        Staggered = S->Staggered;
    }
}

void TPatternRepeat::ReadFrom(TReader& Reader)
{
    TPatternBasic::ReadFrom(Reader);
    OffsetX = float(Reader.ReadFloat());
    OffsetY = float(Reader.ReadFloat());
    SpacingX = float(Reader.ReadFloat());
    SpacingY = float(Reader.ReadFloat());
    Staggered = Reader.ReadBoolean();
}

void TPatternRepeat::WriteTo(TWriter& Writer) const
{
    TPatternBasic::WriteTo(Writer);
    Writer.WriteFloat(OffsetX);
    Writer.WriteFloat(OffsetY);
    Writer.WriteFloat(SpacingX);
    Writer.WriteFloat(SpacingY);
    Writer.WriteBoolean(Staggered);
}

void TPatternRepeat::AddElement(const TGPPointF&, TGPGraphicsPath&) {}

void TPatternRepeat::DrawElement(TGPGraphics&, TGPGraphicsPath&, const TGPPointF&) {}

TGPRectF TPatternRepeat::GetElementSize() const
{
    return TGPRectF();
}

void TPatternRepeat::ReachLengths(std::vector<float*>& Lengths)
{
    Lengths.insert(Lengths.end(), {&OffsetX, &OffsetY, &SpacingX, &SpacingY});
}

void TPatternRepeat::WalkForDevice(TGPGraphics& Graphics, const TGPRectF& Rect,
                                   const std::function<void(const TGPPointF&)>& Visit) const
{
    const TGPRectF Size = GetElementSize();
    if (!RepeatResolves(Graphics, double(SpacingX) + Size.Width, double(SpacingY) + Size.Height))
        return;
    WalkGrid(Rect, Visit, DeviceCellBound(Graphics, Rect));
}

void TPatternRepeat::WalkGrid(const TGPRectF& Rect, const std::function<void(const TGPPointF&)>& Visit,
                              long long MaxPoints) const
{
    const TGPRectF Size = GetElementSize();
    const double EW = Size.Width;
    const double EH = Size.Height;
    double StepX = double(SpacingX) + EW;
    const double StepY = double(SpacingY) + EH;
    // An element of no size, or a step that does not move forward, would
    // never leave the rectangle: nothing is drawn.
    if (!(EW > 0) || !(EH > 0) || !(StepX > 0) || !(StepY > 0) || !std::isfinite(StepX) || !std::isfinite(StepY))
        return;
    const double X0 = double(Rect.X) + EW / 2;
    const double X0b = X0 - StepX;
    const double Y0 = double(Rect.Y) + EH / 2;
    const double XEnd = double(Rect.X) + Rect.Width + StepX;
    const double YEnd = double(Rect.Y) + Rect.Height + StepY;
    if (Staggered)
        StepX = 2 * StepX;
    const double YStart = Y0 + OffsetY;
    if (!std::isfinite(YStart) || !std::isfinite(X0 + OffsetX))
        return;
    long long Points = 0;
    bool Toggle = false;
    for (long long Row = 0;; ++Row) {
        const double Y = YStart + double(Row) * StepY;
        if (!(Y < YEnd))
            break;
        const double XStart = (Staggered && Toggle ? X0b : X0) + OffsetX;
        Toggle = !Toggle;
        for (long long Col = 0;; ++Col) {
            const double X = XStart + double(Col) * StepX;
            if (!(X < XEnd))
                break;
            if (++Points > MaxPoints)
                return;
            Visit(TGPPointF(float(X), float(Y)));
        }
    }
}

void TPatternRepeat::Draw(TGPGraphics& Graphics, const TGPRectF& Rect)
{
    // An empty rectangle never draws.
    if (!IsPositive(Rect.Width) || !IsPositive(Rect.Height))
        return;
    std::vector<float*> Lengths;
    ReachLengths(Lengths);
    const TLengthsWithinReach Clamp(Lengths, ReachOf(Rect));
    const TMostMembers Most(FMostMembers, RingMembersShown(Graphics, GetElementSize().Width));
    TGPGraphicsPath Scratch;
    WalkForDevice(Graphics, Rect, [&](const TGPPointF& P) { DrawElement(Graphics, Scratch, P); });
}

void TPatternRepeat::DrawWithFill(TGPGraphics& Graphics, const TGPRectF& Rect, TFillBasic& Fill)
{
    // Elements and their members may overlap (wide petals, rings closer
    // than their size, negative spacing): the outlines are joined by the
    // winding rule, every figure turning the same way.
    if (!IsPositive(Rect.Width) || !IsPositive(Rect.Height))
        return;
    std::vector<float*> Lengths;
    ReachLengths(Lengths);
    const TLengthsWithinReach Clamp(Lengths, ReachOf(Rect));
    const TMostMembers Most(FMostMembers, RingMembersShown(Graphics, GetElementSize().Width));
    TGPGraphicsPath Outlines(TGPFillMode::Winding);
    TGPGraphicsPath Element;
    // Outlines only of elements that can reach into the rectangle: the
    // walk may start far off it (offsets beyond the rectangle's reach).
    const TGPRectF Size = GetElementSize();
    const QRectF Into = Rect.ToQRectF().adjusted(-std::fabs(Size.Width), -std::fabs(Size.Height), std::fabs(Size.Width),
                                                 std::fabs(Size.Height));
    WalkForDevice(Graphics, Rect, [&](const TGPPointF& P) {
        if (!Into.contains(P.ToQPointF()))
            return;
        Element.Reset();
        AddElement(P, Element);
        AddFiguresClockwise(Element, Outlines);
    });
    Fill.FillPath(Graphics, Rect, Outlines);
}
