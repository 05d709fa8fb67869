/*
 * Draws a label's text with its offset copies; the size hints and the painting take their margins
 * from one calculation, so the room asked for matches the room painted in.
 */
#include "shell/TLabel3D.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

// The shadow colour is read from the palette once, here; later palette changes leave it as it is.
TLabel3D::TLabel3D(const QString& Text, QWidget* Parent)
    : QLabel(Text, Parent), FShadowColor(palette().color(QPalette::Light))
{
}

void TLabel3D::SetHighLightColor(const QColor& Value)
{
    FHighLightColor = Value;
    // A colour turning valid or invalid changes the margins, so a repaint alone would not do.
    updateGeometry();
    update();
}

void TLabel3D::SetShadowColor(const QColor& Value)
{
    FShadowColor = Value;
    update();
}

void TLabel3D::SetShadowHorz(int Value)
{
    FShadowHorz = std::max(0, Value);
    updateGeometry();
    update();
}

void TLabel3D::SetShadowVert(int Value)
{
    FShadowVert = std::max(0, Value);
    updateGeometry();
    update();
}

QMargins TLabel3D::Growth() const
{
    // With both offsets 1, the size hint grows by 2 x 2 pixels with a highlight, by 1 x 1 without.
    if (FHighLightColor.isValid())
        return {FShadowHorz, FShadowVert, FShadowHorz, FShadowVert};
    return {0, 0, FShadowHorz, FShadowVert};
}

QSize TLabel3D::sizeHint() const
{
    const QMargins G = Growth();
    return QLabel::sizeHint() + QSize(G.left() + G.right(), G.top() + G.bottom());
}

QSize TLabel3D::minimumSizeHint() const
{
    const QMargins G = Growth();
    return QLabel::minimumSizeHint() + QSize(G.left() + G.right(), G.top() + G.bottom());
}

void TLabel3D::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter P(this);
    if (!Transparent)
        P.fillRect(rect(), palette().color(backgroundRole()));
    const QRect Text = rect().marginsRemoved(Growth());
    const int Flags = int(alignment()) | Qt::TextWordWrap | Qt::TextExpandTabs;
    P.setFont(font());
    // Later drawing covers earlier, so the text itself comes last.
    if (FHighLightColor.isValid()) {
        P.setPen(FHighLightColor);
        P.drawText(Text.translated(-FShadowHorz, -FShadowVert), Flags, text());
    }
    P.setPen(FShadowColor);
    P.drawText(Text.translated(FShadowHorz, FShadowVert), Flags, text());
    P.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    P.drawText(Text, Flags, text());
}
