#include "controls/TCharListBox.h"

#include "foundation/drawing/GdiPStuff.h"
#include "foundation/drawing/TMyGraphics.h"
#include "platform/base/Cp1252.h"
#include "platform/gdiplus/TGPFont.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

constexpr int Columns = 32;
constexpr int Rows = 7;
constexpr int FirstCode = 32;
constexpr int CellWidth = 20;
constexpr int CellHeight = 25;
// The grid starts inside a margin of 10 and a sunken edge of 2.
constexpr int GridLeft = 12;
constexpr int GridTop = 12;
constexpr int GridWidth = Columns * CellWidth;
constexpr int GridHeight = Rows * CellHeight;

QString CharOf(int Code)
{
    return DecodeCp1252(QByteArray(1, char(Code)));
}

} // namespace

TCharListBox::TCharListBox(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("CharListBox1"));
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(664, 199);
}

void TCharListBox::SetFontName(const QString& Name)
{
    if (Name == FFontName)
        return;
    FFontName = Name;
    update();
}

void TCharListBox::SetSelectedChar(quint8 Code)
{
    if (Code == FSelectedChar)
        return;
    FSelectedChar = Code;
    update();
}

QRect TCharListBox::CellRect(quint8 Code) const
{
    const int I = std::max(int(Code), FirstCode) - FirstCode;
    return QRect(GridLeft + (I % Columns) * CellWidth, GridTop + (I / Columns) * CellHeight, CellWidth, CellHeight);
}

quint8 TCharListBox::CodeAt(const QPoint& Pos) const
{
    const int C = std::clamp((Pos.x() - GridLeft) / CellWidth - (Pos.x() < GridLeft ? 1 : 0), 0, Columns - 1);
    const int R = std::clamp((Pos.y() - GridTop) / CellHeight - (Pos.y() < GridTop ? 1 : 0), 0, Rows - 1);
    return quint8(FirstCode + R * Columns + C);
}

void TCharListBox::paintEvent(QPaintEvent*)
{
    // Painted off-screen and copied in one step.
    QImage Buffer(size(), QImage::Format_ARGB32_Premultiplied);
    Buffer.fill(palette().color(QPalette::Window));
    {
        QPainter P(&Buffer);
        QStyleOptionFrame Frame;
        Frame.initFrom(this);
        Frame.rect = QRect(10, 10, GridWidth + 4, GridHeight + 4);
        Frame.lineWidth = 2;
        Frame.midLineWidth = 0;
        Frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &Frame, &P, this);

        TMyGraphics G(&P, false, true);
        SharedBrush().SetColor(0xFFFFFFFFu);
        G.FillRectangle(SharedBrush(), TGPRectF(GridLeft, GridTop, GridWidth, GridHeight));
        PrepareSharedPenARGB(0xFF808080u, TGPDashStyle::Solid, 1);
        for (int Y = GridTop + CellHeight; Y < GridTop + GridHeight; Y += CellHeight)
            G.DrawLine(SharedPen(), GridLeft, Y + 0.5f, GridLeft + GridWidth, Y + 0.5f);
        for (int X = GridLeft + CellWidth; X < GridLeft + GridWidth; X += CellWidth)
            G.DrawLine(SharedPen(), X + 0.5f, GridTop, X + 0.5f, GridTop + GridHeight);

        const auto Small = G.MakeNearestStyleFont(FFontName, false, false, 16);
        for (int Code = FirstCode; Code <= 255; ++Code) {
            if (Code == FSelectedChar)
                continue;
            const QRect R = CellRect(quint8(Code));
            G.DrawAlignedText(CharOf(Code), *Small, 1, 1, TGPRectF(R.x(), R.y(), R.width(), R.height()), 0xFF000000u);
        }
        if (FSelectedChar >= FirstCode) {
            const QRect Cell = CellRect(FSelectedChar);
            const TGPRectF Big(Cell.x() - 10, Cell.y() - 10, 45, 40);
            SharedBrush().SetColor(0xA0FFFFFFu);
            G.FillRectangle(SharedBrush(), Big);
            const QRgb Tint = hasFocus() ? (palette().color(QPalette::Highlight).rgb() & 0xFFFFFFu) | 0x80000000u
                                         : 0x40FFFF00u;
            SharedBrush().SetColor(Tint);
            G.FillRectangle(SharedBrush(), Big);
            G.DrawRectangle(SharedPen(), Big);
            const auto Large = G.MakeNearestStyleFont(FFontName, false, false, 32);
            G.DrawAlignedText(CharOf(FSelectedChar), *Large, 1, 1, Big, 0xFF000000u);
        }
    }
    QPainter(this).drawImage(0, 0, Buffer);
}

void TCharListBox::mousePressEvent(QMouseEvent* Event)
{
    SetSelectedChar(CodeAt(Event->position().toPoint()));
    update();
    QWidget::mousePressEvent(Event);
    setFocus(Qt::MouseFocusReason);
}

void TCharListBox::mouseDoubleClickEvent(QMouseEvent* Event)
{
    SetSelectedChar(CodeAt(Event->position().toPoint()));
    emit DoubleClicked();
}

void TCharListBox::keyPressEvent(QKeyEvent* Event)
{
    const int Code = FSelectedChar;
    int Next;
    switch (Event->key()) {
    case Qt::Key_Left: Next = Code <= FirstCode ? 255 : Code - 1; break;
    case Qt::Key_Right: Next = Code < FirstCode || Code == 255 ? FirstCode : Code + 1; break;
    case Qt::Key_Up: Next = Code < FirstCode ? FirstCode : Code < 64 ? Code + 192 : Code - 32; break;
    case Qt::Key_Down: Next = Code < FirstCode ? FirstCode : Code >= 224 ? Code - 192 : Code + 32; break;
    default: QWidget::keyPressEvent(Event); return;
    }
    SetSelectedChar(quint8(Next));
    update();
}

void TCharListBox::focusInEvent(QFocusEvent* Event)
{
    QWidget::focusInEvent(Event);
    update();
}

void TCharListBox::focusOutEvent(QFocusEvent* Event)
{
    QWidget::focusOutEvent(Event);
    update();
}
