#include "dialogs/frames/TFraBild.h"

#include "controls/ColorStuff.h"
#include "controls/NumInputs.h"
#include "dialogs/frames/FrameControls.h"
#include "fills/TBlendInfo.h"
#include "foundation/messages/TExtDialog.h"
#include "pictures/TBildBasis.h"
#include "platform/gdiplus/TGPGraphics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int ShapeItemHeight = 70;

// The preview of a vignette shape: the gradient from white to grey with the
// centre scaled to three quarters, made once per kind in the size of the
// first item rectangle asked for and kept for the program run.
const QImage& ShapePreview(int Kind, const QSize& Size)
{
    static QHash<int, QImage> Previews;
    auto It = Previews.find(Kind);
    if (It == Previews.end()) {
        QImage Picture(Size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
        Picture.fill(Qt::white);
        {
            TGPGraphics G(&Picture);
            DrawBlend(G, TGPRectF(0, 0, float(Picture.width()), float(Picture.height())), 0xFFFFFFFF, 0xFF808080,
                      Kind, true, 0.75f, 0.75f);
        }
        It = Previews.insert(Kind, Picture);
    }
    return *It;
}

// The items of "Vignetten-Form:": each the shape's preview with its name
// centred over it, red for the focused item.
class TShapeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override
    {
        return QSize(Option.rect.width(), ShapeItemHeight);
    }

    void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const QRect R = Option.rect;
        P->save();
        P->fillRect(R, Qt::white);
        const int Kind = Index.data(Qt::UserRole).toInt();
        P->drawImage(R.topLeft(), ShapePreview(Kind, R.size()).scaled(R.size()));
        const bool Focused = Option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        P->setPen(Focused ? QColor(255, 0, 0) : QColor(0, 0, 0));
        P->drawText(R, Qt::AlignCenter | Qt::TextSingleLine, Index.data(Qt::DisplayRole).toString());
        P->restore();
    }
};

// The combo box shows its current item as the list does.
class TShapeCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        QRect R = rect().adjusted(1, 1, -20, -1);
        P.fillRect(rect(), palette().color(QPalette::Button));
        P.fillRect(R, Qt::white);
        if (currentIndex() >= 0) {
            const int Kind = currentData().toInt();
            P.drawImage(R.topLeft(), ShapePreview(Kind, QSize(R.width(), ShapeItemHeight)).scaled(R.size()));
            P.setPen(isEnabled() ? QColor(0, 0, 0) : palette().color(QPalette::Disabled, QPalette::Text));
            P.drawText(R, Qt::AlignCenter | Qt::TextSingleLine, currentText());
        }
        // The drop-down arrow.
        const QRect Arrow(width() - 19, 1, 18, height() - 2);
        P.setPen(palette().color(QPalette::Dark));
        P.drawRect(Arrow.adjusted(0, 0, -1, -1));
        P.setBrush(isEnabled() ? QColor(0, 0, 0) : palette().color(QPalette::Dark));
        P.setPen(Qt::NoPen);
        const QPoint C = Arrow.center();
        P.drawPolygon(QPolygon({C + QPoint(-4, -2), C + QPoint(4, -2), C + QPoint(0, 3)}));
    }
};

// Fractions of the fade widths as whole percent.
int Percent(float Fraction)
{
    return int(std::lround(double(Fraction) * 100));
}

} // namespace

const QList<int>& TFraBild::VignetteShapes()
{
    static const QList<int> Shapes = [] {
        QList<int> List;
        // The gradient list without its two plain colours.
        const TBlendKindItem* Items = BlendKindItems();
        for (int I = 2; I < 31; ++I)
            List.append(Items[I].Kind);
        return List;
    }();
    return Shapes;
}

