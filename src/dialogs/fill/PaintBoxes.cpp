/*
 * Builds a drop-down box that previews a paint and edits it through the shared pattern-fill popup.
 * Drawing and opening both call Paint again, so the box follows a pattern that its host has
 * replaced since.
 */
#include "dialogs/fill/PaintBoxes.h"

#include "controls/Labels.h"
#include "dialogs/fill/TFrmPatternFill.h"
#include "fills/TPatternFill.h"

TExpandBox* MakePaintBox(QWidget* Parent, const char* Name, std::function<TPatternFill*()> Paint,
                         TPaintBoxOptions Options, std::function<void()> Changed)
{
    auto* Box = new TExpandBox(Parent);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setMinimumWidth(90);
    Box->OnDraw = [Paint](QWidget*, QPainter& Canvas, const QRect& Rect) {
        if (TPatternFill* P = Paint())
            P->DrawPreview(Canvas, Rect);
    };
    Box->OnOpen = [Box, Paint, Options = std::move(Options), Changed = std::move(Changed)](QWidget*) {
        TFrmPatternFill& Popup = PatternFillPopup();
        TPatternFill* P = Paint();
        // With the popup already in use, or no paint to edit, the box is closed again: the point
        // (-1, -1) lies just outside its top left corner, which CloseIfOutside takes as a click
        // elsewhere.
        if (Popup.isVisible() || !P) {
            Box->CloseIfOutside(Box->mapToGlobal(QPoint(-1, -1)));
            return;
        }
        Popup.OpenBelow(Box, P, Options.ExtraColourCaption, Options.MultiColour, [Box, &Popup, Options, Changed] {
            if (Options.TakeExtras)
                Options.TakeExtras(Popup);
            Box->update();
            if (Changed)
                Changed();
        });
        if (Options.ShowExtras) {
            Popup.SetLoading(true);
            Options.ShowExtras(Popup);
            Popup.SetLoading(false);
        }
    };
    return Box;
}
