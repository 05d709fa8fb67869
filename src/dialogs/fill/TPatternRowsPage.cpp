#include "dialogs/fill/TPatternRowsPage.h"

#include "controls/ColorStuff.h"
#include "controls/DlgColors.h"
#include "controls/Labels.h"
#include "controls/LineStyleBox.h"
#include "controls/NumInputs.h"
#include "dialogs/framework/RangeMessage.h"
#include "fills/TPatternBasic.h"
#include "foundation/messages/TExtDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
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

namespace {

// The button group of a row of choice buttons.
QButtonGroup* ChoiceOf(QWidget* Control)
{
    return qobject_cast<QButtonGroup*>(Control->property("Choice").value<QObject*>());
}

} // namespace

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
    QLabel* Caption = AddLabel(Group, Label, Row);
    // The label's name follows the input's: "LbFlowerRadius" for "FIFlowerRadius".
    Caption->setObjectName(QStringLiteral("Lb") + Input->objectName().mid(2));
    Grid->addWidget(Input, Row, 1);
    if (!Unit.isEmpty())
        Grid->addWidget(new QLabel(Unit, Group), Row, 2);
    Input->OnChangeValue = [this, Input](QObject*) { RowChanged(Input); };
}

QGroupBox* TPatternRowsPage::AddGroup(const QString& Caption, QBoxLayout* Into)
{
    auto* Group = new QGroupBox(Caption, this);
    auto* Grid = new QGridLayout(Group);
    Grid->setContentsMargins(6, 4, 6, 4);
    Grid->setVerticalSpacing(3);
    Grid->setRowStretch(99, 1);
    if (Into)
        Into->addWidget(Group);
    else
        FGroups->addWidget(Group, 0, Qt::AlignTop);
    return Group;
}

void TPatternRowsPage::AddHeading(QGroupBox* Group, const QString& Text)
{
    QGridLayout* Grid = GridOf(Group);
    Grid->addWidget(new QLabel(Text, Group), Grid->rowCount(), 0, 1, 3);
}

void TPatternRowsPage::NewGroupRow()
{
    FGroups = new QHBoxLayout;
    auto* Column = static_cast<QVBoxLayout*>(layout());
    Column->insertLayout(Column->count() - 1, FGroups);
}

QGridLayout* TPatternRowsPage::GridOf(QGroupBox* Group) const
{
    return static_cast<QGridLayout*>(Group->layout());
}

QLabel* TPatternRowsPage::AddLabel(QGroupBox* Group, const QString& Text, int Row)
{
    auto* Caption = new QLabel(Text, Group);
    Caption->setMinimumWidth(Caption->sizeHint().width());
    GridOf(Group)->addWidget(Caption, Row, 0);
    return Caption;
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
                                    TGet Get, TSet Set, const QString& Unit)
{
    auto* Input = new TIntInput(Group);
    Input->setObjectName(QString::fromLatin1(Name));
    Input->SetMin(Min);
    Input->SetMax(Max);
    Setup(Input, Group, Label, Unit);
    Bind(Input, std::move(Get), std::move(Set));
    return Input;
}

QComboBox* TPatternRowsPage::AddList(QGroupBox* Group, const char* Name, const QString& Label,
                                     const QStringList& Items, TGet Get, TSet Set)
{
    auto* List = new QComboBox(Group);
    List->setObjectName(QString::fromLatin1(Name));
    List->addItems(Items);
    QGridLayout* Grid = GridOf(Group);
    const int R = Grid->rowCount();
    AddLabel(Group, Label, R);
    Grid->addWidget(List, R, 1, 1, 2);
    connect(List, &QComboBox::currentIndexChanged, this, [this, List] { RowChanged(List); });
    Bind(List, std::move(Get), std::move(Set));
    return List;
}

