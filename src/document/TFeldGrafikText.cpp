/*
 * Draws a field's text with glyphs of a graphic font, set in lines, stacked or along a path, with
 * letters turned and shifted by two lists. The field holds the font by name and looks it up in the
 * pool when it is needed. LayoutGlyphs turns text and settings into a glyph list that
 * DrawGraphicText keeps; edits drop that list through Changed, and the next drawing builds it
 * again. Path editing needs an order of calls: DrawTextPathHandles sets the rectangle and zoom,
 * TextPathHitTest notes the point hit, then TextPathClick or TextPathDrag acts on it.
 * ResolveMissingGraphicFonts works on a whole document.
 */
#include "document/TFeldGrafikText.h"

#include "document/FeldFactory.h"
#include "document/TFeldGruppe.h"
#include "document/TFelder.h"
#include "document/TLayoutDocument.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/StoredRanges.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "text/TTextInfo.h"
#include "text/graphicfonts/TGraphicTextChar.h"
#include "text/graphicfonts/TGraphicsFontsPool.h"

#include <QPainterPath>

#include <map>

namespace {

// Bounds of the lists of dancing letters read from outside.
constexpr qint64 MinFloatBytes = 2;

// Moves an entry so that it ends up at index "to" of the finished list. With a, b, c, d, from 0
// and to 2, erasing leaves b, c, d and inserting at 2 gives b, c, a, d.
template <class T>
void MoveEntry(std::vector<T>& list, int from, int to)
{
    const int n = int(list.size());
    // A bad index leaves the list as it is, so callers may pass positions unchecked.
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    // The entry is copied before the erase destroys it. After the erase the list has n - 1
    // entries, so "to" = n - 1 is its end and the insert appends.
    T item = list[size_t(from)];
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, item);
}

// Goes down into groups, also nested ones, and adds the fields in the order it meets them. A null
// field matches neither cast and adds nothing.
void CollectGrafikTexte(TFeldBasis* feld, std::vector<TFeldGrafikText*>& out)
{
    if (auto* text = dynamic_cast<TFeldGrafikText*>(feld))
        out.push_back(text);
    else if (auto* gruppe = dynamic_cast<TFeldGruppe*>(feld))
        for (int i = 0; i < gruppe->MemberCount(); ++i)
            CollectGrafikTexte(gruppe->Member(i), out);
}

} // namespace

TFeldGrafikText::TFeldGrafikText(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, false), TextInfo(std::make_unique<TTextInfo>()),
      GlyphOutline(std::make_unique<TGPGraphicsPath>())
{
    Typ = ftGrafikText;
    Drehbar = true;
    // A new field starts with the pool's first font; with an empty pool the name keeps its
    // default.
    if (const TGraphicFont* first = GraphicFontPool().First())
        FontName = first->Name;
}

TFeldGrafikText::~TFeldGrafikText() = default;

QString TFeldGrafikText::GetTypName() const
{
    return FeldTypName(ftGrafikText);
}

// Null when the name is empty or the pool lacks it. Callers must test for that; a missing font is
// a normal state after reading a document.
TGraphicFont* TFeldGrafikText::GetFont() const
{
    return FontName.isEmpty() ? nullptr : GraphicFontPool().Find(FontName);
}

// Null clears the name, after which GetFont returns null and no text is drawn.
void TFeldGrafikText::SetFont(const TGraphicFont* font)
{
    FontName = font ? font->Name : QString();
    Changed();
}

QString TFeldGrafikText::GetInspectorText() const
{
    return Text;
}

// ----------------------------------------------------------------- record

