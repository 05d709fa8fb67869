/*
 * Lets the user pick one colour with its opacity, or two colours and a gradient kind. A click runs
 * through ClickButton, which offers copies of colour and alpha to OnBtnClick and stores them when
 * the handler reports a choice. TColorBlend plugs its own handlers into its two boxes, keeps a
 * second copy of their values and draws the gradient previews from that copy. Its setters store,
 * repaint and then go through Notify, which LoadBlend and LoadSettings mute with FNotify.
 */
#include "controls/ColorStuff.h"

#include "foundation/drawing/PlatformColors.h"

#include "controls/ButtonPictures.h"
#include "controls/DlgColors.h"
#include "controls/ControlPainters.h"
#include "controls/ImageButtons.h"
#include "foundation/drawing/NamedColors.h"

#include <algorithm>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Swaps red and blue, since the box keeps red in the lowest byte and ARGB keeps blue there. Colour
// 0x00FF8000 with alpha 0x80 becomes 0x800080FF. The marker for no colour has no channels and
// becomes 0, which SetARGB and LoadBlend read back as no colour.
ARGB MakeBoxARGB(quint32 Color, quint8 Alpha)
{
    if (Color == ColorBoxNone)
        return 0;
    return (ARGB(Alpha) << 24) | ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}

// The transparency tile: a small grey checkerboard.
void FillTransparentTile(QPainter& Painter, const QRect& Rect)
{
    // One tile holds four squares of 4 by 4 pixels, white and grey in turn, and the brush repeats
    // it over Rect. The pattern starts at the painter's brush origin, not at the corner of Rect.
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(QColor(0xFF, 0xFF, 0xFF));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x < 4) != (y < 4))
                tile.setPixel(x, y, qRgb(0xC0, 0xC0, 0xC0));
    Painter.fillRect(Rect, QBrush(tile));
}

// The order here is that of the list, not of the kind numbers: index 3 holds kind 25. Code has to
// go through the item's number and must not take the list index for the kind.
const TBlendKindItem KindItems[] = {
    {0, "einfarbig 1"}, {1, "einfarbig 2"}, {2, "vertikal"}, {25, "vertikal (umgekehrt)"},
    {3, "vert. zur Mitte"}, {4, "horizontal"}, {26, "horizontal (umgekehrt)"}, {5, "horz. zur Mitte"},
    {27, "nach außen"}, {28, "nach innen"}, {29, "diag. / nach innen"}, {30, " diag. \\ nach innen"},
    {6, "Quadrat mittig"}, {7, "Q obenlinks"}, {8, "Q obenrechts"}, {9, "Q untenlinks"},
    {10, "Q untenrechts"}, {11, "Rechteck mittig"}, {12, "R obenlinks"}, {13, "R obenrechts"},
    {14, "R untenlinks"}, {15, "R untenrechts"}, {16, "Kreis"}, {17, "Ellipse"},
    {18, "Abgr. Rechteck"}, {19, "Oval"}, {20, "konisch"}, {21, "diag. von obenlinks"},
    {22, "diag. von obenrechts"}, {23, "diag. von untenlinks"}, {24, "diag. von untenrechts"},
};

} // namespace

// ---------------------------------------------------------------- TVarnColorBox

TVarnColorBox::TVarnColorBox(QWidget* Parent) : TCustomVarnPanel(Parent)
{
    // The button has to exist before SetNewStyle runs, since that method and Arrange use FButton
    // without a test.
    FButton = new TImgSpeedBtn(this);
    FButton->SetDefaultImages(true);
    FButton->SetEnabledIndex(18);
    connect(FButton, &TCustomSpeedBtn::Clicked, this, [this] { ClickButton(); });
    resize(100, 30);
    SetNewStyle(true);
}

// Repaints but fires no OnChanged; only a choice made through ClickButton does, so a form can set
// the colour without hearing back from it.
void TVarnColorBox::SetInnerColor(quint32 Value)
{
    if (FInnerColor == Value)
        return;
    FInnerColor = Value;
    update();
}

void TVarnColorBox::SetInnerAlpha(quint8 Value)
{
    if (FInnerAlpha == Value)
        return;
    FInnerAlpha = Value;
    update();
}

ARGB TVarnColorBox::GetARGB() const { return MakeBoxARGB(FInnerColor, FInnerAlpha); }

