#include "dialogs/fill/TFraFuellungStreifen.h"

#include "fills/TPatternStripes.h"

namespace {

TPatternStripe& AsStripe(const void* Item)
{
    return *static_cast<TPatternStripe*>(const_cast<void*>(Item));
}

TFraStripeRow::TSpec StripeSpec()
{
    TFraStripeRow::TSpec Spec;
    Spec.First = {"FILineSize", QStringLiteral("Breite:"), 1, 100, 1, 1,
                  [](const void* S) { return AsStripe(S).Width / 10.0; },
                  [](void* S, double V) { AsStripe(S).Width = float(V * 10); }};
    Spec.Second = {"FILineGap", QStringLiteral("Abstand:"), 0, 100, 1, 1,
                   [](const void* S) { return AsStripe(S).Gap / 10.0; },
                   [](void* S, double V) { AsStripe(S).Gap = float(V * 10); }};
    Spec.HideMoveButtons = true;
    return Spec;
}

} // namespace

TFraFuellungStreifen::TFraFuellungStreifen(QWidget* Parent) : TFraStripeRow(StripeSpec(), Parent) {}
