/*
 * Draws buttons with a picture and a caption and runs their mouse behaviour. Free functions choose
 * the picture, compute the layout and paint the content. TButtonImages keeps the image settings,
 * reports each change to its setters' ImagesChanged hook and can tie the owner widget to a
 * QAction. TCustomSpeedBtn turns mouse events into FState (the look) and FDown (latched), and
 * keeps buttons of one group under the same parent exclusive. TImgSpeedBtn joins both: its
 * paintEvent first settles FState, then draws the face, then the content inside it.
 */
#include "controls/ImageButtons.h"

#include "controls/RepeatTimer.h"
#include "controls/TMyImageList.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QKeySequence>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>

namespace {

int CaptionFlags(bool WordWrap)
{
    return Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | (WordWrap ? Qt::TextWordWrap : 0);
}

} // namespace

// The first match wins: a built-in kind, then the default images, then the button's own lists.
// Colourful false asks the list for the greyed drawing, which is needed where no separate disabled
// picture exists.
TButtonPicture ChooseButtonPicture(TImgButtonKind Kind, TBtnDefaultSize DefaultSize, bool DefaultImages,
    const TMyImageList* EnabledImages, const TMyImageList* DisabledImages, int EnabledIndex, int DisabledIndex,
    bool Disabled)
{
    TButtonPicture P;
    if (Kind != bkCustom) {
        // The first kind after bkCustom uses picture 0, so kind 3 uses picture 2.
        P.Index = int(Kind) - 1;
        if (DefaultSize == dsImages18) {
            P.List = &DefaultImages18(!Disabled);
            P.Colourful = true;
        } else {
            P.List = &DefaultImageSeries(DefaultSize);
            P.Colourful = !Disabled;
        }
    } else if (DefaultImages) {
        // The 18 size has its own list for disabled pictures, so DisabledIndex applies and the
        // picture keeps its colours. The other sizes have one series, where the enabled index
        // serves both states.
        if (DefaultSize == dsImages18) {
            P.List = &DefaultImages18(!Disabled);
            P.Index = Disabled ? DisabledIndex : EnabledIndex;
            P.Colourful = true;
        } else {
            P.List = &DefaultImageSeries(DefaultSize);
            P.Index = EnabledIndex;
            P.Colourful = !Disabled;
        }
    } else if (Disabled) {
        if (DisabledImages) {
            P = {DisabledImages, DisabledIndex, true};
        } else {
            // Without a disabled list, the enabled picture stands in, drawn without colour.
            P = {EnabledImages, EnabledIndex, false};
        }
    } else {
        P = {EnabledImages, EnabledIndex, true};
    }
    return P;
}

