// Painters that some controls borrow from the fill model, which is built on
// top of the control library: the fill model installs them at its start-up.
// Without them the previews stay blank, which keeps the controls usable in
// programs and tests that have no fill model.
#pragma once

#include "platform/gdiplus/GPTypes.h"

#include <QRect>
#include <functional>

class QPainter;

// A hatch of one of the 54 styles (53: solid) in pixel units.
using THatchPainter = std::function<void(QPainter* Canvas, const QRect& Rect, int Style, ARGB Fore, ARGB Back)>;
// A two-colour gradient of one of the 31 gradient kinds.
using TBlendPainter = std::function<void(QPainter* Canvas, const QRect& Rect, ARGB Color1, ARGB Color2, int Kind)>;

void SetHatchPainter(THatchPainter Painter);
void SetBlendPainter(TBlendPainter Painter);
// Do nothing while no painter is installed.
void PaintHatch(QPainter* Canvas, const QRect& Rect, int Style, ARGB Fore, ARGB Back);
void PaintBlend(QPainter* Canvas, const QRect& Rect, ARGB Color1, ARGB Color2, int Kind);
