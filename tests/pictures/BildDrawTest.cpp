#include "common/PngBytes.h"
#include "foundation/drawing/TMyGraphics.h"
#include "pictures/BildPreview.h"
#include "pictures/OffThread.h"
#include "pictures/TBild.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QImage SolidPicture(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Draws the picture into a white 200 x 200 pixel canvas.
QImage Render(TBildBasis& bild, const TGPRectF& target, float angle = 0)
{
    TGPBitmap canvas(200, 200);
    {
        TMyGraphics g(&canvas);
        g.Clear(0xFFFFFFFF);
        bild.DrawEx(g, target, 1, 1, angle);
    }
    return canvas.GetQImage();
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 && std::abs(qBlue(a) - qBlue(b)) < 8;
}

class TPreviewBox : public QWidget
{
public:
    const QImage* Picture = nullptr;
    QRect Fitted;
    bool Result = false;

protected:
    void paintEvent(QPaintEvent*) override { Result = PaintPreviewRect(*this, Picture, Fitted, nullptr); }
};

} // namespace

TEST(BildDraw, FrameLineLiesInsideThePicturesRectangle)
{
    TBildInfo bild;
    bild.LoadGPBitmap(SolidPicture(10, 10, qRgb(255, 0, 0)));
    bild.BildFormat = 4;
    bild.MitRahmen = true;
    bild.RahmenDicke = 10;
    bild.RahmenFarbe = 0x00FF00; // green as a platform colour
    const QImage out = Render(bild, TGPRectF(20, 20, 160, 160));
    EXPECT_EQ(bild.ZielRect, TGPRectF(20, 20, 160, 160));
    EXPECT_TRUE(Near(out.pixel(10, 100), qRgb(255, 255, 255)));  // outside
    EXPECT_TRUE(Near(out.pixel(24, 100), qRgb(0, 255, 0)));      // the line, 0..10 inside
    EXPECT_TRUE(Near(out.pixel(32, 100), qRgb(255, 0, 0)));      // the picture
    EXPECT_TRUE(Near(out.pixel(100, 100), qRgb(255, 0, 0)));
}

