#include "dialogs/fill/TFraPatternFill.h"

#include "controls/ColorStuff.h"
#include "controls/ComboBoxes.h"
#include "controls/DlgColors.h"
#include "controls/TDrawGrid.h"
#include "controls/TImgButton.h"
#include "fills/TGPMusterBox.h"
#include "fills/TPatternFill.h"
#include "foundation/drawing/GdiPStuff.h"
#include "foundation/startup/ProductConstants.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int NumberRowHeight = 16;
constexpr int ColourRowHeight = 32;

QPushButton* MakeListButton(QWidget* Parent, const char* Name, const QString& Glyph, const QString& Hint)
{
    auto* B = new QPushButton(Glyph, Parent);
    B->setObjectName(QString::fromLatin1(Name));
    B->setFixedSize(25, 25);
    B->setToolTip(Hint);
    return B;
}

} // namespace

TFraPatternFill::TFraPatternFill(QWidget* Parent)
    : TFillKindFrame(Parent, QStringLiteral("FraPatternFill"), QSize(441, 298))
{
    // A paint has no picture kind.
    RBBild->hide();
    BtnBild->hide();

    RBMehrfarbig = MakeRadio(QStringLiteral("einfarbig mit wechelnden Farben:"), "RBMehrfarbig");
    PnMehrfarbig = new QWidget(GBFuellung);
    PnMehrfarbig->setObjectName(QStringLiteral("PnMehrfarbig"));
    PnMehrfarbig->setFixedHeight(155);
    BtnColorAppend = MakeListButton(PnMehrfarbig, "BtnColorAppend", QStringLiteral("+"),
                                    QStringLiteral("Hinzufügen einer weiteren Farbe"));
    BtnColorInsert = MakeListButton(PnMehrfarbig, "BtnColorInsert", QStringLiteral("\u2193"),
                                    QStringLiteral("Fügt eine weitere Farbe\r\nan der aktuelle Position ein."));
    BtnColorDelete = MakeListButton(PnMehrfarbig, "BtnColorDelete", QStringLiteral("\u2212"),
                                    QStringLiteral("Entfernt die aktuelle Farbe"));
    CBCurrentColor = MakeColourBox(PnMehrfarbig, "CBCurrentColor");
    DGColors = new TDrawGrid(PnMehrfarbig);
    DGColors->setObjectName(QStringLiteral("DGColors"));
    DGColors->SetRowCount(2);
    DGColors->SetFixedRows(1);
    DGColors->SetFixedCols(0);
    DGColors->SetDefaultColWidth(36);
    DGColors->ColMoving = true;
    DGColors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DGColors->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DGColors->setFixedHeight(NumberRowHeight + ColourRowHeight + 2 + 2 * DGColors->frameWidth());
    DGColors->viewport()->installEventFilter(this);
    CBRandom = new QCheckBox(QStringLiteral("Zufällig Reihenfolge"), PnMehrfarbig);
    CBRandom->setObjectName(QStringLiteral("CBRandom"));
    CBExtInfo1 = new QCheckBox(PnMehrfarbig);
    CBExtInfo1->setObjectName(QStringLiteral("CBExtInfo1"));
    CBExtInfo1->hide();
    CBExtInfo2 = new QCheckBox(PnMehrfarbig);
    CBExtInfo2->setObjectName(QStringLiteral("CBExtInfo2"));
    CBExtInfo2->hide();
    PnExtColor = new QWidget(PnMehrfarbig);
    PnExtColor->setObjectName(QStringLiteral("PnExtColor"));
    LbExtColor = new QLabel(PnExtColor);
    LbExtColor->setObjectName(QStringLiteral("LbExtColor"));
    CBExtColor = MakeColourBox(PnExtColor, "CBExtColor");
    auto* ExtRow = new QHBoxLayout(PnExtColor);
    ExtRow->setContentsMargins(0, 0, 0, 0);
    ExtRow->addWidget(LbExtColor);
    ExtRow->addWidget(CBExtColor);
    ExtRow->addStretch(1);

    auto* ListGrid = new QGridLayout(PnMehrfarbig);
    ListGrid->setContentsMargins(0, 0, 0, 0);
    ListGrid->setVerticalSpacing(2);
    auto* Buttons = new QHBoxLayout;
    Buttons->setSpacing(2);
    Buttons->addWidget(BtnColorAppend);
    Buttons->addWidget(BtnColorInsert);
    Buttons->addWidget(BtnColorDelete);
    Buttons->addSpacing(12);
    Buttons->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählte Farbe:"), PnMehrfarbig));
    Buttons->addWidget(CBCurrentColor);
    Buttons->addStretch(1);
    ListGrid->addLayout(Buttons, 0, 0, 1, 2);
    ListGrid->addWidget(DGColors, 1, 0, 1, 2);
    ListGrid->addWidget(CBRandom, 2, 0);
    ListGrid->addWidget(CBExtInfo1, 2, 1);
    ListGrid->addWidget(CBExtInfo2, 3, 1);
    ListGrid->addWidget(PnExtColor, 4, 0, 1, 2);
    ListGrid->setRowStretch(5, 1);

    QGridLayout* Grid = KindGrid();
    Grid->addWidget(RBMehrfarbig, 4, 0, 1, 3);
    Grid->addWidget(PnMehrfarbig, 5, 0, 1, 3);
    Grid->setRowStretch(6, 1);

    const std::pair<QRadioButton*, int> Kinds[] = {
        {RBKeine, pfNone}, {RBFarbe, pfGradient}, {RBMuster, pfTexture}, {RBSchraffur, pfHatch}, {RBMehrfarbig, pfColors}};
    for (const auto& [Button, Kind] : Kinds)
        connect(Button, &QRadioButton::clicked, this, [this, Kind = Kind] { KindClicked(Kind); });
    // The group's own enabled state decides over the kinds' controls.
    GBFuellung->installEventFilter(this);

    CBFarbe->OnChange = [this](TColorBlend*) {
        if (FLoading || !FPaint)
            return;
        ARGB Color1 = 0, Color2 = 0;
        int Mode = 0;
        CBFarbe->StoreBlend(Color1, Color2, Mode);
        FPaint->Blend = TBlendInfo(quint8(Mode), Color1, Color2);
        DoChange();
    };
    MBMuster->OnChange = [this](TGPMusterBox*) {
        if (FLoading || !FPaint)
            return;
        FPaint->Texture = MBMuster->GetTexture();
        DoChange();
    };
    CBVGFarbe->OnChanged = [this](TVarnColorBox* Box) {
        CBSchraffur->SetForeARGB(Box->GetARGB());
        if (FLoading || !FPaint)
            return;
        FPaint->Hatch.ForeColor = Box->GetARGB();
        DoChange();
    };
    CBHGFarbe->OnChanged = [this](TVarnColorBox* Box) {
        CBSchraffur->SetBackARGB(Box->GetARGB());
        if (FLoading || !FPaint)
            return;
        FPaint->Hatch.BackColor = Box->GetARGB();
        DoChange();
    };
    connect(CBSchraffur, &QComboBox::currentIndexChanged, this, [this] {
        if (FLoading || !FPaint)
            return;
        FPaint->Hatch.HatchStyle = CBSchraffur->GetHatchStyle();
        DoChange();
    });
    connect(CBRandom, &QCheckBox::clicked, this, [this] {
        if (FLoading || !FPaint)
            return;
        FPaint->RandomOrder = CBRandom->isChecked();
        DoChange();
    });
    for (QCheckBox* Extra : {CBExtInfo1, CBExtInfo2})
        connect(Extra, &QCheckBox::clicked, this, [this] {
            if (!FLoading)
                DoChange();
        });
    CBExtColor->OnChanged = [this](TVarnColorBox*) {
        if (!FLoading)
            DoChange();
    };

    DGColors->OnDrawCell = [this](TDrawGrid*, QPainter& Canvas, int Col, int Row, const QRect& Rect,
                                  unsigned State) { DrawColorCell(Canvas, Col, Row, Rect, State); };
    DGColors->OnSelectCell = [this](TDrawGrid*, int Col, int, bool&) {
        if (FPaint)
            CBCurrentColor->SetARGB(FPaint->GetListColor(Col));
    };
    DGColors->OnColumnMoved = [this](TDrawGrid*, int From, int To) {
        if (FLoading || !FPaint)
            return;
        FPaint->MoveColor(From, To);
        ShowColors(To);
        DoChange();
    };
    CBCurrentColor->OnChanged = [this](TVarnColorBox* Box) {
        if (FLoading || !FPaint)
            return;
        FPaint->SetListColor(DGColors->Col(), Box->GetARGB());
        DGColors->Invalidate();
        DoChange();
    };
    connect(BtnColorAppend, &QPushButton::clicked, this, [this] {
        ARGB Color = 0;
        if (!FPaint || !AskColor(Color))
            return;
        FPaint->AddColor(Color);
        ColorListChanged(FPaint->ColorCount() - 1);
    });
    connect(BtnColorInsert, &QPushButton::clicked, this, [this] {
        ARGB Color = 0;
        if (!FPaint || !AskColor(Color))
            return;
        const int At = std::clamp(DGColors->Col(), 0, FPaint->ColorCount());
        FPaint->InsertColor(At, Color);
        ColorListChanged(At);
    });
    connect(BtnColorDelete, &QPushButton::clicked, this, [this] {
        if (!FPaint || FPaint->ColorCount() <= 2)
            return;
        const int At = DGColors->Col();
        FPaint->DeleteColor(At);
        ColorListChanged(std::min(At, FPaint->ColorCount() - 1));
    });
    UpdateEnabled(true);
}

