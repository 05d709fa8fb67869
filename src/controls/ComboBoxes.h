// Combo boxes of the control library. TMyComboBox has a plain owner-drawn
// default look, a drop-down width of its own, item data on every item and a
// Text that follows the selected item. TDataComboBox maps between the
// selection and a value, directly through the item data or through two
// events. TGPHatchStyleBox lists the 53 hatch styles and a solid pseudo-style
// drawn in the chosen colours; TCBPenStyles lists pen styles as sample lines
// with their German names.
#pragma once

#include "platform/gdiplus/GPTypes.h"

#include <QComboBox>
#include <QRect>
#include <functional>

class QPainter;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Owner-draw state bits of one item.
enum TOwnerDrawStateBit : unsigned {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odFocus = 8,
    odComboBoxEdit = 16, // the selected item drawn in the closed box
};
using TOwnerDrawState = unsigned;

class TMyComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TMyComboBox(QWidget* Parent = nullptr);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    bool OwnerDrawn() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value) { FDropDownWidth = Value; }
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);

    // The item list. Item answers an empty text outside the list; Object
    // raises EListError there. Item data is kept unchanged, so -1 is a value.
    int Count() const { return count(); }
    QString Item(int Index) const;
    qintptr Object(int Index) const;
    void SetObject(int Index, qintptr Data);
    // Replaces an item's text; the selection stays.
    void PutItem(int Index, const QString& Text);
    int AddItem(const QString& Text, qintptr Data = 0);
    void InsertItem(int Index, const QString& Text, qintptr Data = 0);
    void ClearItems() { clear(); }

    // The selected item's text; with no selection the edit text of the
    // styles with an edit part, else empty.
    QString Text() const;
    // Selects the item with exactly this text; the styles with an edit part
    // show a text that no item has in the edit part with nothing selected.
    void SetText(const QString& Value);

    void SetEnabled(bool Value);

    // Draws an item, in the list or (odComboBoxEdit) in the closed box.
    std::function<void(TMyComboBox* Sender, QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)>
        OnDrawItem;
    void DrawItemAt(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);

    void showPopup() override;

protected:
    // A box that starts in another style: a box without edit part then
    // never makes the edit part of the default style only to drop it.
    TMyComboBox(QWidget* Parent, TComboBoxStyle InitialStyle);

    // Without OnDrawItem: the background and the text 2 pixels in.
    virtual void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State);
    // The background of an item: the selection colour or the window colour.
    void FillItemBackground(QPainter& Painter, const QRect& Rect, TOwnerDrawState State) const;
    void paintEvent(QPaintEvent* Event) override;

private:
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownWidth = 0;
    int FItemHeight = 16;
};

class TDataComboBox : public TMyComboBox
{
    Q_OBJECT

public:
    explicit TDataComboBox(QWidget* Parent = nullptr);

    // Maps an item's data to a value.
    std::function<void(QWidget* Control, qintptr Data, int& Value)> OnGetValue;
    // Tells whether an item's data stands for a value.
    std::function<void(QWidget* Control, qintptr Data, int Value, bool& Match)> OnSetValue;

    // The selected item's data; 0 with nothing selected.
    qintptr GetSelectedObject() const;
    // Selects the item carrying Data, or none.
    void SelectObject(qintptr Data);
    int GetValue() const;
    void SetValue(int Value);
};

class TGPHatchStyleBox : public TMyComboBox
{
    Q_OBJECT

public:
    static constexpr int SolidStyle = 53;

    explicit TGPHatchStyleBox(QWidget* Parent = nullptr);

    void FillItems();
    // 53 with nothing selected.
    int GetHatchStyle() const;
    void SetHatchStyle(int Style);

    ARGB BackARGB() const { return FBack; }
    ARGB ForeARGB() const { return FFore; }
    void SetBackARGB(ARGB Value);
    void SetForeARGB(ARGB Value);
    // The colour's red, green and blue (0x00BBGGRR) with Alpha.
    void SetBackColorAlpha(quint8 Alpha, quint32 Color);
    void SetForeColorAlpha(quint8 Alpha, quint32 Color);
    // Background, hatch colour and style at once.
    void AssignHatch(ARGB Back, ARGB Fore, int Style);

    // Platform colour (0x00BBGGRR) and alpha parts of the two colours.
    quint32 BackColor() const;
    void SetBackColor(quint32 Value);
    quint8 BackAlpha() const { return quint8(FBack >> 24); }
    void SetBackAlpha(quint8 Value);
    quint32 ForeColor() const;
    void SetForeColor(quint32 Value);
    quint8 ForeAlpha() const { return quint8(FFore >> 24); }
    void SetForeAlpha(quint8 Value);

    bool ShowEnabled() const { return FShowEnabled; }
    void SetShowEnabled(bool Value) { FShowEnabled = Value; update(); }

protected:
    void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) override;

private:
    void StoreColor(ARGB& Field, ARGB Value);
    ARGB FBack = 0xFFFFFFFFu;
    ARGB FFore = 0xFF000000u;
    bool FShowEnabled = true;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
using TPenStyles = unsigned; // bit (1 << style)
constexpr TPenStyles PenStyleBit(TPenStyle Style) { return 1u << unsigned(Style); }

// The German name of a pen style.
QString PenStyleName(TPenStyle Style);

class TCBPenStyles : public TMyComboBox
{
    Q_OBJECT

public:
    explicit TCBPenStyles(QWidget* Parent = nullptr);

    void FillItems();
    // psClear with nothing selected.
    TPenStyle GetPenStyle() const;
    void SetPenStyle(TPenStyle Style);

    bool ShowNames() const { return FShowNames; }
    void SetShowNames(bool Value);
    TPenStyles ShowStyles() const { return FShowStyles; }
    void SetShowStyles(TPenStyles Value);

protected:
    void DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State) override;

private:
    bool FShowNames = true;
    TPenStyles FShowStyles = PenStyleBit(psSolid) | PenStyleBit(psDash) | PenStyleBit(psDot) |
                             PenStyleBit(psDashDot) | PenStyleBit(psDashDotDot);
};
