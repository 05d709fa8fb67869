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
