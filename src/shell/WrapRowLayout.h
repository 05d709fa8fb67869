#pragma once

#include <QLayout>
#include <QList>

// A row of parts side by side where the room allows, each between its
// minimum and its preferred width; a part that no longer fits beside the
// others goes to a row below them. Each row takes the height of its tallest part, the parts
// lie at its top. The layout is as narrow as its widest part, so that a
// window holding it fits a small screen.
class TWrapRowLayout : public QLayout
{
public:
    explicit TWrapRowLayout(QWidget* Parent = nullptr);
    ~TWrapRowLayout() override;

    void addItem(QLayoutItem* Item) override;
    int count() const override;
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int Width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& Rect) override;

    // The width the parts need side by side, each at its minimum.
    int OneRowMinimumWidth() const;

private:
    // Places the parts in Rect (or only measures, where Apply is false); the
    // height the rows take.
    int Arrange(const QRect& Rect, bool Apply) const;
    int Spacing() const;

    QList<QLayoutItem*> FItems;
};
