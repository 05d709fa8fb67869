// The quantity text field: defaults, the record with its older alignment,
// the inner margin, and its rich text drawn where the layout puts it.
#include "DocumentTestSupport.h"

#include "document/FeldFactory.h"
#include "document/TFeldMengenText.h"
#include "document/TFeldText.h"
#include "fills/TLineInfo.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "platform/richedit/RtfReader.h"
#include "text/RtfLayout.h"

#include <QBuffer>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

constexpr float kTwipsPerUnit = 1440.0f / 254; // one model unit is 0.1 mm

const QString kThreeParagraphs = QStringLiteral(
    "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\pard\\f0\\fs28 Erste Zeile\\par\\qc Zweite\\par\\qr Dritte\\par}");

struct TMengenFixture
{
    TTestBereich Area{0, 0, QRectF(0, 0, 800, 600)};

    std::unique_ptr<TFeldMengenText> Make()
    {
        auto f = std::make_unique<TFeldMengenText>(&Area, nullptr, 100, 100);
        PlaceFeld(*f, 100, 100, 500, 300);
        return f;
    }
    QImage Render(TFeldBasis& feld) const
    {
        return DrawnAtTenthMm(feld, 800, 600);
    }
};

int Dark(const QImage& Image, const QRect& Area)
{
    int n = 0;
    const QRect r = Area.intersected(Image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(Image.pixel(x, y)) < 128;
    return n;
}

QByteArray RecordOf(TFeldBasis& Feld)
{
    return WriteTyped([&](TWriter& w) { Feld.WriteTo(w); });
}

std::unique_ptr<TFeldBasis> ReadFieldRecord(const QByteArray& Bytes)
{
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    TReader reader(buffer);
    return ReadFeldRecord(reader, nullptr);
}

} // namespace

TEST(FeldMengenText, ANewFieldIsUnfilledAndDrawsNothingVisible)
{
    TMengenFixture m;
    auto f = m.Make();
    EXPECT_EQ(f->Typ, ftMengenText);
    EXPECT_EQ(f->GetTypName(), QStringLiteral("Mengentextfeld"));
    EXPECT_FALSE(f->HasFuellung());
    EXPECT_EQ(f->VertAlign, 0);
    EXPECT_EQ(f->Inset, 0.0f);
    EXPECT_EQ(Dark(m.Render(*f), QRect(0, 0, 800, 600)), 0);
}

TEST(FeldMengenText, TheInnerMarginShrinksTheTextAreaBeforeTheOutline)
{
    TMengenFixture m;
    auto f = m.Make();
    f->Inset = 20;
    f->LinieAn = true; // 5 wide
    EXPECT_EQ(f->AdjustContentRect(QRectF(0, 0, 200, 100)), QRectF(25, 25, 150, 50));
}

TEST(FeldMengenText, RecordsRoundTripAndOlderAlignmentsAreRead)
{
    RegisterStandardFeldKinds();
    RegisterMengenTextFeld();
    TMengenFixture m;
    auto f = m.Make();
    f->RtfText = kThreeParagraphs;
    f->Inset = 12.5f;
    f->VertAlign = 2;
    const QByteArray bytes = RecordOf(*f);
    struct TCase
    {
        int Version;
        int Written;
        int Read;
    } cases[] = {{ContentVersion, 2, 2}, {21, 2, 2}, {21, 0x81, 1}, {21, 7, 0}};
    const int saved = LoadedContentVersion;
    for (const TCase& c : cases) {
        f->VertAlign = c.Written;
        const QByteArray record = RecordOf(*f);
        LoadedContentVersion = c.Version;
        auto copy = ReadFieldRecord(record);
        LoadedContentVersion = saved;
        ASSERT_EQ(copy->Typ, ftMengenText);
        auto* q = static_cast<TFeldMengenText*>(copy.get());
        EXPECT_EQ(q->VertAlign, c.Read) << c.Version << " " << c.Written;
        EXPECT_EQ(q->RtfText, kThreeParagraphs);
        EXPECT_EQ(q->Inset, 12.5f);
    }
    // written again, a read field gives the same record (its place in the
    // area is not part of it)
    const QByteArray once = RecordOf(*ReadFieldRecord(bytes));
    EXPECT_EQ(RecordOf(*ReadFieldRecord(once)), once);
}

