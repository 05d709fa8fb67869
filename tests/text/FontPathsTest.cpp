// The program's text paths agree on fonts: the outline text (glyphs read from
// the font file), the GDI+ layer's plain text and its text outlines (which
// text on a path is built from) open the same file for a family name in every
// style and draw the same character, also where two versions of a family are
// installed (the machine's set-up installs Liberation 1 and 2) and where the
// font lacks the character (no other font's glyph is merged in).
#include "foundation/textpaths/ProgramFonts.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/gdi/TGdiFont.h"
#include "platform/gdiplus/TGPFont.h"
#include "platform/gdiplus/TGPFontFamily.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPImage.h"
#include "platform/gdiplus/TGPStringFormat.h"
#include "text/TGPGraphicsText.h"

#include <QFile>
#include <QPainter>
#include <QRawFont>
#include <gtest/gtest.h>

namespace {

constexpr int kSize = 240;    // picture side in pixels
constexpr float kEm = 120;    // em size in pixels

// Ink of a picture (dark pixels), moved so that its bounding box starts at
// the origin, for comparing shapes drawn at different places.
struct TInk
{
    QRect Box;
    std::vector<bool> Mask; // Box.width() x Box.height()
    int Count = 0;
};

TInk InkOf(const QImage& Image)
{
    TInk ink;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(Image.pixel(x, y)) < 128)
                ink.Box |= QRect(x, y, 1, 1);
    if (ink.Box.isEmpty())
        return ink;
    ink.Mask.assign(size_t(ink.Box.width()) * size_t(ink.Box.height()), false);
    for (int y = 0; y < ink.Box.height(); ++y)
        for (int x = 0; x < ink.Box.width(); ++x)
            if (qGray(Image.pixel(ink.Box.x() + x, ink.Box.y() + y)) < 128) {
                ink.Mask[size_t(y) * size_t(ink.Box.width()) + size_t(x)] = true;
                ++ink.Count;
            }
    return ink;
}

// Share of the ink of both that coincides once their boxes are aligned.
double Agreement(const TInk& A, const TInk& B)
{
    const int w = std::max(A.Box.width(), B.Box.width()), h = std::max(A.Box.height(), B.Box.height());
    auto at = [](const TInk& I, int x, int y) {
        return x < I.Box.width() && y < I.Box.height() && I.Mask[size_t(y) * size_t(I.Box.width()) + size_t(x)];
    };
    int both = 0, either = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool a = at(A, x, y), b = at(B, x, y);
            both += a && b;
            either += a || b;
        }
    return either ? double(both) / either : 0;
}

QImage White()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Outline text: the glyph read from the font file, filled.
gdi::TLogFont LogFontOf(const QString& Family, int Style, int Height)
{
    gdi::TLogFont lf;
    lf.Height = -Height;
    lf.FaceName = Family;
    lf.Weight = (Style & FontStyleBold) ? 700 : 400;
    lf.Italic = (Style & FontStyleItalic) ? 1 : 0;
    return lf;
}

// The raw font a path's glyphs go to a printer with (invalid without).
QRawFont GlyphFont(const TGPGraphicsPath& Path)
{
    const std::vector<TGPPathGlyph>* glyphs = Path.GetGlyphs();
    return glyphs && !glyphs->empty() ? glyphs->front().Font : QRawFont();
}

QImage OutlineText(const QString& Family, int Style, QChar Ch, QRawFont* Raw = nullptr)
{
    TGPGraphicsText text;
    text.SetFont(LogFontOf(Family, Style, int(kEm)));
    QImage image = White();
    if (!text.Font())
        return image;
    if (Raw)
        *Raw = GlyphFont(text.Glyph(Ch).Outline);
    QPainterPath path = text.Glyph(Ch).Outline.ToQPainterPath();
    path.setFillRule(Qt::WindingFill);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(40, 180);
    p.fillPath(path, Qt::black);
    return image;
}

// The GDI+ layer's text outline, as text on a path builds its characters.
QImage PathText(const TGPFontFamily& Family, int Style, QChar Ch, QRawFont* Raw = nullptr)
{
    TGPGraphicsPath path;
    const TGPStringFormat format = TGPStringFormat::GenericTypographic();
    path.AddString(QString(Ch), Family, Style, kEm, TGPPointF(40, 20), &format);
    if (Raw)
        *Raw = GlyphFont(path);
    QImage image = White();
    QPainterPath q = path.ToQPainterPath();
    q.setFillRule(Qt::WindingFill);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(q, Qt::black);
    return image;
}

