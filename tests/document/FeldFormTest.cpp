// The basic form field: the geometry of each form kind, the fill inside
// the outline and the text inside the text area at 0 and 30 degrees, the
// record in its current and older forms, values of a damaged record kept
// within the dialog's bounds, and damaged form and line records.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "common/PixelSupport.h"
#include "common/StreamTestSupport.h"
#include "document/TFeldForm.h"
#include "document/TFeldLinie.h"
#include "document/TLayoutDocument.h"
#include "fills/TBlendInfo.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class FeldFormTest : public TFeldKindsTest
{
public:

    // A field of W x H at (100, 100) of a 600 x 600 area.
    std::unique_ptr<TFeldForm> Make(int kind, float w = 400, float h = 300)
    {
        auto f = std::make_unique<TFeldForm>(&Area, nullptr, 100, 100);
        f->FormKind = quint8(kind);
        f->Width = w;
        f->Height = h;
        f->UpdateGeometry();
        return f;
    }
    // Drawn at one pixel per unit on white.
    static QImage Render(TFeldBasis& feld)
    {
        return DrawnAtUnitPixels(feld, 600, 600);
    }
    // A path of the field (centred on the origin, upright) on the page.
    static QPainterPath OnPage(const TFeldForm& f, const TGPGraphicsPath& path)
    {
        QTransform t;
        const QPointF c = f.FeldRect.center();
        t.translate(c.x(), c.y());
        t.rotate(-f.AngleDeg);
        return t.map(path.ToQPainterPath());
    }

    TTestBereich Area{0, 0, QRectF(0, 0, 600, 600)};
};

int FigureCount(const TGPGraphicsPath& path)
{
    return path.GetFigureCount();
}

bool Near(TGPPointF a, TGPPointF b, float tolerance = 0.01f)
{
    return std::abs(a.X - b.X) <= tolerance && std::abs(a.Y - b.Y) <= tolerance;
}

} // namespace

TEST_F(FeldFormTest, NewFormsAndTheNamesOfTheirKinds)
{
    auto f = Make(fkRechteck);
    EXPECT_EQ(f->Typ, ftForm);
    EXPECT_TRUE(f->LinieAn);
    EXPECT_EQ(f->GetLineWidth(), 3.0f);
    EXPECT_TRUE(f->Fuellung->Filled);
    EXPECT_EQ(f->Abstand, 10.0f);
    EXPECT_FALSE(f->KeepSquare);
    const char* names[] = {"Rechteck", "abgr. Rechteck", "Achteck", "Oval", "Ellipse", "Raute", "lieg. Sechseck",
                           "steh. Sechseck", "Polygon", "Stern", "Stern-Polygon", "Kreuz (eckig)",
                           "Kreuz (konkav)", "Kreuz (abgerundet)", "Parallelogramm", "Trapez", "Erhöhte Tafel",
                           "Vertiefte Tafel", "diagonaler Streifen"};
    for (int k = 0; k < FormKindCount; ++k) {
        f->FormKind = quint8(k);
        EXPECT_EQ(f->GetTypName(), QString::fromUtf8(names[k]));
    }
    f->FormKind = 19;
    EXPECT_EQ(f->GetTypName(), QString());
    EXPECT_EQ(FeldTypName(ftForm).isEmpty(), false);
}

