// The shape field: its defaults, the record for shapes of every warp kind,
// the shape type and its text rectangle, and what it draws: the fill inside
// the outline, the text inside the text rectangle, warped text within the
// shape; a document with both kinds saved again after reloading.
#include "DocumentTestSupport.h"

#include "common/InkOutside.h"
#include "common/Screenshot.h"
#include "common/PixelSupport.h"
#include "common/StreamTestSupport.h"
#include "document/TFeldBild.h"
#include "document/TFeldShape.h"
#include "document/TLayoutDocument.h"
#include "fills/TFillInfo.h"
#include "fills/TLineInfo.h"
#include "foundation/textpaths/TGPTextCharPaths.h"
#include "foundation/runtime/ContentVersion.h"
#include "pictures/TBild.h"
#include "platform/gdiplus/TGPGraphicsPath.h"
#include "shapes/TGPExtPolygon.h"
#include "shapes/TGPExtPolygons.h"
#include "shapes/catalogue/ShapeCatalogue.h"
#include "shapes/ShapeDispatch.h"
#include "text/TFontInfo.h"
#include "text/TSchriftInfo.h"
#include "text/TTextInfo.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTransform>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

namespace {

class FeldShapeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterShapeCatalogue();
        RegisterStandardFeldKinds();
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
    }

    // A field of 400 x 200 at (100, 100) of a 600 x 400 area.
    std::unique_ptr<TFeldShape> Make()
    {
        auto f = std::make_unique<TFeldShape>(&Area, nullptr, 100, 100);
        f->Width = 400;
        f->Height = 200;
        f->UpdateGeometry();
        return f;
    }
    // Drawn at one pixel per unit on white.
    static QImage Render(TFeldBasis& Feld)
    {
        return DrawnAtUnitPixels(Feld, 600, 400);
    }
    // Black text without fill and line.
    static void PlainText(TFeldShape& F, const QString& Text)
    {
        F.LinieAn = false;
        F.Fuellung->Filled = false;
        F.BereichsSchrift = false;
        *F.Font = TFontInfo(QStringLiteral("Arial"), 14, 0xFF000000u);
        F.SetText(Text);
    }
    static QRect InkBox(const QImage& Image)
    {
        QRect box;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (ColorDistance(PixelAt(Image, x, y), 0xFFFFFFFFu) > 100)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // The first single-outline type of each warp kind, and a compound type.
    static int TypeOfWarpKind(int Kind)
    {
        for (int t = 1; t <= ShapeTypeCount; ++t) {
            if (IsCompoundShapeType(t))
                continue;
            auto s = TGPExtPolygons::CreateWithType(t);
            if (s->Outlines.Count() > 0 && s->Outlines.Items(0)->WarpKind == Kind)
                return t;
        }
        return 0;
    }

    TTestBereich Area{0, 0, QRectF(0, 0, 600, 400)};
};

} // namespace

TEST_F(FeldShapeTest, NewShapeFieldsAndTheirDefaults)
{
    auto f = Make();
    EXPECT_EQ(f->Typ, ftShape);
    EXPECT_EQ(f->GetTypName(), QStringLiteral("Shape"));
    EXPECT_TRUE(f->Drehbar);
    EXPECT_EQ(f->GetOuterShape(), 22);
    EXPECT_EQ(f->InnerShape->ShapeType(), 19);
    EXPECT_FALSE(f->InnerShapeOn);
    EXPECT_TRUE(f->InnerOption);
    EXPECT_TRUE(f->LinieAn);
    EXPECT_EQ(f->GetLineWidth(), 3.0f);
    EXPECT_TRUE(f->Fuellung->Filled);
    EXPECT_TRUE(f->InnerFill->Filled);
    EXPECT_EQ(f->InnerLine->Width, 1.0f);
    EXPECT_TRUE(f->CanEditTextRect());
    f->TextInfo->LayoutMode = tlmFillShape;
    EXPECT_FALSE(f->CanEditTextRect());
    f->LinieAn = false;
    EXPECT_EQ(f->GetLineWidth(), 0.0f);
}

