#include "pictures/TPictureView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

const char* const PictureViewMime = "application/x-mervalo-pictureview";

} // namespace

TPictureView::TPictureView(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("PictureView"));
    resize(150, 180);
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Base);
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setSingleStep(1);
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
    FAutoScroll = new QTimer(this);
    FAutoScroll->setInterval(250);
    connect(FAutoScroll, &QTimer::timeout, this, &TPictureView::AutoScrollTick);
    PlaceScrollBar();
}

int TPictureView::PicWidth() const
{
    return FPicFormat == pfSquare ? FPictureSize : FPictureWidth;
}

int TPictureView::PicHeight() const
{
    return FPicFormat == pfSquare ? FPictureSize : FPictureHeight;
}

int TPictureView::ScrollOffset() const
{
    return FScrollBar->value();
}

#define MV_PICTUREVIEW_SETTER(Name, Member, Type)  \
    void TPictureView::Set##Name(Type Value)        \
    {                                               \
        if (Value == Member)                        \
            return;                                 \
        Member = Value;                             \
        UpdateLayout();                             \
        update();                                   \
    }
MV_PICTUREVIEW_SETTER(PicFormat, FPicFormat, TPicFormat)
MV_PICTUREVIEW_SETTER(PictureSize, FPictureSize, int)
MV_PICTUREVIEW_SETTER(PictureHeight, FPictureHeight, int)
MV_PICTUREVIEW_SETTER(PictureWidth, FPictureWidth, int)
MV_PICTUREVIEW_SETTER(PictureSpace, FPictureSpace, int)
MV_PICTUREVIEW_SETTER(ExtendedSelect, FExtendedSelect, bool)
#undef MV_PICTUREVIEW_SETTER

void TPictureView::SetMultiSelect(bool Value)
{
    if (Value == FMultiSelect)
        return;
    FMultiSelect = Value;
    if (!Value)
        DeselectAll();
    UpdateLayout();
    update();
}

void TPictureView::SetEmptyText(const QString& Value)
{
    FEmptyText = Value;
    update();
}

void TPictureView::SetBordered(bool Value)
{
    FBordered = Value;
    PlaceScrollBar();
    UpdateLayout();
    update();
}

void TPictureView::SetItems(const QList<void*>& Items)
{
    FAnchorIndex = FRangeStart = FRangeEnd = FPressedIndex = -1;
    FCurrentItem = nullptr;
    FSelected.clear();
    FItems = Items;
    UpdateLayout();
    update();
    FScrollBar->setValue(0);
}

void TPictureView::SetCurrentItem(void* Item)
{
    if (Item == FCurrentItem)
        return;
    const int Old = int(FItems.indexOf(FCurrentItem));
    if (FCurrentItem && Old >= 0)
        Deselect(Old, false);
    const int New = int(FItems.indexOf(Item));
    if (Item && New >= 0) {
        Select(New, true);
        FAnchorIndex = FRangeStart = FRangeEnd = New;
    }
    FCurrentItem = Item;
}

QRect TPictureView::ClientRect() const
{
    QRect R = rect();
    if (FBordered)
        R.adjust(2, 2, -2, -2);
    R.setRight(FScrollBar->x() - 1);
    return R;
}

QRect TPictureView::CellRect(int Index) const
{
    if (FColumns <= 0 || Index < 0)
        return {};
    const int C = Index % FColumns;
    const int R = Index / FColumns;
    return QRect(FPictureSpace + C * ColumnStep(), FPictureSpace + R * RowStep() - ScrollOffset(), PicWidth(),
                 PicHeight());
}

int TPictureView::ItemAt(int X, int Y) const
{
    if (FColumns <= 0 || X < FPictureSpace || X >= FColumns * ColumnStep())
        return -1;
    const int YY = Y + ScrollOffset();
    if (YY < FPictureSpace)
        return -1;
    // The space to the left of and above each picture belongs to no cell.
    const int C = (X - FPictureSpace) / ColumnStep();
    const int R = (YY - FPictureSpace) / RowStep();
    if ((X - FPictureSpace) % ColumnStep() >= PicWidth() || (YY - FPictureSpace) % RowStep() >= PicHeight())
        return -1;
    const int Index = C + R * FColumns;
    return Index < FItems.size() ? Index : -1;
}

