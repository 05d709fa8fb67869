/*
 * Lets the user pick a colour on two pages: a grid of presets, also driven by keys, and a hue
 * plane with a slider and six number inputs. The dialog holds the colour twice, as red, green and
 * blue bytes and as hue, saturation and value from 0 to 255. An input path changes one form,
 * derives the other from it, refreshes the number inputs and repaints the views. The static
 * Execute functions prepare a dialog, run it modally and write the caller's variables only after
 * OK. One of the Prepare methods has to run before a result is read, since it loads the colour and
 * chooses the extra controls below the grid.
 */
#include "controls/DlgColors.h"

#include "foundation/drawing/PlatformColors.h"

#include "controls/ButtonControls.h"
#include "controls/TImgButton.h"
#include "controls/TZoomTrackBar.h"
#include "controls/UpDowns.h"
#include "foundation/drawing/NamedColors.h"
#include "foundation/runtime/RtlFunctions.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/runtime/HelpContexts.h"

#include <algorithm>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// Indexed by row, then column, with colours as 0x00BBGGRR, so 0x0000FF is pure red. The 11 rows
// answer to the keys 0 to 9 and minus, the 13 columns to A to M; another table size needs the
// bounds in PresetColor, FindPreset, keyPressEvent and the grid's loops changed too.
const quint32 Presets[11][13] = {
    {0x000080, 0x00008B, 0x0000FF, 0x0045FF, 0x2222B2, 0x3C14DC, 0x4763FF, 0x507FFF, 0x5C5CCD, 0x7280FA, 0x7A96E9, 0x7AA0FF, 0x8080F0},
    {0x8F8FBC, 0xE1E4FF, 0xF5F0FF, 0x13458B, 0x2D52A0, 0x2A2AA5, 0x1E69D2, 0x0B86B8, 0x3F85CD, 0x20A5DA, 0x8CB4D2, 0xADDEFF, 0xB3DEF5},
    {0xB5E4FF, 0xC4E4FF, 0xCDEBFF, 0xD7EBFA, 0xDCF5F5, 0xE6F0FA, 0x0080FF, 0x008CFF, 0x00A5FF, 0x60A4F4, 0x00D7FF, 0x8CE6F0, 0x00FFFF},
    {0xAAE8EE, 0xCDFAFF, 0xD2FAFA, 0xD5EFFF, 0xB9DAFF, 0xDCF8FF, 0xE0FFFF, 0xEEF5FF, 0xE6F5FD, 0x87D8DE, 0x6BB7BD, 0x00BFBF, 0x008080},
    {0x006400, 0x238E6B, 0x2F6B55, 0x008000, 0x228B22, 0x578B2E, 0x71B33C, 0x32CD32, 0x32CD9A, 0x90EE90, 0x9AFA00, 0x98FB98, 0x00FC7C},
    {0x00FF00, 0x2FFFAD, 0x00FF7F, 0x7FFF00, 0x7FFF7F, 0x8BBC8F, 0xF0FFF0, 0xFAE6E6, 0xFAFFF5, 0xFFF8F0, 0x808000, 0x8B8B00, 0xA09E5F},
    {0xAAB220, 0xAACD66, 0xCCD148, 0xD0E040, 0xD1CE00, 0xFACE87, 0xEBCE87, 0xD4FF7F, 0xF0F000, 0xFFFF00, 0xEEEEAF, 0xFFFFE0, 0xFFFFF0},
    {0x701919, 0x800000, 0x8B0000, 0x8B3D48, 0xCD0000, 0xCD5A6A, 0xB48246, 0xFF0000, 0xE16941, 0xEE687B, 0xED9564, 0xE6D8AD, 0xFF901E},
    {0xFFBF00, 0xDEC4B0, 0xE6E0B0, 0xDB7093, 0xE22B8A, 0x82004B, 0x800080, 0x8B008B, 0xCC3299, 0xD30094, 0xD355BA, 0xFF00FF, 0xD670DA},
    {0xEE82EE, 0xDDA0DD, 0xD8BFD8, 0xC1B6FF, 0xCBC0FF, 0xB469FF, 0x9370DB, 0x9314FF, 0x8515C7, 0xDCDCDC, 0xF0FAFF, 0xFFF8F8, 0xF0FFFF},
    {0x000000, 0x4F4F2F, 0x555555, 0x808080, 0x908070, 0x998877, 0xA9A9A9, 0xC0C0C0, 0xD3D3D3, 0xEEEEEE, 0xF5F5F5, 0xFAFAFF, 0xFFFFFF},
};

