#include "dialogs/fill/TFraFuellungTartanBand.h"

#include "controls/NumInputs.h"
#include "dialogs/fill/TFraFuellungTartanStripe.h"
#include "dialogs/fill/TStripeRows.h"
#include "fills/TPatternVichy.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TPatternTartanBand& AsBand(void* Target)
{
    return *static_cast<TPatternTartanBand*>(Target);
}

} // namespace

TFraFuellungTartanBand::TFraFuellungTartanBand(QWidget* Parent) : TPatternRowsPage(Parent)
{
    auto* Top = new QHBoxLayout;
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, Top);
    QGroupBox* Values = AddGroup(QString(), Top);
    AddColour(
        Values, "CBFarbe", QStringLiteral("Grundfarbe:"), [](void* B) { return double(AsBand(B).Colour); },
        [](void* B, double V) { AsBand(B).Colour = ARGB(V); });
    AddFloat(
        Values, "FIBreite", QStringLiteral("Breite (mm):"), 5, 300, [](void* B) { return AsBand(B).Width / 10.0; },
        [](void* B, double V) { AsBand(B).Width = float(V * 10); });
    TFloatInput* Overlap = AddFloat(
        Values, "FIUeberlappung", QStringLiteral("Überlappung*:"), 0, 40,
        [](void* B) { return double(qRound(AsBand(B).Overlap * 100.0)); },
        [](void* B, double V) { AsBand(B).Overlap = float(V / 100); });
    Overlap->SetPrecision(0);
    auto* Note = new QLabel(QStringLiteral("* in % der Breite "), Values);
    static_cast<QGridLayout*>(Values->layout())->addWidget(Note, 22, 0, 1, 3);

    const auto Button = [this](const char* Name, const QString& Text, const QString& Hint) {
        auto* B = new QToolButton(this);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(Text);
        B->setToolTip(Hint);
        B->setFixedSize(26, 22);
        return B;
    };
    BtnMoveLeft = Button("BtnMoveLeft", QStringLiteral("◀"),
                         QStringLiteral("Verschiebt dieses Band\r\num eine Position nach Links"));
    BtnDelete = Button("BtnDelete", QStringLiteral("×"), QStringLiteral("Entfernt dieses Band"));
    BtnMoveRight = Button("BtnMoveRight", QStringLiteral("▶"),
                          QStringLiteral("Verschiebt dieses Band\r\num eine Position nach Rechts"));
    auto* Moves = new QHBoxLayout;
    Moves->addWidget(BtnMoveLeft);
    Moves->addWidget(BtnDelete);
    Moves->addWidget(BtnMoveRight);
    Moves->addStretch(1);
    static_cast<QGridLayout*>(Values->layout())->addLayout(Moves, 20, 0, 1, 3);
    const auto Forward = [this](QToolButton* B, std::function<void(int)> TFraFuellungTartanBand::*Callback) {
        connect(B, &QToolButton::clicked, this, [this, Callback] {
            if (this->*Callback)
                (this->*Callback)(FIndex);
        });
    };
    Forward(BtnMoveLeft, &TFraFuellungTartanBand::OnMoveLeft);
    Forward(BtnDelete, &TFraFuellungTartanBand::OnDelete);
    Forward(BtnMoveRight, &TFraFuellungTartanBand::OnMoveRight);

    auto* Stripes = new QVBoxLayout;
    Top->addLayout(Stripes, 1);
    SBStripes = new TStripeRows(QStringLiteral("FraTartanStripe"),
                                [](QWidget* P) { return new TFraFuellungTartanStripe(P); }, this);
    SBStripes->setObjectName(QStringLiteral("SBStripes"));
    SBStripes->Count = [this] { return Band() ? Band()->StripeCount() : 0; };
    SBStripes->Item = [this](int I) -> void* { return Band()->GetStripe(I); };
    SBStripes->Delete = [this](int I) { Band()->DeleteStripe(I); };
    SBStripes->Exchange = [this](int I, int J) { Band()->ExchangeStripes(I, J); };
    SBStripes->OnChange = [this] { Changed(); };
    BtnStripeAdd = new QPushButton(QStringLiteral("Weiteren Streifen hinzufügen"), this);
    BtnStripeAdd->setObjectName(QStringLiteral("BtnStripeAdd"));
    Stripes->addWidget(SBStripes, 1);
    Stripes->addWidget(BtnStripeAdd, 0, Qt::AlignLeft);
    connect(BtnStripeAdd, &QPushButton::clicked, this, &TFraFuellungTartanBand::AppendStripe);
}

TPatternTartanBand* TFraFuellungTartanBand::Band() const
{
    return static_cast<TPatternTartanBand*>(Target());
}

void TFraFuellungTartanBand::LoadBand(TPatternTartanBand* Band, int Index, int Count)
{
    if (Band != this->Band())
        LoadTarget(Band);
    FIndex = Index;
    SBStripes->Rebuild();
    BtnMoveLeft->setEnabled(Index > 0);
    BtnMoveRight->setEnabled(Index < Count - 1);
    BtnDelete->setEnabled(Count > 1);
}

void TFraFuellungTartanBand::AppendStripe()
{
    if (!Band())
        return;
    // A band may have lost all its stripes.
    SBStripes->Append([this] { Band()->AddStripe(CopyOfLast(Band()->GetStripe(Band()->StripeCount() - 1))); });
}
