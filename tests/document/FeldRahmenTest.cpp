// The frame field: nested line frames with every corner figure drawn in
// all four corners of fields from tiny to A4, the fill under or inside the
// frame, the record of every frame kind in its current and older forms,
// damaged records, and pattern bands drawn in pieces as one outline draws
// them.
#include "DocumentTestSupport.h"
#include "LayoutTestSupport.h"

#include "common/PixelSupport.h"
#include "common/StreamTestSupport.h"
#include "common/TestSupport.h"
#include "document/FrameCorners.h"
#include "document/FramePatterns.h"
#include "document/TFeldRahmen.h"
#include "fills/TFillBasic.h"
#include "fills/TFillInfo.h"
#include "foundation/runtime/ContentVersion.h"
#include "platform/gdiplus/GPCourses.h"
#include "platform/gdiplus/TGPBrush.h"
#include "platform/gdiplus/TGPGraphics.h"
#include "platform/gdiplus/TGPLinearGradientBrush.h"
#include "platform/gdiplus/TGPPen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr ARGB White = 0xFFFFFFFFu;

class FeldRahmenTest : public TFeldKindsTest
{
protected:

    // A frame of w x h at (Margin, Margin) of an area with a margin of
    // that much around it.
    std::unique_ptr<TFeldRahmen> Make(float w, float h)
    {
        Area.Rect = QRectF(0, 0, w + 2 * Margin, h + 2 * Margin);
        auto f = std::make_unique<TFeldRahmen>(&Area, nullptr, Margin, Margin);
        PlaceFeld(*f, Margin, Margin, w, h);
        return f;
    }
    // One pixel per model unit, or per that many units.
    QImage Render(TFeldBasis& feld, int unitsPerPixel = 1) const
    {
        QImage image(int(Area.Rect.width()) / unitsPerPixel, int(Area.Rect.height()) / unitsPerPixel,
                     QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            TMyGraphics g(&image, false, true);
            g.Scale = 0.1f;
            g.ScaleTransform(1.0f / float(unitsPerPixel), 1.0f / float(unitsPerPixel));
            feld.Draw(g);
        }
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            image.save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR"))
                           .filePath(QStringLiteral("frame-%1.png").arg(++Shots)));
        return image;
    }

    static constexpr int Margin = 20;
    mutable int Shots = 0;
    TTestBereich Area{0, 0, QRectF()};
};

bool Inked(const QImage& image, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (ColorDistance(PixelAt(image, x + dx, y + dy), White) > 60)
                return true;
    return false;
}

int InkedIn(const QImage& image, const QRect& rect)
{
    const QRect r = rect & image.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const ARGB*>(image.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            n += ColorDistance(line[x], White) > 60;
    }
    return n;
}

// Pixels that differ from the picture mirrored about its centre.
int Asymmetry(const QImage& image, bool horizontal)
{
    const QImage m = image.mirrored(horizontal, !horizontal);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* a = reinterpret_cast<const ARGB*>(image.constScanLine(y));
        const auto* b = reinterpret_cast<const ARGB*>(m.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += a[x] != b[x] && ColorDistance(a[x], b[x]) > 120;
    }
    return n;
}

} // namespace

TEST_F(FeldRahmenTest, NewFramesTheirNamesAndTheFactory)
{
    TFeldRahmen f(nullptr, nullptr, 0, 0);
    EXPECT_EQ(f.Typ, ftRahmen);
    EXPECT_FALSE(f.Drehbar);
    const TRLinienInfos lines{{0xFF0000, 255, 2, 5, 0, 20}, {0x0000FF, 255, 4, 5, 0, 20}, {0xFF0000, 255, 2, 5, 0, 20}};
    EXPECT_EQ(f.Lines, lines);
    ASSERT_EQ(f.Patterns.size(), 1u);
    EXPECT_EQ(f.Patterns[0].Colours, (std::vector<quint32>{0x0000FF, 0x00FFFF, 0x008000}));
    EXPECT_FALSE(f.HasFuellung());
    EXPECT_EQ(f.SymbolChar.FontName, QStringLiteral("Wingdings"));
    const char* names[] = {"Linien-Rahmen", "Bilder-Rahmen", "Symbol-Rahmen", "Muster-Rahmen", "Schmuck-Rahmen", ""};
    for (int kind = 0; kind <= 5; ++kind) {
        f.FrameKind = quint8(kind);
        EXPECT_EQ(f.GetTypName(), QString::fromUtf8(names[kind]));
    }
    auto made = CreateNewFeld(ftRahmen, &Area, nullptr, 10, 10);
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<TFeldRahmen*>(made.get()), nullptr);
}

TEST_F(FeldRahmenTest, ANewFrameDrawsThreeNestedLinesAndNoFill)
{
    auto f = Make(400, 200);
    const QImage image = Render(*f);
    // Down the middle of the top edge: blue 0.2 mm, gap, red 0.4 mm, gap,
    // blue 0.2 mm, white inside.
    const int x = Margin + 200, top = Margin;
    const ARGB blue = 0xFF0000FFu, red = 0xFFFF0000u;
    for (auto [dy, colour] : {std::pair{0, blue}, std::pair{1, blue}, std::pair{4, White}, std::pair{8, red},
                              std::pair{10, red}, std::pair{13, White}, std::pair{16, blue}, std::pair{20, White},
                              std::pair{100, White}})
        EXPECT_LT(ColorDistance(PixelAt(image, x, top + dy), colour), 60) << dy;
    // R shrunk by (2 + 5) + (4 + 5) + (2 + 5) on every side.
    EXPECT_FLOAT_EQ(f->InnerRect.X, -200 + 23);
    EXPECT_FLOAT_EQ(f->InnerRect.Width, 400 - 46);
    EXPECT_FLOAT_EQ(f->InnerRect.Height, 200 - 46);
    EXPECT_EQ(InkedIn(image, QRect(Margin + 24, Margin + 24, 400 - 48, 200 - 48)), 0);

    FeldDraftMode = true;
    const QImage draft = Render(*f);
    FeldDraftMode = false;
    EXPECT_LT(ColorDistance(PixelAt(draft, x, top + 10), 0xFFC0C0C0u), 60);
}

// Every corner kind on one line of thickness 4 and corner size 40 in a
// label-sized field: points that lie on the top-left figure are drawn,
// points off it stay white, and every other corner shows the same figure
// mirrored.
TEST_F(FeldRahmenTest, EveryCornerKindDrawsItsFigureInAllFourCorners)
{
    struct Probe
    {
        int kind;
        std::vector<QPoint> on, off; // corner coordinates of the top-left corner
    };
    const Probe probes[] = {
        {0, {{1, 1}, {20, 1}}, {{20, 20}}},
        {1, {{20, 20}}, {{3, 3}, {35, 35}}},
        {2, {{12, 12}}, {{3, 3}, {30, 30}}},
        {3, {{20, 41}, {41, 20}}, {{3, 3}, {20, 20}}},
        {4, {{29, 29}}, {{5, 5}, {15, 15}}},
        {5, {{20, 20}}, {{5, 5}}},
        {6, {{20, 30}, {30, 20}, {10, 41}}, {{8, 8}}},
        {7, {{20, 20}}, {{5, 5}}},
        {8, {{20, 41}, {3, 3}, {20, 20}}, {{33, 33}}},
        {9, {{29, 29}, {5, 5}}, {{36, 8}}},
        {10, {{30, 1}, {40, 20}, {20, 40}, {1, 30}}, {}},
        {11, {{2, 2}, {20, 41}, {41, 20}, {60, 41}}, {{20, 20}}},
        {12, {{20, 1}, {1, 20}, {60, 21}}, {{20, 20}, {60, 10}}},
        {13, {{1, 20}, {20, 1}, {60, 41}}, {{20, 20}, {60, 10}}},
        {14, {{1, 20}, {20, 1}, {60, 21}}, {{20, 20}, {60, 5}}},
        {15, {{20, 20}, {3, 30}}, {{5, 5}, {30, 30}}},
        {16, {{20, 20}, {10, 37}}, {{5, 5}}},
    };
    const int w = 700, h = 300;
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.kind);
        auto f = Make(w, h);
        f->Lines = {{0x000000, 255, 4, 5, quint8(p.kind), 40}};
        const QImage image = Render(*f);
        // The four corners of the field, each with its inward directions.
        const int l = Margin, t = Margin, r = Margin + w - 1, b = Margin + h - 1;
        for (auto [cx, cy, dx, dy] : {std::array{l, t, 1, 1}, std::array{r, t, -1, 1}, std::array{r, b, -1, -1},
                                      std::array{l, b, 1, -1}}) {
            SCOPED_TRACE(testing::Message() << "corner " << cx << "," << cy);
            for (QPoint q : p.on)
                EXPECT_TRUE(Inked(image, cx + dx * q.x(), cy + dy * q.y(), 2)) << q.x() << "," << q.y();
            for (QPoint q : p.off)
                EXPECT_FALSE(Inked(image, cx + dx * q.x(), cy + dy * q.y(), 1)) << q.x() << "," << q.y();
        }
    }
}

// Every corner kind around a tiny, a label-sized and an A4 field: the
// frame is the same mirrored left to right and top to bottom, every
// corner square holds ink and nothing lies inside the figures' reach.
TEST_F(FeldRahmenTest, EveryCornerKindFramesFieldsOfThreeSizesSymmetrically)
{
    struct Size
    {
        int w, h, corner, thickness, unitsPerPixel;
    };
    for (Size size : {Size{60, 40, 10, 1, 1}, Size{700, 300, 40, 4, 1}, Size{2100, 2970, 120, 10, 5}})
        for (int kind = 0; kind < CornerKindCount; ++kind) {
            SCOPED_TRACE(testing::Message() << size.w << " kind " << kind);
            auto f = Make(float(size.w), float(size.h));
            f->Lines = {{0x000000, 255, size.thickness, 5, quint8(kind), size.corner}};
            const QImage image = Render(*f, size.unitsPerPixel);
            const int p = size.unitsPerPixel;
            const int tolerance = (size.w + size.h) / p / 10;
            EXPECT_LE(Asymmetry(image, true), tolerance);
            EXPECT_LE(Asymmetry(image, false), tolerance);
            // In pixels: the corner squares with the line's width, the
            // field, and how far in the corner figures reach.
            const int s = (size.corner + size.thickness) / p + 1, m = Margin / p;
            const int l = m, t = m, r = m + size.w / p, b = m + size.h / p;
            for (QRect corner : {QRect(l, t, s, s), QRect(r - s, t, s, s), QRect(l, b - s, s, s), QRect(r - s, b - s, s, s)})
                EXPECT_GT(InkedIn(image, corner), 0);
            const int reach = s + 2;
            EXPECT_EQ(InkedIn(image, QRect(l, t, r - l, b - t).adjusted(reach, reach, -reach, -reach)), 0);
            EXPECT_EQ(InkedIn(image, QRect(0, 0, image.width(), m - 1)), 0);
            EXPECT_EQ(InkedIn(image, QRect(0, 0, m - 1, image.height())), 0);
        }
}