// Column or row layout of the preset grid: even indexes are cells 15 pixels
// wide, odd ones gaps of 5.
int CellStart(int Index) { return (Index / 2) * 20 + (Index % 2) * 15; }
int CellSize(int Index) { return Index % 2 ? 5 : 15; }
// Turns a pixel position into a layout index, or -1 outside the layout. Position 23 lies in cell
// 2, which covers 20 to 34; position 37 lies in gap 3, which covers 35 to 39.
int SwatchCellAt(int Position)
{
    for (int i = 0; i < 27; ++i)
        if (Position >= CellStart(i) && Position < CellStart(i) + CellSize(i))
            return i;
    return -1;
}

// Draws the preset grid and passes presses on to the dialog, which owns the selection. Layout
// index 0 holds the labels in both directions, so the swatch at even index n belongs to preset n /
// 2 - 1.
class TColorGrid : public QWidget
{
public:
    explicit TColorGrid(TDlgColors* Dialog, QWidget* Parent) : QWidget(Parent), FDialog(Dialog)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    // Layout indexes of the last press, not preset indexes: they may be -1, a label or a gap.
    int LastColumn = -1, LastRow = -1;
    // While set, no swatch is framed; UpdateTransparent keeps it in step with the check box.
    bool Transparent = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::ButtonText));
        // Character 65 is A, so index 2 gives A and index 26 gives M.
        for (int c = 2; c <= 26; c += 2) // column letters
            painter.drawText(QRect(CellStart(c), 0, 15, 15), Qt::AlignCenter, QString(QChar(64 + c / 2)));
        for (int r = 2; r <= 22; r += 2) {
            const int row = r / 2;
            // Rows 1 to 10 are labelled 0 to 9 and row 11 gets the minus, the same characters that
            // keyPressEvent accepts.
            const QString label = row <= 10 ? QString::number(row - 1) : QStringLiteral("-");
            painter.drawText(QRect(0, CellStart(r), 15, 15), Qt::AlignCenter, label);
        }
        for (int r = 2; r <= 22; r += 2)
            for (int c = 2; c <= 26; c += 2) {
                const QRect cell(CellStart(c), CellStart(r), 15, 15);
                painter.fillRect(cell, PlatformQColor(TDlgColors::PresetColor(r / 2 - 1, c / 2 - 1)));
                if (!Transparent && FDialog->PresetRow() == r / 2 - 1 && FDialog->PresetColumn() == c / 2 - 1) {
                    // A black frame around a white one stands out on light and dark swatches
                    // alike. A one-pixel pen draws a rectangle one pixel wider and higher than its
                    // size, hence the shrinking.
                    painter.setPen(Qt::black);
                    painter.drawRect(cell.adjusted(0, 0, -1, -1));
                    painter.setPen(Qt::white);
                    painter.drawRect(cell.adjusted(1, 1, -2, -2));
                }
            }
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        LastColumn = SwatchCellAt(int(Event->position().x()));
        LastRow = SwatchCellAt(int(Event->position().y()));
        FDialog->GridCellPressed(LastColumn, LastRow);
    }
    void mouseDoubleClickEvent(QMouseEvent* Event) override
    {
        // Qt delivers the second press of a double click as this event alone, so the press is
        // handled here as well. OK follows only if it hit a swatch, not a label, a gap or the
        // outside.
        mousePressEvent(Event);
        if (LastColumn > 0 && LastRow > 0 && LastColumn % 2 == 0 && LastRow % 2 == 0)
            FDialog->OKButton()->click();
    }

private:
    TDlgColors* FDialog;
};