void TFeldGrafikText::ReadFrom(TReader& reader)
{
    // The order of the reads must match WriteTo value by value, base part first; a value added to
    // one has to be added to the other at the same place.
    TFeldFlaeche::ReadFrom(reader);
    Text = reader.ReadFieldText();
    // A name the pool lacks is kept: the document is resolved once it has
    // been read, and a font missing here is written back unchanged.
    const QString name = reader.ReadString();
    // An empty name in the record leaves the font the field already has.
    if (!name.isEmpty())
        FontName = name;
    // Values that are no finite number are the dialog's defaults.
    namespace R = GraphicTextRanges;
    TextHeight = R::Height.Finite(float(reader.ReadFloat()));
    LineGap = R::LineGap.Finite(float(reader.ReadFloat()));
    TextInfo->ReadFrom(reader);
    RotationsOn = reader.ReadBoolean();
    MaxRotation = R::MaxRotation.Finite(float(reader.ReadFloat()));
    const qint32 rotations = reader.ReadListCount(MinFloatBytes);
    Rotations.clear();
    for (qint32 i = 0; i < rotations; ++i)
        Rotations.push_back(R::Rotation.Finite(float(reader.ReadFloat())));
    OffsetsOn = reader.ReadBoolean();
    MaxOffsetX = R::MaxOffset.Finite(float(reader.ReadFloat()));
    MaxOffsetY = R::MaxOffset.Finite(float(reader.ReadFloat()));
    // An entry here is two floats, so its least size is twice that of a rotation.
    const qint32 offsets = reader.ReadListCount(2 * MinFloatBytes);
    Offsets.clear();
    for (qint32 i = 0; i < offsets; ++i) {
        // x is read in a statement of its own because C++ does not fix the order in which
        // arguments are evaluated; two reads in one call could swap x and y.
        const double x = R::Offset.Finite(reader.ReadFloat());
        Offsets.emplace_back(x, R::Offset.Finite(reader.ReadFloat()));
    }
    Changed();
}

void TFeldGrafikText::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

void TFeldGrafikText::WriteTo(TWriter& writer)
{
    writer.WriteInteger(FeldTagOf(ftGrafikText));
    TFeldFlaeche::WriteTo(writer);
    writer.WriteString(Text);
    writer.WriteString(FontName);
    writer.WriteFloat(TextHeight);
    writer.WriteFloat(LineGap);
    TextInfo->WriteTo(writer);
    writer.WriteBoolean(RotationsOn);
    writer.WriteFloat(MaxRotation);
    writer.WriteInteger(qint32(Rotations.size()));
    for (float angle : Rotations)
        writer.WriteFloat(angle);
    writer.WriteBoolean(OffsetsOn);
    writer.WriteFloat(MaxOffsetX);
    writer.WriteFloat(MaxOffsetY);
    writer.WriteInteger(qint32(Offsets.size()));
    for (const QPointF& p : Offsets) {
        writer.WriteFloat(float(p.x()));
        writer.WriteFloat(float(p.y()));
    }
}

void TFeldGrafikText::Assign(const TFeldBasis& other)
{
    TFeldFlaeche::Assign(other);
    if (const auto* o = dynamic_cast<const TFeldGrafikText*>(&other)) {
        Text = o->Text;
        FontName = o->FontName;
        TextHeight = o->TextHeight;
        LineGap = o->LineGap;
        // Copies the contents into this field's own object, so later path edits in one field do
        // not reach the other.
        TextInfo->Assign(*o->TextInfo);
        RotationsOn = o->RotationsOn;
        MaxRotation = o->MaxRotation;
        Rotations = o->Rotations;
        OffsetsOn = o->OffsetsOn;
        MaxOffsetX = o->MaxOffsetX;
        MaxOffsetY = o->MaxOffsetY;
        Offsets = o->Offsets;
        Abstand = o->Abstand;
        Changed();
    }
}

// ---------------------------------------------------------------- drawing

void TFeldGrafikText::Changed()
{
    // GlyphOutline and ContentRect stay as the last drawing left them until the list is laid out
    // again, so DragFrameOutline can still be called in between.
    Glyphs.reset();
}

void TFeldGrafikText::TextChanged()
{
    Changed();
}

