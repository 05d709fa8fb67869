// The barcode field: its record in both forms, the code it encodes, and the
// bars, text line and panels it draws.
#include "DocumentTestSupport.h"

#include "document/FeldFactory.h"
#include "document/TFeldStrichcode.h"
#include "foundation/runtime/ContentVersion.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/TMyGraphics.h"
#include "foundation/stream/TypedStream.h"
#include "platform/gdiplus/TGPImage.h"

#include "common/BarcodeScan.h"
#include "common/StreamTestSupport.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using FeldStrichcodeTest = TFeldKindsTest;

// The field drawn as the page view draws it (page unit millimetre on a
// painter that maps 0.1 mm to the device) at 300 dpi, D at (50, 50), on a
// picture and on a PDF page.
constexpr double kPxPerUnit = 300 / 254.0;

void DrawAsPageView(TFeldStrichcode& Feld, QPaintDevice& Device, const QRectF& D)
{
    QPainter painter(&Device);
    painter.scale(kPxPerUnit, kPxPerUnit);
    TMyGraphics g(&painter, false, false);
    Feld.DrawBarcode(g, D);
}

QImage PageViewPicture(TFeldStrichcode& Feld, const QRectF& D)
{
    QImage image(int((D.right() + 50) * kPxPerUnit), int((D.bottom() + 50) * kPxPerUnit), QImage::Format_ARGB32);
    image.fill(Qt::white);
    DrawAsPageView(Feld, image, D);
    return image;
}

// The text pdftotext reads from the field drawn on a PDF page (where text
// goes as text, as on a printer), every run of blanks one blank; empty
// without pdftotext.
QString PdfTextOf(TFeldStrichcode& Feld, const QRectF& D)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("feld.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        DrawAsPageView(Feld, writer, D);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// The field drawn at one pixel a unit on white, without rotation.
QImage Drawn(TFeldStrichcode& Feld, int W, int H)
{
    TGPBitmap bitmap(W, H);
    {
        TMyGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        g.SetPageUnit(TGPUnit::Pixel);
        Feld.DrawBarcode(g, QRectF(0, 0, W, H));
    }
    return bitmap.GetQImage();
}

} // namespace

TEST_F(FeldStrichcodeTest, RecordRoundTripsAndOlderDocumentsReadIntegers)
{
    TFeldStrichcode src(nullptr, nullptr, 100, 200);
    src.SetWidth(800);
    src.SetHeight(300);
    src.CodeText = QStringLiteral("12-34/56");
    src.Symbology = scCode128Auto;
    src.EANStandardHeight = false;
    src.EANVertAlign = 2;
    src.RemoveSpaces = true;
    src.StripChars = QStringLiteral("-/");
    src.MarginH = 12.5f;
    src.MarginV = 7.25f;
    src.ShowText = false;
    src.TextAbove = true;
    src.TextDistance = 3.5f;
    src.TextAlign = 1;
    src.BarColour = 0xFF112233u;
    src.BackColour = 0x80FFEEDDu;
    src.BarcodeFont = TFontInfo(QStringLiteral("Courier New"), 9, 0xFF0000FFu);
    src.UseAreaFont = false;
    const QByteArray bytes = WriteTyped([&](TWriter& w) { src.WriteTo(w); });
    std::unique_ptr<TFeldBasis> read;
    ReadTyped(bytes, [&](TReader& r) { read = ReadFeldRecord(r, nullptr); });
    ASSERT_TRUE(read);
    auto& f = dynamic_cast<TFeldStrichcode&>(*read);
    EXPECT_EQ(f.Typ, ftStrichcode);
    EXPECT_EQ(f.CodeText, src.CodeText);
    EXPECT_EQ(f.Symbology, scCode128Auto);
    EXPECT_EQ(f.EANVertAlign, 2);
    EXPECT_EQ(f.StripChars, src.StripChars);
    EXPECT_EQ(f.MarginV, 7.25f);
    EXPECT_EQ(f.BackColour, 0x80FFEEDDu);
    EXPECT_EQ(f.BarcodeFont.GetName(), QStringLiteral("Courier New"));
    EXPECT_FALSE(f.UseAreaFont);
    EXPECT_EQ(WriteTyped([&](TWriter& w) { f.WriteTo(w); }), bytes);
    // a copy is the same record
    auto copy = CloneFeld(f);
    ASSERT_TRUE(copy);
    EXPECT_EQ(WriteTyped([&](TWriter& w) { copy->WriteTo(w); }), bytes);

    // format 12: margins and distance as integers, platform colours (clNone
    // becomes transparent) and the old font record
    const QByteArray old = WriteTyped([&](TWriter& w) {
        w.WriteInteger(FeldTagOf(ftStrichcode));
        src.WriteBase(w);
        w.WriteString(QStringLiteral("4006381333931"));
        w.WriteInteger(scEAN13);
        w.WriteBoolean(true);
        w.WriteInteger(1);
        w.WriteBoolean(false);
        w.WriteString(QString());
        w.WriteInteger(30);
        w.WriteInteger(20);
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteInteger(15);
        w.WriteInteger(2);
        w.WriteInteger(0x000000FF); // red as a platform colour
        w.WriteInteger(0x1FFFFFFF); // clNone
        w.WriteString(QStringLiteral("Arial"));
        w.WriteInteger(10);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteBoolean(true);
    });
    SetLoadedVersions(12, ContentVersion);
    std::unique_ptr<TFeldBasis> older;
    ReadTyped(old, [&](TReader& r) { older = ReadFeldRecord(r, nullptr); });
    auto& o = dynamic_cast<TFeldStrichcode&>(*older);
    EXPECT_EQ(o.MarginH, 30.0f);
    EXPECT_EQ(o.TextDistance, 15.0f);
    EXPECT_EQ(o.BarColour, 0xFFFF0000u);
    EXPECT_EQ(o.BackColour, 0u);
    EXPECT_TRUE(o.UseAreaFont);
}

