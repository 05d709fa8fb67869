#include "dialogs/fill/TFraStripeRow.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "foundation/messages/TExtDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TFraStripeRow::TFraStripeRow(const TSpec& Spec, QWidget* Parent) : QWidget(Parent), FSpec(Spec)
{
    FMsgRangeError = MakeRangeErrorMessage(this, FeldRangeFirstLine);
    // Stripes with a colour take two lines: the colour above the numbers.
    auto* Lines = new QVBoxLayout(this);
    Lines->setContentsMargins(2, 1, 2, 1);
    Lines->setSpacing(1);
    auto* Top = new QHBoxLayout;
    auto* Row = FSpec.ColourLabel.isEmpty() ? Top : new QHBoxLayout;
    Lines->addLayout(Top);
    if (Row != Top)
        Lines->addLayout(Row);
    if (!FSpec.ColourLabel.isEmpty()) {
        CBFarbe = new TVarnColorBox(this);
        CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
        CBFarbe->setFixedSize(80, 24);
        CBFarbe->OnBtnClick = [this](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
            Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, window());
        };
        CBFarbe->OnChanged = [this](TVarnColorBox*) {
            if (!FItem)
                return;
            FSpec.Colour(FItem) = CBFarbe->GetARGB();
            Report();
        };
        Top->addWidget(new QLabel(FSpec.ColourLabel, this));
        Top->addWidget(CBFarbe);
    }
    Row->addWidget(new QLabel(FSpec.First.Label, this));
    FIBreite = MakeInput(FSpec.First);
    Row->addWidget(FIBreite);
    Row->addWidget(new QLabel(FSpec.Second.Label, this));
    FIAbstand = MakeInput(FSpec.Second);
    Row->addWidget(FIAbstand);
    if (Row != Top)
        Row->addStretch(1);
    FIBreite->OnChangeValue = [this](QObject*) {
        if (FItem) {
            FSpec.First.Set(FItem, FIBreite->Value());
            Report();
        }
    };
    FIAbstand->OnChangeValue = [this](QObject*) {
        if (FItem) {
            FSpec.Second.Set(FItem, FIAbstand->Value());
            Report();
        }
    };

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
    Top->addStretch(1);
    Top->addWidget(BtnMoveUp);
    Top->addWidget(BtnMoveDown);
    Top->addWidget(BtnDelete);
    const auto Forward = [this](QToolButton* B, std::function<void(int)> TFraStripeRow::*Callback) {
        connect(B, &QToolButton::clicked, this, [this, Callback] {
            if (this->*Callback)
                (this->*Callback)(FIndex);
        });
    };
    Forward(BtnMoveUp, &TFraStripeRow::OnMoveUp);
    Forward(BtnMoveDown, &TFraStripeRow::OnMoveDown);
    Forward(BtnDelete, &TFraStripeRow::OnDelete);
}

TFraStripeRow::~TFraStripeRow() = default;

TFloatInput* TFraStripeRow::MakeInput(const TNumber& Number)
{
    auto* I = new TFloatInput(this);
    I->setObjectName(QString::fromLatin1(Number.Name));
    I->SetPrecision(Number.Decimals);
    I->SetMin(Number.Min);
    I->SetMax(Number.Max);
    I->SetIncrement(Number.Step);
    I->SetShowScrollbar(false);
    I->setFixedSize(60, 22);
    I->OnRangeError = [this](QObject*, const QString& Low, const QString& High, const QString&) {
        FMsgRangeError->ExecuteFmtArgs(Low, High);
    };
    return I;
}

void TFraStripeRow::Report()
{
    if (OnChange)
        OnChange();
}

void TFraStripeRow::LoadItem(void* Item, int Index, int Count)
{
    if (Item != FItem) {
        FItem = nullptr;
        for (auto [Input, Number] : {std::pair{FIBreite, &FSpec.First}, std::pair{FIAbstand, &FSpec.Second}}) {
            Input->SetLoading(true);
            Input->SetValue(Number->Get(Item));
            Input->SetLoading(false);
        }
        if (CBFarbe)
            CBFarbe->SetARGB(FSpec.Colour(Item));
        FItem = Item;
        // Parts drawn from the item (a paint box) show the new one.
        update();
    }
    FIndex = Index;
    if (FSpec.HideMoveButtons) {
        BtnMoveUp->setVisible(Index > 0);
        BtnMoveDown->setVisible(Index < Count - 1);
    } else {
        BtnMoveUp->setEnabled(Index > 0);
        BtnMoveDown->setEnabled(Index < Count - 1);
    }
    BtnDelete->setEnabled(!FSpec.KeepLast || Count > 1);
}

void TFraStripeRow::PickColor()
{
    if (CBFarbe)
        CBFarbe->ClickButton();
}
