// A pattern page made of groups of labelled inputs, each bound to one value
// of the working pattern through a getter and a setter that convert between
// what the page shows and what the pattern stores. A change writes the one
// value and reports it; loading shows every value and reports nothing.
#pragma once

#include "dialogs/fill/TPatternPage.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class TCustomInput;
class TExtDialog;
class TFloatInput;
class TIntInput;

class TPatternRowsPage : public TPatternPage
{
public:
    using TGet = std::function<double(TPatternBasic& Pattern)>;
    using TSet = std::function<void(TPatternBasic& Pattern, double Value)>;

    explicit TPatternRowsPage(QWidget* Parent = nullptr);
    ~TPatternRowsPage() override;

    QGroupBox* AddGroup(const QString& Caption);
    // A number input with its label and unit in the next row of Group.
    TFloatInput* AddFloat(QGroupBox* Group, const char* Name, const QString& Label, double Min, double Max,
                          TGet Get, TSet Set, const QString& Unit = QString());
    TIntInput* AddInt(QGroupBox* Group, const char* Name, const QString& Label, int Min, int Max, TGet Get, TSet Set);
    QCheckBox* AddCheck(QGroupBox* Group, const char* Name, const QString& Caption, TGet Get, TSet Set);

    void LoadPattern(TPatternBasic& Pattern) override;
    TPatternBasic* Pattern() const { return FPattern; }

    // After loading and after every change, for rules between controls
    // (bounds that follow a value, controls enabled by a check box).
    std::function<void()> OnUpdate;

private:
    struct TRow
    {
        QWidget* Control;
        TGet Get;
        TSet Set;
    };
    void Bind(QWidget* Control, TGet Get, TSet Set);
    void ShowRow(const TRow& Row);
    void RowChanged(QWidget* Control);
    QGridLayout* GridOf(QGroupBox* Group) const;

    void Setup(TCustomInput* Input, QGroupBox* Group, const QString& Label, const QString& Unit);

    std::unique_ptr<TExtDialog> FMsgRangeError;
    QHBoxLayout* FGroups = nullptr;
    TPatternBasic* FPattern = nullptr;
    std::vector<TRow> FRows;
    bool FLoading = false;
};