TEST_F(FeldStrichcodeTest, TheCodeLosesBlanksAndStrippedCharacters)
{
    TFeldStrichcode f(nullptr, nullptr, 0, 0);
    f.CodeText = QStringLiteral("12-34/56");
    f.StripChars = QStringLiteral("-/");
    EXPECT_EQ(f.EncodedCode(), QStringLiteral("123456"));
    // Whole characters go: removing one outside the basic plane leaves its
    // neighbour that shares its first half.
    struct Case
    {
        const char* Code;
        const char* Strip;
        const char* Encoded;
    };
    const Case cases[] = {
        {"12\U0001F600\U0001F601", "\U0001F600", "12\U0001F601"},
        {"12\U0001F600\U0001F601", "\U0001F601", "12\U0001F600"},
        {"1\U0001F600-2\U0001F600", "-\U0001F600", "12"},
        {"12\U0001F600\U0001F601", "2", "1\U0001F600\U0001F601"},
        {"A\U0001D11EB", "\U0001D11E", "AB"},
    };
    for (const Case& c : cases) {
        f.CodeText = QString::fromUtf8(c.Code);
        f.StripChars = QString::fromUtf8(c.Strip);
        EXPECT_EQ(f.EncodedCode(), QString::fromUtf8(c.Encoded)) << c.Code << " without " << c.Strip;
    }
    f.CodeText = QStringLiteral("400 6381 33393 1");
    f.StripChars.clear();
    f.RemoveSpaces = true;
    EXPECT_EQ(f.EncodedCode(), QStringLiteral("4006381333931"));
    EXPECT_EQ(StrichcodeArtNames().size(), 9);
    EXPECT_EQ(f.GetTypName(), QStringLiteral("Strichcode"));
}

TEST_F(FeldStrichcodeTest, DrawnFieldsScanAndPlaceTheirTextLine)
{
    TFeldStrichcode f(nullptr, nullptr, 0, 0);
    // an EAN-13 with blanks in its text: encoded without them, scans
    f.CodeText = QStringLiteral("400 6381 33393 1");
    f.RemoveSpaces = true;
    EXPECT_EQ(ScannedCodes(Drawn(f, 600, 500)), QStringLiteral("4006381333931"));

    // Code 128, automatic set, text line below: the bars end TextDistance
    // above the text
    f.CodeText = QStringLiteral("12-34/56");
    f.StripChars = QStringLiteral("-/");
    f.RemoveSpaces = false;
    f.Symbology = scCode128Auto;
    f.TextDistance = 25;
    const QImage image = Drawn(f, 800, 400);
    EXPECT_EQ(ScannedCodes(image), QStringLiteral("123456"));
    int lastBar = -1, firstText = -1;
    const int column = 400;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 100; x < 700 && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 128;
        if (dark && qGray(image.pixel(column, y)) < 250 && firstText < 0 && lastBar >= 0 && y > lastBar + 5)
            firstText = y;
        bool bar = false;
        for (int x = 100; x < 700 && !bar; ++x)
            bar = qGray(image.pixel(x, y)) < 128 && qGray(image.pixel(x, std::max(0, y - 20))) < 128;
        if (bar && firstText < 0)
            lastBar = y;
    }
    ASSERT_GE(lastBar, 0);
    ASSERT_GT(firstText, lastBar);
    EXPECT_GE(firstText - lastBar, 20);

    // an empty EAN-13 shows the wrong-code panel (red) on the background
    TFeldStrichcode empty(nullptr, nullptr, 0, 0);
    empty.EANStandardHeight = false;
    empty.BackColour = 0xFF00FF00u;
    const QImage panel = Drawn(empty, 600, 400);
    EXPECT_EQ(panel.pixel(2, 2) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(panel.pixel(25 - 10, 200) & 0xFFFFFFu, 0xFF0000u); // left edge of the frame
}

