#include "dialogs/fill/TFraFuellungStreifen.h"

#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "fills/TPatternStripes.h"
#include "foundation/messages/TExtDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TFraFuellungStreifen::TFraFuellungStreifen(QWidget* Parent) : QWidget(Parent)
{
    FMsgRangeError = MakeRangeErrorMessage(this, FeldRangeFirstLine);
    const auto Input = [this](const char* Name, double Min) {
        auto* I = new TFloatInput(this);
        I->setObjectName(QString::fromLatin1(Name));
        I->SetPrecision(1);
        I->SetMin(Min);
        I->SetMax(100);
        I->SetIncrement(1);
        I->SetShowScrollbar(false);
        I->setFixedSize(66, 22);
        I->OnRangeError = [this](QObject*, const QString& Low, const QString& High, const QString&) {
            FMsgRangeError->ExecuteFmtArgs(Low, High);
        };
        return I;
    };
    FILineSize = Input("FILineSize", 1);
    FILineGap = Input("FILineGap", 0);
    const auto Button = [this](const char* Name, Qt::ArrowType Arrow, const QString& Hint) {
        auto* B = new QToolButton(this);
        B->setObjectName(QString::fromLatin1(Name));
        B->setArrowType(Arrow);
        B->setToolTip(Hint);
        B->setFixedSize(22, 22);
        return B;
    };
    BtnMoveUp = Button("BtnMoveUp", Qt::UpArrow, QStringLiteral("Verschiebt den Streifen\r\neine Position höher"));
    BtnMoveDown =
        Button("BtnMoveDown", Qt::DownArrow, QStringLiteral("Verschiebt den Streifen\r\neine Position tiefer"));
    BtnDelete = Button("BtnDelete", Qt::NoArrow, QStringLiteral("Entfernt den Streifen"));
    BtnDelete->setText(QStringLiteral("×"));
    auto* Row = new QHBoxLayout(this);
    Row->setContentsMargins(2, 1, 2, 1);
    Row->addWidget(new QLabel(QStringLiteral("Breite:"), this));
    Row->addWidget(FILineSize);
    Row->addWidget(new QLabel(QStringLiteral("Abstand:"), this));
    Row->addWidget(FILineGap);
    Row->addStretch(1);
    Row->addWidget(BtnMoveUp);
    Row->addWidget(BtnMoveDown);
    Row->addWidget(BtnDelete);
    FILineSize->OnChangeValue = [this](QObject*) {
        if (!FStripe)
            return;
        FStripe->Width = float(FILineSize->Value() * 10);
        if (OnChange)
            OnChange();
    };
    FILineGap->OnChangeValue = [this](QObject*) {
        if (!FStripe)
            return;
        FStripe->Gap = float(FILineGap->Value() * 10);
        if (OnChange)
            OnChange();
    };
    connect(BtnMoveUp, &QToolButton::clicked, this, [this] {
        if (OnMoveUp)
            OnMoveUp(FIndex);
    });
    connect(BtnMoveDown, &QToolButton::clicked, this, [this] {
        if (OnMoveDown)
            OnMoveDown(FIndex);
    });
    connect(BtnDelete, &QToolButton::clicked, this, [this] {
        if (OnDelete)
            OnDelete(FIndex);
    });
}

TFraFuellungStreifen::~TFraFuellungStreifen() = default;

void TFraFuellungStreifen::LoadStripe(TPatternStripe* Stripe, int Index, int Count)
{
    if (Stripe != FStripe) {
        FStripe = nullptr;
        FIndex = Index;
        for (auto [Input, Value] : {std::pair{FILineSize, Stripe->Width}, std::pair{FILineGap, Stripe->Gap}}) {
            Input->SetLoading(true);
            Input->SetValue(Value / 10.0);
            Input->SetLoading(false);
        }
        FStripe = Stripe;
    }
    FIndex = Index;
    BtnMoveUp->setVisible(Index > 0);
    BtnMoveDown->setVisible(Index < Count - 1);
    BtnDelete->setEnabled(Count > 1);
}