TEST_F(FeldRahmenTest, MarkedCornersAddFilledMarksToTheNotchAndTheArc)
{
    for (auto [marked, plain] : {std::pair{8, 3}, std::pair{9, 4}}) {
        auto f = Make(700, 300);
        f->Lines = {{0x000000, 255, 4, 5, quint8(plain), 40}};
        const QImage without = Render(*f);
        f->Lines[0].CornerKind = quint8(marked);
        const QImage with = Render(*f);
        // The marks fill 0.66 x 40 units in the corner; the rest is the same.
        const int q = int(0.66 * 40);
        EXPECT_GT(InkedIn(with, QRect(Margin, Margin, q - 2, q - 2)), (q - 2) * (q - 2) * (marked == 8 ? 9 : 6) / 10);
        EXPECT_EQ(InkedIn(without, QRect(Margin, Margin, 10, 10)), 0);
        EXPECT_EQ(InkedIn(with, QRect(Margin + 100, Margin + 100, 500, 100)), 0);
        EXPECT_EQ(with.copy(Margin + 60, Margin, 580, 300), without.copy(Margin + 60, Margin, 580, 300));
    }
}

TEST_F(FeldRahmenTest, TheFillLiesUnderTheWholeFrameOrOnlyInsideIt)
{
    auto f = Make(400, 200);
    f->Fill->SetSolidColor(0xFF00C000u);
    f->Fill->Filled = true;
    const ARGB green = 0xFF00C000u;
    const int x = Margin + 200;
    // Whole area: green between the lines and inside; white outside.
    QImage image = Render(*f);
    EXPECT_LT(ColorDistance(PixelAt(image, x, Margin + 5), green), 60);
    EXPECT_LT(ColorDistance(PixelAt(image, x, Margin + 100), green), 60);
    EXPECT_EQ(PixelAt(image, x, Margin - 2), White);
    // Inside only: white between the lines.
    f->FillInnerOnly = true;
    image = Render(*f);
    EXPECT_EQ(PixelAt(image, x, Margin + 5), White);
    EXPECT_EQ(PixelAt(image, x, Margin + 13), White);
    EXPECT_LT(ColorDistance(PixelAt(image, x, Margin + 100), green), 60);
    EXPECT_LT(ColorDistance(PixelAt(image, x, Margin + 23), green), 60);

    // No lines: nothing at all, the inner rectangle is the frame's.
    f->Lines.clear();
    image = Render(*f);
    EXPECT_EQ(InkedIn(image, image.rect()), 0);
    EXPECT_FLOAT_EQ(f->InnerRect.Width, 400);
    // The ornament kind draws nothing, not even a filled fill.
    f->Lines = TFeldRahmen(nullptr, nullptr, 0, 0).Lines;
    f->FrameKind = rkSchmuck;
    f->PictureShown = true;
    image = Render(*f);
    EXPECT_EQ(InkedIn(image, image.rect()), 0);
    EXPECT_FLOAT_EQ(f->InnerRect.X, -200);
    EXPECT_FLOAT_EQ(f->InnerRect.Height, 200);
}

TEST_F(FeldRahmenTest, RecordsOfEveryKindRoundTripByteForByte)
{
    auto f = Make(300, 200);
    f->Bereich = nullptr;
    f->Fill->SetSolidColor(0xFF123456u);
    f->Fill->Filled = true;
    f->PictureShown = true;
    f->PictureAlignH = 2;
    f->PictureAlignV = 0;
    f->FillInnerOnly = true;
    f->Lines.push_back({0x00ABCDEF, 77, 9, -3, 16, 55});
    f->BevelKind = 2;
    f->BandWidth = 123;
    f->BandFillKind = 0;
    f->BandColour = 0x112233;
    f->SymbolSource = 1;
    f->SymbolChar = {QStringLiteral("DejaVu Sans"), 14, 0x445566, 'x'};
    f->SetSymbolHorz(QByteArray("\x01\x02meta", 6), 30, 40);
    f->SymbolTurn = false;
    f->SymbolDistance = 17;
    f->SymbolFixedDistance = true;
    f->SymbolVariation = 6;
    f->SymbolMinPercent = 30;
    f->AddMusterInfos(1);
    f->Patterns[1].Colours = {1, 2, 3, 4, 5};
    f->Patterns[1].Parts = {1, 2, 3, 4, 5, 6, 7, 8};
    f->Patterns[1].Rises = {1, 3, 7, 10};
    for (int kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        f->FrameKind = quint8(kind);
        const QByteArray bytes = FeldRecordBytes(*f);
        auto read = ReadWholeFeldRecord(bytes);
        auto& g = dynamic_cast<TFeldRahmen&>(*read);
        EXPECT_EQ(g.FrameKind, kind);
        EXPECT_TRUE(g.PictureShown);
        EXPECT_EQ(g.PictureAlignH, 2);
        EXPECT_TRUE(g.FillInnerOnly);
        EXPECT_TRUE(g.HasFuellung());
        const TFeldRahmen fresh(nullptr, nullptr, 0, 0);
        EXPECT_EQ(g.Lines, kind == rkLinien ? f->Lines : fresh.Lines);
        EXPECT_EQ(g.Patterns, kind == rkMuster ? f->Patterns : fresh.Patterns);
        EXPECT_EQ(g.BandWidth, kind == rkBilder ? 123 : 50);
        EXPECT_EQ(g.SymbolChar, kind == rkSymbol ? f->SymbolChar : fresh.SymbolChar);
        if (kind == rkSymbol) {
            ASSERT_TRUE(g.SymbolHorz);
            EXPECT_EQ(*g.SymbolHorz, *f->SymbolHorz);
            EXPECT_FALSE(g.SymbolVert);
            EXPECT_EQ(g.SymbolMinPercent, 30);
        }
        EXPECT_EQ(FeldRecordBytes(g), bytes);
        // A copy writes the same record.
        TFeldRahmen copy(nullptr, nullptr, 0, 0);
        copy.Assign(*f);
        EXPECT_EQ(FeldRecordBytes(copy), bytes);
        ExpectEveryCutIsAReadError(bytes);
    }
}

// A count of lines, bands or colours that is negative or needs more bytes
// than the record has left is a read error; so is a symbol character of
// more than one character.
TEST_F(FeldRahmenTest, DamagedCountsAndCharactersAreReadErrors)
{
    auto f = Make(300, 200);
    f->Bereich = nullptr;
    // The record up to the kind's block, then a damaged block.
    auto recordWith = [&](int kind, const std::function<void(TWriter&)>& block) {
        f->FrameKind = rkSchmuck;
        QByteArray bytes = FeldRecordBytes(*f);
        const QByteArray head = WriteTyped([&](TWriter& w) { w.WriteInteger(rkSchmuck); });
        const QByteArray changed = WriteTyped([&](TWriter& w) { w.WriteInteger(kind); });
        const qsizetype at = WriteTyped([&](TWriter& w) {
                                 w.WriteInteger(FeldTagOf(ftRahmen));
                                 f->TFeldBasis::WriteTo(w);
                             }).size();
        EXPECT_EQ(bytes.mid(at, head.size()), head);
        bytes.replace(at, head.size(), changed);
        return bytes + WriteTyped(block);
    };
    const QByteArray fine = recordWith(rkLinien, [](TWriter& w) {
        w.WriteInteger(1);
        for (int v : {0, 2, 5, 0, 20, 255})
            w.WriteInteger(v);
    });
    EXPECT_EQ(dynamic_cast<TFeldRahmen&>(*ReadWholeFeldRecord(fine)).Lines.size(), 1u);
    const QByteArray damaged[] = {
        recordWith(rkLinien, [](TWriter& w) { w.WriteInteger(-1); }),
        recordWith(rkLinien, [](TWriter& w) { w.WriteInteger(std::numeric_limits<qint32>::max()); }),
        recordWith(rkLinien,
                   [](TWriter& w) {
                       w.WriteInteger(2);
                       for (int v : {0, 2, 5, 0, 20, 255})
                           w.WriteInteger(v);
                   }),
        recordWith(rkMuster, [](TWriter& w) { w.WriteInteger(1000000); }),
        // more lines or bands than a frame holds
        recordWith(rkLinien,
                   [](TWriter& w) {
                       w.WriteInteger(MaxFrameLines + 1);
                       for (int i = 0; i <= MaxFrameLines; ++i)
                           for (int v : {0, 2, 5, 0, 20, 255})
                               w.WriteInteger(v);
                   }),
        recordWith(rkMuster,
                   [](TWriter& w) {
                       w.WriteInteger(MaxFrameBands + 1);
                       for (int i = 0; i <= MaxFrameBands; ++i) {
                           for (int k = 0; k < 4; ++k)
                               w.WriteInteger(10);
                           w.WriteBoolean(false);
                           for (int k = 0; k < 3 + 8 + 1 + 4; ++k)
                               w.WriteInteger(10);
                           w.WriteBoolean(false);
                           w.WriteBoolean(false);
                           w.WriteInteger(0);
                           w.WriteInteger(100);
                       }
                   }),
        recordWith(rkMuster,
                   [](TWriter& w) {
                       w.WriteInteger(1);
                       for (int i = 0; i < 4; ++i)
                           w.WriteInteger(1);
                       w.WriteBoolean(false);
                       for (int i = 0; i < 3 + 8 + 1 + 4; ++i)
                           w.WriteInteger(1);
                       w.WriteBoolean(false);
                       w.WriteBoolean(false);
                       w.WriteInteger(-2);
                       w.WriteInteger(100);
                   }),
        recordWith(rkSymbol,
                   [](TWriter& w) {
                       w.WriteInteger(0);
                       w.WriteBoolean(true);
                       w.WriteString(u"Wingdings");
                       w.WriteInteger(20);
                       w.WriteInteger(0);
                       w.WriteString(u"ab");
                       for (int i = 0; i < 2; ++i)
                           w.WriteBoolean(false);
                       w.WriteBoolean(true);
                       for (int v : {5, 0, 0, 50})
                           w.WriteInteger(v);
                   }),
    };
    for (size_t i = 0; i < std::size(damaged); ++i)
        EXPECT_THROW(ReadWholeFeldRecord(damaged[i]), EReadError) << i;
}

