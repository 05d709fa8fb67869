#include "controls/Panels.h"

#include "controls/ButtonControls.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <QUrl>

namespace {

bool IsVarnContainer(const QWidget* W)
{
    return qobject_cast<const TCustomVarnPanel*>(W) || qobject_cast<const TVarnGroupBox*>(W);
}

QList<QWidget*> ChildWidgets(QWidget* W)
{
    return W->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Passes Value into the children of a control that is no panel or group box
// of this family (those pass it on through their own Enabled).
void PassDown(QWidget* W, bool Value)
{
    if (IsVarnContainer(W))
        return;
    for (QWidget* Child : ChildWidgets(W)) {
        PassDown(Child, Value);
        Child->setEnabled(Value);
    }
}

// Steps 3 of the panels' Enabled: every direct child in order.
void PassToChildren(QWidget* Container, bool Value)
{
    for (QWidget* Child : ChildWidgets(Container)) {
        PassDown(Child, Value);
        SetControlEnabled(Child, Value);
    }
}

// Bands of a three-dimensional frame, each shrinking R by one pixel.
void Frame3D(QPainter& P, QRect& R, const QColor& TopLeft, const QColor& BottomRight, int Width)
{
    for (int I = 0; I < Width; ++I) {
        P.setPen(TopLeft);
        P.drawLine(R.left(), R.bottom(), R.left(), R.top());
        P.drawLine(R.left(), R.top(), R.right(), R.top());
        P.setPen(BottomRight);
        P.drawLine(R.right(), R.top(), R.right(), R.bottom());
        P.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
        R.adjust(1, 1, -1, -1);
    }
}

int BevelCount(TPanelBevel Bevel)
{
    return Bevel != bvNone ? 1 : 0;
}

} // namespace

void SetControlEnabled(QWidget* Control, bool Value)
{
    if (auto* Panel = qobject_cast<TCustomVarnPanel*>(Control))
        Panel->SetEnabled(Value);
    else if (auto* Box = qobject_cast<TVarnGroupBox*>(Control))
        Box->SetEnabled(Value);
    else if (Control)
        Control->setEnabled(Value);
}

bool ControlEnabled(const QWidget* Control)
{
    if (auto* Panel = qobject_cast<const TCustomVarnPanel*>(Control))
        return Panel->Enabled();
    if (auto* Box = qobject_cast<const TVarnGroupBox*>(Control))
        return Box->Enabled();
    return Control && Control->isEnabled();
}

// ---------------------------------------------------------------------------

TCustomVarnPanel::TCustomVarnPanel(QWidget* Parent) : QWidget(Parent)
{
    FBorderColor = palette().color(QPalette::Button);
    FColor = palette().color(QPalette::Button);
    setAttribute(Qt::WA_Hover);
    SetClientIndent(0);
}

void TCustomVarnPanel::SetEnabled(bool Value)
{
    ApplyEnabled(Value);
}

void TCustomVarnPanel::ApplyEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    PassToChildren(this, Value);
    update();
    emit Change();
}

void TCustomVarnPanel::SetBevelEdges(TBevelEdges Value)
{
    if (Value == FBevelEdges)
        return;
    FBevelEdges = Value & AllBevelEdges;
    SetClientIndent(FClientIndent);
    update();
}

void TCustomVarnPanel::SetBorderColor(const QColor& Value)
{
    if (Value != FBorderColor) {
        FBorderColor = Value;
        update();
    }
}

void TCustomVarnPanel::SetClientIndent(int Value)
{
    FClientIndent = Value;
    // Aligned children keep inside the frame and the indent.
    const QRect Frame = rect();
    const QRect Caption = GetCaptionRect();
    const int Indent = qMax(0, Value);
    setContentsMargins(Caption.left() - Frame.left() + Indent, Caption.top() - Frame.top() + Indent,
        Frame.right() - Caption.right() + Indent, Frame.bottom() - Caption.bottom() + Indent);
}

void TCustomVarnPanel::SetFlat(bool Value)
{
    if (Value != FFlat) {
        FFlat = Value;
        SetClientIndent(FClientIndent);
        update();
    }
}

void TCustomVarnPanel::SetTransparent(bool Value)
{
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    if (Value && parentWidget())
        parentWidget()->update();
    update();
}