// Shows hue from left to right and saturation and value from top to bottom, with a cross at the
// current colour.
class TColorSpace : public QWidget
{
public:
    explicit TColorSpace(TDlgColors* Dialog, QWidget* Parent) : QWidget(Parent), FDialog(Dialog)
    {
        // One pixel stands for one hue step, so the mouse position can be used as the hue without
        // scaling.
        setFixedSize(256, 256);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, TDlgColors::ColorSpaceBitmap());
        const int x = FDialog->Hue();
        const int y = TDlgColors::VerticalPosition(FDialog->Saturation(), FDialog->Value());
        // The cross is grey during a drag, black on the bright upper half, where value is 255, and
        // white on the darker lower half. Its arms start 3 pixels from the centre and leave the
        // chosen spot visible.
        const QColor ink = FDialog->Dragging() ? QColor(0xC0, 0xC0, 0xC0)
                           : FDialog->Value() == 255 ? QColor(Qt::black)
                                                     : QColor(Qt::white);
        painter.setPen(QPen(ink, 3));
        painter.drawLine(x, y - 8, x, y - 3);
        painter.drawLine(x, y + 3, x, y + 8);
        painter.drawLine(x - 8, y, x - 3, y);
        painter.drawLine(x + 3, y, x + 8, y);
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        FDialog->SetDragging(true);
        FDialog->SetFromPoint(int(Event->position().x()), int(Event->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        // Qt keeps sending moves to the pressed widget when the mouse leaves it, so the point may
        // lie outside; SetFromPoint clamps it.
        if (Event->buttons() & Qt::LeftButton)
            FDialog->SetFromPoint(int(Event->position().x()), int(Event->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        FDialog->SetDragging(false);
        // A release changes no colour, yet the cross has to lose its grey.
        update();
    }

private:
    TDlgColors* FDialog;
};

// Shows the plane's vertical axis for the current hue only. Dragging here passes the hue back
// unchanged, so just saturation and value move.
class TColorSlider : public QWidget
{
public:
    explicit TColorSlider(TDlgColors* Dialog, QWidget* Parent) : QWidget(Parent), FDialog(Dialog) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        for (int i = 0; i <= 255; ++i) {
            // Same scale as SetFromPoint: step 64 gives saturation 128 at full value, step 192
            // gives full saturation at value 127.
            const int s = i < 128 ? std::min(2 * i, 255) : 255;
            const int v = i < 128 ? 255 : std::clamp(255 - (2 * i - 256), 0, 255);
            painter.setPen(PlatformQColor(HSVToColor(quint8(FDialog->Hue()), quint8(s), quint8(v))));
            painter.drawLine(4, i + 2, 16, i + 2);
        }
        // The strip starts 2 pixels down, so the marker is shifted by the same amount. Light upper
        // and left edges with dark lower and right ones make it look raised.
        const int t = TDlgColors::VerticalPosition(FDialog->Saturation(), FDialog->Value()) + 2;
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(1, t - 1, 19, t - 1);
        painter.drawLine(1, t - 1, 1, t + 1);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(1, t + 1, 19, t + 1);
        painter.drawLine(19, t - 1, 19, t + 1);
    }
    void mousePressEvent(QMouseEvent* Event) override
    {
        FDialog->SetDragging(true);
        FDialog->SetFromPoint(FDialog->Hue(), int(Event->position().y()));
    }
    void mouseMoveEvent(QMouseEvent* Event) override
    {
        if (Event->buttons() & Qt::LeftButton)
            FDialog->SetFromPoint(FDialog->Hue(), int(Event->position().y()));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        FDialog->SetDragging(false);
        // The cross on the plane is grey during a slider drag too and needs a repaint afterwards.
        FDialog->ColorSpace()->update();
    }

private:
    TDlgColors* FDialog;
};

// Forwards the form's keys to the preset grid while the first page shows.
class TKeyPreview : public QObject
{
public:
    explicit TKeyPreview(TDlgColors* Dialog) : QObject(Dialog), FDialog(Dialog) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress && Watched != FDialog) {
            QKeyEvent* key = static_cast<QKeyEvent*>(Event);
            QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            // The copy starts out ignored, so if it is accepted afterwards the dialog has used the
            // key. Answering true then keeps the original from the child; otherwise the child
            // handles it as usual.
            copy.ignore();
            QCoreApplication::sendEvent(FDialog, &copy);
            return copy.isAccepted();
        }
        return false;
    }

private:
    TDlgColors* FDialog;
};