bool TPictureView::IsSelected(int Index) const
{
    return Index >= 0 && Index < FItems.size() && FSelected.contains(FItems.at(Index));
}

int TPictureView::ScrollMaximum() const
{
    return RowStep() * FRows + FPictureSpace;
}

int TPictureView::AutoScrollDirection() const
{
    return FAutoScroll->isActive() ? FScrollDirection : 0;
}

void TPictureView::PlaceScrollBar()
{
    const int W = FScrollBar->sizeHint().width();
    if (FBordered)
        FScrollBar->setGeometry(width() - 4 - W, 2, W, height() - 4);
    else
        FScrollBar->setGeometry(width() - W, 0, W, height());
}

void TPictureView::UpdateLayout()
{
    const QRect Client = ClientRect();
    if (FItems.isEmpty()) {
        FColumns = FRows = 0;
    } else {
        FColumns = std::max(0, Client.width()) / std::max(1, ColumnStep());
        if (FColumns == 0)
            return;
        FRows = int((FItems.size() + FColumns - 1) / FColumns);
    }
    FScrollBar->setSingleStep(RowStep());
    FScrollBar->setPageStep(std::max(RowStep(), Client.height() / std::max(1, RowStep())));
    FScrollBar->setRange(0, std::max(0, ScrollMaximum() - Client.height()));
}

void TPictureView::resizeEvent(QResizeEvent*)
{
    PlaceScrollBar();
    UpdateLayout();
}

void TPictureView::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // The scroll bar stays usable while the view is disabled.
    if (Event->type() == QEvent::EnabledChange)
        FScrollBar->setEnabled(true);
}

void TPictureView::paintEvent(QPaintEvent*)
{
    QPainter P(this);
    const QRect Client = ClientRect();
    P.fillRect(rect(), palette().color(QPalette::Base));
    if (FItems.isEmpty()) {
        if (FEmptyText.isEmpty())
            return;
        const QSize Size = P.fontMetrics().size(Qt::TextSingleLine, FEmptyText);
        QRect Box(QPoint(0, 0), Size);
        Box.moveCenter(Client.center());
        P.fillRect(Box, palette().color(QPalette::Base));
        if (isEnabled()) {
            P.setPen(palette().color(QPalette::Text));
        } else {
            P.setPen(palette().color(QPalette::Light));
            P.drawText(Box.translated(1, 1), Qt::AlignCenter, FEmptyText);
            P.setPen(palette().color(QPalette::Dark));
        }
        P.drawText(Box, Qt::AlignCenter, FEmptyText);
        return;
    }
    if (FColumns > 0 && OnPaintItem) {
        P.setClipRect(Client);
        const int FirstRow = std::max(0, (ScrollOffset() - FPictureSpace) / RowStep());
        for (int Index = FirstRow * FColumns; Index < FItems.size(); ++Index) {
            const QRect Cell = CellRect(Index);
            if (Cell.top() >= Client.bottom())
                break;
            if (Cell.bottom() < Client.top())
                continue;
            P.save();
            OnPaintItem(this, P, Cell, FItems.at(Index), IsSelected(Index));
            P.restore();
        }
    }
    if (FMarkerCell.x() >= 0) {
        const int W = std::max(FPictureSpace / 2, 2);
        const QRect Bar(FMarkerCell.x() * ColumnStep() + W / 2,
                        FMarkerCell.y() * RowStep() + FPictureSpace - ScrollOffset(), W, PicHeight());
        P.fillRect(Bar, QBrush(Qt::black, Qt::Dense4Pattern));
    }
}

void TPictureView::Notify(int Index)
{
    if (OnSelectItem && Index >= 0 && Index < FItems.size())
        OnSelectItem(this, Index, FItems.at(Index));
}

void TPictureView::Select(int Index, bool WithNotify)
{
    if (Index < 0 || Index >= FItems.size())
        return;
    if (!FSelected.contains(FItems.at(Index)))
        FSelected.append(FItems.at(Index));
    update(CellRect(Index));
    if (WithNotify)
        Notify(Index);
}