TEST_F(FeldFormTest, PathBuildersFollowTheGeometryOfEachKind)
{
    auto f = Make(fkRechteck);
    f->Inset = 0;
    f->LinieAn = false;
    auto build = [&](int kind, const TGPRectF& F) {
        f->FormKind = quint8(kind);
        f->BuildPathsForFrame(F, F);
        return f->FormPath->GetPathPoints();
    };
    const TGPRectF F(-200, -150, 400, 300);

    // a rounded rectangle without any corner flag is the plain rectangle
    f->CornerTL = f->CornerTR = f->CornerBL = f->CornerBR = false;
    build(fkAbgerundet, F);
    EXPECT_EQ(f->FormPath->GetBounds(), F);
    EXPECT_TRUE(f->FormPath->IsVisible(-199, -149));
    f->CornerTL = f->CornerTR = f->CornerBL = f->CornerBR = true;
    build(fkAbgerundet, F);
    EXPECT_FALSE(f->FormPath->IsVisible(-199, -149)) << "the corner is rounded off";

    // an octagon whose cut exceeds half the width meets at the centre line
    f->EqualRounding = false;
    f->RoundingH = 300;
    f->RoundingV = 50;
    auto p = build(fkAchteck, F);
    ASSERT_EQ(p.size(), 8u);
    EXPECT_TRUE(Near(p[1], TGPPointF(0, -150)));
    EXPECT_TRUE(Near(p[2], TGPPointF(0, -150)));

    // a lying hexagon narrower than tall has its top edge shrunk to a point
    p = build(fkSechseckLiegend, TGPRectF(-50, -150, 100, 300));
    ASSERT_EQ(p.size(), 6u);
    EXPECT_TRUE(Near(p[1], TGPPointF(0, -150)));
    EXPECT_TRUE(Near(p[2], TGPPointF(0, -150)));

    // a polygon with rotation 0 has a corner straight above the centre;
    // 90 turns it a quarter counter-clockwise, to the left
    f->CornerCount = 5;
    f->Rotation = 0;
    p = build(fkPolygon, F);
    ASSERT_EQ(p.size(), 5u);
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](TGPPointF q) { return Near(q, TGPPointF(0, -150), 0.01f); }));
    f->Rotation = 90;
    p = build(fkPolygon, F);
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](TGPPointF q) { return Near(q, TGPPointF(-150, 0), 0.01f); }));
    f->Rotation = 0;

    // a star of six points is two triangles, of five one polygram
    f->CornerCount = 6;
    build(fkStern, F);
    EXPECT_EQ(FigureCount(*f->FormPath), 2);
    EXPECT_EQ(f->FormPath->GetPointCount(), 6);
    f->CornerCount = 5;
    build(fkStern, F);
    EXPECT_EQ(FigureCount(*f->FormPath), 1);
    EXPECT_FALSE(f->FormPath->IsVisible(0, 0)) << "the centre of the polygram stays open";

    // a star polygon of sharpness 0 has its inner points on the n-gon
    f->Sharpness = 0;
    p = build(fkSternPolygon, F);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_NEAR(std::hypot(p[1].X, p[1].Y), 150 * std::cos(M_PI / 5), 0.01);
    f->Sharpness = 50;

    // a fixed cross indent larger than half the field uses 45 %
    f->IndentRelative = false;
    f->Rounding = 300;
    p = build(fkKreuzEckig, TGPRectF(-250, -250, 500, 500));
    ASSERT_EQ(p.size(), 12u);
    EXPECT_TRUE(Near(p[0], TGPPointF(-250 + 225, -250)));

    // a trapezoid and a parallelogram of 100 % are the rectangle
    f->Percent = 100;
    for (int kind : {fkTrapez, fkParallelogramm}) {
        build(kind, F);
        EXPECT_EQ(f->FormPath->GetBounds(), F);
        EXPECT_TRUE(f->FormPath->IsVisible(-199, -149));
        EXPECT_TRUE(f->FormPath->IsVisible(199, 149));
    }

    // the stripe of 33 % at the top left of a 100 x 60 rectangle
    f->StripeHeight = 33;
    f->StripePosition = 0;
    p = build(fkStreifen, TGPRectF(0, 0, 100, 60));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_TRUE(Near(p[0], TGPPointF(40.2f, 0), 0.001f));
    EXPECT_TRUE(Near(p[1], TGPPointF(60, 0), 0.001f));
    EXPECT_TRUE(Near(p[2], TGPPointF(0, 60), 0.001f));
    EXPECT_TRUE(Near(p[3], TGPPointF(0, 40.2f), 0.001f));
    EXPECT_EQ(f->TextAngle, 45.0f);

    // panels build their four bevels and the field rectangle as outline
    f->BevelWidth = 30;
    p = build(fkTafelErhoeht, F);
    EXPECT_EQ(FigureCount(*f->FormPath), 4);
    EXPECT_EQ(f->OutlinePath->GetBounds(), F);
    // a kind the program does not know builds nothing
    p = build(40, F);
    EXPECT_TRUE(p.empty());
}

TEST_F(FeldFormTest, TheDragFrameIsTheOutlineOfTheFormWhereTheFieldLies)
{
    auto f = Make(fkStern, 300, 300);
    f->LinieAn = false;
    f->SetAngle(30);
    const QPainterPath frame = f->DragFrameOutline();
    // the star's top point and the centre, turned with the field
    const QPointF tip = QPointF(f->RotatePoint(QPointF(250, 100)));
    double nearest = 1e9;
    for (int i = 0; i < frame.elementCount(); ++i)
        nearest = std::min(nearest, QLineF(QPointF(frame.elementAt(i)), tip).length());
    EXPECT_LT(nearest, 1.5);
    EXPECT_TRUE(frame.contains(QPointF(250, 250)));
    EXPECT_FALSE(frame.contains(QPointF(110, 110)));
    // a rectangle's frame is the turned field rectangle
    f->FormKind = fkRechteck;
    const QRectF box = f->DragFrameOutline().boundingRect();
    EXPECT_NEAR(box.width(), f->GetRotatedBounds().width(), 1.5);
    EXPECT_NEAR(box.height(), f->GetRotatedBounds().height(), 1.5);
}