// Places glyph and text in Client. Across the layout direction both are centred; along it Margin
// and Spacing decide, where negative values mean automatic. Example for blGlyphLeft: client 100 ×
// 25, glyph 18 × 18, text 40 × 13, Spacing 4 and Margin -1 give a margin of (100 - 62 + 1) / 2 =
// 19, so the glyph sits at (19, 4) and the text at (41, 6).
void CalcImageButtonLayout(const QFontMetrics& Metrics, const TMyImageList* List, int Index, QRect& TextBounds,
    QPoint& GlyphPos, bool WordWrap, int Spacing, int Margin, TButtonLayout Layout, const QString& Caption,
    QPoint Offset, const QRect& Client)
{
    const QSize ClientSize = Client.size();
    QSize Glyph(0, 0);
    // Without a list, an index from 5 up is taken as the side of a square glyph: 18 reserves 18 ×
    // 18 pixels. Smaller values reserve nothing.
    if (List && Index >= 0)
        Glyph = QSize(List->Width(), List->Height());
    else if (!List && Index >= 5)
        Glyph = QSize(Index, Index);

    QSize Text(0, 0);
    if (Caption.isEmpty()) {
        TextBounds = QRect(0, 0, 0, 0);
    } else {
        int Width = ClientSize.width();
        if (WordWrap)
            Width -= Glyph.width();
        // The height is practically unlimited, so the text is measured in full. qMax keeps the
        // width positive when the glyph fills the button.
        const QRect R = Metrics.boundingRect(QRect(0, 0, qMax(1, Width), 1 << 16), CaptionFlags(WordWrap), Caption);
        Text = R.size();
        TextBounds = QRect(0, 0, Text.width(), Text.height());
    }

    QPoint GlyphAt;
    QPoint TextAt;
    const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    if (Horizontal) {
        GlyphAt.setY((ClientSize.height() - Glyph.height() + 1) / 2);
        TextAt.setY((ClientSize.height() - Text.height() + 1) / 2);
    } else {
        GlyphAt.setX((ClientSize.width() - Glyph.width() + 1) / 2);
        TextAt.setX((ClientSize.width() - Text.width() + 1) / 2);
    }
    // A gap makes sense only between two visible parts. Zero also replaces the automatic values -1
    // and -2, so a lone glyph or text is simply centred when Margin is -1.
    if (Text.width() == 0 || Glyph.width() == 0)
        Spacing = 0;

    const int Size = Horizontal ? ClientSize.width() : ClientSize.height();
    const int GlyphSize = Horizontal ? Glyph.width() : Glyph.height();
    const int TextSize = Horizontal ? Text.width() : Text.height();
    if (Margin == -1) {
        if (Spacing == -1) {
            // The free space is split equally before, between and after the parts: 100 - 18 - 40 =
            // 42 gives 14 each.
            Margin = Spacing = (Size - GlyphSize - TextSize) / 3;
        } else {
            Margin = (Size - (GlyphSize + Spacing + TextSize) + 1) / 2;
        }
    } else if (Spacing == -1) {
        // The margin is fixed, and the rest is halved around the text. With margin 4, (100 - 4 -
        // 18 - 40) / 2 = 19, so the text starts at 41 and ends 19 before the edge.
        Spacing = (Size - Margin - GlyphSize - TextSize) / 2;
    } else if (Spacing == -2) {
        // Centres the text in the whole client instead of in the rest. With margin 4 the gap is 30
        // - 4 - 18 = 8, so the text starts at 30.
        Spacing = (Size - TextSize) / 2 - Margin - GlyphSize;
    }

    switch (Layout) {
    case blGlyphLeft:
        GlyphAt.setX(Margin);
        TextAt.setX(Margin + Glyph.width() + Spacing);
        break;
    case blGlyphRight:
        // For the right and bottom layouts the margin counts from the far edge, and the text is
        // placed back from the glyph.
        GlyphAt.setX(ClientSize.width() - Margin - Glyph.width());
        TextAt.setX(GlyphAt.x() - Spacing - Text.width());
        break;
    case blGlyphTop:
        GlyphAt.setY(Margin);
        TextAt.setY(Margin + Glyph.height() + Spacing);
        break;
    case blGlyphBottom:
        GlyphAt.setY(ClientSize.height() - Margin - Glyph.height());
        TextAt.setY(GlyphAt.y() - Spacing - Text.height());
        break;
    }
    // Up to here positions are relative to the client's corner. Offset shifts glyph and text
    // together, which gives the pressed look.
    GlyphPos = GlyphAt + Client.topLeft() + Offset;
    TextBounds.translate(TextAt + Client.topLeft() + Offset);
}

void DrawButtonGlyph(QPainter& Painter, const TMyImageList* List, int Index, bool Colourful, QPoint GlyphPos)
{
    if (!List || Index < 0 || List->Width() == 0 || List->Height() == 0)
        return;
    List->Draw(Painter, GlyphPos.x(), GlyphPos.y(), Index, Colourful);
}