TEST(BildDraw, MissingPictures)
{
    // A linked picture that is missing draws nothing, or its fill.
    TBildInfo linked;
    linked.Eingebettet = false;
    EXPECT_TRUE(Near(Render(linked, TGPRectF(0, 0, 100, 100)).pixel(50, 50), qRgb(255, 255, 255)));
    linked.Fuellen = true;
    linked.FuellFarbe = 0x0000FF; // red as a platform colour
    const QImage filled = Render(linked, TGPRectF(0, 0, 100, 100));
    EXPECT_TRUE(Near(filled.pixel(50, 50), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(filled.pixel(150, 150), qRgb(255, 255, 255)));

    // An embedded one shows the placeholder: a grey cross in a grey frame.
    TBildInfo embedded;
    const QImage placeholder = Render(embedded, TGPRectF(0, 0, 200, 120));
    EXPECT_TRUE(Near(placeholder.pixel(100, 4), qRgb(128, 128, 128)));
    EXPECT_TRUE(Near(placeholder.pixel(20, 14), qRgb(128, 128, 128)));
    EXPECT_EQ(PlaceholderFontSize(TGPRect(0, 0, 100, 60), true), 10);
    EXPECT_EQ(PlaceholderFontSize(TGPRect(0, 0, 1000, 600), false), 12);
    const QImage& made = MakePlaceholder(TGPRect(0, 0, 100, 60), true);
    EXPECT_EQ(made.size(), QSize(100, 60));
    bool red = false;
    for (int x = 0; x < 100 && !red; ++x)
        red = qRed(made.pixel(x, 30)) > 200 && qGreen(made.pixel(x, 30)) < 80;
    EXPECT_TRUE(red) << "the text in red";
}

TEST(BildDraw, VignetteFadesIntoItsBackground)
{
    TBildInfo bild;
    bild.LoadGPBitmap(SolidPicture(10, 10, qRgb(255, 0, 0)));
    bild.BildFormat = 4;
    bild.Vignette = true;
    bild.AusblendenNach = 1; // black
    bild.SetDeckung(100);     // opaque in the middle
    bild.SetTransparenz(100); // fully transparent at the edge
    const QImage out = Render(bild, TGPRectF(0, 0, 100, 100));
    EXPECT_TRUE(Near(out.pixel(50, 50), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(out.pixel(2, 2), qRgb(0, 0, 0)));
    EXPECT_TRUE(Near(out.pixel(150, 150), qRgb(255, 255, 255)));
}

TEST(BildDraw, AngleTurnsThePicture)
{
    TBildInfo bild;
    QImage wide = SolidPicture(20, 10, qRgb(0, 0, 255));
    bild.LoadGPBitmap(wide);
    bild.BildFormat = 4;
    TGPBitmap canvas(200, 200);
    {
        TMyGraphics g(&canvas);
        g.Clear(0xFFFFFFFF);
        g.TranslateTransform(100, 100);
        bild.DrawEx(g, TGPRectF(-80, -20, 160, 40), 1, 1, 90);
    }
    const QImage out = canvas.GetQImage();
    EXPECT_TRUE(Near(out.pixel(100, 170), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(out.pixel(170, 100), qRgb(255, 255, 255)));
}

TEST(BildDraw, PreviewPainterFitsThePicture)
{
    TPreviewBox box;
    box.resize(100, 100);
    const QImage picture = SolidPicture(20, 10, qRgb(255, 0, 0));
    box.Picture = &picture;
    QImage shot(100, 100, QImage::Format_ARGB32);
    box.render(&shot);
    EXPECT_TRUE(box.Result);
    EXPECT_EQ(box.Fitted, QRect(0, 25, 100, 50));
    EXPECT_TRUE(Near(shot.pixel(50, 50), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(shot.pixel(50, 10), qRgb(255, 255, 255)));

    box.Picture = nullptr;
    box.render(&shot);
    EXPECT_FALSE(box.Result);
    EXPECT_EQ(box.Fitted, QRect(0, 0, 100, 100));
}

// A picture of more than four million pixels, drawn as printing and files
// draw it and as the page view draws it (TDeferLargePictures): printing
// makes it at once, every time, also while the page view's worker is at
// it; the page view draws its place lightly filled, is told when the
// worker is done, and then draws exactly what printing draws. Pending
// bitmaps and stored bytes, with and without a vignette.
TEST(BildDraw, ALargePictureIsMadeOnAWorkerForThePageViewOnly)
{
    QImage shaded(2100, 2100, QImage::Format_ARGB32);
    for (int y = 0; y < shaded.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shaded.scanLine(y));
        for (int x = 0; x < shaded.width(); ++x)
            row[x] = qRgb(x % 256, y % 256, (x + y) / 20 % 256);
    }
    struct TCase
    {
        const char* Name;
        bool Bytes;
        bool Vignette;
    };
    for (const TCase& c : {TCase{"bitmap", false, false}, TCase{"bitmap with vignette", false, true},
                           TCase{"PNG bytes", true, false}, TCase{"PNG bytes with vignette", true, true}}) {
        SCOPED_TRACE(c.Name);
        TBildInfo bild;
        if (c.Bytes)
            bild.LoadStream(PlainPng(2100, 2100, qRgb(30, 140, 200)));
        else
            bild.LoadGPBitmap(shaded);
        bild.BildFormat = 4;
        bild.Vignette = c.Vignette;
        bild.AusblendenNach = 1;
        bild.SetDeckung(100);
        bild.SetTransparenz(100);
        const TGPRectF target(10, 10, 180, 180);
        const QImage printed = Render(bild, target);
        EXPECT_FALSE(bild.PictureComing());
        EXPECT_NE(printed.pixel(100, 100), qRgb(255, 255, 255));

        int told = 0;
        const auto inView = [&] {
            const TDeferLargePictures defer(&told, [&told] { ++told; });
            return Render(bild, target);
        };
        // Printing while the worker is at it makes the picture at once, and
        // the page view learns that it is there.
        bild.InvalidateBitmap();
        inView();
        EXPECT_TRUE(bild.PictureComing());
        const int waiting = told;
        EXPECT_EQ(Render(bild, target), printed);
        EXPECT_FALSE(bild.PictureComing());
        EXPECT_EQ(told, waiting + 1);

        bild.InvalidateBitmap();
        const QImage first = inView();
        EXPECT_TRUE(bild.PictureComing());
        EXPECT_EQ(QColor(first.pixel(100, 100)), QColor(0xE8, 0xE8, 0xE8));
        EXPECT_EQ(QColor(first.pixel(5, 5)), QColor(Qt::white));
        // The page view is told, and drawn again, until the picture (and
        // then its vignette copy) is made.
        QImage shown = first;
        for (int round = 0; round < 3 && bild.PictureComing(); ++round) {
            const int before = told;
            ASSERT_TRUE(QTest::qWaitFor([&] { return told > before; }, 60000));
            shown = inView();
        }
        EXPECT_FALSE(bild.PictureComing());
        EXPECT_EQ(shown, printed);
    }
}