TNumUpDown* MakeInput(QWidget* Parent, int X, int Y)
{
    auto* input = new TNumUpDown(Parent);
    input->SetMin(0);
    input->SetMax(255);
    input->SetAutoRange(false);
    input->SetWrap(false);
    input->SetAcceptReturn(false);
    input->setGeometry(X, Y, 52, 21);
    return input;
}

QLabel* MakeColorLabel(QWidget* Parent, const QString& Text, int X, int Y)
{
    auto* label = new QLabel(Text, Parent);
    label->move(X, Y);
    return label;
}

void ShowSwatch(QLabel* Swatch, quint32 Color)
{
    // A style sheet wants the colour as #rrggbb, which name() delivers, so the platform colour
    // becomes a QColor first.
    Swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                              .arg(PlatformQColor(Color).name()));
}

} // namespace

// Built on the first call and shared by all dialogs after that, since it depends on no dialog
// state. Rows 0 to 127 raise saturation from 0 to 254 at full value; rows 128 to 255 lower value
// from 255 to 1 at full saturation.
const QImage& TDlgColors::ColorSpaceBitmap()
{
    static const QImage bitmap = [] {
        QImage image(256, 256, QImage::Format_RGB888);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                quint8 r, g, b;
                if (y < 128)
                    HSVToRGB(quint8(x), quint8(2 * y), 255, r, g, b);
                else
                    HSVToRGB(quint8(x), 255, quint8(255 - 2 * (y - 128)), r, g, b);
                image.setPixel(x, y, qRgb(r, g, b));
            }
        return image;
    }();
    return bitmap;
}

// Answers 0 outside the table. That is also the preset black, so the result alone does not tell
// whether the indexes were valid.
quint32 TDlgColors::PresetColor(int Row, int Column)
{
    if (Row < 0 || Row > 10 || Column < 0 || Column > 12)
        return 0;
    return Presets[Row][Column];
}

// The way back from saturation and value to a row of the plane. Full value with saturation 100
// gives row 50; value 155 gives 128 + 50 = 178. Below full value the saturation has no influence,
// because one axis cannot show both.
int TDlgColors::VerticalPosition(int Saturation, int Value)
{
    return Value == 255 ? Saturation / 2 : 128 + (255 - Value) / 2;
}

