/*
 * Checks the colour box and the gradient chooser built from two such boxes and a list. Colours
 * pass through in two forms: ARGB with red in the high colour byte, and a plain colour with red in
 * the low byte plus a separate alpha. User input is simulated by clicking the buttons, whose
 * handlers supply the new colour through reference parameters. Painting is checked on pixels of a
 * grabbed picture.
 */
#include "controls/ColorStuff.h"
#include "controls/ImageButtons.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

TEST(ColorStuff, ColourBoxARGBAndButtonHandler)
{
    TVarnColorBox box;
    // Color has its bytes the other way round from ARGB: 0xFF102030 becomes 0x302010 with alpha
    // 255. ARGB 0 is a case of its own: it becomes ColorBoxNone with alpha 255 and still reads
    // back as 0.
    struct Case { ARGB In; quint32 Color; quint8 Alpha; ARGB Out; };
    const Case cases[] = {
        {0, ColorBoxNone, 255, 0},
        {0xFF102030, 0x302010, 255, 0xFF102030},
        {0x80FF0000, 0x0000FF, 128, 0x80FF0000},
    };
    for (const Case& c : cases) {
        box.SetARGB(c.In);
        EXPECT_EQ(box.InnerColor(), c.Color);
        EXPECT_EQ(box.InnerAlpha(), c.Alpha);
        EXPECT_EQ(box.GetARGB(), c.Out);
    }

    // Without a handler the button does nothing; a handler that does not set
    // Changed leaves the box; one that does sets colour and alpha and notifies.
    box.SetARGB(0xFF000000);
    box.ClickButton();
    int changes = 0;
    box.OnChanged = [&](TVarnColorBox*) { ++changes; };
    // Writes a colour but leaves Changed alone. The box must then drop both values and stay
    // silent.
    box.OnBtnClick = [](QObject*, quint32& Color, quint8& Alpha, bool&) { Color = 0xFF; Alpha = 1; };
    box.ClickButton();
    EXPECT_EQ(box.GetARGB(), 0xFF000000u);
    EXPECT_EQ(changes, 0);
    // Color arrives holding the box's present colour, here black. Alpha 64 is 0x40, so the result
    // reads 0x4000FF00.
    box.OnBtnClick = [](QObject*, quint32& Color, quint8& Alpha, bool& Changed) {
        EXPECT_EQ(Color, 0u);
        Color = 0x00FF00;
        Alpha = 64;
        Changed = true;
    };
    box.Button()->Click();
    EXPECT_EQ(box.GetARGB(), 0x4000FF00u);
    EXPECT_EQ(changes, 1);

    // Layout: new style 30 high with the button at the right edge.
    box.show();
    // The height asked for is overruled by the style: 50 becomes 30. The button is a square of
    // that height, so it starts at 120 - 30 = 90.
    box.resize(120, 50);
    EXPECT_EQ(box.height(), 30);
    EXPECT_EQ(box.Button()->geometry(), QRect(90, 0, 30, 30));
    box.SetNewStyle(false);
    EXPECT_EQ(box.height(), 25);
    EXPECT_EQ(box.Button()->geometry(), QRect(95, 0, 25, 25));

    // The colour fills the area left of the button; 25% opacity is written on it.
    box.SetARGB(0xFFFF0000);
    QImage image = box.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 12), QColor(Qt::red));
    // 0x40 is 64 of 255, about 25 %. On the white fill the written percentage supplies the dark
    // pixels; the scan ends at x 94, before the button.
    box.SetARGB(0x40FFFFFF);
    image = box.grab().toImage();
    int dark = 0;
    for (int x = 0; x < 95; ++x)
        for (int y = 3; y < 22; ++y)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 5);
}

// A system colour is painted in its current value from the palette, not
// white.
TEST(ColorStuff, ColourBoxPaintsSystemColoursFromThePalette)
{
    // The palette belongs to the whole application, so it is saved here and restored at the end
    // for the tests that follow.
    const QPalette Saved = QApplication::palette();
    QPalette Palette = Saved;
    Palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x20, 0x60, 0xA0));
    QApplication::setPalette(Palette);
    TVarnColorBox box;
    box.SetNewStyle(false);
    box.resize(120, 25);
    box.show();
    box.SetInnerColor(0x8000000Du); // the highlight
    box.SetInnerAlpha(255);
    const QImage image = box.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 12), QColor(0x20, 0x60, 0xA0));
    QApplication::setPalette(Saved);
}

TEST(ColorStuff, GradientChooserListsKindsAndNotifies)
{
    TColorBlend blend;
    EXPECT_EQ(blend.size(), QSize(241, 34));
    ASSERT_EQ(blend.List()->count(), 31);
    // The row and the gradient kind are different numbers: row 3 stands for kind 25. Code has to
    // go through Object, not the row.
    EXPECT_EQ(blend.List()->Object(3), 25);
    EXPECT_EQ(blend.List()->itemText(3), "vertikal (umgekehrt)");
    EXPECT_EQ(blend.List()->itemText(11), " diag. \\ nach innen");
    EXPECT_EQ(blend.List()->itemText(8), "nach außen");
    EXPECT_EQ(blend.Box2()->geometry(), QRect(241 - 75 - 4, 2, 75, 30));
    // The list covers x 83 to 157, which leaves 4 pixels before the second box at 162.
    EXPECT_EQ(blend.List()->geometry(), QRect(83, 2, 241 - 150 - 16, 30));

    int changes = 0;
    blend.OnChange = [&](TColorBlend*) { ++changes; };
    blend.SetColor1(0xFFFF00);
    EXPECT_EQ(changes, 0); // unchanged value
    blend.SetColor2(0x00FF00);
    // Selects by kind, not by row. With SetColor2 this makes two notifications.
    blend.SetBlendFill(16);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(blend.List()->GetSelectedObject(), 16);
    EXPECT_EQ(blend.Box2()->InnerColor(), 0x00FF00u);

    // Sender is the chooser itself, not the inner box. Colour and alpha arrive together and count
    // as one change: 200 is 0xC8, so red becomes 0xC8FF0000.
    blend.OnColorBox1Click = [](QObject* Sender, quint32& Color, quint8& Alpha, bool& Changed) {
        EXPECT_NE(qobject_cast<TColorBlend*>(Sender), nullptr);
        Color = 0x0000FF;
        Alpha = 200;
        Changed = true;
    };
    blend.Box1()->ClickButton();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(blend.ARGB1(), 0xC8FF0000u);
    EXPECT_EQ(blend.Box1()->GetARGB(), 0xC8FF0000u);

    TColorBlendSettings settings;
    blend.StoreSettings(settings);
    EXPECT_EQ(settings.Color1, 0x0000FFu);
    EXPECT_EQ(settings.Alpha1, 200);
    EXPECT_EQ(settings.BlendFill, 16);
    // A second chooser takes over the stored settings, which shows that they carry both colours,
    // both alphas and the kind.
    TColorBlend other;
    other.LoadSettings(settings);
    ARGB c1, c2;
    int kind;
    other.StoreBlend(c1, c2, kind);
    EXPECT_EQ(c1, 0xC8FF0000u);
    EXPECT_EQ(c2, 0xFF00FF00u);
    EXPECT_EQ(kind, 16);
}
