// Image buttons: the rules that choose a button's picture for its state, the
// shared routines that place and draw a picture and a caption inside a
// button, and the lightweight speed button used in tool rows, pickers and
// grouped toggles (TCustomSpeedBtn, TImgSpeedBtn).
#pragma once

#include "controls/ButtonPictures.h"
#include "foundation/messages/ButtonKinds.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QFontMetrics;
class QPainter;
class QShortcut;
class QTimer;
#include "controls/TMyImageList.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// The picture a button shows: list, index and whether it is drawn in colour.
struct TButtonPicture
{
    const TMyImageList* List = nullptr;
    int Index = -1;
    bool Colourful = true;
};

// The picture of a button of this kind and these image settings in its
// enabled or disabled state.
TButtonPicture ChooseButtonPicture(TImgButtonKind Kind, TBtnDefaultSize DefaultSize, bool DefaultImages,
    const TMyImageList* EnabledImages, const TMyImageList* DisabledImages, int EnabledIndex, int DisabledIndex,
    bool Disabled);

// Places picture and caption in Client: GlyphPos receives the picture's
// top-left corner, TextBounds the caption's rectangle. Without a list an
// Index of 5 or more reserves an empty square of that size.
void CalcImageButtonLayout(const QFontMetrics& Metrics, const TMyImageList* List, int Index, QRect& TextBounds,
    QPoint& GlyphPos, bool WordWrap, int Spacing, int Margin, TButtonLayout Layout, const QString& Caption,
    QPoint Offset, const QRect& Client);
// Draws the picture; a list draws it greyed when not Colourful. Nothing for a
// missing list, a negative index or an empty list size.
void DrawButtonGlyph(QPainter& Painter, const TMyImageList* List, int Index, bool Colourful, QPoint GlyphPos);
// Draws the caption centred in TextBounds; a disabled caption is embossed.
void DrawButtonCaption(QPainter& Painter, const QString& Caption, bool WordWrap, bool Disabled, const QRect& TextBounds);
void DrawImageButtonContent(QPainter& Painter, const TButtonPicture& Picture, bool WordWrap, int Spacing, int Margin,
    TButtonLayout Layout, const QString& Caption, QPoint Offset, const QRect& Client, bool Disabled);

// What changed of a button's picture settings.
enum TButtonImageChange { icDefaultImages, icDefaultSize, icEnabledImages, icDisabledImages, icEnabledIndex,
    icDisabledIndex };

// The picture settings both image buttons keep: the built-in series
// (DefaultImages, DefaultSize) or the form's image lists, the indexes into
// them, and the action the button may be linked to. A change of a list
// repaints the button; every setter tells the button what it changed
// (ImagesChanged), and the button decides what follows.
class TButtonImages
{
public:
    explicit TButtonImages(QWidget& Owner) : FOwner(Owner) {}
    virtual ~TButtonImages();
    TButtonImages(const TButtonImages&) = delete;
    TButtonImages& operator=(const TButtonImages&) = delete;

    bool DefaultImages() const { return FDefaultImages; }
    void SetDefaultImages(bool Value);
    TBtnDefaultSize DefaultSize() const { return FDefaultSize; }
    void SetDefaultSize(TBtnDefaultSize Value);
    TMyImageList* EnabledImages() const { return FEnabledImages; }
    void SetEnabledImages(TMyImageList* Value);
    TMyImageList* DisabledImages() const { return FDisabledImages; }
    void SetDisabledImages(TMyImageList* Value);
    int EnabledIndex() const { return FEnabledIndex; }
    // A DisabledIndex equal to the old EnabledIndex follows the new value.
    void SetEnabledIndex(int Value);
    int DisabledIndex() const { return FDisabledIndex; }
    void SetDisabledIndex(int Value);

    QAction* Action() const { return FAction; }

protected:
    virtual void ImagesChanged(TButtonImageChange Change) = 0;

    // The picture of a button of this kind in its enabled or disabled state.
    TButtonPicture Picture(TImgButtonKind Kind, bool Disabled) const;