namespace {

// A field of each kind at each angle: green fill, red outline line 0.8 mm
// wide, drawn by Render on a white picture of 600 x 600 units at Zoom
// pixels a unit; inside the form the fill, outside its outline nothing.
template <class TMake, class TRender>
void ExpectEveryKindFillsInsideItsOutline(TMake&& Make, TRender&& Render, std::initializer_list<float> Angles,
                                          double Zoom)
{
    for (int kind = 0; kind < FormKindCount; ++kind)
        for (float angle : Angles) {
            SCOPED_TRACE(testing::Message() << FormKindName(kind).toStdString() << " at " << angle);
            auto f = Make(kind);
            f->Fuellung = TFillInfo::CreateBlend(0, 0xFF00FF00u, 0xFF00FF00u, true, 1);
            f->Linie->Width = 8;
            f->Linie->LineFill = TFillLine::CreateBlend(0, 0xFFFF0000u, 0xFFFF0000u, true);
            f->CornerCount = 6;
            f->Percent = 30;
            f->SetAngle(angle);
            const QImage image = Render(*f);
            if (qEnvironmentVariableIsSet("MV_FORM_PNG"))
                image.save(qEnvironmentVariable("MV_FORM_PNG") + QStringLiteral("%1-%2-%3.png").arg(kind).arg(angle).arg(Zoom));
            const bool panel = kind == fkTafelErhoeht || kind == fkTafelVertieft;
            // the form as drawn, and what bounds its line
            QPainterPath form = FeldFormTest::OnPage(*f, *f->FormPath);
            if (panel) {
                form = QPainterPath();
                form.addRect(QRectF(-200, -150, 400, 300).adjusted(65, 65, -65, -65));
                form = FeldFormTest::OnPage(*f, TGPGraphicsPath::FromQPainterPath(form));
            }
            const QPainterPath outline = FeldFormTest::OnPage(*f, *f->OutlinePath);
            int inside = 0, outside = 0;
            for (int y = 2; y < 598; y += 6)
                for (int x = 2; x < 598; x += 6) {
                    const QRectF near(x - 6, y - 6, 12, 12);
                    const ARGB c = PixelAt(image, int(x * Zoom), int(y * Zoom));
                    if (form.contains(near)) {
                        ++inside;
                        ASSERT_LT(ColorDistance(c, 0xFF00FF00u), 40) << x << "," << y;
                    } else if (!outline.intersects(near) && !outline.contains(near)) {
                        ++outside;
                        ASSERT_EQ(c, 0xFFFFFFFFu) << x << "," << y;
                    }
                }
            EXPECT_GT(inside, 20);
            EXPECT_GT(outside, 100);
        }
}

} // namespace

TEST_F(FeldFormTest, EveryKindFillsInsideItsOutlineAndNothingOutsideIt)
{
    ExpectEveryKindFillsInsideItsOutline([this](int kind) { return Make(kind); }, &FeldFormTest::Render, {0.0f, 30.0f},
                                         1);
}

