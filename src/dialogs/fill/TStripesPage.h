// The stripe page: angle (typed or from eight buttons), common width and
// gap, and one frame per stripe of the working stripe pattern in a scroll
// box, with a button that appends a copy of the last stripe.
#pragma once

#include "dialogs/fill/TPatternRowsPage.h"

#include <vector>

class QPushButton;
class TFraStripeRow;
class TPatternStripes;
class TStripeRows;

class TStripesPage : public TPatternRowsPage
{
public:
    explicit TStripesPage(QWidget* Parent = nullptr);

    void LoadPattern(TPatternBasic& Pattern) override;
    // Appends a copy of the last stripe, or a stripe of the class's
    // defaults when the list is empty.
    void AppendStripe();

    TFloatInput* FIStripesAngle = nullptr;
    TStripeRows* SBStripes = nullptr;
    QPushButton* BtnStripesAppend = nullptr;
    const std::vector<TFraStripeRow*>& Frames() const;

private:
    TPatternStripes* Stripes() const;
};
