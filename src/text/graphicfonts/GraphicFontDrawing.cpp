/*
 * Paints a font's glyph pictures into a preview grid or a list row. Pictures are fetched through
 * the glyph's GetImage, so drawing may decode one and push another glyph's picture out of the
 * shared cache; the pointer is therefore used at once and not kept. A missing font, slot or
 * picture is skipped without an error.
 */
#include "text/graphicfonts/GraphicFontDrawing.h"

#include "foundation/drawing/TMyGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "text/graphicfonts/TGFCharInfo.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace {

TGPRectF ToGP(const QRectF& R)
{
    return TGPRectF(float(R.x()), float(R.y()), float(R.width()), float(R.height()));
}

} // namespace

TGFCharInfo* FirstGlyphOf(const TGraphicFont* Font)
{
    if (!Font)
        return nullptr;
    for (int I = 0; I < GraphicFontCharCount; ++I)
        if (TGFCharInfo* G = Font->Glyph(I))
            return G;
    return nullptr;
}

void DrawGlyphFitted(TGFCharInfo& Glyph, TMyGraphics& Graphics, const QRectF& Rect)
{
    if (const TGPImage* Image = Glyph.GetImage())
        Graphics.DrawImageFit(*Image, ToGP(Rect));
}

void DrawGraphicFontGrid(TGraphicFont* Font, TMyGraphics& Graphics, const QRect& Rect)
{
    if (!Font)
        return;
    // The cells start at 4, 4 of the graphics, not at Rect's corner. Rect's right and bottom edges
    // are limits, and the first glyph is drawn before either is checked.
    int Left = 4, Top = 4;
    for (int I = 0; I < GraphicFontCharCount; ++I) {
        TGFCharInfo* G = Font->Glyph(I);
        if (!G)
            continue;
        DrawGlyphFitted(*G, Graphics, QRectF(Left, Top, 40, 40));
        // Left + 84 is where the next cell would end. With Rect.right() at 99 the cells at 4 and
        // 48 fit, and 48 + 84 = 132 starts a new row.
        if (Rect.right() < Left + 84) {
            if (Rect.bottom() < Top + 84)
                return;
            Left = 4;
            Top += 44;
        } else {
            Left += 44;
        }
    }
}

void DrawGraphicFontItem(TGraphicFont* Font, QPainter& Canvas, const QRect& Rect, bool Selected)
{
    const QPalette Palette = QApplication::palette();
    Canvas.fillRect(Rect, Palette.color(Selected ? QPalette::Highlight : QPalette::Base));
    if (!Font)
        return;
    // A row 24 high gives a square of 20, inset by 2 on each side.
    const QRect Square = QRect(Rect.left(), Rect.top(), Rect.height(), Rect.height()).adjusted(2, 2, -2, -2);
    if (TGFCharInfo* G = FirstGlyphOf(Font)) {
        if (const TGPImage* Image = G->GetImage()) {
            Canvas.save();
            TMyGraphics Graphics(&Canvas, false, true);
            Graphics.DrawImage(*Image, ToGP(Square));
            Canvas.restore();
        }
    }
    QRect TextRect = Rect;
    TextRect.setLeft(Square.right() + 3);
    TextRect.adjust(2, 2, -2, -2);
    Canvas.save();
    QFont NameFont(QStringLiteral("Arial"));
    NameFont.setPixelSize(18);
    Canvas.setFont(NameFont);
    Canvas.setPen(Palette.color(Selected ? QPalette::HighlightedText : QPalette::Text));
    Canvas.drawText(TextRect, Qt::AlignLeft | Qt::AlignVCenter, Font->Name);
    Canvas.restore();
}
