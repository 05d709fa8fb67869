/*
 * Builds the outline path of a text and paints it with a background, an effect, a fill and an
 * outline, each chosen by a small kind number. The Make functions come first: they give the path,
 * the characters and the bounds for the fill, which DrawTextPath then takes to paint the layers
 * from back to front. Both halves depend on FillRotation, which decides at what stage of turning
 * the bounds are taken and by what angle the fill is turned later. The settings are copied,
 * written and read field by field, and the writer and the current reader must keep the same order.
 */
#include "text/TSchriftInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/PictureRecords.h"
#include "foundation/startup/ProductConstants.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/PathEffects.h"
#include "foundation/textpaths/ProgramFonts.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/textpaths/TTextLine.h"
#include "foundation/textpaths/TextMeasuring.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPGraphicsPathIterator.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "platform/gdiplus/TGPPen.h"
#include "text/TFontInfo.h"
#include "text/TGPBlockText.h"
#include "text/TGPEnvelopeText.h"
#include "text/TTextInfo.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

template <typename T>
void ListAdd(std::vector<T>& List, const T& Item)
{
    List.push_back(Item);
}

template <typename T>
void ListSetCount(std::vector<T>& List, int Count)
{
    // A negative count empties the list; growing it appends zero values.
    List.resize(size_t(std::max(Count, 0)));
}

template <typename T>
void ListDelete(std::vector<T>& List, int Index)
{
    // An index outside the list is ignored, so callers need not check a selection of -1.
    if (Index >= 0 && size_t(Index) < List.size())
        List.erase(List.begin() + Index);
}

template <typename T>
void ListInsert(std::vector<T>& List, int Index, const T& Item)
{
    // An index equal to the size is allowed and appends the item.
    if (Index >= 0 && size_t(Index) <= List.size())
        List.insert(List.begin() + Index, Item);
}

// The item leaves From and is inserted at To; the others keep their order.
template <typename T>
void ListMove(std::vector<T>& List, int From, int To)
{
    if (From < 0 || To < 0 || size_t(From) >= List.size() || size_t(To) >= List.size() || From == To)
        return;
    const T item = List[size_t(From)];
    List.erase(List.begin() + From);
    // To is the item's index in the finished list, also when it moves towards the end: moving 0 to
    // 2 in A B C D leaves B C D and then gives B C A D.
    List.insert(List.begin() + To, item);
}

} // namespace

// LetterFill has to exist from the start, because Assign and both readers fill the object in place
// instead of making one.
TSchriftInfo::TSchriftInfo(TBackgroundPainter Painter)
    : LetterFill(TFillInfo::CreateBlend(0, 0xFFFFFFFFu, 0xFFFFFF00u, true, 0)),
      FillColors{0xFF0000FFu, 0xFFFFA500u, 0xFF008000u, 0xFFFFFF00u, 0xFFFF0000u, 0xFFFF00FFu},
      OutlineColors{0xFFDA70D6u, 0xFF8B4513u, 0xFF48D1CCu, 0xFFC71585u},
      CharAngles{-5, 5},
      CharOffsets{{0, 2}, {0, -2}},
      BackgroundPainter(std::move(Painter))
{
}

TSchriftInfo::~TSchriftInfo() = default;

// Copies the settings one by one, so a new field has to be added here as well as in WriteTo and
// ReadFrom. BackgroundPainter is not copied: the target keeps the one it was constructed with.
void TSchriftInfo::Assign(const TSchriftInfo& O)
{
    if (this == &O)
        return;
    EffectKind = O.EffectKind;
    FillKind = O.FillKind;
    OutlineKind = O.OutlineKind;
    BackgroundKind = O.BackgroundKind;
    BackgroundForm = O.BackgroundForm;
    BackgroundAllLines = O.BackgroundAllLines;
    FillRotation = O.FillRotation;
    EffectDirection = O.EffectDirection;
    ShadowColor = O.ShadowColor;
    ShadowStrength = O.ShadowStrength;
    ReliefLightColor = O.ReliefLightColor;
    ReliefDarkColor = O.ReliefDarkColor;
    ReliefStrength = O.ReliefStrength;
    ExtrusionColor = O.ExtrusionColor;
    ExtrusionDepth = O.ExtrusionDepth;
    GlowColor = O.GlowColor;
    GlowWidth = O.GlowWidth;
    SoftEdge = O.SoftEdge;
    // Copies the contents into the target's own fill object; the two infos never share one through
    // this call.
    LetterFill->Assign(O.LetterFill.get());
    FillColors = O.FillColors;
    FillColorsOscillate = O.FillColorsOscillate;
    FillColorRange = O.FillColorRange;
    FillGreyAllowed = O.FillGreyAllowed;
    OutlineColor = O.OutlineColor;
    OutlineWidth = O.OutlineWidth;
    InnerLineColor = O.InnerLineColor;
    InnerLineWidth = O.InnerLineWidth;
    GlowLineColor = O.GlowLineColor;
    GlowLineWidth = O.GlowLineWidth;
    GlowLineHaloColor = O.GlowLineHaloColor;
    GlowLineHaloWidth = O.GlowLineHaloWidth;
    OutlineColors = O.OutlineColors;
    OutlineColorsOscillate = O.OutlineColorsOscillate;
    OutlineColorRange = O.OutlineColorRange;
    OutlineGreyAllowed = O.OutlineGreyAllowed;
    RoundJoins = O.RoundJoins;
    RotateChars = O.RotateChars;
    MaxRotation = O.MaxRotation;
    CharAngles = O.CharAngles;
    OffsetChars = O.OffsetChars;
    MaxOffsetX = O.MaxOffsetX;
    MaxOffsetY = O.MaxOffsetY;
    CharOffsets = O.CharOffsets;
    BackgroundGlowColor = O.BackgroundGlowColor;
    BackgroundGlowStrength = O.BackgroundGlowStrength;
    OversizeColor = O.OversizeColor;
    OversizeStrength = O.OversizeStrength;
    BackgroundColor = O.BackgroundColor;
    BackgroundOverhangX = O.BackgroundOverhangX;
    BackgroundOverhangY = O.BackgroundOverhangY;
    BackgroundGradientWidth = O.BackgroundGradientWidth;
    RoundSize = O.RoundSize;
    CutSize = O.CutSize;
    HexaSize = O.HexaSize;
    BulgeSize = O.BulgeSize;
}

