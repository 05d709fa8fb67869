/*
 * Draws the items of a drop-down box with the box's own code and ties a number to each item. Rows
 * of the open list come through TOwnerDrawDelegate and the closed field through paintEvent; both
 * end in DrawItemAt, which picks the OnDrawItem handler or DrawItem. The boxes for data, hatch
 * styles and pen styles identify their selection by the item's number and not by its index. An
 * index of -1 means no selection and has to be tested before Object, which throws for it.
 */
#include "controls/ComboBoxes.h"

#include "controls/ControlPainters.h"
#include "foundation/runtime/TList.h"

#include <algorithm>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// One above Qt::UserRole, which QComboBox uses for its own item data, so the two do not overwrite
// each other.
constexpr int DataRole = Qt::UserRole + 1;

// Hands the drawing of the open list's items to the owning box.
class TOwnerDrawDelegate : public QStyledItemDelegate
{
public:
    // The box is also the delegate's parent, so the delegate is deleted with it and FBox does not
    // outlive its target.
    explicit TOwnerDrawDelegate(TMyComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        if (!FBox->OwnerDrawn()) {
            QStyledItemDelegate::paint(Painter, Option, Index);
            return;
        }
        TOwnerDrawState state = 0;
        if (Option.state & QStyle::State_Selected)
            state |= odSelected;
        if (Option.state & QStyle::State_HasFocus)
            state |= odFocus;
        // A row counts as disabled when either the item or the whole box is.
        if (!(Option.state & QStyle::State_Enabled) || !FBox->isEnabled())
            state |= odDisabled;
        // Drawing code changes pen, font and brush freely; saving the painter keeps that from
        // leaking into the next row.
        Painter->save();
        FBox->DrawItemAt(*Painter, Index.row(), Option.rect, state);
        Painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(Option, Index);
        // Only the height is replaced; the width stays the one worked out from the item's text.
        if (FBox->OwnerDrawn())
            size.setHeight(FBox->ItemHeight());
        return size;
    }

private:
    TMyComboBox* FBox;
};

} // namespace

// ---------------------------------------------------------------- TMyComboBox

TMyComboBox::TMyComboBox(QWidget* Parent) : TMyComboBox(Parent, csDropDown) {}

TMyComboBox::TMyComboBox(QWidget* Parent, TComboBoxStyle InitialStyle) : QComboBox(Parent)
{
    setItemDelegate(new TOwnerDrawDelegate(this));
    SetStyle(InitialStyle);
    setMaxVisibleItems(8);
}

// The two styles with an edit field map to an editable QComboBox, the others to a plain list.
void TMyComboBox::SetStyle(TComboBoxStyle Value)
{
    FStyle = Value;
    const bool edit = Value == csDropDown || Value == csSimple;
    if (edit != isEditable()) {
        // setEditable creates or removes the edit field, so the selection is noted before the
        // switch and set again after it.
        const int index = currentIndex();
        setEditable(edit);
        setCurrentIndex(index);
    }
    if (edit && lineEdit())
        lineEdit()->setClearButtonEnabled(false);
    update();
}

// At least 1, so that a row of the open list cannot vanish. The delegate's sizeHint passes the
// value on.
void TMyComboBox::SetItemHeight(int Value)
{
    FItemHeight = std::max(Value, 1);
    update();
}

// Gives an empty string for an index out of range, whereas Object, SetObject and PutItem throw.
QString TMyComboBox::Item(int Index) const
{
    if (Index < 0 || Index >= count())
        return QString();
    return itemText(Index);
}