void TPictureView::Deselect(int Index, bool WithNotify)
{
    if (Index < 0 || Index >= FItems.size())
        return;
    FSelected.removeAll(FItems.at(Index));
    update(CellRect(Index));
    if (WithNotify)
        Notify(Index);
}

void TPictureView::DeselectAll()
{
    FSelected.clear();
    update();
}

void TPictureView::mousePressEvent(QMouseEvent* Event)
{
    if (!isEnabled())
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint Pos = Event->position().toPoint();
    FPressPos = Pos;
    FPressedIndex = ItemAt(Pos.x(), Pos.y());
    const bool Right = Event->button() == Qt::RightButton;
    if (Right && IsSelected(FPressedIndex)) {
        FPressedIndex = -1;
        return;
    }
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    const bool Shift = Mods & Qt::ShiftModifier;
    const bool Ctrl = Mods & Qt::ControlModifier;
    const bool DragBegins = CanDrag && Event->button() == Qt::LeftButton && !Shift && !Ctrl && FPressedIndex >= 0;
    FDragPending = DragBegins;
    if (DragBegins && FMultiSelect && IsSelected(FPressedIndex)) {
        FAnchorIndex = FPressedIndex;
        return;
    }
    auto SingleSelect = [&] {
        if (FPressedIndex == FAnchorIndex)
            return;
        DeselectAll();
        Select(FPressedIndex, DragBegins);
        if (DragBegins && FPressedIndex >= 0)
            FCurrentItem = FItems.at(FPressedIndex);
        FAnchorIndex = FPressedIndex;
    };
    if (!FMultiSelect) {
        SingleSelect();
    } else if (!FExtendedSelect) {
        if (IsSelected(FPressedIndex))
            Deselect(FPressedIndex, true);
        else
            Select(FPressedIndex, true);
    } else if (Shift) {
        DeselectAll();
        if (!(Ctrl && FRangeStart >= 0)) {
            FRangeStart = FAnchorIndex;
        }
        FRangeEnd = FPressedIndex;
        if (FRangeStart >= 0 && FRangeEnd >= 0)
            for (int I = std::min(FRangeStart, FRangeEnd); I <= std::max(FRangeStart, FRangeEnd); ++I)
                Select(I, false);
        Notify(FPressedIndex);
    } else if (!Ctrl) {
        DeselectAll();
        FAnchorIndex = -1;
        SingleSelect();
    }
}

void TPictureView::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint Pos = Event->position().toPoint();
    setCursor(ItemAt(Pos.x(), Pos.y()) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (FDragPending && (Event->buttons() & Qt::LeftButton)
        && (Pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FDragPending = false;
        StartDrag();
    }
}

void TPictureView::StartDrag()
{
    FDragOverSelf = false;
    auto* Drag = new QDrag(this);
    QMimeData* Data = OnStartDrag ? OnStartDrag(this) : nullptr;
    if (!Data) {
        Data = new QMimeData;
        Data->setData(QString::fromLatin1(PictureViewMime), QByteArray::number(FPressedIndex));
    }
    Drag->setMimeData(Data);
    Drag->exec(Qt::CopyAction | Qt::MoveAction);
    EndDrag();
}

void TPictureView::EndDrag()
{
    FDragPending = false;
    FAutoScroll->stop();
    SetMarker({-1, -1});
    if (!FDragOverSelf && FMultiSelect && FAnchorIndex >= 0 && FAnchorIndex < FItems.size()) {
        DeselectAll();
        Select(FAnchorIndex, true);
        FCurrentItem = FItems.at(FAnchorIndex);
    }
    if (OnEndDrag)
        OnEndDrag(this);
}

void TPictureView::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!isEnabled())
        return;
    FDragPending = false;
    const Qt::KeyboardModifiers Mods = Event->modifiers();
    const bool Shift = Mods & Qt::ShiftModifier;
    const bool Ctrl = Mods & Qt::ControlModifier;
    if (FPressedIndex >= 0) {
        if (!FMultiSelect || !Ctrl) {
            if (FAnchorIndex == FPressedIndex) {
                FCurrentItem = FItems.at(FPressedIndex);
                Notify(FPressedIndex);
            }
        } else if (!Shift) {
            if (!IsSelected(FPressedIndex)) {
                Select(FPressedIndex, true);
            } else if (FSelected.size() > 1) {
                Deselect(FPressedIndex, true);
                const bool WasAnchor = FPressedIndex == FAnchorIndex;
                FPressedIndex = int(FItems.indexOf(FSelected.first()));
                if (!WasAnchor && FPressedIndex < 0)
                    FCurrentItem = nullptr;
            }
            FAnchorIndex = FPressedIndex;
        }
    }
    if (OnClick)
        OnClick(this, FPressedIndex, FPressedIndex >= 0 ? FItems.at(FPressedIndex) : nullptr);
}