// The order of the calls is the stored format. ReadFrom takes the fields back in exactly this
// order, so a field added, removed or moved here needs the same change there, and content already
// stored needs a version check to stay readable.
void TSchriftInfo::WriteTo(TWriter& W) const
{
    W.WriteInteger(EffectKind);
    W.WriteInteger(FillKind);
    W.WriteInteger(OutlineKind);
    W.WriteInteger(BackgroundKind);
    W.WriteInteger(BackgroundForm);
    W.WriteBoolean(BackgroundAllLines);
    W.WriteInteger(FillRotation);
    W.WriteInteger(EffectDirection);
    W.WriteColor(ShadowColor);
    W.WriteColor(ReliefLightColor);
    W.WriteColor(ReliefDarkColor);
    W.WriteColor(ExtrusionColor);
    W.WriteColor(GlowColor);
    W.WriteFloat(ShadowStrength);
    W.WriteFloat(ReliefStrength);
    W.WriteFloat(ExtrusionDepth);
    W.WriteFloat(GlowWidth);
    W.WriteBoolean(SoftEdge);
    WriteGPColorArray(W, FillColors);
    W.WriteBoolean(FillColorsOscillate);
    W.WriteInteger(FillColorRange);
    W.WriteBoolean(FillGreyAllowed);
    W.WriteColor(OutlineColor);
    W.WriteColor(InnerLineColor);
    W.WriteColor(GlowLineColor);
    W.WriteColor(GlowLineHaloColor);
    WriteGPColorArray(W, OutlineColors);
    W.WriteBoolean(OutlineColorsOscillate);
    W.WriteInteger(OutlineColorRange);
    W.WriteBoolean(OutlineGreyAllowed);
    W.WriteBoolean(RoundJoins);
    W.WriteFloat(OutlineWidth);
    W.WriteFloat(InnerLineWidth);
    W.WriteFloat(GlowLineWidth);
    W.WriteFloat(GlowLineHaloWidth);
    W.WriteBoolean(RotateChars);
    W.WriteFloat(MaxRotation);
    WriteSingleArray(W, QList<float>(CharAngles.begin(), CharAngles.end()));
    W.WriteBoolean(OffsetChars);
    W.WriteFloat(MaxOffsetX);
    W.WriteFloat(MaxOffsetY);
    WritePointFArray(W, CharOffsets);
    W.WriteColor(BackgroundGlowColor);
    W.WriteColor(OversizeColor);
    W.WriteColor(BackgroundColor);
    W.WriteFloat(BackgroundGlowStrength);
    W.WriteFloat(OversizeStrength);
    W.WriteFloat(BackgroundOverhangX);
    W.WriteFloat(BackgroundOverhangY);
    W.WriteFloat(BackgroundGradientWidth);
    W.WriteFloat(RoundSize);
    W.WriteFloat(CutSize);
    W.WriteFloat(HexaSize);
    W.WriteFloat(BulgeSize);
    LetterFill->WriteTo(W);
}

void TSchriftInfo::ReadFrom(TReader& R)
{
    // Content up to version 22 has a much shorter record with a different meaning of its numbers,
    // so it must branch off before anything is read.
    if (LoadedContentVersion <= 22) {
        ReadFromOld(R);
        return;
    }
    // Only the low eight bits are kept, so 257 is read as 1. An effect, fill or outline kind
    // unknown to the drawing code matches none of its cases and paints nothing.
    auto byte = [&R] { return quint8(R.ReadInteger()); };
    // A strength, width or size that is no finite number is the dialog's
    // default; finite ones are kept as stored and bounded where drawn.
    auto single = [&R](const TStoredRange& Range) { return Range.Finite(float(R.ReadFloat())); };
    namespace E = LetterEffectRanges;
    EffectKind = byte();
    FillKind = byte();
    OutlineKind = byte();
    BackgroundKind = byte();
    BackgroundForm = byte();
    BackgroundAllLines = R.ReadBoolean();
    FillRotation = byte();
    EffectDirection = byte();
    ShadowColor = R.ReadColor();
    ReliefLightColor = R.ReadColor();
    ReliefDarkColor = R.ReadColor();
    ExtrusionColor = R.ReadColor();
    GlowColor = R.ReadColor();
    ShadowStrength = single(E::ShadowStrength);
    ReliefStrength = single(E::ReliefStrength);
    ExtrusionDepth = single(E::ExtrusionDepth);
    GlowWidth = single(E::GlowWidth);
    SoftEdge = R.ReadBoolean();
    FillColors = ReadGPColorArray(R);
    FillColorsOscillate = R.ReadBoolean();
    FillColorRange = byte();
    FillGreyAllowed = R.ReadBoolean();
    OutlineColor = R.ReadColor();
    InnerLineColor = R.ReadColor();
    GlowLineColor = R.ReadColor();
    GlowLineHaloColor = R.ReadColor();
    OutlineColors = ReadGPColorArray(R);
    OutlineColorsOscillate = R.ReadBoolean();
    OutlineColorRange = byte();
    OutlineGreyAllowed = R.ReadBoolean();
    RoundJoins = R.ReadBoolean();
    OutlineWidth = single(E::OutlineWidth);
    InnerLineWidth = single(E::InnerLineWidth);
    GlowLineWidth = single(E::GlowLineWidth);
    GlowLineHaloWidth = single(E::GlowLineHaloWidth);
    RotateChars = R.ReadBoolean();
    MaxRotation = single(E::MaxRotation);
    QList<float> angles;
    // Read into a temporary list first, because the stored array goes into a QList while
    // CharAngles is a vector, and each angle is checked on the way.
    ReadSingleArray(R, angles);
    CharAngles.clear();
    for (const float angle : angles)
        CharAngles.push_back(E::CharAngle.Finite(angle));
    OffsetChars = R.ReadBoolean();
    MaxOffsetX = single(E::MaxOffset);
    MaxOffsetY = single(E::MaxOffset);
    CharOffsets = ReadPointFArray(R);
    // Each coordinate is checked by itself, so one damaged value does not cost the other.
    for (TGPPointF& offset : CharOffsets) {
        offset.X = E::CharOffset.Finite(offset.X);
        offset.Y = E::CharOffset.Finite(offset.Y);
    }
    BackgroundGlowColor = R.ReadColor();
    OversizeColor = R.ReadColor();
    BackgroundColor = R.ReadColor();
    BackgroundGlowStrength = single(E::BackgroundGlowStrength);
    OversizeStrength = single(E::OversizeStrength);
    BackgroundOverhangX = single(E::BackgroundOverhang);
    BackgroundOverhangY = single(E::BackgroundOverhang);
    BackgroundGradientWidth = single(E::BackgroundGradientWidth);
    RoundSize = single(E::RoundSize);
    CutSize = single(E::CutSize);
    HexaSize = single(E::HexaSize);
    BulgeSize = single(E::BulgeSize);
    LetterFill->ReadFrom(R);
}