// Plain text drawn by the GDI+ layer.
QImage PlainText(const TGPFontFamily& Family, int Style, QChar Ch)
{
    TGPBitmap bitmap(kSize, kSize);
    {
        TGPGraphics g(&bitmap);
        g.Clear(0xFFFFFFFFu);
        g.SetTextRenderingHint(TGPTextRenderingHint::AntiAlias);
        const TGPFont font(Family, kEm, Style, TGPUnit::Pixel);
        TGPSolidBrush black(0xFF000000u);
        g.DrawString(QString(Ch), font, TGPPointF(40, 20), nullptr, black);
    }
    return bitmap.GetQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

TEST(FontPaths, EveryTextPathOpensTheSameFileAndDrawsTheSameCharacter)
{
    RegisterProgramFonts();
    // Both versions of Liberation are installed: the test shows that the
    // paths agree where Qt's own choice by name could differ.
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf")));
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf")));
    struct Case { const char* Family; char16_t Ch; };
    // Wingdings keeps its hand pointing up at byte 'G', Symbol its alpha at
    // byte 'a' and its infinity sign at byte 0xA5; Symbol has no sign for
    // U+4E2D, which every path draws as Symbol's own default glyph.
    const Case cases[] = {
        {"Arial", u'G'}, {"Times New Roman", u'G'}, {"Courier New", u'G'}, {"Helvetica", u'G'},
        {"Times", u'G'}, {"Courier", u'G'}, {"MS Sans Serif", u'G'}, {"Symbol", u'a'},
        {"Symbol", 0xA5}, {"Wingdings", u'G'}, {"Wingdings", 0xFC}, {"Symbol", 0x4E2D},
    };
    const int styles[] = {FontStyleRegular, FontStyleBold, FontStyleItalic, FontStyleBold | FontStyleItalic};
    // With MV_FONT_SHEET naming a file, the three renderings of every case
    // are written side by side into it, for looking at them.
    const QString sheetFile = qEnvironmentVariable("MV_FONT_SHEET");
    QImage sheet(3 * kSize, int(std::size(cases) * std::size(styles)) * kSize, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter sheetPainter(&sheet);
    int row = 0;
    for (const Case& c : cases)
        for (const int style : styles) {
            const QString name = QString::fromLatin1(c.Family);
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(int(c.Ch)) + " style " + std::to_string(style));

            const auto outline = gdi::TGdiFont::Create(LogFontOf(name, style, 100));
            ASSERT_TRUE(outline);
            const bool missing = outline->Face().GlyphIndex(c.Ch) == 0;
            EXPECT_EQ(missing, c.Ch == 0x4E2D);

            const TGPFontFamily family(ResolveFontFamilyName(name));
            ASSERT_TRUE(family.IsAvailable());
            const auto face = family.Face(style);
            ASSERT_TRUE(face);
            EXPECT_EQ(face->FilePath(), outline->Face().FilePath());
            // Qt draws from that file too: its tables are the file's.
            const QRawFont raw = family.MakeRawFont(style, 100);
            ASSERT_TRUE(raw.isValid());
            EXPECT_EQ(raw.fontTable("head"), face->TableData("head"));
            EXPECT_EQ(raw.fontTable("cmap"), face->TableData("cmap"));

            QRawFont outlineRaw, pathRaw;
            const QImage pictures[3] = {OutlineText(name, style, QChar(c.Ch), &outlineRaw),
                                        PathText(family, style, QChar(c.Ch), &pathRaw),
                                        PlainText(family, style, QChar(c.Ch))};
            // The glyphs both paths hand to a printer come from that file
            // (simulated styles hand none: they are outlines only).
            for (const QRawFont* r : {&outlineRaw, &pathRaw}) {
                if (r->isValid()) {
                    EXPECT_EQ(r->fontTable("head"), face->TableData("head"));
                }
            }
            for (int i = 0; i < 3; ++i)
                sheetPainter.drawImage(i * kSize, row * kSize, pictures[i]);
            sheetPainter.drawText(4, row * kSize + 14, name + QStringLiteral(" ") + QString::number(style));
            ++row;
            const TInk a = InkOf(pictures[0]);
            const TInk b = InkOf(pictures[1]);
            const TInk d = InkOf(pictures[2]);
            if (missing && a.Count == 0) {
                // an empty default glyph: nothing drawn on any path
                EXPECT_EQ(b.Count, 0);
                EXPECT_EQ(d.Count, 0);
                continue;
            }
            ASSERT_GT(a.Count, 50);
            EXPECT_NEAR(a.Box.width(), b.Box.width(), 3);
            EXPECT_NEAR(a.Box.height(), b.Box.height(), 3);
            EXPECT_NEAR(a.Box.width(), d.Box.width(), 3);
            EXPECT_NEAR(a.Box.height(), d.Box.height(), 3);
            EXPECT_GE(Agreement(a, b), 0.8);
            EXPECT_GE(Agreement(a, d), 0.8);
        }
    sheetPainter.end();
    if (!sheetFile.isEmpty()) {
        EXPECT_TRUE(sheet.save(sheetFile));
    }
}

TEST(FontPaths, OnlyScalableFilesAreRegistered)
{
    // the bitmap-only faces of the symbol-font folder are refused
    for (const char* file : {"courier.ttf", "ms_sans_serif.ttf", "system.ttf", "small_fonts.ttf", "fixedsys.ttf"})
        EXPECT_FALSE(RegisterFontFile(QStringLiteral("/usr/share/wine/fonts/") + QLatin1String(file))) << file;
    EXPECT_TRUE(gdi::TFontCatalog::IsScalableFontFile(QStringLiteral("/usr/share/wine/fonts/wingding.ttf")));
    for (const gdi::TFontFamilyEntry& e : gdi::TFontCatalog::OutlineFamilies()) {
        EXPECT_NE(e.Family, QStringLiteral("MS Sans Serif"));
    }
}