// Builds and connects the controls but loads no colour; PrepareTransparent or PrepareAlpha does
// that.
TDlgColors::TDlgColors(QWidget* Parent) : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Farben"));
    SetHelpContext(this, 611);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    setFixedSize(325, 423);

    FPages = new QTabWidget(this);
    FPages->setGeometry(2, 2, 321, 375);
    FStandard = new QWidget;
    FExtended = new QWidget;
    FPages->addTab(FStandard, QStringLiteral("Standard"));
    FPages->addTab(FExtended, QStringLiteral("Erweitert"));

    auto* grid = new TColorGrid(this, FStandard);
    grid->setGeometry(8, 8, 297, 249);
    FGrid = grid;
    MakeColorLabel(FStandard, QStringLiteral("Ausgewählt:"), 8, 264);
    FTxtFarbe = new QLabel(FStandard);
    FTxtFarbe->setGeometry(80, 264, 225, 18);
    FTxtFarbe->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The order of the pages is fixed: 0 is empty, 1 holds the transparency box and 2 the opacity
    // bar. The Prepare methods and ResultTransparent use these numbers.
    FNBZusatz = new QStackedWidget(FStandard);
    FNBZusatz->setGeometry(4, 288, 305, 55);
    FNBZusatz->addWidget(new QWidget); // "Nichts"
    auto* transparentPage = new QWidget;
    FCBTransparent = new TMyCheckBox(QStringLiteral("Transparent, d.h. der Hintergrund scheint durch"), transparentPage);
    FCBTransparent->move(4, 4);
    // The clicked signal reports user clicks only, not setChecked, so code that sets the box has
    // to call UpdateTransparent itself.
    connect(FCBTransparent, &QCheckBox::clicked, this, [this] { UpdateTransparent(); });
    FNBZusatz->addWidget(transparentPage);
    auto* opacityPage = new QWidget;
    MakeColorLabel(opacityPage, QStringLiteral("Deckungsgrad\nder Farbe in %:"), 4, 4);
    FTBDeckung = new TZoomTrackBar(opacityPage);
    FTBDeckung->setGeometry(110, 0, 190, 45);
    FTBDeckung->SetMin(0);
    FTBDeckung->SetMax(100);
    FTBDeckung->SetLineSize(5);
    FTBDeckung->SetPageSize(10);
    FTBDeckung->SetThumbLength(20);
    FNBZusatz->addWidget(opacityPage);

    auto* spaceFrame = new QFrame(FExtended);
    spaceFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // 260 pixels leave a border of 2 around the plane of 256.
    spaceFrame->setGeometry(8, 8, 260, 260);
    FSpace = new TColorSpace(this, spaceFrame);
    FSpace->move(2, 2);
    FSlider = new TColorSlider(this, FExtended);
    FSlider->setGeometry(280, 8, 25, 260);
    MakeColorLabel(FExtended, QStringLiteral("Farbton:"), 8, 278);
    MakeColorLabel(FExtended, QStringLiteral("Sättigung:"), 8, 302);
    MakeColorLabel(FExtended, QStringLiteral("Intensität:"), 8, 326);
    FNUDH = MakeInput(FExtended, 66, 276);
    FNUDS = MakeInput(FExtended, 66, 300);
    FNUDV = MakeInput(FExtended, 66, 324);
    MakeColorLabel(FExtended, QStringLiteral("Rot:"), 126, 278);
    MakeColorLabel(FExtended, QStringLiteral("Grün"), 126, 302);
    MakeColorLabel(FExtended, QStringLiteral("Blau:"), 126, 326);
    FNUDR = MakeInput(FExtended, 160, 276);
    FNUDG = MakeInput(FExtended, 160, 300);
    FNUDB = MakeInput(FExtended, 160, 324);
    MakeColorLabel(FExtended, QStringLiteral("Neu:"), 218, 282);
    FShNeu = new QLabel(FExtended);
    FShNeu->setGeometry(266, 272, 40, 33);
    MakeColorLabel(FExtended, QStringLiteral("Aktuell:"), 218, 318);
    FShAkt = new QLabel(FExtended);
    FShAkt->setGeometry(266, 308, 40, 33);
    // Hue, saturation and value need a handler each, because saturation and value affect one
    // another; the three RGB inputs share one that reads them all.
    const std::pair<TNumUpDown*, void (TDlgColors::*)()> inputs[] = {
        {FNUDH, &TDlgColors::HueInput},   {FNUDS, &TDlgColors::SaturationInput}, {FNUDV, &TDlgColors::ValueInput},
        {FNUDR, &TDlgColors::RGBInput},   {FNUDG, &TDlgColors::RGBInput},        {FNUDB, &TDlgColors::RGBInput},
    };
    for (const auto& [input, handler] : inputs) {
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy. It is
        // captured by value because the array is gone once the constructor returns.
        auto call = handler;
        input->OnBtnClick = [this, call](QObject*, TUDBtnType) { (this->*call)(); };
        input->OnExit = [this, call](QObject*) { (this->*call)(); };
    }

    FBtnOK = new TImgButton(this);
    FBtnOK->SetKind(bkOK);
    FBtnOK->setGeometry(39, 389, 120, 25);
    FBtnCancel = new TImgButton(this);
    FBtnCancel->SetKind(bkCancel);
    FBtnCancel->setGeometry(167, 389, 120, 25);
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Connected after the tabs are added, since adding the first tab already changes the current
    // index. The plane, the slider and the HSV inputs leave FCurrent alone, so a return to the
    // grid takes over the new colour here before looking for its preset.
    connect(FPages, &QTabWidget::currentChanged, this, [this](int Index) {
        if (Index == 0) {
            FCurrent = NewColor();
            FindPreset();
            FGrid->update();
        }
    });

    // Has to stay last: findChildren sees only the widgets that exist by now, and later ones would
    // not forward their keys.
    auto* preview = new TKeyPreview(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(preview);
}