// Translates the old single effect number into the separate effect, fill and outline kinds.
// Settings the old record does not hold keep the values they have. Every case below reads exactly
// one integer, the strength, whether it is used or not; skipping it would shift all the reads that
// follow.
void TSchriftInfo::ReadFromOld(TReader& R)
{
    const qint32 effect = R.ReadInteger();
    switch (effect) {
    case 1:
        // A shadow behind letters in the font colour (fill kind 3).
        EffectKind = 1;
        FillKind = 3;
        ShadowStrength = float(R.ReadInteger());
        break;
    case 2:
    case 3: {
        // Relief and engraving keep their numbers.
        EffectKind = quint8(effect);
        // Fill kind 2 paints nothing in FillText, so only the light and dark copies around the
        // letters show.
        FillKind = 2;
        ReliefStrength = float(R.ReadInteger());
        break;
    }
    case 4:
        // Outlined letters, at first without a fill; the fill kind becomes 4 further down when the
        // record turns out to hold a fill. The strength has no use here and is read only to be
        // passed over.
        OutlineKind = 1;
        FillKind = 2;
        OutlineWidth = 0.1f;
        R.ReadInteger();
        break;
    default:
        R.ReadInteger();
        break;
    }
    // Read here because of its place in the stream, but applied only at the end of the method.
    const bool outline = R.ReadBoolean();
    OutlineColor = ColorToARGB(quint32(R.ReadInteger()));
    // From version 13 on a flag says whether the letters are filled. Before that it follows from
    // the fill itself: a first layer other than NoFill() counts as filled. Either way this matters
    // only for outlined letters.
    if (LoadedContentVersion >= 13) {
        const bool filled = R.ReadBoolean();
        if (filled && OutlineKind == 1)
            FillKind = 4;
        LetterFill->ReadFrom(R);
    } else {
        LetterFill->ReadOldWithPicture(R);
        if (LetterFill->FirstLayer() != NoFill() && OutlineKind == 1)
            FillKind = 4;
    }
    // Comes last because the tests above recognise outlined letters by OutlineKind 1. Effect 4
    // with a fill but with the flag off therefore ends as fill kind 4 without an outline. The flag
    // only switches an outline off, never on.
    if (!outline)
        OutlineKind = 0;
}

void TSchriftInfo::MarkStructureUsed()
{
    // LetterFill is drawn for fill kind 4 only, so with another kind its structure does not count
    // as used.
    if (FillKind == 4)
        LetterFill->MarkStructureUsed();
}

void TSchriftInfo::AddOffset(const TGPPointF& Offset) { ListAdd(CharOffsets, Offset); }
void TSchriftInfo::SetOffsetCount(int Count) { ListSetCount(CharOffsets, Count); }
void TSchriftInfo::DeleteOffset(int Index) { ListDelete(CharOffsets, Index); }
void TSchriftInfo::InsertOffset(int Index, const TGPPointF& Offset) { ListInsert(CharOffsets, Index, Offset); }
void TSchriftInfo::MoveOffset(int From, int To) { ListMove(CharOffsets, From, To); }
void TSchriftInfo::AddAngle(float Angle) { ListAdd(CharAngles, Angle); }
void TSchriftInfo::SetAngleCount(int Count) { ListSetCount(CharAngles, Count); }
void TSchriftInfo::DeleteAngle(int Index) { ListDelete(CharAngles, Index); }
void TSchriftInfo::InsertAngle(int Index, float Angle) { ListInsert(CharAngles, Index, Angle); }
void TSchriftInfo::MoveAngle(int From, int To) { ListMove(CharAngles, From, To); }
// The list to change is passed in, since there are two of them, FillColors and OutlineColors, with
// the same editing functions.
void TSchriftInfo::AddColor(std::vector<ARGB>& List, ARGB Color) { ListAdd(List, Color); }
void TSchriftInfo::SetColorCount(std::vector<ARGB>& List, int Count) { ListSetCount(List, Count); }
void TSchriftInfo::DeleteColor(std::vector<ARGB>& List, int Index) { ListDelete(List, Index); }
void TSchriftInfo::InsertColor(std::vector<ARGB>& List, int Index, ARGB Color) { ListInsert(List, Index, Color); }
void TSchriftInfo::MoveColor(std::vector<ARGB>& List, int From, int To) { ListMove(List, From, To); }

// ---------------------------------------------------------------- building the text outline

namespace {

// Outline block texts kept for the fonts used last, so that repeated builds
// find their glyphs converted already. At most this many fonts are kept.
constexpr size_t KeptBlockFonts = 4;

// Returns the block text of a font, making it on a miss. The list is ordered by last use, so the
// entry dropped from the back is the one unused for longest. The objects are held by pointer and
// do not move when the list is reordered; a reference stays valid until its font is dropped.
TGPBlockText& SharedBlockText(const gdi::TLogFont& LogFont)
{
    static std::vector<std::pair<gdi::TLogFont, std::unique_ptr<TGPBlockText>>> kept;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].first == LogFont) {
            // Brings entry i to the front and shifts those before it back by one: in A B C D a hit
            // on C gives C A B D.
            std::rotate(kept.begin(), kept.begin() + ptrdiff_t(i), kept.begin() + ptrdiff_t(i) + 1);
            return *kept.front().second;
        }
    }
    auto text = std::make_unique<TGPBlockText>();
    text->SetFont(LogFont, true);
    if (kept.size() >= KeptBlockFonts)
        kept.pop_back();
    kept.insert(kept.begin(), {LogFont, std::move(text)});
    return *kept.front().second;
}