// Reverse of GetARGB: 0x80FF0000 gives alpha 0x80 and colour 0x000000FF. Both fields are written
// directly, so one repaint is enough, and OnChanged stays silent as with the setters.
void TVarnColorBox::SetARGB(ARGB Value)
{
    if (Value == 0) {
        FInnerAlpha = 255;
        FInnerColor = ColorBoxNone;
    } else {
        FInnerAlpha = quint8(Value >> 24);
        FInnerColor = ((Value >> 16) & 0xFF) | (Value & 0xFF00) | ((Value & 0xFF) << 16);
    }
    update();
}

void TVarnColorBox::SetNewStyle(bool Value)
{
    FNewStyle = Value;
    FButton->SetDefaultSize(Value ? dsImages22 : dsImages18);
    Arrange();
}

// The button is a square as high as the box, set against the right edge. Arrange also runs from
// resizeEvent; the height is already right by then, so setting it again does not start an endless
// round of resizing.
void TVarnColorBox::Arrange()
{
    const int side = FNewStyle ? 30 : 25;
    setFixedHeight(side);
    FButton->setGeometry(width() - side, 0, side, side);
}

void TVarnColorBox::resizeEvent(QResizeEvent* Event)
{
    TCustomVarnPanel::resizeEvent(Event);
    Arrange();
}

void TVarnColorBox::SetEnabled(bool Value)
{
    TCustomVarnPanel::SetEnabled(Value);
    FButton->setEnabled(Value);
    // The ink of the percentage depends on Enabled(), so the box has to be drawn again.
    update();
}

// Works on copies, so whatever a handler writes is dropped unless it sets changed. OnChanged runs
// last, when both values are stored, and also when the handler chose the same colour again.
void TVarnColorBox::ClickButton()
{
    if (!OnBtnClick)
        return;
    quint32 color = FInnerColor;
    quint8 alpha = FInnerAlpha;
    bool changed = false;
    OnBtnClick(this, color, alpha, changed);
    if (!changed)
        return;
    SetInnerAlpha(alpha);
    SetInnerColor(color);
    if (OnChanged)
        OnChanged(this);
}

void TVarnColorBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    QRect area(0, 0, width() - 25, height());
    // The raised bevel: light at the top left, dark at the bottom right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(area.left(), area.top(), area.right(), area.top());
    painter.drawLine(area.left(), area.top(), area.left(), area.bottom());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    painter.drawLine(area.right(), area.top(), area.right(), area.bottom());
    area.adjust(2, 2, -2, -2);
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const bool enabled = Enabled();
    // Both markers are handled before the plain fill, because they stand for a state and not for a
    // colour. Neither picture shows the alpha.
    if (FInnerColor == ColorBoxTransparent) {
        FillTransparentTile(painter, area);
        QFont font(QStringLiteral("Arial Narrow"));
        font.setPointSize(8);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString text =
            QFontMetrics(font).elidedText(QStringLiteral("Transparent"), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    if (FInnerColor == ColorBoxNone) {
        painter.fillRect(area, Qt::white);
        const QRect cross = area.adjusted(2, 2, -2, -2);
        painter.setPen(QPen(palette().color(QPalette::Button), 2));
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        return;
    }
    // The fill takes the colour without its alpha; the percentage written over it is what tells a
    // translucent colour from an opaque one.
    painter.fillRect(area, PlatformQColor(FInnerColor));
    if (FInnerAlpha < 255) {
        const bool light = ColorBrightness(FInnerColor) >= 128;
        QColor ink = light ? QColor(Qt::black) : QColor(Qt::white);
        if (!enabled)
            ink = light ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
        painter.setPen(ink);
        painter.setFont(font());
        // The division rounds down: alpha 128 gives 12800 / 255 = 50%, and 254 gives 99%, so a
        // colour that is not fully opaque is not labelled 100%.
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                         QStringLiteral("%1%").arg(int(FInnerAlpha) * 100 / 255));
    }
}

// ---------------------------------------------------------------- TColorBlend

const TBlendKindItem* BlendKindItems() { return KindItems; }

