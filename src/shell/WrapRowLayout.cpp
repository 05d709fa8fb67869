/*
 * Lays parts out in rows, starting a new row when the next part's minimum width no longer fits.
 * One pass, Arrange, both measures and places: heightForWidth, and through it minimumSize and
 * sizeHint, runs it without moving the parts, and setGeometry runs it to move them, so the
 * reported height follows the same breaks as the placed rows. The layout owns its items until
 * takeAt hands one out; items that are empty take neither room nor gap.
 */
#include "shell/WrapRowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

TWrapRowLayout::TWrapRowLayout(QWidget* Parent) : QLayout(Parent)
{
}

TWrapRowLayout::~TWrapRowLayout()
{
    // takeAt shortens the list and gives up the item, so the loop ends at its null on an empty
    // list.
    while (QLayoutItem* Item = takeAt(0))
        delete Item;
}

void TWrapRowLayout::addItem(QLayoutItem* Item)
{
    FItems.append(Item);
    invalidate();
}

int TWrapRowLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem* TWrapRowLayout::itemAt(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index) : nullptr;
}

QLayoutItem* TWrapRowLayout::takeAt(int Index)
{
    if (Index < 0 || Index >= FItems.size())
        return nullptr;
    QLayoutItem* Item = FItems.takeAt(Index);
    invalidate();
    return Item;
}

Qt::Orientations TWrapRowLayout::expandingDirections() const
{
    return {};
}

bool TWrapRowLayout::hasHeightForWidth() const
{
    return true;
}

int TWrapRowLayout::heightForWidth(int Width) const
{
    // The zero height does no harm: Arrange reads only the width and the top of its rectangle.
    return Arrange(QRect(0, 0, Width, 0), false);
}

QSize TWrapRowLayout::minimumSize() const
{
    // As narrow as the widest part needs, and then as high as the rows one
    // below the other take.
    int Width = 0;
    for (const QLayoutItem* Item : FItems)
        if (!Item->isEmpty())
            Width = std::max(Width, Item->minimumSize().width());
    const QMargins M = contentsMargins();
    Width += M.left() + M.right();
    return {Width, heightForWidth(Width)};
}

QSize TWrapRowLayout::sizeHint() const
{
    // All parts in one row.
    int Width = 0;
    int Shown = 0;
    for (const QLayoutItem* Item : FItems)
        if (!Item->isEmpty()) {
            // A part's minimum may exceed its hint, and Arrange never goes below the minimum.
            Width += Item->sizeHint().expandedTo(Item->minimumSize()).width();
            ++Shown;
        }
    const QMargins M = contentsMargins();
    Width += std::max(0, Shown - 1) * Spacing() + M.left() + M.right();
    return {Width, heightForWidth(Width)};
}

void TWrapRowLayout::setGeometry(const QRect& Rect)
{
    QLayout::setGeometry(Rect);
    Arrange(Rect, true);
}

int TWrapRowLayout::Spacing() const
{
    if (const int Own = spacing(); Own >= 0)
        return Own;
    const QWidget* Parent = parentWidget();
    return Parent ? Parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, Parent) : 6;
}

int TWrapRowLayout::OneRowMinimumWidth() const
{
    int Width = 0;
    int Shown = 0;
    for (const QLayoutItem* Item : FItems)
        if (!Item->isEmpty()) {
            Width += Item->minimumSize().width();
            ++Shown;
        }
    const QMargins M = contentsMargins();
    return Width + std::max(0, Shown - 1) * Spacing() + M.left() + M.right();
}

int TWrapRowLayout::Arrange(const QRect& Rect, bool Apply) const
{
    const QRect Area = Rect.marginsRemoved(contentsMargins());
    const int Gap = Spacing();
    int Y = Area.y();
    // The parts of the row being filled and the width they need at least.
    QList<QLayoutItem*> Row;
    int RowMinimum = 0;
    const auto EndRow = [&] {
        if (Row.isEmpty())
            return;
        // Each part gets its minimum width, the room left goes to the parts
        // in turn up to their preferred widths.
        int Spare = std::max(0, Area.width() - RowMinimum);
        int X = Area.x();
        int Height = 0;
        for (QLayoutItem* Item : Row)
            Height = std::max(Height, Item->sizeHint().expandedTo(Item->minimumSize()).height());
        for (QLayoutItem* Item : Row) {
            const int Least = Item->minimumSize().width();
            // With 200 of room, a gap of 6 and parts of 50 to 100 and 60 to 120, the minimum is
            // 116 and 84 is spare: the first takes 50, the second the remaining 34, giving 100 + 6
            // + 94 = 200.
            const int More = std::min(Spare, std::max(0, Item->sizeHint().width() - Least));
            Spare -= More;
            if (Apply)
                Item->setGeometry(QRect(X, Y, Least + More, Height));
            X += Least + More + Gap;
        }
        Y += Height + Gap;
        Row.clear();
        RowMinimum = 0;
    };
    for (QLayoutItem* Item : FItems) {
        if (Item->isEmpty())
            continue;
        const int Least = Item->minimumSize().width();
        // An exact fit stays in the row; a part wider than the whole area still gets a row of its
        // own.
        if (!Row.isEmpty() && RowMinimum + Gap + Least > Area.width())
            EndRow();
        RowMinimum += (Row.isEmpty() ? 0 : Gap) + Least;
        Row.append(Item);
    }
    EndRow();
    const QMargins M = contentsMargins();
    // Y stands one gap below the last row; without rows the difference is negative and only the
    // margins count.
    return std::max(0, Y - Gap - Area.y()) + M.top() + M.bottom();
}
