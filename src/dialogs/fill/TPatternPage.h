// A page of the fill dialog that edits one working pattern (or tile) in
// place and reports every change, so that the dialog repaints its preview.
#pragma once

#include <QWidget>

#include <functional>

class TPatternBasic;
class TPatternTileBasic;

class TPatternPage : public QWidget
{
public:
    using QWidget::QWidget;

    // Binds the page to the working pattern of its kind and shows it; no
    // OnChange. Tile pages get the tile pattern's tile through LoadTile.
    virtual void LoadPattern(TPatternBasic&) {}
    virtual void LoadTile(TPatternTileBasic&) {}

    std::function<void()> OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
};