TEST_F(FeldShapeTest, RecordsOfEveryWarpKindRoundTripByteForByte)
{
    std::vector<int> types;
    for (int kind : {wkNone, wkTopBottom, wkLeftRight, wkBoth})
        if (int t = TypeOfWarpKind(kind))
            types.push_back(t);
    types.push_back(126); // compound
    ASSERT_GE(types.size(), 4u);
    for (int type : types) {
        SCOPED_TRACE(type);
        auto src = Make();
        src->Bereich = nullptr; // read back without a layout
        src->SetOuterShape(type);
        src->SetText(QStringLiteral("Wellen\rText"));
        src->TextInfo->LayoutMode = tlmWarpShape;
        src->InnerShapeOn = true;
        src->InnerOption = false;
        src->InnerLine->Width = 7.5f;
        src->InnerFill->Filled = false;
        src->SetAngle(15);
        const QByteArray bytes = FeldRecordBytes(*src);
        std::unique_ptr<TFeldBasis> read;
        ReadTyped(bytes, [&](TReader& r) {
            read = ReadFeldRecord(r, nullptr);
            EXPECT_EQ(r.Remaining(), 0);
        });
        auto& f = dynamic_cast<TFeldShape&>(*read);
        EXPECT_EQ(f.GetOuterShape(), type);
        EXPECT_EQ(f.InnerShape->ShapeType(), 19);
        EXPECT_TRUE(f.InnerShapeOn);
        EXPECT_FALSE(f.InnerOption);
        EXPECT_EQ(f.InnerLine->Width, 7.5f);
        EXPECT_FALSE(f.InnerFill->Filled);
        EXPECT_EQ(f.Text, src->Text);
        EXPECT_EQ(FeldRecordBytes(f), bytes);
        auto copy = CloneFeld(f);
        ASSERT_TRUE(copy);
        EXPECT_EQ(FeldRecordBytes(*copy), bytes);
    }
}

TEST_F(FeldShapeTest, TheTextRectangleFollowsTheTypeUntilTheUserSetsIt)
{
    auto f = Make();
    const TGPRectF standard22 = f->OuterShape->TextRect;
    f->SetOuterShape(22);
    EXPECT_EQ(f->OuterShape->TextRect, standard22);
    f->SetOuterShape(1);
    EXPECT_EQ(f->GetOuterShape(), 1);
    EXPECT_EQ(f->OuterShape->TextRect, f->OuterShape->GetStandardTextRect());

    // an edge dragged on the page: the rectangle stays with a new type
    const TGPRectF line = f->Linie->GetRectInsetByWidth(TGPRectF(-200, -100, 400, 200));
    f->OuterShape->SetTextRectFrame(line);
    const TGPRectF frame = f->OuterShape->TextRectFrame();
    const QPointF leftEdge = f->EditRect.center() + QPointF(frame.X, frame.Y + frame.Height / 2);
    ASSERT_TRUE(f->ShapeHandleHit(leftEdge));
    f->ShapeHandleDrag(leftEdge + QPointF(30, 0));
    EXPECT_FALSE(f->OuterShape->DefaultTextRect());
    const TGPRectF dragged = f->OuterShape->TextRect;
    f->SetOuterShape(5);
    EXPECT_EQ(f->OuterShape->TextRect, dragged);
    f->OuterShape->ResetTextRect();
    f->SetOuterShape(6);
    EXPECT_EQ(f->OuterShape->TextRect, f->OuterShape->GetStandardTextRect());
}

