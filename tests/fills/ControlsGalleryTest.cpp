// Renders a form with each of the choosers, colour boxes, labels, boxes and
// the tab control, plus the colour dialog, offscreen into PNG files in the
// build folder, and probes a few places of the pictures.
#include "common/Screenshot.h"
#include "controls/CheckPageControl.h"
#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/HintWindow.h"
#include "controls/Labels.h"
#include "controls/LineStyleBox.h"
#include "fills/FillsStartup.h"
#include "fills/TGPMusterBox.h"
#include "foundation/drawing/VarnCanvas.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// A paint box showing a band sample drawn with the off-screen canvas.
class TCanvasSample : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The canvas is built anew on each paint. Its area of 4000 by 1000 hundredths of a millimetre,
    // 40 by 10 mm, has the same 4:1 shape as the 400 by 100 pixel widget placed below, so fitting
    // it to rect() does not distort the zigzag.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        TVarnCanvas canvas(vcuHundredthMM);
        canvas.BeginDraw(4000, 1000, 0xFFFFFF, 254);
        canvas.SetPen(150, 0x008000, 0x2000);
        canvas.MoveTo(200, 800);
        canvas.PolylineTo({QPointF(1000, 200), QPointF(2000, 800), QPointF(3000, 200), QPointF(3800, 800)});
        canvas.EndDraw(painter, rect());
    }
};

} // namespace