TFraBild::TFraBild(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("FraBild"));
    FMsgRangeError = MakeFrameRangeMessage(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);

    auto* LbBild = new QLabel(QStringLiteral("Bild auswählen / ändern mit :"), this);
    BtnBild = new QPushButton(QStringLiteral("Bild-Infos"), this);
    BtnBild->setObjectName(QStringLiteral("BtnBild"));
    CBVignette = new QCheckBox(QStringLiteral("Vignette:"), this);
    CBVignette->setObjectName(QStringLiteral("CBVignette"));
    PnVignette = new QWidget(this);
    PnVignette->setObjectName(QStringLiteral("PnVignette"));

    // The mend of the old form: both lie between 0 and 100 percent.
    IITransparenz = MakeIntInput(PnVignette, "IITransparenz", 0, 100, 1);
    IIDeckung = MakeIntInput(PnVignette, "IIDeckung", 0, 100, 1);
    auto* Fade = new QGroupBox(QStringLiteral("Ausblenden nach:"), PnVignette);
    RBWeiss = new QRadioButton(QStringLiteral("Weiß"), Fade);
    RBWeiss->setObjectName(QStringLiteral("RBWeiss"));
    RBSchwarz = new QRadioButton(QStringLiteral("Schwarz"), Fade);
    RBSchwarz->setObjectName(QStringLiteral("RBSchwarz"));
    RBFarbe = new QRadioButton(QStringLiteral("Farbe:"), Fade);
    RBFarbe->setObjectName(QStringLiteral("RBFarbe"));
    RBHintergrund = new QRadioButton(QStringLiteral("Hintergrund"), Fade);
    RBHintergrund->setObjectName(QStringLiteral("RBHintergrund"));
    CBFarbe = MakeColourBox(Fade, "CBFarbe", [this] {
        if (FLoading || !FPicture)
            return;
        FPicture->AusblendFarbe = CBFarbe->GetARGB();
        PictureChanged(false);
    });

    CBVerlauf = new TShapeCombo(PnVignette);
    CBVerlauf->setObjectName(QStringLiteral("CBVerlauf"));
    CBVerlauf->setItemDelegate(new TShapeDelegate(CBVerlauf));
    CBVerlauf->setMaxVisibleItems(4);
    CBVerlauf->setMinimumSize(200, 28);
    for (int Kind : VignetteShapes())
        CBVerlauf->addItem(BlendModeName(Kind), Kind);

    GBVerlauf = new QGroupBox(QStringLiteral("Verlaufsbreite:"), PnVignette);
    GBVerlauf->setObjectName(QStringLiteral("GBVerlauf"));
    RBVerlGleich = new QRadioButton(QStringLiteral("Gleiche Breite:"), GBVerlauf);
    RBVerlGleich->setObjectName(QStringLiteral("RBVerlGleich"));
    RBVerlAnders = new QRadioButton(QStringLiteral("Breiten\nanders:"), GBVerlauf);
    RBVerlAnders->setObjectName(QStringLiteral("RBVerlAnders"));
    PnVerlGleich = new QWidget(GBVerlauf);
    PnVerlGleich->setObjectName(QStringLiteral("PnVerlGleich"));
    PnVerlAnders = new QWidget(GBVerlauf);
    PnVerlAnders->setObjectName(QStringLiteral("PnVerlAnders"));
    IIVerlGleich = MakeIntInput(PnVerlGleich, "IIVerlGleich", 0, 100, 1);
    IIVerlHorz = MakeIntInput(PnVerlAnders, "IIVerlHorz", 0, 100, 1);
    IIVerlVert = MakeIntInput(PnVerlAnders, "IIVerlVert", 0, 100, 1);
    for (TIntInput* Input : {IIVerlGleich, IIVerlHorz, IIVerlVert})
        Input->SetValue(100);

    // Layout.
    auto Unit = [](QWidget* Parent) { return new QLabel(QStringLiteral("%"), Parent); };
    auto* Top = new QHBoxLayout;
    Top->addWidget(LbBild);
    Top->addWidget(BtnBild);
    Top->addStretch(1);
    auto* Values = new QGridLayout;
    Values->addWidget(new QLabel(QStringLiteral("Transparenz:"), PnVignette), 0, 0);
    Values->addWidget(IITransparenz, 0, 1);
    Values->addWidget(Unit(PnVignette), 0, 2);
    Values->addWidget(new QLabel(QStringLiteral("Deckung:"), PnVignette), 1, 0);
    Values->addWidget(IIDeckung, 1, 1);
    Values->addWidget(Unit(PnVignette), 1, 2);
    Values->setColumnStretch(3, 1);
    auto* FadeGrid = new QGridLayout(Fade);
    FadeGrid->addWidget(RBWeiss, 0, 0, Qt::AlignLeft);
    FadeGrid->addWidget(RBSchwarz, 0, 1, Qt::AlignLeft);
    FadeGrid->addWidget(RBFarbe, 1, 0, Qt::AlignLeft);
    FadeGrid->addWidget(CBFarbe, 1, 1);
    FadeGrid->addWidget(RBHintergrund, 2, 0, Qt::AlignLeft);
    auto* Same = new QHBoxLayout(PnVerlGleich);
    Same->setContentsMargins(0, 0, 0, 0);
    Same->addWidget(IIVerlGleich);
    Same->addWidget(Unit(PnVerlGleich));
    Same->addStretch(1);
    auto* Other = new QGridLayout(PnVerlAnders);
    Other->setContentsMargins(0, 0, 0, 0);
    Other->addWidget(new QLabel(QStringLiteral("Horizontal:"), PnVerlAnders), 0, 0);
    Other->addWidget(IIVerlHorz, 0, 1);
    Other->addWidget(Unit(PnVerlAnders), 0, 2);
    Other->addWidget(new QLabel(QStringLiteral("Vertikal:"), PnVerlAnders), 1, 0);
    Other->addWidget(IIVerlVert, 1, 1);
    Other->addWidget(Unit(PnVerlAnders), 1, 2);
    auto* Widths = new QGridLayout(GBVerlauf);
    Widths->addWidget(RBVerlGleich, 0, 0, Qt::AlignLeft);
    Widths->addWidget(PnVerlGleich, 0, 1);
    Widths->addWidget(RBVerlAnders, 1, 0, Qt::AlignLeft);
    Widths->addWidget(PnVerlAnders, 1, 1);
    auto* Left = new QVBoxLayout;
    Left->addLayout(Values);
    Left->addWidget(Fade);
    Left->addStretch(1);
    auto* Right = new QVBoxLayout;
    Right->addWidget(new QLabel(QStringLiteral("Vignetten-Form:"), PnVignette));
    Right->addWidget(CBVerlauf);
    Right->addWidget(GBVerlauf);
    Right->addStretch(1);
    auto* Panel = new QHBoxLayout(PnVignette);
    Panel->setContentsMargins(16, 0, 0, 0);
    Panel->addLayout(Left);
    Panel->addLayout(Right);
    auto* Outer = new QVBoxLayout(this);
    Outer->addLayout(Top);
    Outer->addSpacing(8);
    Outer->addWidget(CBVignette, 0, Qt::AlignLeft);
    Outer->addWidget(PnVignette);
    Outer->addStretch(1);

    // Handlers.
    connect(BtnBild, &QPushButton::clicked, this, [this] {
        if (!FPicture)
            return;
        if (OnBildDialog)
            OnBildDialog(this);
        // A new picture was built for its settings as it was loaded;
        // building the large bitmap twice would double the wait.
        PictureChanged(false);
    });
    connect(CBVignette, &QCheckBox::clicked, this, [this](bool On) {
        PnVignette->setEnabled(On);
        PnVignetteChange();
        if (FLoading || !FPicture)
            return;
        FPicture->Vignette = On;
        PictureChanged(true);
    });
    const QRadioButton* FadeButtons[] = {RBWeiss, RBSchwarz, RBFarbe, RBHintergrund};
    for (int Kind = 0; Kind < 4; ++Kind)
        connect(FadeButtons[Kind], &QRadioButton::clicked, this, [this, Kind] { FadeKindClicked(Kind); });
    connect(CBVerlauf, &QComboBox::currentIndexChanged, this, [this](int Index) {
        UpdateWidthGroup();
        if (FLoading || !FPicture || Index < 0)
            return;
        FPicture->VignettenForm = quint8(CBVerlauf->itemData(Index).toInt());
        PictureChanged(true);
    });
    connect(RBVerlGleich, &QRadioButton::clicked, this, [this] {
        GBVerlaufChange();
        if (FLoading || !FPicture)
            return;
        FPicture->VerlaufAnders = false;
        PictureChanged(true);
    });
    connect(RBVerlAnders, &QRadioButton::clicked, this, [this] {
        GBVerlaufChange();
        if (FLoading || !FPicture)
            return;
        FPicture->VerlaufAnders = true;
        PictureChanged(true);
    });
    for (TIntInput* Input : {IITransparenz, IIDeckung, IIVerlGleich, IIVerlHorz, IIVerlVert}) {
        ReportRange(Input, FMsgRangeError.get());
        // A value that left its input (or was stepped) lies in its range.
        Input->OnChangeValue = [this, Input](QObject*) {
            if (FLoading || !FPicture)
                return;
            Timer1->stop();
            FTyped = nullptr;
            StoreInput(Input);
            PictureChanged(true);
        };
        // A value being typed is only stored once it lies in its range,
        // when the typing pauses.
        Input->OnChangeText = [this, Input](QObject*) {
            if (FLoading || !FPicture)
                return;
            FTyped = Input;
            Timer1->stop();
            Timer1->start();
            if (OnTextInput)
                OnTextInput(this);
        };
    }
    connect(Timer1, &QTimer::timeout, this, &TFraBild::TimerFired);
    PnVignette->setEnabled(false);
    PnVignetteChange();
}