TEST(FeldMengenText, ThreeParagraphsDrawWhereTheLayoutPutsThem)
{
    TMengenFixture m;
    auto f = m.Make();
    f->RtfText = kThreeParagraphs;
    f->Inset = 20;
    const QImage image = m.Render(*f);
    // the same text laid out into the field's content rectangle
    QImage scratch(800, 600, QImage::Format_ARGB32);
    scratch.setDotsPerMeterX(10000);
    scratch.setDotsPerMeterY(10000);
    std::vector<TRtfLaidLine> lines;
    {
        TGPGraphics g(&scratch);
        g.SetPageUnit(TGPUnit::Millimeter);
        g.SetPageScale(0.1f);
        DrawRtfText(g, kThreeParagraphs, TGPRectF(120, 120, 460, 260), 0, 0, &lines);
    }
    ASSERT_EQ(lines.size(), 3u);
    QRect previous;
    for (const TRtfLaidLine& l : lines) {
        const TRtfLaidPiece& first = l.Pieces.front();
        const TRtfLaidPiece& last = l.Pieces.back();
        const QRect box(int(120 + first.X / kTwipsPerUnit), int(120 + l.Top / kTwipsPerUnit),
                        int((last.X + last.Width - first.X) / kTwipsPerUnit), int(l.Height / kTwipsPerUnit));
        EXPECT_GT(Dark(image, box), 30) << box.x() << "," << box.y();
        // nothing left of it inside the field
        EXPECT_EQ(Dark(image, QRect(120, box.top() + 2, box.left() - 125, box.height() - 4)), 0);
        if (!previous.isNull()) {
            EXPECT_GE(box.top(), previous.bottom() - 1);
        }
        previous = box;
    }
    EXPECT_EQ(Dark(image, QRect(100, previous.bottom() + 3, 500, 400 - previous.bottom() - 3)), 0);
}

TEST(FeldMengenText, AnOlderQuantityTextBecomesAQuantityTextField)
{
    TMengenFixture m;
    TFeldText old(&m.Area, nullptr, 100, 100);
    old.LinieAn = true;
    old.Linie->Width = 7;
    old.Fuellung->SetSolidColor(0xFF336699u);
    old.Fuellung->Filled = true;
    PlaceFeld(old, 120, 80, 300, 150);
    TFeldMengenText converted(old, 1, kThreeParagraphs);
    EXPECT_EQ(converted.Typ, ftMengenText);
    EXPECT_EQ(converted.Bereich, old.Bereich);
    EXPECT_EQ(converted.PosX, 120.0f);
    EXPECT_EQ(converted.PosY, 80.0f);
    EXPECT_EQ(converted.Width, 300.0f);
    EXPECT_EQ(converted.Height, 150.0f);
    EXPECT_TRUE(converted.LinieAn);
    EXPECT_EQ(converted.Linie->Width, 7.0f);
    EXPECT_TRUE(converted.HasFuellung());
    EXPECT_EQ(converted.VertAlign, 1);
    EXPECT_EQ(converted.RtfText, kThreeParagraphs);
}

// A text beyond what the reader takes: the field says so in its rectangle
// and keeps the text as stored, through drawing and its record.
TEST(FeldMengenText, ATextBeyondTheLimitsShowsWhyAndIsKept)
{
    RegisterStandardFeldKinds();
    RegisterMengenTextFeld();
    TMengenFixture m;
    auto f = m.Make();
    QString huge = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0\\fs24 ");
    for (size_t i = 0; i < RtfMaxParagraphs; ++i)
        huge += QStringLiteral("Zeile\\par ");
    huge += QLatin1Char('}');
    f->RtfText = huge;
    // at a zoom where the note's 10 points are 35 pixels high
    const QImage image = DrawnAtTenthMm(*f, 800, 600, 1.0f);
    // the message stands in the middle of the field, nothing at its top
    EXPECT_GT(Dark(image, QRect(100, 200, 500, 100)), 30);
    EXPECT_EQ(Dark(image, QRect(100, 100, 500, 60)), 0);
    EXPECT_EQ(f->RtfText, huge);
    const std::unique_ptr<TFeldBasis> read = ReadFieldRecord(RecordOf(*f));
    EXPECT_EQ(dynamic_cast<const TFeldMengenText&>(*read).RtfText, huge);
}