void TCustomVarnPanel::SetBevelInner(TPanelBevel Value)
{
    FBevelInner = Value;
    SetClientIndent(FClientIndent);
    update();
}

void TCustomVarnPanel::SetBevelOuter(TPanelBevel Value)
{
    FBevelOuter = Value;
    SetClientIndent(FClientIndent);
    update();
}

void TCustomVarnPanel::SetBevelWidth(int Value)
{
    FBevelWidth = qMax(1, Value);
    SetClientIndent(FClientIndent);
    update();
}

void TCustomVarnPanel::SetBorderWidth(int Value)
{
    FBorderWidth = qMax(0, Value);
    SetClientIndent(FClientIndent);
    update();
}

void TCustomVarnPanel::SetBevelKind(TPanelBevelKind Value)
{
    FBevelKind = Value;
    update();
}

void TCustomVarnPanel::SetCtlThreeD(bool Value)
{
    FCtl3D = Value;
    update();
}

void TCustomVarnPanel::SetCaption(const QString& Value)
{
    FCaption = Value;
    update();
}

void TCustomVarnPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    update();
}

void TCustomVarnPanel::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

void TCustomVarnPanel::SetParentBackground(bool Value)
{
    FParentBackground = Value;
    update();
}

QRect TCustomVarnPanel::GetFrameRect() const
{
    return rect();
}

QRect TCustomVarnPanel::GetCaptionRect() const
{
    QRect R = GetFrameRect();
    if (FBevelEdges == AllBevelEdges) {
        int W = 0;
        if (FFlat)
            W = FBevelWidth;
        else
            W = BevelCount(FBevelOuter) * FBevelWidth + FBorderWidth + BevelCount(FBevelInner) * FBevelWidth;
        return R.adjusted(W, W, -W, -W);
    }
    const int W = FFlat ? FBevelWidth : (BevelCount(FBevelInner) + BevelCount(FBevelOuter)) * FBevelWidth;
    if (FBevelEdges & beLeft)
        R.setLeft(R.left() + W);
    if (FBevelEdges & beTop)
        R.setTop(R.top() + W);
    if (FBevelEdges & beRight)
        R.setRight(R.right() - W);
    if (FBevelEdges & beBottom)
        R.setBottom(R.bottom() - W);
    return R;
}

void TCustomVarnPanel::PaintFrame(QPainter& Painter)
{
    QRect R = GetFrameRect();
    const QColor Highlight = palette().color(QPalette::Light);
    const QColor Shadow = palette().color(QPalette::Dark);
    if (FBevelEdges == AllBevelEdges) {
        if (FFlat) {
            Frame3D(Painter, R, Highlight, Highlight, FBevelWidth);
            return;
        }
        if (FBevelOuter != bvNone)
            Frame3D(Painter, R, FBevelOuter == bvLowered ? Shadow : Highlight, FBevelOuter == bvLowered ? Highlight : Shadow,
                FBevelWidth);
        Frame3D(Painter, R, FBorderColor, FBorderColor, FBorderWidth);
        if (FBevelInner != bvNone)
            Frame3D(Painter, R, FBevelInner == bvLowered ? Shadow : Highlight, FBevelInner == bvLowered ? Highlight : Shadow,
                FBevelWidth);
        return;
    }
    // Some edges only: single lines on exactly those edges.
    auto Edges = [&](const QColor& TopLeft, const QColor& BottomRight) {
        Painter.setPen(TopLeft);
        if (FBevelEdges & beLeft)
            Painter.drawLine(R.left(), R.top(), R.left(), R.bottom());
        if (FBevelEdges & beTop)
            Painter.drawLine(R.left(), R.top(), R.right(), R.top());
        Painter.setPen(BottomRight);
        if (FBevelEdges & beRight)
            Painter.drawLine(R.right(), R.top(), R.right(), R.bottom());
        if (FBevelEdges & beBottom)
            Painter.drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    };
    auto Shrink = [&] {
        R.adjust(FBevelEdges & beLeft ? 1 : 0, FBevelEdges & beTop ? 1 : 0, FBevelEdges & beRight ? -1 : 0,
            FBevelEdges & beBottom ? -1 : 0);
    };
    if (FFlat) {
        Edges(Highlight, Highlight);
        return;
    }
    const QColor Mono = palette().color(QPalette::Shadow);
    for (TPanelBevel Bevel : {FBevelOuter, FBevelInner}) {
        if (Bevel == bvNone || Bevel == bvSpace)
            continue;
        if (!FCtl3D)
            Edges(Mono, Mono);
        else if (Bevel == bvLowered)
            Edges(Shadow, Highlight);
        else
            Edges(Highlight, Shadow);
        Shrink();
    }
}