namespace {

// The base data of a record of an older content version.
void WriteOldBase(TWriter& w, int version)
{
    w.WriteInteger(FeldTagOf(ftRahmen));
    w.WriteInteger(-1);
    for (int v : {10, 20, 400, 300})
        w.WriteInteger(v);
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(0);
    w.WriteInteger(0);
    if (version > 7)
        w.WriteExtended(0);
    if (version > 8)
        w.WriteBoolean(true);
}

// An empty picture as content versions below 13 write it.
void WriteOldPicture(TWriter& w, int version)
{
    for (int v : {0, 0, 0}) // source kind, recording, picture number
        w.WriteInteger(v);
    WriteOldEmptyPicture(w, version);
}

} // namespace

// A frame holding more lines or bands than a frame's record takes is written
// with the most the reader takes, so its document stays readable.
TEST_F(FeldRahmenTest, MoreLinesOrBandsThanARecordTakesAreWrittenReadably)
{
    auto f = Make(300, 200);
    f->Bereich = nullptr;
    f->FrameKind = rkLinien;
    f->Lines.assign(size_t(MaxFrameLines) + 5, f->Lines.front());
    auto lines = ReadWholeFeldRecord(FeldRecordBytes(*f));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(dynamic_cast<TFeldRahmen&>(*lines).Lines.size(), size_t(MaxFrameLines));
    f->FrameKind = rkMuster;
    f->Patterns.assign(size_t(MaxFrameBands) + 3, f->Patterns.front());
    auto bands = ReadWholeFeldRecord(FeldRecordBytes(*f));
    ASSERT_NE(bands, nullptr);
    EXPECT_EQ(dynamic_cast<TFeldRahmen&>(*bands).Patterns.size(), size_t(MaxFrameBands));
}

TEST_F(FeldRahmenTest, OlderRecordsReadToTheirValues)
{
    struct Case
    {
        int format, version;
        int oldFillKind; // 1 gradient, 3 picture, 4 hatch
        int frameKind;
        quint8 corner, alpha;
        bool pictureShown;
    };
    const Case cases[] = {
        {7, 7, 3, rkLinien, 0, 255, true},    // no corners, the picture fill shows the picture
        {8, 8, 1, rkLinien, 0, 255, false},   // no corners, picture flags stored
        {9, 9, 1, rkLinien, 6, 255, false},   // corners, no alpha
        {12, 12, 4, rkLinien, 6, 99, false},  // corners and alpha, hatch record
        {8, 8, 1, rkSymbol, 0, 255, false},   // symbol block not yet stored
        {12, 12, 1, rkBilder, 0, 255, false}, // picture-frame block
        {9, 9, 1, rkSymbol, 0, 255, false},   // symbol block, a character byte above 127
        {10, 10, 1, rkMuster, 0, 255, false}, // pattern block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " kind " << c.frameKind);
        const QByteArray old = WriteTyped([&](TWriter& w) {
            WriteOldBase(w, c.version);
            w.WriteInteger(c.frameKind);
            w.WriteInteger(c.oldFillKind);
            for (int v : {0x0000FF, 0x00FF00})
                w.WriteInteger(v);
            if (c.version >= 10)
                for (int v : {255, 255})
                    w.WriteInteger(v);
            w.WriteInteger(2);
            w.WriteString(u"");
            if (c.version >= 10)
                for (int v : {3, 0xFF, 255, 0, 255})
                    w.WriteInteger(v);
            WriteOldPicture(w, c.version);
            if (c.format > 7) {
                w.WriteBoolean(false);
                w.WriteBoolean(false);
                w.WriteInteger(1);
                w.WriteInteger(1);
            }
            w.WriteBoolean(true);
            if (c.frameKind == rkLinien) {
                w.WriteInteger(4);
                for (int i = 0; i < 4; ++i) {
                    for (int v : {0x336699, 3 + i, 6})
                        w.WriteInteger(v);
                    if (c.version >= 9)
                        for (int v : {6, 30})
                            w.WriteInteger(v);
                    if (c.version >= 10)
                        w.WriteInteger(99);
                }
            } else if (c.frameKind == rkBilder) {
                for (int v : {2, 80, 1, 0x0000FF})
                    w.WriteInteger(v);
                w.WriteString(u"");
            } else if (c.frameKind == rkSymbol && c.version >= 9) {
                w.WriteInteger(0);
                w.WriteBoolean(true);
                w.WriteString(u"Wingdings");
                w.WriteInteger(28);
                w.WriteInteger(0x0000FF);
                w.WriteValue(vaString);
                w.Write("\x01\xAB", 2);
                w.WriteBoolean(false);
                w.WriteBoolean(false);
                w.WriteBoolean(false);
                w.WriteInteger(12);
                w.WriteBoolean(true);
                w.WriteInteger(5);
                w.WriteInteger(40);
            } else if (c.frameKind == rkMuster) {
                w.WriteInteger(1);
                for (int v : {2, 0x00FF00, 4, 30})
                    w.WriteInteger(v);
                w.WriteBoolean(true);
                for (int v : {20, 15, 120, 10, 20, 10, 20, 10, 20, 5, 5, 0, 1, 2, 3, 4})
                    w.WriteInteger(v);
                w.WriteBoolean(true);
                w.WriteBoolean(false);
                w.WriteInteger(2);
                w.WriteInteger(0x111111);
                w.WriteInteger(0x222222);
                w.WriteInteger(77);
            }
        });
        SetLoadedVersions(c.format, c.version);
        std::unique_ptr<TFeldBasis> read;
        EXPECT_NO_THROW(read = ReadWholeFeldRecord(old));
        SetLoadedVersions(LayoutFormatVersion, ContentVersion);
        if (!read)
            continue;
        auto& f = dynamic_cast<TFeldRahmen&>(*read);
        EXPECT_EQ(f.FrameKind, c.frameKind);
        EXPECT_EQ(f.Width, 400.0f);
        EXPECT_TRUE(f.FillInnerOnly);
        EXPECT_EQ(f.PictureShown, c.pictureShown);
        EXPECT_EQ(f.HasFuellung(), c.oldFillKind != 3);
        if (c.oldFillKind != 3) {
            EXPECT_EQ(f.Fill->FirstLayer()->Kind, c.oldFillKind == 1 ? fkBlending : fkHatch);
        }
        if (c.frameKind == rkLinien) {
            ASSERT_EQ(f.Lines.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(f.Lines[size_t(i)].Thickness, 3 + i);
                EXPECT_EQ(f.Lines[size_t(i)].CornerKind, c.corner);
                EXPECT_EQ(f.Lines[size_t(i)].CornerSize, c.version >= 9 ? 30 : 20);
                EXPECT_EQ(f.Lines[size_t(i)].Alpha, c.alpha);
            }
        }
        if (c.frameKind == rkSymbol && c.version < 9) {
            EXPECT_EQ(f.SymbolChar, TRZeichenInfo{});
        }
        if (c.frameKind == rkBilder) {
            EXPECT_EQ(f.BevelKind, 2);
            EXPECT_EQ(f.BandWidth, 80);
        }
        if (c.frameKind == rkSymbol && c.version >= 9) {
            EXPECT_EQ(f.SymbolChar, (TRZeichenInfo{QStringLiteral("Wingdings"), 28, 0x0000FF, 0xAB}));
            EXPECT_FALSE(f.SymbolTurn);
            EXPECT_EQ(f.SymbolDistance, 12);
            EXPECT_TRUE(f.SymbolFixedDistance);
            EXPECT_EQ(f.SymbolVariation, 5);
            EXPECT_EQ(f.SymbolMinPercent, 40);
        }
        if (c.frameKind == rkMuster) {
            ASSERT_EQ(f.Patterns.size(), 1u);
            const TRMusterInfo& p = f.Patterns.front();
            EXPECT_EQ(p.PatternType, 2);
            EXPECT_EQ(p.Colour, 0x00FF00u);
            EXPECT_EQ(p.Thickness, 4);
            EXPECT_EQ(p.Distance, 30);
            EXPECT_TRUE(p.Dynamic);
            EXPECT_EQ(p.HeightOut, 20);
            EXPECT_EQ(p.HeightIn, 15);
            EXPECT_EQ(p.Length, 120);
            EXPECT_EQ(p.Parts, (std::array<qint32, 8>{10, 20, 10, 20, 10, 20, 5, 5}));
            EXPECT_EQ(p.PartRest, 0);
            EXPECT_EQ(p.Rises, (std::array<quint8, 4>{1, 2, 3, 4}));
            EXPECT_TRUE(p.UseColourSequence);
            EXPECT_FALSE(p.Oscillating);
            EXPECT_EQ(p.Colours, (std::vector<quint32>{0x111111, 0x222222}));
            EXPECT_EQ(p.ColourSpacing, 77);
        }
        // Written back as the current record, it reads to the same frame.
        const QByteArray current = FeldRecordBytes(f);
        auto again = ReadWholeFeldRecord(current);
        EXPECT_EQ(FeldRecordBytes(*again), current);
    }
}