// Positive angles turn clockwise in GDI+ with y pointing down, while text and field angles count
// counter-clockwise, so the callers pass them negated.
void TurnPath(TGPGraphicsPath& Path, float Angle, const TGPPointF& Centre)
{
    TGPMatrix m;
    m.RotateAt(Angle, Centre);
    Path.Transform(m);
}

// The family of a font description, "Arial" when it cannot be made.
TGPFontFamily FamilyOf(const TFontInfo& Font)
{
    TGPFontFamily family(ResolveFontFamilyName(Font.GetName()));
    if (!family.IsAvailable())
        return TGPFontFamily(QStringLiteral("Arial"));
    return family;
}

// A pen of the outline: round joins, or mitre-clipped joins with limit 2.
TGPPen OutlinePen(ARGB Color, float Width, bool RoundJoins)
{
    TGPPen pen(Color, Width);
    if (RoundJoins) {
        pen.SetLineJoin(TGPLineJoin::Round);
    } else {
        // The low limit cuts off the long spikes that a wide pen would otherwise draw at the
        // pointed corners of letters.
        pen.SetLineJoin(TGPLineJoin::MiterClipped);
        pen.SetMiterLimit(2);
    }
    return pen;
}

// Direction signs of shadows, reliefs and engravings: 0 down-right,
// 1 down-left, 2 up-left, 3 up-right.
TGPPointF DirectionSigns(int Direction)
{
    // Y points down, so 1 in Y means downwards. An unknown number counts as direction 0.
    switch (Direction) {
    case 1: return {-1, 1};
    case 2: return {-1, -1};
    case 3: return {1, -1};
    default: return {1, 1};
    }
}

// Saves the graphics state, clip and transform included, and restores it at the end of the block,
// also on an early return. Nested scopes are undone from the inside out, which is the order Save
// and Restore need.
class TStateScope
{
public:
    explicit TStateScope(TGPGraphics& G) : FG(G), FState(G.Save()) {}
    ~TStateScope() { FG.Restore(FState); }
    TStateScope(const TStateScope&) = delete;
    TStateScope& operator=(const TStateScope&) = delete;

private:
    TGPGraphics& FG;
    TGPGraphicsState FState;
};

} // namespace

// Does nothing here. MakeTextPath calls it before it merges the outlines, the plain and envelope
// variants as their last step on the path.
void TSchriftInfo::AfterBuildPath(TGPGraphicsPath&)
{
}

// Chooses the layout by the mode and the number of lines and returns the characters, while Path
// and FillBounds are outputs. The bounds come from the layout, before the outlines are merged.
std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakeTextPath(TMyGraphics& Graphics, const QString& Text,
    TGPRectF& FillBounds, const TGPPointF& RotationCentre, const TGPPointF& FieldCentre, TGPGraphicsPath& Path,
    float FieldAngle, TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect)
{
    std::unique_ptr<TGPTextCharPaths> glyphs;
    const float angle = TextInfo.RotationAngle();
    // Circular, stacked and path text never break a line: their soft
    // hyphens are not drawn.
    QString unbroken = Text;
    unbroken.remove(SoftBreakChar);
    if (TextInfo.LayoutMode == tlmArc) {
        // Arc mode is tested first because it takes text of several lines too; stacked and path
        // text need a single line.
        glyphs = MakeArcPath(Graphics, unbroken, FillBounds, Path, FieldAngle, TextInfo, Font, TextRect);
    } else if (TextInfo.IsSingleLine(Text)) {
        if (TextInfo.LayoutMode == tlmStacked)
            glyphs = MakeBlockPath(Graphics, MakeStackedText(unbroken), FillBounds, RotationCentre, FieldCentre, Path,
                                   angle, FieldAngle, TextInfo, Font, TextRect);
        else if (TextInfo.LayoutMode == tlmPath)
            glyphs = MakePathTextPath(Graphics, unbroken, FillBounds, Path, FieldAngle, TextInfo, Font, TextRect);
        else
            glyphs = MakeBlockPath(Graphics, Text, FillBounds, RotationCentre, FieldCentre, Path, angle, FieldAngle,
                                   TextInfo, Font, TextRect);
    } else {
        // Text of several lines becomes an ordinary block even in stacked or path mode. It is
        // passed with its soft hyphens, since the block layout may break lines at them.
        glyphs = MakeBlockPath(Graphics, Text, FillBounds, RotationCentre, FieldCentre, Path, angle, FieldAngle,
                               TextInfo, Font, TextRect);
    }
    AfterBuildPath(Path);
    // Overlapping glyphs merge into one outline, unless every glyph contour
    // keeps its own figure for colours per glyph or per figure.
    if (FillKind != 5 && OutlineKind != 4) {
        // With winding fill, overlapping letters whose contours run the same way join; with
        // alternate fill the overlap would become a hole. The second argument of Outline is the
        // flatness: curves become line segments at most about 0.1 units off.
        Path.SetFillMode(TGPFillMode::Winding);
        Path.Outline(nullptr, 0.1f);
    }
    return glyphs;
}

