/*
 * Holds a field's text with its font, effects and layout, caches the glyph outlines made from
 * them, and handles the editing of the guide path on the page. Draw paints the area first and then
 * passes the rectangles to DrawContent of the derived kind. The builders do nothing while
 * GlyphPaths is filled, so a changed layout shows only after TextChanged has emptied it. For
 * editing, DrawTextPathHandles sets TextRect and the zoom, TextPathHitTest stores the point found
 * in PathHit, and click and drag work on that point.
 */
#include "document/TFeldTextBasis.h"
#include "document/FieldPainting.h"
#include "platform/base/LineBreaks.h"

#include "document/TLayoutBasis.h"
#include "fills/TFillInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <algorithm>
#include <cmath>

namespace {

TGPPointF ToPoint(QPointF p)
{
    return TGPPointF(float(p.x()), float(p.y()));
}

} // namespace

TFeldTextBasis::TFeldTextBasis(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, false), Font(std::make_unique<TFontInfo>()),
      TextInfo(std::make_unique<TTextInfo>()), TextPath(std::make_unique<TGPGraphicsPath>())
{
    // Knock-out effects paint what lies under the text: the field's area.
    SchriftInfo = std::make_unique<TSchriftInfo>(
        [this](TMyGraphics& g, const TGPRectF& rect, float angle) { DrawArea(g, rect.ToQRectF(), angle); });
    // The own font starts as a copy of the area's, so switching BereichsSchrift off does not
    // change the look at first.
    if (bereich)
        Font->Assign(GetBereichFont());
    Abstand = 10;
}

// Defined here because the header only declares the types behind the unique_ptr members, and
// deleting them needs the full types.
TFeldTextBasis::~TFeldTextBasis() = default;

void TFeldTextBasis::SetText(const QString& text)
{
    // An equal text changes neither the flag nor the tree node. Outlines are not dropped in this
    // method; ReadText calls TextChanged itself once all parts are read.
    if (text == Text)
        return;
    Text = text;
    TextInfo->MultiLine = HasLineBreak(text);
    UpdateTreeNode();
}

const TFontInfo& BereichFontOf(const TFeldBereich* bereich)
{
    if (const auto* area = dynamic_cast<const TLayoutBereich*>(bereich))
        return area->GetFont();
    // The result is a reference, so the fallback has to live beyond the call. It also serves a
    // null area, for which the cast gives null.
    static const TFontInfo standard;
    return standard;
}

const TFontInfo& TFeldTextBasis::GetBereichFont() const
{
    return BereichFontOf(Bereich);
}

const TFontInfo& TFeldTextBasis::GetFont() const
{
    return BereichsSchrift ? GetBereichFont() : *Font;
}

void TFeldTextBasis::ReadFrom(TReader& reader)
{
    TFeldFlaeche::ReadFrom(reader);
    ReadText(reader);
}

void TFeldTextBasis::WriteTo(TWriter& writer)
{
    TFeldFlaeche::WriteTo(writer);
    WriteText(writer);
}

void TFeldTextBasis::ReadText(TReader& reader)
{
    // The parts follow each other unmarked, in the order WriteText puts them; a change to one
    // method needs the same change in the other.
    Font->ReadFrom(reader);
    BereichsSchrift = reader.ReadBoolean();
    SchriftInfo->ReadFrom(reader);
    SetText(reader.ReadFieldText());
    // The margin is read within what the position dialog allows (0 to
    // 20 mm), one that is no number as the field's own: a damaged record's vast
    // margin would otherwise widen the text's contour for minutes.
    const float margin = float(reader.ReadFloat());
    // The test for NaN has to come first, since clamp would let it through. Otherwise 5000 and
    // infinity become 200 and -3 becomes 0.
    Abstand = std::isnan(margin) ? Abstand : std::clamp(margin, 0.0f, 200.0f);
    TextInfo->ReadFrom(reader);
    TextChanged();
}

void TFeldTextBasis::WriteText(TWriter& writer) const
{
    Font->WriteTo(writer);
    writer.WriteBoolean(BereichsSchrift);
    SchriftInfo->WriteTo(writer);
    writer.WriteString(Text);
    writer.WriteFloat(Abstand);
    TextInfo->WriteTo(writer);
}

bool TFeldTextBasis::CanEditTextPath() const
{
    return TextInfo->HasControlPoints();
}

TTextInfo* TFeldTextBasis::EditableTextLayout()
{
    return TextInfo.get();
}

QString TFeldTextBasis::GetInspectorText() const
{
    return Text;
}

// Adds the font in effect, which may be the area's, and leaves out empty names and ones already
// listed.
void TFeldTextBasis::CollectFonts(QStringList& fonts) const
{
    const QString name = GetFont().GetName();
    if (!name.isEmpty() && !fonts.contains(name))
        fonts << name;
}

