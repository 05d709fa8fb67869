// Paint boxes of pattern parts: a box that shows the preview of one paint
// and whose drop-down button opens the pattern-fill popup below it, which
// edits the paint in place.
#pragma once

#include <QString>

#include <functional>

class QWidget;
class TExpandBox;
class TFrmPatternFill;
class TPatternFill;

struct TPaintBoxOptions
{
    // The colour-list kind is offered.
    bool MultiColour = true;
    // Not empty: the popup shows its extra colour row with this caption.
    QString ExtraColourCaption;
    // Right after the popup opened, with its loading flag set: captions,
    // states and visibility of the popup's extra options.
    std::function<void(TFrmPatternFill& Popup)> ShowExtras;
    // At every change in the popup, before the host hears of it: the
    // extra options copied into the pattern.
    std::function<void(TFrmPatternFill& Popup)> TakeExtras;
};

// Paint gives the paint shown and edited (nullptr: an empty box, no popup);
// Changed is called after every change made in the popup, after the box
// was repainted.
TExpandBox* MakePaintBox(QWidget* Parent, const char* Name, std::function<TPatternFill*()> Paint,
                         TPaintBoxOptions Options, std::function<void()> Changed);
