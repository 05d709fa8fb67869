// One stripe of the stripe page: its paint, its width and the gap after it.
#pragma once

#include "dialogs/fill/TFraStripeRow.h"

class TExpandBox;

class TFraFuellungStreifen : public TFraStripeRow
{
public:
    explicit TFraFuellungStreifen(QWidget* Parent = nullptr);

    TExpandBox* EBLineFill = nullptr;
};