void TPatternRowsPage::AddValueButtons(QGroupBox* Group, TFloatInput* Input,
                                       const std::vector<std::pair<const char*, double>>& Buttons)
{
    auto* Line = new QHBoxLayout;
    Line->setSpacing(1);
    for (const auto& [Name, Value] : Buttons) {
        auto* B = new QToolButton(Group);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(QString::number(Value, 'g', 3) + QStringLiteral("°"));
        Line->addWidget(B);
        connect(B, &QToolButton::clicked, this, [Input, Value = Value] {
            Input->SetValue(Value);
            if (Input->OnChangeValue)
                Input->OnChangeValue(Input);
        });
    }
    Line->addStretch(1);
    QGridLayout* Grid = GridOf(Group);
    Grid->addLayout(Line, Grid->rowCount(), 0, 1, 3);
}

QCheckBox* TPatternRowsPage::AddCheck(QGroupBox* Group, const char* Name, const QString& Caption, TGet Get, TSet Set,
                                      bool Beside)
{
    auto* Box = new QCheckBox(Caption, Group);
    Box->setObjectName(QString::fromLatin1(Name));
    QGridLayout* Grid = GridOf(Group);
    if (Beside) {
        // The first free place right of the row's control.
        const int Row = Grid->rowCount() - 1;
        int Column = 3;
        while (Grid->itemAtPosition(Row, Column))
            ++Column;
        Grid->addWidget(Box, Row, Column, Qt::AlignLeft);
    } else {
        Grid->addWidget(Box, Grid->rowCount(), 0, 1, 3, Qt::AlignLeft);
    }
    connect(Box, &QCheckBox::toggled, this, [this, Box] { RowChanged(Box); });
    Bind(Box, std::move(Get), std::move(Set));
    return Box;
}

void TPatternRowsPage::AddChoice(QGroupBox* Group, const QString& Label,
                                 const std::vector<std::pair<const char*, QString>>& Buttons, TGet Get, TSet Set)
{
    auto* Row = new QWidget(Group);
    auto* Line = new QHBoxLayout(Row);
    Line->setContentsMargins(0, 0, 0, 0);
    Line->setSpacing(1);
    auto* Choice = new QButtonGroup(Row);
    for (const auto& [Name, Caption] : Buttons) {
        auto* B = new QToolButton(Row);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(Caption);
        B->setCheckable(true);
        Choice->addButton(B, Choice->buttons().size());
        Line->addWidget(B);
    }
    QGridLayout* Grid = GridOf(Group);
    const int R = Grid->rowCount();
    if (Label.isEmpty()) {
        Grid->addWidget(Row, R, 0, 1, 3);
    } else {
        AddLabel(Group, Label, R);
        Grid->addWidget(Row, R, 1, 1, 2);
    }
    Row->setProperty("Choice", QVariant::fromValue(static_cast<QObject*>(Choice)));
    connect(Choice, &QButtonGroup::idClicked, this, [this, Row] { RowChanged(Row); });
    Bind(Row, std::move(Get), std::move(Set));
}

void TPatternRowsPage::AddColour(QGroupBox* Group, const char* Name, const QString& Label, TGet Get, TSet Set)
{
    auto* Box = new TVarnColorBox(Group);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setMinimumSize(90, 24);
    Box->OnBtnClick = [Box](QObject*, quint32& Color, quint8& Alpha, bool& Chosen) {
        Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, Box->window());
    };
    Box->OnChanged = [this, Box](TVarnColorBox*) { RowChanged(Box); };
    QGridLayout* Grid = GridOf(Group);
    const int R = Grid->rowCount();
    AddLabel(Group, Label, R);
    Grid->addWidget(Box, R, 1, 1, 2);
    Bind(Box, std::move(Get), std::move(Set));
}

TExpandBox* TPatternRowsPage::AddPaint(QGroupBox* Group, const char* Name, const QString& Label,
                                      std::function<TPatternFill*(void* Target)> Paint, TPaintBoxOptions Options)
{
    TExpandBox* Box = MakePaintBox(
        Group, Name, [this, Paint = std::move(Paint)] { return FTarget ? Paint(FTarget) : nullptr; },
        std::move(Options), [this] {
            if (!FLoading && FTarget)
                Report();
        });
    QGridLayout* Grid = GridOf(Group);
    const int R = Grid->rowCount();
    AddLabel(Group, Label, R);
    Grid->addWidget(Box, R, 1, 1, 2);
    FPaintBoxes.push_back(Box);
    return Box;
}