void DrawButtonCaption(QPainter& Painter, const QString& Caption, bool WordWrap, bool Disabled, const QRect& TextBounds)
{
    if (Caption.isEmpty())
        return;
    const QPalette Palette = QApplication::palette();
    const int Flags = CaptionFlags(WordWrap);
    Painter.save();
    if (Disabled) {
        // The light copy, one pixel down and right, must be drawn first so that the dark text lies
        // over it and looks engraved.
        Painter.setPen(Palette.color(QPalette::Light));
        Painter.drawText(TextBounds.translated(1, 1), Flags, Caption);
        Painter.setPen(Palette.color(QPalette::Dark));
    } else {
        Painter.setPen(Palette.color(QPalette::ButtonText));
    }
    Painter.drawText(TextBounds, Flags, Caption);
    Painter.restore();
}

void DrawImageButtonContent(QPainter& Painter, const TButtonPicture& Picture, bool WordWrap, int Spacing, int Margin,
    TButtonLayout Layout, const QString& Caption, QPoint Offset, const QRect& Client, bool Disabled)
{
    QRect TextBounds;
    QPoint GlyphPos;
    // The layout is measured with the painter's font, so the caller must set that font before
    // calling.
    CalcImageButtonLayout(Painter.fontMetrics(), Picture.List, Picture.Index, TextBounds, GlyphPos, WordWrap, Spacing,
        Margin, Layout, Caption, Offset, Client);
    DrawButtonGlyph(Painter, Picture.List, Picture.Index, Picture.Colourful, GlyphPos);
    DrawButtonCaption(Painter, Caption, WordWrap, Disabled, TextBounds);
}

// ---------------------------------------------------------------------------

TButtonImages::~TButtonImages()
{
    // The connected lambdas capture this object, but their context is the owner widget, so Qt
    // would not end them when this object goes.
    QObject::disconnect(FEnabledWatch);
    QObject::disconnect(FDisabledWatch);
}

// Ends the old connection before replacing the list, so that only the current list repaints the
// owner. Value may be null, which just clears the slot.
void TButtonImages::Watch(QPointer<TMyImageList>& Slot, QMetaObject::Connection& Connection, TMyImageList* Value)
{
    QObject::disconnect(Connection);
    Slot = Value;
    if (Value)
        Connection = QObject::connect(Value, &TMyImageList::Changed, &FOwner, [this] { FOwner.update(); });
}

void TButtonImages::SetDefaultImages(bool Value)
{
    FDefaultImages = Value;
    ImagesChanged(icDefaultImages);
}

void TButtonImages::SetDefaultSize(TBtnDefaultSize Value)
{
    FDefaultSize = Value;
    ImagesChanged(icDefaultSize);
}

void TButtonImages::SetEnabledImages(TMyImageList* Value)
{
    Watch(FEnabledImages, FEnabledWatch, Value);
    ImagesChanged(icEnabledImages);
}

void TButtonImages::SetDisabledImages(TMyImageList* Value)
{
    Watch(FDisabledImages, FDisabledWatch, Value);
    ImagesChanged(icDisabledImages);
}

void TButtonImages::SetEnabledIndex(int Value)
{
    // While both indices are equal, the disabled one follows: 3 and 3 become 7 and 7, but 3 and 5
    // become 7 and 5. The comparison needs the old FEnabledIndex, so it comes before the
    // assignment.
    if (FDisabledIndex == FEnabledIndex)
        FDisabledIndex = Value;
    FEnabledIndex = Value;
    ImagesChanged(icEnabledIndex);
}

void TButtonImages::SetDisabledIndex(int Value)
{
    FDisabledIndex = Value;
    ImagesChanged(icDisabledIndex);
}

TButtonPicture TButtonImages::Picture(TImgButtonKind Kind, bool Disabled) const
{
    return ChooseButtonPicture(Kind, FDefaultSize, FDefaultImages, FEnabledImages, FDisabledImages, FEnabledIndex,
        FDisabledIndex, Disabled);
}