namespace {

// Mean colour of a rectangle of the picture.
QColor MeanColour(const QImage& image, const QRect& rect)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

int Lightness(const QImage& image, const QRect& rect)
{
    return MeanColour(image, rect).lightness();
}

} // namespace

// The band of a picture frame: grey by default, its left and top edges
// lighter than its right and bottom ones when raised and darker when sunken,
// nothing at all without fill and light; the fill lies inside the band.
TEST_F(FeldRahmenTest, PictureFramesDrawABandWithItsLightEffectAroundTheFill)
{
    auto f = Make(400, 300);
    f->FrameKind = rkBilder;
    f->BandWidth = 40;
    f->Fill->SetSolidColor(0xFF00C000u);
    f->Fill->Filled = true;
    // Middle of each band side, in pixels.
    const QRect left(Margin + 5, Margin + 140, 20, 20), right(Margin + 375, Margin + 140, 20, 20);
    const QRect top(Margin + 190, Margin + 5, 20, 20), bottom(Margin + 190, Margin + 275, 20, 20);
    for (int bevel : {0, 1, 2}) {
        SCOPED_TRACE(bevel);
        f->BevelKind = quint8(bevel);
        const QImage image = Render(*f);
        const int l = Lightness(image, left), t = Lightness(image, top), r = Lightness(image, right),
                  b = Lightness(image, bottom);
        if (bevel == 0) {
            EXPECT_EQ(l, r);
            EXPECT_LT(ColorDistance(PixelAt(image, Margin + 15, Margin + 150), 0xFFC0C0C0u), 10);
        } else {
            const int sign = bevel == 1 ? 1 : -1;
            EXPECT_GT(sign * (l - r), 20);
            EXPECT_GT(sign * (t - b), 30);
            EXPECT_GT(sign * (t - l), 0); // the top has more light than the left
        }
        // The fill is inside the band, never under it.
        EXPECT_LT(ColorDistance(PixelAt(image, Margin + 45, Margin + 150), 0xFF00C000u), 10);
        EXPECT_EQ(PixelAt(image, Margin - 2, Margin + 150), White);
        EXPECT_FLOAT_EQ(f->InnerRect.Width, 400 - 80);
    }
    // No band fill and no light: only the fill inside.
    f->BandFillKind = 0;
    f->BevelKind = 0;
    const QImage image = Render(*f);
    EXPECT_EQ(PixelAt(image, Margin + 15, Margin + 150), White);
    EXPECT_LT(ColorDistance(PixelAt(image, Margin + 45, Margin + 150), 0xFF00C000u), 10);
    // A texture the texture list lacks draws only the light effect.
    f->BandFillKind = 2;
    f->BevelKind = 1;
    f->SetBildDatei(QStringLiteral("gibt es nicht"));
    EXPECT_EQ(f->TextureName, QStringLiteral("gibt es nicht"));
    EXPECT_EQ(f->TextureImage, nullptr);
    // Saved and read again, the name stays for where the texture is
    // installed.
    const auto read = ReadWholeFeldRecord(FeldRecordBytes(*f));
    EXPECT_EQ(static_cast<TFeldRahmen&>(*read).TextureName, QStringLiteral("gibt es nicht"));
    const QImage textured = Render(*f);
    EXPECT_GT(Lightness(textured, left), 250);
    EXPECT_LT(Lightness(textured, right), 250);
}

namespace {

// The number of separate ink blobs met along a line of pixels.
int RunsAlong(const QImage& image, QPoint from, QPoint step, int count)
{
    int runs = 0;
    bool inside = false;
    for (int i = 0; i < count; ++i) {
        const QPoint p = from + step * i;
        const bool ink = ColorDistance(PixelAt(image, p.x(), p.y()), White) > 60;
        runs += ink && !inside;
        inside = ink;
    }
    return runs;
}

} // namespace

// Character symbols: a square from the Wingdings font stands along all
// four edges, whole symbols spread over each edge, nothing inside the inner
// rectangle; a field too narrow for one symbol gets no row.
TEST_F(FeldRahmenTest, SymbolFramesRepeatACharacterAlongEveryEdge)
{
    auto f = Make(600, 400);
    f->FrameKind = rkSymbol;
    f->SymbolChar = {QStringLiteral("DejaVu Sans"), 20, 0x0000FF, 'n'}; // red "n"
    f->SymbolTurn = false;
    f->SymbolDistance = 20;
    QImage image = Render(*f);
    const TGPRectF inner = f->InnerRect;
    // Glyph about 0.6 em wide: 7 units of 70.6; symbols with 20 spacing.
    EXPECT_GT(inner.Width, 600 - 2 * 80);
    EXPECT_LT(inner.Width, 600 - 2 * 40);
    const QRect innerPx(int(inner.X) + 300 + Margin + 1, int(inner.Y) + 200 + Margin + 1, int(inner.Width) - 2,
                        int(inner.Height) - 2);
    EXPECT_EQ(InkedIn(image, innerPx), 0);
    const int rowRuns = RunsAlong(image, QPoint(Margin, Margin + 30), QPoint(1, 0), 600);
    const int columnRuns = RunsAlong(image, QPoint(Margin + 600 - 10, Margin), QPoint(0, 1), 400);
    EXPECT_GE(rowRuns, 2 * 8); // "n" has two legs
    EXPECT_GE(columnRuns, 5);
    // The row's symbols spread over its full length: ink at both ends.
    EXPECT_TRUE(Inked(image, Margin + 3, Margin + 35, 3));
    EXPECT_TRUE(Inked(image, Margin + 596, Margin + 35, 3));
    EXPECT_TRUE(Inked(image, Margin + 596, Margin + 365, 3));
    // Red symbols, nothing outside the field.
    EXPECT_EQ(InkedIn(image, QRect(0, 0, image.width(), Margin - 1)), 0);

    // Narrower than one symbol plus the distance: no rows, still the columns.
    // The columns leave their end positions to the rows. A symbol of
    // twice the size is wider than the field plus the distance.
    auto narrow = Make(60, 400);
    narrow->FrameKind = rkSymbol;
    narrow->SymbolChar = f->SymbolChar;
    narrow->SymbolChar.Size = 40;
    narrow->SymbolTurn = false;
    image = Render(*narrow);
    EXPECT_EQ(InkedIn(image, QRect(Margin, Margin, 60, 40)), 0);
    EXPECT_EQ(InkedIn(image, QRect(Margin, Margin + 360, 60, 40)), 0);
    EXPECT_GT(InkedIn(image, QRect(Margin, Margin + 100, 60, 200)), 0);
    // The inner rectangle is there all the same: R less symbol and distance
    // on both sides, more than the field's width.
    EXPECT_LT(narrow->InnerRect.Width, 0);
    EXPECT_GT(narrow->InnerRect.Height, 0);
}

// Turned symbols face outward: the bottom row stands upside down, the left
// column is turned by 270 and the right column by 90 degrees.
TEST_F(FeldRahmenTest, TurnedSymbolsFaceOutwardOnEveryEdge)
{
    auto f = Make(500, 500);
    f->FrameKind = rkSymbol;
    // A "T": its bar lies on the outside of the frame on every edge.
    f->SymbolChar = {QStringLiteral("DejaVu Sans"), 30, 0x000000, 'T'};
    f->SymbolDistance = 30;
    f->SymbolFixedDistance = false;
    f->SymbolTurn = true;
    const QImage image = Render(*f);
    const int m = Margin, c = Margin + 250;
    // Ink counts of a thin strip at the outer and the inner side of the
    // middle symbol of each edge (the bar is wide, the stem narrow).
    auto strip = [&](QRect r) { return InkedIn(image, r); };
    const int symbol = int(30 * 254 / 72); // em in units
    const int barTop = strip(QRect(c - 40, m, 80, 8)), stemTop = strip(QRect(c - 40, m + symbol / 2, 80, 8));
    const int barBottom = strip(QRect(c - 40, m + 500 - 8, 80, 8)),
              stemBottom = strip(QRect(c - 40, m + 500 - symbol / 2 - 8, 80, 8));
    const int barLeft = strip(QRect(m, c - 40, 8, 80)), stemLeft = strip(QRect(m + symbol / 2, c - 40, 8, 80));
    const int barRight = strip(QRect(m + 500 - 8, c - 40, 8, 80)),
              stemRight = strip(QRect(m + 500 - symbol / 2 - 8, c - 40, 8, 80));
    for (auto [bar, stem] : {std::pair{barTop, stemTop}, std::pair{barBottom, stemBottom}, std::pair{barLeft, stemLeft},
                             std::pair{barRight, stemRight}}) {
        EXPECT_GT(bar, 2 * stem);
        EXPECT_GT(stem, 0);
    }
    // Nothing inside the inner rectangle.
    const TGPRectF inner = f->InnerRect;
    EXPECT_NEAR(inner.Width, inner.Height, 0.01);
    EXPECT_EQ(InkedIn(image, QRect(int(inner.X) + 250 + m + 1, int(inner.Y) + 250 + m + 1, int(inner.Width) - 2,
                                   int(inner.Height) - 2)),
              0);
}

