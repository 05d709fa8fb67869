// The compact line style chooser: one row 25 pixels high with a float
// up-down for the width in millimetres, an owner-drawn list of the 17 line
// styles (its first entry means no line) and a colour button. The box holds
// its own copy of the values; the owner loads a style and stores it back
// when the box reports a change.
#pragma once

#include "controls/ComboBoxes.h"
#include "controls/Panels.h"
#include "foundation/drawing/TLineStyle.h"

#include <functional>

class TImgSpeedBtn;
class TUpDownFloat;

class TLineStyleBox : public TCustomVarnPanel
{
    Q_OBJECT

public:
    explicit TLineStyleBox(QWidget* Parent = nullptr);

    void LoadLineStyle(const TLineStyle& Style);
    void StoreLineStyle(TLineStyle& Style) const;

    ARGB Color() const { return FColor; }
    bool LineVisible() const { return FVisible; }
    float Width() const { return FWidth; }
    quint8 LineStyle() const { return FLineStyle; }

    TUpDownFloat* UpDown() const { return FUpDown; }
    TDataComboBox* List() const { return FList; }
    TImgSpeedBtn* Button() const { return FButton; }

    // Colour (0x00BBGGRR, alpha dropped), alpha and accepted flag by reference.
    std::function<void(QObject* Sender, quint32& Color, bool& Accepted, quint8& Alpha)> OnBtnClick;
    std::function<void(TLineStyleBox* Sender)> OnChanged;

    // The user's actions.
    void StyleSelect(int Index);
    void WidthChange();
    void ColorButtonClick();

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void ArrangeControls();
    void UpdateControls();
    void Changed();
    void DrawStyleItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);

    ARGB FColor = 0xFF000000u;
    bool FVisible = false;
    float FWidth = 10.0f;
    quint8 FLineStyle = 0;
    TUpDownFloat* FUpDown = nullptr;
    TDataComboBox* FList = nullptr;
    TImgSpeedBtn* FButton = nullptr;
};