bool TFraPatternFill::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == GBFuellung && Event->type() == QEvent::EnabledChange)
        UpdateEnabled(GBFuellung->isEnabled());
    else if (Watched == DGColors->viewport() && Event->type() == QEvent::MouseButtonDblClick && FPaint &&
             FPaint->ColorCount() > 0)
        CBCurrentColor->ClickButton();
    return QWidget::eventFilter(Watched, Event);
}

void TFraPatternFill::LoadPatternFill(TPatternFill* Paint)
{
    FLoading = true;
    struct TClear
    {
        bool& Flag;
        ~TClear() { Flag = false; }
    } Clear{FLoading};
    FPaint = Paint;
    if (!FPaint)
        return;
    QRadioButton* const Buttons[] = {RBKeine, RBFarbe, RBMuster, RBSchraffur, RBMehrfarbig};
    QRadioButton* Checked = Buttons[FPaint->Kind <= pfColors ? int(FPaint->Kind) : int(pfNone)];
    Checked->setChecked(true);
    Checked->setFocus();
    UpdateEnabled(GBFuellung->isEnabled());
    CBFarbe->LoadBlend(FPaint->Blend.Color1, FPaint->Blend.Color2, FPaint->Blend.Mode);
    MBMuster->SetTargetFolder(PatternFolder);
    MBMuster->ReloadItems();
    MBMuster->SelectTexture(FPaint->Texture);
    CBSchraffur->AssignHatch(FPaint->Hatch.BackColor, FPaint->Hatch.ForeColor, FPaint->Hatch.HatchStyle);
    CBVGFarbe->SetARGB(FPaint->Hatch.ForeColor);
    CBHGFarbe->SetARGB(FPaint->Hatch.BackColor);
    ShowColors(0);
    CBRandom->setChecked(FPaint->RandomOrder);
    CBExtInfo1->hide();
    CBExtInfo2->hide();
    BtnColorDelete->setEnabled(FPaint->ColorCount() > 2);
}

