/*
 * Draws and stores a rectangular field with an optional border line and an optional fill. Draw
 * prepares the graphics and then shows either the draft name or the area, where DrawArea paints
 * the fill first and the line over it. LinieAn and Fuellung->Filled switch the two parts
 * separately, and reading, writing and assigning carry both flags along with the line and fill
 * objects. ReadArea picks one of three record layouts by content version and then brings the line
 * width into range.
 */
#include "document/TFeldFlaeche.h"

#include "document/FieldPainting.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPMatrix.h"
#include <algorithm>
#include <cmath>


TFeldFlaeche::TFeldFlaeche(TFeldBereich* bereich, TPreview* view, float x, float y)
    : TFeldFlaeche(bereich, view, x, y, true)
{
}

// Filled decides whether the initial blend is switched on; the public form above passes true.
TFeldFlaeche::TFeldFlaeche(TFeldBereich* bereich, TPreview* view, float x, float y, bool filled)
    : TFeldBasis(bereich, view, x, y),
      Linie(std::make_unique<TLineInfo>(bfColor1, 0xFF0000FFu, 0xFF00FFFFu, 5.0f)),
      Fuellung(TFillInfo::CreateBlend(bfVert, 0xFF00FFFFu, 0xFF0000FFu, filled, 1))
{
    Typ = ftFlaeche;
    Drehbar = true;
}

TFeldFlaeche::~TFeldFlaeche() = default;

QString TFeldFlaeche::GetTypName() const
{
    return FeldTypName(Typ);
}

void TFeldFlaeche::DrawShadow(TMyGraphics& graphics)
{
    DrawRectShadow(graphics, DrawRect);
}

QRectF TFeldFlaeche::AdjustContentRect(const QRectF& rect) const
{
    if (!LinieAn)
        return rect;
    // Works on a copy, so the content moves inside the border while the caller's rectangle stays
    // as it is.
    TGPRectF r(rect);
    Linie->ShrinkByWidth(r);
    return QRectF(r.X, r.Y, r.Width, r.Height);
}

void TFeldFlaeche::ReadFrom(TReader& reader)
{
    TFeldBasis::ReadFrom(reader);
    ReadArea(reader);
}

void TFeldFlaeche::ReadMemberFrom(TReader& reader)
{
    ReadFrom(reader);
}

void TFeldFlaeche::WriteTo(TWriter& writer)
{
    // With another Typ no tag is written here, only the base part and the area.
    if (Typ == ftFlaeche)
        writer.WriteInteger(FeldTagOf(ftFlaeche));
    TFeldBasis::WriteTo(writer);
    WriteArea(writer);
}

void TFeldFlaeche::WriteArea(TWriter& writer) const
{
    // Both flags come before the line and the fill; ReadNew relies on this order.
    writer.WriteBoolean(LinieAn);
    writer.WriteBoolean(Fuellung->Filled);
    Linie->WriteTo(writer);
    Fuellung->WriteTo(writer);
}

void TFeldFlaeche::ReadArea(TReader& reader)
{
    // Saved before reading overwrites it, to replace a width that is not a number.
    const float fallback = Linie->Width;
    if (LoadedContentVersion >= 13)
        ReadNew(reader);
    else if (LoadedContentVersion >= 3)
        ReadOld2(reader);
    else
        ReadOld1(reader);
    KeepLineWidthWithin(fallback);
}

void TFeldFlaeche::KeepLineWidthWithin(float Fallback, float High)
{
    // NaN is tested first because std::clamp would let it through: its comparisons are false. A
    // width of -3 becomes 0, and one above High becomes High.
    Linie->Width = std::isnan(Linie->Width) ? Fallback : std::clamp(Linie->Width, 0.0f, High);
}

void TFeldFlaeche::ReadNew(TReader& reader)
{
    LinieAn = reader.ReadBoolean();
    const bool filled = reader.ReadBoolean();
    Linie->ReadFrom(reader);
    Fuellung->ReadFrom(reader);
    // Set after the fill has been read, so that the record's own flag has the last word.
    Fuellung->Filled = filled;
}

