// One stripe of a tartan band: its colour, its width and its position
// within the band in percent. A band may lose all its stripes.
#pragma once

#include "dialogs/fill/TFraStripeRow.h"

class TFraFuellungTartanStripe : public TFraStripeRow
{
public:
    explicit TFraFuellungTartanStripe(QWidget* Parent = nullptr);
};
