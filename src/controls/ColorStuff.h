// The colour boxes with which the dialogs let the user pick colours.
// TVarnColorBox shows one colour with its opacity and has a button beside it;
// the button does not choose by itself but hands the colour to the form's
// handler (usually the colour dialog) and takes back what the handler
// returns. TColorBlend chooses a two-colour gradient: two colour boxes and a
// list of the 31 gradient kinds, each item previewing its gradient.
#pragma once

#include "controls/ComboBoxes.h"
#include "controls/Panels.h"
#include "platform/gdiplus/GPTypes.h"

#include <functional>

class TImgSpeedBtn;

// Colour markers of the boxes: no colour and transparent.
constexpr quint32 ColorBoxNone = 0x1FFFFFFFu;
constexpr quint32 ColorBoxTransparent = 0x10FFFFFFu;

// The button handler: colour (0x00BBGGRR or a marker) and alpha in and out;
// Changed set when the handler chose.
using TColorButtonClickEvent = std::function<void(QObject* Sender, quint32& Color, quint8& Alpha, bool& Changed)>;

class TVarnColorBox : public TCustomVarnPanel
{
    Q_OBJECT

public:
    explicit TVarnColorBox(QWidget* Parent = nullptr);

    quint32 InnerColor() const { return FInnerColor; }
    void SetInnerColor(quint32 Value);
    quint8 InnerAlpha() const { return FInnerAlpha; }
    void SetInnerAlpha(quint8 Value);
    // 0 for no colour; else the alpha with the colour's channels.
    ARGB GetARGB() const;
    // 0 gives no colour at full opacity.
    void SetARGB(ARGB Value);

    bool NewStyle() const { return FNewStyle; }
    void SetNewStyle(bool Value);
    void SetEnabled(bool Value) override;

    // The button's action; dialogs call it to open the choice in code.
    void ClickButton();
    TImgSpeedBtn* Button() const { return FButton; }

    TColorButtonClickEvent OnBtnClick;
    // Fired after the button's handler changed colour or alpha.
    std::function<void(TVarnColorBox* Sender)> OnChanged;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Arrange();
    quint32 FInnerColor = 0xFFFFFF;
    quint8 FInnerAlpha = 255;
    bool FNewStyle = true;
    TImgSpeedBtn* FButton = nullptr;
};

// The kind names of the 31 gradient kinds in list order, with their numbers.
struct TBlendKindItem
{
    int Kind;
    const char* Name; // UTF-8
};
const TBlendKindItem* BlendKindItems(); // 31 entries

// The colour-blend settings record of the line field's dialog data.
struct TColorBlendSettings
{
    quint32 Color1 = 0xFFFF00;
    quint8 Alpha1 = 255;
    quint32 Color2 = 0xFF0000;
    quint8 Alpha2 = 255;
    quint8 BlendFill = 0;
    bool Enabled = true;
};

class TColorBlend : public TCustomVarnPanel
{
    Q_OBJECT

public:
    explicit TColorBlend(QWidget* Parent = nullptr);

    quint32 Color1() const { return FColor1; }
    void SetColor1(quint32 Value);
    quint8 Alpha1() const { return FAlpha1; }
    void SetAlpha1(quint8 Value);
    quint32 Color2() const { return FColor2; }
    void SetColor2(quint32 Value);
    quint8 Alpha2() const { return FAlpha2; }
    void SetAlpha2(quint8 Value);
    int BlendFill() const { return FBlendFill; }
    void SetBlendFill(int Value);
    int BtnWidths() const { return FBtnWidths; }
    void SetBtnWidths(int Value);
    bool NewStyle() const { return FNewStyle; }
    void SetNewStyle(bool Value);
    void SetEnabled(bool Value) override;

    ARGB ARGB1() const;
    ARGB ARGB2() const;
    // Colours as ARGB and the kind, from and into a gradient description.
    void StoreBlend(ARGB& Color1, ARGB& Color2, int& Kind) const;
    void LoadBlend(ARGB Color1, ARGB Color2, int Kind);
    void StoreSettings(TColorBlendSettings& Settings) const;
    void LoadSettings(const TColorBlendSettings& Settings);

    TVarnColorBox* Box1() const { return FBox1; }
    TVarnColorBox* Box2() const { return FBox2; }
    TDataComboBox* List() const { return FList; }

    std::function<void(TColorBlend* Sender)> OnChange;
    TColorButtonClickEvent OnColorBox1Click;
    TColorButtonClickEvent OnColorBox2Click;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void Arrange();
    void Notify();
    void DrawKindItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);
    quint32 FColor1 = 0xFFFF00;
    quint8 FAlpha1 = 255;
    quint32 FColor2 = 0xFF0000;
    quint8 FAlpha2 = 255;
    int FBlendFill = 0;
    int FBtnWidths = 75;
    bool FNewStyle = true;
    bool FNotify = false;
    TVarnColorBox* FBox1 = nullptr;
    TVarnColorBox* FBox2 = nullptr;
    TDataComboBox* FList = nullptr;
};

// A colour box whose button opens the colour chooser without opacity and
// without "Transparent"; the chosen colour is taken fully opaque. With
// NoneToBlack the marker for no colour is first turned into black.
TVarnColorBox* MakePlainColourBox(QWidget* Parent, const char* Name, bool NoneToBlack, std::function<void()> Changed);
