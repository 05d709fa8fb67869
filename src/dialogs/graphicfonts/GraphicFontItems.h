// The item painter of lists and combo boxes of graphic fonts: each item 40
// pixels high with the font's first glyph and its name. The font is the
// item's user data (a TGraphicFont pointer).
#pragma once
#include <QStyledItemDelegate>

class TGraphicFont;

class TGraphicFontItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

// The font an item carries.
TGraphicFont* GraphicFontOfItem(const QModelIndex& Index);
QVariant GraphicFontItemData(TGraphicFont* Font);