TFraBild::~TFraBild() = default;

void TFraBild::LoadPicture(TBildBasis* Picture)
{
    FLoading = true;
    Timer1->stop();
    FTyped = nullptr;
    try {
        FPicture = Picture;
        CBVignette->setChecked(Picture->Vignette);
        IITransparenz->SetValue(std::min<int>(Picture->Transparenz, 100));
        IIDeckung->SetValue(std::min<int>(Picture->Deckung, 100));
        const int Shape = VignetteShapes().indexOf(Picture->VignettenForm);
        CBVerlauf->setCurrentIndex(Shape >= 0 ? Shape : 0);
        QRadioButton* FadeButtons[] = {RBWeiss, RBSchwarz, RBFarbe, RBHintergrund};
        FadeButtons[Picture->AusblendenNach < 4 ? Picture->AusblendenNach : 0]->setChecked(true);
        CBFarbe->SetARGB(Picture->AusblendFarbe);
        (Picture->VerlaufAnders ? RBVerlAnders : RBVerlGleich)->setChecked(true);
        IIVerlGleich->SetValue(Percent(Picture->VerlaufGleich));
        IIVerlHorz->SetValue(Percent(Picture->VerlaufHorz));
        IIVerlVert->SetValue(Percent(Picture->VerlaufVert));
        PnVignette->setEnabled(Picture->Vignette);
        PnVignetteChange();
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
}

void TFraBild::PictureChanged(bool Rebuild)
{
    if (!FPicture)
        return;
    if (Rebuild)
        FPicture->ApplyEffects();
    if (OnChange)
        OnChange(this);
}

void TFraBild::StoreInput(TIntInput* Input)
{
    const int Value = Input->Value();
    if (Input == IITransparenz)
        FPicture->SetTransparenz(Value);
    else if (Input == IIDeckung)
        FPicture->SetDeckung(Value);
    else if (Input == IIVerlGleich)
        FPicture->VerlaufGleich = float(Value) / 100;
    else if (Input == IIVerlHorz)
        FPicture->VerlaufHorz = float(Value) / 100;
    else if (Input == IIVerlVert)
        FPicture->VerlaufVert = float(Value) / 100;
}

void TFraBild::TimerFired()
{
    Timer1->stop();
    TIntInput* Input = FTyped;
    FTyped = nullptr;
    if (!Input || !FPicture || !Input->IsSpinValueValid())
        return;
    StoreInput(Input);
    PictureChanged(true);
}

void TFraBild::FadeKindClicked(int Kind)
{
    PnVignetteChange();
    if (FLoading || !FPicture)
        return;
    FPicture->AusblendenNach = quint8(Kind);
    PictureChanged(false);
}

void TFraBild::PnVignetteChange()
{
    const bool Colour = CBVignette->isChecked() && RBFarbe->isChecked();
    CBFarbe->SetEnabled(Colour);
    CBFarbe->setEnabled(Colour);
    UpdateWidthGroup();
}

void TFraBild::UpdateWidthGroup()
{
    // Only the shapes that grow from the centre (squares to ovals) have a
    // fade width.
    const int Kind = CBVerlauf->currentData().toInt();
    GBVerlauf->setEnabled(CBVignette->isChecked() && Kind >= 6 && Kind <= 19);
    GBVerlaufChange();
}

void TFraBild::GBVerlaufChange()
{
    const bool Group = GBVerlauf->isEnabledTo(PnVignette);
    PnVerlGleich->setEnabled(Group && RBVerlGleich->isChecked());
    PnVerlAnders->setEnabled(Group && RBVerlAnders->isChecked());
}