// Size variations: shrinking toward the middle leaves full-size end symbols
// and a smaller middle one; growing along the walk ends with the largest.
TEST_F(FeldRahmenTest, SymbolSizesVaryAlongTheEdges)
{
    auto f = Make(700, 200);
    f->FrameKind = rkSymbol;
    f->SymbolChar = {QStringLiteral("DejaVu Sans"), 20, 0x000000, 'O'};
    f->SymbolTurn = false;
    f->SymbolDistance = 20;
    f->SymbolMinPercent = 40;
    // Ink per symbol along the top row, from left to right.
    auto rowInk = [&](const QImage& image) {
        std::vector<int> ink;
        int x = Margin;
        while (x < Margin + 700) {
            const int start = x;
            while (x < Margin + 700 && InkedIn(image, QRect(x, Margin, 1, 60)) == 0)
                ++x;
            if (x >= Margin + 700)
                break;
            int n = 0;
            while (x < Margin + 700 && InkedIn(image, QRect(x, Margin, 1, 60)) > 0)
                n += InkedIn(image, QRect(x++, Margin, 1, 60));
            (void)start;
            ink.push_back(n);
        }
        return ink;
    };
    f->SymbolVariation = 0;
    const std::vector<int> even = rowInk(Render(*f));
    ASSERT_GE(even.size(), 5u);
    for (int n : even)
        EXPECT_NEAR(n, even.front(), even.front() / 5);
    f->SymbolVariation = 1; // pairs, smaller toward the middle
    const std::vector<int> inward = rowInk(Render(*f));
    ASSERT_EQ(inward.size(), even.size());
    EXPECT_NEAR(inward.front(), even.front(), even.front() / 10);
    EXPECT_NEAR(inward.back(), even.back(), even.back() / 10);
    EXPECT_LT(inward[inward.size() / 2], inward.front() * 3 / 4);
    f->SymbolVariation = 4; // walk, growing from the left
    const std::vector<int> walk = rowInk(Render(*f));
    ASSERT_EQ(walk.size(), even.size());
    EXPECT_LT(walk.front(), walk.back() / 3);
    for (size_t i = 1; i < walk.size(); ++i)
        EXPECT_LE(walk[i - 1], walk[i] + 5);
}

// Metafile symbols stand along the edges at their stored size; a damaged
// metafile draws nothing and leaves the inner rectangle computed.
TEST_F(FeldRahmenTest, MetafileSymbolsStandAlongTheEdges)
{
    QFile file(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto f = Make(600, 400);
    f->FrameKind = rkSymbol;
    f->SymbolSource = 1;
    f->SetSymbolHorz(file.readAll(), 60, 40);
    f->SymbolDistance = 10;
    const QImage image = Render(*f);
    EXPECT_FLOAT_EQ(f->InnerRect.Width, 600 - 2 * 60);
    EXPECT_FLOAT_EQ(f->InnerRect.Height, 400 - 2 * (10 + 40));
    for (QRect corner : {QRect(Margin, Margin, 60, 40), QRect(Margin + 540, Margin, 60, 40),
                         QRect(Margin, Margin + 360, 60, 40), QRect(Margin + 540, Margin + 360, 60, 40)})
        EXPECT_GT(InkedIn(image, corner), 100);
    EXPECT_EQ(InkedIn(image, QRect(Margin + 62, Margin + 52, 600 - 124, 400 - 104)), 0);
    f->SymbolHorz->Metafile = "kaputt";
    EXPECT_EQ(InkedIn(Render(*f), QRect(0, 0, 640, 440)), 0);
    EXPECT_FLOAT_EQ(f->InnerRect.Width, 600 - 2 * 60);
}

// The symbol character is one Windows-1252 byte: every byte comes back as
// it was written, also above 127; a character that an earlier version wrote
// in UTF-8 reads to its byte and is written back as that byte.
TEST_F(FeldRahmenTest, SymbolCharactersKeepTheirByte)
{
    auto f = Make(300, 200);
    f->Bereich = nullptr;
    f->FrameKind = rkSymbol;
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        f->SymbolChar.Character = quint8(byte);
        const QByteArray bytes = FeldRecordBytes(*f);
        auto read = ReadWholeFeldRecord(bytes);
        EXPECT_EQ(dynamic_cast<TFeldRahmen&>(*read).SymbolChar.Character, byte);
        EXPECT_EQ(FeldRecordBytes(*read), bytes);
    }
    // The same record with the character "ü" in UTF-8.
    f->SymbolChar.Character = 0xFC;
    const QByteArray bytes = FeldRecordBytes(*f);
    const QByteArray asByte = WriteTyped([](TWriter& w) {
        w.WriteValue(vaString);
        w.Write("\x01\xFC", 2);
    });
    const QByteArray asUtf8 = WriteTyped([](TWriter& w) { w.WriteString(u"\u00FC"); });
    QByteArray old = bytes;
    const qsizetype at = old.indexOf(asByte);
    ASSERT_GT(at, 0);
    old.replace(at, asByte.size(), asUtf8);
    auto read = ReadWholeFeldRecord(old);
    EXPECT_EQ(dynamic_cast<TFeldRahmen&>(*read).SymbolChar.Character, 0xFC);
    EXPECT_EQ(FeldRecordBytes(*read), bytes);
}

// Pattern frames: the default band runs flat on its base line and bumps
// out to the outer level and in to the inner level once per period, on
// every edge; a band coloured by a sequence runs through its colours; one
// whose perimeter is shorter than one cycle is left out.
TEST_F(FeldRahmenTest, PatternFramesDrawPeriodicBands)
{
    auto f = Make(600, 400);
    f->FrameKind = rkMuster;
    f->Patterns.front().Thickness = 3;
    const QImage image = Render(*f);
    // The band rectangle is the field less 3; outer level 6, base 31, inner
    // 56 from the top; the span of 544 holds five periods of 100 after 22.
    const int m = Margin;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const int x0 = m + 50 + 100 * k;
        EXPECT_TRUE(Inked(image, x0 + 25, m + 6, 1));   // out on C
        EXPECT_FALSE(Inked(image, x0 + 25, m + 56, 2));
        EXPECT_TRUE(Inked(image, x0 + 50, m + 31, 1));  // base on E
        EXPECT_TRUE(Inked(image, x0 + 75, m + 56, 1));  // in on G
        EXPECT_FALSE(Inked(image, x0 + 75, m + 6, 2));
        // The bottom edge mirrors it, running from the right.
        const int x1 = m + 600 - 50 - 100 * k;
        EXPECT_TRUE(Inked(image, x1 - 25, m + 400 - 6, 1));
        EXPECT_TRUE(Inked(image, x1 - 75, m + 400 - 56, 1));
    }
    EXPECT_EQ(InkedIn(image, QRect(m + 60, m + 60, 480, 280)), 0);
    EXPECT_EQ(InkedIn(image, QRect(0, 0, image.width(), m + 4)), 0);

    // A second band of 8 coloured by the sequence red, yellow, green,
    // yellow, inside the first.
    f->AddMusterInfos(1);
    TRMusterInfo& second = f->Patterns[1];
    second = f->Patterns[0];
    second.UseColourSequence = true;
    second.Thickness = 8;
    second.PatternType = 1;
    second.Rises = {3, 4, 9, 10};
    second.Parts = {10, 10, 10, 10, 10, 10, 10, 10};
    second.Length = 150;
    const QImage two = Render(*f);
    int red = 0, yellow = 0, green = 0;
    for (int y = m + 60; y < m + 340; ++y)
        for (int x = m + 60; x < m + 540; ++x) {
            const QColor c = QColor::fromRgb(two.pixel(x, y));
            if (c.saturation() < 200 || c.value() < 100)
                continue;
            red += c.hue() < 20;
            yellow += c.hue() > 50 && c.hue() < 70;
            green += c.hue() > 100 && c.hue() < 140;
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(yellow, 100);
    EXPECT_GT(green, 100);
    // The first band is drawn as before.
    EXPECT_EQ(two.copy(0, 0, image.width(), m + 40), image.copy(0, 0, image.width(), m + 40));

    // Colour steps longer than the perimeter: the band is left out and the
    // next one takes its rectangle.
    second.ColourSpacing = 1000;
    f->AddMusterInfos(1);
    f->Patterns[2] = f->Patterns[0];
    f->Patterns[2].Colour = 0x0000FF;
    const QImage skipped = Render(*f);
    f->Patterns.erase(f->Patterns.begin() + 1);
    EXPECT_EQ(skipped, Render(*f));
    EXPECT_GT(InkedIn(skipped, QRect(m + 60, m + 60, 480, 280)), 0);
}

namespace {

// A frame drawn on a page turned by an angle: the picture, and where a
// point of the field (in units from its top-left corner) lands on it.
struct TTurnedRender
{
    QImage Image;
    float W = 0, H = 0, UnitsPerPixel = 1, Angle = 0;

    QPointF ToPixel(QPointF u) const
    {
        const double a = qDegreesToRadians(double(Angle));
        const double x = (u.x() - W / 2) / UnitsPerPixel, y = (u.y() - H / 2) / UnitsPerPixel;
        return {Image.width() / 2.0 + x * std::cos(a) - y * std::sin(a),
                Image.height() / 2.0 + x * std::sin(a) + y * std::cos(a)};
    }
    QPointF ToField(QPointF p) const
    {
        const double a = qDegreesToRadians(double(Angle));
        const double x = p.x() - Image.width() / 2.0, y = p.y() - Image.height() / 2.0;
        return {W / 2 + (x * std::cos(a) + y * std::sin(a)) * UnitsPerPixel,
                H / 2 + (-x * std::sin(a) + y * std::cos(a)) * UnitsPerPixel};
    }
    // Inked pixels whose field point lies in each rectangle (field units),
    // and last those outside the rectangle `within`.
    std::vector<int> InkIn(const std::vector<QRectF>& fields, const QRectF& within) const
    {
        std::vector<int> n(fields.size() + 1, 0);
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x) {
                if (ColorDistance(PixelAt(Image, x, y), White) <= 60)
                    continue;
                const QPointF u = ToField(QPointF(x + 0.5, y + 0.5));
                for (size_t i = 0; i < fields.size(); ++i)
                    n[i] += fields[i].contains(u);
                n.back() += !within.contains(u);
            }
        return n;
    }
};

} // namespace