// Works like the block branch of MakeTextPath, but the caller gives the text angle, arc and path
// modes are laid out as plain blocks, and the letters' outlines are not merged.
std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakeTextPathPlain(TMyGraphics& Graphics, const QString& Text,
    TGPRectF& FillBounds, const TGPPointF& RotationCentre, const TGPPointF& FieldCentre, TGPGraphicsPath& Path,
    float TextAngle, float FieldAngle, TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect)
{
    const QString text = TextInfo.IsStacked() && TextInfo.IsSingleLine(Text) ? MakeStackedText(Text) : Text;
    auto glyphs = MakeBlockPath(Graphics, text, FillBounds, RotationCentre, FieldCentre, Path, TextAngle, FieldAngle,
                                TextInfo, Font, TextRect);
    AfterBuildPath(Path);
    return glyphs;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakeEnvelopeTextPath(TMyGraphics&, const QString& Text,
    TGPRectF& FillBounds, TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
    const TGPGraphicsPath& ShapePath, const TGPRectF& TextRect)
{
    // The graphics object is not needed, as the envelope layout measures with its own font
    // outlines. The outlines are not merged here either.
    auto glyphs = MakeEnvelopePath(Text, FillBounds, Path, FieldAngle, TextInfo, Font, ShapePath, TextRect);
    AfterBuildPath(Path);
    return glyphs;
}

// Lays the text out upright, then turns it by the text angle about RotationCentre and by the field
// angle about FieldCentre. FillBounds is taken in between, as FillRotation asks: 2 before any
// turn, 1 after the text's turn, 0 and 3 after both. FillText later turns the fill by the angle
// still missing: with a text angle of 30 and a field angle of 10 that is 40 for 2 and 10 for 1.
std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakeBlockPath(TMyGraphics& Graphics, const QString& Text,
    TGPRectF& FillBounds, const TGPPointF& RotationCentre, const TGPPointF& FieldCentre, TGPGraphicsPath& Path,
    float TextAngle, float FieldAngle, TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect)
{
    // RotateRectF gets the angle in radians, TurnPath further down gets degrees.
    const TGPRectF rect = TextAngle == 0 ? TextRect : RotateRectF(TextRect, float(TextAngle * RadPerDegree));
    TGPGraphicsPath text;
    if (TextInfo.NewScheme)
        MakeOutlineBlockPath(Text, text, TextInfo, Font, rect);
    else
        MakeStringPath(Graphics, Text, text, TextInfo, Font, rect);
    TGPGraphicsPath copy;
    // Splits the text into characters and puts the outline with the per-character offsets and
    // angles into copy, so the bounds below include them.
    auto glyphs = TGPTextCharPaths::CreateFromTextPath(text, copy, CharOffsets, CharAngles, OffsetChars, RotateChars);
    Path.Reset();
    if (FillRotation == 2)
        FillBounds = copy.GetBounds();
    if (TextAngle != 0)
        TurnPath(copy, -TextAngle, RotationCentre);
    if (FillRotation == 1)
        FillBounds = copy.GetBounds();
    if (FieldAngle != 0)
        TurnPath(copy, -FieldAngle, FieldCentre);
    // With false the first figure is not joined to what the path holds.
    Path.AddPath(copy, false);
    if (FillRotation == 0 || FillRotation == 3)
        FillBounds = Path.GetBounds();
    return glyphs;
}

void TSchriftInfo::MakeOutlineBlockPath(const QString& Text, TGPGraphicsPath& Path, const TTextInfo& TextInfo,
                                        const TFontInfo& Font, const TGPRectF& Rect)
{
    const TGPRectF r = DeflateRectF(Rect, 0.1f, 0.1f);
    // The block text is shared by all texts in this font and keeps its converted glyphs. Nothing
    // needs resetting between uses, since LayoutInRectEx sets the alignment itself. The bounds and
    // the line height are required by the call but not used here.
    TGPBlockText& block = SharedBlockText(Font.GetLogFont());
    TGPRectF bounds;
    float lineHeight = 0;
    block.LayoutInRectEx(Path, Text, r, TextInfo.Alignment, TextInfo.VertAlign, TextInfo.DescentCompensation,
                         TextInfo.ScaleJustify, TextInfo.RepeatText, TextInfo.GetSeparator(), bounds, lineHeight);
}

void TSchriftInfo::MakeStringPath(TMyGraphics& Graphics, const QString& Text, TGPGraphicsPath& Path,
                                  TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& Rect)
{
    const float size = float(Font.GetSizeTenthMM());
    // GDI+ keeps about a sixth of an em free at the ends of a line. The rectangle grows by that
    // much to make up for it: a size of 60 at scale 1 gives 10.
    const float grow = size * Graphics.Scale / 6;
    TGPRectF r = Rect;
    InflateRectF(r, grow, grow);
    QString text = Text;
    // Soft hyphens have a meaning only in the outline block layout, so they are taken out before
    // GDI+ gets the text.
    text.remove(SoftBreakChar);
    Path.AddString(text, FamilyOf(Font), Font.GetFamilyStyle(), size, r, &TextInfo.GetStringFormat());
}

// Sets each character separately on a circle, line by line from the outside in. Angles are in
// degrees, with 0 at the right and, as y points down, 90 at the bottom and 270 at the top. Arc
// mode 1 runs clockwise over the upper half and mode 2 counter-clockwise through the lower half,
// so both read from left to right.
std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakeArcPath(TMyGraphics& Graphics, const QString& Text,
    TGPRectF& FillBounds, TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
    const TGPRectF& TextRect)
{
    float start, end;
    bool ccw;
    switch (TextInfo.ArcMode) {
    case 1: start = 181; end = 359; ccw = false; break;
    case 2: start = 179; end = 359; ccw = true; break;
    default: start = TextInfo.ArcStart; end = TextInfo.ArcEnd; ccw = TextInfo.ArcCounterClockwise; break;
    }
    const TGPPointF centre = TextRect.GetCenter();
    float radius = std::min(TextRect.Width, TextRect.Height) / 2;
    // Brings an end between 0 and 360 to 0 or below, so that start - end is positive: 179 and 359
    // become 179 and -1, a length of 180 degrees.
    if (end > 0)
        end -= 360;

    auto glyphs = std::make_unique<TGPTextCharPaths>();
    // Damaged angles lay out nothing.
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(radius)) {
        Path.Reset();
        FillBounds = TGPRectF();
        return glyphs;
    }
    const std::unique_ptr<TGPFont> font = Font.MakeGPFont(Graphics);
    std::vector<TTextLine> lines;
    // The line length is (start - end) degrees of the arc at its radius.
    LayoutArcTextLines(Graphics, *font, TextInfo.WordWrap, end, start, radius, Text, lines);
    // The sample has a capital and a descender, so the line height does not depend on the letters
    // of the text.
    const float lineHeight = MeasureTextAtOrigin(Graphics, QStringLiteral("Xy"), *font, true).Height;

    const TGPFontFamily family = FamilyOf(Font);
    const int style = Font.GetFamilyStyle();
    const float size = float(Font.GetSizeTenthMM());
    TGPStringFormat& format = SharedCenterFormat();
    // The format object is shared, so both alignments are set here and not taken for granted.
    // Centred both ways, each character's outline lies around the origin.
    format.SetAlignment(TGPStringAlignment::Center);
    format.SetLineAlignment(TGPStringAlignment::Center);
    auto outline = [&](const QString& s) {
        TGPGraphicsPath p;
        p.AddString(s, family, style, size, TGPPointF(0, 0), &format);
        return p;
    };
    // Every character is added with the bounds of the same bar as its reference, whatever its own
    // height.
    const TGPRectF reference = outline(QStringLiteral("|")).GetBounds();
    const int alignment = TextInfo.GetStringAlignment();
    const float dir = ccw ? -1.0f : 1.0f;
    for (const TTextLine& line : lines) {
        // The length of one degree of arc at this radius, about 10 units at a radius of 573. Each
        // line moves inwards, and once the radius reaches zero the lines left are not laid out.
        const float perDegree = float(2 * std::numbers::pi * radius / 360);
        if (!(perDegree > 0))
            break;
        // The angle where the next character begins. Alignment 1 makes the line finish at end, 2
        // centres it, anything else begins at start. Clockwise centring adds 180 because end was
        // lowered by a full turn: (181 - 1) / 2 = 90 is the bottom, and 270 is the top that is
        // meant.
        float u = start;
        if (alignment == 1)
            u = ccw ? end + line.Width / perDegree : end - line.Width / perDegree;
        else if (alignment == 2)
            u = ccw ? (start + end) / 2 + line.Width / (2 * perDegree)
                    : (start + end) / 2 - line.Width / (2 * perDegree) + 180;
        // The characters are centred half a line height inside the circle, while their widths are
        // converted to degrees at the circle itself.
        const float glyphRadius = radius - lineHeight / 2;
        for (qsizetype i = 0; i < line.Text.size(); ++i) {
            // A character without a measured width counts as 0. For a surrogate pair the width at
            // its first half is used for the whole.
            const float w = i < qsizetype(line.CharWidths.size()) ? line.CharWidths[size_t(i)] : 0;
            // A character outside the basic plane is drawn whole from its two halves.
            const qsizetype units =
                i + 1 < line.Text.size() && line.Text[i].isHighSurrogate() && line.Text[i + 1].isLowSurrogate() ? 2 : 1;
            const QString character = line.Text.mid(i, units);
            i += units - 1;
            // A space only moves the angle on; no character is added for it.
            if (character == QLatin1String(" ")) {
                u += dir * w / perDegree;
                continue;
            }
            // Half the width goes before the character and half after it, so p is the middle of
            // its cell: a width of 20 at 10 units a degree moves the angle by 1 degree, sets the
            // character and moves it by 1 more.
            u += dir * w / (2 * perDegree);
            const double rad = u * RadPerDegree;
            const TGPPointF p(centre.X + glyphRadius * float(std::cos(rad)), centre.Y + glyphRadius * float(std::sin(rad)));
            // Upright at the top (clockwise) or the bottom (counter-clockwise):
            // the glyph turns clockwise by u - 270 or u - 90 degrees.
            const float turn = ccw ? u - 90 : u - 270;
            glyphs->AddChar(outline(character), p, reference, -turn);
            u += dir * w / (2 * perDegree);
        }
        radius -= lineHeight;
    }
    glyphs->BuildPath(Path);
    // Taken before the field's turn, whatever FillRotation says.
    FillBounds = Path.GetBounds();
    if (FieldAngle != 0)
        TurnPath(Path, -FieldAngle, TextRect.GetCenter());
    return glyphs;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakePathTextPath(TMyGraphics& Graphics, const QString& Text,
    TGPRectF& FillBounds, TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
    const TGPRectF& TextRect)
{
    QString text = Text;
    // Text on a path is one line, so a line break turns into a space.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const float size = float(Font.GetSizeTenthMM());
    const TGPSizeF measured = Graphics.MeasureFamilyTextSize(text, FamilyOf(Font), Font.GetFamilyStyle(), size);
    std::unique_ptr<TGPTextCharPaths> glyphs;
    // Without a guide path the result is an empty set of characters, and the steps below run on it
    // unchanged.
    const std::unique_ptr<TGPGraphicsPath> guide = TextInfo.MakePath(TextRect, 0.6f * measured.Height);
    if (guide)
        glyphs = TGPTextCharPaths::CreateOnPath(TextInfo.GetStringAlignment(), TextInfo.RotateChars,
                                                Font.GetFamilyStyle(), size, Font.GetName(), text, *guide);
    else
        glyphs = std::make_unique<TGPTextCharPaths>();
    // These flags are the lettering's own patterns of angles and offsets; TextInfo.RotateChars
    // above is a separate setting of the path layout. The change must come before BuildPath, which
    // makes the path from the characters.
    if (RotateChars || OffsetChars)
        glyphs->TransformChars(RotateChars, OffsetChars, CharOffsets, CharAngles);
    glyphs->BuildPath(Path);
    FillBounds = Path.GetBounds();
    if (FieldAngle != 0)
        TurnPath(Path, -FieldAngle, TextRect.GetCenter());
    return glyphs;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::MakeEnvelopePath(const QString& Text, TGPRectF& FillBounds,
    TGPGraphicsPath& Path, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font,
    const TGPGraphicsPath& ShapePath, const TGPRectF& TextRect)
{
    // The constructor limits the flatness to 0.1, so the 2.5 given here has no effect by itself.
    TGPEnvelopeText envelope(ShapePath, 2.5f);
    envelope.SetFont(Font.GetLogFont(), true);
    TGPGraphicsPath text;
    float lineHeight = 0;
    envelope.Layout(text, Text, TextInfo.Alignment == 4, TextInfo.ScaleJustify, TextInfo.RepeatText,
                    TextInfo.GetSeparator(), lineHeight);
    TGPGraphicsPath copy;
    auto glyphs = TGPTextCharPaths::CreateFromTextPath(text, copy, CharOffsets, CharAngles, OffsetChars, RotateChars);
    Path.Reset();
    const TGPPointF centre = TextRect.GetCenter();
    // A LetterFill that turns with the field needs the bounds from before the turn. In all other
    // cases, and with a field angle of 0, the bounds of the finished path are right.
    if (!(FillKind == 4 && (FillRotation == 1 || FillRotation == 2) && FieldAngle != 0)) {
        if (FieldAngle != 0)
            TurnPath(copy, -FieldAngle, centre);
        Path.AddPath(copy, false);
        FillBounds = Path.GetBounds();
    } else {
        // For a FillRotation of 2 FillBounds keeps the value the caller passed in.
        if (FillRotation == 1)
            FillBounds = copy.GetBounds();
        TurnPath(copy, -FieldAngle, centre);
        Path.AddPath(copy, false);
    }
    return glyphs;
}

// ---------------------------------------------------------------- drawing

void TSchriftInfo::DrawTextPath(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPPointF& RotationCentre,
    float ExtraAngle, float FieldAngle, const TTextInfo& TextInfo, const TFontInfo& Font, const TGPRectF& TextRect,
    const TGPRectF& FieldRect, const TGPRectF& FillRect, const TGPGraphicsPath& Path)
{
    // The layers go from back to front: field background, text background, effect, fill, outline.
    // The outer scope gives the caller back its clip and transform; each layer that changes the
    // clip has a scope of its own, so that its clip does not reach the next layer.
    TStateScope state(Graphics);
    if (TextInfo.IsNotFillShape()) {
        const TGPMatrix world = Graphics.GetTransform();
        // Clips to the field turned by its angle. GDI+ fixes a clip region when it is set, so
        // putting the transform back afterwards does not move it. The turn goes about the current
        // origin.
        Graphics.RotateTransform(-FieldAngle);
        Graphics.SetClip(FieldRect, TGPCombineMode::Intersect);
        Graphics.SetTransform(world);
    }
    // With fill kind 0 the field's background is painted everywhere except in the letters, which
    // leaves them see-through. The clip is reset first so that the field clip set above does not
    // narrow it.
    if (BackgroundPainter && FillKind == 0) {
        TStateScope knockOut(Graphics);
        Graphics.ResetClip();
        Graphics.SetClip(Path, TGPCombineMode::Exclude);
        BackgroundPainter(Graphics, FieldRect, FieldAngle);
    }
    const float textAngle = ExtraAngle + TextInfo.RotationAngle();
    const float size = Font.GetSize();
    if (BackgroundKind >= 1 && BackgroundKind <= 3) {
        TStateScope background(Graphics);
        Graphics.ResetClip();
        // Fill kinds 0 and 1 paint no letters, so the background has to stay out of them or it
        // would show through; with the other kinds it runs on beneath the letters.
        if (FillKind == 0 || FillKind == 1)
            Graphics.SetClip(Path, TGPCombineMode::Exclude);
        if (BackgroundKind == 1)
            DrawBackgroundGlow(Graphics, Glyphs, RotationCentre, textAngle, FieldAngle, TextRect, size);
        else if (BackgroundKind == 2)
            DrawBackgroundOversize(Graphics, Path, size);
        else
            DrawBackgroundPolygons(Graphics, Glyphs, RotationCentre, textAngle, FieldAngle, FieldRect, size);
    }
    if (EffectKind >= 1 && EffectKind <= 5) {
        TStateScope effect(Graphics);
        // Shadows, reliefs, extrusions and glows stay outside the letters, so unfilled letters
        // remain open. Here the field clip is kept and only narrowed, unlike for the backgrounds.
        Graphics.SetClip(Path, TGPCombineMode::Exclude);
        DrawEffect(Graphics, Path);
    }
    // Fill kinds 0 to 2 paint nothing at this point.
    if (FillKind >= 3 && FillKind <= 5)
        FillText(Graphics, Glyphs, Path, Font, FillRect, textAngle, FieldAngle);
    if (OutlineKind >= 1 && OutlineKind <= 4)
        DrawOutline(Graphics, Path);
}

void TSchriftInfo::DrawBackgroundGlow(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPPointF& RotationCentre,
                                      float TextAngle, float FieldAngle, const TGPRectF& TextRect, float Size)
{
    if (!Glyphs)
        return;
    TStateScope state(Graphics);
    // The characters are stored as laid out, before the turns. GDI+ applies the transform added
    // last first, so the text angle works before the field angle, as in MakeBlockPath.
    Graphics.RotateTransform(-FieldAngle);
    RotateAroundPoint(Graphics, RotationCentre, -TextAngle);
    Glyphs->DrawSoftBackground(Graphics, TextRect, 0, Size * BackgroundGlowStrength, BackgroundGlowColor);
}

void TSchriftInfo::DrawBackgroundOversize(TMyGraphics& Graphics, const TGPGraphicsPath& Path, float Size)
{
    // The letters' inner contours are left out, so the oversize is solid.
    DrawPathThickened(Graphics, Path, OversizeColor, true, RoundJoins, Size * OversizeStrength);
}

void TSchriftInfo::DrawBackgroundPolygons(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs,
                                          const TGPPointF& RotationCentre, float TextAngle, float FieldAngle,
                                          const TGPRectF& FieldRect, float Size)
{
    std::vector<TGPRectF> rects;
    if (!Glyphs || !Glyphs->GetLineRects(rects, BackgroundAllLines))
        return;
    // Each form has its own size setting; forms 0 and 4 need none, and an unknown form draws no
    // background at all.
    float factor;
    switch (BackgroundForm) {
    case 0: case 4: factor = 0; break;
    case 1: factor = RoundSize; break;
    case 2: factor = CutSize; break;
    case 3: factor = HexaSize; break;
    case 5: factor = BulgeSize; break;
    default: return;
    }
    TStateScope state(Graphics);
    Graphics.RotateTransform(-FieldAngle);
    RotateAroundPoint(Graphics, RotationCentre, -TextAngle);
    // Gradient width and overhangs are shares of the font size: 0.25 at size 40 gives 10. The
    // vertical overhang is passed before the horizontal one.
    for (const TGPRectF& r : rects)
        DrawTextBackground(Graphics, FieldRect, r, factor, BackgroundForm, Size * BackgroundGradientWidth,
                           Size * BackgroundOverhangY, Size * BackgroundOverhangX, BackgroundColor);
}

void TSchriftInfo::DrawEffect(TMyGraphics& Graphics, const TGPGraphicsPath& Path)
{
    const TGPPointF d = DirectionSigns(EffectDirection);
    switch (EffectKind) {
    case 1:
        // Direction 2 with a strength of 3 shifts the shadow by (-3, -3), up and to the left.
        FillPathShadowOffset(Graphics, Path, SoftEdge, ShadowColor, d.X * ShadowStrength, d.Y * ShadowStrength);
        break;
    case 2:
    case 3: {
        const float s = ReliefStrength;
        // Relief: the light copy against the direction, the dark one along
        // it; engraving the other way round.
        const ARGB first = EffectKind == 2 ? ReliefLightColor : ReliefDarkColor;
        const ARGB second = EffectKind == 2 ? ReliefDarkColor : ReliefLightColor;
        // With direction 0 and a strength of 2, a relief has its light copy at (-2, -2) and its
        // dark one at (2, 2).
        FillPathShadowOffset(Graphics, Path, SoftEdge, first, -d.X * s, -d.Y * s);
        FillPathShadowOffset(Graphics, Path, SoftEdge, second, d.X * s, d.Y * s);
        break;
    }
    case 4:
        // A depth beyond the dialog's (a hand-made file) is drawn at the
        // dialog's largest: each step fills the whole text once more.
        FillPathExtrusion(Graphics, Path, ExtrusionColor, EffectDirection, SoftEdge,
                          std::isfinite(ExtrusionDepth)
                              ? Round(std::clamp(double(ExtrusionDepth), 0.0, LetterEffectRanges::ExtrusionDepth.Max))
                              : 0);
        break;
    case 5:
        DrawPathGlow(Graphics, Path, GlowColor, GlowWidth);
        break;
    default:
        break;
    }
}

void TSchriftInfo::FillText(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, const TGPGraphicsPath& Path,
                            const TFontInfo& Font, const TGPRectF& FillRect, float TextAngle, float FieldAngle)
{
    switch (FillKind) {
    case 3:
        SharedBrush().SetColor(Font.GetColor());
        Graphics.FillTextPath(SharedBrush(), Path);
        break;
    case 4:
        // The angle has to match the stage at which the Make functions took FillRect. For 0 the
        // bounds are taken from the path itself and the fill stays level with the page; for 3 each
        // character gets the whole fill in its own box.
        switch (FillRotation) {
        case 0: FillWithFillInfo(Graphics, Path, Path.GetBounds(), 0); break;
        case 1: FillWithFillInfo(Graphics, Path, FillRect, FieldAngle); break;
        case 2: FillWithFillInfo(Graphics, Path, FillRect, FieldAngle + TextAngle); break;
        case 3: FillPerChar(Graphics, Glyphs, FieldAngle + TextAngle); break;
        default: break;
        }
        break;
    case 5:
        // Without colours the letters keep the font colour.
        if (FillColors.empty()) {
            SharedBrush().SetColor(Font.GetColor());
            Graphics.FillTextPath(SharedBrush(), Path);
        } else {
            FillPathColorCycle(Graphics, Path, FillColorsOscillate, FillColors);
        }
        break;
    default:
        break;
    }
}

void TSchriftInfo::FillWithFillInfo(TMyGraphics& Graphics, const TGPGraphicsPath& Path, const TGPRectF& Rect,
                                    float Angle)
{
    TStateScope state(Graphics);
    // The clip comes before the turn because Path already lies in its final place, whereas Rect
    // belongs to the turned axes. Turning first would turn the letters a second time.
    Graphics.SetClip(Path, TGPCombineMode::Intersect);
    Graphics.RotateTransform(-Angle);
    LetterFill->Draw(Graphics, Rect, 0);
}

void TSchriftInfo::FillPerChar(TMyGraphics& Graphics, TGPTextCharPaths* Glyphs, float Angle)
{
    if (!Glyphs)
        return;
    for (int i = 0; i < Glyphs->Count(); ++i) {
        const TGPTextCharInfo& glyph = Glyphs->GetCharInfo(i);
        // The scope lies inside the loop so that each character starts from the same state;
        // otherwise the clips would intersect and the turns add up.
        TStateScope state(Graphics);
        Graphics.RotateTransform(-Angle);
        // Here the clip follows the first turn, as the characters' paths are stored before it. It
        // comes ahead of the character's own turn, which is meant for the fill alone.
        Graphics.SetClip(glyph.Path, TGPCombineMode::Intersect);
        if (glyph.Angle != 0)
            RotateAroundPoint(Graphics, glyph.Box.GetCenter(), -glyph.Angle);
        LetterFill->Draw(Graphics, glyph.Box, 0);
    }
}

void TSchriftInfo::DrawOutline(TMyGraphics& Graphics, const TGPGraphicsPath& Path)
{
    switch (OutlineKind) {
    case 1:
        DrawSingleOutline(Graphics, Path);
        break;
    case 2:
        DrawPathDoubleOutlineInside(Graphics, Path, InnerLineColor, RoundJoins, OutlineWidth, InnerLineWidth,
                                    OutlineColor);
        break;
    case 3:
        DrawPathHaloOutline(Graphics, Path, GlowLineColor, RoundJoins, GlowLineHaloWidth, GlowLineWidth,
                            GlowLineHaloColor);
        break;
    case 4:
        DrawMultiColorOutline(Graphics, Path);
        break;
    default:
        break;
    }
}

void TSchriftInfo::DrawSingleOutline(TMyGraphics& Graphics, const TGPGraphicsPath& Path)
{
    StrokeCovering(Graphics, OutlinePen(OutlineColor, OutlineWidth, RoundJoins), Path);
}

void TSchriftInfo::DrawMultiColorOutline(TMyGraphics& Graphics, const TGPGraphicsPath& Path)
{
    // Without colours the outline is drawn in the single outline's colour.
    if (OutlineColors.empty()) {
        DrawSingleOutline(Graphics, Path);
        return;
    }
    TGPPen pen = OutlinePen(OutlineColor, OutlineWidth, RoundJoins);
    TGPGraphicsPathIterator figures(Path);
    // One colour index for each figure of the path. A figure is a contour, so the inner line of an
    // "o" gets its own place in the cycle. This is why MakeTextPath does not merge the outlines
    // for outline kind 4.
    const std::vector<int> indices =
        ColorCycleIndices(figures.GetSubpathCount(), int(OutlineColors.size()), OutlineColorsOscillate);
    TGPGraphicsPath figure;
    bool closed = false;
    for (size_t i = 0; figures.NextSubpath(figure, closed) && i < indices.size(); ++i) {
        pen.SetColor(OutlineColors[size_t(indices[i])]);
        StrokeCovering(Graphics, pen, figure);
        // Empties the path so that the next figure starts without the points of this one.
        figure.Reset();
    }
}
