// A pattern page made of groups of labelled inputs, each bound to one value
// of the working pattern through a getter and a setter that convert between
// what the page shows and what the pattern stores. A change writes the one
// value and reports it; loading shows every value and reports nothing.
#pragma once

#include "dialogs/fill/PaintBoxes.h"
#include "dialogs/fill/TPatternPage.h"

#include <functional>
#include <memory>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class TCustomInput;
class TExpandBox;
class TExtDialog;
class TFloatInput;
class TIntInput;
class TLineStyleBox;
class TPatternFill;
class TLineStyle;

class TPatternRowsPage : public TPatternPage
{
public:
    // Target is the working pattern, or the working tile of a tile page.
    using TGet = std::function<double(void* Target)>;
    using TSet = std::function<void(void* Target, double Value)>;

    explicit TPatternRowsPage(QWidget* Parent = nullptr);
    ~TPatternRowsPage() override;

    // Into: the layout that takes the group instead of the page's row.
    QGroupBox* AddGroup(const QString& Caption, QBoxLayout* Into = nullptr);
    // Groups added from now on go into a new row under the others.
    void NewGroupRow();
    // A heading over the next rows of Group.
    void AddHeading(QGroupBox* Group, const QString& Text);
    // A number input with its label and unit in the next row of Group.
    TFloatInput* AddFloat(QGroupBox* Group, const char* Name, const QString& Label, double Min, double Max,
                          TGet Get, TSet Set, const QString& Unit = QString());
    TIntInput* AddInt(QGroupBox* Group, const char* Name, const QString& Label, int Min, int Max, TGet Get, TSet Set,
                      const QString& Unit = QString());
    // Buttons of one group, only one down; the value is the index of the
    // button that is down.
    void AddChoice(QGroupBox* Group, const QString& Label, const std::vector<std::pair<const char*, QString>>& Buttons,
                   TGet Get, TSet Set);
    // A colour box whose button opens the colour chooser with opacity; the
    // value is the ARGB colour.
    void AddColour(QGroupBox* Group, const char* Name, const QString& Label, TGet Get, TSet Set);
    // A drop-down list; the value is the index of the chosen item.
    QComboBox* AddList(QGroupBox* Group, const char* Name, const QString& Label, const QStringList& Items, TGet Get,
                       TSet Set);
    // A row of buttons that each put their value into Input and apply it
    // as if it had been typed.
    void AddValueButtons(QGroupBox* Group, TFloatInput* Input,
                         const std::vector<std::pair<const char*, double>>& Buttons);
    // Beside: next to the control of Group's last row instead of in a row
    // of its own.
    QCheckBox* AddCheck(QGroupBox* Group, const char* Name, const QString& Caption, TGet Get, TSet Set,
                        bool Beside = false);
    // A paint box with its label in the next row of Group: it shows the
    // paint Paint gives for the target and opens the pattern-fill popup.
    TExpandBox* AddPaint(QGroupBox* Group, const char* Name, const QString& Label,
                         std::function<TPatternFill*(void* Target)> Paint, TPaintBoxOptions Options = {});
    // An outline box with its label in the next row of Group: it shows the
    // line style Line gives for the target, and every change of the box is
    // stored back into it; its button opens the colour chooser with opacity.
    TLineStyleBox* AddOutline(QGroupBox* Group, const char* Name, const QString& Label,
                              std::function<TLineStyle*(void* Target)> Line);

    void LoadPattern(TPatternBasic& Pattern) override;
    void LoadTile(TPatternTileBasic& Tile) override;
    // Binds the page to Target and shows it; no OnChange.
    void LoadTarget(void* Target);
    void* Target() const { return FTarget; }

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
    // Applies the rules between controls and reports a change.
    void Report();
    QGridLayout* GridOf(QGroupBox* Group) const;
    // The label of a row, never narrower than its text.
    QLabel* AddLabel(QGroupBox* Group, const QString& Text, int Row);

    void Setup(TCustomInput* Input, QGroupBox* Group, const QString& Label, const QString& Unit);

    std::unique_ptr<TExtDialog> FMsgRangeError;
    QHBoxLayout* FGroups = nullptr;

    void* FTarget = nullptr;
    std::vector<TRow> FRows;
    std::vector<TExpandBox*> FPaintBoxes;
    std::vector<std::pair<TLineStyleBox*, std::function<TLineStyle*(void*)>>> FOutlines;
    bool FLoading = false;
};
