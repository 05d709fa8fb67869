#include "dialogs/fill/TStripesPage.h"

#include "controls/NumInputs.h"
#include "dialogs/fill/TFraFuellungStreifen.h"
#include "fills/TPatternStripes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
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
    auto* Buttons = new QHBoxLayout;
    const std::pair<const char*, double> Angles[] = {
        {"BtnStripesP90", 90},   {"BtnStripesP67", 67.5},  {"BtnStripesP45", 45},   {"BtnStripesP22", 22.5},
        {"BtnStripes0", 0},      {"BtnStripesN22", -22.5}, {"BtnStripesN45", -45}, {"BtnStripesN67", -67.5}};
    for (const auto& [Name, Value] : Angles) {
        auto* B = new QToolButton(Angle);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(QString::number(Value, 'g', 3));
        B->setFixedSize(32, 22);
        Buttons->addWidget(B);
        connect(B, &QToolButton::clicked, this, [this, Value = Value] {
            if (!Stripes())
                return;
            FIStripesAngle->SetValue(Value);
            Stripes()->Angle = float(Value);
            Changed();
        });
    }
    static_cast<QGridLayout*>(Angle->layout())->addLayout(Buttons, 10, 0, 1, 3);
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

    SBStripes = new QScrollArea(this);
    SBStripes->setObjectName(QStringLiteral("SBStripes"));
    SBStripes->setWidgetResizable(true);
    FHost = new QWidget;
    FList = new QVBoxLayout(FHost);
    FList->setContentsMargins(0, 0, 0, 0);
    FList->setSpacing(0);
    FList->addStretch(1);
    SBStripes->setWidget(FHost);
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

void TStripesPage::LoadPattern(TPatternBasic& Pattern)
{
    TPatternRowsPage::LoadPattern(Pattern);
    RebuildFrames();
}

void TStripesPage::RebuildFrames()
{
    for (TFraFuellungStreifen* Frame : FFrames)
        delete Frame;
    FFrames.clear();
    for (int I = 0; I < Stripes()->StripeCount(); ++I)
        AddFrame();
    ReloadFrames();
}

void TStripesPage::AddFrame()
{
    auto* Frame = new TFraFuellungStreifen(FHost);
    Frame->setObjectName(QStringLiteral("FraFuellungStreifen%1").arg(FFrames.size()));
    FList->insertWidget(FList->count() - 1, Frame);
    Frame->show();
    FFrames.push_back(Frame);
    Frame->OnChange = [this] { Changed(); };
    Frame->OnDelete = [this](int Index) {
        if (Stripes()->StripeCount() <= 1)
            return;
        Stripes()->DeleteStripe(Index);
        TFraFuellungStreifen* Last = FFrames.back();
        FFrames.pop_back();
        Last->hide();
        Last->deleteLater();
        ReloadFrames();
        Changed();
    };
    Frame->OnMoveUp = [this](int Index) {
        Stripes()->ExchangeStripes(Index, Index - 1);
        ReloadFrames();
        Changed();
    };
    Frame->OnMoveDown = [this](int Index) {
        Stripes()->ExchangeStripes(Index, Index + 1);
        ReloadFrames();
        Changed();
    };
}

void TStripesPage::ReloadFrames()
{
    const int Count = Stripes()->StripeCount();
    for (int I = 0; I < int(FFrames.size()) && I < Count; ++I)
        FFrames[size_t(I)]->LoadStripe(Stripes()->GetStripe(I), I, Count);
}

void TStripesPage::AppendStripe()
{
    if (!Stripes())
        return;
    // A pattern read from a document may hold no stripe at all: the new
    // stripe then has the defaults of a stripe.
    const TPatternStripe* Last = Stripes()->GetStripe(Stripes()->StripeCount() - 1);
    Stripes()->AddStripe(Last ? TPatternStripe::CreateCopy(*Last) : std::make_unique<TPatternStripe>());
    AddFrame();
    ReloadFrames();
    Changed();
}
