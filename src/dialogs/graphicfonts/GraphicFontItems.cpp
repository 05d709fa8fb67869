/*
 * Carries a font pointer through a Qt item model as a void pointer under the user role, and has
 * each item painted from that pointer.
 */
#include "dialogs/graphicfonts/GraphicFontItems.h"

#include "text/graphicfonts/GraphicFontDrawing.h"
#include "text/graphicfonts/TGraphicFont.h"

#include <QPainter>

TGraphicFont* GraphicFontOfItem(const QModelIndex& Index)
{
    return static_cast<TGraphicFont*>(Index.data(Qt::UserRole).value<void*>());
}

QVariant GraphicFontItemData(TGraphicFont* Font)
{
    return QVariant::fromValue(static_cast<void*>(Font));
}

void TGraphicFontItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                     const QModelIndex& Index) const
{
    DrawGraphicFontItem(GraphicFontOfItem(Index), *Painter, Option.rect, Option.state & QStyle::State_Selected);
}

QSize TGraphicFontItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // The width stays the one the base delegate finds for the item; only the height is fixed.
    return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), 40);
}
