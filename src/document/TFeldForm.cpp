/*
 * Draws a text field as one of many figures, from rectangles, stars and crosses to bevelled panels
 * and a corner stripe, and keeps that figure in the field's record. Draw runs DrawForm, which
 * picks a builder for the figure or the panel way, then lays out and draws the letters, and only
 * then lets the base draw, since the shadow needs the finished contour. The stages share three
 * paths: the outer contour for the shadow, the form itself for fill and line, and the text area
 * for layout and clipping. Builders work in unturned coordinates and the turn by AngleDeg is added
 * when drawing. Reading chooses one of four record layouts by content version, then brings all
 * values into range.
 */
#include "document/TFeldForm.h"

#include "document/FeldRoutines.h"
#include "document/FieldPainting.h"
#include "fills/FillSupport.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/GeometryHelpers.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/stream/TypedStream.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>

namespace {

qint32 Clamped(qint32 value, qint32 low, qint32 high)
{
    return std::clamp(value, low, high);
}

// NaN and infinities of a damaged record become the low end.
float Clamped(float value, float low, float high)
{
    // The test has to come first: std::clamp returns a NaN unchanged, because every comparison
    // with it is false. Positive infinity also becomes the low end here, not the high one.
    return std::isfinite(value) ? std::clamp(value, low, high) : low;
}

// The GDI+ arc of radius (rx, ry) about (cx, cy).
void AddArcAbout(TGPGraphicsPath& path, float cx, float cy, float rx, float ry, float start, float sweep)
{
    // Angles are degrees clockwise from the positive x axis, as in GDI+, so start 270 with sweep
    // 90 runs from the top of the circle to its right-hand point.
    path.AddArc(TGPRectF(cx - rx, cy - ry, 2 * rx, 2 * ry), start, sweep);
}

constexpr double DegToRadF = 3.14159265358979323846 / 180.0;

} // namespace

// --- figures ---------------------------------------------------------------------------------

QString FormKindName(int kind)
{
    // Indexed by kind, so the order must match the kind numbers and the builder table in
    // BuilderOf.
    static const char* const names[FormKindCount] = {
        "Rechteck",        "abgr. Rechteck", "Achteck",        "Oval",           "Ellipse",
        "Raute",           "lieg. Sechseck", "steh. Sechseck", "Polygon",        "Stern",
        "Stern-Polygon",   "Kreuz (eckig)",  "Kreuz (konkav)", "Kreuz (abgerundet)", "Parallelogramm",
        "Trapez",          "Erhöhte Tafel",  "Vertiefte Tafel", "diagonaler Streifen"};
    // A record may carry a kind outside the table, as ClampValues leaves FormKind alone; such a
    // kind gets an empty name.
    return kind >= 0 && kind < FormKindCount ? QString::fromUtf8(names[kind]) : QString();
}

TGPPointF MidPointF(const TGPPointF& p, const TGPPointF& q)
{
    return TGPPointF((p.X + q.X) / 2, (p.Y + q.Y) / 2);
}

// Walks the outline clockwise from the top left corner. Each side starts where the corner before
// it ended, so rounded and square corners can be mixed freely.
void AddRoundedRectFigure(TGPGraphicsPath& path, const TGPRectF& F, float rx, float ry, const bool corners[4])
{
    path.Reset();
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    // A corner without radius is square.
    const bool round = rx > 0 && ry > 0;
    // The flags come in the order top left, top right, bottom left, bottom right, which is not the
    // order of the walk: index 3 is used before index 2.
    const bool tl = round && corners[0], tr = round && corners[1], bl = round && corners[2],
               br = round && corners[3];
    path.StartFigure();
    if (tl)
        path.AddArc(x0, y0, 2 * rx, 2 * ry, 180, 90);
    // With x0 = 0 and rx = 10 the top side starts at 10 after an arc, at 0 for a square corner.
    // The start points of the other sides follow the same scheme.
    const TGPPointF topStart = tl ? TGPPointF(x0 + rx, y0) : TGPPointF(x0, y0);
    if (tr) {
        path.AddLine(topStart, TGPPointF(x1 - rx, y0));
        path.AddArc(x1 - 2 * rx, y0, 2 * rx, 2 * ry, 270, 90);
    } else {
        path.AddLine(topStart, TGPPointF(x1, y0));
    }
    const TGPPointF rightStart = tr ? TGPPointF(x1, y0 + ry) : TGPPointF(x1, y0);
    if (br) {
        path.AddLine(rightStart, TGPPointF(x1, y1 - ry));
        path.AddArc(x1 - 2 * rx, y1 - 2 * ry, 2 * rx, 2 * ry, 0, 90);
    } else {
        path.AddLine(rightStart, TGPPointF(x1, y1));
    }
    const TGPPointF bottomStart = br ? TGPPointF(x1 - rx, y1) : TGPPointF(x1, y1);
    if (bl) {
        path.AddLine(bottomStart, TGPPointF(x0 + rx, y1));
        path.AddArc(x0, y1 - 2 * ry, 2 * rx, 2 * ry, 90, 90);
    } else {
        path.AddLine(bottomStart, TGPPointF(x0, y1));
    }
    const TGPPointF leftStart = bl ? TGPPointF(x0, y1 - ry) : TGPPointF(x0, y1);
    path.AddLine(leftStart, tl ? TGPPointF(x0, y0 + ry) : TGPPointF(x0, y0));
    path.CloseFigure();
}

// Starts in the middle of the bottom edge and runs clockwise. The radius is half the shorter side,
// so 100 by 40 gives r = 20: the horizontal sides run from 20 to 80 and the vertical ones shrink
// to nothing, leaving two half circles as ends.
void AddCapsuleFigure(TGPGraphicsPath& path, const TGPRectF& F)
{
    path.Reset();
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    const float xc = x0 + F.Width / 2;
    const float r = std::min(F.Width, F.Height) / 2;
    // Holds for zero, negative and NaN radii alike; arcs of no size are avoided by falling back to
    // the plain rectangle.
    if (!(r > 0)) {
        path.AddRectangle(F);
        return;
    }
    path.StartFigure();
    path.AddLine(TGPPointF(xc, y1), TGPPointF(x0 + r, y1));
    path.AddArc(x0, y1 - 2 * r, 2 * r, 2 * r, 90, 90);
    path.AddLine(TGPPointF(x0, y1 - r), TGPPointF(x0, y0 + r));
    path.AddArc(x0, y0, 2 * r, 2 * r, 180, 90);
    path.AddLine(TGPPointF(x0 + r, y0), TGPPointF(x1 - r, y0));
    path.AddArc(x1 - 2 * r, y0, 2 * r, 2 * r, 270, 90);
    path.AddLine(TGPPointF(x1, y0 + r), TGPPointF(x1, y1 - r));
    path.AddArc(x1 - 2 * r, y1 - 2 * r, 2 * r, 2 * r, 0, 90);
    path.AddLine(TGPPointF(x1 - r, y1), TGPPointF(xc, y1));
    path.CloseFigure();
}

