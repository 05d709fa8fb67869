#include "dialogs/fill/TStripesPage.h"

#include "controls/NumInputs.h"
#include "dialogs/fill/TFraFuellungStreifen.h"
#include "dialogs/fill/TStripeRows.h"
#include "fills/TPatternStripes.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TPatternStripes& AsStripes(void* Target)
{
    return *static_cast<TPatternStripes*>(Target);
}

} // namespace

TStripesPage::TStripesPage(QWidget* Parent) : TPatternRowsPage(Parent)
{
    setObjectName(QStringLiteral("PageStreifen"));
    QGroupBox* Angle = AddGroup(QStringLiteral("Streifen:"));
    FIStripesAngle = AddFloat(
        Angle, "FIStripesAngle", QStringLiteral("Drehung:"), -180, 180,
        [](void* P) { return double(AsStripes(P).Angle); },
        [](void* P, double V) { AsStripes(P).Angle = float(V); }, QStringLiteral("°"));
    AddValueButtons(Angle, FIStripesAngle,
                    {{"BtnStripesP90", 90},
                     {"BtnStripesP67", 67.5},
                     {"BtnStripesP45", 45},
                     {"BtnStripesP22", 22.5},
                     {"BtnStripes0", 0},
                     {"BtnStripesN22", -22.5},
                     {"BtnStripesN45", -45},
                     {"BtnStripesN67", -67.5}});
    QGroupBox* Common = AddGroup(QStringLiteral("Alle Streifen mit ..."));
    AddCheck(
        Common, "CPStripesSameSizes", QStringLiteral("gleicher Breite:"),
        [](void* P) { return double(AsStripes(P).SameWidth); },
        [](void* P, double V) { AsStripes(P).SameWidth = V != 0; });
    AddFloat(
        Common, "FIStripesSameSize", QString(), 1, 100, [](void* P) { return AsStripes(P).CommonWidth / 10.0; },
        [](void* P, double V) { AsStripes(P).CommonWidth = float(V * 10); }, QStringLiteral("mm"));
    AddCheck(
        Common, "CPStripesSameGaps", QStringLiteral("gleichem Abstand:"),
        [](void* P) { return double(AsStripes(P).SameGap); },
        [](void* P, double V) { AsStripes(P).SameGap = V != 0; });
    AddFloat(
        Common, "FIStripesSameGap", QString(), 0, 100, [](void* P) { return AsStripes(P).CommonGap / 10.0; },
        [](void* P, double V) { AsStripes(P).CommonGap = float(V * 10); }, QStringLiteral("mm"));

    SBStripes = new TStripeRows(QStringLiteral("FraFuellungStreifen"),
                                [](QWidget* Parent) { return new TFraFuellungStreifen(Parent); }, this);
    SBStripes->setObjectName(QStringLiteral("SBStripes"));
    SBStripes->Count = [this] { return Stripes()->StripeCount(); };
    SBStripes->Item = [this](int I) -> void* { return Stripes()->GetStripe(I); };
    SBStripes->Delete = [this](int I) { Stripes()->DeleteStripe(I); };
    SBStripes->Exchange = [this](int I, int J) { Stripes()->ExchangeStripes(I, J); };
    SBStripes->OnChange = [this] { Changed(); };
    BtnStripesAppend = new QPushButton(QStringLiteral("Weiteren Streifen hinzufügen"), this);
    BtnStripesAppend->setObjectName(QStringLiteral("BtnStripesAppend"));
    auto* Column = static_cast<QVBoxLayout*>(layout());
    Column->insertWidget(1, SBStripes, 1);
    Column->insertWidget(2, BtnStripesAppend, 0, Qt::AlignLeft);
    connect(BtnStripesAppend, &QPushButton::clicked, this, &TStripesPage::AppendStripe);
}

TPatternStripes* TStripesPage::Stripes() const
{
    return static_cast<TPatternStripes*>(Target());
}

const std::vector<TFraStripeRow*>& TStripesPage::Frames() const
{
    return SBStripes->Frames();
}

void TStripesPage::LoadPattern(TPatternBasic& Pattern)
{
    TPatternRowsPage::LoadPattern(Pattern);
    SBStripes->Rebuild();
}

void TStripesPage::AppendStripe()
{
    if (!Stripes())
        return;
    SBStripes->Append(
        [this] { Stripes()->AddStripe(CopyOfLast(Stripes()->GetStripe(Stripes()->StripeCount() - 1))); });
}
