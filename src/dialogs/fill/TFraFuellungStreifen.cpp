#include "dialogs/fill/TFraFuellungStreifen.h"

#include "controls/Labels.h"
#include "dialogs/fill/PaintBoxes.h"
#include "fills/TPatternStripes.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

TPatternStripe& AsPatternStripe(const void* Item)
{
    return *static_cast<TPatternStripe*>(const_cast<void*>(Item));
}

TFraStripeRow::TSpec StripeSpec()
{
    TFraStripeRow::TSpec Spec;
    Spec.First = {"FILineSize", QStringLiteral("Breite:"), 1, 100, 1, 1,
                  [](const void* S) { return AsPatternStripe(S).Width / 10.0; },
                  [](void* S, double V) { AsPatternStripe(S).Width = float(V * 10); }};
    Spec.Second = {"FILineGap", QStringLiteral("Abstand:"), 0, 100, 1, 1,
                   [](const void* S) { return AsPatternStripe(S).Gap / 10.0; },
                   [](void* S, double V) { AsPatternStripe(S).Gap = float(V * 10); }};
    Spec.HideMoveButtons = true;
    return Spec;
}

} // namespace

TFraFuellungStreifen::TFraFuellungStreifen(QWidget* Parent) : TFraStripeRow(StripeSpec(), Parent)
{
    EBLineFill = MakePaintBox(
        this, "EBLineFill", [this] { return Item() ? AsPatternStripe(Item()).Paint.get() : nullptr; }, {},
        [this] {
            if (OnChange)
                OnChange();
        });
    // The paint comes first in the stripe's line.
    auto* Line = static_cast<QBoxLayout*>(layout()->itemAt(0)->layout());
    Line->insertWidget(0, new QLabel(QStringLiteral("Füllung:"), this));
    Line->insertWidget(1, EBLineFill);
}