// Text with a line break is never set on a path: "A\nB" in path mode goes to LayoutText as
// ordinary lines. With onPathOnly set, text that is not on a path gives an empty list, and so does
// a path that MakePath cannot supply.
TGraphicTextChars TFeldGrafikText::LayoutGlyphs(TGraphicFont& font, const QRectF& c, bool onPathOnly)
{
    const float w = float(c.width()), h = float(c.height());
    const bool lines = Text.contains(QLatin1Char('\r')) || Text.contains(QLatin1Char('\n'));
    TGraphicTextChars list;
    if (!lines && TextInfo->LayoutMode == tlmPath) {
        if (std::unique_ptr<TGPGraphicsPath> path = TextInfo->MakePath(TGPRectF(c), TextHeight / 2))
            list = font.LayoutOnPath(*path, float(c.left()), float(c.top()), w, h, Text, TextHeight,
                                     TextInfo->RotateChars, TextInfo->OldHorzAlign);
    } else if (!onPathOnly) {
        const QString text = !lines && TextInfo->LayoutMode == tlmStacked ? MakeStackedText(Text) : Text;
        list = font.LayoutText(w, h, text, TextHeight, TextInfo->OldHorzAlign, TextInfo->VertAlign, LineGap);
    }
    // Both lists are applied after the layout, so they work the same for lines, stacked text and
    // text on a path.
    if (RotationsOn)
        RotateGraphicChars(list, Rotations);
    if (OffsetsOn)
        OffsetGraphicChars(list, Offsets);
    return list;
}

// Changes the transform and the clip of the graphics and does not undo it; the caller has to save
// the state before and restore it after, as Draw does.
void TFeldGrafikText::DrawGraphicText(TMyGraphics& graphics, const QRectF& drawRect)
{
    TGraphicFont* font = GetFont();
    if (!font || Text.trimmed().isEmpty())
        return;
    QRectF c = AdjustContentRect(drawRect);
    // The margin comes off all four sides: a width of 1000 with Abstand 50 leaves 900.
    if (Abstand > 0)
        c.adjust(Abstand, Abstand, -Abstand, -Abstand);
    // The list is laid out again when the text, the settings, the size or a
    // font of the pool changed.
    if (!Glyphs || FGlyphsGeneration != GraphicFontsGeneration() || ContentRect.size() != c.size()) {
        Glyphs = LayoutGlyphs(*font, c, false);
        FGlyphsGeneration = GraphicFontsGeneration();
        ContentRect = c;
        GlyphOutline->Reset();
        // The outline is gathered without the field's angle and the text's own rotation;
        // DragFrameOutline adds both.
        for (const auto& g : *Glyphs)
            g->AddOutline(*GlyphOutline, float(c.left()), float(c.top()));
    }
    const float angle = GetAngle();
    if (angle != 0)
        graphics.RotateTransform(-angle);
    // The clip is set between the two rotations. It therefore turns with the field, while the
    // text's own rotation moves the glyphs inside it.
    graphics.IntersectClip(TGPRectF(c));
    if (TextInfo->RotationAngle() != 0)
        graphics.RotateTransform(-TextInfo->RotationAngle());
    for (const auto& g : *Glyphs)
        g->Draw(graphics, float(c.left()), float(c.top()));
}

void TFeldGrafikText::Draw(TMyGraphics& graphics)
{
    TFeldFlaeche::Draw(graphics);
    const TGPGraphicsState state = BeginDraw(graphics);
    // Draft mode lays out nothing, so the glyph list and the outline keep their state.
    if (FeldDraftMode)
        DrawDraftName(graphics, DrawRect, GetTypName());
    else
        DrawGraphicText(graphics, DrawRect);
    graphics.Restore(state);
}

// Turns a copy, since Transform changes the path itself. Both rotations are about the origin, so
// their angles add up: 30 for the field and 15 for the text give one turn of 45. GDI+ puts the
// later Rotate in front of the Translate, so the outline is turned first and then moved to the
// field's centre.
QPainterPath TFeldGrafikText::DragFrameOutline() const
{
    TGPGraphicsPath outline(*GlyphOutline);
    const QPointF c = FeldRect.center();
    TGPMatrix m;
    m.Translate(float(c.x()), float(c.y()));
    const float angle = TextInfo->RotationAngle() + GetAngle();
    if (angle != 0)
        m.Rotate(-angle);
    outline.Transform(m);
    return outline.ToQPainterPath();
}

// ------------------------------------------------------------ path editing

bool TFeldGrafikText::CanEditTextPath() const
{
    return TextInfo->HasControlPoints();
}

// The object stays owned by the field. DrawGraphicText does not notice changes made inside it, so
// the glyph list has to be dropped after an edit.
TTextInfo* TFeldGrafikText::EditableTextLayout()
{
    return TextInfo.get();
}