// Replaces the linked action; null only unlinks and returns false. On true the caller still has to
// connect its click signal and call ApplyAction, because the connection made here reacts only to
// later changes.
bool TButtonImages::LinkAction(QAction* Action, std::function<void(const QAction&)> Changed)
{
    if (FAction) {
        // Both directions are cut: the action's changes reaching the owner, and the owner's clicks
        // triggering the action.
        FAction->disconnect(&FOwner);
        FOwner.disconnect(FAction);
    }
    FAction = Action;
    FActionChanged = std::move(Changed);
    if (!Action)
        return false;
    QObject::connect(Action, &QAction::changed, &FOwner, [this] { ApplyAction(); });
    return true;
}

void TButtonImages::ApplyAction()
{
    if (!FAction)
        return;
    FOwner.setEnabled(FAction->isEnabled());
    FOwner.setToolTip(FAction->toolTip());
    FOwner.setVisible(FAction->isVisible());
    if (FActionChanged)
        FActionChanged(*FAction);
    // The picture comes from the action's dynamic property "ImageIndex". If it is absent, the
    // indices stay as they are; if present, both states get the same one. The fields are written
    // directly, so the update at the end does the repainting.
    const QVariant ImageIndex = FAction->property("ImageIndex");
    if (ImageIndex.isValid())
        FEnabledIndex = FDisabledIndex = ImageIndex.toInt();
    FOwner.update();
}

// ---------------------------------------------------------------------------

TCustomSpeedBtn::TCustomSpeedBtn(QWidget* Parent) : QWidget(Parent)
{
    setGeometry(0, 0, 25, 25);
    setAttribute(Qt::WA_Hover);
}

TCustomSpeedBtn::~TCustomSpeedBtn()
{
    // The repeat timer holds a callback to this button and must not outlive it.
    TRepeatTimer::Instance().StopFor(this);
}

void TCustomSpeedBtn::SetGroupIndex(int Value)
{
    FGroupIndex = Value;
    UpdateExclusive();
}

void TCustomSpeedBtn::SetAllowAllUp(bool Value)
{
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TCustomSpeedBtn::SetDown(bool Value)
{
    // Only a button in a group can latch, so group 0 turns any request into "up".
    if (FGroupIndex == 0)
        Value = false;
    if (Value == FDown)
        return;
    ChangeDown(Value, false);
    // The second argument tells listeners whether the mouse caused the change; here it was a call.
    if (Value)
        emit BtnDown(this, false);
}

void TCustomSpeedBtn::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    update();
}

void TCustomSpeedBtn::SetSpacing(int Value)
{
    FSpacing = Value;
    update();
}

void TCustomSpeedBtn::SetMargin(int Value)
{
    // -1 asks for an automatic margin; anything below is ignored and keeps the old value.
    if (Value >= -1) {
        FMargin = Value;
        update();
    }
}

void TCustomSpeedBtn::SetFlat(bool Value)
{
    FFlat = Value;
    // The attribute stops Qt from clearing the background before painting. A flat button lets that
    // background show through unless FAllwaysOpaque makes DrawButtonFace fill it.
    setAttribute(Qt::WA_OpaquePaintEvent, !FFlat || FAllwaysOpaque);
    update();
}

void TCustomSpeedBtn::SetAllwaysOpaque(bool Value)
{
    FAllwaysOpaque = Value;
    if (Value && FFlat) {
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        update();
    }
}

void TCustomSpeedBtn::SetCaption(const QString& Value)
{
    FCaption = Value;
    // The caption's accelerator presses an enabled button.
    const QKeySequence Mnemonic = QKeySequence::mnemonic(Value);
    // The shortcut is created with the first caption that has a mnemonic and then reused; a later
    // caption without one gives it an empty key.
    if (!Mnemonic.isEmpty() && !FMnemonic) {
        FMnemonic = new QShortcut(this);
        FMnemonic->setContext(Qt::WindowShortcut);
        QObject::connect(FMnemonic, &QShortcut::activated, this, [this] {
            if (isEnabled())
                Click();
        });
    }
    if (FMnemonic)
        FMnemonic->setKey(Mnemonic);
    update();
}

