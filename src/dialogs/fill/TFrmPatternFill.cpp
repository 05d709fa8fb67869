#include "dialogs/fill/TFrmPatternFill.h"

#include "controls/Labels.h"
#include "dialogs/fill/TFraPatternFill.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 449;
constexpr int HeightWithExtraColour = 306;
constexpr int HeightWithColourList = 275;
constexpr int HeightWithoutColourList = 136;

} // namespace

TFrmPatternFill::TFrmPatternFill(QWidget* Parent)
    : QFrame(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmPatternFill"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    FraPatternFill1 = new TFraPatternFill(this);
    FraPatternFill1->setObjectName(QStringLiteral("FraPatternFill1"));
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(4, 4, 4, 4);
    Layout->addWidget(FraPatternFill1);
    setFixedWidth(ClientWidth);
}

void TFrmPatternFill::OpenBelow(TExpandBox* Box, TPatternFill* Paint, const QString& ExtraColourCaption,
                                bool MultiColour, std::function<void()> Changed)
{
    FBox = Box;
    FBoxAlive = Box;
    FClosedByPress = false;
    TFraPatternFill* F = FraPatternFill1;
    F->OnChange = [Changed = std::move(Changed)](TFraPatternFill*) {
        if (Changed)
            Changed();
    };
    F->LoadPatternFill(Paint);
    int Height = HeightWithoutColourList;
    F->RBMehrfarbig->setVisible(MultiColour);
    F->PnMehrfarbig->setVisible(MultiColour);
    if (MultiColour) {
        const bool Extra = !ExtraColourCaption.isEmpty();
        F->LbExtColor->setText(ExtraColourCaption);
        F->PnExtColor->setVisible(Extra);
        F->PnMehrfarbig->setFixedHeight(Extra ? 155 : 124);
        Height = Extra ? HeightWithExtraColour : HeightWithColourList;
    }
    setFixedHeight(Height);
    // A window of the box's window, so that a modal dialog there does not
    // block it.
    if (parentWidget() != Box->window())
        setParent(Box->window(), windowFlags());

    // Below the box's bottom left corner; where that would reach beyond the
    // screen's right edge, the popup's right edge lines up with the box's.
    QPoint At = Box->mapToGlobal(QPoint(0, Box->height()));
    const QScreen* Screen = Box->screen() ? Box->screen() : QGuiApplication::primaryScreen();
    const QRect Area = Screen ? Screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    if (Area.right() + 1 < At.x() + width())
        At.setX(Box->mapToGlobal(QPoint(Box->width(), 0)).x() - width());
    move(At);
    show();
    raise();
    activateWindow();
    if (!FWatching) {
        qApp->installEventFilter(this);
        FWatching = true;
    }
    F->AdjustColorRows();
}

QCheckBox* TFrmPatternFill::ExtCheck1() const
{
    return FraPatternFill1->CBExtInfo1;
}

QCheckBox* TFrmPatternFill::ExtCheck2() const
{
    return FraPatternFill1->CBExtInfo2;
}

void TFrmPatternFill::SetLoading(bool Value)
{
    FraPatternFill1->SetLoading(Value);
}

bool TFrmPatternFill::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress && isVisible() && Watched->isWidgetType()) {
        auto* W = static_cast<QWidget*>(Watched);
        const QWidget* Modal = QApplication::activeModalWidget();
        // Windows opened from the popup are modal over the popup's host.
        const bool FromPopup = Modal && Box() && Modal != Box()->window();
        if (W->window() != this && !FromPopup) {
            FClosingPress = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
            FClosedByPress = true;
            hide();
        }
    }
    return QFrame::eventFilter(Watched, Event);
}

void TFrmPatternFill::hideEvent(QHideEvent* Event)
{
    QFrame::hideEvent(Event);
    if (FWatching) {
        qApp->removeEventFilter(this);
        FWatching = false;
    }
    // A press on the box's own button only closes: the box stays open here
    // and the press then toggles it closed.
    if (TExpandBox* B = Box())
        B->CloseIfOutside(FClosedByPress ? FClosingPress : QCursor::pos());
    FClosedByPress = false;
}

TFrmPatternFill& PatternFillPopup()
{
    static QPointer<TFrmPatternFill> Popup;
    if (!Popup) {
        Popup = new TFrmPatternFill();
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, Popup.data(),
                         &QObject::deleteLater);
    }
    return *Popup;
}
