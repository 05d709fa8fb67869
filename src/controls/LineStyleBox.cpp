/*
 * Builds the row of width, style list and colour button and keeps it in step with its own copy of
 * a line style. Loading copies the values in and sets the controls; a user action changes the copy
 * and ends in Changed, which repaints and calls OnChanged, where the owner can store the values
 * back. Widths are held in tenths of a millimetre, while the up-down works in millimetres. The
 * list entries are painted from the same values.
 */
#include "controls/LineStyleBox.h"

#include "controls/ImageButtons.h"
#include "controls/SpinControls.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TGPExtPen.h"
#include "foundation/drawing/TMyGraphics.h"

#include <algorithm>
#include <QLocale>
#include <QPainter>
#include <QResizeEvent>

TLineStyleBox::TLineStyleBox(QWidget* Parent) : TCustomVarnPanel(Parent)
{
    SetBevelOuter(bvNone);
    setFixedHeight(25);
    FUpDown = new TUpDownFloat(this);
    FUpDown->setGeometry(0, 0, 13, 25);
    FUpDown->SetMin(0.1);
    FUpDown->SetMax(5);
    FUpDown->SetIncrement(0.1);
    FUpDown->SetPosition(1);
    // Attached after the start position is set, so setting up does not run WidthChange. Position 1
    // matches the initial FWidth of 10.
    FUpDown->OnChangeValue = [this](QObject*) { WidthChange(); };
    FList = new TDataComboBox(this);
    FList->SetItemHeight(18);
    FList->OnDrawItem = [this](TMyComboBox*, QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) {
        DrawStyleItem(Painter, Index, Rect, State);
    };
    // DrawStyleItem paints the rows, so the text "X" is not what shows. Style n sits in row n + 1,
    // behind the row for no line.
    FList->AddItem(QStringLiteral("X"), -1);
    for (int style = 0; style <= 16; ++style)
        FList->AddItem(QStringLiteral("X"), style);
    FList->setCurrentIndex(0);
    // Qt emits activated only for the user's choice, so setCurrentIndex does not lead back to
    // StyleSelect.
    connect(FList, qOverload<int>(&QComboBox::activated), this, [this](int Index) { StyleSelect(Index); });
    FButton = new TImgSpeedBtn(this);
    FButton->SetDefaultImages(true);
    FButton->SetEnabledIndex(18);
    connect(FButton, &TCustomSpeedBtn::Clicked, this, [this] { ColorButtonClick(); });
    resize(200, 25);
    ArrangeControls();
    UpdateControls();
}

void TLineStyleBox::ArrangeControls()
{
    // At width 200 the list is 162 wide and ends at 175, where the button begins.
    FList->setGeometry(13, 1, std::max(width() - 13 - 25, 10), 25);
    FButton->setGeometry(width() - 25, 0, 25, 25);
}

void TLineStyleBox::resizeEvent(QResizeEvent* Event)
{
    TCustomVarnPanel::resizeEvent(Event);
    ArrangeControls();
}

// Does not call Changed, so OnChanged is not fired from here. FWidth is set before the position,
// so WidthChange would compare with the new width; 15 shows as 1.5.
void TLineStyleBox::LoadLineStyle(const TLineStyle& Style)
{
    FColor = Style.Color;
    FLineStyle = Style.LineStyle;
    FVisible = Style.Visible;
    FWidth = Style.Width;
    FUpDown->SetPosition(double(FWidth) / 10.0);
    UpdateControls();
    update();
    FList->update();
}

void TLineStyleBox::StoreLineStyle(TLineStyle& Style) const
{
    Style.Color = FColor;
    Style.LineStyle = FLineStyle;
    Style.Visible = FVisible;
    Style.Width = FWidth;
}

// A hidden line shows row 0 whatever FLineStyle holds; the style itself is kept.
void TLineStyleBox::UpdateControls()
{
    if (FVisible)
        FList->SelectObject(FLineStyle);
    else
        FList->setCurrentIndex(0);
    FUpDown->setEnabled(FVisible);
    FButton->setEnabled(FVisible);
}

void TLineStyleBox::Changed()
{
    update();
    FList->update();
    if (OnChanged)
        OnChanged(this);
}

// Row 0 only hides the line and keeps its style, width and colour. Row 5 carries the object 4 and
// selects style 4; the -1 of row 0 is not read.
void TLineStyleBox::StyleSelect(int Index)
{
    if (Index < 0)
        return;
    FVisible = Index > 0;
    FUpDown->setEnabled(FVisible);
    FButton->setEnabled(FVisible);
    if (FVisible)
        FLineStyle = quint8(FList->Object(Index));
    Changed();
}

void TLineStyleBox::WidthChange()
{
    // Converted to float before comparing, as FWidth is one. Position 1.5 gives 15, and an
    // unchanged width reports nothing.
    const float width = float(FUpDown->Position() * 10.0);
    if (width == FWidth)
        return;
    FWidth = width;
    Changed();
}

void TLineStyleBox::ColorButtonClick()
{
    if (!OnBtnClick)
        return;
    // The handler gets copies, so FColor stays as it was unless accepted is set to true. Alpha
    // travels apart, because the converted colour has none: 0x80FF0000 gives alpha 128.
    quint32 color = ARGBToColor(FColor);
    quint8 alpha = quint8(FColor >> 24);
    bool accepted = false;
    OnBtnClick(this, color, accepted, alpha);
    if (!accepted)
        return;
    FColor = MakeARGBFromColor(alpha, color);
    Changed();
}

// Row 0 shows its text and a negative index just white. The other rows depend on whether the popup
// list or the closed field is painted.
void TLineStyleBox::DrawStyleItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    TMyGraphics graphics(&Painter, false, true);
    const TGPRectF rect(float(Rect.left()), float(Rect.top()), float(Rect.width()), float(Rect.height()));
    if (Index <= 0) {
        graphics.FillRectangle(SharedWhiteBrush(), rect);
        if (Index == 0)
            graphics.DrawLabelText(QStringLiteral("(Keine)"), rect, 10, 0xFF000000u);
        return;
    }
    const quint8 style = quint8(FList->Object(Index));
    const float mid = float((Rect.top() + Rect.top() + Rect.height()) / 2);
    const float x1 = float(Rect.left() + 2), x2 = float(Rect.left() + Rect.width() - 2);
    if (!(State & odComboBoxEdit)) {
        const bool selected = State & odSelected;
        TGPSolidBrush back(selected ? ColorToARGB(0x8000000Du) : 0xFFFFFFFFu);
        graphics.FillRectangle(back, rect);
        // The pen is shared, so it is set up right before each line. Its thickness is fixed here
        // and does not follow FWidth.
        PrepareSharedExtPen(selected ? ColorToARGB(0x8000000Eu) : 0xFF000000u, style, selected ? 2.0f : 3.0f);
        graphics.DrawLine(SharedExtPen(), x1, mid, x2, mid);
        return;
    }
    // The closed field shows the line in its real colour, on white below brightness 193 and
    // otherwise on black, so that a light line stays visible. The width is written over it, 10 as
    // 1.0 mm with the locale's decimal sign.
    graphics.FillRectangle(ARGBBrightness(FColor) < 193 ? SharedWhiteBrush() : SharedBlackBrush(), rect);
    PrepareSharedExtPen(FColor, style, 3.0f);
    graphics.DrawLine(SharedExtPen(), x1, mid, x2, mid);
    const QString text = QLocale().toString(double(FWidth) / 10.0, 'f', 1) + QStringLiteral(" mm");
    graphics.DrawLabelText(text, rect, 10, 0xFF808080u);
}