// The RGB bytes are the colour the dialog returns. FCurrent may lag behind them while the second
// page is in use.
quint32 TDlgColors::NewColor() const { return MakeColor(FRed, FGreen, FBlue); }

void TDlgColors::UpdateHSVInputs()
{
    FNUDH->SetValue(FHue);
    FNUDS->SetValue(FSat);
    FNUDV->SetValue(FVal);
}

void TDlgColors::UpdateRGBInputs()
{
    FNUDR->SetValue(FRed);
    FNUDG->SetValue(FGreen);
    FNUDB->SetValue(FBlue);
}

QString TDlgColors::ColorNameText() const { return FTxtFarbe->text(); }

// Call this once both forms of the colour are up to date: the plane and slider paint from hue,
// saturation and value, the swatch and name from RGB. The preset grid is not repainted here;
// callers that move the selection do so.
void TDlgColors::RefreshViews()
{
    FSpace->update();
    ShowSwatch(FShNeu, NewColor());
    FSlider->update();
    // While the box is checked the label reads "Transparent", which a colour name must not
    // replace.
    if (!FCBTransparent->isChecked())
        FTxtFarbe->setText(ColorToName(NewColor(), false));
}

// Loads the starting colour and keeps it in the swatch for the current colour, which later changes
// leave alone. The preset search has to come before the page is chosen: a preset opens the grid,
// any other colour the second page.
void TDlgColors::SetInitialColor(quint32 Colour)
{
    // The two special values stand for no drawable colour and start as white and black. Both are
    // presets, so the grid opens, which is the page that stays when UpdateTransparent hides the
    // other.
    if (Colour == TransparentColor)
        FCurrent = 0xFFFFFF;
    else if (Colour == NoColor)
        FCurrent = 0;
    else
        FCurrent = ARGBToColor(ColorToARGB(Colour));
    ShowSwatch(FShAkt, FCurrent);
    SetColor(FCurrent);
    FindPreset();
    FPages->setCurrentIndex(FPresetCol >= 0 && FPresetRow >= 0 ? 0 : 1);
}

// Takes RGB as given and derives hue, saturation and value from it. FCurrent is set as well, so a
// following FindPreset searches for this colour.
void TDlgColors::SetColor(quint32 Colour)
{
    FCurrent = Colour;
    ColorToRGBBytes(Colour, FRed, FGreen, FBlue);
    quint8 h, s, v;
    RGBToHSV(FRed, FGreen, FBlue, h, s, v);
    FHue = h;
    FSat = s;
    FVal = v;
    UpdateHSVInputs();
    UpdateRGBInputs();
    RefreshViews();
}

// Reads a point of the plane, or of the slider with the hue passed through, as a colour. Row 64
// gives saturation 128 and value 255; row 200 gives saturation 255 and value 255 - 144 = 111.
// Points outside end at the nearest limit, so row 300 gives value 0.
void TDlgColors::SetFromPoint(int X, int Y)
{
    FHue = std::clamp(X, 0, 255);
    if (Y < 128) {
        FSat = std::clamp(2 * Y, 0, 255);
        FVal = 255;
    } else {
        FSat = 255;
        FVal = std::clamp(255 - (2 * Y - 256), 0, 255);
    }
    HSVToRGB(quint8(FHue), quint8(FSat), quint8(FVal), FRed, FGreen, FBlue);
    UpdateHSVInputs();
    UpdateRGBInputs();
    RefreshViews();
}

void TDlgColors::FindPreset()
{
    if (FPresetCol > 0 && FPresetRow > 0 && Presets[FPresetRow][FPresetCol] == FCurrent)
        return;
    // The first match wins, going down each column before moving to the next.
    for (int c = 0; c < 13; ++c)
        for (int r = 0; r < 11; ++r)
            if (Presets[r][c] == FCurrent) {
                FPresetCol = c;
                FPresetRow = r;
                return;
            }
    // With -1 in both, the grid frames no swatch and SetInitialColor opens the second page.
    FPresetCol = -1;
    FPresetRow = -1;
}