// With the standard height, EAN bars take the smaller of the standard
// height and the room of the field: in a low field they stay inside it, at
// each vertical place.
TEST_F(FeldStrichcodeTest, StandardHeightBarsStayInsideALowField)
{
    for (int Align : {0, 1, 2}) {
        SCOPED_TRACE(Align);
        TFeldStrichcode f(nullptr, nullptr, 0, 0);
        f.CodeText = QStringLiteral("4006381333931");
        f.EANStandardHeight = true;
        f.EANVertAlign = quint8(Align);
        f.MarginV = 10;
        f.BackColour = 0xFFFFFFFFu;
        // 600 wide would give bars about 400 high; the field is 200 high
        const int W = 600, H = 200;
        TGPBitmap bitmap(W, H + 200);
        {
            TMyGraphics g(&bitmap);
            g.Clear(0xFF00FF00u); // green outside the field
            g.SetPageUnit(TGPUnit::Pixel);
            g.TranslateTransform(0, 100);
            f.DrawBarcode(g, QRectF(0, 0, W, H));
        }
        const QImage& image = bitmap.GetQImage();
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < W; ++x)
                if (qGray(image.pixel(x, y)) < 60) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        ASSERT_GE(top, 0);
        EXPECT_GE(top, 100 + 10 - 1);
        EXPECT_LE(bottom, 100 + H - 10);
        EXPECT_EQ(ScannedCodes(image), QStringLiteral("4006381333931"));
    }
}

