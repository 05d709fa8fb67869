#include "dialogs/fill/TFraFuellungTartanStripe.h"

#include "fills/TPatternVichy.h"

namespace {

TPatternTartanStripe& AsStripe(const void* Item)
{
    return *static_cast<TPatternTartanStripe*>(const_cast<void*>(Item));
}

TFraStripeRow::TSpec TartanStripeSpec()
{
    TFraStripeRow::TSpec Spec;
    Spec.ColourLabel = QStringLiteral("Streifenfarbe:");
    Spec.Colour = [](void* S) -> ARGB& { return AsStripe(S).Colour; };
    Spec.First = {"FIBreite", QStringLiteral("-breite (mm):"), 0.1, 50, 0.1, 1,
                  [](const void* S) { return AsStripe(S).Width / 10.0; },
                  [](void* S, double V) { AsStripe(S).Width = float(V * 10); }};
    Spec.Second = {"FIRelPos", QStringLiteral("Rel. Pos.:"), 0, 100, 1, 0,
                   [](const void* S) { return double(qRound(AsStripe(S).Position * 100.0)); },
                   [](void* S, double V) { AsStripe(S).Position = float(V / 100); }};
    Spec.KeepLast = false;
    return Spec;
}

} // namespace

TFraFuellungTartanStripe::TFraFuellungTartanStripe(QWidget* Parent) : TFraStripeRow(TartanStripeSpec(), Parent) {}