void TCustomSpeedBtn::Click()
{
    emit Clicked();
}

// Brings FState into line with the enabled flag. Disabling also ends a running press, and enabling
// again restores the latched look from FDown.
void TCustomSpeedBtn::UpdateState()
{
    if (!isEnabled()) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
}

void TCustomSpeedBtn::ChangeDown(bool Value, bool Clicked)
{
    // In a group that forbids "all up", a latched button refuses to be released this way. It goes
    // up only through ButtonPressed, when another member latches.
    if (Value == FDown || (FDown && !FAllowAllUp))
        return;
    FDown = Value;
    if (Value) {
        // Coming from bsDown no repaint is requested here, because the release handler does it.
        if (FState == bsUp)
            update();
        FState = bsExclusive;
        // FDown must already be set, since the siblings read it from the sender in ButtonPressed.
        UpdateExclusive();
    } else {
        FState = bsUp;
        repaint();
        if (FAllowAllUp)
            emit BtnUp(this, Clicked);
    }
}

void TCustomSpeedBtn::UpdateExclusive()
{
    if (FGroupIndex == 0 || !parentWidget())
        return;
    // Siblings are found through the parent, so equal group numbers under different parents do not
    // affect each other. The call also reaches this button, which ButtonPressed skips.
    for (QObject* Child : parentWidget()->children())
        if (auto* Button = qobject_cast<TCustomSpeedBtn*>(Child))
            Button->ButtonPressed(FGroupIndex, this);
}

void TCustomSpeedBtn::ButtonPressed(int Group, TCustomSpeedBtn* Sender)
{
    if (Group != FGroupIndex || Sender == this)
        return;
    // If A is latched and B latches, A goes up and emits BtnUp. If the sender is up, for instance
    // after a mere change of its settings, no one is released.
    if (Sender->FDown && FDown) {
        FDown = false;
        FState = bsUp;
        update();
        emit BtnUp(this, true);
    }
    // Passed on even when nothing was released, so that the group shares one setting.
    FAllowAllUp = Sender->FAllowAllUp;
}

bool TCustomSpeedBtn::Inside(const QPoint& P) const
{
    return P.x() >= 0 && P.x() < width() && P.y() >= 0 && P.y() <= height();
}

void TCustomSpeedBtn::mousePressEvent(QMouseEvent* Event)
{
    QWidget::mousePressEvent(Event);
    if (Event->button() == Qt::LeftButton && isEnabled()) {
        // A latched button keeps its look during a press; whether it goes up is decided on
        // release.
        if (!FDown) {
            FState = bsDown;
            update();
            emit BtnDown(this, true);
        }
        FDragging = true;
    }
    if (FAutoRepeat)
        TRepeatTimer::Instance().Start(this, [this] { RepeatTimerTick(); });
}

// Clicks only while a left press is held over the button. Dragging out changes FState to bsUp and
// so pauses the series, and dragging back in resumes it. A latched button is in bsExclusive and
// does not repeat.
void TCustomSpeedBtn::RepeatTimerTick()
{
    // A failing click stops the series (the timer passes the failure on).
    if (FState == bsDown && FDragging)
        Click();
}

void TCustomSpeedBtn::mouseMoveEvent(QMouseEvent* Event)
{
    QWidget::mouseMoveEvent(Event);
    const QPoint P = Event->position().toPoint();
    if (FDragging) {
        // The state for a cursor outside the button. Inside, only an unlatched button differs,
        // with bsDown.
        TButtonState NewState = FDown ? bsExclusive : bsUp;
        if (Inside(P))
            NewState = FDown ? bsExclusive : bsDown;
        if (NewState != FState) {
            FState = NewState;
            update();
        }
    } else if (FMouseTracking) {
        if (!rect().contains(P) && FMouseInControl) {
            FMouseInControl = false;
            update();
        } else if (rect().contains(P) && !FMouseInControl) {
            FMouseInControl = true;
            update();
        }
    }
}