TEST_F(FeldShapeTest, TheFillLiesInsideTheWavedOutline)
{
    for (float angle : {0.0f, 30.0f})
    for (bool line : {true, false}) {
        SCOPED_TRACE(testing::Message() << line << " at " << angle);
        auto f = Make();
        f->LinieAn = line;
        f->SetAngle(angle);
        f->Fuellung = TFillInfo::CreateBlend(0, 0xFF00FF00u, 0xFF00FF00u, true, 1);
        const QImage image = Render(*f);
        // the outline in page units
        TGPGraphicsPath outline;
        f->OuterShape->BuildOutlinePath(outline, TGPRectF(100, 100, 400, 200));
        const QPainterPath shape = outline.ToQPainterPath();
        int inside = 0, outside = 0;
        for (int y = 102; y < 300; y += 4)
            for (int x = 102; x < 500; x += 4) {
                // points well away from the outline only
                const QRectF near(x - 5, y - 5, 10, 10);
                // the sample point turned with the field
                const QPoint p = f->RotatePoint(QPointF(x, y));
                if (shape.contains(near)) {
                    ++inside;
                    EXPECT_LT(ColorDistance(PixelAt(image, p.x(), p.y()), 0xFF00FF00u), 40) << x << "," << y;
                } else if (!shape.intersects(near)) {
                    ++outside;
                    EXPECT_EQ(PixelAt(image, p.x(), p.y()), 0xFFFFFFFFu) << x << "," << y;
                }
            }
        EXPECT_GT(inside, 100);
        EXPECT_GT(outside, 10);
        if (!line && angle == 0) {
            // without a line the fill is the outline itself
            EXPECT_EQ(f->FillPath->GetPathPoints(), f->OutlinePath->GetPathPoints());
            EXPECT_EQ(f->FillRect, TGPRectF(-200, -100, 400, 200));
        }
    }
}

TEST_F(FeldShapeTest, TheTextLiesInsideTheTextRectangle)
{
    for (float angle : {0.0f, 30.0f}) {
        SCOPED_TRACE(angle);
        auto f = Make();
        f->SetOuterShape(1);
        PlainText(*f, QStringLiteral("MMMM"));
        f->SetAngle(angle);
        const QImage image = Render(*f);
        if (qEnvironmentVariableIsSet("MV_SHAPE_PNG"))
            image.save(qEnvironmentVariable("MV_SHAPE_PNG") + QString::number(angle) + QStringLiteral(".png"));
        const QRect ink = InkBox(image);
        ASSERT_FALSE(ink.isEmpty());
        // the text rectangle turned with the field
        QPolygonF rect;
        const TGPRectF t = f->TextRect;
        for (QPointF p : {QPointF(t.X, t.Y), QPointF(t.X + t.Width, t.Y), QPointF(t.X + t.Width, t.Y + t.Height),
                          QPointF(t.X, t.Y + t.Height)})
            rect << QPointF(f->RotatePoint(f->EditRect.center() + p));
        const QRectF bounds = rect.boundingRect().adjusted(-2, -2, 2, 2);
        EXPECT_TRUE(bounds.contains(QRectF(ink))) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                  << ink.height();
    }
}

TEST_F(FeldShapeTest, WarpedTextFollowsTheGuidesAndUnwarpableShapesDrawItPlain)
{
    // the waved rectangle bends text between its waved top and bottom
    const int warpType = 22;
    auto draw = [&](int type, int mode, float angle = 0) {
        auto f = Make();
        f->SetOuterShape(type);
        PlainText(*f, QStringLiteral("WWWWWWWW"));
        f->TextInfo->LayoutMode = quint8(mode);
        f->SetAngle(angle);
        QImage image = Render(*f);
        TGPGraphicsPath outline;
        f->OuterShape->BuildOutlinePath(outline, TGPRectF(100, 100, 400, 200));
        // the outline turned with the field about its centre
        QTransform turn;
        turn.translate(300, 200);
        turn.rotate(-angle);
        turn.translate(-300, -200);
        return std::pair(image, turn.map(outline.ToQPainterPath()));
    };
    // turned, the warped letters stay inside the turned shape
    {
        const auto [turned, turnedShape] = draw(22, tlmWarpShape, 20);
        const QRect box = InkBox(turned);
        ASSERT_FALSE(box.isEmpty());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (ColorDistance(PixelAt(turned, x, y), 0xFFFFFFFFu) > 100) {
                    ASSERT_TRUE(turnedShape.intersects(QRectF(x - 2, y - 2, 4, 4))) << x << "," << y;
                }
    }
    const auto [plain, shape] = draw(warpType, tlmNormal);
    const auto [warped, shape2] = draw(warpType, tlmWarpShape);
    if (qEnvironmentVariableIsSet("MV_SHAPE_PNG")) {
        plain.save(qEnvironmentVariable("MV_SHAPE_PNG") + QStringLiteral("plain.png"));
        warped.save(qEnvironmentVariable("MV_SHAPE_PNG") + QStringLiteral("warped.png"));
    }
    EXPECT_NE(InkBox(plain), InkBox(warped));
    // the warped letters stay inside the shape and reach further across it
    // than the plain text
    const QRect box = InkBox(warped);
    ASSERT_FALSE(box.isEmpty());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (ColorDistance(PixelAt(warped, x, y), 0xFFFFFFFFu) > 100) {
                ASSERT_TRUE(shape.intersects(QRectF(x - 2, y - 2, 4, 4))) << x << "," << y;
            }
    EXPECT_GE(box.width(), InkBox(plain).width());

    // a compound shape and a shape without warp kind draw the text unwarped
    for (int type : {126, TypeOfWarpKind(wkNone)}) {
        SCOPED_TRACE(type);
        ASSERT_GT(type, 0);
        EXPECT_EQ(draw(type, tlmWarpShape).first, draw(type, tlmNormal).first);
    }
}