TColorBlend::TColorBlend(QWidget* Parent) : TCustomVarnPanel(Parent)
{
    FBox1 = new TVarnColorBox(this);
    FBox2 = new TVarnColorBox(this);
    FList = new TDataComboBox(this);
    FList->SetItemHeight(24);
    // Both the rows of the open list and the closed field are drawn through this handler, so each
    // shows its gradient in the current colours.
    FList->OnDrawItem = [this](TMyComboBox*, QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) {
        DrawKindItem(Painter, Index, Rect, State);
    };
    for (const TBlendKindItem& item : KindItems)
        FList->AddItem(QString::fromUtf8(item.Name), item.Kind);
    // AddItem leaves nothing selected, so the first item, kind 0, is selected here to agree with
    // FBlendFill.
    FList->setCurrentIndex(0);
    FBox1->SetInnerColor(FColor1);
    FBox2->SetInnerColor(FColor2);
    FBox1->setGeometry(4, 2, FBtnWidths, 30);
    // Runs inside the box's ClickButton, before the box has stored the choice. During OnChange the
    // new values are therefore in Color1 and Alpha1, while Box1 still holds the old ones and takes
    // them over after this returns. Box2 works the same way.
    FBox1->OnBtnClick = [this](QObject*, quint32& Color, quint8& Alpha, bool& Changed) {
        if (!OnColorBox1Click)
            return;
        OnColorBox1Click(this, Color, Alpha, Changed);
        if (Changed) {
            FColor1 = Color;
            FAlpha1 = Alpha;
            FList->update();
            if (OnChange)
                OnChange(this);
        }
    };
    FBox2->OnBtnClick = [this](QObject*, quint32& Color, quint8& Alpha, bool& Changed) {
        if (!OnColorBox2Click)
            return;
        OnColorBox2Click(this, Color, Alpha, Changed);
        if (Changed) {
            FColor2 = Color;
            FAlpha2 = Alpha;
            FList->update();
            if (OnChange)
                OnChange(this);
        }
    };
    // QComboBox emits activated only for a choice by the user, so the SelectObject call in
    // SetBlendFill does not come back here. Picking the current kind again gives no OnChange.
    connect(FList, qOverload<int>(&QComboBox::activated), this, [this](int Index) {
        if (Index < 0)
            return;
        const int kind = int(FList->Object(Index));
        if (kind != FBlendFill) {
            FBlendFill = kind;
            Notify();
        }
    });
    resize(241, 34);
    Arrange();
    FNotify = true;
}

// At a width of 241 with box widths of 75, the boxes start at 4 and 162 and the list starts at 83
// with a width of 75, which leaves gaps of 4 pixels. The lower limit of 10 keeps the list's width
// from going negative in a narrow panel.
void TColorBlend::Arrange()
{
    setFixedHeight(34);
    const int top = FNewStyle ? 2 : 4;
    const int h = FNewStyle ? 30 : 26;
    FBox1->setGeometry(4, top, FBtnWidths, h);
    FBox2->setGeometry(width() - FBtnWidths - 4, top, FBtnWidths, h);
    FList->setGeometry(FBtnWidths + 8, 2, std::max(width() - 2 * FBtnWidths - 16, 10), 30);
}

void TColorBlend::resizeEvent(QResizeEvent* Event)
{
    TCustomVarnPanel::resizeEvent(Event);
    Arrange();
}

void TColorBlend::Notify()
{
    if (FNotify && OnChange)
        OnChange(this);
}

// Field, box and list have to change together, as the previews are drawn from the field and not
// from the box. An equal value returns early and so causes no OnChange. The setters for the second
// colour and the alphas follow the same pattern.
void TColorBlend::SetColor1(quint32 Value)
{
    if (Value == FColor1)
        return;
    FColor1 = Value;
    FBox1->SetInnerColor(Value);
    FList->update();
    Notify();
}

void TColorBlend::SetAlpha1(quint8 Value)
{
    if (Value == FAlpha1)
        return;
    FAlpha1 = Value;
    FBox1->SetInnerAlpha(Value);
    FList->update();
    Notify();
}

void TColorBlend::SetColor2(quint32 Value)
{
    if (Value == FColor2)
        return;
    FColor2 = Value;
    FBox2->SetInnerColor(Value);
    FList->update();
    Notify();
}

void TColorBlend::SetAlpha2(quint8 Value)
{
    if (Value == FAlpha2)
        return;
    FAlpha2 = Value;
    FBox2->SetInnerAlpha(Value);
    FList->update();
    Notify();
}

// A number that no item carries is still stored, but SelectObject then leaves the list without a
// selection.
void TColorBlend::SetBlendFill(int Value)
{
    if (Value == FBlendFill)
        return;
    FBlendFill = Value;
    FList->SelectObject(Value);
    Notify();
}

void TColorBlend::SetBtnWidths(int Value)
{
    FBtnWidths = std::max(Value, 0);
    Arrange();
}

void TColorBlend::SetNewStyle(bool Value)
{
    FNewStyle = Value;
    FBox1->SetNewStyle(Value);
    FBox2->SetNewStyle(Value);
    Arrange();
}

