/*
 * Draws the command pictures as vector code on a grid of 20 x 20 units. A static table maps each
 * key to a drawing function, and ShellIcon wraps a pointer to the found function in an icon
 * engine. When Qt asks for a picture, the engine scales the grid to the wanted rectangle, sets the
 * opacity and calls the function. The drawings therefore work in grid units only and may leave pen
 * and brush changed, because the engine saves and restores the painter around them.
 */
#include "shell/ShellIcons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace {

// The palette shared by the drawings; a change here recolours each picture that uses the colour.
const QColor Ink(0x30, 0x30, 0x30);
const QColor Blue(0x2A, 0x6F, 0xC9);
const QColor Paper(0xFF, 0xFF, 0xFF);
const QColor Yellow(0xF2, 0xC1, 0x4E);
const QColor Green(0x3C, 0x9A, 0x4B);
const QColor Red(0xC8, 0x3A, 0x3A);

using TDraw = std::function<void(QPainter&)>;

// Letters centred in the 20 x 20 picture, Size pixels high. They are the
// outlines of one bold font of one size, scaled: every further size of a
// font would make Qt find and set up a font of its own when the tool bars
// first paint.
void Letter(QPainter& P, const QString& Text, const QColor& Color, int Size = 13)
{
    constexpr qreal BaseSize = 16;
    // Made at the first letter drawn, not at program load, because a QFont needs the application
    // object.
    static const QFont Font = [] {
        QFont F(QStringLiteral("Liberation Sans"));
        F.setPixelSize(int(BaseSize));
        F.setBold(true);
        return F;
    }();
    const QFontMetricsF Metrics(Font);
    // Size 8 gives a scale of 0.5, so the 20 units of the picture are 40 units of the unscaled
    // font. A text 30 units wide then starts at (40 - 30) / 2 = 5 and lands at 2.5 after scaling.
    const qreal Scale = Size / BaseSize;
    QPainterPath Outline;
    // addText takes the baseline, not the top edge, hence the ascent added to the centred top.
    Outline.addText((20 / Scale - Metrics.horizontalAdvance(Text)) / 2,
                    (20 / Scale - Metrics.height()) / 2 + Metrics.ascent(), Font, Text);
    P.save();
    P.scale(Scale, Scale);
    // Fills with the given colour alone; the painter's current pen and brush play no part.
    P.fillPath(Outline, Color);
    P.restore();
}

void Sheet(QPainter& P)
{
    QPainterPath Page;
    Page.moveTo(4.5, 1.5);
    Page.lineTo(12.5, 1.5);
    Page.lineTo(16.5, 5.5);
    Page.lineTo(16.5, 18.5);
    Page.lineTo(4.5, 18.5);
    Page.closeSubpath();
    P.setPen(QPen(Ink, 1));
    P.setBrush(Paper);
    P.drawPath(Page);
    // These two lines complete the folded corner, whose slanted edge is already part of the
    // outline.
    P.drawLine(QPointF(12.5, 1.5), QPointF(12.5, 5.5));
    P.drawLine(QPointF(12.5, 5.5), QPointF(16.5, 5.5));
}

