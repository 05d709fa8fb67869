// A grid of equal picture cells with a vertical scroll bar. The view does
// not know what an item is: items are opaque pointers that the owner paints
// in OnPaintItem. Single, multiple and extended selection, a current item,
// drag start, an insertion marker with automatic scrolling while something
// is dragged over it, and a text shown while it is empty.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QMimeData;
class QScrollBar;
class QTimer;

enum TPicFormat
{
    pfSquare,
    pfRectangle,
};

class TPictureView : public QWidget
{
    Q_OBJECT

public:
    explicit TPictureView(QWidget* Parent = nullptr);

    TPicFormat PicFormat() const { return FPicFormat; }
    void SetPicFormat(TPicFormat Value);
    int PictureSize() const { return FPictureSize; }
    void SetPictureSize(int Value);
    int PictureHeight() const { return FPictureHeight; }
    void SetPictureHeight(int Value);
    int PictureWidth() const { return FPictureWidth; }
    void SetPictureWidth(int Value);
    int PictureSpace() const { return FPictureSpace; }
    void SetPictureSpace(int Value);
    bool ExtendedSelect() const { return FExtendedSelect; }
    void SetExtendedSelect(bool Value);
    bool MultiSelect() const { return FMultiSelect; }
    // Off clears the selection.
    void SetMultiSelect(bool Value);
    bool CanDrag = false;
    const QString& EmptyText() const { return FEmptyText; }
    void SetEmptyText(const QString& Value);
    bool Bordered() const { return FBordered; }
    void SetBordered(bool Value);

    // A copy of the list; selection and current item cleared, scrolled to
    // the top.
    void SetItems(const QList<void*>& Items);
    const QList<void*>& Items() const { return FItems; }
    void* CurrentItem() const { return FCurrentItem; }
    void SetCurrentItem(void* Item);
    // The index of the cell under a client point, or -1.
    int ItemAt(int X, int Y) const;
    bool IsSelected(int Index) const;
    QList<void*> SelectedItems() const { return FSelected; }

    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }
    int ColumnStep() const { return PicWidth() + FPictureSpace; }
    int RowStep() const { return PicHeight() + FPictureSpace; }
    // The cell rectangle of an index in client coordinates.
    QRect CellRect(int Index) const;
    QScrollBar* ScrollBar() const { return FScrollBar; }
    // The scroll range as the rows need it: row step x rows + PictureSpace.
    int ScrollMaximum() const;
    // The client rectangle: the control less the scroll bar.
    QRect ClientRect() const;
    // The insertion marker's cell (column, row), (-1, -1) when none.
    QPoint MarkerCell() const { return FMarkerCell; }
    // -1 up, +1 down, 0 while the auto-scroll timer is off.
    int AutoScrollDirection() const;

    std::function<void(TPictureView* Sender, QPainter& Canvas, const QRect& Cell, void* Item, bool Selected)> OnPaintItem;
    std::function<void(TPictureView* Sender, int Index, void* Item)> OnSelectItem;
    std::function<void(TPictureView* Sender, int Index, void* Item)> OnClick;
    std::function<void(TPictureView* Sender, int Index, void* Item)> OnDblClick;
    // A drag starts from the view: the data to carry.
    std::function<QMimeData*(TPictureView* Sender)> OnStartDrag;
    // Whether data dragged over the view is accepted.
    std::function<bool(TPictureView* Sender, const QMimeData* Data, const QPoint& Pos)> OnDragOver;
    // Data dropped before the cell of Index (the item count: after the last).
    std::function<void(TPictureView* Sender, const QMimeData* Data, int Index)> OnDragDrop;
    std::function<void(TPictureView* Sender)> OnEndDrag;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    int PicWidth() const;
    int PicHeight() const;
    int ScrollOffset() const;
    void UpdateLayout();
    void PlaceScrollBar();
    void Select(int Index, bool Notify);
    void Deselect(int Index, bool Notify);
    void DeselectAll();
    void Notify(int Index);
    void StartDrag();
    void EndDrag();
    void SetMarker(const QPoint& Cell);
    void AutoScrollTick();
    // Accepts or refuses a drag at Pos and moves marker and timer.
    bool DragOverAt(const QMimeData* Data, const QPoint& Pos);

    TPicFormat FPicFormat = pfSquare;
    int FPictureSize = 126;
    int FPictureHeight = 100;
    int FPictureWidth = 150;
    int FPictureSpace = 8;
    bool FExtendedSelect = true;
    bool FMultiSelect = false;
    bool FBordered = false;
    QString FEmptyText;

    QList<void*> FItems;
    QList<void*> FSelected;
    void* FCurrentItem = nullptr;
    int FPressedIndex = -1;
    int FAnchorIndex = -1;
    int FRangeStart = -1;
    int FRangeEnd = -1;
    int FColumns = 0;
    int FRows = 0;

    QScrollBar* FScrollBar;
    QTimer* FAutoScroll;
    int FScrollDirection = 0;
    QPoint FMarkerCell{-1, -1};
    bool FDragOverSelf = false;
    bool FDragPending = false;
    QPoint FPressPos;
};