TLineStyleBox* TPatternRowsPage::AddOutline(QGroupBox* Group, const char* Name, const QString& Label,
                                            std::function<TLineStyle*(void* Target)> Line)
{
    auto* Box = new TLineStyleBox(Group);
    Box->setObjectName(QString::fromLatin1(Name));
    Box->setMinimumWidth(140);
    Box->OnBtnClick = [Box](QObject*, quint32& Color, bool& Chosen, quint8& Alpha) {
        Chosen = TDlgColors::ExecuteWithAlpha(Color, Alpha, Box->window());
    };
    Box->OnChanged = [this, Line](TLineStyleBox* Sender) {
        if (FLoading || !FTarget)
            return;
        Sender->StoreLineStyle(*Line(FTarget));
        Report();
    };
    QGridLayout* Grid = GridOf(Group);
    const int R = Grid->rowCount();
    // The label's name follows the box's: "LbFlowerCenter" for "LSBFlowerCenter".
    AddLabel(Group, Label, R)->setObjectName(QStringLiteral("Lb") + Box->objectName().mid(3));
    Grid->addWidget(Box, R, 1, 1, 2);
    FOutlines.emplace_back(Box, std::move(Line));
    return Box;
}

void TPatternRowsPage::Bind(QWidget* Control, TGet Get, TSet Set)
{
    FRows.push_back({Control, std::move(Get), std::move(Set)});
}

void TPatternRowsPage::ShowRow(const TRow& Row)
{
    const double Value = Row.Get(FTarget);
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
    } else if (auto* Box = qobject_cast<TVarnColorBox*>(Row.Control)) {
        Box->SetARGB(ARGB(Value));
    } else if (auto* List = qobject_cast<QComboBox*>(Row.Control)) {
        List->setCurrentIndex(int(Value));
    } else if (auto* Choice = ChoiceOf(Row.Control)) {
        // A value without a button leaves every button up.
        Choice->setExclusive(false);
        for (QAbstractButton* B : Choice->buttons())
            B->setChecked(Choice->id(B) == int(Value));
        Choice->setExclusive(true);
    }
}

void TPatternRowsPage::LoadPattern(TPatternBasic& Pattern)
{
    LoadTarget(&Pattern);
}

void TPatternRowsPage::LoadTile(TPatternTileBasic& Tile)
{
    LoadTarget(&Tile);
}

void TPatternRowsPage::LoadTarget(void* Target)
{
    FLoading = true;
    FTarget = Target;
    for (const TRow& Row : FRows)
        ShowRow(Row);
    for (TExpandBox* Box : FPaintBoxes)
        Box->update();
    for (const auto& [Box, Line] : FOutlines)
        Box->LoadLineStyle(*Line(Target));
    if (OnUpdate)
        OnUpdate();
    FLoading = false;
}

void TPatternRowsPage::RowChanged(QWidget* Control)
{
    if (FLoading || !FTarget)
        return;
    for (const TRow& Row : FRows) {
        if (Row.Control != Control)
            continue;
        if (auto* F = qobject_cast<TFloatInput*>(Control))
            Row.Set(FTarget, F->Value());
        else if (auto* I = qobject_cast<TIntInput*>(Control))
            Row.Set(FTarget, I->Value());
        else if (auto* C = qobject_cast<QCheckBox*>(Control))
            Row.Set(FTarget, C->isChecked() ? 1 : 0);
        else if (auto* Box = qobject_cast<TVarnColorBox*>(Control))
            Row.Set(FTarget, double(Box->GetARGB()));
        else if (auto* List = qobject_cast<QComboBox*>(Control))
            Row.Set(FTarget, List->currentIndex());
        else if (auto* Choice = ChoiceOf(Control))
            Row.Set(FTarget, Choice->checkedId());
    }
    Report();
}

void TPatternRowsPage::Report()
{
    FLoading = true;
    if (OnUpdate)
        OnUpdate();
    FLoading = false;
    Changed();
}
