#pragma once

#include <QScrollArea>

class QTabBar;

// A frameless scroll area around the part of a window that may scroll when
// the window does not fit its screen. Where the screen has room it takes the
// whole size of what it holds and shows no scroll bar, so the window looks as
// without it; FitFormOnScreen lets it shrink (and scroll) only for a window
// whose minimum size is larger than the screen's work area. Scrolled, it
// follows the user: the control that takes the focus and the tab chosen on a
// tab bar inside it (by the keyboard, a mnemonic or the help) come into view.
class TFitScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    TFitScrollArea(QWidget* Content, QWidget* Parent);

    // Whether the area may be smaller than what it holds.
    bool Shrinkable() const { return FShrinkable; }
    void SetShrinkable(bool On);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void FollowTabBars();
    void CurrentTabChanged();
    void ShowCurrentTab(const QTabBar* Bar);
    void ShowFocus(QWidget* Focus);

    bool FShrinkable = false;
};