// Text in a shape whose outline is made of several parts and that has no
// text rectangle of its own (a horseshoe with its nail holes: the zero
// rectangle at the field's corner, narrower than any character) shows in
// every face, whether it is asked to warp (the shape draws it unwarped), to
// fill the shape or to lie plain: left, centred, justified and justified
// with broken words (a line narrower than a character takes one).
TEST_F(FeldShapeTest, TextInACompoundShapeWithoutTextRectangleShows)
{
    for (const char* face : {"Arial", "Times New Roman", "Courier New", "Gibt es nicht"})
        for (int alignment : {0, 1, 3, 4})
            for (int mode : {int(tlmNormal), int(tlmWarpShape), int(tlmFillShape)}) {
                SCOPED_TRACE(testing::Message() << face << " alignment " << alignment << " mode " << mode);
                auto f = Make();
                f->SetOuterShape(350);
                PlainText(*f, QStringLiteral("Hufeisen bringen Glück und Segen"));
                *f->Font = TFontInfo(QString::fromLatin1(face), 14, 0xFF000000u);
                f->TextInfo->Alignment = quint8(alignment);
                f->TextInfo->LayoutMode = quint8(mode);
                EXPECT_FALSE(InkBox(Render(*f)).isEmpty());
            }
}

TEST_F(FeldShapeTest, ADocumentWithShapeAndPictureFieldsSavesTheSameBytesAfterReloading)
{
    QTemporaryDir dir;
    TTestKinds kinds;
    TLayoutDocument doc;
    float y = 250;
    for (int type : {TypeOfWarpKind(wkNone), TypeOfWarpKind(wkTopBottom), TypeOfWarpKind(wkLeftRight),
                     TypeOfWarpKind(wkBoth), 126}) {
        auto f = std::make_unique<TFeldShape>(kinds.Area(0, 0), nullptr, 200, y);
        f->SetOuterShape(type);
        f->SetText(QStringLiteral("Welle %1").arg(type));
        f->TextInfo->LayoutMode = tlmWarpShape;
        doc.Felder(0).AddFeld(std::move(f));
        y += 100;
    }
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    for (int format = bfOriginal; format <= bfAusfuellend; ++format) {
        auto f = TFeldBild::CreateFromBitmap(picture, kinds.Area(1, 0), nullptr, 300, 250 + 150 * format);
        f->Bild->BildFormat = quint8(format);
        f->HAlign = format % 3;
        doc.Felder(1).AddFeld(std::move(f));
    }
    const QString first = dir.filePath(QStringLiteral("Erste")), second = dir.filePath(QStringLiteral("Zweite"));
    doc.Save(first, false);
    TLayoutDocument other;
    other.Load(first + QStringLiteral(".mvk"));
    ASSERT_EQ(other.Felder(0).Count(), 5);
    ASSERT_EQ(other.Felder(1).Count(), 5);
    EXPECT_EQ(dynamic_cast<TFeldShape&>(*other.Felder(0).Items(4)).GetOuterShape(), 126);
    EXPECT_EQ(dynamic_cast<TFeldBild&>(*other.Felder(1).Items(4)).Bild->BildFormat, bfAusfuellend);
    other.Save(second, false);
    QFile a(first + QStringLiteral(".mvk")), b(second + QStringLiteral(".mvk"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST_F(FeldShapeTest, EditingTheTextRectangleShowsItsFrameAndTheTextInBlue)
{
    auto f = Make();
    f->SetOuterShape(1);
    f->SetText(QStringLiteral("MMMM"));
    QImage image(600, 400, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        TMyGraphics g(&image, false, true);
        g.Scale = 0.1f;
        f->DrawTextRectHandlesEx(g, true);
    }
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const ARGB c = PixelAt(image, x, y);
            // the frame is one unit wide, a faint line at this scale
            const int r = int((c >> 16) & 0xFF), gr = int((c >> 8) & 0xFF), b = int(c & 0xFF);
            red += r > 200 && r - gr > 30 && r - b > 30;
            blue += ColorDistance(c, 0xFF0000FFu) < 60;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 100);
    // the frame the hit tests use is the text rectangle within the line
    const TGPRectF line = f->Linie->GetRectInsetByWidth(TGPRectF(-200, -100, 400, 200));
    EXPECT_EQ(f->OuterShape->TextRectFrame(), f->OuterShape->GetTextRectInField(line));
}

namespace {

// Long German words and a few short ones, for text flowed into shapes.
const QString kEnvelopeText = QStringLiteral(
    "Die Donaudampfschifffahrtsgesellschaftskapitänsmütze liegt neben der "
    "Rindfleischetikettierungsüberwachungsaufgabenübertragungsgesetzgebung auf dem Tisch. "
    "Grundstücksverkehrsgenehmigungszuständigkeitsübertragungsverordnung und "
    "Kraftfahrzeughaftpflichtversicherung gehören zur Straßenverkehrsordnung; Äpfel, Öl und "
    "Übermaß gibt es im Überfluss, jeden Tag gegen Quittung.");

// Catalogue shapes with lobes, spikes, valleys and gaps, and plainer ones.
const int kEnvelopeShapes[] = {121, 220, 321, 113, 116, 200, 221, 226, 229, 323,
                               236, 256, 260, 289, 317, 318, 319, 320, 322, 335};

// A shape field of 360 x 360 whose text (Arial, 10 points) fills its shape.
std::unique_ptr<TFeldShape> EnvelopeField(TFeldBereich* Area, int Type, bool Justify4, bool Scale)
{
    auto f = std::make_unique<TFeldShape>(Area, nullptr, 20, 20);
    f->Width = 360;
    f->Height = 360;
    f->UpdateGeometry();
    f->SetOuterShape(Type);
    // no outline and no inner margin: the text fills the outline itself,
    // gaps between its lobes included
    f->LinieAn = false;
    f->Abstand = 0;
    f->Fuellung->Filled = false;
    f->BereichsSchrift = false;
    *f->Font = TFontInfo(QStringLiteral("Arial"), 10, 0xFF000000u);
    f->SetText(kEnvelopeText);
    f->TextInfo->LayoutMode = tlmFillShape;
    f->TextInfo->Alignment = Justify4 ? 4 : 3;
    f->TextInfo->ScaleJustify = Scale;
    return f;
}

} // namespace

// Text that fills a catalogue shape, with a real font and long words:
// no letter reaches outside the shape's text outline (in the valleys of a
// star, across the gaps between the lobes of a clover or a flower), a word
// wider than every line is broken instead of lost, and the letters of a
// word stay together (justification spreads the words).
TEST_F(FeldShapeTest, EnvelopeTextWithARealFontStaysInsideEveryShape)
{
    for (const int type : kEnvelopeShapes) {
        // the four layouts of the clover, the flower and the star side by
        // side, to be looked at
        const bool shown = type == 121 || type == 220 || type == 321;
        QImage sheet(4 * 400, 400, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        int column = 0;
        for (const bool justify4 : {false, true})
            for (const bool scale : {false, true}) {
                const std::string what = std::to_string(type) + (justify4 ? " breaks in words" : " justified")
                                         + (scale ? " scaled" : " spaced");
                auto f = EnvelopeField(&Area, type, justify4, scale);
                const QImage image = Render(*f);
                ASSERT_TRUE(f->GlyphPaths) << what;
                EXPECT_GT(f->TextPath->GetPointCount(), 0) << what;
                EXPECT_EQ(InkOutside(*f->TextClipPath, *f->TextPath, 3), 0) << what;
                if (shown || std::getenv("MV_ENVELOPE_ALL")) {
                    // the shape's outline over the text, about the field's centre
                    QPainter p(&sheet);
                    p.drawImage(QPoint(400 * column, 0), image, QRect(0, 0, 400, 400));
                    p.setRenderHint(QPainter::Antialiasing);
                    p.translate(400 * column++ + 200, 200);
                    p.setPen(QPen(QColor(0xE0, 0x60, 0x20), 1));
                    p.drawPath(f->TextClipPath->ToQPainterPath());
                }
            }
        if (shown || std::getenv("MV_ENVELOPE_ALL"))
            SaveScreenshotFile(sheet, QStringLiteral("envelope-text-%1.png").arg(type));
    }
}

// A long word in the narrow star is broken over its lines, so that the text
// after it is still laid out; the letters of a short word on a wide line
// are not spread over the line.
TEST_F(FeldShapeTest, EnvelopeTextBreaksWordsWiderThanEveryLineAndKeepsWordsTogether)
{
    auto star = EnvelopeField(&Area, 121, false, false);
    star->SetText(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmütze Ende"));
    Render(*star);
    ASSERT_TRUE(star->GlyphPaths);
    // every letter of both words is there: 48 + 4 glyphs
    EXPECT_EQ(SplitAtMarkers(*star->TextPath).size(), 52u);

    // "Die" alone on a line of the clover: its letters keep their spacing
    auto clover = EnvelopeField(&Area, 220, false, false);
    clover->SetText(QStringLiteral("Die Rindfleischetikettierungsüberwachungsaufgabenübertragungsgesetz"));
    Render(*clover);
    ASSERT_TRUE(clover->GlyphPaths);
    const std::vector<TGPGraphicsPath> glyphs = SplitAtMarkers(*clover->TextPath);
    ASSERT_GE(glyphs.size(), 3u);
    const TGPRectF d = glyphs[0].GetBounds(), i = glyphs[1].GetBounds(), e = glyphs[2].GetBounds();
    EXPECT_NEAR(i.GetBottom(), d.GetBottom(), 1) << "D, i and e stand on one line";
    EXPECT_LT(e.GetRight() - d.X, 3 * d.Width) << "the word is not spread over the line";
}

// A record's line width is read within what the line dialog allows, one
// that is no number as the field's own: a damaged record of a vast width
// draws as the widest line does instead of taking minutes; the text margin
// likewise within what the position dialog allows.
TEST_F(FeldShapeTest, VastWidthsOfADamagedRecordDrawAsTheNearestTheDialogsAllow)
{
    struct Case
    {
        float width, abstand;
        float readWidth, readAbstand;
    };
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {1.38e19f, 10, 200, 10},
        {NaN, 10, 3, 10},
        {-50, 10, 0, 10},
        {30, 1e19f, 30, 200},
        {30, 1e4f, 30, 200},
        {30, NaN, 30, 10},
        {30, -5, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.abstand);
        auto src = Make();
        src->Bereich = nullptr;
        src->Linie->Width = c.width;
        src->Abstand = c.abstand;
        auto read = ReadWholeFeldRecord(FeldRecordBytes(*src));
        auto& f = dynamic_cast<TFeldShape&>(*read);
        EXPECT_EQ(f.Linie->Width, c.readWidth);
        EXPECT_EQ(f.Abstand, c.readAbstand);
        f.Bereich = &Area;
        PlaceFeld(f, 100, 100, 400, 200);
        f.SetAngle(15);
        auto nearest = Make();
        nearest->Linie->Width = c.readWidth;
        nearest->Abstand = c.readAbstand;
        nearest->SetAngle(15);
        const QImage image = DrawnAtTenthMm(f, 600, 400);
        EXPECT_TRUE(image == DrawnAtTenthMm(*nearest, 600, 400));
        EXPECT_FALSE(InkBox(image).isEmpty());
    }
}
