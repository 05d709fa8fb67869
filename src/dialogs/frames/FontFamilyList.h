// The parts the font chooser and the special-character picker share: the
// family list that draws each family's name in its own face beside the icon
// of its kind, the group of the seven kind check boxes that filters it, a
// plain paint box, and the answer whether a family draws at all (only those
// are listed).
#pragma once

#include "controls/ComboBoxes.h"

#include <QGroupBox>

#include <array>
#include <functional>

class QCheckBox;
class TImgButton;
class TMyGraphics;

// All seven family kinds (bit n = kind n).
constexpr quint8 AllFontKinds = 127;

// True when the family is installed and a sample of it leaves ink: its first
// available style draws the letters and digits of the style sample (a symbol
// family through its character map). Answers are kept until the installed
// fonts change.
bool FamilyDraws(const QString& Family);

// The seven-line sample the font chooser shows of each style.
const QString& FontStyleSampleText();

// A widget whose painting is left to a callback.
class TPaintBox : public QWidget
{
public:
    explicit TPaintBox(QWidget* Parent, const char* Name = nullptr);
    std::function<void(TPaintBox* Sender, QPainter& Painter)> OnPaint;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// The family list: each item carries its kind; drawn with the kind icon and
// the name in its own face at 5 points.
class TFontFamilyBox : public TDataComboBox
{
    Q_OBJECT

public:
    // ParenthesisTop: a drawn name whose measured top lies below this value
    // is repeated in parentheses in the generic face, as is the name of every
    // script and decorative family (their faces may draw pictures or symbols
    // in place of the letters); ClampTop keeps the text rectangle's top at 0
    // or more.
    TFontFamilyBox(QWidget* Parent, float ParenthesisTop, bool ClampTop);

    // The installed families of the kinds in Kinds that draw, plus Current
    // whatever its kind; Current is selected by its name (nothing when it is
    // not listed).
    void Fill(quint8 Kinds, const QString& Current);
    // The selected family, empty with none.
    QString Family() const;

private:
    void DrawFamilyItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);
    float FParenthesisTop;
    bool FClampTop;
};

// The group "Schriftklassen in Aufklappliste "Schriftart":" with a check box
// and icon per kind and the button that shows all kinds.
class TFontKindFilter : public QGroupBox
{
    Q_OBJECT

public:
    explicit TFontKindFilter(QWidget* Parent);

    // Sets the check boxes from Filter without reporting; with KeepDontCare
    // the box of kind 0 keeps its state.
    void ShowFilter(quint8 Filter, bool KeepDontCare = false);

    std::array<QCheckBox*, 7> Boxes{};
    TImgButton* BtnAllFamilies = nullptr;
    // A kind box clicked by the user.
    std::function<void(int Kind, bool Checked)> OnKindClicked;
    std::function<void()> OnAllFamilies;
};