// The same in the page units of the page view and the printer: page unit
// millimetre on a painter that maps 0.1 mm to 300 dpi, the form turned by
// small and large angles either way.
TEST_F(FeldFormTest, TurnedFormsFillInsideTheirOutlineInMillimetrePageUnits)
{
    const double zoom = 300 / 254.0;
    auto render = [zoom](TFeldBasis& feld) {
        QImage image(int(600 * zoom), int(600 * zoom), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(zoom, zoom);
        TMyGraphics g(&painter, false, false);
        feld.Draw(g);
        return image;
    };
    ExpectEveryKindFillsInsideItsOutline([this](int kind) { return Make(kind); }, render,
                                         {0.0f, 10.0f, 30.0f, 45.0f, 60.0f, 90.0f, 135.0f, -20.0f}, zoom);
}

TEST_F(FeldFormTest, TheTextOfEveryKindLiesInsideItsTextArea)
{
    for (int kind = 0; kind < FormKindCount; ++kind)
        for (float angle : {0.0f, 30.0f}) {
            SCOPED_TRACE(testing::Message() << FormKindName(kind).toStdString() << " at " << angle);
            auto f = Make(kind, 400, 400);
            f->Fuellung->Filled = false;
            f->LinieAn = false;
            f->BereichsSchrift = false;
            *f->Font = TFontInfo(QStringLiteral("Arial"), 40, 0xFF000000u);
            f->SetText(QStringLiteral("XXXXXXXXXXXX\rXXXXXXXXXXXX\rXXXXXXXXXXXX"));
            f->SetAngle(angle);
            const QImage image = Render(*f);
            if (qEnvironmentVariableIsSet("MV_FORM_PNG"))
                image.save(qEnvironmentVariable("MV_FORM_PNG") + QStringLiteral("text-%1-%2.png").arg(kind).arg(angle));
            ASSERT_FALSE(f->TextAreaPath->GetPathPoints().empty());
            // the text area on the page, grown by a pixel for the edge
            QPainterPath area = OnPage(*f, *f->TextAreaPath);
            QPainterPathStroker stroker;
            stroker.setWidth(3);
            area = area.united(stroker.createStroke(area));
            int ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (ColorDistance(PixelAt(image, x, y), 0xFFFFFFFFu) > 100) {
                        ++ink;
                        ASSERT_TRUE(area.contains(QPointF(x + 0.5, y + 0.5))) << x << "," << y;
                    }
            EXPECT_GT(ink, 50);
        }
}

TEST_F(FeldFormTest, KnockedOutLettersShowWhatLiesUnderTheForm)
{
    // fill kind 0 of the text effects: the letters are holes in the fill,
    // the margin ring between form and text area is filled
    auto f = Make(fkEllipse, 400, 300);
    f->Fuellung = TFillInfo::CreateBlend(0, 0xFF0000FFu, 0xFF0000FFu, true, 1);
    f->LinieAn = false;
    f->BereichsSchrift = false;
    *f->Font = TFontInfo(QStringLiteral("Arial"), 60, 0xFF000000u);
    f->SetText(QStringLiteral("IIII"));
    f->SchriftInfo->FillKind = 0;
    f->Abstand = 20;
    const QImage image = Render(*f);
    int white = 0, blue = 0, black = 0;
    const QPainterPath letters = OnPage(*f, *f->TextPath);
    for (int y = 120; y < 380; y += 2)
        for (int x = 120; x < 480; x += 2) {
            const ARGB c = PixelAt(image, x, y);
            const bool inLetter = letters.contains(QRectF(x - 1.5, y - 1.5, 3, 3));
            if (inLetter) {
                white += ColorDistance(c, 0xFFFFFFFFu) < 40;
                black += ColorDistance(c, 0xFF000000u) < 40;
            } else if (!letters.intersects(QRectF(x - 1.5, y - 1.5, 3, 3))) {
                blue += ColorDistance(c, 0xFF0000FFu) < 40 ? 1 : 0;
            }
        }
    EXPECT_GT(white, 50);
    EXPECT_EQ(black, 0);
    EXPECT_GT(blue, 1000);
    // a point of the margin ring, inside the ellipse but outside the text area
    const QPointF ring(300, 100 + 5);
    EXPECT_LT(ColorDistance(PixelAt(image, int(ring.x()), int(ring.y())), 0xFF0000FFu), 40);
}

// A text far longer than a form can show (a megabyte pasted into it) is
// cut before layout at what the form's area holds in the smallest text:
// the form draws as with that part alone, and a text that fits is kept
// whole, also a surrogate pair at the cut.
TEST_F(FeldFormTest, ALongTextIsCutAtWhatTheFormCanShow)
{
    const TGPRectF Rect(0, 0, 400, 300);
    const QString Short = QStringLiteral("Wüstenwind");
    EXPECT_EQ(TFeldTextBasis::ShownText(Short, Rect), Short);
    EXPECT_EQ(TFeldTextBasis::ShownText(QString(), Rect), QString());
    const QString Long = QStringLiteral("Die Hülle trägt den Titel Wüstenwind\n").repeated(30000);
    const QString Shown = TFeldTextBasis::ShownText(Long, Rect);
    EXPECT_TRUE(Long.startsWith(Shown));
    EXPECT_LT(Shown.size(), Long.size() / 10);
    // 86 lines of 1 point, 455 quarter points each
    EXPECT_GT(Shown.size(), 30000);
    const QString Pairs = QString::fromUtf8("\U0001F3B5").repeated(200000);
    const QString ShownPairs = TFeldTextBasis::ShownText(Pairs, Rect);
    EXPECT_EQ(ShownPairs.size() % 2, 0);
    EXPECT_FALSE(ShownPairs.back().isHighSurrogate());
    // The form shows its text area full of lines, as with a text a
    // hundred times shorter that overflows it too.
    const auto Ink = [](const QImage& Image) {
        int N = 0;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                N += qGray(Image.pixel(X, Y)) < 128;
        return N;
    };
    for (const int kind : {0, 4}) {
        SCOPED_TRACE(kind);
        auto Whole = Make(kind), Part = Make(kind);
        Whole->SetText(Long);
        Part->SetText(Long.left(Long.size() / 100));
        const int WholeInk = Ink(Render(*Whole)), PartInk = Ink(Render(*Part));
        EXPECT_GT(PartInk, 1000);
        EXPECT_NEAR(WholeInk, PartInk, PartInk / 5);
    }
}

// Where the lines keep the font's size, the text is cut at what lines of
// that size can show: the form draws the same picture as with the text
// laid out whole, for each such layout mode (turned too), while the cut is
// a small part of the cut at 1 point. Fitted and warped text and text on an
// arc keep the cut at 1 point.
TEST_F(FeldFormTest, ALongTextIsCutAtWhatLinesOfItsFontCanShow)
{
    const TGPRectF Rect(0, 0, 400, 300);
    const QString Long = QStringLiteral("Die Hülle trägt den Titel Wüstenwind\n").repeated(30000);
    TFontInfo Font;
    Font.SetSize(12);
    TTextInfo Info;
    const qsizetype AtOnePoint = TFeldTextBasis::ShownText(Long, Rect).size();
    for (const quint8 Mode : {tlmArc, tlmFillShape, tlmWarpShape}) {
        Info.LayoutMode = Mode;
        EXPECT_EQ(TFeldTextBasis::ShownText(Long, Rect, Info, Font).size(), AtOnePoint) << int(Mode);
    }
    const struct
    {
        quint8 Mode;
        float Rotation;
    } Modes[] = {{tlmNormal, 45}, {tlmTopToBottom, 45}, {tlmBottomToTop, 45}, {tlmRotated, 30}, {tlmStacked, 45}};
    for (const auto& M : Modes) {
        SCOPED_TRACE(int(M.Mode));
        Info.LayoutMode = M.Mode;
        const QString Shown = TFeldTextBasis::ShownText(Long, Rect, Info, Font);
        EXPECT_TRUE(Long.startsWith(Shown));
        EXPECT_LT(Shown.size(), AtOnePoint / 10);
        // Half as long, the text still overflows the form and is laid out
        // whole: both pictures show the same lines.
        auto Cut = Make(fkRechteck), Whole = Make(fkRechteck);
        for (TFeldForm* F : {Cut.get(), Whole.get()}) {
            F->BereichsSchrift = false;
            F->Font->SetSize(12);
            F->TextInfo->LayoutMode = M.Mode;
            F->TextInfo->Rotation = M.Rotation;
            F->TextInfo->VertAlign = 0;
            F->TextInfo->Alignment = 0;
        }
        Cut->SetText(Long);
        Whole->SetText(Long.left(Shown.size() / 2));
        const QImage Drawn = Render(*Cut);
        EXPECT_GT(Ink(Drawn), 0);
        EXPECT_TRUE(Drawn == Render(*Whole));
    }
}

TEST_F(FeldFormTest, APanelDrawsItsBevelsInTheirColours)
{
    for (int kind : {fkTafelErhoeht, fkTafelVertieft}) {
        SCOPED_TRACE(kind);
        auto f = Make(kind);
        f->Fuellung = TFillInfo::CreateBlend(0, 0xFF808080u, 0xFF808080u, true, 1);
        f->LinieAn = false;
        f->BevelWidth = 40;
        const QImage image = Render(*f);
        // left bevel lighter than the fill on the raised panel, right darker
        const int left = qGray(PixelAt(image, 100 + 15, 250));
        const int right = qGray(PixelAt(image, 500 - 15, 250));
        const int middle = qGray(PixelAt(image, 300, 250));
        if (kind == fkTafelErhoeht) {
            EXPECT_GT(left, middle);
            EXPECT_LT(right, middle);
        } else {
            EXPECT_LT(left, middle);
            EXPECT_GT(right, middle);
        }
    }
}

TEST_F(FeldFormTest, CurrentRecordsRoundTripByteForByte)
{
    for (int kind : {fkRechteck, fkAbgerundet, fkStern, fkKreuzKonkav, fkTafelVertieft, fkStreifen}) {
        SCOPED_TRACE(kind);
        auto src = Make(kind);
        src->Bereich = nullptr;
        src->SetText(QStringLiteral("Form\rzwei"));
        src->Rounding = 120;
        src->CornerCount = 7;
        src->Rotation = -30;
        src->Sharpness = 70;
        src->IndentRelative = false;
        src->Percent = 40;
        src->BevelWidth = 37.5f;
        src->BevelAuto = false;
        src->LightColour = 0x00112233;
        src->DarkColour = 0x00445566;
        src->StripePosition = 1;
        src->StripeHeight = 20;
        src->StripeReserve = 44;
        src->EdgeLines = true;
        src->EdgeLineWidth = 7.5f;
        src->EdgeLineColour = 0x80FF8000u;
        src->EdgeLineStyle = 3;
        src->EqualRounding = false;
        src->RoundingH = 150;
        src->RoundingV = 250;
        src->CornerTR = false;
        src->CornerBL = false;
        src->SetAngle(20);
        const QByteArray bytes = FeldRecordBytes(*src);
        auto read = ReadWholeFeldRecord(bytes);
        auto& f = dynamic_cast<TFeldForm&>(*read);
        EXPECT_EQ(f.FormKind, kind);
        EXPECT_EQ(f.CornerCount, 7);
        EXPECT_EQ(f.Rotation, -30);
        EXPECT_EQ(f.BevelWidth, 37.5f);
        EXPECT_EQ(f.StripePosition, kind == fkStreifen ? 1 : 3);
        EXPECT_EQ(f.EdgeLineColour, 0x80FF8000u);
        EXPECT_FALSE(f.CornerTR);
        EXPECT_TRUE(f.CornerBR);
        EXPECT_EQ(f.Text, src->Text);
        EXPECT_EQ(FeldRecordBytes(f), bytes);
        auto copy = CloneFeld(f);
        ASSERT_TRUE(copy);
        EXPECT_EQ(FeldRecordBytes(*copy), bytes);
        // cut anywhere, the record gives the read error
        for (qsizetype n = 4; n < bytes.size(); n += 7) {
            QByteArray cut = bytes.left(n);
            EXPECT_THROW(ReadTyped(cut, [](TReader& r) { ReadFeldRecord(r, nullptr); }), Exception) << n;
        }
    }
}

namespace {

// An old fill record (content versions 3 to 12) of the old kind, both
// colours the platform colour, with an empty picture.
void WriteOldFill(TWriter& w, int v, int kind, int colour)
{
    w.WriteInteger(kind);
    w.WriteInteger(colour);
    w.WriteInteger(colour);
    if (v >= 10) {
        w.WriteInteger(255);
        w.WriteInteger(255);
    }
    w.WriteInteger(0);
    w.WriteString(QString());
    if (v >= 10)
        for (int i = 0; i < 5; ++i)
            w.WriteInteger(0);
    // the empty picture
    WriteOldEmptyPicture(w, v);
}

// A form record as content version V stored it: a form of 7 corners with
// the text "Stern", margin 1.5 mm, an edge line (on or off) of 8 units in
// red (style code 2 where stored), a solid blue fill. Versions before 13
// store EdgeWidth as the edge line's width.
QByteArray OldFormRecord(int v, int kind, bool edge, qint32 edgeWidth = 8)
{
    return WriteTyped([&](TWriter& w) {
        w.WriteInteger(FeldTagOf(ftForm));
        // the base record
        if (v >= 13) {
            w.WriteInteger(-1);
            for (double d : {50.0, 60.0, 400.0, 300.0})
                w.WriteFloat(d);
        } else {
            w.WriteInteger(-1);
            for (int d : {50, 60, 400, 300})
                w.WriteInteger(d);
        }
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteInteger(0);
        if (v > 7)
            w.WriteExtended(0);
        if (v > 8)
            w.WriteBoolean(true);
        if (v > 16)
            TFeldSchatten().WriteTo(w);
        if (v > 17)
            w.WriteBoolean(false);
        // the form's values
        w.WriteInteger(kind);
        w.WriteBoolean(true);
        w.WriteInteger(120);
        w.WriteInteger(7);
        w.WriteInteger(30);
        w.WriteInteger(40);
        if (v >= 3) {
            w.WriteBoolean(false);
            w.WriteInteger(20);
            if (v >= 13)
                w.WriteFloat(60);
            else
                w.WriteInteger(60);
            w.WriteBoolean(false);
            w.WriteInteger(0x00112233);
            w.WriteInteger(0x00445566);
        }
        // font, text and layout
        w.WriteString(QStringLiteral("Arial"));
        if (v >= 13) {
            w.WriteFloat(16);
            w.WriteBoolean(true);
            w.WriteBoolean(false);
            w.WriteInt64(0xFF000000);
            for (int i = 0; i < 4; ++i)
                w.WriteBoolean(false);
        } else {
            w.WriteInteger(16);
            w.WriteInteger(0);
            w.WriteBoolean(true);
            w.WriteBoolean(false);
        }
        w.WriteBoolean(false); // area font
        if (v >= 3) {
            // the older text effects: none, no outline
            w.WriteInteger(0);
            w.WriteInteger(0);
            w.WriteBoolean(false);
            w.WriteInteger(0);
            if (v >= 13) {
                w.WriteBoolean(false);
                TFillInfo(false, 0).WriteTo(w);
            } else {
                WriteOldFill(w, v, 0, 0); // no letter fill
            }
        }
        w.WriteString(QStringLiteral("Stern"));
        if (v >= 13)
            w.WriteFloat(15);
        else if (v >= 3)
            w.WriteInteger(15);
        if (v >= 3) {
            // the text layout of content versions up to 21
            w.WriteInteger(0);
            w.WriteInteger(0);
            w.WriteBoolean(true);
            w.WriteBoolean(false);
            if (v < 13)
                w.WriteInteger(0);
            else
                w.WriteFloat(0);
            w.WriteBoolean(false);
            if (v >= 12) {
                w.WriteBoolean(false);
                w.WriteInteger(0);
                w.WriteFloat(0);
                w.WriteFloat(0);
                w.WriteBoolean(false);
            }
        } else {
            w.WriteInteger(150); // hundredths of a millimetre
            w.WriteBoolean(true);
            w.WriteInteger(0);
        }
        // the edge line, then the outline and the fill
        w.WriteBoolean(edge);
        if (v >= 13) {
            w.WriteFloat(8);
            w.WriteInt64(0xFFFF0000);
            w.WriteInteger(1);
            w.WriteBoolean(true);
            TLineInfo line(0, 0xFF00FF00u, 0xFF00FF00u, 6);
            line.WriteTo(w);
            w.WriteBoolean(true);
            TFillInfo::CreateBlend(0, 0xFF0000FFu, 0xFF0000FFu, true, 1)->WriteTo(w);
            if (v > 15) {
                w.WriteBoolean(false);
                w.WriteInteger(150);
                w.WriteInteger(250);
                for (bool b : {true, false, true, true})
                    w.WriteBoolean(b);
            }
            return;
        }
        w.WriteInteger(edgeWidth);
        w.WriteInteger(0x0000FF); // red as a platform colour
        if (v >= 3) {
            if (v > 9)
                w.WriteInteger(2);
            // the fill's own flag, then an old gradient fill in blue
            w.WriteBoolean(true);
            WriteOldFill(w, v, 1, 0xFF0000);
        } else {
            w.WriteBoolean(true);
            w.WriteInteger(0xFF0000);
            w.WriteInteger(0xFF0000);
            w.WriteInteger(0);
        }
    });
}

} // namespace

TEST_F(FeldFormTest, RecordsOfOlderVersionsAreRead)
{
    struct Case
    {
        int version, kind;
        bool edge;        // the stored edge-line flag
        bool roundings;   // the separate roundings and corners are stored
        bool lineOn;      // the outline is on after reading
        float lineWidth;
        quint8 lineStyle;
        float abstand;
    };
    const Case cases[] = {
        {20, fkStern, true, true, true, 6, 0, 15},
        {15, fkStern, true, false, true, 6, 0, 15},
        {11, fkStern, true, false, true, 8, 1, 15},
        // the edge line was the outline, except for the panels
        {11, fkPolygon, false, false, false, 8, 1, 15},
        {11, fkTafelErhoeht, false, false, true, 8, 1, 15},
        {5, fkStern, true, false, true, 8, 0, 15},
        {2, fkStern, true, false, true, 8, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " kind " << c.kind);
        SetLoadedVersions(std::min(c.version, LayoutFormatVersion), c.version);
        auto read = ReadWholeFeldRecord(OldFormRecord(c.version, c.kind, c.edge));
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        auto& f = dynamic_cast<TFeldForm&>(*read);
        EXPECT_EQ(f.FormKind, c.kind);
        EXPECT_TRUE(f.KeepSquare);
        EXPECT_EQ(f.Rounding, 120);
        EXPECT_EQ(f.CornerCount, 7);
        EXPECT_EQ(f.Rotation, 30);
        EXPECT_EQ(f.Sharpness, 40);
        EXPECT_EQ(f.Text, QStringLiteral("Stern"));
        EXPECT_EQ(f.Abstand, c.abstand);
        EXPECT_EQ(f.Width, 400.0f);
        if (c.version >= 3) {
            EXPECT_FALSE(f.IndentRelative);
            EXPECT_EQ(f.Percent, 20);
            EXPECT_EQ(f.BevelWidth, 60.0f);
            EXPECT_EQ(f.LightColour, 0x00112233u);
        }
        EXPECT_EQ(f.EqualRounding, !c.roundings);
        EXPECT_EQ(f.RoundingH, c.roundings ? 150 : 200);
        EXPECT_EQ(f.CornerTR, !c.roundings);
        EXPECT_EQ(f.LinieAn, c.lineOn);
        EXPECT_EQ(f.Linie->Width, c.lineWidth);
        EXPECT_EQ(f.Linie->LineStyle, c.lineStyle);
        EXPECT_EQ(f.EdgeLines, c.edge);
        EXPECT_TRUE(f.Fuellung->Filled);
        const auto* blend = dynamic_cast<const TFillBlending*>(f.Fuellung->FirstLayer());
        ASSERT_TRUE(blend);
        EXPECT_EQ(blend->Blend.Color1, 0xFF0000FFu);
        if (c.version < 13) {
            EXPECT_EQ(f.Linie->LineFill->GradientFill->Blend.Color1, 0xFFFF0000u);
        }
        // written again, the record is the current one and reads back alike
        const QByteArray bytes = FeldRecordBytes(f);
        auto again = ReadWholeFeldRecord(bytes);
        EXPECT_EQ(FeldRecordBytes(*again), bytes);
    }
}

// The edge line of an older record is the form's line, as wide as the
// dialog allowed it at most: a damaged record's vast width draws as that.
TEST_F(FeldFormTest, AVastEdgeLineOfAnOlderRecordDrawsAsTheWidestTheDialogAllowed)
{
    for (int version : {11, 2}) {
        SCOPED_TRACE(version);
        auto Read = [&](qint32 edgeWidth) {
            SetLoadedVersions(std::min(version, LayoutFormatVersion), version);
            auto read = ReadWholeFeldRecord(OldFormRecord(version, fkEllipse, true, edgeWidth));
            SetLoadedVersions(LayoutFormatVersion, ContentVersion);
            read->Bereich = &Area;
            PlaceFeld(*read, 100, 100, 400, 300);
            return read;
        };
        auto vast = Read(std::numeric_limits<qint32>::max());
        auto& f = dynamic_cast<TFeldForm&>(*vast);
        EXPECT_EQ(f.Linie->Width, 300.0f);
        EXPECT_EQ(f.EdgeLineWidth, 300.0f);
        EXPECT_TRUE(Render(f) == Render(*Read(300)));
    }
}

TEST_F(FeldFormTest, ValuesOfADamagedRecordAreKeptWithinTheDialogsBounds)
{
    struct Case
    {
        int kind;
        qint32 corners, percent, sharpness, rounding;
        float bevel;
        qint32 expectCorners, expectPercent, expectSharpness, expectRounding;
        float expectBevel;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {fkStern, 0, 900, -5, -10, nan, 5, 100, 0, 0, 0},
        {fkStern, std::numeric_limits<qint32>::min(), 50, 500, 100000, 1e30f, 5, 50, 99, 300, 300},
        {fkPolygon, 2, -1, 50, 100, 50, 3, 0, 50, 100, 50},
        {fkPolygon, std::numeric_limits<qint32>::max(), 30, 50, 100, -4, 50, 30, 50, 100, 0},
        {fkKreuzEckig, 5, 900, 50, 100, 50, 5, 45, 50, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        auto src = Make(c.kind);
        src->Bereich = nullptr;
        src->CornerCount = c.corners;
        src->Percent = c.percent;
        src->Sharpness = c.sharpness;
        src->Rounding = c.rounding;
        src->BevelWidth = c.bevel;
        src->Rotation = 100000;
        auto read = ReadWholeFeldRecord(FeldRecordBytes(*src));
        auto& f = dynamic_cast<TFeldForm&>(*read);
        EXPECT_EQ(f.CornerCount, c.expectCorners);
        EXPECT_EQ(f.Percent, c.expectPercent);
        EXPECT_EQ(f.Sharpness, c.expectSharpness);
        EXPECT_EQ(f.Rounding, c.expectRounding);
        EXPECT_EQ(f.BevelWidth, c.expectBevel);
        EXPECT_EQ(f.Rotation, 360);
        // and draws a sane form inside the field
        f.Width = 400;
        f.Height = 300;
        f.PosX = f.PosY = 100;
        f.Bereich = &Area;
        f.UpdateGeometry();
        const QImage image = Render(f);
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (PixelAt(image, x, y) != 0xFFFFFFFFu)
                    ink |= QRect(x, y, 1, 1);
        EXPECT_FALSE(ink.isEmpty());
        // (the mitred line juts out at sharp points)
        EXPECT_TRUE(QRect(94, 94, 412, 312).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width();
    }
}

TEST_F(FeldFormTest, DamagedFormAndLineRecordsGiveTheReadErrorOrASaneFieldAndADocumentStaysAsItWas)
{
    // the bytes of the records overwritten in turn (every third of the
    // longer form record): the read ends with the reader's error or gives a
    // field that draws
    auto form = Make(fkStern);
    form->Bereich = nullptr;
    form->SetText(QStringLiteral("Stern"));
    auto line = std::make_unique<TFeldLinie>(nullptr, nullptr, 0, 0);
    line->LineKind = lkRahmen;
    line->PatternOn = true;
    line->PatternKind = mtSechseck;
    for (TFeldBasis* feld : {static_cast<TFeldBasis*>(form.get()), static_cast<TFeldBasis*>(line.get())}) {
        const QByteArray bytes = FeldRecordBytes(*feld);
        int errors = 0, fields = 0;
        for (qsizetype i = 4; i < bytes.size(); i += feld == form.get() ? 3 : 1)
            for (char value : {'\x00', '\xFF'}) {
                QByteArray damaged = bytes;
                damaged[i] = value;
                std::unique_ptr<TFeldBasis> read;
                try {
                    ReadTyped(damaged, [&](TReader& r) { read = ReadFeldRecord(r, nullptr); });
                } catch (const Exception&) {
                    ++errors;
                    continue;
                }
                ++fields;
                read->Bereich = &Area;
                read->PosX = read->PosY = 100;
                read->Width = 400;
                read->Height = 300;
                read->UpdateGeometry();
                QImage image(120, 90, QImage::Format_ARGB32);
                TMyGraphics g(&image, false, true);
                g.Scale = 0.5f;
                g.ScaleTransform(0.2f, 0.2f);
                read->Draw(g);
            }
        EXPECT_GT(errors, 0);
        EXPECT_GT(fields, 0);
    }

    // a document whose form record is damaged does not replace the open one
    QTemporaryDir dir;
    TTestKinds kinds;
    TLayoutDocument doc;
    auto f = std::make_unique<TFeldForm>(kinds.Area(0, 0), nullptr, 200, 300);
    f->FormKind = fkStern;
    doc.Felder(0).AddFeld(std::move(f));
    doc.Felder(0).AddFeld(std::make_unique<TFeldLinie>(kinds.Area(0, 0), nullptr, 200, 600));
    const QString base = dir.filePath(QStringLiteral("Formen"));
    doc.Save(base, false);
    QFile file(base + QStringLiteral(".mvk"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // the file ends inside the form's record
    const QByteArray tag = WriteTyped([](TWriter& w) { w.WriteInteger(FeldTagOf(ftForm)); });
    const qsizetype at = bytes.indexOf(tag);
    ASSERT_GE(at, 0);
    bytes.truncate(at + 200);
    file.resize(0);
    file.write(bytes);
    file.close();
    TLayoutDocument open;
    open.Felder(0).AddFeld(std::make_unique<TFeldLinie>(kinds.Area(0, 0), nullptr, 10, 10));
    EXPECT_THROW(open.Load(base + QStringLiteral(".mvk")), Exception);
    ASSERT_EQ(open.Felder(0).Count(), 1);
    EXPECT_EQ(open.Felder(0).Items(0)->Typ, int(ftLinie));
}