// Every frame kind, and every corner figure of line frames, around a tiny,
// a label-sized and an A4 field, on a straight page and on one turned by
// 30 degrees: each corner of the field holds ink, nothing lies inside the
// frame's inner edge and nothing outside the field.
TEST_F(FeldRahmenTest, EveryFrameKindFramesFieldsOfThreeSizesStraightAndTurned)
{
    QFile emf(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    const QByteArray metafile = emf.readAll();
    struct Size
    {
        float w, h, k; // k scales the frame's measures
        int unitsPerPixel;
    };
    struct Config
    {
        std::string name;
        std::function<void(TFeldRahmen&, float)> set;
    };
    std::vector<Config> configs;
    for (int corner = 0; corner < CornerKindCount; ++corner)
        configs.push_back({"corner " + std::to_string(corner), [corner](TFeldRahmen& f, float k) {
                               f.Lines = {{0x000000, 255, std::max(1, int(4 * k)), int(5 * k), quint8(corner),
                                           int(40 * k)}};
                           }});
    configs.push_back({"band", [](TFeldRahmen& f, float k) {
                           f.FrameKind = rkBilder;
                           f.BandWidth = int(40 * k);
                           f.BandColour = 0x808000;
                       }});
    configs.push_back({"Wingdings", [](TFeldRahmen& f, float k) {
                           f.FrameKind = rkSymbol;
                           f.SymbolChar.Size = std::max(3, int(16 * k));
                           f.SymbolDistance = std::max(1, int(5 * k));
                           f.SymbolVariation = 1;
                       }});
    configs.push_back({"metafile", [&metafile](TFeldRahmen& f, float k) {
                           f.FrameKind = rkSymbol;
                           f.SymbolSource = 1;
                           f.SetSymbolHorz(metafile, int(60 * k), int(40 * k));
                           f.SymbolDistance = int(10 * k);
                       }});
    for (bool sequence : {false, true})
        configs.push_back({sequence ? "colour sequence" : "pattern", [sequence](TFeldRahmen& f, float k) {
                               f.FrameKind = rkMuster;
                               TRMusterInfo& p = f.Patterns.front();
                               p.Thickness = std::max(1, int(3 * k));
                               p.HeightOut = p.HeightIn = int(20 * k);
                               p.Length = int(100 * k);
                               p.ColourSpacing = int(100 * k);
                               p.UseColourSequence = sequence;
                           }});
    for (Size size : {Size{80, 60, 0.25f, 1}, Size{700, 300, 1, 1}, Size{2100, 2970, 3, 5}})
        for (float angle : {0.0f, 30.0f})
            for (const Config& c : configs) {
                SCOPED_TRACE(testing::Message() << size.w << " at " << angle << "°, " << c.name);
                auto f = Make(size.w, size.h);
                c.set(*f, size.k);
                const int p = size.unitsPerPixel;
                const int side = int(std::hypot(size.w, size.h) / float(p)) + 8;
                TTurnedRender r{QImage(side, side, QImage::Format_ARGB32), size.w, size.h, float(p), angle};
                r.Image.fill(Qt::white);
                {
                    TMyGraphics g(&r.Image, false, true);
                    g.Scale = 0.1f;
                    g.TranslateTransform(float(side) / 2, float(side) / 2);
                    g.RotateTransform(angle);
                    g.TranslateTransform(-(Margin + size.w / 2) / float(p), -(Margin + size.h / 2) / float(p));
                    g.ScaleTransform(1.0f / float(p), 1.0f / float(p));
                    f->Draw(g);
                }
                if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
                    r.Image.save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR"))
                                     .filePath(QStringLiteral("kinds-%1-%2-%3.png")
                                                   .arg(int(size.w))
                                                   .arg(int(angle))
                                                   .arg(QString::fromStdString(c.name).replace(' ', '-'))));
                // The inner edge in field units: the inner rectangle the
                // drawing reports, or how far the corner figures or the
                // pattern's inner level reach.
                QRectF inner(f->InnerRect.X + size.w / 2, f->InnerRect.Y + size.h / 2, f->InnerRect.Width,
                             f->InnerRect.Height);
                float reach = -1;
                if (f->FrameKind == rkMuster) {
                    const TRMusterInfo& b = f->Patterns.front();
                    reach = 2.5f * float(b.Thickness) + float(b.HeightOut + b.HeightIn);
                } else if (f->FrameKind == rkLinien) {
                    reach = float(f->Lines.front().CornerSize + f->Lines.front().Thickness);
                }
                if (reach >= 0)
                    inner = QRectF(reach, reach, size.w - 2 * reach, size.h - 2 * reach);
                const float tolerance = 1.5f * float(p);
                ASSERT_GT(inner.width(), 2 * tolerance);
                // Each corner: ink in the square between the field's corner
                // and the inner edge's corner. Nothing beyond the field (a
                // pixel's leeway for smoothing).
                const float cx = float(inner.left()), cy = float(inner.top());
                const std::vector<int> ink = r.InkIn(
                    {inner.adjusted(tolerance, tolerance, -tolerance, -tolerance), QRectF(0, 0, cx, cy),
                     QRectF(size.w - cx, 0, cx, cy), QRectF(0, size.h - cy, cx, cy),
                     QRectF(size.w - cx, size.h - cy, cx, cy)},
                    QRectF(-2.0 * p, -2.0 * p, size.w + 4.0 * p, size.h + 4.0 * p));
                EXPECT_EQ(ink[0], 0);
                for (int corner = 1; corner <= 4; ++corner)
                    EXPECT_GT(ink[size_t(corner)], 0) << corner;
                EXPECT_EQ(ink[5], 0);
            }
}

// Every byte of each kind's block set to extreme values: the record reads
// to a frame that draws, or is a read error; never a crash or a hang.
TEST_F(FeldRahmenTest, DamagedBlocksReadToFramesThatDrawOrAreReadErrors)
{
    QFile emf(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(emf.open(QIODevice::ReadOnly));
    auto f = Make(300, 200);
    f->Bereich = nullptr;
    f->SetSymbolHorz(emf.readAll(), 30, 20);
    f->Patterns.front().UseColourSequence = true;
    f->FrameKind = rkSchmuck;
    const qsizetype head = FeldRecordBytes(*f).size();
    int read = 0, errors = 0;
    for (int kind = rkLinien; kind <= rkMuster; ++kind) {
        f->FrameKind = quint8(kind);
        f->SymbolSource = kind == rkSymbol ? 1 : 0;
        const QByteArray bytes = FeldRecordBytes(*f);
        for (qsizetype at = head; at < bytes.size() && at < head + 160; ++at)
            for (char value : {'\x80', '\xFF'}) {
                QByteArray damaged = bytes;
                damaged[at] = value;
                try {
                    std::unique_ptr<TFeldBasis> g;
                    ReadTyped(damaged, [&](TReader& r) { g = ReadFeldRecord(r, nullptr); });
                    ASSERT_TRUE(g);
                    g->Bereich = &Area;
                    PlaceFeld(*g, Margin, Margin, 300, 200);
                    Render(*g, 4);
                    ++read;
                } catch (const EReadError&) {
                    ++errors;
                }
            }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(errors, 0);
}

// The dialog's preview of a pattern band: the top edge of the default band
// with its bumps out and in, in the band's colour.
TEST_F(FeldRahmenTest, PatternPreviewsShowTheTopEdge)
{
    const TRMusterInfo band = TFeldRahmen(nullptr, nullptr, 0, 0).Patterns.front();
    QImage image(300, 70, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        DrawMusterRahmen(p, QRect(0, 0, 300, 70), band, 1);
    }
    if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
        image.save(qEnvironmentVariable("MV_SCREENSHOT_DIR") + QStringLiteral("/pattern-preview.png"));
    // Thickness 2: outer level at 4, base at 29, inner at 54; the span of
    // 300 - 4 - 50 = 246 holds two periods of 100 after 23.
    const ARGB green = 0xFF008000u;
    for (int k = 0; k < 2; ++k) {
        const int x0 = 27 + 23 + 100 * k;
        EXPECT_LT(ColorDistance(PixelAt(image, x0 + 25, 4), green), 80) << k;
        EXPECT_LT(ColorDistance(PixelAt(image, x0 + 75, 54), green), 80) << k;
        EXPECT_EQ(PixelAt(image, x0 + 25, 54), White) << k;
    }
}

namespace {

// The densest band the dialogs allow on an edge: a period of 1 mm, heights
// of 10 mm, every rise a curve, each period running on and back again.
TRMusterInfo DenseBand()
{
    TRMusterInfo band;
    band.Thickness = 20;
    band.Length = 10;
    band.HeightOut = band.HeightIn = 100;
    band.Parts = {0, 150, -50, 150, 0, 150, -50, 150};
    band.Rises = {10, 9, 10, 9};
    return band;
}

// The dense band with a pen of a fifth of a millimetre.
TRMusterInfo ThinBand()
{
    TRMusterInfo band = DenseBand();
    band.Thickness = 2;
    return band;
}

// A band of wide, plain periods.
TRMusterInfo SparseBand()
{
    TRMusterInfo band;
    band.Thickness = 20;
    band.Length = 400;
    band.HeightOut = band.HeightIn = 100;
    band.Parts = {10, 20, 10, 10, 10, 20, 10, 10};
    band.Rises = {3, 0, 10, 1};
    return band;
}

// The closed course of a band around a 2000 x 600 rectangle, as the frame
// draws it.
TGPGraphicsPath BandCourse(const TRMusterInfo& band)
{
    const TGPRectF box(100, 100, 2000, 600);
    TGPGraphicsPath path;
    const float ft = float(band.HeightOut + band.Thickness);
    path.AddLine(TGPPointF(box.X + ft, box.Y + ft), TGPPointF(box.X + ft, box.Y + ft));
    AddPatternEdgeH(path, box, false, band);
    AddPatternEdgeV(path, box, false, band);
    AddPatternEdgeH(path, box, true, band);
    AddPatternEdgeV(path, box, true, band);
    path.CloseFigure();
    return path;
}

// Draws on white at a quarter pixel per unit (a page at screen zoom),
// straight or turned.
QImage DrawCourse(float angle, const std::function<void(TGPGraphics&)>& draw)
{
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TGPGraphics g(&image);
    g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
    g.TranslateTransform(angle == 0 ? 40 : 100, angle == 0 ? 40 : 20);
    g.RotateTransform(angle);
    g.ScaleTransform(0.25f, 0.25f);
    draw(g);
    return image;
}

// How two renders on white differ: the largest channel difference that all
// but one pixel in a thousand keep to, and the ratio of their ink.
struct TRenderDifference
{
    int Worst = 0;
    double InkRatio = 1;
};

// A recording played onto a white page of that size.
QImage PlayedOnWhite(QPicture& recording, QSize size)
{
    QImage page(size, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter p(&page);
    recording.play(&p);
    return page;
}

TRenderDifference Compare(const QImage& a, const QImage& b)
{
    std::vector<int> diffs;
    double inkA = 0, inkB = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            diffs.push_back(std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q))}));
            inkA += 765 - qRed(p) - qGreen(p) - qBlue(p);
            inkB += 765 - qRed(q) - qGreen(q) - qBlue(q);
        }
    std::sort(diffs.begin(), diffs.end());
    return {diffs[diffs.size() * 999 / 1000], inkB > 0 ? inkA / inkB : 0};
}

} // namespace

