#include "platform/gdiplus/RowBands.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The largest difference of a channel between two images of one size.
int MaxDifference(const QImage& A, const QImage& B)
{
    int Most = 0;
    for (int Y = 0; Y < A.height(); ++Y) {
        const QRgb* La = reinterpret_cast<const QRgb*>(A.constScanLine(Y));
        const QRgb* Lb = reinterpret_cast<const QRgb*>(B.constScanLine(Y));
        for (int X = 0; X < A.width(); ++X)
            Most = std::max({Most, std::abs(qRed(La[X]) - qRed(Lb[X])), std::abs(qGreen(La[X]) - qGreen(Lb[X])),
                             std::abs(qBlue(La[X]) - qBlue(Lb[X])), std::abs(qAlpha(La[X]) - qAlpha(Lb[X]))});
    }
    return Most;
}

// A rectangle of fractional edges turned by Angle degrees about its centre.
QPainterPath TurnedRect(double Angle)
{
    QPainterPath Path;
    Path.addRect(QRectF(40.3, 17.6, 61.45, 183.7));
    return QTransform().translate(71, 109).rotate(Angle).translate(-71, -109).map(Path);
}

} // namespace

// Tall figures filled band by band show the pixels of one fill: upright and
// turned by 0, 90, 180, 270 and 30 degrees, a concave figure and two
// overlapping ones under either fill rule; with a solid, a translucent and
// a gradient brush at each of those angles; with a clip or without. (Where
// a band cuts an edge, the painter places the cut on its grid of 1/64
// pixel: the edge's coverage may round a level or two apart, a few where
// two edges meet in one pixel.)
TEST(RowBands, TallFiguresShowThePixelsOfOneFill)
{
    struct TShape
    {
        const char* Name;
        QPainterPath Path;
    };
    std::vector<TShape> Shapes;
    for (const double Angle : {0.0, 90.0, 180.0, 270.0, 30.0})
        Shapes.push_back({"rectangle", TurnedRect(Angle)});
    {
        QPainterPath Concave;
        Concave.addPolygon(QPolygonF({{20.5, 5.25}, {90.2, 100.8}, {160.7, 5.1}, {150.9, 240.4}, {30.1, 240.4}}));
        Concave.closeSubpath();
        Shapes.push_back({"concave", Concave});
        for (const Qt::FillRule Rule : {Qt::OddEvenFill, Qt::WindingFill}) {
            QPainterPath Two = TurnedRect(30);
            Two.addPath(TurnedRect(-20));
            Two.setFillRule(Rule);
            Shapes.push_back({Rule == Qt::OddEvenFill ? "two, odd-even" : "two, winding", Two});
        }
    }
    std::vector<std::pair<const char*, QBrush>> Brushes = {
        {"solid", QBrush(QColor(30, 90, 160))},
        {"translucent", QBrush(QColor(200, 40, 20, 130))},
    };
    for (const double Angle : {0.0, 90.0, 180.0, 270.0, 30.0}) {
        const QPointF Centre(100, 120), Along(std::cos(Angle * M_PI / 180) * 90, std::sin(Angle * M_PI / 180) * 90);
        QLinearGradient Gradient(Centre - Along, Centre + Along);
        Gradient.setStops({{0.0, QColor(250, 240, 10)}, {0.4, QColor(20, 30, 200)}, {1.0, QColor(10, 160, 40)}});
        Brushes.push_back({"gradient", QBrush(Gradient)});
    }
    for (const TShape& Shape : Shapes)
        for (const auto& [BrushName, Brush] : Brushes)
            for (const bool Smooth : {true, false})
                for (const bool Clipped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << Shape.Name << ", " << BrushName << (Smooth ? ", smooth" : "")
                                                    << (Clipped ? ", clipped" : ""));
                    QImage Whole(220, 250, QImage::Format_ARGB32_Premultiplied);
                    Whole.fill(QColor(240, 235, 225));
                    QImage Banded = Whole;
                    {
                        QPainter P(&Whole), Q(&Banded);
                        for (QPainter* Painter : {&P, &Q}) {
                            Painter->setRenderHint(QPainter::Antialiasing, Smooth);
                            Painter->setPen(Qt::NoPen);
                            if (Clipped)
                                Painter->setClipRect(QRect(25, 31, 150, 170));
                        }
                        P.fillPath(Shape.Path, Brush);
                        // (Without smoothing the painter fills it whole.)
                        if (!RowBands::Fill(Q, Shape.Path, Brush)) {
                            EXPECT_FALSE(Smooth);
                            Q.fillPath(Shape.Path, Brush);
                        }
                    }
                    EXPECT_LE(MaxDifference(Whole, Banded), 4);
                }
}

// Where banding does not apply, nothing is drawn and the caller fills as
// before: curves, few rows, many figures, a transform, no smoothing, a PDF
// page.
TEST(RowBands, LeavesOtherFillsToThePainter)
{
    QImage Image(200, 200, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::white);
    const QImage Blank = Image;
    QPainterPath Ellipse;
    Ellipse.addEllipse(QRectF(10, 10, 100, 150));
    QPainterPath Flat;
    Flat.addRect(QRectF(10, 10, 150, RowBands::RowsPerBand - 1));
    QPainterPath Many;
    for (int I = 0; I < 20; ++I)
        Many.addRect(QRectF(5 + 9 * I, 5, 6, 180));
    const QBrush Brush(Qt::black);
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        EXPECT_FALSE(RowBands::Fill(P, Ellipse, Brush));
        EXPECT_FALSE(RowBands::Fill(P, Flat, Brush));
        EXPECT_FALSE(RowBands::Fill(P, Many, Brush));
        P.setRenderHint(QPainter::Antialiasing, false);
        EXPECT_FALSE(RowBands::Fill(P, TurnedRect(0), Brush));
        P.setRenderHint(QPainter::Antialiasing);
        P.translate(3, 4);
        EXPECT_FALSE(RowBands::Fill(P, TurnedRect(0), Brush));
    }
    EXPECT_EQ(Image, Blank);

    QBuffer Pdf;
    Pdf.open(QIODevice::WriteOnly);
    QPdfWriter Writer(&Pdf);
    QPainter P(&Writer);
    P.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(RowBands::Fill(P, TurnedRect(30), Brush));
}