// An item that was given no number yields 0, because an empty QVariant converts to 0. Callers with
// a possibly empty selection have to test currentIndex first.
qintptr TMyComboBox::Object(int Index) const
{
    if (Index < 0 || Index >= count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    return qintptr(itemData(Index, DataRole).toLongLong());
}

void TMyComboBox::SetObject(int Index, qintptr Data)
{
    if (Index < 0 || Index >= count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    // Stored as qlonglong to match the toLongLong in Object; it is wide enough for a number of
    // pointer size.
    setItemData(Index, QVariant::fromValue(qlonglong(Data)), DataRole);
}

void TMyComboBox::PutItem(int Index, const QString& Text)
{
    if (Index < 0 || Index >= count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(Index));
    const int selected = currentIndex();
    setItemText(Index, Text);
    if (currentIndex() != selected)
        setCurrentIndex(selected);
    // When the renamed item is the selected one, the edit field has to show the new text as well.
    if (selected == Index && isEditable() && lineEdit())
        lineEdit()->setText(Text);
}

int TMyComboBox::AddItem(const QString& Text, qintptr Data)
{
    InsertItem(count(), Text, Data);
    return count() - 1;
}

void TMyComboBox::InsertItem(int Index, const QString& Text, qintptr Data)
{
    // A new item never selects itself, as the platform's list does not.
    const bool none = currentIndex() < 0;
    // QComboBox selects the first item put into an empty box, which overwrites typed text, and the
    // reset to -1 below clears the field. The text is therefore saved here and written back
    // afterwards.
    const QString edit = lineEdit() ? lineEdit()->text() : QString();
    // An index out of range is moved to the nearest end instead of throwing: with 3 items, -1
    // becomes 0 and 99 becomes 3. setItemData needs the corrected index to reach the new item.
    Index = std::clamp(Index, 0, count());
    insertItem(Index, Text);
    setItemData(Index, QVariant::fromValue(qlonglong(Data)), DataRole);
    if (none && currentIndex() >= 0) {
        setCurrentIndex(-1);
        if (lineEdit())
            lineEdit()->setText(edit);
    }
}

QString TMyComboBox::Text() const
{
    if (currentIndex() >= 0)
        return itemText(currentIndex());
    if ((FStyle == csDropDown || FStyle == csSimple) && lineEdit())
        return lineEdit()->text();
    return QString();
}

// Looks for an exact match, including case. Without one, a list style ends up with no selection,
// since findText returns -1, while a style with an edit field shows the text as if typed.
void TMyComboBox::SetText(const QString& Value)
{
    const int index = findText(Value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const bool listStyle = !(FStyle == csDropDown || FStyle == csSimple);
    if (listStyle || index >= 0) {
        setCurrentIndex(index);
        return;
    }
    // Has to come before setText, because dropping the selection clears the edit field.
    setCurrentIndex(-1);
    if (lineEdit())
        lineEdit()->setText(Value);
}

void TMyComboBox::SetEnabled(bool Value)
{
    setEnabled(Value);
    update();
}

void TMyComboBox::showPopup()
{
    QComboBox::showPopup();
    // The 0 lifts a minimum width left over from an earlier, larger FDropDownWidth.
    if (view())
        view()->setMinimumWidth(FDropDownWidth > 0 ? FDropDownWidth : 0);
}

// A handler replaces DrawItem completely, so it has to paint the background too and cope with
// Index -1, which paintEvent passes when nothing is selected.
void TMyComboBox::DrawItemAt(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    if (OnDrawItem)
        OnDrawItem(this, Painter, Index, Rect, State);
    else
        DrawItem(Painter, Index, Rect, State);
}

void TMyComboBox::FillItemBackground(QPainter& Painter, const QRect& Rect, TOwnerDrawState State) const
{
    // The closed field carries odSelected while it has the focus, but keeps the normal background;
    // the highlight is for rows of the open list.
    const bool selected = (State & odSelected) && !(State & odComboBoxEdit);
    Painter.fillRect(Rect, palette().color(selected ? QPalette::Highlight : QPalette::Base));
}

void TMyComboBox::DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    FillItemBackground(Painter, Rect, State);
    if (Index < 0)
        return;
    QColor color = palette().color((State & odSelected) && !(State & odComboBoxEdit) ? QPalette::HighlightedText
                                                                                     : QPalette::Text);
    if (!isEnabled() || (State & (odDisabled | odGrayed)))
        color = palette().color(QPalette::Disabled, QPalette::Text);
    Painter.setPen(color);
    Painter.setFont(font());
    Painter.drawText(Rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     itemText(Index));
}

// For an owner-drawn box the style paints just the frame and the arrow, and the item is then drawn
// into the area the style reserves for the edit field.
void TMyComboBox::paintEvent(QPaintEvent* Event)
{
    if (!OwnerDrawn()) {
        QComboBox::paintEvent(Event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // odComboBoxEdit tells the drawing code that this is the closed field and not a row, which is
    // how it knows to leave out the highlight.
    TOwnerDrawState state = odComboBoxEdit;
    if (hasFocus())
        state |= odFocus | odSelected;
    if (!isEnabled())
        state |= odDisabled;
    painter.save();
    // Keeps a drawing routine that paints beyond its rectangle from covering the arrow and the
    // frame.
    painter.setClipRect(field);
    DrawItemAt(painter, currentIndex(), field, state);
    painter.restore();
}

// ---------------------------------------------------------------- TDataComboBox

TDataComboBox::TDataComboBox(QWidget* Parent) : TMyComboBox(Parent, csOwnerDrawFixed) {}

qintptr TDataComboBox::GetSelectedObject() const
{
    return currentIndex() >= 0 ? Object(currentIndex()) : 0;
}

// The first item with the number wins if several carry it; if none does, the selection is cleared.
// In the gradient list of TColorBlend, 25 selects index 3.
void TDataComboBox::SelectObject(qintptr Data)
{
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (Object(i) == Data) {
            found = i;
            break;
        }
    setCurrentIndex(found);
    update();
}

// Without a handler the item's number is itself the value. With one, the number is handed to
// OnGetValue, which works out the value; an item numbered 0 has nothing to ask about and gives 0.
int TDataComboBox::GetValue() const
{
    if (!OnGetValue)
        return currentIndex() >= 0 ? int(Object(currentIndex())) : 0;
    const qintptr data = GetSelectedObject();
    if (currentIndex() < 0 || data == 0)
        return 0;
    // Stays 0 if the handler does not write to it.
    int value = 0;
    OnGetValue(const_cast<TDataComboBox*>(this), data, value);
    return value;
}

// Counterpart of GetValue: OnSetValue is asked item by item whether it stands for Value, and the
// first match is selected. If none matches, the selection stays as it was, unlike SelectObject,
// which clears it.
void TDataComboBox::SetValue(int Value)
{
    if (!OnSetValue) {
        SelectObject(qintptr(Value));
        return;
    }
    for (int i = 0; i < count(); ++i) {
        const qintptr data = Object(i);
        if (data == 0)
            continue;
        bool match = false;
        OnSetValue(this, data, Value, match);
        if (match) {
            setCurrentIndex(i);
            update();
            return;
        }
    }
}

// ---------------------------------------------------------------- TGPHatchStyleBox

TGPHatchStyleBox::TGPHatchStyleBox(QWidget* Parent) : TMyComboBox(Parent, csOwnerDrawFixed)
{
    FillItems();
}

// Rebuilds the list and selects the earlier style again. The test of currentIndex is needed
// because GetHatchStyle reports SolidStyle for an empty selection, which would then look like a
// real choice.
void TGPHatchStyleBox::FillItems()
{
    const int style = currentIndex() >= 0 ? GetHatchStyle() : -1;
    clear();
    // SolidStyle is included as the last entry. The text is a mere filler, as DrawItem paints the
    // pattern from the item's number.
    for (int i = 0; i <= SolidStyle; ++i)
        AddItem(QStringLiteral("X"), i);
    if (style >= 0)
        SetHatchStyle(style);
}

int TGPHatchStyleBox::GetHatchStyle() const
{
    return currentIndex() >= 0 ? int(Object(currentIndex())) : SolidStyle;
}

// A style not in the list clears the selection, after which GetHatchStyle returns SolidStyle.
void TGPHatchStyleBox::SetHatchStyle(int Style)
{
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (Object(i) == Style) {
            found = i;
            break;
        }
    setCurrentIndex(found);
}

// Shared by both colour setters. An equal value causes no repaint; a new one redraws the closed
// field and also the rows of the open list, since these are painted in the same colours.
void TGPHatchStyleBox::StoreColor(ARGB& Field, ARGB Value)
{
    if (Field == Value)
        return;
    Field = Value;
    update();
    if (view())
        view()->viewport()->update();
}

void TGPHatchStyleBox::SetBackARGB(ARGB Value) { StoreColor(FBack, Value); }
void TGPHatchStyleBox::SetForeARGB(ARGB Value) { StoreColor(FFore, Value); }

namespace {
// Puts the alpha on top and swaps red and blue: alpha 0x80 with colour 0x000000FF gives
// 0x80FF0000. ColorOf swaps them back and drops the alpha, so the setters for a single colour have
// to add the current alpha again.
ARGB AlphaAndColor(quint8 Alpha, quint32 Color)
{
    return (ARGB(Alpha) << 24) | ((Color & 0xFF) << 16) | (Color & 0xFF00) | ((Color >> 16) & 0xFF);
}
quint32 ColorOf(ARGB Value)
{
    return ((Value >> 16) & 0xFF) | (Value & 0xFF00) | ((Value & 0xFF) << 16);
}
} // namespace

void TGPHatchStyleBox::SetBackColorAlpha(quint8 Alpha, quint32 Color) { SetBackARGB(AlphaAndColor(Alpha, Color)); }
void TGPHatchStyleBox::SetForeColorAlpha(quint8 Alpha, quint32 Color) { SetForeARGB(AlphaAndColor(Alpha, Color)); }

void TGPHatchStyleBox::AssignHatch(ARGB Back, ARGB Fore, int Style)
{
    FBack = Back;
    FFore = Fore;
    SetHatchStyle(Style);
    update();
}

quint32 TGPHatchStyleBox::BackColor() const { return ColorOf(FBack); }
void TGPHatchStyleBox::SetBackColor(quint32 Value) { SetBackARGB(AlphaAndColor(BackAlpha(), Value)); }
// Replaces the top byte and keeps the channels: 0xFF102030 with alpha 0x40 becomes 0x40102030.
void TGPHatchStyleBox::SetBackAlpha(quint8 Value) { SetBackARGB((FBack & 0xFFFFFFu) | (ARGB(Value) << 24)); }
quint32 TGPHatchStyleBox::ForeColor() const { return ColorOf(FFore); }
void TGPHatchStyleBox::SetForeColor(quint32 Value) { SetForeARGB(AlphaAndColor(ForeAlpha(), Value)); }
void TGPHatchStyleBox::SetForeAlpha(quint8 Value) { SetForeARGB((FFore & 0xFFFFFFu) | (ARGB(Value) << 24)); }

void TGPHatchStyleBox::DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    FillItemBackground(Painter, Rect, State);
    if (Index < 0)
        return;
    const QRect white = Rect.adjusted(2, 2, -2, -2);
    // White goes under the pattern so that translucent colours mix with white and not with the
    // selection's background. The pattern is one pixel smaller on each side, which leaves a white
    // border.
    Painter.fillRect(white, Qt::white);
    const QRect inner = white.adjusted(1, 1, -1, -1);
    const int style = int(Object(Index));
    // With FShowEnabled off, the pattern keeps its own colours even in a disabled box.
    const bool grey = FShowEnabled && ((State & (odGrayed | odDisabled)) || !isEnabled());
    if (grey)
        PaintHatch(&Painter, inner, style, 0xFF000000u | palette().color(QPalette::Disabled, QPalette::Text).rgb(),
                   0xFFFFFFFFu);
    else
        PaintHatch(&Painter, inner, style, FFore, FBack);
}

// ---------------------------------------------------------------- TCBPenStyles

QString PenStyleName(TPenStyle Style)
{
    switch (Style) {
    case psSolid: return QStringLiteral("durchgezogen");
    case psDash: return QStringLiteral("strichliert");
    case psDot: return QStringLiteral("punktiert");
    case psDashDot: return QStringLiteral("Strich-Punkt");
    case psDashDotDot: return QStringLiteral("Strich-Punkt-Punkt");
    case psClear: return QStringLiteral("Keine Linie");
    case psInsideFrame: return QStringLiteral("im Rahmen");
    }
    return QString();
}

TCBPenStyles::TCBPenStyles(QWidget* Parent) : TMyComboBox(Parent, csOwnerDrawFixed)
{
    FillItems();
}

// Lists just the styles whose bit is set in FShowStyles, so an index is not a style number: with
// psSolid left out, every later style moves up by one. If the selected style is no longer listed,
// SetPenStyle clears the selection.
void TCBPenStyles::FillItems()
{
    const int style = currentIndex() >= 0 ? int(GetPenStyle()) : -1;
    clear();
    for (int s = psSolid; s <= psInsideFrame; ++s)
        if (FShowStyles & PenStyleBit(TPenStyle(s)))
            AddItem(QStringLiteral("X"), s);
    if (style >= 0)
        SetPenStyle(TPenStyle(style));
}

// An empty selection reads as psClear, so a caller that must tell the two apart has to look at
// currentIndex.
TPenStyle TCBPenStyles::GetPenStyle() const
{
    return currentIndex() >= 0 ? TPenStyle(Object(currentIndex())) : psClear;
}

void TCBPenStyles::SetPenStyle(TPenStyle Style)
{
    int found = -1;
    for (int i = 0; i < count(); ++i)
        if (Object(i) == Style) {
            found = i;
            break;
        }
    setCurrentIndex(found);
}

void TCBPenStyles::SetShowNames(bool Value)
{
    FShowNames = Value;
    update();
}

void TCBPenStyles::SetShowStyles(TPenStyles Value)
{
    FShowStyles = Value;
    FillItems();
}

void TCBPenStyles::DrawItem(QPainter& Painter, int Index, const QRect& Rect, TOwnerDrawState State)
{
    FillItemBackground(Painter, Rect, State);
    if (Index < 0)
        return;
    const TPenStyle style = TPenStyle(Object(Index));
    const bool grey = (State & (odGrayed | odDisabled)) || !isEnabled();
    QRect sample = Rect;
    if (FShowNames) {
        // The sample gets a fifth of the width, but the name starts no further left than x = 50.
        // With Rect starting at 0, a width of 400 splits at 80, and one of 200 at 50 instead of
        // 40.
        const int split = std::max(Rect.left() + Rect.width() / 5, 50);
        sample.setRight(split - 1);
        const QRect nameRect(QPoint(split, Rect.top()), Rect.bottomRight());
        QColor color = palette().color((State & odSelected) && !(State & odComboBoxEdit) ? QPalette::HighlightedText
                                                                                         : QPalette::Text);
        if (grey)
            color = palette().color(QPalette::Disabled, QPalette::Text);
        Painter.setPen(color);
        Painter.setFont(font());
        const QString name = Painter.fontMetrics().elidedText(PenStyleName(style), Qt::ElideRight, nameRect.width());
        Painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    }
    sample.adjust(2, 1, -2, -1);
    const QColor frame = grey ? palette().color(QPalette::Disabled, QPalette::Text) : QColor(Qt::black);
    Painter.setPen(QPen(frame, 1));
    Painter.setBrush(Qt::white);
    // drawRect with a pen one pixel wide reaches one pixel further right and down than the
    // rectangle says, hence the -1.
    Painter.drawRect(sample.adjusted(0, 0, -1, -1));
    // psSolid and psInsideFrame both keep the solid line, so only the name tells them apart. For
    // psClear no line is drawn and the white sample stays empty.
    Qt::PenStyle line = Qt::SolidLine;
    switch (style) {
    case psDash: line = Qt::DashLine; break;
    case psDot: line = Qt::DotLine; break;
    case psDashDot: line = Qt::DashDotLine; break;
    case psDashDotDot: line = Qt::DashDotDotLine; break;
    case psClear: line = Qt::NoPen; break;
    default: break;
    }
    // Vertical middle of the sample: with top 1 and bottom 18 the line lies at 20 / 2 = 10.
    const int mid = (sample.top() + sample.bottom() + 1) / 2;
    Painter.setPen(QPen(frame, 1, line));
    Painter.drawLine(sample.left() + 2, mid, sample.right() - 1, mid);
}