namespace {

// The field drawn on a page of Paint (a picture of the page, as the page
// view paints, or a pixmap standing for a surface without pictures) at 10
// pixels per millimetre.
QImage PictureOf(const QImage& Image)
{
    return Image;
}

QImage PictureOf(const QPixmap& Pixmap)
{
    return Pixmap.toImage();
}

template <typename TPaint>
QImage TextDrawnOn(TFeldBasis& Feld, TPaint& Paint, float Zoom = 1, float Dx = 0, float Dy = 0)
{
    Paint.fill(Qt::white);
    {
        TMyGraphics g(&Paint, false, false);
        g.SetDeviceResolution(254, 254);
        g.Scale = 0.1f * Zoom;
        g.SetPageScale(0.1f * Zoom);
        g.TranslateTransform(Dx / Zoom, Dy / Zoom);
        Feld.Draw(g);
    }
    return PictureOf(Paint).convertToFormat(QImage::Format_RGB32);
}

// How many pixels of two pictures differ by more than Slack in a channel,
// and the largest difference.
std::pair<int, int> PixelsApart(const QImage& A, const QImage& B, int Slack)
{
    int count = 0, most = 0;
    for (int y = 0; y < A.height(); ++y)
        for (int x = 0; x < A.width(); ++x) {
            const QRgb p = A.pixel(x, y), q = B.pixel(x, y);
            const int e = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            most = std::max(most, e);
            count += e > Slack;
        }
    return {count, most};
}

} // namespace

// On the screen the text is drawn once for the zoom and shown again from
// that picture while nothing changes: the same pixels as the text drawn
// anew on a surface without pictures, upright and turned, over a fill; a
// changed text, alignment, angle or zoom is drawn anew, a view scrolled by
// whole pixels shows the picture moved.
TEST(FeldMengenText, TheScreenShowsTheTextDrawnOnceAsItWouldDrawItAnew)
{
    TMengenFixture m;
    auto f = m.Make();
    f->Fuellung->SetSolidColor(0xFFE0F0FFu);
    f->Fuellung->Filled = true;
    f->RtfText = QStringLiteral(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 Liberation Serif;}}{\\colortbl ;\\red200\\green0\\blue0;"
        "\\red255\\green255\\blue0;}\\pard\\qj\\f0\\fs20 Die H\\'fclle f\\'fcr die \\b neue\\b0  Sammlung tr\\'e4gt den "
        "\\i Titel\\i0  \\cf1 W\\'fcstenwind\\cf0  und \\highlight2 zeigt\\highlight0  auf der R\\'fcckseite alle "
        "\\ul St\\'fccke\\ulnone  mit \\uld ihrer\\ulnone  \\strike L\\'e4nge\\strike0 , H\\sub 2\\nosupersub O, "
        "x\\super 2\\nosupersub .\\par\\pard\\tldot\\tqr\\tx4000\\f1\\fs24 Titel\\tab 3:41\\par"
        "{\\pntext\\'b7\\tab}\\fi-360\\li360 Donaudampfschifffahrtsgesellschaft\\par}");
    for (const float angle : {0.0f, 30.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(angle);
        f->AngleDeg = angle;
        QImage page(800, 600, QImage::Format_RGB32);
        const QImage first = TextDrawnOn(*f, page);
        EXPECT_FALSE(f->DrewPlayedText());
        const QImage again = TextDrawnOn(*f, page);
        EXPECT_TRUE(f->DrewPlayedText());
        EXPECT_EQ(PixelsApart(first, again, 0).first, 0);
        EXPECT_GT(Dark(first, first.rect()), 500);
        QPixmap surface(800, 600);
        const QImage anew = TextDrawnOn(*f, surface);
        EXPECT_FALSE(f->DrewPlayedText());
        // A turned clip's anti-aliased edge may differ by a few levels
        // between the picture and the device.
        const auto [count, most] = PixelsApart(first, anew, 3);
        EXPECT_EQ(count, 0) << "largest difference " << most;
    }
    f->AngleDeg = 0;
    QImage page(800, 600, QImage::Format_RGB32);
    const QImage first = TextDrawnOn(*f, page);
    const QImage scrolled = TextDrawnOn(*f, page, 1, -40, 25);
    EXPECT_TRUE(f->DrewPlayedText());
    EXPECT_EQ(PixelsApart(first.copy(100, 100, 500, 300), scrolled.copy(60, 125, 500, 300), 0).first, 0);
    TextDrawnOn(*f, page, 1.25f);
    EXPECT_FALSE(f->DrewPlayedText());
    TextDrawnOn(*f, page, 1.25f);
    EXPECT_TRUE(f->DrewPlayedText());
    f->VertAlign = 2;
    TextDrawnOn(*f, page, 1.25f);
    EXPECT_FALSE(f->DrewPlayedText());
    f->RtfText = kThreeParagraphs;
    TextDrawnOn(*f, page, 1.25f);
    EXPECT_FALSE(f->DrewPlayedText());
    TextDrawnOn(*f, page, 1.25f);
    EXPECT_TRUE(f->DrewPlayedText());
}