void TFeldTextBasis::Draw(TMyGraphics& graphics)
{
    TFeldFlaeche::Draw(graphics);
    TRestore restore(graphics, BeginDraw(graphics));
    // Draft mode shows the name of the field kind in place of the content, so DrawContent is not
    // called then.
    if (FeldDraftMode)
        DrawDraftName(graphics, DrawRect, GetTypName());
    else
        DrawContent(graphics, DrawRect, AdjustContentRect(DrawRect));
}

void TFeldTextBasis::DrawContent(TMyGraphics&, const QRectF&, const QRectF&) {}

void TFeldTextBasis::TextChanged()
{
    GlyphPaths.reset();
}

void TFeldTextBasis::FlagUsedStrukturen()
{
    TFeldFlaeche::FlagUsedStrukturen();
    SchriftInfo->MarkStructureUsed();
}

void TFeldTextBasis::Assign(const TFeldBasis& other)
{
    TFeldFlaeche::Assign(other);
    if (const auto* o = dynamic_cast<const TFeldTextBasis*>(&other)) {
        Font->Assign(*o->Font);
        BereichsSchrift = o->BereichsSchrift;
        SchriftInfo->Assign(*o->SchriftInfo);
        Text = o->Text;
        Abstand = o->Abstand;
        TextInfo->Assign(*o->TextInfo);
        // The cached outlines still belong to the former text and layout.
        TextChanged();
    }
}

namespace {

// 1 point in tenths of a millimetre: smaller than any text the program sets,
// also one that is fitted into its shape.
constexpr double OnePoint = 254.0 / 72.0;

// The most characters that can show in a rectangle of W x H with lines of
// Line and characters a quarter of that wide: the lines across it, or one
// line around it (text along a path).
double MostShown(double W, double H, double Line)
{
    const double Narrow = Line / 4;
    const double Across = (H / Line + 2) * (W / Narrow + 2);
    const double Around = 2 * (W + H) / Narrow + 2;
    return std::max(Across, Around);
}

QString CutAt(const QString& Text, double Most)
{
    // Written as a negation so that a limit that is NaN leaves the text whole. The conversion
    // below is then reached only with a number smaller than the text's length.
    if (!(Most < double(Text.size())))
        return Text;
    qsizetype Cut = qsizetype(Most);
    // A surrogate pair stays whole.
    if (Cut > 0 && Text.at(Cut - 1).isHighSurrogate())
        --Cut;
    return Text.left(Cut);
}

} // namespace

QString TFeldTextBasis::ShownText(const QString& Text, const TGPRectF& Rect)
{
    // A rectangle with negative width or height is measured by its size alone.
    const double W = std::fabs(double(Rect.Width)), H = std::fabs(double(Rect.Height));
    return CutAt(Text, MostShown(W, H, OnePoint));
}

QString TFeldTextBasis::ShownText(const QString& Text, const TGPRectF& Rect, const TTextInfo& Info,
                                  const TFontInfo& Font)
{
    const double W = std::fabs(double(Rect.Width)), H = std::fabs(double(Rect.Height));
    double Most = MostShown(W, H, OnePoint);
    const bool FontSized = Info.LayoutMode <= tlmStacked || Info.LayoutMode == tlmPath;
    const double Em = Font.GetSizeTenthMM();
    // A font size that is not finite or not above one point leaves the first limit in force. For
    // 1000 by 500 and a size of 100, the square of 1500 allows 17 lines of 62 characters, 1054,
    // where one-point text would allow about 163,000.
    if (FontSized && std::isfinite(Em) && Em > OnePoint)
        Most = std::min(Most, MostShown(W + H, W + H, Em));
    return CutAt(Text, Most);
}

void TFeldTextBasis::BuildTextPaths(TMyGraphics& graphics, const TGPGraphicsPath* envelope)
{
    if (GlyphPaths || GetInspectorText().trimmed().isEmpty())
        return;
    // GetInspectorText is virtual, so the text a derived kind reports is the one laid out. With an
    // envelope its bounds set the limit, not the drawing rectangle.
    const QString text = ShownText(GetInspectorText(), envelope ? envelope->GetBounds() : TGPRectF(DrawRect), *TextInfo,
                                   GetFont());
    if (envelope && TextInfo->LayoutMode == tlmFillShape) {
        GlyphPaths = SchriftInfo->MakeEnvelopeTextPath(graphics, text, GlyphBounds, *TextPath, GetAngle(), *TextInfo,
                                                       GetFont(), *envelope, TextRect);
    } else {
        const QPointF c = DrawRect.center();
        GlyphPaths = SchriftInfo->MakeTextPath(graphics, text, GlyphBounds, GlyphCentre, ToPoint(c), *TextPath,
                                               GetAngle(), *TextInfo, GetFont(), TextRect);
    }
}

