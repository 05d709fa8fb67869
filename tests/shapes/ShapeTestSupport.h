// Helpers of the shape tests: the catalogue registered once, records
// written to and read from memory, point comparisons.
#pragma once
#include "common/StreamTestSupport.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "shapes/ShapeDispatch.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/catalogue/OutlineNotation.h"
#include "shapes/catalogue/ShapeCatalogue.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline void EnsureCatalogue()
{
    RegisterShapeCatalogue();
}

// A new shape of catalogue type Type.
inline std::unique_ptr<TGPExtPolygons> Shape(int Type)
{
    EnsureCatalogue();
    return TGPExtPolygons::CreateWithType(Type);
}

inline const TGPExtPolygon& First(const TGPExtPolygons& S)
{
    return *S.Outlines.Items(0);
}

// Bytes written by Write through a typed-value writer.
inline QByteArray WriteRecord(const std::function<void(TWriter&)>& Write)
{
    return WriteTyped(Write);
}

inline void ReadRecord(const QByteArray& Bytes, const std::function<void(TReader&)>& Read)
{
    ReadTyped(Bytes, Read);
}

// Exact comparison of single floats, bit for bit.
inline bool SameBits(float A, float B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

#define EXPECT_POINT_NEAR(P, X_, Y_, Tol) \
    do { \
        EXPECT_NEAR((P).X, (X_), (Tol)); \
        EXPECT_NEAR((P).Y, (Y_), (Tol)); \
    } while (0)

// The parts of O against an outline in the catalogue notation: kinds, start
// and end points, and with Controls the control points too (leave them out
// where the catalogue leaves the curves to the implementer).
inline void ExpectOutline(const TGPExtPolygon& O, const char* Notation, float Tol, const std::string& Label,
                          bool Controls = true)
{
    const TOutlineSpec Spec = ParseOutline(Notation, [](int Type, int) {
        const TCatalogueType* T = FindCatalogueType(Type);
        return T ? T->Spec : TOutlineSpec();
    });
    ASSERT_EQ(O.Parts.Count(), int(Spec.size())) << Label;
    const std::array<float, 4> A = O.AdjustValues();
    for (int i = 0; i < O.Parts.Count(); ++i) {
        const TGPPolyBasisPart* P = O.Parts.Items(i);
        const TPartSpec& S = Spec[size_t(i)];
        SCOPED_TRACE(Label + " part " + std::to_string(i));
        EXPECT_EQ(P->Kind(), S.Kind);
        EXPECT_POINT_NEAR(P->StartPoint, S.Start.Eval(A).X, S.Start.Eval(A).Y, Tol);
        EXPECT_POINT_NEAR(P->EndPoint, S.End.Eval(A).X, S.End.Eval(A).Y, Tol);
        if (!Controls)
            continue;
        if (auto* B3 = dynamic_cast<const TGPPolyBezier3Part*>(P))
            EXPECT_POINT_NEAR(B3->ControlPoint, S.Control1.Eval(A).X, S.Control1.Eval(A).Y, Tol);
        if (auto* B4 = dynamic_cast<const TGPPolyBezier4Part*>(P)) {
            EXPECT_POINT_NEAR(B4->ControlPoint1, S.Control1.Eval(A).X, S.Control1.Eval(A).Y, Tol);
            EXPECT_POINT_NEAR(B4->ControlPoint2, S.Control2.Eval(A).X, S.Control2.Eval(A).Y, Tol);
        }
    }
}

// A rectangle against its corners (X0, Y0) and (X1, Y1).
inline void ExpectRect(const TGPRectF& R, float X0, float Y0, float X1, float Y1, float Tol, const std::string& Label)
{
    EXPECT_NEAR(R.X, X0, Tol) << Label;
    EXPECT_NEAR(R.Y, Y0, Tol) << Label;
    EXPECT_NEAR(R.X + R.Width, X1, Tol) << Label;
    EXPECT_NEAR(R.Y + R.Height, Y1, Tol) << Label;
}

// The points of a part in drawing order: start, controls, end.
inline std::vector<TGPPointF> PointsOf(const TGPPolyBasisPart& P)
{
    if (auto* B4 = dynamic_cast<const TGPPolyBezier4Part*>(&P))
        return {P.StartPoint, B4->ControlPoint1, B4->ControlPoint2, P.EndPoint};
    if (auto* B3 = dynamic_cast<const TGPPolyBezier3Part*>(&P))
        return {P.StartPoint, B3->ControlPoint, P.EndPoint};
    return {P.StartPoint, P.EndPoint};
}

// What a row of the catalogue tables states of a type: the part kinds in
// order ("C3 L1": three cubic parts, then one line part) or as counts
// ("5 L, 10 C"), the start point, the text rectangle's corners and the warp
// kind.
struct TTypeRow
{
    int Type;
    const char* Kinds;
    double Start[2];
    double Rect[4];
    int Warp;
};

// The shape of R's type against R: one outline, its part kinds, start
// point, text rectangle and warp kind. A type without warp has no edge
// lists unless its catalogue row allows lists without warp.
inline void ExpectTypeRow(const TTypeRow& R)
{
    const std::string Label = "type " + std::to_string(R.Type);
    SCOPED_TRACE(Label);
    auto S = Shape(R.Type);
    ASSERT_EQ(S->Outlines.Count(), 1);
    const TGPExtPolygon& O = First(*S);
    const TKindsStated K = ParseKindsStated(R.Kinds);
    std::vector<quint8> Kinds;
    std::array<int, 3> Counts{0, 0, 0};
    for (const TGPPolyBasisPart* P : O.Parts) {
        Kinds.push_back(P->Kind());
        ++Counts[std::min<size_t>(P->Kind(), 2)];
    }
    if (K.Ordered)
        EXPECT_EQ(Kinds, K.Kinds);
    else
        EXPECT_EQ(Counts, K.Counts);
    ASSERT_GT(O.Parts.Count(), 0);
    EXPECT_POINT_NEAR(O.Parts.Items(0)->StartPoint, R.Start[0], R.Start[1], 1e-5);
    ExpectRect(S->TextRect, float(R.Rect[0]), float(R.Rect[1]), float(R.Rect[2]), float(R.Rect[3]), 1e-5f, Label);
    EXPECT_EQ(int(O.WarpKind), R.Warp);
    EXPECT_EQ(S->CanWarpText(), R.Warp != 0);
    const TCatalogueType* Row = FindCatalogueType(R.Type);
    if (R.Warp == 0 && !(Row && Row->AllowListsWithoutWarp)) {
        EXPECT_TRUE(O.TopEdgeParts.empty() && O.RightEdgeParts.empty() && O.BottomEdgeParts.empty()
                    && O.LeftEdgeParts.empty());
    }
}

// Places, as fractions of a field, that text warped into a shape of Type
// covers (Filled) and leaves free (Empty).
struct TWarpProbe
{
    int Type;
    std::vector<TGPPointF> Filled, Empty; // fractions of the field
};

// A box over the whole text rectangle of the probe's type in field R (at
// the origin), warped into the shape and filled black on white.
inline void ExpectWarpedTextCovers(const TGPRectF& R, const TWarpProbe& P)
{
    auto S = Shape(P.Type);
    TGPGraphicsPath Text;
    Text.AddRectangle(S->GetTextRectInField(R));
    TGPGraphicsPath Dest;
    ASSERT_TRUE(S->WarpTextPath(R, Text, Dest)) << P.Type;
    const int W = int(R.Width), H = int(R.Height);
    QImage Image(W, H, QImage::Format_RGB32);
    {
        TGPGraphics G(&Image);
        G.Clear(aclWhite);
        G.FillPath(TGPSolidBrush(0xFF000000u), Dest);
    }
    auto Pixel = [&](const TGPPointF& F) { return Image.pixel(int(F.X * W), int(F.Y * H)) & 0xFFFFFFu; };
    for (const TGPPointF& F : P.Filled)
        EXPECT_EQ(Pixel(F), 0u) << P.Type << " at " << F.X << "," << F.Y;
    for (const TGPPointF& F : P.Empty)
        EXPECT_EQ(Pixel(F), 0xFFFFFFu) << P.Type << " at " << F.X << "," << F.Y;
}

// While it lives, compound type Type is built as the unit square (one
// outline of four lines, made as a compound builder makes its outlines);
// the type's own builder, if any, comes back afterwards. For tests of what
// every compound shape does, independent of the catalogue's rows.
class TScopedUnitSquareCompound
{
public:
    explicit TScopedUnitSquareCompound(int Type) : FType(Type)
    {
        if (const TCompoundBuilder* Own = FindCompoundBuilder(Type))
            FSaved = *Own;
        RegisterCompoundBuilder(Type, {&Build, nullptr});
    }
    ~TScopedUnitSquareCompound() { RegisterCompoundBuilder(FType, FSaved); }
    TScopedUnitSquareCompound(const TScopedUnitSquareCompound&) = delete;
    TScopedUnitSquareCompound& operator=(const TScopedUnitSquareCompound&) = delete;

private:
    static void Build(TGPExtPolygons& S, const void*)
    {
        auto O = std::make_unique<TGPExtPolygon>(&S);
        const TGPPointF C[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            O->AddPart(std::make_unique<TGPPolyLinePart>(C[i], C[(i + 1) % 4], O.get()));
        O->UpdatePath();
        S.SetActiveOutline(S.AddOutline(std::move(O)));
    }

    int FType;
    TCompoundBuilder FSaved;
};

// A contact sheet of the catalogue types First to Last, ten to a row: each
// type's preview (Cell pixels square, filled in grey on a pale ground), its
// text rectangle in red, for a type with a warp kind its top and bottom
// text edges in blue and its left and right ones in green (the guides of
// the text warp, each ending in a dot at its last point), and its number
// with "w" and the warp kind. For looking at rows as they are written;
// types without a row yet are crossed out.
inline QImage ContactSheet(int First, int Last, int Cell = 120)
{
    const int Columns = 10, Label = 16;
    const int Count = std::max(Last - First + 1, 1);
    const int Rows = (Count + Columns - 1) / Columns;
    QImage Sheet(Columns * Cell, Rows * (Cell + Label), QImage::Format_RGB32);
    Sheet.fill(Qt::white);
    QPainter P(&Sheet);
    P.setRenderHint(QPainter::Antialiasing);
    for (int Type = First; Type <= Last; ++Type) {
        const int Col = (Type - First) % Columns, Row = (Type - First) / Columns;
        const QPoint Origin(Col * Cell, Row * (Cell + Label));
        if (!HasShapeBuilder(Type)) {
            // No row yet: a crossed-out cell.
            P.setPen(QPen(QColor(0, 0, 0, 40), 1));
            P.drawLine(Origin + QPoint(6, 6), Origin + QPoint(Cell - 6, Cell - 6));
            P.drawLine(Origin + QPoint(Cell - 6, 6), Origin + QPoint(6, Cell - 6));
            P.setPen(Qt::black);
            P.drawText(QRect(Origin.x(), Origin.y() + Cell - 4, Cell, Label), Qt::AlignCenter, QString::number(Type));
            continue;
        }
        auto S = TGPExtPolygons::CreateWithType(Type);
        const int Inner = Cell - 12;
        const QImage Preview = S->CreatePreviewBitmap(Inner, Inner, 0xFF9A9A9Au);
        P.drawImage(Origin + QPoint(6, 6), Preview);
        P.setPen(QPen(QColor(0, 0, 0, 60), 1));
        P.setBrush(Qt::NoBrush);
        P.drawRect(QRect(Origin + QPoint(6, 6), QSize(Inner, Inner)));
        const TGPRectF Box(float(Origin.x() + 6), float(Origin.y() + 6), float(Inner), float(Inner));
        const TGPRectF& T = S->TextRect;
        P.setPen(QPen(Qt::red, 1));
        P.drawRect(QRectF(Box.X + T.X * Box.Width, Box.Y + T.Y * Box.Height, T.Width * Box.Width,
                          T.Height * Box.Height));
        if (S->CanWarpText()) {
            const TGPExtPolygon& O = *S->Outlines.Items(0);
            auto Guide = [&](const std::vector<TGPPointF>& G, const QColor& Colour) {
                if (G.empty())
                    return;
                QPolygonF Line;
                for (const TGPPointF& Q : G)
                    Line << QPointF(Q.X, Q.Y);
                P.setPen(QPen(Colour, 2));
                P.drawPolyline(Line);
                P.setBrush(Colour);
                P.drawEllipse(Line.back(), 2.5, 2.5);
                P.setBrush(Qt::NoBrush);
            };
            Guide(O.GetTopGuide(Box), Qt::blue);
            Guide(O.GetBottomGuide(Box), Qt::blue);
            Guide(O.GetLeftGuide(Box), Qt::darkGreen);
            Guide(O.GetRightGuide(Box), Qt::darkGreen);
        }
        P.setPen(Qt::black);
        P.drawText(QRect(Origin.x(), Origin.y() + Cell - 4, Cell, Label), Qt::AlignCenter,
                   QString::number(Type) + (S->CanWarpText() ? QStringLiteral(" w%1").arg(S->Outlines.Items(0)->WarpKind)
                                                             : QString()));
    }
    return Sheet;
}