void TFeldFlaeche::ReadOld2(TReader& reader)
{
    Linie->ReadOldFormat2(reader);
    // This layout has no separate flags: the line is on if its fill exists and is filled, the area
    // if its first layer exists and is not NoFill.
    LinieAn = Linie->LineFill && Linie->LineFill->Filled;
    Fuellung->ReadOldWithPicture(reader);
    Fuellung->Filled = Fuellung->FirstLayer() && Fuellung->FirstLayer() != NoFill();
}

void TFeldFlaeche::ReadOld1(TReader& reader)
{
    LinieAn = reader.ReadBoolean();
    // The width is a whole number ahead of the line's data here, so it must be read first.
    Linie->Width = float(reader.ReadInteger());
    Linie->ReadOldFormat1(reader);
    const bool filled = reader.ReadBoolean();
    Fuellung->ReadOldBlend(reader);
    Fuellung->Filled = filled;
}

bool TFeldFlaeche::HasFuellung() const
{
    return Fuellung->Filled;
}

void TFeldFlaeche::SetFuellungBild(const QString& fileName, const TDecodedPicture* decoded)
{
    Fuellung->SetImageFile(fileName, decoded);
    Fuellung->Filled = true;
}

// Draw skips DrawArea when this answers false; the draft name does not depend on it.
bool TFeldFlaeche::DrawsBackground() const
{
    return true;
}

float TFeldFlaeche::GetContentWidth() const
{
    return float(GetContentRect().width());
}

void TFeldFlaeche::Draw(TMyGraphics& graphics)
{
    TRestore restore(graphics, BeginDraw(graphics));
    DrawBase(graphics);
    if (FeldDraftMode) {
        // Text-bearing kinds draw their name in their own drawing.
        if (Typ != ftText && Typ != ftMengenText)
            DrawDraftName(graphics, DrawRect, GetTypName());
    } else if (DrawsBackground()) {
        DrawArea(graphics, DrawRect, AngleDeg);
    }
}

void TFeldFlaeche::DrawArea(TMyGraphics& graphics, const QRectF& rect, float angle)
{
    // R stays the full rectangle for the line, while f shrinks to what the line's position leaves
    // for the fill.
    const TGPRectF r(rect);
    TGPRectF f = r;
    if (LinieAn)
        Linie->ShrinkForPosition(f);
    if (Fuellung->Filled) {
        // Keeps the fill's clip and rotation from affecting the line drawn afterwards.
        TRestore restore(graphics, graphics.Save());
        if (angle != 0) {
            graphics.RotateTransform(-angle);
            // Clipping while turned makes the clip the turned rectangle. It keeps that shape when
            // the rotation is undone, and f becomes its upright bounds: about 141 by 141 for a
            // wholly visible 100 by 100 area at 45 degrees.
            graphics.IntersectClip(f);
            if (!MitDrehen) {
                // The fill stays upright over the whole turned rectangle.
                graphics.RotateTransform(angle);
                f = graphics.GetVisibleClipBounds();
            }
        } else {
            graphics.IntersectClip(f);
        }
        Fuellung->Draw(graphics, f, 0);
    }
    if (LinieAn) {
        TGPGraphicsPath path;
        path.AddRectangle(Linie->GetRectInsetByHalfWidth(r));
        TRestore restore(graphics, graphics.Save());
        if (angle != 0) {
            if (MitDrehen) {
                graphics.RotateTransform(-angle);
            } else {
                // The pen stays upright; only the outline turns.
                TGPMatrix m;
                m.RotateAt(-angle, TGPPointF(r.X + r.Width / 2, r.Y + r.Height / 2));
                path.Transform(m);
            }
        }
        Linie->Draw(graphics, path);
    }
}

void TFeldFlaeche::ClearFileFolders()
{
    Fuellung->ClearImageFolders();
}

void TFeldFlaeche::FlagUsedStrukturen()
{
    Fuellung->MarkStructureUsed();
}

void TFeldFlaeche::Assign(const TFeldBasis& other)
{
    AssignBase(other);
    // A field of another kind supplies only the base part; line and fill then stay as they were.
    if (const auto* o = dynamic_cast<const TFeldFlaeche*>(&other)) {
        LinieAn = o->LinieAn;
        Linie->Assign(*o->Linie);
        Fuellung->Assign(o->Fuellung.get());
    }
}