void TColorBlend::SetEnabled(bool Value)
{
    TCustomVarnPanel::SetEnabled(Value);
    FBox1->SetEnabled(Value);
    FBox2->SetEnabled(Value);
    FList->SetEnabled(Value);
}

ARGB TColorBlend::ARGB1() const { return MakeBoxARGB(FColor1, FAlpha1); }
ARGB TColorBlend::ARGB2() const { return MakeBoxARGB(FColor2, FAlpha2); }

void TColorBlend::StoreBlend(ARGB& Color1, ARGB& Color2, int& Kind) const
{
    Color1 = ARGB1();
    Color2 = ARGB2();
    Kind = FBlendFill;
}

// Loads without any OnChange. The earlier FNotify is put back instead of plain true, so a call
// made while notices are off leaves them off. The values go through the setters so that boxes and
// list follow.
void TColorBlend::LoadBlend(ARGB Color1, ARGB Color2, int Kind)
{
    const bool notify = FNotify;
    FNotify = false;
    auto split = [](ARGB Value, quint32& Color, quint8& Alpha) {
        if (Value == 0) {
            Color = ColorBoxNone;
            Alpha = 255;
        } else {
            Alpha = quint8(Value >> 24);
            Color = ((Value >> 16) & 0xFF) | (Value & 0xFF00) | ((Value & 0xFF) << 16);
        }
    };
    quint32 c;
    quint8 a;
    split(Color1, c, a);
    SetColor1(c);
    SetAlpha1(a);
    split(Color2, c, a);
    SetColor2(c);
    SetAlpha2(a);
    SetBlendFill(Kind);
    FNotify = notify;
}

void TColorBlend::StoreSettings(TColorBlendSettings& Settings) const
{
    Settings.Color1 = FColor1;
    Settings.Alpha1 = FAlpha1;
    Settings.Color2 = FColor2;
    Settings.Alpha2 = FAlpha2;
    // The kind numbers in KindItems run from 0 to 30 and fit into the byte.
    Settings.BlendFill = quint8(FBlendFill);
    Settings.Enabled = Enabled();
}

// Silent like LoadBlend, but takes the colours in the boxes' own form, markers included, and
// restores the enabled state too.
void TColorBlend::LoadSettings(const TColorBlendSettings& Settings)
{
    const bool notify = FNotify;
    FNotify = false;
    SetColor1(Settings.Color1);
    SetAlpha1(Settings.Alpha1);
    SetColor2(Settings.Color2);
    SetAlpha2(Settings.Alpha2);
    SetBlendFill(Settings.BlendFill);
    SetEnabled(Settings.Enabled);
    FNotify = notify;
}

// Index is -1 when the closed field has no selection; Object would throw for it, so nothing is
// drawn.
void TColorBlend::DrawKindItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    if (Index < 0)
        return;
    // The checkerboard has to be painted first so that it shows through a translucent gradient.
    if (FAlpha1 < 255 || FAlpha2 < 255)
        FillTransparentTile(Painter, Rect);
    PaintBlend(&Painter, Rect, ARGB1(), ARGB2(), int(FList->Object(Index)));
    QFont font = Painter.font();
    font.setBold(true);
    Painter.setFont(font);
    const QString text = FList->itemText(Index);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    Painter.setPen(Qt::white);
    // Four white copies, each one pixel off, give the name an outline that keeps it readable on a
    // gradient of any colour.
    for (const QPoint& d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        Painter.drawText(Rect.translated(d), flags, text);
    Painter.setPen((State & odFocus) ? QColor(Qt::red) : QColor(Qt::black));
    Painter.drawText(Rect, flags, text);
}

// The handler is stored in the box whose pointer it captures, so the pointer stays valid as long
// as the handler exists. Changed is called without a test and must not be empty.
TVarnColorBox* MakePlainColourBox(QWidget* Parent, const char* Name, bool NoneToBlack, std::function<void()> Changed)
{
    auto* Box = new TVarnColorBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setMinimumSize(90, 24);
    Box->OnBtnClick = [Box, NoneToBlack](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
        // Color and Alpha are ClickButton's copies, so a cancelled dialog leaves the marker for no
        // colour in the box.
        if (NoneToBlack && Color == ColorBoxNone) {
            Color = 0;
            Alpha = 255;
        }
        Chosen = TDlgColors::Execute(Color, false, Box->window());
        if (Chosen)
            Alpha = 255;
    };
    Box->OnChanged = [Changed](TVarnColorBox*) { Changed(); };
    return Box;
}