// Pattern bands are drawn through a coverage of their own instead of as
// the painter's outline: in opaque and translucent colours, in one colour
// and in colour runs, dense and sparse, straight and turned, they cover what
// the one outline covers, and translucent colours blend once.
TEST_F(FeldRahmenTest, PatternCoursesDrawnInPiecesLookAsOneOutline)
{
    const std::vector<ARGB> run = {0xFFFF0000u, 0xFF00C000u, 0xFF0000FFu, 0xFFFF0000u};
    const std::vector<ARGB> glassRun = {0x80FF0000u, 0x8000C000u, 0x800000FFu, 0x80FF0000u};
    struct TCase
    {
        const char* Name;
        TRMusterInfo Band;
        std::vector<ARGB> Colours; // one: a plain band, drawn at least a pixel wide
        float Angle;
    };
    const TCase cases[] = {
        {"dense opaque", DenseBand(), {0xFF202080u}, 0},
        {"dense thinner than a pixel", ThinBand(), {0xFF202080u}, 30},
        {"dense translucent", DenseBand(), {0x80202080u}, 0},
        {"dense turned", DenseBand(), {0xFF202080u}, 30},
        {"sparse opaque", SparseBand(), {0xFF202080u}, 0},
        {"sparse translucent turned", SparseBand(), {0x60802020u}, 30},
        {"dense colour run", DenseBand(), run, 0},
        {"dense translucent colour run", DenseBand(), glassRun, 30},
        {"sparse colour run", SparseBand(), run, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TGPGraphicsPath course = BandCourse(c.Band);
        TGPPen pen(c.Colours.front(), float(c.Band.Thickness));
        pen.SetLineJoin(TGPLineJoin::MiterClipped);
        std::unique_ptr<TGPBrush> brush;
        if (c.Colours.size() == 1) {
            brush = std::make_unique<TGPSolidBrush>(c.Colours.front());
        } else {
            std::vector<float> positions;
            for (size_t i = 0; i < c.Colours.size(); ++i)
                positions.push_back(float(i) / float(c.Colours.size() - 1));
            auto gradient = std::make_unique<TGPLinearGradientBrush>(TGPPointF(200, 0), TGPPointF(2000, 0),
                                                                     c.Colours.front(), c.Colours.back());
            gradient->SetInterpolationColors(c.Colours.data(), positions.data(), int(c.Colours.size()));
            brush = std::move(gradient);
        }
        const bool plain = c.Colours.size() == 1;
        const QImage outline = DrawCourse(c.Angle, [&](TGPGraphics& g) {
            if (plain) {
                g.DrawPath(pen, course);
            } else {
                TGPGraphicsPath area = course;
                area.Widen(pen);
                g.FillPath(*brush, area);
            }
        });
        const QImage pieces = DrawCourse(c.Angle, [&](TGPGraphics& g) { DrawCourse(g, pen, *brush, course, plain); });
        const TRenderDifference d = Compare(outline, pieces);
        EXPECT_LE(d.Worst, 64);
        EXPECT_NEAR(d.InkRatio, 1.0, 0.05);
    }
}

// A course drawn for a recording (as a print preview or a metafile keeps
// what is drawn) keeps its pixels when further courses are drawn before the
// recording is played.
TEST_F(FeldRahmenTest, RecordedPatternCourseKeepsItsPixels)
{
    const TGPGraphicsPath course = BandCourse(SparseBand());
    const TGPGraphicsPath other = BandCourse(DenseBand());
    TGPPen pen(0xFF202080u, 20);
    pen.SetLineJoin(TGPLineJoin::MiterClipped);
    const TGPSolidBrush brush(0xFF202080u), otherBrush(0xFFC00000u);
    const auto draw = [&](QPainter& painter) {
        TGPGraphics g(&painter);
        g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
        g.TranslateTransform(40, 40);
        g.ScaleTransform(0.25f, 0.25f);
        DrawCourse(g, pen, brush, course, true);
    };
    QImage direct(640, 480, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    {
        QPainter p(&direct);
        draw(p);
    }
    QPicture recording;
    recording.setBoundingRect(QRect(0, 0, 640, 480));
    {
        QPainter p(&recording);
        draw(p);
    }
    // Another course drawn in between, on a page of its own.
    QImage scratch(640, 480, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&scratch);
        TGPGraphics g(&p);
        g.ScaleTransform(0.25f, 0.25f);
        DrawCourse(g, pen, otherBrush, other, true);
    }
    const TRenderDifference d = Compare(direct, PlayedOnWhite(recording, QSize(640, 480)));
    EXPECT_LE(d.Worst, 2);
    EXPECT_NEAR(d.InkRatio, 1.0, 0.01);
}

// Courses of every join and of pens that give their own outline, open and
// closed, under turned, sheared and stretched transforms, partly off the
// page, without antialiasing and on pages of print size (worked in bands),
// cover what the pen's outline covers.
TEST_F(FeldRahmenTest, CoursesOfEveryPenLookAsTheirOutline)
{
    // A closed band and an open zigzag with sharp corners and a course
    // that turns straight back.
    TGPGraphicsPath course = BandCourse(SparseBand());
    course.StartFigure();
    course.AddLines(std::vector<TGPPointF>{{300, 1000}, {500, 1400}, {700, 1000}, {760, 1400}, {820, 1000},
                                           {1200, 1200}, {1000, 1200}, {1600, 1300}});
    course.AddBezier(TGPPointF(1600, 1300), TGPPointF(2000, 900), TGPPointF(2200, 1700), TGPPointF(1700, 1500));
    const auto pen = [](TGPLineJoin join, float width, float limit = 10,
                        TGPDashStyle dash = TGPDashStyle::Solid) {
        TGPPen p(0xFF202080u, width);
        p.SetLineJoin(join);
        p.SetMiterLimit(limit);
        p.SetDashStyle(dash);
        return p;
    };
    struct TCase
    {
        const char* Name;
        TGPPen Pen;
        QTransform World; // model units to pixels
        bool Smooth;
        QSize Page = QSize(640, 480);
    };
    const QTransform plain = QTransform::fromScale(0.25, 0.25).translate(160, 160);
    const QTransform turned = QTransform().translate(100, 20).rotate(30).scale(0.25, 0.25);
    const QTransform sheared = QTransform(0.3, 0.05, 0.1, 0.2, 10, 30);
    const QTransform offPage = QTransform::fromScale(0.4, 0.4).translate(-300, -200);
    const TCase cases[] = {
        {"mitred corners", pen(TGPLineJoin::MiterClipped, 24), plain, true},
        {"mitre limit turns to bevels", pen(TGPLineJoin::MiterClipped, 24, 1.5f), turned, true},
        {"mitred pen wider than the curves are round", pen(TGPLineJoin::MiterClipped, 240), plain, true},
        {"round corners", pen(TGPLineJoin::Round, 40), turned, true},
        {"bevelled corners", pen(TGPLineJoin::Bevel, 40), plain, true},
        {"pointed mitres of the pen", pen(TGPLineJoin::Miter, 24), plain, true},
        {"dashed", pen(TGPLineJoin::MiterClipped, 16, 10, TGPDashStyle::Dash), turned, true},
        {"sheared and stretched", pen(TGPLineJoin::MiterClipped, 24), sheared, true},
        {"partly off the page", pen(TGPLineJoin::Round, 30), offPage, true},
        {"thinner than a pixel", pen(TGPLineJoin::MiterClipped, 1), turned, true},
        {"without antialiasing", pen(TGPLineJoin::MiterClipped, 24), turned, false},
        {"on a page of print size", pen(TGPLineJoin::MiterClipped, 24), QTransform(1.1, 0, 0, 3, 0, -200), true,
         QSize(2500, 2000)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto render = [&](const std::function<void(TGPGraphics&)>& draw) {
            QImage image(c.Page, QImage::Format_ARGB32);
            image.fill(Qt::white);
            TGPGraphics g(&image);
            g.SetSmoothingMode(c.Smooth ? TGPSmoothingMode::AntiAlias : TGPSmoothingMode::None);
            const TGPMatrix world(float(c.World.m11()), float(c.World.m12()), float(c.World.m21()),
                                  float(c.World.m22()), float(c.World.dx()), float(c.World.dy()));
            g.SetTransform(world);
            draw(g);
            return image;
        };
        const QImage outline = render([&](TGPGraphics& g) { g.DrawPath(c.Pen, course); });
        const QImage drawn = render([&](TGPGraphics& g) {
            DrawCourse(g, c.Pen, TGPSolidBrush(c.Pen.GetColor()), course, true);
        });
        const TRenderDifference d = Compare(outline, drawn);
        EXPECT_LE(d.Worst, 32);
        EXPECT_NEAR(d.InkRatio, 1.0, 0.02);
    }
}

// A closed course that starts with a repeated point and ends on its first
// point, as a band's course does, has its mitred corner where it starts
// like at every other corner.
TEST_F(FeldRahmenTest, ClosedCourseKeepsTheCornerWhereItStarts)
{
    const TGPPointF start(200, 200);
    TGPGraphicsPath square;
    square.AddLine(start, start);
    square.AddLines(std::vector<TGPPointF>{start, {900, 200}, {900, 900}, {200, 900}, start});
    square.CloseFigure();
    TGPPen pen(0xFF000000u, 60);
    pen.SetLineJoin(TGPLineJoin::MiterClipped);
    const QImage image = DrawCourse(0, [&](TGPGraphics& g) { DrawCourse(g, pen, TGPSolidBrush(0xFF000000u), square, true); });
    // The outer corners of the stroke lie 30 units beyond the square's, at
    // pixels 82.5 and 272.5; a pixel and a half inside each is black.
    for (const QPoint corner : {QPoint(84, 84), QPoint(270, 84), QPoint(270, 270), QPoint(84, 270)})
        EXPECT_EQ(PixelAt(image, corner.x(), corner.y()), 0xFF000000u) << corner.x() << "," << corner.y();
}

// Every line and every band the dialog lets a user make is drawn: twenty
// lines each show as a line of their own, and twelve dense bands each keep
// their pattern along the whole edge.
TEST_F(FeldRahmenTest, EveryLineAndEveryDenseBandIsDrawn)
{
    auto f = Make(2100, 2970);
    f->Lines.clear();
    for (int i = 0; i < MaxFrameLines; ++i)
        f->Lines.push_back(TRLinienInfo{0x000000, 255, 4, 6, 0, 20});
    QImage image = Render(*f, 2);
    // from the left edge inward at half height, one run of ink per line
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < 200; ++x) {
        const bool ink = ColorDistance(PixelAt(image, x, image.height() / 2), White) > 60;
        runs += ink && !inside;
        inside = ink;
    }
    EXPECT_EQ(runs, MaxFrameLines);

    f->FrameKind = rkMuster;
    TRMusterInfo band = f->Patterns.front();
    band.Colour = 0x000000;
    band.Thickness = 4;
    band.Distance = 80;
    band.HeightOut = band.HeightIn = 20;
    band.Length = 20;
    band.UseColourSequence = false;
    f->Patterns.assign(size_t(MaxFrameBands), band);
    image = Render(*f);
    for (int k = 0; k < MaxFrameBands; ++k) {
        SCOPED_TRACE(k);
        // The band's rectangle: its top and left move in by the distance and
        // twice the thickness per band, its right by the distance; the
        // outward bumps of its top edge lie between the outer level and the
        // base line.
        const int top = Margin + 4 + k * (80 + 8), left = top, right = Margin + 2100 - 4 - k * 80;
        const int y = top + 4 + 10;
        int bumps = 0;
        inside = false;
        for (int x = left + 60; x < right - 60; ++x) {
            const bool ink = ColorDistance(PixelAt(image, x, y), White) > 60;
            bumps += ink && !inside;
            inside = ink;
        }
        // a bump every 2 mm, none on a flat line
        EXPECT_GT(bumps, (right - left - 120) / 20 - 2);
    }
}

// Lengths of a damaged record beyond what the dialogs allow draw as the
// nearest the dialogs allow, in the time the densest bands the dialogs make
// take; the record keeps its values. A picture frame's band wider than the
// frame draws as the frame's size.
TEST_F(FeldRahmenTest, DamagedLengthsDrawAsTheNearestTheDialogsAllow)
{
    auto f = Make(600, 400);
    f->FrameKind = rkMuster;
    TRMusterInfo& band = f->Patterns.front();
    band.UseColourSequence = false;
    band.Length = 10;
    band.HeightOut = band.HeightIn = 100;
    band.Thickness = 20;
    const QImage dialogs = Render(*f);
    struct TCase
    {
        const char* Name;
        void (*Damage)(TRMusterInfo&);
    };
    const TCase cases[] = {
        {"period of one unit", [](TRMusterInfo& b) { b.Length = 1; }},
        {"heights of a million", [](TRMusterInfo& b) { b.HeightOut = b.HeightIn = 1000000; }},
        {"line of a million", [](TRMusterInfo& b) { b.Thickness = 1000000; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRMusterInfo kept = band;
        c.Damage(band);
        const TRMusterInfo damaged = band;
        auto read = ReadWholeFeldRecord(FeldRecordBytes(*f));
        auto& g = dynamic_cast<TFeldRahmen&>(*read);
        EXPECT_EQ(g.Patterns.front(), damaged);
        g.Bereich = &Area;
        PlaceFeld(g, Margin, Margin, 600, 400);
        EXPECT_EQ(Render(g), dialogs);
        band = kept;
    }

    f->FrameKind = rkBilder;
    f->BandWidth = 1000000;
    f->Fill->SetSolidColor(0xFF00C000u);
    f->Fill->Filled = true;
    const QImage wide = Render(*f);
    EXPECT_LE(std::abs(f->InnerRect.Width), 600);
    EXPECT_LT(ColorDistance(PixelAt(wide, Margin + 300, Margin + 5), 0xFFC0C0C0u), 60);
    EXPECT_EQ(PixelAt(wide, Margin - 3, Margin + 200), White);
}

// Metafile symbols on a raster page are played once a size into a picture
// that every symbol of that size shows, also at the next redraw: one play
// for symbols of one size, one a size where they vary along the edges,
// straight and on a turned page; the page looks as the symbols drawn as
// vectors (recorded, then played onto a page). Printers and documents get
// the vectors.
TEST_F(FeldRahmenTest, MetafileSymbolsArePlayedOnceASize)
{
    QFile file(testDataPath(QStringLiteral("metafiles/libreoffice-shapes.emf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray emf = file.readAll();
    const struct
    {
        const char* Name;
        int Variation;
        float Angle;
        int MostPlays;
    } Cases[] = {
        {"one size", 0, 0, 1},
        {"sizes varying along the edges", 1, 0, 12},
        {"on a turned page", 0, 30, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto f = Make(600, 400);
        f->FrameKind = rkSymbol;
        f->SymbolSource = 1;
        f->SetSymbolHorz(emf, 30, 20);
        f->SymbolDistance = 5;
        f->SymbolVariation = quint8(C.Variation);
        const QSize size(760, 760);
        const auto draw = [&](QPaintDevice* device) {
            TMyGraphics g(device, false, true);
            g.Scale = 0.1f;
            g.TranslateTransform(380, 380);
            g.RotateTransform(C.Angle);
            g.TranslateTransform(-(Margin + 300), -(Margin + 200));
            f->Draw(g);
        };
        QImage page(size, QImage::Format_ARGB32);
        page.fill(Qt::white);
        draw(&page);
        const quint64 plays = f->PlayedSymbols().Plays();
        EXPECT_GE(plays, 1u);
        EXPECT_LE(plays, quint64(C.MostPlays));
        QImage again(size, QImage::Format_ARGB32);
        again.fill(Qt::white);
        draw(&again);
        EXPECT_EQ(again, page);
        EXPECT_EQ(f->PlayedSymbols().Plays(), plays);
        // The same frame as vectors.
        QPicture recording;
        recording.setBoundingRect(QRect(QPoint(), size));
        draw(&recording);
        EXPECT_EQ(f->PlayedSymbols().Plays(), plays);
        const TRenderDifference d = Compare(page, PlayedOnWhite(recording, size));
        EXPECT_LE(d.Worst, 100);
        EXPECT_NEAR(d.InkRatio, 1.0, 0.03);
        // A document gets paths, no picture.
        QByteArray svg;
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        draw(&generator);
        EXPECT_TRUE(svg.contains("<path"));
        EXPECT_FALSE(svg.contains("<image"));
        if (qEnvironmentVariableIsSet("MV_SCREENSHOT_DIR"))
            page.save(QDir(qEnvironmentVariable("MV_SCREENSHOT_DIR"))
                          .filePath(QStringLiteral("metafile-symbols-%1.png").arg(C.Variation * 100 + int(C.Angle))));
    }
}

// A pattern band of the shortest period round a band rectangle of 6 x 4 m
// whose corner the page shows: the page builds the periods that can show
// and runs the rest flat, and looks as the band's whole course (every
// period of its four edges) does stroked with the band's pen.
TEST_F(FeldRahmenTest, APatternBandFarLargerThanThePageIsBuiltWhereThePageShowsIt)
{
    TRMusterInfo rec;
    rec.Colour = 0x00A04010;
    rec.Thickness = 5;
    rec.HeightOut = rec.HeightIn = 30;
    rec.Length = MinPatternLength;
    rec.Parts = {20, 10, 20, 10, 20, 10, 5, 5};
    rec.Rises = {3, 0, 9, 1};
    const TGPRectF Q(-200, -150, 60000, 40000);
    // the whole course, from the band's first point round its four edges
    TGPGraphicsPath whole;
    const float ft = float(rec.HeightOut + rec.Thickness);
    whole.AddLine(Q.X + ft, Q.Y + ft, Q.X + ft, Q.Y + ft);
    AddPatternEdgeH(whole, Q, false, rec);
    AddPatternEdgeV(whole, Q, false, rec);
    AddPatternEdgeH(whole, Q, true, rec);
    AddPatternEdgeV(whole, Q, true, rec);
    whole.CloseFigure();
    // every period of four edges (6,000 and 4,000 periods long)
    EXPECT_GT(whole.GetPointCount(), 100000);
    for (const float angle : {0.0f, 30.0f}) {
        SCOPED_TRACE(testing::Message() << angle << " degrees");
        QImage page(600, 400, QImage::Format_ARGB32), all = page;
        page.fill(Qt::white);
        all.fill(Qt::white);
        for (QImage* image : {&page, &all}) {
            TMyGraphics g(image, false, true);
            g.Scale = 0.1f;
            g.SetSmoothingMode(TGPSmoothingMode::AntiAlias);
            g.TranslateTransform(300, 200);
            g.RotateTransform(angle);
            if (image == &page) {
                // the corner's two edges across the page: a few hundred periods
                EXPECT_LT(PatternBandCourse(g, Q, rec).GetPointCount(), 10000);
                DrawPatternBand(g, Q, rec);
            } else {
                TGPPen pen(ColorToARGB(rec.Colour), float(rec.Thickness));
                pen.SetLineJoin(TGPLineJoin::MiterClipped);
                DrawCourse(g, pen, TGPSolidBrush(ColorToARGB(rec.Colour)), whole, true, 0);
            }
        }
        int differing = 0, far = 0, inked = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                const int distance = ColorDistance(PixelAt(page, x, y), PixelAt(all, x, y));
                differing += distance > 2;
                far += distance > 64;
                inked += ColorDistance(PixelAt(all, x, y), White) > 60;
            }
        EXPECT_EQ(far, 0);
        EXPECT_LT(differing, 600 * 400 / 50);
        EXPECT_GT(inked, 2000);
    }
}
