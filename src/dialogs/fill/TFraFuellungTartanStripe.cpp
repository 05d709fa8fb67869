#include "dialogs/fill/TFraFuellungTartanStripe.h"

#include "fills/TPatternVichy.h"

namespace {

TPatternTartanStripe& AsTartanStripe(const void* Item)
{
    return *static_cast<TPatternTartanStripe*>(const_cast<void*>(Item));
}

TFraStripeRow::TSpec TartanStripeSpec()
{
    TFraStripeRow::TSpec Spec;
    Spec.ColourLabel = QStringLiteral("Streifenfarbe:");
    Spec.Colour = [](void* S) -> ARGB& { return AsTartanStripe(S).Colour; };
    Spec.First = {"FIBreite", QStringLiteral("-breite (mm):"), 0.1, 50, 0.1, 1,
                  [](const void* S) { return AsTartanStripe(S).Width / 10.0; },
                  [](void* S, double V) { AsTartanStripe(S).Width = float(V * 10); }};
    Spec.Second = {"FIRelPos", QStringLiteral("Rel. Pos.:"), 0, 100, 1, 0,
                   [](const void* S) { return double(qRound(AsTartanStripe(S).Position * 100.0)); },
                   [](void* S, double V) { AsTartanStripe(S).Position = float(V / 100); }};
    Spec.KeepLast = false;
    return Spec;
}

} // namespace

TFraFuellungTartanStripe::TFraFuellungTartanStripe(QWidget* Parent) : TFraStripeRow(TartanStripeSpec(), Parent) {}