// Brings the second tab, the name label and the grid's frame in line with the check box.
// Unchecking brings back the name of the colour, which was kept all along.
void TDlgColors::UpdateTransparent()
{
    const bool transparent = FCBTransparent->isChecked();
    FPages->setTabVisible(1, !transparent);
    if (transparent)
        FTxtFarbe->setText(QStringLiteral("Transparent"));
    else
        FTxtFarbe->setText(ColorToName(NewColor(), false));
    // The cast holds because the constructor stores a TColorGrid in FGrid.
    static_cast<TColorGrid*>(FGrid)->Transparent = transparent;
    FGrid->update();
}

// Keeps saturation and value and recomputes RGB. The input being edited is not written back.
void TDlgColors::HueInput()
{
    FHue = std::clamp(FNUDH->Value(), 0, 255);
    HSVToRGB(quint8(FHue), quint8(FSat), quint8(FVal), FRed, FGreen, FBlue);
    UpdateRGBInputs();
    RefreshViews();
}

// One of saturation and value has to be 255 for the plane to show the colour. Entering saturation
// 200 at value 100 therefore raises value to 255 and puts the cross in row 100; entering 255
// leaves value as it is.
void TDlgColors::SaturationInput()
{
    FSat = std::clamp(FNUDS->Value(), 0, 255);
    if (FSat < 255) {
        FVal = 255;
        FNUDV->SetValue(255);
    }
    HSVToRGB(quint8(FHue), quint8(FSat), quint8(FVal), FRed, FGreen, FBlue);
    UpdateRGBInputs();
    RefreshViews();
}

// The counterpart of SaturationInput: value 55 forces saturation to 255 and puts the cross in row
// 228, while value 255 keeps the saturation.
void TDlgColors::ValueInput()
{
    FVal = std::clamp(FNUDV->Value(), 0, 255);
    if (FVal < 255) {
        FSat = 255;
        FNUDS->SetValue(255);
    }
    HSVToRGB(quint8(FHue), quint8(FSat), quint8(FVal), FRed, FGreen, FBlue);
    UpdateRGBInputs();
    RefreshViews();
}

// Takes the three bytes exactly as entered and derives the rest. Unlike the saturation and value
// inputs it forces neither of those to 255, so the cross can be an approximation while the RGB
// result stays exact.
void TDlgColors::RGBInput()
{
    FRed = quint8(std::clamp(FNUDR->Value(), 0, 255));
    FGreen = quint8(std::clamp(FNUDG->Value(), 0, 255));
    FBlue = quint8(std::clamp(FNUDB->Value(), 0, 255));
    FCurrent = NewColor();
    quint8 h, s, v;
    RGBToHSV(FRed, FGreen, FBlue, h, s, v);
    FHue = h;
    FSat = s;
    FVal = v;
    UpdateHSVInputs();
    RefreshViews();
}

// Takes preset indexes, not layout indexes, and does not check them: Column must be 0 to 12 and
// Row 0 to 10, which keyPressEvent ensures.
void TDlgColors::SelectPreset(int Column, int Row)
{
    FPresetCol = Column;
    FPresetRow = Row;
    SetColor(Presets[Row][Column]);
    FGrid->update();
}

// Takes layout indexes from the grid and drops -1, the labels at 0 and the odd gaps. Column index
// 4 becomes preset column 1.
void TDlgColors::GridCellPressed(int Column, int Row)
{
    if (Column <= 0 || Row <= 0 || Column % 2 || Row % 2)
        return;
    FPresetRow = Row / 2 - 1;
    FPresetCol = Column / 2 - 1;
    SetColor(Presets[FPresetRow][FPresetCol]);
    // Picking a swatch ends transparency. SetColor ran while the box could still be checked and
    // then skipped the name, so UpdateTransparent has to follow to show it.
    FCBTransparent->setChecked(false);
    UpdateTransparent();
    FGrid->update();
}

