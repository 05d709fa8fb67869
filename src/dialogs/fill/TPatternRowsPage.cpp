#include "dialogs/fill/TPatternRowsPage.h"

#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "fills/TPatternBasic.h"
#include "foundation/messages/TExtDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TPatternRowsPage::TPatternRowsPage(QWidget* Parent) : TPatternPage(Parent)
{
    FMsgRangeError = MakeRangeErrorMessage(this, FeldRangeFirstLine);
    auto* Column = new QVBoxLayout(this);
    Column->setContentsMargins(4, 4, 4, 4);
    FGroups = new QHBoxLayout;
    Column->addLayout(FGroups);
    Column->addStretch(1);
}

TPatternRowsPage::~TPatternRowsPage() = default;

// Puts the input with its label and unit into the next row of Group; a
// value out of range gets the range message.
void TPatternRowsPage::Setup(TCustomInput* Input, QGroupBox* Group, const QString& Label, const QString& Unit)
{
    Input->SetShowScrollbar(false);
    Input->setFixedSize(66, 22);
    TExtDialog* Message = FMsgRangeError.get();
    Input->OnRangeError = [Message](QObject*, const QString& Min, const QString& Max, const QString&) {
        Message->ExecuteFmtArgs(Min, Max);
    };
    QGridLayout* Grid = GridOf(Group);
    const int Row = Grid->rowCount();
    auto* Caption = new QLabel(Label, Group);
    // The label's name follows the input's: "LbFlowerRadius" for "FIFlowerRadius".
    Caption->setObjectName(QStringLiteral("Lb") + Input->objectName().mid(2));
    Grid->addWidget(Caption, Row, 0);
    Grid->addWidget(Input, Row, 1);
    if (!Unit.isEmpty())
        Grid->addWidget(new QLabel(Unit, Group), Row, 2);
    Input->OnChangeValue = [this, Input](QObject*) { RowChanged(Input); };
}

QGroupBox* TPatternRowsPage::AddGroup(const QString& Caption)
{
    auto* Group = new QGroupBox(Caption, this);
    auto* Grid = new QGridLayout(Group);
    Grid->setContentsMargins(6, 4, 6, 4);
    Grid->setVerticalSpacing(3);
    Grid->setRowStretch(99, 1);
    FGroups->addWidget(Group, 0, Qt::AlignTop);
    return Group;
}

QGridLayout* TPatternRowsPage::GridOf(QGroupBox* Group) const
{
    return static_cast<QGridLayout*>(Group->layout());
}

TFloatInput* TPatternRowsPage::AddFloat(QGroupBox* Group, const char* Name, const QString& Label, double Min,
                                        double Max, TGet Get, TSet Set, const QString& Unit)
{
    auto* Input = new TFloatInput(Group);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetPrecision(1);
    Input->SetMin(Min);
    Input->SetMax(Max);
    Input->SetIncrement(1);
    Setup(Input, Group, Label, Unit);
    Bind(Input, std::move(Get), std::move(Set));
    return Input;
}

TIntInput* TPatternRowsPage::AddInt(QGroupBox* Group, const char* Name, const QString& Label, int Min, int Max,
                                    TGet Get, TSet Set)
{
    auto* Input = new TIntInput(Group);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetMin(Min);
    Input->SetMax(Max);
    Setup(Input, Group, Label, QString());
    Bind(Input, std::move(Get), std::move(Set));
    return Input;
}

QCheckBox* TPatternRowsPage::AddCheck(QGroupBox* Group, const char* Name, const QString& Caption, TGet Get, TSet Set)
{
    auto* Box = new QCheckBox(Caption, Group);
    Box->setObjectName(QString::fromLatin1(Name));
    QGridLayout* Grid = GridOf(Group);
    Grid->addWidget(Box, Grid->rowCount(), 0, 1, 3);
    connect(Box, &QCheckBox::toggled, this, [this, Box] { RowChanged(Box); });
    Bind(Box, std::move(Get), std::move(Set));
    return Box;
}

void TPatternRowsPage::Bind(QWidget* Control, TGet Get, TSet Set)
{
    FRows.push_back({Control, std::move(Get), std::move(Set)});
}

void TPatternRowsPage::ShowRow(const TRow& Row)
{
    const double Value = Row.Get(*FPattern);
    if (auto* F = qobject_cast<TFloatInput*>(Row.Control)) {
        F->SetLoading(true);
        F->SetValue(Value);
        F->SetLoading(false);
    } else if (auto* I = qobject_cast<TIntInput*>(Row.Control)) {
        I->SetLoading(true);
        I->SetValue(int(Value));
        I->SetLoading(false);
    } else if (auto* C = qobject_cast<QCheckBox*>(Row.Control)) {
        C->setChecked(Value != 0);
    }
}

void TPatternRowsPage::LoadPattern(TPatternBasic& Pattern)
{
    FLoading = true;
    FPattern = &Pattern;
    for (const TRow& Row : FRows)
        ShowRow(Row);
    if (OnUpdate)
        OnUpdate();
    FLoading = false;
}

void TPatternRowsPage::RowChanged(QWidget* Control)
{
    if (FLoading || !FPattern)
        return;
    for (const TRow& Row : FRows) {
        if (Row.Control != Control)
            continue;
        if (auto* F = qobject_cast<TFloatInput*>(Control))
            Row.Set(*FPattern, F->Value());
        else if (auto* I = qobject_cast<TIntInput*>(Control))
            Row.Set(*FPattern, I->Value());
        else if (auto* C = qobject_cast<QCheckBox*>(Control))
            Row.Set(*FPattern, C->isChecked() ? 1 : 0);
    }
    FLoading = true;
    if (OnUpdate)
        OnUpdate();
    FLoading = false;
    Changed();
}
