// The paint boxes of the picture dialog: a plain widget that leaves its
// painting and its mouse to the dialog, which owns what they show.
#pragma once

#include <QWidget>

#include <functional>

class QMouseEvent;

class TBilderBox : public QWidget
{
public:
    TBilderBox(QWidget* Parent, const char* Name);

    // Runs inside the paint event; it opens its own painters.
    std::function<void()> OnPaint;
    std::function<void(QMouseEvent* E)> OnMouseDown;
    std::function<void(QMouseEvent* E)> OnMouseMove;
    std::function<void(QMouseEvent* E)> OnMouseUp;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};