void TFeldTextBasis::BuildTextPathsEx(TMyGraphics& graphics, const TGPGraphicsPath* envelope, float textAngle)
{
    if (GlyphPaths || GetInspectorText().trimmed().isEmpty())
        return;
    QString text = ShownText(GetInspectorText(), envelope ? envelope->GetBounds() : TGPRectF(DrawRect), *TextInfo,
                                   GetFont());
    if (envelope && TextInfo->LayoutMode == tlmFillShape) {
        GlyphPaths = SchriftInfo->MakeEnvelopeTextPath(graphics, text, GlyphBounds, *TextPath, GetAngle(), *TextInfo,
                                                       GetFont(), *envelope, TextRect);
        return;
    }
    // Stacking comes after the cut, so the limit counts the characters of the text itself and not
    // what stacking adds.
    if (TextInfo->LayoutMode == tlmStacked && TextInfo->IsSingleLine(text))
        text = MakeStackedText(text);
    const QPointF c = DrawRect.center();
    GlyphPaths = SchriftInfo->MakeTextPathPlain(graphics, text, GlyphBounds, GlyphCentre, ToPoint(c), *TextPath,
                                                textAngle, GetAngle(), *TextInfo, GetFont(), TextRect);
}

// --- editing the guide path on the page ------------------------------------------------

void TFeldTextBasis::DrawTextPathHandles(TMyGraphics& graphics, bool drawText, float zoom)
{
    // Kept for HandleSize, so that hit tests use the size of the handles on screen: zoom 2 gives
    // 25.
    FHandleZoom = zoom;
    TRestore restore(graphics, BeginDraw(graphics));
    // Hit tests, clicks and drags measure against this rectangle afterwards.
    TextRect = TGPRectF(AdjustContentRect(DrawRect));
    const float angle = GetAngle();
    if (drawText && !GetInspectorText().trimmed().isEmpty()) {
        TRestore textState(graphics, graphics.Save());
        // The clip has to lie along the turned field, while MakeTextPath is given the angle
        // itself. The axes are therefore turned only while the clip is set, then turned back.
        if (angle != 0)
            graphics.RotateTransform(-angle);
        graphics.IntersectClip(TextRect);
        if (angle != 0)
            graphics.RotateTransform(angle);
        // Local objects take the result, so the cached GlyphPaths, TextPath and GlyphBounds stay
        // untouched.
        TGPGraphicsPath path;
        TGPRectF bounds;
        const QPointF c = DrawRect.center();
        SchriftInfo->MakeTextPath(graphics, ShownText(GetInspectorText(), TextRect, *TextInfo, GetFont()), bounds, GlyphCentre, ToPoint(c),
                                  path, angle, *TextInfo, GetFont(), TextRect);
        PrepareSharedPen(0xFF0000u, TGPDashStyle::Solid, 1);
        graphics.DrawPath(SharedPen(), path);
    }
    // Frame and handles are drawn in the field's own turned axes, outside the block above, so its
    // clip does not cut off handles at the edge.
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.DrawRectangle(FeldDrawObjects().TextFramePen, TextRect);
    TextInfo->DrawPathEditor(graphics, TextRect, HandleSize());
}

int TFeldTextBasis::TextPathHitTest(QPointF point, int flags)
{
    const TGPPointF p = ToPoint(ToFieldCoords(point));
    PathHit = TextInfo->ControlPointAt(p, TextRect, HandleSize());
    // This kind has a free list of curve points. A miss can add one if the flag is set and the
    // pointer is on the curve; an inner point can be deleted only while there are more than 3,
    // otherwise it is moved. Hits 0 and -1, the two ends, reach the last line.
    if (TextInfo->PathKind == 4) {
        if (PathHit < -1)
            return (flags & tpfAdd) && TextInfo->IsOnCurve(p, TextRect) ? tpcAddPoint : tpcNone;
        if (PathHit > 0)
            return (flags & tpfDelete) && TextInfo->CurvePoints.size() > 3 ? tpcDeletePoint : tpcMovePoint;
    } else {
        if (PathHit > 0)
            return tpcMovePoint;
        if (PathHit < -1)
            return tpcNone;
    }
    return tpcMoveEndPoint;
}

// Relies on PathHit from the preceding TextPathHitTest: a miss allows adding, an inner point
// deleting. False means that nothing was changed.
bool TFeldTextBasis::TextPathClick(QPointF point, int flags)
{
    const TGPPointF p = ToPoint(ToFieldCoords(point));
    if ((flags & tpfAdd) && PathHit == -2)
        TextInfo->InsertCurvePoint(p, TextRect);
    else if ((flags & tpfDelete) && PathHit > 0)
        TextInfo->DeleteCurvePoint(PathHit);
    else
        return false;
    // The text follows the changed guide path.
    TextChanged();
    // The hook may be unset, in which case the change is made without a repaint request.
    if (FeldHooks.InvalidateFeld)
        FeldHooks.InvalidateFeld(this);
    return true;
}

void TFeldTextBasis::TextPathDrag(QPointF point)
{
    // PathHit is not looked up again during a drag, so the same point keeps following the pointer.
    // Only a miss is refused; 0 and -1 move the ends.
    if (PathHit < -1)
        return;
    TextInfo->MoveControlPoint(ToPoint(ToFieldCoords(point)), TextRect, PathHit);
    TextChanged();
    if (FeldHooks.InvalidateFeld)
        FeldHooks.InvalidateFeld(this);
}
