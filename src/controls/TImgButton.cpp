#include "controls/TImgButton.h"

#include "controls/TMyImageList.h"
#include "foundation/messages/TExtDialog.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>

TImgButton::TImgButton(QWidget* Parent) : QPushButton(Parent), TButtonImages(*static_cast<QWidget*>(this))
{
    setGeometry(0, 0, 125, 25);
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, &TImgButton::HandleClick);
}

TImgButton::~TImgButton() = default;

TImgButtonKind TImgButton::Kind() const
{
    if (FKind != bkCustom
        && (isDefault() != ImgButtonKindIsDefault(FKind) || FCancel != ImgButtonKindIsCancel(FKind)
            || FModalResult != ImgButtonKindModalResult(FKind)))
        const_cast<TImgButton*>(this)->FKind = bkCustom;
    return FKind;
}

void TImgButton::SetKind(TImgButtonKind Value)
{
    if (Value == FKind)
        return;
    if (Value != bkCustom) {
        setDefault(ImgButtonKindIsDefault(Value));
        SetCancel(ImgButtonKindIsCancel(Value));
        if (!(FLoading && !text().isEmpty()))
            setText(ImgButtonKindCaption(Value));
        FModalResult = ImgButtonKindModalResult(Value);
    }
    FKind = Value;
    update();
}

void TImgButton::SetCancel(bool Value)
{
    FCancel = Value;
    UpdateCancelFilter();
}

void TImgButton::UpdateCancelFilter()
{
    if (FFilteredWindow)
        FFilteredWindow->removeEventFilter(this);
    FFilteredWindow = nullptr;
    if (FCancel && window() != this) {
        FFilteredWindow = window();
        FFilteredWindow->installEventFilter(this);
    }
}

bool TImgButton::eventFilter(QObject* Watched, QEvent* Event)
{
    // Escape anywhere in the window presses the cancelling button.
    if (Watched == FFilteredWindow && Event->type() == QEvent::KeyPress && FCancel && isVisible() && isEnabled()) {
        const auto* Key = static_cast<QKeyEvent*>(Event);
        if (Key->key() == Qt::Key_Escape && Key->modifiers() == Qt::NoModifier) {
            click();
            return true;
        }
    }
    return QPushButton::eventFilter(Watched, Event);
}

void TImgButton::SetWordWrap(bool Value)
{
    FWordWrap = Value;
    update();
}

void TImgButton::SetButtonStyle(TButtonStyle Value)
{
    FStyle = Value;
    update();
}

void TImgButton::SetLayout(TButtonLayout Value)
{
    FLayout = Value;
    update();
}

void TImgButton::SetSpacing(int Value)
{
    FSpacing = Value;
    update();
}

void TImgButton::SetMargin(int Value)
{
    if (Value >= -1) {
        FMargin = Value;
        update();
    }
}

void TImgButton::ImagesChanged(TButtonImageChange Change)
{
    if (Change == icEnabledImages || Change == icDisabledImages || Change == icEnabledIndex)
        FKind = bkCustom;
    if (Change == icDefaultSize)
        updateGeometry();
    update();
}

int TImgButton::GetImageWidth() const
{
    const TButtonPicture P = CurrentPicture();
    return P.List && P.Index >= 0 ? P.List->Width() : 0;
}

int TImgButton::GetImageHeight() const
{
    const TButtonPicture P = CurrentPicture();
    return P.List && P.Index >= 0 ? P.List->Height() : 0;
}

TButtonPicture TImgButton::CurrentPicture() const
{
    return Picture(Kind(), !isEnabled());
}

QSize TImgButton::sizeHint() const
{
    const int TextWidth = fontMetrics().horizontalAdvance(text());
    const int ImageWidth = GetImageWidth();
    return QSize(qMax(75, TextWidth + ImageWidth + 8 + (TextWidth > 0 && ImageWidth > 0 ? FSpacing : 0) + 8),
        qMax(25, GetImageHeight() + 8));
}

void TImgButton::HandleClick()
{
    const TImgButtonKind K = Kind();
    if (K == bkHelp) {
        if (const int Context = HelpContextOf(this); Context != 0)
            ShowHelpContext(Context);
        return;
    }
    if (K == bkClose) {
        window()->close();
        return;
    }
    if (FModalResult != 0)
        if (auto* Dialog = qobject_cast<QDialog*>(window()))
            Dialog->done(FModalResult);
}

void TImgButton::changeEvent(QEvent* Event)
{
    QPushButton::changeEvent(Event);
    if (Event->type() == QEvent::ParentChange)
        UpdateCancelFilter();
    if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::FontChange)
        update();
}

void TImgButton::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    QStyleOptionButton Option;
    initStyleOption(&Option);
    Option.text.clear();
    Option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Painter, this);

    const bool Pressed = isDown();
    QRect R = rect().adjusted(2, 2, -2, -2);
    QPoint Offset(0, 0);
    if (Pressed)
        Offset = QPoint(1, 1);
    Painter.setFont(font());
    DrawImageButtonContent(Painter, CurrentPicture(), FWordWrap, FSpacing, FMargin, FLayout, text(), Offset, R,
        !isEnabled());
    if (hasFocus()) {
        QStyleOptionFocusRect Focus;
        Focus.initFrom(this);
        Focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &Painter, this);
    }
}

void TImgButton::SetAction(QAction* Action)
{
    if (!LinkAction(Action, nullptr))
        return;
    QObject::connect(this, &QPushButton::clicked, Action, &QAction::trigger);
    ApplyAction();
}