TEST(ControlsGallery, RendersEveryControlToAPicture)
{
    InitFills();
    // Declared on the stack and passed as parent to the controls created with new, so Qt deletes
    // them when the form goes out of scope.
    QWidget form;
    form.resize(520, 520);
    form.setAutoFillBackground(true);

    auto* hatch = new TGPHatchStyleBox(&form);
    hatch->setGeometry(8, 8, 120, 24);
    hatch->SetForeARGB(0xFF000080);
    hatch->SetHatchStyle(9);
    auto* pens = new TCBPenStyles(&form);
    pens->setGeometry(136, 8, 160, 24);
    pens->SetPenStyle(psDash);
    auto* data = new TDataComboBox(&form);
    data->setGeometry(304, 8, 200, 24);
    data->AddItem("Linksbündig", 1);
    data->AddItem("Zentriert", 2);
    data->SetValue(2);

    auto* colorBox = new TVarnColorBox(&form);
    colorBox->setGeometry(8, 44, 120, 30);
    // Opaque red: the probe at (20, 58) further down falls 12 pixels right and 14 down inside this
    // box, so moving or recolouring it means changing that check too.
    colorBox->SetARGB(0xFFFF0000);
    auto* alphaBox = new TVarnColorBox(&form);
    alphaBox->setGeometry(136, 44, 120, 30);
    // Alpha 0x80 is 128 of 255, a half transparent blue, between the opaque red before it and the
    // alpha 0 of the last box.
    alphaBox->SetARGB(0x800000FF);
    auto* transparentBox = new TVarnColorBox(&form);
    transparentBox->setGeometry(264, 44, 120, 30);
    transparentBox->SetInnerColor(ColorBoxTransparent);
    auto* noneBox = new TVarnColorBox(&form);
    noneBox->setGeometry(392, 44, 120, 30);
    noneBox->SetARGB(0);

    auto* blend = new TColorBlend(&form);
    blend->setGeometry(8, 82, 300, 34);
    blend->SetBlendFill(16);
    auto* lineBox = new TLineStyleBox(&form);
    lineBox->setGeometry(316, 86, 196, 25);
    lineBox->LoadLineStyle(TLineStyle(0xFF000000, 15.0f, 1, true));

    auto* muster = new TGPMusterBox(&form);
    muster->setGeometry(8, 124, 300, 33);
    auto* expand = new TExpandBox(&form);
    expand->setGeometry(316, 128, 196, 25);
    // The callback captures nothing, so it can safely outlive this scope; it leaves a margin of 2
    // pixels on each side of Rect.
    expand->OnDraw = [](QWidget*, QPainter& Canvas, const QRect& Rect) {
        Canvas.fillRect(Rect.adjusted(2, 2, -2, -2), QColor(0xFF, 0xD7, 0x00));
    };

    auto* format = new TFormatLabel(&form);
    format->setGeometry(8, 166, 250, 20);
    format->SetFormat("Anzahl der gewünschten %s:");
    format->SetArgs({TFormatArg(QStringLiteral("Etiketten"))});
    auto* info = new TInfoLabel(&form);
    info->setGeometry(264, 166, 248, 20);
    info->setText("C:\\Programme\\Varno\\Daten\\Vorlagen\\Hüllen\\Einleger.mvl");
    auto* text = new TTextBox(&form);
    text->setGeometry(8, 194, 250, 60);
    text->SetBorderSingle(true);
    text->SetText(QString("Ein langer Text, der umbrochen wird und scrollt. ").repeated(6));
    auto* scroll = new TVarnScrollBox(&form);
    scroll->setGeometry(264, 194, 248, 60);
    // Created without a parent and handed over by setWidget. At 500 by 150 it exceeds the 248 by
    // 60 box in both directions, so there is something to scroll.
    auto* scrollContent = new QLabel("Inhalt zum Verschieben mit der rechten Maustaste");
    scrollContent->resize(500, 150);
    scroll->setWidget(scrollContent);

    auto* tabs = new TCheckPageControl(&form);
    tabs->setGeometry(8, 262, 504, 120);
    TCheckTabSheet* lines = tabs->AddPage("Linienfüllung");
    tabs->AddPage("Inverse Füllung")->SetChecked(true);
    tabs->AddPage("Überlagerte Linien");
    new QLabel("Einstellungen der Linienfüllung", lines);
    // Chosen after the last AddPage, so the picture shows the sheet holding the label whichever
    // page adding would leave active.
    tabs->SetActivePage(lines);

    auto* sample = new TCanvasSample(&form);
    sample->setGeometry(8, 390, 400, 100);

    // grab() paints the form and its children without showing a window, so all controls must be
    // set up before it. Picture coordinates equal form coordinates only at a device pixel ratio of
    // 1, which the probes rely on.
    const QImage picture = form.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    SaveScreenshotFile(picture, "controls_gallery.png");
    // The red colour box, the canvas sample's green band, the tab strip.
    EXPECT_EQ(picture.pixelColor(20, 58), QColor(Qt::red));
    // Counts over the sample's rectangle, 400 by 100 pixels from (8, 390). The pen's green of 0x80
    // is 128 and passes the limit of 100, while white fails on its red of 255.
    int green = 0;
    for (int x = 8; x < 408; ++x)
        for (int y = 390; y < 490; ++y)
            green += picture.pixelColor(x, y).green() > 100 && picture.pixelColor(x, y).red() < 80;
    // At 10 units per pixel the zigzag is about 433 pixels long and 15 wide, roughly 6500 pixels,
    // so 500 leaves ample room for blended edges.
    EXPECT_GT(green, 500);

    TDlgColors dialog;
    dialog.PrepareAlpha(0x0000FF, 128);
    const QImage standard = dialog.grab().toImage();
    SaveScreenshotFile(standard, "colour_dialog_standard.png");
    // The same dialog is grabbed again after switching to its second page, so both pictures come
    // from the one PrepareAlpha call.
    dialog.Pages()->setCurrentIndex(1);
    const QImage extended = dialog.grab().toImage();
    SaveScreenshotFile(extended, "colour_dialog_extended.png");
    EXPECT_EQ(standard.size(), QSize(325, 423));

    TMyHintWindow hint;
    // A fixed answer, set before the hint is requested, keeps the result independent of whether
    // the test program has the focus.
    hint.ApplicationActive = [] { return true; };
    hint.ShowHintFor(&form, "Option ist nur bei~einzeiligem Text verfügbar!", 0xA6A6FF);
    // Called directly instead of waiting for a timer, as no event loop runs here.
    hint.HintTimerFired();
    const QImage hintPicture = hint.grab().toImage();
    ASSERT_FALSE(hintPicture.isNull());
    SaveScreenshotFile(hintPicture, "hint_window.png");
}