    // Links an action (nullptr unlinks the old one); true when one is linked,
    // so that the button connects its click to the action's trigger. A change
    // of the action applies it (ApplyAction).
    bool LinkAction(QAction* Action, std::function<void(const QAction&)> Changed);
    // Enabled, hint and visibility of the button follow the action, then
    // Changed of LinkAction runs; the action's "ImageIndex" property sets both
    // picture indexes.
    void ApplyAction();

private:
    void Watch(QPointer<TMyImageList>& Slot, QMetaObject::Connection& Connection, TMyImageList* Value);

    QWidget& FOwner;
    bool FDefaultImages = false;
    TBtnDefaultSize FDefaultSize = dsImages18;
    QPointer<TMyImageList> FEnabledImages;
    QPointer<TMyImageList> FDisabledImages;
    QMetaObject::Connection FEnabledWatch;
    QMetaObject::Connection FDisabledWatch;
    int FEnabledIndex = -1;
    int FDisabledIndex = -1;
    QPointer<QAction> FAction;
    std::function<void(const QAction&)> FActionChanged;
};

// The speed button: a graphic button that can be latched down in a group
// (GroupIndex), released by a second click when AllowAllUp, repeat its click
// while held (AutoRepeat, on the program's repeat timer TRepeatTimer: first
// after 400 ms, then every 100 ms) and look flat until the mouse is over it.
class TCustomSpeedBtn : public QWidget
{
    Q_OBJECT

public:
    explicit TCustomSpeedBtn(QWidget* Parent = nullptr);
    ~TCustomSpeedBtn() override;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value); // -1 or more
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool AllwaysOpaque() const { return FAllwaysOpaque; }
    void SetAllwaysOpaque(bool Value);
    bool MouseTracking() const { return FMouseTracking; }
    void SetMouseTracking(bool Value) { FMouseTracking = Value; }
    bool AutoRepeat() const { return FAutoRepeat; }
    void SetAutoRepeat(bool Value) { FAutoRepeat = Value; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    bool MouseInControl() const { return FMouseInControl; }
    TButtonState State() const { return FState; }

    // Presses the button as a click does.
    void Click();

signals:
    void Clicked();
    void DoubleClicked();
    void BtnDown(TCustomSpeedBtn* Sender, bool Clicked);
    void BtnUp(TCustomSpeedBtn* Sender, bool Clicked);

protected:
    void UpdateState();
    void ChangeDown(bool Value, bool Clicked);
    void UpdateExclusive();
    // Draws the unthemed face; returns the content rectangle and the offset.
    QRect DrawButtonFace(QPainter& Painter, QPoint& Offset);

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void ButtonPressed(int Group, TCustomSpeedBtn* Sender);
    void RepeatTimerTick();
    bool Inside(const QPoint& P) const;

    int FGroupIndex = 0;
    bool FDown = false;
    bool FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    bool FFlat = false;
    bool FAllwaysOpaque = false;
    bool FMouseTracking = false;
    bool FAutoRepeat = false;
    bool FMouseInControl = false;
    bool FDragging = false;
    QString FCaption;
    QShortcut* FMnemonic = nullptr;

protected:
    TButtonState FState = bsUp;
};

// The speed button with a picture from the built-in series (Kind or
// DefaultImages with its indexes) or from image lists of the form.
class TImgSpeedBtn : public TCustomSpeedBtn, public TButtonImages
{
    Q_OBJECT

public:
    explicit TImgSpeedBtn(QWidget* Parent = nullptr);
    ~TImgSpeedBtn() override;

    TImgButtonKind Kind() const { return FKind; }
    void SetKind(TImgButtonKind Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    // The picture shown in the current state.
    TButtonPicture CurrentPicture() const;
    // Width and height that picture, caption, spacing and margin need.
    QSize GetPreferredSize() const;
    QSize sizeHint() const override { return GetPreferredSize(); }

    // Links an action: enabled, hint, visibility and checked state follow it,
    // its trigger is the click, its "ImageIndex" property both indexes.
    void SetAction(QAction* Action);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void ImagesChanged(TButtonImageChange Change) override;

private:
    TImgButtonKind FKind = bkCustom;
    bool FAutoSize = false;
};