void TPictureView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    if (!isEnabled())
        return;
    FDragPending = false;
    const QPoint Pos = Event->position().toPoint();
    FPressedIndex = ItemAt(Pos.x(), Pos.y());
    if (OnDblClick)
        OnDblClick(this, FPressedIndex, FPressedIndex >= 0 ? FItems.at(FPressedIndex) : nullptr);
}

void TPictureView::contextMenuEvent(QContextMenuEvent* Event)
{
    // Only over a cell of an enabled view; the pressed item is confirmed.
    if (!isEnabled() || ItemAt(Event->pos().x(), Event->pos().y()) < 0) {
        Event->accept();
        return;
    }
    if (FPressedIndex >= 0 && FPressedIndex == FAnchorIndex)
        Notify(FPressedIndex);
    Event->ignore();
}

void TPictureView::wheelEvent(QWheelEvent* Event)
{
    const int Steps = Event->angleDelta().y() / 120;
    FScrollBar->setValue(FScrollBar->value() - Steps * RowStep());
    Event->accept();
}

void TPictureView::SetMarker(const QPoint& Cell)
{
    if (Cell == FMarkerCell)
        return;
    FMarkerCell = Cell;
    update();
}

bool TPictureView::DragOverAt(const QMimeData* Data, const QPoint& Pos)
{
    FDragOverSelf = true;
    const bool Accepted = OnDragOver ? OnDragOver(this, Data, Pos) : false;
    if (!Accepted || FColumns <= 0) {
        FAutoScroll->stop();
        SetMarker({-1, -1});
        return Accepted;
    }
    const QRect Client = ClientRect();
    const int Edge = std::max(FPictureSpace, 4);
    if (Pos.y() < Client.top() + Edge) {
        FScrollDirection = -1;
        if (!FAutoScroll->isActive())
            FAutoScroll->start();
    } else if (Pos.y() > Client.bottom() - Edge) {
        FScrollDirection = 1;
        if (!FAutoScroll->isActive())
            FAutoScroll->start();
    } else {
        FAutoScroll->stop();
    }
    int C = Pos.x() / ColumnStep();
    int R = (Pos.y() + ScrollOffset()) / RowStep();
    if (C >= FColumns || C + R * FColumns > FItems.size()) {
        C = int(FItems.size() % FColumns);
        R = int(FItems.size() / FColumns);
    }
    SetMarker({C, R});
    return true;
}

void TPictureView::AutoScrollTick()
{
    SetMarker({-1, -1});
    FScrollBar->setValue(FScrollBar->value() + FScrollDirection * RowStep());
}

void TPictureView::dragEnterEvent(QDragEnterEvent* Event)
{
    if (DragOverAt(Event->mimeData(), Event->position().toPoint()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TPictureView::dragMoveEvent(QDragMoveEvent* Event)
{
    if (DragOverAt(Event->mimeData(), Event->position().toPoint()))
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TPictureView::dragLeaveEvent(QDragLeaveEvent*)
{
    FAutoScroll->stop();
    SetMarker({-1, -1});
}

void TPictureView::dropEvent(QDropEvent* Event)
{
    FAutoScroll->stop();
    const int Index = FMarkerCell.x() >= 0 ? std::min(int(FItems.size()), FMarkerCell.x() + FMarkerCell.y() * FColumns)
                                           : int(FItems.size());
    SetMarker({-1, -1});
    if (OnDragDrop)
        OnDragDrop(this, Event->mimeData(), Index);
    Event->acceptProposedAction();
}