void TFeldGrafikText::DrawTextPathHandles(TMyGraphics& graphics, bool drawText, float zoom)
{
    // Kept for TextPathHitTest, which must use the same handle size as the drawing: 50 / zoom, so
    // 25 at zoom 2. A zoom of 0 or less counts as 1, which also avoids a division by zero.
    FHandleZoom = zoom > 0 ? zoom : 1;
    const TGPGraphicsState state = BeginDraw(graphics);
    ContentRect = AdjustContentRect(DrawRect);
    const float angle = GetAngle();
    TGraphicFont* font = GetFont();
    if (drawText && font && !Text.trimmed().isEmpty()) {
        // The inner state keeps the clip and the text's rotation away from the frame and the
        // handles, which are drawn with the field's angle alone.
        const TGPGraphicsState textState = graphics.Save();
        if (angle != 0)
            graphics.RotateTransform(-angle);
        graphics.IntersectClip(TGPRectF(ContentRect));
        if (TextInfo->RotationAngle() != 0)
            graphics.RotateTransform(-TextInfo->RotationAngle());
        const TGraphicTextChars list = LayoutGlyphs(*font, ContentRect, true);
        for (const auto& g : list)
            g->Draw(graphics, float(ContentRect.left()), float(ContentRect.top()));
        graphics.Restore(textState);
    }
    if (angle != 0)
        graphics.RotateTransform(-angle);
    graphics.DrawRectangle(FeldDrawObjects().TextFramePen, TGPRectF(ContentRect));
    TextInfo->DrawPathEditor(graphics, TGPRectF(ContentRect), 50.0f / FHandleZoom);
    graphics.Restore(state);
    // The glyph list of the normal drawing follows the edited path.
    Changed();
}

// Stores the hit in PathHit for the click or drag that follows. Values above 0 are points and
// those below -1 mean no hit; -1 and 0 fall through to 205 for any path kind.
int TFeldGrafikText::TextPathHitTest(QPointF point, int flags)
{
    const QPointF f = ToFieldCoords(point);
    const TGPPointF p(float(f.x()), float(f.y()));
    const TGPRectF rect(ContentRect);
    PathHit = TextInfo->ControlPointAt(p, rect, 50.0f / FHandleZoom);
    if (TextInfo->PathKind == 4) {
        if (PathHit < -1)
            return (flags & 1) && TextInfo->IsOnCurve(p, rect) ? 202 : 0;
        // With flag 2 the answer is 203 only while more than three points exist; with exactly
        // three it is 204, as without the flag.
        if (PathHit > 0)
            return (flags & 2) && TextInfo->CurvePoints.size() > 3 ? 203 : 204;
    } else {
        if (PathHit > 0)
            return 204;
        if (PathHit < -1)
            return 0;
    }
    return 205;
}

// Relies on the PathHit of the last hit test. True means the path was changed; false leaves the
// field untouched.
bool TFeldGrafikText::TextPathClick(QPointF point, int flags)
{
    const QPointF f = ToFieldCoords(point);
    const TGPPointF p(float(f.x()), float(f.y()));
    if ((flags & 1) && PathHit == -2)
        TextInfo->InsertCurvePoint(p, TGPRectF(ContentRect));
    else if ((flags & 2) && PathHit > 0)
        TextInfo->DeleteCurvePoint(PathHit);
    else
        return false;
    Changed();
    if (FeldHooks.InvalidateFeld)
        FeldHooks.InvalidateFeld(this);
    return true;
}

void TFeldGrafikText::TextPathDrag(QPointF point)
{
    // Unlike a click, a drag also accepts -1 and 0 and hands them on to MoveControlPoint.
    if (PathHit < -1)
        return;
    const QPointF f = ToFieldCoords(point);
    TextInfo->MoveControlPoint(TGPPointF(float(f.x()), float(f.y())), TGPRectF(ContentRect), PathHit);
    Changed();
    if (FeldHooks.InvalidateFeld)
        FeldHooks.InvalidateFeld(this);
}

// --------------------------------------------------------------- aligning

