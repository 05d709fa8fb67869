/*
 * Draws placed glyphs, adds their outlines to a path, and moves or turns them after layout. Draw
 * and AddOutline build the same placement by different means: turn the rectangle about the glyph's
 * centre, then move it by the layout rectangle's origin plus X and Y. A change to one must be
 * matched in the other, or outline and picture drift apart.
 */
#include "text/graphicfonts/TGraphicTextChar.h"

#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPMatrix.h"
#include "text/graphicfonts/TGFCharInfo.h"

namespace {

TGPRectF RectToGP(const QRectF& R)
{
    return TGPRectF(float(R.x()), float(R.y()), float(R.width()), float(R.height()));
}

} // namespace

void TGraphicTextChar::Draw(TGPGraphics& Graphics, float RectLeft, float RectTop) const
{
    const TGPImage* Image = Glyph ? Glyph->GetImage() : nullptr;
    if (!Image)
        return;
    const TGPGraphicsState State = Graphics.Save();
    // The move is set first because, as in GDI+, each later transform acts on the coordinates
    // before the earlier ones, so the glyph turns about its own centre.
    Graphics.TranslateTransform(RectLeft + X, RectTop + Y);
    if (Angle != 0)
        Graphics.RotateTransform(-Angle);
    Graphics.DrawImage(*Image, RectToGP(Rect));
    Graphics.Restore(State);
}

void TGraphicTextChar::AddOutline(TGPGraphicsPath& Path, float RectLeft, float RectTop) const
{
    if (Angle == 0) {
        Path.AddRectangle(RectToGP(Rect.translated(RectLeft + X, RectTop + Y)));
        return;
    }
    TGPGraphicsPath Box;
    Box.AddRectangle(RectToGP(Rect));
    TGPMatrix M;
    M.Rotate(-Angle);
    // Append makes the move follow the turn; prepended, the offset itself would be turned about
    // the origin.
    M.Translate(RectLeft + X, RectTop + Y, TGPMatrixOrder::Append);
    Box.Transform(M);
    Path.AddPath(Box, false);
}

void TGraphicTextChar::PlaceAt(QPointF Point, float RectLeft, float RectTop, float NewAngle)
{
    X = float(Point.x()) - RectLeft;
    Y = float(Point.y()) - RectTop;
    Angle = NewAngle;
}

void RotateGraphicChars(TGraphicTextChars& List, const std::vector<float>& Angles)
{
    if (Angles.empty())
        return;
    size_t I = 0;
    for (auto& C : List) {
        C->Angle += Angles[I];
        // Wraps to the first entry: angles 5 and -5 on three glyphs at 10 give 15, 5 and 15.
        I = (I + 1) % Angles.size();
    }
}

void OffsetGraphicChars(TGraphicTextChars& List, const std::vector<QPointF>& Offsets)
{
    if (Offsets.empty())
        return;
    size_t I = 0;
    for (auto& C : List) {
        C->X += float(Offsets[I].x());
        C->Y += float(Offsets[I].y());
        I = (I + 1) % Offsets.size();
    }
}