// Built at the first call and constant afterwards. The icon engines keep pointers to its values,
// so the table must not be changed once an icon exists: an insertion could move the values.
const QHash<QString, TDraw>& Painters()
{
    static const QHash<QString, TDraw> Table = {
        {QStringLiteral("new"), [](QPainter& P) { Sheet(P); }},
        {QStringLiteral("open"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Yellow);
             P.drawRect(QRectF(1.5, 5.5, 16, 12));
             P.setBrush(Yellow.lighter(120));
             // The front flap is drawn after the back of the folder and covers its lower part.
             P.drawPolygon(QPolygonF({QPointF(4.5, 9.5), QPointF(19.5, 9.5), QPointF(16.5, 17.5), QPointF(1.5, 17.5)}));
         }},
        {QStringLiteral("save"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Blue);
             P.drawRect(QRectF(2.5, 2.5, 15, 15));
             P.setBrush(Paper);
             P.drawRect(QRectF(5.5, 2.5, 9, 6));
             P.drawRect(QRectF(5.5, 11.5, 9, 6));
         }},
        {QStringLiteral("print"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawRect(QRectF(5.5, 1.5, 9, 6));
             P.setBrush(QColor(0xB0, 0xB0, 0xB0));
             P.drawRect(QRectF(1.5, 7.5, 17, 7));
             P.setBrush(Paper);
             // Drawn last, so the lower sheet overlaps the body from 12.5 to 14.5 and seems to
             // come out of it.
             P.drawRect(QRectF(5.5, 12.5, 9, 6));
         }},
        {QStringLiteral("undo"),
         [](QPainter& P) {
             QPainterPath Arc;
             Arc.moveTo(6, 8);
             Arc.cubicTo(10, 3, 18, 5, 17, 12);
             Arc.cubicTo(16, 16, 12, 17, 9, 16);
             P.setPen(QPen(Blue, 2.2, Qt::SolidLine, Qt::RoundCap));
             // Without this, drawPath would also fill the area between the open curve and its
             // chord.
             P.setBrush(Qt::NoBrush);
             P.drawPath(Arc);
             P.setPen(Qt::NoPen);
             P.setBrush(Blue);
             // The head is drawn after the curve and covers its start at (6, 8).
             P.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(9, 4), QPointF(9, 12)}));
         }},
        {QStringLiteral("cut"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1.4));
             P.drawLine(QPointF(6, 2), QPointF(13, 13));
             P.drawLine(QPointF(14, 2), QPointF(7, 13));
             P.setBrush(Qt::NoBrush);
             P.setPen(QPen(Red, 1.6));
             P.drawEllipse(QPointF(6, 15.5), 3, 3);
             P.drawEllipse(QPointF(14, 15.5), 3, 3);
         }},
        {QStringLiteral("copy"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawRect(QRectF(2.5, 2.5, 10, 12));
             // The second sheet has to come last, as its paper fill hides the corner of the first.
             P.drawRect(QRectF(7.5, 6.5, 10, 12));
         }},
        {QStringLiteral("paste"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(QColor(0xB5, 0x8A, 0x57));
             P.drawRect(QRectF(2.5, 3.5, 12, 15));
             P.setBrush(QColor(0xD0, 0xD0, 0xD0));
             P.drawRect(QRectF(5.5, 1.5, 6, 4));
             P.setBrush(Paper);
             P.drawRect(QRectF(8.5, 8.5, 9, 10));
         }},
        {QStringLiteral("delete"),
         [](QPainter& P) {
             P.setPen(QPen(Red, 2.6, Qt::SolidLine, Qt::RoundCap));
             P.drawLine(QPointF(5, 5), QPointF(15, 15));
             P.drawLine(QPointF(15, 5), QPointF(5, 15));
         }},
        {QStringLiteral("pastepicture"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawRect(QRectF(2.5, 4.5, 15, 12));
             P.setPen(Qt::NoPen);
             P.setBrush(Green);
             // The hills fill exactly the inside of the frame at its foot: the frame's lines end
             // at x = 3 and 17 and at y = 16, so no outline is painted over.
             P.drawPolygon(QPolygonF({QPointF(3, 16), QPointF(8, 9), QPointF(12, 14), QPointF(14, 11), QPointF(17, 16)}));
             P.setBrush(Yellow);
             P.drawEllipse(QPointF(13.5, 7.5), 1.6, 1.6);
         }},
        {QStringLiteral("arrow"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(5, 16), QPointF(8.5, 12.5), QPointF(11, 18),
                                      QPointF(13, 17), QPointF(10.5, 11.5), QPointF(15, 11.5)}));
         }},
        {QStringLiteral("text"), [](QPainter& P) { Letter(P, QStringLiteral("T"), Ink, 16); }},
        {QStringLiteral("collection"), [](QPainter& P) { Letter(P, QStringLiteral("Σ"), Blue, 15); }},
        {QStringLiteral("quantitytext"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1.2));
             // The last line stops at 11 instead of 17, like the end of a paragraph.
             for (int Y : {4, 8, 12, 16})
                 P.drawLine(QPointF(3, Y), QPointF(Y == 16 ? 11 : 17, Y));
         }},
        {QStringLiteral("table"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawRect(QRectF(2.5, 3.5, 15, 13));
             P.drawLine(QPointF(2.5, 7.5), QPointF(17.5, 7.5));
             P.drawLine(QPointF(2.5, 11.5), QPointF(17.5, 11.5));
             P.drawLine(QPointF(7.5, 3.5), QPointF(7.5, 16.5));
             P.drawLine(QPointF(12.5, 3.5), QPointF(12.5, 16.5));
         }},
        {QStringLiteral("picture"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(QColor(0xBF, 0xDD, 0xF5));
             P.drawRect(QRectF(2.5, 3.5, 15, 13));
             P.setPen(Qt::NoPen);
             P.setBrush(Green);
             P.drawPolygon(QPolygonF({QPointF(3, 16), QPointF(8, 9), QPointF(12, 14), QPointF(14, 11), QPointF(17, 16)}));
         }},
        {QStringLiteral("graphic"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Yellow);
             P.drawEllipse(QRectF(2.5, 2.5, 10, 10));
             P.setBrush(Blue);
             P.drawRect(QRectF(8.5, 8.5, 9, 9));
         }},
        {QStringLiteral("object"), [](QPainter& P) { Letter(P, QStringLiteral("OLE"), Ink, 8); }},
        {QStringLiteral("area"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Blue.lighter(150));
             P.drawRect(QRectF(2.5, 4.5, 15, 11));
         }},
        {QStringLiteral("form"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Green.lighter(140));
             P.drawRoundedRect(QRectF(2.5, 4.5, 15, 11), 4, 4);
         }},
        {QStringLiteral("shape"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Yellow);
             QPolygonF Star;
             // Ten corners, 36 degrees apart, alternate between the outer radius 8.5 and the inner
             // 3.8. Since y grows downwards, the start angle of -90 degrees puts the first tip at
             // the top, at (10, 2).
             for (int I = 0; I < 10; ++I) {
                 const double R = (I % 2) ? 3.8 : 8.5;
                 const double A = -M_PI / 2 + I * M_PI / 5;
                 Star << QPointF(10 + R * std::cos(A), 10.5 + R * std::sin(A));
             }
             P.drawPolygon(Star);
         }},
        {QStringLiteral("line"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
             P.drawLine(QPointF(3, 16), QPointF(17, 4));
         }},
        {QStringLiteral("frame"),
         [](QPainter& P) {
             P.setPen(QPen(Blue, 1));
             P.setBrush(Qt::NoBrush);
             P.drawRect(QRectF(2.5, 3.5, 15, 13));
             P.setPen(QPen(Red, 1));
             P.drawRect(QRectF(4.5, 5.5, 11, 9));
         }},
        {QStringLiteral("barcode"),
         [](QPainter& P) {
             P.setPen(Qt::NoPen);
             P.setBrush(Ink);
             // Each pair is the left edge and the width of a bar: {16, 2} covers x from 16 to 18.
             const double Bars[][2] = {{2, 1}, {4, 2}, {7, 1}, {9, 1}, {11, 2}, {14, 1}, {16, 2}};
             for (const auto& B : Bars)
                 P.drawRect(QRectF(B[0], 3, B[1], 14));
         }},
        {QStringLiteral("graphictext"), [](QPainter& P) { Letter(P, QStringLiteral("A"), Red, 17); }},
        {QStringLiteral("properties"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawRect(QRectF(2.5, 2.5, 15, 15));
             P.setPen(QPen(Blue, 1.4));
             for (int Y : {7, 10, 13})
                 P.drawLine(QPointF(5, Y), QPointF(15, Y));
         }},
        {QStringLiteral("front"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(QColor(0xC0, 0xC0, 0xC0));
             P.drawRect(QRectF(7.5, 7.5, 10, 10));
             P.setBrush(Blue);
             // The same two squares as in "back"; only the order of drawing tells the pictures
             // apart. Here blue comes last and covers the overlap from 7.5 to 12.5.
             P.drawRect(QRectF(2.5, 2.5, 10, 10));
         }},
        {QStringLiteral("back"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Blue);
             P.drawRect(QRectF(2.5, 2.5, 10, 10));
             P.setBrush(QColor(0xC0, 0xC0, 0xC0));
             P.drawRect(QRectF(7.5, 7.5, 10, 10));
         }},
        {QStringLiteral("group"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1, Qt::DashLine));
             P.setBrush(Qt::NoBrush);
             P.drawRect(QRectF(1.5, 1.5, 17, 17));
             P.setPen(QPen(Ink, 1));
             P.setBrush(Green);
             P.drawRect(QRectF(4.5, 4.5, 6, 6));
             P.setBrush(Blue);
             P.drawEllipse(QRectF(9.5, 9.5, 6, 6));
         }},
        {QStringLiteral("addsheet"),
         [](QPainter& P) {
             // Leaves the sheet's ink pen set, so the green one for the plus must follow it.
             Sheet(P);
             P.setPen(QPen(Green, 2.4));
             P.drawLine(QPointF(10.5, 9), QPointF(10.5, 16));
             P.drawLine(QPointF(7, 12.5), QPointF(14, 12.5));
         }},
        {QStringLiteral("preview"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1));
             P.setBrush(Paper);
             P.drawEllipse(QRectF(2.5, 2.5, 11, 11));
             P.setPen(QPen(Ink, 2.5, Qt::SolidLine, Qt::RoundCap));
             // The handle starts just outside the circle's line, which crosses the diagonal at
             // about 11.9.
             P.drawLine(QPointF(12, 12), QPointF(17, 17));
         }},
        {QStringLiteral("draft"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1, Qt::DashLine));
             P.setBrush(Qt::NoBrush);
             P.drawRect(QRectF(2.5, 3.5, 15, 13));
             P.setPen(QPen(Blue, 1));
             P.drawLine(QPointF(2.5, 3.5), QPointF(17.5, 16.5));
         }},
        {QStringLiteral("zoomfit"),
         [](QPainter& P) {
             P.setPen(QPen(Ink, 1.4));
             P.setBrush(Qt::NoBrush);
             for (const QPointF& C : {QPointF(2, 2), QPointF(18, 2), QPointF(2, 18), QPointF(18, 18)}) {
                 // The signs turn both strokes of a corner inwards: from (18, 2) they run to (14,
                 // 2) and (18, 6).
                 const double Dx = C.x() < 10 ? 4 : -4;
                 const double Dy = C.y() < 10 ? 4 : -4;
                 P.drawLine(C, C + QPointF(Dx, 0));
                 P.drawLine(C, C + QPointF(0, Dy));
             }
             P.setBrush(Paper);
             P.drawRect(QRectF(6, 6, 8, 8));
         }},
        {QStringLiteral("refresh"),
         [](QPainter& P) {
             P.setPen(QPen(Green, 2.2, Qt::SolidLine, Qt::RoundCap));
             P.setBrush(Qt::NoBrush);
             // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. The arc
             // runs from 60 to 340 degrees and leaves a gap of 80; the head below sits on its
             // start, near (13.3, 4.4).
             P.drawArc(QRectF(3.5, 3.5, 13, 13), 60 * 16, 280 * 16);
             P.setPen(Qt::NoPen);
             P.setBrush(Green);
             P.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(16, 4.5), QPointF(11, 8)}));
         }},
        {QStringLiteral("help"),
         [](QPainter& P) {
             P.setPen(Qt::NoPen);
             P.setBrush(Blue);
             P.drawEllipse(QRectF(1.5, 1.5, 17, 17));
             Letter(P, QStringLiteral("?"), Paper, 14);
         }},
    };
    return Table;
}