void TFeldGrafikText::AlignContentInBereich(bool across, int side)
{
    // LayoutGlyphs uses OldHorzAlign for lines and for text on a path, but hands VertAlign to the
    // line layout only.
    if (across)
        TextInfo->OldHorzAlign = side;
    else
        TextInfo->VertAlign = side;
    Changed();
}

// ------------------------------------------------------------------ lists

void TFeldGrafikText::AddOffset(QPointF point)
{
    Offsets.push_back(point);
    Changed();
}

void TFeldGrafikText::SetOffsetCount(int n)
{
    // A negative count empties the list. Growing keeps the entries and adds (0, 0), so the added
    // letters are not shifted.
    Offsets.resize(size_t(std::max(0, n)));
    Changed();
}

void TFeldGrafikText::DeleteOffset(int index)
{
    if (index >= 0 && index < int(Offsets.size()))
        Offsets.erase(Offsets.begin() + index);
    Changed();
}

void TFeldGrafikText::InsertOffset(QPointF point, int index)
{
    // The index is clamped: with three entries, -1 inserts at the front and 9 appends.
    Offsets.insert(Offsets.begin() + std::clamp(index, 0, int(Offsets.size())), point);
    Changed();
}

void TFeldGrafikText::MoveOffset(int from, int to)
{
    MoveEntry(Offsets, from, to);
    Changed();
}

void TFeldGrafikText::AddRotation(float angle)
{
    Rotations.push_back(angle);
    Changed();
}

void TFeldGrafikText::SetRotationCount(int n)
{
    // Added entries are angle 0, which leaves their letters upright.
    Rotations.resize(size_t(std::max(0, n)));
    Changed();
}

void TFeldGrafikText::DeleteRotation(int index)
{
    if (index >= 0 && index < int(Rotations.size()))
        Rotations.erase(Rotations.begin() + index);
    Changed();
}

void TFeldGrafikText::InsertRotation(int index, float angle)
{
    Rotations.insert(Rotations.begin() + std::clamp(index, 0, int(Rotations.size())), angle);
    Changed();
}

void TFeldGrafikText::MoveRotation(int from, int to)
{
    MoveEntry(Rotations, from, to);
    Changed();
}

// ---------------------------------------------------------- missing fonts

int ResolveMissingGraphicFonts(TLayoutDocument& document, const TGraphicFontChooser& choose)
{
    // The fields of all sheet kinds are gathered before the first question, so one answer serves
    // all users of a name.
    std::vector<TFeldGrafikText*> fields;
    for (int kind = 0; kind < SheetKindCount; ++kind) {
        TFelder& felder = document.Felder(kind);
        for (int i = 0; i < felder.Count(); ++i)
            CollectGrafikTexte(felder.Items(i), fields);
    }
    // One question per missing name, case-insensitive like the pool.
    std::map<QString, std::vector<TFeldGrafikText*>> missing;
    // The map sorts by name; this list keeps the order in which the names were first met, and the
    // questions follow it.
    std::vector<QString> order;
    for (TFeldGrafikText* f : fields) {
        if (f->FontName.isEmpty() || f->GetFont())
            continue;
        const QString key = f->FontName.toLower();
        if (!missing.count(key))
            order.push_back(key);
        missing[key].push_back(f);
    }
    for (const QString& key : order) {
        const std::vector<TFeldGrafikText*>& users = missing[key];
        // The chooser gets the first user's spelling and text. An empty chooser counts as no
        // choice.
        TGraphicFont* chosen = choose ? choose(users.front()->FontName, users.front()->Text) : nullptr;
        // Without a choice the fields keep the name and draw no text.
        if (chosen)
            for (TFeldGrafikText* f : users)
                f->SetFont(chosen);
    }
    // Counts missing names, not fields or replaced fonts: "Gold", "gold" and "Rust" give 2, even
    // when nothing was chosen.
    return int(order.size());
}

void RegisterGrafikTextFeld()
{
    RegisterFeldKind(ftGrafikText, [](TFeldBereich* bereich, TPreview* view, float x, float y) -> std::unique_ptr<TFeldBasis> {
        return std::make_unique<TFeldGrafikText>(bereich, view, x, y);
    });
}