void TFraPatternFill::UpdateEnabled(bool Enabled)
{
    GBFuellung->setEnabled(Enabled);
    CBFarbe->SetEnabled(Enabled && RBFarbe->isChecked());
    MBMuster->setEnabled(Enabled && RBMuster->isChecked());
    PnSchraffur->setEnabled(Enabled && RBSchraffur->isChecked());
    PnMehrfarbig->setEnabled(Enabled && RBMehrfarbig->isChecked());
}

void TFraPatternFill::KindClicked(int Kind)
{
    if (FLoading || !FPaint)
        return;
    FPaint->Kind = quint8(Kind);
    if (Kind == pfTexture)
        FPaint->Texture = MBMuster->GetTexture();
    UpdateEnabled(GBFuellung->isEnabled());
    DoChange();
}

void TFraPatternFill::ShowColors(int Current)
{
    const int Count = FPaint ? FPaint->ColorCount() : 0;
    DGColors->SetColCount(Count);
    DGColors->SetCurrent(std::clamp(Current, 0, std::max(Count - 1, 0)), 1);
    AdjustColorRows();
    CBCurrentColor->SetARGB(FPaint ? FPaint->GetListColor(DGColors->Col()) : 0);
    DGColors->Invalidate();
}

void TFraPatternFill::AdjustColorRows()
{
    const int Columns = DGColors->ColCount();
    const int Needed = Columns * (DGColors->DefaultColWidth() + 1);
    const bool Scrolls = Needed > DGColors->viewport()->width();
    const int Bar = Scrolls ? DGColors->horizontalScrollBar()->sizeHint().height() : 0;
    DGColors->SetRowHeight(0, NumberRowHeight);
    DGColors->SetRowHeight(1, ColourRowHeight - Bar);
}

void TFraPatternFill::DrawColorCell(QPainter& Canvas, int Col, int Row, const QRect& Rect, unsigned State)
{
    if (Row == 0) {
        Canvas.fillRect(Rect, palette().color(QPalette::Button));
        Canvas.setPen(palette().color(QPalette::Light));
        Canvas.drawLine(Rect.topLeft(), Rect.topRight());
        Canvas.drawLine(Rect.topLeft(), Rect.bottomLeft());
        Canvas.setPen(palette().color(QPalette::Dark));
        Canvas.drawLine(Rect.bottomLeft(), Rect.bottomRight());
        Canvas.drawLine(Rect.topRight(), Rect.bottomRight());
        Canvas.setPen(palette().color(QPalette::ButtonText));
        Canvas.drawText(Rect, Qt::AlignCenter, QStringLiteral("%1.").arg(Col + 1));
        return;
    }
    const QColor Frame = (State & dgSelected) ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
    Canvas.fillRect(Rect, Frame);
    Canvas.fillRect(Rect.adjusted(2, 2, -2, -2), Qt::white);
    const ARGB C = FPaint ? FPaint->GetListColor(Col) : 0;
    Canvas.fillRect(Rect.adjusted(4, 4, -4, -4), QColor(qRed(C), qGreen(C), qBlue(C), qAlpha(C)));
}

bool TFraPatternFill::AskColor(ARGB& Color)
{
    quint32 Chosen = 0;
    quint8 Alpha = 255;
    if (!TDlgColors::ExecuteWithAlpha(Chosen, Alpha, window()))
        return false;
    Color = MakeARGBFromColor(Alpha, Chosen);
    return true;
}

void TFraPatternFill::ColorListChanged(int Current)
{
    ShowColors(Current);
    BtnColorDelete->setEnabled(FPaint->ColorCount() > 2);
    DoChange();
}

void TFraPatternFill::DoChange()
{
    if (OnChange)
        OnChange(this);
}