void TCustomSpeedBtn::mouseReleaseEvent(QMouseEvent* Event)
{
    QWidget::mouseReleaseEvent(Event);
    // Comes before the FDragging test so that the series ends even if no drag is running.
    TRepeatTimer::Instance().StopFor(this);
    if (!FDragging)
        return;
    FDragging = false;
    const bool In = Inside(Event->position().toPoint());
    // Without a group the button just springs back. In a group, releasing inside toggles the
    // latch, and releasing outside leaves FDown as it was.
    if (FGroupIndex == 0) {
        FState = bsUp;
        if (!FMouseTracking)
            FMouseInControl = false;
        if (In)
            update();
        emit BtnUp(this, true);
    } else if (In) {
        ChangeDown(!FDown, true);
        // ChangeDown repaints only when the button goes up, so the latched case, including a
        // refused release, is painted here.
        if (FDown)
            repaint();
    } else {
        if (FDown)
            FState = bsExclusive;
        repaint();
    }
    // Comes last, so that handlers of Clicked already see the final FDown. With auto-repeat this
    // adds one more click to those of the timer.
    if (In)
        Click();
}

void TCustomSpeedBtn::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // Qt delivers the second press of a double click as this event, so it is handled as a press;
    // otherwise fast clicking would lose every second click.
    mousePressEvent(Event);
    if (FDown)
        emit DoubleClicked();
}

void TCustomSpeedBtn::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    if (!FMouseInControl && isEnabled()) {
        FMouseInControl = true;
        update();
    }
}

void TCustomSpeedBtn::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    // The flag is cleared on disabled buttons too, so that a button enabled later does not appear
    // hovered.
    if (FMouseInControl) {
        FMouseInControl = false;
        if (isEnabled())
            update();
    }
}

void TCustomSpeedBtn::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    // The repaint is also what carries an enabled change into FState, through UpdateState.
    if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange)
        update();
}

// Paints frame and background and returns the area left for the content: a 25 × 25 button leaves
// 23 × 23 if flat, otherwise 21 × 21. Offset becomes one pixel each way for a pressed or latched
// button. FState must be current before the call.
QRect TCustomSpeedBtn::DrawButtonFace(QPainter& Painter, QPoint& Offset)
{
    QRect R = rect();
    const bool Pressed = FState == bsDown || FState == bsExclusive;
    QStyleOptionButton Option;
    Option.initFrom(this);
    Option.rect = R;
    Option.state |= Pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (FFlat) {
        if (FAllwaysOpaque)
            Painter.fillRect(R, palette().color(QPalette::Button));
        // At rest a flat button gets no panel; it appears when pressed, latched or hovered.
        if (Pressed || (FMouseInControl && FState != bsDisabled)) {
            QStyleOptionToolButton Tool;
            Tool.initFrom(this);
            Tool.rect = R;
            Tool.state |= QStyle::State_AutoRaise | (Pressed ? QStyle::State_Sunken : QStyle::State_Raised);
            if (FMouseInControl)
                Tool.state |= QStyle::State_MouseOver;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &Tool, &Painter, this);
        }
        R.adjust(1, 1, -1, -1);
    } else {
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &Option, &Painter, this);
        R.adjust(2, 2, -2, -2);
    }
    Offset = Pressed ? QPoint(1, 1) : QPoint(0, 0);
    // A flat latched button drops the checker while the mouse is over it, leaving the sunken panel
    // visible.
    if (FState == bsExclusive && !(FFlat && FMouseInControl)) {
        // The latched look: a checker of face and highlight.
        QBrush Checker(palette().color(QPalette::Light), Qt::Dense4Pattern);
        Painter.fillRect(R, palette().color(QPalette::Button));
        Painter.fillRect(R, Checker);
    }
    return R;
}

// ---------------------------------------------------------------------------