void TCustomVarnPanel::PaintCaption(QPainter& Painter)
{
    QRect R = GetCaptionRect();
    if (!FTransparent && !FParentBackground)
        Painter.fillRect(R, FColor);
    if (FCaption.isEmpty())
        return;
    Painter.setFont(font());
    const int H = Painter.fontMetrics().height();
    const int Top = (R.top() + R.bottom() + 1 - H) / 2;
    R.setTop(Top);
    R.setHeight(H);
    const int Flags = Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextShowMnemonic
                      | (FAlignment == taLeftJustify ? Qt::AlignLeft : FAlignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter);
    if (FEnabled) {
        Painter.setPen(palette().color(QPalette::WindowText));
        DrawCaptionText(Painter, R, Flags);
    } else {
        Painter.setPen(palette().color(QPalette::Light));
        DrawCaptionText(Painter, R.translated(1, 1), Flags);
        Painter.setPen(palette().color(QPalette::Dark));
        DrawCaptionText(Painter, R, Flags);
    }
}

void TCustomVarnPanel::DrawCaptionText(QPainter& Painter, const QRect& Rect, int Flags)
{
    Painter.drawText(Rect, Flags, FCaption);
}

void TCustomVarnPanel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    PaintFrame(Painter);
    PaintCaption(Painter);
    DoPaint();
}

void TCustomVarnPanel::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    MouseEntered();
    emit MouseEnter();
}

void TCustomVarnPanel::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    MouseLeft();
    emit MouseLeave();
}

// ---------------------------------------------------------------------------

TVarnCheckPanel::TVarnCheckPanel(QWidget* Parent) : TCustomVarnPanel(Parent)
{
    SetBevelInner(bvRaised);
    SetBevelOuter(bvLowered);
    resize(185, 105);
    FCheckBox = new TMyCheckBox(this);
    FCheckBox->setObjectName(QStringLiteral("CheckBox"));
    FCheckBox->move(FIndent, 0);
    FCheckBox->setChecked(true);
    QObject::connect(FCheckBox, &QCheckBox::clicked, this, &TVarnCheckPanel::CheckBoxClicked);
    ResizeCheckBox();
    SetClientIndent(ClientIndent());
}

void TVarnCheckPanel::ResizeCheckBox()
{
    FCheckBox->setText(Caption());
    FCheckBox->setFont(font());
    FCheckBox->resize(FCheckBox->sizeHint());
}

void TVarnCheckPanel::SetCaption(const QString& Value)
{
    TCustomVarnPanel::SetCaption(Value);
    ResizeCheckBox();
}

void TVarnCheckPanel::changeEvent(QEvent* Event)
{
    TCustomVarnPanel::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        ResizeCheckBox();
}

void TVarnCheckPanel::SetIndent(int Value)
{
    FIndent = Value;
    FCheckBox->move(Value, FCheckBox->y());
}

void TVarnCheckPanel::SetGroupBoxFrame(bool Value)
{
    if (Value != FGroupBoxFrame) {
        FGroupBoxFrame = Value;
        update();
    }
}

bool TVarnCheckPanel::Checked() const
{
    return FCheckBox->isChecked();
}

void TVarnCheckPanel::CheckBoxClicked()
{
    if (!FCheckBox->isEnabled())
        return;
    FFromCheckBox = true;
    try {
        SetEnabled(FCheckBox->isChecked());
    } catch (...) {
        FFromCheckBox = false;
        throw;
    }
    FFromCheckBox = false;
    emit CheckedChanged();
}

void TVarnCheckPanel::SetChecked(bool Value)
{
    if (FCheckBox->isChecked() == Value)
        return;
    const bool Own = Enabled();
    FCheckBox->setChecked(Value);
    CheckBoxClicked();
    if (FCheckBox->isEnabled()) {
        FFromCheckBox = true;
        SetEnabled(Own && Value);
        FFromCheckBox = false;
    }
}