// On the grid page a letter picks the column and a digit or minus the row, while the other
// coordinate stays, or becomes 0 if there was no preset. With none selected, C leads to column 2,
// row 0, which is 0x0000FF. The second page leaves keys to QDialog.
void TDlgColors::keyPressEvent(QKeyEvent* Event)
{
    if (FPages->currentIndex() != 0) {
        QDialog::keyPressEvent(Event);
        return;
    }
    const QString text = Event->text().toUpper();
    // Keys without a single character of text give a null character, which fails the range tests
    // and falls through to the arrow keys.
    const QChar ch = text.size() == 1 ? text[0] : QChar();
    int col = FPresetCol, row = FPresetRow;
    bool handled = true;
    if (ch >= QLatin1Char('A') && ch <= QLatin1Char('M')) {
        col = ch.unicode() - 'A';
        row = std::max(row, 0);
    } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
        row = ch.unicode() - '0';
        col = std::max(col, 0);
    } else if (ch == QLatin1Char('-')) {
        row = 10;
        col = std::max(col, 0);
    } else if (Event->key() == Qt::Key_Left || Event->key() == Qt::Key_Right || Event->key() == Qt::Key_Up ||
               Event->key() == Qt::Key_Down) {
        // Without a preset the move starts from the first swatch, so Right leads to column 1, row
        // 0. At an edge the selection stays put instead of wrapping, but the key still counts as
        // handled.
        col = std::max(col, 0);
        row = std::max(row, 0);
        if (Event->key() == Qt::Key_Left && col > 0)
            --col;
        else if (Event->key() == Qt::Key_Right && col < 12)
            ++col;
        else if (Event->key() == Qt::Key_Up && row > 0)
            --row;
        else if (Event->key() == Qt::Key_Down && row < 10)
            ++row;
    } else {
        handled = false;
    }
    if (!handled) {
        QDialog::keyPressEvent(Event);
        return;
    }
    SelectPreset(col, row);
    Event->accept();
}

// The box is set before the colour, so that RefreshViews knows whether it may write the name;
// UpdateTransparent then settles label, tab and frame. If transparency is not allowed, the box is
// cleared and TransparentColor simply starts as white.
void TDlgColors::PrepareTransparent(quint32 Colour, bool AllowTransparent)
{
    FNBZusatz->setCurrentIndex(AllowTransparent ? 1 : 0);
    FCBTransparent->setChecked(AllowTransparent && Colour == TransparentColor);
    SetInitialColor(Colour);
    UpdateTransparent();
}

// Opacity is shown in whole percent, so alpha 128 becomes 50.
void TDlgColors::PrepareAlpha(quint32 Colour, quint8 Alpha)
{
    FNBZusatz->setCurrentIndex(2);
    FTBDeckung->SetPosition(Round(Alpha / 255.0 * 100.0));
    SetInitialColor(Colour);
    UpdateTransparent();
}

// The box counts only while its page is the one in use; otherwise the plain colour is returned.
quint32 TDlgColors::ResultTransparent() const
{
    if (FNBZusatz->currentIndex() == 1 && FCBTransparent->isChecked())
        return TransparentColor;
    return NewColor();
}

void TDlgColors::ResultAlpha(quint32& Colour, quint8& Alpha) const
{
    Colour = NewColor();
    // Turns percent back into a byte: 50 gives 128 again. There are only 101 positions for 256
    // alphas, so some come back slightly changed even if the bar is not touched: 100 is shown as
    // 39 and returns as 99.
    Alpha = quint8(std::clamp(Round(FTBDeckung->Position() * 255.0 / 100.0), 0, 255));
}

// Colour is both the starting value and the result. On Cancel it keeps its value and the answer is
// false.
bool TDlgColors::Execute(quint32& Colour, bool AllowTransparent, QWidget* Parent)
{
    TDlgColors dialog(Parent);
    dialog.PrepareTransparent(Colour, AllowTransparent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Colour = dialog.ResultTransparent();
    return true;
}

// Like Execute, but with the opacity bar in place of the transparency box; Colour and Alpha change
// together or not at all.
bool TDlgColors::ExecuteWithAlpha(quint32& Colour, quint8& Alpha, QWidget* Parent)
{
    TDlgColors dialog(Parent);
    dialog.PrepareAlpha(Colour, Alpha);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ResultAlpha(Colour, Alpha);
    return true;
}
