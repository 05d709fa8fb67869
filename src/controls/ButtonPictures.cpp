/*
 * Draws the pictures of the standard buttons in code and keeps ready-made series of them.
 * DrawButtonKindPicture opens a painter on a transparent image, scales it so that 16 units span
 * the picture, and lets Paint choose the shapes for the kind; a disabled picture is then greyed
 * pixel by pixel. The shape helpers set the pen and brush they need, so a case can stack them, and
 * later shapes cover earlier ones. MakeSeries collects pictures by kind number, and the last two
 * functions build such lists on first use and hand out references to them.
 */
#include "controls/ButtonPictures.h"

#include "controls/TMyImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <memory>

namespace {

// The palette shared by the shapes. Outlines are often derived from the fill with darker(), so
// changing a colour here changes its outline too.
const QColor Green(0x2E, 0x9E, 0x3E);
const QColor Red(0xD0, 0x30, 0x30);
const QColor Blue(0x2F, 0x6F, 0xD0);
const QColor Yellow(0xE8, 0xB8, 0x00);
const QColor Dark(0x50, 0x50, 0x50);
const QColor Paper(0xFA, 0xFA, 0xF5);
const QColor Folder(0xE8, 0xC0, 0x50);

// Everything is drawn on a 16 x 16 grid that the painter scales to the size.
void Line(QPainter& P, const QColor& C, qreal W, std::initializer_list<QPointF> Points)
{
    // The pen width is in grid units and grows with the picture: 2.6 becomes 5.2 pixels at size
    // 32. The brush is cleared because an earlier shape may have left one.
    P.setPen(QPen(C, W, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPolyline(QPolygonF(QList<QPointF>(Points)));
}

void Shape(QPainter& P, const QColor& Fill, std::initializer_list<QPointF> Points)
{
    // darker(150) divides the brightness by 1.5, which gives a matching outline for any fill. The
    // polygon closes itself, so the first point need not be repeated.
    P.setPen(QPen(Fill.darker(150), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Fill);
    P.drawPolygon(QPolygonF(QList<QPointF>(Points)));
}

void Check(QPainter& P, const QColor& C)
{
    Line(P, C, 2.6, {{2.5, 8.5}, {6.5, 12.5}, {13.5, 3.5}});
}

void Cross(QPainter& P, const QColor& C)
{
    Line(P, C, 2.6, {{3.5, 3.5}, {12.5, 12.5}});
    Line(P, C, 2.6, {{12.5, 3.5}, {3.5, 12.5}});
}

// A filled disc with a white sign in its middle; the text is centred in the same square that
// bounds the disc.
void Disc(QPainter& P, const QColor& C, const QString& Sign)
{
    P.setPen(QPen(C.darker(140), 0.8));
    P.setBrush(C);
    P.drawEllipse(QRectF(1, 1, 14, 14));
    QFont F(QStringLiteral("Liberation Sans"));
    F.setBold(true);
    // Sizes in pixels are read as grid units here and scale with the painter, whereas points would
    // also depend on the image's resolution.
    F.setPixelSize(11);
    P.setFont(F);
    P.setPen(Qt::white);
    P.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, Sign);
}

// An arrow pointing along Dir (0 up, 1 right, 2 down, 3 left).
void Arrow(QPainter& P, const QColor& C, int Dir, qreal Shift = 0)
{
    // The arrow is described once, pointing up around the origin, and turned in quarter turns
    // about the grid's centre (8, 8). As y runs down, a positive turn is clockwise: Dir 1 carries
    // the tip from (0, -6) to (14, 8).
    P.save();
    P.translate(8, 8);
    P.rotate(90 * Dir);
    // This comes after the turn and so moves along the arrow's own axis; a negative Shift moves it
    // the way it points. Dir 2 with -2 puts the arrow two units lower.
    P.translate(0, Shift);
    Shape(P, C, {{0, -6}, {6, 0}, {2.5, 0}, {2.5, 6}, {-2.5, 6}, {-2.5, 0}, {-6, 0}});
    P.restore();
}

void Chevrons(QPainter& P, const QColor& C, int Dir)
{
    // Two open angles, 5.5 units apart, turned by Dir in the same way as Arrow.
    P.save();
    P.translate(8, 8);
    P.rotate(90 * Dir);
    Line(P, C, 2.2, {{-5, -0.5}, {0, -5.5}, {5, -0.5}});
    Line(P, C, 2.2, {{-5, 5}, {0, 0}, {5, 5}});
    P.restore();
}

void ArrowToBar(QPainter& P, const QColor& C, int Dir)
{
    // The bar lies 2.5 units beyond the tip and turns with the arrow, so that Dir 3 brings it to
    // the left edge, at x = 1.5.
    P.save();
    P.translate(8, 8);
    P.rotate(90 * Dir);
    Shape(P, C, {{0, -4}, {6, 2}, {2.5, 2}, {2.5, 7}, {-2.5, 7}, {-2.5, 2}, {-6, 2}});
    Line(P, Dark, 1.6, {{-6, -6.5}, {6, -6.5}});
    P.restore();
}

void Circular(QPainter& P, const QColor& C, bool Clockwise)
{
    P.setPen(QPen(C, 2.2, Qt::SolidLine, Qt::RoundCap));
    P.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // clockwise form runs from 100 over 270 degrees to 10, which leaves the gap at the upper
    // right; the other form mirrors it, with the gap at the upper left. The head at the top points
    // into the gap.
    P.drawArc(QRectF(3, 3, 10, 10), Clockwise ? 100 * 16 : 80 * 16, Clockwise ? 270 * 16 : -270 * 16);
    if (Clockwise)
        Shape(P, C, {{8, 0.5}, {11.5, 3}, {8, 5.5}});
    else
        Shape(P, C, {{8, 0.5}, {4.5, 3}, {8, 5.5}});
}

// A sheet 10 wide and 14 high with its upper right corner cut off. X and Y are its upper left
// corner, and the three text lines move with it; the default X of 3 centres it on the grid.
void Page(QPainter& P, qreal X = 3, qreal Y = 1)
{
    Shape(P, Paper, {{X, Y}, {X + 7, Y}, {X + 10, Y + 3}, {X + 10, Y + 14}, {X, Y + 14}});
    Line(P, Dark, 0.6, {{X + 2, Y + 6}, {X + 8, Y + 6}});
    Line(P, Dark, 0.6, {{X + 2, Y + 8.5}, {X + 8, Y + 8.5}});
    Line(P, Dark, 0.6, {{X + 2, Y + 11}, {X + 8, Y + 11}});
}

void FolderShape(QPainter& P)
{
    Shape(P, Folder, {{1, 4}, {6, 4}, {7.5, 5.5}, {15, 5.5}, {15, 14}, {1, 14}});
}

void Disk(QPainter& P)
{
    Shape(P, Blue, {{2, 2}, {12.5, 2}, {14, 3.5}, {14, 14}, {2, 14}});
    // Shape has left its outline pen set, which would put a border around the two plain
    // rectangles.
    P.setPen(Qt::NoPen);
    P.setBrush(Paper);
    P.drawRect(QRectF(4.5, 2.5, 7, 4.5));
    P.setBrush(Dark);
    P.drawRect(QRectF(5, 10, 6, 4));
}

void Pencil(QPainter& P, qreal Dx = 0, qreal Dy = 0)
{
    // The offset applies to the pencil alone; save and restore keep it from moving what a case
    // draws next.
    P.save();
    P.translate(Dx, Dy);
    Shape(P, Yellow, {{11, 2}, {14, 5}, {6, 13}, {3, 13.5}, {3.5, 10}});
    P.restore();
}

void Printer(QPainter& P)
{
    // The order makes the depth: the first sheet goes behind the body, whose top edge meets it,
    // and the second lies over the body.
    Shape(P, Paper, {{4, 1}, {12, 1}, {12, 6}, {4, 6}});
    Shape(P, QColor(0x90, 0x90, 0x98), {{1, 6}, {15, 6}, {15, 12}, {1, 12}});
    Shape(P, Paper, {{4, 10}, {12, 10}, {12, 15}, {4, 15}});
}

void Gear(QPainter& P, const QColor& C)
{
    P.save();
    P.translate(8, 8);
    P.setPen(QPen(C.darker(150), 0.6));
    P.setBrush(C);
    // Eight teeth at 45 degrees make a full turn. They reach inwards to 3.5 from the centre, so
    // the body of radius 5, drawn afterwards, hides their inner ends.
    for (int I = 0; I < 8; ++I) {
        P.drawRect(QRectF(-1.5, -7.5, 3, 4));
        P.rotate(45);
    }
    P.drawEllipse(QRectF(-5, -5, 10, 10));
    P.setBrush(Paper);
    P.drawEllipse(QRectF(-2, -2, 4, 4));
    P.restore();
}

// Writes Text in the middle of the whole grid; PixelSize is in grid units, as in Disc.
void Letter(QPainter& P, const QColor& C, const QString& Text, int PixelSize = 14)
{
    QFont F(QStringLiteral("Liberation Serif"));
    F.setBold(true);
    F.setPixelSize(PixelSize);
    P.setFont(F);
    P.setPen(C);
    P.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, Text);
}

void Picture(QPainter& P)
{
    Shape(P, QColor(0xA8, 0xD8, 0xF0), {{1, 3}, {15, 3}, {15, 13}, {1, 13}});
    Shape(P, Green, {{2, 12}, {6, 7}, {9, 10}, {11, 8}, {14, 12}});
    P.setPen(Qt::NoPen);
    P.setBrush(Yellow);
    P.drawEllipse(QRectF(10, 4, 3, 3));
}

void Magnifier(QPainter& P, bool Plus)
{
    // The handle starts just inside the rim and is drawn first, so that the lens covers its end.
    // The horizontal bar is common to both forms, and Plus adds the upright one.
    Line(P, Dark, 2.6, {{10, 10}, {14.5, 14.5}});
    P.setPen(QPen(Dark, 1.4));
    P.setBrush(Paper);
    P.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    Line(P, Blue, 1.6, {{4, 6.5}, {9, 6.5}});
    if (Plus)
        Line(P, Blue, 1.6, {{6.5, 4}, {6.5, 9}});
}

void Star(QPainter& P, const QColor& C)
{
    QPolygonF Poly;
    for (int I = 0; I < 10; ++I) {
        // Ten corners, 36 degrees apart, alternate between radius 7.5 and 3. Corner 0 is at -90
        // degrees, which is the top: (8, 0.8).
        const qreal R = I % 2 ? 3 : 7.5;
        const qreal A = (-90 + 36 * I) * M_PI / 180;
        Poly << QPointF(8 + R * std::cos(A), 8.3 + R * std::sin(A));
    }
    P.setPen(QPen(C.darker(150), 0.8));
    P.setBrush(C);
    P.drawPolygon(Poly);
}

void Thumb(QPainter& P, const QColor& C, bool Up)
{
    P.save();
    // A half turn about the centre sends (x, y) to (16 - x, 16 - y), so (2, 7) lands on (14, 9)
    // and one drawing serves both directions.
    if (!Up) {
        P.translate(16, 16);
        P.rotate(180);
    }
    Shape(P, C, {{2, 7}, {5, 7}, {5, 14}, {2, 14}});
    Shape(P, C, {{6, 7}, {9, 1.5}, {10.5, 2.5}, {10, 6.5}, {14, 6.5}, {14, 13.5}, {6, 14}});
    P.restore();
}

// Sits around (12, 12) in the lower right quarter, so that it can mark a picture drawn before it.
// Minus uses the same horizontal bar.
void Plus(QPainter& P, const QColor& C)
{
    Line(P, C, 2.2, {{12, 9}, {12, 15}});
    Line(P, C, 2.2, {{9, 12}, {15, 12}});
}

void Minus(QPainter& P, const QColor& C)
{
    Line(P, C, 2.2, {{9, 12}, {15, 12}});
}

void Paint(QPainter& P, TImgButtonKind Kind)
{
    // There is no default case: a kind without a case, like bkCustom, leaves the image
    // transparent. The painter is used for one picture, so a case may leave its scale or offset
    // changed, provided nothing else is drawn afterwards.
    switch (Kind) {
    case bkCustom: break;
    case bkOK: case bkYes: case bkChkMarkGreen: Check(P, Green); break;
    case bkChkMarkYellow: Check(P, Yellow); break;
    case bkBlueChkMark: Check(P, Blue); break;
    case bkAll:
        // Two narrower ticks side by side, as one from Check would fill the grid alone.
        Line(P, Green, 2.0, {{1, 8}, {4, 11}, {9.5, 4}});
        Line(P, Green, 2.0, {{6, 9.5}, {8, 12}, {14.5, 4}});
        break;
    case bkCancel: case bkNo: case bkAbort: Cross(P, Red); break;
    case bkClose: Cross(P, Dark); break;
    case bkHelp: case bkHelpNew: case bkQuestion: case bkHelpContext: Disc(P, Blue, QStringLiteral("?")); break;
    case bkInfo: Disc(P, Blue, QStringLiteral("i")); break;
    case bkRetry: case bkRefresh: case bkRefresh2: Circular(P, Green, true); break;
    case bkRefresh3: Circular(P, Blue, true); break;
    case bkYellowRefresh: Circular(P, Yellow, true); break;
    case bkIgnore:
        P.setPen(QPen(Dark, 2));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        Line(P, Dark, 2, {{4.5, 11.5}, {11.5, 4.5}});
        break;
    case bkBack: case bkGoBack: Arrow(P, Blue, 3); break;
    case bkExit:
        Shape(P, QColor(0xB0, 0x80, 0x50), {{2, 1}, {9, 1}, {9, 15}, {2, 15}});
        Arrow(P, Red, 1, -3);
        break;
    case bkDelete: case bkEditDelete:
        Shape(P, QColor(0x9A, 0x9A, 0xA0), {{3.5, 5}, {12.5, 5}, {11.5, 15}, {4.5, 15}});
        Line(P, Dark, 1.6, {{2, 3.5}, {14, 3.5}});
        Line(P, Dark, 1.4, {{6.5, 1.5}, {9.5, 1.5}});
        break;
    case bkErase: Page(P); Cross(P, Red); break;
    case bkNew: case bkFileNew: Page(P); Star(P, Yellow); break;
    case bkEdit: Page(P, 1, 1); Pencil(P, 1, 1); break;
    case bkColor:
        P.setPen(Qt::NoPen);
        // Four discs 7 wide, starting at 1 and 8, touch each other and span 1 to 15 in both
        // directions.
        for (auto [C, X, Y] : {std::tuple{Red, 1.0, 1.0}, {Green, 8.0, 1.0}, {Blue, 1.0, 8.0}, {Yellow, 8.0, 8.0}}) {
            P.setBrush(C);
            P.drawEllipse(QRectF(X, Y, 7, 7));
        }
        break;
    case bkArrowUp: Arrow(P, Blue, 0); break;
    case bkArrowRight: Arrow(P, Blue, 1); break;
    case bkArrowDown: Arrow(P, Blue, 2); break;
    case bkArrowLeft: Arrow(P, Blue, 3); break;
    case bkArrowTop: ArrowToBar(P, Blue, 0); break;
    case bkArrowBottom: ArrowToBar(P, Blue, 2); break;
    case bkArrowStart: ArrowToBar(P, Blue, 3); break;
    case bkArrowEnd: ArrowToBar(P, Blue, 1); break;
    case bkDblArrowUp: Chevrons(P, Blue, 0); break;
    case bkDblArrowRight: Chevrons(P, Blue, 1); break;
    case bkDblArrowDown: Chevrons(P, Blue, 2); break;
    case bkDblArrowLeft: Chevrons(P, Blue, 3); break;
    case bkPrinter: Printer(P); break;
    case bkPrntChoise: Printer(P); Check(P, Green); break;
    // The offset counts in the reduced scale: the gear's centre is at (8 + 13) * 0.55 = 11.55,
    // which puts a small gear over the lower right of the printer.
    case bkPrntProp: Printer(P); P.scale(0.55, 0.55); P.translate(13, 13); Gear(P, Dark); break;
    case bkStartPrint: Printer(P); Shape(P, Green, {{9, 7}, {15, 11}, {9, 15}}); break;
    case bkOptions: case bkOptions2: case bkOptions3: case bkTools: Gear(P, QColor(0x70, 0x78, 0x88)); break;
    case bkFont: Letter(P, Dark, QStringLiteral("A")); break;
    case bkFileOpen: FolderShape(P); break;
    case bkFileSave: Disk(P); break;
    case bkFileAs: Disk(P); Pencil(P, 2, 2); break;
    case bkUndo: Circular(P, Blue, false); break;
    case bkRedo: Circular(P, Blue, true); break;
    case bkCut:
        Line(P, Dark, 1.4, {{4, 1}, {11, 11}});
        Line(P, Dark, 1.4, {{12, 1}, {5, 11}});
        P.setPen(QPen(Red, 1.5));
        P.setBrush(Qt::NoBrush);
        P.drawEllipse(QRectF(1.5, 10.5, 4.5, 4.5));
        P.drawEllipse(QRectF(10, 10.5, 4.5, 4.5));
        break;
    // The second sheet is 4 to the right and 1 lower, and covers part of the first.
    case bkCopy: Page(P, 1, 0.5); Page(P, 5, 1.5); break;
    case bkPaste:
        Shape(P, QColor(0xB0, 0x80, 0x50), {{2, 2}, {12, 2}, {12, 15}, {2, 15}});
        Page(P, 5, 4);
        break;
    case bkAlphaSort:
        Letter(P, Blue, QStringLiteral("A"), 8);
        P.translate(0, 7);
        Letter(P, Red, QStringLiteral("Z"), 8);
        break;
    case bkFolderNew: FolderShape(P); Star(P, Yellow); break;
    // As with the gear above, the offset is scaled too: the lens begins at (1.5 + 10) * 0.6 = 6.9.
    case bkFolderFind: FolderShape(P); P.scale(0.6, 0.6); P.translate(10, 10); Magnifier(P, false); break;
    case bkImage: Picture(P); break;
    case bkImageAdd: Picture(P); Plus(P, Green); break;
    case bkImageDel: Picture(P); Minus(P, Red); break;
    case bkImageEdit: Picture(P); Pencil(P, 2, 2); break;
    case bkScanner:
        Shape(P, QColor(0x90, 0x90, 0x98), {{1, 7}, {15, 7}, {15, 13}, {1, 13}});
        Shape(P, QColor(0x60, 0xC0, 0xF0), {{2, 5}, {14, 5}, {15, 7}, {1, 7}});
        break;
    case bkZoomIn: Magnifier(P, true); break;
    case bkZoomOut: Magnifier(P, false); break;
    case bkYellowStar: Star(P, Yellow); break;
    case bkReplace:
        Line(P, Blue, 1.8, {{2, 5}, {13, 5}});
        Shape(P, Blue, {{11, 2}, {15, 5}, {11, 8}});
        Line(P, Green, 1.8, {{14, 11}, {3, 11}});
        Shape(P, Green, {{5, 8}, {1, 11}, {5, 14}});
        break;
    case bkDownload1: case bkDownload2:
        // The two kinds share their shape and differ in the arrow's colour. The tray is drawn
        // second and stays visible across the arrow.
        Arrow(P, Kind == bkDownload1 ? Green : Blue, 2, -2);
        Line(P, Dark, 1.6, {{2, 11}, {2, 14.5}, {14, 14.5}, {14, 11}});
        break;
    case bkThumbUp: Thumb(P, Green, true); break;
    case bkThumbDown: Thumb(P, Red, false); break;
    case bkAction: Shape(P, Green, {{4, 2}, {14, 8}, {4, 14}}); break;
    }
}

// Draws the kinds 1 to Count in number order, so the first picture added belongs to kind 1.
// Reordering the kind numbers would reorder the list.
std::unique_ptr<TMyImageList> MakeSeries(int Size, int Count, bool Enabled)
{
    auto List = std::make_unique<TMyImageList>(nullptr, Size);
    for (int K = 1; K <= Count; ++K)
        List->AddPicture(DrawButtonKindPicture(ImgButtonKindFromInt(K), Size, Enabled));
    return List;
}

} // namespace

// Size is the edge length in pixels and must be above zero, since an image without area cannot be
// painted on. The result has as many pixels as asked for; the shapes are scaled, not a finished
// bitmap, so larger sizes stay sharp.
QImage DrawButtonKindPicture(TImgButtonKind Kind, int Size, bool Enabled)
{
    QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the shapes leave much of the grid uncovered.
    Image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are changed and the image is
        // converted.
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        P.setRenderHint(QPainter::TextAntialiasing);
        // Size 18 gives a factor of 1.125 and size 32 a factor of 2.
        P.scale(Size / 16.0, Size / 16.0);
        Paint(P, Kind);
    }
    if (!Enabled) {
        // The disabled look: grey, lighter, half transparent.
        for (int Y = 0; Y < Size; ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(Y));
            for (int X = 0; X < Size; ++X) {
                // Premultiplied channels are already dimmed by their alpha; without undoing that,
                // the soft edges would come out too dark a grey.
                const QColor C = QColor::fromRgba(qUnpremultiply(Line[X]));
                // Squeezes the brightness into the upper range: black becomes 96 and white 96 +
                // 127 = 223. With the alpha halved, 255 turns into 127, and transparent pixels
                // stay transparent.
                const int Grey = qMin(255, 96 + qGray(C.rgb()) / 2);
                Line[X] = qPremultiply(qRgba(Grey, Grey, Grey, C.alpha() / 2));
            }
        }
    }
    // Premultiplied pixels suit painting; the caller receives plain ARGB, with colour and alpha
    // independent.
    return Image.convertToFormat(QImage::Format_ARGB32);
}

// Holds the kinds 1 to 44 at 18 pixels. The first call builds both lists, whichever is asked for,
// and later calls return the same objects, so a change made through the reference is seen by all
// users.
TMyImageList& DefaultImages18(bool Enabled)
{
    // Some pictures contain text, which needs Qt's fonts, so the first call must come after the
    // application object exists. Building the lists inside the function makes that possible.
    static std::unique_ptr<TMyImageList> On = MakeSeries(18, 44, true);
    static std::unique_ptr<TMyImageList> Off = MakeSeries(18, 44, false);
    return Enabled ? *On : *Off;
}

TMyImageList& DefaultImageSeries(TBtnDefaultSize Size)
{
    // Each size is drawn when first asked for, so a program that uses one does not pay for the
    // other. A value other than dsImages32 gets the 22 pixel series.
    if (Size == dsImages32) {
        static std::unique_ptr<TMyImageList> List32 = MakeSeries(32, ImgButtonKindCount, true);
        return *List32;
    }
    static std::unique_ptr<TMyImageList> List22 = MakeSeries(22, ImgButtonKindCount, true);
    return *List22;
}