void TVarnCheckPanel::SetEnabled(bool Value)
{
    ApplyEnabled(Value && FCheckBox->isChecked());
    if (FFromCheckBox) {
        FCheckBox->setEnabled(true);
    } else {
        FCheckBox->setEnabled(Value);
        if (!FCheckBox->isChecked())
            emit Change();
    }
}

QRect TVarnCheckPanel::GetFrameRect() const
{
    return TCustomVarnPanel::GetFrameRect().adjusted(0, 8, 0, 0);
}

void TVarnCheckPanel::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    if (!ParentBackground())
        Painter.fillRect(rect(), Color());
    Painter.save();
    QPainterPath Clip;
    Clip.addRect(rect());
    QPainterPath Box;
    Box.addRect(FCheckBox->geometry().adjusted(-2, 0, 2, 0));
    Painter.setClipPath(Clip.subtracted(Box));
    if (FGroupBoxFrame) {
        // The etched frame of a group box.
        QRect R = GetFrameRect();
        Frame3D(Painter, R, palette().color(QPalette::Dark), palette().color(QPalette::Light), 1);
        Frame3D(Painter, R, palette().color(QPalette::Light), palette().color(QPalette::Dark), 1);
    } else {
        PaintFrame(Painter);
    }
    Painter.restore();
    DoPaint();
}

// ---------------------------------------------------------------------------

TDropFilesPanel::TDropFilesPanel(QWidget* Parent) : TVarnPanel(Parent)
{
    setAcceptDrops(true);
}

void TDropFilesPanel::SetAllowedFileExt(const QStringList& Value)
{
    FAllowedFileExt.clear();
    for (const QString& Entry : Value) {
        if (Entry.isEmpty())
            continue;
        QString E = Entry.toLower();
        if (!E.startsWith(QLatin1Char('.')))
            E.prepend(QLatin1Char('.'));
        FAllowedFileExt.append(E);
    }
}

bool TDropFilesPanel::ExtensionAllowed(const QString& Path) const
{
    if (FAllowedFileExt.isEmpty())
        return true;
    const QString Lower = Path.toLower();
    for (const QString& E : FAllowedFileExt)
        if (Lower.endsWith(E))
            return true;
    return false;
}

void TDropFilesPanel::AcceptFiles(const QStringList& Paths)
{
    FDroppedFiles.clear();
    for (const QString& P : Paths)
        if (ExtensionAllowed(P))
            FDroppedFiles.append(P);
    if (!FDroppedFiles.isEmpty())
        emit DropFiles();
}

void TDropFilesPanel::dragEnterEvent(QDragEnterEvent* Event)
{
    if (Event->mimeData()->hasUrls())
        Event->acceptProposedAction();
}

void TDropFilesPanel::dropEvent(QDropEvent* Event)
{
    QStringList Paths;
    for (const QUrl& Url : Event->mimeData()->urls())
        if (Url.isLocalFile())
            Paths.append(Url.toLocalFile());
    Event->acceptProposedAction();
    AcceptFiles(Paths);
}

// ---------------------------------------------------------------------------

TVarnGroupBox::TVarnGroupBox(QWidget* Parent) : QGroupBox(Parent) {}

TVarnGroupBox::TVarnGroupBox(const QString& Title, QWidget* Parent) : QGroupBox(Title, Parent) {}

void TVarnGroupBox::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    PassToChildren(this, Value);
    update();
    emit Change();
}

void TVarnGroupBox::paintEvent(QPaintEvent*)
{
    QStylePainter Painter(this);
    QStyleOptionGroupBox Option;
    initStyleOption(&Option);
    if (!FEnabled) {
        Option.state &= ~QStyle::State_Enabled;
        Option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    Painter.drawComplexControl(QStyle::CC_GroupBox, Option);
}

int TRadioGroupBox::ItemIndex() const
{
    for (QRadioButton* B : findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (B->isChecked())
            return B->property("Tag").toInt();
    return -1;
}

void TRadioGroupBox::SetItemIndex(int Value)
{
    const QList<QRadioButton*> Buttons = findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (Value > 0) {
        for (QRadioButton* B : Buttons)
            if (B->property("Tag").toInt() == Value) {
                B->setChecked(true);
                return;
            }
        return;
    }
    for (QRadioButton* B : Buttons)
        UncheckRadioButton(B);
}