TImgSpeedBtn::TImgSpeedBtn(QWidget* Parent) : TCustomSpeedBtn(Parent), TButtonImages(*static_cast<QWidget*>(this)) {}

TImgSpeedBtn::~TImgSpeedBtn() = default;

void TImgSpeedBtn::ImagesChanged(TButtonImageChange Change)
{
    // A new index repaints only a button that shows pictures of that state.
    if ((Change == icEnabledIndex && !DefaultImages() && !EnabledImages())
        || (Change == icDisabledIndex && !DefaultImages() && !DisabledImages()))
        return;
    update();
}

void TImgSpeedBtn::SetKind(TImgButtonKind Value)
{
    FKind = Value;
    update();
}

void TImgSpeedBtn::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    if (Value)
        resize(GetPreferredSize());
}

TButtonPicture TImgSpeedBtn::CurrentPicture() const
{
    return Picture(FKind, !isEnabled());
}

QSize TImgSpeedBtn::GetPreferredSize() const
{
    const TMyImageList* List = nullptr;
    // The size is taken from the enabled picture, so it does not change with the enabled state.
    int Index = EnabledIndex();
    if (FKind != bkCustom) {
        List = &DefaultImages18(true);
        Index = int(FKind) - 1;
    } else if (DefaultImages()) {
        List = &DefaultImages18(true);
    } else {
        List = EnabledImages();
    }
    const QSize Glyph = List && Index >= 0 ? QSize(List->Width(), List->Height()) : QSize(0, 0);
    const QSize Text = Caption().isEmpty() ? QSize(0, 0)
                                           : fontMetrics().boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::TextShowMnemonic, Caption()).size();
    int Spacing = Text.width() > 0 && Glyph.width() > 0 ? this->Spacing() : 0;
    int Margin = this->Margin();
    // Automatic values divide up a given size, which does not exist yet, so 4 pixels are used. An
    // 18 × 18 glyph left of a 40 × 13 text then needs 18 + 40 + 4 + 8 = 70 by 18 + 8 = 26.
    if (Margin == -1) {
        Margin = 4;
        if (Spacing == -1)
            Spacing = 4;
    }
    QSize Result;
    if (Layout() == blGlyphTop || Layout() == blGlyphBottom) {
        Result.setWidth(qMax(Glyph.width(), Text.width()));
        Result.setHeight(Glyph.height() + Text.height() + (Spacing > 0 && Glyph.height() > 0 && Text.height() > 0 ? Spacing : 0));
    } else {
        Result.setHeight(qMax(Glyph.height(), Text.height()));
        Result.setWidth(Glyph.width() + Text.width() + (Spacing > 0 && Glyph.width() > 0 && Text.width() > 0 ? Spacing : 0));
    }
    if (Margin > 0)
        Result += QSize(2 * Margin, 2 * Margin);
    return Result;
}

void TImgSpeedBtn::paintEvent(QPaintEvent*)
{
    // Must come first, because the face and the disabled caption both depend on FState.
    UpdateState();
    QPainter Painter(this);
    Painter.setFont(font());
    QPoint Offset;
    const QRect Client = DrawButtonFace(Painter, Offset);
    DrawImageButtonContent(Painter, CurrentPicture(), false, Spacing(), Margin(), Layout(), Caption(), Offset, Client,
        FState == bsDisabled);
}

void TImgSpeedBtn::SetAction(QAction* Action)
{
    const bool Linked = LinkAction(Action, [this](const QAction& Linked) {
        // A checkable action drives the latch through SetDown, so this has an effect only while
        // the button belongs to a group.
        if (Linked.isCheckable())
            SetDown(Linked.isChecked());
    });
    if (!Linked)
        return;
    // The action is the receiver, which lets LinkAction remove this connection when another action
    // is set.
    QObject::connect(this, &TCustomSpeedBtn::Clicked, Action, &QAction::trigger);
    ApplyAction();
}
