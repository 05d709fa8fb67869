// One stripe of a gingham list: its colour, its width and the gap after it.
#pragma once

#include "dialogs/fill/TFraStripeRow.h"

class TFraFuellungStoffStreifen : public TFraStripeRow
{
public:
    explicit TFraFuellungStoffStreifen(QWidget* Parent = nullptr);
};