// At the nominal module of 0.33 mm every figure of an EAN symbol and the
// text line of the other symbologies show whole: on the PDF page as text,
// and for EAN-13 as ink under each of its twelve digit groups on screen.
TEST_F(FeldStrichcodeTest, AtTheNominalWidthEveryFigureAndTheTextLineShow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    struct Case
    {
        int Symbology;
        const char* Code;
        double Modules; // the symbol's width in modules of 3.3 units
        const char* Shown;
    };
    const Case cases[] = {
        {scEAN13, "400638133393?", 113, "4006381333931"},
        {scEAN8, "9638507?", 81, "96385074"},
        {scCode128C, "12345678", 99, "12345678"},
        {scCode128Auto, "Mervalo 26", 11 * 12 + 33, "Mervalo 26"},
        {sc2of5Interleaved, "12345678", 81, "12345678"},
        {sc2of5Industrial, "1234", 75, "1234"},
        {scCode39, "ABC", 79, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        TFeldStrichcode f(nullptr, nullptr, 0, 0);
        f.Symbology = c.Symbology;
        f.CodeText = QString::fromLatin1(c.Code);
        f.UseAreaFont = false;
        f.BarcodeFont = TFontInfo(QStringLiteral("Arial"), 10, 0xFF000000u);
        const QRectF d(50, 50, c.Modules * 3.3 + 2 * f.MarginH, 350);
        QString text = PdfTextOf(f, d);
        if (c.Symbology <= scEAN8)
            text.remove(QLatin1Char(' '));
        EXPECT_EQ(text, QString::fromLatin1(c.Shown));
    }

    // EAN-13 on screen: ink in the band under each digit group
    TFeldStrichcode f(nullptr, nullptr, 0, 0);
    f.CodeText = QStringLiteral("400638133393?");
    f.UseAreaFont = false;
    f.BarcodeFont = TFontInfo(QStringLiteral("Arial"), 10, 0xFF000000u);
    const QRectF d(50, 50, 372.9 + 2 * f.MarginH, 350);
    const QImage image = PageViewPicture(f, d);
    // the symbol: 259.1 high, centred in the margin rectangle; the figures
    // stand in the lowest 10 modules
    const double x = 3.3, symbolLeft = d.x() + f.MarginH + 36.3;
    const double symbolTop = d.y() + f.MarginV + (d.height() - 2 * f.MarginV - 259.1) / 2;
    const double figureTop = symbolTop + 259.1 - 10 * x;
    for (int digit = 0; digit < 12; ++digit) {
        const double left = symbolLeft + (3 + 7 * digit + (digit >= 6 ? 5 : 0)) * x;
        int ink = 0;
        for (int py = int((figureTop + 2) * kPxPerUnit); py < int((figureTop + 10 * x) * kPxPerUnit); ++py)
            for (int px = int((left + 1) * kPxPerUnit); px < int((left + 7 * x - 1) * kPxPerUnit); ++px)
                ink += qGray(image.pixel(px, py)) < 128;
        EXPECT_GT(ink, 20) << "digit group " << digit + 2;
    }
}

// The size panel of EAN names the width the field itself must have: the
// symbol's limit and the two margins.
TEST_F(FeldStrichcodeTest, TheSizePanelNamesTheWidthTheFieldMustHave)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    struct Case
    {
        int Symbology;
        float Margin, Width;
        const char* Panel;
        double Needed; // mm
    };
    const Case cases[] = {
        // 29.83 mm + 2 x 2.5 mm, rounded up; 74.58 mm + 5 mm, rounded down
        {scEAN13, 25, 300, "Feld zu klein Mind. Breite: %.1f mm", 34.9},
        {scEAN13, 100, 450, "Feld zu klein Mind. Breite: %.1f mm", 49.9},
        {scEAN13, 25, 850, "Feld zu groß Max. Breite: %.1f mm", 79.5},
        {scEAN8, 40, 280, "Feld zu klein Mind. Breite: %.1f mm", 29.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        TFeldStrichcode f(nullptr, nullptr, 0, 0);
        f.Symbology = c.Symbology;
        f.CodeText = QStringLiteral("4006381333931");
        f.MarginH = c.Margin;
        f.UseAreaFont = false;
        f.BarcodeFont = TFontInfo(QStringLiteral("Arial"), 8, 0xFF000000u);
        EXPECT_EQ(PdfTextOf(f, QRectF(50, 50, c.Width, 400)), Format(c.Panel, c.Needed));
    }
}

// A field of exactly the width a size panel names draws its bars: every
// stated minimum is rounded up and every maximum down to the tenth of a
// millimetre it shows, whatever the margins (the other symbologies name no
// width).
TEST_F(FeldStrichcodeTest, AFieldOfTheWidthThePanelNamesDrawsItsBars)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    static const QRegularExpression Stated(QStringLiteral("(Mind|Max)\\. Breite: ([0-9]+[.,][0-9])"));
    const struct
    {
        int Symbology;
        const char* Code;
    } kinds[] = {{scEAN13, "4006381333931"}, {scEAN8, "9638507?"}};
    // Margins in tenths of a millimetre: none, 1 mm, 2.5 mm and odd ones.
    const float margins[] = {0, 10, 25, 3, 17, 13.5f, 100};
    for (const auto& kind : kinds)
        for (const float margin : margins)
            for (const bool tooSmall : {true, false}) {
                SCOPED_TRACE(testing::Message() << kind.Code << " margin " << margin << (tooSmall ? " min" : " max"));
                TFeldStrichcode f(nullptr, nullptr, 0, 0);
                f.Symbology = kind.Symbology;
                f.CodeText = QString::fromLatin1(kind.Code);
                f.MarginH = margin;
                f.UseAreaFont = false;
                f.BarcodeFont = TFontInfo(QStringLiteral("Arial"), 8, 0xFF000000u);
                // Bars 20 mm or 90 mm wide: too narrow or too wide for both.
                const QString panel = PdfTextOf(f, QRectF(50, 50, 2 * margin + (tooSmall ? 200 : 900), 500));
                const QRegularExpressionMatch m = Stated.match(panel);
                ASSERT_TRUE(m.hasMatch()) << panel.toStdString();
                // The width as the user types it into the size page.
                const double width = m.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 10;
                const QImage drawn = PageViewPicture(f, QRectF(50, 50, width, 500));
                if (const QString folder = qEnvironmentVariable("MV_SCREENSHOT_DIR");
                    !folder.isEmpty() && kind.Symbology == scEAN13 && margin == 25 && tooSmall) {
                    drawn.save(folder + QStringLiteral("/ean13-at-stated-minimum.png"));
                    PageViewPicture(f, QRectF(50, 50, width - 1, 500)).save(folder + QStringLiteral("/ean13-below-minimum.png"));
                }
                int red = 0, dark = 0;
                for (int y = 0; y < drawn.height(); ++y) {
                    const auto* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
                    for (int x = 0; x < drawn.width(); ++x) {
                        const QRgb c = line[x];
                        red += qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
                        dark += qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80;
                    }
                }
                EXPECT_EQ(red, 0) << "a size panel at " << width / 10 << " mm";
                EXPECT_GT(dark, 1000) << "no bars at " << width / 10 << " mm";
            }
}