// Paints the picture when Qt asks for it, at the size and scale asked: the
// window's creation draws nothing.
class TShellIconEngine : public QIconEngine
{
public:
    explicit TShellIconEngine(const TDraw* Draw) : FDraw(Draw) {}

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State) override
    {
        Painter->save();
        Painter->setRenderHint(QPainter::Antialiasing);
        Painter->setRenderHint(QPainter::TextAntialiasing);
        // Maps the grid to the rectangle: 40 x 40 pixels scale by 2, and line widths grow with it.
        // Width and height scale separately, so a rectangle that is not square stretches the
        // picture.
        Painter->translate(Rect.topLeft());
        Painter->scale(Rect.width() / 20.0, Rect.height() / 20.0);
        // Only the disabled mode looks different; other modes and both states give the same
        // picture.
        if (Mode == QIcon::Disabled)
            Painter->setOpacity(0.35);
        (*FDraw)(*Painter);
        // Takes back the mapping, hints and opacity along with the pen and brush the drawing left
        // behind.
        Painter->restore();
    }

    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return scaledPixmap(Size, Mode, State, 1.0);
    }

    QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State, qreal Scale) override
    {
        // The size in real pixels: 20 x 20 at a scale of 1.5 becomes 30 x 30.
        const QSize Pixels = Size * Scale;
        QPixmap Pixmap(Pixels);
        // A new pixmap has undefined content, and the drawings do not cover their background.
        Pixmap.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is changed further and returned.
            QPainter P(&Pixmap);
            paint(&P, QRect(QPoint(0, 0), Pixels), Mode, State);
        }
        // Set only after painting. With the ratio set earlier the painter would count in logical
        // units, and the rectangle given in pixels would be enlarged a second time.
        Pixmap.setDevicePixelRatio(Scale);
        return Pixmap;
    }

    QIconEngine* clone() const override { return new TShellIconEngine(FDraw); }

private:
    // Not owned: it points into the static table, so clones share it and no engine deletes it.
    const TDraw* FDraw;
};

} // namespace

QIcon ShellIcon(const QString& Key)
{
    const auto It = Painters().constFind(Key);
    if (It == Painters().constEnd())
        return QIcon();
    // The icon takes over the engine and deletes it; the drawing itself stays in the table.
    return QIcon(new TShellIconEngine(&It.value()));
}
