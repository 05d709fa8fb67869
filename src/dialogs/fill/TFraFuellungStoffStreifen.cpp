#include "dialogs/fill/TFraFuellungStoffStreifen.h"

#include "fills/TPatternVichy.h"

namespace {

TPatternWebStripe& AsStripe(const void* Item)
{
    return *static_cast<TPatternWebStripe*>(const_cast<void*>(Item));
}

TFraStripeRow::TSpec WebStripeSpec()
{
    TFraStripeRow::TSpec Spec;
    Spec.ColourLabel = QStringLiteral("Streifenfarbe:");
    Spec.Colour = [](void* S) -> ARGB& { return AsStripe(S).Colour; };
    Spec.First = {"FIBreite", QStringLiteral("-breite:"), 1, 100, 1, 1,
                  [](const void* S) { return AsStripe(S).Width / 10.0; },
                  [](void* S, double V) { AsStripe(S).Width = float(V * 10); }};
    Spec.Second = {"FIAbstand", QStringLiteral("Abstand:"), 0, 100, 1, 1,
                   [](const void* S) { return AsStripe(S).Gap / 10.0; },
                   [](void* S, double V) { AsStripe(S).Gap = float(V * 10); }};
    return Spec;
}

} // namespace

TFraFuellungStoffStreifen::TFraFuellungStoffStreifen(QWidget* Parent) : TFraStripeRow(WebStripeSpec(), Parent) {}