// --- the field -------------------------------------------------------------------------------

TFeldForm::TFeldForm(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldTextBasis(bereich, view, x, y), OutlinePath(std::make_unique<TGPGraphicsPath>()),
      FormPath(std::make_unique<TGPGraphicsPath>()), TextAreaPath(std::make_unique<TGPGraphicsPath>())
{
    // The area base starts with its outline off and derived kinds start unfilled, so the form
    // brings its own line and fill. Both objects must exist from here on: reading and drawing use
    // Linie and Fuellung without a null test.
    Typ = ftForm;
    KeepSquare = false;
    LinieAn = true;
    Linie = std::make_unique<TLineInfo>(0, 0xFFFF0000u, 0xFFFFFF00u, 3.0f);
    Fuellung = TFillInfo::CreateBlend(2, 0xFF00FF00u, 0xFF008000u, true, 1);
    // The form draws what lies under knocked-out letters itself.
    SchriftInfo->BackgroundPainter = {};
}

TFeldForm::~TFeldForm() = default;

QString TFeldForm::GetTypName() const
{
    return FormKindName(FormKind);
}

// Zero with the outline off, so Inset and the contour methods need no separate case for a form
// without a line.
float TFeldForm::GetLineWidth() const
{
    return LinieAn ? Linie->Width : 0.0f;
}

// Limits the count at each use, because the lower bound depends on the kind: 3 corners left over
// from a polygon count as 5 once the form is a star. BuildStar divides by n - 4 and relies on that
// 5.
int TFeldForm::Corners() const
{
    return std::clamp(CornerCount, FormKind == fkStern ? 5 : 3, 50);
}

// The base part is taken over from any field, the figure's values only from another form. A new
// figure value has to be added here as well as to the writing and reading methods.
void TFeldForm::Assign(const TFeldBasis& other)
{
    TFeldTextBasis::Assign(other);
    const auto* o = dynamic_cast<const TFeldForm*>(&other);
    if (!o)
        return;
    FormKind = o->FormKind;
    EqualRounding = o->EqualRounding;
    Rounding = o->Rounding;
    RoundingH = o->RoundingH;
    RoundingV = o->RoundingV;
    CornerCount = o->CornerCount;
    Rotation = o->Rotation;
    Sharpness = o->Sharpness;
    IndentRelative = o->IndentRelative;
    Percent = o->Percent;
    BevelWidth = o->BevelWidth;
    BevelAuto = o->BevelAuto;
    LightColour = o->LightColour;
    DarkColour = o->DarkColour;
    StripePosition = o->StripePosition;
    StripeHeight = o->StripeHeight;
    StripeReserve = o->StripeReserve;
    CornerTL = o->CornerTL;
    CornerTR = o->CornerTR;
    CornerBL = o->CornerBL;
    CornerBR = o->CornerBR;
    EdgeLines = o->EdgeLines;
    EdgeLineWidth = o->EdgeLineWidth;
    EdgeLineColour = o->EdgeLineColour;
    EdgeLineStyle = o->EdgeLineStyle;
}

// --- record ------------------------------------------------------------------------------------

void TFeldForm::WriteTo(TWriter& writer)
{
    // ReadCurrent takes the values after the tag in exactly this order: base record,
    // ReadFormValues, ReadEdgeLine, ReadRoundings. Adding or moving a value means changing both
    // sides and giving older records their own branch in ReadFrom.
    writer.WriteInteger(FeldTagOf(ftForm));
    TFeldTextBasis::WriteTo(writer);
    writer.WriteInteger(FormKind);
    writer.WriteBoolean(KeepSquare);
    writer.WriteInteger(Rounding);
    writer.WriteInteger(CornerCount);
    writer.WriteInteger(Rotation);
    writer.WriteInteger(Sharpness);
    writer.WriteBoolean(IndentRelative);
    writer.WriteInteger(Percent);
    writer.WriteFloat(BevelWidth);
    writer.WriteBoolean(BevelAuto);
    // The cast to a signed integer keeps the bit pattern, and the reader casts it back to quint32.
    writer.WriteInteger(qint32(LightColour));
    writer.WriteInteger(qint32(DarkColour));
    // The stripe values exist only in the record of a stripe. The reader can tell because FormKind
    // has been written before them.
    if (FormKind == fkStreifen) {
        writer.WriteInteger(StripePosition);
        writer.WriteInteger(StripeHeight);
        writer.WriteInteger(StripeReserve);
    }
    writer.WriteBoolean(EdgeLines);
    writer.WriteFloat(EdgeLineWidth);
    // Written with 64 bits, so an opaque colour stays positive: 0xFFFF0000 goes out as 4294901760.
    writer.WriteInt64(qint64(EdgeLineColour));
    writer.WriteInteger(EdgeLineStyle);
    writer.WriteBoolean(EqualRounding);
    writer.WriteInteger(RoundingH);
    writer.WriteInteger(RoundingV);
    writer.WriteBoolean(CornerTL);
    writer.WriteBoolean(CornerTR);
    writer.WriteBoolean(CornerBL);
    writer.WriteBoolean(CornerBR);
}

void TFeldForm::ReadFrom(TReader& reader)
{
    // Taken before reading, because the record overwrites Linie->Width and KeepLineWidthWithin
    // needs the field's own width in case the stored one is no number.
    const float fallback = Linie->Width;
    // Content 23 on has the current layout, 13 to 22, 3 to 12 and below 3 have older ones. The
    // order of the tests matters, as each branch relies on the higher versions having been taken
    // out.
    if (LoadedContentVersion >= 23)
        ReadCurrent(reader);
    else if (LoadedContentVersion >= 13)
        ReadVersion13(reader);
    else if (LoadedContentVersion >= 3)
        ReadVersion3(reader);
    else
        ReadVersion1(reader);
    // (An older record's edge line is the form's line, as wide as its
    // edge line may be.)
    KeepLineWidthWithin(fallback, LoadedContentVersion >= 13 ? 200.0f : 300.0f);
    // Must wait for the whole record, since the limits for corner count and percent depend on the
    // FormKind just read.
    ClampValues();
    TextChanged();
}

void TFeldForm::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

// The block common to all layouts from version 3 on. Up to version 12 the bevel width is stored as
// an integer, which floatBevel = false selects; the oldest layout has a shorter list and reads it
// itself.
void TFeldForm::ReadFormValues(TReader& reader, bool floatBevel)
{
    // Only the low 8 bits survive, so 256 would become 0. A kind that names no figure stays as it
    // is, and BuilderOf then returns no builder for it.
    FormKind = quint8(reader.ReadInteger());
    KeepSquare = reader.ReadBoolean();
    Rounding = reader.ReadInteger();
    CornerCount = reader.ReadInteger();
    Rotation = reader.ReadInteger();
    Sharpness = reader.ReadInteger();
    IndentRelative = reader.ReadBoolean();
    Percent = reader.ReadInteger();
    BevelWidth = floatBevel ? float(reader.ReadFloat()) : float(reader.ReadInteger());
    BevelAuto = reader.ReadBoolean();
    LightColour = quint32(reader.ReadInteger());
    DarkColour = quint32(reader.ReadInteger());
    // For other kinds nothing is stored, and the stripe values keep what the field had before.
    if (FormKind == fkStreifen) {
        StripePosition = quint8(reader.ReadInteger());
        StripeHeight = reader.ReadInteger();
        StripeReserve = reader.ReadInteger();
    }
}

// Before version 23 the text lies in the middle of the form's own values and not in the text
// base's record. With floatMargin false, for versions 3 to 12, the font has its old layout and the
// distance is an integer.
void TFeldForm::ReadInlineText(TReader& reader, bool floatMargin)
{
    if (floatMargin)
        Font->ReadFrom(reader);
    else
        Font->ReadFromOld(reader);
    BereichsSchrift = reader.ReadBoolean();
    SchriftInfo->ReadFrom(reader);
    SetText(reader.ReadFieldText());
    Abstand = floatMargin ? float(reader.ReadFloat()) : float(reader.ReadInteger());
    TextInfo->ReadFrom(reader);
}

void TFeldForm::ReadEdgeLine(TReader& reader)
{
    EdgeLines = reader.ReadBoolean();
    EdgeLineWidth = float(reader.ReadFloat());
    EdgeLineColour = ARGB(reader.ReadInt64());
    EdgeLineStyle = quint8(reader.ReadInteger());
}

void TFeldForm::ReadRoundings(TReader& reader)
{
    EqualRounding = reader.ReadBoolean();
    RoundingH = reader.ReadInteger();
    RoundingV = reader.ReadInteger();
    CornerTL = reader.ReadBoolean();
    CornerTR = reader.ReadBoolean();
    CornerBL = reader.ReadBoolean();
    CornerBR = reader.ReadBoolean();
}

void TFeldForm::ReadCurrent(TReader& reader)
{
    TFeldTextBasis::ReadFrom(reader);
    ReadFormValues(reader, true);
    ReadEdgeLine(reader);
    ReadRoundings(reader);
}

void TFeldForm::ReadVersion13(TReader& reader)
{
    // Goes past the text and area bases on purpose of the layout: in these records text, line and
    // fill are part of the form's own block and are read below.
    TFeldBasis::ReadFrom(reader);
    ReadFormValues(reader, true);
    ReadInlineText(reader, true);
    ReadEdgeLine(reader);
    LinieAn = reader.ReadBoolean();
    Linie->ReadFrom(reader);
    const bool filled = reader.ReadBoolean();
    Fuellung->ReadFrom(reader);
    // Set after the fill has read itself, so that the form's own flag, stored ahead of the fill,
    // has the last word.
    Fuellung->Filled = filled;
    // Records of versions 13 to 15 end here; the separate radii and corner flags then keep the
    // values the field already has.
    if (LoadedContentVersion > 15)
        ReadRoundings(reader);
}

void TFeldForm::ReadVersion3(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    ReadFormValues(reader, false);
    ReadInlineText(reader, false);
    // These records know one edge line with an integer width and no outline object, so
    // EdgeLineToOutline turns it into the form's line. The style was added with version 10; before
    // that it counts as 0.
    EdgeLines = reader.ReadBoolean();
    EdgeLineWidth = float(reader.ReadInteger());
    const quint32 colour = quint32(reader.ReadInteger());
    const int style = LoadedContentVersion > 9 ? reader.ReadInteger() : 0;
    EdgeLineToOutline(colour, style);
    Fuellung->ReadOldWithPicture(reader);
    // No fill flag is stored here, so it is derived: the form is filled when the old data produced
    // a first layer other than NoFill.
    Fuellung->Filled = Fuellung->FirstLayer() && Fuellung->FirstLayer() != NoFill();
}

// The oldest layout has no bevel, percent or stripe values and stores the fill as a blend only.
// Values it lacks stay as the field had them.
void TFeldForm::ReadVersion1(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    FormKind = quint8(reader.ReadInteger());
    KeepSquare = reader.ReadBoolean();
    Rounding = reader.ReadInteger();
    CornerCount = reader.ReadInteger();
    Rotation = reader.ReadInteger();
    Sharpness = reader.ReadInteger();
    Font->ReadFromOld(reader);
    BereichsSchrift = reader.ReadBoolean();
    SetText(reader.ReadFieldText());
    // Stored in tenths here, so 25 becomes 2.5. From version 3 on the distance is not divided.
    Abstand = float(reader.ReadInteger()) / 10;
    TextInfo->WordWrap = reader.ReadBoolean();
    TextInfo->Rotation = float(reader.ReadInteger());
    EdgeLines = reader.ReadBoolean();
    EdgeLineWidth = float(reader.ReadInteger());
    EdgeLineToOutline(quint32(reader.ReadInteger()), 0);
    const bool filled = reader.ReadBoolean();
    Fuellung->ReadOldBlend(reader);
    Fuellung->Filled = filled;
}

// Makes the single edge line of an old record the form's outline. The panels keep their LinieAn,
// because DrawPanel draws their edge lines itself from the EdgeLine values. FormKind must have
// been read already.
void TFeldForm::EdgeLineToOutline(quint32 colour, int oldStyle)
{
    EdgeLineColour = ColorToARGB(colour);
    if (FormKind != fkTafelErhoeht && FormKind != fkTafelVertieft)
        LinieAn = EdgeLines;
    Linie->Width = EdgeLineWidth;
    Linie->LineFill->GradientFill->Blend.Color1 = EdgeLineColour;
    Linie->LineStyle = ConvertOldLineStyle(oldStyle);
    Linie->LineFill->Filled = true;
}

void TFeldForm::ClampValues()
{
    // A damaged record draws a sane form: the values stay within what the
    // property dialog lets a user set.
    CornerCount = Clamped(CornerCount, FormKind == fkStern ? 5 : 3, 50);
    Rotation = Clamped(Rotation, -180, 360);
    Sharpness = Clamped(Sharpness, 0, 99);
    // Relies on the three cross kinds having consecutive numbers.
    const bool cross = FormKind >= fkKreuzEckig && FormKind <= fkKreuzRund;
    // A cross is indented from both sides, so 45 percent of a side of 100 leaves an arm 10 wide;
    // at 50 the arms would vanish.
    Percent = Clamped(Percent, 0, cross ? 45 : 100);
    Rounding = Clamped(Rounding, 0, 300);
    RoundingH = Clamped(RoundingH, 0, 300);
    RoundingV = Clamped(RoundingV, 0, 300);
    BevelWidth = Clamped(BevelWidth, 0.0f, 300.0f);
    StripePosition = std::min<quint8>(StripePosition, 3);
    StripeHeight = Clamped(StripeHeight, 0, 100);
    EdgeLineWidth = Clamped(EdgeLineWidth, 0.0f, 300.0f);
    // The value is later cast to a dash style, and 4 is the last of the predefined GDI+ ones.
    EdgeLineStyle = std::min<quint8>(EdgeLineStyle, 4);
}

// --- drawing -----------------------------------------------------------------------------------

void TFeldForm::ClearPaths()
{
    // Many builders append to the paths, so an earlier build has to be cleared away first, or its
    // figures would remain beside the new ones.
    OutlinePath->Reset();
    FormPath->Reset();
    TextAreaPath->Reset();
}

void TFeldForm::DrawShadow(TMyGraphics& graphics)
{
    // The outline path is built unturned, so the angle goes along with it. It must come from a
    // DrawForm call before this one.
    if (Schatten.Kind != fsNone)
        Schatten.DrawShadow(graphics, *OutlinePath, AngleDeg);
}

void TFeldForm::Draw(TMyGraphics& graphics)
{
    TGraphicsStateSaver restore(graphics);
    BeginDraw(graphics);
    if (FeldDraftMode) {
        DrawBase(graphics);
        DrawDraftName(graphics, DrawRect, GetTypName());
        return;
    }
    DrawForm(graphics, DrawRect);
    // The shadow follows the form just built; it leaves the form itself free.
    DrawBase(graphics);
}

TFeldForm::TBuilder TFeldForm::BuilderOf(int kind) const
{
    // Indexed by kind. The three crosses share BuildCross, which looks at FormKind again. The two
    // panels have no builder because DrawPanel handles them, so nullptr can mean a panel or an
    // unknown kind, and callers must test for the panels themselves.
    static constexpr TBuilder builders[FormKindCount] = {
        &TFeldForm::BuildRectangle,    &TFeldForm::BuildRoundedRect,     &TFeldForm::BuildOctagon,
        &TFeldForm::BuildOval,         &TFeldForm::BuildEllipse,         &TFeldForm::BuildRhombus,
        &TFeldForm::BuildLyingHexagon, &TFeldForm::BuildStandingHexagon, &TFeldForm::BuildPolygon,
        &TFeldForm::BuildStar,         &TFeldForm::BuildStarPolygon,     &TFeldForm::BuildCross,
        &TFeldForm::BuildCross,        &TFeldForm::BuildCross,           &TFeldForm::BuildParallelogram,
        &TFeldForm::BuildTrapezoid,    nullptr,                          nullptr,
        &TFeldForm::BuildStripe};
    return kind >= 0 && kind < FormKindCount ? builders[kind] : nullptr;
}

void TFeldForm::DrawForm(TMyGraphics& graphics, const QRectF& rect)
{
    const TGPRectF R(rect);
    Inset = GetLineWidth() + Abstand;
    if (!std::isfinite(Inset))
        Inset = 0;
    TGraphicsStateSaver restore(graphics);
    // GDI+ turns clockwise for positive angles, so AngleDeg counts counter-clockwise.
    if (AngleDeg != 0)
        graphics.RotateTransform(-AngleDeg);
    // Only BuildStripe sets an angle and a centre of its own; without the reset, values of a
    // former stripe would carry over to another figure.
    TextAngle = 0;
    GlyphCentre = R.GetCenter();
    if (const TBuilder builder = BuilderOf(FormKind)) {
        DrawWithBuilder(graphics, R, builder);
    } else {
        ClearPaths();
        TGPRectF F = R;
        if (LinieAn)
            Linie->ShrinkForPosition(F);
        if (FormKind == fkTafelErhoeht || FormKind == fkTafelVertieft)
            DrawPanel(graphics, R, F);
    }
    MakeTextPaths(graphics);
    if (!GlyphPaths)
        return;
    // The clip is set while the form's turn is active and stays in place when the turn is undone.
    // The letters must be drawn without that turn, as they receive the angle as an argument.
    graphics.SetClip(*TextAreaPath, TGPCombineMode::Intersect);
    if (AngleDeg != 0)
        graphics.RotateTransform(AngleDeg);
    SchriftInfo->DrawTextPath(graphics, GlyphPaths.get(), GlyphCentre, TextAngle, GetAngle(), *TextInfo, GetFont(),
                              TextRect, R, GlyphBounds, *TextPath);
}

// The fill spans the whole rectangle and the path only cuts it, so a gradient runs over the
// figure's bounds. Intersect keeps the caller's clip, which KnockOutFill needs to spare the
// letters.
void TFeldForm::FillClipped(TMyGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path)
{
    TGraphicsStateSaver restore(graphics);
    graphics.SetClip(path, TGPCombineMode::Intersect);
    Fuellung->Draw(graphics, rect, 0);
}

// The fill of F with the letters knocked out: the text area without the
// glyphs, then the margin ring between the form and the text area. Clip
// limits both (the form, or nothing for the panels).
namespace {

void KnockOutFill(TMyGraphics& graphics, TFeldForm& form, const TGPRectF& F, const TGPGraphicsPath* clip,
                  const std::function<void()>& marginClip)
{
    TGraphicsStateSaver restore(graphics);
    {
        TGraphicsStateSaver inner(graphics);
        // In the tlmFillShape mode the text area does not limit this first fill.
        if (form.TextInfo->LayoutMode != tlmFillShape)
            graphics.SetClip(*form.TextAreaPath, TGPCombineMode::Intersect);
        if (form.GlyphPaths) {
            // TextPath already contains the turn, unlike the form's paths, so the form's rotation
            // is lifted for the exclusion and put back before filling.
            if (form.AngleDeg != 0)
                graphics.RotateTransform(form.AngleDeg);
            graphics.SetClip(*form.TextPath, TGPCombineMode::Exclude);
            if (form.AngleDeg != 0)
                graphics.RotateTransform(-form.AngleDeg);
        }
        if (clip)
            form.FillClipped(graphics, F, *clip);
        else
            form.Fuellung->Draw(graphics, F, 0);
    }
    // The inner state has been restored by now. If its clip to the text area still held, excluding
    // that area would leave nothing to fill.
    if (form.Abstand > 0) {
        marginClip();
        graphics.SetClip(*form.TextAreaPath, TGPCombineMode::Exclude);
        if (clip)
            form.FillClipped(graphics, F, *clip);
        else
            form.Fuellung->Draw(graphics, F, 0);
    }
}

} // namespace

// Builds the figure up to twice, as fill and line need different rectangles. The paths of the last
// build stay behind for the letters, the text clip and the shadow, so the second build is needed
// even with the outline off.
void TFeldForm::DrawWithBuilder(TMyGraphics& graphics, const TGPRectF& R, TBuilder builder)
{
    ClearPaths();
    if (Fuellung->Filled) {
        const TGPRectF F = LinieAn ? Linie->GetRectInsetForPosition(R) : R;
        (this->*builder)(R, F);
        // FillKind 0 means knocked-out letters: their paths must exist before the fill, whereas
        // otherwise the letters are drawn on top of it later.
        if (SchriftInfo->FillKind != 0) {
            FillClipped(graphics, F, *FormPath);
        } else {
            MakeTextPaths(graphics);
            KnockOutFill(graphics, *this, F, FormPath.get(),
                         [&] { graphics.SetClip(*FormPath, TGPCombineMode::Intersect); });
        }
        ClearPaths();
    }
    if (LinieAn) {
        (this->*builder)(R, Linie->GetRectInsetByHalfWidth(R));
        Linie->Draw(graphics, *FormPath);
    } else {
        (this->*builder)(R, R);
    }
}

void TFeldForm::MakeTextPaths(TMyGraphics& graphics)
{
    // A stripe gets its layout anew each time with the slant, and its TextRect comes from
    // BuildStripe, so the bounds of the text area must not replace it.
    if (FormKind == fkStreifen) {
        BuildTextPathsEx(graphics, TextAreaPath.get(), TextAngle);
        return;
    }
    // Existing glyph paths are reused, so the layout made for the fill also serves the drawing
    // afterwards. A change of the layout takes effect only once they have been dropped.
    if (GlyphPaths)
        return;
    TextRect = TextAreaPath->GetBounds();
    BuildTextPaths(graphics, TextAreaPath.get());
}

void TFeldForm::DrawPanel(TMyGraphics& graphics, const TGPRectF& R, const TGPRectF& formRect)
{
    TGPRectF F = formRect;
    const float B = BevelWidth;
    // The automatic colours are white and black with alpha 48 of 255, so the fill shows through
    // the bevels.
    ARGB light = BevelAuto ? 0x30FFFFFFu : ColorToARGB(LightColour);
    ARGB dark = BevelAuto ? 0x30000000u : ColorToARGB(DarkColour);
    // Swapping the two colours is all that makes a panel look sunken instead of raised.
    if (FormKind == fkTafelVertieft)
        std::swap(light, dark);
    float T = Abstand + B;
    if (EdgeLines) {
        F = Shrunk(F, EdgeLineWidth / 2);
        T += EdgeLineWidth / 2;
    }
    TextRect = Shrunk(F, T);
    TextAreaPath->Reset();
    TextAreaPath->AddRectangle(TextRect);
    OutlinePath->Reset();
    OutlinePath->AddRectangle(R);
    if (Fuellung->Filled) {
        if (SchriftInfo->FillKind != 0) {
            TGraphicsStateSaver restore(graphics);
            graphics.IntersectClip(F);
            Fuellung->Draw(graphics, F, 0);
        } else {
            MakeTextPaths(graphics);
            KnockOutFill(graphics, *this, F, nullptr, [&] { graphics.IntersectClip(F); });
        }
    }
    // Replaces FormPath with the four bevels, laid over the fill drawn before.
    BuildPanelFrame(R, F);
    {
        // Each bevel in its colour.
        TGPGraphicsPath bevel;
        const auto& pts = FormPath->GetPathPoints();
        // Each bevel has exactly four points and they come as left, top, right, bottom, so points
        // 0 to 7 belong to the lit sides and the rest to the dark ones.
        for (size_t i = 0; i + 4 <= pts.size(); i += 4) {
            bevel.Reset();
            bevel.AddPolygon(std::span<const TGPPointF>(pts.data() + i, 4));
            FillPathSolid(graphics, bevel, i < 8 ? light : dark);
        }
    }
    // BuildPanelFrame has set the outline to R again.
    if (EdgeLines) {
        TGPPen pen(EdgeLineColour, EdgeLineWidth);
        pen.SetDashStyle(TGPDashStyle(EdgeLineStyle));
        pen.SetLineJoin(TGPLineJoin::MiterClipped);
        TGraphicsStateSaver restore(graphics);
        // F was shrunk by half the edge line, and growing it by the same amount limits the strokes
        // to the line's outer edge. Corner joins cannot stick out beyond it.
        graphics.IntersectClip(Shrunk(F, -EdgeLineWidth / 2));
        graphics.DrawPath(pen, *FormPath);
    }
    if (LinieAn) {
        TGPGraphicsPath line;
        line.AddRectangle(Linie->GetRectInsetByHalfWidth(R));
        Linie->Draw(graphics, line);
    }
}

// Builds the figure without drawing. The panels are tested first, as BuilderOf has nothing for
// them; an unknown kind leaves the outline empty.
void TFeldForm::BuildPathsForFrame(const TGPRectF& R, const TGPRectF& F)
{
    TextAngle = 0;
    OutlinePath->Reset();
    FormPath->Reset();
    if (FormKind == fkTafelErhoeht || FormKind == fkTafelVertieft)
        BuildPanelFrame(R, F);
    else if (const TBuilder builder = BuilderOf(FormKind))
        (this->*builder)(R, F);
}

QPainterPath TFeldForm::DragFrameOutline()
{
    // The figure is built about the origin and moved to the field's centre at the end, so that the
    // turn goes about that centre.
    const QPointF c = FeldRect.center();
    TGPRectF F(FeldRect.translated(-c));
    if (LinieAn)
        Linie->ShrinkForPosition(F);
    BuildPathsForFrame(F, F);
    // Works on a copy, so the member path stays unturned. Outline and form path are overwritten by
    // the build, and the next drawing makes them anew.
    TGPGraphicsPath frame(*OutlinePath);
    TGPMatrix m;
    // GDI+ matrices put later steps in front by default: points are turned first and then moved,
    // although the move is stated first.
    m.Translate(float(c.x()), float(c.y()));
    m.Rotate(-AngleDeg);
    frame.Transform(m);
    return frame.ToQPainterPath();
}

// --- contours ----------------------------------------------------------------------------------

void TFeldForm::SetTextContour(const TGPGraphicsPath& path)
{
    // The widened outline lists its figures by size: the second is the
    // contour inside the form, whichever way the figure was built.
    if (Inset > 0)
        GetWidenedContour(path, *TextAreaPath, false, Inset);
    else
        *TextAreaPath = path;
    TextAreaPath->SetFillMode(TGPFillMode::Alternate);
}

// The counterpart of SetTextContour: it takes the outer contour of the widened line, so the shadow
// covers the outline's outer half too.
void TFeldForm::SetOutlineContour(const TGPGraphicsPath& path)
{
    const float w = GetLineWidth();
    if (w > 0)
        GetWidenedContour(path, *OutlinePath, true, w);
    else
        *OutlinePath = path;
    OutlinePath->SetFillMode(TGPFillMode::Alternate);
}

// For figures whose contours follow from the form alone. FormPath must be complete before the
// call.
void TFeldForm::Contours()
{
    SetOutlineContour(*FormPath);
    SetTextContour(*FormPath);
}

void TFeldForm::AddPolygon(std::initializer_list<TGPPointF> points)
{
    const std::vector<TGPPointF> v(points);
    FormPath->AddPolygon(v);
}

// --- path builders -----------------------------------------------------------------------------

void TFeldForm::BuildRectangle(const TGPRectF& R, const TGPRectF& F)
{
    // Outer edge and text area are known exactly and need no widening. Both come from R, so they
    // are the same for the fill build and the line build.
    OutlinePath->AddRectangle(R);
    FormPath->AddRectangle(F);
    TextAreaPath->AddRectangle(Shrunk(R, Inset));
}

void TFeldForm::BuildRoundedRect(const TGPRectF&, const TGPRectF& F)
{
    const float rx = float(EqualRounding ? Rounding : RoundingH);
    const float ry = float(EqualRounding ? Rounding : RoundingV);
    const bool corners[4] = {CornerTL, CornerTR, CornerBL, CornerBR};
    AddRoundedRectFigure(*FormPath, F, rx, ry, corners);
    Contours();
}

// Cuts each chosen corner by h and v, but never beyond the centre: with a width of 40 and h = 30
// both cuts of the top side stop at 20 and meet. The points run clockwise, so bottom right comes
// before bottom left.
void TFeldForm::BuildOctagon(const TGPRectF&, const TGPRectF& F)
{
    const float h = float(EqualRounding ? Rounding : RoundingH);
    const float v = float(EqualRounding ? Rounding : RoundingV);
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    const float xc = x0 + F.Width / 2, yc = y0 + F.Height / 2;
    std::vector<TGPPointF> p;
    if (CornerTL)
        p.insert(p.end(), {{x0, std::min(yc, y0 + v)}, {std::min(xc, x0 + h), y0}});
    else
        p.push_back({x0, y0});
    if (CornerTR)
        p.insert(p.end(), {{std::max(xc, x1 - h), y0}, {x1, std::min(yc, y0 + v)}});
    else
        p.push_back({x1, y0});
    if (CornerBR)
        p.insert(p.end(), {{x1, std::max(yc, y1 - v)}, {std::max(xc, x1 - h), y1}});
    else
        p.push_back({x1, y1});
    if (CornerBL)
        p.insert(p.end(), {{std::min(xc, x0 + h), y1}, {x0, std::max(yc, y1 - v)}});
    else
        p.push_back({x0, y1});
    FormPath->AddPolygon(p);
    Contours();
}

void TFeldForm::BuildOval(const TGPRectF&, const TGPRectF& F)
{
    AddCapsuleFigure(*FormPath, F);
    Contours();
}

void TFeldForm::BuildEllipse(const TGPRectF&, const TGPRectF& F)
{
    FormPath->AddEllipse(F);
    Contours();
}

void TFeldForm::BuildRhombus(const TGPRectF&, const TGPRectF& F)
{
    const TGPPointF c = F.GetCenter();
    AddPolygon({{c.X, F.Y}, {F.GetRight(), c.Y}, {c.X, F.GetBottom()}, {F.X, c.Y}});
    Contours();
}

// Moving the side points by half the height makes slanted edges of 45 degrees: 100 by 40 has its
// top from 20 to 80. If the form is narrower than high, both ends stop at the centre and the
// hexagon turns into a rhombus.
void TFeldForm::BuildLyingHexagon(const TGPRectF&, const TGPRectF& F)
{
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    const TGPPointF c = F.GetCenter();
    const float d = F.Height / 2;
    const float a = std::min(c.X, x0 + d), b = std::max(c.X, x1 - d);
    AddPolygon({{x0, c.Y}, {a, y0}, {b, y0}, {x1, c.Y}, {b, y1}, {a, y1}});
    Contours();
}

// The lying hexagon with the axes exchanged; when wider than high it becomes a rhombus as well.
void TFeldForm::BuildStandingHexagon(const TGPRectF&, const TGPRectF& F)
{
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    const TGPPointF c = F.GetCenter();
    const float d = F.Width / 2;
    const float a = std::min(c.Y, y0 + d), b = std::max(c.Y, y1 - d);
    AddPolygon({{c.X, y0}, {x1, a}, {x1, b}, {c.X, y1}, {x0, b}, {x0, a}});
    Contours();
}

// Goes counter-clockwise and ends at the top when a is 0: five corners lie at 162, 234, 306, 378
// and 450 degrees, the last being 90 again. The star polygon gets an extra inner point after each
// corner.
std::vector<TGPPointF> TFeldForm::MakeRegularPoints(TGPPointF centre, float a, float r) const
{
    const int n = Corners();
    const double e = 360.0 / n;
    double phi = 90.0 + a + e;
    const bool inner = FormKind == fkSternPolygon;
    // The sine gives the distance from the centre to the middle of an edge, so sharpness 0 leaves
    // the inner points on the polygon's edges. For five corners and r = 100 that is about 80.9,
    // and sharpness 50 halves it to about 40.5.
    const double ri = r * std::sin((180.0 - e) / 2 * DegToRadF) * (100 - Sharpness) / 100.0;
    std::vector<TGPPointF> points;
    points.reserve(size_t(inner ? 2 * n : n));
    auto at = [&](double angle, double radius) {
        return TGPPointF(float(centre.X + radius * std::cos(angle * DegToRadF)),
                         float(centre.Y - radius * std::sin(angle * DegToRadF)));
    };
    for (int i = 0; i < n; ++i) {
        points.push_back(at(phi, r));
        if (inner)
            points.push_back(at(phi + e / 2, ri));
        phi += e;
    }
    return points;
}

std::vector<TGPPointF> TFeldForm::MakePolygonPoints(TGPPointF centre, float r) const
{
    return MakeRegularPoints(centre, float(Rotation), r);
}

void TFeldForm::BuildPolygon(const TGPRectF&, const TGPRectF& F)
{
    FormPath->AddPolygon(MakePolygonPoints(F.GetCenter(), std::min(F.Width, F.Height) / 2));
    Contours();
}

// The same steps as BuildPolygon; the inner points come from MakeRegularPoints, which looks at
// FormKind.
void TFeldForm::BuildStarPolygon(const TGPRectF&, const TGPRectF& F)
{
    FormPath->AddPolygon(MakePolygonPoints(F.GetCenter(), std::min(F.Width, F.Height) / 2));
    Contours();
}

namespace {

// The distance from the centre to the crossing of two neighbouring edges of
// a star of n points at radius s.
float StarInnerRadius(float s, int n)
{
    // For n = 5 and s = 100 this is 100 * 0.309 / 0.809, about 38.2. Below five points there is no
    // such inner star: the result is 0 for 4 and negative for 3.
    return float(s * std::cos(360.0 / n * DegToRadF) / std::cos(180.0 / n * DegToRadF));
}

} // namespace

// The star's silhouette without the lines crossing inside. The inner points are turned on by half
// a step, so Q[i] lies between P[i] and P[i + 1]; for five points the first pair is at 162 and 198
// degrees.
void TFeldForm::BuildStarOutline(TGPGraphicsPath& path, const TGPRectF& F) const
{
    const int n = Corners();
    const float r = std::min(F.Width, F.Height) / 2;
    const TGPPointF c = F.GetCenter();
    const std::vector<TGPPointF> P = MakePolygonPoints(c, r);
    const std::vector<TGPPointF> Q = MakeRegularPoints(c, 180.0f / n + float(Rotation), StarInnerRadius(r, n));
    std::vector<TGPPointF> points;
    for (int i = 0; i < n; ++i) {
        points.push_back(P[size_t(i)]);
        points.push_back(Q[size_t(i)]);
    }
    path.AddPolygon(points);
}

void TFeldForm::BuildStar(const TGPRectF&, const TGPRectF& F)
{
    const int n = Corners();
    const float r = std::min(F.Width, F.Height) / 2;
    const TGPPointF c = F.GetCenter();
    const std::vector<TGPPointF> P = MakePolygonPoints(c, r);
    std::vector<TGPPointF> figure;
    // Joins every second point. An odd count closes in one stroke, 0 2 4 1 3 for five points; an
    // even one falls into two polygons, 0 2 4 and 1 3 5 for six.
    if (n % 2 == 1) {
        for (int i = 0; i < n; ++i)
            figure.push_back(P[size_t((2 * i) % n)]);
        FormPath->AddPolygon(figure);
    } else {
        for (int start = 0; start < 2; ++start) {
            figure.clear();
            for (int i = start; i < n; i += 2)
                figure.push_back(P[size_t(i)]);
            FormPath->AddPolygon(figure);
        }
    }
    const float r2 = r - GetLineWidth() / float(n - 4);
    TextAreaPath->AddPolygon(MakeRegularPoints(c, 180.0f / n + float(Rotation), StarInnerRadius(r2, n) - Abstand));
    BuildStarOutline(*OutlinePath, F);
    if (GetLineWidth() > 0) {
        // A copy, because OutlinePath is both source and target of the widening.
        const TGPGraphicsPath outline(*OutlinePath);
        GetWidenedContour(outline, *OutlinePath, true, GetLineWidth());
    }
}

void TFeldForm::BuildCross(const TGPRectF& R, const TGPRectF& F)
{
    // Measured on R and not on F, so the indent is the same for the fill and the line build.
    const float side = std::min(R.Width, R.Height);
    float d;
    if (IndentRelative)
        d = side * float(Percent) / 100;
    else
        d = side < 2.0f * float(Rounding) ? side * 45 / 100 : float(Rounding);
    const TGPRectF I = Shrunk(F, d);
    FormPath->Reset();
    if (FormKind == fkKreuzEckig)
        AddSquareCross(*FormPath, F, I);
    else if (FormKind == fkKreuzKonkav)
        AddConcaveCross(*FormPath, F, d, I);
    else
        AddRoundedCross(*FormPath, F, d / 2, I);
    Contours();
}

void TFeldForm::AddSquareCross(TGPGraphicsPath& path, const TGPRectF& F, const TGPRectF& I) const
{
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    const float a = I.X, b = I.Y, c = I.GetRight(), e = I.GetBottom();
    const std::vector<TGPPointF> p = {{a, y0}, {c, y0}, {c, b},  {x1, b}, {x1, e}, {c, e},
                                      {c, y1}, {a, y1}, {a, e}, {x0, e}, {x0, b}, {a, b}};
    path.AddPolygon(p);
}

// Runs counter-clockwise from the left side, with a quarter circle about each corner of F. The
// radius must equal the indent of I, or the arcs would not meet the straight ends.
void TFeldForm::AddConcaveCross(TGPGraphicsPath& path, const TGPRectF& F, float r, const TGPRectF& I) const
{
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    path.StartFigure();
    path.AddLine(x0, I.Y, x0, I.GetBottom());
    if (r > 0)
        AddArcAbout(path, x0, y1, r, r, 270, 90);
    path.AddLine(I.X, y1, I.GetRight(), y1);
    if (r > 0)
        AddArcAbout(path, x1, y1, r, r, 180, 90);
    path.AddLine(x1, I.GetBottom(), x1, I.Y);
    if (r > 0)
        AddArcAbout(path, x1, y0, r, r, 90, 90);
    path.AddLine(I.GetRight(), y0, I.X, y0);
    if (r > 0)
        AddArcAbout(path, x0, y0, r, r, 0, 90);
    path.CloseFigure();
}

// Two quarter circles bulge outward at each corner and meet halfway, so r is half the indent. With
// an indent of 20 and r = 10 the lower left runs from (x0, y1 - 20) over (x0 + 10, y1 - 10) to (x0
// + 20, y1).
void TFeldForm::AddRoundedCross(TGPGraphicsPath& path, const TGPRectF& F, float r, const TGPRectF& I) const
{
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    path.StartFigure();
    path.AddLine(x0, I.Y, x0, I.GetBottom());
    if (r > 0) {
        AddArcAbout(path, x0, y1 - r, r, r, 270, 90);
        AddArcAbout(path, x0 + r, y1, r, r, 270, 90);
    }
    path.AddLine(I.X, y1, I.GetRight(), y1);
    if (r > 0) {
        AddArcAbout(path, x1 - r, y1, r, r, 180, 90);
        AddArcAbout(path, x1, y1 - r, r, r, 180, 90);
    }
    path.AddLine(x1, I.GetBottom(), x1, I.Y);
    if (r > 0) {
        AddArcAbout(path, x1, y0 + r, r, r, 90, 90);
        AddArcAbout(path, x1 - r, y0, r, r, 90, 90);
    }
    path.AddLine(I.GetRight(), y0, I.X, y0);
    if (r > 0) {
        AddArcAbout(path, x0 + r, y0, r, r, 0, 90);
        AddArcAbout(path, x0, y0 + r, r, r, 0, 90);
    }
    path.CloseFigure();
}

void TFeldForm::BuildParallelogram(const TGPRectF& R, const TGPRectF& F)
{
    const int q = AngleQuadrant(Rotation);
    const float side = q % 2 == 0 ? R.Width : R.Height;
    // Percent is the length kept by the shifted sides: 75 on a side of 200 gives a shift of 50 and
    // sides 150 long, while 100 gives a rectangle. Even quadrants slant the left and right sides,
    // odd ones the top and bottom.
    const float s = float(100 - Percent) * side / 100;
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    switch (q) {
    case 0: AddPolygon({{x0, y1}, {x0 + s, y0}, {x1, y0}, {x1 - s, y1}}); break;
    case 1: AddPolygon({{x0, y0}, {x1, y0 + s}, {x1, y1}, {x0, y1 - s}}); break;
    case 2: AddPolygon({{x0 + s, y1}, {x0, y0}, {x1 - s, y0}, {x1, y1}}); break;
    default: AddPolygon({{x0, y1}, {x0, y0 + s}, {x1, y0}, {x1, y1 - s}}); break;
    }
    Contours();
}

void TFeldForm::BuildTrapezoid(const TGPRectF& R, const TGPRectF& F)
{
    const int q = AngleQuadrant(Rotation);
    const float side = q % 2 == 0 ? R.Width : R.Height;
    // Divided by 200 because the shift is taken at both ends: 60 percent of 200 gives 40 on each
    // side and a short side of 120. The short side lies at the top, right, bottom or left for
    // quadrants 0 to 3.
    const float s = float(100 - Percent) * side / 200;
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    switch (q) {
    case 0: AddPolygon({{x0, y1}, {x0 + s, y0}, {x1 - s, y0}, {x1, y1}}); break;
    case 1: AddPolygon({{x0, y0}, {x1, y0 + s}, {x1, y1 - s}, {x0, y1}}); break;
    case 2: AddPolygon({{x0, y0}, {x1, y0}, {x1 - s, y1}, {x0 + s, y1}}); break;
    default: AddPolygon({{x0, y1 - s}, {x0, y0 + s}, {x1, y0}, {x1, y1}}); break;
    }
    Contours();
}

// Four mitred polygons in the order left, top, right, bottom with four points each. DrawPanel
// counts on this order and size to colour them.
void TFeldForm::BuildPanelFrame(const TGPRectF& R, const TGPRectF& F)
{
    const float B = BevelWidth;
    const float l = F.X, t = F.Y, r = F.GetRight(), b = F.GetBottom();
    FormPath->Reset();
    AddPolygon({{l, t}, {l + B, t + B}, {l + B, b - B}, {l, b}});
    AddPolygon({{l, t}, {r, t}, {r - B, t + B}, {l + B, t + B}});
    AddPolygon({{r, t}, {r, b}, {r - B, b - B}, {r - B, t + B}});
    AddPolygon({{r, b}, {l, b}, {l + B, b - B}, {r - B, b - B}});
    OutlinePath->Reset();
    OutlinePath->AddRectangle(R);
}

void TFeldForm::BuildStripe(const TGPRectF&, const TGPRectF& F)
{
    const float x0 = F.X, y0 = F.Y, x1 = F.GetRight(), y1 = F.GetBottom();
    const float s = std::min(F.Width, F.Height);
    // The stripe takes the share a of the shorter side, and b stays free towards the corner. With
    // s = 100 and StripeHeight 30 the top left stripe has its inner edge at 70 and its outer edge
    // at 100 on both axes.
    const float a = s * float(StripeHeight) / 100;
    const float b = s - a;
    std::array<TGPPointF, 4> p;
    switch (StripePosition) {
    case 0:
        p = {TGPPointF(x0 + b, y0), TGPPointF(x0 + b + a, y0), TGPPointF(x0, y0 + b + a), TGPPointF(x0, y0 + b)};
        TextAngle = 45;
        break;
    case 1:
        p = {TGPPointF(x1 - b - a, y0), TGPPointF(x1 - b, y0), TGPPointF(x1, y0 + b), TGPPointF(x1, y0 + b + a)};
        TextAngle = -45;
        break;
    case 2:
        p = {TGPPointF(x0, y1 - b - a), TGPPointF(x0 + b + a, y1), TGPPointF(x0 + b, y1), TGPPointF(x0, y1 - b)};
        TextAngle = -45;
        break;
    default:
        p = {TGPPointF(x1, y1 - b - a), TGPPointF(x1, y1 - b), TGPPointF(x1 - b, y1), TGPPointF(x1 - b - a, y1)};
        TextAngle = 45;
        break;
    }
    FormPath->AddPolygon(p);
    Contours();
    // The text rectangle lies along the stripe, turned upright.
    TGPGraphicsPath turned(*TextAreaPath);
    TGPMatrix m;
    // Turning clockwise by the text's own counter-clockwise angle lays the slanted stripe level,
    // so its bounds give length and height along the stripe.
    m.RotateAt(TextAngle, TextAreaPath->GetBounds().GetCenter());
    turned.Transform(m);
    TGPRectF t = turned.GetBounds();
    // The level stripe has ends cut at 45 degrees, each taking one height off the usable length:
    // 140 by 20 leaves 100. A short thick stripe ends at 0 instead of a negative width.
    t.Width = std::max(0.0f, t.Width - 2 * t.Height);
    // This is the mean of all four corners, so it gives the stripe's centre although the positions
    // list their points in different orders.
    const TGPPointF c = MidPointF(MidPointF(p[0], p[3]), MidPointF(p[1], p[2]));
    t.X = c.X - t.Width / 2;
    t.Y = c.Y - t.Height / 2;
    TextRect = t;
    GlyphCentre = c;
}
